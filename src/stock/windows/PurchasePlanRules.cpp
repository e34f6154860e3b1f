/*
 * Implements the purchase-plan rules declared in the header: the SQL of the lists and lines, the
 * cached-line statements built from one column list, the header and line checks, and the header's
 * save and delete statements. Header values pass through headerValues, which trims the number,
 * stamps the acceptance date and time from the server and marks the plan open ("0"). Updates and
 * header deletes go through execCounted, so the caller sees the rows touched and can tell when a
 * plan was called up meanwhile. Inserts and line deletes use ExecSQLText and return nothing.
 */
#include "PurchasePlanRules.h"
#include "CheckRoutines.h"

#include "HisPublic.h"
#include "Query.h"
#include "TextUtil.h"
#include "UpdateSql.h"

namespace {

using TextUtil::delphiTrim;

// Invalid, null and whitespace-only values all count as blank, so a cell that holds only spaces
// fails the line check.
bool blank(const QVariant &value)
{
    return !value.isValid() || value.isNull() || delphiTrim(Field::valueText(value)).isEmpty();
}

// The column order of the line insert. CGMXID comes first and takes its value from the sequence
// instead of from a parameter.
const char *const kLineColumns[] = {"CGMXID", "CGJHID", "SBID00", "SBMC00", "GG0000",
                                    "XH0000", "JLDW00", "DJ0000", "SL0000", "CJID00",
                                    "YTID00", "XXYT00", "DHBM00", "LXR000", "LXDH00"};

// One hash serves both the insert and the update. The update statement does not set CKBH00, so a
// plan keeps the store it was inserted with.
QVariantHash headerValues(const PurchasePlan::Header &header)
{
    return {{QStringLiteral("CGJHID"), header.id},
            {QStringLiteral("CGLXID"), header.type},
            {QStringLiteral("CGJHDH"), delphiTrim(header.number)},
            {QStringLiteral("CGKSBH"), header.department},
            {QStringLiteral("CGJHR0"), header.buyer},
            {QStringLiteral("CGJHRQ"), header.date},
            {QStringLiteral("CGJHSJ"), header.time},
            {QStringLiteral("CGQRR0"), header.acceptor},
            {QStringLiteral("CGQRRQ"), GetOraDateText(QStringLiteral("YYYYMMDD"))},
            {QStringLiteral("CGQRSJ"), GetOraDateText(QStringLiteral("HH24:MI:SS"))},
            {QStringLiteral("CGJHBZ"), QStringLiteral("0")},
            {QStringLiteral("CKBH00"), header.store}};
}

// A local Query is used for each call, and every entry of params is bound by its key.
int execCounted(const QString &sql, const QVariantHash &params)
{
    Query statement;
    statement.SetSQL(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        statement.setParam(it.key(), it.value());
    statement.ExecSQL();
    return statement.RowsAffected();
}

} // namespace

QString PurchasePlan::typeListSql()
{
    return QStringLiteral("select CGFS00,CGFSMC from bm_cgfs00 where sfyx00='Y'");
}

QString PurchasePlan::linesSql()
{
    return QStringLiteral("select * from vw_SB_CGJHMX where CGJHID=:CGJHID");
}

void PurchasePlan::setLineStatements(UpdateSql &updateSql)
{
    QStringList columns;
    QStringList values;
    QStringList sets;
    // One pass builds all three lists: the insert takes every column, and the update sets every
    // column except the key CGMXID, which it uses only in its where clause.
    for (const char *column : kLineColumns) {
        const QString name = QLatin1String(column);
        columns << name;
        // Example: SBMC00 gives the value :SBMC00 and the set SBMC00 = :SBMC00, while CGMXID gives
        // SQ_SB_CGJHMX_CGMXID.NEXTVAL.
        values << (name == QLatin1String("CGMXID") ? QStringLiteral("SQ_SB_CGJHMX_CGMXID.NEXTVAL")
                                                   : QLatin1Char(':') + name);
        if (name != QLatin1String("CGMXID"))
            sets << name + QStringLiteral(" = :") + name;
    }
    updateSql.InsertSQL = QStringLiteral("insert into SB_CGJHMX (") + columns.join(QLatin1Char(',')) +
                          QStringLiteral(") values (") + values.join(QLatin1Char(',')) + QLatin1Char(')');
    // The update and the delete both find a line by the key it had when it was loaded
    // (OLD_CGMXID).
    updateSql.ModifySQL = QStringLiteral("update SB_CGJHMX set ") + sets.join(QLatin1Char(',')) +
                          QStringLiteral(" where CGMXID = :OLD_CGMXID");
    updateSql.DeleteSQL = QStringLiteral("delete from SB_CGJHMX where CGMXID = :OLD_CGMXID");
}

QStringList PurchasePlan::useKeys()
{
    return {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
}

QStringList PurchasePlan::useNames()
{
    return {QStringLiteral("科研"), QStringLiteral("医疗"), QStringLiteral("教学")};
}

bool PurchasePlan::dropTrailingLine(int blankCells)
{
    // Example: 8 blank cells drop the line silently, while 7 keep it, so it still goes through the
    // checks.
    return blankCells > 7;
}

QStringList PurchasePlan::checkedLineFields()
{
    return {QStringLiteral("SBMC00"), QStringLiteral("SL0000"), QStringLiteral("DJ0000"),
            QStringLiteral("YTID00"), QStringLiteral("DHBMMC")};
}

PurchasePlan::LineFault PurchasePlan::checkLine(const QVariantHash &line)
{
    // The order of this list is the order of the checks, so the first missing field in it is the
    // one reported.
    const std::pair<const char *, const char *> required[] = {{"SBMC00", "资产名称"},
                                                              {"SL0000", "数量"},
                                                              {"DJ0000", "单价"},
                                                              {"YTID00", "用途"},
                                                              {"DHBMMC", "订货部门"}};
    for (const auto &[field, label] : required) {
        const QVariant value = line.value(QLatin1String(field));
        // a price the plan does not take is said before anything else of the line
        if (QLatin1String(field) == QLatin1String("DJ0000")) {
            const QString message = AmountMessage(QString::fromUtf8(label), Field::valueText(value));
            if (!message.isEmpty())
                return {QLatin1String(field), message};
        }
        if (blank(value))
            return {QLatin1String(field), QString::fromUtf8(label) + QStringLiteral("不能为空!")};
    }
    // An empty message means isFault() is false.
    return {};
}

PurchasePlan::HeaderFault PurchasePlan::checkHeader(const QString &buyerText, const QString &departmentText,
                                                    bool typeChosen)
{
    // Only the first failure in the order buyer, department, type is returned, together with the
    // field to focus.
    if (delphiTrim(buyerText).isEmpty())
        return {HeaderField::Buyer, QStringLiteral("采购人不能为空！")};
    if (delphiTrim(departmentText).isEmpty())
        return {HeaderField::Department, QStringLiteral("采购科室不能为空！")};
    if (!typeChosen)
        return {HeaderField::Type, QStringLiteral("采购类型不能为空！")};
    return {};
}

QVariant PurchasePlan::chosenValue(const QString &text, const QStringList &chosen, int position,
                                   const QVariant &stored)
{
    // An emptied text wins over any choice and over the stored value.
    if (delphiTrim(text).isEmpty())
        return QVariant();
    // Nothing chosen since loading keeps the plan's stored value, even if the text has been
    // retyped.
    if (chosen.isEmpty())
        return stored;
    bool ok = false;
    // Example: chosen {" 12 ", "x"} with position 0 trims to 12; a position past the end, or text
    // that is not a number, gives an invalid value.
    const qint64 value = delphiTrim(chosen.value(position)).toLongLong(&ok);
    return ok ? QVariant(value) : QVariant();
}

void PurchasePlan::insertHeader(const Header &header)
{
    // Only the insert writes the header's store CKBH00.
    ExecSQLText(QStringLiteral("INSERT INTO SB_CGJH00 (CGJHID,CGLXID,CGJHDH,CGKSBH,CGJHR0,CGJHRQ,"
                               "CGJHSJ,CGQRR0,CGQRRQ,CGQRSJ,CGJHBZ,CKBH00)"
                               " VALUES(:CGJHID,:CGLXID,:CGJHDH,:CGKSBH,:CGJHR0,:CGJHRQ,"
                               ":CGJHSJ,:CGQRR0,:CGQRRQ,:CGQRSJ,:CGJHBZ,:CKBH00)"),
                headerValues(header));
}

// The set also writes CGJHBZ back as "0" from headerValues, while the where clause requires the
// plan to be "0" already.
int PurchasePlan::updateHeader(const Header &header)
{
    // Only an open plan is rewritten: one called up meanwhile stays called up.
    return execCounted(QStringLiteral("UPDATE SB_CGJH00 SET CGLXID=:CGLXID,CGJHDH=:CGJHDH,"
                                      "CGKSBH=:CGKSBH,CGJHR0=:CGJHR0,CGJHRQ=:CGJHRQ,"
                                      "CGJHSJ=:CGJHSJ,CGQRR0=:CGQRR0,CGQRRQ=:CGQRRQ,"
                                      "CGQRSJ=:CGQRSJ,CGJHBZ=:CGJHBZ where CGJHID=:CGJHID and CGJHBZ='0'"),
                       headerValues(header));
}

void PurchasePlan::deleteLines(const QVariant &id)
{
    // The lines are deleted without the open check; that check rests on deleteHeader, whose result
    // of 0 leaves the caller to roll these deletions back.
    ExecSQLText(QStringLiteral("delete from SB_CGJHMX where CGJHID=:CGJHID"),
                {{QStringLiteral("CGJHID"), id}});
}

int PurchasePlan::deleteHeader(const QVariant &id)
{
    return execCounted(QStringLiteral("delete from SB_CGJH00 where CGJHID=:CGJHID and CGJHBZ='0'"),
                       {{QStringLiteral("CGJHID"), id}});
}

QString PurchasePlan::printSubtitle(const QString &date, const QString &buyer, const QString &department,
                                    const QString &type, const QString &acceptor, const QString &number)
{
    // The line break between the department and the type splits the subtitle into its two lines.
    return QStringLiteral("日期:") + date + QStringLiteral("    采购人:") + buyer +
           QStringLiteral("    采购科室:") + department + QStringLiteral("\n\r") +
           QStringLiteral("采购类型:") + type + QStringLiteral("    验收人:") + acceptor +
           QStringLiteral("    计划单号:") + number;
}

QString PurchasePlan::printFooter(const QString &userName, const QString &today)
{
    // The reviewer's place is left as a line to sign on; only the maker and the time are filled
    // in.
    return QStringLiteral("审核人:_________    制表人: ") + userName + QStringLiteral("   制表时间:") + today;
}
