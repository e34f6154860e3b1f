// Direct creation through its window (several units in one department, one unit split over three
// departments through the split dialog, the checks that stop a save, a refusal at the fourth
// record, a manufacturer that cannot be added), the split dialog's row limit, the custodian
// change by storage location, and the road from the creation to the asset information query.
#include "../AssetFixture.h"
#include "AssetMainWindow.h"
#include "AssetRecordRules.h"
#include "MasterDataSupport.h"
#include "DataGrid.h"
#include "DirectCreationRules.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "Money.h"
#include "SequenceStore.h"
#include "PdfTools.h"
#include "RegisterInvariants.h"
#include "ReportPreviewDialog.h"
#include "UnitZIZI_DAXX00_CIR001.h"
#include "UnitZIZI_DAXX00_DETAIL.h"
#include "UnitZIZI_DAXX00_INFO00_SYBM00.h"
#include "UnitZIZI_DAXX00_INFO01.h"
#include "UnitZIZI_DAXX00_XGKSBG.h"
#include "WindowDriver.h"
#include "WindowMnemonics.h"
#include "WindowSystemKeys.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStyleOption>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QStringList kCardiology = {"心内科", "0301", "xnk", "", "301"};
const QStringList kOrthopaedics = {"骨科", "0302", "gk", "", "302"};
const QStringList kKeeperRow = {"周保管", "GK02", "zbg", "", "2102"};

struct Fixture : AssetFixture, WindowDriver, Boxes
{
    using AssetFixture::column;
    QPointer<TfrmZIZI_DAXX00_INFO01> window;
    // DEMO in the equipment office, as on the demo database
    Fixture()
    {
        loginAs(1001, kOffice, QStringLiteral("演示管理员"));
        readSystemParams();
    }
    ~Fixture() { delete window; }

    // The window on the demo's monitor, its card filled with the price and the quantity, the
    // custodian and the department chosen.
    void open(const QString &price, const QString &quantity)
    {
        window = new TfrmZIZI_DAXX00_INFO01;
        window->SetPresetAssetCode(QStringLiteral("02010001"));
        setWindow(window);
        window->show();
        fill(price, quantity);
    }
    void fill(const QString &price, const QString &quantity)
    {
        window->edGG0000->setText(QStringLiteral("BSM-2301"));
        window->edXH0000->setText(QStringLiteral("A型"));
        QTest::keyClicks(window->edGRJ000, price);
        window->edSL0000->setText(quantity);
        choose("edJGR000", kKeeperRow);
        choose("edBMMC00", kCardiology);
        window->edBMMC00Exit();
        window->UpdateSaveButton();
    }

    // The cards of the records of the catalogue entry, in order.
    QStringList cards()
    {
        return rows(
            QStringLiteral("select DAH000 from SB_DA0000 where SBID00=1001 and JDBZ00='2' order by DAH000"));
    }

    void typeAccessory(int row, const QString &spec, const QString &quantity, const QString &price)
    {
        auto set = [this, row](int column, const QString &text) {
            window->SGrid->setItem(row, column, new QTableWidgetItem(text));
        };
        set(1, QStringLiteral("02010002"));
        set(2, QStringLiteral("导联线"));
        set(3, spec);
        set(5, QStringLiteral("根"));
        set(6, quantity);
        set(7, price);
        window->SGrid_1->setItem(row, 0, new QTableWidgetItem(QStringLiteral("1002")));
    }
};

} // namespace

// The split dialog of one unit shown, its first row's department cell current and the grid
// having the keyboard: where the user types a department's initials.
struct SplitDialogAtADepartment
{
    AssetFixture f;
    TfrmZIZI_DAXX00_INFO00_SYBM00 dialog;
    WindowDriver d{&dialog};
    SplitDialogAtADepartment()
    {
        dialog.edZSL000->setText(QStringLiteral("1"));
        dialog.show();
        d.focus(dialog.SGridKS);
        dialog.SGridKS->setCurrentCell(0, 1);
    }
};

class TestRegistrationWindows : public QObject
{
    Q_OBJECT
private slots:
    void threeUnitsInOneDepartment();
    void oneUnitSplitOverThreeDepartments();
    void checksStopTheSave();
    void listsHoldOnlyTheirItems();
    void refusalAtTheFourthGivesTheButtonBack();
    void failedManufacturerLeavesNone();
    void aMakerNotListedIsWhatWasTyped_data();
    void aMakerNotListedIsWhatWasTyped();
    void accessoryRowsDeleteAndLimit();
    void splitDialogHoldsAHundredRows();
    void splitDialogIsTyped();
    void splitDialogRefusesRowsThatMakeMoreCards();
    void splitRowAddedByEnterIsTypedStraightOn();
    void aChoiceKeepsTheKeyboardWhenTheWindowManagerDropsItLate();
    void anOpenPopupThatLosesTheKeyboardGivesItBack();
    void theCardIsTypedFromTheAssetCode();
    void custodianOfTheLocationQueried();
    void conditionDialogLetterSharedWithCancel();
    void openedFromTheMenusAndTheCatalogue();
    void theMenuRoadTypedAheadReachesTheAssetCode();
    void escapeInAnOpenPopupClosesOnlyThePopup_data();
    void escapeInAnOpenPopupClosesOnlyThePopup();
    void createdFoundOpenedAndPrinted();
};

