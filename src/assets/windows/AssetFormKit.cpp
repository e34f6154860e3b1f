/*
 * Holds the helpers the asset record windows share. Most are event filters parented to the widget
 * they watch, so each is destroyed with that widget; TabRing is parented to the first of its
 * fields. LeaveWatcher runs a handler when the user moves focus out of a field, NumberKeys drops
 * keys that are not digits, and TabRing chains Tab and Enter through a fixed list of fields.
 * FieldGrid places labelled fields three a row on a page, while applyKindLabels and
 * putDetailParams show the RecordDetails fields for an asset kind and read them back for the
 * record procedure. RecordDateEdit uses kNoDate as its empty value and converts to and from
 * "yyyyMMdd" text.
 */
#include "AssetFormKit.h"

#include "AssetRecordRules.h"
#include "CellLookup.h"
#include "CheckRoutines.h"
#include "DataGrid.h"
#include "InHouseEdits.h"
#include "InputEditBDE.h"
#include "SysParameter.h"
#include "TextUtil.h"
#include "AmountInput.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace {

// The filter never consumes an event, so the field still handles its own focus-out.
class LeaveWatcher : public QObject
{
public:
    LeaveWatcher(QWidget *field, std::function<void()> handler)
        : QObject(field), m_handler(std::move(handler))
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A field is left for another control of its window: a box or another window taking the
        // keyboard (the check's own message among them) or a menu over the field leaves nothing. A
        // field of a window no longer shown is not left by the user either: it loses the keyboard as
        // its window is taken down (a dialog closed and destroyed with the cursor in it), when what
        // leaving it does must not run any more.
        if (event->type() == QEvent::FocusOut && static_cast<QWidget *>(watched)->window()->isVisible()) {
            const auto *focus = static_cast<QFocusEvent *>(event);
            auto *lookup = qobject_cast<TInputEditBDE *>(watched);
            // Focus lost because another window became active, or to a popup menu, is not treated
            // as leaving. For a lookup edit, LookupEdits::focusGoesToPopup decides whether the
            // focus is only moving into its own list.
            if (focus->reason() != Qt::ActiveWindowFocusReason && focus->reason() != Qt::PopupFocusReason &&
                (!lookup || !LookupEdits::focusGoesToPopup(lookup, focus)))
                m_handler();
        }
        return false;
    }

private:
    std::function<void()> m_handler;
};

class NumberKeys : public QObject
{
public:
    NumberKeys(QLineEdit *edit, bool decimals, bool check)
        : QObject(edit), m_edit(edit), m_decimals(decimals), m_check(check)
    {
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Keys with no text, Backspace, Return, Enter, Tab, Backtab and any Ctrl combination pass
        // straight to the edit, so navigation, deletion and clipboard shortcuts keep working.
        if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
            key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab || text.isEmpty() ||
            key->modifiers() & Qt::ControlModifier) {
            return false;
        }
        // Only the first character of the key's text is tested: '5' passes, '-' is dropped, and
        // '.' passes only when decimals are allowed.
        const QChar c = text.at(0);
        const bool allowed =
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (m_decimals && c == QLatin1Char('.'));
        if (!allowed)
            return true; // the key is dropped
        if (m_check) {
            // With the check on, the filter inserts the character itself and consumes the key, so
            // the edit never handles it. If CheckNumeric rejects the resulting text, the whole
            // field is emptied, not just the last key.
            m_edit->insert(text);
            if (!CheckNumeric(m_edit->text()))
                m_edit->clear();
            return true;
        }
        // Without the check, an allowed key goes on to the edit unchanged.
        return false;
    }

private:
    QLineEdit *m_edit;
    bool m_decimals;
    bool m_check;
};

class TabRing : public QObject
{
public:
    // The ring is parented to the first field, which is why tabAmong refuses an empty list.
    explicit TabRing(const QList<QWidget *> &fields) : QObject(fields.first())
    {
        for (QWidget *field : fields) {
            m_fields << field;
            field->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !modifiers;
        const bool forward = enter || (key->key() == Qt::Key_Tab && !modifiers);
        const bool back =
            key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && modifiers == Qt::ShiftModifier);
        if (!forward && !back)
            return false;
        const qsizetype at = m_fields.indexOf(static_cast<QWidget *>(watched));
        // The search starts one step from the watched field and stops at either end. For fields A,
        // B, C with B hidden, Tab in A moves to C. Tab in C runs past the end and returns false,
        // so the window's own order carries on.
        for (qsizetype i = at + (forward ? 1 : -1); i >= 0 && i < m_fields.size(); i += forward ? 1 : -1) {
            QWidget *next = m_fields.at(i);
            if (next && next->isVisible() && next->isEnabled()) {
                FocusAsEnter(next, forward);
                return true;
            }
        }
        return false; // past the ends: the window's order goes on from here
    }

private:
    // QPointer turns a destroyed field into null, and the loop below skips null fields.
    QList<QPointer<QWidget>> m_fields;
};

