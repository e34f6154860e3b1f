/*
 * Extends StockEntryForm into an entry window whose rows are numbered assets, with its own tool
 * bar, head lookups, a card-number range input and an asset grid with a lookup cell. Each head
 * lookup registered with AddHeadLookup keeps the value at one result position of its chosen row as
 * its number. KeepLookupNumber refreshes that number on Enter, on focus loss, when the grid is
 * entered, and before the asset lookup or a range reads it. The "keptFor" property records which
 * text the number belongs to. FormShow loads the first document and sets browse mode, and from
 * then on ModeChanged enables the buttons and greys the fields that stay fixed while modifying.
 */
#include "NumberedEntryForm.h"

#include "DataGrid.h"
#include "DateEdit.h"
#include "FieldColours.h"
#include "GridLayouts.h"
#include "HisPublic.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "SysUserParams.h"
#include "SysLogin.h"
#include "TextUtil.h"
#include "OracleFunctions.h"

#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// The base colour ColourHeader gives disabled header controls; enabled ones get white.
const QColor kNumberedInfoColour(0xFF, 0xFF, 0xE1);

} // namespace

// TBtnPrint must exist before ArrangeToolButtons, because its entry names that button. Each entry
// holds the member to fill, the button id, the object name and the caption with its Alt letter.
NumberedEntryForm::NumberedEntryForm(StockDoc::Kind kind, const QString &caption, const NumberedSetup &setup,
                                     QWidget *parent)
    : StockEntryForm(kind, caption, parent), FSetup(setup)
{
    // The tool bar of these windows: their own names and order, a print button, no options. 保存
    // takes Alt+S as in every other entry window: the tool bar takes no keyboard focus, and
    // without its letter a document could not be saved from the keyboard.
    TBtnPrint =
        AddToolButton(QStringLiteral("TBtnPrint"), QStringLiteral("打印(&P)"), [this] { TBtnPrintClick(); });
    ArrangeToolButtons({{&TBtnAdd, BtnAdd, "TBtnAdd", "增加(&A)"},
                        {&TBtnDelete, BtnDelete, "TBtnDelete", "删除(&D)"},
                        {&TBtnEdit, BtnEdit, "TBtnEdit", "修改(&E)"},
                        {&TBtnRefresh, BtnRefresh, "TBtnRefresh", "刷新(&R)"},
                        {&TBtnSave, BtnSave, "TBtnSave", "保存(&S)"},
                        {&TBtnPrint, TBtnPrint, "TBtnPrint", "打印(&P)"},
                        {&TBtnCancel, BtnCancel, "TBtnCancel", "取消(&C)"},
                        {&TBtnSYD, BtnPrior, "TBtnSYD", "上一单(&F)"},
                        {&TBtnXYD, BtnNext, "TBtnXYD", "下一单(&L)"},
                        {&TBtnExit, BtnExit, "TBtnExit", "退出(&X)"}});
    SetToolButtonVisible(BtnOption, false);
}

NumberedEntryForm::~NumberedEntryForm() = default;

// --- opening --------------------------------------------------------------------------------------

bool NumberedEntryForm::FormShow()
{
    // The head lookups take the user's defaults before anything else, including when the window
    // then refuses to open.
    for (const HeadLookup &lookup : FHeadLookups)
        lookup.edit->ApplyUserDefaults();
    DtpDJRQ->setDateTime(OracleFunctions::serverNow());
    // When the login department is not a store, only a warning shows and false is returned; no
    // document is loaded and no mode is set.
    if (!StockDoc::isStore(LoginState.CurDeptID)) {
        ShowWarning(Texts.notAStore);
        return false;
    }
    ShowButtonBySwitch(TBtnPrint, FSetup.printSwitchSql);
    // The number and the cached document are reset before LoadDocument, so nothing from an earlier
    // showing is loaded.
    CurrentNumber.clear();
    ForgetDocument();
    LoadDocument();
    SetMode(ModeBrowse);
    LoadGridLayouts(SystemTitle(), this);
    return true;
}

