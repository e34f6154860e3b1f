/*
 * Builds the return to store entry on the card-document base. The setup gives labels, messages,
 * the type and print queries and an issue-number lookup over VW_SB_SYDA00. The overrides route
 * card lookup, lines, accessories and printing to ReturnEntry. Cards are looked up for the
 * department in EditLYKS, which must be filled before the lookup opens. Once lines exist, focusing
 * that field warns that the department can change only after the lines are deleted.
 */
#include "UnitSB_TKDSQ.h"

#include "DataGrid.h"
#include "HisPublic.h"
#include "InputEditBDE.h"
#include "Query.h"
#include "ReturnEntryRules.h"
#include "StockDocPrint.h"
#include "StockWindowHelpers.h"
#include "TextUtil.h"
#include "UpdateSql.h"

#include <QEvent>
#include <QLineEdit>
#include <QToolButton>

namespace {

// The index follows the department lookup's result layout, where BMBH00 is fifth; Department reads
// it.
constexpr int kDepartmentNumber = 4; // BMBH00 among the department lookup's results

CardEntryForm::CardSetup storeReturnSetup()
{
    CardEntryForm::CardSetup setup;
    setup.numberLabel = QStringLiteral("退库单号");
    setup.typeLabel = QStringLiteral("退库类型");
    setup.personLabel = QStringLiteral("采购人");
    setup.departmentLabel = QStringLiteral("申请科室");
    setup.keeperLabel = QStringLiteral("保管人");
    setup.personRequired = QStringLiteral("申退人不能为空！");
    setup.departmentRequired = QStringLiteral("申退科室不能为空！");
    setup.typeRequired = QStringLiteral("退库类型不能为空！");
    setup.keeperRequired = QStringLiteral("保管人不能为空！");
    // Only types with RCKBZ0 '4' are listed, and the print switch is system parameter
    // SB_TKDSQ_SFDY.
    setup.typeListSql = QStringLiteral("select RCLXID,RCLXMC from vw_SB_RCKLX0 where RCKBZ0='4'");
    setup.printSwitchSql = QStringLiteral("select value0 from xt_xtcs00 where NAME00='SB_TKDSQ_SFDY'");
    setup.priceSum = true;
    setup.accessoriesDeleteFailed = QStringLiteral("退库附件明细删除出错！");
    setup.linesDeleteFailed = QStringLiteral("退库明细删除出错！");
    setup.firstField = QStringLiteral("CKDH00");
    setup.firstTitle = QStringLiteral("出库单号");
    setup.lookupTable = QStringLiteral("VW_SB_SYDA00 a");
    setup.lookupColumns = ReturnEntry::storeReturnLookupColumns();
    setup.lookupCode = QStringLiteral("CKDH00");
    setup.lookupWidth = 0;
    setup.title = QStringLiteral("退 库 单");
    return setup;
}

} // namespace

TfrmSB_TKDSQ::TfrmSB_TKDSQ(QWidget *parent)
    : CardEntryForm(StockDoc::Kind::ReturnToStore, QStringLiteral("退库单申请"), storeReturnSetup(), parent)
{
    Texts.noDocumentToEdit = QStringLiteral("没有找到要修改的内容！");
    Texts.noDocumentToDelete = QStringLiteral("退库单号不存在删除失效！");
    Texts.notEditable = QStringLiteral("该退库单已经审核无法修改");
    Texts.notEditableConfirm = Texts.notEditable;
    Texts.notDeletable = QStringLiteral("该退库单已经审核无法删除");
    Texts.notDeletableConfirm = Texts.notDeletable;
    Texts.deleteQuestion = QStringLiteral("删除当前退库单所有数据，真的吗?");
    Texts.noLinesToSave = QStringLiteral("没找到保存的内容！");
    Texts.saveFailed = QStringLiteral("保存数据出错!");
    ReturnEntry::setStoreReturnLineStatements(*UsqlZSB);
    // The filter watches focus entering EditLYKS; see eventFilter.
    EditLYKS->installEventFilter(this);
    SetMode(ModeBrowse);
}

TfrmSB_TKDSQ::~TfrmSB_TKDSQ() = default;

QVariant TfrmSB_TKDSQ::Department() const
{
    // A chosen department row gives its BMBH00; with nothing chosen, the department stored on load
    // is used.
    return ChosenOr(EditLYKS->ResultList, kDepartmentNumber, FStoredDepartment);
}

QString TfrmSB_TKDSQ::CardLookupCondition() const
{
    return ReturnEntry::storeReturnCardCondition();
}

QString TfrmSB_TKDSQ::CardRangeSql() const
{
    return ReturnEntry::storeReturnRangeSql();
}

QVariantHash TfrmSB_TKDSQ::CardParams() const
{
    // The base's parameters are kept, and SSBM00 is added so the card lookup is limited to the
    // department.
    QVariantHash params = CardEntryForm::CardParams();
    params.insert(QStringLiteral("SSBM00"), Department());
    return params;
}

bool TfrmSB_TKDSQ::MayOpenCardLookup()
{
    // Blank after trimming counts as empty, so text of only spaces also stops the lookup.
    if (TextUtil::delphiTrim(EditLYKS->text()).isEmpty()) {
        ShowWarning(QStringLiteral("先输入申退科室！"));
        EditLYKS->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void TfrmSB_TKDSQ::PutCard(const QVariantHash &card, bool fromLookup)
{
    Q_UNUSED(fromLookup);
    ReturnEntry::putReturnedCard(*QueryZSB, card, CurrentId());
}

QString TfrmSB_TKDSQ::AccessoriesSql() const
{
    return ReturnEntry::reversalAccessoriesSql();
}

QString TfrmSB_TKDSQ::LineSelectSql() const
{
    return ReturnEntry::reversalLinesSql();
}

void TfrmSB_TKDSQ::WriteAccessories()
{
    ReturnEntry::copyIssueLineAccessories(CurrentId());
}

void TfrmSB_TKDSQ::PrintDocument(qint64 id)
{
    PrintReturnToStockDoc(QString::number(id));
}

void TfrmSB_TKDSQ::ModeChanged(int mode)
{
    // The base mode handling runs first, and both settings below are forced after it in every
    // mode.
    CardEntryForm::ModeChanged(mode);
    // No number look-up, and the print button is not switched by the modes.
    EditCKDH->setReadOnly(true);
    BtnPrint->setEnabled(true);
}

void TfrmSB_TKDSQ::EditLYKSEnter()
{
    // Outside editing, focusing the department field does nothing.
    if (!Editing())
        return;
    // A trailing blank line is dropped first, so an empty row does not count as a line.
    DropBlankLastLine();
    if (LineCount() > 0) {
        // The grid takes the focus first, so that the closed box gives it back there.
        DbgEhZSB->setFocus(Qt::OtherFocusReason);
        // Only a warning is shown; the department field itself stays editable.
        ShowWarning(QStringLiteral("已有该科室的退库记录,删除后更改！"));
    }
}

bool TfrmSB_TKDSQ::eventFilter(QObject *watched, QEvent *event)
{
    // Checked on every focus-in; the event still goes on to the base filter, so its handling is
    // kept.
    if (watched == EditLYKS && event->type() == QEvent::FocusIn)
        EditLYKSEnter();
    return CardEntryForm::eventFilter(watched, event);
}
