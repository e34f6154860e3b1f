// The change lines of every kind, and the increase and decrease summaries over them: every cell of
// a run equals the footer of the change lines it drills into, closing = opening + increase −
// decrease, the category rows in fuchsia, the display modes, the refusal, the drill-down and the
// prints.
#include "SummaryFixture.h"
#include "WindowDriver.h"

#include "DataGrid.h"
#include "F1Book.h"
#include "LedgerWindows.h"
#include "PdfTools.h"
#include "SysUserParams.h"
#include "TextUtil.h"
#include "ReportPreviewDialog.h"
#include "UnitPrintGrid.h"
#include "UnitZIZI_GDZCMX_INFO00.h"
#include "UnitZIZI_PMHZB0_RBB000.h"
#include "UnitZIZI_XGJJFK_RBB000.h"
#include "UnitZIZI_YJTJ00.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QtTest>

namespace {

struct Fixture : SummaryFixture, WindowDriver, Boxes
{
    QPointer<ChangeSummaryForm> window;

    Fixture() : WindowDriver(nullptr, "DBGridEh1") { InstallChangeLinesOpener(); }
    ~Fixture()
    {
        QList<QPointer<QWidget>> opened;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmZIZI_GDZCMX_INFO00 *>(w))
                opened << w;
        for (const QPointer<QWidget> &w : opened)
            delete w.data();
        delete window;
    }
    template <typename Window> Window *open()
    {
        auto *w = new Window;
        window = w;
        setWindow(w);
        w->show();
        w->activateWindow();
        [&] { QVERIFY(QTest::qWaitForWindowActive(w)); }();
        return w;
    }
    // The period from 1 February 00:00:01 to 10 March 23:59:59: January is the opening, the
    // external transfer of 12 March lies after it.
    void period()
    {
        window->edFromDate->setDate(QDate(2024, 2, 1));
        window->edFromTime->setTime(QTime(0, 0, 1));
        window->edToDate->setDate(QDate(2024, 3, 10));
        window->edToTime->setTime(QTime(23, 59, 59));
    }

    // Every row's cells against the footers of their change lines, and the balance of each row.
    void checkCellsAgainstTheirLines(const QStringList &amountFields)
    {
        const Query &lines = *window->View()->List;
        QVERIFY(lines.RecordCount() > 1);
        for (int row = 0; row < lines.RecordCount(); ++row) {
            const QString name = lines.value(row, lines.fieldIndex(QStringLiteral("MC0000"))).toString();
            qint64 cents[4] = {};
            qint64 signedCents[4] = {};
            for (int pair = 0; pair < 4; ++pair) {
                const QString quantityField =
                    QStringLiteral("XM%1").arg(2 * pair + 1, 4, 10, QLatin1Char('0'));
                const QString amountField = QStringLiteral("XM%1").arg(2 * pair + 2, 4, 10, QLatin1Char('0'));
                const auto [quantity, amount] =
                    footer(window->CellRequest(SummaryRules::ColumnOf(amountField), row));
                const double shownQuantity = lines.value(row, lines.fieldIndex(quantityField)).toDouble();
                cents[pair] = Money::toCents(lines.value(row, lines.fieldIndex(amountField)));
                signedCents[pair] = amount;
                // the decrease is shown as its absolute value
                QVERIFY2(qFuzzyCompare(1 + shownQuantity, 1 + (pair == 2 ? qAbs(quantity) : quantity)),
                         qPrintable(QStringLiteral("%1 %2: %3 against %4")
                                        .arg(name, quantityField)
                                        .arg(shownQuantity)
                                        .arg(quantity)));
                QVERIFY2(cents[pair] == (pair == 2 ? qAbs(amount) : amount),
                         qPrintable(QStringLiteral("%1 %2: %3 against %4")
                                        .arg(name, amountField)
                                        .arg(cents[pair])
                                        .arg(amount)));
            }
            QCOMPARE(cents[3], cents[0] + cents[1] + signedCents[2]);
            for (const QString &field : amountFields) {
                const auto [quantity, amount] =
                    footer(window->CellRequest(SummaryRules::ColumnOf(field), row));
                Q_UNUSED(quantity);
                QCOMPARE(Money::toCents(lines.value(row, lines.fieldIndex(field))), -amount);
            }
        }
    }
    // Every row as its name and figures.
    QStringList shownRows()
    {
        QStringList texts;
        const Query &lines = *window->View()->List;
        for (int row = 0; row < lines.RecordCount(); ++row) {
            QStringList cells;
            for (int c = 0; c < lines.FieldCount(); ++c)
                cells << Field::valueText(lines.value(row, c));
            texts << cells.join(QLatin1Char('|'));
        }
        return texts;
    }
    QStringList names()
    {
        QStringList texts;
        const Query &lines = *window->View()->List;
        for (int row = 0; row < lines.RecordCount(); ++row)
            texts << TextUtil::delphiTrim(
                lines.value(row, lines.fieldIndex(QStringLiteral("MC0000"))).toString());
        return texts;
    }
};

} // namespace

