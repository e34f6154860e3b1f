// The road of the summaries on the demo database's month just ended: each summary and cross-tab run
// for the month with every cell equal to the footer of its change lines, the monthly report stored
// and read back unchanged after a later posting dated in the month, the fund summary running the
// month's depreciation first with its rows, detail and print, the change report's total and ledger,
// and the month-end closing after which a second closing and the cancel of the month's receipt are
// refused and, with ZIZI_SFXZYJHBYXDRSH "Y", the review and cancel lists hide the month's documents.
#include "WindowDriver.h"
#include "RegisterInvariants.h"

#include "../stock/StockDocSetup.h"

#include "ChangeReportRules.h"
#include "DataGrid.h"
#include "DataModuleFixture.h"
#include "DbError.h"
#include "HisDb.h"
#include "LedgerWindows.h"
#include "Money.h"
#include "PdfTools.h"
#include "ReportPreviewDialog.h"
#include "Session.h"
#include "StoredProc.h"
#include "SysUserParams.h"
#include "TextUtil.h"
#include "UnitSB_CKDSH_QX.h"
#include "UnitSB_RKDSH.h"
#include "UnitSB_RKDSH_QX.h"
#include "UnitZIZI_DAXX00_BFHZ00.h"
#include "UnitZIZI_DAXX00_ZJMXBB.h"
#include "UnitZIZI_PMHZB0_RBB000.h"
#include "UnitZIZI_XGJJ00_RBB000.h"
#include "UnitZIZI_XGJJFK_RBB000.h"
#include "UnitZIZI_YJTJ00.h"
#include "UnitZIZI_ZBGL00_ZCMXZ0.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QtTest>

namespace {

struct Road : DataModuleFixture, WindowDriver, Boxes
{
    // The first day of the calendar month before today, whatever day the test runs; in January,
    // addMonths(-1) also rolls the year back, so the demo month is the previous December.
    QDate month = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1).addMonths(-1);
    // Adding daysInMonth() - 1 to day 1 gives the month's final day; for a 30-day month that is
    // day 1 plus 29, so day 30.
    QDate last = month.addDays(month.daysInMonth() - 1);

