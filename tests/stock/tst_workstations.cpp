// Two workstations doing the same at the same moment, each on a connection of its own: the
// stand-in procedures lock what they decide on, so exactly one of them posts, closes or runs and
// the other gets the refusal. On the embedded engine one writer at a time gives the same; the
// server copy of this suite runs it where the two really work side by side. A few workstations on
// one database file, each a process of this program (started with --mix-client), work through the
// mix of WorkstationMix on the same newest records and leave books that agree.
#include "HisConnection.h"
#include "HisDb.h"
#include "OracleFunctions.h"
#include "StockDocSetup.h"
#include "StoredProc.h"
#include "WorkstationMix.h"

#include <QtTest>
#include <latch>
#include <semaphore>
#include <thread>

namespace {

constexpr int kStore = 201;
constexpr int kKeeper = 1001;

// Runs the procedure twice at once, each on a connection of its own opened in its own thread
// (a connection lives in the thread that opened it), and commits what it did or rolls back its
// refusal. The messages of the two, sorted: "" for one that was done.
QStringList together(const QString &database, const QString &procedure, const QVariantHash &params)
{
    QStringList outcomes{QString(), QString()};
    std::latch ready(2);
    auto attempt = [&](int which) {
        bool arrived = false;
        try {
            HisConnection connection;
            connection.open(database);
            ready.arrive_and_wait();
            arrived = true;
            QVariantHash values; // by upper-case name, as StoredProc passes them
            for (auto it = params.cbegin(); it != params.cend(); ++it)
                values.insert(it.key().toUpper(), it.value());
            try {
                ProcedureRegistry::call(procedure, connection, values);
                outcomes[which] = ProcedureRegistry::refusal(values);
                outcomes[which].isEmpty() ? connection.commit() : connection.rollback();
            } catch (const DbError &e) {
                connection.rollback();
                outcomes[which] = e.message();
            }
        } catch (const DbError &e) {
            if (!arrived)
                ready.count_down();
            outcomes[which] = QStringLiteral("failed: ") + e.message();
        }
    };
    std::thread first(attempt, 0);
    std::thread second(attempt, 1);
    first.join();
    second.join();
    outcomes.sort();
    return outcomes;
}

// Posts the receipt on the connection as the store's keeper: "" when posted, else why not.
QString postReceipt(HisConnection &connection, qint64 id)
{
    QVariantHash values{{QStringLiteral("AS_RCKID0"), id},
                        {QStringLiteral("AS_LRR000"), kKeeper},
                        {QStringLiteral("AS_DLKS00"), kStore}};
    try {
        ProcedureRegistry::call(QStringLiteral("SP_SB_RKDSHRZ"), connection, values);
        return ProcedureRegistry::refusal(values);
    } catch (const DbError &e) {
        return e.message();
    }
}

struct Fixture : StockDocSetup::DataFixture
{
    // The store's code lists; the committed receipt of three monitors.
    qint64 receipt(int units = 3, bool codes = true)
    {
        if (codes)
            StockDocSetup::insertStoreCodes(db());
        StockDocSetup::Header header;
        header.store = kStore;
        header.keeper = kKeeper;
        header.responsible = kKeeper;
        header.date = OracleFunctions::serverNow().toString(QStringLiteral("yyyyMMdd"));
        const qint64 id = StockDocSetup::insertHeader(header);
        StockDocSetup::insertLines(id, {{1001, double(units), 12000}});
        return id;
    }
};

} // namespace

class TestWorkstations : public QObject
{
    Q_OBJECT

private slots:
    void exactlyOnePostsASharedReceipt()
    {
        Fixture f;
        const qint64 id = f.receipt();
        const QStringList outcomes = together(f.path(), QStringLiteral("SP_SB_RKDSHRZ"),
                                              {{QStringLiteral("AS_RCKID0"), id},
                                               {QStringLiteral("AS_LRR000"), kKeeper},
                                               {QStringLiteral("AS_DLKS00"), kStore}});
        QCOMPARE(outcomes, QStringList({QString(), QStringLiteral("该入库单不存在或已审核！")}));
        QCOMPARE(f.recordsOf(id), 3);
        QCOMPARE(f.count(QStringLiteral("select count(distinct DAH000) from SB_DA0000 where RCKID0 = :ID"),
                         {{QStringLiteral("ID"), id}}),
                 3);
        QCOMPARE(f.status(id), QStringLiteral("2"));
    }

