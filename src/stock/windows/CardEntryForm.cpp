/*
 * A document entry window whose lines are asset cards. The header holds the store, the type, a
 * receiver, a department and a keeper. The lines grid takes one card per line, either from a
 * lookup on the card-name column or from a range of card numbers, and a read-only grid below shows
 * the accessories of the current line. A CardSetup supplies the captions, messages, optional
 * columns, hidden fields and the lookup's table and columns, so the same class serves several
 * document kinds. Saving runs through the base form's hooks: CheckHeader validates, HeaderValues
 * collects the header for IssueEntry, and the accessories are removed before the lines are applied
 * and written again afterwards. Person and department ids come from the lookup entry just chosen
 * or, when none was chosen, from the ids stored with the loaded document.
 */
#include "CardEntryForm.h"

#include "CellLookup.h"
#include "CheckRoutines.h"
#include "DataGrid.h"
#include "GridLayouts.h"
#include "HisPublic.h"
#include "InputEditBDE.h"
#include "Query.h"
#include "StockWindowHelpers.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "TextUtil.h"
#include "UpdateSql.h"
#include "OracleFunctions.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

namespace {

using LookupEdits::setUpLookup;
using StockWindow::idOrNull;
using StockWindow::systemSwitch;
using TextUtil::delphiTrim;

// Positions of the stored values among the results of the header lookups.
constexpr int kEmployeeNumber = 3;   // YGBH00 of vw_SB_YGBM00
constexpr int kDepartmentNumber = 4; // BMBH00 of vw_SB_BMBM00

} // namespace

CardEntryForm::CardEntryForm(StockDoc::Kind kind, const QString &caption, const CardSetup &setup,
                             QWidget *parent)
    : StockEntryForm(kind, caption, parent), FSetup(setup)
{
    // The find button goes before the add button and the print button before cancel. The print
    // button starts hidden, and FormShow decides its visibility from printSwitchSql.
    if (setup.withFindButton)
        BtnFind = AddToolButton(
            QStringLiteral("BtnFind"), QStringLiteral("查找(&G)"), [this] { BtnFindClick(); }, BtnAdd);
    BtnPrint = AddToolButton(
        QStringLiteral("BtnPrint"), QStringLiteral("打印(&P)"), [this] { BtnPrintClick(); }, BtnCancel);
    SetToolButtonVisible(BtnPrint, false);
    BtnPrior->setText(QStringLiteral("上一单(&F)"));
    BtnNext->setText(QStringLiteral("下一单(&L)"));

    // The order matters. BuildLookups puts its card editor on the lines grid made by BuildGrids,
    // and the title and accessories grid are inserted into the layout relative to the header panel
    // and lines grid.
    BuildHeader();
    BuildGrids();
    BuildLookups();
    FinishLayout();
    // The accessories of the current line under the lines.
    auto *column = qobject_cast<QVBoxLayout *>(layout());
    if (!FSetup.title.isEmpty()) {
        LblTitle = new QLabel(FSetup.title, this);
        LblTitle->setObjectName(QStringLiteral("LblTitle"));
        LblTitle->setAlignment(Qt::AlignCenter);
        QFont big = LblTitle->font();
        big.setPointSize(16);
        big.setBold(true);
        LblTitle->setFont(big);
        // The title goes directly above the header panel.
        column->insertWidget(column->indexOf(HeaderPanel), LblTitle);
    }
    // The fields this kind does not show, with their captions; Enter passes over them.
    for (const QString &name : std::as_const(FSetup.hiddenFields)) {
        QWidget *field = HeaderPanel->findChild<QWidget *>(name);
        if (!field)
            continue;
        field->hide();
        for (QLabel *caption : HeaderPanel->findChildren<QLabel *>())
            if (caption->buddy() == field)
                caption->hide();
    }
    // The accessories grid goes directly below the lines grid.
    column->insertWidget(column->indexOf(DbgEhZSB) + 1, DbgEhFJSB);
    // Both signals reload the accessories: moving to another line, and reopening the lines query,
    // which changes the current line without moving.
    connect(QueryZSB, &Query::currentChanged, this, [this] { ShowAccessories(); });
    connect(QueryZSB, &Query::opened, this, [this] { ShowAccessories(); });
    // A new line waits for its card.
    connect(DbgEhZSB, &DataGrid::lineAppended, this, [this] { FocusFirstGridColumn(); });
}

