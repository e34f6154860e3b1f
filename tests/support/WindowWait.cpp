#include "WindowWait.h"
#include "WindowSystemKeys.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace WindowWait {

namespace {

// How often a request is asked again while it has not been granted.
constexpr int kAskAgainMs = 100;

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

} // namespace

bool takesKeys(QWidget *window)
{
    return window->isVisible() && QApplication::activeWindow() == window &&
           (!WindowSystemKeys::available() || WindowSystemKeys::hasKeyboard(window));
}

bool windowForKeys()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [](const QWidget *window) {
        return window->isVisible() && window->windowType() != Qt::Popup &&
               window->windowType() != Qt::ToolTip;
    });
}

bool until(const std::function<bool()> &done, const QString &what, const std::function<void()> &again)
{
    QElapsedTimer asked;
    asked.start();
    const bool came = QTest::qWaitFor(
        [&] {
            if (done())
                return true;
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
            return popup->isVisible() && QApplication::activePopupWidget() == popup &&
                   popup->windowHandle() && popup->windowHandle()->isExposed();
        },
        nameOf(popup) + QStringLiteral(" open"));
    if (!open)
        qWarning("%s; the open popup is %s", qPrintable(stateOf(popup)),
                 qPrintable(nameOf(QApplication::activePopupWidget())));
    return open;
}

QWidget *modalUp()
{
    QWidget *modal = nullptr;
    if (!until(
            [&modal] {
                modal = QApplication::activeModalWidget();
                return modal && takesKeys(modal);
            },
            QStringLiteral("a box or dialog with the keyboard"))) {
        qWarning("the modal window is %s", modal ? qPrintable(stateOf(modal)) : "none");
        return nullptr;
    }
    return modal;
}

void settle()
{
    if (WindowSystemKeys::available())
        WindowSystemKeys::waitForKeys(); // (it runs what the keys posted, too)
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace WindowWait
