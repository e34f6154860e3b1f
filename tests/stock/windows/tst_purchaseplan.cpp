// The purchase-plan window on a real database: plans entered through its header, cell lookups and
// grid, the line checks, suppliers typed by name, the plan called up meanwhile by a receipt, a save
// failing on its lines, deleting and printing; and its rules unit called directly for the tables of
// cases.

#include "../StockDocSetup.h"
#include "DataGrid.h"
#include "F1Book.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "PartyRules.h"
#include "PdfTools.h"
#include "PurchasePlanRules.h"
#include "Query.h"
#include "Session.h"
#include "StockDocRules.h"
#include "UnitPrintGrid.h"
#include "UnitSB_CGJHSQ.h"
#include "WindowDriver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// The store logged into in init; saved plans must carry it in CKBH00, and storedPlan writes the
// same 201 literally, so the two have to stay equal.
constexpr int kStore = 201;
// The keeper logged in as "库管员"; that name is what printTexts and the printed footer expect after
// "制表人:".
constexpr int kKeeper = 1002;

// The chosen rows of the lookups, in the order of their columns.
QStringList assetRow(const QString &name, const QString &unit, const QString &id)
{
    // The id goes last: fillLine passes "1001" for the monitor and useMissingIsRefused passes
    // "1003" for the pump, while the third and fourth columns are the same for every asset.
    return {name, unit, QStringLiteral("02010001"), QStringLiteral("xdjhy"), QString(), id};
}
// An existing supplier's row; choosing it in a cell must add nothing to BM_CJ0000, which
// newPlanThroughTheWindow checks by counting suppliers before and after the save.
QStringList supplierRow()
{
    return {QStringLiteral("华东医疗器械有限公司"),
            QStringLiteral("1"),
            QString(),
            QString(),
            QStringLiteral("中国"),
            QStringLiteral("1")};
}
// Serves both the header's EditCGKS and the line's EditDHBM; its last column, 301, is what the
// saved plan shows as CGKSBH.
QStringList wardRow()
{
    return {QStringLiteral("心内科"), QStringLiteral("0301"), QString(), QString(), QStringLiteral("301")};
}

} // namespace

// Two groups of tests: the rules functions called directly with data tables, and the window driven
// through WindowDriver on a database set up afresh in each init.
class TestPurchasePlan : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // the rules unit
    void lineChecks_data();
    void lineChecks();
    void trailingLine_data();
    void trailingLine();
    void headerChecks_data();
    void headerChecks();
    void supplierCodeRule_data();
    void supplierCodeRule();
    void printTexts();

    // the window
    void newPlanThroughTheWindow();
    void buyerFoundByTypedEmployeeNumber();
    void useMissingIsRefused();
    void trailingBlankLineIsDropped();
    void calledUpMeanwhile_data();
    void calledUpMeanwhile();
    void failedLinesLeaveNothing();
    void deleteRemovesPlanAndLines();
    void printsTheGridWithItsSubtitle();

