// The event windows of an asset record one at a time: the printed card, the use rows, the
// suspensions with the use state they drive, the quality grade and the depreciation method; the
// stand-in procedures behind them with their refusals.
#include "AssetCardRules.h"
#include "AssetWindows.h"
#include "CardChangeRules.h"
#include "DataGrid.h"
#include "EventFixture.h"
#include "MaintenanceProc.h"
#include "MessageDialogs.h"
#include "Money.h"
#include "PdfTools.h"
#include "ProcedureCall.h"
#include "Query.h"
#include "ReportPreviewDialog.h"
#include "RegisterInvariants.h"
#include "ReportRenderer.h"
#include "RepairRules.h"
#include "ServerDate.h"
#include "StoredProc.h"
#include "UnitOfWork.h"
#include "UnitZIZI_DAKP00_PRINT0.h"
#include "UnitZIZI_DAXX00_ADCL00.h"
#include "UnitZIZI_DAXX00_BAOFEI.h"
#include "UnitZIZI_DAXX00_SYQK00.h"
#include "UnitZIZI_DAXX00_TYQK00.h"
#include "UnitZIZI_DAXX00_WX0000.h"
#include "FormatSettings.h"
#include "UnitZIZI_DAXX00_ZLDJTZ.h"
#include "UseRules.h"
#include "ValueChangeRules.h"
#include "SysUserParams.h"
#include "WindowDriver.h"
#include "WindowMnemonics.h"
#include "WindowSystemKeys.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds the parameter hash for SP_SB_DAXX00_TYQK00 as the tests use it: id 0 with op "1" adds a
// new period, while an existing TYID00 with op "2" ends that period. Start and end are "yyyyMMdd"
// strings with fixed 08:00:00 and 18:00:00 times, and the department is always kWard.
QVariantHash period(qint64 record, qint64 id, const QString &op, const QString &start, const QString &end)
{
    return {{QStringLiteral("AD_TYID00"), id},         {QStringLiteral("AD_DAXXID"), record},
            {QStringLiteral("AD_SYKS00"), kWard},      {QStringLiteral("AS_TYKSRQ"), start},
            {QStringLiteral("AS_TYKSSJ"), "08:00:00"}, {QStringLiteral("AS_TYJSRQ"), end},
            {QStringLiteral("AS_TYJSSJ"), "18:00:00"}, {QStringLiteral("AS_TYYY00"), QStringLiteral("检修")},
            {QStringLiteral("AD_CZY000"), kKeeper},    {QStringLiteral("AS_CZBZ00"), op}};
}

// Returns the workstation's today shifted by days in "yyyyMMdd" form. For example, ymd(-2) is two
// days back and ymd(0) is today, which is the form the procedures take and the tables store.
QString ymd(int days)
{
    return QDate::currentDate().addDays(days).toString(QStringLiteral("yyyyMMdd"));
}

} // namespace

// Each private slot runs as its own Qt test with a fresh EventFixture. A slot ending in _data
// feeds its rows to the slot of the same name, which reads them with QFETCH.
class TestEventWindows : public QObject
{
    Q_OBJECT
private slots:
    void cardsPrintOnePageEachWithTheirValues();
    void useRowsKeepTheirDepartment();
    void aUseRowIsTypedFieldByField();
    void useRowWithAnUnlistedUnitIsShownAndKept();
    void suspensionsDriveTheUseState();
    void suspensionWindowRestoresAndMarksEndedRows();
    void suspensionIsSavedWithTheUseState();
    void gradeAndMethodKeepAHistory();
    void methodDialogComputesItsRate();
    void repairKeepsExactlyTheGridsParts();
    void repairPartsAreTyped();
    void aRepairTypedAheadOfItsDialogIsStoredAsTyped();
    void repairCostsTakeWholeAmounts();
    void refusedPartLeavesNoRepair_data();
    void refusedPartLeavesNoRepair();
    void catchUpReachesTheNewDepreciableAmount();
    void valueWindowChecksAndRedepreciates();
    void disposalRetiresTheRecordOnce();
    void suspensionGoesWithTheAssetAndRetiredRecordsKeepTheirs();
    void aSuspendedAssetStaysAtItsDepartmentUntilItsPeriodEnds();
    void disposalWindowSavesAndPrintsTheDeclaration();
    void disposalDestinationIsPickedFromTheDepartments();
    void disposalShowsTheInUseDate_data();
    void disposalShowsTheInUseDate();
};

// Prints asset cards from a query over three in-use records through both card layouts, checking
// the band values, the page count, the page size and the text on one page.
void TestEventWindows::cardsPrintOnePageEachWithTheirValues()
{
    EventFixture f;
    // Three records put in use in 202301; the second is altered below and is the one the checks
    // look at.
    QList<qint64> ids = f.inUse(QStringLiteral("202301"), 3);
    // Clearing RZRQ00 and BGR000 on the middle record checks what the card prints for empty
    // values: the date reads 2000年01月01日 and the name is blank. YZ0000 8500.5 must print in money
    // form.
    f.exec(QStringLiteral("update SB_DA0000 set RZRQ00=NULL, BGR000=NULL, YZ0000=8500.5 where DAXXID=:ID"),
           {{QStringLiteral("ID"), ids.at(1)}});
    f.commit();
    Query query;
    // cardStatement binds each id as its own :ID placeholder, so three ids give three
    // placeholders, and the query returns one row per record.
    OpenStatement(query, AssetCardRules::cardStatement(kStore, ids));
    QCOMPARE(query.RecordCount(), 3);
    // an id list cannot carry SQL
    QCOMPARE(AssetCardRules::cardStatement(kStore, ids).sql.count(QStringLiteral(":ID")), 3);

    // The same checks run on TfrmZIZI_DAKP00_PRINT0 and on its _QE variant; only the expected page
    // size differs.
    for (bool second : {false, true}) {
        std::unique_ptr<TfrmZIZI_DAKP00_PRINT0> layout(second ? new TfrmZIZI_DAKP00_PRINT0_QE
                                                              : new TfrmZIZI_DAKP00_PRINT0);
        // The layout reads the opened query through qryGetDAXX00. QRLabJGCL00 and QRShape50 are
        // switched off before the detail band is evaluated.
        layout->qryGetDAXX00 = &query;
        layout->QRLabJGCL00 = false;
        layout->QRShape50 = false;
        // Evaluates the detail band for row 1, the second record with the cleared columns, and
        // returns the printed values by column name.
        const QHash<QString, QString> values = layout->QRSubDetail1BeforePrint(1);
        QCOMPARE(values.value(QStringLiteral("RZRQ00")), QStringLiteral("2000年01月01日"));
        QCOMPARE(values.value(QStringLiteral("QYRQ00")), QStringLiteral("2023年01月15日"));
        QCOMPARE(values.value(QStringLiteral("BGRXM0")), QString());
        QCOMPARE(values.value(QStringLiteral("BMMC00")), QStringLiteral("心内科"));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("cards.pdf"));
        QString error;
        // A failed render passes the renderer's error text on as the failure message.
        QVERIFY2(ReportRenderer::writePdf(layout->Document(), file, &error), qPrintable(error));
        // One page per card: three ids give three pages.
        QCOMPARE(PdfTools::pageCount(file), 3);
        const QSizeF size = PdfTools::pageSize(file, 1);
        // Page sizes come back in points, and /72*25.4 turns them into millimetres. For example,
        // 180 mm is about 510.2 pt and rounds back to 180.
        QCOMPARE(qRound(size.width() / 72 * 25.4), second ? 125 : 180);
        QCOMPARE(qRound(size.height() / 72 * 25.4), second ? 98 : 104);
        // Page 2 carries the second card, so its DAH000 number, the fallback date and the 8,500.50
        // value must all appear there.
        const QString page2 = PdfTools::text(file, 2);
        QVERIFY(page2.contains(QStringLiteral("固定资产卡片")));
        QVERIFY(page2.contains(QStringLiteral("单位:示范医院")));
        QVERIFY(page2.contains(f.column(ids.at(1), QStringLiteral("DAH000"))));
        QVERIFY(page2.contains(QStringLiteral("2000年01月01日")));
        QVERIFY2(page2.contains(QStringLiteral("8,500.50")), qPrintable(page2)); // an amount as money
    }
}

// A use row whose time unit is none of the list's (another program wrote 0.8) shows it, and can
// be changed, keeping it, and deleted. The date and the count are typed.
void TestEventWindows::useRowWithAnUnlistedUnitIsShownAndKept()
{
    // Adds a use row with a listed unit, rewrites its unit in the table to one the list lacks,
    // then edits and deletes it through the dialogs.
    EventFixture f;
    const qint64 record = f.inUse().first();
    // The list is given its department code and name before SetRecord; the dialogs it opens take
    // the department from these.
    TfrmZIZI_DAXX00_SYQK00 list;
    list.edSYBMBM->setText(QString::number(kWard));
    list.edSYBMMC->setText(QStringLiteral("心内科"));
    list.SetRecord(record);
    {
        // The script is set up before the button click, so the handler runs inside the modal
        // dialog the click opens.
        MessageDialogs::Script script;
        script.handleDialog([](QDialog &dialog) {
            WindowDriver d(&dialog);
            d.typeDate("edTJRQ00", QStringLiteral("2025.06.15"));
            QCOMPARE(d.textOf("edTJRQ00"), QStringLiteral("2025.06.15"));
            // Every count and amount field gets "10". The later edit appends a digit to edSYCS00,
            // which is how 104 comes about.
            for (const char *field : {"edSYCS00", "edBZCS00", "edSYSJ00", "edBZSJ00", "edJFJE00"})
                d.typeInto(field, QStringLiteral("10"));
            d.focus("edSJXS00");
            // Down on the unit combo selects its first entry, 年, as the check shows.
            WindowDriver::key(Qt::Key_Down);
            QCOMPARE(d.textOf("edSJXS00"), QStringLiteral("年"));
            d.click("BtnSave");
        });
        QTest::mouseClick(list.BtnAdd, Qt::LeftButton);
    }
    QCOMPARE(f.rows(QStringLiteral("select TJRQ00||':'||SJXS00 from SB_SY0000")),
             QStringList{QStringLiteral("20250615:年")});
    // Writes '0.8' into SJXS00 behind the dialog's back; it is not one of the combo's entries.
    f.exec(QStringLiteral("update SB_SY0000 set SJXS00='0.8'"));
    f.commit();
    // Reloading the list picks up the rewritten row before the edit dialog opens.
    list.SetRecord(record);
    {
        MessageDialogs::Script script;
        script.handleDialog([](QDialog &dialog) {
            WindowDriver d(&dialog);
            // The edit dialog shows the unlisted unit as stored instead of blanking it.
            QCOMPARE(d.textOf("edSJXS00"), QStringLiteral("0.8"));
            d.focus("edSYCS00");
            // End puts the caret after "10", so the typed 4 makes the count 104.
            WindowDriver::key(Qt::Key_End);
            d.type(QStringLiteral("4"));
            // Save is enabled even though the unit is not from the list.
            QVERIFY(d.find<QPushButton>("BtnSave")->isEnabled());
            d.click("BtnSave");
        });
        QTest::mouseClick(list.BtnEdit, Qt::LeftButton);
    }
    // The stored row shows the changed count and the unlisted unit kept: 104:0.8.
    QCOMPARE(f.rows(QStringLiteral("select SYCS00||':'||SJXS00 from SB_SY0000")),
             QStringList{QStringLiteral("104:0.8")});
    {
        MessageDialogs::Script script;
        script.handleDialog([](QDialog &dialog) {
            WindowDriver d(&dialog);
            // The delete dialog shows the same unit; its save removes the row, leaving the table
            // empty.
            QCOMPARE(d.textOf("edSJXS00"), QStringLiteral("0.8"));
            d.click("BtnSave");
        });
        QTest::mouseClick(list.BtnDelete, Qt::LeftButton);
    }
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_SY0000")), 0);
}

