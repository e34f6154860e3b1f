#pragma once

#include <QWidget>

class Query;
class QToolButton;

// The record navigator of the editing pages: first, prior, next and last row of a query. The
// buttons carry the names nbFirst, nbPrior, nbNext and nbLast, follow the query's position and
// are disabled together with the navigator. A move posts the row being edited first, as the
// query does.
class RecordNavigator : public QWidget
{
    Q_OBJECT
public:
    explicit RecordNavigator(QWidget *parent = nullptr);

    void setQuery(Query *query);
    Query *query() const { return m_query; }

public slots:
    void First();
    void Prior();
    void Next();
    void Last();
    // Enables the buttons that can move from the current row.
    void updateButtons();

signals:
    // The current row changed through the navigator.
    void moved();

protected:
    void changeEvent(QEvent *event) override;

private:
    QToolButton *button(const char *name, const QString &text, const QString &hint);
    void move(void (Query::*step)());

    Query *m_query = nullptr;
    QToolButton *m_first;
    QToolButton *m_prior;
    QToolButton *m_next;
    QToolButton *m_last;
};
