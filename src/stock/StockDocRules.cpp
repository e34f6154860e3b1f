/*
 * Holds the rules of the stock documents as fixed data and SQL text. A per-kind table (KindInfo)
 * supplies codes, procedure names, numbering keys, confirm-flag positions and store warnings, and
 * documentSource describes the tables and columns where a kind's documents live. Windows build
 * their SQL from these descriptions, and the posting, cancelling and stamping calls run database
 * work inside UnitOfWork::run. Several helpers share frmDB->qryGeneral, frmDB->qryCmd or
 * frmDB->SP_SB_GETLSH: each closes the query before setting new SQL, so calls must not interleave
 * on the same query. The typed-name dictionaries add missing suppliers or manufacturers under a
 * fresh id used as their code.
 */
#include "StockDocRules.h"

#include "HisConnection.h"
#include "HisPublic.h"
#include "DbError.h"
#include "Query.h"
#include "StoredProc.h"
#include "TextUtil.h"
#include "UnitOfWork.h"
#include "UnitDB.h"

namespace {

// One fixed row per Kind; an empty string means the kind has no such value (it keeps its documents
// outside SB_RCK000, or it has no posting procedure).
struct KindInfo
{
    const char *code;
    const char *category;
    const char *procedure;
    const char *ownKey;    // key under SB_GZDJHDL "Y"
    const char *sharedKey; // key otherwise
    // Position in the comma list SB_RKDQR; -1 means the kind has no second confirmation step.
    int confirmFlag;
    const char *storeWarning;
};

// The rows are function-local statics built on the first call, so the returned reference stays
// valid for the rest of the program.
const KindInfo &info(StockDoc::Kind kind)
{
    using K = StockDoc::Kind;
    static const KindInfo receipt{
        "1", "1", "SP_SB_RKDSHRZ", "SBRKBH", "SBRCKBH", 0, "所在部门不是仓库，无法进行入库处理！"};
    static const KindInfo returnToSupplier{
        "2", "3", "SP_SB_THDSH", "SBTHBH", "SBRCKBH", 3, "所在部门不是仓库，无法进行退货处理！"};
    static const KindInfo issue{
        "3", "2", "SP_SB_CKDSH", "SBCKBH", "SBRCKBH", 1, "所在部门不是仓库，无法进行出库处理！"};
    static const KindInfo returnToStore{
        "4", "4", "SP_SB_TKDSH", "SBTKBH", "SBRCKBH", 2, "所在部门不是仓库，无法进行退库处理！"};
    static const KindInfo externalTransfer{
        "5", "6", "SP_SB_KSWDDSH", "SBTHBH", "SBRCKBH", -1, "所在部门不是仓库，无法进行退货处理！"};
    static const KindInfo transfer{
        "", "", "", "SBDBBH", "SBDBDBH", 4, "所在部门不是仓库，无法进行调拨处理！"};
    static const KindInfo scrapping{
        "", "", "", "SBBFBH", "SBBFDBH", 5, "所在部门不是仓库，无法进行报废处理！"};
    // Purchase plans have a type category ("5") but no DJLX00 code and no posting procedure.
    static const KindInfo purchasePlan{"", "5", "", "SBCGDBH", "SBCGDBH", -1, ""};
    static const KindInfo stocktake{"", "", "", "SBPDDBH", "SBPDDBH", -1, ""};
    switch (kind) {
    case K::Receipt:
        return receipt;
    case K::ReturnToSupplier:
        return returnToSupplier;
    case K::Issue:
        return issue;
    case K::ReturnToStore:
        return returnToStore;
    case K::ExternalTransfer:
        return externalTransfer;
    case K::Transfer:
        return transfer;
    case K::Scrapping:
        return scrapping;
    case K::PurchasePlan:
        return purchasePlan;
    case K::Stocktake:
        return stocktake;
    }
    // Reached only for a value outside the enum: stocktake's row, with empty strings and flag -1,
    // turns every rule off.
    return stocktake;
}

} // namespace

QString StockDoc::kindCode(Kind kind)
{
    return QString::fromLatin1(info(kind).code);
}

QString StockDoc::typeCategory(Kind kind)
{
    return QString::fromLatin1(info(kind).category);
}

