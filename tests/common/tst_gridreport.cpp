// Reports built from grids: the column layout (the grid's widths or scaled to the band), hidden
// columns, alignment by kind of value, the cells as the grid shows them, and a grid that gives
// nothing to build.
#include "DataGrid.h"
#include "FieldFormats.h"
#include "GridReport.h"
#include "HisConnection.h"
#include "MoneyRoutines.h"
#include "Query.h"
#include "ReportLayout.h"
#include "ReportText.h"
#include "SysUserParams.h"
#include "TestDatabase.h"

#include <QtTest>

namespace {

QList<GridReportColumn> columnsOf(const QList<int> &widths)
{
    QList<GridReportColumn> columns;
    for (int w : widths) {
        GridReportColumn c;
        c.width = w;
        columns << c;
    }
    return columns;
}

struct ItemGrid
{
    Query query;
    DataGrid grid;
    ItemGrid()
    {
        query.SetSQL(QStringLiteral("select 'A' || CODE NAME, CODE * 1.5 AMOUNT, CODE from "
                                    "(select 1 CODE from dual union all select 2 from dual)"));
        query.Open();
        grid.setQuery(&query);
        GridColumn hidden(QStringLiteral("CODE"), QStringLiteral("编号"), 60);
        hidden.visible = false;
        grid.setColumns({GridColumn(QStringLiteral("NAME"), QStringLiteral("名称"), 100),
                         GridColumn(QStringLiteral("AMOUNT"), QStringLiteral("金额"), 100), hidden});
    }
};

} // namespace

class TestGridReport : public QObject
{
    Q_OBJECT

private slots:
    void layout_data()
    {
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<bool>("scaled");
        QTest::addColumn<QList<int>>("lefts");
        QTest::addColumn<QList<int>>("boxes");
        QTest::newRow("scaled to an 800 band")
            << QList<int>{100, 100, 200} << true << QList<int>{0, 200, 400} << QList<int>{201, 201, 401};
        // Unscaled the grid's widths stand, running past a narrow band: the site chose it.
        QTest::newRow("grid widths") << QList<int>{300, 400, 500} << false << QList<int>{0, 299, 698}
                                     << QList<int>{300, 400, 500};
    }
    void layout()
    {
        QFETCH(QList<int>, widths);
        QFETCH(bool, scaled);
        QFETCH(QList<int>, lefts);
        QFETCH(QList<int>, boxes);
        const QList<GridReportColumn> laid = LayoutGridReportColumns(columnsOf(widths), 800, scaled);
        for (int i = 0; i < laid.size(); ++i) {
            QCOMPARE(laid.at(i).left, lefts.at(i));
            QCOMPARE(laid.at(i).boxWidth, boxes.at(i));
        }
    }

    void buildsFromTheVisibleColumns()
    {
        TestDatabase t;
        ItemGrid items;
        Param_SF_PRINTSCALE = QStringLiteral("N");
        ReportLayout report;
        report.ColumnHeader.height = 70;
        report.Detail.height = 60;
        ReportElement title;
        title.name = QStringLiteral("QRLabel1");
        ReportElement &label = report.PageHeader.add(title);
        CreateReportFromDBGridEh(&items.grid, &report, &report.ColumnHeader, &report.Detail, &label,
                                 QStringLiteral("资产清单"));
        QCOMPARE(label.text, QStringLiteral("资产清单"));
        // Two columns shown: a box and a title each; the hidden one is left out of both bands.
        QCOMPARE(report.headerTexts(), (QStringList{QStringLiteral("名称"), QStringLiteral("金额")}));
        QCOMPARE(report.rowTexts(1), (QStringList{QStringLiteral("A2"), QStringLiteral("3")}));
        QCOMPARE(int(report.Detail.elements().size()), 4);
        QVERIFY(!report.hasTotals()); // no footer in the grid, no totals row
        const ReportElement &name = report.Detail.elements().at(1);
        const ReportElement &amount = report.Detail.elements().at(3);
        QVERIFY(name.style.alignment & Qt::AlignLeft);
        QVERIFY(amount.style.alignment & Qt::AlignRight);
        // a name and a figure print whole on one line; only a free text (a remark) wraps
        QVERIFY(!name.wraps && name.oneLine);
        QVERIFY(!amount.wraps && amount.oneLine);
        QCOMPARE(name.style.pointSize, 9.0);
        // 100 grid pixels make a box of 100 pixels at 96 to the inch; the second shares its line.
        QCOMPARE(report.ColumnHeader.elements().at(0).rect.width(), 100 * 254.0 / 96);
        QCOMPARE(report.ColumnHeader.elements().at(2).rect.left(), 99 * 254.0 / 96);

        // The plain grid prints a point smaller.
        ReportLayout plain;
        CreateReportFromDBGrid(&items.grid, &plain, &plain.ColumnHeader, &plain.Detail, nullptr, QString());
        QCOMPARE(plain.Detail.elements().at(1).style.pointSize, 8.0);

        items.grid.setColumnTitle(0, QStringLiteral("备注"));
        ReportLayout remarks;
        CreateReportFromDBGridEh(&items.grid, &remarks, &remarks.ColumnHeader, &remarks.Detail, nullptr,
                                 QString());
        QVERIFY(remarks.Detail.elements().at(1).wraps && !remarks.Detail.elements().at(1).oneLine);
    }

