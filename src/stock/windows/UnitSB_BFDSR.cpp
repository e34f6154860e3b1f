#include "UnitSB_BFDSR.h"

#include "CellLookup.h"
#include "DataGrid.h"
#include "GridLayouts.h"
#include "HisPublic.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "StockDocPrint.h"
#include "StoredProc.h"
#include "SysLogin.h"
#include "SysParameter.h"
#include "SysUserParams.h"
#include "TextUtil.h"
#include "UnitDB.h"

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

using LookupEdits::setUpLookup;
using TextUtil::delphiTrim;

// Positions of the stored numbers among the results of the head lookups.
constexpr int kEmployeeNumber = 3;   // YGBH00 of vw_SB_YGBM00
constexpr int kDepartmentNumber = 4; // BMBH00 of vw_SB_BMBM00

const QColor kInfoColour(0xFF, 0xFF, 0xE1);

bool storesKeptApart()
{
    return Param_SB_KCDWSFFK == QLatin1String("Y");
}

bool hasNumber(const QVariant &number)
{
    return number.isValid() && !number.isNull() && !delphiTrim(number.toString()).isEmpty() &&
           delphiTrim(number.toString()) != QLatin1String("0");
}

} // namespace

TfrmSB_BFDSR::TfrmSB_BFDSR(QWidget *parent)
    : StockEntryForm(StockDoc::Kind::Scrapping, QStringLiteral("报废单输入"), parent)
{
    Texts.noDocumentToEdit = QStringLiteral("报废单号不存在，不能修改！");
    Texts.noDocumentToDelete = QStringLiteral("报废单号不存在删除失效！");
    Texts.notEditable = QStringLiteral("该报废单已经审核，不能修改");
    Texts.notEditableConfirm = Texts.notEditable;
    Texts.notDeletable = QStringLiteral("该报废单已经审核无法删除");
    Texts.notDeletableConfirm = Texts.notDeletable;
    Texts.deleteQuestion = QStringLiteral("删除当前报废单所有数据，真的吗?");
    Texts.numberNotFound = QStringLiteral("报废单不存在，请确认后重试！");
    Texts.numberEmpty = QStringLiteral("报废单号不能为空！");
    Texts.noLinesToSave = QStringLiteral("记录不能为空！");
    Texts.saveFailed = QStringLiteral("报废设备输入失败！请检查输入信息是否完整！");
    Texts.deleteFailed = QStringLiteral("报废单删除失败！请检查输入信息是否完整！");

    // The tool bar of this window: its own names and order, a print button, no options.
    TBtnPrint =
        AddToolButton(QStringLiteral("TBtnPrint"), QStringLiteral("打印(&P)"), [this] { TBtnPrintClick(); });
    const struct
    {
        QToolButton **button;
        QToolButton *base;
        const char *name;
        const char *caption;
    } buttons[] = {{&TBtnAdd, BtnAdd, "TBtnAdd", "增加(&A)"},
                   {&TBtnDelete, BtnDelete, "TBtnDelete", "删除(&D)"},
                   {&TBtnEdit, BtnEdit, "TBtnEdit", "修改(&E)"},
                   {&TBtnRefresh, BtnRefresh, "TBtnRefresh", "刷新(R)"},
                   {&TBtnSave, BtnSave, "TBtnSave", "保存"},
                   {&TBtnPrint, TBtnPrint, "TBtnPrint", "打印(&P)"},
                   {&TBtnCancel, BtnCancel, "TBtnCancel", "取消(&C)"},
                   {&TBtnSYD, BtnPrior, "TBtnSYD", "上一单(&F)"},
                   {&TBtnXYD, BtnNext, "TBtnXYD", "下一单(&L)"},
                   {&TBtnExit, BtnExit, "TBtnExit", "退出(&X)"}};
    for (const auto &b : buttons) {
        *b.button = b.base;
        b.base->setObjectName(QLatin1String(b.name));
        b.base->setText(QString::fromUtf8(b.caption));
        for (QAction *action : ToolBar->actions()) {
            if (ToolBar->widgetForAction(action) != b.base)
                continue;
            ToolBar->removeAction(action);
            ToolBar->addAction(action);
            break;
        }
    }
    SetToolButtonVisible(BtnOption, false);

    BuildHeader();
    BuildGrid();
    FinishLayout();
    SetMode(ModeBrowse);
}

TfrmSB_BFDSR::~TfrmSB_BFDSR() = default;

// --- building -------------------------------------------------------------------------------------

