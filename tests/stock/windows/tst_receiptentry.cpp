// The receipt entry window on a real database: new receipts typed through its header, cell
// lookups and grid, the line checks and their switches, the person and supplier rules, the
// status rules of editing and deleting, failed saves, browsing and the store rule; and its rules
// unit called directly for the tables of cases.

#include "../StockDocSetup.h"
#include "DataGrid.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "Money.h"
#include "Query.h"
#include "ReceiptEntryRules.h"
#include "Session.h"
#include "StockWindows.h"
#include "UnitMain.h"
#include "UnitSB_CGDDY.h"
#include "UnitSB_RKDFJ.h"
#include "UnitSB_RKDSR.h"
#include "WindowDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

constexpr int kStore = 201;
// Logs in as this person in init; storedReceipt writes it as both BGY000 and LRR000, and the saved
// header's BGY000 is expected to equal it, so 1002 appears at the end of the "111002" string in
// newReceiptThroughTheWindow.
constexpr int kKeeper = 1002; // KG01, the store's keeper, who enters the receipts

// The chosen row of the asset-name lookup, in the order of its columns.
QStringList monitorRow()
{
    // Built anew on each call, so chooseAsset can assign one copy to ResultList and set the
    // lookup's text from another. The fourth entry, 12000, is the price the price cell holds
    // before any typing, as priceTypedBeyondTheLimit_data notes.
    return {"心电监护仪", "台", "BSM-2301", "12000", "A型", "02010001",
            "xdjhy",      "",   "1001",     "0",     "5",   "专用设备"};
}

} // namespace

// Each test slot runs against a fresh database and session made in init and dropped in cleanup;
// window tests open the entry window through open() and drive it with m_ui, answering each message
// box through m_boxes before the click that raises it.
class TestReceiptEntry : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // the rules unit
    void checkLineRules_data();
    // Runs ReceiptEntry::checkLine on a hand-built line with no window, so each case isolates one
    // rule; the window tests then check that the same faults reach the user.
    void checkLineRules();
    void amountRule_data();
    void amountRule();
    void headerChecks_data();
    void headerChecks();
    void personRule_data();
    void personRule();
    // Checks the pure switches the window reads from site parameters and categories, without
    // opening it.
    void siteSwitches();
    void planLineTakesRoundedAmount();

    // the window

    void newReceiptThroughTheWindow();
    void lineChecks_data();
    void lineChecks();
    void priceTypedBeyondTheLimit_data();
    void priceTypedBeyondTheLimit();
    void quantityBeyondTheCardNumbers();
    void lineLimit();
    void keeperRule_data();
    void keeperRule();
    void editStatusRule_data();
    void editStatusRule();
    void postedMeanwhileIsNotRewritten();
    void supplierRegisteredOnce();
    void aSupplierNotListedTypedInItsListIsKept();
    void failedSaveKeepsLinesAndSecondSaveStoresOnce();
    void deleteAnsweredNoShowsNewest();
    void deleteRemovesDocument();
    void findByNumberBindsTheText();
    void notAStoreCloses();
    void lineRules_data();
    void lineRules();
    void defaultPersonsAndLockedAcceptor();
    void purchasePlanCalledUpAndReleased();
    void planCalledUpOnce();
    void accessoriesFollowQuantity();
    void findByNumberInServerYear();
    void dialogsOpenThroughTheRegistry();
    void headerEnterChain();
    void purchaseMethodShownAfterSaveAndReload();

private:
    // Valid only between init and cleanup, while m_data holds the fixture.
    HisConnection &db() { return m_data->db(); }
    void open();
    // Writes the cell as its editor does; the test fails when the grid refuses.
    void setCell(int row, const char *field, const QVariant &value)
    {
        // A failed QVERIFY2 returns from this helper only; the calling test goes on and is
        // reported failed, with the field name as the failure text.
        QVERIFY2(m_ui.setCell(row, field, value), field);
    }
    // Leaves the cursor in the GG0000 column of the row, which several callers rely on when they
    // go on typing.
    void chooseAsset(int row);
    // Hands the lookup a six-entry row with the id at index 3, the position personRule_data's
    // chosen row uses for its id.
    void choosePerson(const char *edit, int id, const QString &name);
    // "增加", a type and the keeper; one line of the asset with quantity and price.
    void beginReceipt();
    // Both values may be texts or numbers; the window works the amount out itself from them.
    void fillLine(int row, const QVariant &quantity, const QVariant &price);
    int appendLine();
    QVariant value(const QString &sql, const QVariantHash &params = {}) { return m_data->value(sql, params); }
    // Writes and commits a receipt of one line in the given SHBZ00 status and returns the header
    // id.
    qint64 storedReceipt(const QString &status);

    std::unique_ptr<StockDocSetup::DataFixture> m_data;
    // Holds the scripted answers for message boxes; a test queues ok, yes or an answer before the
    // click, and cleanup fails the test if any answer is left unused.
    std::unique_ptr<Boxes> m_boxes;
    // A QPointer, so it turns null when the window deletes itself (notAStoreCloses waits for that)
    // and the delete in cleanup does nothing on null.
    QPointer<TfrmSB_RKDSR> m_window;
    // Rebound to each window that open() creates, so it always drives the newest one.
    WindowDriver m_ui;
};

// Order matters: the demo store must exist before loginAs, and both parameter lists are set to all
// "N" before readSystemParams, so every test starts with the confirm step off and no default
// persons; single tests then change single entries.
void TestReceiptEntry::init()
{
    m_data = std::make_unique<StockDocSetup::DataFixture>();
    StockDocSetup::insertDemoStore(db());
    loginAs(kKeeper, kStore);
    Param_SB_RKDQR_List.fill(QStringLiteral("N"));
    Param_SB_RYGSCS_List.fill(QStringLiteral("N"));
    readSystemParams();
    m_boxes = std::make_unique<Boxes>();
}

// The window goes first, so a box it raises while closing is still counted by pending(); the
// session is forgotten and the database dropped only after nothing in the test can use them.
void TestReceiptEntry::cleanup()
{
    delete m_window;
    QCOMPARE(m_boxes->pending(), 0);
    m_boxes.reset();
    forgetSession();
    m_data.reset();
}

void TestReceiptEntry::open()
{
    // A new window for each call; the caller deletes the old one first when it opens a second.
    m_window = new TfrmSB_RKDSR;
    m_ui.setWindow(m_window);
    m_window->show();
    // Handles what was posted while the window was shown, such as the store check in
    // notAStoreCloses, before the test drives it.
    QCoreApplication::processEvents();
}

void TestReceiptEntry::chooseAsset(int row)
{
    // The key opens the lookup over the ZWPM00 cell and becomes its text, which the next lines
    // check is "x".
    m_ui.typeInCell(row, "ZWPM00", Qt::Key_X);
    auto *lookup = m_ui.find<TInputEditBDE>("EditZWPM");
    QVERIFY(lookup->isVisible());
    QCOMPARE(lookup->text(), QStringLiteral("x"));
    // The chosen row is set directly instead of being picked from the popup; Enter then accepts it
    // as if picked.
    lookup->ResultList = monitorRow();
    lookup->setText(monitorRow().first());
    QTest::keyClick(lookup, Qt::Key_Return);
    QVERIFY(!lookup->isVisible());
    // Enter in the lookup leaves the cell and moves on to the GG0000 column.
    QCOMPARE(m_ui.grid()->currentColumn(), m_ui.column("GG0000"));
}

void TestReceiptEntry::choosePerson(const char *edit, int id, const QString &name)
{
    // The name is the shown text; the id string sits at index 3, where the window takes a chosen
    // person's id from.
    m_ui.choose(edit, {name, QString(), QString(), QString::number(id), QString(), QString()});
}

void TestReceiptEntry::beginReceipt()
{
    // Mode 1 is adding; the window must be in it before the type combo and the keeper lookup take
    // input.
    m_ui.click("BtnAdd");
    QCOMPARE(m_window->Mode(), 1);
    // Index 0 of the type list; purchasePlanCalledUpAndReleased shows the combo's data is the type
    // id.
    m_ui.find<QComboBox>("CmbRKLX")->setCurrentIndex(0);
    choosePerson("EditBGR", kKeeper, QStringLiteral("库管员"));
}

// The amount cell is left to the window, which newReceiptThroughTheWindow shows works it out from
// quantity and price.
void TestReceiptEntry::fillLine(int row, const QVariant &quantity, const QVariant &price)
{
    chooseAsset(row);
    setCell(row, "SL0000", quantity);
    setCell(row, "DJ0000", price);
}

int TestReceiptEntry::appendLine()
{
    // Appends through the line query rather than the grid and takes the last grid row as the new
    // one, so it relies on the append landing at the end.
    Query *lines = m_window->LineQuery();
    lines->Append();
    return m_ui.grid()->rowCount() - 1;
}

qint64 TestReceiptEntry::storedReceipt(const QString &status)
{
    // The number is "2026" and the id padded to six digits, so id 7 gives "2026000007", ten
    // characters like a number the window makes.
    const qint64 id = db().nextVal(QStringLiteral("SQ_SB_RCK000_RCKID0"));
    db().exec(QStringLiteral("insert into SB_RCK000 (RCKID0,RCKDH0,LXID00,DJLX00,CKBH00,BGY000,LRR000,DJRQ00,"
                             "DJSJ00,SHBZ00) values (:ID,:NO,1,'1',201,:U,:U,'20260101','10:00:00',:S)"),
              {{"ID", id},
               {"NO", QStringLiteral("2026%1").arg(id, 6, 10, QLatin1Char('0'))},
               {"U", kKeeper},
               {"S", status}});
    // The line has SHJSZJ '1' and SYNX00 5, as completeLine does, so it passes the line checks
    // when an edit saves it again.
    db().exec(
        QStringLiteral("insert into SB_RCKMX0 (RCMXID,RCKID0,SBID00,ZWPM00,SL0000,DJ0000,ZJE000,FJBZ00,"
                       "SHJSZJ,SYNX00) values (SQ_SB_RCKMX0_MXID00.NEXTVAL,:ID,1001,'心电监护仪',1,100,100,"
                       "'2','1',5)"),
        {{"ID", id}});
    // Committed so the window's queries and the second connection of openSecond see the receipt.
    db().commit();
    return id;
}

