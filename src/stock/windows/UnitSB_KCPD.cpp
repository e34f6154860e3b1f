/*
 * Enters and edits fixed-asset stocktakes on the shared entry form. The constructor sets messages
 * and tool buttons, builds the header (date, number, department lookup, status) and the line grid,
 * and connects the counted cells to RecomputeLine. When a changed department is left in add or
 * edit mode, the register lines for it are opened through Stocktake::registerLines, loaded into
 * the cached grid, and FReplaceStored is set. On saving, the lines are checked and the header is
 * written; BeforeApplyLines deletes the stored lines when a snapshot replaced them and stamps the
 * stocktake id on new lines. FDeptChanged, FReplaceStored and FRecomputing carry this state
 * between the department edit, the grid events and the save steps.
 */
#include "UnitSB_KCPD.h"

#include "CellLookup.h"
#include "DataGrid.h"
#include "HisPublic.h"
#include "InputEditBDE.h"
#include "Money.h"
#include "Query.h"
#include "StocktakeRules.h"
#include "SysLogin.h"
#include "TextUtil.h"
#include "UnitMessage.h"
#include "OracleFunctions.h"
#include "AmountInput.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

namespace {

using TextUtil::delphiTrim;

// Both indexes are read only after a size check larger than the index, so a short result list
// falls back instead of reading past its end.
constexpr int kDepartmentNumber = 4; // BMBH00 among the department lookup's results
constexpr int kNameId = 5;           // SBID00 among the asset-name lookup's results

// The twelve shown columns, in order.
const char *const kShownFields[] = {"PDXH00", "DAH000", "SBMC00", "GG0000", "XH0000", "JLDW00",
                                    "ZMSL00", "ZMJE00", "SJSL00", "SJJE00", "YKSL00", "YKJE00"};

// A value counts as blank when it is invalid, null, or its text trims to nothing. A cell holding "
// " is blank, while 0 is not, because its text is "0".
bool blank(const QVariant &value)
{
    return !value.isValid() || value.isNull() || delphiTrim(Field::valueText(value)).isEmpty();
}

// Two blanks are equal and a blank never equals a filled value, so Money::same only ever sees two
// filled values. For example, a null cell and an empty result compare equal and cause no write.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (blank(a) || blank(b))
        return blank(a) == blank(b);
    return Money::same(a, b);
}

} // namespace

TfrmSB_KCPD::TfrmSB_KCPD(QWidget *parent)
    : StockEntryForm(StockDoc::Kind::Stocktake, QStringLiteral("盘点登记"), parent)
{
    Texts.noDocumentToEdit = QStringLiteral("没有找到要修改的内容！");
    Texts.noDocumentToDelete = QStringLiteral("盘点单号不存在删除失效！");
    Texts.notEditable = QStringLiteral("该盘点单已经审核无法修改");
    Texts.notEditableConfirm = Texts.notEditable;
    Texts.notDeletable = QStringLiteral("该盘点单已经审核无法删除");
    Texts.notDeletableConfirm = Texts.notDeletable;
    Texts.deleteQuestion = QStringLiteral("删除当前盘点单所有数据，真的吗?");
    Texts.noLinesToSave = QStringLiteral("没找到保存的内容！");
    Texts.saveFailed = QStringLiteral("保存数据出错!");

    // The tool bar of this window: its own names and order, no options.
    ArrangeToolButtons({{&TBtnAdd, BtnAdd, "TBtnAdd", "增加(&A)"},
                        {&TBtnDelete, BtnDelete, "TBtnDelete", "删除(&D)"},
                        {&TBtnEdit, BtnEdit, "TBtnEdit", "修改(&E)"},
                        {&TBtnRefresh, BtnRefresh, "TBtnRefresh", "刷新(&R)"},
                        {&TBtnSave, BtnSave, "TBtnSave", "保存(&S)"},
                        {&TBtnCancel, BtnCancel, "TBtnCancel", "取消(&C)"},
                        {&TBtnSYD, BtnPrior, "TBtnSYD", "上一单(&F)"},
                        {&TBtnXYD, BtnNext, "TBtnXYD", "下一单(&L)"},
                        {&TBtnExit, BtnExit, "TBtnExit", "退出(&X)"}});
    SetToolButtonVisible(BtnOption, false);

    BuildHeader();
    BuildGrid();
    FinishLayout();
    // the field events of the counted quantity and amount
    connect(QueryZSB, &Query::fieldChanged, this, [this](int row, int column) {
        if (column == QueryZSB->fieldIndex(QStringLiteral("SJSL00")))
            RecomputeLine(row, Stocktake::Typed::Quantity);
        else if (column == QueryZSB->fieldIndex(QStringLiteral("SJJE00")))
            RecomputeLine(row, Stocktake::Typed::Amount);
    });
    SetMode(ModeBrowse);
}

