/*
 * Dialog that records a change to an asset's value or service life. Its editable fields take the
 * kind of change, the new life and value, the reason and the split of the new value among three
 * funds, and the radio buttons choose between re-depreciating and catching up. Every edit runs
 * edZJLBMCChange, which enables saving and recomputes the new monthly rate. BtnSaveClick
 * validates, builds a ValueChange, saves it through a stored procedure and may print the change
 * report. The catch-up rate reads m_accumulated and m_months, so SetLJZJJE and SetYZJYF0 must be
 * called before edits reach it.
 */
#include "UnitZIZI_DAXX00_ADCL00.h"

#include "AssetFormKit.h"
#include "AssetNumbers.h"
#include "AssetRecordRules.h"
#include "AssetWindows.h"
#include "DbError.h"
#include "HisPublic.h"
#include "InHouseEdits.h"
#include "MessageDialogs.h"
#include "Money.h"
#include "Query.h"
#include "ReportDefinition.h"
#include "ReportPreviewDialog.h"
#include "StoredProc.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "TextUtil.h"
#include "UnitMessage.h"
#include "ValueChangeRules.h"
#include "AmountInput.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using TextUtil::delphiTrim;

TfrmZIZI_DAXX00_ADCL00::TfrmZIZI_DAXX00_ADCL00(QWidget *parent)
    : AssetEventDialog(QStringLiteral("frmZIZI_DAXX00_ADCL00"), QStringLiteral("固定资产增值、销减处理"),
                       parent)
{
    setFieldColumns(3);
    edDAH000 = addHeaderLine(QStringLiteral("edDAH000"), QStringLiteral("卡片号"));
    edZCMC00 = addHeaderLine(QStringLiteral("edZCMC00"), QStringLiteral("资产名称"));
    edGG0000 = addHeaderLine(QStringLiteral("edGG0000"), QStringLiteral("规格"));
    edXH0000 = addHeaderLine(QStringLiteral("edXH0000"), QStringLiteral("型号"));
    edJCZL00 = addHeaderLine(QStringLiteral("edJCZL00"), QStringLiteral("净残值(%)"));
    edSYNX00 = addHeaderLine(QStringLiteral("edSYNX00"), QStringLiteral("使用年限"));
    edYZ0000 = addHeaderLine(QStringLiteral("edYZ0000"), QStringLiteral("资产原值"));
    edYYZL00 = addHeaderLine(QStringLiteral("edYYZL00"), QStringLiteral("月折旧率"));
    edXBJE00 = addHeaderLine(QStringLiteral("edXBJE00"), QStringLiteral("其中:财政"));
    edQTJFJE = addHeaderLine(QStringLiteral("edQTJFJE"), QStringLiteral("科教项目资金"));
    edZCJE00 = addHeaderLine(QStringLiteral("edZCJE00"), QStringLiteral("其他资金"));
    edXBJE00_ZJ = addHeaderLine(QStringLiteral("edXBJE00_ZJ"), QStringLiteral("已折旧:财政"));
    edQTJFJE_ZJ = addHeaderLine(QStringLiteral("edQTJFJE_ZJ"), QStringLiteral("科教项目资金"));
    edZCJE00_ZJ = addHeaderLine(QStringLiteral("edZCJE00_ZJ"), QStringLiteral("其他资金"));
    // Holds the record id that both the save and the print read.
    edDAID00 = addHiddenField(QStringLiteral("edDAID00"));
    // The combo stays empty until the first show fills it.
    edZJLBMC = addField(QStringLiteral("edZJLBMC"), QStringLiteral("增减方式"), new QComboBox(this));
    edSYNX01 = addField(QStringLiteral("edSYNX01"), QStringLiteral("变动后年限"), new QLineEdit(this));
    edYZ0001 = addField(QStringLiteral("edYZ0001"), QStringLiteral("变动后原值"), new QLineEdit(this));
    edXYZJL0 = addField(QStringLiteral("edXYZJL0"), QStringLiteral("新月折旧率"), new QLineEdit(this));
    edXYZJL0->setReadOnly(true);
    edXYZJL0->setFocusPolicy(Qt::ClickFocus); // computed: nothing to type, not in the tab order
    edBDYY00 = addField(QStringLiteral("edBDYY00"), QStringLiteral("调整原因"), new QLineEdit(this));
    edBZ0000 = addField(QStringLiteral("edBZ0000"), QStringLiteral("备注"), new QLineEdit(this));
    edXBJE01 = addField(QStringLiteral("edXBJE01"), QStringLiteral("其中：财政(&C)"), new QLineEdit(this));
    edQTJFJE1 =
        addField(QStringLiteral("edQTJFJE1"), QStringLiteral("科教项目资金(&K)"), new QLineEdit(this));
    edZCJE01 = addField(QStringLiteral("edZCJE01"), QStringLiteral("其他资金(&Q)"), new QLineEdit(this));
    // the funds balance one another, so one may come out below zero
    const std::pair<QLineEdit *, const char *> funds[] = {
        {edXBJE01, "财政资金"}, {edQTJFJE1, "科教项目资金"}, {edZCJE01, "其他资金"}};
    for (const auto &[edit, label] : funds) {
        edit->setFocusPolicy(Qt::ClickFocus); // editable, not in the tab order of the other fields
        AmountInput::accept(edit, QString::fromUtf8(label), true);
    }
    // The keyboard reaches the split by the captions' letters (or the sum check) and goes on among it.
    AssetFormKit::tabAmong({edXBJE01, edQTJFJE1, edZCJE01});
    // 资产补提 is checked by default, so the catch-up rate applies unless 重新折旧 is chosen.
    auto *radios = new QHBoxLayout;
    RRbtnCT = new QRadioButton(QStringLiteral("重新折旧"), this);
    RRbtnCT->setObjectName(QStringLiteral("RRbtnCT"));
    RRBtnBT = new QRadioButton(QStringLiteral("资产补提"), this);
    RRBtnBT->setObjectName(QStringLiteral("RRBtnBT"));
    RRBtnBT->setChecked(true);
    radios->addWidget(RRbtnCT);
    radios->addWidget(RRBtnBT);
    radios->addStretch(1);
    body()->addLayout(radios);
    // The dialog's cancel button is renamed and serves as the exit button.
    BtnExit = BtnCancel;
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    BtnExit->setText(QStringLiteral("退出(&X)"));
    AmountInput::accept(edYZ0001, QStringLiteral("变动后原值"));
    resize(640, 360);

    // Every field that feeds the enable rule or the rate runs the same slot, including the
    // computed rate itself and both radios.
    connect(edZJLBMC, &QComboBox::currentTextChanged, this, &TfrmZIZI_DAXX00_ADCL00::edZJLBMCChange);
    for (QLineEdit *edit : {edSYNX01, edYZ0001, edBDYY00, edBZ0000, edXYZJL0})
        connect(edit, &QLineEdit::textChanged, this, &TfrmZIZI_DAXX00_ADCL00::edZJLBMCChange);
    connect(RRbtnCT, &QRadioButton::clicked, this, &TfrmZIZI_DAXX00_ADCL00::edZJLBMCChange);
    connect(RRBtnBT, &QRadioButton::clicked, this, &TfrmZIZI_DAXX00_ADCL00::edZJLBMCChange);
    connect(BtnSave, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_ADCL00::BtnSaveClick);
    new TFormKey(this);
}