QString StockDoc::postingProcedure(Kind kind)
{
    return QString::fromLatin1(info(kind).procedure);
}

// Only an exact "Y" selects the kind's own key. For a receipt, "Y" gives "SBRKBH", while "y", " Y"
// or "" give the shared "SBRCKBH".
QString StockDoc::numberKey(Kind kind, const QString &paramGZDJHDL)
{
    return QString::fromLatin1(paramGZDJHDL == QLatin1String("Y") ? info(kind).ownKey : info(kind).sharedKey);
}

// Four kinds have tables of their own and return early. Receipts, returns, issues and external
// transfers all fall through to SB_RCK000 at the end.
StockDoc::DocumentSource StockDoc::documentSource(Kind kind)
{
    DocumentSource source;
    if (kind == Kind::PurchasePlan) {
        // Open plans of every store, whoever entered them; a plan called up meanwhile is no
        // longer shown.
        source.table = QStringLiteral("SB_CGJH00");
        source.view = QStringLiteral("vw_SB_CGJH00");
        source.idColumn = QStringLiteral("CGJHID");
        source.idSequence = QStringLiteral("SQ_SB_CGJH00_CGJHID");
        source.numberColumn = QStringLiteral("CGJHDH");
        source.dateColumn = QStringLiteral("CGJHRQ");
        source.timeColumn = QStringLiteral("CGJHSJ");
        source.statusColumn = QStringLiteral("CGJHBZ");
        source.openValues = QStringList{QStringLiteral("0")};
        source.openConditions = QStringLiteral(" where CGJHBZ='0'");
        source.order = QStringLiteral("CGJHID");
        source.lineKey = QStringLiteral("CGMXID");
        // Plans are browsed only, never found by typing a number into the number field.
        source.findByNumber = false;
        source.loadOnlyWhileOpen = true;
        return source;
    }
    if (kind == Kind::Scrapping) {
        // The login store's entered documents, by number; the date field is left as it is when a
        // document is loaded.
        source.table = QStringLiteral("SB_BF0000");
        source.view = QStringLiteral("vm_SB_BFD000");
        source.idColumn = QStringLiteral("BFID00");
        source.idSequence = QStringLiteral("SQ_SB_BF0000_BFID00");
        source.numberColumn = QStringLiteral("BFDH00");
        source.statusColumn = QStringLiteral("BFDBZ0");
        source.openValues = QStringList{StatusOpen};
        source.storeColumn = QStringLiteral("CKBH00");
        // Binds only :CKBH00, so every user's entered scrap rows of the store are listed.
        source.openConditions = QStringLiteral(" where BFDBZ0='1' and CKBH00=:CKBH00");
        source.order = QStringLiteral("BFDH00");
        source.lineKey = QStringLiteral("BFID00");
        source.headerOnRows = true;
        return source;
    }
    if (kind == Kind::Transfer) {
        // The user's own entered documents of the login store, by number.
        source.table = QStringLiteral("SB_DB0000");
        source.view = QStringLiteral("vw_SB_DB0000");
        source.idColumn = QStringLiteral("DBID00");
        source.idSequence = QStringLiteral("SQ_SB_DB0000_DBID00");
        source.numberColumn = QStringLiteral("DBDH00");
        source.statusColumn = QStringLiteral("DBDBZ0");
        source.openValues = QStringList{StatusOpen};
        source.storeColumn = QStringLiteral("CKBH00");
        source.userColumn = QStringLiteral("DBLRR0");
        // Binds both the store and the entering user.
        source.openConditions = QStringLiteral(" where DBDBZ0='1' and CKBH00=:CKBH00 and DBLRR0=:LRR000");
        source.order = QStringLiteral("DBDH00");
        source.lineKey = QStringLiteral("DBID00");
        source.headerOnRows = true;
        return source;
    }
    if (kind == Kind::Stocktake) {
        // The user's own entered stocktakes, of every department; no store and no finding by number.
        source.table = QStringLiteral("SB_KCPD00");
        source.view = QStringLiteral("VW_SB_KCPD00");
        source.idColumn = QStringLiteral("KCPDID");
        source.idSequence = QStringLiteral("SQ_SB_KCPD00_KCPDID");
        source.numberColumn = QStringLiteral("PDDH00");
        source.dateColumn = QStringLiteral("PDRQ00");
        source.timeColumn = QStringLiteral("PDSJ00");
        source.statusColumn = QStringLiteral("PDBZ00");
        source.openValues = QStringList{StatusOpen};
        // Binds only :LRR000, matched against PDR000; there is no store filter.
        source.openConditions = QStringLiteral(" where PDR000=:LRR000 and PDBZ00='1'");
        source.order = QStringLiteral("KCPDID");
        source.lineKey = QStringLiteral("PDMXID");
        source.findByNumber = false;
        return source;
    }
    // For an issue, openConditions becomes " where DJLX00='3' and CKBH00=:CKBH00 and
    // LRR000=:LRR000 and SHBZ00='1'". The code is pasted in, but it comes from the fixed table
    // above.
    source.table = QStringLiteral("SB_RCK000");
    source.view = QStringLiteral("vw_SB_RCK000");
    source.idColumn = QStringLiteral("RCKID0");
    source.idSequence = QStringLiteral("SQ_SB_RCK000_RCKID0");
    source.numberColumn = QStringLiteral("RCKDH0");
    source.dateColumn = QStringLiteral("DJRQ00");
    source.timeColumn = QStringLiteral("DJSJ00");
    source.statusColumn = QStringLiteral("SHBZ00");
    // Only receipts treat the status "0" as open.
    source.openValues =
        kind == Kind::Receipt ? QStringList{StatusPending, StatusOpen} : QStringList{StatusOpen};
    source.remarkColumn = QStringLiteral("BZ0000");
    source.storeColumn = QStringLiteral("CKBH00");
    // This clause must agree with openValues above and with isOpenStatus: receipts accept "0" and
    // "1", every other kind only "1".
    const QString open = kind == Kind::Receipt ? QStringLiteral(" and SHBZ00 in ('0','1')")
                                               : QStringLiteral(" and SHBZ00='1'");
    source.openConditions = QStringLiteral(" where DJLX00='%1'").arg(kindCode(kind)) +
                            QStringLiteral(" and CKBH00=:CKBH00 and LRR000=:LRR000") + open;
    source.order = QStringLiteral("RCKID0");
    source.lineKey = QStringLiteral("RCMXID");
    // A return to store is never looked up by its number.
    source.findByNumber = kind != Kind::ReturnToStore;
    return source;
}

