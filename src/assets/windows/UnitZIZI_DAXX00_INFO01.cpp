/*
 * Creates fixed asset records directly from one form spread over three tabs: the card, other
 * details, and accessories. build lays out and wires the fields, and the first showing runs
 * FormShow to put server dates, lookup defaults, name lists, quantity 1 and a single 100%
 * department in place. While typing, changeHandler and CalcValues derive value, funds,
 * depreciation and net value, and UpdateSaveButton enables saving once required fields have text.
 * Departments live in m_departments, whose first row mirrors edBMMC00; accessories live in SGrid
 * with their catalogue ids in the hidden SGrid_1, row for row. Saving runs checkBeforeSave, adds a
 * typed manufacturer and sends one DirectCreation request, then clears for the next asset or
 * closes.
 */
#include "UnitZIZI_DAXX00_INFO01.h"

#include "AssetArithmetic.h"
#include "AssetEditRules.h"
#include "AssetFormKit.h"
#include "AssetNumbers.h"
#include "AssetRecordRules.h"
#include "CellLookup.h"
#include "CheckRoutines.h"
#include "DataGrid.h"
#include "DbError.h"
#include "HisPublic.h"
#include "InHouseEdits.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "Money.h"
#include "Query.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "TextUtil.h"
#include "UnitMessage.h"
#include "UnitZIZI_DAXX00_INFO00_SYBM00.h"
#include "OracleFunctions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace AssetRecordRules;
using TextUtil::delphiTrim;

namespace {

// The catalogue: code, name, specification, model, unit, input codes, life (7), category (8),
// statistics category (9), id (10), reference price (11), intangible flag (12).
const QList<LookupEdits::LookupColumn> kAssetCodeFields = {
    {"SBBH00", "编号", 90, true},      {"SBMC00", "名称", 140, true},    {"GG0000", "规格", 80, true},
    {"XH0000", "型号", 80, true},      {"JLDW00", "单位", 40, true},     {"PYSM00", "拼音编码", 60, true},
    {"WBSM00", "五笔编码", 60, false}, {"SYLX00", "使用年限", 50, true}, {"SBLBID", "类别", 40, false},
    {"TJLBID", "统计类别", 40, false}, {"SBID00", "编号", 40, false},    {"CKDJ00", "参考单价", 70, true},
    {"WXZCBZ", "无形资产", 40, false},
};
// Accessories: code, name, input codes, unit (4), life, category, statistics category, id (8).
const QList<LookupEdits::LookupColumn> kAccessoryFields = {
    {"SBBH00", "编号", 90, true},      {"SBMC00", "名称", 140, true},     {"PYSM00", "拼音编码", 60, true},
    {"WBSM00", "五笔编码", 60, false}, {"JLDW00", "单位", 40, true},      {"SYLX00", "使用年限", 50, true},
    {"SBLBID", "类别", 40, false},     {"TJLBID", "统计类别", 40, false}, {"SBID00", "编号", 40, false},
};
// People: name, badge, input codes, employee number (4).
const QList<LookupEdits::LookupColumn> kPersonFields = {
    {"ZWXM00", "姓名", 80, true},    {"XKH000", "编号", 60, true},      {"PYSM00", "拼音码", 60, true},
    {"WBSM00", "五笔码", 60, false}, {"YGBH00", "员工编号", 40, false},
};
// Departments: name, code, input codes, number (4).
const QList<LookupEdits::LookupColumn> kPlaceFields = {
    {"BMMC00", "部门名称", 120, true}, {"BH0000", "编号", 60, true},      {"PYSM00", "拼音码", 60, true},
    {"WBSM00", "五笔码", 60, false},   {"BMBH00", "部门编号", 40, false},
};
// Countries, manufacturers, suppliers: name, code, input codes, id (4).
const QList<LookupEdits::LookupColumn> kCountryFields = {
    {"GJMC00", "国家名称", 120, true}, {"GJBH00", "编号", 60, true},  {"PYSM00", "拼音码", 60, true},
    {"WBSM00", "五笔码", 60, false},   {"GJID00", "编号", 40, false},
};
// This is the manufacturer lookup; manufacturerLeft takes index 4 (CJID00) as the manufacturer id.
const QList<LookupEdits::LookupColumn> kMakerFields = {
    {"SCCJZW", "厂家名称", 160, true}, {"SCCJBH", "编号", 60, true},  {"PYSM00", "拼音码", 60, true},
    {"WBSM00", "五笔码", 60, false},   {"CJID00", "编号", 40, false},
};
// This is the supplier lookup; recordParams sends index 4 (CJID00) as AD_GHDWID.
const QList<LookupEdits::LookupColumn> kVendorFields = {
    {"CJMC00", "厂家名称", 160, true}, {"CJBH00", "编号", 60, true},  {"PYSM00", "拼音码", 60, true},
    {"WBSM00", "五笔码", 60, false},   {"CJID00", "编号", 40, false},
};

// The accessory grid columns in display order. cCount (9) is the column count, not a column.
enum AccessoryColumn { cNo, cCode, cName, cSpec, cModel, cUnit, cQuantity, cPrice, cRemark, cCount };

// Returns an empty string when the lookup's text is blank, so a field cleared by hand drops its
// earlier pick. It is also empty when the result list is too short for the index. For example,
// chosenNumber(edGHCJ00, 4) is the trimmed supplier id of the pick.
QString chosenNumber(const TInputEditBDE *lookup, int index)
{
    if (isBlank(lookup->text()) || lookup->ResultList.size() <= index)
        return QString();
    return delphiTrim(lookup->ResultList.value(index));
}

QString comboValue(const QComboBox *combo)
{
    return delphiTrim(combo->currentText());
}

} // namespace

TfrmZIZI_DAXX00_INFO01::TfrmZIZI_DAXX00_INFO01(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmZIZI_DAXX00_INFO01"));
    // build does all the layout and wiring; the values are filled by FormShow on the first
    // showing.
    build();
}

