/*
 * Replaces an asset record's card with a new one. The user picks the old card in a lookup, its
 * record fills the form, the user completes the new card, and the change goes to
 * CardChange::change. Build lays out the form and wires recalculation and the confirm check;
 * showEvent fills the lists and clears the form once. PickOldCard loads the record and takes a
 * RecordAsLoaded snapshot, which lets the change be refused if the record changes meanwhile.
 * Lookups store their picked numbers in the F* fields when left, and BtnConfirmClick validates,
 * recomputes the rate, builds ProcedureParams and reports the outcome.
 */
#include "Unit_SBGL_ghkp.h"
#include "InHouseEdits.h"
#include "DateEdit.h"

#include "AssetEditRules.h"
#include "AssetFormKit.h"
#include "AssetNumbers.h"
#include "AssetRecordRules.h"
#include "CardChangeRules.h"
#include "CellLookup.h"
#include "DbError.h"
#include "HisPublic.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "RecordAsLoaded.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "TextUtil.h"
#include "UnitMessage.h"
#include "OracleFunctions.h"
#include "WindowKeys.h"

#include <algorithm>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using TextUtil::delphiTrim;

// KeepPicked compares entry 0 of a lookup's results with the shown text and takes entry 4 as the
// picked number.
constexpr int kPickedNumber = 4; // the number among a lookup's results
constexpr int kOldCardId = 5;    // DAXXID among the old-card lookup's results

// Trims with delphiTrim; the emptiness checks in this window go through it.
QString text(const QLineEdit *edit)
{
    return delphiTrim(edit->text());
}

// Gives the date as year, month and day in eight digits with no separators, the form the procedure
// parameters use.
QString ymd(const QDateEdit *edit)
{
    return edit->date().toString(QStringLiteral("yyyyMMdd"));
}

// An invalid value, blank text or the text "0" becomes a null QVariant, so an unpicked id is
// passed as null rather than zero. For example, 0 becomes null, and 17 stays 17.
QVariant orNull(const QVariant &value)
{
    return value.isValid() && !delphiTrim(value.toString()).isEmpty() &&
                   value.toString() != QLatin1String("0")
               ? value
               : QVariant();
}

} // namespace

Tfrm_SBGL_ghkp::Tfrm_SBGL_ghkp(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(QStringLiteral("frm_SBGL_ghkp"));
    setWindowTitle(QStringLiteral("档案更换卡片"));
    Build();
}

