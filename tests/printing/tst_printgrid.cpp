// Grid printing: the sheet laid out from a grid (titles, headers, rows, totals, footer lines),
// its print across pages, saving, refreshing, and the entry routine's messages.
#include "PdfTools.h"
#include "DataGrid.h"
#include "F1Book.h"
#include "F1BookFile.h"
#include "F1Print.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "TemplateFixture.h"
#include "UnitMessage.h"
#include "UnitPrintGrid.h"
#include "UnitSheetCommands.h"
#include "WindowDriver.h"
#include "WindowMnemonics.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace TemplateFixture;

namespace {

// A grid of the plain kind: no footers, every value left-aligned.
class PlainGrid : public PrintGridSource
{
public:
    // Keeps the query as a bare pointer and never owns it, so the query must outlive this source;
    // in numbersAlignRightInFooterGrids it is the query of an ItemGrid that lives in the same
    // scope.
    PlainGrid(Query *query, QList<PrintGridColumn> columns) : m_query(query), m_columns(std::move(columns)) {}
    Query *DataSet() const override { return m_query; }
    QList<PrintGridColumn> Columns() const override { return m_columns; }
    double TitleFontSize() const override { return 10; }
    // Reporting no footers and no active sum list is what the fill goes by to leave out the totals
    // row and to keep every value left-aligned, as numbersAlignRightInFooterGrids checks against a
    // grid that has footers.
    bool HasFooters() const override { return false; }
    bool SumListActive() const override { return false; }
    QString FooterText(int) const override { return {}; }

private:
    Query *m_query;
    QList<PrintGridColumn> m_columns;
};

// The data grid of a window over TST_ITEMS: number, name, quantity with footers.
struct ItemGrid
{
    // Declared before the grid so it is built first and, members being destroyed in reverse order,
    // destroyed after the grid that points at it.
    Query query;
    DataGrid grid;

    // Other tests pass their own SQL but alias its columns to ID, NAME and QTY, so the three
    // columns set up below still find their fields.
    explicit ItemGrid(const QString &sql = QStringLiteral("select ID, NAME, QTY from TST_ITEMS order by ID"))
    {
        query.SetSQL(sql);
        query.Open();
        grid.setQuery(&query);
        // The third argument is the on-screen width; rowsTotalsAndFooters expects the name
        // column's 150 to reach the sheet as 150 * 38.
        GridColumn id(QStringLiteral("ID"), QStringLiteral("编号"), 60);
        // The three footers give the totals row its cells: with three items it reads 3 (count),
        // 合计： (text) and 6 (sum) in rowsTotalsAndFooters.
        id.footerKind = FooterKind::Count;
        GridColumn name(QStringLiteral("NAME"), QStringLiteral("名称"), 150);
        name.footerKind = FooterKind::Text;
        name.footerText = QStringLiteral("合计：");
        GridColumn qty(QStringLiteral("QTY"), QStringLiteral("数量"), 80);
        qty.footerKind = FooterKind::Sum;
        grid.setColumns({id, name, qty});
    }
};

// Holds one filled print window; the window sits behind a unique_ptr because a QObject can be
// neither copied nor moved, and this keeps Filled movable so fill can return it by value.
struct Filled
{
    std::unique_ptr<TfrmPrintGrid> window = std::make_unique<TfrmPrintGrid>();
    TF1Book &book() const { return *window->F1Book1; }
    // Rows and columns count from 1 here: row 1 is the title row when there is a title, otherwise
    // the header row.
    QString cell(int row, int col) const { return book().TextSRC(1, row, col); }
};

// The window keeps the address of grid in its GridData, so the source must stay alive as long as
// the window can lay out again; refreshLaysOutAnew clicks refresh on a window filled from a source
// still in scope.
Filled fill(const PrintGridSource &grid, const QString &title, const QString &subtitle,
            const QString &footer = {}, const QString &footer2 = {})
{
    Filled f;
    // Fields in order: title, subtitle, the signature footer, the second footer line, and the grid
    // to print; empty strings mean the matching row is left out.
    f.window->GridData = TGridData{title, subtitle, footer, footer2, &grid};
    f.window->Fill();
    return f;
}

} // namespace

class TestPrintGrid : public QObject
{
    Q_OBJECT

private slots:
    // The header row moves down one row for a title and one for a subtitle, so it lands in row 1,
    // 2 or 3; heights lists the expected height of each row from row 1 down to it.
    void layoutByTitles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<int>("headerRow");
        QTest::addColumn<QList<int>>("heights"); // rows 1 .. header row