    // Each cell printed as the grid shows it: an amount in the column's display format (a zero
    // blank), a stored date in the date format, a listed value by its text.
    void printsWhatTheGridShows()
    {
        TestDatabase t;
        Query query;
        query.SetSQL(QStringLiteral("select 63401 XM0002, 0 XM0004, '20261215' DJRQ00, '1' ZT0000 from dual "
                                    "union all select 1234.5, 49501, null, '2' from dual"));
        query.Open();
        DataGrid grid;
        grid.setQuery(&query);
        GridColumn increase(QStringLiteral("XM0002"), QStringLiteral("本期增加"), 100);
        increase.displayFormat = MoneyDisplayFormat;
        GridColumn decrease(QStringLiteral("XM0004"), QStringLiteral("本期减少"), 100);
        decrease.displayFormat = MoneyDisplayFormat;
        GridColumn state(QStringLiteral("ZT0000"), QStringLiteral("状态"), 60);
        state.keyList = QStringList{QStringLiteral("1"), QStringLiteral("2")};
        state.pickList = QStringList{QStringLiteral("在用"), QStringLiteral("停用")};
        grid.setColumns(
            {increase, decrease, GridColumn(QStringLiteral("DJRQ00"), QStringLiteral("日期"), 80), state});
        ReportLayout report;
        CreateReportFromDBGridEh(&grid, &report, &report.ColumnHeader, &report.Detail, nullptr, QString());
        for (int row = 0; row < grid.rowCount(); ++row) {
            QStringList shown;
            for (int column = 0; column < grid.columnCount(); ++column)
                shown << grid.cellText(row, column);
            QCOMPARE(report.rowTexts(row), shown);
        }
        QCOMPARE(report.rowTexts(0).at(0), QStringLiteral("63,401.00"));
        QCOMPARE(report.rowTexts(0).at(1).trimmed(), QString());
        QCOMPARE(report.rowTexts(0).at(2), FieldFormats::storedDateText(QStringLiteral("20261215")));
        QCOMPARE(report.rowTexts(1).mid(0, 2),
                 (QStringList{QStringLiteral("1,234.50"), QStringLiteral("49,501.00")}));
        QCOMPARE(report.rowTexts(1).at(3), QStringLiteral("停用"));
    }

    // A grid twice as wide as the page, scaled to the band, prints in a smaller size, not below 7
    // points; a title too long for its column wraps and the header grows to hold it; the
    // grid's footer prints under the rows as a totals row, as the grid shows it.
    void wideGridPrintsSmallerWithItsTotals()
    {
        TestDatabase t;
        ItemGrid items;
        Param_SF_PRINTSCALE = QStringLiteral("Y");
        items.grid.updateColumn(0, [](GridColumn &c) {
            c.title = QStringLiteral("资产名称及其规格型号说明");
            c.width = 60;
            c.footerKind = FooterKind::Count;
        });
        items.grid.updateColumn(1, [](GridColumn &c) {
            c.width = 1500;
            c.footerKind = FooterKind::Sum;
        });
        ReportLayout report;
        report.ColumnHeader.height = 70;
        report.Detail.height = 60;
        CreateReportFromDBGridEh(&items.grid, &report, &report.ColumnHeader, &report.Detail, nullptr,
                                 QString());
        const qreal band = report.bandWidth();
        const ReportElement &lastBox = report.Detail.elements().at(2);
        QVERIFY(lastBox.rect.right() <= band + 3);
        QCOMPARE(report.Detail.elements().at(1).style.pointSize, 7.0);
        QVERIFY(report.ColumnHeader.height > 70);
        const ReportElement &caption = report.ColumnHeader.elements().at(1);
        QVERIFY(caption.style.wordWrap);
        QVERIFY(report.ColumnHeader.elements().at(0).rect.contains(caption.rect));
        QVERIFY(caption.rect.height() >=
                ReportText::measure(caption.text, caption.style, caption.rect.width()).height());
        QVERIFY(report.hasTotals());
        QCOMPARE(report.printedRowCount(), 3);
        QCOMPARE(report.printedText(2, QStringLiteral("NAME")), QStringLiteral("2"));
        QCOMPARE(report.printedText(2, QStringLiteral("AMOUNT")), items.grid.footerText(1));
        QCOMPARE(report.rowTexts(1), (QStringList{QStringLiteral("A2"), QStringLiteral("3")}));

        // Where it fits, the grid's size stands.
        ReportLayout fitting;
        items.grid.updateColumn(1, [](GridColumn &c) { c.width = 100; });
        CreateReportFromDBGridEh(&items.grid, &fitting, &fitting.ColumnHeader, &fitting.Detail, nullptr,
                                 QString());
        QCOMPARE(fitting.Detail.elements().at(1).style.pointSize, 9.0);
    }

    void nothingToBuildLeavesTheReportAlone()
    {
        TestDatabase t;
        ItemGrid items;
        items.query.Close();
        ReportLayout report;
        ReportElement title;
        title.text = QStringLiteral("原标题");
        ReportElement &label = report.PageHeader.add(title);
        CreateReportFromDBGridEh(&items.grid, &report, &report.ColumnHeader, &report.Detail, &label,
                                 QStringLiteral("新"));
        QCOMPARE(label.text, QStringLiteral("原标题"));
        QVERIFY(report.ColumnHeader.elements().empty());
        QVERIFY(!report.hasDataSource());
        DataGrid empty;
        CreateReportFromDBGridEh(&empty, &report, &report.ColumnHeader, &report.Detail, &label,
                                 QStringLiteral("新"));
        QVERIFY(report.Detail.elements().empty());
    }
};

QTEST_MAIN(TestGridReport)
#include "tst_gridreport.moc"
