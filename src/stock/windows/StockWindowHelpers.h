#pragma once

#include <QString>
#include <QVariant>

// Small pieces the stock windows share: reading typed values and switches. (Lookups are set up
// through LookupEdits of CellLookup.h.)
namespace StockWindow {

// A switch of SysParams (its default while there is none, before a login).
QString systemSwitch(const QString &name, const QString &defaultValue);
// The typed text as a whole number or a number; NULL when it is none.
QVariant idOrNull(const QString &text);
QVariant numberOrNull(const QString &text);

} // namespace StockWindow
