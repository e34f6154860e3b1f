/*
 * Runs a stock document entry window: a toolbar of buttons, a header panel the concrete window
 * fills, a line grid over QueryZSB with cached updates, and a three-panel status bar. The window's
 * state is FMode, FCurrentId, CurrentNumber, CurrentLineId and FNewHeader. Each button sets that
 * state, calls LoadDocument to read the header and the lines, and then calls SetMode, which
 * enables the buttons and sets the grid's read-only state for the mode. FSource, taken from the
 * kind, picks one of two layouts: documents keyed by an id with a header table, or documents known
 * by number whose header columns repeat on every line row (headerOnRows). New ids and numbers are
 * drawn in their own unit of work. A save writes the header and the cached lines in one unit of
 * work and only then commits the cached updates.
 */
#include "StockEntryForm.h"

#include "ColumnChooser.h"
#include "DataGrid.h"
#include "DateEdit.h"
#include "FieldColours.h"
#include "GridLayouts.h"
#include "HisPublic.h"
#include "InHouseEdits.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "TextUtil.h"
#include "StockWindowHelpers.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "UnitOfWork.h"
#include "UpdateSql.h"
#include "OracleFunctions.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QAbstractItemDelegate>
#include <QVBoxLayout>

namespace {

// The grid's base colour in the browse modes; SetMode switches it back to white for adding and
// editing.
const QColor kBrowseColor(0xE0, 0xE0, 0xE0);

using TextUtil::delphiTrim;

} // namespace

// Builds only the toolbar, the header panel, the store list and the line grid; nothing is placed
// in a layout yet. A window adds its header fields and then calls FinishLayout.
StockEntryForm::StockEntryForm(StockDoc::Kind kind, const QString &caption, QWidget *parent)
    : TfrmOperateModel(parent), FKind(kind), FSource(StockDoc::documentSource(kind))
{
    setWindowTitle(caption);
    // The other refusal texts in Texts are left for the concrete window to fill.
    Texts.notAStore = StockDoc::notAStoreWarning(kind);

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    BtnAdd = AddToolButton(QStringLiteral("BtnAdd"), QStringLiteral("增加(&A)"), [this] { BtnAddClick(); });
    BtnDelete =
        AddToolButton(QStringLiteral("BtnDelete"), QStringLiteral("删除(&D)"), [this] { BtnDeleteClick(); });
    BtnEdit =
        AddToolButton(QStringLiteral("BtnEdit"), QStringLiteral("修改(&E)"), [this] { BtnEditClick(); });
    BtnSave =
        AddToolButton(QStringLiteral("BtnSave"), QStringLiteral("保存(&S)"), [this] { BtnSaveClick(); });
    BtnCancel =
        AddToolButton(QStringLiteral("BtnCancel"), QStringLiteral("取消(&C)"), [this] { BtnCancelClick(); });
    BtnRefresh = AddToolButton(QStringLiteral("BtnRefresh"), QStringLiteral("刷新(&R)"),
                               [this] { BtnRefreshClick(); });
    BtnOption =
        AddToolButton(QStringLiteral("BtnOption"), QStringLiteral("选项(&O)"), [this] { BtnOptionClick(); });
    BtnPrior =
        AddToolButton(QStringLiteral("BtnPrior"), QStringLiteral("上单(&F)"), [this] { BtnPriorClick(); });
    BtnNext =
        AddToolButton(QStringLiteral("BtnNext"), QStringLiteral("下单(&L)"), [this] { BtnNextClick(); });
    BtnExit =
        AddToolButton(QStringLiteral("BtnExit"), QStringLiteral("退出(&X)"), [this] { BtnExitClick(); });

    HeaderPanel = new QWidget(this);
    HeaderPanel->setObjectName(QStringLiteral("PnlHeader"));

    CmbCKMC = new QComboBox(HeaderPanel);
    CmbCKMC->setObjectName(QStringLiteral("CmbCKMC"));
    // SetMode disables this again on every mode change, so the store is never picked by hand;
    // SelectLoginStore and LoadDocument set it.
    CmbCKMC->setEnabled(false);

    QueryZSB = new Query(nullptr, this);
    QueryZSB->setObjectName(QStringLiteral("QueryZSB"));
    // Line edits stay cached in QueryZSB until the save's ApplyUpdates, or until CancelUpdates on
    // a cancel. UsqlZSB writes them, and the destructor deletes it.
    UsqlZSB = new UpdateSql;
    QueryZSB->setCachedUpdates(true);
    QueryZSB->setUpdateObject(UsqlZSB);

    DbgEhZSB = new DataGrid(this);
    DbgEhZSB->setObjectName(QStringLiteral("DbgEhZSB"));
    DbgEhZSB->setQuery(QueryZSB);
    DbgEhZSB->setTitleSorting(false);
    // Enter past the last line or Down appends a line, Tab wraps around, and Ctrl+Del deletes the
    // line after a confirmation.
    EditRules rules;
    rules.appendOnEnterPastEnd = true;
    rules.appendOnDown = true;
    rules.tabWraps = true;
    rules.ctrlDeleteDeletes = true;
    rules.confirmDelete = true;
    DbgEhZSB->setEditRules(rules);
    // The grid runs the same CheckLines that the save runs before it writes anything.
    DbgEhZSB->setLineCheck([this] { return CheckLines(); });
    FCellLookups = new GridCellLookups(DbgEhZSB, this);
    // Keys in the grid go to the cell lookups first, so a lookup can take Enter or Space before
    // the grid acts on them.
    DbgEhZSB->setKeyHook([this](QKeyEvent *event) { return FCellLookups->handleGridKey(event); });
}

