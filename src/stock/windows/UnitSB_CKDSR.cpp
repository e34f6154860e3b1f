#include "UnitSB_CKDSR.h"

#include "CellLookup.h"
#include "CheckRoutines.h"
#include "DataGrid.h"
#include "GridLayouts.h"
#include "HisPublic.h"
#include "InputEditBDE.h"
#include "Query.h"
#include "StockDocPrint.h"
#include "StockWindowHelpers.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "TextUtil.h"
#include "UpdateSql.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using LookupEdits::setUpLookup;
using StockDoc::Kind;
using StockWindow::idOrNull;
using StockWindow::numberOrNull;
using StockWindow::systemSwitch;
using TextUtil::delphiTrim;

// Positions of the stored values among the results of the header lookups.
constexpr int kEmployeeNumber = 3;   // YGBH00 of vw_SB_YGBM00
constexpr int kDepartmentNumber = 4; // BMBH00 of vw_SB_BMBM00

} // namespace

TfrmSB_CKDSR::TfrmSB_CKDSR(QWidget *parent)
    : StockEntryForm(Kind::Issue, QStringLiteral("出库单输入"), parent)
{
    Texts.noDocumentToEdit = QStringLiteral("没有找到要修改的内容！");
    Texts.noDocumentToDelete = QStringLiteral("出库单号不存在删除失效！");
    Texts.notEditable = QStringLiteral("该出库单已经审核无法修改");
    Texts.notEditableConfirm = Texts.notEditable;
    Texts.notDeletable = QStringLiteral("该出库单已经审核无法删除");
    Texts.notDeletableConfirm = Texts.notDeletable;
    Texts.deleteQuestion = QStringLiteral("删除当前出库单所有数据，真的吗?");
    Texts.numberNotFound = QStringLiteral("出库单号不存在！");
    Texts.noLinesToSave = QStringLiteral("没找到保存的内容！");
    Texts.saveFailed = QStringLiteral("保存数据出错!");

    BtnFind = AddToolButton(
        QStringLiteral("BtnFind"), QStringLiteral("查找(&G)"), [this] { BtnFindClick(); }, BtnAdd);
    BtnPrint = AddToolButton(
        QStringLiteral("BtnPrint"), QStringLiteral("打印(&P)"), [this] { BtnPrintClick(); }, BtnCancel);
    SetToolButtonVisible(BtnPrint, false);
    BtnPrior->setText(QStringLiteral("上一单(&F)"));
    BtnNext->setText(QStringLiteral("下一单(&L)"));

    BuildHeader();
    BuildGrids();
    BuildLookups();
    FinishLayout();
    // The accessories of the current line under the lines.
    auto *column = qobject_cast<QVBoxLayout *>(layout());
    column->insertWidget(column->indexOf(DbgEhZSB) + 1, DbgEhFJSB);
    connect(QueryZSB, &Query::currentChanged, this, [this] { ShowAccessories(); });
    connect(QueryZSB, &Query::opened, this, [this] { ShowAccessories(); });
    // A new line waits for its card.
    connect(DbgEhZSB, &DataGrid::lineAppended, this, [this] { FocusFirstGridColumn(); });
    SetMode(ModeBrowse);
}

TfrmSB_CKDSR::~TfrmSB_CKDSR() = default;

// --- building -------------------------------------------------------------------------------------

