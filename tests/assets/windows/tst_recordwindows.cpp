// The record windows one at a time: the modification window and its variant (modes, the value
// lock, what a save keeps and clears, the department split saved with the record or cancelled with
// it, a store record kept out of use, refusals), the department list, the
// accessory list with its line dialog, the contract payments and the stock asset window's filter.
#include "../AssetFixture.h"
#include "AssetFormKit.h"
#include "AssetWindows.h"
#include "DepartmentListRules.h"
#include "DataGrid.h"
#include "InHouseEdits.h"
#include "InputEditBDE.h"
#include "MaintenanceProc.h"
#include "MessageDialogs.h"
#include "RegisterInvariants.h"
#include "ReportPreviewDialog.h"
#include "UnitZIZI_DAXX00_EDIT00.h"
#include "UnitZIZI_DAXX00_FJGL00.h"
#include "UnitZIZI_DAXX00_FJGL00_EDIT00.h"
#include "UnitZIZI_DAXX00_FKFK00_EDIT.h"
#include "UnitZIZI_DAXX00_FQFK00.h"
#include "UnitZIZI_DAXX00_KCJDCL.h"
#include "UnitZIZI_DAXX00_SYBM00_LIST00.h"
#include "StoredProc.h"
#include "SysUserParams.h"
#include "UnitMessage.h"
#include "ValueChangeRules.h"
#include "WindowDriver.h"
#include "WindowMnemonics.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// A modification window on the record, in the mode.
std::unique_ptr<TfrmZIZI_DAXX00_EDIT00> editWindow(qint64 record, const QString &mode, bool variant = false)
{
    std::unique_ptr<TfrmZIZI_DAXX00_EDIT00> window(variant ? new TfrmZIZI_DAXX00_EDIT01
                                                           : new TfrmZIZI_DAXX00_EDIT00);
    window->SetMode(mode);
    window->LoadRecord(record);
    window->show();
    return window;
}

// Saves and answers the boxes; returns the texts shown.
QStringList save(TfrmZIZI_DAXX00_EDIT00 &window, bool refused = false)
{
    MessageDialogs::Script script;
    QString shownText; // the message the error dialog shows
    QString errorText; // its details
    if (refused)
        script.handleDialog([&shownText, &errorText](QDialog &dialog) {
            shownText = dialog.findChild<QPlainTextEdit *>(QStringLiteral("MemoMsg"))->toPlainText();
            errorText = dialog.findChild<QPlainTextEdit *>(QStringLiteral("memoMsgDetails"))->toPlainText();
            dialog.accept();
        });
    else
        script.answer(QMessageBox::Ok);
    QTest::mouseClick(window.BtnSave, Qt::LeftButton);
    QStringList texts;
    for (const auto &m : script.messages())
        texts << m.text;
    if (refused)
        texts << shownText << errorText;
    return texts;
}

} // namespace

class TestRecordWindows : public QObject
{
    Q_OBJECT
private slots:
    void modesAndTheValueLock();
    void opensWhereWhatIsTypedGoesIn_data();
    void opensWhereWhatIsTypedGoesIn();
    void saveKeepsHistoryAndClearsWhatWasEmptied();
    void zeroValueCannotDepreciate();
    void splitStaysUnlessADepartmentIsPicked();
    void refusalRollsBackAndSaveComesBack();
    void saveOfARecordChangedMeanwhileIsRefused();
    void variantDrawsACardNumberOnlyForAnotherEntry();
    void attachmentLinesOfEveryKindCanBeDeleted();
    void departmentListNeedsAWholeHundred();
    void departmentListIsTyped();
    void departmentListRowAddedByEnterIsTypedStraightOn();
    void departmentListEnterWalksTheRowsThatAreThere();
    void departmentListTakesThePercentBeingTyped();
    void departmentListIsSavedWithTheRecord();
    void departmentListKeepsTheRecordAtItsDepartment();
    void departmentLookupTakesTheUsersInputField();
    void paymentNoticeMarksOnlyWhatWasPrinted();
    void anInstalmentBeyondTheRestIsToldOnce();
    void storeAssetFilterIsBound();
    void storeRecordTakesNoDepartmentHere();
    void saveKeepsTheRecordsStore();
};

void TestRecordWindows::modesAndTheValueLock()
{
    AssetFixture f;
    const qint64 record = f.records(f.postedReceipt()).first();
    {
        auto view = editWindow(record, QStringLiteral("查询"));
        QCOMPARE(view->windowTitle(), QStringLiteral("固定资产档案信息"));
        QVERIFY(view->BtnSave->isHidden());
        QVERIFY(view->edGRJ000->isReadOnly());
        QVERIFY(view->btnAddSYBM->isEnabled());
        QVERIFY(view->BtnEdit->isEnabled());
    }
    {
        auto modify = editWindow(record, QStringLiteral("修改"));
        QCOMPARE(modify->windowTitle(), QStringLiteral("固定资产档案修改"));
        QVERIFY(!modify->edGG0000->isReadOnly());
        QVERIFY(!modify->edGRJ000->isReadOnly());
        QCOMPARE(modify->edYZJL00->text(), QStringLiteral("1.67"));
        QCOMPARE(modify->edJCZ000->text(), QStringLiteral("0.00"));
        // equipment shows the instrument boxes, not the land area
        QVERIFY(modify->ckGZYJ00->isVisibleTo(modify.get()));
        QVERIFY(!modify->edZDMJ00->isVisibleTo(modify.get()));
    }
    f.exec(QStringLiteral("update SB_DA0000 set LJZJ00=200 where DAXXID=:ID"),
           {{QStringLiteral("ID"), record}});
    f.commit();
    {
        auto locked = editWindow(record, QStringLiteral("修改"));
        for (QLineEdit *edit : {locked->edGRJ000, locked->edYZ0000, locked->edJCZ000, locked->edSYNX00})
            QVERIFY(edit->isReadOnly());
        QVERIFY(!locked->edZLDJ00->isEnabled());
    }
    setSystemParam(QStringLiteral("ZIZI_ZCXGNXZJ"), QStringLiteral("Y"));
    auto allowed = editWindow(record, QStringLiteral("建档"));
    QCOMPARE(allowed->windowTitle(), QStringLiteral("资产档案修改"));
    QVERIFY(allowed->edGG0000->isReadOnly());
    QVERIFY(!allowed->edGRJ000->isReadOnly());
}