// The use row from the keyboard: the first field has the keyboard as the dialog shows, and Enter
// goes from field to field (the list among them drawn with its focus frame) up to the save.
void TestEventWindows::aUseRowIsTypedFieldByField()
{
    // Drives the add dialog with keyboard input only and records the name of the focused field at
    // every stop.
    EventFixture f;
    const qint64 record = f.inUse().first();
    TfrmZIZI_DAXX00_SYQK00 list;
    list.edSYBMBM->setText(QString::number(kWard));
    list.edSYBMMC->setText(QStringLiteral("心内科"));
    list.SetRecord(record);
    MessageDialogs::Script script;
    QStringList steps;
    // The handler appends the focused widget's name at each stop; the list is compared in order
    // once the dialog has closed.
    script.handleDialog([&steps](QDialog &dialog) {
        auto &row = static_cast<TfrmZIZI_DAXX00_SYQK00_EDIT &>(dialog);
        // Waits until the dialog is the active window, so the typed keys go to it and not to the
        // list behind.
        WAIT_COMPARE(QApplication::activeWindow(), &row);
        steps << WindowDriver::focusedName();
        // The date edit takes the digits as yyyyMMdd; 20261110 is stored unchanged in TJRQ00.
        WindowDriver::type(QStringLiteral("20261110"));
        WindowDriver::enter();
        WindowDriver::enter(); // past the department, which the list gave
        // Four values, each followed by Enter, fill edSYCS00, edBZCS00, edSYSJ00 and edBZSJ00 in
        // that order.
        for (const QString &typed : {"12", "20", "5.5", "8"}) {
            steps << WindowDriver::focusedName();
            WindowDriver::type(typed);
            WindowDriver::enter();
        }
        steps << WindowDriver::focusedName();
        // Builds the combo's style option the way it would be painted, to check that focus reached
        // it from the keyboard and that it is drawn with its focus frame.
        QStyleOptionComboBox shown;
        shown.initFrom(row.edSJXS00);
        QVERIFY(shown.state.testFlags(QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange));
        WindowDriver::key(Qt::Key_Down); // 年
        WindowDriver::key(Qt::Key_Down); // 月
        // Enter leaves the unit combo on 月 and moves to the amount field.
        WindowDriver::enter();
        steps << WindowDriver::focusedName();
        WindowDriver::type(QStringLiteral("360.5"));
        WindowDriver::enter();
        QVERIFY(row.isVisible()); // Enter never closes it
        QVERIFY(row.BtnSave->isEnabled());
        QTest::mouseClick(row.BtnSave, Qt::LeftButton);
    });
    QTest::mouseClick(list.BtnAdd, Qt::LeftButton);
    // The recorded stops: the date, the four counts, the unit and the amount. The department never
    // appears, because the second Enter skipped it.
    QCOMPARE(steps, QStringList({"edTJRQ00", "edSYCS00", "edBZCS00", "edSYSJ00", "edBZSJ00", "edSJXS00",
                                 "edJFJE00"}));
    // SYKS00 is 301, the list's department, although no department was typed.
    QCOMPARE(f.rows(QStringLiteral("select TJRQ00||':'||SYKS00||':'||SYCS00||':'||BZCS00||':'||SJXS00||':'||"
                                   "JFJE00 from SB_SY0000")),
             QStringList{QStringLiteral("20261110:301:12:20:月:360.5")});
}

void TestEventWindows::useRowsKeepTheirDepartment()
{
    // Adds a use row, edits it after the list has moved to another department, deletes it, then
    // checks two refusals of the procedure called directly.
    EventFixture f;
    const qint64 record = f.inUse().first();
    TfrmZIZI_DAXX00_SYQK00 list;
    list.edSYBMBM->setText(QString::number(kWard));
    list.edSYBMMC->setText(QStringLiteral("心内科"));
    list.SetRecord(record);
    // With no use rows yet, edit is disabled.
    QVERIFY(!list.BtnEdit->isEnabled());
    {
        MessageDialogs::Script script;
        script.handleDialog([](QDialog &dialog) {
            auto &row = static_cast<TfrmZIZI_DAXX00_SYQK00_EDIT &>(dialog);
            QCOMPARE(row.windowTitle(), QStringLiteral("资产使用情况处理 -> 添加"));
            // A new row proposes the workstation's today and the list's department name.
            QCOMPARE(row.edTJRQ00->date(), QDate::currentDate());
            QCOMPARE(row.edBMMC00->text(), QStringLiteral("心内科"));
            // keyClicks sends the keys one by one, so the field's filter drops the x.
            QTest::keyClicks(row.edSYCS00, QStringLiteral("1x2"));
            QCOMPARE(row.edSYCS00->text(), QStringLiteral("12")); // no letters in a count
            row.edBZCS00->setText(QStringLiteral("20"));
            row.edSYSJ00->setText(QStringLiteral("5.5"));
            row.edBZSJ00->setText(QStringLiteral("8"));
            // Save stays disabled while the unit and the amount are still empty; it enables once
            // both are filled.
            QVERIFY(!row.BtnSave->isEnabled());
            row.edSJXS00->setCurrentText(QStringLiteral("小时"));
            row.edJFJE00->setText(QStringLiteral("360.5"));
            QVERIFY(row.BtnSave->isEnabled());
            QTest::mouseClick(row.BtnSave, Qt::LeftButton);
        });
        QTest::mouseClick(list.BtnAdd, Qt::LeftButton);
    }
    QCOMPARE(list.DBGridEh1->rowCount(), 1);
    // The stored row: department 301, count 12, amount 360.5, and CLXHJE, which was never typed,
    // as 0.
    QCOMPARE(f.rows(QStringLiteral("select SYKS00||':'||SYCS00||':'||JFJE00||':'||CLXHJE from SB_SY0000")),
             QStringList{QStringLiteral("301:12:360.5:0")});

    // the record moved to another department: its old row stays filed under the ward
    list.edSYBMBM->setText(QString::number(kOffice));
    // The list now shows the office; the row already saved keeps its own department.
    list.edSYBMMC->setText(QStringLiteral("办公室"));
    {
        MessageDialogs::Script script;
        script.handleDialog([](QDialog &dialog) {
            auto &row = static_cast<TfrmZIZI_DAXX00_SYQK00_EDIT &>(dialog);
            // The edit dialog shows the row's department, 心内科, not the list's new one.
            QCOMPARE(row.edBMMC00->text(), QStringLiteral("心内科"));
            row.edSYCS00->setText(QStringLiteral("14"));
            QTest::mouseClick(row.BtnSave, Qt::LeftButton);
        });
        QTest::mouseClick(list.BtnEdit, Qt::LeftButton);
    }
    // Saving the edit stores the new count and leaves SYKS00 at 301.
    QCOMPARE(f.rows(QStringLiteral("select SYKS00||':'||SYCS00 from SB_SY0000")),
             QStringList{QStringLiteral("301:14")});
    {
        MessageDialogs::Script script;
        script.handleDialog([](QDialog &dialog) {
            auto &row = static_cast<TfrmZIZI_DAXX00_SYQK00_EDIT &>(dialog);
            // The delete dialog shows the row read-only with the date disabled; its save confirms
            // the removal.
            QVERIFY(row.edSYCS00->isReadOnly());
            QVERIFY(!row.edTJRQ00->isEnabled());
            QTest::mouseClick(row.BtnSave, Qt::LeftButton);
        });
        QTest::mouseClick(list.BtnDelete, Qt::LeftButton);
    }
    QCOMPARE(list.DBGridEh1->rowCount(), 0);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_SY0000")), 0);

    // refusals of the procedure: a row of another record, an unknown operation
    QCOMPARE(callProcedure(QStringLiteral("SP_SB_DAXX00_SYREG0"),
                           {{QStringLiteral("AD_SYID00"), 99},
                            {QStringLiteral("AD_DAXXID"), record},
                            {QStringLiteral("AS_CZBZ00"), QStringLiteral("3")}}),
             QStringLiteral("该使用记录不存在或已被删除！"));
    // The op "4" is echoed in the refusal.
    QCOMPARE(callProcedure(
                 QStringLiteral("SP_SB_DAXX00_SYREG0"),
                 {{QStringLiteral("AD_DAXXID"), record}, {QStringLiteral("AS_CZBZ00"), QStringLiteral("4")}}),
             QStringLiteral("操作类型不正确：4"));
}

