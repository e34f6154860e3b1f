// Procedures of the events in an asset's life: use figures (SP_SB_DAXX00_SYREG0), suspensions
// (SP_SB_DAXX00_TYQK00), repairs and their parts (SP_SB_DAXX00_WXREG0, SP_SB_DAXX00_WXPJ00), the
// quality grade (SP_SB_DAXX00_ZLDJTZ), the depreciation method (SP_SB_DAXX00_ZJTZCL), value changes
// with catch-up (SP_SB_DAXX00_ZCZJTZ) or re-depreciation (SP_SB_DAXX00_YZBDDZ), and the disposal
// (SP_SB_DAXX00_CZCL00).
//
// The protocol of the record procedures: AS_CZBZ00 tells what to do where there is a choice, a
// refusal comes back in AS_YHMSG0 (with a detail in AS_SYSMSG) and changes nothing, for every check
// runs before the first write. They run in the caller's transaction, take the write lock first and
// never commit.

#include "HisDbInternal.h"

#include "AssetArithmetic.h"
#include "HisConnection.h"
#include "Money.h"
#include "ProcedureKit.h"
#include "Query.h"
#include "SequenceStore.h"
#include "StoredProc.h"
#include "TextUtil.h"

#include <cmath>

namespace {

using namespace ProcedureKit;

// The three values of AS_CZBZ00 that the record procedures tell apart; each procedure passes
// operation() the subset it accepts, so an operation outside that subset is refused before
// anything else is read.
const QString kOpAdd = QStringLiteral("1");
const QString kOpChange = QStringLiteral("2");
const QString kOpDelete = QStringLiteral("3");

// Reads AS_CZBZ00 trimmed and refuses it unless it is one of the allowed values, naming both the
// value and the procedure in the detail; the suspension register passes only add and change, so a
// "3" is refused there.
QString operation(const ProcCall &call, const QString &proc, const QStringList &allowed)
{
    const QString op = trimmed(call, QStringLiteral("AS_CZBZ00"));
    if (!allowed.contains(op))
        refuse(QStringLiteral("操作类型不正确：%1").arg(op),
               QStringLiteral("%1: AS_CZBZ00 '%2'").arg(proc, op));
    return op;
}

// The record of the call's AD_DAXXID, locked, with its columns; refused when it is missing or no
// longer valid (ProcedureKit::lockValidRecord: retired by a card change, disposed of), with the
// message given for a disposed record.
QVariantHash record(HisConnection &db, const ProcCall &call, const QString &proc,
                    const QString &disposedMessage = QString())
{
    // AD_DAXXID is read as a whole number under the label 档案编号 and handed to lockValidRecord,
    // which both locks the record and checks that it is still valid; every caller takes the
    // record's columns from the hash it returns.
    const qint64 id = wholeNumber(call, QStringLiteral("AD_DAXXID"), QStringLiteral("档案编号"));
    return lockValidRecord(db, id, proc, disposedMessage);
}

// Gives a null QVariant when number() yields no value, so the column is written as NULL rather
// than 0; the value itself is passed through unchanged.
QVariant numberOrNull(const ProcCall &call, const QString &name, const QString &what)
{
    const std::optional<double> value = number(call, name, what);
    return value ? QVariant(*value) : QVariant();
}

// The same as numberOrNull, but the parameter is read by amount() rather than number(), so it goes
// through the amount reading for money columns.
QVariant amountOrNull(const ProcCall &call, const QString &name, const QString &what)
{
    const std::optional<double> value = amount(call, name, what);
    return value ? QVariant(*value) : QVariant();
}

// The code of a name in one of the name lists (ID0000, MC0000); refused when the list lacks it.
QString codeOfName(HisConnection &db, const QString &list, const QString &name, const QString &what,
                   const QString &proc)
{
    // An empty name is refused before any lookup, with a message built from the label the caller
    // passes in what.
    if (name.isEmpty())
        refuse(QStringLiteral("%1不能为空！").arg(what),
               QStringLiteral("%1: %2 name is empty").arg(proc, list));
    // The list is one of the fixed view names the callers pass (VW_SB_ZJFFZD, VW_SB_ZDLBZD) and is
    // put into the text of the SQL; only the name is bound.
    const QVariant code =
        firstValue(db, QStringLiteral("SELECT ID0000 FROM %1 WHERE MC0000 = :MC0000").arg(list),
                   {{QStringLiteral("MC0000"), name}});
    // An invalid value means no row matched, and a null value means a row whose ID0000 is empty;
    // both are refused as a name that is not in the list.
    if (!code.isValid() || code.isNull())
        refuse(QStringLiteral("%1[%2]不存在，请重新选择！").arg(what, name),
               QStringLiteral("%1: '%2' is not in %3").arg(proc, name, list));
    // The code is returned as text, and that text is what is written to ZJFF00 or JDLB00.
    return Field::valueText(code);
}

// --- SP_SB_DAXX00_SYREG0 --------------------------------------------------------------------------

// Adds ("1", AD_SYID00 0), changes ("2") or deletes ("3") a use row of the record. A changed row
// keeps the department it was filed under; only a new row takes AD_SYKS00.
void spUseRegister(ProcCall &call)
{
    runRecordProcedure(call, [&call] {
        const QString proc = QStringLiteral("SP_SB_DAXX00_SYREG0");
        HisConnection &db = call.connection;
        // The use register accepts all three operations.
        const QString op = operation(call, proc, {kOpAdd, kOpChange, kOpDelete});
        // Only DAXXID is taken from the locked record; the lock and the validity check are the
        // reason for calling it.
        const qint64 id = record(db, call, proc).value(QStringLiteral("DAXXID")).toLongLong();
        // For an add, this number only fills the key and is replaced further down by a value from
        // SQ_SB_SY0000_SYID00, so a caller's AD_SYID00 has no effect on a new row.
        qint64 row = wholeNumber(call, QStringLiteral("AD_SYID00"), QStringLiteral("使用记录编号"));
        // The key pairs the use row with its record, so a change or deletion cannot reach a use
        // row that belongs to another record through this one.
        const QVariantHash key{{QStringLiteral("SYID00"), row}, {QStringLiteral("DAXXID"), id}};
        // Change and delete require the row to exist under this record; an add skips the check
        // because its id is drawn afresh.
        if (op != kOpAdd &&
            !firstRow(db,
                      QStringLiteral("SELECT 1 FROM SB_SY0000 WHERE SYID00 = :SYID00 AND DAXXID = :DAXXID"),
                      key))
            refuse(QStringLiteral("该使用记录不存在或已被删除！"),
                   QStringLiteral("%1: no use row %2 of record %3").arg(proc).arg(row).arg(id));
        // A deletion returns before the date and the figures are read, so none of them is needed
        // or checked for it.
        if (op == kOpDelete) {
            exec(db, QStringLiteral("DELETE FROM SB_SY0000 WHERE SYID00 = :SYID00 AND DAXXID = :DAXXID"),
                 key);
            return;
        }
        const QString date = trimmed(call, QStringLiteral("AS_TJRQ00"));
        // The date is checked only for its length of eight characters; its digits are not checked
        // as a calendar date.
        if (date.size() != 8)
            refuse(QStringLiteral("统计日期不正确！"), QStringLiteral("%1: AS_TJRQ00 '%2'").arg(proc, date));
        // The hash carries every column for both the INSERT and the UPDATE; columns the UPDATE
        // does not name are left unused there.
        QVariantHash values{
            {QStringLiteral("SYID00"), row},
            {QStringLiteral("DAXXID"), id},
            {QStringLiteral("TJRQ00"), date},
            {QStringLiteral("SYCS00"),
             numberOrNull(call, QStringLiteral("AD_SYCS00"), QStringLiteral("使用次数"))},
            {QStringLiteral("BZCS00"),
             numberOrNull(call, QStringLiteral("AD_BZCS00"), QStringLiteral("标准次数"))},
            {QStringLiteral("SYSJ00"),
             numberOrNull(call, QStringLiteral("AD_SYSJ00"), QStringLiteral("使用时间"))},
            {QStringLiteral("BZSJ00"),
             numberOrNull(call, QStringLiteral("AD_BZSJ00"), QStringLiteral("标准时间"))},
            {QStringLiteral("SJXS00"), trimmed(call, QStringLiteral("AS_SJXS00"))},
            {QStringLiteral("JFJE00"),
             numberOrNull(call, QStringLiteral("AD_JFJE00"), QStringLiteral("收费额"))},
            {QStringLiteral("CLXHJE"),
             numberOrNull(call, QStringLiteral("AD_CLXHJE"), QStringLiteral("材料消耗"))},
            {QStringLiteral("QTXHJE"),
             numberOrNull(call, QStringLiteral("AD_QTXHJE"), QStringLiteral("其它消耗"))},
            {QStringLiteral("TJR000"),
             wholeNumber(call, QStringLiteral("AD_TJR000"), QStringLiteral("统计人"))},
            {QStringLiteral("BZ0000"), call.inText(QStringLiteral("AS_BZ0000"))},
        };
        // Only a new row requires a use department above zero; a change never reads AD_SYKS00.
        if (op == kOpAdd) {
            const qint64 department =
                wholeNumber(call, QStringLiteral("AD_SYKS00"), QStringLiteral("使用科室"));
            if (department <= 0)
                refuse(QStringLiteral("使用科室不能为空！"),
                       QStringLiteral("%1: AD_SYKS00 is empty").arg(proc));
            // QVariantHash::insert replaces the SYID00 put into values above, so the new row takes
            // the sequence value.
            values.insert(QStringLiteral("SYID00"), db.nextVal(QStringLiteral("SQ_SB_SY0000_SYID00")));
            values.insert(QStringLiteral("SYKS00"), department);
            exec(db,
                 QStringLiteral(
                     "INSERT INTO SB_SY0000 (SYID00, DAXXID, SYKS00, TJRQ00, SYCS00, BZCS00, SYSJ00, "
                     "BZSJ00, SJXS00, JFJE00, CLXHJE, QTXHJE, TJR000, BZ0000) VALUES (:SYID00, "
                     ":DAXXID, :SYKS00, :TJRQ00, :SYCS00, :BZCS00, :SYSJ00, :BZSJ00, :SJXS00, "
                     ":JFJE00, :CLXHJE, :QTXHJE, :TJR000, :BZ0000)"),
                 values);
        } else {
            // SYKS00 is not in the SET list, which is how a changed row keeps the department it
            // was filed under.
            exec(db,
                 QStringLiteral("UPDATE SB_SY0000 SET TJRQ00 = :TJRQ00, SYCS00 = :SYCS00, BZCS00 = :BZCS00, "
                                "SYSJ00 = :SYSJ00, BZSJ00 = :BZSJ00, SJXS00 = :SJXS00, JFJE00 = :JFJE00, "
                                "CLXHJE = :CLXHJE, QTXHJE = :QTXHJE, TJR000 = :TJR000, BZ0000 = :BZ0000 "
                                "WHERE SYID00 = :SYID00 AND DAXXID = :DAXXID"),
                 values);
        }
    });
}

// --- SP_SB_DAXX00_TYQK00 --------------------------------------------------------------------------

// Adds ("1", TYBZ00 '1') or changes ("2") a suspension period; a restore is a change whose end is
// the moment passed. An ended period is not changed; a changed period keeps its department. Only
// an asset in use (SYZT00 '2', or '3' suspended already) is suspended: one in a store room is in
// use nowhere, and an issue would put it in use with the period in force.
void spSuspensionRegister(ProcCall &call)
{
    runRecordProcedure(call, [&call] {
        const QString proc = QStringLiteral("SP_SB_DAXX00_TYQK00");
        HisConnection &db = call.connection;
        // Only add and change are accepted: a suspension period is never deleted, and a restore is
        // sent as a change.
        const QString op = operation(call, proc, {kOpAdd, kOpChange});
        const QVariantHash stored = record(db, call, proc);
        const qint64 id = stored.value(QStringLiteral("DAXXID")).toLongLong();
        // SYZT00 is trimmed before the comparison, so a padded stored value still matches '2' or
        // '3'.
        const QString useState =
            TextUtil::delphiTrim(Field::valueText(stored.value(QStringLiteral("SYZT00"))));
        // The in-use check applies to adds only; changing an existing period does not look at the
        // record's use state again.
        if (op == kOpAdd && useState != QLatin1String("2") && useState != QLatin1String("3"))
            refuse(
                QStringLiteral("该资产不在使用中，不能停用！"),
                QStringLiteral("%1: DAXXID %2 is not in use (SYZT00 '%3')").arg(proc).arg(id).arg(useState));
        const QString start = trimmed(call, QStringLiteral("AS_TYKSRQ"));
        const QString end = trimmed(call, QStringLiteral("AS_TYJSRQ"));
        // Both dates must be eight characters; their times are stored as passed and are not
        // checked.
        if (start.size() != 8 || end.size() != 8)
            refuse(QStringLiteral("停用日期不正确！"),
                   QStringLiteral("%1: dates '%2' '%3'").arg(proc, start, end));
        // The dates are compared as strings, which orders them as dates because both are eight
        // digits of the form YYYYMMDD, e.g. "20240131" < "20240201".
        if (end < start)
            refuse(QStringLiteral("非法数据,停用的截止日期不能小于停用的开始日期!"),
                   QStringLiteral("%1: end %2 before start %3").arg(proc, end, start));
        // The reason is checked in its trimmed form, but it is stored as sent (call.inText), with
        // any surrounding spaces kept.
        if (trimmed(call, QStringLiteral("AS_TYYY00")).isEmpty())
            refuse(QStringLiteral("停用原因不能为空！"), QStringLiteral("%1: AS_TYYY00 is empty").arg(proc));
        QVariantHash values{
            {QStringLiteral("DAXXID"), id},
            {QStringLiteral("TYKSRQ"), start},
            {QStringLiteral("TYKSSJ"), trimmed(call, QStringLiteral("AS_TYKSSJ"))},
            {QStringLiteral("TYJSRQ"), end},
            {QStringLiteral("TYJSSJ"), trimmed(call, QStringLiteral("AS_TYJSSJ"))},
            {QStringLiteral("TYYY00"), call.inText(QStringLiteral("AS_TYYY00"))},
            {QStringLiteral("CZY000"),
             wholeNumber(call, QStringLiteral("AD_CZY000"), QStringLiteral("操作员"))},
            {QStringLiteral("CZRQ00"), trimmed(call, QStringLiteral("AS_CZRQ00"))},
            {QStringLiteral("CZSJ00"), trimmed(call, QStringLiteral("AS_CZSJ00"))},
            {QStringLiteral("BZ0000"), call.inText(QStringLiteral("AS_BZ0000"))},
        };
        // Unlike the use register, the department is optional here: a value of zero or below is
        // stored as NULL.
        if (op == kOpAdd) {
            const qint64 department =
                wholeNumber(call, QStringLiteral("AD_SYKS00"), QStringLiteral("使用科室"));
            // The new period's id always comes from SQ_SB_TY0000_TYID00; AD_TYID00 is read only on
            // a change.
            values.insert(QStringLiteral("TYID00"), db.nextVal(QStringLiteral("SQ_SB_TY0000_TYID00")));
            values.insert(QStringLiteral("SYKS00"), department > 0 ? QVariant(department) : QVariant());
            // TYBZ00 is written as the literal '1', which marks the period as in force; the change
            // path below accepts only periods in that state.
            exec(db,
                 QStringLiteral(
                     "INSERT INTO SB_TY0000 (TYID00, DAXXID, SYKS00, TYKSRQ, TYKSSJ, TYJSRQ, TYJSSJ, "
                     "TYYY00, TYBZ00, CZY000, CZRQ00, CZSJ00, BZ0000) VALUES (:TYID00, :DAXXID, "
                     ":SYKS00, :TYKSRQ, :TYKSSJ, :TYJSRQ, :TYJSSJ, :TYYY00, '1', :CZY000, :CZRQ00, "
                     ":CZSJ00, :BZ0000)"),
                 values);
            return;
        }
        // A change names its period by AD_TYID00, and the lookup below is bound to the record's
        // DAXXID as well.
        const qint64 period = wholeNumber(call, QStringLiteral("AD_TYID00"), QStringLiteral("停用记录编号"));
        values.insert(QStringLiteral("TYID00"), period);
        const QVariant state = firstValue(
            db, QStringLiteral("SELECT TYBZ00 FROM SB_TY0000 WHERE TYID00 = :TYID00 AND DAXXID = :DAXXID"),
            {{QStringLiteral("TYID00"), period}, {QStringLiteral("DAXXID"), id}});
        // An invalid value means no period with that id under this record.
        if (!state.isValid())
            refuse(QStringLiteral("该停用记录不存在或已被删除！"),
                   QStringLiteral("%1: no period %2 of record %3").arg(proc).arg(period).arg(id));
        // A period whose TYBZ00 is anything but '1' is treated as ended and is refused.
        if (Field::valueText(state) != QLatin1String("1"))
            refuse(QStringLiteral("该停用记录已失效，不能进行修改操作！"),
                   QStringLiteral("%1: period %2 has ended").arg(proc).arg(period));
        // The UPDATE does not touch SYKS00 or TYBZ00, so a changed period keeps its department and
        // its state.
        exec(db,
             QStringLiteral("UPDATE SB_TY0000 SET TYKSRQ = :TYKSRQ, TYKSSJ = :TYKSSJ, TYJSRQ = :TYJSRQ, "
                            "TYJSSJ = :TYJSSJ, TYYY00 = :TYYY00, CZY000 = :CZY000, CZRQ00 = :CZRQ00, "
                            "CZSJ00 = :CZSJ00, BZ0000 = :BZ0000 WHERE TYID00 = :TYID00 AND DAXXID = :DAXXID"),
             values);
    });
}

// --- SP_SB_DAXX00_WXREG0, SP_SB_DAXX00_WXPJ00 -----------------------------------------------------

// The repair's parts amount is the sum of its parts, in cents; beyond the limit of amounts it is
// refused as every amount is, before it is written.
void updatePartsAmount(HisConnection &db, qint64 repair)
{
    const QVariantHash key{{QStringLiteral("WXID00"), repair}};
    Query parts(&db);
    // All parts rows of the repair are read. With no rows, cents stays 0 and PJJE00 is written as
    // 0.
    prepare(parts, QStringLiteral("SELECT ZJE000 FROM SB_WXPJ00 WHERE WXID00 = :WXID00"), key).Open();
    qint64 cents = 0;
    // The amounts are summed in cents through Money::add. For example, parts of 12.34 and 0.66
    // give 1234 + 66 = 1300 cents, written as 13.00.
    for (int row = 0; row < parts.RecordCount(); ++row)
        cents = Money::add(cents, Money::toCents(parts.value(row, 0)));
    // The total is checked against the amount limit before the UPDATE, so a total that is too
    // large is refused instead of being written.
    checkAmount(Money::fromCents(cents), QStringLiteral("PJJE00"), QStringLiteral("维修配件金额合计"));
    exec(db, QStringLiteral("UPDATE SB_WX0000 SET PJJE00 = :PJJE00 WHERE WXID00 = :WXID00"),
         {{QStringLiteral("WXID00"), repair}, {QStringLiteral("PJJE00"), Money::fromCents(cents)}});
}

// The repair row AD_WXID00 (drawn by the caller from SQ_SB_WX0000_WXID00): "1" adds it, "2" changes
// it and removes its parts, which the caller then sends again as they stand, "3" deletes it with its
// parts.
void spRepairRegister(ProcCall &call)
{
    runRecordProcedure(call, [&call] {
        const QString proc = QStringLiteral("SP_SB_DAXX00_WXREG0");
        HisConnection &db = call.connection;
        // The repair register accepts all three operations.
        const QString op = operation(call, proc, {kOpAdd, kOpChange, kOpDelete});
        const qint64 id = record(db, call, proc).value(QStringLiteral("DAXXID")).toLongLong();
        // The repair id is supplied by the caller on every operation, including an add.
        const qint64 repair = wholeNumber(call, QStringLiteral("AD_WXID00"), QStringLiteral("维修编号"));
        const QVariantHash key{{QStringLiteral("WXID00"), repair}, {QStringLiteral("DAXXID"), id}};
        // exists checks for the repair under this record only, and it is what change and delete
        // rely on.
        const bool exists = bool(firstRow(
            db, QStringLiteral("SELECT 1 FROM SB_WX0000 WHERE WXID00 = :WXID00 AND DAXXID = :DAXXID"), key));
        // For an add, the id must be above zero and not used by any repair of any record, so an id
        // 57 already held by another record is refused. For change and delete, the repair must
        // belong to this record.
        if (op == kOpAdd ? (repair <= 0 ||
                            firstRow(db, QStringLiteral("SELECT 1 FROM SB_WX0000 WHERE WXID00 = :WXID00"),
                                     {{QStringLiteral("WXID00"), repair}}))
                         : !exists)
            refuse(op == kOpAdd ? QStringLiteral("维修编号不正确！")
                                : QStringLiteral("该维修记录不存在或已被删除！"),
                   QStringLiteral("%1: repair %2 of record %3, operation %4")
                       .arg(proc)
                       .arg(repair)
                       .arg(id)
                       .arg(op));
        // Change and delete first remove the repair's parts. For a change, the caller sends them
        // again through SP_SB_DAXX00_WXPJ00 with AD_WXPJID 0, which adds them back.
        if (op != kOpAdd)
            exec(db, QStringLiteral("DELETE FROM SB_WXPJ00 WHERE WXID00 = :WXID00"),
                 {{QStringLiteral("WXID00"), repair}});
        // The parts are already gone at this point, so removing the repair row finishes a
        // deletion.
        if (op == kOpDelete) {
            exec(db, QStringLiteral("DELETE FROM SB_WX0000 WHERE WXID00 = :WXID00 AND DAXXID = :DAXXID"),
                 key);
            return;
        }
        // The send reason and the repair result are required only for add and change, because a
        // deletion has already returned.
        if (trimmed(call, QStringLiteral("AS_SXYY00")).isEmpty() ||
            trimmed(call, QStringLiteral("AS_WXQK00")).isEmpty())
            refuse(QStringLiteral("送修原因和修复情况不能为空！"),
                   QStringLiteral("%1: reason or result empty").arg(proc));
        // The operation date and time come from stampNow on the connection, not from the caller.
        const Stamp now = stampNow(db);
        const QVariantHash values{
            {QStringLiteral("WXID00"), repair},
            {QStringLiteral("DAXXID"), id},
            {QStringLiteral("SYBM00"),
             numberOrNull(call, QStringLiteral("AD_SYBM00"), QStringLiteral("使用部门"))},
            {QStringLiteral("SXRQ00"), trimmed(call, QStringLiteral("AS_SXRQ00"))},
            {QStringLiteral("SXSJ00"), trimmed(call, QStringLiteral("AS_SXSJ00"))},
            {QStringLiteral("SXYY00"), call.inText(QStringLiteral("AS_SXYY00"))},
            {QStringLiteral("XFRQ00"), trimmed(call, QStringLiteral("AS_XFRQ00"))},
            {QStringLiteral("XFSJ00"), trimmed(call, QStringLiteral("AS_XFSJ00"))},
            {QStringLiteral("WXQK00"), call.inText(QStringLiteral("AS_WXQK00"))},
            {QStringLiteral("WXR000"), call.inText(QStringLiteral("AS_WXR000"))},
            {QStringLiteral("ZXJE00"),
             amountOrNull(call, QStringLiteral("AD_ZXJE00"), QStringLiteral("自修金额"))},
            {QStringLiteral("ZXKS00"),
             numberOrNull(call, QStringLiteral("AD_ZXKS00"), QStringLiteral("自修科室"))},
            {QStringLiteral("WXJE00"),
             amountOrNull(call, QStringLiteral("AD_WXJE00"), QStringLiteral("外修金额"))},
            {QStringLiteral("WXDWID"),
             numberOrNull(call, QStringLiteral("AD_WXDWID"), QStringLiteral("外修厂家"))},
            {QStringLiteral("HXCS00"),
             numberOrNull(call, QStringLiteral("AD_HXCS00"), QStringLiteral("返修次数"))},
            {QStringLiteral("BZ0000"), call.inText(QStringLiteral("AS_BZ0000"))},
            {QStringLiteral("CZY000"),
             wholeNumber(call, QStringLiteral("AD_CZY000"), QStringLiteral("操作员"))},
            {QStringLiteral("CZRQ00"), now.date},
            {QStringLiteral("CZSJ00"), now.time},
        };
        // Both the INSERT and the UPDATE write PJJE00 as 0, since the repair has no parts at this
        // point. The parts procedure sets it again from its parts as they arrive.
        if (op == kOpAdd)
            exec(db,
                 QStringLiteral(
                     "INSERT INTO SB_WX0000 (WXID00, DAXXID, SYBM00, SXRQ00, SXSJ00, SXYY00, XFRQ00, XFSJ00, "
                     "WXQK00, WXR000, ZXJE00, ZXKS00, WXJE00, WXDWID, PJJE00, HXCS00, BZ0000, CZY000, "
                     "CZRQ00, CZSJ00) VALUES (:WXID00, :DAXXID, :SYBM00, :SXRQ00, :SXSJ00, :SXYY00, "
                     ":XFRQ00, :XFSJ00, :WXQK00, :WXR000, :ZXJE00, :ZXKS00, :WXJE00, :WXDWID, 0, :HXCS00, "
                     ":BZ0000, :CZY000, :CZRQ00, :CZSJ00)"),
                 values);
        else
            exec(db,
                 QStringLiteral(
                     "UPDATE SB_WX0000 SET SYBM00 = :SYBM00, SXRQ00 = :SXRQ00, SXSJ00 = :SXSJ00, "
                     "SXYY00 = :SXYY00, XFRQ00 = :XFRQ00, XFSJ00 = :XFSJ00, WXQK00 = :WXQK00, "
                     "WXR000 = :WXR000, ZXJE00 = :ZXJE00, ZXKS00 = :ZXKS00, WXJE00 = :WXJE00, "
                     "WXDWID = :WXDWID, PJJE00 = 0, HXCS00 = :HXCS00, BZ0000 = :BZ0000, CZY000 = :CZY000, "
                     "CZRQ00 = :CZRQ00, CZSJ00 = :CZSJ00 WHERE WXID00 = :WXID00 AND DAXXID = :DAXXID"),
                 values);
    });
}

// A part of the repair AD_WXID00: "1", or "2" with AD_WXPJID 0 (the parts of a changed repair sent
// again), adds it; "2" with an id changes that part; "3" deletes it (with id 0 there is nothing left
// to delete: the repair's deletion took its parts). PJJE00 of the repair follows its parts.
void spRepairPart(ProcCall &call)
{
    runRecordProcedure(call, [&call] {
        const QString proc = QStringLiteral("SP_SB_DAXX00_WXPJ00");
        HisConnection &db = call.connection;
        // The repair id and the part id are read before any check, because a delete needs both and
        // may go ahead without a repair.
        const QString op = operation(call, proc, {kOpAdd, kOpChange, kOpDelete});
        const qint64 repair = wholeNumber(call, QStringLiteral("AD_WXID00"), QStringLiteral("维修编号"));
        const qint64 part = wholeNumber(call, QStringLiteral("AD_WXPJID"), QStringLiteral("配件编号"));
        // the parts are the repaired record's: written only while it is valid, its lock held
        const QVariant repaired =
            firstValue(db, QStringLiteral("SELECT DAXXID FROM SB_WX0000 WHERE WXID00 = :WXID00"),
                       {{QStringLiteral("WXID00"), repair}});
        // repairExists means a repair row with this id was found. Its DAXXID may still be null,
        // and then no record is locked.
        const bool repairExists = repaired.isValid();
        // The repaired record is locked and checked for validity before any part is written, so
        // parts of a disposed or retired record are refused.
        if (repairExists && !repaired.isNull())
            lockValidRecord(db, repaired.toLongLong(), proc);
        // A deletion removes the part only when its id is above zero, and the lookup is bound to
        // the repair as well. It recomputes PJJE00 only when the repair exists.
        if (op == kOpDelete) {
            if (part > 0)
                exec(db, QStringLiteral("DELETE FROM SB_WXPJ00 WHERE WXPJID = :WXPJID AND WXID00 = :WXID00"),
                     {{QStringLiteral("WXPJID"), part}, {QStringLiteral("WXID00"), repair}});
            if (repairExists)
                updatePartsAmount(db, repair);
            return;
        }
        // Add and change need the repair to exist. Unlike a deletion, they are refused otherwise.
        if (!repairExists)
            refuse(QStringLiteral("该维修记录不存在或已被删除！"),
                   QStringLiteral("%1: no repair %2").arg(proc).arg(repair));
        const QString name = trimmed(call, QStringLiteral("AS_SBMC00"));
        if (name.isEmpty())
            refuse(QStringLiteral("配件名称不能为空！"), QStringLiteral("%1: AS_SBMC00 is empty").arg(proc));
        // Both labels include the part's name, so a refusal points at the part in question.
        const std::optional<double> quantity =
            number(call, QStringLiteral("AD_SL0000"), QStringLiteral("配件[%1]的数量").arg(name));
        const std::optional<double> price =
            amount(call, QStringLiteral("AD_DJ0000"), QStringLiteral("配件[%1]的单价").arg(name));
        // A missing quantity counts as 0, so both a missing and a non-positive quantity are
        // refused here.
        if (quantity.value_or(0) <= 0)
            refuse(QStringLiteral("配件[%1]的数量必须大于零！").arg(name),
                   QStringLiteral("%1: AD_SL0000 of '%2' is %3").arg(proc, name).arg(quantity.value_or(0)));
        // The card is optional and is stored as NULL when it is zero or below.
        const qint64 card = wholeNumber(call, QStringLiteral("AD_DAXXID"), QStringLiteral("卡片"));
        // The price is first taken to cents, and the total is then multiplied exactly in long
        // double. For example, 1250 cents times 2.5 gives 3125 cents, which is 31.25.
        const qint64 priceCents = Money::toCents(price.value_or(0));
        const long double exact = (long double)priceCents * (long double)*quantity;
        // The limit is checked on the unrounded total in yuan (exact / 100), before any rounding
        // to cents.
        checkAmount(double(exact / 100), QStringLiteral("ZJE000"),
                    QStringLiteral("配件[%1]的金额").arg(name));
        // The total is rounded half up to whole cents. For example, 1250 × 0.333 = 416.25, and
        // floor(416.75) gives 416 cents, which is 4.16.
        const qint64 amount = qint64(std::floor(exact + 0.5L));
        QVariantHash values{
            {QStringLiteral("WXID00"), repair},
            {QStringLiteral("SBID00"),
             numberOrNull(call, QStringLiteral("AD_SBID00"), QStringLiteral("配件名称"))},
            {QStringLiteral("SBMC00"), name},
            {QStringLiteral("GG0000"), call.inText(QStringLiteral("AS_GG0000"))},
            {QStringLiteral("XH0000"), call.inText(QStringLiteral("AS_XH0000"))},
            {QStringLiteral("JLDW00"), call.inText(QStringLiteral("AS_JLDW00"))},
            {QStringLiteral("SL0000"), *quantity},
            {QStringLiteral("DJ0000"), Money::fromCents(priceCents)},
            {QStringLiteral("ZJE000"), Money::fromCents(amount)},
            {QStringLiteral("DAXXID"), card > 0 ? QVariant(card) : QVariant()},
            {QStringLiteral("CZY000"),
             wholeNumber(call, QStringLiteral("AD_CZY000"), QStringLiteral("操作员"))},
        };
        // Only a change with an id above zero updates a part. The UPDATE must affect exactly one
        // row of this repair, otherwise the call is refused.
        if (op == kOpChange && part > 0) {
            values.insert(QStringLiteral("WXPJID"), part);
            if (exec(db,
                     QStringLiteral(
                         "UPDATE SB_WXPJ00 SET SBID00 = :SBID00, SBMC00 = :SBMC00, GG0000 = :GG0000, "
                         "XH0000 = :XH0000, JLDW00 = :JLDW00, SL0000 = :SL0000, DJ0000 = :DJ0000, "
                         "ZJE000 = :ZJE000, DAXXID = :DAXXID, CZY000 = :CZY000 "
                         "WHERE WXPJID = :WXPJID AND WXID00 = :WXID00"),
                     values) != 1)
                refuse(QStringLiteral("该配件记录不存在或已被删除！"),
                       QStringLiteral("%1: no part %2 of repair %3").arg(proc).arg(part).arg(repair));
        } else {
            // An add, or a change with id 0, inserts a new part whose id comes from
            // SQ_SB_WXPJ00_WXPJID.
            values.insert(QStringLiteral("WXPJID"), db.nextVal(QStringLiteral("SQ_SB_WXPJ00_WXPJID")));
            exec(db,
                 QStringLiteral(
                     "INSERT INTO SB_WXPJ00 (WXPJID, WXID00, SBID00, SBMC00, GG0000, XH0000, JLDW00, SL0000, "
                     "DJ0000, ZJE000, DAXXID, CZY000) VALUES (:WXPJID, :WXID00, :SBID00, :SBMC00, :GG0000, "
                     ":XH0000, :JLDW00, :SL0000, :DJ0000, :ZJE000, :DAXXID, :CZY000)"),
                 values);
        }
        // Every add or change ends by summing the repair's parts again into PJJE00.
        updatePartsAmount(db, repair);
    });
}

// --- SP_SB_DAXX00_ZLDJTZ, SP_SB_DAXX00_ZJTZCL -----------------------------------------------------

// The record's new quality grade with a history row counting its changes.
void spQualityGrade(ProcCall &call)
{
    runRecordProcedure(call, [&call] {
        const QString proc = QStringLiteral("SP_SB_DAXX00_ZLDJTZ");
        HisConnection &db = call.connection;
        // The record is locked and read first, because its current ZLDJ00 becomes the old grade in
        // the history row.
        const QVariantHash stored = record(db, call, proc);
        const qint64 id = stored.value(QStringLiteral("DAXXID")).toLongLong();
        // The new grade is required; the reason and the remark may be empty.
        const QString grade = trimmed(call, QStringLiteral("AS_XZLDJ0"));
        if (grade.isEmpty())
            refuse(QStringLiteral("调整后质量等级不能为空！"),
                   QStringLiteral("%1: AS_XZLDJ0 is empty").arg(proc));
        // TZCS00 is this count plus one, so the first grade change of a record is numbered 1.
        const qint64 changes =
            firstValue(db, QStringLiteral("SELECT COUNT(*) FROM SB_ZLDJTZ WHERE DAXXID = :DAXXID"),
                       {{QStringLiteral("DAXXID"), id}})
                .toLongLong();
        const Stamp now = stampNow(db);
        // The TZR000, TZRQ00 and TZSJ00 columns reuse the operator, date and time placeholders, so
        // the adjuster is the operator. The history row is inserted before the UPDATE below, while
        // stored still holds the old grade.
        exec(db,
             QStringLiteral(
                 "INSERT INTO SB_ZLDJTZ (TZID00, DAXXID, YZLDJ0, XZLDJ0, TZCS00, TZYY00, BZ0000, CZY000, "
                 "CZRQ00, CZSJ00, TZR000, TZRQ00, TZSJ00) VALUES (:TZID00, :DAXXID, :YZLDJ0, :XZLDJ0, "
                 ":TZCS00, :TZYY00, :BZ0000, :CZY000, :CZRQ00, :CZSJ00, :CZY000, :CZRQ00, :CZSJ00)"),
             {{QStringLiteral("TZID00"), db.nextVal(QStringLiteral("SQ_SB_ZLDJTZ_TZID00"))},
              {QStringLiteral("DAXXID"), id},
              {QStringLiteral("YZLDJ0"), stored.value(QStringLiteral("ZLDJ00"))},
              {QStringLiteral("XZLDJ0"), grade},
              {QStringLiteral("TZCS00"), changes + 1},
              {QStringLiteral("TZYY00"), call.inText(QStringLiteral("AS_TZYY00"))},
              {QStringLiteral("BZ0000"), call.inText(QStringLiteral("AS_BZ0000"))},
              {QStringLiteral("CZY000"),
               wholeNumber(call, QStringLiteral("AD_CZY000"), QStringLiteral("操作员"))},
              {QStringLiteral("CZRQ00"), now.date},
              {QStringLiteral("CZSJ00"), now.time}});
        exec(db, QStringLiteral("UPDATE SB_DA0000 SET ZLDJ00 = :ZLDJ00 WHERE DAXXID = :DAXXID"),
             {{QStringLiteral("ZLDJ00"), grade}, {QStringLiteral("DAXXID"), id}});
    });
}

// The record's new depreciation method (the code of the name) and its monthly rate from the annual
// rate passed in percent; a rate that is no positive number is refused. History in SB_ZJTZ00.
void spDepreciationMethod(ProcCall &call)
{
    runRecordProcedure(call, [&call] {
        const QString proc = QStringLiteral("SP_SB_DAXX00_ZJTZCL");
        HisConnection &db = call.connection;
        const QVariantHash stored = record(db, call, proc);
        const qint64 id = stored.value(QStringLiteral("DAXXID")).toLongLong();
        // The method is stored as the code that VW_SB_ZJFFZD gives for the passed name. An unknown
        // or empty name is refused.
        const QString method =
            codeOfName(db, QStringLiteral("VW_SB_ZJFFZD"), trimmed(call, QStringLiteral("AS_ZJFFMC")),
                       QStringLiteral("折旧方法"), proc);
        // A missing annual rate counts as 0, and the range check below then refuses it.
        const double annual =
            number(call, QStringLiteral("AD_XGZJE0"), QStringLiteral("年折旧率")).value_or(0);
        // The rate must be finite and lie in (0, 100]. isfinite rejects NaN and infinity, which
        // the range comparisons alone would not all catch.
        if (!std::isfinite(annual) || annual <= 0 || annual > 100)
            refuse(QStringLiteral("年折旧率[%1]不正确，不能保存！").arg(annual),
                   QStringLiteral("%1: AD_XGZJE0 %2").arg(proc).arg(annual));
        // The monthly rate is the annual rate divided by 12 and rounded to four decimals. For
        // example, 10 gives 0.83333…, then 8333.33, then 8333, which is 0.8333.
        const double monthly = std::round(annual / 12 * 10000) / 10000;
        const Stamp now = stampNow(db);
        // XGZJFF takes the new method again through :XZJFF0, and XGR000, XGRQ00 and XGSJ00 reuse
        // the operator, date and time. The old method and the old monthly rate come from the
        // record as locked.
        exec(db,
             QStringLiteral(
                 "INSERT INTO SB_ZJTZ00 (TZID00, DAXXID, YZJFF0, XZJFF0, YZJL00, XZJL00, XNZJL0, XGYY00, "
                 "BZ0000, CZY000, CZRQ00, CZSJ00, XGZJFF, SYBM00, XGR000, XGRQ00, XGSJ00) VALUES (:TZID00, "
                 ":DAXXID, :YZJFF0, :XZJFF0, :YZJL00, :XZJL00, :XNZJL0, :XGYY00, :BZ0000, :CZY000, :CZRQ00, "
                 ":CZSJ00, :XZJFF0, :SYBM00, :CZY000, :CZRQ00, :CZSJ00)"),
             {{QStringLiteral("TZID00"), db.nextVal(QStringLiteral("SQ_SB_ZJTZ00_TZID00"))},
              {QStringLiteral("DAXXID"), id},
              {QStringLiteral("YZJFF0"), stored.value(QStringLiteral("ZJFF00"))},
              {QStringLiteral("XZJFF0"), method},
              {QStringLiteral("YZJL00"), stored.value(QStringLiteral("YZJL00"))},
              {QStringLiteral("XZJL00"), monthly},
              {QStringLiteral("XNZJL0"), annual},
              {QStringLiteral("SYBM00"), stored.value(QStringLiteral("SSBM00"))},
              {QStringLiteral("XGYY00"), call.inText(QStringLiteral("AS_XGYY00"))},
              {QStringLiteral("BZ0000"), call.inText(QStringLiteral("AS_BZ0000"))},
              {QStringLiteral("CZY000"),
               wholeNumber(call, QStringLiteral("AD_CZY000"), QStringLiteral("操作员"))},
              {QStringLiteral("CZRQ00"), now.date},
              {QStringLiteral("CZSJ00"), now.time}});
        // The record takes both the new method code and the rounded monthly rate.
        exec(db,
             QStringLiteral("UPDATE SB_DA0000 SET ZJFF00 = :ZJFF00, YZJL00 = :YZJL00 WHERE DAXXID = :DAXXID"),
             {{QStringLiteral("ZJFF00"), method},
              {QStringLiteral("YZJL00"), monthly},
              {QStringLiteral("DAXXID"), id}});
    });
}

// --- SP_SB_DAXX00_ZCZJTZ, SP_SB_DAXX00_YZBDDZ -----------------------------------------------------

// A value change: the new value, life, monthly rate and fund split of the record, with a row of
// SB_ZCZJTZ. A catch-up keeps the depreciation taken; a re-depreciation deletes the record's
// monthly rows of the months not closed (a closed month keeps the rows its closing stored) and
// starts its accumulated depreciation again from 0.
void valueChange(ProcCall &call, bool redepreciate)
{
    runRecordProcedure(call, [&call, redepreciate] {
        // One body serves both procedures; only the name, the TZLX00 value and the treatment of
        // the accumulated depreciation differ.
        const QString proc =
            redepreciate ? QStringLiteral("SP_SB_DAXX00_YZBDDZ") : QStringLiteral("SP_SB_DAXX00_ZCZJTZ");
        HisConnection &db = call.connection;
        // The message passed here is the one shown when the record has been disposed of.
        const QVariantHash stored = record(db, call, proc, QStringLiteral("该资产已处置，不能调整原值！"));
        const qint64 id = stored.value(QStringLiteral("DAXXID")).toLongLong();
        // The change kind is stored as the code VW_SB_ZDLBZD gives for AS_ZJFSMC.
        const QString kind =
            codeOfName(db, QStringLiteral("VW_SB_ZDLBZD"), trimmed(call, QStringLiteral("AS_ZJFSMC")),
                       QStringLiteral("增减方式"), proc);
        const double life =
            number(call, QStringLiteral("AD_XGNX00"), QStringLiteral("变动后年限")).value_or(0);
        // Written as !(life > 0), the check refuses NaN as well as zero and negative values.
        if (!(life > 0))
            refuse(QStringLiteral("非法数据!系统不允许使用年限为0!"),
                   QStringLiteral("%1: AD_XGNX00 %2").arg(proc).arg(life));
        // The new value is handled in whole cents from here on. A missing value becomes 0 and is
        // refused.
        const qint64 value = Money::toCents(
            amount(call, QStringLiteral("AD_XYZ000"), QStringLiteral("变动后原值")).value_or(0));
        if (value <= 0)
            refuse(QStringLiteral("变动后原值必须大于零！"),
                   QStringLiteral("%1: AD_XYZ000 %2 cents").arg(proc).arg(value));
        const double rate =
            number(call, QStringLiteral("AD_XYZJL0"), QStringLiteral("新月折旧率")).value_or(0);
        // The monthly rate is taken as passed, not derived here, and it must be finite and lie in
        // (0, 100].
        if (!std::isfinite(rate) || rate <= 0 || rate > 100)
            refuse(QStringLiteral("系统无法计算出月折旧率的值,请核对您所输入的项目是否正确!"),
                   QStringLiteral("%1: AD_XYZJL0 %2").arg(proc).arg(rate));
        const qint64 fiscal =
            Money::toCents(amount(call, QStringLiteral("AD_CZZJ00"), QStringLiteral("财政")).value_or(0));
        const qint64 science = Money::toCents(
            amount(call, QStringLiteral("AD_KJXMZJ"), QStringLiteral("科教项目资金")).value_or(0));
        const qint64 other =
            Money::toCents(amount(call, QStringLiteral("AD_QTZJ00"), QStringLiteral("其他资金")).value_or(0));
        // The three fund parts must add up to the value exactly in cents. For example, 6000.00 +
        // 3000.00 + 1000.00 gives 600000 + 300000 + 100000 = 1000000, which matches 10000.00.
        if (fiscal + science + other != value)
            refuse(QStringLiteral("操作失败! 原因:固定资产的 变动后原值<>其中：财政+科教项目资金+其他资金 !"),
                   QStringLiteral("%1: %2 + %3 + %4 cents != %5")
                       .arg(proc)
                       .arg(fiscal)
                       .arg(science)
                       .arg(other)
                       .arg(value));
        // A re-depreciation starts from 0. A catch-up keeps the record's LJZJ00, which the
        // residual check and the net value below both use.
        const qint64 accumulated = redepreciate ? 0 : Money::toCents(stored.value(QStringLiteral("LJZJ00")));
        // a catch-up keeps the depreciation taken: the new value must still hold it and the residual
        refuseValueBelowDepreciation(value, accumulated, stored.value(QStringLiteral("JCZL00")).toDouble(),
                                     proc);
        const Stamp now = stampNow(db);
        // the change line of the value change is dated today at the record's store
        if (const QString closed =
                HisDbInternal::closedPeriodRefusal(db, stored.value(QStringLiteral("CKBH00")), now.date);
            !closed.isEmpty())
            refuse(closed, QStringLiteral("%1: closed month-end period").arg(proc));
        // TZCS00 is counted in the INSERT itself, so it is one more than the record's rows already
        // in SB_ZCZJTZ. YLJZJ0 keeps the old accumulated depreciation even for a re-depreciation.
        exec(db,
             QStringLiteral(
                 "INSERT INTO SB_ZCZJTZ (ZJID00, DAXXID, JDLB00, YYZ000, XYZ000, YSYNX0, XGNX00, YYZJL0, "
                 "XYZJL0, YLJZJ0, TZLX00, XGYY00, BZ0000, CZY000, CZRQ00, CZSJ00, SYKS00, XGR000, XGRQ00, "
                 "XGSJ00, TZCS00, JZXH00) VALUES (:ZJID00, :DAXXID, :JDLB00, :YYZ000, :XYZ000, :YSYNX0, "
                 ":XGNX00, :YYZJL0, :XYZJL0, :YLJZJ0, :TZLX00, :XGYY00, :BZ0000, :CZY000, :CZRQ00, :CZSJ00, "
                 ":SYKS00, :CZY000, :CZRQ00, :CZSJ00, (SELECT COUNT(*) + 1 FROM SB_ZCZJTZ WHERE DAXXID = "
                 ":DAXXID), :JZXH00)"),
             {{QStringLiteral("ZJID00"), db.nextVal(QStringLiteral("SQ_SB_ZCZJTZ_ZJID00"))},
              {QStringLiteral("JZXH00"), ProcedureKit::bookingNumber(db)},
              {QStringLiteral("DAXXID"), id},
              {QStringLiteral("JDLB00"), kind},
              {QStringLiteral("YYZ000"), stored.value(QStringLiteral("YZ0000"))},
              {QStringLiteral("XYZ000"), Money::fromCents(value)},
              {QStringLiteral("YSYNX0"), stored.value(QStringLiteral("SYNX00"))},
              {QStringLiteral("XGNX00"), life},
              {QStringLiteral("YYZJL0"), stored.value(QStringLiteral("YZJL00"))},
              {QStringLiteral("XYZJL0"), rate},
              {QStringLiteral("YLJZJ0"), stored.value(QStringLiteral("LJZJ00"))},
              {QStringLiteral("TZLX00"), redepreciate ? QStringLiteral("2") : QStringLiteral("1")},
              // booked where the asset counts now, a store room for one in store
              {QStringLiteral("SYKS00"), HisDbInternal::recordPlace(stored)},
              {QStringLiteral("XGYY00"), call.inText(QStringLiteral("AS_XGYY00"))},
              {QStringLiteral("BZ0000"), call.inText(QStringLiteral("AS_BZ0000"))},
              {QStringLiteral("CZY000"),
               wholeNumber(call, QStringLiteral("AD_CZY000"), QStringLiteral("操作员"))},
              {QStringLiteral("CZRQ00"), now.date},
              {QStringLiteral("CZSJ00"), now.time}});
        if (redepreciate) {
            // the rows of a closed month stay as its closing stored them
            Query months(&db);
            // Each distinct year and month of the record's monthly depreciation rows is examined
            // once.
            prepare(months,
                    QStringLiteral("SELECT DISTINCT TQNF00, TQYF00 FROM SB_GDZCZJ WHERE DAXXID = :DAXXID"),
                    {{QStringLiteral("DAXXID"), id}})
                .Open();
            for (int m = 0; m < months.RecordCount(); ++m) {
                const int year = months.value(m, 0).toInt();
                const int monthOfYear = months.value(m, 1).toInt();
                // Rows are deleted month by month, and only for months that
                // depreciationMonthClosed does not report as closed.
                if (!HisDbInternal::depreciationMonthClosed(db, year, monthOfYear))
                    exec(db,
                         QStringLiteral(
                             "DELETE FROM SB_GDZCZJ WHERE DAXXID = :DAXXID AND TQNF00 = :TQNF00 AND "
                             "TQYF00 = :TQYF00"),
                         {{QStringLiteral("DAXXID"), id},
                          {QStringLiteral("TQNF00"), year},
                          {QStringLiteral("TQYF00"), monthOfYear}});
            }
            // The accumulated depreciation and its three fund parts are set to zero together,
            // matching the accumulated value of 0 used for the net value below.
            exec(db,
                 QStringLiteral("UPDATE SB_DA0000 SET LJZJ00 = 0, LJCZZJ = 0, LJKJXM = 0, LJQTZJ = 0 WHERE "
                                "DAXXID = :DAXXID"),
                 {{QStringLiteral("DAXXID"), id}});
        }
        // The fund split goes to XBJE00 (fiscal), QTJFJE (science and education) and ZCJE00
        // (other). The net value is value minus accumulated: for 10000.00 with 2500.00 taken, a
        // catch-up gives 7500.00 and a re-depreciation gives 10000.00.
        exec(db,
             QStringLiteral("UPDATE SB_DA0000 SET YZ0000 = :YZ0000, SYNX00 = :SYNX00, YZJL00 = :YZJL00, "
                            "XBJE00 = :XBJE00, "
                            "QTJFJE = :QTJFJE, ZCJE00 = :ZCJE00, JZ0000 = :JZ0000 WHERE DAXXID = :DAXXID"),
             {{QStringLiteral("YZ0000"), Money::fromCents(value)},
              {QStringLiteral("SYNX00"), life},
              {QStringLiteral("YZJL00"), rate},
              {QStringLiteral("XBJE00"), Money::fromCents(fiscal)},
              {QStringLiteral("QTJFJE"), Money::fromCents(science)},
              {QStringLiteral("ZCJE00"), Money::fromCents(other)},
              {QStringLiteral("JZ0000"), Money::fromCents(value - accumulated)},
              {QStringLiteral("DAXXID"), id}});
        // The department amounts are split from the new value in cents, after the record has been
        // updated.
        HisDbInternal::splitDepartmentAmounts(db, id, value);
    });
}

void spCatchUp(ProcCall &call)
{
    // A catch-up is a value change that keeps the depreciation already taken.
    valueChange(call, false);
}

void spRedepreciate(ProcCall &call)
{
    // A re-depreciation is a value change that deletes the open months' rows and resets the
    // accumulated depreciation.
    valueChange(call, true);
}

// --- SP_SB_DAXX00_CZCL00 --------------------------------------------------------------------------

// The declaration's parameters and their columns, in the order of the call.
const char *const kDeclaration[][2] = {
    {"AS_CZLY00", "CZLY00"}, {"AS_CZLYQZ", "CZLYQZ"}, {"AS_CZLYRQ", "CZLYRQ"}, {"AS_SYBMYJ", "SYBMYJ"},
    {"AS_SYBMQZ", "SYBMQZ"}, {"AS_SYBMRQ", "SYBMRQ"}, {"AS_GLBM00", "GLBM00"}, {"AS_GLBMQZ", "GLBMQZ"},
    {"AS_GLBMRQ", "GLBMRQ"}, {"AS_CWBM00", "CWBM00"}, {"AS_CWBMQZ", "CWBMQZ"}, {"AS_CWBMRQ", "CWBMRQ"},
    {"AS_DWLD00", "DWLD00"}, {"AS_DWLDQZ", "DWLDQZ"}, {"AS_DWLDRQ", "DWLDRQ"}, {"AS_JDWY00", "JDWY00"},
    {"AS_JDWYQZ", "JDWYQZ"}, {"AS_JDWYRQ", "JDWYRQ"}, {"AS_SWST00", "SWST00"}, {"AS_SWSTQZ", "SWSTQZ"},
    {"AS_SWSTRQ", "SWSTRQ"}, {"AS_GLJ000", "GLJ000"}, {"AS_GLJ0QZ", "GLJ0QZ"}, {"AS_GLJ0RQ", "GLJ0RQ"},
};

// The disposal of a record: one scrap row with the declaration, stored posted ('2') so that the
// scrap review never offers it and marked as a disposal's (CZCLBZ 'Y': cancelling it in 取消报废单审核
// undoes the disposal), and the record retired on the disposal date. A record already disposed of,
// or standing on a scrap document not yet posted, is refused.
void spDisposal(ProcCall &call)
{
    runRecordProcedure(call, [&call] {
        const QString proc = QStringLiteral("SP_SB_DAXX00_CZCL00");
        HisConnection &db = call.connection;
        // The message given is the one shown when the record has already been disposed of.
        const QVariantHash stored = record(db, call, proc, QStringLiteral("该资产已经处置，不能重复处置！"));
        const qint64 id = stored.value(QStringLiteral("DAXXID")).toLongLong();
        // A scrap row whose BFDBZ0 is NULL or '1' counts as not yet posted, and any such row for
        // this record blocks the disposal.
        if (const auto open =
                firstValue(db,
                           QStringLiteral("SELECT BFDH00 FROM SB_BF0000 WHERE DAXXID = :DAXXID AND "
                                          "COALESCE(BFDBZ0, '1') = '1'"),
                           {{QStringLiteral("DAXXID"), id}});
            open.isValid())
            refuse(QStringLiteral("该资产在未审核的报废单[%1]上，不能处置！").arg(Field::valueText(open)),
                   QStringLiteral("%1: record %2 is on scrap document %3")
                       .arg(proc)
                       .arg(id)
                       .arg(Field::valueText(open)));
        const QString documentNumber = trimmed(call, QStringLiteral("AS_BFDH00"));
        const QString method = trimmed(call, QStringLiteral("AS_BFFS00"));
        const QString date = trimmed(call, QStringLiteral("AS_BFRQ00"));
        // The document number, the method and the date are required, but the date is checked only
        // for its length of eight characters.
        if (documentNumber.isEmpty())
            refuse(QStringLiteral("处置单号不能为空,请输入处置单号！"),
                   QStringLiteral("%1: AS_BFDH00 is empty").arg(proc));
        if (method.isEmpty())
            refuse(QStringLiteral("处置方式不能为空,请选择处置方式！"),
                   QStringLiteral("%1: AS_BFFS00 is empty").arg(proc));
        if (date.size() != 8)
            refuse(QStringLiteral("处置时间不正确！"), QStringLiteral("%1: AS_BFRQ00 '%2'").arg(proc, date));
        // Scrap documents are known by their number: a disposal under the number of one not yet
        // posted would become one of its rows, and the document could be posted no more.
        if (firstValue(db,
                       QStringLiteral("SELECT BFDH00 FROM SB_BF0000 WHERE BFDH00 = :BFDH00 AND "
                                      "COALESCE(BFDBZ0, '1') = '1'"),
                       {{QStringLiteral("BFDH00"), documentNumber}})
                .isValid())
            refuse(QStringLiteral("处置单号%1已被未审核的报废单使用，请换一个处置单号！").arg(documentNumber),
                   QStringLiteral("%1: %2 is the number of a scrap document not yet posted")
                       .arg(proc, documentNumber));
        // The disposal leaves the books where the record counts (a record in store at its store
        // room), which must be where the window listed it: at the department it passes, or in the
        // store for none (0). A record another workstation has moved since is refused by its card.
        const qint64 department = wholeNumber(call, QStringLiteral("AD_SYKSBH"), QStringLiteral("使用部门"));
        // SYKSBH is bound only when a department above zero was passed; otherwise the comparison
        // uses the store expression and needs no bind.
        QVariantHash listed{{QStringLiteral("DAXXID"), id}};
        if (department > 0)
            listed.insert(QStringLiteral("SYKSBH"), department);
        // For department 0, the place compared is CFDD00 when KCBZ00 is '1' or '2', and NULL
        // otherwise.
        if (!firstRow(db,
                      QStringLiteral("SELECT 1 FROM SB_DA0000 d WHERE d.DAXXID = :DAXXID AND ") +
                          HisDbInternal::cardStandsAt(
                              QStringLiteral("d"),
                              department > 0 ? QStringLiteral(":SYKSBH")
                                             : QStringLiteral("CASE WHEN NVL(d.KCBZ00, ' ') IN ('1', '2') "
                                                              "THEN d.CFDD00 END")),
                      listed))
            refuse(QStringLiteral("卡片号%1已不在%2，不能处置！")
                       .arg(Field::valueText(stored.value(QStringLiteral("DAH000"))),
                            department > 0 ? QStringLiteral("原使用部门") : QStringLiteral("库房")),
                   QStringLiteral("%1: record %2 no longer stands at %3").arg(proc).arg(id).arg(department));
        // The place where the record counts now, taken from the locked columns, is what SYKSBH
        // receives below.
        const QVariant place = HisDbInternal::recordPlace(stored);
        const Stamp now = stampNow(db);
        // The closed-period check is made for both the disposal date and today at the record's
        // store, and the first closed one refuses the call.
        for (const QString &day : {date, now.date})
            if (const QString closed =
                    HisDbInternal::closedPeriodRefusal(db, stored.value(QStringLiteral("CKBH00")), day);
                !closed.isEmpty())
                refuse(closed, QStringLiteral("%1: closed month-end period").arg(proc));
        // SYKSBH takes the record's current place when there is one, then the passed department,
        // and otherwise NULL. BFHYE0 and HSJE00 are rounded to cents, and a missing amount becomes
        // 0.
        QVariantHash values{
            {QStringLiteral("BFID00"), db.nextVal(QStringLiteral("SQ_SB_BF0000_BFID00"))},
            {QStringLiteral("BFDH00"), documentNumber},
            {QStringLiteral("DAXXID"), id},
            {QStringLiteral("SYKSBH"), !place.isNull()  ? place
                                       : department > 0 ? QVariant(department)
                                                        : QVariant()},
            {QStringLiteral("BFRQ00"), date},
            {QStringLiteral("BFSJ00"), trimmed(call, QStringLiteral("AS_BFSJ00"))},
            {QStringLiteral("BFFS00"), method},
            {QStringLiteral("BFQX00"), call.inText(QStringLiteral("AS_BFQX00"))},
            {QStringLiteral("JBR000"),
             numberOrNull(call, QStringLiteral("AD_JBR000"), QStringLiteral("经办人"))},
            {QStringLiteral("BFHYE0"),
             Money::fromCents(Money::toCents(
                 amount(call, QStringLiteral("AD_BFHYE0"), QStringLiteral("处置后余额")).value_or(0)))},
            {QStringLiteral("HSJE00"),
             Money::fromCents(Money::toCents(
                 amount(call, QStringLiteral("AD_HSJE00"), QStringLiteral("回收金额")).value_or(0)))},
            {QStringLiteral("CZY000"),
             wholeNumber(call, QStringLiteral("AD_CZY000"), QStringLiteral("操作员"))},
            {QStringLiteral("CZRQ00"), now.date},
            {QStringLiteral("SHR000"),
             wholeNumber(call, QStringLiteral("AD_CZY000"), QStringLiteral("操作员"))},
            {QStringLiteral("SHRQ00"), now.date},
            {QStringLiteral("SHSJ00"), now.time},
            {QStringLiteral("JZXH00"), ProcedureKit::bookingNumber(db)},
        };
        // The literal columns BFDBZ0 and CZCLBZ match the literals '2' and 'Y' at the same
        // positions in placeholders, so a column added to one string needs its placeholder at the
        // same place in the other.
        QString columns =
            QStringLiteral("BFID00, BFDH00, DAXXID, SYKSBH, BFDBZ0, BFRQ00, BFSJ00, BFFS00, BFQX00, JBR000, "
                           "BFHYE0, HSJE00, CZY000, CZRQ00, SHR000, SHRQ00, SHSJ00, JZXH00, CZCLBZ");
        QString placeholders =
            QStringLiteral(":BFID00, :BFDH00, :DAXXID, :SYKSBH, '2', :BFRQ00, :BFSJ00, :BFFS00, :BFQX00, "
                           ":JBR000, :BFHYE0, :HSJE00, :CZY000, :CZRQ00, :SHR000, :SHRQ00, :SHSJ00, :JZXH00, "
                           "'Y'");
        // Each declaration parameter adds its column and a placeholder of the same name, in the
        // table's order, and its value is stored as sent, without trimming.
        for (const auto &pair : kDeclaration) {
            const QString column = QLatin1String(pair[1]);
            columns += QStringLiteral(", ") + column;
            placeholders += QStringLiteral(", :") + column;
            values.insert(column, call.inText(QLatin1String(pair[0])));
        }
        exec(db, QStringLiteral("INSERT INTO SB_BF0000 (%1) VALUES (%2)").arg(columns, placeholders), values);
        // The record is retired on the disposal date with the ending that disposalEndedBy gives
        // for the document number. When retireRecord reports false, the call is refused as a
        // repeated disposal.
        if (!HisDbInternal::retireRecord(db, id, date, HisDbInternal::disposalEndedBy(documentNumber)))
            refuse(QStringLiteral("该资产已经处置，不能重复处置！"),
                   QStringLiteral("%1: record %2 is retired").arg(proc).arg(id));
    });
}

} // namespace

