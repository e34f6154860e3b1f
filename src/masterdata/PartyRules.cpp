/*
 * Describes the supplier and external-unit tables as Description records and gives their list and
 * code queries, the next free code, and the names of the countries. Each Description is built
 * once, in a function-local static, and shared.
 */
#include "PartyRules.h"

#include "Query.h"
#include "TextUtil.h"
#include "UnitDB.h"

namespace Party {

namespace {

Description describe(const char *caption, const char *table, const char *id, const char *code,
                     const char *name, const char *procedure)
{
    Description d;
    d.caption = QString::fromUtf8(caption);
    d.table = QLatin1String(table);
    d.idField = QLatin1String(id);
    d.codeField = QLatin1String(code);
    d.nameField = QLatin1String(name);
    d.procedure = QLatin1String(procedure);
    // Parameter names follow the field names, so for Suppliers they are AD_CJID00, AS_CJBH00 and
    // AS_CJMC00.
    d.idParam = QStringLiteral("AD_") + d.idField;
    d.codeParam = QStringLiteral("AS_") + d.codeField;
    d.nameParam = QStringLiteral("AS_") + d.nameField;
    return d;
}

bool allDigits(const QString &code)
{
    if (code.isEmpty())
        return false;
    for (const QChar c : code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The digits without their leading zeros ("0" stays).
QString significant(const QString &digits)
{
    qsizetype i = 0;
    // Stops before the last character, so "007" gives "7" and "000" gives "0".
    while (i + 1 < digits.size() && digits.at(i) == QLatin1Char('0'))
        ++i;
    return digits.mid(i);
}

} // namespace

const Description &Suppliers()
{
    static const Description d =
        describe("供货单位字典表", "BM_CJ0000", "CJID00", "CJBH00", "CJMC00", "SP_SB_CJ0000_EDIT00");
    return d;
}

const Description &ExternalUnits()
{
    static const Description d = [] {
        Description e =
            describe("外调单位字典表", "SB_WDDW00", "WDDWID", "WDDWBH", "WDDWMC", "SP_SB_WDDW00_EDIT00");
        e.codeReadOnly = true;
        return e;
    }();
    return d;
}

QString ListSql(const Description &party)
{
    return QStringLiteral(" select  *  from  %1  where  SFYX00 = 'Y'  order by  %2")
        .arg(party.table, party.codeField);
}

QString CodesSql(const Description &party)
{
    return QStringLiteral("select %1 From %2 where SFYX00='Y'").arg(party.codeField, party.table);
}

QString NextCode(const QStringList &codes)
{
    QString largest = QStringLiteral("0");
    for (const QString &raw : codes) {
        // Leading zeros are dropped first so that comparing by length and then by text is numeric:
        // from "0099", "120" and "X1" the largest is "120".
        const QString code = significant(TextUtil::delphiTrim(raw));
        if (!allDigits(code))
            continue;
        if (code.size() > largest.size() || (code.size() == largest.size() && code > largest))
            largest = code;
    }
    // Plus one on the digits, so that no length is too long.
    QString next = largest;
    qsizetype i = next.size() - 1;
    // Trailing nines turn to zeros and carry left, and all nines gain a leading 1, so "999"
    // becomes "1000". The result is padded to at least four digits, so "120" gives "0121" and an
    // empty list gives "0001".
    for (; i >= 0 && next.at(i) == QLatin1Char('9'); --i)
        next[i] = QLatin1Char('0');
    if (i < 0)
        next.prepend(QLatin1Char('1'));
    else
        next[i] = QChar(next.at(i).unicode() + 1);
    return next.rightJustified(4, QLatin1Char('0'));
}

QStringList Countries()
{
    // Uses the data module's shared qryTmp, closing it before setting its SQL and again after
    // reading, so the next user finds it closed.
    Query &query = *frmDB->qryTmp;
    query.Close();
    query.SetSQL(QStringLiteral(" select  *  from  BM_GJBM00  order by  GJBH00 "));
    query.Open();
    QStringList names;
    for (query.First(); !query.Eof(); query.Next())
        names << TextUtil::delphiTrim(query.FieldByName(QStringLiteral("GJMC00")).AsString());
    query.Close();
    return names;
}

} // namespace Party
