// The queries of a store with a year of documents: 10,000 receipts, issues and returns to store
// (5,000, 4,000 and 1,000, ten lines each: 100,000 lines), and 10,000 purchase plans.
//  - the receipt query over a month, through its window, and the lines after a row move;
//  - the grouped details over the year (receipts, issues, issues netted against returns);
//  - the payment-notice list over a month;
//  - the plan picker over the plans;
//  - saving a plan of 100 lines through its window.
#include "BenchMain.h"
#include "DocumentQueryRules.h"
#include "HisConnection.h"
#include "HisDb.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "TestDatabase.h"
#include "UnitDB.h"
#include "UnitSB_CGDDY.h"
#include "UnitSB_CGJHSQ.h"
#include "UnitSB_DYFKTZ.h"
#include "UnitSB_RKDCX.h"

#include <QComboBox>
#include <QDateEdit>
#include <QToolButton>

#include <benchmark/benchmark.h>

namespace {

constexpr int kReceipts = 5000;
constexpr int kIssues = 4000;
constexpr int kReturns = 1000;
constexpr int kLinesPerDocument = 10;
constexpr int kPlans = 10000;

// The documents of 2025: document i is registered and posted on day i % 365 of the year; the
// issues give out the cards the receipts' lines made, the returns take a tenth of them back.
void enterYear(HisConnection &db)
{
    db.execScript(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO SB_RCK000 (RCKID0, RCKDH0, LXID00, DJLX00, CKBH00, BGY000, CBR000, LRR000, SYBM00, "
            "DJRQ00, DJSJ00, CJID00, SHBZ00, RZRQ00, CGFS00) "
            "SELECT i, printf('2025%06d', i), CASE WHEN i <= %2 THEN 1 WHEN i <= %3 THEN 3 ELSE 5 END, "
            "CASE WHEN i <= %2 THEN '1' WHEN i <= %3 THEN '3' ELSE '4' END, 201, 1011, 1012, 1011, 301, "
            "strftime('%Y%m%d', '2025-01-01', '+' || (i % 365) || ' days'), '10:00:00', 1 + i % 2, '2', "
            "strftime('%Y%m%d', '2025-01-01', '+' || (i % 365) || ' days'), '1' FROM n;"
            "WITH RECURSIVE k(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM k WHERE j < %4) "
            "INSERT INTO SB_RCKMX0 (RCMXID, RCKID0, SBID00, ZWPM00, JLDW00, SL0000, DJ0000, ZJE000, FJBZ00, "
            "CJID00, CXBZ00, DAXXID) "
            "SELECT d.RCKID0 * 100 + k.j, d.RCKID0, 1001 + k.j % 4, '资产' || (k.j % 4), '台', "
            "CASE WHEN d.DJLX00 = '4' THEN -1 ELSE 1 END, 1000 * (1 + k.j % 3), "
            "CASE WHEN d.DJLX00 = '4' THEN -1 ELSE 1 END * 1000 * (1 + k.j % 3), '2', 1, "
            "CASE WHEN d.DJLX00 = '4' THEN '-' ELSE 'Z' END, "
            "CASE WHEN d.DJLX00 = '3' THEN (d.RCKID0 - %2) * 100 + k.j "
            "     WHEN d.DJLX00 = '4' THEN (d.RCKID0 - %3) * 100 + k.j END "
            "FROM SB_RCK000 d, k;")
            .arg(kReceipts + kIssues + kReturns)
            .arg(kReceipts)
            .arg(kReceipts + kIssues)
            .arg(kLinesPerDocument - 1));
    db.execScript(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO SB_CGJH00 (CGJHID, CGLXID, CGJHDH, CGKSBH, CGJHR0, CGJHRQ, CGJHSJ, CGJHBZ, CKBH00) "
            "SELECT i, 1 + i % 2, printf('2025%06d', i), 301, 1011, "
            "strftime('%Y%m%d', '2025-01-01', '+' || (i % 365) || ' days'), '09:00:00', "
            "CASE WHEN i % 2 = 0 THEN '0' ELSE '1' END, 201 FROM n;"
            "INSERT INTO SB_CGJHMX (CGMXID, CGJHID, SBID00, SBMC00, JLDW00, SL0000, DJ0000, CJID00, YTID00, "
            "DHBM00) "
            "SELECT CGJHID * 2, CGJHID, 1001, '心电监护仪', '台', 1, 12000, 1, '2', 301 FROM SB_CGJH00 WHERE "
            "CGJHID >= 1000;"
            "INSERT INTO SB_CGJHMX (CGMXID, CGJHID, SBID00, SBMC00, JLDW00, SL0000, DJ0000, CJID00, YTID00, "
            "DHBM00) "
            "SELECT CGJHID * 2 + 1, CGJHID, 1003, '输液泵', '台', 2, 8500, 1, '2', 301 FROM SB_CGJH00 WHERE "
            "CGJHID >= 1000;")
            .arg(1000 + kPlans - 1));
    db.commit();
}

