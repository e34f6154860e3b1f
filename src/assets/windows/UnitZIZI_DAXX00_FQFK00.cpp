/*
 * Shows and maintains the instalment payments of one contract. SetContract stores the contract in
 * m_contract, fills the supplier fields and calls RefreshContract. RefreshContract reloads
 * m_totals, shows the total and the unpaid rest, and opens the payment list filtered by the
 * contract. SetContract must come before any button is used, since every action reads m_contract,
 * m_totals or the header fields it fills. Adding and deleting go through the payment edit dialog,
 * prefilled from the header and the current row, and an accepted dialog triggers RefreshContract.
 * Printing builds a notice from the current row; only a notice that was printed or saved marks the
 * payment and reloads the list.
 */
#include "UnitZIZI_DAXX00_FQFK00.h"

#include "AssetRecordRules.h"
#include "DataGrid.h"
#include "DateRoutines.h"
#include "DbError.h"
#include "HisPublic.h"
#include "InHouseEdits.h"
#include "Money.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "SysLogin.h"
#include "TextUtil.h"
#include "UnitZIZI_DAXX00_FKFK00_EDIT.h"
#include "UnitZIZI_DAXX00_FQFKPrint.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Builds one grid column. Only the amount column passes a display format ("0.00"); the others keep
// the empty default.
GridColumn column(const char *field, const char *title, int width, const char *format = "")
{
    GridColumn c(QLatin1String(field), QString::fromUtf8(title), width);
    c.displayFormat = QLatin1String(format);
    return c;
}

} // namespace