CardEntryForm::~CardEntryForm() = default;

// --- building -------------------------------------------------------------------------------------

void CardEntryForm::BuildHeader()
{
    HeaderGrid = new QGridLayout(HeaderPanel);
    HeaderGrid->setContentsMargins(4, 4, 4, 4);
    auto label = [](QWidget *parent, const QString &text, const char *name) {
        auto *l = new QLabel(text, parent);
        l->setObjectName(QLatin1String(name));
        return l;
    };

    // The number and status edits come from CreateHeaderBasics under this form's names. The store
    // and type combos get this form as event filter so that Enter in them moves on through
    // HeaderEnter.
    CreateHeaderBasics(QStringLiteral("EditCKDH"));
    EditCKDH = NumberEdit;
    EditDJZT = StatusEdit;
    CmbCKMC->installEventFilter(this);
    CmbCKLX = new QComboBox(HeaderPanel);
    CmbCKLX->setObjectName(QStringLiteral("CmbCKLX"));
    CmbCKLX->installEventFilter(this);

    EditLYR = new TInputEditBDE(HeaderPanel);
    EditLYR->setObjectName(QStringLiteral("EditLYR"));
    EditBGR = new TInputEditBDE(HeaderPanel);
    EditBGR->setObjectName(QStringLiteral("EditBGR"));
    // Receiver and keeper search employees, and the department edit searches vw_SB_BMBM00. Each
    // returns its chosen row in ResultList, which HeaderValues reads.
    for (TInputEditBDE *edit : {EditLYR, EditBGR})
        LookupEdits::setUpEmployeeLookup(edit);
    EditLYKS = new TInputEditBDE(HeaderPanel);
    EditLYKS->setObjectName(QStringLiteral("EditLYKS"));
    setUpLookup(EditLYKS, QStringLiteral("vw_SB_BMBM00"), LookupEdits::departmentLookupFields(),
                QStringLiteral("BH0000"), QStringLiteral("BMMC00"));
    for (TInputEditBDE *edit : {EditLYR, EditLYKS, EditBGR})
        connect(edit, &QLineEdit::returnPressed, this, [this, edit] { HeaderEnter(edit); });
    // The store list is never enabled: Enter in it goes on to the type.
    HeaderEnterOrder = {DtpDJRQ, EditLYR, EditLYKS, CmbCKMC, CmbCKLX, EditBGR};
    // Tab and Shift+Tab go through the head in the order Enter does, not in the order it was made.
    for (int i = 0; i + 1 < HeaderEnterOrder.size(); ++i)
        setTabOrder(HeaderEnterOrder.at(i), HeaderEnterOrder.at(i + 1));

    PnlRange = new QWidget(HeaderPanel);
    PnlRange->setObjectName(QStringLiteral("PnlRange"));
    auto *range = new QHBoxLayout(PnlRange);
    range->setContentsMargins(0, 0, 0, 0);
    EditQSKPH = new QLineEdit(PnlRange);
    EditQSKPH->setObjectName(QStringLiteral("EditQSKPH"));
    EditZZKPH = new QLineEdit(PnlRange);
    EditZZKPH->setObjectName(QStringLiteral("EditZZKPH"));
    range->addWidget(label(PnlRange, QStringLiteral("卡片号范围:"), "LblKPHFW"));
    range->addWidget(EditQSKPH);
    range->addWidget(label(PnlRange, QStringLiteral("--"), "LblKPHZ"));
    range->addWidget(EditZZKPH);
    // Enter in the start number copies it into the end number and moves there. Pressing Enter
    // twice therefore adds a single card, and Enter in the end number adds the whole range.
    connect(EditQSKPH, &QLineEdit::returnPressed, this, [this] {
        EditZZKPH->setText(EditQSKPH->text());
        EditZZKPH->setFocus(Qt::OtherFocusReason);
    });
    connect(EditZZKPH, &QLineEdit::returnPressed, this, &CardEntryForm::AddCardRange);

    AddHeaderField(HeaderGrid, 0, 0, FSetup.numberLabel, "LblCKDH", EditCKDH);
    AddHeaderField(HeaderGrid, 0, 2, QStringLiteral("单据状态"), "LblDJZT", EditDJZT);
    AddHeaderField(HeaderGrid, 0, 4, QStringLiteral("登记日期"), "LblDJRQ", DtpDJRQ);
    AddHeaderField(HeaderGrid, 0, 6, QStringLiteral("仓库名称"), "LblCKMC", CmbCKMC);
    AddHeaderField(HeaderGrid, 1, 0, FSetup.typeLabel, "LblCKLX", CmbCKLX);
    AddHeaderField(HeaderGrid, 1, 2, FSetup.personLabel, "LblLYR", EditLYR);
    AddHeaderField(HeaderGrid, 1, 4, FSetup.departmentLabel, "LblLYKS", EditLYKS);
    AddHeaderField(HeaderGrid, 1, 6, FSetup.keeperLabel, "LblBGR", EditBGR);
    // The range panel spans the first four columns of the third row.
    HeaderGrid->addWidget(PnlRange, 2, 0, 1, 4);
}

