/*
 * Receipt entry window on StockEntryForm for Kind::Receipt. A header holds store, type, buyer,
 * acceptor, keeper, supplier, purchase method and government procurement flag, above a grid
 * (DbgEhZSB over QueryZSB) of asset lines. The constructor builds the header, grid and cell
 * lookups, and it ties every row change of QueryZSB to RecomputeLine. FormShow fills the lists and
 * applies the site switches, and ShowHeader, ClearHeader, EnableHeader and ModeChanged keep the
 * header in step with the document and mode. CheckHeader and CheckLines validate, HeaderValues
 * feeds InsertHeader and UpdateHeader, and BeforeApplyLines and AfterApplyLines work around the
 * line write. FStored*, FPlanId and CurrentLineId carry state between loading, plan import, saving
 * and the accessory dialog.
 */
#include "UnitSB_RKDSR.h"
#include "ModalGuard.h"

#include "CellLookup.h"
#include "DataGrid.h"
#include "FieldColours.h"
#include "GridLayouts.h"
#include "HisPublic.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "Money.h"
#include "Query.h"
#include "ReceiptEntryRules.h"
#include "StockDocPrint.h"
#include "StockWindowHelpers.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "TextUtil.h"
#include "UnitDB.h"
#include "UnitMain.h"
#include "UpdateSql.h"
#include "OracleFunctions.h"
#include "AmountInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

using LookupEdits::lookupFields;
using StockDoc::Kind;
using StockWindow::idOrNull;
using StockWindow::numberOrNull;
using StockWindow::systemSwitch;
using TextUtil::delphiTrim;

// A value is blank when it is invalid, null or only spaces. For example, "  " is blank but "0" is
// not.
bool blank(const QVariant &value)
{
    return !value.isValid() || value.isNull() || delphiTrim(Field::valueText(value)).isEmpty();
}

} // namespace

TfrmSB_RKDSR::TfrmSB_RKDSR(QWidget *parent)
    : StockEntryForm(Kind::Receipt, QStringLiteral("入库单输入"), parent)
{
    Texts.noDocumentToEdit = QStringLiteral("没有找到要修改的内容！");
    Texts.noDocumentToDelete = QStringLiteral("入库单号不存在删除失效！");
    Texts.notEditable = QStringLiteral("该入库单已经审核无法修改");
    Texts.notEditableConfirm = QStringLiteral("该入库单已经确认无法修改");
    Texts.notDeletable = QStringLiteral("该入库单已经审核无法删除");
    Texts.notDeletableConfirm = QStringLiteral("该入库单已经确认无法删除");
    Texts.deleteQuestion = QStringLiteral("删除当前入库单所有数据，真的吗?");
    Texts.numberNotFound = QStringLiteral(" 入库单号不存在！");
    Texts.noLinesToSave = QStringLiteral("没找到保存的内容！");
    Texts.saveFailed = QStringLiteral("保存数据出错!");

    // The purchase, print and accessory buttons are placed relative to the base's BtnAdd and
    // BtnPrior.
    BtnCG = AddToolButton(
        QStringLiteral("BtnCG"), QStringLiteral("采购(&G)"), [this] { BtnCGClick(); }, BtnAdd);
    BtnPrint = AddToolButton(
        QStringLiteral("BtnPrint"), QStringLiteral("打印(&P)"), [this] { BtnPrintClick(); }, BtnPrior);
    BtnFJ = AddToolButton(
        QStringLiteral("BtnFJ"), QStringLiteral("附件(&U)"), [this] { BtnFJClick(); }, BtnPrior);
    // Print starts hidden, and FormShow shows it only where its switch allows.
    SetToolButtonVisible(BtnPrint, false);

    // BuildLookups comes after BuildGrid because the lookups name grid columns (ZWPM00, CJMC00,
    // SCCJMC, QGKSMC).
    BuildHeader();
    BuildGrid();
    BuildLookups();
    FinishLayout();
    // Each changed row recomputes its amount and funds. RecomputeLine ignores the changes it makes
    // itself.
    connect(QueryZSB, &Query::rowChanged, this, [this](int row) { RecomputeLine(row); });
    // Double-clicking opens the accessories only while browsing, not during an edit.
    connect(DbgEhZSB, &QAbstractItemView::doubleClicked, this, [this] {
        if (Mode() == ModeBrowse)
            BtnFJClick();
    });
    SetMode(ModeBrowse);
}

TfrmSB_RKDSR::~TfrmSB_RKDSR() = default;

// --- building -------------------------------------------------------------------------------------