void Tfrm_SBGL_ghkp::Build()
{
    auto *outer = new QVBoxLayout(this);
    auto *top = new QGroupBox(QStringLiteral("更换卡片"), this);
    auto *topGrid = new QGridLayout(top);
    auto line = [](const char *name, QWidget *parent) {
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(QLatin1String(name));
        return edit;
    };
    // Lookups are watched by this window so that eventFilter can treat their focus-out as leaving
    // them, through LookupLeft.
    auto lookup = [this](const char *name, QWidget *parent) {
        auto *edit = new TInputEditBDE(parent);
        edit->setObjectName(QLatin1String(name));
        edit->installEventFilter(this);
        return edit;
    };
    edGHZCDM = lookup("edGHZCDM", top);
    LookupEdits::setUpLookup(edGHZCDM, QStringLiteral("vw_SB_DAGHKP"),
                             LookupEdits::lookupFields({{"DAH000", "卡片号", 110, true},
                                                        {"SBMC00", "设备名称", 140, true},
                                                        {"GG0000", "设备规格", 80, true},
                                                        {"XH0000", "设备型号", 80, true},
                                                        {"YZ0000", "原 值", 80, true},
                                                        {"DAXXID", "内部号", 50, false}}),
                             QStringLiteral("DAH000"), QStringLiteral("SBMC00"));
    // Editing the old card's code forgets the previous pick; PickOldCard sets FOldId again from
    // the lookup's results.
    connect(edGHZCDM, &QLineEdit::textEdited, this, [this] { FOldId = 0; });
    edSBMC01 = line("edSBMC01", top);
    edJLDW01 = line("edJLDW01", top);
    edXH0001 = line("edXH0001", top);
    // The old card's name, spec and model are shown for reference only.
    for (QLineEdit *edit : {edSBMC01, edJLDW01, edXH0001})
        edit->setEnabled(false);
    topGrid->addWidget(new QLabel(QStringLiteral("更换卡片号："), top), 0, 0);
    topGrid->addWidget(edGHZCDM, 0, 1);
    topGrid->addWidget(new QLabel(QStringLiteral("资产名称"), top), 0, 2);
    topGrid->addWidget(edSBMC01, 0, 3);
    topGrid->addWidget(new QLabel(QStringLiteral("规格"), top), 0, 4);
    topGrid->addWidget(edJLDW01, 0, 5);
    topGrid->addWidget(new QLabel(QStringLiteral("型号"), top), 0, 6);
    topGrid->addWidget(edXH0001, 0, 7);
    outer->addWidget(top);

    auto *card = new QGroupBox(QStringLiteral("更  换  后  的  卡  片  信  息"), this);
    auto *grid = new QGridLayout(card);
    int cell = 0;
    // Lays out label-and-control pairs four to a row: pair n goes to row n / 4, with its label in
    // column (n % 4) * 2 and its control next to it. For example, cell 5 lands in row 1, columns 2
    // and 3.
    auto place = [grid, card, &cell](const QString &caption, QWidget *control) {
        const int row = cell / 4;
        const int column = (cell % 4) * 2;
        grid->addWidget(new QLabel(caption, card), row, column);
        grid->addWidget(control, row, column + 1);
        ++cell;
    };
    edZCDM00 = line("edZCDM00", card);
    // The asset code is filled only from the old record; SpeedButton1Click refuses to make a card
    // number without it.
    edZCDM00->setEnabled(false);
    edDAH000 = line("edDAH000", card);
    edDAH000->setMaxLength(20);
    SpeedButton1 = new QToolButton(card);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setToolTip(QStringLiteral("单击本按钮,可重新生成卡片号"));
    auto *cardBox = new QWidget(card);
    auto *cardRow = new QHBoxLayout(cardBox);
    cardRow->setContentsMargins(0, 0, 0, 0);
    cardRow->addWidget(edDAH000);
    cardRow->addWidget(SpeedButton1);
    edDABH00 = line("edDABH00", card);
    // This field is disabled, and ClearForm and PickOldCard leave it empty; only SpeedButton1Click
    // copies the generated card number into it. UpdateConfirmButton requires it non-empty.
    edDABH00->setEnabled(false);
    edDABH00->setMaxLength(20);
    edSBMC00 = line("edSBMC00", card);
    edSBMC00->setReadOnly(true);
    edGG0000 = line("edGG0000", card);
    edXH0000 = line("edXH0000", card);
    edJLDW00 = line("edJLDW00", card);
    edSL0000 = line("edSL0000", card);
    for (QLineEdit *edit : {edGG0000, edXH0000, edJLDW00, edSL0000})
        edit->setEnabled(false);
    edSYLX00 = line("edSYLX00", card);
    edGRJ000 = line("edGRJ000", card);
    edAZFY00 = line("edAZFY00", card);
    edFJFY00 = line("edFJFY00", card);
    edZCJE00 = line("edZCJE00", card);
    edZCJE00->setToolTip(QStringLiteral("资产原值=购入价+安装费用+附加费用"));
    edQCZJ00 = line("edQCZJ00", card);
    edBLZJ00 = line("edBLZJ00", card);
    edLJZJ00 = line("edLJZJ00", card);
    edJZ0000 = line("edJZ0000", card);
    edJCZ000 = line("edJCZ000", card);
    edXBJF00 = line("edXBJF00", card);
    edZCJF00 = line("edZCJF00", card);
    edQTJF00 = line("edQTJF00", card);
    for (QLineEdit *edit : {edXBJF00, edZCJF00, edQTJF00})
        edit->setToolTip(QStringLiteral("财政补助+自筹经费+其它经费=资产原值"));
    edYZJL00 = line("edYZJL00", card);
    edYZJJE0 = line("edYZJJE0", card);
    // These are computed or loaded values, written by RecalcValues, PickOldCard and
    // BtnConfirmClick.
    for (QLineEdit *edit : {edSYLX00, edBLZJ00, edLJZJ00, edJZ0000, edYZJL00, edYZJJE0})
        edit->setReadOnly(true);
    auto combo = [card](const char *name) {
        auto *box = new QComboBox(card);
        box->setObjectName(QLatin1String(name));
        MustHoldAnItem(box);
        return box;
    };
    edSFJT00 = combo("edSFJT00");
    // Because the list is not editable, its text is always 是 or 否, which the string comparisons
    // below rely on.
    edSFJT00->setEditable(false);
    edSFJT00->addItems({QStringLiteral("是"), QStringLiteral("否")});
    edZJFF00 = combo("edZJFF00");
    edWHZT00 = combo("edWHZT00");
    edJDLB00 = combo("edJDLB00");
    edJJYT00 = combo("edJJYT00");
    edCGFS00 = combo("edCGFS00");
    edZLDJ00 = combo("edZLDJ00");
    edZLDJ00->addItems({QStringLiteral("一级品"), QStringLiteral("二级品"), QStringLiteral("三级品"),
                        QStringLiteral("四级品")});
    // the custodian: name, badge, input codes and the employee number (entry 4, as every lookup here)
    edJGR000 = lookup("edJGR000", card);
    LookupEdits::setUpLookup(edJGR000, QStringLiteral("BM_YGBM00"),
                             LookupEdits::lookupFields({{"ZWXM00", "姓名", 80, true},
                                                        {"XKH000", "胸卡号", 70, true},
                                                        {"PYSM00", "拼音首码", 70, true},
                                                        {"WBSM00", "五笔首码", 70, true},
                                                        {"YGBH00", "员工编号", 70, false}}),
                             QStringLiteral("XKH000"), QStringLiteral("ZWXM00"));
    edCFD000 = lookup("edCFD000", card);
    edCFD000->setReadOnly(true);
    edBMMC00 = lookup("edBMMC00", card);
    // Location and using department share one department lookup, but each keeps its own picked
    // number (FLocation, FDepartment).
    for (TInputEditBDE *edit : {edCFD000, edBMMC00})
        LookupEdits::setUpLookup(edit, QStringLiteral("vw_SB_BMBM00"), LookupEdits::departmentLookupFields(),
                                 QStringLiteral("BH0000"), QStringLiteral("BMMC00"));
    edCJGB00 = lookup("edCJGB00", card);
    LookupEdits::setUpLookup(edCJGB00, QStringLiteral("VW_SB_GJBM00"),
                             LookupEdits::lookupFields({{"GJMC00", "国别", 100, true},
                                                        {"GJBH00", "编码", 60, true},
                                                        {"PYSM00", "拼音", 50, true},
                                                        {"WBSM00", "五笔", 50, true},
                                                        {"GJID00", "内部号", 40, false}}),
                             QStringLiteral("GJBH00"), QStringLiteral("GJMC00"));
    edCSCJ00 = lookup("edCSCJ00", card);
    LookupEdits::setUpLookup(edCSCJ00, QStringLiteral("VW_BM_SBSCCJ"),
                             LookupEdits::lookupFields({{"SCCJZW", "生产厂家", 140, true},
                                                        {"SCCJBH", "编码", 60, true},
                                                        {"PYSM00", "拼音", 50, true},
                                                        {"WBSM00", "五笔", 50, true},
                                                        {"CJID00", "内部号", 40, false}}),
                             QStringLiteral("SCCJBH"), QStringLiteral("SCCJZW"));
    edGHCJ00 = lookup("edGHCJ00", card);
    LookupEdits::setUpLookup(edGHCJ00, QStringLiteral("VW_SB_CJ0000"),
                             LookupEdits::lookupFields({{"CJMC00", "供货单位", 140, true},
                                                        {"CJBH00", "编码", 60, true},
                                                        {"PYSM00", "拼音", 50, true},
                                                        {"WBSM00", "五笔", 50, true},
                                                        {"CJID00", "内部号", 40, false}}),
                             QStringLiteral("CJBH00"), QStringLiteral("CJMC00"));
    auto date = [card](const char *name) {
        auto *edit = new DateEdit(card);
        edit->setObjectName(QLatin1String(name));
        return edit;
    };
    edRZRQ00 = date("edRZRQ00");
    edQYRQ00 = date("edQYRQ00");
    edFPRQ00 = date("edFPRQ00");
    edCCRQ00 = date("edCCRQ00");
    rbInUse = new QRadioButton(QStringLiteral("在用资产(&U)"), card);
    rbInUse->setObjectName(QStringLiteral("rbInUse"));
    rbInUse->setChecked(true);
    RadioButton5 = new QRadioButton(QStringLiteral("在库资产(&K)"), card);
    RadioButton5->setObjectName(QStringLiteral("RadioButton5"));
    // The in-store choice is set only by ShowStoreState from the loaded record, never by the user.
    RadioButton5->setEnabled(false);
    auto *state = new QWidget(card);
    auto *stateRow = new QHBoxLayout(state);
    stateRow->setContentsMargins(0, 0, 0, 0);
    stateRow->addWidget(rbInUse);
    stateRow->addWidget(RadioButton5);
    edFPH000 = line("edFPH000", card);
    edFPH000->setMaxLength(30);
    edCCBH00 = line("edCCBH00", card);
    edHTH000 = line("edHTH000", card);
    edRKDH00 = line("edRKDH00", card);
    edRKDH00->setReadOnly(true);

    // The order of these calls fixes the grid order; inserting a pair shifts every later pair by
    // one cell.
    place(QStringLiteral("资产代码*"), edZCDM00);
    place(QStringLiteral("卡片号*"), cardBox);
    place(QStringLiteral("资料编号"), edDABH00);
    place(QStringLiteral("资产名称"), edSBMC00);
    place(QStringLiteral("规    格*"), edGG0000);
    place(QStringLiteral("型号*"), edXH0000);
    place(QStringLiteral("计量单位*"), edJLDW00);
    place(QStringLiteral("使用年限"), edSYLX00);
    place(QStringLiteral("数量*"), edSL0000);
    place(QStringLiteral("购 入 价*"), edGRJ000);
    place(QStringLiteral("安装费用*"), edAZFY00);
    place(QStringLiteral("附加费用*"), edFJFY00);
    place(QStringLiteral("资产原值"), edZCJE00);
    place(QStringLiteral("期初折旧*"), edQCZJ00);
    place(QStringLiteral("本年折旧"), edBLZJ00);
    place(QStringLiteral("累计折旧"), edLJZJ00);
    place(QStringLiteral("资产净值"), edJZ0000);
    place(QStringLiteral("净 残 值*"), edJCZ000);
    place(QStringLiteral("财政资金"), edXBJF00);
    place(QStringLiteral("其他资金"), edZCJF00);
    place(QStringLiteral("科教资金"), edQTJF00);
    place(QStringLiteral("是否计提"), edSFJT00);
    place(QStringLiteral("折旧方法*"), edZJFF00);
    place(QStringLiteral("月折旧率"), edYZJL00);
    place(QStringLiteral("月折旧额"), edYZJJE0);
    place(QStringLiteral("完好情况*"), edWHZT00);
    place(QStringLiteral("增减方式*"), edJDLB00);
    place(QStringLiteral("保管员*"), edJGR000);
    place(QStringLiteral("入账日期"), edRZRQ00);
    place(QStringLiteral("交用日期"), edQYRQ00);
    place(QStringLiteral("使用状态"), state);
    place(QStringLiteral("存放地*"), edCFD000);
    place(QStringLiteral("使用部门*"), edBMMC00);
    place(QStringLiteral("发 票 号*"), edFPH000);
    place(QStringLiteral("发票日期"), edFPRQ00);
    place(QStringLiteral("经济用途*"), edJJYT00);
    place(QStringLiteral("采购方式"), edCGFS00);
    place(QStringLiteral("出厂编号"), edCCBH00);
    place(QStringLiteral("出厂日期"), edCCRQ00);
    place(QStringLiteral("厂家国别"), edCJGB00);
    place(QStringLiteral("出厂厂家"), edCSCJ00);
    place(QStringLiteral("质量等级"), edZLDJ00);
    place(QStringLiteral("供货单位"), edGHCJ00);
    place(QStringLiteral("合同号"), edHTH000);
    place(QStringLiteral("入库单号"), edRKDH00);
    outer->addWidget(card, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("友情提示: 带*号的为必须要录入的项目!"), this));
    bottom->addStretch(1);
    BtnConfirm = new QPushButton(QStringLiteral("更 换"), this);
    BtnConfirm->setObjectName(QStringLiteral("BtnConfirm"));
    BtnExit = new QPushButton(QStringLiteral("退 出"), this);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    WindowKeys::setCancelButton(this, BtnExit);
    bottom->addWidget(BtnConfirm);
    bottom->addWidget(BtnExit);
    outer->addLayout(bottom);

    connect(SpeedButton1, &QToolButton::clicked, this, &Tfrm_SBGL_ghkp::SpeedButton1Click);
    connect(BtnConfirm, &QPushButton::clicked, this, &Tfrm_SBGL_ghkp::BtnConfirmClick);
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
    // Leaving a cost field runs the confirm check before recalculation, so the check sees the
    // computed fields as they were just before.
    for (QLineEdit *edit : {edGRJ000, edAZFY00, edFJFY00, edJCZ000})
        connect(edit, &QLineEdit::editingFinished, this, [this] {
            UpdateConfirmButton();
            RecalcValues();
        });
    // An empty computed value leaves the shown asset value alone. The three funds are then
    // rebalanced against whatever asset value is shown.
    connect(edGRJ000, &QLineEdit::textChanged, this, [this] {
        // the asset value and the funds follow the price as it is typed
        const QString value =
            CardChange::assetValue(edGRJ000->text(), edAZFY00->text(), edFJFY00->text(), FRevaluation);
        if (!value.isEmpty())
            edZCJE00->setText(value);
        const AssetRecordRules::Funds funds = AssetRecordRules::balanceFunds(
            edZCJE00->text(), {edXBJF00->text(), edZCJF00->text(), edQTJF00->text()});
        edXBJF00->setText(funds.fiscal);
        edZCJF00->setText(funds.other);
        edQTJF00->setText(funds.science);
    });
    connect(edSFJT00, &QComboBox::currentTextChanged, this, [this] {
        // Choosing 否 zeroes the shown rate and monthly amount; choosing 是 leaves them until the
        // next RecalcValues or confirm.
        if (edSFJT00->currentText() == QStringLiteral("否")) {
            edYZJL00->setText(QStringLiteral("0.00"));
            edYZJJE0->setText(QStringLiteral("0.00"));
        }
        UpdateConfirmButton();
    });
    // Leaving any of these plain edits also stores the supplier lookup's pick, if its text still
    // matches the first result.
    for (QLineEdit *edit : {edDAH000, edFPH000, edCCBH00, edHTH000})
        connect(edit, &QLineEdit::editingFinished, this, [this] {
            KeepPicked(edGHCJ00, FSupplier);
            UpdateConfirmButton();
        });
    for (QComboBox *box : {edZJFF00, edWHZT00, edJDLB00, edJJYT00, edCGFS00})
        connect(box, &QComboBox::currentTextChanged, this, &Tfrm_SBGL_ghkp::UpdateConfirmButton);
    SetUpKeys();
}

