// The template engine: reading a template from its tables, parameters bound into its SQL texts,
// macros, field expressions and element texts.
#include "MessageDialogs.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "TemplateFixture.h"
#include "UnitMessage.h"
#include "Unit_TplObj.h"
#include "Unit_Tpl_ParamValue.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace TemplateFixture;

namespace {

// Turns (name, value type, value) triples into an SqlParams list in the same order. The value type
// is narrowed to quint8; the rows below use only 0 and 1.
SqlParams params(const QList<std::tuple<QString, int, QString>> &entries)
{
    SqlParams list;
    for (const auto &[name, valueType, value] : entries) {
        TSqlParamList entry;
        entry.Param.Name = name;
        entry.Param.ValueType = quint8(valueType);
        entry.Param.Value = value;
        list << entry;
    }
    return list;
}

// Answers the parameter dialog: types the texts into the controls of those names, then OK.
MessageDialogs::Script::DialogHandler typeAndOk(const QHash<QString, QString> &texts)
{
    // The handler captures the texts by value because it runs later, when the code under test
    // opens the dialog. If a control is missing, QVERIFY2 fails with that name and returns from
    // the handler before OK is clicked.
    return [texts](QDialog &dialog) {
        for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
            auto *edit = dialog.findChild<QLineEdit *>(it.key());
            QVERIFY2(edit, qPrintable(it.key()));
            edit->setText(it.value());
        }
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("BtnOk")), Qt::LeftButton);
    };
}

} // namespace