void TfrmSB_RKDSR::BuildHeader()
{
    // Header rows hold up to four label and field pairs, at grid columns 0, 2, 4 and 6.
    auto *grid = new QGridLayout(HeaderPanel);
    grid->setContentsMargins(4, 4, 4, 4);

    // EditRKDH and EditDJZT are only other names for the number and status edits made by
    // CreateHeaderBasics.
    CreateHeaderBasics(QStringLiteral("EditRKDH"));
    EditRKDH = NumberEdit;
    EditDJZT = StatusEdit;
    CmbRKLX = new QComboBox(HeaderPanel);
    CmbRKLX->setObjectName(QStringLiteral("CmbRKLX"));
    // The filter lets Enter on the type list move on through HeaderEnter; see eventFilter.
    CmbRKLX->installEventFilter(this);
    EditCGR = new TInputEditBDE(HeaderPanel);
    EditCGR->setObjectName(QStringLiteral("EditCGR"));
    EditYSR = new TInputEditBDE(HeaderPanel);
    EditYSR->setObjectName(QStringLiteral("EditYSR"));
    EditBGR = new TInputEditBDE(HeaderPanel);
    EditBGR->setObjectName(QStringLiteral("EditBGR"));
    for (TInputEditBDE *edit : {EditCGR, EditYSR, EditBGR})
        LookupEdits::setUpEmployeeLookup(edit);

    EditGHDW = new TInputEditBDE(HeaderPanel);
    EditGHDW->setObjectName(QStringLiteral("EditGHDW"));
    // The hidden fifth field, CJID00, is what HeaderValues reads as ResultList index 4.
    LookupEdits::setUpLookup(EditGHDW, QStringLiteral("VW_SB_CJ0000"),
                             lookupFields({{"CJMC00", "供货单位", 200, true},
                                           {"CJBH00", "编码", 60, true},
                                           {"PYSM00", "拼音首码", 70, true},
                                           {"WBSM00", "五笔首码", 70, true},
                                           {"CJID00", "内部号", 60, false}}),
                             QStringLiteral("CJMC00"), QStringLiteral("CJMC00"));
    // Enter in any of the four lookup edits moves on through HeaderEnter.
    for (TInputEditBDE *edit : {EditCGR, EditYSR, EditBGR, EditGHDW})
        connect(edit, &QLineEdit::returnPressed, this, [this, edit] { HeaderEnter(edit); });
    LblGHDW = new QLabel(QStringLiteral("供货单位"), HeaderPanel);
    LblGHDW->setObjectName(QStringLiteral("LblGHDW"));

    CmbCGFS = new QComboBox(HeaderPanel);
    CmbCGFS->setObjectName(QStringLiteral("CmbCGFS"));
    ChkSFZFCG = new QCheckBox(QStringLiteral("是否Brenholt政府采购(&Z):"), HeaderPanel);
    ChkSFZFCG->setObjectName(QStringLiteral("ChkSFZFCG"));
    // FormShow decides per site whether the government procurement box shows.
    ChkSFZFCG->setVisible(false);

    AddHeaderField(grid, 0, 0, QStringLiteral("入库单号"), "LblRKDH", EditRKDH);
    AddHeaderField(grid, 0, 2, QStringLiteral("单据状态"), "LblDJZT", EditDJZT);
    AddHeaderField(grid, 0, 4, QStringLiteral("登记日期"), "LblDJRQ", DtpDJRQ);
    AddHeaderField(grid, 0, 6, QStringLiteral("仓库名称"), "LblCKMC", CmbCKMC);
    AddHeaderField(grid, 1, 0, QStringLiteral("入库类型"), "LblRKLX", CmbRKLX);
    AddHeaderField(grid, 1, 2, QStringLiteral("采购人"), "LblCGR", EditCGR);
    AddHeaderField(grid, 1, 4, QStringLiteral("验收人"), "LblYSR", EditYSR);
    AddHeaderField(grid, 1, 6, QStringLiteral("保管人"), "LblBGR", EditBGR);
    grid->addWidget(LblGHDW, 2, 0);
    // The supplier edit spans three grid columns, where the other fields take one.
    grid->addWidget(EditGHDW, 2, 1, 1, 3);
    AddHeaderField(grid, 2, 4, QStringLiteral("采购方式"), "LblCGFS", CmbCGFS);
    grid->addWidget(ChkSFZFCG, 2, 6, 1, 2);
    // The supplier is shown on some sites only; acceptor and keeper are disabled where the review
    // enters them.
    HeaderEnterOrder = {DtpDJRQ, EditCGR, EditYSR, EditGHDW, CmbRKLX, EditBGR};
}

