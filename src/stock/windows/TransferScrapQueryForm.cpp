/*
 * Builds the query window for either transfers or scrap documents from one class, choosing
 * captions, labels, key field and buttons by the kind given to the constructor. The base list form
 * asks ListStatement for the document list and DetailStatement for a chosen document's rows, both
 * built from NumberedListFilter. RowMoved then decides whether printing is allowed. Transfers get
 * two radio buttons that choose between the entry date and the review date. Scrap documents get a
 * summary print, which fills a hidden grid from its own query and then prints it.
 */
#include "TransferScrapQueryForm.h"

#include "DataGrid.h"
#include "HisPublic.h"
#include "InHouseEdits.h"
#include "Query.h"
#include "StockDocPrint.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "UnitMessage.h"
#include "UnitPrintGrid.h"
#include "OracleFunctions.h"

#include <QDate>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using StockDoc::Kind;

bool isTransfer(Kind kind)
{
    return kind == Kind::Transfer;
}

// Read from SB_RKDQR each time it is called; it sets both the review-date button's caption and the
// status-name columns, so the two always match.
bool transferStepOn()
{
    return StockDoc::confirmStepOn(Kind::Transfer, Param_SB_RKDQR);
}

// Each field depends only on the kind: the applicant filter is on only for transfers, and the
// option button is off for both kinds.
StockDocListForm::Setup setupFor(Kind kind)
{
    StockDocListForm::Setup setup;
    setup.kind = kind;
    setup.windowName = isTransfer(kind) ? QStringLiteral("frmSB_DBDCX") : QStringLiteral("frmSB_BFDCX");
    setup.caption = isTransfer(kind) ? QStringLiteral("调拨单查询") : QStringLiteral("报废单查询");
    setup.dateLabel = isTransfer(kind) ? QStringLiteral("日期") : QStringLiteral("报废日期");
    setup.numberLabel = isTransfer(kind) ? QStringLiteral("调拨单号") : QStringLiteral("报废单号");
    setup.keyField = isTransfer(kind) ? QStringLiteral("DBDH00") : QStringLiteral("BFDH00");
    setup.numberKey = true;
    setup.applicantFilter = isTransfer(kind);
    setup.findButton = true;
    setup.findCaption = isTransfer(kind) ? QStringLiteral("查询(&L)") : QStringLiteral("查找(&L)");
    setup.optionButton = false;
    return setup;
}

} // namespace

TransferScrapQueryForm::TransferScrapQueryForm(Kind kind, QWidget *parent)
    : StockDocListForm(setupFor(kind), parent)
{
    BtnFind->setObjectName(QStringLiteral("TBtnLoolup"));
    BtnRefresh->setObjectName(QStringLiteral("TBtnRefresh"));
    BtnExit->setObjectName(QStringLiteral("TBtnExit"));
    // Only this branch creates RBDJRQ and RBSHRQ. For scrap they stay null, which is why
    // ListStatement tests the kind before it reads RBSHRQ.
    if (isTransfer(kind)) {
        EdtDH->setObjectName(QStringLiteral("EditDBDH"));
        RBDJRQ = new QRadioButton(QStringLiteral("登记日期"), this);
        RBDJRQ->setObjectName(QStringLiteral("RBDJRQ"));
        // With the confirm step the posting is the confirmation.
        RBSHRQ = new QRadioButton(transferStepOn() ? QStringLiteral("确认日期") : QStringLiteral("审核日期"),
                                  this);
        RBSHRQ->setObjectName(QStringLiteral("RBSHRQ"));
        // The entry date is the default, so the transfer query passes byReviewDate false until the
        // user checks RBSHRQ.
        RBDJRQ->setChecked(true);
        View()->AddFilterControl(QString(), RBDJRQ);
        View()->AddFilterControl(QString(), RBSHRQ);
        PrintButton = AddButton(QStringLiteral("ToolButton1"), QStringLiteral("打印(&P)"));
        SetColumns(TransferDocumentColumns(transferStepOn()), TransferRowColumns());
    } else {
        EdtDH->setObjectName(QStringLiteral("EditBFDH"));
        PrintButton = AddButton(QStringLiteral("TBtnPrint"), QStringLiteral("打印"));
        SummaryButton = AddButton(QStringLiteral("ToolButton1"), QStringLiteral("汇总打印(&P)"));
        connect(SummaryButton, &QPushButton::clicked, this, &TransferScrapQueryForm::SummaryPrintClick);
        QList<GridColumn> documents = ScrapDocumentColumns();
        // Column 4 of the shared scrap document columns is retitled "验收人" in this copy only; the
        // list that ScrapDocumentColumns returns is not changed.
        documents[4].title = QStringLiteral("验收人");
        SetColumns(documents, ScrapRowColumns());
        // The summary list, printed from a grid that is never shown.
        QuerySummary = new Query(nullptr, this);
        DBGridEh1 = new DataGrid(this);
        DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
        DBGridEh1->setQuery(QuerySummary);
        DBGridEh1->hide();
        QList<GridColumn> summary = ScrapRowColumns();
        // The first column's footer shows the text "合计", and the department name BFKSMC is added
        // after the usual row columns.
        summary[0].footerKind = FooterKind::Text;
        summary[0].footerText = QStringLiteral("合计");
        summary << ListColumn(QStringLiteral("BFKSMC"), QStringLiteral("报废科室"));
        DBGridEh1->setColumns(summary);
    }
    // Printing starts disabled for both kinds; RowMoved enables it when the current row can be
    // printed.
    PrintButton->setEnabled(false);
    connect(PrintButton, &QPushButton::clicked, this, &TransferScrapQueryForm::PrintClick);
    SetStatusText(QStringLiteral("浏览"));
}

