// The stand-in hospital database: schema, document numbers, input codes, the demo database and
// the hisdb-sql tool, on real database files.
#include "ChineseInitials.h"
#include "HisConnection.h"
#include "HisDb.h"
#include "IniFile.h"
#include "FirstValue.h"
#include "Query.h"
#include "SequenceStore.h"
#include "StoredProc.h"
#include "TestDatabase.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

// Each private slot builds its own database through TestDatabase or a temporary folder, so no slot
// depends on rows or files another slot left behind.
class TestHisDb : public QObject
{
    Q_OBJECT

    static QVariant scalar(HisConnection &db, const QString &sql, const QVariantHash &params = {})
    {
        return firstValue(db, sql, params);
    }

    // Draws one document number from SP_SB_GETLSH for a number key and a store, then reads the
    // output parameter back as text. The store is passed as a QVariant so that tests can hand in a
    // text value or a null instead of a number.
    static QString drawNumber(HisConnection &db, const QString &key, const QVariant &store)
    {
        StoredProc proc(&db, QStringLiteral("SP_SB_GETLSH"));
        proc.setParam(QStringLiteral("P_LSH"), key);
        // The output parameter is bound as a null before the call, so its value afterwards comes
        // from the procedure alone.
        proc.setParam(QStringLiteral("P_RETURN"), QVariant());
        proc.setParam(QStringLiteral("p_CKBH00"), store);
        proc.ExecProc();
        // The output is read back under a name cased differently from the one it was set under, so
        // the lookup must succeed whatever the case of the name.
        return proc.paramText(QStringLiteral("P_Return"));
    }

    // Result of one hisdb-sql run: its exit code and its standard output and standard error, each
    // decoded as UTF-8.
    struct ToolRun
    {
        int exitCode;
        QString out;
        QString err;
    };

    // Runs the hisdb-sql executable whose path is given by HISDB_SQL_TOOL and waits up to 60
    // seconds. A run that does not finish in that time reports exit code -1, no output, and a
    // message on the error side, so that callers see a failure instead of hanging.
    static ToolRun runTool(const QStringList &args)
    {
        QProcess tool;
        tool.start(QStringLiteral(HISDB_SQL_TOOL), args);
        if (!tool.waitForFinished(60000))
            return {-1, QString(), QStringLiteral("hisdb-sql did not finish")};
        return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()),
                QString::fromUtf8(tool.readAllStandardError())};
    }