// These are the amount fields: each limited by acceptRecordNumber, and passed to CardChange::check
// by object name.
QList<QLineEdit *> Tfrm_SBGL_ghkp::NumberFields() const
{
    return {edGRJ000, edAZFY00, edFJFY00, edQCZJ00, edJCZ000, edXBJF00, edZCJF00, edQTJF00};
}

void Tfrm_SBGL_ghkp::SetUpKeys()
{
    // Amounts as the amount rule takes them; what they cannot take is refused by name.
    for (QLineEdit *edit : NumberFields())
        AssetFormKit::acceptRecordNumber(edit);
    // The window sees Enter (and Space on the lists) before its controls. A lookup settles Enter
    // itself (a typed code is looked up first) and moves on when it lets Enter through.
    for (QWidget *control : findChildren<QWidget *>()) {
        if (auto *lookupEdit = qobject_cast<TInputEditBDE *>(control))
            connect(lookupEdit, &QLineEdit::returnPressed, this, [this, lookupEdit] {
                // Enter leaves the lookup: what leaving it does, then on (the old card moves to
                // 卡片号 itself)
                LookupLeft(lookupEdit);
                // The old-card lookup is skipped here because PickOldCard already moves focus to
                // 卡片号.
                if (lookupEdit != edGHZCDM)
                    FocusNextControl(lookupEdit);
            });
        else if (qobject_cast<QComboBox *>(control) || qobject_cast<QDateEdit *>(control) ||
                 qobject_cast<QRadioButton *>(control) ||
                 (qobject_cast<QLineEdit *>(control) &&
                  control->objectName().startsWith(QLatin1String("ed"))))
            control->installEventFilter(this);
    }
}

