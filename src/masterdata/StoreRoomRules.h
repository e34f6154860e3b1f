#pragma once

#include <QString>

// The equipment store rooms bm_sbkfb0: a sequence number (the key), the store's department number
// and name, and whether its special requisitions need review ("1") or not ("0").
namespace StoreRoom {

struct Row
{
    QString number;         // SXH000
    QString department;     // KFBMBH
    QString departmentName; // KFBMMC
    bool reviewed = false;  // TSQLSH
};

QString ListSql();

// The checks of a save: the warning and whether it concerns the number ("序号不能空!") or the store
// ("库房不能空!"); empty when the row may be stored.
QString Check(const Row &row);

// Each statement on the shared connection, in the caller's unit of work. Raise DbError.
void Insert(const Row &row);
// Updates the row of the sequence number `key` (its number stays).
void Update(const QString &key, const Row &row);
void Remove(const QString &number, const QString &department);

} // namespace StoreRoom
