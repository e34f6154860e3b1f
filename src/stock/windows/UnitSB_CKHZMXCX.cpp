/*
 * Query window of posted issue lines summed by posting date, with receiving department, supplier
 * and maker columns added to the base's summary. Each time it runs, the statement is built from
 * the shown filter's dates and type.
 */
#include "UnitSB_CKHZMXCX.h"

#include "DocumentQueryRules.h"
#include "SysLogin.h"
#include "SysUserParams.h"

TfrmSB_CKHZMXCX::TfrmSB_CKHZMXCX(QWidget *parent)
    : StockSummaryQuery(StockDoc::Kind::Issue, QStringLiteral("frmSB_CKHZMXCX"),
                        QStringLiteral("出库汇总明细查询"), QStringLiteral("出库类型"),
                        {ListColumn(QStringLiteral("SYKSMC"), QStringLiteral("领用科室")),
                         ListColumn(QStringLiteral("CJMC00"), QStringLiteral("供货单位"), 120),
                         ListColumn(QStringLiteral("SCCJMC"), QStringLiteral("生产厂家"), 120)},
                        true, parent)
{
    View()->SetStatements([](const QueryFilter &shown) {
        DocumentQuery::Filter filter;
        filter.from = shown.from;
        filter.to = shown.to;
        filter.typeId = shown.typeId;
        // storeByRule chooses from SB_KCDWSFFK and the login store which store limits the rows.
        // The login store is also passed on its own.
        filter.store = DocumentQuery::storeByRule(Param_SB_KCDWSFFK, LoginState.CurDeptID);
        filter.loginStore = LoginState.CurDeptID;
        // Whether issues are netted against returns to store depends on SB_CKMXHZCXSFBKTK being
        // "Y".
        return DocumentQuery::issueSummary(filter, Param_SB_CKMXHZCXSFBKTK == QLatin1String("Y"));
    });
}
