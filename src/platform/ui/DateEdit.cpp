#include "DateEdit.h"

#include "MessageDialogs.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>

namespace {

bool isSeparator(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('/');
}

} // namespace

DateEdit::DateEdit(QWidget *parent) : QDateEdit(parent)
{
}

DateEdit::DateEdit(QDate date, QWidget *parent) : QDateEdit(date, parent)
{
}

QDate DateEdit::parseTyped(const QString &text, bool withDay)
{
    static const QRegularExpression plainDay(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    static const QRegularExpression writtenDay(
        QStringLiteral("^(\\d{4})[.\\-/](\\d{1,2})[.\\-/](\\d{1,2})$"));
    static const QRegularExpression plainMonth(QStringLiteral("^(\\d{4})(\\d{2})$"));
    static const QRegularExpression writtenMonth(QStringLiteral("^(\\d{4})[.\\-/](\\d{1,2})$"));
    QRegularExpressionMatch m = (withDay ? plainDay : plainMonth).match(text);
    if (!m.hasMatch())
        m = (withDay ? writtenDay : writtenMonth).match(text);
    if (!m.hasMatch())
        return QDate();
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), withDay ? m.captured(3).toInt() : 1);
}

bool DateEdit::typesDates() const
{
    const QString format = displayFormat();
    return !isReadOnly() && format.contains(QLatin1String("yyyy")) && !format.contains(QLatin1Char('H'));
}

bool DateEdit::withDay() const
{
    return displayFormat().contains(QLatin1Char('d'));
}

bool DateEdit::typedComplete() const
{
    const QStringList parts = m_typed.split(QRegularExpression(QStringLiteral("[.\\-/]")));
    const int wanted = withDay() ? 3 : 2;
    if (parts.size() == 1)
        return m_typed.size() == (withDay() ? 8 : 6);
    return parts.size() == wanted && parts.last().size() == 2;
}

void DateEdit::showTyped()
{
    // Shown as typed; the field's own handling of its text (sections, cursor) stays out of it.
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->setText(m_typed);
    lineEdit()->setCursorPosition(int(m_typed.size()));
    lineEdit()->update();
}

void DateEdit::stopTyping()
{
    m_typing = false;
    m_typed.clear();
    // The field shows its date again.
    lineEdit()->setText(textFromDateTime(dateTime()));
    if (date() == minimumDate() && !specialValueText().isEmpty())
        lineEdit()->setText(specialValueText());
}

bool DateEdit::takeTyped()
{
    const QDate typed = parseTyped(m_typed, withDay());
    if (!typed.isValid() || typed < minimumDate() || typed > maximumDate()) {
        stopTyping();
        MessageDialogs::showMessage(QStringLiteral("提示"), QStringLiteral("不是合法日期！"),
                                    QMessageBox::Information);
        return false;
    }
    m_typing = false;
    m_typed.clear();
    setDate(typed);
    stopTyping();
    return true;
}

QValidator::State DateEdit::validate(QString &input, int &pos) const
{
    if (m_typing)
        return QValidator::Intermediate; // the typed text is ours until it is taken
    return QDateEdit::validate(input, pos);
}

void DateEdit::keyPressEvent(QKeyEvent *event)
{
    if (!typesDates()) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    const QString text = event->text();
    const QChar c = text.size() == 1 ? text.at(0) : QChar();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (plain && (c.isDigit() || (m_typing && isSeparator(c)))) {
        if (!m_typing) {
            m_typing = true;
            m_typed.clear();
        }
        if (m_typed.size() < 10)
            m_typed += c;
        showTyped();
        if (typedComplete())
            takeTyped();
        event->accept();
        return;
    }
    if (!m_typing) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Backspace:
        m_typed.chop(1);
        if (m_typed.isEmpty())
            stopTyping();
        else
            showTyped();
        event->accept();
        return;
    case Qt::Key_Escape:
        stopTyping();
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!takeTyped()) {
            event->accept(); // the field keeps the focus after a refusal
            return;
        }
        break;
    default:
        if (!takeTyped()) {
            event->accept();
            return;
        }
        break;
    }
    QDateEdit::keyPressEvent(event);
}

void DateEdit::focusOutEvent(QFocusEvent *event)
{
    if (m_typing)
        takeTyped();
    QDateEdit::focusOutEvent(event);
}