private:
    // The connection belongs to m_data, so it is usable only between init and cleanup, which
    // resets m_data last.
    HisConnection &db() { return m_data->db(); }
    // Must come after any rows the test stores, since the window shows the newest open plan when
    // it opens; calledUpMeanwhile and deleteRemovesPlanAndLines rely on that.
    void open();
    void setCell(int row, const char *field, const QVariant &value)
    {
        QVERIFY2(m_ui.setCell(row, field, value), field);
    }
    // Opens the lookup of a cell with a key, as typing does, and takes the row.
    void chooseInCell(int row, const char *field, const char *lookup, const QStringList &chosen)
    {
        // Typing a key opens a cell's lookup; a supplier cell (see the comment below) only opens
        // on Space, so that key is tried when the first leaves the lookup hidden.
        m_ui.typeInCell(row, field, Qt::Key_X);
        auto *edit = m_ui.find<TInputEditBDE>(lookup);
        if (!edit->isVisible()) {
            // Space opens the supplier lookup.
            m_ui.typeInCell(row, field, Qt::Key_Space);
        }
        QVERIFY2(edit->isVisible(), lookup);
        // ResultList is set before Return so the lookup takes these columns as the chosen row; the
        // text shown is the row's first column.
        edit->ResultList = chosen;
        edit->setText(chosen.first());
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(!edit->isVisible());
    }
    // "增加" and a complete header.
    void beginPlan();
    // The line's asset (monitor), quantity, price and ordering department.
    void fillLine(int row, double quantity, double price);
    // Takes the last grid row as the new line, so it relies on Append adding at the end.
    int appendLine()
    {
        m_window->LineQuery()->Append();
        return m_ui.grid()->rowCount() - 1;
    }
    QVariant value(const QString &sql, const QVariantHash &params = {}) { return m_data->value(sql, params); }
    // An open plan of one line, committed.
    qint64 storedPlan();

    // Created first in init and reset last in cleanup, after the window and session are gone.
    std::unique_ptr<StockDocSetup::DataFixture> m_data;
    // Queued message-box answers; cleanup fails if any is left, so each ok/yes/no a test queues
    // must be used by exactly one box.
    std::unique_ptr<Boxes> m_boxes;
    // Null until open is called; deleting a null pointer does nothing, so cleanup is the same for
    // tests that never open the window.
    QPointer<TfrmSB_CGJHSQ> m_window;
    WindowDriver m_ui;
};

// Lines are deleted before their plans, so at no point do lines remain whose plan is gone; the
// commit makes the empty tables visible to the window and a second connection.
void TestPurchasePlan::init()
{
    m_data = std::make_unique<StockDocSetup::DataFixture>();
    StockDocSetup::insertDemoStore(db());
    // The demo's plan is not wanted here.
    db().exec(QStringLiteral("delete from SB_CGJHMX"));
    db().exec(QStringLiteral("delete from SB_CGJH00"));
    db().commit();
    // The login must come before readSystemParams and before any window opens, since saved plans
    // take their store from it.
    loginAs(kKeeper, kStore, QStringLiteral("库管员"));
    readSystemParams();
    m_boxes = std::make_unique<Boxes>();
}

void TestPurchasePlan::cleanup()
{
    // The window goes first, while its session and connection still exist; the pending check then
    // catches answers that no box consumed.
    delete m_window;
    QCOMPARE(m_boxes->pending(), 0);
    m_boxes.reset();
    forgetSession();
    m_data.reset();
}

void TestPurchasePlan::open()
{
    m_window = new TfrmSB_CGJHSQ;
    m_ui.setWindow(m_window);
    m_window->show();
    // Lets the show and any queued start-up work finish before the test clicks or reads anything.
    QCoreApplication::processEvents();
}

// Mode 1 is adding, 2 editing and 0 browsing, as the tests check. The buyer 1011, ward 301 and
// acceptor 1012 chosen here come back as CGJHR0, CGKSBH and CGQRR0, and the type picked by its
// text is stored as CGLXID "2".
void TestPurchasePlan::beginPlan()
{
    m_ui.click("BtnAdd");
    QCOMPARE(m_window->Mode(), 1);
    m_ui.choose("EditCGR", {QStringLiteral("李采购"), QString(), QString(), QStringLiteral("1011")});
    m_ui.choose("EditCGKS", wardRow());
    m_ui.choose("EditYSR", {QStringLiteral("王验收"), QString(), QString(), QStringLiteral("1012")});
    auto *types = m_ui.find<QComboBox>("CmbCGLX");
    types->setCurrentIndex(types->findText(QStringLiteral("询价采购")));
}

// The asset is chosen first because that choice fills the unit and the use (shown as "医疗");
// quantity and price are then typed, and the ordering department is chosen last.
void TestPurchasePlan::fillLine(int row, double quantity, double price)
{
    chooseInCell(row, "SBMC00", "EditSBMC",
                 assetRow(QStringLiteral("心电监护仪"), QStringLiteral("台"), "1001"));
    setCell(row, "SL0000", quantity);
    setCell(row, "DJ0000", price);
    chooseInCell(row, "DHBMMC", "EditDHBM", wardRow());
}

