// The ledgers, summaries and reports as the user fills them in: dates, times, months and years typed
// into their fields, departments and asset names picked in their lookups by what is typed, then the
// run, what the window shows for it and what its grid print gives. The demo database's month just
// ended has a receipt, an issue, a transfer, a scrapping and a record created directly.
#include "WindowDriver.h"
#include "RegisterInvariants.h"

#include "DataGrid.h"
#include "DataModuleFixture.h"
#include "F1Book.h"
#include "HisDb.h"
#include "LedgerRules.h"
#include "LedgerWindows.h"
#include "PdfTools.h"
#include "Query.h"
#include "Session.h"
#include "SysUserParams.h"
#include "UnitPrintGrid.h"
#include "UnitRpZBPreview.h"
#include "UnitZIZI_DAXX00_BFHZ00.h"
#include "UnitZIZI_DAXX00_ZJQKCX.h"
#include "UnitZIZI_FBZ000_PM0000.h"
#include "UnitZIZI_PMHZB0_RBB000.h"
#include "UnitZIZI_ReportShells.h"
#include "UnitZIZI_XGJJ00_RBB000.h"
#include "UnitZIZI_XGJJFK_RBB000.h"
#include "UnitZIZI_YJTJ00.h"
#include "UnitZIZI_ZBGL00_FKFBZ.h"
#include "UnitZIZI_ZBGL00_FLZ000.h"
#include "UnitZIZI_ZBGL00_ZCMXZ0.h"
#include "WindowMnemonics.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QtTest>
#include <functional>

namespace {

struct Demo : DataModuleFixture, WindowDriver, Boxes
{
    QDate month = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1).addMonths(-1);
    QDate last = month.addDays(month.daysInMonth() - 1);

    Demo()
    {
        HisDb::insertDemoRows(db());
        HisDb::insertLedgerDemoRows(db());
        HisDb::insertSummaryDemoRows(db());
        loginAs(1012, 201, QStringLiteral("王验收"));
        readSystemParams();
        InstallChangeLinesOpener();
    }
    ~Demo()
    {
        QList<QPointer<QWidget>> opened;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName().startsWith(QLatin1String("frmZIZI_")) || qobject_cast<TfrmRpZBPreview *>(w))
                opened << w;
        for (const QPointer<QWidget> &w : opened)
            delete w.data();
        forgetSession();
    }
    QWidget *open(QWidget *w)
    {
        setWindow(w);
        w->show();
        w->activateWindow();
        [&] { QVERIFY(WindowWait::activate(w)); }();
        return w;
    }
    // The grid print the key just pressed opens: its sheet's rows (the texts of each, blanks left
    // out) and the words of the sheet printed to a PDF.
    struct GridPrint
    {
        QStringList rows;
        QStringList words;
    };
    GridPrint printGrid(Qt::Key letter)
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("grid.pdf"));
        GridPrint result;
        bool printed = false;
        script.handleDialog([&](QDialog &dialog) {
            auto *print = qobject_cast<TfrmPrintGrid *>(&dialog);
            QVERIFY(print);
            const TF1Book &book = *print->F1Book1;
            for (int row = 1; row <= book.MaxRow(); ++row) {
                QStringList texts;
                for (int column = 1; column <= book.MaxCol(); ++column)
                    if (!book.TextSRC(1, row, column).isEmpty())
                        texts << book.TextSRC(1, row, column);
                result.rows << texts.join(QLatin1Char(' '));
            }
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            printed = print->F1Book1->printTo(&printer) > 0;
            dialog.reject();
        });
        altKey(letter, false);
        if (WindowWait::until([&] { return printed; }, QStringLiteral("the grid print")))
            result.words = PdfTools::text(file).split(QRegularExpression(QStringLiteral("\\s+")));
        return result;
    }
    // Each row of a grid as it shows it: its visible cells' texts left to right, blanks left out.
    static QStringList shownRows(const DataGrid *grid)
    {
        QStringList rows;
        for (int row = 0; row < grid->rowCount(); ++row) {
            QStringList texts;
            for (int column = 0; column < grid->columnCount(); ++column) {
                const QString text = grid->cellText(row, column).trimmed();
                if (grid->column(column).visible && !text.isEmpty())
                    texts << text;
            }
            rows << texts.join(QLatin1Char(' '));
        }
        return rows;
    }
    // The grid printed as it shows: every row in the sheet, every figure (an amount, a date) on paper.
    static void checkPrintedAsShown(const DataGrid *grid, const GridPrint &print)
    {
        QVERIFY(!print.words.isEmpty());
        for (const QString &row : shownRows(grid)) {
            QVERIFY2(print.rows.contains(row),
                     qPrintable(row + QStringLiteral("\nnot in\n") + print.rows.join(QLatin1Char('\n'))));
            for (const QString &word : row.split(QLatin1Char(' ')))
                if (word.contains(QRegularExpression(QStringLiteral("^-?[\\d,.]+[.-]\\d\\d$"))))
                    QVERIFY2(print.words.contains(word), qPrintable(word + QStringLiteral(" not printed")));
        }
    }
    static QString ymd(const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); }
    static QString dotted(const QDate &d) { return d.toString(QStringLiteral("yyyy.MM.dd")); }
    // The texts a grid shows in a column, row by row.
    static QStringList shownColumn(const DataGrid *grid, const char *field)
    {
        QStringList texts;
        const int column = grid->columnIndexByField(QLatin1String(field));
        for (int row = 0; row < grid->rowCount(); ++row)
            texts << shownInView(grid, row, column);
        return texts;
    }
};