// --- the rules unit ---------------------------------------------------------------------------------

namespace {

// The asset name of the area category in the cases of the line's checks.
const QString kAreaAsset = QStringLiteral("1003");

// A line that passes every check; a case changes some of its fields.
QVariantHash completeLine(const QVariantHash &changes = {})
{
    // Every field the checks read is present; fields set to QVariant() are null, which the checks
    // take as empty.
    QVariantHash line{
        {"ZWPM00", "心电监护仪"}, {"SL0000", 1},          {"DJ0000", 100},        {"ZJE000", 100},
        {"DJCZZJ", QVariant()},   {"DJKJXM", QVariant()}, {"DJQTZJ", QVariant()}, {"CCBH00", QVariant()},
        {"SHJSZJ", "1"},          {"SYNX00", 5},          {"SCRQ00", QVariant()}};
    // A change replaces the base value or adds a field the base lacks, such as SBID00 in the area
    // case.
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        line.insert(it.key(), it.value());
    return line;
}

} // namespace

// An empty message means the line passes; an empty field means the cursor is not moved, which
// holds for the date fault as well.
void TestReceiptEntry::checkLineRules_data()
{
    QTest::addColumn<QVariantHash>("line");
    QTest::addColumn<bool>("priceSplit");
    QTest::addColumn<bool>("serialRequired");
    QTest::addColumn<QString>("field"); // where the cursor goes
    QTest::addColumn<QString>("message");

    // 60 + 30 + 10 is the base price of 100, so these funds agree with the price.
    const QVariantHash funds60_30_10{{"DJCZZJ", "60"}, {"DJKJXM", "30"}, {"DJQTZJ", "10"}};
    QTest::newRow("complete") << completeLine() << false << false << ""
                              << "";
    // A single blank counts as no asset name.
    QTest::newRow("no asset name") << completeLine({{"ZWPM00", " "}}) << false << false << "ZWPM00"
                                   << "资产名称不能为空!";
    // A quantity of "0" and a null quantity give different messages, so the checks tell zero from
    // missing.
    QTest::newRow("zero quantity") << completeLine({{"SL0000", "0"}}) << false << false << "SL0000"
                                   << "数量不能为零或为空!";
    QTest::newRow("no quantity") << completeLine({{"SL0000", QVariant()}}) << false << false << "SL0000"
                                 << "数量不能为空!";
    QTest::newRow("no price") << completeLine({{"DJ0000", ""}}) << false << false << "DJ0000"
                              << "单价不能为空!";
    // a zero price without ZIZI_RKDSFYXBCLJG leaves no amount (amountRule)
    QTest::newRow("zero price, not allowed")
        << completeLine({{"DJ0000", 0}, {"ZJE000", QVariant()}}) << false << false << "ZJE000"
        << "金额不能为空!";
    // amounts beyond the limit, below zero or with more than two decimals, each with its own reason
    // (the amount as the window works it out from quantity and price)
    const QString beyond = QStringLiteral("超出范围：金额的绝对值不能大于9,999,999,999.99，请重新输入！");
    // The amount is taken from lineAmount with zero prices not allowed and no old amount, the way
    // the window fills it from quantity and price.
    const auto priced = [](const QVariant &quantity, const QVariant &price) {
        return completeLine({{"SL0000", quantity},
                             {"DJ0000", price},
                             {"ZJE000", ReceiptEntry::lineAmount(quantity, price, false, QVariant())}});
    };
    // 1e20 is far above 9,999,999,999.99, so the price is refused before its amount is looked at.
    QTest::newRow("price 1e20") << priced(1, 1e20) << false << false << "DJ0000"
                                << "单价" + beyond;
    // As a text of 21 digits it cannot pass as a number within the limit, and the refusal names
    // the price.
    QTest::newRow("a 21-digit price typed")
        << priced(1, "100000000000000000000") << false << false << "DJ0000"
        << "单价" + beyond;
    // 1000000000000000.01 has no exact double and loses its cent, yet it is refused by size, being
    // above the limit whatever the cent.
    QTest::newRow("a price whose cent a double loses")
        << priced(1, 1000000000000000.01) << false << false << "DJ0000"
        << "单价" + beyond;
    // 9,999,999,999.99 is the limit itself and passes, so the bound is inclusive.
    QTest::newRow("the largest price") << priced(1, 9999999999.99) << false << false << ""
                                       << "";
    // The price 9,000,000,000 is within the limit but 5 x 9,000,000,000 = 45,000,000,000 is not,
    // so the fault names the amount and puts the cursor on ZJE000.
    QTest::newRow("an amount beyond the limit") << priced(5, 9000000000.0) << false << false << "ZJE000"
                                                << "金额" + beyond;
    QTest::newRow("negative price") << priced(1, -100) << false << false << "DJ0000"
                                    << "单价不能小于零，请重新输入！";
    // The quantity is checked for sign before the amount built from it.
    QTest::newRow("negative quantity") << priced(-5, 100) << false << false << "SL0000"
                                       << "数量不能小于零!";
    // one card number each, at most 9999 of an asset name; an area is one record whatever its size
    const QString unnumbered =
        QStringLiteral("超出了卡片号的编号范围（每种资产最多9999张卡片），请修改数量！");
    // 9999 units is the most one asset name can number; 10000 is refused with the quantity shown
    // in brackets.
    QTest::newRow("the most units") << priced(9999, 1) << false << false << ""
                                    << "";
    QTest::newRow("more units than card numbers") << priced(10000, 1) << false << false << "SL0000"
                                                  << "数量[10000]" + unnumbered;
    // 2147483648 is one past the largest 32-bit int; the message repeats the quantity as given.
    QTest::newRow("units beyond 2^31 - 1") << priced("2147483648", 1) << false << false << "SL0000"
                                           << "数量[2147483648]" + unnumbered;
    // SBID00 1003 makes areaAsset true, so 25000 units pass the card limit; 25000 x 100 =
    // 2,500,000 matches ZJE000.
    QTest::newRow("a large area") << completeLine(
                                         {{"SL0000", 25000}, {"ZJE000", 2500000}, {"SBID00", kAreaAsset}})
                                  << false << false << ""
                                  << "";
    // A price of 12.345 has three decimals and is refused for that, not rounded.
    QTest::newRow("three decimals") << priced(1, "12.345") << false << false << "DJ0000"
                                    << "单价最多只能有两位小数，请重新输入！";
    // With the price split on each fund is checked against the same limit and named in the
    // message.
    QTest::newRow("a fund beyond the limit")
        << completeLine({{"DJCZZJ", 1e20}, {"DJKJXM", "0"}, {"DJQTZJ", "0"}}) << true << false << "DJCZZJ"
        << "财政资金" + beyond;
    QTest::newRow("funds add up") << completeLine(funds60_30_10) << true << false << ""
                                  << "";
    // 0.1 + 0.2 as doubles is 0.30000000000000004, so this passes only if the sum is compared in
    // cents; the null third fund adds nothing.
    QTest::newRow("funds in cents") << completeLine({{"DJ0000", "0.3"}, {"DJCZZJ", "0.1"}, {"DJKJXM", "0.2"}})
                                    << true << false << ""
                                    << "";
    // 60 + 30 + 9 = 99 against 100: refused, cursor on the first fund.
    QTest::newRow("funds short") << completeLine({{"DJCZZJ", "60"}, {"DJKJXM", "30"}, {"DJQTZJ", "9"}})
                                 << true << false << "DJCZZJ"
                                 << "单价<>财政资金+科教项目+其他资金！请修改正确";
    // The same funds pass when the split is off, so the sum is checked only with priceSplit.
    QTest::newRow("funds short, split off")
        << completeLine({{"DJCZZJ", "60"}, {"DJKJXM", "30"}, {"DJQTZJ", "9"}}) << false << false << ""
        << "";
    // With serialRequired the null CCBH00 of the base line is a fault.
    QTest::newRow("serial number required") << completeLine() << false << true << "CCBH00"
                                            << "该仓库的物品的出厂编号不能为空！";
    QTest::newRow("serial number given") << completeLine({{"CCBH00", "SN-1"}}) << false << true << ""
                                         << "";
    QTest::newRow("service life needed")
        << completeLine({{"SYNX00", QVariant()}}) << false << false << "SYNX00"
        << "使用年限不能为空！";
    // SHJSZJ "2" waives the service life, while the base line's "1" needs it.
    QTest::newRow("no life, not depreciated")
        << completeLine({{"SYNX00", QVariant()}, {"SHJSZJ", "2"}}) << false << false << ""
        << "";
    // Month 13 is refused; no field is given for the cursor.
    QTest::newRow("production date invalid") << completeLine({{"SCRQ00", "20261345"}}) << false << false << ""
                                             << "不是合法日期！";
    QTest::newRow("production date valid") << completeLine({{"SCRQ00", "20260228"}}) << false << false << ""
                                           << "";
}

