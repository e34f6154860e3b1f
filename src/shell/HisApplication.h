#pragma once

#include <QApplication>

// The program's application object. It is the last guard against exceptions: one that leaves an
// event handler is shown in an error box (the default error display) and the program goes on,
// so no exception crosses the event loop. A statement that waits for another workstation shows
// the busy cursor while it waits.
class HisApplication : public QApplication
{
    Q_OBJECT
public:
    HisApplication(int &argc, char **argv);
    ~HisApplication() override;

    bool notify(QObject *receiver, QEvent *event) override;

    // Shows an exception that reached the event loop, as the default error display does.
    static void showException(const QString &message);

    // The busy cursor while a statement waits for another workstation's transaction (the hook of
    // BusyWait, installed by the constructor).
    static void showDatabaseWait(bool waiting);
};
