// The reports as a user meets them on the demo database, through the main window's menus: the
// spreadsheet report designed, previewed and printed; a parameter added on the advanced page; the
// designer kept from a store keeper; the integrated SQL and procedure reports, with a hostile value
// and a failing pre-processing; and a grid printed through the report page and kept as a ".QR" file.
#include "PdfTools.h"
#include "DataGrid.h"
#include "F1Book.h"
#include "F1BookFile.h"
#include "GridReport.h"
#include "InHouseEdits.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "PrintingWindows.h"
#include "ReportFixture.h"
#include "ReportPreviewDialog.h"
#include "ReportRenderer.h"
#include "ShellServices.h"
#include "UnitBB_FORM.h"
#include "UnitMZSF_PreviewSFRBB.h"
#include "UnitMain.h"
#include "UnitParamForm.h"
#include "UnitReportBuild.h"
#include "UnitRpZBPreview.h"
#include "UnitShowReport.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace ReportFixture;

namespace {

struct Road : Fixture
{
    // The main window is released before the fixture base, in the destructor, so it never outlives
    // the database the Fixture sets up.
    std::unique_ptr<TfrmMain> main;

    explicit Road(int user = kDemoUser) : Fixture(user)
    {
        addReceipts();
        // The hook is set before the main window is built and cleared only after it is reset, so
        // it stays set for the main window's whole life.
        ShellServices.RegisterWindowClasses = RegisterPrintingWindows;
        main = std::make_unique<TfrmMain>();
        main->resize(1200, 800);
        main->show();
        main->activateWindow();
        // A window that is not active only logs a warning. The test goes on and fails later at the
        // first key or click that needs focus.
        if (!QTest::qWaitForWindowActive(main.get()))
            qWarning("the main window did not become active");
    }
    ~Road()
    {
        // Order matters: the window goes first, then the hook it may still use is cleared.
        main.reset();
        ShellServices.RegisterWindowClasses = {};
    }

