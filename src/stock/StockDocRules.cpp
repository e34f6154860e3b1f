#include "StockDocRules.h"

#include "HisPublic.h"
#include "Query.h"
#include "StoredProc.h"
#include "TextUtil.h"
#include "UnitOfWork.h"
#include "UnitDB.h"

namespace {

struct KindInfo
{
    const char *code;
    const char *category;
    const char *procedure;
    const char *ownKey;    // key under SB_GZDJHDL "Y"
    const char *sharedKey; // key otherwise
    int confirmFlag;
    const char *storeWarning;
};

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

QString StockDoc::numberKey(Kind kind, const QString &paramGZDJHDL)
{
    return QString::fromLatin1(paramGZDJHDL == QLatin1String("Y") ? info(kind).ownKey : info(kind).sharedKey);
}

qint64 StockDoc::drawDocumentId()
{
    Query &query = *frmDB->qryGeneral;
    query.Close();
    query.SetSQL(QStringLiteral("SELECT SQ_SB_RCK000_RCKID0.NEXTVAL AS RCKID0 FROM DUAL"));
    query.Open();
    const qint64 id = query.FieldByName(QStringLiteral("RCKID0")).AsInteger();
    query.Close();
    return id;
}

QString StockDoc::drawDocumentNumber(Kind kind, int store, const QString &paramGZDJHDL)
{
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
    return status == StatusOpen || (kind == Kind::Receipt && status == StatusPending);
}

QString StockDoc::lineLimitWarning(int lineCount, const QString &limit)
{
    const QString most = TextUtil::delphiTrim(limit);
    bool ok = false;
    if (most == QLatin1String("N") || lineCount <= most.toInt(&ok) || !ok)
        return QString();
    return QStringLiteral("一张单据最多允许输入") + most + QStringLiteral("条资产!");
}

QString StockDoc::ownOpenDocumentsSql(Kind kind)
{
    const QString open = kind == Kind::Receipt ? QStringLiteral(" and SHBZ00 in ('0','1')")
                                               : QStringLiteral(" and SHBZ00='1'");
    return QStringLiteral("select * from SB_RCK000 where DJLX00='%1'").arg(kindCode(kind)) +
           QStringLiteral(" and CKBH00=:CKBH00 and LRR000=:LRR000") + open;
}

QString StockDoc::closedPeriodCondition(const QString &dateColumn)
{
    return QStringLiteral(" and not exists(select 1 from VW_SB_YJHZB0 where %1>=JCKSRQ and %1<=JCJSRQ"
                          " and CKBH00=:YJ_CKBH00 and LX0000='1')")
        .arg(dateColumn);
}

bool StockDoc::closedPeriodRuleOn(const QString &paramSFXZYJHBYXDRSH)
{
    return paramSFXZYJHBYXDRSH == QLatin1String("Y");
}

QString StockDoc::stampSql(Kind kind)
{
    const QString set =
        QStringLiteral("set QRRQ00=TO_CHAR(sysdate,'YYYYMMDD'),QRSJ00=TO_CHAR(sysdate,'hh24:mi:ss'), "
                       "QRR000=:QRR000 ");
    switch (kind) {
    case Kind::Transfer:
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
    const QString keyName = kind == Kind::Transfer    ? QStringLiteral("DBDH00")
                            : kind == Kind::Scrapping ? QStringLiteral("BFDH00")
                                                      : QStringLiteral("RCKID0");
    return UnitOfWork::run([&] {
        ExecSQLText(stampSql(kind), {{QStringLiteral("QRR000"), user}, {keyName, key}});
        return frmDB->qryGeneral->RowsAffected();
    });
}

QString StockDoc::storeListSql()
{
    return QStringLiteral("select KFBMBH,KFBMMC from bm_sbkfb0 ");
}

QString StockDoc::notAStoreWarning(Kind kind)
{
    return QString::fromUtf8(info(kind).storeWarning);
}

bool StockDoc::isStore(int deptId)
{
    Query &query = *frmDB->qryGeneral;
    query.Close();
    query.SetSQL(storeListSql());
    query.Open();
    const bool found = query.Locate(QStringLiteral("KFBMBH"), deptId);
    query.Close();
    return found;
}

void StockDoc::postReceipt(qint64 id, int user, int store)
{
    UnitOfWork::run([&] {
        StoredProc proc(frmDB->DBHis.get(), postingProcedure(Kind::Receipt));
        proc.setParam(QStringLiteral("AS_RCKID0"), QString::number(id));
        proc.setParam(QStringLiteral("AS_LRR000"), QString::number(user));
        proc.setParam(QStringLiteral("AS_DLKS00"), QString::number(store));
        proc.ExecProc();
    });
}

QString StockDoc::postIssue(qint64 id, int user, int store)
{
    StoredProc proc(frmDB->DBHis.get(), postingProcedure(Kind::Issue));
    proc.setParam(QStringLiteral("AS_RCKID0"), QString::number(id));
    proc.setParam(QStringLiteral("AS_SHR000"), QString::number(user));
    proc.setParam(QStringLiteral("AS_SHKS00"), QString::number(store));
    proc.setParam(QStringLiteral("RS_CWMS00"), QString());
    UnitOfWork unit;
    proc.ExecProc();
    const QString refusal = proc.paramText(QStringLiteral("RS_CWMS00"));
    if (refusal.isEmpty())
        unit.commit();
    else
        unit.rollback();
    return refusal;
}

void StockDoc::cancelPosting(Kind kind, const QVariant &key, int user)
{
    UnitOfWork::run([&] {
        StoredProc proc(frmDB->DBHis.get(), kind == Kind::Receipt ? QStringLiteral("SP_SB_RKDSH_QX")
                                                                  : QStringLiteral("SP_SB_CKDSH_QX"));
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
