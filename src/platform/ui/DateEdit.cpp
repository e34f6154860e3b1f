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

DateTyping::DateTyping(QDateTimeEdit *field, QLineEdit *line, std::function<QString()> shownText)
    : m_field(field), m_line(line), m_shownText(std::move(shownText))
{
}

QDate DateTyping::parseTyped(const QString &text, bool withDay)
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

bool DateTyping::typesDates() const
{
    return !m_field->isReadOnly() && m_field->displayFormat().contains(QLatin1String("yyyy"));
}

bool DateTyping::withDay() const
{
    return m_field->displayFormat().contains(QLatin1Char('d'));
}

bool DateTyping::typedComplete() const
{
    const QStringList parts = m_typed.split(QRegularExpression(QStringLiteral("[.\\-/]")));
    const int wanted = withDay() ? 3 : 2;
    if (parts.size() == 1)
        return m_typed.size() == (withDay() ? 8 : 6);
    return parts.size() == wanted && parts.last().size() == 2;
}

void DateTyping::showTyped()
{
    // Shown as typed; the field's own handling of its text (sections, cursor) stays out of it.
    const QSignalBlocker quiet(m_line);
    m_line->setText(m_typed);
    m_line->setCursorPosition(int(m_typed.size()));
    m_line->update();
}

void DateTyping::stopTyping()
{
    m_typing = false;
    m_typed.clear();
    // The field shows its date again.
    m_line->setText(m_shownText());
    if (m_field->date() == m_field->minimumDate() && !m_field->specialValueText().isEmpty())
        m_line->setText(m_field->specialValueText());
}

bool DateTyping::takeTyped()
{
    const QDate typed = parseTyped(m_typed, withDay());
    if (!typed.isValid() || typed < m_field->minimumDate() || typed > m_field->maximumDate()) {
        stopTyping();
        MessageDialogs::showMessage(QStringLiteral("提示"), QStringLiteral("不是合法日期！"),
                                    QMessageBox::Information);
        return false;
    }
    m_typing = false;
    m_typed.clear();
    m_field->setDate(typed); // a shown time stays
    stopTyping();
    return true;
}

bool DateTyping::keyPress(QKeyEvent *event)
{
    if (!typesDates())
        return false;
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
        return true;
    }
    if (!m_typing)
        return false;
    switch (event->key()) {
    case Qt::Key_Backspace:
        m_typed.chop(1);
        if (m_typed.isEmpty())
            stopTyping();
        else
            showTyped();
        event->accept();
        return true;
    case Qt::Key_Escape:
        stopTyping();
        event->accept();
        return true;
    default:
        // Enter, Tab or any other key takes the date first; after a refusal the field keeps the
        // focus and the key goes no further.
        if (!takeTyped()) {
            event->accept();
            return true;
        }
        return false;
    }
}

void DateTyping::focusOut()
{
    if (m_typing)
        takeTyped();
}

DateEdit::DateEdit(QWidget *parent)
    : QDateEdit(parent), m_typing(this, lineEdit(), [this] { return textFromDateTime(dateTime()); })
{
}

DateEdit::DateEdit(QDate date, QWidget *parent)
    : QDateEdit(date, parent), m_typing(this, lineEdit(), [this] { return textFromDateTime(dateTime()); })
{
}

QValidator::State DateEdit::validate(QString &input, int &pos) const
{
    if (m_typing.isTyping())
        return QValidator::Intermediate; // the typed text is ours until it is taken
    return QDateEdit::validate(input, pos);
}

void DateEdit::keyPressEvent(QKeyEvent *event)
{
    if (!m_typing.keyPress(event))
        QDateEdit::keyPressEvent(event);
}

void DateEdit::focusOutEvent(QFocusEvent *event)
{
    m_typing.focusOut();
    QDateEdit::focusOutEvent(event);
}

DateTimeEdit::DateTimeEdit(QWidget *parent)
    : QDateTimeEdit(parent), m_typing(this, lineEdit(), [this] { return textFromDateTime(dateTime()); })
{
}

QValidator::State DateTimeEdit::validate(QString &input, int &pos) const
{
    if (m_typing.isTyping())
        return QValidator::Intermediate;
    return QDateTimeEdit::validate(input, pos);
}

void DateTimeEdit::keyPressEvent(QKeyEvent *event)
{
    if (!m_typing.keyPress(event))
        QDateTimeEdit::keyPressEvent(event);
}

void DateTimeEdit::focusOutEvent(QFocusEvent *event)
{
    m_typing.focusOut();
    QDateTimeEdit::focusOutEvent(event);
}