void TestEventWindows::suspensionsDriveTheUseState()
{
    // Calls the suspension procedure directly and checks how the refreshed state follows the
    // periods.
    EventFixture f;
    const QList<qint64> ids = f.inUse();
    const qint64 record = ids.first();
    const QString proc = QStringLiteral("SP_SB_DAXX00_TYQK00");
    const QString today = ymd(0);
    // state() refreshes SYZT00 against today and returns it. In these cases "2" means no started
    // period is still open, and "3" means one is.
    auto state = [record] {
        return SuspensionRules::refreshState(record,
                                             QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    };

    // a period starting tomorrow leaves the record in use
    QCOMPARE(callProcedure(proc, period(record, 0, QStringLiteral("1"), ymd(1), ymd(3))), QString());
    // A period starting tomorrow leaves the record at "2".
    QCOMPARE(state(), QStringLiteral("2"));
    // two overlapping periods: suspended until both have ended
    QCOMPARE(callProcedure(proc, period(record, 0, QStringLiteral("1"), ymd(-2), ymd(5))), QString());
    QCOMPARE(callProcedure(proc, period(record, 0, QStringLiteral("1"), ymd(-1), ymd(8))), QString());
    // Two started periods overlap today, so the state is "3".
    QCOMPARE(state(), QStringLiteral("3"));
    // Selects the periods already started: the ones from ymd(-2) and ymd(-1). Tomorrow's period is
    // left out, so periods holds exactly two ids in TYID00 order.
    const QStringList periods =
        f.rows(QStringLiteral("select TYID00 from SB_TY0000 where TYKSRQ<=:T order by TYID00"),
               {{QStringLiteral("T"), today}});
    QCOMPARE(periods.size(), 2);
    // ended today (whatever the hour): ended by the next refresh
    QCOMPARE(
        callProcedure(proc, period(record, periods.at(0).toLongLong(), QStringLiteral("2"), ymd(-2), today)),
        QString());
    // Only the first overlapping period has ended; the second still covers today, so the record
    // stays suspended.
    QCOMPARE(state(), QStringLiteral("3"));
    QCOMPARE(
        callProcedure(proc, period(record, periods.at(1).toLongLong(), QStringLiteral("2"), ymd(-1), today)),
        QString());
    // With both ended today, the refresh returns the record to "2".
    QCOMPARE(state(), QStringLiteral("2"));
    // Tomorrow's period keeps TYBZ00 "1"; the two ended ones read "2".
    QCOMPARE(f.rows(QStringLiteral("select TYBZ00 from SB_TY0000 order by TYID00")),
             (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2")}));
    // an ended period is not changed; an end before the start is refused
    QCOMPARE(
        callProcedure(proc, period(record, periods.at(0).toLongLong(), QStringLiteral("2"), ymd(-2), ymd(9))),
        QStringLiteral("该停用记录已失效，不能进行修改操作！"));
    // A start two days ahead with an end one day ahead is refused.
    QCOMPARE(callProcedure(proc, period(record, 0, QStringLiteral("1"), ymd(2), ymd(1))),
             QStringLiteral("非法数据,停用的截止日期不能小于停用的开始日期!"));

    // a record not in use is not suspended, and a period it kept does not put it in use by a refresh
    const qint64 idle = ids.at(1);
    // The first period on the second record is accepted while the record is still in use. SYZT00
    // is then forced to "1" in the table.
    QCOMPARE(callProcedure(proc, period(idle, 0, QStringLiteral("1"), ymd(-1), ymd(1))), QString());
    f.exec(QStringLiteral("update SB_DA0000 set SYZT00='1' where DAXXID=:ID"),
           {{QStringLiteral("ID"), idle}});
    f.commit();
    // Now that the record is not in use, the same period is refused, and the row count shows that
    // the refused call added nothing.
    QCOMPARE(callProcedure(proc, period(idle, 0, QStringLiteral("1"), ymd(-1), ymd(1))),
             QStringLiteral("该资产不在使用中，不能停用！"));
    QCOMPARE(f.rows(QStringLiteral("select count(*) from SB_TY0000 where DAXXID=:ID"),
                    {{QStringLiteral("ID"), idle}}),
             QStringList{QStringLiteral("1")});
    // The refresh keeps "1": the period that covers today, kept from before, does not make the
    // record "3".
    QCOMPARE(SuspensionRules::refreshState(idle, today), QStringLiteral("1"));
}

void TestEventWindows::suspensionWindowRestoresAndMarksEndedRows()
{
    // Runs the suspension list and its add/restore dialog against a server date three days ahead
    // of the workstation.
    EventFixture f;
    const qint64 record = f.inUse().first();
    // the server's clock days ahead of the workstation's: the dates proposed and stamped are its
    const QDate day = QDate::currentDate().addDays(3);
    // The proposed dates and the CZRQ00 stamp come from this server date and time, while
    // QDate::currentDate stays three days behind.
    const ServerDate server(day, QTime(9, 0));
    TfrmZIZI_DAXX00_TYQK00 list;
    list.edSYBMBM->setText(QString::number(kWard));
    list.SetRecord(record);
    {
        MessageDialogs::Script script;
        script.handleDialog([day](QDialog &dialog) {
            auto &edit = static_cast<TfrmZIZI_DAXX00_TYQK00_EDIT &>(dialog);
            QCOMPARE(edit.windowTitle(), QStringLiteral("固定资产停用处理 -> 添加"));
            // The add dialog proposes the server's day as the start and the following day as the
            // end.
            QCOMPARE(edit.edTYKSRQ->date(), day);
            QCOMPARE(edit.edTYJSRQ->date(), day.addDays(1));
            // Save stays disabled until a reason is typed.
            QVERIFY(!edit.BtnSave->isEnabled());
            edit.edTYYY00->setText(QStringLiteral("待修"));
            QTest::mouseClick(edit.BtnSave, Qt::LeftButton);
        });
        QTest::mouseClick(list.BtnAdd, Qt::LeftButton);
    }
    // Both the start TYKSRQ and the stamp CZRQ00 are the server day; the format string writes it
    // twice around the colon.
    QCOMPARE(f.rows(QStringLiteral("select TYKSRQ||':'||CZRQ00 from SB_TY0000")),
             QStringList{day.toString(QStringLiteral("yyyyMMdd:yyyyMMdd"))});
    // Saving suspends the record at once: SYZT00 is "3".
    QCOMPARE(f.column(record, QStringLiteral("SYZT00")), QStringLiteral("3"));
    QCOMPARE(list.DBGridEh1->rowCount(), 1);
    {
        MessageDialogs::Script script;
        script.handleDialog([](QDialog &dialog) {
            auto &edit = static_cast<TfrmZIZI_DAXX00_TYQK00_EDIT &>(dialog);
            // BtnDelete opens the same dialog in restore mode, with the stored reason shown and
            // locked.
            QCOMPARE(edit.windowTitle(), QStringLiteral("固定资产停用处理 -> 恢复"));
            QVERIFY(!edit.edTYYY00->isEnabled());
            QVERIFY(edit.BtnSave->isEnabled()); // the stored reason is enough
            QTest::mouseClick(edit.BtnSave, Qt::LeftButton);
        });
        QTest::mouseClick(list.BtnDelete, Qt::LeftButton);
    }
    // The restore returns the record to "2".
    QCOMPARE(f.column(record, QStringLiteral("SYZT00")), QStringLiteral("2"));
    // The restored period reads TYBZ00 "2" and keeps the department 301.
    QCOMPARE(f.rows(QStringLiteral("select TYBZ00||':'||SYKS00 from SB_TY0000")),
             QStringList{QStringLiteral("2:301")});
    // the ended row is red and refuses a restore
    const QModelIndex cell = list.DBGridEh1->model()->index(0, 0);
    // The grid colours an ended period's text red.
    QCOMPARE(cell.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    // Boxes answers the next message box with OK and keeps its text for lastText().
    Boxes boxes;
    boxes.ok();
    QTest::mouseClick(list.BtnDelete, Qt::LeftButton);
    QCOMPARE(boxes.lastText(), QStringLiteral("该停用记录已失效，不能进行恢复操作！"));
    // the exit button returns OK: the hub refreshes after it
    QTest::mouseClick(list.BtnExit, Qt::LeftButton);
    // The list's result is checked after the exit click.
    QCOMPARE(list.result(), int(QDialog::Accepted));
}

// The dialog's save writes the period and the use state it sets in one unit of work: another
// workstation that changes the card as the dialog closes, before the list is refreshed, finds the
// asset suspended and hands it to the new card suspended with its period.
void TestEventWindows::suspensionIsSavedWithTheUseState()
{
    // Saves a suspension while a second connection changes the card inside the dialog's save,
    // before the list is refreshed.
    EventFixture f;
    const qint64 record = f.inUse().first();
    TfrmZIZI_DAXX00_TYQK00 list;
    list.edSYBMBM->setText(QString::number(kWard));
    list.SetRecord(record);
    // The second connection stands for another workstation, with its own transactions.
    auto second = f.openSecond();
    // The new card id is drawn from the sequence on the second connection and handed to the change
    // procedure.
    const qint64 card = second->nextVal(QStringLiteral("SQ_SB_DA0000_DAXXID"));
    {
        MessageDialogs::Script script;
        script.handleDialog([&](QDialog &dialog) {
            auto &edit = static_cast<TfrmZIZI_DAXX00_TYQK00_EDIT &>(dialog);
            edit.edTYYY00->setText(QStringLiteral("待修"));
            QTest::mouseClick(edit.BtnSave, Qt::LeftButton);
            // The handler goes on after the dialog has accepted, so the card change below runs
            // before the list reloads.
            QCOMPARE(edit.result(), int(QDialog::Accepted));
            StoredProc change(second.get(), QStringLiteral("SP_SB_DAXX00_GHKP"));
            change.setParam(QStringLiteral("AD_DAXXID"), record);
            change.setParam(QStringLiteral("AD_GHHDAI"), card);
            change.setParam(QStringLiteral("AD_GHHDAB"), QStringLiteral("TY-0002"));
            change.setParam(QStringLiteral("AD_LRR000"), kKeeper);
            // The change runs in its own unit of work on the second connection. A refusal fails
            // the test with its user message; otherwise the unit is committed.
            UnitOfWork unit(second.get());
            const MaintenanceOutcome outcome = ExecMaintenanceProc(change);
            QVERIFY2(outcome.accepted, qPrintable(outcome.userMessage));
            unit.commit();
        });
        QTest::mouseClick(list.BtnAdd, Qt::LeftButton);
    }
    // The new card is "3" with one open period (TYBZ00 "1"). It can only have these if the first
    // connection had already committed both the period and the state.
    QCOMPARE(f.column(card, QStringLiteral("SYZT00")), QStringLiteral("3"));
    QCOMPARE(f.rows(QStringLiteral("select TYBZ00 from SB_TY0000 where DAXXID=:ID"),
                    {{QStringLiteral("ID"), card}}),
             QStringList{QStringLiteral("1")});
    // checkSuspensionStates returns the broken rules as lines. An empty list passes; otherwise the
    // lines become the failure message.
    const QStringList broken = RegisterInvariants::checkSuspensionStates(f.db());
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
}

void TestEventWindows::gradeAndMethodKeepAHistory()
{
    // Changes the grade twice through its window, then the depreciation method through the
    // procedure, checking the history tables and the refusals.
    EventFixture f;
    const qint64 record = f.inUse().first();
    TfrmZIZI_DAXX00_ZLDJTZ grade;
    grade.edDAID00->setText(QString::number(record));
    grade.show();
    // Save is disabled until a new grade is typed.
    QVERIFY(!grade.BtnSave->isEnabled());
    // Two saves on the same window, each accepted, give two history rows.
    for (const char *g : {"一级", "二级"}) {
        grade.edXYZLDJ->setText(QString::fromUtf8(g));
        QTest::mouseClick(grade.BtnSave, Qt::LeftButton);
        QCOMPARE(grade.result(), int(QDialog::Accepted));
    }
    QCOMPARE(f.column(record, QStringLiteral("ZLDJ00")), QStringLiteral("二级"));
    // SB_ZLDJTZ keeps one row per change. The first row has no old grade, shown as "-" by
    // coalesce, and TZCS00 counts the changes: 1, then 2.
    QCOMPARE(f.rows(QStringLiteral(
                 "select coalesce(YZLDJ0,'-')||'>'||XZLDJ0||':'||TZCS00 from SB_ZLDJTZ order by TZID00")),
             (QStringList{QStringLiteral("->一级:1"), QStringLiteral("一级>二级:2")}));

    // the method's code comes from its name; a name not in the list and a rate of 0 are refused
    QVariantHash params{{QStringLiteral("AD_DAXXID"), record},
                        {QStringLiteral("AS_ZJFFMC"), QStringLiteral("工作量法")},
                        {QStringLiteral("AD_XGZJE0"), 9.5},
                        {QStringLiteral("AD_CZY000"), kKeeper}};
    // SP_SB_DAXX00_ZJTZCL looks up the code for the method name: 工作量法 is stored as 32, and the old
    // code 31 goes into the history row.
    QCOMPARE(callProcedure(QStringLiteral("SP_SB_DAXX00_ZJTZCL"), params), QString());
    QCOMPARE(f.column(record, QStringLiteral("ZJFF00")), QStringLiteral("32"));
    // YZJL00 is the annual rate over 12: 9.5 / 12 = 0.79166…, stored as 0.7917.
    QCOMPARE(f.column(record, QStringLiteral("YZJL00")), QStringLiteral("0.7917"));
    QCOMPARE(f.rows(QStringLiteral("select YZJFF0||'>'||XZJFF0 from SB_ZJTZ00")),
             QStringList{QStringLiteral("31>32")});
    // The same hash is reused; insert replaces just the changed keys.
    params.insert(QStringLiteral("AD_XGZJE0"), 0);
    QCOMPARE(callProcedure(QStringLiteral("SP_SB_DAXX00_ZJTZCL"), params),
             QStringLiteral("年折旧率[0]不正确，不能保存！"));
    params.insert(QStringLiteral("AS_ZJFFMC"), QStringLiteral("加速法"));
    params.insert(QStringLiteral("AD_XGZJE0"), 9.5);
    QCOMPARE(callProcedure(QStringLiteral("SP_SB_DAXX00_ZJTZCL"), params),
             QStringLiteral("折旧方法[加速法]不存在，请重新选择！"));
}

void TestEventWindows::methodDialogComputesItsRate()
{
    // Checks the rate helper, then a method dialog that computes its rate on show and saves, then
    // a dialog whose life of 0 gives no rate.
    EventFixture f;
    const qint64 record = f.inUse().first();
    // A life of 10 with a residual of 5 gives 9.5, as (100 − 5) / 10. A life of 0 gives no value
    // at all.
    QCOMPARE(*ValueChangeRules::annualRatePercent(10, 5), 9.5);
    QVERIFY(!ValueChangeRules::annualRatePercent(0, 5));
    // Life and residual are set before show, which computes the annual rate.
    TfrmZIZI_DAXX00_ZHEJIU dialog;
    dialog.edDAID00->setText(QString::number(record));
    dialog.edSYNX00->setText(QStringLiteral("10"));
    dialog.edJCZL00->setText(QStringLiteral("5"));
    dialog.show();
    // The method combo starts on 平均年限法.
    QCOMPARE(dialog.edXZJFF0->currentText(), QStringLiteral("平均年限法"));
    QCOMPARE(dialog.edXNZJL0->text(), QStringLiteral("9.5")); // computed without leaving the field
    dialog.edXGYY00->setText(QStringLiteral("改为工作量"));
    dialog.edXZJFF0->setCurrentText(QStringLiteral("工作量法"));
    QVERIFY(dialog.BtnSave->isEnabled());
    QTest::mouseClick(dialog.BtnSave, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The dialog's save stores the code for 工作量法, 32, as the direct call did.
    QCOMPARE(f.column(record, QStringLiteral("ZJFF00")), QStringLiteral("32"));

    // a life of 0: the warning, no rate, nothing to save
    TfrmZIZI_DAXX00_ZHEJIU zero;
    zero.edDAID00->setText(QString::number(record));
    zero.edSYNX00->setText(QStringLiteral("0"));
    zero.edXGYY00->setText(QStringLiteral("x"));
    // The OK is queued before show because the warning box comes from show itself.
    Boxes boxes;
    boxes.ok();
    zero.show();
    QCOMPARE(boxes.lastText(), QStringLiteral("系统无法计算出月折旧率的值,请核对您所输入的项目是否正确!"));
    // After the warning the rate stays empty and save stays disabled.
    QVERIFY(zero.edXNZJL0->text().isEmpty());
    QVERIFY(!zero.BtnSave->isEnabled());
}

namespace {

// Fills the repair dialog's grid with catalogue parts "id:name:quantity:price".
void fillParts(TfrmZIZI_DAXX00_ZLWX00 &dialog, const QStringList &parts)
{
    // Writes directly into the grid's query. Each string is split on ':' into catalogue id, name,
    // quantity and price.
    Query &rows = *dialog.SGrid->query();
    for (int i = 0; i < parts.size(); ++i) {
        const QStringList p = parts.at(i).split(QLatin1Char(':'));
        // The first part goes into the first existing row, if there is one; after DeleteGridRow
        // this reuses the row left behind. Every later part appends a row.
        if (i > 0 || rows.IsEmpty())
            rows.Append();
        else
            rows.First();
        rows.FieldByName(QStringLiteral("SBID00")).SetValue(p.at(0));
        rows.FieldByName(QStringLiteral("SBMC00")).SetValue(p.at(1));
        rows.FieldByName(QStringLiteral("SL0000")).SetValue(p.at(2));
        rows.FieldByName(QStringLiteral("DJ0000")).SetValue(p.at(3));
        // Post stores each row in the query before the next one is written.
        rows.Post();
    }
}

// A new repair of the record in the dialog, its head typed: sent two days ago for noise, fixed,
// repaired by 张工.
void typeNewRepair(TfrmZIZI_DAXX00_ZLWX00 &dialog, WindowDriver &d, qint64 record)
{
    // Record and ward are set before the mode and show; the mode is 添加, a new repair.
    dialog.edDAXXID->setText(QString::number(record));
    dialog.edSYBMBH->setText(QString::number(kWard));
    dialog.SetMode(QStringLiteral("添加"));
    dialog.show();
    // The sent date is two days back in yyyyMMdd; repairPartsAreTyped compares SXRQ00 with the
    // same value.
    d.typeDate("edSXRQ00", QDate::currentDate().addDays(-2).toString(QStringLiteral("yyyyMMdd")));
    d.typeInto("edSXYY00", QStringLiteral("noise"));
    d.typeInto("edXFQK00", QStringLiteral("fixed"));
    // The repairer is set directly, so the name lookup is not involved.
    dialog.edWXR000->setText(QStringLiteral("张工"));
}

} // namespace

void TestEventWindows::repairKeepsExactlyTheGridsParts()
{
    // Adds a repair with two parts through the list's dialog, edits its parts, deletes it, then
    // checks the number rules of the parts grid.
    EventFixture f;
    const qint64 record = f.inUse().first();
    TfrmZIZI_DAXX00_WX0000 list;
    list.edSYBMBM->setText(QString::number(kWard));
    list.SetRecord(record);
    {
        MessageDialogs::Script script;
        script.handleDialog([](QDialog &dialog) {
            auto &repair = static_cast<TfrmZIZI_DAXX00_ZLWX00 &>(dialog);
            QCOMPARE(repair.windowTitle(), QStringLiteral("维修信息登记 -> 添加"));
            repair.edSXYY00->setText(QStringLiteral("黑屏"));
            repair.edXFQK00->setText(QStringLiteral("换电源"));
            repair.edWXR000->setText(QStringLiteral("张工"));
            // With reason, result and repairer filled, save is enabled before any part is added.
            QVERIFY(repair.BtnSave->isEnabled());
            fillParts(repair, {QStringLiteral("1002:电源:1:250.5"), QStringLiteral("1002:导线:3:10")});
            // sent and repaired at the same moment: refused
            repair.edXFRQ00->setDate(repair.edSXRQ00->date());
            repair.edXFSJ00->setTime(repair.edSXSJ00->time());
            QTest::mouseClick(repair.BtnSave, Qt::LeftButton); // refused: the box is answered below
            // The refusal leaves the dialog open with everything typed.
            QVERIFY(repair.isVisible());
            // Moving the sent date one day back puts the repair after it, so the second save goes
            // through.
            repair.edSXRQ00->setDate(repair.edXFRQ00->date().addDays(-1));
            QTest::mouseClick(repair.BtnSave, Qt::LeftButton);
        });
        // answer queues OK for the refusal box. messages() records every box shown, and the last
        // one is the refusal.
        script.answer(QMessageBox::Ok);
        QTest::mouseClick(list.BtnAdd, Qt::LeftButton);
        QCOMPARE(script.messages().last().text, QStringLiteral("修复时间不能小于送修时间,请重新输入！"));
    }
    // One repair row in the upper grid and its two part rows in DBGrid1.
    QCOMPARE(list.DBGridEh1->rowCount(), 1);
    QCOMPARE(list.DBGrid1->rowCount(), 2);
    // the list shows its dates in the date format and its times whole ("09:00:…" reads as no time)
    DataGrid *repairs = list.DBGridEh1;
    // SXRQ00 is read back as stored and compared with the cell text, which is formatted through
    // dateToStr.
    const QString sent =
        f.rows(QStringLiteral("select SXRQ00 from SB_WX0000")).value(0); // kept as "YYYYMMDD"
    QCOMPARE(repairs->cellText(0, repairs->columnIndexByField(QStringLiteral("SXRQ00"))),
             dateToStr(QDate::fromString(sent, QStringLiteral("yyyyMMdd"))));
    // Allows the style's focus-frame margin plus one pixel on each side, so a cell's text must fit
    // even when the cell is drawn focused.
    const int margins =
        2 * (repairs->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, repairs) + 1);
    for (const char *field : {"SXRQ00", "SXSJ00", "XFRQ00", "XFSJ00"}) {
        const int column = repairs->columnIndexByField(QLatin1String(field));
        const QString shown = repairs->cellText(0, column);
        QVERIFY2(repairs->fontMetrics().horizontalAdvance(shown) + margins <= repairs->columnWidth(column),
                 qPrintable(QStringLiteral("%1 \"%2\" in %3 pixels")
                                .arg(field, shown)
                                .arg(repairs->columnWidth(column))));
    }
    // ZJE000 is quantity × price: 1 × 250.5 = 250.5 and 3 × 10 = 30. PJJE00 sums them to 280.5,
    // and SYBM00 is the ward.
    QCOMPARE(f.rows(QStringLiteral("select SBMC00||':'||ZJE000 from SB_WXPJ00 order by WXPJID")),
             (QStringList{QStringLiteral("电源:250.5"), QStringLiteral("导线:30")}));
    QCOMPARE(f.rows(QStringLiteral("select PJJE00||':'||SYBM00 from SB_WX0000")),
             QStringList{QStringLiteral("280.5:301")});

    // changed: one part removed with Delete, one added; the grid's parts are what is stored
    {
        MessageDialogs::Script script;
        script.handleDialog([](QDialog &dialog) {
            auto &repair = static_cast<TfrmZIZI_DAXX00_ZLWX00 &>(dialog);
            // The edit dialog loads the two stored parts into the grid.
            QCOMPARE(repair.Parts().size(), 2);
            QCOMPARE(repair.edXFQK00->text(), QStringLiteral("换电源"));
            // Removing row 0 (电源) leaves 导线. fillParts rewrites that row and appends 保险丝.
            repair.DeleteGridRow(0);
            fillParts(repair, {QStringLiteral("1002:导线:3:10"), QStringLiteral("1001:保险丝:2:1.25")});
            QTest::mouseClick(repair.BtnSave, Qt::LeftButton);
        });
        QTest::mouseClick(list.BtnEdit, Qt::LeftButton);
    }
    // Only the grid's rows are stored: 导线 and 保险丝, in that order.
    QCOMPARE(f.rows(QStringLiteral("select SBMC00||':'||SL0000 from SB_WXPJ00 order by WXPJID")),
             (QStringList{QStringLiteral("导线:3"), QStringLiteral("保险丝:2")}));
    // The new parts total is 3 × 10 + 2 × 1.25 = 32.5.
    QCOMPARE(f.rows(QStringLiteral("select PJJE00 from SB_WX0000")), QStringList{QStringLiteral("32.5")});
    {
        MessageDialogs::Script script;
        script.handleDialog([](QDialog &dialog) {
            auto &repair = static_cast<TfrmZIZI_DAXX00_ZLWX00 &>(dialog);
            // In delete mode the parts grid is disabled.
            QVERIFY(!repair.SGrid->isEnabled());
            QTest::mouseClick(repair.BtnSave, Qt::LeftButton);
        });
        QTest::mouseClick(list.BtnDelete, Qt::LeftButton);
    }
    // Deleting the repair removes its part rows as well.
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_WX0000")), 0);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_WXPJ00")), 0);

    // the grid's numbers and its last-row removal
    RepairRules::Part part;
    part.catalogueId = QStringLiteral("1");
    // "1.2.3" is not a number, so the quantity message comes first.
    part.quantity = QStringLiteral("1.2.3");
    QCOMPARE(RepairRules::checkNumbers({part}).message,
             QStringLiteral("系统要求您所输入的数量是数值,请重新输入!"));
    part.quantity.clear(); // blank counts as 0
    part.price = QStringLiteral("x");
    QCOMPARE(RepairRules::checkNumbers({part}).message,
             QStringLiteral("系统要求您所输入的单价是数值,请重新输入!"));
    part.catalogueId.clear(); // a row without a part is not checked
    QCOMPARE(RepairRules::checkNumbers({part}).index, -1);
}

// 增加 by its letter and the new repair typed at once, before the window manager has shown the
// dialog it opens (modal, as the list opens it): Enter from 送修日期 to its time, which takes 000000,
// the reason, Enter past the repair's date and time to 修复情况, the repairer by his initials, and 保存
// by its letter. Every key lands where it would have had the typist waited: the repair stored is the
// one typed.
void TestEventWindows::aRepairTypedAheadOfItsDialogIsStoredAsTyped()
{
    // QSKIP ends this test when the window system cannot deliver keys ahead of a window.
    if (!WindowSystemKeys::available())
        QSKIP("keys are typed ahead of a window only through the window system");
    EventFixture f;
    // DefaultLookupInputField is global. The scope guard puts the old value back however the test
    // ends.
    const TSRMValue kept = DefaultLookupInputField;
    const auto restore = qScopeGuard([kept] { DefaultLookupInputField = kept; });
    // With svPYM the repairer lookup turns the typed "wys" into 王验收, as the stored row shows.
    DefaultLookupInputField = svPYM;
    WindowMnemonics::install(); // as the hub's dialog has them: letters press their buttons at once
    TfrmZIZI_DAXX00_WX0000 list;
    list.edSYBMBM->setText(QString::number(kWard));
    list.SetRecord(f.inUse().first());
    list.show();
    // The driver works on the list with its repairs grid, which gets the focus before any key is
    // queued.
    WindowDriver d(&list, "DBGridEh1");
    d.focus(d.grid());
    MessageDialogs::Script script;
    script.showReal(); // the dialog runs as the program runs it; the keys below close it
    // (Should a key go astray, the dialog is closed rather than the test left waiting on it.)
    QTimer astray;
    // Single shot: after WindowWait::kCeilingMs it rejects whatever modal dialog is open, so a
    // lost key ends in failed checks instead of a hang.
    astray.setSingleShot(true);
    QObject::connect(&astray, &QTimer::timeout, [] {
        if (auto *open = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            open->reject();
    });
    astray.start(WindowWait::kCeilingMs);
    d.keyAhead(Qt::Key_A, Qt::AltModifier);
    // Each \r is an Enter. The sent date is left as proposed, 000000 goes to the time, noise to
    // the reason, two more Enters skip the repair date and time, then come BAR-FIXED, the initials
    // and a final Enter.
    d.typeAhead(QStringLiteral("\r000000\rnoise\r\r\rBAR-FIXED\rwys\r"));
    d.keyAhead(Qt::Key_S, Qt::AltModifier);
    // Waits until the window system has delivered every queued key.
    WindowDriver::waitForKeys();
    // WAIT_COMPARE polls, because the save happens once the queued keys reach the dialog.
    WAIT_COMPARE(f.count(QStringLiteral("select count(*) from SB_WX0000")), 1);
    // Stored as typed: today's date as proposed, 000000 as 00:00:00, the reason, BAR-FIXED in
    // WXQK00, and the repairer's full name.
    QCOMPARE(f.rows(QStringLiteral("select SXRQ00||'/'||SXSJ00||'/'||SXYY00||'/'||WXQK00||'/'||WXR000 "
                                   "from SB_WX0000")),
             QStringList{QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                         QStringLiteral("/00:00:00/noise/BAR-FIXED/王验收")});
    // The list reloads to show the new repair.
    WAIT_COMPARE(list.DBGridEh1->rowCount(), 1);
}

// The parts grid of a new repair takes what is typed: a part picked by its code through the
// lookup over the name cell, then its quantity and price; the lookup the grid does not use stays
// hidden (it covered the first caption).
void TestEventWindows::repairPartsAreTyped()
{
    // Fills a new repair's parts grid by picking from the catalogue and typing the quantity and
    // price, then saves.
    EventFixture f;
    TfrmZIZI_DAXX00_ZLWX00 dialog;
    WindowDriver d(&dialog, "SGrid");
    typeNewRepair(dialog, d, f.inUse().first());
    // Both lookup editors stay hidden after show.
    QVERIFY(!dialog.edFJBM00->isVisible());
    QVERIFY(!dialog.edFJKP00->isVisible());
    d.focus(dialog.SGrid);
    // The current cell is the name column, so the pick opens over it.
    dialog.SGrid->setCurrentCell(0, d.column("SBMC00"));
    // pick types the catalogue code into the lookup; the test requires an empty result from it.
    QCOMPARE(d.pick(nullptr, QStringLiteral("02010002")), QString());
    // Picking 02010002 fills both the name and the measure unit of row 0.
    QCOMPARE(d.cellText(0, "SBMC00"), QStringLiteral("导联线"));
    QCOMPARE(d.cellText(0, "JLDW00"), QStringLiteral("根"));
    QCOMPARE(dialog.SGrid->currentColumn(), d.column("GG0000")); // Enter in the lookup
    // After the quantity, Enter moves the grid to the price column.
    d.typeCell(0, "SL0000", QStringLiteral("3"));
    QCOMPARE(dialog.SGrid->currentColumn(), d.column("DJ0000"));
    d.type(QStringLiteral("12.5"));
    d.enter();
    QCOMPARE(d.cellText(0, "SL0000"), QStringLiteral("3"));
    // The price is shown with two decimals, 12.50.
    QCOMPARE(d.cellText(0, "DJ0000"), QStringLiteral("12.50"));
    // OK is queued for the box the save shows.
    QVERIFY(dialog.BtnSave->isEnabled());
    Boxes boxes;
    boxes.ok();
    d.click("BtnSave");
    // ZJE000 is 3 × 12.5 = 37.5.
    QCOMPARE(f.rows(QStringLiteral("select SBMC00||':'||SL0000||':'||ZJE000 from SB_WXPJ00")),
             QStringList{QStringLiteral("导联线:3:37.5")});
    QCOMPARE(f.rows(QStringLiteral("select SXRQ00 from SB_WX0000")),
             QStringList{QDate::currentDate().addDays(-2).toString(QStringLiteral("yyyyMMdd"))});
}

// The repair's costs take every amount the system keeps, to the cent; a key that would make a
// cost something the amount rule refuses (a minus, an exponent, a digit past the limit, a third
// decimal) is refused by the field's name and the text stays; the parts' price likewise.
void TestEventWindows::repairCostsTakeWholeAmounts()
{
    // Types amounts at the limit and past it into the repair's cost fields and the part price,
    // then saves and checks the stored cents.
    EventFixture f;
    TfrmZIZI_DAXX00_ZLWX00 dialog;
    WindowDriver d(&dialog, "SGrid");
    typeNewRepair(dialog, d, f.inUse().first());
    // 9999999999.99 is accepted whole, and after the save ZXJE00 equals Money::kLimitCents.
    d.typeInto("edZXJE00", QStringLiteral("9999999999.99"));
    QCOMPARE(d.textOf("edZXJE00"), QStringLiteral("9999999999.99"));
    Boxes boxes;
    // Each row types into a field that already holds the previous row's result; kept is the text
    // left afterwards. In edWXJE00: "-5" keeps 5, "e3" makes 53, eight of the nine zeros give
    // 5300000000, and ".125" stops at .12.
    const struct
    {
        const char *field;
        const char *typed;
        const char *kept;
        const char *message;
    } refused[] = {
        {"edZXJE00", "9", "9999999999.99",
         "自修金额超出范围：金额的绝对值不能大于9,999,999,999.99，请重新输入！"},
        {"edWXJE00", "-5", "5", "外修金额不能小于零，请重新输入！"},
        {"edWXJE00", "e3", "53", "外修金额必须是数值，请重新输入！"},
        {"edWXJE00", "000000000", "5300000000",
         "外修金额超出范围：金额的绝对值不能大于9,999,999,999.99，请重新输入！"},
        {"edWXJE00", ".125", "5300000000.12", "外修金额最多只能有两位小数，请重新输入！"},
    };
    // Each refusal gets one queued OK. pending() at 0 shows it was used, and lastText names the
    // field.
    for (const auto &r : refused) {
        boxes.ok();
        d.typeInto(r.field, QString::fromUtf8(r.typed));
        QCOMPARE(boxes.pending(), 0);
        QCOMPARE(boxes.lastText(), QString::fromUtf8(r.message));
        QCOMPARE(d.textOf(r.field), QString::fromUtf8(r.kept));
    }
    d.focus(dialog.SGrid);
    dialog.SGrid->setCurrentCell(0, d.column("SBMC00"));
    QCOMPARE(d.pick(nullptr, QStringLiteral("02010002")), QString());
    d.typeCell(0, "SL0000", QStringLiteral("1"));
    boxes.ok();
    // A minus in the price cell is refused with its own message, and typing goes on in the same
    // cell.
    d.type(QStringLiteral("-"));
    QCOMPARE(boxes.lastText(), QStringLiteral("单价不能小于零，请重新输入！"));
    d.type(QStringLiteral("12.5"));
    d.enter();
    QCOMPARE(d.cellText(0, "DJ0000"), QStringLiteral("12.50"));
    boxes.ok();
    d.click("BtnSave");
    // ZXJE00 is the limit, WXJE00 is 5300000000.12 stored as 530000000012 cents, and PJJE00 is 1 ×
    // 12.50 = 1250 cents.
    QCOMPARE(Money::toCents(f.value(QStringLiteral("select ZXJE00 from SB_WX0000"))), Money::kLimitCents);
    QCOMPARE(Money::toCents(f.value(QStringLiteral("select WXJE00 from SB_WX0000"))), 530000000012);
    QCOMPARE(Money::toCents(f.value(QStringLiteral("select PJJE00 from SB_WX0000"))), 1250);
}

void TestEventWindows::refusedPartLeavesNoRepair_data()
{
    // Each row holds the parts for the grid and the text that must appear in the error dialog's
    // detail.
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QString>("message");
    // The second part has quantity 0, and the message names it by its name, 螺丝.
    QTest::newRow("a part of no quantity")
        << QStringList{QStringLiteral("1002:轴承:1:50"), QStringLiteral("1002:螺丝:0:1")}
        << QStringLiteral("配件[螺丝]的数量必须大于零！");
    // each part within the limit of amounts, the repair's parts amount beyond it
    QTest::newRow("parts together beyond the limit")
        << QStringList{QStringLiteral("1002:主板:1:6000000000"), QStringLiteral("1002:电源:1:4000000000")}
        << QStringLiteral("维修配件金额合计超出范围：金额的绝对值不能大于9,999,999,999.99，数据没有保存。");
}

void TestEventWindows::refusedPartLeavesNoRepair()
{
    QFETCH(QStringList, parts);
    QFETCH(QString, message);
    // Types a full repair head, fills the grid with the row's parts and saves; the save is
    // refused.
    EventFixture f;
    const qint64 record = f.inUse().first();
    TfrmZIZI_DAXX00_ZLWX00 dialog;
    dialog.edDAXXID->setText(QString::number(record));
    dialog.SetMode(QStringLiteral("添加"));
    dialog.show();
    // Sent yesterday, so the repair time is after the sent time.
    dialog.edSXRQ00->setDate(QDate::currentDate().addDays(-1));
    dialog.edSXYY00->setText(QStringLiteral("异响"));
    dialog.edXFQK00->setText(QStringLiteral("已修"));
    dialog.edWXR000->setText(QStringLiteral("李工"));
    fillParts(dialog, parts);
    Boxes boxes;
    QString caption, detail;
    // The refusal comes as an error dialog; its caption and detail are captured for the checks.
    boxes.expectErrorDialog(&caption, &detail);
    QTest::mouseClick(dialog.BtnSave, Qt::LeftButton);
    QCOMPARE(caption, QStringLiteral("操作失败"));
    QVERIFY2(detail.contains(message), qPrintable(detail));
    // Save stays enabled after the refusal, and neither table holds a row: the head is not stored
    // without its parts.
    QVERIFY(dialog.BtnSave->isEnabled());
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_WX0000")), 0);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_WXPJ00")), 0);
}

