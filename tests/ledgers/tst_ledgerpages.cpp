// The ledger pages: R ruled rows a page, the carry-forward row at the head of every later page with
// the sums so far (total lines left out, the balance of the last ordinary line), blank rows down to
// the foot of the last page, the row height from the page's metrics, the page settings from the
// user's parameters, and both layouts printed to PDF; the summaries' pages print their largest
// amounts whole.
#include "LedgerFixture.h"
#include "PdfTools.h"
#include "WindowDriver.h"

#include "LedgerPageBuilder.h"
#include "ReportRenderer.h"
#include "SummaryPageLayout.h"
#include "UnitZIZI_MXZ000_Preview.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

using Row = LedgerPageBuilder::Row;
using RowKind = LedgerPageBuilder::RowKind;

const QString kSelect =
    QStringLiteral(" select  DECODE(A.MC0000,'本月合计',NULL,'本年累计',NULL,substr(A.CZRQ00,5,2)) CZRQ01,"
                   "DECODE(A.MC0000,'本月合计',NULL,'本年累计',NULL,substr(A.CZRQ00,7,2)) CZRQ02,A.*  from "
                   "BM_SBTJ00_TEMP  A  "
                   "where  ID0000 =:lvID0000  order by CZRQ00,XM0007,BZ0000");

struct Fixture : LedgerFixture
{
    // Lines of a run straight into the work table: line i (from 1) adds i to the increase and
    // takes i as its balance; the lines named by totals are "本月合计" lines.
    void writeLines(int run, int count, const QList<int> &totals = {})
    {
        for (int i = 1; i <= count; ++i) {
            const bool total = totals.contains(i);
            exec(QStringLiteral(
                     "insert into BM_SBTJ00_TEMP (ID0000, CZRQ00, MC0000, BZ0000, XM0001, XM0002, "
                     "XM0003, XM0004, XM0005, XM0006, XM0007) values (:ID, :CZRQ00, :MC0000, :BZ0000, "
                     ":QTY, :AMOUNT, 0, 0, :QTY, :AMOUNT, :ORDER)"),
                 {{QStringLiteral("ID"), run},
                  {QStringLiteral("CZRQ00"), QStringLiteral("20240301")},
                  {QStringLiteral("MC0000"),
                   total ? QStringLiteral("本月合计") : QStringLiteral("第%1行").arg(i)},
                  // a total has no document: voucher "0", as the ledger procedures write it
                  {QStringLiteral("BZ0000"), total ? QStringLiteral("0") : QStringLiteral("V%1").arg(i)},
                  {QStringLiteral("QTY"), total ? 1000 : i},
                  {QStringLiteral("AMOUNT"), total ? 100000.0 : i * 100.0},
                  {QStringLiteral("ORDER"), i}});
        }
    }

    void openLines(LedgerPageLayout &layout, int run)
    {
        layout.qryGetZCMXZ_1->SetSQL(kSelect);
        layout.qryGetZCMXZ_1->setParam(QStringLiteral("lvID0000"), run);
        layout.qryGetZCMXZ_1->Open();
    }
};

int countOf(const QList<Row> &rows, RowKind kind, int from = 0, int to = -1)
{
    int n = 0;
    for (int i = from; i < (to < 0 ? rows.size() : to); ++i)
        n += rows.at(i).kind == kind ? 1 : 0;
    return n;
}

} // namespace

class TestLedgerPages : public QObject
{
    Q_OBJECT
private slots:
    void sixtyLinesOnPagesOfTwentyEight();
    void fullPageEndsWithoutBlankRows();
    void emptyRunPrintsTheHeader();
    void totalLinesAreNotCarried();
    void rowHeightComesFromThePage();
    void pageSettingsComeFromTheUser_data();
    void pageSettingsComeFromTheUser();
    void bothLayoutsPrintToPdf();
    void summaryPagesPrintAmountsWhole_data();
    void summaryPagesPrintAmountsWhole();
};

