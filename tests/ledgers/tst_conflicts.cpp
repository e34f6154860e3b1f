// Two workstations on the same assets at the same moment, on the database server: a unit of work
// that the server fails with a conflict (a deadlock it broke) runs again and writes once, so no
// user reads of the deadlock; and the procedures and saves take their locks in one order, the
// records before what hangs on them, and decide on what another workstation left. (The embedded
// engine lets one workstation write at a time: it has no such conflicts.)
#include "LedgerFixture.h"

#include "BusyWait.h"
#include "CustodianChangeRules.h"
#include "DepreciationRules.h"
#include "DirectCreationRules.h"
#include "DisposalRules.h"
#include "FundRules.h"
#include "MaintenanceProc.h"
#include "MessageDialogs.h"
#include "RawSession.h"
#include "RegisterInvariants.h"
#include "RepairRules.h"
#include "ServerService.h"
#include "StocktakeRules.h"
#include "SummaryRules.h"
#include "UnitMain.h"
#include "UnitSB_RKDSR.h"
#include "UseRules.h"

#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <atomic>
#include <functional>
#include <latch>
#include <mutex>
#include <thread>

namespace {

// Counts the units of work run again after a conflict, as UnitOfWork tells its log.
class RunsAgain
{
public:
    RunsAgain()
    {
        s_count = 0;
        s_previous = qInstallMessageHandler(handle);
    }
    ~RunsAgain() { qInstallMessageHandler(s_previous); }
    int count() const { return s_count; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (context.category && qstrcmp(context.category, "ostrel.db.unitofwork") == 0 &&
            text.contains(QLatin1String("running it again")))
            ++s_count;
        s_previous(type, context, text);
    }
    static inline std::atomic<int> s_count = 0;
    static inline QtMessageHandler s_previous = nullptr;
};

// The messages of threads, gathered.
struct Failures
{
    std::mutex lock;
    QStringList texts;
    void add(const QString &text)
    {
        if (text.isEmpty())
            return;
        const std::lock_guard guard(lock);
        texts << text;
    }
};

// The register on the server, with a lock wait long enough for any machine: a test holds its
// locks until it has seen the work wait for them.
struct ConflictFixture
{
    const int savedTimeout = BusyWait::timeout();
    const bool timeoutSet = (BusyWait::setTimeout(600000), true);
    LedgerFixture f;
    ~ConflictFixture() { BusyWait::setTimeout(savedTimeout); }

    // The server's session of the shared connection.
    qint64 session() { return f.value(QStringLiteral("select userenv('SESSIONID') from dual")).toLongLong(); }

    // The server fails the first row the event writes to the table as a deadlock it broke, once;
    // every row after it passes (a sequence counts them, outside any transaction).
    void conflictOnce(const QString &table, const QString &event)
    {
        f.db().execScript(
            QStringLiteral("CREATE SEQUENCE conflict_once;"
                           "CREATE FUNCTION conflict_once() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                           "IF nextval('conflict_once') = 1 THEN "
                           "RAISE EXCEPTION 'deadlock detected' USING ERRCODE = '40P01'; END IF; "
                           "IF TG_OP = 'DELETE' THEN RETURN OLD; END IF; RETURN NEW; END $$;"
                           "CREATE TRIGGER conflict_once BEFORE %2 ON %1 FOR EACH ROW "
                           "EXECUTE FUNCTION conflict_once();")
                .arg(table, event));
        f.commit();
    }

    // A monitor received and issued to 心内科 in January 2024, which depreciates from February.
    qint64 inUseSinceJanuary()
    {
        const QStringList cards = f.cardsOf(f.receiptOn(QDate(2024, 1, 10), 1));
        f.issueOn(QDate(2024, 1, 15), cards);
        return f
            .value(QStringLiteral("select DAXXID from SB_DA0000 where DAH000 = :C"),
                   {{QStringLiteral("C"), cards.first()}})
            .toLongLong();
    }

    void checkBooks()
    {
        const QStringList broken = RegisterInvariants::check(f.db());
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
    }

    // What came of 月结 beside another workstation's work.
    struct ClosingRace
    {
        FundRules::ClosingOutcome closing;
        QString answer;       // the other workstation's refusal or error; "" when it did its work
        QStringList failures; // of the sessions that hold the two in their order
    };