namespace {

// Runs the month's depreciation for the month before (year, month), as the run window does.
void runMonth(int year, int month)
{
    // The run is committed in its own unit of work, so the next month's run sees this month's
    // rows.
    UnitOfWork unit;
    StoredProc proc;
    proc.setStoredProcName(QStringLiteral("SP_SB_DAXX00_KSSBTQ"));
    // Year and month are passed as the procedure's AD_TQNF00 and AD_TQYF00 parameters, with
    // kKeeper as AD_TQR000.
    proc.setParam(QStringLiteral("AD_TQNF00"), year);
    proc.setParam(QStringLiteral("AD_TQYF00"), month);
    proc.setParam(QStringLiteral("AD_TQR000"), kKeeper);
    proc.ExecProc();
    unit.commit();
}

} // namespace

void TestEventWindows::catchUpReachesTheNewDepreciableAmount()
{
    // For a value of 1200000 cents (12000), a residual of 5, 300000 cents (3000) accumulated, a
    // 10-year life and 24 months done: 12000 × 0.95 − 3000 = 8400 over 96 months is 87.5 a month,
    // and 87.5 / 12000 = 0.7292 %.
    QCOMPARE(QString::number(*ValueChangeRules::catchUpMonthlyRate(1200000, 5, 300000, 10, 24), 'f', 4),
             QStringLiteral("0.7292"));
    // A life of 2 years is 24 months, all of them done, so no rate comes back.
    QVERIFY(!ValueChangeRules::catchUpMonthlyRate(1200000, 5, 0, 2, 24)); // no months left
    QVERIFY(!ValueChangeRules::catchUpMonthlyRate(0, 5, 0, 10, 0));
    const QDate today(2024, 3, 10);
    // With today in March 2024, the count is the months strictly between the in-use month and
    // today's month. 202203 gives April 2022 to February 2024, which is 23; 20240115 gives
    // February only, which is 1.
    QCOMPARE(ValueChangeRules::monthsAlreadyDepreciated(QStringLiteral("202403"), today), 0);
    QCOMPARE(ValueChangeRules::monthsAlreadyDepreciated(QStringLiteral("202402"), today), 0);
    QCOMPARE(ValueChangeRules::monthsAlreadyDepreciated(QStringLiteral("20240115"), today), 1);
    QCOMPARE(ValueChangeRules::monthsAlreadyDepreciated(QStringLiteral("202203"), today), 23);
    QCOMPARE(ValueChangeRules::monthsAlreadyDepreciated(QString(), today), 0);

    EventFixture f;
    // One record in use from 202001.
    const QList<qint64> ids = f.inUse(QStringLiteral("202001"), 1);
    const qint64 record = ids.first();
    int year = 2020, month = 3; // the first run writes February 2020
    // next() runs one month and advances, rolling December into January of the next year.
    auto next = [&year, &month] {
        runMonth(year, month);
        if (++month > 12) {
            month = 1;
            ++year;
        }
    };
    // Twenty-four runs cover February 2020 to January 2022.
    for (int i = 0; i < 24; ++i)
        next();
    const qint64 accumulated = Money::toCents(f.column(record, QStringLiteral("LJZJ00")));
    QCOMPARE(accumulated, 227520); // 24 x 94.80
    // The catch-up rate for the new value 15000 after 2275.20: (14250 − 2275.20) / 96 = 124.7375 a
    // month, which is 0.8316 % of 15000.
    const double rate = *ValueChangeRules::catchUpMonthlyRate(1500000, 5, accumulated, 10, 24);
    // The split 12000 + 2999.99 + 0.01 adds up to the new value of 15000.
    QCOMPARE(callProcedure(QStringLiteral("SP_SB_DAXX00_ZCZJTZ"),
                           {{QStringLiteral("AD_DAXXID"), record},
                            {QStringLiteral("AS_ZJFSMC"), QStringLiteral("购入")},
                            {QStringLiteral("AD_XGNX00"), 10},
                            {QStringLiteral("AD_XYZ000"), 15000},
                            {QStringLiteral("AD_XYZJL0"), QString::number(rate, 'f', 4)},
                            {QStringLiteral("AD_CZY000"), kKeeper},
                            {QStringLiteral("AD_CZZJ00"), 12000},
                            {QStringLiteral("AD_KJXMZJ"), 2999.99},
                            {QStringLiteral("AD_QTZJ00"), 0.01}}),
             QString());
    // SB_ZCZJTZ gets exactly one row, holding the old value 12000 and the new value 15000.
    QCOMPARE(f.rows(QStringLiteral("select JDLB00||':'||YYZ000||'>'||XYZ000||':'||TZLX00 from SB_ZCZJTZ")),
             QStringList{QStringLiteral("41:12000>15000:1")});
    // The net value is 15000 − 2275.20 = 12724.8.
    QCOMPARE(f.column(record, QStringLiteral("JZ0000")), QStringLiteral("12724.8"));
    // Another 106 runs go past the end of the 120-month life.
    for (int i = 24; i < 130; ++i) // to the end of the life and past it
        next();
    // The accumulation stops at 15000 × 0.95 = 14250, and only 120 months carry a positive amount:
    // 24 before the change and 96 after.
    QCOMPARE(f.column(record, QStringLiteral("LJZJ00")), QStringLiteral("14250"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_GDZCZJ where DAXXID=:ID and BYZJE0>0"),
                     {{QStringLiteral("ID"), record}}),
             120);

    // a split that misses the value by a cent, a rate of 0: refused
    QVariantHash change{
        {QStringLiteral("AD_DAXXID"), record},   {QStringLiteral("AS_ZJFSMC"), QStringLiteral("购入")},
        {QStringLiteral("AD_XGNX00"), 12},       {QStringLiteral("AD_XYZ000"), 16000},
        {QStringLiteral("AD_XYZJL0"), 0.5},      {QStringLiteral("AD_CZY000"), kKeeper},
        {QStringLiteral("AD_CZZJ00"), 15999.99}, {QStringLiteral("AD_KJXMZJ"), 0},
        {QStringLiteral("AD_QTZJ00"), 0}};
    // 15999.99 + 0 + 0 misses the new value 16000 by one cent.
    QCOMPARE(callProcedure(QStringLiteral("SP_SB_DAXX00_YZBDDZ"), change),
             QStringLiteral("操作失败! 原因:固定资产的 变动后原值<>其中：财政+科教项目资金+其他资金 !"));
    // The split now matches, so the zero rate is what is refused.
    change.insert(QStringLiteral("AD_CZZJ00"), 16000);
    change.insert(QStringLiteral("AD_XYZJL0"), 0);
    QCOMPARE(callProcedure(QStringLiteral("SP_SB_DAXX00_YZBDDZ"), change),
             QStringLiteral("系统无法计算出月折旧率的值,请核对您所输入的项目是否正确!"));
    // a re-depreciation removes the rows and starts again
    change.insert(QStringLiteral("AD_XYZJL0"), 0.66);
    // With a rate of 0.66 the call goes through; the depreciation rows are removed and every
    // accumulation restarts at 0, leaving the net value at the full 16000.
    QCOMPARE(callProcedure(QStringLiteral("SP_SB_DAXX00_YZBDDZ"), change), QString());
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_GDZCZJ where DAXXID=:ID"),
                     {{QStringLiteral("ID"), record}}),
             0);
    QCOMPARE(f.rows(QStringLiteral(
                        "select LJZJ00||':'||LJCZZJ||':'||LJKJXM||':'||LJQTZJ||':'||JZ0000||':'||YZJL00 "
                        "from SB_DA0000 where DAXXID=:ID"),
                    {{QStringLiteral("ID"), record}}),
             QStringList{QStringLiteral("0:0:0:0:16000:.66")});
}

