// Twenty workstations add suppliers and external units at the same moment, each a process of its
// own with its own connection: every code they are told was saved is saved, and no two valid
// entries share a code. Suppliers are added as a receipt's lines add a supplier typed by a name
// not yet known; external units as their dictionary window adds one (the proposed code, then the
// maintenance procedure). Runs on the embedded database and, as its server copy, on the server.
// The program is its own client: started with --claim-client it adds and reports.
#include "DataModuleFixture.h"
#include "MaintenanceProc.h"
#include "PartyRules.h"
#include "StockDocRules.h"
#include "StoredProc.h"
#include "UnitOfWork.h"

#include <QApplication>
#include <QProcess>
#include <QTextStream>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

constexpr int kClients = 20;
constexpr int kEach = 3;

// The external unit's proposal of the dictionary window, then its save through the procedure.
QString addExternalUnit(HisConnection &db, const QString &name)
{
    Query codes(&db);
    codes.SetSQL(Party::CodesSql(Party::ExternalUnits()));
    codes.Open();
    QStringList all;
    for (codes.First(); !codes.Eof(); codes.Next())
        all << codes.Fields(0).AsString();
    codes.Close();
    UnitOfWork unit(&db);
    StoredProc proc(&db, QStringLiteral("SP_SB_WDDW00_EDIT00"));
    proc.setParam(QStringLiteral("AD_WDDWID"), 0);
    proc.setParam(QStringLiteral("AS_WDDWBH"), Party::NextCode(all));
    proc.setParam(QStringLiteral("AS_WDDWMC"), name);
    for (const char *param : {"AS_GJMC00", "AS_LXRXM0", "AS_LXDH00", "AS_LXDZ00", "AS_YHZH00", "AS_KHYH00",
                              "AS_SZDQMC", "AS_PYBM00", "AS_WBBM00"})
        proc.setParam(QLatin1String(param), QString());
    proc.setParam(QStringLiteral("AS_CZBZ00"), QStringLiteral("1"));
    const MaintenanceOutcome outcome = ExecMaintenanceProc(proc);
    if (!outcome.accepted) {
        unit.rollback();
        return QStringLiteral("refused: ") + outcome.userMessage;
    }
    unit.commit();
    return QStringLiteral("saved");
}

// The client: adds its suppliers and external units, one line per entry ("supplier saved",
// "unit refused: why", ...).
int runClient(const QStringList &args)
{
    HisDb::install();
    TfrmDB module;
    module.DBHis->open(args.value(0));
    frmDB = &module;
    const QString client = args.value(1);
    QTextStream out(stdout);
    for (int i = 0; i < kEach; ++i) {
        try {
            UnitOfWork unit(module.DBHis.get());
            StockDoc::addTypedName(StockDoc::suppliers(), QStringLiteral("供货单位%1-%2").arg(client).arg(i));
            unit.commit();
            out << "supplier saved\n";
        } catch (const DbError &e) {
            out << "supplier failed: " << e.message().simplified() << '\n';
        }
        try {
            out << "unit "
                << addExternalUnit(*module.DBHis, QStringLiteral("外调单位%1-%2").arg(client).arg(i)) << '\n';
        } catch (const DbError &e) {
            out << "unit failed: " << e.message().simplified() << '\n';
        }
        out.flush();
    }
    frmDB = nullptr;
    return 0;
}

} // namespace

class TestCodeClaims : public QObject
{
    Q_OBJECT

private slots:
    void twentyWorkstationsNeverShareACode()
    {
        DataModuleFixture f;
        f.commit();
        std::vector<std::unique_ptr<QProcess>> clients;
        for (int c = 0; c < kClients; ++c) {
            auto process = std::make_unique<QProcess>();
            process->start(QCoreApplication::applicationFilePath(),
                           {QStringLiteral("--claim-client"), f.path(), QString::number(c)});
            clients.push_back(std::move(process));
        }
        QStringList lines;
        for (auto &client : clients) {
            QVERIFY(client->waitForFinished(50000));
            QCOMPARE(client->exitCode(), 0);
            lines += QString::fromUtf8(client->readAllStandardOutput())
                         .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        }
        f.db().rollback();
        qInfo("suppliers: %d saved, %d distinct codes; external units: %d saved, %d distinct codes",
              int(lines.count(QStringLiteral("supplier saved"))),
              f.count(QStringLiteral(
                  "select count(distinct CJBH00) from BM_CJ0000 where CJMC00 like '供货单位%'")),
              int(lines.count(QStringLiteral("unit saved"))),
              f.count(QStringLiteral(
                  "select count(distinct WDDWBH) from SB_WDDW00 where WDDWMC like '外调单位%'")));
        QCOMPARE(lines.count(QStringLiteral("supplier saved")), kClients * kEach);
        QCOMPARE(lines.count(QStringLiteral("unit saved")), kClients * kEach);

        // What each was told is what the dictionaries hold: one valid entry per code.
        QCOMPARE(f.count(QStringLiteral("select count(*) from BM_CJ0000 where CJMC00 like '供货单位%'")),
                 kClients * kEach);
        QCOMPARE(f.count(QStringLiteral("select count(distinct CJBH00) from BM_CJ0000 where SFYX00='Y'")),
                 f.count(QStringLiteral("select count(*) from BM_CJ0000 where SFYX00='Y'")));
        QCOMPARE(f.count(QStringLiteral("select count(*) from SB_WDDW00 where WDDWMC like '外调单位%'")),
                 kClients * kEach);
        QCOMPARE(f.count(QStringLiteral("select count(distinct WDDWBH) from SB_WDDW00 where SFYX00='Y'")),
                 f.count(QStringLiteral("select count(*) from SB_WDDW00 where SFYX00='Y'")));
    }

    // The schema keeps a code to one valid entry even for a writer that bypasses the procedures;
    // an entry deleted (made invalid) gives its code up.
    void aCodeIsHeldByOneValidEntry()
    {
        DataModuleFixture f;
        f.exec(
            QStringLiteral("insert into SB_WDDW00(WDDWID,WDDWBH,WDDWMC,SFYX00) values(901,'0901','甲','Y')"));
        QVERIFY_THROWS_EXCEPTION(
            DbError, f.exec(QStringLiteral(
                         "insert into SB_WDDW00(WDDWID,WDDWBH,WDDWMC,SFYX00) values(902,'0901','乙','Y')")));
        f.exec(QStringLiteral("update SB_WDDW00 set SFYX00='N' where WDDWID=901"));
        f.exec(
            QStringLiteral("insert into SB_WDDW00(WDDWID,WDDWBH,WDDWMC,SFYX00) values(902,'0901','乙','Y')"));
        f.exec(
            QStringLiteral("insert into BM_CJ0000(CJID00,CJBH00,CJMC00,SFYX00) values(901,'0901','甲','Y')"));
        QVERIFY_THROWS_EXCEPTION(
            DbError, f.exec(QStringLiteral(
                         "insert into BM_CJ0000(CJID00,CJBH00,CJMC00,SFYX00) values(902,'0901','乙','Y')")));
        f.commit();
        QCOMPARE(f.count(QStringLiteral("select count(*) from SB_WDDW00 where WDDWBH='0901'")), 2);
        QCOMPARE(f.count(QStringLiteral("select count(*) from BM_CJ0000 where CJBH00='0901'")), 1);
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--claim-client") == 0)
        return runClient(app.arguments().mid(2));
    TestCodeClaims test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_codeclaims.moc"
