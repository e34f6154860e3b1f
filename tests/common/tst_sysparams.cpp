// System and user parameters: what a load puts into the parameter globals for the rows of
// XT_XTCS00 and XT_YHCS00, and how it deals with values that are not numbers.
#include "DbError.h"
#include "HisConnection.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "DataModuleFixture.h"
#include "UnitDB.h"

#include <QtTest>
#include <functional>

namespace {

// A fresh database with the data module's shared connection open on it, empty parameter tables,
// every global at its default and user 1001 logged in.
struct DataModule : DataModuleFixture
{
    // The constructor sets the current user before any load can read it. Cases that switch users
    // set it back to 1001 themselves before they end.
    DataModule()
    {
        LoginState.CurUserID = 1001;
        RestoreParamDefaults();
    }

    // Adds one row for the given user to XT_YHCS00. A null QVariant value stores SQL NULL, which
    // the "grouped key null" row relies on. Rows only matter to a load after commit(), which every
    // case calls before LoadSysParams.
    void userRow(int user, const QString &name, const QVariant &value)
    {
        module.DBHis->exec(
            QStringLiteral("insert into XT_YHCS00 (YGBH00, NAME00, VALUE0) values (:U, :N, :V)"),
            {{QStringLiteral("U"), user}, {QStringLiteral("N"), name}, {QStringLiteral("V"), value}});
    }
    // Adds a system row with SYXT00 "G" unless another system is named. repeatedRows uses "Z" to
    // give the same parameter a row in a second system.
    void systemRow(const QString &name, const QVariant &value, const QString &system = QStringLiteral("G"))
    {
        module.DBHis->exec(
            QStringLiteral("insert into XT_XTCS00 (NAME00, VALUE0, SYXT00) values (:N, :V, :S)"),
            {{QStringLiteral("N"), name}, {QStringLiteral("V"), value}, {QStringLiteral("S"), system}});
    }
    // Commits on the same connection that the inserts used, so the load sees the rows.
    void commit() { module.DBHis->exec(QStringLiteral("Commit")); }
};

// The globals the cases look at, by name, as a comparable value.
QVariant global(const QString &name)
{
    // Built once, but each lambda reads its global when it is called, so the lookup always gives
    // the value left by the latest load. The expected column must carry the global's own type:
    // text globals are compared with a string, whole numbers with an int and decimals with a
    // double.
    static const QHash<QString, std::function<QVariant()>> globals{
        {"Param_SB_HZSRM", [] { return QVariant(Param_SB_HZSRM); }},
        {"Param_SB_FZSRM_FHJLS", [] { return QVariant(Param_SB_FZSRM_FHJLS); }},
        {"Param_SB_USER_HS000", [] { return QVariant(Param_SB_USER_HS000); }},
        {"Param_SB_USER_ZBWidth", [] { return QVariant(Param_SB_USER_ZBWidth); }},
        {"Param_SB_USER_ZBJ00", [] { return QVariant(Param_SB_USER_ZBJ00); }},
        {"Param_SF_PRINTSCALE", [] { return QVariant(Param_SF_PRINTSCALE); }},
        {"Param_SB_PageWidth", [] { return QVariant(Param_SB_PageWidth); }},
        {"Param_SB_SBBM_LENGTH", [] { return QVariant(Param_SB_SBBM_LENGTH); }},
        {"Param_SB_ZDY_CKDDYGSID", [] { return QVariant(Param_SB_ZDY_CKDDYGSID); }},
        {"Param_WZ_YYGXH", [] { return QVariant(Param_WZ_YYGXH); }},
        {"Param_SB_RKDQR", [] { return QVariant(Param_SB_RKDQR); }},
        {"Param_SB_CKBHSFKZCCBH", [] { return QVariant(Param_SB_CKBHSFKZCCBH); }},
        {"Param_ZIZI_BFQKTJZCLBTJ", [] { return QVariant(Param_ZIZI_BFQKTJZCLBTJ); }},
        {"Param_SB_JTXGJJTJSFYBMBH", [] { return QVariant(Param_SB_JTXGJJTJSFYBMBH); }},
    };
    // An unknown name ends the whole run through qFatal rather than failing one row, so a misspelt
    // global column in a data table shows up at once.
    if (!globals.contains(name))
        qFatal("No such global in the test: %s", qPrintable(name));
    return globals.value(name)();
}

} // namespace

