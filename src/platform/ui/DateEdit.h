#pragma once

#include <QDateEdit>
#include <QDateTimeEdit>

#include <functional>

class QKeyEvent;
class QLineEdit;

// Typing a date into a date field as it is written, with or without separators: "20261101",
// "2026.11.01", "2026-11-1", "2026/11/1" (a field that shows only the month takes "202611" or
// "2026.11"). The first digit typed starts a new date in place of the one shown; a complete date is
// taken at once, a shorter one on Enter, Tab or leaving the field. A date the calendar lacks is
// refused with "不是合法日期！" and the field keeps the date it had. A field that shows a time as
// well takes the typed day and keeps its time. DateEdit and DateTimeEdit type through it.
class DateTyping
{
public:
    // The field, its line edit, and the text the field shows for its value.
    DateTyping(QDateTimeEdit *field, QLineEdit *line, std::function<QString()> shownText);

    // The day a typed text stands for (the first of the month when withDay is false); an invalid
    // date when the text is not a date as written or names no day of the calendar.
    static QDate parseTyped(const QString &text, bool withDay);

    bool isTyping() const { return m_typing; }
    // Handles a key the field receives; false when the field's own handling is to follow.
    bool keyPress(QKeyEvent *event);
    // Leaving the field takes what was typed.
    void focusOut();

private:
    bool typesDates() const;
    bool withDay() const;
    bool typedComplete() const;
    // Takes the typed date; false (after the message) when the calendar lacks it.
    bool takeTyped();
    void showTyped();
    void stopTyping();

    QDateTimeEdit *m_field;
    QLineEdit *m_line;
    std::function<QString()> m_shownText;
    bool m_typing = false;
    QString m_typed;
};

// The date field of every window: the arrow keys, the calendar, and a date typed as written
// (DateTyping). A field that shows only the month takes "202611" or "2026.11".
class DateEdit : public QDateEdit
{
    Q_OBJECT
public:
    explicit DateEdit(QWidget *parent = nullptr);
    DateEdit(QDate date, QWidget *parent = nullptr);

    static QDate parseTyped(const QString &text, bool withDay)
    {
        return DateTyping::parseTyped(text, withDay);
    }
    // A date being typed and not yet taken.
    bool isTyping() const { return m_typing.isTyping(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    QValidator::State validate(QString &input, int &pos) const override;

private:
    DateTyping m_typing;
};

// The date and time field of a document (its date typed as written, its time kept).
class DateTimeEdit : public QDateTimeEdit
{
    Q_OBJECT
public:
    explicit DateTimeEdit(QWidget *parent = nullptr);

    bool isTyping() const { return m_typing.isTyping(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    QValidator::State validate(QString &input, int &pos) const override;

private:
    DateTyping m_typing;
};