    // The driver starts with no window; open() hands it each window in turn through setWindow, so
    // clicks and dialog answers go to the window opened last.
    Road() : WindowDriver(nullptr, "DBGridEh1")
    {
        HisDb::insertDemoRows(db());
        HisDb::insertLedgerDemoRows(db());
        HisDb::insertSummaryDemoRows(db());
        // User 1012 is the operator later passed as AD_CZY000, and 201 is the store that the
        // inserted documents and the transfer header use.
        loginAs(1012, 201, QStringLiteral("王验收"));
        readSystemParams();
        InstallChangeLinesOpener();
    }
    ~Road()
    {
        // Windows are first collected as QPointers because deleting one may delete another; a
        // pointer to an already deleted widget reads null, and deleting null does nothing.
        QList<QPointer<QWidget>> opened;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName().startsWith(QLatin1String("frmZIZI_")))
                opened << w;
        for (const QPointer<QWidget> &w : opened)
            delete w.data();
        // The session is dropped only after every frmZIZI_ window is gone.
        forgetSession();
    }
    // The documents a stock list shows for the demo month up to today, by their key.
    QStringList listed(StockDocListForm *list, const char *key)
    {
        // The list runs from the demo month's first day up to today, so documents dated in the
        // month and any posted today both fall inside it.
        list->DtpQSRQ->setDate(month);
        list->DtpZZRQ->setDate(QDate::currentDate());
        QTest::mouseClick(list->BtnRefresh, Qt::LeftButton);
        QStringList keys;
        const Query &rows = *list->QueryDJ;
        // An inactive query gives an empty list, so a caller's contains() check then reads false.
        if (rows.Active())
            for (int row = 0; row < rows.RecordCount(); ++row)
                keys << rows.value(row, rows.fieldIndex(QLatin1String(key))).toString();
        return keys;
    }
    // Each call shows a new window, makes it the driver's current one and waits until it is active
    // before returning it.
    template <typename Window> Window *open()
    {
        auto *w = new Window;
        setWindow(w);
        w->show();
        w->activateWindow();
        // QVERIFY returns from its enclosing function on failure, which only compiles in a void
        // function; the lambda gives it one while open() still returns the window.
        [&] { QVERIFY(QTest::qWaitForWindowActive(w)); }();
        return w;
    }
    // Fits any window with these four editors, and covers the whole month from 00:00:01 on day 1
    // to 23:59:59 on the last day.
    template <typename Window> void period(Window *w)
    {
        w->edFromDate->setDate(month);
        w->edFromTime->setTime(QTime(0, 0, 1));
        w->edToDate->setDate(last);
        w->edToTime->setTime(QTime(23, 59, 59));
    }
    // Sums ZJE000 over the change-line view under the same conditions a grid cell uses to open its
    // lines. The fixed "1 = 1" gives the appended conditions a where clause to join. Only the
    // first cell of the result is read, as cents.
    qint64 footer(const ChangeLinesRequest &request)
    {
        BoundStatement statement;
        statement.add(QStringLiteral("select sum(ZJE000) from VW_SB_GDZCMX where 1 = 1 "));
        AppendConditions(statement, request.conditions);
        Query query(&db());
        OpenStatement(query, statement);
        return Money::toCents(query.value(0, 0));
    }
    // Every amount cell of a summary against its change lines (decreases shown as absolute values).
    void checkSummary(ChangeSummaryForm *w)
    {
        const Query &lines = *w->View()->List;
        // More than one row keeps the check from passing on an empty or single-row grid.
        QVERIFY(lines.RecordCount() > 1);
        for (int row = 0; row < lines.RecordCount(); ++row)
            for (const char *field : {"XM0002", "XM0004", "XM0006", "XM0008"}) {
                const qint64 lines_ =
                    footer(w->CellRequest(SummaryRules::ColumnOf(QLatin1String(field)), row));
                const qint64 shown = Money::toCents(lines.value(row, lines.fieldIndex(QLatin1String(field))));
                // On failure the message names the row by its first column, together with the
                // field.
                QVERIFY2(shown == (QLatin1String(field) == QLatin1String("XM0006") ? qAbs(lines_) : lines_),
                         qPrintable(QStringLiteral("%1 %2").arg(lines.value(row, 0).toString(),
                                                                QLatin1String(field))));
            }
    }
    // Column 0 is skipped and hidden columns are ignored. The sign lets one report show its lines
    // negated: with sign -1, lines summing to -2500 cents must be shown as 2500.
    void checkCrossTab(CategoryCrossTabForm *w, int sign)
    {
        const Query &lines = *w->View()->List;
        QVERIFY(lines.RecordCount() > 1);
        for (int row = 0; row < lines.RecordCount(); ++row)
            for (int column = 1; column < w->DBGridEh1->columnCount(); ++column)
                if (w->DBGridEh1->column(column).visible)
                    QCOMPARE(Money::toCents(
                                 lines.value(row, lines.fieldIndex(w->DBGridEh1->column(column).fieldName))),
                             sign * footer(w->CellRequest(row, column)));
    }
};

} // namespace

// Each slot builds its own Road, so each test starts from freshly seeded demo rows and a new
// login.
class TestSummaryRoad : public QObject
{
    Q_OBJECT
private slots:
    void demoMonth();
    void departmentsCloseAtWhatTheirCardsHold();
    void categoriesCloseAtTheCardsAfterAnExternalTransfer();
};

