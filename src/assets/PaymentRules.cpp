/*
 * Reads and writes a purchase contract's payments. contractSupplier and contractTotals look up the
 * contract's supplier and the amounts booked and paid against it. paymentListSql and setProcParams
 * feed the payment list and the payment procedure. markNoticePrinted flags one payment as printed
 * in a unit of work of its own. Every contract lookup binds the contract number as :HTH000.
 */
#include "PaymentRules.h"

#include "CheckRoutines.h"
#include "Money.h"
#include "Query.h"
#include "StoredProc.h"
#include "SysLogin.h"
#include "TextUtil.h"
#include "UnitOfWork.h"

namespace {

// Returns the first column of the first row, or a null QVariant when the query returns no row.
QVariant firstValue(const QString &sql, const QString &contract)
{
    Query query;
    query.SetSQL(sql);
    query.setParam(QStringLiteral("HTH000"), contract);
    query.Open();
    return query.IsEmpty() ? QVariant() : query.value(0, 0);
}

} // namespace

PaymentRules::Supplier PaymentRules::contractSupplier(const QString &contract)
{
    Query query;
    query.SetSQL(QStringLiteral("select  B.CJID00,B.CJMC00,B.LXRXM0  from  SB_RCKMX0 A,BM_CJ0000 B "
                                "where A.CJID00 = B.CJID00 and A.HTH000=:HTH000"));
    query.setParam(QStringLiteral("HTH000"), contract);
    query.Open();
    // A contract with no detail line gives an empty Supplier; otherwise the first returned line's
    // supplier is used.
    if (query.IsEmpty())
        return {};
    return {query.FieldByName(QStringLiteral("CJID00")).AsString(),
            query.FieldByName(QStringLiteral("CJMC00")).AsString(),
            query.FieldByName(QStringLiteral("LXRXM0")).AsString()};
}

PaymentRules::Totals PaymentRules::contractTotals(const QString &contract)
{
    Totals totals;
    // Counts detail lines and their accessory lines only for stock-in documents with an entry date
    // (RZRQ00 not null). The two sums are converted to cents separately and then added; lines of
    // 1000.00 and accessories of 50.00 give 105000.
    totals.totalCents =
        Money::toCents(firstValue(QStringLiteral("select  sum(ZJE000) JE0000  from  SB_RCKMX0 A where  "
                                                 "HTH000 = :HTH000 and  exists ( select 1  from  SB_RCK000 B "
                                                 "where B.RCKID0 = A.RCKID0 and B.RZRQ00 is not null) "),
                                  contract)) +
        Money::toCents(
            firstValue(QStringLiteral("select  sum(ZJE000) JE0000   from  SB_RCKFJ0 C where  exists "
                                      "( select 1  from  SB_RCKMX0 A, SB_RCK000 B where  A.RCMXID = "
                                      "C.RCMXID  and A.HTH000 = :HTH000 and B.RCKID0 = A.RCKID0 and "
                                      "B.RZRQ00 is not null) "),
                       contract));
    // Paid is the sum of every payment recorded for the contract, whether or not its notice was
    // printed.
    totals.paidCents = Money::toCents(firstValue(
        QStringLiteral(" select  sum(FKJE00) YFJE00  from  SB_FK0000  where  HTH000 = :HTH000"), contract));
    return totals;
}

QString PaymentRules::paymentListSql()
{
    return QStringLiteral("select B.ZWXM00,A.*  from  sb_fk0000 A,BM_YGBM00 B  where A.CZY000 = B.YGBH00 and "
                          "A.HTH000 = :HTH000 order by A.FKID00");
}

QString PaymentRules::amountFault(const QString &amount)
{
    return AmountMessage(QStringLiteral("预付款金额"), amount);
}

// Id, supplier, amount and method are trimmed, while contract, date and remark are bound as given;
// the operator is the login user.
void PaymentRules::setProcParams(StoredProc &proc, const Payment &payment)
{
    proc.setStoredProcName(QStringLiteral("SP_SB_DAXX00_FQFKQK"));
    proc.clearParams();
    proc.setParam(QStringLiteral("ad_FKID00"), TextUtil::delphiTrim(payment.id));
    proc.setParam(QStringLiteral("as_HTH000"), payment.contract);
    proc.setParam(QStringLiteral("ad_CJID00"), TextUtil::delphiTrim(payment.supplierId));
    proc.setParam(QStringLiteral("as_FKRQ00"), payment.date);
    proc.setParam(QStringLiteral("ad_FKJE00"), TextUtil::delphiTrim(payment.amount));
    proc.setParam(QStringLiteral("as_FKFSMC"), TextUtil::delphiTrim(payment.method));
    proc.setParam(QStringLiteral("ad_CZY000"), LoginState.CurUserID);
    proc.setParam(QStringLiteral("as_BZ0000"), payment.remark);
}

void PaymentRules::markNoticePrinted(qint64 payment)
{
    // Sets DYBZ00 to '1' for this payment only, committed on its own.
    UnitOfWork::run([payment] {
        Query query;
        query.SetSQL(QStringLiteral(" update SB_FK0000  set DYBZ00 = '1' where FKID00 = :FKID00"));
        query.setParam(QStringLiteral("FKID00"), payment);
        query.ExecSQL();
    });
}
