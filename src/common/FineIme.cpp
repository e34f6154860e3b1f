/*
 * A dictionary lookup panel, TShortIme, opens beside a sender control and searches a configured
 * dictionary table. It matches the typed prefix against chosen match fields and lists the hits in
 * a read-only grid, with a caption line and a memo for the current row. TImeItems holds the
 * tables, each a TImeItem with its SQL, columns, match fields and filter field. ShowIme picks the
 * item, then Search builds the statement with BuildImeSearch and Place positions the panel with
 * ShortImePosition. Enter, Escape or a double click give the focus back to the sender, and
 * FocusChanged turns focus leaving the panel into Leave. Leave stores the current row for
 * GetFieldValue, resets the panel and emits Exit.
 */
#include "FineIme.h"

#include "DataGrid.h"
#include "DbError.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "TextUtil.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSizeGrip>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// This is also the fixed width of the input line. ShortImePosition uses it to line the panel up
// with the end of the line.
constexpr int kInputWidth = 100; // the input line, "e" of the placement
constexpr int kTopHeight = 25;
constexpr int kBottomHeight = 18;
// Only this many leading query fields are stored on leaving, so GetFieldValue reads any later
// field as empty.
constexpr int kMaxChosenColumns = 21;

// The information box that every configuration or search error of the panel goes to.
void box(const QString &text)
{
    MessageDialogs::Message message;
    message.text = text;
    message.icon = QMessageBox::Information;
    MessageDialogs::ask(message);
}

// A null trigger (the panel opened from code) always opens it, as does Space or a single ASCII
// letter or digit. "中", or a key with no text such as F2, does not.
bool opensPanel(const QKeyEvent *trigger)
{
    if (!trigger)
        return true;
    if (trigger->key() == Qt::Key_Space)
        return true;
    const QString text = trigger->text();
    if (text.size() != 1)
        return false;
    const QChar c = text.at(0);
    return c.unicode() < 128 && c.isLetterOrNumber();
}

} // namespace

// --- TImeItem, TImeItems ------------------------------------------------------------------------------

QString TImeItem::TableName() const
{
    // An explicitly set table name wins over the one parsed from the SQL.
    if (!m_tableName.isEmpty())
        return m_tableName;
    // The match is case-sensitive: only an uppercase FROM followed by an uppercase name matches.
    // "SELECT A FROM HIS.DICT_X WHERE ..." gives "HIS.DICT_X", and no match gives an empty name.
    static const QRegularExpression from(QStringLiteral("\\bFROM\\s+([A-Z0-9_.$#]+)"));
    const QRegularExpressionMatch match = from.match(m_sql);
    return match.hasMatch() ? match.captured(1) : QString();
}

void TImeItem::SetMatchField(const QString &fields)
{
    // The list is separated by semicolons, and each name is trimmed and uppercased, with empty
    // ones dropped. " code ; ;name" gives CODE, NAME.
    m_matchFields.clear();
    for (const QString &field : fields.split(QLatin1Char(';'))) {
        const QString f = TextUtil::delphiTrim(field).toUpper();
        if (!f.isEmpty())
            m_matchFields << f;
    }
}

TImeItem &TImeItems::Add()
{
    // The returned reference points into the list, so configure the item before the next Add
    // appends and may move it.
    m_items.append(TImeItem());
    return m_items.last();
}

int TImeItems::IndexOfTable(const QString &tableName) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items.at(i).TableName().compare(tableName, Qt::CaseInsensitive) == 0)
            return i;
    // Here the name is compared case-insensitively. A missing table shows a box and still returns
    // 0, so the caller gets the first item.
    box(QStringLiteral("没有找到字典表(") + tableName + QStringLiteral(")！"));
    return 0;
}

// --- statements and placement -------------------------------------------------------------------------

