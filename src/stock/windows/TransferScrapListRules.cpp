/*
 * Assembles the bound SQL for the transfer and scrap lists used by the review, confirmation,
 * cancel and query windows, always over a view aliased a. Each builder adds a status condition, a
 * date range or typed number, and an applicant where the filter has one. It then adds the store
 * and closed-period conditions, both bound to filter.store. The per-document row statements add
 * only the store rule, never the period. Dates are bound as yyyyMMdd text.
 */
#include "TransferScrapListRules.h"

#include "StockDocRules.h"

namespace {

// Fixed-width yyyyMMdd text compares in the same order as the dates, so the range tests work on
// text columns.
const QString DateFormat = QStringLiteral("yyyyMMdd");

// The store rule's and the closed-period rule's conditions on the list of alias a.
void appendStoreAndPeriod(BoundStatement &statement, const TransferScrapLists::Filter &filter,
                          const QString &dateColumn)
{
    // closedPeriodCondition supplies the text on the given date column, and it needs YJ_CKBH00
    // bound to the same store as the store rule.
    if (filter.storeRule) {
        statement.add(QStringLiteral(" and a.CKBH00=:CKBH00"));
        statement.bind(QStringLiteral("CKBH00"), filter.store);
    }
    if (filter.closedPeriod) {
        statement.add(StockDoc::closedPeriodCondition(dateColumn));
        statement.bind(QStringLiteral("YJ_CKBH00"), filter.store);
    }
}

// The key serves both as column and parameter name; for example, DBDH00 gives "DBDH00=:DBDH00".
// The order text is appended last, so it may carry a condition ahead of its order by.
BoundStatement rows(const QString &view, const QString &key, const QVariant &number,
                    const TransferScrapLists::Filter &filter, const QString &order)
{
    BoundStatement statement;
    statement.add(QStringLiteral("select * from %1 a where %2=:%2").arg(view, key));
    statement.bind(key, number);
    if (filter.storeRule) {
        statement.add(QStringLiteral(" and a.CKBH00=:CKBH00"));
        statement.bind(QStringLiteral("CKBH00"), filter.store);
    }
    statement.add(order);
    return statement;
}

} // namespace

namespace {

// The transfers whose entry date lies in the range, by applicant and number, with the status
// condition given (a fixed text), in number order.
BoundStatement transferList(const TransferScrapLists::Filter &filter, const QString &status)
{
    // The entry-date range always applies, even when a number is typed. The status text must begin
    // with " and".
    BoundStatement statement;
    statement.add(QStringLiteral("select a.*,") +
                  TransferScrapLists::transferStatusNameSql(filter.confirmStepOn) +
                  QStringLiteral(" from vw_SB_DB0000 a where DBLRRQ>=:QSRQ and DBLRRQ<=:ZZRQ"));
    statement.bind(QStringLiteral("QSRQ"), filter.from.toString(DateFormat));
    statement.bind(QStringLiteral("ZZRQ"), filter.to.toString(DateFormat));
    if (!filter.applicant.isNull()) {
        statement.add(QStringLiteral(" and DBLRR0=:DBLRR0"));
        statement.bind(QStringLiteral("DBLRR0"), filter.applicant);
    }
    if (!filter.number.isEmpty()) {
        statement.add(QStringLiteral(" and DBDH00=:DBDH00"));
        statement.bind(QStringLiteral("DBDH00"), filter.number);
    }
    statement.add(status);
    appendStoreAndPeriod(statement, filter, QStringLiteral("a.DBLRRQ"));
    statement.add(QStringLiteral(" order by DBDH00"));
    return statement;
}

// The scrap documents of the status condition: the typed number, or else the scrap dates.
BoundStatement scrapList(const TransferScrapLists::Filter &filter, const QString &status)
{
    // The status comes straight after "where", so it must not begin with "and". A typed number
    // replaces the date range instead of adding to it.
    BoundStatement statement;
    statement.add(QStringLiteral("SELECT * FROM vm_SB_BFD000 a where ") + status);
    if (!filter.number.isEmpty()) {
        statement.add(QStringLiteral(" and BFDH00=:BFDH00"));
        statement.bind(QStringLiteral("BFDH00"), filter.number);
    } else {
        statement.add(QStringLiteral(" and BFRQ00>=:QSRQ and BFRQ00<=:ZZRQ"));
        statement.bind(QStringLiteral("QSRQ"), filter.from.toString(DateFormat));
        statement.bind(QStringLiteral("ZZRQ"), filter.to.toString(DateFormat));
    }
    appendStoreAndPeriod(statement, filter, QStringLiteral("a.BFRQ00"));
    statement.add(QStringLiteral(" order by BFDH00"));
    return statement;
}

} // namespace

// Entered documents, status '1', waiting for review.
BoundStatement TransferScrapLists::transferReview(const Filter &filter)
{
    return transferList(filter, QStringLiteral(" and DBDBZ0='1'"));
}

// Posted documents with no QRRQ00 yet.
BoundStatement TransferScrapLists::transferConfirmation(const Filter &filter)
{
    return transferList(filter, QStringLiteral(" and DBDBZ0='2' and QRRQ00 is null"));
}

