#pragma once

#include "CellLookup.h"

#include <QString>
#include <QVariant>
#include <QVariantHash>

class Query;
class UpdateSql;

// The statements and rules of the external transfer request (TfrmSB_KSWDDSQ) that need none of its
// widgets: its lines, one normal line per card ("Z", quantity and amount as the card has them), the
// copies of the cards' accessories, the cards it may take, and the external unit named by its text.
// Every value is bound.
namespace ExternalTransferEntry {

// The lines of a document (:RCKID0) of a type of kind "6".
QString linesSql();
// The document's own accessory rows of a line (:RCMXID).
QString accessoriesSql();
// The statements that write the cached lines.
void setLineStatements(UpdateSql &updateSql);
// The card lookup's columns over "vw_sb_WDDA00 a".
QList<LookupEdits::LookupColumn> lookupColumns();
// The cards offered: those of the applying department registered to the store (:SSBM00, :CKBH00),
// or, for the login store's own department, the store's cards of no department lying in it.
QString cardCondition(bool ownDepartment);
// Puts a card into the current line: quantity and unit price as the card has them, the amount the
// unit price, RKDH00 "0", CXBZ00 "Z", CXMXID the card's receipt line.
void putCard(Query &lines, const QVariantHash &card, const QVariant &documentId);
// Writes, for each line of the document, copies of its card's accessories (quantities negated, the
// amount as stored, CXBZ00 "Z").
void copyAccessories(const QVariant &id);

// The external unit of the typed name: the first valid unit of that name, else none (0).
qint64 findUnit(const QString &name);
// What the quick add of a unit answered: its id, or the refusal.
struct UnitAdded
{
    qint64 id = 0;
    QString refusal; // AS_YHMSG0
    QString detail;  // AS_SYSMSG
};
// Adds a unit of that name (country "中国", its pinyin and wubi codes) through SP_SB_WDDW00_EDIT00
// in the running unit of work. Raises DbError.
UnitAdded addUnit(const QString &name);

} // namespace ExternalTransferEntry
