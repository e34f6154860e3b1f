/*
 * Builds the department external transfer request window on top of CardEntryForm. A setup of
 * labels, messages, lookup SQL and hidden widgets is passed to the base constructor. The overrides
 * then supply the card lookup condition, card parameters, line and accessory SQL, and printing
 * through ExternalTransferEntry. The header gains an editable unit combo (EcmbCKDW), filled from
 * SB_WDDW00 when the form is shown, and a finance opinion edit (EdtCWYJ). On insert or update the
 * typed unit name is first resolved to an id, with a unit added when none is found, and
 * CompleteHeader writes that id as the supplier and the opinion as the remark. FUnitId is the
 * state that ShowHeader, ResolveUnit and CompleteHeader share, and it is reset to 0 whenever the
 * header is cleared.
 */
#include "UnitSB_KSWDDSQ.h"

#include "DataGrid.h"
#include "ExternalTransferRules.h"
#include "HisPublic.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "StockDocPrint.h"
#include "SysLogin.h"
#include "TextUtil.h"
#include "UpdateSql.h"

#include <QDateTimeEdit>

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// OwnDepartment and CardParams pass this position of EditLYKS->ResultList to ChosenOr to read the
// applying department.
constexpr int kExternalDepartmentNumber = 4; // BMBH00 among the department lookup's results

// Gathers the choices the base entry form takes for this window: header labels and their
// required-field messages, a type list limited to in/out types whose RCKBZ0 is '6', the card
// lookup table, columns and width, and the widgets to hide.
CardEntryForm::CardSetup externalTransferSetup()
{
    CardEntryForm::CardSetup setup;
    setup.numberLabel = QStringLiteral("外调单号");
    setup.typeLabel = QStringLiteral("外出类型");
    setup.personLabel = QStringLiteral("申请人");
    setup.departmentLabel = QStringLiteral("申请科室");
    setup.keeperLabel = QStringLiteral("出库批准人");
    setup.personRequired = QStringLiteral("申请人不能为空！");
    setup.departmentRequired = QStringLiteral("申请科室不能为空！");
    setup.typeRequired = QStringLiteral("移交类型不能为空！");
    setup.keeperRequired = QStringLiteral("出库批准人不能为空！");
    setup.typeListSql = QStringLiteral("select RCLXID,RCLXMC from vw_SB_RCKLX0 where RCKBZ0='6'");
    // the print button is always there
    setup.printSwitchSql = QStringLiteral("select 'Y' from dual");
    setup.priceSum = true;
    setup.accessoriesDeleteFailed = QStringLiteral("外调单附件明细删除出错！");
    setup.linesDeleteFailed = QStringLiteral("外调单明细删除出错！");
    setup.lookupTable = QStringLiteral("vw_sb_WDDA00 a");
    setup.lookupColumns = ExternalTransferEntry::lookupColumns();
    setup.lookupWidth = 500;
    setup.title = QStringLiteral("科 室 外 调 单");
    // PnlRange is listed here as hidden and is also hidden directly in the constructor.
    setup.hiddenFields = {QStringLiteral("EditDJZT"), QStringLiteral("PnlRange")};
    return setup;
}

} // namespace

