#pragma once

#include <QString>

class Query;
class StoredProc;

// The monthly depreciation run as its window starts it: the month comes from the server's date,
// the run is the database's procedure SP_SB_DAXX00_KSSBTQ, and it is one unit of work.
namespace DepreciationRules {

struct RunMonth
{
    int year = 0;
    int month = 0; // 1..12
};

// The server's year and month, read with " select  sysdate  N  from  dual " into the query.
// Raises DbError.
RunMonth ServerMonth(Query &query);

// The month whose rows a run started in `month` writes: the month just ended (February for a run
// in March, December of the year before for one in January), as the procedure takes its month.
RunMonth WrittenMonth(const RunMonth &month);

// "本次计算折旧的月份是:[2024年2月]！" for a run started in March 2024: the month written.
QString MonthLine(const RunMonth &month);

// Runs the procedure for the year and month (given as the window holds them, as text) and the
// operator in one unit of work: committed when it succeeds, rolled back when it fails, so that
// a run reported as done stays done whatever the program does next; run again after a conflict
// with another workstation. Raises DbError (the database's reason) after the rollback.
void RunDepreciation(StoredProc &procedure, const QString &year, const QString &month, int user);

} // namespace DepreciationRules