StockEntryForm::~StockEntryForm()
{
    // The grid and the query go with the window; the update object is ours.
    QueryZSB->setUpdateObject(nullptr);
    // The query is detached first, so it never holds a pointer to the deleted update object.
    delete UsqlZSB;
}

// Wraps onClick in a clicked connection. When `before` is given and sits on the toolbar, the
// button goes in front of its action; otherwise, including a null `before`, the button is appended
// at the end.
QToolButton *StockEntryForm::AddToolButton(const QString &name, const QString &caption,
                                           const std::function<void()> &onClick, QToolButton *before)
{
    auto *button = new QToolButton(ToolBar);
    button->setObjectName(name);
    button->setText(caption);
    connect(button, &QToolButton::clicked, this, [onClick] { onClick(); });
    QAction *anchor = nullptr;
    for (QAction *action : ToolBar->actions())
        if (before && ToolBar->widgetForAction(action) == before)
            anchor = action;
    if (anchor)
        ToolBar->insertWidget(anchor, button);
    else
        ToolBar->addWidget(button);
    return button;
}

// A widget placed on a QToolBar is shown or hidden through its action, so the action matching the
// button is switched rather than the widget.
void StockEntryForm::SetToolButtonVisible(QToolButton *button, bool visible)
{
    for (QAction *action : ToolBar->actions())
        if (ToolBar->widgetForAction(action) == button)
            action->setVisible(visible);
}

// For each entry, stores the button in its alias pointer, gives it the entry's name and caption,
// and moves its action to the end of the toolbar. The listed buttons therefore end the toolbar in
// list order, and unlisted buttons keep their places before them. For example, {Save, Exit} leaves
// Save second to last and Exit last.
void StockEntryForm::ArrangeToolButtons(std::initializer_list<ToolButtonName> buttons)
{
    for (const ToolButtonName &b : buttons) {
        *b.alias = b.button;
        b.button->setObjectName(QLatin1String(b.name));
        b.button->setText(QString::fromUtf8(b.caption));
        for (QAction *action : ToolBar->actions()) {
            if (ToolBar->widgetForAction(action) != b.button)
                continue;
            // Removing the action and adding it again moves it to the end; the loop stops at the
            // first match.
            ToolBar->removeAction(action);
            ToolBar->addAction(action);
            break;
        }
    }
}

// Must run before FinishLayout, because only a NumberEdit that exists by then gets its Enter
// handler. SetMode and the load paths check these pointers for null, so a window may skip this
// call.
void StockEntryForm::CreateHeaderBasics(const QString &numberEditName)
{
    NumberEdit = new QLineEdit(HeaderPanel);
    NumberEdit->setObjectName(numberEditName);
    StatusEdit = new QLineEdit(HeaderPanel);
    StatusEdit->setObjectName(QStringLiteral("EditDJZT"));
    StatusEdit->setReadOnly(true);
    DtpDJRQ = new DateTimeEdit(HeaderPanel); // a date typed as written keeps the time
    DtpDJRQ->setObjectName(QStringLiteral("DtpDJRQ"));
    // The date edit's events go through this window's eventFilter.
    DtpDJRQ->installEventFilter(this);
}

// The label is the control's buddy, so the label's mnemonic focuses the control. The label takes
// the given column and the control takes the next one.
void StockEntryForm::AddHeaderField(QGridLayout *grid, int row, int column, const QString &caption,
                                    const char *labelName, QWidget *control)
{
    auto *label = new QLabel(caption, HeaderPanel);
    label->setObjectName(QLatin1String(labelName));
    label->setBuddy(control);
    grid->addWidget(label, row, column);
    grid->addWidget(control, row, column + 1);
}

// Stacks the toolbar, the header and the grid; the grid is the only one that stretches.
void StockEntryForm::FinishLayout()
{
    FLayout = new QVBoxLayout(this);
    FLayout->setContentsMargins(0, 0, 0, 0);
    FLayout->setSpacing(2);
    FLayout->addWidget(ToolBar);
    FLayout->addWidget(HeaderPanel);
    FLayout->addWidget(DbgEhZSB, 1);
    auto *statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("StatusBar1"));
    statusBar->setSizeGripEnabled(false);
    // Panel 0 shows the mode, panel 1 the delete hint of the editing modes, and panel 2 takes the
    // remaining width.
    for (int i = 0; i < 3; ++i) {
        StatusPanels[i] = new QLabel(statusBar);
        StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        statusBar->addWidget(StatusPanels[i], i == 2 ? 1 : 0);
    }
    StatusPanels[0]->setMinimumWidth(80);
    FLayout->addWidget(statusBar);

    // Connected only when CreateHeaderBasics made the number edit before this call.
    if (NumberEdit) {
        connect(NumberEdit, &QLineEdit::returnPressed, this, [this] {
            // in browse only: a number typed under unsaved lines switches no document
            if ((FMode == ModeBrowse || FMode == ModeShown) && FSource.findByNumber)
                FindByNumber();
            else
                FocusFirstGridColumn();
        });
    }
}

// --- modes ----------------------------------------------------------------------------------------

