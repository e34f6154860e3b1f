/*
 * Builds two dialogs on AssetEventDialog for one asset record: one records a new quality grade,
 * the other a new depreciation method with its annual rate. Both place the same eight header lines
 * through addHeader and keep the record id in a hidden field. On save, each fills a StoredProc
 * through ValueChangeRules and hands it to saveThrough. The grade dialog enables Save only while a
 * new grade is typed. The method dialog loads its method list on first show, recomputes the rate
 * whenever the chosen method changes, and enables Save only when method, reason and rate are all
 * non-blank.
 */
#include "UnitZIZI_DAXX00_ZLDJTZ.h"

#include "AssetRecordRules.h"
#include "DbError.h"
#include "HisPublic.h"
#include "InHouseEdits.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "StoredProc.h"
#include "TextUtil.h"
#include "UnitMessage.h"
#include "ValueChangeRules.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Returns the same edit so it can be made read-only inline, as an argument to addField.
QLineEdit *readOnly(QLineEdit *edit)
{
    edit->setReadOnly(true);
    return edit;
}

// Fills the eight shared header edits in one fixed order. A dialog passes itself twice: once as
// the builder whose addHeaderLine is called, and once as the AttributeHeader base that receives
// the pointers.
template <class Dialog> void addHeader(Dialog &d, AttributeHeader &h)
{
    h.edSYBMMC = d.addHeaderLine(QStringLiteral("edSYBMMC"), QStringLiteral("使用部门"));
    h.edDAH000 = d.addHeaderLine(QStringLiteral("edDAH000"), QStringLiteral("卡片号"));
    h.edZCMC00 = d.addHeaderLine(QStringLiteral("edZCMC00"), QStringLiteral("资产名称"));
    h.edGG0000 = d.addHeaderLine(QStringLiteral("edGG0000"), QStringLiteral("规格"));
    h.edXH0000 = d.addHeaderLine(QStringLiteral("edXH0000"), QStringLiteral("型号"));
    h.edJLDW00 = d.addHeaderLine(QStringLiteral("edJLDW00"), QStringLiteral("计量单位"));
    h.edSYNX00 = d.addHeaderLine(QStringLiteral("edSYNX00"), QStringLiteral("使用年限"));
    h.edZCLBMC = d.addHeaderLine(QStringLiteral("edZCLBMC"), QStringLiteral("资产类别"));
}

} // namespace

// --- TfrmZIZI_DAXX00_ZLDJTZ ------------------------------------------------------------------------

TfrmZIZI_DAXX00_ZLDJTZ::TfrmZIZI_DAXX00_ZLDJTZ(QWidget *parent)
    : AssetEventDialog(QStringLiteral("frmZIZI_DAXX00_ZLDJTZ"), QStringLiteral("质量等级调整"), parent)
{
    setFieldColumns(2);
    // The dialog is both builder and header here, so the shared edits land in its inherited
    // AttributeHeader pointers.
    addHeader(*this, *this);
    edSYZT00 = addHeaderLine(QStringLiteral("edSYZT00"), QStringLiteral("使用状态"));
    edYZ0000 = addHeaderLine(QStringLiteral("edYZ0000"), QStringLiteral("原值"));
    edFPH000 = addHeaderLine(QStringLiteral("edFPH000"), QStringLiteral("发票号"));
    // BtnSaveClick reads the record id back with toLongLong, so an empty or non-numeric text is
    // passed on as 0.
    edDAID00 = addHiddenField(QStringLiteral("edDAID00"));
    edYYZLDJ = addHeaderLine(QStringLiteral("edYYZLDJ"), QStringLiteral("原质量等级"));
    edXYZLDJ = addField(QStringLiteral("edXYZLDJ"), QStringLiteral("调整后质量等级"), new QLineEdit(this));
    edTZYY00 = addField(QStringLiteral("edTZYY00"), QStringLiteral("调整原因"), new QLineEdit(this));
    edBZ0000 = addField(QStringLiteral("edBZ0000"), QStringLiteral("备注"), new QLineEdit(this));
    resize(480, 280);
    // Save depends on the new grade alone; the reason and the remark may stay blank.
    connect(edXYZLDJ, &QLineEdit::textChanged, this,
            [this] { BtnSave->setEnabled(!AssetRecordRules::isBlank(edXYZLDJ->text())); });
    connect(BtnSave, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_ZLDJTZ::BtnSaveClick);
    new TFormKey(this);
}

void TfrmZIZI_DAXX00_ZLDJTZ::BtnSaveClick()
{
    StoredProc proc;
    ValueChangeRules::setGradeParams(proc, edDAID00->text().toLongLong(), edXYZLDJ->text(), edTZYY00->text(),
                                     edBZ0000->text());
    saveThrough(proc);
}

// --- TfrmZIZI_DAXX00_ZHEJIU ------------------------------------------------------------------------

