// Master data on a catalogue of 50,000 asset names (and 50,000 summary classes): the tree window
// opening, a level of 1,000 children, the flat editor and the grid editor opening with their counts,
// a code proposal of the tree and of the flat editor, a one-letter quick-input search, and a code
// list of 1,000 entries opening.
#include "BenchMain.h"
#include "CatalogueRules.h"
#include "DataGrid.h"
#include "FineIme.h"
#include "HisConnection.h"
#include "HisDb.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "SysLogin.h"
#include "SysParameter.h"
#include "SysUserParams.h"
#include "TestDatabase.h"
#include "UnitDB.h"
#include "UnitZIZI_ZCLB00_ZD0000.h"
#include "UnitZIZI_ZCPM00_YLZD00.h"
#include "UnitZIZI_ZCPM00_ZD0000.h"
#include "UnitZIZI_ZCPM00_ZD0000_EDIT.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Fifty six-character nodes, split evenly as ten under each of the five four-character nodes the
// constructor creates.
constexpr int kParents = 50;    // six-character nodes
// With 50 nodes this gives 50,000 ten-character names.
constexpr int kChildren = 1000; // ten-character names under each
constexpr int kClasses = 50000; // summary classes
// Entries of the code list in BM_GJBM00, X0000 to X0999.
constexpr int kCodeList = 1000; // countries

// The demo database with the big catalogue, built once for the program.
struct BigCatalogue
{
    // Owns the file database and the data module. The module's connection opens that file, and the
    // module is published through the global frmDB for as long as this object lives.
    TestDatabase database;
    TfrmDB module;

    BigCatalogue()
    {
        module.DBHis->open(database.path());
        frmDB = &module;
        HisConnection &db = *module.DBHis;
        HisDb::insertDemoRows(db);
        // Catalogue ids start at 100000 and grow by one per entry: the root 05 takes 100000 and
        // the last of the 50,056 entries takes 150055.
        qint64 id = 100000;
        // GJBM00 takes the first six characters of the code, so each name points at its
        // six-character node. Names and pinyin codes are made from the code itself.
        auto entry = [&db, &id](const QString &code, const QString &flag, int category, int statistics) {
            db.exec(QStringLiteral(
                        "insert into BM_SBBM00 (SBID00,SBBH00,SBMC00,SBGFMC,GJBM00,PYSM00,WBSM00,SBLBID,"
                        "TJLBID,SFYX00,FLAG00,ZJBZ00,CKBH00,JLDW00,SYLX00) values (:ID,:BH,:MC,:MC,:GJ,"
                        ":PY,:PY,:LB,:TJ,'Y',:FLAG,'1',0,'台',6)"),
                    {{QStringLiteral("ID"), id++},
                     {QStringLiteral("BH"), code},
                     {QStringLiteral("MC"), QStringLiteral("品名") + code},
                     {QStringLiteral("GJ"), code.left(6)},
                     {QStringLiteral("PY"), QStringLiteral("pm") + code},
                     {QStringLiteral("LB"), category},
                     {QStringLiteral("TJ"), statistics},
                     {QStringLiteral("FLAG"), flag}});
        };
        // Root 05 comes first, then five four-character nodes 0501 to 0505, ten six-character
        // nodes under each (050101 to 050110), and 1,000 names 0001 to 1000 under each of those.
        // Nodes carry FLAG00 1 and names FLAG00 0.
        entry(QStringLiteral("05"), QStringLiteral("1"), 2, 1);
        for (int f = 1; f <= 5; ++f) {
            const QString four = QStringLiteral("05%1").arg(f, 2, 10, QLatin1Char('0'));
            entry(four, QStringLiteral("1"), 2, 1);
            for (int s = 1; s <= kParents / 5; ++s) {
                const QString six = four + QStringLiteral("%1").arg(s, 2, 10, QLatin1Char('0'));
                entry(six, QStringLiteral("1"), 2, 1);
                // Odd n gives category 3 and statistics class 2; even n gives category 2 and class
                // 1. Each node's names therefore split 500 and 500, and the 50,000 names split
                // 25,000 per category.
                for (int n = 1; n <= kChildren; ++n)
                    entry(six + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')), QStringLiteral("0"),
                          2 + n % 2, 1 + n % 2);
            }
        }
        // Codes run from F000000 to F049999. PYSM00 starts with a letter stepping from A towards Z
        // by n % 26, and WBSM00 with a letter stepping from Z towards A, so n = 10 gets K10 and
        // P10. The letter K begins 1,923 of the pinyin codes.
        for (int n = 0; n < kClasses; ++n)
            db.exec(QStringLiteral("insert into BM_FLBM00 (FLSBID,SBBH00,SBMC00,PYSM00,WBSM00) values "
                                   "(:ID,:BH,:MC,:PY,:WB)"),
                    {{QStringLiteral("ID"), 1000 + n},
                     {QStringLiteral("BH"), QStringLiteral("F%1").arg(n, 6, 10, QLatin1Char('0'))},
                     {QStringLiteral("MC"), QStringLiteral("分类%1").arg(n)},
                     {QStringLiteral("PY"), QString(QChar(u'A' + n % 26)) + QString::number(n)},
                     {QStringLiteral("WB"), QString(QChar(u'Z' - n % 26)) + QString::number(n)}});
        for (int n = 0; n < kCodeList; ++n)
            db.exec(QStringLiteral("insert into BM_GJBM00 (GJID00,GJBH00,GJMC00,SFYX00,PYSM00,WBSM00) values "
                                   "(:ID,:BH,:MC,'Y',:PY,:PY)"),
                    {{QStringLiteral("ID"), 10000 + n},
                     {QStringLiteral("BH"), QStringLiteral("X%1").arg(n, 4, 10, QLatin1Char('0'))},
                     {QStringLiteral("MC"), QStringLiteral("国家%1").arg(n)},
                     {QStringLiteral("PY"), QStringLiteral("gj%1").arg(n)}});
        // Everything is committed once, after all the inserts.
        db.commit();
        // The login record is cleared before the fields the windows read are filled in, and
        // parameter defaults are restored before SysParams is built for system G.
        LoginState = LoginRecord();
        LoginState.SystemCode = QStringLiteral("G");
        LoginState.CurUserID = 1001;
        LoginState.CurDeptID = 201;
        LoginState.CurUserName = QStringLiteral("演示管理员");
        LoginState.HospitalName = QStringLiteral("Pendrake医院");
        RestoreParamDefaults();
        SysParams = std::make_unique<Tparameter>(QStringLiteral("G"));
    }
    // SysParams is released and frmDB is cleared before the module member is destroyed, so neither
    // is left pointing at it.
    ~BigCatalogue()
    {
        SysParams.reset();
        frmDB = nullptr;
    }
};