    // 月结 of February at the store (from the summary shown, if any) while another workstation does
    // its work of the month on a connection of its own (`work` gives its refusal, "" when done:
    // committed then, rolled back else): the one named first decides first, the other waits for it.
    // Held in the middle by the server's own means: the work done first is left uncommitted until
    // the closing is seen waiting for it; a closing first is stopped at its first write of the closed
    // period by a table lock of a third session until the work is seen waiting for the closing.
    ClosingRace closeBeside(bool workFirst, const std::function<QString(HisConnection &)> &work,
                            const std::optional<FundRules::ShownSummary> &shown = std::nullopt)
    {
        const qint64 closingSession = session();
        const QString service = f.path();
        std::latch worked(1);      // the work first: done, not committed
        std::latch closingHeld(1); // the closing first: its first write of the closed period held
        std::atomic<qint64> otherSession = 0;
        std::latch otherOpened(1);
        Failures failures;
        QString answer;
        std::thread other([&] {
            auto second = f.openSecond();
            otherSession = f.value(QStringLiteral("select userenv('SESSIONID') from dual"), {}, second.get())
                               .toLongLong();
            otherOpened.count_down();
            if (!workFirst) {
                // the closing has claimed the month and stands at its first write of the closed period
                RawSession watch(service);
                closingHeld.wait();
                watch.waitsForALock(closingSession);
                failures.add(watch.error());
            }
            try {
                answer = work(*second);
            } catch (const DbError &e) {
                answer = e.message();
            }
            if (workFirst) {
                worked.count_down();
                // the closing waits for this work before it goes on
                RawSession watch(service);
                watch.waitsForALock(closingSession);
                failures.add(watch.error());
            }
            if (answer.isEmpty())
                second->commit();
            else
                second->rollback();
        });
        // a third session that stops the closing at its first write of the closed period, until the
        // work waits
        std::thread holder([&] {
            if (workFirst)
                return;
            RawSession h(service);
            h.exec(QStringLiteral("BEGIN"));
            h.exec(QStringLiteral("LOCK TABLE sb_yjhzb0 IN EXCLUSIVE MODE"));
            closingHeld.count_down();
            if (h.waitsForALock(closingSession)) {
                otherOpened.wait();
                h.waitsForALock(otherSession);
            }
            h.exec(QStringLiteral("COMMIT"));
            failures.add(h.error());
        });
        if (workFirst)
            worked.wait();
        else
            closingHeld.wait();
        const FundRules::ClosingOutcome closing = FundRules::CloseMonth({2024, 2}, kStore, kKeeper, shown);
        other.join();
        holder.join();
        return {closing, answer, failures.texts};
    }
};

RepairRules::Repair repairOf(qint64 record)
{
    RepairRules::Repair r;
    r.record = record;
    r.department = kWard;
    r.sentDate = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    r.sentTime = QStringLiteral("08:00:00");
    r.repairedDate = r.sentDate;
    r.repairedTime = QStringLiteral("09:00:00");
    r.reason = QStringLiteral("故障");
    r.result = QStringLiteral("修复");
    r.ownCost = QStringLiteral("0");
    r.externalCost = QStringLiteral("150");
    r.reRepairs = QStringLiteral("0");
    RepairRules::Part part;
    part.catalogueId = QStringLiteral("1002");
    part.name = QStringLiteral("导联线");
    part.unit = QStringLiteral("根");
    part.quantity = QStringLiteral("2");
    part.price = QStringLiteral("100");
    r.parts = {part};
    return r;
}

// One way into the register or the stock documents: what it needs before, the table and event whose
// first row the server fails, the work as its window calls it (true when it did it), and what it
// must have written, once.
struct EntryPoint
{
    const char *name;
    std::function<void(ConflictFixture &)> before;
    QString table;
    QString event;
    std::function<bool(ConflictFixture &)> work;
    QString written; // a statement that counts what the work wrote
    int count;
};

} // namespace