void TfrmZIZI_DAXX00_INFO01::build()
{
    setWindowTitle(QStringLiteral("固定资产档案信息"));
    resize(1000, 640);
    auto *outer = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    outer->addWidget(PageControl1, 1);
    auto *cardPage = new QWidget(PageControl1);
    auto *otherPage = new QWidget(PageControl1);
    auto *accessoryPage = new QWidget(PageControl1);
    PageControl1->addTab(cardPage, QStringLiteral("卡片信息 "));
    PageControl1->addTab(otherPage, QStringLiteral("其它信息 "));
    PageControl1->addTab(accessoryPage, QStringLiteral("附件信息 "));

    AssetFormKit::FieldGrid form;
    // An amount field is a line edit restricted by acceptRecordNumber.
    auto number = [&](const char *caption, const char *name) {
        QLineEdit *edit = form.line(caption, name);
        AssetFormKit::acceptRecordNumber(edit);
        return edit;
    };
    // Each combo gets MustHoldAnItem and the dialog's event filter, through which Space opens its
    // list.
    auto combo = [&](const char *caption, const char *name) {
        auto *box = new QComboBox(form.page());
        MustHoldAnItem(box);
        box->installEventFilter(this);
        form.place(QString::fromUtf8(caption), box, name);
        return box;
    };

    form.startPage(cardPage);
    // Leaving the code runs edZCDM00Exit, which fills the catalogue fields from the pick.
    edZCDM00 = form.lookup("资产代码*", "edZCDM00", "BM_SBBM00", kAssetCodeFields, "SBBH00", "SBMC00");
    auto *cardBox = new QWidget(form.page());
    auto *cardRow = new QHBoxLayout(cardBox);
    cardRow->setContentsMargins(0, 0, 0, 0);
    edDAH000 = new QLineEdit(cardBox);
    edDAH000->setObjectName(QStringLiteral("edDAH000"));
    edDAH000->setMaxLength(20);
    // The button takes no focus, so Tab and Enter pass it; clicking it redraws the card number
    // through SpeedButton1Click.
    SpeedButton1 = new QPushButton(QStringLiteral("..."), cardBox);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setToolTip(QStringLiteral("单击本按钮,可重新生成卡片号"));
    SpeedButton1->setMaximumWidth(28);
    SpeedButton1->setAutoDefault(false);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    cardRow->addWidget(edDAH000, 1);
    cardRow->addWidget(SpeedButton1);
    form.place(QStringLiteral("卡片号*"), cardBox, "PanelDAH000");
    edDABH00 = form.line("资料编号*", "edDABH00");
    edDABH00->setMaxLength(20);
    edSBMC00 = form.line("资产名称", "edSBMC00");
    // The name comes from the catalogue only.
    edSBMC00->setReadOnly(true);
    edGG0000 = form.line("规格*", "edGG0000");
    edXH0000 = form.line("型号*", "edXH0000");
    edJLDW00 = form.line("计量单位*", "edJLDW00");
    edSYLX00 = number("使用年限*", "edSYLX00");
    // Label43 is handed back so setQuantityCaption can switch it between the quantity and area
    // captions.
    edSL0000 = form.line("数量*", "edSL0000", &Label43);
    Label43->setObjectName(QStringLiteral("Label43"));
    AssetFormKit::acceptNumbers(edSL0000, true);
    edGRJ000 = number("购 入 价*", "edGRJ000");
    edAZFY00 = number("安装费用*", "edAZFY00");
    edFJFY00 = number("附加费用*", "edFJFY00");
    // Price plus installation plus extra cost, written by changeHandler and CalcValues.
    edZCJE00 = form.line("资产原值", "edZCJE00");
    edZCJE00->setReadOnly(true);
    edZCJE00->setFocusPolicy(Qt::NoFocus);
    edZCJE00->setToolTip(QStringLiteral("资产原值=购入价+安装费用+附加费用"));
    edQCZJ00 = number("期初折旧*", "edQCZJ00");
    edBLZJ00 = form.line("本年折旧", "edBLZJ00");
    edLJZJ00 = form.line("累计折旧", "edLJZJ00");
    edJZ0000 = form.line("资产净值", "edJZ0000");
    // computed: nothing to type, so Enter and Tab pass them
    for (QLineEdit *edit : {edBLZJ00, edLJZJ00, edJZ0000}) {
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::ClickFocus);
    }
    edJCZ000 = number("净残值*", "edJCZ000");
    edXBJF00 = number("财政资金", "edXBJF00");
    edZCJF00 = number("其他资金", "edZCJF00");
    edQTJF00 = number("科教资金", "edQTJF00");
    for (QLineEdit *fund : {edXBJF00, edZCJF00, edQTJF00})
        fund->setToolTip(QStringLiteral("财政补助+自筹经费+其它经费=资产原值"));
    // "是" makes depreciates() true, which CalcValues, checkBeforeSave and recordParams rely on.
    edSFJT00 = combo("是否计提", "edSFJT00");
    edSFJT00->setEditable(false);
    edSFJT00->addItems({QStringLiteral("是"), QStringLiteral("否")});
    edZJFF00 = combo("折旧方法*", "edZJFF00");
    edYZJL00 = form.line("月折旧率", "edYZJL00");
    edYZJJE0 = form.line("月折旧额", "edYZJJE0");
    for (QLineEdit *edit : {edYZJL00, edYZJJE0}) {
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::ClickFocus);
    }
    edWHZT00 = combo("完好情况*", "edWHZT00");
    edJDLB00 = combo("增减方式*", "edJDLB00");
    edJGR000 = form.lookup("保管员*", "edJGR000", "BM_YGBM00", kPersonFields, "XKH000", "ZWXM00");
    edRZRQ00 = form.date("入账日期", "edRZRQ00");
    auto *statusBox = new QWidget(form.page());
    auto *status = new QHBoxLayout(statusBox);
    status->setContentsMargins(0, 0, 0, 0);
    rbInUse = new QRadioButton(QStringLiteral("在用资产(&U)"), statusBox);
    rbInUse->setObjectName(QStringLiteral("rbInUse"));
    rbInUse->setChecked(true);
    RadioButton5 = new QRadioButton(QStringLiteral("在库资产(&K)"), statusBox);
    RadioButton5->setObjectName(QStringLiteral("RadioButton5"));
    // Only the in-use state can be chosen, so rbInUse stays checked.
    RadioButton5->setEnabled(false);
    status->addWidget(rbInUse);
    status->addWidget(RadioButton5);
    form.place(QStringLiteral("使用状态"), statusBox, "PanelSYZT");
    edQYRQ00 = form.date("交用日期", "edQYRQ00");
    edCFD000 = form.lookup("存放地", "edCFD000", "vw_SB_BMBM00", kPlaceFields, "BH0000", "BMMC00");
    edCFD000->setReadOnly(true);
    edCFD000->setEnabled(false); // as 在用资产, checked from the start, leaves it
    auto *departmentBox = new QWidget(form.page());
    auto *departmentRow = new QHBoxLayout(departmentBox);
    departmentRow->setContentsMargins(0, 0, 0, 0);
    edBMMC00 = new TInputEditBDE(departmentBox);
    edBMMC00->setObjectName(QStringLiteral("edBMMC00"));
    LookupEdits::setUpLookup(edBMMC00, QStringLiteral("vw_SB_BMBM00"),
                             LookupEdits::lookupFields(kPlaceFields), QStringLiteral("BH0000"),
                             QStringLiteral("BMMC00"));
    // Opens the department split dialog through btnOtherKSClick.
    btnOtherKS = new QPushButton(QStringLiteral("其他(&O)"), departmentBox);
    btnOtherKS->setObjectName(QStringLiteral("btnOtherKS"));
    btnOtherKS->setAutoDefault(false);
    // Enter from the department goes on to the invoice; several departments are asked for by Alt+O
    btnOtherKS->setFocusPolicy(Qt::ClickFocus);
    departmentRow->addWidget(edBMMC00, 1);
    departmentRow->addWidget(btnOtherKS);
    form.place(QStringLiteral("使用部门*"), departmentBox, "PanelSYBM");
    edFPH000 = form.line("发票号*", "edFPH000");
    edFPH000->setMaxLength(30);
    edFPRQ00 = form.date("发票日期", "edFPRQ00");
    edJJYT00 = combo("经济用途*", "edJJYT00");
    edCGFS00 = combo("采购方式", "edCGFS00");
    edCCBH00 = form.line("出厂编号", "edCCBH00");
    edCCRQ00 = form.date("出厂日期", "edCCRQ00");
    edCJGB00 = form.lookup("厂家国别", "edCJGB00", "VW_SB_GJBM00", kCountryFields, "GJBH00", "GJMC00");
    // The visible manufacturer field. On a printable key, eventFilter lays the hidden lookup
    // edCSCJ00 over it.
    edCSCJ01 = form.line("出厂厂家", "edCSCJ01");
    edCSCJ01->installEventFilter(this);
    // a name typed over a picked manufacturer no longer names it
    connect(edCSCJ01, &QLineEdit::textEdited, this, [this] { m_manufacturerId.clear(); });
    // Stays hidden until eventFilter shows it over edCSCJ01; manufacturerLeft copies its text back
    // and hides it again.
    edCSCJ00 = new TInputEditBDE(form.page());
    edCSCJ00->setObjectName(QStringLiteral("edCSCJ00"));
    LookupEdits::setUpLookup(edCSCJ00, QStringLiteral("VW_BM_SBSCCJ"),
                             LookupEdits::lookupFields(kMakerFields), QStringLiteral("SCCJBH"),
                             QStringLiteral("SCCJZW"));
    edCSCJ00->AcceptsTypedName = true; // a maker named anew is added at the save
    edCSCJ00->hide();
    edZLDJ00 = combo("质量等级", "edZLDJ00");
    edZLDJ00->setEditable(false);
    edZLDJ00->addItems({QStringLiteral("一级品"), QStringLiteral("二级品"), QStringLiteral("三级品"),
                        QStringLiteral("四级品")});
    edGHCJ00 = form.lookup("供货单位", "edGHCJ00", "VW_SB_CJ0000", kVendorFields, "CJBH00", "CJMC00");
    edHTH000 = form.line("合同号", "edHTH000");
    edWXZCBZ = combo("无形资产", "edWXZCBZ");
    edWXZCBZ->setEditable(false);
    // Index 1 is "是"; edZCDM00Exit selects it when the catalogue flag is "1".
    edWXZCBZ->addItems({QStringLiteral("否"), QStringLiteral("是")});

    form.startPage(otherPage);
    // These are the extra captions and edits that ApplyAssetKindLabels relabels.
    form.extraFields(lb_FJXM, ed_FJXM);
    edZDMJ00 = form.line("占地面积", "edZDMJ00", &lbZDMJ00);
    AssetFormKit::acceptNumbers(edZDMJ00, true);
    edBZ0000 = form.line("备注", "edBZ0000");
    edZCLY00 = form.line("资产来源", "edZCLY00");
    edBXQ000 = form.line("保修期", "edBXQ000");
    AssetFormKit::acceptNumbers(edBXQ000, false);
    edAZRQ00 = form.date("安装日期", "edAZRQ00");
    edYSRQ00 = form.date("验收日期", "edYSRQ00");
    edYJQK00 = form.line("验机情况", "edYJQK00");
    edJSGG00 = form.line("技术规格", "edJSGG00");
    edSJZL00 = form.line("随机资料", "edSJZL00");
    edCGR000 = form.lookup("采购员", "edCGR000", "BM_YGBM00", kPersonFields, "XKH000", "ZWXM00");
    edYSR000 = form.lookup("验收员", "edYSR000", "BM_YGBM00", kPersonFields, "XKH000", "ZWXM00");
    ckJLYQ00 = new QCheckBox(QStringLiteral("计量仪器(&J)"), form.page());
    ckJLYQ00->setObjectName(QStringLiteral("ckJLYQ00"));
    ckGZYJ00 = new QCheckBox(QStringLiteral("贵重仪器(&G)"), form.page());
    ckGZYJ00->setObjectName(QStringLiteral("ckGZYJ00"));
    // The check boxes go in the row after the fields placed so far, and the row after them takes
    // the spare height.
    form.grid()->addWidget(ckJLYQ00, form.placed() / 3 + 1, 0, 1, 2);
    form.grid()->addWidget(ckGZYJ00, form.placed() / 3 + 1, 2, 1, 2);
    form.grid()->setRowStretch(form.placed() / 3 + 2, 1);

    buildAccessoryPage(accessoryPage);

    auto *bottom = new QHBoxLayout;
    auto *hint = new QLabel(QStringLiteral("友情提示: 带*号的为必须要录入的项目!"), this);
    bottom->addWidget(hint, 1);
    BtnConfirm = new QPushButton(QStringLiteral("保存(&S)"), this);
    BtnConfirm->setObjectName(QStringLiteral("BtnConfirm"));
    // Save is enabled only by UpdateSaveButton, once every required field has text.
    BtnConfirm->setEnabled(false);
    BtnExit = new QPushButton(QStringLiteral("退出(&X)"), this);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    for (QPushButton *button : {BtnConfirm, BtnExit}) {
        button->setAutoDefault(false);
        bottom->addWidget(button);
    }
    outer->addLayout(bottom);

    // Wiring.
    connect(BtnConfirm, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_INFO01::BtnConfirmClick);
    connect(BtnExit, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_INFO01::BtnExitClick);
    connect(btnOtherKS, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_INFO01::btnOtherKSClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_INFO01::SpeedButton1Click);
    AssetFormKit::onLeave(edZCDM00, [this] { edZCDM00Exit(); });
    AssetFormKit::onLeave(edBMMC00, [this] { edBMMC00Exit(); });
    // Leaving the read-only name takes a department pick only if no department number is set yet
    // (replace = false).
    AssetFormKit::onLeave(edSBMC00, [this] { takeSingleDepartment(false); });
    AssetFormKit::onLeave(edCSCJ00, [this] { manufacturerLeft(); });
    // A changed quantity also goes into the first department row.
    AssetFormKit::onLeave(edSL0000, [this] {
        if (!m_departments.isEmpty())
            m_departments[0].quantity = delphiTrim(edSL0000->text());
        UpdateSaveButton();
    });
    // These fields change the value or the salvage, so leaving them recomputes before the button
    // is checked.
    for (QLineEdit *edit : {edAZFY00, edFJFY00, edJCZ000})
        AssetFormKit::onLeave(edit, [this] {
            CalcValues();
            UpdateSaveButton();
        });
    for (QWidget *field : std::initializer_list<QWidget *>{edGG0000, edXH0000, edJLDW00, edDABH00, edGRJ000,
                                                           edSYLX00, edJGR000, edFPH000})
        AssetFormKit::onLeave(field, [this] { UpdateSaveButton(); });
    // textEdited fires only for user typing, not for setText, so the values changeHandler writes
    // itself do not call it again.
    for (QLineEdit *edit :
         {edDAH000, edFPH000, edGRJ000, edZDMJ00, edBZ0000, edZCLY00, edBXQ000, edYJQK00, edJSGG00, edSJZL00,
          edXBJF00, edZCJF00, edQTJF00, edAZFY00, edFJFY00, edSYLX00, edJCZ000})
        connect(edit, &QLineEdit::textEdited, this, &TfrmZIZI_DAXX00_INFO01::changeHandler);
    for (QLineEdit *edit : ed_FJXM)
        connect(edit, &QLineEdit::textEdited, this, &TfrmZIZI_DAXX00_INFO01::changeHandler);
    // Turning depreciation on or off recomputes the rate.
    connect(edSFJT00, &QComboBox::currentIndexChanged, this, [this] {
        CalcValues();
        UpdateSaveButton();
    });
    // Choosing in-use enables the in-use date and the departments, and disables the storage place.
    connect(rbInUse, &QRadioButton::clicked, this, [this] {
        edQYRQ00->setEnabled(true);
        edBMMC00->setEnabled(true);
        btnOtherKS->setEnabled(true);
        edCFD000->setEnabled(false);
        UpdateSaveButton();
        edBMMC00->setFocus();
    });
    for (QCheckBox *box : {ckGZYJ00, ckJLYQ00})
        connect(box, &QCheckBox::clicked, this, &TfrmZIZI_DAXX00_INFO01::ApplyAssetKindLabels);
    // Tab 1 is the other-details page, whose captions depend on the statistics category and the
    // check boxes.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1)
            ApplyAssetKindLabels();
    });
    // Enter and Tab go on where the entry continues.
    const std::pair<QWidget *, QWidget *> moves[] = {
        {edQCZJ00, edJCZ000}, {edZJFF00, edWHZT00}, {edQYRQ00, edBMMC00}, {edHTH000, BtnConfirm}};
    for (const auto &move : moves)
        QWidget::setTabOrder(move.first, move.second);
    new TFormKey(this);
    // One blank department, so m_departments[0] can always be written.
    m_departments = {DirectCreation::DepartmentRow{}};
}

