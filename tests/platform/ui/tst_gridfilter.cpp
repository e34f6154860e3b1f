// The grid filter: conditions asked in the dialog "查询条件", tested on the rows in memory, adding
// up, kept across requeries and cleared per window.
#include "DataGrid.h"
#include "FormatSettings.h"
#include "GridFilter.h"
#include "HisConnection.h"
#include "MessageDialogs.h"
#include "Query.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Builds a fresh database per test with four suppliers. Ordered by CODE, the grid rows are 0 =
// 0101, 1 = 0102, 2 = 0201 and 3 = 0301, and the tests pick cells by these row numbers. Row 0301
// has NULL price, MADE and DAY, for the empty-cell and NULL cases, and only 0101 has a PIC value.
struct SupplierDb
{
    // Declared before db so that the folder exists when the database file is opened in it and is
    // removed only after the connection is destroyed.
    QTemporaryDir dir;
    HisConnection db;
    SupplierDb()
    {
        db.open(dir.filePath(QStringLiteral("filter.db")));
        db.execScript(QStringLiteral("CREATE TABLE T_SUP(CODE TEXT, NAME TEXT, QTY INTEGER, PRICE NUMBER, "
                                     "MADE TEXT, DAY TEXT, PIC BLOB);"
                                     "INSERT INTO T_SUP VALUES('0101','华东医疗器械',50,12.5,'2024-03-01 "
                                     "08:00:00','2024-03-01 00:00:00',x'00');"
                                     "INSERT INTO T_SUP VALUES('0102','AB Medical',150,99.9,'2024-03-05 "
                                     "14:30:00','2024-03-05 00:00:00',NULL);"
                                     "INSERT INTO T_SUP VALUES('0201','医科仪器',500,1000,'2024-03-06 "
                                     "00:00:00','2024-03-06 00:00:00',NULL);"
                                     "INSERT INTO T_SUP VALUES('0301','北方电子',800,NULL,NULL,NULL,NULL);"
                                     "COMMIT;"));
        db.commit();
    }
};

// A working window with a grid over a named query, as the windows build them.
struct FilterWindow
{
    QWidget window;
    Query query;
    DataGrid *grid;
    TDbGridEhFilter filter;
    // The window's object name and the query's object name are what the filter files each
    // condition under (FormName and DataSetName, as keywordConditionsAddUp checks).
    FilterWindow(HisConnection &db, const QString &name) : query(&db)
    {
        window.setObjectName(name);
        grid = new DataGrid(&window);
        grid->setObjectName(QStringLiteral("DBGridEh1"));
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        query.setObjectName(QStringLiteral("qryList"));
        query.SetSQL(QStringLiteral("select * from T_SUP order by CODE"));
        query.Open();
        // The query is opened before the grid is bound to it, so the rows are there when the
        // columns are set.
        grid->setQuery(&query);
        grid->setColumns({GridColumn(QStringLiteral("CODE"), QStringLiteral("编码")),
                          GridColumn(QStringLiteral("NAME"), QStringLiteral("供应商")),
                          GridColumn(QStringLiteral("QTY"), QStringLiteral("数量")),
                          GridColumn(QStringLiteral("PRICE"), QStringLiteral("单价")),
                          GridColumn(QStringLiteral("MADE"), QStringLiteral("登记时间")),
                          GridColumn(QStringLiteral("DAY"), QStringLiteral("日期")),
                          GridColumn(QStringLiteral("PIC"), QStringLiteral("图片"))});
        // The filter works on this grid: its current cell chooses the column and supplies the
        // value the dialog is prefilled with.
        filter.setDbGridEh(grid);
        window.resize(700, 300);
        window.show();
    }
    // Looks a column up by its field name. codes() reads column 0, which is CODE because CODE is
    // the first column set, so it lists the codes of the rows left after filtering.
    int col(const char *field) const { return grid->columnIndexByField(QString::fromLatin1(field)); }
    QStringList codes() const
    {
        QStringList list;
        for (int r = 0; r < grid->rowCount(); ++r)
            list << grid->cellText(r, 0);
        return list;
    }
    // Filters the column of the given row through the dialog, which the handler fills in.
    void filterBy(const char *field, int row, const MessageDialogs::Script::DialogHandler &fill)
    {
        // The row matters as well as the column, because the dialog is prefilled from that cell.
        grid->setCurrentCell(row, col(field));
        // A fresh Script per call, so a handler never carries over to the next dialog. The handler
        // runs while the dialog is open inside FilterByColumn.
        MessageDialogs::Script script;
        script.handleDialog(fill);
        filter.FilterByColumn();
    }
};

