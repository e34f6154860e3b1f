// The report designer: the tree of systems and reports, templates loaded from the blob or the
// Templet folder and saved into the report's row, the in-cell editor with its placeholders, the
// advanced page's cached editing in one unit of work, and the module right.
#include "DataGrid.h"
#include "F1Book.h"
#include "F1BookFile.h"
#include "MessageDialogs.h"
#include "RecordNavigator.h"
#include "ReportBuildRules.h"
#include "ReportFixture.h"
#include "UnitReportBuild.h"
#include "UnitSheetCommands.h"
#include "WindowDriver.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

using namespace ReportFixture;

namespace {

// Builds a one-cell sheet with the text at row 1, column 1 and turns it into a template document,
// so the bytes can go straight into a report row's BBMB00 column as its stored template.
QByteArray templateWith(const QString &text)
{
    F1Sheet sheet;
    sheet.setText(1, 1, text);
    return F1BookFile::toDocument(sheet, F1FileBookTemplate);
}

// Every report row gets the same query 'select 1 A from dual', data start row 3 (QSHS00, read back
// later through speQSHS00) and SYBZ00 set from `stored`. The tests read SYBZ00 "0" as the template
// coming from the Templet folder and "1" as it coming from the blob. An empty `templateName` gives
// the report's own name plus ".vts".
void addReport(Fixture &f, int number, const QString &name, const QString &stored, const QString &system,
               const QByteArray &blob = QByteArray(), const QString &templateName = QString())
{
    f.exec(QStringLiteral(
               "insert into XT_BBMC00 (BBXH00, BBMC00, BBMB00, MBMC00, XSSJY0, QSBT00, QSHS00, QSLS00, "
               "SYBZ00, XSLS00) values (:N, :M, :B, :T, 'select 1 A from dual', 1, 3, 1, :S, 0)"),
           {{"N", number},
            {"M", name},
            {"B", blob},
            {"T", templateName.isEmpty() ? name + QStringLiteral(".vts") : templateName},
            {"S", stored}});
    // With no system, no link row is written to XT_XTMK00. Otherwise the module code is "BB"
    // followed by the number, so report 3 gets "BB3".
    if (!system.isEmpty())
        f.exec(QStringLiteral("insert into XT_XTMK00 (XTDM00, MKDM00, BBXH00) values (:S, :K, :N)"),
               {{"S", system}, {"K", QStringLiteral("BB%1").arg(number)}, {"N", number}});
}

// Owns a report designer window that is shown and activated, and finds nodes in its tree by their
// displayed text.
struct Designer
{
    TfrmReportBuild window;

    // The window is sized and shown so that the cell rectangles used by the mouse clicks below are
    // real on-screen positions.
    Designer()
    {
        window.resize(1100, 700);
        window.show();
        QVERIFY(WindowWait::activate(&window));
    }

    // Searches only below the first top-level item. Each system child whose text matches is
    // searched in turn. An empty report name returns the system node itself. Returns nullptr when
    // nothing matches.
    QTreeWidgetItem *node(const QString &system, const QString &report)
    {
        QTreeWidgetItem *root = window.TreeView1->topLevelItem(0);
        for (int i = 0; root && i < root->childCount(); ++i) {
            QTreeWidgetItem *s = root->child(i);
            if (s->text(0) != system)
                continue;
            if (report.isEmpty())
                return s;
            for (int j = 0; j < s->childCount(); ++j)
                if (s->child(j)->text(0) == report)
                    return s->child(j);
        }
        return nullptr;
    }
    // Gives the report names in tree order, or an empty list when the system is not in the tree.
    QStringList reportsOf(const QString &system)
    {
        QStringList names;
        if (QTreeWidgetItem *s = node(system, QString()))
            for (int j = 0; j < s->childCount(); ++j)
                names << s->child(j)->text(0);
        return names;
    }
    // The node becomes the tree's current one, as the arrows make it.
    void choose(QTreeWidgetItem *item) { window.TreeView1->setCurrentItem(item); }
};

} // namespace

