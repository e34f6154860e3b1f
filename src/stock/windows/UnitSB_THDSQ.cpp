/*
 * Builds the return to supplier entry on the card-document base. The setup gives the labels,
 * messages and type and print queries, and the constructor adds the supplier lookup. The overrides
 * route card lookup, line and accessory statements and printing to ReturnEntry. The supplier field
 * appears only where SupplierShown accepts WZ_YYGXH. FStoredSupplier keeps the loaded CJID00, so
 * CompleteHeader can save it when the field is left untouched; NewDocumentBegun, ShowHeader,
 * ModeChanged and ClearHeader reset it or the lookup's results to match the document shown.
 */
#include "UnitSB_THDSQ.h"

#include "CellLookup.h"
#include "HisPublic.h"
#include "InputEditBDE.h"
#include "Query.h"
#include "ReturnEntryRules.h"
#include "StockDocPrint.h"
#include "StockWindowHelpers.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "TextUtil.h"
#include "UpdateSql.h"

#include <QGridLayout>
#include <QLabel>

namespace {

// The index follows the order of the five lookup fields given in the constructor, where CJID00
// comes fifth; reordering them means changing this.
constexpr int kSupplierId = 4; // CJID00 among the supplier lookup's results

// A fresh setup is built for each form and handed to the base constructor. The type list reads
// only types with RCKBZ0 '3', and the print switch reads system parameter SB_THDSQ_SFDY.
CardEntryForm::CardSetup returnSetup()
{
    CardEntryForm::CardSetup setup;
    setup.numberLabel = QStringLiteral("退货单号");
    setup.typeLabel = QStringLiteral("退货类型");
    setup.personLabel = QStringLiteral("申退人");
    setup.departmentLabel = QStringLiteral("申退科室");
    setup.keeperLabel = QStringLiteral("验收人");
    setup.personRequired = QStringLiteral("申退人不能为空！");
    setup.departmentRequired = QStringLiteral("申退科室不能为空！");
    setup.typeRequired = QStringLiteral("退货类型不能为空！");
    setup.keeperRequired = QStringLiteral("确认人不能为空！");
    setup.typeListSql = QStringLiteral("select RCLXID,RCLXMC from vw_SB_RCKLX0 where RCKBZ0='3'");
    setup.printSwitchSql = QStringLiteral("select value0 from xt_xtcs00 where NAME00='SB_THDSQ_SFDY'");
    setup.priceSum = true;
    setup.accessoriesDeleteFailed = QStringLiteral("退货附件明细删除出错！");
    setup.linesDeleteFailed = QStringLiteral("退货明细删除出错！");
    setup.title = QStringLiteral("退 货 单");
    setup.hiddenFields = {QStringLiteral("CmbCKMC"), QStringLiteral("EditLYR"), QStringLiteral("EditLYKS"),
                          QStringLiteral("EditDJZT")};
    return setup;
}

} // namespace

TfrmSB_THDSQ::TfrmSB_THDSQ(QWidget *parent)
    : CardEntryForm(StockDoc::Kind::ReturnToSupplier, QStringLiteral("退货单申请"), returnSetup(), parent)
{
    Texts.noDocumentToEdit = QStringLiteral("没有找到要修改的内容！");
    Texts.noDocumentToDelete = QStringLiteral("退货单号不存在删除失效！");
    Texts.notEditable = QStringLiteral("该退货单已经审核无法修改");
    Texts.notEditableConfirm = Texts.notEditable;
    Texts.notDeletable = QStringLiteral("该退货单已经审核无法删除");
    Texts.notDeletableConfirm = Texts.notDeletable;
    Texts.deleteQuestion = QStringLiteral("删除当前退货单所有数据，真的吗?");
    Texts.numberNotFound = QStringLiteral("退货单不存在，请确认后重试！");
    Texts.numberEmpty = QStringLiteral("退货单号不能为空！");
    Texts.noLinesToSave = QStringLiteral("没找到保存的内容！");
    Texts.saveFailed = QStringLiteral("保存数据出错!");
    // Gives the line update object the reversal statements before any save can run.
    ReturnEntry::setReversalLineStatements(*UsqlZSB);

    // The supplier lookup is added here rather than through the setup. It sits at grid row 2,
    // column 5, spanning three columns, and stays hidden until FormShow decides.
    IEdtGHDW = new TInputEditBDE(HeaderPanel);
    IEdtGHDW->setObjectName(QStringLiteral("IEdtGHDW"));
    LookupEdits::setUpLookup(IEdtGHDW, QStringLiteral("VW_SB_CJ0000"),
                             LookupEdits::lookupFields({{"CJMC00", "供货单位", 200, true},
                                                        {"CJBH00", "编码", 60, true},
                                                        {"PYSM00", "拼音首码", 60, true},
                                                        {"WBSM00", "五笔首码", 60, true},
                                                        {"CJID00", "内部号", 50, false}}),
                             QStringLiteral("PYSM00"), QStringLiteral("CJMC00"));
    // Matched on the pinyin initials, 30 rows.
    IEdtGHDW->InputFieldIndex = svPYM;
    IEdtGHDW->QueryOption.RecordNumber = 30;
    // Enter in the supplier field goes through the same header Enter handling as the other header
    // fields.
    connect(IEdtGHDW, &QLineEdit::returnPressed, this, [this] { HeaderEnter(IEdtGHDW); });
    LblGHDW = new QLabel(QStringLiteral("退货单位"), HeaderPanel);
    LblGHDW->setObjectName(QStringLiteral("LblGHDW"));
    HeaderGrid->addWidget(LblGHDW, 2, 4);
    HeaderGrid->addWidget(IEdtGHDW, 2, 5, 1, 3);
    LblGHDW->hide();
    IEdtGHDW->hide();
    // Appending the field to the Enter order lets Enter move through it like the base's header
    // fields.
    HeaderEnterOrder.append(IEdtGHDW);
    // SetMode runs last, once IEdtGHDW exists, because this class's mode overrides use it.
    SetMode(ModeBrowse);
}