void CardEntryForm::BuildGrids()
{
    QList<GridColumn> columns;
    auto add = [&columns](const char *field, const char *title, int width) -> GridColumn & {
        GridColumn column(QLatin1String(field), QString::fromUtf8(title), width);
        column.readOnly = true; // filled from the chosen card
        columns.append(column);
        return columns.last();
    };
    // The first column's field and title come from the setup. It is read-only and carries the
    // footer caption for the sums.
    columns.append(GridColumn(FSetup.firstField, FSetup.firstTitle, 90));
    GridColumn &first = columns.last();
    first.readOnly = true;
    first.footerKind = FooterKind::Text;
    first.footerText = QStringLiteral("合计金额：");
    add("DAH000", "卡片号", 100);
    add("ZWPM00", "资产名称", 150);
    add("GG0000", "规格", 80);
    add("XH0000", "型号", 80);
    // Quantity and amount are always summed in the footer; the unit price is summed only when the
    // setup asks for it.
    add("SL0000", "数量", 50).footerKind = FooterKind::Sum;
    add("JLDW00", "单位", 40);
    // Amounts are shown with cents also while a new document has no line read from the database.
    GridColumn &dj = add("DJ0000", "单价", 80);
    dj.displayFormat = QStringLiteral("0.00");
    dj.kind = FieldKind::Float;
    if (FSetup.priceSum)
        dj.footerKind = FooterKind::Sum;
    GridColumn &zje = add("ZJE000", "金额", 90);
    zje.displayFormat = QStringLiteral("0.00");
    zje.kind = FieldKind::Float;
    zje.footerKind = FooterKind::Sum;
    add("CJMC00", "供货商", 150);
    // Only the remark is editable. Production date and registration number are kept as hidden
    // columns.
    if (FSetup.remarkColumn) {
        add("BZ0000", "备注", 120).readOnly = false;
        add("SCRQ00", "生产日期", 80).visible = false;
        add("ZCZH00", "注册证号", 90).visible = false;
    }
    DbgEhZSB->setColumns(columns);
    // Enter stops in ZWPM00, the column the card lookup is bound to.
    DbgEhZSB->editRules().enterStopFields = QStringList{QStringLiteral("ZWPM00")};

    // The accessory query has no master query of its own. ShowAccessories reopens it with the
    // current line's RCMXID.
    QueryFJSB = new Query(nullptr, this);
    QueryFJSB->setObjectName(QStringLiteral("QueryFJSB"));
    DbgEhFJSB = new DataGrid(this);
    DbgEhFJSB->setObjectName(QStringLiteral("DbgEhFJSB"));
    DbgEhFJSB->setQuery(QueryFJSB);
    DbgEhFJSB->setReadOnly(true);
    DbgEhFJSB->setRowSelect(true);
    QList<GridColumn> accessories{GridColumn(QStringLiteral("FJSBMC"), QStringLiteral("附件名称"), 150),
                                  GridColumn(QStringLiteral("GG0000"), QStringLiteral("规格"), 80),
                                  GridColumn(QStringLiteral("XH0000"), QStringLiteral("型号"), 80),
                                  GridColumn(QStringLiteral("SL0000"), QStringLiteral("数量"), 50),
                                  GridColumn(QStringLiteral("JLDW00"), QStringLiteral("单位"), 40),
                                  GridColumn(QStringLiteral("DJ0000"), QStringLiteral("单价"), 80),
                                  GridColumn(QStringLiteral("ZJE000"), QStringLiteral("金额"), 90)};
    accessories[0].footerKind = FooterKind::Text;
    accessories[0].footerText = QStringLiteral("合计金额：");
    // Indexes 5 and 6 are the unit price and amount of the list above; both are shown with cents
    // and summed.
    for (int i : {5, 6}) {
        accessories[i].displayFormat = QStringLiteral("0.00");
        accessories[i].kind = FieldKind::Float;
        accessories[i].footerKind = FooterKind::Sum;
    }
    DbgEhFJSB->setColumns(accessories);
    DbgEhFJSB->setMaximumHeight(160);
}

