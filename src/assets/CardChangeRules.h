#pragma once

#include <QDate>
#include <QList>
#include <QStringList>

#include <functional>
#include <utility>
#include <QString>
#include <QVariantHash>

// The card change (Tfrm_SBGL_ghkp) without its widgets: the old record as the window reads it, the
// value rules it recalculates with (the register's one implementation, AssetRecordRules), its
// input checks, and the change itself through SP_SB_DAXX00_GHKP as one unit of work. Values are
// bound.
namespace CardChange {

// The old record with its names (vw_SB_DAJBXX); binds :DAXXID.
QString oldRecordSql();
// The lookup of the cards that may be changed: valid records, and with stores kept apart those of
// the store (:CKBH00 bound).
QString oldCardFilter(bool storesKeptApart);

// What the old record is worth beyond its price and costs (the value changes it had), in cents:
// its value less price, installation and additional costs; 0 while one of them is blank.
qint64 revaluationCents(const QString &value, const QString &price, const QString &installation,
                        const QString &additional);
// The asset value the window shows for the price and costs: their sum with what value changes gave
// the asset, "0.00"; "" while one of the three is blank. So a card change that leaves the price
// leaves the value, and a typed price moves the value by as much as the price moved.
QString assetValue(const QString &price, const QString &installation, const QString &additional,
                   qint64 revaluationCents);

// The fields the recalculation reads, as typed.
struct Values
{
    QString price;            // 购 入 价
    QString installation;     // 安装费用
    QString additional;       // 附加费用
    qint64 revaluation = 0;   // what value changes gave the old record, in cents (revaluationCents)
    QString assetValue;       // 资产原值 (typed; recalculated from the three when all are filled)
    QString accumulated;      // 累计折旧
    QString residual;         // 净 残 值, an amount
    QString years;            // 使用年限
    bool depreciates = false; // 是否计提 "是"
    QDate inUseDate;          // 交用日期
    QDate today;
};
struct Computed
{
    QString assetValue;       // 资产原值
    QString netValue;         // 资产净值
    QString rate;             // 月折旧率
    QString monthly;          // 月折旧额
    QString yearDepreciation; // 本年折旧
};
// The recalculation on leaving a value field; the accumulated depreciation is kept as it is.
// rateOf computes the monthly rate in percent from the residual rate and the years (the register's
// routine, which tells the user when it cannot and gives 0).
Computed recalc(const Values &values, const std::function<double(double residualRate, double years)> &rateOf);

// The first refusal of the input, with its caption and the field to focus; none: all well.
struct Refusal
{
    QString message;
    QString caption;
    QString field;
    bool refused() const { return !message.isEmpty(); }
};
struct Input
{
    QDate made;     // 出厂日期
    QDate inUse;    // 交用日期
    QDate invoiced; // 发票日期
    QDate posted;   // 入账日期
    bool inUseState = true;
    QString department;
    // name lists: the text and the items of 经济用途, 采购方式, 完好情况, 折旧方法, 增减方式
    QList<std::pair<QString, QStringList>> lists;
    QString assetValue;
    // the number fields as typed (pasted text passes their key filter): the field's name and text
    QList<std::pair<QString, QString>> numbers;
};
Refusal check(const Input &input);

// The change: draws the new id, calls the procedure with the parameters given (AD_GHHDAI added),
// commits when it accepted, rolls back when it refused or the database failed.
struct Outcome
{
    bool changed = false;
    qint64 newId = 0;
    QString refusal; // AS_YHMSG0, or the database's message
    QString detail;  // AS_SYSMSG
};
Outcome change(QVariantHash params);

} // namespace CardChange