void TestRegistrationWindows::threeUnitsInOneDepartment()
{
    Fixture f;
    f.open(QStringLiteral("12000"), QStringLiteral("3"));
    QCOMPARE(f.window->edSBMC00->text(), QStringLiteral("心电监护仪"));
    QCOMPARE(f.window->edZCJE00->text(), QStringLiteral("12000.00"));
    QCOMPARE(f.window->edDABH00->text(), f.window->edDAH000->text());
    const QString first = f.window->edDAH000->text();
    QVERIFY(!first.isEmpty());
    // two accessory lines: Enter in the last column adds the second row
    f.typeAccessory(0, QStringLiteral("5导"), QStringLiteral("2"), QStringLiteral("100"));
    f.window->SGrid->setCurrentCell(0, 8);
    QTest::keyClick(f.window->SGrid, Qt::Key_Return);
    QCOMPARE(f.window->SGrid->rowCount(), 2);
    QCOMPARE(f.window->SGrid->item(1, 0)->text(), QStringLiteral("2"));
    f.typeAccessory(1, QStringLiteral("3导"), QStringLiteral("1"), QStringLiteral("80"));
    QVERIFY(f.window->BtnConfirm->isEnabled());

    f.yes(); // 请确认您所输入的正确无误？
    f.no();  // 是否继续登记下一个资产吗? No closes the window
    QTest::mouseClick(f.window->BtnConfirm, Qt::LeftButton);
    QCOMPARE(f.script.messages().first().text,
             QStringLiteral("请确认您所输入的正确无误？\n\r本次输入资产数量*:3、资产总值:36000"));
    const QStringList cards = f.cards();
    QCOMPARE(cards, (QStringList{first, AssetRecordRules::nextInSeries(first),
                                 AssetRecordRules::nextInSeries(AssetRecordRules::nextInSeries(first))}));
    for (const QString &card : cards) {
        const qint64 id = f.value(QStringLiteral("select DAXXID from SB_DA0000 where DAH000=:C"),
                                  {{QStringLiteral("C"), card}})
                              .toLongLong();
        QCOMPARE(f.departments(id), QStringList{QStringLiteral("301:100:12000.00")});
        QCOMPARE(f.rows(QStringLiteral("select GG0000 || ':' || ZJE000 from SB_DAFJ00 where DAXXID=:ID "
                                       "order by XLH000"),
                        {{QStringLiteral("ID"), id}}),
                 (QStringList{"5导:200", "3导:80"}));
        QCOMPARE(f.column(id, QStringLiteral("BGR000")), QStringLiteral("2102"));
        QCOMPARE(f.column(id, QStringLiteral("ZJFF00")), QStringLiteral("31"));
        QCOMPARE(f.column(id, QStringLiteral("CKBH00")), QStringLiteral("101"));
    }
    WAIT_VERIFY(!f.window);
}

void TestRegistrationWindows::oneUnitSplitOverThreeDepartments()
{
    Fixture f;
    f.open(QStringLiteral("1000.01"), QStringLiteral("1"));
    f.script.handleDialog([](QDialog &dialog) {
        auto &split = static_cast<TfrmZIZI_DAXX00_INFO00_SYBM00 &>(dialog);
        QCOMPARE(split.edZSL000->text(), QStringLiteral("1"));
        // the chosen department comes in as row 1
        QCOMPARE(split.Rows().first().number, QStringLiteral("301"));
        split.SetRows(
            {{"301", "心内科", "30", ""}, {"302", "骨科", "30", ""}, {"321", "手术室", "40", ""}, {}});
        QTest::mouseClick(split.BtnConfirm, Qt::LeftButton);
        QCOMPARE(split.result(), int(QDialog::Accepted));
    });
    QTest::mouseClick(f.window->btnOtherKS, Qt::LeftButton);
    QCOMPARE(f.window->DepartmentRows().size(), 3);
    QCOMPARE(f.window->DepartmentRows().at(2).quantity, QStringLiteral("0.40"));
    // passing through the department field keeps the split
    f.window->edBMMC00Exit();
    QCOMPARE(f.window->DepartmentRows().size(), 3);
    QCOMPARE(f.window->edBMMC00->text(), QStringLiteral("心内科"));

    f.yes();
    f.yes(); // continue: the window is cleared for the next asset
    QTest::mouseClick(f.window->BtnConfirm, Qt::LeftButton);
    const qint64 id =
        f.value(QStringLiteral("select max(DAXXID) from SB_DA0000 where JDBZ00='2'")).toLongLong();
    QCOMPARE(f.departments(id), (QStringList{"301:30:300.00", "302:30:300.00", "321:40:400.01"}));
    QCOMPARE(f.column(id, QStringLiteral("KSSYSL")), QStringLiteral("3"));
    QCOMPARE(f.column(id, QStringLiteral("YZ0000")), QStringLiteral("1000.01"));
    // cleared: quantity 1, one empty department row, the preset code's card drawn again
    QCOMPARE(f.window->edSL0000->text(), QStringLiteral("1"));
    QCOMPARE(f.window->edBMMC00->text(), QString());
    QCOMPARE(f.window->DepartmentRows().size(), 1);
    QCOMPARE(f.window->edZCDM00->text(), QStringLiteral("02010001"));
    QVERIFY(!f.window->edDAH000->text().isEmpty());
}

