// The two dialogs of the receipt entry on a real database: the accessory dialog of one line
// (lookup over the name cell, computed quantity and amount, the line's accessory flag, the status
// rule and a receipt posted while the dialog is open) and the plan picker (open plans only, the
// type filter, the lines of the current plan, the result of each way of closing it).

#include "../StockDocSetup.h"
#include "DataGrid.h"
#include "InHouseEdits.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "Money.h"
#include "Query.h"
#include "ReceiptAccessoryRules.h"
#include "Session.h"
#include "UnitSB_CGDDY.h"
#include "UnitSB_RKDFJ.h"
#include "WindowDriver.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace {

constexpr int kStore = 201;
constexpr int kKeeper = 1002;

// The chosen row of the accessory's asset-name lookup, in the order of its columns.
const QStringList kLeadRow{"导联线", "根", "02010002", "dlx", "", "1002"};

} // namespace

class TestReceiptAccessory : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void computedValues_data();
    void computedValues();
    void statusRule_data();
    void statusRule();

    void addThroughTheLookup();
    void emptyLineAfterEnterIsNotSaved();
    void deleteLastClearsTheFlag();
    void postedWhileOpenIsRefused();
    void failedSaveLeavesNothing();

    void pickerListsOpenPlans();
    void pickerResult_data();
    void pickerResult();

private:
    HisConnection &db() { return m_data->db(); }
    QVariant value(const QString &sql, const QVariantHash &params = {}) { return m_data->value(sql, params); }
    // A receipt of one line of quantity 3 in the status given; returns the line's id.
    qint64 storedLine(const QString &status);
    void openDialog(qint64 line);
    // Types into the name cell, takes the chosen row in the lookup and leaves it with Enter.
    void chooseAccessory(int row);
    // The same through the lookup's popup: the code typed is searched in the catalogue view.
    void searchAccessory(int row)
    {
        QCOMPARE(m_ui.chooseInCell(row, "FJSBMC", "EditFJMC", QStringLiteral("02010002")), QString());
        QCOMPARE(m_ui.cellText(row, "FJSBMC"), QStringLiteral("导联线"));
        QCOMPARE(m_dialog->Grid()->column(m_dialog->Grid()->currentColumn()).fieldName,
                 QStringLiteral("GG0000"));
    }
    void insertPlan(int id, const QString &flag, int type, const QString &date);

    std::unique_ptr<StockDocSetup::DataFixture> m_data;
    std::unique_ptr<Boxes> m_boxes;
    QPointer<TfrmSB_RKDFJ> m_dialog;
    WindowDriver m_ui{nullptr, "DbgEhFJ"};
    qint64 m_receipt = 0;
};

void TestReceiptAccessory::init()
{
    m_data = std::make_unique<StockDocSetup::DataFixture>();
    StockDocSetup::insertDemoStore(db());
    loginAs(kKeeper, kStore);
    readSystemParams();
    m_boxes = std::make_unique<Boxes>();
}

void TestReceiptAccessory::cleanup()
{
    delete m_dialog;
    QCOMPARE(m_boxes->pending(), 0);
    m_boxes.reset();
    forgetSession();
    m_data.reset();
}

qint64 TestReceiptAccessory::storedLine(const QString &status)
{
    m_receipt = db().nextVal(QStringLiteral("SQ_SB_RCK000_RCKID0"));
    db().exec(
        QStringLiteral("insert into SB_RCK000 (RCKID0,RCKDH0,LXID00,DJLX00,CKBH00,BGY000,LRR000,DJRQ00,"
                       "DJSJ00,SHBZ00) values (:ID,'2026000001',1,'1',201,:U,:U,'20260101','10:00:00',:S)"),
        {{"ID", m_receipt}, {"U", kKeeper}, {"S", status}});
    const qint64 line = db().nextVal(QStringLiteral("SQ_SB_RCKMX0_MXID00"));
    db().exec(
        QStringLiteral("insert into SB_RCKMX0 (RCMXID,RCKID0,SBID00,ZWPM00,SL0000,DJ0000,ZJE000,FJBZ00) "
                       "values (:L,:ID,1001,'心电监护仪',3,100,300,'2')"),
        {{"L", line}, {"ID", m_receipt}});
    db().commit();
    return line;
}

