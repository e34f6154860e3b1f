// The record procedures of the asset register on a real database: what they store, what they keep,
// what they refuse, and two workstations at once.
#include "AssetFixture.h"
#include "AssetEditRules.h"
#include "BusyWait.h"
#include "DbError.h"
#include "DepartmentListRules.h"
#include "MessageDialogs.h"
#include "Money.h"
#include "OracleFunctions.h"
#include "RecordAsLoaded.h"
#include "RegisterInvariants.h"
#include "StoredProc.h"

#include <QtTest>

#include <functional>
#include <thread>

namespace {

constexpr int kEyes = 303; // 眼科, a department of the demo

// Takes the parameters by value, so the registry writes the procedure's out values into this copy
// and the caller's hash stays as it was. The copy is returned, and the refusal text is read from
// it.
QVariantHash call(HisConnection &db, const QString &name, QVariantHash params)
{
    ProcedureRegistry::call(name, db, params);
    return params;
}

// An empty text means the procedure accepted the call. Every case that must pass compares this
// with QString().
QString refusal(const QVariantHash &out)
{
    return out.value(QStringLiteral("AS_YHMSG0")).toString();
}

// A rewrite of the record that changes only what is given.
QVariantHash rewrite(qint64 record, const QVariantHash &changes)
{
    // Every rewrite carries the record id and operation flag "2", the flag the accessory calls
    // also use for changing an existing row. A parameter left out of the hash is not passed at
    // all. The first rewrite case shows such a column keeps its stored value.
    QVariantHash params{{QStringLiteral("AD_DAXXID"), record},
                        {QStringLiteral("AS_CZBZ00"), QStringLiteral("2")}};
    // Keys are upper-cased so they match the procedure's parameter names whatever case the caller
    // wrote them in. Because insert replaces, a change may also override AD_DAXXID or AS_CZBZ00.
    // rewrite(999999, {}) yields just the two fixed keys.
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        params.insert(it.key().toUpper(), it.value());
    return params;
}

// Builds one call of SP_SB_DAXX00_KSSYDJ. A number of 0 with 0 % and 0.00 is the clearing call
// that ends every active row. A nonzero previous department names the row that this one replaces,
// and 0 adds a row. Every row starts on 20240301.
QVariantHash department(qint64 record, int number, double percent, double amount, int previous = 0)
{
    return {{QStringLiteral("AD_DAXXID"), record},     {QStringLiteral("AD_BMBH00"), number},
            {QStringLiteral("AD_SYBFB0"), percent},    {QStringLiteral("AD_FTJE00"), amount},
            {QStringLiteral("AS_QYRQ00"), "20240301"}, {QStringLiteral("AD_YBMBH0"), previous},
            {QStringLiteral("AD_CZY000"), kKeeper}};
}

// A new payment: id 0 and flag "1". The amount goes as text, so the procedure does the parsing and
// the comparison against what is still owed.
QVariantHash payment(const QString &contract, const QString &amount)
{
    return {{QStringLiteral("AD_FKID00"), 0},
            {QStringLiteral("AS_HTH000"), contract},
            {QStringLiteral("AD_CJID00"), 1},
            {QStringLiteral("AS_FKRQ00"), "20240301"},
            {QStringLiteral("AD_FKJE00"), amount},
            {QStringLiteral("AS_FKFSMC"), QStringLiteral("转账")},
            {QStringLiteral("AD_CZY000"), kKeeper},
            {QStringLiteral("AS_BZ0000"), QString()},
            {QStringLiteral("AS_CZBZ00"), QStringLiteral("1")}};
}

} // namespace

// Each case builds its own AssetFixture, which logs the keeper in to store 201 and forgets the
// session when it leaves scope. Uncommitted work is undone by the explicit rollbacks in each case.
class TestAssetProcedures : public QObject
{
    Q_OBJECT
private slots:
    void postingLeavesRecordsAsTheWindowsNeedThem();
    void rewriteKeepsWhatIsNullAndStoresNamesAsCodes();
    // Supplies rewriteRefusals with one row per refused parameter. QtTest runs rewriteRefusals
    // once for each row.
    void rewriteRefusals_data();
    void rewriteRefusals();
    void valueLockRefusesChangedValues();
    void departmentsAreAddedClearedAndReplaced();
    void refusedDepartmentLeavesTheListAsItWas();
    // The record window's save in which registering the department fails, so the record's own
    // rewrite must not stay either.
    void saveWhoseDepartmentFailsLeavesTheRecord();
    void rewriteKeepsTheStore();
    void moveStartsTheDepartmentsUseThatDay();
    void storeRecordGoesIntoUseOnlyByAnIssue();
    void accessoriesKeepTheFlagInStep();
    void paymentsStopAtTheUnpaidRest();
    // Two connections racing over one contract's unpaid rest.
    void twoWorkstationsPayOneContract();
    void twoWorkstationsSaveDepartmentLists();
    void departmentListSharesOutTheValueChangedMeanwhile();
    void movesKeepTheirOrderBetweenWorkstations();
    void saveOverARecordMovedMeanwhileIsTold();
    void amountsBeyondTheLimitAreErrors();
    void retiredRecordTakesNoWrite();
    void valueChangedRecordKeepsItsReceipt();
};

void TestAssetProcedures::postingLeavesRecordsAsTheWindowsNeedThem()
{
    AssetFixture f;
    const qint64 receipt = f.postedReceipt();
    const QList<qint64> records = f.records(receipt);
    // The fixture's receipt has 2 units of one line, and posting makes one record per unit.
    QCOMPARE(records.size(), 2);
    // The fixture passes no monthly rate, so posting derives it from the 6-year life. An existing
    // comment says five years, but the line's life is not set here. With five years, 100 / 60
    // months = 1.666… is stored rounded as 1.67.
    QCOMPARE(f.column(records[0], QStringLiteral("YZJL00")),
             QStringLiteral("1.67")); // five years, two decimals
    // The contract number written onto the receipt line before posting reaches the record.
    QCOMPARE(f.column(records[0], QStringLiteral("HTH000")), QStringLiteral("HT-2024-01"));
    // the accessory lines carry who wrote them, so that the attachment list shows them
    QCOMPARE(f.rows(QStringLiteral("select ZJBZ00||'/'||CZY000 from SB_DAFJ00 where DAXXID=:ID"),
                    {{QStringLiteral("ID"), records[0]}}),
             QStringList{QStringLiteral("1/1002")});
    // The record keeps the id of the receipt line it came from, which the rewrite case then checks
    // is kept.
    QVERIFY(!f.column(records[0], QStringLiteral("RCMXID")).isEmpty());
}

