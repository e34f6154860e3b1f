/*
 * Handles month-end funds for a store: checks on the typed year and month, statements for the fund
 * summary lines and the per-record depreciation detail, and the month closing. CloseMonth first
 * requires a store department. Inside one unit of work, writeClosing then claims the month, reruns
 * the fund summary through MonthFundRows and compares it with what the user was shown. After that
 * it runs the stock summary, copies that summary's rows into SB_YJHZB0, marks the period and
 * inserts the fund rows. A refusal at any step rolls the unit back, and a DbError is classed as
 * AlreadyClosed or Failed by its message text.
 */
#include "FundRules.h"

#include "DbError.h"
#include "Money.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "StatisticsRun.h"
#include "StockDocRules.h"
#include "StoredProc.h"
#include "TextUtil.h"
#include "UnitOfWork.h"

#include <QDate>

namespace FundRules {

// This text also works as a marker: CloseMonth reports AlreadyClosed when a database error message
// contains it.
QString AlreadyClosedText()
{
    return QStringLiteral("统计的月份已做过月结，如有问题请联系管理员！");
}

QString FiguresChangedText()
{
    return QStringLiteral("统计之后本月的数据已有变动，月结没有执行！请核对重新统计的结果后再进行月结。");
}

bool CanCloseMonth(int department)
{
    // Only departments that StockDoc::isStore accepts may close a month.
    return StockDoc::isStore(department);
}

QString NotAStoreText()
{
    return QStringLiteral("所在部门不是仓库，无法进行月结！");
}

// Returns an empty string and fills *out on success. On failure it returns the message and leaves
// *out untouched. For example, " 2024 " and " 3 " give {2024,3}, while month 13 or year 1899 is
// refused.
QString ReadYearMonth(const QString &yearText, const QString &monthText, YearMonth *out)
{
    bool yearOk = false;
    bool monthOk = false;
    const int year = TextUtil::delphiTrim(yearText).toInt(&yearOk);
    const int month = TextUtil::delphiTrim(monthText).toInt(&monthOk);
    if (!yearOk || !monthOk || month < 1 || month > 12 || year < 1900)
        return QStringLiteral("请输入有效数字！");
    *out = {year, month};
    return QString();
}

QString CheckBeforeCurrentMonth(const YearMonth &month, const QDate &serverToday)
{
    // The month must lie before the server's current month. With today in March 2024, February
    // 2024 passes, while March 2024 (3 > 2) and any 2025 month are refused. In January, month - 1
    // is 0, so every month of the current year is refused.
    if (month.year > serverToday.year() ||
        (month.year == serverToday.year() && month.month > serverToday.month() - 1))
        return QStringLiteral("查询时间大于当前提取时间!不能进行提前折旧！");
    return QString();
}

// True as soon as any SB_GDZCZJ row exists for that year and month; the exists subquery does not
// count the rows.
bool MonthDepreciated(const YearMonth &month)
{
    Query query;
    query.SetSQL(
        QStringLiteral("select 1 from dual where exists (select TQYF00 from SB_GDZCZJ where TQNF00 = "
                       ":TQNF00 and  TQYF00 = :TQYF00)"));
    query.setParam(QStringLiteral("TQNF00"), month.year);
    query.setParam(QStringLiteral("TQYF00"), month.month);
    query.Open();
    return !query.IsEmpty();
}

// Reads the lines of one run from BM_SBTJ00_TEMP by its id and renames the XM columns to the field
// names that FundRowsOf reads, such as YZ0000, BYBTJE, JZ0000, LJZJ00 and BYZJE0.
BoundStatement FundLines(double runId, bool byDepartment)
{
    BoundStatement statement;
    statement.add(QStringLiteral(
        " select MC0000 BMMC00,BMBH00,XM0003 YZ0000,XM0004 BYZJE0,XM0005 BYBTJE,  XM0008 YZCZZJ,XM0009 "
        "YZKJXM,"
        "XM0010 YZQTZJ,XM0011 BYCZZJ, XM0012 BYKJXM,XM0013 BYQTZJ,XM0014 LJCZZJ,XM0015 LJKJXM, XM0016 LJQTZJ,"
        "XM0017 JZCZZJ,XM0018 JZKJXM,XM0019 JZQTZJ, XM0006 LJZJ00,XM0007 JZ0000,BZ0000,(select BH0000 from "
        "bm_bmbm00 "
        "where bmbh00=a.bmbh00) BH0000 from BM_SBTJ00_TEMP a where id0000=:lvID0000 "));
    // Department order sorts by CZRQ00 and then BMBH00; otherwise the lines sort by name.
    statement.add(byDepartment ? QStringLiteral(" order by CZRQ00,BMBH00 ")
                               : QStringLiteral(" order by MC0000 "));
    statement.bind(QStringLiteral("lvID0000"), runId);
    return statement;
}

BoundStatement FundDetail(const YearMonth &month, const QueryConditions &conditions, bool withUndepreciated)
{
    // For example, {2024,3} gives "202403", which is compared as text with the first six
    // characters of RZRQ00 so that only records entered by the month's end are included.
    const QString yearMonth =
        QStringLiteral("%1%2").arg(month.year).arg(month.month, 2, 10, QLatin1Char('0'));
    BoundStatement statement;
    statement.bind(QStringLiteral("TQNF00"), month.year);
    statement.bind(QStringLiteral("TQYF00"), month.month);
    statement.bind(QStringLiteral("NY"), yearMonth);
    statement.add(QStringLiteral(
        "select A.DAH000, A.SBMC00, E.BMMC00, A.YZ0000, (select min(S.SYBFB0) from SB_SYKS00 S where "
        "S.DAXXID = "
        "A.DAXXID and S.BMBH00 = D.TQKS00) SYBFB0, NVL(D.TQYZ00,0) SZYZ00, NVL(D.BYZJE0,0) BYZJE0, "
        "NVL(D.BYBTJE,0) BYBTJE, NVL(D.LJZJJE,0) LJZJ00, NVL(D.ZJHJZ0,0) JZ0000 from SB_DA0000 A, BM_BMBM00 "
        "E, "
        "SB_GDZCZJ D where A.DAXXID = D.DAXXID and D.TQKS00 = E.BMBH00 and D.TQNF00 = :TQNF00 and D.TQYF00 = "
        ":TQYF00 and A.SHJSZJ = '1' and substr(A.RZRQ00,1,6) <= :NY "));
    // The first branch covers records with SHJSZJ = '1' that have a depreciation row for the
    // month, one row per record and department, with SYBFB0 taken from the matching using
    // department. Each union branch appends the conditions again, because a filter in one branch
    // does not reach the others.
    AppendConditions(statement, conditions);
    if (withUndepreciated) {
        // Records of the register at the month's end (valid, or scrapped after it) that have no
        // depreciation row of the month: their share, no accrual, what they have accumulated so far.
        const QString counted = QStringLiteral(
            " and (A.SFYX00 = 'Y' or (A.SFYX00 = 'N' and substr(NVL(A.BFRQ00,'209901'),1,6) > :NY)) "
            "and not exists (select 1 from SB_GDZCZJ Z where Z.DAXXID = A.DAXXID and Z.TQNF00 = :TQNF00 "
            "and Z.TQYF00 = :TQYF00) ");
        // Rows without depreciation show zero accrual and catch-up, the record's own accumulated
        // amount, and a net value that falls back to the value and then to 0.
        const QString undepreciatedColumns = QStringLiteral(
            " 0 BYZJE0, 0 BYBTJE, NVL(A.LJZJ00,0) LJZJ00, NVL(A.JZ0000,NVL(A.YZ0000,0)) JZ0000 ");
        // records that do not depreciate, one line per active using department
        statement.add(
            QStringLiteral(
                " union all select A.DAH000, A.SBMC00, E.BMMC00, A.YZ0000, S.SYBFB0, NVL(S.FTJE00,0) "
                "SZYZ00,") +
            undepreciatedColumns +
            QStringLiteral("from SB_DA0000 A, SB_SYKS00 S, BM_BMBM00 E where S.DAXXID = A.DAXXID "
                           "and S.SYZT00 = 'Y' and S.BMBH00 = E.BMBH00 and A.SHJSZJ = '2' ") +
            counted);
        AppendConditions(statement, conditions);
        // records not in use, under the name of their store
        statement.add(QStringLiteral(" union all select A.DAH000, A.SBMC00, E.BMMC00, A.YZ0000, 0 SYBFB0, "
                                     "NVL(A.YZ0000,0) SZYZ00,") +
                      undepreciatedColumns +
                      QStringLiteral("from SB_DA0000 A, BM_BMBM00 E where A.CKBH00 = E.BMBH00 and "
                                     "A.SYZT00 = '1' ") +
                      counted);
        AppendConditions(statement, conditions);
        // depreciating records in use, entered by the month, that the month's run left out
        statement.add(
            QStringLiteral(
                " union all select A.DAH000, A.SBMC00, E.BMMC00, A.YZ0000, S.SYBFB0, NVL(S.FTJE00,0) "
                "SZYZ00,") +
            undepreciatedColumns +
            QStringLiteral("from SB_DA0000 A, SB_SYKS00 S, BM_BMBM00 E where S.DAXXID = A.DAXXID "
                           "and S.SYZT00 = 'Y' and S.BMBH00 = E.BMBH00 and A.SHJSZJ = '1' and "
                           "substr(A.RZRQ00,1,6) <= :NY ") +
            counted);
        AppendConditions(statement, conditions);
    }
    // The ordering applies to the whole union, so rows from all branches interleave by card
    // number.
    statement.add(QStringLiteral(" order by DAH000 "));
    return statement;
}

bool MonthClosed(int store, const YearMonth &month)
{
    // Any SB_YJHZB0 row of kind '0' for the store, year and month counts as closed; these are the
    // kind of fund rows that writeClosing inserts.
    Query query;
    query.SetSQL(
        QStringLiteral("select count(*) T from SB_YJHZB0 where TQYF00=:TQYF00 and TQNF00=:TQNF00 and "
                       "LX0000='0' and CKBH00=:CKBH00 "));
    query.setParam(QStringLiteral("TQYF00"), month.month);
    query.setParam(QStringLiteral("TQNF00"), month.year);
    query.setParam(QStringLiteral("CKBH00"), store);
    query.Open();
    return query.value(0, 0).toInt() > 0;
}

QList<FundRow> FundRowsOf(const Query &lines)
{
    QList<FundRow> rows;
    // Each value is looked up by field name, so the column order of the lines does not matter.
    // Only the name becomes a string; the figures stay as the query returned them.
    auto field = [&lines](int row, const char *name) {
        return lines.value(row, lines.fieldIndex(QLatin1String(name)));
    };
    for (int row = 0; row < lines.RecordCount(); ++row)
        rows.push_back({field(row, "BMMC00").toString(), field(row, "YZ0000"), field(row, "BYBTJE"),
                        field(row, "JZ0000"), field(row, "LJZJ00"), field(row, "BYZJE0")});
    return rows;
}

bool SameFigures(const QList<FundRow> &a, const QList<FundRow> &b)
{
    // Rows must match pairwise in the same order. Names are compared after trimming, and the five
    // figures are compared as Money::toCents values, so two amounts giving the same cents count as
    // equal.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const FundRow &x = a.at(i);
        const FundRow &y = b.at(i);
        if (TextUtil::delphiTrim(x.name) != TextUtil::delphiTrim(y.name))
            return false;
        for (const auto &[left, right] :
             {std::pair{&x.value, &y.value}, std::pair{&x.catchUp, &y.catchUp}, std::pair{&x.net, &y.net},
              std::pair{&x.accumulated, &y.accumulated}, std::pair{&x.accrual, &y.accrual}})
            if (Money::toCents(*left) != Money::toCents(*right))
                return false;
    }
    return true;
}