ImeSearch BuildImeSearch(const TImeItem &item, const QStringList &matchFields, const QString &typed,
                         const QString &filterValue, int rowCount)
{
    // Each match field becomes an OR'd LIKE, and the trailing "1<>1" closes the last OR. Fields
    // CODE and NAME with typed "ab" give " AND ( CODE LIKE :IME_S OR  NAME LIKE :IME_S OR  1<>1)"
    // with IME_S = "ab%". With no fields, the condition matches nothing.
    QString condition = QStringLiteral(" AND (");
    for (const QString &field : matchFields)
        condition += QLatin1Char(' ') + field + QStringLiteral(" LIKE :IME_S OR ");
    condition += QStringLiteral(" 1<>1)");
    ImeSearch search;
    search.params.insert(QStringLiteral("IME_S"), typed + QLatin1Char('%'));
    if (!item.FilterField.isEmpty()) {
        // The filter is also a prefix match, so an empty FilterValue binds "%".
        condition += QStringLiteral(" AND ") + item.FilterField + QStringLiteral(" LIKE :IME_F ");
        search.params.insert(QStringLiteral("IME_F"), filterValue + QLatin1Char('%'));
    }
    // The condition starts with AND, so the item's SQL must already end in a WHERE clause it can
    // extend.
    QString sql = TextUtil::delphiTrim(item.SQL()) + QLatin1Char('\n') + condition;
    // The "ORDER" test is case-sensitive. The first match field orders the rows only when the SQL
    // gives no order of its own.
    if (!item.SQL().contains(QLatin1String("ORDER")) && !matchFields.isEmpty())
        sql += QStringLiteral("\n ORDER BY ") + matchFields.first();
    // Only the rows the panel shows are fetched.
    if (rowCount > 0)
        sql = QStringLiteral("Select * from (") + sql + QStringLiteral(") where Rownum<=") +
              QString::number(rowCount);
    search.sql = sql;
    return search;
}

QPoint ShortImePosition(int x, int y, const QSize &control, const QSize &panel, const QSize &parent, int e,
                        bool *above)
{
    // Vertically, the panel goes below the control if it fits there, otherwise above when there is
    // more room above, otherwise below anyway. With ph = 400, y = 300, a control 20 high and a
    // panel 175 high, the room below (80) is too small and 80 < 300, so top = 125 and above is
    // true.
    const int w = panel.width();
    const int h = panel.height();
    const int pw = parent.width();
    const int ph = parent.height();
    int top;
    if (h < ph - (control.height() + y))
        top = y + control.height();
    else if (ph - y - control.height() < y)
        top = y - h;
    else
        top = y + control.height();
    *above = top < y;
    int left;
    // Horizontally, the panel starts at x if it fits to the right. Otherwise, when it fits left of
    // x, its right edge is put 4 past the input line's end. With pw = 600, w = 265, x = 450 and e
    // = 100, left = 450 - 265 + 104 = 289.
    if (w < pw - x) {
        left = x;
    } else if (w < x) {
        left = e < pw - x ? x - w + e + 4 : x - w + control.width();
    } else if (pw / 2 >= x) {
        left = w < pw - x ? x : pw - w;
    } else {
        // In the right half, the panel ends 4 past the input line when that start is positive,
        // otherwise it is pinned at 2.
        const int candidate = x + e + 4 - w;
        left = e < pw - x && candidate > 0 ? candidate : 2;
    }
    return {left, top};
}

// --- TShortIme ------------------------------------------------------------------------------------