void CardEntryForm::BuildLookups()
{
    // The card editor sits on the lines grid. With setup lookupColumns it uses those columns,
    // otherwise the standard card lookup fields.
    EditDAK = new TInputEditBDE(DbgEhZSB);
    EditDAK->setObjectName(QStringLiteral("EditDAK"));
    const bool ownColumns = !FSetup.lookupColumns.isEmpty();
    setUpLookup(EditDAK, FSetup.lookupTable,
                ownColumns ? LookupEdits::lookupFields(FSetup.lookupColumns) : IssueEntry::cardLookupFields(),
                FSetup.lookupCode, QStringLiteral("SBMC00"));
    if (FSetup.lookupWidth > 0)
        EditDAK->DispWinWidth = FSetup.lookupWidth;
    // The lookup opens on a space, letter or digit, and only while MayOpenCardLookup allows. Its
    // filter params are refreshed on each opening, so it always searches with the login store and
    // the current document id.
    const auto opens = [this](const QKeyEvent *event) {
        if (!OpensOnSpaceLetterDigit(event) || !MayOpenCardLookup())
            return false;
        EditDAK->QueryOption.FilterParams = CardParams();
        return true;
    };
    AddCellLookup({QStringLiteral("ZWPM00"), EditDAK, opens,
                   FSetup.remarkColumn ? QStringLiteral("BZ0000") : QString(),
                   [this, ownColumns](const QStringList &chosen) {
                       // A chosen row of five or more values fills the line's card, and an empty
                       // choice clears it. A row of one to four values leaves the line unchanged.
                       if (chosen.size() >= 5)
                           PutCard(ownColumns ? IssueEntry::cardOfLookup(chosen, FSetup.lookupColumns)
                                              : IssueEntry::cardOfLookup(chosen),
                                   true);
                       else if (chosen.isEmpty())
                           IssueEntry::clearCard(*QueryZSB);
                   }});
}

// --- opening --------------------------------------------------------------------------------------

bool CardEntryForm::FormShow()
{
    // The type and store lists are filled before the document loads, so that ShowHeader can select
    // the type by its id.
    FillIdNameList(CmbCKLX, FSetup.typeListSql);
    FillStoreList();
    for (TInputEditBDE *edit : {EditLYR, EditLYKS, EditBGR})
        edit->ApplyUserDefaults();
    // The default date comes from the database server's clock, not the workstation's.
    DtpDJRQ->setDateTime(OracleFunctions::serverNow());
    ForgetDocument();
    LoadDocument();
    SetMode(ModeBrowse);
    // When SelectLoginStore fails, the warning is shown and false is returned after the document
    // has already been loaded.
    if (!SelectLoginStore()) {
        ShowWarning(Texts.notAStore);
        return false;
    }
    // The card filter and the print button are set only after the login store has been selected.
    EditDAK->QueryOption.FilterStr = CardLookupCondition();
    ShowButtonBySwitch(BtnPrint, FSetup.printSwitchSql);
    LoadGridLayouts(SystemTitle(), this);
    return true;
}

// --- modes and header -----------------------------------------------------------------------------

bool CardEntryForm::Editing() const
{
    return Mode() == ModeAdd || Mode() == ModeEdit;
}

