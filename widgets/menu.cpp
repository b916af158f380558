#include "widgets/menu.h"

#include <algorithm>
#include <cstring>

#include "input/pointer.h"
#include "screen/clamp.h"
#include "screen/colours.h"
#include "screen/output.h"
#include "screen/popup_scope.h"
#include "screen/screen.h"
#include "widgets/boxes.h"
#include "widgets/labels.h"
#include "widgets/status_line.h"

namespace {

const char* const barStatus = "  Links/Rechts=Andere titel  Enter=Kies  Esc=Terug  F1=Help";
const char* const barHelp =
    "Toets              Betekenis\n"
    "\n"
    "Links / Rechts     andere titel\n"
    "Enter, Omlaag      de gekozen titel openen\n"
    "letter             de titel met die hoofdletter openen\n"
    "Esc                terug\n"
    "\n"
    "Druk op een toets om verder te gaan";

// Slots 1..20 of a column hold its items; slot 21 is never read.
constexpr int itemSlots = 20;

// The working lists of the running menu bar, each with room for a closing
// null after its 20 entries, so a full definition still ends its list.
struct MenuState {
    const char* titleList[menuColumnCount + 1] = {};
    const char* itemList[itemSlots + 1] = {};
};

MenuState menuState;

// The widest text a label is drawn with.
int textWidth(const char* text) {
    size_t n = std::strlen(text);
    return n > static_cast<size_t>(fieldBufferSize) ? fieldBufferSize : static_cast<int>(n);
}

const char* const noTexts[] = {nullptr};

// The titles of a definition, up to the first null.
void copyTitles(const MenuColumn* menu, const char** titles) {
    for (int i = 0; i < menuColumnCount; ++i) titles[i] = menu != nullptr ? menu[i].texts[0] : nullptr;
    titles[menuColumnCount] = nullptr;
}

void copyItems(const MenuColumn& column) {
    for (int i = 0; i < itemSlots; ++i) menuState.itemList[i] = column.texts[1 + i];
    menuState.itemList[itemSlots] = nullptr;
}

bool hasItems(const MenuColumn* menu, int c) { return menu[c].texts[1] != nullptr; }

enum class TitleLook { normal, highlighted, open };

// The title's text on the cells its click is tested against, a blank either side.
void drawTitle(int row, int firstCol, const char* const* titles, int n, TitleLook look) {
    Rect r = menuTitleRect(row, firstCol, titles, n);
    switch (look) {
    case TitleLook::normal: drawLabel(r.row, r.col, r.cols, titles[n], attrMenuItem(), attrMenuHotKey()); break;
    case TitleLook::highlighted:
        drawLabel(r.row, r.col, r.cols, titles[n], attrMenuSelected(), attrMenuSelectedHotKey());
        break;
    case TitleLook::open: drawLabel(r.row, r.col, r.cols, titles[n], attrMenuOpen(), attrMenuHotKey()); break;
    }
}

void drawBar(int row, int firstCol, int lastCol, const char* const* titles) {
    firstCol = clampTo(firstCol, -positionLimit, positionLimit);
    lastCol = clampTo(lastCol, -positionLimit, positionLimit);
    putFieldAt(row, firstCol, lastCol - firstCol + 1, attrMenuItem(), "");
    for (int i = 0; titles[i] != nullptr; ++i) drawTitle(row, firstCol, titles, i, TitleLook::normal);
}

// A primary click (key 1) at the pointer. On a title of the bar it makes
// that title current and gives titleKey; elsewhere on the bar it is ignored
// (0); off the bar it stays a click (1).
KeyCode barClick(int row, int firstCol, int lastCol, const char* const* titles, int* c, KeyCode titleKey) {
    PointerEvent click = pointerEventOf(Key::PointerClick);
    firstCol = clampTo(firstCol, -positionLimit, positionLimit);
    lastCol = clampTo(lastCol, -positionLimit, positionLimit);
    if (!click.clicks(rowSpan(row, firstCol, lastCol - firstCol + 1))) return 1;
    int hit = menuTitleAt(row, firstCol, titles, click);
    if (hit < 0) return 0;
    *c = hit;
    return titleKey;
}

int wrapNext(int c, int last) { return c < last ? c + 1 : 0; }
int wrapPrevious(int c, int last) { return c > 0 ? c - 1 : last; }

}  // namespace

KeyCode pullDownMenu(int row, int col, int maxRows, const char* const* items, int* sel) {
    PopupScope popup;
    col = clampTo(col, -positionLimit, positionLimit);
    int width = 0;
    int count = 0;
    for (; items != nullptr && items[count] != nullptr; ++count) {
        int w = textWidth(items[count]);
        if (w > width) width = w;
    }
    int visible = count < maxRows ? count : maxRows;
    // Moved left so the right frame stays on the screen, but never past column 2.
    if (col + width + 1 >= screenCols()) col = screenCols() - width - 2;
    if (col < 2) col = 2;
    return pickList(1, row, col, width, visible, items, sel);
}

