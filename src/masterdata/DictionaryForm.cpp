/*
 * Base window for maintaining one code list: a read-only grid over Query1, an edit panel above it
 * and a column of buttons on the right. A subclass registers its fields with AddField,
 * AddEditable, BindField and SetEnterStep, calls FinishLayout, and supplies the hooks for the
 * statement, id field, code and name edits, the procedure and its parameters. The list opens on
 * first show; each change of row or reopen refills the bound edits and returns to browse mode. Add
 * and edit switch the registered controls to editable, and a save runs the maintenance procedure,
 * reloads the list and goes back to the right row. FOperation holds the mode that the buttons, the
 * grid's focus handling and the save all read.
 */
#include "DictionaryForm.h"

#include "DataGrid.h"
#include "DbError.h"
#include "GridFilter.h"
#include "HisPublic.h"
#include "MessageDialogs.h"
#include "MaintenanceProc.h"
#include "MasterDataSupport.h"
#include "Query.h"
#include "StoredProc.h"
#include "SysLogin.h"
#include "TextUtil.h"
#include "UnitPrintGrid.h"
#include "OracleFunctions.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

using TextUtil::delphiTrim;

namespace {

QString controlText(const QWidget *control)
{
    // Any widget other than a line edit or combo box reads as empty, so an Enter step marked
    // onlyWhenFilled on one never moves on.
    if (const auto *edit = qobject_cast<const QLineEdit *>(control))
        return edit->text();
    if (const auto *combo = qobject_cast<const QComboBox *>(control))
        return combo->currentText();
    return QString();
}

bool isEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

DictionaryForm::DictionaryForm(QWidget *parent) : TfrmOperateModel(parent)
{
    EditPanel = new QWidget(this);
    EditPanel->setObjectName(QStringLiteral("Panel1"));
    EditLayout = new QGridLayout(EditPanel);

    Query1 = new Query(nullptr, this);
    Query1->setObjectName(QStringLiteral("Query1"));
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setQuery(Query1);
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setRowSelect(true);
    DBGridEh1->setToolTip(QStringLiteral("双点鼠标，系统显示查询对话框！"));
    // The grid's own filter catches focus and Enter; its viewport's filter catches the wheel,
    // which is blocked while editing.
    DBGridEh1->installEventFilter(this);
    DBGridEh1->viewport()->installEventFilter(this); // the wheel
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this] { DBGridEh1DblClick(); });
    // Both signals also fire during LoadList's close and open, when FLoading makes
    // DataSource1DataChange ignore them.
    connect(Query1, &Query::currentChanged, this, [this] { DataSource1DataChange(); });
    connect(Query1, &Query::opened, this, [this] { DataSource1DataChange(); });
    FFilter = new TDbGridEhFilter(this);
    FFilter->setDbGridEh(DBGridEh1);

    auto button = [this](const char *name, const QString &caption, void (DictionaryForm::*slot)()) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setMinimumWidth(80);
        connect(b, &QToolButton::clicked, this, slot);
        return b;
    };
    btnAdd = button("btnAdd", QStringLiteral("增加(&A)"), &DictionaryForm::btnAddClick);
    btnEdit = button("btnEdit", QStringLiteral("修改(&E)"), &DictionaryForm::btnEditClick);
    btnDel = button("btnDel", QStringLiteral("删除(&D)"), &DictionaryForm::btnDelClick);
    btnSave = button("btnSave", QStringLiteral("保存(&S)"), &DictionaryForm::btnSaveClick);
    BtnCancel = button("BtnCancel", QStringLiteral("取消(&C)"), &DictionaryForm::BtnCancelClick);
    SpeedButton1 = button("SpeedButton1", QStringLiteral("打印(&P)"), &DictionaryForm::SpeedButton1Click);
    SpeedButton5 = button("SpeedButton5", QStringLiteral("退出(&X)"), &DictionaryForm::SpeedButton5Click);
    // Edit, delete, save and cancel stay disabled until a list with rows has been opened.
    btnEdit->setEnabled(false);
    btnDel->setEnabled(false);
    btnSave->setEnabled(false);
    BtnCancel->setEnabled(false);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->hide();
}