    // Returns null when the menu entry is missing, hidden or disabled. Otherwise it triggers the
    // entry and returns the first child of type Window under main, so the opened window must be
    // parented to main to be found.
    template <typename Window> Window *openFromMenu(const QString &caption)
    {
        QAction *entry = main->MenuEntry(caption);
        if (!entry || !entry->isVisible() || !entry->isEnabled())
            return nullptr;
        entry->trigger();
        return main->findChild<Window *>();
    }
};

void clickItem(QTreeWidget *tree, QTreeWidgetItem *item)
{
    // Scrolling first keeps visualItemRect inside the viewport. A click at the rect of an
    // off-screen row would land outside the tree.
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

QTreeWidgetItem *child(QTreeWidgetItem *parent, const QString &text)
{
    // This is a linear search of column 0 that returns the first match. A null parent or no match
    // gives nullptr, so calls can be chained and a single QVERIFY on the last one covers every
    // level.
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    return nullptr;
}

QToolButton *toolButton(QWidget *window, const char *name)
{
    return window->findChild<QToolButton *>(QLatin1String(name));
}

// Types the code into the lookup: its popup lists what matches and Enter takes the first row.
bool chooseInLookup(TInputEditBDE *lookup, const QString &code)
{
    lookup->setFocus();
    // code must not be empty. Its first character is typed into the lookup to open the popup, and
    // the rest goes into the popup's own input field.
    QTest::keyClick(lookup, code.at(0).toLatin1());
    // The comma expression logs a warning and returns false. Each wait gives up after 2 s.
    if (!QTest::qWaitFor([lookup] { return lookup->popup()->isVisible(); }, 2000))
        return qWarning("popup not shown"), false;
    auto *input = lookup->popup()->findChild<QLineEdit *>(QStringLiteral("EditInput"));
    QTest::keyClicks(input, code.mid(1));
    if (!QTest::qWaitFor([lookup] { return lookup->popup()->grid()->rowCount() > 0; }, 2000))
        return qWarning("nothing listed"), false;
    QTest::keyClick(input, Qt::Key_Return);
    // Success is judged by the lookup's result list holding at least 4 entries after Enter takes
    // the first listed row.
    return QTest::qWaitFor([lookup] { return lookup->ResultList.size() >= 4; }, 2000);
}

// Runs the integrated report chosen in the window and hands back the preview's pages.
QStringList runIntegrated(TFrmBB_FORM *window, MessageDialogs::Script &script, ReportDocument *kept = nullptr)
{
    QStringList texts;
    // The handler must be registered before the click, because the preview opens as a dialog
    // during the click. Texts from every page are appended in page order, and a non-preview dialog
    // is rejected without adding anything.
    script.handleDialog([&texts, kept](QDialog &dialog) {
        auto *preview = qobject_cast<ReportPreviewDialog *>(&dialog);
        if (preview) {
            for (int p = 0; p < preview->document().pageCount(); ++p)
                texts += preview->document().page(p).texts();
            if (kept)
                *kept = preview->document();
        }
        dialog.reject();
    });
    QTest::mouseClick(window->BitBtn1, Qt::LeftButton);
    return texts;
}

// A posted receipt of the store as the receipt window writes it: the supplier on its line, none in
// its header.
void addWindowReceipt(Road &road, int id, const QString &date, int supplier, double amount)
{
    // The header carries no supplier; only the detail line's CJID00 does. The number pads id to
    // two digits, so id 11 gives 2024000011 and id 1 would give 2024000001.
    road.exec(
        QStringLiteral("insert into SB_RCK000 (RCKID0, RCKDH0, LXID00, DJLX00, CKBH00, DJRQ00, SHBZ00) "
                       "values (:ID, :DH, 1, '1', 201, :RQ, '2')"),
        {{"ID", id}, {"DH", QStringLiteral("20240000%1").arg(id, 2, 10, QLatin1Char('0'))}, {"RQ", date}});
    road.exec(QStringLiteral("insert into SB_RCKMX0 (RCMXID, RCKID0, SBID00, ZWPM00, CJID00, SL0000, DJ0000, "
                             "ZJE000) values (:MX, :ID, 1001, '心电监护仪', :CJ, 1, :JE, :JE)"),
              {{"MX", id * 100 + 1}, {"ID", id}, {"CJ", supplier}, {"JE", amount}});
    road.commit();
}

} // namespace

class TestReportsRoad : public QObject
{
    Q_OBJECT

private slots:
    void spreadsheetReportIsDesignedPreviewedAndPrinted()
    {
        Road road;
        auto *designer = road.openFromMenu<TfrmReportBuild>(QStringLiteral("自定义报表"));
        QVERIFY(designer);
        // A short pause lets the designer finish showing before its tree is read.
        QTest::qWait(50);

        // 1. The demo report under its system; "[制表人]" inserted through the editor's menu; saved.
        QTreeWidgetItem *system = child(designer->TreeView1->topLevelItem(0), QStringLiteral("Ostrel"));
        QTreeWidgetItem *report = child(system, QStringLiteral("入库汇总表"));
        QVERIFY(report);
        designer->TreeView1->expandItem(system);
        clickItem(designer->TreeView1, report);
        QCOMPARE(designer->currentReportNode(), report);
        TF1Book *book = designer->F1Book1;
        // Cell (2, 1) holds the header line with the date and store placeholders. A single click
        // selects it and the double click opens the in-cell editor Edit1.
        const QPoint cell = book->RangeRect(F1Range::cell(2, 1)).center();
        QTest::mouseClick(book->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(book->viewport(), Qt::LeftButton, {}, cell);
        QLineEdit *editor = designer->Edit1;
        QVERIFY(editor->isVisible());
        // The cursor moves to the end without selecting, so the placeholder inserted from the menu
        // is appended rather than replacing the text.
        editor->end(false);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5),
                                    editor->mapToGlobal(QPoint(5, 5)));
        // The context menu event is sent directly to the editor. QTRY_VERIFY then waits for the
        // popup to appear.
        QApplication::sendEvent(editor, &menuEvent);
        QTRY_VERIFY(designer->PopupMenu1->isVisible());
        for (QAction *a : designer->PopupMenu1->actions())
            if (a->text() == QStringLiteral("[制表人]"))
                a->trigger();
        designer->PopupMenu1->close();
        QVERIFY(editor->text().endsWith(QStringLiteral("库房：[库房][制表人]")));
        QTest::mouseClick(toolButton(designer, "ToolBtnSave"), Qt::LeftButton);
        // Saving must mark the report in use (SYBZ00 = '1') and store the edited template. The
        // template is read back from the blob to check cell (2, 1).
        QCOMPARE(road.value(QStringLiteral("select SYBZ00 from XT_BBMC00 where BBXH00=1")).toString(),
                 QStringLiteral("1"));
        const F1Sheet stored = F1BookFile::fromDocument(
            road.value(QStringLiteral("select BBMB00 from XT_BBMC00 where BBXH00=1")).toByteArray());
        QVERIFY(stored.displayText(2, 1).endsWith(QStringLiteral("[制表人]")));

