// Record procedures of the asset register: writing a record (SP_SB_DAXX00_REG000), registering
// its using departments (SP_SB_DAXX00_KSSYDJ), its accessory lines (SP_SB_DAXX00_FJREG0), and the
// instalment payments of a purchase contract (SP_SB_DAXX00_FQFKQK).
//
// Protocol of them all: AS_CZBZ00 tells what to do; a refusal comes back as a message for the
// user in AS_YHMSG0 with a detail in AS_SYSMSG and changes nothing, for every check runs before
// the first write. Each runs in the caller's transaction and never commits; it takes the write
// lock first, so that what it checked still holds when it writes and another workstation doing
// the same waits, then sees the first one's work.

#include "HisDbInternal.h"

#include "AssetArithmetic.h"
#include "DbError.h"
#include "HisConnection.h"
#include "Money.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "RecordAsLoaded.h"
#include "SequenceStore.h"
#include "StoredProc.h"
#include "TextUtil.h"

#include <algorithm>
#include <optional>

#include "ProcedureKit.h"

namespace {

using TextUtil::delphiTrim;
using namespace ProcedureKit;

// --- SP_SB_DAXX00_REG000 ------------------------------------------------------------------------

enum class Kind {
    Text,   // stored as passed (an empty text is NULL)
    Number, // a number (an empty text is NULL)
    Amount, // an amount, kept as a column of fixed precision keeps it (ProcedureKit::amount)
};

struct RecordParam
{
    const char *param;
    const char *column;
    Kind kind;
    const char *what; // the field's name in a refusal
};

// The parameters that go into their column as they are passed.
const RecordParam kRecordParams[] = {
    {"AS_SYBZ00", "SYBZ00", Kind::Text, "使用标志"},     {"AS_FPH000", "FPH000", Kind::Text, "发票号"},
    {"AS_FPRQ00", "FPRQ00", Kind::Text, "发票日期"},     {"AS_HTH000", "HTH000", Kind::Text, "合同号"},
    {"AS_DAH000", "DAH000", Kind::Text, "卡片号"},       {"AS_DABH00", "DABH00", Kind::Text, "资料编号"},
    {"AD_SBID00", "SBID00", Kind::Number, "资产名称"},   {"AS_SBMC00", "SBMC00", Kind::Text, "资产名称"},
    {"AS_JLDW00", "JLDW00", Kind::Text, "计量单位"},     {"AD_SYNX00", "SYNX00", Kind::Number, "使用年限"},
    {"AS_GG0000", "GG0000", Kind::Text, "规格"},         {"AS_XH0000", "XH0000", Kind::Text, "型号"},
    {"AD_SL0000", "SL0000", Kind::Number, "数量"},       {"AD_DJ0000", "DJ0000", Kind::Amount, "购入价"},
    {"AD_FJFY00", "FJFY00", Kind::Amount, "附加费用"},   {"AD_AZFY00", "AZFY00", Kind::Amount, "安装费用"},
    {"AD_YZ0000", "YZ0000", Kind::Amount, "原值"},       {"AD_QCZJ00", "QCZJ00", Kind::Amount, "期初折旧"},
    {"AD_SHJSZJ", "SHJSZJ", Kind::Text, "是否计提"},     {"AD_YZJL00", "YZJL00", Kind::Number, "月折旧率"},
    {"AD_LJZJ00", "LJZJ00", Kind::Amount, "累计折旧"},   {"AD_JZ0000", "JZ0000", Kind::Amount, "净值"},
    {"AD_CJID00", "CJID00", Kind::Number, "生产厂家"},   {"AD_GHDWID", "GHDWID", Kind::Number, "供货单位"},
    {"AD_CFDD00", "CFDD00", Kind::Number, "存放地"},     {"AD_SSBM00", "SSBM00", Kind::Number, "使用部门"},
    {"AD_KSSYSL", "KSSYSL", Kind::Number, "使用科室数"}, {"AD_CGR000", "CGR000", Kind::Number, "采购员"},
    {"AD_YSR000", "YSR000", Kind::Number, "验收员"},     {"AD_BGR000", "BGR000", Kind::Number, "保管员"},
    {"AD_XBJE00", "XBJE00", Kind::Amount, "财政资金"},   {"AD_ZCJE00", "ZCJE00", Kind::Amount, "其他资金"},
    {"AD_QTJFJE", "QTJFJE", Kind::Amount, "科教资金"},   {"AS_FJBZ00", "FJBZ00", Kind::Text, "附件标志"},
    {"AS_CCBH00", "CCBH00", Kind::Text, "出厂编号"},     {"AS_CCRQ00", "CCRQ00", Kind::Text, "出厂日期"},
    {"AS_RKRQ00", "RKRQ00", Kind::Text, "入库日期"},     {"AS_RKSJ00", "RKSJ00", Kind::Text, "入库时间"},
    {"AS_CKRQ00", "CKRQ00", Kind::Text, "出库日期"},     {"AS_CKSJ00", "CKSJ00", Kind::Text, "出库时间"},
    {"AS_QYRQ00", "QYRQ00", Kind::Text, "交用日期"},     {"AS_RZRQ00", "RZRQ00", Kind::Text, "入账日期"},
    {"AS_ZLDJ00", "ZLDJ00", Kind::Text, "质量等级"},     {"AS_KCBZ00", "KCBZ00", Kind::Text, "库存标志"},
    {"AD_SYZT00", "SYZT00", Kind::Text, "使用状态"},     {"AS_JJYT00", "JJYT00", Kind::Text, "经济用途"},
    {"AS_JDBZ00", "JDBZ00", Kind::Text, "建档标志"},     {"AS_LRRQ00", "LRRQ00", Kind::Text, "录入日期"},
    {"AS_LRSJ00", "LRSJ00", Kind::Text, "录入时间"},     {"AD_LRR000", "LRR000", Kind::Number, "录入人"},
    {"AD_ZDMJ00", "ZDMJ00", Kind::Number, "占地面积"},   {"AS_GZYQBZ", "GZYQBZ", Kind::Text, "贵重仪器"},
    {"AS_JLYQBZ", "JLYQBZ", Kind::Text, "计量仪器"},     {"AD_BXQ000", "BXQ000", Kind::Text, "保修期"},
    {"AS_AZRQ00", "AZRQ00", Kind::Text, "安装日期"},     {"AS_YSRQ00", "YSRQ00", Kind::Text, "验收日期"},
    {"AS_YJQK00", "YJQK00", Kind::Text, "验机情况"},     {"AS_SJZL00", "SJZL00", Kind::Text, "随机资料"},
    {"AS_JSGG00", "JSGG00", Kind::Text, "技术规格"},     {"AS_ZCLY00", "ZCLY00", Kind::Text, "资产来源"},
    {"AS_FJZD00", "FJZD00", Kind::Text, "附加字段"},     {"AS_FJZD01", "FJZD01", Kind::Text, "附加字段"},
    {"AS_FJZD02", "FJZD02", Kind::Text, "附加字段"},     {"AS_FJZD03", "FJZD03", Kind::Text, "附加字段"},
    {"AS_FJZD04", "FJZD04", Kind::Text, "附加字段"},     {"AS_FJZD05", "FJZD05", Kind::Text, "附加字段"},
    {"AS_FJZD06", "FJZD06", Kind::Text, "附加字段"},     {"AS_FJZD07", "FJZD07", Kind::Text, "附加字段"},
    {"AS_FJZD08", "FJZD08", Kind::Text, "附加字段"},     {"AS_FJZD09", "FJZD09", Kind::Text, "附加字段"},
    {"AS_FJZD10", "FJZD10", Kind::Text, "附加字段"},     {"AS_BZ0000", "BZ0000", Kind::Text, "备注"},
    {"AS_CKBH00", "CKBH00", Kind::Number, "库房"},       {"AS_WXZCBZ", "WXZCBZ", Kind::Text, "无形资产"},
};

// The parameters passed by name whose code the record keeps: the list and its caption.
struct NamedParam
{
    const char *param;
    const char *column;
    const char *list;
    const char *what;
};

const NamedParam kNamedParams[] = {
    {"AS_ZJFFMC", "ZJFF00", "VW_SB_ZJFFZD", "折旧方法"},
    {"AS_CGFS00", "CGFS00", "VW_SB_CGLBZD", "采购方式"},
    {"AS_WHQK00", "WHQK00", "VW_SB_WHQKZD", "完好情况"},
    {"AS_JDLBMC", "JDLB00", "VW_SB_ZDLBZD", "增减方式"},
};

// The columns the value lock keeps while a record has accumulated depreciation (besides the
// residual value, compared as an amount).
const char *const kLockedAmounts[] = {"DJ0000", "AZFY00", "FJFY00", "YZ0000", "XBJE00",
                                      "ZCJE00", "QTJFJE", "LJZJ00", "SYNX00"};
const char *const kLockedTexts[] = {"RZRQ00", "QYRQ00", "JDLB00", "ZLDJ00"};

// The value a parameter writes into its column: NULL for an empty text.
QVariant columnValue(const ProcCall &call, const RecordParam &p)
{
    const QString name = QLatin1String(p.param);
    if (p.kind != Kind::Text) {
        const std::optional<double> value = p.kind == Kind::Amount
                                                ? amount(call, name, QString::fromUtf8(p.what))
                                                : number(call, name, QString::fromUtf8(p.what));
        return value ? QVariant(*value) : QVariant();
    }
    const QString text = call.inText(name);
    return delphiTrim(text).isEmpty() ? QVariant() : QVariant(text);
}

// The code of a name in its list; NULL for an empty name; a name the list lacks is refused.
QVariant codeOfName(HisConnection &db, const ProcCall &call, const NamedParam &p)
{
    const QString name = trimmed(call, QLatin1String(p.param));
    if (name.isEmpty())
        return QVariant();
    const QVariant code = firstValue(
        db, QStringLiteral("SELECT ID0000 FROM %1 WHERE MC0000 = :MC0000").arg(QLatin1String(p.list)),
        {{QStringLiteral("MC0000"), name}});
    if (!code.isValid() || code.isNull())
        refuse(QStringLiteral("%1[%2]不存在，请重新选择！").arg(QString::fromUtf8(p.what), name),
               QStringLiteral("SP_SB_DAXX00_REG000: %1 '%2' is not in %3")
                   .arg(QLatin1String(p.param), name, QLatin1String(p.list)));
    return Field::valueText(code);
}

bool sameText(const QVariant &a, const QVariant &b)
{
    return delphiTrim(Field::valueText(a)) == delphiTrim(Field::valueText(b));
}

// Refuses a rewrite that changes the values of a record which has meanwhile accumulated
// depreciation, unless the site lets such records be changed.
void checkValueLock(HisConnection &db, const QVariantHash &stored, const QVariantHash &values)
{
    if (Money::toCents(stored.value(QStringLiteral("LJZJ00"))) == 0)
        return;
    if (systemParameter(db, QStringLiteral("ZIZI_ZCXGNXZJ"), QStringLiteral("N")) == QLatin1String("Y"))
        return;
    QStringList changed;
    for (const char *column : kLockedAmounts) {
        const QString c = QLatin1String(column);
        if (values.contains(c) && !Money::same(values.value(c), stored.value(c)))
            changed << c;
    }
    for (const char *column : kLockedTexts) {
        const QString c = QLatin1String(column);
        if (values.contains(c) && !sameText(values.value(c), stored.value(c)))
            changed << c;
    }
    if (values.contains(QStringLiteral("JCZL00"))) {
        const double value = stored.value(QStringLiteral("YZ0000")).toDouble();
        const double storedResidual = stored.value(QStringLiteral("JCZL00")).toDouble() * value / 100;
        const double newValue =
            values.value(QStringLiteral("YZ0000"), stored.value(QStringLiteral("YZ0000"))).toDouble();
        const double newResidual = values.value(QStringLiteral("JCZL00")).toDouble() * newValue / 100;
        if (Money::toCents(storedResidual) != Money::toCents(newResidual))
            changed << QStringLiteral("JCZL00");
    }
    if (!changed.isEmpty())
        refuse(QStringLiteral(
                   "该资产已计提折旧，原值、资金、折旧及入账等信息不能再修改，请重新打开档案后再修改！"),
               QStringLiteral("SP_SB_DAXX00_REG000: the record has accumulated depreciation; changed: %1")
                   .arg(changed.join(QLatin1Char(','))));
}

// Where a record's column comes among its parameters (the order of the record windows' fields).
int placeOf(const QString &column)
{
    int place = 0;
    for (const RecordParam &p : kRecordParams) {
        if (column == QLatin1String(p.column))
            return place;
        ++place;
    }
    for (const NamedParam &p : kNamedParams) {
        if (column == QLatin1String(p.column))
            return place;
        ++place;
    }
    return place;
}

// The caption of a record's column in a refusal.
QString captionOf(const QString &column)
{
    for (const RecordParam &p : kRecordParams)
        if (column == QLatin1String(p.column))
            return QString::fromUtf8(p.what);
    for (const NamedParam &p : kNamedParams)
        if (column == QLatin1String(p.column))
            return QString::fromUtf8(p.what);
    if (column == QLatin1String("RCMXID"))
        return QStringLiteral("入库明细");
    return column;
}

// A column's value as a refusal shows it: an amount with two decimals, a department by its name.
QString shownValue(HisConnection &db, const QString &column, const QString &value)
{
    const QString text = delphiTrim(value);
    if (text.isEmpty())
        return QStringLiteral("空");
    for (const RecordParam &p : kRecordParams)
        if (p.kind == Kind::Amount && column == QLatin1String(p.column))
            return QString::number(Money::fromCents(Money::toCents(text)), 'f', 2);
    if (column == QLatin1String("SSBM00") || column == QLatin1String("CFDD00")) {
        const QString name = Field::valueText(
            firstValue(db, QStringLiteral("SELECT BMMC00 FROM BM_BMBM00 WHERE BMBH00 = :BMBH00"),
                       {{QStringLiteral("BMBH00"), text}}));
        if (!name.isEmpty())
            return name;
    }
    return text;
}

// A window's call writes only over the record the window loaded (RecordAsLoaded): each column the
// call writes from the window's values (`written`) must still hold what the window read, or the
// call is refused, naming what changed and since the window's values came before it, asking for
// the window to be opened again (`again`). The record is locked and read before (stored), so
// nothing can change between this comparison and the writes. A call that names no loaded record
// compares nothing.
void refuseChangedSinceLoaded(HisConnection &db, const ProcCall &call, const QVariantHash &stored,
                              const QStringList &written, const QString &proc, const QString &again)
{
    const QString text = call.inText(RecordAsLoaded::kParameter);
    if (delphiTrim(text).isEmpty())
        return;
    const QString id = Field::valueText(stored.value(QStringLiteral("DAXXID")));
    const std::optional<QHash<QString, QString>> loaded = RecordAsLoaded::values(text);
    if (!loaded)
        refuse(QStringLiteral("档案信息不完整，请重新打开档案后再操作！"),
               QStringLiteral("%1: %2 of DAXXID %3 is no record: %4")
                   .arg(proc, RecordAsLoaded::kParameter, id, text.left(200)));
    // the entry stamp is the writer's own, never a value the window read
    QStringList compared = written;
    for (const char *stamp : {"LRRQ00", "LRSJ00", "LRR000"})
        compared.removeAll(QLatin1String(stamp));
    QStringList changed = RecordAsLoaded::changedColumns(*loaded, stored, compared);
    if (changed.isEmpty())
        return;
    std::stable_sort(changed.begin(), changed.end(),
                     [](const QString &a, const QString &b) { return placeOf(a) < placeOf(b); });
    QStringList named;
    for (const QString &column : changed)
        named << QStringLiteral("%1由%2改为%3")
                     .arg(captionOf(column), shownValue(db, column, loaded->value(column)),
                          shownValue(db, column, Field::valueText(stored.value(column))));
    refuse(QStringLiteral("该资产档案在窗口打开后已被修改（%1），%2")
               .arg(named.join(QStringLiteral("；")), again),
           QStringLiteral("%1: DAXXID %2 %3: %4")
               .arg(proc, id, RecordAsLoaded::kChangedMark, changed.join(QLatin1Char(','))));
}

// Whether the record has a creation line of its own: created directly (JDBZ00 '2') as the asset's
// first record, with a booking date.
bool hasCreationLine(const QVariantHash &record)
{
    return delphiTrim(Field::valueText(record.value(QStringLiteral("JDBZ00")))) == QLatin1String("2") &&
           record.value(QStringLiteral("YDAXID")).isNull() &&
           !delphiTrim(Field::valueText(record.value(QStringLiteral("RZRQ00")))).isEmpty();
}

// A rewrite that changes what the record's change lines say is refused where a date before or
// after the change lies in a closed month-end period of its store (or before one): its creation
// line moves from its booking date to the new one, comes or goes with JDBZ00 '2', and the lines that
// carry the record's own quantity and value (its receipt line, its transfers, its creation) change
// with SL0000 and YZ0000. Whether the creation line is booked anew (it comes, or moves to another
// date).
bool checkChangeLinesOfRewrite(HisConnection &db, const QVariantHash &stored, const QVariantHash &values,
                               const QString &proc)
{
    QVariantHash after = stored;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        after.insert(it.key(), it.value());
    const bool before = hasCreationLine(stored);
    const bool now = hasCreationLine(after);
    const bool moves = before != now || (now && !sameText(stored.value(QStringLiteral("RZRQ00")),
                                                          after.value(QStringLiteral("RZRQ00"))));
    QStringList dates;
    if (moves) {
        if (before)
            dates << Field::valueText(stored.value(QStringLiteral("RZRQ00")));
        if (now)
            dates << Field::valueText(after.value(QStringLiteral("RZRQ00")));
    }
    // a record without a quantity counts as one
    const auto quantity = [](const QVariant &value) {
        return delphiTrim(Field::valueText(value)).isEmpty() ? 1.0 : value.toDouble();
    };
    const bool recounted =
        (values.contains(QStringLiteral("YZ0000")) &&
         !Money::same(values.value(QStringLiteral("YZ0000")), stored.value(QStringLiteral("YZ0000")))) ||
        (values.contains(QStringLiteral("SL0000")) && quantity(values.value(QStringLiteral("SL0000"))) !=
                                                          quantity(stored.value(QStringLiteral("SL0000"))));
    if (recounted)
        dates << Field::valueText(firstValue(
            db,
            QStringLiteral(
                "SELECT MIN(RQ) FROM (SELECT h.RZRQ00 AS RQ FROM SB_RCKMX0 m, SB_RCK000 h WHERE m.RCMXID = "
                ":RCMXID AND h.RCKID0 = m.RCKID0 AND h.SHBZ00 = '2' UNION ALL SELECT DBSPRQ FROM SB_DB0000 "
                "WHERE DAXXID = :DAXXID AND DBDBZ0 = '2' UNION ALL SELECT RZRQ00 FROM SB_DA0000 WHERE "
                "DAXXID = :DAXXID AND JDBZ00 = '2' AND YDAXID IS NULL)"),
            {{QStringLiteral("RCMXID"), stored.value(QStringLiteral("RCMXID")).toLongLong()},
             {QStringLiteral("DAXXID"), stored.value(QStringLiteral("DAXXID"))}}));
    if (const QString closed =
            HisDbInternal::closedPeriodRefusal(db, stored.value(QStringLiteral("CKBH00")), dates);
        !closed.isEmpty())
        refuse(closed, QStringLiteral("%1: closed month-end period").arg(proc));
    return moves && now;
}

// Whether a record stands in a store room (KCBZ00 '1' or '2') in the register.
bool standsInStore(const QVariantHash &record)
{
    const QString stock = delphiTrim(Field::valueText(record.value(QStringLiteral("KCBZ00"))));
    return (stock == QLatin1String("1") || stock == QLatin1String("2")) &&
           Field::valueText(record.value(QStringLiteral("SFYX00"))) != QLatin1String("N") &&
           Field::valueText(record.value(QStringLiteral("SFYX00"))) != QLatin1String("G");
}

const QString kOnlyIssuedIntoUse = QStringLiteral("该资产尚在库房，只能由出库单出库使用，不能登记使用部门！");

// A record in a store room goes into use only by the posting of an issue: a rewrite gives it no
// using department, no use status "in use" and no stock flag but the store's.
void refuseUseOfStoreRecord(const QVariantHash &stored, const QVariantHash &values, const QString &proc)
{
    if (!standsInStore(stored))
        return;
    QStringList given;
    if (values.contains(QStringLiteral("SSBM00")) && !values.value(QStringLiteral("SSBM00")).isNull())
        given << QStringLiteral("SSBM00");
    if (values.contains(QStringLiteral("SYZT00")) &&
        sameText(values.value(QStringLiteral("SYZT00")), QStringLiteral("2")))
        given << QStringLiteral("SYZT00");
    if (values.contains(QStringLiteral("KCBZ00"))) {
        const QString stock = delphiTrim(Field::valueText(values.value(QStringLiteral("KCBZ00"))));
        if (stock != QLatin1String("1") && stock != QLatin1String("2"))
            given << QStringLiteral("KCBZ00");
    }
    if (!given.isEmpty())
        refuse(kOnlyIssuedIntoUse, QStringLiteral("%1: DAXXID %2 is in a store room; given %3")
                                       .arg(proc, Field::valueText(stored.value(QStringLiteral("DAXXID"))),
                                            given.join(QLatin1Char(','))));
}

// Whether a record of the register stands in use at a department (valid, not in a store room, its
// department SSBM00 given): it leaves that department only as a transfer moves it.
bool standsInUse(const QVariantHash &record)
{
    return Field::valueText(record.value(QStringLiteral("SFYX00"))) == QLatin1String("Y") &&
           delphiTrim(Field::valueText(record.value(QStringLiteral("BFRQ00")))).isEmpty() &&
           !standsInStore(record) && !record.value(QStringLiteral("SSBM00")).isNull() &&
           !delphiTrim(Field::valueText(record.value(QStringLiteral("SSBM00")))).isEmpty();
}

// The checks of a move of a record in use to the department, before anything is written: the
// department exists and is no store room's, and the month-end period of today is open.
void checkMove(HisConnection &db, const QVariantHash &record, qint64 to, const QString &proc,
               const Stamp &now)
{
    if (!firstRow(db, QStringLiteral("SELECT 1 FROM BM_BMBM00 WHERE BMBH00 = :BMBH00"),
                  {{QStringLiteral("BMBH00"), to}}))
        refuse(QStringLiteral("使用部门[%1]不存在！").arg(to),
               QStringLiteral("%1: AD_SSBM00 %2 is no department").arg(proc).arg(to));
    if (const QString storeRoom = HisDbInternal::storeRoomInUseRefusal(db, QStringLiteral(":BMBH00"),
                                                                       {{QStringLiteral("BMBH00"), to}});
        !storeRoom.isEmpty())
        refuse(storeRoom, QStringLiteral("%1: AD_SSBM00 %2 is a store room's").arg(proc).arg(to));
    if (const QString closed =
            HisDbInternal::closedPeriodRefusal(db, record.value(QStringLiteral("CKBH00")), now.date);
        !closed.isEmpty())
        refuse(closed, QStringLiteral("%1: closed month-end period").arg(proc));
}

// Moves a record in use from its department to another as a transfer does: a transfer row posted
// (HisDbInternal::postTransfer) and confirmed at once, for nothing is left to confirm. Its change
// lines leave the one department and reach the other at the value the record has, the old
// department's share of its use passes to the new one, and it takes the keeper given. The number
// is the one given, else the rewrite's (HisDbInternal::recordChangeTransfer); the reason is written
// with it. Checked first by checkMove.
void bookMove(HisConnection &db, const QVariantHash &record, qint64 to, const QVariant &keeper,
              const QString &givenNumber, const QString &reason, const QVariant &user, const Stamp &now)
{
    const QVariant row = db.nextVal(QStringLiteral("SQ_SB_DB0000_DBID00"));
    const QString number =
        givenNumber.isEmpty() ? HisDbInternal::recordChangeTransfer(row.toLongLong()) : givenNumber;
    exec(db,
         QStringLiteral("INSERT INTO SB_DB0000 (DBID00, DBDH00, DAXXID, YKSBH0, XKSBH0, YBGR00, XBGR00, "
                        "DBYY00, DBLRR0, DBLRRQ, DBLRSJ, DBDBZ0) VALUES (:DBID00, :DBDH00, :DAXXID, "
                        ":YKSBH0, :XKSBH0, :YBGR00, :XBGR00, :DBYY00, :DBLRR0, :DBLRRQ, :DBLRSJ, '1')"),
         {{QStringLiteral("DBID00"), row},
          {QStringLiteral("DBDH00"), number},
          {QStringLiteral("DAXXID"), record.value(QStringLiteral("DAXXID"))},
          {QStringLiteral("YKSBH0"), record.value(QStringLiteral("SSBM00")).toLongLong()},
          {QStringLiteral("XKSBH0"), to},
          {QStringLiteral("YBGR00"), record.value(QStringLiteral("BGR000"))},
          {QStringLiteral("XBGR00"), keeper},
          {QStringLiteral("DBYY00"), reason},
          {QStringLiteral("DBLRR0"), user},
          {QStringLiteral("DBLRRQ"), now.date},
          {QStringLiteral("DBLRSJ"), now.time}});
    HisDbInternal::postTransfer(db, number, user.toLongLong(), &now);
    exec(db,
         QStringLiteral("UPDATE SB_DB0000 SET QRRQ00 = DBSPRQ, QRSJ00 = DBSPSJ, QRR000 = DBSPR0 "
                        "WHERE DBDH00 = :DBDH00"),
         {{QStringLiteral("DBDH00"), number}});
}

// SP_SB_DAXX00_REG000: AS_CZBZ00 "1" creates the record AD_DAXXID, "2" rewrites it. On a rewrite a
// NULL parameter keeps its column; the receipt line the record came from and the store that keeps
// it (CKBH00) are kept whatever is passed; a record in a store room stays there (refused a using department,
// the use status "in use" or another stock flag) and keeps its in-use date; a record in use stays in use
// or suspended as its suspension periods have it, whichever of the two is passed. A record in use keeps a
// department: another one given moves it there as a transfer does (bookMove, before the record is written;
// its location goes along when it was kept at its department and no other is given), and none is refused. The
// residual value comes as an amount (AD_JCZL00) and is stored as a percentage of the asset value; the
// method, purchase way, condition and increase method come by name and are stored as their codes.
void spRecordRegister(ProcCall &call)
{
    runRecordProcedure(call, [&call] {
        const QString proc = QStringLiteral("SP_SB_DAXX00_REG000");
        HisConnection &db = call.connection;
        const QString op = trimmed(call, QStringLiteral("AS_CZBZ00"));
        if (op != QLatin1String("1") && op != QLatin1String("2"))
            refuse(QStringLiteral("操作类型不正确：%1").arg(op),
                   QStringLiteral("%1: AS_CZBZ00 '%2'").arg(proc, op));
        const qint64 id = wholeNumber(call, QStringLiteral("AD_DAXXID"), QStringLiteral("档案编号"));
        if (id <= 0)
            refuse(QStringLiteral("档案编号不正确！"),
                   QStringLiteral("%1: AD_DAXXID '%2'").arg(proc, call.inText(QStringLiteral("AD_DAXXID"))));
        const bool create = op == QLatin1String("1");
        lockRow(db, QStringLiteral("SB_DA0000"), QStringLiteral("DAXXID"), id);

        const auto stored = firstRow(db, QStringLiteral("SELECT * FROM SB_DA0000 WHERE DAXXID = :ID"),
                                     {{QStringLiteral("ID"), id}});
        if (create && stored)
            refuse(QStringLiteral("该资产档案已经存在！"),
                   QStringLiteral("%1: DAXXID %2 exists").arg(proc).arg(id));
        if (!create) {
            if (!stored)
                refuse(QStringLiteral("该资产档案不存在！"),
                       QStringLiteral("%1: no record DAXXID %2").arg(proc).arg(id));
            // a window opened before the record was retired (a card change, a disposal) writes nothing
            refuseRetiredRecord(*stored, proc, QStringLiteral("该资产已报废，不能修改档案！"));
        }

        // The values to write, by column: every given parameter (all of them on creation).
        QVariantHash values;
        for (const RecordParam &p : kRecordParams)
            if (create || given(call, QLatin1String(p.param)))
                values.insert(QLatin1String(p.column), columnValue(call, p));
        for (const NamedParam &p : kNamedParams)
            if (create || given(call, QLatin1String(p.param)))
                values.insert(QLatin1String(p.column), codeOfName(db, call, p));
        if (create) {
            values.insert(QStringLiteral("RCMXID"),
                          number(call, QStringLiteral("AD_RCMXID"), QStringLiteral("入库明细")).value_or(0));
            values.insert(QStringLiteral("SFYX00"), QStringLiteral("Y"));
            // a record created directly is a change line dated by its booking date at its store
            if (TextUtil::delphiTrim(values.value(QStringLiteral("JDBZ00")).toString()) ==
                QLatin1String("2")) {
                if (const QString closed =
                        HisDbInternal::closedPeriodRefusal(db, values.value(QStringLiteral("CKBH00")),
                                                           values.value(QStringLiteral("RZRQ00")).toString());
                    !closed.isEmpty())
                    refuse(closed, QStringLiteral("%1: closed month-end period").arg(proc));
                values.insert(QStringLiteral("JZXH00"), ProcedureKit::bookingNumber(db));
            }
        }
        if (create || given(call, QStringLiteral("AD_JCZL00"))) {
            const double residual =
                amount(call, QStringLiteral("AD_JCZL00"), QStringLiteral("净残值")).value_or(0);
            const QVariant assetValue = values.contains(QStringLiteral("YZ0000"))
                                            ? values.value(QStringLiteral("YZ0000"))
                                            : stored->value(QStringLiteral("YZ0000"));
            const qint64 valueCents = Money::toCents(assetValue);
            const double percent =
                valueCents == 0 ? 0.0 : double(Money::toCents(residual)) / double(valueCents) * 100;
            values.insert(QStringLiteral("JCZL00"), double(Money::toFixed(percent, 8)) / 1e8);
        }

        const QString card = delphiTrim(values.value(QStringLiteral("DAH000")).toString());
        if (values.contains(QStringLiteral("DAH000")) && card.isEmpty())
            refuse(QStringLiteral("卡片号不能为空！"), QStringLiteral("%1: AS_DAH000 is empty").arg(proc));
        if (!card.isEmpty() &&
            firstRow(db, QStringLiteral("SELECT 1 FROM SB_DA0000 WHERE DAH000 = :DAH000 AND DAXXID <> :ID"),
                     {{QStringLiteral("DAH000"), values.value(QStringLiteral("DAH000"))},
                      {QStringLiteral("ID"), id}}))
            refuse(QStringLiteral("卡片号[%1]已被其他资产使用，请重新输入！").arg(card),
                   QStringLiteral("%1: DAH000 '%2' belongs to another record").arg(proc, card));
        if (!create) {
            // a record changes its store only by a stock document, whichever store the caller names
            values.remove(QStringLiteral("CKBH00"));
            // a record in a store room is in use from the day an issue puts it there: a window that
            // shows it the present as its in-use date does not give it one
            const bool keepsInUseDate = standsInStore(*stored);
            // whether a record in use is suspended is its suspension periods' to say: a window that
            // shows it in use (AD_SYZT00 2) leaves it in use or suspended as it stands
            const auto inUseOrSuspended = [](const QVariant &state) {
                const QString text = delphiTrim(Field::valueText(state));
                return text == QLatin1String("2") || text == QLatin1String("3");
            };
            const bool keepsUseState = values.contains(QStringLiteral("SYZT00")) &&
                                       inUseOrSuspended(values.value(QStringLiteral("SYZT00"))) &&
                                       inUseOrSuspended(stored->value(QStringLiteral("SYZT00")));
            // What the rewrite writes from the window: a department named registers the record there
            // alone or among as many departments as the window read (KSSYSL).
            QStringList written = values.keys();
            if (keepsInUseDate)
                written.removeAll(QStringLiteral("QYRQ00"));
            if (keepsUseState)
                written.removeAll(QStringLiteral("SYZT00"));
            if (written.contains(QStringLiteral("SSBM00")))
                written << QStringLiteral("KSSYSL");
            refuseChangedSinceLoaded(db, call, *stored, written, proc,
                                     QStringLiteral("本次保存没有写入，请关闭档案窗口，重新打开后再修改！"));
            refuseUseOfStoreRecord(*stored, values, proc);
            checkValueLock(db, *stored, values);
            // a creation line booked anew takes its place among the register's bookings
            if (checkChangeLinesOfRewrite(db, *stored, values, proc))
                values.insert(QStringLiteral("JZXH00"), ProcedureKit::bookingNumber(db));
            if (keepsInUseDate)
                values.remove(QStringLiteral("QYRQ00"));
            if (keepsUseState)
                values.remove(QStringLiteral("SYZT00"));
        }
        // another department for a record in use: a move, booked as a transfer
        const Stamp now = stampNow(db);
        std::optional<qint64> moveTo;
        if (!create && values.contains(QStringLiteral("SSBM00")) && standsInUse(*stored)) {
            const QVariant department = values.value(QStringLiteral("SSBM00"));
            if (department.isNull())
                refuse(QStringLiteral("该资产正在使用，使用部门不能为空！"),
                       QStringLiteral("%1: DAXXID %2 is in use; AD_SSBM00 is empty").arg(proc).arg(id));
            if (department.toLongLong() != stored->value(QStringLiteral("SSBM00")).toLongLong()) {
                checkMove(db, *stored, department.toLongLong(), proc, now);
                moveTo = department.toLongLong();
                // the location stays unless another is given, or goes along when it was the department
                const QVariant location = stored->value(QStringLiteral("CFDD00"));
                if (!values.contains(QStringLiteral("CFDD00")) ||
                    sameText(values.value(QStringLiteral("CFDD00")), location))
                    values.insert(QStringLiteral("CFDD00"),
                                  sameText(location, stored->value(QStringLiteral("SSBM00")))
                                      ? QVariant(*moveTo)
                                      : location);
            }
        }

        QStringList columns = values.keys();
        columns.sort();
        QVariantHash params;
        for (const QString &column : columns)
            params.insert(column, values.value(column));
        params.insert(QStringLiteral("DAXXID"), id);
        if (create) {
            QStringList names{QStringLiteral("DAXXID")};
            QStringList binds{QStringLiteral(":DAXXID")};
            for (const QString &column : columns) {
                names << column;
                binds << QLatin1Char(':') + column;
            }
            exec(db,
                 QStringLiteral("INSERT INTO SB_DA0000 (%1) VALUES (%2)")
                     .arg(names.join(QLatin1Char(',')), binds.join(QLatin1Char(','))),
                 params);
            return;
        }
        if (moveTo)
            bookMove(db, *stored, *moveTo,
                     values.value(QStringLiteral("BGR000"), stored->value(QStringLiteral("BGR000"))),
                     QString(), QStringLiteral("修改使用部门"),
                     values.value(QStringLiteral("LRR000"), stored->value(QStringLiteral("LRR000"))), now);
        if (columns.isEmpty())
            return;
        QStringList sets;
        for (const QString &column : columns)
            sets << column + QStringLiteral(" = :") + column;
        exec(
            db,
            QStringLiteral("UPDATE SB_DA0000 SET %1 WHERE DAXXID = :DAXXID").arg(sets.join(QLatin1Char(','))),
            params);
    });
}

// --- SP_SB_DAXX00_KSSYDJ ------------------------------------------------------------------------

// SP_SB_DAXX00_KSSYDJ, both parameter sets: AD_DAXXID, AD_BMBH00, AD_SYBFB0, AD_FTJE00, AS_QYRQ00,
// ad_CZY000, and either AS_SFQCJD with the fund shares ad_FTCZZJ, ad_FTKJXM, ad_FTQTZJ (direct
// creation) or ad_YBMBH0 (the windows of an existing record). Department 0 is the clearing call:
// every active row of the record ends. Otherwise the department gets its share: with ad_YBMBH0
// given, the row of that department ends, and a row the department holds already (the share that a
// move by the rewrite before it passed there, or its own row saved again) takes the share in place;
// else an active row of the department is added. A row that takes
// the record over from another department starts (KSQYRQ) when the department's use started, the day
// of the move, not at the record's in-use date. The record row need not exist yet; one in a store room is
// refused (only an issue puts it into use). The active shares of a record never add up to more than 100;
// once they add up to 100, their amounts are the record's value shared out by them.
void spDepartmentRegister(ProcCall &call)
{
    runRecordProcedure(call, [&call] {
        const QString proc = QStringLiteral("SP_SB_DAXX00_KSSYDJ");
        HisConnection &db = call.connection;
        const qint64 record = wholeNumber(call, QStringLiteral("AD_DAXXID"), QStringLiteral("档案编号"));
        if (record <= 0)
            refuse(QStringLiteral("档案编号不正确！"),
                   QStringLiteral("%1: AD_DAXXID '%2'").arg(proc, call.inText(QStringLiteral("AD_DAXXID"))));
        const qint64 department = wholeNumber(call, QStringLiteral("AD_BMBH00"), QStringLiteral("使用科室"));
        lockRow(db, QStringLiteral("SB_DA0000"), QStringLiteral("DAXXID"), record);
        const QVariantHash recordParam{{QStringLiteral("DAXXID"), record}};
        const auto stored = firstRow(
            db,
            QStringLiteral(
                "SELECT DAXXID, KCBZ00, SFYX00, BFRQ00, YZ0000 FROM SB_DA0000 WHERE DAXXID = :DAXXID"),
            recordParam);
        // the record need not be written yet (a record created directly registers them first)
        if (stored)
            refuseRetiredRecord(*stored, proc);
        const Stamp now = stampNow(db);
        if (department == 0) {
            exec(db,
                 QStringLiteral("UPDATE SB_SYKS00 SET SYZT00 = 'N', TYRQ00 = :TYRQ00, TYSJ00 = :TYSJ00 "
                                "WHERE DAXXID = :DAXXID AND SYZT00 = 'Y'"),
                 {{QStringLiteral("DAXXID"), record},
                  {QStringLiteral("TYRQ00"), now.date},
                  {QStringLiteral("TYSJ00"), now.time}});
            return;
        }
        if (stored && standsInStore(*stored))
            refuse(kOnlyIssuedIntoUse,
                   QStringLiteral("%1: DAXXID %2 is in a store room").arg(proc).arg(record));
        if (!firstRow(db, QStringLiteral("SELECT 1 FROM BM_BMBM00 WHERE BMBH00 = :BMBH00"),
                      {{QStringLiteral("BMBH00"), department}}))
            refuse(QStringLiteral("使用科室[%1]不存在！").arg(department),
                   QStringLiteral("%1: no department %2").arg(proc).arg(department));
        if (const QString storeRoom = HisDbInternal::storeRoomInUseRefusal(
                db, QStringLiteral(":BMBH00"), {{QStringLiteral("BMBH00"), department}});
            !storeRoom.isEmpty())
            refuse(storeRoom,
                   QStringLiteral("%1: department %2 is a store room's").arg(proc).arg(department));
        const double share = number(call, QStringLiteral("AD_SYBFB0"), QStringLiteral("百分比")).value_or(0);
        const qint64 shareUnits = Money::toFixed(share, 4);
        if (shareUnits <= 0 || shareUnits > 1000000)
            refuse(QStringLiteral("使用科室的百分比必须大于0且不超过100！"),
                   QStringLiteral("%1: AD_SYBFB0 %2").arg(proc).arg(share));
        const double amount =
            ProcedureKit::amount(call, QStringLiteral("AD_FTJE00"), QStringLiteral("分摊金额")).value_or(0);
        const qint64 previous = wholeNumber(call, QStringLiteral("AD_YBMBH0"), QStringLiteral("原使用科室"));

        // The department's use starts with the call, as the window shows it, unless the call hands
        // it the record of another department (a move): then it starts the day it took the record
        // over, the start of the row it held (the share the move passed there), else today.
        QVariant start = trimmed(call, QStringLiteral("AS_QYRQ00"));
        if (previous != 0 && previous != department) {
            const auto held =
                firstRow(db,
                         QStringLiteral("SELECT KSQYRQ FROM SB_SYKS00 WHERE DAXXID = :DAXXID "
                                        "AND BMBH00 = :BMBH00 AND SYZT00 = 'Y' ORDER BY SYKSID"),
                         {{QStringLiteral("DAXXID"), record}, {QStringLiteral("BMBH00"), department}});
            start = held && !delphiTrim(Field::valueText(held->value(QStringLiteral("KSQYRQ")))).isEmpty()
                        ? held->value(QStringLiteral("KSQYRQ"))
                        : QVariant(now.date);
        }
        // The department's row in force, when the call names the department it replaces (the
        // window's save after a move booked the share there, or of the same department again), takes
        // the share in place: the department keeps one row, the one it was given, and the previous
        // department's row ends.
        std::optional<QVariantHash> held;
        if (previous != 0) {
            const QVariantHash departments{{QStringLiteral("DAXXID"), record},
                                           {QStringLiteral("BMBH00"), previous},
                                           {QStringLiteral("DEPARTMENT"), department},
                                           {QStringLiteral("TYRQ00"), now.date},
                                           {QStringLiteral("TYSJ00"), now.time}};
            exec(db,
                 QStringLiteral("UPDATE SB_SYKS00 SET SYZT00 = 'N', TYRQ00 = :TYRQ00, TYSJ00 = :TYSJ00 WHERE "
                                "DAXXID = :DAXXID AND BMBH00 = :BMBH00 AND BMBH00 <> :DEPARTMENT AND "
                                "SYZT00 = 'Y'"),
                 departments);
            held = firstRow(db,
                            QStringLiteral("SELECT SYKSID FROM SB_SYKS00 WHERE DAXXID = :DAXXID AND "
                                           "BMBH00 = :DEPARTMENT AND SYZT00 = 'Y' ORDER BY SYKSID"),
                            departments);
            if (held)
                exec(db,
                     QStringLiteral("UPDATE SB_SYKS00 SET SYZT00 = 'N', TYRQ00 = :TYRQ00, TYSJ00 = :TYSJ00 "
                                    "WHERE DAXXID = :DAXXID AND BMBH00 = :DEPARTMENT AND SYZT00 = 'Y' AND "
                                    "SYKSID <> :SYKSID"),
                     {{QStringLiteral("DAXXID"), record},
                      {QStringLiteral("DEPARTMENT"), department},
                      {QStringLiteral("SYKSID"), held->value(QStringLiteral("SYKSID"))},
                      {QStringLiteral("TYRQ00"), now.date},
                      {QStringLiteral("TYSJ00"), now.time}});
        }
        Query active(&db);
        prepare(
            active,
            QStringLiteral("SELECT SYBFB0, SYKSID FROM SB_SYKS00 WHERE DAXXID = :DAXXID AND SYZT00 = 'Y'"),
            recordParam)
            .Open();
        qint64 total = shareUnits;
        for (int row = 0; row < active.RecordCount(); ++row)
            if (!held ||
                active.value(row, 1).toLongLong() != held->value(QStringLiteral("SYKSID")).toLongLong())
                total += Money::toFixed(active.value(row, 0).toDouble(), 4);
        if (total > 1000000)
            refuse(QStringLiteral("使用科室的百分比合计不能超过100！"),
                   QStringLiteral("%1: the active shares of record %2 would add up to %3")
                       .arg(proc)
                       .arg(record)
                       .arg(double(total) / 10000));

        auto optionalNumber = [&call](const char *name, const char *what) {
            const std::optional<double> value = number(call, QLatin1String(name), QString::fromUtf8(what));
            return value ? QVariant(Money::round(*value)) : QVariant();
        };
        exec(db,
             held ? QStringLiteral(
                        "UPDATE SB_SYKS00 SET SYBFB0 = :SYBFB0, FTJE00 = :FTJE00, KSQYRQ = :QYRQ00, "
                        "FTCZZJ = :FTCZZJ, FTKJXM = :FTKJXM, FTQTZJ = :FTQTZJ WHERE SYKSID = :SYKSID "
                        "AND DAXXID = :DAXXID AND BMBH00 = :BMBH00")
                  : QStringLiteral(
                        "INSERT INTO SB_SYKS00 (SYKSID, DAXXID, BMBH00, SYBFB0, FTJE00, SYZT00, "
                        "KSQYRQ, FTCZZJ, FTKJXM, FTQTZJ, DJRQ00, DJSJ00) VALUES (:SYKSID, :DAXXID, "
                        ":BMBH00, :SYBFB0, :FTJE00, 'Y', :QYRQ00, :FTCZZJ, :FTKJXM, :FTQTZJ, :DJRQ00, "
                        ":DJSJ00)"),
             {{QStringLiteral("SYKSID"), held ? held->value(QStringLiteral("SYKSID"))
                                              : QVariant(db.nextVal(QStringLiteral("SQ_SB_SYKS00_SYKSID")))},
              {QStringLiteral("DJRQ00"), now.date},
              {QStringLiteral("DJSJ00"), now.time},
              {QStringLiteral("DAXXID"), record},
              {QStringLiteral("BMBH00"), department},
              {QStringLiteral("SYBFB0"), double(shareUnits) / 10000},
              {QStringLiteral("FTJE00"), Money::round(amount)},
              {QStringLiteral("QYRQ00"), start},
              {QStringLiteral("FTCZZJ"), optionalNumber("AD_FTCZZJ", "财政资金")},
              {QStringLiteral("FTKJXM"), optionalNumber("AD_FTKJXM", "科教资金")},
              {QStringLiteral("FTQTZJ"), optionalNumber("AD_FTQTZJ", "其他资金")}});
        // The list complete, its amounts share out the value the record has now: the window
        // computed them from the value it showed, which another workstation may have changed since.
        if (stored && total == 1000000)
            HisDbInternal::splitDepartmentAmounts(db, record,
                                                  Money::toCents(stored->value(QStringLiteral("YZ0000"))));
    });
}

// --- SP_SB_DAXX00_FJREG0 ------------------------------------------------------------------------

// SP_SB_DAXX00_FJREG0: AD_DAFJID (0 for a new line), AD_DAXXID, AD_XLH000, AD_SBID00, AS_SBMC00,
// AS_GG0000, AS_XH0000, AS_JLDW00, AD_SL0000, AD_DJ0000, AS_BZ0000, AD_CZY000, AS_CZRQ00, AS_CZSJ00,
// AS_ZJBZ00, AS_CZBZ00 ("1" add, "2" change, "3" delete). The record's accessory flag FJBZ00
// follows its lines ("1" while it has one); its value is left as it is.
void spAccessoryRegister(ProcCall &call)
{
    runRecordProcedure(call, [&call] {
        const QString proc = QStringLiteral("SP_SB_DAXX00_FJREG0");
        HisConnection &db = call.connection;
        const QString op = trimmed(call, QStringLiteral("AS_CZBZ00"));
        if (op != QLatin1String("1") && op != QLatin1String("2") && op != QLatin1String("3"))
            refuse(QStringLiteral("操作类型不正确：%1").arg(op),
                   QStringLiteral("%1: AS_CZBZ00 '%2'").arg(proc, op));
        const qint64 record = wholeNumber(call, QStringLiteral("AD_DAXXID"), QStringLiteral("档案编号"));
        lockValidRecord(db, record, proc);
        qint64 line = wholeNumber(call, QStringLiteral("AD_DAFJID"), QStringLiteral("附件编号"));
        const QVariantHash lineParams{{QStringLiteral("DAFJID"), line}, {QStringLiteral("DAXXID"), record}};
        if (op != QLatin1String("1") &&
            !firstRow(db,
                      QStringLiteral("SELECT 1 FROM SB_DAFJ00 WHERE DAFJID = :DAFJID AND DAXXID = :DAXXID"),
                      lineParams))
            refuse(QStringLiteral("该附件记录不存在或已被删除！"),
                   QStringLiteral("%1: no line DAFJID %2 of record %3").arg(proc).arg(line).arg(record));

        if (op == QLatin1String("3")) {
            exec(db, QStringLiteral("DELETE FROM SB_DAFJ00 WHERE DAFJID = :DAFJID AND DAXXID = :DAXXID"),
                 lineParams);
        } else {
            const QString name = trimmed(call, QStringLiteral("AS_SBMC00"));
            if (name.isEmpty())
                refuse(QStringLiteral("附件名称不能为空！"),
                       QStringLiteral("%1: AS_SBMC00 is empty").arg(proc));
            const double quantity =
                number(call, QStringLiteral("AD_SL0000"), QStringLiteral("数量")).value_or(0);
            const double price =
                amount(call, QStringLiteral("AD_DJ0000"), QStringLiteral("单价")).value_or(0);
            const std::optional<double> catalogue =
                number(call, QStringLiteral("AD_SBID00"), QStringLiteral("附件名称"));
            checkAmount(quantity * price, QStringLiteral("ZJE000"), QStringLiteral("金额"));
            QVariantHash params{
                {QStringLiteral("DAXXID"), record},
                {QStringLiteral("XLH000"),
                 wholeNumber(call, QStringLiteral("AD_XLH000"), QStringLiteral("序号"))},
                {QStringLiteral("SBID00"), catalogue ? QVariant(qint64(*catalogue)) : QVariant()},
                {QStringLiteral("SBMC00"), name},
                {QStringLiteral("GG0000"), call.inText(QStringLiteral("AS_GG0000"))},
                {QStringLiteral("XH0000"), call.inText(QStringLiteral("AS_XH0000"))},
                {QStringLiteral("JLDW00"), call.inText(QStringLiteral("AS_JLDW00"))},
                {QStringLiteral("SL0000"), quantity},
                {QStringLiteral("DJ0000"), price},
                {QStringLiteral("ZJE000"), Money::round(quantity * price)},
                {QStringLiteral("BZ0000"), call.inText(QStringLiteral("AS_BZ0000"))},
                {QStringLiteral("CZY000"),
                 wholeNumber(call, QStringLiteral("AD_CZY000"), QStringLiteral("操作员"))},
                {QStringLiteral("CZRQ00"), trimmed(call, QStringLiteral("AS_CZRQ00"))},
                {QStringLiteral("CZSJ00"), trimmed(call, QStringLiteral("AS_CZSJ00"))},
                {QStringLiteral("ZJBZ00"), trimmed(call, QStringLiteral("AS_ZJBZ00"))},
            };
            if (op == QLatin1String("1")) {
                line = db.nextVal(QStringLiteral("SQ_SB_DAFJ00_DAFJID"));
                params.insert(QStringLiteral("DAFJID"), line);
                exec(db,
                     QStringLiteral(
                         "INSERT INTO SB_DAFJ00 (DAFJID, DAXXID, XLH000, SBID00, SBMC00, GG0000, XH0000, "
                         "JLDW00, SL0000, DJ0000, ZJE000, BZ0000, CZY000, CZRQ00, CZSJ00, ZJBZ00) "
                         "VALUES (:DAFJID, :DAXXID, :XLH000, :SBID00, :SBMC00, :GG0000, :XH0000, "
                         ":JLDW00, :SL0000, :DJ0000, :ZJE000, :BZ0000, :CZY000, :CZRQ00, :CZSJ00, "
                         ":ZJBZ00)"),
                     params);
            } else {
                params.insert(QStringLiteral("DAFJID"), line);
                exec(db,
                     QStringLiteral(
                         "UPDATE SB_DAFJ00 SET XLH000 = :XLH000, SBID00 = :SBID00, SBMC00 = :SBMC00, "
                         "GG0000 = :GG0000, XH0000 = :XH0000, JLDW00 = :JLDW00, SL0000 = :SL0000, "
                         "DJ0000 = :DJ0000, ZJE000 = :ZJE000, BZ0000 = :BZ0000, CZY000 = :CZY000, "
                         "CZRQ00 = :CZRQ00, CZSJ00 = :CZSJ00, ZJBZ00 = :ZJBZ00 "
                         "WHERE DAFJID = :DAFJID AND DAXXID = :DAXXID"),
                     params);
            }
        }
        exec(db,
             QStringLiteral("UPDATE SB_DA0000 SET FJBZ00 = CASE WHEN EXISTS (SELECT 1 FROM SB_DAFJ00 f "
                            "WHERE f.DAXXID = :DAXXID) THEN '1' ELSE '2' END WHERE DAXXID = :DAXXID"),
             {{QStringLiteral("DAXXID"), record}});
    });
}

// --- SP_SB_DAXX00_FQFKQK ------------------------------------------------------------------------

// The contract's total: its lines on posted documents and their accessory rows, in cents.
qint64 contractTotalCents(HisConnection &db, const QString &contract)
{
    const QVariantHash params{{QStringLiteral("HTH000"), contract}};
    const QVariant lines = firstValue(
        db,
        QStringLiteral("SELECT SUM(ZJE000) FROM SB_RCKMX0 A WHERE HTH000 = :HTH000 AND EXISTS "
                       "(SELECT 1 FROM SB_RCK000 B WHERE B.RCKID0 = A.RCKID0 AND B.RZRQ00 IS NOT NULL)"),
        params);
    const QVariant accessories = firstValue(
        db,
        QStringLiteral("SELECT SUM(ZJE000) FROM SB_RCKFJ0 C WHERE EXISTS (SELECT 1 FROM SB_RCKMX0 A, "
                       "SB_RCK000 B WHERE A.RCMXID = C.RCMXID AND A.HTH000 = :HTH000 AND "
                       "B.RCKID0 = A.RCKID0 AND B.RZRQ00 IS NOT NULL)"),
        params);
    return Money::toCents(lines) + Money::toCents(accessories);
}

// SP_SB_DAXX00_FQFKQK: ad_FKID00, as_HTH000, ad_CJID00, as_FKRQ00, ad_FKJE00, as_FKFSMC, ad_CZY000,
// as_BZ0000, as_CZBZ00 ("1" a payment, "3" deleting one). A payment above what the contract still
// owes (its total less what was paid, both computed here) is refused.
void spPaymentRegister(ProcCall &call)
{
    runRecordProcedure(call, [&call] {
        const QString proc = QStringLiteral("SP_SB_DAXX00_FQFKQK");
        HisConnection &db = call.connection;
        const QString op = trimmed(call, QStringLiteral("AS_CZBZ00"));
        const QString contract = trimmed(call, QStringLiteral("AS_HTH000"));
        if (contract.isEmpty())
            refuse(QStringLiteral("合同号不能为空！"), QStringLiteral("%1: AS_HTH000 is empty").arg(proc));
        // what the contract still owes is decided by one workstation at a time
        lockName(db, QStringLiteral("contract ") + contract);
        if (op == QLatin1String("3")) {
            const qint64 payment = wholeNumber(call, QStringLiteral("AD_FKID00"), QStringLiteral("付款编号"));
            if (exec(db, QStringLiteral("DELETE FROM SB_FK0000 WHERE FKID00 = :FKID00 AND HTH000 = :HTH000"),
                     {{QStringLiteral("FKID00"), payment}, {QStringLiteral("HTH000"), contract}}) != 1)
                refuse(QStringLiteral("该付款记录不存在或已被删除！"),
                       QStringLiteral("%1: no payment %2 of contract '%3'")
                           .arg(proc)
                           .arg(payment)
                           .arg(contract));
            return;
        }
        if (op != QLatin1String("1"))
            refuse(QStringLiteral("操作类型不正确：%1").arg(op),
                   QStringLiteral("%1: AS_CZBZ00 '%2'").arg(proc, op));
        const std::optional<double> supplier =
            number(call, QStringLiteral("AD_CJID00"), QStringLiteral("供货商"));
        if (!supplier)
            refuse(QStringLiteral("该合同没有供货商，不能登记付款！"),
                   QStringLiteral("%1: AD_CJID00 is empty").arg(proc));
        const qint64 amount = Money::toCents(
            ProcedureKit::amount(call, QStringLiteral("AD_FKJE00"), QStringLiteral("付款金额")).value_or(0));
        if (amount <= 0)
            refuse(QStringLiteral("付款金额必须大于零！"),
                   QStringLiteral("%1: AD_FKJE00 %2").arg(proc).arg(amount));
        const qint64 paid = Money::toCents(
            firstValue(db, QStringLiteral("SELECT SUM(FKJE00) FROM SB_FK0000 WHERE HTH000 = :HTH000"),
                       {{QStringLiteral("HTH000"), contract}}));
        const qint64 rest = contractTotalCents(db, contract) - paid;
        if (rest <= 0)
            refuse(QStringLiteral("该合同的金额已付清！"),
                   QStringLiteral("%1: contract '%2' is paid").arg(proc, contract));
        if (amount > rest)
            refuse(QStringLiteral("付款金额[%1]超过了未付款金额[%2]！")
                       .arg(QString::number(Money::fromCents(amount), 'f', 2),
                            QString::number(Money::fromCents(rest), 'f', 2)),
                   QStringLiteral("%1: %2 cents above the unpaid %3 cents").arg(proc).arg(amount).arg(rest));
        const Stamp now = stampNow(db);
        exec(db,
             QStringLiteral("INSERT INTO SB_FK0000 (FKID00, HTH000, CJID00, FKRQ00, FKJE00, FKFSMC, CZY000, "
                            "CZRQ00, CZSJ00, BZ0000, DYBZ00) VALUES (:FKID00, :HTH000, :CJID00, :FKRQ00, "
                            ":FKJE00, :FKFSMC, :CZY000, :CZRQ00, :CZSJ00, :BZ0000, '0')"),
             {{QStringLiteral("FKID00"), db.nextVal(QStringLiteral("SQ_SB_FK0000_FKID00"))},
              {QStringLiteral("HTH000"), contract},
              {QStringLiteral("CJID00"), qint64(*supplier)},
              {QStringLiteral("FKRQ00"), trimmed(call, QStringLiteral("AS_FKRQ00"))},
              {QStringLiteral("FKJE00"), Money::fromCents(amount)},
              {QStringLiteral("FKFSMC"), trimmed(call, QStringLiteral("AS_FKFSMC"))},
              {QStringLiteral("CZY000"),
               wholeNumber(call, QStringLiteral("AD_CZY000"), QStringLiteral("操作员"))},
              {QStringLiteral("CZRQ00"), now.date},
              {QStringLiteral("CZSJ00"), now.time},
              {QStringLiteral("BZ0000"), call.inText(QStringLiteral("AS_BZ0000"))}});
    });
}

// --- SP_SB_DAXX00_GHKP --------------------------------------------------------------------------

// Copies the rows of the table that the select reads for the old record (bound as :ID) to the new
// record: every column as it stands, the key drawn afresh from its sequence, DAXXID the new record's.
void copyRowsToRecord(HisConnection &db, const QString &table, const QString &select, qint64 oldId,
                      qint64 newId, const QString &keyColumn, const QString &sequence,
                      const QVariantHash &replaced = {})
{
    Query rows(&db);
    prepare(rows, select, {{QStringLiteral("ID"), oldId}}).Open();
    for (int row = 0; row < rows.RecordCount(); ++row) {
        QVariantHash line;
        QStringList names;
        QStringList binds;
        for (int c = 0; c < rows.FieldCount(); ++c) {
            const QString name = rows.fieldNames().at(c);
            line.insert(name, rows.value(row, c));
            names << name;
            binds << QLatin1Char(':') + name;
        }
        line.insert(keyColumn, db.nextVal(sequence));
        line.insert(QStringLiteral("DAXXID"), newId);
        for (auto it = replaced.cbegin(); it != replaced.cend(); ++it)
            line.insert(it.key(), it.value());
        exec(db,
             QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(table, names.join(QLatin1Char(',')), binds.join(QLatin1Char(','))),
             line);
    }
}

// SP_SB_DAXX00_GHKP: re-issues the valid record AD_DAXXID as the new record AD_GHHDAI under the new
// card AD_GHHDAB, in the caller's transaction. The new record takes every value passed and the old
// record's where NULL is passed (an empty text clears, as in SP_SB_DAXX00_REG000), but always the
// old record's accumulated depreciation, with the net value that leaves of its value; a window that
// passes the record as it read it (RecordAsLoaded) is refused when a value it passes has changed
// since. It takes the old record's accessory lines and its active using departments (none for a
// record in a store room, which stays where it is), and counts them (KSSYSL). Another department chosen for a
// record in use is a transfer of the old card, posted first (HisDbInternal::cardChangeTransfer). The old
// record is then retired ('G'), guarded on its being valid still, so that of two changes of one card exactly
// one succeeds, and its using-department rows end ("GH:" and the new card); its open suspension
// periods go to the new record, whose use state they keep. Refusals: an old record no longer valid
// or changed since the window read it, an empty card number or one in use, a new id that exists, a
// department that does not exist, a move or a new value in a closed month-end period.
void spCardChange(ProcCall &call)
{
    runRecordProcedure(call, [&call] {
        const QString proc = QStringLiteral("SP_SB_DAXX00_GHKP");
        HisConnection &db = call.connection;
        const qint64 oldId = wholeNumber(call, QStringLiteral("AD_DAXXID"), QStringLiteral("原档案编号"));
        const qint64 newId = wholeNumber(call, QStringLiteral("AD_GHHDAI"), QStringLiteral("新档案编号"));
        const QString card = trimmed(call, QStringLiteral("AD_GHHDAB"));
        lockRow(db, QStringLiteral("SB_DA0000"), QStringLiteral("DAXXID"), oldId);
        const auto old = firstRow(db, QStringLiteral("SELECT * FROM SB_DA0000 WHERE DAXXID = :ID"),
                                  {{QStringLiteral("ID"), oldId}});
        if (!old || Field::valueText(old->value(QStringLiteral("SFYX00"))) != QLatin1String("Y") ||
            !delphiTrim(Field::valueText(old->value(QStringLiteral("BFRQ00")))).isEmpty())
            refuse(QStringLiteral("原卡片已无效，不能更换！"),
                   QStringLiteral("%1: DAXXID %2 is not a valid record").arg(proc).arg(oldId));
        if (card.isEmpty())
            refuse(QStringLiteral("卡片号不能为空！"), QStringLiteral("%1: AD_GHHDAB is empty").arg(proc));
        if (firstRow(db, QStringLiteral("SELECT 1 FROM SB_DA0000 WHERE DAH000 = :DAH000"),
                     {{QStringLiteral("DAH000"), card}}))
            refuse(QStringLiteral("卡片号[%1]已被使用，请重新输入！").arg(card),
                   QStringLiteral("%1: DAH000 '%2' is in use").arg(proc, card));
        if (newId <= 0 || firstRow(db, QStringLiteral("SELECT 1 FROM SB_DA0000 WHERE DAXXID = :ID"),
                                   {{QStringLiteral("ID"), newId}}))
            refuse(QStringLiteral("新档案编号不正确！"),
                   QStringLiteral("%1: AD_GHHDAI %2 is taken or invalid").arg(proc).arg(newId));

        QVariantHash values = *old;
        QStringList written; // the columns the new card takes from the window
        for (const RecordParam &p : kRecordParams)
            if (given(call, QLatin1String(p.param))) {
                values.insert(QLatin1String(p.column), columnValue(call, p));
                written << QLatin1String(p.column);
            }
        for (const NamedParam &p : kNamedParams)
            if (given(call, QLatin1String(p.param))) {
                values.insert(QLatin1String(p.column), codeOfName(db, call, p));
                written << QLatin1String(p.column);
            }
        for (const char *param : {"AD_RCMXID"})
            if (given(call, QLatin1String(param))) {
                values.insert(QStringLiteral("RCMXID"),
                              number(call, QLatin1String(param), QStringLiteral("入库明细")).value_or(0));
                written << QStringLiteral("RCMXID");
            }
        if (given(call, QStringLiteral("AD_JCZL00"))) {
            const double residual =
                amount(call, QStringLiteral("AD_JCZL00"), QStringLiteral("净残值")).value_or(0);
            const qint64 valueCents = Money::toCents(values.value(QStringLiteral("YZ0000")));
            const double percent =
                valueCents == 0 ? 0.0 : double(Money::toCents(residual)) / double(valueCents) * 100;
            values.insert(QStringLiteral("JCZL00"), double(Money::toFixed(percent, 8)) / 1e8);
            written << QStringLiteral("JCZL00");
        }
        // The accumulated depreciation goes on from the record as it stands, whatever the window
        // read (the month's depreciation may have run since), and the net value follows the new
        // value from it.
        for (const QString &column : {QStringLiteral("LJZJ00"), QStringLiteral("JZ0000")}) {
            values.insert(column, old->value(column));
            written.removeAll(column);
        }
        values.insert(QStringLiteral("JZ0000"),
                      Money::fromCents(Money::toCents(values.value(QStringLiteral("YZ0000"))) -
                                       Money::toCents(old->value(QStringLiteral("LJZJ00")))));
        // a record in a store room stays there under its new card, in use nowhere (only an issue
        // takes it out)
        const QString stock = delphiTrim(Field::valueText(old->value(QStringLiteral("KCBZ00"))));
        const bool inStore = stock == QLatin1String("1") || stock == QLatin1String("2");
        if (inStore) {
            values.insert(QStringLiteral("SSBM00"), old->value(QStringLiteral("SSBM00")));
            values.insert(QStringLiteral("CFDD00"), old->value(QStringLiteral("CFDD00")));
            written.removeAll(QStringLiteral("SSBM00"));
            written.removeAll(QStringLiteral("CFDD00"));
            // The issues and the returns that brought it back stay on the old card's lines: the
            // documents that take a card from the store take the new one as a card never issued.
            values.insert(QStringLiteral("XQBZ00"), QStringLiteral("2"));
        }
        // the values the window read are still the record's (a value change or a move since would be
        // undone by the new card)
        refuseChangedSinceLoaded(db, call, *old, written, proc,
                                 QStringLiteral("本次更换没有写入，请重新选择原卡片后再更换！"));
        values.insert(QStringLiteral("DAXXID"), newId);
        values.insert(QStringLiteral("DAH000"), card);
        values.insert(QStringLiteral("SFYX00"), QStringLiteral("Y"));
        // in use, suspended or in store as the asset stands: its open suspension periods come along
        values.insert(QStringLiteral("SYZT00"), old->value(QStringLiteral("SYZT00")));
        // the asset's first record, whose value changes (and those of every later card) go along
        if (values.value(QStringLiteral("YDAXID")).isNull())
            values.insert(QStringLiteral("YDAXID"), oldId);

        // Another using department chosen for a record in use moves the asset there as a transfer
        // does, before the new card takes its place: a posted transfer of the old card (its change
        // lines out of the old department and into the new one, at the value it had), the old
        // department's share of its use passing to the new one, the other shares staying.
        const QVariant department = values.value(QStringLiteral("SSBM00"));
        const QVariant oldDepartment = old->value(QStringLiteral("SSBM00"));
        const bool moves = !inStore && !department.isNull() && !oldDepartment.isNull() &&
                           department.toLongLong() != oldDepartment.toLongLong();
        const qint64 oldValue = Money::toCents(old->value(QStringLiteral("YZ0000")));
        const qint64 newValue = Money::toCents(values.value(QStringLiteral("YZ0000")));
        const Stamp now = stampNow(db);
        if (moves)
            checkMove(db, *old, department.toLongLong(), proc, now);
        if (newValue != oldValue) {
            if (const QString closed =
                    HisDbInternal::closedPeriodRefusal(db, old->value(QStringLiteral("CKBH00")), now.date);
                !closed.isEmpty())
                refuse(closed, QStringLiteral("%1: closed month-end period").arg(proc));
        }
        if (moves) {
            // a department the record stood in before: the location goes along, as a transfer takes it
            if (sameText(values.value(QStringLiteral("CFDD00")), old->value(QStringLiteral("CFDD00"))) &&
                sameText(old->value(QStringLiteral("CFDD00")), oldDepartment))
                values.insert(QStringLiteral("CFDD00"), department.toLongLong());
            bookMove(db, *old, department.toLongLong(), values.value(QStringLiteral("BGR000")),
                     HisDbInternal::cardChangeTransfer(card), QStringLiteral("更换卡片"),
                     values.value(QStringLiteral("LRR000")), now);
        }

        QStringList columns = values.keys();
        columns.sort();
        QStringList binds;
        for (const QString &column : columns)
            binds << QLatin1Char(':') + column;
        exec(db,
             QStringLiteral("INSERT INTO SB_DA0000 (%1) VALUES (%2)")
                 .arg(columns.join(QLatin1Char(',')), binds.join(QLatin1Char(','))),
             values);

        // the accessory lines
        copyRowsToRecord(db, QStringLiteral("SB_DAFJ00"),
                         QStringLiteral("SELECT * FROM SB_DAFJ00 WHERE DAXXID = :ID ORDER BY DAFJID"), oldId,
                         newId, QStringLiteral("DAFJID"), QStringLiteral("SQ_SB_DAFJ00_DAFJID"));

        // the using departments: the old record's active ones (after the move), or the one chosen
        // for a record in use that had no department
        if (inStore) {
            // nothing: the new record keeps the old one's place in the store
        } else if (oldDepartment.isNull() && !department.isNull()) {
            exec(db,
                 QStringLiteral(
                     "INSERT INTO SB_SYKS00 (SYKSID, DAXXID, BMBH00, SYBFB0, FTJE00, SYZT00, KSQYRQ, DJRQ00, "
                     "DJSJ00) VALUES (:SYKSID, :DAXXID, :BMBH00, 100, :FTJE00, 'Y', :KSQYRQ, :DJRQ00, "
                     ":DJSJ00)"),
                 {{QStringLiteral("SYKSID"), db.nextVal(QStringLiteral("SQ_SB_SYKS00_SYKSID"))},
                  {QStringLiteral("DJRQ00"), now.date},
                  {QStringLiteral("DJSJ00"), now.time},
                  {QStringLiteral("DAXXID"), newId},
                  {QStringLiteral("BMBH00"), department},
                  {QStringLiteral("FTJE00"), values.value(QStringLiteral("YZ0000"))},
                  {QStringLiteral("KSQYRQ"), values.value(QStringLiteral("QYRQ00"))}});
        } else {
            // the new card's rows come into force with it (the old card's stay its history)
            copyRowsToRecord(
                db, QStringLiteral("SB_SYKS00"),
                QStringLiteral("SELECT * FROM SB_SYKS00 WHERE DAXXID = :ID AND SYZT00 = 'Y' ORDER BY SYKSID"),
                oldId, newId, QStringLiteral("SYKSID"), QStringLiteral("SQ_SB_SYKS00_SYKSID"),
                {{QStringLiteral("DJRQ00"), now.date}, {QStringLiteral("DJSJ00"), now.time}});
            // their amounts follow the new card's value, which the change may have given anew
            HisDbInternal::splitDepartmentAmounts(db, newId, newValue);
        }
        // A suspension still open goes with the asset: the new card is suspended (SYZT00, taken from
        // the old record) by the same period, which it can be restored from; the periods that ended
        // stay in the old card's history.
        exec(db, QStringLiteral("UPDATE SB_TY0000 SET DAXXID = :NEWID WHERE DAXXID = :ID AND TYBZ00 = '1'"),
             {{QStringLiteral("ID"), oldId}, {QStringLiteral("NEWID"), newId}});
        // the number of its using departments in force
        exec(
            db,
            QStringLiteral("UPDATE SB_DA0000 SET KSSYSL = (SELECT COUNT(*) FROM SB_SYKS00 s WHERE s.DAXXID = "
                           ":ID AND s.SYZT00 = 'Y') WHERE DAXXID = :ID"),
            {{QStringLiteral("ID"), newId}});

        // A new value is a change of the asset's value, booked as a value change of the new card
        // where the asset counts (its change line): the books then follow the card, and the lines
        // of later documents take the value from there on.
        if (newValue != oldValue) {
            exec(db,
                 QStringLiteral(
                     "INSERT INTO SB_ZCZJTZ (ZJID00, DAXXID, JDLB00, YYZ000, XYZ000, YSYNX0, XGNX00, YYZJL0, "
                     "XYZJL0, YLJZJ0, TZLX00, XGYY00, CZY000, CZRQ00, CZSJ00, SYKS00, XGR000, XGRQ00, "
                     "XGSJ00, TZCS00, JZXH00) VALUES (:ZJID00, :DAXXID, :JDLB00, :YYZ000, :XYZ000, :YSYNX0, "
                     ":XGNX00, :YYZJL0, :XYZJL0, :YLJZJ0, '3', :XGYY00, :CZY000, :CZRQ00, :CZSJ00, :SYKS00, "
                     ":CZY000, :CZRQ00, :CZSJ00, 1, :JZXH00)"),
                 {{QStringLiteral("ZJID00"), db.nextVal(QStringLiteral("SQ_SB_ZCZJTZ_ZJID00"))},
                  {QStringLiteral("JZXH00"), ProcedureKit::bookingNumber(db)},
                  {QStringLiteral("DAXXID"), newId},
                  {QStringLiteral("JDLB00"), values.value(QStringLiteral("JDLB00"))},
                  {QStringLiteral("YYZ000"), Money::fromCents(oldValue)},
                  {QStringLiteral("XYZ000"), Money::fromCents(newValue)},
                  {QStringLiteral("YSYNX0"), old->value(QStringLiteral("SYNX00"))},
                  {QStringLiteral("XGNX00"), values.value(QStringLiteral("SYNX00"))},
                  {QStringLiteral("YYZJL0"), old->value(QStringLiteral("YZJL00"))},
                  {QStringLiteral("XYZJL0"), values.value(QStringLiteral("YZJL00"))},
                  {QStringLiteral("YLJZJ0"), old->value(QStringLiteral("LJZJ00"))},
                  {QStringLiteral("XGYY00"), QStringLiteral("更换卡片")},
                  {QStringLiteral("CZY000"), values.value(QStringLiteral("LRR000"))},
                  {QStringLiteral("CZRQ00"), now.date},
                  {QStringLiteral("CZSJ00"), now.time},
                  {QStringLiteral("SYKS00"), HisDbInternal::recordPlace(values)}});
        }

        // the old record retires, while it is valid still, and is in use no more: its use goes on
        // under the new card
        if (exec(db, QStringLiteral("UPDATE SB_DA0000 SET SFYX00 = 'G' WHERE DAXXID = :ID AND SFYX00 = 'Y'"),
                 {{QStringLiteral("ID"), oldId}}) == 0)
            refuse(QStringLiteral("原卡片已被更换！"),
                   QStringLiteral("%1: DAXXID %2 was changed meanwhile").arg(proc).arg(oldId));
        exec(db,
             QStringLiteral("UPDATE SB_SYKS00 SET SYZT00 = 'N', TYDH00 = :TYDH00, TYRQ00 = :TYRQ00, "
                            "TYSJ00 = :TYSJ00 WHERE DAXXID = :ID AND SYZT00 = 'Y'"),
             {{QStringLiteral("ID"), oldId},
              {QStringLiteral("TYDH00"), HisDbInternal::cardChangeTransfer(card)},
              {QStringLiteral("TYRQ00"), now.date},
              {QStringLiteral("TYSJ00"), now.time}});
    });
}

} // namespace

