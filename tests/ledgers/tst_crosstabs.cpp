// The category cross-tabs: columns titled from the active categories (the last one "其他" when
// there are more than columns), every cell equal to the footer of the change lines it drills into,
// the filter that closes the result, and the prints.
#include "SummaryFixture.h"
#include "WindowDriver.h"

#include "DataGrid.h"
#include "Gbk.h"
#include "LedgerWindows.h"
#include "TextUtil.h"
#include "UnitZIZI_DAXX00_BFHZ00.h"
#include "UnitZIZI_GDZCMX_INFO00.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QTimeEdit>
#include <QtTest>

namespace {

struct Fixture : SummaryFixture, WindowDriver, Boxes
{
    QPointer<CategoryCrossTabForm> window;

    Fixture() : WindowDriver(nullptr, "DBGridEh1")
    {
        InstallChangeLinesOpener();
        exec(QStringLiteral("update SB_BF0000 set BFFS00 = '报废处置'"));
        exec(QStringLiteral("insert into BM_ZDZH00 (ZDID00, ZDBH00, ZDMC00, ZDBZ00, SFYX00) values "
                            "(9901, '01', '报废处置', 'D', 'Y')"));
        commit();
    }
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
        w->edFromDate->setDate(QDate(2024, 1, 1));
        w->edFromTime->setTime(QTime(0, 0));
        w->edToDate->setDate(QDate(2024, 3, 31));
        w->edToTime->setTime(QTime(23, 59, 59));
        return w;
    }
    // Every shown cell against its change lines (sign: the scrap report shows them positive).
    void checkCells(int sign)
    {
        const Query &lines = *window->View()->List;
        QVERIFY(lines.RecordCount() > 1);
        DataGrid *grid = window->DBGridEh1;
        for (int row = 0; row < lines.RecordCount(); ++row)
            for (int column = 1; column < grid->columnCount(); ++column) {
                if (!grid->column(column).visible)
                    continue;
                const auto [quantity, amount] = footer(window->CellRequest(row, column));
                Q_UNUSED(quantity);
                const qint64 shown =
                    Money::toCents(lines.value(row, lines.fieldIndex(grid->column(column).fieldName)));
                QVERIFY2(shown == sign * amount,
                         qPrintable(QStringLiteral("%1 %2: %3 against %4")
                                        .arg(lines.value(row, 0).toString(), grid->column(column).caption())
                                        .arg(shown)
                                        .arg(amount)));
            }
    }
    // The names the list shows, top to bottom.
    QStringList names()
    {
        QStringList shown;
        for (int row = 0; row < window->DBGridEh1->rowCount(); ++row)
            shown << window->DBGridEh1->cellText(row, 0);
        return shown;
    }
    QStringList titles()
    {
        QStringList t;
        for (int c = 2; c < window->DBGridEh1->columnCount(); ++c)
            if (window->DBGridEh1->column(c).visible)
                t << window->DBGridEh1->column(c).caption();
        return t;
    }
};

} // namespace

class TestCrossTabs : public QObject
{
    Q_OBJECT
private slots:
    void cellsEqualTheirLines();
    void moreCategoriesThanColumns();
    void filterChangeClosesTheResult();
    void departmentsInTheHospitalsOrder();
};

void TestCrossTabs::cellsEqualTheirLines()
{
    {
        Fixture f;
        f.open<TfrmZIZI_DAXX00_BFHZ00>();
        f.click("BtnQuery");
        f.checkCells(-1);
        // the drill-down of the scrap report opens the scrapping lines, positive
        f.window->DBGridEh1->setCurrentCell(0, 1);
        f.click("btnDetail");
        bool opened = false;
        for (QWidget *w : QApplication::topLevelWidgets())
            opened = opened || qobject_cast<TfrmZIZI_GDZCMX_BFINF0 *>(w);
        QVERIFY(opened);
    }
    {
        Fixture f;
        f.open<TfrmZIZI_DAXX00_LYBB00>();
        f.click("BtnQuery");
        f.checkCells(1);
    }
    {
        Fixture f;
        auto *w = f.open<TfrmZIZI_DAXX00_JSBB00>();
        QCOMPARE(w->edCZFS00->itemText(0), QString());
        const int method = w->edCZFS00->findText(QStringLiteral("报废处置"));
        QVERIFY(method > 0);
        f.click("BtnQuery");
        f.checkCells(1);
        w->edCZFS00->setCurrentIndex(method);
        f.click("BtnQuery");
        f.checkCells(1);
    }
}

