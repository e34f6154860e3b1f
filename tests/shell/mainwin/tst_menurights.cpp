// The menus built from the user's module rights: which actions are available, which menus and
// entries show, and the entries added for print templates, integrated reports, help and public
// modules.
#include "MainFixture.h"
#include "MessageDialogs.h"
#include "UnitMenuRights.h"
#include "Query.h"

#include <QMenuBar>
#include <QToolBar>
#include <QtTest>

namespace {

QStringList visibleCaptions(const QWidget *menuOrToolBar)
{
    QStringList captions;
    for (const QAction *entry : menuOrToolBar->actions())
        if (entry->isVisible())
            captions << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
    return captions;
}

} // namespace

class TestMenuRights : public QObject
{
    Q_OBJECT

private slots:
    void actionsFollowTheUsersModules_data()
    {
        QTest::addColumn<int>("user");
        QTest::addColumn<QString>("system"); // of the module row and the right
        QTest::addColumn<QString>("name");   // MKNBMC
        QTest::addColumn<QString>("flag");   // BZ0000
        QTest::addColumn<bool>("granted");
        QTest::addColumn<bool>("enabled"); // R_RKDSR afterwards

        QTest::newRow("granted") << 1002 << "G"
                                 << "R_RKDSR"
                                 << "1" << true << true;
        QTest::newRow("not granted") << 1002 << "G"
                                     << "R_RKDSR"
                                     << "1" << false << false;
        QTest::newRow("switched off for a user") << 1002 << "G"
                                                 << "R_RKDSR"
                                                 << "0" << true << false;
        QTest::newRow("super user holds a switched-off module") << 0 << "G"
                                                                << "R_RKDSR"
                                                                << "0" << false << true;
        QTest::newRow("name in lower case") << 1002 << "G"
                                            << "r_rkdsr"
                                            << "1" << true << true;
        QTest::newRow("name with blanks") << 1002 << "G"
                                          << " R_RKDSR "
                                          << "1" << true << true;
        QTest::newRow("module of another system") << 1002 << "Z"
                                                  << "R_RKDSR"
                                                  << "1" << true << false;
        QTest::newRow("super user, another system") << 0 << "Z"
                                                    << "R_RKDSR"
                                                    << "1" << false << false;
    }
    void actionsFollowTheUsersModules()
    {
        QFETCH(int, user);
        QFETCH(QString, system);
        QFETCH(QString, name);
        QFETCH(QString, flag);
        QFETCH(bool, granted);
        QFETCH(bool, enabled);

        MainFixture f(user);
        f.addModule(system, QStringLiteral("M1"), name, QStringLiteral("入库单输入"), flag);
        if (granted)
            f.grant(system, QStringLiteral("M1"), 1002);
        f.commit();
        BuildMenuByRights(*f.main);
        QCOMPARE(f.action("R_RKDSR")->isEnabled(), enabled);
        QCOMPARE(f.action("R_RKDSR")->isVisible(), enabled);
        // An action without a module is never available, not even to the super user.
        QVERIFY(!f.action("C_CKDSR")->isEnabled());
    }

    void aMenuWithoutSeparatorsDisappearsWhileOthersKeepTheirSeparators()
    {
        MainFixture f;
        f.addGrantedModule(QStringLiteral("R_RKDSR"), 1002);
        f.commit();
        BuildMenuByRights(*f.main);

        QMenu *stocktake = f.topMenu(QStringLiteral("盘点"));
        QVERIFY(!stocktake->menuAction()->isEnabled());
        QVERIFY(!stocktake->menuAction()->isVisible());
        // The receipt menu: the separator after an available entry would show, the one after none
        // not; with nothing after it, it stands at the end and goes too.
        QCOMPARE(visibleCaptions(f.topMenu(QStringLiteral("入库"))), QStringList({"入库单输入"}));
        // The issue menu has separators, so it stays with nothing else in it.
        QMenu *issue = f.topMenu(QStringLiteral("出库"));
        QVERIFY(issue->menuAction()->isVisible());
        QCOMPARE(visibleCaptions(issue), QStringList());
        // Switched off in the design, the plan menu's other entries never count: it disappears.
        QVERIFY(!f.topMenu(QStringLiteral("计划"))->menuAction()->isVisible());
        // Toolbar buttons show exactly when available.
        QVERIFY(f.action("R_RKDSR")->isVisible());
        QVERIFY(!f.action("C_CKDSR")->isVisible());
    }