// The window opens with the keyboard on its first control that takes keys in its mode, never on the
// card number, which no mode of this window lets the user change: what the clerk types first goes in. (In
// 修改 规格; in the stock window's mode, where 规格 is read-only too, the price,
// unlocked on a record without accumulated depreciation; in the view, where no field takes keys, the
// using departments' button.)
void TestRecordWindows::opensWhereWhatIsTypedGoesIn_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("variant");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed");
    QTest::newRow("修改") << QStringLiteral("修改") << false << QStringLiteral("edGG0000")
                          << QStringLiteral("G9");
    // (where the asset name can be picked again, which gives a new card number, the card number
    // takes keys)
    QTest::newRow("修改, not depreciating")
        << QStringLiteral("修改") << true << QStringLiteral("edDAH000") << QStringLiteral("C9");
    QTest::newRow("建档") << QStringLiteral("建档") << false << QStringLiteral("edGRJ000")
                          << QStringLiteral("99");
    QTest::newRow("查询") << QStringLiteral("查询") << false << QStringLiteral("btnAddSYBM") << QString();
}

void TestRecordWindows::opensWhereWhatIsTypedGoesIn()
{
    QFETCH(QString, mode);
    QFETCH(bool, variant);
    QFETCH(QString, control);
    QFETCH(QString, typed);
    WindowMnemonics::install(); // the program's keyboard rules, as its main window installs them
    AssetFixture f;
    const qint64 record = f.records(f.postedReceipt()).first();
    auto window = editWindow(record, mode, variant);
    QVERIFY(WindowWait::activate(window.get()));
    WAIT_COMPARE(WindowDriver::focusedName(), control);
    if (typed.isEmpty())
        return;
    WindowDriver d(window.get());
    d.type(typed);
    QCOMPARE(d.textOf(control.toLatin1().constData()), typed);
}

void TestRecordWindows::saveKeepsHistoryAndClearsWhatWasEmptied()
{
    AssetFixture f;
    const qint64 record = f.records(f.postedReceipt()).first();
    f.exec(QStringLiteral("update SB_DA0000 set JCZL00=5, YZ0000=1000, DJ0000=1000, ZCJE00=1000, "
                          "RKRQ00='20230101', CKRQ00=NULL, FPRQ00=NULL where DAXXID=:ID"),
           {{QStringLiteral("ID"), record}});
    f.commit();
    auto window = editWindow(record, QStringLiteral("建档"));
    QCOMPARE(window->edJCZ000->text(), QStringLiteral("50.00"));
    QVERIFY(window->rbInCK->isChecked());
    QCOMPARE(window->edGHCJ00->text(), QStringLiteral("华东医疗器械有限公司"));
    window->edGHCJ00->clear(); // the supplier emptied
    QCOMPARE(save(*window), QStringList{QStringLiteral("恭喜:档案信息修改成功!")});
    QCOMPARE(window->result(), int(QDialog::Accepted));
    QCOMPARE(f.column(record, QStringLiteral("JCZL00")), QStringLiteral("5"));
    QCOMPARE(f.column(record, QStringLiteral("RKRQ00")), QStringLiteral("20230101"));
    QCOMPARE(f.column(record, QStringLiteral("CKRQ00")), QString());
    QCOMPARE(f.column(record, QStringLiteral("FPRQ00")), QString());
    QCOMPARE(f.column(record, QStringLiteral("JDBZ00")), QStringLiteral("1"));
    QCOMPARE(f.column(record, QStringLiteral("GHDWID")), QString());
    QCOMPARE(f.column(record, QStringLiteral("ZJFF00")), QString()); // no method, none stored
    QCOMPARE(f.column(record, QStringLiteral("SYZT00")), QStringLiteral("1"));
    QCOMPARE(f.departments(record), QStringList());
}

void TestRecordWindows::zeroValueCannotDepreciate()
{
    AssetFixture f;
    const qint64 record = f.records(f.postedReceipt()).first();
    auto window = editWindow(record, QStringLiteral("建档"));
    window->edSFJT00->setCurrentIndex(1);
    window->edYZ0000->setText(QStringLiteral("0.00"));
    MessageDialogs::Script script;
    script.answer(QMessageBox::Ok);
    window->edSFJT00->setCurrentIndex(0);
    emit window->edSFJT00->activated(0);
    QCOMPARE(script.messages().last().text, QStringLiteral("原值为零不能设置为计提！"));
    QCOMPARE(window->edSFJT00->currentText(), QStringLiteral("否"));
}