// Each slot builds its own Fixture, which gives it its database rows, and its own Designer. No
// state is carried from one slot to the next.
class TestReportBuild : public QObject
{
    Q_OBJECT

private slots:
    void treeListsReportsUnderTheirSystems()
    {
        Fixture f;
        // The fixture's own rows already give a system shown as Ostrel with the report 入库汇总表. This
        // test adds a system with code "6".
        f.exec(QStringLiteral("insert into XT_YYXT00 (XTDM00, XTMC00) values ('6', '门诊系统')"));
        // Report 2 is linked to no system and uses the file template (SYBZ00 "0"). Report 3 is
        // linked to system "6" and uses the blob.
        addReport(f, 2, QStringLiteral("无系统报表"), QStringLiteral("0"), QString());
        addReport(f, 3, QStringLiteral("门诊报表"), QStringLiteral("1"), QStringLiteral("6"));
        f.commit();
        Designer d;
        // The root node carries the list title, and the systems hang below it.
        QCOMPARE(d.window.TreeView1->topLevelItem(0)->text(0), QStringLiteral("Pendrake医院--报表一览表"));
        QCOMPARE(d.reportsOf(QStringLiteral("Ostrel")), QStringList{QStringLiteral("入库汇总表")});
        // System "6" also lists the reports linked to no system.
        QStringList outpatient = d.reportsOf(QStringLiteral("门诊系统"));
        // The test sorts the names so the check does not depend on the order in which the tree
        // adds them.
        outpatient.sort();
        QCOMPARE(outpatient, (QStringList{QStringLiteral("无系统报表"), QStringLiteral("门诊报表")}));
        // The node's MarkRole data follows SYBZ00: "0" gives MarkFile and "1" gives MarkStored.
        QCOMPARE(d.node(QStringLiteral("门诊系统"), QStringLiteral("无系统报表"))
                     ->data(0, TfrmReportBuild::MarkRole),
                 QVariant(int(ReportBuild::MarkFile)));
        QCOMPARE(d.node(QStringLiteral("Ostrel"), QStringLiteral("入库汇总表"))
                     ->data(0, TfrmReportBuild::MarkRole),
                 QVariant(int(ReportBuild::MarkStored)));
        // Before any report is chosen, the sheet's selection rests on row 100, column 1.
        QCOMPARE(d.window.F1Book1->SelectionRange(), F1Range::cell(100, 1));
    }

    void loadsTheTemplateFromTheBlobOrTheFolder()
    {
        Fixture f;
        // The blob holds 库中的, but SYBZ00 is "0", so the text read must be the one from the folder
        // file.
        addReport(f, 2, QStringLiteral("文件模板"), QStringLiteral("0"), QStringLiteral("G"),
                  templateWith(QStringLiteral("库中的")));
        f.commit();
        Designer d;
        // SYBZ00 "0": the file in the Templet folder, not the blob.
        QVERIFY(QDir().mkpath(AppPath + QStringLiteral("Templet")));
        F1Sheet onDisk;
        onDisk.setText(1, 1, QStringLiteral("文件中的"));
        F1BookFile::write(onDisk, AppPath + QStringLiteral("Templet/文件模板.vts"), F1FileBookTemplate);
        d.choose(d.node(QStringLiteral("Ostrel"), QStringLiteral("文件模板")));
        // The last two arguments of TextSRC are row and column, as the cell(2, 3) checks further
        // down show.
        QCOMPARE(d.window.F1Book1->TextSRC(1, 1, 1), QStringLiteral("文件中的"));
        QCOMPARE(d.window.edtReportName->text(), QStringLiteral("文件模板"));
        QCOMPARE(d.window.speQSHS00->value(), 3);

        // SYBZ00 "1": the blob, written to the folder first.
        d.choose(d.node(QStringLiteral("Ostrel"), QStringLiteral("入库汇总表")));
        // Row 2 of the fixture report's blob holds the two placeholders, one for each of its
        // parameters.
        QCOMPARE(d.window.F1Book1->TextSRC(1, 2, 1), QStringLiteral("起始日期：[起始日期]    库房：[库房]"));
        QVERIFY(QFileInfo::exists(AppPath + QStringLiteral("Templet/入库汇总表.vts")));
        QCOMPARE(d.window.lstParams->count(), 2);
        // Its parameters are offered in the editor's menu after the fixed placeholders.
        QStringList captions;
        for (QAction *a : d.window.PopupMenu1->actions())
            captions << a->text();
        // The first six actions are the fixed placeholders. After them comes an action with empty
        // text, then one action per parameter, each in brackets.
        QCOMPARE(captions.mid(6),
                 (QStringList{QString(), QStringLiteral("[起始日期]"), QStringLiteral("[库房]")}));

        // A template file that is not there: the message, the sheet stays.
        QFile::remove(AppPath + QStringLiteral("Templet/文件模板.vts"));
        MessageDialogs::Script script;
        QStringList dialogs;
        expectErrorDialog(script, &dialogs);
        d.choose(d.node(QStringLiteral("Ostrel"), QStringLiteral("文件模板")));
        QVERIFY(dialogs.value(0).startsWith(QStringLiteral("提示|请设置并保存模板！\r\n模板文件: ")));
    }

