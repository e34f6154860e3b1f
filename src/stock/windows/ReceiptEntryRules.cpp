/*
 * Holds the receipt entry logic that needs no widgets: predicates over site-variant and parameter
 * strings, SQL text for lists and plans, and the statements that write SB_RCK000, SB_RCKMX0,
 * SB_RCKFJ0 and SB_CGJH00. Writes to an existing header (updateHeader, deleteHeader) splice in
 * openStatusList and return RowsAffected, so a receipt posted meanwhile shows as 0. insertHeader
 * marks a called-up plan first and writes nothing when that marks no row. Line amounts come from
 * amountOf and lineAmount, and checkLine walks a line's fields in a fixed order and returns the
 * first fault, with LineRules supplying the price split, the serial rule and the area-asset test.
 */
#include "ReceiptEntryRules.h"

#include "AssetArithmetic.h"
#include "CheckRoutines.h"
#include "HisPublic.h"
#include "Money.h"
#include "Query.h"
#include "StoredProc.h"
#include "TextUtil.h"
#include "UnitDB.h"
#include "UpdateSql.h"

#include <QHash>

#include <memory>

namespace {

using TextUtil::delphiTrim;

// True for an invalid or null variant and for text that is empty after delphiTrim.
bool blank(const QVariant &value)
{
    return !value.isValid() || value.isNull() || delphiTrim(Field::valueText(value)).isEmpty();
}

// Every line column the window writes, in the order of the statements.
const char *const kLineColumns[] = {"RCMXID", "RCKID0", "HTH000", "FPH000", "FPRQ00", "FJBZ00", "SBID00",
                                    "ZWPM00", "CJID00", "GG0000", "XH0000", "SL0000", "JLDW00", "DJ0000",
                                    "ZJE000", "BZ0000", "SCCJID", "QGKS00", "RKDH00", "CCBH00", "SCRQ00",
                                    "ZCZH00", "DJCZZJ", "DJKJXM", "DJQTZJ", "SYNX00", "SHJSZJ", "WXZCBZ"};

} // namespace

// --- the site's switches ------------------------------------------------------------------------

bool ReceiptEntry::headerSupplierShown(const QString &siteVariant)
{
    // Exact comparisons, so a variant such as ' 1' or '10' matches none.
    return siteVariant == QLatin1String("1") || siteVariant == QLatin1String("6") ||
           siteVariant == QLatin1String("9");
}

bool ReceiptEntry::governmentProcurementShown(const QString &siteVariant)
{
    return siteVariant == QLatin1String("9");
}

bool ReceiptEntry::keeperOptional(const QString &siteVariant)
{
    return siteVariant == QLatin1String("1");
}

bool ReceiptEntry::acceptorAndKeeperLocked(bool confirmStepOn, const QString &siteVariant)
{
    return confirmStepOn && siteVariant == QLatin1String("1");
}

bool ReceiptEntry::specFixed(const QString &paramSBRKGGXHSFGG)
{
    return paramSBRKGGXHSFGG == QLatin1String("N");
}

ReceiptEntry::PriceSplitColumns ReceiptEntry::priceSplitColumns(const QString &paramSFQYXCWHS)
{
    PriceSplitColumns shown;
    // funds: any value but 'N'; intangible: funds shown and the value is not 'Y'. E.g. 'N' shows
    // neither, 'Y' the funds only, '2' both.
    shown.funds = paramSFQYXCWHS != QLatin1String("N");
    shown.intangible = shown.funds && paramSFQYXCWHS != QLatin1String("Y");
    return shown;
}

// --- statuses -----------------------------------------------------------------------------------

bool ReceiptEntry::openForChange(const QString &status, bool confirmStepOn)
{
    // E.g. status '0' passes only with the confirm step on, and '2' never passes.
    return status == QLatin1String("1") || (confirmStepOn && status == QLatin1String("0"));
}

QString ReceiptEntry::openStatusList(bool confirmStepOn)
{
    // The same statuses as openForChange, as text that updateHeader and deleteHeader splice into
    // their where clauses.
    return confirmStepOn ? QStringLiteral("('0','1')") : QStringLiteral("('1')");
}

