// A window saves only over the record it loaded. The record window's save and the card change, made
// of what the window read, over a record that another workstation changed meanwhile (a value
// change, the month's depreciation, a move, a split, another window's save) are refused, naming
// what changed, and write nothing; a card change takes the accumulated depreciation from the record
// as it stands. A department changed in the record window, by its lookup or its department list,
// leaves two rows of use, the new one from the move, however the clock moves while the save books
// it.
#include "LedgerFixture.h"

#include "AssetEditRules.h"
#include "CardChangeRules.h"
#include "DepartmentListRules.h"
#include "MaintenanceProc.h"
#include "RecordAsLoaded.h"
#include "RegisterInvariants.h"
#include "UnitOfWork.h"
#include "ValueChangeRules.h"

#include <QtTest>

#include <sqlite3.h>

#include <functional>

namespace {

constexpr int kBone = 302; // 骨科
constexpr int kEyes = 303; // 眼科

QString refusalOf(HisConnection &db, const QString &procedure, QVariantHash params)
{
    ProcedureRegistry::call(procedure, db, params);
    return ProcedureRegistry::refusal(params);
}

struct Fixture : LedgerFixture
{
    QList<qint64> monitors;

    // Monitors received in December and issued to 心内科, depreciating from January; the office at
    // work on the 10th of February, January not yet depreciated.
    explicit Fixture(int units)
    {
        const qint64 receipt = receiptOn(QDate(2024, 12, 10), units);
        issueOn(QDate(2024, 12, 20), cardsOf(receipt));
        monitors = records(receipt);
        OracleFunctions::setServerClockOffsetMs(
            QDateTime::currentDateTime().msecsTo(QDateTime(QDate(2025, 2, 10), QTime(10, 0))));
    }
    ~Fixture() { OracleFunctions::setServerClockOffsetMs(0); }

    QVariantHash loadedRow(qint64 record)
    {
        Query loaded;
        loaded.SetSQL(AssetEditRules::loadSql());
        loaded.setParam(QStringLiteral("lvDAXXID"), record);
        loaded.Open();
        QVariantHash row;
        for (int c = 0; c < loaded.FieldCount(); ++c)
            row.insert(loaded.fieldNames().at(c).toUpper(), loaded.value(0, c));
        return row;
    }

    // The record window's save as the window makes it of what it read when it opened: the values
    // it shows, its department registered with the whole value unless the record is split, the note
    // typed, and the record as loaded.
    AssetEditRules::SaveRequest windowSave(qint64 record, const QString &note)
    {
        const QVariantHash row = loadedRow(record);
        const auto field = [&row](const char *name) {
            return Field::valueText(row.value(QLatin1String(name)));
        };
        const QDateTime now = OracleFunctions::serverNow();
        AssetEditRules::SaveRequest request;
        request.record = record;
        request.params = {{QStringLiteral("AD_DAXXID"), record},
                          {QStringLiteral("AS_CZBZ00"), QStringLiteral("2")},
                          {QStringLiteral("AS_BZ0000"), note},
                          {QStringLiteral("AD_SSBM00"), field("SSBM00")},
                          {QStringLiteral("AD_SYZT00"), QStringLiteral("2")},
                          {QStringLiteral("AS_LRRQ00"), now.toString(QStringLiteral("yyyyMMdd"))},
                          {QStringLiteral("AS_LRSJ00"), now.toString(QStringLiteral("HH:mm:ss"))},
                          {QStringLiteral("AD_LRR000"), kKeeper},
                          {RecordAsLoaded::kParameter, RecordAsLoaded::text(row)}};
        for (const char *column :
             {"DJ0000", "YZ0000", "LJZJ00", "JZ0000", "XBJE00", "ZCJE00", "QTJFJE", "SYNX00", "YZJL00"})
            request.params.insert(QStringLiteral("AD_") + QLatin1String(column), field(column));
        for (const char *column : {"GG0000", "XH0000", "JLDW00", "FPH000"})
            request.params.insert(QStringLiteral("AS_") + QLatin1String(column), field(column));
        // a record split over several departments keeps its split (no department was picked)
        request.registerDepartment = AssetEditRules::activeDepartmentCount(record) <= 1;
        request.department = field("SSBM00");
        request.previousDepartment = field("SSBM00");
        request.inUseDate = field("QYRQ00");
        request.value = field("YZ0000");
        return request;
    }