TShortIme::TShortIme(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("ImeList"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    // This is the starting size. WidenToLabels may widen it, and the size grip lets the user
    // resize it.
    resize(265, 175);
    setToolTip(QStringLiteral("按Esc键选择取消、按回车键默认首记录..."));
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(12);
    setFont(f);
    setAutoFillBackground(true);
    QPalette highlight = palette();
    // The panel's own background takes the highlight colour, which shows in its bars and frame.
    highlight.setColor(QPalette::Window, palette().color(QPalette::Highlight));
    setPalette(highlight);

    m_top = new QWidget(this);
    m_top->setObjectName(QStringLiteral("PanelTop"));
    m_top->setFixedHeight(kTopHeight);
    m_input = new QLineEdit(m_top);
    m_input->setObjectName(QStringLiteral("EditInput"));
    m_input->setFixedSize(kInputWidth, 20);
    QPalette input = m_input->palette();
    input.setColor(QPalette::Base, Qt::cyan);
    input.setColor(QPalette::Text, QColor(0, 0, 128));
    m_input->setPalette(input);
    QFont bold = m_input->font();
    bold.setBold(true);
    m_input->setFont(bold);
    // The line, the grid and the mode radios stay disabled between uses. ShowIme enables them and
    // Leave disables them again.
    m_input->setEnabled(false);
    m_input->installEventFilter(this);
    // In the real-time mode every change of the typed text searches.
    connect(m_input, &QLineEdit::textEdited, this, [this] {
        // m_placed is false until ShowIme has searched and placed the panel, so edits before then
        // never search twice.
        if (m_placed && ActiveMode == atAlways)
            Search();
    });
    m_display = new QLabel(m_top);
    m_display->setObjectName(QStringLiteral("LabelDisplay"));
    m_display->setToolTip(QStringLiteral("当前选择的记录..."));
    QPalette white = m_display->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    m_display->setPalette(white);
    m_display->installEventFilter(this);
    auto *topLayout = new QHBoxLayout(m_top);
    topLayout->setContentsMargins(2, 2, 2, 2);
    topLayout->addWidget(m_input);
    topLayout->addWidget(m_display, 1);

    // The query belongs to the panel and feeds the grid, so every search replaces what the grid
    // shows.
    m_query = new Query(nullptr, this);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("ImeGrid"));
    m_grid->setQuery(m_query);
    m_grid->setReadOnly(true);
    m_grid->setRowSelect(true);
    m_grid->setTitleSorting(false);
    m_grid->installEventFilter(this);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Giving the focus back makes focus leave the panel, which runs Leave with the double-clicked
    // row current.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { ReturnToSender(); });
    connect(m_query, &Query::currentChanged, this, [this] { ShowCurrentRow(); });

    m_memo = new QTextEdit(this);
    m_memo->setObjectName(QStringLiteral("RichMemo"));
    m_memo->setReadOnly(true);
    m_memo->setFixedHeight(m_richHeight);
    m_memo->installEventFilter(this);
    m_memo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_memo, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu;
        menu.addAction(QStringLiteral("放大"), this,
                       [this] { m_memo->setFixedHeight(qMax(30, height() - 46)); });
        menu.addAction(QStringLiteral("还原"), this, [this] { m_memo->setFixedHeight(50); });
        menu.exec(m_memo->mapToGlobal(at));
    });

    m_bottom = new QWidget(this);
    m_bottom->setObjectName(QStringLiteral("PanelBottom"));
    m_bottom->setFixedHeight(kBottomHeight);
    m_bottom->setToolTip(QStringLiteral("请选择激活方式..."));
    m_bottom->installEventFilter(this);
    auto *active = new QLabel(QStringLiteral("激活："), m_bottom);
    QPalette red = active->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    active->setPalette(red);
    m_always = new QRadioButton(QStringLiteral("实时"), m_bottom);
    m_always->setObjectName(QStringLiteral("RadioAlways"));
    m_space = new QRadioButton(QStringLiteral("空格"), m_bottom);
    m_space->setObjectName(QStringLiteral("RadioSpace"));
    // Only this radio's toggle sets the mode. Radios under one parent are exclusive, so checking
    // "空格" unchecks this one and gives atSpace.
    connect(m_always, &QRadioButton::toggled, this,
            [this](bool on) { ActiveMode = on ? atAlways : atSpace; });
    m_matchLabel = new QLabel(m_bottom);
    m_matchLabel->setObjectName(QStringLiteral("LabelMatch"));
    m_matchLabel->setToolTip(QStringLiteral("请单击(右键/F4键)选择匹配的字段..."));
    m_matchLabel->installEventFilter(this);
    m_focusLabel = new QLabel(m_bottom);
    m_focusLabel->setObjectName(QStringLiteral("LabelFocus"));
    m_focusLabel->setToolTip(QStringLiteral("请单击选择回车时是否转移焦点..."));
    m_focusLabel->installEventFilter(this);
    auto *bottomLayout = new QHBoxLayout(m_bottom);
    bottomLayout->setContentsMargins(2, 0, 2, 0);
    bottomLayout->addWidget(active);
    bottomLayout->addWidget(m_always);
    bottomLayout->addWidget(m_space);
    bottomLayout->addWidget(m_matchLabel, 1);
    bottomLayout->addWidget(m_focusLabel);
    bottomLayout->addWidget(new QSizeGrip(m_bottom));

    m_matchMenu = new QMenu(this);
    // A right click in the grid opens the same match-field menu as the match label.
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_matchMenu->exec(m_grid->mapToGlobal(at)); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(m_top);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_memo);
    layout->addWidget(m_bottom);
    for (QWidget *w : std::initializer_list<QWidget *>{m_grid, m_always, m_space})
        w->setEnabled(false);
    UpdateFocusTransferLabel();
    // The panel watches the whole application's focus, so a click anywhere outside it ends the
    // lookup.
    connect(qApp, &QApplication::focusChanged, this, &TShortIme::FocusChanged);
    hide();
}