void TestRegistrationWindows::checksStopTheSave()
{
    Fixture f;
    f.open(QStringLiteral("0"), QStringLiteral("2"));
    // a new pick replaces the single department
    f.choose("edBMMC00", kOrthopaedics);
    f.window->edBMMC00Exit();
    QCOMPARE(f.window->DepartmentRows().size(), 1);
    QCOMPARE(f.window->DepartmentRows().first().number, QStringLiteral("302"));
    QCOMPARE(f.window->edBMMC00->text(), QStringLiteral("骨科"));
    const int before = f.count(QStringLiteral("select count(*) from SB_DA0000"));

    // value 0 while depreciating: told, not divided by zero
    f.ok();
    QTest::mouseClick(f.window->BtnConfirm, Qt::LeftButton);
    QCOMPARE(f.lastText(), QStringLiteral("您所输入的数据不完整,系统无法计算出月折旧率!"));
    QCOMPARE(f.lastCaption(), QStringLiteral("非法数据"));

    // a part of a unit is refused before anything is written
    f.window->edGRJ000->setText(QStringLiteral("500"));
    f.window->edSL0000->setText(QStringLiteral("2.5"));
    f.ok();
    QTest::mouseClick(f.window->BtnConfirm, Qt::LeftButton);
    QCOMPARE(f.lastText(), QStringLiteral("系统要求您所输入的数量是大于零的整数,请重新输入!"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_DA0000")), before);
    QVERIFY(f.window->BtnConfirm->isEnabled());
}

// A list that must hold one of its items: Enter in it, holding 购入 and reached as Tab reaches it,
// goes on to the next field; a name typed that the list does not have is not added to it, and the
// window's own check refuses it.
void TestRegistrationWindows::listsHoldOnlyTheirItems()
{
    Fixture f;
    f.open(QStringLiteral("8000"), QStringLiteral("1"));
    auto *way = f.find<QComboBox>("edJDLB00");
    QCOMPARE(way->currentText(), QStringLiteral("购入"));
    const int items = way->count();
    f.focus(way);
    way->lineEdit()->selectAll(); // as Tab leaves it
    WindowDriver::enter();
    WAIT_VERIFY(!way->hasFocus());
    QVERIFY(f.window->isAncestorOf(QApplication::focusWidget()));
    QCOMPARE(way->currentText(), QStringLiteral("购入"));

    auto *state = f.find<QComboBox>("edWHZT00");
    f.focus(state);
    state->lineEdit()->selectAll();
    WindowDriver::type(QStringLiteral("xyz"));
    WindowDriver::enter();
    QCOMPARE(state->findText(QStringLiteral("xyz")), -1);
    QCOMPARE(way->count(), items);
    f.ok();
    QTest::mouseClick(f.window->BtnConfirm, Qt::LeftButton);
    QCOMPARE(f.lastText(), QStringLiteral("您所选择的完好情况不是有效的,请重新选择!"));
}

void TestRegistrationWindows::refusalAtTheFourthGivesTheButtonBack()
{
    Fixture f;
    f.open(QStringLiteral("8000"), QStringLiteral("5"));
    f.typeAccessory(0, QStringLiteral("5导"), QStringLiteral("1"), QStringLiteral("100"));
    // another record holds the card number the fourth unit would take
    QString fourth = f.window->edDAH000->text();
    for (int i = 0; i < 3; ++i)
        fourth = AssetRecordRules::nextInSeries(fourth);
    f.exec(QStringLiteral(
               "insert into SB_DA0000 (DAXXID, DAH000, SBID00, SFYX00) values (999001, :C, 1001, 'Y')"),
           {{QStringLiteral("C"), fourth}});
    f.commit();
    const QStringList counts = {QStringLiteral("SB_DA0000"), QStringLiteral("SB_DAFJ00"),
                                QStringLiteral("SB_SYKS00")};
    QList<int> before;
    for (const QString &table : counts)
        before << f.count(QStringLiteral("select count(*) from ") + table);

    f.yes();
    QString caption;
    QString detail;
    f.expectErrorDialog(&caption, &detail);
    QTest::mouseClick(f.window->BtnConfirm, Qt::LeftButton);
    QCOMPARE(caption, QStringLiteral("操作失败"));
    for (int i = 0; i < counts.size(); ++i)
        QCOMPARE(f.count(QStringLiteral("select count(*) from ") + counts.at(i)), before.at(i));
    QVERIFY(f.window->BtnConfirm->isEnabled());
}

void TestRegistrationWindows::failedManufacturerLeavesNone()
{
    Fixture f;
    f.open(QStringLiteral("3000"), QStringLiteral("1"));
    f.window->edCSCJ01->setText(QStringLiteral("未登记厂家"));
    // the id the quick add draws is taken already: the insert fails
    const qint64 taken = f.db().sequences().nextVal(QStringLiteral("SQ_BM_WZSCCJ_CJID00")) + 1;
    f.exec(QStringLiteral("insert into BM_SBSCCJ (CJID00, SCCJBH, SCCJZW) values (:ID, 'X', '占位')"),
           {{QStringLiteral("ID"), taken}});
    f.commit();
    f.yes();
    f.ok(); // the insert's error
    f.no();
    QTest::mouseClick(f.window->BtnConfirm, Qt::LeftButton);
    const qint64 id =
        f.value(QStringLiteral("select max(DAXXID) from SB_DA0000 where JDBZ00='2'")).toLongLong();
    QVERIFY(id > 0);
    QCOMPARE(f.column(id, QStringLiteral("CJID00")), QString());
    QCOMPARE(f.count(QStringLiteral("select count(*) from BM_SBSCCJ where SCCJZW='未登记厂家'")), 0);
}

// A maker the list does not hold, typed into 出厂厂家 key by key: its list opens with the first key
// and finds nothing; left by Enter, or by Tab and Escape, the field holds the whole name typed and
// the keyboard goes on to 质量等级; 保存 adds the maker by that name and the record carries it.
void TestRegistrationWindows::aMakerNotListedIsWhatWasTyped_data()
{
    QTest::addColumn<QList<int>>("leaving");
    QTest::newRow("Enter") << QList<int>{Qt::Key_Return};
    QTest::newRow("Tab, Escape") << QList<int>{Qt::Key_Tab, Qt::Key_Escape};
}

void TestRegistrationWindows::aMakerNotListedIsWhatWasTyped()
{
    QFETCH(QList<int>, leaving);
    Fixture f;
    f.open(QStringLiteral("3000"), QStringLiteral("1"));
    f.focus("edCSCJ01");
    f.type(QStringLiteral("zzmaker"));
    auto *lookup = f.find<TInputEditBDE>("edCSCJ00");
    QVERIFY(WindowWait::popupOpen(lookup->popup()));
    WAIT_COMPARE(lookup->popup()->findChild<QLineEdit *>(QStringLiteral("EditInput"))->text(),
                 QStringLiteral("zzmaker"));
    QCOMPARE(lookup->popup()->grid()->rowCount(), 0);
    for (const int key : leaving)
        f.key(Qt::Key(key));
    WAIT_COMPARE(f.focusedName(), QStringLiteral("edZLDJ00"));
    QCOMPARE(f.textOf("edCSCJ01"), QStringLiteral("zzmaker"));
    QVERIFY(!lookup->isVisible());

    f.yes();
    f.no();
    QTest::mouseClick(f.window->BtnConfirm, Qt::LeftButton);
    const qint64 record =
        f.value(QStringLiteral("select max(DAXXID) from SB_DA0000 where JDBZ00='2'")).toLongLong();
    QVERIFY(record > 0);
    QCOMPARE(f.value(QStringLiteral("select m.SCCJZW from SB_DA0000 d, BM_SBSCCJ m where m.CJID00=d.CJID00 "
                                    "and d.DAXXID=:ID"),
                     {{QStringLiteral("ID"), record}})
                 .toString(),
             QStringLiteral("zzmaker"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from BM_SBSCCJ where SCCJZW='zzmaker'")), 1);
    QCOMPARE(RegisterInvariants::check(f.db()), QStringList());
}

void TestRegistrationWindows::accessoryRowsDeleteAndLimit()
{
    Fixture f;
    f.open(QStringLiteral("100"), QStringLiteral("1"));
    QTableWidget *grid = f.window->SGrid;
    // three lines A, B, C, each with its own catalogue entry
    for (int r = 0; r < 3; ++r) {
        if (r > 0) {
            grid->setCurrentCell(r - 1, 8);
            QTest::keyClick(grid, Qt::Key_Return);
        }
        f.typeAccessory(r, QStringLiteral("规格%1").arg(QChar(u'A' + r)), QStringLiteral("1"),
                        QStringLiteral("1"));
        f.window->SGrid_1->setItem(r, 0, new QTableWidgetItem(QString::number(1002 + r)));
    }
    grid->setCurrentCell(0, 1);
    QTest::keyClick(grid, Qt::Key_Delete);
    QCOMPARE(grid->rowCount(), 2);
    QStringList lines;
    for (int r = 0; r < grid->rowCount(); ++r)
        lines << grid->item(r, 0)->text() + QLatin1Char(':') + grid->item(r, 3)->text() + QLatin1Char(':') +
                     f.window->SGrid_1->item(r, 0)->text();
    QCOMPARE(lines, (QStringList{"1:规格B:1003", "2:规格C:1004"}));
    // a grid of 200 lines takes no further one
    grid->setRowCount(TfrmZIZI_DAXX00_INFO01::kMaxAccessoryRows);
    f.window->SGrid_1->setRowCount(TfrmZIZI_DAXX00_INFO01::kMaxAccessoryRows);
    grid->setCurrentCell(grid->rowCount() - 1, 8);
    f.ok();
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(f.lastText(), QStringLiteral("您所输入的网格的行数已超出!"));
    QCOMPARE(grid->rowCount(), TfrmZIZI_DAXX00_INFO01::kMaxAccessoryRows);
}

void TestRegistrationWindows::splitDialogHoldsAHundredRows()
{
    AssetFixture f;
    TfrmZIZI_DAXX00_INFO00_SYBM00 dialog;
    dialog.edZSL000->setText(QStringLiteral("3"));
    dialog.show();
    QList<DirectCreation::DepartmentRow> rows(TfrmZIZI_DAXX00_INFO00_SYBM00::kMaxRows);
    dialog.SetRows(rows);
    dialog.SGridKS->setCurrentCell(dialog.SGridKS->rowCount() - 1, 1);
    Boxes boxes;
    boxes.ok();
    QTest::keyClick(dialog.SGridKS, Qt::Key_Insert);
    QCOMPARE(boxes.lastText(), QStringLiteral("您所输入的网格的行数已超出!"));
    QCOMPARE(dialog.SGridKS->rowCount(), TfrmZIZI_DAXX00_INFO00_SYBM00::kMaxRows);
    // Delete on the only named row of one clears it
    dialog.SetRows({{"301", "心内科", "100", "3"}});
    dialog.SGridKS->setCurrentCell(0, 1);
    QTest::keyClick(dialog.SGridKS, Qt::Key_Delete);
    QCOMPARE(dialog.SGridKS->rowCount(), 1);
    QCOMPARE(dialog.Rows().first().name, QString());
}

// One unit over two departments, typed: a department picked by its code in the name column, the
// percent typed and Enter gives the quantity from the typed percent; the second row's typed
// percent stays as typed; OK passes with the quantities adding up to the unit. Enter in a cell
// hands its text over once: Qt's view never hears of an editor already closed.
void TestRegistrationWindows::splitDialogIsTyped()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("editor that does not belong to this view")));
    SplitDialogAtADepartment split;
    TfrmZIZI_DAXX00_INFO00_SYBM00 &dialog = split.dialog;
    WindowDriver &d = split.d;
    QTableWidget *grid = dialog.SGridKS;
    QCOMPARE(d.pick(nullptr, QStringLiteral("0301")), QString());
    QCOMPARE(WindowDriver::shownInView(grid, 0, 1), QStringLiteral("心内科"));
    QCOMPARE(grid->currentColumn(), 2);
    d.type(QStringLiteral("30"));
    d.enter();
    QCOMPARE(WindowDriver::shownInView(grid, 0, 2), QStringLiteral("30"));
    QCOMPARE(WindowDriver::shownInView(grid, 0, 3), QStringLiteral("0.30"));
    QCOMPARE(grid->currentColumn(), 3);
    d.enter(); // a filled quantity: the next row, added
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->currentRow(), 1);
    QCOMPARE(d.pick(nullptr, QStringLiteral("0302")), QString());
    d.type(QStringLiteral("70"));
    d.enter();
    QCOMPARE(WindowDriver::shownInView(grid, 1, 2), QStringLiteral("70"));
    QCOMPARE(WindowDriver::shownInView(grid, 1, 3), QStringLiteral("0.70"));
    d.click("BtnConfirm");
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const QList<DirectCreation::DepartmentRow> rows = dialog.Rows();
    QCOMPARE(rows.at(0).number, QStringLiteral("301"));
    QCOMPARE(rows.at(1).number, QStringLiteral("302"));
}