// --- lists --------------------------------------------------------------------------------------

QString ReceiptEntry::typeListSql()
{
    return QStringLiteral("select RCLXID,RCLXMC from vw_SB_RCKLX0 where RCKBZ0='1'");
}

QString ReceiptEntry::purchaseMethodListSql()
{
    return QStringLiteral("select CGFS00, CGFSMC from  BM_CGFS00  where  sfyx00 = 'Y'  order by  CGFSBH ");
}

QString ReceiptEntry::printSwitchSql()
{
    return QStringLiteral("select value0 from xt_xtcs00 where name00='SB_RKDSR_SFDY'");
}

QString ReceiptEntry::personByBadgeSql()
{
    return QStringLiteral("Select * From bm_ygbm00 where xkh000=:XKH000");
}

// --- lines --------------------------------------------------------------------------------------

void ReceiptEntry::setLineStatements(UpdateSql &updateSql)
{
    QStringList columns;
    QStringList values;
    QStringList sets;
    for (const char *column : kLineColumns) {
        const QString name = QLatin1String(column);
        columns << name;
        // RCMXID is drawn from the sequence in the insert; unlike the accessory statements, the
        // update assigns every column, RCMXID included, from its parameter.
        values << (name == QLatin1String("RCMXID") ? QStringLiteral("SQ_SB_RCKMX0_MXID00.NEXTVAL")
                                                   : QLatin1Char(':') + name);
        sets << name + QStringLiteral(" = :") + name;
    }
    updateSql.InsertSQL = QStringLiteral("insert into SB_RCKMX0 (") + columns.join(QLatin1Char(',')) +
                          QStringLiteral(") values (") + values.join(QLatin1Char(',')) + QLatin1Char(')');
    updateSql.ModifySQL = QStringLiteral("update SB_RCKMX0 set ") + sets.join(QLatin1Char(',')) +
                          QStringLiteral(" where RCMXID = :OLD_RCMXID");
    // Unlike the accessory statements, these line statements carry no receipt-status test.
    updateSql.DeleteSQL = QStringLiteral("delete from SB_RCKMX0 where RCMXID = :OLD_RCMXID");
}

double ReceiptEntry::amountOf(const QVariant &quantity, const QVariant &price)
{
    // a product beyond the limit stays as it is, for the line check to refuse by name
    const double product = quantity.toDouble() * price.toDouble();
    return Money::inRange(product) ? Money::round(product) : product;
}

QVariant ReceiptEntry::lineAmount(const QVariant &quantity, const QVariant &price, bool zeroPriceAllowed,
                                  const QVariant &oldAmount)
{
    // Without zero prices: 2 × 3.5 gives 7, while a zero or negative product gives none. With zero
    // prices: 2 × 0 gives 0, 0 × 5 gives none, and -1 × 5 keeps oldAmount because the sign is
    // tested before the quantity.
    const double amount = amountOf(quantity, price);
    if (zeroPriceAllowed) {
        if (amount < 0)
            return oldAmount;
        return quantity.toDouble() == 0 ? QVariant() : QVariant(amount);
    }
    return amount > 0 ? QVariant(amount) : QVariant();
}

bool ReceiptEntry::fundsMatchPrice(const QVariant &price, const QVariant &budget, const QVariant &research,
                                   const QVariant &other)
{
    // Both sides are compared as cent counts from Money rather than as doubles.
    return Money::sumCents({budget, research, other}) == Money::toCents(price);
}

QString ReceiptEntry::depreciationFlag(const QString &categoryName)
{
    // A category name with 图书 anywhere in it gives '2'.
    return categoryName.contains(QStringLiteral("图书")) ? QStringLiteral("2") : QStringLiteral("1");
}

QStringList ReceiptEntry::checkedLineFields()
{
    // The twelve fields checkLine reads.
    return {"ZWPM00", "SL0000", "DJ0000", "ZJE000", "DJCZZJ", "DJKJXM",
            "DJQTZJ", "CCBH00", "SHJSZJ", "SYNX00", "SCRQ00", "SBID00"};
}

