/*
 * Implements the purchase-plan entry window on the stock entry base. The constructor sets the
 * base's message texts and adds the print button. It then builds the header controls, the line
 * grid and the cell lookups in that order, and enters browse mode. The base drives everything else
 * through the overrides: FormShow fills the type list and loads a document, ShowHeader and
 * ClearHeader fill or empty the header, and CheckHeader and CheckLines validate before a save.
 * InsertHeader or UpdateHeader write the values from HeaderValues, and BeforeApplyLines prepares
 * the lines. The ids stored by ShowHeader are handed to chosenValue along with each edit's text
 * and result list.
 */
#include "UnitSB_CGJHSQ.h"

#include "CellLookup.h"
#include "DataGrid.h"
#include "FieldColours.h"
#include "GridLayouts.h"
#include "HisPublic.h"
#include "InputEditBDE.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "StockWindowHelpers.h"
#include "SysLogin.h"
#include "TextUtil.h"
#include "UnitPrintGrid.h"
#include "UpdateSql.h"
#include "AmountInput.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

using LookupEdits::lookupFields;
using StockDoc::Kind;
using StockWindow::idOrNull;
using TextUtil::delphiTrim;

// Background for disabled header controls, so a read-only header looks greyed.
const QColor kShaded(0xE0, 0xE0, 0xE0);

// Enables or disables the control and sets its base colour to match: white when editable, shaded
// otherwise.
void shade(QWidget *control, bool enabled)
{
    control->setEnabled(enabled);
    FieldColours::setBase(control, enabled ? QColor(Qt::white) : kShaded);
}

} // namespace

TfrmSB_CGJHSQ::TfrmSB_CGJHSQ(QWidget *parent)
    : StockEntryForm(Kind::PurchasePlan, QStringLiteral("采购计划申请"), parent)
{
    // The edit refusals reuse the not-found text, and both delete refusals share one text.
    Texts.noDocumentToEdit = QStringLiteral("没有找到要修改的内容！");
    Texts.noDocumentToDelete = QStringLiteral("无法定位你要删除的采购记录！");
    Texts.notEditable = Texts.noDocumentToEdit;
    Texts.notEditableConfirm = Texts.noDocumentToEdit;
    Texts.notDeletable = QStringLiteral("该采购单已登记入库无法删除");
    Texts.notDeletableConfirm = Texts.notDeletable;
    Texts.deleteQuestion = QStringLiteral("删除当前采购单所有数据，真的吗?");
    Texts.noLinesToSave = QStringLiteral("没找到保存的内容！");
    Texts.saveFailed = QStringLiteral("保存数据出错!");

    BtnPrior->setText(QStringLiteral("上一单(&F)"));
    BtnNext->setText(QStringLiteral("下一单(&L)"));
    // The print button calls BtnPrintClick. ModeChanged enables it only in browse mode.
    BtnPrint = AddToolButton(
        QStringLiteral("BtnPrint"), QStringLiteral("打印(&P)"), [this] { BtnPrintClick(); }, BtnPrior);
    // The plan's toolbar has no column chooser.
    SetToolButtonVisible(BtnOption, false);

    BuildHeader();
    BuildGrid();
    BuildLookups();
    FinishLayout();
    SetMode(ModeBrowse);
}

TfrmSB_CGJHSQ::~TfrmSB_CGJHSQ() = default;

// --- building -------------------------------------------------------------------------------------