        // 2. The preview asks for the date and the store; the viewer shows the sums of the store's
        //    receipts from that date on (one entered through the window, with its supplier on its
        //    line; none of 2023 and none of another store), the header and the footnote filled in,
        //    and prints.
        addWindowReceipt(road, 11, QStringLiteral("20240315"), 2, 400);
        addWindowReceipt(road, 12, QStringLiteral("20231201"), 1, 5000);
        MessageDialogs::Script script;
        QStringList cells;
        PdfPrinter pdf;
        // Handlers are consumed in order: the parameter form first, then the viewer.
        // script.pending() == 0 afterwards shows that both dialogs appeared.
        script.handleDialog([&](QDialog &dialog) {
            auto *form = qobject_cast<TfrmParamForm *>(&dialog);
            QVERIFY(form);
            QTRY_VERIFY(form->findChild<QLineEdit *>(QStringLiteral("DATETIME_1")));
            auto *date = form->findChild<QLineEdit *>(QStringLiteral("DATETIME_1"));
            date->selectAll();
            QTest::keyClicks(date, QStringLiteral("2024.01.01"));
            auto *store = form->findChild<QComboBox *>(QStringLiteral("COMBOBOX_2"));
            store->setCurrentIndex(store->findText(QStringLiteral("设备库房")));
            QTest::mouseClick(form->BtnOK, Qt::LeftButton);
            QTest::mouseClick(form->BtnExit, Qt::LeftButton);
        });
        script.handleDialog([&](QDialog &dialog) {
            auto *viewer = qobject_cast<TfrmShowReport *>(&dialog);
            QVERIFY(viewer);
            // Every cell of sheet 1, up to MaxRow by MaxCol, is gathered as displayed text, so the
            // checks below compare whole cell strings.
            for (int row = 1; row <= viewer->F1Book1->MaxRow(); ++row)
                for (int col = 1; col <= viewer->F1Book1->MaxCol(); ++col)
                    cells << viewer->F1Book1->TextSRC(1, row, col);
            // This prints through the class's own PdfPrinter with its separate QPrinter, not the
            // shared CurrentPrinter.
            QVERIFY(viewer->F1Book1->printTo(&pdf.printer) > 0);
            QTest::mouseClick(viewer->findChild<QToolButton *>(QStringLiteral("ToolBtnExit")),
                              Qt::LeftButton);
        });
        QTest::mouseClick(toolButton(designer, "ToolBtnPreview"), Qt::LeftButton);
        QCOMPARE(script.pending(), 0);
        QVERIFY(cells.contains(QStringLiteral("Pendrake医院入库汇总表")));
        // The user name follows the store with no blank because [制表人] was appended directly after
        // [库房].
        QVERIFY(cells.contains(QStringLiteral("起始日期：2024.01.01    库房：设备库房演示管理员")));
        QVERIFY2(cells.contains(QStringLiteral("北方办公设备公司")) &&
                     cells.contains(QStringLiteral("450.00")),
                 qPrintable(cells.join(QLatin1Char('|'))));
        QVERIFY(cells.contains(QStringLiteral("华东医疗器械有限公司")) &&
                cells.contains(QStringLiteral("1,500.50")));
        QVERIFY(std::any_of(cells.begin(), cells.end(), [](const QString &c) {
            return c.startsWith(QStringLiteral("制表人：演示管理员"));
        }));
        const QString printed = PdfTools::text(pdf.file);
        QVERIFY2(printed.contains(QStringLiteral("1,500.50")) &&
                     printed.contains(QStringLiteral("华东医疗器械有限公司")) &&
                     printed.contains(QStringLiteral("Pendrake医院")),
                 qPrintable(printed));

