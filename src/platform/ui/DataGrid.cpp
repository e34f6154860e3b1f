/*
 * A table view over a DataGridModel fed by a Query, with its own title row (sort markers and
 * two-level titles), footer row and cell editors. Column settings live in the model's GridColumn
 * list. applyColumnsToView copies their order, widths and visibility into the header, while
 * fitColumns and fitFooters only ever grow widths. The current cell and the query's current record
 * are kept in step in both directions, with m_syncing stopping each direction from echoing the
 * other. A key goes through the key hook, the grid's rules for Enter, Tab, Down and Ctrl+Delete,
 * and the typing checks before the view's own handling.
 */
#include "DataGrid.h"
#include "FieldFormats.h"
#include "FormatSettings.h"
#include "InHouseEdits.h"

#include "DbError.h"
#include "DisplayFormat.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "TextUtil.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <string_view>
#include <vector>

// --- title row with sort markers ---

class DataGridHeader : public QHeaderView
{
public:
    explicit DataGridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

    // Whether a shown column has a two-level title: then every title takes two rows.
    bool twoLevel() const
    {
        // Only this file's model supplies captions; with any other model the titles have one row.
        const auto *grid = qobject_cast<const DataGridModel *>(model());
        if (!grid)
            return false;
        // Only shown columns count: a grid whose two-level titles are all hidden keeps a single
        // title row.
        for (int c = 0; c < grid->columns().size(); ++c)
            if (!isSectionHidden(c) && !titleLevels(grid->columns().at(c).caption()).group.isEmpty())
                return true;
        return false;
    }

    QSize sizeHint() const override
    {
        QSize size = QHeaderView::sizeHint();
        // Two rows of text, each with 6 pixels of room, replace the standard height; for example,
        // a font height of 14 gives 40.
        if (twoLevel())
            size.setHeight(2 * (fontMetrics().height() + 6));
        return size;
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        const auto *grid = qobject_cast<const DataGridModel *>(model());
        // The standard section is drawn between save and restore so the style's changes to the
        // painter do not reach the marker drawn below.
        if (grid && logicalIndex < grid->columns().size() && twoLevel())
            paintLevels(painter, rect, logicalIndex, grid->columns());
        else {
            painter->save();
            QHeaderView::paintSection(painter, rect, logicalIndex);
            painter->restore();
        }
        if (!grid || logicalIndex >= grid->columns().size())
            return;
        const SortMarker marker = grid->columns().at(logicalIndex).sortMarker;
        if (marker == SortMarker::None)
            return;
        // A small triangle at the right of the title: pointing up for Up, down for Down.
        const int size = 4;
        // In a two-level header the marker sits in the middle of the lower row, at three quarters
        // of the height; for example, top 0 and height 40 give y 30.
        const QPointF c(rect.right() - 8, twoLevel() ? rect.top() + rect.height() * 0.75 : rect.center().y());
        QPainterPath path;
        if (marker == SortMarker::Up) {
            // Up points its tip above the centre, on a base below it; a size of 4 gives a base 8
            // pixels wide and a triangle 4 pixels high.
            path.moveTo(c.x() - size, c.y() + size / 2.0);
            path.lineTo(c.x() + size, c.y() + size / 2.0);
            path.lineTo(c.x(), c.y() - size / 2.0);
        } else {
            path.moveTo(c.x() - size, c.y() - size / 2.0);
            path.lineTo(c.x() + size, c.y() - size / 2.0);
            path.lineTo(c.x(), c.y() + size / 2.0);
        }
        path.closeSubpath();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(path, palette().color(QPalette::WindowText));
        painter->restore();
    }

private:
    // The neighbour of a visual position that is shown, in the direction given; -1 when none.
    int shownNeighbour(int visual, int step) const
    {
        // The walk is over visual positions, so a column moved by dragging counts where it is
        // shown.
        for (int v = visual + step; v >= 0 && v < count(); v += step)
            if (!isSectionHidden(logicalIndex(v)))
                return v;
        return -1;
    }

    QString groupAt(int visual, const QList<GridColumn> &columns) const
    {
        const int logical = logicalIndex(visual);
        // An empty group both for a position outside the column list and for a one-level title.
        return logical >= 0 && logical < columns.size() ? titleLevels(columns.at(logical).caption()).group
                                                        : QString();
    }

    // Two rows: a group's heading across its neighbouring columns above each column's own heading;
    // a column without a group has its heading across both rows.
    void paintLevels(QPainter *painter, const QRect &rect, int logicalIndex,
                     const QList<GridColumn> &columns) const
    {
        const TitleLevels title = titleLevels(columns.at(logicalIndex).caption());
        const int upper = rect.height() / 2;
        painter->save();
        // Each section of a group's run draws the whole group heading across the run, clipped to
        // itself, so the pieces line up into one heading.
        painter->setClipRect(rect);
        painter->fillRect(rect, palette().color(QPalette::Button));
        const QColor rule = palette().color(QPalette::Mid);
        painter->setPen(palette().color(QPalette::ButtonText));
        const int text = int(Qt::AlignCenter);
        bool groupGoesOn = false;
        if (title.group.isEmpty()) {
            // A title without a group fills both rows, elided to the section width less 4.
            painter->drawText(rect.adjusted(2, 0, -2, 0), text,
                              fontMetrics().elidedText(title.leaf, Qt::ElideRight, rect.width() - 4));
        } else {
            // the group's extent over the shown columns of the run this one belongs to
            int first = visualIndex(logicalIndex);
            int last = first;
            // The run grows outward over shown neighbours with the same group text; a hidden
            // column in between does not break it, while a shown column of another group ends it.
            for (int v = shownNeighbour(first, -1); v >= 0 && groupAt(v, columns) == title.group;
                 v = shownNeighbour(v, -1))
                first = v;
            for (int v = shownNeighbour(last, 1); v >= 0 && groupAt(v, columns) == title.group;
                 v = shownNeighbour(v, 1))
                last = v;
            // While the group goes on to the right, the right border is drawn only in the lower
            // row, so the heading reads as one cell.
            groupGoesOn = last != visualIndex(logicalIndex);
            // The run's ends are taken in viewport coordinates. Example: sections at 100 (width
            // 80) and 180 (width 60) give a heading centred in the 140 pixels from 100 to 240.
            const int left = sectionViewportPosition(this->logicalIndex(first));
            const int right =
                sectionViewportPosition(this->logicalIndex(last)) + sectionSize(this->logicalIndex(last));
            painter->drawText(QRect(left, rect.top(), right - left, upper), text, title.group);
            const QRect lower(rect.left(), rect.top() + upper, rect.width(), rect.height() - upper);
            painter->drawText(lower.adjusted(2, 0, -2, 0), text,
                              fontMetrics().elidedText(title.leaf, Qt::ElideRight, lower.width() - 4));
            painter->setPen(rule);
            painter->drawLine(rect.left(), rect.top() + upper, rect.right(), rect.top() + upper);
        }
        painter->setPen(rule);
        painter->drawLine(rect.right(), groupGoesOn ? rect.top() + upper : rect.top(), rect.right(),
                          rect.bottom());
        painter->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
        painter->restore();
    }
};