void TfrmSB_CKDSR::BuildHeader()
{
    auto *grid = new QGridLayout(HeaderPanel);
    grid->setContentsMargins(4, 4, 4, 4);
    auto label = [](QWidget *parent, const QString &text, const char *name) {
        auto *l = new QLabel(text, parent);
        l->setObjectName(QLatin1String(name));
        return l;
    };

    CreateHeaderBasics(QStringLiteral("EditCKDH"));
    EditCKDH = NumberEdit;
    EditDJZT = StatusEdit;
    CmbCKMC->installEventFilter(this);
    CmbCKLX = new QComboBox(HeaderPanel);
    CmbCKLX->setObjectName(QStringLiteral("CmbCKLX"));
    CmbCKLX->installEventFilter(this);

    EditLYR = new TInputEditBDE(HeaderPanel);
    EditLYR->setObjectName(QStringLiteral("EditLYR"));
    EditBGR = new TInputEditBDE(HeaderPanel);
    EditBGR->setObjectName(QStringLiteral("EditBGR"));
    for (TInputEditBDE *edit : {EditLYR, EditBGR})
        LookupEdits::setUpEmployeeLookup(edit);
    EditLYKS = new TInputEditBDE(HeaderPanel);
    EditLYKS->setObjectName(QStringLiteral("EditLYKS"));
    setUpLookup(EditLYKS, QStringLiteral("vw_SB_BMBM00"), LookupEdits::departmentLookupFields(),
                QStringLiteral("BH0000"), QStringLiteral("BMMC00"));
    for (TInputEditBDE *edit : {EditLYR, EditLYKS, EditBGR})
        connect(edit, &QLineEdit::returnPressed, this, [this, edit] { HeaderEnter(edit); });
    // The store list is never enabled: Enter in it goes on to the type.
    HeaderEnterOrder = {DtpDJRQ, EditLYR, EditLYKS, CmbCKMC, CmbCKLX, EditBGR};

    // Batch input: a card-number range, or an asset name with a quantity.
    PnlRange = new QWidget(HeaderPanel);
    PnlRange->setObjectName(QStringLiteral("PnlRange"));
    auto *range = new QHBoxLayout(PnlRange);
    range->setContentsMargins(0, 0, 0, 0);
    EditQSKPH = new QLineEdit(PnlRange);
    EditQSKPH->setObjectName(QStringLiteral("EditQSKPH"));
    EditZZKPH = new QLineEdit(PnlRange);
    EditZZKPH->setObjectName(QStringLiteral("EditZZKPH"));
    range->addWidget(label(PnlRange, QStringLiteral("卡片号范围:"), "LblKPHFW"));
    range->addWidget(EditQSKPH);
    range->addWidget(label(PnlRange, QStringLiteral("--"), "LblKPHZ"));
    range->addWidget(EditZZKPH);
    connect(EditQSKPH, &QLineEdit::returnPressed, this, [this] {
        EditZZKPH->setText(EditQSKPH->text());
        EditZZKPH->setFocus(Qt::OtherFocusReason);
    });
    connect(EditZZKPH, &QLineEdit::returnPressed, this, &TfrmSB_CKDSR::AddCardRange);

    PnlName = new QWidget(HeaderPanel);
    PnlName->setObjectName(QStringLiteral("PnlName"));
    auto *name = new QHBoxLayout(PnlName);
    name->setContentsMargins(0, 0, 0, 0);
    EdtDAK1 = new TInputEditBDE(PnlName);
    EdtDAK1->setObjectName(QStringLiteral("EdtDAK1"));
    EdtSL = new QLineEdit(PnlName);
    EdtSL->setObjectName(QStringLiteral("EdtSL"));
    EdtSL->setValidator(new QIntValidator(1, 999999, EdtSL)); // a number of cards
    name->addWidget(label(PnlName, QStringLiteral("资产名称:"), "LblZCMC"));
    name->addWidget(EdtDAK1, 1);
    name->addWidget(label(PnlName, QStringLiteral("数量："), "LblSL"));
    name->addWidget(EdtSL);
    connect(EdtDAK1, &QLineEdit::returnPressed, this, [this] { EdtSL->setFocus(Qt::OtherFocusReason); });
    connect(EdtSL, &QLineEdit::returnPressed, this, &TfrmSB_CKDSR::AddCardsOfName);

    AddHeaderField(grid, 0, 0, QStringLiteral("出库单号"), "LblCKDH", EditCKDH);
    AddHeaderField(grid, 0, 2, QStringLiteral("单据状态"), "LblDJZT", EditDJZT);
    AddHeaderField(grid, 0, 4, QStringLiteral("登记日期"), "LblDJRQ", DtpDJRQ);
    AddHeaderField(grid, 0, 6, QStringLiteral("仓库名称"), "LblCKMC", CmbCKMC);
    AddHeaderField(grid, 1, 0, QStringLiteral("出库类型"), "LblCKLX", CmbCKLX);
    AddHeaderField(grid, 1, 2, QStringLiteral("领用人"), "LblLYR", EditLYR);
    AddHeaderField(grid, 1, 4, QStringLiteral("领用科室"), "LblLYKS", EditLYKS);
    AddHeaderField(grid, 1, 6, QStringLiteral("保管人"), "LblBGR", EditBGR);
    grid->addWidget(PnlRange, 2, 0, 1, 4);
    grid->addWidget(PnlName, 2, 4, 1, 4);
}

