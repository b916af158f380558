/*
 * Gets the tool's input from a path or from the stream given to setToolInput, and loads a ladder
 * from it. loadToolLadder first asks whether a path may be read, then keeps the bytes in the
 * file's one shared state and hands those same bytes to the loader. Each load replaces that state
 * without a lock, so loadedToolBytes must be called after the load it is meant for.
 */
#include "tool/tab_input.h"

#include <iterator>

#include "core/ladder_value.h"
#include "core/message_text.h"
#include "core/messages.h"
#include "core/text_format.h"
#include "storage/ladder.h"

namespace {

struct ToolInputState {
    std::istream* in = nullptr;
    FileBytes loaded;
};

ToolInputState toolInput;

}  // namespace

// The stream is borrowed: it must outlive every read made before the next call or reset.
void setToolInput(std::istream* in) { toolInput.in = in; }

void resetToolInput() { toolInput = ToolInputState{}; }

bool isStandardStream(const std::string& file) { return file == standardStream; }

std::string inputName(const std::string& file) { return isStandardStream(file) ? tr("standard input") : file; }

FileBytes readToolInput(const std::string& file, size_t limit) {
    if (!isStandardStream(file)) return readInputBytes(file.c_str(), limit);
    FileBytes r;
    r.found = true;
    if (toolInput.in == nullptr) {
        r.partial = true;
        r.problem = tr("no standard input");
        return r;
    }
    std::istreambuf_iterator<char> at(*toolInput.in), end;
    // One byte past the limit tells that there is more.
    for (; at != end && r.bytes.size() <= limit; ++at) r.bytes.push_back(static_cast<uint8_t>(*at));
    // Input of exactly limit bytes is still complete. With a limit of 4, a fifth byte makes the
    // size 5, which is cut back to 4 and marked partial.
    if (r.bytes.size() > limit) {
        r.bytes.resize(limit);
        r.partial = true;
        r.problem = textFormat(tr("longer than %zu bytes"), limit);
    } else if (toolInput.in->bad()) {
        r.partial = true;
        r.problem = tr("a read failed");
    } else {
        r.complete = true;
    }
    return r;
}

bool loadToolLadder(const std::string& file, std::string* error) {
    // A link someone else could have planted, or a ladder in a data folder
    // that is not the user's, is not read: it could be a false one.
    if (!isStandardStream(file)) {
        if (std::string refused = ladderReadProblem(file.c_str()); !refused.empty()) {
            *error = textFormat(tr("%s: not used: %s"), shownText(file).c_str(), refused.c_str());
            return false;
        }
    }
    const size_t limit = size_t{ladderMaxStep} * ladderRecordSize + ladderSurplusLimit;
    // Stored before it is parsed, so the bytes stay at hand even when the load fails; a pipe could
    // not be read again.
    toolInput.loaded = readToolInput(file, limit);
    return loadLadderBytes(toolInput.loaded, inputName(file), error);
}

bool toolLadderIsText(const std::string& file, std::string* error) {
    if (!isStandardStream(file)) return ladderFileIsText(file.c_str(), error);
    // No error string is passed, because the message for standard input is written here, with a
    // make command that reads "-".
    if (!ladderFileIsText(file.c_str(), nullptr)) return false;
    *error = textFormat(tr("%s: holds text, not a ladder file; to make one from a text table, run: domrek-tab make - FILE"),
                        inputName(file).c_str());
    return true;
}

const FileBytes& loadedToolBytes() { return toolInput.loaded; }
