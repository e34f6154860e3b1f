/*
 * Builds the SQL text and checks that the accessory dialog of a receipt line runs against
 * SB_RCKFJ0, SB_RCKMX0 and SB_RCK000. Each write statement carries an exists test on the receipt's
 * SHBZ00, built by receiptOpen with the status list chosen by statusesFor, so a row is written
 * only while its receipt is in an allowed status. claimReceipt runs the same kind of test as an
 * update of the header before the rows are written, and setAccessoryFlag recounts the line's rows
 * afterwards. quantityOf and amountOf derive row values, and checkRow reports the first blank or
 * refused field of a row.
 */
#include "ReceiptAccessoryRules.h"

#include "CheckRoutines.h"
#include "Money.h"
#include "Query.h"
#include "TextUtil.h"
#include "UpdateSql.h"

namespace {

using TextUtil::delphiTrim;

// True for an invalid or null variant and for text that is empty after delphiTrim, so a value of
// only spaces counts as missing.
bool blank(const QVariant &value)
{
    return !value.isValid() || value.isNull() || delphiTrim(Field::valueText(value)).isEmpty();
}

// FJMXID comes from the sequence in the insert and is the one column the update never sets.
const char *const kColumns[] = {"FJMXID", "RCMXID", "SBID00", "FJSBMC", "GG0000", "XH0000",
                                "SL0000", "JLDW00", "DJ0000", "ZJE000", "DJSL00", "RCKID0"};

// The receipt of the line (:RCMXID) is in one of the statuses.
QString receiptOpen(const QString &statuses)
{
    // statuses must already be a parenthesised SQL in-list such as statusesFor returns; the
    // condition binds :RCMXID, so any statement that uses it needs that parameter.
    return QStringLiteral("exists (select 1 from SB_RCK000 h, SB_RCKMX0 m where m.RCMXID=:RCMXID"
                          " and h.RCKID0=m.RCKID0 and h.SHBZ00 in ") +
           statuses + QLatin1Char(')');
}

QString statusesFor(ReceiptAccessory::Change change)
{
    // The SQL counterpart of allows, but with exact values: Add takes '0' or '1', Edit and Delete
    // only '1'.
    return change == ReceiptAccessory::Change::Add ? QStringLiteral("('0','1')") : QStringLiteral("('1')");
}

} // namespace

QString ReceiptAccessory::accessoriesSql()
{
    return QStringLiteral("select a.*,b.SBBH00 from SB_RCKFJ0 a,VW_SB_SBBM00 b where a.sbid00=b.sbid00"
                          " and RCMXID=:RCMXID and CXBZ00='Z' order by a.FJMXID");
}

QString ReceiptAccessory::statusSql()
{
    return QStringLiteral(
        "select SHBZ00 from SB_RCK000 where RCKID0=(select RCKID0 from SB_RCKMX0 where RCMXID=:RCMXID)");
}

QString ReceiptAccessory::documentOfLineSql()
{
    return QStringLiteral("select RCKID0 from SB_RCKMX0 where RCMXID=:RCMXID");
}

bool ReceiptAccessory::allows(Change change, const QString &status)
{
    // Add accepts any status whose first character is 0 or 1, so '1' and '10' both pass; Edit and
    // Delete need exactly '1'.
    if (change == Change::Add)
        return status.startsWith(QLatin1Char('0')) || status.startsWith(QLatin1Char('1'));
    return status == QLatin1String("1");
}

QString ReceiptAccessory::refusal(Change change)
{
    switch (change) {
    case Change::Add:
        return QStringLiteral("该入库单已经审核无法增加");
    case Change::Edit:
        return QStringLiteral("该入库单已经审核无法修改");
    case Change::Delete:
        return QStringLiteral("该入库单已经审核无法删除");
    }
    // Reached only for a value outside the three enumerators, and gives an empty message.
    return QString();
}

void ReceiptAccessory::setStatements(UpdateSql &updateSql)
{
    QStringList columns;
    QStringList values;
    QStringList sets;
    // For FJMXID the value is the sequence's nextval and no assignment is added; any other column
    // X gives X, :X and X=:X.
    for (const char *column : kColumns) {
        const QString name = QLatin1String(column);
        columns << name;
        values << (name == QLatin1String("FJMXID") ? QStringLiteral("SQ_SB_RCKFJ0_FJMXID.nextval")
                                                   : QLatin1Char(':') + name);
        if (name != QLatin1String("FJMXID"))
            sets << name + QStringLiteral("=:") + name;
    }
    // A row is added while the receipt may take accessories, changed and removed while it is
    // open ("1").
    updateSql.InsertSQL = QStringLiteral("insert into SB_RCKFJ0 (") + columns.join(QLatin1Char(',')) +
                          QStringLiteral(") select ") + values.join(QLatin1Char(',')) +
                          QStringLiteral(" from dual where ") + receiptOpen(statusesFor(Change::Add));
    // The insert selects from dual under the status test, so a failed test inserts no row and
    // raises nothing. The update and delete find the row by :OLD_FJMXID and also need :RCMXID for
    // the status test.
    updateSql.ModifySQL = QStringLiteral("update SB_RCKFJ0 set ") + sets.join(QLatin1Char(',')) +
                          QStringLiteral(" where FJMXID = :OLD_FJMXID and ") +
                          receiptOpen(statusesFor(Change::Edit));
    updateSql.DeleteSQL = QStringLiteral("delete from SB_RCKFJ0 where FJMXID = :OLD_FJMXID and ") +
                          receiptOpen(statusesFor(Change::Delete));
}