TShortIme::~TShortIme() = default;

void TShortIme::SetRichHeight(int h)
{
    // Below 30 gives 50, and above height() - 30 gives height() - 46. On a panel 175 high, 160
    // becomes 129. The qMax keeps a very short panel from giving a negative height.
    if (h < 30)
        h = 50;
    else if (h > height() - 30)
        h = height() - 46;
    m_richHeight = h;
    m_memo->setFixedHeight(qMax(0, h));
}

void TShortIme::SetKeyPreview(bool on)
{
    // Key preview decides whether Leave posts Enter to the sender, which moves the focus on. The
    // label shows the choice in green or red.
    m_keyPreview = on;
    UpdateFocusTransferLabel();
}

void TShortIme::UpdateFocusTransferLabel()
{
    QPalette p = m_focusLabel->palette();
    p.setColor(QPalette::WindowText, m_keyPreview ? Qt::green : Qt::red);
    m_focusLabel->setPalette(p);
    m_focusLabel->setText(m_keyPreview ? QStringLiteral("【允许转移】") : QStringLiteral("【禁止转移】"));
    WidenToLabels();
}

QString TShortIme::MatchFieldLabel() const
{
    return m_matchLabel->text();
}

QString TShortIme::DisplayText() const
{
    return m_display->text();
}

QString TShortIme::GetFieldValue(const QString &column) const
{
    // Stored names are uppercase, so the lookup ignores case. A name not stored, or a call before
    // any Leave, gives an empty text.
    const QString name = column.toUpper();
    for (const auto &pair : m_chosen)
        if (pair.first == name)
            return pair.second;
    return QString();
}

void TShortIme::ShowIme(const QString &fieldName, const QString &tableName, int x, int y, QWidget *sender,
                        const QKeyEvent *trigger)
{
    if (!sender) {
        box(QStringLiteral("请传入参数Sender"));
        return;
    }
    // The key is filtered before any state changes, so a key that does not open the panel leaves
    // it as it was.
    if (!opensPanel(trigger))
        return;
    // The earlier choice is cleared, so GetFieldValue stays empty until this lookup leaves.
    m_chosen.clear();
    m_sender = sender;
    m_offset = QPoint(x, y);
    for (QWidget *w : std::initializer_list<QWidget *>{m_input, m_grid, m_always, m_space})
        w->setEnabled(true);
    m_always->setChecked(ActiveMode == atAlways);
    m_space->setChecked(ActiveMode == atSpace);
    // Sharing the sender's parent makes the sender's x() and y() coordinates the panel's own for
    // Place.
    if (parentWidget() != sender->parentWidget())
        setParent(sender->parentWidget());
    m_matchMenu->clear();
    m_accepted = true;
    m_placed = false;
    // It stays hidden while set up, so every early return below leaves it hidden.
    hide();
    if (TextUtil::delphiTrim(tableName).isEmpty()) {
        box(QStringLiteral("请在设置TableName属性，并传入参数TableName"));
        return;
    }
    m_activeTable = tableName.toUpper();
    m_currentIme = (TextUtil::delphiTrim(fieldName).isEmpty() ? tableName : fieldName).toUpper();
    m_input->blockSignals(true);
    // m_text, as set by the caller, is the starting search text. Leave clears it.
    m_input->setText(TextUtil::delphiTrim(m_text));
    m_input->blockSignals(false);

    m_item = -1;
    // The comparison is exact against the uppercased name, so only an uppercase configured name is
    // found. The last match wins.
    for (int i = 0; i < Items.Count(); ++i)
        if (Items[i].TableName() == m_activeTable)
            m_item = i;
    if (m_item < 0) {
        box(QStringLiteral("找不到字典表:") + tableName);
        return;
    }
    const TImeItem &item = Items[m_item];
    if (item.Columns.isEmpty()) {
        box(QStringLiteral("没有设置显示字段，无法查询！"));
        return;
    }
    m_matchFields = item.MatchField();
    bool invalid = false;
    for (const QString &field : m_matchFields) {
        bool known = false;
        for (const TImeColumn &c : item.Columns)
            known = known || c.field.compare(field, Qt::CaseInsensitive) == 0;
        invalid = invalid || !known;
    }
    // Every match field must name a column, ignoring case. With no match fields, or an unknown one
    // among two or more columns, the search falls back to the first column. With a single column,
    // the configured list is kept.
    if (m_matchFields.isEmpty() || (invalid && item.Columns.size() >= 2)) {
        if (invalid)
            box(QStringLiteral("由于匹配的字段无效，因此系统自动取得字典表的第一字段。"));
        m_matchFields = {item.Columns.first().field.toUpper()};
    }
    BuildMatchMenu();

    // The panel is shown far off-screen so that its line can take the focus before the search
    // decides where it goes.
    move(-10000, -10000);
    show();
    m_input->setFocus(Qt::OtherFocusReason);
    // After Space the whole text is selected, so typing replaces it and a second Space clears it.
    // Other keys put the cursor at the end. The opening key itself is not typed here.
    if (trigger && trigger->key() == Qt::Key_Space)
        m_input->selectAll();
    else
        m_input->end(false);
    if (Search()) {
        Place();
        m_placed = true;
    } else {
        // A failed search hands the focus back at once, which ends the lookup.
        ReturnToSender();
    }
}