void TestLedgerPages::sixtyLinesOnPagesOfTwentyEight()
{
    Fixture f;
    f.writeLines(1, 60);
    TfrmZIZI_MXZ000_Preview layout;
    layout.RowsPerPage = 28;
    f.openLines(layout, 1);
    const QList<Row> rows = layout.PrintedRows();
    QCOMPARE(rows.size(), 84);
    // page 1: lines 1-28
    QCOMPARE(countOf(rows, RowKind::Line, 0, 28), 28);
    // page 2: the sums of lines 1-28, then lines 29-55
    QCOMPARE(rows.at(28).kind, RowKind::CarryForward);
    QCOMPARE(rows.at(28).texts.mid(3),
             (QStringList{QStringLiteral("承上页"), QStringLiteral("406"), QStringLiteral("40,600.00"),
                          QStringLiteral("0"), QStringLiteral("  "), QStringLiteral("28"),
                          QStringLiteral("2,800.00")}));
    QCOMPARE(rows.at(29).texts.at(3), QStringLiteral("第29行"));
    QCOMPARE(rows.at(55).texts.at(3), QStringLiteral("第55行"));
    // page 3: the sums of lines 1-55, lines 56-60 and 22 blank rows
    QCOMPARE(rows.at(56).kind, RowKind::CarryForward);
    QCOMPARE(rows.at(56).texts.at(4), QStringLiteral("1540"));
    QCOMPARE(rows.at(56).texts.at(8), QStringLiteral("55"));
    QCOMPARE(countOf(rows, RowKind::Line, 57, 62), 5);
    QCOMPARE(countOf(rows, RowKind::Blank), 22);
    const ReportDocument document = layout.Prepare();
    QCOMPARE(document.pageCount(), 3);
    QCOMPARE(layout.PageCount(), 3);
    QVERIFY(document.page(2).texts().contains(QStringLiteral("共3页    Page 3")));
}

void TestLedgerPages::fullPageEndsWithoutBlankRows()
{
    Fixture f;
    f.writeLines(1, 10);
    TfrmZIZI_MXZ000_Preview layout;
    layout.RowsPerPage = 10;
    f.openLines(layout, 1);
    const QList<Row> rows = layout.PrintedRows();
    QCOMPARE(rows.size(), 10);
    QCOMPARE(countOf(rows, RowKind::Line), 10);
    QCOMPARE(layout.Prepare().pageCount(), 1);
}

void TestLedgerPages::emptyRunPrintsTheHeader()
{
    Fixture f;
    TfrmZIZI_MXZ000_Preview1 layout;
    layout.qrlbTitle = QStringLiteral("固定资产台账");
    f.openLines(layout, 7);
    QCOMPARE(layout.PrintedRows().size(), 0);
    const ReportDocument document = layout.Prepare();
    QCOMPARE(document.pageCount(), 1);
    QVERIFY(document.page(0).texts().contains(QStringLiteral("固定资产台账")));
    QVERIFY(document.page(0).texts().contains(QStringLiteral("确认人")));
}

void TestLedgerPages::totalLinesAreNotCarried()
{
    Fixture f;
    // line 3 is a month total between the lines; the page turns after line 4
    f.writeLines(1, 6, {3});
    TfrmZIZI_MXZ000_Preview layout;
    layout.RowsPerPage = 4;
    f.openLines(layout, 1);
    const QList<Row> rows = layout.PrintedRows();
    QCOMPARE(rows.at(2).texts.at(3), QStringLiteral("本月合计"));
    QCOMPARE(rows.at(2).texts.at(0), QString()); // no month on a total line
    QCOMPARE(rows.at(2).texts.at(2), QString()); // and no voucher
    QCOMPARE(rows.at(1).texts.at(2), QStringLiteral("V2"));
    QCOMPARE(rows.at(4).kind, RowKind::CarryForward);
    // lines 1, 2 and 4 add up; the balance is line 4's
    QCOMPARE(rows.at(4).texts.at(4), QStringLiteral("7"));
    QCOMPARE(rows.at(4).texts.at(8), QStringLiteral("4"));
    QCOMPARE(rows.at(4).texts.at(9), QStringLiteral("400.00"));
}