// Accumulated depreciation for the catch-up rate, held in currency units and converted to cents
// where it is used.
void TfrmZIZI_DAXX00_ADCL00::SetLJZJJE(double amount)
{
    m_accumulated = amount;
}

// Months already depreciated, passed on to the catch-up rate.
void TfrmZIZI_DAXX00_ADCL00::SetYZJYF0(int months)
{
    m_months = months;
}

// The amounts go to ValueChangeRules in cents. When no rate comes back, the user is warned and 0
// is returned, which BtnSaveClick then refuses to save.
double TfrmZIZI_DAXX00_ADCL00::GetMonthZJL_FK(double value, double residualPercent, double accumulated,
                                              double years, int months)
{
    const std::optional<double> rate = ValueChangeRules::catchUpMonthlyRate(
        Money::toCents(value), residualPercent, Money::toCents(accumulated), years, months);
    if (rate)
        return *rate;
    MessageDialogs::Message m;
    m.caption = QStringLiteral("严重警告");
    m.text = QStringLiteral("系统无法计算出月折旧率的值,请核对您所输入的项目是否正确!");
    m.icon = QMessageBox::Question;
    m.buttons = QMessageBox::Ok;
    MessageDialogs::ask(m);
    return 0;
}

void TfrmZIZI_DAXX00_ADCL00::showEvent(QShowEvent *event)
{
    // The kinds are read only on the first show, and later shows reuse them.
    if (!m_filled) {
        m_filled = true;
        try {
            Query query;
            query.SetSQL(QStringLiteral(" select  *  from  VW_SB_ZDLBZD  "));
            query.Open();
            QStringList kinds;
            for (query.First(); !query.Eof(); query.Next())
                kinds << delphiTrim(query.FieldByName(QStringLiteral("MC0000")).AsString());
            // Blocked so that filling the list and clearing the selection do not run
            // edZJLBMCChange; index -1 leaves no kind chosen.
            const QSignalBlocker block(edZJLBMC);
            edZJLBMC->addItems(kinds);
            edZJLBMC->setCurrentIndex(-1);
        } catch (const DbError &e) {
            // After a failed query the combo stays empty, so no kind can be chosen and saving
            // cannot be enabled.
            ShowErrorMessage(windowTitle(), e.message(), e.sql());
        }
    }
    AssetEventDialog::showEvent(event);
}

