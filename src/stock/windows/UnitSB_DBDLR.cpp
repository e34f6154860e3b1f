/*
 * Transfer entry on the numbered-entry base: a header with the out and in departments and their
 * heads, the keeper, the reason and the date, above a grid of assets from the out department. The
 * base runs the modes, loading and saving, and calls the overrides here. The head lookups keep
 * numbers that HeadNumber reads back, and CurrentHead gathers them with the date and user so that
 * TransferEntry writes the same head into every row. A save checks the departments and persons,
 * runs UpdateHeader, applies the grid, and then rewrites the head into all rows in
 * AfterApplyLines.
 */
#include "UnitSB_DBDLR.h"

#include "CellLookup.h"
#include "DataGrid.h"
#include "FieldColours.h"
#include "HisPublic.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "StockDocPrint.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "TextUtil.h"
#include "OracleFunctions.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLineEdit>

namespace {

// Positions of the stored numbers among the results of the head lookups.
constexpr int kTransferEmployeeNumber = 3;   // YGBH00 of vw_SB_YGBM00
// AddHeadLookup reads each edit's stored number from this position in its lookup results. The
// positions have to change together with the employee and department field lists.
constexpr int kTransferDepartmentNumber = 4; // BMBH00 of vw_SB_BMBM00

// This is the base colour given to the reason field while a document is shown.
const QColor kTransferSilver(0xC0, 0xC0, 0xC0);

} // namespace

TfrmSB_DBDLR::TfrmSB_DBDLR(QWidget *parent)
    : NumberedEntryForm(
          StockDoc::Kind::Transfer, QStringLiteral("调拨单输入"),
          {.printSwitchSql = QStringLiteral("select value0 from xt_xtcs00 where NAME00='SB_DBDSR_SFDY'"),
           .printNoNumber = QStringLiteral("调拨单号不存在，不能打印！"),
           .rangeMovesToGrid = true},
          parent)
{
    Texts.noDocumentToEdit = QStringLiteral("调拨单号不存在，不能修改！");
    Texts.noDocumentToDelete = QStringLiteral("调拨单号不存在，不能删除！");
    Texts.notEditable = QStringLiteral("该调拨单已经审核，不能修改");
    Texts.notEditableConfirm = Texts.notEditable;
    Texts.notDeletable = QStringLiteral("该调拨单已经审核无法删除");
    Texts.notDeletableConfirm = Texts.notDeletable;
    Texts.deleteQuestion = QStringLiteral("删除当前调拨单所有数据，真的吗?");
    Texts.numberNotFound = QStringLiteral("调拨单不存在，请确认后重试！");
    Texts.numberEmpty = QStringLiteral("调拨单号不能为空！");
    Texts.noLinesToSave = QStringLiteral("记录不能为空！");
    Texts.saveFailed = QStringLiteral("设备调拨输入失败！请检查输入信息是否完整！");
    Texts.deleteFailed = QStringLiteral("调拨单删除失败！请检查输入信息是否完整！");

    // SetMode comes after both builders because ModeChanged and EnableHeader work on the widgets
    // they create.
    BuildHeader();
    BuildGrid();
    FinishLayout();
    SetMode(ModeBrowse);
}

TfrmSB_DBDLR::~TfrmSB_DBDLR() = default;

// --- building -------------------------------------------------------------------------------------