// This is the lowest date of every RecordDateEdit and stands for "no date".
const QDate kNoDate(1900, 1, 1);

} // namespace

void AssetFormKit::onLeave(QWidget *field, const std::function<void()> &handler)
{
    // The watcher is parented to the field, so the pointer is not kept.
    new LeaveWatcher(field, handler);
}

void AssetFormKit::tabAmong(const QList<QWidget *> &fields)
{
    if (!fields.isEmpty())
        new TabRing(fields);
}

void AssetFormKit::acceptNumbers(QLineEdit *edit, bool decimals, bool checkAfterKey)
{
    new NumberKeys(edit, decimals, checkAfterKey);
}

void AssetFormKit::acceptRecordNumber(QLineEdit *edit)
{
    // The amount rule is looked up by the edit's object name, so the edit must be named before
    // this call.
    if (const AssetRecordRules::AmountField *amount = AssetRecordRules::amountField(edit->objectName()))
        AmountInput::accept(edit, QString::fromUtf8(amount->label), amount->negativeAllowed);
    else
        acceptNumbers(edit, true);
}

QString AssetFormKit::priceSplitSwitch()
{
    return SysParams ? SysParams->GetCS(QStringLiteral("ZIZI_SFQYXCWHS"), QStringLiteral("N"))
                     : QStringLiteral("N");
}

void AssetFormKit::hideFundColumnsWithoutSplit(DataGrid *grid)
{
    // Only an exact "N" hides the columns; any other switch value leaves them shown.
    if (priceSplitSwitch() == QLatin1String("N"))
        for (const char *field : {"XBJE00", "QTJFJE", "ZCJE00"})
            grid->setColumnVisible(grid->columnIndexByField(QLatin1String(field)), false);
}

void AssetFormKit::FieldGrid::startPage(QWidget *page)
{
    m_page = page;
    // Each page gets its own grid, and the count restarts so its first field sits at row 0.
    m_grid = new QGridLayout(page);
    m_placed = 0;
}

QLabel *AssetFormKit::FieldGrid::place(const QString &caption, QWidget *field, const char *name)
{
    // Three fields a row, two grid columns each (label, field). The fifth field (m_placed 4) goes
    // to row 1, with its label in grid column 2 and the field in grid column 3.
    constexpr int perRow = 3;
    field->setObjectName(QLatin1String(name));
    auto *label = new QLabel(caption, m_page);
    const int row = m_placed / perRow;
    const int column = (m_placed % perRow) * 2;
    m_grid->addWidget(label, row, column);
    m_grid->addWidget(field, row, column + 1);
    ++m_placed;
    return label;
}

QLineEdit *AssetFormKit::FieldGrid::line(const char *caption, const char *name, QLabel **label)
{
    auto *edit = new QLineEdit(m_page);
    QLabel *placed = place(QString::fromUtf8(caption), edit, name);
    if (label)
        *label = placed;
    return edit;
}

TInputEditBDE *AssetFormKit::FieldGrid::lookup(const char *caption, const char *name, const char *table,
                                               const QList<LookupEdits::LookupColumn> &fields,
                                               const char *code, const char *nameField)
{
    auto *edit = new TInputEditBDE(m_page);
    LookupEdits::setUpLookup(edit, QLatin1String(table), LookupEdits::lookupFields(fields),
                             QLatin1String(code), QLatin1String(nameField));
    place(QString::fromUtf8(caption), edit, name);
    return edit;
}

RecordDateEdit *AssetFormKit::FieldGrid::date(const char *caption, const char *name)
{
    auto *edit = new RecordDateEdit(m_page);
    place(QString::fromUtf8(caption), edit, name);
    return edit;
}