        // 3. A parameter added on the advanced page is saved.
        QTest::mouseClick(designer->PageControl1->tabBar(), Qt::LeftButton, {},
                          designer->PageControl1->tabBar()->tabRect(1).center());
        QTest::mouseClick(designer->BtnAdvanced, Qt::LeftButton);
        QCOMPARE(designer->PageControl1->currentIndex(), 2);
        designer->DBGrid1->setFocus();
        // BtnAdd appends an empty row and switches Mode to EDIT. The new row is the grid's last,
        // and its number and name are set through the model before saving returns Mode to BROWSE.
        QTest::mouseClick(designer->BtnAdd, Qt::LeftButton);
        QCOMPARE(designer->Mode, QStringLiteral("EDIT"));
        QAbstractItemModel *model = designer->DBGrid1->model();
        const int row = designer->DBGrid1->rowCount() - 1;
        QVERIFY(model->setData(
            model->index(row, designer->DBGrid1->columnIndexByField(QStringLiteral("BBCSXH"))), 3));
        QVERIFY(
            model->setData(model->index(row, designer->DBGrid1->columnIndexByField(QStringLiteral("CSMC00"))),
                           QStringLiteral("制单人")));
        QTest::mouseClick(designer->BtnSave, Qt::LeftButton);
        QCOMPARE(designer->Mode, QStringLiteral("BROWSE"));
        QCOMPARE(
            road.value(QStringLiteral("select CSMC00 from XT_BBCS00 where BBXH00=1 and BBCSXH=3")).toString(),
            QStringLiteral("制单人"));
    }

    void storeKeeperHasNoDesigner()
    {
        Road road(kKeeper);
        QAction *entry = road.main->MenuEntry(QStringLiteral("自定义报表"));
        // The entry may be absent altogether or present but hidden; either way the designer must
        // not open.
        QVERIFY(!entry || !entry->isVisible());
        QCOMPARE(road.openFromMenu<TfrmReportBuild>(QStringLiteral("自定义报表")), nullptr);
    }