void TShortIme::BuildMatchMenu()
{
    m_matchMenu->clear();
    const TImeItem &item = Items[m_item];
    QStringList captions;
    for (const TImeColumn &c : item.Columns) {
        // Hidden columns are offered neither in the menu nor in the label. The label joins the
        // titles of the current match fields with "|".
        if (!c.visible)
            continue;
        QAction *action = m_matchMenu->addAction(c.title);
        action->setCheckable(true);
        action->setData(c.field.toUpper());
        action->setChecked(m_matchFields.contains(c.field.toUpper()));
        connect(action, &QAction::triggered, this,
                [this, field = c.field.toUpper()] { ChooseMatchField(field); });
        if (m_matchFields.contains(c.field.toUpper()))
            captions << c.title;
    }
    m_matchLabel->setText(QStringLiteral("【") + captions.join(QLatin1Char('|')) + QStringLiteral("】"));
    WidenToLabels();
}

void TShortIme::WidenToLabels()
{
    // The panel is as wide as its captions need: a match list of several fields is read whole.
    m_bottom->layout()->invalidate();
    const QMargins margins = layout() ? layout()->contentsMargins() : QMargins();
    const int needed =
        m_bottom->layout()->sizeHint().width() + margins.left() + margins.right() + 2 * frameWidth();
    if (width() < needed)
        resize(needed, height());
}

void TShortIme::ChooseMatchField(const QString &field)
{
    // Choosing a field replaces the whole match list with that single field. It searches at once
    // only when text is typed.
    m_matchFields = {field};
    BuildMatchMenu();
    if (!m_input->text().isEmpty())
        Search();
}

void TShortIme::StepMatchField()
{
    const QList<QAction *> actions = m_matchMenu->actions();
    if (actions.isEmpty())
        return;
    int next = 0;
    // The next field is the one after the first current match field, wrapping round. With three
    // fields and the third current, next = (2 + 1) % 3 = 0. A current field with no menu entry
    // restarts at 0.
    for (int i = 0; i < actions.size(); ++i)
        if (actions.at(i)->data().toString() == m_matchFields.value(0))
            next = (i + 1) % actions.size();
    ChooseMatchField(actions.at(next)->data().toString());
    // This searches even when the line is empty, so the list still follows the new field.
    Search();
}

