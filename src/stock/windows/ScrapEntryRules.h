#pragma once

#include "BoundStatement.h"
#include "NumberedRows.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

class Query;
class UpdateSql;

// The statements and rules of the scrap entry window (TfrmSB_BFDSR) that need none of its widgets:
// the rows of SB_BF0000 that make a document, the assets that may be scrapped, the year rule, the
// blank last row and repeated assets, and the statements that guard a document still entered.
// Numbers, card numbers and lookup texts are bound; a document of another store never matches.
namespace ScrapEntry {

// --- the rows -------------------------------------------------------------------------------------

// The rows of a document as the grid shows them: vm_SB_BFMX00 of :NUMBER in the store :CKBH00.
QString lineSelectSql();
// The statements that write the cached rows: a new row draws its id in its insert and joins no
// posted document; a changed or removed row is written only while it is entered ("1"). A row
// refused so fails the save, saying why.
void setLineStatements(UpdateSql &update);

// What every row of a document carries besides its asset.
struct Head
{
    QString number;            // BFDH00
    QVariant department;       // SYKSBH
    QString headName;          // SYBMQZ
    QVariant headNumber;       // JBR000
    QString acceptorName;      // CWBMQZ
    QVariant acceptorNumber;   // CZY000
    QDate date;                // BFRQ00, CZRQ00, SYBMRQ, CWBMRQ
    QString departmentOpinion; // SYBMYJ
    QString financeOpinion;    // CWBM00
};

// An asset as the asset lookup and the card range give it (vm_SB_BFDA00), with its value.
using Asset = NumberedRows::Asset;

// Puts the asset and the head into the current row (in edit or insert state). Its amount is the
// asset's value, whether the asset came by the lookup or by a card range.
void putAsset(Query &rows, const Asset &asset, const Head &head);
// Empties what an asset filled into the current row; it stays an entered row with no balance.
void clearAsset(Query &rows);

// --- the assets that may be scrapped ---------------------------------------------------------------

// The assets over vm_SB_BFDA00 in the scrap department SSBM00: the lookup's fields in result
// order, and the value of a chosen row.
NumberedRows::AssetSource assetSource();
Asset assetOfLookup(const QStringList &chosen);

// The assets with card numbers from first to last (compared as text) of the department, in card
// order, limited to the store when one is given (not -1).
BoundStatement cardRange(const QString &first, const QString &last, const QVariant &department, int store);
Asset assetOfRow(Query &assets);

// --- checks ------------------------------------------------------------------------------------

// The year rule: with the switch ZIZI_BFDSRXZBDRQ "Y" the scrap date must lie in the server's year.
bool yearAllowed(const QDate &scrapDate, const QString &ruleSwitch, int serverYear);

// --- guarding an entered document ----------------------------------------------------------------

// Locks the rows of the number while it is entered and of the store (a posting waits for the
// unit of work); the rows it found, 0 when the document was posted or is another store's.
int LockEnteredDocument(const QString &number, int store);
// Deletes the document while it is entered and of the store; the rows deleted.
int DeleteEnteredDocument(const QString &number, int store);

} // namespace ScrapEntry
