// The stand-in database's master data: the schema upgrade, the demo rows and the maintenance
// procedures of the dictionaries, on real database files (two connections where two workstations
// meet).
#include "HisConnection.h"
#include "HisDb.h"
#include "FirstValue.h"
#include "Query.h"
#include "StoredProc.h"
#include "TestDatabase.h"

#include <QtTest>

namespace {

// Reply of a maintenance procedure: the message for the user and the system message.
struct Answer
{
    QString user;
    QString system;
    // A call counts as accepted only when the user message is empty or only blanks. The system
    // message plays no part in this check.
    bool accepted() const { return user.trimmed().isEmpty(); }
};

// Runs the named procedure with every entry of the hash bound as a parameter, then collects the
// two message outputs. The hash is unordered, so the order in which parameters are bound is not
// fixed.
Answer call(HisConnection &db, const QString &name, const QVariantHash &params)
{
    StoredProc proc(&db, name);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        proc.setParam(it.key(), it.value());
    proc.ExecProc();
    return {proc.paramText(QStringLiteral("AS_YHMSG0")), proc.paramText(QStringLiteral("AS_SYSMSG"))};
}

// Builds the parameters for SP_SB_SBLB00_EDIT00. The selector picks the list, type is the movement
// type used by list 3, op is the operation code, and store defaults to 0. The tests use op 1 to
// add, 2 to edit and 3 to delete. The pinyin and wubi codes and the value 8.0 for AS_SYNX00 are
// fixed placeholders.
QVariantHash codeListParams(const QString &selector, const QString &type, const QString &op, double id,
                            const QString &code, const QString &name, double store = 0)
{
    return {{QStringLiteral("AD_SBLBID"), id},
            {QStringLiteral("AS_SBBH00"), code},
            {QStringLiteral("AS_SBMC00"), name},
            {QStringLiteral("AS_PYBM00"), QStringLiteral("py")},
            {QStringLiteral("AS_WBBM00"), QStringLiteral("wb")},
            {QStringLiteral("AS_LXBZ00"), type},
            {QStringLiteral("AS_TABLEZ"), selector},
            {QStringLiteral("AS_CZBZ00"), op},
            {QStringLiteral("AS_SYNX00"), 8.0},
            {QStringLiteral("as_CKBH00"), store}};
}

// Builds the common parameters of the supplier and external-unit procedures. The id, code and name
// parameter names are formed from the prefix, so AD_ plus prefix plus ID becomes, for example,
// AD_CJID when the prefix is CJ. The contact name is fixed at 张三, which tests can read back.
QVariantHash partyParams(const QString &prefix, const QString &op, double id, const QString &code,
                         const QString &name)
{
    return {{QStringLiteral("AD_") + prefix + QStringLiteral("ID"), id},
            {QStringLiteral("AS_") + prefix + QStringLiteral("BH"), code},
            {QStringLiteral("AS_") + prefix + QStringLiteral("MC"), name},
            {QStringLiteral("AS_GJMC00"), QStringLiteral("中国")},
            {QStringLiteral("AS_LXRXM0"), QStringLiteral("张三")},
            {QStringLiteral("AS_LXDH00"), QString()},
            {QStringLiteral("AS_LXDZ00"), QString()},
            {QStringLiteral("AS_YHZH00"), QString()},
            {QStringLiteral("AS_KHYH00"), QString()},
            {QStringLiteral("AS_SZDQMC"), QString()},
            {QStringLiteral("AS_PYBM00"), QStringLiteral("py")},
            {QStringLiteral("AS_WBBM00"), QStringLiteral("wb")},
            {QStringLiteral("AS_CZBZ00"), op}};
}

// The supplier procedure names its parameters CJID00, CJBH00, CJMC00; the external unit's WDDWID,
// WDDWBH, WDDWMC.
QVariantHash supplier(const QString &op, double id, const QString &code, const QString &name)
{
    // An empty prefix gives the keys AD_ID, AS_BH and AS_MC, which the loop below renames to the
    // supplier's names. Every other key is copied unchanged.
    QVariantHash p = partyParams(QString(), op, id, code, name);
    QVariantHash renamed;
    for (auto it = p.cbegin(); it != p.cend(); ++it) {
        QString key = it.key();
        if (key == QLatin1String("AD_ID"))
            key = QStringLiteral("AD_CJID00");
        else if (key == QLatin1String("AS_BH"))
            key = QStringLiteral("AS_CJBH00");
        else if (key == QLatin1String("AS_MC"))
            key = QStringLiteral("AS_CJMC00");
        renamed.insert(key, it.value());
    }
    return renamed;
}

QVariantHash externalUnit(const QString &op, double id, const QString &code, const QString &name)
{
    // The external-unit parameters are built from the supplier set by moving each renamed value to
    // its WDDW key with take, so no CJ key is left behind.
    QVariantHash p = supplier(op, id, code, name);
    p.insert(QStringLiteral("AD_WDDWID"), p.take(QStringLiteral("AD_CJID00")));
    p.insert(QStringLiteral("AS_WDDWBH"), p.take(QStringLiteral("AS_CJBH00")));
    p.insert(QStringLiteral("AS_WDDWMC"), p.take(QStringLiteral("AS_CJMC00")));
    return p;
}

// Builds the parameters for SP_SB_ZCPMZD_EDIT00. The category and statistics category are passed
// by name and default to 专用设备 and 医疗设备. The store is fixed at 201, and the remark holds a comma
// and full-width text so that tests can check it is stored unchanged as text.
QVariantHash assetName(const QString &op, double id, const QString &code, const QString &name,
                       const QString &category = QStringLiteral("专用设备"),
                       const QString &statistics = QStringLiteral("医疗设备"))
{
    return {{QStringLiteral("AD_SBID00"), id},
            {QStringLiteral("AS_SBBH00"), code},
            {QStringLiteral("AS_SBMC00"), name},
            {QStringLiteral("AS_SBGFMC"), name},
            {QStringLiteral("AS_GJBM00"), QStringLiteral("6821")},
            {QStringLiteral("AS_JLDW00"), QStringLiteral("台")},
            {QStringLiteral("AS_GG0000"), QString()},
            {QStringLiteral("AS_XH0000"), QString()},
            {QStringLiteral("AD_SYLX00"), QStringLiteral("6")},
            {QStringLiteral("AS_CKDJ00"), 100.0},
            {QStringLiteral("AS_SBLBMC"), category},
            {QStringLiteral("AS_TJLBMC"), statistics},
            {QStringLiteral("AS_PYSM00"), QStringLiteral("py")},
            {QStringLiteral("AS_WBSM00"), QStringLiteral("wb")},
            {QStringLiteral("AS_CKBH00"), 201.0},
            {QStringLiteral("AS_CZBZ00"), op},
            {QStringLiteral("as_XYYC00"), 0.0},
            {QStringLiteral("as_GDCB00"), 0.0},
            {QStringLiteral("as_BDBL00"), 0.0},
            {QStringLiteral("as_BZ0000"), QStringLiteral("进口，含三年保修")},
            {QStringLiteral("as_RGTZ00"), 0.0},
            {QStringLiteral("as_WXZCBZ"), QStringLiteral("0")}};
}

} // namespace

