#pragma once

#include "BoundStatement.h"
#include "NumberedRows.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

class Query;
class UpdateSql;

// The statements and rules of the transfer entry window (TfrmSB_DBDLR) that need none of its
// widgets: the rows of SB_DB0000 that make a document, the assets that may be transferred, the
// head written into every row of the document, and the statements that guard a document still
// entered. Numbers, card numbers, names and the reason are bound; a document is the login store's
// (the store room that drew its number, whatever store issued its cards) and the login user's.
namespace TransferEntry {

// The rows of a document as the grid shows them: VW_SB_DBMX00 of :NUMBER, the store :CKBH00 and
// the user :LRR000.
QString lineSelectSql();
// The statements that write the cached rows: a new row draws its id in its insert and joins no
// posted document; a changed or removed row is written only while it is entered ("1"). A row
// refused so fails the save, saying why.
void setLineStatements(UpdateSql &update);

// What every row of a document carries besides its asset.
struct Head
{
    QString number;    // DBDH00
    QVariant outDept;  // YKSBH0 of rows added by a card range
    QVariant outHead;  // YKSFZR
    QVariant inDept;   // XKSBH0
    QVariant inHead;   // XKSFZR
    QVariant keeper;   // XBGR00
    QString reason;    // DBYY00
    QDateTime entered; // DBLRRQ "YYYYMMDD", DBLRSJ "HH:NN:SS"
    int user = 0;      // DBLRR0
};

// An asset as the asset lookup and the card range give it (vw_SB_DBDA00), with the department
// it is used in and its keeper.
using Asset = NumberedRows::Asset;

// Puts the asset and the head into the current row (in edit or insert state). The row's amount is
// the asset's present value (after any value change), as the saved row shows it; its out department
// is the asset's own (lookup) or the head's (card range, fromRange).
void putAsset(Query &rows, const Asset &asset, const Head &head, bool fromRange);
// Empties what an asset filled into the current row; it stays an entered row.
void clearAsset(Query &rows);

// The assets over vw_SB_DBDA00 standing in the out department CFDD00: the lookup's fields in
// result order, and the value of a chosen row.
NumberedRows::AssetSource assetSource();
Asset assetOfLookup(const QStringList &chosen);

// The assets with card numbers from first to last (as text) standing in the out department, in
// card order, limited to the store when one is given (not -1).
BoundStatement cardRange(const QString &first, const QString &last, const QVariant &outDept, int store);
Asset assetOfRow(Query &assets);

// Writes the head into every entered row of the document of the store; the rows written. Raises
// DbError when a row of the document is no longer entered (posted meanwhile): it would keep its
// old head.
int writeHeadToRows(const Head &head, int store);
// Locks the entered rows of the number of the store (a posting waits for the unit of work); the
// rows found, 0 when the document was posted or is another store's.
int lockEnteredDocument(const QString &number, int store);
// Deletes the document while it is entered and of the store; the rows deleted.
int deleteEnteredDocument(const QString &number, int store);

} // namespace TransferEntry
