/*
 * The scrap document entry window sits on NumberedEntryForm, which handles the modes, saving and
 * deleting and calls back here for the head, the rows, the checks and the messages. BuildHeader
 * creates the head edits, registers the three lookup edits with the positions of their stored
 * numbers, and sets the Enter order. BuildGrid puts each chosen asset into the line query QueryZSB
 * together with CurrentHead, so every row carries the head. ShowHeader loads a saved document's
 * head from its row and from the first SB_BF0000 row. Saving locks the entered document and
 * deleting removes it through ScrapEntry, both by the current number and the login department.
 */
#include "UnitSB_BFDSR.h"

#include "CellLookup.h"
#include "DataGrid.h"
#include "GridLayouts.h"
#include "HisPublic.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "StockDocPrint.h"
#include "StoredProc.h"
#include "SysLogin.h"
#include "SysParameter.h"
#include "SysUserParams.h"
#include "TextUtil.h"
#include "UnitDB.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

using TextUtil::delphiTrim;

// Positions of the stored numbers among the results of the head lookups.
constexpr int kEmployeeNumber = 3;   // YGBH00 of vw_SB_YGBM00
constexpr int kDepartmentNumber = 4; // BMBH00 of vw_SB_BMBM00

} // namespace

TfrmSB_BFDSR::TfrmSB_BFDSR(QWidget *parent)
    : NumberedEntryForm(
          StockDoc::Kind::Scrapping, QStringLiteral("报废单输入"),
          {.printSwitchSql = QStringLiteral("select value0 from xt_xtcs00 where NAME00='SB_BFDSR_SFDY'"),
           .printNoNumber = QStringLiteral("报废单号不存在，不能打印！")},
          parent)
{
    // The refusals for a document that is already posted use the same text whether or not the
    // confirm step is on.
    Texts.noDocumentToEdit = QStringLiteral("报废单号不存在，不能修改！");
    Texts.noDocumentToDelete = QStringLiteral("报废单号不存在删除失效！");
    Texts.notEditable = QStringLiteral("该报废单已经审核，不能修改");
    Texts.notEditableConfirm = Texts.notEditable;
    Texts.notDeletable = QStringLiteral("该报废单已经审核无法删除");
    Texts.notDeletableConfirm = Texts.notDeletable;
    Texts.deleteQuestion = QStringLiteral("删除当前报废单所有数据，真的吗?");
    Texts.numberNotFound = QStringLiteral("报废单不存在，请确认后重试！");
    Texts.numberEmpty = QStringLiteral("报废单号不能为空！");
    Texts.noLinesToSave = QStringLiteral("记录不能为空！");
    Texts.saveFailed = QStringLiteral("报废设备输入失败！请检查输入信息是否完整！");
    Texts.deleteFailed = QStringLiteral("报废单删除失败！请检查输入信息是否完整！");

    // The grid and layout are built after the head edits exist, and the mode is set last, once
    // every widget is in place.
    BuildHeader();
    BuildGrid();
    FinishLayout();
    SetMode(ModeBrowse);
}

TfrmSB_BFDSR::~TfrmSB_BFDSR() = default;

// --- building -------------------------------------------------------------------------------------

