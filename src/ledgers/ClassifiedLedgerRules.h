#pragma once

#include "BoundStatement.h"

#include <QDate>
#include <QString>
#include <QVariant>

class Query;

// The statements of the detail classified ledger: the assets in use, one row per asset and using
// department, and the monthly depreciation history of one of them, for the window and for the page.
namespace ClassifiedLedgerRules {

struct Conditions
{
    QString asset;      // asset name, as typed; empty: every asset
    QString department; // using department's name; empty: every department
    bool byDate = false;
    QDate from; // in-use date range, inclusive, with byDate
    QDate to;
    QVariant store; // the store the records must belong to; null: any
};

// The list's statement: every value bound.
BoundStatement ListStatement(const Conditions &conditions);

// Opens the list and adds what is computed from the card in cents: the monthly amount YZJJE0
// (value x monthly rate), the residual value JCZJE0 (value x residual rate), the net share JZ0000
// (net value, or the share when there is none, x the department's percentage) and SLHJ00, the
// record's quantity on its first row only, so that a total counts a shared record once.
void OpenList(Query &list, const BoundStatement &statement);

// The history of a record at one using department (its rows of that department, one a month, and
// those of the departments its share was transferred from, read from the posted transfers), as
// the window shows it: ZJRQ00 the first day of the month after, as a date; YZ0000 the value used.
BoundStatement HistoryStatement(const QVariant &record, const QVariant &department);
// The same rows for the page: ZJRQ00 as the text "YYYYMMDD".
BoundStatement PageHistoryStatement(const QVariant &record, const QVariant &department);

// The grid print's subtitle.
QString PrintSubtitle(const Conditions &conditions);

} // namespace ClassifiedLedgerRules