TfrmZIZI_DAXX00_ZHEJIU::TfrmZIZI_DAXX00_ZHEJIU(QWidget *parent)
    : AssetEventDialog(QStringLiteral("frmZIZI_DAXX00_ZHEJIU"), QStringLiteral("折旧方法调整"), parent)
{
    setFieldColumns(2);
    addHeader(*this, *this);
    edYZ0000 = addHeaderLine(QStringLiteral("edYZ0000"), QStringLiteral("资产原值"));
    edJCZL00 = addHeaderLine(QStringLiteral("edJCZL00"), QStringLiteral("净残值率"));
    edDAID00 = addHiddenField(QStringLiteral("edDAID00"));
    edYZJFF0 = addHeaderLine(QStringLiteral("edYZJFF0"), QStringLiteral("原折旧方法"));
    edXZJFF0 = addField(QStringLiteral("edXZJFF0"), QStringLiteral("修改后折旧方法"), new QComboBox(this));
    edXNZJL0 = addField(QStringLiteral("edXNZJL0"), QStringLiteral("修改后年折旧率(%)"),
                        readOnly(new QLineEdit(this)));
    edXGYY00 = addField(QStringLiteral("edXGYY00"), QStringLiteral("调整原因"), new QLineEdit(this));
    edBZ0000 = addField(QStringLiteral("edBZ0000"), QStringLiteral("备注"), new QLineEdit(this));
    resize(480, 280);
    connect(edXZJFF0, &QComboBox::currentTextChanged, this, [this] {
        edXZJFF0Exit();
        fieldsChanged();
    });
    for (QLineEdit *edit : {edXNZJL0, edXGYY00, edBZ0000})
        connect(edit, &QLineEdit::textChanged, this, &TfrmZIZI_DAXX00_ZHEJIU::fieldsChanged);
    connect(BtnSave, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_ZHEJIU::BtnSaveClick);
    new TFormKey(this);
}

// Loading the method list is deferred to the first show and guarded by m_filled, so later shows do
// not reload it.
void TfrmZIZI_DAXX00_ZHEJIU::showEvent(QShowEvent *event)
{
    if (!m_filled) {
        m_filled = true;
        try {
            Query query;
            query.SetSQL(QStringLiteral(" select  *  from  VW_SB_ZJFFZD  "));
            query.Open();
            QStringList methods;
            for (query.First(); !query.Eof(); query.Next())
                methods << TextUtil::delphiTrim(query.FieldByName(QStringLiteral("MC0000")).AsString());
            edXZJFF0->addItems(methods); // shows the first and computes its rate
        } catch (const DbError &e) {
            // After a failed load the list stays empty, and m_filled is already set, so later
            // shows do not retry.
            ShowErrorMessage(windowTitle(), e.message(), e.sql());
        }
    }
    AssetEventDialog::showEvent(event);
}

void TfrmZIZI_DAXX00_ZHEJIU::edXZJFF0Exit()
{
    if (edXZJFF0->currentText().isEmpty())
        return;
    // The rate is computed from the service years and residual rate shown in the header; the
    // chosen method only has to be non-empty.
    const std::optional<double> rate = ValueChangeRules::annualRatePercent(
        TextUtil::delphiTrim(edSYNX00->text()).toDouble(), TextUtil::delphiTrim(edJCZL00->text()).toDouble());
    // When no rate can be computed, the warning is shown and the rate field is cleared. The
    // cleared field disables Save through fieldsChanged and makes BtnSaveClick stop.
    if (!rate) {
        MessageDialogs::Message m;
        m.caption = QStringLiteral("严重警告");
        m.text = QStringLiteral("系统无法计算出月折旧率的值,请核对您所输入的项目是否正确!");
        m.icon = QMessageBox::Question;
        m.buttons = QMessageBox::Ok;
        MessageDialogs::ask(m);
        edXNZJL0->clear();
        return;
    }
    // Twelve significant digits in 'g' format drop trailing zeros, so a rate of 19.2 shows as 19.2
    // rather than 19.200000.
    edXNZJL0->setText(QString::number(*rate, 'g', 12));
}

void TfrmZIZI_DAXX00_ZHEJIU::fieldsChanged()
{
    BtnSave->setEnabled(!AssetRecordRules::isBlank(edXZJFF0->currentText()) &&
                        !AssetRecordRules::isBlank(edXGYY00->text()) &&
                        !AssetRecordRules::isBlank(edXNZJL0->text()));
}

void TfrmZIZI_DAXX00_ZHEJIU::BtnSaveClick()
{
    // The rate is recomputed at save time so that header values changed since the last method
    // change are counted. If that fails, the cleared field stops the save on the next line.
    edXZJFF0Exit();
    if (AssetRecordRules::isBlank(edXNZJL0->text()))
        return; // no rate: told when it was computed, nothing is saved
    StoredProc proc;
    ValueChangeRules::setMethodParams(proc, edDAID00->text().toLongLong(), edXZJFF0->currentText(),
                                      edXNZJL0->text().toDouble(), edXGYY00->text(), edBZ0000->text());
    saveThrough(proc);
}