void TfrmSB_BFDSR::BuildHeader()
{
    QGridLayout *grid = CreateNumberedHeader(QStringLiteral("EditBFDH"));
    // EditBFDH is the base's NumberEdit under this window's name; both pointers refer to the same
    // edit.
    EditBFDH = NumberEdit;
    Editjslx = new QLineEdit(QStringLiteral("资产报废"), HeaderPanel);
    Editjslx->setObjectName(QStringLiteral("Editjslx"));
    Editjslx->setReadOnly(true);

    EditFZR = new TInputEditBDE(HeaderPanel);
    EditFZR->setObjectName(QStringLiteral("EditFZR"));
    EditYSR = new TInputEditBDE(HeaderPanel);
    EditYSR->setObjectName(QStringLiteral("EditYSR"));
    // Both persons use the employee lookup. The department uses vw_SB_BMBM00, keyed by BH0000 and
    // showing BMMC00.
    for (TInputEditBDE *edit : {EditFZR, EditYSR})
        LookupEdits::setUpEmployeeLookup(edit);
    EditBFKS = new TInputEditBDE(HeaderPanel);
    EditBFKS->setObjectName(QStringLiteral("EditBFKS"));
    LookupEdits::setUpLookup(EditBFKS, QStringLiteral("vw_SB_BMBM00"), LookupEdits::departmentLookupFields(),
                             QStringLiteral("BH0000"), QStringLiteral("BMMC00"));
    EditBMYJ = new QLineEdit(HeaderPanel);
    EditBMYJ->setObjectName(QStringLiteral("EditBMYJ"));
    EditCWYJ = new QLineEdit(HeaderPanel);
    EditCWYJ->setObjectName(QStringLiteral("EditCWYJ"));
    for (QLineEdit *opinion : {EditBMYJ, EditCWYJ})
        opinion->setMaxLength(200);
    // Each lookup keeps the result at the given position as its number: position 3 for the two
    // employees and 4 for the department. HeadNumber, AcceptorNumber and DepartmentNumber read
    // these numbers back.
    AddHeadLookup(EditFZR, kEmployeeNumber);
    AddHeadLookup(EditBFKS, kDepartmentNumber);
    AddHeadLookup(EditYSR, kEmployeeNumber);
    // A modification keeps the document's head: its persons and department stay as they are.
    FixedWhileModifying = {EditFZR, EditYSR, EditBFKS};
    // The opinion edits are plain line edits, so their Return key is connected to HeaderEnter
    // here.
    for (QLineEdit *edit : {EditBMYJ, EditCWYJ})
        connect(edit, &QLineEdit::returnPressed, this, [this, edit] { HeaderEnter(edit); });
    // Enter moves date, head, department, department opinion, acceptor, finance opinion. This
    // order differs from the grid layout, where the acceptor sits in the first row.
    HeaderEnterOrder = {DtpDJRQ, EditFZR, EditBFKS, EditBMYJ, EditYSR, EditCWYJ};

    QWidget *range = CreateCardRange();
    AddHeaderField(grid, 0, 0, QStringLiteral("报废单号"), "LblBFDH", EditBFDH);
    AddHeaderField(grid, 0, 2, QStringLiteral("报废日期"), "LblBFRQ", DtpDJRQ);
    AddHeaderField(grid, 0, 4, QStringLiteral("减少类型"), "Labeljslx", Editjslx);
    AddHeaderField(grid, 1, 0, QStringLiteral("科室负责人"), "LblFZR", EditFZR);
    AddHeaderField(grid, 1, 2, QStringLiteral("报废科室"), "LblBFKS", EditBFKS);
    AddHeaderField(grid, 1, 4, QStringLiteral("报废验收人"), "LblYSR", EditYSR);
    AddHeaderField(grid, 2, 0, QStringLiteral("使用部门意见"), "LblBMYJ", EditBMYJ);
    AddHeaderField(grid, 2, 2, QStringLiteral("财务部门意见"), "LblCWYJ", EditCWYJ);
    AddHeaderField(grid, 3, 0, QStringLiteral("卡片号范围:"), "LblKPHFW", range);
}

void TfrmSB_BFDSR::BuildGrid()
{
    // the assets of the scrap department
    BuildAssetGrid(ScrapEntry::assetSource(), true, [this](const QStringList &chosen) {
        // An empty choice clears the current line's asset. Otherwise the line gets the looked-up
        // asset together with the current head.
        if (chosen.isEmpty())
            ScrapEntry::clearAsset(*QueryZSB);
        else
            ScrapEntry::putAsset(*QueryZSB, ScrapEntry::assetOfLookup(chosen), CurrentHead());
    });
    ScrapEntry::setLineStatements(*UsqlZSB);
}

// --- the head -------------------------------------------------------------------------------------

ScrapEntry::Head TfrmSB_BFDSR::CurrentHead() const
{
    ScrapEntry::Head head;
    // The head uses CurrentNumber, not the text in EditBFDH.
    head.number = CurrentNumber;
    head.department = DepartmentNumber();
    head.headName = EditFZR->text();
    head.headNumber = HeadNumber();
    head.acceptorName = EditYSR->text();
    head.acceptorNumber = AcceptorNumber();
    head.date = DtpDJRQ->date();
    head.departmentOpinion = EditBMYJ->text();
    head.financeOpinion = EditCWYJ->text();
    return head;
}

void TfrmSB_BFDSR::ClearHeader()
{
    ClearHeadLookups();
    for (QLineEdit *edit : {EditBMYJ, EditCWYJ, EditQSKPH, EditZZKPH})
        edit->clear();
}

void TfrmSB_BFDSR::ShowHeader(Query &row)
{
    // The stored fields map this way: SYBMQZ to the department head, CWBMQZ to the acceptor, and
    // CWBM00 to the finance opinion. The acceptor's number comes from CZY000 and the department's
    // from SYKSBH.
    auto field = [&row](const char *name) { return row.FieldByName(QLatin1String(name)); };
    ShowHeadText(EditFZR, field("SYBMQZ").AsString());
    ShowHeadText(EditYSR, field("CWBMQZ").AsString());
    ShowHeadText(EditBFKS, field("BFKSMC").AsString());
    EditBMYJ->setText(field("SYBMYJ").AsString());
    EditCWYJ->setText(field("CWBM00").AsString());
    SetHeadNumber(EditYSR, field("CZY000").Value());
    SetHeadNumber(EditBFKS, field("SYKSBH").Value());
    // The department head's number of the document itself, for rows added while it is modified.
    Query first;
    first.SetSQL(QStringLiteral("select JBR000 from SB_BF0000 where BFDH00=:BFDH00 order by BFID00"));
    first.setParam(QStringLiteral("BFDH00"), CurrentNumber);
    first.Open();
    // The row holds no department head number, so it is taken from the first row of the document
    // by BFID00. If the document has no rows, the number stays null.
    SetHeadNumber(EditFZR, first.IsEmpty() ? QVariant() : first.value(0, 0));
}

