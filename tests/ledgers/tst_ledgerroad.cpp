// The ledgers' road through the main window on the demo database, as the demo's administrator walks
// it: the month's depreciation run and refused a second time, the 台账 of last year with its
// totals, its page print and the voucher behind a line, a scrap document entered, modified and
// refused once posted, and the change lines of the issue opening the department ledger.
#include "LedgerFixture.h"
#include "PdfTools.h"
#include "WindowDriver.h"

#include "DemoPasswords.h"
#include "LedgerWindows.h"
#include "ReportPreviewDialog.h"
#include "ShellServices.h"
#include "StockWindows.h"
#include "UnitMain.h"
#include "UnitSB_BFDSR.h"
#include "UnitZIZI_GDZCMX_INFO00.h"
#include "UnitZIZI_ZBGL00_ZCMXZ0.h"
#include "UnitZIZI_ZHEJIU_COMPUTE.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <functional>

namespace {

constexpr int kDemoAdmin = 1001;

struct RoadFixture : LedgerFixture, Boxes
{
    std::unique_ptr<TfrmMain> main;
    QDate today = QDate::currentDate();
    int lastYear = today.year() - 1;

    RoadFixture()
    {
        HisDb::insertLoginDemoRows(db(), demoPasswordForms());
        HisDb::insertLedgerDemoRows(db());
        loginAs(kDemoAdmin, kStore, QStringLiteral("演示管理员"));
        LoginState.HospitalName = QStringLiteral("Pendrake医院");
        readSystemParams();
        ShellServices.RegisterWindowClasses = [](WindowRegistry &registry) {
            RegisterStockWindows(registry);
            RegisterLedgerWindows(registry);
        };
        main = std::make_unique<TfrmMain>();
        main->show();
    }
    ~RoadFixture()
    {
        main.reset();
        ShellServices.RegisterWindowClasses = {};
    }
    template <typename Window> Window *child()
    {
        for (QWidget *w : main->ChildWindows())
            if (auto *window = qobject_cast<Window *>(w))
                return window;
        return nullptr;
    }
    // Months of the demo's depreciation so far: April of last year to the month before last.
    int monthsRun() const
    {
        const QDate lastToRun = QDate(today.year(), today.month(), 1).addMonths(-2);
        return (lastToRun.year() - lastYear) * 12 + lastToRun.month() - 4 + 1;
    }
    // The one depreciation window run from its menu entry, answering its questions.
    void runDepreciation(const QList<QMessageBox::StandardButton> &answers)
    {
        script.handleDialog([this, answers](QDialog &dialog) {
            for (QMessageBox::StandardButton answer : answers)
                script.answer(answer);
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("BtnConfirm")), Qt::LeftButton);
            if (dialog.isVisible())
                dialog.reject();
        });
        main->Action(QStringLiteral("Z_ZJJS"))->trigger();
    }
};

} // namespace

class TestLedgerRoad : public QObject
{
    Q_OBJECT
private slots:
    void depreciationLedgersScrapAndChangeLines();
    void altLetterInTheLedgersLookupPressesItsButton();
};