void TestCrossTabs::moreCategoriesThanColumns()
{
    Fixture f;
    // five categories coded before the others push them to the right
    for (int i = 0; i < 5; ++i)
        f.exec(QStringLiteral(
                   "insert into BM_SBLB00 (SBLBID, SBLBBH, SBLBMC, SFYX00) values (:ID, :BH, :MC, 'Y')"),
               {{QStringLiteral("ID"), 9100 + i},
                {QStringLiteral("BH"), QStringLiteral("00%1").arg(i)},
                {QStringLiteral("MC"), QStringLiteral("新类别%1").arg(i)}});
    f.commit();
    f.open<TfrmZIZI_DAXX00_BFHZ00>();
    QCOMPARE(f.titles().size(), 6);
    QCOMPARE(f.titles().last(), QStringLiteral("其他"));
    QCOMPARE(f.titles().first(), QStringLiteral("新类别0"));
    f.click("BtnQuery");
    f.checkCells(-1);
    // the rest of the categories is in the last column: the line total is in it
    const Query &lines = *f.window->View()->List;
    const int last = lines.fieldIndex(QStringLiteral("XM0006"));
    const int total = lines.fieldIndex(QStringLiteral("XMHJ00"));
    QCOMPARE(Money::toCents(lines.value(0, last)), Money::toCents(lines.value(0, total)));
}

void TestCrossTabs::filterChangeClosesTheResult()
{
    Fixture f;
    auto *w = f.open<TfrmZIZI_DAXX00_LYBB00>();
    QVERIFY(!w->BtnPrint->isEnabled());
    f.click("BtnQuery");
    QVERIFY(w->BtnPrint->isEnabled());
    w->edToDate->setDate(QDate(2024, 3, 30));
    QVERIFY(!w->BtnPrint->isEnabled());
    QVERIFY(!w->View()->List->Active());
    // a period without lines
    w->edFromDate->setDate(QDate(2023, 1, 1));
    w->edToDate->setDate(QDate(2023, 1, 2));
    f.ok();
    f.click("BtnQuery");
    QCOMPARE(f.lastText(), QStringLiteral("系统查找不到固定资产领用汇总信息！"));
}

// The departments and the total row are listed in the order of the hospital's database (its GBK
// order: 骨科, 手术室, 心内科, ..., 总计), as every other list orders its names, not by their code
// points.
void TestCrossTabs::departmentsInTheHospitalsOrder()
{
    for (const bool scrap : {true, false}) {
        Fixture f;
        // 骨科 comes before 心内科 in the hospital's order, after it by code point: two monitors
        // issued there, one of them scrapped there
        const QStringList bones = f.cardsOf(f.receiptOn(QDate(2024, 1, 12)));
        f.issueOn(QDate(2024, 2, 6), bones, kBones);
        f.exec(QStringLiteral(
                   "insert into SB_BF0000 (BFID00, BFDH00, DAXXID, SYKSBH, BFDBZ0, BFRQ00, SHRQ00, SHSJ00) "
                   "select 2, 'BF0002', DAXXID, 302, '2', '20240306', '20240306', '09:00:00' "
                   "from SB_DA0000 where DAH000 = :DAH"),
               {{QStringLiteral("DAH"), bones.at(0)}});
        f.commit();
        if (scrap)
            f.open<TfrmZIZI_DAXX00_BFHZ00>();
        else
            f.open<TfrmZIZI_DAXX00_LYBB00>();
        f.click("BtnQuery");
        const QStringList shown = f.names();
        QVERIFY2(shown.size() >= 3, qPrintable(shown.join(QLatin1Char(','))));
        QStringList ordered = shown;
        std::sort(ordered.begin(), ordered.end(),
                  [](const QString &a, const QString &b) { return Gbk::compare(a, b) < 0; });
        QCOMPARE(shown, ordered);
    }
}

QTEST_MAIN(TestCrossTabs)
#include "tst_crosstabs.moc"
