/*
 * Edits the accessories of one receipt line in a cached grid. Rows load by RCMXID into QueryFJ,
 * and edits stay in its cache until Save or Delete applies them through UsqlFJ's statements. Each
 * change first checks the receipt's status outside any transaction. Save and Delete then claim the
 * receipt again inside a unit of work before applying anything, so a receipt posted in the
 * meantime gets nothing written. Whenever the current row changes, its quantity and amount are
 * recomputed from the per-item quantity, the line's main quantity and the price. The name cell
 * opens a catalogue lookup whose pick fills the row's name, unit, code and asset id.
 */
#include "UnitSB_RKDFJ.h"

#include "CellLookup.h"
#include "DataGrid.h"
#include "FieldColours.h"
#include "HisPublic.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "Money.h"
#include "Query.h"
#include "StockWindowHelpers.h"
#include "TextUtil.h"
#include "UnitOfWork.h"
#include "UpdateSql.h"
#include "AmountInput.h"

#include <QAbstractItemDelegate>
#include <QKeyEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using LookupEdits::lookupFields;
using ReceiptAccessory::Change;

// Grid background in browse mode; the editable modes use white.
const QColor kBrowseColor(0xE0, 0xE0, 0xE0);

} // namespace

// Builds the toolbar, read-only header, grid and status bar from top to bottom, wires the query's
// rowChanged to Recompute, and starts in browse mode with no rows; rows load on the first show.
TfrmSB_RKDFJ::TfrmSB_RKDFJ(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("入库单附件输入"));
    resize(808, 420);

    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each tool button gets its object name and caption, and is connected to its slot only when
    // one is given.
    const auto button = [this, toolBar](const char *name, const QString &caption,
                                        void (TfrmSB_RKDFJ::*slot)()) {
        auto *b = new QToolButton(toolBar);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        toolBar->addWidget(b);
        if (slot)
            connect(b, &QToolButton::clicked, this, slot);
        return b;
    };
    BtnAdd = button("BtnAdd", QStringLiteral("增加(&A)"), &TfrmSB_RKDFJ::BtnAddClick);
    BtnDelete = button("BtnDelete", QStringLiteral("删除(&D)"), &TfrmSB_RKDFJ::BtnDeleteClick);
    BtnEdit = button("BtnEdit", QStringLiteral("修改(&E)"), &TfrmSB_RKDFJ::BtnEditClick);
    BtnSave = button("BtnSave", QStringLiteral("保存(&S)"), &TfrmSB_RKDFJ::BtnSaveClick);
    BtnCancel = button("BtnCancel", QStringLiteral("取消(&C)"), &TfrmSB_RKDFJ::BtnCancelClick);
    // Refresh gets no slot. A widget added to a toolbar is hidden through its action, hence the
    // loop below.
    BtnRefresh = button("BtnRefresh", QStringLiteral("刷新(&R)"), nullptr);
    BtnExit = button("BtnExit", QStringLiteral("退出(&X)"), &TfrmSB_RKDFJ::BtnExitClick);
    // The refresh button of the design has no use here.
    for (QAction *action : toolBar->actions())
        if (toolBar->widgetForAction(action) == BtnRefresh)
            action->setVisible(false);

    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("PnlHeader"));
    BuildHeader(header);

    // QueryFJ keeps edits in its cache and hands them to UsqlFJ's statements on ApplyUpdates;
    // editing rows alone writes nothing.
    QueryFJ = new Query(nullptr, this);
    QueryFJ->setObjectName(QStringLiteral("QueryFJ"));
    // UsqlFJ has no parent, so the destructor frees it.
    UsqlFJ = new UpdateSql;
    ReceiptAccessory::setStatements(*UsqlFJ);
    QueryFJ->setCachedUpdates(true);
    QueryFJ->setUpdateObject(UsqlFJ);
    DbgEhFJ = new DataGrid(this);
    DbgEhFJ->setObjectName(QStringLiteral("DbgEhFJ"));
    DbgEhFJ->setQuery(QueryFJ);
    DbgEhFJ->setTitleSorting(false);
    BuildGrid();
    BuildLookup();
    // Every change to a query row recomputes its derived columns.
    connect(QueryFJ, &Query::rowChanged, this, [this](int row) { Recompute(row); });

    auto *statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("StatusBar1"));
    statusBar->setSizeGripEnabled(false);
    // Two panels: the mode name and, while editing, the Ctrl+Del hint.
    for (int i = 0; i < 2; ++i) {
        StatusPanels[i] = new QLabel(statusBar);
        StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        statusBar->addWidget(StatusPanels[i], i);
    }
    StatusPanels[0]->setMinimumWidth(80);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(toolBar);
    layout->addWidget(header);
    layout->addWidget(DbgEhFJ, 1);
    layout->addWidget(statusBar);
    SetMode(ModeBrowse);
}

