#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class DataGrid;
class HisConnection;
class Query;
class ReportLayout;
class UpdateSql;

// The manufacturers BM_SBSCCJ as their grid keeps them.
namespace Manufacturer {

QString ListSql();
// The insert and update of the grid's cached rows (an update finds its row by the id read).
void SetUpUpdateSql(UpdateSql &update);

// The code of a new manufacturer: "00001" when there is none, else the longest and largest code of
// digits only, incremented at its width (IncNumStr); codes with other characters take no part.
QString NextCode(const QStringList &codes);

// The fields of the grid columns a row must fill (作废, 编号, 名称), with their labels.
struct RequiredField
{
    QString field;
    QString label;
};
QList<RequiredField> RequiredFields();

// The first problem of the rows: a required field left empty (its row, field and the warning
// label + "不能为空!"), or a code that repeats (the first row holding it again and 编码"X"重复!).
struct RowProblem
{
    int row = -1; // -1: none
    QString field;
    QString message;
};
RowProblem CheckRows(const Query &rows);

// Raises DbError when a code of an inserted or changed row is held by a manufacturer the grid does
// not hold as that row (another user's, stored meanwhile). Run with the write lock taken.
void CheckCodesFree(HisConnection &db, const Query &rows);

// The page-numbered print of the grid: the title over the columns on every page, "第: " + page +
// " 页" at the right of the page header, "操作员:" + user at the left of the page footer and
// "打印日期：" + the server date at its right; the grid's shown columns and rows fitted to the page
// width, margins 2 mm. The layout reads the grid's rows while it lives.
void LayOutPrint(ReportLayout &layout, const DataGrid &grid, const QString &title, const QString &userName,
                 const QString &serverDate);

} // namespace Manufacturer