TfrmSB_KCPD::~TfrmSB_KCPD() = default;

// --- building -------------------------------------------------------------------------------------

void TfrmSB_KCPD::BuildHeader()
{
    // Uses an eight-column layout: the title spans row 0, and row 1 holds four label/field pairs
    // at columns 0, 2, 4 and 6.
    auto *grid = new QGridLayout(HeaderPanel);
    grid->setContentsMargins(4, 4, 4, 4);
    LblTitle = new QLabel(QStringLiteral("固定资产盘点表"), HeaderPanel);
    LblTitle->setObjectName(QStringLiteral("LblTitle"));
    LblTitle->setAlignment(Qt::AlignCenter);
    QFont big = LblTitle->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    LblTitle->setFont(big);
    grid->addWidget(LblTitle, 0, 0, 1, 8);

    // The header basics include a store combo, which is hidden here; the department edit takes its
    // place.
    CreateHeaderBasics(QStringLiteral("EditRKDH"));
    EditRKDH = NumberEdit;
    CmbCKMC->hide();
    EditLYKS = new TInputEditBDE(HeaderPanel);
    EditLYKS->setObjectName(QStringLiteral("EditLYKS"));
    LookupEdits::setUpLookup(EditLYKS, QStringLiteral("vw_SB_BMBM00"), LookupEdits::departmentLookupFields(),
                             QStringLiteral("BH0000"), QStringLiteral("BMMC00"));
    // The filter catches the department edit's focus-out, so leaving the edit runs EditLYKSExit.
    EditLYKS->installEventFilter(this);
    connect(EditLYKS, &QLineEdit::textEdited, this, &TfrmSB_KCPD::EditLYKSChange);
    // Enter runs the department exit at once, so the snapshot is taken before the focus moves to
    // the grid.
    connect(EditLYKS, &QLineEdit::returnPressed, this, [this] {
        EditLYKSExit();
        if (Mode() == ModeAdd || Mode() == ModeEdit)
            FocusFirstGridColumn();
    });
    connect(EditRKDH, &QLineEdit::returnPressed, this, [this] {
        if (Mode() == ModeAdd || Mode() == ModeEdit)
            FocusFirstGridColumn();
    });
    // Enter in the date goes on to the department; see eventFilter.
    HeaderEnterOrder = {DtpDJRQ, EditLYKS};

    AddHeaderField(grid, 1, 0, QStringLiteral("盘点日期"), "LblDJRQ", DtpDJRQ);
    AddHeaderField(grid, 1, 2, QStringLiteral("盘点单号"), "LblRKDH", EditRKDH);
    AddHeaderField(grid, 1, 4, QStringLiteral("科室名称"), "LblLYKS", EditLYKS);
    AddHeaderField(grid, 1, 6, QStringLiteral("单据状态"), "LblDJZT", StatusEdit);
}