void StockEntryForm::SetMode(int mode)
{
    // ModeClear only blanks the number, the date and the header. It sets FMode but leaves the
    // buttons and the grid alone, so callers always follow it with another SetMode (for example
    // ModeClear then ModeAdd in BtnAddClick).
    if (mode == ModeClear) {
        FMode = ModeClear;
        if (NumberEdit)
            NumberEdit->clear();
        if (DtpDJRQ)
            DtpDJRQ->setDateTime(OracleFunctions::serverNow());
        ClearHeader();
        ModeChanged(mode);
        return;
    }
    FMode = mode;
    // ModeShown counts as browsing here; the two modes differ only where BrowseMode and
    // FindByNumberOnRows tell them apart.
    const bool browse = mode == ModeBrowse || mode == ModeShown;
    BtnAdd->setEnabled(browse);
    BtnEdit->setEnabled(browse);
    BtnDelete->setEnabled(browse);
    BtnRefresh->setEnabled(browse);
    BtnExit->setEnabled(browse);
    BtnPrior->setEnabled(browse);
    BtnNext->setEnabled(browse);
    BtnSave->setEnabled(!browse);
    BtnCancel->setEnabled(!browse);

    if (browse)
        FCellLookups->hide();
    DbgEhZSB->setReadOnly(browse);
    FieldColours::setBase(DbgEhZSB, browse ? kBrowseColor : QColor(Qt::white));

    // The number can be typed only while browsing, and only for sources that can find by number;
    // while adding or editing it stays as drawn or loaded.
    if (NumberEdit)
        NumberEdit->setReadOnly(!browse || !FSource.findByNumber);
    if (DtpDJRQ)
        DtpDJRQ->setEnabled(!browse);
    EnableHeader(!browse);
    CmbCKMC->setEnabled(false);

    StatusPanels[0]->setText(browse            ? QStringLiteral("浏览")
                             : mode == ModeAdd ? QStringLiteral("增加")
                                               : QStringLiteral("修改"));
    StatusPanels[1]->setText(browse ? QString() : QStringLiteral("CTRL+DEL键，删除当前记录！"));

    // Adding appends a blank line and restamps the date with server time. Editing puts the current
    // line into edit only when lines exist. A database failure is shown and ModeChanged still
    // runs.
    try {
        if (mode == ModeAdd && QueryZSB->Active()) {
            QueryZSB->Append();
            if (DtpDJRQ) {
                DtpDJRQ->setDateTime(OracleFunctions::serverNow());
                DtpDJRQ->setFocus(Qt::OtherFocusReason);
            }
        } else if (mode == ModeEdit && QueryZSB->Active() && !QueryZSB->IsEmpty()) {
            QueryZSB->Edit();
        }
    } catch (const DbError &e) {
        ShowError(e.message());
    }
    ModeChanged(mode);
}

// --- loading --------------------------------------------------------------------------------------

QString StockEntryForm::LineSelectSql() const
{
    // The default line statement; the key parameter is bound by OpenLines.
    return QStringLiteral("select * from vw_SB_RCKMX0 where RCKID0=:RCKID0 and CXBZ00='Z'");
}

QString StockEntryForm::OwnOpenDocumentsSql(bool fromView) const
{
    return StockDoc::openDocumentsSql(FSource, fromView);
}

QVariantHash StockEntryForm::OwnOpenDocumentsParams() const
{
    return {{QStringLiteral("CKBH00"), LoginState.CurDeptID},
            {QStringLiteral("LRR000"), LoginState.CurUserID}};
}

// A source with header on rows binds the number: for a negative id it binds an empty number, which
// gives an empty grid, and otherwise it binds CurrentNumber even for id 0. Any other source binds
// the id when it is positive and -1 otherwise. For example, BtnAddClick's OpenLines(-1) opens an
// empty grid ready for appended lines.
void StockEntryForm::OpenLines(qint64 id)
{
    QueryZSB->Close();
    QueryZSB->SetSQL(LineSelectSql());
    if (FSource.headerOnRows) {
        // the rows of the number shown, in the login store (no rows for a new document)
        QueryZSB->setParam(QStringLiteral("NUMBER"), id < 0 ? QString() : CurrentNumber);
        QueryZSB->setParam(QStringLiteral("CKBH00"), LoginState.CurDeptID);
        if (!FSource.userColumn.isEmpty())
            QueryZSB->setParam(QStringLiteral("LRR000"), LoginState.CurUserID);
    } else {
        QueryZSB->setParam(FSource.idColumn, id > 0 ? id : -1);
    }
    QueryZSB->Open();
}

int StockEntryForm::BrowseMode() const
{
    // ModeShown only for number-known sources with a number in hand; ModeBrowse otherwise.
    return FSource.headerOnRows && !CurrentNumber.isEmpty() ? ModeShown : ModeBrowse;
}

// A document known by its number: its header from the view by number and store; the number field
// keeps the number even when no row has it (a new document never saved).
void StockEntryForm::LoadDocumentByNumber()
{
    if (NumberEdit)
        NumberEdit->setText(CurrentNumber);
    // With no number the query is never opened, so the empty branch below clears the header.
    Query header;
    if (!CurrentNumber.isEmpty()) {
        QString sql = QStringLiteral("select * from %1 where %2=:NUMBER and %3=:CKBH00")
                          .arg(FSource.view, FSource.numberColumn, FSource.storeColumn);
        if (!FSource.userColumn.isEmpty())
            sql += QStringLiteral(" and %1=:LRR000").arg(FSource.userColumn);
        header.SetSQL(sql);
        header.setParam(QStringLiteral("NUMBER"), CurrentNumber);
        header.setParam(QStringLiteral("CKBH00"), LoginState.CurDeptID);
        header.setParam(QStringLiteral("LRR000"), LoginState.CurUserID);
        header.Open();
    }
    if (!header.Active() || header.IsEmpty()) {
        ClearHeader();
        ShowStatus(QString());
    } else {
        ShowHeader(header);
        ShowStatus(header.FieldByName(FSource.statusColumn).AsString());
    }
    // With 0 the lines are still read by CurrentNumber, so the lines of a number appear even when
    // its header row is gone.
    OpenLines(0);
}

