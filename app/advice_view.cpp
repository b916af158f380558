#include "app/advice_view.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/advice.h"
#include "core/number_text.h"
#include "input/keys.h"
#include "storage/ladder.h"
#include "widgets/boxes.h"

namespace {

// As wide as the premium field: the damage is read the same way.
constexpr int damageWidth = 8;
constexpr int amountWidth = 9;
// Ten lines of at most 62 characters: the box stays within 80 x 25 with
// its frame and shadow.
constexpr int textSize = 1024;
constexpr int lineSize = 80;

const char* const closeButtons[] = {"Verder", nullptr};

// An amount in nine columns, "%9.2f" when it fits, as the projection shows it.
void formatAmount(char (&out)[amountWidth + 1], double value) {
    fitNumber(out, sizeof out, value, amountWidth, 2, Align::Right);
}

// The verdict and its amount, in columns that line up from claim to claim.
void formatVerdict(char (&out)[lineSize], const ClaimVerdict& v) {
    char amount[amountWidth + 1];
    formatAmount(amount, v.amount);
    switch (v.verdict) {
    case Verdict::PayYourself: std::snprintf(out, sizeof out, "%-22s %s", "Zelf betalen, bespaart", amount); break;
    case Verdict::Claim: std::snprintf(out, sizeof out, "%-22s %s", "Claimen, wint", amount); break;
    case Verdict::Even: std::snprintf(out, sizeof out, "Gelijk: beide kosten evenveel"); break;
    case Verdict::Unknown: std::snprintf(out, sizeof out, "Geen advies mogelijk"); break;
    }
}

// Appends one line (and its line break) to the box text.
void addLine(char (&text)[textSize], const char* line) {
    size_t used = std::strlen(text);
    if (used > 0)
        std::snprintf(text + used, sizeof text - used, "\n%s", line);
    else
        std::snprintf(text, sizeof text, "%s", line);
}

void addClaimLine(char (&text)[textSize], int claims, const ClaimVerdict& v) {
    char extra[amountWidth + 1];
    formatAmount(extra, v.extra);
    char verdict[lineSize];
    formatVerdict(verdict, v);
    char line[2 * lineSize];
    char label[16];
    std::snprintf(label, sizeof label, "%de domrek", claims);
    std::snprintf(line, sizeof line, "%-12s    %s  %s", label, extra, verdict);
    addLine(text, line);
}

// A step the ladder does not hold reads as an empty one: every claim would
// seem to cost nothing and claiming to win the whole damage. Such a step
// gets no verdict, and the reason why; false for a step on the ladder.
bool offLadderReason(char (&out)[lineSize], int step) {
    int count = ladderCount();
    if (step >= 1 && step <= count) return false;
    if (count == 0)
        std::snprintf(out, sizeof out, "Geen bonus/malus-tabel ingevoerd: geen advies");
    else if (count == 1)
        std::snprintf(out, sizeof out, "Trede %d staat niet in de tabel (alleen trede 1): geen advies", step);
    else
        std::snprintf(out, sizeof out, "Trede %d staat niet in de tabel (treden 1 tot %d): geen advies", step, count);
    return true;
}

void composeAdvice(char (&text)[textSize], ClaimAdvice advice, double gross, int step, int interest) {
    char reason[lineSize];
    bool offLadder = offLadderReason(reason, step);
    if (offLadder)
        for (ClaimVerdict& v : advice.claims) v.verdict = Verdict::Unknown;
    text[0] = '\0';
    char premium[amountWidth + 1];
    fitNumber(premium, sizeof premium, gross, amountWidth, 2, Align::Left);
    // The fitted premium without its padding.
    for (int i = amountWidth - 1; i > 0 && premium[i] == ' '; --i) premium[i] = '\0';
    char line[2 * lineSize];
    std::snprintf(line, sizeof line, "Bruto jaarpremie %s, trede %d, rente %d %%", premium, step, interest);
    addLine(text, line);
    char damage[amountWidth + 1];
    formatAmount(damage, advice.damage);
    std::snprintf(line, sizeof line, "%-12s    %s", "Schadebedrag", damage);
    addLine(text, line);
    addLine(text, "");
    addLine(text, "             Extra premie  Advies");
    for (int c = 0; c < 3; ++c) addClaimLine(text, c + 1, advice.claims[c]);
    addLine(text, "");
    addLine(text, "Extra premie: 13 jaar, rente gecorrigeerd, per domrek dit jaar");
    if (offLadder)
        addLine(text, reason);
    else if (advice.damage < 0.0)
        addLine(text, "Een schadebedrag onder nul geeft geen advies");
}

}  // namespace

void showAdvice(double gross, int step, int interest) {
    // Blank, so the amount typed is the whole amount.
    char buffer[damageWidth + 1] = "";
    KeyCode key = inputBox("Schadebedrag", buffer, damageWidth);
    if (key != Key::Enter && key != Key::Tab) return;
    // Read as the premium field is: what strtod takes, text without digits as 0.
    double damage = std::strtod(buffer, nullptr);
    // As the main form passes it to the projection: the percentage as a fraction.
    ClaimAdvice advice = adviseClaims(currentLadder(), gross, step, interest / 100.0, damage);
    char text[textSize];
    composeAdvice(text, advice, gross, step, interest);
    messageBoxKey(text, closeButtons, nullptr);
}
