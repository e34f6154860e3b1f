/*
 * Builds the grid-maintenance window and runs its modes and its single write path. The constructor
 * creates the toolbar, the record navigator and the grid over Query1, whose edits are cached
 * through UpdateSQL1 until a save applies them. A derived window adds its columns and panels, then
 * calls FinishLayout. The first showing loads the list and enters browse mode. After that, the
 * buttons move between modes only through SetMode, 取消 drops the cached rows, and a derived save
 * writes them with ApplyInUnitOfWork.
 */
#include "GridMaintenanceForm.h"

#include "CellLookup.h"
#include "DataGrid.h"
#include "DbError.h"
#include "GridFilter.h"
#include "HisConnection.h"
#include "HisPublic.h"
#include "Query.h"
#include "UnitOfWork.h"
#include "UpdateSql.h"

#include <QAbstractItemDelegate>
#include <QHBoxLayout>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

GridMaintenanceForm::GridMaintenanceForm(QWidget *parent) : TfrmOperateModel(parent)
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each button is a toolbar widget wired to a member slot. Because the slots are virtual, a
    // derived window's override is the one that runs.
    auto button = [this](const char *name, const QString &caption, void (GridMaintenanceForm::*slot)()) {
        auto *b = new QToolButton(ToolBar1);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        connect(b, &QToolButton::clicked, this, slot);
        ToolBar1->addWidget(b);
        return b;
    };
    BtnAdd = button("BtnAdd", QStringLiteral("增加(&A)"), &GridMaintenanceForm::BtnAddClick);
    BtnEdit = button("BtnEdit", QStringLiteral("修改(&E)"), &GridMaintenanceForm::BtnEditClick);
    BtnDelete = button("BtnDelete", QStringLiteral("删除(&D)"), &GridMaintenanceForm::BtnDeleteClick);
    BtnSave = button("BtnSave", QStringLiteral("保存(&S)"), &GridMaintenanceForm::BtnSaveClick);
    BtnCancel = button("BtnCancel", QStringLiteral("取消(&C)"), &GridMaintenanceForm::BtnCancelClick);
    BtnFind = button("BtnFind", QStringLiteral("查找(&L)"), &GridMaintenanceForm::BtnFindClick);
    BtnRefresh = button("BtnRefresh", QStringLiteral("刷新(&R)"), &GridMaintenanceForm::BtnRefreshClick);
    BtnOption = button("BtnOption", QStringLiteral("选项(&O)"), &GridMaintenanceForm::BtnOptionClick);
    BtnPrint = button("BtnPrint", QStringLiteral("打印(&P)"), &GridMaintenanceForm::BtnPrintClick);
    BtnExit = button("BtnExit", QStringLiteral("退出(&X)"), &GridMaintenanceForm::BtnExitClick);

    // Query1 keeps grid edits in its cache until ApplyUpdates sends them through UpdateSQL1.
    // UpdateSQL1 has no Qt parent, so the destructor deletes it.
    Query1 = new Query(nullptr, this);
    Query1->setObjectName(QStringLiteral("Query1"));
    UpdateSQL1 = new UpdateSql;
    Query1->setCachedUpdates(true);
    Query1->setUpdateObject(UpdateSQL1);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setQuery(Query1);
    DBGridEh1->setTitleSorting(false);
    // The grid never adds a row on Enter past the last row or on Down, and Ctrl+Delete deletes
    // nothing.
    EditRules rules;
    rules.appendOnEnterPastEnd = false;
    rules.appendOnDown = false;
    rules.ctrlDeleteDeletes = false;
    DBGridEh1->setEditRules(rules);
    CellLookups = new GridCellLookups(DBGridEh1, this);
    // Cell lookups see each grid key first. GridKey sees only the keys that no lookup took.
    DBGridEh1->setKeyHook(
        [this](QKeyEvent *event) { return CellLookups->handleGridKey(event) || GridKey(event); });
    Filter = new TDbGridEhFilter(this);
    Filter->setDbGridEh(DBGridEh1);

    DBNavigator1 = new QWidget(ToolBar1);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    auto *navigator = new QHBoxLayout(DBNavigator1);
    navigator->setContentsMargins(0, 0, 0, 0);
    auto step = [this, navigator](const char *name, const QString &text, const QString &hint,
                                  const std::function<void()> &go) {
        auto *b = new QToolButton(DBNavigator1);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(hint);
        // A navigator step does nothing while the list is closed or empty.
        connect(b, &QToolButton::clicked, this, [this, go] {
            if (Query1->Active() && !Query1->IsEmpty())
                go();
        });
        navigator->addWidget(b);
    };
    step("NavFirst", QStringLiteral("|<"), QStringLiteral("首记录"), [this] { Query1->First(); });
    step("NavPrior", QStringLiteral("<"), QStringLiteral("上一记录"), [this] { Query1->Prior(); });
    step("NavNext", QStringLiteral(">"), QStringLiteral("下一记录"), [this] { Query1->Next(); });
    step("NavLast", QStringLiteral(">|"), QStringLiteral("末记录"), [this] { Query1->Last(); });
    ToolBar1->addWidget(DBNavigator1);

    TopPanel = new QWidget(this);
    TopPanel->setObjectName(QStringLiteral("PanelTop"));
    TopLayout = new QHBoxLayout(TopPanel);
    TopLayout->setContentsMargins(4, 2, 4, 2);
    BottomPanel = new QWidget(this);
    BottomPanel->setObjectName(QStringLiteral("PanelBottom"));
}

