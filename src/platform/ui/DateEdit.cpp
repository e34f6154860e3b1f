/*
 * Date, date-time and time editors that accept a whole value typed as digits and separators,
 * instead of the toolkit's section-by-section editing. Date fields also get a calendar popup that
 * opens from the keyboard. TypedDateTime collects keys in m_typed, echoes them into the line edit
 * with its signals blocked, and relies on a Rules object: separator, complete, take and shown.
 * Each editor sends its keys, focus-out and Tab through its TypedDateTime first, and validate
 * answers Intermediate while typing so the toolkit leaves the text alone. DateCalendar installs
 * the calendar lazily and restores the value when the popup closes without a choice.
 */
#include "DateEdit.h"

#include "MessageDialogs.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace {

bool isDateSeparator(QChar c)
{
    // The characters accepted between year, month and day.
    return c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('/');
}

} // namespace

// --- typing ---------------------------------------------------------------------------------------

TypedDateTime::TypedDateTime(QLineEdit *line, Rules rules) : m_line(line), m_rules(std::move(rules))
{
}

void TypedDateTime::show()
{
    // Shown as typed; the field's own handling of its text (sections, cursor) stays out of it.
    const QSignalBlocker quiet(m_line);
    m_line->setText(m_typed);
    // The cursor goes to the end so the next key visibly appends.
    m_line->setCursorPosition(int(m_typed.size()));
    m_line->update();
}

void TypedDateTime::stop()
{
    // Drops the typed text without taking it, and shown puts the field's own value back.
    m_typing = false;
    m_retype = false;
    m_typed.clear();
    m_rules.shown();
}

bool TypedDateTime::takeTyped()
{
    const QString typed = m_typed;
    // Typing state is cleared before take runs, so validate no longer answers Intermediate when
    // take sets the new value. On refusal the old value is shown again and a message box appears.
    m_typing = false;
    m_retype = false;
    m_typed.clear();
    if (!m_rules.take(typed)) {
        m_rules.shown();
        MessageDialogs::showMessage(QStringLiteral("提示"), QStringLiteral("不是合法日期！"),
                                    QMessageBox::Information);
        return false;
    }
    m_rules.shown();
    return true;
}

bool TypedDateTime::keyPress(QKeyEvent *event)
{
    const QString text = event->text();
    const QChar c = text.size() == 1 ? text.at(0) : QChar();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (m_typing && event->matches(QKeySequence::SelectAll)) {
        // What is being typed is selected: the next digit starts it again.
        m_line->selectAll();
        m_retype = true;
        event->accept();
        return true;
    }
    // A digit starts or continues typing. A separator only continues it, and not right after
    // select-all. Ctrl and Alt combinations pass through.
    if (plain && (c.isDigit() || (m_typing && !m_retype && m_rules.separator(c)))) {
        if (!m_typing || m_retype) {
            m_typing = true;
            m_retype = false;
            m_typed.clear();
        }
        // Ten characters fit a full date written with separators, such as yyyy.mm.dd.
        if (m_typed.size() < 10)
            m_typed += c;
        show();
        // Completion takes the value without waiting for another key. For a day format, "20240105"
        // (eight digits) and "2024.1.05" (three parts, the last with two digits) both complete.
        if (m_rules.complete(m_typed))
            takeTyped();
        event->accept();
        return true;
    }
    // When nothing is being typed, any key that does not start typing gets the editor's normal
    // handling.
    if (!m_typing)
        return false;
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
        // Shift held for the ":" of a time, or the Alt of a button's key, ends nothing: the
        // key it goes with decides
        event->accept();
        return true;
    case Qt::Key_Backspace:
        if (m_retype)
            m_typed.clear(); // the selection goes
        m_retype = false;
        // Backspace removes the last character; removing the last one ends typing and shows the
        // stored value.
        m_typed.chop(1);
        if (m_typed.isEmpty())
            stop();
        else
            show();
        event->accept();
        return true;
    case Qt::Key_Escape:
        stop();
        event->accept();
        return true;
    default:
        if (!takeTyped()) {
            event->accept(); // the field keeps the focus after a refusal
            return true;
        }
        return false; // the key does its own work after the value is taken (Enter moves on)
    }
}