void TfrmSB_CKDSR::BuildGrids()
{
    QList<GridColumn> columns;
    auto add = [&columns](const char *field, const char *title, int width) -> GridColumn & {
        GridColumn column(QLatin1String(field), QString::fromUtf8(title), width);
        column.readOnly = true; // filled from the chosen card
        columns.append(column);
        return columns.last();
    };
    GridColumn &rkdh = add("RKDH00", "入库单号", 90);
    rkdh.footerKind = FooterKind::Text;
    rkdh.footerText = QStringLiteral("合计金额：");
    add("DAH000", "卡片号", 100);
    add("ZWPM00", "资产名称", 150);
    add("GG0000", "规格", 80);
    add("XH0000", "型号", 80);
    add("SL0000", "数量", 50).footerKind = FooterKind::Sum;
    add("JLDW00", "单位", 40);
    // Amounts are shown with cents also while a new document has no line read from the database.
    GridColumn &dj = add("DJ0000", "单价", 80);
    dj.displayFormat = QStringLiteral("0.00");
    dj.kind = FieldKind::Float;
    GridColumn &zje = add("ZJE000", "金额", 90);
    zje.displayFormat = QStringLiteral("0.00");
    zje.kind = FieldKind::Float;
    zje.footerKind = FooterKind::Sum;
    add("CJMC00", "供货商", 150);
    add("BZ0000", "备注", 120).readOnly = false;
    add("SCRQ00", "生产日期", 80).visible = false;
    add("ZCZH00", "注册证号", 90).visible = false;
    DbgEhZSB->setColumns(columns);
    DbgEhZSB->editRules().enterStopFields = QStringList{QStringLiteral("ZWPM00")};
    IssueEntry::setLineStatements(*UsqlZSB);

    QueryFJSB = new Query(nullptr, this);
    QueryFJSB->setObjectName(QStringLiteral("QueryFJSB"));
    DbgEhFJSB = new DataGrid(this);
    DbgEhFJSB->setObjectName(QStringLiteral("DbgEhFJSB"));
    DbgEhFJSB->setQuery(QueryFJSB);
    DbgEhFJSB->setReadOnly(true);
    DbgEhFJSB->setRowSelect(true);
    QList<GridColumn> accessories{GridColumn(QStringLiteral("FJSBMC"), QStringLiteral("附件名称"), 150),
                                  GridColumn(QStringLiteral("GG0000"), QStringLiteral("规格"), 80),
                                  GridColumn(QStringLiteral("XH0000"), QStringLiteral("型号"), 80),
                                  GridColumn(QStringLiteral("SL0000"), QStringLiteral("数量"), 50),
                                  GridColumn(QStringLiteral("JLDW00"), QStringLiteral("单位"), 40),
                                  GridColumn(QStringLiteral("DJ0000"), QStringLiteral("单价"), 80),
                                  GridColumn(QStringLiteral("ZJE000"), QStringLiteral("金额"), 90)};
    accessories[0].footerKind = FooterKind::Text;
    accessories[0].footerText = QStringLiteral("合计金额：");
    for (int i : {5, 6}) {
        accessories[i].displayFormat = QStringLiteral("0.00");
        accessories[i].kind = FieldKind::Float;
        accessories[i].footerKind = FooterKind::Sum;
    }
    DbgEhFJSB->setColumns(accessories);
    DbgEhFJSB->setMaximumHeight(160);
}

void TfrmSB_CKDSR::BuildLookups()
{
    EditDAK = new TInputEditBDE(DbgEhZSB);
    EditDAK->setObjectName(QStringLiteral("EditDAK"));
    setUpLookup(EditDAK, QStringLiteral("vw_SB_DA0000 a"), IssueEntry::cardLookupFields(),
                QStringLiteral("DAH000"), QStringLiteral("SBMC00"));
    EditDAK->DispWinWidth = 600;
    AddCellLookup({QStringLiteral("ZWPM00"), EditDAK, &OpensOnSpaceLetterDigit, QStringLiteral("BZ0000"),
                   [this](const QStringList &chosen) {
                       if (chosen.size() >= 5)
                           IssueEntry::putCard(*QueryZSB, IssueEntry::cardOfLookup(chosen), CurrentId(),
                                               CurrentNumber, true);
                       else if (chosen.isEmpty())
                           IssueEntry::clearCard(*QueryZSB);
                   }});

    setUpLookup(EdtDAK1, QStringLiteral("vw_sb_da0000_hz"), IssueEntry::nameLookupFields(),
                QStringLiteral("SBMC00"), QStringLiteral("SBMC00"));
}