DictionaryForm::~DictionaryForm() = default;

QLabel *DictionaryForm::AddField(int row, int column, const QString &caption, QWidget *control, int span)
{
    auto *label = new QLabel(caption, EditPanel);
    // The label is named "lbl" plus the control's name and is its buddy, so the caption's mnemonic
    // focuses the control.
    label->setObjectName(QStringLiteral("lbl") + control->objectName());
    label->setBuddy(control);
    EditLayout->addWidget(label, row, column);
    EditLayout->addWidget(control, row, column + 1, 1, span);
    return label;
}

void DictionaryForm::AddEditable(QWidget *control)
{
    FEditables.append(control);
    control->installEventFilter(this);
    // Every control registered here starts read-only; SetEditing and SetBrowse switch them all
    // together.
    MasterData::SetEditable(control, false);
}

void DictionaryForm::BindField(QWidget *control, const QString &field)
{
    // The pairs feed ShowRow, ClearForAdd and LocateCode; one control may be bound more than once.
    FBindings.append({control, field});
}

void DictionaryForm::SetEnterStep(const EnterStep &step)
{
    // The filter is installed on the source so its Enter key reaches HandleEnter; the first step
    // registered for a widget is the one used.
    step.from->installEventFilter(this);
    FEnterSteps.append(step);
}

void DictionaryForm::SetEnterStep(QWidget *from, QWidget *to, bool onlyWhenFilled)
{
    EnterStep step;
    step.from = from;
    step.to = [to] { return to; };
    step.onlyWhenFilled = onlyWhenFilled;
    SetEnterStep(step);
}

// Must run after the subclass has added its fields; the buttons are stacked in a fixed order above
// a stretch.
void DictionaryForm::FinishLayout()
{
    auto *left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(EditPanel);
    left->addWidget(DBGridEh1, 1);
    auto *right = new QWidget(this);
    right->setObjectName(QStringLiteral("Panel2"));
    FButtons = new QVBoxLayout(right);
    for (QToolButton *b : {btnAdd, btnEdit, btnDel, btnSave, BtnCancel, SpeedButton1, SpeedButton5})
        FButtons->addWidget(b);
    FButtons->addStretch(1);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addWidget(right);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 0);
    outer->addLayout(columns, 1);
    outer->addWidget(StatusBar1);
}

// --- the list ---------------------------------------------------------------------------------------

void DictionaryForm::LoadList()
{
    // The grid's filter is cleared first so the reopened list shows every row.
    FFilter->ClearFilter();
    // FLoading mutes the row-change handler during the reopen and is reset before rethrowing, so
    // later row changes are not ignored; one explicit refresh follows the open.
    FLoading = true;
    try {
        Query1->Close();
        Query1->SetSQL(ListSql());
        const QVariantHash params = ListParams();
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            Query1->setParam(it.key(), it.value());
        Query1->Open();
    } catch (...) {
        FLoading = false;
        throw;
    }
    FLoading = false;
    DataSource1DataChange();
    ListOpened();
}

void DictionaryForm::ReloadAt(const QVariant &id)
{
    LoadList();
    // A failed Locate falls back to the first row; an invalid id leaves the row wherever Open put
    // it.
    if (id.isValid() && !Query1->IsEmpty() && !Query1->Locate(IdField(), id))
        Query1->First();
}

bool DictionaryForm::LocateCode(const QString &code)
{
    QString field;
    // The field bound to CodeEdit, the last such binding winning; with none the field is empty,
    // fieldIndex gives -1 and nothing is located.
    for (const auto &binding : FBindings)
        if (binding.first == CodeEdit())
            field = binding.second;
    const int column = Query1->Active() ? Query1->fieldIndex(field) : -1;
    if (column < 0)
        return false;
    for (int row = 0; row < Query1->RecordCount(); ++row) {
        // The trimmed cell text must equal the code exactly, so the caller passes a trimmed code.
        if (delphiTrim(Field::valueText(Query1->value(row, column))) == code) {
            Query1->MoveTo(row);
            return true;
        }
    }
    return false;
}