// Built on the first call and reused by every later benchmark in the program.
BigCatalogue &catalogue()
{
    static BigCatalogue big;
    return big;
}

// A window created, shown and filled; it is freed outside the timing.
template <typename Window>
void openAndShow(benchmark::State &state, const std::function<int(Window &)> &count,
                 const std::function<void(Window &)> &prepare = {})
{
    // The catalogue is built before the loop, so its cost never falls inside the timing.
    catalogue();
    std::unique_ptr<Window> window;
    for (auto _ : state) {
        // Freeing the previous window, and handling the events its deletion posts, are kept out of
        // the timing.
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        window = std::make_unique<Window>();
        // prepare runs before show, so anything it sets is in place before the window is shown.
        if (prepare)
            prepare(*window);
        window->show();
        QCoreApplication::processEvents();
        // A count of zero or less marks the run as an error.
        if (count(*window) <= 0)
            state.SkipWithError("nothing listed");
    }
    window.reset();
}

void BM_TreeWindowOpens(benchmark::State &state)
{
    // Param_SB_ZCPMZDLBQY2006 is a global that outlives each benchmark, so it is set explicitly
    // here.
    Param_SB_ZCPMZDLBQY2006 = QStringLiteral("N");
    openAndShow<TfrmZIZI_ZCPM00_ZD0000>(state,
                                        [](TfrmZIZI_ZCPM00_ZD0000 &w) { return w.Root()->childCount(); });
}
BENCHMARK(BM_TreeWindowOpens)->Unit(benchmark::kMillisecond)->MinTime(2);

// A six-character node of the graded layout lists its whole branch: 1,000 children.
void BM_TreeLevelOf1000Children(benchmark::State &state)
{
    catalogue();
    Param_SB_ZCPMZDLBQY2006 = QStringLiteral("Y");
    TfrmZIZI_ZCPM00_ZD0000 window;
    window.show();
    QCoreApplication::processEvents();
    // A node built by hand under the root, whose data list carries code 050101, stands for a
    // six-character node, so the click loads its 1,000 names.
    auto *node = new QTreeWidgetItem(window.Root());
    node->setData(0, Qt::UserRole + 1,
                  QStringList{QString(), QStringLiteral("050101"), QString(), QString(), QStringLiteral("1"),
                              QString()});
    for (auto _ : state) {
        window.TrvDeptClick(node);
        // The check after every click demands exactly 1,000 children, so repeated clicks must
        // leave the level at 1,000 rather than add to it.
        if (node->childCount() != kChildren)
            state.SkipWithError("the level is not complete");
    }
    // Set back to N so later benchmarks see the same value the tree-opening benchmark sets.
    Param_SB_ZCPMZDLBQY2006 = QStringLiteral("N");
}
BENCHMARK(BM_TreeLevelOf1000Children)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_FlatEditorOpens(benchmark::State &state)
{
    openAndShow<TfrmZIZI_ZCPM00_YLZD00>(state,
                                        [](TfrmZIZI_ZCPM00_YLZD00 &w) { return w.Grid()->rowCount(); });
}
BENCHMARK(BM_FlatEditorOpens)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_GridEditorOpens(benchmark::State &state)
{
    openAndShow<TfrmZIZI_ZCPM00_ZD0000_EDIT>(
        state, [](TfrmZIZI_ZCPM00_ZD0000_EDIT &w) { return w.Grid()->rowCount(); });
}
BENCHMARK(BM_GridEditorOpens)->Unit(benchmark::kMillisecond)->MinTime(2);