bool TShortIme::Search()
{
    if (m_item < 0)
        return false;
    const TImeItem &item = Items[m_item];
    if (item.Columns.isEmpty()) {
        box(QStringLiteral("没有添加显示字段，无法查询！"));
        return false;
    }
    const ImeSearch search =
        BuildImeSearch(item, m_matchFields, m_input->text(), FilterValue, RowCount > 0 ? RowCount : 0);
    try {
        // The query is closed first so the new statement and parameters replace the old ones.
        m_query->Close();
        m_query->SetSQL(search.sql);
        for (auto it = search.params.cbegin(); it != search.params.cend(); ++it)
            m_query->setParam(it.key(), it.value());
        m_query->Open();
    } catch (const DbError &e) {
        box(e.message());
        return false;
    }
    QList<GridColumn> columns;
    // Two or more configured columns give the grid those columns, with their titles and
    // visibility. A single one makes the grid list every field the query returns, titled by its
    // name.
    if (item.Columns.size() > 1) {
        for (const TImeColumn &c : item.Columns) {
            GridColumn column(c.field.toUpper(), c.title, 70);
            column.visible = c.visible;
            columns << column;
        }
    } else {
        for (const QString &field : m_query->fieldNames())
            columns << GridColumn(field, field, 70);
    }
    m_grid->setColumns(columns);
    ShowCurrentRow();
    return true;
}

void TShortIme::Place()
{
    QWidget *parent = parentWidget();
    if (!m_sender || !parent)
        return;
    bool above = false;
    // The sender's position plus the offset from ShowIme gives the anchor, in the shared parent's
    // coordinates.
    const QPoint at = ShortImePosition(m_sender->x() + m_offset.x(), m_sender->y() + m_offset.y(),
                                       m_sender->size(), size(), parent->size(), kInputWidth, &above);
    move(at);
    // Above its control the panel turns its bars round.
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    layout->removeWidget(m_top);
    layout->removeWidget(m_bottom);
    // Above the control, the bottom bar goes to the top so the input line stays next to the
    // control.
    layout->insertWidget(0, above ? m_bottom : m_top);
    layout->addWidget(above ? m_top : m_bottom);
    raise();
}

void TShortIme::ShowCurrentRow()
{
    // With no current row, the caption and memo are emptied rather than left showing an old row.
    if (m_item < 0 || !m_query->Active() || m_query->IsEmpty() || m_query->RecNo() < 0) {
        m_display->clear();
        m_memo->clear();
        return;
    }
    const TImeItem &item = Items[m_item];
    auto field = [this](const QString &name) {
        const int c = m_query->fieldIndex(name);
        return c < 0 ? QString() : Field::valueText(m_query->value(m_query->RecNo(), c));
    };
    // The caption shows the first caption field in 【】 and the second after it. A field the query
    // lacks shows as empty.
    m_display->setText(QStringLiteral("【") + field(item.CaptionFirst) + QStringLiteral("】") +
                       field(item.CaptionSecond));
    m_memo->setPlainText(item.BlobField.isEmpty() ? QString() : field(item.BlobField));
}

void TShortIme::StoreCurrentRow()
{
    m_chosen.clear();
    if (!m_query->Active() || m_query->IsEmpty() || m_query->RecNo() < 0)
        return;
    const QStringList names = m_query->fieldNames();
    // Fields are stored by position with uppercased names, and an empty result stores nothing.
    for (int c = 0; c < names.size() && c < kMaxChosenColumns; ++c)
        m_chosen.append({names.at(c).toUpper(), Field::valueText(m_query->value(m_query->RecNo(), c))});
}

void TShortIme::ReturnToSender()
{
    // Giving the focus to the sender makes FocusChanged call Leave. Only without a sender is Leave
    // called directly.
    if (m_sender)
        m_sender->setFocus(Qt::OtherFocusReason);
    else
        Leave();
}

void TShortIme::FocusChanged(QWidget *old, QWidget *now)
{
    // m_leaving stops a second Leave while Leave itself hides the panel and moves the focus.
    if (!isVisible() || m_leaving)
        return;
    const bool wasInside = old && (old == this || isAncestorOf(old));
    const bool isInside = now && (now == this || isAncestorOf(now));
    // Only focus passing from inside the panel to outside it ends the lookup. Moves inside it,
    // such as between the line and the grid, do not.
    if (wasInside && !isInside)
        Leave();
}