void StockEntryForm::LoadDocument()
{
    // A loaded document is never new, so a later save in add mode writes no header unless
    // BtnAddClick set this again.
    FNewHeader = false;
    try {
        if (FSource.headerOnRows) {
            LoadDocumentByNumber();
            if (CurrentLineId > 0)
                QueryZSB->Locate(FSource.lineKey, CurrentLineId);
            return;
        }
        Query header;
        // A known id is read directly, and only while its status is open when the source asks for
        // that. With no id, the own open documents are read in FSource.order and the last one
        // becomes current.
        if (FCurrentId > 0) {
            QString sql = QStringLiteral("select * from %1 where %2=:ID").arg(FSource.view, FSource.idColumn);
            if (FSource.loadOnlyWhileOpen)
                sql += OpenStatusCondition();
            header.SetSQL(sql);
            header.setParam(QStringLiteral("ID"), FCurrentId);
        } else {
            header.SetSQL(OwnOpenDocumentsSql(true) + QStringLiteral(" order by ") + FSource.order);
            const QVariantHash params = OwnOpenDocumentsParams();
            for (auto it = params.cbegin(); it != params.cend(); ++it)
                header.setParam(it.key(), it.value());
        }
        header.Open();
        if (header.IsEmpty()) {
            FCurrentId = 0;
            CurrentNumber.clear();
            if (NumberEdit)
                NumberEdit->clear();
            ClearHeader();
            ShowStatus(QString());
        } else {
            // The last row in FSource.order is taken; for example, with three open documents the
            // third one becomes current.
            header.Last();
            FCurrentId = header.FieldByName(FSource.idColumn).AsInteger();
            CurrentNumber = header.FieldByName(FSource.numberColumn).AsString();
            if (NumberEdit)
                NumberEdit->setText(CurrentNumber);
            const QString date = header.FieldByName(FSource.dateColumn).AsString();
            if (DtpDJRQ && !date.isEmpty()) {
                // The date column is yyyyMMdd text and the time column is HH:mm:ss; a time that
                // fails to parse becomes midnight.
                const QDate day = QDate::fromString(date, QStringLiteral("yyyyMMdd"));
                const QTime time = QTime::fromString(header.FieldByName(FSource.timeColumn).AsString(),
                                                     QStringLiteral("HH:mm:ss"));
                DtpDJRQ->setDateTime(QDateTime(day, time.isValid() ? time : QTime(0, 0)));
            }
            if (!FSource.storeColumn.isEmpty())
                CmbCKMC->setCurrentIndex(
                    CmbCKMC->findData(static_cast<int>(header.FieldByName(FSource.storeColumn).AsInteger())));
            ShowHeader(header);
            ShowStatus(header.FieldByName(FSource.statusColumn).AsString());
        }
        OpenLines(FCurrentId);
        // A remembered line (set by a window before reloading) is made current again after the
        // reload.
        if (CurrentLineId > 0)
            QueryZSB->Locate(FSource.lineKey, CurrentLineId);
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), e.message());
    }
}

void StockEntryForm::CommitGridEditor()
{
    DbgEhZSB->CommitEditor();
}

int StockEntryForm::LineCount() const
{
    // A closed line query counts as zero lines, so the add, delete and save checks treat it as
    // empty.
    return QueryZSB->Active() ? QueryZSB->RecordCount() : 0;
}

void StockEntryForm::HeaderEnter(QWidget *from)
{
    // A widget missing from HeaderEnterOrder does nothing. Otherwise focus goes to the next widget
    // in the list that is visible, enabled and reachable by Tab, and past the last one it goes to
    // the grid.
    const qsizetype at = HeaderEnterOrder.indexOf(from);
    if (at < 0)
        return;
    for (qsizetype i = at + 1; i < HeaderEnterOrder.size(); ++i) {
        QWidget *to = HeaderEnterOrder.at(i);
        if (to->isVisibleTo(this) && to->isEnabled() && (to->focusPolicy() & Qt::TabFocus)) {
            FocusAsEnter(to);
            return;
        }
    }
    FocusFirstGridColumn();
}

void StockEntryForm::FocusFirstGridColumn()
{
    // A read-only grid (the browse modes) keeps focus where it is.
    if (DbgEhZSB->isReadOnly())
        return;
    // FirstGridField's column when the grid has it, otherwise the first visible column. With no
    // current row but some rows, the cursor also goes to row 0.
    const int first = DbgEhZSB->columnIndexByField(FirstGridField());
    for (int c = 0; c < DbgEhZSB->columnCount(); ++c) {
        if (first >= 0 ? c == first : DbgEhZSB->column(c).visible) {
            if (DbgEhZSB->currentRow() < 0 && DbgEhZSB->rowCount() > 0)
                DbgEhZSB->setCurrentCell(0, c);
            else
                DbgEhZSB->setCurrentColumn(c);
            break;
        }
    }
    DbgEhZSB->setFocus(Qt::OtherFocusReason);
}

// Moves QueryZSB onto the row, so the current line changes. An empty trimmed name clears the id. A
// known name sets the id only when the stored id differs, which avoids a needless change. An
// unknown name is added to the dictionary and its new id written; if the add fails, FailStep
// aborts the caller's unit of work.
void StockEntryForm::RegisterTypedName(int row, const StockDoc::TypedNameDictionary &dictionary)
{
    Query &q = *QueryZSB;
    q.MoveTo(row);
    const QString name = delphiTrim(q.FieldByName(QLatin1String(dictionary.nameField)).AsString());
    Field id = q.FieldByName(QLatin1String(dictionary.idField));
    if (name.isEmpty()) {
        id.Clear();
        return;
    }
    const QVariant found = StockDoc::findTypedName(dictionary, name);
    if (found.isValid() && !found.isNull()) {
        if (Field::valueText(found) != id.AsString())
            id.SetValue(found);
        return;
    }
    try {
        id.SetValue(StockDoc::addTypedName(dictionary, name));
    } catch (const DbError &e) {
        FailStep(e, [text = dictionary.failure + e.message()] {
            MessageDialogs::showMessage(QStringLiteral("出错"), text, QMessageBox::Critical);
        });
    }
}