void TfrmSB_RKDSR::BuildGrid()
{
    const QString money = QStringLiteral("0123456789.");
    QList<GridColumn> columns;
    auto add = [&columns](const char *field, const char *title, int width) -> GridColumn & {
        columns.append(GridColumn(QLatin1String(field), QString::fromUtf8(title), width));
        return columns.last();
    };
    GridColumn &fph = add("FPH000", "发票号", 90);
    fph.footerKind = FooterKind::Text;
    fph.footerText = QStringLiteral("合计：");
    GridColumn &fprq = add("FPRQ00", "发票日期", 80);
    // Invoice dates are typed as digits into a yyyy.MM.dd style mask.
    fprq.editMask = QStringLiteral("0000\\.00\\.00;0;_");
    fprq.allowedChars = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    GridColumn &zwpm = add("ZWPM00", "资产名称", 150);
    zwpm.readOnly = true;
    zwpm.footerKind = FooterKind::Count;
    add("SBBH00", "资产编号", 90).readOnly = true;
    add("GG0000", "规格", 80);
    add("XH0000", "型号", 80);
    GridColumn &sl = add("SL0000", "数量", 60);
    // Quantity accepts only digits and the point, and its footer sums the column.
    sl.kind = FieldKind::Float; // numbers, also while typed as text: on the right
    sl.allowedChars = money;
    sl.footerKind = FooterKind::Sum;
    add("JLDW00", "单位", 40).readOnly = true;
    // the price, and the funds that balance one another (one may come out below zero)
    for (const auto &[field, title] : {std::pair{"DJ0000", "单价"}, std::pair{"DJCZZJ", "财政资金"},
                                       std::pair{"DJKJXM", "科教项目"}, std::pair{"DJQTZJ", "其他资金"}}) {
        GridColumn &c = add(field, title, 80);
        c.kind = FieldKind::Float; // on the right, also while typed
        AmountInput::column(c, QLatin1String(field) != QLatin1String("DJ0000"));
        c.displayFormat = QStringLiteral("0.00");
    }
    // The amount cannot be typed. RecomputeLine fills it from quantity and price.
    GridColumn &zje = add("ZJE000", "金额", 90);
    zje.readOnly = true;
    zje.displayFormat = QStringLiteral("0.00");
    zje.footerKind = FooterKind::Sum;
    add("CJMC00", "供货商", 150);
    // Key "1" stands for 有附件 and "2" for 无附件. The asset lookup sets "2" on a new line, and
    // AfterApplyLines acts only on "1".
    GridColumn &fjbz = add("FJBZ00", "附件", 40);
    fjbz.readOnly = true;
    fjbz.checkBox = true;
    fjbz.keyList = QStringList{QStringLiteral("1"), QStringLiteral("2")};
    fjbz.pickList = QStringList{QStringLiteral("有附件"), QStringLiteral("无附件")};
    add("HTH000", "合同号", 80);
    add("BZ0000", "备注", 100);
    add("CCBH00", "出厂编号", 80);
    add("SCCJMC", "生产厂家", 150);
    add("QGKSMC", "请购科室", 90);
    add("ZCZH00", "注册证号", 90).visible = false;
    GridColumn &scrq = add("SCRQ00", "生产日期", 80);
    scrq.visible = false;
    scrq.allowedChars = QStringLiteral("0123456789");
    add("SYNX00", "使用年限", 60);
    GridColumn &shjs = add("SHJSZJ", "是否折旧", 60);
    shjs.pickList = QStringList{QStringLiteral("否"), QStringLiteral("是")};
    // The two yes/no columns use different keys: SHJSZJ stores 1 and 2, while WXZCBZ stores 1 and
    // 0.
    shjs.keyList = QStringList{QStringLiteral("2"), QStringLiteral("1")};
    GridColumn &wxzc = add("WXZCBZ", "无形资产", 60);
    wxzc.pickList = QStringList{QStringLiteral("否"), QStringLiteral("是")};
    wxzc.keyList = QStringList{QStringLiteral("0"), QStringLiteral("1")};
    DbgEhZSB->setColumns(columns);

    EditRules &rules = DbgEhZSB->editRules();
    rules.enterStopFields = QStringList{QStringLiteral("ZWPM00")};
    // The invoice number and date are the fields copied when a line is appended. Such a line has
    // two filled cells, which CheckLines still treats as blank.
    rules.copyOnAppend = QStringList{QStringLiteral("FPH000"), QStringLiteral("FPRQ00")};

    // The SQL that stores the lines comes from ReceiptEntry and is held by UsqlZSB.
    ReceiptEntry::setLineStatements(*UsqlZSB);
}

void TfrmSB_RKDSR::BuildLookups()
{
    // The indices in the callback below follow the order of these fields. 3 (CKDJ00) becomes the
    // price, 8 becomes SBID00, 10 (SYLX00) becomes the years of use, and 11 (SBLBMC) goes to
    // depreciationFlag.
    EditZWPM = CreateCellLookupEdit("EditZWPM", "vw_SB_SBBM00",
                                    lookupFields({{"SBMC00", "资产名称", 150, true},
                                                  {"JLDW00", "单位", 40, true},
                                                  {"GG0000", "规格", 70, true},
                                                  {"CKDJ00", "参考单价", 70, true},
                                                  {"XH0000", "型号", 70, true},
                                                  {"SBBH00", "资产编号", 80, true},
                                                  {"PYSM00", "拼音首码", 60, true},
                                                  {"WBSM00", "五笔首码", 60, true},
                                                  {"SBID00", "内部号", 50, false},
                                                  {"WXZCBZ", "无形资产", 50, false},
                                                  {"SYLX00", "使用年限", 50, false},
                                                  {"SBLBMC", "类别", 80, true}}),
                                    "SBBH00", "SBMC00");
    EditZWPM->DispWinWidth = 550;
    AddCellLookup(
        {QStringLiteral("ZWPM00"), EditZWPM, &OpensOnSpaceLetterDigit,
         ReceiptEntry::specFixed(Param_SB_SBRKGGXHSFGG) ? QStringLiteral("SL0000") : QStringLiteral("GG0000"),
         [this](const QStringList &c) {
             if (c.isEmpty())
                 return; // an emptied asset lookup leaves the line as it is
             SetLineField("ZWPM00", c.value(0));
             SetLineField("JLDW00", c.value(1));
             SetLineField("SBID00", idOrNull(c.value(8)));
             SetLineField("SBBH00", c.value(5));
             SetLineField("DJ0000", numberOrNull(c.value(3)));
             SetLineField("GG0000", c.value(2));
             SetLineField("XH0000", c.value(4));
             SetLineField("WXZCBZ", c.value(9));
             SetLineField("SYNX00", numberOrNull(c.value(10)));
             // A newly chosen asset starts without accessories and is tied to the current
             // receipt's id and number. For a receipt not yet saved, BeforeApplyLines fills these
             // in if they are still blank.
             SetLineField("FJBZ00", QStringLiteral("2"));
             SetLineField("RCKID0", CurrentId());
             SetLineField("RKDH00", CurrentNumber);
             SetLineField("SHJSZJ", ReceiptEntry::depreciationFlag(c.value(11)));
         }});

    EditCJMC = CreateCellLookupEdit("EditCJMC", "vw_SB_CJ0000",
                                    lookupFields({{"CJMC00", "供货商", 200, true},
                                                  {"CJBH00", "编码", 60, true},
                                                  {"PYSM00", "拼音首码", 60, true},
                                                  {"WBSM00", "五笔首码", 60, true},
                                                  {"GJMC00", "国别名称", 60, true},
                                                  {"CJID00", "内部号", 50, false}}),
                                    "CJBH00", "CJMC00");
    EditCJMC->AcceptsTypedName = true; // a supplier named anew is added at the save
    AddCellLookup({QStringLiteral("CJMC00"), EditCJMC, &OpensOnSpace, QStringLiteral("HTH000"),
                   [this](const QStringList &c) {
                       // An empty result clears both the id and the name, since value(0) of an
                       // empty list is an empty string.
                       SetLineField("CJID00", c.isEmpty() ? QVariant() : idOrNull(c.value(5)));
                       SetLineField("CJMC00", c.value(0));
                   }});

    EditSCCJ = CreateCellLookupEdit("EditSCCJ", "VW_BM_SBSCCJ",
                                    lookupFields({{"SCCJZW", "生产厂家", 200, true},
                                                  {"SCCJBH", "编码", 60, true},
                                                  {"PYSM00", "拼音首码", 60, true},
                                                  {"WBSM00", "五笔首码", 60, true},
                                                  {"CJID00", "内部号", 50, false}}),
                                    "SCCJBH", "SCCJZW");
    EditSCCJ->AcceptsTypedName = true; // so is a manufacturer
    AddCellLookup({QStringLiteral("SCCJMC"), EditSCCJ, &OpensOnSpace, QStringLiteral("QGKSMC"),
                   [this](const QStringList &c) {
                       // Index 4 is CJID00, the fifth manufacturer field, stored as SCCJID.
                       SetLineField("SCCJID", c.isEmpty() ? QVariant() : idOrNull(c.value(4)));
                       SetLineField("SCCJMC", c.value(0));
                   }});

    EditQGKS = CreateCellLookupEdit("EditQGKS", "vw_SB_BMBM00", LookupEdits::departmentLookupFields(),
                                    "BH0000", "BMMC00");
    AddCellLookup({QStringLiteral("QGKSMC"), EditQGKS, &OpensOnSpaceLetterDigit, QStringLiteral("QGKSMC"),
                   [this](const QStringList &c) {
                       // QGKS00 takes index 4 of the department lookup's result.
                       SetLineField("QGKS00", c.isEmpty() ? QVariant() : idOrNull(c.value(4)));
                       SetLineField("QGKSMC", c.value(0));
                   }});
}