class TestTplObj : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function. Parameters and macros named XT_ read this login state, so
    // the expected user name and department id 12 below come from here.
    void init()
    {
        LoginState.SystemCode = QStringLiteral("G");
        LoginState.CurUserName = QStringLiteral("张三");
        LoginState.CurDeptID = 12;
        LoginState.CurDeptName = QStringLiteral("设备科");
    }

    // Each row gives the template SQL, the parameter list, the expected SQL after binding, and the
    // bound values in placeholder order. Types are compared too, so a value type 1 entry must
    // arrive as qint64 or double.
    void bindsPlaceholders_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<SqlParams>("list");
        QTest::addColumn<QString>("bound");
        QTest::addColumn<QVariantList>("values");

        // The quote stays inside a bound value and never reaches the SQL text.
        QTest::newRow("text value with a quote")
            << "select * from T where A=:NAME" << params({{"NAME", 0, "x'y"}})
            << "select * from T where A=:TPL_PARAM_1" << QVariantList{QStringLiteral("x'y")};
        // With value type 1, "12" becomes qint64 12 and "1.5" becomes double 1.5. Placeholders are
        // numbered from 1 in the order they appear.
        QTest::newRow("number value")
            << "where A=:N and B=:F" << params({{"N", 1, "12"}, {"F", 1, "1.5"}})
            << "where A=:TPL_PARAM_1 and B=:TPL_PARAM_2" << QVariantList{qint64(12), 1.5};
        // A value type 1 text that does not parse as a number is bound as a string rather than
        // failing.
        QTest::newRow("value type 1 that is no number")
            << "where A=:N" << params({{"N", 1, "ab"}}) << "where A=:TPL_PARAM_1"
            << QVariantList{QStringLiteral("ab")};
        // A placeholder that fills a whole quoted literal loses its quotes, so the bound value
        // replaces the literal.
        QTest::newRow("system parameter in quotes")
            << "where RQ=':XT_DATE'" << params({{"XT_DATE", 0, "2024.01.05"}}) << "where RQ=:TPL_PARAM_1"
            << QVariantList{QStringLiteral("2024.01.05")};
        // Inside a longer literal, the placeholder is cut out and joined back with ||. The value
        // stays text even with value type 1, because it is part of a string.
        QTest::newRow("placeholder inside a text")
            << "where NAME like '%:KW%'" << params({{"KW", 1, "12"}})
            << "where NAME like ('%' || :TPL_PARAM_1 || '%')" << QVariantList{QStringLiteral("12")};
        // The list gives A before AB, yet :AB binds "ab" because matching takes whole names.
        // Numbering follows the order in the SQL, not the order in the list.
        QTest::newRow("whole names: A does not cut into AB")
            << "where X=:AB and Y=:A" << params({{"A", 0, "a"}, {"AB", 0, "ab"}})
            << "where X=:TPL_PARAM_1 and Y=:TPL_PARAM_2"
            << QVariantList{QStringLiteral("ab"), QStringLiteral("a")};
        // Names match case-sensitively, so :name is left as written and nothing is bound.
        QTest::newRow("names in exact case")
            << "where X=:name" << params({{"NAME", 0, "v"}}) << "where X=:name" << QVariantList{};
        // The colons inside 'hh24:mi:ss' name no listed parameter, so the literal is kept and only
        // :N is bound.
        QTest::newRow("time format literal untouched")
            << "select to_char(sysdate,'hh24:mi:ss') from dual where A=:N" << params({{"N", 1, "5"}})
            << "select to_char(sysdate,'hh24:mi:ss') from dual where A=:TPL_PARAM_1"
            << QVariantList{qint64(5)};
    }

    void bindsPlaceholders()
    {
        QFETCH(QString, sql);
        QFETCH(SqlParams, list);
        QFETCH(QString, bound);
        QFETCH(QVariantList, values);
        const TemplateStatement statement = BindTemplateParams(sql, list);
        QCOMPARE(statement.Sql, bound);
        QCOMPARE(statement.Params.size(), values.size());
        // Each value is looked up by its generated name TPL_PARAM_1, TPL_PARAM_2, and so on. The
        // type id check tells qint64 12 apart from the string "12".
        for (int i = 0; i < values.size(); ++i) {
            const QVariant v = statement.Params.value(QStringLiteral("TPL_PARAM_%1").arg(i + 1));
            QCOMPARE(v, values.at(i));
            QCOMPARE(v.typeId(), values.at(i).typeId());
        }
    }

    // A typed value with a quote is a value, not a piece of the statement.
    void typedParameterIsBound()
    {
        TestDatabase database;
        createItems(database.db(), 5);
        addTemplate(database.db(), 1, QStringLiteral("清单"),
                    QStringLiteral("select NAME, QTY from TST_ITEMS where NAME = :MC"));
        addParam(database.db(), 1, 1, QStringLiteral("MC"), 0, 0);
        commit(database.db());

        // The first text matches exactly one item. The second holds quotes and an or clause; as a
        // bound value it matches no row and does not make the statement invalid.
        for (const auto &[typed, rows] : QList<QPair<QString, int>>{{"物品3", 1}, {"x' or '1'='1", 0}}) {
            // A new script is used on each pass, so the dialog and message counts are per Open
            // call. The dialog title is the template name followed by a fixed suffix.
            MessageDialogs::Script script;
            script.handleDialog(typeAndOk({{QStringLiteral("MC"), typed}}));
            TPrintTemplate tpl;
            QVERIFY(tpl.Open({}, 1, QStringLiteral("G")));
            QCOMPARE(script.messages().size(), 0); // no "invalid SQL"
            QCOMPARE(script.dialogs(), QStringList{QStringLiteral("清单_参数")});
            QVERIFY(tpl.masterOpen());
            QCOMPARE(tpl.masterDataSet()->RecordCount(), rows);
            // The typed text is kept as the parameter's display text.
            QCOMPARE(tpl.ParamList.first().Param.DisplayText, typed);
        }
    }

    // Parameters whose names start with XT_ are filled from the login state without asking. The
    // quoted ':XT_YGMC' comes back as the user name, and the unquoted :XT_BMBM comes back as the
    // number 12. Their display text stays empty.
    void systemParametersAreComputed()
    {
        TestDatabase database;
        addTemplate(database.db(), 2, QStringLiteral("系统"),
                    QStringLiteral("select ':XT_YGMC' YG, :XT_BMBM BM from dual"));
        addParam(database.db(), 2, 1, QStringLiteral("XT_YGMC"), 0, 0);
        addParam(database.db(), 2, 2, QStringLiteral("XT_BMBM"), 0, 0);
        commit(database.db());
        {
            MessageDialogs::Script script; // only "XT" names: no dialog
            TPrintTemplate tpl;
            QVERIFY(tpl.Open({}, 2, QStringLiteral("G")));
            QCOMPARE(tpl.masterDataSet()->FieldByName(QStringLiteral("YG")).AsString(),
                     QStringLiteral("张三"));
            QCOMPARE(tpl.masterDataSet()->FieldByName(QStringLiteral("BM")).AsInteger(), 12);
            QCOMPARE(tpl.ParamList.at(0).Param.Value, QStringLiteral("张三"));
            QVERIFY(tpl.ParamList.at(0).Param.DisplayText.isEmpty());
        }

        // A system name in lower case asks (with no control for it), and is computed all the same.
        database.db().exec(
            QStringLiteral("update T_SQLPARAMS set F_ParamName='xt_ygmc' where F_ParamName='XT_YGMC'"));
        // The quotes are doubled because the template text is itself inside an SQL literal. The
        // stored text becomes select ':xt_ygmc' YG from dual.
        database.db().exec(QStringLiteral("update T_CTLTEMP set F_Sql='select '':xt_ygmc'' YG from dual'"));
        commit(database.db());
        MessageDialogs::Script script;
        // The lower-case name opens the dialog but gets no line edit, so the handler only clicks
        // OK.
        script.handleDialog([](QDialog &dialog) {
            QVERIFY(dialog.findChildren<QLineEdit *>().isEmpty());
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("BtnOk")), Qt::LeftButton);
        });
        TPrintTemplate tpl;
        QVERIFY(tpl.Open({}, 2, QStringLiteral("G")));
        QCOMPARE(script.dialogs().size(), 1);
        // No alternative SQL text was offered, so OtherSql stays empty after OK.
        QVERIFY(tpl.OtherSql.isEmpty());
        QCOMPARE(tpl.masterDataSet()->FieldByName(QStringLiteral("YG")).AsString(), QStringLiteral("张三"));
    }

    // Cancelling the parameter dialog makes Open return false, and the master data set is never
    // opened.
    void cancelEndsTheLoad()
    {
        TestDatabase database;
        addTemplate(database.db(), 3, QStringLiteral("取消"), QStringLiteral("select 1 A from dual"));
        addParam(database.db(), 3, 1, QStringLiteral("MC"), 0, 0);
        commit(database.db());
        MessageDialogs::Script script;
        script.handleDialog([](QDialog &dialog) {
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("BtnCancel")), Qt::LeftButton);
        });
        TPrintTemplate tpl;
        QVERIFY(!tpl.Open({}, 3, QStringLiteral("G")));
        QVERIFY(!tpl.masterOpen());
    }

    void failuresAreReported()
    {
        TestDatabase database;
        addTemplate(database.db(), 4, QStringLiteral("坏语句"), QStringLiteral("select NOSUCH from NOWHERE"));
        addLabel(database.db(), 4, 1, QStringLiteral("标题"), QString(), QRect(100, 100, 500, 80));
        commit(database.db());
        {
            // A master text that fails: the box, and the template still loads without its data.
            MessageDialogs::Script script;
            // The script answers the error box with OK. The box quotes the failing SQL after a
            // fixed prefix.
            script.answer(QMessageBox::Ok);
            TPrintTemplate tpl;
            QVERIFY(tpl.Open({}, 4, QStringLiteral("G")));
            QCOMPARE(script.messages().size(), 1);
            QCOMPARE(script.messages().first().caption, QStringLiteral("报表"));
            QCOMPARE(script.messages().first().text,
                     QStringLiteral("无效的SQL语句：select NOSUCH from NOWHERE"));
            QVERIFY(!tpl.masterOpen());
            // The label rows are still read, so the one label loads although the master query
            // failed.
            QCOMPARE(tpl.Labels.size(), 1);
        }
        {
            // A number with no template: an empty template in form mode, nothing reported.
            MessageDialogs::Script script;
            TPrintTemplate tpl;
            // Template 99 has no rows. Open still succeeds, with no labels or grids and Model 0,
            // and the script records no message box.
            QVERIFY(tpl.Open({}, 99, QStringLiteral("G")));
            QVERIFY(tpl.Labels.isEmpty() && tpl.Grids.isEmpty());
            QCOMPARE(tpl.Model, 0);
        }
        {
            // A template table that cannot be read: reported, and the load fails.
            database.db().execScript(QStringLiteral("DROP TABLE T_CTLLINE"));
            // With T_CTLLINE dropped, reading the template fails. The error appears as a
            // TfrmMessage whose detail text names the table; after it is rejected, Open returns
            // false.
            MessageDialogs::Script script;
            QString shown;
            script.handleDialog([&](QDialog &dialog) {
                shown = static_cast<TfrmMessage &>(dialog).detailText();
                dialog.reject();
            });
            TPrintTemplate tpl;
            QVERIFY(!tpl.Open({}, 4, QStringLiteral("G")));
            QVERIFY2(shown.contains(QStringLiteral("t_CtlLine"), Qt::CaseInsensitive), qPrintable(shown));
        }
    }

    // XT_ macros match case-insensitively. A +n or -n suffix on XT_DATE, XT_DAY or XT_NOW shifts
    // the date by days, and a non-numeric suffix gives empty text.
    void macros()
    {
        TestDatabase database;
        TPrintTemplate tpl;
        // CS_ macros return the display text of the asked parameter with the same name in any
        // case, so CS_KSRQ finds Ksrq.
        TSqlParamList asked;
        asked.Param.Name = QStringLiteral("Ksrq");
        asked.Param.DisplayText = QStringLiteral("2024年01月05日");
        tpl.ParamList << asked;
        // DY_n returns caller text n, counted from 1, with trailing blanks cut. DY_3 is past the
        // two texts and gives empty text.
        tpl.CallerTexts = QStringList{QStringLiteral("甲  "), QStringLiteral("乙")};
        // Dates come from the database server's clock, so the expected values use the same source.
        const QDateTime now = OracleFunctions::serverNow();
        const QDate today = now.date();

        QCOMPARE(tpl.EvaluateMacro(QStringLiteral("XT_DATE-1")),
                 today.addDays(-1).toString(QStringLiteral("yyyy.MM.dd")));
        QCOMPARE(tpl.EvaluateMacro(QStringLiteral("xt_day")),
                 today.toString(QStringLiteral("yyyy年MM月dd日")));
        QVERIFY(tpl.EvaluateMacro(QStringLiteral("XT_NOW+1"))
                    .startsWith(today.addDays(1).toString(QStringLiteral("yyyy年MM月dd日 "))));
        QCOMPARE(tpl.EvaluateMacro(QStringLiteral("XT_TIME+1")).size(),
                 8); // the time now: the offset is ignored
        QCOMPARE(tpl.EvaluateMacro(QStringLiteral("XT_DAY+x")), QString());
        QCOMPARE(tpl.EvaluateMacro(QStringLiteral("XT_YGXM")), QStringLiteral("张三"));
        QCOMPARE(tpl.EvaluateMacro(QStringLiteral("XT_BMBM")), QStringLiteral("12"));
        QCOMPARE(tpl.EvaluateMacro(QStringLiteral("CS_KSRQ")), QStringLiteral("2024年01月05日"));
        QCOMPARE(tpl.EvaluateMacro(QStringLiteral("DY_1")), QStringLiteral("甲"));
        QCOMPARE(tpl.EvaluateMacro(QStringLiteral("DY_3")), QString());
        QCOMPARE(tpl.EvaluateMacro(QStringLiteral("XT_")), QString());
        QCOMPARE(tpl.EvaluateMacro(QStringLiteral("AB_CDE")), QString());
        // The page counter lives in the template object and goes up on every XT_PAGE call, so the
        // second call returns page 2.
        QCOMPARE(tpl.EvaluateMacro(QStringLiteral("XT_PAGE")), QStringLiteral("第1页"));
        QCOMPARE(tpl.EvaluateMacro(QStringLiteral("XT_PAGE")), QStringLiteral("第2页"));
        QCOMPARE(tpl.EvaluateMacro(QStringLiteral("XT_TOTALPAGE")), QStringLiteral("共0页")); // no detail
    }

    // The department id 0 binds into the grid's filter, so it reads QTY > 0. With 20 rows a page,
    // the 45 items give 20 + 20 + 5, which is 3 pages.
    void totalPagesCountTheDetailRows()
    {
        TestDatabase database;
        createItems(database.db(), 45);
        addTemplate(database.db(), 5, QStringLiteral("页数"), QString());
        addGrid(database.db(), 5, 1, QStringLiteral("select NAME from TST_ITEMS where QTY > :XT_BMBM"),
                QRect(100, 300, 1800, 2100), 100, 100);
        addParam(database.db(), 5, 1, QStringLiteral("XT_BMBM"), 0, 1);
        commit(database.db());
        LoginState.CurDeptID = 0;
        TPrintTemplate tpl;
        QVERIFY(tpl.Open({}, 5, QStringLiteral("G")));
        QCOMPARE(tpl.RowsPerPage, 20);
        QCOMPARE(tpl.EvaluateMacro(QStringLiteral("XT_TOTALPAGE")), QStringLiteral("共3页"));
    }

    // Values come from the row A=2, B=3.5, C=10, D=3, Z=0, T=' x ', U='y'.
    void fieldExpressions_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("result");
        // 2 * 3.5 = 7, shown without a decimal part.
        QTest::newRow("product") << "A*B"
                                 << "7";
        // 10 / 3 is rounded to two decimals.
        QTest::newRow("quotient rounded") << "C/D"
                                          << "3.33";
        // The zero divisor is skipped, which leaves C's value of 10.
        QTest::newRow("divisor 0 skipped") << "C/Z"
                                           << "10";
        // T is trimmed to x, the part that names no field joins as literal text, and U adds y.
        QTest::newRow("join trimmed with literals") << "T||号||U"
                                                    << "x号y";
        // With a minus present, the expression is read as arithmetic rather than as a join, and
        // its text parts count 0.
        QTest::newRow("a sign before the join wins") << "T||-||U"
                                                     << "0";
        // A name that is no field counts 0, so 2 + 0 = 2.
        QTest::newRow("sum with a name that is no field") << "A+NOFIELD"
                                                          << "2";
        // Worked left to right: 10 - 3 - 2 = 5.
        QTest::newRow("difference") << "C-D-A"
                                    << "5";
        // A lone field loses only its trailing blanks, so the leading one stays.
        QTest::newRow("field alone, trailing blanks cut") << "T"
                                                          << " x";
        // Traced: split at +, the part A*B names no field and counts 0, so the sum is 0 + 10.
        QTest::newRow("mixed operators name nothing") << "A*B+C"
                                                      << "10";
        // A bare number selects that caller text, counted from 1.
        QTest::newRow("caller text by number") << "2"
                                               << "乙";
        // 'y' counts 0, so 0 + 2 = 2.
        QTest::newRow("text that is no number counts 0") << "U+A"
                                                         << "2";
    }

    // The expression is evaluated against the current row of the open query q. CallerTexts
    // supplies the bare-number case.
    void fieldExpressions()
    {
        QFETCH(QString, expression);
        QFETCH(QString, result);
        TestDatabase database;
        Query q;
        q.SetSQL(QStringLiteral("select 2 A, 3.5 B, 10 C, 3 D, 0 Z, ' x ' T, 'y' U from dual"));
        q.Open();
        TPrintTemplate tpl;
        tpl.CallerTexts = QStringList{QStringLiteral("甲"), QStringLiteral("乙")};
        QCOMPARE(tpl.EvaluateFieldExpr(&q, expression), result);
    }

    // A label with no field shows its caption. A field name takes the master value with trailing
    // blanks cut, and an XT_ name is evaluated as a macro. An edit with no field gives empty text,
    // and SL*DJ gives 3 * 2.5 = 7.5.
    void elementTexts()
    {
        TestDatabase database;
        addTemplate(database.db(), 6, QStringLiteral("元素"),
                    QStringLiteral("select '设备科  ' BMMC, 3 SL, 2.5 DJ from dual"));
        commit(database.db());
        TPrintTemplate tpl;
        QVERIFY(tpl.Open({}, 6, QStringLiteral("G")));
        TxxLabel label;
        label.Caption = QStringLiteral("科室：");
        QCOMPARE(tpl.GetLabelText(label), QStringLiteral("科室："));
        label.Field = QStringLiteral("BMMC");
        QCOMPARE(tpl.GetLabelText(label), QStringLiteral("设备科"));
        label.Field = QStringLiteral("XT_YGMC");
        QCOMPARE(tpl.GetLabelText(label), QStringLiteral("张三"));
        TxxEdit edit;
        QCOMPARE(tpl.GetEditText(edit), QString());
        edit.Field = QStringLiteral("SL*DJ");
        QCOMPARE(tpl.GetEditText(edit), QStringLiteral("7.5"));
        QCOMPARE(tpl.GetCellText(QStringLiteral("SL")), QString()); // no detail data set
    }

    // The columns are inserted with order numbers 2, 0, 1 and must come back sorted by that
    // number. The column of grid 2 is dropped because the template has only grid 1.
    void gridColumnsAreRead()
    {
        TestDatabase database;
        addTemplate(database.db(), 7, QStringLiteral("列"), QString());
        addGrid(database.db(), 7, 1, QString(), QRect(0, 0, 1000, 1000), 80, 60);
        addColumn(database.db(), 7, 1, 2, QStringLiteral("单价"), QStringLiteral("DJ"), 200,
                  {{QStringLiteral("F_ColPageType"), QStringLiteral("1")},
                   {QStringLiteral("F_ColDataName"), QStringLiteral("本页|合计")}});
        addColumn(database.db(), 7, 1, 0, QStringLiteral("物品|名称|全称"), QStringLiteral("NAME"), 300);
        addColumn(database.db(), 7, 1, 1, QStringLiteral("物品|数量"), QStringLiteral("SL"), 100,
                  {{QStringLiteral("F_ColPageType"), QStringLiteral("0")},
                   {QStringLiteral("F_ColDataType"), QStringLiteral("2")}});
        addColumn(database.db(), 7, 2, 0, QStringLiteral("别的表格"), QStringLiteral("X"), 100);
        commit(database.db());
        TPrintTemplate tpl;
        QVERIFY(tpl.Open({}, 7, QStringLiteral("G")));
        QCOMPARE(tpl.Grids.size(), 1);
        const TxxGrid &grid = tpl.Grids.first();
        QCOMPARE(grid.Columns.size(), 3);
        QCOMPARE(grid.Columns.at(0).Field, QStringLiteral("NAME"));
        QCOMPARE(grid.Columns.at(2).Field, QStringLiteral("DJ"));
        QStringList levels;
        // Each caption is split at | into header levels. Shorter captions repeat their last part
        // until they reach the depth of the deepest caption, here 3.
        for (const TxxGridCol &col : grid.Columns) {
            QStringList texts;
            for (const TGridHead &head : col.Captions)
                texts << head.Text;
            levels << texts.join(QLatin1Char('/'));
        }
        QCOMPARE(levels, QStringList({QStringLiteral("物品/名称/全称"), QStringLiteral("物品/数量/数量"),
                                      QStringLiteral("单价/单价/单价")}));
        // The column's data-name text is split at | into the page footer text and the total footer
        // text.
        QCOMPARE(grid.Columns.at(2).Footer[PageFooter].Text, QStringLiteral("本页"));
        QCOMPARE(grid.Columns.at(2).Footer[TotalFooter].Text, QStringLiteral("合计"));
        QVERIFY(grid.HasPageFooter);  // the sum column
        QVERIFY(grid.HasTotalFooter); // the text of the price column
        QCOMPARE(grid.PageFooterRows, 1);
        QCOMPARE(grid.BorderWidth, 3);
    }
};

// Creates the application and runs each private slot in turn, with init before each one.
QTEST_MAIN(TestTplObj)
#include "tst_tplobj.moc"