QString StockDoc::openDocumentsSql(const DocumentSource &source, bool fromView)
{
    // openConditions begins with " where", so no separator is needed. For example, a plan read
    // from the view gives "select * from vw_SB_CGJH00 where CGJHBZ='0'".
    return QStringLiteral("select * from ") + (fromView ? source.view : source.table) + source.openConditions;
}

// For direction -1 and number "B0005", the text is "select max(<number>) from <view> where
// <store>=:CKBH00 and <number><:NUMBER". Numbers compare as strings, character by character.
BoundStatement StockDoc::stepByNumber(const DocumentSource &source, const QString &number, int direction,
                                      qint64 store)
{
    // The view names each document's store (the store room that drew its number).
    const bool previous = direction < 0;
    BoundStatement statement;
    statement
        .add(QStringLiteral("select %1(%2) from %3 where %4=:CKBH00")
                 .arg(previous ? QStringLiteral("max") : QStringLiteral("min"), source.numberColumn,
                      source.view, source.storeColumn))
        .bind(QStringLiteral("CKBH00"), store);
    // With no number, previous gives the store's largest number (the last) and next gives the
    // smallest (the first).
    if (!number.isEmpty())
        statement
            .add(QStringLiteral(" and %1%2:NUMBER")
                     .arg(source.numberColumn, previous ? QStringLiteral("<") : QStringLiteral(">")))
            .bind(QStringLiteral("NUMBER"), number);
    return statement;
}

qint64 StockDoc::drawDocumentId()
{
    // Uses the receipt source, whose sequence SQ_SB_RCK000_RCKID0 serves every kind kept in
    // SB_RCK000.
    return drawDocumentId(documentSource(Kind::Receipt));
}