// Bypasses the window: the number is "2026" followed by the id padded to six digits, so id 7 gives
// "2026000007". It has CGJHBZ '0', one line of 2 × 12000 from supplier 1, and is committed so that
// both the window and a second connection see it.
qint64 TestPurchasePlan::storedPlan()
{
    const qint64 id = db().nextVal(QStringLiteral("SQ_SB_CGJH00_CGJHID"));
    db().exec(QStringLiteral(
                  "insert into SB_CGJH00 (CGJHID,CGLXID,CGJHDH,CGKSBH,CGJHR0,CGJHRQ,CGJHSJ,CGJHBZ,CKBH00)"
                  " values (:ID,2,:NO,301,1011,'20260301','09:00:00','0',201)"),
              {{"ID", id}, {"NO", QStringLiteral("2026%1").arg(id, 6, 10, QLatin1Char('0'))}});
    db().exec(
        QStringLiteral("insert into SB_CGJHMX (CGMXID,CGJHID,SBID00,SBMC00,JLDW00,SL0000,DJ0000,CJID00,"
                       "YTID00,DHBM00) values (SQ_SB_CGJHMX_CGMXID.NEXTVAL,:ID,1001,'心电监护仪','台',2,"
                       "12000,1,'2',301)"),
        {{"ID", id}});
    db().commit();
    return id;
}

// --- the rules unit ---------------------------------------------------------------------------------

void TestPurchasePlan::lineChecks_data()
{
    QTest::addColumn<QVariantHash>("line");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("message");
    const QVariantHash complete{
        {"SBMC00", "心电监护仪"}, {"SL0000", 2}, {"DJ0000", 12000}, {"YTID00", "2"}, {"DHBMMC", "心内科"}};
    // Despite the name, insert replaces the field's value; the default QVariant() gives a null,
    // and the rows also pass " " or "" to test blank texts.
    const auto without = [&complete](const char *field, const QVariant &value = QVariant()) {
        QVariantHash line = complete;
        line.insert(QLatin1String(field), value);
        return line;
    };
    QTest::newRow("complete") << complete << ""
                              << "";
    // A name of one space is refused like a missing one, so blanks alone do not count as a value.
    QTest::newRow("no name") << without("SBMC00", " ") << "SBMC00"
                             << "资产名称不能为空!";
    QTest::newRow("no quantity") << without("SL0000") << "SL0000"
                                 << "数量不能为空!";
    QTest::newRow("no price") << without("DJ0000", "") << "DJ0000"
                              << "单价不能为空!";
    QTest::newRow("no use") << without("YTID00") << "YTID00"
                            << "用途不能为空!";
    QTest::newRow("no ordering department") << without("DHBMMC") << "DHBMMC"
                                            << "订货部门不能为空!";
    // a price is an amount: within the limit every amount keeps, not below zero, to the cent
    QTest::newRow("price beyond the limit")
        << without("DJ0000", "1e20") << "DJ0000"
        << "单价超出范围：金额的绝对值不能大于9,999,999,999.99，请重新输入！";
    QTest::newRow("negative price") << without("DJ0000", "-100") << "DJ0000"
                                    << "单价不能小于零，请重新输入！";
    QTest::newRow("price with a third decimal") << without("DJ0000", "1.005") << "DJ0000"
                                                << "单价最多只能有两位小数，请重新输入！";
    // A quantity of 0 is a quantity: only a blank one is refused.
    QTest::newRow("zero quantity") << without("SL0000", 0) << ""
                                   << "";
}

