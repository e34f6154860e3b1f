/*
 * Sets up the query window for summed lines of posted receipts on the shared summary query base.
 * It adds supplier, manufacturer and purchase method columns and builds the statement from the
 * filter shown in the window.
 */
#include "UnitSB_RKHZMXCX.h"

#include "DocumentQueryRules.h"
#include "SysLogin.h"
#include "SysUserParams.h"

TfrmSB_RKHZMXCX::TfrmSB_RKHZMXCX(QWidget *parent)
    : StockSummaryQuery(StockDoc::Kind::Receipt, QStringLiteral("frmSB_RKHZMXCX"),
                        QStringLiteral("入库汇总明细查询"), QStringLiteral("入库类型"),
                        {ListColumn(QStringLiteral("CJMC00"), QStringLiteral("供货单位"), 120),
                         ListColumn(QStringLiteral("SCCJMC"), QStringLiteral("生产厂家"), 120),
                         ListColumn(QStringLiteral("CGFSMC"), QStringLiteral("采购方式"))},
                        false, parent)
{
    View()->SetStatements([](const QueryFilter &shown) {
        DocumentQuery::Filter filter;
        filter.from = shown.from;
        filter.to = shown.to;
        filter.typeId = shown.typeId;
        // The store does not come from the controls: storeByRule derives it from Param_SB_KCDWSFFK
        // and the login department on every run.
        filter.store = DocumentQuery::storeByRule(Param_SB_KCDWSFFK, LoginState.CurDeptID);
        return DocumentQuery::receiptSummary(filter);
    });
}
