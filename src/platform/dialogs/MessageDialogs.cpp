#include "MessageDialogs.h"
#include "KeyQueue.h"
#include "ModalGuard.h"
#include "WindowActivation.h"
#include "WindowMnemonics.h"

#include "EngineMessage.h"
#include "FileDialog.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QPushButton>
#include <QTranslator>
#include <QWindow>

#include <algorithm>

namespace MessageDialogs {

namespace {

Script *activeScript = nullptr;

// The stock buttons read as on the Chinese Windows the users know (是/否/确定/取消): Qt's own
// Chinese translation when it is installed, otherwise the texts set on each box.
bool installStockTranslation()
{
    static const bool installed = [] {
        auto *translator = new QTranslator(qApp);
        if (translator->load(QStringLiteral("qtbase_zh_CN"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(translator);
            return true;
        }
        delete translator;
        return false;
    }();
    return installed;
}

void setChineseButtonTexts(QMessageBox &box)
{
    const struct
    {
        QMessageBox::StandardButton button;
        const char *text;
    } texts[] = {{QMessageBox::Yes, "是(&Y)"},
                 {QMessageBox::No, "否(&N)"},
                 {QMessageBox::Ok, "确定"},
                 {QMessageBox::Cancel, "取消"}};
    for (const auto &t : texts)
        if (QAbstractButton *b = box.button(t.button))
            b->setText(QString::fromUtf8(t.text));
}

QString describe(const Message &message)
{
    return QStringLiteral("caption \"%1\", text \"%2\"").arg(message.caption, message.text);
}

// The tests' display: nobody could answer a real box there.
bool offscreen()
{
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

// The window a box or dialog belongs to, and gets the keyboard back when it closes: the modal
// window open (every other window waits for it), else the active window, else the window the
// keyboard was last given back to. A box asked right after another (审核
// then 是否打印) comes up before the window system has given the keyboard back after the first: no
// window of the program is active then, and the window the first box gave it back to is the one.
// The box or dialog is transient for that window, so that the window manager keeps it in front
// of it; and the window that waits for a modal one is never raised over it.
QPointer<QWidget> &lastGivenBack()
{
    static QPointer<QWidget> window;
    return window;
}

bool canOwn(const QWidget *window, const QWidget *shown)
{
    return window && window != shown && window->isVisible() && !window->isMinimized() &&
           window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip;
}

QWidget *owningWindow(const QWidget *shown)
{
    QWidget *const candidates[] = {QApplication::activeModalWidget(), QApplication::activeWindow(),
                                   lastGivenBack().data()};
    for (QWidget *window : candidates)
        if (window && canOwn(window->window(), shown))
            return window->window();
    return nullptr;
}

// A dialog made without a parent window is made transient for its owner as it is shown (its
// window exists then, and the window system learns it before the window appears).
class TransientFor : public QObject
{
public:
    TransientFor(QWidget &shown, QWidget *owner) : m_shown(&shown), m_owner(owner)
    {
        if (owner && !shown.parentWidget())
            shown.installEventFilter(this);
    }
    ~TransientFor() override
    {
        if (m_shown)
            m_shown->removeEventFilter(this);
    }
    TransientFor(const TransientFor &) = delete;
    TransientFor &operator=(const TransientFor &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_shown && event->type() == QEvent::Show && m_owner && !m_shown->parentWidget())
            if (QWindow *window = m_shown->windowHandle())
                window->setTransientParent(m_owner->windowHandle());
        return false;
    }

private:
    QPointer<QWidget> m_shown;
    QPointer<QWidget> m_owner;
};

// The owner gets the keyboard back when the box or dialog closes (GiveKeyboardBack).
class KeyboardBack
{
public:
    KeyboardBack(QWidget *owner, const QWidget *shown) : m_window(owner), m_shown(shown) { WindowComing(); }
    ~KeyboardBack()
    {
        if (!m_window || !m_window->isVisible() || m_window->isMinimized())
            return;
        lastGivenBack() = m_window;
        GiveKeyboardBack(m_window, m_shown);
    }
    KeyboardBack(const KeyboardBack &) = delete;
    KeyboardBack &operator=(const KeyboardBack &) = delete;

private:
    QPointer<QWidget> m_window;
    QPointer<const QWidget> m_shown;
};

// The window system's time of the last key the user typed that the program has read (0: none yet,
// or keys that carry no time, as a test's own).
class TypedKeys : public QObject
{
public:
    static void watch()
    {
        static TypedKeys *watcher = nullptr;
        if (!watcher && qApp) {
            watcher = new TypedKeys(qApp);
            qApp->installEventFilter(watcher);
        }
    }
    static quint64 &last()
    {
        static quint64 time = 0;
        return time;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && event->spontaneous())
            if (const quint64 time = static_cast<QKeyEvent *>(event)->timestamp())
                last() = std::max(last(), time);
        return false;
    }

private:
    using QObject::QObject;
};

// Holds off the keys of the window system that reach a box in its first moment on the screen (see
// setFirstMoment): they were typed for the window it came up over, and a box is answered only once
// it was read. An application filter, so that it sees a key before the mnemonics, shortcuts and the
// box's own keys. (A dialog takes every key typed ahead: it is a window the user types into.)
class FirstMoment : public QObject
{
public:
    explicit FirstMoment(QWidget &shown) : m_shown(&shown), m_typedBefore(TypedKeys::last())
    {
        m_since.start();
        qApp->installEventFilter(this);
    }
    ~FirstMoment() override
    {
        if (qApp)
            qApp->removeEventFilter(this);
    }
    FirstMoment(const FirstMoment &) = delete;
    FirstMoment &operator=(const FirstMoment &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (!m_shown || !watched->isWidgetType())
            return false;
        if (watched == m_shown &&
            (type == QEvent::Show || (type == QEvent::WindowActivate && !m_hadKeyboard))) {
            m_hadKeyboard = type == QEvent::WindowActivate;
            m_since.start();
            return false;
        }
        // The window system's keys (and a test's keyboard) come marked as such, each after the
        // override Qt asks for first; a key the program sends itself comes unmarked and alone, and
        // is not held off.
        if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) ||
            (type == QEvent::KeyPress && !event->spontaneous()) ||
            static_cast<QWidget *>(watched)->window() != m_shown ||
            (m_since.elapsed() >= firstMoment() && !typedInTheMoment(*static_cast<QKeyEvent *>(event))))
            return false;
        event->accept(); // an override taken here leaves no shortcut to fire
        return true;
    }

private:
    // Typed, by the window system's clock, before the key that brought the box up or within the
    // first moment after it, whenever it comes.
    bool typedInTheMoment(const QKeyEvent &key) const
    {
        return m_typedBefore != 0 && key.timestamp() != 0 &&
               key.timestamp() < m_typedBefore + quint64(firstMoment());
    }