void TfrmSB_KCPD::BuildGrid()
{
    QList<GridColumn> columns;
    auto add = [&columns](const char *field, const char *title, int width, bool readOnly) -> GridColumn & {
        GridColumn column(QLatin1String(field), QString::fromUtf8(title), width);
        column.readOnly = readOnly;
        columns.append(column);
        return columns.last();
    };
    // The line number accepts digits only, and its footer carries the 合计： label for the summed
    // columns.
    GridColumn &number = add("PDXH00", "序号", 45, false);
    number.allowedChars = QStringLiteral("0123456789");
    number.footerKind = FooterKind::Text;
    number.footerText = QStringLiteral("合计：");
    add("DAH000", "卡片号", 100, false);
    add("SBMC00", "资产名称", 150, true);
    add("GG0000", "规格", 80, true);
    add("XH0000", "型号", 80, true);
    add("JLDW00", "单位", 40, true);
    add("ZMSL00", "账面数量", 60, true);
    add("ZMJE00", "账面金额", 90, true);
    GridColumn &counted = add("SJSL00", "实际数量", 60, false);
    counted.allowedChars = QStringLiteral("0123456789.");
    // The counted quantity accepts digits and a dot, and the counted amount uses the shared
    // amount-input column.
    AmountInput::column(add("SJJE00", "实际金额", 90, false));
    add("YKSL00", "盈亏数量", 60, true);
    add("YKJE00", "盈亏金额", 90, true);
    // Exactly three fields end in JE00: ZMJE00, SJJE00 and YKJE00. Each gets two decimals, a float
    // kind and a summed footer.
    for (GridColumn &column : columns) {
        if (column.fieldName.endsWith(QLatin1String("JE00"))) {
            column.displayFormat = QStringLiteral("0.00");
            column.kind = FieldKind::Float;
            column.footerKind = FooterKind::Sum;
        }
    }
    DbgEhZSB->setColumns(columns);
    DbgEhZSB->editRules().enterStopFields = QStringList{QStringLiteral("SBMC00")};
    // Enter from the number goes straight to the asset name, past the card number.
    DbgEhZSB->editRules().enterSkipFields = QStringList{QStringLiteral("DAH000")};
    // Counting goes down the lines: from 实际金额 to the next line's 实际数量, never to its number.
    DbgEhZSB->editRules().enterNextLineField = QStringLiteral("SJSL00");
    Stocktake::setLineStatements(*UsqlZSB);

    EditZCMC = new TInputEditBDE(DbgEhZSB);
    EditZCMC->setObjectName(QStringLiteral("EditZCMC"));
    LookupEdits::setUpLookup(EditZCMC, QStringLiteral("vw_SB_SBBM00"),
                             LookupEdits::lookupFields({{"SBMC00", "资产名称", 150, true},
                                                        {"JLDW00", "计量单位", 50, true},
                                                        {"SBBH00", "资产编号", 80, true},
                                                        {"PYSM00", "拼音编码", 60, true},
                                                        {"WBSM00", "五笔编码", 60, true},
                                                        {"SBID00", "内部号", 50, false}}),
                             QStringLiteral("SBBH00"), QStringLiteral("SBMC00"));
    // The name lookup stays hidden until a space, letter or digit typed in the asset-name cell
    // opens it. After a choice, Enter goes to the counted quantity.
    EditZCMC->hide();
    CellLookup lookup;
    lookup.field = QStringLiteral("SBMC00");
    lookup.edit = EditZCMC;
    lookup.opens = &OpensOnSpaceLetterDigit;
    lookup.enterField = QStringLiteral("SJSL00");
    lookup.opened = [this] { EditZCMC->ApplyUserDefaults(); };
    // A choice shorter than six entries is dropped. Otherwise the asset id (index 5), its name (0)
    // and its unit (1) go into the current line as a surplus line of this stocktake.
    lookup.write = [this](const QStringList &chosen) {
        if (chosen.size() <= kNameId)
            return;
        Stocktake::putSurplusName(*QueryZSB, CurrentId(), chosen.at(kNameId), chosen.at(0), chosen.at(1));
    };
    AddCellLookup(lookup);
}

// --- opening --------------------------------------------------------------------------------------

bool TfrmSB_KCPD::FormShow()
{
    // Starts with no document loaded, today's server date and the user's default department.
    // FDeptChanged is cleared afterwards, so the default text does not count as a user's change.
    ForgetDocument();
    DtpDJRQ->setDateTime(OracleFunctions::serverNow());
    EditLYKS->ApplyUserDefaults();
    LoadDocument();
    SetMode(ModeBrowse);
    FDeptChanged = false;
    EditLYKS->setFocus(Qt::OtherFocusReason);
    return true;
}

// Gives the same text whatever the stored status is.
QString TfrmSB_KCPD::StatusText(const QString &status) const
{
    Q_UNUSED(status);
    return QStringLiteral("未审核");
}

