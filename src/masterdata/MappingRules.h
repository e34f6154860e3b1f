#pragma once

#include <QList>
#include <QString>
#include <QVariantHash>

class HisConnection;
class Query;
class UpdateSql;

// The mappings of departments: service items to the equipment that performs them (with shares),
// report categories and department classes.
namespace Mapping {

// --- service items and equipment (SB_SBXMDY) ---
QString ServiceItemListSql(); // binds :KSBH00
void SetUpServiceItemUpdateSql(UpdateSql &update);

// The first row that may not be stored: its field and the warning (label + "不能为空!" or
// "输入不正确!"); row -1 when every row may be stored.
struct RowProblem
{
    int row = -1;
    QString field;
    QString message;
};
RowProblem CheckServiceItemRows(const Query &rows);

// A service item whose shares in the list do not add up to 1 (summed as decimals).
struct UnbalancedItem
{
    QString itemId;
    QString itemName;
    int firstRow = -1;
};
QList<UnbalancedItem> UnbalancedItems(const Query &rows);

// Deletes the mapping rows of the ids (bound, never pasted) on the shared connection. Raises DbError.
void DeleteServiceItemRows(const QList<qint64> &ids);

// --- report categories (qv_sb.sb_bmflb0) ---
QString ReportCategoryListSql();
// Writes the rows of the grid whose category changed: each such department's row is replaced (or
// removed when the category was emptied). Rows without a department are passed over. Raises DbError.
void SaveReportCategories(HisConnection &db, const Query &rows);

// --- department classes (BM_BMBM00.KSFLBH) ---
QString DepartmentClassListSql();
void SetUpDepartmentClassUpdateSql(UpdateSql &update);
QStringList DepartmentClassNames(); // 临床服务, 医疗技术, 医疗辅助, 行政后勤
QStringList DepartmentClassKeys();  // "1" to "4"

} // namespace Mapping
