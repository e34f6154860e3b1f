#pragma once

#include "GridColumn.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

// How the grids show the values of the system's fields that the database keeps in a raw form, so
// that every list, review and query shows them as the entry windows do: a date kept as a
// "YYYYMMDD" text (a field named with RQ, 日期: DJRQ00, RZRQ00, BFRQ00, ...) in the system's date
// format, an amount (a field named with JE, 金额, and the register's other money fields: 单价
// DJ0000, 原值 YZ0000, 净值 JZ0000, 累计折旧 LJZJ00, 余额 BFHYE0, ...) with the currency's
// decimals, and a column of dates or of times ("HH:NN:SS", a field named with SJ, 时间) never
// narrower than the text of one. A window that gives a column a display format of its own keeps it.
namespace FieldFormats {

bool isDateField(const QString &fieldName);
bool isTimeField(const QString &fieldName);
bool isAmountField(const QString &fieldName);

// The number format of amounts: "0.00" with the currency's decimals.
QString amountFormat();

// A stored date text ("20261215") in the system's date format ("2026.12.15"); any other text as it
// stands.
QString storedDateText(const QString &text);

// A value that reads as a date: a date and time, or a text in the engine's date form.
bool isDateValue(const QVariant &value);
QDateTime dateValue(const QVariant &value);

// A column of free text: a remark, a reason, a summary line, a description, an address, an opinion
// (told by its heading: 备注, 摘要, 说明, 原因, 情况, 描述, 内容, 意见, 地址, 用途, 事由). Such a text
// may wrap on a page and is cut on screen. Every other column holds codes (card, document and
// registration numbers), figures, dates or names (assets, departments, people, makers,
// specifications and models): those are never broken over lines, and a column of them opens wide
// enough for its widest value.
bool isFreeText(const GridColumn &column);

// The number format a column shows its numbers in: its own, else the amounts' for an amount field.
QString numberFormat(const GridColumn &column);

// The text a cell of the column shows for a value of the given kind: the pick list's text of a
// listed value, nothing for an empty one, a date in the short date format (its time when it has
// one), a number (or a text that reads as one) in the column's number format, a text through the
// column's edit mask, a stored date in the system's date format. The grids show their cells with it
// and the pages made from a grid or its rows print with it, so that a page shows what the grid does.
QString cellText(const GridColumn &column, FieldKind kind, const QVariant &value);

} // namespace FieldFormats