// Texts replaces the base form's messages with this document's wording, and the line statements
// are set on UsqlZSB while the window is being built.
TfrmSB_KSWDDSQ::TfrmSB_KSWDDSQ(QWidget *parent)
    : CardEntryForm(StockDoc::Kind::ExternalTransfer, QStringLiteral("科室外调单申请"),
                    externalTransferSetup(), parent)
{
    Texts.noDocumentToEdit = QStringLiteral("没有找到要修改的内容！");
    Texts.noDocumentToDelete = QStringLiteral("外调单不存在删除失效！");
    Texts.notEditable = QStringLiteral("该外调单已经审核无法修改");
    // The confirm variants reuse the same wording, so the check and its confirmation show one
    // message.
    Texts.notEditableConfirm = Texts.notEditable;
    Texts.notDeletable = QStringLiteral("该外调单已经审核无法删除");
    Texts.notDeletableConfirm = Texts.notDeletable;
    Texts.deleteQuestion = QStringLiteral("删除当前外调单所有数据，真的吗?");
    Texts.deleteFailed = QStringLiteral("外调单删除出错！");
    Texts.noLinesToSave = QStringLiteral("没找到保存的内容！");
    Texts.saveFailed = QStringLiteral("保存数据出错!");
    ExternalTransferEntry::setLineStatements(*UsqlZSB);

    // No card range and no receipt number or supplier in the lines.
    PnlRange->hide();
    // The columns are copied, edited and set back as a whole, because changing visibility on the
    // copy has no effect until setColumns is called.
    QList<GridColumn> columns = DbgEhZSB->columns();
    for (GridColumn &column : columns)
        if (column.fieldName == QLatin1String("RKDH00") || column.fieldName == QLatin1String("CJMC00"))
            column.visible = false;
    DbgEhZSB->setColumns(columns);

    // The combo is editable with NoInsert, so a typed name that is not in the list stays only as
    // edit text. ResolveUnit turns that text into an id at save time, and the name is never added
    // to the combo's items.
    EcmbCKDW = new QComboBox(HeaderPanel);
    EcmbCKDW->setObjectName(QStringLiteral("EcmbCKDW"));
    EcmbCKDW->setEditable(true);
    EcmbCKDW->setInsertPolicy(QComboBox::NoInsert);
    EdtCWYJ = new QLineEdit(HeaderPanel);
    EdtCWYJ->setObjectName(QStringLiteral("EdtCWYJ"));
    EdtCWYJ->setMaxLength(200);
    // Both new fields go in header row 2, the unit in column 0 and the opinion in column 2.
    AddHeaderField(HeaderGrid, 2, 0, QStringLiteral("出库单位"), "LblCKDW", EcmbCKDW);
    AddHeaderField(HeaderGrid, 2, 2, QStringLiteral("财务意见"), "LblCWYJ", EdtCWYJ);
    // Enter in the opinion field is routed to HeaderEnter, the same as the other header fields.
    connect(EdtCWYJ, &QLineEdit::returnPressed, this, [this] { HeaderEnter(EdtCWYJ); });
    // Enter in the unit typed or chosen goes on to the approver.
    connect(EcmbCKDW->lineEdit(), &QLineEdit::returnPressed, this, [this] { HeaderEnter(EcmbCKDW); });
    // date, type, department, applicant, unit, approver, opinion
    HeaderEnterOrder = QList<QWidget *>{DtpDJRQ, CmbCKLX, EditLYKS, EditLYR, EcmbCKDW, EditBGR, EdtCWYJ};
    // The window starts in browse mode before any document is loaded.
    SetMode(ModeBrowse);
}

TfrmSB_KSWDDSQ::~TfrmSB_KSWDDSQ() = default;

bool TfrmSB_KSWDDSQ::FormShow()
{
    // The unit list is filled before the base FormShow runs, so the combo already holds its id and
    // name pairs by then.
    FillIdNameList(EcmbCKDW, QStringLiteral("select WDDWID,WDDWMC from SB_WDDW00"));
    return CardEntryForm::FormShow();
}

// --- cards ----------------------------------------------------------------------------------------

bool TfrmSB_KSWDDSQ::OwnDepartment() const
{
    // ChosenOr picks the department from the lookup's results at index 4, with FStoredDepartment
    // as the other source. A null value counts as the user's own department.
    const QVariant department = ChosenOr(EditLYKS->ResultList, kExternalDepartmentNumber, FStoredDepartment);
    return department.isNull() || department.toLongLong() == LoginState.CurDeptID;
}

QString TfrmSB_KSWDDSQ::CardLookupCondition() const
{
    // The lookup condition depends only on whether the applying department is the login store's
    // own.
    return ExternalTransferEntry::cardCondition(OwnDepartment());
}

bool TfrmSB_KSWDDSQ::MayOpenCardLookup()
{
    // the condition follows the applying department chosen
    EditDAK->QueryOption.FilterStr = CardLookupCondition();
    return true;
}

QVariantHash TfrmSB_KSWDDSQ::CardParams() const
{
    // CKBH00 is always the login store, and SSBM00 is the applying department taken the same way
    // as in OwnDepartment.
    return {{QStringLiteral("CKBH00"), LoginState.CurDeptID},
            {QStringLiteral("SSBM00"),
             ChosenOr(EditLYKS->ResultList, kExternalDepartmentNumber, FStoredDepartment)}};
}

void TfrmSB_KSWDDSQ::PutCard(const QVariantHash &card, bool fromLookup)
{
    // fromLookup is ignored, so a card is put the same way whichever way it arrived.
    Q_UNUSED(fromLookup);
    // The card becomes a line in QueryZSB, keyed by the current document id.
    ExternalTransferEntry::putCard(*QueryZSB, card, CurrentId());
}

QString TfrmSB_KSWDDSQ::AccessoriesSql() const
{
    return ExternalTransferEntry::accessoriesSql();
}

QString TfrmSB_KSWDDSQ::LineSelectSql() const
{
    return ExternalTransferEntry::linesSql();
}

void TfrmSB_KSWDDSQ::WriteAccessories()
{
    ExternalTransferEntry::copyAccessories(CurrentId());
}

void TfrmSB_KSWDDSQ::PrintDocument(qint64 id)
{
    PrintExternalTransferDoc(QString::number(id), 0);
}

// --- the header -----------------------------------------------------------------------------------