// --- footer row, drawn under the cells in line with the title sections ---

class DataGridFooter : public QWidget
{
public:
    DataGridFooter(DataGrid *grid, QWidget *parent) : QWidget(parent), m_grid(grid) {}

protected:
    // Each shown column's cell is placed at its header section's viewport position, so the footer
    // follows scrolling, resizing and moving; the constructor connects the repaints.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        const QHeaderView *header = m_grid->horizontalHeader();
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, 0, width(), 0);
        for (int c = 0; c < m_grid->columnCount(); ++c) {
            if (header->isSectionHidden(c))
                continue;
            const QRect cell(header->sectionViewportPosition(c), 0, header->sectionSize(c), height());
            p.setPen(palette().color(QPalette::Mid));
            p.drawLine(cell.right(), 0, cell.right(), height());
            const GridColumn &col = m_grid->column(c);
            if (col.footerKind == FooterKind::None)
                continue;
            // A text footer is aligned left; every other kind is aligned right, as figures are.
            Qt::Alignment align = col.footerKind == FooterKind::Text ? Qt::AlignLeft : Qt::AlignRight;
            p.setPen(palette().color(QPalette::ButtonText));
            // Padding of 3 on the left and 4 on the right keeps the text off the separator lines.
            const QRect text = cell.adjusted(3, 0, -4, 0);
            p.drawText(text, int(align | Qt::AlignVCenter),
                       fontMetrics().elidedText(m_grid->footerText(c), Qt::ElideRight, text.width()));
        }
    }

private:
    DataGrid *m_grid;
};

// --- cell editors: line edits with allowed characters and masks, pick-list drop-downs ---

namespace {

class DataGridDelegate : public QStyledItemDelegate
{
public:
    explicit DataGridDelegate(DataGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        const GridColumn &c = m_grid->column(index.column());
        // A check-box column gets no editor; it is toggled in editorEvent.
        if (c.checkBox)
            return nullptr;
        if (!c.pickList.isEmpty()) {
            auto *combo = new QComboBox(parent);
            combo->addItems(c.pickList);
            return combo;
        }
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        // An edit mask, when the column has one, becomes the line edit's input mask; maxLength
        // applies only when positive.
        const DisplayFormat::EditMask mask = DisplayFormat::parseEditMask(c.editMask);
        if (!mask.isEmpty())
            edit->setInputMask(mask.qtInputMask);
        if (c.maxLength > 0)
            edit->setMaxLength(c.maxLength);
        return edit;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const GridColumn &c = m_grid->column(index.column());
        const QString raw = index.data(Qt::EditRole).toString();
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            // With a key list the stored value is a key, and its position selects the shown text;
            // without one the stored value is the text itself. A value found in neither list gives
            // index -1, which leaves the combo empty.
            combo->setCurrentIndex(c.keyList.isEmpty() ? c.pickList.indexOf(raw) : c.keyList.indexOf(raw));
        } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            edit->setText(raw);
        }
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        const GridColumn &c = m_grid->column(index.column());
        QString value;
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            const int i = combo->currentIndex();
            // No entry chosen: the cell keeps its value.
            if (i < 0)
                return;
            // Example: a pick list of "Yes" and "No" with keys "1" and "0" stores "0" when "No" is
            // chosen.
            value = c.keyList.isEmpty() ? c.pickList.value(i) : c.keyList.value(i);
        } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            const DisplayFormat::EditMask mask = DisplayFormat::parseEditMask(c.editMask);
            // With a mask, the displayed text (literals included) goes through the mask's
            // storedText; without one, the typed text is stored as it is.
            value = mask.isEmpty() ? edit->text() : mask.storedText(edit->displayText());
        }
        // A value is written only when it differs, so an editor closed without a change causes no
        // write.
        if (value != index.data(Qt::EditRole).toString())
            model->setData(index, value, Qt::EditRole);
    }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &) const override
    {
        editor->setGeometry(option.rect);
    }

    // A check-box column shows the box in the middle of the cell; a click in the cell toggles it.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!m_grid->column(index.column()).checkBox) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The background and selection are drawn without text or the style's own indicator; then
        // the indicator alone is drawn centred in the cell.
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        QStyleOptionViewItem box(opt);
        const QSize indicator(style->pixelMetric(QStyle::PM_IndicatorWidth, &opt, opt.widget),
                              style->pixelMetric(QStyle::PM_IndicatorHeight, &opt, opt.widget));
        box.rect = QStyle::alignedRect(opt.direction, Qt::AlignCenter, indicator, option.rect);
        box.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange);
        const int check = index.data(Qt::CheckStateRole).toInt();
        // Any state other than Checked or Unchecked is drawn as partly checked.
        box.state |= check == Qt::Checked
                         ? QStyle::State_On
                         : (check == Qt::Unchecked ? QStyle::State_Off : QStyle::State_NoChange);
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, opt.widget);
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        if (!m_grid->column(index.column()).checkBox)
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        // A cell the model does not mark as user-checkable does not toggle and takes no event.
        if (!(model->flags(index) & Qt::ItemIsUserCheckable))
            return false;
        bool toggle = false;
        // The box toggles on a left-button release inside the cell or on Space or Select; a
        // double-click is taken so no editor opens.
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            toggle = mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint());
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            toggle = key == Qt::Key_Space || key == Qt::Key_Select;
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            return true; // no text editor on a check box
        }
        if (!toggle)
            return false;
        // Checked becomes Unchecked; Unchecked and partly checked both become Checked.
        const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *editor = qobject_cast<QWidget *>(object);
        if (!editor || event->type() != QEvent::KeyPress)
            return QStyledItemDelegate::eventFilter(object, event);
        auto *key = static_cast<QKeyEvent *>(event);
        const bool combo = qobject_cast<QComboBox *>(editor) != nullptr;
        // Up and Down leave a line edit but stay in a combo, where they change the choice.
        const bool navigation = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                                key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ||
                                (!combo && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up));
        if (navigation) {
            // The value goes into the line first; then the grid moves as its rules say.
            const int k = key->key();
            const Qt::KeyboardModifiers mods = key->modifiers();
            // commitData comes before closeEditor so the typed value is not lost. The key is then
            // sent again to the grid, whose keyPressEvent applies the Enter, Tab and arrow rules
            // as if no editor had been open.
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            QKeyEvent forwarded(QEvent::KeyPress, k, mods);
            QCoreApplication::sendEvent(m_grid, &forwarded);
            return true;
        }
        if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            // The rules come from the grid's current column, which is the column of the cell being
            // edited.
            const GridColumn &c = m_grid->column(m_grid->currentColumn());
            const QString text = key->text();
            const bool typed = !text.isEmpty() && text.at(0).isPrint() &&
                               !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
            // The allowed-characters set is checked on the typed character alone; an empty set
            // allows every character.
            if (typed && !c.allowedChars.isEmpty() && !c.allowedChars.contains(text.at(0)))
                return true; // a character the column does not take
            // typedFault judges the whole text the line would hold after this key, not the key
            // alone.
            const QString fault = typed ? DataGrid::typedFault(c, TextAfterTyping(edit, text)) : QString();
            if (!fault.isEmpty()) {
                // The typing is refused whole: the cell keeps what it held, never the part typed
                // before this key (which the box, taking the keyboard from the editor, would store).
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                DataGrid::showTypedFault(fault);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    DataGrid *m_grid;
};

} // namespace

