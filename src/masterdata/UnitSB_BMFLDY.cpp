/*
 * A grid window that sets the class KSFLBH of each department. Rows cannot be added or deleted,
 * and the code and name columns are read-only. A save posts the grid and applies the cached
 * changes in one unit of work; a cancel drops them and reloads.
 */
#include "UnitSB_BMFLDY.h"

#include "DataGrid.h"
#include "DbError.h"
#include "GridFilter.h"
#include "HisPublic.h"
#include "MappingRules.h"
#include "Query.h"
#include "UpdateSql.h"

#include <QKeyEvent>

TfrmSB_BMFLDY::TfrmSB_BMFLDY(QWidget *parent) : GridMaintenanceForm(parent)
{
    setWindowTitle(QStringLiteral("科室分类定义维护"));
    SetButtonShown(BtnAdd, false);
    SetButtonShown(BtnDelete, false);
    Mapping::SetUpDepartmentClassUpdateSql(*UpdateSQL1);
    GridColumn code(QStringLiteral("BH0000"), QStringLiteral("编号"), 80);
    code.readOnly = true;
    GridColumn name(QStringLiteral("BMMC00"), QStringLiteral("部门名称"), 200);
    name.readOnly = true;
    GridColumn kind(QStringLiteral("KSFLBH"), QStringLiteral("分类名称"), 120);
    kind.keyList = Mapping::DepartmentClassKeys();
    kind.pickList = Mapping::DepartmentClassNames();
    // Hidden, but the save finds the department again by this number.
    GridColumn number(QStringLiteral("BMBH00"), QStringLiteral("BMBH00"), 40);
    number.visible = false;
    DBGridEh1->setColumns({code, name, kind, number});
    FinishLayout();
    SetMode(ModeBrowse);
}

QString TfrmSB_BMFLDY::ListSql() const
{
    return Mapping::DepartmentClassListSql();
}

void TfrmSB_BMFLDY::BtnEditClick()
{
    GridMaintenanceForm::BtnEditClick();
    if (Mode() == ModeEdit)
        SetCurrentField(QStringLiteral("BMMC00"));
}

void TfrmSB_BMFLDY::BtnCancelClick()
{
    // CancelUpdates drops the cached edits before the list is loaded again, so none of them
    // survives the cancel.
    Query1->CancelUpdates();
    try {
        LoadList();
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("出错"), e.message(), e.sql());
    }
    SetMode(ModeBrowse);
}

// Enter on the class moves to the next row's class, so the classes are entered downwards.
bool TfrmSB_BMFLDY::GridKey(QKeyEvent *event)
{
    // Other keys, and any key while the grid is read-only, are left to the grid's own handling.
    if ((event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) || DBGridEh1->isReadOnly())
        return false;
    const int column = DBGridEh1->currentColumn();
    if (column < 0 || DBGridEh1->column(column).fieldName != QLatin1String("KSFLBH"))
        return false;
    const int row = DBGridEh1->currentRow();
    // On the last row the cursor stays where it is, but the key is still consumed.
    if (row + 1 < DBGridEh1->rowCount())
        DBGridEh1->setCurrentCell(row + 1, column);
    return true;
}

void TfrmSB_BMFLDY::BtnSaveClick()
{
    CommitGridEditor();
    Filter->ClearFilter();
    // The department number is kept before posting, so the cursor returns to the same department
    // whether the save succeeds or fails.
    const QString kept = RowText(QStringLiteral("BMBH00"));
    try {
        Query1->Post();
        ApplyInUnitOfWork();
    } catch (const DbError &e) {
        // On failure the window stays in edit mode with its changes, so the user can correct them
        // and save again.
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("保存数据出错!"), e.message());
        Query1->Locate(QStringLiteral("BMBH00"), kept);
        return;
    }
    Query1->Locate(QStringLiteral("BMBH00"), kept);
    SetMode(ModeBrowse);
}
