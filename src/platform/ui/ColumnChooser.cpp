/*
 * Lets the user choose which columns of a DataGrid are shown. AgentCreate records each grid
 * column's caption, field name and width, then builds a fixed-size dialog with two lists.
 * ShowOptions fills the lists from the grid's current visibility, runs the dialog modally and
 * deletes it afterwards. The move buttons and double-clicks only shift items between the two
 * lists. Only OK calls apply, which turns the right-hand list into one visibility flag per grid
 * column. Each item carries its column's index in ColumnRole, so items with equal titles stay
 * distinct.
 */
#include "ColumnChooser.h"
#include "ModalGuard.h"

#include "DataGrid.h"
#include "MessageDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

namespace {

// Item data role that holds the item's index in m_columns, which is the grid's column index at the
// time the columns were recorded.
constexpr int ColumnRole = Qt::UserRole;

// Auto-default is off so a move button never becomes the default when it takes focus; Enter goes
// to OK, which buildDialog makes the default.
QPushButton *makeButton(QDialog *dialog, const char *name, const QString &text, const QRect &geometry)
{
    auto *b = new QPushButton(text, dialog);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(geometry);
    b->setAutoDefault(false);
    return b;
}

} // namespace

TDBgridEhAgent::TDBgridEhAgent(QObject *parent) : QObject(parent)
{
}

TDBgridEhAgent::~TDBgridEhAgent()
{
    // The dialog's Qt parent is the grid's window (or none), not this object, so it is deleted
    // here; m_dialog is a QPointer and is null if the window already deleted it.
    delete m_dialog;
}

void TDBgridEhAgent::AgentCreate()
{
    if (!m_source)
        return;
    // A dialog from an earlier call is dropped before a new one is built, so repeated calls leave
    // only one; its lists and buttons go with it as its children.
    delete m_dialog;
    m_columns.clear();
    // Columns are recorded in the grid's order; the position c in this list is the ColumnRole
    // value the list items get in fillLists.
    for (const GridColumn &c : m_source->columns())
        m_columns << RecordedColumn{c.caption(), c.fieldName, c.width};
    buildDialog();
    m_created = true;
}