void TestLedgerPages::rowHeightComesFromThePage()
{
    LedgerPageBuilder builder;
    PageSetup setup;
    setup.paper = PageSetup::customPaper(2400, 2860);
    setup.margins = QMarginsF(100, 100, 100, 100);
    builder.setPageSetup(setup);
    builder.setPageHeader(300, {});
    builder.setHeadingRowHeight(60);
    builder.setClosingBandHeight(20);
    builder.setRowsPerPage(28);
    // (2860 - 100 - 100 - 300 - 2 x 60 - 20) div 28, in whole units
    QCOMPARE(builder.rowHeight(), 79.0);
    builder.setRowsPerPage(10);
    QCOMPARE(builder.rowHeight(), 222.0);
    // the R rows and the closing band fit the page: no page is broken by the engine
    builder.setColumns({{QString(), QStringLiteral("摘要"), 500}});
    QList<LedgerPageBuilder::Line> lines;
    for (int i = 0; i < 25; ++i)
        lines << LedgerPageBuilder::Line{{QStringLiteral("x")}, {}, false};
    QCOMPARE(builder.build(lines).pageCount(), 3);
}

void TestLedgerPages::pageSettingsComeFromTheUser_data()
{
    QTest::addColumn<QString>("direction");
    QTest::addColumn<bool>("landscape");
    QTest::newRow("0: portrait") << "0" << false;
    QTest::newRow("1: landscape") << "1" << true;
    QTest::newRow("empty: landscape") << "" << true;
}

void TestLedgerPages::pageSettingsComeFromTheUser()
{
    QFETCH(QString, direction);
    QFETCH(bool, landscape);
    Fixture f;
    Param_SF_USER_PageDirect = direction;
    Param_SB_USER_ZBWidth = 250;
    Param_SB_USER_ZBHeigh = 300;
    Param_SB_USER_SBJ00 = QStringLiteral("15");
    Param_SB_USER_XBJ00 = QStringLiteral("12");
    Param_SB_USER_ZBJ00 = QStringLiteral("8");
    Param_SB_USER_YBJ00 = QStringLiteral("x"); // not a number: the default 10
    Param_SB_USER_HS000 = QStringLiteral("25");
    const PageSetup setup = LedgerPageSetup();
    QCOMPARE(setup.orientation == QPageLayout::Landscape, landscape);
    QCOMPARE(setup.margins, QMarginsF(80, 150, 100, 120));
    QCOMPARE(setup.paperSize(), landscape ? QSizeF(3000, 2500) : QSizeF(2500, 3000));
    QCOMPARE(LedgerRowsPerPage(), 25);
}

void TestLedgerPages::bothLayoutsPrintToPdf()
{
    Fixture f;
    f.writeLines(1, 30);
    QTemporaryDir dir;
    for (const bool book : {false, true}) {
        std::unique_ptr<LedgerPageLayout> layout;
        if (book)
            layout = std::make_unique<TfrmZIZI_MXZ000_Preview1>();
        else
            layout = std::make_unique<TfrmZIZI_MXZ000_Preview>();
        layout->qrlbYYMC00 = QStringLiteral("示范医院");
        layout->qrlbTitle = book ? QStringLiteral("固定资产台账") : QStringLiteral("固定资产分类账");
        layout->qrlbYear = QStringLiteral("2024");
        layout->ApplyPageSettings();
        layout->RowsPerPage = 28;
        f.openLines(*layout, 1);
        const QString file = dir.filePath(book ? QStringLiteral("book.pdf") : QStringLiteral("ledger.pdf"));
        QString error;
        QVERIFY2(ReportRenderer::writePdf(layout->Prepare(), file, &error), qPrintable(error));
        QCOMPARE(PdfTools::pageCount(file), 2);
        const QString second = PdfTools::text(file, 2);
        QVERIFY2(second.contains(QStringLiteral("承上页")), qPrintable(second));
        QVERIFY(second.contains(QStringLiteral("第30行")));
        QCOMPARE(second.contains(QStringLiteral("共2页")), !book);
        // quantities as amounts in the 台账, plainly in the other ledgers: line 29's increase
        QVERIFY(second.contains(book ? QStringLiteral("29.00") : QStringLiteral("2,900.00")));
        QVERIFY(PdfTools::text(file, 1).contains(QStringLiteral("示范医院")));
    }
}

