#pragma once

#include "UnitOperateModel.h"

#include <QString>
#include <QVariantHash>
#include <functional>

class DataGrid;
class GridCellLookups;
class HisConnection;
class Query;
class QHBoxLayout;
class QKeyEvent;
class QToolBar;
class QToolButton;
class TDbGridEhFilter;
class UpdateSql;

// The grid-maintenance window: rows kept in an editable grid whose changes are cached and written
// in one unit of work through the grid's UpdateSql. Manufacturers, the grid editor of the
// catalogue, store rooms and the department mappings are this window with their own list, columns
// and checks:
//
//  - Modes: 0 browse, 1 adding, 2 editing. In mode 0 增加, 修改, 删除, 查找, 刷新, 退出 and the record
//    navigator are enabled, 保存 and 取消 disabled, and the grid is read-only with its first column
//    current; in modes 1 and 2 the reverse, the grid editable (mode 1 also puts the first column
//    current and focuses the grid). SetMode is the one switch; ModeChanged follows it.
//  - 查找 opens the grid filter for the selected column; 刷新 clears it and reloads; 取消 drops the
//    cached changes and returns to mode 0.
//  - Lookups over cells (CellLookups, the shared GridCellLookups) take the grid's keys first.
//  - A save is one unit of work: ApplyInUnitOfWork applies the cached rows (after the window's
//    checks, with the write lock taken so that checks against other rows still hold) and commits,
//    or rolls everything back and leaves the rows in the grid for correction.
//
// Constructor of a window: call the base constructor, set the grid's columns and the UpdateSql
// texts, add cell lookups and filter controls (into TopPanel), choose the shown buttons, then
// FinishLayout() and SetMode(0). The first showing loads the list (LoadList).
class GridMaintenanceForm : public TfrmOperateModel
{
    Q_OBJECT
public:
    enum Modes { ModeBrowse = 0, ModeAdd = 1, ModeEdit = 2 };
    int Mode() const { return FMode; }

    DataGrid *Grid() const { return DBGridEh1; }
    Query *List() const { return Query1; }

public slots:
    virtual void BtnAddClick();
    virtual void BtnEditClick();
    virtual void BtnDeleteClick();
    virtual void BtnSaveClick() = 0;
    virtual void BtnCancelClick();
    virtual void BtnFindClick();
    virtual void BtnRefreshClick();
    virtual void BtnOptionClick() {}
    virtual void BtnPrintClick() {}
    void BtnExitClick();

protected:
    explicit GridMaintenanceForm(QWidget *parent = nullptr);
    ~GridMaintenanceForm() override;

    // --- building ---
    QToolBar *ToolBar1 = nullptr;
    QToolButton *BtnAdd = nullptr;
    QToolButton *BtnEdit = nullptr;
    QToolButton *BtnDelete = nullptr;
    QToolButton *BtnSave = nullptr;
    QToolButton *BtnCancel = nullptr;
    QToolButton *BtnFind = nullptr;
    QToolButton *BtnRefresh = nullptr;
    QToolButton *BtnOption = nullptr;
    QToolButton *BtnPrint = nullptr;
    QToolButton *BtnExit = nullptr;
    QWidget *DBNavigator1 = nullptr; // NavFirst, NavPrior, NavNext, NavLast
    QWidget *TopPanel = nullptr;     // filters above the grid (hidden while empty)
    QHBoxLayout *TopLayout = nullptr;
    QWidget *BottomPanel = nullptr; // fields under the grid (hidden while empty)
    DataGrid *DBGridEh1 = nullptr;
    Query *Query1 = nullptr;
    UpdateSql *UpdateSQL1 = nullptr;
    GridCellLookups *CellLookups = nullptr;
    TDbGridEhFilter *Filter = nullptr;

    void SetButtonShown(QToolButton *button, bool shown);
    void FinishLayout();

    // --- the hooks of each window ---
    virtual QString ListSql() const = 0;
    virtual QVariantHash ListParams() const { return {}; }
    // The grid's first column current (the field named, else the first shown).
    virtual QString FirstField() const { return QString(); }
    virtual void ModeChanged(int mode) { Q_UNUSED(mode); }
    // A key of the grid that no cell lookup took; true when the window took it.
    virtual bool GridKey(QKeyEvent *event)
    {
        Q_UNUSED(event);
        return false;
    }

    // --- routines ---
    void SetMode(int mode);
    // Reopens the list (clearing nothing else). Raises DbError.
    void LoadList();
    // Reloads the list and returns to the row whose field holds the value (if it still exists).
    void ReloadAt(const QString &field, const QVariant &value);
    // Writes a value still open in the grid's cell editor into its row.
    void CommitGridEditor();
    // Puts the cursor on the column of the field in the current row.
    void SetCurrentField(const QString &field);
    // The text of a field of the query's current row.
    QString RowText(const QString &field) const;

    // The table whose series of codes a save claims before its checks (HisConnection::claimCodes),
    // for a grid whose rows carry codes that must stay unique; empty: the write lock alone.
    QString CodeSeries;

    // One unit of work on the shared connection: takes the write lock (or the claim on
    // CodeSeries), runs `check` (raise DbError
    // to refuse), applies the cached rows, runs `afterApply` (false: roll back and stop, the rows
    // stay pending), commits and forgets the applied changes. True when committed. Raises DbError
    // after rolling back.
    bool ApplyInUnitOfWork(const std::function<void(HisConnection &)> &check = {},
                           const std::function<bool(HisConnection &)> &afterApply = {});

    void showEvent(QShowEvent *event) override;
    void FormClose(CloseAction &action) override;

private:
    int FMode = ModeBrowse;
    bool FShown = false;
};