bool ReceiptAccessory::claimReceipt(const QVariant &lineId, Change change)
{
    // SHBZ00=SHBZ00 changes no value but makes the status test part of a row update: RowsAffected
    // is 1 while the receipt is in an allowed status and 0 once it is posted or the line is gone.
    Query claim;
    claim.SetSQL(
        QStringLiteral("update SB_RCK000 set SHBZ00=SHBZ00 where RCKID0=(select RCKID0 from SB_RCKMX0"
                       " where RCMXID=:RCMXID) and SHBZ00 in ") +
        statusesFor(change));
    claim.setParam(QStringLiteral("RCMXID"), lineId);
    claim.ExecSQL();
    return claim.RowsAffected() > 0;
}

void ReceiptAccessory::setAccessoryFlag(const QVariant &lineId)
{
    Query flag;
    // decode gives '2' when the count is 0 and '1' for any other count.
    flag.SetSQL(QStringLiteral("update SB_RCKMX0 set FJBZ00=decode((select count(*) from SB_RCKFJ0 f"
                               " where f.RCMXID=:RCMXID),0,'2','1') where RCMXID=:RCMXID"));
    flag.setParam(QStringLiteral("RCMXID"), lineId);
    flag.ExecSQL();
}

qint64 ReceiptAccessory::documentOfLine(const QVariant &lineId)
{
    Query document;
    document.SetSQL(documentOfLineSql());
    document.setParam(QStringLiteral("RCMXID"), lineId);
    document.Open();
    // The first column of the first row as an integer; no row gives 0.
    return document.IsEmpty() ? 0 : document.Fields(0).AsInteger();
}

QVariant ReceiptAccessory::quantityOf(const QVariant &perItem, const QVariant &mainQuantity)
{
    // A blank factor gives an invalid QVariant rather than 0.
    if (blank(perItem) || blank(mainQuantity))
        return QVariant();
    // Quantities are kept to the thousandth.
    return double(Money::toFixed(perItem.toDouble() * mainQuantity.toDouble(), 3)) / 1000.0;
}

QVariant ReceiptAccessory::amountOf(const QVariant &quantity, const QVariant &price)
{
    // A blank factor gives an invalid QVariant rather than 0.
    if (blank(quantity) || blank(price))
        return QVariant();
    // a product beyond the limit stays as it is, for the row check to refuse by name
    const double product = quantity.toDouble() * price.toDouble();
    return Money::inRange(product) ? Money::round(product) : product;
}

QStringList ReceiptAccessory::checkedFields()
{
    // The same six fields checkRow reads, in the same order.
    return {QStringLiteral("FJSBMC"), QStringLiteral("GG0000"), QStringLiteral("DJ0000"),
            QStringLiteral("DJSL00"), QStringLiteral("SL0000"), QStringLiteral("ZJE000")};
}

ReceiptAccessory::RowFault ReceiptAccessory::checkRow(const QVariantHash &row)
{
    // Checked in this order and the first blank one is returned; GG0000 and ZJE000 use their
    // column names as labels.
    const std::pair<const char *, const char *> required[] = {{"FJSBMC", "附件名称"}, {"GG0000", "GG0000"},
                                                              {"DJ0000", "单价"},     {"DJSL00", "单件数量"},
                                                              {"SL0000", "数量"},     {"ZJE000", "ZJE000"}};
    for (const auto &[field, label] : required) {
        if (blank(row.value(QLatin1String(field))))
            return {QLatin1String(field), QString::fromUtf8(label) + QStringLiteral("不能为空!")};
    }
    // Reached only when every required field is present; the price and the amount go to
    // AmountMessage with its third argument true, and a non-empty message is the fault.
    const std::pair<const char *, const char *> amounts[] = {{"DJ0000", "单价"}, {"ZJE000", "金额"}};
    for (const auto &[field, label] : amounts) {
        const QString message =
            AmountMessage(QString::fromUtf8(label), Field::valueText(row.value(QLatin1String(field))), true);
        if (!message.isEmpty())
            return {QLatin1String(field), message};
    }
    // An empty RowFault, whose isFault is false.
    return {};
}