void TestReceiptAccessory::openDialog(qint64 line)
{
    m_dialog = new TfrmSB_RKDFJ;
    m_dialog->setProperty("RCMXID", line);
    m_dialog->setProperty("ZWPM00", QStringLiteral("心电监护仪"));
    m_dialog->setProperty("SL0000", 3);
    m_dialog->setProperty("DJ0000", 100);
    m_ui.setWindow(m_dialog);
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog));
}

void TestReceiptAccessory::chooseAccessory(int row)
{
    m_ui.typeInCell(row, "FJSBMC", Qt::Key_D);
    auto *edit = m_ui.find<TInputEditBDE>("EditFJMC");
    QVERIFY(edit->isVisible());
    edit->ResultList = kLeadRow;
    edit->setText(kLeadRow.first());
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(!edit->isVisible());
    // Enter in the lookup goes on to the 规格 column.
    QCOMPARE(m_dialog->Grid()->column(m_dialog->Grid()->currentColumn()).fieldName, QStringLiteral("GG0000"));
}

void TestReceiptAccessory::insertPlan(int id, const QString &flag, int type, const QString &date)
{
    // The demo's own plan is not one of the test's.
    db().exec(QStringLiteral("delete from SB_CGJHMX where CGJHID=1"));
    db().exec(QStringLiteral("delete from SB_CGJH00 where CGJHID=1"));
    db().exec(QStringLiteral("insert into SB_CGJH00 (CGJHID,CGLXID,CGJHDH,CGJHRQ,CGJHSJ,CGJHBZ,CKBH00) "
                             "values (:ID,:T,:NO,:D,'09:00:00',:F,201)"),
              {{"ID", id}, {"T", type}, {"NO", QStringLiteral("PL%1").arg(id)}, {"D", date}, {"F", flag}});
    for (int i = 0; i < 2; ++i)
        db().exec(QStringLiteral("insert into SB_CGJHMX (CGMXID,CGJHID,SBID00,SBMC00,SL0000,DJ0000,YTID00) "
                                 "values (:M,:ID,1001,'心电监护仪',1,100,'2')"),
                  {{"M", id * 10 + i}, {"ID", id}});
}

// --- the rules unit -------------------------------------------------------------------------------

void TestReceiptAccessory::computedValues_data()
{
    QTest::addColumn<QVariant>("perItem");
    QTest::addColumn<QVariant>("main");
    QTest::addColumn<QVariant>("price");
    QTest::addColumn<QVariant>("quantity");
    QTest::addColumn<QVariant>("amount");
    QTest::newRow("2 x 3 at 10") << QVariant(2) << QVariant(3) << QVariant(10) << QVariant(6.0)
                                 << QVariant(60.0);
    QTest::newRow("typed texts") << QVariant("2") << QVariant("3") << QVariant("10.00") << QVariant(6.0)
                                 << QVariant(60.0);
    QTest::newRow("cents rounded") << QVariant(1) << QVariant(3) << QVariant(0.335) << QVariant(3.0)
                                   << QVariant(1.01);
    QTest::newRow("no count") << QVariant() << QVariant(3) << QVariant(10) << QVariant() << QVariant();
    QTest::newRow("no price") << QVariant(2) << QVariant(3) << QVariant() << QVariant(6.0) << QVariant();
}

void TestReceiptAccessory::computedValues()
{
    QFETCH(QVariant, perItem);
    QFETCH(QVariant, main);
    QFETCH(QVariant, price);
    QFETCH(QVariant, quantity);
    QFETCH(QVariant, amount);
    const QVariant sl = ReceiptAccessory::quantityOf(perItem, main);
    const QVariant je = ReceiptAccessory::amountOf(sl, price);
    QCOMPARE(sl.isNull(), quantity.isNull());
    QCOMPARE(je.isNull(), amount.isNull());
    if (!quantity.isNull())
        QVERIFY(Money::same(sl, quantity));
    if (!amount.isNull())
        QVERIFY2(Money::same(je, amount), qPrintable(je.toString()));
}

void TestReceiptAccessory::statusRule_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("add");
    QTest::addColumn<bool>("change");
    QTest::newRow("entered 1") << "1" << true << true;
    QTest::newRow("status 0") << "0" << true << false;
    QTest::newRow("posted 2") << "2" << false << false;
    QTest::newRow("cancelled") << "9" << false << false;
    QTest::newRow("no receipt") << "" << false << false;
}