std::function<bool(const QVariant &)> ReceiptEntry::areaAssetsOf(const QString &areaCategory)
{
    // The shared_ptr gives every copy of the returned function one cache. True and false answers
    // are both kept, and an asset missing from BM_SBBM00 is kept as false.
    auto known = std::make_shared<QHash<QString, bool>>();
    return [known, areaCategory](const QVariant &asset) {
        const QString id = Field::valueText(asset);
        // A blank asset id is never looked up or cached.
        if (delphiTrim(id).isEmpty())
            return false;
        if (const auto found = known->constFind(id); found != known->cend())
            return found.value();
        Query q;
        q.SetSQL(QStringLiteral("select SBLBID from BM_SBBM00 where SBID00 = :SBID00"));
        q.setParam(QStringLiteral("SBID00"), asset);
        q.Open();
        const bool area =
            !q.IsEmpty() && AssetArithmetic::isAreaCategory(Field::valueText(q.value(0, 0)), areaCategory);
        known->insert(id, area);
        return area;
    };
}

ReceiptEntry::LineFault ReceiptEntry::checkLine(const QVariantHash &line, const LineRules &rules)
{
    const auto value = [&line](const char *field) { return line.value(QLatin1String(field)); };
    const std::pair<const char *, const char *> required[] = {
        {"ZWPM00", "资产名称"}, {"SL0000", "数量"}, {"DJ0000", "单价"}, {"ZJE000", "金额"}};
    // The fields are taken in list order. For SL0000 the tests run zero, then negative, then
    // numberable, then blank, so a quantity of 0 gets the zero message. For DJ0000 and ZJE000,
    // AmountMessage is asked before the blank test, so its text wins when it has one.
    for (const auto &[field, label] : required) {
        const QVariant v = value(field);
        if (QLatin1String(field) == QLatin1String("SL0000") && !blank(v) && v.toDouble() == 0)
            return {QLatin1String(field), QStringLiteral("数量不能为零或为空!")};
        // A blank quantity converts to 0 and passes this test, then falls through to the blank
        // message below.
        if (QLatin1String(field) == QLatin1String("SL0000") && v.toDouble() < 0)
            return {QLatin1String(field), QStringLiteral("数量不能小于零!")};
        // With no areaAsset function set, quantityNumbered is told the asset is not of the area
        // category.
        if (QLatin1String(field) == QLatin1String("SL0000") && !blank(v) &&
            !AssetArithmetic::quantityNumbered(v.toDouble(),
                                               rules.areaAsset && rules.areaAsset(value("SBID00"))))
            return {QLatin1String(field), AssetArithmetic::unnumberedQuantity(
                                              QStringLiteral("数量"), delphiTrim(Field::valueText(v))) +
                                              QStringLiteral("请修改数量！")};
        // a price the receipt does not take leaves the line without an amount: say why first
        if (QLatin1String(field) == QLatin1String("DJ0000") ||
            QLatin1String(field) == QLatin1String("ZJE000")) {
            const QString message = AmountMessage(QString::fromUtf8(label), Field::valueText(v));
            if (!message.isEmpty())
                return {QLatin1String(field), message};
        }
        if (blank(v))
            return {QLatin1String(field), QString::fromUtf8(label) + QStringLiteral("不能为空!")};
    }
    // Each fund goes to AmountMessage with its third argument true, and the first non-empty
    // message is the fault.
    if (rules.priceSplit) {
        const std::pair<const char *, const char *> funds[] = {
            {"DJCZZJ", "财政资金"}, {"DJKJXM", "科教项目"}, {"DJQTZJ", "其他资金"}};
        for (const auto &[field, label] : funds) {
            const QString message =
                AmountMessage(QString::fromUtf8(label), Field::valueText(value(field)), true);
            if (!message.isEmpty())
                return {QLatin1String(field), message};
        }
    }
    // Reached only after every fund passed AmountMessage. The cursor goes to DJCZZJ whichever fund
    // is off.
    if (rules.priceSplit &&
        !fundsMatchPrice(value("DJ0000"), value("DJCZZJ"), value("DJKJXM"), value("DJQTZJ")))
        return {QStringLiteral("DJCZZJ"), QStringLiteral("单价<>财政资金+科教项目+其他资金！请修改正确")};
    // The serial number is demanded only when the caller sets serialRequired.
    if (rules.serialRequired && blank(value("CCBH00")))
        return {QStringLiteral("CCBH00"), QStringLiteral("该仓库的物品的出厂编号不能为空！")};
    // SYNX00 is required only when SHJSZJ is exactly '1'.
    if (Field::valueText(value("SHJSZJ")) == QLatin1String("1") && blank(value("SYNX00")))
        return {QStringLiteral("SYNX00"), QStringLiteral("使用年限不能为空！")};
    const QString made = delphiTrim(Field::valueText(value("SCRQ00")));
    if (!made.isEmpty()) {
        // The column keeps the digits of the masked input; the date check wants its separators.
        const QString asDate = made.size() == 8 ? made.left(4) + QLatin1Char('.') + made.mid(4, 2) +
                                                      QLatin1Char('.') + made.mid(6)
                                                : made;
        // E.g. 'YYYYMMDD' becomes 'YYYY.MM.DD' before IsValidOraDate, and text of any other length
        // is checked as typed. This fault names no field, so the cursor stays where it is.
        if (!IsValidOraDate(asDate))
            return {QString(), QStringLiteral("不是合法日期！")};
    }
    return {};
}

