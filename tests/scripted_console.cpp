/*
 * Plays a queue of scripted keys, pauses and pointer events to a program that polls and reads a
 * console, over a cell grid and a clock held in counters. The feed methods append entries, and
 * keyHit and readChar consume them from the front, so keys arrive in the order fed. Sleeping does
 * not wait; it only moves the counters on.
 */
#include "tests/scripted_console.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "input/pointer.h"
#include "screen/cp437.h"

ScriptedConsole::ScriptedConsole(int cols, int rows, int colourBits) : CellGrid(cols, rows, colourBits) {}

void ScriptedConsole::feedKey(int keyCode) {
    if (keyCode >= 256) {
        script_.push_back({0, 0});
        script_.push_back({(keyCode >> 8) & 0xFF, 0});
    } else {
        script_.push_back({keyCode, 0});
    }
}

void ScriptedConsole::feedPointer(int key, int row, int col) {
    attachPointer(true);
    script_.push_back({0, 0});
    // The cell travels with the scan code, not the 0, so the event is noted at the second read.
    script_.push_back({(key >> 8) & 0xFF, 0, row, col});
}

void ScriptedConsole::feedKeys(std::initializer_list<int> keyCodes) {
    for (int k : keyCodes) feedKey(k);
}

void ScriptedConsole::feedText(const char* text) {
    for (const char* p = text; *p != '\0'; ++p) feedKey(static_cast<unsigned char>(*p));
}

void ScriptedConsole::feedPause(int polls) {
    // An entry with pause 0 would be read as a character, so none is queued.
    if (polls > 0) script_.push_back({0, polls});
}

bool ScriptedConsole::keyboardGone() const { return script_.empty(); }

bool ScriptedConsole::keyHit() {
    ++keyTests_;
    if (!script_.empty() && script_.front().pause > 0) {
        // A pause of 3 answers false three times and leaves the queue on the third.
        if (--script_.front().pause == 0) script_.pop_front();
        return false;
    }
    return true;  // a scripted key, or the gone keyboard's endless Esc
}

int ScriptedConsole::readChar() {
    ++reads_;
    // A pause only delays keys; a read during one takes the key after it.
    while (!script_.empty() && script_.front().pause > 0) script_.pop_front();
    int value = 27;
    if (script_.empty()) {
        if (++goneReads_ > goneReadLimit)
            throw std::runtime_error("scripted console: still reading long after the keyboard went away");
    } else {
        const Step& step = script_.front();
        value = step.value;
        if (step.pointerRow >= 0) notePointerEvent(value << 8, step.pointerRow, step.pointerCol);
        // The hook runs after the pop, so it sees the queue without this entry.
        script_.pop_front();
    }
    if (onRead_) onRead_(value);
    return value;
}

void ScriptedConsole::tone(int hz, int ms) { tones_.emplace_back(hz, ms); }

void ScriptedConsole::sleepMs(int ms) {
    ++sleepCount_;
    sleptMs_ += ms;
    monotonicMs_ += ms;
    // Wraps at midnight: 86399500 plus 700 gives 200.
    if (advance_) timeMs_ = (timeMs_ + ms) % (24L * 3600 * 1000);
}

void ScriptedConsole::setTimeOfDay(int hours, int minutes, int seconds) {
    setTimeMs(((hours * 60L + minutes) * 60L + seconds) * 1000L);
}

void ScriptedConsole::setTimeMs(long ms) {
    if (ms > timeMs_) monotonicMs_ += ms - timeMs_;
    timeMs_ = ms;
}

void ScriptedConsole::timeOfDay(char out[9]) {
    // A time before midnight counts back from the end of the day.
    long ms = timeMs_ % (24L * 3600 * 1000);
    // The remainder keeps its sign in C++: -1000 becomes 86399000, shown as 23:59:59.
    if (ms < 0) ms += 24L * 3600 * 1000;
    long s = ms / 1000;
    int h = static_cast<int>(s / 3600);
    int m = static_cast<int>(s / 60) % 60;
    int sec = static_cast<int>(s % 60);
    std::snprintf(out, 9, "%02d:%02d:%02d", h, m, sec);
}

int ScriptedConsole::msToNextSecond() {
    long ms = timeMs_ % 1000;
    if (ms < 0) ms += 1000;
    // Ranges from 1 to 1000; on a whole second it is 1000, not 0.
    return 1000 - static_cast<int>(ms);
}

std::string ScriptedConsole::rowText(int row) const { return rowText(row, 0, cols_); }

// Cells outside the grid give no text.
std::string ScriptedConsole::rowText(int row, int col, int length) const {
    std::string out;
    if (row < 0 || row >= rows_ || length <= 0) return out;
    // Summed as long long so a large length cannot overflow; column -2 with length 5 gives columns
    // 0 to 2.
    long long end = std::min(static_cast<long long>(col) + length, static_cast<long long>(cols_));
    for (int c = std::max(col, 0); c < end; ++c) appendUtf8(out, cellCharacter(charAt(row, c)));
    return out;
}
