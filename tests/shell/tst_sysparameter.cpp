// The system parameters: which rows of XT_XTCS00 apply to the system, and the look-up by name.
#include "LoginSite.h"

class TestSysParameter : public QObject
{
    Q_OBJECT

private slots:
    void rowsOfTheSystemAndLookUp()
    {
        LoginSite site;
        site.openShared();
        site.exec(QStringLiteral("delete from XT_XTCS00"));
        const QList<QStringList> rows = {
            {"ZIZI_SFQYXCWHS", " Y ", "G,Z"},                                // G one of the list
            {"ZIZI_RCKDXZLRTS", "Y", "GG"},                                  // GG is not G
            {"ZIZI_RKDSFYXBCLJG", "Y", "999"},                               // every system
            {"SB_GZDJHDL", "  ", "G"},                                       // blank value
            {"XT_XXNRXSFS", "2", "Z,G"},       {"XT_XXNRXSFS", "3", "G"},    // second row of the same name
            {"XT_SFQYDEGMM", "Y", "Z"},        {"SF_BRWJKSFQYXTS", "Y", ""}, // no systems: applies to none
        };
        for (const QStringList &row : rows)
            site.exec(QStringLiteral("insert into XT_XTCS00(NAME00,VALUE0,SYXT00) values(:N,:V,:S)"),
                      {{"N", row[0]}, {"V", row[1]}, {"S", row[2]}});

        const Tparameter params(QStringLiteral("G"));
        QCOMPARE(params.parameters().size(), 5);
        QCOMPARE(params.GetCS(QStringLiteral(" zizi_sfqyxcwhs "), QStringLiteral("N")), QStringLiteral("Y"));
        QCOMPARE(params.GetCS(QStringLiteral("ZIZI_RCKDXZLRTS"), QStringLiteral("N")), QStringLiteral("N"));
        QCOMPARE(params.GetCS(QStringLiteral("ZIZI_RKDSFYXBCLJG"), QStringLiteral("N")), QStringLiteral("Y"));
        QCOMPARE(params.GetCS(QStringLiteral("SB_GZDJHDL"), QStringLiteral("N")), QStringLiteral("N"));
        QCOMPARE(params.GetCS(QStringLiteral("XT_XXNRXSFS"), QStringLiteral("0")), QStringLiteral("2"));
        QCOMPARE(params.GetCS(QStringLiteral("XT_SFQYDEGMM"), QStringLiteral("N")), QStringLiteral("N"));
        QCOMPARE(params.GetCS(QStringLiteral("SF_BRWJKSFQYXTS"), QStringLiteral("N")), QStringLiteral("N"));
        QCOMPARE(params.GetCS(QStringLiteral("XT_ZDYBBMRRQWQYTDDBBID"), QStringLiteral("-1")),
                 QStringLiteral("-1"));

        // Loaded once: a later change of the table is not seen.
        site.exec(QStringLiteral("update XT_XTCS00 set VALUE0='N' where NAME00='ZIZI_SFQYXCWHS'"));
        QCOMPARE(params.GetCS(QStringLiteral("ZIZI_SFQYXCWHS"), QStringLiteral("N")), QStringLiteral("Y"));
    }

    void loadErrorReachesTheCaller()
    {
        LoginSite site;
        site.openShared();
        site.script(QStringLiteral("drop table XT_XTCS00"));
        QVERIFY_THROWS_EXCEPTION(DbError, Tparameter(QStringLiteral("G")));
    }
};

QTEST_MAIN(TestSysParameter)
#include "tst_sysparameter.moc"
