// Integrated reports: who sees which report, the parameter inputs, the run on the reports' own
// connection with every value bound, the pre-processing procedure, procedure reports, the title
// row, and the preview from the report's definition or as a plain table.
#include "InHouseEdits.h"
#include "InputEditBDE.h"
#include "IntegratedReportRules.h"
#include "MessageDialogs.h"
#include "PrintingWindows.h"
#include "ReportFixture.h"
#include "ReportPreviewDialog.h"
#include "ShellServices.h"
#include "UnitBB_FORM.h"
#include "UnitConnect.h"
#include "UnitMain.h"
#include "UnitReportBuild.h"
#include "WindowDriver.h"
#include "WindowMnemonics.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QXmlStreamReader>
#include <QtTest>

using namespace ReportFixture;
using IntegratedReport::Tresult;
using ReportParam = IntegratedReport::TSqlParam;

namespace {

// The demo's SQL report with its inputs: the period, a supplier, a document number pattern.
IntegratedReport::RunInput summaryInput(const QString &from, const QString &to, int supplier,
                                        const QString &number)
{
    // Builds the input of report 1, the demo's SQL report: its stored parameters and, in the same
    // order, one result per parameter. Each Tresult is given a value and a shown text. The dates
    // turn "yyyyMMdd" into the shown "yyyy.MM.dd", so "20240101" shows as "2024.01.01", which is
    // the text the title row's QSRQ is later checked against.
    IntegratedReport::RunInput input;
    // The results are matched to these parameters by position, so their count and order must
    // follow report 1's stored list.
    input.params = IntegratedReport::ReadParams(1);
    // In order: period start, period end, the supplier code with a shown name ("供应商1" for 1), and
    // the number pattern. The last two stay empty; the window gives the fifth parameter no input
    // of its own.
    input.results = {
        Tresult{from,
                QDate::fromString(from, QStringLiteral("yyyyMMdd")).toString(QStringLiteral("yyyy.MM.dd"))},
        Tresult{to, QDate::fromString(to, QStringLiteral("yyyyMMdd")).toString(QStringLiteral("yyyy.MM.dd"))},
        Tresult{QString::number(supplier), QStringLiteral("供应商%1").arg(supplier)},
        Tresult{number, number},
        Tresult{},
        Tresult{}};
    return input;
}

// Opens the reports' own connection for the length of a scope: a separate HisConnection named
// his_ADOConnect, connected through ConnectADO with the fixture's command query. A failed connect
// is recorded as a test failure by QVERIFY. Tests that check the fixture afterwards close this
// connection before leaving the scope.
struct Connected
{
    // The options are built in a lambda called on the spot, so the member is initialised in its
    // declaration before the constructor body connects it.
    HisConnection connection{[] {
        HisConnection::Options o;
        o.databaseName = QStringLiteral("his_ADOConnect");
        o.deferredWrites = true;
        return o;
    }()};
    explicit Connected(Fixture &f)
    {
        QVERIFY(ConnectADO(connection, *f.module.qryCmd, QString(), QStringLiteral("qv_Hospital")));
    }
};

// Flattens a query into one string per record, each cell converted by Field::valueText and joined
// by '|', so a row of a name, 2 and 1500.5 gives "name|2|1500.5". An empty result gives an empty
// list, which compares equal to QStringList().
QStringList rowsOf(Query &q)
{
    QStringList rows;
    for (int r = 0; r < q.RecordCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < q.FieldCount(); ++c)
            cells << Field::valueText(q.value(r, c));
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// A report of its own: id, statement, parameters (name, editor, value type, source, choice).
void addReport(Fixture &f, int id, const QString &sql, const QList<ReportParam> &params, int type = 1,
               const QByteArray &definition = QByteArray())
{
    // Stores a report header whose id is also its ordering number (both bound from :I) and whose
    // name is "报表" plus the id, e.g. "报表26", the text the tests later look for in the tree.
    f.exec(QStringLiteral("insert into BB_FR3BB0 (BBID00, BBNAME, MBLX00, ZT0000, BBBH00, bbdata, SQLLX0) "
                          "values (:I, :N, :T, '0', :I, :D, 0)"),
           {{"I", id}, {"N", QStringLiteral("报表%1").arg(id)}, {"T", type}, {"D", definition}});
    // The whole statement is stored as the report's single statement row, number 1.
    f.exec(QStringLiteral("insert into BB_SQL000 (BBID00, XH0000, SQL000) values (:I, 1, :S)"),
           {{"I", id}, {"S", sql}});
    // Parameters are numbered from 1 in list order and both order columns get that number. The
    // window names each parameter's input "param" plus this number, so the first parameter's input
    // is param1.
    int n = 0;
    for (const ReportParam &p : params) {
        ++n;
        f.exec(QStringLiteral(
                   "insert into BB_CSMX00 (BBID00, WBXH00, XH0000, CSMC00, CSWBMC, CSBJLX, CSZLX0, CSZSQL, "
                   "SFXTCS) values (:I, :X, :X, :M, :W, :B, :Z, :Q, :S)"),
               {{"I", id},
                {"X", n},
                {"M", p.Name},
                {"W", p.Label},
                {"B", p.EditKind},
                {"Z", p.ValueType},
                {"Q", p.Choice},
                {"S", p.Source}});
    }
    // Switches the report's module on: the row is keyed "0@" plus the id, with BZ0000 '1'.
    // whoSeesWhichReport shows that setting it to '0' hides the report from every user but the
    // super user.
    f.exec(QStringLiteral("insert into XT_XTMK00 (XTDM00, MKDM00, BZ0000) values ('0', :K, '1')"),
           {{"K", QStringLiteral("0@%1").arg(id)}});
    // Commits, so that ReadReport, ReadParams and any window built afterwards find the new rows.
    f.commit();
}

// Describes one stored parameter whose label is the same as its name. Value type 1 is bound as
// text and 2 as a number. Source "0" takes the typed value, while source "1" takes the login value
// named by choice. The tests use editor 1 for plain text, 3 for a date, 4 for a list and 5 for a
// lookup; the last two carry their select statement in choice.
ReportParam param(const QString &name, int editor, int valueType, const QString &source = QStringLiteral("0"),
                  const QString &choice = QString())
{
    ReportParam p;
    p.Name = name;
    p.Label = name;
    p.EditKind = editor;
    p.ValueType = valueType;
    p.Source = source;
    p.Choice = choice;
    return p;
}

// A report window of its own, 800 by 500, shown and waited on until exposed so that key presses
// and focus reach it.
struct Window
{
    TFrmBB_FORM window;
    Window()
    {
        window.resize(800, 500);
        window.show();
        QVERIFY(WindowWait::exposed(&window));
    }
    // Looks only one level down, at the reports under each type node, and returns the first whose
    // text equals the name, or null if none matches.
    QTreeWidgetItem *report(const QString &name)
    {
        for (int t = 0; t < window.Treereport->topLevelItemCount(); ++t)
            for (int r = 0; r < window.Treereport->topLevelItem(t)->childCount(); ++r)
                if (window.Treereport->topLevelItem(t)->child(r)->text(0) == name)
                    return window.Treereport->topLevelItem(t)->child(r);
        return nullptr;
    }
    // The input of the given parameter number, "param1" for the first; null when it is missing or
    // not of type T.
    template <typename T> T *control(int number)
    {
        return window.GroupBox1->findChild<T *>(QStringLiteral("param%1").arg(number));
    }
};

// The cells of a written workbook's first sheet by their reference ("B2"): "s:" and the text for a
// text cell, "n:" and the value for a number.
QHash<QString, QString> workbookCells(const QString &path)
{
    // Reads one member of the archive by running unzip -p, which writes the member to standard
    // output, and waits for it up to a minute. A missing program or member gives empty output, and
    // so no strings or cells.
    const auto part = [&path](const char *name) {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QLatin1String(name)});
        unzip.waitForFinished(60000);
        return unzip.readAllStandardOutput();
    };
    // Every si element starts a new shared string and each t inside it is appended, so a text
    // split into runs comes back whole. A t before any si is skipped.
    QStringList strings;
    QXmlStreamReader shared(part("xl/sharedStrings.xml"));
    while (!shared.atEnd()) {
        shared.readNext();
        if (shared.isStartElement() && shared.name() == QLatin1String("si"))
            strings << QString();
        else if (shared.isStartElement() && shared.name() == QLatin1String("t") && !strings.isEmpty())
            strings.last() += shared.readElementText();
    }
    // Reference and type are kept from the last c element and applied to the v or inline t that
    // follows it. Type "s" looks the value up in the shared strings, so c r="A2" t="s" with v 3
    // gives "s:" and the fourth string. Type "str" keeps the value as text, and any other type is
    // read as a number.
    QHash<QString, QString> cells;
    QXmlStreamReader sheet(part("xl/worksheets/sheet1.xml"));
    QString reference;
    QString type;
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (!sheet.isStartElement())
            continue;
        if (sheet.name() == QLatin1String("c")) {
            reference = sheet.attributes().value(QLatin1String("r")).toString();
            type = sheet.attributes().value(QLatin1String("t")).toString();
        } else if (sheet.name() == QLatin1String("v")) {
            const QString value = sheet.readElementText();
            if (type == QLatin1String("s"))
                cells.insert(reference, QStringLiteral("s:") + strings.value(value.toInt()));
            else if (type == QLatin1String("str"))
                cells.insert(reference, QStringLiteral("s:") + value);
            else
                cells.insert(reference, QStringLiteral("n:") + value);
        } else if (sheet.name() == QLatin1String("t") && type == QLatin1String("inlineStr")) {
            cells.insert(reference, QStringLiteral("s:") + sheet.readElementText());
        }
    }
    return cells;
}