    // The card change as its window passes it when the card is picked: the record as it stands, then
    // the new card's fields filled from it (vw_SB_DAJBXX), its price left.
    QVariantHash cardChangePicked(qint64 record, const QString &newCard)
    {
        const QString loaded = RecordAsLoaded::read(record);
        Query old;
        old.SetSQL(CardChange::oldRecordSql());
        old.setParam(QStringLiteral("DAXXID"), record);
        old.Open();
        const auto field = [&old](const char *name) { return old.FieldByName(QLatin1String(name)).Value(); };
        QVariantHash params{{QStringLiteral("AD_DAXXID"), record},
                            {QStringLiteral("AD_GHHDAB"), newCard},
                            {QStringLiteral("AS_SYBZ00"), QStringLiteral("1")},
                            {QStringLiteral("AD_SL0000"), 1},
                            {QStringLiteral("AD_SHJSZJ"), QStringLiteral("1")},
                            {QStringLiteral("AS_QYRQ00"), field("QYRQ00")},
                            {QStringLiteral("AS_LRRQ00"), QStringLiteral("20250210")},
                            {QStringLiteral("AD_LRR000"), kKeeper},
                            {RecordAsLoaded::kParameter, loaded}};
        for (const char *column : {"DJ0000", "AZFY00", "FJFY00", "YZ0000", "JCZL00", "QCZJ00", "YZJL00",
                                   "LJZJ00", "JZ0000", "CFDD00", "SSBM00", "XBJE00", "ZCJE00", "QTJFJE"})
            params.insert(QStringLiteral("AD_") + QLatin1String(column), field(column));
        return params;
    }

    // The record's rows of use, "department:in force:from-to", in the order they were made.
    QStringList uses(qint64 record)
    {
        return rows(QStringLiteral("select BMBH00||':'||SYZT00||':'||KSQYRQ||'-'||TYRQ00 from SB_SYKS00 "
                                   "where DAXXID = :ID order by SYKSID"),
                    {{QStringLiteral("ID"), record}});
    }

    void checkRegister()
    {
        const QStringList broken = RegisterInvariants::check(db());
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
    }
};

} // namespace

class TestRecordAsLoaded : public QObject
{
    Q_OBJECT
private slots:
    void recordSaveOverAChangedRecordIsRefused();
    void cardChangeGoesOnFromTheRecordAsItStands();
    void departmentChangeLeavesTheMovesRows();
};

