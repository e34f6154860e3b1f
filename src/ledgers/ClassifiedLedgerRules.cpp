#include "ClassifiedLedgerRules.h"

#include "AssetArithmetic.h"
#include "DateRoutines.h"
#include "Money.h"
#include "Query.h"

#include <limits>
#include <map>
#include <vector>

namespace ClassifiedLedgerRules {

namespace {

const char *const kList =
    "select H.BMMC00 CFDDMC,E.SBLBMC,C.ZWXM00,B.BMMC00,F.CJMC00,"
    "A.DAXXID,A.DAH000,A.DABH00,A.SBMC00,A.GG0000,A.CFDD00,A.XH0000,A.JLDW00,A.SYNX00,"
    "nvl(G.FTJE00,A.YZ0000) YZ0000,A.QYRQ00,A.YZJL00,A.CCRQ00,A.XBJE00,A.ZCJE00,A.QTJFJE,A.SL0000,"
    "A.YZ0000 KPYZ00,A.JCZL00,A.JZ0000 KPJZ00,G.FTJE00,G.SYBFB0,G.BMBH00,G.SYKSID "
    "  from  SB_DA0000 A,BM_BMBM00 B,BM_YGBM00 C,BM_SBBM00 D,BM_SBLB00 E,BM_CJ0000 F,BM_BMBM00 H,SB_SYKS00 G "
    " where A.DAXXID=G.DAXXID(+) AND G.BMBH00 = B.BMBH00(+)  and A.BGR000 = C.YGBH00(+) and A.SBID00 = "
    "D.SBID00 "
    " and D.SBLBID = E.SBLBID  and  A.CFDD00 = H.BMBH00 and A.SFYX00='Y' and A.CJID00 = F.CJID00(+) "
    "and G.SYZT00='Y' ";

const char *const kNextMonth = "add_months(to_date((to_char(TQNF00)||decode(length(TQYF00),1,'0')||"
                               "to_char(TQYF00)||'01'),'YYYYMMDD'),1)";

// The departments the record's share at the department came from by posted transfers (and those
// before them), each with the last month ("YYYYMM" as a number) it stood there: their months
// belong to the share's history.
std::map<qint64, int> sourcesOfShare(const QVariant &record, qint64 department)
{
    Query transfers;
    transfers.SetSQL(QStringLiteral("select YKSBH0, XKSBH0, DBSPRQ from SB_DB0000 where DAXXID = :DAXXID "
                                    "and DBDBZ0 = '2' and YKSBH0 is not null and XKSBH0 is not null"));
    transfers.setParam(QStringLiteral("DAXXID"), record);
    transfers.Open();
    struct Move
    {
        qint64 from, to;
        int month;
    };
    std::vector<Move> moves;
    for (int r = 0; r < transfers.RecordCount(); ++r)
        moves.push_back({transfers.value(r, 0).toLongLong(), transfers.value(r, 1).toLongLong(),
                         transfers.value(r, 2).toString().left(6).toInt()});
    std::map<qint64, int> reached{{department, std::numeric_limits<int>::max()}};
    for (bool grown = true; grown;) {
        grown = false;
        for (const Move &move : moves) {
            const auto to = reached.find(move.to);
            if (to == reached.end() || move.month > to->second)
                continue; // the share was not at the receiving department then
            const int last = std::min(to->second, move.month);
            const auto from = reached.find(move.from);
            if (from == reached.end() || from->second < last) {
                reached[move.from] = last;
                grown = true;
            }
        }
    }
    reached.erase(department);
    return reached;
}

// The months of the record's share at the department: its rows of the department, those of the
// departments the share was transferred from while it stood there, and rows without a department
// (written before records were split), which belong to every one.
BoundStatement history(const QString &dateColumn, const QVariant &record, const QVariant &department)
{
    BoundStatement s;
    s.add(QStringLiteral("select  ") + dateColumn +
          QStringLiteral(" ZJRQ00,(A.BYZJE0+A.BYBTJE) ZJJE00,B.SL0000,B.DJ0000,A.TQYZ00 YZ0000,"
                         "A.LJZJJE LJZJ00,A.ZJHJZ0 JZ0000,'本月折旧' BZ0000"
                         " from  SB_GDZCZJ A,SB_DA0000 B  where A.DAXXID = B.DAXXID and  B.daxxid=:lvDAXXID "
                         " and (A.TQKS00 is null or A.TQKS00 = :lvTQKS00"));
    s.bind(QStringLiteral("lvDAXXID"), record);
    s.bind(QStringLiteral("lvTQKS00"), department);
    if (!department.isNull()) {
        int n = 0;
        for (const auto &[source, lastMonth] : sourcesOfShare(record, department.toLongLong())) {
            const QString name = QStringLiteral("lvYKS%1").arg(n);
            const QString month = QStringLiteral("lvYKSYF%1").arg(n++);
            s.add(QStringLiteral(" or (A.TQKS00 = :%1 and A.TQNF00*100+A.TQYF00 <= :%2)").arg(name, month));
            s.bind(name, source);
            s.bind(month, lastMonth);
        }
    }
    s.add(QStringLiteral(") order by TQNF00,TQYF00"));
    return s;
}

// A value of the list as QVariant::toDouble() and Money::toCents() read it, the engine's whole
// numbers and numbers taken without a QVariant (every row of the list goes through these).
double listNumber(const Query &q, int row, int column)
{
    double number;
    return q.numberAt(row, column, &number) ? number : q.value(row, column).toDouble();
}

qint64 listCents(const Query &q, int row, int column)
{
    double number;
    return q.numberAt(row, column, &number) ? Money::toCents(number) : Money::toCents(q.value(row, column));
}

bool listIsNull(const Query &q, int row, int column)
{
    double number;
    return !q.numberAt(row, column, &number) && q.value(row, column).isNull();
}

} // namespace

BoundStatement ListStatement(const Conditions &c)
{
    BoundStatement s;
    s.add(QString::fromUtf8(kList));
    if (!c.store.isNull())
        s.add(QStringLiteral(" and A.CKBH00=:CKBH00")).bind(QStringLiteral("CKBH00"), c.store);
    if (c.byDate) {
        s.add(QStringLiteral("   and A.QYRQ00 >= :FROMDATE"))
            .bind(QStringLiteral("FROMDATE"), c.from.toString(QStringLiteral("yyyyMMdd")));
        s.add(QStringLiteral("   and A.QYRQ00 <= :TODATE"))
            .bind(QStringLiteral("TODATE"), c.to.toString(QStringLiteral("yyyyMMdd")));
    }
    if (!c.department.isEmpty())
        s.add(QStringLiteral(" and  B.BMMC00 = :BMMC00")).bind(QStringLiteral("BMMC00"), c.department);
    if (!c.asset.isEmpty())
        s.add(QStringLiteral(" and  A.SBMC00 = :SBMC00")).bind(QStringLiteral("SBMC00"), c.asset);
    // A record's departments side by side. The two ids are never empty: NULLS FIRST is the
    // engines' own ascending order, so the card number's index gives the rows in this order
    // without sorting them (with NULLS LAST on them the embedded engine sorts every row).
    s.add(QStringLiteral(" order by A.DAH000, A.DAXXID NULLS FIRST, G.SYKSID NULLS FIRST"));
    return s;
}

void OpenList(Query &list, const BoundStatement &statement)
{
    BindStatement(list, statement);
    struct Fields
    {
        int value = -1, rate = -1, residual = -1, net = -1, share = -1, percent = -1, record = -1,
            quantity = -1;
    } f;
    // The statement orders by card number and record: a record's rows lie side by side, so its
    // first row is the one whose record differs from the row before.
    qint64 previousRecord = 0;
    const auto compute = [&f, &previousRecord](const Query &q, int r, QVariant *out) {
        if (f.value < 0)
            f = {q.fieldIndex(QStringLiteral("KPYZ00")), q.fieldIndex(QStringLiteral("YZJL00")),
                 q.fieldIndex(QStringLiteral("JCZL00")), q.fieldIndex(QStringLiteral("KPJZ00")),
                 q.fieldIndex(QStringLiteral("FTJE00")), q.fieldIndex(QStringLiteral("SYBFB0")),
                 q.fieldIndex(QStringLiteral("DAXXID")), q.fieldIndex(QStringLiteral("SL0000"))};
        const qint64 valueCents = listCents(q, r, f.value);
        out[0] = Money::fromCents(AssetArithmetic::percentOfCents(valueCents, listNumber(q, r, f.rate)));
        out[1] = Money::fromCents(AssetArithmetic::residualCents(valueCents, listNumber(q, r, f.residual)));
        if (!listIsNull(q, r, f.percent))
            out[2] = Money::fromCents(AssetArithmetic::percentOfCents(
                listCents(q, r, listIsNull(q, r, f.net) ? f.share : f.net), listNumber(q, r, f.percent)));
        const qint64 record = q.value(r, f.record).toLongLong(); // the record's id, never empty
        out[3] = r == 0 || record != previousRecord ? q.value(r, f.quantity) : QVariant(qint64(0));
        previousRecord = record;
    };
    list.Open({QStringLiteral("YZJJE0"), QStringLiteral("JCZJE0"), QStringLiteral("JZ0000"),
               QStringLiteral("SLHJ00")},
              compute);
}

BoundStatement HistoryStatement(const QVariant &record, const QVariant &department)
{
    return history(QString::fromUtf8(kNextMonth), record, department);
}

BoundStatement PageHistoryStatement(const QVariant &record, const QVariant &department)
{
    return history(QStringLiteral("to_char(") + QString::fromUtf8(kNextMonth) +
                       QStringLiteral(",'YYYYMMDD')"),
                   record, department);
}

QString PrintSubtitle(const Conditions &c)
{
    QString subtitle;
    if (!c.asset.isEmpty())
        subtitle += QStringLiteral("资产名称:") + c.asset + QStringLiteral("  ");
    if (!c.department.isEmpty())
        subtitle += QStringLiteral("使用科室:") + c.department + QStringLiteral("  ");
    if (c.byDate)
        subtitle += QStringLiteral("交用日期:") +
                    DateStrToChinese(c.from.toString(QStringLiteral("yyyyMMdd"))) + QStringLiteral(" 至 ") +
                    DateStrToChinese(c.to.toString(QStringLiteral("yyyyMMdd")));
    return subtitle;
}

} // namespace ClassifiedLedgerRules