    void aSubmenuFollowsItsGoverningAction()
    {
        MainFixture f;
        f.addGrantedModule(QStringLiteral("R_RKDSR"), 1002);
        f.commit();
        BuildMenuByRights(*f.main);
        QAction *init = f.entry(QStringLiteral("系统初始化"));
        QVERIFY(init->menu());
        QVERIFY(!init->isEnabled());
        QVERIFY(!init->isVisible());

        f.addGrantedModule(QStringLiteral("S_XTCSH"), 1002);
        f.commit();
        BuildMenuByRights(*f.main);
        QVERIFY(init->isEnabled());
        QVERIFY(init->isVisible());
        // Its plain entries are available with it; its governed ones by their own modules.
        QVERIFY(f.entry(QStringLiteral("资产类别字典表"))->isEnabled());
        QVERIFY(!f.action("G_SCCJWH")->isEnabled());
    }

    void aMenuClosedForOneUserOpensForTheNext()
    {
        MainFixture f;
        f.addGrantedModule(QStringLiteral("R_RKDSR"), 1002);
        f.addGrantedModule(QStringLiteral("K_PDDY"), 1001);
        f.commit();
        BuildMenuByRights(*f.main);
        QVERIFY(!f.topMenu(QStringLiteral("盘点"))->menuAction()->isVisible());

        LoginState.CurUserID = 1001;
        BuildMenuByRights(*f.main);
        QMenu *stocktake = f.topMenu(QStringLiteral("盘点"));
        QVERIFY(stocktake->menuAction()->isVisible());
        QCOMPARE(visibleCaptions(stocktake), QStringList({"盘点打印"}));
        QVERIFY(!f.action("R_RKDSR")->isEnabled());
    }

    void firstShowingShowsEveryAvailableEntryAndHidesSwitchedOffConfirmations_data()
    {
        QTest::addColumn<QString>("confirmSwitches"); // SB_RKDQR; empty: no row
        QTest::addColumn<bool>("receiptConfirmVisible");
        QTest::addColumn<bool>("issueConfirmVisible");

        QTest::newRow("default") << QString() << false << false;
        QTest::newRow("receipts") << "Y,N" << true << false;
        QTest::newRow("issues") << "N, Y " << false << true;
    }
    void firstShowingShowsEveryAvailableEntryAndHidesSwitchedOffConfirmations()
    {
        QFETCH(QString, confirmSwitches);
        QFETCH(bool, receiptConfirmVisible);
        QFETCH(bool, issueConfirmVisible);

        MainFixture f;
        for (const char *name : {"R_RKDSR", "R_RKDQR", "R_RKDSH", "C_CKDQR", "R_QXRKDSH"})
            f.addGrantedModule(QLatin1String(name), 1002);
        if (!confirmSwitches.isEmpty())
            f.systemParam(QStringLiteral("SB_RKDQR"), confirmSwitches);
        f.commit();
        f.main->FormShow();

        QCOMPARE(f.action("R_RKDQR")->isVisible(), receiptConfirmVisible);
        QCOMPARE(f.action("C_CKDQR")->isVisible(), issueConfirmVisible);
        QVERIFY(f.action("R_RKDSH")->isVisible());
        // At the first showing every separator of an available menu shows, except where two would
        // stand together: the return-to-store entries between them are not available.
        QMenu *receipts = f.topMenu(QStringLiteral("入库"));
        int separators = 0;
        for (const QAction *entry : receipts->actions())
            separators += entry->isSeparator() && entry->isVisible();
        QCOMPARE(separators, 1);
        // Entries switched off in the design stay hidden, and so does the separator after them.
        QVERIFY(!f.entry(QStringLiteral("固定资产盘点表"))->isVisible());
        QMenu *reports = f.topMenu(QStringLiteral("报表"));
        const QList<QAction *> entries = reports->actions();
        const int custom = entries.indexOf(f.entry(QStringLiteral("自定义报表")));
        QVERIFY(entries.at(custom - 1)->isSeparator());
        QVERIFY(!entries.at(custom - 1)->isVisible());
        QVERIFY(f.entry(QStringLiteral("固定资产采购执行表"))->isVisible());
    }