void TypedDateTime::focusOut()
{
    // Leaving the field takes what was typed. A refusal here restores the old value and shows the
    // message.
    if (m_typing)
        takeTyped();
}

// --- the calendar ---------------------------------------------------------------------------------

DateCalendar::DateCalendar(QDateTimeEdit *edit, std::function<void()> closed)
    : QObject(edit), m_edit(edit), m_closed(std::move(closed))
{
    // Parented to the edit, so it is deleted with it.
    edit->setCalendarPopup(true);
}

bool DateCalendar::keyPress(QKeyEvent *event)
{
    // The keypad flag is masked so F4 and Alt+Up/Down match from either keypad.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool opens =
        (event->key() == Qt::Key_F4 && modifiers == Qt::NoModifier) ||
        ((event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) && modifiers == Qt::AltModifier);
    if (!opens)
        return false;
    event->accept();
    // On a read-only field the key is still consumed, but nothing opens.
    if (!m_edit->isReadOnly())
        open();
    return true;
}

void DateCalendar::mousePress()
{
    // Installed before the base handler runs, so a click on the arrow opens this calendar rather
    // than the default one.
    prepare();
}

// The field's own calendar (the toolkit's, with its arrow, placed under the field), in Chinese, and
// told apart: a day chosen, or closed without a choice.
void DateCalendar::prepare()
{
    // Runs at most once per editor.
    if (m_calendar)
        return;
    m_calendar = new QCalendarWidget;
    m_calendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    // (Told before the calendar's own window hears of the choice and closes.)
    connect(m_calendar, &QCalendarWidget::activated, this, [this] { m_chosen = true; });
    connect(m_calendar, &QCalendarWidget::clicked, this, [this] { m_chosen = true; });
    m_edit->setCalendarWidget(m_calendar);
    // The filter on the popup window sees its Show and Hide events.
    m_calendar->window()->installEventFilter(this);
}

// Opened as a click on the field's arrow opens it: the toolkit offers no other way in.
void DateCalendar::open()
{
    prepare();
    QStyleOptionComboBox option;
    option.initFrom(m_edit);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    // The arrow's centre comes from the combo-box style geometry with the edit's own state, the
    // same place a user's click would land.
    const QPoint arrow = m_edit->style()
                             ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, m_edit)
                             .center();
    QMouseEvent press(QEvent::MouseButtonPress, arrow, m_edit->mapToGlobal(arrow), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_edit, &press);
}

bool DateCalendar::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_calendar || watched != m_calendar->window())
        return false;
    // On Show, the current value is remembered and the choice flag reset. On Hide, a change made
    // without a day being clicked or activated is undone.
    if (event->type() == QEvent::Show) {
        m_opened = m_edit->dateTime();
        m_chosen = false;
    } else if (event->type() == QEvent::Hide) {
        if (!m_chosen && m_edit->dateTime() != m_opened)
            m_edit->setDateTime(m_opened);
        // The closed callback is queued so it runs after the popup has finished hiding. Returning
        // false lets the popup handle every event itself.
        if (m_closed)
            QMetaObject::invokeMethod(this, m_closed, Qt::QueuedConnection);
    }
    return false;
}

// --- dates ----------------------------------------------------------------------------------------