// --- DataGrid ---

DataGrid::DataGrid(QWidget *parent) : QTableView(parent)
{
    // The header is set before setModel, so setModel hands the model to the custom header as well.
    m_model = new DataGridModel(this);
    m_header = new DataGridHeader(this);
    setHorizontalHeader(m_header);
    setModel(m_model);
    setItemDelegate(new DataGridDelegate(this));
    // The footer starts hidden; updateGeometries places it and shows it once a column has a
    // footer.
    m_footer = new DataGridFooter(this, this);
    m_footer->hide();

    verticalHeader()->hide();
    // The row height is the font height plus 6, the same as a footer or title row.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_header->setSectionsClickable(true);
    m_header->setSectionsMovable(true);
    m_header->setHighlightSections(false);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A new grid starts read-only; setReadOnly also sets the edit triggers.
    setReadOnly(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);

    connect(m_header, &QHeaderView::sectionClicked, this, &DataGrid::titleClicked);
    // sectionMoved fires both for drags and for moveSection in applyColumnsToView; sectionDragged
    // ignores the second kind through m_applyingColumns.
    connect(m_header, &QHeaderView::sectionMoved, this,
            [this](int, int oldVisual, int newVisual) { sectionDragged(oldVisual, newVisual); });
    connect(m_header, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        // A user resize records the width and marks it chosen, which stops fitting from growing
        // it. Resizes made while applying columns are not recorded, and a size of 0 (hiding) is
        // ignored.
        if (!m_applyingColumns && size > 0 && column < columnCount()) {
            m_model->column(column).width = size;
            m_model->column(column).widthChosen = true;
        }
        m_footer->update();
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
    connect(m_model, &DataGridModel::footersChanged, m_footer, qOverload<>(&QWidget::update));
    connect(m_model, &DataGridModel::footersChanged, this, &DataGrid::fitFooters);
    // A change fits only the rows it touched.
    connect(
        m_model, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex &top, const QModelIndex &bottom) { fitColumns(top.row(), bottom.row()); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { fitColumns(first, last); });
    connect(m_model, &DataGridModel::writeFailed, this, &DataGrid::reportError);
    // After a full reset the pick order is dropped, because its row numbers no longer hold. Widths
    // are fitted over all rows, the header is rebuilt, and the current cell goes to the query's
    // current record.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_pickOrder.clear();
        fitColumns(0, rowCount() - 1);
        applyColumnsToView();
        restoreCurrentFromQuery();
    });
}

DataGrid::~DataGrid() = default;

void DataGrid::setQuery(Query *query)
{
    // The old query's connections to this grid are removed, so its signals no longer move the
    // grid.
    if (Query *old = m_model->query())
        disconnect(old, nullptr, this, nullptr);
    m_model->setQuery(query);
    if (!query)
        return;
    connect(query, &Query::currentChanged, this, &DataGrid::queryCurrentChanged);
    connect(query, &Query::rowInserted, this, [this](int row) {
        // Picks and the fresh row, both held as query rows, move up by one at or after the
        // inserted row. Example: picks 2 and 5 with an insert at 3 become 2 and 6.
        shiftPickOrder(row, +1);
        if (m_freshRow >= row)
            ++m_freshRow;
    });
    connect(query, &Query::rowRemoved, this, [this](int row) {
        // The removed row leaves the picks and the rows after it move down. Example: picks 2, 5
        // and 7 with row 5 removed become 2 and 6. The fresh row is forgotten on any removal.
        m_pickOrder.removeAll(row);
        shiftPickOrder(row, -1);
        m_freshRow = -1;
    });
    connect(query, &Query::rowChanged, this, [this](int row) {
        // A fresh line that gets any change stops being fresh, so Down may append after it.
        if (row == m_freshRow)
            m_freshRow = -1;
    });
    connect(query, &Query::reset, this, [this] { m_freshRow = -1; });
}