// Adding needs a status beginning with "0" or "1"; editing and deleting exactly "1".
void TestReceiptAccessory::statusRule()
{
    QFETCH(QString, status);
    QFETCH(bool, add);
    QFETCH(bool, change);
    using ReceiptAccessory::Change;
    QCOMPARE(ReceiptAccessory::allows(Change::Add, status), add);
    QCOMPARE(ReceiptAccessory::allows(Change::Edit, status), change);
    QCOMPARE(ReceiptAccessory::allows(Change::Delete, status), change);

    // The dialog warns with the receipt's status and stays in browse mode.
    const qint64 line = storedLine(status.isEmpty() ? QStringLiteral("1") : status);
    if (status.isEmpty()) {
        db().exec(QStringLiteral("delete from SB_RCK000"));
        db().commit();
    }
    openDialog(line);
    if (!add)
        m_boxes->ok();
    m_ui.click("BtnAdd");
    if (!add)
        QCOMPARE(m_boxes->lastText(), QStringLiteral("该入库单已经审核无法增加"));
    QCOMPARE(m_dialog->Mode(), add ? 1 : 0);
    m_ui.click("BtnCancel");
    if (!change)
        m_boxes->ok();
    m_ui.click("BtnEdit");
    if (!change)
        QCOMPARE(m_boxes->lastText(), QStringLiteral("该入库单已经审核无法修改"));
    QCOMPARE(m_dialog->Mode(), change ? 2 : 0);
}

// --- the accessory dialog -------------------------------------------------------------------------

// The road of the example: main quantity 3, two leads per item at 10.00 give 6 and 60.00;
// every column the lookup fills is written, every row carries the receipt, the line is flagged.
void TestReceiptAccessory::addThroughTheLookup()
{
    const qint64 line = storedLine(QStringLiteral("1"));
    openDialog(line);
    QCOMPARE(m_ui.find<QLineEdit>("EdtSL")->text(), QStringLiteral("3"));
    QVERIFY(m_dialog->Grid()->isReadOnly());
    m_ui.click("BtnAdd");
    QCOMPARE(m_dialog->Mode(), 1);
    QCOMPARE(m_ui.find<QLabel>("StatusPanel1")->text(), QStringLiteral("CTRL+DEL键，删除当前记录！"));
    chooseAccessory(0);
    QCOMPARE(m_ui.cellText(0, "SBBH00"), QStringLiteral("02010002"));
    QCOMPARE(m_ui.cellText(0, "JLDW00"), QStringLiteral("根"));
    QVERIFY(m_ui.setCell(0, "GG0000", QStringLiteral("1.5m")));
    QVERIFY(m_ui.setCell(0, "DJ0000", QStringLiteral("10.00")));
    QVERIFY(m_ui.setCell(0, "DJSL00", QStringLiteral("2")));
    QCOMPARE(m_ui.cellText(0, "SL0000"), QStringLiteral("6"));
    QCOMPARE(m_ui.cellText(0, "ZJE000"), QStringLiteral("60.00"));

    m_ui.click("BtnSave");
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QCOMPARE(value("select count(*) from SB_RCKFJ0").toInt(), 1);
    const auto stored = [this](const char *field) {
        return value(QStringLiteral("select %1 from SB_RCKFJ0").arg(QLatin1String(field)));
    };
    QCOMPARE(stored("FJSBMC").toString(), QStringLiteral("导联线"));
    QCOMPARE(stored("SBID00").toLongLong(), 1002);
    QCOMPARE(stored("JLDW00").toString(), QStringLiteral("根"));
    QVERIFY(Money::same(stored("SL0000"), 6));
    QVERIFY(Money::same(stored("ZJE000"), 60));
    QCOMPARE(stored("RCKID0").toLongLong(), m_receipt);
    QCOMPARE(stored("RCMXID").toLongLong(), line);
    QCOMPARE(value("select FJBZ00 from SB_RCKMX0").toString(), QStringLiteral("1"));
}

