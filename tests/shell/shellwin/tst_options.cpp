// The user's options, the skins and the switch between the formal and the query database.
#include "../LoginSite.h"

#include "ApplicationSkin.h"
#include "HisPublic.h"
#include "InHouseEdits.h"
#include "ProcessLauncher.h"
#include "RunApplication.h"
#include "SingleInstance.h"
#include "SysUserParams.h"
#include "UnitMain.h"
#include "UnitOperateModel.h"
#include "UnitOptions.h"
#include "UnitSetSkin.h"
#include "UnitZSKYCXKQH.h"
#include "WindowDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QUuid>

namespace {

// DEMO logged in (his login record written) on the demo database.
struct OptionSite : LoginSite
{
    // Opens the shared demo database and removes user 1001's stored options, so every test starts
    // with no option rows and seeds only what it needs. It then makes 1001 the session user in
    // department 101 on workstation ws1 and calls RestoreParamDefaults. That way the option
    // globals the tests compare, such as DefaultLookupInputField being svBM, begin at the same
    // values whatever an earlier test left.
    OptionSite()
    {
        openShared();
        // The demo database's own user options for 1001 are set aside: each test stores its own.
        exec(QStringLiteral("delete from XT_YHCS00 where YGBH00=1001"));
        // The session user has to match the YGBH00=1001 filter used by userValue, userRow and
        // every count, so the form reads and writes the rows these helpers see.
        LoginState.CurUserID = 1001;
        LoginState.CurDeptID = 101;
        LoginState.ComputerName = QStringLiteral("ws1");
        RestoreParamDefaults();
    }
    // Reads one stored option of user 1001 as text. An empty result does not tell a missing row
    // from an empty value, so tests that need the difference also count rows.
    QString userValue(const QString &name)
    {
        return value(QStringLiteral("select VALUE0 from XT_YHCS00 where YGBH00=1001 and NAME00=:N"),
                     {{"N", name}})
            .toString();
    }
    // Seeds an option row directly, with an empty BZ0000, so that a form shown afterwards reads it
    // as the user's stored value.
    void userRow(const QString &name, const QString &value)
    {
        exec(QStringLiteral("insert into XT_YHCS00(YGBH00,NAME00,VALUE0,BZ0000) values(1001,:N,:V,'')"),
             {{"N", name}, {"V", value}});
    }
};

// A child window whose close query always answers false. It lets a test check that a database
// switch stops while an open window will not close.
class Refusing : public TfrmOperateModel
{
    Q_OBJECT
public:
    bool FormCloseQuery() override { return false; }
};

// The one palette role that every skin check compares.
const QPalette::ColorRole windowRole = QPalette::Window;

} // namespace

// m_startWindow holds the application's Window colour from before any skin was applied, so tests
// can check that "无" and a refused skin bring back the starting look.
class TestOptions : public QObject
{
    Q_OBJECT

    QColor m_startWindow;

private slots:
    // Captured once, before any test activates a skin, because later tests leave the palette
    // changed until cleanup.
    void initTestCase() { m_startWindow = QApplication::palette().color(windowRole); }
    // Undoes process-wide state a test may leave behind: the active skin, the launcher hook and
    // the program instance pointer. Without this, a skin previewed in one test would change the
    // colour the next test compares, and a counting starter would outlive the locals it captured.
    void cleanup()
    {
        ApplicationSkin::deactivate();
        ProcessLauncher::setStarter({});
        SetProgramInstance(nullptr);
    }

    // --- options ---