Query *DataGrid::query() const
{
    return m_model->query();
}

// --- columns ---

void DataGrid::setColumns(const QList<GridColumn> &columns)
{
    // A column of dates or of times is wide enough for one: a cut date or time reads as another.
    QList<GridColumn> shown = columns;
    // The margin on each side is the focus frame margin plus one, with 6 more in total; a focus
    // margin of 2 gives 2*(2+1)+6 = 12 pixels. fitColumns and fitFooters add the same amount.
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 6;
    // A fixed sample date formatted by dateToStr gives the date width in the grid's font.
    const int dateWidth = fontMetrics().horizontalAdvance(dateToStr(QDate(2000, 12, 28))) + margins;
    const int timeWidth = fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + margins;
    // Only date and time fields are widened, and only upward; every other width passes as given.
    for (GridColumn &c : shown) {
        if (FieldFormats::isDateField(c.fieldName))
            c.width = std::max(c.width, dateWidth);
        else if (FieldFormats::isTimeField(c.fieldName))
            c.width = std::max(c.width, timeWidth);
    }
    m_model->setColumns(shown);
}

namespace {

// About how many columns of the grid's font a text of the engine takes: an ideograph (three or four
// bytes) two, any other character one. Only to find the few texts worth measuring.
int roughColumns(std::string_view utf8)
{
    int columns = 0;
    for (const char ch : utf8) {
        const auto byte = static_cast<unsigned char>(ch);
        // Continuation bytes (10xxxxxx) are skipped so each character is counted once at its lead
        // byte; a lead byte of 0xE0 or above counts 2. Example: "ab" followed by one three-byte
        // character gives 4.
        if ((byte & 0xC0) == 0x80)
            continue; // inside a character
        columns += byte >= 0xE0 ? 2 : 1;
    }
    return columns;
}

int roughColumns(const QString &text)
{
    int columns = 0;
    for (const QChar c : text)
        columns += c.unicode() >= 0x0800 ? 2 : 1;
    return columns;
}

// The rows of the widest texts by their rough width: a few, so that measuring stays cheap on a long
// list and the widest text is among them.
class WidestRows
{
public:
    void offer(int columns, int row)
    {
        // At most 8 pairs are kept, widest first; when the list is full, an offer no wider than
        // the narrowest kept pair is ignored.
        if (m_rows.size() == kKept && columns <= m_rows.back().first)
            return;
        // The new pair goes before the first strictly narrower one, so among equal widths the
        // earlier row stays ahead. Example: kept widths 9, 7, 7 take a new 7 after the two 7s.
        auto at = std::find_if(m_rows.begin(), m_rows.end(),
                               [columns](const auto &r) { return r.first < columns; });
        m_rows.insert(at, {columns, row});
        if (m_rows.size() > kKept)
            m_rows.pop_back();
    }
    const std::vector<std::pair<int, int>> &rows() const { return m_rows; }

private:
    static constexpr std::size_t kKept = 8;
    std::vector<std::pair<int, int>> m_rows;
};

} // namespace

// A column of figures (an amount, a quantity, any number), of codes or of names opens wide enough for
// the widest value of the rows it shows and for its footer: a figure cut to "10,000,063,40…" or a card
// number cut to "020100010…" reads as another one. It is fitted at every reading of the rows, and for
// the rows a change touches (a line typed, an amount worked out, a display format given); its footer
// whenever the footers change (fitFooters). Columns only grow here; a width the user chose stands, and
// a column of free text (FieldFormats::isFreeText) keeps its width.
void DataGrid::fitColumns(int firstRow, int lastRow)
{
    Query *q = query();
    // A fit already in progress (showGrownWidths sets m_fitting) is not started again.
    if (!q || !q->Active() || m_fitting)
        return;
    // The range is clamped to the rows shown; with no rows, lastRow is -1 and the loops do
    // nothing.
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, rowCount() - 1);
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 6;
    const QFontMetrics metrics = fontMetrics();
    bool grown = false;
    for (int c = 0; c < columnCount(); ++c) {
        GridColumn &col = m_model->column(c);
        const int field = m_model->fieldIndex(c);
        // Skipped: hidden columns, user-sized columns, check-box and pick-list columns, and
        // columns with no field.
        if (!col.visible || col.widthChosen || col.checkBox || !col.pickList.isEmpty() || field < 0)
            continue;
        // A column counts as figures when its field is of a number kind or it has a number format;
        // a free-text column that is not figures keeps its width.
        const bool figures = isNumberKind(m_model->kind(c)) || !FieldFormats::numberFormat(col).isEmpty();
        if (!figures && FieldFormats::isFreeText(col))
            continue;
        std::vector<int> candidates;
        if (figures) {
            // In one format the widest figure is that of the largest or of the smallest value.
            int largest = -1;
            int smallest = -1;
            double high = 0;
            double low = 0;
            for (int row = firstRow; row <= lastRow; ++row) {
                double number = 0;
                // numberAt reads a number directly; otherwise the value's text is parsed, and a
                // row whose value is no number is left out.
                if (!q->numberAt(queryRow(row), field, &number)) {
                    bool isNumber = false;
                    number = Field::valueText(q->value(queryRow(row), field)).toDouble(&isNumber);
                    if (!isNumber)
                        continue;
                }
                // Example: values 5, -1200 and 30 make the row of 30 the largest and the row of
                // -1200 the smallest; the negative one may format wider, so both are measured.
                if (largest < 0 || number > high) {
                    largest = row;
                    high = number;
                }
                if (smallest < 0 || number < low) {
                    smallest = row;
                    low = number;
                }
            }
            for (int row : {largest, smallest})
                if (row >= 0)
                    candidates.push_back(row);
        } else {
            WidestRows widest;
            for (int row = firstRow; row <= lastRow; ++row) {
                std::string_view utf8;
                if (q->textAt(queryRow(row), field, &utf8))
                    widest.offer(roughColumns(utf8), row);
                else
                    widest.offer(roughColumns(Field::valueText(q->value(queryRow(row), field))), row);
            }
            // Rows with a rough width of 0 are not measured.
            for (const auto &[columns, row] : widest.rows())
                if (columns > 0)
                    candidates.push_back(row);
        }
        // Only the candidate rows are measured in the real font, through cellText, so the width
        // follows the displayed, formatted text.
        int widest = 0;
        for (int row : candidates)
            widest = std::max(widest, metrics.horizontalAdvance(cellText(row, c)));
        // Widths only grow. Example: with margins of 12 and a widest text of 90, a width of 80
        // becomes 102, while a width of 120 stays.
        if (widest > 0 && widest + margins > col.width) {
            col.width = widest + margins;
            grown = true;
        }
    }
    // A fit over part of the rows only resizes sections; a fit over every row re-applies all the
    // columns.
    if (grown)
        showGrownWidths(lastRow - firstRow + 1 < rowCount());
}

