// A console for tests and benches: a cell grid, a queue of keys, a settable
// time of day and a record of tones and sleeps. When the queue runs dry the
// keyboard is gone: every test answers "key waiting" and every read gives
// Esc, so a scripted run always ends.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "screen/console.h"

class ScriptedConsole : public CellGrid {
  public:
    explicit ScriptedConsole(int cols = 80, int rows = 25, int colourBits = 4);

    // Script. A key code of 256 or more is an extended key and is fed as 0
    // then its scan code; -1 is fed as a failed read (other values below 256
    // are fed as they are).
    void feedKey(int keyCode);
    void feedKeys(std::initializer_list<int> keyCodes);
    // A pointer key (Key::PointerClick and the like) at a screen cell, as a
    // terminal reporting the mouse sends it: the pointer is attached from
    // now on, and the event reaches it when the key is read.
    void feedPointer(int key, int row, int col);
    // Each byte of text (code page 437) as a typed character.
    void feedText(const char* text);
    // The next `polls` key tests answer "no key waiting".
    void feedPause(int polls);
    bool keyboardGone() const;
    size_t pendingReads() const { return script_.size(); }

    // Time of day in milliseconds since midnight. With advancing on, every
    // sleep moves the time on by its length.
    void setTimeOfDay(int hours, int minutes, int seconds);
    void setTimeMs(long ms);
    long timeMs() const { return timeMs_; }
    void advanceTimeWithSleeps(bool on) { advance_ = on; }

    // Record.
    const std::vector<std::pair<int, int>>& tones() const { return tones_; }
    int sleepCount() const { return sleepCount_; }
    long sleptMs() const { return sleptMs_; }
    int keyTests() const { return keyTests_; }
    int reads() const { return reads_; }

    // Called after every character read, with the value read.
    void setOnRead(std::function<void(int)> hook) { onRead_ = std::move(hook); }

    // The screen as text: a row as UTF-8 through code page 437.
    std::string rowText(int row) const;
    std::string rowText(int row, int col, int length) const;

    bool keyHit() override;
    int readChar() override;
    bool inputGone() override { return keyboardGone(); }
    void tone(int hz, int ms) override;
    void sleepMs(int ms) override;
    void timeOfDay(char out[9]) override;
    int msToNextSecond() override;
    // Moves on with every sleep by its length, whether or not the time of
    // day advances, and with every setting of the time of day forward.
    long long monotonicMs() override { return monotonicMs_; }

    // A program that keeps reading after the keyboard is gone, this many
    // times, is stuck: the read throws so the test fails instead of hanging.
    static constexpr int goneReadLimit = 100000;

  private:
    struct Step {
        int value;            // a character code, 0 prefix, scan code or -1
        int pause;            // > 0: this many key tests answer "no key"
        int pointerRow = -1;  // for a pointer key's scan code: its cell
        int pointerCol = -1;
    };
    std::deque<Step> script_;
    long timeMs_ = 12L * 3600 * 1000;
    bool advance_ = false;
    std::vector<std::pair<int, int>> tones_;
    int sleepCount_ = 0;
    long sleptMs_ = 0;
    long long monotonicMs_ = 0;
    int keyTests_ = 0;
    int reads_ = 0;
    int goneReads_ = 0;
    std::function<void(int)> onRead_;
};
