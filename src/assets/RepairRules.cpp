/*
 * Supplies the statements for a record's repairs and a repair's parts, checks the repair dialog's
 * entries, and saves a repair with its parts. Each check returns the first fault it finds, so the
 * dialog can point at that cell or control. save works inside UnitOfWork::run. For operation code
 * "1" it first draws WXID00 from a sequence. It then registers the repair through
 * SP_SB_DAXX00_WXREG0 and each part that has a catalogue id through SP_SB_DAXX00_WXPJ00, stops at
 * the first refusal and rolls the unit back. The small helpers turn a blank entry into "0" or into
 * null before it is bound.
 */
#include "RepairRules.h"

#include "CheckRoutines.h"
#include "DbError.h"
#include "HisPublic.h"
#include "MaintenanceProc.h"
#include "Query.h"
#include "StoredProc.h"
#include "SysLogin.h"
#include "TextUtil.h"
#include "UnitMessage.h"
#include "UnitOfWork.h"

#include <QDateTime>

using TextUtil::delphiTrim;

// The (+) outer joins keep repairs that have no in-house department or no external repairer; for
// those rows CJMC00 or BMMC00 comes back null.
QString RepairRules::listSql()
{
    return QStringLiteral(" select C.CJMC00,B.BMMC00,A.*  from  SB_WX0000 A,BM_BMBM00 B,BM_CJ0000 C where "
                          "A.ZXKS00 = B.BMBH00(+)  and A.WXDWID = C.CJID00(+)  and  A.DAXXID =:lvDAXXID "
                          " order by A.WXID00");
}

// The outer join keeps parts that were not taken from a card; their DAH000 is null.
QString RepairRules::partsSql()
{
    return QStringLiteral(
        " select  a.*,b.DAH000  from   SB_WXPJ00 a,sb_da0000 b  where  a.WXID00 =:lvWXID00 and "
        "a.daxxid=b.daxxid(+) order by a.WXPJID");
}

namespace {

bool isNumber(const QString &text)
{
    const QString trimmed = delphiTrim(text);
    bool ok = false;
    (trimmed.isEmpty() ? QStringLiteral("0") : trimmed).toDouble(&ok);
    return ok;
}

// Used for numeric procedure parameters, where a blank entry must still bind a number.
QString orZero(const QString &text)
{
    const QString trimmed = delphiTrim(text);
    return trimmed.isEmpty() ? QStringLiteral("0") : trimmed;
}

// Used for id parameters: a blank entry binds null rather than 0, so no id 0 is written.
QVariant numberOrNull(const QString &text)
{
    const QString trimmed = delphiTrim(text);
    return trimmed.isEmpty() ? QVariant() : QVariant(trimmed);
}

} // namespace

// Rows without a catalogue id are skipped here, just as save skips them. Quantity is checked
// before price, and a price that is a number still has to pass AmountMessage. For example, if row
// 2 has quantity "x", the result is {2, false, quantity message}.
RepairRules::BadNumber RepairRules::checkNumbers(const QList<Part> &parts)
{
    for (int i = 0; i < parts.size(); ++i) {
        if (delphiTrim(parts.at(i).catalogueId).isEmpty())
            continue;
        if (!isNumber(parts.at(i).quantity))
            return {i, false, QStringLiteral("系统要求您所输入的数量是数值,请重新输入!")};
        if (!isNumber(parts.at(i).price))
            return {i, true, QStringLiteral("系统要求您所输入的单价是数值,请重新输入!")};
        if (const QString message = AmountMessage(QStringLiteral("单价"), parts.at(i).price);
            !message.isEmpty())
            return {i, true, message};
    }
    // Index -1 with an empty message means every row passed.
    return {};
}

// Each pair holds the control's object name for focusing and the label shown in the message. The
// own cost is checked before the external cost.
RepairRules::CostFault RepairRules::checkCosts(const QString &ownCost, const QString &externalCost)
{
    const std::pair<const char *, const char *> costs[] = {{"edZXJE00", "自修金额"},
                                                           {"edWXJE00", "外修金额"}};
    const QString *texts[] = {&ownCost, &externalCost};
    for (int i = 0; i < 2; ++i)
        if (const QString message = AmountMessage(QString::fromUtf8(costs[i].second), *texts[i]);
            !message.isEmpty())
            return {QLatin1String(costs[i].first), message};
    return {};
}

// Dates are compared first, so a later sending day is reported as a date fault. After that the
// full moments must be strictly ordered: sending and repair at the same minute of the same day
// gives the time message.
RepairRules::DateCheck RepairRules::checkMoments(const QDateTime &sent, const QDateTime &repaired)
{
    if (sent.date() > repaired.date())
        return {QStringLiteral("修复日期不能小于送修日期,请重新输入！"), true};
    if (!(repaired > sent))
        return {QStringLiteral("修复时间不能小于送修时间,请重新输入！"), false};
    return {};
}