    void withoutStoredRowsNothingIsChosen()
    {
        OptionSite site;
        // The site deleted every row for 1001, so the record count shown can only come from this
        // global: 25 set here must appear as "25" in EditRecNum.
        Param_SB_FZSRM_FHJLS = 25; // as loaded for the user
        TfrmOptions form;
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("选项"));
        QCOMPARE(form.PageControl1->tabText(0), QStringLiteral("用户参数"));
        // With no stored rows the combos show no selection (-1) rather than falling back to their
        // first item.
        QCOMPARE(form.CmbInputMethod->currentIndex(), -1);
        QVERIFY(form.CmbInputMethod->currentText().isEmpty());
        // The input method combo is editable, so a name outside its list can be stored and shown.
        QVERIFY(form.CmbInputMethod->isEditable());
        QCOMPARE(form.CmbInputHint->currentIndex(), -1);
        QCOMPARE(form.CmbPPFX->currentIndex(), -1);
        QCOMPARE(form.EditRecNum->text(), QStringLiteral("25"));
        // A maximum length of 6 still allows the range's upper end of 10000 checked in
        // theUpDownStaysWithinItsRange.
        QCOMPARE(form.EditRecNum->maxLength(), 6);
    }

    void savedOptionsAreReadBack()
    {
        OptionSite site;
        // A row for another option is seeded alongside SB_HZSRM. The count after the save pins the
        // exact number of rows for 1001, so a duplicated or stray row would fail it.
        site.userRow(QStringLiteral("SB_YPMRSZ"), QStringLiteral("1"));
        site.userRow(QStringLiteral("SB_HZSRM"), QStringLiteral("old"));
        {
            TfrmOptions form;
            form.show();
            // The stored "old" is no item of the list, yet it is shown as the edit text.
            QCOMPARE(form.CmbInputMethod->currentText(), QStringLiteral("old"));
            form.CmbInputMethod->setEditText(QStringLiteral("搜狗拼音"));
            form.CmbInputHint->setCurrentIndex(2);
            form.CmbPPFX->setCurrentIndex(1);
            form.EditRecNum->clear();
            // Typing "2x0" into the cleared edit leaves "20": the x is not accepted, so only
            // digits reach the stored count.
            QTest::keyClicks(form.EditRecNum, QStringLiteral("2x0"));
            QCOMPARE(form.EditRecNum->text(), QStringLiteral("20"));
            QTest::mouseClick(form.btnOK, Qt::LeftButton);
            QCOMPARE(form.result(), int(QDialog::Accepted));
        }
        QCOMPARE(site.userValue(QStringLiteral("SB_HZSRM")), QStringLiteral("搜狗拼音"));
        // Index 2 of CmbInputHint is stored as its item text, not as its index.
        QCOMPARE(site.userValue(QStringLiteral("SB_FZSRM_CXFS")), QStringLiteral("拼音首码"));
        QCOMPARE(site.userValue(QStringLiteral("SB_FZSRM_PPFX")), QStringLiteral("前后模糊匹配"));
        QCOMPARE(site.userValue(QStringLiteral("SB_FZSRM_FHJLS")), QStringLiteral("20"));
        QCOMPARE(site.count(QStringLiteral("XT_YHCS00"), QStringLiteral("YGBH00=1001")), 4);
        // The form writes a description into BZ0000 for the options it saves, unlike userRow's
        // empty one.
        QCOMPARE(site.value(QStringLiteral("select BZ0000 from XT_YHCS00 where NAME00='SB_FZSRM_PPFX'"))
                     .toString(),
                 QStringLiteral("辅助输入法--匹配方向"));
        // The save also updates the session: input hint index 2 becomes svPYM and match direction
        // index 1 becomes pvQHPP, without a reload.
        QCOMPARE(DefaultLookupInputField, svPYM);
        QCOMPARE(DefaultLookupMatchMode, pvQHPP);
        QCOMPARE(Param_SB_HZSRM, QStringLiteral("搜狗拼音"));
        QCOMPARE(Param_SB_FZSRM_FHJLS, 20);
        // A successful save leaves no transaction open on the shared connection.
        QVERIFY(!frmDB->DBHis->inTransaction());

        TfrmOptions again;
        again.show();
        QCOMPARE(again.CmbInputMethod->currentText(), QStringLiteral("搜狗拼音"));
        // On reopening, the typed input method is item 0 of the list, not only edit text.
        QCOMPARE(again.CmbInputMethod->currentIndex(), 0);
        QCOMPARE(again.CmbInputHint->currentText(), QStringLiteral("拼音首码"));
        QCOMPARE(again.CmbPPFX->currentText(), QStringLiteral("前后模糊匹配"));
        QCOMPARE(again.EditRecNum->text(), QStringLiteral("20"));
        // Resetting the globals and reloading shows that 20 and the query method come back from
        // the stored rows, not from values the save left in memory.
        RestoreParamDefaults();
        LoadSysParams();
        QCOMPARE(Param_SB_FZSRM_FHJLS, 20);
        QCOMPARE(Param_SB_FZSRM_CXFS, QStringLiteral("拼音首码"));
    }

    void noQueryMethodStoresAnEmptyValueAndKeepsTheSessions()
    {
        OptionSite site;
        // The stored query method matches no item, so the form opens with nothing chosen.
        site.userRow(QStringLiteral("SB_FZSRM_CXFS"), QStringLiteral("全拼")); // no item of the list
        DefaultLookupInputField = svWBM;
        TfrmOptions form;
        form.show();
        QCOMPARE(form.CmbInputHint->currentIndex(), -1);
        // OK's handler is called directly. The value is written as one empty row: the row is
        // neither skipped nor doubled.
        form.btnOKClick();
        QVERIFY(site.userValue(QStringLiteral("SB_FZSRM_CXFS")).isEmpty());
        QCOMPARE(
            site.count(QStringLiteral("XT_YHCS00"), QStringLiteral("YGBH00=1001 and NAME00='SB_FZSRM_CXFS'")),
            1);
        // The session's lookup field keeps the svWBM set before the form opened, because an empty
        // query method does not overwrite it.
        QCOMPARE(DefaultLookupInputField, svWBM);
    }

    void aFailedSaveIsRolledBackAndShown()
    {
        OptionSite site;
        site.userRow(QStringLiteral("SB_HZSRM"), QStringLiteral("kept"));
        // Only the insert of SB_FZSRM_FHJLS is aborted. The options written before it in the same
        // save succeed at first, so the checks below prove that they are rolled back.
        site.script(QStringLiteral(
            "CREATE TRIGGER no_rows BEFORE INSERT ON XT_YHCS00 WHEN NEW.NAME00='SB_FZSRM_FHJLS' "
            "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        // The script answers the error dialog and records it, so the failure is shown exactly once
        // and the test does not block on a modal box.
        MessageDialogs::Script script;
        script.handleDialog([](QDialog &dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("错误"));
            dialog.accept();
        });
        TfrmOptions form;
        form.show();
        form.CmbInputMethod->setEditText(QStringLiteral("new"));
        form.CmbInputHint->setCurrentIndex(1);
        form.btnOKClick();
        // After a failed save the form stays open, so the user can retry or cancel.
        QVERIFY(form.isVisible());
        QCOMPARE(script.dialogs().size(), 1);
        // SB_HZSRM still holds "kept" and is the only row, so the new input method and query
        // method written before the failing insert were undone.
        QCOMPARE(site.userValue(QStringLiteral("SB_HZSRM")), QStringLiteral("kept"));
        QCOMPARE(site.count(QStringLiteral("XT_YHCS00"), QStringLiteral("YGBH00=1001")), 1);
        // svBM is the value after RestoreParamDefaults: a failed save does not touch the session's
        // lookup field.
        QCOMPARE(DefaultLookupInputField, svBM);
        QVERIFY(!frmDB->DBHis->inTransaction());
    }

    void cancelChangesNothing()
    {
        OptionSite site;
        TfrmOptions form;
        form.show();
        // A change made and then cancelled stores no row and leaves the global at svBM.
        form.CmbInputHint->setCurrentIndex(3);
        QTest::mouseClick(form.btnCancel, Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QCOMPARE(site.count(QStringLiteral("XT_YHCS00"), QStringLiteral("YGBH00=1001")), 0);
        QCOMPARE(DefaultLookupInputField, svBM);
    }

    // 系统参数设置 shown modally as the menu shows it: a number of rows typed, 匹配方向's list opened
    // from the keyboard and Escape. Escape closes the list and nothing else: the dialog and what was
    // typed stay, and the next Escape closes the dialog, storing nothing.
    void escapeInAnOpenListClosesOnlyTheList()
    {
        OptionSite site;
        TfrmOptions form;
        WindowDriver d(&form);
        MessageDialogs::Script script;
        script.showReal();
        // These flags are filled inside the timer's lambda and checked only after execDialog
        // returns, because the dialog's own loop runs the keystrokes.
        bool listClosed = false;
        bool openAfterTheFirst = false;
        QString typed;
        QString shown; // after the Escape
        // (The dialog runs modally: the keys are typed from its own loop.)
        QTimer typist;
        // The timer polls every 10 ms until the dialog is the active modal window and takes keys.
        // Keys sent earlier would reach another window.
        typist.setInterval(10);
        QObject::connect(&typist, &QTimer::timeout, [&] {
            if (QApplication::activeModalWidget() != &form || !WindowWait::takesKeys(&form))
                return;
            // Stopped first, so the sequence below runs only once even though the dialog's loop
            // keeps spinning.
            typist.stop();
            d.typeInto("EditRecNum", QStringLiteral("50"));
            typed = form.EditRecNum->text();
            d.focus("CmbPPFX");
            // Alt+Down opens the combo's list from the keyboard, as a user would.
            WindowDriver::key(Qt::Key_Down, Qt::AltModifier);
            if (!WindowWait::popupOpen(form.CmbPPFX->view()->window()))
                return form.reject();
            WindowDriver::key(Qt::Key_Escape);
            // Lets the popup finish closing before its visibility and the dialog's state are read.
            WindowWait::settle();
            listClosed = !form.CmbPPFX->view()->isVisible();
            openAfterTheFirst = form.isVisible();
            shown = form.EditRecNum->text();
            // The second Escape reaches the dialog itself and rejects it, which is why execDialog
            // is expected to return Rejected.
            WindowDriver::key(Qt::Key_Escape);
        });
        typist.start();
        QCOMPARE(MessageDialogs::execDialog(form), int(QDialog::Rejected));
        QVERIFY(listClosed);
        QVERIFY(openAfterTheFirst);
        // endsWith allows for text already in the edit before typing. shown must equal typed, so
        // the first Escape did not clear or revert it.
        QVERIFY(typed.endsWith(QStringLiteral("50")));
        QCOMPARE(shown, typed);
        QVERIFY(!form.isVisible());
        QCOMPARE(site.count(QStringLiteral("XT_YHCS00"), QStringLiteral("YGBH00=1001")), 0);
    }

    void theUpDownStaysWithinItsRange()
    {
        OptionSite site;
        TfrmOptions form;
        form.show();
        // From 9999, a button step and an arrow step would give 10001 without a limit. Expecting
        // "10000" shows the upper bound stops the second step.
        form.EditRecNum->setText(QStringLiteral("9999"));
        QTest::mouseClick(form.UpDownUp, Qt::LeftButton);
        QTest::keyClick(form.EditRecNum, Qt::Key_Up);
        QCOMPARE(form.EditRecNum->text(), QStringLiteral("10000"));
        // From 1, two steps down would give -1. Expecting "0" shows the lower bound is zero.
        form.EditRecNum->setText(QStringLiteral("1"));
        QTest::mouseClick(form.UpDownDown, Qt::LeftButton);
        QTest::keyClick(form.EditRecNum, Qt::Key_Down);
        QCOMPARE(form.EditRecNum->text(), QStringLiteral("0"));
    }

    // --- skins ---

    void theSkinDialogListsTheSkinFolder_data()
    {
        // An empty stored value means no SYSTEMSKIN row is written at all.
        QTest::addColumn<QString>("stored"); // empty: no row
        QTest::addColumn<QString>("chosen");
        QTest::newRow("no row") << ""
                                << "无";
        QTest::newRow("a skin of the folder") << "蓝色经典.skn"
                                              << "蓝色经典.skn";
        // A stored name whose file is not in the skin folder falls back to "无" rather than being
        // added to the list.
        QTest::newRow("a file no longer there") << "gone.skn"
                                                << "无";
    }
    void theSkinDialogListsTheSkinFolder()
    {
        QFETCH(QString, stored);
        QFETCH(QString, chosen);
        OptionSite site;
        if (!stored.isEmpty())
            site.userRow(QStringLiteral("SYSTEMSKIN"), stored);
        // The form is never shown: its list and current choice are already set up when it is
        // constructed.
        TfrmSetSkin form;
        QCOMPARE(form.windowTitle(), QStringLiteral("皮肤设置"));
        QStringList items;
        for (int i = 0; i < form.ComboBox1->count(); ++i)
            items << form.ComboBox1->itemText(i);
        // "无" comes first, followed by the folder's .skn files in this order.
        QCOMPARE(items, QStringList({"无", "夜间.skn", "蓝色经典.skn"}));
        QCOMPARE(form.ComboBox1->currentText(), chosen);
    }

    void aPreviewStaysForTheRunAndOkStoresTheChoice()
    {
        OptionSite site;
        {
            TfrmSetSkin form;
            form.show();
            // setCurrentIndex does not emit activated, so the signal is emitted by hand to start
            // the preview as a user's choice would.
            form.ComboBox1->setCurrentIndex(1);
            emit form.ComboBox1->activated(1);
            QCOMPARE(QApplication::palette().color(windowRole), QColor(0x35, 0x35, 0x35));
            QTest::mouseClick(form.CancelButton, Qt::LeftButton);
        }
        // After Cancel the previewed palette stays for the rest of the run, but no SYSTEMSKIN row
        // is stored.
        QCOMPARE(QApplication::palette().color(windowRole), QColor(0x35, 0x35, 0x35)); // kept for this run
        QCOMPARE(site.count(QStringLiteral("XT_YHCS00"), QStringLiteral("NAME00='SYSTEMSKIN'")), 0);
        // Applying the stored skin as a new start would do finds no row and gives back the
        // starting colour.
        ApplyUserSkin(); // the next start
        QCOMPARE(QApplication::palette().color(windowRole), m_startWindow);

        TfrmSetSkin form;
        form.ComboBox1->setCurrentIndex(2);
        emit form.ComboBox1->activated(2);
        // OK stores the file name only, with the description 系统皮肤 in BZ0000.
        QTest::mouseClick(form.OKButton, Qt::LeftButton);
        QCOMPARE(site.userValue(QStringLiteral("SYSTEMSKIN")), QStringLiteral("蓝色经典.skn"));
        QCOMPARE(
            site.value(QStringLiteral("select BZ0000 from XT_YHCS00 where NAME00='SYSTEMSKIN'")).toString(),
            QStringLiteral("系统皮肤"));
        // The skin is deactivated first, so the colour checked next comes from the stored row and
        // not from the preview.
        ApplicationSkin::deactivate();
        ApplyUserSkin();
        QCOMPARE(QApplication::palette().color(windowRole), QColor(0xdc, 0xe6, 0xf2));
        // "无" is the standard look.
        form.ComboBox1->setCurrentIndex(0);
        // Choosing index 0 restores m_startWindow at once, without OK.
        emit form.ComboBox1->activated(0);
        QCOMPARE(QApplication::palette().color(windowRole), m_startWindow);
    }

    void aStoredSkinIsNeverAPath_data()
    {
        QTest::addColumn<QString>("stored");
        // Each row stores a value that names a path or a file that is no skin. Each one must be
        // refused when the stored skin is applied.
        QTest::newRow("parent") << "../skins/夜间.skn";
        QTest::newRow("absolute") << "ABSOLUTE";
        QTest::newRow("windows path") << "skins\\夜间.skn";
        QTest::newRow("not a skin") << "Login.INI";
    }
    void aStoredSkinIsNeverAPath()
    {
        QFETCH(QString, stored);
        OptionSite site;
        if (stored == QLatin1String("ABSOLUTE"))
            stored = SkinRules::SkinFolder() + QStringLiteral("夜间.skn");
        site.userRow(QStringLiteral("SYSTEMSKIN"), stored);
        ApplyUserSkin();
        // A refused value activates no file and leaves the starting colour.
        QVERIFY(ApplicationSkin::activeFile().isEmpty());
        QCOMPARE(QApplication::palette().color(windowRole), m_startWindow);
    }

    void aFailedSkinChoiceKeepsTheDialog()
    {
        OptionSite site;
        site.userRow(QStringLiteral("SYSTEMSKIN"), QStringLiteral("夜间.skn"));
        // Every insert into XT_YHCS00 fails, so storing the choice cannot succeed whatever rows
        // already exist.
        site.script(QStringLiteral("CREATE TRIGGER no_skin BEFORE INSERT ON XT_YHCS00 "
                                   "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        MessageDialogs::Script script;
        script.handleDialog([](QDialog &dialog) {
            // The skin dialog's error box is titled 出错, unlike the options form's 错误.
            QCOMPARE(dialog.windowTitle(), QStringLiteral("出错"));
            dialog.accept();
        });
        TfrmSetSkin form;
        form.show();
        form.OKButtonClick();
        // After the failure the dialog stays open and the stored 夜间.skn is unchanged.
        QVERIFY(form.isVisible());
        QCOMPARE(site.userValue(QStringLiteral("SYSTEMSKIN")), QStringLiteral("夜间.skn"));
    }

    // --- the database switch ---

    void switchRefusals_data()
    {
        // "-" means that Login.INI is written without a ZSKSERVERNAME key, so no formal database
        // is defined.
        QTest::addColumn<QString>("formal"); // "-": the key removed
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("toFormal");
        QTest::addColumn<QString>("message");
        QTest::newRow("no formal database") << "-"
                                            << "cx.sqlite"
                                            << "hisdb.sqlite" << true << "您没有定义正式库，无法切换!";
        QTest::newRow("no query database") << "hisdb.sqlite"
                                           << "N"
                                           << "hisdb.sqlite" << false << "您没有定义查询库，无法切换!";
        // The current server equals the formal one, so asking for the formal database is refused
        // as already in use.
        QTest::newRow("already formal") << "hisdb.sqlite"
                                        << "cx.sqlite"
                                        << "hisdb.sqlite" << true << "您当前使用的已经是正式库，无需切换!";
        // The formal and query names are the same as the current server, so asking for the query
        // database is refused as already in use.
        QTest::newRow("already query") << "hisdb.sqlite"
                                       << "hisdb.sqlite"
                                       << "hisdb.sqlite" << false << "您当前使用的已经是查询库，无需切换!";
    }
    void switchRefusals()
    {
        QFETCH(QString, formal);
        QFETCH(QString, query);
        QFETCH(QString, current);
        QFETCH(bool, toFormal);
        QFETCH(QString, message);
        OptionSite site;
        const QString ini = QDir(site.dir()).filePath(QStringLiteral("Login.INI"));
        // For "-" the file is rewritten from scratch, so the key is absent rather than empty.
        // ReadLoginIni then loads that file.
        if (formal == QLatin1String("-")) {
            QFile file(ini);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[MAIN]\nSERVERNAME=hisdb.sqlite\nCXKSERVERNAME=cx.sqlite\n");
            file.close();
            ReadLoginIni(site.dir());
        } else {
            site.setIni(QStringLiteral("MAIN"), QStringLiteral("ZSKSERVERNAME"), formal);
            site.setIni(QStringLiteral("MAIN"), QStringLiteral("CXKSERVERNAME"), query);
        }
        site.setIni(QStringLiteral("MAIN"), QStringLiteral("SERVERNAME"), current);
        // The bytes are kept, so the end of the test can prove that a refusal leaves Login.INI
        // exactly as it was.
        QFile before(ini);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray text = before.readAll();
        int launches = 0;
        // The starter only counts launches and reports success, so any launch attempt would be
        // seen without a new process being started.
        ProcessLauncher::setStarter([&launches](const QString &, const QStringList &, const QString &) {
            ++launches;
            return true;
        });
        MessageDialogs::Script script;
        // The answer is queued before the click, so the refusal box is answered instead of
        // blocking the test.
        script.answer(QMessageBox::Ok);
        TFrmZSKYCXKQH form;
        form.show();
        QTest::mouseClick(toFormal ? form.btnZSK : form.btnCXK, Qt::LeftButton);
        QCOMPARE(script.messages().size(), 1);
        QCOMPARE(script.messages().first().text, message);
        // A refusal launches nothing, does not end the application and keeps the form open.
        QCOMPARE(launches, 0);
        QVERIFY(!ApplicationTerminated());
        QVERIFY(form.isVisible());
        QFile after(ini);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), text);
    }

    void aSwitchRestartsOnTheOtherDatabase()
    {
        OptionSite site;
        // The login record is written first so that the switch has a record to close. Its serial
        // number is kept for the exit-time check at the end.
        QVERIFY(WriteLoginLog());
        const qint64 record = LoginState.LogSerialNo;
        // The old copy holds the one-copy claim.
        const QString name = QStringLiteral("OstrelTest-") + QUuid::createUuid().toString(QUuid::Id128);
        SingleInstance instance(name);
        QVERIFY(instance.claim());
        // With the old copy holding the claim, the starter's own claim under the same name
        // succeeds only if the switch released it before launching.
        SetProgramInstance(&instance);
        QStringList started;
        bool newCopyClaimed = false;
        ProcessLauncher::setStarter(
            [&](const QString &program, const QStringList &arguments, const QString &) {
                started << program << arguments;
                SingleInstance newCopy(name);
                newCopyClaimed = newCopy.claim();
                return true;
            });
        TfrmMain main;
        // A plain model window registered under this name gives the switch an open child that does
        // close.
        main.Registry().registerClass<TfrmOperateModel>(QStringLiteral("TfrmSB_RKDSR"));
        QPointer<QWidget> child = main.OpenChild(QStringLiteral("TfrmSB_RKDSR"));
        // This change is still pending when the switch runs. The department name is expected back
        // to its earlier value afterwards, so the switch does not commit it.
        frmDB->DBHis->exec(QStringLiteral("update BM_BMBM00 set BMMC00='pending' where BMBH00=301"));

        TFrmZSKYCXKQH form;
        form.show();
        QTest::mouseClick(form.btnCXK, Qt::LeftButton);
        QVERIFY(!form.isVisible());
        QTRY_VERIFY(!child);
        // started holds the program followed by its arguments. A single element therefore also
        // shows that the new copy is started with no arguments.
        QCOMPARE(started, QStringList({QCoreApplication::applicationFilePath()}));
        QVERIFY(newCopyClaimed);
        QVERIFY(ApplicationTerminated());
        // The switch to the query database rewrites Login.INI: SERVERNAME gets the query name,
        // ZSKSERVERNAME keeps the formal one, and USERNAME changes as well.
        const IniFile ini(QDir(site.dir()).filePath(QStringLiteral("Login.INI")));
        QCOMPARE(ini.readString(QStringLiteral("MAIN"), QStringLiteral("SERVERNAME")),
                 QStringLiteral("hisdb-cx.sqlite"));
        QCOMPARE(ini.readString(QStringLiteral("MAIN"), QStringLiteral("ZSKSERVERNAME")),
                 QStringLiteral("hisdb.sqlite"));
        QCOMPARE(ini.readString(QStringLiteral("MAIN"), QStringLiteral("USERNAME")),
                 QStringLiteral("qv_Hospital"));
        // The login record written at the start now has its exit time.
        QCOMPARE(site.count(QStringLiteral("XT_XTRZ00"),
                            QStringLiteral("LSH000=%1 and TCRQ00 is not null").arg(record)),
                 1);
        QCOMPARE(site.value(QStringLiteral("select BMMC00 from BM_BMBM00 where BMBH00=301")).toString(),
                 QStringLiteral("心内科"));
    }

    void aWindowThatRefusesCancelsTheSwitch()
    {
        OptionSite site;
        int launches = 0;
        ProcessLauncher::setStarter([&launches](const QString &, const QStringList &, const QString &) {
            ++launches;
            return true;
        });
        TfrmMain main;
        main.Registry().registerClass<Refusing>(QStringLiteral("TfrmSB_RKDSR"));
        main.OpenChild(QStringLiteral("TfrmSB_RKDSR"));
        TFrmZSKYCXKQH form;
        form.show();
        // SwitchTo fails while a child refuses to close, and nothing after that point happens: no
        // launch, no termination and no rewrite of SERVERNAME.
        QVERIFY(!form.SwitchTo(DatabaseSwitch::Target::Query));
        QVERIFY(form.isVisible());
        QCOMPARE(launches, 0);
        QVERIFY(!ApplicationTerminated());
        QCOMPARE(IniFile(QDir(site.dir()).filePath(QStringLiteral("Login.INI")))
                     .readString(QStringLiteral("MAIN"), QStringLiteral("SERVERNAME")),
                 QStringLiteral("hisdb.sqlite"));
    }

    void aProgramThatCannotStartIsNamed()
    {
        OptionSite site;
        ProcessLauncher::setStarter(
            [](const QString &, const QStringList &, const QString &) { return false; });
        MessageDialogs::Script script;
        script.answer(QMessageBox::Ok);
        TFrmZSKYCXKQH form;
        // The form is never shown: SwitchTo alone produces the message that names the program's
        // file.
        QVERIFY(!form.SwitchTo(DatabaseSwitch::Target::Query));
        QCOMPARE(script.messages().first().text,
                 QStringLiteral("缺少") + QFileInfo(QCoreApplication::applicationFilePath()).fileName() +
                     QStringLiteral("文件,请拷贝该文件到应用程序目录下！"));
    }
};

QTEST_MAIN(TestOptions)
#include "tst_options.moc"
