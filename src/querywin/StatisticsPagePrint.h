#pragma once

#include <QHash>
#include <QString>

class DataGrid;

// The report page "报表" (TfrmMZSF_PreviewSFRBB) built from a grid's visible columns, the one page
// of the query windows' PrintReport, the statistics reports' "打印(&P)" and the statistics windows
// over the register: the user's page (width, length in millimetres, A4 for a dimension not set;
// landscape unless SF_USER_PageDirect is "0"), the title, the condition line lblYY, the period
// QRLabel12, the unit QRLabel8, the user as 制表人, the total labels emptied, the page count
// written, and the pages previewed. Any failure shows "系统出现故障!请稍后重试!" (caption "警告").
struct StatisticsPageTexts
{
    QString title;
    QString conditions;                 // lblYY
    QString period;                     // QRLabel12
    QString unit = QStringLiteral(" "); // QRLabel8
    QHash<QString, QString> labels;     // further labels by name ("QRLabel10": "科室负责人：")
    bool plainGrid = false;             // built as from a plain grid (smaller font)
    // Where the hospital's variant (WZ_YYGXH) is "1": the login store in qrlCKMC and
    // "科室负责人：" for the reviewer, its name moved to the right of the longer word.
    bool storeLine = false;
};
void PreviewStatisticsPage(const DataGrid *grid, const StatisticsPageTexts &texts);
