#pragma once

#include <QString>

// Number formats of cells, written as in xlsx: "General", "#,##0.00", "0%", "¥#,##0.00",
// "yyyy.mm.dd", up to three sections "positive;negative;zero". Dates are numbers of days since
// 1899-12-30 with the time of day as the fraction. Supported: digit placeholders 0 # ?, the
// decimal point, the thousands comma, %, quoted and escaped literals, "_x" (a blank), colour and
// condition brackets (ignored), and the date and time codes y, m, d, h, s and AM/PM.
namespace F1NumberFormat {

inline const QString General = QStringLiteral("General");
inline const QString Currency = QStringLiteral("¥#,##0.00");
inline const QString Thousands = QStringLiteral("#,##0.00");
inline const QString Percent = QStringLiteral("0.00%");

QString format(double value, const QString &code);
QString generalText(double value);

// A text typed into a cell, as a spreadsheet reads it: a number ("-3", "12.50", "1,234.5", "12%")
// or a date or date and time ("2026.05.14", "2026-5-4 08:30", "2026/05/14 08:30:15") gives its value
// and the format under which it looks as typed; anything else (codes with leading zeros, numbers of
// more than 15 digits, blanks around the text, other words) stays text and gives false.
struct TypedValue
{
    double value = 0;
    QString format;
};
bool readTyped(const QString &text, TypedValue *typed);

} // namespace F1NumberFormat