    // The store keeper's issue menu: his three entries with one separator between the groups, none
    // doubled and none at an end, at the first showing and after a change of user.
    void separatorsNeverStandTogetherOrAtAnEnd()
    {
        MainFixture f;
        for (const char *name : {"C_CKDSR", "C_CKDSH", "C_QXCKDSH", "R_RKDSR"})
            f.addGrantedModule(QLatin1String(name), 1002);
        f.commit();
        f.main->FormShow();
        const QStringList expected = {"出库单输入", "出库单审核", "-", "取消出库单审核"};
        QCOMPARE(visibleCaptions(f.topMenu(QStringLiteral("出库"))), expected);
        QCOMPARE(visibleCaptions(f.topMenu(QStringLiteral("入库"))), QStringList({"入库单输入"}));

        // The toolbar likewise: his two entry buttons, no separator before, between or after them.
        QCOMPARE(visibleCaptions(f.main->ToolBar1).size(), 2);
        QVERIFY(!visibleCaptions(f.main->ToolBar1).contains(QStringLiteral("-")));

        BuildMenuByRights(*f.main);
        QCOMPARE(visibleCaptions(f.topMenu(QStringLiteral("出库"))), expected);
    }

    void templateEntriesGoUnderTheirTypes()
    {
        MainFixture f;
        f.exec(QStringLiteral(
            "insert into T_TEMPTYPE (F_SYSID, F_TYPEID, F_TYPENAME) values ('G', 1, '单据打印')"));
        f.exec(
            QStringLiteral("insert into T_TEMPTYPE (F_SYSID, F_TYPEID, F_TYPENAME) values ('G', 2, '盘点')"));
        for (int id : {12, 13, 14})
            f.exec(
                QStringLiteral("insert into T_CTLTEMP (F_SYSID, F_TEMPID, F_TEMPTYPE) values ('G', :I, :T)"),
                {{"I", id}, {"T", id == 14 ? 2 : 1}});
        f.addModule(QStringLiteral("G"), QStringLiteral("G$12"), QStringLiteral("REPORT"),
                    QStringLiteral("入库单样式"));
        f.addModule(QStringLiteral("G"), QStringLiteral("G$13"), QStringLiteral("REPORT"),
                    QStringLiteral("出库单样式"));
        f.addModule(QStringLiteral("G"), QStringLiteral("G$14"), QStringLiteral("REPORT"),
                    QStringLiteral("盘点表样式"));
        f.grant(QStringLiteral("G"), QStringLiteral("G$12"), 1002);
        f.grant(QStringLiteral("G"), QStringLiteral("G$14"), 1002);
        f.commit();
        BuildMenuByRights(*f.main);

        QAction *type = f.entry(QStringLiteral("单据打印"));
        QVERIFY(type && type->menu());
        QCOMPARE(f.topMenu(QStringLiteral("报表"))->actions().last(), type);
        QAction *granted = f.entry(QStringLiteral("入库单样式"));
        QVERIFY(granted->isEnabled() && granted->isVisible());
        QCOMPARE(granted->data().toInt(), 12);
        QAction *notGranted = f.entry(QStringLiteral("出库单样式"));
        QVERIFY(!notGranted->isEnabled() && !notGranted->isVisible());
        // A type named like a menu puts its entries into that menu, which then shows.
        QMenu *stocktake = f.topMenu(QStringLiteral("盘点"));
        QVERIFY(stocktake->actions().contains(f.entry(QStringLiteral("盘点表样式"))));
        QVERIFY(stocktake->menuAction()->isVisible());

        // Built again (a change of user), the entries are found again, not added twice.
        LoginState.CurUserID = 1001;
        BuildMenuByRights(*f.main);
        QCOMPARE(type->menu()->actions().size(), 2);
        QVERIFY(!granted->isEnabled());
    }