TfrmSB_RKDFJ::~TfrmSB_RKDFJ()
{
    // QueryFJ is a child of the dialog and outlives this body until QObject cleanup. It is
    // therefore detached from UsqlFJ before UsqlFJ is deleted.
    QueryFJ->setUpdateObject(nullptr);
    delete UsqlFJ;
}

void TfrmSB_RKDFJ::BuildHeader(QWidget *panel)
{
    auto *grid = new QGridLayout(panel);
    auto *title = new QLabel(QStringLiteral("入 库 单 附 件"), panel);
    title->setObjectName(QStringLiteral("LblTitle"));
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    font.setPointSize(font.pointSize() + 6);
    font.setBold(true);
    title->setFont(font);
    // The title spans all ten header columns; each field below takes a label column and an edit
    // column, starting at 0, 2, 4, 6 and 8.
    grid->addWidget(title, 0, 0, 1, 10);
    const auto field = [panel, grid](int column, const QString &caption, const char *name) {
        grid->addWidget(new QLabel(caption, panel), 1, column);
        auto *edit = new QLineEdit(panel);
        edit->setObjectName(QLatin1String(name));
        edit->setReadOnly(true);
        grid->addWidget(edit, 1, column + 1);
        return edit;
    };
    EdtZWPM = field(0, QStringLiteral("资产名称"), "EdtZWPM");
    EdtGG = field(2, QStringLiteral("规格"), "EdtGG");
    EdtXH = field(4, QStringLiteral("型号"), "EdtXH");
    EdtSL = field(6, QStringLiteral("数量"), "EdtSL");
    EdtDJ = field(8, QStringLiteral("单价"), "EdtDJ");
    // The line's values are shown, never typed.
    panel->setEnabled(false);
}

void TfrmSB_RKDFJ::BuildGrid()
{
    QList<GridColumn> columns;
    const auto add = [&columns](const char *field, const char *title, int width,
                                bool readOnly) -> GridColumn & {
        // Returns a reference to the column just appended so the caller can set its footer, format
        // or allowed characters before the next add.
        columns.append(GridColumn(QLatin1String(field), QString::fromUtf8(title), width));
        columns.last().readOnly = readOnly;
        return columns.last();
    };
    // The name column's footer shows a caption; the price and amount footers show sums.
    GridColumn &name = add("FJSBMC", "附件名称", 150, true);
    name.footerKind = FooterKind::Text;
    name.footerText = QStringLiteral("合计金额：");
    add("SBBH00", "资产编号", 90, true);
    add("GG0000", "规格", 80, false);
    add("XH0000", "型号", 80, false);
    GridColumn &price = add("DJ0000", "单价", 80, false);
    AmountInput::column(price, true);
    price.displayFormat = QStringLiteral("0.00");
    price.footerKind = FooterKind::Sum;
    // The per-item quantity accepts digits only, making it a whole count.
    add("DJSL00", "单件数量", 70, false).allowedChars = QStringLiteral("0123456789");
    add("JLDW00", "单位", 40, true);
    // Quantity and amount are read-only because Recompute writes them.
    add("SL0000", "数量", 60, true);
    add("JLDW00", "单位", 40, true);
    GridColumn &amount = add("ZJE000", "金额", 90, true);
    amount.displayFormat = QStringLiteral("0.00");
    amount.footerKind = FooterKind::Sum;
    DbgEhFJ->setColumns(columns);

    EditRules rules;
    // Enter stops at the name cell and past the last row opens a new one; Down also appends, Tab
    // wraps, and Ctrl+Del deletes after a confirmation.
    rules.enterStopFields = QStringList{QStringLiteral("FJSBMC")};
    rules.appendOnEnterPastEnd = true;
    rules.appendOnDown = true;
    rules.tabWraps = true;
    rules.ctrlDeleteDeletes = true;
    rules.confirmDelete = true;
    DbgEhFJ->setEditRules(rules);
    // The same row check that Save runs is registered with the grid as its line check.
    DbgEhFJ->setLineCheck([this] { return CheckRows(); });
}