class TestConflicts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void repairBrokenByADeadlockRunsAgain();
    void everyEntryPointRunsAgainAfterAConflict();
    void receiptSavedOnceAfterAConflict_data();
    void receiptSavedOnceAfterAConflict();
    void receiptDeletedAfterAConflict();
    void depreciationReadsWhatAnotherWorkstationLeft();
    void suspensionStateTakesTheRecordBeforeItsPeriods();
    void closingAndAPostingOfItsMonthComeOneAfterTheOther_data();
    void closingAndAPostingOfItsMonthComeOneAfterTheOther();
    void closingAndARedepreciationOfItsMonthComeOneAfterTheOther_data();
    void closingAndARedepreciationOfItsMonthComeOneAfterTheOther();
};

void TestConflicts::initTestCase()
{
    if (!TestServer::serverChosen())
        QSKIP("the embedded engine lets one workstation write at a time: no conflicts to meet");
}

// Another workstation holds the repair parts' table and then wants the record the repair has
// locked, while the repair waits for it: the server breaks the deadlock by failing the repair,
// which runs again once the other workstation has ended and writes the repair and its part once.
// The other workstation's check for deadlocks is put off, so that the server fails the repair and
// not it; a third session holds the repairs' table until the other workstation waits, so that the
// repair's wait that closes the circle comes last.
void TestConflicts::repairBrokenByADeadlockRunsAgain()
{
    ConflictFixture c;
    LedgerFixture &f = c.f;
    const qint64 record = f.records(f.postedReceipt()).first();
    f.issued(record);
    const qint64 session = c.session();
    const QString service = f.path();
    std::latch held(2);
    std::atomic<qint64> otherSession = 0;
    Failures failures;
    std::thread other([&] {
        RawSession b(service);
        b.exec(QStringLiteral("SET deadlock_timeout = '10min'"));
        b.exec(QStringLiteral("BEGIN"));
        b.exec(QStringLiteral("LOCK TABLE sb_wxpj00 IN EXCLUSIVE MODE"));
        otherSession = b.pid();
        held.count_down();
        if (b.waitsForALock(session)) {
            b.exec(QStringLiteral("SELECT 1 FROM sb_da0000 WHERE daxxid = ? FOR UPDATE"), {record});
            b.exec(QStringLiteral("UPDATE sb_da0000 SET bz0000 = 'other' WHERE daxxid = ?"), {record});
            b.exec(QStringLiteral("COMMIT"));
        }
        failures.add(b.error());
    });
    std::thread middle([&] {
        RawSession m(service);
        m.exec(QStringLiteral("BEGIN"));
        m.exec(QStringLiteral("LOCK TABLE sb_wx0000 IN EXCLUSIVE MODE"));
        held.count_down();
        held.wait();
        if (m.waitsForALock(session))
            m.waitsForALock(otherSession);
        m.exec(QStringLiteral("ROLLBACK"));
        failures.add(m.error());
    });
    held.wait();
    RunsAgain again;
    RepairRules::Repair repair = repairOf(record);
    const bool saved = RepairRules::save(repair, QStringLiteral("1"));
    other.join();
    middle.join();
    QVERIFY2(failures.texts.isEmpty(), qPrintable(failures.texts.join(QLatin1Char('\n'))));
    QVERIFY(saved);
    // Once at least: the repair run again may lock the record before the other workstation,
    // woken by the rollback, takes it, and meet it once more at the parts' table.
    QVERIFY2(again.count() >= 1, qPrintable(QString::number(again.count())));
    QCOMPARE(f.rows(QStringLiteral("select WXID00 from SB_WX0000 where DAXXID=:ID"),
                    {{QStringLiteral("ID"), record}}),
             QStringList{QString::number(repair.repair)});
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_WXPJ00 where WXID00=:ID"),
                     {{QStringLiteral("ID"), repair.repair}}),
             1);
    QCOMPARE(f.column(record, QStringLiteral("BZ0000")), QStringLiteral("other"));
    QVERIFY(!f.db().inTransaction());
    c.checkBooks();
}