namespace {

// A field that shows a time as well takes the typed day and keeps its time.
TypedDateTime::Rules dateRules(QDateTimeEdit *edit, const std::function<bool()> &withDay,
                               const std::function<void()> &shown)
{
    TypedDateTime::Rules rules;
    rules.separator = isDateSeparator;
    // Digits alone complete at full length: 8 with a day, 6 without. With separators, the text
    // completes once the expected number of parts is there and the last has two digits. For a
    // month format, "2024-3" waits and "2024-03" completes.
    rules.complete = [withDay](const QString &typed) {
        const QStringList parts = typed.split(QRegularExpression(QStringLiteral("[.\\-/]")));
        const int wanted = withDay() ? 3 : 2;
        if (parts.size() == 1)
            return typed.size() == (withDay() ? 8 : 6);
        return parts.size() == wanted && parts.last().size() == 2;
    };
    rules.take = [edit, withDay](const QString &typed) {
        // withDay is asked at each call, so a later change of display format is followed. Dates
        // outside the edit's range are refused like invalid ones.
        const QDate date = DateEdit::parseTyped(typed, withDay());
        if (!date.isValid() || date < edit->minimumDate() || date > edit->maximumDate())
            return false;
        edit->setDate(date);
        return true;
    };
    rules.shown = shown;
    return rules;
}

} // namespace

DateEdit::DateEdit(QWidget *parent) : DateEdit(QDate(2000, 1, 1), parent)
{
}

DateEdit::DateEdit(QDate date, QWidget *parent)
    : QDateEdit(date, parent),
      m_input(lineEdit(), dateRules(
                              this, [this] { return withDay(); },
                              [this] {
                                  // the field shows its date again
                                  lineEdit()->setText(textFromDateTime(dateTime()));
                                  // At the minimum date, a non-empty special value text is shown
                                  // instead of the date.
                                  if (this->date() == minimumDate() && !specialValueText().isEmpty())
                                      lineEdit()->setText(specialValueText());
                              })),
      m_calendar(new DateCalendar(this, [this] { emit calendarClosed(); }))
{
    setDisplayFormat(systemFormat());
}

QDate DateEdit::parseTyped(const QString &text, bool withDay)
{
    // Plain digits need exact widths, while separated forms allow one or two digits for month and
    // day. Without a day, the first of the month is used. An impossible date such as "2024/2/30"
    // gives an invalid QDate, which take refuses.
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
    // Typed entry needs an editable field and a four-digit year. A format with hours keeps the
    // toolkit's editing in this class.
    return !isReadOnly() && format.contains(QLatin1String("yyyy")) && !format.contains(QLatin1Char('H'));
}

bool DateEdit::withDay() const
{
    return displayFormat().contains(QLatin1Char('d'));
}

QValidator::State DateEdit::validate(QString &input, int &pos) const
{
    if (m_input.typing())
        return QValidator::Intermediate; // the typed text is ours until it is taken
    return QDateEdit::validate(input, pos);
}

void DateEdit::keyPressEvent(QKeyEvent *event)
{
    // Typed entry comes first, then the calendar keys, then the base editor.
    if (typesDates() && m_input.keyPress(event))
        return;
    if (m_calendar->keyPress(event))
        return;
    QDateEdit::keyPressEvent(event);
}

void DateEdit::mousePressEvent(QMouseEvent *event)
{
    m_calendar->mousePress();
    QDateEdit::mousePressEvent(event);
}

void DateEdit::focusOutEvent(QFocusEvent *event)
{
    m_input.focusOut();
    QDateEdit::focusOutEvent(event);
}

// Tab leaves the field as it leaves any other: it never steps through the year, month and day (a
// code typed on after an untouched date would land in it). A value being typed is taken first; a
// refused one keeps the field.
bool DateEdit::focusNextPrevChild(bool next)
{
    // Focus moves only when nothing is being typed or leave() returns true. Returning true in
    // every case keeps the spin box from using Tab to step through sections.
    if (!m_input.typing() || m_input.leave())
        QWidget::focusNextPrevChild(next);
    return true;
}

DateTimeEdit::DateTimeEdit(QWidget *parent)
    : QDateTimeEdit(parent),
      m_input(lineEdit(), dateRules(
                              this, [this] { return displayFormat().contains(QLatin1Char('d')); },
                              [this] { lineEdit()->setText(textFromDateTime(dateTime())); })),
      m_calendar(new DateCalendar(this))
{
    // The appended time puts 'H' in the format; unlike DateEdit, this class still types dates, and
    // setDate replaces only the day.
    setDisplayFormat(DateEdit::systemFormat() + QStringLiteral(" HH:mm:ss"));
}

