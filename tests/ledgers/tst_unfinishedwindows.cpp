// The windows laid out without work of their own: what they show, and the clean-up and backup
// dialogs, which say plainly that this client cleans and backs up nothing, and who does.
#include "LedgerFixture.h"
#include "WindowDriver.h"

#include "DataGrid.h"
#include "UnitZIZI_DATA00.h"
#include "UnitZIZI_ReportShells.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Joins the ledger fixture, a window driver bound to the grid named "DBGridEh1" and the
// message-box hooks used by f.ok(); each test builds one, and it owns the window it opens.
struct Fixture : LedgerFixture, WindowDriver, Boxes
{
    std::unique_ptr<QWidget> window;
    // The server date is fixed at 2025-02-10, so the report's from-date check below expects this
    // day and not the machine's clock.
    std::unique_ptr<ServerDate> server = std::make_unique<ServerDate>(QDate(2025, 2, 10));
    // The driver starts with no window; open() hands it each new one.
    Fixture() : WindowDriver(nullptr, "DBGridEh1") {}
    // Resetting the pointer destroys the window opened before, so after each call only the newest
    // window is driven and owned; the cast is sound because the pointer was just made as a T.
    template <typename T> T *open()
    {
        window.reset(new T);
        // With delete-on-close off, closing through BtnExit, Escape or BtnCancel only hides the
        // window, so the later isVisible checks run on a live object and the unique_ptr stays its
        // only owner.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        setWindow(window.get());
        window->show();
        return static_cast<T *>(window.get());
    }
};

} // namespace

class TestUnfinishedWindows : public QObject
{
    Q_OBJECT
private slots:
    void reportShellsShowTheirTitlesAndNoRows();
    void cleanUpSaysNothingIsCleaned();
    void backupSaysNoBackupIsMade();
};

void TestUnfinishedWindows::reportShellsShowTheirTitlesAndNoRows()
{
    Fixture f;
    f.open<TfrmZIZI_ZJTZDZ_RBB000>();
    QCOMPARE(f.window->windowTitle(), QStringLiteral("固定资产折旧情况表"));
    QCOMPARE(f.find<QDateEdit>("edFromDate")->date(), QDate(2025, 2, 10));
    QCOMPARE(f.grid()->columnCount(), 6);
    QCOMPARE(f.grid()->column(5).title, QStringLiteral("净差额"));
    QCOMPARE(f.rowCount(), 0);
    QVERIFY(!f.find<QWidget>("BtnPrint")->isEnabled());
    QVERIFY(!f.find<QWidget>("BtnTSDY")->isEnabled());
    // The query button does nothing, so the grid stays at zero rows.
    f.click("BtnQuery"); // no action
    QCOMPARE(f.rowCount(), 0);

    auto *purchase = f.open<TfrmZIZI_CGZXQK_RBB000>();
    QCOMPARE(f.grid()->column(2).title, QStringLiteral("合计|金额(元)"));
    QVERIFY(purchase->edCGFSMC->count() > 0);
    // The first purchase method is listed without surrounding blanks.
    QCOMPARE(purchase->edCGFSMC->itemText(0), purchase->edCGFSMC->itemText(0).trimmed());
    f.click("BtnExit");
    QVERIFY(!purchase->isVisible());
}

void TestUnfinishedWindows::cleanUpSaysNothingIsCleaned()
{
    Fixture f;
    auto *dialog = f.open<TfrmZIZI_DATA00_SJZL00>();
    f.find<QCheckBox>("CheckBox4")->setChecked(true);
    // The table's row count is taken before confirming, so it can be compared after the dialog has
    // answered.
    const int records = f.count(QStringLiteral("select count(*) from SB_DA0000"));
    // Answers the next message box with OK, so the click below returns instead of waiting on the
    // modal box.
    f.ok();
    f.click("BtnOK");
    QCOMPARE(f.lastCaption(), QStringLiteral("提示"));
    QVERIFY2(f.lastText().contains(QStringLiteral("本系统不做数据整理")), qPrintable(f.lastText()));
    QVERIFY(f.lastText().contains(QStringLiteral("数据库管理员")));
    // no busy display pretends to work, and the window closes as any other
    QVERIFY(!f.find<QProgressBar>("Animate1")->isVisible());
    QVERIFY(!f.find<QLabel>("Label1")->isVisible());
    QVERIFY(f.find<QWidget>("BtnOK")->isEnabled());
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_DA0000")), records);
    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
    // The dialog is shown again so Cancel is checked as a second way to close it.
    dialog->show();
    f.click("BtnCancel");
    QVERIFY(!dialog->isVisible());
}

void TestUnfinishedWindows::backupSaysNoBackupIsMade()
{
    Fixture f;
    auto *backup = f.open<TFrmZIZI_sjbf>();
    // With no stored path, the edit shows this built-in default.
    QCOMPARE(backup->edCWRJML->text(), QStringLiteral("C:\\DATA\\ZIZI.DMP"));
    QTemporaryDir dir;
    const QString stored = dir.filePath(QStringLiteral("ZIZI.DMP"));
    // The window reads the path when it is built, so the row is committed and the window is then
    // opened again to show it.
    f.exec(QStringLiteral("insert into XT_XTCS00 (NAME00, VALUE0) values ('SB_SJ_BAKUPPATH', :V)"),
           {{QStringLiteral("V"), stored}});
    f.commit();
    backup = f.open<TFrmZIZI_sjbf>();
    QCOMPARE(backup->edCWRJML->text(), stored);
    // the save dialog names the file and its kind; the chosen name goes into the edit
    f.script.handleDialog([&](QDialog &dialog) {
        auto *files = qobject_cast<QFileDialog *>(&dialog);
        QVERIFY(files);
        QCOMPARE(files->windowTitle(), QStringLiteral("数据保存为 "));
        QCOMPARE(files->nameFilters(), QStringList{QStringLiteral("DATABASE files (*.dmp)")});
        files->selectFile(dir.filePath(QStringLiteral("B.DMP")));
        QMetaObject::invokeMethod(files, "accept");
    });
    f.click("SpeedButton1");
    // The edit may hold native separators, so both sides are compared in '/' form.
    QCOMPARE(QDir::fromNativeSeparators(backup->edCWRJML->text()), dir.filePath(QStringLiteral("B.DMP")));
    // told plainly that no backup is made and who makes one; nothing shows as running
    f.ok();
    f.click("btnbakup");
    QCOMPARE(f.lastCaption(), QStringLiteral("提示"));
    QVERIFY2(f.lastText().contains(QStringLiteral("本系统不做数据备份")), qPrintable(f.lastText()));
    QVERIFY(f.lastText().contains(QStringLiteral("数据库管理员")));
    QVERIFY(f.find<QWidget>("btnbakup")->isEnabled());
    QVERIFY(!f.find<QProgressBar>("Animate1")->isVisible());
    // An empty directory proves that no dump file was written.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

QTEST_MAIN(TestUnfinishedWindows)
#include "tst_unfinishedwindows.moc"
