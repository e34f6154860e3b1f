// The card change: SP_SB_DAXX00_GHKP (the new record with the old one's values where none is passed,
// its accessory lines and departments, the old one retired; refusals, two workstations), the value
// rules and checks as tables, and the window's road from the pick to a changed card.
#include "../AssetFixture.h"
#include "AssetMainWindow.h"
#include "WindowDriver.h"
#include "WindowMnemonics.h"

#include "AssetRecordRules.h"
#include "CardChangeRules.h"
#include "DataGrid.h"
#include "InputEditBDE.h"
#include "MaintenanceProc.h"
#include "MessageDialogs.h"
#include "Money.h"
#include "RegisterInvariants.h"
#include "StoredProc.h"
#include "SysUserParams.h"
#include "Unit_SBGL_ghkp.h"
#include "UnitOfWork.h"
#include "ValueChangeRules.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

const QStringList kWardRow{QStringLiteral("心内科"), QStringLiteral("0301"), QStringLiteral("xnk"),
                           QStringLiteral("xnk"), QStringLiteral("301")};
const QStringList kStoreRow{QStringLiteral("设备库房"), QStringLiteral("0201"), QStringLiteral("sbkf"),
                            QStringLiteral("sbkf"), QStringLiteral("201")};

struct Fixture : AssetFixture, WindowDriver, Boxes
{
    qint64 receipt = 0;
    QList<qint64> ids;
    Fixture()
    {
        receipt = postedReceipt();
        ids = records(receipt);
        // the first record issued to 心内科 and in use there, depreciating, with accumulated
        // depreciation
        exec(
            QStringLiteral("update SB_DA0000 set SSBM00=301, CFDD00=301, KCBZ00='3', SYZT00='2', SHJSZJ='1', "
                           "LJZJ00=1200, BGR000=1011, CJID00=1, SYNX00=6, JCZL00=5 where DAXXID=:ID"),
            {{QStringLiteral("ID"), ids.first()}});
        exec(QStringLiteral("insert into SB_SYKS00 (SYKSID, DAXXID, BMBH00, SYBFB0, FTJE00, SYZT00) "
                            "values (9001, :ID, 301, 100, 12000, 'Y')"),
             {{QStringLiteral("ID"), ids.first()}});
        commit();
    }
    // The procedure's parameters of a plain change: nothing passed but the cards and the people.
    static QVariantHash params(qint64 old, const QString &card)
    {
        return {{QStringLiteral("AD_DAXXID"), old},
                {QStringLiteral("AD_GHHDAB"), card},
                {QStringLiteral("AS_SYBZ00"), QStringLiteral("1")},
                {QStringLiteral("AD_LRR000"), kKeeper},
                {QStringLiteral("AS_LRRQ00"), QStringLiteral("20250101")},
                {QStringLiteral("AD_SSBM00"), QVariant()}};
    }
    int recordCount() { return count(QStringLiteral("select count(*) from SB_DA0000")); }
};

} // namespace

class TestCardChange : public QObject
{
    Q_OBJECT
private slots:
    void procedureMakesTheNewRecord();
    void changedAssetIsInUseOrInStoreOnce();
    void refusalsLeaveNothing();
    void twoWorkstationsChangeOneCard();
    void valueRules();
    void inputChecks_data();
    void inputChecks();
    void windowRoad();
    void cardChangedSincePickedIsRefused();
    void priceBeyondTheLimitIsRefusedByName();
    void cardWithoutAFactoryDateChangesOnItsDefaults();
    void custodianPickedForACardInUseOrInStore_data();
    void custodianPickedForACardInUseOrInStore();
    void keys();
    void escCloses();
    void theMenuRoadTypedAheadReachesTheOldCard_data();
    void theMenuRoadTypedAheadReachesTheOldCard();
    void pickedCardIsNotDepreciatingUnlessChosen_data();
    void pickedCardIsNotDepreciatingUnlessChosen();
    void revaluedCardKeepsItsValue_data();
    void revaluedCardKeepsItsValue();
};

void TestCardChange::procedureMakesTheNewRecord()
{
    Fixture f;
    const qint64 old = f.ids.first();
    QVariantHash p = Fixture::params(old, QStringLiteral("NEW-0001"));
    p.insert(QStringLiteral("AD_DJ0000"), 11000);
    p.insert(QStringLiteral("AD_YZ0000"), 11000);
    const CardChange::Outcome outcome = CardChange::change(p);
    QVERIFY2(outcome.changed, qPrintable(outcome.refusal + outcome.detail));
    const qint64 id = outcome.newId;
    // the values passed, the old record's elsewhere (custodian, manufacturer, flag, accumulated)
    QCOMPARE(f.AssetFixture::column(id, QStringLiteral("DAH000")), QStringLiteral("NEW-0001"));
    QCOMPARE(f.AssetFixture::column(id, QStringLiteral("YZ0000")), QStringLiteral("11000"));
    QCOMPARE(f.AssetFixture::column(id, QStringLiteral("SBMC00")), QStringLiteral("心电监护仪"));
    QCOMPARE(f.AssetFixture::column(id, QStringLiteral("BGR000")), QStringLiteral("1011"));
    QCOMPARE(f.AssetFixture::column(id, QStringLiteral("CJID00")), QStringLiteral("1"));
    QCOMPARE(f.AssetFixture::column(id, QStringLiteral("SHJSZJ")), QStringLiteral("1"));
    QCOMPARE(f.AssetFixture::column(id, QStringLiteral("LJZJ00")), QStringLiteral("1200"));
    QCOMPARE(f.AssetFixture::column(id, QStringLiteral("SFYX00")), QStringLiteral("Y"));
    QCOMPARE(f.AssetFixture::column(old, QStringLiteral("SFYX00")), QStringLiteral("G"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_DAFJ00 where DAXXID=:ID"),
                     {{QStringLiteral("ID"), id}}),
             1);
    // its department's amount follows the value the change gave it
    QCOMPARE(f.departments(id), QStringList{QStringLiteral("301:100:11000.00")});
    QVERIFY(!f.db().inTransaction());
}