void StockEntryForm::StepFailed::tell() const
{
    // The report callback comes first, then the warning text; with neither, nothing is shown.
    if (report)
        report();
    else if (!warning.isEmpty())
        ShowWarning(warning);
}

void StockEntryForm::FailStep(const DbError &error, std::function<void()> report)
{
    // This function never returns. A conflict passes through as the original DbError; any other
    // failure becomes a StepFailed that carries the report, which the save and delete handlers
    // catch and then call tell on.
    if (error.kind() == DbError::Kind::Conflict)
        throw error;
    throw StepFailed(std::move(report));
}

// --- the store ------------------------------------------------------------------------------------

void StockEntryForm::FillStoreList()
{
    // The name is in column 1 and the id in column 0. The id is stored as int so that the findData
    // calls in LoadDocument and SelectLoginStore match it.
    CmbCKMC->clear();
    Query stores;
    stores.SetSQL(StockDoc::storeListSql());
    stores.Open();
    for (int row = 0; row < stores.RecordCount(); ++row)
        CmbCKMC->addItem(Field::valueText(stores.value(row, 1)), stores.value(row, 0).toInt());
}

void StockEntryForm::FillIdNameList(QComboBox *list, const QString &sql)
{
    list->clear();
    Query rows;
    rows.SetSQL(sql);
    rows.Open();
    for (int row = 0; row < rows.RecordCount(); ++row)
        list->addItem(Field::valueText(rows.value(row, 1)), rows.value(row, 0).toLongLong());
    // No entry is selected after a fill; the list waits for a loaded document or the user.
    list->setCurrentIndex(-1);
}

void StockEntryForm::ShowButtonBySwitch(QToolButton *button, const QString &sql)
{
    Query value;
    value.SetSQL(sql);
    value.Open();
    // The button shows only when the statement returns a first value that trims to "Y"; an empty
    // result hides it.
    SetToolButtonVisible(button, !value.IsEmpty() &&
                                     delphiTrim(Field::valueText(value.value(0, 0))) == QLatin1String("Y"));
}

bool StockEntryForm::SelectLoginStore()
{
    CmbCKMC->setCurrentIndex(CmbCKMC->findData(LoginState.CurDeptID));
    // False when the login store is missing from the list.
    return CmbCKMC->currentIndex() >= 0;
}

TInputEditBDE *StockEntryForm::CreateCellLookupEdit(const char *name, const char *view,
                                                    const QStringList &fields, const char *codeField,
                                                    const char *nameField)
{
    // Parented to the grid so it can float over a cell and goes away with the grid.
    auto *edit = new TInputEditBDE(DbgEhZSB);
    edit->setObjectName(QLatin1String(name));
    LookupEdits::setUpLookup(edit, QLatin1String(view), fields, QLatin1String(codeField),
                             QLatin1String(nameField));
    return edit;
}

void StockEntryForm::SetLineField(const char *field, const QVariant &value)
{
    // Writes into the current line of QueryZSB, which must be in insert or edit state.
    QueryZSB->FieldByName(QLatin1String(field)).SetValue(value);
}

void StockEntryForm::ShowStatus(const QString &status)
{
    if (!StatusEdit)
        return;
    // Blank when there is no document at all. Otherwise StatusText names the code; a new document
    // shows as not yet posted because BtnAddClick passes the open status.
    if (FCurrentId <= 0 && CurrentNumber.isEmpty() && status.isEmpty())
        StatusEdit->clear();
    else
        StatusEdit->setText(StatusText(status));
}

QString StockEntryForm::StatusText(const QString &status) const
{
    // Any code other than void or posted reads as "未审核", including an empty one.
    return status == StockDoc::StatusVoid     ? QStringLiteral("已作废")
           : status == StockDoc::StatusPosted ? QStringLiteral("已审核")
                                              : QStringLiteral("未审核");
}

QString StockEntryForm::FindYearCondition() const
{
    // The year condition applies only when the system switch is "Y"; FindByNumber then binds
    // :YEAR.
    return StockWindow::systemSwitch(QStringLiteral("SB_GZDJHDL"), QStringLiteral("N")) == QLatin1String("Y")
               ? QStringLiteral(" and substr(DJRQ00,1,4)=:YEAR")
               : QString();
}

bool StockEntryForm::FormShow()
{
    // Returning false closes the window once it has been shown; concrete windows override this to
    // load their lists and first document.
    return true;
}

void StockEntryForm::showEvent(QShowEvent *event)
{
    TfrmOperateModel::showEvent(event);
    // Runs on the first show only; later shows, such as restoring a minimised window, redo
    // nothing.
    if (FShown)
        return;
    FShown = true;
    PlaceGridAfterHeader();
    bool keep = false;
    try {
        keep = FormShow();
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), e.message());
    }
    if (!keep)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