void TfrmSB_BFDSR::BuildHeader()
{
    auto *grid = new QGridLayout(HeaderPanel);
    grid->setContentsMargins(4, 4, 4, 4);
    CreateHeaderBasics(QStringLiteral("EditBFDH"));
    EditBFDH = NumberEdit;
    StatusEdit->hide();
    CmbCKMC->hide();
    DtpDJRQ->setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
    Editjslx = new QLineEdit(QStringLiteral("资产报废"), HeaderPanel);
    Editjslx->setObjectName(QStringLiteral("Editjslx"));
    Editjslx->setReadOnly(true);

    EditFZR = new TInputEditBDE(HeaderPanel);
    EditFZR->setObjectName(QStringLiteral("EditFZR"));
    EditYSR = new TInputEditBDE(HeaderPanel);
    EditYSR->setObjectName(QStringLiteral("EditYSR"));
    for (TInputEditBDE *edit : {EditFZR, EditYSR})
        LookupEdits::setUpEmployeeLookup(edit);
    EditBFKS = new TInputEditBDE(HeaderPanel);
    EditBFKS->setObjectName(QStringLiteral("EditBFKS"));
    setUpLookup(EditBFKS, QStringLiteral("vw_SB_BMBM00"), LookupEdits::departmentLookupFields(),
                QStringLiteral("BH0000"), QStringLiteral("BMMC00"));
    EditBMYJ = new QLineEdit(HeaderPanel);
    EditBMYJ->setObjectName(QStringLiteral("EditBMYJ"));
    EditCWYJ = new QLineEdit(HeaderPanel);
    EditCWYJ->setObjectName(QStringLiteral("EditCWYJ"));
    for (QLineEdit *opinion : {EditBMYJ, EditCWYJ})
        opinion->setMaxLength(200);
    for (TInputEditBDE *edit : {EditFZR, EditBFKS, EditYSR}) {
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::returnPressed, this, [this, edit] {
            KeepLookupNumber(edit);
            HeaderEnter(edit);
        });
    }
    for (QLineEdit *edit : {EditBMYJ, EditCWYJ})
        connect(edit, &QLineEdit::returnPressed, this, [this, edit] { HeaderEnter(edit); });
    HeaderEnterOrder = {DtpDJRQ, EditFZR, EditBFKS, EditBMYJ, EditYSR, EditCWYJ};

    EditQSKPH = new QLineEdit(HeaderPanel);
    EditQSKPH->setObjectName(QStringLiteral("EditQSKPH"));
    EditZZKPH = new QLineEdit(HeaderPanel);
    EditZZKPH->setObjectName(QStringLiteral("EditZZKPH"));
    connect(EditQSKPH, &QLineEdit::returnPressed, this, [this] {
        EditZZKPH->setText(EditQSKPH->text());
        EditZZKPH->setFocus(Qt::OtherFocusReason);
    });
    connect(EditZZKPH, &QLineEdit::returnPressed, this, &TfrmSB_BFDSR::EditZZKPHKeyDown);
    auto *range = new QWidget(HeaderPanel);
    auto *rangeLayout = new QHBoxLayout(range);
    rangeLayout->setContentsMargins(0, 0, 0, 0);
    rangeLayout->addWidget(EditQSKPH);
    rangeLayout->addWidget(new QLabel(QStringLiteral("--"), range));
    rangeLayout->addWidget(EditZZKPH);

    AddHeaderField(grid, 0, 0, QStringLiteral("报废单号"), "LblBFDH", EditBFDH);
    AddHeaderField(grid, 0, 2, QStringLiteral("报废日期"), "LblBFRQ", DtpDJRQ);
    AddHeaderField(grid, 0, 4, QStringLiteral("减少类型"), "Labeljslx", Editjslx);
    AddHeaderField(grid, 1, 0, QStringLiteral("科室负责人"), "LblFZR", EditFZR);
    AddHeaderField(grid, 1, 2, QStringLiteral("报废科室"), "LblBFKS", EditBFKS);
    AddHeaderField(grid, 1, 4, QStringLiteral("报废验收人"), "LblYSR", EditYSR);
    AddHeaderField(grid, 2, 0, QStringLiteral("使用部门意见"), "LblBMYJ", EditBMYJ);
    AddHeaderField(grid, 2, 2, QStringLiteral("财务部门意见"), "LblCWYJ", EditCWYJ);
    AddHeaderField(grid, 3, 0, QStringLiteral("卡片号范围:"), "LblKPHFW", range);
}

