#include "app/calculator.h"

// Stand-in until the main form lands.
int runCalculator(std::string* saveError) {
    (void)saveError;
    return 0;
}