void TfrmSB_CGJHSQ::BuildHeader()
{
    // The title spans six grid columns above two rows of three label and field pairs. The date and
    // number controls come from the base's CreateHeaderBasics.
    auto *grid = new QGridLayout(HeaderPanel);
    grid->setContentsMargins(4, 4, 4, 4);

    LblTitle = new QLabel(PurchasePlan::PrintTitle, HeaderPanel);
    LblTitle->setObjectName(QStringLiteral("LblTitle"));
    LblTitle->setAlignment(Qt::AlignCenter);
    QFont title = LblTitle->font();
    // The title is six points larger than the panel font, and bold.
    title.setPointSize(title.pointSize() + 6);
    title.setBold(true);
    LblTitle->setFont(title);
    grid->addWidget(LblTitle, 0, 0, 1, 6);

    CreateHeaderBasics(QStringLiteral("EditJHDH"));
    // EditJHDH is the base's NumberEdit under this window's name.
    EditJHDH = NumberEdit;
    // The number is drawn, never typed: the status field of other documents has no place here.
    StatusEdit->hide();
    EditCGR = new TInputEditBDE(HeaderPanel);
    EditCGR->setObjectName(QStringLiteral("EditCGR"));
    EditYSR = new TInputEditBDE(HeaderPanel);
    EditYSR->setObjectName(QStringLiteral("EditYSR"));
    for (TInputEditBDE *edit : {EditCGR, EditYSR}) {
        LookupEdits::setUpEmployeeLookup(edit);
        // The plan's persons are looked up by their employee number.
        edit->QueryOption.InputFieldBM = QStringLiteral("YGBH00");
    }
    EditCGKS = new TInputEditBDE(HeaderPanel);
    EditCGKS->setObjectName(QStringLiteral("EditCGKS"));
    LookupEdits::setUpLookup(EditCGKS, QStringLiteral("vw_SB_BMBM00"), LookupEdits::departmentLookupFields(),
                             QStringLiteral("BH0000"), QStringLiteral("BMMC00"));
    CmbCGLX = new QComboBox(HeaderPanel);
    CmbCGLX->setObjectName(QStringLiteral("CmbCGLX"));
    // The filter sends Enter and Space on the type combo to eventFilter.
    CmbCGLX->installEventFilter(this);
    // Enter in these edits goes to HeaderEnter, the same path eventFilter uses for the date and
    // the type combo.
    for (TInputEditBDE *edit : {EditCGR, EditCGKS, EditYSR})
        connect(edit, &QLineEdit::returnPressed, this, [this, edit] { HeaderEnter(edit); });

    AddHeaderField(grid, 1, 0, QStringLiteral("日    期"), "LblRQ", DtpDJRQ);
    AddHeaderField(grid, 1, 2, QStringLiteral("计划单号"), "LblJHDH", EditJHDH);
    AddHeaderField(grid, 1, 4, QStringLiteral("采购人"), "LblCGR", EditCGR);
    AddHeaderField(grid, 2, 0, QStringLiteral("采购科室"), "LblCGKS", EditCGKS);
    AddHeaderField(grid, 2, 2, QStringLiteral("采购类型"), "LblCGLX", CmbCGLX);
    AddHeaderField(grid, 2, 4, QStringLiteral("验收人"), "LblYSR", EditYSR);
    // The base's store combo has no place in a plan header.
    CmbCKMC->hide();
    HeaderEnterOrder = {DtpDJRQ, EditCGR, EditCGKS, CmbCGLX, EditYSR};
}

// Defines the twelve line columns, then the Enter rules and the line statements of UsqlZSB.
void TfrmSB_CGJHSQ::BuildGrid()
{
    const QString money = QStringLiteral("0123456789.");
    QList<GridColumn> columns;
    // add returns a reference into columns so the caller can set extra properties. Each reference
    // is used before the next append, since an append may reallocate the list.
    auto add = [&columns](const char *field, const char *title, int width) -> GridColumn & {
        columns.append(GridColumn(QLatin1String(field), QString::fromUtf8(title), width));
        return columns.last();
    };
    add("SBMC00", "资产名称", 150).readOnly = true;
    add("GG0000", "规格", 80);
    add("XH0000", "型号", 80);
    GridColumn &sl = add("SL0000", "数量", 60);
    // Quantity accepts only digits and a point, and its footer shows the column sum.
    sl.allowedChars = money;
    sl.footerKind = FooterKind::Sum;
    add("JLDW00", "单位", 40).readOnly = true;
    GridColumn &dj = add("DJ0000", "单价", 80);
    AmountInput::column(dj);
    dj.displayFormat = QStringLiteral("0.00");
    add("CJMC00", "供货商", 150);
    GridColumn &yt = add("YTID00", "用途", 60);
    // The use column stores a key and shows the matching name from the two parallel lists.
    yt.keyList = PurchasePlan::useKeys();
    yt.pickList = PurchasePlan::useNames();
    add("XXYT00", "详细用途", 120);
    add("DHBMMC", "订货部门", 100);
    add("LXR000", "联系人", 70);
    add("LXDH00", "联系电话", 90);
    DbgEhZSB->setColumns(columns);

    EditRules &rules = DbgEhZSB->editRules();
    // Enter stops at the asset name (typed through its lookup) and passes over the unit.
    rules.enterStopFields = QStringList{QStringLiteral("SBMC00")};
    PurchasePlan::setLineStatements(*UsqlZSB);
}

