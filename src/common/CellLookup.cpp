/*
 * Sets up TInputEditBDE lookups and edits grid cells through them. GridCellLookups holds one
 * hidden lookup per grid field. A matching key shows that lookup over the current cell, records
 * the row's values, puts the query into Edit and passes the key on. Enter or focus leaving writes
 * the choice through the lookup's write callback; Escape or Cancelled puts the row back. The
 * m_closing flag keeps the focus changes made during closing from closing or cancelling again.
 */
#include "CellLookup.h"

#include "DataGrid.h"
#include "DbError.h"
#include "HisPublic.h"
#include "InputEditBDE.h"
#include "Query.h"
#include "TextUtil.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>

namespace LookupEdits {

// Each column gives four entries: field name, caption, width, and "是" or "否" for shown.
// setUpLookup counts fields by that stride.
QStringList lookupFields(const QList<LookupColumn> &columns)
{
    QStringList list;
    for (const LookupColumn &c : columns)
        list << QString::fromLatin1(c.name) << QString::fromUtf8(c.caption) << QString::number(c.width)
             << (c.shown ? QStringLiteral("是") : QStringLiteral("否"));
    return list;
}

void setUpLookup(TInputEditBDE *edit, const QString &table, const QStringList &fields,
                 const QString &codeField, const QString &nameField)
{
    edit->SetDataBaseName(QStringLiteral("HIS_DB"));
    TQueryOption &option = edit->QueryOption;
    option.TableName = table;
    option.FieldList = fields;
    // With six columns, as for employees, the list holds 24 entries, so FieldNumber is 6.
    option.FieldNumber = int(fields.size() / 4);
    option.InputFieldBM = codeField;
    option.InputFieldMC = nameField;
    // The pinyin and wubi search fields are fixed, so every table used here must have PYSM00 and
    // WBSM00.
    option.InputFieldPYM = QStringLiteral("PYSM00");
    option.InputFieldWBM = QStringLiteral("WBSM00");
}

void setUpEmployeeLookup(TInputEditBDE *edit)
{
    setUpLookup(edit, QStringLiteral("vw_SB_YGBM00"),
                lookupFields({{"ZWXM00", "姓名", 80, true},
                              {"XB0000", "性别", 40, true},
                              {"XKH000", "胸卡号", 70, true},
                              {"YGBH00", "员工编号", 70, false},
                              {"PYSM00", "拼音首码", 70, true},
                              {"WBSM00", "五笔首码", 70, true}}),
                QStringLiteral("XKH000"), QStringLiteral("ZWXM00"));
}

QStringList departmentLookupFields()
{
    return lookupFields({{"BMMC00", "科室名称", 120, true},
                         {"BH0000", "编码", 60, true},
                         {"PYSM00", "拼音首码", 60, true},
                         {"WBSM00", "五笔首码", 60, true},
                         {"BMBH00", "内部号", 50, false}});
}

void showOverCell(TInputEditBDE *edit, DataGrid *grid)
{
    // The rectangle is widened by 3 pixels before the lookup is placed over the cell.
    QRect rect = grid->currentCellRect();
    rect.setWidth(rect.width() + 3);
    edit->setGeometry(rect);
    edit->show();
    edit->raise();
    edit->setFocus(Qt::OtherFocusReason);
}

bool focusGoesToPopup(const TInputEditBDE *edit, const QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    // Activation, a popup focus reason, or a visible popup means the focus has gone to the
    // lookup's own list, so the lookup is not left.
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
           (edit->popup() && edit->popup()->isVisible());
}

bool opensOnSpace(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Space && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

bool opensOnSpaceLetterDigit(const QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QString text = event->text();
    if (text.size() != 1)
        return false;
    const QChar c = text.at(0);
    // Only a space or an ASCII letter or digit opens the lookup; other characters, such as Chinese
    // ones, leave the key to the grid.
    return c == QLatin1Char(' ') || (c.unicode() < 128 && c.isLetterOrNumber());
}

} // namespace LookupEdits

GridCellLookups::GridCellLookups(DataGrid *grid, QObject *parent) : QObject(parent), m_grid(grid)
{
}

void GridCellLookups::add(const Lookup &lookup)
{
    // The lookup becomes a hidden child of the grid, and its keys and focus changes are watched
    // here.
    Lookup added = lookup;
    added.edit->setParent(m_grid);
    added.edit->hide();
    added.edit->installEventFilter(this);
    TInputEditBDE *edit = added.edit;
    connect(edit, &TInputEditBDE::Cancelled, this, [this, edit] {
        // Cancelled only undoes a lookup that is showing; a hidden one is ignored.
        for (Lookup &l : m_lookups)
            if (l.edit == edit && edit->isVisible())
                cancel(l);
    });
    m_lookups.append(added);
}

TInputEditBDE *GridCellLookups::active() const
{
    for (const Lookup &l : m_lookups)
        if (l.edit->isVisible())
            return l.edit;
    return nullptr;
}

void GridCellLookups::reportError(const QString &message) const
{
    if (m_error)
        m_error(message);
    else
        ShowError(message);
}

bool GridCellLookups::handleGridKey(QKeyEvent *event)
{
    // The key is left to the grid when the grid is read-only or has no current row or valid
    // column. Field names match without regard to case, and the first lookup whose opens test
    // accepts the key takes it.
    if (!m_grid || m_grid->isReadOnly() || m_grid->currentRow() < 0)
        return false;
    const int column = m_grid->currentColumn();
    if (column < 0 || column >= m_grid->columnCount())
        return false;
    const QString field = m_grid->column(column).fieldName;
    for (Lookup &l : m_lookups) {
        if (l.field.compare(field, Qt::CaseInsensitive) == 0 && l.opens && l.opens(event)) {
            open(l, event);
            return true;
        }
    }
    return false;
}

void GridCellLookups::open(Lookup &lookup, QKeyEvent *event)
{
    TInputEditBDE *edit = lookup.edit;
    edit->ApplyUserDefaults();
    try {
        Query *query = m_grid->query();
        // The snapshot is taken before Edit, so cancel can tell whether the row was only being
        // browsed and can restore its values.
        m_before = {};
        if (query && query->RecNo() >= 0) {
            m_before.row = query->RecNo();
            m_before.browsing = query->state() == Query::State::Browse;
            for (int column = 0; column < query->FieldCount(); ++column)
                m_before.values << query->value(m_before.row, column);
        }
        if (query && query->state() == Query::State::Browse)
            query->Edit();
        if (lookup.opened)
            lookup.opened();
    } catch (const DbError &e) {
        reportError(e.message());
        // On a database error the lookup stays hidden and the key is not passed on.
        return;
    }
    edit->clear();
    edit->ResultList.clear();
    LookupEdits::showOverCell(edit, m_grid);
    // The typed character goes into the lookup, whose key release then opens its popup.
    QKeyEvent typed(QEvent::KeyPress, event->key(), event->modifiers(), event->text());
    QCoreApplication::sendEvent(edit, &typed);
}

void GridCellLookups::close(Lookup &lookup, bool moveOn)
{
    TInputEditBDE *edit = lookup.edit;
    if (!edit->isVisible() || m_closing)
        return;
    m_closing = true;
    const QString text = TextUtil::delphiTrim(edit->text());
    const QStringList chosen = edit->ResultList;
    const Query *query = m_grid ? m_grid->query() : nullptr;
    // With the line it was opened on gone, there is nothing to write into.
    const bool lineThere = !query || query->RecNo() >= 0;
    // The choice is written only while the row it was opened on still exists. A picked row is
    // written when text remains, typed text alone is written if the lookup takes typed names, and
    // nothing is written when the text is empty or emptyWhenNotChosen is set. Unmatched typed text
    // on other lookups leaves the cell as it was.
    try {
        if (lineThere && !chosen.isEmpty() && !text.isEmpty())
            lookup.write(chosen);
        else if (lineThere && !text.isEmpty() && edit->AcceptsTypedName)
            lookup.write({text}); // a name the list does not hold: the name alone, no row's values
        else if (lineThere && (text.isEmpty() || lookup.emptyWhenNotChosen))
            lookup.write({});
    } catch (const DbError &e) {
        reportError(e.message());
    }
    // The lookup is handed back even after a write error, so it never stays showing.
    handBack(edit);
    if (m_grid) {
        if (moveOn) {
            // Moving on goes to the enterField column; if the grid has no such field, the column
            // stays as it was.
            const int column = m_grid->columnIndexByField(lookup.enterField);
            if (column >= 0)
                m_grid->setCurrentColumn(column);
        }
    }
    m_closing = false;
}

void GridCellLookups::cancel(Lookup &lookup)
{
    if (!lookup.edit->isVisible() || m_closing)
        return;
    m_closing = true;
    Query *query = m_grid ? m_grid->query() : nullptr;
    try {
        // The row is restored only if the cursor is still on the row recorded when the lookup
        // opened. A row that was only browsed has its edit cancelled; otherwise each value that
        // differs from the snapshot is written back.
        if (query && query->RecNo() == m_before.row && m_before.row >= 0) {
            if (m_before.browsing && query->state() == Query::State::Edit) {
                query->Cancel();
            } else {
                for (int column = 0; column < query->FieldCount() && column < m_before.values.size();
                     ++column)
                    if (query->value(m_before.row, column) != m_before.values.at(column))
                        query->setValue(column, m_before.values.at(column));
            }
        }
    } catch (const DbError &e) {
        reportError(e.message());
    }
    handBack(lookup.edit);
    m_closing = false;
}

void GridCellLookups::handBack(TInputEditBDE *edit)
{
    // The grid first: a lookup hidden while it has the keyboard would have Qt pass the keyboard on,
    // which the grid takes as Tab and moves to the next cell.
    if (m_grid && edit->hasFocus())
        m_grid->setFocus(Qt::OtherFocusReason);
    hide(edit);
    if (m_grid)
        m_grid->setFocus(Qt::OtherFocusReason);
}

void GridCellLookups::hide(TInputEditBDE *edit)
{
    // Clearing the text and ResultList keeps an earlier choice from being written the next time
    // the lookup opens.
    edit->clear();
    edit->ResultList.clear();
    edit->hide();
}

void GridCellLookups::hide()
{
    for (Lookup &l : m_lookups)
        hide(l.edit);
}

void GridCellLookups::close(bool moveOn)
{
    // Each lookup that is not showing returns at once, so only the showing one is written.
    for (Lookup &l : m_lookups)
        close(l, moveOn);
}

bool GridCellLookups::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Escape and Enter are consumed here, so the grid never sees them as well.
        if (key == Qt::Key_Escape) {
            for (Lookup &l : m_lookups) {
                if (l.edit == watched) {
                    cancel(l);
                    return true;
                }
            }
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in a cell lookup writes it and moves on; the grid must not see it as well.
            for (Lookup &l : m_lookups) {
                if (l.edit == watched) {
                    close(l, true);
                    return true;
                }
            }
        }
    }
    // Focus leaving writes the lookup without moving on. The event itself is still passed on.
    if (event->type() == QEvent::FocusOut && !m_closing) {
        for (Lookup &l : m_lookups) {
            // Focus that goes to the popup does not leave the lookup.
            if (l.edit == watched &&
                !LookupEdits::focusGoesToPopup(l.edit, static_cast<QFocusEvent *>(event)))
                close(l, false);
        }
    }
    return QObject::eventFilter(watched, event);
}
