// The main window: opening windows through the registry in each of its ways, the parameter values
// it fills, the status bar, and leaving the program.
#include "DemoPasswords.h"
#include "HisDb.h"
#include "MainFixture.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "UnitMenuRights.h"
#include "UnitOperateModel.h"
#include "UnitWindowTabBar.h"
#include "WindowDriver.h"
#include "WindowStacking.h"
#include "WindowSystemKeys.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <QtTest>

namespace {

// A working window as the subsystems build them; it remembers the mode its opener gave it.
class TestWindow : public TfrmOperateModel
{
    Q_OBJECT
public:
    bool mayClose = true;
    QString mode;
    bool FormCloseQuery() override { return mayClose; }
    Q_INVOKABLE void SetMode(const QString &m)
    {
        mode = m;
        if (m == QStringLiteral("资产处置处理"))
            setWindowTitle(QStringLiteral("处置情况处理"));
    }
};

class TestDialog : public QDialog
{
    Q_OBJECT
};

class RunDialog : public QDialog
{
    Q_OBJECT
public:
    RunDialog()
    {
        auto *ok = new QPushButton(QStringLiteral("确定(&Q)"), this);
        auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
        ok->setAutoDefault(false);
        cancel->setAutoDefault(false);
        auto *layout = new QHBoxLayout(this);
        layout->addWidget(ok);
        layout->addWidget(cancel);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        setFixedSize(380, 160);
    }
};

// A window that refuses to work here and closes itself as soon as it is shown (入库单输入 outside
// a store).
class SelfClosingWindow : public TfrmOperateModel
{
    Q_OBJECT
protected:
    void showEvent(QShowEvent *event) override
    {
        TfrmOperateModel::showEvent(event);
        QTimer::singleShot(0, this, &QWidget::close);
    }
};

class FailingWindow : public TfrmOperateModel
{
    Q_OBJECT
public:
    FailingWindow() { throw std::runtime_error("cannot open the table"); }
};

const QString notRegistered = QStringLiteral("没有注册,请在TfrmMain.FormShow中注册! ");

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

    static TestWindow *child(MainFixture &f, const QString &name)
    {
        return qobject_cast<TestWindow *>(f.main->FindChildWindow(name));
    }

private slots:
    void openingByNameReusesTheOpenWindow()
    {
        MainFixture f;
        f.main->Registry().registerClass<TestWindow>(QStringLiteral("TfrmSB_RKDSR"));
        f.main->OpenFormByName(QStringLiteral("frmSB_RKDSR"));
        QCOMPARE(f.main->ChildWindows().size(), 1);
        QWidget *window = f.main->ChildWindows().first();
        QCOMPARE(window->objectName(), QStringLiteral("frmSB_RKDSR"));
        QVERIFY(!window->isHidden());
        QVERIFY(f.main->MdiArea->activeSubWindow()->isMaximized());

        f.main->OpenFormByName(QStringLiteral("FRMSB_RKDSR")); // case does not matter
        f.action("R_RKDSR")->trigger();
        QCOMPARE(f.main->ChildWindows(), QList<QWidget *>({window}));
    }

    void anUnknownOrFailingWindowIsReportedByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("not registered") << "frmSB_CKDSR";
        QTest::newRow("creation fails") << "frmSB_THDSQ";
    }
    void anUnknownOrFailingWindowIsReportedByName()
    {
        QFETCH(QString, name);
        MainFixture f;
        f.main->Registry().registerClass<FailingWindow>(QStringLiteral("TfrmSB_THDSQ"));
        MessageDialogs::Script script;
        script.answer(QMessageBox::Ok);
        f.main->OpenFormByName(name);
        QCOMPARE(script.messages().size(), 1);
        QCOMPARE(script.messages().first().text, name + notRegistered);
        QCOMPARE(script.messages().first().icon, QMessageBox::Critical);
        QVERIFY(f.main->ChildWindows().isEmpty());
    }

    void directEntriesOpenAnotherWindowEachTime()
    {
        MainFixture f;
        f.main->Registry().registerClass<TestWindow>(QStringLiteral("TfrmZIZI_DAXX00_DETAIL"));
        f.action("T_MXCX")->trigger();
        f.action("T_MXCX")->trigger();
        QStringList names;
        for (QWidget *window : f.main->ChildWindows())
            names << window->objectName();
        QCOMPARE(names, QStringList({"frmZIZI_DAXX00_DETAIL", "frmZIZI_DAXX00_DETAIL_1"}));

        // Unregistered, a direct entry says so by the window's name.
        MessageDialogs::Script script;
        script.answer(QMessageBox::Ok);
        f.action("T_ZJCX")->trigger();
        QCOMPARE(script.messages().first().text, QStringLiteral("frmZIZI_DAXX00_ZJQKCX") + notRegistered);
    }

    void captionCheckedEntriesGiveTheWindowItsModeOnce()
    {
        MainFixture f;
        f.main->Registry().registerClass<TestWindow>(QStringLiteral("TfrmZIZI_DAXX00_ZHCL00"));
        f.action("G_CZCL")->trigger();
        f.action("G_CZCL")->trigger();
        QCOMPARE(f.main->ChildWindows().size(), 1);
        auto *hub = qobject_cast<TestWindow *>(f.main->ChildWindows().first());
        QCOMPARE(hub->mode, QStringLiteral("资产处置处理"));
        QVERIFY(f.main->ShowChildByCaption(QStringLiteral("处置情况处理")));
        QVERIFY(!f.main->ShowChildByCaption(QStringLiteral("维修情况处理")));

        // Another mode of the same window class is another window.
        f.action("G_WXCL")->trigger();
        QCOMPARE(f.main->ChildWindows().size(), 2);
        QCOMPARE(qobject_cast<TestWindow *>(f.main->ChildWindows().last())->mode,
                 QStringLiteral("资产维修处理"));
    }

    void reviewEntriesFollowTheConfirmationSwitch_data()
    {
        QTest::addColumn<QString>("switches");
        QTest::addColumn<QString>("reviewOpens"); // R_RKDSH
        QTest::addColumn<QString>("issueOpens");  // C_CKDSH
        QTest::newRow("off") << "N,N"
                             << "frmSB_RKDSH"
                             << "frmSB_CKDSH";
        QTest::newRow("receipts on") << "Y,N"
                                     << "frmSB_RKDQR"
                                     << "frmSB_CKDSH";
        QTest::newRow("issues on") << "N,Y"
                                   << "frmSB_RKDSH"
                                   << "frmSB_CKDQR";
    }
    void reviewEntriesFollowTheConfirmationSwitch()
    {
        QFETCH(QString, switches);
        QFETCH(QString, reviewOpens);
        QFETCH(QString, issueOpens);
        MainFixture f;
        for (const char *name : {"TfrmSB_RKDSH", "TfrmSB_RKDQR", "TfrmSB_CKDSH", "TfrmSB_CKDQR"})
            f.main->Registry().registerClass<TestWindow>(QLatin1String(name));
        f.systemParam(QStringLiteral("SB_RKDQR"), switches);
        f.commit();
        f.main->InitMainState();
        f.action("R_RKDSH")->trigger();
        f.action("C_CKDSH")->trigger();
        QStringList names;
        for (QWidget *window : f.main->ChildWindows())
            names << window->objectName();
        QCOMPARE(names, QStringList({reviewOpens, issueOpens}));
        // The confirmation entry always opens the review window.
        f.action("R_RKDQR")->trigger();
        QVERIFY(f.main->FindChildWindow(QStringLiteral("frmSB_RKDSH")));
    }

    void departmentAssetQueryFollowsTheHospitalVariant()
    {
        MainFixture f;
        f.main->Registry().registerClass<TestWindow>(QStringLiteral("TfrmZIZI_ZBGL00_FKFBZ"));
        f.main->Registry().registerClass<TestWindow>(QStringLiteral("TfrmZIZI_DAXX00_DETAIL_KS"));
        f.action("T_MXCX_KS")->trigger();
        QCOMPARE(f.main->ChildWindows().last()->objectName(), QStringLiteral("frmZIZI_DAXX00_DETAIL_KS"));

        Param_WZ_YYGXH = QStringLiteral("1");
        f.action("T_MXCX_KS")->trigger();
        QWidget *window = f.main->ChildWindows().last();
        QCOMPARE(window->objectName(), QStringLiteral("frmZIZI_ZBGL00_FKFBZ"));
        QCOMPARE(window->windowTitle(), QStringLiteral("资产信息查询(科室)"));
    }

    void modalEntriesRunTheirDialog()
    {
        MainFixture f;
        f.main->Registry().registerClass<TestDialog>(QStringLiteral("TfrmZIZI_DAXX00_INFO01"));
        MessageDialogs::Script script;
        QString shownName;
        script.handleDialog([&shownName](QDialog &dialog) {
            shownName = dialog.objectName();
            dialog.accept();
        });
        f.action("G_ZJJD")->trigger();
        QCOMPARE(shownName, QStringLiteral("frmZIZI_DAXX00_INFO01"));
        QCOMPARE(script.pending(), 0);
        QVERIFY(f.main->ChildWindows().isEmpty());
    }

    void aWindowThatClosesItselfLeavesNoFrame()
    {
        MainFixture f;
        f.main->Registry().registerClass<TestWindow>(QStringLiteral("TfrmSB_RKDSR"));
        f.main->OpenFormByName(QStringLiteral("frmSB_RKDSR"));
        QPointer<QWidget> window = f.main->ChildWindows().first();
        window->close();
        WAIT_VERIFY(window.isNull());
        WAIT_VERIFY(f.main->MdiArea->subWindowList().isEmpty());
    }

    // The working windows stay maximised whichever of them is closed (by its own 退出, which frees
    // it, or by its frame), also after one that closed itself as it opened: the one that comes
    // forward fills the working area, not its own size somewhere in it.
    void closingAMaximisedWindowLeavesTheNextMaximised()
    {
        MainFixture f;
        f.main->resize(1000, 700);
        CreateWindowTabBar(*f.main);
        f.main->show();
        for (const char *name : {"TfrmSB_RKDSH", "TfrmSB_CKDSH", "TfrmSB_DBDSH"})
            f.main->Registry().registerClass<TestWindow>(QLatin1String(name));
        f.main->Registry().registerClass<SelfClosingWindow>(QStringLiteral("TfrmSB_RKDSR"));
        QMdiArea *area = f.main->MdiArea;
        for (const char *name : {"frmSB_RKDSH", "frmSB_CKDSH", "frmSB_DBDSH", "frmSB_RKDSR"})
            f.main->OpenFormByName(QLatin1String(name));
        WAIT_COMPARE(area->subWindowList().size(), 3);
        f.main->BringForward(f.main->FindChildWindow(QStringLiteral("frmSB_DBDSH"))); // its tab
        for (const bool byItself : {true, false}) {
            QPointer<QMdiSubWindow> active = area->activeSubWindow();
            QVERIFY(active && active->isMaximized());
            if (byItself)
                active->widget()->close();
            else
                active->close();
            WAIT_VERIFY(!active);
            QMdiSubWindow *next = area->activeSubWindow();
            QVERIFY(next);
            QVERIFY2(next->isMaximized(), qPrintable(next->widget()->objectName()));
            QVERIFY(area->viewport()->rect().contains(next->geometry()));
        }
    }

    void mainStateFromTheParameters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected"); // what the filled values read afterwards
        QTest::addColumn<int>("warnings");

        QTest::newRow("page default") << ""
                                      << ""
                                      << "217,140,31" << 0;
        QTest::newRow("page width and length only") << "SB_DJGSCS"
                                                    << "200,120"
                                                    << "200,120,31" << 0;
        QTest::newRow("page, third number unused") << "SB_DJGSCS"
                                                   << "210, 150 ,999,40"
                                                   << "210,150,40" << 0;
        QTest::newRow("page, not a number") << "SB_DJGSCS"
                                            << "2x0,120"
                                            << "217,120,31" << 1;
        QTest::newRow("confirm list") << "SB_RKDQR"
                                      << "Y, N ,Y"
                                      << "Y,N,Y,N,N,N" << 0;
        QTest::newRow("confirm list, empty items") << "SB_RKDQR"
                                                   << "Y,,Y,"
                                                   << "Y,,Y,,N,N" << 0;
        QTest::newRow("confirm list, items beyond six") << "SB_RKDQR"
                                                        << "Y,Y,Y,Y,Y,Y,N"
                                                        << "Y,Y,Y,Y,Y,Y" << 0;
        QTest::newRow("template ids") << "SB_ZDY_RKDDYGSID"
                                      << "12;N; 7"
                                      << "12;N;7;N;N;N" << 0;
        QTest::newRow("receipt switches") << "SB_RYGSCS"
                                          << "Y"
                                          << "Y,N,N" << 0;
    }
    void mainStateFromTheParameters()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QFETCH(int, warnings);
        MainFixture f;
        if (!name.isEmpty())
            f.systemParam(name, value);
        f.commit();
        MessageDialogs::Script script;
        for (int i = 0; i < warnings; ++i)
            script.answer(QMessageBox::Ok);
        f.main->InitMainState();
        QCOMPARE(script.messages().size(), warnings);

        auto join = [](const auto &items, QChar separator) {
            QStringList texts(items.begin(), items.end());
            return texts.join(separator);
        };
        QString actual;
        if (name == QLatin1String("SB_RKDQR"))
            actual = join(Param_SB_RKDQR_List, QLatin1Char(','));
        else if (name == QLatin1String("SB_ZDY_RKDDYGSID"))
            actual = join(CustomDocTemplateIds, QLatin1Char(';'));
        else if (name == QLatin1String("SB_RYGSCS"))
            actual = join(Param_SB_RYGSCS_List, QLatin1Char(','));
        else
            actual = QStringLiteral("%1,%2,%3").arg(DocPageWidth).arg(DocPageLength).arg(DocBandHeight);
        QCOMPARE(actual, expected);
        DocPageWidth = 217, DocPageLength = 140, DocBandHeight = 31;
    }

    void listItemsKeepAtMostAHundredCharactersAfterEachSeparator()
    {
        const QString longItem(150, QLatin1Char('a'));
        QCOMPARE(SplitParamList(QStringLiteral("x,") + longItem + QStringLiteral(",y"), QLatin1Char(',')),
                 QStringList({"x", QString(100, QLatin1Char('a'))}));
        QCOMPARE(SplitParamList(longItem, QLatin1Char(',')), QStringList({longItem}));
        QCOMPARE(SplitParamList(QString(), QLatin1Char(',')), QStringList({QString()}));
    }

    void pageSettingsAndLookupDefaults()
    {
        MainFixture f;
        f.systemParam(QStringLiteral("SB_PageWidth"), QStringLiteral("215.5"));
        f.exec(QStringLiteral(
            "insert into XT_YHCS00 (YGBH00, NAME00, VALUE0) values (1002, 'SB_FZSRM_CXFS', '拼音首码')"));
        f.exec(QStringLiteral("insert into XT_YHCS00 (YGBH00, NAME00, VALUE0) values (1002, 'IPTDRT', 'Y')"));
        f.exec(QStringLiteral(
            "insert into XT_YHCS00 (YGBH00, NAME00, VALUE0) values (1002, 'SF_USER_PageDirect', '1')"));
        f.commit();
        f.main->InitMainState();
        QCOMPARE(Param_SF_USER_PageWidth, QStringLiteral("215.5"));
        QCOMPARE(Param_SF_USER_PageHeigh, QStringLiteral("270"));
        QCOMPARE(Param_SF_USER_PageDirect, QStringLiteral("1"));
        QCOMPARE(DefaultLookupInputField, svPYM);
        QCOMPARE(DefaultLookupMatchMode, pvXHPP);
    }

    // The match mode saved in the options window is the user's default at the next login, over
    // the site's IPTDRT.
    void theSavedMatchModeIsTheLookupDefault()
    {
        MainFixture f;
        f.exec(QStringLiteral("insert into XT_YHCS00 (YGBH00, NAME00, VALUE0) values (1002, 'IPTDRT', 'Y')"));
        f.exec(QStringLiteral(
            "insert into XT_YHCS00 (YGBH00, NAME00, VALUE0) values (1002, 'SB_FZSRM_PPFX', '前后模糊匹配')"));
        f.commit();
        f.main->InitMainState();
        QCOMPARE(DefaultLookupMatchMode, pvQHPP);
        f.exec(QStringLiteral("update XT_YHCS00 set VALUE0='向后模糊匹配' where NAME00='SB_FZSRM_PPFX'"));
        f.exec(QStringLiteral("update XT_YHCS00 set VALUE0='N' where NAME00='IPTDRT'"));
        f.commit();
        f.main->InitMainState();
        QCOMPARE(DefaultLookupMatchMode, pvXHPP);
    }

    void aUserParameterThatIsNoNumberFallsBackWithAWarning()
    {
        MainFixture f;
        f.exec(QStringLiteral(
            "insert into XT_YHCS00 (YGBH00, NAME00, VALUE0) values (1002, 'SB_FZSRM_FHJLS', 'abc')"));
        f.commit();
        MessageDialogs::Script script;
        script.answer(QMessageBox::Ok);
        f.main->InitMainState();
        QCOMPARE(Param_SB_FZSRM_FHJLS, 10);
        QCOMPARE(script.messages().size(), 1);
        QVERIFY(script.messages().first().text.contains(QStringLiteral("SB_FZSRM_FHJLS")));
        // Neither the defaults of the lookups nor the status bar are held up by it.
        QCOMPARE(DefaultLookupMatchMode, pvQHPP);
    }

    void statusBarShowsTheLoginAndTheHint()
    {
        MainFixture f;
        LoginState.CurUserName = QStringLiteral("演示管理员");
        LoginState.CurDeptName = QStringLiteral("设备科");
        LoginState.HospitalShortName = QStringLiteral("Pendrake");
        f.main->InitMainState();
        QCOMPARE(f.main->StatusPanel(0)->text(), QStringLiteral("演示管理员"));
        QCOMPARE(f.main->StatusPanel(1)->text(), QStringLiteral("设备科"));
        QCOMPARE(f.main->StatusPanel(2)->text(), QStringLiteral("Pendrake"));
        QStatusTipEvent tip(QStringLiteral("入库单输入"));
        QApplication::sendEvent(f.main.get(), &tip);
        QCOMPARE(f.main->StatusPanel(3)->text(), QStringLiteral("入库单输入"));
        QVERIFY(f.main->StatusPanel(4)->text().isEmpty());
    }

    void shortcutsEntryShowsAndHidesTheToolbar()
    {
        MainFixture f;
        f.addGrantedModule(QStringLiteral("S_XSKJFS"), 1002);
        f.commit();
        f.main->show();
        QVERIFY(f.main->ToolBar1->isVisible());
        f.action("S_XSKJFS")->trigger();
        QVERIFY(!f.action("S_XSKJFS")->isChecked());
        QVERIFY(!f.main->ToolBar1->isVisible());
        f.action("S_XSKJFS")->trigger();
        QVERIFY(f.main->ToolBar1->isVisible());
    }

    void leavingAsksTheChildrenThenTheUser()
    {
        MainFixture f;
        f.main->Registry().registerClass<TestWindow>(QStringLiteral("TfrmSB_RKDSR"));
        f.main->show();
        f.main->OpenFormByName(QStringLiteral("frmSB_RKDSR"));
        auto *entry = child(f, QStringLiteral("frmSB_RKDSR"));
        QSignalSpy closed(f.main.get(), &TfrmMain::FormClosed);

        // A child that refuses keeps everything open, without a question.
        entry->mayClose = false;
        {
            MessageDialogs::Script script;
            QVERIFY(!f.main->close());
            QCOMPARE(script.messages().size(), 0);
        }
        // No keeps the window and its children.
        entry->mayClose = true;
        {
            MessageDialogs::Script script;
            script.answer(QMessageBox::No);
            QVERIFY(!f.main->close());
            QCOMPARE(script.messages().first().text, QStringLiteral("确定退出Halverin吗?"));
            QCOMPARE(script.messages().first().caption, QStringLiteral("退出确认"));
            QCOMPARE(script.messages().first().icon, QMessageBox::Question);
            QVERIFY(f.main->isVisible() && entry->isVisible());
        }
        // Yes rolls back the work left open, then the window closes.
        f.exec(
            QStringLiteral("insert into XT_XTCS00 (NAME00, VALUE0, SYXT00) values ('LEFT_OPEN', 'x', 'G')"));
        QVERIFY(f.module.DBHis->inTransaction());
        MessageDialogs::Script script;
        script.answer(QMessageBox::Yes);
        QVERIFY(f.main->close());
        QVERIFY(!f.module.DBHis->inTransaction());
        QCOMPARE(closed.count(), 1);
        Query check(f.module.DBHis.get());
        check.SetSQL(QStringLiteral("select count(*) from XT_XTCS00 where NAME00 = 'LEFT_OPEN'"));
        check.Open();
        QCOMPARE(check.Fields(0).AsInteger(), 0);
    }

    void leavingClosesTheQueriesOfTheDisposalQuery()
    {
        MainFixture f;
        f.main->Registry().registerClass(QStringLiteral("TfrmZIZI_DAXX00_BFQKTJ"), [] {
            auto *window = new TestWindow;
            window->setWindowTitle(QStringLiteral("处置情况查询"));
            for (const char *name : {"QueryHJ", "qryGetDABF00"}) {
                auto *query = new Query(frmDB->DBHis.get(), window);
                query->setObjectName(QLatin1String(name));
                query->SetSQL(QStringLiteral("select 1 from DUAL"));
                query->Open();
            }
            return window;
        });
        f.main->show();
        QWidget *window = f.main->OpenChild(QStringLiteral("TfrmZIZI_DAXX00_BFQKTJ"));
        MessageDialogs::Script script;
        script.answer(QMessageBox::Yes);
        QVERIFY(f.main->close());
        for (const char *name : {"QueryHJ", "qryGetDABF00"})
            QVERIFY(!window->findChild<Query *>(QLatin1String(name))->Active());
    }

    void aChangeOfUserStopsAtAWindowThatWillNotClose()
    {
        MainFixture f;
        f.main->Registry().registerClass<TestWindow>(QStringLiteral("TfrmSB_RKDSR"));
        f.main->Registry().registerClass<TestWindow>(QStringLiteral("TfrmSB_CKDSR"));
        f.main->OpenFormByName(QStringLiteral("frmSB_RKDSR"));
        f.main->OpenFormByName(QStringLiteral("frmSB_CKDSR"));
        child(f, QStringLiteral("frmSB_RKDSR"))->mayClose = false;
        MessageDialogs::Script script;
        f.main->S_ZXExecute();
        // The later window has closed; the one that refused keeps the session, no switch is offered.
        WAIT_COMPARE(f.main->ChildWindows().size(), 1);
        QCOMPARE(script.messages().size(), 0);
        QCOMPARE(script.dialogs().size(), 0);
    }

    // A menu whose caption shows a letter opens by Alt and that letter, and an entry that shows one
    // has it (计划(Y) and 综合(Z) showed theirs and opened nothing).
    void everyLetterAMenuShowsOpensIt()
    {
        MainFixture f(0); // the super user: every menu of a module
        for (const char *module : {"R_CGDSQ", "K_PDDY", "Z_TZ", "G_ZJJD"})
            f.addGrantedModule(QLatin1String(module), 0);
        f.main->show();
        WindowDriver(f.main.get()).focus(f.main.get());
        static const QRegularExpression shownLetter(QStringLiteral("\\((?:&)?([A-Z0-9])\\)"));
        const auto letterOf = [](const QString &text) {
            const QRegularExpressionMatch m = shownLetter.match(text);
            return m.hasMatch() ? Qt::Key(m.captured(1).at(0).unicode()) : Qt::Key(0);
        };
        QStringList faults;
        QStringList opened;
        const std::function<void(QMenu *)> entries = [&](QMenu *menu) {
            for (QAction *entry : menu->actions()) {
                if (const Qt::Key key = letterOf(entry->text());
                    key && QKeySequence::mnemonic(entry->text()) != QKeySequence(Qt::ALT | key))
                    faults << entry->text() + QStringLiteral(" has not its letter");
                if (entry->menu())
                    entries(entry->menu());
            }
        };
        for (QAction *top : f.main->MMenu->actions()) {
            if (!top->isVisible() || top->isSeparator() || !top->menu())
                continue;
            entries(top->menu());
            const Qt::Key key = letterOf(top->text());
            if (!key)
                continue;
            WindowDriver::altKey(key, false);
            if (WindowWait::until([top] { return top->menu()->isVisible(); },
                                  top->text() + QStringLiteral(" open")))
                opened << top->text().trimmed();
            else
                faults << top->text().trimmed() + QStringLiteral(" does not open");
            while (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
            f.main->MMenu->setActiveAction(nullptr);
            WindowDriver(f.main.get()).focus(f.main.get());
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY2(opened.contains(QStringLiteral("计划(&Y)")), qPrintable(opened.join(QLatin1Char(','))));
        QVERIFY(opened.contains(QStringLiteral("综合(&Z)")));
        QVERIFY(opened.size() >= 10);
    }

    void windowMenuListsTheOpenWindows()
    {
        MainFixture f;
        f.main->Registry().registerClass<TestWindow>(QStringLiteral("TfrmSB_RKDSR"));
        f.main->Registry().registerClass<TestWindow>(QStringLiteral("TfrmSB_CKDSR"));
        f.main->OpenFormByName(QStringLiteral("frmSB_RKDSR"));
        f.main->OpenFormByName(QStringLiteral("frmSB_CKDSR"));
        QMenu *windows = f.topMenu(QStringLiteral("窗口"));
        emit windows->aboutToShow();
        QStringList captions;
        for (const QAction *entry : windows->actions())
            captions << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
        QCOMPARE(captions, QStringList({"平    铺", "重    叠", "关闭所有窗口", "-", "&1 子窗体模板--业务类",
                                        "&2 子窗体模板--业务类"}));
        f.entry(QStringLiteral("关闭所有窗口"))->trigger();
        WAIT_VERIFY(f.main->ChildWindows().isEmpty());
    }

    // Under a window manager whose keyboard follows the pointer (the pointer rests outside the
    // program's windows), with no child window open: when the depreciation run's dialog or the
    // card change (a window of its own) closes, the main window has the keyboard again, so that
    // the menus' letters open them; Left and Right then move from one menu to the next.
    void theKeyboardGoesToTheMainWindowWhenAWindowCloses_data()
    {
        QTest::addColumn<bool>("ownWindow");
        // (the window of its own first: the hand-back of a modal dialog would start the watch of
        // the windows that it is about)
        QTest::newRow("window of its own") << true;
        QTest::newRow("modal dialog") << false;
    }
    void theKeyboardGoesToTheMainWindowWhenAWindowCloses()
    {
        if (!WindowSystemKeys::available())
            QSKIP("the keyboard of a real window system (the display lane)");
        QFETCH(bool, ownWindow);
        MainFixture f(1001);
        f.main->Registry().registerClass<RunDialog>(QStringLiteral("TfrmZIZI_ZHEJIU_COMPUTE"));
        f.main->Registry().registerClass<TestWindow>(QStringLiteral("Tfrm_SBGL_ghkp"));
        for (const char *module : {"Z_ZJJS", "S_DAGH"})
            f.addGrantedModule(QLatin1String(module), 1001);
        f.commit();
        f.main->resize(1000, 700);
        f.main->show();
        WindowDriver d(f.main.get());
        d.focus(f.main.get());
        auto openMenu = [&f] {
            QAction *entry = f.main->MMenu->activeAction();
            return entry && entry->menu() && entry->menu()->isVisible() ? entry->text().trimmed() : QString();
        };

        if (ownWindow) {
            f.action("S_DAGH")->trigger();
            QWidget *card = nullptr;
            WAIT_VERIFY((card = QApplication::activeWindow()) && card != f.main.get());
            card->close();
        } else {
            // Opened from its menu and closed by its 取消(&C), all from the keyboard.
            MessageDialogs::Script script;
            script.showReal();
            const auto closer =
                WindowWait::whenModalTakesKeys([](QWidget *) { WindowDriver::altKey(Qt::Key_C, false); });
            WindowDriver::altKey(Qt::Key_J, false);
            QCOMPARE(openMenu(), QStringLiteral("账簿(&J)"));
            WindowDriver::key(Qt::Key_Return); // 固定资产折旧计算
            QVERIFY(!closer->isActive());
        }
        WAIT_COMPARE(QApplication::activeWindow(), f.main.get());
        QVERIFY(WindowSystemKeys::hasKeyboard(f.main.get()));

        QStringList opened;
        for (const Qt::Key letter : {Qt::Key_U, Qt::Key_J, Qt::Key_B, Qt::Key_S}) {
            WindowDriver::altKey(letter, false);
            opened << openMenu();
            if (letter != Qt::Key_S)
                WindowDriver::key(Qt::Key_Escape), WindowDriver::key(Qt::Key_Escape);
        }
        for (const Qt::Key arrow : {Qt::Key_Left, Qt::Key_Left, Qt::Key_Right})
            WindowDriver::key(arrow), opened << openMenu();
        WindowDriver::key(Qt::Key_Escape);
        WindowDriver::key(Qt::Key_Escape);
        QCOMPARE(opened, QStringList({"系统(&U)", "账簿(&J)", "报表(&B)", "查询(&S)", "报表(&B)", "综合(&Z)",
                                      "报表(&B)"}));
        WAIT_COMPARE(QApplication::activeWindow(), f.main.get());
    }

    // twm gives the keyboard to the window the pointer moves onto without making it the active
    // window: a dialog that came up without the keyboard, and the main window, take the keys typed
    // there at once, into the dialog's first field and to the menus' letters.
    void aWindowThePointerGivesTheKeyboardTakesTheKeys()
    {
        if (!WindowSystemKeys::available())
            QSKIP("the keyboard of a real window system (the display lane)");
        MainFixture f(1001);
        f.main->resize(1000, 700);
        f.main->show();
        WindowDriver d(f.main.get());
        d.focus(f.main.get());
        QDialog dialog(f.main.get());
        dialog.setAttribute(Qt::WA_ShowWithoutActivating);
        auto *edit = new QLineEdit(&dialog);
        auto *layout = new QHBoxLayout(&dialog);
        layout->addWidget(edit);
        layout->addWidget(new QPushButton(QStringLiteral("确定"), &dialog));
        const QPoint corner = QCursor::pos(); // where the pointer rests, outside the program's windows
        const auto backToTheCorner = qScopeGuard([corner] { QCursor::setPos(corner); });
        QVERIFY(WindowSystemKeys::dropKeyboard());
        dialog.show();
        QVERIFY(WindowWait::exposed(&dialog));
        WAIT_COMPARE(QApplication::activeWindow(), nullptr);

        const QPoint onDialog = dialog.mapToGlobal(dialog.rect().center());
        QCursor::setPos(onDialog);
        WAIT_COMPARE(QCursor::pos(), onDialog);
        WindowDriver::type(QStringLiteral("12"));
        WAIT_COMPARE(edit->text(), QStringLiteral("12"));
        WAIT_COMPARE(QApplication::activeWindow(), &dialog);
        WindowDriver::type(QStringLiteral("3"));
        QCOMPARE(edit->text(), QStringLiteral("123"));

        QVERIFY(WindowSystemKeys::dropKeyboard());
        const QPoint onMain = f.main->mapToGlobal(QPoint(500, 500));
        QCursor::setPos(onMain);
        WAIT_COMPARE(QCursor::pos(), onMain);
        WAIT_COMPARE(QApplication::activeWindow(), nullptr);
        WindowDriver::altKey(Qt::Key_U, false);
        QAction *entry = nullptr;
        WAIT_VERIFY((entry = f.main->MMenu->activeAction()) && entry->menu() && entry->menu()->isVisible());
        QCOMPARE(entry->text().trimmed(), QStringLiteral("系统(&U)"));
        WindowDriver::key(Qt::Key_Escape);
        WindowDriver::key(Qt::Key_Escape);
    }

    // twm's keyboard follows the pointer: a popup that comes up under the resting pointer takes the
    // program's keyboard away for a moment (twm does not manage it). A menu that a letter opens
    // there (the long 查询(&S) over the middle of the window), or a list that Alt+Down opens over
    // its combo box, stays open at every press and takes the keys typed next. The demo's users,
    // with the menus their rights give them.
    // A menu opened by its letter and closed by Escape leaves its window where the window manager
    // keeps it: behind another window that overlaps it, with the keyboard back. (The window was
    // raised as its menu closed; a busy window manager raised it late, over the menu opened next,
    // which then lay behind the window and lost the pointer resting on it.)
    void aClosedMenuLeavesItsWindowWhereItWas()
    {
        if (!WindowSystemKeys::available() || !WindowStacking::available())
            QSKIP("the window manager's stacking (the display lane)");
        MainFixture f(1001);
        f.main->resize(1000, 700);
        f.main->show();
        WindowDriver d(f.main.get());
        d.focus(f.main.get());
        QWidget over; // a window of the program over part of the main window, away from its menu bar
        over.setWindowTitle(QStringLiteral("使用科室"));
        over.setGeometry(QRect(f.main->mapToGlobal(QPoint(500, 300)), QSize(300, 200)));
        over.show();
        QVERIFY(WindowWait::exposed(&over));
        WAIT_VERIFY(WindowStacking::inFront(&over, f.main.get()));
        d.focus(f.main.get()); // the keyboard to the main window, which stays behind
        QVERIFY(WindowStacking::inFront(&over, f.main.get()));
        // Once the window manager has done what it was asked before, it has resized this window too.
        const auto windowManagerSettled = [&over] {
            const int width = over.windowHandle()->width() == 300 ? 301 : 300;
            over.windowHandle()->resize(width, 200);
            return WindowWait::until([&] { return over.windowHandle()->width() == width; },
                                     QStringLiteral("the window manager settled"));
        };
        QMenu *menu = f.main->TopMenus().value(0);
        QVERIFY(menu);
        for (int press = 1; press <= 2; ++press) {
            WindowDriver::altKey(Qt::Key_U, false);
            QVERIFY(WindowWait::popupOpen(menu));
            WindowDriver::key(Qt::Key_Escape);
            WindowDriver::key(Qt::Key_Escape);
            WAIT_VERIFY(!menu->isVisible());
            WAIT_COMPARE(QApplication::activeWindow(), f.main.get());
            QVERIFY(WindowWait::hasKeyboard(f.main.get()));
            QVERIFY(windowManagerSettled());
            QVERIFY2(
                WindowStacking::inFront(&over, f.main.get()),
                qPrintable(
                    QStringLiteral("the main window was raised as its menu closed at press %1").arg(press)));
        }
    }

    void aPopupUnderThePointerStaysOpenAtEveryPress_data()
    {
        QTest::addColumn<int>("user");
        QTest::addColumn<bool>("withWindow");
        QTest::newRow("DEMO") << 1001 << false;
        QTest::newRow("KG01") << 1002 << false;
        QTest::newRow("DEMO, a window open") << 1001 << true;
        QTest::newRow("KG01, a window open") << 1002 << true;
    }
    void aPopupUnderThePointerStaysOpenAtEveryPress()
    {
        if (!WindowSystemKeys::available())
            QSKIP("the keyboard of a real window system (the display lane)");
        QFETCH(int, user);
        QFETCH(bool, withWindow);
        MainFixture f;
        HisDb::insertLoginDemoRows(f.db(), demoPasswordForms());
        f.main.reset();
        loginAs(user);
        f.main = std::make_unique<TfrmMain>();
        f.main->resize(1000, 700);
        f.main->show();
        WindowDriver d(f.main.get());
        d.focus(f.main.get());
        QLineEdit *field = nullptr; // the field of a working window, where the keyboard is
        if (withWindow) {
            f.main->Registry().registerClass<TestWindow>(QStringLiteral("TfrmSB_RKDSH"));
            f.main->OpenFormByName(QStringLiteral("frmSB_RKDSH"));
            QWidget *window = f.main->FindChildWindow(QStringLiteral("frmSB_RKDSH"));
            QVERIFY(window);
            field = new QLineEdit(window);
            field->show();
        }
        QWidget *const keys = field ? static_cast<QWidget *>(field) : f.main.get();
        const QPoint corner = QCursor::pos(); // where the pointer rests, outside the program's windows
        const auto backToTheCorner = qScopeGuard([corner] { QCursor::setPos(corner); });
        // The pointer rests where the popup will come up, and the control has the keyboard.
        const auto restAt = [](const QPoint &at, QWidget *control) {
            QCursor::setPos(at);
            WAIT_COMPARE(QCursor::pos(), at);
            WindowDriver(control->window()).focus(control);
        };
        // A window of the test's own away from the pointer: the window manager handles what comes
        // to it in order, so once it has resized this window it has seen the popup come up under
        // the pointer and moved the keyboard for it.
        QWidget beacon;
        beacon.setWindowFlag(Qt::FramelessWindowHint);
        beacon.setGeometry(QRect(beacon.screen()->geometry().topRight() + QPoint(-60, 10), QSize(40, 40)));
        beacon.show();
        QVERIFY(WindowWait::exposed(&beacon));
        const auto windowManagerSettled = [&beacon] {
            const int width = beacon.windowHandle()->width() == 40 ? 41 : 40;
            beacon.windowHandle()->resize(width, 40);
            return QTest::qWaitFor([&] { return beacon.windowHandle()->width() == width; },
                                   WindowDriver::kWaitMs);
        };
        // The keyboard goes to the pointer, which rests on the popup, as twm moves it (here also
        // at once, at the server's time: twm's own request may come later or be refused for its
        // time). Once twm has settled, the program has the keyboard again, in the popup's window or
        // in the popup, and the popup is still open.
        const auto stayedOpen = [&windowManagerSettled](QWidget *popup, QWidget *window) {
            WindowSystemKeys::dropKeyboard();
            return windowManagerSettled() &&
                   QTest::qWaitFor(
                       [popup, window] {
                           const QWindow *keys = QGuiApplication::focusWindow();
                           return !popup->isVisible() ||
                                  (QGuiApplication::applicationState() == Qt::ApplicationActive &&
                                   (keys == popup->windowHandle() ||
                                    (keys == window->window()->windowHandle() &&
                                     WindowSystemKeys::hasKeyboard(window->window()))));
                       },
                       WindowDriver::kWaitMs) &&
                   popup->isVisible();
        };
        QStringList faults;
        QStringList checked;
        for (QAction *top : f.main->MMenu->actions()) {
            QMenu *menu = top->menu();
            const QKeySequence letter = QKeySequence::mnemonic(top->text());
            if (!top->isVisible() || !menu || letter.isEmpty())
                continue;
            const QList<QAction *> entries = menu->actions();
            if (std::count_if(entries.cbegin(), entries.cend(), [](const QAction *entry) {
                    return entry->isVisible() && !entry->isSeparator();
                }) < 2)
                continue; // (Down would not move)
            const QString name = top->text().trimmed();
            checked << name;
            // Over the menu's first entry once it is open.
            const QPoint under =
                f.main->MMenu->mapToGlobal(f.main->MMenu->actionGeometry(top).bottomLeft() + QPoint(12, 12));
            for (int press = 1; press <= 3; ++press) {
                restAt(under, keys);
                WindowDriver::altKey(letter[0].key(), false);
                if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, WindowDriver::kWaitMs)) {
                    faults << name + QStringLiteral(" did not open at press %1").arg(press);
                    continue;
                }
                QVERIFY2(QTest::qWaitFor([menu, under] { return menu->geometry().contains(under); },
                                         WindowDriver::kWaitMs),
                         qPrintable(name + QStringLiteral(" opened away from the pointer")));
                if (!stayedOpen(menu, f.main.get())) {
                    faults << name + QStringLiteral(" closed as it opened at press %1").arg(press);
                } else {
                    // Down goes to the menu: the second entry is chosen.
                    QAction *first = menu->activeAction();
                    WindowDriver::key(Qt::Key_Down);
                    if (!menu->isVisible() || menu->activeAction() == first)
                        faults << name + QStringLiteral(" did not take Down at press %1").arg(press);
                }
                WindowDriver::key(Qt::Key_Escape);
                WindowDriver::key(Qt::Key_Escape);
                if (!QTest::qWaitFor([menu] { return !menu->isVisible(); }, WindowDriver::kWaitMs))
                    faults << name + QStringLiteral(" did not close at Escape at press %1").arg(press);
            }
        }
        QVERIFY2(checked.contains(QStringLiteral("查询(&S)")) && checked.size() >= 4,
                 qPrintable(checked.join(QLatin1Char(','))));

        // A combo box's list, opened over the box under the pointer.
        QDialog dialog(f.main.get());
        auto *box = new QComboBox(&dialog);
        box->addItems({QStringLiteral("在用"), QStringLiteral("封存"), QStringLiteral("报废")});
        auto *layout = new QHBoxLayout(&dialog);
        layout->addWidget(box);
        dialog.show();
        QVERIFY(WindowWait::exposed(&dialog));
        for (int press = 1; press <= 3; ++press) {
            box->setCurrentIndex(0);
            restAt(box->mapToGlobal(box->rect().center()), box);
            WindowDriver::key(Qt::Key_Down, Qt::AltModifier);
            QWidget *list = box->view()->window();
            if (!QTest::qWaitFor([list] { return list->isVisible(); }, WindowDriver::kWaitMs)) {
                faults << QStringLiteral("the list did not open at press %1").arg(press);
                continue;
            }
            QVERIFY2(QTest::qWaitFor([list] { return list->geometry().contains(QCursor::pos()); },
                                     WindowDriver::kWaitMs),
                     "the list opened away from the pointer");
            if (!stayedOpen(list, &dialog)) {
                faults << QStringLiteral("the list closed as it opened at press %1").arg(press);
                continue;
            }
            WindowDriver::key(Qt::Key_Down);
            WindowDriver::key(Qt::Key_Return);
            QVERIFY(QTest::qWaitFor([list] { return !list->isVisible(); }, WindowDriver::kWaitMs));
            if (box->currentText() != QStringLiteral("封存"))
                faults << QStringLiteral("the list chose %1 at press %2").arg(box->currentText()).arg(press);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
