#include "core/advice.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Amounts are shown to the cent; closer than half a cent they read the
// same, and a verdict of "gains 0.00" would only confuse.
constexpr double halfCent = 0.005;

ClaimVerdict verdictOf(double extra, double damage) {
    double difference = damage - extra;
    // A damage below zero is no damage: paying it would "save" money.
    if (damage < 0.0) return {extra, NAN, Verdict::Unknown};
    if (std::isnan(difference)) return {extra, difference, Verdict::Unknown};
    if (std::fabs(difference) < halfCent) return {extra, 0.0, Verdict::Even};
    if (difference < 0.0) return {extra, -difference, Verdict::PayYourself};
    return {extra, difference, Verdict::Claim};
}

// A total as the projection shows it, to the cent, so that the extra of a
// second claim is the difference the user reads off that screen. Printed
// and read back, so the cents are exactly those "%.2f" shows. Amounts past
// any premium are shown without cents anyway and stay as they are.
double toShownCents(double total) {
    if (!(std::fabs(total) < 1e15)) return total;
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", total);
    return std::strtod(text, nullptr);
}

}  // namespace

ClaimAdvice adviceFrom(const ClaimProjection& projection, double damage) {
    ClaimAdvice advice{};
    advice.damage = damage;
    double before = 0.0;
    for (int c = 0; c < 3; ++c) {
        double total = toShownCents(projection.correctedTotal[c]);
        advice.claims[c] = verdictOf(total - before, damage);
        before = total;
    }
    return advice;
}

ClaimAdvice adviseClaims(const LadderTable& ladder, double gross, int step, double rate, double damage) {
    return adviceFrom(projectClaims(ladder, gross, step, rate), damage);
}
