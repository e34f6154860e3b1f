/*
 * A grid window that maps service items to equipment, with a share and a note, for the department
 * chosen in the top combo box. The combo's department number is both the list parameter and the
 * KSBH00 of each new line, and changing it reloads the list. Items and equipment are picked
 * through two cell lookups that write their ids and names into hidden and shown columns. A save
 * checks the rows, asks about unbalanced shares, then applies the cached changes in one unit of
 * work. A delete removes the selected rows by LSH000.
 */
#include "UnitSB_XMSBDY.h"

#include "CellLookup.h"
#include "DataGrid.h"
#include "DbError.h"
#include "HisPublic.h"
#include "InHouseEdits.h"
#include "InputEditBDE.h"
#include "MappingRules.h"
#include "Query.h"
#include "UnitDB.h"
#include "UnitOfWork.h"
#include "UpdateSql.h"

#include <QHBoxLayout>
#include <QLabel>

TfrmSB_XMSBDY::TfrmSB_XMSBDY(QWidget *parent) : GridMaintenanceForm(parent)
{
    setWindowTitle(QStringLiteral("设备项目对应"));
    Mapping::SetUpServiceItemUpdateSql(*UpdateSQL1);

    auto *label = new QLabel(QStringLiteral("科室"), TopPanel);
    CmbKS = new TExpandComboBox(TopPanel);
    CmbKS->setObjectName(QStringLiteral("CmbKS"));
    CmbKS->setMinimumWidth(160);
    TopLayout->addWidget(label);
    TopLayout->addWidget(CmbKS);
    TopLayout->addStretch(1);
    // FillDepartments adds items and sets index 0 before it sets FDepartmentsFilled, so those
    // changes load nothing.
    connect(CmbKS, &QComboBox::currentIndexChanged, this, [this] {
        if (FDepartmentsFilled)
            Reload();
    });

    auto hidden = [](const char *field) {
        GridColumn c{QLatin1String(field), QLatin1String(field), 50};
        c.visible = false;
        return c;
    };
    GridColumn model(QStringLiteral("XH0000"), QStringLiteral("型号"), 90);
    model.readOnly = true;
    GridColumn share(QStringLiteral("BL0000"), QStringLiteral("比例"), 60);
    // The share takes only digits and dots. CheckServiceItemRows and UnbalancedItems judge its
    // value.
    share.allowedChars = QStringLiteral("0123456789.");
    DBGridEh1->setColumns({GridColumn(QStringLiteral("ZLXMJC"), QStringLiteral("项目名称"), 200),
                           GridColumn(QStringLiteral("SBMC00"), QStringLiteral("设备名称"), 200), model,
                           share, GridColumn(QStringLiteral("BZ0000"), QStringLiteral("备注"), 150),
                           hidden("LSH000"), hidden("KSBH00"), hidden("ZLXMID"), hidden("SBID00"),
                           hidden("SBGFMC")});
    EditRules rules = DBGridEh1->editRules();
    rules.enterStopFields = {QStringLiteral("XH0000")};
    rules.appendOnEnterPastEnd = true;
    DBGridEh1->setEditRules(rules);
    connect(DBGridEh1, &DataGrid::lineAppended, this, [this](int row) {
        // The new line is made current so that FieldByName writes into it. It takes the department
        // shown in the combo.
        Query1->MoveTo(row);
        Query1->FieldByName(QStringLiteral("KSBH00")).SetValue(CmbKS->CurrentValue().toLongLong());
    });

    EditZLXM = new TInputEditBDE(DBGridEh1);
    EditZLXM->setObjectName(QStringLiteral("EditZLXM"));
    LookupEdits::setUpLookup(EditZLXM, QStringLiteral("VW_ZIZI_ZLZD00"),
                             LookupEdits::lookupFields({{"ZLXMJC", "项目名称", 160, true},
                                                        {"ZLXMID", "项目号", 40, false},
                                                        {"ZLXMBH", "编号", 80, true},
                                                        {"DW0000", "单位", 40, true}}),
                             QStringLiteral("ZLXMBH"), QStringLiteral("ZLXMJC"));
    EditSB = new TInputEditBDE(DBGridEh1);
    EditSB->setObjectName(QStringLiteral("EditSB"));
    LookupEdits::setUpLookup(EditSB, QStringLiteral("VW_ZIZI_SBBM00"),
                             LookupEdits::lookupFields({{"SBMC00", "设备名称", 160, true},
                                                        {"SBBH00", "编号", 80, true},
                                                        {"SBGFMC", "规格", 100, true},
                                                        {"SBID00", "设备号", 40, false},
                                                        {"XH0000", "型号", 80, true}}),
                             QStringLiteral("SBBH00"), QStringLiteral("SBMC00"));
    auto set = [this](const char *field, const QVariant &value) {
        Query1->FieldByName(QLatin1String(field)).SetValue(value);
    };
    GridCellLookups::Lookup item;
    item.field = QStringLiteral("ZLXMJC");
    item.edit = EditZLXM;
    item.opens = LookupEdits::opensOnSpaceLetterDigit;
    // After an item is chosen, Enter goes on to the equipment cell; after the equipment, to the
    // share.
    item.enterField = QStringLiteral("SBMC00");
    // Opening the lookup writes a space into the cell before any choice is made.
    item.opened = [set] { set("ZLXMJC", QStringLiteral(" ")); };
    // The chosen values follow the lookup fields: index 0 is ZLXMJC and index 1 is ZLXMID. An
    // empty choice changes nothing.
    item.write = [set](const QStringList &chosen) {
        if (chosen.isEmpty())
            return;
        set("ZLXMID", chosen.value(1).toLongLong());
        set("ZLXMJC", chosen.value(0));
    };
    CellLookups->add(item);
    GridCellLookups::Lookup equipment;
    equipment.field = QStringLiteral("SBMC00");
    equipment.edit = EditSB;
    equipment.opens = LookupEdits::opensOnSpaceLetterDigit;
    equipment.enterField = QStringLiteral("BL0000");
    equipment.opened = [set] { set("SBMC00", QStringLiteral(" ")); };
    // Index 3 is SBID00, 2 is SBGFMC and 4 is XH0000, so the read-only model column is filled only
    // here.
    equipment.write = [set](const QStringList &chosen) {
        if (chosen.isEmpty())
            return;
        set("SBID00", chosen.value(3).toLongLong());
        set("SBMC00", chosen.value(0));
        set("SBGFMC", chosen.value(2));
        set("XH0000", chosen.value(4));
    };
    CellLookups->add(equipment);
    for (TInputEditBDE *e : {EditZLXM, EditSB})
        e->InputFieldIndex = svPYM;

    FinishLayout();
    // On a database error the message is shown, and the constructor still goes on to browse mode.
    try {
        FillDepartments();
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("出错"), e.message(), e.sql());
    }
    SetMode(ModeBrowse);
}

