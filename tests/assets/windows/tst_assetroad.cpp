// The road of one asset through the windows on the demo database: a receipt with a contract and an
// accessory line is posted in the receipt review, the stock asset window shows its records, a
// record is completed in the modification window (still in the store), issued to 心内科, then in
// use and refused there; its contract is paid in instalments with a payment notice.
#include "../AssetFixture.h"
#include "AssetFormKit.h"
#include "AssetWindows.h"
#include "InHouseEdits.h"
#include "DataGrid.h"
#include "InputEditBDE.h"
#include "PdfTools.h"
#include "ReportPreviewDialog.h"
#include "ShellServices.h"
#include "StockDocListForm.h"
#include "StockWindows.h"
#include "UnitMain.h"
#include "UnitSB_RKDSH.h"
#include "UnitZIZI_DAXX00_EDIT00.h"
#include "UnitZIZI_DAXX00_FKFK00_EDIT.h"
#include "UnitZIZI_DAXX00_FQFK00.h"
#include "UnitZIZI_DAXX00_KCJDCL.h"
#include "WindowDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct RoadFixture : AssetFixture
{
    std::unique_ptr<TfrmMain> main;
    RoadFixture()
    {
        ShellServices.RegisterWindowClasses = [](WindowRegistry &registry) {
            RegisterStockWindows(registry);
            RegisterAssetWindows(registry);
        };
        main = std::make_unique<TfrmMain>();
        main->show();
    }
    ~RoadFixture()
    {
        main.reset();
        ShellServices.RegisterWindowClasses = {};
    }

    // An entered receipt of two monitors with a lead each, on a contract; committed.
    qint64 enteredReceipt(const QString &contract)
    {
        StockDocSetup::Header header;
        header.store = kStore;
        header.keeper = kKeeper;
        header.responsible = kBuyer;
        header.date = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        const qint64 id = StockDocSetup::insertHeader(header);
        StockDocSetup::insertLines(id, {{1001, 2, 12000, {{1002, 1, 100}}}});
        exec(QStringLiteral("update SB_RCKMX0 set HTH000=:HTH where RCKID0=:ID"),
             {{QStringLiteral("HTH"), contract}, {QStringLiteral("ID"), id}});
        commit();
        return id;
    }
};

// Moves a grid's query to the row whose field holds the value.
void locate(Query *query, const char *field, const QVariant &value)
{
    QVERIFY(query->Locate(QLatin1String(field), value));
}

} // namespace

class TestAssetRoad : public QObject
{
    Q_OBJECT
private slots:
    void fromReceiptToRegisterAndPayments();
};