void TShortIme::Leave()
{
    if (m_leaving)
        return;
    m_leaving = true;
    // The row is stored before the query closes, because closing loses it.
    StoreCurrentRow();
    // The Enter is posted, not sent, so the sender gets it after this focus change has finished.
    if (m_keyPreview && m_sender)
        QCoreApplication::postEvent(m_sender,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
    m_query->Close();
    m_input->clear();
    m_display->clear();
    for (QWidget *w : std::initializer_list<QWidget *>{m_input, m_grid, m_always, m_space})
        w->setEnabled(false);
    m_text.clear();
    hide();
    m_placed = false;
    m_leaving = false;
    // Exit comes after the reset, with m_chosen still holding the stored row for GetFieldValue.
    emit Exit();
}

void TShortIme::mousePressEvent(QMouseEvent *event)
{
    m_dragFrom = event->globalPosition().toPoint() - pos();
    QFrame::mousePressEvent(event);
}

bool TShortIme::eventFilter(QObject *watched, QEvent *event)
{
    // Moving the panel by its display or its activation area.
    if ((watched == m_display || watched == m_bottom) && event->type() == QEvent::MouseButtonPress) {
        // Pressing on the caption or the bottom bar records the offset that mouse moves use to
        // drag the panel.
        m_dragFrom = static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - pos();
        return false;
    }
    if ((watched == m_display || watched == m_bottom) && event->type() == QEvent::MouseMove) {
        move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - m_dragFrom);
        return true;
    }
    if (watched == m_matchLabel && event->type() == QEvent::MouseButtonPress) {
        // A right click opens the match menu and a left click steps to the next field.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
            m_matchMenu->exec(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        else
            StepMatchField();
        return true;
    }
    if (watched == m_focusLabel && event->type() == QEvent::MouseButtonPress) {
        SetKeyPreview(!m_keyPreview);
        return true;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return QFrame::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (watched == m_input && event->type() == QEvent::KeyRelease) {
        // Key releases in the line are passed on through KeyUp and then handled as usual.
        emit KeyUp(key);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);

    if (watched == m_input) {
        const int k = key->key();
        if (k == Qt::Key_Apostrophe || key->text() == QLatin1String("'"))
            return true; // no quote ever enters the search
        if (k == Qt::Key_F4) {
            StepMatchField();
            return true;
        }
        if (k == Qt::Key_PageDown || k == Qt::Key_PageUp || k == Qt::Key_Down || k == Qt::Key_Up) {
            if (m_query->Active() && !m_query->IsEmpty()) {
                // Page keys move 5 rows and arrows move 1, clamped to the result. From row 2 of
                // 10, PageDown gives 7, and from row 8 it gives 9. The grid then takes the focus.
                const int step = (k == Qt::Key_PageDown || k == Qt::Key_PageUp) ? 5 : 1;
                const int direction = (k == Qt::Key_PageDown || k == Qt::Key_Down) ? 1 : -1;
                m_query->MoveTo(qBound(0, m_query->RecNo() + direction * step, m_query->RecordCount() - 1));
                m_grid->setFocus(Qt::OtherFocusReason);
            }
            return true;
        }
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            ReturnToSender();
            return true;
        }
        if (k == Qt::Key_Escape) {
            // Escape only clears m_accepted before handing back, and Leave still runs.
            m_accepted = false;
            ReturnToSender();
            return true;
        }
        if (k == Qt::Key_Space) {
            const QString text = m_input->text();
            // A Space over a wholly selected text, as right after opening with Space, clears the
            // line.
            if (m_input->hasSelectedText() && m_input->selectedText() == text) {
                m_input->clear();
                return true;
            }
            // In Space mode, Space runs the search and is not typed.
            if (ActiveMode == atSpace) {
                Search();
                return true;
            }
            // In real-time mode, a Space over a partial selection or a blank text is swallowed.
            // Any other Space is typed and searches through textEdited.
            if (m_input->hasSelectedText() || TextUtil::delphiTrim(text).isEmpty())
                return true;
        }
        emit KeyDown(key);
        return false; // the line takes the key; its change searches (textEdited)
    }
    if (watched == m_grid || watched == m_memo) {
        const int k = key->key();
        // Navigation keys stay with the grid. From the memo they are sent on to the grid, which
        // passes this filter again and keeps them.
        if (k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_PageUp || k == Qt::Key_PageDown ||
            k == Qt::Key_Left || k == Qt::Key_Right) {
            if (watched == m_memo) {
                QCoreApplication::sendEvent(m_grid, key);
                return true;
            }
            return false;
        }
        // Any other key in the grid or memo goes to the end of the input line as a copy, so typing
        // there extends the search text.
        m_input->setFocus(Qt::OtherFocusReason);
        m_input->end(false);
        QKeyEvent forwarded(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
        QCoreApplication::sendEvent(m_input, &forwarded);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}
