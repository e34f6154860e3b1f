// The data grid over a real query: columns, display, footers, the entry windows' keyboard rules,
// selection order, sorting, the record filter and the wheel, driven with QTest.
#include "DataGrid.h"
#include "DisplayFormat.h"
#include "HisConnection.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "UpdateSql.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A database file of its own with one table of document lines.
struct LineDb
{
    QTemporaryDir dir;
    HisConnection db;
    LineDb()
    {
        db.open(dir.filePath(QStringLiteral("grid.db")));
        db.execScript(QStringLiteral(
            "CREATE TABLE T_LINE(ID INTEGER, INVNO TEXT, NAME TEXT, QTY NUMBER, PRICE NUMBER, "
            "KIND TEXT, FLAG TEXT, MADE TEXT, REMARK TEXT);"
            "INSERT INTO T_LINE VALUES(1,'F1','监护仪',2,1500.5,'1','1','2024-03-05 00:00:00','a');"
            "INSERT INTO T_LINE VALUES(2,'F1','呼吸机',1,30000,'2','2','2024-03-06 14:30:00',NULL);"
            "INSERT INTO T_LINE VALUES(3,'F2','输液泵',4,800,'1','1',NULL,'c');"
            "COMMIT;"));
        db.commit();
    }
};

QList<GridColumn> lineColumns()
{
    GridColumn id(QStringLiteral("ID"), QStringLiteral("序号"), 40);
    id.readOnly = true;
    GridColumn invno(QStringLiteral("INVNO"), QStringLiteral("发票号"));
    invno.footerKind = FooterKind::Text;
    invno.footerText = QStringLiteral("合计：");
    GridColumn name(QStringLiteral("NAME"), QStringLiteral("资产名称"));
    name.readOnly = true;
    name.footerKind = FooterKind::Count;
    GridColumn qty(QStringLiteral("QTY"), QStringLiteral("数量"));
    qty.allowedChars = QStringLiteral("0123456789.");
    qty.footerKind = FooterKind::Sum;
    GridColumn price(QStringLiteral("PRICE"), QStringLiteral("单价"));
    price.displayFormat = QStringLiteral("#,##0.00");
    price.footerKind = FooterKind::Sum;
    GridColumn kind(QStringLiteral("KIND"), QStringLiteral("是否折旧"));
    kind.keyList = QStringList{QStringLiteral("2"), QStringLiteral("1")};
    kind.pickList = QStringList{QStringLiteral("否"), QStringLiteral("是")};
    GridColumn flag(QStringLiteral("FLAG"), QStringLiteral("附件"));
    flag.checkBox = true;
    flag.readOnly = true;
    flag.keyList = QStringList{QStringLiteral("1"), QStringLiteral("2")};
    GridColumn made(QStringLiteral("MADE"), QStringLiteral("生产日期"));
    made.visible = false;
    GridColumn remark(QStringLiteral("REMARK"), QStringLiteral("备注"));
    return {id, invno, name, qty, price, kind, flag, made, remark};
}

struct LineGrid
{
    LineDb data;
    Query query{&data.db};
    UpdateSql update;
    DataGrid grid;
    LineGrid()
    {
        update.InsertSQL =
            QStringLiteral("insert into T_LINE(ID,INVNO,NAME,QTY) values(:ID,:INVNO,:NAME,:QTY)");
        update.ModifySQL = QStringLiteral("update T_LINE set INVNO=:INVNO, QTY=:QTY where ID=:OLD_ID");
        update.DeleteSQL = QStringLiteral("delete from T_LINE where ID=:OLD_ID");
        query.setObjectName(QStringLiteral("qryLines"));
        query.setCachedUpdates(true);
        query.setUpdateObject(&update);
        query.SetSQL(QStringLiteral("select * from T_LINE order by ID"));
        query.Open();
        grid.setObjectName(QStringLiteral("dbgLines"));
        grid.setQuery(&query);
        grid.setColumns(lineColumns());
        grid.resize(900, 300);
        grid.show();
        grid.activateWindow();
        if (!QTest::qWaitForWindowActive(&grid))
            qFatal("the grid's window did not become active");
        grid.setFocus();
    }
    int col(const char *field) const { return grid.columnIndexByField(QString::fromLatin1(field)); }
    QString value(int queryRow, const char *field)
    {
        return Field::valueText(query.value(queryRow, query.fieldIndex(QString::fromLatin1(field))));
    }
    void editable()
    {
        grid.setReadOnly(false);
        EditRules &rules = grid.editRules();
        rules.enterStopFields = QStringList{QStringLiteral("NAME")};
        rules.appendOnEnterPastEnd = true;
        rules.appendOnDown = true;
        rules.copyOnAppend = QStringList{QStringLiteral("INVNO")};
    }
};

} // namespace

