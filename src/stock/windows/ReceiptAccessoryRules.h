#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantHash>

class UpdateSql;

// The statements and rules of the receipt's accessory dialog (TfrmSB_RKDFJ) that do not need its
// widgets. The accessories of one receipt line are rows of SB_RCKFJ0; the dialog writes them for a
// saved receipt that is still open. Its save is one unit of work: it first claims the receipt
// while its status still allows the change (a receipt posted meanwhile is refused and nothing is
// written), writes the rows, each still guarded by the receipt's status, and sets the line's
// FJBZ00 by the rows the line has in SB_RCKFJ0. Every value is bound.
namespace ReceiptAccessory {

// What the user is about to do, for the status rule and its message.
enum class Change { Add, Edit, Delete };

// The line's accessories (:RCMXID) whose asset name is in the catalogue view.
QString accessoriesSql();
// The status of the receipt the line (:RCMXID) belongs to.
QString statusSql();
// The document id of the line (:RCMXID).
QString documentOfLineSql();
// Adding needs a status beginning with "0" or "1"; editing and deleting need "1".
bool allows(Change change, const QString &status);
// "该入库单已经审核无法增加" / "...修改" / "...删除".
QString refusal(Change change);

// The statements that write the cached rows; new rows draw their id in the insert. Each writes
// only while the receipt of the line is open.
void setStatements(UpdateSql &updateSql);

// Claims the receipt of the line for the change: true when its status still allows it (the
// claim holds the receipt's row until the unit of work ends, so it is not posted meanwhile).
// Raises DbError.
bool claimReceipt(const QVariant &lineId, Change change);
// Sets the line's FJBZ00: "1" while it has rows in SB_RCKFJ0, "2" when it has none. Raises DbError.
void setAccessoryFlag(const QVariant &lineId);
// The line's document id; 0 when the line is gone. Raises DbError.
qint64 documentOfLine(const QVariant &lineId);

// --- computed values and checks -----------------------------------------------------------------

// SL0000 = DJSL00 times the main quantity; ZJE000 = SL0000 times DJ0000, to the cent. None while a
// factor is missing.
QVariant quantityOf(const QVariant &perItem, const QVariant &mainQuantity);
QVariant amountOf(const QVariant &quantity, const QVariant &price);

// The first blank required field of a row: every column but 资产编号, 型号 and the two units
// (FJSBMC, GG0000, DJ0000, DJSL00, SL0000, ZJE000), by its label ("附件名称", "单价", "单件数量",
// "数量"; 规格 and the amount show their field names).
struct RowFault
{
    QString field;
    QString message;
    bool isFault() const { return !message.isEmpty(); }
};
RowFault checkRow(const QVariantHash &row);
QStringList checkedFields();

} // namespace ReceiptAccessory
