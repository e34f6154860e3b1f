/*
 * Runs spreadsheet reports by name. OpenReportByName reads the report's row from XT_BBMC00 into
 * the shared ptPrivateReportInfo, then opens the parameter window when xt_bbcs00 lists parameters
 * for it, and otherwise the viewer. The viewer is a SheetWindow whose Fill runs SheetReportFill on
 * its own query and loads the result into the book. Both windows are built under a wait cursor and
 * then run modally.
 */
#include "UnitShowReport.h"

#include "DbError.h"
#include "F1Book.h"
#include "HisPublic.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "SheetReport.h"
#include "UnitParamForm.h"

#include <QApplication>

namespace {

// The hourglass while a window is made and shown.
struct WaitCursor
{
    // Being a scoped object, the cursor is also restored when construction throws.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

bool OpenReportByName(const QString &reportName)
{
    // Runs before the lookup, so it also happens when the name turns out to be unknown.
    InitReportConstParams();
    Query report;
    report.SetSQL(QStringLiteral(
        "Select BBXH00,XSSJY0,QSHS00,QSLS00,QSBT00,XSLS00 from XT_BBMC00 where BBMC00=:BBMC00"));
    report.setParam(QStringLiteral("BBMC00"), reportName);
    report.Open();
    if (report.IsEmpty()) {
        ShowErrorMessage(SystemTitle(), QStringLiteral("无此报表，请退出！"));
        return false;
    }
    // Cleared only once the report is known to exist; an unknown name leaves the previous report's
    // info untouched.
    ClearReportParams();
    ptPrivateReportInfo.ReportName = reportName;
    ptPrivateReportInfo.ShowCols = int(report.FieldByName(QStringLiteral("XSLS00")).AsInteger());
    // The display statement is stored with a trailing space appended.
    ptPrivateReportInfo.DisplaySQL =
        report.FieldByName(QStringLiteral("XSSJY0")).AsString() + QLatin1Char(' ');
    ptPrivateReportInfo.FirstRow = int(report.FieldByName(QStringLiteral("QSHS00")).AsInteger());
    ptPrivateReportInfo.FirstCol = int(report.FieldByName(QStringLiteral("QSLS00")).AsInteger());

    Query params;
    params.SetSQL(QStringLiteral("select * from xt_bbcs00 where bbxh00=:bbxh00"));
    params.setParam(QStringLiteral("bbxh00"), report.FieldByName(QStringLiteral("BBXH00")).Value());
    params.Open();
    // A single parameter row is enough to route the report through the parameter window.
    if (!params.IsEmpty())
        ShowParamForm(reportName);
    else
        ShowReportForm(reportName);
    return true;
}

void ShowParamForm(const QString &reportName)
{
    std::unique_ptr<TfrmParamForm> form;
    {
        // The wait cursor covers only construction; it is gone again before the modal window waits
        // for the user.
        WaitCursor wait;
        form = std::make_unique<TfrmParamForm>(reportName);
    }
    MessageDialogs::execDialog(*form);
}

void ShowReportForm(const QString &reportName)
{
    std::unique_ptr<TfrmShowReport> viewer;
    {
        WaitCursor wait;
        viewer = std::make_unique<TfrmShowReport>();
        viewer->setWindowTitle(reportName);
        // A DbError from the first fill leaves this block, and the unique_ptr destroys the
        // half-made viewer before it is shown.
        viewer->Fill(true);
    }
    viewer->setWindowState(Qt::WindowMaximized);
    MessageDialogs::execDialog(*viewer);
}

TfrmShowReport::TfrmShowReport(QWidget *parent) : SheetWindow(parent), m_data(std::make_unique<Query>())
{
    setObjectName(QStringLiteral("frmShowReport"));
    // Setting a handler also makes the refresh button visible for this window.
    Commands->setRefresh([this] { ToolBtnReplyClick(); });
}

TfrmShowReport::~TfrmShowReport() = default;

void TfrmShowReport::Fill(bool firstFill)
{
    setWindowTitle(ptPrivateReportInfo.ReportName);
    SheetReportFill fill(*m_data);
    const SheetReportFill::Result result = fill.run(firstFill);
    // Any other result leaves the previous sheet and selection as they were; NoRows still loads
    // the sheet.
    if (result != SheetReportFill::Result::Done && result != SheetReportFill::Result::NoRows)
        return; // the sheet stays as it was
    F1Book1->SetSheet(fill.sheet());
    // The selection is collapsed to the single cell at the report's configured first row and
    // column.
    F1Book1->SetSelection(ptPrivateReportInfo.FirstRow, ptPrivateReportInfo.FirstCol,
                          ptPrivateReportInfo.FirstRow, ptPrivateReportInfo.FirstCol);
}

void TfrmShowReport::ToolBtnReplyClick()
{
    try {
        // A refresh reports DbError with its statement; the first fill in ShowReportForm lets it
        // propagate instead.
        Fill(false);
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), e.message(), e.sql());
    }
}
