/*
 * Shows one record's using departments in a grid that edits a cached query, and hands the checked
 * list back to the caller; nothing here writes to the database. LoadDepartments opens the record's
 * list and works out the asset value in cents. ShowDepartments, called after it, can swap those
 * rows for an in-memory list and reuses the record and value that the load stored. The user picks
 * names through a lookup over the name cell and types percents in the grid. BtnConfirmClick reads
 * every row back, runs DepartmentListRules::check and keeps the lines that have a name for
 * Departments(). SetViewOnly turns the editing parts off again.
 */
#include "UnitZIZI_DAXX00_SYBM00_LIST00.h"

#include "AssetRecordRules.h"
#include "CellLookup.h"
#include "DataGrid.h"
#include "DbError.h"
#include "DepartmentListRules.h"
#include "HisPublic.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "Money.h"
#include "Query.h"
#include "TextUtil.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The department lookup over the name cell: name, code, input codes and the number (result 4).
const QList<LookupEdits::LookupColumn> kDepartmentFields = {
    {"BMMC00", "部门名称", 120, true}, {"BH0000", "编号", 60, true},      {"PYSM00", "拼音码", 60, true},
    {"WBSM00", "五笔码", 60, false},   {"BMBH00", "部门编号", 40, false},
};

// Any key but Enter (and the keys that move) opens the lookup over the name cell.
bool opensDepartmentLookup(const QKeyEvent *event)
{
    // Ctrl and Alt combinations are shortcuts, not typing, so they never open the lookup.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    // Enter, Tab and the arrow keys carry empty or non-printable text, so only a typed character
    // opens the lookup.
    return !event->text().isEmpty() && event->text().at(0).isPrint();
}

} // namespace

