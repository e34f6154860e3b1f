#pragma once

// The store's first quarter of 2024 with a change line of every kind the summaries read: two
// monitors received in January (kind 1) and issued to 心内科 in February (3), one transferred to
// 骨科 (7) and sent out of the hospital in March (5), the other scrapped (8); a record created
// directly in March (9) whose value is raised afterwards (11).
#include "LedgerFixture.h"

#include "BoundStatement.h"
#include "ChangeLines.h"
#include "Query.h"

constexpr int kBones = 302; // 骨科

struct SummaryFixture : LedgerFixture
{
    std::unique_ptr<ServerDate> server = std::make_unique<ServerDate>(QDate(2024, 3, 15));
    QStringList cards;
    qint64 created = 0;

    SummaryFixture()
    {
        cards = cardsOf(receiptOn(QDate(2024, 1, 10)));
        issueOn(QDate(2024, 2, 5), cards);
        const QString first = cards.at(0);
        const QString second = cards.at(1);
        exec(QStringLiteral(
                 "insert into SB_DB0000 (DBID00, DBDH00, DAXXID, YKSBH0, XKSBH0, DBDBZ0, DBSPRQ, DBSPSJ) "
                 "select 1, 'DB0001', DAXXID, 301, 302, '2', '20240220', '10:00:00' from SB_DA0000 "
                 "where DAH000 = :DAH"),
             {{QStringLiteral("DAH"), first}});
        exec(QStringLiteral("update SB_DA0000 set SSBM00 = 302 where DAH000 = :DAH"),
             {{QStringLiteral("DAH"), first}});
        exec(QStringLiteral(
                 "insert into SB_BF0000 (BFID00, BFDH00, DAXXID, SYKSBH, BFDBZ0, BFRQ00, SHRQ00, SHSJ00) "
                 "select 1, 'BF0001', DAXXID, 301, '2', '20240305', '20240305', '09:00:00' "
                 "from SB_DA0000 where DAH000 = :DAH"),
             {{QStringLiteral("DAH"), second}});
        // the external transfer of the first card, posted on 12 March
        exec(QStringLiteral(
            "insert into SB_RCK000 (RCKID0, RCKDH0, LXID00, DJLX00, CKBH00, SYBM00, SHBZ00, RZRQ00, "
            "RZSJ00) values (9001, 'WD0001', 1, '5', 201, 302, '2', '20240312', '14:00:00')"));
        exec(QStringLiteral(
                 "insert into SB_RCKMX0 (RCMXID, RCKID0, DAXXID, SBID00, ZWPM00, SL0000, DJ0000, ZJE000, "
                 "CXBZ00) select 9001, 9001, DAXXID, SBID00, SBMC00, 1, 12000, 12000, 'Z' "
                 "from SB_DA0000 where DAH000 = :DAH"),
             {{QStringLiteral("DAH"), first}});
        // a record created directly on 3 March for 心内科 and raised by 600.00 on 10 March
        created = db().nextVal(QStringLiteral("SQ_SB_DA0000_DAXXID"));
        exec(QStringLiteral(
                 "insert into SB_DA0000 (DAXXID, DAH000, SBID00, SBMC00, JLDW00, SL0000, DJ0000, YZ0000, "
                 "SHJSZJ, SFYX00, JDBZ00, KCBZ00, SYZT00, RZRQ00, LRSJ00, CKBH00, SSBM00) select :ID, "
                 "'ZJ0001', SBID00, SBMC00, JLDW00, 1, 5000, 5600, '1', 'Y', '2', '3', '2', '20240303', "
                 "'10:00:00', 201, 301 from BM_SBBM00 where SBID00 = 1003"),
             {{QStringLiteral("ID"), created}});
        exec(QStringLiteral("insert into SB_ZCZJTZ (ZJID00, DAXXID, JDLB00, YYZ000, XYZ000, CZRQ00, CZSJ00) "
                            "values (1, :ID, '1', 5000, 5600, '20240310', '11:00:00')"),
             {{QStringLiteral("ID"), created}});
        commit();
    }

    // The quantity and the amount (cents) of the change lines of a request.
    QPair<double, qint64> footer(const ChangeLinesRequest &request)
    {
        BoundStatement statement;
        statement.add(QStringLiteral("select sum(SL0000), sum(ZJE000) from VW_SB_GDZCMX where 1 = 1 "));
        AppendConditions(statement, request.conditions);
        Query query(&db());
        OpenStatement(query, statement);
        return {query.value(0, 0).toDouble(), Money::toCents(query.value(0, 1))};
    }
};