void TestAssetProcedures::rewriteKeepsWhatIsNullAndStoresNamesAsCodes()
{
    AssetFixture f;
    const qint64 record = f.records(f.postedReceipt()).first();
    // Remembered so the rewrite below can show that passing AD_RCMXID as 0 leaves the origin
    // untouched.
    const QString line = f.column(record, QStringLiteral("RCMXID"));
    // The method, purchase mode, condition and kind go in as names. The checks below read back
    // what the procedure stored for each.
    const QVariantHash out = call(f.db(), QStringLiteral("SP_SB_DAXX00_REG000"),
                                  rewrite(record, {{"AD_YZ0000", "1000"},
                                                   {"AD_JCZL00", "50"},
                                                   {"AS_ZJFFMC", "平均年限法"},
                                                   {"AS_CGFS00", "询价采购"},
                                                   {"AS_WHQK00", "完好"},
                                                   {"AS_JDLBMC", "购入"},
                                                   {"AS_JJYT00", "医疗"},
                                                   {"AS_FPH000", ""},
                                                   {"AD_RCMXID", 0},
                                                   {"AS_QCZJ00", QVariant()},
                                                   {"AS_KCBZ00", QVariant()}}));
    // The rewrite passed. From here on, the checks read back each column it touched or was meant
    // to leave alone.
    QCOMPARE(refusal(out), QString());
    // The residual 50 of a value of 1000 is stored as 50 / 1000 × 100 = 5.
    QCOMPARE(f.column(record, QStringLiteral("JCZL00")), QStringLiteral("5")); // a percentage of the value
    // The method name was looked up and its code stored. The same holds for the purchase mode, the
    // condition and the kind on the next lines.
    QCOMPARE(f.column(record, QStringLiteral("ZJFF00")), QStringLiteral("31"));
    QCOMPARE(f.column(record, QStringLiteral("CGFS00")), QStringLiteral("2"));
    QCOMPARE(f.column(record, QStringLiteral("WHQK00")), QStringLiteral("1"));
    QCOMPARE(f.column(record, QStringLiteral("JDLB00")), QStringLiteral("41"));
    // The use is stored as the name passed, unlike the four columns above.
    QCOMPARE(f.column(record, QStringLiteral("JJYT00")), QStringLiteral("医疗"));
    QCOMPARE(f.column(record, QStringLiteral("KCBZ00")), QStringLiteral("1"));        // NULL kept it
    QCOMPARE(f.column(record, QStringLiteral("RCMXID")), line);                       // the origin is kept
    QCOMPARE(f.column(record, QStringLiteral("GG0000")), QStringLiteral("BSM-2301")); // not passed
    // An empty string empties the column, whereas a NULL, as for KCBZ00 above, leaves the stored
    // value.
    QCOMPARE(f.column(record, QStringLiteral("FPH000")), QString());                  // emptied

    // a value of zero stores no residual percentage
    call(f.db(), QStringLiteral("SP_SB_DAXX00_REG000"),
         rewrite(record, {{"AD_YZ0000", "0"}, {"AD_JCZL00", "50"}}));
    // With a value of 0 there is no base for a percentage, so the residual of 50 is stored as 0.
    QCOMPARE(f.column(record, QStringLiteral("JCZL00")), QStringLiteral("0"));
    // Both rewrites were uncommitted until here. The rollback returns the record to the state
    // posting left it in.
    f.db().rollback();
}

void TestAssetProcedures::rewriteRefusals_data()
{
    // Each row names one parameter, the value the procedure must refuse for it, and the exact
    // refusal text.
    QTest::addColumn<QString>("param");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown method") << "AS_ZJFFMC"
                                    << "加速折旧法"
                                    << "折旧方法[加速折旧法]不存在，请重新选择！";
    QTest::newRow("unknown condition") << "AS_WHQK00"
                                       << "很好"
                                       << "完好情况[很好]不存在，请重新选择！";
    // rewriteRefusals gives the second record the card SECOND before calling, so asking for it on
    // the first record clashes.
    QTest::newRow("card of another") << "AS_DAH000"
                                     << "SECOND"
                                     << "卡片号[SECOND]已被其他资产使用，请重新输入！";
    // A price that does not parse as a number is refused by name rather than raising a database
    // error.
    QTest::newRow("no number") << "AD_DJ0000"
                               << "12x"
                               << "购入价必须是数字！";
}

void TestAssetProcedures::rewriteRefusals()
{
    QFETCH(QString, param);
    QFETCH(QString, value);
    QFETCH(QString, message);
    AssetFixture f;
    const QList<qint64> records = f.records(f.postedReceipt());
    // The rename is committed so it survives the rollbacks below and stays taken for the whole
    // case.
    f.exec(QStringLiteral("update SB_DA0000 set DAH000='SECOND' where DAXXID=:ID"),
           {{QStringLiteral("ID"), records[1]}});
    f.commit();
    // Read before the call so the check afterwards can show the refused rewrite wrote nothing, not
    // even the card number.
    const QString before = f.column(records[0], QStringLiteral("DAH000"));
    const QVariantHash out =
        call(f.db(), QStringLiteral("SP_SB_DAXX00_REG000"), rewrite(records[0], {{param, value}}));
    QCOMPARE(refusal(out), message);
    QCOMPARE(f.column(records[0], QStringLiteral("DAH000")), before);
    // Undoes whatever the refused call left in the open transaction, so the next calls start from
    // the committed state.
    f.db().rollback();

    // a missing record, and a scrapped one
    QCOMPARE(refusal(call(f.db(), QStringLiteral("SP_SB_DAXX00_REG000"), rewrite(999999, {}))),
             QStringLiteral("该资产档案不存在！"));
    // The scrapped state is left uncommitted, and the procedure sees it because it runs on the
    // same connection.
    f.exec(QStringLiteral("update SB_DA0000 set SFYX00='N', BFRQ00='20240101' where DAXXID=:ID"),
           {{QStringLiteral("ID"), records[0]}});
    QCOMPARE(refusal(call(f.db(), QStringLiteral("SP_SB_DAXX00_REG000"), rewrite(records[0], {}))),
             QStringLiteral("该资产已报废，不能修改档案！"));
    // Undoes the scrapping. The SECOND rename stays, since it was committed.
    f.db().rollback();
}

void TestAssetProcedures::valueLockRefusesChangedValues()
{
    AssetFixture f;
    const qint64 record = f.records(f.postedReceipt()).first();
    // Accumulated depreciation of 200, committed, is what locks the value fields for the calls
    // that follow.
    f.exec(QStringLiteral("update SB_DA0000 set LJZJ00=200 where DAXXID=:ID"),
           {{QStringLiteral("ID"), record}});
    f.commit();
    // The one refusal expected for every changed locked field.
    const QString locked =
        QStringLiteral("该资产已计提折旧，原值、资金、折旧及入账等信息不能再修改，请重新打开档案后再修改！");
    // the same values pass, and so do the other fields
    QCOMPARE(refusal(call(
                 f.db(), QStringLiteral("SP_SB_DAXX00_REG000"),
                 rewrite(record, {{"AD_YZ0000", "12000.00"}, {"AD_LJZJ00", "200"}, {"AS_BZ0000", "ok"}}))),
             QString());
    // A changed value of 13000 against the stored 12000 is refused.
    QCOMPARE(refusal(call(f.db(), QStringLiteral("SP_SB_DAXX00_REG000"),
                          rewrite(record, {{"AD_YZ0000", "13000"}}))),
             locked);
    // The residual is among the locked fields too, even when the value itself is not passed.
    QCOMPARE(
        refusal(call(f.db(), QStringLiteral("SP_SB_DAXX00_REG000"), rewrite(record, {{"AD_JCZL00", "10"}}))),
        locked);
    f.db().rollback();
    // With this system parameter set to Y, the same change of value that was refused above passes.
    setSystemParam(QStringLiteral("ZIZI_ZCXGNXZJ"), QStringLiteral("Y"));
    QCOMPARE(refusal(call(f.db(), QStringLiteral("SP_SB_DAXX00_REG000"),
                          rewrite(record, {{"AD_YZ0000", "13000"}}))),
             QString());
    f.db().rollback();
}