// Two units typed as 0.5 at 心内科 and 1.5 at 骨科: the percents make 100 and the quantities the
// two units, but each part of a unit would be a card of its own (three cards for two units), so OK
// is refused at the quantity and the dialog stays open.
void TestRegistrationWindows::splitDialogRefusesRowsThatMakeMoreCards()
{
    SplitDialogAtADepartment split;
    TfrmZIZI_DAXX00_INFO00_SYBM00 &dialog = split.dialog;
    WindowDriver &d = split.d;
    QTableWidget *grid = dialog.SGridKS;
    dialog.edZSL000->setText(QStringLiteral("2"));
    QCOMPARE(d.pick(nullptr, QStringLiteral("0301")), QString());
    d.type(QStringLiteral("25"));
    d.enter();
    QCOMPARE(grid->currentColumn(), 3);
    d.type(QStringLiteral("0.5"));
    d.enter();
    QCOMPARE(d.pick(nullptr, QStringLiteral("0302")), QString());
    d.type(QStringLiteral("75"));
    d.enter();
    d.type(QStringLiteral("1.5"));
    d.enter();
    QCOMPARE(WindowDriver::shownInView(grid, 0, 3), QStringLiteral("0.5"));
    QCOMPARE(WindowDriver::shownInView(grid, 1, 3), QStringLiteral("1.5"));
    Boxes boxes;
    boxes.ok();
    d.click("BtnConfirm");
    QCOMPARE(boxes.lastText(),
             QStringLiteral("非法数据: 按各科室的数量将建立3张卡片，应与设备总数量[2]相等，请重新核对!"));
    QVERIFY(dialog.isVisible());
    QCOMPARE(grid->currentColumn(), 3);
}