void TfrmZIZI_DAXX00_INFO01::buildAccessoryPage(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    // Starts with one row of cCount columns; clearAccessories resets the grid to this.
    SGrid = new QTableWidget(1, cCount, page);
    SGrid->setObjectName(QStringLiteral("SGrid"));
    SGrid->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("编号"), QStringLiteral("名称"),
                                      QStringLiteral("规格"), QStringLiteral("型号"),
                                      QStringLiteral("计量单位"), QStringLiteral("数量"),
                                      QStringLiteral("单价"), QStringLiteral("备注")});
    SGrid->verticalHeader()->hide();
    SGrid->setColumnWidth(cNo, 40);
    SGrid->setColumnWidth(cName, 160);
    SGrid->installEventFilter(this);
    layout->addWidget(SGrid, 1);
    // A hidden one-column grid parallel to SGrid holds each row's catalogue id. Every insert and
    // removal is done on both grids, so row r matches row r.
    SGrid_1 = new QTableWidget(1, 1, page);
    SGrid_1->setObjectName(QStringLiteral("SGrid_1"));
    SGrid_1->hide();
    // A child of the viewport, so its geometry can come from the cell's visualRect.
    edFJBM00 = new TInputEditBDE(SGrid->viewport());
    edFJBM00->setObjectName(QStringLiteral("edFJBM00"));
    LookupEdits::setUpLookup(edFJBM00, QStringLiteral("BM_SBBM00"),
                             LookupEdits::lookupFields(kAccessoryFields), QStringLiteral("SBBH00"),
                             QStringLiteral("SBMC00"));
    edFJBM00->hide();
    edFJBM00->installEventFilter(this);
    AssetFormKit::onLeave(edFJBM00, [this] { accessoryLookupLeft(); });
    // Checks the quantity and price cells of rows that carry a code. A non-numeric entry is
    // reported and blanked; blanking emits itemChanged again, which then returns at the blank-text
    // test.
    connect(SGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (item->column() != cQuantity && item->column() != cPrice)
            return;
        if (isBlank(accessoryCell(item->row(), cCode)) || isBlank(item->text()))
            return;
        bool ok = false;
        delphiTrim(item->text()).toDouble(&ok);
        if (ok)
            return;
        MessageDialogs::showMessage(QStringLiteral("提示"),
                                    item->column() == cQuantity
                                        ? QStringLiteral("系统要求您所输入的数量是数值,请重新输入!")
                                        : QStringLiteral("系统要求您所输入的单价是数值,请重新输入!"),
                                    QMessageBox::Information);
        item->setText(QString());
        SGrid->setCurrentItem(item);
    });
    // The grid starts with one blank, numbered row.
    clearAccessories();
}

// --- opening ------------------------------------------------------------------------------------------

void TfrmZIZI_DAXX00_INFO01::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // m_shown limits FormShow to the first showing, so a later show after hiding keeps the
    // entries. ClearForNext calls FormShow directly.
    if (!m_shown) {
        m_shown = true;
        // Opened modelessly (from the catalogue), the window frees itself when closed; the menu's
        // modal opening owns it.
        if (!isModal())
            setAttribute(Qt::WA_DeleteOnClose);
        FormShow();
    }
}

