#include "StatisticsReport.h"

#include "DataGrid.h"
#include "DbError.h"
#include "GridReport.h"
#include "HisPublic.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "SignedGridPrint.h"
#include "StatisticsRun.h"
#include "StoredProc.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "TextUtil.h"
#include "UnitMZSF_PreviewSFRBB.h"

#include <QDate>

QString StatisticsConditions::periodText() const
{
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
              description.queryOnTypeChange = false;
              description.queryOnNumberLeave = false;
              description.queryOnDateChange = false;
              return description;
          }(),
          parent)
{
    View()->SetStatements([this](const QueryFilter &) { return LinesStatement(); });
}

void StatisticsReport::MarkRows(DataGrid *grid, const MarkerRow &isMarker)
{
    grid->setRowColors([isMarker](const Query &query, int row) {
        RowColors colors;
        if (isMarker(query, row))
            colors.text = QColor(Qt::magenta); // fuchsia
        return colors;
    });
}

bool StatisticsReport::IsTotalName(const QString &name)
{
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
    if (outcome.refused()) {
        ShowErrorMessage(QStringLiteral("操作失败"), outcome.userMessage, outcome.systemMessage);
        return false;
    }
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
    if (!m_hasRun)
        return;
    View()->ForgetCurrent();
    View()->Refresh();
}

void StatisticsReport::ClearRun()
{
    m_hasRun = false;
    m_runId = 0;
    View()->List->Close();
    View()->Grid->setQuery(View()->List);
}

QWidget *StatisticsReport::DrillDown(ChangeLinesRequest request) const
{
    if (request.fromDate.isEmpty()) {
        request.fromDate = m_run.fromDate();
        request.fromTime = m_run.fromTime();
        request.toDate = m_run.toDate();
        request.toTime = m_run.toTime();
    }
    return ChangeLines::Open(request);
}

void StatisticsReport::PrintSigned(const DataGrid *grid, const QString &title, const QString &subtitle) const
{
    PrintGridSigned(grid, title, subtitle);
}

void StatisticsReport::PrintReportPage(const DataGrid *grid, const QString &title, const QString &period,
                                       const QString &lblYY) const
{
    try {
        TfrmMZSF_PreviewSFRBB page;
        // the user's page, A4 where none is set
        const double width = Param_SF_USER_PageWidth.toDouble();
        const double length = Param_SF_USER_PageHeigh.toDouble();
        const bool paper = width > 0 && length > 0;
        page.SetPage(paper ? width : 210, paper ? length : 297,
                     Param_SF_USER_PageDirect != QLatin1String("0"));
        page.Label(QStringLiteral("qrlbHJJE00_L"))->text.clear();
        page.Label(QStringLiteral("qrlbHJJE00_V"))->text.clear();
        page.Label(QStringLiteral("lblYY"))->text = lblYY;
        page.Label(QStringLiteral("QRLabel8"))->text = QStringLiteral("单位：元");
        page.Label(QStringLiteral("lblSFY"))->text = LoginState.CurUserName;
        if (Param_WZ_YYGXH == QLatin1String("1")) {
            page.Label(QStringLiteral("qrlCKMC"))->text =
                QStringLiteral("登陆仓库:") + LoginState.CurDeptName;
            page.Label(QStringLiteral("QRLabel10"))->text = QStringLiteral("科室负责人：");
            page.Label(QStringLiteral("lblFHY"))->rect.translate(24 * 2.54, 0); // 24 pixels
        } else {
            page.Label(QStringLiteral("qrlCKMC"))->text.clear();
        }
        CreateReportFromDBGridEh(grid, &page.QuickRep1, &page.ColumnHeaderBand1, &page.DetailBand1,
                                 page.QRLabel1, title);
        page.Label(QStringLiteral("QRLabel12"))->text = period;
        page.Preview();
    } catch (const std::exception &) {
        MessageDialogs::showMessage(QStringLiteral("警告"), QStringLiteral("系统出现故障!请稍后重试!"),
                                    QMessageBox::Critical);
    }
}