// Looks a control up in the dialog by object name. A missing control aborts the whole run with its
// name instead of crashing on a null pointer later.
template <typename T> T *child(QDialog &d, const char *name)
{
    T *w = d.findChild<T *>(QString::fromLatin1(name));
    if (!w)
        qFatal("no control %s in the dialog", name);
    return w;
}

// Handler for the single-value text dialog: it types the value into edtValue and confirms with
// Enter.
MessageDialogs::Script::DialogHandler keyword(const QString &text)
{
    return [text](QDialog &d) {
        auto *edit = child<QLineEdit>(d, "edtValue");
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return); // Enter in the line confirms
    };
}

// Handler for the two-bound dialog: it fills both bounds and clicks OK.
MessageDialogs::Script::DialogHandler range(const QString &from, const QString &to)
{
    return [from, to](QDialog &d) {
        child<QLineEdit>(d, "edtFrom")->setText(from);
        child<QLineEdit>(d, "edtTo")->setText(to);
        QTest::mouseClick(child<QPushButton>(d, "btnOK"), Qt::LeftButton);
    };
}

} // namespace

class TestGridFilter : public QObject
{
    Q_OBJECT

private slots:
    // conditions() is one list shared by every window and every test, so it is emptied before each
    // test function.
    void init() { TDbGridEhFilter::conditions().clear(); }

    void keywordConditionsAddUp()
    {
        SupplierDb data;
        FilterWindow w(data.db, QStringLiteral("frmSuppliers"));
        QString prefilled;
        // Row 2's NAME is 医科仪器, so the dialog opens prefilled with it. The keyword 医 is found in
        // 华东医疗器械 (0101) and 医科仪器 (0201), but not in AB Medical or 北方电子.
        w.filterBy("NAME", 2, [&](QDialog &d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("查询条件"));
            QCOMPARE(d.size(), QSize(309, 179));
            prefilled = child<QLineEdit>(d, "edtValue")->text();
            keyword(QStringLiteral("医"))(d);
        });
        QCOMPARE(prefilled, QStringLiteral("医科仪器"));
        QCOMPARE(w.codes(), (QStringList{"0101", "0201"}));
        // Conditions add up: the search for 02 runs only over the rows kept so far (0101 and
        // 0201). 0102 also contains 02, but the first condition already removed it.
        w.filterBy("CODE", 0, keyword(QStringLiteral("02")));
        QCOMPARE(w.codes(), (QStringList{"0201"}));
        // Two conditions are stored, and the first one stored is the NAME condition.
        QCOMPARE(TDbGridEhFilter::conditions().size(), 2);
        const TFieldList &c = TDbGridEhFilter::conditions().first();
        QCOMPARE(c.FormName, QStringLiteral("frmSuppliers"));
        QCOMPARE(c.DataSetName, QStringLiteral("qryList"));
        QCOMPARE(c.Caption, QStringLiteral("供应商"));

        // Letters match in either case; the value is looked for inside the trimmed text.
        w.filter.ClearFilter();
        // "ab m" is found inside "AB Medical" despite the different case.
        w.filterBy("NAME", 0, keyword(QStringLiteral("ab m")));
        QCOMPARE(w.codes(), (QStringList{"0102"}));