// Each procedure name is bound to its function; both SP_SB_DAXX00_ZCZJTZ and SP_SB_DAXX00_YZBDDZ
// end up in valueChange.
void HisDbInternal::registerEventProcedures()
{
    ProcedureRegistry::add(QStringLiteral("SP_SB_DAXX00_SYREG0"), spUseRegister);
    ProcedureRegistry::add(QStringLiteral("SP_SB_DAXX00_TYQK00"), spSuspensionRegister);
    ProcedureRegistry::add(QStringLiteral("SP_SB_DAXX00_WXREG0"), spRepairRegister);
    ProcedureRegistry::add(QStringLiteral("SP_SB_DAXX00_WXPJ00"), spRepairPart);
    ProcedureRegistry::add(QStringLiteral("SP_SB_DAXX00_ZLDJTZ"), spQualityGrade);
    ProcedureRegistry::add(QStringLiteral("SP_SB_DAXX00_ZJTZCL"), spDepreciationMethod);
    ProcedureRegistry::add(QStringLiteral("SP_SB_DAXX00_ZCZJTZ"), spCatchUp);
    ProcedureRegistry::add(QStringLiteral("SP_SB_DAXX00_YZBDDZ"), spRedepreciate);
    ProcedureRegistry::add(QStringLiteral("SP_SB_DAXX00_CZCL00"), spDisposal);
}