void TestEventWindows::valueWindowChecksAndRedepreciates()
{
    // Drives the value-change window through two refusals and a declined question, then a save
    // that previews the change report.
    EventFixture f;
    const qint64 record = f.inUse().first();
    TfrmZIZI_DAXX00_ADCL00 window;
    window.edDAID00->setText(QString::number(record));
    window.edJCZL00->setText(QStringLiteral("5"));
    window.edSYNX00->setText(QStringLiteral("10"));
    window.edYZ0000->setText(QStringLiteral("12000"));
    // With no accumulated depreciation and no months done, the new rate is the plain one: 9.5 / 12
    // = 0.7917.
    window.SetLJZJJE(0);
    window.SetYZJYF0(0);
    window.show();
    window.edZJLBMC->setCurrentText(QStringLiteral("捐赠"));
    window.edSYNX01->setText(QStringLiteral("10"));
    window.edYZ0001->setText(QStringLiteral("12000"));
    window.edBDYY00->setText(QStringLiteral("升级"));
    QCOMPARE(window.edXYZJL0->text(), QStringLiteral("0.7917")); // the plain formula
    window.edXBJE01->setText(QStringLiteral("12000"));
    window.edQTJFJE1->setText(QStringLiteral("0"));
    window.edZCJE01->setText(QStringLiteral("0"));
    Boxes boxes;
    // Two OK answers are queued for the two refusals that follow.
    boxes.ok(2);
    QTest::mouseClick(window.BtnSave, Qt::LeftButton);
    // Unchanged value and unchanged life are refused.
    QCOMPARE(boxes.shown().at(0).text,
             QStringLiteral("操作失败! 原因:固定资产的原值没有发生变动,同时,其使用年限也没有发生变动!"));
    // The value is now 13000 while the split still says 12000, so the sum check refuses.
    window.edYZ0001->setText(QStringLiteral("13000"));
    QTest::mouseClick(window.BtnSave, Qt::LeftButton);
    QCOMPARE(boxes.lastText(),
             QStringLiteral("操作失败! 原因:固定资产的 变动后原值<>其中：财政+科教项目资金+其他资金 !"));
    window.edXBJE01->setText(QStringLiteral("13000"));
    // With RRbtnCT chosen, the save asks the re-depreciation question; No leaves YZ0000 at 12000.
    window.RRbtnCT->click();
    boxes.no(); // the re-depreciation question declined: nothing is sent
    QTest::mouseClick(window.BtnSave, Qt::LeftButton);
    QCOMPARE(f.column(record, QStringLiteral("YZ0000")), QStringLiteral("12000"));
    window.edBZ0000->setText(QStringLiteral("再试"));
    // the change report is asked for and previewed while the window still shows the change
    QTemporaryDir folder;
    const QString workingDir = QDir::currentPath();
    // The report layout is found by its file name in the working directory, so the test switches
    // to a temporary folder holding a minimal layout and switches back after the save.
    QVERIFY(QDir::setCurrent(folder.path()));
    QFile layout(folder.filePath(QStringLiteral("资产增减变动情况表.fr3")));
    QVERIFY(layout.open(QIODevice::WriteOnly));
    layout.write(QStringLiteral("report 资产增减变动情况表\npage 210 100\nmargins 5 5 5 5\n"
                                "band detail 10\nmemo M1 0 0 100 5 | [frxDBDataset1.DAH000]\n")
                     .toUtf8());
    layout.close();
    bool shownWhilePreviewed = false;
    // One Yes for the question and one for the print. The preview handler records whether the
    // window is still visible and closes the preview.
    boxes.yes();
    boxes.yes(); // print
    boxes.script.handleDialog([&window, &shownWhilePreviewed](QDialog &preview) {
        shownWhilePreviewed = window.isVisible();
        preview.reject();
    });
    QTest::mouseClick(window.BtnSave, Qt::LeftButton);
    QDir::setCurrent(workingDir);
    // Every queued answer was used.
    QCOMPARE(boxes.pending(), 0);
    QVERIFY(shownWhilePreviewed);
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(f.column(record, QStringLiteral("YZ0000")), QStringLiteral("13000"));
    // One history row is written for the saved change.
    QCOMPARE(f.rows(QStringLiteral("select TZLX00||':'||JDLB00 from SB_ZCZJTZ")),
             QStringList{QStringLiteral("2:42")});
}