void TfrmZIZI_DAXX00_INFO01::FormShow()
{
    // The day comes from the database server's clock; all six dates start at it as yyyyMMdd text.
    const QDate today = OracleFunctions::serverNow().date();
    const QString ymd = today.toString(QStringLiteral("yyyyMMdd"));
    for (RecordDateEdit *date : {edFPRQ00, edCCRQ00, edRZRQ00, edQYRQ00, edAZRQ00, edYSRQ00})
        date->setYmd(ymd);
    // The lookups take their user defaults before the lists and captions are filled.
    for (TInputEditBDE *lookup :
         {edZCDM00, edJGR000, edCFD000, edBMMC00, edCJGB00, edCSCJ00, edGHCJ00, edCGR000, edYSR000, edFJBM00})
        lookup->ApplyUserDefaults();
    ApplyAssetKindLabels();
    fillNameLists();
    // A blank quantity becomes 1, and the first department takes 100% of whatever quantity stands.
    if (isBlank(edSL0000->text()))
        edSL0000->setText(QStringLiteral("1"));
    if (m_departments.isEmpty())
        m_departments.append(DirectCreation::DepartmentRow{});
    m_departments[0].percent = QStringLiteral("100");
    m_departments[0].quantity = delphiTrim(edSL0000->text());
    // With a preset catalogue code, blank costs become 0, the entry is taken from the catalogue
    // and typing goes on at the specification. Otherwise entry starts at the code.
    if (!isBlank(m_presetCode)) {
        for (QLineEdit *edit : {edJCZ000, edAZFY00, edFJFY00})
            if (isBlank(edit->text()))
                edit->setText(QStringLiteral("0"));
        takeCatalogueEntry(m_presetCode);
        FocusAsEnter(edGG0000);
    } else {
        edZCDM00->setFocus();
    }
    // The button reflects the defaults just set.
    UpdateSaveButton();
}

void TfrmZIZI_DAXX00_INFO01::fillNameLists()
{
    const struct
    {
        QComboBox *combo;
        const char *view;
    } lists[] = {{edJJYT00, "VW_SB_JJYTZD"},
                 {edZJFF00, "VW_SB_ZJFFZD"},
                 {edJDLB00, "VW_SB_ZDLBZD"},
                 {edCGFS00, "VW_SB_CGLBZD"},
                 {edWHZT00, "VW_SB_WHQKZD"}};
    // Each list loads on its own: a failing view is reported and leaves its combo unchanged while
    // the others still load. A list with no names selects nothing (index -1).
    for (const auto &list : lists) {
        try {
            const QStringList names = AssetEditRules::nameList(QLatin1String(list.view));
            list.combo->clear();
            list.combo->addItems(names);
            list.combo->setCurrentIndex(names.isEmpty() ? -1 : 0);
        } catch (const DbError &e) {
            ShowErrorMessage(windowTitle(), e.message(), e.sql());
        }
    }
}

// Database errors propagate; both callers catch them. The category id is the stored one when a row
// exists, else the given one trimmed. The statistics id is always the given one, and its name is
// empty when no row matches. These feed isArea and the kind labels.
void TfrmZIZI_DAXX00_INFO01::readCategoryNames(const QString &categoryId, const QString &statisticId)
{
    Query query;
    query.SetSQL(QStringLiteral(" select  *  from  BM_SBLB00 where  SBLBID= :SBLBID"));
    query.setParam(QStringLiteral("SBLBID"), delphiTrim(categoryId));
    query.Open();
    m_categoryId =
        query.IsEmpty() ? delphiTrim(categoryId) : query.FieldByName(QStringLiteral("SBLBID")).AsString();
    query.SetSQL(QStringLiteral(" select  *  from  BM_SBTJLB where  TJLBID= :TJLBID"));
    query.setParam(QStringLiteral("TJLBID"), delphiTrim(statisticId));
    query.Open();
    m_statisticId = delphiTrim(statisticId);
    m_statisticName = query.IsEmpty() ? QString() : query.FieldByName(QStringLiteral("TJLBMC")).AsString();
}

void TfrmZIZI_DAXX00_INFO01::takeCatalogueEntry(const QString &code)
{
    try {
        Query query;
        // A prefix match: code "01" matches "01", "0101" and "0102", and the first in code order
        // is taken.
        query.SetSQL(QStringLiteral("select SBBH00,SBMC00,JLDW00,SYLX00,SBLBID,TJLBID,SBID00 from BM_SBBM00 "
                                    "where SBBH00 like :CODE || '%' order by SBBH00"));
        query.setParam(QStringLiteral("CODE"), delphiTrim(code));
        query.Open();
        // No match changes none of the fields, but the caption and labels below are still
        // refreshed.
        if (query.IsEmpty())
            return;
        // The field keeps the code as given, not the matched one.
        edZCDM00->setText(delphiTrim(code));
        edSBMC00->setText(query.FieldByName(QStringLiteral("SBMC00")).AsString());
        edJLDW00->setText(query.FieldByName(QStringLiteral("JLDW00")).AsString());
        edSYLX00->setText(query.FieldByName(QStringLiteral("SYLX00")).AsString());
        m_catalogueId = query.FieldByName(QStringLiteral("SBID00")).AsString();
        readCategoryNames(query.FieldByName(QStringLiteral("SBLBID")).AsString(),
                          query.FieldByName(QStringLiteral("TJLBID")).AsString());
        // Draws a fresh card number and copies it to the file number.
        drawCardNumber(true);
    } catch (const DbError &e) {
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
    }
    setQuantityCaption();
    ApplyAssetKindLabels();
}

void TfrmZIZI_DAXX00_INFO01::drawCardNumber(bool copyToFile)
{
    // The card number comes from GetCardNo on the trimmed code. The file number is overwritten
    // when copyToFile is set, otherwise only when blank. Database errors reach the caller.
    edDAH000->setText(GetCardNo(delphiTrim(edZCDM00->text())));
    if (copyToFile || isBlank(edDABH00->text()))
        edDABH00->setText(edDAH000->text());
}

void TfrmZIZI_DAXX00_INFO01::setQuantityCaption()
{
    Label43->setText(isArea() ? QStringLiteral("面积*") : QStringLiteral("数量*"));
}

bool TfrmZIZI_DAXX00_INFO01::isArea() const
{
    // AssetArithmetic decides whether the category counts as area, from the category id and the
    // Param_SB_SlExperSBLB setting.
    return AssetArithmetic::isAreaCategory(m_categoryId, Param_SB_SlExperSBLB);
}

bool TfrmZIZI_DAXX00_INFO01::depreciates() const
{
    return edSFJT00->currentText() == QStringLiteral("是");
}

void TfrmZIZI_DAXX00_INFO01::edZCDM00Exit()
{
    const QStringList chosen = edZCDM00->ResultList;
    // Acts only on a full catalogue pick of more than 12 entries; a leave without a pick does
    // nothing.
    if (chosen.size() > 12) {
        for (QLineEdit *edit : {edJCZ000, edAZFY00, edFJFY00})
            if (isBlank(edit->text()))
                edit->setText(QStringLiteral("0"));
        // Indexes follow kAssetCodeFields: 0 code, 1 name, 2 specification, 3 model, 4 unit, 7
        // life, 10 id, 11 reference price, 12 intangible flag; 8 and 9 go to readCategoryNames.
        edZCDM00->setText(delphiTrim(chosen.value(0)));
        edSBMC00->setText(chosen.value(1));
        edGG0000->setText(chosen.value(2));
        edXH0000->setText(chosen.value(3));
        edJLDW00->setText(chosen.value(4));
        edSYLX00->setText(chosen.value(7));
        m_catalogueId = delphiTrim(chosen.value(10));
        // The reference price replaces the purchase price only when it is neither blank nor zero.
        if (!readsAsZero(chosen.value(11)) && !isBlank(chosen.value(11)))
            edGRJ000->setText(delphiTrim(chosen.value(11)));
        edWXZCBZ->setCurrentIndex(delphiTrim(chosen.value(12)) == QLatin1String("1") ? 1 : 0);
        try {
            readCategoryNames(chosen.value(8), chosen.value(9));
        } catch (const DbError &e) {
            ShowErrorMessage(windowTitle(), e.message(), e.sql());
        }
        // The list is cleared so that passing through the field again does not take the same pick
        // twice.
        edZCDM00->ResultList.clear();
        if (!isBlank(edZCDM00->text())) {
            try {
                drawCardNumber(true);
            } catch (const DbError &e) {
                ShowErrorMessage(windowTitle(), e.message(), e.sql());
            }
        }
        setQuantityCaption();
        ApplyAssetKindLabels();
        // changeHandler recomputes value and funds from the price just set.
        changeHandler();
        FocusAsEnter(edGG0000);
    }
}

void TfrmZIZI_DAXX00_INFO01::SpeedButton1Click()
{
    // A new card number needs a code. The file number is kept unless blank (copyToFile = false).
    if (isBlank(edZCDM00->text())) {
        MessageDialogs::showMessage(
            QStringLiteral("提示"),
            QStringLiteral("请先输入资产代码后,系统才能根据资产代码生成对应的卡片号!"),
            QMessageBox::Information);
        edZCDM00->setFocus();
        return;
    }
    try {
        drawCardNumber(false);
    } catch (const DbError &e) {
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
    }
}

