#pragma once

#include <QHash>
#include <QString>

class DataGrid;

// The report page of the statistics windows (TfrmMZSF_PreviewSFRBB) built from a grid's visible
// columns: the user's page (width, length; landscape unless SF_USER_PageDirect is "0"), the title,
// the condition line lblYY and the period QRLabel12, the total labels emptied, the page count
// written, and the pages previewed. Any failure shows "系统出现故障!请稍后重试!".
struct StatisticsPageTexts
{
    QString title;
    QString conditions;                 // lblYY
    QString period;                     // QRLabel12
    QString unit = QStringLiteral(" "); // QRLabel8
    QHash<QString, QString> labels;     // further labels by name ("QRLabel10": "科室负责人：")
    bool plainGrid = false;             // built as from a plain grid (smaller font)
};
void PreviewStatisticsPage(const DataGrid *grid, const StatisticsPageTexts &texts);
