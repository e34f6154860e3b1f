#include "WindowActivation.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// Counts the windows of the program shown (and the boxes and dialogs asked for): a window given
// the keyboard back is not asked again for it once another one came up (a late request would take
// the keyboard from the window the user opened meanwhile).
int &shownSerial()
{
    static int serial = 0;
    return serial;
}

class WindowsShown : public QObject
{
public:
    static void watch()
    {
        static WindowsShown *watcher = nullptr;
        if (!watcher && qApp) {
            watcher = new WindowsShown(qApp);
            qApp->installEventFilter(watcher);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            const auto *widget = static_cast<const QWidget *>(watched);
            if (widget->isWindow() && widget->windowType() != Qt::Popup &&
                widget->windowType() != Qt::ToolTip)
                ++shownSerial();
        }
        return false;
    }

private:
    using QObject::QObject;
};

} // namespace

void ActivateShownWindow(QWidget *window)
{
    window->raise();
    window->activateWindow();
    for (const int delay : {50, 250, 600, 1500})
        QTimer::singleShot(delay, window, [window] {
            if (window->isVisible() && !window->isActiveWindow())
                window->activateWindow();
        });
}

void GiveKeyboardBack(QWidget *window, const QWidget *closing)
{
    if (!window || !window->isVisible() || window->isMinimized())
        return;
    // A window that came up meanwhile (another dialog, a window the closing one opened) keeps it.
    QWidget *now = QApplication::activeWindow();
    if (now && now != closing && now != window && now->isVisible())
        return;
    if (now != window) {
        window->raise();
        window->activateWindow();
    }
    // Each request notes its time on the window, and the window system's notice of that change
    // brings the program the server's time: a request refused for its old time is granted when
    // asked again. Asked every 50 ms for a second while no window of the program has the keyboard.
    WindowsShown::watch();
    const int serial = shownSerial();
    auto *timer = new QTimer(window);
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, window, [window, timer, serial, asked = 0]() mutable {
        if (++asked > 20 || serial != shownSerial() || !window->isVisible()) {
            timer->deleteLater();
            return;
        }
        if (!QApplication::activeWindow())
            window->activateWindow();
    });
    timer->start();
}

void WindowComing()
{
    ++shownSerial();
}