    void integratedReportsRun()
    {
        Road road;
        addWindowReceipt(road, 11, QStringLiteral("20240320"), 1, 99.5);
        // The pending work written here is checked after both the hostile value and the failed
        // pre-processing, to show neither run disturbed it.
        road.writePending();
        auto *window = road.openFromMenu<TFrmBB_FORM>(QStringLiteral("集成报表"));
        QVERIFY(window);
        QTRY_VERIFY(window->Treereport->topLevelItemCount() == 1);
        QTreeWidgetItem *type = window->Treereport->topLevelItem(0);
        window->Treereport->expandItem(type);
        // fillSummary picks the summary report, sets both dates, chooses supplier code 1 in the
        // lookup and types the number pattern into param4.
        auto fillSummary = [&](const QDate &from, const QDate &to, const QString &number) {
            clickItem(window->Treereport, child(type, QStringLiteral("入库汇总(按供应商)")));
            window->GroupBox1->findChild<TCCAdvDatePicker *>(QStringLiteral("param1"))->setDate(from);
            window->GroupBox1->findChild<TCCAdvDatePicker *>(QStringLiteral("param2"))->setDate(to);
            QVERIFY(chooseInLookup(window->GroupBox1->findChild<TInputEditBDE *>(QStringLiteral("param3")),
                                   QStringLiteral("1")));
            auto *edit = window->GroupBox1->findChild<QLineEdit *>(QStringLiteral("param4"));
            edit->setFocus();
            QTest::keyClicks(edit, number);
        };

        // 5. The SQL report gives the sums counted by hand: the store's posted receipts of supplier 1
        //    in 2024 are 2024000001 (1000 + 200.5), 2024000002 (300) and 2024000011 (99.5), which
        //    names its supplier on its line only.
        MessageDialogs::Script script;
        fillSummary(QDate(2024, 1, 1), QDate(2024, 12, 31), QStringLiteral("%"));
        // pages holds each cell text on its own, so contains() matches whole cells: the receipt
        // count 3 and the total 1600.
        QStringList pages = runIntegrated(window, script);
        QVERIFY2(pages.contains(QStringLiteral("华东医疗器械有限公司")),
                 qPrintable(pages.join(QLatin1Char('|'))));
        QVERIFY2(pages.contains(QStringLiteral("3")) && pages.contains(QStringLiteral("1600")),
                 qPrintable(pages.join(QLatin1Char('|'))));
        // A hostile value returns nothing and changes nothing.
        fillSummary(QDate(2024, 1, 1), QDate(2024, 12, 31), QStringLiteral("x' or '1'='1"));
        pages = runIntegrated(window, script);
        // The preview still opens, so pages is not empty, but it lists no row for the supplier.
        QVERIFY(!pages.isEmpty());
        QVERIFY(!pages.contains(QStringLiteral("华东医疗器械有限公司")));
        // 6 is the number of receipts present before either run, so the query changed no rows.
        QCOMPARE(road.count(QStringLiteral("select count(*) from SB_RCK000")), 6);
        QVERIFY(road.pendingStill());

        // 6. The procedure report runs; a failing pre-processing stops the report without a preview.
        clickItem(window->Treereport, child(type, QStringLiteral("入库单清单")));
        window->GroupBox1->findChild<TCCAdvDatePicker *>(QStringLiteral("param1"))
            ->setDate(QDate(2024, 1, 1));
        window->GroupBox1->findChild<TCCAdvDatePicker *>(QStringLiteral("param2"))
            ->setDate(QDate(2024, 3, 31));
        pages = runIntegrated(window, script);
        for (const char *number : {"2024000001", "2024000002", "2024000003", "2024000011"})
            QVERIFY2(pages.contains(QLatin1String(number)), qPrintable(pages.join(QLatin1Char('|'))));
        // the receipt entered through the window names the supplier of its line
        const int windowReceipt = pages.indexOf(QStringLiteral("2024000011"));
        QCOMPARE(pages.mid(windowReceipt, 4).count(QStringLiteral("华东医疗器械有限公司")), 1);
        QVERIFY(!pages.contains(QStringLiteral("2024000004")) &&
                !pages.contains(QStringLiteral("2024000005")));

        // The start date comes after the end date. The pre-processing must fail, show its error
        // and open no preview; pending() == 0 shows the queued error handler was used.
        fillSummary(QDate(2024, 12, 31), QDate(2024, 1, 1), QStringLiteral("%"));
        QStringList dialogs;
        expectErrorDialog(script, &dialogs);
        QTest::mouseClick(window->BitBtn1, Qt::LeftButton);
        QCOMPARE(script.pending(), 0);
        QVERIFY(dialogs.value(0).startsWith(QStringLiteral("预处理过程执行失败|")));
        QVERIFY(road.pendingStill());
    }