// --- value rules ---------------------------------------------------------------------------------------

void TfrmZIZI_DAXX00_INFO01::changeHandler()
{
    // m_calculating stops changeHandler and CalcValues from running inside each other.
    if (m_calculating)
        return;
    m_calculating = true;
    // assetValue combines price, installation and extra cost, and gives an empty string when it
    // cannot; the shown value then keeps its last text.
    const QString value = assetValue(edGRJ000->text(), edAZFY00->text(), edFJFY00->text());
    if (!value.isEmpty())
        edZCJE00->setText(fixed2(cents(value)));
    // If any cost or fund field is not a number, the funds start over: fiscal and science get 0,
    // and other funds get the whole value.
    bool numbers = true;
    for (QLineEdit *edit : {edGRJ000, edAZFY00, edFJFY00, edXBJF00, edZCJF00, edQTJF00}) {
        bool ok = true;
        if (!isBlank(edit->text()))
            delphiTrim(edit->text()).toDouble(&ok);
        numbers = numbers && ok;
    }
    if (!numbers) {
        edXBJF00->setText(QStringLiteral("0"));
        edQTJF00->setText(QStringLiteral("0"));
        edZCJF00->setText(edZCJE00->text());
    } else {
        // Otherwise balanceFunds returns the three funds for the value and the typed funds, and
        // they are written back.
        const Funds funds =
            balanceFunds(edZCJE00->text(), {edXBJF00->text(), edZCJF00->text(), edQTJF00->text()});
        edXBJF00->setText(funds.fiscal);
        edZCJF00->setText(funds.other);
        edQTJF00->setText(funds.science);
    }
    // The flag is cleared before CalcValues, which checks the same flag and would otherwise return
    // at once.
    m_calculating = false;
    CalcValues();
    // With Param_WZ_YYGXH set to "3", the invoice, factory and in-use dates follow the entry date.
    if (Param_WZ_YYGXH == QLatin1String("3"))
        for (RecordDateEdit *date : {edFPRQ00, edCCRQ00, edQYRQ00})
            date->setYmd(edRZRQ00->ymd());
}

void TfrmZIZI_DAXX00_INFO01::CalcValues()
{
    if (m_calculating)
        return;
    m_calculating = true;
    const QString value = assetValue(edGRJ000->text(), edAZFY00->text(), edFJFY00->text());
    if (!value.isEmpty()) {
        edZCJE00->setText(fixed2(cents(value)));
        // For one hospital, matched by name, the salvage is recomputed from the value with
        // percentOfCents at 0.3, over whatever was typed.
        if (LoginState.HospitalName == QLatin1String("Tolsenby"))
            edJCZ000->setText(fixed2(AssetArithmetic::percentOfCents(cents(value), 0.3)));
    }
    // Later steps use the value as shown, so a value assetValue could not compute keeps its
    // previous cents.
    const qint64 valueCents = cents(edZCJE00->text());
    // Without depreciation, rate and amount are 0.00. With it, they are computed only when value,
    // salvage and life are all present and the value is not zero; otherwise the last rate stays.
    if (!depreciates()) {
        edYZJL00->setText(QStringLiteral("0.00"));
        edYZJJE0->setText(QStringLiteral("0.00"));
    } else if (!isBlank(edZCJE00->text()) && !isBlank(edJCZ000->text()) && !isBlank(edSYLX00->text()) &&
               valueCents != 0) {
        const MonthlyDepreciation monthly =
            monthlyDepreciationOf(valueCents, edJCZ000->text(), edSYLX00->text());
        edYZJL00->setText(monthly.rate);
        edYZJJE0->setText(monthly.amount);
    }
    if (!isBlank(edZCJE00->text()))
        edJZ0000->setText(netValue(edZCJE00->text(), QStringLiteral("0")));
    // 本年折旧: the months since the in-use month at the monthly amount, never above the value.
    if (!isBlank(edYZJJE0->text()) && edQYRQ00->isEnabled() && !edQYRQ00->isEmptyDate()) {
        const QDate inUse = edQYRQ00->date();
        const QDate today = OracleFunctions::serverNow().date();
        // Counts whole months between the in-use month and the current month. In-use month 11 of
        // last year and month 2 now give (y×12+2) − ((y−1)×12+11) = 3.
        const int months = inUse.year() == today.year()
                               ? today.month() - inUse.month()
                               : (today.year() * 12 + today.month()) - (inUse.year() * 12 + inUse.month());
        // A monthly 150.00 over 3 months gives 15000 × 3 = 45000 cents. An in-use month in the
        // future counts as 0 months.
        const qint64 amount = qMin(cents(edYZJJE0->text()) * qMax(0, months), valueCents);
        edBLZJ00->setText(fixed2(amount));
    } else {
        edBLZJ00->setText(QStringLiteral("0"));
    }
    if (isBlank(edQCZJ00->text()))
        edQCZJ00->setText(QStringLiteral("0"));
    // A new record has no accumulated depreciation yet.
    edLJZJ00->setText(QStringLiteral("0.00"));
    m_calculating = false;
}

AssetFormKit::RecordDetails TfrmZIZI_DAXX00_INFO01::RecordDetailFields() const
{
    // These are the detail fields handed to AssetFormKit for relabelling and for the save
    // parameters.
    return {lb_FJXM,  ed_FJXM,  lbZDMJ00, edZDMJ00, ckGZYJ00, ckJLYQ00, edBXQ000,
            edAZRQ00, edYSRQ00, edYJQK00, edSJZL00, edJSGG00, edZCLY00};
}

void TfrmZIZI_DAXX00_INFO01::ApplyAssetKindLabels()
{
    // Captions depend on the statistics category name and the measuring-instrument box.
    AssetFormKit::applyKindLabels(RecordDetailFields(),
                                  kindLabels(m_statisticName, ckJLYQ00->isChecked(), CaptionSet::Creation));
}

void TfrmZIZI_DAXX00_INFO01::UpdateSaveButton()
{
    // Sixteen line edits and five combos must have non-blank text. Their values are not judged
    // here; checkBeforeSave does that.
    bool filled = true;
    const QList<const QLineEdit *> required = {edDAH000, edZCDM00, edGG0000, edXH0000, edJLDW00, edDABH00,
                                               edZCJE00, edAZFY00, edFJFY00, edJCZ000, edQCZJ00, edJGR000,
                                               edSL0000, edGRJ000, edBMMC00, edSYLX00};
    for (const QLineEdit *edit : required)
        filled = filled && !isBlank(edit->text());
    for (const QComboBox *combo : {edJJYT00, edSFJT00, edZJFF00, edJDLB00, edWHZT00})
        filled = filled && !isBlank(combo->currentText());
    BtnConfirm->setEnabled(filled);
}

// --- departments and manufacturer ------------------------------------------------------------------

void TfrmZIZI_DAXX00_INFO01::takeSingleDepartment(bool replace)
{
    const QStringList chosen = edBMMC00->ResultList;
    // A pick carries the number at index 4; fewer entries or a blank field leave nothing to take.
    if (chosen.size() <= 4 || isBlank(edBMMC00->text()))
        return;
    // A new pick replaces the single department; passing through the field keeps what is there
    // (a split from the dialog), since a taken pick is forgotten.
    if (!replace && !isBlank(m_departmentNumber))
        return;
    // The pick replaces the whole split with one row holding 100% of the quantity.
    m_departmentNumber = delphiTrim(chosen.value(4));
    edBMMC00->setText(chosen.value(0));
    edBMMC00->ResultList.clear();
    m_departments = {DirectCreation::DepartmentRow{m_departmentNumber, edBMMC00->text(),
                                                   QStringLiteral("100"), delphiTrim(edSL0000->text())}};
}

void TfrmZIZI_DAXX00_INFO01::edBMMC00Exit()
{
    takeSingleDepartment(true);
    UpdateSaveButton();
}

void TfrmZIZI_DAXX00_INFO01::btnOtherKSClick()
{
    // The split needs a quantity to divide.
    if (isBlank(edSL0000->text())) {
        MessageDialogs::showMessage(QStringLiteral("提示"), QStringLiteral("请先输入数量！"),
                                    QMessageBox::Information);
        edSL0000->setFocus();
        return;
    }
    // A pick still pending in the field is taken first, so the dialog opens with it.
    takeSingleDepartment(true);
    if (m_departments.isEmpty())
        m_departments.append(DirectCreation::DepartmentRow{});
    // A first row without a percent is given the whole quantity.
    if (isBlank(m_departments.first().percent)) {
        m_departments[0].percent = QStringLiteral("100");
        m_departments[0].quantity = delphiTrim(edSL0000->text());
    }
    TfrmZIZI_DAXX00_INFO00_SYBM00 dialog(this);
    dialog.edZSL000->setText(delphiTrim(edSL0000->text()));
    dialog.AreaCategory = isArea();
    dialog.SetRows(m_departments);
    // Cancel keeps the earlier split.
    if (MessageDialogs::execDialog(dialog) == QDialog::Accepted) {
        m_departments = dialog.Rows();
        // the free input row of the dialog takes no part
        while (m_departments.size() > 1 && isBlank(m_departments.last().number) &&
               isBlank(m_departments.last().name))
            m_departments.removeLast();
    }
    // The first department shows in the field. A dialog returning two departments plus the blank
    // input row leaves two rows, and the field shows the first.
    m_departmentNumber = delphiTrim(m_departments.first().number);
    edBMMC00->setText(m_departments.first().name);
    edBMMC00->ResultList.clear();
    UpdateSaveButton();
    if (edBMMC00->isEnabled())
        edBMMC00->setFocus();
}

