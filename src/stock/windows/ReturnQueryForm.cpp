/*
 * Query window for returns to supplier, returns to store and external transfers, with one kind
 * chosen at construction. setupFor derives the window name, captions and number field from the
 * kind. The constructor then names widgets, builds the document and line columns and adds a print
 * button. ListStatement turns the filter into DocumentQuery::returnList. RowMoved and
 * ToolButton1Click both allow printing only a posted row, and the print routine is chosen by kind.
 */
#include "ReturnQueryForm.h"

#include "DataGrid.h"
#include "DocumentQueryRules.h"
#include "HisPublic.h"
#include "InHouseEdits.h"
#include "StockDocPrint.h"
#include "SysUserParams.h"

#include <QPushButton>
#include <QShortcut>

namespace {

using StockDoc::Kind;

bool toSupplier(Kind kind)
{
    return kind == Kind::ReturnToSupplier;
}

bool external(Kind kind)
{
    return kind == Kind::ExternalTransfer;
}

QString word(Kind kind)
{
    // The external check comes first, and any kind that is neither external nor to supplier gets
    // the return-to-store word.
    return external(kind)     ? QStringLiteral("外调")
           : toSupplier(kind) ? QStringLiteral("退货")
                              : QStringLiteral("退库");
}

StockDocListForm::Setup setupFor(Kind kind)
{
    StockDocListForm::Setup setup;
    setup.kind = kind;
    setup.windowName = external(kind)     ? QStringLiteral("frmSB_WDDCX")
                       : toSupplier(kind) ? QStringLiteral("frmSB_THDCX")
                                          : QStringLiteral("frmSB_TKDCX");
    setup.caption = word(kind) + QStringLiteral("单查询");
    setup.typeLabel = word(kind) + QStringLiteral("类型");
    // External transfers are queried without a number: no number field and no caption for one.
    setup.numberLabel = external(kind) ? QString() : word(kind) + QStringLiteral("单号");
    setup.findButton = true;
    setup.optionButton = false;
    return setup;
}

} // namespace

ReturnQueryForm::ReturnQueryForm(Kind kind, QWidget *parent) : StockDocListForm(setupFor(kind), parent)
{
    // EdtDH is only renamed when the base created it, because the external kind is set up with no
    // number label.
    BtnFind->setObjectName(QStringLiteral("TBtnLoolup"));
    BtnExit->setObjectName(QStringLiteral("TBtnExit"));
    CmbLX->setObjectName(QStringLiteral("CmbRKLX"));
    if (EdtDH)
        EdtDH->setObjectName(QStringLiteral("EditRKDH"));
    QList<GridColumn> lines = IssueLineColumns(QStringLiteral("主附"));
    // Position 1 of the line grid shows the receipt number for supplier returns and external
    // transfers, and the issue number for returns to store.
    lines.insert(1, toSupplier(kind) || external(kind)
                        ? ListColumn(QStringLiteral("RKDH00"), QStringLiteral("入库单号"), 90)
                        : ListColumn(QStringLiteral("CKDH00"), QStringLiteral("出库单号"), 90));
    SetColumns(
        LeadingDocumentColumns(word(kind) + QStringLiteral("类型"), word(kind) + QStringLiteral("单号"))
            << ListColumn(QStringLiteral("CBRXM0"), QStringLiteral("采购人"))
            << ListColumn(QStringLiteral("SYBMMC"), QStringLiteral("申请科室"))
            << ListColumn(QStringLiteral("BGYXM0"), QStringLiteral("验收人"))
            << ListColumn(QStringLiteral("SHRXM0"), QStringLiteral("审核人"))
            << ListColumn(QStringLiteral("SHBZMC"), QStringLiteral("审核标志"))
            << ListColumn(QStringLiteral("CKMC00"), QStringLiteral("仓库名称")),
        lines);
    ToolButton1 = AddButton(QStringLiteral("ToolButton1"), QStringLiteral("打印(&P)"));
    // Stays disabled until RowMoved finds a posted row.
    ToolButton1->setEnabled(false);
    connect(ToolButton1, &QPushButton::clicked, this, &ReturnQueryForm::ToolButton1Click);
    if (toSupplier(kind)) {
        // "-" opens the return print in the designer (the id "0" with no document).
        auto *designer = new QShortcut(QKeySequence(Qt::Key_Minus), this);
        connect(designer, &QShortcut::activated, this, [this] {
            // Does nothing on an inactive or empty list. The id is captured when the key is
            // pressed.
            if (QueryDJ->Active() && !QueryDJ->IsEmpty())
                PrintAfterWork([id = CurrentId()] { PrintReturnDoc(QString::number(id), 1); });
        });
    }
}

BoundStatement ReturnQueryForm::ListStatement(const StockListFilter &filter) const
{
    DocumentQuery::Filter query;
    query.from = filter.from;
    query.to = filter.to;
    query.typeId = filter.typeId;
    query.number = filter.number;
    // The store filter goes through Param_SB_KCDWSFFK, and whether the confirm step applies comes
    // from Param_SB_RKDQR for this kind.
    query.store = DocumentQuery::storeByRule(Param_SB_KCDWSFFK, filter.store);
    return DocumentQuery::returnList(StockDoc::kindCode(DocumentKind()), query,
                                     StockDoc::confirmStepOn(DocumentKind(), Param_SB_RKDQR));
}

void ReturnQueryForm::RowMoved()
{
    // Needs both a nonzero id and status StatusPosted, so open or unposted rows cannot be printed.
    ToolButton1->setEnabled(CurrentId() != 0 &&
                            CurrentText(QStringLiteral("SHBZ00")) == StockDoc::StatusPosted);
}

void ReturnQueryForm::ToolButton1Click()
{
    // Repeats the RowMoved test, so a click without a valid row does nothing.
    if (CurrentId() == 0 || CurrentText(QStringLiteral("SHBZ00")) != StockDoc::StatusPosted)
        return;
    if (!AskQuestion(QStringLiteral("是否打印?"), QStringLiteral("询问")))
        return;
    // The id is fixed before the deferred print, so moving the cursor afterwards does not change
    // which document prints.
    const qint64 id = CurrentId();
    PrintAfterWork([this, id] {
        if (external(DocumentKind()))
            PrintExternalTransferDoc(QString::number(id), 0);
        else if (toSupplier(DocumentKind()))
            PrintReturnDoc(QString::number(id), 0);
        else
            PrintReturnToStockDoc(QString::number(id));
    });
}