// Each way into the register or the documents that opens a unit of work of its own, with the
// first row it writes failed by the server as a deadlock: it runs again, does its work and writes
// it once.
void TestConflicts::everyEntryPointRunsAgainAfterAConflict()
{
    const auto firstRecord = [](ConflictFixture &c) {
        return c.f.value(QStringLiteral("select min(DAXXID) from SB_DA0000 where RCKID0 is not null"))
            .toLongLong();
    };
    const auto today = [] { return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); };
    const QList<EntryPoint> entries{
        {"repair with a part", [](ConflictFixture &c) { c.f.postedReceipt(); }, QStringLiteral("SB_WXPJ00"),
         QStringLiteral("INSERT"),
         [&](ConflictFixture &c) {
             RepairRules::Repair repair = repairOf(firstRecord(c));
             return RepairRules::save(repair, QStringLiteral("1"));
         },
         QStringLiteral("select count(*) from SB_WX0000 w, SB_WXPJ00 p where p.WXID00 = w.WXID00"), 1},
        {"direct creation of two records",
         {},
         QStringLiteral("SB_SYKS00"),
         QStringLiteral("INSERT"),
         [](ConflictFixture &) {
             return DirectCreation::save(monitorCreation(QStringLiteral("020100019901"), 2,
                                                         {{QStringLiteral("301"), QStringLiteral("心内科"),
                                                           QStringLiteral("100"), QStringLiteral("2")}},
                                                         500000))
                 .saved;
         },
         QStringLiteral("select count(*) from SB_DA0000 d, SB_SYKS00 s where s.DAXXID = d.DAXXID "
                        "and d.DAH000 like '02010001990%'"),
         2},
        {"suspension state",
         [&](ConflictFixture &c) {
             c.f.issued(c.f.records(c.f.postedReceipt()).first());
             c.f.exec(QStringLiteral("insert into SB_TY0000 (TYID00, DAXXID, SYKS00, TYKSRQ, TYJSRQ, TYYY00, "
                                     "TYBZ00) values (1, :ID, 301, '20240101', '20240110', '检修', '1')"),
                      {{QStringLiteral("ID"), firstRecord(c)}});
             c.f.commit();
         },
         QStringLiteral("SB_TY0000"), QStringLiteral("UPDATE"),
         [&](ConflictFixture &c) {
             return SuspensionRules::refreshState(firstRecord(c), today()) == QLatin1String("2");
         },
         QStringLiteral("select count(*) from SB_TY0000 where TYBZ00 = '2'"), 1},
        {"disposal changed",
         [&](ConflictFixture &c) {
             const qint64 record = c.f.records(c.f.postedReceipt()).first();
             c.f.issued(record);
             DisposalRules::Disposal d;
             d.record = record;
             d.department = kWard;
             d.number = QStringLiteral("CZ0001");
             d.method = QStringLiteral("出售");
             d.date = today();
             d.time = QStringLiteral("10:00:00");
             d.destination = QStringLiteral("外单位");
             d.balance = QStringLiteral("0");
             d.recovered = QStringLiteral("0");
             StoredProc proc(&c.f.db(), QStringLiteral("SP_SB_DAXX00_CZCL00"));
             DisposalRules::setDisposalParams(proc, d);
             QVERIFY(RunMaintenanceProc(proc));
         },
         QStringLiteral("SB_BF0000"), QStringLiteral("UPDATE"),
         [&](ConflictFixture &c) {
             DisposalRules::Disposal d;
             d.method = QStringLiteral("出售");
             d.date = today();
             d.time = QStringLiteral("10:00:00");
             d.destination = QStringLiteral("回收站");
             d.balance = QStringLiteral("0");
             d.recovered = QStringLiteral("20");
             DisposalRules::updateDisposal(
                 c.f.value(QStringLiteral("select BFID00 from SB_BF0000")).toLongLong(), d);
             return true;
         },
         QStringLiteral("select count(*) from SB_BF0000 where BFQX00 = '回收站' and HSJE00 = 20"), 1},
        {"custodian changed", [](ConflictFixture &c) { c.f.postedReceipt(); }, QStringLiteral("SB_DA0000"),
         QStringLiteral("UPDATE"),
         [](ConflictFixture &) { return CustodianChange::setCustodian(kStore, kStore, kBuyer) == 2; },
         QStringLiteral("select count(*) from SB_DA0000 where BGR000 = 1011"), 2},
        {"stocktake reviewed",
         [&](ConflictFixture &c) {
             Stocktake::Header header;
             header.id = 77;
             header.number = QStringLiteral("PD0001");
             header.department = kStore;
             header.date = today();
             header.time = QStringLiteral("10:00:00");
             header.counter = kKeeper;
             Stocktake::insertHeader(header);
             c.f.commit();
         },
         QStringLiteral("SB_KCPD00"), QStringLiteral("UPDATE"),
         [&](ConflictFixture &) {
             return Stocktake::review(77, kKeeper, today(), QStringLiteral("11:00:00")) == 1;
         },
         QStringLiteral("select count(*) from SB_KCPD00 where PDBZ00 = '2'"), 1},
        {"month's depreciation", [](ConflictFixture &c) { c.inUseSinceJanuary(); },
         QStringLiteral("SB_GDZCZJ"), QStringLiteral("INSERT"),
         [](ConflictFixture &c) {
             StoredProc run(&c.f.db(), QStringLiteral("SP_SB_DAXX00_KSSBTQ"));
             DepreciationRules::RunDepreciation(run, QStringLiteral("2024"), QStringLiteral("3"), kKeeper);
             return true;
         },
         QStringLiteral("select count(*) from SB_GDZCZJ where TQNF00 = 2024 and TQYF00 = 2"), 1},
        {"month's summary stored", [](ConflictFixture &c) { c.f.postedReceipt(); },
         QStringLiteral("SB_SBYJTJ_JZ"), QStringLiteral("INSERT"),
         [](ConflictFixture &) { return SummaryRules::StoreMonth(2024, 2, kStore).storedNow; },
         QStringLiteral("select count(*) from SB_SBYJTJ_JZ"), 1},
        {"month closed", [](ConflictFixture &c) { c.f.postedReceipt(); }, QStringLiteral("SB_YJJZ00"),
         QStringLiteral("INSERT"),
         [](ConflictFixture &) {
             return FundRules::CloseMonth({2024, 2}, kStore, kKeeper, {}).result ==
                    FundRules::ClosingOutcome::Result::Closed;
         },
         QStringLiteral("select count(*) from SB_YJJZ00"), 1},
    };
    QStringList faults;
    for (const EntryPoint &entry : entries) {
        ConflictFixture c;
        if (entry.before)
            entry.before(c);
        c.conflictOnce(entry.table, entry.event);
        // a failure the window would show the user is a fault of the case, not the end of the test
        MessageDialogs::Script boxes;
        boxes.handleDialog([](QDialog &dialog) { dialog.reject(); });
        RunsAgain again;
        QString why;
        try {
            if (!entry.work(c))
                why = QStringLiteral("not done");
        } catch (const DbError &e) {
            why = e.message();
        }
        if (!boxes.dialogs().isEmpty())
            why = QStringLiteral("the user read: ") + boxes.dialogs().join(QLatin1Char(','));
        else if (why.isEmpty() && again.count() != 1)
            why = QStringLiteral("ran %1 times again").arg(again.count());
        else if (why.isEmpty() && c.f.count(entry.written) != entry.count)
            why = QStringLiteral("wrote %1 instead of %2").arg(c.f.count(entry.written)).arg(entry.count);
        else if (why.isEmpty() && c.f.db().inTransaction())
            why = QStringLiteral("left its transaction open");
        else if (why.isEmpty())
            why = RegisterInvariants::check(c.f.db()).join(QLatin1Char(';'));
        if (!why.isEmpty())
            faults << QLatin1String(entry.name) + QStringLiteral(": ") + why;
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

namespace {

// The receipt entry window of the store keeper, with a receipt of two monitor lines typed into it,
// the second from a supplier it does not know yet.
struct ReceiptWindow : WindowDriver, Boxes
{
    ConflictFixture c;
    QPointer<TfrmSB_RKDSR> window;

    ReceiptWindow()
    {
        Param_SB_RKDQR_List.fill(QStringLiteral("N"));
        Param_SB_RYGSCS_List.fill(QStringLiteral("N"));
        readSystemParams();
        window = new TfrmSB_RKDSR;
        setWindow(window);
        window->show();
        QCoreApplication::processEvents();
    }
    ~ReceiptWindow() { delete window; }

    void typeReceipt()
    {
        click("BtnAdd");
        QCOMPARE(window->Mode(), 1);
        find<QComboBox>("CmbRKLX")->setCurrentIndex(0);
        choose("EditBGR", {QStringLiteral("库管员"), QString(), QString(), QString::number(kKeeper),
                           QString(), QString()});
        for (int row = 0; row < 2; ++row) {
            if (row > 0)
                window->LineQuery()->Append();
            QCOMPARE(chooseInCell(row, "ZWPM00", "EditZWPM", QStringLiteral("02010001")), QString());
            typeCell(row, "SL0000", QString::number(row + 1));
            typeCell(row, "DJ0000", QStringLiteral("100"));
        }
        typeCell(1, "CJMC00", QStringLiteral("Acme Medical"));
        QCOMPARE(cellText(1, "CJMC00"), QStringLiteral("Acme Medical"));
    }
};

} // namespace

void TestConflicts::receiptSavedOnceAfterAConflict_data()
{
    QTest::addColumn<QString>("table");
    // the cached lines written back, then the supplier the save registers before them
    QTest::newRow("lines") << QStringLiteral("SB_RCKMX0");
    QTest::newRow("typed supplier") << QStringLiteral("BM_CJ0000");
}

// A receipt's save that the server fails as a deadlock, at its cached lines or at the supplier it
// registers for them: the save runs again without a word to the user and stores the receipt, its
// lines and the new supplier once, the lines naming the supplier stored.
void TestConflicts::receiptSavedOnceAfterAConflict()
{
    QFETCH(QString, table);
    ReceiptWindow w;
    w.typeReceipt();
    const int suppliers = w.c.f.count(QStringLiteral("select count(*) from BM_CJ0000"));
    w.c.conflictOnce(table, QStringLiteral("INSERT"));
    RunsAgain again;
    w.click("BtnSave");
    QCOMPARE(w.shown().size(), 0);
    QCOMPARE(again.count(), 1);
    QCOMPARE(w.window->Mode(), 0);
    LedgerFixture &f = w.c.f;
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCK000")), 1);
    QCOMPARE(f.rows(QStringLiteral("select SL0000 from SB_RCKMX0 order by SL0000")), (QStringList{"1", "2"}));
    QCOMPARE(f.count(QStringLiteral("select count(*) from BM_CJ0000")), suppliers + 1);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCKMX0 m, BM_CJ0000 s where s.CJID00 = m.CJID00 "
                                    "and s.CJMC00 = 'Acme Medical'")),
             1);
    QCOMPARE(w.grid()->rowCount(), 2);
    QVERIFY(!f.db().inTransaction());
}

