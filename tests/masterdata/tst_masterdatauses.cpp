// Master data that cards and documents still carry is not deleted: a store room with cards in store
// or documents naming it, an asset name that cards or document lines carry. Nor is a department that
// holds assets in use made a store room, through the rules and typed in 设备库房字典. On both engines,
// over the demo rows (store room 201 设备库房 with its cards and documents; 骨科 302 with two assets
// in use and a share of a third, 心内科 301 with two, 眼科 303 with none).
#include "CatalogueRules.h"
#include "DataModuleFixture.h"
#include "HisDb.h"
#include "RegisterInvariants.h"
#include "Session.h"
#include "StoreRoomRules.h"
#include "UnitFrmZIZI_SBKF00_ZD0000.h"
#include "WindowDriver.h"

#include <QtTest>

namespace {

// The whole demo, as a new site has it; each case rolls back what it adds.
struct DemoDb : DataModuleFixture
{
    DemoDb()
    {
        HisDb::insertDemoRows(db());
        HisDb::insertLedgerDemoRows(db());
        HisDb::insertSummaryDemoRows(db());
        HisDb::insertEventDemoRows(db());
    }
    void storeRoom(const QString &number, int department, const QString &name)
    {
        exec(QStringLiteral("insert into bm_sbkfb0 (SXH000,KFBMBH,KFBMMC,TSQLSH) values (:N,:D,:M,'0')"),
             {{QStringLiteral("N"), number}, {QStringLiteral("D"), department}, {QStringLiteral("M"), name}});
    }
};

} // namespace

class TestMasterDataUses : public QObject
{
    Q_OBJECT
    std::unique_ptr<DemoDb> demo;

private slots:
    void initTestCase() { demo = std::make_unique<DemoDb>(); }
    void cleanup() { demo->db().rollback(); }
    void cleanupTestCase() { demo.reset(); }