void TfrmZIZI_DAXX00_ADCL00::edZJLBMCChange()
{
    using AssetRecordRules::isBlank;
    // Saving needs a kind, a new life, a new value and a reason; the fund split and the remark are
    // checked only when saving.
    BtnSave->setEnabled(!isBlank(edZJLBMC->currentText()) && !isBlank(edSYNX01->text()) &&
                        !isBlank(edYZ0001->text()) && !isBlank(edBDYY00->text()));
    const QString life = delphiTrim(edSYNX01->text());
    const QString value = delphiTrim(edYZ0001->text());
    // Without a usable life, value and kind, the previously computed rate stays in edXYZJL0.
    if (life.isEmpty() || value.isEmpty() || life == QLatin1String("0") || value == QLatin1String("0") ||
        isBlank(edZJLBMC->currentText()) || !Money::inRange(value.toDouble()))
        return;
    const QString split = AssetFormKit::priceSplitSwitch();
    double rate = 0;
    // The catch-up rate is used only with 补提 checked and either Param_WZ_YYGXH equal to 1 or the
    // split switch not N. Otherwise the straight rate comes from the residual percentage and the
    // life; for example, 5 (%) is passed as 0.05.
    if (RRBtnBT->isChecked() && (Param_WZ_YYGXH == QLatin1String("1") || split != QLatin1String("N")))
        rate = GetMonthZJL_FK(value.toDouble(), delphiTrim(edJCZL00->text()).toDouble(), m_accumulated,
                              life.toDouble(), m_months);
    else
        rate = GetMonthDepreciationRate(delphiTrim(edJCZL00->text()).toDouble() / 100, life.toDouble());
    // edXYZJL0's textChanged is wired to this slot, and blocking it keeps writing the rate from
    // running the slot again.
    const QSignalBlocker block(edXYZJL0);
    edXYZJL0->setText(QString::number(rate, 'f', 4));
}

namespace {

void tell(const QString &caption, const QString &text, QWidget *focus)
{
    MessageDialogs::showMessage(caption, text, QMessageBox::Warning);
    if (focus)
        FocusAsEnter(focus); // its text selected: what is typed replaces it
}

} // namespace

