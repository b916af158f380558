#include "screen/screen.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "screen/console.h"
#include "screen/output.h"

struct SavedScreen {
    SavedScreen* link;
    int cursorOffset;
    int attribute;
    int cursorMode;
    // As many cells as the console has, so any size can be saved.
    std::vector<uint8_t> cells;
};

namespace {

int monoFlag = 0;
int plainMonoFlag = 0;
SavedScreen* top = nullptr;
int depth = 0;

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
    case 'M': monoFlag = 1; break;
    case 'C': monoFlag = 0; break;
    case 'L': plainMonoFlag = 1; break;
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
    monoFlag = vm.colourBits <= 2 ? 1 : 0;
    setConsoleSize(vm.rows, vm.cols);
    int x = 1;
    int y = 1;
    console().startCursor(&x, &y);
    // Wide arithmetic: the console may report any start position.
    long long start = (static_cast<long long>(y) - 1) * consoleCols() + (static_cast<long long>(x) - 1);
    setCursorOffset(static_cast<int>(start % (static_cast<long long>(consoleRows()) * consoleCols())));
    setLayoutSize(consoleRows(), consoleCols());
    if (const char* value = std::getenv("SCHERM")) applySetting(value);
    pushScreen();
    setCursorMode(0);
}

void screenClose() {
    while (top != nullptr) popScreen();
    setCursorMode(-1);
}

void pushScreen() {
    SavedScreen* saved = new (std::nothrow) SavedScreen;
    if (saved == nullptr) return;
    size_t bytes = static_cast<size_t>(consoleRows()) * consoleCols() * 2;
    try {
        saved->cells.resize(bytes);
    } catch (const std::bad_alloc&) {
        delete saved;
        return;
    }
    console().readCells(saved->cells.data(), static_cast<int>(bytes), 0, 0);
    saved->cursorOffset = cursorOffset();
    saved->cursorMode = cursorMode();
    saved->attribute = currentAttr();
    saved->link = top;
    top = saved;
    ++depth;
}

void popScreen() {
    if (top == nullptr) return;
    SavedScreen* saved = top;
    console().writeCells(saved->cells.data(), static_cast<int>(saved->cells.size()), 0, 0);
    setCursorOffset(saved->cursorOffset);
    setCursorMode(saved->cursorMode);
    setAttr(saved->attribute);
    syncCursor();
    top = saved->link;
    --depth;
    delete saved;
}

int screenMono() { return monoFlag; }
int screenPlainMono() { return plainMonoFlag; }
int saveStackDepth() { return depth; }

void resetScreenState() {
    while (top != nullptr) {
        SavedScreen* saved = top;
        top = saved->link;
        delete saved;
    }
    depth = 0;
    monoFlag = 0;
    plainMonoFlag = 0;
}