bool HisDbInternal::retireRecord(HisConnection &connection, qint64 recordId, const QString &date,
                                 const QString &endedBy)
{
    const int retired = connection.exec(
        QStringLiteral("UPDATE SB_DA0000 SET BFRQ00 = :BFRQ00, SFYX00 = 'N' "
                       "WHERE DAXXID = :DAXXID AND COALESCE(SFYX00, 'Y') = 'Y' AND BFRQ00 IS NULL"),
        {{QStringLiteral("DAXXID"), recordId}, {QStringLiteral("BFRQ00"), date}});
    if (retired != 1)
        return false;
    // its use ends now, whatever day the retirement is dated
    const ProcedureKit::Stamp now = ProcedureKit::stampNow(connection);
    connection.exec(QStringLiteral("UPDATE SB_SYKS00 SET SYZT00 = 'N', TYDH00 = :TYDH00, TYRQ00 = :TYRQ00, "
                                   "TYSJ00 = :TYSJ00 WHERE DAXXID = :DAXXID AND SYZT00 = 'Y'"),
                    {{QStringLiteral("DAXXID"), recordId},
                     {QStringLiteral("TYDH00"), endedBy},
                     {QStringLiteral("TYRQ00"), now.date},
                     {QStringLiteral("TYSJ00"), now.time}});
    return true;
}