class TestSysParams : public QObject
{
    Q_OBJECT

private slots:
    // Runs before any DataModule exists, so it checks the values the globals start with in the
    // program, not what RestoreParamDefaults sets.
    void initTestCase()
    {
        // Before any load the globals hold their defaults.
        QCOMPARE(Param_SB_FZSRM_FHJLS, 10);
        QCOMPARE(Param_SB_USER_ZBHeigh, 286.0);
        QCOMPARE(Param_SB_USER_SBJ00, QStringLiteral("10"));
        QCOMPARE(Param_WZ_YYGXH, QStringLiteral("0"));
        QCOMPARE(Param_SB_RYGSCS, QStringLiteral("N,N,N"));
        QCOMPARE(Param_SB_HZSRM, QString());
    }

    void emptyTablesKeepTheDefaults()
    {
        DataModule dm;
        // Marker values tell a reset apart from a value left alone. With no rows at all, one
        // global goes back to its default and the other keeps the marker.
        Param_SB_HZSRM = QStringLiteral("from before");
        Param_SB_GZDJHDL = QStringLiteral("from before");
        LoadSysParams();
        QCOMPARE(Param_SB_HZSRM, QString()); // user parameters start from their defaults
        QCOMPARE(Param_SB_GZDJHDL, QStringLiteral("from before")); // a system key without a row keeps
        QCOMPARE(Param_SB_FZSRM_CXFS, QString());
        QCOMPARE(Param_SB_FZSRM_FHJLS, 10);
        QCOMPARE(Param_SB_USER_ZBWidth, 240.0);
        QCOMPARE(Param_SB_USER_ZBHeigh, 286.0);
        QCOMPARE(Param_SB_USER_YBJ00, QStringLiteral("10"));
        QCOMPARE(Param_SF_PRINTSCALE, QStringLiteral("Y"));
        QCOMPARE(Param_SB_PageWidth, 210.0);
        QCOMPARE(Param_SB_PageHeigh, 270.0);
        QCOMPARE(Param_SF_TJKSSJ, QStringLiteral("08:00:00"));
        QCOMPARE(Param_SF_TJJSSJ, QStringLiteral("17:00:00"));
        QCOMPARE(Param_SB_SBBM_LENGTH, 8);
        QCOMPARE(Param_SF_USER_PageWidth, QString());
        QCOMPARE(Param_SB_DJGSCS, QStringLiteral("217,140,117,31"));
        QCOMPARE(Param_SB_ZDY_RKDDYGSID, QStringLiteral("N;N;N;N"));
        QCOMPARE(Param_SB_ZDY_CKDDYGSID, 0);
        QCOMPARE(Param_SB_RYGSCS, QStringLiteral("N,N,N"));
        QCOMPARE(Param_SB_RKDQR, QStringLiteral("N,N"));
        QCOMPARE(Param_ZIZI_BFQKTJZCLBTJ, QStringLiteral("0"));
        // The lookup defaults are part of what a load resets, as the user-change case also shows.
        QCOMPARE(DefaultLookupMatchMode, pvXHPP);
        QCOMPARE(DefaultLookupInputField, svBM);
        // The shared query is left on the last statement.
        QVERIFY(frmDB->qryGeneral->Active());
        QVERIFY(frmDB->qryGeneral->SQL().contains(QStringLiteral("ZIZI_BFQKTJZCLBTJ")));
    }