void TestRecordWindows::splitStaysUnlessADepartmentIsPicked()
{
    AssetFixture f;
    const qint64 record = f.records(f.postedReceipt()).first();
    f.issued(record);
    QVERIFY(
        DepartmentListRules::save(record, QStringLiteral("20240301"),
                                  {{QStringLiteral("301"), QStringLiteral("心内科"), QStringLiteral("60")},
                                   {QStringLiteral("101"), QStringLiteral("设备科"), QStringLiteral("40")}},
                                  1200000));
    {
        auto window = editWindow(record, QStringLiteral("修改"));
        QVERIFY(window->rbInUse->isChecked());
        save(*window);
        QCOMPARE(f.departments(record), (QStringList{"301:60:7200.00", "101:40:4800.00"}));
    }
    auto window = editWindow(record, QStringLiteral("修改"));
    window->edSYBM00->setText(QStringLiteral("眼科"));
    window->edSYBM00->ResultList = {QStringLiteral("眼科"), QStringLiteral("0303"), QString(), QString(),
                                    QStringLiteral("303")};
    window->edSYBM00Exit(); // leaving the lookup takes the pick
    QCOMPARE(window->edSYBMBH->text(), QStringLiteral("303"));
    save(*window);
    QCOMPARE(f.departments(record), QStringList{QStringLiteral("303:100:12000.00")});
    QCOMPARE(f.column(record, QStringLiteral("SSBM00")), QStringLiteral("303"));
    QCOMPARE(f.column(record, QStringLiteral("KSSYSL")), QStringLiteral("1"));
}

void TestRecordWindows::refusalRollsBackAndSaveComesBack()
{
    AssetFixture f;
    const QList<qint64> records = f.records(f.postedReceipt());
    const QString other = f.column(records[1], QStringLiteral("DAH000"));
    auto window = editWindow(records[0], QStringLiteral("修改"), true);
    QVERIFY(!window->edDAH000->isReadOnly());
    window->edDAH000->setText(other);
    window->edBZ0000->setText(QStringLiteral("changed"));
    const QStringList shown = save(*window, true);
    QVERIFY2(shown.join(QLatin1Char('|')).contains(QStringLiteral("已被其他资产使用")),
             qPrintable(shown.join('|')));
    QVERIFY(window->BtnSave->isEnabled());
    QVERIFY(window->isVisible());
    QCOMPARE(f.column(records[0], QStringLiteral("BZ0000")), QString());
    QVERIFY(!f.db().inTransaction());
}

// The window was opened on a record that another workstation then re-issued under a new card: its
// save writes nothing to the retired record and says why.
// The window opened on a record in use (在用信息修改 → 修改(E)), then another workstation changes
// the card or the value; a note typed and saved is refused with what the user is told, and nothing
// of the save is written: the record stands as the other workstation left it.
void TestRecordWindows::saveOfARecordChangedMeanwhileIsRefused()
{
    AssetFixture f;
    const QList<qint64> records = f.records(f.postedReceipt());
    const struct
    {
        const char *meanwhile;
        std::function<void(HisConnection &, qint64)> change;
        QString told; // the start of the message shown
        const char *column;
        QString stays;
    } cases[] = {
        {"its card changed",
         [](HisConnection &other, qint64 record) {
             QVariantHash params{
                 {QStringLiteral("AD_DAXXID"), record},
                 {QStringLiteral("AD_GHHDAI"), other.nextVal(QStringLiteral("SQ_SB_DA0000_DAXXID"))},
                 {QStringLiteral("AD_GHHDAB"), QStringLiteral("NEW-1")}};
             ProcedureRegistry::call(QStringLiteral("SP_SB_DAXX00_GHKP"), other, params);
             QCOMPARE(ProcedureRegistry::refusal(params), QString());
         },
         QStringLiteral("该资产已更换卡片"), "SFYX00", QStringLiteral("G")},
        {"its value raised",
         [&f](HisConnection &other, qint64 record) {
             f.valueChangedBy(other, record, QStringLiteral("13000"));
         },
         QStringLiteral("该资产档案在窗口打开后已被修改（原值由12000.00改为13000.00"), "YZ0000",
         QStringLiteral("13000")},
    };
    for (int k = 0; k < 2; ++k) {
        const auto &c = cases[k];
        const qint64 record = records.at(k);
        f.issued(record);
        auto window = editWindow(record, QStringLiteral("修改"));
        {
            auto other = f.openSecond();
            c.change(*other, record);
            if (other->inTransaction())
                other->commit();
        }
        window->edBZ0000->setFocus();
        QTest::keyClicks(window->edBZ0000, QStringLiteral("moved"));
        const QStringList texts = save(*window, true);
        const QString shown = texts.value(texts.size() - 2); // the error dialog's message
        QVERIFY2(shown.startsWith(c.told), qPrintable(QLatin1String(c.meanwhile) + QLatin1Char(':') + shown));
        QVERIFY(window->isVisible());
        QVERIFY(window->BtnSave->isEnabled());
        QCOMPARE(f.column(record, QStringLiteral("BZ0000")), QString());
        QCOMPARE(f.column(record, QLatin1String(c.column)), c.stays);
        QVERIFY(!f.db().inTransaction());
    }
    const QStringList broken = RegisterInvariants::check(f.db());
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
}

void TestRecordWindows::variantDrawsACardNumberOnlyForAnotherEntry()
{
    AssetFixture f;
    const qint64 record = f.records(f.postedReceipt()).first();
    auto window = editWindow(record, QStringLiteral("修改"), true);
    const QString card = window->edDAH000->text();
    auto pick = [&](const char *id, const char *code, const char *name) {
        window->edSBMC00->ResultList = {
            QString::fromUtf8(name), QLatin1String(code), QString(),           QString(),
            QStringLiteral("台"),    QStringLiteral("6"), QStringLiteral("2"), QStringLiteral("1"),
            QLatin1String(id)};
        window->edSBMC00Exit();
    };
    pick("1001", "02010001", "心电监护仪"); // the record's own entry: no new number
    QCOMPARE(window->edDAH000->text(), card);
    pick("1003", "02020001", "输液泵");
    const QString drawn = window->edDAH000->text();
    QVERIFY(drawn.startsWith(QStringLiteral("02020001")));
    QCOMPARE(window->edDABH00->text(), drawn);
    pick("1003", "02020001", "输液泵"); // left again: the number stays
    QCOMPARE(window->edDAH000->text(), drawn);
}

