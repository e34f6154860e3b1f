/*
 * A query window: a tool row of buttons, a filter panel, a read-only grid on the List query, an
 * optional detail grid below it, and a status label. The filter panel holds a fixed date range, an
 * optional number edit and type combo, and any condition fields added later. Prepare must run once
 * after construction to set the dates, fill the type list and load layouts. Refresh then builds a
 * QueryFilter from the panel, passes it to the description's statement function, opens List and
 * moves back to the remembered key row. Each row change records the key and reopens the detail
 * query for it. Enter moves the focus along the filter fields, and the date pickers keep the start
 * date no later than the end date.
 */
#include "QueryView.h"
#include "DateEdit.h"

#include "ColumnChooser.h"
#include "DataGrid.h"
#include "GridFilter.h"
#include "GridLayouts.h"
#include "GridRoutines.h"
#include "HisPublic.h"
#include "InHouseEdits.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "TextUtil.h"
#include "UnitPrintGrid.h"

#include <QDateEdit>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

bool isEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

DateEdit *datePicker(const QString &name, QWidget *parent)
{
    auto *picker = new DateEdit(parent);
    picker->setObjectName(name);
    return picker;
}

} // namespace

// A read-only column; hidden columns still stay in the grid's column list.
GridColumn ListColumn(const QString &field, const QString &title, int width, bool visible)
{
    GridColumn column(field, title, width);
    column.visible = visible;
    column.readOnly = true;
    return column;
}

// Texts are taken as UTF-8, so literal captions keep their Chinese text.
GridColumn ListColumn(const char *field, const char *title, int width, const char *format)
{
    GridColumn column = ListColumn(QString::fromUtf8(field), QString::fromUtf8(title), width);
    column.displayFormat = QString::fromUtf8(format);
    return column;
}

// keys and texts are parallel lists: the value at keys[i] is shown as texts[i].
GridColumn CodedColumn(const QString &field, const QString &title, const QStringList &keys,
                       const QStringList &texts, int width)
{
    GridColumn column = ListColumn(field, title, width);
    column.keyList = keys;
    column.pickList = texts;
    return column;
}

