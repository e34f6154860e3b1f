// The date an entry window proposes is the server's, never the workstation's: with the server's
// clock on another day, every stock entry window shows that day when it opens and when a new
// document is begun.
#include "StockWindowFixture.h"
#include "WindowDriver.h"

#include "ServerDate.h"
#include "StockEntryForm.h"

#include <QDateTimeEdit>
#include <QToolButton>

namespace {

// Weeks ahead of the workstation, in another month: no date of the local clock can pass for it.
QDate serverDay()
{
    const QDate local = QDate::currentDate();
    return QDate(local.year(), local.month(), 1).addMonths(2).addDays(4);
}

struct Fixture : StockWindowFixture, WindowDriver, Boxes
{
    QPointer<StockEntryForm> window;

    void open(const QString &name)
    {
        window = StockWindowFixture::open<StockEntryForm>(name);
        setWindow(window);
    }
    QDate proposed() const { return find<QDateTimeEdit>("DtpDJRQ")->date(); }
};

} // namespace

class TestEntryDates : public QObject
{
    Q_OBJECT
private slots:
    void windowsProposeTheServersDay_data();
    void windowsProposeTheServersDay();
};

void TestEntryDates::windowsProposeTheServersDay_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("add");
    QTest::newRow("入库单输入") << QStringLiteral("frmSB_RKDSR") << QStringLiteral("BtnAdd");
    QTest::newRow("出库单输入") << QStringLiteral("frmSB_CKDSR") << QStringLiteral("BtnAdd");
    QTest::newRow("退货单输入") << QStringLiteral("frmSB_THDSQ") << QStringLiteral("BtnAdd");
    QTest::newRow("退库单输入") << QStringLiteral("frmSB_TKDSQ") << QStringLiteral("BtnAdd");
    QTest::newRow("外调单输入") << QStringLiteral("frmSB_KSWDDSQ") << QStringLiteral("BtnAdd");
    QTest::newRow("采购计划") << QStringLiteral("frmSB_CGJHSQ") << QStringLiteral("BtnAdd");
    QTest::newRow("报废单输入") << QStringLiteral("frmSB_BFDSR") << QStringLiteral("TBtnAdd");
    QTest::newRow("调拨单输入") << QStringLiteral("frmSB_DBDLR") << QStringLiteral("TBtnAdd");
    QTest::newRow("库存盘点") << QStringLiteral("frmSB_KCPD") << QStringLiteral("TBtnAdd");
}

void TestEntryDates::windowsProposeTheServersDay()
{
    QFETCH(QString, window);
    QFETCH(QString, add);
    const QDate day = serverDay();
    const ServerDate server(day, QTime(9, 30));
    Fixture f;
    // no open document to show: the demo store's purchase plan goes
    f.exec(QStringLiteral("delete from SB_CGJHMX"));
    f.exec(QStringLiteral("delete from SB_CGJH00"));
    f.commit();
    f.open(window);
    QVERIFY(f.window);
    QCOMPARE(f.window->Mode(), int(StockEntryForm::ModeBrowse));
    QCOMPARE(f.proposed(), day);

    // a day of the workstation's in the picker: a new document takes the server's again
    f.find<QDateTimeEdit>("DtpDJRQ")->setDate(QDate::currentDate());
    f.click(add.toLatin1().constData());
    QCOMPARE(f.window->Mode(), int(StockEntryForm::ModeAdd));
    QCOMPARE(f.proposed(), day);
}

QTEST_MAIN(TestEntryDates)
#include "tst_entrydates.moc"
