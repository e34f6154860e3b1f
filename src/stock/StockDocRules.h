#pragma once

#include <QString>
#include <QStringList>
#include <QVariantHash>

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

// --- numbering ---
// The SP_SB_GETLSH key: the kind's own key when SB_GZDJHDL is exactly "Y", else the shared one.
QString numberKey(Kind kind, const QString &paramGZDJHDL);
// Draws a new document id from SQ_SB_RCK000_RCKID0 (on frmDB->qryGeneral). Raises DbError.
qint64 drawDocumentId();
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

// --- posting and cancelling (one unit of work each, committed or rolled back) ---
// Posts a receipt through SP_SB_RKDSHRZ. Raises DbError after rolling back on failure.
void postReceipt(qint64 id, int user, int store);
// Posts an issue through SP_SB_CKDSH. Returns the procedure's refusal (rolled back), or ""
// when posted and committed. Raises DbError after rolling back on a database error.
QString postIssue(qint64 id, int user, int store);
// Cancels a posting: receipts through SP_SB_RKDSH_QX, the others through SP_SB_CKDSH_QX with the
// kind's code. Raises DbError after rolling back.
void cancelPosting(Kind kind, const QVariant &key, int user);

} // namespace StockDoc