    // The first postings of one asset code from two workstations, where the code has no card
    // counter yet (its name was entered before counters came with the names): the second waits
    // while the first one's posting is open, then both post and no card number is drawn twice.
    void twoFirstPostingsOfOneCodeBothPost()
    {
        Fixture f;
        const qint64 first = f.receipt(3);
        const qint64 second = f.receipt(2, false);
        if (f.db().isServer()) {
            f.db().execScript(QStringLiteral("DROP SEQUENCE \"sp_sb_getkph000$02010001\""));
            f.db().commit();
        }
        QString firstOutcome = QStringLiteral("not run");
        QString secondOutcome = QStringLiteral("not run");
        std::binary_semaphore posted(0);
        std::binary_semaphore finish(0);
        std::thread a([&] {
            try {
                HisConnection connection;
                connection.open(f.path());
                firstOutcome = postReceipt(connection, first);
                posted.release();
                finish.acquire();
                connection.commit();
            } catch (const DbError &e) {
                firstOutcome = e.message();
                posted.release();
            }
        });
        posted.acquire();
        std::thread b([&] {
            try {
                HisConnection connection;
                connection.open(f.path());
                secondOutcome = postReceipt(connection, second);
                connection.commit();
            } catch (const DbError &e) {
                secondOutcome = e.message();
            }
        });
        QThread::msleep(500); // the second is waiting for the first one's posting now
        finish.release();
        a.join();
        b.join();
        QCOMPARE(firstOutcome, QString());
        QCOMPARE(secondOutcome, QString());
        QCOMPARE(f.recordsOf(first) + f.recordsOf(second), 5);
        QCOMPARE(f.count(QStringLiteral("select count(distinct DAH000) from SB_DA0000")), 5);
    }

    void exactlyOneClosesAMonth()
    {
        Fixture f;
        StockDocSetup::insertStoreCodes(f.db());
        const QStringList outcomes = together(f.path(), QStringLiteral("SP_SB_DAXX00_YJZ000"),
                                              {{QStringLiteral("as_LX0000"), QStringLiteral("0")},
                                               {QStringLiteral("as_CKBH00"), QString::number(kStore)},
                                               {QStringLiteral("as_TQNF00"), QStringLiteral("2026")},
                                               {QStringLiteral("as_TQYF00"), QStringLiteral("11")},
                                               {QStringLiteral("as_CZY000"), kKeeper}});
        QCOMPARE(outcomes,
                 QStringList({QString(), QStringLiteral("统计的月份已做过月结，如有问题请联系管理员！")}));
        QCOMPARE(f.count(QStringLiteral("select count(*) from SB_YJJZ00")), 1);
    }

    // The embedded engine's few workstations at the mix (the server's many are
    // hisdb_tst_serverclients'): every unit done or refused by name, none failed by the database,
    // and the books agree.
    void aFewWorkstationsOnTheSameRecordsKeepTheBooks()
    {
        Fixture f;
        if (f.db().isServer())
            QSKIP("the server's workstations at the mix are hisdb_tst_serverclients'");
        const WorkstationMix::Size size = WorkstationMix::sizeFromEnvironment({4, 60});
        WorkstationMix::prepare(f.db(), size.clients);
        const RegisterInvariants::Snapshot before =
            RegisterInvariants::monthRows(f.db(), WorkstationMix::preparedMonth());

        const WorkstationMix::Outcome outcome = WorkstationMix::run(f.path(), size);
        qInfo().noquote() << "units:" << outcome.tally;
        QVERIFY2(outcome.problems.isEmpty(), qPrintable(outcome.problems.join(QLatin1Char('\n'))));
        QVERIFY2(outcome.failures.isEmpty(), qPrintable(outcome.failures.join(QLatin1Char('\n'))));
        const QStringList violations = WorkstationMix::check(f.db(), before);
        QVERIFY2(violations.isEmpty(), qPrintable(violations.join(QLatin1Char('\n'))));
    }

    // The demo's month just ended is left for the user's run: two run it at once, one writes it.
    void exactlyOneDepreciatesAMonth()
    {
        Fixture f;
        HisDb::insertDemoRows(f.db());
        HisDb::insertLedgerDemoRows(f.db(), false);
        const QDate today = OracleFunctions::serverNow().date();
        const QDate ended = today.addMonths(-1);
        const QStringList outcomes = together(f.path(), QStringLiteral("SP_SB_DAXX00_KSSBTQ"),
                                              {{QStringLiteral("AD_TQNF00"), today.year()},
                                               {QStringLiteral("AD_TQYF00"), today.month()},
                                               {QStringLiteral("AD_TQR000"), kKeeper}});
        QCOMPARE(outcomes, QStringList({QString(), QStringLiteral("%1年%2月的折旧已经计算过，不能重复计算！")
                                                       .arg(ended.year())
                                                       .arg(ended.month())}));
        const QVariantHash month{{QStringLiteral("Y"), ended.year()}, {QStringLiteral("M"), ended.month()}};
        QVERIFY(f.count(QStringLiteral("select count(*) from SB_GDZCZJ where TQNF00 = :Y and TQYF00 = :M"),
                        month) > 0);
        QCOMPARE(f.count(QStringLiteral("select count(*) - count(distinct DAXXID) from SB_GDZCZJ "
                                        "where TQNF00 = :Y and TQYF00 = :M"),
                         month),
                 0);
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--mix-client") == 0)
        return WorkstationMix::runClient(app.arguments().value(2), app.arguments().value(3).toInt(),
                                         app.arguments().value(4).toInt());
    TestWorkstations test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_workstations.moc"
