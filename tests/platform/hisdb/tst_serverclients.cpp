// Many workstations on one database server, each a process of its own: ten clients post their own
// receipts and all post one shared receipt at once (every receipt posted exactly once, no asset
// record doubled or lost, no card number or record id repeated); a client killed in the middle of
// a posting leaves nothing of it, and another posts the receipt afterwards; clients entering,
// posting and cancelling issues, posting receipts, changing cards, saving records, giving them
// department lists and disposing of them, all on the same few records, leave a register whose
// books agree, with no deadlock reported to any of them. Runs only with the test run's server. The
// program is its own client: started with --post-client it posts and reports, with --mix-client
// it works through its share of the mix.
#include "BusyWait.h"
#include "DbError.h"
#include "EngineMessage.h"
#include "FirstValue.h"
#include "HisConnection.h"
#include "HisDb.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "ReceiptWork.h"
#include "RegisterInvariants.h"
#include "ServerService.h"
#include "StoredProc.h"
#include "TestServer.h"
#include "UnitOfWork.h"

#include <QMap>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <memory>
#include <random>

namespace {

constexpr int kClients = 10;

// The client: posts the receipts named, in order, and prints one line per receipt ("posted ID" or
// "refused ID: reason"). With --wait it first prints its session's process id on the server and
// "posting", for the test that kills it.
int runClient(const QStringList &args)
{
    HisDb::install();
    HisConnection db;
    db.open(args.value(0));
    QTextStream out(stdout);
    const bool announce = args.contains(QStringLiteral("--announce"));
    if (announce) {
        out << "session " << db.sessionId() << '\n';
        out.flush();
    }
    for (const QString &id : args.value(1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (announce) {
            out << "posting " << id << '\n';
            out.flush();
        }
        try {
            ReceiptWork::postReceipt(db, id.toLongLong());
            out << "posted " << id << '\n';
        } catch (const DbError &e) {
            db.rollback();
            out << "refused " << id << ": " << e.message().simplified() << '\n';
        }
        out.flush();
    }
    return 0;
}

// --- the mix of many workstations ------------------------------------------------------------

constexpr int kMixClients = 6;
constexpr int kMixUnits = 40;
constexpr int kKeeper = 1001;
constexpr int kStore = 201;
const int kDepartments[] = {101, 301, 302};

// One workstation's share of the mix: kMixUnits units of work, each chosen by the client's seeded
// dice, each on the few records the others work on too (a window's choice is read before its unit
// begins, as a window shows a record before its user saves it). Each unit runs as the windows run
// theirs (UnitOfWork::run: a conflict the server broke runs again) and prints one line: "done
// KIND", "refused KIND: why" (the procedure's or the register's refusal), "nothing KIND" (nothing
// to work on), or "failed KIND: why" for an error of the database itself.
class MixClient
{
public:
    MixClient(HisConnection &db, int client) : m_db(db), m_client(client), m_dice(quint32(client) * 7919u) {}

    QString unit(int n)
    {
        static const char *const kinds[] = {"receipt",     "issue",       "issue",       "cancel",
                                            "card change", "card change", "record save", "department list",
                                            "disposal",    "cancel"};
        const QString kind = QString::fromLatin1(kinds[pick(int(std::size(kinds)))]);
        try {
            const std::optional<QString> refusal = run(kind, n);
            if (!refusal)
                return QStringLiteral("nothing ") + kind;
            return refusal->isEmpty() ? QStringLiteral("done ") + kind
                                      : QStringLiteral("refused %1: %2").arg(kind, refusal->simplified());
        } catch (const DbError &e) {
            m_db.rollback();
            QString sentence;
            QString engine;
            // an error of the engine reads worded; the procedures' refusals are the system's words
            const bool engineError = e.kind() == DbError::Kind::Conflict || e.kind() == DbError::Kind::Busy ||
                                     EngineMessage::split(e.message(), &sentence, &engine);
            return QStringLiteral("%1 %2: %3")
                .arg(engineError ? QStringLiteral("failed") : QStringLiteral("refused"), kind,
                     e.message().simplified());
        }
    }

private:
    int pick(int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(m_dice)); }

    QList<qint64> ids(const QString &sql, const QVariantHash &params = {})
    {
        Query query(&m_db);
        query.SetSQL(sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            query.setParam(it.key(), it.value());
        query.Open();
        QList<qint64> found;
        for (int r = 0; r < query.RecordCount(); ++r)
            found << query.value(r, 0).toLongLong();
        return found;
    }
    // One of the first few: the workstations meet on the same records.
    std::optional<qint64> oneOf(const QList<qint64> &candidates)
    {
        if (candidates.isEmpty())
            return std::nullopt;
        return candidates.at(pick(int(std::min<qsizetype>(candidates.size(), 4))));
    }
    QVariantHash record(qint64 id)
    {
        return firstRow(m_db, QStringLiteral("select * from SB_DA0000 where DAXXID = :ID"),
                        {{QStringLiteral("ID"), id}});
    }
    static QVariantHash firstRow(HisConnection &db, const QString &sql, const QVariantHash &params)
    {
        Query query(&db);
        query.SetSQL(sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            query.setParam(it.key(), it.value());
        query.Open();
        QVariantHash row;
        if (!query.IsEmpty())
            for (int c = 0; c < query.FieldCount(); ++c)
                row.insert(query.fieldNames().at(c), query.value(0, c));
        return row;
    }
    // Runs the procedure; its refusal (AS_YHMSG0 or RS_CWMS00), empty when it did its work.
    QString call(const QString &name, const QVariantHash &params)
    {
        StoredProc proc(&m_db, name);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            proc.setParam(it.key(), it.value());
        proc.ExecProc();
        for (const char *out : {"AS_YHMSG0", "RS_CWMS00"})
            if (const QString refusal = proc.paramText(QLatin1String(out)).trimmed(); !refusal.isEmpty())
                return refusal;
        return QString();
    }
    // Runs the calls as one unit of work: committed when none refuses, else rolled back with the
    // first refusal.
    QString inUnit(const std::function<QString()> &calls)
    {
        return UnitOfWork::run(
            [&calls](UnitOfWork &unit) {
                const QString refusal = calls();
                if (!refusal.isEmpty())
                    unit.rollback();
                return refusal;
            },
            &m_db);
    }
    QString today() const { return OracleFunctions::serverNow().toString(QStringLiteral("yyyyMMdd")); }
    QString number(const char *prefix, int n) const
    {
        return QStringLiteral("%1%2-%3").arg(QLatin1String(prefix)).arg(m_client).arg(n);
    }

    // The unit's refusal; empty when done; none when there was nothing to work on.
    std::optional<QString> run(const QString &kind, int n)
    {
        const QString inUseSql =
            QStringLiteral("select DAXXID from SB_DA0000 where SFYX00 = 'Y' and BFRQ00 is "
                           "null and KCBZ00 = '3' order by DAXXID");
        if (kind == QLatin1String("receipt")) {
            const qint64 receipt =
                ReceiptWork::enterReceipt(m_db, 1, 3, ReceiptWork::kClientAsset + m_client);
            return inUnit([&] {
                return call(QStringLiteral("SP_SB_RKDSHRZ"),
                            {{QStringLiteral("AS_RCKID0"), QString::number(receipt)},
                             {QStringLiteral("AS_LRR000"), QString::number(kKeeper)},
                             {QStringLiteral("AS_DLKS00"), QString::number(kStore)}});
            });
        }
        if (kind == QLatin1String("issue")) {
            const QList<qint64> inStore =
                ids(QStringLiteral("select DAXXID from SB_DA0000 where SFYX00 = 'Y' and BFRQ00 is null and "
                                   "KCBZ00 in ('1','2') and CFDD00 = :STORE order by DAXXID"),
                    {{QStringLiteral("STORE"), kStore}});
            const std::optional<qint64> card = oneOf(inStore);
            if (!card)
                return std::nullopt;
            const qint64 issue = m_db.nextVal(QStringLiteral("SQ_SB_RCK000_RCKID0"));
            UnitOfWork::run(
                [&] {
                    m_db.exec(
                        QStringLiteral(
                            "INSERT INTO SB_RCK000 (RCKID0, RCKDH0, LXID00, DJLX00, CKBH00, CBR000, SYBM00, "
                            "LRR000, DJRQ00, SHBZ00) VALUES (:ID, :DH, 3, '3', :STORE, 2001, :DEPT, :KEEPER, "
                            ":DAY, '1')"),
                        {{QStringLiteral("ID"), issue},
                         {QStringLiteral("DH"), number("CK", n)},
                         {QStringLiteral("STORE"), kStore},
                         {QStringLiteral("DEPT"), kDepartments[pick(3)]},
                         {QStringLiteral("KEEPER"), kKeeper},
                         {QStringLiteral("DAY"), today()}});
                    m_db.exec(
                        QStringLiteral("INSERT INTO SB_RCKMX0 (RCMXID, RCKID0, DAXXID, SBID00, ZWPM00, "
                                       "SL0000, DJ0000, ZJE000) SELECT SQ_SB_RCKMX0_MXID00.NEXTVAL, :ID, "
                                       "DAXXID, SBID00, SBMC00, 1, DJ0000, DJ0000 FROM SB_DA0000 WHERE "
                                       "DAXXID = :CARD"),
                        {{QStringLiteral("ID"), issue}, {QStringLiteral("CARD"), *card}});
                },
                &m_db);
            return inUnit([&] {
                return call(QStringLiteral("SP_SB_CKDSH"),
                            {{QStringLiteral("AS_RCKID0"), QString::number(issue)},
                             {QStringLiteral("AS_SHR000"), QString::number(kKeeper)},
                             {QStringLiteral("AS_SHKS00"), QString::number(kStore)},
                             {QStringLiteral("RS_CWMS00"), QString()}});
            });
        }
        if (kind == QLatin1String("cancel")) {
            const std::optional<qint64> issue = oneOf(ids(QStringLiteral(
                "select RCKID0 from SB_RCK000 where DJLX00 = '3' and SHBZ00 = '2' order by RCKID0 desc")));
            if (!issue)
                return std::nullopt;
            return inUnit([&] {
                call(QStringLiteral("SP_SB_CKDSH_QX"),
                     {{QStringLiteral("AS_RCKID0"), QString::number(*issue)},
                      {QStringLiteral("AS_CKLX00"), QStringLiteral("3")},
                      {QStringLiteral("ad_CZY000"), kKeeper}});
                return QString();
            });
        }
        if (kind == QLatin1String("card change")) {
            const std::optional<qint64> old = oneOf(
                ids(QStringLiteral("select DAXXID from SB_DA0000 where SFYX00 = 'Y' and BFRQ00 is null and "
                                   "KCBZ00 in ('1','2','3') order by DAXXID")));
            if (!old)
                return std::nullopt;
            const QVariantHash shown = record(*old);
            const bool toDepartment = pick(2) == 0 && shown.value(QStringLiteral("KCBZ00")).toString() == "3";
            return inUnit([&] {
                QVariantHash params{
                    {QStringLiteral("AD_DAXXID"), *old},
                    {QStringLiteral("AD_GHHDAI"), m_db.nextVal(QStringLiteral("SQ_SB_DA0000_DAXXID"))},
                    {QStringLiteral("AD_GHHDAB"), number("GH", n)},
                    {QStringLiteral("AD_LRR000"), kKeeper}};
                if (toDepartment)
                    params.insert(QStringLiteral("AD_SSBM00"), kDepartments[pick(3)]);
                return call(QStringLiteral("SP_SB_DAXX00_GHKP"), params);
            });
        }
        if (kind == QLatin1String("record save")) {
            const std::optional<qint64> id = oneOf(ids(inUseSql));
            if (!id)
                return std::nullopt;
            const int department = kDepartments[pick(3)];
            return inUnit([&] {
                return call(QStringLiteral("SP_SB_DAXX00_REG000"),
                            {{QStringLiteral("AS_CZBZ00"), QStringLiteral("2")},
                             {QStringLiteral("AD_DAXXID"), *id},
                             {QStringLiteral("AD_SSBM00"), department},
                             {QStringLiteral("AS_BZ0000"), number("XG", n)},
                             {QStringLiteral("AD_LRR000"), kKeeper}});
            });
        }
        if (kind == QLatin1String("department list")) {
            const std::optional<qint64> id = oneOf(ids(inUseSql));
            if (!id)
                return std::nullopt;
            const QVariantHash shown = record(*id);
            const int first = kDepartments[pick(3)];
            const int second = first == 101 ? 302 : 101;
            const qint64 cents = qint64(std::llround(shown.value(QStringLiteral("YZ0000")).toDouble() * 100));
            // the list: cleared, two halves, the record at the first department unless it stands at one
            return inUnit([&] {
                auto share = [&](int department, double percent, qint64 amount) {
                    return call(QStringLiteral("SP_SB_DAXX00_KSSYDJ"),
                                {{QStringLiteral("AD_DAXXID"), *id},
                                 {QStringLiteral("AD_BMBH00"), department},
                                 {QStringLiteral("AD_SYBFB0"), percent},
                                 {QStringLiteral("AD_FTJE00"), double(amount) / 100},
                                 {QStringLiteral("AS_QYRQ00"), today()},
                                 {QStringLiteral("AD_YBMBH0"), 0},
                                 {QStringLiteral("AD_CZY000"), kKeeper}});
                };
                QString refusal = share(0, 0, 0);
                if (refusal.isEmpty())
                    refusal = share(first, 50, cents / 2);
                if (refusal.isEmpty())
                    refusal = share(second, 50, cents - cents / 2);
                const QVariant had = record(*id).value(QStringLiteral("SSBM00"));
                if (refusal.isEmpty() && had.toInt() != first && had.toInt() != second)
                    refusal = call(QStringLiteral("SP_SB_DAXX00_REG000"),
                                   {{QStringLiteral("AS_CZBZ00"), QStringLiteral("2")},
                                    {QStringLiteral("AD_DAXXID"), *id},
                                    {QStringLiteral("AD_SSBM00"), first},
                                    {QStringLiteral("AD_LRR000"), kKeeper}});
                if (refusal.isEmpty())
                    m_db.exec(QStringLiteral("update SB_DA0000 set KSSYSL = 2 where DAXXID = :ID"),
                              {{QStringLiteral("ID"), *id}});
                return refusal;
            });
        }
        // a disposal
        const std::optional<qint64> id =
            oneOf(ids(QStringLiteral("select DAXXID from SB_DA0000 where SFYX00 = 'Y' and BFRQ00 is null and "
                                     "KCBZ00 in ('1','2','3') order by DAXXID")));
        if (!id)
            return std::nullopt;
        const QVariantHash shown = record(*id);
        return inUnit([&] {
            return call(QStringLiteral("SP_SB_DAXX00_CZCL00"),
                        {{QStringLiteral("AD_DAXXID"), *id},
                         {QStringLiteral("AS_BFDH00"), number("CZ", n)},
                         {QStringLiteral("AS_BFFS00"), QStringLiteral("报废")},
                         {QStringLiteral("AS_BFRQ00"), today()},
                         {QStringLiteral("AD_SYKSBH"), shown.value(QStringLiteral("SSBM00"))},
                         {QStringLiteral("AD_CZY000"), kKeeper}});
        });
    }

    HisConnection &m_db;
    int m_client;
    std::mt19937 m_dice;
};

// The mix client: its units in order, one line each.
int runMixClient(const QStringList &args)
{
    HisDb::install();
    // Lock waits are no failure here, however slow the machine: only deadlocks are.
    BusyWait::setTimeout(600000);
    HisConnection db;
    db.open(args.value(0));
    MixClient client(db, args.value(1).toInt());
    QTextStream out(stdout);
    for (int n = 1; n <= kMixUnits; ++n) {
        out << client.unit(n) << '\n';
        out.flush();
    }
    return 0;
}

// A client process of this program.
std::unique_ptr<QProcess> startClient(const QString &service, const QList<qint64> &receipts,
                                      const QStringList &extra = {})
{
    QStringList ids;
    for (qint64 id : receipts)
        ids << QString::number(id);
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->start(QCoreApplication::applicationFilePath(),
                   QStringList{QStringLiteral("--post-client"), service, ids.join(QLatin1Char(','))} + extra);
    return process;
}

// The site's database: the schema and the asset names of the clients.
struct ServerSite
{
    TestServer server;
    std::unique_ptr<HisConnection> db;
    ServerSite()
    {
        HisDb::install();
        HisDb::createServerDatabase(server.service(), true);
        db = server.connect();
        ReceiptWork::insertAssetNames(*db, kClients);
    }
    int count(const QString &table, const QString &where, const QVariantHash &params = {})
    {
        return firstValue(*db, QStringLiteral("select count(*) from %1 where %2").arg(table, where), params)
            .toInt();
    }
};

// A table held by a session of the test's own, straight through the server's driver (the dialect
// takes no LOCK): a statement that writes it waits until release(), inside its transaction.
class TableHold
{
public:
    TableHold(const TestServer &server, const QString &table)
    {
        const std::optional<ServerService> service = ServerService::parse(server.service());
        QVERIFY(service);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), kName);
        db.setHostName(service->host);
        db.setDatabaseName(service->dbname);
        db.setUserName(service->user);
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        QVERIFY(db.transaction());
        QSqlQuery lock(db);
        QVERIFY2(lock.exec(QStringLiteral("LOCK TABLE %1 IN SHARE MODE").arg(table.toLower())),
                 qPrintable(lock.lastError().text()));
    }
    ~TableHold()
    {
        release();
        QSqlDatabase::removeDatabase(kName);
    }
    void release()
    {
        QSqlDatabase db = QSqlDatabase::database(kName, false);
        if (db.isOpen()) {
            db.rollback();
            db.close();
        }
    }

private:
    static inline const QString kName = QStringLiteral("table-hold");
};

} // namespace

