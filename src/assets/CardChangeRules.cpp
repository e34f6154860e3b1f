/*
 * Holds the rules of the card change window. It gives the SQL for the old record and for the old
 * cards, keeps the revaluation difference between the typed value and its parts, and recomputes
 * the derived figures as fields change. Before a save, it checks the input and returns the first
 * refusal with its caption and the control to focus. The change itself runs as a unit of work: a
 * new record id is drawn from a sequence and passed, with the caller's parameters, to
 * SP_SB_DAXX00_GHKP. A refusal from the procedure rolls the unit back.
 */
#include "CardChangeRules.h"

#include "AssetRecordRules.h"
#include "CheckRoutines.h"
#include "DbError.h"
#include "NumberText.h"
#include "Query.h"
#include "StoredProc.h"
#include "TextUtil.h"
#include "UnitDB.h"
#include "UnitOfWork.h"

namespace CardChange {

namespace {

using AssetRecordRules::cents;
using AssetRecordRules::isBlank;

} // namespace

QString oldRecordSql()
{
    return QStringLiteral("select * from vw_SB_DAJBXX where DAXXID=:DAXXID");
}

// When stores are kept apart, the filter adds :CKBH00, which the caller must then bind.
QString oldCardFilter(bool storesKeptApart)
{
    return storesKeptApart ? QStringLiteral(" SFYX00='Y' and CKBH00=:CKBH00") : QStringLiteral("SFYX00='Y'");
}

// The typed value minus price, installation and additional cost. For example, value "1200" with
// parts 1000, 100 and 50 gives 120000 - 115000 = 5000 cents. It is 0 when the value is blank or
// the sum is unavailable.
qint64 revaluationCents(const QString &value, const QString &price, const QString &installation,
                        const QString &additional)
{
    const QString sum = AssetRecordRules::assetValue(price, installation, additional);
    return sum.isEmpty() || isBlank(value) ? 0 : cents(value) - cents(sum);
}

// Adds the kept revaluation back, so a changed part carries it along. With 5000 cents kept and the
// price raised to 1100, the result is 125000 + 5000 = 130000, written "1300.00".
QString assetValue(const QString &price, const QString &installation, const QString &additional,
                   qint64 revaluationCents)
{
    const QString sum = AssetRecordRules::assetValue(price, installation, additional);
    return sum.isEmpty() ? QString() : AssetRecordRules::fixed2(cents(sum) + revaluationCents);
}

// The typed asset value stays when its parts give no sum. The net value is set only when both the
// value and the accumulated depreciation are filled. The rate and monthly amount stay "0.00"
// unless value, residual and years are all filled and the asset depreciates. The rate routine is
// supplied by the caller as rateOf.
Computed recalc(const Values &v, const std::function<double(double, double)> &rateOf)
{
    Computed out;
    out.assetValue = v.assetValue;
    const QString value = assetValue(v.price, v.installation, v.additional, v.revaluation);
    if (!value.isEmpty())
        out.assetValue = value;
    if (!isBlank(out.assetValue) && !isBlank(v.accumulated))
        out.netValue = AssetRecordRules::netValue(out.assetValue, v.accumulated);
    out.rate = QStringLiteral("0.00");
    out.monthly = QStringLiteral("0.00");
    if (!isBlank(out.assetValue) && !isBlank(v.residual) && !isBlank(v.years) && v.depreciates) {
        const qint64 value = cents(out.assetValue);
        const double rate = rateOf(AssetRecordRules::residualRate(cents(v.residual), value),
                                   TextUtil::delphiTrim(v.years).toDouble());
        const AssetRecordRules::MonthlyDepreciation monthly =
            AssetRecordRules::monthlyDepreciation(rate, value);
        out.rate = monthly.rate;
        out.monthly = monthly.amount;
    }
    // this year's depreciation: the monthly amount for every month since the month taken into use,
    // never more than the asset value
    const int months =
        (v.today.year() * 12 + v.today.month()) - (v.inUseDate.year() * 12 + v.inUseDate.month());
    const qint64 year = cents(out.monthly) * qMax(0, months);
    // When capped, the asset value text is returned as it stands, not reformatted through fixed2.
    out.yearDepreciation = year > cents(out.assetValue) && !isBlank(out.assetValue)
                               ? out.assetValue
                               : AssetRecordRules::fixed2(year);
    return out;
}

// The checks run in a fixed order: dates, department, coded lists, asset value, number fields. The
// first one that fails is returned. An empty Refusal means the input may be saved.
Refusal check(const Input &in)
{
    if (in.made > in.inUse)
        return {QStringLiteral("非法日期录入,出厂日期不能大于交用日期！"), QStringLiteral("非法数据"),
                QStringLiteral("edQYRQ00")};
    if (in.made > in.invoiced)
        return {QStringLiteral("非法日期录入,出厂日期不能大于发票日期！"), QStringLiteral("非法数据"),
                QStringLiteral("edFPRQ00")};
    if (in.made > in.posted)
        return {QStringLiteral("非法日期录入,出厂日期不能大于入账日期！"), QStringLiteral("非法数据"),
                QStringLiteral("edRZRQ00")};
    if (in.inUseState && TextUtil::delphiTrim(in.department).isEmpty())
        return {QStringLiteral("您所选择的使用状态是在用的,请输入使用科室名称!"), QStringLiteral("提示"),
                QStringLiteral("edBMMC00")};
    const char *const names[] = {"经济用途", "采购方式", "完好情况", "折旧方法", "建档类别"};
    // Each pair is (typed text, allowed names) and is named by its position in names. Only the
    // first five pairs are checked. A refusal here names no control to focus.
    for (int i = 0; i < in.lists.size() && i < 5; ++i) {
        if (!in.lists.at(i).second.contains(TextUtil::delphiTrim(in.lists.at(i).first)))
            return {QStringLiteral("您所选择的") + QString::fromUtf8(names[i]) +
                        QStringLiteral("不是有效的,请重新选择!"),
                    QStringLiteral("提示"), QString()};
    }
    bool number = false;
    const double value = TextUtil::delphiTrim(in.assetValue).toDouble(&number);
    if (!number)
        return {QStringLiteral("非法输入:原值只能是数值,请重新输入!"), QStringLiteral("系统提示"),
                QStringLiteral("edZCJE00")};
    if (value < 0)
        return {QStringLiteral("原值不能是小于零的数值,请重新输入!"), QStringLiteral("系统提示"),
                QStringLiteral("edZCJE00")};
    if (const QString message = AmountMessage(QStringLiteral("原值"), in.assetValue); !message.isEmpty())
        return {message, QStringLiteral("系统提示"), QStringLiteral("edZCJE00")};
    // a blank number field counts as 0; anything else must read as a number, and as an amount
    for (const auto &[field, text] : in.numbers) {
        double number = 0;
        const QString typed = TextUtil::delphiTrim(text);
        if (!typed.isEmpty() && !NumberText::tryStrToFloat(typed, &number))
            return {QStringLiteral("非法数据，请输入数值型数据！"), QStringLiteral("警告"), field};
    }
    if (const AssetRecordRules::AmountFault fault = AssetRecordRules::checkAmounts(in.numbers);
        !fault.message.isEmpty())
        return {fault.message, QStringLiteral("系统提示"), fault.field};
    return {};
}

// The parameters are taken by value, and AD_GHHDAI is written into them inside the unit. A rerun
// therefore replaces the id with a freshly drawn sequence value.
Outcome change(QVariantHash params)
{
    try {
        // run again from its new id when the server broke a conflict with another workstation
        return UnitOfWork::run([&params](UnitOfWork &unit) {
            Outcome outcome;
            Query next;
            next.SetSQL(QStringLiteral(" select  SQ_SB_DA0000_DAXXID.nextval  NUM  from  dual"));
            next.Open();
            outcome.newId = next.FieldByName(QStringLiteral("NUM")).AsInteger();
            StoredProc proc(frmDB->DBHis.get(), QStringLiteral("SP_SB_DAXX00_GHKP"));
            params.insert(QStringLiteral("AD_GHHDAI"), outcome.newId);
            for (auto it = params.cbegin(); it != params.cend(); ++it)
                proc.setParam(it.key(), it.value());
            proc.ExecProc();
            // A non-empty user message from the procedure counts as a refusal and rolls the unit
            // back. The system message is kept untrimmed as detail.
            outcome.refusal = TextUtil::delphiTrim(proc.paramText(QStringLiteral("AS_YHMSG0")));
            outcome.detail = proc.paramText(QStringLiteral("AS_SYSMSG"));
            if (!outcome.refusal.isEmpty()) {
                unit.rollback();
                return outcome;
            }
            outcome.changed = true;
            return outcome;
        });
    } catch (const DbError &e) {
        // rolled back as the unit of work ended
        Outcome outcome;
        outcome.changed = false;
        outcome.refusal = e.message();
        return outcome;
    }
}

} // namespace CardChange