qint64 StockDoc::drawDocumentId(const DocumentSource &source)
{
    // The sequence's name is the program's own, never typed: it may stand in the text.
    Query &query = *frmDB->qryGeneral;
    query.Close();
    // The value is always aliased RCKID0, whatever the sequence, so the same field read below
    // works for every source. qryGeneral is closed before and after the call.
    query.SetSQL(QStringLiteral("SELECT %1.NEXTVAL AS RCKID0 FROM DUAL").arg(source.idSequence));
    query.Open();
    const qint64 id = query.FieldByName(QStringLiteral("RCKID0")).AsInteger();
    query.Close();
    return id;
}

QString StockDoc::drawDocumentNumber(Kind kind, int store, const QString &paramGZDJHDL)
{
    // A single shared procedure object: both parameters are overwritten on every call, and the
    // number comes back in P_RETURN.
    StoredProc &proc = *frmDB->SP_SB_GETLSH;
    proc.setParam(QStringLiteral("P_LSH"), numberKey(kind, paramGZDJHDL));
    proc.setParam(QStringLiteral("p_CKBH00"), store);
    proc.ExecProc();
    return proc.paramText(QStringLiteral("P_RETURN"));
}

int StockDoc::confirmFlagIndex(Kind kind)
{
    return info(kind).confirmFlag;
}

// With paramRKDQR "N,Y,N", an issue (index 1) reads "Y" and gets true. A transfer (index 4) lies
// past the three entries and gets false, as does any kind with index -1.
bool StockDoc::confirmStepOn(Kind kind, const QString &paramRKDQR)
{
    const int index = confirmFlagIndex(kind);
    if (index < 0)
        return false;
    // Read as the main window splits it: each entry trimmed, a missing one counts as "N".
    const QStringList flags = paramRKDQR.split(QLatin1Char(','));
    return index < flags.size() && TextUtil::delphiTrim(flags.at(index)) == QLatin1String("Y");
}

QString StockDoc::statusNameSql(bool confirmStepOn)
{
    // Must name states exactly as statusName does. With the step on, a posted row whose QRRQ00 is
    // null shows "已确认". A value outside the list gives NULL here and "" in statusName.
    return confirmStepOn ? QStringLiteral("decode(a.SHBZ00,'2',decode(QRRQ00,null,'已确认','已审核'),"
                                          "'1','未确认','3','已作废') SHBZMC ")
                         : QStringLiteral("decode(a.SHBZ00,'2','已审核','1','未审核','3','已作废') SHBZMC ");
}

QString StockDoc::statusName(const QString &status, const QString &stampDate, bool confirmStepOn)
{
    if (status == StatusPosted)
        return confirmStepOn && stampDate.isEmpty() ? QStringLiteral("已确认") : QStringLiteral("已审核");
    if (status == StatusOpen)
        return confirmStepOn ? QStringLiteral("未确认") : QStringLiteral("未审核");
    if (status == StatusVoid)
        return QStringLiteral("已作废");
    return QString();
}

bool StockDoc::isOpenStatus(Kind kind, const QString &status)
{
    // Must match documentSource's openValues: "0" counts as open only for a receipt.
    return status == StatusOpen || (kind == Kind::Receipt && status == StatusPending);
}

QString StockDoc::lineLimitWarning(int lineCount, const QString &limit)
{
    const QString most = TextUtil::delphiTrim(limit);
    bool ok = false;
    // The limit is trimmed first. "N" means no limit, and text that is not a number leaves ok
    // false, which also means no limit. With limit " 20 ", 20 lines give "" while 21 lines give
    // the warning showing "20".
    if (most == QLatin1String("N") || lineCount <= most.toInt(&ok) || !ok)
        return QString();
    return QStringLiteral("一张单据最多允许输入") + most + QStringLiteral("条资产!");
}

QString StockDoc::ownOpenDocumentsSql(Kind kind)
{
    // Reads from the table, not the view.
    return openDocumentsSql(documentSource(kind));
}

