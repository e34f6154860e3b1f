// Direct creation of 100 units of one asset, each with two accessory lines and its using
// department, over a register of 100,000 records: from the click on 保存 to the committed records,
// and the save alone.
#include "BenchDatabase.h"
#include "BenchMain.h"

#include "DataModuleFixture.h"
#include "DirectCreationRules.h"
#include "HisDb.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "Money.h"
#include "Session.h"
#include "UnitZIZI_DAXX00_INFO01.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <benchmark/benchmark.h>

namespace {

// 100,000 records in use in 心内科, each with its using department.
const char *const kRegister = R"SQL(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)
INSERT INTO SB_DA0000 (DAXXID, SYBZ00, RCMXID, DAH000, DABH00, SBID00, SBMC00, SYNX00, SL0000, DJ0000, YZ0000,
                       SHJSZJ, CFDD00, SSBM00, KSSYSL, KCBZ00, SYZT00, JDBZ00, CKBH00, SFYX00)
SELECT 500000 + i, '1', 0, printf('B%09d', i), printf('B%09d', i), 1001, '心电监护仪', 6, 1, 1000, 1000, '1', 301,
       301, 1, '3', '2', '2', 201, 'Y' FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)
INSERT INTO SB_SYKS00 (SYKSID, DAXXID, BMBH00, SYBFB0, FTJE00, SYZT00)
SELECT 500000 + i, 500000 + i, 301, 100, 1000, 'Y' FROM n;
)SQL";

// Built on the first call only, from the one script, and reused after that; each benchmark calls
// it before its loop so the 100,000 records exist before anything is timed.
BenchDatabase &registerOf100000()
{
    static BenchDatabase r({kRegister});
    return r;
}

// Puts one accessory line into row `row` of both grids. Each call sets the row count to row + 1,
// so lines must be added in row order: a smaller row would cut the grids back.
void fillAccessory(TfrmZIZI_DAXX00_INFO01 &window, int row, const QString &spec)
{
    window.SGrid->setRowCount(row + 1);
    window.SGrid_1->setRowCount(row + 1);
    // Nine cells in column order: row + 1 first (1 and 2 for the two calls), the given spec
    // fourth, and blanks in the fifth and ninth places.
    const QStringList cells = {
        QString::number(row + 1), QStringLiteral("02010002"), QStringLiteral("导联线"), spec,     QString(),
        QStringLiteral("根"),     QStringLiteral("1"),        QStringLiteral("100"),    QString()};
    for (int c = 0; c < cells.size(); ++c)
        window.SGrid->setItem(row, c, new QTableWidgetItem(cells.at(c)));
    window.SGrid_1->setItem(row, 0, new QTableWidgetItem(QStringLiteral("1002")));
}

// Everything up to the click on 保存 runs with the timer paused, and so do the checks of the
// messages afterwards; each iteration times only BtnConfirmClick.
void BM_DirectCreationOf100UnitsFromTheClick(benchmark::State &state)
{
    registerOf100000();
    for (auto _ : state) {
        state.PauseTiming();
        TfrmZIZI_DAXX00_INFO01 window;
        window.SetPresetAssetCode(QStringLiteral("02010001"));
        window.show();
        window.edGG0000->setText(QStringLiteral("BSM-2301"));
        window.edXH0000->setText(QStringLiteral("A型"));
        window.edGRJ000->setText(QStringLiteral("12000"));
        window.edSL0000->setText(QStringLiteral("100"));
        window.edJGR000->setText(QStringLiteral("周保管"));
        // Each lookup field gets its text and a five-value ResultList set by hand, in place of a
        // pick from its list.
        window.edJGR000->ResultList = {QStringLiteral("周保管"), QStringLiteral("GK02"), QString(), QString(),
                                       QStringLiteral("2102")};
        window.edBMMC00->setText(QStringLiteral("心内科"));
        window.edBMMC00->ResultList = {QStringLiteral("心内科"), QStringLiteral("0301"), QString(), QString(),
                                       QStringLiteral("301")};
        // The exit handler and the value calculation run only after the fields are filled. The
        // save button is updated only after the accessory lines are in as well.
        window.edBMMC00Exit();
        window.CalcValues();
        fillAccessory(window, 0, QStringLiteral("5导"));
        fillAccessory(window, 1, QStringLiteral("3导"));
        window.UpdateSaveButton();
        MessageDialogs::Script script;
        script.answer(QMessageBox::Yes); // the confirmation
        script.answer(QMessageBox::Yes); // go on with the next asset: the window stays
        state.ResumeTiming();
        window.BtnConfirmClick();
        state.PauseTiming();
        // Exactly two messages mean the save went through both questions. Any other count is taken
        // as a stop and is reported with the last message's text, or with an empty text when no
        // message was shown.
        if (script.messages().size() != 2) {
            state.SkipWithError(
                qPrintable(QStringLiteral("the save did not go through: ") +
                           (script.messages().isEmpty() ? QString() : script.messages().last().text)));
            // Ends the loop after the skip, so no further window is built.
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DirectCreationOf100UnitsFromTheClick)->Unit(benchmark::kMillisecond);

// Calls the save rules directly, without the window: one Request of 100 units with one department
// at 100 and two accessory lines, checked for 100 saved records.
void BM_SaveOf100Units(benchmark::State &state)
{
    registerOf100000();
    static int round = 0; // the benchmark runs the function more than once: card series go on
    for (auto _ : state) {
        DirectCreation::Request r;
        r.record = DirectCreation::creationDefaults();
        r.record.insert(QStringLiteral("AD_SBID00"), 1001);
        r.record.insert(QStringLiteral("AS_SBMC00"), QStringLiteral("心电监护仪"));
        r.record.insert(QStringLiteral("AD_YZ0000"), 12000);
        r.record.insert(QStringLiteral("AS_ZJFFMC"), QStringLiteral("平均年限法"));
        // The card series start comes from the running counter. Round 1 gives 9 + 0001 + 000 =
        // 90001000 and round 2 gives 90002000, so each iteration of each run starts from a value
        // not used before; the file number starts from the same value.
        r.firstCard = QStringLiteral("9") + QString::number(++round).rightJustified(4, QLatin1Char('0')) +
                      QStringLiteral("000");
        r.firstFile = r.firstCard;
        r.count = 100;
        r.departments = {
            {QStringLiteral("301"), QStringLiteral("心内科"), QStringLiteral("100"), QStringLiteral("100")}};
        r.accessories = {{QStringLiteral("1002"),
                          QStringLiteral("导联线"),
                          QStringLiteral("5导"),
                          {},
                          QStringLiteral("根"),
                          QStringLiteral("1"),
                          QStringLiteral("100"),
                          {}},
                         {QStringLiteral("1002"),
                          QStringLiteral("导联线"),
                          QStringLiteral("3导"),
                          {},
                          QStringLiteral("根"),
                          QStringLiteral("1"),
                          QStringLiteral("80"),
                          {}}};
        r.inUseDate = QStringLiteral("20240301");
        // 1,200,000 is the unit value 12000 times the 100 units; it is given as the first and the
        // last of the four amounts.
        r.amounts = {1200000, 0, 0, 1200000};
        const DirectCreation::Outcome outcome = DirectCreation::save(r);
        // A failed save, or a record count other than 100, skips with the outcome's message and
        // ends the loop.
        if (!outcome.saved || outcome.records.size() != 100) {
            state.SkipWithError(qPrintable(outcome.message));
            break;
        }
    }
}
BENCHMARK(BM_SaveOf100Units)->Unit(benchmark::kMillisecond);

} // namespace

OSTREL_BENCHMARK_MAIN()