QString DictionaryForm::RowText(const QString &field) const
{
    // Empty when there is no current row or the field does not exist.
    if (!Query1->Active() || Query1->IsEmpty() || Query1->RecNo() < 0)
        return QString();
    const int column = Query1->fieldIndex(field);
    return column < 0 ? QString() : Field::valueText(Query1->value(Query1->RecNo(), column));
}

void DictionaryForm::ShowRow()
{
    for (const auto &binding : FBindings) {
        const QString value = RowText(binding.second);
        if (auto *edit = qobject_cast<QLineEdit *>(binding.first))
            edit->setText(value);
        else if (auto *combo = qobject_cast<QComboBox *>(binding.first)) {
            // A combo is matched on the trimmed text; with no match the selection is cleared
            // (index -1), and an editable combo then shows the raw value.
            const int index = combo->findText(delphiTrim(value));
            combo->setCurrentIndex(index);
            if (index < 0 && combo->isEditable())
                combo->setEditText(value);
        }
    }
}

// Whenever the current row changes or the list is reopened: the edits show the row, and an add or
// edit in progress ends without saving.
void DictionaryForm::DataSource1DataChange()
{
    if (FLoading)
        return;
    const bool hasRows = Query1->Active() && !Query1->IsEmpty();
    // The id text is parsed as a number; no rows or text that does not parse gives 0.
    FCurrentId = hasRows ? RowText(IdField()).toDouble() : 0;
    ShowRow();
    // SetBrowse here is what ends an add or edit in progress when the row changes.
    SetBrowse();
    btnEdit->setEnabled(hasRows);
    btnDel->setEnabled(hasRows);
}

// --- modes ------------------------------------------------------------------------------------------

void DictionaryForm::SetBrowse()
{
    FOperation = OpBrowse;
    for (QWidget *control : FEditables)
        MasterData::SetEditable(control, false);
    const bool hasRows = Query1->Active() && !Query1->IsEmpty();
    btnAdd->setEnabled(true);
    btnEdit->setEnabled(hasRows);
    btnDel->setEnabled(hasRows);
    btnSave->setEnabled(false);
    BtnCancel->setEnabled(false);
    ModeChanged();
}

void DictionaryForm::SetEditing(const QString &operation)
{
    FOperation = operation;
    for (QWidget *control : FEditables)
        MasterData::SetEditable(control, true);
    btnSave->setEnabled(true);
    BtnCancel->setEnabled(true);
    btnAdd->setEnabled(false);
    btnEdit->setEnabled(false);
    btnDel->setEnabled(false);
    ModeChanged();
}

QString DictionaryForm::NameText() const
{
    return controlText(NameEdit());
}

bool DictionaryForm::AskSaveBeforeAdd() const
{
    // True only while adding or editing with something typed in the code edit.
    return FOperation != OpBrowse && !CodeEdit()->text().isEmpty();
}

bool DictionaryForm::AskSaveOnGridEnter() const
{
    return FOperation != OpBrowse && !CodeEdit()->text().isEmpty();
}

void DictionaryForm::ClearForAdd()
{
    // Only line edits are cleared; combo boxes keep their selection for the new entry.
    for (const auto &binding : FBindings)
        if (auto *edit = qobject_cast<QLineEdit *>(binding.first))
            edit->clear();
}

void DictionaryForm::btnAddClick()
{
    // A refused save returns before SetBrowse, so FOperation still shows editing and the add stops
    // there.
    if (AskSaveBeforeAdd() && AskQuestion(QStringLiteral("您所操作的是否要保存？"), QStringLiteral("确认"))) {
        btnSaveClick();
        if (FOperation != OpBrowse)
            return; // the save was refused: its input stays for correction
    }
    SetEditing(OpAdd);
    FCurrentId = 0;
    ClearForAdd();
    if (QWidget *focus = FocusOnAdd())
        focus->setFocus(Qt::OtherFocusReason);
}

