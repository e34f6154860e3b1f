/*
 * Edits one asset register record in a dialog with two builds: TfrmZIZI_DAXX00_EDIT00, and the
 * variant TfrmZIZI_DAXX00_EDIT01 (m_variant true), which opens the catalogue name, card number,
 * specification and depreciation method to entry and adds keyboard moves. build lays out the
 * fields, fixes their locks and wires the value rules. SetMode sets query or modification
 * behaviour, and LoadRecord reads m_mode when it fills the fields, keeps the loaded row in
 * m_loaded and unlocks the value fields where the rules allow it. Outside loading, edits to costs,
 * life, the depreciation flag and the funds recompute 原值, the monthly rate and amount and the fund
 * split. BtnSaveClick checks the amounts, copies lookup numbers into hidden edits, fills gaps, and
 * hands registerParams and the department decision to AssetEditRules::save; a department list
 * edited through btnAddSYBMClick is held in m_departmentList until then.
 */
#include "UnitZIZI_DAXX00_EDIT00.h"

#include "AssetArithmetic.h"
#include "AssetEditRules.h"
#include "AssetFormKit.h"
#include "AssetNumbers.h"
#include "AssetRecordRules.h"
#include "AssetWindows.h"
#include "CellLookup.h"
#include "CheckRoutines.h"
#include "DbError.h"
#include "HisPublic.h"
#include "InHouseEdits.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "RecordAsLoaded.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "TextUtil.h"
#include "OracleFunctions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace AssetRecordRules;

