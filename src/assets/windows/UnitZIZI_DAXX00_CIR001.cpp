/*
 * A modal search dialog for fixed assets. The constructor lays out text fields, drop-down lists,
 * lookups, five check-boxed date ranges and two value ranges. The first showing fills the lists
 * from the code views and sets every date to the server's day. On OK every field is copied into an
 * AssetQueryRules::ConditionInput, and dialogConditions turns it into the conditions kept in
 * m_conditions. A non-numeric amount or a database error keeps the dialog open; only success
 * accepts it, while Cancel rejects it without touching m_conditions.
 */
#include "UnitZIZI_DAXX00_CIR001.h"
#include "DateEdit.h"

#include "AssetFormKit.h"
#include "AssetQueryRules.h"
#include "CellLookup.h"
#include "DbError.h"
#include "HisPublic.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "SysLogin.h"
#include "TextUtil.h"
#include "AmountInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Asset-name lookup columns over BM_SBBM00, with SBBH00 and SBMC00 as the code and text fields.
const QList<LookupEdits::LookupColumn> kAssetNames = {
    {"SBMC00", "名称", 140, true},    {"SBBH00", "编号", 90, true},      {"PYSM00", "拼音编码", 60, true},
    {"WBSM00", "五笔编码", 60, true}, {"JLDW00", "单位", 40, true},      {"SYLX00", "使用年限", 60, true},
    {"SBLBID", "类别", 40, false},    {"TJLBID", "统计类别", 40, false}, {"SBID00", "编号", 40, false},
};
// These columns are shared by the manufacturer and supplier lookups over VW_SB_CJ0000.
const QList<LookupEdits::LookupColumn> kMakers = {
    {"CJMC00", "厂家名称", 160, true}, {"CJBH00", "编号", 60, true},  {"PYSM00", "拼音编码", 60, true},
    {"WBSM00", "五笔编码", 60, true},  {"CJID00", "编号", 40, false},
};
// Department lookup columns over BM_BMBM00 for the using department.
const QList<LookupEdits::LookupColumn> kDepartments = {
    {"BMMC00", "部门名称", 140, true}, {"BH0000", "编号", 60, true},  {"PYSM00", "拼音编码", 60, true},
    {"WBSM00", "五笔编码", 60, true},  {"BMBH00", "编号", 40, false},
};
// Storage-location lookup columns over vw_SB_BMBM00; BtnOKClick reads a location id from the fifth
// entry of this lookup's result list.
const QList<LookupEdits::LookupColumn> kLocations = {
    {"BMMC00", "名称", 140, true},    {"BH0000", "编号", 60, true}, {"PYSM00", "拼音编码", 60, true},
    {"WBSM00", "五笔编码", 60, true}, {"BMBH00", "ID", 40, false},
};

// The drop-down list of a code list's names; no empty entry, nothing chosen.
void fillList(QComboBox *combo, const QString &sql, const QString &field, const QVariantHash &params = {})
{
    combo->clear();
    // The list is cleared before the query opens, so an error from opening leaves it empty and
    // reaches the caller.
    Query query;
    query.SetSQL(sql);
    // Each parameter is bound by name, e.g. CKBH00 for the two category lists.
    for (auto it = params.begin(); it != params.end(); ++it)
        query.setParam(it.key(), it.value());
    query.Open();
    for (query.First(); !query.Eof(); query.Next())
        combo->addItem(query.FieldByName(field).AsString());
    // Index -1 makes currentText() empty, which BtnOKClick passes on as an empty choice.
    combo->setCurrentIndex(-1);
}

AssetQueryRules::DateRange rangeOf(const QCheckBox *check, const QDateEdit *from, const QDateEdit *to)
{
    // The box state travels with both dates, which are read even when the range is off; the rules
    // receive all three.
    return {check->isChecked(), from->date(), to->date()};
}

} // namespace

