/*
 * Fills the report page form from the user's paper settings and a StatisticsPageTexts, builds its
 * bands from the grid's columns and shows the preview. reportPageMillimetres turns each paper
 * setting into a positive size and falls back to A4 where a setting is not usable.
 * PreviewStatisticsPage sets the page first, then the fixed labels, then the caller's named
 * labels, and only then builds the bands and previews. The form is a stack object, so everything
 * it shows is built and previewed within this one call.
 */
#include "StatisticsPagePrint.h"

#include "GridReport.h"
#include "MessageDialogs.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "TextUtil.h"
#include "UnitMZSF_PreviewSFRBB.h"

#include <exception>

namespace {

// A paper dimension of the user's settings in millimetres, or the fallback where none is set.
double reportPageMillimetres(const QString &text, double fallback)
{
    bool ok = false;
    const double value = TextUtil::delphiTrim(text).toDouble(&ok);
    // Text that is not a number, and zero or negative sizes, give the fallback: " 215.9 " gives
    // 215.9, while "abc" or "-1" gives the fallback.
    return ok && value > 0 ? value : fallback;
}

} // namespace

void PreviewStatisticsPage(const DataGrid *grid, const StatisticsPageTexts &texts)
{
    try {
        TfrmMZSF_PreviewSFRBB page;
        page.setAttribute(Qt::WA_DeleteOnClose, false); // a local object, never deleted by a close
        // Unusable sizes fall back to A4's 210 by 297; the page is landscape for any trimmed
        // direction text other than "0".
        page.SetPage(reportPageMillimetres(Param_SF_USER_PageWidth, 210),
                     reportPageMillimetres(Param_SF_USER_PageHeigh, 297),
                     TextUtil::delphiTrim(Param_SF_USER_PageDirect) != QLatin1String("0"));
        // The two total labels are emptied so the page shows no total of its own.
        page.Label(QStringLiteral("qrlbHJJE00_L"))->text.clear();
        page.Label(QStringLiteral("qrlbHJJE00_V"))->text.clear();
        page.Label(QStringLiteral("lblYY"))->text = texts.conditions;
        page.Label(QStringLiteral("QRLabel12"))->text = texts.period;
        page.Label(QStringLiteral("QRLabel8"))->text = texts.unit;
        page.Label(QStringLiteral("lblSFY"))->text = LoginState.CurUserName;
        if (texts.storeLine && Param_WZ_YYGXH == QLatin1String("1")) {
            page.Label(QStringLiteral("qrlCKMC"))->text =
                QStringLiteral("登陆仓库:") + LoginState.CurDeptName;
            page.Label(QStringLiteral("QRLabel10"))->text = QStringLiteral("科室负责人：");
            // The shift is 24 × 2.54 = 60.96 in the rect's units, which leaves room for the longer
            // caption set just above.
            page.Label(QStringLiteral("lblFHY"))->rect.translate(24 * 2.54, 0); // 24 pixels
        }
        // These run after the fixed labels, so a name also set above (QRLabel10, say) ends with
        // the caller's text. A name the page has no label for gives null and is skipped.
        for (auto it = texts.labels.cbegin(); it != texts.labels.cend(); ++it)
            if (ReportElement *label = page.Label(it.key()))
                label->text = it.value();
        // plainGrid only chooses which of the two builders makes the bands; both get the same
        // bands and title label.
        if (texts.plainGrid)
            CreateReportFromDBGrid(grid, &page.QuickRep1, &page.ColumnHeaderBand1, &page.DetailBand1,
                                   page.QRLabel1, texts.title);
        else
            CreateReportFromDBGridEh(grid, &page.QuickRep1, &page.ColumnHeaderBand1, &page.DetailBand1,
                                     page.QRLabel1, texts.title);
        page.Preview();
    } catch (const std::exception &) {
        // Any std::exception from building or previewing ends here with one fixed message, and the
        // exception's own text is not shown.
        MessageDialogs::showMessage(QStringLiteral("警告"), QStringLiteral("系统出现故障!请稍后重试!"),
                                    QMessageBox::Critical);
    }
}