// One database for every benchmark of the program, with the store keeper logged in.
struct Store
{
    TestDatabase database;
    TfrmDB module;

    Store()
    {
        module.DBHis->open(database.path());
        frmDB = &module;
        HisDb::insertDemoRows(*module.DBHis);
        enterYear(*module.DBHis);
        LoginState = LoginRecord();
        LoginState.SystemCode = QStringLiteral("G");
        LoginState.CurUserID = 1002;
        LoginState.CurDeptID = 201;
        LoginState.CurUserName = QStringLiteral("库管员");
        RestoreParamDefaults();
    }
};

Store &store()
{
    static Store shared;
    return shared;
}

DocumentQuery::Filter year()
{
    DocumentQuery::Filter filter;
    filter.from = QDate(2025, 1, 1);
    filter.to = QDate(2025, 12, 31);
    return filter;
}

} // namespace

// The receipt query window over March: the list of about 420 receipts and the first one's lines.
static void BM_ReceiptQueryOverAMonth(benchmark::State &state)
{
    store();
    TfrmSB_RKDCX window;
    window.show();
    window.DtpQSRQ->setDate(QDate(2025, 3, 1));
    window.DtpZZRQ->setDate(QDate(2025, 3, 31));
    for (auto _ : state) {
        window.RefreshList();
        if (window.QueryDJ->RecordCount() < 400 || window.QueryMX->RecordCount() != kLinesPerDocument) {
            state.SkipWithError("the month is not listed");
            break;
        }
    }
}
BENCHMARK(BM_ReceiptQueryOverAMonth)->Unit(benchmark::kMillisecond)->Iterations(10);

// A row move in the receipt query: the lines of the next receipt.
static void BM_ReceiptQueryRowMove(benchmark::State &state)
{
    store();
    TfrmSB_RKDCX window;
    window.show();
    window.DtpQSRQ->setDate(QDate(2025, 3, 1));
    window.DtpZZRQ->setDate(QDate(2025, 3, 31));
    window.RefreshList();
    int row = 0;
    for (auto _ : state) {
        row = (row + 1) % window.QueryDJ->RecordCount();
        window.QueryDJ->MoveTo(row);
        if (window.QueryMX->RecordCount() != kLinesPerDocument) {
            state.SkipWithError("the lines did not follow");
            break;
        }
    }
}
BENCHMARK(BM_ReceiptQueryRowMove)->Unit(benchmark::kMillisecond)->Iterations(50);

static void BM_GroupedDetail(benchmark::State &state)
{
    HisConnection &db = *store().module.DBHis;
    const int kind = int(state.range(0));
    const BoundStatement statement = kind == 0   ? DocumentQuery::receiptSummary(year())
                                     : kind == 1 ? DocumentQuery::issueSummary(year(), false)
                                                 : DocumentQuery::issueSummary(year(), true);
    for (auto _ : state) {
        Query query(&db);
        OpenStatement(query, statement);
        if (query.IsEmpty()) {
            state.SkipWithError("nothing summed");
            break;
        }
        benchmark::DoNotOptimize(query.RecordCount());
    }
    state.SetLabel(kind == 0 ? "receipts" : kind == 1 ? "issues" : "issues netted");
}
BENCHMARK(BM_GroupedDetail)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);

