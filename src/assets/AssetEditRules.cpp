/*
 * Reads and writes the asset record for the modification windows through parameterized Query and
 * StoredProc calls. Single-value lookups go through firstValue, and nameById adds a trimmed-id
 * guard so an empty id returns an empty name without querying. save runs the record procedure
 * first, and only then either the department list or the single using department followed by the
 * KSSYSL recount, all inside one UnitOfWork. Any refusal rolls the unit back, and a DbError thrown
 * anywhere in it becomes a SaveOutcome instead of escaping to the window.
 */
#include "AssetEditRules.h"

#include "DbError.h"
#include "MaintenanceProc.h"
#include "Money.h"
#include "Query.h"
#include "StoredProc.h"
#include "SysLogin.h"
#include "SysParameter.h"
#include "TextUtil.h"
#include "UnitOfWork.h"

namespace {

using TextUtil::delphiTrim;

// Binds every entry of params by name, opens the query and returns the first column of the first
// row. An empty result gives an invalid QVariant, which valueFieldsUnlocked reads as "no row" and
// activeDepartmentCount turns into 0 through toInt.
QVariant firstValue(const QString &sql, const QVariantHash &params)
{
    Query query;
    query.SetSQL(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.setParam(it.key(), it.value());
    query.Open();
    return query.IsEmpty() ? QVariant() : query.value(0, 0);
}

QString nameById(const QString &sql, const QString &id)
{
    // The id is trimmed both for the emptiness test and for the bound value, so " 12 " looks up
    // "12".
    if (delphiTrim(id).isEmpty())
        return QString();
    return Field::valueText(firstValue(sql, {{QStringLiteral("ID"), delphiTrim(id)}}));
}

} // namespace

QString AssetEditRules::loadSql()
{
    return QStringLiteral(
        " select  E.ZDMC00,C.SBLBMC,D.TJLBMC,F.CGFSMC,G.WHQKMC, A.* ,"
        "(select sccjid from sb_rckmx0 where rcmxid = a.rcmxid) sccjid "
        "from  sb_da0000 A,bm_sbbm00 B,bm_sblb00 C,bm_sbtjlb D,BM_ZDZH00 E,BM_CGFS00 F,BM_WHQK00 G"
        " where  A.sbid00 = B.sbid00(+)  and  B.SBLBID = C.SBLBID(+)  and  B.TJLBID = D.TJLBID(+) "
        "   and  A.JDLB00 = E.ZDID00(+)  and  A.DAXXID =:lvDAXXID  and  A.CGFS00 = F.CGFS00(+)  and A.WHQK00 "
        "= "
        "G.WHQK00(+)");
}

bool AssetEditRules::valueFieldsUnlocked(qint64 record)
{
    // Without SysParams the setting counts as "N", so the lock then rests only on the accumulated
    // depreciation.
    const QString allowed = SysParams ? SysParams->GetCS(QStringLiteral("ZIZI_ZCXGNXZJ"), QStringLiteral("N"))
                                      : QStringLiteral("N");
    if (allowed == QLatin1String("Y"))
        return true;
    // A row comes back only when LJZJ00 is null or zero, so a valid first value means nothing has
    // been depreciated yet. A record with LJZJ00 = 350 returns no row and stays locked.
    return firstValue(QStringLiteral("select 1 from sb_da0000 where daxxid=:DAXXID and nvl(LJZJ00,0)=0"),
                      {{QStringLiteral("DAXXID"), record}})
        .isValid();
}

QStringList AssetEditRules::nameList(const QString &view)
{
    Query query;
    query.SetSQL(QStringLiteral(" select  *  from  %1 ").arg(view));
    query.Open();
    QStringList names;
    // Rows are read from First to Eof, so the list keeps the view's row order, and an empty view
    // gives an empty list.
    for (query.First(); !query.Eof(); query.Next())
        names << delphiTrim(query.FieldByName(QStringLiteral("MC0000")).AsString());
    return names;
}

QString AssetEditRules::methodName(const QString &code)
{
    return nameById(QStringLiteral(" select  MC0000  from  VW_SB_ZJFFZD  where  ID0000 = :ID "), code);
}

QString AssetEditRules::employeeName(const QString &id)
{
    return nameById(QStringLiteral(" select  ZWXM00  from  BM_YGBM00  where  YGBH00 =:ID "), id);
}

QString AssetEditRules::departmentName(const QString &id)
{
    return nameById(QStringLiteral(" select  BMMC00  from  BM_BMBM00  where  BMBH00 =:ID "), id);
}

QString AssetEditRules::supplierName(const QString &id)
{
    return nameById(QStringLiteral(" select  CJMC00  from  BM_CJ0000  where  CJID00 =:ID "), id);
}

AssetEditRules::Manufacturer AssetEditRules::manufacturer(const QString &id)
{
    // A blank id, like an id with no row, returns a Manufacturer whose three fields are empty.
    if (delphiTrim(id).isEmpty())
        return {};
    Query query;
    query.SetSQL(QStringLiteral("select b.CJID00, b.SCCJZW, b.GJMC00 from BM_SBSCCJ b where b.CJID00 = :ID"));
    query.setParam(QStringLiteral("ID"), delphiTrim(id));
    query.Open();
    if (query.IsEmpty())
        return {};
    return {query.FieldByName(QStringLiteral("CJID00")).AsString(),
            query.FieldByName(QStringLiteral("SCCJZW")).AsString(),
            query.FieldByName(QStringLiteral("GJMC00")).AsString()};
}

QString AssetEditRules::lineManufacturerId(const QString &line)
{
    const QString id = delphiTrim(line);
    // Line "0" is treated like a blank line and never queried.
    if (id.isEmpty() || id == QLatin1String("0"))
        return QString();
    return Field::valueText(
        firstValue(QStringLiteral("select nvl(SCCJID,'') from sb_rckmx0 where rcmxid = :ID"),
                   {{QStringLiteral("ID"), id}}));
}

int AssetEditRules::activeDepartmentCount(qint64 record)
{
    return firstValue(QStringLiteral("select count(*) from SB_SYKS00 where DAXXID=:DAXXID and SYZT00='Y'"),
                      {{QStringLiteral("DAXXID"), record}})
        .toInt();
}

AssetEditRules::SaveOutcome AssetEditRules::save(const SaveRequest &request)
{
    // One call of SP_SB_DAXX00_KSSYDJ for the record. save calls it with number "0", percent 0 and
    // amount 0 when endOtherDepartments is set, then with the chosen department, 100 and
    // request.value.
    auto department = [&request](const QString &number, const QString &previous, double percent,
                                 const QVariant &amount) {
        StoredProc proc(nullptr, QStringLiteral("SP_SB_DAXX00_KSSYDJ"));
        proc.setParam(QStringLiteral("AD_DAXXID"), request.record);
        proc.setParam(QStringLiteral("AD_BMBH00"), number);
        proc.setParam(QStringLiteral("AD_FTJE00"), amount);
        proc.setParam(QStringLiteral("AD_SYBFB0"), percent);
        proc.setParam(QStringLiteral("AS_QYRQ00"), request.inUseDate);
        // An empty previous department is sent as "0".
        proc.setParam(QStringLiteral("ad_YBMBH0"), previous.isEmpty() ? QStringLiteral("0") : previous);
        proc.setParam(QStringLiteral("AD_CZY000"), LoginState.CurUserID);
        return ExecMaintenanceProc(proc);
    };
    try {
        const MaintenanceOutcome outcome = UnitOfWork::run([&](UnitOfWork &unit) {
            // the record procedure refuses a record changed since the window read it (its
            // RecordAsLoaded parameter), before anything of the save is written
            StoredProc proc(nullptr, QStringLiteral("SP_SB_DAXX00_REG000"));
            for (auto it = request.params.cbegin(); it != request.params.cend(); ++it)
                proc.setParam(it.key(), it.value());
            // Each later step runs only while answer.accepted stays true, so a refusal of the
            // record procedure leaves the departments untouched.
            MaintenanceOutcome answer = ExecMaintenanceProc(proc);
            // A present department list wins: the single-department flags are then ignored, and
            // the list's amounts are apportioned from the value converted to cents by
            // Money::toCents.
            if (answer.accepted && request.departmentList) {
                answer =
                    DepartmentListRules::registerList(request.record, request.inUseDate,
                                                      *request.departmentList, Money::toCents(request.value));
            } else if (answer.accepted && request.registerDepartment) {
                if (request.endOtherDepartments)
                    answer = department(QStringLiteral("0"), QString(), 0, 0);
                if (answer.accepted)
                    answer = department(request.department, request.previousDepartment, 100, request.value);
                // KSSYSL is recounted inside the same unit after the procedure calls, so the count
                // includes the department just registered.
                if (answer.accepted) {
                    Query count;
                    count.SetSQL(
                        QStringLiteral("update SB_DA0000 set KSSYSL = (select count(*) from SB_SYKS00 "
                                       "where DAXXID = :DAXXID and SYZT00 = 'Y') where DAXXID = :DAXXID"));
                    count.setParam(QStringLiteral("DAXXID"), request.record);
                    count.ExecSQL();
                }
            }
            // A refused step also undoes what the earlier accepted steps of this unit wrote.
            if (!answer.accepted)
                unit.rollback();
            return answer;
        });
        if (!outcome.accepted)
            return {false, outcome.userMessage, outcome.systemMessage};
        return {true, QString(), QString()};
    } catch (const DbError &e) {
        return {false, e.message(), e.sql()};
    }
}

bool AssetEditRules::inStore(const QString &stockFlag)
{
    // Only "1" and "2" after trimming count; any other flag, empty included, means not in store.
    const QString flag = delphiTrim(stockFlag);
    return flag == QLatin1String("1") || flag == QLatin1String("2");
}