void TestAssetProcedures::departmentsAreAddedClearedAndReplaced()
{
    AssetFixture f;
    const qint64 record = 777; // no record row yet: direct creation registers departments first
    // 60 % and 40 % together make 100 %, so both rows are accepted for the record id 777.
    QCOMPARE(refusal(call(f.db(), QStringLiteral("SP_SB_DAXX00_KSSYDJ"), department(record, kWard, 60, 600))),
             QString());
    QCOMPARE(
        refusal(call(f.db(), QStringLiteral("SP_SB_DAXX00_KSSYDJ"), department(record, kOffice, 40, 400))),
        QString());
    // Rows come back in id order, as "department:percent:amount".
    QCOMPARE(f.departments(record), (QStringList{"301:60:600.00", "101:40:400.00"}));
    // 60 + 40 + 1 = 101 % is over the limit, so the third row is refused.
    QCOMPARE(refusal(call(f.db(), QStringLiteral("SP_SB_DAXX00_KSSYDJ"), department(record, kEyes, 1, 10))),
             QStringLiteral("使用科室的百分比合计不能超过100！"));
    // A department number with no department row is refused by number.
    QCOMPARE(refusal(call(f.db(), QStringLiteral("SP_SB_DAXX00_KSSYDJ"), department(record, 999, 1, 10))),
             QStringLiteral("使用科室[999]不存在！"));
    // a store room uses nothing: its books count what stands there as stock
    QCOMPARE(refusal(call(f.db(), QStringLiteral("SP_SB_DAXX00_KSSYDJ"),
                          department(record, kStore, 40, 400, kOffice))),
             QStringLiteral("科室“设备库房”是库房，不能作为使用部门：库房的账只记在库的资产"));
    // the previous department's row is replaced
    QCOMPARE(refusal(call(f.db(), QStringLiteral("SP_SB_DAXX00_KSSYDJ"),
                          department(record, kEyes, 40, 400, kOffice))),
             QString());
    // The ward's row is untouched, and the office's 40 % and 400.00 pass over to 303.
    QCOMPARE(f.departments(record), (QStringList{"301:60:600.00", "303:40:400.00"}));
    // the clearing call ends them all
    QCOMPARE(refusal(call(f.db(), QStringLiteral("SP_SB_DAXX00_KSSYDJ"), department(record, 0, 0, 0))),
             QString());
    QCOMPARE(f.departments(record), QStringList());
    f.db().rollback();
}

void TestAssetProcedures::refusedDepartmentLeavesTheListAsItWas()
{
    AssetFixture f;
    // The first record of the receipt is issued to the ward, so it has one active row: 301 at 100
    // % of 12000.00.
    const qint64 record = f.records(f.postedReceipt()).first();
    f.issued(record);
    // the third department is refused: the list and the record stay as they were
    const QList<DepartmentListRules::Row> rows{
        {QStringLiteral("301"), QStringLiteral("心内科"), QStringLiteral("30")},
        {QStringLiteral("101"), QStringLiteral("设备科"), QStringLiteral("30")},
        {QStringLiteral("999"), QStringLiteral("无此科"), QStringLiteral("40")}};
    // DepartmentListRules::save shows an error dialog on refusal. The script accepts it so the
    // call can return.
    MessageDialogs::Script script;
    script.handleDialog([](QDialog &dialog) { dialog.accept(); }); // the error dialog
    // The whole list is saved in one go, with the record's value passed in cents: 1200000 is
    // 12000.00.
    QVERIFY(!DepartmentListRules::save(record, QStringLiteral("20240301"), rows, 1200000));
    // The refused third row undid the first two rows as well.
    QCOMPARE(f.departments(record), QStringList{QStringLiteral("301:100:12000.00")});
    QCOMPARE(f.column(record, QStringLiteral("KSSYSL")), QStringLiteral("1"));
    // The failed save left no open transaction on the fixture's connection.
    QVERIFY(!f.db().inTransaction());

    // a whole list: amounts in cents, the last the rest; the record keeps its department while the
    // list names it
    f.exec(QStringLiteral("update SB_DA0000 set YZ0000 = 1000.01 where DAXXID = :ID"),
           {{QStringLiteral("ID"), record}});
    f.commit();
    // 100001 cents are split 50/50. The first row gets 50000.5 rounded to 50001, which is 500.01.
    // The last row gets the rest, 100001 − 50001 = 50000, which is 500.00.
    QVERIFY(
        DepartmentListRules::save(record, QStringLiteral("20240301"),
                                  {{QStringLiteral("101"), QStringLiteral("设备科"), QStringLiteral("50")},
                                   {QStringLiteral("301"), QStringLiteral("心内科"), QStringLiteral("50")}},
                                  100001));
    QCOMPARE(f.departments(record), (QStringList{"101:50:500.01", "301:50:500.00"}));
    // The record's count of using departments follows the list: 2.
    QCOMPARE(f.column(record, QStringLiteral("KSSYSL")), QStringLiteral("2"));
    // The record stays at 301 because the new list still names it, and so no transfer row is
    // written, as the next check shows.
    QCOMPARE(f.column(record, QStringLiteral("SSBM00")), QStringLiteral("301"));
    QCOMPARE(f.value(QStringLiteral("select count(*) from SB_DB0000")).toInt(), 0);
    // a list without it: the record moves to its first row's department, booked as a transfer
    QVERIFY(DepartmentListRules::save(
        record, QStringLiteral("20240301"),
        {{QStringLiteral("101"), QStringLiteral("设备科"), QStringLiteral("100")}}, 100001));
    // A single row takes 100 % of the full 1000.01, with no rounding rest.
    QCOMPARE(f.departments(record), QStringList{"101:100:1000.01"});
    // Both the department and the location move to 101.
    QCOMPARE(f.column(record, QStringLiteral("SSBM00")) + QLatin1Char(':') +
                 f.column(record, QStringLiteral("CFDD00")),
             QStringLiteral("101:101"));
    // Exactly one transfer row is written, from 301 to 101, with DBDBZ0 set to 2.
    QCOMPARE(f.rows(QStringLiteral("select YKSBH0||'>'||XKSBH0||':'||DBDBZ0 from SB_DB0000")),
             QStringList{QStringLiteral("301>101:2")});
    QVERIFY(!f.db().inTransaction());
}

void TestAssetProcedures::saveWhoseDepartmentFailsLeavesTheRecord()
{
    AssetFixture f;
    const qint64 record = f.records(f.postedReceipt()).first();
    f.issued(record);
    AssetEditRules::SaveRequest request;
    request.record = record;
    // The remark is part of the same save as the department. Its absence afterwards shows that the
    // record's rewrite was undone along with the failed registration.
    request.params = {{QStringLiteral("AD_DAXXID"), record},
                      {QStringLiteral("AS_CZBZ00"), QStringLiteral("2")},
                      {QStringLiteral("AS_BZ0000"), QStringLiteral("saved?")},
                      {QStringLiteral("AD_SSBM00"), QStringLiteral("999")}};
    // The save also registers the department against the previous one, here the ward, on top of
    // rewriting the record.
    request.registerDepartment = true;
    request.department = QStringLiteral("999");
    request.previousDepartment = QString::number(kWard);
    request.value = QStringLiteral("12000");
    // Runs the rewrite and the registration of the unknown department 999 as one save.
    const AssetEditRules::SaveOutcome outcome = AssetEditRules::save(request);
    QVERIFY(!outcome.saved);
    // The refusal is the message of the department step, not of the record rewrite.
    QCOMPARE(outcome.message, QStringLiteral("使用部门[999]不存在！"));
    QCOMPARE(f.column(record, QStringLiteral("BZ0000")), QString());
    // The record is still at 301 with its one row, as the issue left it.
    QCOMPARE(f.column(record, QStringLiteral("SSBM00")), QStringLiteral("301"));
    QCOMPARE(f.departments(record), QStringList{QStringLiteral("301:100:12000.00")});
    QVERIFY(!f.db().inTransaction());
}

// A rewrite names a store (the record windows once passed the user's department): the record keeps
// the store that keeps it, in store or in use; only a stock document moves it to another.
void TestAssetProcedures::rewriteKeepsTheStore()
{
    AssetFixture f;
    const QList<qint64> records = f.records(f.postedReceipt());
    // Only the second record is issued, so the loop covers one record still in store and one in
    // use.
    f.issued(records.at(1));
    for (const qint64 record : records) {
        // Passes the office as the store, which the procedure accepts without refusing.
        QCOMPARE(refusal(call(f.db(), QStringLiteral("SP_SB_DAXX00_REG000"),
                              rewrite(record, {{"AS_CKBH00", kOffice}, {"AS_BZ0000", "edited at 101"}}))),
                 QString());
        // The store stays 201 for both records, whatever the rewrite passed.
        QCOMPARE(f.column(record, QStringLiteral("CKBH00")), QString::number(kStore));
        QCOMPARE(f.column(record, QStringLiteral("BZ0000")), QStringLiteral("edited at 101"));
    }
    f.commit();
    // After the commit, the store's stock view counts one record, the one never issued. The
    // rewrites moved nothing into or out of stock.
    QCOMPARE(f.value(QStringLiteral("select count(*) from VW_KC_ZCKCS00 where CKBH00=:S"),
                     {{QStringLiteral("S"), kStore}})
                 .toInt(),
             1);
    // The list of the register's rules that the database breaks. An empty list means all of them
    // hold.
    const QStringList broken = RegisterInvariants::check(f.db());
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
}

