/*
 * Builds the two halves of the asset event windows. AssetEventList is a modal list that stores the
 * last statement and its bound values, so reopen can run them again and reset its row buttons.
 * AssetEventDialog is a modal editor that turns its mode text into an operation code and saves
 * through a stored procedure. A subclass lays out its header, buttons and form, calls openList
 * once, and opens its dialogs through runDialog, which refreshes the list only when the dialog was
 * accepted. saveThrough passes the mode's code as AS_CZBZ00 and accepts the dialog only when
 * RunMaintenanceProc reports success.
 */
#include "AssetEventWindows.h"

#include "DataGrid.h"
#include "GridColumn.h"
#include "DbError.h"
#include "HisPublic.h"
#include "MaintenanceProc.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "StoredProc.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

// --- AssetEventList ---------------------------------------------------------------------------------

AssetEventList::AssetEventList(const QString &objectName, const QString &caption, const QString &listTitle,
                               QWidget *parent)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    // Closing does not delete the list, so whoever made it still owns the object after it closes.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(860, 520);
    auto *layout = new QVBoxLayout(this);
    auto *headerBox = new QWidget(this);
    headerBox->setObjectName(QStringLiteral("PanelHeader"));
    m_header = new QGridLayout(headerBox);
    m_header->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(headerBox);
    auto *title = new QLabel(listTitle, this);
    layout->addWidget(title);
    m_query = new Query(nullptr, this);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setQuery(m_query);
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setRowSelect(true);
    layout->addWidget(DBGridEh1, 1);
    m_buttonBar = new QWidget(this);
    auto *buttons = new QHBoxLayout(m_buttonBar);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(1);
    layout->addWidget(m_buttonBar);
    // The row buttons follow the query whenever it opens or closes, not only after reopen.
    connect(m_query, &Query::opened, this, &AssetEventList::updateButtons);
    connect(m_query, &Query::closed, this, &AssetEventList::updateButtons);
}

QLineEdit *AssetEventList::addHeaderField(const QString &name, const QString &caption, const QString &unit)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    // Each header field takes three grid columns: caption, edit and an optional unit. With the
    // default 3 fields a row, the fifth field (count 4) goes to row 1, grid column 3.
    // setHeaderColumns only lays out correctly if it is called before the first field.
    const int row = m_headerCount / m_headerColumns;
    const int column = (m_headerCount % m_headerColumns) * 3;
    m_header->addWidget(new QLabel(caption, this), row, column);
    m_header->addWidget(edit, row, column + 1);
    if (!unit.isEmpty())
        m_header->addWidget(new QLabel(unit, this), row, column + 2);
    ++m_headerCount;
    return edit;
}

QLineEdit *AssetEventList::addHiddenField(const QString &name)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->hide();
    return edit;
}

QPushButton *AssetEventList::addButton(const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, m_buttonBar);
    button->setObjectName(name);
    button->setAutoDefault(false);
    m_buttonBar->layout()->addWidget(button);
    return button;
}

void AssetEventList::openList(const QString &sql, const QVariantHash &params)
{
    // Both are kept so reopen, and every runDialog after an accepted dialog, can repeat exactly
    // this open.
    m_sql = sql;
    m_params = params;
    reopen();
}

void AssetEventList::reopen()
{
    try {
        // The query is closed first, so the new statement and its values apply to a closed query.
        m_query->Close();
        m_query->SetSQL(m_sql);
        for (auto it = m_params.cbegin(); it != m_params.cend(); ++it)
            m_query->setParam(it.key(), it.value());
        m_query->Open();
    } catch (const DbError &e) {
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
    }
    // These run after a failed open as well: the row buttons turn off because the query is
    // inactive, and the subclass hook still runs.
    updateButtons();
    listOpened();
}

bool AssetEventList::hasRows() const
{
    // An inactive query counts as having no rows, the same as an empty one.
    return m_query->Active() && !m_query->IsEmpty();
}

int AssetEventList::runDialog(QDialog &dialog)
{
    const int result = MessageDialogs::execDialog(dialog);
    // A cancelled or rejected dialog leaves the list as it was, without another query.
    if (result == QDialog::Accepted)
        reopen();
    return result;
}

QVariant AssetEventList::currentValue(const QString &field) const
{
    if (!hasRows())
        return QVariant();
    const int column = m_query->fieldIndex(field);
    // The value comes from the current row (RecNo). A field the query does not have gives null,
    // the same as an empty list.
    return column < 0 ? QVariant() : m_query->value(m_query->RecNo(), column);
}

void AssetEventList::updateButtons()
{
    const bool rows = hasRows();
    for (QPushButton *button : std::as_const(m_rowButtons))
        button->setEnabled(rows);
}

// --- AssetEventDialog -------------------------------------------------------------------------------