GridMaintenanceForm::~GridMaintenanceForm()
{
    // The update object is detached before it is deleted, so the query keeps no pointer to freed
    // memory.
    Query1->setUpdateObject(nullptr);
    delete UpdateSQL1;
}

void GridMaintenanceForm::SetButtonShown(QToolButton *button, bool shown)
{
    // A widget placed in a QToolBar is shown or hidden through its action, so the widget's own
    // visibility is not set here.
    for (QAction *action : ToolBar1->actions())
        if (ToolBar1->widgetForAction(action) == button)
            action->setVisible(shown);
}

void GridMaintenanceForm::FinishLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(ToolBar1);
    layout->addWidget(TopPanel);
    // Each panel appears only when the derived window put something into it before FinishLayout.
    TopPanel->setVisible(TopLayout->count() > 0);
    layout->addWidget(DBGridEh1, 1);
    layout->addWidget(BottomPanel);
    BottomPanel->setVisible(BottomPanel->layout() != nullptr);
}

// --- modes and the list ---------------------------------------------------------------------------

void GridMaintenanceForm::SetMode(int mode)
{
    FMode = mode;
    const bool browse = mode == ModeBrowse;
    // Outside browse mode only 保存 and 取消 stay usable. Even 退出 and the navigator are off until the
    // edit ends.
    for (QToolButton *b : {BtnAdd, BtnEdit, BtnDelete, BtnFind, BtnRefresh, BtnExit})
        b->setEnabled(browse);
    DBNavigator1->setEnabled(browse);
    BtnSave->setEnabled(!browse);
    BtnCancel->setEnabled(!browse);
    if (browse)
        CellLookups->hide();
    DBGridEh1->setReadOnly(browse);
    // Editing keeps the column the user was on. Browsing and adding return to FirstField.
    if (browse || mode == ModeAdd)
        SetCurrentField(FirstField());
    if (mode == ModeAdd)
        DBGridEh1->setFocus(Qt::OtherFocusReason);
    ModeChanged(mode);
}

void GridMaintenanceForm::SetCurrentField(const QString &field)
{
    // An empty or unknown field falls back to the first visible column. For example, with column 0
    // hidden and column 1 shown, column 1 becomes current. Nothing moves when the grid has no
    // current row.
    int column = field.isEmpty() ? -1 : DBGridEh1->columnIndexByField(field);
    if (column < 0) {
        for (int c = 0; c < DBGridEh1->columnCount(); ++c) {
            if (DBGridEh1->column(c).visible) {
                column = c;
                break;
            }
        }
    }
    if (column >= 0 && DBGridEh1->currentRow() >= 0)
        DBGridEh1->setCurrentCell(DBGridEh1->currentRow(), column);
}

