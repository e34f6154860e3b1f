/*
 * Builds the SQL statements, with their bound values, for the windows that look back at receipts,
 * issues, returns to supplier or store, and payment notices. Each list function starts a
 * BoundStatement and appends conditions through the helpers below. Each helper binds its values
 * into that same statement as it returns its text. The summaries build the document conditions
 * first and nest them in subselects that pick the line ids (RCMXID) of matching documents. With
 * netting, the issue summary also weighs every card's moves by asset, so it can drop cards whose
 * moves cancel out and negate cards that were only returned.
 */
#include "DocumentQueryRules.h"

#include "StockDocRules.h"

namespace {

// A date binds as text of year, month and day digits with no separators, so both ends of the range
// compare as eight-character strings.
const QString kDateFormat = QStringLiteral("yyyyMMdd");

// True only for a value that is valid, not null and not empty as text; an unset supplier QVariant
// leaves the supplier condition out.
bool chosen(const QVariant &value)
{
    return value.isValid() && !value.isNull() && !value.toString().isEmpty();
}

// " and <column>>=:QSRQ and <column><=:ZZRQ".
QString dateRange(const QString &column, const DocumentQuery::Filter &filter, BoundStatement &statement)
{
    // Both ends are bound under the fixed names QSRQ and ZZRQ, so a statement carries one range;
    // repeating the returned text in several subselects reuses the same bound pair, and >= with <=
    // makes both ends inclusive.
    statement.bind(QStringLiteral("QSRQ"), filter.from.toString(kDateFormat));
    statement.bind(QStringLiteral("ZZRQ"), filter.to.toString(kDateFormat));
    return QStringLiteral(" and %1>=:QSRQ and %1<=:ZZRQ").arg(column);
}

QString typeCondition(const DocumentQuery::Filter &filter, BoundStatement &statement)
{
    // An empty typeId adds no condition; otherwise the id binds as a number through toLongLong,
    // which gives 0 for text that is not a number.
    if (filter.typeId.isEmpty())
        return QString();
    statement.bind(QStringLiteral("LXID00"), filter.typeId.toLongLong());
    return QStringLiteral(" and LXID00=:LXID00");
}

QString storeCondition(const DocumentQuery::Filter &filter, BoundStatement &statement)
{
    // Store 0 means every store and adds nothing; storeByRule yields 0 unless the rule parameter
    // is exactly "Y".
    if (filter.store == 0)
        return QString();
    statement.bind(QStringLiteral("CKBH00"), filter.store);
    return QStringLiteral(" and CKBH00=:CKBH00");
}

// The documents of a kind whose conditions are given, posted in the range.
QString postedDocuments(const QString &kind, const QString &conditions)
{
    // The kind is pasted into the literal and the conditions follow it directly, so each condition
    // must begin with " and "; the helpers above return text in that form or empty.
    return QStringLiteral("select RCKID0 from SB_RCK000 where DJLX00='") + kind + QStringLiteral("'") +
           conditions;
}

} // namespace

int DocumentQuery::storeByRule(const QString &paramKCDWSFFK, int loginStore)
{
    // Only the exact text "Y" restricts to the login store; any other value, including an empty or
    // lowercase one, gives 0, every store.
    return paramKCDWSFFK == QLatin1String("Y") ? loginStore : 0;
}