void TestRecordWindows::attachmentLinesOfEveryKindCanBeDeleted()
{
    AssetFixture f;
    const qint64 record = f.records(f.postedReceipt()).first();
    f.exec(QStringLiteral("update SB_DAFJ00 set GG0000=NULL, ZJE000=0 where DAXXID=:ID"),
           {{QStringLiteral("ID"), record}});
    f.commit();
    TfrmZIZI_DAXX00_FJGL00 list;
    list.SetRecord(record);
    QCOMPARE(list.DBGridEh1->rowCount(), 1);
    QCOMPARE(list.DBGridEh1->cellText(0, list.DBGridEh1->columnIndexByField(QStringLiteral("ZJBZMC"))),
             QStringLiteral("库存增加"));
    QCOMPARE(list.DBGridEh1->cellText(0, list.DBGridEh1->columnIndexByField(QStringLiteral("ZWXM00"))),
             QStringLiteral("库管员"));
    QVERIFY(list.BtnDelete->isEnabled());
    {
        // a name typed without choosing it from the lookup is told, not saved
        MessageDialogs::Script script;
        script.handleDialog([](QDialog &dialog) {
            auto &line = static_cast<TfrmZIZI_DAXX00_FJGL00_EDIT00 &>(dialog);
            QCOMPARE(line.windowTitle(), QStringLiteral("附件信息维护 -> 添加"));
            for (QLineEdit *edit : {static_cast<QLineEdit *>(line.edFJMC00), line.edGG0000, line.edXH0000,
                                    line.edJLDW00, line.edDJ0000, line.edSL0000})
                edit->setText(QStringLiteral("1"));
            line.edXLH000->clear();
            line.edFJMC00Exit(); // proposes the next line number
            QCOMPARE(line.edXLH000->text(), QStringLiteral("2"));
            QTest::mouseClick(line.BtnSave, Qt::LeftButton);
            line.reject();
        });
        script.answer(QMessageBox::Ok);
        QTest::mouseClick(list.BtnAdd, Qt::LeftButton);
        QCOMPARE(script.messages().last().text, QStringLiteral("请从列表中选择附件名称!"));
    }
    {
        MessageDialogs::Script script;
        script.handleDialog([](QDialog &dialog) {
            auto &line = static_cast<TfrmZIZI_DAXX00_FJGL00_EDIT00 &>(dialog);
            QCOMPARE(line.windowTitle(), QStringLiteral("附件信息维护 -> 删除"));
            QVERIFY(line.edGG0000->isReadOnly());
            QVERIFY(line.BtnSave->isEnabled());
            QTest::mouseClick(line.BtnSave, Qt::LeftButton);
        });
        QTest::mouseClick(list.BtnDelete, Qt::LeftButton);
    }
    QCOMPARE(list.DBGridEh1->rowCount(), 0);
    QVERIFY(!list.BtnDelete->isEnabled());
    QCOMPARE(f.column(record, QStringLiteral("FJBZ00")), QStringLiteral("2"));
}

void TestRecordWindows::departmentListNeedsAWholeHundred()
{
    AssetFixture f;
    const qint64 record = f.records(f.postedReceipt()).first();
    TfrmZIZI_DAXX00_SYBM00_LIST00 window;
    window.LoadDepartments(record);
    QCOMPARE(window.AssetValueCents(), 1200000); // read from the record: no departments yet
    window.show();
    MessageDialogs::Script script;
    script.answer(QMessageBox::Ok);
    QTest::mouseClick(window.BtnConfirm, Qt::LeftButton);
    QCOMPARE(script.messages().last().text,
             QStringLiteral("非法数据: 系统要求您所输入的百分比的累加值[0]应等于100,请重新核对!"));
    QVERIFY(window.isVisible());
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_SYKS00")), 0);
}

// A record without departments: the first key typed in the empty list gives it a line, a
// department is picked through the lookup over the name cell (by its code, or Space and then its
// code), the percents typed, and OK hands what was typed to the record window, writing nothing.
void TestRecordWindows::departmentListIsTyped()
{
    AssetFixture f;
    const qint64 record = f.records(f.postedReceipt()).first();
    TfrmZIZI_DAXX00_SYBM00_LIST00 window;
    window.LoadDepartments(record);
    window.SetInUseDate(QStringLiteral("20240315"));
    window.show();
    WindowDriver d(&window, "DBGridEh1");
    d.focus(window.DBGridEh1);
    QCOMPARE(d.pick(nullptr, QStringLiteral("0302")), QString());
    QCOMPARE(d.rowCount(), 1);
    QCOMPARE(d.cellText(0, "BMMC00"), QStringLiteral("骨科"));
    QCOMPARE(window.DBGridEh1->currentColumn(), d.column("SYBFB0")); // Enter in the lookup
    d.type(QStringLiteral("60"));
    d.enter(); // past the last column: a new line, on its name
    QCOMPARE(d.rowCount(), 2);
    QCOMPARE(d.cellText(0, "SYBFB0"), QStringLiteral("60"));
    QCOMPARE(window.DBGridEh1->currentColumn(), d.column("BMMC00"));
    QCOMPARE(d.pick(nullptr, QStringLiteral(" 0301")), QString()); // Space opens it empty
    QCOMPARE(d.cellText(1, "BMMC00"), QStringLiteral("心内科"));
    d.type(QStringLiteral("40"));
    d.enter();
    d.click("BtnConfirm");
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QStringList typed;
    for (const DepartmentListRules::Row &row : window.Departments())
        typed << row.department + QLatin1Char(':') + row.name + QLatin1Char(':') + row.percent;
    QCOMPARE(typed, (QStringList{QStringLiteral("302:骨科:60"), QStringLiteral("301:心内科:40")}));
    QCOMPARE(f.departments(record), QStringList());
}