QString GridMaintenanceForm::RowText(const QString &field) const
{
    // The result is empty when the list is closed, when there is no current row (RecNo below 0),
    // or when the query lacks the field.
    if (!Query1->Active() || Query1->RecNo() < 0)
        return QString();
    const int column = Query1->fieldIndex(field);
    return column < 0 ? QString() : Field::valueText(Query1->value(Query1->RecNo(), column));
}

void GridMaintenanceForm::LoadList()
{
    Query1->Close();
    Query1->SetSQL(ListSql());
    // The window's values are bound after its statement has been set on the closed query, and only
    // then is the query opened.
    const QVariantHash params = ListParams();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        Query1->setParam(it.key(), it.value());
    Query1->Open();
}

void GridMaintenanceForm::ReloadAt(const QString &field, const QVariant &value)
{
    LoadList();
    // When the row has gone, the cursor goes to the first row. An invalid value leaves the cursor
    // wherever Open put it.
    if (value.isValid() && !Query1->IsEmpty() && !Query1->Locate(field, value))
        Query1->First();
}

void GridMaintenanceForm::CommitGridEditor()
{
    DBGridEh1->CommitEditor();
}

bool GridMaintenanceForm::ApplyInUnitOfWork(const std::function<void(HisConnection &)> &check,
                                            const std::function<bool(HisConnection &)> &afterApply)
{
    HisConnection &db = *HisConnection::defaultConnection();
    UnitOfWork unit(&db);
    // The write lock first: what the checks find is still so when the rows are written.
    if (CodeSeries.isEmpty())
        db.startTransaction();
    else
        db.claimCodes(CodeSeries);
    if (check)
        check(db);
    // A DbError from the check or from applying leaves before any commit. The header states that
    // it is raised after the rollback.
    Query1->ApplyUpdates();
    // When afterApply refuses, the cache is not committed, so the rows stay pending in the grid
    // for correction.
    if (afterApply && !afterApply(db)) {
        unit.rollback();
        return false;
    }
    unit.commit();
    // The applied changes are forgotten only after the database commit has succeeded.
    Query1->CommitUpdates();
    return true;
}

// --- buttons ------------------------------------------------------------------------------------------

void GridMaintenanceForm::BtnAddClick()
{
    if (!Query1->Active())
        return;
    SetMode(ModeAdd);
}

void GridMaintenanceForm::BtnEditClick()
{
    if (!Query1->Active() || Query1->IsEmpty())
        return;
    try {
        // When the row cannot be put into edit state, the message is shown and 取消 returns to
        // browse mode with the cache dropped.
        Query1->Edit();
    } catch (const DbError &) {
        ShowError(QStringLiteral("    修改失败！   "));
        BtnCancelClick();
        return;
    }
    SetMode(ModeEdit);
}

void GridMaintenanceForm::BtnDeleteClick()
{
}

void GridMaintenanceForm::BtnCancelClick()
{
    CellLookups->hide();
    // A value still open in the cell editor is first written into its row, so it is dropped along
    // with the other cached changes.
    CommitGridEditor();
    Query1->CancelUpdates();
    SetMode(ModeBrowse);
}

void GridMaintenanceForm::BtnFindClick()
{
    Filter->FilterByColumn();
}

void GridMaintenanceForm::BtnRefreshClick()
{
    // The filter is cleared before reloading. A load error is shown and the window still returns
    // to browse mode.
    Filter->ClearFilter();
    try {
        LoadList();
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("出错"), e.message(), e.sql());
    }
    SetMode(ModeBrowse);
}

void GridMaintenanceForm::BtnExitClick()
{
    close();
}

void GridMaintenanceForm::showEvent(QShowEvent *event)
{
    TfrmOperateModel::showEvent(event);
    // FShown limits the load to the first showing, so later shows keep the list and its position.
    if (FShown)
        return;
    FShown = true;
    try {
        LoadList();
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("出错"), e.message(), e.sql());
    }
    SetMode(ModeBrowse);
}

void GridMaintenanceForm::FormClose(CloseAction &action)
{
    // The grid filter is cleared when the window closes.
    Filter->ClearFilter();
    TfrmOperateModel::FormClose(action);
}