// The grid is made before the windows' header fields, so that it would come first in the Tab
// order: Shift+Tab out of the lines then went to the toolbar rather than back into the header.
// The order becomes the header's fields, the lines, then what the window shows under them.
void StockEntryForm::PlaceGridAfterHeader()
{
    QWidget *lastOfHeader = nullptr;
    QList<QWidget *> below;
    int guard = 0;
    // Walks the whole focus chain once. The guard stops a chain that never returns to this window,
    // and widgets outside the window, untabbable ones and ones with a focus proxy are skipped.
    for (QWidget *w = nextInFocusChain(); w && w != this && ++guard < 10000; w = w->nextInFocusChain()) {
        if (!isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy())
            continue;
        if (HeaderPanel->isAncestorOf(w))
            lastOfHeader = w;
        else if (w != DbgEhZSB && !DbgEhZSB->isAncestorOf(w) && !ToolBar->isAncestorOf(w))
            below << w;
    }
    // A header without any tabbable widget leaves the order as it was.
    if (!lastOfHeader)
        return;
    QWidget *previous = lastOfHeader;
    for (QWidget *next : QList<QWidget *>{DbgEhZSB} + below) {
        setTabOrder(previous, next);
        previous = next;
    }
}

void StockEntryForm::FormClose(CloseAction &action)
{
    TfrmOperateModel::FormClose(action);
    try {
        // Rolls back whatever is still pending on the connection when the window closes; a failure
        // is only shown.
        ExecSQLText(QStringLiteral("Rollback"));
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), e.message());
    }
}

// --- the buttons ----------------------------------------------------------------------------------

void StockEntryForm::BtnAddClick()
{
    SetMode(ModeClear);
    try {
        // The empty grid is opened before the draw, so SetMode(ModeAdd) below can append the first
        // line.
        OpenLines(-1);
        // Drawing the id and the number is a unit of work of its own: the save that follows, or
        // a cancel, never inherits what the draw wrote.
        const auto [id, number] = UnitOfWork::run([this] {
            return std::pair(FSource.headerOnRows ? 0 : StockDoc::drawDocumentId(FSource),
                             StockDoc::drawDocumentNumber(FKind, LoginState.CurDeptID, Param_SB_GZDJHDL));
        });
        // A source with header on rows draws no id and keeps 0; its document is known by the
        // number alone.
        FCurrentId = id;
        CurrentNumber = number;
        CurrentLineId = 0;
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), e.message());
        LoadDocument();
        SetMode(BrowseMode());
        return;
    }
    if (NumberEdit)
        NumberEdit->setText(CurrentNumber);
    SetMode(ModeAdd);
    SelectLoginStore();
    ShowStatus(StockDoc::StatusOpen);
    // This makes the save insert the header instead of updating one.
    FNewHeader = true;
    NewDocumentBegun();
}

bool StockEntryForm::ReadStatus(QString *status, QString *remark)
{
    // Both outputs are cleared before the row is checked, so a missing document returns false with
    // an empty status. A source with header on rows reads the status from the view by number and
    // store and never fills the remark.
    Query query;
    if (FSource.headerOnRows) {
        query.SetSQL(QStringLiteral("select %1 from %2 where %3=:NUMBER and %4=:CKBH00")
                         .arg(FSource.statusColumn, FSource.view, FSource.numberColumn, FSource.storeColumn));
        query.setParam(QStringLiteral("NUMBER"), CurrentNumber);
        query.setParam(QStringLiteral("CKBH00"), LoginState.CurDeptID);
        query.Open();
        status->clear();
        remark->clear();
        if (query.IsEmpty())
            return false;
        *status = query.FieldByName(FSource.statusColumn).AsString();
        return true;
    }
    const QString columns =
        FSource.statusColumn +
        (FSource.remarkColumn.isEmpty() ? QString() : QLatin1Char(',') + FSource.remarkColumn);
    query.SetSQL(
        QStringLiteral("select %1 from %2 where %3=:ID").arg(columns, FSource.table, FSource.idColumn));
    query.setParam(QStringLiteral("ID"), FCurrentId);
    query.Open();
    status->clear();
    remark->clear();
    if (query.IsEmpty())
        return false;
    *status = query.FieldByName(FSource.statusColumn).AsString();
    if (!FSource.remarkColumn.isEmpty())
        *remark = query.FieldByName(FSource.remarkColumn).AsString();
    return true;
}

bool StockEntryForm::StatusOpenForChange(const QString &status) const
{
    // The status must be one of FSource.openValues; an empty status from a missing row is refused
    // unless the list holds the empty string.
    return FSource.openValues.contains(status);
}

QString StockEntryForm::OpenStatusCondition() const
{
    // The open values are the program's own literals.
    QStringList quoted;
    // Quotes each value: for example, the values A and B give " and <status column> in ('A','B')".
    for (const QString &value : FSource.openValues)
        quoted << QLatin1Char('\'') + value + QLatin1Char('\'');
    return QStringLiteral(" and %1 in (%2)").arg(FSource.statusColumn, quoted.join(QLatin1Char(',')));
}

void StockEntryForm::StatusRefused(bool deleting)
{
    ShowWarning(deleting ? NotDeletableText() : NotEditableText());
}

QString StockEntryForm::NotEditableText() const
{
    // The confirm-step wording applies when the kind's confirm step is on.
    return ConfirmStepOn() ? Texts.notEditableConfirm : Texts.notEditable;
}

QString StockEntryForm::NotDeletableText() const
{
    return ConfirmStepOn() ? Texts.notDeletableConfirm : Texts.notDeletable;
}

bool StockEntryForm::CurrentOpenForChange(const QString &noDocument, bool deleting, QString *remark)
{
    // A source with header on rows needs a number and any other source needs a positive id;
    // without one, the user only sees the no-document note.
    if (FSource.headerOnRows ? CurrentNumber.isEmpty() : FCurrentId <= 0) {
        ShowInfo(noDocument);
        return false;
    }
    QString status;
    try {
        ReadStatus(&status, remark);
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), e.message());
        return false;
    }
    if (!StatusOpenForChange(status)) {
        StatusRefused(deleting);
        return false;
    }
    return true;
}