// --- the header ---------------------------------------------------------------------------------

ReceiptEntry::HeaderFault ReceiptEntry::checkHeader(bool storeChosen, bool typeChosen,
                                                    const QString &keeperText, const QString &siteVariant)
{
    // The checks stop at the first failure: store, then type, then keeper.
    if (!storeChosen)
        return {HeaderField::Store, QStringLiteral("仓库名称不能为空！")};
    if (!typeChosen)
        return {HeaderField::Type, QStringLiteral("入库类型不能为空！")};
    if (!keeperOptional(siteVariant) && delphiTrim(keeperText).isEmpty())
        return {HeaderField::Keeper, QStringLiteral("保管人不能为空！")};
    return {};
}

QVariant ReceiptEntry::personFor(const QString &text, const QStringList &chosen, const QVariant &stored,
                                 bool emptyIsZero)
{
    QVariant person;
    // chosen.value(3) is the fourth value, or empty text when the list is shorter. An empty list
    // keeps stored, and a fourth value that is not an integer gives none. E.g. text 'x' with
    // chosen {a,b,c,'42'} gives 42.
    if (!delphiTrim(text).isEmpty()) {
        bool ok = false;
        const qint64 id = delphiTrim(chosen.value(3)).toLongLong(&ok);
        person = chosen.isEmpty() ? stored : ok ? QVariant(id) : QVariant();
    }
    // This also applies when the text was blank, so with emptyIsZero an empty person becomes 0
    // rather than none.
    if (emptyIsZero && blank(person))
        person = 0;
    return person;
}

namespace {

QVariantHash headerValues(const ReceiptEntry::Header &header)
{
    // The columns the insert and the update share; SFZFCG is written as 'Y' or 'N'.
    return {{QStringLiteral("RCKID0"), header.id},
            {QStringLiteral("LXID00"), header.type},
            {QStringLiteral("BGY000"), header.keeper},
            {QStringLiteral("CKBH00"), header.store},
            {QStringLiteral("CBR000"), header.buyer},
            {QStringLiteral("YSR000"), header.acceptor},
            {QStringLiteral("DJRQ00"), header.date},
            {QStringLiteral("DJSJ00"), header.time},
            {QStringLiteral("SFZFCG"), header.governmentProcured ? QStringLiteral("Y") : QStringLiteral("N")},
            {QStringLiteral("CGFS00"), header.purchaseMethod}};
}

} // namespace

