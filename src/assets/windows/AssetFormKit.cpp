#include "AssetFormKit.h"

#include "CellLookup.h"
#include "CheckRoutines.h"
#include "InputEditBDE.h"
#include "TextUtil.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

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
        if (event->type() == QEvent::FocusOut) {
            auto *lookup = qobject_cast<TInputEditBDE *>(watched);
            if (!lookup || !LookupEdits::focusGoesToPopup(lookup, static_cast<QFocusEvent *>(event)))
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
        if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
            key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab || text.isEmpty() ||
            key->modifiers() & Qt::ControlModifier) {
            return false;
        }
        const QChar c = text.at(0);
        const bool allowed =
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (m_decimals && c == QLatin1Char('.'));
        if (!allowed)
            return true; // the key is dropped
        if (m_check) {
            m_edit->insert(text);
            if (!CheckNumeric(m_edit->text()))
                m_edit->clear();
            return true;
        }
        return false;
    }

private:
    QLineEdit *m_edit;
    bool m_decimals;
    bool m_check;
};

const QDate kNoDate(1900, 1, 1);

} // namespace

void AssetFormKit::onLeave(QWidget *field, const std::function<void()> &handler)
{
    new LeaveWatcher(field, handler);
}

void AssetFormKit::acceptNumbers(QLineEdit *edit, bool decimals, bool checkAfterKey)
{
    new NumberKeys(edit, decimals, checkAfterKey);
}

RecordDateEdit::RecordDateEdit(QWidget *parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
    setMinimumDate(kNoDate);
    setSpecialValueText(QStringLiteral(" "));
    setDate(kNoDate);
}

QString RecordDateEdit::ymd() const
{
    return isEmptyDate() ? QString() : date().toString(QStringLiteral("yyyyMMdd"));
}

void RecordDateEdit::setYmd(const QString &text)
{
    const QDate parsed = QDate::fromString(TextUtil::delphiTrim(text), QStringLiteral("yyyyMMdd"));
    setDate(parsed.isValid() && parsed > kNoDate ? parsed : kNoDate);
}

bool RecordDateEdit::isEmptyDate() const
{
    return date() <= kNoDate;
}

void RecordDateEdit::clearDate()
{
    setDate(kNoDate);
}

void RecordDateEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete && !isReadOnly()) {
        clearDate();
        return;
    }
    QDateEdit::keyPressEvent(event);
}
