// The template parameter dialog: a control per asked parameter, the values it writes, the
// alternative SQL texts, and the flow of many controls into columns.
#include "MessageDialogs.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "DataModuleFixture.h"
#include "TemplateFixture.h"
#include "InHouseEdits.h"
#include "InputEditBDE.h"
#include "SysParameter.h"
#include "UnitDB.h"
#include "Unit_Tpl_ParamValue.h"
#include "WindowDriver.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QtTest>

using namespace TemplateFixture;

namespace {

// Builds one parameter. The edit type decides which control the dialog makes, and the combo text
// holds a choice SQL or a choice list.
TSqlParamList param(const QString &name, int editType, int valueType, const QString &combo = QString())
{
    TSqlParamList entry;
    entry.Param.Name = name;
    entry.Param.EditType = quint8(editType);
    entry.Param.ValueType = quint8(valueType);
    entry.Param.ComboStr = combo;
    return entry;
}

// Returns the query already open. FillOtherSqls and AskTemplateParams read their rows from it.
std::unique_ptr<Query> sqlList(const QString &sql)
{
    auto q = std::make_unique<Query>();
    q->SetSQL(sql);
    q->Open();
    return q;
}

} // namespace

class TestTplParamValue : public QObject
{
    Q_OBJECT

private slots:
    void init() { LoginState.SystemCode = QStringLiteral("G"); }

    void controlsWriteTheirValues()
    {
        TestDatabase database;
        createItems(database.db(), 3);
        commit(database.db());
        // Edit types used: 0 text, 1 number, 2 list from an SQL, 3 list from a text, 4 date, 5
        // date with time, 6 lookup. Edit type 7 gets no control, and neither does the XT_ name,
        // which is computed.
        SqlParams list{
            param(QStringLiteral("MC"), 0, 0),
            param(QStringLiteral("SL"), 1, 1),
            param(QStringLiteral("KS"), 2, 0, QStringLiteral("select ID, NAME from TST_ITEMS order by ID")),
            param(QStringLiteral("LB"), 3, 2, QStringLiteral("1|2||甲类|乙类")),
            param(QStringLiteral("RQ"), 4, 0),
            param(QStringLiteral("SJ"), 5, 1),
            param(QStringLiteral("RY"), 6, 0, QStringLiteral("select NAME, ID from TST_ITEMS")),
            param(QStringLiteral("XT_DATE"), 0, 0),
            param(QStringLiteral("ZZ"), 7, 0)};
        list.last().Param.Value = QStringLiteral("kept");
        TFrm_Tpl_ParamValue dialog;
        // The arguments are the list, the index of the last parameter to show (here every one) and
        // the template id.
        dialog.BuildControls(list, int(list.size()) - 1, 1);
        QVERIFY(!dialog.findChild<QWidget *>(QStringLiteral("XT_DATE")));
        QVERIFY(!dialog.findChild<QWidget *>(QStringLiteral("ZZ")));

        dialog.findChild<QLineEdit *>(QStringLiteral("MC"))->setText(QStringLiteral("监护仪"));
        auto *number = dialog.findChild<QLineEdit *>(QStringLiteral("SL"));
        // The number edit drops the letter, so the keys 1a2.5 leave 12.5.
        QTest::keyClicks(number, QStringLiteral("1a2.5"));
        QCOMPARE(number->text(), QStringLiteral("12.5"));
        auto *ks = dialog.findChild<QComboBox *>(QStringLiteral("KS"));
        // One entry per row: the second column is shown, the first is the value, and the first row
        // starts selected.
        QCOMPARE(ks->count(), 3);
        QCOMPARE(ks->currentText(), QStringLiteral("物品1"));
        ks->setCurrentIndex(1);
        auto *lb = dialog.findChild<QComboBox *>(QStringLiteral("LB"));
        QCOMPARE(lb->count(), 2);
        QCOMPARE(lb->currentIndex(), 0);
        lb->setCurrentIndex(1);
        dialog.findChild<QDateEdit *>(QStringLiteral("RQ"))->setDate(QDate(2024, 1, 5));
        dialog.findChild<QDateEdit *>(QStringLiteral("SJ"))->setDate(QDate(2024, 2, 29));
        // A date-time parameter gets a second control named with a Time suffix.
        dialog.findChild<QTimeEdit *>(QStringLiteral("SJTime"))->setTime(QTime(8, 30, 0));

        // A date is written as its yyyyMMdd digits and a date-time as those digits followed by
        // hh:mm:ss. An empty lookup writes the value "0" with empty display text.
        dialog.WriteValues(list);
        const auto shown = [&](int i) { return list.at(i).Param.DisplayText; };
        const auto value = [&](int i) { return list.at(i).Param.Value; };
        QCOMPARE(shown(0), QStringLiteral("监护仪"));
        QCOMPARE(value(1), QStringLiteral("12.5"));
        QCOMPARE(shown(2), QStringLiteral("物品2"));
        QCOMPARE(value(2), QStringLiteral("2"));
        QCOMPARE(shown(3), QStringLiteral("乙类"));
        QCOMPARE(value(3), QStringLiteral("2"));
        QCOMPARE(shown(4), QStringLiteral("2024年01月05日"));
        QCOMPARE(value(4), QStringLiteral("20240105"));
        QCOMPARE(shown(5), QStringLiteral("2024年02月29日 08:30:00"));
        QCOMPARE(value(5), QStringLiteral("2024022908:30:00"));
        QCOMPARE(shown(6), QString()); // a lookup left empty
        QCOMPARE(value(6), QStringLiteral("0"));
        auto *lookup = dialog.findChild<TInputEditBDE *>(QStringLiteral("RY"));
        // ResultList follows the lookup's select order, NAME then ID, so the name becomes the
        // display text and the id becomes the value.
        lookup->ResultList = QStringList{QStringLiteral("物品2"), QStringLiteral("2")}; // a row chosen
        dialog.WriteValues(list);
        QCOMPARE(shown(6), QStringLiteral("物品2"));
        QCOMPARE(value(6), QStringLiteral("2"));
        // The entry with no control keeps the value it had before.
        QCOMPARE(value(8), QStringLiteral("kept"));

        // The date with value type 0 reaches the statement as the text of its eight digits.
        const TemplateStatement bound =
            BindTemplateParams(QStringLiteral("select :RQ D, :SL N from dual"), list);
        Query q;
        q.SetSQL(bound.Sql);
        for (auto it = bound.Params.cbegin(); it != bound.Params.cend(); ++it)
            q.setParam(it.key(), it.value());
        q.Open();
        // Value type 0 binds the date digits as text, while value type 1 makes 12.5 a number.
        QCOMPARE(q.FieldByName(QStringLiteral("D")).Value(), QVariant(QStringLiteral("20240105")));
        QCOMPARE(q.FieldByName(QStringLiteral("N")).AsFloat(), 12.5);
    }

