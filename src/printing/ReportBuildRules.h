#pragma once

#include "F1Sheet.h"
#include "UpdateSql.h"

#include <QList>
#include <QString>

class Query;

// The statements and checks of the report designer (TfrmReportBuild): the tree of systems and
// their spreadsheet reports, the template kept in a report's row, and the cached editing of the
// report rows and their parameters on the advanced page.
namespace ReportBuild {

// Tree node marks.
enum Mark { MarkStored = 1, MarkGroup = 2, MarkFile = 3 };

struct ReportNode
{
    QString name; // BBMC00
    QVariant number;
    QString sybz00;
    int mark = MarkStored; // MarkFile when SYBZ00 is "0"
};

struct SystemNode
{
    QString code;
    QString name;
    QList<ReportNode> reports;
};

// The systems of the hospital database, each with the reports linked to it; the system whose code
// is "6" also lists the reports linked to no system.
QList<SystemNode> ReadReportTree();

// True when the user may change report definitions (the module B_ZDYBB of this system): the super
// user, or a user granted the module while it is switched on.
bool MayEditReports();
// The message for a user without that right.
QString NoRightMessage();

// The statements of the advanced page's cached editing: the report rows (a new row holds an empty
// template) and the parameter rows, each row found again by its key as read.
UpdateSql ReportUpdateSql();
UpdateSql ParamUpdateSql();
// "select *  from xt_bbmc00 order by BBXH00" and the parameters of the report :BBXH00.
QString ReportListSql();
QString ParamListSql();

// Stores the sheet as the report's template: the file in the Templet folder (written whole) and,
// in one unit of work, the blob, SYBZ00 "1" and the four numbers of the information page. Raises
// DbError or F1Error; nothing is changed in the database then.
void SaveTemplate(const QVariant &reportNumber, const QString &templatePath, const F1Sheet &sheet,
                  int titleRow, int firstRow, int firstCol, int shownCols);

// Applies the advanced page's pending changes in one unit of work: the report rows, then every
// parameter row with the report's number, then the parameter rows; commits. Raises DbError (after
// rolling everything back; the pending changes are kept).
void SaveReportAndParams(Query &reports, Query &params);

// Deletes the current report row and all of its parameters in one unit of work. Raises DbError.
void DeleteReport(Query &reports, Query &params);
// Deletes the current parameter row at once, in one unit of work. Raises DbError.
void DeleteParam(Query &params);

} // namespace ReportBuild
