#pragma once

#include <QString>

// Numbers typed by users or stored as text in the hospital's tables, read the way the hospital's
// programs always read them: blanks around the number are allowed, then an optional sign and
// decimal digits ("12", " -3 "); a decimal number may have a "." and an exponent ("1.5", ".5",
// "2e3"). No thousands separators, no hexadecimal, no "inf" or "nan".
namespace NumberText {

// False (and *value untouched) when the text is not a whole number or does not fit.
bool tryStrToInt(const QString &text, int *value);
bool tryStrToInt64(const QString &text, qint64 *value);
// False when the text is not a decimal number or is out of range.
bool tryStrToFloat(const QString &text, double *value);

} // namespace NumberText
