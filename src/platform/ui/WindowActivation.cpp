/*
 * Raises and activates the window, then tries again after four growing delays while it is shown
 * but still not active.
 */
#include "WindowActivation.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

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
