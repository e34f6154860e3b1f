// The shared routines of the working windows: stored dates, amounts in words, checks of typed
// values, duplicates, query helpers, depreciation rate and card numbers.
#include "AssetNumbers.h"
#include "CheckRoutines.h"
#include "DataGrid.h"
#include "DateRoutines.h"
#include "FormatSettings.h"
#include "GridRoutines.h"
#include "HisConnection.h"
#include "MessageDialogs.h"
#include "MoneyRoutines.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "QueryRoutines.h"
#include "RunProgram.h"
#include "DataModuleFixture.h"
#include "UnitDB.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>
#include <sqlite3.h>

namespace {

// A fresh database with the data module's shared connection open on it.
using DataModule = DataModuleFixture;

// A query of asset lines on the shared connection, open on the given record numbers.
std::unique_ptr<Query> assetLines(DataModule &dm, const QStringList &numbers)
{
    // The table is created without a guard, so this is called once per fresh DataModule. Each
    // row's N is its index in numbers and the select orders by N, so record k holds numbers[k];
    // the duplicate test compares RecNo with such an index.
    dm.module.DBHis->execScript(QStringLiteral("CREATE TABLE T_LINES (N INTEGER, DAH000 TEXT)"));
    for (int i = 0; i < numbers.size(); ++i)
        dm.module.DBHis->exec(QStringLiteral("insert into T_LINES (N, DAH000) values (:N, :D)"),
                              {{QStringLiteral("N"), i}, {QStringLiteral("D"), numbers[i]}});
    auto query = std::make_unique<Query>(dm.module.DBHis.get());
    query->SetSQL(QStringLiteral("select N, DAH000 from T_LINES order by N"));
    query->Open();
    return query;
}

// Grid columns from "FIELD:up", "FIELD:down" or "FIELD" (no marker).
QList<GridColumn> markedColumns(const QStringList &specs)
{
    QList<GridColumn> columns;
    for (const QString &spec : specs) {
        // section(':', 0, 0) is the text before the first colon and section(':', 1) all after it,
        // empty when there is no colon: "MC:up" gives MC with Up, "K" gives K with None, and any
        // other marker also gives None.
        GridColumn column(spec.section(u':', 0, 0), QString());
        const QString marker = spec.section(u':', 1);
        column.sortMarker = marker == QLatin1String("up")     ? SortMarker::Up
                            : marker == QLatin1String("down") ? SortMarker::Down
                                                              : SortMarker::None;
        columns << column;
    }
    return columns;
}

// The card-numbering function of the hospital database, standing in as "<code>-<n>" where n
// counts the calls.
void cardNumberFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    // The counter is static and runs on across the process: in cardNumbers the first GetCardNo
    // gets -1 and the second -2. The blanks around the result make the expected "0101-1" show that
    // GetCardNo trims what the function returns.
    static int calls = 0;
    const QByteArray code = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const QByteArray result = "  " + code + '-' + QByteArray::number(++calls) + ' ';
    // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because result is a local that
    // ends when this returns.
    sqlite3_result_text(context, result.constData(), int(result.size()), SQLITE_TRANSIENT);
}

} // namespace

class TestRoutines : public QObject
{
    Q_OBJECT

private slots:
    // The separator is set once for the whole run; the formatted dates below rely on it being '.'.
    void initTestCase() { formatSettings().dateSeparator = QLatin1Char('.'); }

