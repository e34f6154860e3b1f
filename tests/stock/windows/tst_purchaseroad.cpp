// The road of a planned purchase through the windows, as the store keeper KG01 walks it from the
// menus on the demo database: a plan of two lines entered (one supplier typed new) and printed; a
// receipt calling it up through the plan picker and saved; accessories recorded for a line of
// three; the receipt posted; then the receipt query, the grouped detail and the payment notice.
#include "PdfTools.h"
#include "StockWindowFixture.h"
#include "UnitPrintGrid.h"
#include "UnitSB_CGDDY.h"
#include "UnitSB_CGJHSQ.h"
#include "UnitSB_DYFKTZ.h"
#include "UnitSB_RKDCX.h"
#include "UnitSB_RKDFJ.h"
#include "UnitSB_RKDSR.h"
#include "UnitSB_RKHZMXCX.h"
#include "Unit_Tpl_Preview.h"
#include "ReportPreviewDialog.h"
#include "F1Book.h"
#include "WindowDriver.h"

#include <QComboBox>
#include <QPrinter>
#include <QTemporaryDir>
#include <QToolButton>

class TestPurchaseRoad : public QObject
{
    Q_OBJECT
private slots:
    void planCalledUpReceivedAndPaid();
};

void TestPurchaseRoad::planCalledUpReceivedAndPaid()
{
    StockWindowFixture f;
    QTemporaryDir dir;
    Boxes boxes;

    // --- the plan: two lines, the second one's supplier typed new ------------------------------------
    auto *plan = f.open<TfrmSB_CGJHSQ>(QStringLiteral("frmSB_CGJHSQ"));
    QVERIFY(plan);
    WindowDriver planUi(plan);
    planUi.click("BtnAdd");
    QCOMPARE(plan->Mode(), 1);
    planUi.choose("EditCGR", {"李采购", "男", "CG01", "1011"});
    planUi.choose("EditCGKS", {"心内科", "0301", "xnk", "", "301"});
    planUi.choose("EditYSR", {"王验收", "女", "YS01", "1012"});
    auto *types = planUi.find<QComboBox>("CmbCGLX");
    types->setCurrentIndex(types->findText(QStringLiteral("公开招标")));
    const struct
    {
        const char *code;
        const char *quantity;
        const char *price;
    } lines[] = {{"02010001", "3", "12000"}, {"02020001", "1", "8500"}};
    for (const auto &line : lines) {
        if (&line != &lines[0])
            plan->LineQuery()->Append();
        QCOMPARE(planUi.chooseInCell(-1, "SBMC00", "EditSBMC", QString::fromLatin1(line.code)), QString());
        QVERIFY(planUi.setCell(-1, "SL0000", QString::fromLatin1(line.quantity)));
        QVERIFY(planUi.setCell(-1, "DJ0000", QString::fromLatin1(line.price)));
        QCOMPARE(planUi.chooseInCell(-1, "DHBMMC", "EditDHBM", QStringLiteral("0301")), QString());
    }
    QVERIFY(planUi.setCell(0, "CJMC00", QStringLiteral("华东医疗器械有限公司")));
    QVERIFY(planUi.setCell(1, "CJMC00", QStringLiteral("新达医疗")));
    const int suppliers = f.count(QStringLiteral("select count(*) from BM_CJ0000"));
    planUi.click("BtnSave");
    QCOMPARE(boxes.shown().size(), 0);
    QCOMPARE(plan->Mode(), 0);
    const qint64 planId = plan->CurrentId();
    QCOMPARE(f.count(QStringLiteral("select count(*) from BM_CJ0000")), suppliers + 1);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_CGJHMX where CGJHID=:ID"), {{"ID", planId}}), 2);

    // printed through the grid print, to PDF
    const QString planPdf = dir.filePath(QStringLiteral("plan.pdf"));
    boxes.script.handleDialog([&planPdf](QDialog &dialog) {
        auto *print = qobject_cast<TfrmPrintGrid *>(&dialog);
        QVERIFY(print);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(planPdf);
        print->F1Book1->printTo(&printer);
        dialog.reject();
    });
    planUi.click("BtnPrint");
    QVERIFY(PdfTools::text(planPdf).contains(QStringLiteral("采 购 计 划 单")));

    // --- the receipt calls the plan up through the real picker ---------------------------------------
    auto *entry = f.open<TfrmSB_RKDSR>(QStringLiteral("frmSB_RKDSR"));
    QVERIFY(entry);
    WindowDriver receiptUi(entry);
    receiptUi.click("BtnAdd");
    QCOMPARE(entry->Mode(), 1);
    receiptUi.choose("EditCGR", {"李采购", "男", "CG01", "1011", "lcg", ""});
    receiptUi.choose("EditBGR", {"库管员", "男", "KG01", "1002", "kgy", ""});
    boxes.script.handleDialog([planId](QDialog &dialog) {
        auto *picker = qobject_cast<TfrmSB_CGDDY *>(&dialog);
        QVERIFY(picker);
        QVERIFY(picker->View()->List->Locate(QStringLiteral("CGJHID"), planId));
        QVERIFY(picker->View()->Detail->RecordCount() == 2);
        QTest::mouseClick(picker->BtnDY, Qt::LeftButton);
    });
    receiptUi.click("BtnCG");
    QCOMPARE(entry->CalledUpPlan(), QString::number(planId));
    QCOMPARE(receiptUi.rowCount(), 2);
    receiptUi.click("BtnSave");
    QCOMPARE(entry->Mode(), 0);
    const qint64 receipt = entry->CurrentId();
    QVERIFY(receipt > 0);
    QCOMPARE(
        f.value(QStringLiteral("select CGJHBZ from SB_CGJH00 where CGJHID=:ID"), {{"ID", planId}}).toString(),
        QStringLiteral("1"));
    {
        TfrmSB_CGDDY picker;
        picker.show();
        QVERIFY(!picker.View()->List->Locate(QStringLiteral("CGJHID"), planId));
    }
    // the plan window still shows it, and refuses to delete it
    boxes.ok();
    planUi.click("BtnDelete");
    QCOMPARE(boxes.lastText(), QStringLiteral("该采购单已登记入库无法删除"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_CGJH00 where CGJHID=:ID"), {{"ID", planId}}), 1);

    // --- accessories of the line of three: 2 leads each at 10.00 -------------------------------------
    int row = 0;
    while (row < receiptUi.rowCount() && receiptUi.cellText(row, "SL0000") != QLatin1String("3"))
        ++row;
    QVERIFY(row < receiptUi.rowCount());
    receiptUi.grid()->setCurrentCell(row, receiptUi.column("ZWPM00"));
    boxes.script.handleDialog([](QDialog &dialog) {
        auto *accessories = qobject_cast<TfrmSB_RKDFJ *>(&dialog);
        QVERIFY(accessories);
        WindowDriver ui(accessories, "DbgEhFJ");
        ui.click("BtnAdd");
        // the lead as the name lookup's popup leaves it chosen (searching it is the dialog's own test)
        ui.typeInCell(0, "FJSBMC", Qt::Key_D);
        auto *lookup = ui.find<TInputEditBDE>("EditFJMC");
        QVERIFY(lookup->isVisible());
        lookup->ResultList = QStringList{"导联线", "根", "02010002", "dlx", "", "1002"};
        lookup->setText(QStringLiteral("导联线"));
        QTest::keyClick(lookup, Qt::Key_Return);
        QVERIFY(ui.setCell(0, "GG0000", QStringLiteral("5导")));
        QVERIFY(ui.setCell(0, "DJ0000", QStringLiteral("10.00")));
        QVERIFY(ui.setCell(0, "DJSL00", QStringLiteral("2")));
        QCOMPARE(ui.cellText(0, "ZJE000"), QStringLiteral("60.00"));
        ui.click("BtnSave");
    });
    receiptUi.click("BtnFJ");
    QCOMPARE(f.value(QStringLiteral("select SL0000 from SB_RCKFJ0")).toDouble(), 6.0);
    QCOMPARE(f.value(QStringLiteral("select ZJE000 from SB_RCKFJ0")).toDouble(), 60.0);
    QCOMPARE(f.value(QStringLiteral("select FJBZ00 from SB_RCKMX0 where RCKID0=:ID and SL0000=3"),
                     {{"ID", receipt}})
                 .toString(),
             QStringLiteral("1"));

    // --- posted ---------------------------------------------------------------------------------------
    StockDoc::postReceipt(receipt, kKeeper, kStore);
    QCOMPARE(f.status(receipt), QStringLiteral("2"));

    // --- the receipt query lists it with its status name and prints it -------------------------------
    auto *query = f.open<TfrmSB_RKDCX>(QStringLiteral("frmSB_RKDCX"));
    QVERIFY(query);
    selectDocument(query, receipt);
    QVERIFY(!query->CurrentText(QStringLiteral("SHBZMC")).isEmpty());
    QVERIFY(query->BtnPrint->isEnabled());
    const QString receiptPdf = dir.filePath(QStringLiteral("receipt.pdf"));
    boxes.script.handleDialog([&receiptPdf](QDialog &dialog) {
        auto *preview = qobject_cast<ReportPreviewDialog *>(&dialog);
        QVERIFY(preview);
        QVERIFY(preview->savePdf(receiptPdf));
        dialog.reject();
    });
    QTest::mouseClick(query->BtnPrint, Qt::LeftButton);
    QVERIFY(PdfTools::text(receiptPdf).contains(f.numberOf(receipt)));

    // --- the grouped detail: by hand 3 monitors 36000, 1 pump 8500, 6 leads 60 -----------------------
    auto *summary = f.open<TfrmSB_RKHZMXCX>(QStringLiteral("frmSB_RKHZMXCX"));
    QVERIFY(summary);
    QTest::mouseClick(summary->BtnQuery, Qt::LeftButton);
    DataGrid *sums = summary->View()->Grid;
    QCOMPARE(sums->rowCount(), 3);
    QCOMPARE(sums->footerValue(sums->columnIndexByField("SL0000")).toDouble(), 10.0);
    QCOMPARE(sums->footerValue(sums->columnIndexByField("ZJE000")).toDouble(), 44560.0);

    // --- its payment notice printed: it leaves the "未打印" list --------------------------------------
    auto *notice = f.open<TfrmSB_DYFKTZ>(QStringLiteral("frmSB_DYFKTZ"));
    QVERIFY(notice);
    QCOMPARE(listedIds(notice), QList<qint64>{receipt});
    // picked as a Ctrl+click does, once the list is laid out
    QTRY_VERIFY(notice->DBGridDJ->visualRect(notice->DBGridDJ->model()->index(0, 1)).height() > 0);
    notice->DBGridDJ->clearSelection();
    const QPoint at = notice->DBGridDJ->visualRect(notice->DBGridDJ->model()->index(0, 1)).center();
    QTest::mouseClick(notice->DBGridDJ->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
    QCOMPARE(notice->DBGridDJ->selectedRows().size(), 1);
    // the demo's templates of merged receipts and notices, as its SB_ZDY_RKDDYGSID names them
    CustomDocTemplateIds = {QStringLiteral("N"), QStringLiteral("101"), QStringLiteral("102"),
                            QStringLiteral("N"), QStringLiteral("N"),   QStringLiteral("N")};
    const QString noticePdf = dir.filePath(QStringLiteral("notice.pdf"));
    CurrentPrinter().setOutputFileName(noticePdf);
    boxes.script.handleDialog([](QDialog &dialog) {
        auto *preview = qobject_cast<TFrm_Tpl_Preview *>(&dialog);
        QVERIFY(preview);
        QVERIFY(preview->PrintPages(1, 0));
        dialog.reject();
    });
    QTest::mouseClick(notice->BtnFKTZ, Qt::LeftButton);
    CurrentPrinter().setOutputFileName(QString());
    QVERIFY(PdfTools::text(noticePdf).contains(QStringLiteral("付 款 通 知 单")));
    QCOMPARE(f.value(QStringLiteral("select DYFKTZ from SB_RCK000 where RCKID0=:ID"), {{"ID", receipt}})
                 .toString(),
             QStringLiteral("Y"));
    notice->RefreshList();
    QVERIFY(listedIds(notice).isEmpty());
    QCOMPARE(boxes.pending(), 0);
}

QTEST_MAIN(TestPurchaseRoad)
#include "tst_purchaseroad.moc"
