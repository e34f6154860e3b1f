/*
 * Line-edit and form helpers that restrict or steer keyboard entry. TUserMaskEdit keeps a set of
 * character classes and turns them into either a date input mask or a character-set validator; it
 * also filters and case-converts single keystrokes. TFormKey installs an application-wide event
 * filter that makes Enter and the arrow keys move focus within one window, passing the target to
 * FocusAsEnter so it behaves as after Tab. MustHoldAnItem makes an editable combo box select the
 * listed item matching its typed text, and TextAfterTyping predicts a line edit's text after a
 * key.
 */
#include "InHouseEdits.h"

#include "DisplayFormat.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QKeyEvent>
#include <QValidator>
#include <stdexcept>

QString TextAfterTyping(const QLineEdit *edit, const QString &typed)
{
    // A selection is replaced rather than added to. With "1234" and the cursor after "12", typing
    // "x" gives "12x34"; with "23" selected it gives "1x4".
    QString after = edit->text();
    int at = edit->cursorPosition();
    if (edit->hasSelectedText()) {
        at = edit->selectionStart();
        after.remove(at, edit->selectedText().size());
    }
    return after.insert(at, typed);
}

namespace {

// Accepts a text made only of the given characters (pasted text included).
class CharSetValidator : public QValidator
{
public:
    CharSetValidator(const QString &chars, QObject *parent) : QValidator(parent), m_chars(chars) {}
    State validate(QString &input, int &) const override
    {
        // Empty input is Acceptable, and there is no Intermediate state, so a pasted text with any
        // outside character is refused whole.
        for (QChar c : std::as_const(input))
            if (!m_chars.contains(c))
                return Invalid;
        return Acceptable;
    }

private:
    QString m_chars;
};

const TUserMaskType kNumberClasses = uvInt | uvMinusInt | uvFloat | uvMinusFloat;
const QString kDigits = QStringLiteral("0123456789");
const QString kLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");

} // namespace

// --- TUserMaskEdit ---

TUserMaskEdit::TUserMaskEdit(QWidget *parent) : QLineEdit(parent)
{
}

void TUserMaskEdit::SetUserMaskType(TUserMaskType types)
{
    // Only newly added classes decide which classes drop out. Going from uvDate to uvDate|uvInt
    // adds uvInt, which clears uvDate and leaves uvInt; going from uvInt to uvInt|uvDate adds
    // uvDate, which leaves only uvDate.
    const TUserMaskType added = types & ~m_types;
    if (added & kNumberClasses)
        types &= ~TUserMaskType(uvDate);
    if (added & uvDate)
        types = uvDate;
    if (added & uvLetter)
        types &= ~(uvUperLetter | uvLowerLetter | uvDate);
    if (added & uvLowerLetter)
        types &= ~(uvUperLetter | uvLetter | uvDate);
    if (added & uvUperLetter)
        types &= ~(uvLowerLetter | uvLetter | uvDate);
    m_types = types;

    // Cleared first, so date mode ends up with the input mask alone and no validator.
    setValidator(nullptr);
    if (m_types & uvDate) {
        setInputMask(DisplayFormat::parseEditMask(DateMask).qtInputMask);
    } else {
        setInputMask(QString());
        // No class set means no restriction at all.
        if (m_types)
            setValidator(new CharSetValidator(allowedChars(), this));
    }
}

QString TUserMaskEdit::allowedChars() const
{
    QString chars;
    if (m_types & (uvInt | uvMinusInt | uvFloat | uvMinusFloat | uvDate))
        chars += kDigits;
    if (m_types & (uvMinusInt | uvMinusFloat))
        chars += QLatin1Char('-');
    if (m_types & (uvFloat | uvMinusFloat))
        chars += QLatin1Char('.');
    if (m_types & (uvLetter | uvLowerLetter | uvUperLetter))
        chars += kLetters;
    return chars;
}

void TUserMaskEdit::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    // A chord with Ctrl or Alt (select all, copy, a mnemonic) is a command, not a typed character.
    const bool chord = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Control characters below space (Backspace, Tab, Enter) and key chords go to the base class
    // untouched.
    const bool typedChar = !chord && text.size() == 1 && text.at(0) >= QLatin1Char(' ');
    if (!m_types || !typedChar) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QChar c = text.at(0);
    // The length limit is skipped in date mode, where the input mask fixes the length; a full box
    // swallows the key.
    const bool full = !(m_types & uvDate) && maxLength() > 0 && this->text().size() >= maxLength();
    if (full || !allowedChars().contains(c)) {
        event->accept();
        return;
    }
    if (m_types & uvLowerLetter)
        c = c.toLower();
    else if (m_types & uvUperLetter)
        c = c.toUpper();
    // When the case rule leaves the character as typed, the original event is passed on.
    if (c == text.at(0)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // A copy of the event with the converted text; the key code and modifiers are kept.
    QKeyEvent converted(event->type(), event->key(), event->modifiers(), QString(c));
    QLineEdit::keyPressEvent(&converted);
}