void TestPurchasePlan::lineChecks()
{
    QFETCH(QVariantHash, line);
    QFETCH(QString, field);
    QFETCH(QString, message);
    // Each row has at most one fault, so the field and message must match exactly; a complete line
    // gives both empty.
    const PurchasePlan::LineFault fault = PurchasePlan::checkLine(line);
    QCOMPARE(fault.field, field);
    QCOMPARE(fault.message, message);
}

// The boundary is between seven and eight blank cells out of a line's twelve: 12 and 8 are
// dropped, 7 and 4 are kept.
void TestPurchasePlan::trailingLine_data()
{
    QTest::addColumn<int>("blankCells");
    QTest::addColumn<bool>("dropped");
    QTest::newRow("blank line") << 12 << true;
    QTest::newRow("eight blank") << 8 << true;
    QTest::newRow("seven blank") << 7 << false;
    QTest::newRow("four blank") << 4 << false;
}

void TestPurchasePlan::trailingLine()
{
    QFETCH(int, blankCells);
    QFETCH(bool, dropped);
    QCOMPARE(PurchasePlan::dropTrailingLine(blankCells), dropped);
}

void TestPurchasePlan::headerChecks_data()
{
    QTest::addColumn<QString>("buyer");
    QTest::addColumn<QString>("department");
    // Whether a purchase type is chosen, not the type itself.
    QTest::addColumn<bool>("type");
    QTest::addColumn<QString>("message");
    QTest::newRow("complete") << "李采购"
                              << "心内科" << true << "";
    // As with lines, a buyer of one space counts as none.
    QTest::newRow("no buyer") << " "
                              << "心内科" << true << "采购人不能为空！";
    QTest::newRow("no department") << "李采购"
                                   << "" << true << "采购科室不能为空！";
    QTest::newRow("no type") << "李采购"
                             << "心内科" << false << "采购类型不能为空！";
}

void TestPurchasePlan::headerChecks()
{
    QFETCH(QString, buyer);
    QFETCH(QString, department);
    QFETCH(bool, type);
    QFETCH(QString, message);
    QCOMPARE(PurchasePlan::checkHeader(buyer, department, type).message, message);
}

// The next code is the largest all-digit code plus one, padded to four digits: in the first row
// "ZD0003" is skipped, 12 + 1 gives "0013". Past four digits nothing is cut ("9999" → "10000"); a
// twenty-digit code still adds one exactly; surrounding blanks are trimmed and empty codes
// ignored.
void TestPurchasePlan::supplierCodeRule_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("next");
    QTest::newRow("largest plus one") << QStringList{"0007", "0012", "ZD0003"} << "0013";
    QTest::newRow("none") << QStringList{} << "0001";
    QTest::newRow("not all digits passed over") << QStringList{"A12", "0005"} << "0006";
    QTest::newRow("past four digits") << QStringList{"9999"} << "10000";
    QTest::newRow("short codes") << QStringList{"1", "2"} << "0003";
    QTest::newRow("beyond a long integer") << QStringList{"99999999999999999999"} << "100000000000000000000";
    QTest::newRow("blank around") << QStringList{" 0041 ", ""} << "0042";
}

void TestPurchasePlan::supplierCodeRule()
{
    QFETCH(QStringList, codes);
    QFETCH(QString, next);
    QCOMPARE(Party::NextCode(codes), next); // the supplier dictionary's proposal
}

// The subtitle splits into two lines at "\n\r", with four spaces between items; the footer leaves
// the reviewer as a blank line to sign.
void TestPurchasePlan::printTexts()
{
    QCOMPARE(PurchasePlan::printSubtitle("20260305", "李采购", "心内科", "询价采购", "王验收", "2026000007"),
             QStringLiteral("日期:20260305    采购人:李采购    采购科室:心内科\n\r"
                            "采购类型:询价采购    验收人:王验收    计划单号:2026000007"));
    QCOMPARE(PurchasePlan::printFooter("库管员", "2026-03-05"),
             QStringLiteral("审核人:_________    制表人: 库管员   制表时间:2026-03-05"));
}

