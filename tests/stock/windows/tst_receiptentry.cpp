// The receipt entry window on a real database: new receipts typed through its header, cell
// lookups and grid, the line checks and their switches, the person and supplier rules, the
// status rules of editing and deleting, failed saves, browsing and the store rule.

#include "../StockDocSetup.h"
#include "DataGrid.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "SysLogin.h"
#include "SysParameter.h"
#include "SysUserParams.h"
#include "UnitMain.h"
#include "StockWindows.h"
#include "UnitSB_RKDSR.h"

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
constexpr int kKeeper = 1002; // KG01, the store's keeper, who enters the receipts

// The chosen row of the asset-name lookup, in the order of its columns.
QStringList monitorRow()
{
    return {"心电监护仪", "台", "BSM-2301", "12000", "A型", "02010001",
            "xdjhy",      "",   "1001",     "0",     "5",   "专用设备"};
}

} // namespace

class TestReceiptEntry : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newReceiptThroughTheWindow();
    void lineChecks_data();
    void lineChecks();
    void lineLimit();
    void keeperRule_data();
    void keeperRule();
    void editStatusRule_data();
    void editStatusRule();
    void postedMeanwhileIsNotRewritten();
    void supplierRegisteredOnce();
    void failedSaveKeepsLinesAndSecondSaveStoresOnce();
    void deleteAnsweredNoShowsNewest();
    void deleteRemovesDocument();
    void findByNumberBindsTheText();
    void notAStoreCloses();
    void lineRules_data();
    void lineRules();
    void defaultPersonsAndLockedAcceptor();
    void purchasePlanCalledUpAndReleased();
    void accessoriesFollowQuantity();
    void findByNumberInServerYear();
    void dialogsOpenThroughTheRegistry();
    void headerEnterChain();

private:
    HisConnection &db() { return m_data->db(); }
    void setSwitch(const QString &name, const QString &value);
    void open();
    template <typename T> T *find(const char *name) const
    {
        T *child = m_window->findChild<T *>(QLatin1String(name));
        if (!child)
            qFatal("no control %s", name);
        return child;
    }
    void click(const char *name) { QTest::mouseClick(find<QToolButton>(name), Qt::LeftButton); }
    DataGrid *grid() const { return find<DataGrid>("DbgEhZSB"); }
    int column(const char *field) const { return grid()->columnIndexByField(QLatin1String(field)); }
    void setCell(int row, const char *field, const QVariant &value);
    QVariant cell(int row, const char *field) const { return grid()->cellValue(row, column(field)); }
    void chooseAsset(int row);
    void choosePerson(const char *edit, int id, const QString &name);
    // "增加", a type and the keeper; one line of the asset with quantity and price.
    void beginReceipt();
    void fillLine(int row, const QVariant &quantity, const QVariant &price);
    int appendLine();
    void ok(int times = 1);
    QString lastMessage() const
    {
        return m_script->messages().isEmpty() ? QString() : m_script->messages().last().text;
    }
    QVariant value(const QString &sql, const QVariantHash &params = {});
    qint64 storedReceipt(const QString &status);

    std::unique_ptr<StockDocSetup::DataFixture> m_data;
    std::unique_ptr<MessageDialogs::Script> m_script;
    QPointer<TfrmSB_RKDSR> m_window;
};

void TestReceiptEntry::init()
{
    m_data = std::make_unique<StockDocSetup::DataFixture>();
    StockDocSetup::insertDemoStore(db());
    LoginState = LoginRecord();
    LoginState.SystemCode = QStringLiteral("G");
    LoginState.CurUserID = kKeeper;
    LoginState.CurDeptID = kStore;
    RestoreParamDefaults();
    Param_SB_RKDQR_List.fill(QStringLiteral("N"));
    Param_SB_RYGSCS_List.fill(QStringLiteral("N"));
    SysParams = std::make_unique<Tparameter>(QStringLiteral("G"));
    m_script = std::make_unique<MessageDialogs::Script>();
}

void TestReceiptEntry::cleanup()
{
    delete m_window;
    QCOMPARE(m_script->pending(), 0);
    m_script.reset();
    SysParams.reset();
    m_data.reset();
}

