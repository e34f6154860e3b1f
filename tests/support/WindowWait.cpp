/*
 * Implements the waits the window tests use. Each wait holds an UnansweredBoxes, which pushes onto
 * a shared stack what it waits for and the modal window already up. It then runs the program's
 * events through QTest::qWaitFor, marking each run of its check on a shared clock. A one-second
 * watch reads that clock: if no wait has checked for the full ceiling, a box opened later is
 * holding the innermost wait inside its own loop, so the watch fails the test and dismisses the
 * box. exposed, activate, hasKeyboard and popupOpen are built on until, and log the window's state
 * when it gives up.
 */
#include "WindowWait.h"
#include "WindowSystemKeys.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace WindowWait {

namespace {

// How often a request is asked again while it has not been granted.
constexpr int kAskAgainMs = 100;

// The object name, or the class name when it is empty, followed by the title when there is one: an
// unnamed QDialog titled Save gives QDialog "Save".
QString nameOf(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("none");
    const QString name = widget->objectName().isEmpty()
                             ? QString::fromLatin1(widget->metaObject()->className())
                             : widget->objectName();
    return widget->windowTitle().isEmpty() ? name
                                           : name + QStringLiteral(" \"%1\"").arg(widget->windowTitle());
}

// What the window has of it, for the message of a wait in vain.
QString stateOf(QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return QStringLiteral("%1: %2, %3, the active window is %4, %5")
        .arg(nameOf(window), window->isVisible() ? QStringLiteral("shown") : QStringLiteral("not shown"),
             handle && handle->isExposed() ? QStringLiteral("on the screen")
                                           : QStringLiteral("not on the screen"),
             nameOf(QApplication::activeWindow()),
             !WindowSystemKeys::available()          ? QStringLiteral("no X server")
             : WindowSystemKeys::hasKeyboard(window) ? QStringLiteral("the X server gives it the keys")
                                                     : QStringLiteral("the X server gives it no keys"));
}

// The waits under way, innermost last: what each waits for and the modal window up as it began.
struct Waiting
{
    QString what;
    // A QPointer so that a modal window deleted during the wait reads as null and is not mistaken
    // for a later one.
    QPointer<QWidget> modalBefore;
};
// One stack shared by all nested waits: the constructor appends, the destructor removes the last,
// so the innermost wait is always last.
QList<Waiting> &waiting()
{
    static QList<Waiting> list;
    return list;
}

// Restarted by every wait's check; its elapsed time says how long no check has run at all.
QElapsedTimer &sinceACheck()
{
    static QElapsedTimer timer;
    return timer;
}

// Answers, as Escape would, a box or dialog that came up inside the innermost wait and has held
// every wait up to the ceiling, and fails the test that left it unanswered.
void answerAHeldBox()
{
    // The watch fires every second but acts only when checks have stalled for the whole ceiling,
    // which a wait's own loop never allows while it runs.
    if (waiting().isEmpty() || sinceACheck().elapsed() < kCeilingMs)
        return;
    QWidget *modal = QApplication::activeModalWidget();
    // A modal window that was already up when the innermost wait began is not the one holding it.
    if (!modal || modal == waiting().last().modalBefore)
        return;
    const auto *box = qobject_cast<QMessageBox *>(modal);
    const QString shown = nameOf(modal) + (box ? QStringLiteral(" \"%1\"").arg(box->text()) : QString());
    const QString failure = QStringLiteral("while waiting for %1, %2 came up and nobody answered it in %3 s")
                                .arg(waiting().last().what, shown)
                                .arg(kCeilingMs / 1000);
    qWarning("%s: answered as Escape does", qPrintable(failure));
    QTest::qFail(qPrintable(failure), __FILE__, __LINE__);
    // Restarting the clock gives the next box the full ceiling before it is answered in turn.
    sinceACheck().restart(); // another that comes up after it has its own time
    if (box) {
        // The first of these buttons the box has is clicked: a Yes/No box gets No, a box with only
        // Ok gets Ok.
        for (const QMessageBox::StandardButton escape :
             {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok})
            if (QAbstractButton *button = box->button(escape)) {
                button->click();
                return;
            }
    }
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
    else
        modal->close();
}

QTimer &boxWatch()
{
    // Created once, on first use, as a child of qApp, so it is deleted along with the application.
    static QTimer *timer = [] {
        auto *t = new QTimer(qApp);
        t->setInterval(1000);
        QObject::connect(t, &QTimer::timeout, &answerAHeldBox);
        return t;
    }();
    return *timer;
}

} // namespace

UnansweredBoxes::UnansweredBoxes(const QString &what)
{
    // The clock starts here, so the ceiling counts from the start of this wait.
    waiting().append({what, QApplication::activeModalWidget()});
    checked();
    boxWatch().start();
}

UnansweredBoxes::~UnansweredBoxes()
{
    // Waits nest, so their destructors run innermost first and removeLast drops this one; the
    // watch stops only when no wait is left.
    waiting().removeLast();
    if (waiting().isEmpty())
        boxWatch().stop();
}