// --- the window ---------------------------------------------------------------------------------------

// Two lines, one supplier chosen and one typed new: the plan is stored open under the drawn id and
// number, the typed supplier is added once, its code its id, and saving again adds nothing.
void TestPurchasePlan::newPlanThroughTheWindow()
{
    open();
    // init removed every plan, so there is nothing to show and the id is 0.
    QCOMPARE(m_window->CurrentId(), 0);
    beginPlan();
    const qint64 id = m_window->CurrentId();
    // The id is drawn when adding begins, before any save, and the save keeps it (checked after
    // BtnSave).
    QVERIFY(id >= 100);
    QVERIFY(m_ui.find<QLineEdit>("EditJHDH")->isReadOnly());
    fillLine(0, 2, 12000);
    QCOMPARE(m_ui.cellText(0, "YTID00"), QStringLiteral("医疗")); // chosen names are for medical care
    QCOMPARE(m_ui.cellText(0, "JLDW00"), QStringLiteral("台"));
    chooseInCell(0, "CJMC00", "EditCJMC", supplierRow());
    const int second = appendLine();
    fillLine(second, 1, 8500.5);
    // A name typed instead of chosen is not in the dictionary, so the save must add it; use "3"
    // comes back through vw_SB_CGJHMX as "教学".
    setCell(second, "CJMC00", QStringLiteral("新达医疗"));
    setCell(second, "YTID00", QStringLiteral("3"));
    const int suppliers = value("select count(*) from BM_CJ0000").toInt();
    m_ui.click("BtnSave");
    QCOMPARE(m_window->Mode(), 0);
    QCOMPARE(m_window->CurrentId(), id);

    Query plan(&db());
    plan.SetSQL(QStringLiteral("select * from SB_CGJH00 where CGJHID=:ID"));
    plan.setParam(QStringLiteral("ID"), id);
    plan.Open();
    QCOMPARE(plan.RecordCount(), 1);
    QCOMPARE(plan.FieldByName("CGJHBZ").AsString(), QStringLiteral("0"));
    QCOMPARE(plan.FieldByName("CGLXID").AsString(), QStringLiteral("2"));
    QCOMPARE(plan.FieldByName("CGJHR0").AsInteger(), 1011);
    QCOMPARE(plan.FieldByName("CGKSBH").AsInteger(), 301);
    QCOMPARE(plan.FieldByName("CGQRR0").AsInteger(), 1012);
    QCOMPARE(plan.FieldByName("CKBH00").AsInteger(), kStore);
    QCOMPARE(plan.FieldByName("CGJHDH").AsString(), m_ui.find<QLineEdit>("EditJHDH")->text());
    QCOMPARE(value("select count(*) from SB_CGJHMX where CGJHID=:ID", {{"ID", id}}).toInt(), 2);
    // 2 × 12000 + 1 × 8500.5 = 32500.5, so both lines were stored with their prices.
    QCOMPARE(value("select sum(SL0000*DJ0000) from SB_CGJHMX").toDouble(), 32500.5);
    QCOMPARE(value("select YTMC00 from vw_SB_CGJHMX where DJ0000=12000").toString(), QStringLiteral("医疗"));
    QCOMPARE(value("select YTMC00 from vw_SB_CGJHMX where DJ0000=8500.5").toString(), QStringLiteral("教学"));
    // The chosen supplier added nothing; the typed one was added once, its code its id.
    QCOMPARE(value("select count(*) from BM_CJ0000").toInt(), suppliers + 1);
    // The added supplier's code equals its id, not a code from Party::NextCode.
    QCOMPARE(value("select CJBH00 from BM_CJ0000 where CJMC00='新达医疗'").toString(),
             value("select CJID00 from BM_CJ0000 where CJMC00='新达医疗'").toString());
    QCOMPARE(value("select count(*) from SB_CGJHMX m, BM_CJ0000 s where s.CJID00=m.CJID00 and "
                   "s.CJMC00='新达医疗'")
                 .toInt(),
             1);
    // The grid shows the plan as saved.
    QCOMPARE(m_ui.rowCount(), 2);
    QCOMPARE(m_ui.cellText(1, "CJMC00"), QStringLiteral("新达医疗"));

    // A second save of the same plan must not add the typed supplier again: the count stays at
    // suppliers + 1.
    m_ui.click("BtnEdit");
    QCOMPARE(m_window->Mode(), 2);
    setCell(0, "XXYT00", QStringLiteral("监护室"));
    m_ui.click("BtnSave");
    QCOMPARE(m_window->Mode(), 0);
    QCOMPARE(value("select count(*) from BM_CJ0000").toInt(), suppliers + 1);
    QCOMPARE(value("select XXYT00 from SB_CGJHMX where DJ0000=12000").toString(), QStringLiteral("监护室"));
}

