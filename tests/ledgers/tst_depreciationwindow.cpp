// The depreciation window as the equipment office uses it: the month shown from the server's date,
// the question, the run with its progress, the box after success and after a refusal, and a window
// that cannot be closed while it runs.
#include "LedgerFixture.h"
#include "WindowDriver.h"

#include "OracleFunctions.h"
#include "UnitZIZI_ZHEJIU_COMPUTE.h"
#include "WindowMnemonics.h"

#include <QLabel>
#include <QProgressBar>
#include <QtTest>

namespace {

struct Fixture : LedgerFixture, WindowDriver, Boxes
{
    std::unique_ptr<TfrmZIZI_ZHEJIU_COMPUTE> window;
    void open()
    {
        window = std::make_unique<TfrmZIZI_ZHEJIU_COMPUTE>();
        setWindow(window.get());
        window->show();
    }
};

} // namespace

class TestDepreciationWindow : public QObject
{
    Q_OBJECT
private slots:
    void monthComesFromTheServer_data();
    void monthComesFromTheServer();
    void noLeavesEverythingAsItWas();
    void runIsCommittedAndTold();
    void secondRunTellsTheReasonAndStaysOpen();
    void closingIsRefusedWhileRunning();
};

// The run passes the server's month and writes the month just ended, which the window names.
void TestDepreciationWindow::monthComesFromTheServer_data()
{
    QTest::addColumn<QDate>("serverDate");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("written");
    QTest::newRow("1 January") << QDate(2025, 1, 1) << "2025"
                               << "1"
                               << "2024年12月";
    QTest::newRow("31 December") << QDate(2024, 12, 31) << "2024"
                                 << "12"
                                 << "2024年11月";
}

void TestDepreciationWindow::monthComesFromTheServer()
{
    QFETCH(QDate, serverDate);
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(QString, written);
    Fixture f;
    const ServerDate server(serverDate);
    f.open();
    QCOMPARE(f.window->windowTitle(), QStringLiteral("固定资产折旧计算"));
    QCOMPARE(f.find<QLineEdit>("edYEAR00")->text(), year);
    QCOMPARE(f.find<QLineEdit>("edMonth0")->text(), month);
    QVERIFY(!f.find<QLineEdit>("edMonth0")->isVisible());
    QCOMPARE(f.find<QLabel>("Label3")->text(), QStringLiteral("本次计算折旧的月份是:[%1]！").arg(written));
    QVERIFY(!f.find<QProgressBar>("Animate1")->isVisible());
}

void TestDepreciationWindow::noLeavesEverythingAsItWas()
{
    Fixture f;
    f.addRecord({});
    const ServerDate server(QDate(2024, 3, 5));
    WindowMnemonics::install(); // the keys of every window
    f.open();
    f.no();
    f.focus("BtnConfirm");
    WindowDriver::enter(); // on the focused 确定(Q), as Space
    QTRY_COMPARE(f.pending(), 0);
    QCOMPARE(f.lastText(), QStringLiteral("确定进行固定资产折旧计算吗?"));
    QCOMPARE(f.lastCaption(), QStringLiteral("折旧计算"));
    QVERIFY(f.window->isVisible());
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_GDZCZJ")), 0);
}

void TestDepreciationWindow::runIsCommittedAndTold()
{
    Fixture f;
    for (int i = 0; i < 3; ++i)
        f.addRecord({});
    const ServerDate server(QDate(2024, 3, 5));
    f.open();
    f.yes();
    f.ok();
    f.click("BtnConfirm");
    // the box names the month whose rows were written, as the window did before the run
    QCOMPARE(f.lastText(),
             QStringLiteral("恭喜！本次折旧计算操作成功！\n本次计算折旧的月份是:[2024年2月]！"));
    QCOMPARE(f.lastCaption(), QStringLiteral("恭喜"));
    QCOMPARE(f.lastIcon(), QMessageBox::Question);
    QCOMPARE(f.window->result(), int(QDialog::Accepted));
    QVERIFY(!f.window->isVisible());
    // the bar showed every record done
    QCOMPARE(f.find<QProgressBar>("Animate1")->maximum(), 3);
    QCOMPARE(f.find<QProgressBar>("Animate1")->value(), 3);
    // committed: another workstation sees February's rows, and a RollBack now undoes nothing
    ExecSQLText(QStringLiteral("RollBack"));
    auto second = f.openSecond();
    QCOMPARE(f.value(QStringLiteral("select count(*) from SB_GDZCZJ where TQNF00=2024 and TQYF00=2"), {},
                     second.get())
                 .toInt(),
             3);
}

void TestDepreciationWindow::secondRunTellsTheReasonAndStaysOpen()
{
    Fixture f;
    f.addRecord({});
    QCOMPARE(f.runMonth(2024, 3), QString());
    const ServerDate server(QDate(2024, 3, 20));
    f.open();
    f.yes();
    f.ok();
    f.click("BtnConfirm");
    QCOMPARE(f.lastText(),
             QStringLiteral("本次折旧计算操作失败！\n2024年2月的折旧已经计算过，不能重复计算！"));
    QCOMPARE(f.lastCaption(), QStringLiteral("提示"));
    QCOMPARE(f.lastIcon(), QMessageBox::Critical);
    QVERIFY(f.window->isVisible());
    QVERIFY(f.find<QPushButton>("BtnConfirm")->isEnabled());
    QVERIFY(!f.db().inTransaction());
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_GDZCZJ")), 1);
}

void TestDepreciationWindow::closingIsRefusedWhileRunning()
{
    Fixture f;
    const ServerDate server(QDate(2024, 3, 5));
    f.open();
    // running: the confirm button is off until the run is over
    f.find<QPushButton>("BtnConfirm")->setEnabled(false);
    f.window->close();
    QVERIFY(f.window->isVisible());
    QTest::keyClick(f.window.get(), Qt::Key_Escape);
    QVERIFY(f.window->isVisible());
    f.find<QPushButton>("BtnConfirm")->setEnabled(true);
    f.click("BtnCancel");
    QVERIFY(!f.window->isVisible());
}

QTEST_MAIN(TestDepreciationWindow)
#include "tst_depreciationwindow.moc"