// The record window gives a record in use issued long ago another department: the new department's
// use starts on the day of the move, in one active row, not at the record's in-use date.
void TestAssetProcedures::moveStartsTheDepartmentsUseThatDay()
{
    AssetFixture f;
    const qint64 record = f.records(f.postedReceipt()).first();
    f.issued(record);
    // Together with the next update, this dates the record's use and the ward's row back to
    // 20240301, so the in-use date and the day of the move differ.
    f.exec(QStringLiteral("update SB_DA0000 set QYRQ00='20240301' where DAXXID=:ID"),
           {{QStringLiteral("ID"), record}});
    f.exec(QStringLiteral("update SB_SYKS00 set KSQYRQ='20240301' where DAXXID=:ID"),
           {{QStringLiteral("ID"), record}});
    f.commit();
    // the move an hour after the issue
    OracleFunctions::setServerClockOffsetMs(3600 * 1000);
    // Restores the offset even when a failed QCOMPARE returns from the case early.
    const auto back = qScopeGuard([] { OracleFunctions::setServerClockOffsetMs(0); });
    AssetEditRules::SaveRequest request;
    request.record = record;
    request.params = {{QStringLiteral("AD_DAXXID"), record},
                      {QStringLiteral("AS_CZBZ00"), QStringLiteral("2")},
                      {QStringLiteral("AD_SSBM00"), QStringLiteral("302")}};
    request.registerDepartment = true;
    request.department = QStringLiteral("302");
    request.previousDepartment = QString::number(kWard);
    // The record's in-use date is passed in, but the new row must not start on it.
    request.inUseDate = QStringLiteral("20240301");
    request.value = QStringLiteral("12000");
    const AssetEditRules::SaveOutcome outcome = AssetEditRules::save(request);
    QVERIFY2(outcome.saved, qPrintable(outcome.message));
    QCOMPARE(f.departments(record), QStringList{QStringLiteral("302:100:12000.00")});
    // Today by the database clock, which is what the new row's start date must equal.
    const QString today =
        Field::valueText(f.value(QStringLiteral("select to_char(sysdate,'yyyymmdd') from dual")));
    QCOMPARE(
        f.rows(QStringLiteral("select BMBH00||':'||KSQYRQ from SB_SYKS00 where DAXXID=:ID and SYZT00='Y'"),
               {{QStringLiteral("ID"), record}}),
        QStringList{QStringLiteral("302:") + today});
    // The record's own in-use date is left as it was.
    QCOMPARE(f.column(record, QStringLiteral("QYRQ00")), QStringLiteral("20240301"));
    // the old department's row ended, the new one's in force: the registration after the move takes
    // the row the move gave the department, and a save of the same department again keeps it
    const auto everyRow = [&f, record] {
        return f.rows(
            QStringLiteral("select BMBH00||':'||SYZT00 from SB_SYKS00 where DAXXID=:ID order by SYKSID"),
            {{QStringLiteral("ID"), record}});
    };
    // The move ended the ward's row and added one active row for 302, rather than rewriting the
    // old row.
    QCOMPARE(everyRow(), (QStringList{QStringLiteral("301:N"), QStringLiteral("302:Y")}));
    request.params.insert(QStringLiteral("AS_BZ0000"), QStringLiteral("saved again"));
    // Saving again with the same department as the previous one must keep the 302 row rather than
    // end it and start another.
    request.previousDepartment = QStringLiteral("302");
    const AssetEditRules::SaveOutcome again = AssetEditRules::save(request);
    QVERIFY2(again.saved, qPrintable(again.message));
    // Still two rows: the second save added none.
    QCOMPARE(everyRow(), (QStringList{QStringLiteral("301:N"), QStringLiteral("302:Y")}));
    QCOMPARE(f.departments(record), QStringList{QStringLiteral("302:100:12000.00")});
    const QStringList broken = RegisterInvariants::check(f.db());
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
}

// A record in a store room goes into use by an issue only: a rewrite that gives it a using
// department, the use status or the stock flag of one in use, and a department registered for it,
// are refused and change nothing; the rest of a rewrite and the clearing call pass.
void TestAssetProcedures::storeRecordGoesIntoUseOnlyByAnIssue()
{
    AssetFixture f;
    // This record is never issued, so it stays in the store room.
    const qint64 record = f.records(f.postedReceipt()).first();
    const QString refused = QStringLiteral("该资产尚在库房，只能由出库单出库使用，不能登记使用部门！");
    const struct
    {
        const char *param;
        QVariant value;
    } rewrites[] = {{"AD_SSBM00", kWard}, {"AD_SYZT00", "2"}, {"AS_KCBZ00", "3"}, {"AS_KCBZ00", ""}};
    // Each refused rewrite is rolled back before the next, so every one starts from the record as
    // posting left it.
    for (const auto &r : rewrites) {
        const QVariantHash out = call(f.db(), QStringLiteral("SP_SB_DAXX00_REG000"),
                                      rewrite(record, {{r.param, r.value}, {"AS_BZ0000", "used?"}}));
        QCOMPARE(refusal(out), refused);
        f.db().rollback();
    }
    // Registering a department directly is refused for a store record too.
    QCOMPARE(
        refusal(call(f.db(), QStringLiteral("SP_SB_DAXX00_KSSYDJ"), department(record, kWard, 100, 12000))),
        refused);
    // The clearing call passes on a record in store, since it gives the record no department.
    QCOMPARE(refusal(call(f.db(), QStringLiteral("SP_SB_DAXX00_KSSYDJ"), department(record, 0, 0, 0))),
             QString());
    // Emptying the department and setting status 1 give the record nothing to use, so this rewrite
    // passes with its remark.
    QCOMPARE(refusal(call(f.db(), QStringLiteral("SP_SB_DAXX00_REG000"),
                          rewrite(record, {{"AD_SSBM00", ""}, {"AD_SYZT00", "1"}, {"AS_BZ0000", "kept"}}))),
             QString());
    f.commit();
    // Stock flag 1, no department, status 1 and the remark: the record is still a store record.
    QCOMPARE(f.value(QStringLiteral("select KCBZ00||':'||nvl(SSBM00,'')||':'||SYZT00||':'||BZ0000 from "
                                    "SB_DA0000 where DAXXID=:ID"),
                     {{QStringLiteral("ID"), record}})
                 .toString(),
             QStringLiteral("1::1:kept"));
    QCOMPARE(f.departments(record), QStringList());
    const QStringList broken = RegisterInvariants::check(f.db());
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
}

