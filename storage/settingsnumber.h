#pragma once

#include <QString>
#include <QStringView>

// The numbers of the settings file.

// The value of the decimal number at the start of a field: optional sign, digits, optional "." and
// digits, optional exponent (E or D in either case, optional sign, digits). Blanks, TABs and line feeds
// anywhere are skipped, reading stops at the first character that cannot continue the number, and a
// field that does not begin with a number is 0. The point is the decimal separator on every system.
double numberValue(QStringView field);

// A blank, or "-" when negative, then the shortest text that numberValue reads back to the same float,
// and of several as short the nearest: written out (no decimal point for a whole number) or with an
// upper-case "E" exponent, whichever is shorter.
QString signedNumberText(float value);