// --- head lookups ---------------------------------------------------------------------------------

NumberedEntryForm::HeadLookup *NumberedEntryForm::FindHeadLookup(TInputEditBDE *edit)
{
    // Linear search over the registered lookups; if an edit were registered twice, the first entry
    // wins.
    for (HeadLookup &lookup : FHeadLookups)
        if (lookup.edit == edit)
            return &lookup;
    return nullptr;
}

const NumberedEntryForm::HeadLookup *NumberedEntryForm::FindHeadLookup(TInputEditBDE *edit) const
{
    for (const HeadLookup &lookup : FHeadLookups)
        if (lookup.edit == edit)
            return &lookup;
    return nullptr;
}

// position is the index in the edit's ResultList that holds the number. On Enter the number is
// kept before HeaderEnter moves on, so the next field sees it.
void NumberedEntryForm::AddHeadLookup(TInputEditBDE *edit, int position)
{
    FHeadLookups.append({edit, position, QVariant()});
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::returnPressed, this, [this, edit] {
        KeepLookupNumber(edit);
        HeaderEnter(edit);
    });
}

// An edit that was never registered has no number, an invalid QVariant.
QVariant NumberedEntryForm::HeadNumber(TInputEditBDE *edit) const
{
    const HeadLookup *lookup = FindHeadLookup(edit);
    return lookup ? lookup->number : QVariant();
}

void NumberedEntryForm::SetHeadNumber(TInputEditBDE *edit, const QVariant &number)
{
    if (HeadLookup *lookup = FindHeadLookup(edit))
        lookup->number = number;
}

// Setting keptFor to the shown text and emptying ResultList lets KeepLookupNumber keep the number
// already stored for as long as this text stays unchanged.
void NumberedEntryForm::ShowHeadText(TInputEditBDE *edit, const QString &text)
{
    edit->ResultList.clear();
    edit->setText(text);
    edit->setProperty("keptFor", TextUtil::delphiTrim(text));
}

// Null, invalid, blank and "0" all count as no number; QVariant(0) gives false, and " 15 " gives
// true.
bool NumberedEntryForm::HasNumber(const QVariant &number)
{
    const QString text =
        TextUtil::delphiTrim(number.isValid() && !number.isNull() ? number.toString() : QString());
    return !text.isEmpty() && text != QLatin1String("0");
}

// There are three cases. An empty text drops the number. A chosen row whose first entry equals the
// text supplies ResultList[position]. A text that differs from keptFor was typed and drops it.
// Otherwise the number stays. Example: a row ["A", x, "15"] chosen at position 2 with text "A"
// keeps 15; typing "B" afterwards matches neither the row nor keptFor "A", so the number is
// dropped. keptFor is recorded only when a real number was kept.
void NumberedEntryForm::KeepLookupNumber(TInputEditBDE *edit)
{
    HeadLookup *lookup = FindHeadLookup(edit);
    if (!lookup)
        return;
    const QString text = TextUtil::delphiTrim(edit->text());
    const QString keptFor = edit->property("keptFor").toString();
    if (text.isEmpty()) {
        lookup->number = QVariant(); // emptied: no one, and the save says so
    } else if (edit->ResultList.size() > lookup->position &&
               TextUtil::delphiTrim(edit->ResultList.at(0)) == text) {
        lookup->number = edit->ResultList.at(lookup->position);
    } else if (text != keptFor) {
        lookup->number = QVariant(); // typed without choosing a row
    }
    edit->setProperty("keptFor", HasNumber(lookup->number) ? text : QString());
}

// While modifying, the fixed edits are skipped, so their numbers stay as the document loaded them.
void NumberedEntryForm::KeepHeadNumbers()
{
    for (const HeadLookup &lookup : FHeadLookups) {
        if (Mode() == ModeEdit && FixedWhileModifying.contains(lookup.edit))
            continue;
        KeepLookupNumber(lookup.edit);
    }
}

void NumberedEntryForm::ClearHeadLookups()
{
    for (HeadLookup &lookup : FHeadLookups) {
        lookup.edit->clear();
        lookup.edit->ResultList.clear();
        lookup.edit->setProperty("keptFor", QString());
        lookup.number = QVariant();
    }
}

