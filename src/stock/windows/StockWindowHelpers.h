#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class DataGrid;
class QFocusEvent;
class TInputEditBDE;

// Small pieces the stock windows share: reading typed values and switches, and setting up the
// lookup edits (in a header, or laid over a grid cell).
namespace StockWindow {

// A switch of SysParams (its default while there is none, before a login).
QString systemSwitch(const QString &name, const QString &defaultValue);
// The typed text as a whole number or a number; NULL when it is none.
QVariant idOrNull(const QString &text);
QVariant numberOrNull(const QString &text);

// One column a lookup's popup lists.
struct LookupColumn
{
    const char *name;
    const char *caption;
    int width;
    bool shown;
};
// The field list a TQueryOption wants: name, caption, width and "是" (shown) or "否" per column.
QStringList lookupFields(const QList<LookupColumn> &columns);
// Points a lookup at a view of HIS_DB: its fields (and their number), the code and name fields it
// searches, and the pinyin and wubi initials PYSM00 and WBSM00.
void setUpLookup(TInputEditBDE *edit, const QString &table, const QStringList &fields,
                 const QString &codeField, const QString &nameField);
// The employee lookup over vw_SB_YGBM00 (the employee number YGBH00 is result 3), searched by
// badge number XKH000 and name.
void setUpEmployeeLookup(TInputEditBDE *edit);
// The columns of the department lookup over vw_SB_BMBM00 (the department number BMBH00 is
// result 4).
QStringList departmentLookupFields();

// Lays a lookup over the grid's current cell (a little wider, to cover the cell's rules), shows
// it and gives it the focus.
void showOverCell(TInputEditBDE *edit, DataGrid *grid);
// Whether a lookup that lost the focus only gave it to its own popup list: it is still in use.
bool focusGoesToPopup(const TInputEditBDE *edit, const QFocusEvent *event);

} // namespace StockWindow