class TestSummaries : public QObject
{
    Q_OBJECT
private slots:
    void changeLinesOfEveryKind();
    void categoryCellsEqualTheirLines_data();
    void categoryCellsEqualTheirLines();
    void sisterCellsEqualTheirLines();
    void departmentsWithNothingAreLeftOut();
    void displayModesAndMarkers();
    void monthModeAndReversedPeriod();
    void refusalKeepsTheRows();
    void sumBeyondCentsIsAnError();
    void drillDownOpensTheLines();
    void printsReachPaper();
    void monthlyReportStoredOnce();
};

void TestSummaries::changeLinesOfEveryKind()
{
    Fixture f;
    QCOMPARE(
        f.rows(
            QStringLiteral("select DJLX00||' '||BDKS00||' '||SL0000||' '||ZJE000||' '||RZRQ00||' '||RCKID0 "
                           "from VW_SB_GDZCMX where DJLX00 in (5, 7, 9, 11) order by DJLX00, SL0000")),
        (QStringList{QStringLiteral("5 302 -1 -12000 20240312 9001"),
                     QStringLiteral("7 301 -1 -12000 20240220 1"), QStringLiteral("7 302 1 12000 20240220 1"),
                     QStringLiteral("9 301 1 5000 20240303 0"),
                     QStringLiteral("11 301 0 600 20240310 1")})); // a value change: its own row
    // the kinds that were there stay as they were: the receipt's two lines, the four
    QCOMPARE(f.rows(QStringLiteral(
                 "select DJLX00||':'||count(*) from VW_SB_GDZCMX where DJLX00 in (1, 2, 3, 4, 8) "
                 "group by DJLX00 order by DJLX00")),
             (QStringList{QStringLiteral("1:2"), QStringLiteral("3:4"), QStringLiteral("8:1")}));
}

void TestSummaries::categoryCellsEqualTheirLines_data()
{
    QTest::addColumn<QString>("byKind");
    QTest::addColumn<QString>("store");
    QTest::addColumn<QString>("category");
    QTest::newRow("by sign, every store") << "N"
                                          << "N"
                                          << "";
    QTest::newRow("by kind, the login store") << "Y"
                                              << "Y"
                                              << "";
    QTest::newRow("one category") << "N"
                                  << "N"
                                  << "专用设备";
}

void TestSummaries::categoryCellsEqualTheirLines()
{
    QFETCH(QString, byKind);
    QFETCH(QString, store);
    QFETCH(QString, category);
    Fixture f;
    setSystemParam(QStringLiteral("ZIZI_ZJHZBBQZJSFTJTH"), byKind);
    Param_SB_KCDWSFFK = store;
    auto *w = f.open<TfrmZIZI_PMHZB0_RBB000>();
    w->rbDT0000->setChecked(true);
    f.period();
    w->ckZCMC->setChecked(true); // both: every row
    w->edLBMC00->setEditText(category);
    f.click("BtnQuery");
    QCOMPARE(w->RunConditions().store, store == QLatin1String("Y") ? kStore : -1);
    f.checkCellsAgainstTheirLines(
        {QStringLiteral("XM0012"), QStringLiteral("XM0014"), QStringLiteral("XM0016")});
    QVERIFY(f.names().contains(QStringLiteral("总计")));
}