// The record window opened on a record, another workstation's change committed, then the window's
// save of a note: refused with what changed, nothing of it written, the record as the other
// workstation left it. The site lets records with depreciation be changed (ZIZI_ZCXGNXZJ "Y"), so
// the value lock does not stand in for the check. Opened again, the window saves.
void TestRecordAsLoaded::recordSaveOverAChangedRecordIsRefused()
{
    Fixture f(5);
    setSystemParam(QStringLiteral("ZIZI_ZCXGNXZJ"), QStringLiteral("Y"));
    auto other = f.openSecond();
    const struct
    {
        const char *name;
        std::function<void(qint64)> meanwhile;
        QString told; // what the refusal names
        const char *column;
        QString stays; // the column as the other workstation left it
    } cases[] = {
        {"a value change", [&](qint64 record) { f.valueChangedBy(*other, record, QStringLiteral("13000")); },
         QStringLiteral("原值由12000.00改为13000.00"), "YZ0000", QStringLiteral("13000")},
        {"the month's depreciation", [&](qint64) { QCOMPARE(f.runMonth(2025, 2, other.get()), QString()); },
         QStringLiteral("累计折旧由0.00改为200.40"), "LJZJ00", QStringLiteral("200.4")},
        {"a move",
         [&](qint64 record) {
             QCOMPARE(refusalOf(*other, QStringLiteral("SP_SB_DAXX00_REG000"),
                                {{QStringLiteral("AD_DAXXID"), record},
                                 {QStringLiteral("AS_CZBZ00"), QStringLiteral("2")},
                                 {QStringLiteral("AD_SSBM00"), kBone},
                                 {QStringLiteral("AD_LRR000"), kKeeper}}),
                      QString());
             other->commit();
         },
         QStringLiteral("使用部门由心内科改为骨科"), "SSBM00", QString::number(kBone)},
        {"a split",
         [&](qint64 record) {
             UnitOfWork unit(other.get());
             for (const QVariantHash &share : {QVariantHash{{QStringLiteral("AD_BMBH00"), 0}},
                                               QVariantHash{{QStringLiteral("AD_BMBH00"), kWard},
                                                            {QStringLiteral("AD_SYBFB0"), 50},
                                                            {QStringLiteral("AD_FTJE00"), 6000}},
                                               QVariantHash{{QStringLiteral("AD_BMBH00"), kEyes},
                                                            {QStringLiteral("AD_SYBFB0"), 50},
                                                            {QStringLiteral("AD_FTJE00"), 6000}}}) {
                 QVariantHash params = share;
                 params.insert(QStringLiteral("AD_DAXXID"), record);
                 params.insert(QStringLiteral("AS_QYRQ00"), QStringLiteral("20241220"));
                 params.insert(QStringLiteral("AD_YBMBH0"), 0);
                 params.insert(QStringLiteral("AD_CZY000"), kKeeper);
                 QCOMPARE(refusalOf(*other, QStringLiteral("SP_SB_DAXX00_KSSYDJ"), params), QString());
             }
             other->exec(QStringLiteral("update SB_DA0000 set KSSYSL = 2 where DAXXID = :ID"),
                         {{QStringLiteral("ID"), record}});
             unit.commit();
         },
         QStringLiteral("使用科室数由1改为2"), "KSSYSL", QStringLiteral("2")},
        {"another window's save",
         [&](qint64 record) {
             QCOMPARE(refusalOf(*other, QStringLiteral("SP_SB_DAXX00_REG000"),
                                {{QStringLiteral("AD_DAXXID"), record},
                                 {QStringLiteral("AS_CZBZ00"), QStringLiteral("2")},
                                 {QStringLiteral("AS_GG0000"), QStringLiteral("BSM-2302")},
                                 {QStringLiteral("AD_LRR000"), kKeeper}}),
                      QString());
             other->commit();
         },
         QStringLiteral("规格由BSM-2301改为BSM-2302"), "GG0000", QStringLiteral("BSM-2302")},
    };
    int k = 0;
    for (const auto &c : cases) {
        const qint64 record = f.monitors.at(k++);
        const AssetEditRules::SaveRequest opened = f.windowSave(record, QStringLiteral("A的备注"));
        c.meanwhile(record);
        const AssetEditRules::SaveOutcome outcome = AssetEditRules::save(opened);
        QVERIFY2(!outcome.saved, c.name);
        QVERIFY2(outcome.message.contains(c.told), qPrintable(outcome.message));
        QVERIFY2(outcome.message.contains(QStringLiteral("重新打开")), qPrintable(outcome.message));
        QVERIFY2(RecordAsLoaded::isChangedRefusal(outcome.detail), qPrintable(outcome.detail));
        QCOMPARE(f.column(record, QLatin1String(c.column)), c.stays);
        QVERIFY(f.column(record, QStringLiteral("BZ0000")) != QStringLiteral("A的备注"));
        QVERIFY(!f.db().inTransaction());
        // opened again, it saves
        const AssetEditRules::SaveOutcome again =
            AssetEditRules::save(f.windowSave(record, QStringLiteral("A的备注")));
        QVERIFY2(again.saved, qPrintable(again.message));
        QCOMPARE(f.column(record, QStringLiteral("BZ0000")), QStringLiteral("A的备注"));
        QCOMPARE(f.column(record, QLatin1String(c.column)), c.stays);
    }
    f.checkRegister();
}

// The card change picked a card before the month's depreciation ran: the new card goes on from the
// accumulated depreciation the record has now, its net value what that leaves. Picked before
// another workstation's value change, it is refused: the new card would undo the change.
void TestRecordAsLoaded::cardChangeGoesOnFromTheRecordAsItStands()
{
    Fixture f(2);
    auto other = f.openSecond();
    const qint64 depreciated = f.monitors.at(0);
    QVariantHash picked = f.cardChangePicked(depreciated, QStringLiteral("GH0001"));
    QCOMPARE(f.runMonth(2025, 2, other.get()), QString());
    CardChange::Outcome outcome = CardChange::change(picked);
    QVERIFY2(outcome.changed, qPrintable(outcome.refusal + outcome.detail));
    QCOMPARE(f.column(outcome.newId, QStringLiteral("LJZJ00")), QStringLiteral("200.4"));
    QCOMPARE(f.column(outcome.newId, QStringLiteral("JZ0000")), QStringLiteral("11799.6"));
    QCOMPARE(f.column(depreciated, QStringLiteral("SFYX00")), QStringLiteral("G"));

    const qint64 revalued = f.monitors.at(1);
    picked = f.cardChangePicked(revalued, QStringLiteral("GH0002"));
    f.valueChangedBy(*other, revalued, QStringLiteral("13000"));
    outcome = CardChange::change(picked);
    QVERIFY(!outcome.changed);
    QVERIFY2(outcome.refusal.contains(QStringLiteral("原值由12000.00改为13000.00")),
             qPrintable(outcome.refusal));
    QVERIFY2(outcome.refusal.contains(QStringLiteral("重新选择")), qPrintable(outcome.refusal));
    QVERIFY(RecordAsLoaded::isChangedRefusal(outcome.detail));
    QCOMPARE(f.column(revalued, QStringLiteral("SFYX00")), QStringLiteral("Y"));
    QCOMPARE(f.column(revalued, QStringLiteral("YZ0000")), QStringLiteral("13000"));
    QCOMPARE(f.value(QStringLiteral("select count(*) from SB_DA0000 where DAH000 = 'GH0002'")).toInt(), 0);
    f.checkRegister();
}