void TfrmSB_KSWDDSQ::ClearHeader()
{
    CardEntryForm::ClearHeader();
    // Setting index -1 and clearing the edit text together blank the editable combo. Doing only
    // one would leave either a name shown or an item selected.
    EcmbCKDW->setCurrentIndex(-1);
    EcmbCKDW->setEditText(QString());
    EdtCWYJ->clear();
    // Resetting FUnitId keeps a previous document's unit from reaching CompleteHeader.
    FUnitId = 0;
}

void TfrmSB_KSWDDSQ::EnableHeader(bool enabled)
{
    CardEntryForm::EnableHeader(enabled);
    EcmbCKDW->setEnabled(enabled);
    EdtCWYJ->setEnabled(enabled);
}

void TfrmSB_KSWDDSQ::ShowHeader(Query &row)
{
    CardEntryForm::ShowHeader(row);
    EdtCWYJ->setText(row.FieldByName(QStringLiteral("BZ0000")).AsString());
    // FUnitId is loaded from CJID00 even when the name is blank. The combo shows a unit only when
    // CJMC00 still has text after trimming.
    FUnitId = row.FieldByName(QStringLiteral("CJID00")).AsInteger();
    if (!TextUtil::delphiTrim(row.FieldByName(QStringLiteral("CJMC00")).AsString()).isEmpty()) {
        // findData returns -1 when the id is not among the combo's items. The next line still
        // shows the stored name as edit text in that case.
        EcmbCKDW->setCurrentIndex(EcmbCKDW->findData(int(FUnitId)));
        EcmbCKDW->setEditText(row.FieldByName(QStringLiteral("CJMC00")).AsString());
    } else {
        EcmbCKDW->setCurrentIndex(-1);
        EcmbCKDW->setEditText(QString());
    }
}

void TfrmSB_KSWDDSQ::NewDocumentBegun()
{
    CardEntryForm::NewDocumentBegun();
    // The applicant and the applying department are the user and the login department until
    // others are chosen; no unit yet.
    FStoredReceiver = LoginState.CurUserID;
    FStoredDepartment = LoginState.CurDeptID;
    EditLYR->setText(LoginState.CurUserName);
    EditLYKS->setText(LoginState.CurDeptName);
    // Every new document starts with the unreviewed status text.
    EditDJZT->setText(QStringLiteral("未审核"));
    EcmbCKDW->setCurrentIndex(-1);
    EcmbCKDW->setEditText(QString());
}

bool TfrmSB_KSWDDSQ::CheckHeader()
{
    if (!CardEntryForm::CheckHeader())
        return false;
    // Only the combo's text is checked here, so a typed name that is not in the list passes and is
    // resolved or added later in ResolveUnit.
    if (TextUtil::delphiTrim(EcmbCKDW->currentText()).isEmpty()) {
        ShowWarning(QStringLiteral("外调单位不能为空！"));
        EcmbCKDW->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void TfrmSB_KSWDDSQ::ResolveUnit()
{
    const QString name = TextUtil::delphiTrim(EcmbCKDW->currentText());
    // A result above 0 counts as found and ends the step. Any other result leads to addUnit with
    // the same trimmed name.
    FUnitId = ExternalTransferEntry::findUnit(name);
    if (FUnitId > 0)
        return;
    const ExternalTransferEntry::UnitAdded added = ExternalTransferEntry::addUnit(name);
    // The add counts as failed when it returns any refusal text or no positive id. In either case
    // StepFailed is thrown with a callback that shows the refusal and its detail, and FUnitId
    // keeps the value that findUnit returned.
    if (!TextUtil::delphiTrim(added.refusal).isEmpty() || added.id <= 0) {
        // a unit that could not be added stops the save
        throw StepFailed(
            [added] { ShowErrorMessage(QStringLiteral("操作失败"), added.refusal, added.detail); });
    }
    FUnitId = added.id;
}

void TfrmSB_KSWDDSQ::InsertHeader()
{
    // The unit is resolved before the base insert runs. A StepFailed thrown here stops the insert
    // before it starts.
    ResolveUnit();
    CardEntryForm::InsertHeader();
}

int TfrmSB_KSWDDSQ::UpdateHeader()
{
    // Update resolves the unit the same way and returns whatever the base update returns.
    ResolveUnit();
    return CardEntryForm::UpdateHeader();
}

void TfrmSB_KSWDDSQ::CompleteHeader(IssueEntry::Header &header) const
{
    header.withSupplier = true;
    // A unit id of 0 or less is written as a null supplier, not as 0.
    header.supplier = FUnitId > 0 ? QVariant(FUnitId) : QVariant();
    header.withRemark = true;
    // The finance opinion goes into the remark, which is the BZ0000 value that ShowHeader reads
    // back.
    header.remark = EdtCWYJ->text();
}