// Walks the focus chain from `from`, following focus proxies so that a combo's or date's inner
// editor stands for it. It skips anything outside this window, hidden, disabled or without Tab
// focus. After a full circle with no candidate, focus is left where it was.
void Tfrm_SBGL_ghkp::FocusNextControl(QWidget *from)
{
    QWidget *next = from;
    for (;;) {
        next = next->nextInFocusChain();
        QWidget *target = next;
        while (target->focusProxy())
            target = target->focusProxy();
        if (next == from)
            break;
        // a control's own parts (the editor inside a list or a date) stand for the control
        if (target != from && isAncestorOf(target) && target->isVisible() && target->isEnabled() &&
            (target->focusPolicy() & Qt::TabFocus)) {
            target->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void Tfrm_SBGL_ghkp::showEvent(QShowEvent *event)
{
    // The base runs on every show; the lists are filled and the form cleared only on the first
    // show. The form is cleared even when filling the lists fails.
    TfrmOperateModel::showEvent(event);
    if (FShown)
        return;
    FShown = true;
    try {
        FillLists();
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), e.message());
    }
    ClearForm();
    edGHZCDM->setFocus(Qt::OtherFocusReason);
}

void Tfrm_SBGL_ghkp::FillLists()
{
    // Each list is refilled from its view with signals blocked, so the refill does not run
    // UpdateConfirmButton for every item.
    const std::pair<QComboBox *, const char *> lists[] = {{edJJYT00, "VW_SB_JJYTZD"},
                                                          {edZJFF00, "VW_SB_ZJFFZD"},
                                                          {edJDLB00, "VW_SB_ZDLBZD"},
                                                          {edCGFS00, "VW_SB_CGLBZD"},
                                                          {edWHZT00, "VW_SB_WHQKZD"}};
    for (const auto &[box, view] : lists) {
        const QSignalBlocker quiet(box);
        box->clear();
        box->addItems(AssetEditRules::nameList(QLatin1String(view)));
    }
}

// Resets the window to "no card picked": all fields empty, lookups at the user's defaults, dates
// at the server's today, every combo at its first item, all picks forgotten.
void Tfrm_SBGL_ghkp::ClearForm()
{
    // the window's own edits and lookups (not the editors inside combos and date fields)
    for (QLineEdit *edit : findChildren<QLineEdit *>()) {
        if (edit->objectName().startsWith(QLatin1String("ed")))
            edit->clear();
    }
    for (TInputEditBDE *edit : findChildren<TInputEditBDE *>()) {
        edit->ResultList.clear();
        edit->ApplyUserDefaults();
    }
    // The old-card filter is rebuilt on every clear from the Param_SB_KCDWSFFK system parameter,
    // and is bound to the login's current department.
    edGHZCDM->QueryOption.FilterStr = CardChange::oldCardFilter(Param_SB_KCDWSFFK == QLatin1String("Y"));
    edGHZCDM->QueryOption.FilterParams = {{QStringLiteral("CKBH00"), LoginState.CurDeptID}};
    // The server's date is used, not the local clock.
    const QDate today = OracleFunctions::serverNow().date();
    for (QDateEdit *edit : {edRZRQ00, edQYRQ00, edFPRQ00, edCCRQ00})
        edit->setDate(today);
    for (QComboBox *box : findChildren<QComboBox *>()) {
        const QSignalBlocker quiet(box);
        // With signals blocked, this puts edSFJT00 on 是 (its first item) until a card is picked,
        // and leaves an empty list at -1.
        box->setCurrentIndex(box->count() > 0 ? 0 : -1);
    }
    FOldId = 0;
    FRevaluation = 0;
    FLoaded.clear();
    // Forgetting the snapshot and every picked number means a stale id cannot reach
    // ProcedureParams after a clear.
    FDepartment = FLocation = FCustodian = FSupplier = FManufacturer = QVariant();
    ShowStoreState(false);
    BtnConfirm->setEnabled(false);
}

void Tfrm_SBGL_ghkp::ShowStoreState(bool inStore)
{
    rbInUse->setChecked(!inStore);
    RadioButton5->setChecked(inStore);
    // a card of the store stays there under its new card: it takes no using department
    edBMMC00->setEnabled(!inStore);
    if (inStore) {
        edBMMC00->clear();
        edBMMC00->ResultList.clear();
        FDepartment = QVariant();
    }
}

// Takes entry 4 of the results only when there are at least five entries, the text is non-empty
// and entry 0 equals the shown text. For example, text "A" with results ["A","x","y","z","7"] sets
// the number to "7". Any other case keeps the previous number unchanged.
void Tfrm_SBGL_ghkp::KeepPicked(TInputEditBDE *edit, QVariant &number)
{
    const QString shown = delphiTrim(edit->text());
    if (edit->ResultList.size() > kPickedNumber && delphiTrim(edit->ResultList.at(0)) == shown &&
        !shown.isEmpty())
        number = edit->ResultList.at(kPickedNumber);
}

bool Tfrm_SBGL_ghkp::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in a non-lookup control moves focus on. Any modifier other than the keypad modifier
    // makes the key not plain, so Ctrl+Enter passes through.
    if (event->type() == QEvent::KeyPress && !qobject_cast<TInputEditBDE *>(watched)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool plain = !(key->modifiers() & ~Qt::KeypadModifier);
        if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            FocusNextControl(static_cast<QWidget *>(watched));
            return true;
        }
        auto *box = qobject_cast<QComboBox *>(watched);
        // Space opens the popup only for these six lists; in other combos it keeps its normal
        // effect.
        if (plain && key->key() == Qt::Key_Space && box &&
            (box == edSFJT00 || box == edZJFF00 || box == edWHZT00 || box == edJDLB00 || box == edJJYT00 ||
             box == edCGFS00)) {
            box->showPopup();
            return true;
        }
    }
    auto *edit = qobject_cast<TInputEditBDE *>(watched);
    // A lookup losing focus counts as leaving it, except when focus moves into its own result
    // popup.
    if (edit && event->type() == QEvent::FocusOut &&
        !LookupEdits::focusGoesToPopup(edit, static_cast<QFocusEvent *>(event)))
        LookupLeft(edit);
    return TfrmOperateModel::eventFilter(watched, event);
}

