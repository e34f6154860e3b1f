/*
 * Issue entry on the card-document base: the header names the receiver, receiving department and
 * keeper, and each line is an in-stock asset card of the login store. The base drives browsing,
 * editing and saving and calls the overrides here for the card lookup condition, the range
 * statement, filling a line, the accessories and printing, most of them delegated to IssueEntry.
 * Batch input uses either the base's card-number range or, depending on SB_ZCPLCKXS, an asset name
 * with a quantity handled by AddCardsOfName. Header inserts and updates first run RefuseStoreRoom,
 * which throws StepFailed to stop the save.
 */
#include "UnitSB_CKDSR.h"

#include "CellLookup.h"
#include "DataGrid.h"
#include "DbError.h"
#include "HisPublic.h"
#include "InputEditBDE.h"
#include "Query.h"
#include "StockDocPrint.h"
#include "StockWindowHelpers.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "UpdateSql.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

namespace {

using StockWindow::idOrNull;
using StockWindow::numberOrNull;

CardEntryForm::CardSetup issueSetup()
{
    CardEntryForm::CardSetup setup;
    setup.numberLabel = QStringLiteral("出库单号");
    setup.typeLabel = QStringLiteral("出库类型");
    setup.personLabel = QStringLiteral("领用人");
    setup.departmentLabel = QStringLiteral("领用科室");
    setup.keeperLabel = QStringLiteral("保管人");
    setup.personRequired = QStringLiteral("领用人不能为空！");
    setup.departmentRequired = QStringLiteral("领用科室不能为空！");
    setup.typeRequired = QStringLiteral("出库类型不能为空！");
    setup.keeperRequired = QStringLiteral("保管人不能为空！");
    setup.typeListSql = IssueEntry::typeListSql();
    // The value of parameter SB_CKDSR_SFDY is the print switch the base reads after saving.
    setup.printSwitchSql = QStringLiteral("select value0 from XT_XTCS00 where NAME00='SB_CKDSR_SFDY'");
    setup.remarkColumn = true;
    setup.withFindButton = true;
    setup.accessoriesDeleteFailed = QStringLiteral("出库附件明细删除出错！");
    setup.linesDeleteFailed = QStringLiteral("出库明细删除出错！");
    return setup;
}

} // namespace

TfrmSB_CKDSR::TfrmSB_CKDSR(QWidget *parent)
    : CardEntryForm(StockDoc::Kind::Issue, QStringLiteral("出库单输入"), issueSetup(), parent)
{
    Texts.noDocumentToEdit = QStringLiteral("没有找到要修改的内容！");
    Texts.noDocumentToDelete = QStringLiteral("出库单号不存在删除失效！");
    Texts.notEditable = QStringLiteral("该出库单已经审核无法修改");
    Texts.notEditableConfirm = Texts.notEditable;
    Texts.notDeletable = QStringLiteral("该出库单已经审核无法删除");
    Texts.notDeletableConfirm = Texts.notDeletable;
    Texts.deleteQuestion = QStringLiteral("删除当前出库单所有数据，真的吗?");
    Texts.numberNotFound = QStringLiteral("出库单号不存在！");
    Texts.noLinesToSave = QStringLiteral("没找到保存的内容！");
    Texts.saveFailed = QStringLiteral("保存数据出错!");
    // The grid's update object gets its line statements from IssueEntry.
    IssueEntry::setLineStatements(*UsqlZSB);

    // Batch input by name: an asset name with a quantity.
    PnlName = new QWidget(HeaderPanel);
    PnlName->setObjectName(QStringLiteral("PnlName"));
    auto *name = new QHBoxLayout(PnlName);
    name->setContentsMargins(0, 0, 0, 0);
    EdtDAK1 = new TInputEditBDE(PnlName);
    EdtDAK1->setObjectName(QStringLiteral("EdtDAK1"));
    EdtSL = new QLineEdit(PnlName);
    EdtSL->setObjectName(QStringLiteral("EdtSL"));
    // Quantities from 1 to 999999 are accepted. AddCardsOfName still rejects an empty or
    // unparsable entry.
    EdtSL->setValidator(new QIntValidator(1, 999999, EdtSL)); // a number of cards
    auto *nameLabel = new QLabel(QStringLiteral("资产名称:"), PnlName);
    nameLabel->setObjectName(QStringLiteral("LblZCMC"));
    auto *quantityLabel = new QLabel(QStringLiteral("数量："), PnlName);
    quantityLabel->setObjectName(QStringLiteral("LblSL"));
    name->addWidget(nameLabel);
    name->addWidget(EdtDAK1, 1);
    name->addWidget(quantityLabel);
    name->addWidget(EdtSL);
    // Enter in the name field moves to the quantity, and Enter in the quantity adds the cards.
    connect(EdtDAK1, &QLineEdit::returnPressed, this, [this] { EdtSL->setFocus(Qt::OtherFocusReason); });
    connect(EdtSL, &QLineEdit::returnPressed, this, &TfrmSB_CKDSR::AddCardsOfName);
    // The panel sits at row 2, column 4 of the header grid and spans four columns. FormShow shows
    // either it or the range panel, never both.
    HeaderGrid->addWidget(PnlName, 2, 4, 1, 4);
    LookupEdits::setUpLookup(EdtDAK1, QStringLiteral("vw_sb_da0000_hz"), IssueEntry::nameLookupFields(),
                             QStringLiteral("SBMC00"), QStringLiteral("SBMC00"));
    SetMode(ModeBrowse);
}

TfrmSB_CKDSR::~TfrmSB_CKDSR() = default;