AssetEventDialog::AssetEventDialog(const QString &objectName, const QString &caption, QWidget *parent)
    : QDialog(parent), m_caption(caption)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    // 添加 and 增加 share code "1", so payment dialogs can use 增加 without calling setModes.
    m_modes = {{QStringLiteral("添加"), QStringLiteral("1")},
               {QStringLiteral("增加"), QStringLiteral("1")},
               {QStringLiteral("修改"), QStringLiteral("2")},
               {QStringLiteral("删除"), QStringLiteral("3")}};
    auto *layout = new QVBoxLayout(this);
    m_body = new QVBoxLayout;
    layout->addLayout(m_body, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    // Save starts disabled; the subclass enables it once its fields are complete.
    BtnSave->setEnabled(false);
    BtnSave->setAutoDefault(false);
    BtnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setAutoDefault(false);
    buttons->addWidget(BtnSave);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void AssetEventDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The user types at once into the first field he can type in, without a click. The buttons,
    // made before the fields, would otherwise take the keyboard first: 取消 focused unseen, the
    // typed keys lost.
    QWidget *focused = focusWidget();
    // A field the dialog has already focused keeps the keyboard; only focus resting on a button,
    // or no focus at all, is moved.
    if (focused && focused != BtnSave && focused != BtnCancel)
        return;
    // The focus chain is walked from the dialog. The loop skips both buttons, widgets outside the
    // dialog, hidden or disabled widgets, widgets Tab cannot reach, and read-only line edits. The
    // first remaining widget takes the focus.
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        auto *line = qobject_cast<QLineEdit *>(w);
        if (w == BtnSave || w == BtnCancel || !isAncestorOf(w) || !w->isVisibleTo(this) || !w->isEnabled() ||
            !(w->focusPolicy() & Qt::TabFocus) || (line && line->isReadOnly()))
            continue;
        w->setFocus(Qt::OtherFocusReason);
        return;
    }
}

void AssetEventDialog::keyPressEvent(QKeyEvent *event)
{
    // KeypadModifier is masked out, so the keypad Enter counts too. Shift+Enter or Ctrl+Enter goes
    // on to QDialog.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & ~Qt::KeypadModifier)) {
        // As Tab: the next field is drawn with its focus frame.
        setAttribute(Qt::WA_KeyboardFocusChange);
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AssetEventDialog::SetMode(const QString &mode)
{
    m_mode = mode;
    // The code is cleared before the search, so an unknown mode leaves it empty. The loop does not
    // stop at a match, so with duplicate mode names the last one wins.
    m_code.clear();
    for (const auto &known : std::as_const(m_modes))
        if (known.first == mode)
            m_code = known.second;
    setWindowTitle(m_caption + QStringLiteral(" -> ") + mode);
}

void AssetEventDialog::placeField(const QString &name, const QString &caption, QWidget *field)
{
    // The form is created on the first field, so anything added to body() before that sits above
    // the form.
    if (!m_form) {
        m_form = new QGridLayout;
        m_body->addLayout(m_form);
    }
    field->setObjectName(name);
    // Each field takes two grid columns, label and field. With 2 fields a row, the fourth field
    // (count 3) goes to row 1, grid column 2.
    const int row = m_fieldCount / m_fieldColumns;
    const int column = (m_fieldCount % m_fieldColumns) * 2;
    auto *label = new QLabel(caption, this);
    label->setBuddy(field); // a caption that shows a letter puts the cursor in its field
    m_form->addWidget(label, row, column);
    m_form->addWidget(field, row, column + 1);
    ++m_fieldCount;
}

QLineEdit *AssetEventDialog::addHeaderLine(const QString &name, const QString &caption)
{
    auto *edit = new QLineEdit(this);
    edit->setReadOnly(true);
    placeField(name, caption, edit);
    return edit;
}

QLineEdit *AssetEventDialog::addHiddenField(const QString &name)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->hide();
    return edit;
}

GridColumn AssetEventColumn(const char *field, const char *title, int width, const char *format)
{
    // The field and format are read as Latin-1 and the title as UTF-8, so only the title may hold
    // Chinese text.
    GridColumn c(QLatin1String(field), QString::fromUtf8(title), width);
    c.displayFormat = QLatin1String(format);
    return c;
}

bool AssetEventDialog::saveThrough(StoredProc &proc, const std::function<void()> &beforeClosing,
                                   const std::function<void()> &withCall)
{
    // Save stays disabled during the call and is enabled again only on failure, so an accepted
    // dialog closes with Save off.
    BtnSave->setEnabled(false);
    // The mode's code replaces any AS_CZBZ00 the caller set. An unknown mode sends "".
    proc.setParam(QStringLiteral("AS_CZBZ00"), m_code);
    if (!RunMaintenanceProc(proc, QStringLiteral("操作失败"), withCall)) {
        BtnSave->setEnabled(true);
        return false;
    }
    // This runs after the procedure accepted the change and before accept, while the dialog is
    // still on screen.
    if (beforeClosing)
        beforeClosing();
    accept();
    return true;
}