// The buyer looked up by his employee number, typed as digits: found on either engine (on the
// server a code kept as a number is matched by its text, as on the embedded file).
void TestPurchasePlan::buyerFoundByTypedEmployeeNumber()
{
    open();
    m_ui.click("BtnAdd");
    // An empty result means the lookup found the buyer by the digits 1011 and left no message.
    QCOMPARE(m_ui.pick("EditCGR", QStringLiteral("1011")), QString());
    QCOMPARE(m_ui.textOf("EditCGR"), QStringLiteral("李采购"));
}

void TestPurchasePlan::useMissingIsRefused()
{
    open();
    beginPlan();
    fillLine(0, 2, 12000);
    // With the use cleared the save is refused: the mode stays 1, the cursor moves to the use
    // column and no plan is stored.
    setCell(0, "YTID00", QVariant());
    m_boxes->ok();
    m_ui.click("BtnSave");
    QCOMPARE(m_boxes->lastText(), QStringLiteral("用途不能为空!"));
    QCOMPARE(m_window->Mode(), 1);
    QCOMPARE(m_ui.grid()->currentColumn(), m_ui.column("YTID00"));
    QCOMPARE(value("select count(*) from SB_CGJH00").toInt(), 0);

    // A name chosen again sets the use.
    chooseInCell(0, "SBMC00", "EditSBMC", assetRow(QStringLiteral("输液泵"), QStringLiteral("台"), "1003"));
    m_ui.click("BtnSave");
    QCOMPARE(m_window->Mode(), 0);
    QCOMPARE(value("select YTID00 from SB_CGJHMX").toString(), QStringLiteral("2"));
}

// The blank line the grid appends (eight or more blank cells) goes at the save; a line with four
// blank cells is checked like any other.
void TestPurchasePlan::trailingBlankLineIsDropped()
{
    open();
    beginPlan();
    fillLine(0, 2, 12000);
    // nextLine appends a blank line, making two rows; the save must drop it and store one line.
    QVERIFY(m_ui.nextLine());
    QCOMPARE(m_ui.rowCount(), 2);
    m_ui.click("BtnSave");
    QCOMPARE(m_window->Mode(), 0);
    QCOMPARE(value("select count(*) from SB_CGJHMX").toInt(), 1);

    m_ui.click("BtnEdit");
    const int row = appendLine();
    // Eight of the twelve cells filled leaves four blank, below the drop threshold, so the line is
    // checked and its missing name refused, with the cursor on that row.
    for (const char *field : {"GG0000", "XH0000", "SL0000", "DJ0000", "XXYT00", "DHBMMC", "LXR000", "LXDH00"})
        setCell(row, field, QStringLiteral("1"));
    m_boxes->ok();
    m_ui.click("BtnSave");
    QCOMPARE(m_boxes->lastText(), QStringLiteral("资产名称不能为空!"));
    QCOMPARE(m_ui.grid()->currentRow(), row);
    QCOMPARE(m_window->Mode(), 2);
}