bool ReceiptEntry::insertHeader(const Header &header)
{
    // A plan is called up once: only an open plan is marked, and a plan another receipt holds
    // already stops the save before anything is written.
    if (!header.plan.isEmpty() && markPlanCalledUp(header.plan) == 0)
        return false;
    // RCKDH0 is trimmed before it is written.
    QVariantHash values = headerValues(header);
    values.insert(QStringLiteral("RCKDH0"), delphiTrim(header.number));
    values.insert(QStringLiteral("DJLX00"), QStringLiteral("1"));
    values.insert(QStringLiteral("LRR000"), header.enteredBy);
    values.insert(QStringLiteral("SHBZ00"), QStringLiteral("1"));
    // CJID00 gets the supplier only for SupplierChange::Set, so Keep and Clear both insert a null
    // supplier.
    values.insert(QStringLiteral("CJID00"),
                  header.supplierChange == SupplierChange::Set ? header.supplier : QVariant());
    ExecSQLText(
        QStringLiteral("INSERT INTO SB_RCK000 (RCKID0,RCKDH0,LXID00,DJLX00,BGY000,"
                       "CKBH00,CBR000,YSR000,LRR000,DJRQ00,DJSJ00,CJID00,SFZFCG,SHBZ00,CGFS00)"
                       " VALUES(:RCKID0,:RCKDH0,:LXID00,:DJLX00,:BGY000,"
                       ":CKBH00,:CBR000,:YSR000,:LRR000,:DJRQ00,:DJSJ00,:CJID00,:SFZFCG,:SHBZ00,:CGFS00)"),
        values);
    // The plan id reaches BZ0000 through a second statement, which runs only if the insert did not
    // raise.
    if (!header.plan.isEmpty())
        ExecSQLText(QStringLiteral("Update SB_RCK000 set BZ0000=:BZ0000 where RCKID0=:RCKID0"),
                    {{QStringLiteral("BZ0000"), header.plan}, {QStringLiteral("RCKID0"), header.id}});
    return true;
}

int ReceiptEntry::markPlanCalledUp(const QString &plan)
{
    Query mark;
    // With CGJHBZ='0' in the where clause the mark is conditional, so a second call for the same
    // plan changes 0 rows.
    mark.SetSQL(QStringLiteral("Update SB_CGJH00 set CGJHBZ='1' where CGJHID=:CGJHID and CGJHBZ='0'"));
    mark.setParam(QStringLiteral("CGJHID"), plan);
    mark.ExecSQL();
    return mark.RowsAffected();
}

int ReceiptEntry::updateHeader(const Header &header, bool confirmStepOn)
{
    QVariantHash values = headerValues(header);
    QString supplier;
    // Keep leaves CJID00 out of the statement, so the stored supplier stays. Clear writes NULL
    // with no parameter, and only Set binds :CJID00.
    if (header.supplierChange == SupplierChange::Clear) {
        supplier = QStringLiteral(",CJID00=NULL");
    } else if (header.supplierChange == SupplierChange::Set) {
        supplier = QStringLiteral(",CJID00=:CJID00");
        values.insert(QStringLiteral("CJID00"), header.supplier);
    }
    Query update;
    update.SetSQL(
        QStringLiteral("Update SB_RCK000 set LXID00=:LXID00,BGY000=:BGY000,CKBH00=:CKBH00,CBR000=:CBR000,"
                       "YSR000=:YSR000,DJRQ00=:DJRQ00,DJSJ00=:DJSJ00,SFZFCG=:SFZFCG,CGFS00=:CGFS00") +
        supplier + QStringLiteral(" where RCKID0=:RCKID0 and SHBZ00 in ") + openStatusList(confirmStepOn));
    // Each entry of values is bound, and CJID00 is among them only in the Set case, where its
    // placeholder is in the text.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        update.setParam(it.key(), it.value());
    update.ExecSQL();
    // 0 when the receipt's status is no longer in the open list or its id is gone.
    return update.RowsAffected();
}

// --- accessories --------------------------------------------------------------------------------

