/*
 * Builds the second-step stamping windows for the four document kinds on top of StockDocListForm.
 * setupFor turns a kind into the list form's Setup: window name, captions, action button and key
 * field. The constructor renames widgets, adds a print button and sets grid columns for the kind.
 * The overrides choose the list and detail statements by kind. StampClick passes kind-specific
 * texts to StampCurrentDocument, whose print step and the print button both call Print, which
 * calls the kind's print routine. RowMoved enables the action and print buttons only while the
 * list has a current document.
 */
#include "SecondConfirmForm.h"

#include "DataGrid.h"
#include "HisPublic.h"
#include "InHouseEdits.h"
#include "StockDocPrint.h"
#include "SysUserParams.h"

#include <QLoggingCategory>
#include <QPushButton>

// Logging category for stamp failures; the user sees only the kind's short failure text, while the
// log keeps the database message.
Q_LOGGING_CATEGORY(lcSecondConfirm, "ostrel.stock.secondconfirm")

namespace {

using StockDoc::Kind;

// The kind's word: "调拨", "报废", "退货", "退库".
QString word(Kind kind)
{
    switch (kind) {
    case Kind::Transfer:
        return QStringLiteral("调拨");
    case Kind::Scrapping:
        return QStringLiteral("报废");
    case Kind::ReturnToSupplier:
        return QStringLiteral("退货");
    default:
        return QStringLiteral("退库");
    }
}

QString windowName(Kind kind)
{
    switch (kind) {
    case Kind::Transfer:
        return QStringLiteral("frmSB_DBDQR");
    case Kind::Scrapping:
        return QStringLiteral("frmSB_BFDQR");
    case Kind::ReturnToSupplier:
        return QStringLiteral("frmSB_THDQR");
    default:
        return QStringLiteral("frmSB_TKDQR");
    }
}

// Gives the list form everything it needs for one kind. For example, Scrapping yields the caption
// "报废单审核", an action named "TBtnSH" and the key field BFDH00. The other kinds get an action named
// "TBtnAdd", all with the caption "审核(&A)".
StockDocListForm::Setup setupFor(Kind kind)
{
    StockDocListForm::Setup setup;
    setup.kind = kind;
    setup.windowName = windowName(kind);
    setup.caption = word(kind) + QStringLiteral("单审核");
    setup.actionName = kind == Kind::Scrapping ? QStringLiteral("TBtnSH") : QStringLiteral("TBtnAdd");
    setup.actionCaption = QStringLiteral("审核(&A)");
    setup.numberLabel = word(kind) + QStringLiteral("单号");
    setup.findButton = true;
    setup.findCaption = QStringLiteral("查找(&L)");
    setup.optionButton = false;
    // Transfers and scrap are keyed by their number text, so the list form's numeric CurrentId
    // stays 0 for them; only transfers get the applicant edit.
    if (kind == Kind::Transfer) {
        setup.keyField = QStringLiteral("DBDH00");
        setup.numberKey = true;
        setup.applicantFilter = true;
    } else if (kind == Kind::Scrapping) {
        setup.keyField = QStringLiteral("BFDH00");
        setup.numberKey = true;
        setup.dateLabel = QStringLiteral("报废日期");
    } else {
        setup.typeLabel = word(kind) + QStringLiteral("类型");
    }
    return setup;
}

} // namespace

// The base constructor has already made the view, buttons and number edit; this renames them to
// the names each kind's window uses.
SecondConfirmForm::SecondConfirmForm(Kind kind, QWidget *parent) : StockDocListForm(setupFor(kind), parent)
{
    BtnFind->setObjectName(QStringLiteral("TBtnLoolup"));
    BtnRefresh->setObjectName(QStringLiteral("TBtnRefresh"));
    BtnExit->setObjectName(QStringLiteral("TBtnExit"));
    // Document numbers typed here are at most 10 characters.
    EdtDH->setMaxLength(10);
    switch (kind) {
    case Kind::Transfer:
        EdtDH->setObjectName(QStringLiteral("EditDBDH"));
        // AddButton puts the button before Exit, so the print button sits ahead of it.
        PrintButton = AddButton(QStringLiteral("ToolButton1"), QStringLiteral("打印"));
        SetColumns(TransferDocumentColumns(true), TransferRowColumns());
        break;
    case Kind::Scrapping:
        EdtDH->setObjectName(QStringLiteral("EditBFDH"));
        PrintButton = AddButton(QStringLiteral("TBtnPrint"), QStringLiteral("打印"));
        SetColumns(ScrapDocumentColumns(), ScrapRowColumns());
        break;
    // Returns get no print button, so PrintButton stays null; the connect and RowMoved both skip
    // it.
    default: {
        CmbLX->setObjectName(QStringLiteral("CmbRKLX"));
        EdtDH->setObjectName(QStringLiteral("EditRKDH"));
        // The returns' windows carry a "建档" button that does nothing.
        AddButton(QStringLiteral("TBtnJD"), QStringLiteral("建档(&J)"));
        // Inserted at index 1, just after the main-item column: the source document number, RKDH00
        // for returns to supplier and CKDH00 otherwise.
        QList<GridColumn> lines = IssueLineColumns(QStringLiteral("主附"));
        lines.insert(1, kind == Kind::ReturnToSupplier
                            ? ListColumn(QStringLiteral("RKDH00"), QStringLiteral("入库单号"), 90)
                            : ListColumn(QStringLiteral("CKDH00"), QStringLiteral("出库单号"), 90));
        SetColumns(
            LeadingDocumentColumns(word(kind) + QStringLiteral("类型"), word(kind) + QStringLiteral("单号"))
                << ListColumn(QStringLiteral("CBRXM0"), QStringLiteral("采购人"))
                << ListColumn(QStringLiteral("SYBMMC"), QStringLiteral("申请科室"))
                << ListColumn(QStringLiteral("BGYXM0"), QStringLiteral("验收人"))
                << ListColumn(QStringLiteral("SHRXM0"), QStringLiteral("审核人"))
                << ListColumn(QStringLiteral("CKMC00"), QStringLiteral("仓库名称")),
            lines);
        break;
    }
    }
    if (PrintButton)
        connect(PrintButton, &QPushButton::clicked, this, &SecondConfirmForm::PrintClick);
    // The status reads "浏览" until a stamp sets "审核".
    SetStatusText(QStringLiteral("浏览"));
}