// Only the given switches and an area test are set; everything else the check reads comes from the
// line.
void TestReceiptEntry::checkLineRules()
{
    QFETCH(QVariantHash, line);
    QFETCH(bool, priceSplit);
    QFETCH(bool, serialRequired);
    QFETCH(QString, field);
    QFETCH(QString, message);
    ReceiptEntry::LineRules rules;
    rules.priceSplit = priceSplit;
    rules.serialRequired = serialRequired;
    // Compares the string form, so SBID00 given as 1003 or "1003" both count as an area.
    rules.areaAsset = [](const QVariant &asset) { return asset.toString() == kAreaAsset; };
    const ReceiptEntry::LineFault fault = ReceiptEntry::checkLine(line, rules);
    QCOMPARE(fault.message, message);
    QCOMPARE(fault.field, field);
    // isFault must agree with whether a message was set.
    QCOMPARE(fault.isFault(), !message.isEmpty());
}

// An invalid expected amount means lineAmount leaves no amount.
void TestReceiptEntry::amountRule_data()
{
    QTest::addColumn<QVariant>("quantity");
    QTest::addColumn<QVariant>("price");
    QTest::addColumn<bool>("zeroPriceAllowed");
    QTest::addColumn<QVariant>("oldAmount");
    QTest::addColumn<QVariant>("amount"); // invalid: none

    const QVariant none;
    // "2" x "12000.50" = 24001, so texts are read as numbers.
    QTest::newRow("typed texts") << QVariant("2") << QVariant("12000.50") << false << none
                                 << QVariant(24001.0);
    // 1.005 has no exact double and lies just below it, yet 1.01 is expected, so rounding to the
    // cent goes halves up on the decimal value.
    QTest::newRow("to the cent, halves up")
        << QVariant(1) << QVariant(1.005) << false << none << QVariant(1.01);
    // 3 x 0.1 as doubles is 0.30000000000000004; rounding to cents gives exactly 0.3.
    QTest::newRow("sum of floats") << QVariant(3) << QVariant(0.1) << false << none << QVariant(0.3);
    // A zero price gives no amount unless zero prices are allowed, and then gives 0.
    QTest::newRow("zero price, not allowed") << QVariant(2) << QVariant(0) << false << none << none;
    QTest::newRow("zero price, allowed") << QVariant(2) << QVariant(0) << true << none << QVariant(0.0);
    // A zero quantity gives no amount even when an old amount exists.
    QTest::newRow("zero quantity, allowed") << QVariant(0) << QVariant(10) << true << QVariant(5.0) << none;
    // With zero prices allowed a negative quantity keeps the old amount of 5; without, it gives
    // none.
    QTest::newRow("negative, allowed, keeps the old")
        << QVariant(-1) << QVariant(10) << true << QVariant(5.0) << QVariant(5.0);
    QTest::newRow("negative, not allowed") << QVariant(-1) << QVariant(10) << false << QVariant(5.0) << none;
}

void TestReceiptEntry::amountRule()
{
    QFETCH(QVariant, quantity);
    QFETCH(QVariant, price);
    QFETCH(bool, zeroPriceAllowed);
    QFETCH(QVariant, oldAmount);
    QFETCH(QVariant, amount);
    // The old amount matters only in the negative case above.
    const QVariant computed = ReceiptEntry::lineAmount(quantity, price, zeroPriceAllowed, oldAmount);
    QCOMPARE(computed.isValid(), amount.isValid());
    if (amount.isValid())
        QCOMPARE(computed.toDouble(), amount.toDouble()); // exactly the double of the rounded cents
}

// The field column holds a HeaderField as int, since that is what the test column is declared
// with.
void TestReceiptEntry::headerChecks_data()
{
    QTest::addColumn<bool>("store");
    QTest::addColumn<bool>("type");
    QTest::addColumn<QString>("keeper");
    QTest::addColumn<QString>("variant");
    QTest::addColumn<int>("field"); // ReceiptEntry::HeaderField
    QTest::addColumn<QString>("message");
    using F = ReceiptEntry::HeaderField;
    QTest::newRow("complete") << true << true << "库管员"
                              << "0" << int(F::None) << "";
    // No store and no type gives the store's fault, so the store is checked first.
    QTest::newRow("no store") << false << false << ""
                              << "0" << int(F::Store) << "仓库名称不能为空！";
    QTest::newRow("no type") << true << false << ""
                             << "0" << int(F::Type) << "入库类型不能为空！";
    QTest::newRow("no keeper") << true << true << ""
                               << "0" << int(F::Keeper) << "保管人不能为空！";
    // Blanks and a tab count as an empty keeper.
    QTest::newRow("blanks and a tab are no keeper") << true << true << " \t"
                                                    << "0" << int(F::Keeper) << "保管人不能为空！";
    // U+3000, the ideographic space, is expected to count as text and pass, unlike the blanks and
    // tab above.
    QTest::newRow("a full-width blank is text") << true << true << "\u3000"
                                                << "0" << int(F::None) << "";
    // Variant "1" lets an empty keeper pass.
    QTest::newRow("keeper optional on site 1") << true << true << ""
                                               << "1" << int(F::None) << "";
}

void TestReceiptEntry::headerChecks()
{
    QFETCH(bool, store);
    QFETCH(bool, type);
    QFETCH(QString, keeper);
    QFETCH(QString, variant);
    QFETCH(int, field);
    QFETCH(QString, message);
    // Takes the presence of store and type, the keeper's text and the site variant, and returns
    // the first fault with its field.
    const ReceiptEntry::HeaderFault fault = ReceiptEntry::checkHeader(store, type, keeper, variant);
    QCOMPARE(int(fault.field), field);
    QCOMPARE(fault.message, message);
}

// A chosen row carries the person's id at index 3; stored is the id the receipt already has; an
// invalid person means none.
void TestReceiptEntry::personRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("emptyIsZero");
    QTest::addColumn<QVariant>("person"); // invalid: none

    const QStringList li{"李采购", "男", "CG01", "1011", "lcg", ""};
    // A chosen row wins over the stored id: 1011 instead of 5.
    QTest::newRow("chosen") << "李采购" << li << QVariant(5) << false << QVariant(qint64(1011));
    // With nothing chosen the text loaded with the receipt keeps the stored id.
    QTest::newRow("as loaded") << "王五" << QStringList() << QVariant(5) << false << QVariant(5);
    // Blank text gives no person, even with a row chosen.
    QTest::newRow("emptied") << " " << li << QVariant(5) << false << QVariant();
    // Text with nothing chosen and nothing stored gives none; a typed name alone never makes a
    // person.
    QTest::newRow("new, nothing chosen") << "王五" << QStringList() << QVariant() << false << QVariant();
    // With emptyIsZero an empty keeper gives 0, not none, which keeperRule sees stored as BGY000
    // 0.
    QTest::newRow("keeper left empty on site 1") << "" << QStringList() << QVariant(5) << true << QVariant(0);
}

void TestReceiptEntry::personRule()
{
    QFETCH(QString, text);
    QFETCH(QStringList, chosen);
    QFETCH(QVariant, stored);
    QFETCH(bool, emptyIsZero);
    QFETCH(QVariant, person);
    const QVariant given = ReceiptEntry::personFor(text, chosen, stored, emptyIsZero);
    QCOMPARE(given.isValid(), person.isValid());
    if (person.isValid())
        QCOMPARE(given.toLongLong(), person.toLongLong());
}

// What each setting gives is listed in the comment below; the funds of "2" are not checked.
void TestReceiptEntry::siteSwitches()
{
    // the price split: "N" hides the funds and the intangible mark, "Y" shows the funds only
    QVERIFY(!ReceiptEntry::priceSplitColumns(QStringLiteral("N")).funds);
    QVERIFY(!ReceiptEntry::priceSplitColumns(QStringLiteral("N")).intangible);
    QVERIFY(ReceiptEntry::priceSplitColumns(QStringLiteral("Y")).funds);
    QVERIFY(!ReceiptEntry::priceSplitColumns(QStringLiteral("Y")).intangible);
    QVERIFY(ReceiptEntry::priceSplitColumns(QStringLiteral("2")).intangible);
    // Of the variants tried only "1", "6" and "9" show the header supplier; keeperRule and
    // headerEnterChain use "1" and "6" for that.
    QStringList supplierShown;
    for (const char *variant : {"0", "1", "2", "6", "9"})
        if (ReceiptEntry::headerSupplierShown(QLatin1String(variant)))
            supplierShown << QLatin1String(variant);
    QCOMPARE(supplierShown, (QStringList{"1", "6", "9"}));
    // The lock needs the first argument true; defaultPersonsAndLockedAcceptor sees it in the
    // window with the confirm step on and variant "1".
    QVERIFY(ReceiptEntry::acceptorAndKeeperLocked(true, QStringLiteral("1")));
    QVERIFY(!ReceiptEntry::acceptorAndKeeperLocked(false, QStringLiteral("1")));
    QCOMPARE(ReceiptEntry::depreciationFlag(QStringLiteral("图书资料")), QStringLiteral("2"));
    QCOMPARE(ReceiptEntry::depreciationFlag(QStringLiteral("专用设备")), QStringLiteral("1"));
}