    QPointer<QWidget> m_shown;
    const quint64 m_typedBefore;
    QElapsedTimer m_since;
    bool m_hadKeyboard = false;
};

int &firstMomentMs()
{
    static int ms = kFirstMomentMs;
    return ms;
}

} // namespace

void setFirstMoment(int ms)
{
    firstMomentMs() = ms;
}

void watchTypedKeys()
{
    TypedKeys::watch();
}

int firstMoment()
{
    return firstMomentMs();
}

// The next queued answer; a fatal end when there is none (a script alive, or the offscreen display).
Script::Answer Script::takeAnswer(const char *missing, const QString &description)
{
    if (!activeScript || activeScript->m_answers.isEmpty())
        qFatal("%s: %s", missing, qPrintable(description));
    return activeScript->m_answers.takeFirst();
}

namespace {

// A database error in the user's words shows the window's own words and the sentence, with the
// engine's text (after the window's words) as the detail.
Message inUsersWords(const Message &given)
{
    Message message = given;
    QString shown;
    QString engineText;
    if (EngineMessage::shown(given.text, &shown, &engineText)) {
        message.text = shown;
        message.detail = given.detail.isEmpty() ? engineText : engineText + QLatin1Char('\n') + given.detail;
    }
    return message;
}

} // namespace

