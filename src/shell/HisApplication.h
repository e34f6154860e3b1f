#pragma once

#include <QApplication>

// The program's application object. It is the last guard against exceptions: one that leaves an
// event handler is shown in an error box (the default error display) and the program goes on,
// so no exception crosses the event loop.
class HisApplication : public QApplication
{
    Q_OBJECT
public:
    HisApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Shows an exception that reached the event loop, as the default error display does.
    static void showException(const QString &message);
};