// --- the head and the rows ------------------------------------------------------------------------

QGridLayout *NumberedEntryForm::CreateNumberedHeader(const QString &numberEditName)
{
    // CreateHeaderBasics creates StatusEdit, CmbCKMC and DtpDJRQ, so it must run before they are
    // hidden and formatted.
    auto *grid = new QGridLayout(HeaderPanel);
    grid->setContentsMargins(4, 4, 4, 4);
    CreateHeaderBasics(numberEditName);
    StatusEdit->hide();
    CmbCKMC->hide();
    DtpDJRQ->setDisplayFormat(DateEdit::systemFormat()); // the day without its time
    return grid;
}

// Enter in the start box copies it into the end box, so a single card needs only one number; Enter
// in the end box reads the range.
QWidget *NumberedEntryForm::CreateCardRange()
{
    EditQSKPH = new QLineEdit(HeaderPanel);
    EditQSKPH->setObjectName(QStringLiteral("EditQSKPH"));
    EditZZKPH = new QLineEdit(HeaderPanel);
    EditZZKPH->setObjectName(QStringLiteral("EditZZKPH"));
    connect(EditQSKPH, &QLineEdit::returnPressed, this, [this] {
        EditZZKPH->setText(EditQSKPH->text());
        EditZZKPH->setFocus(Qt::OtherFocusReason);
    });
    connect(EditZZKPH, &QLineEdit::returnPressed, this, &NumberedEntryForm::EditZZKPHKeyDown);
    auto *range = new QWidget(HeaderPanel);
    auto *layout = new QHBoxLayout(range);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(EditQSKPH);
    layout->addWidget(new QLabel(QStringLiteral("--"), range));
    layout->addWidget(EditZZKPH);
    return range;
}

// The login store applies only when Param_SB_KCDWSFFK is "Y"; otherwise the value is -1.
int NumberedEntryForm::RangeStore() const
{
    return Param_SB_KCDWSFFK == QLatin1String("Y") ? LoginState.CurDeptID : -1;
}

void NumberedEntryForm::BuildAssetGrid(const NumberedRows::AssetSource &source, bool countQuantity,
                                       const std::function<void(const QStringList &)> &write)
{
    QList<GridColumn> columns;
    // Every column is read-only; the asset lookup on SBMC00 is the only way a row gets its values.
    auto add = [&columns](const char *field, const char *title, int width) -> GridColumn & {
        GridColumn column(QLatin1String(field), QString::fromUtf8(title), width);
        column.readOnly = true; // filled from the chosen asset
        columns.append(column);
        return columns.last();
    };
    add("DAH000", "卡片号", 100);
    add("SBMC00", "资产名称", 150);
    add("SBGG00", "规格", 90);
    add("SBXH00", "型号", 90);
    GridColumn &quantity = add("SBSL00", "数量", 50);
    quantity.kind = FieldKind::Float; // a number, also as the lookup hands it over: on the right
    if (countQuantity)
        quantity.footerKind = FooterKind::Count;
    add("SBDW00", "单位", 40);
    for (const auto &[field, title] : {std::pair{"SBDJ00", "单价"}, std::pair{"SBJE00", "金额"}}) {
        GridColumn &amount = add(field, title, 90);
        amount.displayFormat = QStringLiteral("0.00");
        amount.kind = FieldKind::Float;
        amount.footerKind = FooterKind::Sum;
    }
    add("SBRKRQ", "入库时间", 80);
    DbgEhZSB->setColumns(columns);
    // Enter stops at SBMC00, the cell that opens the asset lookup.
    DbgEhZSB->editRules().enterStopFields = QStringList{QStringLiteral("SBMC00")};
    DbgEhZSB->installEventFilter(this);
    // a new row waits for its asset
    connect(DbgEhZSB, &DataGrid::lineAppended, this, [this] { FocusFirstGridColumn(); });

    EditDAK = new TInputEditBDE(DbgEhZSB);
    EditDAK->setObjectName(QStringLiteral("EditDAK"));
    LookupEdits::setUpLookup(EditDAK, source.view, source.lookupFields, QStringLiteral("DAH000"),
                             QStringLiteral("SBMC00"));
    EditDAK->DispWinWidth = 600;
    EditDAK->NothingFoundMessage = QStringLiteral("系统没有查找到满足条件的固定资产信息!");
    CellLookup lookup;
    lookup.field = QStringLiteral("SBMC00");
    lookup.edit = EditDAK;
    lookup.opens = &OpensOnSpaceLetterDigit;
    lookup.enterField = QStringLiteral("SBGG00");
    lookup.emptyWhenNotChosen = true;
    // The head numbers are refreshed before the filter binds AssetPlace() and the login
    // department; the condition restricts to the login store only when Param_SB_KCDWSFFK is "Y".
    lookup.opened = [this, source] {
        // the assets in the kind's place (and of the login store where stores are kept apart)
        KeepHeadNumbers();
        EditDAK->ApplyUserDefaults();
        EditDAK->QueryOption.FilterStr =
            NumberedRows::assetLookupCondition(source, Param_SB_KCDWSFFK == QLatin1String("Y"));
        EditDAK->QueryOption.FilterParams = {{source.placeColumn, AssetPlace()},
                                             {QStringLiteral("CKBH00"), LoginState.CurDeptID}};
    };
    lookup.write = write;
    AddCellLookup(lookup);
}

