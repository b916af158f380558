#include "screen/screen.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "screen/console.h"
#include "screen/output.h"

struct SavedScreen {
    int cursorOffset = 0;
    int attribute = 0;
    int cursorMode = 0;
    // As many cells as the console has, so any size can be saved.
    std::vector<uint8_t> cells;
};

namespace {

// The scheme flags, the save stack (newest entry last) and what is called
// after a restore.
struct ScreenState {
    int monoFlag = 0;
    int plainMonoFlag = 0;
    std::vector<SavedScreen> saved;
    ScreenRestoredHook restoredHook = nullptr;
};

ScreenState screenState;

// A two-character size field of "SCHERM", read the way atoi reads: blanks,
// an optional sign, then digits.
int sizeField(const char* field) {
    char two[3] = {field[0], field[1], '\0'};
    return std::atoi(two);
}

void applySetting(const char* value) {
    size_t len = std::strlen(value);
    if (len == 0) return;
    // Upper-cased by hand: only the ASCII letters count, whatever the locale.
    char letter = value[0] >= 'a' && value[0] <= 'z' ? static_cast<char>(value[0] - 'a' + 'A') : value[0];
    switch (letter) {
    case 'M': screenState.monoFlag = 1; break;
    case 'C': screenState.monoFlag = 0; break;
    case 'L': screenState.plainMonoFlag = 1; break;
    default: break;
    }
    int rows = screenRows();
    int cols = screenCols();
    layoutSizeFromSetting(value, &rows, &cols);
    setLayoutSize(rows, cols);
}

}  // namespace

void layoutSizeFromSetting(const char* value, int* rows, int* cols) {
    size_t len = value == nullptr ? 0 : std::strlen(value);
    // A negative size is ignored: the layout keeps the measured size.
    if (len >= 4) {
        int v = sizeField(value + 2);
        if (v >= 0) *rows = v;
    }
    if (len >= 7) {
        int v = sizeField(value + 5);
        if (v >= 0) *cols = v;
    }
}

void screenOpen() {
    VideoMode vm = console().videoMode();
    screenState.monoFlag = vm.colourBits <= 2 ? 1 : 0;
    setConsoleSize(vm.rows, vm.cols);
    ConsolePlace found = console().startCursor();
    // Wide arithmetic: the console may report any start position.
    long long start = (static_cast<long long>(found.y) - 1) * consoleCols() + (static_cast<long long>(found.x) - 1);
    setCursorOffset(static_cast<int>(start % (static_cast<long long>(consoleRows()) * consoleCols())));
    setLayoutSize(consoleRows(), consoleCols());
    if (const char* value = std::getenv("SCHERM")) applySetting(value);
    pushScreen();
    setCursorMode(0);
}

void screenClose() {
    while (!screenState.saved.empty()) popScreen();
    setCursorMode(-1);
}

// A save that cannot get its memory is left out without a word; the view
// draws all the same and its popScreen restores the save below.
void pushScreen() {
    size_t bytes = static_cast<size_t>(consoleRows()) * consoleCols() * 2;
    try {
        SavedScreen entry;
        entry.cells.resize(bytes);
        console().readCells(entry.cells.data(), static_cast<int>(bytes), 0, 0);
        entry.cursorOffset = cursorOffset();
        entry.cursorMode = cursorMode();
        entry.attribute = currentAttr();
        screenState.saved.push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
    }
}

void popScreen() {
    if (screenState.saved.empty()) return;
    const SavedScreen& entry = screenState.saved.back();
    console().writeCells(entry.cells.data(), static_cast<int>(entry.cells.size()), 0, 0);
    setCursorOffset(entry.cursorOffset);
    setCursorMode(entry.cursorMode);
    setAttr(entry.attribute);
    syncCursor();
    screenState.saved.pop_back();
    if (!screenState.saved.empty() && screenState.restoredHook != nullptr) screenState.restoredHook();
}

void setScreenRestoredHook(ScreenRestoredHook hook) { screenState.restoredHook = hook; }

int screenMono() { return screenState.monoFlag; }
int screenPlainMono() { return screenState.plainMonoFlag; }
int saveStackDepth() { return static_cast<int>(screenState.saved.size()); }

void resetScreenState() { screenState = ScreenState{}; }
