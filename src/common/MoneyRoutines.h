#pragma once

#include <QString>

// Display format of amounts in the report grids: thousands separators and two decimals (a negative
// amount with its minus sign), two blanks for zero.
inline const QString MoneyDisplayFormat = QStringLiteral("#,##0.00;;'  '");

// The amount in Chinese capital words for printed documents, to the fen: 1234.56 gives
// "壹仟贰佰叁拾肆元伍角陆分", 10.5 "壹拾元零伍角整", -3 "负叁元整", 0 "零元". The amount is rounded
// to the fen as it reads in decimal (1.005 is 1.01). Above 9999999999999.99 an error box says
// "金额溢出." and the result is empty.
QString MoneyToChinese(double amount);