// Three at 0.1 must give 0.3 exactly, the cent-rounded amount, not the raw double product.
void TestReceiptEntry::planLineTakesRoundedAmount()
{
    const QVariantHash planLine{{"SBID00", 1001}, {"SBMC00", "心电监护仪"}, {"CJID00", 1},
                                {"SL0000", 3},    {"DJ0000", 0.1},          {"JLDW00", "台"}};
    QVariantHash written;
    // lineOfPlan gives field and value pairs for the receipt's line; gathering them into a hash
    // keeps the last value of a field named twice.
    for (const auto &[field, value] : ReceiptEntry::lineOfPlan(planLine, 42, QStringLiteral("2026000001")))
        written.insert(field, value);
    QCOMPARE(written.value("ZWPM00").toString(), QStringLiteral("心电监护仪"));
    QCOMPARE(written.value("RCKID0").toInt(), 42);
    QCOMPARE(written.value("FJBZ00").toString(), QStringLiteral("2"));
    QCOMPARE(written.value("CXBZ00").toString(), QStringLiteral("Z"));
    // An exact comparison, as in amountRule.
    QCOMPARE(written.value("ZJE000").toDouble(), 0.3);
}

// --- the window ---------------------------------------------------------------------------------------

void TestReceiptEntry::newReceiptThroughTheWindow()
{
    open();
    QCOMPARE(m_window->windowTitle(), QStringLiteral("入库单输入"));
    QCOMPARE(m_ui.find<QLabel>("StatusPanel0")->text(), QStringLiteral("浏览"));
    // Calling up a plan is only possible while adding.
    QVERIFY(!m_ui.find<QToolButton>("BtnCG")->isEnabled());
    beginReceipt();
    QVERIFY(m_ui.find<QToolButton>("BtnCG")->isEnabled());
    QVERIFY(!m_ui.find<QToolButton>("BtnAdd")->isEnabled());
    QCOMPARE(m_ui.find<QLineEdit>("EditDJZT")->text(), QStringLiteral("未审核"));
    QCOMPARE(m_ui.find<QComboBox>("CmbCKMC")->currentData().toInt(), kStore);
    // The number is made when adding begins and must be the one stored at the save.
    const QString number = m_ui.find<QLineEdit>("EditRKDH")->text();
    QCOMPARE(number.size(), 10);
    // 2 x 12000.50 = 24001, shown in the amount cell before any save.
    fillLine(0, QStringLiteral("2"), QStringLiteral("12000.50"));
    QCOMPARE(m_ui.cell(0, "ZJE000").toDouble(), 24001.0);
    QCOMPARE(m_ui.cell(0, "SHJSZJ").toString(), QStringLiteral("1"));
    // the quantity typed shows on the right, as the price and the amount
    const auto horizontal = [this](const char *field) {
        const QModelIndex cell = m_ui.grid()->model()->index(0, m_ui.column(field));
        return cell.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask;
    };
    for (const char *field : {"SL0000", "DJ0000", "ZJE000"})
        QVERIFY2(horizontal(field) == Qt::AlignRight, field);
    setCell(0, "FPH000", QStringLiteral("FP-001"));
    setCell(0, "FPRQ00", QStringLiteral("20260105"));

    // Enter past the last column checks the line and appends one copying invoice number and date.
    m_ui.grid()->setCurrentCell(0, m_ui.column("WXZCBZ"));
    QTest::keyClick(m_ui.grid(), Qt::Key_Return);
    QCOMPARE(m_ui.grid()->rowCount(), 2);
    QCOMPARE(m_ui.cell(1, "FPH000").toString(), QStringLiteral("FP-001"));
    QCOMPARE(m_ui.cell(1, "FPRQ00").toString(), QStringLiteral("20260105"));

    // A quantity still in the cell editor when "保存" is clicked is saved.
    m_ui.grid()->setCurrentCell(0, m_ui.column("SL0000"));
    m_ui.grid()->edit(m_ui.grid()->currentIndex());
    auto *editor = qobject_cast<QLineEdit *>(m_ui.grid()->indexWidget(m_ui.grid()->currentIndex()));
    QVERIFY(editor);
    editor->setText(QStringLiteral("3"));

    m_ui.click("BtnSave"); // the copied, otherwise blank line is dropped
    QCOMPARE(m_window->Mode(), 0);
    QCOMPARE(m_ui.find<QLabel>("StatusPanel0")->text(), QStringLiteral("浏览"));
    const qint64 id = m_window->CurrentId();
    QCOMPARE(value("select RCKDH0 from SB_RCK000 where RCKID0=:ID", {{"ID", id}}).toString(), number);
    // SHBZ00 "1", DJLX00 "1" and BGY000 1002 run together.
    QCOMPARE(value("select SHBZ00||DJLX00||BGY000 from SB_RCK000 where RCKID0=:ID", {{"ID", id}}).toString(),
             QStringLiteral("111002"));
    // the purchase method was left untouched: none is stored
    QVERIFY(value("select CGFS00 from SB_RCK000 where RCKID0=:ID", {{"ID", id}}).isNull());
    QCOMPARE(value("select count(*) from SB_RCKMX0 where RCKID0=:ID", {{"ID", id}}).toInt(), 1);
    QCOMPARE(value("select ZJE000 from SB_RCKMX0 where RCKID0=:ID", {{"ID", id}}).toDouble(), 36001.5);
    // Each stored line carries the header's number as RKDH00.
    QCOMPARE(value("select RKDH00 from SB_RCKMX0 where RCKID0=:ID", {{"ID", id}}).toString(), number);
    // After the save the window reloads the receipt with its one stored line.
    QCOMPARE(m_ui.grid()->rowCount(), 1);
    QCOMPARE(m_ui.find<QLineEdit>("EditBGR")->text(), QStringLiteral("库管员"));
    QCOMPARE(horizontal("SL0000"), Qt::AlignRight);
}

// The first two columns are the system parameters named beside them; funds go to DJCZZJ, DJKJXM
// and DJQTZJ in that order, an empty entry left untouched.
void TestReceiptEntry::lineChecks_data()
{
    QTest::addColumn<QString>("zeroPrices"); // ZIZI_RKDSFYXBCLJG
    QTest::addColumn<QString>("split");      // ZIZI_SFQYXCWHS
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QStringList>("funds");
    QTest::addColumn<QString>("message"); // empty: saved

    const QStringList none;
    QTest::newRow("zero quantity") << "N"
                                   << "N"
                                   << "0"
                                   << "10" << none << "数量不能为零或为空!";
    // With zero prices allowed, 2 at 0 is saved.
    QTest::newRow("zero price, allowed") << "Y"
                                         << "N"
                                         << "2"
                                         << "0" << none << "";
    QTest::newRow("funds short") << "N"
                                 << "Y"
                                 << "1"
                                 << "100" << QStringList{"60", "30", "9"}
                                 << "单价<>财政资金+科教项目+其他资金！请修改正确";
}

void TestReceiptEntry::lineChecks()
{
    QFETCH(QString, zeroPrices);
    QFETCH(QString, split);
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QStringList, funds);
    QFETCH(QString, message);
    // Set before the window is opened; the DJCZZJ column is visible only when the split is not
    // "N".
    setSystemParam(QStringLiteral("ZIZI_RKDSFYXBCLJG"), zeroPrices);
    setSystemParam(QStringLiteral("ZIZI_SFQYXCWHS"), split);
    open();
    QCOMPARE(m_ui.grid()->column(m_ui.column("DJCZZJ")).visible, split != QLatin1String("N"));
    beginReceipt();
    fillLine(0, quantity, price);
    const char *fundFields[] = {"DJCZZJ", "DJKJXM", "DJQTZJ"};
    for (int i = 0; i < funds.size(); ++i)
        if (!funds.at(i).isEmpty())
            setCell(0, fundFields[i], funds.at(i));
    // The answer is queued only when a refusal is expected, so a box shown on a passing case is
    // left unanswered and cleanup fails the test.
    if (!message.isEmpty())
        m_boxes->ok();
    m_ui.click("BtnSave");
    if (message.isEmpty()) {
        QCOMPARE(m_window->Mode(), 0);
        QCOMPARE(value("select count(*) from SB_RCKMX0").toInt(), 1);
    } else {
        QCOMPARE(m_boxes->lastText(), message);
        QCOMPARE(m_window->Mode(), 1);
        // A refused line leaves no header either; the save writes nothing.
        QCOMPARE(value("select count(*) from SB_RCK000").toInt(), 0);
    }
}

void TestReceiptEntry::priceTypedBeyondTheLimit_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("message");
    // 99999999999 is 99,999,999,999, past 9,999,999,999.99.
    const QString beyond = QStringLiteral("单价超出范围：金额的绝对值不能大于9,999,999,999.99，请重新输入！");
    // (the asset's reference price, 12000, is the cell's before the typing)
    QTest::newRow("a digit past the limit") << "99999999999"
                                            << "12000" << beyond;
    QTest::newRow("three decimals") << "12.345"
                                    << "12000"
                                    << "单价最多只能有两位小数，请重新输入！";
    // A lone minus is refused as a negative price.
    QTest::newRow("a minus") << "-"
                             << "12000"
                             << "单价不能小于零，请重新输入！";
}

// The price typed into the line's cell: the typing it cannot take is refused by name and limit, the
// cell keeps the price it had; one that comes in beyond the limit otherwise is refused at the save,
// nothing saved.
void TestReceiptEntry::priceTypedBeyondTheLimit()
{
    QFETCH(QString, price);
    QFETCH(QString, kept);
    QFETCH(QString, message);
    open();
    beginReceipt();
    chooseAsset(0);
    // typeCell goes through the cell editor, so typing checks run on each cell.
    m_ui.typeCell(0, "SL0000", QStringLiteral("1"));
    m_boxes->ok();
    m_ui.typeCell(0, "DJ0000", price);
    // The refusal's box came up during the typing and took the queued answer.
    QCOMPARE(m_boxes->pending(), 0);
    QCOMPARE(m_boxes->lastText(), message);
    // Compared in cents, so 12000 and 12000.00 are the same price.
    QCOMPARE(Money::toCents(m_ui.cell(0, "DJ0000")), Money::toCents(kept));
    // setCell bypasses the typing checks, so this price reaches the check at the save.
    setCell(0, "DJ0000", QStringLiteral("1000000000000000.01"));
    m_boxes->ok();
    m_ui.click("BtnSave");
    QCOMPARE(m_boxes->lastText(),
             QStringLiteral("单价超出范围：金额的绝对值不能大于9,999,999,999.99，请重新输入！"));
    // The refusal puts the cursor on the price cell.
    QCOMPARE(m_ui.grid()->currentColumn(), m_ui.column("DJ0000"));
    QCOMPARE(m_window->Mode(), 1);
    QCOMPARE(value("select count(*) from SB_RCK000").toInt(), 0);
}

