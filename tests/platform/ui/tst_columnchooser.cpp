// The column chooser "设置选项": shown columns on the right, hidden ones on the left; OK shows
// the chosen columns and hides the rest without changing their order.
#include "ColumnChooser.h"
#include "DataGrid.h"
#include "HisConnection.h"
#include "MessageDialogs.h"
#include "Query.h"

#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The accessory grid's columns: two of them are titled "单位".
struct AccessoryGrid
{
    // Members are built in the order declared and destroyed in reverse, so the directory exists
    // before the database file is opened in it, and the query, which takes the connection's
    // address, is built after it and destroyed before it.
    QTemporaryDir dir;
    HisConnection db;
    Query query{&db};
    DataGrid grid;
    TDBgridEhAgent agent;
    // Sets up one row and five columns with only the remark hidden, so every test starts from
    // visibility {true, true, true, true, false}, with two columns sharing the title "单位".
    AccessoryGrid()
    {
        db.open(dir.filePath(QStringLiteral("chooser.db")));
        db.execScript(
            QStringLiteral("CREATE TABLE T_FJ(FJMC TEXT, JLDW TEXT, DJSL NUMBER, DJDW TEXT, BZ TEXT);"
                           "INSERT INTO T_FJ VALUES('电池','个',2,'台','');COMMIT;"));
        db.commit();
        query.SetSQL(QStringLiteral("select * from T_FJ"));
        query.Open();
        grid.setQuery(&query);
        GridColumn remark(QStringLiteral("BZ"), QStringLiteral("备注"));
        remark.visible = false;
        grid.setColumns({GridColumn(QStringLiteral("FJMC"), QStringLiteral("附件名称")),
                         GridColumn(QStringLiteral("JLDW"), QStringLiteral("单位")),
                         GridColumn(QStringLiteral("DJSL"), QStringLiteral("数量")),
                         GridColumn(QStringLiteral("DJDW"), QStringLiteral("单位")), remark});
        // The agent works on the grid given here; without it, ShowOptions only shows a message, as
        // the last test checks.
        agent.setSource(&grid);
        grid.show();
    }
    QList<bool> visibility() const
    {
        QList<bool> v;
        for (const GridColumn &c : grid.columns())
            v << c.visible;
        return v;
    }
    // The field names in grid order; tests compare them before and after OK to show that choosing
    // never reorders the columns.
    QStringList fields() const
    {
        QStringList f;
        for (const GridColumn &c : grid.columns())
            f << c.fieldName;
        return f;
    }
    // Shows the options and lets the handler work the dialog.
    void choose(const std::function<void(QDialog &, QListWidget *, QListWidget *)> &work)
    {
        MessageDialogs::Script script;
        script.handleDialog([&](QDialog &d) {
            auto *left = d.findChild<QListWidget *>(QStringLiteral("lstAvailable"));
            auto *right = d.findChild<QListWidget *>(QStringLiteral("lstChosen"));
            QVERIFY(left && right);
            work(d, left, right);
        });
        agent.ShowOptions();
        QCOMPARE(script.dialogs(), QStringList{QStringLiteral("设置选项")});
    }
};

QStringList texts(const QListWidget *list)
{
    QStringList t;
    for (int i = 0; i < list->count(); ++i)
        t << list->item(i)->text();
    return t;
}