void TestLedgerRoad::depreciationLedgersScrapAndChangeLines()
{
    RoadFixture f;
    // the demo's monitor at 心内科 (the statistics records there came after it)
    const QString ward =
        f.rows(QStringLiteral(
                   "select DAH000 from SB_DA0000 where SSBM00 = 301 and SFYX00 = 'Y' order by DAXXID"))
            .value(0);
    const qint64 record = f.value(QStringLiteral("select DAXXID from SB_DA0000 where DAH000 = :D"),
                                  {{QStringLiteral("D"), ward}})
                              .toLongLong();
    QCOMPARE(f.depreciationRows(record).size(), f.monthsRun());

    // --- the month just ended is run: 12000.00 at 1.39 % is 166.80, added to the months before
    f.runDepreciation({QMessageBox::Yes, QMessageBox::Ok});
    const QDate ended = QDate(f.today.year(), f.today.month(), 1).addMonths(-1);
    QCOMPARE(f.lastText(), QStringLiteral("恭喜！本次折旧计算操作成功！\n本次计算折旧的月份是:[%1年%2月]！")
                               .arg(ended.year())
                               .arg(ended.month()));
    const int months = f.monthsRun() + 1;
    const QStringList rows = f.depreciationRows(record);
    QCOMPARE(rows.size(), months);
    QCOMPARE(rows.last(), QStringLiteral("%1/%2 301:12000.00|166.80|%3|%4")
                              .arg(ended.year())
                              .arg(ended.month())
                              .arg(QString::number(months * 166.80, 'f', 2))
                              .arg(QString::number(12000 - months * 166.80, 'f', 2)));
    QCOMPARE(f.cents(record, QStringLiteral("LJZJ00")), qint64(months) * 16680);
    // a second run changes nothing
    f.runDepreciation({QMessageBox::Yes, QMessageBox::Ok});
    QVERIFY2(f.lastText().contains(QStringLiteral("已经计算过")), qPrintable(f.lastText()));
    QCOMPARE(f.depreciationRows(record).size(), months);
    QCOMPARE(f.cents(record, QStringLiteral("LJZJ00")), qint64(months) * 16680);

    // --- the 台账 of last year: the demo's postings with the month's and the year's totals
    f.main->Action(QStringLiteral("Z_TZ"))->trigger();
    auto *book = f.child<TfrmZIZI_ZBGL00_ZCMXZ0>();
    QVERIFY(book);
    QCOMPARE(book->windowTitle(), QStringLiteral("固定资产台账"));
    WindowDriver ledger(book, "DBGridEh1");
    ledger.click("ckByRQ");
    ledger.find<QDateEdit>("edFromDate")->setDate(QDate(f.lastYear, 1, 1));
    ledger.find<QDateEdit>("edToDate")->setDate(QDate(f.lastYear, 12, 31));
    // the monitors' road (the demo has other assets of last year too)
    ledger.find<QLineEdit>("edZCDM00")->setText(QStringLiteral("心电监护仪"));
    ledger.click("BtnQuery");
    QStringList texts;
    for (int row = 0; row < ledger.rowCount(); ++row)
        texts << ledger.cellText(row, "MC0000");
    QCOMPARE(texts, (QStringList{"期初结存", "采购入库 心电监护仪", "领用出库 心电监护仪",
                                 "领用出库 心电监护仪", "本月合计", "本年累计"}));
    QCOMPARE(ledger.cellText(5, "XM0006"), QStringLiteral("24,000.00"));

    // its pages: the user's five rows a page, "承上页" heading the second with its sums
    Param_SB_USER_HS000 = QStringLiteral("5");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("book.pdf"));
    ledger.click("btnPrint");
    QVERIFY(saveShownLedgerPreview(pdf) > 0);
    QCOMPARE(PdfTools::pageCount(pdf), 2);
    QVERIFY(PdfTools::text(pdf, 2).contains(QStringLiteral("承上页")));
    QVERIFY(PdfTools::text(pdf, 2).contains(QStringLiteral("本年累计")));

    // a double click on the receipt's line previews the receipt
    QString preview;
    f.script.handleDialog([&preview](QDialog &dialog) {
        preview = dialog.windowTitle();
        dialog.reject();
    });
    ledger.grid()->setCurrentCell(1, ledger.column("MC0000"));
    book->DBGridEh1DblClick();
    QCOMPARE(preview, QStringLiteral("打印预览 - 入库单打印"));

    // the 分类账's page holds 28 rows, for that print only
    f.main->Action(QStringLiteral("Z_MXZ"))->trigger();
    auto *classified = qobject_cast<TfrmZIZI_ZBGL00_ZCMXZ0 *>(f.main->ChildWindows().last());
    QVERIFY(classified && classified != book);
    WindowDriver ledger2(classified, "DBGridEh1");
    ledger2.click("ckByRQ");
    // last year's rows: one page of them
    ledger2.find<QDateEdit>("edFromDate")->setDate(QDate(f.lastYear, 1, 1));
    ledger2.find<QDateEdit>("edToDate")->setDate(QDate(f.lastYear, 12, 31));
    ledger2.click("BtnQuery");
    ledger2.click("btnPrint");
    QVERIFY(saveShownLedgerPreview(pdf) > 0);
    QCOMPARE(PdfTools::pageCount(pdf), 1);
    QCOMPARE(Param_SB_USER_HS000, QStringLiteral("5"));

    // --- a scrap document of the ward's monitors: one by the lookup, one by a card range
    const QString store =
        f.rows(QStringLiteral("select DAH000 from SB_DA0000 where SSBM00 is null")).value(0);
    f.issueOn(QDate(f.lastYear, 6, 1), {store});
    f.main->OpenFormByName(QStringLiteral("frmSB_BFDSR"));
    auto *scrap = f.child<TfrmSB_BFDSR>();
    QVERIFY(scrap);
    WindowDriver entry(scrap);
    entry.click("TBtnAdd");
    entry.choose("EditFZR", {QStringLiteral("赵领用"), QStringLiteral("男"), QStringLiteral("LY01"),
                             QStringLiteral("2001")});
    entry.choose("EditBFKS", {QStringLiteral("心内科"), QStringLiteral("0301"), QString(), QString(),
                              QStringLiteral("301")});
    entry.choose("EditYSR", {QStringLiteral("王验收"), QStringLiteral("女"), QStringLiteral("YS01"),
                             QStringLiteral("1012")});
    QCOMPARE(entry.chooseInCell(-1, "SBMC00", "EditDAK", ward), QString());
    entry.find<QLineEdit>("EditQSKPH")->setText(store);
    entry.find<QLineEdit>("EditZZKPH")->setText(store);
    scrap->EditZZKPHKeyDown();
    QCOMPARE(entry.rowCount(), 2);
    f.ok();
    // saved from the keyboard: Alt+S presses 保存 before the menu bar's 查询(&S)
    f.main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.main.get()));
    entry.focus("EditBMYJ");
    WindowDriver::altKey(Qt::Key_S, false);
    QTRY_COMPARE(f.lastText(), QStringLiteral("报废设备输入成功！"));
    const QString number = scrap->EditBFDH->text();
    // modified: the second row removed
    entry.click("TBtnEdit");
    f.answer(QMessageBox::Ok);
    entry.typeInCell(1, "DAH000", Qt::Key_Delete, Qt::ControlModifier);
    f.ok();
    entry.click("TBtnSave");
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_BF0000 where BFDH00 = :N"),
                     {{QStringLiteral("N"), number}}),
             1);
    // posted (by the fixture): its deletion is refused
    f.exec(
        QStringLiteral(
            "update SB_BF0000 set BFDBZ0 = '2', SHRQ00 = :D, SHSJ00 = '10:00:00' where BFDH00 = :N"),
        {{QStringLiteral("N"), number}, {QStringLiteral("D"), f.today.toString(QStringLiteral("yyyyMMdd"))}});
    f.commit();
    f.ok();
    entry.click("TBtnDelete");
    QCOMPARE(f.lastText(), QStringLiteral("该报废单已经审核无法删除"));

    // --- the change lines of last year's issues, and the ward's ledger from the current line
    ChangeLinesRequest lines;
    lines.name = QStringLiteral("心电监护仪");
    lines.fromDate = QStringLiteral("%1%2").arg(f.lastYear).arg(QStringLiteral("0101"));
    lines.toDate = QStringLiteral("%1%2").arg(f.lastYear).arg(QStringLiteral("1231"));
    lines.conditions = {QueryCondition::equal(QStringLiteral("DJLX00"), 3),
                        QueryCondition::equal(QStringLiteral("BDKSMC"), QStringLiteral("心内科")),
                        QueryCondition::equal(QStringLiteral("SBMC00"), QStringLiteral("心电监护仪")),
                        QueryCondition::between(QStringLiteral("RZRQ00"), lines.fromDate, lines.toDate)};
    auto *changeLines = qobject_cast<TfrmZIZI_GDZCMX_INFO00 *>(OpenChangeLines(lines));
    QVERIFY(changeLines);
    QCOMPARE(f.main->ChildWindows().contains(changeLines), true);
    WindowDriver detail(changeLines, "DBGridEh1");
    QCOMPARE(detail.rowCount(), 2);
    const int before = f.main->ChildWindows().size();
    detail.click("BtnQuery");
    QCOMPARE(f.main->ChildWindows().size(), before + 1);
    auto *department = qobject_cast<TfrmZIZI_ZBGL00_ZCMXZ0 *>(f.main->ChildWindows().last());
    QVERIFY(department);
    QCOMPARE(department->windowTitle(), QStringLiteral("固定资产明细账（分科）"));
    // the opening line, the March and the June issue, each month with its two totals
    QCOMPARE(department->qryGetZCMXZ->RecordCount(), 7);
    QVERIFY(!f.db().inTransaction());
}