QueryView::QueryView(const QueryDescription &description, QWidget *parent)
    : QWidget(parent), m_description(description), m_owner(parent)
{
    setObjectName(QStringLiteral("QueryView"));
    List = new Query(nullptr, this);
    List->setObjectName(description.queryName);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    PanelTool = new QFrame(this);
    PanelTool->setObjectName(QStringLiteral("PanelTool"));
    m_toolRow = new QHBoxLayout(PanelTool);
    m_toolRow->addStretch(1);
    layout->addWidget(PanelTool);

    // Without a caption the panel is framed directly; with one, a group box gives the frame and
    // caption.
    if (description.filterCaption.isEmpty()) {
        PanelFilter = new QFrame(this);
        PanelFilter->setFrameShape(QFrame::StyledPanel);
        layout->addWidget(PanelFilter);
    } else {
        // The group draws the frame and its caption around the panel.
        auto *group = new QGroupBox(description.filterCaption, this);
        group->setObjectName(QStringLiteral("GroupFilter"));
        auto *inside = new QVBoxLayout(group);
        inside->setContentsMargins(0, 0, 0, 0);
        PanelFilter = new QFrame(group);
        inside->addWidget(PanelFilter);
        layout->addWidget(group);
    }
    PanelFilter->setObjectName(QStringLiteral("PanelFilter"));
    buildFilterPanel();

    // A detail statement alone is enough to build the detail query and grid. Both are created only
    // here, so a detail statement set later through SetStatements has no grid to fill.
    const bool detail = description.detail || bool(description.detailStatement);
    QWidget *grids = this;
    QSplitter *splitter = nullptr;
    if (detail) {
        splitter = new QSplitter(Qt::Vertical, this);
        grids = splitter;
    }
    Grid = new DataGrid(grids);
    Grid->setObjectName(description.gridName);
    Grid->setReadOnly(true);
    Grid->setQuery(List);
    Grid->setColumns(description.columns);
    // Multi-select takes precedence when both flags are set.
    if (description.multiSelect)
        Grid->setMultiSelect(true);
    else if (description.rowSelect)
        Grid->setRowSelect(true);
    // Grid tools add column filtering on double-click and route title sorting through resort().
    // Without them, title sorting is turned off.
    if (description.gridTools) {
        m_rowFilter = new TDbGridEhFilter(this);
        m_rowFilter->setDbGridEh(Grid);
        connect(Grid, &QAbstractItemView::doubleClicked, this, [this] {
            if (List->Active() && !List->IsEmpty())
                m_rowFilter->FilterByColumn();
        });
        Grid->setSortHandler([this] { resort(); });
    } else {
        Grid->setTitleSorting(false);
    }
    if (detail) {
        Detail = new Query(nullptr, this);
        Detail->setObjectName(description.detailQueryName);
        DetailGrid = new DataGrid(splitter);
        DetailGrid->setObjectName(description.detailGridName);
        DetailGrid->setReadOnly(true);
        DetailGrid->setQuery(Detail);
        DetailGrid->setColumns(description.detailColumns);
        splitter->addWidget(Grid);
        splitter->addWidget(DetailGrid);
        layout->addWidget(splitter, 1);
    } else {
        layout->addWidget(Grid, 1);
    }

    StatusBar1 = new QLabel(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(StatusBar1);

    // currentRowChanged ignores this signal while m_loading is set, so opening or sorting the list
    // reports one row change at the end.
    connect(List, &Query::currentChanged, this, [this] { currentRowChanged(); });
}

QueryView::~QueryView() = default;

void QueryView::SetStatements(const std::function<BoundStatement(const QueryFilter &)> &statement,
                              const std::function<BoundStatement(const QVariant &)> &detailStatement)
{
    // The main statement is always replaced, and an empty function makes Refresh do nothing. The
    // detail statement is replaced only when one is given.
    m_description.statement = statement;
    if (detailStatement)
        m_description.detailStatement = detailStatement;
}

QPushButton *QueryView::AddButton(const QString &name, const QString &caption, QWidget *before)
{
    auto *button = new QPushButton(caption, PanelTool);
    button->setObjectName(name);
    button->setAutoDefault(false);
    // Before the button given, else before the stretch that keeps the buttons on the left.
    const int at = before ? m_toolRow->indexOf(before) : -1;
    // The stretch added by the constructor is the last item, so count() - 1 puts new buttons at
    // the end of the left-aligned group. A before widget not in the row gives -1 and falls back to
    // that position.
    m_toolRow->insertWidget(at >= 0 ? at : m_toolRow->count() - 1, button);
    return button;
}

void QueryView::buildFilterPanel()
{
    // With filterColumns set, the fixed fields sit on one row above a grid of added controls;
    // otherwise everything shares one row.
    if (m_description.filterColumns > 0) {
        auto *rows = new QVBoxLayout(PanelFilter);
        m_filterRow = new QHBoxLayout;
        m_filterGrid = new QGridLayout;
        rows->addLayout(m_filterRow);
        rows->addLayout(m_filterGrid);
    } else {
        m_filterRow = new QHBoxLayout(PanelFilter);
    }
    // Both pickers always exist because Filter reads them; they are only hidden when there is no
    // date label.
    DtpQSRQ = datePicker(QStringLiteral("DtpQSRQ"), PanelFilter);
    DtpZZRQ = datePicker(QStringLiteral("DtpZZRQ"), PanelFilter);
    const auto caption = [this](const QString &text) {
        m_filterRow->addWidget(new QLabel(text, PanelFilter));
    };

    const auto addDates = [&] {
        if (m_description.dateLabel.isEmpty()) {
            DtpQSRQ->hide();
            DtpZZRQ->hide();
            return;
        }
        caption(m_description.dateLabel);
        m_filterRow->addWidget(DtpQSRQ);
        caption(QStringLiteral("至"));
        m_filterRow->addWidget(DtpZZRQ);
        m_enterOrder << DtpQSRQ << DtpZZRQ;
        DtpQSRQ->installEventFilter(this);
        DtpZZRQ->installEventFilter(this);
        // Without either flag these slots are not connected, and the start-before-end correction
        // then runs only on Enter through eventFilter.
        if (m_description.queryOnDateChange || m_description.queryAfterDateCorrection) {
            connect(DtpQSRQ, &QDateEdit::editingFinished, this, &QueryView::DtpQSRQCloseUp);
            connect(DtpZZRQ, &QDateEdit::editingFinished, this, &QueryView::DtpZZRQCloseUp);
            connect(DtpQSRQ, &DateEdit::calendarClosed, this, &QueryView::DtpQSRQCloseUp);
            connect(DtpZZRQ, &DateEdit::calendarClosed, this, &QueryView::DtpZZRQCloseUp);
        }
    };
    const auto addNumber = [&] {
        if (m_description.numberLabel.isEmpty())
            return;
        EdtDH = new TUserMaskEdit(PanelFilter);
        EdtDH->setObjectName(QStringLiteral("EdtDH"));
        EdtDH->SetUserMaskType(uvInt);
        EdtDH->setMaxLength(m_description.numberLength);
        EdtDH->installEventFilter(this);
        caption(m_description.numberLabel);
        m_filterRow->addWidget(EdtDH);
        m_enterOrder << EdtDH;
    };

    // Row order is number, dates, type when numberFirst is set; otherwise dates, type, number.
    if (m_description.numberFirst) {
        addNumber();
        addDates();
    } else {
        addDates();
    }
    if (!m_description.typeLabel.isEmpty()) {
        CmbLX = new TExpandComboBox(PanelFilter);
        CmbLX->setObjectName(QStringLiteral("CmbLX"));
        CmbLX->installEventFilter(this);
        caption(m_description.typeLabel);
        m_filterRow->addWidget(CmbLX);
        m_enterOrder << CmbLX;
        // activated fires only on a user choice, so the setCurrentIndex calls in fillTypeList and
        // eventFilter do not trigger a query here.
        connect(CmbLX, &QComboBox::activated, this, [this] {
            if (m_description.queryOnTypeChange)
                Refresh();
        });
    }
    if (!m_description.numberFirst)
        addNumber();
    // The trailing stretch keeps the fields left-aligned, and AddFilterControl inserts before it.
    m_filterRow->addStretch(1);
}

// In a grid panel each control takes a slot of two cells: its caption and the control, or the
// control across both cells when it has no caption. For example, with filterColumns 3 the fifth
// control (count 4) goes to row 1, cells 2 and 3. Every control joins the Enter order and this
// view's key filter.
void QueryView::AddFilterControl(const QString &caption, QWidget *control)
{
    control->setParent(PanelFilter);
    QLabel *label = caption.isEmpty() ? nullptr : new QLabel(caption, PanelFilter);
    if (m_filterGrid) {
        const int row = m_filterControls / m_description.filterColumns;
        const int column = m_filterControls % m_description.filterColumns * 2;
        if (label)
            m_filterGrid->addWidget(label, row, column);
        m_filterGrid->addWidget(control, row, label ? column + 1 : column, 1, label ? 1 : 2);
    } else {
        if (label)
            m_filterRow->insertWidget(m_filterRow->count() - 1, label);
        m_filterRow->insertWidget(m_filterRow->count() - 1, control);
    }
    ++m_filterControls;
    m_enterOrder << control;
    control->installEventFilter(this);
}

QueryFilter QueryView::Filter() const
{
    QueryFilter filter;
    // The dates are read even when the pickers are hidden, and then carry the values Prepare set.
    filter.from = DtpQSRQ->date();
    filter.to = DtpZZRQ->date();
    if (CmbLX)
        filter.typeId = CmbLX->CurrentValue();
    if (EdtDH)
        filter.number = TextUtil::delphiTrim(EdtDH->text());
    filter.conditions = FieldConditions();
    return filter;
}

QString QueryView::CurrentText(const QString &field) const
{
    // Empty when the list is closed or empty, when there is no current row, or when the field is
    // unknown.
    if (!List->Active() || List->IsEmpty() || List->RecNo() < 0)
        return QString();
    const int column = List->fieldIndex(field);
    return column < 0 ? QString() : Field::valueText(List->value(List->RecNo(), column));
}

void QueryView::SetStatusText(const QString &text)
{
    StatusBar1->setText(text);
}

void QueryView::Prepare()
{
    // The remembered dates are set too, so that an unchanged picker closing later does not count
    // as a change.
    const QDate today = OracleFunctions::serverNow().date();
    DtpQSRQ->setDate(today);
    DtpZZRQ->setDate(today);
    m_lastFrom = today;
    m_lastTo = today;
    if (CmbLX)
        fillTypeList();
    // A failed layout load is reported, but the window still opens and may query.
    try {
        LoadGridLayouts(SystemTitle(), layoutOwner());
    } catch (const DbError &error) {
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("出错！"), error.message());
    }
    if (m_description.queryAtOpening)
        Refresh();
    else
        SetStatusText(QStringLiteral("浏览"));
}