void TestSummaries::sisterCellsEqualTheirLines()
{
    {
        Fixture f;
        auto *w = f.open<TfrmZIZI_XGJJFK_RBB000>();
        QVERIFY(!w->BtnPrint->isEnabled());
        f.period();
        f.click("BtnQuery");
        // in the hospital's order of the names, the total among them, and so on the page
        const QStringList names{QStringLiteral("骨科"), QStringLiteral("设备库房"), QStringLiteral("心内科"),
                                QStringLiteral("总计")};
        QCOMPARE(f.names(), names);
        f.checkCellsAgainstTheirLines({});
        QVERIFY(w->BtnPrint->isEnabled());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("departments.pdf"));
        f.script.handleDialog([&pdf](QDialog &dialog) {
            auto *preview = qobject_cast<ReportPreviewDialog *>(&dialog);
            QVERIFY(preview);
            QVERIFY(preview->savePdf(pdf));
            dialog.reject();
        });
        f.click("BtnPrint");
        const QString page = PdfTools::text(pdf);
        qsizetype at = -1;
        for (const QString &name : names) {
            const qsizetype next = page.indexOf(name, at + 1);
            QVERIFY2(next > at, qPrintable(name + QStringLiteral(" out of place in ") + page));
            at = next;
        }
        // only the records that depreciate
        w->ckBJT->setChecked(false);
        f.click("BtnQuery");
        f.checkCellsAgainstTheirLines({});
    }
    {
        Fixture f;
        auto *w = f.open<TfrmZIZI_KUICUN_RBB000>();
        f.period();
        f.click("BtnQuery");
        f.checkCellsAgainstTheirLines({});
        // the store left blank stands for every store room, here the one: no department's lines
        const QStringList everyStore = f.shownRows();
        // one store by its name
        w->edCKMC00->setEditText(QStringLiteral("设备库房"));
        f.click("BtnQuery");
        f.checkCellsAgainstTheirLines({});
        QCOMPARE(everyStore, f.shownRows());
    }
}

// A department whose change lines come to nothing before and in the period (its assets came and
// went before it) is no row of the department summary, in either depreciation mode.
void TestSummaries::departmentsWithNothingAreLeftOut()
{
    Fixture f;
    auto *w = f.open<TfrmZIZI_XGJJFK_RBB000>();
    // after 12 March: 骨科's monitor came on 20 February and left the hospital on 12 March
    w->edFromDate->setDate(QDate(2024, 3, 13));
    w->edToDate->setDate(QDate(2024, 3, 31));
    f.click("BtnQuery");
    QCOMPARE(f.names(), (QStringList{QStringLiteral("心内科"), QStringLiteral("总计")}));
    // only the records that do not depreciate, the moved monitor made one: each place it passed
    // through holds nothing of them after 12 March, so nothing is listed
    f.exec(QStringLiteral("update SB_DA0000 set SHJSZJ = '2' where DAH000 = :DAH"),
           {{QStringLiteral("DAH"), f.cards.at(0)}});
    f.commit();
    w->ckJT->setChecked(false);
    f.ok();
    f.click("BtnQuery");
    QCOMPARE(f.lastText(), QStringLiteral("系统查找不到固定资产增减变动信息！"));
    QCOMPARE(w->DBGridEh1->rowCount(), 0);
}

