#pragma once

#include "BoundStatement.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class Query;

// The rules of documents made of numbered rows (scrapping, transfers) that need no widget and
// are the same for every kind: the blank last row, repeated assets, the asset each row carries
// and where it comes from, and the statements run on one document of a store.
namespace NumberedRows {

// Whether the last row is blank enough to be dropped: more than 4 of its shown cells empty.
bool blankRow(int shownCells, int filledCells);
// The first row whose asset repeats an earlier row's (DAXXID); -1 when none does.
int firstRepeatedAsset(const Query &rows);

// Where a kind's assets come from: the view that the asset lookup and the card range read, the
// column that holds the place an asset must be in (bound under its own name), and the lookup's
// fields in result order.
struct AssetSource
{
    QString view;
    QString placeColumn;
    QStringList lookupFields;
};

// The asset lookup's condition: the place, and the login store :CKBH00 where stores are kept apart.
QString assetLookupCondition(const AssetSource &source, bool storeLimited);
// The assets with card numbers from first to last (compared as text) in the place, in card order,
// limited to the store when one is given (not -1). Every value is bound.
BoundStatement cardRange(const AssetSource &source, const QString &first, const QString &last,
                         const QVariant &place, int store);

// An asset as the lookup and the card range give it; a kind fills what it needs of the last three.
struct Asset
{
    QVariant id; // DAXXID
    QString card;
    QString name;
    QString specification;
    QString model;
    QVariant price; // DJ0000
    QVariant quantity;
    QString entered; // RZRQ00
    QString unit;
    QVariant value;  // YZ0000 (scrapping: the row's amount)
    QVariant dept;   // SSBM00 (transfers: the department the asset is used in)
    QVariant keeper; // BGR000 (transfers)
};

// The columns every kind's asset view has (DAXXID, DAH000, SBMC00, GG0000, XH0000, DJ0000, SL0000,
// RZRQ00, JLDW00) of the current row.
Asset assetOfRow(Query &assets);
// Puts the asset into the grid's columns of the current row (in edit or insert state), with the
// amount SBJE00 given.
void putAsset(Query &rows, const Asset &asset, const QVariant &amount);
// Empties the grid's asset columns of the current row.
void clearAsset(Query &rows);

// Runs a statement on the rows of one document of a store, bound as :<numberParam> and :CKBH00;
// the rows it touched.
int execOnDocument(const QString &sql, const QString &numberParam, const QString &number, int store);

} // namespace NumberedRows
