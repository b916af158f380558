// The ladder tool's "advise": the damage against what each claim this year
// costs, as the calculator's advice box shows it, as text or as CSV.
#pragma once

#include <ostream>
#include <string>

struct AdviseRequest {
    double premium;      // gross, or with net the premium actually paid
    int step;            // on the loaded ladder
    double ratePercent;  // 10 means 10 %
    double damage;
    bool net;
    bool csv;
};

// Prints the advice on the loaded ladder. False, with *error saying why and
// nothing printed, when a net premium cannot be turned into a gross one.
bool printAdvice(const AdviseRequest& request, std::ostream& out, std::string* error);