void TfrmSB_DBDLR::BuildHeader()
{
    // The base builds the numbered header grid. EditDBDH is just another name for its NumberEdit.
    QGridLayout *grid = CreateNumberedHeader(QStringLiteral("EditDBDH"));
    EditDBDH = NumberEdit;

    // Made in the order the header shows them, which Tab follows: 调拨原因 on the first line.
    EditDBYY = new QLineEdit(HeaderPanel);
    EditDBYY->setObjectName(QStringLiteral("EditDBYY"));
    EditDBYY->setMaxLength(200);
    // Enter in the reason field is passed to HeaderEnter, like the other header fields.
    connect(EditDBYY, &QLineEdit::returnPressed, this, [this] { HeaderEnter(EditDBYY); });
    auto lookup = [this](const char *name) {
        auto *edit = new TInputEditBDE(HeaderPanel);
        edit->setObjectName(QLatin1String(name));
        return edit;
    };
    EditDCKS = lookup("EditDCKS");
    EditDCFZ = lookup("EditDCFZ");
    EditDRKS = lookup("EditDRKS");
    EditDRFZ = lookup("EditDRFZ");
    EditBGR = lookup("EditBGR");
    // The two department edits share one lookup on vw_SB_BMBM00, and the three person edits use
    // the employee lookup.
    for (TInputEditBDE *edit : {EditDCKS, EditDRKS})
        LookupEdits::setUpLookup(edit, QStringLiteral("vw_SB_BMBM00"), LookupEdits::departmentLookupFields(),
                                 QStringLiteral("BH0000"), QStringLiteral("BMMC00"));
    for (TInputEditBDE *edit : {EditDCFZ, EditDRFZ, EditBGR})
        LookupEdits::setUpEmployeeLookup(edit);

    // Each edit is registered together with the result position of the number it keeps.
    AddHeadLookup(EditDCKS, kTransferDepartmentNumber);
    AddHeadLookup(EditDCFZ, kTransferEmployeeNumber);
    AddHeadLookup(EditDRKS, kTransferDepartmentNumber);
    AddHeadLookup(EditDRFZ, kTransferEmployeeNumber);
    AddHeadLookup(EditBGR, kTransferEmployeeNumber);
    // A modification keeps the out department: its rows' assets stand there.
    FixedWhileModifying = {EditDCKS};
    // Enter moves through the header in this order. It puts the reason after the out department's
    // head, even though the reason stands on the first line.
    HeaderEnterOrder = {DtpDJRQ, EditDCKS, EditDCFZ, EditDBYY, EditDRKS, EditDRFZ, EditBGR};

    QWidget *range = CreateCardRange();
    AddHeaderField(grid, 0, 0, QStringLiteral("调拨单号"), "LblDBDH", EditDBDH);
    AddHeaderField(grid, 0, 2, QStringLiteral("调拨日期"), "LblDBRQ", DtpDJRQ);
    AddHeaderField(grid, 0, 4, QStringLiteral("调拨原因"), "LblDBYY", EditDBYY);
    AddHeaderField(grid, 1, 0, QStringLiteral("调出科室"), "LblDCKS", EditDCKS);
    AddHeaderField(grid, 1, 2, QStringLiteral("调出负责"), "LblDCFZ", EditDCFZ);
    AddHeaderField(grid, 2, 0, QStringLiteral("调入科室"), "LblDRKS", EditDRKS);
    AddHeaderField(grid, 2, 2, QStringLiteral("调入负责"), "LblDRFZ", EditDRFZ);
    AddHeaderField(grid, 2, 4, QStringLiteral("保管人"), "LblBGR", EditBGR);
    AddHeaderField(grid, 3, 0, QStringLiteral("卡 片 号"), "LblKPH", range);
}

void TfrmSB_DBDLR::BuildGrid()
{
    // the assets standing in the out department
    BuildAssetGrid(TransferEntry::assetSource(), false, [this](const QStringList &chosen) {
        // An emptied lookup clears the row's asset, and a choice fills the row with the chosen
        // asset and the current head. The last argument is false here and true in PutRangeAsset.
        if (chosen.isEmpty())
            TransferEntry::clearAsset(*QueryZSB);
        else
            TransferEntry::putAsset(*QueryZSB, TransferEntry::assetOfLookup(chosen), CurrentHead(), false);
    });
    // The grid's update object gets its line statements from TransferEntry.
    TransferEntry::setLineStatements(*UsqlZSB);
}

// --- the head -------------------------------------------------------------------------------------

TransferEntry::Head TfrmSB_DBDLR::CurrentHead() const
{
    TransferEntry::Head head;
    head.number = CurrentNumber;
    // The head carries the numbers stored by the lookups, not the texts shown in the edits.
    head.outDept = HeadNumber(EditDCKS);
    head.outHead = HeadNumber(EditDCFZ);
    head.inDept = HeadNumber(EditDRKS);
    head.inHead = HeadNumber(EditDRFZ);
    head.keeper = HeadNumber(EditBGR);
    head.reason = EditDBYY->text();
    head.entered = DtpDJRQ->dateTime(); // the time the picker holds, not midnight
    head.user = LoginState.CurUserID;
    return head;
}

void TfrmSB_DBDLR::ClearHeader()
{
    ClearHeadLookups();
    // The two card-range edits come from CreateCardRange in the base.
    for (QLineEdit *edit : {EditDBYY, EditQSKPH, EditZZKPH})
        edit->clear();
}

void TfrmSB_DBDLR::ShowHeader(Query &row)
{
    auto field = [&row](const char *name) { return row.FieldByName(QLatin1String(name)); };
    // For each head edit, the loaded row gives the name to show and the number to keep.
    const struct
    {
        TInputEditBDE *edit;
        const char *name;
        const char *number;
    } shown[] = {{EditDCKS, "YKSMC0", "YKSBH0"},
                 {EditDCFZ, "YFZRXM", "YKSFZR"},
                 {EditDRKS, "XKSMC0", "XKSBH0"},
                 {EditDRFZ, "XFZRXM", "XKSFZR"},
                 {EditBGR, "XBGRXM", "XBGR00"}};
    for (const auto &s : shown) {
        ShowHeadText(s.edit, field(s.name).AsString());
        // The number is restored along with the text, so saving without touching a lookup keeps
        // the person or department.
        SetHeadNumber(s.edit, field(s.number).Value());
    }
    EditDBYY->setText(field("DBYY00").AsString());
}