// Typed straight on, as a user types who does not wait for the lookup's popup: the department's
// letters and Enter right after them, in the first row and in the row Enter added: the Enter typed
// before the popup is on the screen chooses in it all the same, and the keys typed right after the
// Enter that chose go to the grid.
void TestRegistrationWindows::splitRowAddedByEnterIsTypedStraightOn()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("editor that does not belong to this view")));
    SplitDialogAtADepartment split;
    TfrmZIZI_DAXX00_INFO00_SYBM00 &dialog = split.dialog;
    WindowDriver &d = split.d;
    QTableWidget *grid = dialog.SGridKS;
    d.typeAhead(QStringLiteral("0301\r30\r\r"));
    // and once the popup is there, its Enter and the percent at once
    d.type(QStringLiteral("0302"));
    TInputEditBDE *lookup = nullptr;
    WAIT_VERIFY((lookup = d.openLookup()) != nullptr);
    QVERIFY(WindowWait::popupOpen(lookup->popup()));
    d.typeAhead(QStringLiteral("\r70\r"));
    // keys that went through the window system arrive when a loaded machine delivers them
    const auto shown = [grid] {
        QStringList texts;
        for (int row = 0; row < grid->rowCount(); ++row)
            for (int column = 1; column < 4; ++column)
                texts << WindowDriver::shownInView(grid, row, column);
        return texts;
    };
    WAIT_COMPARE(shown(), (QStringList{"心内科", "30", "0.30", "骨科", "70", "0.70"}));
    WindowWait::settle(); // nothing more comes of it
    QCOMPARE(grid->rowCount(), 2);
    QVERIFY(!d.openLookup());
}

// A window manager whose keyboard follows the pointer gives it to the pointer's window (none of the
// program's) when the lookup's popup that had it goes, after the program asked for it back and at
// a later time than the program's request: the dialog has it again without a click, and the
// percent typed next reaches the row.
void TestRegistrationWindows::aChoiceKeepsTheKeyboardWhenTheWindowManagerDropsItLate()
{
    if (!WindowSystemKeys::available())
        QSKIP("the keyboard of a real window system (the display lane)");
    SplitDialogAtADepartment split;
    TfrmZIZI_DAXX00_INFO00_SYBM00 &dialog = split.dialog;
    WindowDriver &d = split.d;
    QTableWidget *grid = dialog.SGridKS;
    QCOMPARE(d.pick(nullptr, QStringLiteral("0302")), QString());
    QCOMPARE(WindowDriver::shownInView(grid, 0, 1), QStringLiteral("骨科"));

    QVERIFY(WindowSystemKeys::dropKeyboard());
    WAIT_VERIFY(WindowSystemKeys::hasKeyboard(&dialog));
    d.type(QStringLiteral("70"));
    d.enter();
    QCOMPARE(WindowDriver::shownInView(grid, 0, 2), QStringLiteral("70"));
}

// The window manager takes the keyboard from an open popup and leaves it nowhere: the popup closes
// and its window has the keyboard back, so the user goes on typing without a click.
void TestRegistrationWindows::anOpenPopupThatLosesTheKeyboardGivesItBack()
{
    if (!WindowSystemKeys::available())
        QSKIP("the keyboard of a real window system (the display lane)");
    SplitDialogAtADepartment split;
    TfrmZIZI_DAXX00_INFO00_SYBM00 &dialog = split.dialog;
    WindowDriver &d = split.d;
    d.type(QStringLiteral("gk"));
    TInputEditBDE *lookup = nullptr;
    WAIT_VERIFY((lookup = d.openLookup()) != nullptr);
    auto *input = lookup->popup()->findChild<QLineEdit *>(QStringLiteral("EditInput"));
    WAIT_COMPARE(QApplication::focusWidget(), input);

    QVERIFY(WindowSystemKeys::dropKeyboard());
    WAIT_VERIFY(!lookup->popup()->isVisible());
    WAIT_VERIFY(WindowSystemKeys::hasKeyboard(&dialog));
}