void TestSummaryRoad::demoMonth()
{
    // The steps run in this order because the month-end closing near the end refuses later changes
    // to the month, so every report and the posting must come before it.
    Road road;
    {
        auto *w = road.open<TfrmZIZI_PMHZB0_RBB000>();
        w->rbDT0000->setChecked(true);
        w->ckZCMC->setChecked(true);
        road.period(w);
        road.click("BtnQuery");
        road.checkSummary(w);
    }
    {
        auto *w = road.open<TfrmZIZI_XGJJFK_RBB000>();
        road.period(w);
        road.click("BtnQuery");
        road.checkSummary(w);
    }
    {
        auto *w = road.open<TfrmZIZI_KUICUN_RBB000>();
        road.period(w);
        road.click("BtnQuery");
        road.checkSummary(w);
    }
    {
        auto *w = road.open<TfrmZIZI_DAXX00_BFHZ00>();
        road.period(w);
        road.click("BtnQuery");
        // This cross-tab shows its cells negated relative to the change lines, hence the sign -1;
        // the next two compare with sign 1.
        road.checkCrossTab(w, -1);
    }
    {
        auto *w = road.open<TfrmZIZI_DAXX00_LYBB00>();
        road.period(w);
        road.click("BtnQuery");
        road.checkCrossTab(w, 1);
    }
    {
        auto *w = road.open<TfrmZIZI_DAXX00_JSBB00>();
        road.period(w);
        road.click("BtnQuery");
        road.checkCrossTab(w, 1);
    }

    // 固定资产增减明细表: its 总计 is the sum of its 小计 lines, and a line opens its ledger
    {
        auto *w = road.open<TfrmZIZI_DAXX00_ZJMXBB>();
        road.period(w);
        road.click("BtnQuery");
        const Query &lines = *w->qryGetZCZJHZ;
        qint64 subtotals = 0;
        // If no 总计 row is found, total stays -1 and the comparison with the subtotals fails.
        qint64 total = -1;
        int groups = 0;
        int assetLine = -1;
        for (int row = 0; row < lines.RecordCount(); ++row) {
            const qint64 amount =
                Money::toCents(lines.value(row, lines.fieldIndex(QStringLiteral("ZJE000"))));
            // Subtotal rows are recognised by the marker in DAH000; every other row is told apart
            // by its trimmed SBMC00.
            if (lines.value(row, lines.fieldIndex(QStringLiteral("DAH000"))).toString() ==
                ChangeReportRules::kSubtotal) {
                subtotals += amount;
                ++groups;
            } else if (TextUtil::delphiTrim(
                           lines.value(row, lines.fieldIndex(QStringLiteral("SBMC00"))).toString()) ==
                       QStringLiteral("总计")) {
                total = amount;
            } else if (assetLine < 0) {
                // Only the first row that is neither a subtotal nor the total is kept, as the line
                // whose ledger is opened.
                assetLine = row;
            }
        }
        QVERIFY(groups >= 2); // the demo month's two categories
        QCOMPARE(total, subtotals);
        const QString asset = lines.value(assetLine, lines.fieldIndex(QStringLiteral("SBMC00"))).toString();
        // The current row must be set before the button, since the ledger opens for the selected
        // line.
        w->DBGridEh1->setCurrentCell(assetLine, 0);
        road.click("btnMXZ000");
        TfrmZIZI_ZBGL00_ZCMXZ0 *ledger = nullptr;
        // The ledger is found by scanning top-level widgets; if several match, the last one found
        // is kept.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<TfrmZIZI_ZBGL00_ZCMXZ0 *>(top))
                ledger = found;
        QVERIFY(ledger);
        QCOMPARE(ledger->edZCDM00->text(), asset);
        // The ledger opens at the report's start date, the demo month's first day.
        QCOMPARE(ledger->edFromDate->date(), road.month);
        delete ledger;
    }

    // the monthly report stores the month; a later posting dated in it leaves the stored figures
    QString firstFigures;
    {
        auto *w = road.open<TfrmZIZI_YJTJ00>();
        // The monthly report opens already on the demo month, compared as year and month only.
        QCOMPARE(w->DtpMonth->date().toString(QStringLiteral("yyyyMM")),
                 road.month.toString(QStringLiteral("yyyyMM")));
        road.click("BtnQuery");
        for (int row = 0; row < w->DBGridEh2->rowCount(); ++row)
            firstFigures += w->DBGridEh2->cellText(row, 0) + w->DBGridEh2->cellText(row, 2);
        QVERIFY(!firstFigures.isEmpty());
    }
    // A valid card dated day 25 of the month (day 1 plus 24), after the figures were stored.
    road.exec(
        QStringLiteral(
            "insert into SB_DA0000 (DAXXID, DAH000, SBID00, SBMC00, SL0000, YZ0000, JDBZ00, RZRQ00, "
            "LRSJ00, CKBH00, SSBM00, SFYX00) values (99001, 'ZJ-ROAD', 1004, '台式计算机', 1, 4000, '2', "
            ":RQ, '09:00:00', 201, 301, 'Y')"),
        {{QStringLiteral("RQ"), road.month.addDays(24).toString(QStringLiteral("yyyyMMdd"))}});
    // Committed so that the report's next query can see the new card.
    road.commit();
    {
        auto *w = road.open<TfrmZIZI_YJTJ00>();
        road.click("BtnQuery");
        QString again;
        for (int row = 0; row < w->DBGridEh2->rowCount(); ++row)
            again += w->DBGridEh2->cellText(row, 0) + w->DBGridEh2->cellText(row, 2);
        // An equal string means the stored month was read back rather than recomputed with the new
        // card.
        QCOMPARE(again, firstFigures);
    }

    // the fund summary of the month runs its depreciation first, then shows the rows and the detail
    auto *fund = road.open<TfrmZIZI_XGJJ00_RBB000>();
    fund->e_nf->setText(QString::number(road.month.year()));
    fund->e_yf->setText(QString::number(road.month.month()));
    // The answers are queued before the click: yes to the prompt about the month's depreciation,
    // then ok to the message that follows.
    road.yes();
    road.ok();
    road.click("BtnQuery");
    // The second-to-last message shown must be the depreciation prompt, so the depreciation ran
    // before the rows were shown.
    QCOMPARE(road.shown().at(road.shown().size() - 2).text,
             QStringLiteral("本月未提取折旧，是否要进行提取！"));
    QVERIFY(fund->DBGridEh1->rowCount() > 1);
    int detailRows = 0;
    // The detail window opens as a modal dialog, so its handler must be installed before the
    // double-click; it records the grid's row count and closes the dialog.
    road.script.handleDialog([&detailRows](QDialog &dialog) {
        detailRows = qobject_cast<TfrmZIZI_XGJJ00_ZJMXXX *>(&dialog)->DBGridEh1->rowCount();
        dialog.reject();
    });
    fund->DBGridEh1->setCurrentCell(0, 1);
    fund->DBGridEh1DblClick();
    QVERIFY(detailRows > 0);
    // its report page reaches PDF with the title, the month and the total
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("fund.pdf"));
    // The print preview is handled the same way: it saves the page as PDF into the temporary
    // directory and is then rejected.
    road.script.handleDialog([&pdf](QDialog &dialog) {
        QVERIFY(qobject_cast<ReportPreviewDialog *>(&dialog)->savePdf(pdf));
        dialog.reject();
    });
    road.click("BtnPrint");
    const QString page = PdfTools::text(pdf);
    // The month goes in through arg(int) without zero padding, so month 3 gives "3月", not "03月".
    QVERIFY2(page.contains(QStringLiteral("计提修购基金汇总表")) &&
                 page.contains(
                     QStringLiteral("计提日期: %1年%2月").arg(road.month.year()).arg(road.month.month())) &&
                 page.contains(QStringLiteral("合计")),
             qPrintable(page));

    // 月结 closes the month; a second one and the cancel of the month's receipt are refused
    road.yes();
    road.ok();
    road.click("TBtnYJ");
    QCOMPARE(road.lastText(), QStringLiteral("月结执行完成！"));
    // Only an ok is queued for the second click, since the refusal comes as a single message.
    road.ok();
    road.click("TBtnYJ");
    QCOMPARE(road.lastText(), QStringLiteral("统计的月份已做过月结，如有问题请联系管理员！"));
    // The month's receipt is looked up by its remark rather than by a fixed id.
    const qint64 receipt =
        road.value(QStringLiteral("select RCKID0 from SB_RCK000 where BZ0000 = '演示月份入库'")).toLongLong();
    QVariantHash params{{QStringLiteral("AS_RCKID0"), receipt},
                        {QStringLiteral("AS_CKLX00"), QStringLiteral("1")},
                        {QStringLiteral("AD_CZY000"), 1012}};
    bool refused = false;
    // The refusal is expected as a DbError from the procedure. Without it, or with another
    // message, refused stays false. The rollback keeps the connection usable for the list checks.
    try {
        ProcedureRegistry::call(QStringLiteral("SP_SB_RKDSH_QX"), road.db(), params);
    } catch (const DbError &e) {
        refused = e.message().contains(QStringLiteral("已做过月结"));
        road.db().rollback();
    }
    QVERIFY(refused);

    // the review and cancel lists: with ZIZI_SFXZYJHBYXDRSH "Y" none of the closed month's documents
    const QString open = QStringLiteral("RK-ROAD");
    // A receipt dated day 20 of the month (day 1 plus 19), inserted after the closing, so it is
    // one of the closed month's documents.
    road.exec(QStringLiteral(
                  "insert into SB_RCK000 (RCKID0, RCKDH0, LXID00, DJLX00, CKBH00, BGY000, CBR000, YSR000, "
                  "LRR000, DJRQ00, DJSJ00, CJID00, CGFS00, SHBZ00) values (99002, :DH, 1, '1', 201, 1012, "
                  "1011, 1012, 1012, :RQ, '09:00:00', 1, '1', '1')"),
              {{QStringLiteral("DH"), open},
               {QStringLiteral("RQ"), road.month.addDays(19).toString(QStringLiteral("yyyyMMdd"))}});
    road.commit();
    const QString received =
        road.value(QStringLiteral("select RCKDH0 from SB_RCK000 where BZ0000 = '演示月份入库'")).toString();
    const QString issued =
        road.value(QStringLiteral("select RCKDH0 from SB_RCK000 where BZ0000 = '演示月份出库'")).toString();
    // The parameter is set before each round of windows opens: with "N" all three documents are
    // listed, and with "Y" none of them.
    for (const bool hidden : {false, true}) {
        setSystemParam(QStringLiteral("ZIZI_SFXZYJHBYXDRSH"),
                       hidden ? QStringLiteral("Y") : QStringLiteral("N"));
        auto *review = road.open<TfrmSB_RKDSH>();
        QCOMPARE(road.listed(review, "RCKDH0").contains(open), !hidden);
        // Each list is deleted before the next open, so the driver never points at an old window.
        delete review;
        auto *receipts = road.open<TfrmSB_RKDSH_QX>();
        QCOMPARE(road.listed(receipts, "RCKDH0").contains(received), !hidden);
        delete receipts;
        auto *issues = road.open<TfrmSB_CKDSH_QX>();
        QCOMPARE(road.listed(issues, "RCKDH0").contains(issued), !hidden);
        delete issues;
    }
}