void Tfrm_SBGL_ghkp::LookupLeft(TInputEditBDE *edit)
{
    if (edit == edGHZCDM)
        PickOldCard();
    else if (edit == edCFD000)
        KeepPicked(edit, FLocation);
    else if (edit == edBMMC00)
        KeepPicked(edit, FDepartment);
    else if (edit == edJGR000)
        KeepPicked(edit, FCustodian);
    else if (edit == edCSCJ00)
        KeepPicked(edit, FManufacturer);
    else if (edit == edGHCJ00)
        KeepPicked(edit, FSupplier);
    // The old-card pick runs its own button check at the end of PickOldCard.
    if (edit != edGHZCDM)
        UpdateConfirmButton();
}

void Tfrm_SBGL_ghkp::PickOldCard()
{
    // An empty code leaves everything as it is, including any card already loaded.
    if (text(edGHZCDM).isEmpty())
        return;
    const QStringList chosen = edGHZCDM->ResultList;
    edSBMC01->setText(chosen.value(1));
    edJLDW01->setText(chosen.value(2));
    edXH0001->setText(chosen.value(3));
    // Result entries 1 to 3 are shown for reference. A missing entry 5 converts to 0, and any id
    // at or below 0 clears the whole form instead of loading.
    FOldId = chosen.value(kOldCardId).toLongLong();
    edDAH000->setFocus(Qt::OtherFocusReason);
    if (FOldId <= 0) {
        ClearForm();
        return;
    }
    try {
        // the record as it stands, before the fields are filled from it: the change is refused when
        // it changes meanwhile
        FLoaded = RecordAsLoaded::read(FOldId);
        Query old;
        old.SetSQL(CardChange::oldRecordSql());
        old.setParam(QStringLiteral("DAXXID"), FOldId);
        old.Open();
        // With no row, the fields keep their previous content and the function returns before the
        // final button check.
        if (old.IsEmpty())
            return;
        const auto field = [&old](const char *name) {
            return old.FieldByName(QLatin1String(name)).AsString();
        };
        const std::pair<QLineEdit *, const char *> filled[] = {
            {edZCDM00, "SBBH00"}, {edSBMC00, "SBMC00"}, {edGG0000, "GG0000"}, {edXH0000, "XH0000"},
            {edJLDW00, "JLDW00"}, {edSYLX00, "SYNX00"}, {edSL0000, "SL0000"}, {edGRJ000, "DJ0000"},
            {edAZFY00, "AZFY00"}, {edFJFY00, "FJFY00"}, {edZCJE00, "YZ0000"}, {edQCZJ00, "QCZJ00"},
            {edLJZJ00, "LJZJ00"}, {edJZ0000, "JZ0000"}, {edJCZ000, "JCZL00"}, {edXBJF00, "XBJE00"},
            {edZCJF00, "ZCJE00"}, {edQTJF00, "QTJFJE"}, {edYZJL00, "YZJL00"}, {edFPH000, "FPH000"},
            {edCCBH00, "CCBH00"}, {edHTH000, "HTH000"}, {edRKDH00, "RKDH00"}};
        for (const auto &[edit, name] : filled) {
            // Signals are blocked so loading the price does not fire its textChanged handler,
            // which would rebalance the funds against a half-loaded value.
            const QSignalBlocker quiet(edit);
            edit->setText(field(name));
        }
        // what value changes gave the asset beyond its price and costs stays in its value
        FRevaluation =
            CardChange::revaluationCents(field("YZ0000"), field("DJ0000"), field("AZFY00"), field("FJFY00"));
        const std::pair<TInputEditBDE *, const char *> names[] = {
            {edJGR000, "BGRXM0"}, {edCFD000, "CFDDMC"}, {edBMMC00, "SSBMMC"}, {edGHCJ00, "GHDWMC"}};
        // Clearing the result lists keeps KeepPicked from reading a stale pick for these names;
        // their numbers come from the record.
        for (const auto &[edit, name] : names) {
            edit->ResultList.clear();
            edit->setText(field(name));
        }
        // Ids come from the record, and a blank or 0 becomes null, so UpdateConfirmButton refuses
        // until a location is picked.
        FLocation = orNull(old.FieldByName(QStringLiteral("CFDD00")).Value());
        FSupplier = orNull(old.FieldByName(QStringLiteral("GHDWID")).Value());
        FDepartment = orNull(old.FieldByName(QStringLiteral("SSBM00")).Value());
        ShowStoreState(AssetEditRules::inStore(field("KCBZ00")));
        // the custodian and the manufacturer stay the record's unless others are picked
        FCustodian = FManufacturer = QVariant();
        // the new card starts as not depreciating, its rate shown as the record has it: the user
        // chooses "是" for one that goes on depreciating (the books follow the flag the new card
        // takes)
        {
            const QSignalBlocker quiet(edSFJT00);
            edSFJT00->setCurrentText(QStringLiteral("否"));
        }
        const std::pair<QComboBox *, const char *> lists[] = {{edZJFF00, "ZJFFMC"}, {edWHZT00, "WHQKMC"},
                                                              {edJDLB00, "JDLBMC"}, {edJJYT00, "JJYT00"},
                                                              {edCGFS00, "CGFSMC"}, {edZLDJ00, "ZLDJ00"}};
        for (const auto &[box, name] : lists)
            if (!field(name).isEmpty())
                box->setCurrentText(field(name));
        const std::pair<QDateEdit *, const char *> dates[] = {
            {edRZRQ00, "RZRQ00"}, {edQYRQ00, "QYRQ00"}, {edFPRQ00, "FPRQ00"}, {edCCRQ00, "CCRQ00"}};
        for (const auto &[edit, name] : dates) {
            const QDate day = QDate::fromString(field(name), QStringLiteral("yyyyMMdd"));
            // A date the record lacks or cannot parse keeps today's date, as set by ClearForm.
            if (day.isValid())
                edit->setDate(day);
        }
        // A card without a factory date gets none later than its other dates: today would be
        // refused against an in-use date of the past.
        if (!QDate::fromString(field("CCRQ00"), QStringLiteral("yyyyMMdd")).isValid())
            edCCRQ00->setDate(std::min({edQYRQ00->date(), edFPRQ00->date(), edRZRQ00->date()}));
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), e.message());
    }
    UpdateConfirmButton();
}

