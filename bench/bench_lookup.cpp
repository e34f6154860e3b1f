// Lookup searches over 100,000 employees, from a keystroke in the popup's input line to its
// refreshed list, and saving and loading a grid layout.

#include "BenchMain.h"
#include "DataGrid.h"
#include "GridLayouts.h"
#include "HisConnection.h"
#include "InputEditBDE.h"
#include "Query.h"
#include "SysLogin.h"
#include "TestDatabase.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <benchmark/benchmark.h>

namespace {

// Lets posted events and window activation happen.
void settle()
{
    // Spins the event loop for 50 ms of wall time rather than a single pass, so events posted
    // while earlier ones are being handled also get their turn.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 50)
        QCoreApplication::processEvents();
}

// Builds 100,000 employees in one statement. YGBH00 runs from 1 to 100,000 and XKH000 is that
// number zero-padded to six digits. The name and both short codes are assembled one character at a
// time from the digits of i: i = 123 takes substr positions 4, 3 and 2 of the first three strings.
void fillEmployees(HisConnection &db)
{
    db.execScript(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
        "INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, PYSM00, WBSM00) "
        "SELECT i, printf('%06d', i), "
        "substr('张李王赵刘陈杨黄周吴', i % 10 + 1, 1) || substr('伟芳娜敏静丽强磊军洋', i / 10 % 10 + 1, 1)"
        " || substr('明华英文国平春海东玉', i / 100 % 10 + 1, 1), "
        "substr('zlwzlcyhzw', i % 10 + 1, 1) || substr('wfnmjlqljy', i / 10 % 10 + 1, 1)"
        " || substr('mhywgpchdy', i / 100 % 10 + 1, 1) || substr('abcdefghij', i / 1000 % 10 + 1, 1), "
        "substr('xsgfycnhmk', i % 10 + 1, 1) || substr('waivqgjduw', i / 10 % 10 + 1, 1)"
        " || substr('jwamlgdiag', i / 100 % 10 + 1, 1) || substr('klmnopqrst', i / 1000 % 10 + 1, 1) "
        "FROM n"));
    db.exec(QStringLiteral("Commit"));
}

// A shown host window holding one lookup edit whose popup has been opened once. The popup's input
// line is kept so the benchmarks can type into it.
struct LookupWindow
{
    QWidget window;
    TInputEditBDE *edit = nullptr;
    QLineEdit *input = nullptr;

    LookupWindow()
    {
        edit = new TInputEditBDE(&window);
        TQueryOption &option = edit->QueryOption;
        option.TableName = QStringLiteral("BM_YGBM00");
        // Entries come four per column in the pattern field, caption, width, 是/否. YGBH00 is listed
        // last, with width 0 and 否.
        option.FieldList = QStringList{"ZWXM00", "姓名",   "100",    "是",     "XKH000", "工号",   "60",
                                       "是",     "PYSM00", "拼音",   "60",     "是",     "WBSM00", "五笔",
                                       "60",     "是",     "YGBH00", "YGBH00", "0",      "否"};
        option.InputFieldBM = QStringLiteral("XKH000");
        option.InputFieldMC = QStringLiteral("ZWXM00");
        option.InputFieldPYM = QStringLiteral("PYSM00");
        option.InputFieldWBM = QStringLiteral("WBSM00");
        option.RecordNumber = 10;
        window.show();
        window.activateWindow();
        settle();
        edit->setFocus();
        // A 'z' keystroke is sent before the popup's input line is looked up, and settle gives the
        // popup time to appear.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
        QCoreApplication::sendEvent(edit, &press);
        QCoreApplication::sendEvent(edit, &release);
        settle();
        // The popup searches for the window it serves; without a window manager to activate
        // windows the bench names it.
        if (!LookupHostForm)
            LookupHostForm = &window;
        // The input line is found by its object name among the popup's children.
        input = edit->popup()->findChild<QLineEdit *>(QStringLiteral("EditInput"));
    }
};

