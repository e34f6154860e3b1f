#include "UnitSB_RKDQR.h"

#include "DataGrid.h"
#include "HisPublic.h"
#include "StockDocPrint.h"
#include "SysLogin.h"
#include "SysUserParams.h"

#include <QPushButton>

namespace {

using StockDoc::Kind;

StockDocListForm::Setup setup()
{
    StockDocListForm::Setup setup;
    setup.kind = Kind::Receipt;
    setup.windowName = QStringLiteral("frmSB_RKDQR");
    setup.caption = QStringLiteral("入库单审核");
    setup.actionName = QStringLiteral("BtnSH");
    setup.actionCaption = QStringLiteral("审核(&A)");
    setup.typeLabel = QStringLiteral("入库类型");
    setup.numberLabel = QStringLiteral("入库单号");
    setup.keeperLookup = true;
    return setup;
}

} // namespace

TfrmSB_RKDQR::TfrmSB_RKDQR(QWidget *parent) : StockDocListForm(setup(), parent)
{
    SetColumns(
        {
            ListColumn(QStringLiteral("DJRQ00"), QStringLiteral("登记日期")),
            ListColumn(QStringLiteral("DJSJ00"), QStringLiteral("登记时间")),
            ListColumn(QStringLiteral("RCLXMC"), QStringLiteral("入库类型")),
            ListColumn(QStringLiteral("RCKDH0"), QStringLiteral("入库单号"), 100),
            ListColumn(QStringLiteral("CBRXM0"), QStringLiteral("采购人")),
            ListColumn(QStringLiteral("BGYXM0"), QStringLiteral("保管人")),
            ListColumn(QStringLiteral("YSRXM0"), QStringLiteral("验收人")),
            ListColumn(QStringLiteral("CJMC00"), QStringLiteral("供货商"), 120, false),
            ListColumn(QStringLiteral("SHBZMC"), QStringLiteral("审核标志")),
            ListColumn(QStringLiteral("CKMC00"), QStringLiteral("仓库名称")),
            ListColumn(QStringLiteral("SFZFCG"), QStringLiteral("Brenholt政府采购"), 80, false),
        },
        ReceiptLineColumns(false));
}

StockListStatement TfrmSB_RKDQR::ConfirmationList(const StockListFilter &filter, bool confirmStepOn)
{
    StockListStatement statement;
    statement.sql = QStringLiteral("select decode(a.SFZFCG,'Y','是','否') SFZFCG,a.*,") +
                    StockDoc::statusNameSql(confirmStepOn) + QStringLiteral(" from vw_SB_RCK000 a") +
                    entryDateConditions(StockDoc::kindCode(Kind::Receipt), filter, statement.params) +
                    QStringLiteral(" and SHBZ00='2' and QRRQ00 is NULL") + listEnd(filter, statement.params);
    return statement;
}

StockListStatement TfrmSB_RKDQR::ListStatement(const StockListFilter &filter) const
{
    return ConfirmationList(filter, StockDoc::confirmStepOn(Kind::Receipt, Param_SB_RKDQR));
}

QString TfrmSB_RKDQR::DetailSql() const
{
    return QStringLiteral("select * from vw_SB_RCKJFJ where RCMXID in (select RCMXID from SB_RCKMX0 "
                          "where RCKID0=:RCKID0 ) order by RCMXID,ZFBZ00");
}

void TfrmSB_RKDQR::PrepareOpening()
{
    DBGridDJ->setColumnVisible(DBGridDJ->columnIndexByField(QStringLiteral("SFZFCG")),
                               LoginState.HospitalID == QLatin1String("990042"));
    ApplyPriceSplitColumns();
}

void TfrmSB_RKDQR::RowMoved()
{
    if (CurrentId() != 0)
        BtnAction->setEnabled(CurrentText(QStringLiteral("QRRQ00")).isEmpty());
}

void TfrmSB_RKDQR::BtnSHClick()
{
    StampCurrentDocument([](const QString &id) { PrintReceiptDoc(id, 0); },
                         [](const QString &message) {
                             ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("审核出错！"), message);
                         });
}