class TestMasterDataProcs : public QObject
{
    Q_OBJECT

    // A fresh database with the demo rows, committed.
    struct Demo : TestDatabase
    {
        // The demo rows are inserted when the database is constructed, so every test that builds a
        // Demo starts from the same committed dictionaries.
        Demo() { HisDb::insertDemoRows(db()); }
        int count(const QString &sql, const QVariantHash &params = {})
        {
            // Returns the first value of the statement converted to int, which is 0 when the value
            // cannot be converted.
            return firstValue(db(), sql, params).toInt();
        }
    };

private slots:
    // Runs once before any test slot in this class.
    void initTestCase() { HisDb::install(); }

    // A database made before the dictionaries' columns gets them, and its rows stay.
    void schemaAddsMissingColumnsToAnOlderDatabase()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(HisDb::defaultDatabaseFileName());
        {
            HisConnection old;
            old.open(path);
            // The catalogue and the departments as the stock documents first made them.
            old.execScript(
                QStringLiteral("CREATE TABLE BM_SBBM00 (SBID00 INTEGER PRIMARY KEY, SBBH00 TEXT, SBMC00 TEXT,"
                               " GG0000 TEXT, XH0000 TEXT, JLDW00 TEXT, SYLX00 NUMERIC, CKDJ00 NUMERIC,"
                               " SBLBID INTEGER, TJLBID INTEGER, WXZCBZ TEXT, SFYX00 TEXT, FLAG00 TEXT,"
                               " ZJBZ00 TEXT, CKBH00 INTEGER, PYSM00 TEXT, WBSM00 TEXT);"
                               "INSERT INTO BM_SBBM00 (SBID00, SBBH00, SBMC00) VALUES (1, '02', '专用设备');"
                               "CREATE TABLE BM_BMBM00 (BMBH00 INTEGER PRIMARY KEY, BMMC00 TEXT, BH0000 TEXT,"
                               " BMXZ00 TEXT, FLAG00 TEXT, YYID00 TEXT, PYSM00 TEXT, WBSM00 TEXT);"));
            old.commit();
        }
        HisConnection db;
        db.open(path);
        // The older tables have no FLSBID, SBGFMC or LBID00 in BM_SBBM00 and no KSFLBH in
        // BM_BMBM00. The updates below would throw unless createSchema added those columns and
        // kept the existing row.
        HisDb::createSchema(db);
        QCOMPARE(firstValue(db, QStringLiteral("select SBMC00 from BM_SBBM00 where SBID00=1")).toString(),
                 QStringLiteral("专用设备"));
        db.exec(QStringLiteral("update BM_SBBM00 set FLSBID=3, SBGFMC='x', LBID00='101' where SBID00=1"));
        db.exec(QStringLiteral("update BM_BMBM00 set KSFLBH='2'"));
        db.commit();
        QCOMPARE(firstValue(db, QStringLiteral("select LBID00 from BM_SBBM00 where SBID00=1")).toString(),
                 QStringLiteral("101"));
    }

    // Every table and view that the windows of every subsystem read is there and can be read.
    void everyViewOfTheDictionariesReads_data()
    {
        // Each row names a table or view, some qualified by the qv_sb schema, and the least number
        // of rows it must show on the demo database.
        QTest::addColumn<QString>("object");
        QTest::addColumn<int>("demoRows"); // at least
        for (const auto &[name, rows] : std::initializer_list<std::pair<const char *, int>>{
                 {"VW_BM_SBLB00", 3},     {"VW_BM_SBTJLB", 2},    {"VW_SB_SBLB00", 3},
                 {"VW_SB_SBTJLB", 2},     {"VW_SB_GJBM00", 2},    {"VW_SB_BMLB00", 2},
                 {"vw_sb_bmflb0_new", 3}, {"VW_ZIZI_KSBM00", 3},  {"VW_ZIZI_SBBM00", 4},
                 {"VW_SB_SYBMBM", 3},     {"VW_SB_CKBMBM", 1},    {"VW_SB_FKFSZD", 2},
                 {"VW_SB_JJYTZD", 2},     {"VW_SB_ZJFFZD", 2},    {"VW_SB_ZDLBZD", 2},
                 {"VW_SB_CZLBZD", 2},     {"VW_SB_CGLBZD", 2},    {"VW_SB_WHQKZD", 2},
                 {"VW_SB_SYZTZD", 2},     {"VW_ZIZI_ZLZD00", 2},  {"VW_SB_CGMU00", 0},
                 {"SB_WDDW00", 1},        {"BM_FLBM00", 3},       {"SB_SBLBB0", 5},
                 {"qv_sb.sb_BMLB00", 2},  {"qv_sb.sb_bmflb0", 0}, {"SB_SBXMDY", 0},
                 {"BM_ZDZHLB", 6}})
            QTest::newRow(name) << QString::fromLatin1(name) << rows;
    }
    void everyViewOfTheDictionariesReads()
    {
        QFETCH(QString, object);
        QFETCH(int, demoRows);
        Demo t;
        // Rows are only required to be at least the expected count, so demo rows added later do
        // not break this check.
        QVERIFY(t.count(QStringLiteral("select count(*) from ") + object) >= demoRows);
    }

    // The demo: two entries in each of the generic lists, and the catalogue's nodes above the names.
    void demoFillsTheListsAndTheTreeAboveTheNames()
    {
        Demo t;
        // Each generic list, keyed by ZDBZ00, must hold at least two valid entries.
        for (const char *list : {"4", "5", "6", "8", "A", "D"})
            QVERIFY2(t.count(QStringLiteral("select count(*) from BM_ZDZH00 where ZDBZ00=:K and SFYX00='Y'"),
                             {{QStringLiteral("K"), QString::fromLatin1(list)}}) >= 2,
                     list);
        // Each movement type, keyed by RCKBZ0, must hold at least two entries.
        for (const char *type : {"1", "2", "3", "4", "6"})
            QVERIFY2(t.count(QStringLiteral("select count(*) from BM_RCKLX0 where RCKBZ0=:K"),
                             {{QStringLiteral("K"), QString::fromLatin1(type)}}) >= 2,
                     type);
        // The catalogue codes 02, 0201 and 020100 are nodes of the tree above the asset names, and
        // each is marked FLAG00 '1'.
        for (const char *node : {"02", "0201", "020100"})
            QCOMPARE(firstValue(t.db(), QStringLiteral("select FLAG00 from BM_SBBM00 where SBBH00=:C"),
                                {{QStringLiteral("C"), QString::fromLatin1(node)}})
                         .toString(),
                     QStringLiteral("1"));
        // Created twice, the demo keeps one row each.
        HisDb::insertDemoRows(t.db());
        // Running the demo insert a second time on the same database must leave exactly one row
        // for code 0201.
        QCOMPARE(t.count(QStringLiteral("select count(*) from BM_SBBM00 where SBBH00='0201'")), 1);
    }

    // Each of the eighteen lists: add, edit, a clash refused, delete; what the list query reads.
    void codeListsAddEditAndDelete_data()
    {
        // The data covers three fixed lists, list 3 for five movement types, four more fixed lists
        // and six generic lists, which makes eighteen rows. Each list query returns the id in
        // column 0 and the code in column 1, which rowOf and idOf below rely on.
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("listSql");
        const QString generic =
            QStringLiteral("select ZDID00, ZDBH00, ZDMC00 from BM_ZDZH00 where SFYX00='Y' and ZDBZ00='%1'");
        QTest::newRow("0") << "0"
                           << ""
                           << "select SBLBID, SBLBBH, SBLBMC from BM_SBLB00 where SFYX00='Y'";
        QTest::newRow("1") << "1"
                           << ""
                           << "select TJLBID, TJLBBH, TJLBMC from BM_SBTJLB where SFYX00='Y'";
        QTest::newRow("2") << "2"
                           << ""
                           << "select GJID00, GJBH00, GJMC00 from BM_GJBM00 where SFYX00='Y'";
        for (const char *type : {"1", "2", "3", "4", "6"})
            QTest::newRow(qPrintable(QStringLiteral("3/") + QLatin1String(type)))
                << "3" << type
                << QStringLiteral(
                       "select RCLXID, RCLXBH, RCLXMC from BM_RCKLX0 where SFYX00='Y' and RCKBZ0='%1'")
                       .arg(QLatin1String(type));
        QTest::newRow("7") << "7"
                           << ""
                           << "select SYZT00, SYZTBH, SYZTMC from BM_SYZT00 where SFYX00='Y'";
        QTest::newRow("B") << "B"
                           << ""
                           << "select CGFS00, CGFSBH, CGFSMC from BM_CGFS00 where SFYX00='Y'";
        QTest::newRow("C") << "C"
                           << ""
                           << "select WHQK00, WHQKBH, WHQKMC from BM_WHQK00 where SFYX00='Y'";
        QTest::newRow("F") << "F"
                           << ""
                           << "select BH0000, LBBH00, LBMC00 from qv_sb.sb_BMLB00 where SFYX00='Y'";
        for (const char *list : {"4", "5", "6", "8", "A", "D"})
            QTest::newRow(list) << list << "" << generic.arg(QLatin1String(list));
    }
    // For each list, one procedure handles the whole cycle: adding code 97, refusing a second 97,
    // renaming 97 to 98 and deleting the entry. After each step the list query is read again to
    // see what a window would show.
    void codeListsAddEditAndDelete()
    {
        QFETCH(QString, selector);
        QFETCH(QString, type);
        QFETCH(QString, listSql);
        Demo t;
        HisConnection &db = t.db();
        // Scans the list query for the row whose column 1 equals the code and returns its index,
        // or -1 when the code is not in the list.
        auto rowOf = [&](const QString &code) {
            Query q(&db);
            q.SetSQL(listSql);
            q.Open();
            for (int r = 0; r < q.RecordCount(); ++r)
                if (q.value(r, 1).toString() == code)
                    return r;
            return -1;
        };
        // Runs the list query and returns the column 0 id of the row holding the code, read as a
        // double because the procedure takes the id as a number.
        auto idOf = [&](const QString &code) {
            Query q(&db);
            q.SetSQL(listSql);
            q.Open();
            return q.value(rowOf(code), 0).toDouble();
        };
        // Counting over the list query as a subquery gives the number of valid rows, so the rows
        // of other lists and other movement types are not counted.
        const int before = t.count(QStringLiteral("select count(*) from (") + listSql + QStringLiteral(")"));

        QVERIFY(call(db, QStringLiteral("SP_SB_SBLB00_EDIT00"),
                     codeListParams(selector, type, QStringLiteral("1"), 0, QStringLiteral("97"),
                                    QStringLiteral("新条目")))
                    .accepted());
        db.commit();
        QVERIFY(rowOf(QStringLiteral("97")) >= 0);
        const double id = idOf(QStringLiteral("97"));

        // A second entry with the same code is refused, and nothing is written.
        const Answer clash = call(db, QStringLiteral("SP_SB_SBLB00_EDIT00"),
                                  codeListParams(selector, type, QStringLiteral("1"), 0, QStringLiteral("97"),
                                                 QStringLiteral("重复")));
        // The refused second add must put the clashing code into the user message.
        QVERIFY(!clash.accepted());
        QVERIFY(clash.user.contains(QStringLiteral("97")));
        // The rollback discards anything the refused call left in its unit of work. The count must
        // still be one above the starting count, so only the first add remains.
        db.rollback();
        QCOMPARE(t.count(QStringLiteral("select count(*) from (") + listSql + QStringLiteral(")")),
                 before + 1);

        // Operation 2 edits the entry found by the id read above. After it, code 97 is gone from
        // the list and 98 is present.
        QVERIFY(call(db, QStringLiteral("SP_SB_SBLB00_EDIT00"),
                     codeListParams(selector, type, QStringLiteral("2"), id, QStringLiteral("98"),
                                    QStringLiteral("改名")))
                    .accepted());
        db.commit();
        QVERIFY(rowOf(QStringLiteral("97")) < 0);
        QVERIFY(rowOf(QStringLiteral("98")) >= 0);

        // Operation 3 deletes by id alone, with empty code and name, and the list returns to its
        // starting count.
        QVERIFY(call(db, QStringLiteral("SP_SB_SBLB00_EDIT00"),
                     codeListParams(selector, type, QStringLiteral("3"), id, QString(), QString()))
                    .accepted());
        db.commit();
        QVERIFY(rowOf(QStringLiteral("98")) < 0);
        QCOMPARE(t.count(QStringLiteral("select count(*) from (") + listSql + QStringLiteral(")")), before);
    }

    // A code is one list's: the same code in another movement type, or in another store's own
    // categories, is no clash; a shared entry clashes with every store's.
    void codeListClashesStayWithinTheListAndStore()
    {
        Demo t;
        HisConnection &db = t.db();
        // Adds one entry, commits on acceptance and rolls back on refusal, so each call starts
        // with no open unit of work.
        auto add = [&](const QString &selector, const QString &type, const QString &code, double store) {
            const Answer a = call(
                db, QStringLiteral("SP_SB_SBLB00_EDIT00"),
                codeListParams(selector, type, QStringLiteral("1"), 0, code, QStringLiteral("名"), store));
            a.accepted() ? db.commit() : db.rollback();
            return a.accepted();
        };
        // Movement type 2 already holds 01, so accepting 01 under type 2 shows that codes are
        // checked within each movement type separately.
        QVERIFY(
            add(QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("01"), 0)); // the receipts have 01
        QVERIFY(add(QStringLiteral("0"), QString(), QStringLiteral("51"), 201));
        QVERIFY(add(QStringLiteral("0"), QString(), QStringLiteral("51"), 301));
        // Code 51 is accepted under store 201 and again under store 301. A shared entry with store
        // 0 is then refused, because a shared code clashes with every store's codes.
        QVERIFY(!add(QStringLiteral("0"), QString(), QStringLiteral("51"), 0));
        QVERIFY(!add(QStringLiteral("0"), QString(), QStringLiteral("02"), 201)); // 02 is shared
        // Ordered by store, the first row for code 51 belongs to store 201, which shows that the
        // store-specific entries were written.
        QCOMPARE(
            firstValue(db, QStringLiteral("select CKBMBH from BM_SBLB00 where SBLBBH='51' order by CKBMBH"))
                .toInt(),
            201);
        // Refusals of shape: empty code, a movement type that is none, an unknown list.
        QVERIFY(!add(QStringLiteral("3"), QStringLiteral("9"), QStringLiteral("61"), 0));
        QVERIFY(!add(QStringLiteral("Z"), QString(), QStringLiteral("61"), 0));
        QVERIFY(!add(QStringLiteral("2"), QString(), QStringLiteral("  "), 0));
    }

    // Suppliers: a code held by another valid supplier is refused; a deleted supplier's code is
    // free again.
    void supplierCodesAreRefusedOnlyWhileHeld()
    {
        Demo t;
        HisConnection &db = t.db();
        // A demo supplier already holds code 2, so adding another supplier with code 2 is refused
        // while that one is still valid.
        QVERIFY(!call(db, QStringLiteral("SP_SB_CJ0000_EDIT00"),
                      supplier(QStringLiteral("1"), 0, QStringLiteral("2"), QStringLiteral("又一家")))
                     .accepted());
        db.rollback();
        // Operation 3 deletes supplier id 2, after which code 2 can be given to a new supplier.
        QVERIFY(call(db, QStringLiteral("SP_SB_CJ0000_EDIT00"),
                     supplier(QStringLiteral("3"), 2, QString(), QString()))
                    .accepted());
        db.commit();
        QVERIFY(call(db, QStringLiteral("SP_SB_CJ0000_EDIT00"),
                     supplier(QStringLiteral("1"), 0, QStringLiteral("2"), QStringLiteral("又一家")))
                    .accepted());
        db.commit();
        // Only the new supplier is valid under code 2, and its contact name 张三 comes from
        // partyParams.
        QCOMPARE(
            firstValue(db, QStringLiteral("select LXRXM0 from BM_CJ0000 where CJBH00='2' and SFYX00='Y'"))
                .toString(),
            QStringLiteral("张三"));
    }

    // External units are numbered by the procedure: the next free code past the largest numeric
    // one, at least four digits; "4" creates the unit under the id given.
    void externalUnitsAreNumberedByTheProcedure_data()
    {
        // Each row gives the codes inserted before the numbering runs, together with the code the
        // new unit must get. With 9999 the next code is 10000, one past the largest number, and
        // letter codes such as A12 are passed over, so 0007 leads to 0008. Codes keep at least
        // four digits with leading zeros.
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("demo") << QStringList{} << "0002";
        QTest::newRow("9999") << QStringList{"9999"} << "10000";
        QTest::newRow("letters passed over") << QStringList{"A12", "0007"} << "0008";
    }
    void externalUnitsAreNumberedByTheProcedure()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, expected);
        Demo t;
        HisConnection &db = t.db();
        // Inserted units take ids counting up from 50, away from the id 777 used for the new unit.
        int id = 50;
        for (const QString &code : codes)
            db.exec(QStringLiteral(
                        "insert into SB_WDDW00 (WDDWID, WDDWBH, WDDWMC, SFYX00) values (:ID, :BH, 'x', 'Y')"),
                    {{QStringLiteral("ID"), id++}, {QStringLiteral("BH"), code}});
        db.commit();
        // Operation 4 creates the unit under the id given and leaves the code empty, so the
        // procedure has to choose one.
        QVERIFY(call(db, QStringLiteral("SP_SB_WDDW00_EDIT00"),
                     externalUnit(QStringLiteral("4"), 777, QString(), QStringLiteral("快速添加单位")))
                    .accepted());
        db.commit();
        QCOMPARE(firstValue(db, QStringLiteral("select WDDWBH from SB_WDDW00 where WDDWID=777")).toString(),
                 expected);
        // The same id again is refused.
        QVERIFY(!call(db, QStringLiteral("SP_SB_WDDW00_EDIT00"),
                      externalUnit(QStringLiteral("4"), 777, QString(), QStringLiteral("又一个")))
                     .accepted());
        db.rollback();
    }

    // Two workstations add an external unit with the same proposal: two codes; two suppliers with
    // the same typed code: the second is refused.
    void twoWorkstationsNeverStoreOneCodeTwice()
    {
        Demo t;
        std::unique_ptr<HisConnection> other = t.openSecond();
        // Both connections add a unit with the proposed code 0002 and commit in turn. Two distinct
        // codes afterwards show that the second add was given another code instead of storing 0002
        // twice.
        for (HisConnection *db : {&t.db(), other.get()}) {
            QVERIFY(call(*db, QStringLiteral("SP_SB_WDDW00_EDIT00"),
                         externalUnit(QStringLiteral("1"), 0, QStringLiteral("0002"), QStringLiteral("单位")))
                        .accepted());
            db->commit();
        }
        QCOMPARE(firstValue(t.db(), QStringLiteral(
                                        "select count(distinct WDDWBH) from SB_WDDW00 where WDDWMC='单位'"))
                     .toInt(),
                 2);
        QVERIFY(call(t.db(), QStringLiteral("SP_SB_CJ0000_EDIT00"),
                     supplier(QStringLiteral("1"), 0, QStringLiteral("0003"), QStringLiteral("甲")))
                    .accepted());
        t.db().commit();
        // The second connection types the code 0003 after the first connection committed it, and
        // its add is refused.
        const Answer second =
            call(*other, QStringLiteral("SP_SB_CJ0000_EDIT00"),
                 supplier(QStringLiteral("1"), 0, QStringLiteral("0003"), QStringLiteral("乙")));
        QVERIFY(!second.accepted());
        other->rollback();
        // Only one supplier row holds 0003 once the second connection has rolled back.
        QCOMPARE(
            firstValue(t.db(), QStringLiteral("select count(*) from BM_CJ0000 where CJBH00='0003'")).toInt(),
            1);
    }

    // The asset-name procedure resolves the categories by name, refuses an unknown one and a code
    // another entry holds, and keeps the remark as text.
    void assetNamesByCategoryName()
    {
        Demo t;
        HisConnection &db = t.db();
        // Code 02010003 lies under the demo's node 020100. The name 专用设备 must resolve to category
        // id 2, and 医疗设备 to statistics id 1.
        QVERIFY(call(db, QStringLiteral("SP_SB_ZCPMZD_EDIT00"),
                     assetName(QStringLiteral("1"), 0, QStringLiteral("02010003"), QStringLiteral("血氧仪")))
                    .accepted());
        db.commit();
        Query row(&db);
        row.SetSQL(QStringLiteral("select * from BM_SBBM00 where SBBH00='02010003'"));
        row.Open();
        QCOMPARE(row.FieldByName(QStringLiteral("SBLBID")).AsInteger(), 2);
        QCOMPARE(row.FieldByName(QStringLiteral("TJLBID")).AsInteger(), 1);
        QCOMPARE(row.FieldByName(QStringLiteral("CKBH00")).AsInteger(), 201);
        QCOMPARE(row.FieldByName(QStringLiteral("BZ0000")).AsString(), QStringLiteral("进口，含三年保修"));
        // The new asset name is stored with FLAG00 '0', while the tree nodes above it have '1'.
        QCOMPARE(row.FieldByName(QStringLiteral("FLAG00")).AsString(), QStringLiteral("0"));

        const int names = firstValue(db, QStringLiteral("select count(*) from BM_SBBM00")).toInt();
        // An unknown category is refused, and the user message names it.
        const Answer unknown = call(db, QStringLiteral("SP_SB_ZCPMZD_EDIT00"),
                                    assetName(QStringLiteral("1"), 0, QStringLiteral("02010004"),
                                              QStringLiteral("x"), QStringLiteral("没有的类别")));
        QVERIFY(unknown.user.contains(QStringLiteral("没有的类别")));
        db.rollback();
        // Code 02010001 is already held by another entry, so this add is refused as well.
        QVERIFY(!call(db, QStringLiteral("SP_SB_ZCPMZD_EDIT00"),
                      assetName(QStringLiteral("1"), 0, QStringLiteral("02010001"), QStringLiteral("x")))
                     .accepted());
        db.rollback();
        // After both refusals and their rollbacks the table holds as many rows as before them.
        QCOMPARE(firstValue(db, QStringLiteral("select count(*) from BM_SBBM00")).toInt(), names);
    }

    // The purchase catalogue takes a new id when adding, whatever id it is given.
    void purchaseCatalogueIgnoresTheIdWhenAdding()
    {
        Demo t;
        HisConnection &db = t.db();
        // Builds the parameters of SP_SB_DAXX00_CGMUWH: the catalogue id, the asset id, the
        // purchase method and the operation.
        auto pair = [](const QString &op, double id, double asset, double method) {
            return QVariantHash{{QStringLiteral("AD_CGMUID"), id},
                                {QStringLiteral("AD_SBID00"), asset},
                                {QStringLiteral("AD_CGFS00"), method},
                                {QStringLiteral("AS_CZBZ00"), op}};
        };
        QVERIFY(call(db, QStringLiteral("SP_SB_DAXX00_CGMUWH"), pair(QStringLiteral("1"), 5, 1001, 1))
                    .accepted());
        db.commit();
        // The stored id is read back because the id 5 given with the add is not kept.
        const qint64 first = firstValue(db, QStringLiteral("select CGMUID from SB_CGMU00")).toLongLong();
        // Adding again with the first row's own id still gives a new row, which the count of two
        // distinct ids confirms.
        QVERIFY(call(db, QStringLiteral("SP_SB_DAXX00_CGMUWH"), pair(QStringLiteral("1"), first, 1001, 2))
                    .accepted());
        db.commit();
        QCOMPARE(firstValue(db, QStringLiteral("select count(distinct CGMUID) from SB_CGMU00")).toInt(), 2);
        // A second row for asset 1001 with method 2 is refused. The id 0 plays no part, so the
        // refusal rests on the pair of asset and method being already present.
        QVERIFY(!call(db, QStringLiteral("SP_SB_DAXX00_CGMUWH"), pair(QStringLiteral("1"), 0, 1001, 2))
                     .accepted());
        db.rollback();
        // The view resolves the first row's method 1 to the name 公开招标.
        QCOMPARE(firstValue(db, QStringLiteral("select CGFSMC from VW_SB_CGMU00 where CGMUID=:ID"),
                            {{QStringLiteral("ID"), first}})
                     .toString(),
                 QStringLiteral("公开招标"));
    }
};

// Builds a main function without a GUI application object that runs every private slot of
// TestMasterDataProcs.
QTEST_GUILESS_MAIN(TestMasterDataProcs)
#include "tst_masterdataprocs.moc"