void Tfrm_SBGL_ghkp::SpeedButton1Click()
{
    // The asset code is set only by PickOldCard, so this effectively requires an old card to be
    // picked first.
    const QString code = text(edZCDM00);
    if (code.isEmpty()) {
        MessageDialogs::showMessage(
            QStringLiteral("提示"),
            QStringLiteral("请先输入资产代码后,系统才能根据资产代码生成对应的卡片号!"),
            QMessageBox::Information);
        edGHZCDM->setFocus(Qt::OtherFocusReason);
        return;
    }
    try {
        // On a database error, the card number is left unchanged.
        edDAH000->setText(GetCardNo(code));
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), e.message());
        return;
    }
    // The document number is filled from the new card number only when empty, so later
    // regenerations do not change it.
    if (text(edDABH00).isEmpty())
        edDABH00->setText(edDAH000->text());
    UpdateConfirmButton();
}

void Tfrm_SBGL_ghkp::UpdateConfirmButton()
{
    // Confirm needs every starred field non-empty. List texts are trimmed, except edSFJT00, whose
    // items are fixed.
    bool filled = true;
    for (QLineEdit *edit : {edDAH000, edZCDM00, edGG0000, edXH0000, edJLDW00, edDABH00, edZCJE00})
        filled = filled && !text(edit).isEmpty();
    filled = filled && !delphiTrim(edJJYT00->currentText()).isEmpty() && !text(edFPH000).isEmpty() &&
             !text(edGRJ000).isEmpty() && !edSFJT00->currentText().isEmpty() &&
             !delphiTrim(edZJFF00->currentText()).isEmpty() &&
             !delphiTrim(edJDLB00->currentText()).isEmpty() && !delphiTrim(edWHZT00->currentText()).isEmpty();
    for (QLineEdit *edit :
         {edAZFY00, edFJFY00, edJCZ000, edQCZJ00, static_cast<QLineEdit *>(edJGR000), edSL0000})
        filled = filled && !text(edit).isEmpty();
    // a card in use names its using department; one of the store has none
    filled = filled && FLocation.toLongLong() > 0 &&
             (!rbInUse->isChecked() || (FDepartment.toLongLong() > 0 && !text(edBMMC00).isEmpty()));
    BtnConfirm->setEnabled(filled);
}