// "1=1" lets every optional condition begin with " and". A typed number replaces the review-date
// (DBSPRQ) range, while the closed-period check still uses the entry date DBLRRQ.
BoundStatement TransferScrapLists::transferCancel(const Filter &filter)
{
    BoundStatement statement;
    statement.add(QStringLiteral("select a.*,") + transferStatusNameSql(filter.confirmStepOn) +
                  QStringLiteral(" from vw_SB_DB0000 a where 1=1 "));
    if (!filter.applicant.isNull()) {
        statement.add(QStringLiteral(" and DBLRR0=:DBLRR0"));
        statement.bind(QStringLiteral("DBLRR0"), filter.applicant);
    }
    if (!filter.number.isEmpty()) {
        statement.add(QStringLiteral(" and DBDH00=:DBDH00"));
        statement.bind(QStringLiteral("DBDH00"), filter.number);
    } else {
        statement.add(QStringLiteral(" and DBSPRQ between :QSRQ and :ZZRQ"));
        statement.bind(QStringLiteral("QSRQ"), filter.from.toString(DateFormat));
        statement.bind(QStringLiteral("ZZRQ"), filter.to.toString(DateFormat));
    }
    statement.add(QStringLiteral(" and DBDBZ0='2'"));
    appendStoreAndPeriod(statement, filter, QStringLiteral("a.DBLRRQ"));
    statement.add(QStringLiteral(" order by DBDH00"));
    return statement;
}

BoundStatement TransferScrapLists::scrapCancel(const Filter &filter)
{
    return scrapList(filter, QStringLiteral("BFDBZ0='2'"));
}

BoundStatement TransferScrapLists::scrapReview(const Filter &filter)
{
    return scrapList(filter, QStringLiteral("BFDBZ0='1'"));
}

BoundStatement TransferScrapLists::scrapConfirmation(const Filter &filter)
{
    return scrapList(filter, QStringLiteral("BFDBZ0='2' and QRRQ00 is null "));
}

BoundStatement TransferScrapLists::transferRows(const QVariant &number, const Filter &filter)
{
    return rows(QStringLiteral("VW_SB_DBMX00"), QStringLiteral("DBDH00"), number, filter,
                QStringLiteral(" order by DAH000 "));
}

BoundStatement TransferScrapLists::scrapRows(const QVariant &number, const Filter &filter)
{
    return rows(QStringLiteral("vm_SB_BFMX00"), QStringLiteral("BFDH00"), number, filter,
                QStringLiteral(" order by DAH000 "));
}

// The status code is mapped to the SHBZMC column. With the confirm step on, status '2' is further
// split on whether QRRQ00 is null. A code not listed gives null.
QString TransferScrapLists::transferStatusNameSql(bool confirmStepOn)
{
    return confirmStepOn ? QStringLiteral("decode(a.DBDBZ0,'2',decode(QRRQ00,null,'已确认','已审核'),"
                                          "'1','未确认','3','已作废') SHBZMC ")
                         : QStringLiteral("decode(a.DBDBZ0,'2','已审核','1','未审核','3','已作废') SHBZMC ");
}

// No closed-period condition is added. Rows are ordered by status, then number.
BoundStatement TransferScrapLists::transferQuery(const Filter &filter, bool byReviewDate)
{
    BoundStatement statement;
    // The date column is one of two fixed names.
    const QString column = byReviewDate ? QStringLiteral("DBSPRQ") : QStringLiteral("DBLRRQ");
    statement.add(QStringLiteral("select a.*,") + transferStatusNameSql(filter.confirmStepOn) +
                  QStringLiteral(" from vw_SB_DB0000 a where %1>=:QSRQ and %1<=:ZZRQ").arg(column));
    statement.bind(QStringLiteral("QSRQ"), filter.from.toString(DateFormat));
    statement.bind(QStringLiteral("ZZRQ"), filter.to.toString(DateFormat));
    if (!filter.applicant.isNull()) {
        statement.add(QStringLiteral(" and DBLRR0=:DBLRR0"));
        statement.bind(QStringLiteral("DBLRR0"), filter.applicant);
    }
    if (!filter.number.isEmpty()) {
        statement.add(QStringLiteral(" and DBDH00=:DBDH00"));
        statement.bind(QStringLiteral("DBDH00"), filter.number);
    }
    if (filter.storeRule) {
        statement.add(QStringLiteral(" and a.CKBH00=:CKBH00"));
        statement.bind(QStringLiteral("CKBH00"), filter.store);
    }
    statement.add(QStringLiteral(" order by DBDBZ0,DBDH00"));
    return statement;
}

BoundStatement TransferScrapLists::scrapQuery(const Filter &filter)
{
    Filter withoutPeriod = filter;
    withoutPeriod.closedPeriod = false; // a query shows every posted document
    return scrapList(withoutPeriod, QStringLiteral("BFDBZ0='2'"));
}

// The posted-status condition travels inside the order text, which rows appends after the store
// rule.
BoundStatement TransferScrapLists::scrapPostedRows(const QVariant &number, const Filter &filter)
{
    return rows(QStringLiteral("vm_SB_BFMX00"), QStringLiteral("BFDH00"), number, filter,
                QStringLiteral(" AND BFDBZ0='2' order by DAH000 "));
}

// This gives posted rows of every document in the scrap-date range, ordered by document then card.
// No number, applicant or period condition applies.
BoundStatement TransferScrapLists::scrapSummary(const Filter &filter)
{
    BoundStatement statement;
    statement.add(QStringLiteral("SELECT * FROM vm_SB_BFMX00 a where BFRQ00>= :QSRQ00 and BFRQ00<= :JSRQ00  "
                                 "AND BFDBZ0='2'"));
    statement.bind(QStringLiteral("QSRQ00"), filter.from.toString(DateFormat));
    statement.bind(QStringLiteral("JSRQ00"), filter.to.toString(DateFormat));
    if (filter.storeRule) {
        statement.add(QStringLiteral(" and a.CKBH00=:CKBH00"));
        statement.bind(QStringLiteral("CKBH00"), filter.store);
    }
    statement.add(QStringLiteral(" order by BFDH00,DAH000"));
    return statement;
}