bool TfrmSB_CKDSR::FormShow()
{
    // User defaults are applied before the base's FormShow. If that call fails, the window returns
    // false before the name filter and panels are set.
    EdtDAK1->ApplyUserDefaults();
    if (!CardEntryForm::FormShow())
        return false;
    // The name lookup is filtered by the login store.
    EdtDAK1->QueryOption.FilterStr = IssueEntry::nameLookupCondition(LoginState.CurDeptID);
    // SB_ZCPLCKXS '0' selects range input; any other value selects name-and-quantity input.
    const bool byRange = Param_SB_ZCPLCKXS == QLatin1String("0");
    PnlRange->setVisible(byRange);
    PnlName->setVisible(!byRange);
    return true;
}

void TfrmSB_CKDSR::ClearHeader()
{
    CardEntryForm::ClearHeader();
    EdtDAK1->clear();
    // ResultList holds the fields of the last chosen lookup row. Clearing it keeps AddCardsOfName
    // from reusing an old choice.
    EdtDAK1->ResultList.clear();
    EdtSL->clear();
}

void TfrmSB_CKDSR::EnableHeader(bool enabled)
{
    CardEntryForm::EnableHeader(enabled);
    EdtDAK1->setEnabled(enabled);
    EdtSL->setEnabled(enabled);
}

QString TfrmSB_CKDSR::CardLookupCondition() const
{
    // Only the login store's cards are offered.
    return IssueEntry::cardLookupCondition(LoginState.CurDeptID);
}

QString TfrmSB_CKDSR::CardRangeSql() const
{
    return IssueEntry::cardRangeSql();
}

void TfrmSB_CKDSR::PutCard(const QVariantHash &card, bool fromLookup)
{
    IssueEntry::putCard(*QueryZSB, card, CurrentId(), CurrentNumber, fromLookup);
}

QString TfrmSB_CKDSR::AccessoriesSql() const
{
    return IssueEntry::accessoriesSql();
}

void TfrmSB_CKDSR::WriteAccessories()
{
    try {
        // The issue's old accessory rows are removed first and the cards' accessories are then
        // copied in again, so the accessories follow the current lines.
        IssueEntry::removeAccessories(CurrentId());
    } catch (const DbError &e) {
        FailStep(e, [] { ShowWarning(QStringLiteral("保存出错！")); });
    }
    IssueEntry::copyCardAccessories(CurrentId());
}

void TfrmSB_CKDSR::PrintDocument(qint64 id)
{
    // This window prints with mode 1, while the review window prints with mode 0.
    PrintIssueDoc(QString::number(id), 1);
}

void TfrmSB_CKDSR::AddCardsOfName()
{
    // This only works while a document is being edited. An unparsable or non-positive quantity
    // does nothing.
    if (!Editing())
        return;
    bool ok = false;
    const int wanted = EdtSL->text().toInt(&ok);
    if (!ok || wanted <= 0)
        return;
    const QStringList chosen = EdtDAK1->ResultList;
    // Each field of the chosen name is read by its position in the lookup's result list. A
    // position outside the list gives an empty string.
    auto chosenValue = [&chosen](const char *field) {
        return chosen.value(IssueEntry::nameLookupPosition(QLatin1String(field)));
    };
    try {
        Query cards;
        cards.SetSQL(IssueEntry::cardsOfNameSql());
        // A blank asset id or price becomes null through idOrNull and numberOrNull. The login
        // store and the current issue id are bound too.
        cards.setParam(QStringLiteral("SBID00"), idOrNull(chosenValue("SBID00")));
        cards.setParam(QStringLiteral("GG0000"), chosenValue("GG0000"));
        cards.setParam(QStringLiteral("XH0000"), chosenValue("XH0000"));
        cards.setParam(QStringLiteral("DJ0000"), numberOrNull(chosenValue("DJ0000")));
        cards.setParam(QStringLiteral("CKBH00"), LoginState.CurDeptID);
        cards.setParam(QStringLiteral("RCKID0"), CurrentId());
        cards.Open();
        // For example, if 3 cards are wanted and 2 are found, the warning is shown, the quantity
        // is cleared and focused, and no card is added.
        if (cards.RecordCount() < wanted) {
            ShowWarning(QStringLiteral("该资产的库存数量小于申请数量！"));
            EdtSL->clear();
            EdtSL->setFocus(Qt::OtherFocusReason);
            return;
        }
        // AppendCards returns how many cards it added. Fewer than wanted leaves the name and
        // quantity in place.
        if (AppendCards(cards, wanted) < wanted)
            return; // the line check stopped it and said why
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), e.message());
        return;
    }
    // The name and quantity are cleared, and a new empty line is opened, only after a full batch.
    EdtDAK1->clear();
    EdtDAK1->ResultList.clear();
    EdtSL->clear();
    DbgEhZSB->appendLine();
}

// An issue puts its cards into use at its department: a department that is a store room's is refused
// as its posting would refuse it, before anything is written, so that no such document is saved.
void TfrmSB_CKDSR::RefuseStoreRoom()
{
    QString refusal;
    try {
        // An empty refusal means the department is accepted.
        refusal = IssueEntry::storeRoomRefusal(HeaderValues().department);
    } catch (const DbError &e) {
        FailStep(e, [] { ShowWarning(QStringLiteral("保存出错！")); });
    }
    // StepFailed carries the warning and the move to the department field as a closure for the
    // save to run when it stops.
    if (!refusal.isEmpty())
        throw StepFailed([this, refusal] {
            ShowWarning(refusal);
            EditLYKS->setFocus(Qt::OtherFocusReason);
        });
}

void TfrmSB_CKDSR::InsertHeader()
{
    // The check runs before the base writes the header, so a refused department leaves the header
    // unwritten.
    RefuseStoreRoom();
    CardEntryForm::InsertHeader();
}

int TfrmSB_CKDSR::UpdateHeader()
{
    RefuseStoreRoom();
    return CardEntryForm::UpdateHeader();
}