// --- the asset-name lookup over the name cell ---------------------------------------------------

void TfrmSB_RKDFJ::BuildLookup()
{
    EditFJMC = new TInputEditBDE(DbgEhFJ);
    EditFJMC->setObjectName(QStringLiteral("EditFJMC"));
    // The lookup searches vw_SB_SBBM00. A pick returns its fields in this order, so
    // WriteChosenName reads the name at index 0, the unit at 1, the code at 2 and SBID00 at 5.
    LookupEdits::setUpLookup(EditFJMC, QStringLiteral("vw_SB_SBBM00"),
                             lookupFields({{"SBMC00", "资产名称", 150, true},
                                           {"JLDW00", "计量单位", 50, true},
                                           {"SBBH00", "资产编号", 80, true},
                                           {"PYSM00", "拼音编码", 60, true},
                                           {"WBSM00", "五笔编码", 60, true},
                                           {"SBID00", "内部号", 50, false}}),
                             QStringLiteral("SBBH00"), QStringLiteral("SBMC00"));
    FCellLookups = new GridCellLookups(DbgEhFJ, this);
    // Binds the lookup to the FJSBMC cell, opening it per opensOnSpaceLetterDigit, with GG0000 as
    // its next field; a pick is written through WriteChosenName.
    FCellLookups->add({QStringLiteral("FJSBMC"), EditFJMC, &LookupEdits::opensOnSpaceLetterDigit,
                       QStringLiteral("GG0000"),
                       [this](const QStringList &chosen) { WriteChosenName(chosen); }});
    // Grid keys go to the cell lookups first, and their handler's result is returned to the grid.
    DbgEhFJ->setKeyHook([this](QKeyEvent *event) { return FCellLookups->handleGridKey(event); });
}

void TfrmSB_RKDFJ::WriteChosenName(const QStringList &chosen)
{
    Field name = QueryFJ->FieldByName(QStringLiteral("FJSBMC"));
    Field unit = QueryFJ->FieldByName(QStringLiteral("JLDW00"));
    Field asset = QueryFJ->FieldByName(QStringLiteral("SBID00"));
    Field code = QueryFJ->FieldByName(QStringLiteral("SBBH00"));
    Field line = QueryFJ->FieldByName(QStringLiteral("RCMXID"));
    // An empty pick clears all five fields, including the link RCMXID, so no earlier asset stays
    // behind.
    if (chosen.isEmpty()) {
        for (Field *f : {&asset, &name, &unit, &line, &code})
            f->Clear();
        return;
    }
    // A pick also writes FLineId into RCMXID, tying the row to the dialog's receipt line.
    name.SetValue(chosen.value(0));
    unit.SetValue(chosen.value(1));
    asset.SetValue(StockWindow::idOrNull(chosen.value(5)));
    code.SetValue(chosen.value(2));
    line.SetValue(FLineId);
}

// --- showing and modes ----------------------------------------------------------------------------