TfrmZIZI_DAXX00_SYBM00_LIST00::TfrmZIZI_DAXX00_SYBM00_LIST00(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmZIZI_DAXX00_SYBM00_LIST00"));
    setWindowTitle(QStringLiteral("使用科室列表"));
    resize(420, 360);
    auto *layout = new QVBoxLayout(this);
    m_query = new Query(nullptr, this);
    m_query->setCachedUpdates(true); // the edits stay in the list; OK registers them
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setQuery(m_query);
    GridColumn name(QStringLiteral("BMMC00"), QStringLiteral("使用部门名称"), 200);
    name.footerKind = FooterKind::Text;
    name.footerText = QStringLiteral("合计:");
    GridColumn percent(QStringLiteral("SYBFB0"), QStringLiteral("百分比(%)"), 100);
    percent.allowedChars = QStringLiteral("0123456789.");
    // The percent column's footer counts the rows, next to the name column's "合计:" text.
    percent.footerKind = FooterKind::Count;
    DBGridEh1->setColumns({name, percent});
    DBGridEh1->setReadOnly(false); // the list is edited here; only OK writes it
    EditRules &rules = DBGridEh1->editRules();
    // Enter on the last row adds a row, and Ctrl+Delete removes one; SetViewOnly switches both
    // off.
    rules.appendOnEnterPastEnd = true;
    rules.ctrlDeleteDeletes = true;
    layout->addWidget(DBGridEh1, 1);

    InpEdtXcy = new TInputEditBDE(this);
    InpEdtXcy->setObjectName(QStringLiteral("InpEdtXcy"));
    LookupEdits::setUpLookup(InpEdtXcy, QStringLiteral("BM_BMBM00"),
                             LookupEdits::lookupFields(kDepartmentFields), QStringLiteral("BH0000"),
                             QStringLiteral("BMMC00"));
    m_lookups = new GridCellLookups(DBGridEh1, this);
    GridCellLookups::Lookup lookup;
    lookup.field = QStringLiteral("BMMC00");
    lookup.edit = InpEdtXcy;
    lookup.opens = opensDepartmentLookup;
    lookup.enterField = QStringLiteral("SYBFB0");
    // The lookup hands back the chosen line in kDepartmentFields order, so index 0 is BMMC00 and
    // index 4 is BMBH00.
    lookup.write = [this](const QStringList &chosen) {
        if (chosen.isEmpty())
            return; // nothing chosen: the row keeps what it had
        m_query->FieldByName(QStringLiteral("BMBH00")).SetValue(chosen.value(4));
        m_query->FieldByName(QStringLiteral("BMMC00")).SetValue(chosen.value(0));
        // Posting at once stores the code and the name in the cached row, so BtnConfirmClick reads
        // both even if the user never leaves the cell.
        m_query->Post();
    };
    m_lookups->add(lookup);
    // Grid keys pass through the lookups first, so typing in the name cell opens the department
    // lookup instead of editing the text.
    DBGridEh1->setKeyHook([this](QKeyEvent *event) { return m_lookups->handleGridKey(event); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnConfirm = new QPushButton(QStringLiteral("确定(&Q)"), this);
    BtnConfirm->setObjectName(QStringLiteral("BtnConfirm"));
    BtnExit = new QPushButton(QStringLiteral("退出(&X)"), this);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    for (QPushButton *button : {BtnConfirm, BtnExit}) {
        // With auto-default off, Enter in the grid moves or appends rows instead of pressing 确定.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(BtnConfirm, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_SYBM00_LIST00::BtnConfirmClick);
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmZIZI_DAXX00_SYBM00_LIST00::LoadDepartments(qint64 record)
{
    m_record = record;
    try {
        m_query->Close();
        m_query->SetSQL(DepartmentListRules::listSql());
        m_query->setParam(QStringLiteral("lvDAXXID"), record);
        m_query->Open();
        // The value comes from the first listed row; an empty list gives 0.
        m_valueCents =
            m_query->IsEmpty() ? 0 : Money::toCents(m_query->FieldByName(QStringLiteral("YZ0000")).Value());
        // A zero value, from an empty list or a stored zero, falls back to the record's own value.
        if (m_valueCents == 0)
            m_valueCents = DepartmentListRules::recordValueCents(record);
        DBGridEh1->setCurrentCell(0, DBGridEh1->columnIndexByField(QStringLiteral("BMMC00")));
    } catch (const DbError &e) {
        // On a database error the message is shown and the dialog stays open with whatever the
        // query holds.
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
    }
}

void TfrmZIZI_DAXX00_SYBM00_LIST00::SetInUseDate(const QString &ymd)
{
    m_inUseDate = ymd;
}

void TfrmZIZI_DAXX00_SYBM00_LIST00::ShowDepartments(const QList<DepartmentListRules::Row> &rows)
{
    const QStringList fields{QStringLiteral("BMMC00"), QStringLiteral("SYBFB0"), QStringLiteral("BMBH00"),
                             QStringLiteral("YZ0000"), QStringLiteral("FTJE00"), QStringLiteral("SYKSID"),
                             QStringLiteral("DAXXID")};
    QVector<QVector<QVariant>> shown;
    for (const DepartmentListRules::Row &row : rows) {
        bool number = false;
        // The stored percent text is trimmed and parsed, so " 25 " shows as 25; text that is not a
        // number, such as "abc", is shown as it is so the user can correct it.
        const double percent = TextUtil::delphiTrim(row.percent).toDouble(&number);
        // YZ0000 and DAXXID come from the earlier LoadDepartments, so this must run after it;
        // FTJE00 and SYKSID stay null.
        shown.append({row.name, number ? QVariant(percent) : QVariant(row.percent), row.department,
                      Money::fromCents(m_valueCents), QVariant(), QVariant(), m_record});
    }
    m_query->Close();
    // The in-memory rows replace the loaded ones, with each value placed under the field at the
    // same position in fields.
    m_query->OpenRows(fields, shown);
    DBGridEh1->setCurrentCell(0, DBGridEh1->columnIndexByField(QStringLiteral("BMMC00")));
}

void TfrmZIZI_DAXX00_SYBM00_LIST00::SetViewOnly()
{
    BtnConfirm->hide();
    DBGridEh1->setReadOnly(true);
    DBGridEh1->editRules().appendOnEnterPastEnd = false;
    DBGridEh1->editRules().ctrlDeleteDeletes = false;
    // An empty hook removes the lookup, so keys in the name cell no longer open it.
    DBGridEh1->setKeyHook({});
}

void TfrmZIZI_DAXX00_SYBM00_LIST00::BtnConfirmClick()
{
    // Any open lookup is closed first, so its pending choice is settled before the rows are read.
    m_lookups->close();
    // A row still being edited is posted, so its latest values are part of the check.
    if (m_query->state() != Query::State::Browse && m_query->Active())
        m_query->Post();
    QList<DepartmentListRules::Row> rows;
    if (m_query->Active()) {
        const int department = m_query->fieldIndex(QStringLiteral("BMBH00"));
        const int name = m_query->fieldIndex(QStringLiteral("BMMC00"));
        const int percent = m_query->fieldIndex(QStringLiteral("SYBFB0"));
        // Rows are read by index, as text, across the whole cached result.
        for (int r = 0; r < m_query->RecordCount(); ++r)
            rows.append({Field::valueText(m_query->value(r, department)),
                         Field::valueText(m_query->value(r, name)),
                         Field::valueText(m_query->value(r, percent))});
    }
    const DepartmentListRules::CheckResult checked = DepartmentListRules::check(rows);
    if (!checked.message.isEmpty()) {
        MessageDialogs::showMessage(QStringLiteral("提示"), checked.message, QMessageBox::Information);
        // When the check points at a row, the cursor goes to that row's percent cell.
        if (checked.row >= 0)
            DBGridEh1->setCurrentCell(checked.row, DBGridEh1->columnIndexByField(QStringLiteral("SYBFB0")));
        DBGridEh1->setFocus();
        return;
    }
    DBGridEh1->setFocus();
    // The kept list is rebuilt on each OK that passes, so earlier results never pile up.
    m_departments.clear();
    for (const DepartmentListRules::Row &row : rows)
        if (!AssetRecordRules::isBlank(row.name)) // a line left without a department takes no part
            m_departments.append(row);
    accept();
}