QValidator::State DateTimeEdit::validate(QString &input, int &pos) const
{
    if (m_input.typing())
        return QValidator::Intermediate;
    return QDateTimeEdit::validate(input, pos);
}

void DateTimeEdit::keyPressEvent(QKeyEvent *event)
{
    if (!isReadOnly() && displayFormat().contains(QLatin1String("yyyy")) && m_input.keyPress(event))
        return;
    if (m_calendar->keyPress(event))
        return;
    QDateTimeEdit::keyPressEvent(event);
}

void DateTimeEdit::mousePressEvent(QMouseEvent *event)
{
    m_calendar->mousePress();
    QDateTimeEdit::mousePressEvent(event);
}

void DateTimeEdit::focusOutEvent(QFocusEvent *event)
{
    m_input.focusOut();
    QDateTimeEdit::focusOutEvent(event);
}

bool DateTimeEdit::focusNextPrevChild(bool next)
{
    if (!m_input.typing() || m_input.leave())
        QWidget::focusNextPrevChild(next);
    return true;
}

// --- times ----------------------------------------------------------------------------------------

namespace {

TypedDateTime::Rules timeRules(TimeEdit *edit, const std::function<void()> &shown)
{
    TypedDateTime::Rules rules;
    // ':' is the only separator. Four digits such as "1230", or "12:30", never complete by
    // themselves and are taken at the next other key.
    rules.separator = [](QChar c) { return c == QLatin1Char(':'); };
    rules.complete = [](const QString &typed) {
        const QStringList parts = typed.split(QLatin1Char(':'));
        if (parts.size() == 1)
            return typed.size() == 6;
        return parts.size() == 3 && parts.last().size() == 2;
    };
    rules.take = [edit](const QString &typed) {
        const QTime time = TimeEdit::parseTyped(typed);
        if (!time.isValid() || time < edit->minimumTime() || time > edit->maximumTime())
            return false;
        edit->setTime(time);
        return true;
    };
    rules.shown = shown;
    return rules;
}

} // namespace

TimeEdit::TimeEdit(QWidget *parent) : TimeEdit(QTime(0, 0), parent)
{
}

TimeEdit::TimeEdit(QTime time, QWidget *parent)
    : QTimeEdit(time, parent),
      m_input(lineEdit(), timeRules(this, [this] { lineEdit()->setText(textFromDateTime(dateTime())); }))
{
}

QTime TimeEdit::parseTyped(const QString &text)
{
    // The plain form needs two-digit pairs with seconds optional, and the written form allows one
    // or two digits per part. Missing seconds capture as empty, which toInt reads as 0. "9:30"
    // gives 09:30:00; "930" matches neither form and is invalid.
    static const QRegularExpression plain(QStringLiteral("^(\\d{2})(\\d{2})(\\d{2})?$"));
    static const QRegularExpression written(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?$"));
    QRegularExpressionMatch m = plain.match(text);
    if (!m.hasMatch())
        m = written.match(text);
    if (!m.hasMatch())
        return QTime();
    return QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

QValidator::State TimeEdit::validate(QString &input, int &pos) const
{
    if (m_input.typing())
        return QValidator::Intermediate;
    return QTimeEdit::validate(input, pos);
}

void TimeEdit::keyPressEvent(QKeyEvent *event)
{
    // Time fields have no calendar, so any editable format uses typed entry.
    if (!isReadOnly() && m_input.keyPress(event))
        return;
    QTimeEdit::keyPressEvent(event);
}

void TimeEdit::focusOutEvent(QFocusEvent *event)
{
    m_input.focusOut();
    QTimeEdit::focusOutEvent(event);
}

bool TimeEdit::focusNextPrevChild(bool next)
{
    if (!m_input.typing() || m_input.leave())
        QWidget::focusNextPrevChild(next);
    return true;
}