namespace {

// Parameters for SP_SB_DAXX00_CZCL00 with today's date. The reason holds a quote and SQL text,
// which must be stored in SB_BF0000 exactly as given.
QVariantHash disposal(qint64 record, const QString &number)
{
    QVariantHash params{
        {QStringLiteral("AD_DAXXID"), record},
        {QStringLiteral("AD_SYKSBH"), kWard},
        {QStringLiteral("AS_BFDH00"), number},
        {QStringLiteral("AS_BFFS00"), QStringLiteral("报废")},
        {QStringLiteral("AS_BFRQ00"), ymd(0)},
        {QStringLiteral("AS_BFSJ00"), QStringLiteral("10:00:00")},
        {QStringLiteral("AS_BFQX00"), QStringLiteral("回收站")},
        {QStringLiteral("AD_CZY000"), kKeeper},
        {QStringLiteral("AS_CZLY00"), QStringLiteral("无法修复'); drop table SB_DA0000; --")}};
    return params;
}

} // namespace

void TestEventWindows::disposalRetiresTheRecordOnce()
{
    // Disposes of one record from two connections, then checks the refusals tied to an unposted
    // scrap document.
    EventFixture f;
    const QList<qint64> ids = f.inUse(QStringLiteral("202301"), 3);
    // two workstations dispose of the same record: the second finds it disposed
    auto second = f.openSecond();
    QVariantHash first = disposal(ids.at(0), QStringLiteral("CZ001"));
    QVariantHash other;
    const QVariantHash given = disposal(ids.at(0), QStringLiteral("CZ002"));
    // The second call gets the same parameters with the number CZ002, its keys upper-cased for
    // ProcedureRegistry.
    for (auto it = given.cbegin(); it != given.cend(); ++it)
        other.insert(it.key().toUpper(), it.value());
    QCOMPARE(callProcedure(QStringLiteral("SP_SB_DAXX00_CZCL00"), first), QString());
    // The second call runs in a transaction on the second connection that is rolled back
    // afterwards; refusal() then reads the refusal back from the parameters.
    second->startTransaction();
    ProcedureRegistry::call(QStringLiteral("SP_SB_DAXX00_CZCL00"), *second, other);
    second->rollback();
    QCOMPARE(ProcedureRegistry::refusal(other), QStringLiteral("该资产已经处置，不能重复处置！"));
    // Only CZ001 is stored, with BFDBZ0 "2" and the reason text unchanged.
    QCOMPARE(f.rows(QStringLiteral("select BFDH00||':'||BFDBZ0||':'||BFFS00||':'||CZLY00 from SB_BF0000")),
             QStringList{QStringLiteral("CZ001:2:报废:无法修复'); drop table SB_DA0000; --")});
    // The record leaves the register: SFYX00 becomes N and BFRQ00 is today.
    QCOMPARE(f.rows(QStringLiteral("select SFYX00||':'||BFRQ00 from SB_DA0000 where DAXXID=:ID"),
                    {{QStringLiteral("ID"), ids.at(0)}}),
             QStringList{QStringLiteral("N:") + ymd(0)});
    // a record on a scrap document not yet posted is refused
    f.exec(QStringLiteral(
               "insert into SB_BF0000 (BFID00, BFDH00, DAXXID, BFDBZ0) values (900, 'BF9', :ID, '1')"),
           {{QStringLiteral("ID"), ids.at(1)}});
    f.commit();
    // The refusal names the document, and SFYX00 stays Y.
    QCOMPARE(
        callProcedure(QStringLiteral("SP_SB_DAXX00_CZCL00"), disposal(ids.at(1), QStringLiteral("CZ003"))),
        QStringLiteral("该资产在未审核的报废单[BF9]上，不能处置！"));
    QCOMPARE(f.column(ids.at(1), QStringLiteral("SFYX00")), QStringLiteral("Y"));
    // and so is the number of that document, typed for another record
    QCOMPARE(callProcedure(QStringLiteral("SP_SB_DAXX00_CZCL00"), disposal(ids.at(2), QStringLiteral("BF9"))),
             QStringLiteral("处置单号BF9已被未审核的报废单使用，请换一个处置单号！"));
    QCOMPARE(f.column(ids.at(2), QStringLiteral("SFYX00")), QStringLiteral("Y"));
    // BF9 still exists only once.
    QCOMPARE(f.rows(QStringLiteral("select count(*) from SB_BF0000 where BFDH00 = 'BF9'")), QStringList{"1"});
}