void AssetFormKit::FieldGrid::extraFields(QList<QLabel *> &labels, QList<QLineEdit *> &edits)
{
    // i runs from 0 through 10, giving eleven fields. The number is padded to two digits, so the
    // names run ed_FJXM00 .. ed_FJXM10.
    for (int i = 0; i <= 10; ++i) {
        QLabel *label = nullptr;
        const QByteArray name = QStringLiteral("ed_FJXM%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1();
        edits.append(line("", name.constData(), &label));
        // The label is placed with an empty caption and renamed here; applyKindLabels sets its
        // caption later.
        label->setObjectName(QStringLiteral("lb_FJXM%1").arg(i, 2, 10, QLatin1Char('0')));
        labels.append(label);
    }
}

void AssetFormKit::applyKindLabels(const RecordDetails &details, const AssetRecordRules::KindLabels &labels)
{
    // captions.value(i) returns "" past the end of the kind's list, so every extra field beyond it
    // is hidden along with its label. extraLabels must be at least as long as extraEdits.
    for (int i = 0; i < details.extraEdits.size(); ++i) {
        const QString caption = labels.captions.value(i);
        details.extraLabels.at(i)->setText(caption);
        details.extraLabels.at(i)->setVisible(!caption.isEmpty());
        details.extraEdits.at(i)->setVisible(!caption.isEmpty());
    }
    details.landLabel->setVisible(labels.landArea);
    details.land->setVisible(labels.landArea);
    details.valuable->setVisible(labels.instrumentBoxes);
    details.metering->setVisible(labels.instrumentBoxes);
    for (QWidget *detail :
         std::initializer_list<QWidget *>{details.warranty, details.installed, details.accepted,
                                          details.inspection, details.documents, details.specification}) {
        detail->setVisible(labels.instrumentBoxes);
        // the field's label sits before it in the grid
        if (auto *grid = qobject_cast<QGridLayout *>(detail->parentWidget()->layout())) {
            // FieldGrid::place adds the label just before its field, so the grid item at index - 1
            // is the label. A field at index 0 has no label to hide.
            const int at = grid->indexOf(detail);
            if (at > 0)
                if (QWidget *label = grid->itemAt(at - 1)->widget())
                    label->setVisible(labels.instrumentBoxes);
        }
    }
}

void AssetFormKit::putDetailParams(QVariantHash &params, const RecordDetails &details)
{
    const auto flag = [](const QCheckBox *box) {
        // A checked box sends "1" and an unchecked one "2".
        return box->isChecked() ? QStringLiteral("1") : QStringLiteral("2");
    };
    params.insert(QStringLiteral("AS_GZYQBZ"), flag(details.valuable));
    params.insert(QStringLiteral("AS_JLYQBZ"), flag(details.metering));
    // An empty date field sends "", because ymd gives an empty string for kNoDate.
    params.insert(QStringLiteral("AS_AZRQ00"), details.installed->ymd());
    params.insert(QStringLiteral("AS_YSRQ00"), details.accepted->ymd());
    params.insert(QStringLiteral("AS_YJQK00"), details.inspection->text());
    params.insert(QStringLiteral("AS_SJZL00"), details.documents->text());
    params.insert(QStringLiteral("AS_JSGG00"), details.specification->text());
    params.insert(QStringLiteral("AS_ZCLY00"), details.source->text());
    for (int i = 0; i < details.extraEdits.size(); ++i)
        params.insert(QStringLiteral("AS_FJZD%1").arg(i, 2, 10, QLatin1Char('0')),
                      details.extraEdits.at(i)->text());
}

RecordDateEdit::RecordDateEdit(QWidget *parent) : DateEdit(parent)
{
    setMinimumDate(kNoDate);
    // Qt shows the special value text whenever the field holds its minimum date, so kNoDate
    // appears as a blank.
    setSpecialValueText(QStringLiteral(" "));
    setDate(kNoDate);
}

QString RecordDateEdit::ymd() const
{
    return isEmptyDate() ? QString() : date().toString(QStringLiteral("yyyyMMdd"));
}

void RecordDateEdit::setYmd(const QString &text)
{
    // The text is trimmed and parsed as yyyyMMdd. An empty, unreadable or impossible date, or one
    // not after kNoDate, leaves the field empty.
    const QDate parsed = QDate::fromString(TextUtil::delphiTrim(text), QStringLiteral("yyyyMMdd"));
    setDate(parsed.isValid() && parsed > kNoDate ? parsed : kNoDate);
}

bool RecordDateEdit::isEmptyDate() const
{
    // The minimum date keeps the field from going below kNoDate, so <= matches only the empty
    // value.
    return date() <= kNoDate;
}

void RecordDateEdit::clearDate()
{
    setDate(kNoDate);
}

void RecordDateEdit::keyPressEvent(QKeyEvent *event)
{
    // Delete empties the date unless the field is read-only; every other key works as usual.
    if (event->key() == Qt::Key_Delete && !isReadOnly()) {
        clearDate();
        return;
    }
    DateEdit::keyPressEvent(event);
}
