#pragma once

// What "the books agree" means for the asset register, as one check a test runs on a database of
// either engine: check(connection) reads the register and returns every rule it breaks, in words
// ("" nowhere: an empty list is a register that agrees with itself). A test that changes the
// register calls it after its work, besides checking the rows it wrote.
//
// Two rules are about what a change did rather than how the register stands, so a test that makes
// the change takes a Snapshot around it: a cancelled posting leaves every row it touched as it was
// before the posting (Snapshot before posting, compare after the cancel), and a closed month
// changes no more (Snapshot of the month's rows after the closing, compare after every later step).

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantHash>

class HisConnection;

class RegisterInvariants
{
public:
    // Every violation of the register's standing rules, in words (see the rules in the .cpp).
    static QStringList check(HisConnection &connection);

    // The groups of rules, each on its own (check runs them all).
    static QStringList checkUsingDepartments(HisConnection &connection);
    static QStringList checkLastMoves(HisConnection &connection);
    // The use state of every valid record against its suspension periods.
    static QStringList checkSuspensionStates(HisConnection &connection);
    static QStringList checkStock(HisConnection &connection);
    // The stores' summary, of every store room and of each, against the records in store.
    static QStringList checkStoreBooks(HisConnection &connection);
    static QStringList checkDepreciation(HisConnection &connection);
    static QStringList checkChangeLines(HisConnection &connection);
    // Each posted receipt line against the records its posting made: its amount their value as made.
    static QStringList checkReceiptLines(HisConnection &connection);
    static QStringList checkMonthEnd(HisConnection &connection);
    // Each closing's fund rows against the month's depreciation rows: the month's fund summary by
    // department, row for row (checkMonthEnd runs it).
    static QStringList checkClosingFigures(HisConnection &connection);
    // No change line of a store dated in a closed month, or before it, booked after the closing.
    static QStringList checkClosedMonths(HisConnection &connection);
    // No record left the register (a posted scrap or disposal) on a date in a store's closed month,
    // or before it, by a posting booked after the closing (checkClosedMonths runs it).
    static QStringList checkClosedScrapDates(HisConnection &connection);
    // Every change line that takes an asset from a place, or books its value there, is where the
    // asset counted just before it (by its lines in the order booked): no posted document whose
    // card stood elsewhere at its posting.
    static QStringList checkPostedWhereTheyStood(HisConnection &connection);
    static QStringList checkCategorySummary(HisConnection &connection);
    // The reports of the period (dates "YYYYMMDD", from the first day's start to the last day's
    // end), run as their windows run them: the general and the department increase and decrease
    // summaries (the latter also of the depreciating assets and of the others apart), the department
    // ledger of every department, the distribution by department and the
    // fund summary of each depreciated month, each adding up and, when no change line comes after
    // the period, closing at the register by the rule of places (see the .cpp).
    static QStringList checkReports(HisConnection &connection, const QString &from, const QString &to);
    // The reports of the latest month that has change lines or depreciation rows (check() runs it).
    static QStringList checkLatestReports(HisConnection &connection);
    // The reports of every month from the first change line or depreciation row to the last: a
    // pass over every report for each month, for the end of a long test or life rather than every
    // step.
    static QStringList checkPeriods(HisConnection &connection);
    // The rules about single records (using departments, last moves, suspensions, depreciation) for
    // the given records only: the check after a step of a long life that touched them, the rules
    // about the whole register (stock, change lines, summaries, month-end) waiting for the next
    // check().
    static QStringList checkRecords(HisConnection &connection, const QList<qint64> &records);

    // Rows of tables as text, keyed by table and row key, for the rules about a change.
    struct Snapshot
    {
        // table -> row key -> the row's columns as "COLUMN=value" joined by '|'
        QHash<QString, QHash<QString, QString>> tables;
    };

    // The rows of the register's tables that belong to the records (every row of SB_DA0000,
    // SB_SYKS00, SB_GDZCZJ of one of them), with the columns that `ignored` names left out (the
    // stamps a posting and its cancel leave behind by design).
    static Snapshot recordRows(HisConnection &connection, const QList<qint64> &records,
                               const QStringList &ignored = {});
    // The register as a posting and its cancel leave it, for "a cancel puts back what the posting
    // changed": the rows of the records (recordRows), their documents of transfer and scrap or
    // disposal (SB_DB0000, SB_BF0000), their stock document lines (SB_RCKMX0) and the events of
    // their life (use, suspension, repairs with their parts, attachments), and, of the whole
    // register, every change line (VW_SB_GDZCMX) and the stock (VW_KC_ZCKCS00, vw_SB_DA0000_HZ).
    static Snapshot registerRows(HisConnection &connection, const QList<qint64> &records,
                                 const QStringList &ignored = {});
    // Every row of the register's tables whose date lies in the month (YYYYMM): change lines of
    // VW_SB_GDZCMX dated in it, the month's depreciation rows and month-end rows.
    static Snapshot monthRows(HisConnection &connection, const QString &yearMonth);
    // The differences of two snapshots, in words, each prefixed by `what`.
    static QStringList compare(const Snapshot &before, const Snapshot &after, const QString &what);
};