QMessageBox::StandardButton ask(const Message &given)
{
    const Message message = inUsersWords(given);
    bool real = !activeScript && !offscreen();
    if (!real) {
        const Script::Answer answer =
            Script::takeAnswer("Message box without a queued answer", describe(message));
        activeScript->m_messages.append(message);
        real = answer.real;
        if (!real) {
            if (answer.handler)
                qFatal("Message box where a dialog was expected: %s", qPrintable(describe(message)));
            if (!(message.buttons & answer.button))
                qFatal("Queued answer %d is not a button of the message box: %s", int(answer.button),
                       qPrintable(describe(message)));
            return answer.button;
        }
    }

    const bool translated = installStockTranslation(); // before the buttons are made
    QWidget *owner = owningWindow(nullptr);
    // The box is a child of its owner, which may go away while it is shown (and take the box).
    const QPointer<QMessageBox> box =
        new QMessageBox(message.icon, message.caption, message.text, message.buttons, owner);
    const KeyboardBack keyboardBack(owner, box);
    const FirstMoment heldOff(*box);
    if (message.defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(message.defaultButton);
    if (!message.detail.isEmpty())
        box->setDetailedText(message.detail);
    if (!translated) {
        setChineseButtonTexts(*box);
        for (QAbstractButton *button : box->buttons())
            if (box->buttonRole(button) == QMessageBox::ActionRole)
                button->setText(QStringLiteral("详细情况"));
    }
    const ModalLoops::Scope loop(*box, QApplication::focusWidget());
    const int chosen = box->exec();
    const QMessageBox::StandardButton escape = message.buttons & QMessageBox::Cancel ? QMessageBox::Cancel
                                               : message.buttons & QMessageBox::No   ? QMessageBox::No
                                                                                     : QMessageBox::Ok;
    if (!box || loop.closedWithItsWindow())
        return escape;
    delete box.data();
    return static_cast<QMessageBox::StandardButton>(chosen);
}

void showMessage(const QString &caption, const QString &text, QMessageBox::Icon icon, const QString &detail)
{
    Message message;
    message.caption = caption;
    message.text = text;
    message.icon = icon;
    message.buttons = QMessageBox::Ok;
    message.detail = detail;
    ask(message);
}

int execDialog(QDialog &dialog, const QWidget *worksOn)
{
    // A file dialog made another way may have listed a folder with Qt's own icon provider
    // already, which reads files: FileDialog is the only one.
    if (auto *files = qobject_cast<QFileDialog *>(&dialog); files && !qobject_cast<FileDialog *>(files)) {
        if (activeScript || offscreen())
            qFatal("File dialog \"%s\" not made as a FileDialog", qPrintable(dialog.windowTitle()));
        files->setOption(QFileDialog::DontUseNativeDialog);
        files->setIconProvider(FileDialog::iconProvider());
    }
    WindowMnemonics::install(); // Alt+letter of the dialog's captions, as in every window
    QWidget *owner = owningWindow(&dialog);
    const TransientFor transientFor(dialog, owner);
    const KeyboardBack keyboardBack(owner, &dialog);
    const QPointer<QDialog> shown(&dialog);
    const ModalLoops::Scope loop(dialog, QApplication::focusWidget(), worksOn);
    if (activeScript || offscreen()) {
        const QString title = QLatin1Char('"') + dialog.windowTitle() + QLatin1Char('"');
        const Script::Answer answer = Script::takeAnswer("Modal dialog without a queued handler", title);
        activeScript->m_dialogs.append(dialog.windowTitle());
        if (!answer.real) {
            if (!answer.handler)
                qFatal("Modal dialog %s where a message box was expected", qPrintable(title));
            // Shown as a modal dialog comes up: in front, with the keyboard, and the keys typed
            // from now on its own.
            dialog.show();
            KeyQueue::holdFor(&dialog);
            ActivateShownWindow(&dialog);
            answer.handler(dialog);
            if (!shown)
                return QDialog::Rejected;
            if (dialog.isVisible())
                qFatal("Modal dialog %s left open by its test handler", qPrintable(title));
            return loop.closedWithItsWindow() ? int(QDialog::Rejected) : dialog.result();
        }
    }
    installStockTranslation();
    const int result = dialog.exec();
    return loop.closedWithItsWindow() ? int(QDialog::Rejected) : result;
}

Script::Script()
{
    if (activeScript)
        qFatal("Only one MessageDialogs::Script may be alive at a time");
    activeScript = this;
    m_firstMoment = firstMoment();
    setFirstMoment(0); // a test's keys are meant for what is shown
}

Script::~Script()
{
    if (!m_answers.isEmpty())
        qWarning("MessageDialogs::Script: %d queued answers were never used", int(m_answers.size()));
    activeScript = nullptr;
    setFirstMoment(m_firstMoment);
}

void Script::answer(QMessageBox::StandardButton button)
{
    m_answers.append(Answer{button, {}, false});
}

void Script::handleDialog(const DialogHandler &handler)
{
    m_answers.append(Answer{QMessageBox::NoButton, handler, false});
}

void Script::showReal()
{
    m_answers.append(Answer{QMessageBox::NoButton, {}, true});
}

int Script::pending() const
{
    return m_answers.size();
}

} // namespace MessageDialogs