// The main window with the printing windows, 集成报表 opened from its menu.
struct ReportsOpened
{
    // The main window is built before the constructor body runs, so the window-class hook below is
    // set after it exists but before any menu entry opens a window.
    TfrmMain main;
    ReportsOpened()
    {
        // Lets the main window open the printing windows; the destructor clears the hook again so
        // it does not outlive this fixture.
        ShellServices.RegisterWindowClasses = RegisterPrintingWindows;
        main.resize(1200, 800);
        main.show();
        // Failing to activate only warns; the tests that use this fixture check focus themselves.
        if (!WindowWait::activate(&main))
            qWarning("the main window did not become active");
    }
    ~ReportsOpened() { ShellServices.RegisterWindowClasses = {}; }

    // 入库汇总(按供应商) chosen in the tree and Enter from its two dates on: the keyboard in the
    // empty supplier (null when it did not get there).
    TInputEditBDE *toSupplier()
    {
        // Each step that goes wrong returns null, so the caller's single QVERIFY covers all of
        // these cases: a missing menu entry, a missing report window, a report found other than
        // exactly once, focus that never reaches param3 in time, and a supplier that is not empty.
        QAction *reports = main.MenuEntry(QStringLiteral("集成报表"));
        if (!reports)
            return nullptr;
        reports->trigger();
        auto *window = main.findChild<TFrmBB_FORM *>();
        if (!window)
            return nullptr;
        WindowDriver d(window);
        const auto found =
            window->Treereport->findItems(QStringLiteral("入库汇总(按供应商)"), Qt::MatchRecursive);
        if (found.size() != 1)
            return nullptr;
        // Focus goes to the tree first, so the Enters below are read by the tree and then by each
        // input in turn.
        d.focus("Treereport");
        window->Treereport->setCurrentItem(found.first());
        // Three Enters: the first moves from the tree to param1, the second from the first date to
        // param2, and the third from the second date to the supplier, param3.
        WindowDriver::enter();
        WindowDriver::enter();
        WindowDriver::enter();
        if (!QTest::qWaitFor([&d] { return d.focusedName() == QLatin1String("param3"); },
                             WindowDriver::kWaitMs))
            return nullptr;
        auto *supplier = window->GroupBox1->findChild<TInputEditBDE *>(QStringLiteral("param3"));
        return supplier && supplier->text().isEmpty() ? supplier : nullptr;
    }
};

} // namespace