// A footer (a sum, a count, "合计") is as wide as its column shows it: its sum changes after the rows
// it adds up have been shown.
void DataGrid::fitFooters()
{
    Query *q = query();
    if (!q || !q->Active() || m_fitting)
        return;
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 6;
    bool grown = false;
    for (int c = 0; c < columnCount(); ++c) {
        GridColumn &col = m_model->column(c);
        // Hidden columns, user-sized columns and columns without a footer are skipped.
        if (!col.visible || col.widthChosen || col.footerKind == FooterKind::None)
            continue;
        const int widest = fontMetrics().horizontalAdvance(footerText(c));
        if (widest > 0 && widest + margins > col.width) {
            col.width = widest + margins;
            grown = true;
        }
    }
    if (grown)
        showGrownWidths(true);
}

// Shows the widths fitting gave: after a change of a few rows only the sections move.
void DataGrid::showGrownWidths(bool sectionsOnly)
{
    // m_applyingColumns keeps these resizes from being recorded as widths the user chose, and
    // m_fitting keeps them from starting another fit.
    m_fitting = true;
    if (sectionsOnly) {
        m_applyingColumns = true;
        for (int c = 0; c < columnCount(); ++c)
            if (column(c).visible && m_header->sectionSize(c) != column(c).width)
                m_header->resizeSection(c, column(c).width);
        m_applyingColumns = false;
        m_footer->update();
    } else {
        applyColumnsToView();
    }
    m_fitting = false;
}