void TfrmSB_RKDFJ::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Setup runs on the first show only, so later shows keep the rows and the mode.
    if (FShown)
        return;
    FShown = true;
    // Centred horizontally on its screen, 228 pixels below the top of the available area.
    if (QScreen *screen = this->screen())
        move(screen->availableGeometry().center().x() - width() / 2, screen->availableGeometry().top() + 228);
    // The line id and header values come from dynamic properties set by the caller; a property
    // that was never set reads as an invalid QVariant.
    FLineId = property("RCMXID");
    EdtZWPM->setText(property("ZWPM00").toString());
    EdtGG->setText(property("GG0000").toString());
    EdtXH->setText(property("XH0000").toString());
    EdtSL->setText(Field::valueText(property("SL0000")));
    EdtDJ->setText(Field::valueText(property("DJ0000")));
    // The main quantity is the number the header shows.
    FMainQuantity = StockWindow::numberOrNull(EdtSL->text());
    // Rows are loaded only after FLineId is known, because the query binds it.
    LoadRows();
    SetMode(ModeBrowse);
    EditFJMC->ApplyUserDefaults();
}

void TfrmSB_RKDFJ::LoadRows()
{
    try {
        // Closing first allows the query to be reopened with a new parameter; a database error is
        // shown as a message.
        QueryFJ->Close();
        QueryFJ->SetSQL(ReceiptAccessory::accessoriesSql());
        QueryFJ->setParam(QStringLiteral("RCMXID"), FLineId);
        QueryFJ->Open();
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), e.message());
    }
}

void TfrmSB_RKDFJ::SetMode(int mode)
{
    FMode = mode;
    // Browse enables Add, Edit, Delete and Exit and makes the grid read-only; add and edit enable
    // only Save and Cancel, so Exit is unavailable mid-edit.
    const bool browse = mode == ModeBrowse;
    BtnAdd->setEnabled(browse);
    BtnEdit->setEnabled(browse);
    BtnDelete->setEnabled(browse);
    BtnExit->setEnabled(browse);
    BtnSave->setEnabled(!browse);
    BtnCancel->setEnabled(!browse);
    DbgEhFJ->setReadOnly(browse);
    FieldColours::setBase(DbgEhFJ, browse ? kBrowseColor : QColor(Qt::white));
    // Leaving an edit mode also hides any open lookup.
    if (browse)
        FCellLookups->hide();
    StatusPanels[0]->setText(browse            ? QStringLiteral("浏览")
                             : mode == ModeAdd ? QStringLiteral("增加")
                                               : QStringLiteral("修改"));
    StatusPanels[1]->setText(browse ? QString() : QStringLiteral("CTRL+DEL键，删除当前记录！"));
}

bool TfrmSB_RKDFJ::StatusAllows(Change change)
{
    QString status;
    try {
        Query query;
        query.SetSQL(ReceiptAccessory::statusSql());
        query.setParam(QStringLiteral("RCMXID"), FLineId);
        query.Open();
        // The status is read outside any transaction; with no row it is empty, and allows() judges
        // that like any other value.
        status = query.IsEmpty() ? QString() : query.Fields(0).AsString();
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), e.message());
        return false;
    }
    if (ReceiptAccessory::allows(change, status))
        return true;
    ShowWarning(ReceiptAccessory::refusal(change));
    return false;
}

// --- computed values and checks -------------------------------------------------------------------

void TfrmSB_RKDFJ::Recompute(int row)
{
    // Skips nested calls (setting a field fires rowChanged again), rows other than the current
    // one, and the browse state.
    if (FRecomputing || row < 0 || row != QueryFJ->RecNo() || QueryFJ->state() == Query::State::Browse)
        return;
    FRecomputing = true;
    try {
        // Values are read from the cached row, so the amount reads back the SL0000 just written;
        // the quantity must therefore be set first.
        const auto value = [this, row](const char *field) {
            return QueryFJ->value(row, QueryFJ->fieldIndex(QLatin1String(field)));
        };
        const auto set = [this, &value](const char *field, const QVariant &v) {
            const QVariant old = value(field);
            // Only a changed value is written, so a row is never marked changed for nothing.
            if (v.isNull() != old.isNull() || !Money::same(v, old))
                QueryFJ->FieldByName(QLatin1String(field)).SetValue(v);
        };
        set("SL0000", ReceiptAccessory::quantityOf(value("DJSL00"), FMainQuantity));
        set("ZJE000", ReceiptAccessory::amountOf(value("SL0000"), value("DJ0000")));
    } catch (const DbError &e) {
        ShowError(e.message());
    }
    // Reset after the catch too, so an error does not block later recomputes.
    FRecomputing = false;
}

