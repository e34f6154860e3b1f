// The report page of the statistics windows (bands, labels, page count, print, exports) and the
// preview window of the ledgers (paging, print, pages saved as ".QR" and opened again).
#include "PdfTools.h"
#include "DataGrid.h"
#include "GridReport.h"
#include "HisPublic.h"
#include "MessageDialogs.h"
#include "ReportFixture.h"
#include "ReportPageView.h"
#include "ReportRenderer.h"
#include "UnitMZSF_PreviewSFRBB.h"
#include "UnitRpZBPreview.h"
#include "WindowWait.h"

#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QtTest>

using namespace ReportFixture;

namespace {

// A result grid of n rows: a name and an amount.
struct ResultGrid
{
    Query query;
    DataGrid grid;
    explicit ResultGrid(int n)
    {
        QStringList rows;
        for (int i = 1; i <= n; ++i)
            rows << QStringLiteral("select '设备%1' NAME, %1.5 AMOUNT from dual").arg(i);
        query.SetSQL(rows.join(QStringLiteral(" union all ")));
        query.Open();
        grid.setQuery(&query);
        grid.setColumns({GridColumn(QStringLiteral("NAME"), QStringLiteral("名称"), 200),
                         GridColumn(QStringLiteral("AMOUNT"), QStringLiteral("金额"), 100)});
    }
};

// The report page filled as a statistics window fills it.
std::unique_ptr<TfrmMZSF_PreviewSFRBB> reportPage(ResultGrid &grid)
{
    auto page = std::make_unique<TfrmMZSF_PreviewSFRBB>();
    // With WA_DeleteOnClose set, closing the page would delete a widget that the returned
    // unique_ptr still owns. Turning it off leaves the unique_ptr as the only owner.
    page->setAttribute(Qt::WA_DeleteOnClose, false);
    // These label texts are set before the bands are built. The tests then look for the month on
    // the first printed page and for the user name and total on the last.
    page->Label(QStringLiteral("lblYY"))->text = QStringLiteral("2024年1月");
    page->Label(QStringLiteral("lblSFY"))->text = QStringLiteral("演示管理员");
    page->Label(QStringLiteral("qrlbHJJE00_V"))->text = QStringLiteral("1,234.50");
    CreateReportFromDBGridEh(&grid.grid, &page->QuickRep1, &page->ColumnHeaderBand1, &page->DetailBand1,
                             page->QRLabel1, QStringLiteral("设备统计表"));
    return page;
}

// The result of open() is not checked. A missing or unreadable file reads as an empty array, so a
// failed export shows up as a failed comparison rather than an error here.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Prints go to a PDF file of the test.
struct PdfPrinter
{
    // dir must be declared before file, because file's initializer calls dir.filePath and members
    // are built in declaration order. The PDF is removed along with the temporary folder when the
    // struct dies.
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("print.pdf"));
    PdfPrinter()
    {
        // This changes the shared CurrentPrinter(), so every Print() made while the struct lives
        // writes into this folder. The destructor clears only the file name; the PDF output format
        // stays set for later tests.
        CurrentPrinter().setOutputFormat(QPrinter::PdfFormat);
        CurrentPrinter().setOutputFileName(file);
    }
    ~PdfPrinter() { CurrentPrinter().setOutputFileName(QString()); }
};

} // namespace

