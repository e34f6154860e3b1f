#pragma once

#include <QObject>
#include <QPointer>

class DataGrid;
class QDialog;
class QListWidget;

// Lets the user choose which columns of a grid are shown, in the two-list dialog "设置选项".
// Only the visibility in memory changes; the order of the columns never does.
// Each list entry stands for its own column, so two columns with the same title are chosen
// one by one.
class TDBgridEhAgent : public QObject
{
    Q_OBJECT
public:
    explicit TDBgridEhAgent(QObject *parent = nullptr);
    ~TDBgridEhAgent() override;

    DataGrid *Source() const { return m_source; }
    void setSource(DataGrid *grid) { m_source = grid; }

    // Builds the dialog and records the grid's columns.
    void AgentCreate();
    // Shows the dialog (recording the columns afresh) and applies the choice. False when the
    // grid's window was closed meanwhile: the caller leaves the grid alone then.
    bool ShowOptions();

private:
    struct RecordedColumn
    {
        QString title;
        QString fieldName;
        int width = 0;
    };
    void buildDialog();
    void fillLists();
    void moveSelected(QListWidget *from, QListWidget *to);
    void moveAll(QListWidget *from, QListWidget *to);
    void apply();

    QPointer<DataGrid> m_source;
    QList<RecordedColumn> m_columns;
    QPointer<QDialog> m_dialog;
    QListWidget *m_available = nullptr;
    QListWidget *m_chosen = nullptr;
    bool m_created = false;
};