QString StockDoc::closedPeriodCondition(const QString &dateColumn)
{
    // %1 appears twice and both copies take dateColumn: "a.DJRQ00" gives "a.DJRQ00>=JCKSRQ and
    // a.DJRQ00<=JCJSRQ". The store is bound as :YJ_CKBH00, apart from any :CKBH00 in the same
    // statement.
    return QStringLiteral(" and not exists(select 1 from VW_SB_YJHZB0 where %1>=JCKSRQ and %1<=JCJSRQ"
                          " and CKBH00=:YJ_CKBH00 and LX0000='1')")
        .arg(dateColumn);
}

bool StockDoc::closedPeriodRuleOn(const QString &paramSFXZYJHBYXDRSH)
{
    // Only an exact "Y" turns the rule on.
    return paramSFXZYJHBYXDRSH == QLatin1String("Y");
}

QString StockDoc::stampSql(Kind kind)
{
    // Date and time come from the database server's sysdate, not from the workstation clock.
    const QString set =
        QStringLiteral("set QRRQ00=TO_CHAR(sysdate,'YYYYMMDD'),QRSJ00=TO_CHAR(sysdate,'hh24:mi:ss'), "
                       "QRR000=:QRR000 ");
    switch (kind) {
    case Kind::Transfer:
        // The conditions on status '2' and on a null QRRQ00 make a second stamp update no rows, so
        // the first stamp stays.
        return QStringLiteral("Update SB_DB0000 ") + set +
               QStringLiteral("where DBDBZ0='2' and QRRQ00 is NULL and DBDH00=:DBDH00");
    case Kind::Scrapping:
        return QStringLiteral("Update SB_BF0000 ") + set +
               QStringLiteral("where BFDBZ0='2' and QRRQ00 is NULL and BFDH00=:BFDH00");
    default:
        return QStringLiteral("Update SB_RCK000 ") + set +
               QStringLiteral("where SHBZ00='2' and QRRQ00 is NULL and RCKID0=:RCKID0");
    }
}

int StockDoc::stampDocument(Kind kind, const QVariant &key, int user)
{
    // The key name must match the placeholder chosen by stampSql: every kind except Transfer and
    // Scrapping is keyed by RCKID0.
    const QString keyName = kind == Kind::Transfer    ? QStringLiteral("DBDH00")
                            : kind == Kind::Scrapping ? QStringLiteral("BFDH00")
                                                      : QStringLiteral("RCKID0");
    return UnitOfWork::run([&] {
        ExecSQLText(stampSql(kind), {{QStringLiteral("QRR000"), user}, {keyName, key}});
        // The count is the one frmDB->qryGeneral reports after ExecSQLText, and it is read inside
        // the unit of work.
        return frmDB->qryGeneral->RowsAffected();
    });
}

QString StockDoc::storeListSql()
{
    // Store rooms are the rows of bm_sbkfb0, and KFBMBH holds the department id.
    return QStringLiteral("select KFBMBH,KFBMMC from bm_sbkfb0 ");
}

QString StockDoc::notAStoreWarning(Kind kind)
{
    // Purchase plans and stocktakes have an empty warning, so this returns "".
    return QString::fromUtf8(info(kind).storeWarning);
}

bool StockDoc::isStore(int deptId)
{
    Query &query = *frmDB->qryGeneral;
    query.Close();
    query.SetSQL(storeListSql());
    query.Open();
    // Loads the whole store list and searches it on the client with Locate; qryGeneral is left
    // closed afterwards.
    const bool found = query.Locate(QStringLiteral("KFBMBH"), deptId);
    query.Close();
    return found;
}

void StockDoc::postReceipt(qint64 id, int user, int store)
{
    UnitOfWork::run([&] {
        // Every parameter is passed as text; an error from the procedure leaves run and is raised
        // to the caller.
        StoredProc proc(frmDB->DBHis.get(), postingProcedure(Kind::Receipt));
        proc.setParam(QStringLiteral("AS_RCKID0"), QString::number(id));
        proc.setParam(QStringLiteral("AS_LRR000"), QString::number(user));
        proc.setParam(QStringLiteral("AS_DLKS00"), QString::number(store));
        proc.ExecProc();
    });
}

QString StockDoc::postIssue(qint64 id, int user, int store)
{
    // An issue is posted like a return: same parameter names and the same refusal handling.
    return postReturn(Kind::Issue, id, user, store);
}