// Attaches three cell lookups to line fields. Each handler receives the chosen row's values in the
// order of its field list, so the indexes below follow those lists.
void TfrmSB_CGJHSQ::BuildLookups()
{
    EditSBMC = CreateCellLookupEdit("EditSBMC", "vw_SB_SBBM00",
                                    lookupFields({{"SBMC00", "资产名称", 150, true},
                                                  {"JLDW00", "计量单位", 50, true},
                                                  {"SBBH00", "资产编号", 80, true},
                                                  {"PYSM00", "拼音首码", 60, true},
                                                  {"WBSM00", "五笔首码", 60, true},
                                                  {"SBID00", "内部号", 50, false}}),
                                    "SBBH00", "SBMC00");
    AddCellLookup({QStringLiteral("SBMC00"), EditSBMC, &OpensOnSpaceLetterDigit, QStringLiteral("GG0000"),
                   [this](const QStringList &c) {
                       // A chosen name is for medical care unless the user says otherwise.
                       SetLineField("SBMC00", c.value(0));
                       SetLineField("JLDW00", c.value(1));
                       // Index 5 is SBID00, the hidden internal id. An empty choice clears the id,
                       // and the line below clears the plan id too.
                       SetLineField("SBID00", c.isEmpty() ? QVariant() : idOrNull(c.value(5)));
                       SetLineField("YTID00", PurchasePlan::DefaultUse);
                       // CGJHID takes the current plan id only when a name was chosen.
                       SetLineField("CGJHID", c.isEmpty() ? QVariant() : QVariant(CurrentId()));
                   }});

    EditCJMC = CreateCellLookupEdit("EditCJMC", "vw_SB_CJ0000",
                                    lookupFields({{"CJMC00", "厂家名称", 200, true},
                                                  {"CJBH00", "厂家编号", 60, true},
                                                  {"PYSM00", "拼音首码", 60, true},
                                                  {"WBSM00", "五笔首码", 60, true},
                                                  {"GJMC00", "国别名称", 60, true},
                                                  {"CJID00", "内部号", 50, false}}),
                                    "CJBH00", "CJMC00");
    EditCJMC->AcceptsTypedName = true; // a supplier named anew is added at the save
    AddCellLookup({QStringLiteral("CJMC00"), EditCJMC, &OpensOnSpace, QStringLiteral("YTID00"),
                   [this](const QStringList &c) {
                       // Index 5 is CJID00. An empty choice clears both the id and the name.
                       SetLineField("CJID00", c.isEmpty() ? QVariant() : idOrNull(c.value(5)));
                       SetLineField("CJMC00", c.value(0));
                   }});

    EditDHBM = CreateCellLookupEdit("EditDHBM", "vw_SB_BMBM00", LookupEdits::departmentLookupFields(),
                                    "BH0000", "BMMC00");
    AddCellLookup({QStringLiteral("DHBMMC"), EditDHBM, &OpensOnSpaceLetterDigit, QStringLiteral("LXR000"),
                   [this](const QStringList &c) {
                       // The department id comes from index 4 of the row described by
                       // departmentLookupFields.
                       SetLineField("DHBM00", c.isEmpty() ? QVariant() : idOrNull(c.value(4)));
                       SetLineField("DHBMMC", c.value(0));
                   }});
}