// One asset is in use once and counted once: the retired record's use ends, a record in use moves
// whole to another department chosen (its location with it, as a transfer takes it), and a record in
// the store stays there under its new card, in use nowhere, whatever department the window passes.
void TestCardChange::changedAssetIsInUseOrInStoreOnce()
{
    Fixture f;
    const QString inStock = QStringLiteral("select sum(KCSL00) from VW_KC_ZCKCS00");
    const int stocked = f.count(inStock);
    QVERIFY(stocked > 0);
    const struct
    {
        qint64 old;
        QString card;
        QStringList departments;
        QString place; // SSBM00:CFDD00:KCBZ00 of the new record
    } cases[] = {
        {f.ids.first(),
         QStringLiteral("NEW-0001"),
         {QStringLiteral("302:100:12000.00")},
         QStringLiteral("302:302:") + f.AssetFixture::column(f.ids.first(), QStringLiteral("KCBZ00"))},
        {f.ids.last(),
         QStringLiteral("NEW-0002"),
         {},
         QStringLiteral(":201:") + f.AssetFixture::column(f.ids.last(), QStringLiteral("KCBZ00"))},
    };
    for (const auto &c : cases) {
        QVariantHash p = Fixture::params(c.old, c.card);
        p.insert(QStringLiteral("AD_SSBM00"), c.old == f.ids.first() ? 302 : kWard);
        const CardChange::Outcome outcome = CardChange::change(p);
        QVERIFY2(outcome.changed, qPrintable(outcome.refusal + outcome.detail));
        QCOMPARE(f.departments(outcome.newId), c.departments);
        QCOMPARE(f.departments(c.old), QStringList{});
        QCOMPARE(f.value(QStringLiteral("select nvl(SSBM00,'')||':'||CFDD00||':'||KCBZ00 from SB_DA0000 "
                                        "where DAXXID=:ID"),
                         {{QStringLiteral("ID"), outcome.newId}})
                     .toString(),
                 c.place);
    }
    // the stored record counted in stock once, under its new card
    QCOMPARE(f.count(inStock), stocked);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_SYKS00 where SYZT00='Y'")), 1);
}

