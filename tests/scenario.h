// Scenario runs of the whole calculator on the scripted console: a key
// script, played in a fresh temporary folder (optionally holding a
// "domrek.tab"), with snapshots of the screen taken at marked points.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/calculator.h"
#include "core/messages.h"
#include "input/keys.h"
#include "storage/ladder.h"
#include "tests/ladder_fixtures.h"
#include "tests/scripted_console.h"
#include "tests/support.h"

namespace scenario {

// One step of a script: typed text, one key, or a snapshot mark. A mark
// takes the screen at the moment the program reads the key after it (or,
// at the end of the script, the first read after the keyboard went away),
// so it shows what the user saw while that screen waited.
struct Step {
    enum Kind { Text, Press, Mark, Pause, Pointer } kind;
    int key = 0;
    std::string text;
    int row = 0;
    int col = 0;
    Step(const char* typed) : kind(Text), text(typed) {}
    Step(int code) : kind(Press), key(code) {}
    static Step mark() {
        Step s(0);
        s.kind = Mark;
        return s;
    }
    // A pointer key at a cell: a click by default, or the wheel.
    static Step click(int row, int col, int key = Key::PointerClick) {
        Step s(key);
        s.kind = Pointer;
        s.row = row;
        s.col = col;
        return s;
    }
    // The next key tests answer "no key", so idle tasks (the clock) run.
    static Step pause(int polls) {
        Step s(polls);
        s.kind = Pause;
        return s;
    }
};
inline const Step snap = Step::mark();

// Columns [col, col + length) of one row as UTF-8, from a snapshot.
inline std::string slice(const Screen& s, int r, int col, int length) {
    // Each cell is one code point; walk the UTF-8 text cell by cell.
    const std::string& text = s.row(r);
    std::string out;
    int cell = 0;
    for (size_t i = 0; i < text.size();) {
        size_t len = 1;
        unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xF0)
            len = 4;
        else if (lead >= 0xE0)
            len = 3;
        else if (lead >= 0xC0)
            len = 2;
        if (cell >= col && cell < col + length) out.append(text, i, len);
        i += len;
        ++cell;
    }
    return out;
}

struct Result {
    int status = -1;
    std::string saveError;
    std::vector<Screen> snaps;
    std::optional<Bytes> file;       // the ladder file the run used, after it, if present
    std::vector<std::string> names;  // everything in the folder after the run
    Screen final;                    // the screen handed back at exit
    size_t tones = 0;                // bells rung during the run
};

// The language the next runs speak ("en", "nl"), or nullptr for the texts
// as written; set it with a Speaking guard.
inline const char*& runLanguage() {
    static const char* language = nullptr;
    return language;
}
struct Speaking {
    explicit Speaking(const char* language) { runLanguage() = language; }
    ~Speaking() { runLanguage() = nullptr; }
    Speaking(const Speaking&) = delete;
    Speaking& operator=(const Speaking&) = delete;
};

inline void writeFile(const char* name, const Bytes& bytes) { writeBytes(name, bytes); }

// keys typed in the ladder editor: Enter opens the bar, "b" is the hot key
// of "Bonus/Malus-Tabel".
inline std::vector<Step> inEditor(const std::vector<Step>& keys) {
    std::vector<Step> script = {Key::Enter, "b"};
    script.insert(script.end(), keys.begin(), keys.end());
    return script;
}

inline std::optional<Bytes> readFile(const char* name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return std::nullopt;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Feeds the script to con and arranges the snapshots; returns the key
// indices (0-based) at whose reading each mark's snapshot is taken.
inline std::vector<int> feedScript(ScriptedConsole& con, const std::vector<Step>& script) {
    std::vector<int> marks;
    int keys = 0;
    for (const Step& s : script) {
        switch (s.kind) {
        case Step::Text:
            con.feedText(s.text.c_str());
            keys += static_cast<int>(s.text.size());
            break;
        case Step::Press:
            con.feedKey(s.key);
            ++keys;
            break;
        case Step::Mark: marks.push_back(keys); break;
        case Step::Pause: con.feedPause(s.key); break;
        case Step::Pointer:
            con.feedPointer(s.key, s.row, s.col);
            ++keys;
            break;
        }
    }
    return marks;
}

// Calls take(index) at the first read of every key; the second read of an
// extended key (its scan code) is not a key of its own.
inline void watchKeys(ScriptedConsole& con, std::function<void(int)> take) {
    auto prefix = std::make_shared<bool>(false);
    auto index = std::make_shared<int>(0);
    con.setOnRead([prefix, index, take](int value) {
        if (*prefix) {
            *prefix = false;
            return;
        }
        if (value == 0) *prefix = true;
        take((*index)++);
    });
}

// Runs the calculator over the script in a fresh folder. The hook sees
// the screen before the key is acted on, since it runs inside the read.
// Without a ladder the calculator starts with the notice that says so; the
// run's first key (a blank, ahead of the script) closes it.
inline Result run(const std::vector<Step>& script, const std::optional<Bytes>& ladder = std::nullopt, int rows = 25) {
    TempFolder folder;
    if (ladder) writeFile(ladderFileName, *ladder);
    TestConsole con(80, rows);
    if (runLanguage() != nullptr) {
        setMessageFolder(DOMREK_LOCALE_FOLDER);
        openMessages(runLanguage());
    }
    std::vector<Step> keys = script;
    if (!ladder) keys.insert(keys.begin(), Step(" "));
    std::vector<int> marks = feedScript(con, keys);
    Result result;
    watchKeys(con, [&](int index) {
        for (int m : marks)
            if (m == index) result.snaps.push_back(takeScreen(con));
    });
    result.status = runCalculator(&result.saveError);
    con.setOnRead(nullptr);
    result.final = takeScreen(con);
    result.tones = con.tones().size();
    // "domrek.tab" here, or the person's own when the folder had none.
    result.file = readFile(ladderPath());
    result.names = folder.names();
    return result;
}

}  // namespace scenario
