/*
 * Answers one advise case: its words and options become an AdviceQuestion, adviseClaim weighs that
 * against a ladder, and the result goes out as text or as table rows. Reading (readAdviseCase) is
 * kept apart from weighing (adviseQuestion), so runAdvise can name a mistyped number before it
 * loads a ladder; adviseCase chains the two for a caller that already holds one. A failure travels
 * as a false return with its reason in *error, and runAdvise writes nothing to out until the whole
 * case has passed. The AdviseNames handed along decide whether a message speaks of arguments or of
 * CSV columns.
 */
#include "tool/tab_advise.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "core/advice.h"
#include "core/ladder_check.h"
#include "core/ladder_text.h"
#include "core/message_text.h"
#include "core/messages.h"
#include "core/premium.h"
#include "core/text_format.h"
#include "storage/ladder.h"
#include "tool/tab_input.h"
#include "tool/tab_messages.h"
#include "tool/tab_table.h"

// The defaults and limits in this text (13 and 30 years, 0 to 2 claims, 20 %) are written out by
// hand, while the code takes them from projectionYears, adviceMaxYears, adviceMaxClaimed and
// turningTenthsMax: change them together. The bare percent signs also mean the text must not be
// used as a printf format.
const char* const adviseHelp = N_(
    "Usage: domrek-tab advise PREMIUM STEP RATE DAMAGE [FILE] [--own-risk AMOUNT]\n"
    "                         [--claimed N] [--years N] [--net] [--monthly]\n"
    "                         [--csv | --json]\n"
    "       domrek-tab advise --batch CASES [FILE] [--json]\n"
    "Says whether to claim a damage or to pay it yourself, as the calculator's\n"
    "\"Advies\" does, on the ladder in FILE (default: see \"domrek-tab --help\").\n"
    "Claiming costs the own risk (or the whole damage when it is smaller) plus the\n"
    "extra premium the claim brings over the years ahead, each later year\n"
    "corrected for interest; paying yourself costs the damage.\n"
    "First comes the one verdict for the claim this damage would be, with the\n"
    "figures it compared and the break-even year (the first year in which the own\n"
    "risk and the extra premium so far pass the damage), the damage above which\n"
    "claiming pays, and the interest from 0 to 20 % (in tenths) from which the\n"
    "verdict turns; then, as if the damage were the 1st, 2nd or 3rd claim this\n"
    "year, the extra premium and verdict of each.\n"
    "  PREMIUM  the gross yearly premium, e.g. 1000, 1000,50, 1.000,50 or 1.000\n"
    "  STEP     the step at the start of the insurance year, before its claims\n"
    "  RATE     the interest in percent: what the money would earn elsewhere in a\n"
    "           year, such as a savings rate; 10 means 10 %\n"
    "  DAMAGE   the amount of the damage, e.g. 2.300 (2300) or 612.40\n"
    "  --own-risk AMOUNT  the policy's own risk (eigen risico), default 0\n"
    "  --claimed N        claims already made this year, 0 to 2, default 0\n"
    "  --years N          the years weighed, 1 to 30, default 13: the claim-free\n"
    "                     years go with you to another insurer or car\n"
    "  --net    PREMIUM is the net premium paid at STEP; the gross premium is\n"
    "           worked out from the step's discount\n"
    "  --monthly PREMIUM is paid per month: twelve of them make the year's\n"
    "  --csv    comma-separated values with a header row, a row per claim this\n"
    "           year: claim (1 to 3), gross_premium, extra_premium, damage, advice\n"
    "           (pay, claim or even), amount (what it gains), own_risk, years,\n"
    "           claimed (claims already made), break_even_year (empty when there\n"
    "           is none), damage_threshold and turning_rate (empty when the verdict\n"
    "           does not turn between 0 and 20 %)\n"
    "  --json   the same rows and names as a JSON array of objects (null where\n"
    "           the CSV is empty)\n"
    "  --batch CASES  every row of the CSV file CASES (- for standard input) is\n"
    "           one case; its header names the columns: premium, step, rate and\n"
    "           damage, and optionally own_risk, claimed, years, and net and\n"
    "           monthly (0 or 1; monthly: the premium is a month's). A value\n"
    "           with a comma in it goes in double quotes (\"612,40\"). The answer\n"
    "           is one row a case: case (its row number, from 1), then the\n"
    "           --csv row of the claim this damage would be (--json: objects).\n"
    "           A bad row is named on stderr with its number, the others are\n"
    "           answered (status 1).\n"
    "FILE \"-\" reads the ladder from standard input.\n"
    "In amounts a point before three digits groups the thousands (2.300 is\n"
    "2300), one before one or two digits the cents; they are taken to the cent.\n"
    "No advice (status 1, the reason on stderr) for a premium at or below zero,\n"
    "a step not on the ladder, a ladder without values, a damage or an own risk\n"
    "below zero, or a step on the way the advice follows that leads off the\n"
    "ladder.\n");