BoundStatement DocumentQuery::receiptList(const Filter &filter, bool confirmStepOn)
{
    BoundStatement statement;
    // The status name column comes from StockDoc::statusNameSql, whose text depends on whether the
    // confirm step is on; the registration date DJRQ00 bounds the list.
    statement.sql = QStringLiteral("select decode(a.SFZFCG,'Y','是','否') SFZFCG,a.*,") +
                    StockDoc::statusNameSql(confirmStepOn) +
                    QStringLiteral(" from vw_SB_RCK000 a where DJLX00='1'");
    statement.sql += dateRange(QStringLiteral("DJRQ00"), filter, statement);
    statement.sql += typeCondition(filter, statement);
    // The number is matched exactly, not as a pattern.
    if (!filter.number.isEmpty()) {
        statement.sql += QStringLiteral(" and RCKDH0=:RCKDH0");
        statement.bind(QStringLiteral("RCKDH0"), filter.number);
    }
    if (chosen(filter.supplier)) {
        statement.sql += QStringLiteral(" and CJID00=:CJID00");
        statement.bind(QStringLiteral("CJID00"), filter.supplier);
    }
    // The store condition is appended last, just before the order clause, so its " and " text
    // still falls inside the where clause.
    statement.sql += storeCondition(filter, statement) + QStringLiteral(" order by SHBZ00,RCKID0");
    return statement;
}

BoundStatement DocumentQuery::issueList(const Filter &filter)
{
    BoundStatement statement;
    // Same shape as receiptList over kind '3', but with select * and no supplier condition even
    // when the filter holds one.
    statement.sql = QStringLiteral("select * from vw_SB_RCK000 where DJLX00='3'");
    statement.sql += dateRange(QStringLiteral("DJRQ00"), filter, statement);
    statement.sql += typeCondition(filter, statement);
    if (!filter.number.isEmpty()) {
        statement.sql += QStringLiteral(" and RCKDH0=:RCKDH0");
        statement.bind(QStringLiteral("RCKDH0"), filter.number);
    }
    statement.sql += storeCondition(filter, statement) + QStringLiteral(" order by SHBZ00,RCKID0");
    return statement;
}

BoundStatement DocumentQuery::returnList(const QString &kindCode, const Filter &filter, bool confirmStepOn)
{
    BoundStatement statement;
    // The kind code is one of the program's own fixed values.
    statement.sql = QStringLiteral("select a.*,") + StockDoc::statusNameSql(confirmStepOn) +
                    QStringLiteral(" from vw_SB_RCK000 a where DJLX00='%1'").arg(kindCode);
    // The conditions follow the same order as in receiptList, so each bind name appears at most
    // once.
    statement.sql += dateRange(QStringLiteral("DJRQ00"), filter, statement);
    statement.sql += typeCondition(filter, statement);
    if (!filter.number.isEmpty()) {
        statement.sql += QStringLiteral(" and RCKDH0=:RCKDH0");
        statement.bind(QStringLiteral("RCKDH0"), filter.number);
    }
    statement.sql += storeCondition(filter, statement) + QStringLiteral(" order by SHBZ00,RCKID0");
    return statement;
}

QString DocumentQuery::documentLinesSql()
{
    // Rows are ordered by RCMXID, so every row of a line stays together, and then by ZFBZ00 within
    // the line.
    return QStringLiteral("select * from vw_SB_RCKJFJ where RCKID0=:RCKID0 order by RCMXID,ZFBZ00");
}

BoundStatement DocumentQuery::receiptSummary(const Filter &filter)
{
    BoundStatement statement;
    // The conditions are built before the SQL text and filter the receipt documents by posting
    // date RZRQ00; the outer select sums SL0000 and ZJE000 for each group of the listed columns,
    // with no number or supplier condition.
    QString documents = dateRange(QStringLiteral("RZRQ00"), filter, statement);
    documents += typeCondition(filter, statement);
    documents += storeCondition(filter, statement);
    statement.sql =
        QStringLiteral(
            "SELECT RZRQ00,RCLXMC,ZWPM00,GG0000,JLDW00,DJ0000,SUM(SL0000) SL0000,CJID00,CJMC00,SCCJID,"
            "SCCJMC,CGFSMC, SUM(ZJE000) ZJE000 FROM vw_SB_RCKJFJ"
            " where RCMXID in (select RCMXID from SB_RCKMX0 where RCKID0 in ( ") +
        postedDocuments(QStringLiteral("1"), documents) +
        QStringLiteral(
            " )) Group by RZRQ00,RCLXMC,ZWPM00,GG0000,JLDW00,DJ0000,CJID00,CJMC00,SCCJID,SCCJMC,CGFSMC "
            " ORDER by RZRQ00 ");
    return statement;
}