// A quantity typed beyond the card numbers an asset name has (2^31, which a count of records
// wrapped round to none) is refused at 保存 by the quantity's name, the cursor in its cell, nothing
// saved.
void TestReceiptEntry::quantityBeyondTheCardNumbers()
{
    open();
    beginReceipt();
    chooseAsset(0);
    // 2147483648 is 2^31; typed as text, it reaches the check at the save.
    m_ui.typeCell(0, "SL0000", QStringLiteral("2147483648"));
    m_ui.typeCell(0, "DJ0000", QStringLiteral("1"));
    m_boxes->ok();
    m_ui.click("BtnSave");
    QCOMPARE(
        m_boxes->lastText(),
        QStringLiteral("数量[2147483648]超出了卡片号的编号范围（每种资产最多9999张卡片），请修改数量！"));
    QCOMPARE(m_ui.grid()->currentColumn(), m_ui.column("SL0000"));
    QCOMPARE(m_window->Mode(), 1);
    QCOMPARE(value("select count(*) from SB_RCK000").toInt(), 0);
}

void TestReceiptEntry::lineLimit()
{
    // Three lines at most per receipt.
    setSystemParam(QStringLiteral("ZIZI_RCKDXZLRTS"), QStringLiteral("3"));
    open();
    beginReceipt();
    fillLine(0, 1, 100);
    // Three appended lines after the first make four, one past the limit.
    for (int i = 0; i < 3; ++i)
        fillLine(appendLine(), 1, 100);
    m_boxes->ok();
    m_ui.click("BtnSave");
    QCOMPARE(m_boxes->lastText(), QStringLiteral("一张单据最多允许输入3条资产!"));
    QCOMPARE(m_window->Mode(), 1);

    // A last line with a single value is the grid's blank line: dropped, and three lines pass.
    m_window->LineQuery()->Last();
    m_window->LineQuery()->Delete();
    setCell(appendLine(), "BZ0000", QStringLiteral("空行"));
    m_ui.click("BtnSave");
    QCOMPARE(m_window->Mode(), 0);
    QCOMPARE(value("select count(*) from SB_RCKMX0").toInt(), 3);
}

void TestReceiptEntry::keeperRule_data()
{
    QTest::addColumn<QString>("variant");
    QTest::addColumn<bool>("saved");
    QTest::newRow("variant 1: keeper optional") << "1" << true;
    QTest::newRow("variant 0: keeper required") << "0" << false;
}

void TestReceiptEntry::keeperRule()
{
    QFETCH(QString, variant);
    QFETCH(bool, saved);
    // Set before the window is opened; the header supplier lookup EditGHDW is shown only for
    // variant "1".
    Param_WZ_YYGXH = variant;
    open();
    QCOMPARE(m_ui.find<TInputEditBDE>("EditGHDW")->isVisible(), variant == QLatin1String("1"));
    beginReceipt();
    // Both the text and the chosen row are cleared, so the keeper is neither typed nor chosen.
    m_ui.find<TInputEditBDE>("EditBGR")->clear();
    m_ui.find<TInputEditBDE>("EditBGR")->ResultList.clear();
    fillLine(0, 1, 100);
    if (!saved)
        m_boxes->ok();
    m_ui.click("BtnSave");
    if (saved) {
        // Variant "1" stores an empty keeper as 0, not null.
        QCOMPARE(value("select BGY000 from SB_RCK000").toInt(), 0);
        QVERIFY(!value("select BGY000 from SB_RCK000").isNull());
    } else {
        QCOMPARE(m_boxes->lastText(), QStringLiteral("保管人不能为空！"));
        QCOMPARE(value("select count(*) from SB_RCK000").toInt(), 0);
    }
}

void TestReceiptEntry::editStatusRule_data()
{
    // confirmStep is written into the first entry of Param_SB_RKDQR_List.
    QTest::addColumn<QString>("confirmStep");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("message"); // empty: editing begins
    // Step off: status 0 is refused and status 1 may be edited; step on: status 0 may be edited
    // and 2 is refused with its own message.
    QTest::newRow("step off, status 0") << "N"
                                        << "0"
                                        << "该入库单已经审核无法修改";
    QTest::newRow("step on, status 0") << "Y"
                                       << "0"
                                       << "";
    QTest::newRow("step off, status 1") << "N"
                                        << "1"
                                        << "";
    QTest::newRow("step on, posted") << "Y"
                                     << "2"
                                     << "该入库单已经确认无法修改";
}

void TestReceiptEntry::editStatusRule()
{
    QFETCH(QString, confirmStep);
    QFETCH(QString, status);
    QFETCH(QString, message);
    Param_SB_RKDQR_List[0] = confirmStep;
    // The receipt is loaded with status 1 and only then changed in the database; the refused cases
    // show the edit check reads the status as stored at the click, not as loaded.
    const qint64 id = storedReceipt(QStringLiteral("1"));
    open();
    QCOMPARE(m_window->CurrentId(), id);
    db().exec(QStringLiteral("update SB_RCK000 set SHBZ00=:S"), {{"S", status}});
    db().commit();
    if (!message.isEmpty())
        m_boxes->ok();
    m_ui.click("BtnEdit");
    if (message.isEmpty()) {
        // Mode 2 is editing.
        QCOMPARE(m_window->Mode(), 2);
        QCOMPARE(m_ui.find<QLabel>("StatusPanel1")->text(), QStringLiteral("CTRL+DEL键，删除当前记录！"));
    } else {
        QCOMPARE(m_boxes->lastText(), message);
        QCOMPARE(m_window->Mode(), 0);
    }
}

void TestReceiptEntry::postedMeanwhileIsNotRewritten()
{
    const qint64 id = storedReceipt(QStringLiteral("1"));
    open();
    m_ui.click("BtnEdit");
    setCell(0, "SL0000", QStringLiteral("3"));
    // The person id 1011 is chosen so a rewritten header would show in CBR000.
    choosePerson("EditCGR", 1011, QStringLiteral("李采购"));
    // Another workstation posts the receipt while it is being edited.
    auto other = m_data->openSecond();
    other->exec(QStringLiteral("update SB_RCK000 set SHBZ00='2' where RCKID0=:ID"), {{"ID", id}});
    other->commit();
    m_boxes->ok();
    m_ui.click("BtnSave");
    QCOMPARE(m_boxes->lastText(), QStringLiteral("该入库单已经审核无法修改"));
    // The window stays in editing, so the user keeps the changes typed.
    QCOMPARE(m_window->Mode(), 2);
    // Neither the header nor the line was written: CBR000 is still null and the quantity still 1.
    QVERIFY(value("select CBR000 from SB_RCK000 where RCKID0=:ID", {{"ID", id}}).isNull());
    QCOMPARE(value("select SL0000 from SB_RCKMX0 where RCKID0=:ID", {{"ID", id}}).toDouble(), 1.0);

    // Deleting is refused as well, and the document stays.
    m_ui.click("BtnCancel");
    m_boxes->ok();
    m_ui.click("BtnDelete");
    QCOMPARE(m_boxes->lastText(), QStringLiteral("该入库单已经审核无法删除"));
    QCOMPARE(value("select count(*) from SB_RCKMX0 where RCKID0=:ID", {{"ID", id}}).toInt(), 1);
}

void TestReceiptEntry::supplierRegisteredOnce()
{
    // A supplier typed into the dictionary holds, as its code, the number the next supplier id
    // would be.
    const qint64 spent = db().nextVal(QStringLiteral("SQ_BM_CJ0000_CJID00"));
    db().exec(
        QStringLiteral("insert into BM_CJ0000 (CJID00,CJBH00,CJMC00,SFYX00) values (:ID,:BH,'手编码','Y')"),
        {{"ID", spent}, {"BH", QString::number(spent + 1)}});
    db().commit();
    open();
    beginReceipt();
    fillLine(0, 1, 100);
    // The apostrophe in this name and in the manufacturer's name is stored as typed.
    const QString name = QStringLiteral("O'Brien-Med");
    // Typing a supplier name moves the cursor on to HTH000.
    m_ui.typeCell(0, "CJMC00", name);
    QCOMPARE(m_ui.grid()->currentColumn(), m_ui.column("HTH000"));
    setCell(0, "SCCJMC", QStringLiteral("新厂家'"));
    const int second = appendLine();
    fillLine(second, 1, 100);
    // A name already known is linked to its existing supplier, id 1, and not added again.
    setCell(second, "CJMC00", QStringLiteral("华东医疗器械有限公司")); // typed, already known
    m_ui.click("BtnSave");
    QCOMPARE(m_window->Mode(), 0);
    const qint64 supplier = value("select CJID00 from BM_CJ0000 where CJMC00=:N", {{"N", name}}).toLongLong();
    // Its code is its id, as a manufacturer's is; an id whose code is held is passed over.
    QCOMPARE(value("select CJBH00 from BM_CJ0000 where CJID00=:ID", {{"ID", supplier}}).toString(),
             QString::number(supplier));
    // The id whose code was taken is passed over, so the new supplier's id is above spent + 1.
    QVERIFY(supplier > spent + 1);
    const qint64 manufacturer =
        value("select CJID00 from BM_SBSCCJ where SCCJZW=:N", {{"N", QStringLiteral("新厂家'")}})
            .toLongLong();
    QCOMPARE(value("select SCCJBH from BM_SBSCCJ where CJID00=:ID", {{"ID", manufacturer}}).toString(),
             QString::number(manufacturer));
    QCOMPARE(value("select GJMC00||SFYX00 from BM_CJ0000 where CJID00=:ID", {{"ID", supplier}}).toString(),
             QStringLiteral("未知Y"));
    // Two suppliers were there before the test, then the one stored above and the new one: four.
    QCOMPARE(value("select count(*) from BM_CJ0000").toInt(), 4);
    // A manufacturer added at the save has ZDTJBZ "1".
    QCOMPARE(
        value("select ZDTJBZ from BM_SBSCCJ where SCCJZW=:N", {{"N", QStringLiteral("新厂家'")}}).toString(),
        QStringLiteral("1"));
    QCOMPARE(value("select count(*) from SB_RCKMX0 where CJID00=1").toInt(), 1);

    // Saving the same lines again registers nothing more.
    m_ui.click("BtnEdit");
    setCell(0, "BZ0000", QStringLiteral("再存"));
    m_ui.click("BtnSave");
    QCOMPARE(value("select count(*) from BM_CJ0000").toInt(), 4);
    QCOMPARE(value("select count(*) from BM_SBSCCJ").toInt(), 2);
    QCOMPARE(value("select count(*) from SB_RCKMX0 where CJID00=:ID", {{"ID", supplier}}).toInt(), 1);
}