QString StockDoc::postReturn(Kind kind, qint64 id, int user, int store)
{
    StoredProc proc(frmDB->DBHis.get(), postingProcedure(kind));
    proc.setParam(QStringLiteral("AS_RCKID0"), QString::number(id));
    proc.setParam(QStringLiteral("AS_SHR000"), QString::number(user));
    proc.setParam(QStringLiteral("AS_SHKS00"), QString::number(store));
    // The procedure is set up outside the unit. The message parameter is cleared before execution
    // so no earlier refusal is read back. A non-empty message rolls the unit back and is returned;
    // an empty one is returned as "".
    return UnitOfWork::run([&proc](UnitOfWork &unit) {
        proc.setParam(QStringLiteral("RS_CWMS00"), QString());
        proc.ExecProc();
        const QString refusal = proc.paramText(QStringLiteral("RS_CWMS00"));
        if (!refusal.isEmpty())
            unit.rollback();
        return refusal;
    });
}

void StockDoc::postTransfer(const QString &number, int user)
{
    // Transfers and scrap documents are known by number; here the user goes in AD_SHR000 as an
    // int, not as text.
    UnitOfWork::run([&] {
        StoredProc proc(frmDB->DBHis.get(), QStringLiteral("SP_SB_DBDSH0"));
        proc.setParam(QStringLiteral("AS_DBDH00"), number);
        proc.setParam(QStringLiteral("AD_SHR000"), user);
        proc.ExecProc();
    });
}

void StockDoc::postScrap(const QString &number, const QString &scrapDate, int user)
{
    UnitOfWork::run([&] {
        StoredProc proc(frmDB->DBHis.get(), QStringLiteral("SP_SB_BFDSH0"));
        proc.setParam(QStringLiteral("AD_BFDH00"), number);
        proc.setParam(QStringLiteral("AD_BFRQ00"), scrapDate);
        proc.setParam(QStringLiteral("ad_CZY000"), user);
        proc.ExecProc();
    });
}

void StockDoc::cancelPosting(Kind kind, const QVariant &key, int user)
{
    UnitOfWork::run([&] {
        // Every kind other than a receipt is cancelled through SP_SB_CKDSH_QX.
        StoredProc proc(frmDB->DBHis.get(), kind == Kind::Receipt ? QStringLiteral("SP_SB_RKDSH_QX")
                                                                  : QStringLiteral("SP_SB_CKDSH_QX"));
        // Transfer and Scrapping have empty kind codes, so they get "5" and "6" here; the key is
        // passed as text in AS_RCKID0 for all kinds.
        QString code = kindCode(kind);
        if (kind == Kind::Transfer)
            code = QStringLiteral("5");
        else if (kind == Kind::Scrapping)
            code = QStringLiteral("6");
        proc.setParam(QStringLiteral("AS_RCKID0"), key.toString());
        proc.setParam(QStringLiteral("AS_CKLX00"), code);
        proc.setParam(QStringLiteral("ad_CZY000"), user);
        proc.ExecProc();
    });
}

// --- suppliers and manufacturers typed into lines by name -------------------------------------

namespace {

// Shared by both suppliers overloads, so the copy with another failure text differs from the
// cached one only in that field.
StockDoc::TypedNameDictionary supplierDictionary()
{
    StockDoc::TypedNameDictionary dictionary = {
        .nameField = "CJMC00",
        .idField = "CJID00",
        .findSql = QStringLiteral(" select * from bm_cj0000 where trim(cjmc00)=:CJMC00"),
        .nameParam = "CJMC00",
        .sequenceSql = QStringLiteral(" select SQ_BM_CJ0000_CJID00.NEXTVAL CJID00 from dual "),
        // A code belongs to one valid supplier: an id whose code one holds already (typed in the
        // dictionary) is not taken.
        .insertSql =
            QStringLiteral(" insert into BM_CJ0000(CJID00,CJBH00,CJMC00,GJBH00,GJMC00,SFYX00,PYSM00,WBSM00)"
                           " select :CJID00,:CJBH00,:CJMC00,0,'未知','Y',:PYSM00,:WBSM00 from dual"
                           " where not exists (select 1 from BM_CJ0000 where CJBH00=:CJBH00 and SFYX00='Y')"),
        .codeParam = "CJBH00",
        .failure = QStringLiteral("保存供应商字典时失败！"),
        .codeSeries = "BM_CJ0000"};
    return dictionary;
}

} // namespace