void TestReceiptEntry::setSwitch(const QString &name, const QString &value)
{
    db().exec(QStringLiteral("delete from XT_XTCS00 where NAME00=:N"), {{"N", name}});
    db().exec(QStringLiteral("insert into XT_XTCS00 (NAME00, VALUE0, SYXT00) values (:N, :V, 'G')"),
              {{"N", name}, {"V", value}});
    db().commit();
    SysParams = std::make_unique<Tparameter>(QStringLiteral("G"));
}

void TestReceiptEntry::open()
{
    m_window = new TfrmSB_RKDSR;
    m_window->show();
    QCoreApplication::processEvents();
}

void TestReceiptEntry::setCell(int row, const char *field, const QVariant &value)
{
    QAbstractItemModel *model = grid()->model();
    QVERIFY2(model->setData(model->index(row, column(field)), value, Qt::EditRole), field);
}

void TestReceiptEntry::chooseAsset(int row)
{
    grid()->setCurrentCell(row, column("ZWPM00"));
    grid()->setFocus();
    QTest::keyClick(grid(), Qt::Key_X);
    auto *lookup = find<TInputEditBDE>("EditZWPM");
    QVERIFY(lookup->isVisible());
    QCOMPARE(lookup->text(), QStringLiteral("x"));
    lookup->ResultList = monitorRow();
    lookup->setText(monitorRow().first());
    QTest::keyClick(lookup, Qt::Key_Return);
    QVERIFY(!lookup->isVisible());
    QCOMPARE(grid()->currentColumn(), column("GG0000"));
}

void TestReceiptEntry::choosePerson(const char *edit, int id, const QString &name)
{
    auto *lookup = find<TInputEditBDE>(edit);
    lookup->setText(name);
    lookup->ResultList = QStringList{name, QString(), QString(), QString::number(id), QString(), QString()};
}

void TestReceiptEntry::beginReceipt()
{
    click("BtnAdd");
    QCOMPARE(m_window->Mode(), 1);
    find<QComboBox>("CmbRKLX")->setCurrentIndex(0);
    choosePerson("EditBGR", kKeeper, QStringLiteral("库管员"));
}

void TestReceiptEntry::fillLine(int row, const QVariant &quantity, const QVariant &price)
{
    chooseAsset(row);
    setCell(row, "SL0000", quantity);
    setCell(row, "DJ0000", price);
}

int TestReceiptEntry::appendLine()
{
    Query *lines = m_window->LineQuery();
    lines->Append();
    return grid()->rowCount() - 1;
}

void TestReceiptEntry::ok(int times)
{
    for (int i = 0; i < times; ++i)
        m_script->answer(QMessageBox::Ok);
}

