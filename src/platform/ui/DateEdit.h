#pragma once

#include <QDateEdit>
#include <QDateTimeEdit>
#include <QTimeEdit>
#include <functional>

class QCalendarWidget;

// What a date or time field keeps of a value being typed over it, as written: the first digit
// starts a new value in place of the one shown, the text is shown as typed, a complete text is taken
// at once, a shorter one on Enter, Tab or leaving the field; Backspace takes back a character and
// Esc gives the value shown before. A text that names no value is refused with "不是合法日期！" and
// the field keeps the value it had. DateEdit and TimeEdit type through it.
class TypedDateTime
{
public:
    struct Rules
    {
        std::function<bool(QChar)> separator;          // besides digits, while typing
        std::function<bool(const QString &)> complete; // taken at once
        std::function<bool(const QString &)> take;     // sets the field's value; false: no value
        std::function<void()> shown;                   // the field shows its value again
    };
    TypedDateTime(QLineEdit *line, Rules rules);

    bool typing() const { return m_typing; }
    // The key, used (true) or left to the field.
    bool keyPress(QKeyEvent *event);
    void focusOut();
    // Tab or Shift+Tab while typing: the typed text is taken (true) or refused (false, with the
    // message), before the field would look for its sections in it.
    bool leave() { return takeTyped(); }

private:
    bool takeTyped();
    void show();
    void stop();

    QLineEdit *m_line;
    Rules m_rules;
    bool m_typing = false;
    bool m_retype = false; // Ctrl+A while typing: the next digit starts again
    QString m_typed;
};

// The drop-down calendar of a date field (DateEdit, DateTimeEdit), the one every date field has:
// - it speaks Chinese: the months' names, the week from Monday with its days named "一" to "日";
// - Alt+Down, Alt+Up and F4 open it, as a click on the field's arrow does (they step no part of the
//   date: a date changes only by the key of its part, the part that has the caret);
// - the arrows move its day, and the field shows that day meanwhile; a day chosen (Enter, a click)
//   is the field's date, and a calendar closed without a choice (Esc, a click elsewhere) leaves the
//   field's date as it was when the calendar opened;
// - `closed` is told when it has closed, the field's date settled (a window that acts on a date
//   picked in the calendar acts then).
// The calendar is made when it first opens (a window's many date fields cost nothing until then).
class DateCalendar : public QObject
{
public:
    DateCalendar(QDateTimeEdit *edit, std::function<void()> closed = {});

    // The key opens the calendar (true; none in a read-only field), or is the field's (false).
    bool keyPress(QKeyEvent *event);
    // A mouse press on the field, which opens the calendar on its arrow: the calendar is the program's.
    void mousePress();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void prepare();
    void open();

    QDateTimeEdit *m_edit;
    std::function<void()> m_closed;
    QCalendarWidget *m_calendar = nullptr;
    QDateTime m_opened; // the field's value as the calendar opened
    bool m_chosen = false;
};

// The date field of every window, in the system's date format. Besides the arrow keys and the calendar
// (DateCalendar), a
// date is typed as it is written, with or without separators: "20261101", "2026.11.01", "2026-11-1",
// "2026/11/1" (a field that shows only the month takes "202611" or "2026.11"). A date the calendar lacks is
// refused with "不是合法日期！" and the field keeps the date it had.
class DateEdit : public QDateEdit
{
    Q_OBJECT
public:
    explicit DateEdit(QWidget *parent = nullptr);
    DateEdit(QDate date, QWidget *parent = nullptr);

    // The system's date format, which every date field shows ("2026.12.15") and a new one starts
    // with; a field of months shows the year and month alike ("2026.12").
    static QString systemFormat() { return QStringLiteral("yyyy.MM.dd"); }
    static QString monthFormat() { return QStringLiteral("yyyy.MM"); }

    // The day a typed text stands for (the first of the month when withDay is false); an invalid
    // date when the text is not a date as written or names no day of the calendar.
    static QDate parseTyped(const QString &text, bool withDay);
    // A date being typed and not yet taken.
    bool isTyping() const { return m_input.typing(); }

signals:
    // The calendar has closed, the field's date settled: the day chosen in it, or the date it had.
    void calendarClosed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    QValidator::State validate(QString &input, int &pos) const override;

private:
    bool typesDates() const;
    bool withDay() const;

    TypedDateTime m_input;
    DateCalendar *m_calendar;
};

// The date and time field of a document: its date typed as written (as DateEdit), its time kept.
class DateTimeEdit : public QDateTimeEdit
{
    Q_OBJECT
public:
    explicit DateTimeEdit(QWidget *parent = nullptr);

    bool isTyping() const { return m_input.typing(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    QValidator::State validate(QString &input, int &pos) const override;

private:
    TypedDateTime m_input;
    DateCalendar *m_calendar;
};

// The time field of every window (the statistics day's start and end): besides the arrow keys, a
// time is typed as it is written, "083000", "08:30:00", "8:30" (seconds 0); a time the clock
// lacks ("25:00") is refused as a date is.
class TimeEdit : public QTimeEdit
{
    Q_OBJECT
public:
    explicit TimeEdit(QWidget *parent = nullptr);
    TimeEdit(QTime time, QWidget *parent = nullptr);

    // The time a typed text stands for; invalid when the text is no time as written.
    static QTime parseTyped(const QString &text);
    bool isTyping() const { return m_input.typing(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    QValidator::State validate(QString &input, int &pos) const override;

private:
    TypedDateTime m_input;
};