class TestServerClients : public QObject
{
    Q_OBJECT

private slots:
    void everyReceiptIsPostedOnceByOneClient()
    {
        REQUIRE_TEST_SERVER();
        ServerSite site;
        const qint64 shared = ReceiptWork::enterReceipt(*site.db, 2, 3, 1001);
        QList<QList<qint64>> own(kClients);
        for (int c = 0; c < kClients; ++c)
            for (int r = 0; r < 3; ++r)
                own[c] << ReceiptWork::enterReceipt(*site.db, 2, 2, ReceiptWork::kClientAsset + c + 1);

        // All at once on the shared receipt first, then each on its own.
        std::vector<std::unique_ptr<QProcess>> clients;
        for (int c = 0; c < kClients; ++c)
            clients.push_back(startClient(site.server.service(), QList<qint64>{shared} + own[c]));
        int sharedPosted = 0;
        for (int c = 0; c < kClients; ++c) {
            QProcess &client = *clients[size_t(c)];
            QVERIFY(client.waitForFinished(-1)); // as long as its postings take
            QCOMPARE(client.exitCode(), 0);
            const QStringList lines = QString::fromUtf8(client.readAllStandardOutput())
                                          .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            QCOMPARE(lines.size(), 4);
            if (lines.at(0) == QStringLiteral("posted %1").arg(shared))
                ++sharedPosted;
            else
                QVERIFY2(lines.at(0).contains(QStringLiteral("该入库单不存在或已审核！")),
                         qPrintable(lines.at(0)));
            for (int r = 0; r < 3; ++r)
                QCOMPARE(lines.at(r + 1), QStringLiteral("posted %1").arg(own[c][r]));
        }
        QCOMPARE(sharedPosted, 1);

        // One record per unit: 6 of the shared receipt, 4 of each own one; card numbers and ids once.
        QCOMPARE(site.count(QStringLiteral("SB_DA0000"), QStringLiteral("RCKID0=:ID"),
                            {{QStringLiteral("ID"), shared}}),
                 6);
        QCOMPARE(site.count(QStringLiteral("SB_RCK000"), QStringLiteral("SHBZ00='2'")), 1 + 3 * kClients);
        QCOMPARE(site.count(QStringLiteral("SB_DA0000"), QStringLiteral("1=1")), 6 + 4 * 3 * kClients);
        QCOMPARE(firstValue(*site.db, QStringLiteral("select count(distinct DAH000) from SB_DA0000")).toInt(),
                 6 + 4 * 3 * kClients);
        QCOMPARE(firstValue(*site.db, QStringLiteral("select count(distinct DAXXID) from SB_DA0000")).toInt(),
                 6 + 4 * 3 * kClients);
    }

