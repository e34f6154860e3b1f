/*
 * Relays the Query's signals as model reset, change, insert and remove notices; it reads cells as
 * text through Field::valueText and writes an edit by making the row current and then setting the
 * value on the query.
 */
#include "QueryModel.h"

QueryModel::QueryModel(Query *query, QObject *parent) : QAbstractTableModel(parent), m_query(query)
{
    // The rows live in the query, so a reset only needs an empty begin/end pair; views then ask
    // for the counts again.
    connect(query, &Query::reset, this, [this] {
        beginResetModel();
        endResetModel();
    });
    // The whole row is repainted because rowChanged does not say which column changed.
    connect(query, &Query::rowChanged, this,
            [this](int row) { emit dataChanged(index(row, 0), index(row, columnCount() - 1)); });
    connect(query, &Query::rowInserted, this, [this](int row) {
        beginInsertRows(QModelIndex(), row, row);
        endInsertRows();
    });
    connect(query, &Query::rowRemoved, this, [this](int row) {
        beginRemoveRows(QModelIndex(), row, row);
        endRemoveRows();
    });
}

int QueryModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat, so a valid parent has no children; a query that has been destroyed leaves
    // the QPointer null, and the model then reads as empty.
    return parent.isValid() || !m_query ? 0 : m_query->RecordCount();
}

int QueryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_query ? 0 : m_query->FieldCount();
}

QVariant QueryModel::data(const QModelIndex &index, int role) const
{
    if (!m_query || !index.isValid())
        return QVariant();
    // Both roles give the text form, so an editor opens on "5" rather than on 5.0 for an integral
    // number.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return Field::valueText(m_query->value(index.row(), index.column()));
    return QVariant();
}

bool QueryModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_query || !index.isValid() || role != Qt::EditRole)
        return false;
    // Query::setValue edits the current row, so the row must be made current first.
    m_query->MoveTo(index.row());
    m_query->setValue(index.column(), value);
    return true;
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (m_query && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_query->fieldNames().value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags QueryModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (m_editable)
        f |= Qt::ItemIsEditable;
    return f;
}