void TestAssetProcedures::accessoriesKeepTheFlagInStep()
{
    AssetFixture f;
    const qint64 record = f.records(f.postedReceipt()).first();
    const QString value = f.column(record, QStringLiteral("YZ0000"));
    // The one accessory row posting wrote for the record: one lead.
    const QString line = f.rows(QStringLiteral("select DAFJID from SB_DAFJ00 where DAXXID=:ID"),
                                {{QStringLiteral("ID"), record}})
                             .first();
    // Flag "2" changes the existing row to 2 leads at 0.1.
    QVariantHash params{{QStringLiteral("AD_DAFJID"), line},     {QStringLiteral("AD_DAXXID"), record},
                        {QStringLiteral("AD_XLH000"), 1},        {QStringLiteral("AD_SBID00"), 1002},
                        {QStringLiteral("AS_SBMC00"), "导联线"}, {QStringLiteral("AD_SL0000"), 2},
                        {QStringLiteral("AD_DJ0000"), "0.1"},    {QStringLiteral("AD_CZY000"), kKeeper},
                        {QStringLiteral("AS_ZJBZ00"), "2"},      {QStringLiteral("AS_CZBZ00"), "2"}};
    QCOMPARE(refusal(call(f.db(), QStringLiteral("SP_SB_DAXX00_FJREG0"), params)), QString());
    // The row's total is recomputed as 2 × 0.1 = 0.2.
    QCOMPARE(f.rows(QStringLiteral("select ZJE000 from SB_DAFJ00 where DAFJID=:ID"),
                    {{QStringLiteral("ID"), line}}),
             QStringList{QStringLiteral("0.2")});
    // Flag "3" removes the row.
    params.insert(QStringLiteral("AS_CZBZ00"), QStringLiteral("3"));
    QCOMPARE(refusal(call(f.db(), QStringLiteral("SP_SB_DAXX00_FJREG0"), params)), QString());
    // With its only accessory row gone, the record's flag changes to 2.
    QCOMPARE(f.column(record, QStringLiteral("FJBZ00")), QStringLiteral("2"));
    // Removing the same row again is refused.
    QCOMPARE(refusal(call(f.db(), QStringLiteral("SP_SB_DAXX00_FJREG0"), params)),
             QStringLiteral("该附件记录不存在或已被删除！"));
    // Flag "1" writes the row again from the same parameters.
    params.insert(QStringLiteral("AS_CZBZ00"), QStringLiteral("1"));
    QCOMPARE(refusal(call(f.db(), QStringLiteral("SP_SB_DAXX00_FJREG0"), params)), QString());
    // Once there is a row again, the flag returns to 1.
    QCOMPARE(f.column(record, QStringLiteral("FJBZ00")), QStringLiteral("1"));
    QCOMPARE(f.column(record, QStringLiteral("YZ0000")), value); // the value is left as it is
    f.db().rollback();
}

void TestAssetProcedures::paymentsStopAtTheUnpaidRest()
{
    AssetFixture f;
    f.postedReceipt(QStringLiteral("HT-A"), 2, 12000); // 24000 + two leads of 100
    // One cent over the unpaid 24200.00 is refused, and the message names both amounts.
    QCOMPARE(refusal(call(f.db(), QStringLiteral("SP_SB_DAXX00_FQFKQK"),
                          payment(QStringLiteral("HT-A"), "24200.01"))),
             QStringLiteral("付款金额[24200.01]超过了未付款金额[24200.00]！"));
    // A payment of zero is refused before it is compared with the unpaid rest.
    QCOMPARE(
        refusal(call(f.db(), QStringLiteral("SP_SB_DAXX00_FQFKQK"), payment(QStringLiteral("HT-A"), "0"))),
        QStringLiteral("付款金额必须大于零！"));
    // Paying exactly the unpaid rest passes.
    QCOMPARE(refusal(call(f.db(), QStringLiteral("SP_SB_DAXX00_FQFKQK"),
                          payment(QStringLiteral("HT-A"), "24200"))),
             QString());
    // With nothing left unpaid, any further amount is refused as paid in full.
    QCOMPARE(
        refusal(call(f.db(), QStringLiteral("SP_SB_DAXX00_FQFKQK"), payment(QStringLiteral("HT-A"), "1"))),
        QStringLiteral("该合同的金额已付清！"));
    f.db().rollback();
}

void TestAssetProcedures::twoWorkstationsPayOneContract()
{
    AssetFixture f;
    f.postedReceipt(QStringLiteral("HT-B"), 1, 1000); // 1100 owed
    // A second connection, standing for another workstation.
    auto second = f.openSecond();
    const int savedTimeout = BusyWait::timeout();
    // Bounds how long the second connection waits on the first's lock. The old timeout is restored
    // after the join.
    BusyWait::setTimeout(5000);
    // the first holds its payment uncommitted while the second tries; the second waits, then sees it
    QCOMPARE(
        refusal(call(f.db(), QStringLiteral("SP_SB_DAXX00_FQFKQK"), payment(QStringLiteral("HT-B"), "700"))),
        QString());
    QString secondRefusal;
    std::thread other([&] {
        // The second's outcome counts whether it comes as a refusal or as a database error, such
        // as an ended wait.
        try {
            secondRefusal = refusal(
                call(*second, QStringLiteral("SP_SB_DAXX00_FQFKQK"), payment(QStringLiteral("HT-B"), "700")));
            second->commit();
        } catch (const DbError &e) {
            secondRefusal = e.message();
            second->rollback();
        }
    });
    // Gives the second call time to start and block on the first's payment before that payment is
    // committed.
    QThread::msleep(200);
    // Committing releases the first's hold. The second then sees 700 paid and only 400 unpaid.
    f.commit();
    other.join();
    BusyWait::setTimeout(savedTimeout);
    // The second payment of 700 did not pass, since 700 + 700 = 1400 is over the 1100 owed.
    QVERIFY(!secondRefusal.isEmpty());
    // Only the first payment was written.
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_FK0000 where HTH000='HT-B'")), 1);
}

void TestAssetProcedures::twoWorkstationsSaveDepartmentLists()
{
    AssetFixture f;
    const qint64 record = f.records(f.postedReceipt()).first();
    f.issued(record);
    auto second = f.openSecond();
    const int savedTimeout = BusyWait::timeout();
    BusyWait::setTimeout(5000);
    // each saves a whole list in one unit of work; the record ends with one of them, whole
    call(f.db(), QStringLiteral("SP_SB_DAXX00_KSSYDJ"), department(record, 0, 0, 0));
    call(f.db(), QStringLiteral("SP_SB_DAXX00_KSSYDJ"), department(record, kWard, 50, 6000));
    call(f.db(), QStringLiteral("SP_SB_DAXX00_KSSYDJ"), department(record, kOffice, 50, 6000));
    // The second connection clears and writes 303 alone, then commits or rolls back if the
    // database raises.
    std::thread other([&] {
        try {
            call(*second, QStringLiteral("SP_SB_DAXX00_KSSYDJ"), department(record, 0, 0, 0));
            call(*second, QStringLiteral("SP_SB_DAXX00_KSSYDJ"), department(record, kEyes, 100, 12000));
            second->commit();
        } catch (const DbError &) {
            second->rollback();
        }
    });
    QThread::msleep(200);
    f.commit();
    other.join();
    BusyWait::setTimeout(savedTimeout);
    const QStringList list = f.departments(record);
    // Whichever connection wins, the record ends with one list whole, never rows of both.
    QVERIFY2(list == QStringList{QStringLiteral("303:100:12000.00")} ||
                 list == (QStringList{QStringLiteral("301:50:6000.00"), QStringLiteral("101:50:6000.00")}),
             qPrintable(list.join(QLatin1Char(','))));
}

// The department list saved with the amounts of the value its window showed, after another
// workstation changed the value: the shares are of the value the record has.
void TestAssetProcedures::departmentListSharesOutTheValueChangedMeanwhile()
{
    AssetFixture f;
    const qint64 record = f.records(f.postedReceipt()).first();
    f.issued(record);
    auto second = f.openSecond();
    // The other workstation raises the value to 13000 and commits before the list is saved.
    QCOMPARE(refusal(call(*second, QStringLiteral("SP_SB_DAXX00_ZCZJTZ"),
                          {{QStringLiteral("AD_DAXXID"), record},
                           {QStringLiteral("AS_ZJFSMC"), "购入"},
                           {QStringLiteral("AD_XGNX00"), 5},
                           {QStringLiteral("AD_XYZ000"), "13000"},
                           {QStringLiteral("AD_XYZJL0"), 1.67},
                           {QStringLiteral("AD_CZZJ00"), 0},
                           {QStringLiteral("AD_KJXMZJ"), 0},
                           {QStringLiteral("AD_QTZJ00"), "13000"},
                           {QStringLiteral("AD_CZY000"), kKeeper},
                           {QStringLiteral("AS_XGYY00"), "加装"}})),
             QString());
    second->commit();
    // The save passes the 12000.00 the window showed, which is 1200000 cents.
    QVERIFY(
        DepartmentListRules::save(record, QStringLiteral("20240301"),
                                  {{QStringLiteral("301"), QStringLiteral("心内科"), QStringLiteral("60")},
                                   {QStringLiteral("101"), QStringLiteral("设备科"), QStringLiteral("40")}},
                                  1200000));
    // The shares are taken of the stored 13000: 60 % gives 7800.00 and 40 % gives 5200.00, not
    // 7200.00 and 4800.00.
    QCOMPARE(f.departments(record), (QStringList{"301:60:7800.00", "101:40:5200.00"}));
    const QStringList broken = RegisterInvariants::check(f.db());
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
}