void StockEntryForm::BtnEditClick()
{
    QString remark;
    if (!CurrentOpenForChange(Texts.noDocumentToEdit, false, &remark))
        return;
    // a document of rows is nothing without them
    if (FSource.headerOnRows && LineCount() == 0)
        return;
    SetMode(ModeEdit);
    FocusEditStart();
}

void StockEntryForm::BtnDeleteClick()
{
    QString plan;
    // The remark read with the status is handed to DeleteDocument as its plan.
    if (!CurrentOpenForChange(Texts.noDocumentToDelete, true, &plan))
        return;
    // A document without lines is left alone without any message.
    if (LineCount() == 0)
        return;
    if (AskYesNo(Texts.deleteQuestion, QStringLiteral("询问"))) {
        // One unit of work: a step that fails leaves it uncommitted, and it rolls back as it ends,
        // before the failure is shown.
        try {
            const bool deleted = UnitOfWork::run([&](UnitOfWork &unit) {
                // Zero affected rows means the status changed after it was read; the rollback
                // keeps the unit from committing any earlier step.
                if (DeleteDocument(plan) != 0)
                    return true;
                // Posted (or deleted) by someone else since the status was read.
                unit.rollback();
                return false;
            });
            if (!deleted) {
                ShowWarning(NotDeletableText());
                LoadDocument();
                SetMode(BrowseMode());
                return;
            }
        } catch (const StepFailed &refused) {
            refused.tell();
            LoadDocument();
            SetMode(BrowseMode());
            return;
        } catch (const DbError &e) {
            if (Texts.deleteFailed.isEmpty())
                ShowErrorMessage(QStringLiteral("提示"), e.message());
            else
                ShowErrorMessage(QStringLiteral("提示"), Texts.deleteFailed, e.message());
            LoadDocument();
            SetMode(BrowseMode());
            return;
        }
        // Reached only after the unit of work returned true.
        AfterDeleted();
        if (FSource.headerOnRows)
            CurrentNumber.clear(); // nothing is shown after a delete
    }
    // Runs after a completed delete and also when the answer is No; in both cases the window drops
    // the document and reloads.
    ForgetDocument();
    CurrentLineId = 0;
    LoadDocument();
    SetMode(BrowseMode());
}

void StockEntryForm::BtnSaveClick()
{
    // Only the editing modes save; a browse-mode call does nothing.
    if (FMode != ModeAdd && FMode != ModeEdit)
        return;
    CommitGridEditor();
    // An open lookup is written into its line first, as Enter writes it: the checks see the line
    // as the user left it (a blank one they drop is not written into afterwards).
    CloseCellLookups(true);
    // The header checks and the line checks both run before anything is written, and a save with
    // no lines is refused.
    if (!CheckHeader())
        return;
    if (!CheckLines())
        return;
    if (LineCount() == 0) {
        ShowWarning(Texts.noLinesToSave);
        return;
    }
    // The save is one unit of work: any failure leaves it uncommitted, and it rolls back as the
    // try block ends, before the failure is shown.
    try {
        // Posts the line being edited into the cache, so ApplyUpdates sees it.
        QueryZSB->Post();
        // Run again after a conflict: the cached lines stay as they are until CommitUpdates, so
        // each run writes them once.
        const bool saved = UnitOfWork::run([this](UnitOfWork &unit) {
            // In add mode with FNewHeader already cleared, no header is written and only the lines
            // are applied.
            if (FMode == ModeAdd && FNewHeader) {
                InsertHeader();
            } else if (FMode == ModeEdit && UpdateHeader() == 0) {
                // Posted (or deleted) by someone else since editing began: nothing is rewritten.
                unit.rollback();
                return false;
            }
            // The hooks before and after ApplyUpdates run inside the same unit of work, so a
            // failure in either undoes the header write too.
            BeforeApplyLines();
            QueryZSB->ApplyUpdates();
            AfterApplyLines();
            return true;
        });
        // The header was taken by someone else; the mode and the grid stay so the user can read
        // the warning and cancel.
        if (!saved) {
            ShowWarning(NotEditableText());
            return;
        }
    } catch (const StepFailed &refused) {
        refused.tell();
        return;
    } catch (const DbError &e) {
        // Every line stays in the grid and the mode is kept: the next save repeats it all. The
        // user reads why after the window's words (a number another document holds, a row posted
        // meanwhile, or the database's sentence).
        ShowErrorMessage(QStringLiteral("提示"), Texts.saveFailed + e.message());
        return;
    } catch (const std::exception &e) {
        // Any other failure ends the unit of work the same way: nothing of it stays pending.
        ShowErrorMessage(QStringLiteral("提示"), Texts.saveFailed, QString::fromUtf8(e.what()));
        return;
    }
    // The cached lines are marked written only after the unit of work has committed.
    QueryZSB->CommitUpdates();
    FNewHeader = false;
    // The reload reads the saved document by FCurrentId, or by CurrentNumber for sources with
    // header on rows.
    AfterSaved();
    LoadDocument();
    SetMode(BrowseMode());
}

void StockEntryForm::BtnCancelClick()
{
    // Any open cell edit and lookup are closed before the cached lines are dropped.
    CommitGridEditor();
    FCellLookups->hide();
    // Cancelling an add drops the cached lines, rolls back the connection and forgets the drawn
    // document. Cancelling an edit rolls back and reloads the same document. In other modes this
    // only sets the browse mode again.
    if (FMode == ModeAdd) {
        SetMode(ModeClear);
        QueryZSB->CancelUpdates();
        ExecSQLText(QStringLiteral("RollBack"));
        ForgetDocument();
        CurrentLineId = 0;
        LoadDocument();
    } else if (FMode == ModeEdit) {
        QueryZSB->CancelUpdates();
        ExecSQLText(QStringLiteral("RollBack"));
        LoadDocument();
    }
    SetMode(BrowseMode());
}

