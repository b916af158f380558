/*
 * Paints labels and runs a list as one loop over a List: bring the selected item onto the page,
 * repaint the page if it moved, highlight, wait, unhighlight, then interpret the key. The key goes
 * through findHotKey, the button translation and navigate, which decides whether the list stays
 * open. Clicks are turned into the same keys the keyboard gives, so choosing and paging have a
 * single path. Drawing and hit testing each work out the frame from top, col, width and row count,
 * so a change to the layout must be made in both.
 */
#include "widgets/labels.h"

#include <algorithm>
#include <cstring>

#include "input/keyboard.h"
#include "input/pointer.h"
#include "screen/clamp.h"
#include "screen/colours.h"
#include "screen/glyphs.h"
#include "screen/output.h"

namespace {

constexpr int lineLength = 78;

// Only the exact text "-" counts; "--" or "- x" is drawn as ordinary text.
bool isSeparator(const char* text) { return std::strcmp(text, "-") == 0; }

// Everything one pick list works with; first is the item on the top row.
struct List {
    int top;
    int col;
    int width;
    int visible;
    int count;
    const char* const* items;
    int first;
    int sel;
};

void drawItem(const List& l, int index, bool highlighted) {
    // The frame's upper line is on row top, so item first lands on top + 1: with top 5 and first
    // 3, item 4 is on row 7.
    int row = l.top + 1 + index - l.first;
    if (highlighted)
        drawLabel(row, l.col, l.width, l.items[index], attrMenuSelected(), attrMenuSelectedHotKey());
    else
        drawLabel(row, l.col, l.width, l.items[index], attrButton(), attrButtonHotKey());
}

void drawFrameLine(int row, const List& l, int left, int right) {
    putCharAt(row, l.col - 2, attrText(), left);
    for (int c = l.col - 1; c <= l.col + l.width; ++c) putCharAt(row, c, attrText(), Glyph::SingleHorizontal);
    putCharAt(row, l.col + l.width + 1, attrText(), right);
}

void drawPage(const List& l) {
    int right = l.col + l.width + 1;
    for (int i = 0; i < l.visible; ++i) {
        int row = l.top + 1 + i;
        putCharAt(row, l.col - 2, attrText(), Glyph::SingleVertical);
        drawItem(l, l.first + i, false);
        putCharAt(row, l.col + l.width, attrText(), ' ');
        putCharAt(row, right, attrText(), Glyph::SingleVertical);
    }
    if (l.first > 0)
        putCharAt(l.top + 1, right, attrOutput(), Glyph::ArrowUp);
    else
        putCharAt(l.top + 1, right, attrText(), Glyph::SingleVertical);
    // With 8 items and 5 visible, the down arrow shows while first is 0 to 2 and gives way to the
    // plain frame at 3, the last page.
    if (l.first + l.visible < l.count)
        putCharAt(l.top + l.visible, right, attrOutput(), Glyph::ArrowDown);
    else
        putCharAt(l.top + l.visible, right, attrText(), Glyph::SingleVertical);
}

// A primary click: an item chooses it, the scroll markers page, anything
// else inside the list is ignored (0) and a click outside ends it (1).
KeyCode hitTest(List& l, const PointerEvent& click) {
    PickListHit hit = pickListHit(l.top, l.col, l.width, l.visible, click);
    switch (hit.what) {
    // The hit row counts from the page's top, so first turns it into an item index; Enter then
    // closes the list through navigate.
    case ListHit::Item: l.sel = l.first + hit.row; return Key::Enter;
    // The marker's cell pages even when it shows plain frame; the clamps in navigate then stop at
    // the first item, as they do at the last for F8.
    case ListHit::PageUp: return Key::F7;
    case ListHit::PageDown: return Key::F8;
    case ListHit::Inside: return 0;
    case ListHit::Outside: break;
    }
    return 1;
}

// Moves the highlight (and the page, for the paging keys); true for a key
// that keeps the list open.
bool navigate(List& l, KeyCode key) {
    int last = l.count - 1;
    switch (key) {
    case Key::Down: l.sel = l.sel < last ? l.sel + 1 : 0; return true;
    case Key::Up: l.sel = l.sel > 0 ? l.sel - 1 : last; return true;
    case Key::End: l.sel = last; return true;
    case Key::Home: l.sel = 0; return true;
    case Key::PgUp:
    case Key::F7:
        // Highlight and page move by the same amount, so the highlight keeps its row until a clamp
        // bites. With 12 items, 5 visible, first 0 and sel 2, PgDn gives sel 7 and first 5, and
        // the next one sel 11 and first 7.
        l.sel = clampTo(l.sel - l.visible, 0, last);
        l.first = clampTo(l.first - l.visible, 0, l.count - l.visible);
        return true;
    case Key::PgDn:
    case Key::F8:
        l.sel = clampTo(l.sel + l.visible, 0, last);
        l.first = clampTo(l.first + l.visible, 0, l.count - l.visible);
        return true;
    case 0: return true;  // a click the list ignores
    default: return false;
    }
}

// Keeps the highlighted item on the page, moving the page as little as possible.
void followSelection(List& l) {
    if (l.first > l.sel) l.first = l.sel;
    // With 5 visible and first 0, selecting item 5 gives first 1, which puts it on the bottom row.
    if (l.first + l.visible <= l.sel) l.first = l.sel - l.visible + 1;
}

}  // namespace

