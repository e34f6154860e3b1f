// The shared cell lookup: a lookup laid over a grid cell while the user types there, writing the
// chosen row into the line on Enter (or an empty choice when asked), and a lookup's filter whose
// values are bound.
#include "CellLookup.h"
#include "DataGrid.h"
#include "DataModuleFixture.h"
#include "InputEditBDE.h"
#include "Query.h"
#include "WindowDriver.h"

#include <QVBoxLayout>
#include <QtTest>

namespace {

// A window with a grid of lines (ITEM, ITEMID) and a lookup of the countries over its ITEM cells.
struct LookupWindow
{
    // Declared before the widgets that take it as parent, so it exists when the grid and the
    // lookups are built and, being destroyed last, deletes them with itself.
    QWidget window;
    DataGrid *grid = new DataGrid(&window);
    Query lines;
    GridCellLookups *lookups = nullptr;
    TInputEditBDE *edit = new TInputEditBDE;
    // The list last passed to the lookup's write callback; stays empty if the callback never runs.
    QStringList written;
    // True only when write ran with an empty choice, which the leaving test compares against
    // emptyWhenNotChosen.
    bool emptyWritten = false;

    explicit LookupWindow(HisConnection &db, bool emptyWhenNotChosen = false) : lines(&db)
    {
        // The single NULL row gives the tests a row 0 whose ITEM cell they type into.
        db.execScript(QStringLiteral("CREATE TABLE T_LINES (ITEM TEXT, ITEMID INTEGER);"
                                     "INSERT INTO T_LINES VALUES (NULL, NULL);"));
        lines.SetSQL(QStringLiteral("select ITEM, ITEMID from T_LINES"));
        lines.setCachedUpdates(true);
        lines.Open();
        grid->setObjectName(QStringLiteral("Grid"));
        grid->setQuery(&lines);
        grid->setColumns({GridColumn(QStringLiteral("ITEM"), QStringLiteral("国家"), 120),
                          GridColumn(QStringLiteral("ITEMID"), QStringLiteral("号"), 60)});
        grid->setReadOnly(false);
        edit->setObjectName(QStringLiteral("EditCountry"));
        // The chosen row's values follow the order of these five fields, so write reads GJMC00 at
        // 0 and GJID00 at 4; GJID00 is listed but not shown.
        LookupEdits::setUpLookup(edit, QStringLiteral("VW_SB_GJBM00"),
                                 LookupEdits::lookupFields({{"GJMC00", "国家", 80, true},
                                                            {"GJBH00", "编号", 50, true},
                                                            {"PYSM00", "拼音", 50, true},
                                                            {"WBSM00", "五笔", 50, true},
                                                            {"GJID00", "号", 40, false}}),
                                 QStringLiteral("GJBH00"), QStringLiteral("GJMC00"));
        lookups = new GridCellLookups(grid, &window);
        GridCellLookups::Lookup lookup;
        lookup.field = QStringLiteral("ITEM");
        lookup.edit = edit;
        lookup.opens = LookupEdits::opensOnSpaceLetterDigit;
        lookup.enterField = QStringLiteral("ITEMID");
        lookup.emptyWhenNotChosen = emptyWhenNotChosen;
        // Runs when the lookup ends: a non-empty choice is copied into the current line, and an
        // empty one is only recorded.
        lookup.write = [this](const QStringList &chosen) {
            written = chosen;
            emptyWritten = chosen.isEmpty();
            if (!chosen.isEmpty()) {
                lines.FieldByName(QStringLiteral("ITEM")).SetValue(chosen.value(0));
                // Choosing 德国 writes ITEM = 德国 and ITEMID = 276, which the first test reads back
                // from the grid.
                lines.FieldByName(QStringLiteral("ITEMID")).SetValue(chosen.value(4));
            }
        };
        lookups->add(lookup);
        // Every key on the grid goes to the lookups first; without this hook typing in the cell
        // would not open the lookup.
        grid->setKeyHook([this](QKeyEvent *event) { return lookups->handleGridKey(event); });
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        window.resize(400, 300);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
};

// Three countries: codes 156, 276 and 840, the last with a quote in its name for the filter test;
// the commit makes the rows visible to the lookup's own query.
void insertCountries(DataModuleFixture &dm)
{
    dm.db().execScript(QStringLiteral("INSERT INTO BM_GJBM00 (GJID00, GJBH00, GJMC00, SFYX00, PYSM00) VALUES "
                                      "(156, '156', '中国', 'Y', 'zg');"
                                      "INSERT INTO BM_GJBM00 (GJID00, GJBH00, GJMC00, SFYX00, PYSM00) VALUES "
                                      "(276, '276', '德国', 'Y', 'dg');"
                                      "INSERT INTO BM_GJBM00 (GJID00, GJBH00, GJMC00, SFYX00, PYSM00) VALUES "
                                      "(840, '840', 'O''Hara国', 'Y', 'ohg');"));
    dm.commit();
}

} // namespace

class TestCellLookup : public QObject
{
    Q_OBJECT

private slots:
    void typedKeyOpensTheLookupAndEnterWritesTheRow()
    {
        DataModuleFixture dm;
        insertCountries(dm);
        LookupWindow w(dm.db());
        WindowDriver driver(&w.window, "Grid");
        // Of 156, 276 and 840, only 276 begins with 27, so the lookup lists 德国 alone and Enter
        // takes it.
        QCOMPARE(driver.chooseInCell(0, "ITEM", "EditCountry", QStringLiteral("27")), QString());
        QCOMPARE(w.written.value(0), QStringLiteral("德国"));
        QCOMPARE(driver.cellText(0, "ITEM"), QStringLiteral("德国"));
        QCOMPARE(driver.cell(0, "ITEMID").toString(), QStringLiteral("276"));
        // Enter moved on to the column the lookup names; the lookup is off the grid.
        QCOMPARE(w.grid->currentColumn(), driver.column("ITEMID"));
        QVERIFY(!w.edit->isVisible());
        QVERIFY(!w.lookups->active());
    }

