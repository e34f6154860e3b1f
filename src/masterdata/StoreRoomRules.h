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
    qint64 assetsInUse = 0; // of a department to become a store room (InUseAt)
};
Uses UsesOf(const QString &number, const QString &department);
// What keeps a department from becoming a store room (added, or a store room moved there): the
// valid records in use there, by their department (SSBM00) or a share of their use (SB_SYKS00).
// A store room's books count what stands there as its stock, so they would count assets in use.
// Raises DbError.
Uses InUseAt(const QString &department);
// Why the row may not be deleted (or, changing, be given another store department), with the
// counts; or why the department may not be a store room (assetsInUse); empty when nothing keeps
// it.
QString Refusal(const Uses &uses, const QString &departmentName, bool changing = false);

// Each statement on the shared connection, in the caller's unit of work. Raise DbError.
void Insert(const Row &row);
// Updates the row of the sequence number `key` (its number stays); the rows changed (none when
// another workstation deleted it meanwhile).
int Update(const QString &key, const Row &row);
// Deletes the row of the number and department; the rows deleted (none when another workstation
// changed or deleted it meanwhile).
int Remove(const QString &number, const QString &department);
// What the window says when Update or Remove found its row no more.
QString GoneMeanwhile();

} // namespace StoreRoom
