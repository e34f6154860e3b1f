/*
 * Maps class names to factories in a hash keyed by the upper-cased name, keeping the names in
 * registration order. create looks names up without regard to case and names the new window after
 * the registered name minus its first character.
 */
#include "WindowRegistry.h"

#include <QWidget>

void WindowRegistry::registerClass(const QString &className, const Factory &factory)
{
    const QString key = className.toUpper();
    // Only a name not seen before is appended, so re-registering replaces the factory but keeps
    // the name's original place in the order.
    if (!m_entries.contains(key))
        m_order << className;
    m_entries.insert(key, Entry{className, factory});
}

bool WindowRegistry::isRegistered(const QString &className) const
{
    return m_entries.contains(className.toUpper());
}

QWidget *WindowRegistry::create(const QString &className) const
{
    const auto it = m_entries.constFind(className.toUpper());
    if (it == m_entries.cend())
        return nullptr;
    QWidget *window = it->factory();
    if (window && window->objectName().isEmpty())
        window->setObjectName(it->className.mid(1));
    return window;
}
