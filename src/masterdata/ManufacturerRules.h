#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class HisConnection;
class Query;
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

} // namespace Manufacturer