// The receipt deleted while the server fails its first line's delete as a deadlock: gone at once,
// without a word but the question.
void TestConflicts::receiptDeletedAfterAConflict()
{
    ReceiptWindow w;
    w.typeReceipt();
    w.click("BtnSave");
    QCOMPARE(w.window->Mode(), 0);
    w.c.conflictOnce(QStringLiteral("SB_RCKMX0"), QStringLiteral("DELETE"));
    RunsAgain again;
    w.yes();
    w.click("BtnDelete");
    QCOMPARE(w.shown().size(), 1);
    QCOMPARE(again.count(), 1);
    LedgerFixture &f = w.c.f;
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCK000")), 0);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCKMX0")), 0);
    QVERIFY(!f.db().inTransaction());
}

// Another workstation changes a record's depreciation rate while the month's depreciation runs: the
// run waits for the record before it reads it, and depreciates it at the rate it was left with
// (not at the one it had before, overwriting the change's effect with the month's figures). The
// change is made within the month (a change after the month's end leaves the month its rate).
void TestConflicts::depreciationReadsWhatAnotherWorkstationLeft()
{
    ConflictFixture c;
    LedgerFixture &f = c.f;
    const ServerDate withinTheMonth(QDate(2024, 2, 20));
    const qint64 record = c.inUseSinceJanuary();
    const qint64 session = c.session();
    std::latch changing(1);
    Failures failures;
    std::thread other([&] {
        auto second = f.openSecond();
        QVariantHash params{{QStringLiteral("AD_DAXXID"), record},
                            {QStringLiteral("AS_ZJFFMC"), QStringLiteral("平均年限法")},
                            {QStringLiteral("AD_XGZJE0"), 24},
                            {QStringLiteral("AS_XGYY00"), QStringLiteral("调整")},
                            {QStringLiteral("AS_BZ0000"), QString()},
                            {QStringLiteral("AD_CZY000"), kKeeper}};
        try {
            ProcedureRegistry::call(QStringLiteral("SP_SB_DAXX00_ZJTZCL"), *second, params);
            failures.add(ProcedureRegistry::refusal(params));
        } catch (const DbError &e) {
            failures.add(e.message());
        }
        changing.count_down();
        RawSession watch(f.path());
        watch.waitsForALock(session);
        failures.add(watch.error());
        second->commit();
    });
    changing.wait();
    StoredProc run(&f.db(), QStringLiteral("SP_SB_DAXX00_KSSBTQ"));
    DepreciationRules::RunDepreciation(run, QStringLiteral("2024"), QStringLiteral("3"), kKeeper);
    other.join();
    QVERIFY2(failures.texts.isEmpty(), qPrintable(failures.texts.join(QLatin1Char('\n'))));
    // 12,000.00 at 2 % a month
    QCOMPARE(f.depreciationRows(record),
             QStringList{QStringLiteral("2024/2 301:12000.00|240.00|240.00|11760.00")});
    QCOMPARE(f.cents(record, QStringLiteral("LJZJ00")), 24000);
    QCOMPARE(f.cents(record, QStringLiteral("JZ0000")), 1176000);
    c.checkBooks();
}