// The base's filter argument is ignored. Both kinds take NumberedListFilter, and transfers also
// pass whether the review date is chosen.
BoundStatement TransferScrapQueryForm::ListStatement(const StockListFilter &) const
{
    if (isTransfer(DocumentKind()))
        return TransferScrapLists::transferQuery(NumberedListFilter(), RBSHRQ->isChecked());
    return TransferScrapLists::scrapQuery(NumberedListFilter());
}

BoundStatement TransferScrapQueryForm::DetailStatement(const QVariant &key) const
{
    // Scrap rows use the posted-rows statement, because the scrap query lists only posted
    // documents.
    return isTransfer(DocumentKind()) ? TransferScrapLists::transferRows(key, NumberedListFilter())
                                      : TransferScrapLists::scrapPostedRows(key, NumberedListFilter());
}

void TransferScrapQueryForm::RowMoved()
{
    // A transfer can be printed only when its DBDBZ0 equals StatusPosted; any current scrap
    // document can be printed.
    if (isTransfer(DocumentKind()))
        PrintButton->setEnabled(CurrentText(QStringLiteral("DBDBZ0")) == StockDoc::StatusPosted);
    else
        PrintButton->setEnabled(!CurrentKey().isEmpty());
}

void TransferScrapQueryForm::PrintClick()
{
    const QString number = CurrentKey();
    if (number.isEmpty())
        return;
    if (isTransfer(DocumentKind())) {
        // The status is checked again at click time, so clicking on a transfer that is not posted
        // does nothing. Answering no to the question also returns without printing.
        if (CurrentText(QStringLiteral("DBDBZ0")) != StockDoc::StatusPosted ||
            !AskQuestion(QStringLiteral("是否打印?"), QStringLiteral("询问")))
            return;
        PrintAfterWork([&number] { PrintTransferDoc(number, 0); });
    } else {
        PrintAfterWork([&number] { PrintScrapDoc(number, false); });
    }
}

void TransferScrapQueryForm::SummaryPrintClick()
{
    // DBGridEh1 exists only in a scrap window, so on a transfer window this slot returns at once.
    if (!DBGridEh1)
        return;
    const TransferScrapLists::Filter filter = NumberedListFilter();
    try {
        // The query is closed so it can be reopened for the current range. A DbError shows its
        // message, and nothing is printed.
        QuerySummary->Close();
        OpenStatement(*QuerySummary, TransferScrapLists::scrapSummary(filter));
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), e.message());
        return;
    }
    // The period line prints the filter's dates as eight digits, year first. The issue date comes
    // from OracleFunctions::serverNow, so it is the server's date and not the workstation's.
    const QString format = QStringLiteral("yyyyMMdd");
    PrintAfterWork([&] {
        PrintGrid(DBGridEh1, QStringLiteral("报废单查询汇总清单"),
                  QStringLiteral("统计日期:") + filter.from.toString(format) + QStringLiteral("至") +
                      filter.to.toString(format),
                  QStringLiteral(" 制表人: ") + LoginState.CurUserName + QStringLiteral("   制表时间:") +
                      OracleFunctions::serverNow().date().toString(QStringLiteral("yyyy-MM-dd")),
                  QString());
    });
}
