/*
 * Implements the statistics report base, in which the kept run (its id with its conditions) is the
 * only source of the grid's lines. The constructor points the view's statements at LinesStatement
 * and turns off every automatic query. RunStatistics or ShowRun set the run and then call
 * ReadLines, which refreshes the view, and ClearRun forgets the run. DrillDown and DrillCell read
 * the kept run rather than the filters, and the print helpers hand the grid to the shared print
 * routines.
 */
#include "StatisticsReport.h"
#include "DateEdit.h"

#include "DataGrid.h"
#include "DbError.h"
#include "HisPublic.h"
#include "MessageDialogs.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "SignedGridPrint.h"
#include "StatisticsPagePrint.h"
#include "StatisticsRun.h"
#include "StoredProc.h"
#include "SysUserParams.h"
#include "TextUtil.h"

#include <QDate>
#include <QDateEdit>
#include <QTimeEdit>

QString StatisticsConditions::periodText() const
{
    // A month period shows only the from date's year and month, so the to date is not shown.
    if (byMonth)
        return from.date().toString(QStringLiteral("yyyy")) + QStringLiteral("年") +
               from.date().toString(QStringLiteral("MM")) + QStringLiteral("月");
    return from.date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 至 ") +
           to.date().toString(QStringLiteral("yyyy-MM-dd"));
}

StatisticsConditions StatisticsConditions::month(int year, int month, const QTime &start, const QTime &end)
{
    StatisticsConditions c;
    const QDate first(year, month, 1);
    c.from = QDateTime(first, start);
    // The last day is the first plus daysInMonth() − 1 days. For a 29-day February that is the 1st
    // plus 28 days, the 29th, at the end time.
    c.to = QDateTime(first.addDays(first.daysInMonth() - 1), end);
    c.byMonth = true;
    return c;
}

StatisticsReport::StatisticsReport(const QString &windowName, const QString &caption,
                                   QueryDescription description, QWidget *parent)
    : QueryWindow(
          windowName, caption,
          [&description] {
              // The lines are read after a run, never by the panel's own triggers.
              description.queryAtOpening = false;
              // With all four triggers off, a run is the only thing that fills the list.
              description.queryOnTypeChange = false;
              description.queryOnNumberLeave = false;
              description.queryOnDateChange = false;
              return description;
          }(),
          parent)
{
    // The filter argument is ignored, so every refresh selects the kept run's lines whatever the
    // filters hold now.
    View()->SetStatements([this](const QueryFilter &) { return LinesStatement(); });
}

void StatisticsReport::MarkRows(DataGrid *grid, const MarkerRow &isMarker)
{
    // The predicate is captured by value, so it stays valid after the caller's reference is gone.
    grid->setRowColors([isMarker](const Query &query, int row) {
        RowColors colors;
        if (isMarker(query, row))
            colors.text = QColor(Qt::magenta); // fuchsia
        return colors;
    });
}

bool StatisticsReport::IsTotalName(const QString &name)
{
    // Names are trimmed first, so " 小计" and "  总计" match as well.
    const QString trimmed = TextUtil::delphiTrim(name);
    return trimmed == QStringLiteral("总计") || trimmed == QStringLiteral("小计") ||
           trimmed == QStringLiteral("合计");
}

bool StatisticsReport::RunStatistics(StoredProc &procedure, const StatisticsConditions &conditions)
{
    StatisticsRun::Outcome outcome;
    try {
        outcome = StatisticsRun::Run(procedure);
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("操作失败"), e.message(), e.sql());
        return false;
    }
    // A refusal returns before the state below is touched, so the previous run stays the one shown
    // and printed.
    if (outcome.refused()) {
        ShowErrorMessage(QStringLiteral("操作失败"), outcome.userMessage, outcome.systemMessage);
        return false;
    }
    // The state is set before ReadLines, which returns at once without m_hasRun and whose
    // statement binds RunId().
    m_runId = outcome.runId;
    m_run = conditions;
    m_hasRun = true;
    ReadLines();
    return true;
}

void StatisticsReport::ShowRun(double runId, const StatisticsConditions &conditions)
{
    m_runId = runId;
    m_run = conditions;
    m_hasRun = true;
    ReadLines();
}

void StatisticsReport::ReadLines()
{
    // Before any run there are no lines to read, so the view is left untouched.
    if (!m_hasRun)
        return;
    View()->ForgetCurrent();
    View()->Refresh();
}

void StatisticsReport::ClearRun()
{
    m_hasRun = false;
    m_runId = 0;
    // The list is closed and set on the grid again, so the grid shows no rows until the next run.
    View()->List->Close();
    View()->Grid->setQuery(View()->List);
}

QWidget *StatisticsReport::DrillDown(ChangeLinesRequest request) const
{
    // An empty fromDate means the request names no period, and then all four parts come from the
    // run as yyyyMMdd and HH:mm:ss text. A request with a fromDate keeps its own times, even empty
    // ones.
    if (request.fromDate.isEmpty()) {
        request.fromDate = m_run.fromDate();
        request.fromTime = m_run.fromTime();
        request.toDate = m_run.toDate();
        request.toTime = m_run.toTime();
    }
    return ChangeLines::Open(request);
}

bool StatisticsReport::DrillCell(const DataGrid *grid, int &row, int &column) const
{
    // A run with one line or none is treated as having only its total, so there is nothing to
    // drill into.
    if (!HasRun() || !View()->List->Active() || View()->List->RecordCount() <= 1 || grid->currentRow() < 0)
        return false;
    row = grid->queryRow(grid->currentRow());
    // Without a current column the first column, 0, is used.
    column = grid->currentColumn() < 0 ? 0 : grid->currentColumn();
    return true;
}

namespace {

QTime statisticsTime(const QString &text, const QTime &fallback)
{
    // Only text of the exact form HH:mm:ss parses; any other text gives the fallback.
    const QTime time = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
    return time.isValid() ? time : fallback;
}

} // namespace

StatisticsReport::PeriodEdits StatisticsReport::CreatePeriodEdits()
{
    // The dates start at the server's date rather than the local clock.
    const QDate today = OracleFunctions::serverNow().date();
    PeriodEdits edits;
    edits.fromDate = new DateEdit(today, this);
    edits.fromDate->setObjectName(QStringLiteral("edFromDate"));
    edits.toDate = new DateEdit(today, this);
    edits.toDate->setObjectName(QStringLiteral("edToDate"));
    edits.fromTime = new TimeEdit(statisticsTime(Param_SF_TJKSSJ, QTime(8, 0)), this);
    edits.fromTime->setObjectName(QStringLiteral("edFromTime"));
    edits.toTime = new TimeEdit(statisticsTime(Param_SF_TJJSSJ, QTime(17, 0)), this);
    edits.toTime->setObjectName(QStringLiteral("edToTime"));
    // Seconds are shown because the times are kept and passed on to the minute and second.
    for (QTimeEdit *time : {edits.fromTime, edits.toTime})
        time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return edits;
}

void StatisticsReport::PrintSigned(const DataGrid *grid, const QString &title, const QString &subtitle) const
{
    PrintGridSigned(grid, title, subtitle);
}

void StatisticsReport::PrintReportPage(const DataGrid *grid, const QString &title, const QString &period,
                                       const QString &lblYY) const
{
    StatisticsPageTexts texts;
    texts.title = title;
    texts.conditions = lblYY;
    texts.period = period;
    texts.unit = QStringLiteral("单位：元");
    // The store line still appears only where WZ_YYGXH is "1", as PreviewStatisticsPage checks.
    texts.storeLine = true;
    PreviewStatisticsPage(grid, texts);
}