void DictionaryForm::btnEditClick()
{
    if (!Query1->Active() || Query1->IsEmpty())
        return;
    SetEditing(OpEdit);
    if (QWidget *focus = FocusOnEdit())
        focus->setFocus(Qt::OtherFocusReason);
}

void DictionaryForm::BtnCancelClick()
{
    // The current id is kept as text so the reload can return to the same row; a failed reload is
    // reported and browse mode is restored anyway.
    const QVariant id = Query1->Active() && !Query1->IsEmpty() ? QVariant(RowText(IdField())) : QVariant();
    try {
        ReloadAt(id);
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("出错"), e.message(), e.sql());
    }
    SetBrowse();
}

bool DictionaryForm::SaveItem()
{
    // FFailed holds "0" or "1" for the last save; an error while filling parameters is shown and
    // the procedure is not run.
    FFailed = QStringLiteral("0");
    StoredProc proc(nullptr, ProcName());
    try {
        SetProcParams(proc);
    } catch (const DbError &e) {
        FFailed = QStringLiteral("1");
        ShowErrorMessage(QStringLiteral("操作失败"), e.message(), e.sql());
        return false;
    }
    if (!RunMaintenanceProc(proc)) {
        FFailed = QStringLiteral("1");
        return false;
    }
    return true;
}

void DictionaryForm::FillInputCodes(QLineEdit *pinyin, QLineEdit *wubi)
{
    // Left alone when both codes are filled; if either is blank, both are overwritten from the
    // trimmed name.
    if (!delphiTrim(pinyin->text()).isEmpty() && !delphiTrim(wubi->text()).isEmpty())
        return;
    QString py;
    QString wb;
    MasterData::PinyinWubi(delphiTrim(NameText()), py, wb);
    pinyin->setText(py);
    wubi->setText(wb);
}

void DictionaryForm::Hint(const QString &text, QWidget *focus)
{
    MessageDialogs::Message box;
    box.caption = QStringLiteral("提示");
    box.text = text;
    box.icon = QMessageBox::Information;
    MessageDialogs::ask(box);
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
}

bool DictionaryForm::CheckRequired()
{
    // The code is checked before the name, and the hint puts focus on the first empty one.
    if (delphiTrim(CodeEdit()->text()).isEmpty()) {
        Hint(QStringLiteral("编码内容不能为空,系统操作非法!"), CodeEdit());
        return false;
    }
    if (delphiTrim(NameText()).isEmpty()) {
        Hint(QStringLiteral("名称内容不能为空,系统操作非法!"), NameEdit());
        return false;
    }
    return true;
}

void DictionaryForm::btnSaveClick()
{
    // Ignored in browse mode, so a save from btnAddClick or the grid only acts on an add or edit.
    if (!Editing())
        return;
    if (!CheckRequired())
        return;
    if (!CheckInput())
        return;
    const bool adding = FOperation == OpAdd;
    const QVariant editedId = adding ? QVariant() : QVariant(RowText(IdField()));
    const QString savedCode = delphiTrim(CodeEdit()->text()); // (the edits show the list's row afterwards)
    if (!SaveItem()) {
        // Mode stays at add or edit after a refusal, so the input remains for correction.
        SaveRefused();
        return;
    }
    try {
        if (adding) {
            LoadList();
            // Depending on RowAfterAdd, the new row is looked up by its code; otherwise the row
            // stays where the reopen left it.
            if (RowAfterAdd() == AfterAdd::SavedRow)
                LocateCode(savedCode);
        } else {
            ReloadAt(editedId);
        }
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("出错"), e.message(), e.sql());
    }
    // Browse mode returns even when the reload failed.
    SetBrowse();
}

void DictionaryForm::btnDelClick()
{
    if (!Query1->Active() || Query1->IsEmpty())
        return;
    if (!AskQuestion(QStringLiteral("确定要删除吗?"), QStringLiteral("确认")))
        return;
    // A delete goes through the same procedure as a save, with OpDelete and the current row's id;
    // the list is reloaded afterwards whatever the procedure's outcome.
    FOperation = OpDelete;
    FCurrentId = RowText(IdField()).toDouble();
    SaveItem();
    try {
        LoadList();
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("出错"), e.message(), e.sql());
    }
    SetBrowse();
}