bool RepairRules::save(Repair &repair, const QString &operationCode)
{
    // Holds the caller's id, so that every attempt starts from it and every failure puts it back.
    const qint64 drawn = repair.repair;
    try {
        // Run again after a conflict, from a new id for a new repair.
        const MaintenanceOutcome outcome = UnitOfWork::run([&](UnitOfWork &unit) {
            // Each attempt, including a rerun after a conflict, starts from the caller's id. For
            // operation code "1" it then draws a fresh one.
            repair.repair = drawn;
            if (operationCode == QLatin1String("1")) {
                Query query;
                query.SetSQL(QStringLiteral(" select   SQ_SB_WX0000_WXID00.nextval  NUM  from  dual "));
                query.Open();
                // The id is drawn inside the unit of work, so each attempt uses its own sequence
                // value.
                repair.repair = query.FieldByName(QStringLiteral("NUM")).AsInteger();
            }
            StoredProc proc;
            proc.setStoredProcName(QStringLiteral("SP_SB_DAXX00_WXREG0"));
            proc.setParam(QStringLiteral("ad_WXID00"), repair.repair);
            proc.setParam(QStringLiteral("ad_DAXXID"), repair.record);
            proc.setParam(QStringLiteral("ad_SYBM00"),
                          repair.department > 0 ? QVariant(repair.department) : QVariant());
            proc.setParam(QStringLiteral("as_SXRQ00"), repair.sentDate);
            proc.setParam(QStringLiteral("as_SXSJ00"), repair.sentTime);
            proc.setParam(QStringLiteral("as_SXYY00"), repair.reason);
            proc.setParam(QStringLiteral("as_XFRQ00"), repair.repairedDate);
            proc.setParam(QStringLiteral("as_XFSJ00"), repair.repairedTime);
            proc.setParam(QStringLiteral("as_WXQK00"), repair.result);
            proc.setParam(QStringLiteral("as_WXR000"), repair.repairer);
            proc.setParam(QStringLiteral("ad_ZXJE00"), orZero(repair.ownCost));
            proc.setParam(QStringLiteral("ad_ZXKS00"), numberOrNull(repair.ownDepartment));
            proc.setParam(QStringLiteral("ad_WXJE00"), orZero(repair.externalCost));
            proc.setParam(QStringLiteral("ad_WXDWID"), numberOrNull(repair.externalRepairer));
            // The parts amount always goes as 0 from here.
            proc.setParam(QStringLiteral("ad_PJJE00"), 0);
            proc.setParam(QStringLiteral("ad_HXCS00"), orZero(repair.reRepairs));
            proc.setParam(QStringLiteral("as_BZ0000"), repair.remark);
            proc.setParam(QStringLiteral("as_CZBZ00"), operationCode);
            proc.setParam(QStringLiteral("ad_CZY000"), LoginState.CurUserID);
            MaintenanceOutcome answer = ExecMaintenanceProc(proc);
            // answer holds the latest outcome. A refusal of the repair or of any earlier part
            // stops the loop, and that refusal is what gets returned.
            for (const Part &part : std::as_const(repair.parts)) {
                if (!answer.accepted)
                    break;
                if (delphiTrim(part.catalogueId).isEmpty())
                    continue;
                StoredProc partProc;
                partProc.setStoredProcName(QStringLiteral("SP_SB_DAXX00_WXPJ00"));
                // Id 0 for every part, whatever the operation code.
                partProc.setParam(QStringLiteral("ad_WXPJID"), 0);
                partProc.setParam(QStringLiteral("ad_WXID00"), repair.repair);
                partProc.setParam(QStringLiteral("ad_SBID00"), delphiTrim(part.catalogueId));
                partProc.setParam(QStringLiteral("as_SBMC00"), part.name);
                partProc.setParam(QStringLiteral("as_GG0000"), part.specification);
                partProc.setParam(QStringLiteral("as_XH0000"), part.model);
                partProc.setParam(QStringLiteral("as_JLDW00"), part.unit);
                partProc.setParam(QStringLiteral("ad_SL0000"), orZero(part.quantity));
                partProc.setParam(QStringLiteral("ad_DJ0000"), orZero(part.price));
                partProc.setParam(QStringLiteral("ad_DAXXID"), orZero(part.cardRecord));
                partProc.setParam(QStringLiteral("as_CZBZ00"), operationCode);
                partProc.setParam(QStringLiteral("ad_CZY000"), LoginState.CurUserID);
                answer = ExecMaintenanceProc(partProc);
            }
            // A refusal undoes the repair and any parts already written in this attempt.
            if (!answer.accepted)
                unit.rollback();
            return answer;
        });
        if (!outcome.accepted) {
            // The drawn id was rolled back, so the caller gets its own id again rather than
            // keeping an unused one.
            repair.repair = drawn;
            ShowErrorMessage(QStringLiteral("操作失败"), outcome.userMessage, outcome.systemMessage);
            return false;
        }
        return true;
    } catch (const DbError &e) {
        repair.repair = drawn;
        ShowErrorMessage(QStringLiteral("操作失败"), e.message(), e.sql());
        return false;
    }
}