void StockEntryForm::BtnRefreshClick()
{
    // A document known by its number is put away: the window shows none.
    if (FSource.headerOnRows) {
        CurrentNumber.clear();
        ForgetDocument();
    }
    LoadDocument();
    SetMode(BrowseMode());
}

void StockEntryForm::BtnOptionClick()
{
    TDBgridEhAgent agent;
    agent.setSource(DbgEhZSB);
    agent.AgentCreate();
    if (!agent.ShowOptions())
        return; // the window was closed meanwhile
    try {
        // The layout is saved under the system title and this window's objectName.
        SaveGridLayout(DbgEhZSB, SystemTitle(), objectName());
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), e.message());
    }
}

void StockEntryForm::BtnPriorClick()
{
    // Steps back one place in the own open documents' order.
    BrowseStep(-1);
}

void StockEntryForm::BtnNextClick()
{
    // Steps forward one place in the own open documents' order.
    BrowseStep(1);
}

void StockEntryForm::BtnExitClick()
{
    close();
}

void StockEntryForm::BrowseStep(int direction)
{
    if (!StepDocument(direction))
        return;
    // The remembered line belongs to the previous document, so it is dropped.
    CurrentLineId = 0;
    LoadDocument();
    // a document known by its number is shown even when the step found none
    SetMode(FSource.headerOnRows ? int(ModeShown) : int(ModeBrowse));
}

bool StockEntryForm::StepDocument(int direction)
{
    QToolButton *pressed = direction < 0 ? BtnPrior : BtnNext;
    try {
        Query list;
        list.SetSQL(OwnOpenDocumentsSql() + QStringLiteral(" order by ") + FSource.order);
        const QVariantHash params = OwnOpenDocumentsParams();
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            list.setParam(it.key(), it.value());
        list.Open();
        // RecNo is taken as the index MoveTo uses. A current id that is not in the list gives -1,
        // and every step from there fails.
        const int at = list.Locate(FSource.idColumn, FCurrentId) ? list.RecNo() : -1;
        const int to = at + direction;
        // At either end, the pressed button is disabled until the next SetMode. For example, with
        // three documents and the third current, Next gives index 3, which is out of range.
        if (at < 0 || to < 0 || to >= list.RecordCount()) {
            pressed->setEnabled(false);
            return false;
        }
        list.MoveTo(to);
        FCurrentId = list.FieldByName(FSource.idColumn).AsInteger();
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), e.message());
        return false;
    }
    return true;
}

void StockEntryForm::FindByNumber()
{
    // The number is trimmed; a source with header on rows searches its rows instead.
    const QString number = delphiTrim(NumberEdit ? NumberEdit->text() : QString());
    if (FSource.headerOnRows) {
        FindByNumberOnRows(number);
        return;
    }
    // The lines close first, so an empty number leaves the grid empty and the header as it was.
    QueryZSB->Close();
    if (number.isEmpty())
        return;
    try {
        Query find;
        // Searches only the user's own open documents of the store, optionally in the current
        // year, and takes the first match.
        find.SetSQL(OwnOpenDocumentsSql() + FindYearCondition() +
                    QStringLiteral(" and %1=:RCKDH0 and rownum=1 ").arg(FSource.numberColumn));
        QVariantHash params = OwnOpenDocumentsParams();
        params.insert(QStringLiteral("RCKDH0"), number);
        // :YEAR is bound only when FindYearCondition added it.
        if (find.SQL().contains(QStringLiteral(":YEAR")))
            params.insert(QStringLiteral("YEAR"), GetOraDateText(QStringLiteral("YYYY")));
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            find.setParam(it.key(), it.value());
        find.Open();
        if (find.IsEmpty()) {
            // A number that is not found forgets the document and blanks the window, then returns
            // it to browsing before the warning.
            ForgetDocument();
            SetMode(ModeClear);
            SetMode(ModeBrowse);
            ShowWarning(Texts.numberNotFound);
            return;
        }
        FCurrentId = find.FieldByName(FSource.idColumn).AsInteger();
        CurrentLineId = 0;
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), e.message());
        return;
    }
    LoadDocument();
    // A found document is always shown in ModeBrowse.
    SetMode(ModeBrowse);
}

// An entered document of the login store by its number; the mode stays as it was (a document shown
// in mode 0 stays there), and a number not found changes nothing.
void StockEntryForm::FindByNumberOnRows(const QString &number)
{
    if (number.isEmpty()) {
        // An empty number warns only when the window gives a text for it.
        if (!Texts.numberEmpty.isEmpty())
            ShowWarning(Texts.numberEmpty);
        return;
    }
    try {
        Query find;
        // Only an existing row of an entered document counts; a number that is not found leaves
        // the shown document and the mode unchanged.
        find.SetSQL(OwnOpenDocumentsSql(true) + QStringLiteral(" and %1=:NUMBER").arg(FSource.numberColumn));
        find.setParam(QStringLiteral("NUMBER"), number);
        find.setParam(QStringLiteral("CKBH00"), LoginState.CurDeptID);
        find.setParam(QStringLiteral("LRR000"), LoginState.CurUserID);
        find.Open();
        if (find.IsEmpty()) {
            ShowWarning(Texts.numberNotFound);
            return;
        }
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), e.message());
        return;
    }
    CurrentNumber = number;
    CurrentLineId = 0;
    LoadDocument();
    // A window that was in ModeShown stays in it; every other mode becomes ModeBrowse.
    SetMode(FMode == ModeShown ? int(ModeShown) : int(ModeBrowse));
}