class TestDataGrid : public QObject
{
    Q_OBJECT

private slots:
    void floatFormatsAndMasks_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two decimals") << "0.00" << 0.791666 << "0.79";
        QTest::newRow("half away from zero") << "0.00" << 0.125 << "0.13";
        QTest::newRow("thousands") << "#,##0.00" << 1234567.5 << "1,234,567.50";
        QTest::newRow("money negative") << "#,##0.00;;'  '" << -1234.5 << "-1,234.50";
        QTest::newRow("money zero") << "#,##0.00;;'  '" << 0.0 << "  ";
        QTest::newRow("optional digits") << "0.##" << 2.5 << "2.5";
        QTest::newRow("no format") << "" << 3.0 << "3";
    }
    void floatFormatsAndMasks()
    {
        QFETCH(QString, format);
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(DisplayFormat::formatFloat(format, value), expected);
        const QString mask = QStringLiteral("0000\\.00\\.00;0;_");
        QCOMPARE(DisplayFormat::formatMaskText(mask, QStringLiteral("20060307")),
                 QStringLiteral("2006.03.07"));
        QCOMPARE(DisplayFormat::parseEditMask(mask).storedText(QStringLiteral("2006.03.07")),
                 QStringLiteral("20060307"));
        QCOMPARE(DisplayFormat::parseEditMask(mask).storedText(QStringLiteral("____.__.__")), QString());
    }

    void columnsShowFieldsAsConfigured()
    {
        LineGrid t;
        QCOMPARE(t.grid.columnCount(), 9);
        QCOMPARE(t.grid.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("资产名称"));
        QCOMPARE(t.grid.cellText(0, t.col("PRICE")), QStringLiteral("1,500.50"));
        QCOMPARE(t.grid.cellText(1, t.col("KIND")), QStringLiteral("否")); // stored "2"
        QCOMPARE(t.grid.cellText(0, t.col("KIND")), QStringLiteral("是"));
        QCOMPARE(t.grid.model()->index(0, t.col("FLAG")).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(t.grid.model()->index(1, t.col("FLAG")).data(Qt::CheckStateRole).toInt(),
                 int(Qt::Unchecked));
        QVERIFY(t.grid.isColumnHidden(t.col("MADE")));
        QCOMPARE(t.grid.columnKind(t.col("MADE")), FieldKind::DateTime);
        QCOMPARE(t.grid.columnKind(t.col("QTY")), FieldKind::Integer);
        QCOMPARE(t.grid.columnKind(t.col("PRICE")), FieldKind::Float);
        QCOMPARE(t.grid.columnKind(t.col("NAME")), FieldKind::String);
        // Numbers lean right unless the column says otherwise.
        const auto align =
            t.grid.model()->index(0, t.col("QTY")).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
        QVERIFY(align & Qt::AlignRight);
        QCOMPARE(t.grid.columnIndexByField(QStringLiteral("remark")), 8);
        QCOMPARE(t.grid.columnIndexByField(QStringLiteral("NOPE")), -1);

        // Width and visibility follow the column list, also after a move.
        t.grid.setColumnWidth(t.col("REMARK"), 133);
        QCOMPARE(t.grid.horizontalHeader()->sectionSize(t.col("REMARK")), 133);
        t.grid.moveColumn(t.col("REMARK"), 0);
        QCOMPARE(t.grid.column(0).fieldName, QStringLiteral("REMARK"));
        QCOMPARE(t.grid.horizontalHeader()->sectionSize(0), 133);
        QVERIFY(t.grid.isColumnHidden(t.col("MADE")));
        QCOMPARE(t.grid.cellText(0, 0), QStringLiteral("a"));
        t.grid.setColumnVisible(t.col("MADE"), true);
        QVERIFY(!t.grid.isColumnHidden(t.col("MADE")));
        QVERIFY(t.grid.cellText(1, t.col("MADE")).contains(QStringLiteral("14:30")));
        QVERIFY(!t.grid.cellText(0, t.col("MADE")).contains(QLatin1Char(':'))); // a date alone

        // A user dragging a title moves the column in the list.
        t.grid.horizontalHeader()->moveSection(1, 3);
        QTRY_COMPARE(t.grid.column(3).fieldName, QStringLiteral("ID"));
    }

    // Two-level titles ("金额|数量") take two rows: the group's heading spans its neighbouring
    // columns, whose rule stops below it; a title of one level spans both rows.
    void twoLevelTitlesTakeTwoRows()
    {
        LineGrid t;
        const int oneRow = t.grid.horizontalHeader()->height();
        t.grid.setColumnTitle(t.col("QTY"), QStringLiteral("金额|数量"));
        t.grid.setColumnTitle(t.col("PRICE"), QStringLiteral("金额|单价"));
        QTRY_VERIFY(t.grid.horizontalHeader()->height() > oneRow);
        QHeaderView *header = t.grid.horizontalHeader();
        const QImage image = header->grab().toImage();
        const QRgb rule = header->palette().color(QPalette::Mid).rgb();
        const int h = header->height();
        const int inGroup = header->sectionViewportPosition(t.col("PRICE")) - 1;
        QVERIFY(image.pixel(inGroup, 2) != rule);
        QCOMPARE(image.pixel(inGroup, h - 4), rule);
        const int single = header->sectionViewportPosition(t.col("QTY")) - 1; // after the name
        QCOMPARE(image.pixel(single, 2), rule);
        QCOMPARE(titleLevels(QStringLiteral("本期增加|数量")).group, QStringLiteral("本期增加"));
        QCOMPARE(titleLevels(QStringLiteral("本期增加|数量")).leaf, QStringLiteral("数量"));
        QCOMPARE(titleLevels(QStringLiteral("摘要")).group, QString());
        // back to one level: one row again
        t.grid.setColumnTitle(t.col("QTY"), QStringLiteral("数量"));
        t.grid.setColumnTitle(t.col("PRICE"), QStringLiteral("单价"));
        QTRY_COMPARE(t.grid.horizontalHeader()->height(), oneRow);
    }

    // The model keeps the item-model contract (signals, indexes, roles) through everything a
    // window does with a grid: columns, filters, sorting, requeries, appended, edited and deleted
    // lines.
    void modelKeepsTheItemModelContract()
    {
        LineGrid t;
        QAbstractItemModelTester tester(t.grid.model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        t.editable();
        t.grid.setRecordFilter([](const Query &q, int row) {
            return q.value(row, q.fieldIndex(QStringLiteral("INVNO"))) == QStringLiteral("F1");
        });
        t.grid.clearRecordFilter();
        t.grid.setSortMarker(t.col("QTY"), SortMarker::Up);
        t.grid.clearSortMarkers();
        t.grid.moveColumn(t.col("QTY"), 0);
        t.grid.setColumnVisible(t.col("REMARK"), false);
        t.grid.setColumns(lineColumns());
        t.grid.setCurrentCell(2, t.col("QTY"));
        QVERIFY(t.grid.appendLine());
        t.grid.setCurrentCell(3, t.col("QTY"));
        QVERIFY(t.grid.model()->setData(t.grid.model()->index(3, t.col("QTY")), QStringLiteral("6")));
        QCOMPARE(t.value(3, "QTY"), QStringLiteral("6"));
        t.grid.editRules().confirmDelete = false;
        QVERIFY(t.grid.deleteCurrentLine());
        QCOMPARE(t.grid.rowCount(), 3);
        t.query.Close();
        QCOMPARE(t.grid.rowCount(), 0);
        t.query.Open();
        QCOMPARE(t.grid.rowCount(), 3);
    }

    // Lines typed into a grid whose query was opened empty show their amounts in the column's
    // format, as the footer does.
    void linesTypedIntoAnEmptyGridKeepTheColumnsFormat()
    {
        LineGrid t;
        t.query.SetSQL(QStringLiteral("select * from T_LINE where ID < 0"));
        t.query.Open();
        t.editable();
        QCOMPARE(t.grid.rowCount(), 0);
        QCOMPARE(t.grid.cellText(0, t.col("PRICE")), QString()); // asked before any value exists
        QVERIFY(t.grid.appendLine());
        QVERIFY(t.grid.model()->setData(t.grid.model()->index(0, t.col("PRICE")), QStringLiteral("24000")));
        QCOMPARE(t.grid.cellText(0, t.col("PRICE")), QStringLiteral("24,000.00"));
        QCOMPARE(t.grid.footerText(t.col("PRICE")), QStringLiteral("24,000.00"));
    }

    void columnsFollowTheQueryWithoutColumnsOfTheirOwn()
    {
        LineDb data;
        Query q(&data.db);
        q.SetSQL(QStringLiteral("select ID, NAME from T_LINE"));
        DataGrid grid;
        grid.setQuery(&q);
        QCOMPARE(grid.columnCount(), 0);
        q.Open();
        QCOMPARE(grid.columnCount(), 2);
        QCOMPARE(grid.column(1).caption(), QStringLiteral("NAME"));
        QCOMPARE(grid.rowCount(), 3);
    }

    void footersFollowTheRowsShown()
    {
        LineGrid t;
        QCOMPARE(t.grid.footerText(t.col("INVNO")), QStringLiteral("合计："));
        QCOMPARE(t.grid.footerValue(t.col("NAME")).toInt(), 3);
        QCOMPARE(t.grid.footerValue(t.col("QTY")).toDouble(), 7.0);
        QCOMPARE(t.grid.footerText(t.col("PRICE")), QStringLiteral("32,300.50"));
        QCOMPARE(t.grid.footerText(t.col("REMARK")), QString());

        t.query.MoveTo(1);
        t.query.FieldByName(QStringLiteral("QTY")).SetValue(QStringLiteral("10"));
        QCOMPARE(t.grid.footerValue(t.col("QTY")).toDouble(), 16.0);
        t.grid.setRecordFilter([](const Query &q, int row) {
            return q.value(row, q.fieldIndex(QStringLiteral("INVNO"))) == QStringLiteral("F1");
        });
        QCOMPARE(t.grid.footerValue(t.col("NAME")).toInt(), 2);
        QCOMPARE(t.grid.footerValue(t.col("QTY")).toDouble(), 12.0);

        // The footer row sits under the cells, in line with the titles.
        auto *footer = t.grid.findChildren<QWidget *>().last();
        QVERIFY(footer->isVisible());
        QCOMPARE(footer->geometry().top(), t.grid.viewport()->geometry().bottom() + 1);
    }

    void recordFilterSurvivesRequery()
    {
        LineGrid t;
        t.grid.setRecordFilter([](const Query &q, int row) {
            return q.value(row, q.fieldIndex(QStringLiteral("QTY"))).toInt() > 1;
        });
        QCOMPARE(t.grid.rowCount(), 2);
        QCOMPARE(t.grid.queryRow(1), 2);
        // The query's current row is one of the rows shown.
        QCOMPARE(t.query.RecNo(), t.grid.queryRow(t.grid.currentRow()));
        t.query.Open();
        QCOMPARE(t.grid.rowCount(), 2);
        t.grid.clearRecordFilter();
        QCOMPARE(t.grid.rowCount(), 3);
    }

    void rowColoursComeFromTheCallback()
    {
        LineGrid t;
        t.grid.setRowColors([](const Query &q, int row) {
            RowColors c;
            if (q.value(row, q.fieldIndex(QStringLiteral("FLAG"))) == QStringLiteral("1"))
                c.background = QColor(232, 245, 255);
            return c;
        });
        QCOMPARE(t.grid.model()->index(0, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(232, 245, 255));
        QVERIFY(!t.grid.model()->index(1, 3).data(Qt::BackgroundRole).isValid());
    }

    void enterWalksTheEditableColumnsAndAppendsAfterTheCheck()
    {
        LineGrid t;
        t.editable();
        int checks = 0;
        bool pass = false;
        t.grid.setLineCheck([&] {
            ++checks;
            return pass;
        });
        t.grid.setCurrentCell(0, t.col("ID"));
        QSignalSpy exited(&t.grid, &DataGrid::columnExited);
        // ID read-only -> INVNO; NAME read-only but a stop field; QTY, PRICE, KIND;
        // FLAG read-only, MADE hidden -> REMARK.
        const char *expected[] = {"INVNO", "NAME", "QTY", "PRICE", "KIND", "REMARK"};
        for (const char *field : expected) {
            QTest::keyClick(&t.grid, Qt::Key_Return);
            QCOMPARE(t.grid.column(t.grid.currentColumn()).fieldName, QString::fromLatin1(field));
        }
        QCOMPARE(exited.count(), 6);
        QCOMPARE(exited.at(1).at(0).toInt(), t.col("INVNO"));
        // Past the last column of a line that has a next one: on to that line, nothing checked
        // nor appended.
        QTest::keyClick(&t.grid, Qt::Key_Return);
        QCOMPARE(t.grid.currentRow(), 1);
        QCOMPARE(t.grid.currentColumn(), 0);
        QCOMPARE(checks, 0);
        QCOMPARE(t.query.RecordCount(), 3);
        // Past the last column of the last line: the line check refuses, nothing appended.
        t.grid.setCurrentCell(2, t.col("REMARK"));
        QTest::keyClick(&t.grid, Qt::Key_Return);
        QCOMPARE(checks, 1);
        QCOMPARE(t.query.RecordCount(), 3);
        QCOMPARE(t.grid.currentRow(), 2);
        // It passes: a line is appended at the end, copying the invoice number of the line left.
        pass = true;
        QSignalSpy appended(&t.grid, &DataGrid::lineAppended);
        QTest::keyClick(&t.grid, Qt::Key_Return);
        QCOMPARE(t.query.RecordCount(), 4);
        QCOMPARE(appended.count(), 1);
        QCOMPARE(t.grid.currentRow(), 3);
        QCOMPARE(t.grid.currentColumn(), 0);
        QCOMPARE(t.value(3, "INVNO"), QStringLiteral("F2"));
        QCOMPARE(t.query.RecNo(), 3);
    }

    void downOnTheLastLineAppendsOnce()
    {
        LineGrid t;
        t.editable();
        t.grid.setCurrentCell(2, t.col("QTY"));
        QTest::keyClick(&t.grid, Qt::Key_Down);
        QCOMPARE(t.query.RecordCount(), 4);
        QCOMPARE(t.value(3, "INVNO"), QStringLiteral("F2"));
        // A new line nobody typed in is not followed by another.
        QTest::keyClick(&t.grid, Qt::Key_Down);
        QCOMPARE(t.query.RecordCount(), 4);
        // Once something is typed, Down appends again.
        t.grid.setCurrentCell(3, t.col("QTY"));
        QTest::keyClicks(&t.grid, QStringLiteral("5"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(t.value(3, "QTY"), QStringLiteral("5"));
        QCOMPARE(t.query.RecordCount(), 5);
        // Up and Down elsewhere only move.
        t.grid.setCurrentCell(0, t.col("QTY"));
        QTest::keyClick(&t.grid, Qt::Key_Down);
        QCOMPARE(t.grid.currentRow(), 1);
        QCOMPARE(t.query.RecNo(), 1);
        QCOMPARE(t.query.RecordCount(), 5);

        // A read-only grid never appends.
        t.grid.setReadOnly(true);
        t.grid.setCurrentCell(4, 0);
        QTest::keyClick(&t.grid, Qt::Key_Down);
        QCOMPARE(t.query.RecordCount(), 5);
    }

    void tabWrapsAndInsertIsIgnored()
    {
        LineGrid t;
        t.editable();
        t.grid.setCurrentCell(0, t.col("REMARK"));
        QTest::keyClick(&t.grid, Qt::Key_Tab);
        QCOMPARE(t.grid.currentRow(), 1);
        QCOMPARE(t.grid.currentColumn(), 0);
        QTest::keyClick(&t.grid, Qt::Key_Backtab);
        QCOMPARE(t.grid.currentRow(), 0);
        QCOMPARE(t.grid.currentColumn(), t.col("REMARK"));
        QTest::keyClick(&t.grid, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(t.grid.currentColumn(), t.col("FLAG")); // the hidden date column is passed over
        QTest::keyClick(&t.grid, Qt::Key_Insert);
        QCOMPARE(t.query.RecordCount(), 3);
    }

    // Tab past the last cell of the last line leaves the grid for the next control, Shift+Tab
    // before the first cell of the first line for the previous one, from the cell editor too;
    // inside the grid both wrap from line to line, read-only or not. An empty grid is passed.
    void tabLeavesTheGridAtItsEdges_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("editable") << false;
        QTest::newRow("read-only") << true;
    }
    void tabLeavesTheGridAtItsEdges()
    {
        QFETCH(bool, readOnly);
        LineDb data;
        Query query(&data.db);
        query.SetSQL(QStringLiteral("select * from T_LINE order by ID"));
        query.Open();
        QWidget window;
        auto *before = new QLineEdit(&window);
        auto *grid = new DataGrid(&window);
        auto *after = new QLineEdit(&window);
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *w :
             {static_cast<QWidget *>(before), static_cast<QWidget *>(grid), static_cast<QWidget *>(after)})
            layout->addWidget(w);
        grid->setQuery(&query);
        grid->setColumns(lineColumns());
        grid->setReadOnly(readOnly);
        window.resize(900, 300);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const int last = grid->columnIndexByField(QStringLiteral("REMARK"));

        grid->setFocus();
        grid->setCurrentCell(1, last);
        QTest::keyClick(grid, Qt::Key_Tab);
        QCOMPARE(grid->currentRow(), 2);
        QCOMPARE(grid->currentColumn(), 0);
        QVERIFY(grid->hasFocus());
        grid->setCurrentCell(2, last);
        QTest::keyClick(grid, Qt::Key_Tab);
        QVERIFY(after->hasFocus());

        grid->setFocus();
        grid->setCurrentCell(1, 0);
        QTest::keyClick(grid, Qt::Key_Backtab);
        QCOMPARE(grid->currentRow(), 0);
        QCOMPARE(grid->currentColumn(), last);
        QVERIFY(grid->hasFocus());
        grid->setCurrentCell(0, 0);
        QTest::keyClick(grid, Qt::Key_Tab, Qt::ShiftModifier);
        QVERIFY(before->hasFocus());

        if (!readOnly) {
            // typed over the last cell: the text counts, and Tab goes on out of the grid
            grid->setFocus();
            grid->setCurrentCell(2, last);
            QTest::keyClicks(grid, QStringLiteral("x"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(Field::valueText(query.value(2, query.fieldIndex(QStringLiteral("REMARK")))),
                     QStringLiteral("x"));
            QVERIFY(after->hasFocus());
        }

        query.Close();
        query.SetSQL(QStringLiteral("select * from T_LINE where ID < 0"));
        query.Open();
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Tab);
        QVERIFY(after->hasFocus());
    }

    void ctrlDeleteAsksFirst()
    {
        LineGrid t;
        t.editable();
        t.grid.setCurrentCell(1, 1);
        MessageDialogs::Script script;
        script.answer(QMessageBox::Cancel);
        script.answer(QMessageBox::Ok);
        QTest::keyClick(&t.grid, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(t.query.RecordCount(), 3);
        QTest::keyClick(&t.grid, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(t.query.RecordCount(), 2);
        QCOMPARE(script.messages().size(), 2);
        QCOMPARE(t.value(1, "ID"), QStringLiteral("3"));
        // The deletion is cached until applied.
        QVERIFY(t.query.UpdatesPending());
        t.query.ApplyUpdates();
        t.data.db.commit();
        Query check(&t.data.db);
        check.SetSQL(QStringLiteral("select count(*) N from T_LINE"));
        check.Open();
        QCOMPARE(check.FieldByName(QStringLiteral("N")).AsInteger(), 2);
    }

    void cellEditorsStoreWhatTheColumnSays()
    {
        LineGrid t;
        t.editable();
        // Only the allowed characters reach a number column.
        t.grid.setCurrentCell(0, t.col("QTY"));
        QTest::keyClicks(&t.grid, QStringLiteral("a1")); // the first key allowed opens the editor
        QVERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("a2.5"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(t.value(0, "QTY"), QStringLiteral("12.5"));
        QCOMPARE(t.grid.column(t.grid.currentColumn()).fieldName, QStringLiteral("PRICE"));
        QCOMPARE(t.query.state(), Query::State::Edit);

        // A pick list stores the value behind the chosen text.
        t.grid.setCurrentCell(0, t.col("KIND"));
        QTest::keyClick(&t.grid, Qt::Key_F2);
        auto *combo = qobject_cast<QComboBox *>(QApplication::focusWidget());
        QVERIFY(combo);
        QCOMPARE(combo->currentText(), QStringLiteral("是"));
        combo->setCurrentIndex(0);
        QTest::keyClick(combo, Qt::Key_Return);
        QCOMPARE(t.value(0, "KIND"), QStringLiteral("2"));
        QCOMPARE(t.grid.cellText(0, t.col("KIND")), QStringLiteral("否"));

        // A masked date column stores the digits only.
        t.grid.updateColumn(t.col("REMARK"),
                            [](GridColumn &c) { c.editMask = QStringLiteral("0000\\.00\\.00;0;_"); });
        t.grid.setCurrentCell(1, t.col("REMARK"));
        QTest::keyClick(&t.grid, Qt::Key_F2);
        auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(edit);
        edit->home(false);
        QTest::keyClicks(edit, QStringLiteral("20060307"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(t.value(1, "REMARK"), QStringLiteral("20060307"));
        QCOMPARE(t.grid.cellText(1, t.col("REMARK")), QStringLiteral("2006.03.07"));

        // A column of a declared length takes no more characters than that, typed as they come.
        t.grid.updateColumn(t.col("REMARK"), [](GridColumn &c) {
            c.editMask.clear();
            c.maxLength = 5;
        });
        t.grid.setCurrentCell(2, t.col("REMARK"));
        QTest::keyClicks(&t.grid, QStringLiteral("a")); // opens the cell's editor
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("bcdefgh"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(t.value(2, "REMARK"), QStringLiteral("abcde"));

        // A read-only check box does not toggle; an editable one does.
        t.grid.setCurrentCell(1, t.col("FLAG"));
        QTest::keyClick(&t.grid, Qt::Key_Space);
        QCOMPARE(t.value(1, "FLAG"), QStringLiteral("2"));
        t.grid.setColumnReadOnly(t.col("FLAG"), false);
        const QRect r = t.grid.visualRect(t.grid.model()->index(1, t.col("FLAG")));
        QTest::mouseClick(t.grid.viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(t.value(1, "FLAG"), QStringLiteral("1"));

        // Switching to browse mode keeps what is still in a cell editor.
        t.grid.setCurrentCell(2, t.col("INVNO"));
        QTest::keyClicks(&t.grid, QStringLiteral("X"));
        QVERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
        t.grid.setReadOnly(true);
        QCOMPARE(t.value(2, "INVNO"), QStringLiteral("X"));
        QVERIFY(!qobject_cast<QLineEdit *>(QApplication::focusWidget()));

        // Edits stay cached until applied.
        QVERIFY(t.query.UpdatesPending());
        t.query.CancelUpdates();
        QCOMPARE(t.value(0, "QTY"), QStringLiteral("2"));
    }

    void keyHookSeesKeysFirstAndCellRectLocatesTheCell()
    {
        LineGrid t;
        t.editable();
        QLineEdit lookup(&t.grid);
        lookup.hide();
        t.grid.setKeyHook([&](QKeyEvent *e) {
            if (t.grid.column(t.grid.currentColumn()).fieldName != QStringLiteral("NAME") ||
                e->text().isEmpty() || !e->text().at(0).isPrint())
                return false;
            const QRect cell = t.grid.currentCellRect();
            lookup.setGeometry(cell.x(), cell.y(), cell.width() + 3, cell.height());
            lookup.setText(e->text());
            lookup.show();
            return true;
        });
        t.grid.setCurrentCell(1, t.col("NAME"));
        QTest::keyClicks(&t.grid, QStringLiteral("j"));
        QVERIFY(lookup.isVisible());
        QCOMPARE(lookup.text(), QStringLiteral("j"));
        const QRect visual = t.grid.visualRect(t.grid.model()->index(1, t.col("NAME")));
        QCOMPARE(lookup.geometry().topLeft(), t.grid.viewport()->mapTo(&t.grid, visual.topLeft()));
        QCOMPARE(lookup.width(), visual.width() + 3);
        QVERIFY(t.grid.currentCellRect().height() > 0);
    }

    void multiSelectionKeepsThePickingOrder()
    {
        LineGrid t;
        t.grid.setMultiSelect(true);
        auto rowCentre = [&](int row) { return t.grid.visualRect(t.grid.model()->index(row, 1)).center(); };
        QTest::mouseClick(t.grid.viewport(), Qt::LeftButton, {}, rowCentre(2));
        QTest::mouseClick(t.grid.viewport(), Qt::LeftButton, Qt::ControlModifier, rowCentre(0));
        QTest::mouseClick(t.grid.viewport(), Qt::LeftButton, Qt::ControlModifier, rowCentre(1));
        QCOMPARE(t.grid.selectedRows(), (QList<int>{2, 0, 1}));
        QTest::mouseClick(t.grid.viewport(), Qt::LeftButton, Qt::ControlModifier, rowCentre(0));
        QCOMPARE(t.grid.selectedRows(), (QList<int>{2, 1}));
        // Sorting moves the lines shown, not the picks.
        t.grid.setSortMarker(t.col("QTY"), SortMarker::Up);
        t.grid.gridModel()->sortRows();
        QCOMPARE(t.grid.selectedRows(), (QList<int>{2, 1}));
        QVERIFY(t.grid.selectionModel()->isRowSelected(0, QModelIndex())); // the QTY 4 line
        QTest::mouseClick(t.grid.viewport(), Qt::LeftButton, {}, rowCentre(2));
        QCOMPARE(t.grid.selectedRows(), (QList<int>{1}));
    }

    void titleClicksSortInMemoryOrCallTheWindow()
    {
        LineGrid t;
        t.grid.setCurrentCell(0, t.col("NAME")); // 监护仪, QTY 2
        auto clickTitle = [&](int column) {
            const QHeaderView *h = t.grid.horizontalHeader();
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                              QPoint(h->sectionViewportPosition(column) + 5, h->height() / 2));
        };
        clickTitle(t.col("QTY"));
        QCOMPARE(t.grid.sortMarker(t.col("QTY")), SortMarker::Down);
        QCOMPARE(t.grid.cellText(0, t.col("QTY")), QStringLiteral("1"));
        QCOMPARE(t.grid.cellText(2, t.col("QTY")), QStringLiteral("4"));
        QCOMPARE(t.grid.currentRow(), 1); // still on the same line
        QCOMPARE(t.query.RecNo(), 0);
        clickTitle(t.col("QTY"));
        QCOMPARE(t.grid.sortMarker(t.col("QTY")), SortMarker::Up);
        QCOMPARE(t.grid.cellText(0, t.col("QTY")), QStringLiteral("4"));
        // Another title without Ctrl takes the marker over.
        clickTitle(t.col("PRICE"));
        QCOMPARE(t.grid.sortMarker(t.col("QTY")), SortMarker::None);
        QCOMPARE(t.grid.sortMarker(t.col("PRICE")), SortMarker::Down);

        // A window that re-queries gets the markers and nothing is sorted here.
        t.grid.clearSortMarkers();
        t.query.Open();
        int calls = 0;
        t.grid.setSortHandler([&] { ++calls; });
        clickTitle(t.col("QTY"));
        QCOMPARE(calls, 1);
        QCOMPARE(t.grid.sortMarker(t.col("QTY")), SortMarker::Down);
        QCOMPARE(t.grid.cellText(0, t.col("QTY")), QStringLiteral("2"));
        t.query.Open(); // the window's own order stands
        QCOMPARE(t.grid.cellText(0, t.col("QTY")), QStringLiteral("2"));
        QCOMPARE(t.grid.sortMarker(t.col("QTY")), SortMarker::Down);
    }

    void wheelMovesOneRowPerNotch()
    {
        LineGrid t;
        t.grid.setCurrentCell(0, 1);
        const QPoint at = t.grid.viewport()->rect().center();
        auto turn = [&](int delta) {
            QWheelEvent wheel(at, t.grid.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(t.grid.viewport(), &wheel);
        };
        turn(-120);
        QCOMPARE(t.grid.currentRow(), 1);
        QCOMPARE(t.query.RecNo(), 1);
        turn(-60);
        QCOMPARE(t.grid.currentRow(), 1);
        turn(-60);
        QCOMPARE(t.grid.currentRow(), 2);
        turn(240);
        QCOMPARE(t.grid.currentRow(), 0);
        QCOMPARE(t.grid.verticalScrollBar()->value(), 0);
        // In an entry grid the wheel past the last line is a Down there.
        t.editable();
        t.grid.setCurrentCell(2, 1);
        turn(-120);
        QCOMPARE(t.query.RecordCount(), 4);
    }

    // A column of figures, codes or names opens wide enough for its widest value (and a figure
    // column for its sum), however narrow the window made it: an 11-digit amount is never shown cut
    // ("10,000,063,40…"), nor a card number ("020100010…"). A free text (a remark) keeps its width, a
    // column only grows, and a width the user chose (dragged here, or from a saved layout) stands.
    void columnsOpenWideEnoughForTheirValues()
    {
        LineDb data;
        data.db.execScript(
            QStringLiteral("CREATE TABLE T_SUM(NAME TEXT, XM0001 NUMBER, XM0002 NUMBER, ZJE000 NUMBER, CODE "
                           "TEXT, BZ0000 TEXT);"
                           "INSERT INTO T_SUM VALUES('合计', 9999, 10000063401.5, 12.5, '020100010001', "
                           "'送修后退回，待厂家确认是否更换主板');"
                           "INSERT INTO T_SUM VALUES('江苏省南京市华东医疗器械设备有限责任公司', -9999.5, "
                           "-9999999999.99, 3, "
                           "'ZJ20261115', NULL);"
                           "COMMIT;"));
        data.db.commit();
        Query query(&data.db);
        query.SetSQL(QStringLiteral("select * from T_SUM"));
        DataGrid grid;
        grid.setQuery(&query);
        GridColumn name(QStringLiteral("NAME"), QStringLiteral("供货单位"), 30);
        GridColumn quantity(QStringLiteral("XM0001"), QStringLiteral("数量"), 20);
        quantity.displayFormat = QStringLiteral("#,##0.00;;'  '");
        GridColumn amount(QStringLiteral("XM0002"), QStringLiteral("金额"), 60);
        amount.displayFormat = quantity.displayFormat;
        amount.footerKind = FooterKind::Sum;
        GridColumn wide(QStringLiteral("ZJE000"), QStringLiteral("单价"), 300);
        GridColumn code(QStringLiteral("CODE"), QStringLiteral("卡片号"), 30);
        GridColumn remark(QStringLiteral("BZ0000"), QStringLiteral("备注"), 30);
        grid.setColumns({name, quantity, amount, wide, code, remark});
        grid.resize(900, 200);
        grid.show();
        query.Open();
        const QFontMetrics metrics = grid.fontMetrics();
        const auto fits = [&](const char *field, const QString &text) {
            const int column = grid.columnIndexByField(QLatin1String(field));
            return metrics.horizontalAdvance(text) + 6 < grid.horizontalHeader()->sectionSize(column);
        };
        QCOMPARE(grid.cellText(0, 2), QStringLiteral("10,000,063,401.50"));
        QVERIFY(fits("XM0002", grid.cellText(0, 2)));
        QVERIFY(fits("XM0002", grid.cellText(1, 2))); // "-9,999,999,999.99"
        QVERIFY(fits("XM0002", grid.footerText(2)));  // the sum
        QVERIFY(fits("XM0001", grid.cellText(1, 1))); // "-9,999.50"
        QVERIFY(fits("CODE", QStringLiteral("020100010001")));
        QVERIFY(fits("CODE", QStringLiteral("ZJ20261115")));
        QVERIFY(fits("NAME", QStringLiteral("江苏省南京市华东医疗器械设备有限责任公司")));
        QCOMPARE(grid.horizontalHeader()->sectionSize(5), 30);  // a remark keeps its width
        QCOMPARE(grid.horizontalHeader()->sectionSize(3), 300); // only ever wider
        const int opened = grid.horizontalHeader()->sectionSize(2);

        // the user narrows the amount by dragging its title's edge: it stays so after a requery
        grid.horizontalHeader()->resizeSection(2, 50);
        query.Close();
        query.Open();
        QCOMPARE(grid.horizontalHeader()->sectionSize(2), 50);
        QVERIFY(grid.column(2).widthChosen);
        // a fresh column list opens wide enough again
        grid.setColumns({name, quantity, amount, wide, code, remark});
        QCOMPARE(grid.horizontalHeader()->sectionSize(2), opened);
    }

    // A column widens as its values change, not only when the rows are read: a display format given
    // after reading (the ledgers' amounts), and a figure typed into a line with its footer's sum.
    void columnsWidenAsTheirValuesChange()
    {
        LineGrid t;
        const QFontMetrics metrics = t.grid.fontMetrics();
        const auto fits = [&](int column, const QString &text) {
            return metrics.horizontalAdvance(text) + 6 < t.grid.horizontalHeader()->sectionSize(column);
        };
        // each key to the widget that has the keyboard: the first opens the cell's editor
        const auto type = [](const QString &text) {
            for (const QChar c : text)
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        };
        t.editable();
        const int price = t.col("PRICE");
        t.grid.setCurrentCell(0, price);
        type(QStringLiteral("9999999999.99"));
        QCOMPARE(t.grid.cellText(0, price), QStringLiteral("9,999,999,999.99"));
        QVERIFY(fits(price, t.grid.cellText(0, price)));
        QCOMPARE(t.grid.footerText(price), QStringLiteral("10,000,030,799.99"));
        QVERIFY(fits(price, t.grid.footerText(price)));

        const int quantity = t.col("QTY");
        t.grid.setCurrentCell(1, quantity);
        type(QStringLiteral("123456789012.5"));
        QCOMPARE(t.grid.cellText(1, quantity), QStringLiteral("123456789012.5"));
        t.grid.updateColumn(quantity, [](GridColumn &c) { c.displayFormat = QStringLiteral("#,##0.00"); });
        QCOMPARE(t.grid.cellText(1, quantity), QStringLiteral("123,456,789,012.50"));
        QVERIFY(fits(quantity, t.grid.cellText(1, quantity)));
    }

    void nonBlankCellsCountTheVisibleColumns()
    {
        LineGrid t;
        QCOMPARE(t.grid.nonBlankCellCount(1), 7); // REMARK empty, MADE hidden
        t.editable();
        t.grid.setCurrentCell(2, 1);
        t.grid.appendLine();
        QCOMPARE(t.grid.nonBlankCellCount(3), 1); // the copied invoice number
    }
};

QTEST_MAIN(TestDataGrid)
#include "tst_datagrid.moc"