// --- opening --------------------------------------------------------------------------------------

bool TfrmSB_CGJHSQ::FormShow()
{
    // Runs on each show. It forgets any earlier document before refilling the types and defaults,
    // then reloads.
    ForgetDocument();
    // The purchase methods' codes are texts: the list keeps them as they stand.
    CmbCGLX->clear();
    Query types;
    types.SetSQL(PurchasePlan::typeListSql());
    types.Open();
    for (int row = 0; row < types.RecordCount(); ++row)
        CmbCGLX->addItem(Field::valueText(types.value(row, 1)), Field::valueText(types.value(row, 0)));
    // No type is selected until a document fills one. CheckHeader treats index -1 as missing.
    CmbCGLX->setCurrentIndex(-1);
    for (TInputEditBDE *edit : {EditCGR, EditCGKS, EditYSR})
        edit->ApplyUserDefaults();
    // The date starts from the server clock.
    DtpDJRQ->setDateTime(OracleFunctions::serverNow());
    LoadDocument();
    SetMode(ModeBrowse);
    LoadGridLayouts(SystemTitle(), this);
    DbgEhZSB->setFocus(Qt::OtherFocusReason);
    return true;
}

// --- modes and header -----------------------------------------------------------------------------

void TfrmSB_CGJHSQ::ClearHeader()
{
    // The result lists are cleared with the texts, so a previous choice does not reach
    // chosenValue.
    CmbCGLX->setCurrentIndex(-1);
    for (TInputEditBDE *edit : {EditCGR, EditCGKS, EditYSR}) {
        edit->clear();
        edit->ResultList.clear();
    }
}

void TfrmSB_CGJHSQ::EnableHeader(bool enabled)
{
    for (QWidget *control : std::initializer_list<QWidget *>{CmbCGLX, EditCGR, EditCGKS, EditYSR, DtpDJRQ})
        shade(control, enabled);
}

void TfrmSB_CGJHSQ::ModeChanged(int mode)
{
    // ModeClear leaves the print button as it was.
    if (mode == ModeClear)
        return;
    BtnPrint->setEnabled(mode == ModeBrowse);
}

void TfrmSB_CGJHSQ::ShowHeader(Query &row)
{
    auto field = [&row](const char *name) { return row.FieldByName(QLatin1String(name)); };
    // A type code missing from the list makes findData return -1, which leaves no type selected.
    CmbCGLX->setCurrentIndex(CmbCGLX->findData(field("CGLXID").AsString()));
    FStoredBuyer = field("CGJHR0").Value();
    FStoredDepartment = field("CGKSBH").Value();
    FStoredAcceptor = field("CGQRR0").Value();
    const std::pair<TInputEditBDE *, const char *> names[] = {
        {EditCGR, "JHRXM0"}, {EditCGKS, "CGKSMC"}, {EditYSR, "QRRXM0"}};
    for (const auto &[edit, name] : names) {
        // Each edit's result list is emptied before the loaded name is shown, so only the stored
        // id backs that name.
        edit->ResultList.clear();
        edit->setText(field(name).AsString());
    }
}

QString TfrmSB_CGJHSQ::LineSelectSql() const
{
    return PurchasePlan::linesSql();
}

bool TfrmSB_CGJHSQ::eventFilter(QObject *watched, QEvent *event)
{
    // Only Enter and Space on the date and type controls are intercepted. Every other event goes
    // to the base filter.
    if (event->type() == QEvent::KeyPress && (watched == DtpDJRQ || watched == CmbCGLX)) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            HeaderEnter(static_cast<QWidget *>(watched));
            return true;
        }
        if (watched == CmbCGLX && key->key() == Qt::Key_Space) {
            // Space selects the first type, then opens the popup. An empty list just opens an
            // empty popup.
            if (CmbCGLX->count() > 0)
                CmbCGLX->setCurrentIndex(0);
            CmbCGLX->showPopup();
            return true;
        }
    }
    return StockEntryForm::eventFilter(watched, event);
}

