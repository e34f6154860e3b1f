#pragma once

#include <QString>

class Query;
class StoredProc;

// The calling protocol of the statistics procedures, which write their result lines into the work
// table BM_SBTJ00_TEMP under a run id they return: the window sets the procedure's inputs (the
// store among them, StoreParam), runs it (Run), and on success reads the lines of that run id
// (OpenRun, the run id bound as :lvID0000); a procedure that refuses leaves the window's rows as
// they were and is told in the error dialog "操作失败" with its two messages (RunAndOpen does it
// all). The work table belongs to the connection's own session: a run takes no write lock and
// sends no commit, and each window reads only the lines of its own run id.
namespace StatisticsRun {

// The store input of a statistics procedure: -1 (every store) unless SB_KCDWSFFK is "Y", then the
// department chosen at login.
int StoreParam();

struct Outcome
{
    double runId = 0;      // ad_ID0000 (or AD_ID0000)
    QString userMessage;   // as_YHMSG0, trimmed: not empty when the procedure refused
    QString systemMessage; // as_SYSMSG
    bool refused() const { return !userMessage.isEmpty(); }
};

// Runs the procedure with the inputs it holds and reads its run id and messages. Raises DbError
// when the database fails.
Outcome Run(StoredProc &procedure);

// Closes the query and opens the lines of the run: the select must name ":lvID0000" (the run id,
// bound as a number). Raises DbError.
void OpenRun(Query &query, const QString &select, double runId);

// Run, then: a refusal shows ShowErrorMessage("操作失败", user message, system message) and returns
// false with the query untouched; otherwise the lines are opened and *runId kept. Raises DbError
// when the database fails.
bool RunAndOpen(StoredProc &procedure, Query &query, const QString &select, double *runId);

} // namespace StatisticsRun