int DataGrid::columnIndexByField(const QString &fieldName) const
{
    // Field names are compared ignoring case; the first match wins, and -1 means none.
    for (int c = 0; c < columnCount(); ++c)
        if (column(c).fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

void DataGrid::setColumnVisible(int column, bool visible)
{
    if (column < 0 || column >= columnCount())
        return;
    m_model->column(column).visible = visible;
    applyColumnsToView();
}

void DataGrid::setColumnWidth(int column, int width)
{
    if (column < 0 || column >= columnCount())
        return;
    // The width is not marked as chosen, so a later fit may still grow it.
    m_model->column(column).width = width;
    applyColumnsToView();
}

void DataGrid::setColumnTitle(int column, const QString &title)
{
    updateColumn(column, [&](GridColumn &c) { c.title = title; });
}

void DataGrid::setColumnReadOnly(int column, bool readOnly)
{
    updateColumn(column, [&](GridColumn &c) { c.readOnly = readOnly; });
}

void DataGrid::updateColumn(int column, const std::function<void(GridColumn &)> &change)
{
    if (column < 0 || column >= columnCount())
        return;
    // The model is told through columnsEdited before the view is re-applied.
    change(m_model->column(column));
    m_model->columnsEdited();
    applyColumnsToView();
}

void DataGrid::moveColumn(int from, int to)
{
    m_model->moveColumn(from, to);
}

// The header follows the column list: widths, hidden columns, and the list's order.
void DataGrid::applyColumnsToView()
{
    m_applyingColumns = true;
    for (int c = 0; c < columnCount(); ++c) {
        // Each column's section is moved to the visual position equal to its list index, so after
        // the loop the header order matches the list.
        if (m_header->visualIndex(c) != c)
            m_header->moveSection(m_header->visualIndex(c), c);
        m_header->resizeSection(c, column(c).width);
        setColumnHidden(c, !column(c).visible);
    }
    m_applyingColumns = false;
    // The footer is shown only when some column has a footer kind.
    m_footer->setVisible(footerHeight() > 0);
    m_header->updateGeometry(); // one row of titles or two
    updateGeometries();
    m_footer->update();
}

// Dragging a title moves the column in the grid's column list.
void DataGrid::sectionDragged(int oldVisual, int newVisual)
{
    // Moves made by applyColumnsToView are ignored. A drag is handled on the next event-loop turn,
    // after the header has finished its own move; then the list is reordered and the current row
    // stays on the dragged column's new position.
    if (m_applyingColumns)
        return;
    QTimer::singleShot(0, this, [this, oldVisual, newVisual] {
        const int row = currentRow();
        moveColumn(oldVisual, newVisual);
        setCurrentCell(row, newVisual);
    });
}

// --- rows and cells ---

int DataGrid::currentRow() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void DataGrid::setCurrentColumn(int column)
{
    // With no current cell the column is only remembered, in range, for when a cell becomes
    // current.
    if (currentRow() < 0) {
        if (column >= 0 && column < columnCount())
            m_lastColumn = column;
        return;
    }
    setCurrentCell(currentRow(), column);
}

int DataGrid::currentColumn() const
{
    // With no current cell this gives the last column remembered.
    return currentIndex().isValid() ? currentIndex().column() : m_lastColumn;
}

void DataGrid::setCurrentCell(int row, int column)
{
    // Out-of-range cells are ignored.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    setCurrentIndex(m_model->index(row, column));
}

int DataGrid::nonBlankCellCount(int row) const
{
    int count = 0;
    for (int c : visibleColumns()) {
        // Check-box cells are judged by their stored value, all others by their displayed text;
        // both are trimmed with delphiTrim, and hidden columns are not counted.
        const QString text = column(c).checkBox ? Field::valueText(cellValue(row, c)) : cellText(row, c);
        if (!TextUtil::delphiTrim(text).isEmpty())
            ++count;
    }
    return count;
}

QRect DataGrid::cellRect(int row, int column) const
{
    if (row < 0 || column < 0)
        return QRect();
    const QRect r = visualRect(m_model->index(row, column));
    // visualRect is in viewport coordinates; shifting by the viewport's position gives grid
    // coordinates. An invalid rect gives an empty one.
    return r.isValid() ? r.translated(viewport()->pos()) : QRect();
}

void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (current.isValid())
        m_lastColumn = current.column();
    // columnExited fires only when the column changes between two valid cells.
    if (previous.isValid() && current.isValid() && previous.column() != current.column())
        emit columnExited(previous.column());
    Query *q = query();
    // The query moves only on a row change with an active query; m_syncing set means the change
    // came from the query itself.
    if (m_syncing || !q || !q->Active() || !current.isValid() || current.row() == previous.row())
        return;
    const int row = queryRow(current.row());
    if (row < 0 || row == q->RecNo())
        return;
    // m_syncing keeps queryCurrentChanged, which MoveTo may trigger, from moving the view back.
    m_syncing = true;
    try {
        q->MoveTo(row);
    } catch (const DbError &e) {
        // The line left could not be written: stay on it.
        m_syncing = false;
        reportError(e.message());
        // The view returns to the query's current row on the next event-loop turn rather than
        // inside this handler.
        const int back = m_model->rowOf(q->RecNo());
        if (back >= 0)
            QTimer::singleShot(0, this, [this, back] { setCurrentCell(back, currentColumn()); });
        return;
    }
    m_syncing = false;
}

void DataGrid::queryCurrentChanged(int queryRow)
{
    if (m_syncing)
        return;
    // A query row that is not shown (rowOf gives -1) leaves the view where it is.
    const int row = m_model->rowOf(queryRow);
    if (row < 0 || row == currentRow())
        return;
    m_syncing = true;
    // The column is kept within range; qMax keeps the upper bound at 0 for a grid without columns.
    setCurrentIndex(m_model->index(row, qBound(0, currentColumn(), qMax(0, columnCount() - 1))));
    m_syncing = false;
}

void DataGrid::restoreCurrentFromQuery()
{
    Query *q = query();
    if (!q || !q->Active() || rowCount() == 0)
        return;
    // The query's current record gives the row, or row 0 when that record is not shown.
    int row = m_model->rowOf(q->RecNo());
    if (row < 0)
        row = 0;
    // The last column is used unless it is hidden; then the first shown column is used.
    int col = qBound(0, m_lastColumn, columnCount() - 1);
    if (isColumnHidden(col) && !visibleColumns().isEmpty())
        col = visibleColumns().first();
    m_syncing = true;
    setCurrentIndex(m_model->index(row, col));
    m_syncing = false;
    // A filtered query may have its current row among the rows not shown.
    if (queryRow(row) != q->RecNo()) {
        try {
            // The query is then moved to row 0's record; a failure is only reported.
            q->MoveTo(queryRow(row));
        } catch (const DbError &e) {
            reportError(e.message());
        }
    }
}

QList<int> DataGrid::visibleColumns() const
{
    QList<int> list;
    for (int c = 0; c < columnCount(); ++c)
        if (column(c).visible)
            list << c;
    return list;
}

bool DataGrid::cellReadOnly(int column) const
{
    // A column without a field is always read-only.
    return this->column(column).readOnly || m_model->fieldIndex(column) < 0;
}

// --- look ---

void DataGrid::setRowColors(const RowColorFunction &colors)
{
    m_model->setRowColors(colors);
    viewport()->update();
}

int DataGrid::footerHeight() const
{
    // One row of font height plus 6 as soon as any column, shown or hidden, has a footer kind; 0
    // otherwise.
    for (const GridColumn &c : m_model->columns())
        if (c.footerKind != FooterKind::None)
            return fontMetrics().height() + 6;
    return 0;
}

void DataGrid::updateGeometries()
{
    QTableView::updateGeometries();
    // setViewportMargins calls updateGeometries again, so m_layingOut stops the recursion; the
    // null check covers calls made before the footer exists.
    if (m_layingOut || !m_footer)
        return;
    m_layingOut = true;
    const int height = footerHeight();
    const QMargins margins = viewportMargins();
    if (margins.bottom() != height)
        setViewportMargins(margins.left(), margins.top(), margins.right(), height);
    if (height > 0) {
        const QRect v = viewport()->geometry();
        // The footer sits just under the viewport, in its bottom margin, with the viewport's
        // width, and is raised above other children.
        m_footer->setGeometry(v.left(), v.bottom() + 1, v.width(), height);
        m_footer->show();
        m_footer->raise();
    } else {
        m_footer->hide();
    }
    m_layingOut = false;
}

// --- selection ---

void DataGrid::setRowSelect(bool wholeRows)
{
    setSelectionBehavior(wholeRows ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    // Cell selection forces single selection; whole-row selection keeps whatever mode is in force.
    if (!wholeRows)
        setSelectionMode(QAbstractItemView::SingleSelection);
}

void DataGrid::setMultiSelect(bool multi)
{
    // Multi-selection always selects whole rows.
    if (multi)
        setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void DataGrid::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QTableView::selectionChanged(selected, deselected);
    // m_pickOrder keeps query rows in the order they were selected. A deselected row leaves it
    // unless the row is still selected in row mode; in cell mode every deselected row leaves it
    // and none is added.
    for (const QItemSelectionRange &range : deselected)
        for (int r = range.top(); r <= range.bottom(); ++r)
            if (!selectionModel()->isRowSelected(r, QModelIndex()) || selectionBehavior() != SelectRows)
                m_pickOrder.removeAll(queryRow(r));
    if (selectionBehavior() != SelectRows)
        return;
    QList<QItemSelectionRange> ranges(selected.begin(), selected.end());
    // The ranges of one change are sorted top-down, so rows selected together enter in grid order.
    std::sort(ranges.begin(), ranges.end(),
              [](const QItemSelectionRange &a, const QItemSelectionRange &b) { return a.top() < b.top(); });
    for (const QItemSelectionRange &range : ranges)
        for (int r = range.top(); r <= range.bottom(); ++r) {
            const int row = queryRow(r);
            // A row already picked keeps its earlier place.
            if (row >= 0 && !m_pickOrder.contains(row))
                m_pickOrder << row;
        }
}

void DataGrid::shiftPickOrder(int queryRow, int delta)
{
    for (int &r : m_pickOrder)
        if (r >= queryRow + (delta < 0 ? 1 : 0))
            r += delta;
}

// --- sorting ---

void DataGrid::setSortMarker(int column, SortMarker marker)
{
    if (column < 0 || column >= columnCount())
        return;
    m_model->column(column).sortMarker = marker;
    m_header->viewport()->update();
}

void DataGrid::clearSortMarkers()
{
    for (int c = 0; c < columnCount(); ++c)
        m_model->column(c).sortMarker = SortMarker::None;
    m_header->viewport()->update();
}

void DataGrid::setSortHandler(const std::function<void()> &handler)
{
    m_sortHandler = handler;
    // With a handler the rows are not sorted in memory; the handler does the sorting.
    m_model->setSortInMemory(!handler);
}

// A click marks the column (none, then down, then up and down in turn); with Ctrl the other
// columns keep their markers.
void DataGrid::titleClicked(int column)
{
    // Clicks do nothing while m_titleSorting is off.
    if (!m_titleSorting || column < 0 || column >= columnCount())
        return;
    // Markers go None to Down, Down to Up, and Up to Down.
    const SortMarker next =
        this->column(column).sortMarker == SortMarker::Down ? SortMarker::Up : SortMarker::Down;
    if (!(QApplication::keyboardModifiers() & Qt::ControlModifier))
        clearSortMarkers();
    setSortMarker(column, next);
    emit sortMarkersChanged();
    if (m_sortHandler)
        m_sortHandler();
    else
        m_model->sortRows();
}

// --- editing ---

void CommitCellEditor(QAbstractItemView *view)
{
    // The view's editor of the current cell; a lookup laid over a cell is no editor of the view
    // and commits its own way.
    const QModelIndex index = view->currentIndex();
    QWidget *editor = index.isValid() ? view->indexWidget(index) : nullptr;
    if (!editor)
        return;
    QAbstractItemDelegate *delegate = view->itemDelegateForIndex(index);
    // commitData and closeEditor are protected slots of the view, so they are called by name
    // through the meta-object, directly.
    QMetaObject::invokeMethod(view, "commitData", Qt::DirectConnection, Q_ARG(QWidget *, editor));
    QMetaObject::invokeMethod(view, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget *, editor),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    // Qt's own delegate answers Enter in its editor with a commit and close queued for later; the
    // editor closed here is no longer the view's by then, so that late commit is dropped.
    if (delegate && !delegate->signalsBlocked()) {
        // The delegate's signals stay blocked until the queued call unblocks them on the next
        // event-loop turn; a delegate that is already blocked is left as it is.
        delegate->blockSignals(true);
        QMetaObject::invokeMethod(
            delegate, [delegate] { delegate->blockSignals(false); }, Qt::QueuedConnection);
    }
}

void DataGrid::CommitEditor()
{
    CommitCellEditor(this);
}

void DataGrid::setReadOnly(bool readOnly)
{
    // A value still in the cell editor goes into the line first.
    if (readOnly)
        CommitEditor();
    m_model->setEditable(!readOnly);
    // When editable, a double-click, the edit key or any typed key opens the editor.
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed);
    viewport()->update();
}

void DataGrid::reportError(const QString &message) const
{
    MessageDialogs::showMessage(QApplication::applicationDisplayName(), message, QMessageBox::Critical);
}

bool DataGrid::appendLine()
{
    Query *q = query();
    if (!q || !q->Active() || isReadOnly())
        return false;
    // m_lineCheck may refuse the new line.
    if (m_lineCheck && !m_lineCheck())
        return false;
    QVariantList copied;
    // The copyOnAppend values are read from the current record before Append and written into the
    // new line. A field the query lacks reads as empty and is not written.
    const int from = q->RecNo();
    for (const QString &field : std::as_const(m_rules.copyOnAppend)) {
        const int f = q->fieldIndex(field);
        copied << (from >= 0 && f >= 0 ? q->value(from, f) : QVariant());
    }
    try {
        q->Append();
        for (int i = 0; i < m_rules.copyOnAppend.size(); ++i) {
            const int f = q->fieldIndex(m_rules.copyOnAppend.at(i));
            if (f >= 0)
                q->setValue(f, copied.at(i));
        }
    } catch (const DbError &e) {
        reportError(e.message());
        return false;
    }
    // The new line is fresh until it gets a change, a removal or a reset.
    m_freshRow = q->RecNo();
    const QList<int> shown = visibleColumns();
    setCurrentCell(m_model->rowOf(q->RecNo()), shown.isEmpty() ? 0 : shown.first());
    emit lineAppended(q->RecNo());
    return true;
}

bool DataGrid::deleteCurrentLine()
{
    Query *q = query();
    const int row = currentRow();
    if (!q || !q->Active() || isReadOnly() || row < 0)
        return false;
    if (m_rules.confirmDelete) {
        MessageDialogs::Message m;
        m.caption = QStringLiteral("确认");
        m.text = QStringLiteral("删除记录吗？");
        m.icon = QMessageBox::Question;
        m.buttons = QMessageBox::Ok | QMessageBox::Cancel;
        // Any answer other than Ok cancels the deletion.
        if (MessageDialogs::ask(m) != QMessageBox::Ok)
            return false;
    }
    try {
        // The query first moves to the line's record, then deletes it; the grid learns of the
        // removal through rowRemoved.
        q->MoveTo(queryRow(row));
        q->Delete();
    } catch (const DbError &e) {
        reportError(e.message());
        return false;
    }
    return true;
}

void DataGrid::moveEnter()
{
    const int row = currentRow();
    const int col = currentColumn();
    // The search goes right for the next shown column not in enterSkipFields that is editable or
    // listed in enterStopFields.
    for (int c = col + 1; c < columnCount(); ++c) {
        if (!column(c).visible || m_rules.enterSkipFields.contains(column(c).fieldName, Qt::CaseInsensitive))
            continue;
        if (!cellReadOnly(c) || m_rules.enterStopFields.contains(column(c).fieldName, Qt::CaseInsensitive)) {
            setCurrentCell(row, c);
            return;
        }
    }
    // Past the last column: the next line that is there; only the last line is followed by a new one.
    const QList<int> shown = visibleColumns();
    const int next =
        m_rules.enterNextLineField.isEmpty() ? -1 : columnIndexByField(m_rules.enterNextLineField);
    // The next line starts at enterNextLineField's column if it is shown, otherwise at the first
    // shown column. On the last line a new line is appended only with appendOnEnterPastEnd.
    if (row + 1 < rowCount() && !shown.isEmpty())
        setCurrentCell(row + 1, next >= 0 && column(next).visible ? next : shown.first());
    else if (m_rules.appendOnEnterPastEnd && row + 1 >= rowCount())
        appendLine();
}

bool DataGrid::moveTab(bool forward)
{
    const QList<int> shown = visibleColumns();
    const int row = currentRow();
    if (shown.isEmpty() || row < 0)
        return false;
    // A current column that is not shown gives -1, so Tab goes to the first shown column.
    const int at = shown.indexOf(currentColumn());
    // Tab wraps to the next line's first shown column, and Backtab to the previous line's last;
    // false at either end lets focus leave the grid.
    if (forward) {
        if (at + 1 < shown.size())
            setCurrentCell(row, shown.at(at + 1));
        else if (row + 1 < rowCount())
            setCurrentCell(row + 1, shown.first());
        else
            return false;
    } else {
        if (at > 0)
            setCurrentCell(row, shown.at(at - 1));
        else if (row > 0)
            setCurrentCell(row - 1, shown.last());
        else
            return false;
    }
    return true;
}

bool DataGrid::handleGridKey(int key, Qt::KeyboardModifiers modifiers)
{
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // The Tab rule applies even to a read-only grid; the other rules below need an editable one.
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && m_rules.tabWraps)
        return moveTab(key == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier));
    if (isReadOnly())
        return false;
    if (key == Qt::Key_Insert && modifiers == Qt::NoModifier)
        return true; // lines are added by the grid's rules only
    if (key == Qt::Key_Delete && (modifiers & Qt::ControlModifier)) {
        if (m_rules.ctrlDeleteDeletes)
            deleteCurrentLine();
        // Ctrl+Delete is always taken, and deletes only when ctrlDeleteDeletes is set.
        return true;
    }
    if (enter && m_rules.enterMovesColumns) {
        moveEnter();
        return true;
    }
    if (key == Qt::Key_Down && modifiers == Qt::NoModifier && m_rules.appendOnDown &&
        currentRow() == rowCount() - 1) {
        // An appended line nobody has typed in yet is not followed by another.
        Query *q = query();
        // Down on the last line appends unless that line is the fresh one still being inserted;
        // the key is taken either way.
        if (!(q && q->state() == Query::State::Insert && q->RecNo() == m_freshRow))
            appendLine();
        return true;
    }
    return false;
}