// Two workstations move one record in turn, through saves of its record: the first with a clock
// learned 0.9 s ahead of the database's, the second 0.9 s behind (neither far enough for the
// program to count it a clock moved on purpose). The second move is stamped no earlier than the
// first, so it is the record's last move, and the record stands where it took it.
void TestAssetProcedures::movesKeepTheirOrderBetweenWorkstations()
{
    AssetFixture f;
    const qint64 record = f.records(f.postedReceipt()).first();
    f.issued(record);
    auto second = f.openSecond();
    // The offset the program learned from the database. The two moves shift it by ±0.9 s, and the
    // guard puts it back.
    const qint64 learned = OracleFunctions::serverClockOffsetMs();
    const auto back = qScopeGuard([learned] { OracleFunctions::setServerClockOffsetMs(learned); });
    // One move per call: a rewrite of the record's department, committed straight away so the
    // other connection sees it.
    auto move = [record](HisConnection &db, int to) {
        const QString refused =
            refusal(call(db, QStringLiteral("SP_SB_DAXX00_REG000"),
                         rewrite(record, {{"AD_SSBM00", QString::number(to)}, {"AD_LRR000", kKeeper}})));
        db.commit();
        return refused;
    };
    // The first workstation's clock runs 0.9 s ahead of the database.
    OracleFunctions::setServerClockOffsetMs(learned + 900);
    QCOMPARE(move(f.db(), kOffice), QString());
    // The second workstation's clock runs 0.9 s behind, so its raw stamp could fall before the
    // first's.
    OracleFunctions::setServerClockOffsetMs(learned - 900);
    QCOMPARE(move(*second, 302), QString());
    // Each move wrote one transfer row with DBDBZ0 '2', read here in id order as "department date
    // time".
    const QStringList moves =
        f.rows(QStringLiteral("select XKSBH0||' '||DBSPRQ||' '||DBSPSJ from SB_DB0000 where DAXXID=:ID "
                              "and DBDBZ0='2' order by DBID00"),
               {{QStringLiteral("ID"), record}});
    QCOMPARE(moves.size(), 2);
    // mid(4) drops the three-digit department and its space, leaving the date and time, which are
    // compared as text.
    QVERIFY2(moves[0].mid(4) <= moves[1].mid(4), qPrintable(moves.join(QLatin1String(", "))));
    // The record stands where the later move took it.
    QCOMPARE(f.column(record, QStringLiteral("SSBM00")), QStringLiteral("302"));
    const QStringList broken = RegisterInvariants::check(f.db());
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
}

// The record window's save, made of what the window read before, over a record that another
// workstation moved (or shared out) meanwhile: told what changed, and nothing of it written; the
// record stays as the other workstation left it.
void TestAssetProcedures::saveOverARecordMovedMeanwhileIsTold()
{
    AssetFixture f;
    const QList<qint64> records = f.records(f.postedReceipt());
    auto second = f.openSecond();
    // Each case: what the other workstation does meanwhile, the departments it leaves, and the
    // text the refusal must contain.
    const struct
    {
        const char *name;
        std::function<void(qint64)> meanwhile;
        QStringList departments; // as the other workstation left them
        QString told;            // what the refusal names
    } cases[] = {
        {"moved to another department",
         [&](qint64 record) {
             QCOMPARE(refusal(call(*second, QStringLiteral("SP_SB_DAXX00_REG000"),
                                   rewrite(record, {{"AD_SSBM00", "302"}, {"AD_LRR000", kKeeper}}))),
                      QString());
         },
         {QStringLiteral("302:100:12000.00")},
         QStringLiteral("使用部门由心内科改为骨科")},
        {"shared out with another department",
         [&](qint64 record) {
             // The other workstation clears the list and shares the record 50/50 between the ward
             // and the office. It then sets the record's count of departments to match.
             for (const QVariantHash &share :
                  {department(record, 0, 0, 0), department(record, kWard, 50, 6000),
                   department(record, kOffice, 50, 6000)})
                 QCOMPARE(refusal(call(*second, QStringLiteral("SP_SB_DAXX00_KSSYDJ"), share)), QString());
             second->exec(QStringLiteral("update SB_DA0000 set KSSYSL = 2 where DAXXID = :ID"),
                          {{QStringLiteral("ID"), record}});
         },
         {QStringLiteral("301:50:6000.00"), QStringLiteral("101:50:6000.00")},
         QStringLiteral("使用科室数由1改为2")},
    };
    // Each case uses its own record of the receipt, so the first case's change does not meet the
    // second.
    for (int k = 0; k < 2; ++k) {
        const auto &c = cases[k];
        const qint64 record = records.at(k);
        // Issued here rather than before the loop, so each record is at the ward when its snapshot
        // is read.
        f.issued(record);
        // what the record window read: the record at the ward, alone there
        AssetEditRules::SaveRequest request;
        request.record = record;
        // The save as the window would build it from what it read: the record at the ward, with a
        // remark to show whether anything was written.
        request.params = rewrite(
            record, {{"AD_SSBM00", QString::number(kWard)}, {"AS_BZ0000", "saved?"}, {"AD_LRR000", kKeeper}});
        request.registerDepartment = true;
        request.department = QString::number(kWard);
        request.previousDepartment = QString::number(kWard);
        request.value = QStringLiteral("12000");
        // The record as it stands now, taken before the other workstation's change, is passed with
        // the save so the procedure can compare it with what it finds.
        request.params.insert(RecordAsLoaded::kParameter, RecordAsLoaded::read(record));
        c.meanwhile(record);
        // The other change is committed before the save, so the save meets it.
        second->commit();
        const AssetEditRules::SaveOutcome outcome = AssetEditRules::save(request);
        QVERIFY2(!outcome.saved, c.name);
        // The message must name what changed, not just refuse.
        QVERIFY2(outcome.message.contains(c.told), qPrintable(outcome.message));
        // The remark, which the other workstation did not touch, was not written either.
        QCOMPARE(f.column(record, QStringLiteral("BZ0000")), QString());
        QCOMPARE(f.departments(record), c.departments);
        QVERIFY(!f.db().inTransaction());
    }
    const QStringList broken = RegisterInvariants::check(f.db());
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
}