// --- lines ----------------------------------------------------------------------------------------

bool TfrmSB_CGJHSQ::LineFails(int queryRow, const QString &field, const QString &message)
{
    ShowWarning(message);
    // The query row is mapped to its grid row. An unknown field gives a negative index, which qMax
    // turns into column 0. Returning false lets callers return this result directly.
    DbgEhZSB->setCurrentCell(DbgEhZSB->gridModel()->rowOf(queryRow),
                             qMax(0, DbgEhZSB->columnIndexByField(field)));
    return false;
}

bool TfrmSB_CGJHSQ::CheckLines()
{
    Query &q = *QueryZSB;
    // An inactive line query passes the check.
    if (!q.Active())
        return true;
    try {
        // Post commits a pending edit, so the counts below include it.
        q.Post();
        if (q.RecordCount() > 0) {
            const int last = q.RecordCount() - 1;
            const int shown = DbgEhZSB->gridModel()->rowOf(last);
            // Whether the last row is deleted depends on its blank cell count, which
            // dropTrailingLine decides. For example, 12 columns with 2 filled cells pass 10.
            if (shown >= 0 && PurchasePlan::dropTrailingLine(DbgEhZSB->columnCount() -
                                                             DbgEhZSB->nonBlankCellCount(shown))) {
                q.MoveTo(last);
                q.Delete();
            }
        }
    } catch (const DbError &e) {
        // A database error while posting or deleting stops the save with its message.
        ShowError(e.message());
        return false;
    }
    const QStringList fields = PurchasePlan::checkedLineFields();
    // Rows are checked in query order. The first fault places the cursor on its field and ends the
    // check.
    for (int row = 0; row < q.RecordCount(); ++row) {
        QVariantHash line;
        for (const QString &field : fields)
            line.insert(field, q.value(row, q.fieldIndex(field)));
        const PurchasePlan::LineFault fault = PurchasePlan::checkLine(line);
        if (fault.isFault())
            return LineFails(row, fault.field, fault.message);
    }
    return true;
}

// --- saving ---------------------------------------------------------------------------------------

bool TfrmSB_CGJHSQ::CheckHeader()
{
    const PurchasePlan::HeaderFault fault =
        PurchasePlan::checkHeader(EditCGR->text(), EditCGKS->text(), CmbCGLX->currentIndex() >= 0);
    if (fault.field == PurchasePlan::HeaderField::None)
        return true;
    ShowWarning(fault.message);
    // Any fault field other than buyer or department puts focus on the type combo.
    QWidget *control = fault.field == PurchasePlan::HeaderField::Buyer ? static_cast<QWidget *>(EditCGR)
                       : fault.field == PurchasePlan::HeaderField::Department
                           ? static_cast<QWidget *>(EditCGKS)
                           : static_cast<QWidget *>(CmbCGLX);
    control->setFocus(Qt::OtherFocusReason);
    return false;
}

PurchasePlan::Header TfrmSB_CGJHSQ::HeaderValues() const
{
    // Date and time come from one read of DtpDJRQ, saved as yyyyMMdd and HH:mm:ss.
    const QDateTime when = DtpDJRQ->dateTime();
    PurchasePlan::Header header;
    header.id = CurrentId();
    header.type = CmbCGLX->currentData().toString();
    header.number = CurrentNumber;
    header.buyer = PurchasePlan::chosenValue(EditCGR->text(), EditCGR->ResultList, 3, FStoredBuyer);
    header.department =
        PurchasePlan::chosenValue(EditCGKS->text(), EditCGKS->ResultList, 4, FStoredDepartment);
    header.acceptor = PurchasePlan::chosenValue(EditYSR->text(), EditYSR->ResultList, 3, FStoredAcceptor);
    header.date = when.toString(QStringLiteral("yyyyMMdd"));
    header.time = when.toString(QStringLiteral("HH:mm:ss"));
    // The plan's store is the logged-in department.
    header.store = LoginState.CurDeptID;
    return header;
}