// The payment-notice window's list over March (every posted receipt, printed or not).
static void BM_PaymentNoticeList(benchmark::State &state)
{
    store();
    TfrmSB_DYFKTZ window;
    window.show();
    window.CmbBoxSFYSM->setCurrentIndex(0);
    window.DtpQSRQ->setDate(QDate(2025, 3, 1));
    window.DtpZZRQ->setDate(QDate(2025, 3, 31));
    for (auto _ : state) {
        window.RefreshList();
        if (window.QueryDJ->RecordCount() < 400) {
            state.SkipWithError("the month is not listed");
            break;
        }
    }
}
BENCHMARK(BM_PaymentNoticeList)->Unit(benchmark::kMillisecond)->Iterations(10);

// The plan picker over the year's 10,000 plans (5,000 of them open) and the first plan's lines.
static void BM_PlanPicker(benchmark::State &state)
{
    store();
    TfrmSB_CGDDY picker;
    picker.show();
    QueryView *view = picker.View();
    view->DtpQSRQ->setDate(QDate(2025, 1, 1));
    view->DtpZZRQ->setDate(QDate(2025, 12, 31));
    for (auto _ : state) {
        view->Refresh();
        if (view->List->RecordCount() != kPlans / 2 || view->Detail->RecordCount() != 2) {
            state.SkipWithError("the open plans are not listed");
            break;
        }
    }
}
BENCHMARK(BM_PlanPicker)->Unit(benchmark::kMillisecond)->Iterations(10);

// Saving a new plan of 100 lines through the window: header, lines and commit.
static void BM_SavePlanOf100Lines(benchmark::State &state)
{
    store();
    MessageDialogs::Script script;
    TfrmSB_CGJHSQ window;
    window.show();
    auto *add = window.findChild<QToolButton *>(QStringLiteral("BtnAdd"));
    auto *save = window.findChild<QToolButton *>(QStringLiteral("BtnSave"));
    for (auto _ : state) {
        state.PauseTiming();
        add->click();
        window.findChild<QLineEdit *>(QStringLiteral("EditCGR"))->setText(QStringLiteral("李采购"));
        window.findChild<QLineEdit *>(QStringLiteral("EditCGKS"))->setText(QStringLiteral("心内科"));
        window.findChild<QComboBox *>(QStringLiteral("CmbCGLX"))->setCurrentIndex(0);
        Query *lines = window.LineQuery();
        lines->Cancel();
        for (int i = 0; i < 100; ++i) {
            lines->Append();
            lines->FieldByName(QStringLiteral("SBID00")).SetValue(1001);
            lines->FieldByName(QStringLiteral("SBMC00")).SetValue(QStringLiteral("心电监护仪"));
            lines->FieldByName(QStringLiteral("SL0000")).SetValue(1);
            lines->FieldByName(QStringLiteral("DJ0000")).SetValue(12000 + i);
            lines->FieldByName(QStringLiteral("CJID00")).SetValue(1);
            lines->FieldByName(QStringLiteral("CJMC00")).SetValue(QStringLiteral("华东医疗器械有限公司"));
            lines->FieldByName(QStringLiteral("YTID00")).SetValue(QStringLiteral("2"));
            lines->FieldByName(QStringLiteral("DHBM00")).SetValue(301);
            lines->FieldByName(QStringLiteral("DHBMMC")).SetValue(QStringLiteral("心内科"));
            lines->Post();
        }
        state.ResumeTiming();
        save->click();
        if (window.Mode() != 0) {
            state.SkipWithError("the plan was not saved");
            break;
        }
    }
}
BENCHMARK(BM_SavePlanOf100Lines)->Unit(benchmark::kMillisecond)->Iterations(10);

OSTREL_BENCHMARK_MAIN()