// Browse drops the lookup result and both flags. Edit clears only FDeptChanged, so a snapshot is
// taken only after the user changes the department. Add leaves the flags to NewDocumentBegun.
void TfrmSB_KCPD::ModeChanged(int mode)
{
    if (mode == ModeBrowse) {
        EditLYKS->ResultList.clear();
        FDeptChanged = false;
        FReplaceStored = false;
    } else if (mode == ModeEdit) {
        FDeptChanged = false;
    }
}

void TfrmSB_KCPD::FocusEditStart()
{
    // the department first; a new one replaces the lines
    EditLYKS->setFocus(Qt::OtherFocusReason);
}

// The name is set with the edit's signals blocked, so showing a stored or chosen name does not
// reach the edit's listeners.
void TfrmSB_KCPD::ShowDepartment(const QString &name)
{
    const QSignalBlocker quiet(EditLYKS);
    EditLYKS->setText(name);
}

// The stocktake's department is read from the header row's CKBH00 and CKMC00 fields.
void TfrmSB_KCPD::ShowHeader(Query &row)
{
    FDeptNumber = row.FieldByName(QStringLiteral("CKBH00")).Value();
    FDeptName = row.FieldByName(QStringLiteral("CKMC00")).AsString();
    ShowDepartment(FDeptName);
}

void TfrmSB_KCPD::NewDocumentBegun()
{
    // FDeptChanged is set so that leaving the department of a new stocktake always takes a
    // snapshot, even if the text is not changed.
    FDeptChanged = true;
    FReplaceStored = false;
    if (!delphiTrim(EditLYKS->text()).isEmpty()) {
        // A chosen department wins; otherwise the login's department is used. When the text is
        // empty, the number and name are left as they were.
        if (EditLYKS->ResultList.size() > kDepartmentNumber) {
            FDeptNumber = EditLYKS->ResultList.at(kDepartmentNumber);
            FDeptName = EditLYKS->ResultList.at(0);
        } else {
            FDeptNumber = LoginState.CurDeptID;
            FDeptName = LoginState.CurDeptName;
        }
        ShowDepartment(FDeptName);
    }
    EditLYKS->setFocus(Qt::OtherFocusReason);
}

// --- the department and the snapshot --------------------------------------------------------------

void TfrmSB_KCPD::EditLYKSChange()
{
    FDeptChanged = true;
}

void TfrmSB_KCPD::EditLYKSExit()
{
    // Without a change since the last snapshot, nothing is recomputed.
    if (!FDeptChanged)
        return;
    const QString text = delphiTrim(EditLYKS->text());
    // There are three cases. Empty text gives number 0, the whole hospital. Text equal to the
    // chosen lookup name takes that result. Other text that differs from the current name gives a
    // null number. Text equal to the current name keeps it.
    if (text.isEmpty()) {
        FDeptNumber = 0;
        FDeptName.clear();
    } else if (EditLYKS->ResultList.size() > kDepartmentNumber &&
               delphiTrim(EditLYKS->ResultList.at(0)) == text) {
        FDeptNumber = EditLYKS->ResultList.at(kDepartmentNumber);
        FDeptName = EditLYKS->ResultList.at(0);
    } else if (text != FDeptName) {
        // typed without choosing a department: no department, and no line of the register matches
        FDeptNumber = QVariant();
        FDeptName = text;
    }
    // Outside add and edit only the number and name are updated, and FDeptChanged stays set.
    if (Mode() != ModeAdd && Mode() != ModeEdit)
        return;
    FDeptChanged = false;
    try {
        Stocktake::RegisterConditions conditions;
        // For the whole hospital byDepartment is false. An invalid number is sent as a typed null
        // int, so a typed but unchosen department gives no lines.
        conditions.byDepartment = !text.isEmpty();
        conditions.department = FDeptNumber.isValid() ? FDeptNumber : QVariant(QMetaType(QMetaType::Int));
        Query registerRows;
        OpenStatement(registerRows, Stocktake::registerLines(conditions));
        // The grid's lines are replaced; the stored ones go when the stocktake is saved.
        OpenLines(-1);
        // FRecomputing stays on while the rows are appended, so no RecomputeLine runs on the
        // snapshot's own values.
        FRecomputing = true;
        {
            // the grid takes the whole snapshot at once instead of row by row
            const QSignalBlocker quiet(QueryZSB);
            Stocktake::appendRegisterRows(*QueryZSB, registerRows, CurrentId());
        }
        // The grid is attached again after the blocked fill and shows the whole snapshot.
        DbgEhZSB->setQuery(QueryZSB);
        FRecomputing = false;
        // From now on the save deletes the stored lines before writing these.
        FReplaceStored = true;
        if (QueryZSB->RecordCount() > 0)
            QueryZSB->First();
    } catch (const DbError &e) {
        // The flag is reset so later edits still recompute. FDeptChanged is already false, so the
        // same department is not loaded again until it is edited.
        FRecomputing = false;
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("改变数据出错!"), e.message());
    }
}