// The department summary up to today against the cards: a store closes at the records standing in
// it, a department at the records it uses (issues, returns and external transfers move them), and
// every row's closing is its opening plus its increase less its decrease.
void TestSummaryRoad::departmentsCloseAtWhatTheirCardsHold()
{
    Road road;
    // The extra event rows supply the issues, returns and external transfers that move records
    // between stores and departments.
    HisDb::insertEventDemoRows(road.db());
    // Each department name maps to "count|sum of YZ0000" for its valid cards. A card counts under
    // SSBM00, or under CFDD00 when SSBM00 is null.
    const QMap<QString, QString> cards = [&] {
        QMap<QString, QString> held;
        for (const QString &row : road.rows(QStringLiteral(
                 "select trim(B.BMMC00)||'|'||count(*)||'|'||sum(A.YZ0000) from SB_DA0000 A, BM_BMBM00 B "
                 "where A.SFYX00 = 'Y' and B.BMBH00 = nvl(A.SSBM00, A.CFDD00) group by B.BMMC00")))
            held.insert(row.section(QLatin1Char('|'), 0, 0), row.section(QLatin1Char('|'), 1));
        return held;
    }();
    QVERIFY(cards.contains(QStringLiteral("心内科")));
    QVERIFY(cards.contains(QStringLiteral("设备库房")));
    auto *w = road.open<TfrmZIZI_XGJJFK_RBB000>();
    // The period runs to today rather than to the month's end, so the closing figures match the
    // cards as they stand now.
    w->edFromDate->setDate(road.month);
    w->edFromTime->setTime(QTime(0, 0, 1));
    w->edToDate->setDate(QDate::currentDate());
    w->edToTime->setTime(QTime(23, 59, 59));
    road.click("BtnQuery");
    const Query &lines = *w->View()->List;
    QMap<QString, QString> closing;
    for (int row = 0; row < lines.RecordCount(); ++row) {
        const auto cell = [&](const char *field) {
            return lines.value(row, lines.fieldIndex(QLatin1String(field)));
        };
        const QString name = TextUtil::delphiTrim(cell("MC0000").toString());
        // Amounts are checked in cents and quantities as doubles: closing XM0008 must equal XM0002
        // + XM0004 - XM0006, and XM0007 must equal XM0001 + XM0003 - XM0005.
        QCOMPARE(Money::toCents(cell("XM0008")), Money::toCents(cell("XM0002")) +
                                                     Money::toCents(cell("XM0004")) -
                                                     Money::toCents(cell("XM0006")));
        QCOMPARE(cell("XM0007").toDouble(),
                 cell("XM0001").toDouble() + cell("XM0003").toDouble() - cell("XM0005").toDouble());
        // A row is kept if it has a closing quantity or holds cards, so a department with cards
        // but a zero closing shows up as a mismatch; the 总计 row is left out.
        if (name != QStringLiteral("总计") && (cell("XM0007").toDouble() != 0 || cards.contains(name)))
            closing.insert(
                name,
                QStringLiteral("%1|%2").arg(cell("XM0007").toDouble()).arg(Money::toCents(cell("XM0008"))));
    }
    QMap<QString, QString> expected;
    for (auto it = cards.cbegin(); it != cards.cend(); ++it)
        expected.insert(it.key(),
                        QStringLiteral("%1|%2")
                            .arg(it.value().section(QLatin1Char('|'), 0, 0).toDouble())
                            .arg(Money::toCents(QVariant(it.value().section(QLatin1Char('|'), 1)))));
    // The maps must also match in keys: a department missing on either side fails.
    QCOMPARE(closing, expected);
    road.checkSummary(w);
}