namespace {

// Indexed from zero by the claims already made, so 0 gives "1st". N_ only marks the words for
// translation; each use still has to pass them through tr.
const char* const claimNames[3] = {N_("1st"), N_("2nd"), N_("3rd")};

std::string discountText(const LadderTable& ladder, int step) {
    return formatDiscount(stepDiscount(ladder, step)) + " %";
}

std::string verdictText(const ClaimVerdict& v) {
    switch (v.verdict) {
    case Verdict::PayYourself: return textFormat(tr("pay it yourself, saves %s"), formatAmount(v.amount).c_str());
    case Verdict::Claim: return textFormat(tr("claim it, gains %s"), formatAmount(v.amount).c_str());
    case Verdict::Even: return tr("even: claiming costs as much as paying it yourself");
    // Unknown leaves the switch for the line below it, which also catches a value outside the
    // enum. A default label would do the same but silence the compiler's warning about a verdict
    // added later.
    case Verdict::Unknown: break;
    }
    return tr("no advice");
}

// not a text: the values of the CSV's advice column
const char* verdictWord(Verdict v) {
    // These words stay out of tr: translated, the values in the CSV and JSON would change with the
    // user's language and break whatever reads them.
    switch (v) {
    case Verdict::PayYourself: return "pay";    // not a text
    case Verdict::Claim: return "claim";        // not a text
    case Verdict::Even: return "even";          // not a text
    case Verdict::Unknown: break;
    }
    return "none";  // not a text
}

std::string yearsText(int years) { return years == 1 ? tr("1 year") : textFormat(tr("%d years"), years); }

std::string breakEvenText(const ClaimAdvice& a, const ClaimVerdict& v) {
    // Year 0 is the mark for no break-even within the years weighed. A break-even in year 4 prints
    // both "year 4" and "after 4 years".
    if (v.breakEvenYear == 0)
        return textFormat(tr("break-even: none; within %s claiming costs no more than the damage"),
                          yearsText(a.years).c_str());
    return textFormat(tr("break-even: year %d; after %s claiming costs more than the damage"), v.breakEvenYear,
                      yearsText(v.breakEvenYear).c_str());
}

// The verdict as a short phrase after "below 4.3 %" or "from 0 to 20 %".
const char* verdictPhrase(Verdict v) {
    switch (v) {
    case Verdict::PayYourself: return tr("pay it yourself");
    case Verdict::Claim: return tr("claim it");
    case Verdict::Even: return tr("even");
    case Verdict::Unknown: break;
    }
    return tr("no advice");
}

std::string turningText(const ClaimVerdict& v) {
    // Only a negative value means that the verdict does not turn, since a turn at 0 % is a real
    // answer. verdictBelowTurn then holds for the whole range. The limit counts tenths of a
    // percent, so 200 would print as 20; the division is a whole one and drops any odd tenths.
    if (v.turningTenths < 0)
        return textFormat(tr("turning interest: none; at every interest from 0 to %d %%: %s"), turningTenthsMax / 10,
                          verdictPhrase(v.verdictBelowTurn));
    return textFormat(tr("turning interest: %.1f %% (below it: %s)"), turningPercent(v),
                      verdictPhrase(v.verdictBelowTurn));
}

void printText(const AdviceQuestion& q, const LadderTable& ladder, const ClaimAdvice& a, std::ostream& out) {
    // The verdict for the claim this damage would be, as opposed to the three in the table further
    // down. With --claimed 1 the heading names the "2nd" claim.
    const ClaimVerdict& v = adviceAnswer(a);
    out << textFormat(tr("advice for the %s claim this year: %s"), tr(claimNames[a.claimed]), verdictText(v).c_str())
        << "\n";
    out << breakEvenText(a, v) << "\n";
    if (a.insurerPaysNothing) out << tr("the damage is not above the own risk: the insurer pays nothing\n");
    // Both formats take the same four amounts in the same order, so a translation of either has to
    // keep its four %s. Only the name of the second amount differs: ownPart is the damage itself
    // when the insurer pays nothing.
    out << textFormat(a.insurerPaysNothing ? tr("claiming costs %s (damage %s + extra premium %s), paying yourself %s")
                                           : tr("claiming costs %s (own risk %s + extra premium %s), paying yourself %s"),
                      formatAmount(v.cost).c_str(), formatAmount(a.ownPart).c_str(), formatAmount(v.extra).c_str(),
                      formatAmount(a.damage).c_str())
        << "\n";
    out << textFormat(tr("damage threshold: claiming pays for a damage above %s"), formatAmount(v.damageThreshold).c_str())
        << "\n";
    out << turningText(v) << "\n\n";
    // Back from fraction to percentage: 0.1 prints as "10" and 0.045 as "4.5". %g drops trailing
    // zeros, and its six digits hide what the division by 100 left behind.
    std::string rate = textFormat("%g", q.rate * 100.0);
    // The premium that was given is shown beside the one worked out from it: gross from net here,
    // net from gross in the other branch. With --monthly q.premium is already the year's figure,
    // so 100 a month counts as 1200. Neither branch ends the line; the interest and the years
    // follow on it.
    if (q.premiumIsNet)
        out << textFormat(tr("gross premium %s, derived from the net premium %s paid at step %d (discount %s)"),
                          formatAmount(a.gross).c_str(), formatAmount(q.premium).c_str(), q.step,
                          discountText(ladder, q.step).c_str());
    else
        out << textFormat(tr("gross premium %s, step %d (discount %s, net %s)"), formatAmount(a.gross).c_str(), q.step,
                          discountText(ladder, q.step).c_str(),
                          formatAmount(netPremium(a.gross, stepDiscount(ladder, q.step))).c_str());
    out << textFormat(tr(", interest %s %%, over %s"), rate.c_str(), yearsText(a.years).c_str()) << "\n";
    out << textFormat(tr("damage %s, own risk %s, claims already made this year %d"), formatAmount(a.damage).c_str(),
                      formatAmount(a.ownRisk).c_str(), a.claimed)
        << "\n\n";
    // The widths are those of the rows below; change them together or the columns no longer line
    // up.
    out << textFormat("%-5s %13s   %s\n", tr("claim"), tr("extra premium"), tr("advice"));
    // The three claims are listed whatever --claimed says, so the answer can be compared with the
    // claims before and after it.
    for (int c = 0; c < 3; ++c) {
        const ClaimVerdict& one = a.claims[c];
        out << textFormat("%-5s %13s   ", tr(claimNames[c]), formatAmount(one.extra).c_str()) << verdictText(one) << "\n";
    }
    out << textFormat(tr("\nThe extra premium of a claim is what it adds, over the next %s and corrected\nfor interest, "
                         "to the claims before it; claiming costs the own risk on top (the\ndamage instead when it is "
                         "smaller).\n"),
                      yearsText(a.years).c_str());
}

// Why there is no advice, in one line.
std::string refusalText(const ClaimAdvice& a, const AdviceQuestion& q, const LadderTable& ladder,
                        const std::string& file, const std::vector<std::string>& words, const AdviseNames& names) {
    std::string error;
    // The words are quoted as they were typed, by their place in the case: words[0] is the premium
    // and words[3] the damage, the order readAdviseCase reads them in.
    switch (a.refusal) {
    case NoAdvice::NoLadder:
        return textFormat(tr("the ladder in %s gives no step a value: enter a ladder first"), file.c_str());
    // Called for its message alone. The result can be ignored because adviseClaim has already
    // refused the step.
    case NoAdvice::Step: ladderHasStep(ladder, q.step, file, &error); return error;
    case NoAdvice::Discount:
        return textFormat(tr("the gross premium cannot be derived from a net one at step %d: its discount is %s"), q.step,
                          discountText(ladder, q.step).c_str());
    // With a net premium the figure that failed is the derived gross one, which the user never
    // typed, so the message gives that amount instead of quoting the word.
    case NoAdvice::Premium:
        return q.premiumIsNet
                   ? textFormat(tr("the gross premium %s is not above zero: no premium to weigh"),
                                formatAmount(a.gross).c_str())
                   : textFormat(tr("%s \"%s\" is not above zero: no premium to weigh"), names.premium, words[0].c_str());
    case NoAdvice::Damage:
        return textFormat(tr("%s \"%s\" is below zero: no damage to weigh"), names.damage, words[3].c_str());
    case NoAdvice::OwnRisk: return textFormat(tr("the own risk %s is below zero"), formatAmount(q.ownRisk).c_str());
    case NoAdvice::NotANumber: return tr("the premiums grow past any number: the premium is far too large");
    case NoAdvice::OffLadder:
        return textFormat(tr("no advice: %s"), linkOffLadderText(ladder, a.offLadder).c_str());
    // readCount has already held both counts to their limits when the case was read, so these two
    // need no message of their own.
    case NoAdvice::Claimed:
    case NoAdvice::Years:
    case NoAdvice::None: break;
    }
    return tr("no advice");
}

// A whole number from low to high, as the value of option; its message
// on err otherwise.
bool readCount(const std::optional<std::string>& word, const char* option, long low, long high, int* value,
               std::string* error) {
    // An option left out is no error: *value keeps the default its caller put there.
    if (!word) return true;
    long n = 0;
    if (!readWholeWord(*word, low, high, &n)) {
        *error = textFormat(tr("%s \"%s\" is not a whole number from %ld to %ld"), option, shownText(*word).c_str(), low,
                            high);
        return false;
    }
    *value = static_cast<int>(n);
    return true;
}

// A number as the command line's are read (money as readMoney reads it,
// with the thousands point), its message kept in *error.
bool readAmount(const std::string& word, const char* name, bool money, double* value, std::string* error) {
    // readMoney and readNumber write their complaint to a stream. Catching it here lets the caller
    // decide where the reason goes and what stands before it.
    std::ostringstream said;
    if (money ? readMoney(word, name, value, said) : readNumber(word, name, value, said)) return true;
    *error = said.str();
    // The program's name and the line ends come off, so that *error holds a bare phrase like the
    // one readCount gives, whichever reader failed.
    const std::string prefix = "domrek-tab: ";
    // Searching backwards from position 0 can match only at the very start, so the same text
    // further on in the message is left alone.
    if (error->rfind(prefix, 0) == 0) error->erase(0, prefix.size());
    while (!error->empty() && error->back() == '\n') error->pop_back();
    return false;
}

}  // namespace