// --- opening --------------------------------------------------------------------------------------

bool TfrmSB_CKDSR::FormShow()
{
    FillIdNameList(CmbCKLX, IssueEntry::typeListSql());
    FillStoreList();
    for (TInputEditBDE *edit : {EditLYR, EditLYKS, EditBGR, EdtDAK1})
        edit->ApplyUserDefaults();
    DtpDJRQ->setDateTime(QDateTime::currentDateTime());
    ForgetDocument();
    LoadDocument();
    SetMode(ModeBrowse);
    if (!SelectLoginStore()) {
        ShowWarning(Texts.notAStore);
        return false;
    }
    // Only the login store's cards are offered.
    EditDAK->QueryOption.FilterStr = IssueEntry::cardLookupCondition(LoginState.CurDeptID);
    EdtDAK1->QueryOption.FilterStr = IssueEntry::nameLookupCondition(LoginState.CurDeptID);

    ShowButtonBySwitch(BtnPrint, QStringLiteral("select value0 from XT_XTCS00 where NAME00='SB_CKDSR_SFDY'"));
    const bool byRange = Param_SB_ZCPLCKXS == QLatin1String("0");
    PnlRange->setVisible(byRange);
    PnlName->setVisible(!byRange);
    LoadGridLayouts(SystemTitle(), this);
    return true;
}

// --- modes and header -----------------------------------------------------------------------------

bool TfrmSB_CKDSR::Editing() const
{
    return Mode() == ModeAdd || Mode() == ModeEdit;
}

void TfrmSB_CKDSR::ClearHeader()
{
    CmbCKLX->setCurrentIndex(-1);
    for (TInputEditBDE *edit : {EditLYR, EditLYKS, EditBGR, EdtDAK1}) {
        edit->clear();
        edit->ResultList.clear();
    }
    for (QLineEdit *edit : {EditDJZT, EditQSKPH, EditZZKPH, EdtSL})
        edit->clear();
}

void TfrmSB_CKDSR::EnableHeader(bool enabled)
{
    for (QWidget *control : std::initializer_list<QWidget *>{CmbCKLX, EditLYR, EditLYKS, EditBGR, EditQSKPH,
                                                             EditZZKPH, EdtDAK1, EdtSL})
        control->setEnabled(enabled);
}

void TfrmSB_CKDSR::ModeChanged(int mode)
{
    if (mode == ModeClear)
        return;
    const bool browse = mode == ModeBrowse;
    BtnFind->setEnabled(browse);
    BtnPrint->setEnabled(browse);
    if (mode == ModeEdit) {
        // A lookup left untouched keeps the person or department stored with the document.
        for (TInputEditBDE *edit : {EditLYR, EditLYKS, EditBGR})
            edit->ResultList.clear();
    }
}

void TfrmSB_CKDSR::ShowHeader(Query &row)
{
    auto field = [&row](const char *name) { return row.FieldByName(QLatin1String(name)); };
    CmbCKLX->setCurrentIndex(CmbCKLX->findData(field("LXID00").AsInteger()));
    FStoredReceiver = field("CBR000").Value();
    FStoredDepartment = field("SYBM00").Value();
    FStoredKeeper = field("BGY000").Value();
    const std::pair<TInputEditBDE *, const char *> names[] = {
        {EditLYR, "CBRXM0"}, {EditLYKS, "SYBMMC"}, {EditBGR, "BGYXM0"}};
    for (const auto &[edit, name] : names) {
        edit->ResultList.clear();
        edit->setText(field(name).AsString());
    }
}

void TfrmSB_CKDSR::NewDocumentBegun()
{
    FStoredReceiver = FStoredDepartment = FStoredKeeper = QVariant();
}

bool TfrmSB_CKDSR::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress &&
        (watched == DtpDJRQ || watched == CmbCKLX || watched == CmbCKMC)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            HeaderEnter(static_cast<QWidget *>(watched));
            return true;
        }
    }
    return StockEntryForm::eventFilter(watched, event);
}

