// The template preview window: the report menu's entry, the workbook mirror of the grid pages,
// page navigation and zoom, printing a page range, and running the template again.
#include "PdfTools.h"
#include "F1Book.h"
#include "HisPublic.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "ReportPageView.h"
#include "ReportZoomBox.h"
#include "TemplateFixture.h"
#include "Unit_Tpl_Preview.h"

#include <QAction>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace TemplateFixture;

namespace {

// The header fills y 300 to 400 and the body 400 to 2400. The title and signature labels therefore
// sit above the grid, and the remark label at top 2500 falls below it.
const QRect kArea(100, 300, 1800, 2100); // 20 body rows of 100 under one header row

// A list over TST_ITEMS: a title and a signature line above the grid, a remark below it, and
// the count of the rows in the total footer.
void listTemplate(HisConnection &db, int id, int menuShow, int rows)
{
    // Item N is named 物品N, as the expected texts show. Twenty body rows fit a page, so 25 rows
    // make pages of 20 and 5, and 45 rows make 20, 20 and 5.
    createItems(db, rows);
    // The export tests vary F_MENUSHOW. With 1 the export button shows and the workbook is filled.
    // With 0 the button is hidden and the workbook stays empty.
    addTemplate(db, id, QStringLiteral("库存清单"), QString(), 210, 297,
                {{QStringLiteral("F_MENUSHOW"), menuShow}});
    // Top 100 plus height 100 puts the title's foot at 200. That is why the workbook's first row
    // is 200 × 5.63 = 1126 high.
    addLabel(db, id, 1, QStringLiteral("库存清单"), QString(), QRect(100, 100, 1800, 100),
             {{QStringLiteral("F_FontStyle"), QStringLiteral("1")}});
    // The label's top is 200 and the edit's is 215. They are close enough that the workbook writes
    // both on row 2, with the user name set in init after the caption.
    addLabel(db, id, 2, QStringLiteral("制表："), QString(), QRect(100, 200, 300, 80));
    addEdit(db, id, 1, QStringLiteral("XT_YGMC"), QRect(400, 215, 300, 80));
    addLabel(db, id, 3, QStringLiteral("备注"), QString(), QRect(100, 2500, 600, 80));
    addGrid(db, id, 1, QStringLiteral("select NAME, QTY from TST_ITEMS order by ID"), kArea, 100, 100);
    addColumn(db, id, 1, 0, QStringLiteral("名称"), QStringLiteral("NAME"), 600);
    // F_ColAlign "1" right-aligns the QTY body. F_ColPageType "1" puts a footer only after the
    // last row, and F_ColDataType "1" makes that footer count rows.
    addColumn(db, id, 1, 1, QStringLiteral("数量"), QStringLiteral("QTY"), 300,
              {{QStringLiteral("F_ColAlign"), QStringLiteral("1")},
               {QStringLiteral("F_ColPageType"), QStringLiteral("1")},
               {QStringLiteral("F_ColDataType"), QStringLiteral("1")}});
    commit(db);
}

// Valid only for a dialog that really is a TFrm_Tpl_Preview. static_cast does no check, so the
// parameter dialogs the script also answers must not pass through here.
TFrm_Tpl_Preview &preview(QDialog &dialog)
{
    return static_cast<TFrm_Tpl_Preview &>(dialog);
}

} // namespace