// --- opening --------------------------------------------------------------------------------------

void TfrmSB_RKDSR::FillLists()
{
    // The type list holds its ids as item data; ShowHeader and ApplyPurchasePlan find entries by
    // those ids.
    FillIdNameList(CmbRKLX, ReceiptEntry::typeListSql());

    // The blank first entry stands for "no purchase method": it carries no code, so that a stored
    // code is found at its own entry and an untouched list stores none.
    CmbCGFS->clear();
    CmbCGFS->addItem(QString(), QVariant());
    Query methods;
    methods.SetSQL(ReceiptEntry::purchaseMethodListSql());
    methods.Open();
    for (int row = 0; row < methods.RecordCount(); ++row)
        CmbCGFS->addItem(Field::valueText(methods.value(row, 1)), Field::valueText(methods.value(row, 0)));
    // The list starts with no entry chosen. CheckHeader turns that into the blank entry before
    // saving.
    CmbCGFS->setCurrentIndex(-1);

    FillStoreList();
}

// Returns false, after a warning, when the login store cannot be selected. In that case the
// remaining switches and layouts are not applied.
bool TfrmSB_RKDSR::FormShow()
{
    for (TInputEditBDE *edit : {EditCGR, EditYSR, EditBGR, EditGHDW})
        edit->ApplyUserDefaults();
    // The supplier is found by the initials of its name.
    EditGHDW->InputFieldIndex = svPYM;
    // A plan taken in an earlier session is forgotten before the document is loaded.
    FPlanId.clear();
    ForgetDocument();
    // The default entry date comes from the database server's clock, not the workstation's.
    DtpDJRQ->setDateTime(OracleFunctions::serverNow());
    FillLists();
    LoadDocument();
    SetMode(ModeBrowse);
    if (!SelectLoginStore()) {
        ShowWarning(Texts.notAStore);
        return false;
    }
    ShowButtonBySwitch(BtnPrint, ReceiptEntry::printSwitchSql());

    const bool fixedSpec = ReceiptEntry::specFixed(Param_SB_SBRKGGXHSFGG);
    // Specification and model become read-only when the parameter fixes them to the asset's
    // record.
    for (const char *field : {"GG0000", "XH0000"})
        DbgEhZSB->setColumnReadOnly(DbgEhZSB->columnIndexByField(QLatin1String(field)), fixedSpec);
    LblGHDW->setVisible(HeaderSupplierShown());
    EditGHDW->setVisible(HeaderSupplierShown());
    ChkSFZFCG->setVisible(ReceiptEntry::governmentProcurementShown(Param_WZ_YYGXH));
    LoadGridLayouts(SystemTitle(), this);
    // Runs after the saved layouts are loaded, so the switch-driven visibility of the fund and
    // intangible columns is the one left in force.
    ApplyPriceSplitColumns();
    return true;
}

void TfrmSB_RKDSR::ApplyPriceSplitColumns()
{
    const ReceiptEntry::PriceSplitColumns shown =
        ReceiptEntry::priceSplitColumns(systemSwitch(QStringLiteral("ZIZI_SFQYXCWHS"), QStringLiteral("N")));
    for (const char *field : {"DJCZZJ", "DJKJXM", "DJQTZJ"})
        DbgEhZSB->setColumnVisible(DbgEhZSB->columnIndexByField(QLatin1String(field)), shown.funds);
    DbgEhZSB->setColumnVisible(DbgEhZSB->columnIndexByField(QStringLiteral("WXZCBZ")), shown.intangible);
}

bool TfrmSB_RKDSR::HeaderSupplierShown() const
{
    return ReceiptEntry::headerSupplierShown(Param_WZ_YYGXH);
}