void NumberedEntryForm::ColourHeader(const QList<QWidget *> &controls, bool enabled)
{
    for (QWidget *control : controls) {
        control->setEnabled(enabled);
        FieldColours::setBase(control, enabled ? QColor(Qt::white) : kNumberedInfoColour);
    }
}

// The last row is dropped only when NumberedRows::blankRow judges it blank from the number of
// visible columns and its non-blank cells. The grid row is mapped to its query row before the
// delete.
void NumberedEntryForm::DropBlankLastRow()
{
    const int last = DbgEhZSB->rowCount() - 1;
    if (last < 0)
        return;
    int shown = 0;
    for (const GridColumn &column : DbgEhZSB->columns())
        shown += column.visible ? 1 : 0;
    if (!NumberedRows::blankRow(shown, DbgEhZSB->nonBlankCellCount(last)))
        return;
    try {
        QueryZSB->MoveTo(DbgEhZSB->queryRow(last));
        QueryZSB->Delete();
    } catch (const DbError &) {
        // a row that cannot be dropped stays; the save's checks follow
    }
}

// The blank last row goes first, so neither the head check nor the repeat check counts it. A
// non-negative result from FirstRepeatedAsset marks a repeated row.
bool NumberedEntryForm::CheckHeader()
{
    DropBlankLastRow();
    if (!CheckSavedHead())
        return false;
    if (FirstRepeatedAsset() >= 0) {
        MessageDialogs::showMessage(QStringLiteral("警告"), QStringLiteral("记录不能重复!"),
                                    QMessageBox::Warning);
        DbgEhZSB->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

bool NumberedEntryForm::CheckLines()
{
    DropBlankLastRow();
    return true;
}

// A read-only grid is left alone. If CheckGridEntry refuses, the current column stays where it is;
// otherwise it moves to the first field to type.
bool NumberedEntryForm::DbgEhZSBEnter()
{
    if (DbgEhZSB->isReadOnly())
        return true;
    KeepHeadNumbers();
    if (!CheckGridEntry())
        return false;
    const QString first = FirstGridField();
    if (!first.isEmpty())
        DbgEhZSB->setCurrentColumn(DbgEhZSB->columnIndexByField(first));
    return true;
}

// Runs only while adding or modifying. Each asset drops a blank last row before it appends its own
// row. A DbError stops the loop, and the rows already posted stay in the grid.
void NumberedEntryForm::EditZZKPHKeyDown()
{
    if (Mode() != ModeAdd && Mode() != ModeEdit)
        return;
    KeepHeadNumbers();
    try {
        Query assets;
        OpenStatement(assets, CardRangeStatement());
        if (assets.IsEmpty()) {
            ShowWarning(QStringLiteral("该卡片号范围内无记录！"));
            return;
        }
        for (assets.First(); !assets.Eof(); assets.Next()) {
            DropBlankLastRow();
            QueryZSB->Append();
            PutRangeAsset(assets);
            QueryZSB->Post();
        }
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), e.message(), e.sql());
        return;
    }
    if (FSetup.rangeMovesToGrid)
        DbgEhZSB->setFocus(Qt::OtherFocusReason);
}