void TestSummaries::displayModesAndMarkers()
{
    Fixture f;
    auto *w = f.open<TfrmZIZI_PMHZB0_RBB000>();
    w->rbDT0000->setChecked(true);
    f.period();
    f.click("BtnQuery"); // categories only
    QVERIFY(w->DBGridEh2->isVisible());
    QVERIFY(!w->DBGridEh1->isVisible());
    const QStringList categories = f.names();
    QCOMPARE(categories.first(), QStringLiteral("总计"));
    QVERIFY(!categories.contains(QStringLiteral("心电监护仪")));
    // every row of this mode is a category or the total: drawn in fuchsia
    for (int row = 0; row < w->DBGridEh2->rowCount(); ++row)
        QCOMPARE(w->DBGridEh2->gridModel()
                     ->data(w->DBGridEh2->gridModel()->index(row, 0), Qt::ForegroundRole)
                     .value<QColor>(),
                 QColor(Qt::magenta));
    // asset names only: the names and the grand total, in black but the total
    w->ckZCLB->setChecked(false);
    w->ckZCMC->setChecked(true);
    f.click("BtnQuery");
    const QStringList names = f.names();
    QVERIFY(names.contains(QStringLiteral("心电监护仪")));
    QVERIFY(names.contains(QStringLiteral("总计")));
    for (const QString &category : categories)
        QVERIFY(category == QStringLiteral("总计") || !names.contains(category));
    // the quantities grid
    w->ckSL->click();
    QVERIFY(w->DBGridEh1->isVisible());
    QVERIFY(!w->DBGridEh2->isVisible());
    QCOMPARE(w->DBGridEh1->column(1).title, QStringLiteral("上期结存|数量"));
}

void TestSummaries::monthModeAndReversedPeriod()
{
    Fixture f;
    auto *w = f.open<TfrmZIZI_PMHZB0_RBB000>();
    QVERIFY(w->rbMonth->isChecked());
    QVERIFY(!w->edFromDate->isEnabled());
    // February of the server's year, a leap year: to the 29th at 23:59:59
    w->edMonth0->setValue(2);
    f.click("BtnQuery");
    QCOMPARE(w->RunConditions().fromDate() + w->RunConditions().fromTime(),
             QStringLiteral("2024020100:00:01"));
    QCOMPARE(w->RunConditions().toDate() + w->RunConditions().toTime(), QStringLiteral("2024022923:59:59"));
    QCOMPARE(w->RunConditions().periodText(), QStringLiteral("2024年02月"));
    // date mode with the start after the end is refused, the rows stay
    const double run = w->RunId();
    w->rbDT0000->setChecked(true);
    w->edFromDate->setDate(QDate(2024, 3, 2));
    w->edToDate->setDate(QDate(2024, 3, 1));
    f.ok();
    f.click("BtnQuery");
    QCOMPARE(f.lastText(), QStringLiteral("请重新输入入账时间！警告：系统要求结束时间不能大于开始时间！"));
    QCOMPARE(QApplication::focusWidget(), w->edFromDate);
    QCOMPARE(w->RunId(), run);
}

void TestSummaries::refusalKeepsTheRows()
{
    Fixture f;
    QVariantHash params{{QStringLiteral("AS_ZCLBMC"), QStringLiteral("所有资产")},
                        {QStringLiteral("AS_ZCMC00"), QStringLiteral("所有资产")},
                        {QStringLiteral("AS_XSLBBZ"), QStringLiteral("0")},
                        {QStringLiteral("AS_CKBH00"), -1},
                        {QStringLiteral("AS_KSRQ00"), QStringLiteral("20241301")},
                        {QStringLiteral("AS_KSSJ00"), QStringLiteral("00:00:00")},
                        {QStringLiteral("AS_JSRQ00"), QStringLiteral("20240131")},
                        {QStringLiteral("AS_JSSJ00"), QStringLiteral("23:59:59")}};
    ProcedureRegistry::call(QStringLiteral("SP_SB_DAXX00_ZJHZB0"), f.db(), params);
    QCOMPARE(params.value(QStringLiteral("AS_YHMSG0")).toString(),
             QStringLiteral("统计日期[20241301]不正确！"));
    QCOMPARE(params.value(QStringLiteral("AD_ID0000")).toLongLong(), 0);

    // a run that finds nothing says so and focuses the asset name
    auto *w = f.open<TfrmZIZI_PMHZB0_RBB000>();
    w->rbDT0000->setChecked(true);
    w->edFromDate->setDate(QDate(2023, 1, 1));
    w->edToDate->setDate(QDate(2023, 1, 2));
    w->edLBMC00->setEditText(QStringLiteral("无此类别"));
    f.ok();
    f.click("BtnQuery");
    QCOMPARE(f.lastText(), QStringLiteral("系统查找不到固定资产增减变动信息！"));
    QCOMPARE(QApplication::focusWidget(), w->edZCDM00);
}

