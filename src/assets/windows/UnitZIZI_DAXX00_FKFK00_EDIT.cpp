/*
 * Adds or deletes one instalment payment of a contract. The fields are payment method, amount,
 * date, remark and a read-only unpaid total, plus hidden payment id, contract and supplier. The
 * mode table maps "增加" to operation "1" and "删除" to "3", and deleting disables every input and
 * skips all checks. The method list is filled from VW_SB_FKFSZD at construction, and the amount is
 * checked on leaving its field and again on save. The save hands a PaymentRules::Payment to the
 * stored procedure through saveThrough.
 */
#include "UnitZIZI_DAXX00_FKFK00_EDIT.h"
#include "DateEdit.h"

#include "AssetFormKit.h"
#include "AssetRecordRules.h"
#include "DbError.h"
#include "HisPublic.h"
#include "InHouseEdits.h"
#include "MessageDialogs.h"
#include "PaymentRules.h"
#include "Query.h"
#include "StoredProc.h"
#include "TextUtil.h"
#include "OracleFunctions.h"
#include "AmountInput.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmZIZI_DAXX00_FKFK00_EDIT::TfrmZIZI_DAXX00_FKFK00_EDIT(QWidget *parent)
    : AssetEventDialog(QStringLiteral("frmZIZI_DAXX00_FKFK00_EDIT"), QStringLiteral("分期付款情况"), parent)
{
    setModes({{QStringLiteral("增加"), QStringLiteral("1")}, {QStringLiteral("删除"), QStringLiteral("3")}});
    auto *grid = new QGridLayout;
    body()->addLayout(grid);
    int row = 0;
    // Each call adds a caption and its widget on the next grid row, in call order.
    auto field = [this, grid, &row](const char *name, const char *caption, QWidget *edit) {
        edit->setObjectName(QLatin1String(name));
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
        grid->addWidget(edit, row, 1);
        ++row;
    };
    edFKFSMC = new TExpandComboBox(this);
    field("edFKFSMC", "付款方式", edFKFSMC);
    edFKJE00 = new QLineEdit(this);
    field("edFKJE00", "预付款金额", edFKJE00);
    // The date starts at the database server's current date rather than the local clock.
    edFKRQ00 = new DateEdit(OracleFunctions::serverNow().date(), this);
    field("edFKRQ00", "预付款日期", edFKRQ00);
    edBZ0000 = new QLineEdit(this);
    field("edBZ0000", "备注", edBZ0000);
    edWFKJE0 = new QLineEdit(this);
    // The unpaid total is only read, as the bound for the amount check.
    edWFKJE0->setReadOnly(true);
    field("edWFKJE0", "未付款总额", edWFKJE0);
    // These three have no grid row. At save their text goes into the payment's id, contract and
    // supplier.
    for (QLineEdit **hidden : {&edFKID00, &edHTH000, &edCJID01}) {
        *hidden = new QLineEdit(this);
        (*hidden)->hide();
    }
    edFKID00->setObjectName(QStringLiteral("edFKID00"));
    edHTH000->setObjectName(QStringLiteral("edHTH000"));
    edCJID01->setObjectName(QStringLiteral("edCJID01"));
    resize(340, 240);

    fillMethods();
    AmountInput::accept(edFKJE00, QStringLiteral("预付款金额"));
    AssetFormKit::onLeave(edFKJE00, [this] {
        // When deleting, the amount is not checked on leaving, because the stored payment is
        // removed as it stands.
        if (OperationCode() != QLatin1String("3"))
            edFKJE00Exit();
    });
    connect(edFKJE00, &QLineEdit::textChanged, this, &TfrmZIZI_DAXX00_FKFK00_EDIT::fieldsChanged);
    connect(edBZ0000, &QLineEdit::textChanged, this, &TfrmZIZI_DAXX00_FKFK00_EDIT::fieldsChanged);
    connect(edFKRQ00, &QDateEdit::dateChanged, this, &TfrmZIZI_DAXX00_FKFK00_EDIT::fieldsChanged);
    connect(edFKFSMC, &QComboBox::currentTextChanged, this, &TfrmZIZI_DAXX00_FKFK00_EDIT::fieldsChanged);
    connect(BtnSave, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_FKFK00_EDIT::BtnSaveClick);
    new TFormKey(this);
}

