#include "TransferScrapListRules.h"

#include "StockDocRules.h"

namespace {

const QString DateFormat = QStringLiteral("yyyyMMdd");

// The store rule's and the closed-period rule's conditions on the list of alias a.
void appendStoreAndPeriod(BoundStatement &statement, const TransferScrapLists::Filter &filter,
                          const QString &dateColumn)
{
    if (filter.storeRule) {
        statement.add(QStringLiteral(" and a.CKBH00=:CKBH00"));
        statement.bind(QStringLiteral("CKBH00"), filter.store);
    }
    if (filter.closedPeriod) {
        statement.add(StockDoc::closedPeriodCondition(dateColumn));
        statement.bind(QStringLiteral("YJ_CKBH00"), filter.store);
    }
}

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

BoundStatement TransferScrapLists::transferReview(const Filter &filter)
{
    BoundStatement statement;
    statement.add(QStringLiteral("select * from vw_SB_DB0000 a where DBLRRQ>=:QSRQ and DBLRRQ<=:ZZRQ"));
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
    statement.add(QStringLiteral(" and DBDBZ0='1'"));
    appendStoreAndPeriod(statement, filter, QStringLiteral("a.DBLRRQ"));
    statement.add(QStringLiteral(" order by DBDH00"));
    return statement;
}

BoundStatement TransferScrapLists::scrapReview(const Filter &filter)
{
    BoundStatement statement;
    statement.add(QStringLiteral("SELECT * FROM vm_SB_BFD000 a where BFDBZ0='1'"));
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