void QueryView::fillTypeList()
{
    CmbLX->clear();
    CmbLX->Values.clear();
    // Values runs parallel to the items. An optional "all" entry comes first with an empty value
    // and is selected; otherwise nothing is selected.
    if (!m_description.allTypesText.isEmpty()) {
        CmbLX->addItem(m_description.allTypesText);
        CmbLX->Values << QString();
    }
    try {
        Query types;
        types.SetSQL(m_description.typeSql);
        types.Open();
        // Column 0 of the type query is the value and column 1 is the shown text. On an error, the
        // rows read so far stay in the list.
        for (types.First(); !types.Eof(); types.Next()) {
            CmbLX->addItem(types.Fields(1).AsString());
            CmbLX->Values << types.Fields(0).AsString();
        }
    } catch (const DbError &error) {
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("出错！"), error.message());
    }
    CmbLX->setCurrentIndex(m_description.allTypesText.isEmpty() ? -1 : 0);
}

void QueryView::Refresh()
{
    if (!m_description.statement)
        return;
    // Order matters: the bounds are checked before any signal, and the row filter and sort markers
    // are cleared before the statement is built and opened.
    if (!CheckValueBounds())
        return;
    emit aboutToRefresh();
    if (m_rowFilter)
        m_rowFilter->ClearFilter();
    if (m_description.gridTools)
        Grid->clearSortMarkers();
    const BoundStatement statement = m_description.statement(Filter());
    // Opening and locating move the current row repeatedly; m_loading holds back currentRowChanged
    // until one call after the list settles.
    m_loading = true;
    try {
        if (Detail)
            Detail->Close();
        if (m_description.openList)
            m_description.openList(*List, statement);
        else
            OpenStatement(*List, statement);
        // The row with the last key seen is found again, so the selection survives a refresh even
        // when the previous result was empty.
        if (!m_description.keyField.isEmpty() && m_rememberedKey.isValid() && !m_rememberedKey.isNull())
            List->Locate(m_description.keyField, m_rememberedKey);
    } catch (const DbError &error) {
        // On failure the row state and refreshed signal still go out, so listeners see the closed
        // or partial list, but the status text is not reset.
        m_loading = false;
        currentRowChanged();
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("出错！"), error.message());
        emit refreshed();
        return;
    }
    m_loading = false;
    currentRowChanged();
    SetStatusText(QStringLiteral("浏览"));
    if (List->IsEmpty() && !m_description.emptyMessage.isEmpty())
        ShowInfo(m_description.emptyMessage);
    emit refreshed();
}