    void gridReportIsPrintedAndKept()
    {
        Road road;
        // 7. A result grid through CreateReportFromDBGridEh and the report page to PDF.
        Query receipts;
        // The query gives one row per receipt with the sum of its lines. Receipt 2024000001 sums
        // to 1000 + 200.5 = 1200.5, which is the value checked in the PDF.
        receipts.SetSQL(
            QStringLiteral("select a.RCKDH0, a.DJRQ00, sum(b.ZJE000) ZJE000 from SB_RCK000 a, SB_RCKMX0 b "
                           "where a.RCKID0=b.RCKID0 group by a.RCKDH0, a.DJRQ00 order by a.RCKDH0"));
        receipts.Open();
        DataGrid grid;
        grid.setQuery(&receipts);
        grid.setColumns({GridColumn(QStringLiteral("RCKDH0"), QStringLiteral("单号"), 120),
                         GridColumn(QStringLiteral("DJRQ00"), QStringLiteral("日期"), 90),
                         GridColumn(QStringLiteral("ZJE000"), QStringLiteral("金额"), 100)});
        auto *page = new TfrmMZSF_PreviewSFRBB;
        page->Label(QStringLiteral("lblSFY"))->text = LoginState.CurUserName;
        CreateReportFromDBGridEh(&grid, &page->QuickRep1, &page->ColumnHeaderBand1, &page->DetailBand1,
                                 page->QRLabel1, QStringLiteral("入库单金额表"));
        MessageDialogs::Script script;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
        ReportDocument previewed;
        // The preview dialog opens inside page->Preview(). The handler copies its document,
        // renders it to PDF and rejects the dialog, so Preview() returns before the checks below.
        script.handleDialog([&](QDialog &dialog) {
            previewed = qobject_cast<ReportPreviewDialog *>(&dialog)->document();
            QString error;
            QVERIFY2(ReportRenderer::writePdf(previewed, pdf, &error), qPrintable(error));
            dialog.reject();
        });
        page->Preview();
        const QString first = PdfTools::text(pdf, 1);
        // a short report is one page, its sign-off under the table
        QVERIFY2(QRegularExpression(QStringLiteral("共\\s*1\\s*页")).match(first).hasMatch(),
                 qPrintable(first));
        QVERIFY(first.contains(QStringLiteral("制表人")));
        QVERIFY(first.contains(QStringLiteral("入库单金额表")) && first.contains(QStringLiteral("1200.5")));
        page->close();

        // Saved as ".QR" from the ledger preview, it opens again the same.
        TfrmRpZBPreview *preview = ShowRpZBPreview(previewed);
        // The file dialog handler is queued before the success message answer, matching the order
        // the save shows them. The name is given without an extension and must be saved with .QR
        // added.
        script.handleDialog([&dir](QDialog &dialog) {
            auto *files = qobject_cast<QFileDialog *>(&dialog);
            QVERIFY(files);
            files->selectFile(dir.filePath(QStringLiteral("入库单金额表")));
            QMetaObject::invokeMethod(files, "accept");
        });
        script.answer(QMessageBox::Ok); // 存盘成功!
        // The save action sits on the toolbar, so the click goes to the widget the toolbar made
        // for that action.
        QTest::mouseClick(preview->findChild<QToolBar *>(QStringLiteral("toolBar"))
                              ->widgetForAction(preview->findChild<QAction *>(QStringLiteral("ToolBtnSave"))),
                          Qt::LeftButton);
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("入库单金额表.QR"))));
        preview->close();

        TfrmRpZBPreview reopened;
        script.handleDialog([&dir](QDialog &dialog) {
            auto *files = qobject_cast<QFileDialog *>(&dialog);
            files->selectFile(dir.filePath(QStringLiteral("入库单金额表.QR")));
            QMetaObject::invokeMethod(files, "accept");
        });
        // The file dialog chooses the saved file. The reopened preview must match the previewed
        // document's page count and each page's texts.
        reopened.OpenClick();
        QCOMPARE(reopened.TotalPages(), previewed.pageCount());
        for (int p = 0; p < previewed.pageCount(); ++p)
            QCOMPARE(reopened.document().page(p).texts(), previewed.page(p).texts());
    }

private:
    // This PdfPrinter owns its own high-resolution QPrinter and leaves the shared CurrentPrinter
    // untouched. dir comes first because file's initializer uses it.
    struct PdfPrinter
    {
        QTemporaryDir dir;
        QString file = dir.filePath(QStringLiteral("sheet.pdf"));
        QPrinter printer{QPrinter::HighResolution};
        PdfPrinter()
        {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
        }
    };
};

QTEST_MAIN(TestReportsRoad)
#include "tst_reportsroad.moc"