void Tfrm_SBGL_ghkp::RecalcValues()
{
    // Recomputes from the typed texts through CardChange::recalc, with GetMonthDepreciationRate
    // supplying the monthly rate. FRevaluation carries value changes the record had beyond its
    // price and costs.
    CardChange::Values values;
    values.price = edGRJ000->text();
    values.installation = edAZFY00->text();
    values.additional = edFJFY00->text();
    values.revaluation = FRevaluation;
    values.assetValue = edZCJE00->text();
    values.accumulated = edLJZJ00->text();
    values.residual = edJCZ000->text();
    values.years = edSYLX00->text();
    values.depreciates = edSFJT00->currentText() != QStringLiteral("否");
    values.inUseDate = edQYRQ00->date();
    values.today = OracleFunctions::serverNow().date();
    const CardChange::Computed computed = CardChange::recalc(values, &GetMonthDepreciationRate);
    edZCJE00->setText(computed.assetValue);
    // A net value is written only when recalc returns one; the other computed fields are always
    // overwritten, even with empty text.
    if (!computed.netValue.isEmpty())
        edJZ0000->setText(computed.netValue);
    edYZJL00->setText(computed.rate);
    edYZJJE0->setText(computed.monthly);
    edBLZJ00->setText(computed.yearDepreciation);
    // An empty opening depreciation becomes "0" so the starred field counts as filled.
    if (text(edQCZJ00).isEmpty())
        edQCZJ00->setText(QStringLiteral("0"));
}

QVariantHash Tfrm_SBGL_ghkp::ProcedureParams(const QString &assetValue, const QString &rate,
                                             const QString &net) const
{
    const QVariant null;
    // Builds the card-change parameters. Quantity is fixed at 1, the depreciation flag is passed
    // as "1" for 是 and "2" otherwise, and empty accumulated depreciation becomes "0".
    // Manufacturer, supplier and custodian are passed as null when unpicked, and FLoaded goes
    // under RecordAsLoaded's parameter name. Location and department are passed as they are.
    return {{QStringLiteral("AD_DAXXID"), FOldId},
            {QStringLiteral("AD_GHHDAB"), text(edDAH000)},
            {QStringLiteral("AS_SYBZ00"), QStringLiteral("1")},
            {QStringLiteral("AS_FPH000"), edFPH000->text()},
            {QStringLiteral("AS_FPRQ00"), ymd(edFPRQ00)},
            {QStringLiteral("AS_HTH000"), edHTH000->text()},
            {QStringLiteral("AD_RCMXID"), null},
            {QStringLiteral("AD_SBID00"), null},
            {QStringLiteral("AS_SBMC00"), null},
            {QStringLiteral("AS_JLDW00"), null},
            {QStringLiteral("AD_SYNX00"), null},
            {QStringLiteral("AS_GG0000"), null},
            {QStringLiteral("AS_XH0000"), null},
            {QStringLiteral("AD_SL0000"), 1},
            {QStringLiteral("AD_DJ0000"), text(edGRJ000)},
            {QStringLiteral("AD_FJFY00"), text(edFJFY00)},
            {QStringLiteral("AD_AZFY00"), text(edAZFY00)},
            {QStringLiteral("AD_YZ0000"), assetValue},
            {QStringLiteral("AD_JCZL00"), text(edJCZ000)},
            {QStringLiteral("AD_QCZJ00"), text(edQCZJ00)},
            {QStringLiteral("AD_SHJSZJ"),
             edSFJT00->currentText() == QStringLiteral("是") ? QStringLiteral("1") : QStringLiteral("2")},
            {QStringLiteral("AS_ZJFFMC"), delphiTrim(edZJFF00->currentText())},
            {QStringLiteral("AD_YZJL00"), rate},
            {QStringLiteral("AD_LJZJ00"), text(edLJZJ00).isEmpty() ? QStringLiteral("0") : text(edLJZJ00)},
            {QStringLiteral("AD_JZ0000"), net},
            {QStringLiteral("AD_CJID00"), orNull(FManufacturer)},
            {QStringLiteral("AD_GHDWID"), orNull(FSupplier)},
            {QStringLiteral("AD_CFDD00"), FLocation},
            {QStringLiteral("AD_SSBM00"), FDepartment},
            {QStringLiteral("AD_KSSYSL"), null},
            {QStringLiteral("AD_CGR000"), null},
            {QStringLiteral("AD_YSR000"), null},
            {QStringLiteral("AD_BGR000"), orNull(FCustodian)},
            {QStringLiteral("AD_XBJE00"), text(edXBJF00)},
            {QStringLiteral("AD_ZCJE00"), text(edZCJF00)},
            {QStringLiteral("AD_QTJFJE"), text(edQTJF00)},
            {QStringLiteral("AS_FJBZ00"), null},
            {QStringLiteral("AS_CCBH00"), edCCBH00->text()},
            {QStringLiteral("AS_CCRQ00"), ymd(edCCRQ00)},
            {QStringLiteral("AS_QYRQ00"), ymd(edQYRQ00)},
            {QStringLiteral("AS_RZRQ00"), null},
            {QStringLiteral("AS_ZLDJ00"), edZLDJ00->currentText()},
            {QStringLiteral("AS_JJYT00"), delphiTrim(edJJYT00->currentText())},
            {QStringLiteral("AS_CGFS00"), delphiTrim(edCGFS00->currentText())},
            {QStringLiteral("AS_WHQK00"), delphiTrim(edWHZT00->currentText())},
            {QStringLiteral("AS_LRRQ00"),
             OracleFunctions::serverNow().date().toString(QStringLiteral("yyyyMMdd"))},
            {QStringLiteral("AD_LRR000"), LoginState.CurUserID},
            {RecordAsLoaded::kParameter, FLoaded}};
}