TfrmSB_THDSQ::~TfrmSB_THDSQ() = default;

// Compares exact text: "1", "6" or "9" give true, while " 1", "2" or an empty parameter give
// false.
bool TfrmSB_THDSQ::SupplierShown(const QString &paramYYGXH)
{
    return paramYYGXH == QLatin1String("1") || paramYYGXH == QLatin1String("6") ||
           paramYYGXH == QLatin1String("9");
}

bool TfrmSB_THDSQ::FormShow()
{
    if (!CardEntryForm::FormShow())
        return false;
    // Decided at each show and only after the base show succeeds, so a changed parameter takes
    // effect on the next show.
    const bool supplier = SupplierShown(Param_WZ_YYGXH);
    LblGHDW->setVisible(supplier);
    IEdtGHDW->setVisible(supplier);
    return true;
}

QString TfrmSB_THDSQ::CardLookupCondition() const
{
    return ReturnEntry::supplierReturnCardCondition();
}

QString TfrmSB_THDSQ::CardRangeSql() const
{
    return ReturnEntry::supplierReturnRangeSql();
}

void TfrmSB_THDSQ::PutCard(const QVariantHash &card, bool fromLookup)
{
    Q_UNUSED(fromLookup);
    // fromLookup is ignored; the card is written as a reversed line tied to the current document
    // id.
    ReturnEntry::putReversedCard(*QueryZSB, card, CurrentId());
}

QString TfrmSB_THDSQ::AccessoriesSql() const
{
    return ReturnEntry::reversalAccessoriesSql();
}

QString TfrmSB_THDSQ::LineSelectSql() const
{
    return ReturnEntry::reversalLinesSql();
}

void TfrmSB_THDSQ::WriteAccessories()
{
    ReturnEntry::copyReversedAccessories(CurrentId());
}

void TfrmSB_THDSQ::PrintDocument(qint64 id)
{
    PrintReturnDoc(QString::number(id), 0);
}

void TfrmSB_THDSQ::CompleteHeader(IssueEntry::Header &header) const
{
    // withSupplier follows the parameter rather than the field's visibility; when it is false,
    // header.supplier is left as the caller gave it.
    header.withSupplier = SupplierShown(Param_WZ_YYGXH);
    if (!header.withSupplier)
        return;
    // An emptied field stores none; an untouched one keeps the stored supplier.
    if (TextUtil::delphiTrim(IEdtGHDW->text()).isEmpty())
        header.supplier = QVariant();
    else
        header.supplier = ChosenOr(IEdtGHDW->ResultList, kSupplierId, FStoredSupplier);
}

bool TfrmSB_THDSQ::CheckHeader()
{
    // The base checks come first.
    if (!CardEntryForm::CheckHeader())
        return false;
    // A supplier typed without choosing it names none: refused rather than stored as none.
    if (IEdtGHDW->isVisibleTo(this) && !TextUtil::delphiTrim(IEdtGHDW->text()).isEmpty() &&
        IEdtGHDW->ResultList.isEmpty() && FStoredSupplier.isNull()) {
        ShowWarning(QStringLiteral("退货单位不存在，请从列表中选择！"));
        IEdtGHDW->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void TfrmSB_THDSQ::ClearHeader()
{
    CardEntryForm::ClearHeader();
    IEdtGHDW->clear();
    // Clearing the results as well as the text stops a later save from picking up an earlier
    // choice's CJID00.
    IEdtGHDW->ResultList.clear();
}

void TfrmSB_THDSQ::EnableHeader(bool enabled)
{
    CardEntryForm::EnableHeader(enabled);
    IEdtGHDW->setEnabled(enabled);
}

void TfrmSB_THDSQ::ModeChanged(int mode)
{
    CardEntryForm::ModeChanged(mode);
    if (mode == ModeEdit)
        IEdtGHDW->ResultList.clear();
}

void TfrmSB_THDSQ::ShowHeader(Query &row)
{
    CardEntryForm::ShowHeader(row);
    // The stored id is taken from the row before the name is shown and the results cleared, so an
    // untouched field saves the id as loaded.
    FStoredSupplier = row.FieldByName(QStringLiteral("CJID00")).Value();
    IEdtGHDW->ResultList.clear();
    IEdtGHDW->setText(row.FieldByName(QStringLiteral("CJMC00")).AsString());
}

void TfrmSB_THDSQ::NewDocumentBegun()
{
    CardEntryForm::NewDocumentBegun();
    // A new return has no stored supplier, so typed but unchosen supplier text is refused by
    // CheckHeader.
    FStoredSupplier = QVariant();
    // The applicant and the applying department are the user and the login department until
    // others are chosen.
    FStoredReceiver = LoginState.CurUserID;
    FStoredDepartment = LoginState.CurDeptID;
    EditLYR->setText(LoginState.CurUserName);
    EditLYKS->setText(LoginState.CurDeptName);
    EditDJZT->setText(QStringLiteral("未审核"));
}
