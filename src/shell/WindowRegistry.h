#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// The window classes that can be created from their name: the main window opens working windows
// by name ("frmSB_RKDSR" creates the class "TfrmSB_RKDSR"), and the entries of its menus create
// their classes through it, so that no window needs to know another one's unit. Each subsystem
// registers its classes through a registration function of its own (registerStockForms(registry)
// and the like), called from the main window when it is first shown.
class WindowRegistry
{
public:
    // Makes a new, unshown window of the class; the caller owns it.
    using Factory = std::function<QWidget *()>;

    // Registers (or replaces) the class under its name, "T" + window name.
    void registerClass(const QString &className, const Factory &factory);
    template <typename Window> void registerClass(const QString &className)
    {
        registerClass(className, [] { return new Window; });
    }

    // Class names are compared without regard to case.
    bool isRegistered(const QString &className) const;
    // A new window of the class, named with the registered class name without its leading "T"
    // unless the class names itself; nullptr when the class is not registered. Exceptions of the
    // window's constructor reach the caller.
    QWidget *create(const QString &className) const;
    // The registered class names, in the order of registration.
    QStringList classNames() const { return m_order; }

private:
    struct Entry
    {
        QString className; // as registered
        Factory factory;
    };
    QHash<QString, Entry> m_entries; // keyed by upper-case class name
    QStringList m_order;
};