// Slots that touch the database build their own Fixture. Each _data slot feeds the slot of the
// same name without the suffix.
class TestIntegratedReports : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { WindowMnemonics::install(); } // the keys of every window

    void whoSeesWhichReport_data()
    {
        // User 0 is the super user and sees both demo reports. kDemoUser sees them through a
        // group. kKeeper belongs to no group and sees none.
        QTest::addColumn<int>("user");
        QTest::addColumn<QStringList>("reports");
        QTest::newRow("super user") << 0
                                    << QStringList{QStringLiteral("入库汇总(按供应商)"),
                                                   QStringLiteral("入库单清单")};
        QTest::newRow("through a group")
            << kDemoUser << QStringList{QStringLiteral("入库汇总(按供应商)"), QStringLiteral("入库单清单")};
        QTest::newRow("no group") << kKeeper << QStringList();
    }
    void whoSeesWhichReport()
    {
        QFETCH(int, user);
        QFETCH(QStringList, reports);
        // The fixture is opened as the user under test, and ReadTree(user) lists, in tree order,
        // the reports that user may see.
        Fixture f(user);
        QStringList names;
        for (const IntegratedReport::TreeRow &row : IntegratedReport::ReadTree(user))
            names << row.name;
        QCOMPARE(names, reports);
        // A switched-off module hides its report from everybody but the super user.
        f.exec(QStringLiteral("update XT_XTMK00 set BZ0000='0' where MKDM00='0@2'"));
        f.commit();
        names.clear();
        for (const IntegratedReport::TreeRow &row : IntegratedReport::ReadTree(user))
            names << row.name;
        // For kKeeper the list was already empty, so contains gives false, which matches user == 0
        // being false.
        QCOMPARE(names.contains(QStringLiteral("入库单清单")), user == 0);
    }

    void typesGroupConsecutiveReports()
    {
        Fixture f(0);
        // Adds a second report type, 出库报表, with its own ordering number, then report 10 of that
        // type.
        f.exec(QStringLiteral("insert into BB_MBLX00 (MBLX00, MBMC00, MBBH00) values (2, '出库报表', 2)"));
        addReport(f, 10, QStringLiteral("select 1 A from dual"), {}, 2);
        // A report of the first type ordered after the second type's: a second node of that type.
        f.exec(QStringLiteral("update BB_FR3BB0 set BBBH00=0 where BBID00=10"));
        f.exec(QStringLiteral("update BB_MBLX00 set MBBH00=0 where MBLX00=2"));
        f.commit();
        Window w;
        QStringList types;
        // Each type node's text is followed by its number of reports, so "入库报表2" is that type with
        // two reports under it.
        for (int t = 0; t < w.window.Treereport->topLevelItemCount(); ++t)
            types << w.window.Treereport->topLevelItem(t)->text(0) +
                         QString::number(w.window.Treereport->topLevelItem(t)->childCount());
        QCOMPARE(types, (QStringList{QStringLiteral("出库报表1"), QStringLiteral("入库报表2")}));
        // The first type node starts with the closed-type icon.
        QCOMPARE(w.window.Treereport->topLevelItem(0)->data(0, TFrmBB_FORM::IconRole),
                 QVariant(int(TFrmBB_FORM::IconTypeClosed)));
    }

    // LabelText counts a double-byte character as two bytes and an ASCII one as one, cuts at ten
    // bytes and pads with spaces in front. "供应商" is six bytes and gets four spaces; "ab" gets
    // eight. "数据起始行数说明" is cut after five characters, which make ten bytes. In "a数据起始行数" the a and
    // four characters make nine bytes; the next character would make eleven, so it stops there and
    // one space fills the tenth byte.
    void labelsAreRightAlignedToTenBytes_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("shown");
        QTest::newRow("three double-byte") << QStringLiteral("供应商") << QStringLiteral("    供应商");
        QTest::newRow("ascii") << QStringLiteral("ab") << QStringLiteral("        ab");
        QTest::newRow("cut") << QStringLiteral("数据起始行数说明") << QStringLiteral("数据起始行");
        QTest::newRow("no half character") << QStringLiteral("a数据起始行数") << QStringLiteral(" a数据起始");
    }
    void labelsAreRightAlignedToTenBytes()
    {
        QFETCH(QString, label);
        QFETCH(QString, shown);
        QCOMPARE(IntegratedReport::LabelText(label), shown);
    }

    // The table is the name after from, matched in any case. The filter is the where clause
    // without its keyword or, when there is no where, the rest after the table, such as " order by
    // CJMC00". The probe keeps a statement that has a where; otherwise it puts " where 1=3 "
    // before that rest, so it returns the columns but no rows.
    void lookupSetUpFromTheChoiceStatement_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("probe");
        QTest::newRow("with where") << QStringLiteral("select CJMC00,CJID00 from BM_CJ0000 where SFYX00='Y'")
                                    << QStringLiteral("BM_CJ0000") << QStringLiteral("SFYX00='Y'")
                                    << QStringLiteral("select CJMC00,CJID00 from BM_CJ0000 where SFYX00='Y'");
        QTest::newRow("order, no where")
            << QStringLiteral("select CJMC00,CJID00 from BM_CJ0000 order by CJMC00")
            << QStringLiteral("BM_CJ0000") << QStringLiteral(" order by CJMC00")
            << QStringLiteral("select CJMC00,CJID00 from BM_CJ0000 where 1=3  order by CJMC00");
        QTest::newRow("table alone") << QStringLiteral("select CJMC00,CJID00 FROM BM_CJ0000")
                                     << QStringLiteral("BM_CJ0000") << QString()
                                     << QStringLiteral("select CJMC00,CJID00 FROM BM_CJ0000 where 1=3 ");
    }
    void lookupSetUpFromTheChoiceStatement()
    {
        QFETCH(QString, choice);
        QFETCH(QString, table);
        QFETCH(QString, filter);
        QFETCH(QString, probe);
        const IntegratedReport::LookupSetup setup = IntegratedReport::LookupFromChoice(choice);
        QCOMPARE(setup.table, table);
        QCOMPARE(setup.filter, filter);
        QCOMPARE(setup.probe, probe);
    }

    void sqlReportSumsWithBoundValues()
    {
        Fixture f;
        f.addReceipts();
        f.writePending();
        // Report 1 is run over 2024 for supplier 1 with the pattern "%", which matches every
        // number.
        const auto report = IntegratedReport::ReadReport(1);
        QVERIFY(report);
        {
            Connected c(f);
            IntegratedReport::RunData data;
            // Run fills data and returns an error that is empty on success; on failure its message
            // and detail are printed.
            const auto error = IntegratedReport::Run(
                c.connection, *report,
                summaryInput(QStringLiteral("20240101"), QStringLiteral("20241231"), 1, QStringLiteral("%")),
                data);
            QVERIFY2(!error, error ? qPrintable(error->message + error->detail) : "");
            // By hand: the store's posted receipts of supplier 1 in 2024 are 1 (1000 + 200.5) and 2 (300).
            QCOMPARE(rowsOf(*data.data), QStringList{QStringLiteral("华东医疗器械有限公司|2|1500.5")});
            // The run exposes a parameter named AD_ID0000 as its output.
            QVERIFY(data.output && data.output->Name == QStringLiteral("AD_ID0000"));
            // The title row carries the inputs' shown texts: QSRQ is the first date as shown,
            // "2024.01.01", not "20240101". It also carries login values such as the user's name
            // and department 201.
            QCOMPARE(data.title->FieldByName(QStringLiteral("QSRQ")).AsString(),
                     QStringLiteral("2024.01.01"));
            QCOMPARE(data.title->FieldByName(QStringLiteral("员工姓名")).AsString(),
                     QStringLiteral("演示管理员"));
            QCOMPARE(data.title->FieldByName(QStringLiteral("操作员部门ID")).AsInteger(), 201);
            QCOMPARE(data.title->FieldByName(QStringLiteral("CKBH00")).AsString(), QString());

            // A typed value is bound, never part of the statement: it matches no number.
            IntegratedReport::RunData injected;
            // "x' or '1'='1" is passed as the number pattern. The run still succeeds but returns
            // no rows, because the text is compared as a whole.
            QVERIFY(
                !IntegratedReport::Run(c.connection, *report,
                                       summaryInput(QStringLiteral("20240101"), QStringLiteral("20241231"), 1,
                                                    QStringLiteral("x' or '1'='1")),
                                       injected));
            QCOMPARE(injected.data->RecordCount(), 0);
            // Closed inside the scope, so the checks below run after the report connection is
            // gone.
            c.connection.close();
        }
        // Five stock rows are still counted, and the fixture's pendingStill and pendingCommits
        // checks still hold after the run on the reports' connection.
        QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCK000")), 5);
        QVERIFY(f.pendingStill());
        QVERIFY(f.pendingCommits());
    }

    // The rows cover each case. A date of value type 1 stays text, and a lookup code of type 2
    // becomes a qint64. A login value named by choice, in either case, gives department 201 as
    // text or as a number according to its type. An unknown login name binds null.
    void valuesBindByTheirType_data()
    {
        QTest::addColumn<int>("valueType");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("bound");
        QTest::newRow("date as text") << 1 << QStringLiteral("0") << QString() << QStringLiteral("20240105")
                                      << QVariant(QStringLiteral("20240105"));
        QTest::newRow("code of a lookup, unquoted")
            << 2 << QStringLiteral("0") << QString() << QStringLiteral("12") << QVariant(qint64(12));
        QTest::newRow("login value as text") << 1 << QStringLiteral("1") << QStringLiteral("userDepid")
                                             << QString() << QVariant(QStringLiteral("201"));
        QTest::newRow("login value as number")
            << 2 << QStringLiteral("1") << QStringLiteral("USERDEPID") << QString() << QVariant(qint64(201));
        QTest::newRow("unknown login value")
            << 1 << QStringLiteral("1") << QStringLiteral("nobody") << QString() << QVariant();
    }
    void valuesBindByTheirType()
    {
        QFETCH(int, valueType);
        QFETCH(QString, source);
        QFETCH(QString, choice);
        QFETCH(QString, typed);
        QFETCH(QVariant, bound);
        Fixture f;
        // ":V" in the statement, inside a quoted text, and a longer name that is not it.
        addReport(
            f, 20, QStringLiteral("select :V V, ':V' Q, :VX X from dual"),
            {param(QStringLiteral("V"), 1, valueType, source, choice), param(QStringLiteral("VX"), 1, 1)});
        Connected c(f);
        IntegratedReport::RunInput input;
        input.params = IntegratedReport::ReadParams(20);
        input.results = {Tresult{typed, typed}, Tresult{QStringLiteral("x"), QStringLiteral("x")}};
        IntegratedReport::RunData data;
        const auto error =
            IntegratedReport::Run(c.connection, *IntegratedReport::ReadReport(20), input, data);
        QVERIFY(!error);
        // Column V holds the bound value. The type check passes only when both are qint64 or
        // neither is, so value type 2 must come back as a LongLong.
        const QVariant v = data.data->value(0, 0);
        QCOMPARE(Field::valueText(v), Field::valueText(bound));
        QCOMPARE(v.typeId() == QMetaType::LongLong, bound.typeId() == QMetaType::LongLong);
        // Column Q shows that the quoted ':V' is replaced by the value's text as well. Column X
        // shows that :VX is bound as its own parameter, "x", and is not read as :V followed by X.
        QCOMPARE(data.data->value(0, 1).toString(), Field::valueText(bound));
        QCOMPARE(data.data->value(0, 2).toString(), QStringLiteral("x"));
    }

    void refusedRuns_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("caption");
        // The pre-processing refuses a reversed period: the report stops, no statement runs.
        QTest::newRow("pre-processing fails") << QStringLiteral("20241231") << QStringLiteral("20240101")
                                              << QStringLiteral("预处理过程执行失败");
    }
    void refusedRuns()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, caption);
        Fixture f;
        f.addReceipts();
        f.writePending();
        {
            Connected c(f);
            IntegratedReport::RunData data;
            const auto error = IntegratedReport::Run(c.connection, *IntegratedReport::ReadReport(1),
                                                     summaryInput(from, to, 1, QStringLiteral("%")), data);
            // The caption names the failed step, and the message carries the procedure's own text
            // about the reversed dates.
            QVERIFY(error);
            QCOMPARE(error->caption, caption);
            QVERIFY(error->message.contains(QStringLiteral("起始日期不能大于终止日期")));
            // The data query was never opened, so no report statement ran after the failed
            // pre-processing.
            QVERIFY(!data.data->Active());
        }
        // The fixture's pendingStill check still holds after the refused run.
        QVERIFY(f.pendingStill());
    }

    void aNumberParameterTakesOnlyNumbers()
    {
        Fixture f;
        addReport(f, 21, QStringLiteral("select :N N from dual"), {param(QStringLiteral("N"), 1, 2)});
        Connected c(f);
        IntegratedReport::RunInput input;
        input.params = IntegratedReport::ReadParams(21);
        // "1 or 1=1" is not a number, so the number parameter refuses it with the same wrong-value
        // message the window shows.
        input.results = {Tresult{QStringLiteral("1 or 1=1"), QString()}};
        IntegratedReport::RunData data;
        const auto error =
            IntegratedReport::Run(c.connection, *IntegratedReport::ReadReport(21), input, data);
        QVERIFY(error);
        QCOMPARE(error->message, QStringLiteral("请输入正确的值!"));
    }

    void refusesTitleColumnsThatAreNoNames()
    {
        Fixture f;
        // Parameter names become title-row columns, as QSRQ does in report 1, so a name like this
        // one, which is not a plain name, is refused with a message containing "无效".
        addReport(f, 22, QStringLiteral("select 1 A from dual"),
                  {param(QStringLiteral("A from dual; --"), 1, 1)});
        Connected c(f);
        IntegratedReport::RunInput input;
        input.params = IntegratedReport::ReadParams(22);
        input.results = {Tresult{QStringLiteral("1"), QStringLiteral("1")}};
        IntegratedReport::RunData data;
        const auto error =
            IntegratedReport::Run(c.connection, *IntegratedReport::ReadReport(22), input, data);
        QVERIFY(error);
        QVERIFY(error->message.contains(QStringLiteral("无效")));
    }

    void procedureReportReturnsItsRows()
    {
        Fixture f;
        f.addReceipts();
        Connected c(f);
        IntegratedReport::RunInput input;
        // Report 2 is a procedure report; it takes the period and an empty third value.
        input.params = IntegratedReport::ReadParams(2);
        input.results = {Tresult{QStringLiteral("20240101"), QStringLiteral("2024.01.01")},
                         Tresult{QStringLiteral("20240229"), QStringLiteral("2024.02.29")}, Tresult{}};
        IntegratedReport::RunData data;
        const auto error = IntegratedReport::Run(c.connection, *IntegratedReport::ReadReport(2), input, data);
        QVERIFY2(!error, error ? qPrintable(error->message) : "");
        // The two receipts dated in January and February 2024, each with its total: 1000 plus
        // 200.5 for the first, 300 for the second.
        QCOMPARE(rowsOf(*data.data),
                 (QStringList{QStringLiteral("2024000001|20240105|华东医疗器械有限公司|1200.5"),
                              QStringLiteral("2024000002|20240210|华东医疗器械有限公司|300")}));
        // The title row of a procedure report has no department columns.
        QVERIFY(data.title->FindField(QStringLiteral("医院名称")));
        QVERIFY(!data.title->FindField(QStringLiteral("员工部门")));
    }

    void reportWithoutParametersRunsAsStored()
    {
        Fixture f;
        // The colon in 'a:b' sits inside a literal of a report with no parameters, and it comes
        // back unchanged.
        addReport(f, 23, QStringLiteral("select 'a:b' T from dual"), {});
        Connected c(f);
        IntegratedReport::RunData data;
        // An empty RunInput is enough when the report has no parameters.
        QVERIFY(!IntegratedReport::Run(c.connection, *IntegratedReport::ReadReport(23), {}, data));
        QCOMPARE(rowsOf(*data.data), QStringList{QStringLiteral("a:b")});
        // With no parameters, no title row is opened.
        QVERIFY(!data.title->Active());
    }

    // A site's report written with the standard forms (it crashed the client before).
    void reportInStandardSqlRuns()
    {
        Fixture f;
        // The with-clause gives rows a and b. The left join keeps a match only for a, because y.T
        // <> 'b' drops b, so b gets '-' from nvl. row_number counts by x.T descending, so b is 1
        // and a is 2. The final order then puts a before b: "a|a|2" and "b|-|1".
        addReport(f, 24,
                  QStringLiteral("with d as (select 'a' T from dual union all select 'b' from dual) "
                                 "select x.T, nvl(y.T, '-') U, row_number() over (order by x.T desc) N "
                                 "from d x left join d y on y.T = x.T and y.T <> 'b' order by x.T"),
                  {});
        Connected c(f);
        IntegratedReport::RunData data;
        const auto error = IntegratedReport::Run(c.connection, *IntegratedReport::ReadReport(24), {}, data);
        QVERIFY2(!error, error ? qPrintable(error->message + error->detail) : "");
        QCOMPARE(rowsOf(*data.data), (QStringList{QStringLiteral("a|a|2"), QStringLiteral("b|-|1")}));
    }

    void windowBuildsTheInputsAndChecksThem()
    {
        Fixture f;
        f.addReceipts();
        Window w;
        QTreeWidgetItem *item = w.report(QStringLiteral("入库汇总(按供应商)"));
        QVERIFY(item);
        // Choosing the report does three things: it marks its tree item chosen, titles the input
        // group with the report's name, and enables 确定 (BitBtn1).
        w.window.TreereportClick(item);
        QCOMPARE(item->data(0, TFrmBB_FORM::IconRole), QVariant(int(TFrmBB_FORM::IconChosen)));
        QCOMPARE(w.window.GroupBox1->title(), QStringLiteral("入库汇总(按供应商)"));
        QVERIFY(w.window.BitBtn1->isEnabled());
        // Typed parameters get inputs; the login value and the procedure output do not.
        QVERIFY(w.control<TCCAdvDatePicker>(1) && w.control<TCCAdvDatePicker>(2));
        QVERIFY(w.control<TInputEditBDE>(3));
        QVERIFY(w.control<QLineEdit>(4));
        QVERIFY(!w.window.GroupBox1->findChild<QWidget *>(QStringLiteral("param5")));
        // The lookup takes its table and its code field from the parameter's choice statement, as
        // LookupFromChoice reads it.
        QCOMPARE(w.control<TInputEditBDE>(3)->QueryOption.TableName, QStringLiteral("BM_CJ0000"));
        QCOMPARE(w.control<TInputEditBDE>(3)->QueryOption.InputFieldBM, QStringLiteral("CJID00"));
        QCOMPARE(w.control<TCCAdvDatePicker>(1)->geometry().left(), 125);

        // No supplier chosen: refused, the focus on the lookup, nothing runs.
        MessageDialogs::Script script;
        // The script answers the expected message box with OK, so the box does not hold up the
        // click.
        script.answer(QMessageBox::Ok);
        w.window.BitBtn1Click();
        QCOMPARE(script.messages().value(0).text, QStringLiteral("请输入正确的值!"));
        // Focus is checked loosely: the last case lets the check pass when there is no focus
        // window at all.
        QVERIFY(w.control<TInputEditBDE>(3)->hasFocus() ||
                QApplication::focusWidget() == w.control<TInputEditBDE>(3) ||
                QGuiApplication::focusWindow() == nullptr);
        // No dialog opened, so no preview was shown.
        QCOMPARE(script.dialogs(), QStringList());
    }

    void previewShowsTheDefinitionOrAPlainTable()
    {
        Fixture f;
        f.addReceipts();
        f.writePending();
        Window w;
        w.window.TreereportClick(w.report(QStringLiteral("入库汇总(按供应商)")));
        w.control<TCCAdvDatePicker>(1)->setDate(QDate(2024, 1, 1));
        w.control<TCCAdvDatePicker>(2)->setDate(QDate(2024, 12, 31));
        // The inputs are set directly. ResultList holds a picked row in the choice's column order:
        // the name, then the code "1", then two more columns.
        auto *supplier = w.control<TInputEditBDE>(3);
        supplier->setText(QStringLiteral("华东医疗器械有限公司"));
        supplier->ResultList = {QStringLiteral("华东医疗器械有限公司"), QStringLiteral("1"),
                                QStringLiteral("HDYL"), QStringLiteral("WAIT")};
        w.control<QLineEdit>(4)->setText(QStringLiteral("%"));
        MessageDialogs::Script script;
        QStringList pages;
        // The handler copies the first page's texts and rejects the preview, so the click returns.
        script.handleDialog([&pages](QDialog &dialog) {
            auto *preview = qobject_cast<ReportPreviewDialog *>(&dialog);
            QVERIFY(preview);
            pages = preview->document().page(0).texts();
            dialog.reject();
        });
        w.window.BitBtn1Click();
        // The page is laid out from the report's definition. It shows the title, supplier 1's
        // name, its sum 1500.5, and the period line built from the dates' shown texts and the
        // pattern.
        QVERIFY(pages.contains(QStringLiteral("Pendrake医院入库汇总(按供应商)")));
        QVERIFY(pages.contains(QStringLiteral("华东医疗器械有限公司")));
        QVERIFY(pages.contains(QStringLiteral("1500.5")));
        QVERIFY(pages.contains(QStringLiteral("期间：2024.01.01 至 2024.12.31    单号：%")));
        // After the run the reports' connection is closed again, and the fixture's pendingStill
        // check still holds.
        QVERIFY(!frmDB->his_ADOConnect->isOpen());
        QVERIFY(f.pendingStill());

        // The rows as a workbook.
        QTemporaryDir dir;
        QString error;
        // ExportRows writes the last run's rows to the workbook and fills error when it fails.
        QVERIFY2(w.window.ExportRows(dir.filePath(QStringLiteral("rows.xlsx")), &error), qPrintable(error));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("rows.xlsx"))).size() > 0);
        // under the report's own column headings, the amounts as numbers
        const auto part = [&dir](const char *name) {
            QProcess unzip;
            unzip.start(
                QStringLiteral("unzip"),
                {QStringLiteral("-p"), dir.filePath(QStringLiteral("rows.xlsx")), QLatin1String(name)});
            unzip.waitForFinished(60000);
            return QString::fromUtf8(unzip.readAllStandardOutput());
        };
        const QString strings = part("xl/sharedStrings.xml");
        for (const char *heading : {"供应商", "单据数", "金额", "华东医疗器械有限公司"})
            QVERIFY2(strings.contains(QString::fromUtf8(heading)), heading);
        // The field name CJMC00 does not appear, so the headings come from the report's definition
        // rather than from the fields.
        QVERIFY(!strings.contains(QStringLiteral("CJMC00")));
        QVERIFY2(part("xl/worksheets/sheet1.xml").contains(QStringLiteral("<v>1500.5</v>")),
                 qPrintable(part("xl/worksheets/sheet1.xml")));

        // A definition that is not ours: the rows as a table under their field names.
        f.exec(QStringLiteral("update BB_FR3BB0 set bbdata=:D where BBID00=1"),
               {{"D", QByteArray("<?xml version=\"1.0\"?>")}});
        // A bare XML declaration is a definition the window cannot lay out. The next preview falls
        // back to a plain table headed by the field names, CJMC00 among them.
        f.exec(QStringLiteral("Commit"));
        script.handleDialog([&pages](QDialog &dialog) {
            pages = qobject_cast<ReportPreviewDialog *>(&dialog)->document().page(0).texts();
            dialog.reject();
        });
        w.window.BitBtn1Click();
        QVERIFY(pages.contains(QStringLiteral("CJMC00")));
        QVERIFY(pages.contains(QStringLiteral("1500.5")));
    }

    // The inputs typed as the user does: the report chosen in the tree from the keyboard, the date
    // as written, an entry of the list by its text, a supplier picked in the lookup by its code and
    // a text, Enter from each input to the next and to 确定; the run takes what was typed.
    void typedInputsRunTheReport()
    {
        Fixture f(0);
        // Four parameters. D is a date (editor 3). K is a list whose choice gives two rows, each
        // with value V and text T. S is a lookup of value type 2 over BM_CJ0000. T is plain text.
        // The statement returns what each one binds.
        addReport(f, 26, QStringLiteral("select :D D, :K K, :S S, :T T from dual"),
                  {param(QStringLiteral("D"), 3, 1),
                   param(QStringLiteral("K"), 4, 1, QStringLiteral("0"),
                         QStringLiteral("select 'v1' V, 'AB' T from dual union all "
                                        "select 'v2', 'CD' from dual")),
                   param(QStringLiteral("S"), 5, 2, QStringLiteral("0"),
                         QStringLiteral("select CJMC00,CJID00,PYSM00,WBSM00 from BM_CJ0000")),
                   param(QStringLiteral("T"), 1, 1)});
        Window w;
        WindowDriver d(&w.window);
        QTreeWidgetItem *report = w.report(QStringLiteral("报表26"));
        QVERIFY(report);
        d.focus("Treereport");
        // Home goes to the first item. Right opens a closed type node, and Down moves on
        // otherwise, for at most 40 keys, until report 26 is current.
        WindowDriver::key(Qt::Key_Home);
        for (int i = 0; i < 40 && w.window.Treereport->currentItem() != report; ++i)
            WindowDriver::key(w.window.Treereport->currentItem()->childCount() > 0 &&
                                      !w.window.Treereport->currentItem()->isExpanded()
                                  ? Qt::Key_Right
                                  : Qt::Key_Down);
        QCOMPARE(w.window.Treereport->currentItem(), report);
        WindowDriver::enter();
        QCOMPARE(d.focusedName(), QStringLiteral("param1"));

        // "2024.1.5" is completed to "2024.01.05" on Enter, and the run later binds "20240105".
        d.type(QStringLiteral("2024.1.5"));
        WindowDriver::enter();
        QCOMPARE(d.textOf("param1"), QStringLiteral("2024.01.05"));
        QCOMPARE(d.focusedName(), QStringLiteral("param2"));
        // The list entry is typed by its text "CD", and the run binds its value "v2".
        d.type(QStringLiteral("CD"));
        WindowDriver::enter();
        QCOMPARE(d.textOf("param2"), QStringLiteral("CD"));
        QCOMPARE(d.focusedName(), QStringLiteral("param3"));
        // pick is given the code 2 and is expected to return an empty text. The lookup then shows
        // supplier 2's name, and the run binds 2.
        QCOMPARE(d.pick(nullptr, QStringLiteral("2")), QString());
        QCOMPARE(d.textOf("param3"), QStringLiteral("北方办公设备公司"));
        // The move on to param4 is waited for rather than checked at once.
        WAIT_COMPARE(d.focusedName(), QStringLiteral("param4"));
        d.type(QStringLiteral("x%"));
        WindowDriver::enter();
        // Enter from the last input lands on 确定.
        QCOMPARE(d.focusedName(), QStringLiteral("BitBtn1"));

        MessageDialogs::Script script;
        QStringList pages;
        script.handleDialog([&pages](QDialog &dialog) {
            pages = qobject_cast<ReportPreviewDialog *>(&dialog)->document().page(0).texts();
            dialog.reject();
        });
        WindowDriver::enter(); // on 确定, as Space
        // Exactly one dialog, the preview, and no message box.
        QCOMPARE(script.dialogs().size(), 1);
        QCOMPARE(script.messages().size(), 0);
        // The first page holds the bound values rather than the shown texts.
        for (const char *shown : {"20240105", "v2", "2", "x%"})
            QVERIFY2(pages.contains(QString::fromUtf8(shown)), qPrintable(pages.join(QLatin1Char('|'))));
    }

    // A supplier lookup left without a supplier: going on (Enter, Tab) says "请输入正确的值!" and
    // keeps the cursor there; going back to the date before it (Shift+Tab) to mend it leaves it as
    // it is, and 确定 still asks for the supplier.
    void anEmptyLookupIsLeftBackwardsOnly()
    {
        Fixture f(0);
        // A date, a lookup of value type 2 and a text.
        addReport(f, 28, QStringLiteral("select :D D, :S S, :T T from dual"),
                  {param(QStringLiteral("D"), 3, 1),
                   param(QStringLiteral("S"), 5, 2, QStringLiteral("0"),
                         QStringLiteral("select CJMC00,CJID00,PYSM00,WBSM00 from BM_CJ0000")),
                   param(QStringLiteral("T"), 1, 1)});
        Window w;
        WindowDriver d(&w.window);
        d.focus("Treereport");
        w.window.Treereport->setCurrentItem(w.report(QStringLiteral("报表28")));
        WindowDriver::enter();
        WindowDriver::enter(); // from the date on to the supplier
        QCOMPARE(d.focusedName(), QStringLiteral("param2"));

        MessageDialogs::Script script;
        // Return and Tab each raise the message once and leave the keyboard in the supplier. The
        // count reaches 1 after Return and 2 after Tab.
        for (const Qt::Key on : {Qt::Key_Return, Qt::Key_Tab}) {
            script.answer(QMessageBox::Ok);
            WindowDriver::key(on);
            WAIT_COMPARE(script.messages().size(), on == Qt::Key_Return ? 1 : 2);
            QCOMPARE(script.messages().last().text, QStringLiteral("请输入正确的值!"));
            WAIT_COMPARE(d.focusedName(), QStringLiteral("param2"));
        }
        // Backtab moves to the date at once.
        WindowDriver::key(Qt::Key_Backtab);
        QCOMPARE(d.focusedName(), QStringLiteral("param1"));
        QCoreApplication::processEvents(); // the check of the lookup left is posted after the move
        // Checked again once the posted check has run: the keyboard is still in param1 and no
        // third message came, so leaving backwards is not refused.
        QCOMPARE(d.focusedName(), QStringLiteral("param1"));
        QCOMPARE(script.messages().size(), 2);

        script.answer(QMessageBox::Ok);
        // A real click on 确定 checks the inputs again and raises the third message, and no preview
        // follows.
        QTest::mouseClick(w.window.BitBtn1, Qt::LeftButton);
        QCOMPARE(script.messages().size(), 3);
        QCOMPARE(script.messages().last().text, QStringLiteral("请输入正确的值!"));
        QCOMPARE(script.dialogs(), QStringList());
    }

    // Tab goes from the last input straight to 确定, then 取消, then back to the tree; Esc closes
    // the window as its 取消 does.
    void tabReachesTheButtonsAndEscCloses()
    {
        Fixture f(0);
        // Two text inputs. Only T appears in the statement, yet N still gets param1.
        addReport(f, 27, QStringLiteral("select :T T from dual"),
                  {param(QStringLiteral("N"), 1, 1), param(QStringLiteral("T"), 1, 1)});
        // Held by a QPointer, so the final check can tell a deleted window from a hidden one.
        QPointer<TFrmBB_FORM> window = new TFrmBB_FORM; // freed as it closes
        window->resize(800, 500);
        window->show();
        QVERIFY(WindowWait::exposed(window));
        WindowDriver d(window);
        const auto found = window->Treereport->findItems(QStringLiteral("报表27"), Qt::MatchRecursive);
        QCOMPARE(found.size(), 1);
        QTreeWidgetItem *report = found.first();
        d.focus("Treereport");
        window->Treereport->setCurrentItem(report);
        WindowDriver::enter();
        QCOMPARE(d.focusedName(), QStringLiteral("param1"));
        QStringList stops;
        // Five Tabs from param1 stop at param2, 确定 (BitBtn1), 取消 (BitBtn2), the tree, and back
        // round to param1.
        for (int i = 0; i < 5; ++i) {
            WindowDriver::key(Qt::Key_Tab);
            stops << d.focusedName();
        }
        QCOMPARE(stops,
                 (QStringList{QStringLiteral("param2"), QStringLiteral("BitBtn1"), QStringLiteral("BitBtn2"),
                              QStringLiteral("Treereport"), QStringLiteral("param1")}));
        WindowDriver::key(Qt::Key_Escape);
        // Either the window was deleted or it is hidden.
        WAIT_VERIFY(!window || !window->isVisible());
    }

    // Codes with leading zeros and long identity numbers are texts in the workbook, as the report
    // shows them; amounts and counts read as numbers stay numbers.
    void workbookKeepsNumberLikeTextsAsTexts()
    {
        Fixture f(0);
        // Two rows of texts that look like numbers (a code with leading zeros, a long identity
        // number, "1.50", "-2") next to real numbers: 1500.5, 12, -3.25 and 0.
        addReport(f, 25,
                  QStringLiteral("select '0301' DM, '110101199001011234' SFZH, '1.50' WB, 1500.5 JE, 12 SL "
                                 "from dual union all "
                                 "select '007', '11010119900101123X', '-2', -3.25, 0 from dual"),
                  {});
        Window w;
        w.window.TreereportClick(w.report(QStringLiteral("报表25")));
        MessageDialogs::Script script;
        // The preview is rejected at once; the run's rows stay with the window for ExportRows.
        script.handleDialog([](QDialog &dialog) { dialog.reject(); });
        w.window.BitBtn1Click();
        QCOMPARE(script.dialogs().size(), 1);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("codes.xlsx"));
        QString error;
        QVERIFY2(w.window.ExportRows(path, &error), qPrintable(error));
        const QHash<QString, QString> cells = workbookCells(path);
        // Row 1 holds the field names as headings. Columns A to C stay "s:", even "0301" and
        // "1.50", whose zeros a number would lose, while D and E are numbers.
        const QList<QPair<const char *, QString>> expected = {{"A1", QStringLiteral("s:DM")},
                                                              {"E1", QStringLiteral("s:SL")},
                                                              {"A2", QStringLiteral("s:0301")},
                                                              {"B2", QStringLiteral("s:110101199001011234")},
                                                              {"C2", QStringLiteral("s:1.50")},
                                                              {"D2", QStringLiteral("n:1500.5")},
                                                              {"E2", QStringLiteral("n:12")},
                                                              {"A3", QStringLiteral("s:007")},
                                                              {"B3", QStringLiteral("s:11010119900101123X")},
                                                              {"C3", QStringLiteral("s:-2")},
                                                              {"D3", QStringLiteral("n:-3.25")},
                                                              {"E3", QStringLiteral("n:0")}};
        for (const auto &[reference, value] : expected)
            QCOMPARE(cells.value(QLatin1String(reference)), value);
    }

    // The supplier of 入库汇总(按供应商) is checked only on the way to another input of its window: the
    // first letter typed opens the lookup's list and no box.
    void theFirstLetterInTheSupplierShowsNoBox()
    {
        Fixture f;
        ReportsOpened opened;
        MessageDialogs::Script script; // a box would end the test with its text
        // Null when any step in toSupplier failed.
        TInputEditBDE *supplier = opened.toSupplier();
        QVERIFY(supplier);
        WindowDriver::type(QStringLiteral("h"));
        // The first letter opens the lookup's list, and the keyboard moves to the list's input
        // line.
        WAIT_VERIFY(supplier->popup()->isVisible());
        QCOMPARE(WindowDriver::focusedName(), QStringLiteral("EditInput")); // the list's input line
        QCOMPARE(script.messages().size(), 0);
    }

    // Another report opened from the menu while the keyboard is in the empty supplier comes in
    // front with the keyboard, with no box.
    void anEmptySupplierHoldsBackNoOtherWindow()
    {
        Fixture f;
        ReportsOpened opened;
        MessageDialogs::Script script;
        QVERIFY(opened.toSupplier());
        TfrmMain &main = opened.main;

        // 报表(&B) by its letter, down to 自定义报表, Enter.
        QMenu *menu = nullptr;
        // Picks the top menu whose title contains 报表; if several match, the last one wins.
        for (QMenu *top : main.TopMenus())
            if (top->title().contains(QStringLiteral("报表")))
                menu = top;
        QVERIFY(menu);
        // The designer entry must exist and be enabled, or Enter would not open it.
        QAction *designer = main.MenuEntry(QStringLiteral("自定义报表"));
        QVERIFY(designer && designer->isEnabled());
        // Alt+B opens that menu by its letter.
        WindowDriver::altKey(Qt::Key_B, false);
        WAIT_VERIFY(menu->isVisible());
        // Down until the entry is chosen (the menu opens with its first entry chosen or none).
        for (int i = 0; i < menu->actions().size() && menu->activeAction() != designer; ++i) {
            QAction *before = menu->activeAction();
            WindowDriver::key(Qt::Key_Down);
            WAIT_VERIFY(menu->activeAction() != before);
        }
        WAIT_COMPARE(menu->activeAction(), designer);
        WindowDriver::enter();

        // The designer window is found as a child of the main window once it opens.
        WAIT_VERIFY(main.findChild<TfrmReportBuild *>());
        auto *built = main.findChild<TfrmReportBuild *>();
        // The keyboard must be inside the new window, the main window active, and its MDI area
        // must show the designer in front, all with no message about the empty supplier.
        WAIT_VERIFY2(built->isAncestorOf(QApplication::focusWidget()),
                     qPrintable(WindowDriver::focusedName()));
        WAIT_COMPARE(QApplication::activeWindow(), &main);
        QVERIFY(main.MdiArea->activeSubWindow());
        QCOMPARE(main.MdiArea->activeSubWindow()->widget(), built);
        QCOMPARE(script.messages().size(), 0);
    }

    void failingPreprocessingShowsNoPreview()
    {
        Fixture f;
        f.addReceipts();
        f.writePending();
        Window w;
        w.window.TreereportClick(w.report(QStringLiteral("入库汇总(按供应商)")));
        // A reversed period, so the pre-processing refuses. The supplier's ResultList gives only a
        // name and a code.
        w.control<TCCAdvDatePicker>(1)->setDate(QDate(2024, 12, 31));
        w.control<TCCAdvDatePicker>(2)->setDate(QDate(2024, 1, 1));
        auto *supplier = w.control<TInputEditBDE>(3);
        supplier->ResultList = {QStringLiteral("华东医疗器械有限公司"), QStringLiteral("1"), QString(),
                                QString()};
        w.control<QLineEdit>(4)->setText(QStringLiteral("%"));
        MessageDialogs::Script script;
        QStringList dialogs;
        // expectErrorDialog records each error dialog in dialogs.
        expectErrorDialog(script, &dialogs);
        w.window.BitBtn1Click();
        QCOMPARE(dialogs.size(), 1);
        // One error dialog, whose text begins with the pre-processing failure caption and '|'.
        QVERIFY(dialogs.first().startsWith(QStringLiteral("预处理过程执行失败|")));
        // No preview document was made, and the fixture's pendingStill check still holds.
        QCOMPARE(w.window.LastDocument(), nullptr);
        QVERIFY(f.pendingStill());
    }
};

// QTEST_MAIN makes the application object and runs the private slots in order, each _data slot
// feeding its partner.
QTEST_MAIN(TestIntegratedReports)
#include "tst_integratedreports.moc"