    // userRow picks the table the row goes into. The rows show that trimming depends on the key.
    // SB_HZSRM, WZ_YYGXH and SB_CKBHSFKZCCBH lose their blanks, while SB_USER_HS000, SF_PRINTSCALE
    // and ZIZI_BFQKTJZCLBTJ keep them. Numbers are read after trimming, so " 20 " gives 20.
    void oneRow_data()
    {
        QTest::addColumn<bool>("userRow");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("global");
        QTest::addColumn<QVariant>("expected");

        // The blanks on both sides are dropped, and the text between them is kept as stored.
        QTest::newRow("user text trimmed") << true << "SB_HZSRM"
                                           << " 微软拼音 "
                                           << "Param_SB_HZSRM" << QVariant("微软拼音");
        QTest::newRow("user text as stored") << true << "SB_USER_HS000"
                                             << " 12"
                                             << "Param_SB_USER_HS000" << QVariant(" 12");
        QTest::newRow("user whole number") << true << "SB_FZSRM_FHJLS"
                                           << " 20 "
                                           << "Param_SB_FZSRM_FHJLS" << QVariant(20);
        QTest::newRow("user decimal") << true << "SB_USER_ZBWidth"
                                      << "250.5"
                                      << "Param_SB_USER_ZBWidth" << QVariant(250.5);
        // Names are matched case-sensitively: "sb_hzsrm" does not match, so the global keeps its
        // empty default.
        QTest::newRow("user name in other case") << true << "sb_hzsrm"
                                                 << "x"
                                                 << "Param_SB_HZSRM" << QVariant("");
        QTest::newRow("system switch off") << false << "SF_PRINTSCALE"
                                           << "N"
                                           << "Param_SF_PRINTSCALE" << QVariant("N");
        // Compared with the "system switch off" row, the leading blank survives for this key.
        QTest::newRow("system blank kept") << false << "SF_PRINTSCALE"
                                           << " N"
                                           << "Param_SF_PRINTSCALE" << QVariant(" N");
        QTest::newRow("system trimmed") << false << "WZ_YYGXH"
                                        << " 1 "
                                        << "Param_WZ_YYGXH" << QVariant("1");
        // The leading blank is dropped here, unlike SF_PRINTSCALE's " N" above.
        QTest::newRow("last trimmed key") << false << "SB_CKBHSFKZCCBH"
                                          << " Y"
                                          << "Param_SB_CKBHSFKZCCBH" << QVariant("Y");
        QTest::newRow("system decimal") << false << "SB_PageWidth"
                                        << "297.5"
                                        << "Param_SB_PageWidth" << QVariant(297.5);
        QTest::newRow("system whole number") << false << "SB_SBBM_LENGTH"
                                             << "10"
                                             << "Param_SB_SBBM_LENGTH" << QVariant(10);
        // A minus sign is accepted for a whole-number key.
        QTest::newRow("negative template id") << false << "SB_ZDY_CKDDYGSID"
                                              << "-1"
                                              << "Param_SB_ZDY_CKDDYGSID" << QVariant(-1);
        // Names are not trimmed either: "WZ_YYGXH " with a trailing blank matches nothing, so the
        // global stays "0".
        QTest::newRow("system name with a blank") << false << "WZ_YYGXH "
                                                  << "1"
                                                  << "Param_WZ_YYGXH" << QVariant("0");
        QTest::newRow("grouped key as stored") << false << "ZIZI_BFQKTJZCLBTJ"
                                               << " 1"
                                               << "Param_ZIZI_BFQKTJZCLBTJ" << QVariant(" 1");
        // The null value column reaches the table as SQL NULL (see oneRow), and the load turns it
        // into an empty string.
        QTest::newRow("grouped key null")
            << false << "SB_JTXGJJTJSFYBMBH" << QString() << "Param_SB_JTXGJJTJSFYBMBH" << QVariant("");
        // A user parameter stored in the system table is not a system parameter.
        QTest::newRow("user key in system table") << false << "SB_HZSRM"
                                                  << "x"
                                                  << "Param_SB_HZSRM" << QVariant("");
    }
    void oneRow()
    {
        QFETCH(bool, userRow);
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, global);
        QFETCH(QVariant, expected);