    // The same controls typed as the user does, Enter going from each to the next: the number takes
    // digits and the point only, a list entry is chosen with the arrow keys, a date is typed as
    // written (short or whole), a time digit by digit.
    void controlsTakeWhatIsTyped()
    {
        TestDatabase database;
        createItems(database.db(), 3);
        commit(database.db());
        SqlParams list{
            param(QStringLiteral("SL"), 1, 1),
            param(QStringLiteral("KS"), 2, 0, QStringLiteral("select ID, NAME from TST_ITEMS order by ID")),
            param(QStringLiteral("RQ"), 4, 0), param(QStringLiteral("SJ"), 5, 1)};
        TFrm_Tpl_ParamValue dialog;
        dialog.BuildControls(list, int(list.size()) - 1, 1);
        // The dialog is shown so that typed keys and focus changes behave as on screen.
        dialog.show();
        WindowDriver d(&dialog);
        d.typeInto("SL", QStringLiteral("1a2.5"));
        QCOMPARE(d.textOf("SL"), QStringLiteral("12.5"));
        WindowDriver::enter();
        QCOMPARE(d.focusedName(), QStringLiteral("KS"));
        WindowDriver::key(Qt::Key_Down);
        QCOMPARE(d.textOf("KS"), QStringLiteral("物品2"));
        WindowDriver::enter();
        QCOMPARE(d.focusedName(), QStringLiteral("RQ"));
        WindowDriver::type(QStringLiteral("2024.1.5"));
        WindowDriver::enter();
        // A short date is padded to two-digit month and day when Enter leaves the control.
        QCOMPARE(d.textOf("RQ"), QStringLiteral("2024.01.05"));
        QCOMPARE(d.focusedName(), QStringLiteral("SJ"));
        WindowDriver::type(QStringLiteral("20240229"));
        QCOMPARE(d.textOf("SJ"), QStringLiteral("2024.02.29"));
        WindowDriver::enter();
        QCOMPARE(d.focusedName(), QStringLiteral("SJTime"));
        WindowDriver::type(QStringLiteral("083000"));
        QCOMPARE(d.textOf("SJTime"), QStringLiteral("08:30:00"));

        dialog.WriteValues(list);
        QCOMPARE(list.at(0).Param.Value, QStringLiteral("12.5"));
        QCOMPARE(list.at(1).Param.Value, QStringLiteral("2"));
        QCOMPARE(list.at(2).Param.Value, QStringLiteral("20240105"));
        QCOMPARE(list.at(3).Param.Value, QStringLiteral("2024022908:30:00"));
    }