void TfrmZIZI_DAXX00_INFO01::manufacturerLeft()
{
    // Only an open overlay is taken. Its text becomes the manufacturer name. The id stays empty
    // unless a lookup row was picked, and an empty id makes the save add the name as a new
    // manufacturer.
    if (!edCSCJ00->isVisible())
        return;
    edCSCJ01->setText(edCSCJ00->text());
    m_manufacturerId = chosenNumber(edCSCJ00, 4);
    edCSCJ00->hide();
}

// --- accessories ---------------------------------------------------------------------------------------

QString TfrmZIZI_DAXX00_INFO01::accessoryCell(int row, int column) const
{
    const QTableWidgetItem *item = SGrid->item(row, column);
    return item ? item->text() : QString();
}

void TfrmZIZI_DAXX00_INFO01::setAccessoryCell(int row, int column, const QString &text)
{
    if (QTableWidgetItem *item = SGrid->item(row, column))
        item->setText(text);
    else
        SGrid->setItem(row, column, new QTableWidgetItem(text));
    // Row-number cells lose ItemIsEditable, so they cannot be typed over.
    if (column == cNo)
        SGrid->item(row, column)->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
}

void TfrmZIZI_DAXX00_INFO01::clearAccessories()
{
    // Both grids go back to one blank row, and the hidden id cell is replaced too.
    SGrid->setRowCount(1);
    SGrid_1->setRowCount(1);
    for (int c = 0; c < cCount; ++c)
        setAccessoryCell(0, c, QString());
    SGrid_1->setItem(0, 0, new QTableWidgetItem(QString()));
    renumberAccessories();
    SGrid->setCurrentCell(0, cCode);
}

void TfrmZIZI_DAXX00_INFO01::renumberAccessories()
{
    // Signals are blocked so writing the numbers does not run the itemChanged check once per row.
    const QSignalBlocker block(SGrid);
    for (int r = 0; r < SGrid->rowCount(); ++r)
        setAccessoryCell(r, cNo, QString::number(r + 1));
}

void TfrmZIZI_DAXX00_INFO01::accessoryLookupLeft()
{
    if (!edFJBM00->isVisible())
        return;
    const int row = SGrid->currentRow();
    const QStringList chosen = edFJBM00->ResultList;
    // A pick needs more than 8 entries: code 0, name 1, unit 4 and id 8, as in kAccessoryFields.
    // The id goes to the same row of SGrid_1.
    if (row >= 0 && chosen.size() > 8) {
        setAccessoryCell(row, cCode, delphiTrim(chosen.value(0)));
        setAccessoryCell(row, cName, chosen.value(1));
        setAccessoryCell(row, cUnit, chosen.value(4));
        SGrid_1->setItem(row, 0, new QTableWidgetItem(delphiTrim(chosen.value(8))));
    }
    edFJBM00->hide();
}

bool TfrmZIZI_DAXX00_INFO01::accessoryKey(QKeyEvent *event)
{
    // Returns true when the key is consumed.
    const int row = SGrid->currentRow();
    const int column = SGrid->currentColumn();
    if (row < 0)
        return false;
    // Delete acts only on a coded row. A sole row is blanked from the code on (its number stays);
    // any other row is removed from both grids, and numbers are redone.
    if (event->key() == Qt::Key_Delete) {
        if (isBlank(accessoryCell(row, cCode)))
            return false;
        if (SGrid->rowCount() == 1) {
            for (int c = cCode; c < cCount; ++c)
                setAccessoryCell(row, c, QString());
            SGrid_1->setItem(0, 0, new QTableWidgetItem(QString()));
        } else {
            SGrid->removeRow(row);
            SGrid_1->removeRow(row);
        }
        renumberAccessories();
        return true;
    }
    // Enter is always consumed. From the remark it goes to the next row's code, first appending a
    // row to both grids when on the last row, unless kMaxAccessoryRows would be exceeded.
    // Elsewhere it moves right only from a filled cell.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (column == cRemark) {
            if (row == SGrid->rowCount() - 1) {
                if (SGrid->rowCount() + 1 > kMaxAccessoryRows) {
                    MessageDialogs::showMessage(QStringLiteral("提示"),
                                                QStringLiteral("您所输入的网格的行数已超出!"),
                                                QMessageBox::Information);
                    return true;
                }
                SGrid->insertRow(SGrid->rowCount());
                SGrid_1->insertRow(SGrid_1->rowCount());
                for (int c = 0; c < cCount; ++c)
                    setAccessoryCell(SGrid->rowCount() - 1, c, QString());
                SGrid_1->setItem(SGrid_1->rowCount() - 1, 0, new QTableWidgetItem(QString()));
                renumberAccessories();
            }
            SGrid->setCurrentCell(row + 1, cCode);
        } else if (!isBlank(accessoryCell(row, column))) {
            SGrid->setCurrentCell(row, column + 1);
        }
        return true;
    }
    // In the code column a space, letter or digit opens the accessory lookup over the cell,
    // starting with that key's text.
    if (column == cCode && LookupEdits::opensOnSpaceLetterDigit(event)) {
        const QRect rect = SGrid->visualRect(SGrid->model()->index(row, cCode));
        edFJBM00->setGeometry(rect.x(), rect.y(), rect.width() + 3, rect.height());
        edFJBM00->ResultList.clear();
        edFJBM00->setText(event->text().trimmed());
        edFJBM00->show();
        edFJBM00->setFocus();
        return true;
    }
    // name and unit come from the catalogue on a coded row
    if ((column == cName || column == cUnit) && !isBlank(accessoryCell(row, cCode)) &&
        !event->text().isEmpty())
        return true;
    return false;
}

QList<DirectCreation::AccessoryLine> TfrmZIZI_DAXX00_INFO01::accessoryLines() const
{
    QList<DirectCreation::AccessoryLine> lines;
    // Only coded rows are saved, so blank rows, the last input row among them, are left out. Each
    // id comes from the same row of SGrid_1.
    for (int r = 0; r < SGrid->rowCount(); ++r) {
        if (isBlank(accessoryCell(r, cCode)))
            continue;
        const QTableWidgetItem *id = SGrid_1->item(r, 0);
        lines << DirectCreation::AccessoryLine{id ? id->text() : QString(), accessoryCell(r, cName),
                                               accessoryCell(r, cSpec),     accessoryCell(r, cModel),
                                               accessoryCell(r, cUnit),     accessoryCell(r, cQuantity),
                                               accessoryCell(r, cPrice),    accessoryCell(r, cRemark)};
    }
    return lines;
}

// --- keys ---------------------------------------------------------------------------------------------

