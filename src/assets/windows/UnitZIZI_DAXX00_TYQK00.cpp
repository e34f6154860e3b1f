/*
 * Lists an asset record's suspension periods and edits one period at a time in a dialog.
 * RefreshList first brings the record's use state up to the server's today through
 * SuspensionRules::refreshState, then reopens the list. Rows with TYBZ00 "2" are shown in red, and
 * edit and restore both refuse them. The dialog maps add to code 1, and change and restore to code
 * 2. Save rejects an end date before the start date. Restore replaces the end with the server's
 * current time. The period is saved through saveThrough, which also gets a step that refreshes the
 * state again, and each accepted dialog leads to a fresh list.
 */
#include "UnitZIZI_DAXX00_TYQK00.h"
#include "DateEdit.h"

#include "AssetRecordRules.h"
#include "DataGrid.h"
#include "DbError.h"
#include "HisPublic.h"
#include "InHouseEdits.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "StoredProc.h"
#include "UnitMessage.h"
#include "UseRules.h"
#include "OracleFunctions.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

TfrmZIZI_DAXX00_TYQK00::TfrmZIZI_DAXX00_TYQK00(QWidget *parent)
    : AssetEventList(QStringLiteral("frmZIZI_DAXX00_TYQK00"), QStringLiteral("固定资产停用情况处理"),
                     QStringLiteral("停用记录列表:"), parent)
{
    setHeaderColumns(4);
    edSYBMMC = addHeaderField(QStringLiteral("edSYBMMC"), QStringLiteral("使用部门"));
    edDAH000 = addHeaderField(QStringLiteral("edDAH000"), QStringLiteral("卡片号"));
    edZCMC00 = addHeaderField(QStringLiteral("edZCMC00"), QStringLiteral("资产名称"));
    edGG0000 = addHeaderField(QStringLiteral("edGG0000"), QStringLiteral("规格"));
    edXH0000 = addHeaderField(QStringLiteral("edXH0000"), QStringLiteral("型号"));
    edJLDW00 = addHeaderField(QStringLiteral("edJLDW00"), QStringLiteral("计量单位"));
    edSYNX00 = addHeaderField(QStringLiteral("edSYNX00"), QStringLiteral("使用年限"));
    edYZ0000 = addHeaderField(QStringLiteral("edYZ0000"), QStringLiteral("原值"));
    edZCLBMC = addHeaderField(QStringLiteral("edZCLBMC"), QStringLiteral("资产类别"));
    edFPH000 = addHeaderField(QStringLiteral("edFPH000"), QStringLiteral("发票号"));
    edSYBMBM = addHiddenField(QStringLiteral("edSYBMBM"));
    edDAXXID = addHiddenField(QStringLiteral("edDAXXID"));
    DBGridEh1->setColumns(
        {AssetEventColumn("BMMC00", "使用科室", 90), AssetEventColumn("TYKSRQ", "开始日期", 70),
         AssetEventColumn("TYKSSJ", "开始时间", 60), AssetEventColumn("TYJSRQ", "结束日期", 70),
         AssetEventColumn("TYJSSJ", "结束时间", 60), AssetEventColumn("TYYY00", "停用原因", 120),
         AssetEventColumn("BZ0000", "备注", 100), AssetEventColumn("ZWXM00", "操作员", 60),
         AssetEventColumn("CZRQ00", "操作日期", 70), AssetEventColumn("CZSJ00", "操作时间", 60)});
    // A row turns red when TYBZ00, trimmed, is "2"; if the list has no TYBZ00 column, the default
    // colours apply.
    DBGridEh1->setRowColors([](const Query &query, int row) {
        RowColors colors;
        const int column = query.fieldIndex(QStringLiteral("TYBZ00"));
        if (column >= 0 && Field::valueText(query.value(row, column)).trimmed() == QLatin1String("2"))
            colors.text = QColor(Qt::red);
        return colors;
    });
    BtnAdd = addButton(QStringLiteral("BtnAdd"), QStringLiteral("增加(&A)"));
    // This button restores an asset by ending its period; nothing is deleted.
    BtnDelete = addButton(QStringLiteral("BtnDelete"), QStringLiteral("恢复(&D)"));
    BtnEdit = addButton(QStringLiteral("BtnEdit"), QStringLiteral("修改(&E)"));
    BtnExit = addButton(QStringLiteral("BtnExit"), QStringLiteral("退出(&X)"));
    setRowButtons({BtnEdit, BtnDelete});
    BtnEdit->setEnabled(false);
    BtnDelete->setEnabled(false);
    connect(BtnAdd, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_TYQK00::BtnAddClick);
    connect(BtnEdit, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_TYQK00::BtnEditClick);
    connect(BtnDelete, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_TYQK00::BtnDeleteClick);
    // Exit closes with Accepted, unlike the use list, whose Exit rejects.
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmZIZI_DAXX00_TYQK00::SetRecord(qint64 record)
{
    m_record = record;
    RefreshList();
}

void TfrmZIZI_DAXX00_TYQK00::RefreshList()
{
    try {
        // Refreshing the state before listing keeps TYBZ00 current for today. If it fails, the
        // error is shown and the list still opens.
        SuspensionRules::refreshState(
            m_record, OracleFunctions::serverNow().date().toString(QStringLiteral("yyyyMMdd")));
    } catch (const DbError &e) {
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
    }
    openList(SuspensionRules::listSql(), {{QStringLiteral("lvDAXXID"), m_record}});
}

void TfrmZIZI_DAXX00_TYQK00::BtnAddClick()
{
    TfrmZIZI_DAXX00_TYQK00_EDIT dialog(this);
    dialog.SetMode(QStringLiteral("添加"));
    dialog.edTYID00->setText(QStringLiteral("0"));
    dialog.edDAID00->setText(QString::number(m_record));
    dialog.edSYKS00->setText(edSYBMBM->text());
    // The list is reloaded only when the dialog saved.
    if (MessageDialogs::execDialog(dialog) == QDialog::Accepted)
        RefreshList();
}

void TfrmZIZI_DAXX00_TYQK00::BtnEditClick()
{
    openPeriod(QStringLiteral("修改"), QStringLiteral("该停用记录已失效，不能进行修改操作！"));
}

void TfrmZIZI_DAXX00_TYQK00::BtnDeleteClick()
{
    openPeriod(QStringLiteral("恢复"), QStringLiteral("该停用记录已失效，不能进行恢复操作！"));
}

void TfrmZIZI_DAXX00_TYQK00::openPeriod(const QString &mode, const QString &endedMessage)
{
    if (!hasRows())
        return;
    auto text = [this](const char *field) {
        return Field::valueText(currentValue(QLatin1String(field))).trimmed();
    };
    // Both edit and restore stop here for a period with TYBZ00 "2", each with its own message.
    if (text("TYBZ00") == QLatin1String("2")) {
        MessageDialogs::showMessage(QStringLiteral("提示"), endedMessage, QMessageBox::Information);
        DBGridEh1->setFocus();
        return;
    }
    TfrmZIZI_DAXX00_TYQK00_EDIT dialog(this);
    dialog.SetMode(mode);
    dialog.edTYID00->setText(text("TYID00"));
    dialog.edDAID00->setText(QString::number(m_record));
    // a stored period stays filed under its own department
    dialog.edSYKS00->setText(text("SYKS00"));
    // Stored dates are yyyyMMdd and stored times are HH:mm:ss, the same forms BtnSaveClick writes.
    dialog.edTYKSRQ->setDate(QDate::fromString(text("TYKSRQ"), QStringLiteral("yyyyMMdd")));
    dialog.edTYKSSJ->setTime(QTime::fromString(text("TYKSSJ"), QStringLiteral("HH:mm:ss")));
    dialog.edTYJSRQ->setDate(QDate::fromString(text("TYJSRQ"), QStringLiteral("yyyyMMdd")));
    dialog.edTYJSSJ->setTime(QTime::fromString(text("TYJSSJ"), QStringLiteral("HH:mm:ss")));
    // The reason and the remark are taken untrimmed, unlike the other fields.
    dialog.edTYYY00->setText(Field::valueText(currentValue(QStringLiteral("TYYY00"))));
    dialog.edBZ0000->setText(Field::valueText(currentValue(QStringLiteral("BZ0000"))));
    if (MessageDialogs::execDialog(dialog) == QDialog::Accepted)
        RefreshList();
}

// --- TfrmZIZI_DAXX00_TYQK00_EDIT -------------------------------------------------------------------

TfrmZIZI_DAXX00_TYQK00_EDIT::TfrmZIZI_DAXX00_TYQK00_EDIT(QWidget *parent)
    : AssetEventDialog(QStringLiteral("frmZIZI_DAXX00_TYQK00_EDIT"), QStringLiteral("固定资产停用处理"),
                       parent)
{
    // Restore shares code 2 with change, so the procedure receives a restore as a change whose end
    // is set to now.
    setModes({{QStringLiteral("添加"), QStringLiteral("1")},
              {QStringLiteral("修改"), QStringLiteral("2")},
              {QStringLiteral("恢复"), QStringLiteral("2")}});
    setFieldColumns(2);
    // Builds a fresh date editor for each date field.
    auto dateEdit = [this] {
        auto *edit = new DateEdit(this);
        return edit;
    };
    auto timeEdit = [this] {
        auto *edit = new TimeEdit(this);
        edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        return edit;
    };
    edTYKSRQ = addField(QStringLiteral("edTYKSRQ"), QStringLiteral("停用开始时间"), dateEdit());
    edTYKSSJ = addField(QStringLiteral("edTYKSSJ"), QString(), timeEdit());
    edTYJSRQ = addField(QStringLiteral("edTYJSRQ"), QStringLiteral("停用截止时间"), dateEdit());
    edTYJSSJ = addField(QStringLiteral("edTYJSSJ"), QString(), timeEdit());
    edTYYY00 = addField(QStringLiteral("edTYYY00"), QStringLiteral("停用原因"), new QLineEdit(this));
    edBZ0000 = addField(QStringLiteral("edBZ0000"), QStringLiteral("备注"), new QLineEdit(this));
    edTYID00 = addHiddenField(QStringLiteral("edTYID00"));
    edDAID00 = addHiddenField(QStringLiteral("edDAID00"));
    edSYKS00 = addHiddenField(QStringLiteral("edSYKS00"));
    // Both times start at midnight until a stored period overwrites them.
    edTYKSSJ->setTime(QTime(0, 0));
    edTYJSSJ->setTime(QTime(0, 0));
    resize(420, 180);
    // Only the reason decides Save, but remark changes also re-run the check.
    connect(edTYYY00, &QLineEdit::textChanged, this, &TfrmZIZI_DAXX00_TYQK00_EDIT::fieldsChanged);
    connect(edBZ0000, &QLineEdit::textChanged, this, &TfrmZIZI_DAXX00_TYQK00_EDIT::fieldsChanged);
    connect(BtnSave, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_TYQK00_EDIT::BtnSaveClick);
    new TFormKey(this);
}

void TfrmZIZI_DAXX00_TYQK00_EDIT::SetMode(const QString &mode)
{
    AssetEventDialog::SetMode(mode);
    if (mode == QStringLiteral("添加")) {
        // A new period starts on the server's today and ends the next day.
        edTYKSRQ->setDate(OracleFunctions::serverNow().date());
        edTYJSRQ->setDate(OracleFunctions::serverNow().date().addDays(1));
    }
    const bool restoring = mode == QStringLiteral("恢复");
    // Restoring freezes the dates, times and reason, and makes the remark read-only, so only the
    // end moves.
    for (QWidget *field : {static_cast<QWidget *>(edTYKSRQ), static_cast<QWidget *>(edTYKSSJ),
                           static_cast<QWidget *>(edTYJSRQ), static_cast<QWidget *>(edTYJSSJ),
                           static_cast<QWidget *>(edTYYY00)})
        field->setEnabled(!restoring);
    edBZ0000->setReadOnly(restoring);
    fieldsChanged();
}

void TfrmZIZI_DAXX00_TYQK00_EDIT::fieldsChanged()
{
    // The reason is the one required field. On restore it keeps its stored text, so Save stays
    // enabled unless that text is blank.
    BtnSave->setEnabled(!AssetRecordRules::isBlank(edTYYY00->text()));
}

void TfrmZIZI_DAXX00_TYQK00_EDIT::BtnSaveClick()
{
    // Only the dates are compared here. An end on the same day as the start passes whatever the
    // times are.
    if (edTYJSRQ->date() < edTYKSRQ->date()) {
        MessageDialogs::showMessage(QStringLiteral("提示"),
                                    QStringLiteral("非法数据,停用的截止日期不能小于停用的开始日期!"),
                                    QMessageBox::Information);
        edTYKSRQ->setFocus();
        return;
    }
    SuspensionRules::Period period;
    period.period = edTYID00->text().toLongLong();
    period.record = edDAID00->text().toLongLong();
    period.department = edSYKS00->text().toLongLong();
    period.startDate = edTYKSRQ->date().toString(QStringLiteral("yyyyMMdd"));
    period.startTime = edTYKSSJ->time().toString(QStringLiteral("HH:mm:ss"));
    // On restore the end editors are ignored, and the end becomes the server's current date and
    // time.
    if (Mode() == QStringLiteral("恢复")) {
        const QDateTime now = OracleFunctions::serverNow();
        period.endDate = now.toString(QStringLiteral("yyyyMMdd"));
        period.endTime = now.toString(QStringLiteral("HH:mm:ss"));
        // a period restored before its start ends where it began
        if (period.endDate < period.startDate) {
            period.endDate = period.startDate;
            period.endTime = period.startTime;
        }
    } else {
        period.endDate = edTYJSRQ->date().toString(QStringLiteral("yyyyMMdd"));
        period.endTime = edTYJSSJ->time().toString(QStringLiteral("HH:mm:ss"));
    }
    period.reason = edTYYY00->text();
    period.remark = edBZ0000->text();
    StoredProc proc;
    SuspensionRules::setPeriodParams(proc, period);
    // the record's use state is written with its period, so that no other workstation (a card
    // change) finds the one without the other
    saveThrough(proc, {}, [&period] {
        SuspensionRules::refreshState(
            period.record, OracleFunctions::serverNow().date().toString(QStringLiteral("yyyyMMdd")));
    });
}