// The departments typed straight on, not waiting for the lookup's popup: its letters and Enter at
// once, in the first line and in the line Enter appended.
void TestRecordWindows::departmentListRowAddedByEnterIsTypedStraightOn()
{
    AssetFixture f;
    const qint64 record = f.records(f.postedReceipt()).first();
    TfrmZIZI_DAXX00_SYBM00_LIST00 window;
    window.LoadDepartments(record);
    window.show();
    WindowDriver d(&window, "DBGridEh1");
    d.focus(window.DBGridEh1);
    d.typeAhead(QStringLiteral("0302\r60\r0301\r40\r"));
    WindowDriver::waitForKeys();
    WindowWait::settle(); // nothing more comes of it
    QStringList shown;
    for (int row = 0; row < d.rowCount(); ++row)
        shown << d.cellText(row, "BMMC00") << d.cellText(row, "SYBFB0");
    QCOMPARE(shown, (QStringList{"骨科", "60", "心内科", "40", "", ""})); // and the new line
    QVERIFY(!d.openLookup());
}

// A record split 50/50 is split again by typing the shares: Enter past a percent goes to the next
// line that is there, and only past the last line to a new one, which takes no part.
void TestRecordWindows::departmentListEnterWalksTheRowsThatAreThere()
{
    AssetFixture f;
    const qint64 record = f.records(f.postedReceipt()).first();
    f.issued(record);
    QVERIFY(
        DepartmentListRules::save(record, QStringLiteral("20240301"),
                                  {{QStringLiteral("301"), QStringLiteral("心内科"), QStringLiteral("50")},
                                   {QStringLiteral("302"), QStringLiteral("骨科"), QStringLiteral("50")}},
                                  1200000));
    TfrmZIZI_DAXX00_SYBM00_LIST00 window;
    window.LoadDepartments(record);
    window.SetInUseDate(QStringLiteral("20240301"));
    window.show();
    WindowDriver d(&window, "DBGridEh1");
    d.typeCell(0, "SYBFB0", QStringLiteral("55"));
    QCOMPARE(d.rowCount(), 2);
    QCOMPARE(window.DBGridEh1->currentRow(), 1);
    QCOMPARE(window.DBGridEh1->currentColumn(), d.column("BMMC00"));
    d.enter(); // over the name to its percent
    QCOMPARE(window.DBGridEh1->currentColumn(), d.column("SYBFB0"));
    d.type(QStringLiteral("45"));
    d.enter(); // past the last line: a new one
    QCOMPARE(d.rowCount(), 3);
    QCOMPARE(window.DBGridEh1->currentRow(), 2);
    QStringList shown;
    for (int row = 0; row < d.rowCount(); ++row)
        shown << d.cellText(row, "BMMC00") + QLatin1Char(':') + d.cellText(row, "SYBFB0");
    QCOMPARE(shown, (QStringList{"心内科:55", "骨科:45", ":"}));
    d.click("BtnConfirm");
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QStringList taken;
    for (const DepartmentListRules::Row &row : window.Departments())
        taken << row.department + QLatin1Char(':') + row.percent;
    QCOMPARE(taken, (QStringList{QStringLiteral("301:55"), QStringLiteral("302:45")}));
    const QStringList broken = RegisterInvariants::check(f.db());
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
}

// 确定 by its key while a percent is still being typed (no Enter): the grid shows it, so it counts.
void TestRecordWindows::departmentListTakesThePercentBeingTyped()
{
    AssetFixture f;
    const qint64 record = f.records(f.postedReceipt()).first();
    TfrmZIZI_DAXX00_SYBM00_LIST00 window;
    window.LoadDepartments(record);
    window.SetInUseDate(QStringLiteral("20240315"));
    window.show();
    WindowDriver d(&window, "DBGridEh1");
    d.focus(window.DBGridEh1);
    QCOMPARE(d.pick(nullptr, QStringLiteral("0302")), QString());
    d.type(QStringLiteral("50"));
    d.enter();
    QCOMPARE(d.pick(nullptr, QStringLiteral("0301")), QString());
    d.type(QStringLiteral("50"));
    QCOMPARE(WindowDriver::textOfControl(WindowDriver::focused()), QStringLiteral("50"));
    Boxes boxes; // no box: a refusal of the percent would end the test
    d.altKey(Qt::Key_Q, false);
    WAIT_COMPARE(window.result(), int(QDialog::Accepted));
    QStringList taken;
    for (const DepartmentListRules::Row &row : window.Departments())
        taken << row.department + QLatin1Char(':') + row.percent;
    QCOMPARE(taken, (QStringList{QStringLiteral("302:50"), QStringLiteral("301:50")}));
}