bool TfrmSB_RKDSR::ConfirmStepOn() const
{
    // Only a first entry of exactly "Y" in Param_SB_RKDQR_List turns the step on.
    return Param_SB_RKDQR_List[0] == QLatin1String("Y");
}

bool TfrmSB_RKDSR::AcceptorKeeperLocked() const
{
    return ReceiptEntry::acceptorAndKeeperLocked(ConfirmStepOn(), Param_WZ_YYGXH);
}

// --- modes and header -----------------------------------------------------------------------------

void TfrmSB_RKDSR::ClearHeader()
{
    // With no type chosen, CheckHeader refuses the save until one is picked.
    CmbRKLX->setCurrentIndex(-1);
    for (TInputEditBDE *edit : {EditCGR, EditYSR, EditBGR, EditGHDW}) {
        edit->clear();
        // Clearing ResultList keeps an old pick from reaching personFor or the supplier handling
        // in HeaderValues.
        edit->ResultList.clear();
    }
}

void TfrmSB_RKDSR::EnableHeader(bool enabled)
{
    for (QWidget *control :
         std::initializer_list<QWidget *>{CmbRKLX, EditCGR, EditYSR, EditBGR, EditGHDW, CmbCGFS, ChkSFZFCG})
        control->setEnabled(enabled);
    // Read-only is cleared on every enable. ModeChanged sets it again when AcceptorKeeperLocked
    // holds.
    EditYSR->setReadOnly(false);
    EditBGR->setReadOnly(false);
}

void TfrmSB_RKDSR::ModeChanged(int mode)
{
    // The clear mode leaves the buttons and header as they are.
    if (mode == ModeClear)
        return;
    const bool browse = mode == ModeBrowse;
    BtnCG->setEnabled(mode == ModeAdd);
    BtnPrint->setEnabled(browse);
    BtnFJ->setEnabled(browse);
    if (mode == ModeAdd)
        ChkSFZFCG->setChecked(false);
    if (AcceptorKeeperLocked()) {
        // Acceptor and keeper are left to the review on this site.
        for (TInputEditBDE *edit : {EditYSR, EditBGR}) {
            edit->setReadOnly(true);
            edit->setEnabled(false);
            // The grey base colour marks the two edits as left to the review.
            FieldColours::setBase(edit, QColor(0xE0, 0xE0, 0xE0));
        }
    }
}

QString TfrmSB_RKDSR::StatusText(const QString &status) const
{
    // A receipt entered while the confirm step is on waits for its confirmation.
    return status == QLatin1String("0") ? QStringLiteral("待确认") : StockEntryForm::StatusText(status);
}

void TfrmSB_RKDSR::ShowHeader(Query &row)
{
    auto field = [&row](const char *name) { return row.FieldByName(QLatin1String(name)); };
    // findData returns -1 for an id not in the list, which leaves the type unselected.
    CmbRKLX->setCurrentIndex(CmbRKLX->findData(field("LXID00").AsInteger()));
    // The stored ids are passed to personFor at saving, together with the edit's text and
    // ResultList.
    FStoredBuyer = field("CBR000").Value();
    FStoredAcceptor = field("YSR000").Value();
    FStoredKeeper = field("BGY000").Value();
    FStoredSupplier = field("CJID00").Value();
    const std::pair<TInputEditBDE *, const char *> names[] = {
        {EditCGR, "CBRXM0"}, {EditBGR, "BGYXM0"}, {EditYSR, "YSRXM0"}, {EditGHDW, "CJMC00"}};
    for (const auto &[edit, name] : names) {
        // The names are shown as text with an empty ResultList, so only a new pick counts as a
        // lookup result.
        edit->ResultList.clear();
        edit->setText(field(name).AsString());
    }
    // No stored method shows the blank entry.
    const QString method = field("CGFS00").AsString();
    // A stored code missing from the list gives index -1 and no entry chosen.
    CmbCGFS->setCurrentIndex(method.isEmpty() ? 0 : CmbCGFS->findData(method));
    ChkSFZFCG->setChecked(field("SFZFCG").AsString() == QLatin1String("Y"));
}

void TfrmSB_RKDSR::NewDocumentBegun()
{
    FPlanId.clear();
    FStoredBuyer = FStoredAcceptor = FStoredKeeper = FStoredSupplier = QVariant();
    TInputEditBDE *const persons[] = {EditCGR, EditYSR, EditBGR};
    for (int i = 0; i < 3; ++i) {
        const QString badge = Param_SB_RYGSCS_List[i];
        if (badge == QLatin1String("N"))
            continue;
        try {
            Query person;
            person.SetSQL(ReceiptEntry::personByBadgeSql());
            person.setParam(QStringLiteral("XKH000"), badge);
            person.Open();
            if (person.IsEmpty())
                continue;
            const QString name = person.FieldByName(QStringLiteral("ZWXM00")).AsString();
            persons[i]->setText(name);
            // The result list is shaped like a lookup result: the name at index 0 and YGBH00 at
            // index 3.
            persons[i]->ResultList = QStringList{
                name,      QString(), QString(), person.FieldByName(QStringLiteral("YGBH00")).AsString(),
                QString(), QString()};
        } catch (const DbError &e) {
            // A failed lookup is shown, and the other persons are still tried.
            ShowErrorMessage(QStringLiteral("提示"), e.message());
        }
    }
}

bool TfrmSB_RKDSR::eventFilter(QObject *watched, QEvent *event)
{
    // Only Return and Enter on the date and type controls are consumed. Every other event goes on
    // to the base.
    if (event->type() == QEvent::KeyPress && (watched == DtpDJRQ || watched == CmbRKLX)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            HeaderEnter(static_cast<QWidget *>(watched));
            return true;
        }
    }
    return StockEntryForm::eventFilter(watched, event);
}