QVariant TestReceiptEntry::value(const QString &sql, const QVariantHash &params)
{
    Query q;
    q.SetSQL(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.Open();
    return q.IsEmpty() ? QVariant() : q.value(0, 0);
}

qint64 TestReceiptEntry::storedReceipt(const QString &status)
{
    const qint64 id = db().nextVal(QStringLiteral("SQ_SB_RCK000_RCKID0"));
    db().exec(QStringLiteral("insert into SB_RCK000 (RCKID0,RCKDH0,LXID00,DJLX00,CKBH00,BGY000,LRR000,DJRQ00,"
                             "DJSJ00,SHBZ00) values (:ID,:NO,1,'1',201,:U,:U,'20260101','10:00:00',:S)"),
              {{"ID", id},
               {"NO", QStringLiteral("2026%1").arg(id, 6, 10, QLatin1Char('0'))},
               {"U", kKeeper},
               {"S", status}});
    db().exec(
        QStringLiteral("insert into SB_RCKMX0 (RCMXID,RCKID0,SBID00,ZWPM00,SL0000,DJ0000,ZJE000,FJBZ00,"
                       "SHJSZJ,SYNX00) values (SQ_SB_RCKMX0_MXID00.NEXTVAL,:ID,1001,'心电监护仪',1,100,100,"
                       "'2','1',5)"),
        {{"ID", id}});
    db().commit();
    return id;
}

// --- tests ------------------------------------------------------------------------------------------

void TestReceiptEntry::newReceiptThroughTheWindow()
{
    open();
    QCOMPARE(m_window->windowTitle(), QStringLiteral("入库单输入"));
    QCOMPARE(find<QLabel>("StatusPanel0")->text(), QStringLiteral("浏览"));
    QVERIFY(!find<QToolButton>("BtnCG")->isEnabled());
    beginReceipt();
    QVERIFY(find<QToolButton>("BtnCG")->isEnabled());
    QVERIFY(!find<QToolButton>("BtnAdd")->isEnabled());
    QCOMPARE(find<QLineEdit>("EditDJZT")->text(), QStringLiteral("未审核"));
    QCOMPARE(find<QComboBox>("CmbCKMC")->currentData().toInt(), kStore);
    const QString number = find<QLineEdit>("EditRKDH")->text();
    QCOMPARE(number.size(), 10);
    fillLine(0, QStringLiteral("2"), QStringLiteral("12000.50"));
    QCOMPARE(cell(0, "ZJE000").toDouble(), 24001.0);
    QCOMPARE(cell(0, "SHJSZJ").toString(), QStringLiteral("1"));
    setCell(0, "FPH000", QStringLiteral("FP-001"));
    setCell(0, "FPRQ00", QStringLiteral("20260105"));

    // Enter past the last column checks the line and appends one copying invoice number and date.
    grid()->setCurrentCell(0, column("WXZCBZ"));
    QTest::keyClick(grid(), Qt::Key_Return);
    QCOMPARE(grid()->rowCount(), 2);
    QCOMPARE(cell(1, "FPH000").toString(), QStringLiteral("FP-001"));
    QCOMPARE(cell(1, "FPRQ00").toString(), QStringLiteral("20260105"));

    // A quantity still in the cell editor when "保存" is clicked is saved.
    grid()->setCurrentCell(0, column("SL0000"));
    grid()->edit(grid()->currentIndex());
    auto *editor = qobject_cast<QLineEdit *>(grid()->indexWidget(grid()->currentIndex()));
    QVERIFY(editor);
    editor->setText(QStringLiteral("3"));

    click("BtnSave"); // the copied, otherwise blank line is dropped
    QCOMPARE(m_window->Mode(), 0);
    QCOMPARE(find<QLabel>("StatusPanel0")->text(), QStringLiteral("浏览"));
    const qint64 id = m_window->CurrentId();
    QCOMPARE(value("select RCKDH0 from SB_RCK000 where RCKID0=:ID", {{"ID", id}}).toString(), number);
    QCOMPARE(value("select SHBZ00||DJLX00||BGY000||CGFS00 from SB_RCK000 where RCKID0=:ID", {{"ID", id}})
                 .toString(),
             QStringLiteral("111002") + QStringLiteral("1"));
    QCOMPARE(value("select count(*) from SB_RCKMX0 where RCKID0=:ID", {{"ID", id}}).toInt(), 1);
    QCOMPARE(value("select ZJE000 from SB_RCKMX0 where RCKID0=:ID", {{"ID", id}}).toDouble(), 36001.5);
    QCOMPARE(value("select RKDH00 from SB_RCKMX0 where RCKID0=:ID", {{"ID", id}}).toString(), number);
    QCOMPARE(grid()->rowCount(), 1);
    QCOMPARE(find<QLineEdit>("EditBGR")->text(), QStringLiteral("库管员"));
}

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
    QTest::newRow("zero price, allowed") << "Y"
                                         << "N"
                                         << "2"
                                         << "0" << none << "";
    QTest::newRow("zero price, not allowed") << "N"
                                             << "N"
                                             << "2"
                                             << "0" << none << "金额不能为空!";
    QTest::newRow("funds add up") << "N"
                                  << "Y"
                                  << "1"
                                  << "100" << QStringList{"60", "30", "10"} << "";
    QTest::newRow("funds in cents") << "N"
                                    << "Y"
                                    << "1"
                                    << "0.3" << QStringList{"0.1", "0.2", ""} << "";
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
    setSwitch(QStringLiteral("ZIZI_RKDSFYXBCLJG"), zeroPrices);
    setSwitch(QStringLiteral("ZIZI_SFQYXCWHS"), split);
    open();
    QCOMPARE(grid()->column(column("DJCZZJ")).visible, split != QLatin1String("N"));
    beginReceipt();
    fillLine(0, quantity, price);
    const char *fundFields[] = {"DJCZZJ", "DJKJXM", "DJQTZJ"};
    for (int i = 0; i < funds.size(); ++i)
        if (!funds.at(i).isEmpty())
            setCell(0, fundFields[i], funds.at(i));
    if (!message.isEmpty())
        ok();
    click("BtnSave");
    if (message.isEmpty()) {
        QCOMPARE(m_window->Mode(), 0);
        QCOMPARE(value("select count(*) from SB_RCKMX0").toInt(), 1);
    } else {
        QCOMPARE(lastMessage(), message);
        QCOMPARE(m_window->Mode(), 1);
        QCOMPARE(value("select count(*) from SB_RCK000").toInt(), 0);
    }
}

