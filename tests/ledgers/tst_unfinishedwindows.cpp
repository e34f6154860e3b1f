// The windows laid out without work of their own: what they show, the clean-up dialog that cannot
// be closed while it shows as running, and the backup window's path, which is only looked at.
#include "LedgerFixture.h"
#include "WindowDriver.h"

#include "DataGrid.h"
#include "DataMaintenanceRules.h"
#include "UnitZIZI_DATA00.h"
#include "UnitZIZI_ReportShells.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Fixture : LedgerFixture, WindowDriver, Boxes
{
    std::unique_ptr<QWidget> window;
    std::unique_ptr<ServerDate> server = std::make_unique<ServerDate>(QDate(2025, 2, 10));
    Fixture() : WindowDriver(nullptr, "DBGridEh1") {}
    template <typename T> T *open()
    {
        window.reset(new T);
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
    void cleanUpRefusesToCloseUntilCancelled();
    void backupPathComesFromParametersOrDefault();
    void backupPathIsCheckedNeverWritten_data();
    void backupPathIsCheckedNeverWritten();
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
    f.click("BtnQuery"); // no action
    QCOMPARE(f.rowCount(), 0);

    auto *purchase = f.open<TfrmZIZI_CGZXQK_RBB000>();
    QCOMPARE(f.grid()->column(2).title, QStringLiteral("合计|金额(元)"));
    QVERIFY(purchase->edCGFSMC->count() > 0);
    QCOMPARE(purchase->edCGFSMC->itemText(0), purchase->edCGFSMC->itemText(0).trimmed());
    f.click("BtnExit");
    QVERIFY(!purchase->isVisible());
}

void TestUnfinishedWindows::cleanUpRefusesToCloseUntilCancelled()
{
    Fixture f;
    auto *dialog = f.open<TfrmZIZI_DATA00_SJZL00>();
    QVERIFY(dialog->close()); // idle: it closes
    dialog->show();
    f.click("BtnOK");
    QVERIFY(!f.find<QWidget>("BtnOK")->isEnabled());
    QVERIFY(f.find<QProgressBar>("Animate1")->isVisible());
    // neither the title bar nor Escape closes it now
    QVERIFY(!dialog->close());
    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(dialog->isVisible());
    f.click("BtnCancel");
    QVERIFY(!dialog->isVisible());
    QVERIFY(f.find<QWidget>("BtnOK")->isEnabled());
}

void TestUnfinishedWindows::backupPathComesFromParametersOrDefault()
{
    Fixture f;
    auto *backup = f.open<TFrmZIZI_sjbf>();
    QCOMPARE(backup->edCWRJML->text(), QStringLiteral("C:\\DATA\\ZIZI.DMP"));
    QTemporaryDir dir;
    const QString stored = dir.filePath(QStringLiteral("ZIZI.DMP"));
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
    QCOMPARE(QDir::fromNativeSeparators(backup->edCWRJML->text()), dir.filePath(QStringLiteral("B.DMP")));
    // asked, then shown as running; nothing is written
    f.yes();
    f.click("btnbakup");
    QCOMPARE(f.lastText(), QStringLiteral("是否要进行备份数据！"));
    QVERIFY(!f.find<QWidget>("btnbakup")->isEnabled());
    QVERIFY(f.find<QProgressBar>("Animate1")->isVisible());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

void TestUnfinishedWindows::backupPathIsCheckedNeverWritten_data()
{
    QTest::addColumn<QString>("path"); // "<dir>" stands for a folder that exists
    QTest::addColumn<int>("check");
    QTest::addColumn<QString>("folder");
    using DataMaintenanceRules::PathCheck;
    QTest::newRow("blank") << "   " << int(PathCheck::Empty) << "";
    QTest::newRow("file in an existing folder") << "<dir>/ZIZI.DMP" << int(PathCheck::Usable) << "<dir>/";
    QTest::newRow("the folder itself") << "<dir>" << int(PathCheck::Usable) << "<parent>";
    QTest::newRow("missing folder") << "<dir>/nowhere/ZIZI.DMP" << int(PathCheck::Missing)
                                    << "<dir>/nowhere/";
    QTest::newRow("drive path here") << "C:\\DATA\\ZIZI.DMP" << int(PathCheck::Missing) << "C:\\DATA\\";
    QTest::newRow("mixed separators") << "C:\\DATA/sub\\x.dmp" << int(PathCheck::Missing) << "C:\\DATA/sub\\";
}

void TestUnfinishedWindows::backupPathIsCheckedNeverWritten()
{
    QFETCH(QString, path);
    QFETCH(int, check);
    QFETCH(QString, folder);
    QTemporaryDir dir;
    path.replace(QStringLiteral("<dir>"), dir.path());
    folder.replace(QStringLiteral("<dir>"), dir.path());
    folder.replace(QStringLiteral("<parent>"), DataMaintenanceRules::FolderPart(dir.path()));
    QCOMPARE(int(DataMaintenanceRules::CheckPath(path)), check);
    QCOMPARE(DataMaintenanceRules::FolderPart(path.trimmed()), folder);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

QTEST_MAIN(TestUnfinishedWindows)
#include "tst_unfinishedwindows.moc"