void TestConflicts::closingAndAPostingOfItsMonthComeOneAfterTheOther_data()
{
    QTest::addColumn<bool>("postingFirst");
    QTest::newRow("the posting first: the closing waits and closes it in") << true;
    QTest::newRow("the closing first: the posting waits and is refused") << false;
}

// 月结 of February at the store while another workstation posts an issue dated in February: of the
// two, one decides first and the other on what it left. A posting that has found the month open
// holds the closing off until it ends, and the closing then reads the month with it; a closing that
// has claimed the month holds the posting's check off until it ends, and the posting then finds the
// month closed. Each is seen waiting in pg_stat_activity before the one it waits for goes on. No
// change line of February is booked after its closing, and the store's books close where the month
// closed.
void TestConflicts::closingAndAPostingOfItsMonthComeOneAfterTheOther()
{
    QFETCH(bool, postingFirst);
    ConflictFixture c;
    LedgerFixture &f = c.f;
    const ServerDate february(QDate(2024, 2, 25));
    const qint64 issue = f.issueEntered(QDate(2024, 2, 25), f.cardsOf(f.receiptOn(QDate(2024, 2, 10), 1)));
    const ConflictFixture::ClosingRace race = c.closeBeside(postingFirst, [&](HisConnection &second) {
        QVariantHash params{{QStringLiteral("AS_RCKID0"), issue},
                            {QStringLiteral("AS_SHR000"), kKeeper},
                            {QStringLiteral("AS_SHKS00"), kStore}};
        ProcedureRegistry::call(QStringLiteral("SP_SB_CKDSH"), second, params);
        return params.value(QStringLiteral("RS_CWMS00")).toString();
    });
    QVERIFY2(race.failures.isEmpty(), qPrintable(race.failures.join(QLatin1Char('\n'))));
    QCOMPARE(int(race.closing.result), int(FundRules::ClosingOutcome::Result::Closed));
    QCOMPARE(race.answer,
             postingFirst ? QString() : QStringLiteral("2024年02月已做过月结，不能再变动该月的资产！"));
    QCOMPARE(f.value(QStringLiteral("select SHBZ00 from SB_RCK000 where RCKID0 = :ID"),
                     {{QStringLiteral("ID"), issue}})
                 .toString(),
             postingFirst ? QStringLiteral("2") : QStringLiteral("1"));
    const QStringList late = RegisterInvariants::checkClosedMonths(f.db());
    QVERIFY2(late.isEmpty(), qPrintable(late.join(QLatin1Char('\n'))));
    c.checkBooks();
}