// Space opens the supplier's list over the cell; a name typed there that the list does not hold,
// left by Enter, is what the cell holds, the cursor goes on to 合同号, and 保存 adds the supplier by
// that name, as for a name typed into the cell itself.
void TestReceiptEntry::aSupplierNotListedTypedInItsListIsKept()
{
    open();
    beginReceipt();
    fillLine(0, 1, 100);
    m_ui.focus(m_ui.grid());
    m_ui.grid()->setCurrentCell(0, m_ui.column("CJMC00"));
    // Space opens the supplier list over the cell instead of typing into it.
    m_ui.key(Qt::Key_Space);
    auto *lookup = m_ui.find<TInputEditBDE>("EditCJMC");
    QVERIFY(WindowWait::popupOpen(lookup->popup()));
    m_ui.type(QStringLiteral("acme"));
    // The typing goes to the popup's input, which is waited for.
    WAIT_COMPARE(lookup->popup()->findChild<QLineEdit *>(QStringLiteral("EditInput"))->text(),
                 QStringLiteral("acme"));
    // No supplier matches, so the list is empty.
    QCOMPARE(lookup->popup()->grid()->rowCount(), 0);
    // Enter with no match keeps the typed text as the cell's.
    m_ui.enter();
    WAIT_VERIFY(!lookup->isVisible());
    QCOMPARE(m_ui.cellText(0, "CJMC00"), QStringLiteral("acme"));
    QCOMPARE(m_ui.grid()->currentColumn(), m_ui.column("HTH000"));
    m_ui.click("BtnSave");
    QCOMPARE(m_window->Mode(), 0);
    // The supplier was added at the save and the line linked to it.
    QCOMPARE(
        value("select count(*) from SB_RCKMX0 m, BM_CJ0000 s where s.CJID00=m.CJID00 and s.CJMC00='acme'")
            .toInt(),
        1);
}

void TestReceiptEntry::failedSaveKeepsLinesAndSecondSaveStoresOnce()
{
    // The trigger refuses any insert into SB_RCKMX0 while fail_once holds a row; deleting that row
    // lets the next save through.
    db().execScript(QStringLiteral(
        "CREATE TABLE fail_once (x INTEGER);"
        "INSERT INTO fail_once VALUES (1);"
        "CREATE TRIGGER fail_line BEFORE INSERT ON SB_RCKMX0 WHEN (SELECT count(*) FROM fail_once) > 0 "
        "BEGIN SELECT RAISE(ABORT, 'line refused'); END;"));
    db().commit();
    open();
    beginReceipt();
    fillLine(0, 1, 100);
    fillLine(appendLine(), 2, 50);
    // A new supplier on the second line shows that the supplier added at the save is rolled back
    // with it.
    setCell(1, "CJMC00", QStringLiteral("新供应商"));

    QString caption;
    QString detail;
    // The error dialog's caption and detail are captured for the checks below.
    m_boxes->expectErrorDialog(&caption, &detail);
    m_ui.click("BtnSave");
    QCOMPARE(caption, QStringLiteral("提示"));
    QVERIFY2(detail.contains(QStringLiteral("line refused")), qPrintable(detail));
    QCOMPARE(m_window->Mode(), 1);
    QCOMPARE(m_ui.grid()->rowCount(), 2);
    // Nothing remains of the failed save: no header, and the supplier count still the two there
    // before.
    QCOMPARE(value("select count(*) from SB_RCK000").toInt(), 0);
    QCOMPARE(value("select count(*) from BM_CJ0000").toInt(), 2);

    // Removes the trigger's condition, so the next save succeeds.
    db().exec(QStringLiteral("delete from fail_once"));
    db().commit();
    m_ui.click("BtnSave");
    QCOMPARE(m_window->Mode(), 0);
    QCOMPARE(value("select count(*) from SB_RCK000").toInt(), 1);
    QCOMPARE(value("select count(*) from SB_RCKMX0").toInt(), 2);
    // The new supplier is added once, on the second save only.
    QCOMPARE(value("select count(*) from BM_CJ0000").toInt(), 3);
    QCOMPARE(value("select count(*) from SB_RCKMX0 m, BM_CJ0000 s where s.CJID00=m.CJID00 "
                   "and s.CJMC00='新供应商'")
                 .toInt(),
             1);
}

void TestReceiptEntry::deleteAnsweredNoShowsNewest()
{
    const qint64 older = storedReceipt(QStringLiteral("1"));
    const qint64 newer = storedReceipt(QStringLiteral("1"));
    open();
    // The window opens on the newest receipt.
    QCOMPARE(m_window->CurrentId(), newer);
    m_ui.click("BtnNext");
    // At the newest receipt there is no next one.
    QVERIFY(!m_ui.find<QToolButton>("BtnNext")->isEnabled());
    m_ui.click("BtnPrior");
    QCOMPARE(m_window->CurrentId(), older);
    // Answering no keeps both receipts; the window then shows the newest, not the one it was on.
    m_boxes->answer(QMessageBox::No);
    m_ui.click("BtnDelete");
    QCOMPARE(m_boxes->shown().last().caption, QStringLiteral("询问"));
    QCOMPARE(m_boxes->lastText(), QStringLiteral("删除当前入库单所有数据，真的吗?"));
    QCOMPARE(m_window->CurrentId(), newer);
    QCOMPARE(value("select count(*) from SB_RCK000").toInt(), 2);
}

void TestReceiptEntry::deleteRemovesDocument()
{
    const qint64 id = storedReceipt(QStringLiteral("1"));
    // An accessory of the line shows that deleting the receipt removes its accessories too.
    db().exec(QStringLiteral("insert into SB_RCKFJ0 (FJMXID,RCMXID,SBID00,FJSBMC,DJSL00,SL0000) "
                             "select 1, RCMXID, 1001, '导联线', 1, 1 from SB_RCKMX0 where RCKID0=:ID"),
              {{"ID", id}});
    db().commit();
    open();
    m_boxes->answer(QMessageBox::Yes);
    m_ui.click("BtnDelete");
    QCOMPARE(value("select count(*) from SB_RCK000").toInt(), 0);
    QCOMPARE(value("select count(*) from SB_RCKMX0").toInt(), 0);
    QCOMPARE(value("select count(*) from SB_RCKFJ0").toInt(), 0);
    // With no receipt left the current id is 0.
    QCOMPARE(m_window->CurrentId(), 0);
    m_boxes->ok();
    // Editing with nothing loaded is refused with an information box.
    m_ui.click("BtnEdit"); // nothing left to edit
    QCOMPARE(m_boxes->shown().last().icon, QMessageBox::Information);
    QCOMPARE(m_boxes->lastText(), QStringLiteral("没有找到要修改的内容！"));
}

void TestReceiptEntry::findByNumberBindsTheText()
{
    const qint64 id = storedReceipt(QStringLiteral("1"));
    const QString number = value("select RCKDH0 from SB_RCK000 where RCKID0=:ID", {{"ID", id}}).toString();
    // A second, newer receipt is the one opened first, so finding the first proves the search.
    storedReceipt(QStringLiteral("1"));
    open();
    auto *edit = m_ui.find<QLineEdit>("EditRKDH");
    // The blanks around the number are ignored.
    edit->setText(QStringLiteral(" ") + number + QStringLiteral(" "));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(m_window->CurrentId(), id);

    // The quotes reach the search as part of the number, so no receipt matches.
    edit->setText(QStringLiteral("1' or '1'='1"));
    m_boxes->ok();
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(m_boxes->lastText(), QStringLiteral(" 入库单号不存在！"));
    // A number not found leaves no receipt loaded and empties the edit.
    QCOMPARE(m_window->CurrentId(), 0);
    QCOMPARE(edit->text(), QString());
}