bool TfrmSB_KCPD::eventFilter(QObject *watched, QEvent *event)
{
    // A focus-out that goes to the lookup's own popup is not treated as leaving, so the exit runs
    // once, after the choice.
    if (watched == EditLYKS && event->type() == QEvent::FocusOut &&
        !LookupEdits::focusGoesToPopup(EditLYKS, static_cast<QFocusEvent *>(event)))
        EditLYKSExit();
    if (event->type() == QEvent::KeyPress && watched == DtpDJRQ) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter in the date is consumed and handed to HeaderEnter, which follows HeaderEnterOrder.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            HeaderEnter(DtpDJRQ);
            return true;
        }
    }
    return StockEntryForm::eventFilter(watched, event);
}

// --- lines ----------------------------------------------------------------------------------------

QString TfrmSB_KCPD::LineSelectSql() const
{
    return Stocktake::lineSelectSql();
}

void TfrmSB_KCPD::RecomputeLine(int row, Stocktake::Typed typed)
{
    // Only the current row in add or edit mode is recomputed. FRecomputing stops the recursion
    // when this method's own writes raise fieldChanged again; for example, writing SJJE00 would
    // otherwise start an amount recompute.
    if (FRecomputing || row < 0 || row != QueryZSB->RecNo() || (Mode() != ModeAdd && Mode() != ModeEdit))
        return;
    FRecomputing = true;
    try {
        Query &q = *QueryZSB;
        const auto value = [&q, row](const char *field) {
            return q.value(row, q.fieldIndex(QLatin1String(field)));
        };
        Stocktake::LineValues line{value("DJ0000"), value("ZMSL00"), value("ZMJE00"), value("SJSL00"),
                                   value("SJJE00"), value("YKSL00"), value("YKJE00")};
        // A line whose card number equals Stocktake::SurplusCard is handled as a surplus line.
        const bool surplus = Field::valueText(value("DAH000")) == Stocktake::SurplusCard;
        const Stocktake::LineValues out = Stocktake::recompute(line, surplus, typed);
        const std::pair<const char *, QVariant> results[] = {
            {"SJJE00", out.countedAmount}, {"YKSL00", out.diffQuantity}, {"YKJE00", out.diffAmount}};
        // Only the counted amount and the two differences are written, and only where they differ
        // from the cell. This keeps unchanged cells from being marked modified. The writes go
        // through FieldByName, which acts on the current record; the guard above ensures that is
        // row.
        for (const auto &[field, result] : results)
            if (!sameValue(value(field), result))
                q.FieldByName(QLatin1String(field)).SetValue(result);
    } catch (const DbError &e) {
        ShowError(e.message());
    }
    FRecomputing = false;
}

