#pragma once

#include "QueryCondition.h"

#include <QString>
#include <functional>

class QWidget;

// What a report hands to the change-line window (VW_SB_GDZCMX) of a cell it was drilled into: the
// texts of the window's read-only header and the conditions of the lines, every value bound.
struct ChangeLinesRequest
{
    QString nameCaption = QStringLiteral("资产名称"); // Label1 ("科室名称", "类别名称", ...)
    QString name;                                     // the row's name
    QString fromDate;                                 // "YYYYMMDD"
    QString fromTime;                                 // "HH:NN:SS"
    QString toDate;
    QString toTime;
    QString columnLabel; // the column drilled into, " [本期增加]"
    QueryConditions conditions;
    bool scrap = false; // the scrapping lines' window
};

// The entry routine through which the report windows of the asset subsystems and of the ledgers
// open the change lines of a cell. The ledgers, which own the change-line windows, install the
// opener when they register their windows (InstallChangeLinesOpener). Returns the window shown, or
// nullptr when none matched (the window has said so) or no opener is installed.
namespace ChangeLines {

using Opener = std::function<QWidget *(const ChangeLinesRequest &request)>;
void SetOpener(const Opener &opener);
QWidget *Open(const ChangeLinesRequest &request);

} // namespace ChangeLines