void TestLedgerPages::summaryPagesPrintAmountsWhole_data()
{
    QTest::addColumn<int>("layout");
    QTest::newRow("固定资产增减汇总表") << 0;
    QTest::newRow("固定资产分科增减汇总表") << 1;
    QTest::newRow("库存固定资产变动汇总表") << 2;
}

// A summary's total of eleven digits before the point prints whole inside its amount column, on
// the page's own paper and on the narrow paper a user may set.
void TestLedgerPages::summaryPagesPrintAmountsWhole()
{
    QFETCH(int, layout);
    Fixture f;
    std::unique_ptr<SummaryPageLayout> page;
    if (layout == 0)
        page = std::make_unique<TfrmZIZI_PMHZB0_Preview>();
    else if (layout == 1)
        page = std::make_unique<TfrmZIZI_PMHZFK_Preview>();
    else
        page = std::make_unique<TfrmZIZI_KUICUN_RBB000_Preview>();
    Query rows;
    rows.SetSQL(QStringLiteral("select '合计' MC0000, 12 XM0001, 19999988112.98 XM0002, 3 XM0003, "
                               "9999999999.99 XM0004, 1 XM0005, -9999999999.99 XM0006, 14 XM0007, "
                               "19999988112.98 XM0008 from dual"));
    rows.Open();
    page->SetQuery(&rows);
    const QString amount = QStringLiteral("19,999,988,112.98");
    QTemporaryDir dir;
    for (const double width : {0.0, 180.0}) {
        if (width > 0)
            page->SetPage(width, 297, false);
        const QString file = dir.filePath(QStringLiteral("summary%1.pdf").arg(width));
        QString error;
        QVERIFY2(ReportRenderer::writePdf(page->Prepare(), file, &error), qPrintable(error));
        const QStringList words = PdfTools::text(file).split(QRegularExpression(QStringLiteral("\\s+")));
        for (const QString &figure :
             {amount, QStringLiteral("9,999,999,999.99"), QStringLiteral("-9,999,999,999.99")})
            QVERIFY2(words.contains(figure),
                     qPrintable(figure + QLatin1Char(' ') + words.join(QLatin1Char(' '))));
        // the opening amount's column, from the page's left edge, in points
        const ReportElement *opening = nullptr;
        for (const ReportElement &e : page->QuickRep1.Detail.elements())
            if (e.field == QLatin1String("XM0002"))
                opening = &e;
        QVERIFY(opening);
        const qreal points = 72 / ReportUnits::perInch;
        const qreal left = (page->QuickRep1.Page.margins.left() + opening->rect.left()) * points;
        const qreal right = (page->QuickRep1.Page.margins.left() + opening->rect.right()) * points;
        const QRectF word = PdfTools::wordBox(file, amount);
        QVERIFY2(word.left() >= left - 0.5 && word.right() <= right + 0.5,
                 qPrintable(QStringLiteral("%1..%2 outside %3..%4")
                                .arg(word.left())
                                .arg(word.right())
                                .arg(left)
                                .arg(right)));
    }
}

QTEST_MAIN(TestLedgerPages)
#include "tst_ledgerpages.moc"