void TfrmSB_BFDSR::BuildGrid()
{
    QList<GridColumn> columns;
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
    add("SBSL00", "数量", 50).footerKind = FooterKind::Count;
    add("SBDW00", "单位", 40);
    for (const auto &[field, title] : {std::pair{"SBDJ00", "单价"}, std::pair{"SBJE00", "金额"}}) {
        GridColumn &amount = add(field, title, 90);
        amount.displayFormat = QStringLiteral("0.00");
        amount.kind = FieldKind::Float;
        amount.footerKind = FooterKind::Sum;
    }
    add("SBRKRQ", "入库时间", 80);
    DbgEhZSB->setColumns(columns);
    DbgEhZSB->editRules().enterStopFields = QStringList{QStringLiteral("SBMC00")};
    DbgEhZSB->installEventFilter(this);
    ScrapEntry::setLineStatements(*UsqlZSB);
    // a new row waits for its asset
    connect(DbgEhZSB, &DataGrid::lineAppended, this, [this] { FocusFirstGridColumn(); });

    EditDAK = new TInputEditBDE(DbgEhZSB);
    EditDAK->setObjectName(QStringLiteral("EditDAK"));
    setUpLookup(EditDAK, QStringLiteral("vm_SB_BFDA00"), ScrapEntry::assetLookupFields(),
                QStringLiteral("DAH000"), QStringLiteral("SBMC00"));
    EditDAK->DispWinWidth = 600;
    CellLookup lookup;
    lookup.field = QStringLiteral("SBMC00");
    lookup.edit = EditDAK;
    lookup.opens = &OpensOnSpaceLetterDigit;
    lookup.enterField = QStringLiteral("SBGG00");
    lookup.emptyWhenNotChosen = true;
    lookup.opened = [this] {
        // the assets of the scrap department (and of the login store where stores are kept apart)
        KeepHeadNumbers();
        EditDAK->ApplyUserDefaults();
        EditDAK->QueryOption.FilterStr = ScrapEntry::assetLookupCondition(storesKeptApart());
        EditDAK->QueryOption.FilterParams = {{QStringLiteral("SSBM00"), FDepartmentNumber},
                                             {QStringLiteral("CKBH00"), LoginState.CurDeptID}};
    };
    lookup.write = [this](const QStringList &chosen) {
        if (chosen.isEmpty())
            ScrapEntry::clearAsset(*QueryZSB);
        else
            ScrapEntry::putAsset(*QueryZSB, ScrapEntry::assetOfLookup(chosen), CurrentHead());
    };
    AddCellLookup(lookup);
}

// --- opening --------------------------------------------------------------------------------------

bool TfrmSB_BFDSR::FormShow()
{
    for (TInputEditBDE *edit : {EditFZR, EditBFKS, EditYSR})
        edit->ApplyUserDefaults();
    DtpDJRQ->setDate(QDate::currentDate());
    if (!StockDoc::isStore(LoginState.CurDeptID)) {
        ShowWarning(Texts.notAStore);
        return false;
    }
    ShowButtonBySwitch(TBtnPrint,
                       QStringLiteral("select value0 from xt_xtcs00 where NAME00='SB_BFDSR_SFDY'"));
    CurrentNumber.clear();
    ForgetDocument();
    LoadDocument();
    SetMode(ModeBrowse);
    LoadGridLayouts(SystemTitle(), this);
    return true;
}

// --- the head -------------------------------------------------------------------------------------

void TfrmSB_BFDSR::KeepLookupNumber(TInputEditBDE *edit)
{
    QVariant &kept = edit == EditFZR ? FHeadNumber : edit == EditYSR ? FAcceptorNumber : FDepartmentNumber;
    const int position = edit == EditBFKS ? kDepartmentNumber : kEmployeeNumber;
    const QString text = delphiTrim(edit->text());
    const QString keptFor = edit->property("keptFor").toString();
    if (text.isEmpty()) {
        kept = QVariant(); // emptied: no one, and the save says so
    } else if (edit->ResultList.size() > position && delphiTrim(edit->ResultList.at(0)) == text) {
        kept = edit->ResultList.at(position);
    } else if (text != keptFor) {
        kept = QVariant(); // typed without choosing a row
    }
    edit->setProperty("keptFor", hasNumber(kept) ? text : QString());
}

ScrapEntry::Head TfrmSB_BFDSR::CurrentHead() const
{
    ScrapEntry::Head head;
    head.number = CurrentNumber;
    head.department = FDepartmentNumber;
    head.headName = EditFZR->text();
    head.headNumber = FHeadNumber;
    head.acceptorName = EditYSR->text();
    head.acceptorNumber = FAcceptorNumber;
    head.date = DtpDJRQ->date();
    head.departmentOpinion = EditBMYJ->text();
    head.financeOpinion = EditCWYJ->text();
    return head;
}