void Tfrm_SBGL_ghkp::BtnConfirmClick()
{
    CardChange::Input input;
    input.made = edCCRQ00->date();
    input.inUse = edQYRQ00->date();
    input.invoiced = edFPRQ00->date();
    input.posted = edRZRQ00->date();
    input.inUseState = rbInUse->isChecked();
    input.department = edBMMC00->text();
    for (QComboBox *box : {edJJYT00, edCGFS00, edWHZT00, edZJFF00, edJDLB00}) {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        input.lists.append({box->currentText(), items});
    }
    input.assetValue = edZCJE00->text();
    for (QLineEdit *edit : NumberFields())
        input.numbers.append({edit->objectName(), edit->text()});
    // Checks dates, department, list choices and amounts in one place; a refusal carries its own
    // caption, message and the object name of the field to focus.
    const CardChange::Refusal refusal = CardChange::check(input);
    if (refusal.refused()) {
        MessageDialogs::showMessage(refusal.caption, refusal.message, QMessageBox::Warning);
        if (auto *field = findChild<QWidget *>(refusal.field))
            field->setFocus(Qt::OtherFocusReason);
        return;
    }
    // the rate and the value passed are the asset value shown (资产原值, which follows the price and
    // costs typed and keeps what value changes gave the asset), not price + costs alone: a card
    // change that leaves the price leaves the asset's value
    const QString assetValue = AssetRecordRules::fixed2(AssetRecordRules::cents(text(edZCJE00)));
    QString rate = QStringLiteral("0.00");
    // With depreciation, the rate is recomputed from the shown asset value, residual, years and
    // in-use date only; price and costs are not passed here.
    if (edSFJT00->currentText() != QStringLiteral("否")) {
        CardChange::Values values;
        values.assetValue = assetValue;
        values.residual = edJCZ000->text();
        values.years = edSYLX00->text();
        values.depreciates = true;
        values.inUseDate = edQYRQ00->date();
        values.today = OracleFunctions::serverNow().date();
        const CardChange::Computed computed = CardChange::recalc(values, &GetMonthDepreciationRate);
        rate = computed.rate;
        edYZJL00->setText(computed.rate);
        edYZJJE0->setText(computed.monthly);
        // A rate of zero cents refuses the change and leaves focus on the rate field.
        if (AssetRecordRules::cents(rate) == 0) {
            MessageDialogs::showMessage(QStringLiteral("非法数据"),
                                        QStringLiteral("您所输入的数据不完整,系统无法计算出月折旧率!"),
                                        QMessageBox::Warning);
            edYZJL00->setFocus(Qt::OtherFocusReason);
            return;
        }
    } else {
        // Without depreciation, rate and monthly amount are both sent and shown as 0.00.
        edYZJL00->setText(rate);
        edYZJJE0->setText(rate);
    }
    // The card number is generated when still blank; a database error stops the change before
    // anything is sent.
    if (text(edDAH000).isEmpty()) {
        try {
            edDAH000->setText(GetCardNo(text(edZCDM00)));
        } catch (const DbError &e) {
            ShowErrorMessage(QStringLiteral("提示"), e.message());
            return;
        }
    }
    // The net value comes from the asset value and the accumulated depreciation, with a blank
    // accumulated value counted as 0.
    const QString net = AssetRecordRules::netValue(assetValue, text(edLJZJ00).isEmpty() ? QStringLiteral("0")
                                                                                        : text(edLJZJ00));
    const CardChange::Outcome outcome = CardChange::change(ProcedureParams(assetValue, rate, net));
    if (!outcome.changed) {
        // a card changed since it was picked is told as such: what changed, and to pick it again
        if (RecordAsLoaded::isChangedRefusal(outcome.detail))
            MessageDialogs::showMessage(QStringLiteral("提示"), outcome.refusal, QMessageBox::Warning,
                                        outcome.detail);
        else
            MessageDialogs::showMessage(
                QStringLiteral("提示"), QStringLiteral("卡片更换失败,检查是否信息输入不完整!!"),
                QMessageBox::Critical,
                outcome.refusal +
                    (outcome.detail.isEmpty() ? QString() : QStringLiteral("\n") + outcome.detail));
        return;
    }
    MessageDialogs::Message question;
    question.caption = QStringLiteral("操作提示");
    question.text = QStringLiteral("恭喜,卡片更换成功!是否继续更换下一个资产吗?");
    question.icon = QMessageBox::Question;
    question.buttons = QMessageBox::Yes | QMessageBox::No;
    // Yes clears the form for the next card without closing; No closes the window.
    if (MessageDialogs::ask(question) == QMessageBox::Yes)
        ClearForm();
    else
        close();
}