int menuTitleColumn(int firstCol, const char* const* titles, int n) {
    if (titles == nullptr) titles = noTexts;
    int col = clampTo(firstCol, -positionLimit, positionLimit) + 2;
    for (int j = 0; j < n && titles[j] != nullptr; ++j) col += textWidth(titles[j]) + 2;
    return col;
}

Rect menuTitleRect(int row, int firstCol, const char* const* titles, int n) {
    if (titles == nullptr) titles = noTexts;
    return rowSpan(row, menuTitleColumn(firstCol, titles, n), titles[n] != nullptr ? textWidth(titles[n]) : 0);
}

int menuTitleAt(int row, int firstCol, const char* const* titles, const PointerEvent& click) {
    if (titles == nullptr) titles = noTexts;
    for (int i = 0; titles[i] != nullptr; ++i)
        if (click.clicks(menuTitleRect(row, firstCol, titles, i))) return i;
    return -1;
}

int menuColumnAt(int row, int firstCol, const MenuColumn* menu, const PointerEvent& click) {
    const char* titles[menuColumnCount + 1];
    copyTitles(menu, titles);
    return menuTitleAt(row, firstCol, titles, click);
}

void drawMenuBar(int row, int firstCol, int lastCol, const MenuColumn* menu) {
    const char* titles[menuColumnCount + 1];
    copyTitles(menu, titles);
    drawBar(row, firstCol, lastCol, titles);
}

KeyCode chooseMenuTitle(int row, int firstCol, int lastCol, const char* const* titles, int* cur) {
    int unused = 0;
    if (cur == nullptr) cur = &unused;
    if (titles == nullptr) titles = noTexts;
    int last = countTexts(titles) - 1;
    drawBar(row, firstCol, lastCol, titles);
    // Without titles there is nothing to choose: the bar is cancelled.
    if (last < 0) return Key::Esc;
    int c = clampTo(*cur, 0, last);
    KeyCode key = 0;
    for (;;) {
        drawTitle(row, firstCol, titles, c, TitleLook::highlighted);
        key = waitChoice();
        drawTitle(row, firstCol, titles, c, TitleLook::normal);
        if (key == Key::F1) {
            showKeyHelp(barHelp);
            continue;
        }
        findHotKey(&key, titles, &c);
        if (key == 2) key = Key::Esc;
        if (key == 1) key = barClick(row, firstCol, lastCol, titles, &c, Key::Enter);
        if (key == Key::Right)
            c = wrapNext(c, last);
        else if (key == Key::Left)
            c = wrapPrevious(c, last);
        else
            break;
    }
    *cur = c;
    return key;
}

KeyCode runMenuBar(int row, int firstCol, int lastCol, const MenuColumn* menu, int* column, int* item) {
    int unusedColumn = 0;
    int unusedItem = 0;
    if (column == nullptr) column = &unusedColumn;
    if (item == nullptr) item = &unusedItem;
    row = clampTo(row, -positionLimit, positionLimit);
    copyTitles(menu, menuState.titleList);
    int last = countTexts(menuState.titleList) - 1;
    PopupScope bar(PopupColours::Unchanged);
    drawStatusLine(barStatus);

    int c = 0;
    int chosen = -1;
    KeyCode key = Key::Esc;
    if (last < 0) {
        // No columns: nothing to show, the bar is cancelled.
    } else if (*item > 0) {
        c = clampTo(*column, 0, last);
        key = Key::Enter;
    } else {
        key = chooseMenuTitle(row, firstCol, lastCol, menuState.titleList, &c);
    }

    // Set when something was chosen. A key of its own keeps every other
    // result apart from it, a failed read (-1) included.
    bool picked = false;
    while (!picked && (key == Key::Enter || key == Key::Tab || key == Key::Up || key == Key::Down)) {
        if (!hasItems(menu, c)) {
            chosen = -1;
            picked = true;
            break;
        }
        do {
            int x = menuTitleColumn(firstCol, menuState.titleList, c);
            drawTitle(row, firstCol, menuState.titleList, c, TitleLook::open);
            chosen = 0;
            copyItems(menu[c]);
            key = pullDownMenu(row + 1, x, screenRows() - 5 - row, menuState.itemList, &chosen);
            drawTitle(row, firstCol, menuState.titleList, c, TitleLook::normal);
            if (key == Key::Left)
                c = wrapPrevious(c, last);
            else if (key == Key::Right)
                c = wrapNext(c, last);
            // Left here only opens column c: the wrap above has been done.
            if (key == 1) key = barClick(row, firstCol, lastCol, menuState.titleList, &c, Key::Left);
        } while (hasItems(menu, c) && (key == Key::Left || key == Key::Right));

        if (key == Key::Enter || key == Key::Tab) {
            picked = true;
        } else if (key == Key::Esc || !hasItems(menu, c)) {
            chosen = -1;
            key = chooseMenuTitle(row, firstCol, lastCol, menuState.titleList, &c);
        }
    }
    if (picked) key = Key::Enter;

    *column = c;
    *item = chosen + 1;
    return key;
}

void resetMenuBar() { menuState = MenuState{}; }