// A suspended asset whose card is changed: its open period goes with it to the new card, which is
// suspended by it and restored from it, while the period that had ended stays in the old card's
// history. The suspension window opened on the old card afterwards (from a list shown before the
// change) writes nothing to it, and a record disposed of while suspended keeps its state and its open
// period whatever day the state is brought up to date on. The register agrees throughout.
void TestEventWindows::suspensionGoesWithTheAssetAndRetiredRecordsKeepTheirs()
{
    EventFixture f;
    // The records of a posted receipt are each issued so that they are in use.
    const QList<qint64> ids = f.records(f.postedReceipt(QStringLiteral("HT-TY")));
    for (qint64 id : ids)
        f.issued(id);
    const qint64 record = ids.first();
    const QString proc = QStringLiteral("SP_SB_DAXX00_TYQK00");
    // agree() runs the whole register check and fails with the broken lines.
    const auto agree = [&f] {
        const QStringList broken = RegisterInvariants::check(f.db());
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
    };
    // Each period as DAXXID:TYKSRQ:TYBZ00 in TYID00 order.
    const auto periods = [&f] {
        return f.rows(
            QStringLiteral("select DAXXID||':'||TYKSRQ||':'||TYBZ00 from SB_TY0000 order by TYID00"));
    };
    // A period from ten to eight days back leaves the record in use. A second one covering today
    // suspends it.
    QCOMPARE(callProcedure(proc, period(record, 0, QStringLiteral("1"), ymd(-10), ymd(-8))), QString());
    QCOMPARE(SuspensionRules::refreshState(record, ymd(0)), QStringLiteral("2"));
    QCOMPARE(callProcedure(proc, period(record, 0, QStringLiteral("1"), ymd(-1), ymd(5))), QString());
    QCOMPARE(SuspensionRules::refreshState(record, ymd(0)), QStringLiteral("3"));
    agree();

    // The card change gives the record the number TY-0001 and returns the new record id in newId;
    // a refusal fails with its text and detail.
    const CardChange::Outcome changed =
        CardChange::change({{QStringLiteral("AD_DAXXID"), record},
                            {QStringLiteral("AD_GHHDAB"), QStringLiteral("TY-0001")},
                            {QStringLiteral("AS_SYBZ00"), QStringLiteral("1")},
                            {QStringLiteral("AD_LRR000"), kKeeper},
                            {QStringLiteral("AS_LRRQ00"), ymd(0)},
                            {QStringLiteral("AD_SSBM00"), QVariant()}});
    QVERIFY2(changed.changed, qPrintable(changed.refusal + changed.detail));
    const qint64 card = changed.newId;
    const QString old = QString::number(record);
    const QString now = QString::number(card);
    QCOMPARE(f.column(card, QStringLiteral("SYZT00")), QStringLiteral("3"));
    // The ended period stays under the old id. The open one now belongs to the new id, still with
    // TYBZ00 "1".
    QCOMPARE(periods(), (QStringList{old + QLatin1Char(':') + ymd(-10) + QStringLiteral(":2"),
                                     now + QLatin1Char(':') + ymd(-1) + QStringLiteral(":1")}));
    agree();

    // the old card's window: shown, nothing written
    const auto oldRow = [&f, record] {
        return f.rows(QStringLiteral("select SFYX00||':'||SYZT00 from SB_DA0000 where DAXXID=:ID"),
                      {{QStringLiteral("ID"), record}});
    };
    const QStringList oldBefore = oldRow();
    const QStringList periodsBefore = periods();
    {
        // A list opened on the old id shows its one ended period and writes nothing.
        TfrmZIZI_DAXX00_TYQK00 list;
        list.edSYBMBM->setText(QString::number(kWard));
        list.SetRecord(record);
        QCOMPARE(list.DBGridEh1->rowCount(), 1);
    }
    // Refreshing the old record nine days ahead still returns "3", and neither its row nor the
    // periods change.
    QCOMPARE(SuspensionRules::refreshState(record, ymd(9)), QStringLiteral("3"));
    QCOMPARE(oldRow(), oldBefore);
    // The old row reads SFYX00 G and SYZT00 3.
    QCOMPARE(oldBefore, QStringList{QStringLiteral("G:3")});
    QCOMPARE(periods(), periodsBefore);

    // the new card's window restores the asset
    {
        // The new card's list shows the moved period; restoring it through BtnDelete ends that
        // period.
        TfrmZIZI_DAXX00_TYQK00 list;
        list.edSYBMBM->setText(QString::number(kWard));
        list.SetRecord(card);
        QCOMPARE(list.DBGridEh1->rowCount(), 1);
        MessageDialogs::Script script;
        script.handleDialog([](QDialog &dialog) {
            QTest::mouseClick(static_cast<TfrmZIZI_DAXX00_TYQK00_EDIT &>(dialog).BtnSave, Qt::LeftButton);
        });
        QTest::mouseClick(list.BtnDelete, Qt::LeftButton);
    }
    QCOMPARE(f.column(card, QStringLiteral("SYZT00")), QStringLiteral("2"));
    QCOMPARE(periods().last(), now + QLatin1Char(':') + ymd(-1) + QStringLiteral(":2"));
    agree();

    // disposed of while suspended: its state and its period stay as they were
    const qint64 disposed = ids.last();
    // A period from yesterday to three days ahead suspends the last record, which is then disposed
    // of.
    QCOMPARE(callProcedure(proc, period(disposed, 0, QStringLiteral("1"), ymd(-1), ymd(3))), QString());
    QCOMPARE(SuspensionRules::refreshState(disposed, ymd(0)), QStringLiteral("3"));
    QCOMPARE(
        callProcedure(QStringLiteral("SP_SB_DAXX00_CZCL00"), disposal(disposed, QStringLiteral("CZ-TY"))),
        QString());
    // A refresh on the period's last day keeps "3". SFYX00 is N, and the period stays open.
    QCOMPARE(SuspensionRules::refreshState(disposed, ymd(3)), QStringLiteral("3"));
    QCOMPARE(f.rows(QStringLiteral("select SFYX00||':'||SYZT00 from SB_DA0000 where DAXXID=:ID"),
                    {{QStringLiteral("ID"), disposed}}),
             QStringList{QStringLiteral("N:3")});
    QCOMPARE(periods().last(), QString::number(disposed) + QLatin1Char(':') + ymd(-1) + QStringLiteral(":1"));
    agree();
}