// 固定资产档案修改 gives a record in use at 心内科 another 使用部门, by its lookup or by its department
// list: the record moves there as a transfer moves it, and keeps two rows of use: 心内科's ended and
// the new department's in force, both on the day of the move, the day the move was entered and
// posted. The save reads the clock once: the clock put forward a day between the booking of the
// move and its posting (the server's midnight passing in the middle of the save) changes no date.
void TestRecordAsLoaded::departmentChangeLeavesTheMovesRows()
{
    Fixture f(2);
    // the clock put forward a day as the move's transfer row is written
    if (f.db().isServer()) {
        f.db().execScript(QStringLiteral(
            "CREATE FUNCTION test_next_day() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "PERFORM set_config('ostrel.clock_shift', (coalesce(nullif(current_setting('ostrel.clock_shift', "
            "true), ''), '0')::bigint + 86400000)::text, false); RETURN NEW; END $$;"
            "CREATE TRIGGER test_next_day AFTER INSERT ON SB_DB0000 FOR EACH ROW EXECUTE FUNCTION "
            "test_next_day();"));
    } else {
        const auto nextDay = [](sqlite3_context *context, int, sqlite3_value **) {
            OracleFunctions::setServerClockOffsetMs(OracleFunctions::serverClockOffsetMs() + 86400000);
            sqlite3_result_null(context);
        };
        QCOMPARE(sqlite3_create_function_v2(f.db().handle(), "TEST_NEXT_DAY", 0, SQLITE_UTF8, nullptr,
                                            nextDay, nullptr, nullptr, nullptr),
                 SQLITE_OK);
        f.db().execScript(QStringLiteral("CREATE TEMP TRIGGER test_next_day AFTER INSERT ON SB_DB0000 BEGIN "
                                         "SELECT TEST_NEXT_DAY(); END;"));
    }
    f.commit();
    const struct
    {
        const char *road;
        bool list;
    } roads[] = {{"the 使用部门 lookup", false}, {"the department list", true}};
    int k = 0;
    for (const auto &road : roads) {
        const qint64 record = f.monitors.at(k++);
        OracleFunctions::setServerClockOffsetMs(
            QDateTime::currentDateTime().msecsTo(QDateTime(QDate(2025, 3, 2), QTime(23, 59, 50))));
        AssetEditRules::SaveRequest request = f.windowSave(record, QString());
        request.params.insert(QStringLiteral("AD_SSBM00"), QString::number(kEyes));
        request.department = QString::number(kEyes);
        if (road.list) {
            request.registerDepartment = false;
            request.departmentList = QList<DepartmentListRules::Row>{
                {QString::number(kEyes), QStringLiteral("眼科"), QStringLiteral("100")}};
        }
        const AssetEditRules::SaveOutcome outcome = AssetEditRules::save(request);
        QVERIFY2(outcome.saved, qPrintable(QLatin1String(road.road) + outcome.message));
        QCOMPARE(f.uses(record),
                 (QStringList{QStringLiteral("301:N:20241220-20250302"), QStringLiteral("303:Y:20250302-")}));
        QCOMPARE(f.rows(QStringLiteral(
                            "select DBLRRQ||'/'||DBSPRQ||'/'||QRRQ00 from SB_DB0000 where DAXXID = :ID"),
                        {{QStringLiteral("ID"), record}}),
                 QStringList{QStringLiteral("20250302/20250302/20250302")});
        QCOMPARE(f.column(record, QStringLiteral("SSBM00")), QString::number(kEyes));
    }
    OracleFunctions::setServerClockOffsetMs(
        QDateTime::currentDateTime().msecsTo(QDateTime(QDate(2025, 3, 3), QTime(10, 0))));
    f.db().execScript(
        f.db().isServer()
            ? QStringLiteral("DROP TRIGGER test_next_day ON SB_DB0000; DROP FUNCTION test_next_day();")
            : QStringLiteral("DROP TRIGGER test_next_day;"));
    f.commit();
    f.checkRegister();
}

QTEST_MAIN(TestRecordAsLoaded)
#include "tst_recordasloaded.moc"