void click(QDialog &d, const char *name)
{
    auto *b = d.findChild<QPushButton *>(QString::fromLatin1(name));
    // qFatal stops the whole run, so a renamed button is reported at once instead of crashing on a
    // null pointer.
    if (!b)
        qFatal("no button %s", name);
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace

class TestColumnChooser : public QObject
{
    Q_OBJECT

private slots:
    // Trace: "备注" moves right, then rows 0 and 2 ("附件名称", "数量") move left, "数量" first. OK gives
    // {false, true, false, true, true} for FJMC, JLDW, DJSL, DJDW, BZ.
    void listsShowTheGridAndOkAppliesTheChoice()
    {
        AccessoryGrid t;
        const QStringList order = t.fields();
        t.choose([&](QDialog &d, QListWidget *left, QListWidget *right) {
            QCOMPARE(d.size(), QSize(420, 320));
            QCOMPARE(texts(left), QStringList{QStringLiteral("备注")});
            QCOMPARE(texts(right), (QStringList{"附件名称", "单位", "数量", "单位"}));
            QCOMPARE(left->currentRow(), 0);
            // Without a selection the current item moves.
            click(d, "btnAdd");
            QVERIFY(left->count() == 0);
            // Selected items move from the last to the first.
            right->item(0)->setSelected(true);
            right->item(2)->setSelected(true);
            click(d, "btnRemove");
            QCOMPARE(texts(left), (QStringList{"数量", "附件名称"}));
            QCOMPARE(texts(right), (QStringList{"单位", "单位", "备注"}));
            QCOMPARE(left->currentRow(), 0);
            QCOMPARE(right->currentRow(), 0);
            click(d, "btnOK");
        });
        QCOMPARE(t.visibility(), (QList<bool>{false, true, false, true, true}));
        QCOMPARE(t.fields(), order);
        // Checks that the view's hidden state follows the column flags, not only the column list.
        QVERIFY(t.grid.isColumnHidden(0));
        QVERIFY(!t.grid.isColumnHidden(4));
    }

    // Each list item stands for its own column, not for its title. Removing right row 1 hides
    // JLDW. Next time the added "单位" (JLDW) goes to the end of the right list, so removing row 2
    // hides DJDW, which gives {true, true, true, false, false}.
    void sameTitlesStandForTheirOwnColumns()
    {
        AccessoryGrid t;
        t.choose([&](QDialog &d, QListWidget *, QListWidget *right) {
            // Hide the first "单位" (the unit of measure), keep the second (the unit of the set).
            right->item(1)->setSelected(true);
            click(d, "btnRemove");
            click(d, "btnOK");
        });
        QCOMPARE(t.visibility(), (QList<bool>{true, false, true, true, false}));
        t.choose([&](QDialog &d, QListWidget *left, QListWidget *right) {
            QCOMPARE(texts(left), (QStringList{"单位", "备注"}));
            QCOMPARE(texts(right), (QStringList{"附件名称", "数量", "单位"}));
            // And back: choosing the left "单位" shows that column, not the first of its title.
            left->item(0)->setSelected(true);
            click(d, "btnAdd");
            right->item(2)->setSelected(true); // the second "单位", still shown
            click(d, "btnRemove");
            QCOMPARE(texts(right), (QStringList{"附件名称", "数量", "单位"}));
            click(d, "btnOK");
        });
        QCOMPARE(t.visibility(), (QList<bool>{true, true, true, false, false}));
    }

    // OK with nothing chosen and Cancel after choosing everything both leave the flags as they
    // were.
    void emptyChoiceAndCancelLeaveTheGrid()
    {
        AccessoryGrid t;
        const QList<bool> before = t.visibility();
        t.choose([&](QDialog &d, QListWidget *left, QListWidget *right) {
            click(d, "btnRemoveAll");
            QCOMPARE(right->count(), 0);
            QCOMPARE(left->count(), 5);
            click(d, "btnOK");
        });
        QCOMPARE(t.visibility(), before);
        t.choose([&](QDialog &d, QListWidget *, QListWidget *) {
            click(d, "btnAddAll");
            click(d, "btnCancel");
        });
        QCOMPARE(t.visibility(), before);
    }

    // The column hidden in code before the dialog opens is listed on the left in grid order, next
    // to the remark.
    void columnsHiddenByCodeAppearOnTheLeftNextTime()
    {
        AccessoryGrid t;
        t.grid.setColumnVisible(2, false);
        t.choose([&](QDialog &d, QListWidget *left, QListWidget *right) {
            QCOMPARE(texts(left), (QStringList{"数量", "备注"}));
            QCOMPARE(right->count(), 3);
            // A double click moves an item over.
            QListWidgetItem *item = left->item(1);
            // The items must be laid out before visualItemRect returns a usable rectangle for the
            // mouse clicks.
            QCoreApplication::processEvents(); // the list lays its items out
            const QPoint at = left->visualItemRect(item).center();
            QTest::mouseClick(left->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(left->viewport(), Qt::LeftButton, {}, at);
            QCOMPARE(texts(right), (QStringList{"附件名称", "单位", "单位", "备注"}));
            click(d, "btnOK");
        });
        QCOMPARE(t.visibility(), (QList<bool>{true, true, false, true, true}));
    }

    // No source is set. The queued Ok answers the message box, so ShowOptions returns without
    // waiting for input.
    void withoutAGridTheAgentSaysSo()
    {
        TDBgridEhAgent agent;
        MessageDialogs::Script script;
        script.answer(QMessageBox::Ok);
        agent.ShowOptions();
        QCOMPARE(script.messages().size(), 1);
        QCOMPARE(script.messages().first().text, QStringLiteral("请先运行此对象的AgentCreate过程!"));
    }
};

QTEST_MAIN(TestColumnChooser)
#include "tst_columnchooser.moc"