// A record in use at 心内科 is split again in its modification window: in the department list its
// percent is typed over the 100 and 骨科 picked into a new line with the rest. The list is written
// with the record's save (the record stays at its first line's department, the books agree); a
// list edited and then cancelled with the record window leaves the departments as they were.
void TestRecordWindows::departmentListIsSavedWithTheRecord()
{
    AssetFixture f;
    const qint64 record = f.records(f.postedReceipt()).first();
    f.issued(record);
    QCOMPARE(f.departments(record), QStringList{"301:100:12000.00"});
    const auto typeSplit = [](QDialog &dialog, const QString &first, const char *second,
                              const QString &rest) {
        auto &list = static_cast<TfrmZIZI_DAXX00_SYBM00_LIST00 &>(dialog);
        WindowDriver d(&list, "DBGridEh1");
        QCOMPARE(d.rowCount(), 1);
        QCOMPARE(d.shownInView(list.DBGridEh1, 0, d.column("BMMC00")), QStringLiteral("心内科"));
        d.typeCell(0, "SYBFB0", first); // over the 100; Enter past the last column: a new line
        QCOMPARE(d.rowCount(), 2);
        QCOMPARE(list.DBGridEh1->currentColumn(), d.column("BMMC00"));
        QCOMPARE(d.pick(nullptr, QLatin1String(second)), QString());
        d.type(rest);
        d.enter();
        d.click("BtnConfirm");
    };
    for (const bool saved : {false, true}) {
        auto window = editWindow(record, QStringLiteral("修改"));
        WindowDriver d(window.get());
        Boxes boxes;
        boxes.script.handleDialog([&](QDialog &dialog) {
            typeSplit(dialog, saved ? QStringLiteral("75") : QStringLiteral("50"), saved ? "0302" : "0101",
                      saved ? QStringLiteral("25") : QStringLiteral("50"));
        });
        d.click("btnAddSYBM");
        QCOMPARE(boxes.pending(), 0);
        QVERIFY(window->DepartmentsHandled());
        QCOMPARE(d.textOf("edSYBM00"), QStringLiteral("心内科"));         // the list's first
        QCOMPARE(f.departments(record), QStringList{"301:100:12000.00"}); // nothing written yet
        if (saved) {
            boxes.ok();
            d.click("BtnSave");
            QCOMPARE(boxes.lastText(), QStringLiteral("恭喜:档案信息修改成功!"));
            QCOMPARE(window->result(), int(QDialog::Accepted));
        } else {
            // the list reopened shows what was edited, not what is stored
            boxes.script.handleDialog([](QDialog &dialog) {
                auto &list = static_cast<TfrmZIZI_DAXX00_SYBM00_LIST00 &>(dialog);
                WindowDriver l(&list, "DBGridEh1");
                QCOMPARE(l.rowCount(), 2);
                QCOMPARE(l.shownInView(list.DBGridEh1, 1, l.column("BMMC00")), QStringLiteral("设备科"));
                l.click("BtnExit");
            });
            d.click("btnAddSYBM");
            d.click("BtnCancel");
            QCOMPARE(window->result(), int(QDialog::Rejected));
            QCOMPARE(f.departments(record), QStringList{"301:100:12000.00"});
            QCOMPARE(f.column(record, QStringLiteral("KSSYSL")), QStringLiteral("1"));
        }
    }
    QCOMPARE(f.departments(record), (QStringList{"301:75:9000.00", "302:25:3000.00"}));
    QCOMPARE(f.column(record, QStringLiteral("KSSYSL")), QStringLiteral("2"));
    QCOMPARE(f.column(record, QStringLiteral("SSBM00")), QStringLiteral("301")); // the first line's
    QVERIFY(!f.db().inTransaction());
    const QStringList broken = RegisterInvariants::check(f.db());
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
}

// A record in use at 心内科 whose list names 设备科 first: confirming the list shows 心内科 still, and
// the save leaves the record there (no move of it is booked).
void TestRecordWindows::departmentListKeepsTheRecordAtItsDepartment()
{
    AssetFixture f;
    const qint64 record = f.records(f.postedReceipt()).first();
    f.issued(record);
    QVERIFY(
        DepartmentListRules::save(record, QStringLiteral("20240301"),
                                  {{QStringLiteral("101"), QStringLiteral("设备科"), QStringLiteral("40")},
                                   {QStringLiteral("301"), QStringLiteral("心内科"), QStringLiteral("60")}},
                                  1200000));
    QCOMPARE(f.column(record, QStringLiteral("SSBM00")), QStringLiteral("301"));
    auto window = editWindow(record, QStringLiteral("修改"));
    WindowDriver d(window.get());
    Boxes boxes;
    boxes.script.handleDialog([](QDialog &dialog) {
        auto &list = static_cast<TfrmZIZI_DAXX00_SYBM00_LIST00 &>(dialog);
        WindowDriver l(&list, "DBGridEh1");
        QCOMPARE(l.shownInView(list.DBGridEh1, 0, l.column("BMMC00")), QStringLiteral("设备科"));
        l.click("BtnConfirm");
    });
    d.click("btnAddSYBM");
    QCOMPARE(d.textOf("edSYBM00"), QStringLiteral("心内科"));
    boxes.ok();
    d.click("BtnSave");
    QCOMPARE(boxes.lastText(), QStringLiteral("恭喜:档案信息修改成功!"));
    QCOMPARE(f.column(record, QStringLiteral("SSBM00")), QStringLiteral("301"));
    QCOMPARE(f.departments(record), (QStringList{"101:40:4800.00", "301:60:7200.00"}));
    QCOMPARE(f.value(QStringLiteral("select count(*) from SB_DB0000")).toInt(), 0);
    const QStringList broken = RegisterInvariants::check(f.db());
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
}