// --- lines ----------------------------------------------------------------------------------------

void TfrmSB_RKDSR::RecomputeLine(int row)
{
    // Changes made here raise rowChanged again, and FRecomputing stops that re-entry. Rows other
    // than the current record are skipped because the writes below go to the current record
    // through FieldByName.
    if (FRecomputing || row < 0 || row != QueryZSB->RecNo())
        return;
    FRecomputing = true;
    try {
        const auto value = [this, row](const char *field) {
            return QueryZSB->value(row, QueryZSB->fieldIndex(QLatin1String(field)));
        };
        const auto set = [this](const char *field, const QVariant &v) {
            QueryZSB->FieldByName(QLatin1String(field)).SetValue(v);
        };
        const QVariant quantity = value("SL0000");
        const QVariant price = value("DJ0000");
        // Nothing is computed while both quantity and price are blank. ZIZI_RKDSFYXBCLJG "Y" is
        // passed on to lineAmount as a flag.
        if (!blank(quantity) || !blank(price)) {
            const QVariant old = value("ZJE000");
            const QVariant amount = ReceiptEntry::lineAmount(
                quantity, price,
                systemSwitch(QStringLiteral("ZIZI_RKDSFYXBCLJG"), QStringLiteral("N")) == QLatin1String("Y"),
                old);
            // The amount is written only when its blankness or its money value differs, so an
            // unchanged amount raises no further change.
            if (blank(amount) != blank(old) || !Money::same(amount, old))
                set("ZJE000", amount);
        }
        const char *funds[] = {"DJCZZJ", "DJKJXM", "DJQTZJ"};
        bool anyFund = false;
        for (const char *f : funds)
            anyFund = anyFund || !blank(value(f));
        // Once any fund is filled, the blank ones become zero. For example, DJCZZJ 100 with the
        // other two blank sets DJKJXM and DJQTZJ to 0.0.
        if (anyFund)
            for (const char *f : funds)
                if (blank(value(f)))
                    set(f, 0.0);
    } catch (const DbError &e) {
        ShowError(e.message());
    }
    // Reset after both the normal and the DbError path.
    FRecomputing = false;
}

bool TfrmSB_RKDSR::LineFails(int queryRow, const QString &field, const QString &message)
{
    ShowWarning(message);
    // An empty field name keeps the current column. qMax turns the -1 of an unknown field into
    // column 0.
    const int column = field.isEmpty() ? DbgEhZSB->currentColumn() : DbgEhZSB->columnIndexByField(field);
    DbgEhZSB->setCurrentCell(DbgEhZSB->gridModel()->rowOf(queryRow), qMax(0, column));
    // Always false, so callers can return its result directly.
    return false;
}

bool TfrmSB_RKDSR::CheckLines()
{
    Query &q = *QueryZSB;
    // A grid without an open query has nothing to check.
    if (!q.Active())
        return true;
    try {
        // Posting first puts the edit in progress into the values read below.
        q.Post();
        // (a) A last line with fewer than 5 filled cells is the blank line the grid appended.
        if (q.RecordCount() > 0) {
            const int last = q.RecordCount() - 1;
            const int shown = DbgEhZSB->gridModel()->rowOf(last);
            // shown is -1 for a row the grid does not show, which is left alone. For example, a
            // line holding only the copied invoice number and date has 2 filled cells, fewer than
            // 5, and is deleted.
            if (shown >= 0 && DbgEhZSB->nonBlankCellCount(shown) < 5) {
                q.MoveTo(last);
                q.Delete();
            }
        }
    } catch (const DbError &e) {
        ShowError(e.message());
        return false;
    }

    ReceiptEntry::LineRules rules;
    rules.priceSplit =
        ReceiptEntry::priceSplitColumns(systemSwitch(QStringLiteral("ZIZI_SFQYXCWHS"), QStringLiteral("N")))
            .funds;
    // Serial numbers are required only when the parameter equals the login department id as text;
    // for example, department 12 and parameter "12".
    rules.serialRequired = Param_SB_CKBHSFKZCCBH == QString::number(LoginState.CurDeptID);
    rules.areaAsset = ReceiptEntry::areaAssetsOf(Param_SB_SlExperSBLB);
    const QStringList fields = ReceiptEntry::checkedLineFields();
    // (b) every line, in the order of the grid
    for (int row = 0; row < q.RecordCount(); ++row) {
        QVariantHash line;
        for (const QString &field : fields)
            line.insert(field, q.value(row, q.fieldIndex(field)));
        const ReceiptEntry::LineFault fault = ReceiptEntry::checkLine(line, rules);
        // The first faulty line stops the check, and the cursor is placed on its faulty cell.
        if (fault.isFault())
            return LineFails(row, fault.field, fault.message);
    }
    // (c) the largest number of lines
    const QString limit = StockDoc::lineLimitWarning(
        q.RecordCount(), systemSwitch(QStringLiteral("ZIZI_RCKDXZLRTS"), QStringLiteral("N")));
    // A non-empty warning means the line count is over the limit set by ZIZI_RCKDXZLRTS.
    if (!limit.isEmpty()) {
        ShowWarning(limit);
        return false;
    }
    return true;
}

// --- saving ---------------------------------------------------------------------------------------