    void storeRoomUses_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("department");
        QTest::addColumn<qint64>("cards");
        QTest::addColumn<qint64>("documents");
        // the demo's store: four valid cards in store, nine stock documents and a purchase plan
        QTest::newRow("the demo's store") << ""
                                          << "1"
                                          << "201" << qint64(4) << qint64(10);
        QTest::newRow("another purchase plan") << "plan"
                                               << "1"
                                               << "201" << qint64(4) << qint64(11);
        QTest::newRow("a stocktake of the store") << "stocktake"
                                                  << "1"
                                                  << "201" << qint64(4) << qint64(11);
        QTest::newRow("a retired card is no more in store") << "retire"
                                                            << "1"
                                                            << "201" << qint64(3) << qint64(10);
        // another row keeps the same store department: deleting this one leaves the store
        QTest::newRow("a second row of the store") << "twin"
                                                   << "1"
                                                   << "201" << qint64(0) << qint64(0);
        QTest::newRow("a store room nothing uses") << "unused"
                                                   << "7"
                                                   << "301" << qint64(0) << qint64(0);
        QTest::newRow("no department") << ""
                                       << "1"
                                       << "" << qint64(0) << qint64(0);
    }
    void storeRoomUses()
    {
        QFETCH(QString, setup);
        QFETCH(QString, number);
        QFETCH(QString, department);
        QFETCH(qint64, cards);
        QFETCH(qint64, documents);
        DemoDb &f = *demo;
        if (setup == QLatin1String("plan"))
            f.exec(QStringLiteral("insert into SB_CGJH00 (CGJHID, CKBH00) values (900001, 201)"));
        if (setup == QLatin1String("stocktake"))
            f.exec(
                QStringLiteral("insert into SB_KCPD00 (KCPDID, PDDH00, CKBH00) values (900001, 'PD1', 201)"));
        if (setup == QLatin1String("retire"))
            f.exec(QStringLiteral("update SB_DA0000 set SFYX00='N', BFRQ00='20250101' where DAXXID="
                                  "(select min(DAXXID) from SB_DA0000 where KCBZ00='1' and CKBH00=201)"));
        if (setup == QLatin1String("twin"))
            f.storeRoom(QStringLiteral("2"), 201, QStringLiteral("设备库房"));
        if (setup == QLatin1String("unused"))
            f.storeRoom(QStringLiteral("7"), 301, QStringLiteral("心内科"));
        const StoreRoom::Uses uses = StoreRoom::UsesOf(number, department);
        QCOMPARE(uses.cardsInStore, cards);
        QCOMPARE(uses.documents, documents);
        const QString refusal = StoreRoom::Refusal(uses, QStringLiteral("设备库房"));
        if (cards + documents == 0) {
            QCOMPARE(refusal, QString());
        } else {
            QCOMPARE(refusal, QStringLiteral("库房“设备库房”还在使用，不能删除：在库的有效卡片%1张，"
                                             "使用该库房的单据%2张。")
                                  .arg(cards)
                                  .arg(documents));
        }
    }

    void departmentWithAssetsInUse_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("department");
        QTest::addColumn<qint64>("inUse");
        QTest::newRow("by their department and a share") << ""
                                                         << "302" << qint64(3);
        // the disposed records of 心内科 are in use nowhere
        QTest::newRow("by their department") << ""
                                             << "301" << qint64(2);
        QTest::newRow("a share alone") << "share"
                                       << "303" << qint64(1);
        QTest::newRow("none") << ""
                              << "303" << qint64(0);
        QTest::newRow("a store room") << ""
                                      << "201" << qint64(0);
        QTest::newRow("a card changed") << "retire"
                                        << "302" << qint64(2);
        QTest::newRow("no department") << ""
                                       << "" << qint64(0);
    }
    void departmentWithAssetsInUse()
    {
        QFETCH(QString, setup);
        QFETCH(QString, department);
        QFETCH(qint64, inUse);
        DemoDb &f = *demo;
        if (setup == QLatin1String("share"))
            f.exec(QStringLiteral("update SB_SYKS00 set BMBH00 = 303 where DAXXID = 3 and BMBH00 = 302"));
        if (setup == QLatin1String("retire"))
            f.exec(QStringLiteral("update SB_DA0000 set SFYX00 = 'G' where DAXXID = 9"));
        const StoreRoom::Uses uses = StoreRoom::InUseAt(department);
        QCOMPARE(uses.assetsInUse, inUse);
        QCOMPARE(StoreRoom::Refusal(uses, QStringLiteral(" 骨科 ")),
                 inUse == 0 ? QString()
                            : QStringLiteral(
                                  "科室“骨科”有在用的资产，不能作为库房：在用（含分摊使用）的有效卡片%1张。")
                                  .arg(inUse));
    }

    // 增加 with 骨科 typed into the lookup is refused by name, the cursor back in the lookup and
    // nothing stored; 眼科, which holds none, is taken, and that store room is not moved to 骨科 either.
    // The register's books agree with the new store room.
    void storeRoomWindowRefusesADepartmentWithAssetsInUse()
    {
        DemoDb &f = *demo;
        f.commit();
        loginAs(1001, 201, QStringLiteral("演示管理员"));
        QPointer<TFrmZIZI_SBKF00_ZD0000> window = new TFrmZIZI_SBKF00_ZD0000;
        window->show();
        WindowDriver d(window, "DBGridEh1");
        Boxes boxes;
        const QString refusal =
            QStringLiteral("科室“骨科”有在用的资产，不能作为库房：在用（含分摊使用）的有效卡片3张。");
        const auto storeRooms = [&f] {
            return f.rows(
                QStringLiteral("select SXH000||':'||KFBMBH||':'||KFBMMC from bm_sbkfb0 order by SXH000"));
        };
        const auto chooseDepartment = [&d](const QString &initials) {
            d.focus("InpEdtKF");
            d.key(Qt::Key_A, Qt::ControlModifier);
            return d.pick(nullptr, initials);
        };

        d.click("BtnAdd");
        d.typeInto("edSXH000", QStringLiteral("2"));
        d.enter();
        QCOMPARE(d.focusedName(), QStringLiteral("InpEdtKF"));
        QCOMPARE(d.pick(nullptr, QStringLiteral("gk")), QString());
        QCOMPARE(d.textOf("InpEdtKF"), QStringLiteral("骨科"));
        boxes.ok();
        d.click("BtnSave");
        QCOMPARE(boxes.lastText(), refusal);
        QCOMPARE(d.focusedName(), QStringLiteral("InpEdtKF"));
        QCOMPARE(window->Mode(), int(GridMaintenanceForm::ModeAdd));
        QVERIFY(!f.db().inTransaction());
        QCOMPARE(storeRooms(), QStringList{QStringLiteral("1:201:设备库房")});

        QCOMPARE(chooseDepartment(QStringLiteral("yk")), QString());
        d.click("BtnSave");
        QCOMPARE(window->Mode(), int(GridMaintenanceForm::ModeBrowse));
        QCOMPARE(storeRooms(), (QStringList{QStringLiteral("1:201:设备库房"), QStringLiteral("2:303:眼科")}));
        QStringList broken = RegisterInvariants::check(f.db());
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));

        d.click("BtnEdit");
        QCOMPARE(chooseDepartment(QStringLiteral("gk")), QString());
        boxes.ok();
        d.click("BtnSave");
        QCOMPARE(boxes.lastText(), refusal);
        QCOMPARE(window->Mode(), int(GridMaintenanceForm::ModeEdit));
        d.click("BtnCancel");
        QCOMPARE(storeRooms(), (QStringList{QStringLiteral("1:201:设备库房"), QStringLiteral("2:303:眼科")}));

        delete window;
        forgetSession();
        f.exec(QStringLiteral("delete from bm_sbkfb0 where SXH000 = '2'"));
        f.commit();
    }

    // A store room another workstation deleted while this one edits or deletes it: 保存 and 删除
    // say so, nothing is written, and 删除 is not told as done.
    void storeRoomGoneMeanwhileIsTold()
    {
        DemoDb &f = *demo;
        f.storeRoom(QStringLiteral("2"), 303, QStringLiteral("眼科"));
        f.commit();
        loginAs(1001, 201, QStringLiteral("演示管理员"));
        QPointer<TFrmZIZI_SBKF00_ZD0000> window = new TFrmZIZI_SBKF00_ZD0000;
        window->show();
        WindowDriver d(window, "DBGridEh1");
        Boxes boxes;
        const auto storeRooms = [&f] {
            return f.rows(
                QStringLiteral("select SXH000||':'||KFBMBH||':'||TSQLSH from bm_sbkfb0 order by SXH000"));
        };
        const auto onRoomTwo = [&d, window] {
            d.focus("DBGridEh1");
            d.key(Qt::Key_Down);
            QCOMPARE(d.textOf("edSXH000"), QStringLiteral("2"));
        };
        const auto deletedElsewhere = [&f] {
            f.exec(QStringLiteral("delete from bm_sbkfb0 where SXH000 = '2'"));
            f.commit();
        };

        onRoomTwo();
        d.click("BtnEdit");
        deletedElsewhere();
        d.focus("chkTSQLSH");
        d.key(Qt::Key_Space);
        boxes.ok();
        d.click("BtnSave");
        QCOMPARE(boxes.lastText(), StoreRoom::GoneMeanwhile());
        QVERIFY(!f.db().inTransaction());
        QCOMPARE(storeRooms(), QStringList{QStringLiteral("1:201:0")});

        f.storeRoom(QStringLiteral("2"), 303, QStringLiteral("眼科"));
        f.commit();
        d.click("BtnCancel"); // the list is read again
        onRoomTwo();
        deletedElsewhere();
        boxes.ok(2); // 确定删除吗？, then what happened
        d.click("BtnDelete");
        QCOMPARE(boxes.lastText(), StoreRoom::GoneMeanwhile());
        QVERIFY(!f.db().inTransaction());
        QCOMPARE(storeRooms(), QStringList{QStringLiteral("1:201:0")});

        delete window;
        forgetSession();
    }

    void assetNameUses_data()
    {
        QTest::addColumn<qint64>("nameId");
        QTest::addColumn<qint64>("cards");
        QTest::addColumn<qint64>("lines");
        QTest::newRow("cards, receipts and a purchase plan") << qint64(1003) << qint64(5) << qint64(7);
        QTest::newRow("an accessory of cards and a repair's part") << qint64(1002) << qint64(2) << qint64(1);
        QTest::newRow("a node of the tree") << qint64(901) << qint64(0) << qint64(0);
    }
    void assetNameUses()
    {
        QFETCH(qint64, nameId);
        QFETCH(qint64, cards);
        QFETCH(qint64, lines);
        DemoDb &f = *demo;
        const Catalogue::Uses uses = Catalogue::UsesOf(f.db(), nameId);
        QCOMPARE(uses.cards, cards);
        QCOMPARE(uses.documentLines, lines);
        QCOMPARE(Catalogue::DeleteRefusal(uses, QStringLiteral("输液泵")).isEmpty(), cards + lines == 0);
    }

    // A stocktake line and a repair's part count as lines too, whatever their card.
    void assetNameOnlyOnDocumentLines()
    {
        DemoDb &f = *demo;
        f.exec(QStringLiteral("insert into BM_SBBM00 (SBID00,SBBH00,SBMC00,SFYX00,FLAG00,CKBH00) "
                              "values (5001,'02010003','血氧探头','Y','0',0)"));
        f.exec(QStringLiteral("insert into SB_KCPDMX (PDMXID,KCPDID,DAH000,SBID00,SBMC00) "
                              "values (7001,7000,'盘盈资产',5001,'血氧探头')"));
        const Catalogue::Uses uses = Catalogue::UsesOf(f.db(), 5001);
        QCOMPARE(uses.cards, qint64(0));
        QCOMPARE(uses.documentLines, qint64(1));
        QCOMPARE(Catalogue::DeleteRefusal(uses, QStringLiteral(" 血氧探头 ")),
                 QStringLiteral("资产名称“血氧探头”还在使用，不能删除：卡片（含附件）0条，单据明细1条。"));
    }
};

QTEST_MAIN(TestMasterDataUses)
#include "tst_masterdatauses.moc"