void CardEntryForm::ClearHeader()
{
    CmbCKLX->setCurrentIndex(-1);
    for (TInputEditBDE *edit : {EditLYR, EditLYKS, EditBGR}) {
        edit->clear();
        edit->ResultList.clear();
    }
    for (QLineEdit *edit : {EditDJZT, EditQSKPH, EditZZKPH})
        edit->clear();
}

void CardEntryForm::EnableHeader(bool enabled)
{
    for (QWidget *control :
         std::initializer_list<QWidget *>{CmbCKLX, EditLYR, EditLYKS, EditBGR, EditQSKPH, EditZZKPH})
        control->setEnabled(enabled);
}

void CardEntryForm::ModeChanged(int mode)
{
    // The clearing mode leaves the buttons as they are.
    if (mode == ModeClear)
        return;
    const bool browse = mode == ModeBrowse;
    // Find and print are enabled only in browse mode.
    if (BtnFind)
        BtnFind->setEnabled(browse);
    BtnPrint->setEnabled(browse);
    // With the chosen results cleared, ChosenOr in HeaderValues falls back to the stored ids.
    if (mode == ModeEdit) {
        // A lookup left untouched keeps the person or department stored with the document.
        for (TInputEditBDE *edit : {EditLYR, EditLYKS, EditBGR})
            edit->ResultList.clear();
    }
}

void CardEntryForm::ShowHeader(Query &row)
{
    auto field = [&row](const char *name) { return row.FieldByName(QLatin1String(name)); };
    // findData gives -1 for a type id missing from the list, which leaves the combo empty;
    // CheckHeader then refuses it.
    CmbCKLX->setCurrentIndex(CmbCKLX->findData(field("LXID00").AsInteger()));
    // The stored ids are kept apart from the shown names. Because ResultList is cleared below,
    // saving keeps these ids unless a new entry is chosen.
    FStoredReceiver = field("CBR000").Value();
    FStoredDepartment = field("SYBM00").Value();
    FStoredKeeper = field("BGY000").Value();
    const std::pair<TInputEditBDE *, const char *> names[] = {
        {EditLYR, "CBRXM0"}, {EditLYKS, "SYBMMC"}, {EditBGR, "BGYXM0"}};
    for (const auto &[edit, name] : names) {
        edit->ResultList.clear();
        edit->setText(field(name).AsString());
    }
}

void CardEntryForm::NewDocumentBegun()
{
    // A new document has no stored ids, so CheckHeader requires each of the three lookups to be
    // chosen from its list.
    FStoredReceiver = FStoredDepartment = FStoredKeeper = QVariant();
}

bool CardEntryForm::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the date or either combo is consumed and handed to HeaderEnter. Every other event
    // goes to the base form.
    if (event->type() == QEvent::KeyPress &&
        (watched == DtpDJRQ || watched == CmbCKLX || watched == CmbCKMC)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            HeaderEnter(static_cast<QWidget *>(watched));
            return true;
        }
    }
    return StockEntryForm::eventFilter(watched, event);
}

QString CardEntryForm::FirstGridField() const
{
    return QStringLiteral("ZWPM00"); // a line begins with its card
}

void CardEntryForm::ShowAccessories()
{
    // Closing first means a failed open leaves the grid empty rather than showing another line's
    // accessories.
    QueryFJSB->Close();
    // With the lines closed or no current record, RCMXID stays null and the query is opened with a
    // null line id.
    QVariant line;
    if (QueryZSB->Active() && QueryZSB->RecNo() >= 0)
        line = QueryZSB->FieldByName(QStringLiteral("RCMXID")).Value();
    try {
        QueryFJSB->SetSQL(AccessoriesSql());
        QueryFJSB->setParam(QStringLiteral("RCMXID"), line);
        QueryFJSB->Open();
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), e.message());
    }
}

// --- lines ----------------------------------------------------------------------------------------

void CardEntryForm::DropBlankLastLine()
{
    Query &q = *QueryZSB;
    if (!q.Active())
        return;
    try {
        // Post first, so that a line still being edited is judged with its typed values.
        q.Post();
        if (q.RecordCount() == 0)
            return;
        const int last = q.RecordCount() - 1;
        const int shown = DbgEhZSB->gridModel()->rowOf(last);
        // A last line with fewer than five filled cells counts as blank and is deleted. rowOf
        // gives a negative row when the record is not shown, and such a line stays.
        if (shown >= 0 && DbgEhZSB->nonBlankCellCount(shown) < 5) {
            q.MoveTo(last);
            q.Delete();
        }
    } catch (const DbError &) {
        // The line stays; the checks that follow see it.
    }
}