bool TfrmSB_RKDFJ::CheckRows()
{
    Query &q = *QueryFJ;
    // A query that is not open has no rows to fault.
    if (!q.Active())
        return true;
    const QStringList fields = ReceiptAccessory::checkedFields();
    // Rows are checked in query order and the first fault stops the check: its message is shown
    // and the grid cell of its field is focused, the query row mapped to its grid row through
    // rowOf.
    for (int row = 0; row < q.RecordCount(); ++row) {
        QVariantHash values;
        for (const QString &field : fields)
            values.insert(field, q.value(row, q.fieldIndex(field)));
        const ReceiptAccessory::RowFault fault = ReceiptAccessory::checkRow(values);
        if (fault.isFault()) {
            ShowWarning(fault.message);
            DbgEhFJ->setCurrentCell(DbgEhFJ->gridModel()->rowOf(row),
                                    DbgEhFJ->columnIndexByField(fault.field));
            return false;
        }
    }
    return true;
}

// The empty line that Enter past the end of the last one leaves is not saved, nor refused.
void TfrmSB_RKDFJ::DropEmptyLastRow()
{
    // Only the grid's last row is examined; a row with any non-blank cell stays and goes through
    // CheckRows.
    const int last = DbgEhFJ->rowCount() - 1;
    if (last < 0 || DbgEhFJ->nonBlankCellCount(last) > 0)
        return;
    try {
        // The query row behind the grid row is made current and deleted from the cache.
        QueryFJ->MoveTo(DbgEhFJ->queryRow(last));
        QueryFJ->Delete();
    } catch (const DbError &e) {
        ShowError(e.message());
    }
}

// Writes a value still in the grid's cell editor to the query before anything reads it.
void TfrmSB_RKDFJ::CommitGridEditor()
{
    DbgEhFJ->CommitEditor();
}

// --- the buttons ----------------------------------------------------------------------------------

void TfrmSB_RKDFJ::BtnAddClick()
{
    // The status is checked before the mode changes, so a refused add leaves the dialog in browse.
    if (!StatusAllows(Change::Add))
        return;
    SetMode(ModeAdd);
    try {
        QueryFJ->Append();
    } catch (const DbError &e) {
        ShowError(e.message());
    }
    // The appended row is last in the grid; the cursor goes to its first cell.
    DbgEhFJ->setCurrentCell(DbgEhFJ->rowCount() - 1, 0);
    DbgEhFJ->setFocus(Qt::OtherFocusReason);
}

void TfrmSB_RKDFJ::BtnEditClick()
{
    if (!StatusAllows(Change::Edit))
        return;
    SetMode(ModeEdit);
    DbgEhFJ->setFocus(Qt::OtherFocusReason);
}