    // The lookup searches the table of its choice text, over the columns of its select list.
    void lookupReadsItsChoiceText()
    {
        // TableName comes from the FROM clause. The first two columns give the name and code
        // fields, and the aliases PYM and WBM fill those two fields.
        TestDatabase database;
        createItems(database.db(), 3);
        commit(database.db());
        SqlParams list{
            param(QStringLiteral("RY"), 6, 0,
                  QStringLiteral("select NAME, ID, DEPT PYM, DEPT WBM, QTY from TST_ITEMS where QTY > 0"))};
        TFrm_Tpl_ParamValue dialog;
        dialog.BuildControls(list, 0, 1);
        const TQueryOption &option = dialog.findChild<TInputEditBDE *>(QStringLiteral("RY"))->QueryOption;
        QCOMPARE(option.TableName, QStringLiteral("TST_ITEMS"));
        QCOMPARE(option.InputFieldMC, QStringLiteral("NAME"));
        QCOMPARE(option.InputFieldBM, QStringLiteral("ID"));
        QCOMPARE(option.InputFieldPYM, QStringLiteral("PYM"));
        QCOMPARE(option.InputFieldWBM, QStringLiteral("WBM"));
        // FieldList holds four entries per select item (column, caption, width and a flag), so the
        // fifth item, QTY, starts at entry 16.
        QCOMPARE(option.FieldNumber, 5);
        QCOMPARE(option.FieldList.mid(0, 4), QStringList({QStringLiteral("NAME"), QStringLiteral("名称"),
                                                          QStringLiteral("180"), QStringLiteral("是")}));
        QCOMPARE(option.FieldList.mid(16, 4), QStringList({QStringLiteral("QTY"), QStringLiteral("QTY"),
                                                           QStringLiteral("80"), QStringLiteral("否")}));
    }

    void dateStartsYesterdayForListedTemplates()
    {
        // The system parameter lists templates G3 and G17. Once SysParams is loaded, template 17
        // starts its date a day early, while template 1 starts it today.
        DataModuleFixture dm;
        insertRow(dm.db(), QStringLiteral("XT_XTCS00"),
                  {{QStringLiteral("NAME00"), QStringLiteral("XT_ZDYBBMRRQWQYTDDBBID")},
                   {QStringLiteral("VALUE0"), QStringLiteral("G3,G17")},
                   {QStringLiteral("SYXT00"), QStringLiteral("999")}});
        commit(dm.db());
        SysParams = std::make_unique<Tparameter>(QStringLiteral("G"));
        const QDate today = OracleFunctions::serverNow().date();
        for (const auto &[templateId, expected] :
             QList<QPair<int, QDate>>{{17, today.addDays(-1)}, {1, today}}) {
            SqlParams list{param(QStringLiteral("RQ"), 4, 0)};
            TFrm_Tpl_ParamValue dialog;
            dialog.BuildControls(list, 0, templateId);
            QCOMPARE(dialog.findChild<QDateEdit *>(QStringLiteral("RQ"))->date(), expected);
        }
        // Resetting SysParams keeps the listed templates from affecting later tests.
        SysParams.reset();
    }

