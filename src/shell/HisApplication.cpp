/*
 * Runs the program's QApplication. The constructor installs the busy-cursor hook in BusyWait and
 * clears it in the destructor. notify wraps every event delivery so that an exception from a
 * handler is logged and shown through showException instead of unwinding through the event loop.
 */
#include "HisApplication.h"

#include "BusyWait.h"
#include "FieldSelection.h"
#include "HisPublic.h"

#include <QLoggingCategory>
#include <exception>

namespace {

Q_LOGGING_CATEGORY(lcApplication, "ostrel.shell.application")

} // namespace

HisApplication::HisApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // The hook is cleared again in the destructor, so BusyWait stops calling showDatabaseWait once
    // the application object is gone.
    BusyWait::setHook(&HisApplication::showDatabaseWait);
    FieldSelection::install(); // from the login on
}

HisApplication::~HisApplication()
{
    BusyWait::setHook({});
}

// Each call with true pushes the wait cursor and each call with false pops one, so the calls must
// come in pairs.
void HisApplication::showDatabaseWait(bool waiting)
{
    if (waiting)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

bool HisApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        showException(QString::fromUtf8(e.what()));
    } catch (...) {
        showException(QStringLiteral("Unknown exception"));
    }
    // Returning false reports an event whose handler threw as not handled.
    return false;
}

void HisApplication::showException(const QString &message)
{
    // ShowError runs a modal box, and events delivered during it can throw and reach this routine
    // again. The static flag keeps that nesting to a single box.
    static bool showing = false;
    qCWarning(lcApplication) << "Exception in an event handler:" << message;
    if (showing)
        return; // a second one while the box is up has been logged above
    showing = true;
    // Only std::exception from the box is caught here; anything else still leaves this routine,
    // after the flag has been set.
    try {
        ShowError(message);
    } catch (const std::exception &e) {
        qCCritical(lcApplication) << "The error box failed:" << e.what();
    }
    showing = false;
}