// A statistics window and what is typed into it before "统计(&U)".
struct TypedRun
{
    std::function<StatisticsReport *()> make;
    std::function<void(Demo &, StatisticsReport *)> prepare; // what the user clicks first
    bool times = true;                                       // the period has time fields
    const char *lookup = nullptr;                            // a department lookup, picked by its code
    const char *grid = "DBGridEh1";
    const char *runKey = nullptr; // where the run keeps the lookup's text (its name when none)
    const char *list = nullptr;   // a list of categories, 专用设备 taken with the Down key
    const char *asset = nullptr;  // the asset-name lookup, picked by the pump's code
    bool variants = false;        // the name brings its specifications and models (规格, 型号)
};

} // namespace

Q_DECLARE_METATYPE(TypedRun)

class TestTypedReports : public QObject
{
    Q_OBJECT
private slots:
    void typedPeriodRunsTheReport_data();
    void typedPeriodRunsTheReport();
    void summaryFiltersFitTheWindow();
    void monthsTypedAsWritten();
    void ledgerTypedAndItsPreview();
    void ledgerCategoriesChosenByKeys();
    void departmentLedgerTyped();
    void classifiedLedgerTyped();
    void assetStatisticsTyped_data();
    void assetStatisticsTyped();
    void fundSummaryAndMonthEndTyped();
    void fundSummaryLookupsTyped();
    void fundSummaryPrintedAsShown();
    void depreciationQueryTypedAndPrinted();
    void fundSummaryLetterSharedWithTheMonthEnd();
    void shellsTakeTypedDates();
    void timesAndDatesTypedOverTheirText();
};

void TestTypedReports::typedPeriodRunsTheReport_data()
{
    QTest::addColumn<TypedRun>("run");
    const auto none = [](Demo &, StatisticsReport *) {};
    QTest::newRow("scrap cross-tab") << TypedRun{
        [] { return new TfrmZIZI_DAXX00_BFHZ00; }, none, true, "edBMMC00", "DBGridEh1", "filter"};
    QTest::newRow("issue cross-tab") << TypedRun{
        [] { return new TfrmZIZI_DAXX00_LYBB00; }, none, true, "edBMMC00", "DBGridEh1", "filter"};
    QTest::newRow("decrease cross-tab")
        << TypedRun{[] { return new TfrmZIZI_DAXX00_JSBB00; },
                    [](Demo &d, StatisticsReport *) {
                        d.focus("edCZFS00");
                        WindowDriver::key(Qt::Key_Down); // the first disposal method
                        QVERIFY(!d.textOf("edCZFS00").isEmpty());
                    },
                    true, nullptr};
    QTest::newRow("category summary by dates")
        << TypedRun{[] { return new TfrmZIZI_PMHZB0_RBB000; },
                    [](Demo &d, StatisticsReport *) { d.click("rbDT0000"); },
                    true,
                    nullptr,
                    "DBGridEh2",
                    nullptr,
                    "edLBMC00",
                    "edZCDM00"};
    QTest::newRow("department summary")
        << TypedRun{[] { return new TfrmZIZI_XGJJFK_RBB000; }, none, true, "edBMMC00"};
    QTest::newRow("stores' summary") << TypedRun{[] { return new TfrmZIZI_KUICUN_RBB000; }, none, true,
                                                 nullptr};
    QTest::newRow("distribution by name") << TypedRun{[] { return new TfrmZIZI_FBZ000_PM0000; },
                                                      none,
                                                      false,
                                                      "edKSMC00",
                                                      "DBGrid1",
                                                      nullptr,
                                                      nullptr,
                                                      "edZCDM00",
                                                      true};
    QTest::newRow("distribution by department")
        << TypedRun{[] { return new TfrmZIZI_FBZ000_KS0000; }, none, false, "edKSMC00", "DBGrid1"};
}

// The period typed as written (digits alone, and with dots), the times typed over the ones shown,
// a department picked by its code: the run is for what was typed, and the window shows its rows.
void TestTypedReports::typedPeriodRunsTheReport()
{
    QFETCH(TypedRun, run);
    Demo d;
    auto *w = static_cast<StatisticsReport *>(d.open(run.make()));
    run.prepare(d, w);
    d.typeDate("edFromDate", Demo::ymd(d.month));
    d.typeDate("edToDate", Demo::dotted(d.last));
    QCOMPARE(d.find<QDateEdit>("edFromDate")->date(), d.month);
    QCOMPARE(d.find<QDateEdit>("edToDate")->date(), d.last);
    if (run.times) {
        d.typeDate("edFromTime", QStringLiteral("000001"));
        d.typeDate("edToTime", QStringLiteral("23:59:59"));
        QCOMPARE(d.textOf("edFromTime"), QStringLiteral("00:00:01"));
        QCOMPARE(d.textOf("edToTime"), QStringLiteral("23:59:59"));
    }
    d.click("BtnQuery");
    QVERIFY2(w->HasRun(), qPrintable(d.lastText()));
    QCOMPARE(w->RunConditions().from.date(), d.month);
    QCOMPARE(w->RunConditions().to.date(), d.last);
    if (run.times) {
        QCOMPARE(w->RunConditions().from.time(), QTime(0, 0, 1));
        QCOMPARE(w->RunConditions().to.time(), QTime(23, 59, 59));
    }
    if (auto *method = w->findChild<QComboBox *>(QStringLiteral("edCZFS00")))
        QCOMPARE(w->RunConditions().text(QStringLiteral("filter")), method->currentText());
    auto *grid = d.find<DataGrid>(run.grid);
    QVERIFY(grid->isVisible());
    QVERIFY2(grid->rowCount() > 1, qPrintable(d.lastText()));
    const QStringList names = Demo::shownColumn(grid, "MC0000");
    QVERIFY2(!names.join(QString()).trimmed().isEmpty(), qPrintable(names.join(QLatin1Char('|'))));

    if (run.lookup) {
        QCOMPARE(d.pick(run.lookup, QStringLiteral("0301")), QString());
        QCOMPARE(d.textOf(run.lookup), QStringLiteral("心内科"));
        d.click("BtnQuery");
        QVERIFY(w->HasRun());
        QCOMPARE(w->RunConditions().text(QLatin1String(run.runKey ? run.runKey : run.lookup)),
                 QStringLiteral("心内科"));
    }

    // a name taken from the list with the keys, the asset name picked by its code; the name's
    // specification and model come into their lists when the name is left, and what is typed over
    // them is what the run takes
    QString listed;
    if (run.list) {
        d.focus(run.list);
        const int items = d.find<QComboBox>(run.list)->count();
        for (int i = 0; i < items && d.textOf(run.list) != QStringLiteral("专用设备"); ++i)
            WindowDriver::key(Qt::Key_Down);
        listed = d.textOf(run.list);
        QCOMPARE(listed, QStringLiteral("专用设备"));
    }
    if (!run.asset)
        return;
    QCOMPARE(d.pick(run.asset, QStringLiteral("02020001")), QString());
    QCOMPARE(d.textOf(run.asset), QStringLiteral("输液泵"));
    if (run.variants) {
        d.focus("edXH0000");
        QCOMPARE(d.textOf("edGG0000"), QStringLiteral("ZNB-XD"));
        QCOMPARE(d.textOf("edXH0000"), QStringLiteral("B型"));
        WindowDriver::key(Qt::Key_A, Qt::ControlModifier);
        WindowDriver::key(Qt::Key_Delete); // every model
        QCOMPARE(d.textOf("edXH0000"), QString());
        d.focus("edGG0000");
        WindowDriver::key(Qt::Key_A, Qt::ControlModifier);
        d.type(QStringLiteral("ZNB-XD")); // typed over
        QCOMPARE(d.textOf("edGG0000"), QStringLiteral("ZNB-XD"));
    }
    d.click("BtnQuery");
    QVERIFY2(w->HasRun(), qPrintable(d.lastText()));
    QCOMPARE(w->RunConditions().text(QLatin1String(run.asset)), QStringLiteral("输液泵"));
    if (run.list)
        QCOMPARE(w->RunConditions().text(QLatin1String(run.list)), listed);
    if (run.variants) {
        QCOMPARE(w->RunConditions().text(QStringLiteral("edGG0000")), QStringLiteral("ZNB-XD"));
        QCOMPARE(w->RunConditions().text(QStringLiteral("edXH0000")), QString());
    }
    QVERIFY2(grid->rowCount() > 0, qPrintable(d.lastText()));
}

