/*
 * Builds the statistics report page from a grid's visible columns and previews it. The paper size
 * and orientation come from the user's page parameters. Fixed labels are emptied or filled from
 * the texts, and the grid's columns become the page's header and detail bands. Any std::exception
 * raised on the way ends in a critical warning instead of the preview.
 */
#include "StatisticsPagePrint.h"

#include "DbError.h"
#include "GridReport.h"
#include "MessageDialogs.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "TextUtil.h"
#include "UnitMZSF_PreviewSFRBB.h"

#include <exception>

namespace {

// Reads one page parameter in millimetres. Text that does not parse, or parses to zero or less,
// gives the fallback, so "abc" or "-5" with fallback 210 yields 210.
double millimetres(const QString &text, double fallback)
{
    bool ok = false;
    const double value = TextUtil::delphiTrim(text).toDouble(&ok);
    return ok && value > 0 ? value : fallback;
}

} // namespace

void PreviewStatisticsPage(const DataGrid *grid, const StatisticsPageTexts &texts)
{
    try {
        TfrmMZSF_PreviewSFRBB page;
        // Without valid parameters the page is 210 by 297. The page is landscape for every
        // direction value except "0", including an empty one.
        page.SetPage(millimetres(Param_SF_USER_PageWidth, 210), millimetres(Param_SF_USER_PageHeigh, 297),
                     Param_SF_USER_PageDirect != QLatin1String("0"));
        page.Label(QStringLiteral("qrlbHJJE00_L"))->text.clear();
        page.Label(QStringLiteral("qrlbHJJE00_V"))->text.clear();
        page.Label(QStringLiteral("lblYY"))->text = texts.conditions;
        page.Label(QStringLiteral("QRLabel12"))->text = texts.period;
        page.Label(QStringLiteral("QRLabel8"))->text = texts.unit;
        page.Label(QStringLiteral("lblSFY"))->text = LoginState.CurUserName;
        // Extra labels are set only when the page finds a label of that name; names it does not
        // have are passed over.
        for (auto it = texts.labels.cbegin(); it != texts.labels.cend(); ++it)
            if (ReportElement *label = page.Label(it.key()))
                label->text = it.value();
        // plainGrid only chooses which of the two builders turns the grid into bands.
        if (texts.plainGrid)
            CreateReportFromDBGrid(grid, &page.QuickRep1, &page.ColumnHeaderBand1, &page.DetailBand1,
                                   page.QRLabel1, texts.title);
        else
            CreateReportFromDBGridEh(grid, &page.QuickRep1, &page.ColumnHeaderBand1, &page.DetailBand1,
                                     page.QRLabel1, texts.title);
        page.Preview();
    } catch (const std::exception &) {
        MessageDialogs::ask({QStringLiteral("警告"), QStringLiteral("系统出现故障!请稍后重试!"),
                             QMessageBox::Critical, QMessageBox::Ok});
    }
}