class TestTplPreview : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test. "G" matches the system code the templates load under, and the user
    // name is what the XT_YGMC edit prints into the workbook.
    void init()
    {
        LoginState.SystemCode = QStringLiteral("G");
        LoginState.CurUserName = QStringLiteral("张三");
    }

    void workbookMirrorsTheGridPages()
    {
        TestDatabase database;
        listTemplate(database.db(), 1, 1, 25);
        // Handlers answer dialogs in the order they open, and dialogs() records their titles.
        // Every handler here closes its dialog before returning.
        MessageDialogs::Script script;
        script.handleDialog([](QDialog &dialog) {
            TFrm_Tpl_Preview &w = preview(dialog);
            QVERIFY(!w.TlBtnExport->isHidden());
            QVERIFY(!w.TlBtnRefresh->isHidden());
            // 25 rows at 20 per page give two pages.
            QCOMPARE(w.PrintPreview->pageCount(), 2);
            TF1Book *book = w.F1Book1;
            const auto cell = [book](int row, int col) { return book->TextSRC(1, row, col); };
            // Page 1: the two lines above the grid, the header, 20 rows, the line below.
            QCOMPARE(cell(1, 1), QStringLiteral("库存清单"));
            QCOMPARE(cell(2, 1), QStringLiteral("制表：    张三")); // tops 15 units apart share a line
            QCOMPARE(cell(3, 1), QStringLiteral("名称"));
            QCOMPARE(cell(3, 2), QStringLiteral("数量"));
            QCOMPARE(cell(4, 1), QStringLiteral("物品1"));
            QCOMPARE(cell(23, 1), QStringLiteral("物品20"));
            QCOMPARE(cell(24, 1), QStringLiteral("备注"));
            QVERIFY(book->sheet().pageBreaks().contains(23));
            // Page 2 after it, with the total row.
            QCOMPARE(cell(25, 1), QStringLiteral("库存清单"));
            QCOMPARE(cell(27, 1), QStringLiteral("名称"));
            QCOMPARE(cell(28, 1), QStringLiteral("物品21"));
            QCOMPARE(cell(32, 1), QStringLiteral("物品25"));
            // The footer shows 25, not 5, because the count runs over the rows of every page.
            QCOMPARE(cell(33, 2), QStringLiteral("25"));
            QCOMPARE(cell(34, 1), QStringLiteral("备注"));
            // Page 2 adds ten lines to page 1's 24: title, signature line, header, five rows,
            // total and remark. That gives 34; two grid columns give MaxCol 2.
            QCOMPARE(book->MaxRow(), 34);
            QCOMPARE(book->MaxCol(), 2);
            // Formats: the bold title centred over the columns, the body ruled and aligned.
            QVERIFY(book->sheet().mergeAt(1, 2).has_value());
            QCOMPARE(book->sheet().style(1, 1).AlignHorizontal, int(F1HAlignCenter));
            QCOMPARE(book->sheet().style(2, 1).AlignHorizontal, int(F1HAlignLeft));
            QCOMPARE(book->sheet().style(5, 2).AlignHorizontal, int(F1HAlignRight));
            QCOMPARE(book->sheet().borders(10, 2).Right, int(F1BorderThin));
            // Template units scale by 13.83 for widths and 5.63 for heights. A width of 600
            // becomes 8298, and a height of 80 becomes 450.
            QCOMPARE(book->sheet().colWidth(1), qRound(600 * 13.83));
            QCOMPARE(book->sheet().rowHeight(2), qRound(80 * 5.63));
            QCOMPARE(book->sheet().rowHeight(1),
                     qRound(200 * 5.63)); // the first line takes the space above it

            // The workbook as written to an xlsx file.
            QTemporaryDir dir;
            const QString file = dir.filePath(QStringLiteral("清单.xlsx"));
            book->WriteBook(file, F1FileXlsx);
            QVERIFY(QFileInfo(file).size() > 0);
            dialog.reject();
        });
        // The call returns true although the handler rejected the dialog. The last test shows it
        // returns false when the template fails to load.
        QVERIFY(ShowTemplatePreview(1));
        // This template has no parameters, so the preview is the only dialog that opens.
        QCOMPARE(script.dialogs(), QStringList{QStringLiteral("打印预览")});
    }

    // Columns wider than the grid print in windows, page after page with the same rows. The
    // workbook keeps every column of each window, also when a later window is narrower (the
    // sheet's last column then stays the widest window's), in the sheet and in the xlsx.
    void workbookKeepsEveryColumnOfAWideGrid()
    {
        TestDatabase database;
        createItems(database.db(), 3);
        addTemplate(database.db(), 5, QStringLiteral("宽表"), QString(), 210, 297,
                    {{QStringLiteral("F_MENUSHOW"), 1}});
        addLabel(database.db(), 5, 1, QStringLiteral("宽表"), QString(), QRect(100, 100, 1800, 100),
                 {{QStringLiteral("F_FontStyle"), QStringLiteral("1")}});
        addLabel(database.db(), 5, 2, QStringLiteral("备注"), QString(), QRect(100, 2500, 600, 80));
        addGrid(database.db(), 5, 1,
                QStringLiteral("select NAME, DEPT, QTY, PRICE from TST_ITEMS order by ID"), kArea, 100, 100);
        addColumn(database.db(), 5, 1, 0, QStringLiteral("名称"), QStringLiteral("NAME"), 600);
        addColumn(database.db(), 5, 1, 1, QStringLiteral("科室"), QStringLiteral("DEPT"), 600);
        addColumn(database.db(), 5, 1, 2, QStringLiteral("数量"), QStringLiteral("QTY"), 500);
        addColumn(database.db(), 5, 1, 3, QStringLiteral("单价"), QStringLiteral("PRICE"), 1500);
        // Widths 600, 600 and 500 add to 1700 and fit the grid's 1800, but adding 1500 would not.
        // 单价 therefore moves to a second window, and the preview has two pages.
        commit(database.db());
        MessageDialogs::Script script;
        script.handleDialog([](QDialog &dialog) {
            TFrm_Tpl_Preview &w = preview(dialog);
            QCOMPARE(w.PrintPreview->pageCount(), 2);
            TF1Book *book = w.F1Book1;
            // Page 1: 名称, 科室 and 数量 under the title; page 2: 单价 alone, the same rows.
            const QStringList expected = {QStringLiteral("宽表||"),        QStringLiteral("名称|科室|数量"),
                                          QStringLiteral("物品1|科室1|1"), QStringLiteral("物品2|科室1|2"),
                                          QStringLiteral("物品3|科室1|3"), QStringLiteral("备注||"),
                                          QStringLiteral("宽表||"),        QStringLiteral("单价||"),
                                          QStringLiteral("2.5||"),         QStringLiteral("2.5||"),
                                          QStringLiteral("2.5||"),         QStringLiteral("备注||")};
            // Reading three columns of every row gives 12 lines. Each window contributes title,
            // header, three items and remark, and page 2 leaves columns 2 and 3 empty.
            QStringList found;
            for (int row = 1; row <= book->MaxRow(); ++row) {
                QStringList cells;
                for (int col = 1; col <= 3; ++col)
                    cells << book->TextSRC(1, row, col);
                found << cells.join(QLatin1Char('|'));
            }
            QCOMPARE(found, expected);
            QCOMPARE(book->MaxCol(), 3);
            // Each title is merged over its own page's columns.
            QCOMPARE(book->sheet().mergeAt(1, 1)->Col2, 3);
            QCOMPARE(book->sheet().mergeAt(7, 1), std::nullopt);

            QTemporaryDir dir;
            const QString file = dir.filePath(QStringLiteral("宽表.xlsx"));
            book->WriteBook(file, F1FileXlsx);
            // Reads the worksheet XML straight out of the xlsx with the external unzip tool, which
            // must be on the path. The wait allows 60 seconds.
            QProcess unzip;
            unzip.start(QStringLiteral("unzip"),
                        {QStringLiteral("-p"), file, QStringLiteral("xl/worksheets/sheet1.xml")});
            QVERIFY(unzip.waitForFinished(60000));
            const QString sheetXml = QString::fromUtf8(unzip.readAllStandardOutput());
            // The body cells of the second and third columns are written, the numbers as numbers.
            for (const char *cell : {"<c r=\"B3\"", "<c r=\"C3\"", "<c r=\"C5\""})
                QVERIFY2(sheetXml.contains(QLatin1String(cell)), cell);
            // A1:C12 covers the 12 rows and the widest window's three columns, even though the
            // second window fills only one.
            QVERIFY(sheetXml.contains(QStringLiteral("<dimension ref=\"A1:C12\"/>")));
            dialog.reject();
        });
        QVERIFY(ShowTemplatePreview(5));
    }

    void noExportWithoutTheMenuFlag()
    {
        TestDatabase database;
        // With the menu flag at 0 the export button is hidden. The workbook is left at a single
        // row with no stored cells, so nothing is written to it.
        listTemplate(database.db(), 2, 0, 5);
        MessageDialogs::Script script;
        script.handleDialog([](QDialog &dialog) {
            TFrm_Tpl_Preview &w = preview(dialog);
            QVERIFY(w.TlBtnExport->isHidden());
            QCOMPARE(w.F1Book1->MaxRow(), 1);
            QVERIFY(w.F1Book1->sheet().storedCells().isEmpty());
            dialog.reject();
        });
        QVERIFY(ShowTemplatePreview(2));
    }

    void navigationAndZoom()
    {
        TestDatabase database;
        // 45 rows give three pages of 20, 20 and 5.
        listTemplate(database.db(), 3, 0, 45);
        MessageDialogs::Script script;
        script.handleDialog([](QDialog &dialog) {
            TFrm_Tpl_Preview &w = preview(dialog);
            QCOMPARE(w.EdtPage->text(), QStringLiteral("1"));
            // actNext moves one page and EdtPage follows. actLast goes to page 3, and currentPage
            // counts from 1.
            w.actNext->trigger();
            QCOMPARE(w.EdtPage->text(), QStringLiteral("2"));
            w.actLast->trigger();
            QCOMPARE(w.PrintPreview->currentPage(), 3);
            // EdtPageExit reads the field back and corrects it. Text that is not a number ends on
            // page 1, and 9, past the last page, ends on 3.
            w.EdtPage->setText(QStringLiteral("x"));
            w.EdtPageExit();
            QCOMPARE(w.EdtPage->text(), QStringLiteral("1"));
            w.EdtPage->setText(QStringLiteral("9"));
            w.EdtPageExit();
            QCOMPARE(w.EdtPage->text(), QStringLiteral("3"));
            // The zoom box follows the actions. Fit page shows 整页 and sets FitPage; actual size
            // shows 100% with zoomPercent 100.
            w.actFullPage->trigger();
            QCOMPARE(w.cbbZoomComboBox->currentText(), QStringLiteral("整页"));
            QCOMPARE(w.PrintPreview->zoomMode(), ReportPageView::ZoomMode::FitPage);
            w.actOrg->trigger();
            QCOMPARE(w.cbbZoomComboBox->currentText(), QStringLiteral("100%"));
            QCOMPARE(w.PrintPreview->zoomPercent(), 100.0);
            // The preview is closed through actClose here instead of reject.
            w.actClose->trigger();
        });
        QVERIFY(ShowTemplatePreview(3));
    }

    void printsAPageRange()
    {
        TestDatabase database;
        listTemplate(database.db(), 4, 0, 45);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("range.pdf"));
        // CurrentPrinter is shared by all tests. Output goes to the temporary PDF, and the file
        // name is cleared again at the end so later tests do not write there.
        CurrentPrinter().setOutputFormat(QPrinter::PdfFormat);
        CurrentPrinter().setOutputFileName(file);

        MessageDialogs::Script script;
        script.handleDialog([](QDialog &dialog) {
            TFrm_Tpl_Preview &w = preview(dialog);
            QVERIFY(w.actPrint->isEnabled());
            // actPrintNo opens the range dialog, which the second handler answers while this
            // handler is still running. Afterwards the print-page panel must be hidden again and
            // parented to the preview.
            w.actPrintNo->trigger();
            QVERIFY(w.pnlPrintPage->isHidden());
            QCOMPARE(w.pnlPrintPage->parentWidget(), &w);
            dialog.reject();
        });
        script.handleDialog([](QDialog &range) {
            QCOMPARE(range.windowTitle(), QStringLiteral("指定打印页码范围"));
            // The range dialog's radio button and field carry the same object names as the
            // preview's rbPrintPage and edtPageRange.
            range.findChild<QRadioButton *>(QStringLiteral("rbPrintPage"))->setChecked(true);
            // Typing 2a-3 leaves 2-3, because the field drops the letter.
            QTest::keyClicks(range.findChild<QLineEdit *>(QStringLiteral("edtPageRange")),
                             QStringLiteral("2a-3"));
            QCOMPARE(range.findChild<QLineEdit *>(QStringLiteral("edtPageRange"))->text(),
                     QStringLiteral("2-3"));
            QTest::mouseClick(range.findChild<QPushButton *>(QStringLiteral("btnPrint")), Qt::LeftButton);
        });
        QVERIFY(ShowTemplatePreview(4));
        // Pages 2 and 3 of three give a two-page PDF. Its first page is report page 2, which
        // begins at 物品21; page 3 begins at 物品41.
        QCOMPARE(PdfTools::pageCount(file), 2);
        QVERIFY(PdfTools::text(file, 1).contains(QStringLiteral("物品21")));
        CurrentPrinter().setOutputFileName(QString());

        // The ranges the panel reads.
        TFrm_Tpl_Preview w;
        // chosenRange returns the first and last page, where a last page of 0 means no end bound.
        // Empty text gives (1, 0), one number fills both ends, and a leading dash starts at 1. No
        // template needs to be loaded for this.
        w.rbPrintPage->setChecked(true);
        const QList<QPair<QString, QPair<int, int>>> cases = {{QString(), {1, 0}},
                                                              {QStringLiteral("5-12"), {5, 12}},
                                                              {QStringLiteral("7"), {7, 7}},
                                                              {QStringLiteral("-4"), {1, 4}}};
        for (const auto &c : cases) {
            w.edtPageRange->setText(c.first);
            QCOMPARE(w.chosenRange(), c.second);
        }
        // All pages ignores the -4 still in the field and gives (1, 0).
        w.rbAllPage->setChecked(true);
        QCOMPARE(w.chosenRange(), qMakePair(1, 0));
    }

    void cancelledRangePrintsNothing()
    {
        TestDatabase database;
        listTemplate(database.db(), 5, 0, 5);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("none.pdf"));
        CurrentPrinter().setOutputFormat(QPrinter::PdfFormat);
        CurrentPrinter().setOutputFileName(file);
        MessageDialogs::Script script;
        script.handleDialog([](QDialog &dialog) {
            preview(dialog).actPrintNo->trigger();
            dialog.reject();
        });
        script.handleDialog([](QDialog &range) {
            // Button1 cancels the range dialog. Nothing prints, so the PDF file is never created.
            QTest::mouseClick(range.findChild<QPushButton *>(QStringLiteral("Button1")), Qt::LeftButton);
        });
        QVERIFY(ShowTemplatePreview(5));
        QVERIFY(!QFile::exists(file));
        CurrentPrinter().setOutputFileName(QString());
    }

    void refreshRunsTheTemplateAgain()
    {
        TestDatabase database;
        listTemplate(database.db(), 6, 0, 5);
        // The MC parameter makes a 库存清单_参数 dialog open before each preview, and answerParams
        // accepts it with BtnOk.
        addParam(database.db(), 6, 1, QStringLiteral("MC"), 0, 0);
        commit(database.db());
        MessageDialogs::Script script;
        const auto answerParams = [](QDialog &dialog) {
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("BtnOk")), Qt::LeftButton);
        };
        script.handleDialog(answerParams);
        script.handleDialog([](QDialog &dialog) {
            // Refresh hides the preview at once and runs the template again. A second parameter
            // dialog and a second preview follow, answered by the next two handlers in turn.
            QTest::mouseClick(preview(dialog).TlBtnRefresh, Qt::LeftButton);
            QVERIFY(!dialog.isVisible());
        });
        script.handleDialog(answerParams);
        script.handleDialog([](QDialog &dialog) { dialog.reject(); });
        QVERIFY(ShowTemplatePreview(6));
        QCOMPARE(script.dialogs(),
                 QStringList({QStringLiteral("库存清单_参数"), QStringLiteral("打印预览"),
                              QStringLiteral("库存清单_参数"), QStringLiteral("打印预览")}));
    }

    // The document print hands in its own rows; the preview it creates offers the export.
    void callerDataSets()
    {
        TestDatabase database;
        listTemplate(database.db(), 8, 0, 3);
        // F_DataSrc=1 makes the template print the detail rows the caller sets instead of running
        // its grid SQL. The caller's query skips 物品1.
        database.db().exec(QStringLiteral("update T_CTLTEMP set F_DataSrc=1 where F_TEMPID=8"));
        commit(database.db());
        Query detail;
        detail.SetSQL(QStringLiteral("select NAME, QTY from TST_ITEMS where ID >= 2 order by ID"));
        detail.Open();
        // A preview built directly, not through ShowTemplatePreview, offers export even though the
        // template's F_MENUSHOW is 0.
        TFrm_Tpl_Preview w;
        QVERIFY(w.exportVisible());
        // The data set is set before LoadTemplate. The last check shows that loading keeps the
        // caller's pointer.
        w.PrintTemplate().setDetailDataSet(&detail);
        QVERIFY(w.LoadTemplate({}, 8, QStringLiteral("G")));
        w.RenderDocument();
        QCOMPARE(textsStartingWith(w.document(), 0, QStringLiteral("物品")),
                 QStringList({QStringLiteral("物品2"), QStringLiteral("物品3")}));
        // Workbook row 4 is the first body row, after the title, the signature line and the
        // header.
        QCOMPARE(w.F1Book1->TextSRC(1, 4, 1), QStringLiteral("物品2"));
        QCOMPARE(w.PrintTemplate().detailDataSet(), &detail);
    }

    void templateThatDoesNotLoadShowsNothing()
    {
        TestDatabase database;
        listTemplate(database.db(), 7, 0, 5);
        addParam(database.db(), 7, 1, QStringLiteral("MC"), 0, 0);
        commit(database.db());
        MessageDialogs::Script script;
        script.handleDialog([](QDialog &dialog) {
            // Cancelling the parameter dialog stops the template from loading. ShowTemplatePreview
            // returns false, no preview opens, and only that one dialog is recorded.
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("BtnCancel")), Qt::LeftButton);
        });
        QVERIFY(!ShowTemplatePreview(7));
        QCOMPARE(script.dialogs().size(), 1);
    }
};

QTEST_MAIN(TestTplPreview)
#include "tst_tplpreview.moc"