void TestPurchasePlan::calledUpMeanwhile_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("edit") << "edit";
    QTest::newRow("save") << "save";
    QTest::newRow("delete") << "delete";
}

// A receipt calls the plan up on another workstation: the plan is neither reopened, rewritten nor
// deleted, and the user is told.
void TestPurchasePlan::calledUpMeanwhile()
{
    QFETCH(QString, action);
    // Stored before open, so the window shows it; for "save" the edit and new quantity 5 are made
    // before the other workstation acts.
    const qint64 id = storedPlan();
    open();
    QCOMPARE(m_window->CurrentId(), id);
    if (action == QLatin1String("save")) {
        m_ui.click("BtnEdit");
        setCell(0, "SL0000", 5);
    }
    // A second connection commits CGJHBZ '1' for the plan while the window still holds it, which
    // the test treats as a receipt calling it up.
    auto other = m_data->openSecond();
    other->exec(QStringLiteral("update SB_CGJH00 set CGJHBZ='1' where CGJHID=:ID"), {{"ID", id}});
    other->commit();

    m_boxes->ok();
    if (action == QLatin1String("edit")) {
        m_ui.click("BtnEdit");
        QCOMPARE(m_boxes->lastText(), QStringLiteral("没有找到要修改的内容！"));
        QCOMPARE(m_boxes->lastIcon(), QMessageBox::Information);
        QCOMPARE(m_window->Mode(), 0);
        QCOMPARE(m_window->CurrentId(), 0); // a called-up plan is no longer shown
    } else if (action == QLatin1String("save")) {
        m_ui.click("BtnSave");
        QCOMPARE(m_boxes->lastText(), QStringLiteral("没有找到要修改的内容！"));
        QCOMPARE(m_window->Mode(), 2);
    } else {
        m_ui.click("BtnDelete");
        QCOMPARE(m_boxes->lastText(), QStringLiteral("该采购单已登记入库无法删除"));
    }
    // Whatever the action, the flag stays '1' and the quantity stays 2, so the edited 5 was never
    // written.
    QCOMPARE(value("select CGJHBZ from SB_CGJH00 where CGJHID=:ID", {{"ID", id}}).toString(),
             QStringLiteral("1"));
    QCOMPARE(value("select SL0000 from SB_CGJHMX where CGJHID=:ID", {{"ID", id}}).toDouble(), 2.0);
}

void TestPurchasePlan::failedLinesLeaveNothing()
{
    // While fail_once has a row the trigger aborts every line insert; the server form uses a
    // trigger function and the embedded form RAISE(ABORT), both raising "line refused".
    db().execScript(QStringLiteral("CREATE TABLE fail_once (x INTEGER);"
                                   "INSERT INTO fail_once VALUES (1);"));
    if (db().isServer())
        db().execScript(QStringLiteral(
            "CREATE FUNCTION fail_plan_line() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF (SELECT count(*) FROM fail_once) > 0 THEN RAISE EXCEPTION 'line refused'; END IF; "
            "RETURN NEW; END $$;"
            "CREATE TRIGGER fail_plan_line BEFORE INSERT ON SB_CGJHMX FOR EACH ROW EXECUTE FUNCTION "
            "fail_plan_line();"));
    else
        db().execScript(QStringLiteral("CREATE TRIGGER fail_plan_line BEFORE INSERT ON SB_CGJHMX WHEN "
                                       "(SELECT count(*) FROM fail_once) > 0 "
                                       "BEGIN SELECT RAISE(ABORT, 'line refused'); END;"));
    db().commit();
    open();
    beginPlan();
    fillLine(0, 2, 12000);
    setCell(0, "CJMC00", QStringLiteral("新达医疗"));
    const int suppliers = value("select count(*) from BM_CJ0000").toInt();
    QString caption;
    QString detail;
    // Captures the error dialog's caption and detail instead of a queued answer, so the detail can
    // be checked for the trigger's text.
    m_boxes->expectErrorDialog(&caption, &detail);
    m_ui.click("BtnSave");
    QVERIFY2(detail.contains(QStringLiteral("line refused")), qPrintable(detail));
    // The window stays in adding with its one line, and no header, line or new supplier remains,
    // so all three inserts were undone together.
    QCOMPARE(m_window->Mode(), 1);
    QCOMPARE(m_ui.rowCount(), 1);
    QCOMPARE(value("select count(*) from SB_CGJH00").toInt(), 0);
    QCOMPARE(value("select count(*) from SB_CGJHMX").toInt(), 0);
    QCOMPARE(value("select count(*) from BM_CJ0000").toInt(), suppliers);

    // With fail_once emptied the same save is repeated and succeeds, adding the typed supplier
    // exactly once.
    db().exec(QStringLiteral("delete from fail_once"));
    db().commit();
    m_ui.click("BtnSave");
    QCOMPARE(m_window->Mode(), 0);
    QCOMPARE(value("select count(*) from SB_CGJH00").toInt(), 1);
    QCOMPARE(value("select count(*) from SB_CGJHMX").toInt(), 1);
    QCOMPARE(value("select count(*) from BM_CJ0000").toInt(), suppliers + 1);
}