// Sorting reopens the list, so row changes are held back and reported once. On a failure, no row
// change is reported.
void QueryView::resort()
{
    try {
        m_loading = true;
        SortQueryByGridEh(Grid, List);
        m_loading = false;
        currentRowChanged();
    } catch (const DbError &error) {
        m_loading = false;
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("出错！"), error.message());
    }
}

void QueryView::currentRowChanged()
{
    if (m_loading)
        return;
    // The current key is cleared on an empty list, but the remembered key is kept, so the next
    // Refresh can still find that row.
    m_currentKey = QVariant();
    if (List->Active() && !List->IsEmpty() && !m_description.keyField.isEmpty()) {
        m_currentKey = List->FieldByName(m_description.keyField).Value();
        m_rememberedKey = m_currentKey;
    }
    emit rowMoved();
    openDetail();
}

void QueryView::openDetail()
{
    if (!Detail)
        return;
    // Closing first means an empty or keyless master row leaves the detail grid empty instead of
    // showing old lines.
    Detail->Close();
    if (!m_currentKey.isValid() || m_currentKey.isNull() || !m_description.detailStatement)
        return;
    try {
        OpenStatement(*Detail, m_description.detailStatement(m_currentKey));
    } catch (const DbError &error) {
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("出错！"), error.message());
    }
}

