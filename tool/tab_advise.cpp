#include "tool/tab_advise.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/advice.h"
#include "core/ladder_text.h"
#include "core/premium.h"
#include "core/text_format.h"
#include "storage/ladder.h"

namespace {

const char* const claimNames[3] = {"1st", "2nd", "3rd"};

// One amount with two decimals, however many digits it has.
std::string cents(double value) {
    // A NaN's sign says nothing: always "nan", as the calculator shows it.
    if (std::isnan(value)) return "nan";
    return textFormat("%.2f", value);
}

std::string discountText(int step) { return formatDiscount(ladderDiscount(step)) + " %"; }

// The gross premium whose net at the step is the premium paid: the net is
// gross * (1 - discount / 100), so this undoes it. False for a discount of
// 100 % or more, which leaves no net premium to undo, and for one that is no
// finite number.
bool grossFromNet(double net, int step, double* gross, std::string* error) {
    double d = ladderDiscount(step);
    if (!std::isfinite(d) || d >= 100.0) {
        *error = "the gross premium cannot be derived from a net one at step " + std::to_string(step) +
                 ": its discount is " + discountText(step);
        return false;
    }
    *gross = net / (1.0 - d / 100.0);
    return true;
}

std::string verdictText(const ClaimVerdict& v) {
    switch (v.verdict) {
    case Verdict::PayYourself: return "pay it yourself, saves " + cents(v.amount);
    case Verdict::Claim: return "claim it, gains " + cents(v.amount);
    case Verdict::Even: return "even: claiming costs as much as paying it yourself";
    case Verdict::Unknown: break;
    }
    return "no advice: an amount is not a number";
}

const char* verdictWord(Verdict v) {
    switch (v) {
    case Verdict::PayYourself: return "pay";
    case Verdict::Claim: return "claim";
    case Verdict::Even: return "even";
    case Verdict::Unknown: break;
    }
    return "none";
}

void printText(const AdviseRequest& r, double gross, const ClaimAdvice& a, std::ostream& out) {
    out << "Claim or pay it yourself: a damage of " << cents(a.damage) << " against what each claim this year costs\n";
    std::string rate = textFormat("%g", r.ratePercent);
    if (r.net)
        out << "gross premium " << cents(gross) << ", derived from the net premium " << cents(r.premium)
            << " paid at step " << r.step << " (discount " << discountText(r.step) << "), interest " << rate
            << " %\n\n";
    else
        out << "gross premium " << cents(gross) << ", step " << r.step << " (discount " << discountText(r.step)
            << ", net " << cents(netPremium(gross, ladderDiscount(r.step))) << "), interest " << rate << " %\n\n";
    out << textFormat("%-5s %13s   %s\n", "claim", "extra premium", "advice");
    for (int c = 0; c < 3; ++c) {
        const ClaimVerdict& v = a.claims[c];
        out << textFormat("%-5s %13s   ", claimNames[c], cents(v.extra).c_str()) << verdictText(v) << "\n";
    }
    out << "\nThe extra premium of a claim is what it adds, over the next " << projectionYears
        << " years and corrected\nfor interest, to the claims before it: the projection's corrected totals.\n";
}

void printCsv(double gross, const ClaimAdvice& a, std::ostream& out) {
    out << "claim,gross premium,extra premium,damage,advice,amount\n";
    for (int c = 0; c < 3; ++c) {
        const ClaimVerdict& v = a.claims[c];
        out << c + 1 << "," << cents(gross) << "," << cents(v.extra) << "," << cents(a.damage) << ","
            << verdictWord(v.verdict) << "," << cents(v.amount) << "\n";
    }
}

}  // namespace

bool printAdvice(const AdviseRequest& r, std::ostream& out, std::string* error) {
    double gross = r.premium;
    if (r.net && !grossFromNet(r.premium, r.step, &gross, error)) return false;
    // As the main form passes it: the percentage as a fraction.
    ClaimAdvice a = adviseClaims(currentLadder(), gross, r.step, r.ratePercent / 100.0, r.damage);
    if (r.csv)
        printCsv(gross, a, out);
    else
        printText(r, gross, a, out);
    return true;
}