void TestRecordWindows::departmentLookupTakesTheUsersInputField()
{
    AssetFixture f;
    const qint64 record = f.records(f.postedReceipt()).first();
    f.issued(record);
    DefaultLookupInputField = svPYM;
    const auto defaultField = qScopeGuard([] { DefaultLookupInputField = svBM; });
    auto window = editWindow(record, QStringLiteral("修改"));
    WindowDriver d(window.get());
    // Ctrl+A selects the department; initials typed over it that find nothing, and Enter, leave it
    const auto selectAll = [&d, &window] {
        d.focus("edSYBM00");
        WindowDriver::key(Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(window->edSYBM00->selectedText(), d.textOf("edSYBM00"));
    };
    const auto typeNobody = [&window] {
        WindowDriver::type(QStringLiteral("qq"));
        auto *input = window->edSYBM00->popup()->findChild<QLineEdit *>(QStringLiteral("EditInput"));
        WAIT_COMPARE(QApplication::focusWidget(), input);
        QCOMPARE(input->text(), QStringLiteral("qq"));
        WindowDriver::enter();
        WAIT_VERIFY(!window->edSYBM00->popup()->isVisible());
        WindowDriver::settleChoice(window->edSYBM00);
    };
    selectAll();
    typeNobody();
    QCOMPARE(d.textOf("edSYBM00"), QStringLiteral("心内科")); // as the record has it
    d.focus("edSYBM00");
    WindowDriver::key(Qt::Key_Backspace); // emptied by the user
    QCOMPARE(d.textOf("edSYBM00"), QString());
    QCOMPARE(d.pick("edSYBM00", QStringLiteral("gk")), QString());
    QCOMPARE(d.textOf("edSYBM00"), QStringLiteral("骨科"));
    selectAll();
    typeNobody();
    QCOMPARE(d.textOf("edSYBM00"), QStringLiteral("骨科"));
    selectAll();
    QCOMPARE(d.pick(nullptr, QStringLiteral("xnk")), QString());
    QCOMPARE(d.textOf("edSYBM00"), QStringLiteral("心内科"));
}

void TestRecordWindows::paymentNoticeMarksOnlyWhatWasPrinted()
{
    AssetFixture f;
    f.postedReceipt(QStringLiteral("HT-N"), 1, 1000);
    f.exec(QStringLiteral("insert into SB_FK0000 (FKID00,HTH000,CJID00,FKRQ00,FKJE00,FKFSMC,CZY000,DYBZ00) "
                          "values (1,'HT-N',1,'20240301',100,'现金',1002,'0')"));
    f.commit();
    TfrmZIZI_DAXX00_FQFK00 window;
    window.SetContract(QStringLiteral("HT-N"));
    QCOMPARE(window.edWFKJE1->text(), QStringLiteral("1000.00"));
    {
        MessageDialogs::Script script;
        script.handleDialog([](QDialog &dialog) { dialog.reject(); }); // closed unprinted
        QTest::mouseClick(window.BtnPrint, Qt::LeftButton);
    }
    QCOMPARE(f.rows(QStringLiteral("select DYBZ00 from SB_FK0000 where FKID00=1")),
             QStringList{QStringLiteral("0")});

    // a contract whose lines name no supplier is told so before any payment
    f.exec(QStringLiteral("update SB_RCKMX0 set CJID00=NULL where HTH000='HT-N'"));
    f.commit();
    window.SetContract(QStringLiteral("HT-N"));
    MessageDialogs::Script script;
    script.answer(QMessageBox::Ok);
    QTest::mouseClick(window.BtnAdd, Qt::LeftButton);
    QCOMPARE(script.messages().last().text, QStringLiteral("该合同没有供货商，不能登记付款！"));
}

// 预付款金额 beyond the unpaid rest, left by Tab or saved by 保存(&S) while the cursor is in it: the
// message comes once (its box taking the keyboard is no leaving of the field), the cursor goes back
// to the amount, and nothing is saved.
void TestRecordWindows::anInstalmentBeyondTheRestIsToldOnce()
{
    AssetFixture f;
    f.postedReceipt(QStringLiteral("HT-F"), 1, 1000);
    f.commit();
    TfrmZIZI_DAXX00_FQFK00 window;
    window.SetContract(QStringLiteral("HT-F"));
    MessageDialogs::Script script;
    // Every box is shown for real, as it takes the keyboard from the dialog, and closed by a click.
    const auto closeBoxes = WindowWait::whenModalTakesKeys(
        [](QWidget *box) { static_cast<QMessageBox *>(box)->button(QMessageBox::Ok)->click(); },
        [](QWidget *modal) { return qobject_cast<QMessageBox *>(modal) != nullptr; }, true);
    QStringList boxesAfter; // the boxes each road showed, and where the cursor was then
    script.handleDialog([&](QDialog &dialog) {
        auto &edit = static_cast<TfrmZIZI_DAXX00_FKFK00_EDIT &>(dialog);
        WindowDriver d(&edit);
        edit.edFKFSMC->setCurrentIndex(0);
        for (const char *road : {"Tab", "Alt+S"}) {
            for (int i = 0; i < 3; ++i)
                script.showReal(); // a second box would be shown and counted
            const int before = script.messages().size();
            d.typeInto("edFKJE00", QStringLiteral("2000"));
            if (qstrcmp(road, "Tab") == 0)
                WindowDriver::key(Qt::Key_Tab);
            else
                WindowDriver::altKey(Qt::Key_S, false);
            // (保存's letter presses it at once, as a click does.)
            WAIT_VERIFY(script.messages().size() > before);
            WAIT_VERIFY(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == &edit);
            WAIT_COMPARE(WindowDriver::focusedName(), QStringLiteral("edFKJE00"));
            boxesAfter
                << QStringLiteral("%1: %2").arg(QLatin1String(road)).arg(script.messages().size() - before);
            edit.edFKJE00->clear();
        }
        dialog.reject();
    });
    QTest::mouseClick(window.BtnAdd, Qt::LeftButton);
    QCOMPARE(boxesAfter, (QStringList{QStringLiteral("Tab: 1"), QStringLiteral("Alt+S: 1")}));
    for (const MessageDialogs::Message &box : script.messages())
        QCOMPARE(box.text, QStringLiteral("预付款金额的值不能超过未付款总额的值，请重新输入！"));
    QCOMPARE(f.rows(QStringLiteral("select FKID00 from SB_FK0000 where HTH000='HT-F'")), QStringList());
}

void TestRecordWindows::storeAssetFilterIsBound()
{
    AssetFixture f;
    const qint64 quoted = f.postedReceipt(QStringLiteral("O'Brien-1"));
    f.postedReceipt(QStringLiteral("HT-OTHER"));
    TfrmZIZI_DAXX00_KCJDCL window;
    window.SetMode(QStringLiteral("库存资产修改"));
    window.show();
    window.edHTH000->setText(QStringLiteral("O'Brien-1"));
    window.RunQuery();
    QCOMPARE(window.DBGridEh2->rowCount(), 1);
    QCOMPARE(window.qryGetRKD000->FieldByName(QStringLiteral("RCKID0")).AsInteger(), quoted);
    // line filters combine: the supplier and an invoice no line has
    window.edGHDWMC->setText(QStringLiteral("华东医疗器械有限公司"));
    window.edFPH000->setText(QStringLiteral("none"));
    MessageDialogs::Script script;
    script.answer(QMessageBox::Ok);
    window.RunQuery();
    QCOMPARE(script.messages().last().text, QStringLiteral("系统查找不到满足条件的固定资产信息!"));
    QVERIFY(!window.qryGetRKD000->Active());
    QVERIFY(!window.BtnEdit->isEnabled());
}

// A record of the store opened from 库存信息修改 shows its empty in-use date as the present (its
// other dates as they are). Only an issue puts it into use: its 使用部门 and the department list are
// closed, here and in the variant's modification, and a save leaves it in the store with no using
// department and no in-use date (the issue gives it one), the books agreeing.
void TestRecordWindows::storeRecordTakesNoDepartmentHere()
{
    AssetFixture f;
    const qint64 record = f.records(f.postedReceipt(QStringLiteral("HT-JY"))).first();
    QCOMPARE(f.column(record, QStringLiteral("QYRQ00")), QString());
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    TfrmZIZI_DAXX00_KCJDCL window;
    window.SetMode(QStringLiteral("库存资产修改"));
    window.show();
    window.edHTH000->setText(QStringLiteral("HT-JY"));
    window.RunQuery();
    window.DBGridEh1->setCurrentCell(0, 0);
    QCOMPARE(window.qryGetKCZCXX->FieldByName(QStringLiteral("DAXXID")).AsInteger(), record);
    Boxes boxes;
    QStringList shown;
    boxes.script.handleDialog([&](QDialog &dialog) {
        auto *edit = qobject_cast<TfrmZIZI_DAXX00_EDIT00 *>(&dialog);
        QVERIFY(edit);
        shown << edit->edQYRQ00->ymd() << edit->edFPRQ00->ymd();
        QVERIFY(edit->rbInCK->isChecked());
        QVERIFY(!edit->edSYBM00->isEnabled());
        QVERIFY(!edit->btnAddSYBM->isEnabled());
        WindowDriver d(edit);
        d.typeInto("edFPH000", QStringLiteral("FP-9"));
        boxes.ok();
        d.click("BtnSave");
    });
    QTest::mouseClick(window.BtnEdit, Qt::LeftButton);
    QCOMPARE(boxes.pending(), 0);
    QCOMPARE(boxes.lastText(), QStringLiteral("恭喜:档案信息修改成功!"));
    QCOMPARE(shown, (QStringList{today, QString()}));
    QCOMPARE(
        f.value(QStringLiteral("select KCBZ00||':'||CFDD00||':'||nvl(SSBM00,'')||':'||SYZT00||':'||FPH000 "
                               "from SB_DA0000 where DAXXID=:ID"),
                {{QStringLiteral("ID"), record}})
            .toString(),
        QStringLiteral("1:201::1:FP-9"));
    QCOMPARE(f.column(record, QStringLiteral("QYRQ00")), QString());
    QCOMPARE(f.departments(record), QStringList());
    const QStringList broken = RegisterInvariants::check(f.db());
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));

    auto variant = editWindow(record, QStringLiteral("修改"), true);
    QVERIFY(!variant->edSYBM00->isEnabled());
    QVERIFY(!variant->btnAddSYBM->isEnabled());
}

