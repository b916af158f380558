/*
 * Runs the plain field editor in a loop until the text is unchanged, passes the check or is given
 * up with Esc. A refusal beeps, puts a note on the status line and picks the cursor position for
 * the next pass. One StatusKeeper spans the whole edit and is shared with the no-room callback, so
 * the line is saved once and restored after the loop.
 */
#include "widgets/number_field.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "screen/colours.h"
#include "screen/console.h"
#include "screen/output.h"
#include "widgets/field.h"
#include "widgets/status_line.h"

namespace {

// The status line's cells from before the first note, put back at the end.
struct StatusKeeper {
    std::vector<uint8_t> cells;
    bool kept = false;
};

void showNote(StatusKeeper& keeper, const std::string& note) {
    int row = statusRow();
    int cols = screenCols();
    if (row < 0 || cols <= 0) return;
    // Only the first note saves the line; a later save would capture our own note instead.
    if (!keeper.kept) {
        keeper.cells.assign(static_cast<size_t>(cols) * 2, 0);
        console().readCells(keeper.cells.data(), cols * 2, row, 0);
        keeper.kept = true;
    }
    std::string line = "  " + note;
    if (line.size() > static_cast<size_t>(cols)) line.resize(static_cast<size_t>(cols));
    // Padding to full width wipes what a longer earlier note left behind.
    line.resize(static_cast<size_t>(cols), ' ');
    putStringAt(row, 0, attrStatusLine(), line.c_str());
}

void restoreStatus(const StatusKeeper& keeper) {
    if (!keeper.kept) return;
    int cols = static_cast<int>(keeper.cells.size() / 2);
    console().writeCells(keeper.cells.data(), cols * 2, statusRow(), 0);
}

FieldVerdict tooLong(int width) {
    char note[96];
    std::snprintf(note, sizeof note, "Te lang voor dit veld: er passen %d tekens in", width);
    return {false, width - 1, note};
}

// The text back as offered, on screen too.
void putBack(int row, int col, int width, int attr, char* buffer, const char* offered) {
    // Writes up to width characters plus the NUL, so buffer needs width + 1 bytes.
    std::snprintf(buffer, static_cast<size_t>(width) + 1, "%s", offered);
    putFieldAt(row, col, width, attr, buffer);
}

// What the field says the moment a typed character finds no room.
struct NoRoomNote {
    StatusKeeper* status;
    int width;
};

void sayNoRoom(void* context) {
    const NoRoomNote* note = static_cast<const NoRoomNote*>(context);
    showNote(*note->status, tooLong(note->width).note);
}

}  // namespace

KeyCode editNumberField(int row, int col, int width, int attr, char* buffer, NumberCheck check) {
    return editNumberFieldFrom(row, col, width, attr, buffer, check, -1);
}

KeyCode editNumberFieldFrom(int row, int col, int width, int attr, char* buffer, NumberCheck check, int startPos) {
    if (width <= 0 || buffer == nullptr || check == nullptr)
        return editFieldFrom(row, col, width, attr, buffer, startPos, nullptr);
    // The offered text as editField pads it, to see whether it came back so.
    std::string offered(static_cast<size_t>(width), ' ');
    // With width 6, "12" becomes "12" and four blanks, so padding alone does not count as a
    // change.
    for (int i = 0; i < width && buffer[i] != '\0'; ++i) offered[static_cast<size_t>(i)] = buffer[i];
    StatusKeeper status;
    NoRoomNote note{&status, width};
    const FieldNoRoom noRoom{sayNoRoom, &note};
    KeyCode key = 0;
    for (;;) {
        bool overflowed = false;
        key = editFieldFrom(row, col, width, attr, buffer, startPos, &overflowed, &noRoom);
        // Overflow is tested first: a refused character may leave the text equal to what was
        // offered.
        if (!overflowed && offered == buffer) break;
        FieldVerdict verdict = overflowed ? tooLong(width) : check(buffer);
        if (verdict.ok) break;
        if (key == Key::Esc) {
            putBack(row, col, width, attr, buffer, offered.c_str());
            break;
        }
        Beeper beeper;
        beeper.beep();
        showNote(status, verdict.note);
        // A negative startPos would reopen the field as a fresh edit, so it becomes 0.
        startPos = verdict.wrongAt < 0 ? 0 : verdict.wrongAt;
    }
    restoreStatus(status);
    return key;
}
