#pragma once

#include <QString>
#include <QVariantHash>

class HisConnection;

// The statements that write one cached row back: insert, modify and delete texts whose
// parameters name fields (":FIELD" for the new value, ":OLD_FIELD" for the value as read).
class UpdateSql
{
public:
    enum class Kind { Insert, Modify, Delete };

    QString InsertSQL;
    QString ModifySQL;
    QString DeleteSQL;

    // Runs the text of that kind for one row; newValues and oldValues are keyed by upper-case
    // field name. Raises DbError; a missing text is an error too.
    void apply(HisConnection &connection, Kind kind, const QVariantHash &newValues,
               const QVariantHash &oldValues) const;
};