// A picker reports its date when it closes, on Enter and whenever it loses the focus, and the
// message box below takes the focus from it: the date is put right and remembered before the box
// shows, so that the check runs once for one change.
void QueryView::DtpQSRQCloseUp()
{
    // m_checkingDates blocks re-entry while the message box steals the focus. An unchanged date is
    // ignored. For example, a start date later than the end date is set to the end date, the
    // message shows, and the query runs only if queryAfterDateCorrection is set.
    if (m_checkingDates || DtpQSRQ->date() == m_lastFrom)
        return;
    const QScopedValueRollback checking(m_checkingDates, true);
    const bool corrected = DtpQSRQ->date() > DtpZZRQ->date();
    if (corrected)
        DtpQSRQ->setDate(DtpZZRQ->date());
    m_lastFrom = DtpQSRQ->date();
    if (corrected)
        ShowInfo(QStringLiteral("起始日期不能大于终止日期!"));
    if (corrected ? m_description.queryAfterDateCorrection : m_description.queryOnDateChange)
        Refresh();
}

void QueryView::DtpZZRQCloseUp()
{
    if (m_checkingDates || DtpZZRQ->date() == m_lastTo)
        return;
    const QScopedValueRollback checking(m_checkingDates, true);
    // Mirrors the start-date check: an end date before the start date is raised to it.
    const bool corrected = DtpZZRQ->date() < DtpQSRQ->date();
    if (corrected)
        DtpZZRQ->setDate(DtpQSRQ->date());
    m_lastTo = DtpZZRQ->date();
    if (corrected)
        ShowInfo(QStringLiteral("终止日期不能小于起始日期!"));
    if (corrected ? m_description.queryAfterDateCorrection : m_description.queryOnDateChange)
        Refresh();
}

void QueryView::ChooseColumns()
{
    // When a detail grid exists, it is the one whose columns are chosen and saved. The chooser is
    // built once and reused.
    DataGrid *grid = DetailGrid ? DetailGrid : Grid;
    if (!m_columnChooser) {
        m_columnChooser = new TDBgridEhAgent(this);
        m_columnChooser->setSource(grid);
        m_columnChooser->AgentCreate();
    }
    if (!m_columnChooser->ShowOptions())
        return; // the window was closed meanwhile
    try {
        // The layout is saved under the layout owner's object name, the same owner Prepare loads
        // layouts for.
        SaveGridLayout(grid, SystemTitle(), layoutOwner()->objectName());
    } catch (const DbError &error) {
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("出错！"), error.message());
    }
}