MonthFunds MonthFundRows(const YearMonth &month, int store, const QString &display)
{
    // Runs the fund procedure for the store and month with AS_TJFS00 "0" and an empty name. The
    // display mode is passed through, so the same mode reproduces the same lines.
    StoredProc fundRun(nullptr, QStringLiteral("SP_SB_DAXX00_XGJJBB"));
    fundRun.setParam(QStringLiteral("AD_CKBH00"), store);
    fundRun.setParam(QStringLiteral("AD_TQNF00"), month.year);
    fundRun.setParam(QStringLiteral("AD_TQYF00"), month.month);
    fundRun.setParam(QStringLiteral("AS_TJFS00"), QStringLiteral("0"));
    fundRun.setParam(QStringLiteral("AS_XSFS00"), display);
    fundRun.setParam(QStringLiteral("AS_SBMC00"), QString());
    const StatisticsRun::Outcome run = StatisticsRun::Run(fundRun);
    MonthFunds funds;
    // A refused run returns its user and system messages with no rows; otherwise the run's lines
    // are read in department order.
    if (run.refused()) {
        funds.refusal = run.userMessage;
        funds.detail = run.systemMessage;
        return funds;
    }
    Query lines;
    OpenStatement(lines, FundLines(run.runId, true));
    funds.rows = FundRowsOf(lines);
    return funds;
}

