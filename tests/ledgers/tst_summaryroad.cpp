// The road of the summaries on the demo database's month just ended: each summary and cross-tab run
// for the month with every cell equal to the footer of its change lines, the monthly report stored
// and read back unchanged after a later posting dated in the month, the fund summary running the
// month's depreciation first, and the month-end closing after which a second closing and the cancel
// of the month's receipt are refused.
#include "WindowDriver.h"

#include "DataGrid.h"
#include "DataModuleFixture.h"
#include "DbError.h"
#include "HisDb.h"
#include "LedgerWindows.h"
#include "Money.h"
#include "Session.h"
#include "StoredProc.h"
#include "SysUserParams.h"
#include "TextUtil.h"
#include "UnitZIZI_DAXX00_BFHZ00.h"
#include "UnitZIZI_PMHZB0_RBB000.h"
#include "UnitZIZI_XGJJ00_RBB000.h"
#include "UnitZIZI_XGJJFK_RBB000.h"
#include "UnitZIZI_YJTJ00.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimeEdit>
#include <QtTest>

namespace {

struct Road : DataModuleFixture, WindowDriver, Boxes
{
    QDate month = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1).addMonths(-1);
    QDate last = month.addDays(month.daysInMonth() - 1);

    Road() : WindowDriver(nullptr, "DBGridEh1")
    {
        HisDb::insertDemoRows(db());
        HisDb::insertLedgerDemoRows(db());
        HisDb::insertSummaryDemoRows(db());
        loginAs(1012, 201, QStringLiteral("王验收"));
        readSystemParams();
        InstallChangeLinesOpener();
    }
    ~Road()
    {
        QList<QPointer<QWidget>> opened;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName().startsWith(QLatin1String("frmZIZI_")))
                opened << w;
        for (const QPointer<QWidget> &w : opened)
            delete w.data();
        forgetSession();
    }
    template <typename Window> Window *open()
    {
        auto *w = new Window;
        setWindow(w);
        w->show();
        w->activateWindow();
        [&] { QVERIFY(QTest::qWaitForWindowActive(w)); }();
        return w;
    }
    template <typename Window> void period(Window *w)
    {
        w->edFromDate->setDate(month);
        w->edFromTime->setTime(QTime(0, 0, 1));
        w->edToDate->setDate(last);
        w->edToTime->setTime(QTime(23, 59, 59));
    }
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
        QVERIFY(lines.RecordCount() > 1);
        for (int row = 0; row < lines.RecordCount(); ++row)
            for (const char *field : {"XM0002", "XM0004", "XM0006", "XM0008"}) {
                const qint64 lines_ =
                    footer(w->CellRequest(SummaryRules::ColumnOf(QLatin1String(field)), row));
                const qint64 shown = Money::toCents(lines.value(row, lines.fieldIndex(QLatin1String(field))));
                QVERIFY2(shown == (QLatin1String(field) == QLatin1String("XM0006") ? qAbs(lines_) : lines_),
                         qPrintable(QStringLiteral("%1 %2").arg(lines.value(row, 0).toString(),
                                                                QLatin1String(field))));
            }
    }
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

class TestSummaryRoad : public QObject
{
    Q_OBJECT
private slots:
    void demoMonth();
};

void TestSummaryRoad::demoMonth()
{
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

    // the monthly report stores the month; a later posting dated in it leaves the stored figures
    QString firstFigures;
    {
        auto *w = road.open<TfrmZIZI_YJTJ00>();
        QCOMPARE(w->DtpMonth->date().toString(QStringLiteral("yyyyMM")),
                 road.month.toString(QStringLiteral("yyyyMM")));
        road.click("BtnQuery");
        for (int row = 0; row < w->DBGridEh2->rowCount(); ++row)
            firstFigures += w->DBGridEh2->cellText(row, 0) + w->DBGridEh2->cellText(row, 2);
        QVERIFY(!firstFigures.isEmpty());
    }
    road.exec(
        QStringLiteral(
            "insert into SB_DA0000 (DAXXID, DAH000, SBID00, SBMC00, SL0000, YZ0000, JDBZ00, RZRQ00, "
            "LRSJ00, CKBH00, SSBM00, SFYX00) values (99001, 'ZJ-ROAD', 1004, '台式计算机', 1, 4000, '2', "
            ":RQ, '09:00:00', 201, 301, 'Y')"),
        {{QStringLiteral("RQ"), road.month.addDays(24).toString(QStringLiteral("yyyyMMdd"))}});
    road.commit();
    {
        auto *w = road.open<TfrmZIZI_YJTJ00>();
        road.click("BtnQuery");
        QString again;
        for (int row = 0; row < w->DBGridEh2->rowCount(); ++row)
            again += w->DBGridEh2->cellText(row, 0) + w->DBGridEh2->cellText(row, 2);
        QCOMPARE(again, firstFigures);
    }

    // the fund summary of the month runs its depreciation first, then shows the rows and the detail
    auto *fund = road.open<TfrmZIZI_XGJJ00_RBB000>();
    fund->e_nf->setText(QString::number(road.month.year()));
    fund->e_yf->setText(QString::number(road.month.month()));
    road.yes();
    road.ok();
    road.click("BtnQuery");
    QCOMPARE(road.shown().at(road.shown().size() - 2).text,
             QStringLiteral("本月未提取折旧，是否要进行提取！"));
    QVERIFY(fund->DBGridEh1->rowCount() > 1);
    int detailRows = 0;
    road.script.handleDialog([&detailRows](QDialog &dialog) {
        detailRows = qobject_cast<TfrmZIZI_XGJJ00_ZJMXXX *>(&dialog)->DBGridEh1->rowCount();
        dialog.reject();
    });
    fund->DBGridEh1->setCurrentCell(0, 1);
    fund->DBGridEh1DblClick();
    QVERIFY(detailRows > 0);

    // 月结 closes the month; a second one and the cancel of the month's receipt are refused
    road.yes();
    road.ok();
    road.click("TBtnYJ");
    QCOMPARE(road.lastText(), QStringLiteral("月结执行完成！"));
    road.ok();
    road.click("TBtnYJ");
    QCOMPARE(road.lastText(), QStringLiteral("统计的月份已做过月结，如有问题请联系管理员！"));
    const qint64 receipt =
        road.value(QStringLiteral("select RCKID0 from SB_RCK000 where BZ0000 = '演示月份入库'")).toLongLong();
    QVariantHash params{{QStringLiteral("AS_RCKID0"), receipt},
                        {QStringLiteral("AS_CKLX00"), QStringLiteral("1")},
                        {QStringLiteral("AD_CZY000"), 1012}};
    bool refused = false;
    try {
        ProcedureRegistry::call(QStringLiteral("SP_SB_RKDSH_QX"), road.db(), params);
    } catch (const DbError &e) {
        refused = e.message().contains(QStringLiteral("已做过月结"));
        road.db().rollback();
    }
    QVERIFY(refused);
}

QTEST_MAIN(TestSummaryRoad)
#include "tst_summaryroad.moc"