// From the keyboard: the asset code picked in its lookup fills the catalogue's name and goes on to
// 规格, whose text a typed one replaces; Enter in each field goes on to the next one
// (its text replaced by what is typed too), and into a list that shows it has the keyboard.
void TestRegistrationWindows::theCardIsTypedFromTheAssetCode()
{
    Fixture f;
    f.window = new TfrmZIZI_DAXX00_INFO01;
    f.setWindow(f.window);
    f.window->show();
    QCOMPARE(f.pick("edZCDM00", QStringLiteral("02020001")), QString());
    QCOMPARE(f.textOf("edSBMC00"), QStringLiteral("输液泵"));
    WAIT_COMPARE(f.focusedName(), QStringLiteral("edGG0000"));
    QCOMPARE(f.textOf("edGG0000"), QStringLiteral("ZNB-XD")); // the catalogue's
    // What is typed there replaces the catalogue's value, as in a field Enter moved into.
    f.type(QStringLiteral("ZNB-2"));
    QCOMPARE(f.textOf("edGG0000"), QStringLiteral("ZNB-2"));
    f.enter();
    QCOMPARE(f.focusedName(), QStringLiteral("edXH0000"));
    QCOMPARE(f.textOf("edXH0000"), QStringLiteral("B型"));
    f.type(QStringLiteral("XD-2"));
    QCOMPARE(f.textOf("edXH0000"), QStringLiteral("XD-2"));
    f.enter();
    QVERIFY(f.focusedName() != QStringLiteral("edXH0000"));

    // Enter from a list moves on as well, and the list it reaches is drawn with its focus frame.
    f.focus("edZJFF00");
    f.enter();
    QCOMPARE(f.focusedName(), QStringLiteral("edWHZT00"));
    QStyleOption shown;
    shown.initFrom(f.find<QComboBox>("edWHZT00"));
    QVERIFY(shown.state.testFlags(QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange));
    QVERIFY(f.window->isVisible());
}

void TestRegistrationWindows::custodianOfTheLocationQueried()
{
    AssetFixture f;
    // two valid records and a scrapped one at 心内科, one at 骨科
    QList<qint64> ids;
    for (const char *card : {"C-1", "C-2", "C-3", "C-4"}) {
        DirectCreation::Request r;
        r.record = DirectCreation::creationDefaults();
        r.record.insert(QStringLiteral("AD_SBID00"), 1001);
        r.record.insert(QStringLiteral("AS_SBMC00"), QStringLiteral("心电监护仪"));
        r.record.insert(QStringLiteral("AD_YZ0000"), 100);
        r.record.insert(QStringLiteral("AD_BGR000"), 2001);
        r.firstCard = QLatin1String(card);
        r.firstFile = QLatin1String(card);
        const bool other = QLatin1String(card) == QLatin1String("C-4");
        r.departments = {{other ? "302" : "301", "", "100", "1"}};
        r.amounts = {10000, 0, 0, 10000};
        const DirectCreation::Outcome outcome = DirectCreation::save(r);
        QVERIFY2(outcome.saved, qPrintable(outcome.message + outcome.detail));
        ids << outcome.records.first();
    }
    f.exec(QStringLiteral("update SB_DA0000 set SFYX00='N', BFRQ00='20240101' where DAXXID=:ID"),
           {{QStringLiteral("ID"), ids.at(2)}});
    f.commit();

    auto *window = new TfrmZIZI_DAXX00_XGKSBG;
    QPointer<TfrmZIZI_DAXX00_XGKSBG> guard(window);
    WindowDriver driver;
    driver.setWindow(window);
    window->show();
    Boxes boxes;
    // nothing at a location without records; the save stays off
    driver.choose("edCFBMMC", {"设备科", "0101", "", "", "101"});
    boxes.ok();
    QTest::mouseClick(window->BtnQuery, Qt::LeftButton);
    QCOMPARE(boxes.lastText(), QStringLiteral("系统查找不到满足条件的档案信息!"));
    QVERIFY(!window->BtnSave->isEnabled());

    driver.choose("edCFBMMC", kCardiology);
    QTest::mouseClick(window->BtnQuery, Qt::LeftButton);
    QCOMPARE(window->DBGridEh1->rowCount(), 2);
    QVERIFY(window->BtnSave->isEnabled());
    QVERIFY(window->EditBGR->hasFocus() || !window->isActiveWindow());
    // without a custodian
    boxes.ok();
    QTest::mouseClick(window->BtnSave, Qt::LeftButton);
    QCOMPARE(boxes.lastText(), QStringLiteral("请输入新保管人！"));
    // a location typed after the query changes nothing there
    driver.choose("edCFBMMC", kOrthopaedics);
    driver.choose("EditBGR", {"周保管", "", "GK02", "2102", "", ""});
    boxes.ok();
    QTest::mouseClick(window->BtnSave, Qt::LeftButton);
    QCOMPARE(boxes.lastText(), QStringLiteral("保管人修改成功！"));
    QStringList custodians;
    for (const qint64 id : ids)
        custodians << f.column(id, QStringLiteral("BGR000"));
    QCOMPARE(custodians, (QStringList{"2102", "2102", "2001", "2001"}));
    QCOMPARE(window->DBGridEh1->rowCount(), 2);
    // the records listed left the location on another workstation: nothing is changed, and the
    // save does not say it changed the custodian
    f.exec(QStringLiteral("update SB_DA0000 set CFDD00=302 where DAXXID in (:A, :B)"),
           {{QStringLiteral("A"), ids.at(0)}, {QStringLiteral("B"), ids.at(1)}});
    f.commit();
    driver.choose("EditBGR", {"库管员", "", "KG01", "2001", "", ""});
    boxes.ok();
    QTest::mouseClick(window->BtnSave, Qt::LeftButton);
    QCOMPARE(boxes.lastText(), QStringLiteral("该存放地点已没有可修改的档案，保管人没有修改！请重新查询。"));
    QCOMPARE(window->DBGridEh1->rowCount(), 0);
    QVERIFY(!window->BtnSave->isEnabled());
    QCOMPARE(f.column(ids.at(0), QStringLiteral("BGR000")), QStringLiteral("2102"));
    window->close();
    WAIT_VERIFY(!guard);
}

