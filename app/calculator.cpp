#include "app/calculator.h"

#include "app/ladder.h"
#include "app/ladder_notice.h"
#include "app/main_form.h"
#include "screen/screen.h"

int runCalculator(std::string* saveError) {
    screenOpen();
    drawMainScreen();
    loadLadder();
    noticeWhenNoLadder();
    runMainLoop();
    // Saved before the screen is handed back, reported only after: nothing
    // may be printed while the console is taken over.
    std::string error;
    bool saved = saveLadder(&error);
    screenClose();
    if (saved) return 0;
    if (saveError != nullptr) *saveError = error.empty() ? "the ladder could not be saved" : error;
    return 1;
}
