#pragma once

#include "GridColumn.h"
#include "Query.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QPointer>
#include <QVector>
#include <functional>

// Colours of one row; an invalid colour keeps the grid's own.
struct RowColors
{
    QColor background;
    QColor text;
};

// The table a DataGrid shows: one model column per grid column (bound to a query field by name),
// one model row per query row that passes the grid's record filter, in the order of the sort
// markers. Rows appended or inserted while editing stay where they were put until the next
// requery, filter or sort.
class DataGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using RecordFilter = std::function<bool(const Query &query, int queryRow)>;
    using RowColorFunction = std::function<RowColors(const Query &query, int queryRow)>;

    explicit DataGridModel(QObject *parent = nullptr);

    void setQuery(Query *query);
    Query *query() const { return m_query; }

    // Columns. Without columns of its own the grid shows every field of the query.
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }
    GridColumn &column(int column) { return m_columns[column]; }
    bool autoColumns() const { return m_autoColumns; }
    void moveColumn(int from, int to);
    void columnsEdited();             // after a change of a column's settings
    int fieldIndex(int column) const; // index of the bound field in the query; -1 when missing
    FieldKind kind(int column) const; // declared, or inferred from the values read

    // Rows shown.
    int queryRow(int row) const { return m_rows.value(row, -1); }
    int rowOf(int queryRow) const { return m_rowOf.value(queryRow, -1); }
    QVariant value(int row, int column) const;
    QString displayText(int row, int column) const;

    void setEditable(bool editable) { m_editable = editable; }
    bool editable() const { return m_editable; }

    void setRecordFilter(const RecordFilter &filter);
    bool hasRecordFilter() const { return static_cast<bool>(m_filter); }
    void refilter(); // tests every row again

    void setRowColors(const RowColorFunction &colors) { m_colors = colors; }
    void sortRows(); // by the columns' sort markers, in grid order (stable)
    // Off when the window re-queries in the markers' order: the rows then stay as read.
    void setSortInMemory(bool inMemory) { m_sortInMemory = inMemory; }

    // Footers, over the rows shown.
    QVariant footerValue(int column) const;
    QString footerText(int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    void footersChanged();
    // A database error while writing a value (a query that writes each row at once).
    void writeFailed(const QString &message);

private:
    void queryReset();
    void queryRowInserted(int queryRow);
    void queryRowRemoved(int queryRow);
    void queryRowChanged(int queryRow);
    void rebuildRows(); // filter, then sort, without model signals
    void sortRowList();
    void rebuildIndex();
    void bindColumns();
    void syncAutoColumns();
    FieldKind inferKind(int fieldIndex) const;
    // The rows shown or their values changed: sums, and the kinds of columns that had no values,
    // again when next asked.
    void footersInvalid();

    QPointer<Query> m_query;
    QList<GridColumn> m_columns;
    bool m_autoColumns = true;
    QVector<int> m_fieldOf;                 // per column: the query field index
    mutable QVector<FieldKind> m_kindCache; // per column; Unknown: not yet inferred
    mutable QVector<bool> m_withoutValues;  // per column: no row held a value when last looked at
    QVector<int> m_rows;                    // shown row -> query row
    QVector<int> m_rowOf;                   // query row -> shown row, -1 when filtered out
    RecordFilter m_filter;
    RowColorFunction m_colors;
    bool m_editable = false;
    bool m_sortInMemory = true;
    mutable QHash<int, double> m_footerSums; // query field -> its sum over the rows shown
};