TfrmZIZI_DAXX00_CIR001::TfrmZIZI_DAXX00_CIR001(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmZIZI_DAXX00_CIR001"));
    setWindowTitle(QStringLiteral("固定资产查询"));
    auto *outer = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    outer->addLayout(grid);
    int at = 0;
    // Two caption/field pairs share a row: item at goes to row at/2 and label column at%2*2, e.g.
    // at=3 puts the label at row 1, column 2 and the field at column 3. The lambda captures grid
    // and at by reference.
    const auto place = [&](const char *caption, QWidget *field, const char *name) {
        field->setObjectName(QLatin1String(name));
        const int row = at / 2;
        const int column = at % 2 * 2;
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), row, column);
        grid->addWidget(field, row, column + 1);
        ++at;
    };
    const auto list = [&](const char *caption, const char *name) {
        auto *combo = new QComboBox(this);
        place(caption, combo, name);
        return combo;
    };
    const auto edit = [&](const char *caption, const char *name) {
        auto *line = new QLineEdit(this);
        place(caption, line, name);
        return line;
    };
    // A lookup gets its table, columns and code/text fields before it is placed.
    const auto lookup = [&](const char *caption, const char *name, const char *table,
                            const QList<LookupEdits::LookupColumn> &fields, const char *code,
                            const char *text) {
        auto *input = new TInputEditBDE(this);
        LookupEdits::setUpLookup(input, QLatin1String(table), LookupEdits::lookupFields(fields),
                                 QLatin1String(code), QLatin1String(text));
        place(caption, input, name);
        return input;
    };
    edLBMC00 = list("资产类别", "edLBMC00");
    edDAH000 = edit("卡片号", "edDAH000");
    edZCMC00 = lookup("资产名称", "edZCMC00", "BM_SBBM00", kAssetNames, "SBBH00", "SBMC00");
    edTJLBMC = list("统计类别", "edTJLBMC");
    edGG0000 = edit("规格", "edGG0000");
    edXH0000 = edit("型号", "edXH0000");
    edJLDW00 = edit("计量单位", "edJLDW00");
    edCCBH00 = edit("出厂编号", "edCCBH00");
    edSCCJMC = lookup("生产厂家", "edSCCJMC", "VW_SB_CJ0000", kMakers, "CJBH00", "CJMC00");
    edSYNX00 = edit("使用年限", "edSYNX00");

    // The date ranges, each enabled by its check box.
    auto *dates = new QGridLayout;
    outer->addLayout(dates);
    int dateRow = 0;
    // Each range takes a row of its own holding the box, the caption, the from-date, 至 and the
    // to-date.
    const auto range = [&](const char *check, const char *caption, const char *label, QCheckBox *&box,
                           QDateEdit *&from, const char *fromName, QDateEdit *&to, const char *toName) {
        box = new QCheckBox(QString::fromUtf8(caption), this);
        box->setObjectName(QLatin1String(check));
        auto *first = new QLabel(QString::fromUtf8(label), this);
        auto *until = new QLabel(QStringLiteral("至"), this);
        from = new DateEdit(this);
        from->setObjectName(QLatin1String(fromName));
        to = new DateEdit(this);
        to->setObjectName(QLatin1String(toName));
        dates->addWidget(box, dateRow, 0);
        dates->addWidget(first, dateRow, 1);
        dates->addWidget(from, dateRow, 2);
        dates->addWidget(until, dateRow, 3);
        dates->addWidget(to, dateRow, 4);
        ++dateRow;
        const auto enable = [first, until, from, to](bool on) {
            for (QWidget *w : std::initializer_list<QWidget *>{first, until, from, to})
                w->setEnabled(on);
        };
        // Captions and pickers start disabled and then follow the box through toggled; the box
        // itself stays enabled.
        enable(false);
        connect(box, &QCheckBox::toggled, this, enable);
    };
    range("ckCSRQ", "按出厂日期(&C)", "出厂日期", ckCSRQ, edFromCSRQ, "edFromCSRQ", edToCSRQ, "edToCSRQ");
    range("ckRZRQ", "按入账日期(&G)", "入账日期", ckRZRQ, edFromRZRQ, "edFromRZRQ", edToRZRQ, "edToRZRQ");
    range("ckJYRQ", "按交用日期(&S)", "交用日期", ckJYRQ, edFromJYRQ, "edFromJYRQ", edToJYRQ, "edToJYRQ");
    range("ckBXJZ", "按保修期  (&B)", "保修日期", ckBXJZ, edFromBXJZ, "edFromBXJZ", edToBXJZ, "edToBXJZ");
    range("ckSHRQ", "按入库审核日期", "审核日期", ckSHRQ, edFromSHRQ, "edFromSHRQ", edToSHRQ, "edToSHRQ");

    auto *rest = new QGridLayout;
    outer->addLayout(rest);
    // Because place writes through the captured grid reference, reassigning grid and resetting at
    // starts the third block at row 0 of the new layout.
    grid = rest;
    at = 0;
    edJDLB00 = list("增减方式", "edJDLB00");
    edSYKSMC = lookup("使用科室", "edSYKSMC", "BM_BMBM00", kDepartments, "BH0000", "BMMC00");
    edSYZTMC = list("使用状态", "edSYZTMC");
    edCFDD00 = lookup("存放地点", "edCFDD00", "vw_SB_BMBM00", kLocations, "BH0000", "BMMC00");
    edGHDWMC = lookup("供货单位", "edGHDWMC", "VW_SB_CJ0000", kMakers, "CJBH00", "CJMC00");
    // Five items precede this, so at goes from 5 to 6; 原值 and its 至 then fill row 3 and 净值 with
    // its 至 fill row 4.
    at += at % 2; // each value range on a row of its own
    edFromYZ = edit("原值", "edFromYZ");
    edTOYZ00 = edit("至", "edTOYZ00");
    edFromJZ = edit("净值", "edFromJZ");
    edTOJZ00 = edit("至", "edTOJZ00");
    // Both ends of each value range get AmountInput handling under their range's caption.
    for (QLineEdit *value : {edFromYZ, edTOYZ00})
        AmountInput::accept(value, QStringLiteral("原值"));
    for (QLineEdit *value : {edFromJZ, edTOJZ00})
        AmountInput::accept(value, QStringLiteral("净值"));
    edWHZT00 = list("完好状态", "edWHZT00");
    edCGFS00 = list("采购方式", "edCGFS00");
    edSFJT00 = list("是否计提", "edSFJT00");
    edGJBM00 = edit("国家编码", "edGJBM00");

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnOK = new QPushButton(QStringLiteral("确定(&Q)"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    outer->addLayout(buttons);
    connect(BtnOK, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_CIR001::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmZIZI_DAXX00_CIR001::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow runs only on the first show, so showing the dialog again keeps the lists, dates and
    // choices from before.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmZIZI_DAXX00_CIR001::FormShow()
{
    m_conditions.clear();
    // Every picker starts at the database server's date, not the workstation's.
    const QDate today = OracleFunctions::serverNow().date();
    for (QDateEdit *picker : {edFromCSRQ, edToCSRQ, edFromRZRQ, edToRZRQ, edFromJYRQ, edToJYRQ, edFromBXJZ,
                              edToBXJZ, edFromSHRQ, edToSHRQ})
        picker->setDate(today);
    try {
        // The category and statistics-category lists hold the login department's entries plus
        // those with CKBH00 = 0.
        const QVariantHash office{{QStringLiteral("CKBH00"), LoginState.CurDeptID}};
        fillList(edLBMC00,
                 QStringLiteral(" select  *  from  VW_SB_SBLB00 where CKBH00 = :CKBH00 or CKBH00=0"),
                 QStringLiteral("SBLBMC"), office);
        fillList(edTJLBMC,
                 QStringLiteral(" select  *  from  VW_SB_SBTJLB where CKBH00= :CKBH00 or CKBH00=0 "),
                 QStringLiteral("TJLBMC"), office);
        fillList(edJDLB00, QStringLiteral(" select  *  from  VW_SB_ZDLBZD  "), QStringLiteral("MC0000"));
        fillList(edSYZTMC, QStringLiteral(" select  *  from  VW_SB_SYZTZD  "), QStringLiteral("MC0000"));
        fillList(edWHZT00, QStringLiteral(" select  *  from  VW_SB_WHQKZD  "), QStringLiteral("MC0000"));
        fillList(edCGFS00, QStringLiteral(" select  *  from  VW_SB_CGLBZD  "), QStringLiteral("MC0000"));
    } catch (const DbError &e) {
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
    }
    // The depreciation list is fixed and filled outside the try, so it is present even after a
    // database error.
    edSFJT00->clear();
    edSFJT00->addItems({QStringLiteral("是"), QStringLiteral("否")});
    edSFJT00->setCurrentIndex(-1);
}

void TfrmZIZI_DAXX00_CIR001::BtnOKClick()
{
    AssetQueryRules::ConditionInput in;
    // Drop-down values come from currentText(), which is empty while nothing is chosen; lookups
    // and line edits give their text.
    in.category = edLBMC00->currentText();
    in.card = edDAH000->text();
    in.assetName = edZCMC00->text();
    in.statCategory = edTJLBMC->currentText();
    in.specification = edGG0000->text();
    in.model = edXH0000->text();
    in.unit = edJLDW00->text();
    in.factoryNumber = edCCBH00->text();
    in.manufacturer = edSCCJMC->text();
    in.life = edSYNX00->text();
    in.factoryDate = rangeOf(ckCSRQ, edFromCSRQ, edToCSRQ);
    in.bookedDate = rangeOf(ckRZRQ, edFromRZRQ, edToRZRQ);
    in.inUseDate = rangeOf(ckJYRQ, edFromJYRQ, edToJYRQ);
    in.warranty = rangeOf(ckBXJZ, edFromBXJZ, edToBXJZ);
    in.reviewDate = rangeOf(ckSHRQ, edFromSHRQ, edToSHRQ);
    in.method = edJDLB00->currentText();
    in.department = edSYKSMC->text();
    in.status = edSYZTMC->currentText();
    in.location = edCFDD00->text();
    // The location id is taken only when the lookup's result list has a fifth entry that is not
    // blank after trimming; otherwise locationId keeps its default.
    if (edCFDD00->ResultList.size() > 4 && !TextUtil::delphiTrim(edCFDD00->ResultList.at(4)).isEmpty())
        in.locationId = TextUtil::delphiTrim(edCFDD00->ResultList.at(4)).toLongLong();
    in.supplier = edGHDWMC->text();
    in.valueFrom = edFromYZ->text();
    in.valueTo = edTOYZ00->text();
    in.netFrom = edFromJZ->text();
    in.netTo = edTOJZ00->text();
    in.condition = edWHZT00->currentText();
    in.procurement = edCGFS00->currentText();
    in.depreciates = edSFJT00->currentText();
    in.country = edGJBM00->text();
    try {
        const AssetQueryRules::ConditionResult result = AssetQueryRules::dialogConditions(in);
        // badNumberField holds an object name, so findChild can focus that field, e.g. edFromYZ.
        if (!result.badNumberField.isEmpty()) {
            MessageDialogs::showMessage(QStringLiteral("警告"),
                                        QStringLiteral("非法数据，请输入数值型数据！"), QMessageBox::Warning);
            if (auto *field = findChild<QWidget *>(result.badNumberField))
                field->setFocus(Qt::OtherFocusReason);
            return;
        }
        // m_conditions changes only here, after a result without a bad field; a warning or a
        // database error leaves it as it was and the dialog open.
        m_conditions = result.conditions;
    } catch (const DbError &e) {
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
        return;
    }
    // Accepting comes last, so whenever the dialog ends Accepted, m_conditions already holds the
    // new conditions.
    accept();
}