    // From the keyboard: the arrows open the report they reach, Enter reads the current one again
    // (what was changed on the sheet and not saved goes), and a click on it does the same.
    void theArrowsAndEnterOpenAReport()
    {
        Fixture f;
        // Report 2 is stored with 第二张 in its first cell. Its first cell therefore differs from the
        // fixture report's, which lets the test see which report is loaded.
        addReport(f, 2, QStringLiteral("文件模板"), QStringLiteral("1"), QStringLiteral("G"),
                  templateWith(QStringLiteral("第二张")));
        f.commit();
        Designer d;
        WindowDriver w(&d.window);
        QTreeWidgetItem *system = d.node(QStringLiteral("Ostrel"), QString());
        QTreeWidgetItem *first = system->child(0);
        QTreeWidgetItem *second = system->child(1);
        const auto shown = [&d] { return d.window.edtReportName->text(); };
        const auto cellText = [&d] { return d.window.F1Book1->TextSRC(1, 1, 1); };

        // The system node is made current and expanded so that the first Down moves to its first
        // report.
        d.window.TreeView1->setCurrentItem(system);
        d.window.TreeView1->expandItem(system);
        w.focus(d.window.TreeView1);
        WindowDriver::key(Qt::Key_Down);
        QCOMPARE(d.window.currentReportNode(), first);
        QCOMPARE(shown(), first->text(0));
        const QString firstText = cellText();
        WindowDriver::key(Qt::Key_Down);
        QCOMPARE(d.window.currentReportNode(), second);
        QCOMPARE(shown(), second->text(0));
        // A different first cell proves the second arrow press loaded the other template, not just
        // the other name.
        QVERIFY(cellText() != firstText);
        WindowDriver::key(Qt::Key_Up);
        QCOMPARE(shown(), first->text(0));
        QCOMPARE(cellText(), firstText);

        // The unsaved edit is thrown away when Enter reads the template again, and focus stays in
        // the tree.
        d.window.F1Book1->SetTextSRC(1, 1, 1, QStringLiteral("改了没存"));
        WindowDriver::enter();
        QCOMPARE(cellText(), firstText);
        QCOMPARE(WindowDriver::focusedName(), QStringLiteral("TreeView1"));

        // Clicking the node that is already current reloads it the same way.
        d.window.F1Book1->SetTextSRC(1, 1, 1, QStringLiteral("改了没存"));
        const QRect rect = d.window.TreeView1->visualItemRect(first);
        QTest::mouseClick(d.window.TreeView1->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(cellText(), firstText);
    }

    void savesTheTemplateIntoTheRow()
    {
        Fixture f;
        // The report has SYBZ00 "0" and no file in the folder, so loading it raises the prompt.
        // The dialog script answers that prompt.
        addReport(f, 2, QStringLiteral("新模板"), QStringLiteral("0"), QStringLiteral("G"));
        f.commit();
        Designer d;
        QTreeWidgetItem *item = d.node(QStringLiteral("Ostrel"), QStringLiteral("新模板"));
        MessageDialogs::Script script;
        expectErrorDialog(script, nullptr); // no template file yet
        d.choose(item);
        d.window.F1Book1->SetTextSRC(1, 1, 1, QStringLiteral("[医院名称]新表"));
        d.window.speQSHS00->setValue(5);
        // Saving turns SYBZ00 to "1", stores the start row, and writes the sheet both into BBMB00
        // and into the Templet file. It also changes the node's mark, and it leaves no transaction
        // open.
        d.window.SaveClick();
        QCOMPARE(f.value(QStringLiteral("select SYBZ00 from XT_BBMC00 where BBXH00=2")).toString(),
                 QStringLiteral("1"));
        QCOMPARE(f.value(QStringLiteral("select QSHS00 from XT_BBMC00 where BBXH00=2")).toInt(), 5);
        const F1Sheet stored = F1BookFile::fromDocument(
            f.value(QStringLiteral("select BBMB00 from XT_BBMC00 where BBXH00=2")).toByteArray());
        QCOMPARE(stored.displayText(1, 1), QStringLiteral("[医院名称]新表"));
        QCOMPARE(F1BookFile::read(AppPath + QStringLiteral("Templet/新模板.vts")).displayText(1, 1),
                 QStringLiteral("[医院名称]新表"));
        QCOMPARE(item->data(0, TfrmReportBuild::MarkRole), QVariant(int(ReportBuild::MarkStored)));
        QVERIFY(!f.db().inTransaction());
    }

    // Typed as the user does: a double click on a cell lays the editor over it and the text typed
    // there goes into the cell when the editor is left; the data start row typed in its field
    // (Enter moves to the next); the template saved with both.
    void typedTemplateAndStartRowAreSaved()
    {
        Fixture f;
        addReport(f, 2, QStringLiteral("新模板"), QStringLiteral("0"), QStringLiteral("G"));
        f.commit();
        Designer d;
        WindowDriver w(&d.window);
        MessageDialogs::Script script;
        expectErrorDialog(script, nullptr); // no template file yet
        d.choose(d.node(QStringLiteral("Ostrel"), QStringLiteral("新模板")));
        TF1Book *book = d.window.F1Book1;
        // RangeRect is in the book's coordinates. Subtracting the viewport's offset gives the
        // point in the viewport, which is where the mouse events are sent.
        const QRect cell = book->RangeRect(F1Range::cell(2, 3));
        w.focus(book); // the window comes back after the message
        // The single click selects the cell first, so the double click acts on that selected cell.
        QTest::mouseClick(book->viewport(), Qt::LeftButton, {},
                          cell.center() - book->viewport()->geometry().topLeft());
        QTest::mouseDClick(book->viewport(), Qt::LeftButton, {},
                           cell.center() - book->viewport()->geometry().topLeft());
        // The editor gets focus only after the double click is handled, so the test waits for it.
        WAIT_COMPARE(WindowDriver::focusedName(), QStringLiteral("Edit1"));
        WindowDriver::type(QStringLiteral("Total [A]"));
        QCOMPARE(w.textOf("Edit1"), QStringLiteral("Total [A]"));

        // Moving to another page and focusing the start-row field leaves the editor. That writes
        // its text into cell (2, 3) and hides it.
        d.window.PageControl1->setCurrentIndex(1); // 报表参数信息
        w.focus("speQSHS00");
        QVERIFY(d.window.Edit1->isHidden());
        QCOMPARE(book->TextSRC(1, 2, 3), QStringLiteral("Total [A]"));
        // Ctrl+A selects the spin box's 3, so the typed 5 replaces it instead of giving 35.
        WindowDriver::key(Qt::Key_A, Qt::ControlModifier);
        WindowDriver::type(QStringLiteral("5"));
        // Enter in the start-row field moves focus to speQSLS00 rather than doing anything else.
        WindowDriver::enter();
        QCOMPARE(w.textOf("speQSHS00"), QStringLiteral("5"));
        QCOMPARE(WindowDriver::focusedName(), QStringLiteral("speQSLS00"));
        d.window.SaveClick();
        QCOMPARE(f.value(QStringLiteral("select QSHS00 from XT_BBMC00 where BBXH00=2")).toInt(), 5);
        const F1Sheet stored = F1BookFile::fromDocument(
            f.value(QStringLiteral("select BBMB00 from XT_BBMC00 where BBXH00=2")).toByteArray());
        QCOMPARE(stored.displayText(2, 3), QStringLiteral("Total [A]"));
    }

    // Dialogs are recorded as "title|text", so a message that starts with '|' is matched against
    // the text of an error dialog. Any other message is a plain box answered with Ok.
    void refusedSavesChangeNothing_data()
    {
        QTest::addColumn<int>("user");
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QString>("message");
        QTest::newRow("no right") << kKeeper << QStringLiteral("ok.vts")
                                  << QStringLiteral("您没有修改自定义报表的权限！");
        // A template name that leads out of the Templet folder makes the save fail with the
        // template-save error.
        QTest::newRow("template outside the folder")
            << kDemoUser << QStringLiteral("../../evil.vts") << QStringLiteral("|保存模板时失败!");
    }
    void refusedSavesChangeNothing()
    {
        QFETCH(int, user);
        QFETCH(QString, templateName);
        QFETCH(QString, message);
        // The fixture logs in as the given user. kKeeper lacks the right to change custom reports.
        Fixture f(user);
        addReport(f, 2, QStringLiteral("受保护"), QStringLiteral("0"), QStringLiteral("G"), QByteArray(),
                  templateName);
        f.commit();
        Designer d;
        MessageDialogs::Script script;
        QStringList dialogs;
        expectErrorDialog(script, &dialogs); // loading: no template file
        d.choose(d.node(QStringLiteral("Ostrel"), QStringLiteral("受保护")));
        d.window.F1Book1->SetTextSRC(1, 1, 1, QStringLiteral("改过"));
        // The answer has to be set up before SaveClick runs, because the dialog appears inside
        // that call.
        if (message.startsWith(QLatin1Char('|')))
            expectErrorDialog(script, &dialogs);
        else
            script.answer(QMessageBox::Ok);
        d.window.SaveClick();
        if (message.startsWith(QLatin1Char('|')))
            QVERIFY2(dialogs.last().contains(message), qPrintable(dialogs.last()));
        else
            QCOMPARE(script.messages().last().text, message);
        // Neither refusal touches the row: SYBZ00 stays "0" and BBMB00 stays empty.
        QCOMPARE(f.value(QStringLiteral("select SYBZ00 from XT_BBMC00 where BBXH00=2")).toString(),
                 QStringLiteral("0"));
        QVERIFY(
            f.value(QStringLiteral("select BBMB00 from XT_BBMC00 where BBXH00=2")).toByteArray().isEmpty());
        QVERIFY(!QFileInfo::exists(AppPath + QStringLiteral("evil.vts")));
    }

    void inCellEditorInsertsPlaceholders()
    {
        Fixture f;
        Designer d;
        d.choose(d.node(QStringLiteral("Ostrel"), QStringLiteral("入库汇总表")));
        TF1Book *book = d.window.F1Book1;
        // The selection and the text are set on cell (6, 1) before the double click opens the
        // editor over that same cell.
        book->SetSelection(6, 1, 6, 1);
        book->SetTextSRC(1, 6, 1, QStringLiteral("制表："));
        d.window.F1Book1DblClick(6, 1);
        QLineEdit *editor = d.window.Edit1;
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->text(), QStringLiteral("制表："));
        const QRect cell = book->RangeRect(F1Range::cell(6, 1));
        // The editor sits one pixel inside the cell's corner, offset by the book's place in the
        // window, and is two pixels wider than the cell.
        QCOMPARE(editor->geometry().topLeft(), cell.topLeft() + book->pos() + QPoint(1, 1));
        QCOMPARE(editor->width(), cell.width() + 2);
        // With the cursor after the first character, the placeholder is inserted between 制 and 表.
        editor->setCursorPosition(1);
        for (QAction *a : d.window.PopupMenu1->actions())
            if (a->text() == QStringLiteral("[制表人]"))
                a->trigger();
        QCOMPARE(editor->text(), QStringLiteral("制[制表人]表："));
        QCOMPARE(editor->cursorPosition(), int(editor->text().size())); // 1 + 5 + 2, kept in the text
        // Leaving the editor writes its text back into the cell, hides the editor, and records the
        // row it edited.
        d.window.Edit1Exit();
        QVERIFY(!editor->isVisible());
        QCOMPARE(book->TextSRC(1, 6, 1), QStringLiteral("制[制表人]表："));
        QCOMPARE(d.window.EditRow, 6);
    }