// An asset in use handed to an external unit leaves the hospital: the category summary up to today
// takes it off (as another decrease) and still closes at what the cards of the register hold, each
// row at its opening plus its increase less its decrease, every cell at its change lines.
void TestSummaryRoad::categoriesCloseAtTheCardsAfterAnExternalTransfer()
{
    Road road;
    // The cards chosen have KCBZ00 '3', are valid, are not scrapped and have a department; ordered
    // by DAXXID, the first is the lowest id.
    const QStringList card = road.rows(QStringLiteral(
        "select DAXXID||'|'||SSBM00||'|'||YZ0000 from SB_DA0000 where KCBZ00 = '3' and SFYX00 = 'Y' and "
        "BFRQ00 is null and SSBM00 is not null order by DAXXID"));
    QVERIFY(!card.isEmpty());
    const QString record = card.first().section(QLatin1Char('|'), 0, 0);
    StockDocSetup::Header header;
    header.kind = StockDoc::Kind::ExternalTransfer;
    header.type = 9;
    header.store = 201;
    header.keeper = 1002;
    header.responsible = 2001;
    // The document's department is the card's own SSBM00, and its date is today, inside the
    // summary's period.
    header.department = card.first().section(QLatin1Char('|'), 1, 1).toInt();
    header.date = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    const qint64 id = StockDocSetup::insertHeader(header);
    // One detail line per card: quantity 1, the card's DJ0000 as both price and amount, and the
    // card's RCMXID as CXMXID.
    road.exec(
        QStringLiteral("insert into SB_RCKMX0 (RCMXID, RCKID0, DAXXID, SBID00, ZWPM00, SL0000, DJ0000, "
                       "ZJE000, CXBZ00, CXMXID) select SQ_SB_RCKMX0_MXID00.NEXTVAL, :ID, DAXXID, SBID00, "
                       "SBMC00, 1, DJ0000, DJ0000, 'Z', RCMXID from SB_DA0000 where DAXXID = :DAXXID"),
        {{QStringLiteral("ID"), id}, {QStringLiteral("DAXXID"), record.toLongLong()}});
    // The header and line are committed before posting.
    road.commit();
    // The test takes an empty message from postReturn as a successful posting.
    QCOMPARE(StockDoc::postReturn(StockDoc::Kind::ExternalTransfer, id, 1002, 201), QString());
    // After the posting the card must be invalid (SFYX00 'N').
    QCOMPARE(road.rows(QStringLiteral("select SFYX00 from SB_DA0000 where DAXXID = ") + record),
             QStringList{QStringLiteral("N")});
    // The card count and value are taken after the transfer, so they exclude the transferred card.
    const QString cards =
        road.rows(QStringLiteral("select count(*)||'|'||sum(YZ0000) from SB_DA0000 where SFYX00 = 'Y'"))
            .value(0);

    auto *w = road.open<TfrmZIZI_PMHZB0_RBB000>();
    w->rbDT0000->setChecked(true);
    w->edFromDate->setDate(road.month);
    w->edFromTime->setTime(QTime(0, 0, 1));
    w->edToDate->setDate(QDate::currentDate());
    w->edToTime->setTime(QTime(23, 59, 59));
    road.click("BtnQuery");
    const Query &lines = *w->View()->List;
    // total stays -1 if no 总计 row appears, which the check below catches.
    int total = -1;
    for (int row = 0; row < lines.RecordCount(); ++row) {
        const auto cents = [&](const char *field) {
            return Money::toCents(lines.value(row, lines.fieldIndex(QLatin1String(field))));
        };
        const QString name =
            TextUtil::delphiTrim(lines.value(row, lines.fieldIndex(QStringLiteral("MC0000"))).toString());
        QVERIFY2(cents("XM0008") == cents("XM0002") + cents("XM0004") - cents("XM0006"), qPrintable(name));
        QVERIFY2(cents("XM0007") == cents("XM0001") + cents("XM0003") - cents("XM0005"), qPrintable(name));
        // the decrease is its scrapping, returns and other ways, the external transfer among the last
        QVERIFY2(cents("XM0006") == cents("XM0012") + cents("XM0014") + cents("XM0016"), qPrintable(name));
        if (name == QStringLiteral("总计"))
            total = row;
    }
    QVERIFY(total >= 0);
    const auto cell = [&](const char *field) {
        return lines.value(total, lines.fieldIndex(QLatin1String(field)));
    };
    // The 总计 row's closing must equal the remaining valid cards, in the same "quantity|cents" form
    // as the department test.
    QCOMPARE(QStringLiteral("%1|%2").arg(cell("XM0007").toDouble()).arg(Money::toCents(cell("XM0008"))),
             QStringLiteral("%1|%2")
                 .arg(cards.section(QLatin1Char('|'), 0, 0).toDouble())
                 .arg(Money::toCents(QVariant(cards.section(QLatin1Char('|'), 1)))));
    // A positive XM0016 in the total shows that the transfer was counted there.
    QVERIFY(Money::toCents(cell("XM0016")) > 0);
    road.checkSummary(w);
    // the books still agree with each other and with the cards
    const QStringList broken = RegisterInvariants::check(road.db());
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestSummaryRoad)
#include "tst_summaryroad.moc"