// Each iteration sets the input line to the next text in turn and wraps round: with five texts,
// the sixth iteration types texts[0] again. The row check after the loop sees only the last text's
// result.
void runLookup(benchmark::State &state, TSRMValue field, TPPFXValue mode, const QStringList &texts)
{
    LookupWindow lookup;
    lookup.edit->InputFieldIndex = field;
    lookup.edit->PPFX = mode;
    int i = 0;
    for (auto _ : state) {
        lookup.input->setText(texts.at(i++ % texts.size())); // one keystroke: search and refresh
        benchmark::DoNotOptimize(lookup.edit->popup()->grid()->rowCount());
    }
    if (lookup.edit->popup()->grid()->rowCount() == 0)
        state.SkipWithError("the lookup listed no rows");
}

void BM_LookupCodePrefix(benchmark::State &state)
{
    // Work numbers run from 000001 to 100000, so these texts narrow from all but one row for '0'
    // to ten rows (012340 to 012349) for '01234'.
    runLookup(state, svBM, pvXHPP, {"0", "01", "012", "0123", "01234"});
}
void BM_LookupPinyinPrefix(benchmark::State &state)
{
    runLookup(state, svPYM, pvXHPP, {"zw", "zwm", "zwma", "z"});
}
void BM_LookupPinyinAnywhere(benchmark::State &state)
{
    runLookup(state, svPYM, pvQHPP, {"w", "wm", "wma", "m"});
}
void BM_LookupNameInOrder(benchmark::State &state)
{
    runLookup(state, svMC, pvWQPP, {"张", "张明", "李华", "王英"});
}
void BM_LookupAllPrefix(benchmark::State &state)
{
    runLookup(state, svALL, pvXHPP, {"zw", "x", "xa", "z"});
}

// A host named frmSB_RKDSR with a grid named DBGridEh1 of 20 columns, FIELD0 to FIELD19. Widths
// run from 60 to 79, so no two columns have the same width.
struct LayoutWindow
{
    QWidget window;
    DataGrid *grid = nullptr;
    LayoutWindow()
    {
        window.setObjectName(QStringLiteral("frmSB_RKDSR"));
        grid = new DataGrid(&window);
        grid->setObjectName(QStringLiteral("DBGridEh1"));
        QList<GridColumn> columns;
        for (int i = 0; i < 20; ++i)
            columns << GridColumn(QStringLiteral("FIELD%1").arg(i), QStringLiteral("列%1").arg(i), 60 + i);
        grid->setColumns(columns);
    }
};

void BM_SaveGridLayout(benchmark::State &state)
{
    LayoutWindow layout;
    for (auto _ : state)
        SaveGridLayout(layout.grid, QStringLiteral("Ostrel"), layout.window.objectName());
}

void BM_LoadGridLayouts(benchmark::State &state)
{
    LayoutWindow layout;
    // Moving the last column to the front and hiding column 3 before saving makes the stored
    // layout differ from the order and visibility the grid was built with.
    layout.grid->moveColumn(19, 0);
    layout.grid->setColumnVisible(3, false);
    SaveGridLayout(layout.grid, QStringLiteral("Ostrel"), layout.window.objectName());
    // Every iteration loads the one layout stored above; the grid is not reset between loads.
    for (auto _ : state)
        LoadGridLayouts(QStringLiteral("Ostrel"), &layout.window);
}

} // namespace

BENCHMARK(BM_LookupCodePrefix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupPinyinPrefix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupPinyinAnywhere)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupNameInOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupAllPrefix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveGridLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGridLayouts)->Unit(benchmark::kMillisecond);

// The 100,000 employees are inserted and the login user and department are set before app.run, so
// every benchmark shares the same data.
int main(int argc, char **argv)
{
    BenchApplication app(argc, argv);
    TestDatabase db;
    fillEmployees(db.db());
    LoginState.CurUserID = 7;
    LoginState.CurDeptID = 101;
    return app.run();
}
