/*
 * Builds the statements that read asset records of one store, limited to a list of record ids, for
 * the card and barcode outputs. Each builder appends its text piece by piece to a BoundStatement
 * and binds the store as :CKBH00. It then lets bindIds append an IN list and bind that list's
 * placeholders in the same pass, so the text and its bindings stay matched.
 */
#include "AssetCardRules.h"

// Placeholders are named by position, so ids {7, 9} bind ID0=7 and ID1=9 and return " in
// (:ID0,:ID1)". An empty list gives " in (NULL)", which no row matches, instead of the invalid "
// in ()".
QString AssetCardRules::bindIds(BoundStatement &statement, const QList<qint64> &ids)
{
    QStringList names;
    for (int i = 0; i < ids.size(); ++i) {
        const QString name = QStringLiteral("ID%1").arg(i);
        names << QLatin1Char(':') + name;
        statement.bind(name, ids.at(i));
    }
    if (names.isEmpty())
        return QStringLiteral(" in (NULL)");
    return QStringLiteral(" in (") + names.join(QLatin1Char(',')) + QLatin1Char(')');
}

namespace {

QString chineseDate(const char *column, const char *alias)
{
    // Rebuilds an eight-character date column of alias a from its characters 1–4, 5–6 and 7–8
    // joined by 年, 月 and 日. The trailing comma lets several such columns come before A.* in the
    // select list.
    return QStringLiteral(" substr(a.%1,1,4)||'年'||substr(a.%1,5,2)||'月'||substr(a.%1,7,2)||'日' %2,")
        .arg(QLatin1String(column), QLatin1String(alias));
}

} // namespace

BoundStatement AssetCardRules::cardStatement(qint64 store, const QList<qint64> &ids, bool withChineseDates,
                                             bool labels)
{
    BoundStatement statement;
    statement.add(QStringLiteral("select  F.SYZTMC,E.BMMC00,C.SBLBMC,"));
    if (labels)
        statement.add(QStringLiteral("Trim(B.SBBH00) SBBH00,Trim(B.GJBM00) GJBM00,A.BXQ000 BXJZRQ,"
                                     "Trim(B.GG0000)||' '||Trim(B.XH0000) GGXH00,"));
    statement.add(QStringLiteral("(select SCCJZW from VW_BM_SBSCCJ where CJID00=A.CJID00) CJMC00,"
                                 "(select ZWXM00 from BM_YGBM00 where YGBH00=A.BGR000) BGRXM0,"
                                 "(select ZWXM00 from BM_YGBM00 where YGBH00=A.CGR000) CGRXM0,"
                                 "(select ZWXM00 from BM_YGBM00 where YGBH00=A.YSR000) YSRXM0,"
                                 "(select BMMC00 from BM_BMBM00 where BMBH00=A.CFDD00) CFDDMC,"));
    if (withChineseDates)
        statement.add(chineseDate("RZRQ00", "RZRQZW") + chineseDate("FPRQ00", "FPRQZW") +
                      chineseDate("QYRQ00", "QYRQZW"));
    statement.add(QStringLiteral("A.*  from  sb_da0000 A,bm_sbbm00 B,bm_sblb00 C,bm_bmbm00 E,BM_SYZT00 F "
                                 "where A.sbid00 = B.sbid00  and  B.SBLBID = C.SBLBID "
                                 "and A.SYZT00 = F.SYZT00(+) and A.SFYX00 = 'Y'  and  A.SSBM00 = E.BMBH00(+) "
                                 "and A.CKBH00 = :CKBH00 and A.DAXXID"));
    statement.bind(QStringLiteral("CKBH00"), store);
    // The text before this ends in "A.DAXXID", so the IN list appended here completes that
    // condition ahead of the order by.
    statement.add(bindIds(statement, ids));
    statement.add(QStringLiteral(" order by A.DAXXID"));
    return statement;
}

BoundStatement AssetCardRules::barcodeStatement(qint64 store, const QList<qint64> &ids)
{
    BoundStatement statement;
    statement.add(
        QStringLiteral("SELECT * FROM SB_DA0000 WHERE SFYX00 = 'Y' AND CKBH00 = :CKBH00 AND DAXXID"));
    statement.bind(QStringLiteral("CKBH00"), store);
    statement.add(bindIds(statement, ids));
    statement.add(QStringLiteral(" order by daxxid"));
    return statement;
}
