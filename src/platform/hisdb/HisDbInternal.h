#pragma once

#include "HisDb.h"

#include <QDateTime>
#include <QString>
#include <QVariantHash>

#include <cstddef>
#include <optional>
#include <vector>

namespace ProcedureKit {
struct Stamp;
}

class HisConnection;
struct sqlite3;

// The pieces of the stand-in database that HisDb puts together. Not for use outside this folder.
namespace HisDbInternal {

// The version of the database this schema makes (XT_DBMS00.DBBB00), which the login checks.
inline const QString kDatabaseVersion = QStringLiteral("05.00.120716");

// The sequence of the booking numbers (JZXH00) of the register's changes
// (ProcedureKit::bookingNumber).
inline constexpr char kBookingSequence[] = "SQ_SB_JZXH00";

// Schema, one part per subsystem. Each part is idempotent and leaves its work uncommitted.
void createShellSchema(HisConnection &connection);         // subsystem 1: system, login, rights, logs
void createPrintingSchema(HisConnection &connection);      // subsystem 3: print templates, reports
void createMasterDataSchema(HisConnection &connection);    // subsystem 4: code lists of the stock documents
void createStockSchema(HisConnection &connection);         // subsystems 5 and 6: stock documents
void createStockTransferSchema(HisConnection &connection); // subsystem 6: transfers and scrapping
void createAssetsSchema(HisConnection &connection);        // subsystem 7: the asset record
void createLedgerSchema(HisConnection &connection);        // subsystem 9: depreciation, ledgers
void createEventSchema(HisConnection &connection);         // subsystem 8: the events of an asset's life

// The declared lengths of names, held alike by either engine (SchemaLengths.cpp). After the tables;
// idempotent.
void createLengthChecks(HisConnection &connection);

// On the database server: the functions the embedded engine registers in C++ (input codes, card
// numbers) and the input-code table they read, identity keys past given keys, and the procedures'
// locks (SchemaServer.cpp). After the tables; idempotent.
void createServerObjects(HisConnection &connection);

// A column that a database made by an earlier version of the schema may lack.
struct AddedColumn
{
    const char *table;
    const char *column;
    const char *type;
};
// Adds the columns the tables lack (ALTER TABLE ... ADD COLUMN).
void addColumnsIfMissing(HisConnection &connection, const AddedColumn *columns, size_t count);
template <size_t N> void addColumnsIfMissing(HisConnection &connection, const AddedColumn (&columns)[N])
{
    addColumnsIfMissing(connection, columns, N);
}

// The connection's own temporary tables (the statistics work table), made when it opens.
void createSessionWorkTables(HisConnection &connection);

// Stored procedures (ProcedureRegistry) and database functions (on one engine handle).
void registerProcedures();
void registerFunctions(sqlite3 *db);
void registerStockProcedures();
void registerStockFunctions(HisConnection &connection);
void registerMasterDataProcedures();
void registerAssetProcedures();
void registerReportProcedures();
void registerDepreciationProcedures();
void registerLedgerProcedures();
// The distribution ledgers' statistics procedures.
void registerDistributionProcedures();
// The increase and decrease summaries (SummaryProcedures.cpp).
void registerSummaryProcedures();
// The fund summary and the month-end closing step (MonthEndProcedures.cpp).
void registerMonthEndProcedures();
// The refusal of a write dated inside a closed month-end period of the store, or before one (its
// date "YYYYMMDD"); empty when the date is open (or no date or store is given).
QString closedPeriodRefusal(HisConnection &connection, const QVariant &store, const QString &date);
// The same for each of the dates a change moves a change line between (its date before the change
// and after it; an empty one is passed over): the first refusal, empty when every date is open.
QString closedPeriodRefusal(HisConnection &connection, const QVariant &store, const QStringList &dates);
// Whether a month's depreciation is closed: the month-end period of any store covers it or comes
// after it (a closing settles the books up to its end). Its rows stay as the closing stored them:
// the run refuses the month and a re-depreciation keeps them.
bool depreciationMonthClosed(HisConnection &connection, int year, int month);
void registerEventProcedures();

// The demo rows of a fresh database (idempotent; uncommitted).
void insertDemoRows(HisConnection &connection);
// The demo's master data (part of the demo rows).
void insertMasterDataDemoRows(HisConnection &connection);
// The demo's rows for the asset register (part of the demo rows).
void insertAssetDemoRows(HisConnection &connection);
// The demo's postings and depreciation months: documents posted through the stand-in procedures
// at dates of last year (idempotent; uncommitted). Needs the demo rows and the procedures.
// The demo's split record and second receipt line and this year's movements of its records (before
// the demo's months are depreciated), and the catch-up (after them).
void insertStatisticsDemoRecords(HisConnection &connection);
void insertStatisticsDemoMovements(HisConnection &connection);
void insertStatisticsDemoCatchUp(HisConnection &connection);
void insertLedgerDemoRows(HisConnection &connection, bool withStatisticsRecords = true);
// The demo's month just ended with a change line of every kind the summaries read (idempotent;
// uncommitted). Needs the ledger demo rows.
void insertSummaryDemoRows(HisConnection &connection);

// The demo's events of the monitor in use and a disposed pump (DemoEvents.cpp).
void insertEventDemoRows(HisConnection &connection);
// The demo's reports: the spreadsheet report and the integrated reports (idempotent; uncommitted).
void insertReportDemoRows(HisConnection &connection);
// The demo's users, rights and secrets (idempotent; uncommitted).
void insertLoginDemoRows(HisConnection &connection, const HisDb::DemoPasswordForms &forms);
// This system's entry in XT_YYXT00 and its modules in XT_XTMK00, where missing (DemoData.cpp).
void insertSystemRows(HisConnection &connection);
void addSiteAdministrator(HisConnection &connection, const HisDb::SiteAdministrator &administrator,
                          const HisDb::DemoPasswordForms &forms);
// The department listed among the store rooms (bm_sbkfb0) where it is missing, under the first
// sequence number of 1, 2, ... that no store room holds (SiteRows.cpp).
void listStoreRoom(HisConnection &connection, qint64 department, const QString &name);

// One line of the statistics work table: its values by column (MC0000, CZRQ00, XM0001, ...).
using WorkLine = QVariantHash;
// A new run id of the statistics work table.
qint64 newStatisticsRun(HisConnection &connection);
// Writes the lines under the run id into the connection's own work table, outside the shared
// transaction (no write lock on the database). Raises DbError.
void writeStatisticsLines(HisConnection &connection, qint64 runId, const std::vector<WorkLine> &lines);

// SP_SB_GETLSH: the next document number of a number key and store, "YYYY" + six digits. A number of
// the scrap or transfer documents is kept with the store that drew it (SB_DJHCK0), in the caller's
// transaction: the store the document belongs to.
QString nextDocumentNumber(HisConnection &connection, const QString &key, qint64 store);

// SP_SB_GetKPH000: the next card number of an asset-name code, the code and four digits.
QString nextCardNumber(HisConnection &connection, const QString &assetCode);
// The next `count` card numbers of an asset-name code, in the order SP_SB_GetKPH000 would hand
// them out one by one, drawn from the code's counter in blocks. Raises DbError as it does.
QStringList nextCardNumbers(HisConnection &connection, const QString &assetCode, int count);
// Retires a record on the date ("YYYYMMDD"): scrap date BFRQ00, no longer valid (SFYX00 'N'), its
// active using-department rows ended and marked with what ended them (TYDH00), so that a cancel
// puts back exactly those. The scrap posting and the disposal of a record both end a record's life
// through it. False when the record is not in the register or was retired already (nothing is
// changed then).
bool retireRecord(HisConnection &connection, qint64 recordId, const QString &date, const QString &endedBy);
// Splits a record's value (in cents) over its active using departments by their shares, the
// remainder on the last, so that their amounts add up to the value (a value change, a card change).
void splitDepartmentAmounts(HisConnection &connection, qint64 recordId, qint64 valueCents);
// Where a record of the register counts, wholly, in the books (the place of its change lines): a
// record in a store room (KCBZ00 '1' or '2') at the room, CFDD00; any other at its department,
// SSBM00, however its using departments share it. The record's row needs KCBZ00, CFDD00, SSBM00.
QVariant recordPlace(const QVariantHash &record);
// Where a card stands, the one rule by which every posting, cancel and disposal decides that a card
// is still where its document takes it from: in the register (valid, no scrap date) and counted at
// the place (recordPlace: a card in store at its store room, one in use at its department). A
// condition over the card's alias `card` and the place the document names (an expression: a column
// of its line, a bound value), true or false however NULL the columns (so it may stand after NOT),
// written so that no index of the card's columns can lead: a statement over a document's lines
// reaches each card by its key.
QString cardStandsAt(const QString &card, const QString &place);
// The card number of the first line, in the document's order, whose card does not stand where the
// line takes it from (cardStandsAt); none when each does. `lines` selects the document's lines as ORD
// (their order), DAXXID (the card; a line without one is named with an empty number) and PLACE.
std::optional<QString> firstCardNotStanding(HisConnection &connection, const QString &lines,
                                            const QVariantHash &params);
// The mark of the using-department rows a scrap document's posting ended.
inline QString scrapEndedBy(const QString &number)
{
    return QStringLiteral("BF:") + number;
}
// The mark of the using-department rows a disposal ended.
inline QString disposalEndedBy(const QString &number)
{
    return QStringLiteral("CZ:") + number;
}

// The refusal of assets in use at a department that is a store room's (bm_sbkfb0), naming the first
// such among the departments that `departments` gives (a SELECT of department numbers, or one bound
// number, ":NAME"); empty when none is. A store room's books count what stands there as its stock,
// so no issue, transfer, move, using department or cancel puts an asset in use there.
QString storeRoomInUseRefusal(HisConnection &connection, const QString &departments,
                              const QVariantHash &params);

// Posts the entered transfer of the number (SP_SB_DBDSH0) for the user: each asset moves to the in
// department with the out department's share of its use. Raises DbError when a row is posted
// already or an asset no longer stands in the out department. A change that books its own move
// (a record's rewrite, a card change) passes the moment it read (`at`), so that the move is posted,
// and the rows of its use end and start, at the moment the change was booked: one reading of the
// clock, not two on either side of a midnight.
void postTransfer(HisConnection &connection, const QString &number, qint64 user,
                  const ProcedureKit::Stamp *at = nullptr);
// The transfer a card change books when it gives a record in use another using department: the
// old card moves there before the new card takes its place (its number, DBDH00).
inline QString cardChangeTransfer(const QString &newCard)
{
    return QStringLiteral("GH:") + newCard;
}
// The transfer a rewrite of a record (SP_SB_DAXX00_REG000) books when it gives a record in use
// another department: its number (DBDH00), after the transfer row's id.
inline QString recordChangeTransfer(qint64 transferRow)
{
    return QStringLiteral("XG:") + QString::number(transferRow);
}
// Whether a transfer is one that a card change or a rewrite of a record booked: it is no document
// of its own, so no cancel undoes it.
inline bool bookedByRecordChange(const QString &number)
{
    return number.startsWith(QLatin1String("GH:")) || number.startsWith(QLatin1String("XG:"));
}

// The mark of the using-department row that a transfer's posting merged into the in department's
// row (the in department held a share already), so that cancelling the posting parts them again.
inline QString transferEndedBy(const QString &number)
{
    return QStringLiteral("DB:") + number;
}

// The name under which the depreciation run and the month-end closing lock a month
// (ProcedureKit::lockName), so that each waits for the other's work on the same month.
inline QString monthLockName(int year, int month)
{
    return QStringLiteral("month %1-%2").arg(year).arg(month, 2, 10, QLatin1Char('0'));
}

// The demo rows are written at moments of the demo's past: the server's clock set to such a moment
// for the life of the object.
class DemoClock
{
public:
    DemoClock();
    ~DemoClock();
    DemoClock(const DemoClock &) = delete;
    DemoClock &operator=(const DemoClock &) = delete;
    void set(const QDateTime &at);

private:
    qint64 m_saved;
};

// Runs a stand-in procedure for the demo rows; a refusal throws with the procedure's message.
void callDemoProcedure(HisConnection &connection, const QString &procedure, QVariantHash params);
// A demo stock document's header (receipt, issue, return) of the store, entered by its keeper at
// 09:00 of the day with the given responsible person; returns its id.
qint64 insertDemoStockHeader(HisConnection &connection, const QString &kind, int type,
                             const QVariant &department, const QDate &day, const QString &remark, int store,
                             int keeper, int responsible);
// The first value of the demo set-up's statement; invalid when it has no row.
QVariant demoValue(HisConnection &connection, const QString &sql, const QVariantHash &params = {});

// The accounts of a site's database server (ServerAccounts.cpp). createServerAccounts connects
// as the service's account (an administrator) and creates the schema owner, the bootstrap account
// and the owner's schema; actAsSchemaOwner makes the connection create everything after it as the
// owner, in its schema; grantFirstStageRights gives the bootstrap account what the first stage of
// the login needs once the tables exist, and stores the owner's password enciphered in XT_DBMS00.
void createServerAccounts(const QString &service, const HisDb::ServerAccounts &accounts);
void actAsSchemaOwner(HisConnection &connection, const HisDb::ServerAccounts &accounts);
void grantFirstStageRights(HisConnection &connection, const HisDb::ServerAccounts &accounts,
                           const HisDb::DemoPasswordForms &forms);

} // namespace HisDbInternal