void UnansweredBoxes::checked()
{
    sinceACheck().start();
}

std::unique_ptr<QTimer> whenModalTakesKeys(const std::function<void(QWidget *)> &answer,
                                           const std::function<bool(QWidget *)> &which, bool everyOne)
{
    // The caller owns the timer, and destroying it ends the watch.
    auto watch = std::make_unique<QTimer>();
    watch->setInterval(10);
    QTimer *timer = watch.get();
    // Shared by the lambda's copies; invalid means this modal window has not been asked yet, so
    // the first request goes out at once.
    auto asked = std::make_shared<QElapsedTimer>();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer, which, everyOne, asked] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || (which && !which(modal)))
            return;
        if (!takesKeys(modal)) {
            const QWindow *handle = modal->windowHandle();
            // A hidden or unexposed window cannot be activated, and requests are spaced at least
            // 100 ms apart.
            if (modal->isVisible() && handle && handle->isExposed() &&
                (!asked->isValid() || asked->elapsed() >= kAskAgainMs)) {
                modal->activateWindow();
                asked->start();
            }
            return;
        }
        // Cleared so that, with everyOne, the next modal window is asked without delay.
        asked->invalidate();
        // Stopped before answer runs, because answer may enter a loop of its own in which this
        // timer would otherwise fire again.
        if (!everyOne)
            timer->stop();
        answer(modal);
    });
    watch->start();
    return watch;
}

bool takesKeys(QWidget *window)
{
    // With no X server, Qt's active window is the only test.
    return window->isVisible() && QApplication::activeWindow() == window &&
           (!WindowSystemKeys::available() || WindowSystemKeys::hasKeyboard(window));
}

bool windowForKeys()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Popups and tooltips do not count, because keys kept for a window are never given to them.
    return std::any_of(windows.cbegin(), windows.cend(), [](const QWidget *window) {
        return window->isVisible() && window->windowType() != Qt::Popup &&
               window->windowType() != Qt::ToolTip;
    });
}

bool until(const std::function<bool()> &done, const QString &what, const std::function<void()> &again)
{
    const UnansweredBoxes boxes(what);
    QElapsedTimer asked;
    asked.start();
    // qWaitFor runs events between calls of the check and returns false once the ceiling passes.
    const bool came = QTest::qWaitFor(
        [&] {
            UnansweredBoxes::checked();
            if (done())
                return true;
            // again first runs 100 ms after the wait began, and then at most once every 100 ms.
            if (again && asked.elapsed() >= kAskAgainMs) {
                again();
                asked.restart();
            }
            return false;
        },
        kCeilingMs);
    if (!came)
        qWarning("waited %d s in vain for %s", kCeilingMs / 1000, qPrintable(what));
    return came;
}

bool exposed(QWidget *window)
{
    const bool shown = until(
        [window] {
            return window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed();
        },
        nameOf(window) + QStringLiteral(" on the screen"));
    if (!shown)
        qWarning("%s", qPrintable(stateOf(window)));
    return shown;
}

bool activate(QWidget *window)
{
    // (On the screen first: what showing it set off has run before the keys go. Asked even when it
    // seems to have the keyboard: the toolkit's idea of the active window may lag the window system's.)
    if (!exposed(window))
        return false;
    // Asked once right away; until then repeats the request every 100 ms until the window takes
    // keys.
    window->activateWindow();
    const bool given = until([window] { return takesKeys(window); },
                             nameOf(window) + QStringLiteral(" to be given the keyboard"),
                             [window] { window->activateWindow(); });
    if (!given)
        qWarning("%s", qPrintable(stateOf(window)));
    return given;
}

bool hasKeyboard(QWidget *window)
{
    // No again argument, so the window is never asked; the program alone must give it the
    // keyboard.
    const bool given = until([window] { return takesKeys(window); },
                             nameOf(window) + QStringLiteral(" to have the keyboard"));
    if (!given)
        qWarning("%s", qPrintable(stateOf(window)));
    return given;
}

bool popupOpen(QWidget *popup)
{
    const bool open = until(
        [popup] {
            // Qt must report it as the active popup and the window system must also show it on
            // screen.
            return popup->isVisible() && QApplication::activePopupWidget() == popup &&
                   popup->windowHandle() && popup->windowHandle()->isExposed();
        },
        nameOf(popup) + QStringLiteral(" open"));
    if (!open)
        qWarning("%s; the open popup is %s", qPrintable(stateOf(popup)),
                 qPrintable(nameOf(QApplication::activePopupWidget())));
    return open;
}

void settle()
{
    if (WindowSystemKeys::available())
        WindowSystemKeys::waitForKeys(); // (it runs what the keys posted, too)
    QCoreApplication::processEvents();
    // processEvents leaves deleteLater requests unhandled here, so they are sent explicitly; the
    // second processEvents then runs whatever those deletions posted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace WindowWait
