// The rules of master data without their windows: the numbering of suppliers, catalogue children,
// flat-editor codes and manufacturers; the leaf flag; the row checks of manufacturers and service
// items; the shares summed as decimals; the report categories written row by row; the prefix tree
// of the standard classes; the code lists' statements on every kind.
#include "CatalogueRules.h"
#include "ClassTreeRules.h"
#include "CodeListRules.h"
#include "DataModuleFixture.h"
#include "ManufacturerRules.h"
#include "MappingRules.h"
#include "PartyRules.h"
#include "Session.h"

#include <QtTest>

namespace {

using Catalogue::Numbering;

// A fresh database with catalogue entries (code, store); every entry valid, category 1, statistics 1.
struct CatalogueDb : DataModuleFixture
{
    // Each entry takes the next value, so IDs stay unique within one fixture however many rows a
    // test inserts.
    qint64 nextId = 1;
    // By default an entry is in store 0 with flag "0". Tests pass a store only where the store
    // changes the expected result.
    void entry(const QString &code, qint64 store = 0, const QString &flag = QStringLiteral("0"),
               int category = 1, int statistics = 1)
    {
        // The name is built from the code, so every row gets its own non-empty name. SFYX00 is
        // fixed to 'Y', so every entry counts as valid.
        exec(QStringLiteral("insert into BM_SBBM00 (SBID00,SBBH00,SBMC00,SFYX00,FLAG00,CKBH00,SBLBID,TJLBID) "
                            "values (:ID,:BH,:MC,'Y',:FLAG,:CK,:LB,:TJ)"),
             {{QStringLiteral("ID"), nextId++},
              {QStringLiteral("BH"), code},
              {QStringLiteral("MC"), QStringLiteral("名") + code},
              {QStringLiteral("FLAG"), flag},
              {QStringLiteral("CK"), store},
              {QStringLiteral("LB"), category},
              {QStringLiteral("TJ"), statistics}});
    }
    // Reads the stored leaf flag of one code as text, so a test sees exactly what UpdateParentFlag
    // wrote.
    QString flag(const QString &code)
    {
        return value(QStringLiteral("select FLAG00 from BM_SBBM00 where SBBH00=:BH"),
                     {{QStringLiteral("BH"), code}})
            .toString();
    }
};

// The defaults are the usual test setup: eight-character codes, login store 201 and the
// non-customer rule.
Numbering numbering(int length = 8, qint64 store = 201, bool customer = false)
{
    Numbering n;
    n.codeLength = length;
    n.loginStore = store;
    n.customerRule = customer;
    return n;
}

// Rows held in memory, as a grid's query holds them.
void rowsOf(Query &query, const QStringList &fields, const QList<QStringList> &rows)
{
    // Every cell is kept as a string QVariant, so the checks see text such as " " or "0.5" exactly
    // as typed. Rows keep the order of the list, and problems report them by index from 0.
    QVector<QVector<QVariant>> values;
    for (const QStringList &row : rows) {
        QVector<QVariant> v;
        for (const QString &text : row)
            v << QVariant(text);
        values << v;
    }
    query.OpenRows(fields, values);
}

} // namespace