void TestCardChange::refusalsLeaveNothing()
{
    Fixture f;
    const int before = f.recordCount();
    const QString usedCard = f.AssetFixture::column(f.ids.last(), QStringLiteral("DAH000"));
    const struct
    {
        qint64 old;
        QString card;
        QVariant department;
        QString refusal;
    } cases[] = {
        {f.ids.first(), usedCard, {}, QStringLiteral("卡片号[%1]已被使用，请重新输入！").arg(usedCard)},
        {f.ids.first(), QStringLiteral("  "), {}, QStringLiteral("卡片号不能为空！")},
        {999999, QStringLiteral("NEW-9"), {}, QStringLiteral("原卡片已无效，不能更换！")},
        {f.ids.first(), QStringLiteral("NEW-9"), 999, QStringLiteral("使用部门[999]不存在！")},
    };
    for (const auto &c : cases) {
        QVariantHash p = Fixture::params(c.old, c.card);
        p.insert(QStringLiteral("AD_SSBM00"), c.department);
        const CardChange::Outcome outcome = CardChange::change(p);
        QVERIFY(!outcome.changed);
        QCOMPARE(outcome.refusal, c.refusal);
        QCOMPARE(f.recordCount(), before);
        QVERIFY(!f.db().inTransaction());
    }
    QCOMPARE(f.AssetFixture::column(f.ids.first(), QStringLiteral("SFYX00")), QStringLiteral("Y"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_DB0000")), 0);
}

void TestCardChange::twoWorkstationsChangeOneCard()
{
    Fixture f;
    const int before = f.recordCount();
    auto second = f.openSecond();
    QVariantHash p = Fixture::params(f.ids.first(), QStringLiteral("OTHER-1"));
    p.insert(QStringLiteral("AD_GHHDAI"), 5000);
    ProcedureRegistry::call(QStringLiteral("SP_SB_DAXX00_GHKP"), *second, p);
    QCOMPARE(ProcedureRegistry::refusal(p), QString());
    second->commit();
    const CardChange::Outcome outcome =
        CardChange::change(Fixture::params(f.ids.first(), QStringLiteral("MINE-1")));
    QVERIFY(!outcome.changed);
    QCOMPARE(f.recordCount(), before + 1);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_DA0000 where DAH000='MINE-1'")), 0);
}

void TestCardChange::valueRules()
{
    CardChange::Values v;
    v.price = QStringLiteral("10000");
    v.installation = QStringLiteral("500");
    v.additional = QStringLiteral("0");
    v.assetValue = QStringLiteral("99999"); // typed: the sum wins
    v.accumulated = QStringLiteral("1200");
    v.residual = QStringLiteral("525");
    v.years = QStringLiteral("5");
    v.depreciates = true;
    v.today = QDate(2025, 5, 20);
    v.inUseDate = QDate(2024, 3, 1);
    double residualRate = -1;
    const CardChange::Computed c = CardChange::recalc(v, [&residualRate](double rate, double years) {
        residualRate = rate;
        return (1 - rate) / (years * 12) * 100;
    });
    QCOMPARE(c.assetValue, QStringLiteral("10500.00"));
    QCOMPARE(c.netValue, QStringLiteral("9300.00")); // the accumulated depreciation is kept
    QCOMPARE(residualRate, 0.05);
    QCOMPARE(c.rate, QStringLiteral("1.58"));
    QCOMPARE(c.monthly, QStringLiteral("165.90"));
    QCOMPARE(c.yearDepreciation, QStringLiteral("2322.60")); // 14 months
    v.depreciates = false;
    const CardChange::Computed off = CardChange::recalc(v, [](double, double) { return 9.0; });
    QCOMPARE(off.rate, QStringLiteral("0.00"));
    QCOMPARE(off.yearDepreciation, QStringLiteral("0.00"));
    // never more than the asset value
    v.depreciates = true;
    v.inUseDate = QDate(2000, 1, 1);
    QCOMPARE(CardChange::recalc(v, [](double, double) { return 2.0; }).yearDepreciation,
             QStringLiteral("10500.00"));
    // an asset revalued from 10,500.00 to 11,250.40 keeps what the change gave it
    v.revaluation =
        CardChange::revaluationCents(QStringLiteral("11250.4"), v.price, v.installation, v.additional);
    QCOMPARE(v.revaluation, 75040);
    QCOMPARE(CardChange::recalc(v, [](double, double) { return 2.0; }).assetValue,
             QStringLiteral("11250.40"));
    QCOMPARE(CardChange::revaluationCents(QStringLiteral("11250.4"), QString(), v.installation, v.additional),
             0);
}

void TestCardChange::inputChecks_data()
{
    QTest::addColumn<int>("madeShift"); // days after the in-use date
    QTest::addColumn<QString>("department");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("message");
    QTest::newRow("made after in use") << 1 << "心内科"
                                       << "平均年限法"
                                       << "100"
                                       << "100"
                                       << "非法日期录入,出厂日期不能大于交用日期！";
    QTest::newRow("no department") << 0 << ""
                                   << "平均年限法"
                                   << "100"
                                   << "100"
                                   << "您所选择的使用状态是在用的,请输入使用科室名称!";
    QTest::newRow("method not listed") << 0 << "心内科"
                                       << "x"
                                       << "100"
                                       << "100"
                                       << "您所选择的折旧方法不是有效的,请重新选择!";
    QTest::newRow("negative value") << 0 << "心内科"
                                    << "平均年限法"
                                    << "-1"
                                    << "100"
                                    << "原值不能是小于零的数值,请重新输入!";
    QTest::newRow("value no number") << 0 << "心内科"
                                     << "平均年限法"
                                     << "a"
                                     << "100"
                                     << "非法输入:原值只能是数值,请重新输入!";
    // a number field that took a pasted text (its key filter never saw it) is refused too
    QTest::newRow("price no number") << 0 << "心内科"
                                     << "平均年限法"
                                     << "100"
                                     << "1.2.3"
                                     << "非法数据，请输入数值型数据！";
    // amounts beyond the limit, below zero or with more than two decimals, each with its reason
    QTest::newRow("value 1e20") << 0 << "心内科"
                                << "平均年限法"
                                << "1e20"
                                << "100"
                                << "原值超出范围：金额的绝对值不能大于9,999,999,999.99，请重新输入！";
    QTest::newRow("a 21-digit price") << 0 << "心内科"
                                      << "平均年限法"
                                      << "100"
                                      << "100000000000000000000"
                                      << "购入价超出范围：金额的绝对值不能大于9,999,999,999.99，请重新输入！";
    QTest::newRow("price with three decimals") << 0 << "心内科"
                                               << "平均年限法"
                                               << "100"
                                               << "1.005"
                                               << "购入价最多只能有两位小数，请重新输入！";
    QTest::newRow("pasted negative price") << 0 << "心内科"
                                           << "平均年限法"
                                           << "100"
                                           << "-5"
                                           << "购入价不能小于零，请重新输入！";
    QTest::newRow("the largest value") << 0 << "心内科"
                                       << "平均年限法"
                                       << "9999999999.99"
                                       << "9999999999.99"
                                       << "";
    QTest::newRow("all well") << 0 << "心内科"
                              << "平均年限法"
                              << "100"
                              << " "
                              << "";
}

void TestCardChange::inputChecks()
{
    QFETCH(int, madeShift);
    QFETCH(QString, department);
    QFETCH(QString, method);
    QFETCH(QString, value);
    QFETCH(QString, price);
    QFETCH(QString, message);
    CardChange::Input in;
    in.inUse = in.invoiced = in.posted = QDate(2025, 1, 10);
    in.made = in.inUse.addDays(madeShift);
    in.department = department;
    const QStringList listed{QStringLiteral("a")};
    in.lists = {{QStringLiteral("a"), listed},
                {QStringLiteral("a"), listed},
                {QStringLiteral("a"), listed},
                {method, {QStringLiteral("平均年限法")}},
                {QStringLiteral("a"), listed}};
    in.assetValue = value;
    in.numbers = {{QStringLiteral("edAZFY00"), QStringLiteral("0")}, {QStringLiteral("edGRJ000"), price}};
    const CardChange::Refusal refusal = CardChange::check(in);
    QCOMPARE(refusal.message, message);
    if (price == QLatin1String("1.2.3") || message.startsWith(QStringLiteral("购入价")))
        QCOMPARE(refusal.field, QStringLiteral("edGRJ000"));
}

namespace {

// The window with the first record picked as the old card and every required field filled, as the
// user fills them: 更 换 is enabled.
Tfrm_SBGL_ghkp *readyWindow(Fixture &f)
{
    auto *window = new Tfrm_SBGL_ghkp;
    window->setAttribute(Qt::WA_DeleteOnClose);
    f.setWindow(window);
    window->show();
    if (window->BtnConfirm->isEnabled())
        return nullptr;
    const qint64 old = f.ids.first();
    const QString oldCard = f.AssetFixture::column(old, QStringLiteral("DAH000"));
    f.choose("edGHZCDM", {oldCard, QStringLiteral("心电监护仪"), QStringLiteral("BSM-2301"),
                          QStringLiteral("A型"), QStringLiteral("12000"), QString::number(old)});
    window->PickOldCard();
    if (window->OldRecordId() != old || window->edSBMC00->text() != QStringLiteral("心电监护仪") ||
        window->edSFJT00->currentText() != QStringLiteral("否")) // as picked
        return nullptr;
    window->edSFJT00->setCurrentText(QStringLiteral("是"));   // it goes on depreciating
    if (window->edLJZJ00->text() != QStringLiteral("1200") || // kept, not reset
        window->edBMMC00->text() != QStringLiteral("心内科"))
        return nullptr;
    // "更 换" waits for the card number and the required fields
    if (window->BtnConfirm->isEnabled())
        return nullptr;
    QTest::mouseClick(window->SpeedButton1, Qt::LeftButton);
    if (window->edDAH000->text().isEmpty() || window->edDABH00->text() != window->edDAH000->text())
        return nullptr;
    window->edFPH000->setText(QStringLiteral("FP-1"));
    window->edCCRQ00->setDate(QDate(2000, 1, 1));
    window->edJGR000->setText(QStringLiteral("李采购"));
    for (QLineEdit *edit : {window->edAZFY00, window->edFJFY00, window->edQCZJ00})
        if (edit->text().isEmpty())
            edit->setText(QStringLiteral("0"));
    window->edJCZ000->setText(QStringLiteral("600"));
    window->RecalcValues();
    window->UpdateConfirmButton();
    return window->BtnConfirm->isEnabled() ? window : nullptr;
}

} // namespace

void TestCardChange::windowRoad()
{
    Fixture f;
    Tfrm_SBGL_ghkp *window = readyWindow(f);
    QVERIFY(window);
    QPointer<Tfrm_SBGL_ghkp> guard(window);
    const QString oldCard = f.AssetFixture::column(f.ids.first(), QStringLiteral("DAH000"));
    const QString card = window->edDAH000->text();
    f.no(); // no next card: the window closes
    QTest::mouseClick(window->BtnConfirm, Qt::LeftButton);
    QCOMPARE(f.pending(), 0);
    QCOMPARE(f.lastText(), QStringLiteral("恭喜,卡片更换成功!是否继续更换下一个资产吗?"));
    WAIT_VERIFY(guard.isNull());
    // the old card leaves the lists; the new one carries its values
    QCOMPARE(f.count(QStringLiteral("select count(*) from vw_SB_DAGHKP where DAH000=:C and SFYX00='Y'"),
                     {{QStringLiteral("C"), oldCard}}),
             0);
    const qint64 id =
        f.value(QStringLiteral("select DAXXID from SB_DA0000 where DAH000=:C"), {{QStringLiteral("C"), card}})
            .toLongLong();
    QVERIFY(id > 0);
    QCOMPARE(f.AssetFixture::column(id, QStringLiteral("SSBM00")), QStringLiteral("301"));
    QCOMPARE(f.AssetFixture::column(id, QStringLiteral("BGR000")), QStringLiteral("1011"));
    QCOMPARE(f.AssetFixture::column(id, QStringLiteral("LJZJ00")), QStringLiteral("1200"));
    QCOMPARE(f.AssetFixture::column(id, QStringLiteral("FPH000")), QStringLiteral("FP-1"));
    QCOMPARE(f.AssetFixture::column(id, QStringLiteral("SHJSZJ")), QStringLiteral("1")); // still depreciated
}

// The card picked, then another workstation raises its value (增值、销减处理): 更 换 would undo the
// change with the value the window read. It is refused with what changed and the card to be picked
// again; the old card stands as the other workstation left it, and no new card is made.
void TestCardChange::cardChangedSincePickedIsRefused()
{
    Fixture f;
    const int before = f.recordCount();
    Tfrm_SBGL_ghkp *window = readyWindow(f);
    QVERIFY(window);
    QPointer<Tfrm_SBGL_ghkp> guard(window);
    const qint64 old = f.ids.first();
    {
        auto other = f.openSecond();
        f.valueChangedBy(*other, old, QStringLiteral("13000"));
    }
    f.ok();
    QTest::mouseClick(window->BtnConfirm, Qt::LeftButton);
    QCOMPARE(f.pending(), 0);
    QVERIFY2(
        f.lastText().startsWith(QStringLiteral("该资产档案在窗口打开后已被修改（原值由12000.00改为13000.00")),
        qPrintable(f.lastText()));
    QVERIFY2(f.lastText().endsWith(QStringLiteral("本次更换没有写入，请重新选择原卡片后再更换！")),
             qPrintable(f.lastText()));
    QVERIFY(!guard.isNull());
    QCOMPARE(f.recordCount(), before);
    QCOMPARE(f.AssetFixture::column(old, QStringLiteral("SFYX00")), QStringLiteral("Y"));
    QCOMPARE(f.AssetFixture::column(old, QStringLiteral("YZ0000")), QStringLiteral("13000"));
    QVERIFY(!f.db().inTransaction());
    window->close();
}

// A price typed beyond the limit of amounts (twenty-one digits, 1e20) is refused by name before
// anything is written; so is one with a third decimal.
void TestCardChange::priceBeyondTheLimitIsRefusedByName()
{
    Fixture f;
    const int before = f.recordCount();
    // the fixture's record is put in use by hand: the register's rules stand as they did
    const QStringList violations = RegisterInvariants::check(f.db());
    Tfrm_SBGL_ghkp *window = readyWindow(f);
    QVERIFY(window);
    QPointer<Tfrm_SBGL_ghkp> guard(window);
    // typed: the key that the price cannot take is refused by name and the price stays as it was
    const struct
    {
        const char *typed;
        const char *kept;
        const char *message;
    } cases[] = {
        {"99999999999", "9999999999", "购入价超出范围：金额的绝对值不能大于9,999,999,999.99，请重新输入！"},
        {"12000.005", "12000.00", "购入价最多只能有两位小数，请重新输入！"},
        {"-5", "5", "购入价不能小于零，请重新输入！"}};
    for (const auto &c : cases) {
        window->edGRJ000->setFocus();
        window->edGRJ000->selectAll();
        QTest::keyClick(window->edGRJ000, Qt::Key_Backspace);
        f.ok();
        QTest::keyClicks(window->edGRJ000, QLatin1String(c.typed));
        QCOMPARE(f.pending(), 0);
        QCOMPARE(f.lastText(), QString::fromUtf8(c.message));
        QCOMPARE(window->edGRJ000->text(), QLatin1String(c.kept));
    }
    // a price that comes in otherwise (pasted) is refused by the check before anything is written
    window->edGRJ000->setFocus();
    window->edGRJ000->setText(QStringLiteral("1000000000000000.01"));
    QTest::keyClick(window->edGRJ000, Qt::Key_Tab); // leaving it works the values out again
    f.ok();
    QTest::mouseClick(window->BtnConfirm, Qt::LeftButton);
    QCOMPARE(f.pending(), 0);
    QCOMPARE(f.lastText(),
             QStringLiteral("购入价超出范围：金额的绝对值不能大于9,999,999,999.99，请重新输入！"));
    QCOMPARE(window->focusWidget(), window->edGRJ000);
    QVERIFY(!guard.isNull());
    QCOMPARE(f.recordCount(), before);
    QCOMPARE(RegisterInvariants::check(f.db()), violations);
    window->close();
}

// A card in use since before today and without a factory date: the old card picked by typing its
// number, the factory date defaults to none later than its other dates, and 更 换 takes the
// defaults as they are.
void TestCardChange::cardWithoutAFactoryDateChangesOnItsDefaults()
{
    Fixture f;
    const qint64 old = f.ids.first();
    f.exec(QStringLiteral("update SB_DA0000 set QYRQ00='20240315', FPRQ00='20240310', RZRQ00='20240320', "
                          "CCRQ00=NULL where DAXXID=:ID"),
           {{QStringLiteral("ID"), old}});
    f.commit();
    auto *window = new Tfrm_SBGL_ghkp;
    window->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<Tfrm_SBGL_ghkp> guard(window);
    f.setWindow(window);
    window->show();
    const QString oldCard = f.AssetFixture::column(old, QStringLiteral("DAH000"));
    QCOMPARE(f.pick("edGHZCDM", oldCard), QString());
    WAIT_COMPARE(window->OldRecordId(), old); // Enter left the field
    QCOMPARE(window->edQYRQ00->date(), QDate(2024, 3, 15));
    QCOMPARE(window->edCCRQ00->date(), QDate(2024, 3, 10));
    QTest::mouseClick(window->SpeedButton1, Qt::LeftButton);
    f.typeInto("edFPH000", QStringLiteral("FP-2"));
    window->edJGR000->setText(QStringLiteral("李采购"));
    for (QLineEdit *edit : {window->edAZFY00, window->edFJFY00, window->edQCZJ00})
        if (edit->text().isEmpty())
            edit->setText(QStringLiteral("0"));
    window->edJCZ000->setText(QStringLiteral("600"));
    window->RecalcValues();
    window->UpdateConfirmButton();
    QVERIFY(window->BtnConfirm->isEnabled());
    f.no();
    QTest::mouseClick(window->BtnConfirm, Qt::LeftButton);
    QCOMPARE(f.lastText(), QStringLiteral("恭喜,卡片更换成功!是否继续更换下一个资产吗?"));
    WAIT_VERIFY(guard.isNull());
    QCOMPARE(f.value(QStringLiteral("select CCRQ00 from SB_DA0000 where FPH000='FP-2'")).toString(),
             QStringLiteral("20240310"));
}

void TestCardChange::custodianPickedForACardInUseOrInStore_data()
{
    QTest::addColumn<bool>("inStore");
    QTest::newRow("in use at 心内科, no custodian") << false;
    QTest::newRow("in the store") << true;
}

// A card without a custodian gets one picked in the lookup by its pinyin initials ("zbg", 周保管),
// as typed; the new card keeps the employee's number. A card in use keeps its department; one of
// the store shows 在库资产, needs no using department for 更 换 and stays in the store.
void TestCardChange::custodianPickedForACardInUseOrInStore()
{
    QFETCH(bool, inStore);
    struct : AssetFixture, WindowDriver, Boxes
    {
    } f;
    const QList<qint64> ids = f.records(f.postedReceipt());
    f.issued(ids.first());
    const qint64 old = inStore ? ids.last() : ids.first();
    f.exec(QStringLiteral("update SB_DA0000 set BGR000=NULL where DAXXID=:ID"),
           {{QStringLiteral("ID"), old}});
    f.commit(); // a card without a custodian
    auto *window = new Tfrm_SBGL_ghkp;
    window->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<Tfrm_SBGL_ghkp> guard(window);
    f.setWindow(window);
    window->show();
    QCOMPARE(f.pick("edGHZCDM", f.AssetFixture::column(old, QStringLiteral("DAH000"))), QString());
    WAIT_COMPARE(window->OldRecordId(), old);
    QCOMPARE(window->RadioButton5->isChecked(), inStore);
    QCOMPARE(window->edBMMC00->isEnabled(), !inStore);
    QCOMPARE(f.textOf("edBMMC00"), inStore ? QString() : QStringLiteral("心内科"));
    f.click("SpeedButton1");
    f.typeInto("edFPH000", QStringLiteral("FP-3"));
    for (const char *field : {"edAZFY00", "edFJFY00", "edQCZJ00"})
        if (f.textOf(field).isEmpty())
            f.typeInto(field, QStringLiteral("0"));
    const TSRMValue inputField = DefaultLookupInputField;
    DefaultLookupInputField = svPYM;
    window->edJGR000->ApplyUserDefaults();
    const QString picked = f.pick("edJGR000", QStringLiteral("zbg"));
    DefaultLookupInputField = inputField;
    QCOMPARE(picked, QString());
    QCOMPARE(f.textOf("edJGR000"), QStringLiteral("周保管"));
    // selected and typed over with initials that find no one: Enter leaves the custodian
    f.focus("edJGR000");
    WindowDriver::key(Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(window->edJGR000->selectedText(), QStringLiteral("周保管"));
    WindowDriver::type(QStringLiteral("qq"));
    auto *input = window->edJGR000->popup()->findChild<QLineEdit *>(QStringLiteral("EditInput"));
    WAIT_COMPARE(QApplication::focusWidget(), input);
    QCOMPARE(input->text(), QStringLiteral("qq"));
    WindowDriver::enter();
    WAIT_VERIFY(!window->edJGR000->popup()->isVisible());
    WindowDriver::settleChoice(window->edJGR000);
    QCOMPARE(f.textOf("edJGR000"), QStringLiteral("周保管"));
    WAIT_VERIFY(window->BtnConfirm->isEnabled());
    f.no(); // no next card: the window closes
    f.click("BtnConfirm");
    QCOMPARE(f.lastText(), QStringLiteral("恭喜,卡片更换成功!是否继续更换下一个资产吗?"));
    WAIT_VERIFY(guard.isNull());
    const QVariant id = f.value(QStringLiteral("select DAXXID from SB_DA0000 where FPH000='FP-3'"));
    QCOMPARE(f.value(QStringLiteral("select BGR000||':'||KCBZ00||':'||nvl(SSBM00,'') from SB_DA0000 "
                                    "where DAXXID=:ID"),
                     {{QStringLiteral("ID"), id}})
                 .toString(),
             inStore ? QStringLiteral("2102:1:") : QStringLiteral("2102:3:301"));
    QCOMPARE(f.departments(id.toLongLong()),
             inStore ? QStringList() : QStringList{QStringLiteral("301:100:12000.00")});
    const QStringList broken = RegisterInvariants::check(f.db());
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
}

// Esc closes the window as its 退 出 does.
void TestCardChange::escCloses()
{
    Fixture f;
    WindowMnemonics::install(); // the keys of every window
    for (const char *field : {"edHTH000", "edFPH000"}) {
        QPointer<Tfrm_SBGL_ghkp> window = new Tfrm_SBGL_ghkp; // freed as it closes
        f.setWindow(window);
        window->show();
        f.focus(field);
        WindowDriver::key(Qt::Key_Escape);
        WAIT_VERIFY2(!window, field);
    }
}

// 档案更换卡片 from the main window by its menu's letter, Down and Enter, and a card number typed at
// once: the window, a window of its own that the window manager gives the keyboard later, takes
// every digit into its old-card lookup (whose list opens for them), wherever the pointer rests.
void TestCardChange::theMenuRoadTypedAheadReachesTheOldCard_data()
{
    QTest::addColumn<bool>("pointerOnTheWindow");
    QTest::newRow("the pointer away from the windows") << false;
    QTest::newRow("the pointer where the window comes up") << true;
}
void TestCardChange::theMenuRoadTypedAheadReachesTheOldCard()
{
    if (!WindowSystemKeys::available())
        QSKIP("keys are typed ahead of a window only through the window system");
    QFETCH(bool, pointerOnTheWindow);
    Fixture f;
    AssetMainWindow shell(f, QSize(1000, 700));
    const auto &main = shell.main;
    WindowDriver d(main.get());
    d.focus(main.get());
    const QPoint corner = QCursor::pos();
    const auto backToTheCorner = qScopeGuard([corner] { QCursor::setPos(corner); });
    if (pointerOnTheWindow) {
        const QPoint middle = main->mapToGlobal(main->rect().center());
        QCursor::setPos(middle);
        WAIT_COMPARE(QCursor::pos(), middle);
        d.focus(main.get());
    }
    d.keyAhead(Qt::Key_Z, Qt::AltModifier);
    d.keyAhead(Qt::Key_Down); // 档案更换卡片, after 直接建档处理
    d.typeAhead(QStringLiteral("\r0201"));
    WindowDriver::waitForKeys();
    QPointer<Tfrm_SBGL_ghkp> window;
    WAIT_VERIFY((window = WindowDriver::shownWindow<Tfrm_SBGL_ghkp>()) != nullptr);
    const auto closeWindow = qScopeGuard([&window] { delete window.data(); });
    auto *input = window->edGHZCDM->popup()->findChild<QLineEdit *>(QStringLiteral("EditInput"));
    WAIT_COMPARE(input->text(), QStringLiteral("0201"));
    QVERIFY(window->edGHZCDM->popup()->isVisible());
}

void TestCardChange::keys()
{
    Fixture f;
    Tfrm_SBGL_ghkp window;
    f.setWindow(&window);
    window.show();
    QVERIFY(WindowWait::activate(&window));
    const auto type = [](QWidget *field, const QString &keys) {
        field->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), keys);
    };
    const auto press = [](QWidget *field, Qt::Key key) {
        field->setFocus();
        QTest::keyClick(QApplication::focusWidget(), key);
    };

    // amount fields: a key the amount cannot take is refused by name and the text stays
    f.ok(2);
    type(window.edGRJ000, QStringLiteral("12a,5.5"));
    QCOMPARE(f.pending(), 0);
    QCOMPARE(f.lastText(), QStringLiteral("购入价必须是数值，请重新输入！"));
    QCOMPARE(window.edGRJ000->text(), QStringLiteral("125.5"));
    f.ok();
    type(window.edGRJ000, QStringLiteral("."));
    QCOMPARE(f.lastText(), QStringLiteral("购入价必须是数值，请重新输入！"));
    QCOMPARE(window.edGRJ000->text(), QStringLiteral("125.5"));
    // a fund balances the others and takes a minus
    type(window.edQTJF00, QStringLiteral("-7"));
    QCOMPARE(window.edQTJF00->text(), QStringLiteral("-7"));

    // Enter moves on to the next control, from an edit, a list and a date alike
    press(window.edGRJ000, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), window.edAZFY00);
    press(window.edSFJT00, Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget(), window.edZJFF00);
    press(window.edRZRQ00, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), window.edQYRQ00);
    press(window.edBMMC00, Qt::Key_Return); // an empty lookup lets Enter through
    QCOMPARE(QApplication::focusWidget(), window.edCJGB00);

    // the card picked in the old-card lookup's list: its Enter moves on and fills the new card
    const QString oldCard = f.AssetFixture::column(f.ids.first(), QStringLiteral("DAH000"));
    window.edGHZCDM->setFocus();
    QTest::keyClick(window.edGHZCDM, oldCard.at(0).toLatin1());
    WAIT_VERIFY(window.edGHZCDM->popup()->isVisible());
    auto *input = window.edGHZCDM->popup()->findChild<QLineEdit *>(QStringLiteral("EditInput"));
    QVERIFY(input);
    QTest::keyClicks(input, oldCard.mid(1));
    WAIT_COMPARE(window.edGHZCDM->popup()->grid()->rowCount(), 1);
    QTest::keyClick(input, Qt::Key_Return);
    WAIT_COMPARE(window.OldRecordId(), f.ids.first());
    QCOMPARE(window.edSBMC00->text(), QStringLiteral("心电监护仪"));
    WAIT_COMPARE(QApplication::focusWidget(), window.edDAH000);

    // Space opens a list
    QVERIFY(window.edWHZT00->count() > 0);
    press(window.edWHZT00, Qt::Key_Space);
    WAIT_VERIFY(window.edWHZT00->view()->isVisible());
    window.edWHZT00->hidePopup();
    QCOMPARE(window.edWHZT00->currentIndex(), 0);
    QCOMPARE(f.pending(), 0);
}