    void storedDates_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("formatted");
        QTest::addColumn<QString>("chinese");
        QTest::newRow("date") << "20060307"
                              << "2006.03.07"
                              << "2006年03月07日";
        // FormatDateYMD trims the blanks, but DateStrToChinese cuts by position: in " 20060307 "
        // characters 0 to 3 are " 200", 4 and 5 are "60", 6 and 7 are "30".
        QTest::newRow("blanks around") << " 20060307 "
                                       << "2006.03.07"
                                       << " 200年60月30日";
        // Seven characters are not formatted at all, while the Chinese form still cuts 4, 2 and
        // the rest: "2006", "03", "7".
        QTest::newRow("7 characters") << "2006037"
                                      << "2006037"
                                      << "2006年03月7日";
        // Blank and empty text come back unchanged when formatted, but the Chinese form falls back
        // to 2000年01月01日.
        QTest::newRow("blank") << "  "
                               << "  "
                               << "2000年01月01日";
        QTest::newRow("empty") << ""
                               << ""
                               << "2000年01月01日";
    }
    void storedDates()
    {
        QFETCH(QString, stored);
        QFETCH(QString, formatted);
        QFETCH(QString, chinese);
        QCOMPARE(FormatDateYMD(stored), formatted);
        QCOMPARE(DateStrToChinese(stored), chinese);
    }

    void storedDateAsDate()
    {
        QCOMPARE(StrToDateYMD(QStringLiteral("20060307")), QDateTime(QDate(2006, 3, 7), QTime(0, 0)));
        QCOMPARE(StrToDateYMD(QStringLiteral("20000229")).date(), QDate(2000, 2, 29));
        // An impossible date (30 February) and a non-digit both throw std::invalid_argument.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, StrToDateYMD(QStringLiteral("20060230")));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, StrToDateYMD(QStringLiteral("2006a307")));
        // Blank: now, by the server's clock.
        OracleFunctions::setServerClockOffsetMs(2 * 24 * 3600 * 1000LL);
        const QDateTime now = StrToDateYMD(QStringLiteral(" "));
        OracleFunctions::setServerClockOffsetMs(0);
        QVERIFY(qAbs(now.secsTo(QDateTime::currentDateTime().addDays(2))) < 60);
    }

    void amountsInWords_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("words");
        QTest::newRow("1") << 1.0 << "壹元整";
        // Rows cover where a 零 is written: between 元 and 伍角 in 10.5, between 万 and 壹元 in 100001,
        // and after 亿 in 100010000.
        QTest::newRow("10.5") << 10.5 << "壹拾元零伍角整";
        QTest::newRow("0.05") << 0.05 << "伍分";
        QTest::newRow("0.5") << 0.5 << "伍角整";
        QTest::newRow("10000") << 10000.0 << "壹万元整";
        QTest::newRow("100001") << 100001.0 << "壹拾万零壹元整";
        QTest::newRow("one hundred million") << 100000000.0 << "壹亿元整";
        QTest::newRow("and ten thousand") << 100010000.0 << "壹亿零壹万元整";
        QTest::newRow("1234.56") << 1234.56 << "壹仟贰佰叁拾肆元伍角陆分";
        QTest::newRow("1002.03") << 1002.03 << "壹仟零贰元零叁分";
        QTest::newRow("-3") << -3.0 << "负叁元整";
        QTest::newRow("0") << 0.0 << "零元";
        // -0.004 rounds to no fen at all, so no 负 is written and the result is the same as for 0.
        QTest::newRow("rounds to nothing") << -0.004 << "零元";
        // 0.125 is exact in binary, so this row shows half a fen rounds up: 12.5 fen becomes 13,
        // 壹角叁分.
        QTest::newRow("half a fen up") << 0.125 << "壹角叁分";
        // As a double 1.005 lies just below 1.005, yet the expected 壹元零壹分 is rounding up as the
        // decimal text reads, to 1.01.
        QTest::newRow("1.005 as written") << 1.005 << "壹元零壹分";
        QTest::newRow("largest") << 9999999999999.99
                                 << "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分";
        QTest::newRow("ten thousand yi") << 1000000000000.0 << "壹万亿元整";
    }
    void amountsInWords()
    {
        QFETCH(double, amount);
        QFETCH(QString, words);
        QCOMPARE(MoneyToChinese(amount), words);
    }

    void amountOverflow()
    {
        // One answer is queued for each box the two calls below show; empty text and a critical
        // 金额溢出. box mark an amount out of range, on the negative side too.
        MessageDialogs::Script script;
        script.answer(QMessageBox::Ok);
        script.answer(QMessageBox::Ok);
        QCOMPARE(MoneyToChinese(10000000000000.0), QString());
        QCOMPARE(MoneyToChinese(-1e300), QString());
        QCOMPARE(script.messages().size(), 2);
        QCOMPARE(script.messages().first().text, QStringLiteral("金额溢出."));
        QCOMPARE(script.messages().first().icon, QMessageBox::Critical);
    }

    void assetKinds_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("kind");
        QTest::newRow("blank") << " "
                               << "设备";
        QTest::newRow("building") << "房屋及建筑物"
                                  << "房屋";
        // A name holding both 图书 and 土地 gives 图书: that one wins when both occur.
        QTest::newRow("books before land") << "图书土地"
                                           << "图书";
        QTest::newRow("land") << "土地"
                              << "土地";
        QTest::newRow("transport") << "交通运输工具"
                                   << "车辆";
        // 交通运输 alone does not make 车辆: 交通运输设备 is 设备.
        QTest::newRow("transport equipment") << "交通运输设备"
                                             << "设备";
        QTest::newRow("anything else") << "专用仪器"
                                       << "设备";
    }
    void assetKinds()
    {
        QFETCH(QString, className);
        QFETCH(QString, kind);
        QCOMPARE(GetAssetKind(className), kind);
    }

    void typedNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<int>("whole");
        // SafeStrToInt gives 0 for anything that is not a whole number in int range, decimals,
        // exponents and 2147483648 included; CheckNumeric accepts those and a blank, and refuses
        // commas, full-width digits, a second point and inf.
        QTest::newRow("blank counts as 0") << "  " << true << 0;
        QTest::newRow("whole") << " 12 " << true << 12;
        QTest::newRow("signed") << "-7" << true << -7;
        QTest::newRow("decimal") << "12.50" << true << 0;
        QTest::newRow("leading point") << ".5" << true << 0;
        QTest::newRow("exponent") << "1e3" << true << 0;
        QTest::newRow("letter") << "12a" << false << 0;
        QTest::newRow("comma") << "1,000" << false << 0;
        QTest::newRow("two points") << "1.2.3" << false << 0;
        QTest::newRow("full-width digits") << "１２" << false << 0;
        QTest::newRow("inf") << "inf" << false << 0;
        QTest::newRow("beyond int") << "2147483648" << true << 0;
    }
    void typedNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, numeric);
        QFETCH(int, whole);
        QCOMPARE(SafeStrToInt(text), whole);
        MessageDialogs::Script script;
        // A box is expected only when CheckNumeric refuses the text, so an answer is queued only
        // for those rows; it asks with a Question icon under the caption 警告.
        if (!numeric)
            script.answer(QMessageBox::Ok);
        QCOMPARE(CheckNumeric(text), numeric);
        if (!numeric) {
            const MessageDialogs::Message m = script.messages().first();
            QCOMPARE(m.text, QStringLiteral("非法数据，请输入数值型数据！"));
            QCOMPARE(m.caption, QStringLiteral("警告"));
            QCOMPARE(m.icon, QMessageBox::Question);
        }
    }

    // Why a typed amount is not taken, in the words every window that takes one uses: when it is
    // saved, and while it is typed (the key that would make the text is refused by that message).
    void typedAmounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("negativeAllowed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("typing"); // "=": the same as when saved
        const QString negative = QStringLiteral("购入价不能小于零，请重新输入！");
        const QString noNumber = QStringLiteral("购入价必须是数值，请重新输入！");
        // An empty text gives no message from either function; whether a blank is allowed is left
        // to the window.
        QTest::newRow("blank is the window's to judge") << "" << false << ""
                                                        << "=";
        // 9999999999.99 is the largest absolute value taken; one more digit, or a larger value
        // whose cents a double cannot keep, gets the range message.
        QTest::newRow("the limit") << "9999999999.99" << false << ""
                                   << "=";
        QTest::newRow("beyond the limit")
            << "1e20" << false << "购入价超出范围：金额的绝对值不能大于9,999,999,999.99，请重新输入！"
            << "=";
        QTest::newRow("a digit past the limit")
            << "99999999999" << false << "购入价超出范围：金额的绝对值不能大于9,999,999,999.99，请重新输入！"
            << "=";
        QTest::newRow("a cent lost in a double")
            << "1000000000000000.01" << false
            << "购入价超出范围：金额的绝对值不能大于9,999,999,999.99，请重新输入！"
            << "=";
        QTest::newRow("negative") << "-100" << false << negative << "=";
        QTest::newRow("negative where taken") << "-100" << true << ""
                                              << "=";
        // More than two decimals is refused on its own, though 12.345 is well inside the range.
        QTest::newRow("three decimals") << "12.345" << false << "购入价最多只能有两位小数，请重新输入！"
                                        << "=";
        QTest::newRow("no number") << "12a" << false << noNumber << "=";
        // the beginnings of an amount are taken while typing; a minus where none is taken is not
        QTest::newRow("a minus begun") << "-" << true << noNumber << "";
        QTest::newRow("a minus where none is taken") << "-" << false << noNumber << negative;
        QTest::newRow("a point begun") << "." << false << noNumber << "";
        QTest::newRow("a point after digits") << "12." << false << ""
                                              << "";
        // "1e" and a second point are refused while typing too, with the same no-number text as
        // when saved.
        QTest::newRow("an exponent begun") << "1e" << false << noNumber << noNumber;
        QTest::newRow("a second point") << "1.2." << false << noNumber << noNumber;
    }
    void typedAmounts()
    {
        QFETCH(QString, text);
        QFETCH(bool, negativeAllowed);
        QFETCH(QString, message);
        QFETCH(QString, typing);
        QCOMPARE(AmountMessage(QStringLiteral("购入价"), text, negativeAllowed), message);
        // "=" in the typing column stands for the saving message, so both functions are compared
        // in one row.
        QCOMPARE(TypingAmountMessage(QStringLiteral("购入价"), text, negativeAllowed),
                 typing == QLatin1String("=") ? message : typing);
    }

    void duplicateTexts()
    {
        QString repeated = QStringLiteral("unchanged");
        // True means no text occurs twice; the comparison keeps case, so "a" and "A" differ, and
        // an empty list also gives true without touching repeated.
        QVERIFY(FindDuplicateStr({QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("b")}, &repeated));
        QVERIFY(FindDuplicateStr({}, &repeated));
        QCOMPARE(repeated, QStringLiteral("unchanged"));
        // In a, b, b, a the answer is a although b repeats sooner: the text taken is the earliest
        // in the list that has a later copy.
        QVERIFY(!FindDuplicateStr(
            {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("b"), QStringLiteral("a")}, &repeated));
        QCOMPARE(repeated, QStringLiteral("a")); // the first text that occurs again
    }

    void depreciationRate_data()
    {
        QTest::addColumn<double>("residual");
        QTest::addColumn<double>("years");
        QTest::addColumn<double>("rate");
        QTest::addColumn<bool>("box");
        // The expected rate matches (1 - residual) * 100 / (years * 12): (1 - 0.05) * 100 / 120 =
        // 95/120, about 0.79 per month.
        QTest::newRow("5 % over 10 years") << 0.05 << 10.0 << 95.0 / 120 << false;
        QTest::newRow("all residual") << 1.0 << 5.0 << 0.0 << false;
        // Zero years, and a quotient too large for a double, each give 0 and show the 严重警告 box
        // instead of a rate.
        QTest::newRow("no life") << 0.05 << 0.0 << 0.0 << true;
        QTest::newRow("overflow") << -1e308 << 1e-310 << 0.0 << true;
    }
    void depreciationRate()
    {
        QFETCH(double, residual);
        QFETCH(double, years);
        QFETCH(double, rate);
        QFETCH(bool, box);
        MessageDialogs::Script script;
        if (box)
            script.answer(QMessageBox::Ok);
        QCOMPARE(GetMonthDepreciationRate(residual, years), rate);
        if (box) {
            QCOMPARE(script.messages().first().caption, QStringLiteral("严重警告"));
            QCOMPARE(script.messages().first().text,
                     QStringLiteral("系统无法计算出月折旧率的值,请核对您所输入的项目是否正确!"));
        }
    }

    void nextNumberText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("next");
        // The width of the text is kept (0099 to 0100) unless the number outgrows it (999 to
        // 1000); a text that is not a number comes back unchanged and a blank one empty.
        QTest::newRow("keeps zeros") << "0099"
                                     << "0100";
        QTest::newRow("grows") << "999"
                               << "1000";
        QTest::newRow("not a number") << "A12"
                                      << "A12";
        QTest::newRow("blank") << "  "
                               << "";
        // Numbers past 32 bits are counted right, and the largest 64-bit value comes back
        // unchanged rather than wrapping.
        QTest::newRow("beyond 32 bits") << "00009999999999"
                                        << "00010000000000";
        QTest::newRow("largest") << "9223372036854775807"
                                 << "9223372036854775807";
    }
    void nextNumberText()
    {
        QFETCH(QString, text);
        QFETCH(QString, next);
        QCOMPARE(IncNumStr(text), next);
    }

    void cardNumbers()
    {
        // A blank code never reaches the database (there is none here).
        QCOMPARE(GetCardNo(QStringLiteral("  ")), QString());

        DataModule dm;
        // The card-numbering function is registered under SP_SB_GetKPH000 with one argument on the
        // fixture's own handle, so GetCardNo's query reaches cardNumberFunction.
        QCOMPARE(sqlite3_create_function_v2(dm.module.DBHis->handle(), "SP_SB_GetKPH000", 1, SQLITE_UTF8,
                                            nullptr, cardNumberFunction, nullptr, nullptr, nullptr),
                 SQLITE_OK);
        QCOMPARE(GetCardNo(QStringLiteral("0101")), QStringLiteral("0101-1"));
        // The code is a value, not part of the statement.
        QCOMPARE(GetCardNo(QStringLiteral("x') KPH000 from dual --")),
                 QStringLiteral("x') KPH000 from dual ---2"));
        // GetCardNo leaves the shared general query closed once it has the number.
        QVERIFY(!frmDB->qryGeneral->Active());
    }

    void serverDate()
    {
        DataModule dm;
        // The date text is read before the server clock, so if midnight passes between the two
        // reads the text is the day before; both days are accepted.
        const QString text = GetServerDateStr();
        const QDate today = OracleFunctions::serverNow().date();
        QVERIFY(text == today.toString(QStringLiteral("yyyy.MM.dd")) ||
                text == today.addDays(-1).toString(QStringLiteral("yyyy.MM.dd")));
    }

    void singleValues()
    {
        DataModule dm;
        dm.module.DBHis->execScript(QStringLiteral("CREATE TABLE T_VALUES (K TEXT, V NUMERIC)"));
        dm.module.DBHis->exec(QStringLiteral("insert into T_VALUES (K, V) values ('a', 5)"));
        // GetSQLValue gives the first value as text, "0" when no row is found and "-1" when the
        // statement fails, here on a table that does not exist.
        QCOMPARE(
            GetSQLValue(QStringLiteral("select V from T_VALUES where K = :K"), {{QStringLiteral("K"), "a"}}),
            QStringLiteral("5"));
        QCOMPARE(GetSQLValue(QStringLiteral("select V from T_VALUES where K = 'b'")), QStringLiteral("0"));
        QCOMPARE(GetSQLValue(QStringLiteral("select V from T_MISSING")), QStringLiteral("-1"));
        QCOMPARE(GetSQLValue(QStringLiteral("select count(*) from T_VALUES")), QStringLiteral("1"));
    }

    void rowCounts()
    {
        DataModule dm;
        auto query = assetLines(dm, {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3")});
        query->MoveTo(1);
        QSignalSpy moves(query.get(), &Query::currentChanged);
        // CountRecords counts all three rows yet leaves the query on record 1 and emits no
        // currentChanged, so counting does not move a window's current record.
        QCOMPARE(CountRecords(*query), 3);
        QCOMPARE(query->RecNo(), 1);
        QCOMPARE(moves.count(), 0);

        // On a closed query the count is 0 and a box is shown, answered by the queued Ok.
        query->Close();
        MessageDialogs::Script script;
        script.answer(QMessageBox::Ok);
        QCOMPARE(CountRecords(*query), 0);
        QCOMPARE(script.messages().first().text, QStringLiteral("计算记录合计数时出错!"));
    }

    void duplicateAssetRecords_data()
    {
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<int>("duplicateRow"); // -1: none
        // Numbers compare with case kept, so A1 and a1 differ. On a duplicate the query is left on
        // the later row of the pair whose first row comes first: in A1, B, B, A1 that is row 3, in
        // A1, B, B, C row 2.
        QTest::newRow("all differ") << QStringList{"A1", "A2", "a1"} << -1;
        QTest::newRow("first pair") << QStringList{"A1", "B", "B", "A1"} << 3;
        QTest::newRow("later pair") << QStringList{"A1", "B", "C", "B"} << 3;
        QTest::newRow("adjacent") << QStringList{"A1", "B", "B", "C"} << 2;
        QTest::newRow("no lines") << QStringList{} << -1;
    }
    void duplicateAssetRecords()
    {
        QFETCH(QStringList, numbers);
        QFETCH(int, duplicateRow);
        DataModule dm;
        auto query = assetLines(dm, numbers);
        query->First();
        MessageDialogs::Script script;
        if (duplicateRow >= 0)
            script.answer(QMessageBox::Ok);
        QCOMPARE(CheckDuplicateDAH(*query), duplicateRow >= 0);
        if (duplicateRow >= 0) {
            QCOMPARE(query->RecNo(), duplicateRow);
            QCOMPARE(script.messages().first().text, QStringLiteral("记录不能重复!"));
            QCOMPARE(script.messages().first().caption, QStringLiteral("警告"));
            QCOMPARE(script.messages().first().icon, QMessageBox::Warning);
        }
    }

    void sortedStatements_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("sorted");
        const QString view =
            QStringLiteral("select a.sbmc00 mc, a.gg0000 from vw_SB_DAXX00 a where a.cfdd00 = 'x'");
        // An up marker gives DESC and a down marker plain ascending order; the select item's alias
        // is used as written, mc in lower case.
        QTest::newRow("alias, text as written")
            << view << QStringList{"MC:up", "GG0000"} << view + " ORDER BY mc DESC";
        // An item without an alias is named by its field, GG0000, and the order follows the grid's
        // column order, not the select's.
        QTest::newRow("last item by field name")
            << view << QStringList{"GG0000:down", "MC:down"} << view + " ORDER BY GG0000,mc";
        // An existing ORDER BY is cut from where it begins, the blank before it kept, and the new
        // one appended after a blank, which leaves two blanks; with no marker only the cut
        // remains.
        QTest::newRow("old order replaced")
            << "select a.x, a.y from t a Order By a.x" << QStringList{"Y:down"}
            << "select a.x, a.y from t a  ORDER BY Y";
        QTest::newRow("no marker drops the order")
            << "select a.x, a.y from t a order by a.x" << QStringList{"X"} << "select a.x, a.y from t a ";
        // With select * no item can be matched, so the column names themselves are used.
        QTest::newRow("star: field names")
            << "select * from t where k = :K order by 1" << QStringList{"A:up", "B:down"}
            << "select * from t where k = :K  ORDER BY A DESC,B";
        QTest::newRow("quoted alias")
            << "select a.sbmc00 \"名称\", a.gg0000 from t a" << QStringList{"名称:up"}
            << "select a.sbmc00 \"名称\", a.gg0000 from t a ORDER BY \"名称\" DESC";
        // Arguments are no columns; a nested call leaves a ")" before the next "(".
        QTest::newRow("function arguments")
            << "select nvl(max(a.je),0) je, decode(b,1,2) zt, c from t" << QStringList{"JE:down", "ZT:up"}
            << "select nvl(max(a.je),0) je, decode(b,1,2) zt, c from t ORDER BY je,zt DESC";
        // Line breaks between the items count as blanks when matching aliases; the statement's own
        // trailing line break is kept before the ORDER BY.
        QTest::newRow("line breaks") << "select a.sbmc00\nmc,\na.gg0000\nfrom t a\nwhere 1=1\n"
                                     << QStringList{"MC:down"}
                                     << "select a.sbmc00\nmc,\na.gg0000\nfrom t a\nwhere 1=1\n ORDER BY mc";
    }
    void sortedStatements()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, columns);
        QFETCH(QString, sorted);
        QCOMPARE(SortedStatementText(sql, markedColumns(columns)), sorted);
    }

    void sortQueryByGrid()
    {
        DataModule dm;
        dm.module.DBHis->execScript(QStringLiteral(
            "CREATE TABLE T_ASSETS (MC TEXT, CFDD00 TEXT, K INTEGER);"
            "INSERT INTO T_ASSETS VALUES ('b', 'x', 1); INSERT INTO T_ASSETS VALUES ('a', 'x', 1);"
            "INSERT INTO T_ASSETS VALUES ('c', 'x', 1); INSERT INTO T_ASSETS VALUES ('z', 'X', 1);"
            "INSERT INTO T_ASSETS VALUES ('y', 'x', 2);"));
        Query query(dm.module.DBHis.get());
        query.SetSQL(QStringLiteral(
            "select a.mc, a.k from T_ASSETS a where a.cfdd00 = 'x' and a.k = :K order by a.mc"));
        query.setParam(QStringLiteral("K"), 1);
        DataGrid grid;
        grid.setQuery(&query);
        grid.setColumns(markedColumns({QStringLiteral("MC:up"), QStringLiteral("K")}));

        // Closed: nothing to sort.
        SortQueryByGridEh(&grid, &query);
        QVERIFY(!query.Active());

        query.Open();
        // On an open query the old order is replaced, K keeps its value and the query is open
        // again on the new order: c, b, a, since the 'X' row and the row with K = 2 are not
        // selected.
        SortQueryByGridEh(&grid, &query);
        QVERIFY(query.Active());
        QVERIFY(query.SQL().endsWith(QStringLiteral("a.k = :K  ORDER BY a.mc DESC")));
        QCOMPARE(query.param(QStringLiteral("K")), QVariant(1));
        QStringList names;
        for (query.First(); !query.Eof(); query.Next())
            names << query.FieldByName(QStringLiteral("MC")).AsString();
        QCOMPARE(names, QStringList({"c", "b", "a"})); // 'X' is not 'x'
    }

    void tabKeyInGrid()
    {
        DataModule dm;
        auto query = assetLines(dm, {QStringLiteral("A1"), QStringLiteral("A2")});
        QWidget window;
        DataGrid grid(&window);
        QLineEdit other(&window);
        new QVBoxLayout(&window);
        window.layout()->addWidget(&grid);
        window.layout()->addWidget(&other);
        grid.setQuery(query.get());
        grid.setColumns(markedColumns({QStringLiteral("N"), QStringLiteral("DAH000")}));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        grid.setCurrentCell(0, 1);

        // With the focus outside the grid, Tab leaves the current cell where it is.
        other.setFocus();
        QCOMPARE(GridEhTabKey(&window, &grid, Qt::Key_Tab, Qt::NoModifier), 0);
        QCOMPARE(grid.currentRow(), 0);
        QCOMPARE(grid.currentColumn(), 1);

        grid.setFocus();
        // With the focus on the grid, Tab on the last column wraps to the first column of the next
        // row and the query follows to record 1; Shift+Tab goes back, first to row 0's last
        // column, then within the row.
        QCOMPARE(GridEhTabKey(&window, &grid, Qt::Key_Tab, Qt::NoModifier), 0);
        QCOMPARE(grid.currentRow(), 1);
        QCOMPARE(grid.currentColumn(), 0);
        QCOMPARE(query->RecNo(), 1);
        GridEhTabKey(&window, &grid, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(grid.currentRow(), 0);
        QCOMPARE(grid.currentColumn(), 1);
        GridEhTabKey(&window, &grid, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(grid.currentColumn(), 0);
    }

    void programs()
    {
        MessageDialogs::Script script;
        // A program that starts shows no box, whatever its parameters; one that cannot be started
        // shows a box naming it.
        RunProgram(QStringLiteral("true"), QStringLiteral("--ignored \"two words\""), QString(), 1);
        QCOMPARE(script.messages().size(), 0);
        script.answer(QMessageBox::Ok);
        RunProgram(QStringLiteral("no-such-program.exe"), QString(), QString(), 1);
        QCOMPARE(script.messages().first().text, QStringLiteral("无法启动程序no-such-program.exe"));
    }
};

QTEST_MAIN(TestRoutines)
#include "tst_routines.moc"
