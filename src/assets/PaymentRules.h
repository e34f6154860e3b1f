#pragma once

#include <QString>
#include <QtGlobal>

class StoredProc;

// The instalment payments of a purchase contract: its supplier, its total (the lines of posted
// receipts and their accessory rows), what was paid and what is still owed, and its payments.
// The contract number is always bound, never pasted into a statement.
namespace PaymentRules {

struct Supplier
{
    QString id; // CJID00, "" when the contract's lines name none
    QString name;
    QString contact;
};
Supplier contractSupplier(const QString &contract);

struct Totals
{
    qint64 totalCents = 0; // lines and accessory rows of posted receipts
    qint64 paidCents = 0;
    qint64 unpaidCents() const { return totalCents - paidCents; }
};
Totals contractTotals(const QString &contract);

// The payments of the contract with the names of who entered them; binds :HTH000.
QString paymentListSql();

// One payment as the dialog saves it.
struct Payment
{
    QString id = QStringLiteral("0"); // FKID00, "0" for a new one
    QString contract;
    QString supplierId;
    QString date; // "YYYYMMDD"
    QString amount;
    QString method;
    QString remark;
};
// Why the typed payment (预付款金额) is no amount the system takes; empty when it is one.
QString amountFault(const QString &amount);

// Sets the parameters of SP_SB_DAXX00_FQFKQK (the operation code is set by the caller).
void setProcParams(StoredProc &proc, const Payment &payment);

// Marks a payment's notice as printed (DYBZ00 "1"); a unit of work of its own.
void markNoticePrinted(qint64 payment);

} // namespace PaymentRules