void TestReceiptEntry::lineLimit()
{
    setSwitch(QStringLiteral("ZIZI_RCKDXZLRTS"), QStringLiteral("3"));
    open();
    beginReceipt();
    fillLine(0, 1, 100);
    for (int i = 0; i < 3; ++i)
        fillLine(appendLine(), 1, 100);
    ok();
    click("BtnSave");
    QCOMPARE(lastMessage(), QStringLiteral("一张单据最多允许输入3条资产!"));
    QCOMPARE(m_window->Mode(), 1);

    // A last line with a single value is the grid's blank line: dropped, and three lines pass.
    m_window->LineQuery()->Last();
    m_window->LineQuery()->Delete();
    setCell(appendLine(), "BZ0000", QStringLiteral("空行"));
    click("BtnSave");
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
    Param_WZ_YYGXH = variant;
    open();
    QCOMPARE(find<TInputEditBDE>("EditGHDW")->isVisible(), variant == QLatin1String("1"));
    beginReceipt();
    find<TInputEditBDE>("EditBGR")->clear();
    find<TInputEditBDE>("EditBGR")->ResultList.clear();
    fillLine(0, 1, 100);
    if (!saved)
        ok();
    click("BtnSave");
    if (saved) {
        QCOMPARE(value("select BGY000 from SB_RCK000").toInt(), 0);
        QVERIFY(!value("select BGY000 from SB_RCK000").isNull());
    } else {
        QCOMPARE(lastMessage(), QStringLiteral("保管人不能为空！"));
        QCOMPARE(value("select count(*) from SB_RCK000").toInt(), 0);
    }
}

void TestReceiptEntry::editStatusRule_data()
{
    QTest::addColumn<QString>("confirmStep");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("message"); // empty: editing begins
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
    const qint64 id = storedReceipt(QStringLiteral("1"));
    open();
    QCOMPARE(m_window->CurrentId(), id);
    db().exec(QStringLiteral("update SB_RCK000 set SHBZ00=:S"), {{"S", status}});
    db().commit();
    if (!message.isEmpty())
        ok();
    click("BtnEdit");
    if (message.isEmpty()) {
        QCOMPARE(m_window->Mode(), 2);
        QCOMPARE(find<QLabel>("StatusPanel1")->text(), QStringLiteral("CTRL+DEL键，删除当前记录！"));
    } else {
        QCOMPARE(lastMessage(), message);
        QCOMPARE(m_window->Mode(), 0);
    }
}

void TestReceiptEntry::postedMeanwhileIsNotRewritten()
{
    const qint64 id = storedReceipt(QStringLiteral("1"));
    open();
    click("BtnEdit");
    setCell(0, "SL0000", QStringLiteral("3"));
    choosePerson("EditCGR", 1011, QStringLiteral("李采购"));
    // Another workstation posts the receipt while it is being edited.
    auto other = m_data->database.openSecond();
    other->exec(QStringLiteral("update SB_RCK000 set SHBZ00='2' where RCKID0=:ID"), {{"ID", id}});
    other->commit();
    ok();
    click("BtnSave");
    QCOMPARE(lastMessage(), QStringLiteral("该入库单已经审核无法修改"));
    QCOMPARE(m_window->Mode(), 2);
    QVERIFY(value("select CBR000 from SB_RCK000 where RCKID0=:ID", {{"ID", id}}).isNull());
    QCOMPARE(value("select SL0000 from SB_RCKMX0 where RCKID0=:ID", {{"ID", id}}).toDouble(), 1.0);

    // Deleting is refused as well, and the document stays.
    click("BtnCancel");
    ok();
    click("BtnDelete");
    QCOMPARE(lastMessage(), QStringLiteral("该入库单已经审核无法删除"));
    QCOMPARE(value("select count(*) from SB_RCKMX0 where RCKID0=:ID", {{"ID", id}}).toInt(), 1);
}