    // A choice SQL that fails shows a box quoting the SQL. BuildControls still finishes, and the
    // list is left empty.
    void failingChoiceSqlIsReported()
    {
        TestDatabase database;
        MessageDialogs::Script script;
        script.answer(QMessageBox::Ok);
        SqlParams list{param(QStringLiteral("KS"), 2, 0, QStringLiteral("select X from NOWHERE"))};
        TFrm_Tpl_ParamValue dialog;
        dialog.BuildControls(list, 0, 1);
        QCOMPARE(script.messages().size(), 1);
        QCOMPARE(script.messages().first().caption, QStringLiteral("下拉框编辑"));
        QCOMPARE(script.messages().first().text, QStringLiteral("无效的SQL语句：select X from NOWHERE"));
        QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("KS"))->count(), 0);
    }

    // Controls start at (100, 15) and step 36 pixels down. The column break puts the next control
    // at x 340 and back at top 15.
    void controlsFlowIntoColumns()
    {
        TestDatabase database;
        SqlParams list;
        for (int i = 0; i < 10; ++i)
            list << param(QStringLiteral("P%1").arg(i), 0, 0);
        TFrm_Tpl_ParamValue dialog;
        dialog.BuildControls(list, int(list.size()) - 1, 1);
        const QRect first = dialog.findChild<QLineEdit *>(QStringLiteral("P0"))->geometry();
        QCOMPARE(first.topLeft(), QPoint(100, 15));
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("P1"))->geometry().top(), 51);
        int columnBreak = -1;
        for (int i = 1; i < 10 && columnBreak < 0; ++i) {
            if (dialog.findChild<QLineEdit *>(QStringLiteral("P%1").arg(i))->geometry().left() == 340)
                columnBreak = i;
        }
        QVERIFY(columnBreak > 1);
        const QRect moved = dialog.findChild<QLineEdit *>(QStringLiteral("P%1").arg(columnBreak))->geometry();
        QCOMPARE(moved.top(), 15);
        const QRect above =
            dialog.findChild<QLineEdit *>(QStringLiteral("P%1").arg(columnBreak - 1))->geometry();
        // The break comes where the next slot, 36 lower, plus an edit height of 21 would pass the
        // panel's height.
        QVERIFY(above.top() + 36 + 21 > dialog.PnlCtrl->height()); // the next one would not have fitted
    }

    // With no rows, the alternative list is hidden and WriteValues returns empty text. With rows,
    // the list gets an empty first entry and then one per row, and WriteValues returns the F_SQL
    // of the chosen row.
    void alternativeSqlTexts()
    {
        TestDatabase database;
        TFrm_Tpl_ParamValue dialog;
        auto none = sqlList(QStringLiteral("select * from T_SQLLIST where 1=0"));
        dialog.FillOtherSqls(*none);
        QVERIFY(dialog.EcmbOtherSQLs->isHidden());
        SqlParams list;
        QCOMPARE(dialog.WriteValues(list), QString());

        auto two =
            sqlList(QStringLiteral("select '按科室' F_NAMECN, 'select 1 from dual' F_SQL from dual union all "
                                   "select '按类别', 'select 2 from dual' from dual"));
        dialog.FillOtherSqls(*two);
        QVERIFY(!dialog.EcmbOtherSQLs->isHidden());
        QCOMPARE(dialog.EcmbOtherSQLs->count(), 3);
        QCOMPARE(dialog.WriteValues(list), QString()); // the empty first entry keeps the grids' own
        dialog.EcmbOtherSQLs->setCurrentIndex(2);
        QCOMPARE(dialog.WriteValues(list), QStringLiteral("select 2 from dual"));
    }

    // Escape returns false, and the list keeps its earlier value even though the edit was changed.
    // Values are written only through OK.
    void askTemplateParams()
    {
        TestDatabase database;
        SqlParams list{param(QStringLiteral("MC"), 0, 0), param(QStringLiteral("SL"), 0, 1)};
        list[0].Param.Value = QStringLiteral("before");
        auto rows = sqlList(QStringLiteral("select * from T_SQLLIST where 1=0"));
        QString otherSql = QStringLiteral("stale");
        {
            MessageDialogs::Script script;
            script.handleDialog([](QDialog &dialog) {
                QCOMPARE(dialog.windowTitle(), QStringLiteral("清单_参数"));
                dialog.findChild<QLineEdit *>(QStringLiteral("MC"))->setText(QStringLiteral("改了"));
                QTest::keyClick(dialog.findChild<QLineEdit *>(QStringLiteral("MC")), Qt::Key_Escape);
            });
            QVERIFY(!AskTemplateParams(QStringLiteral("清单"), list, 1, 1, otherSql, *rows));
            QCOMPARE(list.at(0).Param.Value, QStringLiteral("before"));
        }
        MessageDialogs::Script script;
        script.handleDialog([](QDialog &dialog) {
            auto *mc = dialog.findChild<QLineEdit *>(QStringLiteral("MC"));
            auto *sl = dialog.findChild<QLineEdit *>(QStringLiteral("SL"));
            // The dialog is activated first so that the key clicks reach it and focus can move.
            dialog.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            mc->setFocus();
            QTest::keyClicks(mc, QStringLiteral("ab"));
            QTest::keyClick(mc, Qt::Key_Return); // Enter moves on, it does not close
            QVERIFY(dialog.isVisible());
            QVERIFY(sl->hasFocus());
            QTest::keyClicks(sl, QStringLiteral("7"));
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("BtnOk")), Qt::LeftButton);
        });
        QVERIFY(AskTemplateParams(QStringLiteral("清单"), list, 1, 1, otherSql, *rows));
        QCOMPARE(list.at(0).Param.Value, QStringLiteral("ab"));
        QCOMPARE(list.at(1).Param.Value, QStringLiteral("7"));
        // There are no alternative rows, so the stale text is overwritten with empty text.
        QCOMPARE(otherSql, QString());
    }
};

// Creates the application and runs each private slot, with init before each one.
QTEST_MAIN(TestTplParamValue)
#include "tst_tplparamvalue.moc"