// A blank required cell refuses the save with its label and nothing is written; deleting the
// last accessory sets the flag back to "2".
// Enter past the last column of a typed line appends an empty one; 保存 saves the typed line alone
// and says nothing of the empty one.
void TestReceiptAccessory::emptyLineAfterEnterIsNotSaved()
{
    openDialog(storedLine(QStringLiteral("1")));
    m_ui.click("BtnAdd");
    searchAccessory(0);
    m_ui.type(QStringLiteral("1.5m"));
    m_ui.enter();
    m_ui.enter(); // 型号 left empty
    m_ui.type(QStringLiteral("10"));
    m_ui.enter();
    m_ui.type(QStringLiteral("2"));
    m_ui.enter(); // past the last column: checked, and a line appended
    QCOMPARE(m_ui.rowCount(), 2);
    QCOMPARE(m_dialog->Grid()->currentRow(), 1);
    m_ui.click("BtnSave");
    QCOMPARE(m_boxes->shown().size(), 0);
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QCOMPARE(value("select count(*) from SB_RCKFJ0").toInt(), 1);
    QCOMPARE(value("select FJSBMC||'|'||GG0000||'|'||DJSL00||'|'||SL0000 from SB_RCKFJ0").toString(),
             QStringLiteral("导联线|1.5m|2|6"));
}

void TestReceiptAccessory::deleteLastClearsTheFlag()
{
    const qint64 line = storedLine(QStringLiteral("1"));
    openDialog(line);
    m_ui.click("BtnAdd");
    searchAccessory(0);
    QVERIFY(m_ui.setCell(0, "GG0000", QStringLiteral("1.5m")));
    QVERIFY(m_ui.setCell(0, "DJ0000", QStringLiteral("10")));
    m_boxes->ok();
    m_ui.click("BtnSave");
    QCOMPARE(m_boxes->lastText(), QStringLiteral("单件数量不能为空!"));
    QCOMPARE(m_dialog->Mode(), 1);
    QCOMPARE(value("select count(*) from SB_RCKFJ0").toInt(), 0);
    QVERIFY(m_ui.setCell(0, "DJSL00", QStringLiteral("1")));
    m_ui.click("BtnSave");
    QCOMPARE(value("select FJBZ00 from SB_RCKMX0").toString(), QStringLiteral("1"));
    delete m_dialog;

    openDialog(line);
    QCOMPARE(m_dialog->Grid()->rowCount(), 1);
    m_boxes->yes();
    m_ui.click("BtnDelete");
    QCOMPARE(m_boxes->lastText(), QStringLiteral("真的要删除吗?"));
    QCOMPARE(value("select count(*) from SB_RCKFJ0").toInt(), 0);
    QCOMPARE(value("select FJBZ00 from SB_RCKMX0").toString(), QStringLiteral("2"));
    QCOMPARE(m_dialog->Grid()->rowCount(), 0);
}

// The receipt is posted by another workstation while the dialog is open: the save is refused,
// nothing is written and the rows stay for the user.
void TestReceiptAccessory::postedWhileOpenIsRefused()
{
    const qint64 line = storedLine(QStringLiteral("1"));
    openDialog(line);
    m_ui.click("BtnAdd");
    chooseAccessory(0);
    QVERIFY(m_ui.setCell(0, "GG0000", QStringLiteral("1.5m")));
    QVERIFY(m_ui.setCell(0, "DJ0000", QStringLiteral("10")));
    QVERIFY(m_ui.setCell(0, "DJSL00", QStringLiteral("1")));

    auto other = m_data->openSecond();
    other->exec(QStringLiteral("update SB_RCK000 set SHBZ00='2' where RCKID0=:ID"), {{"ID", m_receipt}});
    other->commit();

    m_boxes->ok();
    m_ui.click("BtnSave");
    QCOMPARE(m_boxes->lastText(), QStringLiteral("该入库单已经审核无法增加"));
    QCOMPARE(m_dialog->Mode(), 1);
    QCOMPARE(m_dialog->Grid()->rowCount(), 1);
    QCOMPARE(value("select count(*) from SB_RCKFJ0").toInt(), 0);
    QCOMPARE(value("select FJBZ00 from SB_RCKMX0").toString(), QStringLiteral("2"));
}