QVariant HisDbInternal::recordPlace(const QVariantHash &record)
{
    const QString stock = delphiTrim(Field::valueText(record.value(QStringLiteral("KCBZ00"))));
    const bool inStore = stock == QLatin1String("1") || stock == QLatin1String("2");
    return record.value(inStore ? QStringLiteral("CFDD00") : QStringLiteral("SSBM00"));
}

void HisDbInternal::splitDepartmentAmounts(HisConnection &connection, qint64 recordId, qint64 valueCents)
{
    Query shares(&connection);
    shares.SetSQL(QStringLiteral(
        "SELECT SYKSID, SYBFB0 FROM SB_SYKS00 WHERE DAXXID = :DAXXID AND SYZT00 = 'Y' ORDER BY SYKSID"));
    shares.setParam(QStringLiteral("DAXXID"), recordId);
    shares.Open();
    QList<double> percents;
    QList<QVariant> rows;
    for (int r = 0; r < shares.RecordCount(); ++r) {
        rows << shares.value(r, 0);
        percents << shares.value(r, 1).toDouble();
    }
    shares.Close();
    const QList<qint64> amounts = AssetArithmetic::apportionCents(valueCents, percents);
    for (int r = 0; r < rows.size(); ++r)
        connection.exec(QStringLiteral("UPDATE SB_SYKS00 SET FTJE00 = :FTJE00 WHERE SYKSID = :SYKSID"),
                        {{QStringLiteral("FTJE00"), Money::fromCents(amounts.at(r))},
                         {QStringLiteral("SYKSID"), rows.at(r)}});
}

void HisDbInternal::registerAssetProcedures()
{
    ProcedureRegistry::add(QStringLiteral("SP_SB_DAXX00_REG000"), spRecordRegister);
    ProcedureRegistry::add(QStringLiteral("SP_SB_DAXX00_KSSYDJ"), spDepartmentRegister);
    ProcedureRegistry::add(QStringLiteral("SP_SB_DAXX00_FJREG0"), spAccessoryRegister);
    ProcedureRegistry::add(QStringLiteral("SP_SB_DAXX00_FQFKQK"), spPaymentRegister);
    ProcedureRegistry::add(QStringLiteral("SP_SB_DAXX00_GHKP"), spCardChange);
}