BoundStatement DocumentQuery::issueSummary(const Filter &filter, bool netting)
{
    BoundStatement statement;
    // The three conditions are built once and their text is repeated in several subselects; since
    // the bind names are fixed, each name is bound once and every copy shares it.
    const QString range = dateRange(QStringLiteral("RZRQ00"), filter, statement);
    const QString store = storeCondition(filter, statement);
    const QString type = typeCondition(filter, statement);
    const QString select =
        QStringLiteral("select RZRQ00,RCLXMC,ZWPM00,GG0000,JLDW00,DJ0000,SUM(SL0000) SL0000,"
                       "CJID00,CJMC00,SCCJID,SCCJMC,SUM(ZJE000) ZJE000,SYKSMC from vw_SB_RCKJFJ a where");
    const QString issueLines =
        QStringLiteral("  RCMXID in (select RCMXID from SB_RCKMX0 where RCKID0 in ( ") +
        postedDocuments(QStringLiteral("3"), range + type + store) + QStringLiteral(" ) )");
    const QString groupBy = QStringLiteral(
        "Group by RZRQ00,RCLXMC,ZWPM00,GG0000,JLDW00,DJ0000,CJID00,CJMC00,SCCJID,SCCJMC,SYKSMC ");
    // Without netting, the statement sums the issue lines of the kind '3' documents that match,
    // grouped as listed, with no order clause.
    if (!netting) {
        statement.sql = select + issueLines + groupBy;
        return statement;
    }
    // The cards moved in the range: each issue line as it stands, each return-to-store line as its
    // size taken back, whatever sign the line carries. A card whose moves cancel out drops out;
    // a card only returned in the range (issued before it) counts with its returns negated.
    // The moves are the rows vw_SB_RCKJFJ shows for those documents (each line, and each of its
    // accessories under the line's card), read from the line and accessory tables themselves: the
    // view's names are not needed to weigh a card, and a year of lines is weighed at once. They are
    // weighed by asset: a card changed between the issue and the return is the card it replaced
    // (the asset's first record, YDAXID on every later card).
    QString returnStore;
    // With loginStore 0, the returns weighed in the moves come from every store. Otherwise they
    // are limited to that store under the separate name DLKFBH, while the issue moves keep the
    // filter's store condition.
    if (filter.loginStore != 0) {
        statement.bind(QStringLiteral("DLKFBH"), filter.loginStore);
        returnStore = QStringLiteral(" and CKBH00=:DLKFBH");
    }
    // moves(kind, taken) lists the size and the asset id of each line and each accessory row of
    // the kind's documents in the range. With taken set, the size becomes -abs(value), so a
    // returned line of 1 and one of -1 both weigh -1.
    const auto moves = [&](const QString &kind, bool taken) {
        const QString documents = postedDocuments(kind, range + (taken ? returnStore : store));
        const auto size = [taken](const QString &column) {
            return taken ? QStringLiteral("-abs(%1)").arg(column) : column;
        };
        return QStringLiteral("select ") + size(QStringLiteral("m.SL0000")) +
               QStringLiteral(" SL0000,nvl(d.YDAXID,m.DAXXID) DAXXID from SB_RCKMX0 m,SB_DA0000 d where "
                              "d.DAXXID(+)=m.DAXXID and m.RCKID0 in ( ") +
               documents + QStringLiteral(") union all select ") + size(QStringLiteral("f.SL0000")) +
               QStringLiteral(
                   " SL0000,nvl(d.YDAXID,m.DAXXID) DAXXID from SB_RCKFJ0 f,SB_RCKMX0 m,SB_DA0000 d "
                   "where m.RCMXID=f.RCMXID and d.DAXXID(+)=m.DAXXID and m.RCKID0 in ( ") +
               documents + QStringLiteral(")");
    };
    // The asset of a vw_SB_RCKJFJ row is its card's YDAXID when the card has one, else its own
    // DAXXID. This matches the nvl inside moves, so both sides compare the same id.
    const QString assetOfLine =
        QStringLiteral("nvl((select d.YDAXID from SB_DA0000 d where d.DAXXID=a.DAXXID),a.DAXXID)");
    // Selects the assets whose summed moves meet the having clause. For example, an issue of 1
    // plus a return of 1 sums to 1 + -1 = 0 and meets the first part's test. A card issued before
    // the range and returned within it sums to -1 and meets the second part's test.
    const auto cardsWhere = [&](const QString &having) {
        return QStringLiteral(" select daxxid from (") + moves(QStringLiteral("3"), false) +
               QStringLiteral(" union all ") + moves(QStringLiteral("4"), true) +
               QStringLiteral(")  group by daxxid having ") + having;
    };
    // The first part keeps the issue lines whose asset is not among the zero-sum assets. The
    // second part takes the kind '4' lines under the filter's store condition, not DLKFBH, and
    // negates SUM(abs) of quantity and amount. The single ORDER BY sorts the whole union by
    // RZRQ00.
    statement.sql =
        select + QStringLiteral("  not exists (select 1 from (") +
        cardsWhere(QStringLiteral("sum(sl0000)=0 ")) + QStringLiteral(") where daxxid=") + assetOfLine +
        QStringLiteral(" ) and ") + issueLines + groupBy + QStringLiteral(" union all ") +
        QStringLiteral("select RZRQ00,RCLXMC,ZWPM00,GG0000,JLDW00,DJ0000,-SUM(abs(SL0000)) SL0000,"
                       "CJID00,CJMC00,SCCJID,SCCJMC,-SUM(abs(ZJE000)) ZJE000,SYKSMC from vw_SB_RCKJFJ a where"
                       " exists (select 1 from  (") +
        cardsWhere(QStringLiteral("sum(sl0000)<0 ")) + QStringLiteral(") where daxxid=") + assetOfLine +
        QStringLiteral(" )and   RCMXID in (select RCMXID from SB_RCKMX0 where RCKID0 in ( ") +
        postedDocuments(QStringLiteral("4"), range + store) + QStringLiteral(" ) ) ") + groupBy +
        QStringLiteral(" ORDER BY RZRQ00");
    return statement;
}

