/*
 * Runs a statistics procedure and opens the lines it wrote. Run executes the procedure and
 * collects the run id and the two messages from its output parameters, OpenRun reopens a query on
 * that run's lines, and RunAndOpen joins the two and stops at a refusal.
 */
#include "StatisticsRun.h"

#include "DbError.h"
#include "HisPublic.h"
#include "Query.h"
#include "StoredProc.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "TextUtil.h"

namespace StatisticsRun {

int StoreParam()
{
    return Param_SB_KCDWSFFK == QLatin1String("Y") ? LoginState.CurDeptID : -1;
}

Outcome Run(StoredProc &procedure)
{
    procedure.ExecProc();
    Outcome outcome;
    outcome.runId = procedure.param(QStringLiteral("ad_ID0000")).toDouble();
    // Only the trimmed user message decides a refusal, so a message of spaces alone counts as
    // success.
    outcome.userMessage = TextUtil::delphiTrim(procedure.paramText(QStringLiteral("as_YHMSG0")));
    outcome.systemMessage = procedure.paramText(QStringLiteral("as_SYSMSG"));
    return outcome;
}

void OpenRun(Query &query, const QString &select, double runId)
{
    // The check comes before Close, so a select without the parameter leaves the query's rows
    // open.
    if (!select.contains(QLatin1String(":lvID0000"), Qt::CaseInsensitive))
        throw DbError(QStringLiteral("the lines of a statistics run are read by :lvID0000"), select);
    query.Close();
    query.SetSQL(select);
    query.setParam(QStringLiteral("lvID0000"), runId);
    query.Open();
}

bool RunAndOpen(StoredProc &procedure, Query &query, const QString &select, double *runId)
{
    const Outcome outcome = Run(procedure);
    if (outcome.refused()) {
        ShowErrorMessage(QStringLiteral("操作失败"), outcome.userMessage, outcome.systemMessage);
        return false;
    }
    // A null runId pointer is allowed, and then only the query is opened.
    if (runId)
        *runId = outcome.runId;
    OpenRun(query, select, outcome.runId);
    return true;
}

} // namespace StatisticsRun