class TestMasterDataRules : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the existing codes and then the proposal. Worked example: for "0007", "0012"
    // and "ZD0003" the largest numeric code is 12, plus one is 13, and padding to four gives
    // "0013". "ZD0003" is not all digits, so it is skipped.
    void supplierProposal_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("proposal");
        QTest::newRow("largest plus one") << QStringList{"0007", "0012", "ZD0003"} << "0013";
        QTest::newRow("none") << QStringList{} << "0001";
        QTest::newRow("letters passed over") << QStringList{"0005", "A12"} << "0006";
        // 9999 + 1 gives 10000, so the width grows instead of wrapping or being cut back to four
        // digits.
        QTest::newRow("no cut at four digits") << QStringList{"9999", "0001"} << "10000";
        QTest::newRow("short codes padded") << QStringList{"1", "2"} << "0003";
        QTest::newRow("longer than four") << QStringList{"123456"} << "123457";
    }
    void supplierProposal()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, proposal);
        QCOMPARE(Party::NextCode(codes), proposal);
    }

    // The children the tree proposes, in every rule, over codes of several stores.
    void childCodeProposal_data()
    {
        // An entry written without "@" is inserted into store 0.
        QTest::addColumn<QStringList>("entries"); // code or code@store
        QTest::addColumn<QString>("parent");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("customer");
        QTest::addColumn<QString>("proposal");
        // "0204" is taken but "0203" is free, so the lowest gap wins. "020401" is a grandchild, so
        // it does not count.
        QTest::newRow("two digits: lowest free")
            << QStringList{"02", "0201", "0202", "0204", "020401"} << "02" << 8 << false << "0203";
        QTest::newRow("four characters, no child") << QStringList{"0201"} << "0201" << 8 << false << "020101";
        // The largest suffix held by the login store or store 0 is 0009, so 0010 follows. The 0015
        // belongs to store 301 and does not raise the maximum.
        QTest::newRow("running suffix of the login store")
            << QStringList{"020100", "02010009", "02010015@301"} << "020100" << 8 << false << "02010010";
        // 0010 would follow, but store 301 already holds that code, so the proposal moves on to
        // 0011.
        QTest::newRow("never a code another store holds")
            << QStringList{"020100", "02010009", "02010010@301"} << "020100" << 8 << false << "02010011";
        // With length 10, a six-character parent leaves four digits for the suffix, which gives
        // 0001.
        QTest::newRow("length 10, no child")
            << QStringList{"020100"} << "020100" << 10 << false << "0201000001";
        QTest::newRow("non-numeric suffix passed over")
            << QStringList{"020100", "02010003", "020100AB"} << "020100" << 8 << false << "02010004";
        // 99 is the widest two-digit suffix. The proposal does not overflow; it falls back to the
        // lowest free number, 02.
        QTest::newRow("past the widest: lowest free")
            << QStringList{"020100", "02010001", "02010099"} << "020100" << 8 << false << "02010002";
        QTest::newRow("longer parent keeps two digits")
            << QStringList{"02010001"} << "02010001" << 8 << false << "0201000101";
        // Under the customer rule, children are the parent plus "000-" plus three digits. 001 and
        // 003 are taken, so 002 is proposed.
        QTest::newRow("customer rule: lowest free number")
            << QStringList{"0201", "0201000-001", "0201000-003"} << "0201" << 8 << true << "0201000-002";
    }
    void childCodeProposal()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, parent);
        QFETCH(int, length);
        QFETCH(bool, customer);
        QFETCH(QString, proposal);
        CatalogueDb db;
        for (const QString &e : entries) {
            const QStringList parts = e.split(QLatin1Char('@'));
            db.entry(parts.at(0), parts.value(1, QStringLiteral("0")).toLongLong());
        }
        // The flag is set to true first, so the check proves that NextChildCode clears it when a
        // code is found.
        bool exhausted = true;
        QCOMPARE(Catalogue::NextChildCode(db.db(), parent, numbering(length, 201, customer), &exhausted),
                 proposal);
        QVERIFY(!exhausted);
    }

    void exhaustedNumbers_data()
    {
        QTest::addColumn<bool>("customer");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<int>("count");
        QTest::newRow("customer rule, 299 used") << true << "0201" << 299;
        QTest::newRow("two digits, 99 used") << false << "02" << 99;
    }
    void exhaustedNumbers()
    {
        QFETCH(bool, customer);
        QFETCH(QString, parent);
        QFETCH(int, count);
        CatalogueDb db;
        // Fills the whole range: 0201000-001 to 0201000-299 under the customer rule, or 0201 to
        // 0299 otherwise.
        for (int n = 1; n <= count; ++n)
            db.entry(customer ? QStringLiteral("0201000-%1").arg(n, 3, 10, QLatin1Char('0'))
                              : parent + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')));
        // The flag starts false, so the test proves the call sets it, and the proposal itself must
        // be empty.
        bool exhausted = false;
        QVERIFY(Catalogue::NextChildCode(db.db(), parent, numbering(8, 201, customer), &exhausted).isEmpty());
        QVERIFY(exhausted);
    }

    void whoMayReceiveAChild()
    {
        QVERIFY(!Catalogue::MayAddChild(QString()));                     // the root
        QVERIFY(Catalogue::MayAddChild(QStringLiteral("020100010203"))); // seven levels
        QVERIFY(!Catalogue::MayAddChild(QStringLiteral("0201000102030405")));
        // SearchPath returns each ancestor prefix in order of length, 2, 3, 4, 6 and 8 characters,
        // ending at the code itself.
        QCOMPARE(Catalogue::SearchPath(QStringLiteral("02010001")),
                 QStringList({"02", "020", "0201", "020100", "02010001"}));
    }

    // The flag reads "1" exactly when some code lies above the entry and at or below it + "99".
    void leafFlagFollowsTheDescendants()
    {
        // Worked example: for "02" the range above "02" up to "0299" holds "0201", so its flag
        // becomes "1" although "0" was stored. "0201" and "03" have nothing in their ranges, so
        // their stored "1" is reset to "0".
        CatalogueDb db;
        db.entry(QStringLiteral("02"), 0, QStringLiteral("0"));
        db.entry(QStringLiteral("0201"), 0, QStringLiteral("1"));
        db.entry(QStringLiteral("03"), 0, QStringLiteral("1"));
        Catalogue::UpdateParentFlag(db.db(), QStringLiteral("02"));
        Catalogue::UpdateParentFlag(db.db(), QStringLiteral("0201"));
        Catalogue::UpdateParentFlag(db.db(), QStringLiteral("03"));
        QCOMPARE(db.flag(QStringLiteral("02")), QStringLiteral("1"));
        QCOMPARE(db.flag(QStringLiteral("0201")), QStringLiteral("0"));
        QCOMPARE(db.flag(QStringLiteral("03")), QStringLiteral("0"));
    }

    void treeLevelsAreBoundAndKeepTheStoreCondition_data()
    {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<bool>("graded");
        QTest::addColumn<QStringList>("children");
        // The root gives the two-character codes. Under the two-digit layout, "02" gives only
        // "0201" and none of the deeper codes.
        QTest::newRow("root") << "" << false << QStringList{"02", "03"};
        QTest::newRow("two-digit layout") << "02" << false << QStringList{"0201"};
        // Graded with a six-character parent, the level holds both the eight- and ten-character
        // codes below it. Store 0 and login store 201 are shown; store 301 is not.
        QTest::newRow("graded, six characters: all longer codes")
            << "020100" << true << QStringList{"02010001", "0201000101"};
        // The parent travels as a bound parameter. The quoted text is compared as one literal
        // code, matches nothing, and the level comes back empty.
        QTest::newRow("a quote is only a value") << "02' or '1'='1" << false << QStringList{};
    }
    void treeLevelsAreBoundAndKeepTheStoreCondition()
    {
        QFETCH(QString, parent);
        QFETCH(bool, graded);
        QFETCH(QStringList, children);
        CatalogueDb db;
        for (const char *code : {"02", "0201", "020100"})
            db.entry(QLatin1String(code), 0, QStringLiteral("1"));
        db.entry(QStringLiteral("03"), 0, QStringLiteral("1"));
        db.entry(QStringLiteral("02010001"), 201);
        db.entry(QStringLiteral("0201000101"), 0);
        db.entry(QStringLiteral("02010002"), 301); // a leaf of another store stays out
        // The statement comes as SQL text plus named parameters, and each parameter is bound by
        // name before Open.
        const Catalogue::Statement s = Catalogue::TreeLevel(parent, numbering(), graded);
        Query level(&db.db());
        level.SetSQL(s.sql);
        for (auto it = s.params.cbegin(); it != s.params.cend(); ++it)
            level.setParam(it.key(), it.value());
        level.Open();
        QStringList codes;
        // Codes are collected in the order the statement returns them, so the expected lists also
        // check that ordering.
        for (level.First(); !level.Eof(); level.Next())
            codes << level.FieldByName(QStringLiteral("SBBH00")).AsString();
        QCOMPARE(codes, children);
    }

    void flatEditorProposal_data()
    {
        QTest::addColumn<QStringList>("codes");     // of category 01 and statistics 02 in the login store
        QTest::addColumn<QStringList>("elsewhere"); // held by other pairs or stores
        QTest::addColumn<QString>("proposal");
        QTest::newRow("first of the pair") << QStringList{} << QStringList{} << "01020001";
        QTest::newRow("largest plus one, same width")
            << QStringList{"01020003", "01020007"} << QStringList{} << "01020008";
        QTest::newRow("non-numeric passed over")
            << QStringList{"01020003", "0102ABC9"} << QStringList{} << "01020004";
        // The suffix goes past 32 bits. The expected value shows it is incremented as a 64-bit
        // number without losing digits.
        QTest::newRow("beyond 32 bits")
            << QStringList{"0102000004294967299"} << QStringList{} << "0102000004294967300";
        // 01020008 is held by another pair and store, so the next number, 01020009, is proposed.
        QTest::newRow("a code held elsewhere is passed over")
            << QStringList{"01020007"} << QStringList{"01020008"} << "01020009";
    }
    void flatEditorProposal()
    {
        QFETCH(QStringList, codes);
        QFETCH(QStringList, elsewhere);
        QFETCH(QString, proposal);
        CatalogueDb db;
        // Category 01 and statistics 02 both get ID 1, which matches the defaults of entry.
        // Category 09 gets ID 2, which is used for the rows of another pair.
        db.exec(QStringLiteral(
            "insert into BM_SBLB00 (SBLBID,SBLBBH,SBLBMC,SFYX00,CKBMBH) values (1,'01','甲','Y',0)"));
        db.exec(QStringLiteral(
            "insert into BM_SBLB00 (SBLBID,SBLBBH,SBLBMC,SFYX00,CKBMBH) values (2,'09','乙','Y',0)"));
        db.exec(QStringLiteral(
            "insert into BM_SBTJLB (TJLBID,TJLBBH,TJLBMC,SFYX00,CKBMBH) values (1,'02','丙','Y',0)"));
        for (const QString &c : codes)
            db.entry(c, 201);
        // These rows sit in store 301 under category 2, so they never raise the maximum, yet each
        // one still blocks its own code.
        for (const QString &c : elsewhere)
            db.entry(c, 301, QStringLiteral("0"), 2);
        QCOMPARE(Catalogue::NewCodeByCategory(db.db(), QStringLiteral("01"), QStringLiteral("02"), 8, 201),
                 proposal);
        // Without a category code there is no proposal, and the result is empty.
        QVERIFY(Catalogue::NewCodeByCategory(db.db(), QString(), QStringLiteral("02"), 8, 201).isEmpty());
    }

    void sequenceProposalAndZeros()
    {
        CatalogueDb db;
        // The number comes from a sequence whose start is not fixed, so only the width and prefix
        // of the first code are checked. The second call must give the next number.
        const QString first = Catalogue::NewCodeBySequence(db.db(), QStringLiteral("02"), 8);
        QCOMPARE(first.size(), 8);
        QVERIFY(first.startsWith(QStringLiteral("02")));
        const qint64 n = first.mid(2).toLongLong();
        QCOMPARE(Catalogue::NewCodeBySequence(db.db(), QStringLiteral("02"), 8),
                 QStringLiteral("02") + QString::number(n + 1).rightJustified(6, QLatin1Char('0')));
        // Worked example: "02" + "35" needs four zeros to reach 8 characters. "0102" + "12345" is
        // already 9 long, so no zeros are added and nothing is cut.
        QCOMPARE(Catalogue::ZeroFilled(QStringLiteral("02"), QStringLiteral("35"), 8),
                 QStringLiteral("02000035"));
        QCOMPARE(Catalogue::ZeroFilled(QStringLiteral("0102"), QStringLiteral("12345"), 8),
                 QStringLiteral("010212345"));
        QCOMPARE(Catalogue::ZeroFilled(QStringLiteral("0"), QStringLiteral("1"), 20).size(),
                 13); // 11 zeros at most
    }

    void manufacturerCodes_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("next");
        QTest::newRow("empty list") << QStringList{} << "00001";
        // The expected result is 00013. The five-digit code sets both the width and the value, and
        // "9" neither raises the maximum nor shortens the result.
        QTest::newRow("the longest counts") << QStringList{"9", "00012"} << "00013";
        QTest::newRow("letters passed over") << QStringList{"00003", "X0009"} << "00004";
        // 99 + 1 carries into a third digit, and the result stays padded to five characters.
        QTest::newRow("carry keeps the width") << QStringList{"00099"} << "00100";
    }
    void manufacturerCodes()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, next);
        QCOMPARE(Manufacturer::NextCode(codes), next);
    }

    void manufacturerRowChecks_data()
    {
        QTest::addColumn<QList<QStringList>>("rows"); // ZFBZ00, SCCJBH, SCCJZW
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        // For a clean grid the row is -1, and the field and message are empty.
        QTest::newRow("fine") << QList<QStringList>{{"0", "00001", "甲"}, {"0", "00002", "乙"}} << -1 << ""
                              << "";
        // A name of one space counts as empty, so text is trimmed before it is checked.
        QTest::newRow("name empty") << QList<QStringList>{{"0", "00001", "甲"}, {"0", "00002", " "}} << 1
                                    << "SCCJZW"
                                    << "名称不能为空!";
        QTest::newRow("void flag empty") << QList<QStringList>{{"", "00001", "甲"}} << 0 << "ZFBZ00"
                                         << "作废不能为空!";
        // "00001 " with a trailing space equals "00001" once trimmed. The duplicate is reported on
        // the later row, index 2, and the message quotes the trimmed code.
        QTest::newRow("repeated code")
            << QList<QStringList>{{"0", "00001", "甲"}, {"0", "00002", "乙"}, {"0", "00001 ", "丙"}} << 2
            << "SCCJBH"
            << "编码\"00001\"重复!";
    }
    void manufacturerRowChecks()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(int, row);
        QFETCH(QString, field);
        QFETCH(QString, message);
        Query query;
        rowsOf(query, {QStringLiteral("ZFBZ00"), QStringLiteral("SCCJBH"), QStringLiteral("SCCJZW")}, rows);
        const Manufacturer::RowProblem problem = Manufacturer::CheckRows(query);
        QCOMPARE(problem.row, row);
        QCOMPARE(problem.field, field);
        QCOMPARE(problem.message, message);
    }

    void serviceItemRowChecks_data()
    {
        QTest::addColumn<QStringList>("row"); // ZLXMJC, SBMC00, BL0000
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        // A share must lie from 0 to 1. 0.5 passes, while 1.2 and -0.1 both fail with the same
        // message.
        QTest::newRow("fine") << QStringList{"心电监护", "监护仪", "0.5"} << ""
                              << "";
        QTest::newRow("share empty") << QStringList{"心电监护", "监护仪", ""} << "BL0000"
                                     << "比例不能为空!";
        // Text of a single space counts as empty here as well.
        QTest::newRow("item blank") << QStringList{" ", "监护仪", "0.5"} << "ZLXMJC"
                                    << "项目名称不能为空!";
        QTest::newRow("equipment empty") << QStringList{"心电监护", "", "0.5"} << "SBMC00"
                                         << "设备名称不能为空!";
        QTest::newRow("above one") << QStringList{"心电监护", "监护仪", "1.2"} << "BL0000"
                                   << "比例输入不正确!";
        QTest::newRow("below zero") << QStringList{"心电监护", "监护仪", "-0.1"} << "BL0000"
                                    << "比例输入不正确!";
    }
    void serviceItemRowChecks()
    {
        QFETCH(QStringList, row);
        QFETCH(QString, field);
        QFETCH(QString, message);
        Query query;
        rowsOf(query, {QStringLiteral("ZLXMJC"), QStringLiteral("SBMC00"), QStringLiteral("BL0000")}, {row});
        const Mapping::RowProblem problem = Mapping::CheckServiceItemRows(query);
        QCOMPARE(problem.field, field);
        QCOMPARE(problem.message, message);
    }

    // Shares are summed as decimals: 0.3 + 0.3 + 0.4 is 1; 0.5 + 0.4 is not.
    void sharesSumAsDecimals()
    {
        Query query;
        // The rows of one item need not be adjacent: item 1 is spread over rows 0, 2 and 3.
        rowsOf(query, {QStringLiteral("ZLXMID"), QStringLiteral("ZLXMJC"), QStringLiteral("BL0000")},
               {{"1", "心电监护", "0.3"},
                {"2", "静脉输液", "0.5"},
                {"1", "心电监护", "0.3"},
                {"1", "心电监护", "0.4"},
                {"2", "静脉输液", "0.4"}});
        // Item 1 sums to 0.3 + 0.3 + 0.4 = 1 and passes. Item 2 sums to 0.5 + 0.4 = 0.9, so it
        // alone is listed, with firstRow 1, the index of its first row.
        const QList<Mapping::UnbalancedItem> items = Mapping::UnbalancedItems(query);
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first().itemName, QStringLiteral("静脉输液"));
        QCOMPARE(items.first().firstRow, 1);
    }

    // Two users save the categories of different departments: both stay.
    void reportCategoriesOfTwoUsersBothStay()
    {
        DataModuleFixture dm;
        // The demo rows are committed so that the second connection sees them before either side
        // edits.
        HisDb::insertDemoRows(dm.db());
        dm.commit();
        auto second = dm.openSecond();
        Query mine(&dm.db());
        Query theirs(second.get());
        for (Query *q : {&mine, &theirs}) {
            q->SetSQL(Mapping::ReportCategoryListSql());
            // With cached updates, each edit stays in its query until SaveReportCategories writes
            // it.
            q->setCachedUpdates(true);
            q->Open();
        }
        auto choose = [](Query &q, int department, int category, const QString &name) {
            // The assertion stops the test if the department is not in the list.
            QVERIFY(q.Locate(QStringLiteral("BMBH00"), department));
            q.Edit();
            q.FieldByName(QStringLiteral("BH0000")).SetValue(category);
            q.FieldByName(QStringLiteral("BMLBMC")).SetValue(name);
            q.Post();
        };
        choose(mine, 101, 1, QStringLiteral("临床科室"));
        choose(theirs, 301, 3, QStringLiteral("行政后勤"));
        // The first user saves and commits before the second saves. The second query read
        // department 101 before that save, and its save must still leave 101's category in place.
        Mapping::SaveReportCategories(dm.db(), mine);
        dm.commit();
        Mapping::SaveReportCategories(*second, theirs);
        second->commit();
        // Both departments keep their chosen categories, listed in order of department code.
        QCOMPARE(
            dm.rows(QStringLiteral("select bmbh00 || ':' || BH0000 from qv_sb.sb_bmflb0 order by bmbh00")),
            QStringList({"101:1", "301:3"}));
    }

    void prefixTree()
    {
        // The input is unsorted. The tree sorts ids as strings, so "10" and "101" come before
        // "11".
        const ClassTree::PrefixTree tree = ClassTree::BuildPrefixTree({{"2", "办公设备"},
                                                                       {"101", "监护"},
                                                                       {"1", "医疗"},
                                                                       {"11", "治疗"},
                                                                       {"10", "诊断"},
                                                                       {"35", "孤立"}});
        QCOMPARE(tree.ids, QStringList({"1", "10", "101", "11", "2", "35"}));
        auto nameOf = [&tree](int i) { return tree.nodes.at(i).name; };
        QStringList roots;
        for (int r : tree.roots)
            roots << nameOf(r);
        // A node's parent is its longest prefix present among the ids. "35" has no "3" above it,
        // so it becomes a root beside "1" and "2".
        QCOMPARE(roots, QStringList({"医疗", "办公设备", "孤立"}));
        const ClassTree::Node &one = tree.nodes.at(0);
        QCOMPARE(one.children.size(), 2);
        QCOMPARE(nameOf(one.children.at(0)), QStringLiteral("诊断"));
        QCOMPARE(nameOf(one.children.at(1)), QStringLiteral("治疗"));
        // "101" hangs under "10" rather than directly under "1", because "10" is the longer
        // prefix. value(0, -1) yields -1 if "10" had no child.
        QCOMPARE(nameOf(tree.nodes.at(one.children.at(0)).children.value(0, -1)), QStringLiteral("监护"));

        // Deeper than twenty levels: the rest hang at the twentieth.
        QList<QPair<QString, QString>> chain;
        // Codes of 1 to 22 sevens form a single chain, each a prefix of the next. After sorting,
        // node i holds the code of length i + 1.
        for (int n = 1; n <= 22; ++n)
            chain.append({QString(n, QLatin1Char('7')), QString::number(n)});
        const ClassTree::PrefixTree deep = ClassTree::BuildPrefixTree(chain);
        // Nodes 20 and 21, the codes of length 21 and 22, both attach to node 19, which is the
        // twentieth level.
        QCOMPARE(deep.nodes.at(20).parent, 19);
        QCOMPARE(deep.nodes.at(21).parent, 19);
    }

    // Every kind's list statement runs on the stand-in database and lists only its own valid rows.
    void codeListStatementsOfEveryKind()
    {
        DataModuleFixture dm;
        HisDb::insertDemoRows(dm.db());
        // Country 840 is made invalid and a category of store 301 is added. Neither may appear in
        // any list.
        dm.exec(QStringLiteral("update BM_GJBM00 set SFYX00='N' where GJID00=840"));
        dm.exec(QStringLiteral(
            "insert into BM_SBLB00 (SBLBID,SBLBBH,SBLBMC,SFYX00,CKBMBH) values (9,'09','别库','Y',301)"));
        for (const CodeList::Kind &kind : CodeList::Kinds()) {
            Query q(&dm.db());
            q.SetSQL(CodeList::ListSql(kind));
            // The parameters carry login store 201, which is what keeps other stores' rows out of
            // the lists.
            const QVariantHash params = CodeList::ListParams(kind, 201);
            for (auto it = params.cbegin(); it != params.cend(); ++it)
                q.setParam(it.key(), it.value());
            q.Open();
            // Each kind must still show at least two rows after the invalid one is removed. The
            // kind code labels any failure.
            QVERIFY2(q.RecordCount() >= 2, qPrintable(kind.kind));
            // Only kind "1" returns an SYNX00 column; every other kind must lack it.
            QCOMPARE(q.fieldIndex(QStringLiteral("SYNX00")) >= 0, kind.kind == QLatin1String("1"));
            for (q.First(); !q.Eof(); q.Next()) {
                QCOMPARE(q.FieldByName(QStringLiteral("SFYX00")).AsString(), QStringLiteral("Y"));
                QVERIFY(q.FieldByName(QStringLiteral("MC0000")).AsString() != QStringLiteral("别库"));
            }
        }
        // A "Y" setting puts new entries in the login store, and "N" puts them in store 0.
        QCOMPARE(CodeList::StoreForNewEntries(QStringLiteral("Y"), 201), 201);
        QCOMPARE(CodeList::StoreForNewEntries(QStringLiteral("N"), 201), 0);
        // An unknown kind code yields no kind.
        QVERIFY(!CodeList::FindKind(QStringLiteral("9")));
    }
};

// QTEST_MAIN builds the application object and runs every private slot in turn. The moc include
// supplies the meta-object that the slots need.
QTEST_MAIN(TestMasterDataRules)
#include "tst_masterdatarules.moc"