// --- modes, moving, printing ----------------------------------------------------------------------

void NumberedEntryForm::ModeChanged(int mode)
{
    // ModeClear leaves every button as it is.
    if (mode == ModeClear)
        return;
    const bool entering = mode == ModeAdd || mode == ModeEdit;
    const bool shown = mode == ModeShown;
    TBtnAdd->setEnabled(!entering);
    TBtnDelete->setEnabled(shown);
    TBtnEdit->setEnabled(shown);
    TBtnPrint->setEnabled(!entering);
    TBtnRefresh->setEnabled(shown);
    TBtnSave->setEnabled(entering);
    TBtnCancel->setEnabled(entering || shown);
    // In a mode that is neither entering nor showing, the previous and next buttons keep their
    // state.
    if (entering) {
        TBtnSYD->setEnabled(false);
        TBtnXYD->setEnabled(false);
    } else if (shown) {
        TBtnSYD->setEnabled(true);
        TBtnXYD->setEnabled(true);
    }
    if (shown) {
        EditQSKPH->clear();
        EditZZKPH->clear();
    }
    // A modification keeps these as the document has them.
    if (mode == ModeEdit) {
        QList<QWidget *> fixed;
        for (TInputEditBDE *edit : FixedWhileModifying)
            fixed << edit;
        ColourHeader(fixed, false);
    }
}

// Steps from the number shown, in the given direction, within the login department. No neighbour
// clears CurrentNumber and still returns true; only a DbError returns false.
bool NumberedEntryForm::StepDocument(int direction)
{
    try {
        Query step;
        OpenStatement(step, StockDoc::stepByNumber(Source(), TextUtil::delphiTrim(NumberEdit->text()),
                                                   direction, LoginState.CurDeptID));
        CurrentNumber = step.IsEmpty() ? QString() : TextUtil::delphiTrim(Field::valueText(step.value(0, 0)));
        ForgetDocument();
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), e.message());
        return false;
    }
    return true;
}

void NumberedEntryForm::TBtnPrintClick()
{
    // the number shown, whether or not the grid has rows
    const QString number = TextUtil::delphiTrim(NumberEdit->text());
    if (number.isEmpty()) {
        ShowInfo(FSetup.printNoNumber);
        return;
    }
    PrintDocument(number);
}

bool NumberedEntryForm::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the date box is consumed and moves on like Enter in a head lookup.
    if (watched == DtpDJRQ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            HeaderEnter(DtpDJRQ);
            return true;
        }
    }
    // Focus that goes to the lookup's own popup is ignored; otherwise the number would be judged
    // before a row could be chosen.
    if (event->type() == QEvent::FocusOut) {
        auto *edit = qobject_cast<TInputEditBDE *>(watched);
        if (edit && FindHeadLookup(edit) &&
            !LookupEdits::focusGoesToPopup(edit, static_cast<QFocusEvent *>(event)))
            KeepLookupNumber(edit);
    }
    // Entering the grid checks the head first (after the focus has settled).
    if (watched == DbgEhZSB && event->type() == QEvent::FocusIn && !DbgEhZSB->isReadOnly() &&
        !FCheckingGrid) {
        QTimer::singleShot(0, this, [this] {
            if (!DbgEhZSB->hasFocus() || FCheckingGrid)
                return;
            FCheckingGrid = true;
            DbgEhZSBEnter();
            FCheckingGrid = false;
        });
    }
    return StockEntryForm::eventFilter(watched, event);
}