// --- TFormKey ---

TFormKey::TFormKey(QWidget *form) : QObject(form), m_form(form)
{
    // A second instance on the same form is refused with an exception, since both would move focus
    // on the same key.
    for (QObject *child : form->children())
        if (child != this && qobject_cast<TFormKey *>(child))
            throw std::runtime_error("TFormKey can have only one instance per form");
    setObjectName(QStringLiteral("FormKey"));
    // Sees every event in the application; the destructor removes it.
    qApp->installEventFilter(this);
}

TFormKey::~TFormKey()
{
    qApp->removeEventFilter(this);
}

bool TFormKey::eventFilter(QObject *watched, QEvent *event)
{
    if (!Active || event->type() != QEvent::KeyPress || !m_form)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // Only the focused widget of this form counts, so a key that propagates to parent widgets is
    // acted on once.
    if (!widget || widget->window() != m_form || widget != QApplication::focusWidget())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // Any modifier but the keypad one lets the key through, so Shift+Enter or Ctrl+Down keep their
    // usual meaning.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Down moves forward like Enter, Up backward, each only when its option bit is set.
    if ((enter && (Options & moEnter)) || (key->key() == Qt::Key_Down && (Options & moUpDn))) {
        moveFocus(true);
        return true;
    }
    if (key->key() == Qt::Key_Up && (Options & moUpDn)) {
        moveFocus(false);
        return true;
    }
    return false;
}

void TFormKey::moveFocus(bool forward)
{
    QWidget *current = QApplication::focusWidget();
    if (!current)
        return;
    // A control's own parts (the edit inside a date field, whose focus goes back to the field) are
    // not the next control.
    const auto takesFocus = [this, current](QWidget *w) {
        QWidget *target = w;
        // The check follows the focus proxy chain, so a widget whose focus lands back on the
        // current control is skipped.
        while (target->focusProxy())
            target = target->focusProxy();
        return w->window() == m_form && w->isVisibleTo(m_form) && w->isEnabled() &&
               (w->focusPolicy() & Qt::TabFocus) && target != current && !current->isAncestorOf(w);
    };
    QWidget *next = current;
    do {
        next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
    } while (next != current && !takesFocus(next));
    FocusAsEnter(next, forward);
}

void FocusAsEnter(QWidget *field, bool forward)
{
    if (!field)
        return;
    // The reason Tab gives: a line edit selects its text on it, and a list or a check box is drawn
    // with its focus frame only when the keyboard moved the focus.
    field->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    field->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

namespace {

// Picks the item of the text typed (on Enter and on leaving); keeps Enter from taking the inline
// completion in place of going on.
class ItemHolder : public QObject
{
public:
    explicit ItemHolder(QComboBox *box) : QObject(box), m_box(box) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_box || !m_box->lineEdit())
            return false;
        const bool enter =
            event->type() == QEvent::KeyPress && (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return ||
                                                  static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter);
        if (enter || event->type() == QEvent::FocusOut) {
            QLineEdit *line = m_box->lineEdit();
            // Only an item whose text matches the typed text exactly selects it; any other text
            // leaves the current item.
            const int item = m_box->findText(line->text());
            if (item >= 0 && item != m_box->currentIndex())
                m_box->setCurrentIndex(item);
            // Qt takes Enter for its completion while the text after the caret is selected.
            if (enter)
                line->deselect();
        }
        // The event always continues to the box, so Enter and the focus change still do their
        // normal work.
        return false;
    }

private:
    QComboBox *m_box;
};

} // namespace

void MustHoldAnItem(QComboBox *box)
{
    box->setEditable(true);
    // NoInsert keeps Enter from adding the typed text to the list as a new item.
    box->setInsertPolicy(QComboBox::NoInsert);
    // The filter is parented to the box and goes with it.
    box->installEventFilter(new ItemHolder(box));
}

// --- TCCAdvEdit ---

TCCAdvEdit::TCCAdvEdit(QWidget *parent) : QLineEdit(parent)
{
}

void TCCAdvEdit::SetValidChars(const QString &chars)
{
    m_validChars = chars;
    // An empty set removes the restriction; each call installs a new validator.
    setValidator(chars.isEmpty() ? nullptr : new CharSetValidator(chars, this));
}

// --- TCCAdvDatePicker ---

TCCAdvDatePicker::TCCAdvDatePicker(QWidget *parent) : DateEdit(parent)
{
}