void TfrmZIZI_DAXX00_FKFK00_EDIT::fillMethods()
{
    try {
        Query query;
        query.SetSQL(QStringLiteral("select  *  from  VW_SB_FKFSZD "));
        query.Open();
        // Names and ids are appended in step, so Values[i] is the id of item i.
        for (query.First(); !query.Eof(); query.Next()) {
            edFKFSMC->addItem(TextUtil::delphiTrim(query.FieldByName(QStringLiteral("MC0000")).AsString()));
            edFKFSMC->Values << query.FieldByName(QStringLiteral("ID0000")).AsString();
        }
    } catch (const DbError &e) {
        // On a failed query the error is shown, and the list keeps whatever rows were read before
        // the failure.
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
    }
    // No method is selected at first, so save stays disabled until one is picked.
    edFKFSMC->setCurrentIndex(-1);
}

void TfrmZIZI_DAXX00_FKFK00_EDIT::SetMode(const QString &mode)
{
    AssetEventDialog::SetMode(mode);
    const bool deleting = OperationCode() == QLatin1String("3");
    if (deleting) {
        // The stored name is shown as it stands, even when the list no longer offers it.
        edFKFSMC->setEditable(true);
        for (QWidget *field : std::initializer_list<QWidget *>{edFKFSMC, edFKJE00, edFKRQ00, edBZ0000})
            field->setEnabled(false);
    } else {
        // Adding reopens the fixed list and resets the date to the server's today, overriding any
        // date set before.
        edFKFSMC->setEditable(false);
        edFKRQ00->setDate(OracleFunctions::serverNow().date());
    }
}

void TfrmZIZI_DAXX00_FKFK00_EDIT::fieldsChanged()
{
    // Save needs a non-blank amount and a method; the date and remark are never required.
    BtnSave->setEnabled(!AssetRecordRules::isBlank(edFKJE00->text()) &&
                        !AssetRecordRules::isBlank(edFKFSMC->currentText()));
}

bool TfrmZIZI_DAXX00_FKFK00_EDIT::edFKJE00Exit()
{
    // A blank amount becomes "0", which then goes through the same checks.
    if (AssetRecordRules::isBlank(edFKJE00->text()))
        edFKJE00->setText(QStringLiteral("0"));
    // amountFault returns a message for an amount it refuses and an empty string otherwise.
    if (const QString message = PaymentRules::amountFault(edFKJE00->text()); !message.isEmpty()) {
        MessageDialogs::showMessage(QStringLiteral("系统提示"), message, QMessageBox::Information);
        edFKJE00->setFocus();
        return false;
    }
    const qint64 amount = AssetRecordRules::cents(edFKJE00->text());
    // Both texts are compared through AssetRecordRules::cents. An amount of 600 against an unpaid
    // total of 500 is refused, and focus returns to the amount.
    if (amount > AssetRecordRules::cents(edWFKJE0->text())) {
        MessageDialogs::showMessage(QStringLiteral("系统提示"),
                                    QStringLiteral("预付款金额的值不能超过未付款总额的值，请重新输入！"),
                                    QMessageBox::Information);
        edFKJE00->setFocus();
        return false;
    }
    // An accepted amount is written back in the fixed two-place form that the save then sends.
    edFKJE00->setText(AssetRecordRules::fixed2(amount));
    return true;
}

void TfrmZIZI_DAXX00_FKFK00_EDIT::BtnSaveClick()
{
    // Adding re-runs the amount check on save, and a refused amount stops the save. Deleting sends
    // the stored values unchecked.
    if (OperationCode() != QLatin1String("3") && !edFKJE00Exit())
        return;
    PaymentRules::Payment payment;
    payment.id = edFKID00->text();
    payment.contract = edHTH000->text();
    payment.supplierId = edCJID01->text();
    // The date goes as yyyyMMdd text.
    payment.date = edFKRQ00->date().toString(QStringLiteral("yyyyMMdd"));
    payment.amount = edFKJE00->text();
    // The method goes by its shown name, not by the id kept in Values.
    payment.method = edFKFSMC->currentText();
    payment.remark = edBZ0000->text();
    StoredProc proc;
    PaymentRules::setProcParams(proc, payment);
    saveThrough(proc);
}
