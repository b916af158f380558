#include "widgets/boxes.h"

#include <cstring>

#include "input/keyboard.h"
#include "screen/colours.h"
#include "screen/output.h"
#include "widgets/field.h"
#include "widgets/labels.h"
#include "widgets/window.h"

namespace {

int barActive = 0;

const char* const noButtons[] = {nullptr};
const char* const noticeButtons[] = {"Enter", nullptr};

// Widths and line counts taken into the box geometry are cut here: no
// screen comes near it, and the sums below then stay far from int overflow.
constexpr int sizeLimit = 4096;

int bounded(long long size) {
    if (size < 0) return 0;
    return size > sizeLimit ? sizeLimit : static_cast<int>(size);
}

const char* const* orEmpty(const char* const* list) { return list != nullptr ? list : noButtons; }

int countOf(const char* const* list) {
    int n = 0;
    while (list[n] != nullptr) ++n;
    return n;
}

bool isHotKeyAt(const char* text, size_t i) {
    char ch = text[i];
    if (ch >= 'A' && ch <= 'Z') return true;
    return i == 0 && ch >= '1' && ch <= '9';
}

// Lines left-aligned from column tc, the first on row r.
void drawText(int r, int tc, const char* text) {
    const char* p = text;
    while (*p != '\0') {
        gotoRowCol(r, tc);
        setAttr(attrText());
        for (; *p != '\0' && *p != '\n'; ++p) putChar(static_cast<unsigned char>(*p));
        if (*p == '\n') ++p;
        ++r;
    }
}

void measureBounded(const char* text, int* width, int* lines) {
    measureText(text, width, lines);
    *width = bounded(*width);
    *lines = bounded(*lines);
}

int barWidth(const char* const* buttons) {
    long long bw = 0;
    for (int i = 0; buttons[i] != nullptr && bw <= sizeLimit; ++i)
        bw += static_cast<long long>(std::strlen(buttons[i])) + 4;
    return bounded(bw);
}

// One button: marker or blank, blank, text with its hot keys, blank in the
// button's role, then a blank in the plain button role.
void drawButton(const char* text, bool selected) {
    bool lit = selected && barActive == 1;
    int role = lit ? attrButtonSelected() : attrButton();
    int hotRole = lit ? attrButtonSelectedHotKey() : attrButtonHotKey();
    setAttr(attrButton());
    if (selected) {
        setAttr(role);
        putChar('>');
    } else {
        putChar(' ');
    }
    putChar(' ');
    for (size_t i = 0; text[i] != '\0'; ++i) {
        if (isHotKeyAt(text, i)) {
            setAttr(hotRole);
            putChar(static_cast<unsigned char>(text[i]));
            setAttr(role);
        } else {
            putChar(static_cast<unsigned char>(text[i]));
        }
    }
    putChar(' ');
    setAttr(attrButton());
    putChar(' ');
}

}  // namespace

int buttonBarActive() { return barActive; }

void drawButtonBar(int row, int col, int sel, const char* const* buttons) {
    buttons = orEmpty(buttons);
    gotoRowCol(row, col);
    for (int i = 0; buttons[i] != nullptr; ++i) drawButton(buttons[i], i == sel);
}

KeyCode chooseButton(int row, int col, int* sel, const char* const* buttons) {
    buttons = orEmpty(buttons);
    int last = countOf(buttons) - 1;
    int s = sel != nullptr ? *sel : 0;
    barActive = 1;
    drawButtonBar(row, col, s, buttons);
    KeyCode key;
    do {
        key = waitKey();
        findHotKey(&key, buttons, &s);
        // Compared with >= and <= so an index from outside the bar comes back in.
        if (key == Key::Right) s = s >= last ? 0 : s + 1;
        if (key == Key::Left) s = s <= 0 ? last : s - 1;
        drawButtonBar(row, col, s, buttons);
    } while (key == Key::Left || key == Key::Right);
    barActive = 0;
    if (sel != nullptr) *sel = s;
    drawButtonBar(row, col, s, buttons);
    return key;
}

int messageBox(const char* text, const char* const* buttons) {
    if (text == nullptr) text = "";
    buttons = orEmpty(buttons);
    int bw = barWidth(buttons);
    int top = screenRows() / 2 - 3;
    int tw = 0;
    int lines = 0;
    measureBounded(text, &tw, &lines);
    int w = bw > tw ? bw : tw;
    int left = (screenCols() - w) / 2;
    int tc = (w - tw) / 2 + left;
    int bc = (w - bw) / 2 + left;
    openWindow(top, left - 2, w + 4, lines + 4);
    drawText(top + 1, tc, text);
    int sel = 0;
    KeyCode key;
    do {
        key = chooseButton(top + lines + 2, bc, &sel, buttons);
    } while (key != Key::Enter && key != Key::Tab && key != Key::Esc);
    // With no button at all there is nothing to choose.
    int result = key == Key::Esc || sel < 0 || sel >= countOf(buttons) ? -1 : sel;
    closeWindow();
    return result;
}

KeyCode inputBox(const char* text, char* buffer, int width) {
    // A field needs at least one cell; without one there is nothing to edit.
    if (buffer == nullptr || width < 1) return Key::Esc;
    if (text == nullptr) text = "";
    int top = screenRows() / 2 - 3;
    int fw = bounded(static_cast<long long>(width) + 2);
    int tw = 0;
    int lines = 0;
    measureBounded(text, &tw, &lines);
    int w = fw > tw ? fw : tw;
    int left = (screenCols() - w) / 2;
    int tc = (w - tw) / 2 + left;
    int fc = (w - fw) / 2 + left + 1;
    openWindow(top, left - 2, w + 4, lines + 4);
    drawText(top + 1, tc, text);
    int fr = top + lines + 2;
    putFieldAt(fr, fc - 1, 1, attrText(), "[");
    // fc + fw - 2 is the cell right after the field, fc + width.
    putFieldAt(fr, fc + fw - 2, 1, attrText(), "]");
    KeyCode key = editField(fr, fc, width, attrField(), buffer);
    closeWindow();
    return key;
}

KeyCode listBox(const char* const* items, int* sel) {
    int count = items != nullptr ? countOf(items) : 0;
    // The pick list needs an item; an empty list is cancelled at once.
    if (count == 0) {
        if (sel != nullptr) *sel = -1;
        return Key::Esc;
    }
    long long longest = 0;
    for (int i = 0; i < count; ++i) {
        long long n = static_cast<long long>(std::strlen(items[i]));
        if (n > longest) longest = n;
    }
    int width = bounded(longest);
    // A list longer than the screen holds scrolls inside the box, which then
    // fits with its shadow; a shorter list is shown whole.
    int rows = count;
    if (rows > screenRows() - 3) rows = screenRows() - 3;
    if (rows < 1) rows = 1;
    int left = (screenCols() - width) / 2;
    int top = (screenRows() - rows - 2) / 2;
    openWindow(top, left - 2, width + 4, rows + 2);
    int chosen = 0;
    KeyCode key = pickList(1, top, left, width, rows, items, &chosen);
    closeWindow();
    if (sel != nullptr) *sel = chosen;
    return key;
}

int noticeBox(const char* text) {
    // Inside the help view the help colours are already in force; entering
    // them again would overwrite the state that view returns to.
    if (displayState() == 2) return messageBox(text, noticeButtons);
    enterHelpColours();
    int r = messageBox(text, noticeButtons);
    leaveHelpColours();
    return r;
}