    void integratedReportsNeedAReportTheUserHolds()
    {
        MainFixture f;
        f.exec(QStringLiteral("insert into BB_MBLX00 (MBLX00, MBMC00) values (1, '统计')"));
        f.exec(QStringLiteral(
            "insert into BB_FR3BB0 (BBID00, BBNAME, MBLX00, ZT0000) values (5, '月报', 1, '0')"));
        f.addModule(QStringLiteral("0"), QStringLiteral("0@5"), QStringLiteral("BB5"),
                    QStringLiteral("月报"));
        f.commit();
        BuildMenuByRights(*f.main);
        QVERIFY(!f.entry(QStringLiteral("集成报表")));

        // The right's system code is compared blank-padded, as the database stores it.
        f.grant(QStringLiteral("0"), QStringLiteral("0@5"), 1002);
        f.commit();
        BuildMenuByRights(*f.main);
        QAction *entry = f.entry(QStringLiteral("集成报表"));
        QVERIFY(entry);
        QVERIFY(f.topMenu(QStringLiteral("报表"))->actions().contains(entry));
        BuildMenuByRights(*f.main);
        int count = 0;
        for (const QAction *a : f.topMenu(QStringLiteral("报表"))->actions())
            count += a->text() == QStringLiteral("集成报表");
        QCOMPARE(count, 1);
    }

    void helpMenuGetsMessagesAndSkinsOnce()
    {
        MainFixture f;
        BuildMenuByRights(*f.main);
        BuildMenuByRights(*f.main);
        const QStringList help = visibleCaptions(f.topMenu(QStringLiteral("帮助")));
        QCOMPARE(help.count(QStringLiteral("消息查询")), 1);
        QCOMPARE(help.count(QStringLiteral("系统换肤")), 1);
        QCOMPARE(help.mid(help.size() - 4), QStringList({"-", "消息查询", "-", "系统换肤"}));
    }

    void publicModules()
    {
        MainFixture f;
        BuildMenuByRights(*f.main);
        QVERIFY(!f.topMenu(QStringLiteral("公共")));

        f.addModule(QStringLiteral("+"), QStringLiteral("+$3"), QStringLiteral("PUB_A"),
                    QStringLiteral("挂号查询"));
        f.addModule(QStringLiteral("+"), QStringLiteral("+B"), QStringLiteral("PUB_B"),
                    QStringLiteral("正式库与查询库相互切换"));
        f.grant(QStringLiteral("+"), QStringLiteral("+$3"), 1002);
        f.commit();
        BuildMenuByRights(*f.main);
        BuildMenuByRights(*f.main);

        QMenu *pub = f.topMenu(QStringLiteral("公共"));
        QVERIFY(pub);
        QCOMPARE(pub->title(), QStringLiteral("公共模块"));
        // Before the window and help menus.
        const QList<QMenu *> menus = f.main->TopMenus();
        QCOMPARE(menus.indexOf(pub), menus.size() - 3);
        QAction *granted = pub->findChild<QAction *>(QStringLiteral("PUB_A"));
        QVERIFY(granted && granted->isEnabled() && granted->isVisible());
        QCOMPARE(granted->data().toInt(), 3);
        QCOMPARE(visibleCaptions(pub), QStringList({"挂号查询"})); // its separator would stand at the end

        QAction *dbSwitch = pub->findChild<QAction *>(QStringLiteral("PUB_B"));
        QVERIFY(!dbSwitch->isEnabled());

        // The database switch opens its dialog, not a public module.
        MessageDialogs::Script script;
        script.answer(QMessageBox::Ok);
        dbSwitch->setEnabled(true);
        dbSwitch->trigger();
        QCOMPARE(script.messages().size(), 1);
        QVERIFY(script.messages().first().text.startsWith(QStringLiteral("FrmZSKYCXKQH没有注册")));
    }

    void aDatabaseErrorReachesTheCaller()
    {
        MainFixture f;
        f.module.DBHis->execScript(QStringLiteral("DROP VIEW VW_XT_YHMKQX"));
        QVERIFY_THROWS_EXCEPTION(DbError, BuildMenuByRights(*f.main));
    }
};

QTEST_MAIN(TestMenuRights)
#include "tst_menurights.moc"