std::vector<TableRow> adviceRows(const ClaimAdvice& a) {
    std::vector<TableRow> rows;
    for (int c = 0; c < 3; ++c) {
        const ClaimVerdict& v = a.claims[c];
        // The cells stand in the order the help text gives the columns. A missing number still
        // gets its cell, which keeps the three rows the same shape. The two tests differ on
        // purpose: break-even year 0 means none, while a turn at 0 tenths is a real rate and
        // prints as "0.0".
        rows.push_back({  // not a text: the names of the columns
            wholeCell("claim", c + 1),
            amountCell("gross_premium", a.gross),
            amountCell("extra_premium", v.extra),
            amountCell("damage", a.damage),
            textCell("advice", verdictWord(v.verdict)),
            amountCell("amount", v.amount),
            amountCell("own_risk", a.ownRisk),
            wholeCell("years", a.years),
            wholeCell("claimed", a.claimed),
            v.breakEvenYear > 0 ? wholeCell("break_even_year", v.breakEvenYear) : noNumberCell("break_even_year"),
            amountCell("damage_threshold", v.damageThreshold),
            v.turningTenths >= 0 ? TableCell{"turning_rate", textFormat("%.1f", turningPercent(v))}
                                 : noNumberCell("turning_rate"),
        });
    }
    return rows;
}

