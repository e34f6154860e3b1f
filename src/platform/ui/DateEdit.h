#pragma once

#include <QDateEdit>

// The date field of every window. Besides the arrow keys and the calendar, a date is typed as it
// is written, with or without separators: "20261101", "2026.11.01", "2026-11-1", "2026/11/1"
// (a field that shows only the month takes "202611" or "2026.11"). The first digit typed starts
// a new date in place of the one shown; a complete date is taken at once, a shorter one on Enter,
// Tab or leaving the field. A date the calendar lacks is refused with "不是合法日期！" and the
// field keeps the date it had.
class DateEdit : public QDateEdit
{
    Q_OBJECT
public:
    explicit DateEdit(QWidget *parent = nullptr);
    DateEdit(QDate date, QWidget *parent = nullptr);

    // The day a typed text stands for (the first of the month when withDay is false); an invalid
    // date when the text is not a date as written or names no day of the calendar.
    static QDate parseTyped(const QString &text, bool withDay);
    // A date being typed and not yet taken.
    bool isTyping() const { return m_typing; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    QValidator::State validate(QString &input, int &pos) const override;

private:
    bool typesDates() const;
    bool withDay() const;
    bool typedComplete() const;
    // Takes the typed date; false (after the message) when the calendar lacks it.
    bool takeTyped();
    void showTyped();
    void stopTyping();

    bool m_typing = false;
    QString m_typed;
};