void TestConflicts::closingAndARedepreciationOfItsMonthComeOneAfterTheOther_data()
{
    QTest::addColumn<bool>("redepreciationFirst");
    QTest::newRow("重新折旧 first: the closing waits and finds the figures changed") << true;
    QTest::newRow("the closing first: 重新折旧 waits and keeps the closed month's rows") << false;
}

// 月结 of February from the summary shown, while another workstation runs 重新折旧 of a record that
// February depreciated: of the two, one decides first and the other on what it left. A 重新折旧 that
// has begun holds the closing's claim off until it ends, and the closing then finds February's
// figures no longer those shown and closes nothing; a closing that has claimed the month holds
// 重新折旧 off until it ends, and 重新折旧 then leaves the closed month's rows as they were closed.
// What a closing stored is its month's rows.
void TestConflicts::closingAndARedepreciationOfItsMonthComeOneAfterTheOther()
{
    QFETCH(bool, redepreciationFirst);
    ConflictFixture c;
    LedgerFixture &f = c.f;
    const qint64 record = c.inUseSinceJanuary();
    const ServerDate march(QDate(2024, 3, 10));
    QCOMPARE(f.runMonth(2024, 3), QString());
    const FundRules::ShownSummary shown{FundRules::MonthFundRows({2024, 2}, kStore).rows};
    const ConflictFixture::ClosingRace race = c.closeBeside(
        redepreciationFirst,
        [&](HisConnection &second) {
            return f.redepreciate(second, record, QStringLiteral("12000"), QStringLiteral("0"),
                                  QStringLiteral("0"), QStringLiteral("12000"));
        },
        shown);
    QVERIFY2(race.failures.isEmpty(), qPrintable(race.failures.join(QLatin1Char('\n'))));
    QCOMPARE(race.answer, QString());
    QCOMPARE(int(race.closing.result),
             int(redepreciationFirst ? FundRules::ClosingOutcome::Result::FiguresChanged
                                     : FundRules::ClosingOutcome::Result::Closed));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_YJJZ00")), redepreciationFirst ? 0 : 1);
    // February's row of the record: gone with 重新折旧, kept by the closing before it
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_GDZCZJ where DAXXID = :ID and TQNF00 = 2024 and "
                                    "TQYF00 = 2"),
                     {{QStringLiteral("ID"), record}}),
             redepreciationFirst ? 0 : 1);
    c.checkBooks();
}