        QTest::newRow("no title, no subtitle") << QString() << QString() << 1 << QList<int>{300};
        QTest::newRow("title only") << QStringLiteral("设备清单") << QString() << 2 << QList<int>{600, 400};
        QTest::newRow("title and subtitle")
            << QStringLiteral("设备清单") << QStringLiteral("2024年1月") << 3 << QList<int>{600, 400, 500};
        // A subtitle of one blank still takes its own row, so the header stays in row 3 as with a
        // real subtitle.
        QTest::newRow("a blank subtitle counts")
            << QStringLiteral("设备清单") << QStringLiteral(" ") << 3 << QList<int>{600, 400, 500};
    }

    void layoutByTitles()
    {
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(int, headerRow);
        QFETCH(QList<int>, heights);
        // Each case gets its own database, so the three items created here are the only rows, and
        // item 1 is named 物品1.
        TestDatabase database;
        createItems(database.db(), 3);
        ItemGrid items;
        DataGridPrintSource source(&items.grid);
        const Filled f = fill(source, title, subtitle);
        QCOMPARE(f.cell(headerRow, 2), QStringLiteral("名称"));
        QCOMPARE(f.cell(headerRow + 1, 2), QStringLiteral("物品1"));
        // The frozen rows end exactly at the header row: the first data row below it scrolls.
        QCOMPARE(f.book().FixedRows(), headerRow);
        // The window title follows the report title, and stays empty when there is none.
        QCOMPARE(f.window->windowTitle(), title);
        for (int row = 1; row <= heights.size(); ++row)
            QCOMPARE(f.book().RowHeightAt(row), heights.at(row - 1));
        if (!title.isEmpty()) {
            QCOMPARE(f.cell(1, 1), title);
            // mergeAt takes a cell and answers the merged range holding it as top row, left
            // column, bottom row, right column; here the title spans row 1 across all three
            // columns.
            QCOMPARE(f.book().sheet().mergeAt(1, 3), std::optional<F1Range>(F1Range{1, 1, 1, 3}));
            QCOMPARE(f.book().sheet().style(1, 1).FontSize, 16.0);
        }
        // The title rows head every printed page; the first record does not.
        QCOMPARE(f.book().PrintTitles(), QStringLiteral("A1:IV%1").arg(headerRow));
    }

    // Two-level titles take two header rows: the group merged over its columns, a title of one
    // level merged over both rows, the rows one lower.
    void twoLevelTitles()
    {
        TestDatabase database;
        createItems(database.db(), 3);
        ItemGrid items;
        // A | splits a title into group and column: both columns share the group 物品, so it is
        // merged over columns 1 and 2 in row 2, while 数量, with one level, is merged down rows 2
        // and 3.
        items.grid.setColumnTitle(0, QStringLiteral("物品|编号"));
        items.grid.setColumnTitle(1, QStringLiteral("物品|名称"));
        DataGridPrintSource source(&items.grid);
        const Filled f = fill(source, QStringLiteral("设备清单"), QString());
        QCOMPARE(f.cell(2, 1), QStringLiteral("物品"));
        QCOMPARE(f.book().sheet().mergeAt(2, 2), std::optional<F1Range>(F1Range{2, 1, 2, 2}));
        QCOMPARE(f.cell(3, 1), QStringLiteral("编号"));
        QCOMPARE(f.cell(3, 2), QStringLiteral("名称"));
        QCOMPARE(f.cell(2, 3), QStringLiteral("数量"));
        QCOMPARE(f.book().sheet().mergeAt(3, 3), std::optional<F1Range>(F1Range{2, 3, 3, 3}));
        // Two header rows push the first record to row 4, and FixedRows and the print titles both
        // end on row 3.
        QCOMPARE(f.cell(4, 2), QStringLiteral("物品1"));
        QCOMPARE(f.book().FixedRows(), 3);
        QCOMPARE(f.book().PrintTitles(), QStringLiteral("A1:IV3"));
    }

    void rowsTotalsAndFooters()
    {
        TestDatabase database;
        createItems(database.db(), 3);
        ItemGrid items;
        // Hiding the ID column keeps it in the sheet as column 1 with width 0, so the other
        // columns do not shift left and its count footer still shows in the totals row.
        items.grid.setColumnVisible(0, false);
        DataGridPrintSource source(&items.grid);
        // Passed as the first footer; the three blanks after it are the second footer, which
        // yields only the 2-high spacer row 8.
        const QString signature = QStringLiteral("审核人:_________    制表人: 张三   制表时间:2024.01.05");
        const Filled f =
            fill(source, QStringLiteral("设备清单"), QString(), signature, QStringLiteral("   "));
        // Header row 2, rows 3 to 5, totals in row 6, the signature in row 7, the spacer row 8.
        QCOMPARE(f.cell(3, 1), QString()); // hidden column: empty, no width, still counted
        QCOMPARE(f.book().sheet().colWidth(1), 0);
        // The sheet width is the grid width times 38, as 150 becomes 5700.
        QCOMPARE(f.book().sheet().colWidth(2), 150 * 38);
        QCOMPARE(f.cell(5, 3), QStringLiteral("3"));
        QCOMPARE(QStringList({f.cell(6, 1), f.cell(6, 2), f.cell(6, 3)}),
                 QStringList({QStringLiteral("3"), QStringLiteral("合计："), QStringLiteral("6")}));
        // The text footer is right-aligned so 合计： sits against the sum in the next column.
        QCOMPARE(f.book().sheet().style(6, 2).AlignHorizontal, int(F1HAlignRight));
        QCOMPARE(f.cell(7, 1), signature);
        // The signature is merged across all three columns in its own row, just below the totals.
        QCOMPARE(f.book().sheet().mergeAt(7, 3), std::optional<F1Range>(F1Range{7, 1, 7, 3}));
        QCOMPARE(f.cell(8, 1), QString()); // a footer of blanks makes no row
        QCOMPARE(f.book().MaxRow(), 8);
        QCOMPARE(f.book().MaxCol(), 3);
        QCOMPARE(f.book().RowHeightAt(8), 2);
        // Ruled from the header row to the signature.
        QCOMPARE(f.book().sheet().borders(2, 2).Top, int(F1BorderThin));
        QCOMPARE(f.book().sheet().borders(7, 3).Bottom, int(F1BorderThin));
        // The print area ends on the signature, not on the spacer row below it.
        QCOMPARE(f.book().sheet().printSetup().PrintArea, std::optional<F1Range>(F1Range{1, 1, 7, 3}));

        // Without footers in the grid: no totals row.
        for (int i = 0; i < 3; ++i)
            items.grid.updateColumn(i, [](GridColumn &c) { c.footerKind = FooterKind::None; });
        const Filled plain = fill(source, QStringLiteral("设备清单"), QString(), signature);
        QCOMPARE(plain.cell(6, 1), signature);
    }

    void numbersAlignRightInFooterGrids()
    {
        TestDatabase database;
        // A text column lets the test feed in strings shaped like numbers and like non-numbers.
        database.db().execScript(QStringLiteral("CREATE TABLE TST_VALUES (ID INTEGER, V TEXT)"));
        const QStringList values = {QStringLiteral("12.50"), QStringLiteral("-3"),  QString(),
                                    QStringLiteral("1,234"), QStringLiteral("12%"), QStringLiteral("A1")};
        for (int i = 0; i < values.size(); ++i)
            insertRow(database.db(), QStringLiteral("TST_VALUES"),
                      {{QStringLiteral("ID"), i}, {QStringLiteral("V"), values.at(i)}});
        commit(database.db());
        // V is aliased to NAME so it fills the middle column, and ID doubles as QTY so the sum
        // footer keeps this a grid with footers.
        ItemGrid items(QStringLiteral("select ID, V NAME, ID QTY from TST_VALUES order by ID"));
        DataGridPrintSource footerGrid(&items.grid);
        const Filled withFooters = fill(footerGrid, QString(), QString());
        PrintGridColumn value;
        value.FieldName = QStringLiteral("NAME");
        value.Title = QStringLiteral("值");
        // The plain source reads the very same query, so both sheets show the same six values in
        // the same order.
        PlainGrid plainGrid(&items.query, {value});
        const Filled plain = fill(plainGrid, QString(), QString());
        for (int i = 0; i < values.size(); ++i) {
            const int expected = i < 3 ? F1HAlignRight : F1HAlignLeft;
            // With neither title nor subtitle the header takes row 1 and values start in row 2;
            // the value sits in column 2 of the footer grid and column 1 of the plain one.
            QCOMPARE(withFooters.book().sheet().style(2 + i, 2).AlignHorizontal, expected);
            QCOMPARE(plain.book().sheet().style(2 + i, 1).AlignHorizontal, int(F1HAlignLeft));
        }
        // One header row plus six values gives 7 rows, and no totals row follows.
        QCOMPARE(plain.book().MaxRow(), 2 + int(values.size())); // no totals row in a plain grid
    }

    // A cell the user cannot edit prints as the grid shows it: an amount with its separators, a zero
    // the amount format leaves blank blank, a stored date in the date format, a coded value by its
    // text, the totals as the footer shows them; a number kept still goes right. An editable cell
    // prints its value as kept.
    void cellsPrintAsTheGridShowsThem()
    {
        TestDatabase database;
        database.db().execScript(
            QStringLiteral("CREATE TABLE TST_FUND (ID INTEGER, BYZJE0 NUMERIC, BYBTJE NUMERIC, DJRQ00 TEXT, "
                           "ZT0000 TEXT)"));
        insertRow(database.db(), QStringLiteral("TST_FUND"),
                  {{QStringLiteral("ID"), 1},
                   {QStringLiteral("BYZJE0"), 17100.3},
                   {QStringLiteral("BYBTJE"), 0},
                   {QStringLiteral("DJRQ00"), QStringLiteral("20250316")},
                   {QStringLiteral("ZT0000"), QStringLiteral("1")}});
        insertRow(database.db(), QStringLiteral("TST_FUND"),
                  {{QStringLiteral("ID"), 2},
                   {QStringLiteral("BYZJE0"), 1237.7},
                   {QStringLiteral("BYBTJE"), 237.7},
                   {QStringLiteral("DJRQ00"), QStringLiteral("20250401")},
                   {QStringLiteral("ZT0000"), QStringLiteral("2")}});
        commit(database.db());
        Query query;
        query.SetSQL(QStringLiteral("select BYZJE0, BYBTJE, DJRQ00, ZT0000 from TST_FUND order by ID"));
        query.Open();
        DataGrid grid;
        grid.setQuery(&query);
        // Sections of the format go positive;negative;zero: a zero shows as two blanks, which the
        // sheet holds trimmed, so the zero in BYBTJE prints as an empty cell.
        const QString money = QStringLiteral("#,##0.00;;'  '");
        GridColumn accrual(QStringLiteral("BYZJE0"), QStringLiteral("本月计提"));
        accrual.displayFormat = money;
        accrual.footerKind = FooterKind::Sum;
        GridColumn catchUp(QStringLiteral("BYBTJE"), QStringLiteral("本月补提"));
        catchUp.displayFormat = money;
        catchUp.footerKind = FooterKind::Sum;
        GridColumn date(QStringLiteral("DJRQ00"), QStringLiteral("日期"));
        GridColumn state(QStringLiteral("ZT0000"), QStringLiteral("状态"));
        // keyList and pickList pair up by position: code 1 shows as 在用, code 2 as 停用.
        state.keyList = QStringList{QStringLiteral("1"), QStringLiteral("2")};
        state.pickList = QStringList{QStringLiteral("在用"), QStringLiteral("停用")};
        grid.setColumns({accrual, catchUp, date, state});
        DataGridPrintSource source(&grid);

        // Read-only: every cell and total as the grid shows it (header in row 1, data from row 2).
        grid.setReadOnly(true);
        // No titles: header in row 1, the two records in rows 2 and 3, the totals in row 4.
        const Filled shown = fill(source, QString(), QString());
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 4; ++column)
                QCOMPARE(shown.cell(2 + row, 1 + column), grid.cellText(row, column).trimmed());
        QCOMPARE(QStringList({shown.cell(2, 1), shown.cell(2, 2), shown.cell(3, 2), shown.cell(3, 4)}),
                 QStringList({QStringLiteral("17,100.30"), QString(), QStringLiteral("237.70"),
                              QStringLiteral("停用")}));
        QCOMPARE(shown.cell(2, 3), grid.cellText(0, 2));
        QVERIFY(shown.cell(2, 3) != QStringLiteral("20250316"));
        // Sums as shown: 17100.3 + 1237.7 = 18,338.00, and 0 + 237.7 = 237.70.
        QCOMPARE(QStringList({shown.cell(4, 1), shown.cell(4, 2)}),
                 QStringList({QStringLiteral("18,338.00"), QStringLiteral("237.70")}));
        // still a number in the sheet, summed where the sheet is exported
        QCOMPARE(shown.book().sheet().value(2, 1).typeId(), int(QMetaType::Double));
        // numbers go right however they show; a code shown by its text goes left, as in the grid
        QCOMPARE(shown.book().sheet().style(2, 1).AlignHorizontal, int(F1HAlignRight));
        QCOMPARE(shown.book().sheet().style(2, 2).AlignHorizontal, int(F1HAlignRight));
        QCOMPARE(shown.book().sheet().style(2, 4).AlignHorizontal, int(F1HAlignLeft));

        // Editable: the cells the user edits print as kept, a read-only column of it as shown.
        grid.setReadOnly(false);
        // Column index 3 is the state column, so it still prints its shown text 在用 while the other
        // three columns print their stored values.
        grid.setColumnReadOnly(3, true);
        const Filled kept = fill(source, QString(), QString());
        QCOMPARE(QStringList({kept.cell(2, 1), kept.cell(2, 2), kept.cell(2, 3), kept.cell(2, 4)}),
                 QStringList({QStringLiteral("17100.3"), QStringLiteral("0"), QStringLiteral("20250316"),
                              QStringLiteral("在用")}));
        QCOMPARE(kept.cell(4, 1), QStringLiteral("18,338.00")); // a total is never edited
    }

    // Exported as a workbook, the quantities and the total are numbers a spreadsheet program sums:
    // the sheet's XML holds them as values, not as shared strings.
    void exportedQuantitiesAreNumbers()
    {
        TestDatabase database;
        createItems(database.db(), 3);
        // QTY is computed as PRICE*ID here, so the quantities carry fractions: the first item's
        // shows as 2.5 in row 3.
        ItemGrid items(QStringLiteral("select ID, NAME, PRICE*ID QTY from TST_ITEMS order by ID"));
        DataGridPrintSource source(&items.grid);
        const Filled f = fill(source, QStringLiteral("设备清单"), QString());
        QCOMPARE(f.cell(3, 3), QStringLiteral("2.5")); // it looks as the grid showed it
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.xlsx"));
        QVERIFY(f.window->SaveBook(path, F1FileXlsx));

        // Reads the worksheet XML out of the saved archive with the unzip program, which must be
        // on the path; -p writes the member to standard output.
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"),
                    {QStringLiteral("-p"), path, QStringLiteral("xl/worksheets/sheet1.xml")});
        QVERIFY(unzip.waitForFinished(60000));
        const QString sheetXml = QString::fromUtf8(unzip.readAllStandardOutput());
        // Captures, for each column C cell that has a value element, its row number, its other
        // attributes and the value text.
        const QRegularExpression cell(QStringLiteral("<c r=\"C(\\d+)\"([^>]*)><v>([^<]*)</v>"));
        QMap<int, double> quantities;
        for (auto it = cell.globalMatch(sheetXml); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // A shared-string cell (t="s") is let through only in rows 1 and 2, the title and
            // header; every data or totals cell must store its number directly.
            QVERIFY2(!m.captured(2).contains(QStringLiteral("t=\"s\"")) || m.captured(1).toInt() < 3,
                     qPrintable(m.captured(0)));
            quantities.insert(m.captured(1).toInt(), m.captured(3).toDouble());
        }
        // The three quantities in rows 3 to 5 add up to 15, and the totals row 6 holds the same 15
        // as a number.
        QCOMPARE(quantities.value(3) + quantities.value(4) + quantities.value(5), 15.0);
        QCOMPARE(quantities.value(6), 15.0); // the totals row
    }

    void savingTwiceKeepsTheRows()
    {
        TestDatabase database;
        // Four items: title row 1, header row 2, records in rows 3 to 6, totals in row 7.
        createItems(database.db(), 4);
        ItemGrid items;
        DataGridPrintSource source(&items.grid);
        const Filled f = fill(source, QStringLiteral("设备清单"), QString());
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("a.vts"));
        const QString second = dir.filePath(QStringLiteral("b.vts"));
        QVERIFY(f.window->SaveBook(first, F1FileBook));
        QVERIFY(f.window->SaveBook(second, F1FileBook));
        // Reading both files back shows a second save writes the same rows as the first.
        const F1Sheet a = F1BookFile::read(first);
        const F1Sheet b = F1BookFile::read(second);
        QCOMPARE(a.maxRow(), 7); // the spacer row is left out
        QCOMPARE(b.maxRow(), a.maxRow());
        QCOMPARE(b.displayText(7, 2), QStringLiteral("合计："));

        // A write that fails is reported, never taken for a save.
        MessageDialogs::Script script;
        // The handler rejects the error dialog the failed write raises, and exactly one dialog
        // must appear.
        script.handleDialog([](QDialog &dialog) { dialog.reject(); });
        // The folder does not exist inside the temporary directory, so the write cannot succeed.
        QVERIFY(!f.window->SaveBook(dir.filePath(QStringLiteral("no/such/folder/c.vts")), F1FileBook));
        QCOMPARE(script.dialogs().size(), 1);
    }

    // 保存 writes the format the typed name's extension names, whichever filter the dialog shows;
    // a name without one gets the filter's.
    void savedFormatFollowsTheTypedName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("filter"); // empty: the dialog's default
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("xlsx");
        // The typed extension decides the format even under the default filter.
        QTest::newRow("xlsx under the default filter") << "list.xlsx"
                                                       << ""
                                                       << "list.xlsx" << true;
        // The extension is matched regardless of case, and the name is kept with its capitals.
        QTest::newRow("capitals") << "list.XLSX"
                                  << ""
                                  << "list.XLSX" << true;
        QTest::newRow("vts under the xlsx filter") << "list.vts"
                                                   << "xlsx 工作簿 (*.xlsx)"
                                                   << "list.vts" << false;
        // With no extension and the default filter, the saved name gains .vts and the file is a
        // book, so the default filter is the book one.
        QTest::newRow("no extension") << "list"
                                      << ""
                                      << "list.vts" << false;
        QTest::newRow("no extension, xlsx filter") << "list"
                                                   << "xlsx 工作簿 (*.xlsx)"
                                                   << "list.xlsx" << true;
    }
    void savedFormatFollowsTheTypedName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, filter);
        QFETCH(QString, file);
        QFETCH(bool, xlsx);
        TestDatabase database;
        createItems(database.db(), 2);
        ItemGrid items;
        DataGridPrintSource source(&items.grid);
        const Filled f = fill(source, QStringLiteral("设备清单"), QString());
        QTemporaryDir dir;
        MessageDialogs::Script script;
        // The script runs this handler on the save dialog; it presses Return in the name field,
        // and the dialog must be closed by the time the handler returns.
        script.handleDialog([&](QDialog &dialog) {
            auto *files = qobject_cast<QFileDialog *>(&dialog);
            QVERIFY(files);
            files->setDirectory(dir.path());
            if (!filter.isEmpty())
                files->selectNameFilter(filter);
            // QVERIFY fails the handler if the dialog has no line edit of this object name.
            auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setFocus();
            QTest::keyClicks(name, typed);
            QTest::keyClick(name, Qt::Key_Return);
            QVERIFY(!dialog.isVisible());
        });
        QTest::mouseClick(f.window->findChild<QToolButton *>(QStringLiteral("ToolBtnSave")), Qt::LeftButton);
        // Exactly one file may be written, under the expected name: no second copy under another
        // extension.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{file});
        QFile saved(dir.filePath(file));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.read(2) == "PK", xlsx); // an xlsx workbook is a zip archive
        if (!xlsx)
            QCOMPARE(F1BookFile::read(dir.filePath(file)).displayText(4, 2), QStringLiteral("物品2"));
    }

    void refreshLaysOutAnew()
    {
        TestDatabase database;
        // Five items put 物品5 in row 7, below title row 1 and header row 2.
        createItems(database.db(), 5);
        ItemGrid items;
        DataGridPrintSource source(&items.grid);
        const Filled f = fill(source, QStringLiteral("设备清单"), QString());
        QCOMPARE(f.cell(7, 2), QStringLiteral("物品5"));
        database.db().exec(QStringLiteral("delete from TST_ITEMS where ID > 2"));
        commit(database.db());
        // The query is reopened so the grid sees the two remaining rows before refresh lays the
        // sheet out again from the same source.
        items.query.Open();
        QTest::mouseClick(f.window->findChild<QToolButton *>(QStringLiteral("ToolBtnReply")), Qt::LeftButton);
        QCOMPARE(f.cell(4, 2), QStringLiteral("物品2"));
        QCOMPARE(f.cell(5, 2), QStringLiteral("合计："));
        // Row 7 of the first layout is emptied, not left standing, and MaxRow shrinks to 6: the
        // refresh clears the old sheet before filling it again.
        QCOMPARE(f.cell(7, 2), QString());
        QCOMPARE(f.book().MaxRow(), 6);
    }

    // Three pages: the title and the column headers on each, the signature on the last.
    void printsAcrossPages()
    {
        TestDatabase database;
        // 110 items with title, subtitle and signature run to exactly three pages; printTo returns
        // the number of pages it printed.
        createItems(database.db(), 110);
        ItemGrid items;
        DataGridPrintSource source(&items.grid);
        const Filled f = fill(source, QStringLiteral("设备清单"), QStringLiteral("2024年1月"),
                              QStringLiteral("审核人:_________    制表人: 张三"));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("grid.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        QCOMPARE(f.book().printTo(&printer), 3);
        QCOMPARE(PdfTools::pageCount(file), 3);
        for (int page = 1; page <= 3; ++page) {
            const QString text = PdfTools::text(file, page);
            QVERIFY2(text.contains(QStringLiteral("设备清单")), qPrintable(text));
            QVERIFY(text.contains(QStringLiteral("名称")));
            // The signature shows only on the last page, and the first record, extracted as the
            // text line "1 物品1 1", only on the first.
            QCOMPARE(text.contains(QStringLiteral("审核")), page == 3);
            QCOMPARE(text.contains(QStringLiteral("\n1 物品1 1\n")), page == 1);
        }
        QVERIFY(PdfTools::text(file, 3).contains(QStringLiteral("物品110")));

        // 打印: pages 2 to 3, to the file typed in the print dialog.
        const QString typed = dir.filePath(QStringLiteral("typed.pdf"));
        MessageDialogs::Script script;
        // Drives the print dialog: the last destination entry prints to a file, each field is
        // selected with Ctrl+A and typed over, and Enter starts the print.
        script.handleDialog([&](QDialog &dialog) {
            WindowDriver print(&dialog);
            auto *where = print.find<QComboBox>("destinationBox");
            where->setCurrentIndex(where->count() - 1); // 打印到文件
            for (const auto &[field, text] :
                 {qMakePair("fromPageBox", QStringLiteral("2")), qMakePair("toPageBox", QStringLiteral("3")),
                  qMakePair("outputFileEdit", typed)}) {
                print.focus(field);
                WindowDriver::key(Qt::Key_A, Qt::ControlModifier);
                WindowDriver::type(text);
            }
            WindowDriver::enter();
        });
        // The window is shown before its print button is clicked.
        f.window->show();
        QTest::mouseClick(f.window->findChild<QToolButton *>(QStringLiteral("ToolBtnPrint")), Qt::LeftButton);
        // The typed range 2 to 3 yields a two-page file, whose second page is the former third,
        // the one with 物品110.
        QCOMPARE(PdfTools::pageCount(typed), 2);
        QVERIFY(PdfTools::text(typed, 2).contains(QStringLiteral("物品110")));
    }

    void entryRoutineMessages()
    {
        TestDatabase database;
        createItems(database.db(), 2);
        {
            // No grid: the message, and the window still opens.
            MessageDialogs::Script script;
            // Handlers are registered in the order the dialogs are expected: first the message,
            // then the print window.
            QString shown;
            script.handleDialog([&](QDialog &dialog) {
                shown = static_cast<TfrmMessage &>(dialog).detailText();
                dialog.reject();
            });
            script.handleDialog([](QDialog &dialog) {
                QCOMPARE(dialog.windowTitle(), QStringLiteral("清单"));
                dialog.reject();
            });
            // The cast picks the DataGrid overload of PrintGrid for a null grid.
            PrintGrid(static_cast<const DataGrid *>(nullptr), QStringLiteral("清单"), QString(), QString());
            QVERIFY(shown.contains(QStringLiteral("参数Grid传入有误！或无法识别的Grid")));
        }
        {
            // No rows: the error box; the print returns once its window is closed.
            ItemGrid items(QStringLiteral("select ID, NAME, QTY from TST_ITEMS where 1=0"));
            MessageDialogs::Script script;
            // Answers the message box with OK; the handler then closes the print window, and
            // pending() of 0 shows every scripted answer and handler was used.
            script.answer(QMessageBox::Ok);
            script.handleDialog([](QDialog &dialog) {
                QVERIFY(qobject_cast<TfrmPrintGrid *>(&dialog));
                dialog.close();
            });
            PrintGrid(&items.grid, QStringLiteral("清单"), QString(), QString());
            QCOMPARE(script.messages().size(), 1);
            QCOMPARE(script.messages().first().text, QStringLiteral("没有您要的统计结果！"));
            QCOMPARE(script.pending(), 0);
        }
        {
            // A visible column bound to no field of the data set: the caller gets the error.
            ItemGrid items;
            // The name column points to a field the query lacks, and the resulting DbError is not
            // caught inside PrintGrid.
            items.grid.updateColumn(1, [](GridColumn &c) { c.fieldName = QStringLiteral("NOSUCH"); });
            MessageDialogs::Script script;
            QVERIFY_THROWS_EXCEPTION(DbError,
                                     PrintGrid(&items.grid, QStringLiteral("清单"), QString(), QString()));
        }
    }

    // A workbook "F1Book.vts" in the working folder lends the report its page setup.
    void templateWorkbookInTheWorkingFolder()
    {
        TestDatabase database;
        createItems(database.db(), 2);
        ItemGrid items;
        DataGridPrintSource source(&items.grid);
        QTemporaryDir dir;
        // The working folder is changed so a plain file name resolves to the temporary directory,
        // and it is set back at the end.
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        {
            TF1Book setup;
            F1PrintSetup print = setup.PrintSetup();
            // The template only changes orientation, so Landscape in the filled book can only come
            // from it.
            print.Landscape = true;
            setup.SetPrintSetup(print);
            setup.WriteBook(QStringLiteral("F1Book.vts"), F1FileBook);
            const Filled f = fill(source, QStringLiteral("设备清单"), QString());
            QVERIFY(f.book().PrintSetup().Landscape);
            QCOMPARE(f.cell(3, 2), QStringLiteral("物品1"));
        }
        {
            QFile damaged(QStringLiteral("F1Book.vts"));
            QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Overwrites the template with bytes that are no workbook, so reading it fails.
            damaged.write("not a workbook");
            damaged.close();
            MessageDialogs::Script script;
            QString shown;
            script.handleDialog([&](QDialog &dialog) {
                shown = static_cast<TfrmMessage &>(dialog).detailText();
                dialog.reject();
            });
            const Filled f = fill(source, QStringLiteral("设备清单"), QString());
            QVERIFY(shown.startsWith(QStringLiteral("找不到模板！")));
            // After the template error the fill puts no record in row 3.
            QCOMPARE(f.cell(3, 2), QString()); // the fill stopped
        }
        QDir::setCurrent(previous);
    }

    void borderAndAlignmentCommands()
    {
        TestDatabase database;
        TfrmPrintGrid window;
        TF1Book &book = *window.F1Book1;
        // Rows 2 to 3 and columns 2 to 3 are selected, so cell (2, 2) has an outer top edge and an
        // inner right edge.
        book.SetSelection(2, 2, 3, 3);
        window.Commands->BorderCommand(6, 1, 0); // inner and outer
        // The outer top edge gets a double line while the inner right edge, between columns 2 and
        // 3, gets a thin one.
        QCOMPARE(book.sheet().borders(2, 2).Top, int(F1BorderDouble));
        QCOMPARE(book.sheet().borders(2, 2).Right, int(F1BorderThin));
        window.Commands->BorderCommand(0, 0, -1); // clear
        QCOMPARE(book.sheet().borders(2, 2).Top, int(F1BorderNone));
        QCOMPARE(book.sheet().borders(2, 2).Right, int(F1BorderNone));
        // The right-align button sets, on each selected cell, right alignment, bottom alignment
        // and word wrap together.
        QTest::mouseClick(window.findChild<QToolButton *>(QStringLiteral("ToolBtnRight")), Qt::LeftButton);
        QCOMPARE(book.sheet().style(3, 3).AlignHorizontal, int(F1HAlignRight));
        QCOMPARE(book.sheet().style(3, 3).AlignVertical, int(F1VAlignBottom));
        QVERIFY(book.sheet().style(3, 3).WordWrap);
        // The T2 action changes only the vertical alignment, to top; the horizontal one set before
        // stays right.
        window.findChild<QAction *>(QStringLiteral("T2"))->trigger();
        QCOMPARE(book.sheet().style(3, 3).AlignVertical, int(F1VAlignTop));
        QCOMPARE(book.sheet().style(3, 3).AlignHorizontal, int(F1HAlignRight));
    }

    // 退出(X) of the menu bar, an entry without a menu, closes the window by its letter, also with
    // the keyboard on 打印 (which the next Enter would press).
    void exitByTheMenuBarsLetter()
    {
        TestDatabase database;
        // Installs the letter keys for every window, which is what lets Alt+X reach the menu bar
        // entry.
        WindowMnemonics::install(); // the keys of every window
        TfrmPrintGrid window;
        window.show();
        WindowDriver d(&window);
        d.focus(window.findChild<QToolButton *>(QStringLiteral("ToolBtnPrint")));
        // Focus is checked first, so the test shows Alt+X closes the window instead of pressing
        // the focused print button.
        QCOMPARE(WindowDriver::focusedName(), QStringLiteral("ToolBtnPrint"));
        WindowDriver::altKey(Qt::Key_X, false);
        // Waits until the window has been hidden, since the close by mnemonic need not be done
        // when altKey returns.
        WAIT_VERIFY(!window.isVisible());
    }
};

// Creates the application, runs every private slot as a test, and needs the moc output because
// TestPrintGrid is declared with Q_OBJECT in this file.
QTEST_MAIN(TestPrintGrid)
#include "tst_printgrid.moc"