// The tree's proposal under a node of 1,000 children, and the flat editor's for a pair of
// categories holding 25,000 codes.
void BM_TreeCodeProposal(benchmark::State &state)
{
    HisConnection &db = *catalogue().module.DBHis;
    Catalogue::Numbering numbering;
    numbering.codeLength = 10;
    // 201 is the same department the login record holds.
    numbering.loginStore = 201;
    for (auto _ : state) {
        // 050101 already has children 0501010001 to 0501011000, so the expected proposal is the
        // next number, 0501011001.
        if (Catalogue::NextChildCode(db, QStringLiteral("050101"), numbering) != QStringLiteral("0501011001"))
            state.SkipWithError("unexpected proposal");
    }
}
BENCHMARK(BM_TreeCodeProposal)->Unit(benchmark::kMillisecond);

void BM_FlatEditorCodeProposal(benchmark::State &state)
{
    HisConnection &db = *catalogue().module.DBHis;
    for (auto _ : state) {
        // Only a non-empty proposal is checked; its value is not.
        if (Catalogue::NewCodeByCategory(db, QStringLiteral("02"), QStringLiteral("02"), 10, 201).isEmpty())
            state.SkipWithError("no proposal");
    }
}
BENCHMARK(BM_FlatEditorCodeProposal)->Unit(benchmark::kMillisecond);

// One letter typed into the summary-class field over 50,000 classes.
void BM_QuickInputOneLetter(benchmark::State &state)
{
    catalogue();
    QWidget host;
    auto *field = new QLineEdit(&host);
    TShortIme ime(&host);
    TImeItem &item = ime.Items.Add();
    item.SetTableName(QStringLiteral("BM_FLBM00"));
    item.SetSQL(QStringLiteral("SELECT FLSBID,SBBH00,SBMC00,PYSM00,WBSM00 \nFROM BM_FLBM00\nWHERE 1=1"));
    // The three match fields are separated by semicolons.
    item.SetMatchField(QStringLiteral("SBBH00;PYSM00;WBSM00"));
    // FLSBID is fetched, but its column is marked false, unlike the four columns marked true.
    item.Columns = {{QStringLiteral("SBBH00"), QStringLiteral("编码"), true},
                    {QStringLiteral("SBMC00"), QStringLiteral("名称"), true},
                    {QStringLiteral("PYSM00"), QStringLiteral("拼音首码"), true},
                    {QStringLiteral("WBSM00"), QStringLiteral("五笔首码"), true},
                    {QStringLiteral("FLSBID"), QStringLiteral("设备号"), false}};
    host.show();
    for (auto _ : state) {
        ime.SetText(QStringLiteral("K"));
        ime.ShowIme(QStringLiteral("FLMC00"), QStringLiteral("BM_FLBM00"), 0, 0, field);
        // The check demands exactly 20 records, though far more classes have PYSM00 or WBSM00
        // starting with K.
        if (ime.ResultQuery()->RecordCount() != 20)
            state.SkipWithError("not the shown rows");
        // Returning focus to the field and draining events happen outside the timing, so each
        // iteration starts from the field again.
        state.PauseTiming();
        field->setFocus();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_QuickInputOneLetter)->Unit(benchmark::kMillisecond);

void BM_CodeListOf1000Opens(benchmark::State &state)
{
    // The count is 1 only when the grid lists at least all 1,000 entries, so a shorter list is
    // reported as nothing listed. SetDictKind('2') is applied before the window is shown.
    openAndShow<TfrmZIZI_ZCLB00_ZD0000>(
        state, [](TfrmZIZI_ZCLB00_ZD0000 &w) { return w.Grid()->rowCount() >= kCodeList ? 1 : 0; },
        [](TfrmZIZI_ZCLB00_ZD0000 &w) { w.SetDictKind(QStringLiteral("2")); });
}
BENCHMARK(BM_CodeListOf1000Opens)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

OSTREL_BENCHMARK_MAIN()