// While another workstation holds a record in use, the refresh of its suspension state waits for
// the record before it touches the record's periods (as the suspension procedure takes them):
// meanwhile a third session may still take the period that ended.
void TestConflicts::suspensionStateTakesTheRecordBeforeItsPeriods()
{
    ConflictFixture c;
    LedgerFixture &f = c.f;
    const qint64 record = f.records(f.postedReceipt()).first();
    f.issued(record);
    f.exec(QStringLiteral("insert into SB_TY0000 (TYID00, DAXXID, SYKS00, TYKSRQ, TYJSRQ, TYYY00, TYBZ00) "
                          "values (1, :ID, 301, '20240101', '20240110', '检修', '1')"),
           {{QStringLiteral("ID"), record}});
    f.commit();
    const qint64 session = c.session();
    std::latch holding(1);
    Failures failures;
    bool periodFree = false;
    std::thread other([&] {
        RawSession holder(f.path());
        holder.exec(QStringLiteral("BEGIN"));
        holder.exec(QStringLiteral("SELECT 1 FROM sb_da0000 WHERE daxxid = ? FOR UPDATE"), {record});
        holding.count_down();
        if (holder.waitsForALock(session)) {
            RawSession probe(f.path());
            probe.exec(QStringLiteral("BEGIN"));
            periodFree =
                probe.exec(QStringLiteral("SELECT 1 FROM sb_ty0000 WHERE tyid00 = 1 FOR UPDATE NOWAIT"))
                    .isValid();
            probe.exec(QStringLiteral("ROLLBACK"));
        }
        holder.exec(QStringLiteral("ROLLBACK"));
        failures.add(holder.error());
    });
    holding.wait();
    const QString state =
        SuspensionRules::refreshState(record, QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    other.join();
    QVERIFY2(failures.texts.isEmpty(), qPrintable(failures.texts.join(QLatin1Char('\n'))));
    QVERIFY(periodFree);
    QCOMPARE(state, QStringLiteral("2"));
    QCOMPARE(f.value(QStringLiteral("select TYBZ00 from SB_TY0000 where TYID00 = 1")).toString(),
             QStringLiteral("2"));
    c.checkBooks();
}

QTEST_MAIN(TestConflicts)
#include "tst_conflicts.moc"
