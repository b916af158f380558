// The number fields of the calculator's screens: what editNumberField
// checks a field's text against, and the value of a text it accepted.
//
//   char line[80];                       // the value as the field shows it
//   KeyCode key = editNumberField(row, col, width, attrField(), line, checkAmount);
//   double value;
//   if (readAmount(line, &value)) ...;   // false only for text left as offered
//                                        // that was no number (e.g. "******")
//
// An amount is a decimal number with a comma or a point ("612,40",
// "1.350,75", "72,5"); money is an amount in which a point before exactly
// three digits groups the thousands ("2.300" is 2300, "612.40" stays
// 612.40); a whole number has digits only, with a sign in front if any.
// The notes are the screen's own (Dutch) texts.
#pragma once

#include "widgets/number_field.h"

FieldVerdict checkAmount(const char* text);
FieldVerdict checkMoney(const char* text);
FieldVerdict checkWhole(const char* text);
// A whole number from low to high; one outside them is refused with note,
// the cursor on its first character.
FieldVerdict checkWholeWithin(const char* text, int low, int high, const char* note);

// True, with *value, when text is such a number.
bool readAmount(const char* text, double* value);
bool readMoney(const char* text, double* value);
bool readWhole(const char* text, int* value);