// Every filter of a summary is inside its window at a common screen's width, where it can be
// clicked and typed into (one row of them ran off the window's right edge).
void TestTypedReports::summaryFiltersFitTheWindow()
{
    Demo d;
    for (QWidget *w : {static_cast<QWidget *>(new TfrmZIZI_PMHZB0_RBB000),
                       static_cast<QWidget *>(new TfrmZIZI_XGJJFK_RBB000),
                       static_cast<QWidget *>(new TfrmZIZI_KUICUN_RBB000)}) {
        w->resize(1000, 700);
        d.open(w);
        // a window in the main window's area is no wider than the area, whatever its fields need
        QVERIFY2(
            w->minimumSizeHint().width() <= 1000,
            qPrintable(QStringLiteral("%1 needs %2").arg(w->objectName()).arg(w->minimumSizeHint().width())));
        const auto typedOrClicked = [](const QWidget *field) {
            return qobject_cast<const QAbstractButton *>(field) || qobject_cast<const QLineEdit *>(field) ||
                   qobject_cast<const QAbstractSpinBox *>(field) || qobject_cast<const QComboBox *>(field);
        };
        for (QWidget *field : w->findChildren<QWidget *>()) {
            if (!field->isVisible() || field->objectName().isEmpty() || !typedOrClicked(field))
                continue;
            const QRect shown(field->mapTo(w, QPoint(0, 0)), field->size());
            QVERIFY2(w->rect().contains(shown), qPrintable(QStringLiteral("%1 %2 at %3..%4 of %5")
                                                               .arg(w->objectName(), field->objectName())
                                                               .arg(shown.left())
                                                               .arg(shown.right())
                                                               .arg(w->width())));
        }
        delete w;
    }
}

// The category summary's month is typed over the one shown; the monthly report's month is typed as
// "YYYYMM", and the current month, which the report may not store yet, is refused.
void TestTypedReports::monthsTypedAsWritten()
{
    Demo d;
    {
        auto *w = static_cast<TfrmZIZI_PMHZB0_RBB000 *>(d.open(new TfrmZIZI_PMHZB0_RBB000));
        const int wanted = d.month.year() == QDate::currentDate().year() ? d.month.month() : 1;
        // Enter from 按月份 comes into the month with its text selected: what is typed replaces it
        d.focus("rbMonth");
        d.enter();
        QCOMPARE(WindowDriver::focusedName(), QStringLiteral("edMonth0"));
        d.type(QString::number(wanted));
        d.enter();
        QCOMPARE(d.textOf("edMonth0"), QString::number(wanted));
        d.click("BtnQuery");
        QVERIFY2(w->HasRun(), qPrintable(d.lastText()));
        QCOMPARE(w->RunConditions().from.date(), QDate(QDate::currentDate().year(), wanted, 1));
        delete w;
    }
    auto *w = static_cast<TfrmZIZI_YJTJ00 *>(d.open(new TfrmZIZI_YJTJ00));
    d.ok();
    d.typeDate("DtpMonth", QDate::currentDate().toString(QStringLiteral("yyyyMM")));
    QCOMPARE(d.lastText(), QStringLiteral("不是合法日期！"));
    QCOMPARE(d.find<QDateEdit>("DtpMonth")->date().month(), d.last.month());
    d.typeDate("DtpMonth", d.month.toString(QStringLiteral("yyyy.MM")));
    QCOMPARE(d.textOf("DtpMonth"), d.month.toString(QStringLiteral("yyyy.MM")));
    d.click("BtnQuery");
    QVERIFY2(w->HasRun(), qPrintable(d.lastText()));
    QCOMPARE(w->RunConditions().from.date(), d.month);
    const QStringList names = Demo::shownColumn(w->DBGridEh2, "MC0000");
    QVERIFY2(names.size() > 1 && names.contains(QStringLiteral("总计")),
             qPrintable(names.join(QLatin1Char('|'))));
}

