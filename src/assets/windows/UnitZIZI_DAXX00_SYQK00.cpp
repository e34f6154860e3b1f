/*
 * Lists an asset record's use rows and edits one row at a time in a dialog that sends it to a
 * stored procedure. SetRecord stores the record and opens the list through UseRules::listSql. Add
 * seeds the dialog with the record's using department from the hidden header field. Edit and
 * delete copy the current row into the dialog. Both hand the dialog to runDialog. In the dialog,
 * SetMode prepares the fields for the chosen mode. fieldsChanged enables Save only when the unit
 * and six fields are filled, and BtnSaveClick packs the fields into a UseRow for
 * UseRules::setUseParams and saveThrough.
 */
#include "UnitZIZI_DAXX00_SYQK00.h"
#include "DateEdit.h"

#include "AssetFormKit.h"
#include "AssetRecordRules.h"
#include "DataGrid.h"
#include "DateRoutines.h"
#include "InHouseEdits.h"
#include "Query.h"
#include "StoredProc.h"
#include "UseRules.h"
#include "OracleFunctions.h"
#include "AmountInput.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

TfrmZIZI_DAXX00_SYQK00::TfrmZIZI_DAXX00_SYQK00(QWidget *parent)
    : AssetEventList(QStringLiteral("frmZIZI_DAXX00_SYQK00"), QStringLiteral("资产使用处理"),
                     QStringLiteral("使用情况列表:"), parent)
{
    // The read-only header shows the record's details in four columns.
    setHeaderColumns(4);
    edSYBMMC = addHeaderField(QStringLiteral("edSYBMMC"), QStringLiteral("使用部门"));
    edDAH000 = addHeaderField(QStringLiteral("edDAH000"), QStringLiteral("卡片号"));
    edZCMC00 = addHeaderField(QStringLiteral("edZCMC00"), QStringLiteral("资产名称"));
    edGG0000 = addHeaderField(QStringLiteral("edGG0000"), QStringLiteral("规格"));
    edXH0000 = addHeaderField(QStringLiteral("edXH0000"), QStringLiteral("型号"));
    edJLDW00 = addHeaderField(QStringLiteral("edJLDW00"), QStringLiteral("计量单位"));
    edSYZT00 = addHeaderField(QStringLiteral("edSYZT00"), QStringLiteral("使用状态"));
    edSYNX00 = addHeaderField(QStringLiteral("edSYNX00"), QStringLiteral("使用年限"));
    edYZ0000 = addHeaderField(QStringLiteral("edYZ0000"), QStringLiteral("原值"));
    edZCLBMC = addHeaderField(QStringLiteral("edZCLBMC"), QStringLiteral("资产类别"));
    edFPH000 = addHeaderField(QStringLiteral("edFPH000"), QStringLiteral("发票号"));
    // Hidden fields carry the record's department code and id. The caller fills them; Add reads
    // edSYBMBM.
    edSYBMBM = addHiddenField(QStringLiteral("edSYBMBM"));
    edDAXXID = addHiddenField(QStringLiteral("edDAXXID"));
    DBGridEh1->setColumns(
        {AssetEventColumn("TJRQ00", "统计日期", 70), AssetEventColumn("BMMC00", "使用科室", 90),
         AssetEventColumn("SYCS00", "使用次数", 60), AssetEventColumn("BZCS00", "标准次数", 60),
         AssetEventColumn("SYSJ00", "使用时间", 60), AssetEventColumn("BZSJ00", "标准时间", 60),
         AssetEventColumn("SJXS00", "时间系数", 50), AssetEventColumn("JFJE00", "计费额", 70, "0.00"),
         AssetEventColumn("CLXHJE", "材料消耗额", 70, "0.00"),
         AssetEventColumn("QTXHJE", "其它消耗额", 70, "0.00"), AssetEventColumn("BZ0000", "备注", 100)});
    BtnAdd = addButton(QStringLiteral("BtnAdd"), QStringLiteral("增加(&A)"));
    BtnDelete = addButton(QStringLiteral("BtnDelete"), QStringLiteral("删除(&D)"));
    BtnEdit = addButton(QStringLiteral("BtnEdit"), QStringLiteral("修改(&E)"));
    BtnExit = addButton(QStringLiteral("BtnExit"), QStringLiteral("退出(&X)"));
    setRowButtons({BtnEdit, BtnDelete});
    // Edit and Delete start disabled and are handed to the list base through setRowButtons.
    BtnEdit->setEnabled(false);
    BtnDelete->setEnabled(false);
    connect(BtnAdd, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_SYQK00::BtnAddClick);
    connect(BtnEdit, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_SYQK00::BtnEditClick);
    connect(BtnDelete, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_SYQK00::BtnDeleteClick);
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmZIZI_DAXX00_SYQK00::SetRecord(qint64 record)
{
    m_record = record;
    RefreshList();
}

void TfrmZIZI_DAXX00_SYQK00::RefreshList()
{
    // The list is keyed on the record through lvDAXXID, which is 0 until SetRecord has run.
    openList(UseRules::listSql(), {{QStringLiteral("lvDAXXID"), m_record}});
}

void TfrmZIZI_DAXX00_SYQK00::BtnAddClick()
{
    TfrmZIZI_DAXX00_SYQK00_EDIT dialog(this);
    dialog.SetMode(QStringLiteral("添加"));
    // A new row is filed under the record's current using department.
    dialog.edBMBH00->setText(edSYBMBM->text());
    dialog.edBMMC00->setText(edSYBMMC->text());
    // Row id 0 tells the save that this is a new row.
    dialog.edSYID00->setText(QStringLiteral("0"));
    dialog.edDAID00->setText(QString::number(m_record));
    runDialog(dialog);
}

void TfrmZIZI_DAXX00_SYQK00::BtnEditClick()
{
    openRow(QStringLiteral("修改"));
}

void TfrmZIZI_DAXX00_SYQK00::BtnDeleteClick()
{
    openRow(QStringLiteral("删除"));
}

void TfrmZIZI_DAXX00_SYQK00::openRow(const QString &mode)
{
    // With no current row, neither edit nor delete opens a dialog.
    if (!hasRows())
        return;
    // Reads a field of the current list row as text.
    auto text = [this](const char *field) { return Field::valueText(currentValue(QLatin1String(field))); };
    TfrmZIZI_DAXX00_SYQK00_EDIT dialog(this);
    dialog.SetMode(mode);
    // a stored row stays filed under its own department
    dialog.edBMBH00->setText(text("SYKS00"));
    dialog.edBMMC00->setText(text("BMMC00"));
    dialog.edSYID00->setText(text("SYID00"));
    dialog.edDAID00->setText(QString::number(m_record));
    // TJRQ00 is stored as yyyyMMdd. A value that does not parse leaves the date editor as it was.
    const QDate date = QDate::fromString(text("TJRQ00"), QStringLiteral("yyyyMMdd"));
    if (date.isValid())
        dialog.edTJRQ00->setDate(date);
    dialog.edSYCS00->setText(text("SYCS00"));
    dialog.edBZCS00->setText(text("BZCS00"));
    dialog.edSYSJ00->setText(text("SYSJ00"));
    dialog.edBZSJ00->setText(text("BZSJ00"));
    // SetTimeUnit is used instead of setting the combo directly, so that a unit the combo does not
    // offer still shows.
    dialog.SetTimeUnit(text("SJXS00"));
    dialog.edJFJE00->setText(text("JFJE00"));
    dialog.edCLXHJE->setText(text("CLXHJE"));
    dialog.edQTXHJE->setText(text("QTXHJE"));
    dialog.edBZ0000->setText(text("BZ0000"));
    runDialog(dialog);
}

// --- TfrmZIZI_DAXX00_SYQK00_EDIT -------------------------------------------------------------------

TfrmZIZI_DAXX00_SYQK00_EDIT::TfrmZIZI_DAXX00_SYQK00_EDIT(QWidget *parent)
    : AssetEventDialog(QStringLiteral("frmZIZI_DAXX00_SYQK00_EDIT"), QStringLiteral("资产使用情况处理"),
                       parent)
{
    // The dialog lays its fields out in two columns.
    setFieldColumns(2);
    edTJRQ00 = addField(QStringLiteral("edTJRQ00"), QStringLiteral("统计日期"), new DateEdit(this));
    edBMMC00 = addField(QStringLiteral("edBMMC00"), QStringLiteral("使用科室"), new QLineEdit(this));
    // The department comes from the record or from the stored row and cannot be typed.
    edBMMC00->setReadOnly(true);
    edSYCS00 = addField(QStringLiteral("edSYCS00"), QStringLiteral("使用次数"), new QLineEdit(this));
    edBZCS00 = addField(QStringLiteral("edBZCS00"), QStringLiteral("标准次数"), new QLineEdit(this));
    edSYSJ00 = addField(QStringLiteral("edSYSJ00"), QStringLiteral("使用时间"), new QLineEdit(this));
    edBZSJ00 = addField(QStringLiteral("edBZSJ00"), QStringLiteral("标准时间"), new QLineEdit(this));
    edSJXS00 = addField(QStringLiteral("edSJXS00"), QStringLiteral("时间系数"), new QComboBox(this));
    edSJXS00->addItems({QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("天"),
                        QStringLiteral("小时"), QStringLiteral("分"), QStringLiteral("秒")});
    // No unit is preselected, so Save stays disabled until one is chosen.
    edSJXS00->setCurrentIndex(-1);
    edJFJE00 = addField(QStringLiteral("edJFJE00"), QStringLiteral("收费额"), new QLineEdit(this));
    edCLXHJE = addField(QStringLiteral("edCLXHJE"), QStringLiteral("材料消耗"), new QLineEdit(this));
    edQTXHJE = addField(QStringLiteral("edQTXHJE"), QStringLiteral("其它消耗"), new QLineEdit(this));
    edBZ0000 = addField(QStringLiteral("edBZ0000"), QStringLiteral("备注"), new QLineEdit(this));
    edBMBH00 = addHiddenField(QStringLiteral("edBMBH00"));
    edSYID00 = addHiddenField(QStringLiteral("edSYID00"));
    edDAID00 = addHiddenField(QStringLiteral("edDAID00"));
    resize(460, 260);

    AssetFormKit::acceptNumbers(edSYCS00, false, false);
    AssetFormKit::acceptNumbers(edBZCS00, false, false);
    // Both time fields get acceptNumbers with its first flag on; the count fields above have both
    // flags off.
    for (QLineEdit *edit : {edSYSJ00, edBZSJ00})
        AssetFormKit::acceptNumbers(edit, true);
    AmountInput::accept(edJFJE00, QStringLiteral("收费额"));
    AmountInput::accept(edCLXHJE, QStringLiteral("材料消耗"));
    AmountInput::accept(edQTXHJE, QStringLiteral("其它消耗"));
    // Every edit, the unit combo and the date re-run fieldsChanged, so the Save button follows
    // each change.
    for (QLineEdit *edit :
         {edBMMC00, edSYCS00, edBZCS00, edSYSJ00, edBZSJ00, edJFJE00, edCLXHJE, edQTXHJE, edBZ0000})
        connect(edit, &QLineEdit::textChanged, this, &TfrmZIZI_DAXX00_SYQK00_EDIT::fieldsChanged);
    connect(edSJXS00, &QComboBox::currentTextChanged, this, &TfrmZIZI_DAXX00_SYQK00_EDIT::fieldsChanged);
    connect(edTJRQ00, &QDateEdit::dateChanged, this, &TfrmZIZI_DAXX00_SYQK00_EDIT::fieldsChanged);
    connect(BtnSave, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_SYQK00_EDIT::BtnSaveClick);
    new TFormKey(this);
}

void TfrmZIZI_DAXX00_SYQK00_EDIT::SetMode(const QString &mode)
{
    AssetEventDialog::SetMode(mode);
    // When the base maps the mode to operation code 1, the date starts at the server's today.
    if (OperationCode() == QLatin1String("1"))
        edTJRQ00->setDate(OracleFunctions::serverNow().date());
    // Operation code 3 freezes every input, so the row is sent as it was loaded.
    const bool deleting = OperationCode() == QLatin1String("3");
    edTJRQ00->setEnabled(!deleting);
    edSJXS00->setEnabled(!deleting);
    for (QLineEdit *edit : {edSYCS00, edBZCS00, edSYSJ00, edBZSJ00, edJFJE00, edCLXHJE, edQTXHJE, edBZ0000})
        edit->setReadOnly(deleting);
    // Save is re-evaluated for the values the mode has just set.
    fieldsChanged();
}

void TfrmZIZI_DAXX00_SYQK00_EDIT::SetTimeUnit(const QString &unit)
{
    // A stored unit the list does not offer (written by another program or an older version) is
    // shown as stored, so that the row can be changed or deleted as it is.
    const QString stored = unit.trimmed();
    if (!stored.isEmpty() && edSJXS00->findText(stored) < 0)
        edSJXS00->addItem(stored);
    // An empty unit clears the selection, which keeps Save off; any other unit is selected, and if
    // it was missing it was just appended after the six offered units.
    edSJXS00->setCurrentIndex(stored.isEmpty() ? -1 : edSJXS00->findText(stored));
}

void TfrmZIZI_DAXX00_SYQK00_EDIT::fieldsChanged()
{
    // Save needs a unit, the department, both counts, both times and the charge; material, other
    // and remark may stay blank.
    bool complete = !AssetRecordRules::isBlank(edSJXS00->currentText());
    for (QLineEdit *edit : {edBMMC00, edSYCS00, edBZCS00, edSYSJ00, edBZSJ00, edJFJE00})
        complete = complete && !AssetRecordRules::isBlank(edit->text());
    BtnSave->setEnabled(complete);
}

void TfrmZIZI_DAXX00_SYQK00_EDIT::BtnSaveClick()
{
    // Blank consumption amounts are saved as "0", and the dialog shows the 0 as well.
    if (AssetRecordRules::isBlank(edCLXHJE->text()))
        edCLXHJE->setText(QStringLiteral("0"));
    if (AssetRecordRules::isBlank(edQTXHJE->text()))
        edQTXHJE->setText(QStringLiteral("0"));
    UseRules::UseRow row;
    // The hidden ids are parsed with toLongLong, so text that is not a number gives 0.
    row.record = edDAID00->text().toLongLong();
    row.row = edSYID00->text().toLongLong();
    row.department = edBMBH00->text().toLongLong();
    // The date goes to the procedure as yyyyMMdd, the same form the list shows and openRow parses.
    row.date = edTJRQ00->date().toString(QStringLiteral("yyyyMMdd"));
    row.times = edSYCS00->text();
    row.standardTimes = edBZCS00->text();
    row.time = edSYSJ00->text();
    row.standardTime = edBZSJ00->text();
    row.timeUnit = edSJXS00->currentText();
    row.charged = edJFJE00->text();
    row.material = edCLXHJE->text();
    row.other = edQTXHJE->text();
    row.remark = edBZ0000->text();
    StoredProc proc;
    UseRules::setUseParams(proc, row);
    // saveThrough runs the filled procedure.
    saveThrough(proc);
}