void TestReceiptEntry::supplierRegisteredOnce()
{
    open();
    beginReceipt();
    fillLine(0, 1, 100);
    const QString name = QStringLiteral("O'Brien 医疗");
    setCell(0, "CJMC00", name);
    setCell(0, "SCCJMC", QStringLiteral("新厂家'"));
    const int second = appendLine();
    fillLine(second, 1, 100);
    setCell(second, "CJMC00", QStringLiteral("华东医疗器械有限公司")); // typed, already known
    click("BtnSave");
    QCOMPARE(m_window->Mode(), 0);
    const qint64 supplier = value("select CJID00 from BM_CJ0000 where CJMC00=:N", {{"N", name}}).toLongLong();
    QVERIFY(supplier >= 100);
    QCOMPARE(value("select CJBH00 from BM_CJ0000 where CJID00=:ID", {{"ID", supplier}}).toString(),
             QString::number(supplier));
    QCOMPARE(value("select GJMC00||SFYX00 from BM_CJ0000 where CJID00=:ID", {{"ID", supplier}}).toString(),
             QStringLiteral("未知Y"));
    QCOMPARE(value("select count(*) from BM_CJ0000").toInt(), 3);
    QCOMPARE(
        value("select ZDTJBZ from BM_SBSCCJ where SCCJZW=:N", {{"N", QStringLiteral("新厂家'")}}).toString(),
        QStringLiteral("1"));
    QCOMPARE(value("select count(*) from SB_RCKMX0 where CJID00=1").toInt(), 1);

    // Saving the same lines again registers nothing more.
    click("BtnEdit");
    setCell(0, "BZ0000", QStringLiteral("再存"));
    click("BtnSave");
    QCOMPARE(value("select count(*) from BM_CJ0000").toInt(), 3);
    QCOMPARE(value("select count(*) from BM_SBSCCJ").toInt(), 2);
    QCOMPARE(value("select count(*) from SB_RCKMX0 where CJID00=:ID", {{"ID", supplier}}).toInt(), 1);
}

void TestReceiptEntry::failedSaveKeepsLinesAndSecondSaveStoresOnce()
{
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
    setCell(1, "CJMC00", QStringLiteral("新供应商"));

    QString caption;
    QString detail;
    m_script->handleDialog([&](QDialog &dialog) {
        caption = dialog.windowTitle();
        detail = dialog.findChild<QPlainTextEdit *>(QStringLiteral("memoMsgDetails"))->toPlainText();
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
    });
    click("BtnSave");
    QCOMPARE(caption, QStringLiteral("提示"));
    QVERIFY2(detail.contains(QStringLiteral("line refused")), qPrintable(detail));
    QCOMPARE(m_window->Mode(), 1);
    QCOMPARE(grid()->rowCount(), 2);
    QCOMPARE(value("select count(*) from SB_RCK000").toInt(), 0);
    QCOMPARE(value("select count(*) from BM_CJ0000").toInt(), 2);

    db().exec(QStringLiteral("delete from fail_once"));
    db().commit();
    click("BtnSave");
    QCOMPARE(m_window->Mode(), 0);
    QCOMPARE(value("select count(*) from SB_RCK000").toInt(), 1);
    QCOMPARE(value("select count(*) from SB_RCKMX0").toInt(), 2);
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
    QCOMPARE(m_window->CurrentId(), newer);
    click("BtnNext");
    QVERIFY(!find<QToolButton>("BtnNext")->isEnabled());
    click("BtnPrior");
    QCOMPARE(m_window->CurrentId(), older);
    m_script->answer(QMessageBox::No);
    click("BtnDelete");
    QCOMPARE(m_script->messages().last().caption, QStringLiteral("询问"));
    QCOMPARE(lastMessage(), QStringLiteral("删除当前入库单所有数据，真的吗?"));
    QCOMPARE(m_window->CurrentId(), newer);
    QCOMPARE(value("select count(*) from SB_RCK000").toInt(), 2);
}