QString TfrmSB_CKDSR::FirstGridField() const
{
    return QStringLiteral("ZWPM00"); // a line begins with its card
}

void TfrmSB_CKDSR::ShowAccessories()
{
    QueryFJSB->Close();
    QVariant line;
    if (QueryZSB->Active() && QueryZSB->RecNo() >= 0)
        line = QueryZSB->FieldByName(QStringLiteral("RCMXID")).Value();
    try {
        QueryFJSB->SetSQL(IssueEntry::accessoriesSql());
        QueryFJSB->setParam(QStringLiteral("RCMXID"), line);
        QueryFJSB->Open();
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), e.message());
    }
}

// --- lines ----------------------------------------------------------------------------------------

void TfrmSB_CKDSR::DropBlankLastLine()
{
    Query &q = *QueryZSB;
    if (!q.Active())
        return;
    try {
        q.Post();
        if (q.RecordCount() == 0)
            return;
        const int last = q.RecordCount() - 1;
        const int shown = DbgEhZSB->gridModel()->rowOf(last);
        if (shown >= 0 && DbgEhZSB->nonBlankCellCount(shown) < 5) {
            q.MoveTo(last);
            q.Delete();
        }
    } catch (const DbError &) {
        // The line stays; the checks that follow see it.
    }
}

bool TfrmSB_CKDSR::CheckLines()
{
    DropBlankLastLine();
    const QString warning = StockDoc::lineLimitWarning(
        LineCount(), systemSwitch(QStringLiteral("ZIZI_RCKDXZLRTS"), QStringLiteral("N")));
    if (!warning.isEmpty()) {
        ShowWarning(warning);
        return false;
    }
    return true;
}

bool TfrmSB_CKDSR::AppendCard(const QVariantHash &card)
{
    if (!CheckLines())
        return false;
    try {
        QueryZSB->Append();
        IssueEntry::putCard(*QueryZSB, card, CurrentId(), CurrentNumber, false);
        QueryZSB->Post();
    } catch (const DbError &e) {
        ShowError(e.message());
        return false;
    }
    return true;
}

int TfrmSB_CKDSR::AppendCards(Query &cards, int most)
{
    int added = 0;
    for (cards.First(); !cards.Eof() && (most < 0 || added < most); cards.Next(), ++added)
        if (!AppendCard(IssueEntry::cardOfRow(cards)))
            break;
    return added;
}

void TfrmSB_CKDSR::AddCardRange()
{
    if (!Editing())
        return;
    try {
        Query cards;
        cards.SetSQL(IssueEntry::cardRangeSql());
        cards.setParam(QStringLiteral("QSKPH"), delphiTrim(EditQSKPH->text()));
        cards.setParam(QStringLiteral("ZZKPH"), delphiTrim(EditZZKPH->text()));
        cards.setParam(QStringLiteral("CKBH00"), LoginState.CurDeptID);
        cards.setParam(QStringLiteral("RCKID0"), CurrentId());
        cards.Open();
        if (cards.IsEmpty()) {
            ShowWarning(QStringLiteral("该卡片号范围内无记录！"));
            return;
        }
        AppendCards(cards, -1);
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), e.message());
    }
}

void TfrmSB_CKDSR::AddCardsOfName()
{
    if (!Editing())
        return;
    bool ok = false;
    const int wanted = EdtSL->text().toInt(&ok);
    if (!ok || wanted <= 0)
        return;
    const QStringList chosen = EdtDAK1->ResultList;
    auto chosenValue = [&chosen](const char *field) {
        return chosen.value(IssueEntry::nameLookupPosition(QLatin1String(field)));
    };
    try {
        Query cards;
        cards.SetSQL(IssueEntry::cardsOfNameSql());
        cards.setParam(QStringLiteral("SBID00"), idOrNull(chosenValue("SBID00")));
        cards.setParam(QStringLiteral("GG0000"), chosenValue("GG0000"));
        cards.setParam(QStringLiteral("XH0000"), chosenValue("XH0000"));
        cards.setParam(QStringLiteral("DJ0000"), numberOrNull(chosenValue("DJ0000")));
        cards.setParam(QStringLiteral("CKBH00"), LoginState.CurDeptID);
        cards.setParam(QStringLiteral("RCKID0"), CurrentId());
        cards.Open();
        if (cards.RecordCount() < wanted) {
            ShowWarning(QStringLiteral("该资产的库存数量小于申请数量！"));
            EdtSL->clear();
            EdtSL->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (AppendCards(cards, wanted) < wanted)
            return; // the line check stopped it and said why
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), e.message());
        return;
    }
    EdtDAK1->clear();
    EdtDAK1->ResultList.clear();
    EdtSL->clear();
    DbgEhZSB->appendLine();
}