void TfrmSB_RKDFJ::BtnSaveClick()
{
    if (FMode == ModeBrowse)
        return;
    CommitGridEditor();
    // An open lookup is written as Enter writes it.
    FCellLookups->close(true);
    try {
        // Post ends the edit of the current row so its values are in the cache before rows are
        // dropped and checked.
        QueryFJ->Post();
    } catch (const DbError &e) {
        ShowError(e.message());
        return;
    }
    // The empty row is dropped before the check so it never raises a fault; a faulty row leaves
    // the dialog in its edit mode with nothing written.
    DropEmptyLastRow();
    if (!CheckRows())
        return;
    // Rows changed or removed need an open receipt; rows only added, one that may still take them.
    bool changes = false;
    // Example: in add mode with two new rows and one old row edited, the Modified row turns the
    // change into an Edit, which needs status "1" rather than "0" or "1".
    for (int row = 0; row < QueryFJ->RecordCount(); ++row)
        changes = changes || QueryFJ->rowStatus(row) == Query::RowStatus::Modified;
    const Change change = FMode == ModeEdit || changes ? Change::Edit : Change::Add;
    try {
        // Run again after a conflict: the cached rows stay as they are until CommitUpdates.
        const bool claimed = UnitOfWork::run([&](UnitOfWork &unit) {
            if (!ReceiptAccessory::claimReceipt(FLineId, change)) {
                // Posted meanwhile: nothing is written.
                unit.rollback();
                return false;
            }
            // Every row carries the document of its line.
            const qint64 document = ReceiptAccessory::documentOfLine(FLineId);
            // Unchanged rows already on the right document are skipped. Each other row is made
            // current, given the document and, when empty, the line id, then posted back so
            // ApplyUpdates writes it.
            const int documentColumn = QueryFJ->fieldIndex(QStringLiteral("RCKID0"));
            const int lineColumn = QueryFJ->fieldIndex(QStringLiteral("RCMXID"));
            for (int row = 0; row < QueryFJ->RecordCount(); ++row) {
                if (QueryFJ->rowStatus(row) == Query::RowStatus::Unmodified &&
                    QueryFJ->value(row, documentColumn).toLongLong() == document)
                    continue;
                QueryFJ->MoveTo(row);
                if (QueryFJ->value(row, documentColumn).toLongLong() != document)
                    QueryFJ->FieldByName(QStringLiteral("RCKID0")).SetValue(document);
                if (QueryFJ->value(row, lineColumn).isNull())
                    QueryFJ->FieldByName(QStringLiteral("RCMXID")).SetValue(FLineId);
                QueryFJ->Post();
            }
            // Applies all cached changes inside the unit; the line's accessory flag is set in the
            // same unit.
            QueryFJ->ApplyUpdates();
            ReceiptAccessory::setAccessoryFlag(FLineId);
            return true;
        });
        if (!claimed) {
            ShowWarning(ReceiptAccessory::refusal(FMode == ModeAdd ? Change::Add : Change::Edit));
            return;
        }
    } catch (const DbError &e) {
        // Rolled back as the unit of work ended; the rows stay for correction.
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("保存数据出错!"), e.message());
        return;
    }
    // Pending marks are cleared only after the unit of work has finished, so a retried or failed
    // run still finds every change.
    QueryFJ->CommitUpdates();
    SetMode(ModeBrowse);
    // A successful save closes the dialog as accepted.
    accept();
}

void TfrmSB_RKDFJ::BtnDeleteClick()
{
    // Delete works only in browse mode and on an existing current row.
    if (FMode != ModeBrowse || !QueryFJ->Active() || QueryFJ->IsEmpty())
        return;
    if (!StatusAllows(Change::Delete))
        return;
    if (!AskQuestion(QStringLiteral("真的要删除吗?"), QStringLiteral("询问")))
        return;
    try {
        // The row leaves the cache once, before the unit of work, which may run again after a
        // conflict; a refusal or a failure puts it back.
        QueryFJ->Delete();
        const bool claimed = UnitOfWork::run([this](UnitOfWork &unit) {
            if (!ReceiptAccessory::claimReceipt(FLineId, Change::Delete)) {
                unit.rollback();
                return false;
            }
            QueryFJ->ApplyUpdates();
            ReceiptAccessory::setAccessoryFlag(FLineId);
            return true;
        });
        if (!claimed) {
            // CancelUpdates puts the deleted row back into the cache.
            QueryFJ->CancelUpdates();
            ShowWarning(ReceiptAccessory::refusal(Change::Delete));
            return;
        }
        QueryFJ->CommitUpdates();
    } catch (const DbError &e) {
        QueryFJ->CancelUpdates();
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("删除数据出错!"), e.message());
    }
    // Rows are reloaded whatever the outcome, so the grid shows what the database holds.
    LoadRows();
    SetMode(ModeBrowse);
}

void TfrmSB_RKDFJ::BtnCancelClick()
{
    // Cancel drops every cached change, hides the lookup and sends RollBack before returning to
    // browse.
    CommitGridEditor();
    FCellLookups->hide();
    QueryFJ->CancelUpdates();
    ExecSQLText(QStringLiteral("RollBack"));
    SetMode(ModeBrowse);
}

void TfrmSB_RKDFJ::BtnExitClick()
{
    // Exit closes the dialog as rejected; it is enabled only in browse mode.
    reject();
}
