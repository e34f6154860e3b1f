#pragma once

#include <QDate>
#include <QString>

class DataGrid;

// The grid print of the report and query windows of the asset register: PrintGrid with the
// signature line as its footer, "审核人:_________    制表人: " + the user + "   制表时间:" + the
// date; where the hospital's variant is "1" the signer is "科室负责人".
QString GridSignatureFooter(const QString &userName, const QDate &date);
void PrintGridSigned(const DataGrid *grid, const QString &title, const QString &subtitle = QString());