bool CardEntryForm::CheckLines()
{
    DropBlankLastLine();
    // The warning is computed from the line count after the blank line is dropped and from the
    // ZIZI_RCKDXZLRTS switch, which defaults to "N". Any warning text refuses the lines.
    const QString warning = StockDoc::lineLimitWarning(
        LineCount(), systemSwitch(QStringLiteral("ZIZI_RCKDXZLRTS"), QStringLiteral("N")));
    if (!warning.isEmpty()) {
        ShowWarning(warning);
        return false;
    }
    return true;
}

bool CardEntryForm::AppendCard(const QVariantHash &card)
{
    // The line limit is checked before every card, so a range stops adding once the limit is
    // reached.
    if (!CheckLines())
        return false;
    try {
        QueryZSB->Append();
        PutCard(card, false);
        QueryZSB->Post();
    } catch (const DbError &e) {
        ShowError(e.message());
        return false;
    }
    return true;
}

int CardEntryForm::AppendCards(Query &cards, int most)
{
    int added = 0;
    // A negative most means no limit. added counts only the cards actually appended, because a
    // failure breaks before the increment. For example, most 3 with five cards appends three and
    // returns 3.
    for (cards.First(); !cards.Eof() && (most < 0 || added < most); cards.Next(), ++added)
        if (!AppendCard(IssueEntry::cardOfRow(cards)))
            break;
    return added;
}

QVariantHash CardEntryForm::CardParams() const
{
    // Card queries are bound to the login department as store (CKBH00) and to the current document
    // id (RCKID0).
    return {{QStringLiteral("CKBH00"), LoginState.CurDeptID}, {QStringLiteral("RCKID0"), CurrentId()}};
}

void CardEntryForm::BindCardParams(Query &query) const
{
    const QVariantHash params = CardParams();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.setParam(it.key(), it.value());
}

void CardEntryForm::AddCardRange()
{
    // Ranges are added only while adding or editing a document.
    if (!Editing())
        return;
    try {
        Query cards;
        cards.SetSQL(CardRangeSql());
        // Both ends are trimmed and bound as text, together with the store and document id from
        // CardParams.
        cards.setParam(QStringLiteral("QSKPH"), delphiTrim(EditQSKPH->text()));
        cards.setParam(QStringLiteral("ZZKPH"), delphiTrim(EditZZKPH->text()));
        BindCardParams(cards);
        cards.Open();
        if (cards.IsEmpty()) {
            ShowWarning(QStringLiteral("该卡片号范围内无记录！"));
            return;
        }
        AppendCards(cards, -1);
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), e.message());
    }
}

// --- saving and deleting --------------------------------------------------------------------------

