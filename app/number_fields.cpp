/*
 * Judges the text of a number field and, in a separate step, turns it into a value. Each check
 * parses the text, picks a Dutch note by the fault found and returns a verdict with the place of
 * that fault. The read functions parse again with the same NumberKind as their check, so the two
 * must keep matching kinds. Nothing is kept between calls.
 */
#include "app/number_fields.h"

#include <cstring>

#include "core/number_input.h"

namespace {

const char* amountNote(NumberFault fault) {
    switch (fault) {
    case NumberFault::Empty: return "Vul een getal in, bijvoorbeeld 612,40 of 1.350,75";
    case NumberFault::SignInMiddle: return "Een min-teken hoort vooraan, bijvoorbeeld -12,50";
    case NumberFault::SecondSeparator: return "Een komma of punt voor de decimalen, niet twee: 612,40 of 1.350,75";
    case NumberFault::Grouping: return "Punten alleen tussen groepen van drie cijfers voor de komma: 1.350,75";
    case NumberFault::TooLarge: return "Dit getal is te groot";
    default: return "Alleen cijfers, met een komma of punt voor de decimalen: 612,40 of 1.350,75";
    }
}

// Only an empty text and wrong grouping read differently for money; other faults fall through to
// amountNote.
const char* moneyNote(NumberFault fault) {
    switch (fault) {
    case NumberFault::Empty: return "Vul een bedrag in, bijvoorbeeld 612,40 of 2.300";
    case NumberFault::Grouping: return "Een punt scheidt duizendtallen (2.300) of staat voor de centen (612.40)";
    default: return amountNote(fault);
    }
}

const char* wholeNote(NumberFault fault) {
    switch (fault) {
    case NumberFault::Empty: return "Vul een heel getal in, bijvoorbeeld 10";
    case NumberFault::NotWhole: return "Een heel getal, zonder komma of punt, bijvoorbeeld 10";
    case NumberFault::TooLarge: return "Dit getal is te groot";
    default: return "Alleen cijfers, eventueel met een min-teken vooraan: 10 of -2";
    }
}

// An accepted number drops the note, so callers can look one up before knowing whether there is a
// fault.
FieldVerdict verdictOf(const TypedNumber& n, const char* note) {
    if (n.ok) return {};
    return {false, static_cast<int>(n.wrongAt), note};
}

}  // namespace

FieldVerdict checkAmount(const char* text) {
    TypedNumber n = readTypedNumber(text, NumberKind::Amount);
    return verdictOf(n, amountNote(n.fault));
}

FieldVerdict checkMoney(const char* text) {
    TypedNumber n = readTypedNumber(text, NumberKind::Money);
    // With a comma, points only group the thousands before it.
    bool comma = std::strchr(text, ',') != nullptr;
    return verdictOf(n, comma ? amountNote(n.fault) : moneyNote(n.fault));
}

FieldVerdict checkWhole(const char* text) {
    TypedNumber n = readTypedNumber(text, NumberKind::Whole);
    return verdictOf(n, wholeNote(n.fault));
}

FieldVerdict checkWholeWithin(const char* text, int low, int high, const char* note) {
    TypedNumber n = readTypedNumber(text, NumberKind::Whole);
    if (!n.ok) return verdictOf(n, wholeNote(n.fault));
    if (n.value >= low && n.value <= high) return {};
    // The number parsed, so there is no wrongAt to use: "  25" against a high of 20 puts the
    // cursor at 2.
    int first = 0;
    while (text[first] == ' ') ++first;
    return {false, first, note};
}

// On failure *value keeps what the caller had in it.
bool readAmount(const char* text, double* value) {
    TypedNumber n = readTypedNumber(text, NumberKind::Amount);
    if (n.ok) *value = n.value;
    return n.ok;
}

bool readMoney(const char* text, double* value) {
    TypedNumber n = readTypedNumber(text, NumberKind::Money);
    if (n.ok) *value = n.value;
    return n.ok;
}

// Applies no bounds of its own: the low and high of checkWholeWithin are not known here.
bool readWhole(const char* text, int* value) {
    TypedNumber n = readTypedNumber(text, NumberKind::Whole);
    if (n.ok) *value = static_cast<int>(n.value);
    return n.ok;
}