// --- saving and deleting --------------------------------------------------------------------------

bool TfrmSB_CKDSR::CheckHeader()
{
    const std::pair<QWidget *, const char *> required[] = {{EditLYR, "领用人不能为空！"},
                                                           {EditLYKS, "领用科室不能为空！"},
                                                           {CmbCKMC, "仓库名称不能为空！"},
                                                           {CmbCKLX, "出库类型不能为空！"},
                                                           {EditBGR, "保管人不能为空！"}};
    for (const auto &[control, message] : required) {
        const auto *list = qobject_cast<QComboBox *>(control);
        const bool empty =
            list ? list->currentIndex() < 0 : delphiTrim(static_cast<QLineEdit *>(control)->text()).isEmpty();
        if (empty) {
            ShowWarning(QString::fromUtf8(message));
            control->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    DropBlankLastLine();
    if (LineCount() > 0 && CheckDuplicateDAH(*QueryZSB)) {
        EditLYR->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

QVariant TfrmSB_CKDSR::ChosenOr(const QStringList &chosen, int position, const QVariant &stored) const
{
    return chosen.isEmpty() ? stored : idOrNull(chosen.value(position));
}

IssueEntry::Header TfrmSB_CKDSR::HeaderValues() const
{
    const QDateTime when = DtpDJRQ->dateTime();
    IssueEntry::Header header;
    header.id = CurrentId();
    header.number = CurrentNumber;
    header.type = CmbCKLX->currentData();
    header.keeper = ChosenOr(EditBGR->ResultList, kEmployeeNumber, FStoredKeeper);
    header.store = CmbCKMC->currentData();
    header.receiver = ChosenOr(EditLYR->ResultList, kEmployeeNumber, FStoredReceiver);
    header.department = ChosenOr(EditLYKS->ResultList, kDepartmentNumber, FStoredDepartment);
    header.enteredBy = LoginState.CurUserID;
    header.date = when.toString(QStringLiteral("yyyyMMdd"));
    header.time = when.toString(QStringLiteral("HH:mm:ss"));
    return header;
}

void TfrmSB_CKDSR::InsertHeader()
{
    IssueEntry::insertHeader(HeaderValues());
}

int TfrmSB_CKDSR::UpdateHeader()
{
    return IssueEntry::updateHeader(HeaderValues());
}

void TfrmSB_CKDSR::AfterApplyLines()
{
    try {
        IssueEntry::removeAccessories(CurrentId());
    } catch (const DbError &) {
        ShowWarning(QStringLiteral("保存出错！"));
        throw StepFailed();
    }
    IssueEntry::copyCardAccessories(CurrentId());
}

int TfrmSB_CKDSR::DeleteDocument(const QString &plan)
{
    Q_UNUSED(plan); // issues call up no purchase plan
    const auto step = [](const std::function<void()> &statement, const char *failure) {
        try {
            statement();
        } catch (const DbError &) {
            ShowWarning(QString::fromUtf8(failure));
            throw StepFailed();
        }
    };
    const QVariant id = CurrentId();
    step([&id] { IssueEntry::deleteAccessoriesOf(id); }, "出库附件明细删除出错！");
    step([&id] { IssueEntry::deleteLinesOf(id); }, "出库明细删除出错！");
    int deleted = 0;
    step([&id, &deleted] { deleted = IssueEntry::deleteHeader(id); }, "出库明细删除出错！");
    return deleted;
}

// --- buttons --------------------------------------------------------------------------------------

void TfrmSB_CKDSR::BtnFindClick()
{
    if (Mode() != ModeBrowse)
        return;
    EditCKDH->setFocus(Qt::OtherFocusReason);
    EditCKDH->selectAll();
}

void TfrmSB_CKDSR::BtnPrintClick()
{
    if (CurrentId() <= 0) {
        ShowInfo(QStringLiteral("没有找到要打印的内容！"));
        return;
    }
    PrintIssueDoc(QString::number(CurrentId()), 1);
}