void TfrmSB_BFDSR::ClearHeader()
{
    for (TInputEditBDE *edit : {EditFZR, EditBFKS, EditYSR}) {
        edit->clear();
        edit->ResultList.clear();
        edit->setProperty("keptFor", QString());
    }
    for (QLineEdit *edit : {EditBMYJ, EditCWYJ, EditQSKPH, EditZZKPH})
        edit->clear();
    FHeadNumber = FAcceptorNumber = FDepartmentNumber = QVariant();
}

void TfrmSB_BFDSR::ShowHeader(Query &row)
{
    auto field = [&row](const char *name) { return row.FieldByName(QLatin1String(name)); };
    const std::pair<TInputEditBDE *, const char *> names[] = {
        {EditFZR, "SYBMQZ"}, {EditYSR, "CWBMQZ"}, {EditBFKS, "BFKSMC"}};
    for (const auto &[edit, name] : names) {
        edit->ResultList.clear();
        edit->setText(field(name).AsString());
        edit->setProperty("keptFor", delphiTrim(edit->text()));
    }
    EditBMYJ->setText(field("SYBMYJ").AsString());
    EditCWYJ->setText(field("CWBM00").AsString());
    FAcceptorNumber = field("CZY000").Value();
    FDepartmentNumber = field("SYKSBH").Value();
    // The department head's number of the document itself, for rows added while it is modified.
    Query first;
    first.SetSQL(QStringLiteral("select JBR000 from SB_BF0000 where BFDH00=:BFDH00 order by BFID00"));
    first.setParam(QStringLiteral("BFDH00"), CurrentNumber);
    first.Open();
    FHeadNumber = first.IsEmpty() ? QVariant() : first.value(0, 0);
}

void TfrmSB_BFDSR::NewDocumentBegun()
{
    FHeadNumber = FAcceptorNumber = FDepartmentNumber = QVariant();
}

void TfrmSB_BFDSR::ColourHeader(const QList<QWidget *> &controls, bool enabled)
{
    for (QWidget *control : controls) {
        control->setEnabled(enabled);
        QPalette palette = control->palette();
        palette.setColor(QPalette::Base, enabled ? QColor(Qt::white) : kInfoColour);
        control->setPalette(palette);
    }
}

void TfrmSB_BFDSR::EnableHeader(bool enabled)
{
    ColourHeader({EditFZR, EditBFKS, EditYSR, EditBMYJ, EditCWYJ, EditQSKPH, EditZZKPH}, enabled);
}

void TfrmSB_BFDSR::ModeChanged(int mode)
{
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
    // A modification keeps the document's head: its persons and department stay as they are.
    if (mode == ModeEdit)
        ColourHeader({EditFZR, EditYSR, EditBFKS}, false);
}

// --- rows -----------------------------------------------------------------------------------------

QString TfrmSB_BFDSR::LineSelectSql() const
{
    return ScrapEntry::lineSelectSql();
}

void TfrmSB_BFDSR::DropBlankLastRow()
{
    const int last = DbgEhZSB->rowCount() - 1;
    if (last < 0)
        return;
    int shown = 0;
    for (const GridColumn &column : DbgEhZSB->columns())
        shown += column.visible ? 1 : 0;
    if (!ScrapEntry::blankRow(shown, DbgEhZSB->nonBlankCellCount(last)))
        return;
    try {
        QueryZSB->MoveTo(DbgEhZSB->queryRow(last));
        QueryZSB->Delete();
    } catch (const DbError &) {
        // a row that cannot be dropped stays; the save's checks follow
    }
}

bool TfrmSB_BFDSR::CheckLines()
{
    DropBlankLastRow();
    return true;
}

bool TfrmSB_BFDSR::CheckYear()
{
    const QString rule =
        SysParams ? SysParams->GetCS(QStringLiteral("ZIZI_BFDSRXZBDRQ"), QString()) : QString();
    if (rule != QLatin1String("Y"))
        return true;
    if (ScrapEntry::yearAllowed(DtpDJRQ->date(), rule, GetOraDateText(QStringLiteral("YYYY")).toInt()))
        return true;
    ShowWarning(QStringLiteral("报废年份不能超过系统当前年份! "));
    DtpDJRQ->setFocus(Qt::OtherFocusReason);
    return false;
}

void TfrmSB_BFDSR::KeepHeadNumbers()
{
    // a modification keeps the document's own head
    if (Mode() == ModeEdit)
        return;
    for (TInputEditBDE *edit : {EditFZR, EditBFKS, EditYSR})
        KeepLookupNumber(edit);
}

