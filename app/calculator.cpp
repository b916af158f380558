#include "app/calculator.h"

#include <vector>

#include "app/ladder_notice.h"
#include "app/main_form.h"
#include "core/message_text.h"
#include "screen/screen.h"
#include "storage/file_bytes.h"
#include "storage/file_target.h"
#include "storage/ladder.h"

bool loadCalculatorLadder(std::string* error) {
    chooseLadderPath();
    // A link someone else could have planted, or a data folder that is not
    // the person's own, is refused before anything is typed (its save would
    // be refused anyway), and not even read.
    std::string problem = ladderReadProblem(ladderPath());
    if (!problem.empty()) {
        if (error != nullptr) *error = shownText(ladderPath()) + ": not used: " + problem;
        return false;
    }
    bool complete = loadLadderFile(ladderPath(), &problem);
    // Only a missing file is an empty ladder. One that is there but cannot
    // be read whole, or a directory or device in its place, is refused now:
    // its save would fail after a whole session of edits.
    if (!complete && ladderFileFound()) {
        if (error != nullptr) *error = problem;
        return false;
    }
    // A text table saved as the ladder would load as garbage steps.
    return !ladderFileIsText(ladderPath(), error);
}

int runCalculator(std::string* messages) {
    std::string error;
    if (!ladderLoaded() && !loadCalculatorLadder(&error)) {
        if (messages != nullptr) *messages = error;
        return 1;
    }
    screenOpen();
    drawMainScreen();
    noticeWhenNoLadder();
    runMainLoop();
    // Saved before the screen is handed back, reported only after: nothing
    // may be printed while the console is taken over.
    LadderSave save = saveLadder();
    screenClose();
    if (messages != nullptr) {
        messages->clear();
        std::vector<std::string> lines = save.messages;
        if (save.wrote) {
            std::string saved = absoluteLadderPath(ladderPath());
            lines.insert(lines.begin(),
                         "the ladder is saved in " + shownText(saved.empty() ? ladderPath() : saved, 400));
        }
        for (const std::string& line : lines) *messages += (messages->empty() ? "" : "\n") + line;
    }
    return save.saved ? 0 : 1;
}
