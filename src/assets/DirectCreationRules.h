#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantHash>
#include <QtGlobal>

#include <optional>

class HisConnection;

// Direct creation of asset records: one card and a quantity become one record per unit, each with
// the same accessory lines and its using departments. The department rows come from the window's
// single department or from the split dialog (number, name, percent, quantity). The whole save is
// one unit of work: a refusal at any record leaves no record, accessory line or using department.
namespace DirectCreation {

struct DepartmentRow
{
    QString number;
    QString name;
    QString percent;
    QString quantity;
};

struct AccessoryLine
{
    QString catalogueId; // SBID00
    QString name;
    QString specification;
    QString model;
    QString unit;
    QString quantity;
    QString price;
    QString remark;
};

// The number of records a save creates: 1 for the area category, else the quantity, which must be
// a whole number above 0 (none otherwise).
std::optional<int> recordCount(const QString &quantity, bool areaCategory);

// The rows that count: those with a department number.
QList<DepartmentRow> countedRows(const QList<DepartmentRow> &rows);

// The check of the department rows before anything is written: "" when they pass, else the message
// (in use without a counted row; percents of the counted rows that do not add up to exactly 100).
QString checkDepartmentRows(const QList<DepartmentRow> &rows, bool inUse);

// Fills row 1 (index 0) as the save does: without a percent it gets "100"; with "100" or none it
// gets the quantity ("1" for the area category).
void completeFirstRow(QList<DepartmentRow> &rows, const QString &quantity, bool areaCategory);

// One using department of a record with its shares in cents.
struct Share
{
    QString department;
    double percent = 0;
    qint64 value = 0;
    qint64 fiscal = 0;  // 财政资金
    qint64 science = 0; // 科教资金
    qint64 other = 0;   // 其他资金
};

// One record to create: the department it belongs to (SSBM00) and its using departments.
struct PlannedRecord
{
    QString department;
    QList<Share> shares;
    bool shared = false;
};

struct Amounts
{
    qint64 value = 0;
    qint64 fiscal = 0;
    qint64 science = 0;
    qint64 other = 0;
};

// The records of a save of `count` records over the department rows: for each of the first
// `count` rows that has a quantity, one record per unit (a part of a unit counts as one). When
// fewer records are made than rows have a quantity, every record is shared over all rows with a
// number and a percent, each share being the percentage of the value and of each fund rounded to
// the cent, the last row taking what the others leave; otherwise a record belongs wholly to its row.
QList<PlannedRecord> plan(const QList<DepartmentRow> &rows, int count, bool areaCategory,
                          const Amounts &amounts);
// The refusal of department rows whose quantities do not make `count` records as plan() makes them
// (each row's part of a unit taken as a whole one: 0.5 and 1.5 of 2 would make 3); "" when they
// make `count`.
QString checkRecordsOfRows(const QList<DepartmentRow> &rows, int count, bool areaCategory);

// The values every directly created record gets whatever the card says: SYBZ00 "1", no receipt
// line, quantity 1, no accumulated depreciation, issued for use (KCBZ00 "3", SYZT00 2), created
// directly (JDBZ00 "2"), stock-in, stock-out and entry stamps of now by the login user, the login
// office, operation "1".
QVariantHash creationDefaults();

struct Request
{
    // SP_SB_DAXX00_REG000's parameters shared by every record; the id, card and file numbers, the
    // department, storage location and department count are set per record.
    QVariantHash record;
    QString storage; // the chosen storage location; "" for none (the record's department then)
    QString assetCode;
    QString firstCard;
    QString firstFile;
    bool drawEachCard = false; // SB_KPH000_SFZD "YN": each further card number drawn anew
    QList<DepartmentRow> departments;
    int count = 1;
    bool areaCategory = false;
    QList<AccessoryLine> accessories;
    QString inUseDate;
    Amounts amounts;
    bool depreciateAtOnce = false; // ZIZI_ZJJDSFZJZJ "Y"
};

struct Outcome
{
    bool saved = false;
    QString message; // a refusal or a database error
    QString detail;
    QList<qint64> records;
    QString nextCard; // the number that follows the last record's
    QString nextFile;
};

// Creates the records as one unit of work on the connection (the shared one by default) and
// commits; rolls everything back at the first refusal or error. Department rows that do not make
// the request's count of records are refused before anything is written (checkRecordsOfRows).
Outcome save(const Request &request, HisConnection *connection = nullptr);

// The card and file numbers that follow a record's in a series.
struct Numbers
{
    QString card;
    QString file;
};
Numbers nextNumbers(const Numbers &previous, const QString &assetCode, bool drawEachCard);

// A manufacturer typed but not picked, added to BM_SBSCCJ in a unit of work of its own with the
// next code and the name's input codes; the country "156" "中国" when none is given. The id, or
// none with the error when the insert failed (nothing of it stays then).
struct AddedManufacturer
{
    std::optional<qint64> id;
    QString error;
};
AddedManufacturer addManufacturer(const QString &name, const QString &countryCode,
                                  const QString &countryName);

// --- the department split dialog ---

// Enter in the split grid's row (index into rows) and column (2 percent, 3 quantity) with the
// total quantity: fills the quantities from the percents (or, for a total of 1 or less, the
// percents from the quantities). "" or the message when a cell is no number.
QString splitEnter(QList<DepartmentRow> &rows, int row, int column, double total);

// The OK check of the split rows (the free input row left out): every row with a department needs
// a percent and a quantity that are numbers other than 0, the percents must add up to exactly 100,
// the quantities to the total, and the rows must make as many records as the total asks for
// (checkRecordsOfRows; one for the area category). The first problem (its row, the column to
// select, the message), or row -1. Empty cells of counted rows become "0"; with a total of exactly
// 1 the quantities follow the percents.
struct SplitProblem
{
    int row = -1;
    int column = -1;
    QString message;
};
SplitProblem checkSplit(QList<DepartmentRow> &rows, double total, bool areaCategory = false);

} // namespace DirectCreation