class TestReportPreviews : public QObject
{
    Q_OBJECT

private slots:
    void reportPageCountsItsPages()
    {
        TestDatabase t;
        // Row i of the grid is named 设备i with amount i.5, so row 80 shows 设备80 and 80.5. The count
        // of 3 is checked twice: once on the prepared document and once through the page's own
        // PageCount().
        ResultGrid grid(80);
        auto page = reportPage(grid);
        const ReportDocument doc = page->Prepare();
        // 80 rows of 7 mm under a 29 mm header do not fit one A4 page; the summary goes under the
        // last rows, where the third page still holds it.
        QCOMPARE(doc.pageCount(), 3);
        QCOMPARE(page->PageCount(), 3);
        PdfPrinter printer;
        QVERIFY(page->Print());
        const QString first = PdfTools::text(printer.file, 1);
        QVERIFY2(first.contains(QStringLiteral("设备统计表")), qPrintable(first));
        // The pattern accepts any blanks around the number, so the extracted text may read either
        // 共3页 or 共 3 页.
        QVERIFY2(QRegularExpression(QStringLiteral("共\\s*3\\s*页")).match(first).hasMatch(),
                 qPrintable(first));
        QVERIFY(first.contains(QStringLiteral("2024年1月")));
        QVERIFY(first.contains(QStringLiteral("设备1")) && first.contains(QStringLiteral("1.5")));
        const QString last = PdfTools::text(printer.file, 3);
        QVERIFY2(last.contains(QStringLiteral("设备80")) && last.contains(QStringLiteral("制表人：")) &&
                     last.contains(QStringLiteral("演示管理员")),
                 qPrintable(last));
        // The line above has already confirmed that both texts are present. That rules out an
        // indexOf of -1, so the comparison really shows the sign-off printed below the last row.
        QVERIFY(last.indexOf(QStringLiteral("设备80")) < last.indexOf(QStringLiteral("制表人：")));
        QVERIFY(last.contains(QStringLiteral("1,234.50")));
    }

    void reportPageExportsItsRows()
    {
        TestDatabase t;
        ResultGrid grid(2);
        auto page = reportPage(grid);
        QTemporaryDir dir;
        QString error;
        // The expected CSV begins with three fixed bytes and ends each line with CRLF. Amounts are
        // written as stored, so 1.5 stays 1.5 rather than 1.50.
        QVERIFY(page->ExportCsv(dir.filePath(QStringLiteral("a.csv")), &error));
        QCOMPARE(readAll(dir.filePath(QStringLiteral("a.csv"))),
                 QByteArray("\xEF\xBB\xBF") +
                     QStringLiteral("名称,金额\r\n设备1,1.5\r\n设备2,2.5\r\n").toUtf8());
        QVERIFY(page->ExportText(dir.filePath(QStringLiteral("a.txt")), &error));
        // Text export puts the title first and uses LF endings. Each cell is padded to the widest
        // cell of its column plus one blank: 名称 (2 chars) gets two blanks and 设备1 (3 chars) gets
        // one.
        QCOMPARE(QString::fromUtf8(readAll(dir.filePath(QStringLiteral("a.txt")))),
                 QStringLiteral("设备统计表\n名称  金额\n设备1 1.5\n设备2 2.5\n"));
        // The subfolder does not exist, so the write must fail and fill error.
        QVERIFY(!page->ExportCsv(dir.filePath(QStringLiteral("none/a.csv")), &error));
        QVERIFY(!error.isEmpty());
    }

    void failedPrintIsReported()
    {
        TestDatabase t;
        ResultGrid grid(2);
        auto page = reportPage(grid);
        CurrentPrinter().setOutputFormat(QPrinter::PdfFormat);
        // A PDF printer with an empty file name has nowhere to write, which makes Print() fail.
        CurrentPrinter().setOutputFileName(QString()); // no printer, no file
        MessageDialogs::Script script;
        QStringList dialogs;
        expectErrorDialog(script, &dialogs);
        QVERIFY(!page->Print());
        // Each recorded dialog reads caption, a bar, then text, so this checks only the caption.
        QVERIFY(dialogs.value(0).startsWith(QStringLiteral("打印|")));
    }