// A user logged in at 设备科 saves records of the store room as loaded, one in store and one in use:
// each keeps its store, and the assets in store still list the one in store there.
void TestRecordWindows::saveKeepsTheRecordsStore()
{
    AssetFixture f;
    const QList<qint64> records = f.records(f.postedReceipt());
    f.issued(records.at(1));
    LoginState.CurDeptID = kOffice;
    const std::pair<qint64, const char *> edits[] = {{records.at(0), "建档"}, {records.at(1), "修改"}};
    for (const auto &[record, mode] : edits) {
        auto window = editWindow(record, QString::fromUtf8(mode));
        WindowDriver d(window.get());
        d.typeInto("edBZ0000", QStringLiteral("edited at 101"));
        QCOMPARE(save(*window), QStringList{QStringLiteral("恭喜:档案信息修改成功!")});
        QCOMPARE(f.column(record, QStringLiteral("BZ0000")), QStringLiteral("edited at 101"));
        QCOMPARE(f.column(record, QStringLiteral("CKBH00")), QString::number(kStore));
    }
    QCOMPARE(f.column(records.at(0), QStringLiteral("CFDD00")), QString::number(kStore));
    QCOMPARE(f.value(QStringLiteral("select sum(KCSL00) from VW_KC_ZCKCS00 where CKBH00=:S"),
                     {{QStringLiteral("S"), kStore}})
                 .toInt(),
             1);
    const QStringList broken = RegisterInvariants::check(f.db());
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestRecordWindows)
#include "tst_recordwindows.moc"