// An amount stored before the limit was kept (1e20) cannot be summed in cents: the summary fails
// with the database's error instead of showing a wrapped negative figure.
void TestSummaries::sumBeyondCentsIsAnError()
{
    Fixture f;
    f.exec(QStringLiteral("update SB_RCKMX0 set ZJE000 = 1e20"), {});
    QVariantHash params{{QStringLiteral("AS_ZCLBMC"), QStringLiteral("所有资产")},
                        {QStringLiteral("AS_ZCMC00"), QStringLiteral("所有资产")},
                        {QStringLiteral("AS_XSLBBZ"), QStringLiteral("0")},
                        {QStringLiteral("AS_CKBH00"), -1},
                        {QStringLiteral("AS_KSRQ00"), QStringLiteral("20000101")},
                        {QStringLiteral("AS_KSSJ00"), QStringLiteral("00:00:00")},
                        {QStringLiteral("AS_JSRQ00"), QStringLiteral("20991231")},
                        {QStringLiteral("AS_JSSJ00"), QStringLiteral("23:59:59")}};
    try {
        ProcedureRegistry::call(QStringLiteral("SP_SB_DAXX00_ZJHZB0"), f.db(), params);
        QFAIL("the summary added up amounts beyond 64-bit cents");
    } catch (const DbError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("ORA-01426")), qPrintable(e.message()));
    }
    f.db().rollback();
}

void TestSummaries::drillDownOpensTheLines()
{
    Fixture f;
    auto *w = f.open<TfrmZIZI_PMHZB0_RBB000>();
    w->rbDT0000->setChecked(true);
    f.period();
    w->ckZCMC->setChecked(true);
    f.click("BtnQuery");
    // the increase of the asset name created directly: its creation and its value change
    const Query &lines = *w->View()->List;
    int row = -1;
    for (int r = 0; r < lines.RecordCount(); ++r)
        if (lines.value(r, lines.fieldIndex(QStringLiteral("XM0010"))).toInt() == 1003)
            row = r;
    QVERIFY(row >= 0);
    w->DBGridEh2->setCurrentCell(row, w->DBGridEh2->columnIndexByField(QStringLiteral("XM0004")));
    // the filters typed after the run do not change what the cell stands for
    w->edFromDate->setDate(QDate(2020, 1, 1));
    f.click("BtnDetail");
    TfrmZIZI_GDZCMX_INFO00 *detail = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<TfrmZIZI_GDZCMX_INFO00 *>(top))
            detail = d;
    QVERIFY(detail);
    QCOMPARE(detail->qrlbBZ0000->text(), QStringLiteral(" [本期增加]"));
    QCOMPARE(detail->edFromRQ->text(), QStringLiteral("20240201"));
    QCOMPARE(detail->DBGridEh1->rowCount(), 2);
    QCOMPARE(Money::toCents(detail->DBGridEh1->footerValue(
                 detail->DBGridEh1->columnIndexByField(QStringLiteral("ZJE000")))),
             560000);
}