void TestPurchasePlan::deleteRemovesPlanAndLines()
{
    // Two plans, so that after deleting the older one the window can be seen to move to the newest
    // open plan.
    const qint64 older = storedPlan();
    const qint64 newest = storedPlan();
    open();
    QCOMPARE(m_window->CurrentId(), newest);
    // Answering no to the confirmation must leave both plans.
    m_boxes->no();
    m_ui.click("BtnDelete");
    QCOMPARE(value("select count(*) from SB_CGJH00").toInt(), 2);
    m_ui.click("BtnPrior");
    QCOMPARE(m_window->CurrentId(), older);
    m_boxes->yes();
    m_ui.click("BtnDelete");
    QCOMPARE(m_boxes->lastText(), QStringLiteral("删除当前采购单所有数据，真的吗?"));
    QCOMPARE(value("select count(*) from SB_CGJH00 where CGJHID=:ID", {{"ID", older}}).toInt(), 0);
    QCOMPARE(value("select count(*) from SB_CGJHMX where CGJHID=:ID", {{"ID", older}}).toInt(), 0);
    QCOMPARE(m_window->CurrentId(), newest); // the newest open plan is shown
    QCOMPARE(value("select count(*) from SB_CGJHMX").toInt(), 1);
}

void TestPurchasePlan::printsTheGridWithItsSubtitle()
{
    open();
    beginPlan();
    fillLine(0, 2, 12000);
    m_ui.click("BtnSave");
    QCOMPARE(m_window->Mode(), 0);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plan.pdf"));
    // The handler prints the grid window's book to a PDF in the temporary directory and rejects
    // the dialog, so the printed text can be read back.
    m_boxes->script.handleDialog([&file](QDialog &dialog) {
        auto *window = qobject_cast<TfrmPrintGrid *>(&dialog);
        QVERIFY(window);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        window->F1Book1->printTo(&printer);
        dialog.reject();
    });
    m_ui.click("BtnPrint");
    const QString text = PdfTools::text(file);
    QVERIFY2(text.contains(QStringLiteral("采 购 计 划 单")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("采购人:李采购")));
    QVERIFY(text.contains(QStringLiteral("计划单号:") + m_ui.find<QLineEdit>("EditJHDH")->text()));
    QVERIFY(text.contains(QStringLiteral("医疗"))); // the use by its name
    QVERIFY(text.contains(QStringLiteral("制表人: 库管员")));
    // The grid shows the use's code column again.
    QCOMPARE(m_ui.grid()->column(m_ui.column("YTID00")).fieldName, QStringLiteral("YTID00"));
    QCOMPARE(m_ui.cellText(0, "YTID00"), QStringLiteral("医疗"));
}

QTEST_MAIN(TestPurchasePlan)
#include "tst_purchaseplan.moc"