bool TfrmSB_RKDSR::CheckHeader()
{
    // An unchosen purchase method becomes the blank entry, whose data is a null QVariant.
    if (CmbCGFS->currentIndex() < 0)
        CmbCGFS->setCurrentIndex(0);
    const ReceiptEntry::HeaderFault fault = ReceiptEntry::checkHeader(
        CmbCKMC->currentIndex() >= 0, CmbRKLX->currentIndex() >= 0, EditBGR->text(), Param_WZ_YYGXH);
    if (fault.field == ReceiptEntry::HeaderField::None)
        return true;
    ShowWarning(fault.message);
    // A store fault focuses the store list and a type fault the type list. Any other fault focuses
    // the keeper edit.
    QWidget *control = fault.field == ReceiptEntry::HeaderField::Store  ? static_cast<QWidget *>(CmbCKMC)
                       : fault.field == ReceiptEntry::HeaderField::Type ? static_cast<QWidget *>(CmbRKLX)
                                                                        : static_cast<QWidget *>(EditBGR);
    control->setFocus(Qt::OtherFocusReason);
    return false;
}

ReceiptEntry::Header TfrmSB_RKDSR::HeaderValues() const
{
    const QDateTime when = DtpDJRQ->dateTime();
    ReceiptEntry::Header header;
    header.id = CurrentId();
    header.number = CurrentNumber;
    header.type = CmbRKLX->currentData();
    // Whether the keeper may stay empty depends on the site variant.
    header.keeper = ReceiptEntry::personFor(EditBGR->text(), EditBGR->ResultList, FStoredKeeper,
                                            ReceiptEntry::keeperOptional(Param_WZ_YYGXH));
    header.store = CmbCKMC->currentData();
    header.buyer = ReceiptEntry::personFor(EditCGR->text(), EditCGR->ResultList, FStoredBuyer);
    header.acceptor = ReceiptEntry::personFor(EditYSR->text(), EditYSR->ResultList, FStoredAcceptor);
    header.enteredBy = LoginState.CurUserID;
    // Date and time are stored as separate texts, in the formats yyyyMMdd and HH:mm:ss.
    header.date = when.toString(QStringLiteral("yyyyMMdd"));
    header.time = when.toString(QStringLiteral("HH:mm:ss"));
    // The header supplier counts only when chosen for this document; an emptied one is cleared.
    if (delphiTrim(EditGHDW->text()).isEmpty()) {
        header.supplierChange = ReceiptEntry::SupplierChange::Clear;
    } else if (!EditGHDW->ResultList.isEmpty()) {
        header.supplierChange = ReceiptEntry::SupplierChange::Set;
        // Index 4 is CJID00, the hidden fifth field of the header supplier lookup.
        header.supplier = idOrNull(EditGHDW->ResultList.value(4));
    }
    header.governmentProcured = ChkSFZFCG->isChecked();
    header.purchaseMethod = CmbCGFS->currentData();
    header.plan = FPlanId;
    return header;
}

void TfrmSB_RKDSR::InsertHeader()
{
    if (!ReceiptEntry::insertHeader(HeaderValues())) {
        // The lines stay for the user to keep or remove; the plan is no longer this receipt's.
        FPlanId.clear();
        // The lines stay in the grid, and only the header insert is refused.
        throw StepFailed(ReceiptEntry::PlanTakenWarning);
    }
}

int TfrmSB_RKDSR::UpdateHeader()
{
    // Returns what updateHeader returns, given the confirm step.
    return ReceiptEntry::updateHeader(HeaderValues(), ConfirmStepOn());
}

void TfrmSB_RKDSR::BeforeApplyLines()
{
    // New suppliers and manufacturers typed into lines are registered in this unit of work, so
    // they are stored exactly when the receipt is.
    Query &q = *QueryZSB;
    const int rckid = q.fieldIndex(QStringLiteral("RCKID0"));
    for (int row = 0; row < q.RecordCount(); ++row) {
        // Unchanged rows are neither registered nor posted again.
        if (q.rowStatus(row) == Query::RowStatus::Unmodified)
            continue;
        RegisterTypedName(row, StockDoc::suppliers());
        RegisterTypedName(row, StockDoc::manufacturers());
        if (q.rowStatus(row) == Query::RowStatus::Inserted) {
            q.MoveTo(row);
            // A line entered before the header had its id gets the current id and number here, and
            // only when those fields are blank.
            if (blank(q.value(row, rckid)))
                q.FieldByName(QStringLiteral("RCKID0")).SetValue(CurrentId());
            if (blank(q.FieldByName(QStringLiteral("RKDH00")).Value()))
                q.FieldByName(QStringLiteral("RKDH00")).SetValue(CurrentNumber);
        }
        q.Post();
    }
}

void TfrmSB_RKDSR::AfterApplyLines()
{
    // The accessory rows of a line follow a changed quantity.
    Query &q = *QueryZSB;
    const int sl = q.fieldIndex(QStringLiteral("SL0000"));
    const int fj = q.fieldIndex(QStringLiteral("FJBZ00"));
    const int id = q.fieldIndex(QStringLiteral("RCMXID"));
    for (int row = 0; row < q.RecordCount(); ++row) {
        // Only changed lines with accessories (FJBZ00 "1") whose quantity differs from the stored
        // one are handled. For example, quantity 3 changed to 5 passes RCMXID and 5.0.
        if (q.rowStatus(row) != Query::RowStatus::Modified ||
            Field::valueText(q.value(row, fj)) != QLatin1String("1") ||
            Money::same(q.value(row, sl), q.oldValue(row, sl)))
            continue;
        try {
            ReceiptEntry::updateAccessoryQuantities(q.value(row, id).toLongLong(),
                                                    q.value(row, sl).toDouble());
        } catch (const DbError &e) {
            FailStep(e, [why = e.message()] {
                ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("更新附件明细时出错！"), why);
            });
        }
    }
    // Runs after every line write, whether or not any quantity changed.
    ReceiptEntry::removeOrphanAccessories();
}