void TfrmSB_BFDSR::NewDocumentBegun()
{
    // A new document starts with no kept numbers, so the numbers of the document shown before
    // cannot reach its rows.
    for (TInputEditBDE *edit : {EditFZR, EditBFKS, EditYSR})
        SetHeadNumber(edit, QVariant());
}

void TfrmSB_BFDSR::EnableHeader(bool enabled)
{
    ColourHeader({EditFZR, EditBFKS, EditYSR, EditBMYJ, EditCWYJ, EditQSKPH, EditZZKPH}, enabled);
}

// --- rows -----------------------------------------------------------------------------------------

QString TfrmSB_BFDSR::LineSelectSql() const
{
    return ScrapEntry::lineSelectSql();
}

bool TfrmSB_BFDSR::CheckYear()
{
    // Without SysParams the rule reads as empty, and no year check is made.
    const QString rule =
        SysParams ? SysParams->GetCS(QStringLiteral("ZIZI_BFDSRXZBDRQ"), QString()) : QString();
    if (rule != QLatin1String("Y"))
        return true;
    // The limit is the server's current year, read through GetOraDateText with "YYYY", not the
    // workstation's year.
    if (ScrapEntry::yearAllowed(DtpDJRQ->date(), rule, GetOraDateText(QStringLiteral("YYYY")).toInt()))
        return true;
    ShowWarning(QStringLiteral("报废年份不能超过系统当前年份! "));
    DtpDJRQ->setFocus(Qt::OtherFocusReason);
    return false;
}

bool TfrmSB_BFDSR::CheckHeadFields()
{
    // This runs before any check reads the kept numbers.
    KeepHeadNumbers();
    const struct
    {
        bool missing;
        const char *warning;
        QWidget *field;
    } checks[] = {{delphiTrim(EditFZR->text()).isEmpty(), "科室负责人不能为空！", EditFZR},
                  {!HasNumber(DepartmentNumber()), "报废科室不能为空！", EditBFKS},
                  {!HasNumber(AcceptorNumber()), "报废验收人不能为空！", EditYSR}};
    for (const auto &check : checks) {
        if (!check.missing)
            continue;
        ShowWarning(QString::fromUtf8(check.warning));
        check.field->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

bool TfrmSB_BFDSR::CheckGridEntry()
{
    // The head fields are checked only after the year check passes.
    return CheckYear() && CheckHeadFields();
}

BoundStatement TfrmSB_BFDSR::CardRangeStatement()
{
    // The card range is limited to the scrap department's cards in the range store.
    return ScrapEntry::cardRange(EditQSKPH->text(), EditZZKPH->text(), DepartmentNumber(), RangeStore());
}

void TfrmSB_BFDSR::PutRangeAsset(Query &assets)
{
    ScrapEntry::putAsset(*QueryZSB, ScrapEntry::assetOfRow(assets), CurrentHead());
}

// --- saving, deleting, printing -------------------------------------------------------------------

int TfrmSB_BFDSR::UpdateHeader()
{
    // Saving locks the entered document instead of writing a head, because each row carries the
    // head itself; InsertHeader does nothing for this reason.
    return ScrapEntry::LockEnteredDocument(CurrentNumber, LoginState.CurDeptID);
}

int TfrmSB_BFDSR::DeleteDocument(const QString &plan)
{
    Q_UNUSED(plan);
    // The plan argument is ignored; deletion depends only on the current number and the login
    // department.
    return ScrapEntry::DeleteEnteredDocument(CurrentNumber, LoginState.CurDeptID);
}

void TfrmSB_BFDSR::AfterSaved()
{
    MessageDialogs::showMessage(QStringLiteral("提示"), QStringLiteral("报废设备输入成功！"),
                                QMessageBox::Information);
}

void TfrmSB_BFDSR::AfterDeleted()
{
    MessageDialogs::showMessage(QStringLiteral("提示"), QStringLiteral("报废单删除成功！"),
                                QMessageBox::Information);
}

void TfrmSB_BFDSR::PrintDocument(const QString &number)
{
    PrintScrapDoc(number, false);
}