// The ledger of one asset name picked by its code over a typed period; its pages open in a preview
// that comes forward with the focus, and closing it gives the ledger back the focus.
void TestTypedReports::ledgerTypedAndItsPreview()
{
    Demo d;
    auto *w = new TfrmZIZI_ZBGL00_ZCMXZ0;
    w->SetLedgerMode(QStringLiteral("台账"));
    d.open(w);
    d.setWindow(w);
    // Alt and a letter in the asset name is a button's key, not typing: no popup when Alt goes up
    d.focus("edZCDM00");
    QWidget *edit = WindowDriver::focused();
    QTest::keyPress(edit, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyPress(edit, Qt::Key_Q, Qt::AltModifier);
    QTest::keyRelease(edit, Qt::Key_Q, Qt::AltModifier);
    QTest::keyRelease(edit, Qt::Key_Alt, Qt::NoModifier);
    WindowWait::settle();
    QVERIFY(!d.openLookup());
    QCOMPARE(d.textOf("edZCDM00"), QString());
    QCOMPARE(d.pick("edZCDM00", QStringLiteral("02020001")), QString());
    QCOMPARE(d.textOf("edZCDM00"), QStringLiteral("输液泵"));
    QTest::mouseClick(w->ckByRQ, Qt::LeftButton);
    QVERIFY(w->edFromDate->isEnabled());
    d.typeDate("edFromDate", Demo::ymd(d.month));
    d.typeDate("edToDate", Demo::dotted(d.last));
    QCOMPARE(d.textOf("lbJLDW00"), QStringLiteral("单位:台"));
    d.click("BtnQuery");
    const QStringList texts = Demo::shownColumn(w->DBGridEh1, "MC0000");
    QVERIFY2(w->DBGridEh1->rowCount() > 0, qPrintable(d.lastText()));
    QVERIFY2(!texts.join(QString()).trimmed().isEmpty(), qPrintable(texts.join(QLatin1Char('|'))));
    QVERIFY2(w->DBGridEh1->column(1).caption().startsWith(QStringLiteral("%1年").arg(d.month.year())),
             qPrintable(w->DBGridEh1->column(1).caption()));
    QVERIFY(w->btnPrint->isEnabled());

    d.click("btnPrint");
    auto *preview = WindowDriver::shownWindow<TfrmRpZBPreview>();
    QVERIFY(preview);
    QVERIFY(preview->TotalPages() > 0);
    QVERIFY(WindowWait::hasKeyboard(preview));
    QVERIFY(WindowDriver::focused() && WindowDriver::focused()->window() == preview);
    preview->close();
    QVERIFY(WindowWait::hasKeyboard(w->window()));
    QVERIFY(WindowDriver::focused() && WindowDriver::focused()->window() == w->window());
}

// The classified ledger's categories are chosen with the keys in their combos, and choosing one
// empties the other: the run is the chosen category's ledger, which lists that category's names
// only (the computer is a general device, the monitors and pumps special equipment).
void TestTypedReports::ledgerCategoriesChosenByKeys()
{
    Demo d;
    auto *w = new TfrmZIZI_ZBGL00_ZCMXZ0;
    w->SetLedgerMode(QStringLiteral("分类账"));
    d.open(w);
    QTest::mouseClick(w->ckByRQ, Qt::LeftButton);
    d.typeDate("edFromDate", QStringLiteral("20000101"));
    d.typeDate("edToDate", Demo::ymd(QDate::currentDate()));
    d.focus("co_flz_sblb");
    d.key(Qt::Key_Down); // past the empty first item
    d.key(Qt::Key_Down);
    QCOMPARE(d.textOf("co_flz_sblb"), QStringLiteral("专用设备"));
    d.click("BtnQuery");
    QVERIFY2(w->DBGridEh1->rowCount() > 0, qPrintable(d.lastText()));
    QCOMPARE(LedgerRules::ProcedureFor(w->Conditions()), QStringLiteral("SP_SB_DAXX00_SBLBMX"));
    QStringList specifications = Demo::shownColumn(w->DBGridEh1, "GG0000");
    QVERIFY2(specifications.contains(QStringLiteral("BSM-2301")) &&
                 !specifications.contains(QStringLiteral("i5/16G")),
             qPrintable(specifications.join(QLatin1Char('|'))));

    // a statistics category chosen by a letter-free key empties the equipment category
    d.focus("co_flz_tjlb");
    d.key(Qt::Key_Down);
    QVERIFY(!d.textOf("co_flz_tjlb").isEmpty());
    QCOMPARE(d.textOf("co_flz_sblb"), QString());
    d.click("BtnQuery");
    QCOMPARE(LedgerRules::ProcedureFor(w->Conditions()), QStringLiteral("SP_SB_DAXX00_TJLBMX"));
    QVERIFY2(w->DBGridEh1->rowCount() > 0, qPrintable(d.lastText()));

    // and back: the equipment category chosen from the end of its list empties the other again
    d.focus("co_flz_sblb");
    d.key(Qt::Key_End);
    QCOMPARE(d.textOf("co_flz_sblb"), QStringLiteral("通用设备"));
    QCOMPARE(d.textOf("co_flz_tjlb"), QString());
    d.click("BtnQuery");
    QVERIFY2(w->DBGridEh1->rowCount() > 0, qPrintable(d.lastText()));
    specifications = Demo::shownColumn(w->DBGridEh1, "GG0000");
    QVERIFY2(specifications.contains(QStringLiteral("i5/16G")) &&
                 !specifications.contains(QStringLiteral("BSM-2301")),
             qPrintable(specifications.join(QLatin1Char('|'))));
}

// The department ledger of a department picked by its code, for an asset picked by its code with a
// specification chosen by the keys from the ones its records have and a model typed: the lines
// are that department's, of that specification.
void TestTypedReports::departmentLedgerTyped()
{
    Demo d;
    DefaultLookupInputField = svPYM; // the demo's users look departments up by their initials
    const auto defaultField = qScopeGuard([] { DefaultLookupInputField = svBM; });
    auto *w = new TfrmZIZI_ZBGL00_ZCMXZ0;
    w->SetLedgerMode(QStringLiteral("分科账"));
    d.open(w);
    QCOMPARE(d.pick("edZCDM00", QStringLiteral("02010001")), QString());
    QCOMPARE(d.textOf("edZCDM00"), QStringLiteral("心电监护仪"));
    // leaving the name lists its records' specifications and models
    d.focus("edGG0000");
    QCOMPARE(d.textOf("lbJLDW00"), QStringLiteral("单位:台"));
    QCOMPARE(d.textOf("edGG0000"), QString());
    d.key(Qt::Key_Down);
    QCOMPARE(d.textOf("edGG0000"), QStringLiteral("BSM-2301"));
    d.focus("edXH0000");
    d.key(Qt::Key_A, Qt::ControlModifier);
    d.type(QStringLiteral("X9"));
    QCOMPARE(d.textOf("edXH0000"), QStringLiteral("X9"));
    d.key(Qt::Key_A, Qt::ControlModifier);
    d.key(Qt::Key_Delete);
    QCOMPARE(d.textOf("edXH0000"), QString());
    QCOMPARE(d.pick("edKSMC00", QStringLiteral("0301")), QString());
    QCOMPARE(d.textOf("edKSMC00"), QStringLiteral("心内科"));
    // typed over: Ctrl+A selects the department and opens nothing; the initials typed over it find
    // 骨科 alone; a search that finds nothing leaves the department shown
    const auto selectAll = [&] {
        d.focus("edKSMC00");
        d.key(Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(w->edKSMC00->selectedText(), d.textOf("edKSMC00"));
        WindowWait::settle(); // (a popup would have been asked for by a posted event)
        QVERIFY(!w->edKSMC00->popup()->Pending());
    };
    selectAll();
    QCOMPARE(d.pick(nullptr, QStringLiteral("gk")), QString());
    QCOMPARE(d.textOf("edKSMC00"), QStringLiteral("骨科"));
    selectAll();
    d.type(QStringLiteral("qq"));
    auto *popupInput = w->edKSMC00->popup()->findChild<QLineEdit *>(QStringLiteral("EditInput"));
    WAIT_COMPARE(QApplication::focusWidget(), popupInput);
    QCOMPARE(popupInput->text(), QStringLiteral("qq"));
    QCOMPARE(w->edKSMC00->popup()->grid()->rowCount(), 0);
    d.enter();
    WAIT_VERIFY(!w->edKSMC00->popup()->isVisible());
    WindowDriver::settleChoice(w->edKSMC00);
    QCOMPARE(d.textOf("edKSMC00"), QStringLiteral("骨科"));
    selectAll();
    QCOMPARE(d.pick(nullptr, QStringLiteral("0301")), QString());
    QCOMPARE(d.textOf("edKSMC00"), QStringLiteral("心内科"));
    QTest::mouseClick(w->ckByRQ, Qt::LeftButton);
    d.typeDate("edFromDate", QStringLiteral("20000101"));
    d.typeDate("edToDate", Demo::ymd(QDate::currentDate()));
    const LedgerRules::Conditions c = w->Conditions();
    QCOMPARE(c.department, QStringLiteral("心内科"));
    QCOMPARE(c.specification, QStringLiteral("BSM-2301"));
    QCOMPARE(c.model, QString());
    d.click("BtnQuery");
    QVERIFY2(w->DBGridEh1->rowCount() > 0, qPrintable(d.lastText()));
    const QStringList departments = Demo::shownColumn(w->DBGridEh1, "BMMC00");
    const QStringList specifications = Demo::shownColumn(w->DBGridEh1, "GG0000");
    for (int row = 0; row < departments.size(); ++row) {
        if (departments.at(row).isEmpty())
            continue; // the month's and year's totals
        QCOMPARE(departments.at(row), QStringLiteral("心内科"));
        QCOMPARE(specifications.at(row), QStringLiteral("BSM-2301"));
    }
    QVERIFY(departments.contains(QStringLiteral("心内科")));
}

// The detail classified ledger of an asset name picked by its code, with a typed 交用日期 range:
// only that name is listed and the card shows the current row.
void TestTypedReports::classifiedLedgerTyped()
{
    Demo d;
    auto *w = static_cast<TfrmZIZI_ZBGL00_FLZ000 *>(d.open(new TfrmZIZI_ZBGL00_FLZ000));
    QCOMPARE(d.pick("edZCDM00", QStringLiteral("02010001")), QString());
    QCOMPARE(d.textOf("edZCDM00"), QStringLiteral("心电监护仪"));
    QTest::mouseClick(w->ckJYRQ00, Qt::LeftButton);
    d.typeDate("edFromDate", QStringLiteral("20000101"));
    d.typeDate("edToDate", QDate::currentDate().toString(QStringLiteral("yyyy-M-d")));
    QCOMPARE(w->edToDate->date(), QDate::currentDate());
    d.click("BtnQuery");
    QVERIFY2(w->DBGridEh2->rowCount() > 0, qPrintable(d.lastText()));
    const QStringList names = Demo::shownColumn(w->DBGridEh2, "SBMC00");
    QVERIFY2(names.count(QStringLiteral("心电监护仪")) == names.size(),
             qPrintable(names.join(QLatin1Char('|'))));
    QCOMPARE(w->CardField(QStringLiteral("SBMC00"))->text(), QStringLiteral("心电监护仪"));
    d.ok();
    d.typeDate("edFromDate", QStringLiteral("20991301"));
    QCOMPARE(d.lastText(), QStringLiteral("不是合法日期！"));
    QCOMPARE(w->edFromDate->date(), QDate(2000, 1, 1));
}

void TestTypedReports::assetStatisticsTyped_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("lookup"); // a department lookup, or the asset name
    QTest::addColumn<QString>("code");   // typed into it
    QTest::addColumn<QString>("shown");  // what it shows then
    QTest::addColumn<QString>("column"); // the grid column that shows only that
    QTest::newRow("在用固定资产明细统计") << "FKFBZ"
                                          << "edSYBMMC"
                                          << "0301"
                                          << "心内科"
                                          << "BMMC00";
    QTest::newRow("在用资产信息统计") << "FLFBZ"
                                      << "edSYBMMC"
                                      << "0301"
                                      << "心内科"
                                      << "BMMC00";
    QTest::newRow("资产信息汇总查询(科室)") << "FKFBZ_HZ"
                                            << "edZCMC00"
                                            << "02010001"
                                            << "心电监护仪"
                                            << "SBMC00";
    QTest::newRow("资产库存查询") << "ZCKC00"
                                  << "edZCMC00"
                                  << "02020001"
                                  << "输液泵"
                                  << "SBMC00";
}

// A lookup picked by its code and a value range typed with a stray letter (dropped): the list shows
// the picked department's or name's rows only, besides its total.
void TestTypedReports::assetStatisticsTyped()
{
    QFETCH(QString, window);
    QFETCH(QString, lookup);
    QFETCH(QString, code);
    QFETCH(QString, shown);
    QFETCH(QString, column);
    Demo d;
    AssetStatisticsForm *w = nullptr;
    if (window == QLatin1String("FKFBZ"))
        w = new TfrmZIZI_ZBGL00_FKFBZ;
    else if (window == QLatin1String("FLFBZ"))
        w = new TfrmZIZI_ZBGL00_FLFBZ;
    else if (window == QLatin1String("FKFBZ_HZ"))
        w = new TfrmZIZI_ZBGL00_FKFBZ_HZ;
    else
        w = new TfrmZIZI_KCGL_ZCKC00;
    d.open(w);
    if (auto *department = w->edSYBMMC; department && lookup != QLatin1String("edSYBMMC")) {
        department->selectAll();
        department->clear(); // the login department preset
        department->ResultList.clear();
    }
    QCOMPARE(d.pick(qPrintable(lookup), code), QString());
    QCOMPARE(d.textOf(qPrintable(lookup)), shown);
    if (w->edFromDJ) {
        d.ok(); // a letter in an amount is refused by name, the text stays
        d.typeInto("edFromDJ", QStringLiteral("1x0"));
        QCOMPARE(d.lastText(), QStringLiteral("原值必须是数值，请重新输入！"));
        QCOMPARE(d.textOf("edFromDJ"), QStringLiteral("10"));
        d.typeInto("edToDJ00", QStringLiteral("9999999"));
    }
    if (w->ckByRQ) {
        QTest::mouseClick(w->ckByRQ, Qt::LeftButton);
        d.typeDate(qPrintable(w->FromDate->objectName()), QStringLiteral("20000101"));
        d.typeDate(qPrintable(w->ToDate->objectName()), Demo::ymd(QDate::currentDate()));
        QCOMPARE(w->FromDate->date(), QDate(2000, 1, 1));
    }
    d.click("BtnQuery");
    QVERIFY2(w->Grid->rowCount() > 0, qPrintable(d.lastText()));
    QStringList others;
    for (const QString &text : Demo::shownColumn(w->Grid, qPrintable(column)))
        if (!text.trimmed().isEmpty() && text != shown && !text.contains(QStringLiteral("合计")))
            others << text;
    QVERIFY2(others.isEmpty(), qPrintable(others.join(QLatin1Char('|'))));
}

// The fund summary opens with the focus in its year: a year and a month typed over the ones shown
// (letters ignored), the month's depreciation run when asked, and the month closed; what the
// closing stored keeps the books in agreement.
void TestTypedReports::fundSummaryAndMonthEndTyped()
{
    Demo d;
    auto *w = static_cast<TfrmZIZI_XGJJ00_RBB000 *>(d.open(new TfrmZIZI_XGJJ00_RBB000));
    QCOMPARE(WindowDriver::focusedName(), QStringLiteral("e_nf"));
    d.type(QStringLiteral("x2019"));
    QCOMPARE(d.textOf("e_nf"), QStringLiteral("2019"));
    d.enter();
    QCOMPARE(WindowDriver::focusedName(), QStringLiteral("e_yf"));
    d.type(QStringLiteral("a13"));
    QCOMPARE(d.textOf("e_yf"), QStringLiteral("13"));
    d.enter(); // past 12: this month
    QCOMPARE(d.textOf("e_yf"), QString::number(QDate::currentDate().month()));
    // the report's month typed over both
    d.focus("e_nf");
    d.key(Qt::Key_A, Qt::ControlModifier);
    d.type(QString::number(d.month.year()));
    d.enter();
    d.type(QString::number(d.month.month()));
    d.enter();
    QCOMPARE(d.textOf("e_nf"), QString::number(d.month.year()));
    QCOMPARE(d.textOf("e_yf"), QString::number(d.month.month()));

    d.yes();
    d.ok();
    d.click("BtnQuery");
    QVERIFY2(w->DBGridEh1->rowCount() > 1, qPrintable(d.lastText()));
    QVERIFY(Demo::shownColumn(w->DBGridEh1, "BMMC00").contains(QStringLiteral("心内科")));

    d.yes();
    d.ok();
    d.click("TBtnYJ");
    QCOMPARE(d.lastText(), QStringLiteral("月结执行完成！"));
    QVERIFY(d.count(QStringLiteral("select count(*) from SB_YJHZB0 where TQNF00 = :Y and TQYF00 = :M "
                                   "and LX0000 = '0'"),
                    {{QStringLiteral("Y"), d.month.year()}, {QStringLiteral("M"), d.month.month()}}) > 0);
    const QStringList broken = RegisterInvariants::check(d.db());
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
}

// The fund summary of one department picked by its code after Enter from the month, then, by asset
// name, of one name picked by its code: each run lists that one besides its totals, and the month
// is not closed on a filtered summary.
void TestTypedReports::fundSummaryLookupsTyped()
{
    Demo d;
    auto *w = static_cast<TfrmZIZI_XGJJ00_RBB000 *>(d.open(new TfrmZIZI_XGJJ00_RBB000));
    const auto others = [w](const QString &shown) {
        QStringList texts;
        for (const QString &text : Demo::shownColumn(w->DBGridEh1, "BMMC00"))
            if (!text.trimmed().isEmpty() && text.trimmed() != shown && !text.contains(QStringLiteral("计")))
                texts << text;
        return texts.join(QLatin1Char('|'));
    };
    d.type(QString::number(d.month.year()));
    d.enter();
    d.type(QString::number(d.month.month()));
    d.enter();
    QCOMPARE(WindowDriver::focusedName(), QStringLiteral("edSYKSMC"));
    QCOMPARE(d.pick(nullptr, QStringLiteral("0301")), QString());
    QCOMPARE(d.textOf("edSYKSMC"), QStringLiteral("心内科"));
    d.yes(); // the month's depreciation
    d.ok();
    d.click("BtnQuery");
    QVERIFY2(w->DBGridEh1->rowCount() > 0, qPrintable(d.lastText()));
    QCOMPARE(w->RunConditions().text(QStringLiteral("filter")), QStringLiteral("心内科"));
    QVERIFY(Demo::shownColumn(w->DBGridEh1, "BMMC00").contains(QStringLiteral("心内科")));
    QCOMPARE(others(QStringLiteral("心内科")), QString());
    d.ok();
    d.click("TBtnYJ"); // not on a filtered summary
    QCOMPARE(d.lastText(), QStringLiteral("月结只能在未选科室、未选资产名称的分科统计结果上进行！"));
    QCOMPARE(d.count(QStringLiteral("select count(*) from SB_YJHZB0 where TQNF00 = :Y and TQYF00 = :M"),
                     {{QStringLiteral("Y"), d.month.year()}, {QStringLiteral("M"), d.month.month()}}),
             0);

    d.click("rbFLTJ");
    QCOMPARE(WindowDriver::focusedName(), QStringLiteral("edZCDM00"));
    QCOMPARE(d.pick(nullptr, QStringLiteral("02010001")), QString());
    QCOMPARE(d.textOf("edZCDM00"), QStringLiteral("心电监护仪"));
    d.click("BtnQuery");
    QVERIFY2(w->DBGridEh1->rowCount() > 0, qPrintable(d.lastText()));
    QCOMPARE(w->RunConditions().text(QStringLiteral("filter")), QStringLiteral("心电监护仪"));
    QVERIFY(Demo::shownColumn(w->DBGridEh1, "BMMC00").contains(QStringLiteral("心电监护仪")));
    QCOMPARE(others(QStringLiteral("心电监护仪")), QString());
    const QStringList broken = RegisterInvariants::check(d.db());
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
}

// 打印(T) of the fund summary prints every row as the grid shows it: the amounts with their
// separators and two decimals, a catch-up accrual of nothing blank.
void TestTypedReports::fundSummaryPrintedAsShown()
{
    Demo d;
    auto *w = static_cast<TfrmZIZI_XGJJ00_RBB000 *>(d.open(new TfrmZIZI_XGJJ00_RBB000));
    d.type(QString::number(d.month.year()));
    d.enter();
    d.type(QString::number(d.month.month()));
    d.yes(); // the month's depreciation
    d.ok();
    d.altKey(Qt::Key_U, false);
    WAIT_VERIFY2(w->DBGridEh1->rowCount() > 1, qPrintable(d.lastText()));
    const QStringList catchUp = Demo::shownColumn(w->DBGridEh1, "BYBTJE");
    QVERIFY2(catchUp.contains(QStringLiteral("  ")), qPrintable(catchUp.join(QLatin1Char('|'))));
    Demo::checkPrintedAsShown(w->DBGridEh1, d.printGrid(Qt::Key_T));
}

// 折旧情况查询 opens on the year, selected; the year and the month are typed over with Ctrl+A; the
// list shows its amounts with separators, and 打印(P) prints the rows as shown, dates in the date
// format.
void TestTypedReports::depreciationQueryTypedAndPrinted()
{
    Demo d;
    const QDate depreciated = d.month.addMonths(-1);
    auto *w = static_cast<TfrmZIZI_DAXX00_ZJQKCX *>(d.open(new TfrmZIZI_DAXX00_ZJQKCX));
    QCOMPARE(WindowDriver::focusedName(), QStringLiteral("e_nf"));
    d.type(QStringLiteral("2019")); // over the year shown
    QCOMPARE(d.textOf("e_nf"), QStringLiteral("2019"));
    d.key(Qt::Key_A, Qt::ControlModifier);
    d.type(QString::number(depreciated.year()));
    QCOMPARE(d.textOf("e_nf"), QString::number(depreciated.year()));
    d.enter();
    QCOMPARE(WindowDriver::focusedName(), QStringLiteral("e_yf"));
    d.key(Qt::Key_A, Qt::ControlModifier);
    d.type(QStringLiteral("x") + QString::number(depreciated.month()));
    QCOMPARE(d.textOf("e_yf"), QString::number(depreciated.month()));
    d.altKey(Qt::Key_R, false);
    DataGrid *grid = w->View()->Grid;
    WAIT_VERIFY2(grid->rowCount() > 0, qPrintable(d.lastText()));
    const QRegularExpression amount(QStringLiteral("^-?\\d{1,3}(,\\d{3})*\\.\\d{2}$"));
    const QStringList values = Demo::shownColumn(grid, "YZ0000");
    QVERIFY2(values.join(QString()).contains(QLatin1Char(',')), qPrintable(values.join(QLatin1Char('|'))));
    for (const char *field : {"YZ0000", "BYZJE0", "LJZJ00", "JZ0000"})
        for (const QString &text : Demo::shownColumn(grid, field))
            QVERIFY2(text.trimmed().isEmpty() || amount.match(text).hasMatch(), qPrintable(text));

    const Demo::GridPrint print = d.printGrid(Qt::Key_P);
    Demo::checkPrintedAsShown(grid, print);
    const QString entered =
        Field::valueText(grid->cellValue(0, grid->columnIndexByField(QStringLiteral("RZRQ00"))));
    QVERIFY2(!print.words.contains(entered), qPrintable(entered));
}

// The summary shows 分类统计(L) and 月结(L): after a run by 统计(U), Alt+L moves the keyboard to
// 分类统计 (Enter there goes on to the department and closes nothing), again to 月结 without
// pressing it, and round again, where Space chooses the asset-name summary. No question is asked
// and the month stays open.
void TestTypedReports::fundSummaryLetterSharedWithTheMonthEnd()
{
    Demo d;
    WindowMnemonics::install(); // the keys of every window
    auto *w = static_cast<TfrmZIZI_XGJJ00_RBB000 *>(d.open(new TfrmZIZI_XGJJ00_RBB000));
    d.type(QString::number(d.month.year()));
    d.enter();
    d.type(QString::number(d.month.month()));
    d.enter();
    d.yes(); // the month's depreciation
    d.ok();
    WindowDriver::altKey(Qt::Key_U, false);
    WAIT_VERIFY2(w->DBGridEh1->rowCount() > 1, qPrintable(d.lastText()));
    WAIT_COMPARE(d.pending(), 0);
    const int asked = d.shown().size();
    WindowDriver::altKey(Qt::Key_L, false);
    WAIT_COMPARE(WindowDriver::focusedName(), QStringLiteral("rbFLTJ"));
    d.enter(); // on to the department, past its caption
    WAIT_COMPARE(WindowDriver::focusedName(), QStringLiteral("edSYKSMC"));
    WindowDriver::altKey(Qt::Key_L, true);
    WAIT_COMPARE(WindowDriver::focusedName(), QStringLiteral("rbFLTJ"));
    WindowDriver::altKey(Qt::Key_L, false);
    WAIT_COMPARE(WindowDriver::focusedName(), QStringLiteral("TBtnYJ"));
    WindowDriver::altKey(Qt::Key_L, false);
    WAIT_COMPARE(WindowDriver::focusedName(), QStringLiteral("rbFLTJ"));
    QVERIFY(w->rbFKTJ->isChecked());
    WindowDriver::key(Qt::Key_Space);
    WAIT_VERIFY(w->rbFLTJ->isChecked());
    QCOMPARE(d.shown().size(), asked);
    QCOMPARE(d.count(QStringLiteral("select count(*) from SB_YJHZB0")), 0);
}

// The two report shells take their dates typed as written.
void TestTypedReports::shellsTakeTypedDates()
{
    Demo d;
    for (QWidget *w : {static_cast<QWidget *>(new TfrmZIZI_ZJTZDZ_RBB000),
                       static_cast<QWidget *>(new TfrmZIZI_CGZXQK_RBB000)}) {
        d.open(w);
        d.typeDate("edFromDate", QStringLiteral("20250601"));
        d.typeDate("edToDate", QStringLiteral("2025-6-30"));
        QCOMPARE(d.find<QDateEdit>("edFromDate")->date(), QDate(2025, 6, 1));
        QCOMPARE(d.find<QDateEdit>("edToDate")->date(), QDate(2025, 6, 30));
        delete w;
    }
}

// A time or a date is typed over the one shown, selected by Ctrl+A or not; one typed in part and
// left by Tab is taken, and the field never looks for its sections in the text being typed.
void TestTypedReports::timesAndDatesTypedOverTheirText()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("setSelection")));
    Demo d;
    d.open(new TfrmZIZI_XGJJFK_RBB000);
    for (const char *field : {"edFromTime", "edToTime"}) {
        d.focus(field);
        d.key(Qt::Key_A, Qt::ControlModifier);
        d.type(QStringLiteral("083000"));
        QCOMPARE(d.textOf(field), QStringLiteral("08:30:00"));
        d.type(QStringLiteral("07")); // begun, then selected and typed again
        d.key(Qt::Key_A, Qt::ControlModifier);
        d.type(QStringLiteral("103000"));
        QCOMPARE(d.textOf(field), QStringLiteral("10:30:00"));
        QCOMPARE(d.lastText(), QString());
        d.key(Qt::Key_A, Qt::ControlModifier);
        d.type(QStringLiteral("0915"));
        d.key(Qt::Key_Tab);
        QCOMPARE(d.find<QTimeEdit>(field)->time(), QTime(9, 15));
        QVERIFY(WindowDriver::focusedName() != QLatin1String(field));
    }
    for (const char *field : {"edFromDate", "edToDate"}) {
        d.focus(field);
        d.key(Qt::Key_A, Qt::ControlModifier);
        d.type(QStringLiteral("%1.%2.1").arg(d.month.year()).arg(d.month.month()));
        d.key(Qt::Key_Tab);
        QCOMPARE(d.find<QDateEdit>(field)->date(), d.month);
        QVERIFY(WindowDriver::focusedName() != QLatin1String(field));
    }
    QCOMPARE(d.lastText(), QString());
}

QTEST_MAIN(TestTypedReports)
#include "tst_typedreports.moc"