BoundStatement DocumentQuery::paymentNoticeList(const Filter &filter, Notified notified)
{
    BoundStatement statement;
    // Only kinds '1' and '2' with SHBZ00 '2' are listed, and the range applies to the posting date
    // RZRQ00 rather than DJRQ00.
    statement.sql = QStringLiteral("select decode(a.SFZFCG,'Y','是','否') SFZFCG,a.* from vw_SB_RCK000 a"
                                   " where (DJLX00='1' or DJLX00='2' ) and SHBZ00='2'");
    statement.sql += dateRange(QStringLiteral("RZRQ00"), filter, statement);
    statement.sql += typeCondition(filter, statement);
    statement.sql += storeCondition(filter, statement);
    if (chosen(filter.supplier)) {
        statement.sql += QStringLiteral(" AND CJID00=:CJID00");
        statement.bind(QStringLiteral("CJID00"), filter.supplier);
    }
    // Notified::All adds no DYFKTZ condition; the other two values require 'N' or 'Y'.
    if (notified == Notified::NotYet)
        statement.sql += QStringLiteral(" AND DYFKTZ='N'");
    else if (notified == Notified::Already)
        statement.sql += QStringLiteral(" AND DYFKTZ='Y'");
    // Rows sort by supplier, then id, so each supplier's documents are listed together.
    statement.sql += QStringLiteral(" order by CJID00,RCKID0");
    return statement;
}