void ReceiptEntry::updateAccessoryQuantities(qint64 lineId, double quantity)
{
    // Runs on frmDB->DBHis and passes the line id and the new quantity as AS_RCMXID and AS_SL0000.
    StoredProc proc(frmDB->DBHis.get(), QStringLiteral("SP_SB_GXRCKFJ0"));
    proc.setParam(QStringLiteral("AS_RCMXID"), lineId);
    proc.setParam(QStringLiteral("AS_SL0000"), quantity);
    proc.ExecProc();
}

void ReceiptEntry::removeOrphanAccessories()
{
    // Deletes every accessory row in the table whose RCMXID has no line, not only those of one
    // receipt.
    ExecSQLText(QStringLiteral("delete from SB_RCKFJ0 a where not exists(select 1 from SB_RCKMX0 b"
                               " where a.rcmxid=b.rcmxid)"));
}

// --- deleting -----------------------------------------------------------------------------------

void ReceiptEntry::releasePlan(const QString &plan)
{
    // Sets CGJHBZ back to '0' whatever its current value, unlike markPlanCalledUp, which tests it.
    ExecSQLText(QStringLiteral("Update SB_CGJH00 set CGJHBZ='0' where CGJHID=:CGJHID"),
                {{QStringLiteral("CGJHID"), plan}});
}

void ReceiptEntry::deleteAccessoriesOf(const QVariant &id)
{
    // Finds the lines through SB_RCKMX0, so it must run before deleteLinesOf removes them; run
    // afterwards, it matches nothing.
    ExecSQLText(
        QStringLiteral(
            "delete from SB_RCKFJ0 where RCMXID in (select RCMXID from SB_RCKMX0 where RCKID0=:RCKID0)"),
        {{QStringLiteral("RCKID0"), id}});
}

void ReceiptEntry::deleteLinesOf(const QVariant &id)
{
    // No status test here; of the delete statements, only deleteHeader tests the receipt's status.
    ExecSQLText(QStringLiteral("delete from SB_RCKMX0 where RCKID0=:RCKID0"),
                {{QStringLiteral("RCKID0"), id}});
}

int ReceiptEntry::deleteHeader(const QVariant &id, bool confirmStepOn)
{
    Query header;
    // RowsAffected is 0 when the status is no longer in the open list.
    header.SetSQL(QStringLiteral("delete from SB_RCK000 where RCKID0=:RCKID0 and SHBZ00 in ") +
                  openStatusList(confirmStepOn));
    header.setParam(QStringLiteral("RCKID0"), id);
    header.ExecSQL();
    return header.RowsAffected();
}

// --- purchase plans -----------------------------------------------------------------------------

QString ReceiptEntry::planSql()
{
    return QStringLiteral("select * from SB_CGJH00 where CGJHID=:CGJHID");
}

QString ReceiptEntry::planLinesSql()
{
    return QStringLiteral("select * from vw_SB_CGJHMX where CGJHID=:CGJHID");
}

QList<QPair<QString, QVariant>> ReceiptEntry::lineOfPlan(const QVariantHash &planLine,
                                                         const QVariant &documentId, const QString &number)
{
    const auto from = [&planLine](const char *field) { return planLine.value(QLatin1String(field)); };
    // The plan's SBMC00 becomes the line's ZWPM00, and FJBZ00 starts at '2', the value
    // setAccessoryFlag writes for a line with no accessory rows.
    QList<QPair<QString, QVariant>> line{{QStringLiteral("RCKID0"), documentId},
                                         {QStringLiteral("RKDH00"), number},
                                         {QStringLiteral("FJBZ00"), QStringLiteral("2")},
                                         {QStringLiteral("SBID00"), from("SBID00")},
                                         {QStringLiteral("ZWPM00"), from("SBMC00")}};
    for (const char *field : {"CJID00", "CJMC00", "GG0000", "XH0000", "SL0000", "JLDW00", "DJ0000"})
        line.append({QLatin1String(field), from(field)});
    // ZJE000 comes from amountOf, so a missing quantity or price gives 0 rather than none.
    line.append({QStringLiteral("ZJE000"), amountOf(from("SL0000"), from("DJ0000"))});
    line.append({QStringLiteral("CXBZ00"), QStringLiteral("Z")});
    return line;
}
