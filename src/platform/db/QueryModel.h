#pragma once

#include <QAbstractTableModel>
#include <QPointer>

#include "Query.h"

// A table model over a Query for grids: one row per query row, one column per field.
// Editing a cell edits the query's row (cached when the query caches updates).
class QueryModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit QueryModel(Query *query, QObject *parent = nullptr);

    Query *query() const { return m_query; }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void setEditable(bool editable) { m_editable = editable; }

private:
    QPointer<Query> m_query;
    bool m_editable = false;
};
