#pragma once

#include "BoundStatement.h"

#include <QDate>
#include <QString>
#include <QtGlobal>

// The event hub's list: the valid records of the store not yet disposed of, under the filter and
// the condition of the hub's mode, every typed value bound.
namespace HubRules {

// What a mode sets: the window's caption, the edit button's caption and the mode's condition.
struct Mode
{
    QString caption;
    QString editCaption;
    QString condition; // appended to every list statement
};
// The mode of a mode text; an unknown text gives an empty mode (no caption).
Mode mode(const QString &text);

struct Filter
{
    QString card, name, category, department, manufacturer, status, supplier, invoice, contract;
    QString fromValue, toValue, statistics;
    bool byDate = false;
    bool inUseDate = false; // the date range filters QYRQ00 (and orders by it) instead of RZRQ00
    QDate from, to;
};

// Whether a value limit reads as a number (an empty one does).
bool isValueLimit(const QString &text);

// The list's statement. A value limit that is no number is refused with std::invalid_argument.
BoundStatement listStatement(const Filter &filter, const QString &modeText, qint64 store);

// The attachment lines of a record; binds :lvDAXXID.
QString attachmentSql();

} // namespace HubRules
