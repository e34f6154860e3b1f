#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantHash>

#include "CellLookup.h"

class Query;
class UpdateSql;

// The statements and rules of the issue entry window (TfrmSB_CKDSR) that do not need its widgets:
// which cards may be issued, the header and line statements, the line-count limit, and the
// statements of saving and deleting. Every value that comes from typing or from the database is
// bound; only the login store, a number of this program's own, is written into the fixed lookup
// condition (a lookup's condition takes no parameters).
namespace IssueEntry {

// --- cards that may be issued -----------------------------------------------------------------

// Condition of the card lookup over "vw_SB_DA0000 a": in the login store, in stock, and either
// never issued or given back by its latest movement.
QString cardLookupCondition(int store);

// Condition of the two batch inputs, appended to a select on vw_SB_DA0000: in the login store
// (:CKBH00), in stock, and either never issued, already on this document (:RCKID0), or given back
// by a reversed issue and not on an issue still in force.
QString batchStockCondition();

// Cards with numbers from :QSKPH to :ZZKPH, in card-number order; binds the batch condition too.
QString cardRangeSql();

// Cards of one asset name, spec, model and unit price (:SBID00, :GG0000, :XH0000, :DJ0000), in
// card-number order; binds the batch condition too.
QString cardsOfNameSql();

// The fields of the card lookup, in result order: one entry per column (name, caption, width,
// "是" shown or "否" hidden), as TQueryOption::FieldList wants them.
QStringList cardLookupFields();

// The fields of the asset-name lookup of the name-and-quantity input over vw_sb_da0000_hz.
QStringList nameLookupFields();
int nameLookupPosition(const QString &field);
// Its condition: the summary rows of the login store.
QString nameLookupCondition(int store);

// --- lines ----------------------------------------------------------------------------------

// Puts a card into the current line of the lines query (which must be in edit or insert
// state): the document id and issue number, and the card's values. withProduction also copies
// the manufacturer, production date and registration number (the card lookup does, the batch
// inputs do not). Card values are keyed by upper-case field name of vw_SB_DA0000.
void putCard(Query &lines, const QVariantHash &card, const QVariant &documentId, const QString &issueNumber,
             bool withProduction);
// Empties what a card filled into the current line; the line has no accessories then.
void clearCard(Query &lines);

// The card values of the current row of a query over vw_SB_DA0000.
QVariantHash cardOfRow(Query &cards);
// The card values of a card lookup's chosen row.
QVariantHash cardOfLookup(const QStringList &resultList);
// The same for a lookup over the columns given.
QVariantHash cardOfLookup(const QStringList &resultList, const QList<LookupEdits::LookupColumn> &columns);

// The statements that write the cached lines; new lines draw their id in the insert.
void setLineStatements(UpdateSql &updateSql);
// The same over the line columns given (the documents of the other card kinds).
void setLineStatements(UpdateSql &updateSql, const QStringList &columnNames);

// The refusal of an issue to a department that is a store room's (the words its posting refuses it
// in), or "" for any other department or none. Raises DbError.
QString storeRoomRefusal(const QVariant &department);

// --- reading documents ----------------------------------------------------------------------

QString typeListSql();
// Accessory rows of a line (:RCMXID).
QString accessoriesSql();

// --- units of work --------------------------------------------------------------------------

// The header of a document whose lines are asset cards (issues, returns, external transfers).
struct Header
{
    QString kindCode = QStringLiteral("3"); // DJLX00
    QVariant id;                            // RCKID0
    QString number;                         // RCKDH0
    QVariant type;                          // LXID00
    QVariant keeper;                        // BGY000
    QVariant store;                         // CKBH00
    QVariant receiver;                      // CBR000
    QVariant department;                    // SYBM00
    QVariant enteredBy;                     // LRR000
    QString date;                           // DJRQ00 "YYYYMMDD"
    QString time;                           // DJSJ00 "HH:NN:SS"
    bool withSupplier = false;              // CJID00 is written (the returns of some sites)
    QVariant supplier;                      // CJID00
    bool withRemark = false;                // BZ0000 is written (the external transfers' finance opinion)
    QString remark;                         // BZ0000
};

// The statements of saving and deleting, run inside the window's unit of work; each raises
// DbError and leaves "Commit" or "RollBack" to the caller.

// Inserts the header of a new document (its kind, JDBZ00 "1", status by the table's default).
void insertHeader(const Header &header);
// Updates the header while the document is still open; returns the rows changed (0 when it was
// posted or removed meanwhile).
int updateHeader(const Header &header);
// Removes the accessory rows of the document's lines, and those whose line is gone.
void removeAccessories(const QVariant &id);
// Removes the accessory rows of the document's lines and only those; run before the cached lines
// are written, so that a line the save deletes leaves none behind in any document.
void removeOwnAccessories(const QVariant &id);
// Copies the accessories of each line's card into accessory rows of the line (each accessory's
// quantity is also its quantity per main item).
void copyCardAccessories(const QVariant &id);
// Deleting a document while it is still open: its lines' accessories, its lines, and its header
// (returning the header rows deleted, 0 when it was posted or removed meanwhile).
void deleteAccessoriesOf(const QVariant &id);
void deleteLinesOf(const QVariant &id);
int deleteHeader(const QVariant &id);

} // namespace IssueEntry