void TfrmSB_XMSBDY::FillDepartments()
{
    // The query in frmDB is shared, so it is closed before the new statement and again after the
    // loop.
    Query &query = *frmDB->qryTmp;
    query.Close();
    query.SetSQL(QStringLiteral("select BMBH00,BMMC00 from VW_ZIZI_KSBM00"));
    query.Open();
    for (query.First(); !query.Eof(); query.Next()) {
        CmbKS->addItem(query.FieldByName(QStringLiteral("BMMC00")).AsString());
        // The department numbers are kept in Values in the same order as the names.
        CmbKS->Values << query.FieldByName(QStringLiteral("BMBH00")).AsString();
    }
    query.Close();
    if (CmbKS->count() > 0)
        CmbKS->setCurrentIndex(0);
    FDepartmentsFilled = true;
}

QString TfrmSB_XMSBDY::ListSql() const
{
    return Mapping::ServiceItemListSql();
}

QVariantHash TfrmSB_XMSBDY::ListParams() const
{
    return {{QStringLiteral("KSBH00"), CmbKS->CurrentValue().toLongLong()}};
}

void TfrmSB_XMSBDY::ModeChanged(int mode)
{
    // Rows can be multi-selected only while browsing, which is when BtnDeleteClick reads the
    // selection.
    DBGridEh1->setMultiSelect(mode == ModeBrowse);
}

void TfrmSB_XMSBDY::Reload()
{
    try {
        LoadList();
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("出错"), e.message(), e.sql());
    }
    SetMode(ModeBrowse);
}

void TfrmSB_XMSBDY::BtnAddClick()
{
    // A new line needs an open list to join.
    if (!Query1->Active())
        return;
    SetMode(ModeAdd);
    DBGridEh1->appendLine();
    SetCurrentField(QStringLiteral("ZLXMJC"));
}

void TfrmSB_XMSBDY::BtnEditClick()
{
    GridMaintenanceForm::BtnEditClick();
    SetCurrentField(QStringLiteral("ZLXMJC"));
}

void TfrmSB_XMSBDY::BtnCancelClick()
{
    CellLookups->hide();
    Query1->CancelUpdates();
    Reload();
}

bool TfrmSB_XMSBDY::CheckRows()
{
    const Mapping::RowProblem problem = Mapping::CheckServiceItemRows(*Query1);
    // A negative row means every row passed. Otherwise the cursor goes to the offending row and
    // field before the warning.
    if (problem.row < 0)
        return true;
    Query1->MoveTo(problem.row);
    SetCurrentField(problem.field);
    ShowWarning(problem.message);
    return false;
}

void TfrmSB_XMSBDY::BtnSaveClick()
{
    CommitGridEditor();
    CellLookups->close();
    if (!CheckRows())
        return;
    // The shares are checked on the grid's rows (every row of the department), before anything is
    // written: the question never waits while the database is locked.
    for (const Mapping::UnbalancedItem &item : Mapping::UnbalancedItems(*Query1)) {
        // Each unbalanced item gets its own question. A "no" stops the save, with nothing written,
        // and puts the cursor on that item's first row.
        if (!AskQuestion(QStringLiteral("诊疗项目") + item.itemName +
                             QStringLiteral("比例不正确，是否继续保存"),
                         QStringLiteral("询问"))) {
            Query1->MoveTo(item.firstRow);
            return;
        }
    }
    try {
        ApplyInUnitOfWork();
    } catch (const DbError &) {
        ShowError(QStringLiteral("保存出错！"));
        return;
    }
    ShowInfo(QStringLiteral("保存成功！"));
    Reload();
}

void TfrmSB_XMSBDY::BtnDeleteClick()
{
    if (Mode() != ModeBrowse || !Query1->Active() || Query1->IsEmpty())
        return;
    QList<qint64> ids;
    // For example, rows 2 and 5 selected give their two LSH000 values, which are deleted together
    // after one question.
    const int column = Query1->fieldIndex(QStringLiteral("LSH000"));
    for (int row : DBGridEh1->selectedRows())
        ids << Query1->value(row, column).toLongLong();
    if (ids.isEmpty())
        return;
    if (!AskQuestion(QStringLiteral("您确定要删除该项目和设备的对应吗？"), windowTitle()))
        return;
    try {
        UnitOfWork unit;
        Mapping::DeleteServiceItemRows(ids);
        unit.commit();
    } catch (const DbError &) {
        ShowError(QStringLiteral("删除出错!"));
        return;
    }
    ShowInfo(QStringLiteral("删除成功!"));
    Reload();
}