bool TfrmSB_KCPD::CheckLines()
{
    Query &q = *QueryZSB;
    // A closed or empty line set passes.
    if (!q.Active() || q.IsEmpty())
        return true;
    QList<int> shown;
    for (const char *field : kShownFields)
        shown << q.fieldIndex(QLatin1String(field));
    // A last line with more than half of its cells empty is dropped.
    const int last = q.RecordCount() - 1;
    int empty = 0;
    for (int column : shown)
        empty += blank(q.value(last, column)) ? 1 : 0;
    // Only the last line is checked this way, against the twelve shown columns. A fresh line with
    // only its number typed has 11 blank columns and is dropped; a line with 6 blank columns is
    // kept and must pass the checks below.
    if (empty > 6) {
        try {
            q.MoveTo(last);
            q.Delete();
        } catch (const DbError &) {
            // a line that cannot be dropped stays; the checks below name what it lacks
        }
    }
    const char *const required[] = {"DAH000", "SBMC00", "SJSL00", "SJJE00"};
    // The first blank required field stops the check. The warning names the grid column's caption,
    // and the cursor moves to that cell, with the query row mapped to its grid row.
    for (int row = 0; row < q.RecordCount(); ++row) {
        for (const char *field : required) {
            if (!blank(q.value(row, q.fieldIndex(QLatin1String(field)))))
                continue;
            const int column = DbgEhZSB->columnIndexByField(QLatin1String(field));
            ShowWarning(DbgEhZSB->column(column).caption() + QStringLiteral("不能为空!"));
            DbgEhZSB->setCurrentCell(DbgEhZSB->gridModel()->rowOf(row), column);
            return false;
        }
        // Stocktake::countedAmountFault decides what is wrong with a counted amount; a non-empty
        // text is shown and blocks the save.
        if (const QString fault =
                Stocktake::countedAmountFault(q.value(row, q.fieldIndex(QStringLiteral("SJJE00"))));
            !fault.isEmpty()) {
            ShowWarning(fault);
            DbgEhZSB->setCurrentCell(DbgEhZSB->gridModel()->rowOf(row),
                                     DbgEhZSB->columnIndexByField(QStringLiteral("SJJE00")));
            return false;
        }
    }
    return true;
}

// --- saving and deleting --------------------------------------------------------------------------

QVariant TfrmSB_KCPD::StoredDepartment() const
{
    return delphiTrim(EditLYKS->text()).isEmpty() ? QVariant(0) : FDeptNumber;
}

void TfrmSB_KCPD::InsertHeader()
{
    Stocktake::Header header;
    header.id = CurrentId();
    header.number = CurrentNumber;
    header.department = StoredDepartment();
    // The date is stored as yyyyMMdd and the time as HH:mm:ss. The counter is the logged-in user.
    header.date = DtpDJRQ->date().toString(QStringLiteral("yyyyMMdd"));
    header.time = DtpDJRQ->time().toString(QStringLiteral("HH:mm:ss"));
    header.counter = LoginState.CurUserID;
    Stocktake::insertHeader(header);
}

// Unlike the insert, the update leaves the number and the counter unchanged. It returns what
// Stocktake::updateHeader returns.
int TfrmSB_KCPD::UpdateHeader()
{
    Stocktake::Header header;
    header.id = CurrentId();
    header.department = StoredDepartment();
    header.date = DtpDJRQ->date().toString(QStringLiteral("yyyyMMdd"));
    header.time = DtpDJRQ->time().toString(QStringLiteral("HH:mm:ss"));
    return Stocktake::updateHeader(header);
}

void TfrmSB_KCPD::BeforeApplyLines()
{
    // Stored lines are deleted only when a snapshot replaced the grid and the header already
    // exists; a new header has no stored lines.
    if (FReplaceStored && !NewHeader())
        Stocktake::deleteStoredLines(CurrentId());
    // every line belongs to this stocktake, however it was begun
    Query &q = *QueryZSB;
    const int id = q.fieldIndex(QStringLiteral("KCPDID"));
    // Rows without KCPDID, such as snapshot rows or lines added before the id was known, are given
    // the current id and posted one by one. Rows that already carry an id are left as they are.
    for (int row = 0; row < q.RecordCount(); ++row) {
        if (!blank(q.value(row, id)))
            continue;
        q.MoveTo(row);
        q.setValue(id, CurrentId());
        q.Post();
    }
}

void TfrmSB_KCPD::AfterSaved()
{
    // Cleared after a save, so a later save does not delete the lines it has just written.
    FReplaceStored = false;
}

int TfrmSB_KCPD::DeleteDocument(const QString &plan)
{
    Q_UNUSED(plan);
    // The plan is not used. A failure to delete the lines is reported as a failed step with the
    // lines message. Any other database error goes through FailStep, which warns that the header
    // could not be deleted.
    try {
        return Stocktake::deleteStocktake(CurrentId());
    } catch (const Stocktake::LinesDeleteFailed &) {
        throw StepFailed(QStringLiteral("盘点明细删除出错！"));
    } catch (const DbError &e) {
        FailStep(e, [] { ShowWarning(QStringLiteral("盘点主表删除出错！")); });
    }
}