// not a text: the names the arguments and the columns have
const AdviseNames argumentNames{"PREMIUM", "STEP", "RATE", "DAMAGE", "--own-risk", "--claimed", "--years"};  // not a text
// The initialisers go by position, so their order must match argumentNames above. With this set a
// bad rate is reported as rate "x" instead of RATE "x".
const AdviseNames columnNames{"premium", "step", "rate", "damage", "own_risk", "claimed", "years"};  // not a text

// Needs at least four words in c.words: premium, step, rate and damage. The first bad value ends
// the reading, and *question is written only at the very end, so a failed case leaves it as it
// was.
bool readAdviseCase(const AdviseCase& c, const AdviseNames& names, AdviceQuestion* question, std::string* error) {
    // The values set here are the defaults for the options that may be left out: projectionYears
    // to weigh, no claims made, no own risk.
    AdviceQuestion q{0.0, c.net, 0, 0.0, projectionYears, 0, 0.0, 0.0};
    double ratePercent = 0.0;
    const std::vector<std::string>& words = c.words;
    if (!readAmount(words[0], names.premium, true, &q.premium, error)) return false;
    // Paid per month: the year's premium is twelve of them.
    if (c.values.monthly) q.premium *= 12.0;
    long step = 0;
    // Only the range is checked, because no ladder is at hand; adviseClaim refuses a step the
    // ladder lacks. The message repeats both limits as text, so they change together.
    if (!readWholeWord(words[1], -32768, 32767, &step)) {
        *error = textFormat(tr("%s \"%s\" is not a whole number from -32768 to 32767"), names.step,
                            shownText(words[1]).c_str());
        return false;
    }
    // The rate is not an amount, so it is read without the thousands point that makes a premium of
    // 1.000 a thousand.
    if (!readAmount(words[2], names.rate, false, &ratePercent, error)) return false;
    if (!readAmount(words[3], names.damage, true, &q.damage, error)) return false;
    // Signs are not tested here: an own risk below zero reads well and comes back from adviseClaim
    // as NoAdvice::OwnRisk.
    if (c.values.ownRisk && !readAmount(*c.values.ownRisk, names.ownRisk, true, &q.ownRisk, error)) return false;
    // The upper limit also guards claimNames, which printText indexes with this count: it has
    // three entries, so the limit may not pass 2.
    if (!readCount(c.values.claimed, names.claimed, 0, adviceMaxClaimed, &q.claimed, error)) return false;
    if (!readCount(c.values.years, names.years, 1, adviceMaxYears, &q.years, error)) return false;
    q.step = static_cast<int>(step);
    // As the main form passes it: the percentage as a fraction.
    q.rate = ratePercent / 100.0;
    *question = q;
    return true;
}