private slots:
    // Creating the schema over a database that already has it must change no rows, leave every
    // object empty except the one row added here, and replace views whose definition has changed.
    void schemaCreatesTwiceAndKeepsRows()
    {
        TestDatabase t; // the fixture has created the schema once
        t.db().exec(
            QStringLiteral("insert into XT_XTCS00(NAME00,VALUE0,SYXT00) values('SB_RKDQR','N,N','G')"));
        // The row is committed before the schema runs, so the count of 1 shows that creating the
        // schema keeps committed rows.
        t.db().exec(QStringLiteral("Commit"));

        HisDb::createSchema(t.db());
        HisDb::createSchema(t.db());

        // Creating the schema must not leave a transaction open, since a later statement on the
        // same connection would otherwise run inside it.
        QVERIFY(!t.db().inTransaction());
        QCOMPARE(scalar(t.db(), QStringLiteral("select count(*) from XT_XTCS00")).toInt(), 1);
        // Every object the login and the main window's menus read exists.
        const QStringList objects = {QStringLiteral("XT_YYXX00"),    QStringLiteral("XT_YYXT00"),
                                     QStringLiteral("XT_DBMS00"),    QStringLiteral("BM_BMBM00"),
                                     QStringLiteral("BM_YGBM00"),    QStringLiteral("XT_XTMK00"),
                                     QStringLiteral("VW_XT_YHMKQX"), QStringLiteral("VW_XT_YHBMQX"),
                                     QStringLiteral("XT_ZBQX00"),    QStringLiteral("VW_XT_YHZB00"),
                                     QStringLiteral("XT_XTCS00"),    QStringLiteral("XT_YHCS00"),
                                     QStringLiteral("XT_XTLJ00"),    QStringLiteral("XT_XTRZ00"),
                                     QStringLiteral("XT_SQIPDZ"),    QStringLiteral("BM_CKBM00"),
                                     QStringLiteral("XT_XTCZRZ"),    QStringLiteral("XT_ERROR0"),
                                     QStringLiteral("XT_ZDYLXS"),    QStringLiteral("vw_bm_SystemMessage"),
                                     QStringLiteral("vw_ht_xttsxx"), QStringLiteral("XT_YHXXRZ"),
                                     QStringLiteral("BM_TYZD00"),    QStringLiteral("IC_KLDM00"),
                                     QStringLiteral("IC_YHXX00"),    QStringLiteral("IC_YYID00"),
                                     QStringLiteral("BM_BRXXB0"),    QStringLiteral("T_CTLTEMP"),
                                     QStringLiteral("T_TEMPTYPE"),   QStringLiteral("BB_FR3BB0"),
                                     QStringLiteral("BB_MBLX00")};
        // Each object must be readable, and each must be empty except XT_XTCS00, which holds only
        // the row inserted above.
        for (const QString &name : objects)
            QCOMPARE(scalar(t.db(), QStringLiteral("select count(*) from ") + name).toInt(),
                     name == QLatin1String("XT_XTCS00") ? 1 : 0);
        // The log and error sequences are checked through the connection's sequence store, not
        // through a table.
        for (const char *sequence :
             {"SQ_XT_XTRZ00_LSH000", "SQ_XT_ERROR0_E_ID00", "SQ_XT_XTCZRZ_ID0000", "SQ_XT_YHXXRZ_ID0000"})
            QVERIFY2(t.db().sequences().exists(QLatin1String(sequence)), sequence);

        // A view an earlier version made otherwise is made anew with the schema.
        t.db().execScript(
            QStringLiteral("DROP VIEW vw_bm_SystemMessage; "
                           "CREATE VIEW vw_bm_SystemMessage AS SELECT 1 AS OLD FROM XT_XTCS00;"));
        // The view built under the old definition has the column OLD. After the schema runs,
        // selecting OLD throws and the view reads with the current definition.
        HisDb::createSchema(t.db());
        QVERIFY_THROWS_EXCEPTION(DbError, t.db().exec(QStringLiteral("select OLD from vw_bm_SystemMessage")));
        QCOMPARE(scalar(t.db(), QStringLiteral("select count(*) from vw_bm_SystemMessage")).toInt(), 0);
    }

    // Statements of the login road whose meaning depends on how columns are declared.
    void columnsCompareAsInTheHospitalDatabase()
    {
        // The modules are stored with the plain codes '+' and '0', and the queries below compare
        // them with '+ ' and '0 '. Each count of 1 therefore requires the comparison to ignore
        // trailing blanks.
        TestDatabase t;
        t.db().execScript(QStringLiteral(
            "INSERT INTO XT_XTMK00(XTDM00,MKDM00,MKNBMC,MKWBMC,BZ0000) VALUES('+','+$3','PUB3','公共三','1');"
            "INSERT INTO XT_XTMK00(XTDM00,MKDM00,MKNBMC,MKWBMC,BZ0000) "
            "VALUES('0','0@7','REPORT','报表七','1');"
            "INSERT INTO XT_YHMKQX(XTDM00,MKDM00,YGBH00) VALUES('+','+$3',1001);"
            "INSERT INTO XT_YHMKQX(XTDM00,MKDM00,YGBH00) VALUES('0','0@7',1001);"
            "INSERT INTO XT_YHCS00(YGBH00,NAME00,VALUE0,BZ0000) VALUES(1001,'SYSTEMSKIN','Blue','系统皮肤');"
            "COMMIT;"));

        // Public modules and integrated reports are granted through codes written with a blank.
        QCOMPARE(
            scalar(t.db(),
                   QStringLiteral(" select count(*) from XT_XTMK00 A where XTDM00='+' and (( 1001= 0) or "
                                  "(BZ0000<>'0' and exists(select 1 from VW_XT_YHMKQX where MKDM00=A.MKDM00 "
                                  "and YGBH00=1001 and XTDM00='+ '))) "))
                .toInt(),
            1);
        // The view VW_XT_YHMKQX is read directly with the blank-padded system code '0 '. It must
        // find the grant to user 1001 that was stored under '0'.
        QCOMPARE(scalar(t.db(),
                        QStringLiteral("select count(*) from VW_XT_YHMKQX where XTDM00='0 ' and YGBH00=1001"))
                     .toInt(),
                 1);
        // A user number written as text finds the number column.
        QCOMPARE(scalar(t.db(), QStringLiteral("select value0 from xt_yhcs00 where ygbh00='1001' and "
                                               "name00='SYSTEMSKIN'"))
                     .toString(),
                 QStringLiteral("Blue"));
    }

    // Numbers are the current year followed by a six-digit counter. There is one counter for each
    // pair of key and store. With key SBRCKBH and store 201 the first draw gives the year plus
    // 000001 and the next gives the year plus 000002, while store 202 and key SBDBDBH each start
    // again at 000001.
    void documentNumbersAscendPerKeyAndStore()
    {
        TestDatabase t;
        // The year is read from the clock when the test runs. A test that runs across midnight at
        // year end could therefore see another year than the procedure.
        const QString year = QString::number(QDate::currentDate().year());

        const QString first = drawNumber(t.db(), QStringLiteral("SBRCKBH"), 201);
        QCOMPARE(first, year + QStringLiteral("000001"));
        QCOMPARE(drawNumber(t.db(), QStringLiteral("SBRCKBH"), 201), year + QStringLiteral("000002"));
        QCOMPARE(drawNumber(t.db(), QStringLiteral("SBRCKBH"), 202), year + QStringLiteral("000001"));
        QCOMPARE(drawNumber(t.db(), QStringLiteral("SBDBDBH"), 201), year + QStringLiteral("000001"));
        // The key ' sbrckbh ', padded and in lower case, and the store given as the text '201'
        // continue the SBRCKBH/201 counter at 000003. So keys are trimmed and compared without
        // case, and a numeric store text is taken as the number.
        QCOMPARE(drawNumber(t.db(), QStringLiteral(" sbrckbh "), QStringLiteral("201")),
                 year + QStringLiteral("000003"));
    }

    // A drawn number stays used even when the unit of work it was drawn in is rolled back, and a
    // second connection to the same file continues the same counter.
    void documentNumbersAreNeverHandedOutTwice()
    {
        TestDatabase t;
        t.db().exec(QStringLiteral("insert into XT_XTCS00(NAME00,VALUE0) values('X','1')"));
        const QString drawnInUnit = drawNumber(t.db(), QStringLiteral("SBCKBH"), 201);
        // The uncommitted insert above opens a unit of work around the draw, and this rollback
        // ends that unit of work.
        t.db().exec(QStringLiteral("RollBack")); // another window ends the shared unit of work

        const QString next = drawNumber(t.db(), QStringLiteral("SBCKBH"), 201);
        // The numbers are compared as strings. That ordering matches the numeric order only
        // because every number has the same length: a four-digit year followed by six digits.
        QVERIFY(next > drawnInUnit);

        const auto second = t.openSecond(); // another workstation on the same database
        const QString fromSecond = drawNumber(*second, QStringLiteral("SBCKBH"), 201);
        // The second connection's number lies above the first connection's last number, and the
        // first connection's next number lies above the second's. So the two connections share one
        // counter.
        QVERIFY(fromSecond > next);
        QVERIFY(drawNumber(t.db(), QStringLiteral("SBCKBH"), 201) > fromSecond);
    }

    // Each row gives an input the procedure must refuse, together with the parameter name the
    // error message must contain: a key of blanks names P_LSH, and a non-numeric store or a null
    // store names p_CKBH00.
    void documentNumberRefusesBadInput_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("store");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty key") << QStringLiteral("  ") << QVariant(201) << QStringLiteral("P_LSH");
        QTest::newRow("store not a number")
            << QStringLiteral("SBRKBH") << QVariant(QStringLiteral("x")) << QStringLiteral("p_CKBH00");
        QTest::newRow("no store") << QStringLiteral("SBRKBH") << QVariant() << QStringLiteral("p_CKBH00");
    }

    void documentNumberRefusesBadInput()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, store);
        QFETCH(QString, message);
        TestDatabase t;
        // Reaching QFAIL means the procedure accepted the input. Only a DbError counts as a
        // refusal, so any other exception fails the test run.
        try {
            drawNumber(t.db(), key, store);
            QFAIL("no error raised");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
    }

    // Each row pairs a text with its expected pinyin initials and wubi code. Latin letters are
    // kept in lower case, full-width letters are folded to ASCII and digits are kept. Punctuation,
    // both full-width and ASCII, is dropped, so a text made only of punctuation yields empty
    // codes.
    void inputCodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pinyin");
        QTest::addColumn<QString>("wubi");
        QTest::newRow("department") << QStringLiteral("设备科") << QStringLiteral("sbk")
                                    << QStringLiteral("ytt");
        QTest::newRow("asset name") << QStringLiteral("心电监护仪") << QStringLiteral("xdjhy")
                                    << QStringLiteral("njjrw");
        // The one-key short codes of common characters (我 q, 有 e) are not their first keys.
        QTest::newRow("short-code characters")
            << QStringLiteral("我有") << QStringLiteral("wy") << QStringLiteral("td");
        QTest::newRow("letters kept")
            << QStringLiteral("B超机") << QStringLiteral("bcj") << QStringLiteral("bfs");
        QTest::newRow("full-width, digits, punctuation")
            << QStringLiteral("ＣＴ-64排（a）") << QStringLiteral("ct64pa") << QStringLiteral("ct64ra");
        QTest::newRow("nothing to code") << QStringLiteral("（-）") << QString() << QString();
    }

    // The database functions inside SQL and the procedure give the same codes.
    void inputCodes()
    {
        QFETCH(QString, text);
        QFETCH(QString, pinyin);
        QFETCH(QString, wubi);
        TestDatabase t;

        // Both SQL functions are called in a single select on Dual with the same bound text, so
        // they can be compared on the same input.
        Query query(&t.db());
        query.SetSQL(QStringLiteral(" Select SF_YJ_GETPYSM(:T) PYSM00,SF_YJ_GETWBSM(:T) WBSM00 from Dual"));
        query.setParam(QStringLiteral("T"), text);
        query.Open();
        QCOMPARE(query.FieldByName(QStringLiteral("PYSM00")).AsString(), pinyin);
        QCOMPARE(query.FieldByName(QStringLiteral("WBSM00")).AsString(), wubi);
        // An empty pinyin result must come back as SQL NULL, not as an empty string.
        QCOMPARE(query.FieldByName(QStringLiteral("PYSM00")).IsNull(), pinyin.isEmpty());

        // SP_YK_GETPYWB must return through P_PY and P_WB exactly what the two SQL functions
        // return for the same text.
        StoredProc proc(&t.db(), QStringLiteral("SP_YK_GETPYWB"));
        proc.setParam(QStringLiteral("P_HZ"), text);
        proc.ExecProc();
        QCOMPARE(proc.paramText(QStringLiteral("P_PY")), pinyin);
        QCOMPARE(proc.paramText(QStringLiteral("P_WB")), wubi);
    }

    // Loading the wubi table from a missing file must throw a runtime_error. Its message names
    // both the path and rime-data-wubi, so a user can tell which file is missing and what provides
    // it.
    void missingWubiTableIsNamed()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("wubi86.dict.yaml"));
        try {
            ChineseInitials::loadWubiTable(missing);
            QFAIL("no error raised");
        } catch (const std::runtime_error &e) {
            const QString message = QString::fromUtf8(e.what());
            QVERIFY2(message.contains(missing) && message.contains(QLatin1String("rime-data-wubi")),
                     qPrintable(message));
        }

        // A file that holds only a YAML header and no entries is refused as well, so an existing
        // but useless table counts as an error.
        QFile empty(missing);
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.write("name: wubi86\n...\n");
        empty.close();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ChineseInitials::loadWubiTable(missing));
    }

    // Building the demo database twice in a nested folder that does not yet exist must succeed
    // without doubling any row, write Login.INI, and give a file that opens with the demo's
    // contents.
    void demoDatabaseAndLoginIniAreCreatedAndReopened()
    {
        QTemporaryDir temp;
        const QString dir = temp.filePath(QStringLiteral("data/site"));
        HisDb::createDemoDatabase(dir);
        HisDb::createDemoDatabase(dir); // again over the same folder: nothing doubles

        const QString fileName = HisDb::defaultDatabaseFileName();
        // The default database file name must not match *.DB or *.MB in any case. The test
        // requires this but gives no reason for it.
        for (const QString &pattern : {QStringLiteral("*.DB"), QStringLiteral("*.MB")})
            QVERIFY(
                !QRegularExpression::fromWildcard(pattern, Qt::CaseInsensitive).match(fileName).hasMatch());

        QFile ini(QDir(dir).filePath(QStringLiteral("Login.INI")));
        QVERIFY(ini.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString iniText = QString::fromUtf8(ini.readAll());
        // The INI must hold a [MAIN] section whose first entry is SERVERNAME followed by the bare
        // file name, with no folder, ending in a newline.
        QVERIFY2(iniText.contains(QStringLiteral("[MAIN]\nSERVERNAME=") + fileName + QLatin1Char('\n')),
                 qPrintable(iniText));

        HisConnection db;
        db.open(QDir(dir).filePath(fileName));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from XT_YYXX00")).toInt(), 1);
        // The first column of the hospital row with flag 0 or 1, highest flag first, must be
        // 990001.
        QCOMPARE(scalar(db, QStringLiteral(
                                " Select * From XT_YYXX00 where flag00 in ('0','1') order by flag00 desc"))
                     .toString(),
                 QStringLiteral("990001"));
        QCOMPARE(scalar(db, QStringLiteral(" Select XTBB00 from XT_YYXT00 where XTDM00='G'")).toString(),
                 QStringLiteral("05.00.120716.000"));
        QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM XT_DBMS00")).toInt(), 1);
        QCOMPARE(scalar(db, QStringLiteral("SELECT DBBB00 FROM XT_DBMS00")).toString(),
                 QStringLiteral("05.00.120716"));
        // 设备科, the store room, and the using departments 心内科, 骨科, 手术室 and 眼科
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from BM_BMBM00")).toInt(), 6);
        // The store room and the catalogue the stock documents start from.
        QCOMPARE(scalar(db, QStringLiteral("select KFBMMC from bm_sbkfb0 where KFBMBH=201")).toString(),
                 QStringLiteral("设备库房"));
        QCOMPARE(
            scalar(db, QStringLiteral("select SBLBMC from vw_SB_SBBM00 where PYSM00='xdjhy'")).toString(),
            QStringLiteral("专用设备"));
        // The supplier id sequence must lie past the largest CJID00 the demo inserted, so the next
        // supplier added cannot reuse an existing id. Calling nextVal here also uses up one value
        // of the sequence.
        QVERIFY(db.sequences().nextVal(QStringLiteral("SQ_BM_CJ0000_CJID00")) >
                scalar(db, QStringLiteral("select max(CJID00) from BM_CJ0000")).toLongLong());
        // The store room department 201 must have the pinyin code sbkf and the wubi code ytyy,
        // joined here with a slash.
        QCOMPARE(scalar(db, QStringLiteral("select PYSM00||'/'||WBSM00 from BM_BMBM00 where BMBH00=201"))
                     .toString(),
                 QStringLiteral("sbkf/ytyy"));
        QVERIFY(db.sequences().exists(QStringLiteral("SQ_XT_XTRZ00_LSH000")));
    }

    // The demo's users find persons and names by the pinyin initials, typed from the start.
    void demoUsersLookUpByPinyinInitials()
    {
        QTemporaryDir temp;
        HisDb::DemoPasswordForms forms;
        // The password forms are replaced by constant stubs, so the test can check where their
        // results are written without real hashing or encryption.
        forms.hashUserPassword = [](qint64, const QString &) { return QStringLiteral("hash"); };
        forms.encryptSalted = [](const QString &, const QString &) { return QStringLiteral("cipher"); };
        HisDb::createDemoDatabase(temp.path(), forms);
        // The second build over the same folder must keep each user at exactly two settings, which
        // the count of 2 below checks.
        HisDb::createDemoDatabase(temp.path(), forms); // nothing doubles
        // The workstation's FirstLogin.INI holds the bootstrap account's password: its owner's alone.
        const QString firstLogin = QDir(temp.path()).filePath(QStringLiteral("FirstLogin.INI"));
        QCOMPARE(IniFile(firstLogin).readString(QStringLiteral("MAIN"), QStringLiteral("FirstPass")),
                 QStringLiteral("cipher"));
        // After removing the current user's read and write bits, exactly owner read and owner
        // write must remain: no group or other access and no execute bits.
        QCOMPARE(int(QFile::permissions(firstLogin) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser)),
                 int(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        HisConnection db;
        db.open(QDir(temp.path()).filePath(HisDb::defaultDatabaseFileName()));
        // Each of the two demo users has exactly two settings. Because the query orders them by
        // NAME00, row 0 is IPTDRT and row 1 is the lookup mode, whose value selects pinyin
        // initials.
        for (const char *user : {"1001", "1002"}) {
            Query q(&db);
            q.SetSQL(QStringLiteral("select NAME00, VALUE0 from XT_YHCS00 where YGBH00=:U order by NAME00"));
            q.setParam(QStringLiteral("U"), QString::fromLatin1(user));
            q.Open();
            QCOMPARE(q.RecordCount(), 2);
            QCOMPARE(q.value(0, 0).toString() + QLatin1Char('=') + q.value(0, 1).toString(),
                     QStringLiteral("IPTDRT=Y"));
            QCOMPARE(q.value(1, 0).toString() + QLatin1Char('=') + q.value(1, 1).toString(),
                     QStringLiteral("SB_FZSRM_CXFS=拼音首码"));
        }
    }

    // hisdb-sql prints a result as a tab-separated header line followed by one line per row. It
    // commits statements that write, runs a script file with -f, exits with 1 when a statement
    // fails, and refuses a database file that does not exist.
    void sqlToolRunsDialectStatements()
    {
        QTemporaryDir temp;
        HisDb::createDemoDatabase(temp.path());
        const QString db = QDir(temp.path()).filePath(HisDb::defaultDatabaseFileName());

        const ToolRun check = runTool(
            {db, QStringLiteral("select decode(1,1,'a','b') X, to_char(sysdate,'YYYYMMDD') D from dual")});
        QCOMPARE(check.exitCode, 0);
        // The expected output is the header X and D, then a and today's date as yyyyMMdd, which
        // shows that decode and to_char with sysdate work.
        QCOMPARE(check.out, QStringLiteral("X\tD\na\t") +
                                QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                                QLatin1Char('\n'));

        // A writing statement is committed: the next run sees it.
        const ToolRun insert = runTool(
            {db, QStringLiteral("insert into XT_XTCS00(NAME00,VALUE0,SYXT00) values('T_ONE','1','999')")});
        // An insert prints nothing. Its effect is checked by the script run below, which is a
        // separate process.
        QCOMPARE(insert.exitCode, 0);
        QCOMPARE(insert.out, QString());

        QFile script(temp.filePath(QStringLiteral("script.sql")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script mixes a comment line, statements that span lines and a semicolon inside a
        // quoted literal. The two rows T_ONE and T_TWO in the expected output show that the
        // splitter breaks statements only at semicolons outside quotes, and that T_ONE, written by
        // the earlier run, was committed.
        script.write("-- two statements\n"
                     "insert into XT_XTCS00(NAME00,VALUE0,SYXT00)\n"
                     "  values('T_TWO','a;b','999');\n"
                     "select NAME00, VALUE0 from XT_XTCS00\n"
                     " where NAME00 like 'T_%' order by NAME00;\n");
        script.close();
        const ToolRun fromFile = runTool({db, QStringLiteral("-f"), script.fileName()});
        QCOMPARE(fromFile.exitCode, 0);
        QCOMPARE(fromFile.out, QStringLiteral("NAME00\tVALUE0\nT_ONE\t1\nT_TWO\ta;b\n"));

        const ToolRun failing = runTool({db, QStringLiteral("select * from XT_NO_SUCH_TABLE")});
        // A failing statement gives exit code 1, and the message on standard error names the
        // missing table.
        QCOMPARE(failing.exitCode, 1);
        QVERIFY2(failing.err.contains(QLatin1String("XT_NO_SUCH_TABLE")), qPrintable(failing.err));

        const ToolRun noFile =
            runTool({temp.filePath(QStringLiteral("none.sqlite")), QStringLiteral("select 1")});
        // The tool must fail for a missing database file without creating that file.
        QVERIFY(noFile.exitCode != 0);
        QVERIFY(!QFile::exists(temp.filePath(QStringLiteral("none.sqlite"))));
    }
};

// Builds a main function without a GUI application object that runs every private slot of
// TestHisDb.
QTEST_GUILESS_MAIN(TestHisDb)
#include "tst_hisdb.moc"
