#pragma once

#include "BoundStatement.h"

#include <QString>
#include <QStringList>
#include <QVariantHash>

#include <functional>

// The shared model of the stock documents: kinds, statuses, numbering, the switches of the
// second confirmation step, the confirmation stamp, the closed-period rule and the store rule.
// Entry, review, confirmation and cancel windows take their SQL and rules from here; values are
// bound (":NAME"), never pasted into the text.
namespace StockDoc {

enum class Kind {
    Receipt,          // 入库单, DJLX00 "1"
    ReturnToSupplier, // 退货单, "2"
    Issue,            // 出库单, "3"
    ReturnToStore,    // 退库单, "4"
    ExternalTransfer, // 外调单, "5"
    Transfer,         // 调拨单 (SB_DB0000)
    Scrapping,        // 报废单 (SB_BF0000)
    PurchasePlan,     // 采购计划 (SB_CGJH00)
    Stocktake,        // 盘点单
};

// DJLX00 of SB_RCK000; empty for the kinds with tables of their own.
QString kindCode(Kind kind);
// RCKBZ0 of the types offered for the kind; empty when it has none.
QString typeCategory(Kind kind);
// The posting procedure of a kind of SB_RCK000; empty for the others.
QString postingProcedure(Kind kind);

// --- where an entry window keeps a kind's documents ---
// The header table and the view it is shown from, the id and the sequence it is drawn from, the
// number, date and status columns, the user's own open documents and their order, and the key of
// the lines. Receipts, issues and the other kinds of SB_RCK000 keep theirs there; purchase plans
// keep theirs in SB_CGJH00; scrap documents are rows of SB_BF0000 sharing their number.
struct DocumentSource
{
    QString table;          // SB_RCK000
    QString view;           // vw_SB_RCK000: the header as shown
    QString idColumn;       // RCKID0; the line statement binds the id under this name too
    QString idSequence;     // SQ_SB_RCK000_RCKID0
    QString numberColumn;   // RCKDH0
    QString dateColumn;     // DJRQ00 "YYYYMMDD"
    QString timeColumn;     // DJSJ00 "HH:NN:SS"
    QString statusColumn;   // SHBZ00
    QStringList openValues; // the statuses of an open document
    QString remarkColumn;   // read with the status (the plan a receipt called up); "" none
    QString storeColumn;    // CKBH00; "" when documents of every store are shown
    // " where ..." of the documents the window browses: binds :CKBH00 and :LRR000 where it names
    // them (the store and the user).
    QString openConditions;
    QString order;                  // the column the documents are walked in
    QString lineKey;                // RCMXID: the id of a line
    bool findByNumber = true;       // Enter in the number field finds an own open document
    bool loadOnlyWhileOpen = false; // a document no longer open is forgotten when loaded again
    // Documents without a header table (the scrap and transfer rows): every row of `table` carries
    // the header, a document is known by its number alone, its header is read from `view` by
    // number and store, and its status is the view's (that of its first row). `lineKey` is the
    // row's id, drawn by the row's insert.
    bool headerOnRows = false;
    // With rows on their own: the column of the user who entered them ("" none); a document of
    // another user is then neither loaded nor found (the transfers binds :LRR000).
    QString userColumn;
};
DocumentSource documentSource(Kind kind);
// The documents the window browses, from the table (or from the view, as shown).
QString openDocumentsSql(const DocumentSource &source, bool fromView = false);
// Previous (direction < 0) and next of the documents known by their number (`headerOnRows`): the
// number before or after `number` in number order, or from no number the last or the first, among the
// documents of the store, whatever their status. Another store's document is never stepped to (one of
// another user of the store is, and loads as an empty document where the source names a user column).
// The statement gives one value, NULL when there is none.
BoundStatement stepByNumber(const DocumentSource &source, const QString &number, int direction, qint64 store);

// --- numbering ---
// The SP_SB_GETLSH key: the kind's own key when SB_GZDJHDL is exactly "Y", else the shared one.
QString numberKey(Kind kind, const QString &paramGZDJHDL);
// Draws a new document id from SQ_SB_RCK000_RCKID0, or from the sequence of the source (on
// frmDB->qryGeneral). Raises DbError.
qint64 drawDocumentId();
qint64 drawDocumentId(const DocumentSource &source);
// Draws the next document number of the kind for the store through frmDB->SP_SB_GETLSH.
QString drawDocumentNumber(Kind kind, int store, const QString &paramGZDJHDL);

// --- the second confirmation step ---
// Position of the kind in SB_RKDQR; -1 for a kind without the step.
int confirmFlagIndex(Kind kind);
// True when the kind's position of the comma list SB_RKDQR is exactly "Y" (a missing one is "N").
bool confirmStepOn(Kind kind, const QString &paramRKDQR);

// --- statuses (SHBZ00) ---
inline const QString StatusOpen = QStringLiteral("1");
inline const QString StatusPosted = QStringLiteral("2");
inline const QString StatusVoid = QStringLiteral("3");
inline const QString StatusPending = QStringLiteral("0"); // open, for receipts only
// The decode that list windows select as SHBZMC.
QString statusNameSql(bool confirmStepOn);
// The same name computed here: "" for a value outside the list.
QString statusName(const QString &status, const QString &stampDate, bool confirmStepOn);
// Open for editing, deleting and posting: "1", and for receipts also "0".
bool isOpenStatus(Kind kind, const QString &status);

// The limit on lines per document of the entry windows: the warning when there are more lines
// than ZIZI_RCKDXZLRTS allows ("N", or a value that is no number: no limit), else "".
QString lineLimitWarning(int lineCount, const QString &limit);

// --- lists ---
// The user's own open documents of the kind in the store; binds :CKBH00 and :LRR000.
QString ownOpenDocumentsSql(Kind kind);
// Condition that drops documents dated inside a closed month-end period of the store, appended
// while ZIZI_SFXZYJHBYXDRSH is "Y"; binds :YJ_CKBH00. dateColumn as "a.DJRQ00".
QString closedPeriodCondition(const QString &dateColumn = QStringLiteral("a.DJRQ00"));
bool closedPeriodRuleOn(const QString &paramSFXZYJHBYXDRSH);

// --- the confirmation stamp ---
// UPDATE that stamps a posted, unstamped document; binds :QRR000 and :RCKID0 (SB_RCK000),
// :DBDH00 (transfers) or :BFDH00 (scrapping). Stamping twice keeps the first stamp.
QString stampSql(Kind kind);
// Sends the stamp in one unit of work; on failure it is rolled back and the error raised. Returns the rows
// stamped (0 when already stamped or not posted).
int stampDocument(Kind kind, const QVariant &key, int user);

// --- the store rule ---
QString storeListSql();
// The warning of an entry window whose login department is not a store room.
QString notAStoreWarning(Kind kind);
// True when the login department is one of the store rooms.
bool isStore(int deptId);

// --- suppliers and manufacturers typed into lines by name ---
// A dictionary whose entries the lines of a document name by text; a name not yet in it is added
// when the document is saved, in the save's unit of work.
struct TypedNameDictionary
{
    const char *nameField; // line column holding the typed name
    const char *idField;   // line column taking the entry's id
    QString findSql;       // finds the entry by the name bound as nameParam; returns CJID00
    const char *nameParam;
    QString sequenceSql; // draws the new id as CJID00
    // Inserts the entry; binds :CJID00, its code (the id) as codeParam, the name, :PYSM00, :WBSM00.
    // Where a code belongs to one valid entry it inserts nothing while one holds the code.
    QString insertSql;
    const char *codeParam;
    QString failure; // start of the error text when adding fails
    // The table whose codes belong to one valid entry each, claimed before the insert; none: any.
    const char *codeSeries = nullptr;
};
// Suppliers (BM_CJ0000): the code of a new one is its id.
const TypedNameDictionary &suppliers();
// The same dictionary with another failure text (the purchase plans').
TypedNameDictionary suppliers(const QString &failure);
// Manufacturers (BM_SBSCCJ): the code of a new one is its id.
const TypedNameDictionary &manufacturers();
// The id of the entry of that name; none when there is none. Raises DbError.
QVariant findTypedName(const TypedNameDictionary &dictionary, const QString &name);
// Adds the name under the next id of the dictionary's sequence, its code the id (an id whose code
// a valid entry holds already is passed over), its input codes from SP_YK_GETPYWB, and returns the
// id. Raises DbError.
qint64 addTypedName(const TypedNameDictionary &dictionary, const QString &name);

// --- posting and cancelling (one unit of work each, committed or rolled back) ---
// Posts a receipt through SP_SB_RKDSHRZ. Raises DbError after rolling back on failure.
void postReceipt(qint64 id, int user, int store);
// Posts an issue through SP_SB_CKDSH. Returns the procedure's refusal (rolled back), or ""
// when posted and committed. Raises DbError after rolling back on a database error.
QString postIssue(qint64 id, int user, int store);
// Posts a return to supplier (SP_SB_THDSH) or to store (SP_SB_TKDSH) like an issue: the refusal
// (rolled back), or "" when posted and committed. Raises DbError after rolling back on a database
// error (a return to store is refused that way).
QString postReturn(Kind kind, qint64 id, int user, int store);
// Posts a transfer (SP_SB_DBDSH0) or a scrap document on its scrap date (SP_SB_BFDSH0), known by
// number, in one unit of work. Raises DbError after rolling back when refused.
void postTransfer(const QString &number, int user);
void postScrap(const QString &number, const QString &scrapDate, int user);
// Cancels a posting: receipts through SP_SB_RKDSH_QX, the others through SP_SB_CKDSH_QX with the
// kind's code. Raises DbError after rolling back.
void cancelPosting(Kind kind, const QVariant &key, int user);

} // namespace StockDoc