// The condition dialog shows 按出厂日期(C) and 取消(C): Alt+C moves the keyboard to the box, where
// Space ticks it, and on to 取消 without closing the dialog; 确定(Q), its letter alone, takes the
// card and the date range ticked.
void TestRegistrationWindows::conditionDialogLetterSharedWithCancel()
{
    AssetFixture f;
    WindowMnemonics::install(); // the keys of every window
    TfrmZIZI_DAXX00_CIR001 dialog;
    dialog.show();
    WindowDriver d(&dialog);
    d.typeInto("edDAH000", QStringLiteral("A01"));
    WindowDriver::altKey(Qt::Key_C, false);
    WAIT_COMPARE(WindowDriver::focusedName(), QStringLiteral("ckCSRQ"));
    WindowDriver::key(Qt::Key_Space);
    WAIT_VERIFY(dialog.ckCSRQ->isChecked());
    QVERIFY(dialog.edFromCSRQ->isEnabled());
    WindowDriver::altKey(Qt::Key_C, true);
    WAIT_COMPARE(WindowDriver::focusedName(), QStringLiteral("BtnCancel"));
    WindowDriver::altKey(Qt::Key_C, false);
    WAIT_COMPARE(WindowDriver::focusedName(), QStringLiteral("ckCSRQ"));
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.ckCSRQ->isChecked());
    WindowDriver::altKey(Qt::Key_Q, false);
    WAIT_COMPARE(dialog.result(), int(QDialog::Accepted));
    QStringList columns;
    for (const QueryCondition &condition : dialog.Conditions())
        columns << condition.column;
    QCOMPARE(columns, (QStringList{"x.DAH000", "x.CCRQ00", "x.CCRQ00"}));
}

void TestRegistrationWindows::openedFromTheMenusAndTheCatalogue()
{
    AssetFixture f;
    AssetMainWindow shell(f);
    const auto &main = shell.main;
    // 直接建档处理: the creation window, modal
    Boxes boxes;
    QString shownClass;
    boxes.script.handleDialog([&shownClass](QDialog &dialog) {
        shownClass = QLatin1String(dialog.metaObject()->className());
        dialog.reject();
    });
    main->Action(QStringLiteral("G_ZJJD"))->trigger();
    QCOMPARE(shownClass, QStringLiteral("TfrmZIZI_DAXX00_INFO01"));
    // 修改科室保管人: a child window
    main->Action(QStringLiteral("G_XGKSBGR"))->trigger();
    bool custodianWindow = false;
    for (QWidget *w : main->ChildWindows())
        custodianWindow = custodianWindow || qobject_cast<TfrmZIZI_DAXX00_XGKSBG *>(w);
    QVERIFY(custodianWindow);
    // the catalogue windows open it modelessly on the chosen asset code
    MasterData::OpenAssetRecordWindow(QStringLiteral("02010001"));
    TfrmZIZI_DAXX00_INFO01 *creation = nullptr;
    for (QWidget *w : main->ChildWindows())
        if (auto *c = qobject_cast<TfrmZIZI_DAXX00_INFO01 *>(w))
            creation = c;
    QVERIFY(creation);
    QVERIFY(!creation->isModal());
    QCOMPARE(creation->edSBMC00->text(), QStringLiteral("心电监护仪"));
    QVERIFY(creation->edDAH000->text().startsWith(QStringLiteral("02010001")));
}

// 直接建档处理 from the main window by its menu's letter and Enter, and the asset code typed at once
// with Enter: the creation window, which the window manager gives the keyboard later, takes every
// digit into its asset code, and the Enter picks the asset the whole code names.
void TestRegistrationWindows::theMenuRoadTypedAheadReachesTheAssetCode()
{
    if (!WindowSystemKeys::available())
        QSKIP("keys are typed ahead of a window only through the window system");
    AssetFixture f;
    AssetMainWindow shell(f);
    const auto &main = shell.main;
    WindowDriver d(main.get());
    d.focus(main.get());
    Boxes boxes;
    QString code;
    QString name;
    boxes.script.handleDialog([&](QDialog &dialog) {
        auto &creation = static_cast<TfrmZIZI_DAXX00_INFO01 &>(dialog);
        (void)WindowWait::until([&creation] { return !creation.edSBMC00->text().isEmpty(); },
                                QStringLiteral("the asset's name"));
        code = creation.edZCDM00->text();
        name = creation.edSBMC00->text();
        dialog.reject();
    });
    d.keyAhead(Qt::Key_Z, Qt::AltModifier);
    d.typeAhead(QStringLiteral("\r02020001\r"));
    WindowDriver::waitForKeys();
    WAIT_COMPARE(boxes.pending(), 0);
    QCOMPARE(code, QStringLiteral("02020001"));
    QCOMPARE(name, QStringLiteral("输液泵"));
}

// 直接建档处理 shown modally as the menu shows it, a record typed, then a popup opened from the
// keyboard and Escape: Escape closes the popup and nothing else (the window and what was typed
// stay), and the next Escape closes the window.
void TestRegistrationWindows::escapeInAnOpenPopupClosesOnlyThePopup_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("opening"); // typed into the field ("" for Alt+Down)
    QTest::newRow("无形资产's list") << QStringLiteral("edWXZCBZ") << QString();
    QTest::newRow("保管员's lookup list") << QStringLiteral("edJGR000") << QStringLiteral("zbg");
    QTest::newRow("入账日期's calendar") << QStringLiteral("edRZRQ00") << QString();
}
void TestRegistrationWindows::escapeInAnOpenPopupClosesOnlyThePopup()
{
    QFETCH(QString, field);
    QFETCH(QString, opening);
    Fixture f;
    auto *window = new TfrmZIZI_DAXX00_INFO01;
    f.window = window;
    f.setWindow(window);
    f.script.showReal();
    bool popupClosed = false;
    bool openAfterTheFirst = false;
    QString typed;
    // (The window runs modally: the keys are typed from its own loop.)
    QTimer typist;
    typist.setInterval(10);
    QObject::connect(&typist, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() != window || !WindowWait::takesKeys(window))
            return;
        typist.stop();
        f.typeInto("edGG0000", QStringLiteral("BSM-9"));
        f.focus(qPrintable(field));
        if (opening.isEmpty())
            WindowDriver::key(Qt::Key_Down, Qt::AltModifier);
        else
            WindowDriver::type(opening);
        QWidget *popup = nullptr;
        if (!WindowWait::until([&popup] { return (popup = QApplication::activePopupWidget()) != nullptr; },
                               QStringLiteral("the field's popup")))
            return window->reject();
        WindowDriver::key(Qt::Key_Escape);
        WindowWait::settle();
        popupClosed = !popup->isVisible();
        openAfterTheFirst = window->isVisible();
        typed = window->edGG0000->text();
        WindowDriver::key(Qt::Key_Escape);
    });
    typist.start();
    const int result = MessageDialogs::execDialog(*window);
    QVERIFY(popupClosed);
    QVERIFY(openAfterTheFirst);
    QCOMPARE(typed, QStringLiteral("BSM-9"));
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!window->isVisible());
}

