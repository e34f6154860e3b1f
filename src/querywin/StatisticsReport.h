#pragma once

#include "ChangeLines.h"
#include "QueryWindow.h"

#include <QDateTime>
#include <QHash>
#include <functional>

class DataGrid;
class Query;
class QDateEdit;
class QTimeEdit;
class StoredProc;

// The conditions of one statistics run, kept with its run id: the drill-down and the prints of
// the rows shown describe that run, not what has been typed into the filters since.
struct StatisticsConditions
{
    QDateTime from; // the period, with its times
    QDateTime to;
    bool byMonth = false;          // the period is one whole month
    QString mode;                  // the window's display or counting mode
    QHash<QString, QString> texts; // the filters' texts at the run, trimmed, by control name
    int store = -1;                // the store input of the run (-1: every store)

    QString fromDate() const { return from.date().toString(QStringLiteral("yyyyMMdd")); }
    QString fromTime() const { return from.time().toString(QStringLiteral("HH:mm:ss")); }
    QString toDate() const { return to.date().toString(QStringLiteral("yyyyMMdd")); }
    QString toTime() const { return to.time().toString(QStringLiteral("HH:mm:ss")); }
    QString text(const QString &control) const { return texts.value(control); }
    // "2026年11月" for a month, else "2026-11-01 至 2026-11-30".
    QString periodText() const;
    // The whole month: from its first day at the start time to its last day at the end time.
    static StatisticsConditions month(int year, int month, const QTime &start, const QTime &end);
};

// The base of the statistics report windows (the summaries, the cross-tabs, the distribution
// ledgers): a query window whose list is the lines of the last successful statistics run in the
// work table BM_SBTJ00_TEMP. A window builds its filters and grids, and for "统计(&U)" fills its
// procedure's inputs and calls RunStatistics with the conditions it ran for; the base runs the
// procedure (a refusal is shown as "操作失败" and leaves the rows shown), keeps the run id and the
// conditions together, and reads the lines through LinesStatement. What follows works on the kept
// run: drill-down requests (DrillDown, the period filled from the run), the marker rows drawn in
// fuchsia (MarkRows), "打印(&T)" through PrintGrid with the signature line (PrintSigned) and
// "打印(&P)" through the report page TfrmMZSF_PreviewSFRBB (PrintReportPage).
class StatisticsReport : public QueryWindow
{
    Q_OBJECT
public:
    bool HasRun() const { return m_hasRun; }
    double RunId() const { return m_runId; }
    const StatisticsConditions &RunConditions() const { return m_run; }

    // The grid's rows for which the predicate holds are drawn in fuchsia.
    using MarkerRow = std::function<bool(const Query &query, int row)>;
    static void MarkRows(DataGrid *grid, const MarkerRow &isMarker);
    // Marker rows by name: " 小计", "  总计", "总计", "合计" (trimmed) in the field.
    static bool IsTotalName(const QString &name);

protected:
    StatisticsReport(const QString &windowName, const QString &caption, QueryDescription description,
                     QWidget *parent);

    // The select of the kept run's lines; it binds :lvID0000 to RunId().
    virtual BoundStatement LinesStatement() const = 0;

    // Runs the procedure with the inputs the window has set. On success the run id and the
    // conditions are kept and the lines read (true); a refusal shows "操作失败" with both messages
    // and keeps what was shown; a database error shows the error dialog. Either failure: false.
    bool RunStatistics(StoredProc &procedure, const StatisticsConditions &conditions);
    // Keeps a run made (or stored) elsewhere as the run shown, and reads its lines.
    void ShowRun(double runId, const StatisticsConditions &conditions);
    // Reads the lines of the kept run again (after a change of display mode, say).
    void ReadLines();
    // Forgets the run: the rows are closed and the prints and drill-down have nothing.
    void ClearRun();

    // The change lines behind a cell, over the kept run's period unless the request names one.
    QWidget *DrillDown(ChangeLinesRequest request) const;
    // The grid's current cell as a query row and a column (0 where none is current), for the
    // drill-down; false before a run, when the run has no line besides its total, or without a
    // current row.
    bool DrillCell(const DataGrid *grid, int &row, int &column) const;

    // The period's edits "edFromDate", "edFromTime", "edToDate" and "edToTime", made on the
    // window: the dates at the server's today, the times at the statistics day's start and end
    // (SF_TJKSSJ, SF_TJJSSJ; 08:00:00 and 17:00:00 where those are no time).
    struct PeriodEdits
    {
        QDateEdit *fromDate = nullptr;
        QTimeEdit *fromTime = nullptr;
        QDateEdit *toDate = nullptr;
        QTimeEdit *toTime = nullptr;
    };
    PeriodEdits CreatePeriodEdits();

    // "打印(&T)": PrintGrid of the grid with the signature footer.
    void PrintSigned(const DataGrid *grid, const QString &title, const QString &subtitle) const;
    // "打印(&P)": the report page TfrmMZSF_PreviewSFRBB built from the grid's visible columns, on
    // the user's page, with the title, the period line, "单位：元", the user as 制表人 (and the
    // login store and "科室负责人：" where the hospital's variant is "1"); lblYY as given. A
    // failure shows "系统出现故障!请稍后重试!" (caption "警告").
    void PrintReportPage(const DataGrid *grid, const QString &title, const QString &period,
                         const QString &lblYY = QString()) const;

private:
    double m_runId = 0;
    bool m_hasRun = false;
    StatisticsConditions m_run;
};
