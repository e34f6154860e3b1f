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

} // namespace F1NumberFormat