void TestCardChange::pickedCardIsNotDepreciatingUnlessChosen_data()
{
    QTest::addColumn<bool>("choose");      // 是 chosen with the keyboard
    QTest::addColumn<QString>("flag");     // SHJSZJ of the new card
    QTest::addColumn<bool>("depreciates"); // a monthly rate above 0
    QTest::newRow("as picked") << false << QStringLiteral("2") << false;
    QTest::newRow("是 chosen") << true << QStringLiteral("1") << true;
}

// A depreciating card in use picked by typing its number: 是否计提 shows "否" with the record's
// rate, and 更 换 without a choice makes a card that does not depreciate, with no rate; "是" chosen
// keeps it depreciating at the rate the change computes. Either way the summaries of 计提 and 不计提
// close where the cards say.
void TestCardChange::pickedCardIsNotDepreciatingUnlessChosen()
{
    QFETCH(bool, choose);
    QFETCH(QString, flag);
    QFETCH(bool, depreciates);
    struct : AssetFixture, WindowDriver, Boxes
    {
    } f;
    const qint64 old = f.records(f.postedReceipt()).first();
    f.issued(old);
    f.exec(QStringLiteral("update SB_DA0000 set SHJSZJ='1', YZJL00=1.32, SYNX00=6 where DAXXID=:ID"),
           {{QStringLiteral("ID"), old}});
    f.commit();
    auto *window = new Tfrm_SBGL_ghkp;
    window->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<Tfrm_SBGL_ghkp> guard(window);
    f.setWindow(window);
    window->show();
    QCOMPARE(f.textOf("edSFJT00"), QStringLiteral("是")); // the empty window's first item
    QCOMPARE(f.pick("edGHZCDM", f.AssetFixture::column(old, QStringLiteral("DAH000"))), QString());
    WAIT_COMPARE(window->OldRecordId(), old);
    QCOMPARE(f.textOf("edSFJT00"), QStringLiteral("否"));
    QCOMPARE(f.textOf("edYZJL00"), QStringLiteral("1.32"));
    f.click("SpeedButton1");
    f.typeInto("edFPH000", QStringLiteral("FP-4"));
    for (const char *field : {"edAZFY00", "edFJFY00", "edQCZJ00", "edJCZ000"})
        if (f.textOf(field).isEmpty())
            f.typeInto(field, QStringLiteral("0"));
    f.focus("edJCZ000");
    f.enter(); // leaving 净 残 值 recalculates
    if (choose) {
        f.focus("edSFJT00");
        f.key(Qt::Key_Up);
        QCOMPARE(f.textOf("edSFJT00"), QStringLiteral("是"));
    }
    WAIT_VERIFY(window->BtnConfirm->isEnabled());
    f.no(); // no next card: the window closes
    f.click("BtnConfirm");
    QCOMPARE(f.lastText(), QStringLiteral("恭喜,卡片更换成功!是否继续更换下一个资产吗?"));
    WAIT_VERIFY(guard.isNull());
    const qint64 id =
        f.value(QStringLiteral("select DAXXID from SB_DA0000 where FPH000='FP-4'")).toLongLong();
    QCOMPARE(f.AssetFixture::column(id, QStringLiteral("SHJSZJ")), flag);
    QCOMPARE(
        f.value(QStringLiteral("select YZJL00 from SB_DA0000 where DAXXID=:ID"), {{QStringLiteral("ID"), id}})
                .toDouble() > 0,
        depreciates);
    const QStringList broken = RegisterInvariants::check(f.db());
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
}