namespace {

// The closing's statements in the unit of work given; a refused summary rolls it back.
ClosingOutcome writeClosing(UnitOfWork &unit, const YearMonth &month, const QString &first, int store,
                            int user, const std::optional<ShownSummary> &shown)
{
    // One StoredProc serves both closing steps. The lambda closes it and clears its parameters
    // before each call, and passes every parameter as text, including the store and the operator.
    ClosingOutcome outcome;
    StoredProc step(nullptr, QStringLiteral("SP_SB_DAXX00_YJZ000"));
    auto closingStep = [&](const QString &year, const QString &monthText, const QString &from,
                           const QString &to, const QString &kind) {
        step.Close();
        step.clearParams();
        step.setParam(QStringLiteral("as_TQNF00"), year);
        step.setParam(QStringLiteral("as_TQYF00"), monthText);
        step.setParam(QStringLiteral("as_JCKSRQ"), from);
        step.setParam(QStringLiteral("as_JCJSRQ"), to);
        step.setParam(QStringLiteral("as_LX0000"), kind);
        step.setParam(QStringLiteral("as_CKBH00"), QString::number(store));
        step.setParam(QStringLiteral("as_CZY000"), QString::number(user));
        step.ExecProc();
    };
    // The claim first: it waits for the postings that found the month open and keeps out those that
    // would come now, so that the summary below reads the month as the closing closes it.
    closingStep(QString::number(month.year), QString::number(month.month), QString(), QString(),
                QStringLiteral("0"));
    // The month's figures as the claim leaves them: a depreciation run or 重新折旧 since the summary
    // was shown has changed them, and the month closes only on figures its user has seen.
    const MonthFunds funds = MonthFundRows(month, store, shown ? shown->display : QStringLiteral("0"));
    // A refused fund summary rolls back the claim too, so the month stays open.
    if (!funds.refusal.isEmpty()) {
        unit.rollback();
        outcome.result = ClosingOutcome::Result::SummaryRefused;
        outcome.message = funds.refusal;
        outcome.detail = funds.detail;
        return outcome;
    }
    // The comparison happens only when the caller passes the summary it showed; without one, the
    // month closes on the figures just read.
    if (shown && !SameFigures(shown->rows, funds.rows)) {
        unit.rollback();
        outcome.result = ClosingOutcome::Result::FiguresChanged;
        outcome.message = FiguresChangedText();
        return outcome;
    }
    // the stock summary of the month, by category, into the closing's '1' rows
    StoredProc summary(nullptr, QStringLiteral("SP_SB_DAXX00_ZJHZB0"));
    summary.setParam(QStringLiteral("AS_ZCLBMC"), QStringLiteral("所有资产"));
    summary.setParam(QStringLiteral("AS_ZCMC00"), QStringLiteral("所有资产"));
    summary.setParam(QStringLiteral("AS_XSLBBZ"), QStringLiteral("1"));
    summary.setParam(QStringLiteral("AS_CKBH00"), store);
    summary.setParam(QStringLiteral("AS_KSRQ00"), first + QStringLiteral("01"));
    summary.setParam(QStringLiteral("AS_KSSJ00"), QStringLiteral("00:00:00"));
    summary.setParam(QStringLiteral("AS_JSRQ00"), first + QStringLiteral("31"));
    summary.setParam(QStringLiteral("AS_JSSJ00"), QStringLiteral("23:59:59"));
    const StatisticsRun::Outcome run = StatisticsRun::Run(summary);
    // A refused stock summary rolls back everything written so far in this unit, including the
    // claim.
    if (run.refused()) {
        unit.rollback();
        outcome.result = ClosingOutcome::Result::SummaryRefused;
        outcome.message = run.userMessage;
        outcome.detail = run.systemMessage;
        return outcome;
    }
    Query insert;
    // Copies the run's rows whose XM0010 is 0 as kind '1' rows with the period, store and
    // operator. The decrease columns are stored as absolute values.
    insert.SetSQL(QStringLiteral(
        "insert into "
        "SB_YJHZB0(JCKSRQ,JCJSRQ,XMMC00,SQJC00,BQZJ00,BQJS00,BFJS00,THJS00,QTJS00,BQJC00,CKBH00,"
        "CZRQ00,CZSJ00,CZY000,LX0000) select :JCKSRQ,:JCJSRQ,MC0000,XM0002,XM0004,abs(XM0006) XM0006,"
        "abs(XM0012) XM0012,abs(XM0014) XM0014,abs(XM0016) "
        "XM0016,XM0008,:CKBH00,to_char(sysdate,'YYYYMMDD'),"
        "to_char(sysdate,'HH24:MI:SS'),:CZY000,'1' from BM_SBTJ00_TEMP where ID0000 =:lvID0000 and  "
        "XM0010  = 0 "));
    insert.setParam(QStringLiteral("JCKSRQ"), first + QStringLiteral("01"));
    insert.setParam(QStringLiteral("JCJSRQ"), first + QStringLiteral("31"));
    insert.setParam(QStringLiteral("CKBH00"), store);
    insert.setParam(QStringLiteral("CZY000"), user);
    insert.setParam(QStringLiteral("lvID0000"), run.runId);
    insert.ExecSQL();
    // When no row was copied, a single '总计' row still records the period, so the closing leaves a
    // kind '1' trace.
    if (insert.RowsAffected() == 0) {
        // a month without any change line still closes its period
        Query empty;
        empty.SetSQL(QStringLiteral(
            "insert into SB_YJHZB0(JCKSRQ,JCJSRQ,XMMC00,CKBH00,CZRQ00,CZSJ00,CZY000,LX0000) values "
            "(:JCKSRQ,"
            ":JCJSRQ,'总计',:CKBH00,to_char(sysdate,'YYYYMMDD'),to_char(sysdate,'HH24:MI:SS'),:CZY000,'1'"
            ")"));
        empty.setParam(QStringLiteral("JCKSRQ"), first + QStringLiteral("01"));
        empty.setParam(QStringLiteral("JCJSRQ"), first + QStringLiteral("31"));
        empty.setParam(QStringLiteral("CKBH00"), store);
        empty.setParam(QStringLiteral("CZY000"), user);
        empty.ExecSQL();
    }

    // The second step passes year and month as "0", together with the period dates and kind "1".
    closingStep(QStringLiteral("0"), QStringLiteral("0"), first + QStringLiteral("01"),
                first + QStringLiteral("31"), QStringLiteral("1"));

    // One server time stamps every fund row, so all rows of a closing share the same date and
    // time.
    const QDateTime now = OracleFunctions::serverNow();
    Query fund;
    fund.SetSQL(
        QStringLiteral("insert into SB_YJHZB0(TQNF00,TQYF00,XMMC00,YZ0000,BYBTJE,JZ0000,LJZJ00,BYZJE0,"
                       "CZY000,CZRQ00,CZSJ00,CKBH00,LX0000) values(:TQNF00,:TQYF00,:XMMC00,:YZ0000,"
                       ":BYBTJE,:JZ0000,:LJZJ00,:BYZJE0,:CZY000,:CZRQ00,:CZSJ00,:CKBH00,:LX0000)"));
    // One kind-'0' row per fund summary line, carrying the values exactly as FundRowsOf read them;
    // these are the rows MonthClosed counts.
    for (const FundRow &row : funds.rows) {
        fund.setParam(QStringLiteral("TQNF00"), month.year);
        fund.setParam(QStringLiteral("TQYF00"), month.month);
        fund.setParam(QStringLiteral("XMMC00"), row.name);
        fund.setParam(QStringLiteral("YZ0000"), row.value);
        fund.setParam(QStringLiteral("BYBTJE"), row.catchUp);
        fund.setParam(QStringLiteral("JZ0000"), row.net);
        fund.setParam(QStringLiteral("LJZJ00"), row.accumulated);
        fund.setParam(QStringLiteral("BYZJE0"), row.accrual);
        fund.setParam(QStringLiteral("CZY000"), user);
        fund.setParam(QStringLiteral("CZRQ00"), now.toString(QStringLiteral("yyyyMMdd")));
        fund.setParam(QStringLiteral("CZSJ00"), now.toString(QStringLiteral("HH:mm:ss")));
        fund.setParam(QStringLiteral("CKBH00"), store);
        fund.setParam(QStringLiteral("LX0000"), QStringLiteral("0"));
        fund.ExecSQL();
    }
    outcome.result = ClosingOutcome::Result::Closed;
    return outcome;
}

} // namespace

ClosingOutcome CloseMonth(const YearMonth &month, int store, int user,
                          const std::optional<ShownSummary> &shown)
{
    // For example, {2024,3} gives "202403", the prefix of the period dates that writeClosing
    // builds.
    const QString first = QStringLiteral("%1%2").arg(month.year).arg(month.month, 2, 10, QLatin1Char('0'));
    ClosingOutcome outcome;
    try {
        // The store check runs before any unit of work starts, so a refusal here writes nothing.
        if (!CanCloseMonth(store)) {
            outcome.result = ClosingOutcome::Result::NotAStore;
            outcome.message = NotAStoreText();
            return outcome;
        }
        // run again after a conflict with another workstation
        outcome = UnitOfWork::run(
            [&](UnitOfWork &unit) { return writeClosing(unit, month, first, store, user, shown); });
    } catch (const DbError &e) {
        // rolled back when the unit ended
        outcome.result = e.message().contains(AlreadyClosedText()) ? ClosingOutcome::Result::AlreadyClosed
                                                                   : ClosingOutcome::Result::Failed;
        outcome.message = e.message();
        outcome.detail = e.sql();
    }
    return outcome;
}

} // namespace FundRules
