#include "ModalGuard.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>

#include <memory>

struct ModalLoops::Loop
{
    QPointer<QWidget> shown;
    QPointer<QWidget> opener;
    QPointer<const QWidget> worksOn;
    bool closedWithItsWindow = false;
};

namespace {

bool liesWithin(const QWidget *widget, const QWidget *outer)
{
    return widget && outer && (widget == outer || outer->isAncestorOf(widget));
}

// Holds back the freeing of widgets while modal loops run, and closes the boxes and dialogs of a
// window held so.
class ModalHolder : public QObject
{
public:
    static ModalHolder &instance()
    {
        static ModalHolder *holder = new ModalHolder(qApp);
        return *holder;
    }

    void enter(const std::shared_ptr<ModalLoops::Loop> &loop)
    {
        if (m_loops.isEmpty())
            qApp->installEventFilter(this);
        m_loops.append(loop);
    }

    void leave(const std::shared_ptr<ModalLoops::Loop> &loop)
    {
        m_loops.removeOne(loop);
        if (!m_loops.isEmpty())
            return;
        qApp->removeEventFilter(this);
        // Freed now, once the handler that ran the outermost loop has returned.
        const QList<QPointer<QWidget>> held = std::exchange(m_held, {});
        for (const QPointer<QWidget> &widget : held)
            if (widget)
                widget->deleteLater();
    }

    bool goingAway(const QWidget *widget)
    {
        // Until it is freed, after the loops too: a handler asks once its loop has ended.
        m_goingAway.removeAll(QPointer<QWidget>());
        for (const QPointer<QWidget> &going : std::as_const(m_goingAway))
            if (liesWithin(widget, going))
                return true;
        return false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::DeferredDelete || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        for (const std::shared_ptr<ModalLoops::Loop> &loop : std::as_const(m_loops))
            if (liesWithin(widget, loop->shown))
                return false; // a part of a box or dialog still shown goes as usual
        if (!m_held.contains(widget))
            m_held.append(widget);
        if (!m_goingAway.contains(widget))
            m_goingAway.append(widget);
        // Its boxes and dialogs go with it, the innermost first.
        for (qsizetype i = m_loops.size() - 1; i >= 0; --i) {
            const std::shared_ptr<ModalLoops::Loop> loop = m_loops.at(i);
            if (!loop->shown || !(liesWithin(loop->shown, widget) || liesWithin(loop->opener, widget) ||
                                  liesWithin(loop->worksOn, widget)))
                continue;
            loop->closedWithItsWindow = true;
            if (auto *dialog = qobject_cast<QDialog *>(loop->shown.data()))
                dialog->reject();
            else
                loop->shown->close();
        }
        return true;
    }

private:
    using QObject::QObject;
    QList<std::shared_ptr<ModalLoops::Loop>> m_loops;
    QList<QPointer<QWidget>> m_held;      // to be freed once the loops have ended
    QList<QPointer<QWidget>> m_goingAway; // held so, until freed
};

} // namespace

ModalGuard::ModalGuard(std::initializer_list<const QWidget *> widgets)
{
    for (const QWidget *widget : widgets)
        m_widgets.append(widget);
}

bool ModalGuard::stillThere() const
{
    for (const QPointer<const QWidget> &widget : m_widgets)
        if (!widget || ModalLoops::goingAway(widget))
            return false;
    return true;
}

namespace ModalLoops {

Scope::Scope(QWidget &shown, QWidget *opener, const QWidget *worksOn)
    : m_loop(std::make_shared<ModalLoops::Loop>(ModalLoops::Loop{&shown, opener, worksOn}))
{
    ModalHolder::instance().enter(m_loop);
}

Scope::~Scope()
{
    ModalHolder::instance().leave(m_loop);
}

bool Scope::closedWithItsWindow() const
{
    return m_loop->closedWithItsWindow;
}

bool goingAway(const QWidget *widget)
{
    return ModalHolder::instance().goingAway(widget);
}

} // namespace ModalLoops