    void aClientKilledWhilePostingLeavesNothing()
    {
        REQUIRE_TEST_SERVER();
        ServerSite site;
        const qint64 big = ReceiptWork::enterReceipt(*site.db, 1, 2000, 1001, true);
        // The posting writes the records' accessories last: while the test holds the table, the
        // posting waits there inside its transaction, its header and records written, however fast
        // or slow the machine.
        TableHold hold(site.server, QStringLiteral("SB_DAFJ00"));
        auto client = startClient(site.server.service(), {big}, {QStringLiteral("--announce")});
        QString output;
        QTRY_VERIFY_WITH_TIMEOUT(
            (output += QString::fromUtf8(client->readAllStandardOutput())).contains(QLatin1String("posting")),
            60000);
        const qint64 session =
            output.section(QLatin1Char('\n'), 0, 0).section(QLatin1Char(' '), 1).toLongLong();
        QVERIFY2(session > 0, qPrintable(output));

        // Killed once its posting has written and waits for the table.
        QTRY_COMPARE_WITH_TIMEOUT(site.count(QStringLiteral("pg_stat_activity"),
                                             QStringLiteral("pid=:P and backend_xid is not null and "
                                                            "wait_event_type = 'Lock'"),
                                             {{QStringLiteral("P"), session}}),
                                  1, 60000);
        ::kill(pid_t(client->processId()), SIGKILL);
        QVERIFY(client->waitForFinished(60000));
        hold.release();
        // The server notices the lost session and rolls its work back.
        QTRY_COMPARE_WITH_TIMEOUT(site.count(QStringLiteral("pg_stat_activity"), QStringLiteral("pid=:P"),
                                             {{QStringLiteral("P"), session}}),
                                  0, 60000);
        QCOMPARE(site.count(QStringLiteral("SB_DA0000"), QStringLiteral("RCKID0=:ID"),
                            {{QStringLiteral("ID"), big}}),
                 0);
        QCOMPARE(firstValue(*site.db, QStringLiteral("select SHBZ00 from SB_RCK000 where RCKID0=:ID"),
                            {{QStringLiteral("ID"), big}})
                     .toString(),
                 QStringLiteral("1"));

        // Another workstation posts it afterwards.
        ReceiptWork::postReceipt(*site.db, big);
        QCOMPARE(site.count(QStringLiteral("SB_DA0000"), QStringLiteral("RCKID0=:ID"),
                            {{QStringLiteral("ID"), big}}),
                 2000);
    }