        DataModule dm;
        // A null QString from the data table becomes an invalid QVariant, so the column holds
        // NULL. An empty but non-null string would store an empty string instead.
        const QVariant stored = value.isNull() ? QVariant() : QVariant(value);
        if (userRow)
            dm.userRow(1001, name, stored);
        else
            dm.systemRow(name, stored);
        dm.commit();
        LoadSysParams();
        // The leading :: is needed because the fetched QString named global hides the function.
        QCOMPARE(::global(global), expected);
    }

    // Keys in both tables take the system value: ZBJ00 gives 20 over 15, and ZBHeigh gives 280
    // over 300. Keys only in the user table keep the user's value: YBJ00 gives 16 and ZBWidth
    // gives 200. User 2002's row has no effect on user 1001.
    void systemRowsOverrideTheUsersPage()
    {
        DataModule dm;
        dm.userRow(1001, QStringLiteral("SB_USER_ZBJ00"), QStringLiteral("15"));
        dm.userRow(1001, QStringLiteral("SB_USER_YBJ00"), QStringLiteral("16"));
        dm.userRow(1001, QStringLiteral("SB_USER_ZBWidth"), QStringLiteral("200"));
        dm.userRow(1001, QStringLiteral("SB_USER_ZBHeigh"), QStringLiteral("300"));
        dm.systemRow(QStringLiteral("SB_USER_ZBJ00"), QStringLiteral("20"));
        dm.systemRow(QStringLiteral("SB_USER_ZBHeigh"), QStringLiteral("280"));
        dm.userRow(2002, QStringLiteral("SB_HZSRM"), QStringLiteral("another user's"));
        dm.commit();
        LoadSysParams();
        QCOMPARE(Param_SB_USER_ZBJ00, QStringLiteral("20"));
        QCOMPARE(Param_SB_USER_YBJ00, QStringLiteral("16"));
        QCOMPARE(Param_SB_USER_ZBWidth, 200.0);
        QCOMPARE(Param_SB_USER_ZBHeigh, 280.0);
        QCOMPARE(Param_SB_HZSRM, QString());
    }

    void repeatedRows()
    {
        DataModule dm;
        // Two systems with the same parameter: the first row the database returns.
        dm.systemRow(QStringLiteral("SB_RKDQR"), QStringLiteral("Y,N"), QStringLiteral("G"));
        dm.systemRow(QStringLiteral("SB_RKDQR"), QStringLiteral("N,Y"), QStringLiteral("Z"));
        // Read together: the later row wins, as it does for the user's rows.
        dm.systemRow(QStringLiteral("ZIZI_BFQKTJZCLBTJ"), QStringLiteral("1"));
        dm.systemRow(QStringLiteral("ZIZI_BFQKTJZCLBTJ"), QStringLiteral("2"));
        dm.userRow(1001, QStringLiteral("SB_FZSRM_FHJLS"), QStringLiteral("30"));
        dm.userRow(1001, QStringLiteral("SB_FZSRM_FHJLS"), QStringLiteral("40"));
        dm.commit();
        LoadSysParams();
        // The "G" row was inserted first, and the test expects its "Y,N".
        QCOMPARE(Param_SB_RKDQR, QStringLiteral("Y,N"));
        // The second insert's "2" wins over "1", and for the user key 40 wins over 30.
        QCOMPARE(Param_ZIZI_BFQKTJZCLBTJ, QStringLiteral("2"));
        QCOMPARE(Param_SB_FZSRM_FHJLS, 40);
    }

    // After a change of user, what the new user has no row for is the compiled default again,
    // not the previous user's value; the lookup defaults follow.
    void anotherUsersLoadGivesWhatTheNewUserLacksItsDefault()
    {
        DataModule dm;
        dm.userRow(1001, QStringLiteral("SB_HZSRM"), QStringLiteral("五笔"));
        dm.userRow(1001, QStringLiteral("SB_FZSRM_FHJLS"), QStringLiteral("20"));
        dm.userRow(1001, QStringLiteral("IPTDRT"), QStringLiteral("N"));
        dm.userRow(2002, QStringLiteral("SB_FZSRM_FHJLS"), QStringLiteral("30"));
        dm.userRow(2002, QStringLiteral("SB_USER_ZBWidth"), QStringLiteral("250"));
        dm.commit();
        LoadSysParams();
        // These two are set away from their defaults so the later checks can show that a load for
        // another user puts them back.
        DefaultLookupMatchMode = pvQHPP; // as the main window sets it from IPTDRT
        DefaultLookupInputField = svPYM;
        QCOMPARE(Param_SB_HZSRM, QStringLiteral("五笔"));
        // The user changes on the same fixture with no new DataModule, so only LoadSysParams
        // itself can clear what user 1001's load set.
        LoginState.CurUserID = 2002;
        LoadSysParams();
        QCOMPARE(Param_SB_FZSRM_FHJLS, 30);
        QCOMPARE(Param_SB_USER_ZBWidth, 250.0);
        QCOMPARE(Param_SB_HZSRM, QString());
        // IPTDRT came only from user 1001's row, and user 2002 has none.
        QCOMPARE(Param_IPTDRT, QString());
        QCOMPARE(DefaultLookupMatchMode, pvXHPP);
        QCOMPARE(DefaultLookupInputField, svBM);
        // Back to user 1001: FHJLS is 20 from the user's own row, and ZBWidth falls back to 240
        // rather than keeping user 2002's 250.
        LoginState.CurUserID = 1001;
        LoadSysParams();
        QCOMPARE(Param_SB_FZSRM_FHJLS, 20);
        QCOMPARE(Param_SB_USER_ZBWidth, 240.0);
    }

    // A value that is not a number gives the default back with a warning, and the load goes on.
    void notANumber_data()
    {
        QTest::addColumn<bool>("userRow");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("global");
        QTest::addColumn<QVariant>("expected");

        // "abc" and the empty string alike fall back to the default 10.
        QTest::newRow("user whole number") << true << "SB_FZSRM_FHJLS"
                                           << "abc"
                                           << "Param_SB_FZSRM_FHJLS" << QVariant(10);
        QTest::newRow("user whole number empty") << true << "SB_FZSRM_FHJLS"
                                                 << ""
                                                 << "Param_SB_FZSRM_FHJLS" << QVariant(10);
        // A comma is not taken as the decimal separator: "250,5" is rejected and gives 240.
        QTest::newRow("user decimal with comma") << true << "SB_USER_ZBWidth"
                                                 << "250,5"
                                                 << "Param_SB_USER_ZBWidth" << QVariant(240.0);
        QTest::newRow("system decimal") << false << "SB_PageWidth"
                                        << "2l0"
                                        << "Param_SB_PageWidth" << QVariant(210.0);
        // A decimal is not accepted for a whole-number key: "8.5" gives the default 8.
        QTest::newRow("system whole number as decimal") << false << "SB_SBBM_LENGTH"
                                                        << "8.5"
                                                        << "Param_SB_SBBM_LENGTH" << QVariant(8);
        // 99999999999 is beyond int's 2147483647, so it is rejected and the default 0 comes back.
        QTest::newRow("system whole number too big") << false << "SB_ZDY_CKDDYGSID"
                                                     << "99999999999"
                                                     << "Param_SB_ZDY_CKDDYGSID" << QVariant(0);
    }
    void notANumber()
    {
        QFETCH(bool, userRow);
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, global);
        QFETCH(QVariant, expected);

        DataModule dm;
        // What an earlier load left there does not count: the default comes back.
        Param_SB_FZSRM_FHJLS = 99;
        Param_SB_USER_ZBWidth = 99;
        Param_SB_PageWidth = 99;
        Param_SB_SBBM_LENGTH = 99;
        Param_SB_ZDY_CKDDYGSID = 99;
        if (userRow)
            dm.userRow(1001, name, value);
        else
            dm.systemRow(name, value);
        // A valid system row loaded alongside the bad one. For the user-row cases it shows that
        // the system part still runs after a user warning.
        dm.systemRow(QStringLiteral("WZ_YYGXH"), QStringLiteral("2"));
        dm.commit();

        // The script answers the warning dialog with Ok so the load does not wait for input, and
        // it records each dialog shown.
        MessageDialogs::Script script;
        script.answer(QMessageBox::Ok);
        LoadSysParams();
        QCOMPARE(::global(global), expected);
        QCOMPARE(Param_WZ_YYGXH, QStringLiteral("2"));
        // Exactly one dialog per bad value, with the warning icon.
        QCOMPARE(script.messages().size(), 1);
        QCOMPARE(script.messages().first().icon, QMessageBox::Warning);
        QVERIFY(script.messages().first().text.contains(name));
        // The value appears between curly quotes, so the empty-string case looks for “”.
        QVERIFY(script.messages().first().text.contains(QStringLiteral("“%1”").arg(value)));
    }

    // Here the bad value is a system row for a key the user also has. The warning is shown, and
    // the user's 200 stays rather than the default 240.
    void badSystemPageWidthKeepsTheUsersValue()
    {
        DataModule dm;
        dm.userRow(1001, QStringLiteral("SB_USER_ZBWidth"), QStringLiteral("200"));
        dm.systemRow(QStringLiteral("SB_USER_ZBWidth"), QStringLiteral("宽"));
        dm.commit();
        MessageDialogs::Script script;
        script.answer(QMessageBox::Ok);
        LoadSysParams();
        QCOMPARE(Param_SB_USER_ZBWidth, 200.0);
        QCOMPARE(script.messages().size(), 1);
    }

    void databaseErrorReachesTheCaller()
    {
        DataModule dm;
        dm.userRow(1001, QStringLiteral("SB_HZSRM"), QStringLiteral("拼音"));
        // The "x" gives one warning while the user rows are read, before the failure.
        dm.userRow(1001, QStringLiteral("SB_FZSRM_FHJLS"), QStringLiteral("x"));
        dm.commit();
        // Dropping the committed system table makes the system part of the load fail after the
        // user part has run.
        dm.module.DBHis->execScript(QStringLiteral("DROP TABLE XT_XTCS00"));
        MessageDialogs::Script script;
        script.answer(QMessageBox::Ok);
        // The DbError has to leave LoadSysParams rather than be caught inside it.
        QVERIFY_THROWS_EXCEPTION(DbError, LoadSysParams());
        QCOMPARE(Param_SB_HZSRM, QStringLiteral("拼音")); // the user's rows came first
        QCOMPARE(script.messages().size(), 1);            // and what was wrong with them is told
    }
};

// QTEST_MAIN supplies main. The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestSysParams)
#include "tst_sysparams.moc"