void TestReceiptEntry::deleteRemovesDocument()
{
    const qint64 id = storedReceipt(QStringLiteral("1"));
    db().exec(QStringLiteral("insert into SB_RCKFJ0 (FJMXID,RCMXID,SBID00,FJSBMC,DJSL00,SL0000) "
                             "select 1, RCMXID, 1001, '导联线', 1, 1 from SB_RCKMX0 where RCKID0=:ID"),
              {{"ID", id}});
    db().commit();
    open();
    m_script->answer(QMessageBox::Yes);
    click("BtnDelete");
    QCOMPARE(value("select count(*) from SB_RCK000").toInt(), 0);
    QCOMPARE(value("select count(*) from SB_RCKMX0").toInt(), 0);
    QCOMPARE(value("select count(*) from SB_RCKFJ0").toInt(), 0);
    QCOMPARE(m_window->CurrentId(), 0);
    ok();
    click("BtnEdit"); // nothing left to edit
    QCOMPARE(m_script->messages().last().icon, QMessageBox::Information);
    QCOMPARE(lastMessage(), QStringLiteral("没有找到要修改的内容！"));
}

void TestReceiptEntry::findByNumberBindsTheText()
{
    const qint64 id = storedReceipt(QStringLiteral("1"));
    const QString number = value("select RCKDH0 from SB_RCK000 where RCKID0=:ID", {{"ID", id}}).toString();
    storedReceipt(QStringLiteral("1"));
    open();
    auto *edit = find<QLineEdit>("EditRKDH");
    edit->setText(QStringLiteral(" ") + number + QStringLiteral(" "));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(m_window->CurrentId(), id);

    edit->setText(QStringLiteral("1' or '1'='1"));
    ok();
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(lastMessage(), QStringLiteral(" 入库单号不存在！"));
    QCOMPARE(m_window->CurrentId(), 0);
    QCOMPARE(edit->text(), QString());
}

void TestReceiptEntry::notAStoreCloses()
{
    LoginState.CurDeptID = 301;
    ok();
    open();
    QCOMPARE(lastMessage(), QStringLiteral("所在部门不是仓库，无法进行入库处理！"));
    QTRY_VERIFY(m_window.isNull());
}

void TestReceiptEntry::lineRules_data()
{
    QTest::addColumn<QString>("serialStore"); // SB_CKBHSFKZCCBH
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");     // empty: saved
    QTest::addColumn<QString>("cursorField"); // where the cursor is put; empty: not checked
    QTest::newRow("serial number required") << "201"
                                            << "BZ0000"
                                            << "x"
                                            << "该仓库的物品的出厂编号不能为空！"
                                            << "CCBH00";
    QTest::newRow("serial number given") << "201"
                                         << "CCBH00"
                                         << "SN-1"
                                         << ""
                                         << "";
    QTest::newRow("other store's rule") << "202"
                                        << "BZ0000"
                                        << "x"
                                        << ""
                                        << "";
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
    QTest::newRow("production date valid") << "N"
                                           << "SCRQ00"
                                           << "20260228"
                                           << ""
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
    setCell(0, field.toLatin1().constData(), value);
    if (!message.isEmpty())
        ok();
    click("BtnSave");
    QCOMPARE(lastMessage(), message);
    QCOMPARE(m_window->Mode(), message.isEmpty() ? 0 : 1);
    if (!cursorField.isEmpty())
        QCOMPARE(grid()->currentColumn(), column(cursorField.toLatin1().constData()));
}