void TDBgridEhAgent::buildDialog()
{
    // With a grid the dialog is parented to the grid's window; without one it is a top-level
    // window.
    m_dialog = new QDialog(m_source ? m_source->window() : nullptr,
                           Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_dialog->setObjectName(QStringLiteral("DBgridEhAgentOptions"));
    m_dialog->setWindowTitle(QStringLiteral("设置选项"));
    // The size is fixed because every child below is placed with absolute geometry.
    m_dialog->setFixedSize(420, 320);

    auto *left = new QLabel(QStringLiteral("待选字段："), m_dialog);
    left->setObjectName(QStringLiteral("lblAvailable"));
    left->setGeometry(24, 12, 130, 18);
    auto *right = new QLabel(QStringLiteral("选中字段："), m_dialog);
    right->setObjectName(QStringLiteral("lblChosen"));
    right->setGeometry(256, 12, 130, 18);

    const QFont listFont(QStringLiteral("宋体"), 12);
    m_available = new QListWidget(m_dialog);
    m_available->setObjectName(QStringLiteral("lstAvailable"));
    m_available->setGeometry(24, 32, 130, 185);
    m_chosen = new QListWidget(m_dialog);
    m_chosen->setObjectName(QStringLiteral("lstChosen"));
    m_chosen->setGeometry(256, 32, 130, 185);
    for (QListWidget *list : {m_available, m_chosen}) {
        list->setFont(listFont);
        // Extended selection lets several entries move at once with Shift or Ctrl.
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }

    // The move buttons sit between the lists, a little wider than 33 pixels so that ">>(2)" fits.
    QPushButton *add = makeButton(m_dialog, "btnAdd", QStringLiteral(">(&1)"), QRect(183, 40, 47, 25));
    QPushButton *addAll = makeButton(m_dialog, "btnAddAll", QStringLiteral(">>(&2)"), QRect(183, 88, 47, 25));
    QPushButton *remove = makeButton(m_dialog, "btnRemove", QStringLiteral("<(&3)"), QRect(183, 136, 47, 25));
    QPushButton *removeAll =
        makeButton(m_dialog, "btnRemoveAll", QStringLiteral("<<(&4)"), QRect(183, 184, 47, 25));
    QPushButton *ok = makeButton(m_dialog, "btnOK", QStringLiteral("确定(&Q)"), QRect(230, 250, 75, 25));
    QPushButton *cancel =
        makeButton(m_dialog, "btnCancel", QStringLiteral("取消(&C)"), QRect(311, 250, 75, 25));
    ok->setDefault(true);

    // These moves change only the lists; the grid changes only in apply on OK, so Cancel or
    // closing the dialog leaves the grid as it was.
    connect(add, &QPushButton::clicked, this, [this] { moveSelected(m_available, m_chosen); });
    connect(addAll, &QPushButton::clicked, this, [this] { moveAll(m_available, m_chosen); });
    connect(remove, &QPushButton::clicked, this, [this] { moveSelected(m_chosen, m_available); });
    connect(removeAll, &QPushButton::clicked, this, [this] { moveAll(m_chosen, m_available); });
    connect(m_available, &QListWidget::itemDoubleClicked, this,
            [this] { moveSelected(m_available, m_chosen); });
    connect(m_chosen, &QListWidget::itemDoubleClicked, this, [this] { moveSelected(m_chosen, m_available); });
    // apply runs before accept, while the dialog's lists still exist; the dialog is the
    // connection's context, so the connection ends with it.
    connect(ok, &QPushButton::clicked, m_dialog, [this] {
        apply();
        m_dialog->accept();
    });
    connect(cancel, &QPushButton::clicked, m_dialog, &QDialog::reject);
}

bool TDBgridEhAgent::ShowOptions()
{
    const ModalGuard guard(m_source);
    // Recording afresh on every call makes the lists follow the grid's columns as they are now.
    AgentCreate();
    // AgentCreate builds nothing only when there is no grid; then the user gets the message and
    // nothing else happens.
    if (!m_created || !m_dialog) {
        MessageDialogs::Message m;
        m.caption = QApplication::applicationDisplayName();
        m.text = QStringLiteral("请先运行此对象的AgentCreate过程!");
        MessageDialogs::ask(m);
        return guard.stillThere();
    }
    // A grid without columns gets no dialog shown, but the dialog is still deleted below.
    if (!m_columns.isEmpty()) {
        fillLists();
        // The dialog is centred on the primary screen's available area; with no screen it stays
        // where Qt puts it.
        if (QScreen *screen = QGuiApplication::primaryScreen())
            m_dialog->move(screen->availableGeometry().center() - m_dialog->rect().center());
        MessageDialogs::execDialog(*m_dialog, m_source);
    }
    // Deleting after each showing means every ShowOptions works on a newly built dialog; m_created
    // false records that AgentCreate must run again.
    delete m_dialog;
    m_created = false;
    return guard.stillThere();
}

// Shown columns on the right, hidden ones on the left, in grid order.
void TDBgridEhAgent::fillLists()
{
    m_available->clear();
    m_chosen->clear();
    for (int c = 0; c < m_columns.size(); ++c) {
        auto *item = new QListWidgetItem(m_columns.at(c).title);
        item->setData(ColumnRole, c);
        // A recorded column the grid no longer has counts as hidden. Example: columns A shown, B
        // hidden, C shown put A and C on the right and B on the left, with indexes 0, 2 and 1.
        const bool shown = c < m_source->columnCount() && m_source->column(c).visible;
        (shown ? m_chosen : m_available)->addItem(item);
    }
    // The first available entry becomes current without being selected, so Add with nothing
    // selected moves it.
    if (m_available->count() > 0)
        m_available->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

// The selected items go over from the last to the first; without a selection the current item.
void TDBgridEhAgent::moveSelected(QListWidget *from, QListWidget *to)
{
    if (from->count() == 0)
        return;
    // Indexes are collected in ascending order before any item is taken, because taking an item
    // shifts the rows after it.
    QList<int> selected;
    for (int i = 0; i < from->count(); ++i)
        if (from->item(i)->isSelected())
            selected << i;
    // With no selection only the current row moves, and the first remaining row becomes current.
    if (selected.isEmpty()) {
        const int current = from->currentRow();
        if (current < 0)
            return;
        QListWidgetItem *item = from->takeItem(current);
        item->setSelected(false);
        to->addItem(item);
        if (from->count() > 0)
            from->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    } else {
        // Taking from the highest index down keeps the lower indexes valid. Example: with rows 1
        // and 3 selected, row 3 is taken first, so the target list receives them in reverse order.
        for (int i = selected.size() - 1; i >= 0; --i) {
            QListWidgetItem *item = from->takeItem(selected.at(i));
            item->setSelected(false);
            to->addItem(item);
        }
        from->clearSelection();
        // The row above the first moved one becomes current, clamped to 0; in the example that is
        // row 0.
        if (from->count() > 0)
            from->setCurrentRow(qMax(0, selected.first() - 1), QItemSelectionModel::NoUpdate);
    }
    // The target's selection is cleared and its first row becomes current, whatever it now holds.
    to->clearSelection();
    to->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

void TDBgridEhAgent::moveAll(QListWidget *from, QListWidget *to)
{
    if (from->count() == 0)
        return;
    // Always taking row 0 keeps the source's order, appended after the target's existing entries.
    while (from->count() > 0) {
        QListWidgetItem *item = from->takeItem(0);
        item->setSelected(false);
        to->addItem(item);
    }
    to->clearSelection();
    to->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

// An empty choice leaves the grid as it was.
void TDBgridEhAgent::apply()
{
    // An empty chosen list would hide every column, so it changes nothing.
    if (!m_source || m_chosen->count() == 0)
        return;
    // One flag per grid column, false by default, so every column missing from the chosen list is
    // hidden. Example: in a grid of 4 columns, chosen indexes 0 and 2 show those two and hide 1
    // and 3.
    QList<bool> shown(m_source->columnCount(), false);
    for (int i = 0; i < m_chosen->count(); ++i) {
        const int c = m_chosen->item(i)->data(ColumnRole).toInt();
        // Indexes recorded for columns the grid no longer has are skipped.
        if (c >= 0 && c < shown.size())
            shown[c] = true;
    }
    // setColumnVisible re-applies the columns to the view on each call, so this loop does that
    // once per column.
    for (int c = 0; c < shown.size(); ++c)
        m_source->setColumnVisible(c, shown.at(c));
}