void TfrmSB_RKDSR::AfterSaved()
{
    // Forgets the plan so that a later receipt cannot take it again.
    FPlanId.clear();
}

// --- editing and deleting -------------------------------------------------------------------------

bool TfrmSB_RKDSR::StatusOpenForChange(const QString &status) const
{
    return ReceiptEntry::openForChange(status, ConfirmStepOn());
}

int TfrmSB_RKDSR::DeleteDocument(const QString &plan)
{
    // The plan is released first, then accessories and lines are deleted, and only then the
    // header. Each failure goes through FailStep with its own message.
    const QVariant id = CurrentId();
    if (!plan.isEmpty()) {
        try {
            ReceiptEntry::releasePlan(plan);
        } catch (const DbError &e) {
            FailStep(e, [why = e.message()] {
                ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("保存数据出错!"), why);
            });
        }
    }
    const std::pair<void (*)(const QVariant &), QString> steps[] = {
        {&ReceiptEntry::deleteAccessoriesOf, QStringLiteral("入库附件明细删除出错！")},
        {&ReceiptEntry::deleteLinesOf, QStringLiteral("入库明细删除出错！")}};
    for (const auto &[step, failure] : steps) {
        try {
            step(id);
        } catch (const DbError &e) {
            FailStep(e, [text = failure] { ShowWarning(text); });
        }
    }
    try {
        return ReceiptEntry::deleteHeader(id, ConfirmStepOn());
    } catch (const DbError &e) {
        FailStep(e, [] { ShowWarning(QStringLiteral("入库明细删除出错！")); });
    }
}

// --- plan, accessories, print ---------------------------------------------------------------------

void TfrmSB_RKDSR::BtnCGClick()
{
    // Plans can be imported only while adding and with a main window present.
    if (Mode() != ModeAdd || !frmMain)
        return;
    const ModalGuard guard(this);
    const int plan = frmMain->OpenModal(QStringLiteral("TfrmSB_CGDDY"));
    // The guard is false if this window was closed while the plan dialog was open. Only a positive
    // plan id is applied.
    if (guard && plan > 0)
        ApplyPurchasePlan(QString::number(plan));
}

void TfrmSB_RKDSR::ApplyPurchasePlan(const QString &planId)
{
    Query &q = *QueryZSB;
    try {
        Query plan;
        plan.SetSQL(ReceiptEntry::planSql());
        plan.setParam(QStringLiteral("CGJHID"), planId);
        plan.Open();
        CmbRKLX->setCurrentIndex(
            plan.IsEmpty() ? -1 : CmbRKLX->findData(plan.FieldByName(QStringLiteral("CGLXID")).AsInteger()));

        Query lines;
        lines.SetSQL(ReceiptEntry::planLinesSql());
        lines.setParam(QStringLiteral("CGJHID"), planId);
        lines.Open();
        // A blank line the grid appended gives way, as leaving it untouched would.
        if (q.state() == Query::State::Insert &&
            DbgEhZSB->nonBlankCellCount(DbgEhZSB->gridModel()->rowOf(q.RecNo())) == 0)
            q.Cancel();
        for (lines.First(); !lines.Eof(); lines.Next()) {
            QVariantHash planLine;
            for (const QString &field : lines.fieldNames())
                planLine.insert(field, lines.FieldByName(field).Value());
            q.Append();
            // lineOfPlan maps each plan line's fields to line fields and ties the line to the
            // current id and number.
            for (const auto &[field, value] : ReceiptEntry::lineOfPlan(planLine, CurrentId(), CurrentNumber))
                q.FieldByName(field).SetValue(value);
            q.Post();
        }
        // Set only once every line is appended. After a DbError the plan stays unset, and any
        // lines already appended remain in the grid.
        FPlanId = planId;
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), e.message());
    }
}

void TfrmSB_RKDSR::BtnFJClick()
{
    // Only while browsing, with a current line and a main window.
    if (Mode() != ModeBrowse || !QueryZSB->Active() || QueryZSB->IsEmpty() || !frmMain)
        return;
    Query &q = *QueryZSB;
    // CurrentLineId is kept in a member as well as passed to the dialog.
    CurrentLineId = q.FieldByName(QStringLiteral("RCMXID")).AsInteger();
    const QVariantHash line{{QStringLiteral("RCMXID"), CurrentLineId},
                            {QStringLiteral("ZWPM00"), q.FieldByName(QStringLiteral("ZWPM00")).Value()},
                            {QStringLiteral("GG0000"), q.FieldByName(QStringLiteral("GG0000")).Value()},
                            {QStringLiteral("XH0000"), q.FieldByName(QStringLiteral("XH0000")).Value()},
                            {QStringLiteral("SL0000"), q.FieldByName(QStringLiteral("SL0000")).Value()},
                            {QStringLiteral("DJ0000"), q.FieldByName(QStringLiteral("DJ0000")).Value()}};
    const ModalGuard guard(this);
    frmMain->OpenModal(QStringLiteral("TfrmSB_RKDFJ"), [line](QWidget *dialog) {
        for (auto it = line.cbegin(); it != line.cend(); ++it)
            dialog->setProperty(it.key().toLatin1().constData(), it.value());
    });
    if (!guard)
        return; // the window was closed meanwhile
    // Reloads the document and returns to browse once the dialog is closed.
    LoadDocument();
    SetMode(ModeBrowse);
}

void TfrmSB_RKDSR::BtnPrintClick()
{
    // A receipt not yet saved, with an id of 0 or below, cannot be printed.
    if (CurrentId() <= 0) {
        ShowInfo(QStringLiteral("没有找到要打印的内容！"));
        return;
    }
    PrintReceiptDoc(QString::number(CurrentId()), 0);
}