void TestReceiptEntry::notAStoreCloses()
{
    // 301 is not the demo store, so the window refuses to work while it opens.
    LoginState.CurDeptID = 301;
    m_boxes->ok();
    open();
    QCOMPARE(m_boxes->lastText(), QStringLiteral("所在部门不是仓库，无法进行入库处理！"));
    // The window closes and deletes itself after the message; QTRY waits for the pointer to turn
    // null.
    QTRY_VERIFY(m_window.isNull());
}

void TestReceiptEntry::lineRules_data()
{
    // SB_CKBHSFKZCCBH names the store whose goods need a serial number, or is "N".
    QTest::addColumn<QString>("serialStore"); // SB_CKBHSFKZCCBH
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");     // empty: saved
    QTest::addColumn<QString>("cursorField"); // where the cursor is put; empty: not checked
    // 201 is the logged-in store, so the serial number is required; for 202 it is not.
    QTest::newRow("serial number required") << "201"
                                            << "BZ0000"
                                            << "x"
                                            << "该仓库的物品的出厂编号不能为空！"
                                            << "CCBH00";
    QTest::newRow("other store's rule") << "202"
                                        << "BZ0000"
                                        << "x"
                                        << ""
                                        << "";
    // An empty SYNX00 removes the service life the asset brought.
    QTest::newRow("service life needed") << "N"
                                         << "SYNX00"
                                         << ""
                                         << "使用年限不能为空！"
                                         << "SYNX00";
    QTest::newRow("production date invalid") << "N"
                                             << "SCRQ00"
                                             << "20261345"
                                             << "不是合法日期！"
                                             << "";
}

void TestReceiptEntry::lineRules()
{
    QFETCH(QString, serialStore);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    QFETCH(QString, cursorField);
    Param_SB_CKBHSFKZCCBH = serialStore;
    open();
    beginReceipt();
    fillLine(0, 1, 100);
    // The temporary byte array lives to the end of the call, so the pointer stays valid for it.
    setCell(0, field.toLatin1().constData(), value);
    if (!message.isEmpty())
        m_boxes->ok();
    m_ui.click("BtnSave");
    // When no refusal is expected, no box has been shown and lastText is empty.
    QCOMPARE(m_boxes->lastText(), message);
    QCOMPARE(m_window->Mode(), message.isEmpty() ? 0 : 1);
    if (!cursorField.isEmpty())
        QCOMPARE(m_ui.grid()->currentColumn(), m_ui.column(cursorField.toLatin1().constData()));
}

void TestReceiptEntry::defaultPersonsAndLockedAcceptor()
{
    // Entries 0 and 2 are person codes filled in as defaults when adding begins: CG01 gives the
    // person with id 1011, KG01 the keeper; entry 1, "N", leaves EditYSR empty.
    Param_SB_RYGSCS_List = {QStringLiteral("CG01"), QStringLiteral("N"), QStringLiteral("KG01")};
    open();
    m_ui.click("BtnAdd");
    QCOMPARE(m_ui.find<QLineEdit>("EditCGR")->text(), QStringLiteral("李采购"));
    QCOMPARE(m_ui.find<QLineEdit>("EditYSR")->text(), QString());
    QCOMPARE(m_ui.find<QLineEdit>("EditBGR")->text(), QStringLiteral("库管员"));
    m_ui.find<QComboBox>("CmbRKLX")->setCurrentIndex(0);
    fillLine(0, 1, 100);
    m_ui.click("BtnSave");
    // The defaults are stored as ids: 1011 for CBR000, nothing for YSR000, the keeper for BGY000.
    QCOMPARE(value("select CBR000 from SB_RCK000").toInt(), 1011);
    QVERIFY(value("select YSR000 from SB_RCK000").isNull());
    QCOMPARE(value("select BGY000 from SB_RCK000").toInt(), kKeeper);
    // The window is deleted so the next open() reads the new parameters.
    delete m_window;

    // With the confirm step on, site variant 1 leaves acceptor and keeper to the review.
    Param_SB_RKDQR_List[0] = QStringLiteral("Y");
    Param_WZ_YYGXH = QStringLiteral("1");
    open();
    m_ui.click("BtnAdd");
    // Only EditCGR stays open; EditYSR and EditBGR are disabled and EditYSR read-only too.
    QVERIFY(m_ui.find<QLineEdit>("EditCGR")->isEnabled());
    QVERIFY(!m_ui.find<QLineEdit>("EditYSR")->isEnabled());
    QVERIFY(m_ui.find<QLineEdit>("EditYSR")->isReadOnly());
    QVERIFY(!m_ui.find<QLineEdit>("EditBGR")->isEnabled());
    m_ui.click("BtnCancel");
    QCOMPARE(m_window->Mode(), 0);
}

void TestReceiptEntry::purchasePlanCalledUpAndReleased()
{
    // Plan 7 is of type 2 and open, flag '0', with two lines.
    db().exec(QStringLiteral(
        "insert into SB_CGJH00 (CGJHID, CGLXID, CGJHDH, CGJHBZ) values (7, 2, '2026000001', '0')"));
    db().exec(QStringLiteral(
        "insert into SB_CGJHMX (CGMXID, CGJHID, SBID00, SBMC00, GG0000, JLDW00, SL0000, DJ0000, "
        "CJID00) values (71, 7, 1001, '心电监护仪', 'BSM-2301', '台', 2, 12000, 1)"));
    db().exec(QStringLiteral(
        "insert into SB_CGJHMX (CGMXID, CGJHID, SBID00, SBMC00, JLDW00, SL0000, DJ0000, CJID00) "
        "values (72, 7, 1003, '输液泵', '台', 1, 8500.5, 1)"));
    db().commit();
    open();
    beginReceipt();
    // Calls up the plan directly, without the picker.
    m_window->ApplyPurchasePlan(QStringLiteral("7"));
    // The receipt takes the plan's type, 2.
    QCOMPARE(m_ui.find<QComboBox>("CmbRKLX")->currentData().toInt(), 2);
    QCOMPARE(m_ui.grid()->rowCount(), 2); // the blank line gave way to the plan's lines
    // 2 x 12000 = 24000; with 8500.5 from the second line the stored total is 32500.5.
    QCOMPARE(m_ui.cell(0, "ZJE000").toDouble(), 24000.0);
    QCOMPARE(m_ui.cell(1, "CJMC00").toString(), QStringLiteral("华东医疗器械有限公司"));
    m_ui.click("BtnSave");
    QCOMPARE(m_window->Mode(), 0);
    // The save marks the plan called up, "1", keeps its id in BZ0000 and forgets it in the window.
    QCOMPARE(value("select CGJHBZ from SB_CGJH00 where CGJHID=7").toString(), QStringLiteral("1"));
    QCOMPARE(value("select BZ0000 from SB_RCK000").toString(), QStringLiteral("7"));
    QCOMPARE(value("select sum(ZJE000) from SB_RCKMX0").toDouble(), 32500.5);
    QVERIFY(m_window->CalledUpPlan().isEmpty());

    // Deleting the receipt sets the plan's flag back to "0".
    m_boxes->answer(QMessageBox::Yes);
    m_ui.click("BtnDelete");
    QCOMPARE(value("select CGJHBZ from SB_CGJH00 where CGJHID=7").toString(), QStringLiteral("0"));
    QCOMPARE(value("select count(*) from SB_RCK000").toInt(), 0);
}

// Two workstations call up one plan: the first receipt saved holds it; the other save is refused,
// stores nothing and keeps every line, and the plan is then no longer its own.
void TestReceiptEntry::planCalledUpOnce()
{
    db().exec(QStringLiteral(
        "insert into SB_CGJH00 (CGJHID, CGLXID, CGJHDH, CGJHBZ) values (7, 1, '2026000001', '0')"));
    db().exec(QStringLiteral("insert into SB_CGJHMX (CGMXID, CGJHID, SBID00, SBMC00, JLDW00, SL0000, DJ0000, "
                             "CJID00) values (71, 7, 1003, '输液泵', '台', 1, 8500, 1)"));
    db().commit();
    open();
    beginReceipt();
    m_window->ApplyPurchasePlan(QStringLiteral("7"));

    // Another workstation saves its receipt of the plan first.
    auto other = m_data->openSecond();
    // The update takes the plan only while its flag is still '0', as a first save would.
    other->exec(QStringLiteral("update SB_CGJH00 set CGJHBZ='1' where CGJHID=7 and CGJHBZ='0'"));
    other->commit();

    m_boxes->ok();
    m_ui.click("BtnSave");
    // The save finds the plan taken and is refused with this warning, storing nothing.
    QCOMPARE(m_boxes->lastText(), ReceiptEntry::PlanTakenWarning);
    QCOMPARE(m_window->Mode(), 1);
    QCOMPARE(m_ui.grid()->rowCount(), 1);
    QCOMPARE(value("select count(*) from SB_RCK000").toInt(), 0);
    QCOMPARE(value("select count(*) from SB_RCKMX0").toInt(), 0);
    // The window forgets the plan after the refusal, so the next save goes on without it.
    QVERIFY(m_window->CalledUpPlan().isEmpty());

    // Saved again, the receipt keeps its lines without the plan.
    m_ui.click("BtnSave");
    QCOMPARE(m_window->Mode(), 0);
    QCOMPARE(value("select count(*) from SB_RCKMX0").toInt(), 1);
    // Saved without the plan, the receipt keeps no plan id in BZ0000.
    QVERIFY(value("select BZ0000 from SB_RCK000").isNull());
}