    // Each row runs the leaving test once, without and with emptyWhenNotChosen.
    void leavingWithoutAChoiceWritesAnEmptyChoiceOnlyWhenAsked_data()
    {
        QTest::addColumn<bool>("emptyWhenNotChosen");
        QTest::newRow("nothing written") << false;
        QTest::newRow("empty choice") << true;
    }
    void leavingWithoutAChoiceWritesAnEmptyChoiceOnlyWhenAsked()
    {
        QFETCH(bool, emptyWhenNotChosen);
        DataModuleFixture dm;
        insertCountries(dm);
        LookupWindow w(dm.db(), emptyWhenNotChosen);
        w.grid->setCurrentCell(0, 0);
        w.grid->setFocus();
        // Space is one of the keys opensOnSpaceLetterDigit accepts, so it opens the lookup over
        // the current ITEM cell.
        QTest::keyClick(w.grid, Qt::Key_Space);
        QVERIFY(w.edit->isVisible());
        w.edit->setText(QStringLiteral("x")); // typed, nothing chosen
        // With the result list cleared no row counts as chosen, even though text was typed.
        w.edit->ResultList.clear();
        w.lookups->close(false);
        QVERIFY(!w.edit->isVisible());
        // The callback runs with an empty choice only in the row that asks for it.
        QCOMPARE(w.emptyWritten, emptyWhenNotChosen);
    }

    // The lookup's own filter is bound: a value with a quote selects what it says.
    void filterValuesAreBound()
    {
        DataModuleFixture dm;
        insertCountries(dm);
        LookupWindow w(dm.db());
        // The filter names the parameter ONLY rather than holding the value, so the quote in
        // O'Hara reaches the query as data.
        w.edit->QueryOption.FilterStr = QStringLiteral("GJMC00 like :ONLY");
        w.edit->QueryOption.FilterParams = {{QStringLiteral("ONLY"), QStringLiteral("O'Hara%")}};
        WindowDriver driver(&w.window, "Grid");
        QStringList listed;
        // Typing 8 would list only code 840; the bound filter must still keep that row, whose name
        // begins with O'Hara.
        QCOMPARE(driver.chooseInCell(0, "ITEM", "EditCountry", QStringLiteral("8"), "GJMC00", &listed),
                 QString());
        QCOMPARE(listed, QStringList{QStringLiteral("O'Hara国")});
    }
};

QTEST_MAIN(TestCellLookup)
#include "tst_celllookup.moc"