    // Clients work through a fixed mix on the same few records at once: card changes against
    // record saves, department lists, issues, their cancels and disposals of the same cards. Each
    // unit either does its work or is refused by name; none meets a deadlock or another failure of
    // the database, no number repeats, no retired record keeps a department in use, and the books
    // agree. How far each client got before another took a record from it is not asserted: that
    // depends on the machine.
    void manyWorkstationsOnTheSameRecordsKeepTheBooks()
    {
        REQUIRE_TEST_SERVER();
        TestServer server;
        HisDb::install();
        HisDb::createServerDatabase(server.service(), true);
        std::unique_ptr<HisConnection> db = server.connect();
        HisDb::insertDemoRows(*db);
        ReceiptWork::insertClientAssetNames(*db, kMixClients);
        // Each client's asset in store to begin with, half of it issued.
        for (int c = 1; c <= kMixClients; ++c)
            ReceiptWork::postReceipt(*db,
                                     ReceiptWork::enterReceipt(*db, 1, 4, ReceiptWork::kClientAsset + c));

        std::vector<std::unique_ptr<QProcess>> clients;
        for (int c = 1; c <= kMixClients; ++c) {
            auto process = std::make_unique<QProcess>();
            process->start(QCoreApplication::applicationFilePath(),
                           {QStringLiteral("--mix-client"), server.service(), QString::number(c)});
            clients.push_back(std::move(process));
        }
        QStringList failures;
        QMap<QString, int> tally;
        for (auto &client : clients) {
            // a unit that waits for another's lock waits as long as that one takes
            QVERIFY(client->waitForFinished(-1));
            QCOMPARE(client->exitStatus(), QProcess::NormalExit);
            QCOMPARE(client->exitCode(), 0);
            const QStringList lines = QString::fromUtf8(client->readAllStandardOutput())
                                          .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            QCOMPARE(lines.size(), kMixUnits);
            for (const QString &line : lines) {
                ++tally[line.section(QLatin1Char(':'), 0, 0)];
                if (line.startsWith(QLatin1String("failed")) ||
                    line.contains(QLatin1String("deadlock"), Qt::CaseInsensitive) ||
                    line.contains(QLatin1String("serialize"), Qt::CaseInsensitive))
                    failures << line;
            }
        }
        qInfo().noquote() << "units:" << tally;
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));

        // No number twice; no retired record in use at a department.
        QCOMPARE(firstValue(*db, QStringLiteral("select count(*) - count(distinct DAH000) from SB_DA0000"))
                     .toInt(),
                 0);
        QCOMPARE(firstValue(*db, QStringLiteral("select count(*) - count(distinct DAXXID) from SB_DA0000"))
                     .toInt(),
                 0);
        QCOMPARE(firstValue(*db, QStringLiteral("select count(*) - count(distinct RCKDH0) from SB_RCK000"))
                     .toInt(),
                 0);
        const QStringList retiredInUse = [&] {
            Query query(db.get());
            query.SetSQL(QStringLiteral(
                "select d.DAXXID, d.SFYX00, s.BMBH00 from SB_SYKS00 s, SB_DA0000 d where d.DAXXID = s.DAXXID "
                "and s.SYZT00 = 'Y' and (d.SFYX00 <> 'Y' or d.BFRQ00 is not null) order by d.DAXXID"));
            query.Open();
            QStringList rows;
            for (int r = 0; r < query.RecordCount(); ++r)
                rows << QStringLiteral("record %1 (%2) in use at %3")
                            .arg(Field::valueText(query.value(r, 0)), Field::valueText(query.value(r, 1)),
                                 Field::valueText(query.value(r, 2)));
            return rows;
        }();
        QVERIFY2(retiredInUse.isEmpty(), qPrintable(retiredInUse.join(QLatin1Char('\n'))));
        const QStringList violations = RegisterInvariants::check(*db);
        QVERIFY2(violations.isEmpty(), qPrintable(violations.join(QLatin1Char('\n'))));
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--post-client") == 0)
        return runClient(app.arguments().mid(2));
    if (argc > 1 && qstrcmp(argv[1], "--mix-client") == 0)
        return runMixClient(app.arguments().mid(2));
    TestServerClients test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_serverclients.moc"
