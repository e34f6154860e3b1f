// The receipt review prints the receipt it has just posted: the fixed layout's preview with the
// posted document in it.
#include "ReportPreviewDialog.h"
#include "StockWindowFixture.h"
#include "UnitSB_RKDSH.h"

#include <QtTest>

class TestReceiptPrint : public QObject
{
    Q_OBJECT

private slots:
    void postingPrintsThePostedReceipt()
    {
        // The fixture owns the database and session for this test, so the hospital name and the
        // site variant set next apply only to the window opened from it.
        StockWindowFixture f;
        LoginState.HospitalName = QStringLiteral("滨江市人民医院");
        Param_WZ_YYGXH = QStringLiteral("2");
        // One receipt line of two cards at 12000 each, with one accessory at 100; the id is kept
        // to read the status and the document number after the click.
        const qint64 id = f.receipt({{1001, 2, 12000, {{1002, 1, 100}}}});
        auto *window = f.open<TfrmSB_RKDSH>(QStringLiteral("frmSB_RKDSH"));
        QVERIFY(window);

        QStringList texts;
        QString caption;
        // The script answers the dialogs in the order they come: the post question, the print
        // question, the preview handled by the lambda, then the card question; zero pending after
        // the click means each step was used.
        MessageDialogs::Script script;
        script.answer(QMessageBox::Yes); // post
        script.answer(QMessageBox::Yes); // print
        script.handleDialog([&](QDialog &dialog) {
            caption = dialog.windowTitle();
            if (auto *preview = qobject_cast<ReportPreviewDialog *>(&dialog)) {
                for (int page = 0; page < preview->document().pageCount(); ++page)
                    texts << preview->document().page(page).texts();
            }
            // Rejecting closes the preview so the action can go on to its last question.
            dialog.reject();
        });
        script.answer(QMessageBox::No); // no cards now
        QTest::mouseClick(window->BtnAction, Qt::LeftButton);
        QCOMPARE(script.pending(), 0);

        QCOMPARE(f.status(id), QStringLiteral("2"));
        QCOMPARE(caption, QStringLiteral("打印预览 - 入库单打印"));
        QVERIFY(texts.contains(QStringLiteral("滨江市人民医院")));
        QVERIFY(texts.contains(f.numberOf(id)));
        QVERIFY(texts.contains(QStringLiteral("合计：")));
        // 24000 is the two cards at 12000; the accessories' 2 × 100 would make it 24200.
        QVERIFY(texts.contains(QStringLiteral("贰万肆仟元整"))); // main lines only, in words
    }
};

QTEST_MAIN(TestReceiptPrint)
#include "tst_receiptprint.moc"