bool isHotKeyAt(const char* text, int i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') return true;
    return i == 0 && c >= '1' && c <= '9';
}

int countTexts(const char* const* texts) {
    int n = 0;
    if (texts != nullptr)
        while (texts[n] != nullptr) ++n;
    return n;
}

void drawLabel(int row, int col, int width, const char* text, int attr, int hotAttr) {
    if (text == nullptr) text = "";
    col = clampTo(col, -positionLimit, positionLimit);
    width = clampTo(width, -sizeLimit, sizeLimit);
    putCharAt(row, col - 1, attr, ' ');
    if (isSeparator(text)) {
        char line[lineLength + 1];
        std::memset(line, Glyph::SingleHorizontal, lineLength);
        line[lineLength] = '\0';
        putFieldAt(row, col, width, attr, line);
    } else {
        // The whole text goes down first and the hot keys are painted over it; in the other order
        // the text would cover their colour.
        putFieldAt(row, col, width, attr, text);
        for (int i = 0; i < width && text[i] != '\0'; ++i)
            if (isHotKeyAt(text, i)) putCharAt(row, col + i, hotAttr, static_cast<unsigned char>(text[i]));
    }
    putCharAt(row, col + width, attr, ' ');
}

void findHotKey(KeyCode* key, const char* const* texts, int* index) {
    int n = countTexts(texts);
    KeyCode k = *key;
    // Plain int comparisons: any KeyCode, negative ones included, is safe here.
    if ((k >= 'a' && k <= 'z') || (k >= 'A' && k <= 'Z')) {
        // Capitals come before 'a' in the character set, so this test is enough to tell the two
        // cases apart: 'q' and 'Q' both search for 'Q'.
        char capital = static_cast<char>(k >= 'a' ? k - 'a' + 'A' : k);
        for (int i = 0; i < n; ++i) {
            // The first text containing the capital wins, so a later one sharing it can't be
            // reached by that letter. Without a match *index and *key stay as they were.
            if (std::strchr(texts[i], capital) != nullptr) {
                *index = i;
                *key = Key::Tab;
                return;
            }
        }
    }
    if (k >= '1' && k <= '9') {
        for (int i = 0; i < n; ++i) {
            // Only the first character is compared, as in isHotKeyAt; an empty text has its NUL
            // there and never matches.
            if (texts[i][0] == static_cast<char>(k)) {
                *index = i;
                *key = Key::Tab;
                return;
            }
        }
    }
}

