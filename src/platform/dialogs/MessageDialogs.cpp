#include "MessageDialogs.h"
#include "WindowMnemonics.h"

#include "EngineMessage.h"
#include "FileDialog.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>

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

// The window that had the keyboard before a box or dialog was shown gets it back when it closes.
// A window manager whose keyboard follows the pointer (or a box without a parent window) leaves
// the keyboard nowhere when the box goes away: the user could not go on from the keyboard (the
// menus' letters would open nothing) until he clicked the window.
class KeyboardBack
{
public:
    // A box asked right after another (审核 then 是否打印) comes up before the window system has
    // given the keyboard back after the first: no window of the program has it then, and the
    // window the first box gave it back to is the one to give it back to again.
    explicit KeyboardBack(const QWidget *shown)
        : m_window(QApplication::activeWindow() ? QApplication::activeWindow() : lastGivenBack().data()),
          m_shown(shown)
    {
    }
    ~KeyboardBack()
    {
        if (!m_window || !m_window->isVisible() || m_window->isMinimized())
            return;
        lastGivenBack() = m_window;
        // A window that came up meanwhile (another dialog, a window the dialog opened) keeps it.
        if (QWidget *now = QApplication::activeWindow(); now && now != m_shown && now->isVisible())
            return;
        m_window->raise();
        m_window->activateWindow();
        // The window system may refuse that request when it comes before the closed window's
        // focus has gone back (the request carries the time of the last key): ask again while no
        // window of the program has the keyboard.
        for (const int delay : {50, 250})
            QTimer::singleShot(delay, m_window, [window = m_window] {
                if (window && window->isVisible() && !QApplication::activeWindow())
                    window->activateWindow();
            });
    }
    KeyboardBack(const KeyboardBack &) = delete;
    KeyboardBack &operator=(const KeyboardBack &) = delete;

private:
    static QPointer<QWidget> &lastGivenBack()
    {
        static QPointer<QWidget> window;
        return window;
    }

    QPointer<QWidget> m_window;
    QPointer<const QWidget> m_shown;
};

} // namespace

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
    QMessageBox box(message.icon, message.caption, message.text, message.buttons);
    const KeyboardBack keyboardBack(&box);
    if (message.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(message.defaultButton);
    if (!message.detail.isEmpty())
        box.setDetailedText(message.detail);
    if (!translated) {
        setChineseButtonTexts(box);
        for (QAbstractButton *button : box.buttons())
            if (box.buttonRole(button) == QMessageBox::ActionRole)
                button->setText(QStringLiteral("详细情况"));
    }
    return static_cast<QMessageBox::StandardButton>(box.exec());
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

int execDialog(QDialog &dialog)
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
    const KeyboardBack keyboardBack(&dialog);
    if (activeScript || offscreen()) {
        const QString title = QLatin1Char('"') + dialog.windowTitle() + QLatin1Char('"');
        const Script::Answer answer = Script::takeAnswer("Modal dialog without a queued handler", title);
        activeScript->m_dialogs.append(dialog.windowTitle());
        if (!answer.real) {
            if (!answer.handler)
                qFatal("Modal dialog %s where a message box was expected", qPrintable(title));
            dialog.show();
            answer.handler(dialog);
            if (dialog.isVisible())
                qFatal("Modal dialog %s left open by its test handler", qPrintable(title));
            return dialog.result();
        }
    }
    installStockTranslation();
    return dialog.exec();
}

Script::Script()
{
    if (activeScript)
        qFatal("Only one MessageDialogs::Script may be alive at a time");
    activeScript = this;
}

Script::~Script()
{
    if (!m_answers.isEmpty())
        qWarning("MessageDialogs::Script: %d queued answers were never used", int(m_answers.size()));
    activeScript = nullptr;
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