void TfrmSB_DBDLR::NewDocumentBegun()
{
    ClearHeader();
    // A new document's date starts at the server's current time.
    DtpDJRQ->setDateTime(OracleFunctions::serverNow());
    DtpDJRQ->setFocus(Qt::OtherFocusReason);
}

void TfrmSB_DBDLR::EnableHeader(bool enabled)
{
    // The number edit and the date picker are not in this list.
    ColourHeader({EditDCKS, EditDCFZ, EditDBYY, EditDRKS, EditDRFZ, EditBGR, EditQSKPH, EditZZKPH}, enabled);
}

void TfrmSB_DBDLR::ModeChanged(int mode)
{
    NumberedEntryForm::ModeChanged(mode);
    if (mode == ModeShown) {
        // the reason of a shown document in silver
        FieldColours::setBase(EditDBYY, kTransferSilver);
    }
}

// --- rows -----------------------------------------------------------------------------------------

QString TfrmSB_DBDLR::LineSelectSql() const
{
    return TransferEntry::lineSelectSql();
}

bool TfrmSB_DBDLR::CheckDepartments()
{
    KeepHeadNumbers();
    const struct
    {
        bool missing;
        const char *warning;
        QWidget *field;
    } checks[] = {{!HasNumber(OutDepartment()), "调出科室不能为空！", EditDCKS},
                  {!HasNumber(InDepartment()), "调入科室不能为空！", EditDRKS}};
    // Only the first missing department is reported and focused, and the out department is checked
    // before the in department.
    for (const auto &check : checks) {
        if (!check.missing)
            continue;
        ShowWarning(QString::fromUtf8(check.warning));
        check.field->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

bool TfrmSB_DBDLR::CheckPersons()
{
    // A person may be left empty, but a name typed without choosing it is not stored as no one.
    const std::pair<TInputEditBDE *, const char *> persons[] = {{EditDCFZ, "调出负责人请从列表中选择！"},
                                                                {EditDRFZ, "调入负责人请从列表中选择！"},
                                                                {EditBGR, "保管人请从列表中选择！"}};
    for (const auto &[edit, warning] : persons) {
        // For example, a keeper name typed into EditBGR with no stored number gives the keeper
        // warning. An empty or blank text passes.
        if (TextUtil::delphiTrim(edit->text()).isEmpty() || HasNumber(HeadNumber(edit)))
            continue;
        ShowWarning(QString::fromUtf8(warning));
        edit->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

bool TfrmSB_DBDLR::CheckGridEntry()
{
    // Before grid entry only the departments are checked, because the asset lookup stands on the
    // out department through AssetPlace. The persons are checked only when saving.
    return CheckDepartments();
}

bool TfrmSB_DBDLR::CheckSavedHead()
{
    return CheckDepartments() && CheckPersons();
}

BoundStatement TfrmSB_DBDLR::CardRangeStatement()
{
    // The card range is limited to the out department and to RangeStore.
    return TransferEntry::cardRange(EditQSKPH->text(), EditZZKPH->text(), OutDepartment(), RangeStore());
}

void TfrmSB_DBDLR::PutRangeAsset(Query &assets)
{
    // Each row of the range query becomes a line carrying the current head.
    TransferEntry::putAsset(*QueryZSB, TransferEntry::assetOfRow(assets), CurrentHead(), true);
}

// --- saving, deleting, printing -------------------------------------------------------------------

int TfrmSB_DBDLR::UpdateHeader()
{
    // InsertHeader is empty because the head lives in the rows. For an update, the entered
    // document of this number and login store goes through lockEnteredDocument, and its count is
    // returned to the base.
    return TransferEntry::lockEnteredDocument(CurrentNumber, LoginState.CurDeptID);
}

void TfrmSB_DBDLR::AfterApplyLines()
{
    // The head as it stands goes into every row of the document, also rows not touched in the grid.
    TransferEntry::writeHeadToRows(CurrentHead(), LoginState.CurDeptID);
}

int TfrmSB_DBDLR::DeleteDocument(const QString &plan)
{
    Q_UNUSED(plan);
    // The plan text is ignored. Deletion goes by number and login store, and the returned count
    // goes to the base.
    return TransferEntry::deleteEnteredDocument(CurrentNumber, LoginState.CurDeptID);
}

void TfrmSB_DBDLR::AfterSaved()
{
    // ModeEdit selects the change message; any other mode gets the entry message.
    MessageDialogs::showMessage(QStringLiteral("提示"),
                                Mode() == ModeEdit ? QStringLiteral("设备调拨修改成功！")
                                                   : QStringLiteral("设备调拨输入成功！"),
                                QMessageBox::Information);
}

void TfrmSB_DBDLR::AfterDeleted()
{
    MessageDialogs::showMessage(QStringLiteral("提示"), QStringLiteral("调拨单删除成功！"),
                                QMessageBox::Information);
}

void TfrmSB_DBDLR::PrintDocument(const QString &number)
{
    // This prints with mode 0. The review window's "=" shortcut uses mode 1.
    PrintTransferDoc(number, 0);
}