// An amount beyond the limit raises the error a column of fixed precision raises, on either engine,
// whichever procedure takes it: nothing of the call is written and the register keeps its rules.
void TestAssetProcedures::amountsBeyondTheLimitAreErrors()
{
    AssetFixture f;
    const qint64 receipt = f.postedReceipt();
    const qint64 record = f.records(receipt).first();
    f.issued(record);
    const struct
    {
        const char *procedure;
        std::function<QVariantHash()> params;
    } cases[] = {
        {"SP_SB_DAXX00_REG000",
         [&] {
             // 1e20 is far over the limit of the value column.
             return rewrite(record, {{"AD_YZ0000", "1e20"}});
         }},
        {"SP_SB_DAXX00_REG000",
         [&] {
             // 16 integer digits with cents, also over the limit of the price column.
             return rewrite(record, {{"AD_DJ0000", "1000000000000000.01"}});
         }},
        {"SP_SB_DAXX00_GHKP",
         [&] {
             // A change of card to a new record id, with price and value both over the limit.
             return QVariantHash{
                 {QStringLiteral("AD_DAXXID"), record},
                 {QStringLiteral("AD_GHHDAI"), f.db().nextVal(QStringLiteral("SQ_SB_DA0000_DAXXID"))},
                 {QStringLiteral("AD_GHHDAB"), QStringLiteral("NEW-1")},
                 {QStringLiteral("AD_DJ0000"), "100000000000000000000"},
                 {QStringLiteral("AD_YZ0000"), "100000000000000000000"}};
         }},
        {"SP_SB_DAXX00_KSSYDJ", [&] { return department(record, kWard, 100, 1e20); }},
        {"SP_SB_DAXX00_FQFKQK", [&] { return payment(QStringLiteral("HT-2024-01"), "10000000000"); }},
        {"SP_SB_DAXX00_ZCZJTZ",
         [&] {
             // A value change to 1e20, with the whole amount as other funds.
             return QVariantHash{
                 {QStringLiteral("AD_DAXXID"), record},  {QStringLiteral("AS_ZJFSMC"), "购入"},
                 {QStringLiteral("AD_XGNX00"), 5},       {QStringLiteral("AD_XYZ000"), "1e20"},
                 {QStringLiteral("AD_XYZJL0"), 1.67},    {QStringLiteral("AD_CZZJ00"), 0},
                 {QStringLiteral("AD_KJXMZJ"), 0},       {QStringLiteral("AD_QTZJ00"), "1e20"},
                 {QStringLiteral("AD_CZY000"), kKeeper}, {QStringLiteral("AS_XGYY00"), "调整"}};
         }},
        {"SP_SB_DAXX00_WXREG0",
         [&] {
             // A repair row with a repair amount over the limit.
             return QVariantHash{
                 {QStringLiteral("AD_WXID00"), f.db().nextVal(QStringLiteral("SQ_SB_WX0000_WXID00"))},
                 {QStringLiteral("AD_DAXXID"), record},
                 {QStringLiteral("AS_SXYY00"), "故障"},
                 {QStringLiteral("AS_WXQK00"), "修复"},
                 {QStringLiteral("AD_ZXJE00"), 0},
                 {QStringLiteral("AD_WXJE00"), "1e20"},
                 {QStringLiteral("AS_CZBZ00"), "1"},
                 {QStringLiteral("AD_CZY000"), kKeeper}};
         }},
    };
    // The tables any of these procedures might write. Their row counts must not move.
    const QStringList tables{QStringLiteral("SB_DA0000"), QStringLiteral("SB_SYKS00"),
                             QStringLiteral("SB_FK0000"), QStringLiteral("SB_ZCZJTZ"),
                             QStringLiteral("SB_WX0000")};
    // The counts of all tables as one text such as "n/n/n/n/n", so a single comparison covers them
    // all.
    const auto counts = [&] {
        QStringList all;
        for (const QString &table : tables)
            all << f.value(QStringLiteral("select count(*) from %1").arg(table)).toString();
        return all.join(QLatin1Char('/'));
    };
    const QString countsBefore = counts();
    // The record's rows before any call, compared with the rows after each one.
    const RegisterInvariants::Snapshot before = RegisterInvariants::recordRows(f.db(), {record});
    for (const auto &c : cases) {
        const QString name = QLatin1String(c.procedure);
        QVariantHash params = c.params();
        // Each call must throw. If it returns, even with a refusal, the case fails by the
        // procedure's name.
        try {
            ProcedureRegistry::call(name, f.db(), params);
            QFAIL(qPrintable(name + QStringLiteral(" took an amount beyond the limit")));
        } catch (const DbError &e) {
            // The message carries the Oracle precision error and the limit text from Money, and
            // the error is classed as a constraint.
            QVERIFY2(e.message().contains(QStringLiteral("ORA-01438")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(Money::limitText()), qPrintable(e.message()));
            QCOMPARE(e.kind(), DbError::Kind::Constraint);
        }
        // The rollback leaves the counts and the record's rows exactly as they were before the
        // call.
        f.db().rollback();
        QCOMPARE(counts(), countsBefore);
        QCOMPARE(RegisterInvariants::compare(before, RegisterInvariants::recordRows(f.db(), {record}), name),
                 QStringList());
    }

    // a receipt that holds such a price is not posted
    StockDocSetup::Header header;
    header.store = kStore;
    header.keeper = kKeeper;
    header.responsible = kBuyer;
    header.date = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    const qint64 absurd = StockDocSetup::insertHeader(header);
    // One line at a price of 1e20, which posting must refuse.
    StockDocSetup::insertLines(absurd, {{1001, 1, 1e20}});
    try {
        StockDoc::postReceipt(absurd, kKeeper, kStore);
        QFAIL("a receipt at a price beyond the limit was posted");
    } catch (const DbError &e) {
        QVERIFY2(e.message().contains(Money::limitText()), qPrintable(e.message()));
    }
    // The failed posting left no records for the receipt.
    QCOMPARE(f.value(QStringLiteral("select count(*) from SB_DA0000 where RCKID0=:ID"),
                     {{QStringLiteral("ID"), absurd}})
                 .toInt(),
             0);
    // The receipt keeps status '1', not the '2' that valueChangedRecordKeepsItsReceipt expects of
    // a posted receipt.
    QCOMPARE(f.value(QStringLiteral("select SHBZ00 from SB_RCK000 where RCKID0=:ID"),
                     {{QStringLiteral("ID"), absurd}})
                 .toString(),
             QStringLiteral("1"));
    QCOMPARE(RegisterInvariants::check(f.db()), QStringList());
}

// A record whose value was changed in the store keeps its receipt posted: its cancel would void the
// record and leave the value change booked at the store on a card that no book counts any more.
void TestAssetProcedures::valueChangedRecordKeepsItsReceipt()
{
    AssetFixture f;
    // One monitor at 6349.62, on its own contract.
    const qint64 receipt = f.postedReceipt(QStringLiteral("HT-2024-03"), 1, 6349.62);
    const qint64 record = f.records(receipt).first();
    // The first name in the change-kind list serves as the kind of the value change.
    const QString kind =
        Field::valueText(f.value(QStringLiteral("select min(MC0000) from VW_SB_ZDLBZD"))).trimmed();
    // The value rises to 7704.56 while the record is still in the store, and is committed below.
    QCOMPARE(refusal(call(f.db(), QStringLiteral("SP_SB_DAXX00_ZCZJTZ"),
                          {{QStringLiteral("AD_DAXXID"), record},
                           {QStringLiteral("AD_CZY000"), kKeeper},
                           {QStringLiteral("AS_ZJFSMC"), kind},
                           {QStringLiteral("AD_XGNX00"), 5},
                           {QStringLiteral("AD_XYZ000"), 7704.56},
                           {QStringLiteral("AD_XYZJL0"), 1.67},
                           {QStringLiteral("AD_CZZJ00"), 0},
                           {QStringLiteral("AD_KJXMZJ"), 0},
                           {QStringLiteral("AD_QTZJ00"), 7704.56}})),
             QString());
    f.commit();
    // The record's rows before the cancel is tried.
    const RegisterInvariants::Snapshot before = RegisterInvariants::recordRows(f.db(), {record});
    QString refused;
    // The cancel must be refused. It raises a DbError whose message is compared below.
    try {
        StockDoc::cancelPosting(StockDoc::Kind::Receipt, receipt, kKeeper);
    } catch (const DbError &e) {
        refused = e.message();
    }
    QCOMPARE(refused, QStringLiteral("该入库单的资产已出库或已变动，不能取消审核！"));
    // The receipt stays at status '2', still posted.
    QCOMPARE(f.status(receipt), QStringLiteral("2"));
    // The refused cancel changed none of the record's rows.
    QCOMPARE(RegisterInvariants::compare(before, RegisterInvariants::recordRows(f.db(), {record}),
                                         QStringLiteral("after the refused cancel")),
             QStringList());
    const QStringList broken = RegisterInvariants::check(f.db());
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
}

// Creates the application and runs each private slot of the class, including any defined after
// this point.
QTEST_MAIN(TestAssetProcedures)
#include "tst_assetprocedures.moc"

// A window opened on a record before another workstation retired it (re-issued under a new card,
// or disposed of) writes nothing to it: every procedure that writes a record refuses it by name.
void TestAssetProcedures::retiredRecordTakesNoWrite()
{
    AssetFixture f;
    const QList<qint64> records = f.records(f.postedReceipt());
    // This record will be given a new card, leaving the old record behind.
    const qint64 changed = records.at(0);
    const qint64 disposed = records.at(1);
    // Both records are issued, so the disposal below has a using department to name.
    f.issued(changed);
    f.issued(disposed);
    // a record voided with its receipt's cancelled posting
    const qint64 cancelled = f.postedReceipt(QStringLiteral("HT-2024-02"), 1);
    const qint64 voided = f.records(cancelled).first();
    StockDoc::cancelPosting(StockDoc::Kind::Receipt, cancelled, kKeeper);
    // The new record's id is taken from the sequence before the card change that uses it.
    const qint64 newId = f.db().nextVal(QStringLiteral("SQ_SB_DA0000_DAXXID"));
    // The card change moves the first record to a new card, NEW-1.
    QCOMPARE(refusal(call(f.db(), QStringLiteral("SP_SB_DAXX00_GHKP"),
                          {{QStringLiteral("AD_DAXXID"), changed},
                           {QStringLiteral("AD_GHHDAI"), newId},
                           {QStringLiteral("AD_GHHDAB"), QStringLiteral("NEW-1")}})),
             QString());
    // Disposal of the second record on today's date by the database clock, from the ward.
    QCOMPARE(refusal(call(f.db(), QStringLiteral("SP_SB_DAXX00_CZCL00"),
                          {{QStringLiteral("AD_DAXXID"), disposed},
                           {QStringLiteral("AS_BFDH00"), QStringLiteral("CZ-1")},
                           {QStringLiteral("AS_BFFS00"), QStringLiteral("报废")},
                           {QStringLiteral("AS_BFRQ00"),
                            OracleFunctions::serverNow().toString(QStringLiteral("yyyyMMdd"))},
                           {QStringLiteral("AD_SYKSBH"), kWard},
                           {QStringLiteral("AD_CZY000"), kKeeper}})),
             QString());
    // The three retirements are committed, so every write below meets them in the database.
    f.commit();

    // The record id and the keeper, plus whatever one procedure needs.
    const auto event = [](qint64 record, const QVariantHash &more) {
        QVariantHash params{{QStringLiteral("AD_DAXXID"), record}, {QStringLiteral("AD_CZY000"), kKeeper}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            params.insert(it.key(), it.value());
        return params;
    };
    // Each write procedure with parameters it would take for a live record.
    const struct
    {
        const char *procedure;
        std::function<QVariantHash(qint64)> params;
    } writes[] = {
        {"SP_SB_DAXX00_REG000",
         [](qint64 r) {
             return rewrite(r, {{"AD_SSBM00", 302}, {"AS_BZ0000", "moved"}});
         }},
        {"SP_SB_DAXX00_KSSYDJ", [](qint64 r) { return department(r, 302, 100, 12000, kWard); }},
        {"SP_SB_DAXX00_KSSYDJ", [](qint64 r) { return department(r, 0, 0, 0); }},
        {"SP_SB_DAXX00_FJREG0",
         [&](qint64 r) {
             return event(r, {{"AD_DAFJID", 0},
                              {"AS_SBMC00", "导联线"},
                              {"AD_SL0000", 1},
                              {"AD_DJ0000", 10},
                              {"AS_CZBZ00", "1"}});
         }},
        {"SP_SB_DAXX00_SYREG0",
         [&](qint64 r) {
             return event(
                 r, {{"AD_SYID00", 0}, {"AS_TJRQ00", "20240301"}, {"AD_SYKS00", kWard}, {"AS_CZBZ00", "1"}});
         }},
        {"SP_SB_DAXX00_TYQK00",
         [&](qint64 r) {
             return event(r, {{"AS_TYKSRQ", "20240301"},
                              {"AS_TYJSRQ", "20240302"},
                              {"AS_TYYY00", "故障"},
                              {"AS_CZBZ00", "1"}});
         }},
        {"SP_SB_DAXX00_WXREG0",
         [&](qint64 r) {
             return event(r, {{"AD_WXID00", f.db().nextVal(QStringLiteral("SQ_SB_WX0000_WXID00"))},
                              {"AS_SXYY00", "故障"},
                              {"AS_WXQK00", "修复"},
                              {"AS_CZBZ00", "1"}});
         }},
        {"SP_SB_DAXX00_ZLDJTZ",
         [&](qint64 r) {
             return event(r, {{"AS_XZLDJ0", "2"}});
         }},
        {"SP_SB_DAXX00_ZJTZCL",
         [&](qint64 r) {
             return event(r, {{"AS_ZJFFMC", "平均年限法"}, {"AD_XGZJE0", 20}});
         }},
        {"SP_SB_DAXX00_ZCZJTZ",
         [&](qint64 r) {
             return event(r, {{"AS_ZJFSMC", "购入"},
                              {"AD_XGNX00", 5},
                              {"AD_XYZ000", 100},
                              {"AD_XYZJL0", 1.67},
                              {"AD_CZZJ00", 100},
                              {"AD_KJXMZJ", 0},
                              {"AD_QTZJ00", 0}});
         }},
        {"SP_SB_DAXX00_CZCL00",
         [&](qint64 r) {
             return event(r, {{"AS_BFDH00", "CZ-2"},
                              {"AS_BFFS00", "报废"},
                              {"AS_BFRQ00", "20240301"},
                              {"AD_SYKSBH", kWard}});
         }},
    };
    // Every table one of these procedures might write, counted before and after each call.
    const QStringList tables{
        QStringLiteral("SB_DA0000"), QStringLiteral("SB_SYKS00"), QStringLiteral("SB_DAFJ00"),
        QStringLiteral("SB_SY0000"), QStringLiteral("SB_TY0000"), QStringLiteral("SB_WX0000"),
        QStringLiteral("SB_ZLDJTZ"), QStringLiteral("SB_ZJTZ00"), QStringLiteral("SB_ZCZJTZ"),
        QStringLiteral("SB_BF0000"), QStringLiteral("SB_DB0000")};
    const auto counts = [&] {
        QStringList all;
        for (const QString &table : tables)
            all << f.value(QStringLiteral("select count(*) from %1").arg(table)).toString();
        return all.join(QLatin1Char('/'));
    };
    const QString countsBefore = counts();
    const RegisterInvariants::Snapshot before =
        RegisterInvariants::recordRows(f.db(), {changed, disposed, voided, newId});
    // Each retired record with the exact refusal expected. For the disposed record, an empty text
    // means any refusal will do.
    for (const auto &[record, refused] :
         {std::pair{changed, QStringLiteral("该资产已更换卡片，原卡片的档案不能再修改，请在新卡片上操作！")},
          std::pair{disposed, QString()},
          std::pair{voided, QStringLiteral("该资产档案已随入库单的取消审核作废，不能再修改！")}}) {
        for (const auto &w : writes) {
            const QString name = QLatin1String(w.procedure);
            // Each procedure is called on each retired record, and the call is rolled back at once
            // so the next one starts from the committed retirements.
            const QString answer = refusal(call(f.db(), name, w.params(record)));
            f.db().rollback();
            // An empty expected text accepts any non-empty refusal. Otherwise the refusal must
            // match exactly.
            QVERIFY2(refused.isEmpty() ? !answer.isEmpty() : answer == refused,
                     qPrintable(QStringLiteral("%1 on record %2: '%3'").arg(name).arg(record).arg(answer)));
            QCOMPARE(counts(), countsBefore);
        }
    }
    // After all the refused writes, the rows of the three retired records and of the new card are
    // unchanged.
    QCOMPARE(RegisterInvariants::compare(
                 before, RegisterInvariants::recordRows(f.db(), {changed, disposed, voided, newId}),
                 QStringLiteral("after the refusals")),
             QStringList());
    const QStringList broken = RegisterInvariants::check(f.db());
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
}
