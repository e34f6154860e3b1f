#pragma once

#include <QString>
#include <QStringList>
#include <QVariantHash>
#include <QVector>

#include <vector>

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

    // Each row's statement is meant to change a row: one that changes none (its row was changed,
    // removed or posted by another workstation meanwhile, or the statement's own condition refused
    // it) raises DbError with the refusal of its kind, or, where none is set, a sentence that says
    // so for any table. The caller's unit of work then keeps nothing of the save.
    QString InsertRefusal;
    QString ModifyRefusal;
    QString DeleteRefusal;

    // Runs the text of that kind for one row; newValues and oldValues are keyed by upper-case
    // field name. Raises DbError; a missing text is an error too, and so is a row not changed.
    void apply(HisConnection &connection, Kind kind, const QVariantHash &newValues,
               const QVariantHash &oldValues) const;

    // One row of a cached data set: its values and its values as read, in the order of the field
    // names given to applyRows.
    struct RowValues
    {
        const QVector<QVariant> *values = nullptr;
        const QVector<QVariant> *original = nullptr;
    };
    // Runs the text of that kind for each row in turn (a cached grid's apply), the statement
    // prepared once for them all; a delete takes every value as read. Raises DbError at the first
    // row that fails, before any when the text names a field the data set lacks, and after them
    // all when one of them changed no row.
    void applyRows(HisConnection &connection, Kind kind, const QStringList &fieldNames,
                   const std::vector<RowValues> &rows) const;

    // The refusal of a row of that kind that changed nothing, as the user is told it.
    QString refusal(Kind kind) const;

private:
    const QString &text(Kind kind) const;
};