bool TfrmZIZI_DAXX00_INFO01::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Keys in the accessory grid that accessoryKey does not consume go on normally.
    if (watched == SGrid)
        return accessoryKey(key) || QDialog::eventFilter(watched, event);
    // Enter in the accessory lookup returns focus to the grid, whose leave may already take the
    // pick. It takes the pick here if not, then moves to the name column.
    if (watched == edFJBM00 && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        const int row = SGrid->currentRow();
        SGrid->setFocus();
        accessoryLookupLeft();
        SGrid->setCurrentCell(row, cName);
        return true;
    }
    if (watched == edCSCJ01 && !key->text().isEmpty() && key->text().at(0).isPrint()) {
        // For one hospital, matched by name, keys other than Space type into the field as plain
        // text.
        const bool plainText =
            LoginState.HospitalName == QLatin1String("Quenmoor") && key->key() != Qt::Key_Space;
        if (plainText)
            return false;
        // The lookup laid over the field begins with the key typed, as typed into it: its list opens
        // for it, and what is typed on goes there.
        edCSCJ00->setGeometry(edCSCJ01->geometry());
        edCSCJ00->ResultList.clear();
        edCSCJ00->clear();
        edCSCJ00->show();
        edCSCJ00->raise();
        edCSCJ00->setFocus();
        // A copy of the key is sent so the lookup receives the first character as typed; the
        // original key is consumed.
        QKeyEvent typed(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
        QCoreApplication::sendEvent(edCSCJ00, &typed);
        return true;
    }
    auto *box = qobject_cast<QComboBox *>(watched);
    // Space opens the list of any filtered combo that has items.
    if (box && key->key() == Qt::Key_Space && box->count() > 0) {
        box->showPopup();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmZIZI_DAXX00_INFO01::keyPressEvent(QKeyEvent *event)
{
    // Enter that no field took moves on to the next field, as Tab does (shown where it goes); it
    // must not close the window.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Marks the focus change as keyboard-made, so the field reached shows its focus.
        setAttribute(Qt::WA_KeyboardFocusChange);
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmZIZI_DAXX00_INFO01::BtnExitClick()
{
    // Exit asks first. A modal window returns rejected; a modeless one closes and is deleted.
    if (!AskQuestion(QStringLiteral("确定退出直接建档处理窗口吗?"), QStringLiteral("退出确认")))
        return;
    if (isModal()) {
        reject();
    } else {
        close();
        deleteLater();
    }
}

// --- save ---------------------------------------------------------------------------------------------

void TfrmZIZI_DAXX00_INFO01::focusIfCardPage(QWidget *field)
{
    // Focus moves only when the card tab is current; from another tab, only the message is shown.
    if (PageControl1->currentIndex() == 0)
        field->setFocus();
}

bool TfrmZIZI_DAXX00_INFO01::checkBeforeSave()
{
    // Checks run in a fixed order and stop at the first fault, with a message: dates, department,
    // lists, amounts, value, rate, quantity, confirmation, then the department rows. Values are
    // recomputed first so the checks see current figures.
    auto stop = [this](const QString &caption, const QString &text, QWidget *field) {
        MessageDialogs::showMessage(caption, text, QMessageBox::Warning);
        focusIfCardPage(field);
        return false;
    };
    changeHandler();
    const QString factory = edCCRQ00->ymd();
    // Dates are fixed-width yyyyMMdd text, so string order is date order; a blank date is skipped.
    if (!factory.isEmpty()) {
        const struct
        {
            RecordDateEdit *date;
            const char *text;
        } later[] = {{edQYRQ00, "非法日期录入,出厂日期不能大于交用日期！"},
                     {edFPRQ00, "非法日期录入,出厂日期不能大于发票日期！"},
                     {edRZRQ00, "非法日期录入,出厂日期不能大于入账日期！"}};
        for (const auto &l : later)
            if (!l.date->ymd().isEmpty() && factory > l.date->ymd())
                return stop(QStringLiteral("非法数据"), QString::fromUtf8(l.text), l.date);
    }
    // In-use needs both a department name and a number from a pick or the split.
    if (rbInUse->isChecked()) {
        if (isBlank(edBMMC00->text()))
            return stop(QStringLiteral("提示"),
                        QStringLiteral("您所选择的使用状态是在用的,请输入使用科室名称!"), edBMMC00);
        if (isBlank(m_departmentNumber))
            return stop(QStringLiteral("系统提示"), QStringLiteral("请输入使用科室名称!"), edBMMC00);
    }
    const struct
    {
        QComboBox *combo;
        const char *text;
    } lists[] = {{edJJYT00, "您所选择的经济用途不是有效的,请重新选择!"},
                 {edCGFS00, "您所选择的采购方式不是有效的,请重新选择!"},
                 {edWHZT00, "您所选择的完好情况不是有效的,请重新选择!"},
                 {edZJFF00, "您所选择的折旧方法不是有效的,请重新选择!"},
                 {edJDLB00, "您所选择的建档类别不是有效的,请重新选择!"}};
    // Each combo's text must be one of its items, which catches text typed into an editable combo.
    for (const auto &list : lists)
        if (list.combo->findText(list.combo->currentText()) < 0)
            return stop(QStringLiteral("提示"), QString::fromUtf8(list.text), list.combo);
    // the amounts typed, before the value they make up (which a price beyond the limit leaves empty)
    QList<std::pair<QString, QString>> typed;
    for (QLineEdit *edit : {edGRJ000, edAZFY00, edFJFY00, edQCZJ00, edJCZ000, edXBJF00, edZCJF00, edQTJF00})
        typed.append({edit->objectName(), edit->text()});
    // checkAmounts names the faulty field by object name, which findChild turns back into the
    // widget to focus.
    if (const AssetRecordRules::AmountFault fault = AssetRecordRules::checkAmounts(typed);
        !fault.message.isEmpty())
        return stop(QStringLiteral("系统提示"), fault.message, findChild<QWidget *>(fault.field));
    bool ok = false;
    const double value = delphiTrim(edZCJE00->text()).toDouble(&ok);
    if (!ok)
        return stop(QStringLiteral("系统提示"), QStringLiteral("非法输入:原值只能是数值,请重新输入!"),
                    edZCJE00);
    if (value < 0)
        return stop(QStringLiteral("系统提示"), QStringLiteral("原值不能是小于零的数值,请重新输入!"),
                    edZCJE00);
    if (const QString message = AmountMessage(QStringLiteral("原值"), edZCJE00->text()); !message.isEmpty())
        return stop(QStringLiteral("系统提示"), message, edZCJE00);
    // The rate again; a value of 0 leaves no rate to compute.
    edYZJL00->setText(QStringLiteral("0.00"));
    edYZJJE0->setText(QStringLiteral("0.00"));
    // Without the reset above, CalcValues would keep an earlier rate whenever its inputs are
    // incomplete, and the check below would pass on it.
    CalcValues();
    if (depreciates() && cents(edYZJL00->text()) == 0)
        return stop(QStringLiteral("非法数据"),
                    QStringLiteral("您所输入的数据不完整,系统无法计算出月折旧率!"), edSFJT00);
    // recordCount gives no value for a quantity that yields no valid count.
    if (!DirectCreation::recordCount(edSL0000->text(), isArea()))
        return stop(QStringLiteral("提示"),
                    QStringLiteral("系统要求您所输入的数量是大于零的整数,请重新输入!"), edSL0000);
    // This is the total shown for confirmation: for an area, the value itself, otherwise value ×
    // quantity. A value of 1250.50 and quantity 3 give 125050 × 3 = 375150 cents, shown as 3751.5.
    const QString total =
        isArea()
            ? QString::number(value, 'g', 15)
            : QString::number(
                  double(cents(edZCJE00->text()) * qint64(delphiTrim(edSL0000->text()).toDouble())) / 100,
                  'g', 15);
    const QString question = QStringLiteral("请确认您所输入的正确无误？\n\r本次输入资产") + Label43->text() +
                             QStringLiteral(":") + delphiTrim(edSL0000->text()) +
                             QStringLiteral("、资产总值:") + total;
    if (!AskQuestion(question, QStringLiteral("保存确认"))) {
        edSL0000->setFocus();
        return false;
    }
    // The first department row is completed from the quantity before the rows are checked. The
    // count of records the rows make is then compared with the quantity.
    DirectCreation::completeFirstRow(m_departments, edSL0000->text(), isArea());
    QString problem = DirectCreation::checkDepartmentRows(m_departments, rbInUse->isChecked());
    if (problem.isEmpty())
        problem = DirectCreation::checkRecordsOfRows(
            m_departments, DirectCreation::recordCount(edSL0000->text(), isArea()).value_or(0), isArea());
    if (!problem.isEmpty()) {
        // Reported as a failure with no SQL text.
        ShowErrorMessage(QStringLiteral("操作失败"), problem, QString());
        return false;
    }
    return true;
}

QVariantHash TfrmZIZI_DAXX00_INFO01::recordParams() const
{
    // Starts from DirectCreation::creationDefaults and overrides them. t sends text as typed;
    // orZeroText trims it and sends "0" for blank.
    auto t = [](const QLineEdit *edit) { return edit->text(); };
    auto orZeroText = [](const QLineEdit *edit) {
        return isBlank(edit->text()) ? QStringLiteral("0") : delphiTrim(edit->text());
    };
    QVariantHash p = DirectCreation::creationDefaults();
    p.insert(QStringLiteral("AS_FPH000"), t(edFPH000));
    // The invoice date goes only with an invoice number; otherwise a null value is sent.
    p.insert(QStringLiteral("AS_FPRQ00"), isBlank(edFPH000->text()) ? QVariant() : QVariant(edFPRQ00->ymd()));
    p.insert(QStringLiteral("AS_HTH000"), t(edHTH000));
    p.insert(QStringLiteral("AD_SBID00"), m_catalogueId);
    p.insert(QStringLiteral("AS_SBMC00"), t(edSBMC00));
    p.insert(QStringLiteral("AS_JLDW00"), t(edJLDW00));
    p.insert(QStringLiteral("AD_SYNX00"), delphiTrim(edSYLX00->text()));
    p.insert(QStringLiteral("AS_GG0000"), t(edGG0000));
    p.insert(QStringLiteral("AS_XH0000"), t(edXH0000));
    p.insert(QStringLiteral("AD_DJ0000"), orZeroText(edGRJ000));
    p.insert(QStringLiteral("AD_FJFY00"), orZeroText(edFJFY00));
    p.insert(QStringLiteral("AD_AZFY00"), orZeroText(edAZFY00));
    // The value in cents is recomputed from price, installation and extra cost, and is sent as
    // both the value and the net value.
    const qint64 value = cents(edGRJ000->text()) + cents(edAZFY00->text()) + cents(edFJFY00->text());
    p.insert(QStringLiteral("AD_YZ0000"), Money::fromCents(value));
    p.insert(QStringLiteral("AD_JCZL00"), orZeroText(edJCZ000));
    p.insert(QStringLiteral("AD_QCZJ00"), orZeroText(edQCZJ00));
    // "1" when depreciating, "2" when not.
    p.insert(QStringLiteral("AD_SHJSZJ"), depreciates() ? QStringLiteral("1") : QStringLiteral("2"));
    p.insert(QStringLiteral("AS_ZJFFMC"), comboValue(edZJFF00));
    p.insert(QStringLiteral("AD_YZJL00"), orZeroText(edYZJL00));
    p.insert(QStringLiteral("AD_JZ0000"), Money::fromCents(value));
    p.insert(QStringLiteral("AD_CJID00"), m_manufacturerId);
    // The supplier and the three people are sent as the ids at index 4 of their picks, empty when
    // not picked.
    p.insert(QStringLiteral("AD_GHDWID"), chosenNumber(edGHCJ00, 4));
    p.insert(QStringLiteral("AD_CGR000"), chosenNumber(edCGR000, 4));
    p.insert(QStringLiteral("AD_YSR000"), chosenNumber(edYSR000, 4));
    p.insert(QStringLiteral("AD_BGR000"), chosenNumber(edJGR000, 4));
    p.insert(QStringLiteral("AD_XBJE00"), orZeroText(edXBJF00));
    p.insert(QStringLiteral("AD_ZCJE00"), orZeroText(edZCJF00));
    p.insert(QStringLiteral("AD_QTJFJE"), orZeroText(edQTJF00));
    p.insert(QStringLiteral("AS_CCBH00"), t(edCCBH00));
    p.insert(QStringLiteral("AS_CCRQ00"), edCCRQ00->ymd());
    p.insert(QStringLiteral("AS_QYRQ00"), edQYRQ00->ymd());
    p.insert(QStringLiteral("AS_RZRQ00"), edRZRQ00->ymd());
    p.insert(QStringLiteral("AS_ZLDJ00"), comboValue(edZLDJ00));
    p.insert(QStringLiteral("AS_JJYT00"), comboValue(edJJYT00));
    p.insert(QStringLiteral("AS_CGFS00"), comboValue(edCGFS00));
    p.insert(QStringLiteral("AS_WHQK00"), comboValue(edWHZT00));
    p.insert(QStringLiteral("AS_JDLBMC"), comboValue(edJDLB00));
    p.insert(QStringLiteral("AD_ZDMJ00"), orZeroText(edZDMJ00));
    AssetFormKit::putDetailParams(p, RecordDetailFields());
    p.insert(QStringLiteral("AD_BXQ000"), delphiTrim(edBXQ000->text()));
    // the area of the area category is the quantity typed, kept where a received one keeps it too
    // (AssetArithmetic::isAreaCategory)
    if (isArea())
        p.insert(QStringLiteral("AS_FJZD01"), delphiTrim(edSL0000->text()));
    p.insert(QStringLiteral("AS_BZ0000"), t(edBZ0000));
    // "1" for an intangible asset, "0" otherwise.
    p.insert(QStringLiteral("AS_WXZCBZ"),
             edWXZCBZ->currentText() == QStringLiteral("是") ? QStringLiteral("1") : QStringLiteral("0"));
    return p;
}

void TfrmZIZI_DAXX00_INFO01::BtnConfirmClick()
{
    CommitCellEditor(SGrid); // an accessory's value typed and not yet confirmed with Enter counts
    if (!checkBeforeSave())
        return;
    // Save stays disabled while saving. It comes back only after a failed save, or through
    // UpdateSaveButton when FormShow runs for the next asset.
    BtnConfirm->setEnabled(false);
    // Blank funds are stored as 0.
    for (QLineEdit *fund : {edXBJF00, edZCJF00, edQTJF00})
        if (isBlank(fund->text()))
            fund->setText(QStringLiteral("0"));

    // A manufacturer typed but not picked is added first, on its own; when that fails the records
    // carry no manufacturer.
    if (!isBlank(edCSCJ01->text()) && isBlank(m_manufacturerId)) {
        // Passes the country id at index 1 of the country pick, and its name, or an empty name
        // when no country was entered.
        const DirectCreation::AddedManufacturer added =
            DirectCreation::addManufacturer(edCSCJ01->text(), chosenNumber(edCJGB00, 1),
                                            isBlank(edCJGB00->text()) ? QString() : edCJGB00->text());
        // The new id is kept in m_manufacturerId, so a retry after a failed save does not add the
        // manufacturer again.
        if (added.id)
            m_manufacturerId = QString::number(*added.id);
        else
            ShowError(added.error);
    }

    DirectCreation::Request request;
    request.record = recordParams();
    // The storage place id comes from index 4 of its pick.
    request.storage = chosenNumber(edCFD000, 4);
    request.assetCode = edZCDM00->text();
    request.firstCard = delphiTrim(edDAH000->text());
    request.firstFile = delphiTrim(edDABH00->text());
    // Each record draws its own card number only when Param_SB_KPH000_SFZD is "YN".
    request.drawEachCard = Param_SB_KPH000_SFZD == QLatin1String("YN");
    request.departments = m_departments;
    // checkBeforeSave has already refused a quantity without a count, so the 0 default is not
    // reached on this path.
    request.count = DirectCreation::recordCount(edSL0000->text(), isArea()).value_or(0);
    request.areaCategory = isArea();
    request.accessories = accessoryLines();
    request.inUseDate = edQYRQ00->ymd();
    // Cents in the order value, fiscal, science, other funds.
    request.amounts = {cents(edZCJE00->text()), cents(edXBJF00->text()), cents(edQTJF00->text()),
                       cents(edZCJF00->text())};
    request.depreciateAtOnce = Param_ZIZI_ZJJDSFZJZJ == QLatin1String("Y");
    const DirectCreation::Outcome outcome = DirectCreation::save(request);
    // On failure the message and detail are shown and the button is re-enabled for another try.
    if (!outcome.saved) {
        ShowErrorMessage(QStringLiteral("操作失败"), outcome.message, outcome.detail);
        BtnConfirm->setEnabled(true);
        return;
    }
    // Yes clears the form for the next asset and keeps the window open.
    if (AskQuestion(QStringLiteral("恭喜,固定资产建档操作成功!是否继续登记下一个资产吗?"),
                    QStringLiteral("操作提示"))) {
        ClearForNext();
        return;
    }
    // Otherwise a modal window is accepted and a modeless one closes and is deleted.
    if (isModal()) {
        accept();
    } else {
        close();
        deleteLater();
    }
}

void TfrmZIZI_DAXX00_INFO01::ClearForNext()
{
    // Resets the form for another asset while keeping the quality grade and the manufacturer
    // (edCSCJ01 and m_manufacturerId), then reruns FormShow for the defaults. m_presetCode is left
    // as it is, so a preset catalogue entry is taken again.
    clearAccessories();
    SGrid->setCurrentCell(0, cCode);
    for (QCheckBox *box : {ckJLYQ00, ckGZYJ00})
        box->setChecked(false);
    const QString keepGrade = edZLDJ00->currentText();
    for (QLineEdit *edit : findChildren<QLineEdit *>()) {
        // Line edits that belong to combos or spin boxes are skipped, so their current text is not
        // wiped here.
        if (edit == edCSCJ01 || qobject_cast<QComboBox *>(edit->parentWidget()) ||
            qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
            continue;
        edit->clear();
        // Lookups also lose their picks, so no earlier choice is taken on leaving.
        if (auto *lookup = qobject_cast<TInputEditBDE *>(edit))
            lookup->ResultList.clear();
    }
    edZLDJ00->setCurrentText(keepGrade);
    edSL0000->setText(QStringLiteral("1"));
    // Index 0 is "是".
    edSFJT00->setCurrentIndex(0);
    rbInUse->setChecked(true);
    // The same single blank department as in build.
    m_departments = {DirectCreation::DepartmentRow{}};
    m_departmentNumber.clear();
    m_storageNumber.clear();
    m_catalogueId.clear();
    m_categoryId.clear();
    m_statisticId.clear();
    m_statisticName.clear();
    focusIfCardPage(edZCDM00);
    // FormShow restores dates, defaults, quantity, department and focus, and UpdateSaveButton
    // keeps Save disabled while required fields are blank.
    FormShow();
}