void TestCardChange::revaluedCardKeepsItsValue_data()
{
    QTest::addColumn<QString>("price"); // typed into 购 入 价, or none
    QTest::addColumn<QString>("value"); // 资产原值 shown and given to the new card
    QTest::newRow("price left") << QString() << QStringLiteral("12500.00");
    QTest::newRow("price typed") << QStringLiteral("13000") << QStringLiteral("13500.00");
}

// A monitor bought at 12,000.00, in use at 心内科 and revalued to 12,500.00, picked in the card change
// by typing its number: 资产原值 shows 12,500.00 and keeps the 500.00 of the value change when the
// residual value is typed and left (which recalculates) or a new price is typed; the new card takes
// the value shown, and the books agree.
void TestCardChange::revaluedCardKeepsItsValue()
{
    QFETCH(QString, price);
    QFETCH(QString, value);
    struct : AssetFixture, WindowDriver, Boxes
    {
    } f;
    const qint64 old = f.records(f.postedReceipt()).first();
    f.issued(old);
    {
        ValueChangeRules::ValueChange change;
        change.record = old;
        change.kind = f.value(QStringLiteral("select min(MC0000) from VW_SB_ZDLBZD")).toString().trimmed();
        change.life = QStringLiteral("6");
        change.value = QStringLiteral("12500");
        change.monthlyRate = 1.39;
        change.reason = QStringLiteral("加装");
        change.fiscal = QStringLiteral("0");
        change.science = QStringLiteral("0");
        change.other = change.value;
        StoredProc proc(&f.db(), QStringLiteral("SP_SB_DAXX00_ZCZJTZ"));
        ValueChangeRules::setValueChangeParams(proc, change, false);
        UnitOfWork unit(&f.db());
        QVERIFY(ExecMaintenanceProc(proc).accepted);
        unit.commit();
    }
    QCOMPARE(f.AssetFixture::column(old, QStringLiteral("DJ0000")), QStringLiteral("12000"));
    auto *window = new Tfrm_SBGL_ghkp;
    window->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<Tfrm_SBGL_ghkp> guard(window);
    f.setWindow(window);
    window->show();
    QCOMPARE(f.pick("edGHZCDM", f.AssetFixture::column(old, QStringLiteral("DAH000"))), QString());
    WAIT_COMPARE(window->OldRecordId(), old);
    QCOMPARE(f.textOf("edZCJE00"), QStringLiteral("12500"));
    f.click("SpeedButton1");
    f.typeInto("edFPH000", QStringLiteral("FP-5"));
    for (const char *field : {"edAZFY00", "edFJFY00", "edQCZJ00"})
        if (f.textOf(field).isEmpty())
            f.typeInto(field, QStringLiteral("0"));
    const auto retype = [&f](const char *field, const QString &text) {
        f.focus(field);
        f.key(Qt::Key_A, Qt::ControlModifier); // over what the field shows
        f.type(text);
    };
    if (!price.isEmpty())
        retype("edGRJ000", price);
    retype("edJCZ000", QStringLiteral("600"));
    f.enter(); // leaving 净 残 值 recalculates
    QCOMPARE(f.textOf("edZCJE00"), value);
    QCOMPARE(f.textOf("edJZ0000"), value); // nothing depreciated yet
    WAIT_VERIFY(window->BtnConfirm->isEnabled());
    f.no(); // no next card: the window closes
    f.click("BtnConfirm");
    QCOMPARE(f.lastText(), QStringLiteral("恭喜,卡片更换成功!是否继续更换下一个资产吗?"));
    WAIT_VERIFY(guard.isNull());
    const qint64 id =
        f.value(QStringLiteral("select DAXXID from SB_DA0000 where FPH000='FP-5'")).toLongLong();
    QCOMPARE(
        AssetRecordRules::fixed2(Money::toCents(f.value(
            QStringLiteral("select YZ0000 from SB_DA0000 where DAXXID=:ID"), {{QStringLiteral("ID"), id}}))),
        value);
    QCOMPARE(f.departments(id), QStringList{QStringLiteral("301:100:") + value});
    const QStringList broken = RegisterInvariants::check(f.db());
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestCardChange)
#include "tst_cardchange.moc"
