#pragma once

#include "BoundStatement.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

class Query;
class UpdateSql;

// The statements and rules of the stocktake windows that need none of their widgets: the register
// as counted (one builder for the entry's snapshot, the counting sheets' grid, layouts and report
// files), the arithmetic of a counted line in cents, the header and line statements of an entered
// stocktake guarded on its status, the review's stamp and the finance interface file. Every value
// (ids, department, dates, category, cut-off, user, store) is bound.
namespace Stocktake {

// Card number of a line for an asset found but not on the register.
inline const QString SurplusCard = QStringLiteral("盘盈资产");
// Status of an entered stocktake; a reviewed one is "2".
inline const QString Entered = QStringLiteral("1");
inline const QString Reviewed = QStringLiteral("2");

// --- the register as counted ---------------------------------------------------------------------

// Conditions on the register; each applies to main and accessory rows alike.
struct RegisterConditions
{
    QVariant store; // CKBH00 (where stores are kept apart); none: every store
    bool byDepartment = false;
    QVariant department; // CFDD00 while byDepartment; null: a department typed, not chosen (no row)
    QString category;    // SBLBMC; empty: every category
    QString cutOff;      // RZRQ00 on or before "YYYYMMDD"; empty: no cut-off
    int nameLength = 0;  // names cut to this many characters (the report files); 0: whole
};

// The register union: main records numbered 1, 2, ... in card-id order as PDXH00, each followed by
// its accessories (unnumbered, the name marked "★"), ordered by location, card and kind. Columns
// PDXH00, ZFBZ00, DAXXID, DAH000, SBID00, SBBH00, SBMC00, JLDW00, GG0000, XH0000, YZ0000, SL0000,
// CFDD00, BMMC00, RZRQ00, BZ0000, SJSL00 (blank), SHRXM0, YZ00HJ (the card's value; 0 on accessories).
BoundStatement registerLines(const RegisterConditions &conditions);

// The counting sheets' summary: the register (main and accessory rows) grouped by department, name,
// unit, spec, model and unit value (and posting date when byPostingDate) with the summed quantity
// SL0000, amount JE0000 and page amount HJJE00 (accessories only with accessoriesInPageTotal), and
// a blank SJSL00; by department and name.
BoundStatement summaryLines(const RegisterConditions &conditions, bool accessoriesInPageTotal,
                            bool byPostingDate);
// The grand total of the summary's page amounts, as JE0000.
BoundStatement summaryTotal(const RegisterConditions &conditions, bool accessoriesInPageTotal);
// The report file's summary: the union with names cut to 23 characters, grouped by name,
// department, posting date, unit, spec, model and unit value with SL0000 and ZJE000 (no cut-off).
BoundStatement summaryFileLines(RegisterConditions conditions);

// --- a counted line ------------------------------------------------------------------------------

// The amounts of one line as the grid shows them; a null QVariant is an empty cell.
struct LineValues
{
    QVariant unitValue;       // DJ0000
    QVariant bookQuantity;    // ZMSL00
    QVariant bookAmount;      // ZMJE00
    QVariant countedQuantity; // SJSL00
    QVariant countedAmount;   // SJJE00
    QVariant diffQuantity;    // YKSL00
    QVariant diffAmount;      // YKJE00
};
// What was typed into a line: its counted quantity or its counted amount.
enum class Typed { Quantity, Amount };
// Recomputes a line after a count was typed. A quantity on a register line: counted amount = unit
// value x counted quantity, rounded to cents once; differences counted - book, the amount exact in
// cents. On a surplus line the counted amount is the one typed. An amount typed on any line is
// kept as typed, and the difference amount follows it (counted - book amount), so that what the
// user typed is never replaced without a word. An empty counted quantity empties what follows
// from it.
LineValues recompute(const LineValues &line, bool surplus, Typed typed = Typed::Quantity);
// Book (and first counted) amount of a register row: unit value x quantity in cents. A product
// beyond the limit of amounts is left as it is (and recompute then leaves the difference empty),
// for countedAmountFault to refuse.
double bookAmount(const QVariant &unitValue, const QVariant &quantity);
// Why a line's counted amount (实际金额) is no amount the system takes; empty when it is one.
QString countedAmountFault(const QVariant &countedAmount);

// The snapshot: appends one line per register row to the lines (in insert state each).
void appendRegisterRows(Query &lines, Query &registerRows, qint64 stocktakeId);
// Puts an asset name chosen for a surplus line into the current line (in edit or insert state).
void putSurplusName(Query &lines, qint64 stocktakeId, const QVariant &nameId, const QString &name,
                    const QString &unit);

// The lines of a stocktake in their order; binds :KCPDID.
QString lineSelectSql();
// The statements of the cached lines: inserts draw their id; changes and deletes touch only lines
// of an entered stocktake.
void setLineStatements(UpdateSql &update);

// --- the header ----------------------------------------------------------------------------------

struct Header
{
    qint64 id = 0;
    QString number;
    QVariant department; // BMBH00; 0 for the whole hospital
    QString date;        // "YYYYMMDD"
    QString time;        // "HH:NN:SS"
    int counter = 0;     // PDR000
};
void insertHeader(const Header &header);
// Department, date and time of an entered stocktake; the rows changed (0 once it was reviewed).
int updateHeader(const Header &header);
// Deletes the stored lines of an entered stocktake (a new snapshot replaces them).
void deleteStoredLines(qint64 id);
// Deletes the lines, then the header, of an entered stocktake. Returns the header rows deleted (0
// once it was reviewed, when nothing is deleted). Raises LinesDeleteFailed or DbError (a conflict
// with another workstation always as DbError).
struct LinesDeleteFailed
{
    QString message;
};
int deleteStocktake(qint64 id);
// The status of a stocktake; empty when there is none.
QString status(qint64 id);

// --- review --------------------------------------------------------------------------------------

// The entered stocktakes of a period, a department and a number, in id order.
BoundStatement entered(const QString &fromDate, const QString &toDate, const QVariant &department,
                       const QString &number);
// Stamps an entered stocktake reviewed, as a unit of work of its own (run again after a conflict
// with another workstation); the rows changed (0 when another user was first).
int review(qint64 id, int reviewer, const QString &date, const QString &time);
// VW_SB_KCPDMX of a stocktake in line order.
BoundStatement printedLines(qint64 id);

// --- the finance interface file --------------------------------------------------------------------

inline const QString FinanceFileName = QStringLiteral("盘点盈亏汇总接口.txt");
inline const QString FinanceHeaderLine = QStringLiteral("摘  要 科目 借方 贷方         科室码 基金码 往来码");
// One line of the file: name, "106", gain and loss, then the fixed codes.
QString financeLine(const QString &name, const QString &gain, const QString &loss);
// The file's text from VW_SB_KCPDMX rows (name, gain and loss by position), lines ended by CR LF,
// encoded in GBK.
QByteArray financeFile(Query &printed);
// The folder the file goes into: Login.INI [other] PDJKWJML, or the working directory.
QString financeFolder(const QString &workstationFolder);
// Writes the file whole or not at all (an earlier file stays as it was); "" or the reason.
QString writeFinanceFile(const QString &path, const QByteArray &content);

} // namespace Stocktake