bool TfrmSB_BFDSR::CheckHeadFields()
{
    KeepHeadNumbers();
    const struct
    {
        bool missing;
        const char *warning;
        QWidget *field;
    } checks[] = {{delphiTrim(EditFZR->text()).isEmpty(), "科室负责人不能为空！", EditFZR},
                  {!hasNumber(FDepartmentNumber), "报废科室不能为空！", EditBFKS},
                  {!hasNumber(FAcceptorNumber), "报废验收人不能为空！", EditYSR}};
    for (const auto &check : checks) {
        if (!check.missing)
            continue;
        ShowWarning(QString::fromUtf8(check.warning));
        check.field->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

bool TfrmSB_BFDSR::CheckHeader()
{
    DropBlankLastRow();
    if (!CheckYear() || !CheckHeadFields())
        return false;
    if (ScrapEntry::firstRepeatedAsset(*QueryZSB) >= 0) {
        MessageDialogs::showMessage(QStringLiteral("警告"), QStringLiteral("记录不能重复!"),
                                    QMessageBox::Warning);
        DbgEhZSB->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

bool TfrmSB_BFDSR::DbgEhZSBEnter()
{
    if (DbgEhZSB->isReadOnly())
        return true;
    if (!CheckYear() || !CheckHeadFields())
        return false;
    DbgEhZSB->setCurrentColumn(DbgEhZSB->columnIndexByField(QStringLiteral("SBMC00")));
    return true;
}

void TfrmSB_BFDSR::EditZZKPHKeyDown()
{
    if (Mode() != ModeAdd && Mode() != ModeEdit)
        return;
    KeepHeadNumbers();
    try {
        Query assets;
        OpenStatement(assets, ScrapEntry::cardRange(EditQSKPH->text(), EditZZKPH->text(), FDepartmentNumber,
                                                    storesKeptApart() ? LoginState.CurDeptID : -1));
        if (assets.IsEmpty()) {
            ShowWarning(QStringLiteral("该卡片号范围内无记录！"));
            return;
        }
        const ScrapEntry::Head head = CurrentHead();
        for (assets.First(); !assets.Eof(); assets.Next()) {
            DropBlankLastRow();
            QueryZSB->Append();
            ScrapEntry::putAsset(*QueryZSB, ScrapEntry::assetOfRow(assets), head);
            QueryZSB->Post();
        }
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), e.message(), e.sql());
    }
}

// --- saving, deleting, moving ---------------------------------------------------------------------

int TfrmSB_BFDSR::UpdateHeader()
{
    return ScrapEntry::LockEnteredDocument(CurrentNumber, LoginState.CurDeptID);
}

int TfrmSB_BFDSR::DeleteDocument(const QString &plan)
{
    Q_UNUSED(plan);
    return ScrapEntry::DeleteEnteredDocument(CurrentNumber, LoginState.CurDeptID);
}

void TfrmSB_BFDSR::AfterSaved()
{
    MessageDialogs::showMessage(QStringLiteral("提示"), QStringLiteral("报废设备输入成功！"),
                                QMessageBox::Information);
}

void TfrmSB_BFDSR::AfterDeleted()
{
    MessageDialogs::showMessage(QStringLiteral("提示"), QStringLiteral("报废单删除成功！"),
                                QMessageBox::Information);
}

bool TfrmSB_BFDSR::StepDocument(int direction)
{
    try {
        StoredProc step(nullptr, QStringLiteral("SP_SB_BFDCX0"));
        step.setParam(QStringLiteral("I_BFDH00"), delphiTrim(EditBFDH->text()));
        step.setParam(QStringLiteral("I_CXFX00"), direction < 0 ? 1 : 2);
        step.ExecProc();
        CurrentNumber = delphiTrim(step.paramText(QStringLiteral("O_BFDH00")));
        ForgetDocument();
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), e.message());
        return false;
    }
    return true;
}

void TfrmSB_BFDSR::TBtnPrintClick()
{
    const QString number = delphiTrim(EditBFDH->text());
    if (number.isEmpty()) {
        ShowInfo(QStringLiteral("报废单号不存在，不能打印！"));
        return;
    }
    PrintScrapDoc(number, false);
}

bool TfrmSB_BFDSR::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DtpDJRQ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            HeaderEnter(DtpDJRQ);
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut &&
        (watched == EditFZR || watched == EditBFKS || watched == EditYSR)) {
        auto *edit = static_cast<TInputEditBDE *>(watched);
        if (!LookupEdits::focusGoesToPopup(edit, static_cast<QFocusEvent *>(event)))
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