void TestSummaries::printsReachPaper()
{
    Fixture f;
    auto *w = f.open<TfrmZIZI_PMHZB0_RBB000>();
    f.period();
    w->rbDT0000->setChecked(true);
    f.click("BtnQuery");
    QString title, subtitle;
    f.script.handleDialog([&](QDialog &dialog) {
        auto *print = qobject_cast<TfrmPrintGrid *>(&dialog);
        QVERIFY(print);
        title = print->F1Book1->TextSRC(1, 1, 1);
        subtitle = print->F1Book1->TextSRC(1, 2, 1);
        dialog.reject();
    });
    f.click("BtnTSDY");
    QCOMPARE(title, QStringLiteral("固定资产增减汇总表"));
    QCOMPARE(subtitle, QStringLiteral("入账日期:2024-02-01 00:00:01至2024-03-10 23:59:59"));

    QTemporaryDir dir;
    auto save = [&](const QString &name) {
        return [&dir, name](QDialog &dialog) {
            auto *preview = qobject_cast<ReportPreviewDialog *>(&dialog);
            QVERIFY(preview);
            QVERIFY(preview->savePdf(dir.filePath(name)));
            dialog.reject();
        };
    };
    f.script.handleDialog(save(QStringLiteral("amounts.pdf")));
    f.click("BtnPrint");
    const QString amounts = PdfTools::text(dir.filePath(QStringLiteral("amounts.pdf")));
    QVERIFY2(amounts.contains(QStringLiteral("固定资产增减汇总表")), qPrintable(amounts));
    // the page prints each amount as the grid shows it, with separators and decimals
    const QStringList words = amounts.split(QRegularExpression(QStringLiteral("\\s+")));
    for (int row = 0; row < w->DBGridEh2->rowCount(); ++row)
        for (int column = 1; column < w->DBGridEh2->columnCount(); ++column) {
            if (!w->DBGridEh2->column(column).visible)
                continue;
            const QString shown = w->DBGridEh2->cellText(row, column).trimmed();
            const QString kept = Field::valueText(w->DBGridEh2->cellValue(row, column));
            if (shown.isEmpty())
                continue;
            QVERIFY2(words.contains(shown), qPrintable(shown + QStringLiteral(" not in ") + amounts));
            QVERIFY2(shown == kept || !words.contains(kept), qPrintable(kept + QStringLiteral(" printed")));
        }
    w->ckSL->click();
    f.script.handleDialog(save(QStringLiteral("quantities.pdf")));
    f.click("BtnPrint");
    const QString text = PdfTools::text(dir.filePath(QStringLiteral("quantities.pdf")));
    QVERIFY2(text.contains(QStringLiteral("本期增加")) &&
                 text.contains(QStringLiteral("2024-02-01 至 2024-03-10")),
             qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("库管员")));
}

void TestSummaries::monthlyReportStoredOnce()
{
    Fixture f;
    auto *w = f.open<TfrmZIZI_YJTJ00>();
    QCOMPARE(w->DtpMonth->date(), QDate(2024, 2, 29));
    QCOMPARE(w->DtpMonth->maximumDate(), QDate(2024, 2, 29));
    QVERIFY(!w->edLBMC00->isVisible());
    w->ckZCMC->setChecked(true);
    f.click("BtnQuery");
    const QStringList first = f.names();
    QVERIFY(first.contains(QStringLiteral("心电监护仪")));
    auto totalIncrease = [&] {
        const Query &lines = *w->View()->List;
        for (int r = 0; r < lines.RecordCount(); ++r)
            if (lines.value(r, lines.fieldIndex(QStringLiteral("MC0000"))).toString() ==
                QStringLiteral("总计"))
                return Money::toCents(lines.value(r, lines.fieldIndex(QStringLiteral("XM0004"))));
        return qint64(-1);
    };
    const qint64 increase = totalIncrease();
    // a record created in February afterwards changes the lines, not the stored month
    f.exec(QStringLiteral(
        "insert into SB_DA0000 (DAXXID, DAH000, SBID00, SBMC00, SL0000, YZ0000, JDBZ00, RZRQ00, "
        "LRSJ00, CKBH00, SSBM00, SFYX00) values (99001, 'ZJ0099', 1003, '输液泵', 1, 700, '2', "
        "'20240215', '09:00:00', 201, 301, 'Y')"));
    f.commit();
    // categories only this time: the mode applies to the stored rows
    w->ckZCMC->setChecked(false);
    f.click("BtnQuery");
    QVERIFY(!f.names().contains(QStringLiteral("心电监护仪")));
    QCOMPARE(totalIncrease(), increase);
    QCOMPARE(f.value(QStringLiteral("select count(distinct ID0000) from SB_SBYJTJ")).toInt(), 1);
    // a request that finds the month claimed meanwhile reads that set
    const SummaryRules::StoredMonth again = SummaryRules::StoreMonth(2024, 2, -1);
    QVERIFY(!again.storedNow);
    QCOMPARE(again.id, w->RunId());
    // another store's month is a set of its own
    QVERIFY(SummaryRules::StoreMonth(2024, 2, kStore).storedNow);
    QCOMPARE(f.value(QStringLiteral("select count(distinct ID0000) from SB_SBYJTJ")).toInt(), 2);
}

QTEST_MAIN(TestSummaries)
#include "tst_summaries.moc"
