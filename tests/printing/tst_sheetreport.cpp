// Spreadsheet reports at run time: placeholders, template files, the viewer's fill of the demo
// report (data, formats, placeholders, footnotes), the parameter window's checks and the entry
// routine's messages.
#include "F1Book.h"
#include "F1BookFile.h"
#include "MessageDialogs.h"
#include "ReportFixture.h"
#include "SheetReport.h"
#include "UnitParamForm.h"
#include "UnitShowReport.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace ReportFixture;

namespace {

// The demo report's settings as OpenReportByName leaves them.
void selectDemoReport()
{
    // Constants, parameters and the private report info are reset before the demo report's
    // settings are written. Values from an earlier test therefore cannot leak in.
    InitReportConstParams();
    ClearReportParams();
    ptPrivateReportInfo = TPrivateReportInfo();
    ptPrivateReportInfo.ReportName = QStringLiteral("入库汇总表");
    // The statement is read from report 1's row. Data then starts at row 4, column 1 of the
    // template.
    ptPrivateReportInfo.DisplaySQL =
        firstValue(*frmDB->DBHis, QStringLiteral("select XSSJY0 from XT_BBMC00 where BBXH00=1")).toString();
    ptPrivateReportInfo.FirstRow = 4;
    ptPrivateReportInfo.FirstCol = 1;
}

void setParam(int slot, const QString &name, const QString &value)
{
    // The slot index is also stored as the parameter's Number, so slot and Number always agree.
    ReportParams[slot].Number = slot;
    ReportParams[slot].Name = name;
    ReportParams[slot].Value = value;
}

// A report row of its own: a template, a statement, a first data cell.
void addReport(Fixture &f, int number, const QString &name, const QByteArray &blob, const QString &sql,
               const QString &templateName = QStringLiteral("T.vts"), int shownCols = 0)
{
    // The fixed values set the first data row to 2, the first column to 1 and the report to in
    // use. XSLS00 takes shownCols, where 0 stands for every field in the rows below.
    f.exec(QStringLiteral(
               "insert into XT_BBMC00 (BBXH00, BBMC00, BBMB00, MBMC00, XSSJY0, QSBT00, QSHS00, QSLS00, "
               "SYBZ00, XSLS00) values (:N, :M, :B, :T, :S, 1, 2, 1, '1', :X)"),
           {{"N", number}, {"M", name}, {"B", blob}, {"T", templateName}, {"S", sql}, {"X", shownCols}});
    f.commit();
}

QByteArray plainTemplate()
{
    // The single cell names a placeholder no parameter has. The fill tests check that it survives
    // unchanged.
    F1Sheet sheet;
    sheet.setText(1, 1, QStringLiteral("[未知参数] 标题"));
    return F1BookFile::toDocument(sheet, F1FileBookTemplate);
}

} // namespace