const StockDoc::TypedNameDictionary &StockDoc::suppliers()
{
    // Built once on the first call; the reference remains valid for the rest of the program.
    static const TypedNameDictionary dictionary = supplierDictionary();
    return dictionary;
}

StockDoc::TypedNameDictionary StockDoc::suppliers(const QString &failure)
{
    // Returned by value: each call builds a new copy.
    TypedNameDictionary dictionary = supplierDictionary();
    dictionary.failure = failure;
    return dictionary;
}

const StockDoc::TypedNameDictionary &StockDoc::manufacturers()
{
    // There is no codeSeries and no not-exists guard: addTypedName claims nothing, and the insert
    // adds a row whatever codes are already held.
    static const TypedNameDictionary dictionary = {
        .nameField = "SCCJMC",
        .idField = "SCCJID",
        .findSql = QStringLiteral(" select * from BM_SBSCCJ where SCCJZW=:SCCJZW"),
        .nameParam = "SCCJZW",
        .sequenceSql = QStringLiteral(" select SQ_BM_WZSCCJ_CJID00.NEXTVAL CJID00 from dual "),
        .insertSql = QStringLiteral(" insert into BM_SBSCCJ(CJID00,SCCJBH,SCCJZW,SFYX00,PYSM00,WBSM00,ZDTJBZ)"
                                    " values(:CJID00,:SCCJBH,:SCCJZW,'Y',:PYSM00,:WBSM00,'1')"),
        .codeParam = "SCCJBH",
        .failure = QStringLiteral("保存生产厂家字典时失败！")};
    return dictionary;
}

QVariant StockDoc::findTypedName(const TypedNameDictionary &dictionary, const QString &name)
{
    // Uses the shared frmDB->qryCmd and reads the CJID00 column for both dictionaries; with no
    // matching row it returns an invalid QVariant.
    Query &cmd = *frmDB->qryCmd;
    cmd.Close();
    cmd.SetSQL(dictionary.findSql);
    cmd.setParam(QLatin1String(dictionary.nameParam), name);
    cmd.Open();
    const QVariant found = cmd.IsEmpty() ? QVariant() : cmd.FieldByName(QStringLiteral("CJID00")).Value();
    cmd.Close();
    return found;
}

qint64 StockDoc::addTypedName(const TypedNameDictionary &dictionary, const QString &name)
{
    QString pinyin;
    QString wubi;
    // Input codes are computed once, before any id is drawn, and reused for every attempt.
    GetPyWbCode(name, pinyin, wubi);
    // Held to the end of the save: no other workstation gives a code of the series meanwhile.
    if (dictionary.codeSeries)
        frmDB->DBHis->claimCodes(QLatin1String(dictionary.codeSeries));
    Query &cmd = *frmDB->qryCmd;
    // The code of a new entry is its id; an id whose code is held already gives way to the next.
    for (int attempt = 0; attempt < 100; ++attempt) {
        cmd.Close();
        cmd.SetSQL(dictionary.sequenceSql);
        cmd.Open();
        const qint64 id = cmd.FieldByName(QStringLiteral("CJID00")).AsInteger();
        cmd.Close();
        cmd.SetSQL(dictionary.insertSql);
        cmd.setParam(QStringLiteral("CJID00"), id);
        // The code is the decimal text of the id, e.g. 120 gives "120".
        cmd.setParam(QLatin1String(dictionary.codeParam), QString::number(id));
        cmd.setParam(QLatin1String(dictionary.nameParam), name);
        cmd.setParam(QStringLiteral("PYSM00"), pinyin);
        cmd.setParam(QStringLiteral("WBSM00"), wubi);
        cmd.ExecSQL();
        if (cmd.RowsAffected() > 0)
            return id;
    }
    // Reached only when all 100 attempts inserted nothing; the error carries the insert
    // statement's text.
    throw DbError(QStringLiteral("no free code for a new entry"), dictionary.insertSql);
}
