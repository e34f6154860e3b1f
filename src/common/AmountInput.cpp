/*
 * Checks amounts as the user types them. AmountKeys filters a line edit's key presses and swallows
 * any printable key whose result TypingAmountMessage refuses, after showing that message. column()
 * gives a grid column the same rule as its typedFault callback. Both name the field by the label
 * passed in or by the column caption.
 */
#include "AmountInput.h"

#include "CheckRoutines.h"
#include "GridColumn.h"
#include "HisPublic.h"
#include "InHouseEdits.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

class AmountKeys : public QObject
{
public:
    AmountKeys(QLineEdit *edit, const QString &label, bool negativeAllowed)
        : QObject(edit), m_edit(edit), m_label(label), m_negativeAllowed(negativeAllowed)
    {
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Keys on a read-only edit, keys with no printable text, and Ctrl or Alt chords all pass
        // through, so editing, cursor movement and shortcuts still work.
        if (event->type() != QEvent::KeyPress || m_edit->isReadOnly())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        if (text.isEmpty() || !text.at(0).isPrint() ||
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false; // editing and moving keys
        const QString fault = TypingAmountMessage(m_label, TextAfterTyping(m_edit, text), m_negativeAllowed);
        if (fault.isEmpty())
            return false;
        ShowWarning(fault);
        // Returning true stops the key, so the text stays as it was before it.
        return true;
    }

private:
    QLineEdit *m_edit;
    QString m_label;
    bool m_negativeAllowed;
};

} // namespace

void AmountInput::accept(QLineEdit *edit, const QString &label, bool negativeAllowed)
{
    // The filter is parented to the edit, so it is deleted along with it and needs no other owner.
    new AmountKeys(edit, label, negativeAllowed);
}

void AmountInput::column(GridColumn &column, bool negativeAllowed)
{
    const QString label = column.caption();
    column.allowedChars.clear();
    column.typedFault = [label, negativeAllowed](const QString &text) {
        return TypingAmountMessage(label, text, negativeAllowed);
    };
}