        // A requery keeps the filter; ClearFilter removes it.
        w.query.Open();
        // Reopening the query applies the stored conditions again.
        QCOMPARE(w.codes(), (QStringList{"0102"}));
        w.filter.ClearFilter();
        // All four rows come back, and the window's conditions are gone from the shared list.
        QCOMPARE(w.grid->rowCount(), 4);
        QVERIFY(TDbGridEhFilter::conditions().isEmpty());
    }

    // The typed text is compared as a substring of each row's text, so no row matches it. Four
    // rows after the reopen show the table is unchanged.
    void typedTextIsTestedInMemoryNeverRunAsSql()
    {
        SupplierDb data;
        FilterWindow w(data.db, QStringLiteral("frmSuppliers"));
        w.filterBy("NAME", 0, keyword(QStringLiteral("x' or '1'='1")));
        QCOMPARE(w.grid->rowCount(), 0);
        w.filter.ClearFilter();
        w.query.Open();
        QCOMPARE(w.grid->rowCount(), 4);
    }

    void numberRangesAreCheckedAndOrdered()
    {
        SupplierDb data;
        FilterWindow w(data.db, QStringLiteral("frmSuppliers"));
        // Both bounds are prefilled with the current cell's value, QTY 50 from row 0.
        w.filterBy("QTY", 0, [](QDialog &d) {
            QCOMPARE(child<QLineEdit>(d, "edtFrom")->text(), QStringLiteral("50"));
            QCOMPARE(child<QLineEdit>(d, "edtTo")->text(), QStringLiteral("50"));
            // Enter walks from the first bound to the second, to "确定(&Q)", and presses it.
            auto *from = child<QLineEdit>(d, "edtFrom");
            auto *to = child<QLineEdit>(d, "edtTo");
            from->setText(QStringLiteral("500"));
            QTest::keyClick(from, Qt::Key_Return);
            QCOMPARE(d.focusWidget(), to);
            to->setText(QStringLiteral("100"));
            QTest::keyClick(to, Qt::Key_Return);
            QCOMPARE(d.focusWidget(), child<QPushButton>(d, "btnOK"));
            QTest::keyClick(d.focusWidget(), Qt::Key_Return);
        });
        // The bounds were typed reversed (500, then 100) and are stored swapped as 100 to 500. QTY
        // 150 and 500 fall inside, with 500 kept because the ends count; 50 and 800 fall outside.
        QCOMPARE(w.codes(), (QStringList{"0102", "0201"}));
        QCOMPARE(TDbGridEhFilter::conditions().first().Low.toString(), QStringLiteral("100"));
        QCOMPARE(TDbGridEhFilter::conditions().first().High.toString(), QStringLiteral("500"));
        w.filter.ClearFilter();

        // A bound that is not a number of the column's kind is refused and the dialog stays.
        w.grid->setCurrentCell(0, w.col("PRICE"));
        MessageDialogs::Script script;
        // The refusal is recorded while the dialog is still open, and focus returns to the first
        // bound so it can be corrected. The handler then enters a valid range in the same dialog.
        script.handleDialog([&](QDialog &d) {
            child<QLineEdit>(d, "edtFrom")->setText(QStringLiteral("abc"));
            child<QLineEdit>(d, "edtTo")->setText(QStringLiteral("100"));
            QTest::mouseClick(child<QPushButton>(d, "btnOK"), Qt::LeftButton);
            QVERIFY(d.isVisible());
            QCOMPARE(script.messages().size(), 1);
            QCOMPARE(script.messages().first().text, QStringLiteral("[abc] 或 [100]不符合 float 数据类型！"));
            QCOMPARE(d.focusWidget(), child<QLineEdit>(d, "edtFrom"));
            range(QStringLiteral("10"), QStringLiteral("100"))(d);
        });
        // The answer must be queued before FilterByColumn, because the message box is shown inside
        // that call.
        script.answer(QMessageBox::Ok);
        w.filter.FilterByColumn();
        // PRICE from 10 to 100 keeps 12.5 and 99.9. It drops 1000, and it drops 0301's NULL price.
        QCOMPARE(w.codes(), (QStringList{"0101", "0102"}));
        // Whole numbers: "1.5" is no int.
        w.filter.ClearFilter();
        w.grid->setCurrentCell(0, w.col("QTY"));
        script.handleDialog([&](QDialog &d) {
            // "1.5" is refused for the int column. The dialog stays open until Cancel, so no
            // condition is added and all four rows stay.
            range(QStringLiteral("1.5"), QStringLiteral("9"))(d);
            QVERIFY(d.isVisible());
            QTest::mouseClick(child<QPushButton>(d, "btnCancel"), Qt::LeftButton);
        });
        script.answer(QMessageBox::Ok);
        w.filter.FilterByColumn();
        QCOMPARE(script.messages().last().text, QStringLiteral("[1.5] 或 [9]不符合 int 数据类型！"));
        QCOMPARE(w.grid->rowCount(), 4);
    }

    void dateRangesCountTheWholeLastDay()
    {
        SupplierDb data;
        FilterWindow w(data.db, QStringLiteral("frmSuppliers"));
        // Handler for the date dialog: it sets both date pickers and clicks OK.
        auto dates = [](const QDate &from, const QDate &to) {
            return [from, to](QDialog &d) {
                child<QDateEdit>(d, "dtpFrom")->setDate(from);
                child<QDateEdit>(d, "dtpTo")->setDate(to);
                QTest::mouseClick(child<QPushButton>(d, "btnOK"), Qt::LeftButton);
            };
        };
        QDate prefilled;
        // Row 1's MADE is 2024-03-05 14:30, so dtpFrom opens on 2024-03-05.
        w.filterBy("MADE", 1, [&](QDialog &d) {
            prefilled = child<QDateEdit>(d, "dtpFrom")->date();
            auto *to = child<QDateEdit>(d, "dtpTo");
            // Enter in the first picker moves focus to the second picker or to a child of it, such
            // as its line edit.
            QTest::keyClick(child<QDateEdit>(d, "dtpFrom"), Qt::Key_Return);
            QVERIFY(d.focusWidget() == to || to->isAncestorOf(d.focusWidget()));
            dates(QDate(2024, 3, 5), QDate(2024, 3, 1))(d); // reversed: swapped
        });
        QCOMPARE(prefilled, QDate(2024, 3, 5));
        // 03-05 14:30 is kept with the "to" date 03-05; 03-06 00:00 is not.
        QCOMPARE(w.codes(), (QStringList{"0101", "0102"}));
        w.filter.ClearFilter();

        // Dates without a time compare as dates, both ends included.
        w.filterBy("DAY", 0, dates(QDate(2024, 3, 5), QDate(2024, 3, 6)));
        QCOMPARE(w.codes(), (QStringList{"0102", "0201"}));
        w.filter.ClearFilter();

        // An empty cell proposes the last thirty days.
        w.filterBy("MADE", 3, [&](QDialog &d) {
            const QDate today = QDate::currentDate();
            QCOMPARE(child<QDateEdit>(d, "dtpTo")->date(), today);
            QCOMPARE(child<QDateEdit>(d, "dtpFrom")->date(), today.addDays(-30));
            QTest::mouseClick(child<QPushButton>(d, "btnCancel"), Qt::LeftButton);
        });
        QCOMPARE(w.grid->rowCount(), 4);
    }

    // Three attempts: a cancelled dialog, a keyword that is only spaces (empty once trimmed), and
    // a range with no upper bound. None stores a condition or sets a record filter on the grid.
    void cancelledOrEmptyConditionsAddNothing()
    {
        SupplierDb data;
        FilterWindow w(data.db, QStringLiteral("frmSuppliers"));
        w.filterBy("NAME", 0,
                   [](QDialog &d) { QTest::mouseClick(child<QPushButton>(d, "btnCancel"), Qt::LeftButton); });
        w.filterBy("NAME", 0, keyword(QStringLiteral("   ")));
        w.filterBy("QTY", 0, range(QStringLiteral("1"), QString()));
        QVERIFY(TDbGridEhFilter::conditions().isEmpty());
        QCOMPARE(w.grid->rowCount(), 4);
        QVERIFY(!w.grid->hasRecordFilter());
    }

    // Two windows on the same data differ only by their window names, so their conditions are
    // filed apart.
    void clearingOneWindowLeavesTheOthers()
    {
        SupplierDb data;
        FilterWindow a(data.db, QStringLiteral("frmA"));
        FilterWindow b(data.db, QStringLiteral("frmB"));
        // "20" occurs only in 0201 and "30" only in 0301.
        a.filterBy("CODE", 0, keyword(QStringLiteral("20")));
        b.filterBy("CODE", 0, keyword(QStringLiteral("30")));
        QCOMPARE(a.codes(), (QStringList{"0201"}));
        QCOMPARE(b.codes(), (QStringList{"0301"}));
        a.filter.ClearFilter();
        QCOMPARE(a.grid->rowCount(), 4);
        QCOMPARE(b.codes(), (QStringList{"0301"}));
        b.query.Open();
        // b's condition survives both a's clear and b's requery, and it is the only one left in
        // the list.
        QCOMPARE(b.codes(), (QStringList{"0301"}));
        QCOMPARE(TDbGridEhFilter::conditions().size(), 1);
    }

    // The grid sits two levels below the form, which is itself inside an MDI subwindow. formNameOf
    // must still report the form's name.
    void conditionsAreFiledUnderTheWorkingWindow()
    {
        SupplierDb data;
        QMdiArea workspace;
        auto *form = new QWidget;
        form->setObjectName(QStringLiteral("frmSB_RKDCX"));
        auto *panel = new QWidget(form);
        auto *grid = new DataGrid(panel);
        Query q(&data.db);
        grid->setQuery(&q);
        workspace.addSubWindow(form);
        QCOMPARE(TDbGridEhFilter::formNameOf(grid), QStringLiteral("frmSB_RKDCX"));
        // An unnamed query never shares the conditions of another.
        Query other(&data.db);
        DataGrid second;
        second.setQuery(&other);
        QVERIFY(TDbGridEhFilter::dataSetNameOf(grid) != TDbGridEhFilter::dataSetNameOf(&second));
        // q is destroyed before the workspace that owns the grid, so the grid is unbound first to
        // avoid holding a pointer to a destroyed query.
        grid->setQuery(nullptr);
    }

    // Kinds the windows may declare: compared as numbers or texts, never rejecting every row.
    void declaredKindsCompareSoundly()
    {
        SupplierDb data;
        FilterWindow w(data.db, QStringLiteral("frmSuppliers"));
        // Each case overrides the column's declared kind before filtering row 0's cell of that
        // column.
        const struct
        {
            const char *field;
            FieldKind kind;
            const char *from, *to;
            QStringList expected;
        } cases[] = {
            {"QTY", FieldKind::Word, "100", "600", {"0102", "0201"}},
            {"QTY", FieldKind::LargeInt, "800", "800", {"0301"}},
            {"PRICE", FieldKind::Currency, "12.5", "99.9", {"0101", "0102"}},
            {"NAME", FieldKind::WideString, "A", "Z", {"0102"}},
        };
        // Word from 100 to 600 keeps 150 and 500. LargeInt 800 to 800 keeps only 800. Currency
        // keeps both of its ends, 12.5 and 99.9. WideString compares texts, and only "AB Medical"
        // lies between A and Z.
        for (const auto &c : cases) {
            w.grid->updateColumn(w.col(c.field), [&](GridColumn &col) { col.kind = c.kind; });
            w.filterBy(c.field, 0, range(QString::fromLatin1(c.from), QString::fromLatin1(c.to)));
            QCOMPARE(w.codes(), c.expected);
            w.filter.ClearFilter();
        }
        // A word bound must be a word.
        w.grid->updateColumn(w.col("QTY"), [](GridColumn &col) { col.kind = FieldKind::Word; });
        w.grid->setCurrentCell(0, w.col("QTY"));
        MessageDialogs::Script script;
        script.handleDialog([](QDialog &d) {
            range(QStringLiteral("-1"), QStringLiteral("5"))(d);
            QTest::mouseClick(child<QPushButton>(d, "btnCancel"), Qt::LeftButton);
        });
        script.answer(QMessageBox::Ok);
        w.filter.FilterByColumn();
        QCOMPARE(script.messages().first().text, QStringLiteral("[-1] 或 [5]不符合 word 数据类型！"));
    }

    void aColumnThatCannotBeFilteredSaysSo()
    {
        SupplierDb data;
        FilterWindow w(data.db, QStringLiteral("frmSuppliers"));
        // The blob column's kind is Other, so the filter shows a message and never opens a dialog;
        // the row count stays 4.
        QCOMPARE(w.grid->columnKind(w.col("PIC")), FieldKind::Other);
        w.grid->setCurrentCell(0, w.col("PIC"));
        MessageDialogs::Script script;
        script.answer(QMessageBox::Ok);
        w.filter.FilterByColumn();
        QCOMPARE(script.messages().size(), 1);
        QCOMPARE(script.messages().first().text, QStringLiteral("该列的数据类型不能按条件查询！"));
        QVERIFY(script.dialogs().isEmpty());
        QCOMPARE(w.grid->rowCount(), 4);
        // A column bound to no field of the query: nothing happens.
        w.grid->setColumns({GridColumn(QStringLiteral("GONE"), QStringLiteral("无"))});
        w.grid->setCurrentCell(0, 0);
        w.filter.FilterByColumn();
        QCOMPARE(script.messages().size(), 1);
    }
};

QTEST_MAIN(TestGridFilter)
#include "tst_gridfilter.moc"