bool CardEntryForm::CheckHeader()
{
    // Checked in header order. The first empty control gets the warning and the focus; a combo
    // counts as empty with no current index, and an edit when its trimmed text is empty.
    const std::pair<QWidget *, QString> required[] = {{EditLYR, FSetup.personRequired},
                                                      {EditLYKS, FSetup.departmentRequired},
                                                      {CmbCKMC, QStringLiteral("仓库名称不能为空！")},
                                                      {CmbCKLX, FSetup.typeRequired},
                                                      {EditBGR, FSetup.keeperRequired}};
    for (const auto &[control, message] : required) {
        const auto *list = qobject_cast<QComboBox *>(control);
        const bool empty =
            list ? list->currentIndex() < 0 : delphiTrim(static_cast<QLineEdit *>(control)->text()).isEmpty();
        if (empty) {
            ShowWarning(message);
            control->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    // A name typed into a lookup without choosing its entry names nobody: refused, never stored
    // as null.
    const std::tuple<TInputEditBDE *, QVariant, QString> chosen[] = {
        {EditLYR, FStoredReceiver, FSetup.personRequired},
        {EditLYKS, FStoredDepartment, FSetup.departmentRequired},
        {EditBGR, FStoredKeeper, FSetup.keeperRequired}};
    for (const auto &[edit, stored, message] : chosen) {
        if (edit->ResultList.isEmpty() && stored.isNull()) {
            ShowWarning(message);
            edit->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    DropBlankLastLine();
    // The duplicate card-number check runs only when lines are present. On a duplicate, focus
    // returns to the first header lookup.
    if (LineCount() > 0 && CheckDuplicateDAH(*QueryZSB)) {
        EditLYR->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

QVariant CardEntryForm::ChosenOr(const QStringList &chosen, int position, const QVariant &stored)
{
    // An empty chosen list keeps the stored id. Otherwise the value at that position goes through
    // idOrNull, and value() gives an empty string when the row is shorter than that position.
    return chosen.isEmpty() ? stored : idOrNull(chosen.value(position));
}

IssueEntry::Header CardEntryForm::HeaderValues() const
{
    const QDateTime when = DtpDJRQ->dateTime();
    IssueEntry::Header header;
    header.kindCode = StockDoc::kindCode(Kind());
    header.id = CurrentId();
    header.number = CurrentNumber;
    header.type = CmbCKLX->currentData();
    header.keeper = ChosenOr(EditBGR->ResultList, kEmployeeNumber, FStoredKeeper);
    header.store = CmbCKMC->currentData();
    header.receiver = ChosenOr(EditLYR->ResultList, kEmployeeNumber, FStoredReceiver);
    header.department = ChosenOr(EditLYKS->ResultList, kDepartmentNumber, FStoredDepartment);
    header.enteredBy = LoginState.CurUserID;
    // Date and time are stored as separate texts, yyyyMMdd and HH:mm:ss, both taken from the one
    // date edit.
    header.date = when.toString(QStringLiteral("yyyyMMdd"));
    header.time = when.toString(QStringLiteral("HH:mm:ss"));
    CompleteHeader(header);
    return header;
}

void CardEntryForm::InsertHeader()
{
    IssueEntry::insertHeader(HeaderValues());
}

int CardEntryForm::UpdateHeader()
{
    return IssueEntry::updateHeader(HeaderValues());
}

void CardEntryForm::BeforeApplyLines()
{
    try {
        // The document's accessories are removed before the lines are applied, and AfterApplyLines
        // writes them again afterwards.
        IssueEntry::removeOwnAccessories(CurrentId());
    } catch (const DbError &e) {
        FailStep(e, [] { ShowWarning(QStringLiteral("保存出错！")); });
    }
}

void CardEntryForm::AfterApplyLines()
{
    WriteAccessories();
}

int CardEntryForm::DeleteDocument(const QString &plan)
{
    Q_UNUSED(plan); // these documents call up no purchase plan
    const auto step = [](const std::function<void()> &statement, const QString &failure) {
        try {
            statement();
        } catch (const DbError &e) {
            FailStep(e, [failure] { ShowWarning(failure); });
        }
    };
    const QVariant id = CurrentId();
    // Accessories go first, then the lines, then the header. Each step reports its own setup
    // message through FailStep, and the header step reuses the lines' message.
    step([&id] { IssueEntry::deleteAccessoriesOf(id); }, FSetup.accessoriesDeleteFailed);
    step([&id] { IssueEntry::deleteLinesOf(id); }, FSetup.linesDeleteFailed);
    // Stays 0 when deleteHeader raises; otherwise it holds the count deleteHeader returned.
    int deleted = 0;
    step([&id, &deleted] { deleted = IssueEntry::deleteHeader(id); }, FSetup.linesDeleteFailed);
    return deleted;
}

// --- buttons --------------------------------------------------------------------------------------

void CardEntryForm::BtnFindClick()
{
    // Works only in browse mode. The number edit gets the focus with its text selected, ready for
    // a number to be typed over it.
    if (Mode() != ModeBrowse)
        return;
    EditCKDH->setFocus(Qt::OtherFocusReason);
    EditCKDH->selectAll();
}

void CardEntryForm::BtnPrintClick()
{
    // A document without a positive id has nothing to print.
    if (CurrentId() <= 0) {
        ShowInfo(QStringLiteral("没有找到要打印的内容！"));
        return;
    }
    PrintDocument(CurrentId());
}