namespace {

// A column missing from the loaded row reads as an empty string.
QString text(const QHash<QString, QString> &row, const char *column)
{
    return row.value(QLatin1String(column));
}

// The catalogue lookup of the variant: name, code, input codes, unit (4), life (5), category (6),
// statistics category (7), id (8).
const QList<LookupEdits::LookupColumn> kCatalogueFields = {
    {"SBMC00", "资产名称", 140, true}, {"SBBH00", "编码", 90, true},      {"PYSM00", "拼音码", 60, true},
    {"WBSM00", "五笔码", 60, false},   {"JLDW00", "单位", 40, true},      {"SYLX00", "年限", 40, true},
    {"SBLBID", "类别", 40, false},     {"TJLBID", "统计类别", 40, false}, {"SBID00", "编号", 40, false},
};
// Manufacturers: name, code, input codes, id (4), country (5).
const QList<LookupEdits::LookupColumn> kManufacturerFields = {
    {"SCCJZW", "厂家名称", 160, true}, {"SCCJBH", "编码", 60, true},  {"PYSM00", "拼音码", 60, true},
    {"WBSM00", "五笔码", 60, false},   {"CJID00", "编号", 40, false}, {"GJMC00", "国别", 60, true},
};
// Suppliers: name, code, input codes, id (4), country (5).
const QList<LookupEdits::LookupColumn> kSupplierFields = {
    {"CJMC00", "单位名称", 160, true}, {"CJBH00", "编码", 60, true},  {"PYSM00", "拼音码", 60, true},
    {"WBSM00", "五笔码", 60, false},   {"CJID00", "编号", 40, false}, {"GJMC00", "国别", 60, false},
};
// Employees: name, badge, input codes, number (4).
const QList<LookupEdits::LookupColumn> kEmployeeFields = {
    {"ZWXM00", "姓名", 80, true},    {"XKH000", "工号", 60, true},  {"PYSM00", "拼音码", 60, true},
    {"WBSM00", "五笔码", 60, false}, {"YGBH00", "编号", 40, false},
};
// Departments: name, code, input codes, number (4).
const QList<LookupEdits::LookupColumn> kDepartmentFields = {
    {"BMMC00", "部门名称", 120, true}, {"BH0000", "编号", 60, true},      {"PYSM00", "拼音码", 60, true},
    {"WBSM00", "五笔码", 60, false},   {"BMBH00", "部门编号", 40, false},
};

// Line edits and spin boxes, the date edits included, become read-only. Anything else, the combos
// here, is disabled instead, since QComboBox has no read-only state.
void setReadOnly(QWidget *field, bool readOnly)
{
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        edit->setReadOnly(readOnly);
    else if (auto *date = qobject_cast<QAbstractSpinBox *>(field))
        date->setReadOnly(readOnly);
    else
        field->setEnabled(!readOnly);
}

// A combo that shows a text even when its list lacks it.
void showText(QComboBox *combo, const QString &value)
{
    // A value missing from the list is appended and selected, so a loaded name that the current
    // list lacks still shows. An empty value that the list lacks leaves index -1, which clears the
    // selection.
    int index = combo->findText(value);
    if (index < 0 && !value.isEmpty()) {
        combo->addItem(value);
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
}

QString comboText(const QComboBox *combo)
{
    return TextUtil::delphiTrim(combo->currentText());
}

// NULL for an empty id (a cleared choice), the number text otherwise.
QVariant idOrEmpty(const QLineEdit *edit)
{
    return TextUtil::delphiTrim(edit->text());
}

} // namespace

// The plain build; m_variant stays false.
TfrmZIZI_DAXX00_EDIT00::TfrmZIZI_DAXX00_EDIT00(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmZIZI_DAXX00_EDIT00"));
    build();
}

// The Variant tag picks this constructor, which sets m_variant before build, because build reads
// it throughout.
TfrmZIZI_DAXX00_EDIT00::TfrmZIZI_DAXX00_EDIT00(Variant, QWidget *parent) : QDialog(parent), m_variant(true)
{
    setObjectName(QStringLiteral("frmZIZI_DAXX00_EDIT01"));
    build();
}

// EDIT01 always uses the tag constructor, so it is always the variant build.
TfrmZIZI_DAXX00_EDIT01::TfrmZIZI_DAXX00_EDIT01(QWidget *parent) : TfrmZIZI_DAXX00_EDIT00(Variant{}, parent)
{
}

// The order matters: fields are created first, then their fixed read-only states, then the signal
// wiring, and fillNameLists and the label rules come last because they read the widgets made
// above.
void TfrmZIZI_DAXX00_EDIT00::build()
{
    setWindowTitle(QStringLiteral("资产档案修改"));
    resize(980, 680);
    auto *outer = new QVBoxLayout(this);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    // The fields take the keyboard, never the area that holds them: the window opens in 卡片号.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *page = new QWidget(scroll);
    AssetFormKit::FieldGrid form;
    form.startPage(page);
    scroll->setWidget(page);
    outer->addWidget(scroll, 1);

    // Places a combo on the page under its caption and object name; the object name lets
    // BtnSaveClick find a field again through findChild.
    auto combo = [&](const char *caption, const char *name) {
        auto *box = new QComboBox(page);
        form.place(QString::fromUtf8(caption), box, name);
        return box;
    };

    edDAH000 = form.line("卡片号", "edDAH000");
    edSBMC00 = form.lookup("资产名称", "edSBMC00", "BM_SBBM00", kCatalogueFields, "SBBH00", "SBMC00");
    edGG0000 = form.line("规格", "edGG0000");
    edXH0000 = form.line("型号", "edXH0000");
    edJLDW00 = form.line("计量单位", "edJLDW00");
    edGRJ000 = form.line("购入价", "edGRJ000");
    edAZFY00 = form.line("安装费用", "edAZFY00");
    edFJFY00 = form.line("附加费用", "edFJFY00");
    // Label7 is kept so that assetNameLeft can switch the caption between 数量* and 面积*.
    edSL0000 = form.line("数量*", "edSL0000", &Label7);
    Label7->setObjectName(QStringLiteral("Label7"));
    edYZ0000 = form.line("原值", "edYZ0000");
    edXBJF00 = form.line("财政资金", "edXBJF00");
    edZCJF00 = form.line("其他", "edZCJF00");
    edQTJF00 = form.line("科教资金", "edQTJF00");
    edQTJF00->setToolTip(QStringLiteral("财政补助+自筹经费+其它经费=资产原值"));
    edLJZJ00 = form.line("累计折旧", "edLJZJ00");
    edJCZ000 = form.line("净残值", "edJCZ000");
    edJZ0000 = form.line("净值", "edJZ0000");
    edZJFF00 = combo("折旧方法", "edZJFF00");
    edSFJT00 = combo("是否计提", "edSFJT00");
    edSFJT00->addItems({QStringLiteral("是"), QStringLiteral("否")});
    edSYNX00 = form.line("使用年限", "edSYNX00");
    edYZJL00 = form.line("月折旧率", "edYZJL00");
    edYZJE00 = form.line("月折旧额", "edYZJE00");
    edRZRQ00 = form.date("入账日期", "edRZRQ00");
    edJDLB00 = combo("增减方式", "edJDLB00");
    edWHZT00 = combo("完好情况", "edWHZT00");
    edWHZT00->addItems({QStringLiteral("正常使用"), QStringLiteral("试用资产")});
    edCFD000 = form.lookup("存放地", "edCFD000", "vw_SB_BMBM00", kDepartmentFields, "BH0000", "BMMC00");
    // The two radio buttons only show the status and stay disabled. LoadRecord sets them from the
    // department, and in the variant registerParams reads rbInUse for SYZT00.
    auto *statusBox = new QWidget(page);
    auto *status = new QHBoxLayout(statusBox);
    status->setContentsMargins(0, 0, 0, 0);
    rbInUse = new QRadioButton(QStringLiteral("在用(&U)"), statusBox);
    rbInUse->setObjectName(QStringLiteral("rbInUse"));
    rbInCK = new QRadioButton(QStringLiteral("在库(&K)"), statusBox);
    rbInCK->setObjectName(QStringLiteral("rbInCK"));
    rbInUse->setEnabled(false);
    rbInCK->setEnabled(false);
    status->addWidget(rbInUse);
    status->addWidget(rbInCK);
    form.place(QStringLiteral("使用状态"), statusBox, "PanelSYZT");
    edQYRQ00 = form.date("交用日期", "edQYRQ00");
    auto *departmentBox = new QWidget(page);
    auto *departmentRow = new QHBoxLayout(departmentBox);
    departmentRow->setContentsMargins(0, 0, 0, 0);
    edSYBM00 = new TInputEditBDE(departmentBox);
    edSYBM00->setObjectName(QStringLiteral("edSYBM00"));
    LookupEdits::setUpLookup(edSYBM00, QStringLiteral("vw_SB_BMBM00"),
                             LookupEdits::lookupFields(kDepartmentFields), QStringLiteral("BH0000"),
                             QStringLiteral("BMMC00"));
    // Opens the list of using departments; autoDefault is off so that Enter does not press it.
    btnAddSYBM = new QPushButton(QStringLiteral("..."), departmentBox);
    btnAddSYBM->setObjectName(QStringLiteral("btnAddSYBM"));
    btnAddSYBM->setAutoDefault(false);
    btnAddSYBM->setMaximumWidth(28);
    departmentRow->addWidget(edSYBM00, 1);
    departmentRow->addWidget(btnAddSYBM);
    form.place(QStringLiteral("使用部门"), departmentBox, "PanelSYBM");
    edJJYT00 = combo("经济用途", "edJJYT00");
    edFPRQ00 = form.date("发票日期", "edFPRQ00");
    edFPH000 = form.line("发票号", "edFPH000");
    edFPH000->setMaxLength(30);
    edCGFS00 = combo("采购方式", "edCGFS00");
    edCCRQ00 = form.date("出厂日期", "edCCRQ00");
    edCCBH00 = form.line("出厂编号", "edCCBH00");
    InpEdtSCCJ = new TInputEditBDE(page);
    LookupEdits::setUpLookup(InpEdtSCCJ, QStringLiteral("BM_SBSCCJ"),
                             LookupEdits::lookupFields(kManufacturerFields), QStringLiteral("SCCJBH"),
                             QStringLiteral("SCCJZW"));
    // The manufacturer lookup is placed by hand so that its label is kept; the end of build
    // chooses the caption from Param_ZIZI_ZCDAXGCJBQXS.
    Label11 = form.place(QStringLiteral("出厂厂家"), InpEdtSCCJ, "InpEdtSCCJ");
    Label11->setObjectName(QStringLiteral("Label11"));
    edCJGB00 = form.line("厂家国别", "edCJGB00");
    // The country comes only from column 5 of a manufacturer pick or from LoadRecord.
    edCJGB00->setReadOnly(true);
    edZLDJ00 = combo("质量等级", "edZLDJ00");
    edZLDJ00->addItems({QStringLiteral("一级品"), QStringLiteral("二级品"), QStringLiteral("三级品"),
                        QStringLiteral("四级品")});
    edHTH000 = form.line("合同号", "edHTH000");
    edGHCJ00 = form.lookup("供货单位", "edGHCJ00", "VW_SB_CJ0000", kSupplierFields, "CJBH00", "CJMC00");
    edJGR000 = form.lookup("保管员", "edJGR000", "BM_YGBM00", kEmployeeFields, "XKH000", "ZWXM00");
    edCGR000 = form.lookup("采购员", "edCGR000", "BM_YGBM00", kEmployeeFields, "XKH000", "ZWXM00");
    edYSR000 = form.lookup("验收员", "edYSR000", "BM_YGBM00", kEmployeeFields, "XKH000", "ZWXM00");
    edZDMJ00 = form.line("占地面积", "edZDMJ00", &Label96);
    Label96->setObjectName(QStringLiteral("Label96"));
    edDABH00 = form.line("资料编号", "edDABH00");
    edBXQ000 = form.line("保修期", "edBXQ000");
    edAZRQ00 = form.date("安装日期", "edAZRQ00");
    edYSRQ00 = form.date("验收日期", "edYSRQ00");
    edYJQK00 = form.line("验机情况", "edYJQK00");
    edSJZL00 = form.line("随机资料", "edSJZL00");
    edJSGG00 = form.line("技术规格", "edJSGG00");
    edZCLY00 = form.line("资产来源", "edZCLY00");
    // LoadRecord fills ed_FJXM at indices 0 to 10 from FJZD00 to FJZD10, so extraFields must
    // provide at least 11 edits.
    form.extraFields(lb_FJXM, ed_FJXM);
    edBZ0000 = form.line("备注", "edBZ0000");
    auto *boxes = new QWidget(page);
    auto *boxRow = new QHBoxLayout(boxes);
    boxRow->setContentsMargins(0, 0, 0, 0);
    ckGZYJ00 = new QCheckBox(QStringLiteral("贵重仪器(&G)"), boxes);
    ckGZYJ00->setObjectName(QStringLiteral("ckGZYJ00"));
    ckJLYQ00 = new QCheckBox(QStringLiteral("计量仪器(&J)"), boxes);
    ckJLYQ00->setObjectName(QStringLiteral("ckJLYQ00"));
    ckWXZCBZ = new QCheckBox(QStringLiteral("无形资产(&W)"), boxes);
    ckWXZCBZ->setObjectName(QStringLiteral("ckWXZCBZ"));
    for (QCheckBox *box : {ckGZYJ00, ckJLYQ00, ckWXZCBZ})
        boxRow->addWidget(box);
    form.place(QString(), boxes, "PanelCheckBoxes");

    // Hidden edits owned by the dialog hold the numbers behind the lookups and the catalogue data.
    // save and the kind labels read them; edTJLBMC, for example, drives ApplyAssetKindLabels.
    for (QLineEdit **hidden : {&edCSCJBH, &edGHCJBH, &edJGRBH0, &edCGRBH0, &edYSRBH0, &edCFDDBH, &edSYBMBH,
                               &edSBID00, &edTJLBMC, &edZCLBMC, &edSBLBID, &edLBMC00}) {
        *hidden = new QLineEdit(this);
        (*hidden)->hide();
    }
    edCSCJBH->setObjectName(QStringLiteral("edCSCJBH"));
    edGHCJBH->setObjectName(QStringLiteral("edGHCJBH"));
    edJGRBH0->setObjectName(QStringLiteral("edJGRBH0"));
    edCGRBH0->setObjectName(QStringLiteral("edCGRBH0"));
    edYSRBH0->setObjectName(QStringLiteral("edYSRBH0"));
    edCFDDBH->setObjectName(QStringLiteral("edCFDDBH"));
    edSYBMBH->setObjectName(QStringLiteral("edSYBMBH"));
    edSBID00->setObjectName(QStringLiteral("edSBID00"));
    edTJLBMC->setObjectName(QStringLiteral("edTJLBMC"));
    edZCLBMC->setObjectName(QStringLiteral("edZCLBMC"));
    edSBLBID->setObjectName(QStringLiteral("edSBLBID"));
    edLBMC00->setObjectName(QStringLiteral("edLBMC00"));

    auto *buttons = new QHBoxLayout;
    BtnEdit = new QPushButton(QStringLiteral("附件情况(&E)"), this);
    BtnEdit->setObjectName(QStringLiteral("BtnEdit"));
    buttons->addWidget(BtnEdit);
    buttons->addStretch(1);
    BtnSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    BtnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    buttons->addWidget(BtnSave);
    buttons->addWidget(BtnCancel);
    for (QPushButton *button : {BtnEdit, BtnSave, BtnCancel})
        button->setAutoDefault(false);
    outer->addLayout(buttons);

    // Fixed parts of the design: read-only fields and the locked value fields.
    edSL0000->setText(QStringLiteral("1"));
    // The quantity is fixed at 1, and registerParams sends 1 whatever the field shows; the rate
    // and amount are only ever computed.
    for (QLineEdit *edit : {edSL0000, edYZJL00, edYZJE00})
        edit->setReadOnly(true);
    edCFD000->setReadOnly(true);
    // The method is editable only in the variant, which is also the only build whose method list
    // is filled.
    edZJFF00->setEnabled(m_variant);
    edDAH000->setReadOnly(!m_variant);
    edSBMC00->setReadOnly(!m_variant);
    for (QLineEdit *edit : {edGG0000, edXH0000, edJLDW00})
        edit->setReadOnly(!m_variant);
    if (m_variant) {
        edYZJL00->setEnabled(false);
        edYZJE00->setEnabled(false);
    }
    // The value fields start read-only; UnlockValueFields opens them when AssetEditRules allows
    // it.
    setValueEditsEditable(false);
    // In the plain build these four stay locked until UnlockValueFields opens them; the helper
    // disables the combos among them.
    for (QWidget *field : std::initializer_list<QWidget *>{edRZRQ00, edJDLB00, edQYRQ00, edZLDJ00})
        setReadOnly(field, !m_variant);
    if (m_variant)
        edZLDJ00->setEnabled(false); // never unlocked by the value rule here

    // The value rules.
    for (QLineEdit *edit : {edGRJ000, edAZFY00, edFJFY00})
        connect(edit, &QLineEdit::textEdited, this, &TfrmZIZI_DAXX00_EDIT00::costChanged);
    connect(edSYNX00, &QLineEdit::textEdited, this, &TfrmZIZI_DAXX00_EDIT00::rateRule);
    connect(edSFJT00, &QComboBox::activated, this, &TfrmZIZI_DAXX00_EDIT00::depreciationFlagChanged);
    // Changing the residual value in the variant clears 净值, which fillGaps then recomputes from 原值
    // and accumulated depreciation at save.
    if (m_variant)
        connect(edJCZ000, &QLineEdit::textEdited, this, [this] { edJZ0000->clear(); });
    // The variant leaves 科教资金 out of the leave rule, so leaving that field does not rebalance the
    // split; the rule runs only while the fund field is editable.
    const QList<QLineEdit *> funds =
        m_variant ? QList<QLineEdit *>{edXBJF00, edZCJF00} : QList<QLineEdit *>{edXBJF00, edZCJF00, edQTJF00};
    for (QLineEdit *fund : funds)
        AssetFormKit::onLeave(fund, [this, fund] {
            if (!fund->isReadOnly())
                fundRule();
        });
    for (QLineEdit *edit : {edXBJF00, edZCJF00, edQTJF00})
        AssetFormKit::acceptRecordNumber(edit);
    AssetFormKit::acceptNumbers(edBXQ000, false);
    AssetFormKit::onLeave(edSYBM00, [this] { departmentLeft(); });
    AssetFormKit::onLeave(InpEdtSCCJ, [this] {
        // A pick fills ResultList; with more than four columns, column 5 gives the country and
        // column 4 the manufacturer id.
        if (InpEdtSCCJ->ResultList.size() > 4) {
            edCJGB00->setText(InpEdtSCCJ->ResultList.value(5));
            edCSCJBH->setText(TextUtil::delphiTrim(InpEdtSCCJ->ResultList.value(4)));
        }
    });
    if (m_variant)
        AssetFormKit::onLeave(edSBMC00, [this] { assetNameLeft(); });
    // Clicking a kind box reapplies the captions; the measurement-instrument box is one of the
    // inputs to kindLabels.
    for (QCheckBox *box : {ckGZYJ00, ckJLYQ00, ckWXZCBZ})
        connect(box, &QCheckBox::clicked, this, &TfrmZIZI_DAXX00_EDIT00::ApplyAssetKindLabels);

    if (m_variant) {
        // Enter and Tab go on where the entry continues.
        const std::pair<QWidget *, QWidget *> moves[] = {{edJLDW00, edGRJ000}, {edSFJT00, edRZRQ00},
                                                         {edRZRQ00, edJDLB00}, {edCFD000, edQYRQ00},
                                                         {edQYRQ00, edSYBM00}, {edQTJF00, edJCZ000}};
        // Each pair makes the second widget follow the first in the tab order.
        for (const auto &move : moves)
            QWidget::setTabOrder(move.first, move.second);
        // Space in a list picks its first entry and opens it.
        for (QComboBox *box : {edZJFF00, edSFJT00, edJDLB00, edWHZT00, edCGFS00, edJJYT00})
            box->installEventFilter(this);
    }
    connect(BtnSave, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_EDIT00::BtnSaveClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnEdit, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_EDIT00::BtnEditClick);
    connect(btnAddSYBM, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_EDIT00::btnAddSYBMClick);
    new TFormKey(this);

    // Fills the lists and applies the captions once the widgets exist; LoadRecord applies the
    // captions again after the data is in.
    fillNameLists();
    ApplyAssetKindLabels();
    Label11->setText(Param_ZIZI_ZCDAXGCJBQXS == QLatin1String("0") ? QStringLiteral("出厂厂家")
                                                                   : QStringLiteral("生产厂家"));
}

// The eleven amount fields that lock and unlock together; EDIT01's UnlockValueFields opens only
// these.
QList<QLineEdit *> TfrmZIZI_DAXX00_EDIT00::valueEdits() const
{
    return {edLJZJ00, edJZ0000, edSYNX00, edYZ0000, edXBJF00, edGRJ000,
            edAZFY00, edFJFY00, edZCJF00, edQTJF00, edJCZ000};
}

void TfrmZIZI_DAXX00_EDIT00::setValueEditsEditable(bool editable)
{
    for (QLineEdit *edit : valueEdits())
        edit->setReadOnly(!editable);
}

// Each combo is refilled from its view with no selection, so nothing is picked until LoadRecord
// calls showText.
void TfrmZIZI_DAXX00_EDIT00::fillNameLists()
{
    const struct
    {
        QComboBox *combo;
        const char *view;
    } lists[] = {{edJJYT00, "VW_SB_JJYTZD"},
                 {edJDLB00, "VW_SB_ZDLBZD"},
                 {edCGFS00, "VW_SB_CGLBZD"},
                 {edWHZT00, "VW_SB_WHQKZD"},
                 {edZJFF00, "VW_SB_ZJFFZD"}};
    for (const auto &list : lists) {
        // The plain build skips the method list, so its edZJFF00 holds only the loaded method that
        // showText adds.
        if (list.combo == edZJFF00 && !m_variant)
            continue;
        try {
            const QStringList names = AssetEditRules::nameList(QLatin1String(list.view));
            list.combo->clear();
            list.combo->addItems(names);
            list.combo->setCurrentIndex(-1);
        } catch (const DbError &e) {
            ShowErrorMessage(windowTitle(), e.message(), e.sql());
        }
    }
}

// 查询 hides saving and locks every field. 修改 keeps 质量等级 disabled, enables the intangible-asset box,
// and in the plain build opens specification, model and unit to entry.
void TfrmZIZI_DAXX00_EDIT00::SetMode(const QString &mode)
{
    m_mode = mode;
    if (mode == QStringLiteral("查询")) {
        setWindowTitle(QStringLiteral("固定资产档案信息"));
        BtnSave->hide();
        setAllReadOnly();
    } else if (mode == QStringLiteral("修改")) {
        setWindowTitle(QStringLiteral("固定资产档案修改"));
        edZLDJ00->setEnabled(false);
        ckWXZCBZ->setEnabled(true);
        if (!m_variant)
            for (QLineEdit *edit : {edGG0000, edXH0000, edJLDW00})
                edit->setReadOnly(false);
    }
    // any other mode ("建档") leaves the window as designed
}

// The hidden edits are covered as well. Push buttons are untouched, so the attachments and the
// department list can still be opened; btnAddSYBMClick passes the query mode on to the list.
void TfrmZIZI_DAXX00_EDIT00::setAllReadOnly()
{
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        edit->setReadOnly(true);
    for (QAbstractSpinBox *box : findChildren<QAbstractSpinBox *>())
        box->setReadOnly(true);
    for (QComboBox *box : findChildren<QComboBox *>())
        box->setEnabled(false);
    for (QCheckBox *box : findChildren<QCheckBox *>())
        box->setEnabled(false);
}

void TfrmZIZI_DAXX00_EDIT00::LoadRecord(qint64 record)
{
    m_record = record;
    // While m_loading is true, costChanged and fundRule return early, so filling the fields does
    // not recompute anything.
    m_loading = true;
    try {
        Query query;
        query.SetSQL(AssetEditRules::loadSql());
        query.setParam(QStringLiteral("lvDAXXID"), record);
        query.Open();
        // For a missing record a warning appears and every field keeps what it held.
        if (query.IsEmpty()) {
            m_loading = false;
            ShowWarning(QStringLiteral("该资产档案不存在！"));
            return;
        }
        m_loaded.clear();
        const QStringList names = query.fieldNames();
        // Every column of the first row is kept as text; registerParams sends it back so the save
        // procedure can compare it with the stored record.
        for (int c = 0; c < names.size(); ++c)
            m_loaded.insert(names.at(c), Field::valueText(query.value(0, c)));
        const auto &row = m_loaded;

        edDAH000->setText(text(row, "DAH000"));
        edSBMC00->setText(text(row, "SBMC00"));
        edGG0000->setText(text(row, "GG0000"));
        edXH0000->setText(text(row, "XH0000"));
        edJLDW00->setText(text(row, "JLDW00"));
        edGRJ000->setText(text(row, "DJ0000"));
        edAZFY00->setText(text(row, "AZFY00"));
        edFJFY00->setText(text(row, "FJFY00"));
        edYZ0000->setText(text(row, "YZ0000"));
        edXBJF00->setText(text(row, "XBJE00"));
        edZCJF00->setText(text(row, "ZCJE00"));
        edQTJF00->setText(text(row, "QTJFJE"));
        edLJZJ00->setText(text(row, "LJZJ00"));
        // The stored JCZL00 is turned into an amount with the record's 原值 in cents; a blank stays
        // blank here and becomes 0 further down.
        const qint64 value = cents(text(row, "YZ0000"));
        edJCZ000->setText(isBlank(text(row, "JCZL00"))
                              ? QString()
                              : fixed2(residualCents(text(row, "JCZL00").toDouble(), value)));
        edJZ0000->setText(text(row, "JZ0000"));
        // Only "1" selects 是; any other value, blank included, selects 否.
        edSFJT00->setCurrentIndex(text(row, "SHJSZJ") == QLatin1String("1") ? 0 : 1);
        edSYNX00->setText(text(row, "SYNX00"));
        edYZJL00->setText(text(row, "YZJL00"));
        edRZRQ00->setYmd(text(row, "RZRQ00"));
        showText(edJDLB00, text(row, "ZDMC00"));
        showText(edWHZT00, text(row, "WHQKMC"));
        edQYRQ00->setYmd(text(row, "QYRQ00"));
        showText(edJJYT00, text(row, "JJYT00"));
        edFPRQ00->setYmd(text(row, "FPRQ00"));
        edFPH000->setText(text(row, "FPH000"));
        showText(edCGFS00, text(row, "CGFSMC"));
        edCCRQ00->setYmd(text(row, "CCRQ00"));
        edCCBH00->setText(text(row, "CCBH00"));
        showText(edZLDJ00, text(row, "ZLDJ00"));
        edHTH000->setText(text(row, "HTH000"));
        edZDMJ00->setText(text(row, "ZDMJ00"));
        edDABH00->setText(text(row, "DABH00"));
        edBXQ000->setText(text(row, "BXQ000"));
        edAZRQ00->setYmd(text(row, "AZRQ00"));
        edYSRQ00->setYmd(text(row, "YSRQ00"));
        edYJQK00->setText(text(row, "YJQK00"));
        edSJZL00->setText(text(row, "SJZL00"));
        edJSGG00->setText(text(row, "JSGG00"));
        edZCLY00->setText(text(row, "ZCLY00"));
        // arg pads to two digits, so i = 3 reads column FJZD03.
        for (int i = 0; i <= 10; ++i)
            ed_FJXM.at(i)->setText(row.value(QStringLiteral("FJZD%1").arg(i, 2, 10, QLatin1Char('0'))));
        edBZ0000->setText(text(row, "BZ0000"));
        ckGZYJ00->setChecked(text(row, "GZYQBZ") == QLatin1String("1"));
        ckJLYQ00->setChecked(text(row, "JLYQBZ") == QLatin1String("1"));
        ckWXZCBZ->setChecked(text(row, "WXZCBZ") == QLatin1String("1"));
        edTJLBMC->setText(text(row, "TJLBMC"));
        edZCLBMC->setText(text(row, "SBLBMC"));
        edSBID00->setText(text(row, "SBID00"));
        // Remembers the catalogue id, so that assetNameLeft draws no new card number if the same
        // entry is picked again.
        m_cardDrawnFor = text(row, "SBID00");

        // Manufacturer: the record's, else its receipt line's.
        QString maker = text(row, "CJID00");
        if (isBlank(maker))
            maker = AssetEditRules::lineManufacturerId(text(row, "RCMXID"));
        const AssetEditRules::Manufacturer found = AssetEditRules::manufacturer(maker);
        edCSCJBH->setText(found.id);
        InpEdtSCCJ->setText(found.name);
        edCJGB00->setText(found.country);
        // Clearing the pick keeps the leave handler and takeLookupNumbers from overwriting the
        // loaded id with an old pick.
        InpEdtSCCJ->ResultList.clear();

        edGHCJBH->setText(text(row, "GHDWID"));
        edGHCJ00->setText(AssetEditRules::supplierName(text(row, "GHDWID")));
        edJGRBH0->setText(text(row, "BGR000"));
        edJGR000->setText(AssetEditRules::employeeName(text(row, "BGR000")));
        edCGRBH0->setText(text(row, "CGR000"));
        edCGR000->setText(AssetEditRules::employeeName(text(row, "CGR000")));
        edYSRBH0->setText(text(row, "YSR000"));
        edYSR000->setText(AssetEditRules::employeeName(text(row, "YSR000")));
        edCFDDBH->setText(text(row, "CFDD00"));
        edCFD000->setText(AssetEditRules::departmentName(text(row, "CFDD00")));
        // The loaded department goes to save as previousDepartment and decides which department
        // stays after the list is edited.
        m_loadedDepartment = text(row, "SSBM00");
        edSYBMBH->setText(m_loadedDepartment);
        const bool inUse = !isBlank(m_loadedDepartment);
        rbInUse->setChecked(inUse);
        rbInCK->setChecked(!inUse);
        edSYBM00->setText(inUse ? AssetEditRules::departmentName(m_loadedDepartment) : QString());
        edSYBM00->ResultList.clear();
        // No list edited and no department picked yet; the save logic tests both flags.
        m_departmentList.reset();
        m_departmentsHandled = m_departmentPicked = false;
        // A record in a store room is put into use by an issue only: no using department here.
        m_inStore = AssetEditRules::inStore(text(row, "KCBZ00"));
        // In query mode everything is already locked; otherwise a store record gets its department
        // field and button disabled, with an explanation.
        if (m_mode != QStringLiteral("查询")) {
            for (QWidget *control : std::initializer_list<QWidget *>{edSYBM00, btnAddSYBM}) {
                control->setEnabled(!m_inStore);
                control->setToolTip(m_inStore ? QStringLiteral("在库资产须经出库单出库后才有使用部门")
                                              : QString());
            }
        }

        // A record without a method keeps none.
        m_loadedMethod = AssetEditRules::methodName(text(row, "ZJFF00"));
        showText(edZJFF00, m_loadedMethod);

        // The value fields are unlocked only outside query mode.
        if (m_mode != QStringLiteral("查询"))
            UnlockValueFields();
    } catch (const DbError &e) {
        // A database error clears m_loading and skips all the normalisation below.
        m_loading = false;
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
        return;
    }

    // The rate follows the life, the residual value and the value once the life is filled.
    if (!isBlank(edSYNX00->text()))
        rateRule();
    // Normalise.
    if (!isBlank(edYZ0000->text())) {
        // A blank 原值 clears all three funds instead of splitting them.
        const Funds funds =
            balanceFunds(edYZ0000->text(), {edXBJF00->text(), edZCJF00->text(), edQTJF00->text()});
        edXBJF00->setText(funds.fiscal);
        edZCJF00->setText(funds.other);
        edQTJF00->setText(funds.science);
    } else {
        for (QLineEdit *fund : {edXBJF00, edZCJF00, edQTJF00})
            fund->clear();
    }
    // Blank costs become 0, so assetValue and the later rules get numbers.
    for (QLineEdit *edit : {edGRJ000, edJCZ000, edAZFY00, edFJFY00})
        if (isBlank(edit->text()))
            edit->setText(QStringLiteral("0"));
    // A blank 原值 is derived from purchase price, installation cost and additional cost.
    if (isBlank(edYZ0000->text()))
        edYZ0000->setText(assetValue(edGRJ000->text(), edAZFY00->text(), edFJFY00->text()));
    // A blank rate is recomputed only for a record stored as depreciating (SHJSZJ "1") with value,
    // residual value and life filled; otherwise the rate and the amount are set to 0.
    if (isBlank(edYZJL00->text())) {
        if (text(m_loaded, "SHJSZJ") == QLatin1String("1") && !isBlank(edYZ0000->text()) &&
            !isBlank(edJCZ000->text()) && !isBlank(edSYNX00->text()))
            rateRule();
        else {
            edYZJL00->setText(QStringLiteral("0"));
            edYZJE00->setText(QStringLiteral("0"));
        }
    }
    if (isBlank(edLJZJ00->text()))
        edLJZJ00->setText(QStringLiteral("0"));
    // A blank net value is derived from 原值 less accumulated depreciation.
    if (isBlank(edJZ0000->text()))
        edJZ0000->setText(netValue(edYZ0000->text(), edLJZJ00->text()));
    m_loading = false;
    ApplyAssetKindLabels();
}

void TfrmZIZI_DAXX00_EDIT00::UnlockValueFields()
{
    // A database error leaves the fields locked.
    bool unlocked = false;
    try {
        unlocked = AssetEditRules::valueFieldsUnlocked(m_record);
    } catch (const DbError &e) {
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
    }
    if (!unlocked)
        return;
    setValueEditsEditable(true);
    // Besides the amounts, this opens the dates, 增减方式 and 质量等级, including the enabled state that
    // build and SetMode switched off.
    for (QWidget *field : std::initializer_list<QWidget *>{edRZRQ00, edJDLB00, edQYRQ00, edZLDJ00}) {
        setReadOnly(field, false);
        field->setEnabled(true);
    }
}

// Opens only the eleven amount fields; the dates, 增减方式 and 质量等级 keep their locks.
void TfrmZIZI_DAXX00_EDIT01::UnlockValueFields()
{
    bool unlocked = false;
    try {
        unlocked = AssetEditRules::valueFieldsUnlocked(Record());
    } catch (const DbError &e) {
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
    }
    if (unlocked)
        for (QLineEdit *edit : valueEdits())
            edit->setReadOnly(false);
}

void TfrmZIZI_DAXX00_EDIT00::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow runs on the first show only; later shows do not apply the user defaults again.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

// Applies the user defaults of the lookups. The variant adds the name and storage-place lookups
// and clears the department pick before the defaults are applied.
void TfrmZIZI_DAXX00_EDIT00::FormShow()
{
    ApplyAssetKindLabels();
    QList<TInputEditBDE *> lookups{InpEdtSCCJ, edCGR000, edGHCJ00, edJGR000, edYSR000, edSYBM00};
    if (m_variant) {
        lookups << edSBMC00 << edCFD000;
        edSYBM00->ResultList.clear();
    }
    for (TInputEditBDE *lookup : lookups)
        lookup->ApplyUserDefaults();
}

bool TfrmZIZI_DAXX00_EDIT00::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QComboBox *>(watched);
    // Space on a combo that has entries selects the first one and opens the popup; returning true
    // keeps the combo from handling the key itself. An empty combo lets the key pass.
    if (box && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space &&
        box->count() > 0) {
        box->setCurrentIndex(0);
        box->showPopup();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmZIZI_DAXX00_EDIT00::keyPressEvent(QKeyEvent *event)
{
    // Enter moves on (TFormKey); it must not close the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    // Other keys go to QDialog, so Escape still rejects the dialog.
    QDialog::keyPressEvent(event);
}

// --- value rules ------------------------------------------------------------------------------------

void TfrmZIZI_DAXX00_EDIT00::costChanged()
{
    if (m_loading)
        return;
    // 原值 and 净值 are cleared first. 净值 stays empty until fillGaps rebuilds it at save.
    edYZ0000->clear();
    edJZ0000->clear();
    for (QLineEdit *edit : {edGRJ000, edJCZ000, edAZFY00, edFJFY00})
        if (isBlank(edit->text()))
            edit->setText(QStringLiteral("0"));
    edYZ0000->setText(assetValue(edGRJ000->text(), edAZFY00->text(), edFJFY00->text()));
}

void TfrmZIZI_DAXX00_EDIT00::rateRule()
{
    // Rate and amount are zero unless 是 is selected and value, residual value and life are all
    // filled; monthlyDepreciationOf gets the value in cents.
    const bool depreciates = edSFJT00->currentText() == QStringLiteral("是");
    if (!depreciates || isBlank(edYZ0000->text()) || isBlank(edJCZ000->text()) || isBlank(edSYNX00->text())) {
        edYZJL00->setText(QStringLiteral("0"));
        edYZJE00->setText(QStringLiteral("0"));
        return;
    }
    const MonthlyDepreciation monthly =
        monthlyDepreciationOf(cents(edYZ0000->text()), edJCZ000->text(), edSYNX00->text());
    edYZJL00->setText(monthly.rate);
    edYZJE00->setText(monthly.amount);
}

void TfrmZIZI_DAXX00_EDIT00::depreciationFlagChanged()
{
    // 原值 of zero, in any spelling, cannot depreciate.
    if (edSFJT00->currentText() == QStringLiteral("是") && readsAsZero(edYZ0000->text())) {
        // The flag goes back to 否, and the function returns before rateRule.
        edSFJT00->setCurrentIndex(1);
        ShowWarning(QStringLiteral("原值为零不能设置为计提！"));
        return;
    }
    rateRule();
}

// A blank fund passes. The first fund that is not a number (for example "12a") gets a message, is
// reset to 0 and takes the focus, and the check stops there with false, so only one fault is
// reported per call.
bool TfrmZIZI_DAXX00_EDIT00::CheckFunds()
{
    const struct
    {
        QLineEdit *edit;
        const char *message;
    } funds[] = {{edXBJF00, "请在财政补助编辑框中输入合法的数据！"},
                 {edZCJF00, "请在自筹编辑框中输入合法的数据！"},
                 {edQTJF00, "请在其他经费编辑框中输入合法的数据！"}};
    for (const auto &fund : funds) {
        const QString value = TextUtil::delphiTrim(fund.edit->text());
        bool ok = true;
        if (!value.isEmpty())
            value.toDouble(&ok);
        if (!ok) {
            MessageDialogs::showMessage(QStringLiteral("非法数据"), QString::fromUtf8(fund.message),
                                        QMessageBox::Warning);
            fund.edit->setText(QStringLiteral("0"));
            fund.edit->setFocus();
            return false;
        }
    }
    return true;
}

void TfrmZIZI_DAXX00_EDIT00::fundRule()
{
    if (m_loading)
        return;
    // The numbers are checked only when 原值 is filled, but the split is rebalanced either way.
    if (!isBlank(edYZ0000->text()))
        CheckFunds();
    const Funds funds =
        balanceFunds(edYZ0000->text(), {edXBJF00->text(), edZCJF00->text(), edQTJF00->text()});
    edXBJF00->setText(funds.fiscal);
    edZCJF00->setText(funds.other);
    edQTJF00->setText(funds.science);
}

void TfrmZIZI_DAXX00_EDIT00::departmentLeft()
{
    // Four columns or fewer means no pick. Emptying the field by hand outside loading clears the
    // number and counts as a pick, and it drops any edited list from the save decision.
    if (edSYBM00->ResultList.size() <= 4) {
        // A department emptied by the user is no longer chosen.
        if (isBlank(edSYBM00->text()) && !edSYBM00->isReadOnly() && !m_loading) {
            edSYBMBH->clear();
            m_departmentPicked = true;
            m_departmentsHandled = false;
        }
        return;
    }
    m_departmentsHandled = false;
    m_departmentPicked = true;
    // A pick discards the edited list; the plain build also rewrites the text with the picked name
    // from column 0, and column 4 gives the number.
    m_departmentList.reset(); // the picked department takes the record whole
    if (!m_variant)
        edSYBM00->setText(edSYBM00->ResultList.value(0));
    edSYBMBH->setText(TextUtil::delphiTrim(edSYBM00->ResultList.value(4)));
}

void TfrmZIZI_DAXX00_EDIT00::assetNameLeft()
{
    const QStringList chosen = edSBMC00->ResultList;
    // Only a pick with the catalogue id in column 8 is handled.
    if (chosen.size() <= 8)
        return;
    // A card number is drawn only when another catalogue entry was picked.
    if (TextUtil::delphiTrim(chosen.value(8)) == m_cardDrawnFor)
        return;
    for (QLineEdit *edit : {edJCZ000, edAZFY00, edFJFY00})
        if (isBlank(edit->text()))
            edit->setText(QStringLiteral("0"));
    // Name, unit, life and catalogue id come from columns 0, 4, 5 and 8; the category and
    // statistics category ids in columns 6 and 7 are looked up below.
    edSBMC00->setText(chosen.value(0));
    edJLDW00->setText(chosen.value(4));
    edSYNX00->setText(chosen.value(5));
    edSBID00->setText(chosen.value(8));
    try {
        Query query;
        query.SetSQL(QStringLiteral(" select  *  from  BM_SBLB00 where  SBLBID= :SBLBID"));
        query.setParam(QStringLiteral("SBLBID"), chosen.value(6));
        query.Open();
        edSBLBID->setText(query.IsEmpty() ? QString()
                                          : query.FieldByName(QStringLiteral("SBLBID")).AsString());
        edLBMC00->setText(query.IsEmpty() ? QString()
                                          : query.FieldByName(QStringLiteral("SBLBMC")).AsString());
        query.SetSQL(QStringLiteral(" select  *  from  BM_SBTJLB where  TJLBID= :TJLBID"));
        query.setParam(QStringLiteral("TJLBID"), chosen.value(7));
        query.Open();
        edTJLBMC->setText(query.IsEmpty() ? QString()
                                          : query.FieldByName(QStringLiteral("TJLBMC")).AsString());
        // The card number is drawn from the catalogue code in column 1 and copied to 资料编号.
        // m_cardDrawnFor changes only when this succeeds, so after a database error the next leave
        // tries again.
        edDAH000->setText(GetCardNo(TextUtil::delphiTrim(chosen.value(1))));
        edDABH00->setText(edDAH000->text());
        m_cardDrawnFor = TextUtil::delphiTrim(chosen.value(8));
    } catch (const DbError &e) {
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
    }
    // The caption reads 面积* when the category equals Param_SB_SlExperSBLB; it is set even after a
    // failed lookup, from whatever edSBLBID holds.
    Label7->setText(TextUtil::delphiTrim(edSBLBID->text()) == TextUtil::delphiTrim(Param_SB_SlExperSBLB)
                        ? QStringLiteral("面积*")
                        : QStringLiteral("数量*"));
    ApplyAssetKindLabels();
    // Entry goes on at 规格.
    FocusAsEnter(edGG0000);
}

// The fields whose captions follow the asset kind; putDetailParams also writes these into the save
// parameters.
AssetFormKit::RecordDetails TfrmZIZI_DAXX00_EDIT00::RecordDetailFields() const
{
    return {lb_FJXM,  ed_FJXM,  Label96,  edZDMJ00, ckGZYJ00, ckJLYQ00, edBXQ000,
            edAZRQ00, edYSRQ00, edYJQK00, edSJZL00, edJSGG00, edZCLY00};
}

void TfrmZIZI_DAXX00_EDIT00::ApplyAssetKindLabels()
{
    // The captions follow the statistics category name and the measurement-instrument box, with
    // the caption set for modification.
    AssetFormKit::applyKindLabels(
        RecordDetailFields(), kindLabels(edTJLBMC->text(), ckJLYQ00->isChecked(), CaptionSet::Modification));
}

// --- save ---------------------------------------------------------------------------------------------

void TfrmZIZI_DAXX00_EDIT00::takeLookupNumbers()
{
    const struct
    {
        TInputEditBDE *lookup;
        QLineEdit *number;
    } lookups[] = {{InpEdtSCCJ, edCSCJBH}, {edGHCJ00, edGHCJBH}, {edJGR000, edJGRBH0}, {edCGR000, edCGRBH0},
                   {edYSR000, edYSRBH0},   {edCFD000, edCFDDBH}, {edSYBM00, edSYBMBH}};
    // A pick (more than four columns) gives the number from column 4; an emptied lookup clears its
    // number; an untouched lookup keeps the loaded number.
    for (const auto &l : lookups) {
        if (l.lookup->ResultList.size() > 4)
            l.number->setText(TextUtil::delphiTrim(l.lookup->ResultList.value(4)));
        else if (isBlank(l.lookup->text()))
            l.number->clear(); // a lookup the user emptied no longer names anyone
    }
}

// The steps run in order: 原值 comes before the funds, 其他 is the remainder, and 净值 comes last.
// Example with 原值 blank, 1000, 50 and blank costs: 100000 + 5000 + 0 = 105000 cents; with 财政 300
// and 科教 blank, 其他 = 105000 - 30000 - 0 = 75000 cents. Only the 其他 share of balanceFunds is
// written back.
void TfrmZIZI_DAXX00_EDIT00::fillGaps()
{
    for (QLineEdit *edit : {edAZFY00, edFJFY00})
        if (isBlank(edit->text()))
            edit->setText(QStringLiteral("0"));
    if (isBlank(edYZ0000->text()))
        edYZ0000->setText(
            fixed2(cents(edGRJ000->text()) + cents(edAZFY00->text()) + cents(edFJFY00->text())));
    for (QLineEdit *edit : {edXBJF00, edQTJF00})
        if (isBlank(edit->text()))
            edit->setText(QStringLiteral("0"));
    if (isBlank(edZCJF00->text()))
        edZCJF00->setText(
            fixed2(cents(edYZ0000->text()) - cents(edXBJF00->text()) - cents(edQTJF00->text())));
    if (isBlank(edLJZJ00->text()))
        edLJZJ00->setText(QStringLiteral("0"));
    if (isBlank(edJCZ000->text()))
        edJCZ000->setText(QStringLiteral("0.00"));
    if (isBlank(edJZ0000->text()))
        edJZ0000->setText(netValue(edYZ0000->text(), edLJZJ00->text()));
    for (QLineEdit *edit : {edYZJL00, edYZJE00})
        if (isBlank(edit->text()))
            edit->setText(QStringLiteral("0.00"));
    const Funds funds =
        balanceFunds(edYZ0000->text(), {edXBJF00->text(), edZCJF00->text(), edQTJF00->text()});
    edZCJF00->setText(funds.other);
}

// The time comes from the server clock; entry date and time go as yyyyMMdd and HH:mm:ss. SYBZ00 1,
// RCMXID 0, quantity 1 and CZBZ00 2 are fixed, and null parameters are kept by the procedure.
QVariantHash TfrmZIZI_DAXX00_EDIT00::registerParams()
{
    const QDateTime now = OracleFunctions::serverNow();
    auto t = [](const QLineEdit *edit) { return edit->text(); };
    QVariantHash p;
    p.insert(QStringLiteral("AD_DAXXID"), m_record);
    p.insert(QStringLiteral("AS_SYBZ00"), QStringLiteral("1"));
    p.insert(QStringLiteral("AS_FPH000"), t(edFPH000));
    p.insert(QStringLiteral("AS_FPRQ00"), edFPRQ00->ymd());
    p.insert(QStringLiteral("AS_HTH000"), t(edHTH000));
    p.insert(QStringLiteral("AD_RCMXID"), 0);
    p.insert(QStringLiteral("AS_DAH000"), t(edDAH000));
    p.insert(QStringLiteral("AS_DABH00"), t(edDABH00));
    p.insert(QStringLiteral("AD_SBID00"), t(edSBID00));
    p.insert(QStringLiteral("AS_SBMC00"), TextUtil::delphiTrim(edSBMC00->text()));
    p.insert(QStringLiteral("AS_JLDW00"), t(edJLDW00));
    p.insert(QStringLiteral("AD_SYNX00"), t(edSYNX00));
    p.insert(QStringLiteral("AS_GG0000"), t(edGG0000));
    p.insert(QStringLiteral("AS_XH0000"), t(edXH0000));
    p.insert(QStringLiteral("AD_SL0000"), 1);
    p.insert(QStringLiteral("AD_DJ0000"), t(edGRJ000));
    p.insert(QStringLiteral("AD_AZFY00"), t(edAZFY00));
    p.insert(QStringLiteral("AD_FJFY00"), t(edFJFY00));
    p.insert(QStringLiteral("AD_YZ0000"), t(edYZ0000));
    p.insert(QStringLiteral("AD_JCZL00"), t(edJCZ000));
    p.insert(QStringLiteral("AD_QCZJ00"), QVariant()); // kept
    // 是 is sent as "1" and anything else as "2"; LoadRecord reads every value other than "1" as 否.
    p.insert(QStringLiteral("AD_SHJSZJ"),
             edSFJT00->currentText() == QStringLiteral("是") ? QStringLiteral("1") : QStringLiteral("2"));
    p.insert(QStringLiteral("AS_ZJFFMC"), comboText(edZJFF00));
    p.insert(QStringLiteral("AD_YZJL00"), t(edYZJL00));
    p.insert(QStringLiteral("AD_LJZJ00"), t(edLJZJ00));
    QString net = t(edJZ0000);
    // The typed net value goes only if it equals 原值 less accumulated depreciation in cents.
    // Example: 1050.00 less 200.00 is 85000 cents, so a typed 800 is replaced by
    // plainNumber(85000).
    if (cents(net) != cents(edYZ0000->text()) - cents(edLJZJ00->text()))
        net = plainNumber(cents(edYZ0000->text()) - cents(edLJZJ00->text()));
    p.insert(QStringLiteral("AD_JZ0000"), net);
    p.insert(QStringLiteral("AD_CJID00"), idOrEmpty(edCSCJBH));
    p.insert(QStringLiteral("AD_GHDWID"), idOrEmpty(edGHCJBH));
    p.insert(QStringLiteral("AD_CFDD00"), idOrEmpty(edCFDDBH));
    p.insert(QStringLiteral("AD_CGR000"), idOrEmpty(edCGRBH0));
    p.insert(QStringLiteral("AD_YSR000"), idOrEmpty(edYSRBH0));
    p.insert(QStringLiteral("AD_BGR000"), idOrEmpty(edJGRBH0));
    p.insert(QStringLiteral("AD_XBJE00"), t(edXBJF00));
    p.insert(QStringLiteral("AD_ZCJE00"), t(edZCJF00));
    p.insert(QStringLiteral("AD_QTJFJE"), t(edQTJF00));
    p.insert(QStringLiteral("AS_CGFS00"), comboText(edCGFS00));
    p.insert(QStringLiteral("AS_FJBZ00"), QVariant()); // follows the accessory lines
    p.insert(QStringLiteral("AS_CCBH00"), t(edCCBH00));
    p.insert(QStringLiteral("AS_CCRQ00"), edCCRQ00->ymd());
    // The stock-in and stock-out stamps and the creation flag are the record's history: kept.
    for (const char *kept : {"AS_RKRQ00", "AS_RKSJ00", "AS_CKRQ00", "AS_CKSJ00", "AS_JDBZ00", "AS_KCBZ00"})
        p.insert(QLatin1String(kept), QVariant());
    p.insert(QStringLiteral("AS_QYRQ00"), edQYRQ00->ymd());
    p.insert(QStringLiteral("AS_RZRQ00"), edRZRQ00->ymd());
    p.insert(QStringLiteral("AS_ZLDJ00"), comboText(edZLDJ00));
    p.insert(QStringLiteral("AD_SSBM00"), idOrEmpty(edSYBMBH));
    p.insert(QStringLiteral("AD_KSSYSL"), QVariant()); // counted again after the department call
    // The variant takes the radio button, and the plain build takes the presence of a department
    // number: "2" for in use, "1" otherwise.
    const bool inUse = m_variant ? rbInUse->isChecked() : !isBlank(edSYBMBH->text());
    p.insert(QStringLiteral("AD_SYZT00"), inUse ? QStringLiteral("2") : QStringLiteral("1"));
    p.insert(QStringLiteral("AS_JJYT00"), comboText(edJJYT00));
    p.insert(QStringLiteral("AS_WHQK00"), comboText(edWHZT00));
    p.insert(QStringLiteral("AS_JDLBMC"), comboText(edJDLB00));
    p.insert(QStringLiteral("AS_LRRQ00"), now.toString(QStringLiteral("yyyyMMdd")));
    p.insert(QStringLiteral("AS_LRSJ00"), now.toString(QStringLiteral("HH:mm:ss")));
    p.insert(QStringLiteral("AD_LRR000"), LoginState.CurUserID);
    // A blank floor area goes as 0. A blank warranty becomes 0 in the variant; the plain build
    // sends the trimmed text.
    p.insert(QStringLiteral("AD_ZDMJ00"), isBlank(edZDMJ00->text()) ? QStringLiteral("0") : t(edZDMJ00));
    AssetFormKit::putDetailParams(p, RecordDetailFields());
    p.insert(QStringLiteral("AD_BXQ000"), m_variant && isBlank(edBXQ000->text())
                                              ? QStringLiteral("0")
                                              : TextUtil::delphiTrim(t(edBXQ000)));
    p.insert(QStringLiteral("AS_BZ0000"), t(edBZ0000));
    // A record changes its store only by a stock document: it keeps its own, whoever edits it.
    p.insert(QStringLiteral("AS_CKBH00"), text(m_loaded, "CKBH00"));
    p.insert(QStringLiteral("AS_CZBZ00"), QStringLiteral("2"));
    // The intangible-asset flag goes as "1" or "0".
    p.insert(QStringLiteral("AS_WXZCBZ"), ckWXZCBZ->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // the record as the window read it: the procedure writes only over that one
    p.insert(RecordAsLoaded::kParameter, RecordAsLoaded::text(m_loaded));
    return p;
}

void TfrmZIZI_DAXX00_EDIT00::BtnSaveClick()
{
    QList<std::pair<QString, QString>> typed;
    for (QLineEdit *edit : {edGRJ000, edAZFY00, edFJFY00, edXBJF00, edZCJF00, edQTJF00})
        typed.append({edit->objectName(), edit->text()});
    // checkAmounts returns the first fault among the six typed amounts, with the object name of
    // its field. Only when none is found is 原值 checked through AmountMessage.
    AssetRecordRules::AmountFault fault = AssetRecordRules::checkAmounts(typed);
    if (fault.message.isEmpty())
        fault = {edYZ0000->objectName(), AmountMessage(QStringLiteral("原值"), edYZ0000->text())};
    if (!fault.message.isEmpty()) {
        MessageDialogs::showMessage(QStringLiteral("系统提示"), fault.message, QMessageBox::Warning);
        // The object names set in build let the focus return to the faulty field.
        if (auto *field = findChild<QWidget *>(fault.field))
            field->setFocus();
        return;
    }
    // The lookup numbers and gap filling run before registerParams, so the parameters read the
    // completed fields.
    CheckFunds();
    takeLookupNumbers();
    fillGaps();
    // The button stays disabled during the save and is enabled again on every failure path.
    BtnSave->setEnabled(false);

    AssetEditRules::SaveRequest request;
    request.record = m_record;
    request.params = registerParams();
    request.department = TextUtil::delphiTrim(edSYBMBH->text());
    request.previousDepartment = TextUtil::delphiTrim(m_loadedDepartment);
    request.inUseDate = edQYRQ00->ymd();
    request.value = TextUtil::delphiTrim(edYZ0000->text());
    // Departments are counted only when no list was edited and a department is named. With zero or
    // one active department, or a pick, registerDepartment is true; more than one active
    // department sets endOtherDepartments. Three active departments without a pick give false and
    // true.
    if (!m_departmentsHandled && !request.department.isEmpty()) {
        // A record split over several departments keeps its split unless a department was picked;
        // a picked department then takes it whole.
        int active = 0;
        try {
            active = AssetEditRules::activeDepartmentCount(m_record);
        } catch (const DbError &e) {
            ShowErrorMessage(QStringLiteral("操作失败"), e.message(), e.sql());
            BtnSave->setEnabled(true);
            return;
        }
        request.registerDepartment = active <= 1 || m_departmentPicked;
        request.endOtherDepartments = active > 1;
    }
    // An edited list goes to save whole in place of the counting above.
    if (m_departmentsHandled)
        request.departmentList = m_departmentList;
    const AssetEditRules::SaveOutcome outcome = AssetEditRules::save(request);
    // On failure the dialog stays open with its fields as the user left them.
    if (!outcome.saved) {
        ShowErrorMessage(QStringLiteral("操作失败"), outcome.message, outcome.detail);
        BtnSave->setEnabled(true);
        return;
    }
    MessageDialogs::showMessage(QStringLiteral("系统提示"), QStringLiteral("恭喜:档案信息修改成功!"),
                                QMessageBox::Question);
    accept();
}

// --- the windows it opens -----------------------------------------------------------------------------

void TfrmZIZI_DAXX00_EDIT00::btnAddSYBMClick()
{
    // The list edited there is kept until the record is saved, and registered with it.
    std::optional<QList<DepartmentListRules::Row>> list = m_departmentList;
    // The list dialog edits a copy, so cancelling it leaves m_departmentList as it was; query mode
    // opens the list for viewing.
    if (!EditUsingDepartments(m_record, edQYRQ00->ymd(), m_mode == QStringLiteral("查询"), &list, this))
        return;
    m_departmentList = list;
    // the record keeps its department while the list names it, else it takes the list's first
    const QString department = DepartmentListRules::departmentAfter(*list, m_loadedDepartment);
    DepartmentListRules::Row chosen;
    // The first row with a name and the chosen department supplies the shown name.
    for (const DepartmentListRules::Row &row : *list)
        if (!isBlank(row.name) && TextUtil::delphiTrim(row.department) == department) {
            chosen = row;
            break;
        }
    edSYBM00->setText(chosen.name);
    edSYBMBH->setText(department);
    edSYBM00->ResultList.clear();
    // The list is marked as handled and no pick is recorded, so save passes the list instead of
    // counting departments.
    m_departmentsHandled = true;
    m_departmentPicked = false;
}

void TfrmZIZI_DAXX00_EDIT00::BtnEditClick()
{
    // The header is taken from the current field texts, not from the saved record, so unsaved
    // edits show; the status follows the radio button.
    AttachmentHeader header;
    header.card = edDAH000->text();
    header.name = edSBMC00->text();
    header.life = edSYNX00->text();
    header.specification = edGG0000->text();
    header.model = edXH0000->text();
    header.unit = edJLDW00->text();
    header.value = edYZ0000->text();
    header.status = rbInUse->isChecked() ? QStringLiteral("使用中") : QStringLiteral("未使用");
    header.department = edSYBM00->text();
    ShowRecordAttachments(m_record, header, true, this);
}