// Alt and a letter typed in the 台账's asset-name lookup press the window's button of that letter
// before the menu bar's entry (统计(&U) before 系统(&U), 清屏(&R) before 入库(&R)), and never open
// the lookup's list, whether the letter is let go before Alt or after it.
void TestLedgerRoad::altLetterInTheLedgersLookupPressesItsButton()
{
    RoadFixture f;
    f.main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.main.get()));
    f.main->Action(QStringLiteral("Z_TZ"))->trigger();
    auto *w = f.child<TfrmZIZI_ZBGL00_ZCMXZ0>();
    QVERIFY(w);
    WindowDriver d(w, "DBGridEh1");
    const struct
    {
        const char *way;
        std::function<void(Qt::Key)> press;
    } ways[] = {
        {"letter let go first", [](Qt::Key letter) { WindowDriver::altKey(letter, false); }},
        {"Alt let go first", [](Qt::Key letter) { WindowDriver::altKey(letter, true); }},
        {"key click",
         [](Qt::Key letter) {
             QTest::keyClick(WindowDriver::focusedOrFail(), letter, Qt::AltModifier);
             QCoreApplication::processEvents();
         }},
    };
    const auto nothingElseOpened = [&] {
        QTest::qWait(150); // the button's press, and any popup asked to show itself
        return !d.openLookup() && !w->edZCDM00->popup()->Pending() && !f.main->MMenu->activeAction();
    };
    for (const auto &way : ways) {
        QVERIFY2(!w->qryGetZCMXZ->Active(), way.way);
        d.focus("edZCDM00");
        way.press(Qt::Key_U);
        QTRY_VERIFY2(w->qryGetZCMXZ->Active(), way.way);
        QVERIFY2(w->DBGridEh1->rowCount() > 0, qPrintable(f.lastText()));
        QVERIFY2(nothingElseOpened(), way.way);
        QCOMPARE(WindowDriver::focused(), w->edZCDM00);

        QCOMPARE(d.pick("edZCDM00", QStringLiteral("02020001")), QString());
        QCOMPARE(d.textOf("edZCDM00"), QStringLiteral("输液泵"));
        d.focus("edZCDM00");
        way.press(Qt::Key_R);
        QTRY_VERIFY2(!w->qryGetZCMXZ->Active(), way.way);
        QVERIFY2(nothingElseOpened(), way.way);
        QCOMPARE(d.textOf("edZCDM00"), QString());
        QVERIFY(w->edZCDM00->ResultList.isEmpty());
    }
}

QTEST_MAIN(TestLedgerRoad)
#include "tst_ledgerroad.moc"
