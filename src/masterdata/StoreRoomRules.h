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

// What still uses a store room: the valid cards in store there (KCBZ00 '1' or '2', CKBH00) and the
// stock documents, stocktakes and purchase plans that name it (CKBH00). Nothing uses the row while another
// row keeps the same store department. Raises DbError.
struct Uses
{
    qint64 cardsInStore = 0;
    qint64 documents = 0;
};
Uses UsesOf(const QString &number, const QString &department);
// Why the row may not be deleted (or, changing, be given another store department), with the
// counts; empty when nothing uses it.
QString Refusal(const Uses &uses, const QString &departmentName, bool changing = false);

// Each statement on the shared connection, in the caller's unit of work. Raise DbError.
void Insert(const Row &row);
// Updates the row of the sequence number `key` (its number stays).
void Update(const QString &key, const Row &row);
void Remove(const QString &number, const QString &department);

} // namespace StoreRoom