// Exit is wired to reject, so the window only ever closes with a rejected result.
TfrmZIZI_DAXX00_FQFK00::TfrmZIZI_DAXX00_FQFK00(QWidget *parent)
    : AssetEventList(QStringLiteral("frmZIZI_DAXX00_FQFK00"), QStringLiteral("分期付款情况处理"),
                     QStringLiteral("付款信息列表:"), parent)
{
    setHeaderColumns(2);
    edHTH000 = addHeaderField(QStringLiteral("edHTH000"), QStringLiteral("合同号"));
    edYZ0000 =
        addHeaderField(QStringLiteral("edYZ0000"), QStringLiteral("合同总额(含附件)"), QStringLiteral("元"));
    edWFKJE1 = addHeaderField(QStringLiteral("edWFKJE1"), QStringLiteral("未付款金额"), QStringLiteral("元"));
    edCJMC00 = addHeaderField(QStringLiteral("edCJMC00"), QStringLiteral("供货商"));
    edGHSLXR = addHeaderField(QStringLiteral("edGHSLXR"), QStringLiteral("供货商联系人"));
    // Not one of the header fields: it holds the supplier id for the check in BtnAddClick and for
    // the payment dialog, and stays hidden.
    edCJID00 = new QLineEdit(this);
    edCJID00->setObjectName(QStringLiteral("edCJID00"));
    edCJID00->hide();
    DBGridEh1->setColumns({column("HTH000", "合同号", 100), column("FKRQ00", "付款日期", 80),
                           column("FKFSMC", "付款方式", 80), column("FKJE00", "付款金额", 90, "0.00"),
                           column("BZ0000", "备注", 140), column("ZWXM00", "录入人", 70),
                           column("CZRQ00", "录入日期", 80), column("CZSJ00", "录入时间", 70)});
    BtnAdd = addButton(QStringLiteral("BtnAdd"), QStringLiteral("增加(&A)"));
    BtnDelete = addButton(QStringLiteral("BtnDelete"), QStringLiteral("删除(&D)"));
    BtnPrint = addButton(QStringLiteral("BtnPrint"), QStringLiteral("打印付款通知单(&P)"));
    BtnExit = addButton(QStringLiteral("BtnExit"), QStringLiteral("退出(&X)"));
    // Delete and Print are handed to the base list as the buttons that act on the current row;
    // both start disabled here.
    setRowButtons({BtnDelete, BtnPrint});
    BtnDelete->setEnabled(false);
    BtnPrint->setEnabled(false);
    connect(BtnAdd, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_FQFK00::BtnAddClick);
    connect(BtnDelete, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_FQFK00::BtnDeleteClick);
    connect(BtnPrint, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_FQFK00::BtnPrintClick);
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmZIZI_DAXX00_FQFK00::SetContract(const QString &contract)
{
    m_contract = contract;
    edHTH000->setText(contract);
    try {
        // A failed supplier lookup reports the error and leaves the supplier fields as they were,
        // and the payments are loaded anyway.
        const PaymentRules::Supplier supplier = PaymentRules::contractSupplier(contract);
        edCJID00->setText(supplier.id);
        edCJMC00->setText(supplier.name);
        edGHSLXR->setText(supplier.contact);
    } catch (const DbError &e) {
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
    }
    RefreshContract();
}

void TfrmZIZI_DAXX00_FQFK00::RefreshContract()
{
    try {
        // On a database error m_totals keeps its earlier value, so the two amount fields repeat
        // the previous figures while the list below shows this contract.
        m_totals = PaymentRules::contractTotals(m_contract);
    } catch (const DbError &e) {
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
    }
    edYZ0000->setText(AssetRecordRules::fixed2(m_totals.totalCents));
    edWFKJE1->setText(AssetRecordRules::fixed2(m_totals.unpaidCents()));
    // The payment list query takes the contract as its only parameter, HTH000.
    openList(PaymentRules::paymentListSql(), {{QStringLiteral("HTH000"), m_contract}});
}

void TfrmZIZI_DAXX00_FQFK00::BtnAddClick()
{
    // Covers both a contract paid in full (unpaid 0) and one paid beyond its total (negative
    // unpaid).
    if (m_totals.unpaidCents() <= 0) {
        MessageDialogs::showMessage(QStringLiteral("提示"), QStringLiteral("该合同的金额已付清！"),
                                    QMessageBox::Information);
        return;
    }
    // The supplier id is filled by SetContract; it is blank when the contract has no supplier or
    // the lookup failed.
    if (TextUtil::delphiTrim(edCJID00->text()).isEmpty()) {
        MessageDialogs::showMessage(QStringLiteral("提示"),
                                    QStringLiteral("该合同没有供货商，不能登记付款！"),
                                    QMessageBox::Information);
        return;
    }
    TfrmZIZI_DAXX00_FKFK00_EDIT dialog(this);
    dialog.SetMode(QStringLiteral("增加"));
    // Id "0" marks a new payment to the dialog.
    dialog.edFKID00->setText(QStringLiteral("0"));
    dialog.edHTH000->setText(m_contract);
    // The dialog receives the unpaid rest as the displayed text, not as cents.
    dialog.edWFKJE0->setText(edWFKJE1->text());
    dialog.edCJID01->setText(edCJID00->text());
    if (MessageDialogs::execDialog(dialog) == QDialog::Accepted)
        RefreshContract();
}

void TfrmZIZI_DAXX00_FQFK00::BtnDeleteClick()
{
    // There is nothing to delete on an empty list.
    if (!hasRows())
        return;
    // Reads a field of the list's current row as display text.
    auto text = [this](const char *field) { return Field::valueText(currentValue(QLatin1String(field))); };
    TfrmZIZI_DAXX00_FKFK00_EDIT dialog(this);
    dialog.SetMode(QStringLiteral("删除"));
    dialog.edFKID00->setText(text("FKID00"));
    dialog.edHTH000->setText(text("HTH000"));
    dialog.edCJID01->setText(edCJID00->text());
    dialog.edWFKJE0->setText(edWFKJE1->text());
    dialog.edFKJE00->setText(text("FKJE00"));
    dialog.edFKFSMC->setEditText(TextUtil::delphiTrim(text("FKFSMC")));
    // The list gives the date as text; StrToDateYMD turns it back into a date for the date edit.
    dialog.edFKRQ00->setDate(StrToDateYMD(text("FKRQ00")).date());
    dialog.edBZ0000->setText(text("BZ0000"));
    // The save button is enabled explicitly, so the deletion can be confirmed without editing any
    // field.
    dialog.BtnSave->setEnabled(true);
    if (MessageDialogs::execDialog(dialog) == QDialog::Accepted)
        RefreshContract();
}

void TfrmZIZI_DAXX00_FQFK00::BtnPrintClick()
{
    if (!hasRows())
        return;
    auto text = [this](const char *field) { return Field::valueText(currentValue(QLatin1String(field))); };
    // The payment id is taken before the modal preview, while the current row is still this
    // payment.
    const qint64 payment = currentValue(QStringLiteral("FKID00")).toLongLong();
    TfrmZIZI_DAXX00_FQFKPrint notice;
    notice.QRLabel1 = LoginState.HospitalName + QStringLiteral("付款通知单");
    notice.qrlbHTH000 = text("HTH000");
    notice.qrlbGHSMC0 = edCJMC00->text();
    notice.qrlbFKRQ00 = DateStrToChinese(text("FKRQ00"));
    notice.qrlbFKFS00 = TextUtil::delphiTrim(text("FKFSMC"));
    // The amount is read into cents and formatted by fixed2, the same formatting the header
    // amounts use.
    notice.qrlbFKJE00 = AssetRecordRules::fixed2(Money::toCents(currentValue(QStringLiteral("FKJE00"))));
    notice.QRLabel9 = LoginState.CurUserName;
    // The payment is marked only when its notice left the preview on paper or as a PDF.
    if (!notice.Preview())
        return;
    try {
        // A failure to mark is only reported; the list is reloaded in either case.
        PaymentRules::markNoticePrinted(payment);
    } catch (const DbError &e) {
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
    }
    // Only the list is reloaded, not the totals: printing changes no amount.
    reopen();
}