    void previewPagesAndPrints()
    {
        TestDatabase t;
        ResultGrid grid(80);
        TfrmRpZBPreview preview;
        preview.SetReport(reportPage(grid)->Prepare());
        preview.show();
        QVERIFY(WindowWait::exposed(&preview));
        auto *status = preview.findChild<QLabel *>(QStringLiteral("StatusTotal"));
        QCOMPARE(status->text(), QStringLiteral("共 3 页"));
        QCOMPARE(preview.findChild<QLabel *>(QStringLiteral("StatusInfo"))->text(),
                 QStringLiteral("账簿信息显示"));
        // The preview clamps paging. Prior on page 1 stays on 1, and five Next clicks over three
        // pages stop at 3 rather than wrapping.
        preview.PriorClick(); // on page 1: nothing
        QCOMPARE(preview.pageView()->currentPage(), 1);
        for (int i = 0; i < 5; ++i)
            preview.NextClick();
        QCOMPARE(preview.pageView()->currentPage(), 3);
        QCOMPARE(preview.findChild<QLabel *>(QStringLiteral("StatusPage"))->text(),
                 QStringLiteral("第 3 页"));
        preview.NormalClick();
        QCOMPARE(preview.pageView()->zoomPercent(), 100.0);

        // A failed print is reported and the window stays; a print closes it.
        CurrentPrinter().setOutputFileName(QString());
        MessageDialogs::Script script;
        // A null list means the error dialog is answered but not recorded.
        expectErrorDialog(script, nullptr);
        preview.PrintClick();
        QVERIFY(preview.isVisible());
        PdfPrinter printer;
        // The first PrintClick failed and left the window open. This second one writes to the PDF
        // printer, hides the preview and produces all three pages.
        preview.PrintClick();
        QVERIFY(!preview.isVisible());
        QCOMPARE(PdfTools::pageCount(printer.file), 3);
    }

    void savesAndOpensReportFiles()
    {
        TestDatabase t;
        ResultGrid grid(40);
        TfrmRpZBPreview preview;
        preview.SetReport(reportPage(grid)->Prepare());
        QTemporaryDir dir;
        MessageDialogs::Script script;
        // Each successful save shows one message box, so one answer is queued before each
        // SaveReport.
        script.answer(QMessageBox::Ok);
        QVERIFY(preview.SaveReport(dir.filePath(QStringLiteral("ledger"))));
        QCOMPARE(script.messages().last().text, QStringLiteral("存盘成功!"));
        QCOMPARE(script.messages().last().caption, QStringLiteral("祝贺"));
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("ledger.QR"))));
        script.answer(QMessageBox::Ok);
        QVERIFY(preview.SaveReport(dir.filePath(QStringLiteral("again.QR")))); // not "again.QR.QR"
        // entryList sorts by name, so again.QR comes before ledger.QR. Exactly two entries shows
        // that the extension was added once to "ledger" and not doubled on "again.QR".
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 (QStringList{QStringLiteral("again.QR"), QStringLiteral("ledger.QR")}));

        // A save that fails is reported and replaces nothing: here the name is a folder's.
        TfrmRpZBPreview other;
        // other starts with an empty document. Its failed save must not disturb the folder named
        // taken.QR that blocks the write.
        other.SetReport(ReportDocument());
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("taken.QR")));
        QStringList dialogs;
        expectErrorDialog(script, &dialogs);
        QVERIFY(!other.SaveReport(dir.filePath(QStringLiteral("taken"))));
        QVERIFY(dialogs.value(0).startsWith(QStringLiteral("错误|存盘失败!请稍后重试!")));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("taken.QR"))).isDir());

        // Opened again: the same pages.
        QVERIFY(other.OpenReport(dir.filePath(QStringLiteral("ledger.QR"))));
        QCOMPARE(other.TotalPages(), preview.TotalPages());
        for (int p = 0; p < preview.TotalPages(); ++p)
            QCOMPARE(other.document().page(p).texts(), preview.document().page(p).texts());

        // A file of another program is refused; the pages stay.
        QFile foreign(dir.filePath(QStringLiteral("foreign.QR")));
        // This content is not what SaveReport writes. OpenReport must refuse it and keep the pages
        // already loaded.
        QVERIFY(foreign.open(QIODevice::WriteOnly));
        foreign.write("QRPD report pages of another program");
        foreign.close();
        expectErrorDialog(script, &dialogs);
        QVERIFY(!other.OpenReport(foreign.fileName()));
        QCOMPARE(other.TotalPages(), preview.TotalPages());
    }
};

QTEST_MAIN(TestReportPreviews)
#include "tst_reportpreviews.moc"