// Only the returns use the filter argument; transfers and scrap rebuild theirs through
// NumberedListFilter, which reads the view again.
BoundStatement SecondConfirmForm::ListStatement(const StockListFilter &filter) const
{
    switch (DocumentKind()) {
    case Kind::Transfer:
        return TransferScrapLists::transferConfirmation(NumberedListFilter());
    case Kind::Scrapping:
        // The closed-period rule holds on every build of the list.
        return TransferScrapLists::scrapConfirmation(NumberedListFilter());
    default:
        // Returns of the login store only, whatever the store rule says.
        return unstampedList(DocumentKind(), filter, true);
    }
}

BoundStatement SecondConfirmForm::DetailStatement(const QVariant &key) const
{
    switch (DocumentKind()) {
    case Kind::Transfer:
        return TransferScrapLists::transferRows(key, NumberedListFilter());
    case Kind::Scrapping:
        return TransferScrapLists::scrapRows(key, NumberedListFilter());
    default:
        // A return's lines are found through its SB_RCKMX0 rows, with the key bound as RCKID0
        // whatever the setup's key field is.
        return BoundStatement{LinesThroughLineTableSql(), {{QStringLiteral("RCKID0"), key}}};
    }
}

void SecondConfirmForm::RowMoved()
{
    // An empty key means no current document, either from an empty list or a null key.
    const bool current = !CurrentKey().isEmpty();
    BtnAction->setEnabled(current);
    if (PrintButton)
        PrintButton->setEnabled(current);
}

// Sends the document to the kind's print routine; the fixed second arguments (0 or false) are
// passed unchanged.
void SecondConfirmForm::Print(const QString &key) const
{
    switch (DocumentKind()) {
    case Kind::Transfer:
        PrintTransferDoc(key, 0);
        break;
    case Kind::Scrapping:
        PrintScrapDoc(key, false);
        break;
    case Kind::ReturnToSupplier:
        PrintReturnDoc(key, 0);
        break;
    default:
        PrintReturnToStockDoc(key);
        break;
    }
}

// Returns leave the success text empty, so no message box shows for them after a stamp; the print
// question follows directly.
void SecondConfirmForm::StampClick()
{
    const Kind kind = DocumentKind();
    QString question;
    QString stamped;
    QString failure;
    switch (kind) {
    case Kind::Transfer:
        question = QStringLiteral("确认该调拨单的审核吗?");
        stamped = QStringLiteral("调拨单审核成功！");
        failure = QStringLiteral("调拨单审核出错！");
        break;
    case Kind::Scrapping:
        question = QStringLiteral("确认该报废单的审核入账吗?");
        stamped = QStringLiteral("该报废单的审核成功！");
        failure = QStringLiteral("该报废单审核出错！");
        break;
    default:
        question = QStringLiteral("确认该") + word(kind) + QStringLiteral("单的审核入账吗?");
        failure = word(kind) + QStringLiteral("单审核出错！");
        break;
    }
    // The print callback and the failure handler both run inside StampCurrentDocument, before it
    // refreshes the list.
    StampCurrentDocument(
        question, stamped, [this](const QString &key) { Print(key); },
        [failure](const QString &message) {
            qCWarning(lcSecondConfirm) << "Stamping failed:" << message;
            ShowWarning(failure);
        });
    // StampCurrentDocument set "审核"; the window goes back to "浏览" however the stamp ended.
    SetStatusText(QStringLiteral("浏览"));
}

// A print error of type std::exception shows as "打印出错！" through PrintAfterWork. The key is
// captured by reference because PrintAfterWork calls the lambda before returning.
void SecondConfirmForm::PrintClick()
{
    const QString key = CurrentKey();
    if (!key.isEmpty())
        PrintAfterWork([this, &key] { Print(key); });
}
