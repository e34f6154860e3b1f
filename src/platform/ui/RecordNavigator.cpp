/*
 * Builds a row of four tool buttons that move a Query to its first, prior, next or last row, and
 * keeps their enabled state in step with that query. setQuery ties the navigator to one query at a
 * time: it listens to the query's currentChanged and reset signals and forgets the query when it
 * is destroyed. Each button goes through move, which does nothing on a missing or closed query and
 * emits moved only when RecNo really changed. updateButtons is the one place the enabled states
 * are worked out. It runs after every move, every query change or query signal, and every change
 * of the navigator's own enabled state.
 */
#include "RecordNavigator.h"

#include "Query.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>

RecordNavigator::RecordNavigator(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    // No margins or spacing, so the buttons sit edge to edge.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_first = button("nbFirst", QStringLiteral("|<"), QStringLiteral("第一条"));
    m_prior = button("nbPrior", QStringLiteral("<"), QStringLiteral("上一条"));
    m_next = button("nbNext", QStringLiteral(">"), QStringLiteral("下一条"));
    m_last = button("nbLast", QStringLiteral(">|"), QStringLiteral("最后一条"));
    connect(m_first, &QToolButton::clicked, this, &RecordNavigator::First);
    connect(m_prior, &QToolButton::clicked, this, &RecordNavigator::Prior);
    connect(m_next, &QToolButton::clicked, this, &RecordNavigator::Next);
    connect(m_last, &QToolButton::clicked, this, &RecordNavigator::Last);
    // With no query yet, active is false, so every button starts disabled.
    updateButtons();
}

QToolButton *RecordNavigator::button(const char *name, const QString &text, const QString &hint)
{
    auto *b = new QToolButton(this);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(hint);
    // layout() is the QHBoxLayout made in the constructor, so the buttons line up in the order
    // they are created.
    layout()->addWidget(b);
    return b;
}

void RecordNavigator::setQuery(Query *query)
{
    // Cuts every connection from the old query to this navigator, so a query no longer shown can
    // neither update the buttons nor clear m_query later.
    if (m_query)
        disconnect(m_query, nullptr, this, nullptr);
    m_query = query;
    if (m_query) {
        connect(m_query, &Query::currentChanged, this, &RecordNavigator::updateButtons);
        connect(m_query, &Query::reset, this, &RecordNavigator::updateButtons);
        // m_query is a raw pointer; without this it would dangle once the query is deleted.
        connect(m_query, &QObject::destroyed, this, [this] { m_query = nullptr; });
    }
    updateButtons();
}

void RecordNavigator::move(void (Query::*step)())
{
    if (!m_query || !m_query->Active())
        return;
    // RecNo is compared before and after the step, so a click that cannot move (Prior on row 0)
    // emits no moved.
    const int before = m_query->RecNo();
    (m_query->*step)();
    updateButtons();
    if (m_query->RecNo() != before)
        emit moved();
}

void RecordNavigator::First()
{
    move(&Query::First);
}

void RecordNavigator::Prior()
{
    move(&Query::Prior);
}

void RecordNavigator::Next()
{
    move(&Query::Next);
}

void RecordNavigator::Last()
{
    move(&Query::Last);
}

void RecordNavigator::updateButtons()
{
    // A disabled navigator, or one with no open query, uses row -1 and count 0, so all four
    // buttons go off. Example: row 0 of 3 enables Next and Last only; row 2 of 3 enables First and
    // Prior only.
    const bool active = m_query && m_query->Active() && isEnabled();
    const int row = active ? m_query->RecNo() : -1;
    const int count = active ? m_query->RecordCount() : 0;
    m_first->setEnabled(active && row > 0);
    m_prior->setEnabled(active && row > 0);
    m_next->setEnabled(active && row >= 0 && row + 1 < count);
    m_last->setEnabled(active && row >= 0 && row + 1 < count);
}

void RecordNavigator::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The buttons' own enabled flags are set explicitly, so they must be worked out again whenever
    // the navigator itself is enabled or disabled.
    if (event->type() == QEvent::EnabledChange)
        updateButtons();
}
