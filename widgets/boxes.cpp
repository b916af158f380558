#include "widgets/boxes.h"

#include <climits>
#include <cstring>

#include "input/keyboard.h"
#include "input/pointer.h"
#include "screen/clamp.h"
#include "screen/colours.h"
#include "screen/output.h"
#include "widgets/field.h"
#include "widgets/labels.h"
#include "widgets/status_line.h"
#include "widgets/window.h"

namespace {

// Set while chooseButton waits for keys.
struct BoxesState {
    int barActive = 0;
};

BoxesState boxesState;

const char* const noButtons[] = {nullptr};

const char* const buttonStatus = "  Enter=Kies  Esc=Annuleer  Links/Rechts=Andere knop  F1=Help";
const char* const buttonHelp =
    "Toets              Betekenis\n"
    "\n"
    "Links / Rechts     andere knop\n"
    "Enter, Tab         de knop met > kiezen\n"
    "letter             de knop met die hoofdletter kiezen\n"
    "Esc                annuleren\n"
    "\n"
    "Druk op een toets om verder te gaan";
const char* const fieldStatus = "  Enter=Verder  Esc=Annuleer  F1=Help";
const char* const fieldHelp =
    "Toets              Betekenis\n"
    "\n"
    "Enter              verder met wat getypt is\n"
    "Esc                annuleren\n"
    "Links / Rechts     cursor verplaatsen\n"
    "Backspace, Del     teken wissen\n"
    "Ins                invoegen / overschrijven\n"
    "\n"
    "Druk op een toets om verder te gaan";
const char* const noticeButtons[] = {"Enter", nullptr};

const char* const* orEmpty(const char* const* list) { return list != nullptr ? list : noButtons; }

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

// Widths and line counts taken into the box geometry are cut to sizeLimit:
// the sums below then stay far from int overflow.
struct TextSize {
    int width;
    int lines;
};

TextSize measureBounded(const char* text) {
    int width = 0;
    int lines = 0;
    measureText(text, &width, &lines);
    return {clampTo(width, 0, sizeLimit), clampTo(lines, 0, sizeLimit)};
}

// Where the content row of a text box lies.
struct BoxContent {
    int row;
    int col;
};

// A window across the middle of the screen holding text over one row of
// content contentWidth cells wide, each centred in the wider of the two.
BoxContent openTextBox(const char* text, int contentWidth) {
    auto [tw, lines] = measureBounded(text);
    // Raised where a tall box would reach the status line with its shadow.
    int top = screenRows() / 2 - 3;
    int highest = statusRow() - 1 - (lines + 4);
    if (top > highest) top = highest > 0 ? highest : 0;
    int w = contentWidth > tw ? contentWidth : tw;
    int left = (screenCols() - w) / 2;
    openWindow(top, left - 2, w + 4, lines + 4);
    drawText(top + 1, (w - tw) / 2 + left, text);
    return {top + lines + 2, (w - contentWidth) / 2 + left};
}

int barWidth(const char* const* buttons) {
    long long bw = 0;
    for (int i = 0; buttons[i] != nullptr && bw <= sizeLimit; ++i)
        bw += static_cast<long long>(std::strlen(buttons[i])) + 4;
    return clampTo(bw, 0, sizeLimit);
}

// One button: marker or blank, blank, text with its hot keys, blank in the
// button's role, then a blank in the plain button role.
void drawButton(const char* text, bool selected) {
    bool lit = selected && boxesState.barActive == 1;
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
    for (int i = 0; text[i] != '\0' && i < sizeLimit; ++i) {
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

// A primary click on a button of the bar at (row, col) chooses it (Enter);
// anywhere else it is ignored (0).
KeyCode buttonClick(int row, int col, const char* const* buttons, const PointerEvent& click, int* sel) {
    int hit = buttonAt(row, col, buttons, click);
    if (hit < 0) return 0;
    *sel = hit;
    return Key::Enter;
}

}  // namespace

Rect buttonRect(int row, int col, const char* const* buttons, int n) {
    buttons = orEmpty(buttons);
    if (n < 0) return Rect{};
    long long left = col;
    int i = 0;
    for (; i < n && buttons[i] != nullptr; ++i) left += static_cast<long long>(std::strlen(buttons[i])) + 4;
    if (i < n || buttons[i] == nullptr) return Rect{};
    long long width = static_cast<long long>(std::strlen(buttons[n])) + 4;
    // Far past any screen a button holds no cell a click could reach.
    if (left > INT_MAX - width) return Rect{};
    return rowSpan(row, static_cast<int>(left), static_cast<int>(width));
}

int buttonAt(int row, int col, const char* const* buttons, const PointerEvent& click) {
    buttons = orEmpty(buttons);
    for (int i = 0; buttons[i] != nullptr; ++i)
        if (click.clicks(buttonRect(row, col, buttons, i))) return i;
    return -1;
}

int buttonBarActive() { return boxesState.barActive; }

void drawButtonBar(int row, int col, int sel, const char* const* buttons) {
    buttons = orEmpty(buttons);
    gotoRowCol(row, col);
    for (int i = 0; buttons[i] != nullptr; ++i) drawButton(buttons[i], i == sel);
}

KeyCode chooseButton(int row, int col, int* sel, const char* const* buttons) {
    buttons = orEmpty(buttons);
    int last = countTexts(buttons) - 1;
    int s = sel != nullptr ? *sel : 0;
    boxesState.barActive = 1;
    drawButtonBar(row, col, s, buttons);
    KeyCode key;
    do {
        key = waitKey();
        if (key == Key::F1) {
            showKeyHelp(buttonHelp);
            continue;
        }
        if (key == Key::PointerClick) key = buttonClick(row, col, buttons, pointerEventOf(key), &s);
        if (key == Key::PointerSecondary) key = Key::Esc;
        if (key == Key::WheelUp || key == Key::WheelDown) key = 0;
        findHotKey(&key, buttons, &s);
        // Compared with >= and <= so an index from outside the bar comes back in.
        if (key == Key::Right) s = s >= last ? 0 : s + 1;
        if (key == Key::Left) s = s <= 0 ? last : s - 1;
        drawButtonBar(row, col, s, buttons);
    } while (key == Key::Left || key == Key::Right || key == Key::F1 || key == 0);
    boxesState.barActive = 0;
    if (sel != nullptr) *sel = s;
    drawButtonBar(row, col, s, buttons);
    return key;
}

int messageBox(const char* text, const char* const* buttons) {
    if (text == nullptr) text = "";
    buttons = orEmpty(buttons);
    BoxContent bar = openTextBox(text, barWidth(buttons));
    drawStatusLine(buttonStatus);
    int sel = 0;
    KeyCode key;
    do {
        key = chooseButton(bar.row, bar.col, &sel, buttons);
    } while (key != Key::Enter && key != Key::Tab && key != Key::Esc);
    // With no button at all there is nothing to choose.
    int result = key == Key::Esc || sel < 0 || sel >= countTexts(buttons) ? -1 : sel;
    closeWindow();
    return result;
}

KeyCode messageBoxKey(const char* text, const char* const* buttons, int* sel) {
    if (text == nullptr) text = "";
    buttons = orEmpty(buttons);
    BoxContent bar = openTextBox(text, barWidth(buttons));
    drawStatusLine(buttonStatus);
    int chosen = 0;
    KeyCode key = chooseButton(bar.row, bar.col, &chosen, buttons);
    closeWindow();
    if (sel != nullptr) *sel = chosen;
    return key;
}

KeyCode inputBox(const char* text, char* buffer, int width) {
    // A field needs at least one cell; without one there is nothing to edit.
    if (buffer == nullptr || width < 1) return Key::Esc;
    if (text == nullptr) text = "";
    // The field with a bracket on either side.
    int fw = clampTo(static_cast<long long>(width) + 2, 0, sizeLimit);
    BoxContent box = openTextBox(text, fw);
    int fr = box.row;
    int fc = box.col + 1;
    putFieldAt(fr, fc - 1, 1, attrText(), "[");
    // fc + fw - 2 is the cell right after the field, fc + width.
    putFieldAt(fr, fc + fw - 2, 1, attrText(), "]");
    drawStatusLine(fieldStatus);
    KeyCode key = editField(fr, fc, width, attrField(), buffer);
    while (key == Key::F1) {
        showKeyHelp(fieldHelp);
        key = editField(fr, fc, width, attrField(), buffer);
    }
    closeWindow();
    return key;
}

KeyCode listBox(const char* const* items, int* sel) {
    int count = items != nullptr ? countTexts(items) : 0;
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
    int width = clampTo(longest, 0, sizeLimit);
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
    if (displayState() == DisplayState::Help) return messageBox(text, noticeButtons);
    enterHelpColours();
    int r = messageBox(text, noticeButtons);
    leaveHelpColours();
    return r;
}

KeyCode noticeUntilKey(const char* text) {
    if (text == nullptr) text = "";
    bool enter = displayState() != DisplayState::Help;
    if (enter) enterHelpColours();
    BoxContent bar = openTextBox(text, barWidth(noticeButtons));
    boxesState.barActive = 1;
    drawButtonBar(bar.row, bar.col, 0, noticeButtons);
    // The wheel is no key: it does not close the notice.
    KeyCode key = waitKey();
    while (key == Key::WheelUp || key == Key::WheelDown) key = waitKey();
    boxesState.barActive = 0;
    closeWindow();
    if (enter) leaveHelpColours();
    return key;
}

void showKeyHelp(const char* text) { noticeUntilKey(text); }

void resetButtonBar() { boxesState = BoxesState{}; }