KeyCode waitChoice() {
    pointerShow();
    (void)pointerButtons();
    KeyCode key = 0;
    while (key == 0) {
        key = pollKey();
        // A press read as a key is that button's event; the wheel is none.
        if (key == Key::PointerClick || key == Key::PointerSecondary) key = pointerButtons();
        if (key == Key::WheelUp || key == Key::WheelDown) key = 0;
        // The buttons are polled only when no key came, so the keyboard goes first. A negative key
        // is not 0 and ends the wait too.
        if (key == 0 && pointerPresent() != 0) key = pointerButtons();
    }
    pointerHide();
    return key;
}

PickListHit pickListHit(int top, int col, int width, int rows, const PointerEvent& click) {
    int right = col + width + 1;
    // For top 3, col 10, width 20 and 5 rows the frame covers rows 3 to 9 and columns 8 to 31.
    // Items take columns 10 to 29 on rows 4 to 8, and the markers are at column 31 on rows 4 and
    // 8.
    if (!click.clicks(Rect{top, col - 2, rows + 2, width + 4})) return {ListHit::Outside, 0};
    // With one row both markers stand on it; the lower one wins.
    if (click.clicks(rowSpan(top + rows, right, 1))) return {ListHit::PageDown, 0};
    if (click.clicks(rowSpan(top + 1, right, 1))) return {ListHit::PageUp, 0};
    if (click.clicks(Rect{top + 1, col, rows, width})) return {ListHit::Item, click.row - top - 1};
    // The right frame between the markers is no part of the list.
    if (click.clicks(Rect{top, col - 2, rows + 2, width + 3})) return {ListHit::Inside, 0};
    return {ListHit::Outside, 0};
}

KeyCode pickList(int mode, int top, int col, int width, int rows, const char* const* items, int* sel) {
    int count = countTexts(items);
    int unused = 0;
    if (sel == nullptr) sel = &unused;
    // An empty list has nothing to show or choose: it is cancelled at once.
    if (count == 0) {
        *sel = -1;
        return mode == 1 ? Key::Esc : -1;
    }
    // At least one row and never more than there are items, so drawPage stays within items and
    // count - visible can't go negative in navigate.
    rows = clampTo(rows, 1, count);
    top = clampTo(top, -positionLimit, positionLimit);
    col = clampTo(col, -positionLimit, positionLimit);
    width = clampTo(width, -sizeLimit, sizeLimit);
    List l{top, col, width, rows, count, items, 0, clampTo(*sel, 0, count - 1)};
    // A selection beyond the first page starts on the bottom row: sel 7 with 5 visible gives first
    // 3.
    l.first = l.sel >= l.visible ? l.sel - l.visible + 1 : 0;

    drawFrameLine(top, l, Glyph::SingleTopLeft, Glyph::SingleTopRight);
    drawFrameLine(top + rows + 1, l, Glyph::SingleBottomLeft, Glyph::SingleBottomRight);

    // No page starts at -1, so the first pass always draws.
    int drawnFirst = -1;
    KeyCode key = -1;
    for (;;) {
        followSelection(l);
        if (l.first != drawnFirst) {
            drawPage(l);
            drawnFirst = l.first;
        }
        // Drawing alone ends here after one pass, with no highlight; *sel still receives the
        // clamped selection.
        if (mode != 1) {
            key = -1;
            break;
        }
        drawItem(l, l.sel, true);
        key = waitChoice();
        // The highlight must come off before the key is interpreted, while sel still names the
        // item that carries it.
        drawItem(l, l.sel, false);
        // A matching letter or digit becomes Tab, which navigate doesn't handle, so it chooses the
        // item and closes the list at once.
        findHotKey(&key, items, &l.sel);
        if (key == 2) key = Key::Esc;
        // A click outside stays 1 and closes the list with that value, which lets runMenuBar test
        // the same click against its titles.
        if (key == 1) key = hitTest(l, pointerEventOf(Key::PointerClick));
        if (!navigate(l, key)) break;
    }
    *sel = l.sel;
    return key;
}