namespace {

// The advice on a question already read; false with the reason there is none.
bool adviseQuestion(const AdviseCase& c, const AdviseNames& names, const LadderTable& ladder, const std::string& file,
                    const AdviceQuestion& question, ClaimAdvice* advice, std::string* error) {
    *advice = adviseClaim(ladder, question);
    // *advice is filled in on a refusal too; refusalText needs its refusal, gross and offLadder to
    // say why.
    if (advice->refusal == NoAdvice::None) return true;
    *error = refusalText(*advice, question, ladder, file, c.words, names);
    return false;
}

}  // namespace

bool adviseCase(const AdviseCase& c, const AdviseNames& names, const LadderTable& ladder, const std::string& file,
                AdviceQuestion* question, ClaimAdvice* advice, std::string* error) {
    // The && matters: *question is handed on only once reading has filled it. A misread case
    // leaves both results untouched, while a refused one has set them.
    return readAdviseCase(c, names, question, error) &&
           adviseQuestion(c, names, ladder, file, *question, advice, error);
}

int runAdvise(const std::vector<std::string>& words, const char* file, const AdviseValues& values, bool net,
              OutputForm form, std::ostream& out, std::ostream& err) {
    AdviseCase c{words, values, net};
    AdviceQuestion q{};
    ClaimAdvice a{};
    std::string error;
    // The case is read before the ladder, so a mistyped number is named
    // whatever the ladder holds.
    if (!readAdviseCase(c, argumentNames, &q, &error)) return badInput(err, error);
    if (!loadToolLadder(file, &error)) return badInput(err, error);
    // True is the failure here, the reverse of the calls around it, and it too leaves its reason
    // in error.
    if (toolLadderIsText(file, &error)) return badInput(err, error);
    // currentLadder takes no file, so it may be asked only after loadToolLadder has succeeded.
    const LadderTable& ladder = currentLadder();
    if (!adviseQuestion(c, argumentNames, ladder, inputName(file), q, &a, &error)) return badInput(err, error);
    // The text form also needs the question and the ladder, to show the premium as given and the
    // step's discount; the table forms draw on the advice alone.
    if (form == OutputForm::Text)
        printText(q, ladder, a, out);
    else
        writeTable(adviceRows(a), form, out);
    // The status says that there is an answer, not which one: paying, claiming and even all end
    // here.
    return statusDone;
}