void TfrmZIZI_DAXX00_ADCL00::BtnSaveClick()
{
    bool ok = false;
    // The life must parse as a number and must not be zero; a bad entry is cleared before the
    // warning.
    const double life = delphiTrim(edSYNX01->text()).toDouble(&ok);
    if (!ok) {
        edSYNX01->clear();
        tell(QStringLiteral("警告"), QStringLiteral("请输入数值型数据!"), edSYNX01);
        return;
    }
    if (life == 0) {
        edSYNX01->clear();
        tell(QStringLiteral("警告"), QStringLiteral("非法数据!系统不允许使用年限为0!"), edSYNX01);
        return;
    }
    // Amount rules on the new value and the three funds; a fault names the field to focus, which
    // is looked up by object name and only warns if none matches.
    ValueChangeRules::ValueChange change;
    change.value = edYZ0001->text();
    change.fiscal = edXBJE01->text();
    change.science = edQTJFJE1->text();
    change.other = edZCJE01->text();
    if (const ValueChangeRules::AmountFault fault = ValueChangeRules::checkAmounts(change);
        !fault.message.isEmpty()) {
        tell(QStringLiteral("系统提示"), fault.message, findChild<QWidget *>(fault.field));
        return;
    }
    // The comparison is done in cents. An unchanged value together with an unchanged life leaves
    // nothing to save, but changing either one alone is enough.
    const qint64 value = Money::toCents(delphiTrim(edYZ0001->text()));
    if (life == delphiTrim(edSYNX00->text()).toDouble() &&
        value == Money::toCents(delphiTrim(edYZ0000->text()))) {
        tell(QStringLiteral("系统提示"),
             QStringLiteral("操作失败! 原因:固定资产的原值没有发生变动,同时,其使用年限也没有发生变动!"),
             edSYNX01);
        return;
    }
    // The residual percentage may be at most 100.
    if (delphiTrim(edJCZL00->text()).toDouble() > 100) {
        tell(QStringLiteral("系统提示"),
             QStringLiteral("非法数据! 净残值率的值不能操作百分百,请与系统管理员联系!"), edJCZL00);
        return;
    }
    // The funds must add up to the new value exactly in cents; for example, 600.00 + 300.00 +
    // 100.00 = 1000.00 is checked as 60000 + 30000 + 10000 = 100000.
    if (Money::toCents(delphiTrim(edXBJE01->text())) + Money::toCents(delphiTrim(edQTJFJE1->text())) +
            Money::toCents(delphiTrim(edZCJE01->text())) !=
        value) {
        tell(QStringLiteral("系统提示"),
             QStringLiteral("操作失败! 原因:固定资产的 变动后原值<>其中：财政+科教项目资金+其他资金 !"),
             edXBJE01);
        return;
    }
    // The saved rate is the one shown, as edZJLBMCChange last computed it.
    const double rate = delphiTrim(edXYZJL0->text()).toDouble();
    if (!(rate > 0)) { // a rate that could not be computed is not saved
        tell(QStringLiteral("严重警告"),
             QStringLiteral("系统无法计算出月折旧率的值,请核对您所输入的项目是否正确!"), edYZ0001);
        return;
    }
    BtnSave->setEnabled(false);
    // Only re-depreciation asks for confirmation, since it deletes the old depreciation records.
    const bool redepreciate = RRbtnCT->isChecked();
    if (redepreciate && !AskQuestion(QStringLiteral("重新折旧将调整资产原值且删除旧的折旧记录，是否继续？"),
                                     QStringLiteral("操作提示")))
        return;
    // The record id comes from the hidden field, and text that is not a number gives 0.
    change.record = edDAID00->text().toLongLong();
    change.kind = edZJLBMC->currentText();
    change.life = edSYNX01->text();
    change.monthlyRate = rate;
    change.reason = edBDYY00->text();
    change.remark = edBZ0000->text();
    StoredProc proc;
    ValueChangeRules::setValueChangeParams(proc, change, redepreciate);
    // the question is asked while the window still shows what was saved
    saveThrough(proc, [this] {
        // The print reads the record id again from the hidden field.
        if (AskQuestion(QStringLiteral("是否打印?"), QStringLiteral("询问")))
            PrintZCBDQKKP(delphiTrim(edDAID00->text()));
    });
}

void TfrmZIZI_DAXX00_ADCL00::PrintZCBDQKKP(const QString &record)
{
    // A blank record id prints nothing.
    if (delphiTrim(record).isEmpty())
        return;
    // The template is looked up in the current working directory.
    const QString file = QDir::current().filePath(QStringLiteral("资产增减变动情况表.fr3"));
    if (!QFileInfo::exists(file)) {
        ShowInfo(QStringLiteral("资产增减变动情况表.fr3模板文件不存在，请和管理员联系！"));
        return;
    }
    try {
        ReportDefinition report = ReportDefinition::load(file);
        // The hospital name fills the report's MemoYYMC memo before rendering.
        report.SetMemoText(QStringLiteral("MemoYYMC"), LoginState.HospitalName);
        Query query2;
        query2.SetSQL(ValueChangeRules::changeReportSql());
        // The report's rows are those of the record whose DAXXID matches.
        query2.setParam(QStringLiteral("DAXXID"), delphiTrim(record).toLongLong());
        query2.Open();
        ReportPreviewDialog preview;
        preview.setDocument(report.render(query2));
        MessageDialogs::execDialog(preview);
    } catch (const ReportDefinitionError &e) {
        ShowErrorMessage(QStringLiteral("警告"), QStringLiteral("打印出现故障!请稍后重试!"), e.message());
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("警告"), QStringLiteral("打印出现故障!请稍后重试!"), e.message());
    }
}