class TestSheetReport : public QObject
{
    Q_OBJECT

private slots:
    void extractsPlaceholders_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        // An empty name counts as a name. A close bracket before any open is taken as an empty
        // name, as "a]b[c]" gives "" then c, and an unclosed "[b" is dropped.
        QTest::newRow("none") << QStringLiteral("合计") << QStringList();
        QTest::newRow("two") << QStringLiteral("[医院名称]报表 [制表人]")
                             << QStringList{QStringLiteral("医院名称"), QStringLiteral("制表人")};
        QTest::newRow("empty name") << QStringLiteral("[]x") << QStringList{QString()};
        QTest::newRow("close before open")
            << QStringLiteral("a]b[c]") << QStringList{QString(), QStringLiteral("c")};
        QTest::newRow("unclosed") << QStringLiteral("[a] [b") << QStringList{QStringLiteral("a")};
    }
    void extractsPlaceholders()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        // Every result ends with the PlaceholdersEnd marker appended after the names found.
        QCOMPARE(ExtractPlaceholders(text), names + QStringList{PlaceholdersEnd});
    }

    void placeholdersStopAtFifty()
    {
        QString text;
        for (int i = 0; i < 60; ++i)
            text += QStringLiteral("[p%1]").arg(i);
        const TStringArray names = ExtractPlaceholders(text);
        QCOMPARE(names.size(), MaxPlaceholders + 1);
        QCOMPARE(names.last(), PlaceholdersEnd);
    }

    void refusesTemplateNamesOutsideTheFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << QStringLiteral("入库汇总表.vts") << true;
        // Surrounding blanks are trimmed before checking. Any separator, drive prefix or parent
        // name is refused with a reason.
        QTest::newRow("blanks trimmed") << QStringLiteral("  a.vts ") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("absolute") << QStringLiteral("/etc/passwd") << false;
        QTest::newRow("separator") << QStringLiteral("sub/a.vts") << false;
        QTest::newRow("backslash") << QStringLiteral("..\\a.vts") << false;
        QTest::newRow("drive") << QStringLiteral("C:a.vts") << false;
        QTest::newRow("parent") << QStringLiteral("..") << false;
    }
    void refusesTemplateNamesOutsideTheFolder()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        // AppPath ends with a slash, and accepted paths must resolve inside its Templet folder.
        AppPath = dir.path() + QLatin1Char('/');
        QString reason;
        const QString path = TemplateFilePath(name, &reason);
        QCOMPARE(!path.isEmpty(), accepted);
        if (accepted)
            QCOMPARE(QFileInfo(path).dir().canonicalPath(),
                     QDir(dir.path() + QStringLiteral("/Templet")).canonicalPath());
        else
            QVERIFY(!reason.isEmpty());
    }

    void refusesALinkLeadingOutside()
    {
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        AppPath = dir.path() + QLatin1Char('/');
        QVERIFY(QDir().mkpath(dir.path() + QStringLiteral("/Templet")));
        // The link inside Templet points into another temporary folder. Its target does not even
        // exist, so the refusal does not depend on the target file.
        QVERIFY(QFile::link(elsewhere.path() + QStringLiteral("/x.vts"),
                            dir.path() + QStringLiteral("/Templet/x.vts")));
        QString reason;
        QVERIFY(TemplateFilePath(QStringLiteral("x.vts"), &reason).isEmpty());
        QVERIFY(reason.contains(QStringLiteral("以外")));
    }

    void fillsTheDemoReport()
    {
        Fixture f;
        f.addReceipts();
        selectDemoReport();
        setParam(1, QStringLiteral("起始日期"), QStringLiteral("2024.01.01"));
        setParam(2, QStringLiteral("库房"), QStringLiteral("设备库房"));
        Query data;
        SheetReportFill fill(data);
        QCOMPARE(fill.run(true), SheetReportFill::Result::Done);
        const F1Sheet &s = fill.sheet();

        // Placeholders of the header replaced; the title keeps its merge.
        QCOMPARE(s.displayText(1, 1), QStringLiteral("Pendrake医院入库汇总表"));
        QCOMPARE(s.displayText(2, 1), QStringLiteral("起始日期：2024.01.01    库房：设备库房"));
        // Posted receipts of the chosen store summed by supplier: numbers in the data row's formats.
        QCOMPARE(s.displayText(4, 1), QStringLiteral("北方办公设备公司"));
        // Row 4 holds the count and sum of supplier 2 (1 and 50), and row 5 those of the other
        // supplier (2 and 1500.5). The sum is shown with grouping and two decimals as 1,500.50.
        QCOMPARE(s.value(4, 2).toDouble(), 1.0);
        QCOMPARE(s.value(4, 3).toDouble(), 50.0);
        QCOMPARE(s.displayText(5, 1), QStringLiteral("华东医疗器械有限公司"));
        QCOMPARE(s.value(5, 2).toDouble(), 2.0);
        QCOMPARE(s.value(5, 3).toDouble(), 1500.5);
        QCOMPARE(s.displayText(5, 3), QStringLiteral("1,500.50"));
        // Every filled cell takes the data row's thin borders and font.
        for (int row : {4, 5}) {
            for (int col = 1; col <= 3; ++col) {
                const F1CellStyle &style = s.style(row, col);
                QCOMPARE(style.Top.Style, int(F1BorderThin));
                QCOMPARE(style.Left.Style, int(F1BorderThin));
                QCOMPARE(style.FontName, QStringLiteral("宋体"));
            }
        }
        QCOMPARE(s.style(5, 3).AlignHorizontal, int(F1HAlignRight));
        // The footnote row follows the data, its placeholders filled, merged across the columns.
        QCOMPARE(fill.lastRow(), 6);
        QVERIFY(s.displayText(6, 1).startsWith(QStringLiteral("制表人：演示管理员    报表日期：")));
        QVERIFY(!s.displayText(6, 1).contains(QLatin1Char('[')));
        // mergeAt returns the merge containing a cell, so a middle cell of row 6 finds the
        // footnote's merge across columns 1 to 3.
        QCOMPARE(s.mergeAt(6, 2), std::optional<F1Range>(F1Range{6, 1, 6, 3}));
        QCOMPARE(s.maxRow(), 6);
        QCOMPARE(s.maxCol(), 3);
        QCOMPARE(s.printSetup().TitleRow2, 3);
        // The print area spans exactly the filled rows and columns, 6 by 3.
        QCOMPARE(s.printSetup().PrintArea, std::optional<F1Range>(F1Range{1, 1, 6, 3}));
    }

    void fillEdgeCases_data()
    {
        QTest::addColumn<QByteArray>("blob");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("shownCols");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("errorDialog");
        QTest::addColumn<int>("columns");
        const QString twoFields = QStringLiteral("select 'a' A, 1 B from dual");
        QTest::newRow("every field") << plainTemplate() << twoFields << 0
                                     << int(SheetReportFill::Result::Done) << QString() << false << 2;
        // A shownCols above the field count is capped at the two fields. A value of 1 keeps only
        // the first column.
        QTest::newRow("shown columns above the fields")
            << plainTemplate() << twoFields << 5 << int(SheetReportFill::Result::Done) << QString() << false
            << 2;
        QTest::newRow("one column shown") << plainTemplate() << twoFields << 1
                                          << int(SheetReportFill::Result::Done) << QString() << false << 1;
        QTest::newRow("no rows") << plainTemplate() << QStringLiteral("select 1 A from dual where 1=0") << 0
                                 << int(SheetReportFill::Result::NoRows)
                                 << QStringLiteral("没有您要的统计结果！") << false << 0;
        // Both a blob of other content and an empty blob must report the template as unreadable
        // through an error dialog.
        QTest::newRow("not a workbook") << QByteArray("PK\x03\x04 not ours") << twoFields << 0
                                        << int(SheetReportFill::Result::TemplateNotRead)
                                        << QStringLiteral("提示|找不到模板！") << true << 0;
        QTest::newRow("no template") << QByteArray() << twoFields << 0
                                     << int(SheetReportFill::Result::TemplateNotRead)
                                     << QStringLiteral("提示|找不到模板！") << true << 0;
    }
    void fillEdgeCases()
    {
        QFETCH(QByteArray, blob);
        QFETCH(QString, sql);
        QFETCH(int, shownCols);
        QFETCH(int, result);
        QFETCH(QString, message);
        QFETCH(bool, errorDialog);
        QFETCH(int, columns);
        Fixture f;
        addReport(f, 50, QStringLiteral("试验表"), blob, sql, QStringLiteral("T.vts"), shownCols);
        InitReportConstParams();
        // The row and column 2 and 1 match the first data row and column written by addReport.
        ptPrivateReportInfo = TPrivateReportInfo{QStringLiteral("试验表"), sql, QString(), 2, 1, shownCols};
        MessageDialogs::Script script;
        QStringList dialogs;
        // An error dialog is recorded and compared by prefix. A plain message box is answered Ok
        // and its text compared exactly.
        if (errorDialog)
            expectErrorDialog(script, &dialogs);
        else if (!message.isEmpty())
            script.answer(QMessageBox::Ok);
        Query data;
        SheetReportFill fill(data);
        QCOMPARE(int(fill.run(true)), result);
        if (errorDialog)
            QVERIFY2(dialogs.value(0).startsWith(message), qPrintable(dialogs.value(0)));
        else if (!message.isEmpty())
            QCOMPARE(script.messages().value(0).text, message);
        if (result == int(SheetReportFill::Result::Done)) {
            QCOMPARE(fill.sheet().maxCol(), columns);
            // A name no parameter has stays in the sheet; no footnote markers: nothing merged below.
            QCOMPARE(fill.sheet().displayText(1, 1), QStringLiteral("[未知参数] 标题"));
            // With no footnote row in the template, the fill must add no merges.
            QVERIFY(fill.sheet().merges().isEmpty());
        }
    }

    void writesValuesByTheirKind()
    {
        Fixture f;
        addReport(f, 51, QStringLiteral("类型表"), plainTemplate(),
                  QStringLiteral("select '  001 ' CODE, 12 N, 2.5 F, SYSDATE D from dual"));
        // With the first data row at 2, the four selected values land in cells (2, 1) to (2, 4).
        ptPrivateReportInfo =
            TPrivateReportInfo{QStringLiteral("类型表"),
                               QStringLiteral("select '  001 ' CODE, 12 N, 2.5 F, SYSDATE D from dual"),
                               QString(),
                               2,
                               1,
                               0};
        InitReportConstParams();
        Query data;
        SheetReportFill fill(data);
        QCOMPARE(fill.run(true), SheetReportFill::Result::Done);
        const F1Sheet &s = fill.sheet();
        QCOMPARE(s.value(2, 1), QVariant(QStringLiteral("001"))); // text, trimmed
        QCOMPARE(s.value(2, 2).typeId(), int(QMetaType::Double));
        QCOMPARE(s.value(2, 3).toDouble(), 2.5);
        QCOMPARE(s.value(2, 4).typeId(), int(QMetaType::QString)); // a date with its time is text
    }

    void refusesParameterValues()
    {
        Fixture f;
        // Parameter 3 is a NUMBER whose default is itself 12.5, so the form opens holding a value
        // it will refuse.
        f.exec(QStringLiteral("insert into XT_BBCS00 (BBXH00, BBCSXH, CSMC00, CSLX00, MRZ000) "
                              "values (1, 3, '数量', 'NUMBER', '12.5')"));
        f.commit();
        MessageDialogs::Script script;
        TfrmParamForm form(QStringLiteral("入库汇总表"));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *date = form.findChild<QLineEdit *>(QStringLiteral("DATETIME_1"));
        auto *store = form.findChild<QComboBox *>(QStringLiteral("COMBOBOX_2"));
        auto *amount = form.findChild<QLineEdit *>(QStringLiteral("NUMBER_3"));
        QVERIFY(date && store && amount);
        QCOMPARE(store->currentText(), QStringLiteral("设备库房")); // the default chosen
        // The panel height grows with the parameter count; three parameters give 150.
        QCOMPARE(form.Panel1->height(), 150);                       // three parameters

        // 12.5 and -3 are not digits; 2024.02.30 is no date: each refused, no viewer shown.
        QStringList refusals;
        for (const QString &bad : {QStringLiteral("12.5"), QStringLiteral("-3")}) {
            amount->setText(bad);
            expectErrorDialog(script, &refusals);
            // Each refused Confirm() shows one error and returns false, so three refusals give
            // exactly three recorded dialogs.
            QVERIFY(!form.Confirm());
        }
        amount->setText(QStringLiteral("5"));
        date->setText(QStringLiteral("2024.02.30"));
        expectErrorDialog(script, &refusals);
        QVERIFY(!form.Confirm());
        QCOMPARE(refusals.size(), 3);
        // For 12.5 the message carries a second line after CRLF. The check for -3 tests only the
        // first line.
        QVERIFY(refusals.at(0).startsWith(QStringLiteral("提示|数量输入非法数字！\r\n非法数字！")));
        QVERIFY(refusals.at(1).startsWith(QStringLiteral("提示|数量输入非法数字！")));
        QVERIFY(refusals.at(2).startsWith(QStringLiteral("提示|起始日期输入有误(非法日期)！")));
        // After the date refusal, keyboard focus must return to the date field once the dialog is
        // gone.
        QTRY_COMPARE(QApplication::focusWidget(), date); // once the form has the keyboard back
    }

    void missingReportIsReported()
    {
        Fixture f;
        MessageDialogs::Script script;
        QStringList dialogs;
        expectErrorDialog(script, &dialogs);
        // A name holding quotes must match no report, so the call fails with the not-found
        // message.
        QVERIFY(!OpenReportByName(QStringLiteral("x' or '1'='1")));
        QVERIFY(dialogs.value(0).contains(QStringLiteral("无此报表，请退出！")));
    }

    void reportWithoutParametersOpensTheViewerAndLeavesPendingWork()
    {
        Fixture f;
        f.addReceipts();
        // without its parameters, and with a statement that names none
        f.exec(QStringLiteral("delete from XT_BBCS00 where BBXH00=1"));
        // The fixed statement needs no parameters and lists only supplier 2's name, which the
        // viewer shows in the first data cell, (4, 1).
        f.exec(QStringLiteral("update XT_BBMC00 set XSSJY0 = 'select CJMC00 from BM_CJ0000 where CJID00 = 2' "
                              "where BBXH00=1"));
        f.commit();
        f.writePending();
        MessageDialogs::Script script;
        QString shown;
        script.handleDialog([&shown](QDialog &dialog) {
            auto *viewer = qobject_cast<TfrmShowReport *>(&dialog);
            QVERIFY(viewer);
            shown = viewer->F1Book1->TextSRC(1, 4, 1);
            dialog.reject();
        });
        QVERIFY(OpenReportByName(QStringLiteral("入库汇总表")));
        QCOMPARE(shown, QStringLiteral("北方办公设备公司"));
        // Opening the report must leave the pending work written before it untouched, with its
        // commits still outstanding.
        QVERIFY(f.pendingStill());
        QVERIFY(f.pendingCommits());
    }
};

QTEST_MAIN(TestSheetReport)
#include "tst_sheetreport.moc"