void TestAssetRoad::fromReceiptToRegisterAndPayments()
{
    RoadFixture f;
    const qint64 receipt = f.enteredReceipt(QStringLiteral("HT-DEMO-01"));

    // --- posting, and the hand-over to the stock asset window ---
    f.main->OpenFormByName(QStringLiteral("frmSB_RKDSH"));
    auto *review = qobject_cast<TfrmSB_RKDSH *>(f.main->FindChildWindow(QStringLiteral("frmSB_RKDSH")));
    QVERIFY(review);
    QVERIFY(review->QueryDJ->Locate(QStringLiteral("RCKID0"), receipt));
    {
        MessageDialogs::Script script;
        script.answer(QMessageBox::Yes); // post
        script.answer(QMessageBox::No);  // print
        script.answer(QMessageBox::Yes); // 是否登记卡片信息?
        QTest::mouseClick(review->BtnAction, Qt::LeftButton);
        QCOMPARE(script.messages().last().text, QStringLiteral("是否登记卡片信息?"));
    }
    auto *assets = qobject_cast<TfrmZIZI_DAXX00_KCJDCL *>(
        f.main->FindChildWindow(QStringLiteral("frmZIZI_DAXX00_KCJDCL")));
    QVERIFY(assets);
    QCOMPARE(assets->windowTitle(), QStringLiteral("库存信息修改"));
    QCOMPARE(assets->DBGridEh2->rowCount(), 1);
    QCOMPARE(assets->DBGridEh2->cellText(0, assets->DBGridEh2->columnIndexByField(QStringLiteral("JDBZMC"))),
             QStringLiteral("已审核"));
    QCOMPARE(assets->DBGridEh1->rowCount(), 2);
    QVERIFY(assets->ckShowFJXX->isChecked());
    QVERIFY(assets->DBGrid1->isVisible());
    QCOMPARE(assets->DBGrid1->rowCount(), 1);
    QCOMPARE(assets->DBGrid1->cellText(0, assets->DBGrid1->columnIndexByField(QStringLiteral("SBMC00"))),
             QStringLiteral("导联线"));
    QCOMPARE(assets->BtnEdit->text(), QStringLiteral("修改(&E)"));

    // --- completing the first record in its modification window; it stays in the store ---
    const qint64 record = f.records(receipt).first();
    locate(assets->qryGetKCZCXX, "DAXXID", record);
    const QString stockIn = f.column(record, QStringLiteral("RKRQ00"));
    {
        MessageDialogs::Script script;
        QString caption;
        script.handleDialog([&](QDialog &dialog) {
            auto &edit = static_cast<TfrmZIZI_DAXX00_EDIT00 &>(dialog);
            caption = edit.windowTitle();
            QVERIFY(edit.edGG0000->isReadOnly());
            QVERIFY(!edit.edGRJ000->isReadOnly()); // no depreciation yet: the values may change
            QVERIFY(edit.edFPRQ00->isEmptyDate());
            // in the store until issued: no using department here
            QVERIFY(!edit.edSYBM00->isEnabled());
            QVERIFY(!edit.btnAddSYBM->isEnabled());
            edit.edJCZ000->setText(QStringLiteral("600"));
            edit.edSYNX00->clear();
            QTest::keyClicks(edit.edSYNX00, QStringLiteral("5")); // the rate follows the life
            QCOMPARE(edit.edYZJL00->text(), QStringLiteral("1.58"));
            QCOMPARE(edit.edYZJE00->text(), QStringLiteral("189.60"));
            edit.edFPH000->setText(QStringLiteral("FP-0001"));
            edit.edCCBH00->setText(QStringLiteral("SN-778"));
            edit.edQYRQ00->setYmd(QStringLiteral("20240315"));
            edit.edJJYT00->setCurrentText(QStringLiteral("医疗"));
            QTest::mouseClick(edit.BtnSave, Qt::LeftButton);
        });
        script.answer(QMessageBox::Ok); // 恭喜:档案信息修改成功!
        QTest::mouseClick(assets->BtnEdit, Qt::LeftButton);
        QCOMPARE(caption, QStringLiteral("资产档案修改"));
        QCOMPARE(script.pending(), 0);
        QCOMPARE(script.messages().last().text, QStringLiteral("恭喜:档案信息修改成功!"));
    }
    // read back: a percentage, the rate to two decimals, the stamps and the creation flag kept
    QCOMPARE(f.column(record, QStringLiteral("JCZL00")), QStringLiteral("5"));
    QCOMPARE(f.column(record, QStringLiteral("YZJL00")), QStringLiteral("1.58")); // (1 - 0.05) / 60 x 100
    QCOMPARE(f.column(record, QStringLiteral("RKRQ00")), stockIn);
    QCOMPARE(f.column(record, QStringLiteral("JDBZ00")), QStringLiteral("1"));
    QCOMPARE(f.column(record, QStringLiteral("FPH000")), QStringLiteral("FP-0001"));
    QCOMPARE(f.column(record, QStringLiteral("FPRQ00")), QString()); // an empty date stays empty
    QCOMPARE(f.column(record, QStringLiteral("JJYT00")), QStringLiteral("医疗"));
    QCOMPARE(f.column(record, QStringLiteral("KCBZ00")), QStringLiteral("1"));
    QCOMPARE(f.column(record, QStringLiteral("SSBM00")), QString());
    QCOMPARE(f.departments(record), QStringList());
    QVERIFY(!f.db().inTransaction());

    // --- issued to 心内科 ---
    f.issued(record);
    assets->RunQuery();
    QCOMPARE(f.departments(record), QStringList{"301:100:12000.00"});

    // --- the record is in use now: fuchsia, and refused here ---
    QCOMPARE(assets->DBGridEh1->rowCount(), 2);
    locate(assets->qryGetKCZCXX, "DAXXID", record);
    const int row = assets->DBGridEh1->currentRow();
    QCOMPARE(assets->DBGridEh1->model()->index(row, 0).data(Qt::BackgroundRole).value<QColor>(),
             QColor(Qt::magenta));
    {
        MessageDialogs::Script script;
        script.answer(QMessageBox::Ok);
        QTest::mouseClick(assets->BtnEdit, Qt::LeftButton);
        QCOMPARE(script.messages().last().caption, QStringLiteral("入口错误"));
        QCOMPARE(script.messages().last().text, QStringLiteral("该资产已是在用的资产,本入口不允许进行修改!"));
    }

    // --- instalment payments of the contract ---
    assets->SetMode(QStringLiteral("分期付款处理"));
    QCOMPARE(assets->windowTitle(), QStringLiteral("付款情况处理"));
    QCOMPARE(assets->BtnEdit->text(), QStringLiteral("付款(&E)"));
    QTemporaryDir pdfDir;
    const QString pdf = pdfDir.filePath(QStringLiteral("notice.pdf"));
    {
        MessageDialogs::Script script;
        script.handleDialog([&](QDialog &dialog) {
            auto &contract = static_cast<TfrmZIZI_DAXX00_FQFK00 &>(dialog);
            QCOMPARE(contract.edHTH000->text(), QStringLiteral("HT-DEMO-01"));
            QCOMPARE(contract.edYZ0000->text(), QStringLiteral("24200.00")); // lines and their leads
            QCOMPARE(contract.edWFKJE1->text(), QStringLiteral("24200.00"));
            QCOMPARE(contract.edCJMC00->text(), QStringLiteral("华东医疗器械有限公司"));
            QVERIFY(!contract.BtnPrint->isEnabled());
            QTest::mouseClick(contract.BtnAdd, Qt::LeftButton); // a part payment
            QCOMPARE(contract.edWFKJE1->text(), QStringLiteral("14200.00"));
            QCOMPARE(contract.DBGridEh1->rowCount(), 1);
            QTest::mouseClick(contract.BtnPrint, Qt::LeftButton); // its notice, saved as PDF
            QTest::mouseClick(contract.BtnAdd, Qt::LeftButton);   // the rest
            QCOMPARE(contract.edWFKJE1->text(), QStringLiteral("0.00"));
            QTest::mouseClick(contract.BtnAdd, Qt::LeftButton); // refused
            contract.reject();
        });
        auto pay = [](const QString &amount) {
            return [amount](QDialog &dialog) {
                auto &edit = static_cast<TfrmZIZI_DAXX00_FKFK00_EDIT &>(dialog);
                QCOMPARE(edit.windowTitle(), QStringLiteral("分期付款情况 -> 增加"));
                edit.edFKFSMC->setCurrentText(QStringLiteral("转账"));
                edit.edFKJE00->setText(amount);
                QVERIFY(edit.BtnSave->isEnabled());
                QTest::mouseClick(edit.BtnSave, Qt::LeftButton);
            };
        };
        script.handleDialog(pay(QStringLiteral("10000")));
        script.handleDialog([&](QDialog &dialog) {
            auto &preview = static_cast<ReportPreviewDialog &>(dialog);
            QVERIFY(preview.savePdf(pdf));
            preview.accept();
        });
        script.handleDialog(pay(QStringLiteral("14200")));
        script.answer(QMessageBox::Ok); // 该合同的金额已付清！
        QTest::mouseClick(assets->BtnEdit, Qt::LeftButton);
        QCOMPARE(script.pending(), 0);
        QCOMPARE(script.messages().last().text, QStringLiteral("该合同的金额已付清！"));
    }
    QCOMPARE(f.rows(QStringLiteral("select FKJE00||'/'||DYBZ00 from SB_FK0000 where HTH000='HT-DEMO-01' "
                                   "order by FKID00")),
             (QStringList{"10000/1", "14200/0"}));
    const QString notice = PdfTools::text(pdf);
    QVERIFY2(notice.contains(QStringLiteral("付款通知单")) && notice.contains(QStringLiteral("HT-DEMO-01")) &&
                 notice.contains(QStringLiteral("10000.00")),
             qPrintable(notice));
    QVERIFY(!f.db().inTransaction());
}

QTEST_MAIN(TestAssetRoad)
#include "tst_assetroad.moc"