// A row the database refuses rolls the whole save back: the row written before it and the flag
// are gone, the rows stay in the dialog.
void TestReceiptAccessory::failedSaveLeavesNothing()
{
    const qint64 line = storedLine(QStringLiteral("1"));
    // The second row's id is already taken (by an accessory of another line).
    const qint64 next = db().nextVal(QStringLiteral("SQ_SB_RCKFJ0_FJMXID")) + 2;
    db().exec(QStringLiteral("insert into SB_RCKFJ0 (FJMXID,RCMXID,SBID00,FJSBMC) values (:ID,-1,1002,'x')"),
              {{"ID", next}});
    db().commit();
    openDialog(line);
    m_ui.click("BtnAdd");
    for (int row = 0; row < 2; ++row) {
        if (row > 0)
            m_dialog->Rows()->Append();
        chooseAccessory(row);
        QVERIFY(m_ui.setCell(row, "GG0000", QStringLiteral("1.5m")));
        QVERIFY(m_ui.setCell(row, "DJ0000", QStringLiteral("10")));
        QVERIFY(m_ui.setCell(row, "DJSL00", QStringLiteral("1")));
    }
    QString caption;
    QString detail;
    m_boxes->expectErrorDialog(&caption, &detail);
    m_ui.click("BtnSave");
    QCOMPARE(caption, QStringLiteral("提示"));
    QVERIFY(!detail.isEmpty());
    QCOMPARE(m_dialog->Mode(), 1);
    QCOMPARE(m_dialog->Grid()->rowCount(), 2);
    QCOMPARE(value("select count(*) from SB_RCKFJ0 where RCMXID=:L", {{"L", line}}).toInt(), 0);
    QCOMPARE(value("select FJBZ00 from SB_RCKMX0").toString(), QStringLiteral("2"));
}

// --- the plan picker ------------------------------------------------------------------------------

// Only open plans of the date range are listed, ordered by id, of every store; the type filter
// compares the plan's type with the purchase method's code; the lines follow the current plan
// and "调用(&A)" follows its flag.
void TestReceiptAccessory::pickerListsOpenPlans()
{
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    insertPlan(12, QStringLiteral("0"), 2, today);
    insertPlan(11, QStringLiteral("0"), 1, today);
    insertPlan(13, QStringLiteral("1"), 1, today);
    insertPlan(14, QStringLiteral("0"), 1, QStringLiteral("20200101"));
    db().exec(QStringLiteral("update SB_CGJH00 set CKBH00=999 where CGJHID=12"));
    db().commit();
    TfrmSB_CGDDY picker;
    picker.show();
    QueryView *view = picker.View();
    QCOMPARE(view->List->RecordCount(), 2);
    QCOMPARE(view->List->value(0, view->List->fieldIndex("CGJHID")).toInt(), 11);
    QCOMPARE(view->List->value(1, view->List->fieldIndex("CGJHID")).toInt(), 12);
    QCOMPARE(view->Detail->RecordCount(), 2);
    QVERIFY(picker.BtnDY->isEnabled());
    QCOMPARE(
        view->Grid->model()->headerData(view->Grid->columnIndexByField("CGJHBZ"), Qt::Horizontal).toString(),
        QStringLiteral("调用标志"));

    const int type = view->CmbLX->findText(QStringLiteral("公开招标"));
    QVERIFY(type >= 0);
    view->CmbLX->setCurrentIndex(type);
    emit view->CmbLX->activated(type); // as choosing it does
    QCOMPARE(view->List->RecordCount(), 1);
    QCOMPARE(view->CurrentKey().toInt(), 11);

    // Delete in the type list clears the type and lists every type again.
    view->CmbLX->setFocus();
    QTest::keyClick(view->CmbLX, Qt::Key_Delete);
    QCOMPARE(view->List->RecordCount(), 2);

    // A reversed range is put right with its message.
    m_boxes->ok();
    view->DtpQSRQ->setDate(QDate::currentDate().addDays(1));
    view->DtpQSRQCloseUp();
    QCOMPARE(m_boxes->lastText(), QStringLiteral("起始日期不能大于终止日期!"));
    QCOMPARE(view->DtpQSRQ->date(), view->DtpZZRQ->date());
}

void TestReceiptAccessory::pickerResult_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    QTest::newRow("调用") << "BtnDY" << 21;
    QTest::newRow("退出") << "BtnExit" << 0;
    QTest::newRow("close box") << "" << 0;
}

void TestReceiptAccessory::pickerResult()
{
    QFETCH(QString, how);
    QFETCH(int, result);
    insertPlan(21, QStringLiteral("0"), 1, QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    db().commit();
    int seen = -1;
    m_boxes->script.handleDialog([&](QDialog &dialog) {
        auto *picker = qobject_cast<TfrmSB_CGDDY *>(&dialog);
        QVERIFY(picker);
        if (how.isEmpty())
            dialog.close();
        else
            QTest::mouseClick(dialog.findChild<QPushButton *>(how), Qt::LeftButton);
    });
    TfrmSB_CGDDY picker;
    seen = MessageDialogs::execDialog(picker);
    QCOMPARE(seen, result);
}

QTEST_MAIN(TestReceiptAccessory)
#include "tst_receiptaccessory.moc"