bool DataGrid::keyAllowed(const QKeyEvent *event) const
{
    // Keys pass when the grid is read-only or has no current column in range.
    if (isReadOnly() || currentColumn() < 0 || currentColumn() >= columnCount())
        return true;
    const GridColumn &c = column(currentColumn());
    const QString text = event->text();
    // Only printable text without Control or Alt is checked.
    if (text.isEmpty() || !text.at(0).isPrint() ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return true;
    if (!c.allowedChars.isEmpty() && !c.allowedChars.contains(text.at(0)))
        return false;
    // the key opens the cell's editor with the cell's text selected: it becomes the text
    if (cellReadOnly(currentColumn()))
        return true;
    // The character alone is judged, since it replaces the cell's selected text.
    const QString fault = typedFault(c, text);
    if (fault.isEmpty())
        return true;
    showTypedFault(fault);
    return false;
}

QString DataGrid::typedFault(const GridColumn &column, const QString &textAfterKey)
{
    // A column without a checker never reports a fault.
    return column.typedFault ? column.typedFault(textAfterKey) : QString();
}

void DataGrid::showTypedFault(const QString &fault)
{
    MessageDialogs::showMessage(QApplication::applicationDisplayName(), fault, QMessageBox::Warning);
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    // An empty grid that adds lines from the keyboard gets its first line from the first key
    // typed (a character, Enter or Down), which then goes on as typed in that line.
    if (rowCount() == 0 && !isReadOnly() && (m_rules.appendOnEnterPastEnd || m_rules.appendOnDown)) {
        const int key = event->key();
        const bool typed = !event->text().isEmpty() && event->text().at(0).isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (typed || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
            appendLine();
            // A typed character goes on so it lands in the new line; Enter or Down is used up by
            // the append.
            if (!typed) {
                event->accept();
                return;
            }
        }
    }
    // The key hook comes before the grid's own rules and can take any key.
    if (m_keyHook && m_keyHook(event)) {
        event->accept();
        return;
    }
    if (handleGridKey(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) && m_rules.tabWraps) {
        // Past the last cell of the last line, or before the first of the first: the keyboard
        // leaves the grid for the next or previous control (the view's focusNextPrevChild moves
        // it when the key is not taken).
        event->ignore();
        return;
    }
    if (!keyAllowed(event)) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// One row per notch of the wheel, as the Down and Up keys move it; the view does not scroll
// on its own.
void DataGrid::wheelEvent(QWheelEvent *event)
{
    // Example: two deltas of 60 add up to 120 and move one row up; -240 moves two rows down. A
    // remainder under 120 waits for the next event.
    m_wheelRemainder += event->angleDelta().y();
    while (qAbs(m_wheelRemainder) >= 120) {
        const bool down = m_wheelRemainder < 0;
        m_wheelRemainder += down ? 120 : -120;
        QKeyEvent key(QEvent::KeyPress, down ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
        // Calling keyPressEvent directly applies the grid's key rules, so Down on the last line
        // may append.
        keyPressEvent(&key);
    }
    event->accept();
}