void TestReceiptEntry::defaultPersonsAndLockedAcceptor()
{
    Param_SB_RYGSCS_List = {QStringLiteral("CG01"), QStringLiteral("N"), QStringLiteral("KG01")};
    open();
    click("BtnAdd");
    QCOMPARE(find<QLineEdit>("EditCGR")->text(), QStringLiteral("李采购"));
    QCOMPARE(find<QLineEdit>("EditYSR")->text(), QString());
    QCOMPARE(find<QLineEdit>("EditBGR")->text(), QStringLiteral("库管员"));
    find<QComboBox>("CmbRKLX")->setCurrentIndex(0);
    fillLine(0, 1, 100);
    click("BtnSave");
    QCOMPARE(value("select CBR000 from SB_RCK000").toInt(), 1011);
    QVERIFY(value("select YSR000 from SB_RCK000").isNull());
    QCOMPARE(value("select BGY000 from SB_RCK000").toInt(), kKeeper);
    delete m_window;

    // With the confirm step on, site variant 1 leaves acceptor and keeper to the review.
    Param_SB_RKDQR_List[0] = QStringLiteral("Y");
    Param_WZ_YYGXH = QStringLiteral("1");
    open();
    click("BtnAdd");
    QVERIFY(find<QLineEdit>("EditCGR")->isEnabled());
    QVERIFY(!find<QLineEdit>("EditYSR")->isEnabled());
    QVERIFY(find<QLineEdit>("EditYSR")->isReadOnly());
    QVERIFY(!find<QLineEdit>("EditBGR")->isEnabled());
    click("BtnCancel");
    QCOMPARE(m_window->Mode(), 0);
}

void TestReceiptEntry::purchasePlanCalledUpAndReleased()
{
    db().exec(QStringLiteral(
        "insert into SB_CGJH00 (CGJHID, CGLXID, CGJHDH, CGJHBZ) values (7, 2, '2026000001', '0')"));
    db().exec(QStringLiteral(
        "insert into SB_CGJHMX (CGMXID, CGJHID, SBID00, SBMC00, GG0000, JLDW00, SL0000, DJ0000, "
        "CJID00) values (1, 7, 1001, '心电监护仪', 'BSM-2301', '台', 2, 12000, 1)"));
    db().exec(QStringLiteral(
        "insert into SB_CGJHMX (CGMXID, CGJHID, SBID00, SBMC00, JLDW00, SL0000, DJ0000, CJID00) "
        "values (2, 7, 1003, '输液泵', '台', 1, 8500.5, 1)"));
    db().commit();
    open();
    beginReceipt();
    m_window->ApplyPurchasePlan(QStringLiteral("7"));
    QCOMPARE(find<QComboBox>("CmbRKLX")->currentData().toInt(), 2);
    QCOMPARE(grid()->rowCount(), 2); // the blank line gave way to the plan's lines
    QCOMPARE(cell(0, "ZJE000").toDouble(), 24000.0);
    QCOMPARE(cell(1, "CJMC00").toString(), QStringLiteral("华东医疗器械有限公司"));
    click("BtnSave");
    QCOMPARE(m_window->Mode(), 0);
    QCOMPARE(value("select CGJHBZ from SB_CGJH00 where CGJHID=7").toString(), QStringLiteral("1"));
    QCOMPARE(value("select BZ0000 from SB_RCK000").toString(), QStringLiteral("7"));
    QCOMPARE(value("select sum(ZJE000) from SB_RCKMX0").toDouble(), 32500.5);
    QVERIFY(m_window->CalledUpPlan().isEmpty());

    m_script->answer(QMessageBox::Yes);
    click("BtnDelete");
    QCOMPARE(value("select CGJHBZ from SB_CGJH00 where CGJHID=7").toString(), QStringLiteral("0"));
    QCOMPARE(value("select count(*) from SB_RCK000").toInt(), 0);
}

void TestReceiptEntry::accessoriesFollowQuantity()
{
    const qint64 id = storedReceipt(QStringLiteral("1"));
    db().exec(QStringLiteral("update SB_RCKMX0 set FJBZ00='1' where RCKID0=:ID"), {{"ID", id}});
    db().exec(
        QStringLiteral("insert into SB_RCKFJ0 (FJMXID,RCMXID,SBID00,FJSBMC,DJSL00,SL0000,DJ0000,ZJE000) "
                       "select 1, RCMXID, 1002, '导联线', 2, 2, 10, 20 from SB_RCKMX0 where RCKID0=:ID"),
        {{"ID", id}});
    db().commit();
    open();
    click("BtnEdit");
    setCell(0, "SL0000", QStringLiteral("3"));
    QCOMPARE(value("select SL0000 from SB_RCKFJ0").toDouble(), 2.0); // nothing written before the save
    click("BtnSave");
    QCOMPARE(m_window->Mode(), 0);
    QCOMPARE(value("select SL0000 from SB_RCKFJ0").toDouble(), 6.0);
    QCOMPARE(value("select ZJE000 from SB_RCKFJ0").toDouble(), 60.0);
    QCOMPARE(value("select ZJE000 from SB_RCKMX0").toDouble(), 300.0);
}