// An asset with a suspension period open, suspended or yet to be, stays at its department: a
// return to store of it is refused by name, and so is the cancel of the issue that brought it
// there, each leaving everything as it was; the record window's save of it in use leaves it
// suspended. Once the periods have ended (restored, or changed to end today) the return goes
// through; an asset in store is not suspended, and the return's cancel puts it back in use. The
// register agrees throughout.
void TestEventWindows::aSuspendedAssetStaysAtItsDepartmentUntilItsPeriodEnds()
{
    // The receipt's records are issued, one is suspended now and one later, and returns and
    // cancels are tried against the open periods.
    EventFixture f;
    const qint64 receipt = f.postedReceipt(QStringLiteral("HT-TK"));
    const QList<qint64> ids = f.records(receipt);
    for (qint64 id : ids)
        f.issued(id);
    const qint64 suspended = ids.first();
    const qint64 later = ids.last();
    const QString proc = QStringLiteral("SP_SB_DAXX00_TYQK00");
    const auto agree = [&f] {
        const QStringList broken = RegisterInvariants::check(f.db());
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
    };
    // Each record of the receipt as DAXXID:KCBZ00:SSBM00:SYZT00 in id order.
    const auto standing = [&f, receipt] {
        return f.rows(QStringLiteral("select DAXXID||':'||KCBZ00||':'||SSBM00||':'||SYZT00 from SB_DA0000 "
                                     "where RCKID0=:ID order by DAXXID"),
                      {{QStringLiteral("ID"), receipt}});
    };
    const auto periods = [&f] {
        return f.rows(QStringLiteral("select DAXXID||':'||TYBZ00 from SB_TY0000 order by TYID00"));
    };
    // Runs the work and returns the message of a thrown DbError, or an empty string when nothing
    // was thrown.
    const auto refusal = [](const std::function<void()> &work) {
        try {
            work();
        } catch (const DbError &e) {
            return e.message();
        }
        return QString();
    };
    // The first record is suspended from yesterday. The last has a period starting in two days, so
    // it stays "2" with an open period.
    QCOMPARE(callProcedure(proc, period(suspended, 0, QStringLiteral("1"), ymd(-1), ymd(5))), QString());
    QCOMPARE(SuspensionRules::refreshState(suspended, ymd(0)), QStringLiteral("3"));
    QCOMPARE(callProcedure(proc, period(later, 0, QStringLiteral("1"), ymd(2), ymd(4))), QString());
    QCOMPARE(SuspensionRules::refreshState(later, ymd(0)), QStringLiteral("2"));

    // the record window's save, 在用 with its department, leaves the asset suspended
    QCOMPARE(callProcedure(QStringLiteral("SP_SB_DAXX00_REG000"),
                           {{QStringLiteral("AS_CZBZ00"), QStringLiteral("2")},
                            {QStringLiteral("AD_DAXXID"), suspended},
                            {QStringLiteral("AD_SSBM00"), kWard},
                            {QStringLiteral("AD_SYZT00"), QStringLiteral("2")},
                            {QStringLiteral("AS_BZ0000"), QStringLiteral("停用中")}}),
             QString());
    // The save with SYZT00 "2" leaves "3" but stores the remark.
    QCOMPARE(f.column(suspended, QStringLiteral("SYZT00")), QStringLiteral("3"));
    QCOMPARE(f.column(suspended, QStringLiteral("BZ0000")), QStringLiteral("停用中"));
    agree();
    const QStringList before = standing();
    const QStringList periodsBefore = periods();

    // the cancel of the issue that brought it there is refused by its name
    const QString issue =
        f.rows(QStringLiteral("select RCKID0 from SB_RCKMX0 where DAXXID=:ID and CXBZ00='Z'"),
               {{QStringLiteral("ID"), suspended}})
            .constFirst();
    // Cancelling that issue is refused with the card's DAH000 number.
    QCOMPARE(refusal([&] { StockDoc::cancelPosting(StockDoc::Kind::Issue, issue.toLongLong(), kKeeper); }),
             QStringLiteral("卡片号%1还有未结束的停用记录，请先在资产停用处理中结束后再取消审核！")
                 .arg(f.column(suspended, QStringLiteral("DAH000"))));

    // one return of both: refused by the first card's name, then by the other's
    StockDocSetup::Header header;
    header.kind = StockDoc::Kind::ReturnToStore;
    header.type = 5;
    header.store = kStore;
    header.keeper = kKeeper;
    header.responsible = 2001;
    header.department = kWard;
    header.date = ymd(0);
    const qint64 back = StockDocSetup::insertHeader(header);
    // One return detail per record, with quantity −1 and a negative amount, copied from
    // VW_SB_SYDA00.
    for (qint64 id : ids)
        f.exec(
            QStringLiteral("insert into SB_RCKMX0 (RCMXID, RCKID0, DAXXID, SBID00, ZWPM00, SL0000, DJ0000, "
                           "ZJE000, CXBZ00, CXMXID, CKDH00) select SQ_SB_RCKMX0_MXID00.NEXTVAL, :BACK, "
                           "a.DAXXID, a.SBID00, a.SBMC00, -1, a.DJ0000, -a.DJ0000, '-', a.SJMXID, a.CKDH00 "
                           "from VW_SB_SYDA00 a where a.DAXXID = :ID"),
            {{QStringLiteral("BACK"), back}, {QStringLiteral("ID"), id}});
    f.commit();
    // postBack requires an empty result from the post; refusals arrive as a thrown DbError, caught
    // by refusal.
    const auto postBack = [back] {
        QCOMPARE(StockDoc::postReturn(StockDoc::Kind::ReturnToStore, back, kKeeper, kStore), QString());
    };
    const QString stillOpen =
        QStringLiteral("卡片号%1还有未结束的停用记录，请先在资产停用处理中结束后再退库！");
    // The return names the first card, and standing and periods are unchanged.
    QCOMPARE(refusal(postBack), stillOpen.arg(f.column(suspended, QStringLiteral("DAH000"))));
    QCOMPARE(standing(), before);
    QCOMPARE(periods(), periodsBefore);

    // restored, the period yet to begin still holds the other card
    const auto periodOf = [&f](qint64 record) {
        return f
            .rows(QStringLiteral("select TYID00 from SB_TY0000 where DAXXID=:ID and TYBZ00='1'"),
                  {{QStringLiteral("ID"), record}})
            .constFirst()
            .toLongLong();
    };
    // Ending the first period restores that record. The return then names the later card, whose
    // period is open although not yet begun.
    QCOMPARE(
        callProcedure(proc, period(suspended, periodOf(suspended), QStringLiteral("2"), ymd(-1), ymd(0))),
        QString());
    QCOMPARE(SuspensionRules::refreshState(suspended, ymd(0)), QStringLiteral("2"));
    QCOMPARE(refusal(postBack), stillOpen.arg(f.column(later, QStringLiteral("DAH000"))));
    // The later period is ended with today as both start and end.
    QCOMPARE(callProcedure(proc, period(later, periodOf(later), QStringLiteral("2"), ymd(0), ymd(0))),
             QString());
    QCOMPARE(SuspensionRules::refreshState(later, ymd(0)), QStringLiteral("2"));
    // The return goes through. Both records read KCBZ00 1 with no department and SYZT00 1.
    QCOMPARE(refusal(postBack), QString());
    QCOMPARE(standing(),
             (QStringList{QStringLiteral("%1:1::1").arg(suspended), QStringLiteral("%1:1::1").arg(later)}));
    agree();

    // in store it is not suspended; the return's cancel puts both back in use at the ward
    QCOMPARE(callProcedure(proc, period(suspended, 0, QStringLiteral("1"), ymd(0), ymd(1))),
             QStringLiteral("该资产不在使用中，不能停用！"));
    // The cancel puts both records back with KCBZ00 3, at the ward and in use ("2"), while their
    // periods stay ended.
    QCOMPARE(refusal([&] { StockDoc::cancelPosting(StockDoc::Kind::ReturnToStore, back, kKeeper); }),
             QString());
    QCOMPARE(standing(), (QStringList{QStringLiteral("%1:3:%2:2").arg(suspended).arg(kWard),
                                      QStringLiteral("%1:3:%2:2").arg(later).arg(kWard)}));
    QCOMPARE(periods(),
             (QStringList{QStringLiteral("%1:2").arg(suspended), QStringLiteral("%1:2").arg(later)}));
    agree();
}

// A space in 去向 opens the department lookup over it; the department picked there is taken
// into 去向, the lookup goes away and Enter has moved on to 处置后余额.
void TestEventWindows::disposalDestinationIsPickedFromTheDepartments()
{
    // Picks the destination through the department lookup, finishes the disposal by keyboard and
    // saves it without printing.
    EventFixture f;
    const qint64 record = f.inUse().first();
    TfrmZIZI_DAXX00_BAOFEI window;
    window.edDAID00->setText(QString::number(record));
    window.edBMBH00->setText(QString::number(kWard));
    window.show();
    WindowDriver d(&window);
    // The leading space opens the department lookup over edBFQX00, and 0302 picks 骨科.
    QCOMPARE(d.pick("edBFQX00", QStringLiteral(" 0302")), QString());
    QCOMPARE(d.textOf("edBFQX00"), QStringLiteral("骨科"));
    // EditQGKS is hidden once the pick is taken.
    QVERIFY(!window.EditQGKS->isVisible());
    QCOMPARE(WindowDriver::focusedName(), QStringLiteral("edBFHYE0"));
    window.edJBR000->setText(QStringLiteral("库管员"));
    d.typeInto("edBFDH00", QStringLiteral("CZ-02"));
    d.focus("edCZFSMC");
    WindowDriver::key(Qt::Key_Down); // the first method
    QVERIFY(!d.textOf("edCZFSMC").isEmpty());
    QVERIFY(window.BtnSave->isEnabled());
    // saved as typed: the record leaves the register for 骨科
    Boxes boxes;
    // Yes confirms the disposal and No declines the declaration.
    boxes.yes();
    boxes.no(); // no declaration printed
    d.click("BtnSave");
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(f.column(record, QStringLiteral("SFYX00")), QStringLiteral("N"));
    // SB_BF0000 stores the picked department as typed text with the number.
    QCOMPARE(f.rows(QStringLiteral("select BFQX00||':'||BFDH00 from SB_BF0000")),
             QStringList{QStringLiteral("骨科:CZ-02")});
}

void TestEventWindows::disposalWindowSavesAndPrintsTheDeclaration()
{
    // Saves a disposal after one refusal of the amount, then prints the declaration to PDF from
    // the preview.
    EventFixture f;
    const qint64 record = f.inUse().first();
    TfrmZIZI_DAXX00_BAOFEI window;
    window.edDAID00->setText(QString::number(record));
    window.edBMBH00->setText(QString::number(kWard));
    window.edZCMC00->setText(QStringLiteral("心电监护仪"));
    window.edYZ0000->setText(QStringLiteral("12000"));
    window.show();
    // No disposal method is chosen at first, and save stays disabled until one is.
    QCOMPARE(window.edCZFSMC->currentIndex(), -1);
    // dates[3] starts at the workstation's today.
    QCOMPARE(window.dates[3]->date(), QDate::currentDate());
    window.edBFQX00->setText(QStringLiteral("回收站"));
    window.edJBR000->setText(QStringLiteral("库管员"));
    window.edBFDH00->setText(QStringLiteral("CZ-01"));
    QVERIFY(!window.BtnSave->isEnabled());
    window.edCZFSMC->setCurrentText(QStringLiteral("出售"));
    QVERIFY(window.BtnSave->isEnabled());
    // An invalid amount: the first save shows a message and resets the field to "0".
    window.edHSJE00->setText(QStringLiteral("1.2.3"));
    window.opinions[0]->setText(QStringLiteral("老化"));
    Boxes boxes;
    // Yes to the confirmation, OK to the refusal box.
    boxes.yes();
    boxes.ok();
    QTest::mouseClick(window.BtnSave, Qt::LeftButton);
    QCOMPARE(boxes.lastText(), QStringLiteral("非法数据，请重新输入回收余额！"));
    QCOMPARE(window.edHSJE00->text(), QStringLiteral("0"));
    QString pdf;
    QTemporaryDir dir;
    // The second save answers Yes twice. The preview handler saves the declaration as a PDF and
    // closes it.
    boxes.yes();
    boxes.yes(); // print the declaration
    boxes.script.handleDialog([&pdf, &dir](QDialog &dialog) {
        auto &preview = static_cast<ReportPreviewDialog &>(dialog);
        pdf = dir.filePath(QStringLiteral("declaration.pdf"));
        QVERIFY(preview.savePdf(pdf));
        preview.reject();
    });
    QTest::mouseClick(window.BtnSave, Qt::LeftButton);
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(f.column(record, QStringLiteral("SFYX00")), QStringLiteral("N"));
    // The stored row holds 出售, the opinion 老化 and 0.
    QCOMPARE(f.rows(QStringLiteral("select BFFS00||':'||CZLY00||':'||BFHYE0 from SB_BF0000")),
             QStringList{QStringLiteral("出售:老化:0")});
    // The declaration carries its title, the asset name, the opinion and the note.
    const QString text = PdfTools::text(pdf);
    QVERIFY(text.contains(QStringLiteral("医疗机构单位固定资产处置申报表")));
    QVERIFY(text.contains(QStringLiteral("心电监护仪")));
    QVERIFY(text.contains(QStringLiteral("老化")));
    QVERIFY(text.contains(QStringLiteral("注:资产处置方式指调拨")));
}

// 启用日期 of the disposal window, opened by the hub and by the disposal query: the record's date
// in Chinese, nothing at all for a record never put into use.
void TestEventWindows::disposalShowsTheInUseDate_data()
{
    QTest::addColumn<bool>("fromHub");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    // Four rows: each entry point with a stored date and with an empty one.
    for (const bool hub : {true, false}) {
        const char *entry = hub ? "hub" : "disposal query";
        // 20240315 is shown as 2024年03月15日, and an empty date shows nothing.
        QTest::addRow("%s, in use", entry) << hub << "20240315" << QStringLiteral("2024年03月15日");
        QTest::addRow("%s, never in use", entry) << hub << "" << QString();
    }
}

void TestEventWindows::disposalShowsTheInUseDate()
{
    QFETCH(bool, fromHub);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    EventFixture f;
    const QVariantHash row{{QStringLiteral("DAXXID"), f.inUse().first()},
                           {QStringLiteral("DAH000"), QStringLiteral("K-1")},
                           {QStringLiteral("SBMC00"), QStringLiteral("心电监护仪")},
                           {QStringLiteral("QYRQ00"), stored}};
    // The marker makes a dialog that never opens fail the comparison.
    QString text = QStringLiteral("(not shown)");
    MessageDialogs::Script script;
    // Reads the in-use date field from the dialog, then rejects the dialog.
    script.handleDialog([&text](QDialog &dialog) {
        text = static_cast<TfrmZIZI_DAXX00_BAOFEI &>(dialog).edQYRQ00->text();
        dialog.reject();
    });
    // The hub and the disposal query both open the disposal window for the row.
    if (fromHub)
        ShowAssetEvent(QStringLiteral("资产处置处理"), AssetEventRecord{row}, nullptr);
    else
        EditDisposal(row, nullptr);
    QCOMPARE(text, shown);
}

// QTEST_MAIN supplies main(); the .moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TestEventWindows)
#include "tst_eventwindows.moc"