// DEMO creates 3 monitors in 心内科 with two accessory lines and 1 of 1000.01 split 30/30/40, finds
// them in the asset information query through the condition dialog, follows them in the history
// pages, opens a record and prints the list with its total.
void TestRegistrationWindows::createdFoundOpenedAndPrinted()
{
    Fixture f;
    f.open(QStringLiteral("12000"), QStringLiteral("3"));
    f.typeAccessory(0, QStringLiteral("5导"), QStringLiteral("2"), QStringLiteral("100"));
    f.window->SGrid->setCurrentCell(0, 8);
    QTest::keyClick(f.window->SGrid, Qt::Key_Return);
    f.typeAccessory(1, QStringLiteral("3导"), QStringLiteral("1"), QStringLiteral("80"));
    f.yes(); // 请确认您所输入的正确无误？
    f.yes(); // 是否继续登记下一个资产吗? the window is cleared for the next
    QTest::mouseClick(f.window->BtnConfirm, Qt::LeftButton);
    const QStringList three = f.cards();
    QCOMPARE(three.size(), 3);
    QCOMPARE(three.at(1), AssetRecordRules::nextInSeries(three.at(0)));
    QCOMPARE(three.at(2), AssetRecordRules::nextInSeries(three.at(1)));

    f.fill(QStringLiteral("1000.01"), QStringLiteral("1"));
    f.script.handleDialog([](QDialog &dialog) {
        auto &split = static_cast<TfrmZIZI_DAXX00_INFO00_SYBM00 &>(dialog);
        split.SetRows(
            {{"301", "心内科", "30", ""}, {"302", "骨科", "30", ""}, {"321", "手术室", "40", ""}, {}});
        QTest::mouseClick(split.BtnConfirm, Qt::LeftButton);
    });
    QTest::mouseClick(f.window->btnOtherKS, Qt::LeftButton);
    f.yes();
    f.no(); // no further asset: the window closes
    QTest::mouseClick(f.window->BtnConfirm, Qt::LeftButton);
    WAIT_VERIFY(!f.window);
    const QStringList cards = f.cards();
    QCOMPARE(cards.size(), 4);
    const QString split = cards.last();

    // found through the condition dialog: one line per using department
    auto *list = new TfrmZIZI_DAXX00_DETAIL;
    QPointer<QWidget> guard(list);
    WindowDriver query(list, "DBGridEh1");
    list->show();
    f.script.handleDialog([](QDialog &dialog) {
        auto *d = qobject_cast<TfrmZIZI_DAXX00_CIR001 *>(&dialog);
        QVERIFY(d);
        d->edGG0000->setText(QStringLiteral("BSM-2301"));
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    });
    query.click("BtnQuery");
    QStringList lines;
    int splitRow = -1;
    for (int row = 0; row < query.rowCount(); ++row) {
        const QString card = query.cellText(row, "DAH000");
        lines << card + QLatin1Char(':') + query.cellText(row, "BMMC00") + QLatin1Char(':') +
                     QString::number(Money::fromCents(Money::toCents(query.cell(row, "FTJE00"))), 'f', 2);
        if (card == split && splitRow < 0)
            splitRow = row;
    }
    QStringList expected;
    for (const QString &card : three)
        expected << card + QStringLiteral(":心内科:12000.00");
    expected << split + QStringLiteral(":心内科:300.00") << split + QStringLiteral(":骨科:300.00")
             << split + QStringLiteral(":手术室:400.01");
    lines.sort();
    expected.sort();
    QCOMPARE(lines, expected);

    // the history pages follow the row: the accessory lines of a monitor of three, none of the split
    auto *accessories = list->findChild<DataGrid *>(QStringLiteral("DBGridFJXX"));
    DataGrid *grid = query.grid();
    grid->setCurrentCell(splitRow == 0 ? 1 : 0, 0);
    QCOMPARE(accessories->rowCount(), 2);
    grid->setCurrentCell(splitRow, 0);
    QCOMPARE(accessories->rowCount(), 0);

    // 信息(&I) opens the record read-only
    QString title;
    QString shownCard;
    f.script.handleDialog([&](QDialog &dialog) {
        title = dialog.windowTitle();
        if (auto *card = dialog.findChild<QLineEdit *>(QStringLiteral("edDAH000")))
            shownCard = card->text();
        dialog.reject();
    });
    query.click("btnDetail");
    QCOMPARE(title, QStringLiteral("固定资产档案信息"));
    QCOMPARE(shownCard, split);

    // the list printed to PDF with "合计：" and the sum of the lines
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    f.yes();
    f.script.handleDialog([&pdf](QDialog &dialog) {
        QVERIFY(qobject_cast<ReportPreviewDialog *>(&dialog)->savePdf(pdf));
        dialog.reject();
    });
    query.click("TBtnPTDY");
    const QString text = PdfTools::text(pdf);
    QVERIFY2(text.contains(QStringLiteral("合计：")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("37000.01")), qPrintable(text));
    delete guard.data();
}

QTEST_MAIN(TestRegistrationWindows)
#include "tst_registrationwindows.moc"