void TestReceiptEntry::findByNumberInServerYear()
{
    setSwitch(QStringLiteral("SB_GZDJHDL"), QStringLiteral("Y"));
    const qint64 id = storedReceipt(QStringLiteral("1"));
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
    auto *edit = find<QLineEdit>("EditRKDH");
    edit->setText(number(id));
    ok();
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(lastMessage(), QStringLiteral(" 入库单号不存在！"));
    edit->setText(number(current));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(m_window->CurrentId(), current);
}

namespace {
// Stand-ins for the plan picker and the accessory dialog, which the main window's registry
// creates by name.
class PlanPicker : public QDialog
{
};
class AccessoryDialog : public QDialog
{
};
} // namespace

void TestReceiptEntry::dialogsOpenThroughTheRegistry()
{
    db().exec(QStringLiteral(
        "insert into SB_CGJH00 (CGJHID, CGLXID, CGJHDH, CGJHBZ) values (7, 1, '2026000001', '0')"));
    db().exec(QStringLiteral(
        "insert into SB_CGJHMX (CGMXID, CGJHID, SBID00, SBMC00, JLDW00, SL0000, DJ0000, CJID00) "
        "values (1, 7, 1003, '输液泵', '台', 1, 8500, 1)"));
    db().commit();
    auto main = std::make_unique<TfrmMain>();
    RegisterStockWindows(main->Registry());
    std::unique_ptr<QWidget> created(main->Registry().create(QStringLiteral("TfrmSB_RKDSR")));
    QVERIFY(qobject_cast<TfrmSB_RKDSR *>(created.get()));
    QCOMPARE(created->objectName(), QStringLiteral("frmSB_RKDSR"));
    created.reset();
    open();
    beginReceipt();

    // Until the picker is registered its name is reported.
    ok();
    click("BtnCG");
    QCOMPARE(lastMessage(), QStringLiteral("frmSB_CGDDY没有注册,请在TfrmMain.FormShow中注册! "));
    QCOMPARE(grid()->rowCount(), 1);

    main->Registry().registerClass<PlanPicker>(QStringLiteral("TfrmSB_CGDDY"));
    m_script->handleDialog([](QDialog &dialog) { dialog.done(7); });
    click("BtnCG");
    QCOMPARE(m_window->CalledUpPlan(), QStringLiteral("7"));
    QCOMPARE(cell(0, "ZWPM00").toString(), QStringLiteral("输液泵"));
    click("BtnSave");
    QCOMPARE(m_window->Mode(), 0);

    // The accessory dialog is shown for the current line, with the line's values.
    main->Registry().registerClass<AccessoryDialog>(QStringLiteral("TfrmSB_RKDFJ"));
    QVariantHash seen;
    m_script->handleDialog([&seen](QDialog &dialog) {
        for (const char *name : {"RCMXID", "ZWPM00", "SL0000"})
            seen.insert(QLatin1String(name), dialog.property(name));
        dialog.reject();
    });
    click("BtnFJ");
    QCOMPARE(seen.value("RCMXID").toLongLong(), value("select RCMXID from SB_RCKMX0").toLongLong());
    QCOMPARE(seen.value("ZWPM00").toString(), QStringLiteral("输液泵"));
    QCOMPARE(seen.value("SL0000").toDouble(), 1.0);
    QCOMPARE(m_window->Mode(), 0);
    main.reset();
}

void TestReceiptEntry::headerEnterChain()
{
    Param_WZ_YYGXH = QStringLiteral("6"); // the header supplier is shown
    open();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    click("BtnAdd");
    QTRY_COMPARE(QApplication::focusWidget(), find<QWidget>("DtpDJRQ"));
    const char *chain[] = {"EditCGR", "EditYSR", "EditGHDW", "CmbRKLX", "EditBGR"};
    for (const char *next : chain) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), find<QWidget>(next));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(grid()));
    QCOMPARE(grid()->currentColumn(), column("FPH000"));
}

QTEST_MAIN(TestReceiptEntry)
#include "tst_receiptentry.moc"