void TestReceiptEntry::accessoriesFollowQuantity()
{
    const qint64 id = storedReceipt(QStringLiteral("1"));
    // FJBZ00 '1' marks the line as having accessories; the accessory has 2 per item and 2 for the
    // line's quantity of 1.
    db().exec(QStringLiteral("update SB_RCKMX0 set FJBZ00='1' where RCKID0=:ID"), {{"ID", id}});
    db().exec(
        QStringLiteral("insert into SB_RCKFJ0 (FJMXID,RCMXID,SBID00,FJSBMC,DJSL00,SL0000,DJ0000,ZJE000) "
                       "select 1, RCMXID, 1002, '导联线', 2, 2, 10, 20 from SB_RCKMX0 where RCKID0=:ID"),
        {{"ID", id}});
    db().commit();
    open();
    m_ui.click("BtnEdit");
    // The line's quantity goes from 1 to 3.
    setCell(0, "SL0000", QStringLiteral("3"));
    QCOMPARE(value("select SL0000 from SB_RCKFJ0").toDouble(), 2.0); // nothing written before the save
    m_ui.click("BtnSave");
    QCOMPARE(m_window->Mode(), 0);
    // The accessory follows at the save: 2 per item x 3 = 6, and 6 x 10 = 60; the line's amount is
    // 3 x 100 = 300.
    QCOMPARE(value("select SL0000 from SB_RCKFJ0").toDouble(), 6.0);
    QCOMPARE(value("select ZJE000 from SB_RCKFJ0").toDouble(), 60.0);
    QCOMPARE(value("select ZJE000 from SB_RCKMX0").toDouble(), 300.0);
}

void TestReceiptEntry::findByNumberInServerYear()
{
    // With SB_GZDJHDL "Y" the search by number looks only at receipts of the current year.
    setSystemParam(QStringLiteral("SB_GZDJHDL"), QStringLiteral("Y"));
    const qint64 id = storedReceipt(QStringLiteral("1"));
    // Dated June 1 of last year, so the search does not find it.
    db().exec(QStringLiteral("update SB_RCK000 set DJRQ00=:D where RCKID0=:ID"),
              {{"ID", id}, {"D", QString::number(QDate::currentDate().year() - 1) + QStringLiteral("0601")}});
    const qint64 current = storedReceipt(QStringLiteral("1"));
    db().exec(QStringLiteral("update SB_RCK000 set DJRQ00=:D where RCKID0=:ID"),
              {{"ID", current}, {"D", QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))}});
    db().commit();
    const auto number = [this](qint64 doc) {
        return value("select RCKDH0 from SB_RCK000 where RCKID0=:ID", {{"ID", doc}}).toString();
    };
    open();
    auto *edit = m_ui.find<QLineEdit>("EditRKDH");
    edit->setText(number(id));
    m_boxes->ok();
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(m_boxes->lastText(), QStringLiteral(" 入库单号不存在！"));
    edit->setText(number(current));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(m_window->CurrentId(), current);
}

void TestReceiptEntry::dialogsOpenThroughTheRegistry()
{
    // Dated today, so the picker, which lists plans of its date range, shows it.
    db().exec(QStringLiteral("insert into SB_CGJH00 (CGJHID, CGLXID, CGJHDH, CGJHBZ, CGJHRQ) "
                             "values (7, 1, '2026000001', '0', :D)"),
              {{"D", QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))}});
    db().exec(QStringLiteral(
        "insert into SB_CGJHMX (CGMXID, CGJHID, SBID00, SBMC00, JLDW00, SL0000, DJ0000, CJID00) "
        "values (71, 7, 1003, '输液泵', '台', 1, 8500, 1)"));
    db().commit();
    // The main window owns the registry through which the entry window opens its dialogs.
    auto main = std::make_unique<TfrmMain>();
    main->Registry().registerClass<TfrmSB_RKDSR>(QStringLiteral("TfrmSB_RKDSR"));
    std::unique_ptr<QWidget> created(main->Registry().create(QStringLiteral("TfrmSB_RKDSR")));
    QVERIFY(qobject_cast<TfrmSB_RKDSR *>(created.get()));
    // The created window's object name lacks the class's leading T.
    QCOMPARE(created->objectName(), QStringLiteral("frmSB_RKDSR"));
    // Destroyed before the test opens its own entry window.
    created.reset();
    open();
    beginReceipt();

    // Until the picker is registered its name is reported.
    m_boxes->ok();
    m_ui.click("BtnCG");
    QCOMPARE(m_boxes->lastText(), QStringLiteral("frmSB_CGDDY没有注册,请在TfrmMain.FormShow中注册! "));
    QCOMPARE(m_ui.grid()->rowCount(), 1);

    // The real picker: the plan is chosen in its list and called up.
    RegisterStockWindows(main->Registry());
    // The handler runs while the picker is shown: it moves to plan 7 and clicks BtnDY, which
    // pickerResult shows returns the plan's id.
    m_boxes->script.handleDialog([](QDialog &dialog) {
        auto *picker = qobject_cast<TfrmSB_CGDDY *>(&dialog);
        QVERIFY(picker);
        QVERIFY(picker->View()->List->Locate(QStringLiteral("CGJHID"), 7));
        QTest::mouseClick(picker->BtnDY, Qt::LeftButton);
    });
    m_ui.click("BtnCG");
    QCOMPARE(m_window->CalledUpPlan(), QStringLiteral("7"));
    QCOMPARE(m_ui.cell(0, "ZWPM00").toString(), QStringLiteral("输液泵"));
    m_ui.click("BtnSave");
    QCOMPARE(m_window->Mode(), 0);

    // The accessory dialog is shown for the current line, with the line's values.
    QVariantHash seen;
    // Records the properties the accessory dialog was given, then rejects it so nothing is saved.
    m_boxes->script.handleDialog([&seen](QDialog &dialog) {
        QVERIFY(qobject_cast<TfrmSB_RKDFJ *>(&dialog));
        for (const char *name : {"RCMXID", "ZWPM00", "SL0000"})
            seen.insert(QLatin1String(name), dialog.property(name));
        dialog.reject();
    });
    m_ui.click("BtnFJ");
    QCOMPARE(seen.value("RCMXID").toLongLong(), value("select RCMXID from SB_RCKMX0").toLongLong());
    QCOMPARE(seen.value("ZWPM00").toString(), QStringLiteral("输液泵"));
    QCOMPARE(seen.value("SL0000").toDouble(), 1.0);
    // Rejecting the accessory dialog leaves the window in browse mode.
    QCOMPARE(m_window->Mode(), 0);
    main.reset();
}

void TestReceiptEntry::headerEnterChain()
{
    // Variant "6" shows the header supplier, so EditGHDW is in the chain below.
    Param_WZ_YYGXH = QStringLiteral("6"); // the header supplier is shown
    open();
    m_window->activateWindow();
    // The window must be active for the application's focus widget to be one of its own.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    m_ui.click("BtnAdd");
    // Adding begins with the focus on the date.
    QTRY_COMPARE(QApplication::focusWidget(), m_ui.find<QWidget>("DtpDJRQ"));
    // Each Enter moves the focus to the next of these, in this order.
    const char *chain[] = {"EditCGR", "EditYSR", "EditGHDW", "CmbRKLX", "EditBGR"};
    for (const char *next : chain) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), m_ui.find<QWidget>(next));
    }
    // Enter on the last header field goes into the grid at FPH000.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_ui.grid()));
    QCOMPARE(m_ui.grid()->currentColumn(), m_ui.column("FPH000"));
}

void TestReceiptEntry::purchaseMethodShownAfterSaveAndReload()
{
    open();
    auto *methods = m_ui.find<QComboBox>("CmbCGFS");
    // the blank entry carries no code: a stored code is found at its own entry
    QCOMPARE(methods->itemText(0), QString());
    // The blank entry has no data, so a stored code never matches it and is shown at its own
    // entry.
    QVERIFY(!methods->itemData(0).isValid());

    // untouched: none stored, the blank entry shown again after the save and after a reload
    beginReceipt();
    fillLine(0, 1, 100);
    m_ui.click("BtnSave");
    QCOMPARE(m_window->Mode(), 0);
    const qint64 id = m_window->CurrentId();
    const auto stored = [this, id] {
        return value("select CGFS00 from SB_RCK000 where RCKID0=:ID", {{"ID", id}});
    };
    // An untouched method stores null and shows the blank entry again after the save.
    QVERIFY(stored().isNull());
    QCOMPARE(methods->currentText(), QString());
    QCOMPARE(methods->currentIndex(), 0);

    // 公开招标 chosen: stored as its code and shown after the save, a reload and a new window
    m_ui.click("BtnEdit");
    methods->setCurrentIndex(methods->findText(QStringLiteral("公开招标")));
    m_ui.click("BtnSave");
    QCOMPARE(m_window->Mode(), 0);
    // The method chosen is stored as its code, "1".
    QCOMPARE(stored().toString(), QStringLiteral("1"));
    QCOMPARE(methods->currentText(), QStringLiteral("公开招标"));
    // Reloaded from the database, the method is still shown.
    m_ui.click("BtnRefresh");
    QCOMPARE(methods->currentText(), QStringLiteral("公开招标"));
    // A new window opens on the same receipt, the newest, and shows its method.
    delete m_window;
    open();
    QCOMPARE(m_window->CurrentId(), id);
    QCOMPARE(m_ui.find<QComboBox>("CmbCGFS")->currentText(), QStringLiteral("公开招标"));

    // the blank entry chosen again: the method is removed
    methods = m_ui.find<QComboBox>("CmbCGFS");
    // The combo was found again above, since the old one went with the deleted window.
    m_ui.click("BtnEdit");
    // Choosing the blank entry again removes the stored method.
    methods->setCurrentIndex(0);
    m_ui.click("BtnSave");
    QVERIFY(stored().isNull());
    QCOMPARE(methods->currentText(), QString());
}

QTEST_MAIN(TestReceiptEntry)
#include "tst_receiptentry.moc"