    void printTitlesEndAboveTheSelection()
    {
        Fixture f;
        Designer d;
        // The selection covers rows 5 to 8 and columns 1 to 3.
        d.window.F1Book1->SetSelection(5, 1, 8, 3);
        d.window.SetPrintTitlesClick();
        // IV and 65536 are the last column and the last row of the sheet. So the titles are whole
        // rows 1 to 7 plus the whole of column A, and clearing them empties the setting.
        QCOMPARE(d.window.F1Book1->PrintTitles(), QStringLiteral("A1:IV7,A1:A65536"));
        d.window.ClearPrintTitlesClick();
        QCOMPARE(d.window.F1Book1->PrintTitles(), QString());
    }

    void advancedPageSavesAReportAndItsParameters()
    {
        Fixture f;
        Designer d;
        d.choose(d.node(QStringLiteral("Ostrel"), QStringLiteral("入库汇总表")));
        // The advanced page opens in BROWSE mode on the current report, number 1, with Save
        // disabled.
        d.window.BtnAdvancedClick();
        QCOMPARE(d.window.PageControl1->currentIndex(), 2);
        QCOMPARE(d.window.Mode, QStringLiteral("BROWSE"));
        QCOMPARE(d.window.ReportFields.first().first->text(), QStringLiteral("1"));
        QVERIFY(!d.window.BtnSave->isEnabled());

        // A new report: its number typed, two parameters added in the grid.
        d.window.ReportFields.first().first->setFocus();
        QTest::mouseClick(d.window.BtnAdd, Qt::LeftButton);
        QCOMPARE(d.window.Mode, QStringLiteral("ADD"));
        QCOMPARE(d.window.ReportFields.at(1).first->text(), QStringLiteral("新报表"));
        MessageDialogs::Script script;
        script.answer(QMessageBox::Ok);
        // Saving with no report number is refused with a message, and nothing is written.
        d.window.BtnSaveClick(); // no number yet
        QCOMPARE(script.messages().value(0).text, QStringLiteral("请输入报表序号。"));
        QTest::keyClicks(d.window.ReportFields.first().first, QStringLiteral("7"));
        // The parameter rows go straight into the cached query. They reach the database only with
        // the report's save.
        Query &params = *d.window.qryParams;
        for (int n : {1, 2}) {
            params.Append();
            params.FieldByName(QStringLiteral("BBCSXH")).SetValue(n);
            params.FieldByName(QStringLiteral("CSMC00")).SetValue(QStringLiteral("参数%1").arg(n));
        }
        // One save writes the report row and both parameter rows, leaves BBMB00 empty, returns to
        // BROWSE and closes its transaction.
        d.window.BtnSaveClick();
        QCOMPARE(d.window.Mode, QStringLiteral("BROWSE"));
        QCOMPARE(f.value(QStringLiteral("select BBMC00 from XT_BBMC00 where BBXH00=7")).toString(),
                 QStringLiteral("新报表"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from XT_BBCS00 where BBXH00=7")), 2);
        QVERIFY(
            f.value(QStringLiteral("select BBMB00 from XT_BBMC00 where BBXH00=7")).toByteArray().isEmpty());
        QVERIFY(!f.db().inTransaction());
    }

    // The parameters typed in the grid as the user does: 增加 with the grid last in use appends a
    // row with the cursor in its first column, Enter moves from column to column, a number column
    // refuses a text with its title and clears it; what was typed is saved and shown.
    void typedParametersAreSaved()
    {
        Fixture f;
        Designer d;
        d.choose(d.node(QStringLiteral("Ostrel"), QStringLiteral("入库汇总表")));
        d.window.BtnAdvancedClick();
        // The driver's grid helpers act on DBGrid1.
        WindowDriver w(&d.window, "DBGrid1");
        const int before = w.rowCount();
        w.focus("DBGrid1");
        // With the grid last in use, Add puts the page in EDIT mode and appends a parameter row
        // instead of a report.
        w.click("BtnAdd");
        QCOMPARE(d.window.Mode, QStringLiteral("EDIT"));
        QCOMPARE(w.rowCount(), before + 1);
        QVERIFY(d.window.DBGrid1->isAncestorOf(WindowDriver::focused()) ||
                WindowDriver::focused() == d.window.DBGrid1);
        QCOMPARE(d.window.DBGrid1->currentColumn(), w.column("BBCSXH"));

        MessageDialogs::Script script;
        script.answer(QMessageBox::Ok);
        // A text in the number column is refused with the column's message, the cell is emptied,
        // and the cursor still moves on to GCCSXH.
        WindowDriver::type(QStringLiteral("x"));
        WindowDriver::enter();
        QCOMPARE(script.messages().value(0).text, QStringLiteral("报表参数序号输入有误!"));
        QCOMPARE(w.cellText(-1, "BBCSXH"), QString());
        QCOMPARE(d.window.DBGrid1->currentColumn(), w.column("GCCSXH"));
        // typeCell fills the cell without moving the current column.
        w.typeCell(-1, "BBCSXH", QStringLiteral("9"));
        QCOMPARE(d.window.DBGrid1->currentColumn(), w.column("GCCSXH"));
        WindowDriver::type(QStringLiteral("3"));
        WindowDriver::enter();
        QCOMPARE(d.window.DBGrid1->currentColumn(), w.column("CSMC00"));
        WindowDriver::type(QStringLiteral("KSBH"));
        WindowDriver::enter();
        QCOMPARE(d.window.DBGrid1->currentColumn(), w.column("ZDDM00"));
        // The appended row is the last one, so its index equals the row count taken before Add.
        QCOMPARE(WindowDriver::shownInView(d.window.DBGrid1, before, w.column("CSMC00")),
                 QStringLiteral("KSBH"));
        QCOMPARE(WindowDriver::shownInView(d.window.DBGrid1, before, w.column("BBCSXH")),
                 QStringLiteral("9"));

        w.click("BtnSave");
        QCOMPARE(d.window.Mode, QStringLiteral("BROWSE"));
        // The typed values are checked joined as "number:number:name" in the saved row of report
        // 1.
        QCOMPARE(f.value(QStringLiteral("select BBCSXH||':'||GCCSXH||':'||CSMC00 from XT_BBCS00 "
                                        "where BBXH00=1 and BBCSXH=9"))
                     .toString(),
                 QStringLiteral("9:3:KSBH"));
        QVERIFY(!f.db().inTransaction());
    }

    // A number field holding a text is refused with a message; nothing is stored until it is mended.
    void aNumberFieldTakesWholeNumbersOnly_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("report number") << "BBXH00"
                                       << "abc"
                                       << "报表序号必须是整数。";
        QTest::newRow("data start row") << "QSHS00"
                                        << "6a"
                                        << "数据起始行数必须是整数。";
        QTest::newRow("shown columns") << "XSLS00"
                                       << "1.5"
                                       << "显示列数必须是整数。";
    }
    void aNumberFieldTakesWholeNumbersOnly()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        Fixture f;
        Designer d;
        d.window.BtnAdvancedClick();
        // Add on the advanced page starts a new report in ADD mode, with its fields empty.
        d.window.BtnAddClick();
        const int before = f.count(QStringLiteral("select count(*) from XT_BBMC00"));
        // The report number is typed first so that only the field under test is wrong. In the
        // BBXH00 row the two editors are the same field, so selectAll lets the typed text replace
        // the 9.
        QLineEdit *number = d.window.findChild<QLineEdit *>(QStringLiteral("edtBBXH00"));
        QLineEdit *edit = d.window.findChild<QLineEdit *>(QStringLiteral("edt") + field);
        QTest::keyClicks(number, QStringLiteral("9"));
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        MessageDialogs::Script script;
        script.answer(QMessageBox::Ok);
        QTest::mouseClick(d.window.BtnSave, Qt::LeftButton);
        QCOMPARE(script.messages().value(0).text, message);
        // A refused save keeps ADD mode, puts focus on the bad field and stores no row.
        QCOMPARE(d.window.Mode, QStringLiteral("ADD"));
        QVERIFY(edit->hasFocus());
        QCOMPARE(f.count(QStringLiteral("select count(*) from XT_BBMC00")), before);
        // After the field is mended to 5, the same save succeeds and adds exactly one report row.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("5"));
        QTest::mouseClick(d.window.BtnSave, Qt::LeftButton);
        QCOMPARE(d.window.Mode, QStringLiteral("BROWSE"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from XT_BBMC00")), before + 1);
    }

    // The font command sets the colour chosen in its dialog into the selected cells' format.
    void theFontCommandSetsTheColour()
    {
        Fixture f;
        Designer d;
        d.window.F1Book1->SetSelection(2, 2, 3, 3);
        MessageDialogs::Script script;
        // The handler picks 红色 in the dialog's FontColor box and accepts, as a user would.
        script.handleDialog([](QDialog &dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("字体"));
            auto *colour = dialog.findChild<QComboBox *>(QStringLiteral("FontColor"));
            QVERIFY(colour);
            colour->setCurrentIndex(colour->findText(QStringLiteral("红色")));
            dialog.accept();
        });
        d.window.Commands->FontClick();
        QCOMPARE(d.window.F1Book1->ReadFont().Color, F1::fromQColor(Qt::red));
        // A cell outside the earlier selection keeps a colour other than red.
        d.window.F1Book1->SetSelection(5, 5, 5, 5);
        QVERIFY(d.window.F1Book1->ReadFont().Color != F1::fromQColor(Qt::red)); // only the selection
    }

    void aFailingThirdParameterChangesNothing()
    {
        Fixture f;
        Designer d;
        d.window.BtnAdvancedClick();
        d.window.BtnAddClick();
        QTest::keyClicks(d.window.ReportFields.first().first, QStringLiteral("8"));
        Query &params = *d.window.qryParams;
        // Report 8 gets three parameter rows, and the third repeats number 2. The save fails on
        // that row.
        for (int n : {1, 2, 2}) { // the third repeats the second's number
            params.Append();
            params.FieldByName(QStringLiteral("BBCSXH")).SetValue(n);
        }
        MessageDialogs::Script script;
        QStringList dialogs;
        expectErrorDialog(script, &dialogs);
        d.window.BtnSaveClick();
        QVERIFY(dialogs.value(0).startsWith(QStringLiteral("出错|存盘时出错!")));
        // Neither the report row nor any parameter row stays stored after the failure, and no
        // transaction is left open.
        QCOMPARE(f.count(QStringLiteral("select count(*) from XT_BBMC00 where BBXH00=8")), 0);
        QCOMPARE(f.count(QStringLiteral("select count(*) from XT_BBCS00 where BBXH00=8")), 0);
        QVERIFY(!f.db().inTransaction());
        // The changes wait for a correction.
        QCOMPARE(d.window.Mode, QStringLiteral("ADD"));
        QCOMPARE(params.RecordCount(), 3);
        params.MoveTo(2);
        params.FieldByName(QStringLiteral("BBCSXH")).SetValue(3);
        d.window.BtnSaveClick();
        QCOMPARE(f.count(QStringLiteral("select count(*) from XT_BBCS00 where BBXH00=8")), 3);
    }

    void deletingAParameterWhileEditingWaitsForTheSave()
    {
        Fixture f;
        Designer d;
        d.choose(d.node(QStringLiteral("Ostrel"), QStringLiteral("入库汇总表")));
        d.window.BtnAdvancedClick();
        // EDIT mode on report 1, whose two parameters the fixture provides.
        d.window.BtnEditClick();
        d.window.DBGrid1->setFocus();
        // Focus moves from the grid to a report field, so the grid is the last to have lost focus.
        // Delete then removes the current parameter.
        d.window.ReportFields.first().first->setFocus(); // the grid lost the focus last
        QCOMPARE(d.window.qryParams->RecordCount(), 2);
        MessageDialogs::Script script;
        script.answer(QMessageBox::Yes);
        // The delete changes only the cached rows, and the database keeps both parameters until a
        // save.
        d.window.BtnDeleteClick();
        QCOMPARE(d.window.qryParams->RecordCount(), 1);
        QCOMPARE(f.count(QStringLiteral("select count(*) from XT_BBCS00 where BBXH00=1")), 2);
        // Cancel brings back the deleted row and returns to BROWSE.
        d.window.BtnCancelClick();
        QCOMPARE(d.window.qryParams->RecordCount(), 2);
        QCOMPARE(d.window.Mode, QStringLiteral("BROWSE"));

        // Deleting the whole report takes its parameters with it.
        d.window.DBGrid1->setFocus();
        d.window.ReportFields.at(1).first->setFocus();
        // Here a report field is the last to lose focus, so Delete asks about the whole report.
        // Confirming it removes the report row and its parameter rows together.
        d.window.memXSSJY0->setFocus(); // a report field lost the focus last
        script.answer(QMessageBox::Yes);
        d.window.BtnDeleteClick();
        QCOMPARE(f.count(QStringLiteral("select count(*) from XT_BBMC00 where BBXH00=1")), 0);
        QCOMPARE(f.count(QStringLiteral("select count(*) from XT_BBCS00 where BBXH00=1")), 0);
        QCOMPARE(script.messages().last().text, QStringLiteral("真得要删除整个报表(包括参数信息)吗?"));
    }
};

// Creates the application object and runs every private slot of the class as a test.
QTEST_MAIN(TestReportBuild)
#include "tst_reportbuild.moc"