void TfrmSB_CGJHSQ::InsertHeader()
{
    PurchasePlan::insertHeader(HeaderValues());
}

int TfrmSB_CGJHSQ::UpdateHeader()
{
    return PurchasePlan::updateHeader(HeaderValues());
}

void TfrmSB_CGJHSQ::BeforeApplyLines()
{
    // A supplier typed by name is added to the dictionary with the plan, in its unit of work.
    static const StockDoc::TypedNameDictionary suppliers =
        StockDoc::suppliers(QStringLiteral("保存厂家字典时失败！"));
    Query &q = *QueryZSB;
    for (int row = 0; row < q.RecordCount(); ++row) {
        // Unmodified rows are skipped. Changed and new rows get a typed supplier registered, and
        // new rows also get the current plan id before each is posted.
        if (q.rowStatus(row) == Query::RowStatus::Unmodified)
            continue;
        RegisterTypedName(row, suppliers);
        if (q.rowStatus(row) == Query::RowStatus::Inserted)
            q.FieldByName(QStringLiteral("CGJHID")).SetValue(CurrentId());
        q.Post();
    }
}

// --- deleting -------------------------------------------------------------------------------------

int TfrmSB_CGJHSQ::DeleteDocument(const QString &)
{
    // The lines are deleted first, then the header. Each failing step goes through FailStep with
    // its own warning.
    const QVariant id = CurrentId();
    try {
        PurchasePlan::deleteLines(id);
    } catch (const DbError &e) {
        FailStep(e, [] { ShowWarning(QStringLiteral("采购单明细删除出错！")); });
    }
    try {
        // A plan called up meanwhile deletes nothing: the base then rolls its lines back.
        return PurchasePlan::deleteHeader(id);
    } catch (const DbError &e) {
        FailStep(e, [] { ShowWarning(QStringLiteral("采购单删除出错！")); });
    }
}

void TfrmSB_CGJHSQ::StatusRefused(bool deleting)
{
    // A refused delete only warns, while a refused edit reloads the window.
    if (deleting) {
        ShowWarning(Texts.notDeletable);
        return;
    }
    // A plan called up meanwhile is no longer shown: the newest open plan takes its place.
    ForgetDocument();
    LoadDocument();
    SetMode(ModeBrowse);
    ShowInfo(Texts.noDocumentToEdit);
}

// --- printing -------------------------------------------------------------------------------------

void TfrmSB_CGJHSQ::BtnPrintClick()
{
    // Prints only in browse mode. The use column is swapped to its name for the print and restored
    // afterwards.
    if (Mode() != ModeBrowse)
        return;
    // The use is printed by its name.
    const int use = DbgEhZSB->columnIndexByField(QStringLiteral("YTID00"));
    // The column is copied so that the last line restores it whether printing succeeds or fails
    // with DbError.
    const GridColumn asShown = DbgEhZSB->column(use);
    DbgEhZSB->updateColumn(use, [](GridColumn &column) {
        column.fieldName = QStringLiteral("YTMC00");
        column.title = QStringLiteral("用途");
        column.keyList.clear();
        column.pickList.clear();
    });
    const QString subtitle =
        PurchasePlan::printSubtitle(DtpDJRQ->date().toString(QStringLiteral("yyyyMMdd")), EditCGR->text(),
                                    EditCGKS->text(), CmbCGLX->currentText(), EditYSR->text(), CurrentNumber);
    const QString footer = PurchasePlan::printFooter(
        LoginState.CurUserName, OracleFunctions::serverNow().date().toString(QStringLiteral("yyyy-MM-dd")));
    try {
        PrintGrid(DbgEhZSB, PurchasePlan::PrintTitle, subtitle, footer, QString());
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("打印出错！"), e.message());
    }
    DbgEhZSB->updateColumn(use, [&asShown](GridColumn &column) { column = asShown; });
}
