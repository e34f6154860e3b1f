/*
 * A grid window that assigns each department its report category. The category cell is read-only
 * and is filled only through the EdtBMLB cell lookup, which writes both the category id BH0000 and
 * its name. A save posts the grid and hands it to Mapping::SaveReportCategories inside one
 * transaction. A cancel, or a successful save, reloads the list in browse mode.
 */
#include "UnitSB_BMLBDY.h"

#include "CellLookup.h"
#include "DataGrid.h"
#include "DbError.h"
#include "GridFilter.h"
#include "HisConnection.h"
#include "HisPublic.h"
#include "InputEditBDE.h"
#include "MappingRules.h"
#include "Query.h"
#include "TextUtil.h"
#include "UnitOfWork.h"

TfrmSB_BMLBDY::TfrmSB_BMLBDY(QWidget *parent) : GridMaintenanceForm(parent)
{
    setWindowTitle(QStringLiteral("上报类别对应维护"));
    SetButtonShown(BtnAdd, false);
    SetButtonShown(BtnDelete, false);
    GridColumn department(QStringLiteral("BMMC00"), QStringLiteral("部门名称"), 200);
    department.readOnly = true;
    GridColumn category(QStringLiteral("BMLBMC"), QStringLiteral("类别名称"), 200);
    category.readOnly = true; // chosen through the lookup only
    GridColumn hidden(QStringLiteral("BMBH00"), QStringLiteral("BMBH00"), 40);
    hidden.visible = false;
    GridColumn id(QStringLiteral("BH0000"), QStringLiteral("BH0000"), 40);
    id.visible = false;
    DBGridEh1->setColumns({department, category, hidden, id});
    EditRules rules = DBGridEh1->editRules();
    // Enter stops at the category cell, and appendOnEnterPastEnd is set for Enter past the last
    // row.
    rules.enterStopFields = {QStringLiteral("BMLBMC")};
    rules.appendOnEnterPastEnd = true;
    DBGridEh1->setEditRules(rules);

    EdtBMLB = new TInputEditBDE(DBGridEh1);
    EdtBMLB->setObjectName(QStringLiteral("EdtBMLB"));
    LookupEdits::setUpLookup(EdtBMLB, QStringLiteral("VW_SB_BMLB00"),
                             LookupEdits::lookupFields({{"LBMC00", "类别名称", 140, true},
                                                        {"LBBH00", "类别名称", 60, true},
                                                        {"PYSM00", "拼音首码", 60, true},
                                                        {"WBSM00", "五笔首码", 60, true},
                                                        {"BH0000", "编号", 40, false}}),
                             QStringLiteral("LBBH00"), QStringLiteral("LBMC00"));
    GridCellLookups::Lookup lookup;
    lookup.field = QStringLiteral("BMLBMC");
    lookup.edit = EdtBMLB;
    // The lookup opens only in edit mode, and only on keys that LookupEdits accepts as a space,
    // letter or digit.
    lookup.opens = [this](const QKeyEvent *event) {
        return Mode() == ModeEdit && LookupEdits::opensOnSpaceLetterDigit(event);
    };
    lookup.enterField = QStringLiteral("BMLBMC");
    // The chosen values follow the order of the lookup fields: index 0 is LBMC00 and index 4 is
    // BH0000. An empty choice leaves the row as it was.
    lookup.write = [this](const QStringList &chosen) {
        if (chosen.isEmpty())
            return;
        Query1->FieldByName(QStringLiteral("BH0000")).SetValue(chosen.value(4).toLongLong());
        Query1->FieldByName(QStringLiteral("BMLBMC")).SetValue(chosen.value(0));
    };
    CellLookups->add(lookup);
    FinishLayout();
    SetMode(ModeBrowse);
}

QString TfrmSB_BMLBDY::ListSql() const
{
    return Mapping::ReportCategoryListSql();
}

void TfrmSB_BMLBDY::showEvent(QShowEvent *event)
{
    GridMaintenanceForm::showEvent(event);
    // The edit is hidden when the window is shown, so it appears only through the cell lookup.
    EdtBMLB->hide();
}

void TfrmSB_BMLBDY::Reload()
{
    Filter->ClearFilter();
    try {
        LoadList();
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("出错"), e.message(), e.sql());
    }
    SetMode(ModeBrowse);
}

void TfrmSB_BMLBDY::BtnEditClick()
{
    GridMaintenanceForm::BtnEditClick();
    if (Mode() == ModeEdit)
        SetCurrentField(QStringLiteral("BMLBMC"));
}

void TfrmSB_BMLBDY::BtnCancelClick()
{
    CellLookups->hide();
    Query1->CancelUpdates();
    Reload();
}

void TfrmSB_BMLBDY::BtnSaveClick()
{
    CommitGridEditor();
    CellLookups->close();
    Filter->ClearFilter();
    try {
        HisConnection &db = *HisConnection::defaultConnection();
        Query1->Post();
        // Post runs before the transaction starts. The unit of work is given the same connection
        // that then starts the transaction.
        UnitOfWork unit(&db);
        db.startTransaction();
        Mapping::SaveReportCategories(db, *Query1);
        unit.commit();
    } catch (const DbError &) {
        // On failure the window keeps edit mode and the unsaved changes, so the save can be
        // repeated.
        ShowError(QStringLiteral("保存出错！"));
        return;
    }
    ShowInfo(QStringLiteral("保存成功！"));
    Reload();
}