void DictionaryForm::PrintList()
{
    // The footer carries the current user's name and the server's date as yyyy-MM-dd.
    PrintGrid(DBGridEh1, windowTitle(), QStringLiteral(" "),
              QStringLiteral("审核人:_________    制表人: ") + LoginState.CurUserName +
                  QStringLiteral("   制表时间:") +
                  OracleFunctions::serverNow().date().toString(QStringLiteral("yyyy-MM-dd")),
              QString());
}

void DictionaryForm::SpeedButton1Click()
{
    if (!Query1->Active())
        return;
    PrintList();
}

void DictionaryForm::SpeedButton5Click()
{
    close();
}

void DictionaryForm::DBGridEh1Enter()
{
    // FAsking stops a second question: closing the dialog gives focus back to the grid and fires
    // FocusIn again.
    if (FAsking || !AskSaveOnGridEnter())
        return;
    FAsking = true;
    const bool save =
        AskQuestion(QStringLiteral("您所操作的尚未保存,是否要先保存后再继续？"), QStringLiteral("确认"));
    FAsking = false;
    if (save) {
        // Focus leaves the grid for the code edit before saving, so a refused save leaves the user
        // in the edits.
        CodeEdit()->setFocus(Qt::OtherFocusReason);
        btnSaveClick();
    } else {
        // Declining refills the edits from the current row and discards the typed input.
        ShowRow();
        SetBrowse();
    }
}

void DictionaryForm::DBGridEh1DblClick()
{
    FFilter->FilterByColumn();
}

// --- showing, closing, keys ---------------------------------------------------------------------------

void DictionaryForm::showEvent(QShowEvent *event)
{
    TfrmOperateModel::showEvent(event);
    // FShown limits the automatic load to the first showing.
    if (FShown)
        return;
    FShown = true;
    try {
        LoadList();
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("出错"), e.message(), e.sql());
    }
}

void DictionaryForm::FormClose(CloseAction &action)
{
    FFilter->ClearFilter();
    TfrmOperateModel::FormClose(action);
}

bool DictionaryForm::HandleEnter(QWidget *from)
{
    for (const EnterStep &step : FEnterSteps) {
        if (step.from != from)
            continue;
        // An empty source with onlyWhenFilled consumes Enter without moving focus.
        if (step.onlyWhenFilled && delphiTrim(controlText(from)).isEmpty())
            return true;
        try {
            // If the before hook raises DbError, the error is shown and focus stays where it was.
            if (step.before)
                step.before();
        } catch (const DbError &e) {
            ShowErrorMessage(QStringLiteral("出错"), e.message(), e.sql());
            return true;
        }
        if (QWidget *to = step.to ? step.to() : nullptr)
            to->setFocus(Qt::OtherFocusReason);
        // Enter is consumed once a step matches; false lets the key reach the widget.
        return true;
    }
    return false;
}

bool DictionaryForm::eventFilter(QObject *watched, QEvent *event)
{
    // While editing, wheeling the grid would change the row, and the row-change handler would then
    // end the edit, so the wheel is swallowed.
    if (watched == DBGridEh1->viewport() && event->type() == QEvent::Wheel && Editing()) {
        event->accept();
        return true;
    }
    if (watched == DBGridEh1) {
        // Focus-in is handled but not consumed, so the grid still receives it.
        if (event->type() == QEvent::FocusIn)
            DBGridEh1Enter();
        else if (event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent *>(event)))
            return HandleEnter(DBGridEh1);
    } else if (event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent *>(event))) {
        // Registered editables carry this filter too, but only widgets with an Enter step consume
        // the key.
        if (auto *widget = qobject_cast<QWidget *>(watched); widget && HandleEnter(widget))
            return true;
    }
    return TfrmOperateModel::eventFilter(watched, event);
}