void QueryView::PrintList()
{
    // Without a print callback from the description, the list cannot be printed.
    if (!m_description.print)
        return;
    const GridPrintTexts texts = m_description.print();
    try {
        PrintGrid(Grid, texts.title, texts.subtitle, texts.footer, texts.footer2);
    } catch (const DbError &error) {
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("打印出错！"), error.message());
    }
}

void QueryView::ClearRowFilter()
{
    if (m_rowFilter)
        m_rowFilter->ClearFilter();
}

void QueryView::SetEnterNext(QWidget *control, const QList<QWidget *> &next, std::function<void()> action)
{
    // Calling this again for the same control replaces both its targets and its action.
    EnterNext &entry = m_enterNext[control];
    entry.fields.clear();
    for (QWidget *field : next)
        entry.fields << field;
    entry.action = std::move(action);
}

void QueryView::enterFrom(QWidget *control)
{
    // A copy of the entry is taken, so the action may change m_enterNext without affecting this
    // pass.
    const EnterNext entry = m_enterNext.value(control);
    if (entry.action)
        entry.action();
    // Explicit targets come first: the first one still alive, visible and enabled gets the focus.
    for (const QPointer<QWidget> &next : entry.fields) {
        if (next && next->isVisibleTo(this) && next->isEnabled()) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    const qsizetype at = m_enterOrder.indexOf(control);
    // A control missing from the Enter order gives -1, skips the loop and sends the focus to the
    // grid.
    for (qsizetype i = at + 1; at >= 0 && i < m_enterOrder.size(); ++i) {
        QWidget *next = m_enterOrder.at(i);
        // a caption among the filters (科室名称) cannot show the keyboard: Enter passes it
        if (next->isVisibleTo(this) && next->isEnabled() && next->focusPolicy() != Qt::NoFocus) {
            // as Tab would: the field's text is selected, so what is typed next replaces it
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    // Past the last filter field, Enter moves on to the grid.
    Grid->setFocus(Qt::OtherFocusReason);
}

bool QueryView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter in the number edit either queries at once or moves on, and is consumed either way.
        if (watched == EdtDH && EdtDH && isEnter(key)) {
            if (m_description.queryOnNumberEnter)
                Refresh();
            else
                enterFrom(EdtDH);
            return true;
        }
        if (isEnter(key) && m_enterOrder.contains(static_cast<QWidget *>(watched))) {
            // The date check is called directly, so the correction also happens when the close-up
            // slots are not connected.
            if (watched == DtpQSRQ)
                DtpQSRQCloseUp();
            else if (watched == DtpZZRQ)
                DtpZZRQCloseUp();
            enterFrom(static_cast<QWidget *>(watched));
            return true;
        }
        // Delete clears the type filter, and queries again if type changes trigger queries.
        if (CmbLX && watched == CmbLX && key->key() == Qt::Key_Delete) {
            CmbLX->setCurrentIndex(-1);
            if (m_description.queryOnTypeChange)
                Refresh();
            return true;
        }
        // Space selects the first entry (the "all" entry when there is one) and opens the list.
        if (CmbLX && watched == CmbLX && key->key() == Qt::Key_Space) {
            if (CmbLX->count() > 0)
                CmbLX->setCurrentIndex(0);
            CmbLX->showPopup();
            return true;
        }
    }
    if (EdtDH && watched == EdtDH && event->type() == QEvent::FocusOut && m_description.queryOnNumberLeave) {
        // Leaving the edit, not the window.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            Refresh();
    }
    // Focus-out events and keys not handled above go on to the base class, so the watched widget
    // still receives them.
    return QWidget::eventFilter(watched, event);
}
