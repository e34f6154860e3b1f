/*
 * Presents a Query's rows as a Qt table model. Each grid column is bound by field name to a query
 * field index in m_fieldOf. The rows shown are a filtered and optionally sorted list of query row
 * numbers in m_rows, with the reverse map in m_rowOf. Setting the query, the columns or the filter
 * resets the model in one order: sync automatic columns, bind them, rebuild the rows (filter, then
 * sort), then rebuild the index. The query's insert, remove and change signals patch m_rows in
 * place instead. Column kinds are inferred lazily and cached, footer sums are cached per field,
 * and footersInvalid drops the sums and the "no values" marks after any change.
 */
#include "DataGridModel.h"

#include "DbError.h"
#include "DisplayFormat.h"
#include "FieldFormats.h"
#include "Query.h"
#include "TextUtil.h"

#include <QDateTime>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

using FieldFormats::dateValue;
using FieldFormats::isDateValue;

// An invalid variant, a null one and an empty string all count as no value here; kind inference
// and sorting both use this one test.
bool isNull(const QVariant &v)
{
    return v.isNull() || !v.isValid() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

// A cell as a footer adds it: the number its text reads as. The text of a number keeps fifteen
// significant digits (Field::valueText), so a number is rounded to those without making the text.
double footerNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return double(v.toLongLong());
    // Whole numbers convert directly; only finite doubles take the rounding path below.
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            break;
        char text[32];
        // Fifteen significant digits with sign and exponent fit in the 32-byte buffer. For
        // example, 0.1 + 0.2 (0.30000000000000004) is written as "0.3" and reads back as 0.3, so a
        // sum matches the texts shown.
        const auto written = std::to_chars(text, text + sizeof text, d, std::chars_format::general, 15);
        double read = 0.0;
        std::from_chars(text, written.ptr, read);
        return read;
    }
    default:
        break;
    }
    return TextUtil::delphiTrim(Field::valueText(v)).toDouble();
}

} // namespace

QString fieldKindName(FieldKind kind)
{
    // Unknown and Other have no name and fall through to an empty string.
    switch (kind) {
    case FieldKind::String:
        return QStringLiteral("string");
    case FieldKind::SmallInt:
        return QStringLiteral("smallint");
    case FieldKind::Integer:
        return QStringLiteral("int");
    case FieldKind::Word:
        return QStringLiteral("word");
    case FieldKind::LargeInt:
        return QStringLiteral("Largeint");
    case FieldKind::Float:
        return QStringLiteral("float");
    case FieldKind::Currency:
        return QStringLiteral("currency");
    case FieldKind::DateTime:
        return QStringLiteral("date");
    case FieldKind::WideString:
        return QStringLiteral("widestring");
    case FieldKind::Unknown:
    case FieldKind::Other:
        break;
    }
    return QString();
}

DataGridModel::DataGridModel(QObject *parent) : QAbstractTableModel(parent)
{
}

void DataGridModel::setQuery(Query *query)
{
    // The whole rebind runs inside one reset, so views never see columns bound to the old query.
    // The old query's connections to this model are dropped first so its row signals stop patching
    // m_rows. Footers are invalidated after endResetModel so listeners read the new rows.
    beginResetModel();
    if (m_query)
        disconnect(m_query, nullptr, this, nullptr);
    m_query = query;
    if (query) {
        connect(query, &Query::reset, this, &DataGridModel::queryReset);
        connect(query, &Query::rowInserted, this, &DataGridModel::queryRowInserted);
        connect(query, &Query::rowRemoved, this, &DataGridModel::queryRowRemoved);
        connect(query, &Query::rowChanged, this, &DataGridModel::queryRowChanged);
    }
    syncAutoColumns();
    bindColumns();
    rebuildRows();
    endResetModel();
    footersInvalid();
}

void DataGridModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    // An empty list switches back to automatic columns, which syncAutoColumns then fills from the
    // query's fields.
    m_autoColumns = columns.isEmpty();
    syncAutoColumns();
    bindColumns();
    rebuildRows();
    endResetModel();
    footersInvalid();
}

void DataGridModel::moveColumn(int from, int to)
{
    // Moves that are out of range or do nothing are ignored. Only the bindings are redone: rows
    // keep the order their markers gave them until the next sort.
    if (from == to || from < 0 || to < 0 || from >= m_columns.size() || to >= m_columns.size())
        return;
    beginResetModel();
    m_columns.move(from, to);
    bindColumns();
    endResetModel();
    footersInvalid();
}

void DataGridModel::columnsEdited()
{
    // Every cell and header is signalled as changed without a reset, so the current cell and the
    // selection survive. bindColumns also empties the kind cache, so a changed field name or
    // declared kind takes effect.
    bindColumns();
    if (!m_columns.isEmpty() && !m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(m_rows.size() - 1, m_columns.size() - 1));
    emit headerDataChanged(Qt::Horizontal, 0, qMax(0, m_columns.size() - 1));
    footersInvalid();
}

// Columns follow the query's fields when the window gave none; kept while the fields stay.
void DataGridModel::syncAutoColumns()
{
    // Only automatic columns follow the query, and only while it is active.
    if (!m_autoColumns || !m_query || !m_query->Active())
        return;
    const QStringList fields = m_query->fieldNames();
    QStringList current;
    for (const GridColumn &c : std::as_const(m_columns))
        current << c.fieldName;
    // The same field names in the same order keep the existing columns along with any settings
    // given to them since. Otherwise they are replaced by one plain column per field.
    if (current == fields)
        return;
    m_columns.clear();
    for (const QString &f : fields)
        m_columns << GridColumn(f, QString());
}

void DataGridModel::bindColumns()
{
    // Both per-column vectors are sized to the column count before the early return. With no
    // active query, every column reads as unbound (-1) and kind() still finds a cache slot.
    // Clearing the kinds makes them inferred again.
    m_fieldOf.fill(-1, m_columns.size());
    m_kindCache.fill(FieldKind::Unknown, m_columns.size());
    if (!m_query || !m_query->Active())
        return;
    for (int c = 0; c < m_columns.size(); ++c)
        m_fieldOf[c] = m_query->fieldIndex(m_columns.at(c).fieldName);
}

int DataGridModel::fieldIndex(int column) const
{
    // A column out of range reads as unbound.
    return m_fieldOf.value(column, -1);
}

FieldKind DataGridModel::kind(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return FieldKind::Unknown;
    // A declared kind wins; otherwise the inferred kind is worked out once and cached in
    // m_kindCache.
    if (m_columns.at(column).kind != FieldKind::Unknown)
        return m_columns.at(column).kind;
    if (m_kindCache.value(column) == FieldKind::Unknown && fieldIndex(column) >= 0) {
        // A column with no value yet (a query opened empty, lines still to be typed, a list whose
        // column is empty down every row) is read as text for now and looked at again once the
        // rows or their values change, not at every cell painted.
        if (m_withoutValues.value(column))
            return FieldKind::String;
        const FieldKind inferred = inferKind(fieldIndex(column));
        if (inferred == FieldKind::Unknown) {
            // footersInvalid empties m_withoutValues, so it is sized again here before the mark is
            // set.
            m_withoutValues.resize(m_columns.size());
            m_withoutValues[column] = true;
            return FieldKind::String;
        }
        m_kindCache[column] = inferred;
    }
    return m_kindCache.value(column);
}

// The query reads values as the engine holds them: whole numbers, numbers, texts, date texts.
FieldKind DataGridModel::inferKind(int field) const
{
    FieldKind found = FieldKind::Unknown; // until a value is read
    bool any = false;
    // Scans every query row, not only the rows shown, and skips null values. The first value fixes
    // the kind. Text returns String at once and a byte array returns Other. If no row holds a
    // value, the result stays Unknown.
    for (int r = 0; r < m_query->RecordCount(); ++r) {
        double number;
        bool whole;
        FieldKind k;
        if (m_query->numberAt(r, field, &number, &whole)) {
            // a number as read, without making its QVariant (the rows may be many)
            k = whole ? FieldKind::Integer : FieldKind::Float;
        } else {
            const QVariant v = m_query->value(r, field);
            if (isNull(v))
                continue;
            // isDateValue is asked before the type tests, so whatever it accepts counts as
            // DateTime even when its type would fall to String.
            if (isDateValue(v))
                k = FieldKind::DateTime;
            else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
                k = FieldKind::Integer;
            else if (v.typeId() == QMetaType::Double)
                k = FieldKind::Float;
            else if (v.typeId() == QMetaType::QByteArray)
                return FieldKind::Other;
            else
                return FieldKind::String;
        }
        if (!any) {
            found = k;
            any = true;
        } else if (found != k) {
            // A mix of number kinds widens to Float, and any other mix gives String. For example,
            // 3, then 4.5, then a null gives Integer, then Float, with Float as the result.
            const bool numbers = isNumberKind(found) && isNumberKind(k);
            if (!numbers)
                return FieldKind::String;
            found = FieldKind::Float;
        }
    }
    return found;
}

void DataGridModel::setRecordFilter(const RecordFilter &filter)
{
    // An empty filter shows every row (see rebuildRows).
    m_filter = filter;
    refilter();
}

void DataGridModel::refilter()
{
    beginResetModel();
    rebuildRows();
    endResetModel();
    footersInvalid();
}

void DataGridModel::rebuildRows()
{
    // With no active query the list stays empty, and rebuildIndex sizes m_rowOf to zero. The
    // filter tests rows in query order, so m_rows is ascending before sorting. Model signals are
    // left to the callers.
    m_rows.clear();
    if (m_query && m_query->Active()) {
        const int n = m_query->RecordCount();
        m_rows.reserve(n);
        for (int r = 0; r < n; ++r)
            if (!m_filter || m_filter(*m_query, r))
                m_rows.append(r);
        sortRowList();
    }
    rebuildIndex();
}

void DataGridModel::rebuildIndex()
{
    // m_rowOf has one slot per query row, with -1 for rows not shown. For example, 5 records with
    // m_rows = {4, 1} give m_rowOf = {-1, 1, -1, -1, 0}. Entries out of range are skipped rather
    // than written.
    m_rowOf.fill(-1, m_query && m_query->Active() ? m_query->RecordCount() : 0);
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i) >= 0 && m_rows.at(i) < m_rowOf.size())
            m_rowOf[m_rows.at(i)] = i;
}

namespace {

// The value of one row under one sort marker, read once before sorting.
struct SortKey
{
    // Only the member that matches the column's kind is filled. A row not shown keeps null as
    // true.
    bool null = true;
    double number = 0.0;
    QDateTime date;
    QString text;
};

int compareKeys(const SortKey &a, const SortKey &b, FieldKind kind)
{
    // Empty values sort after the others ascending, as the hospital database sorts them.
    if (a.null || b.null)
        return a.null == b.null ? 0 : (a.null ? 1 : -1);
    // Gives a negative number, zero or a positive number. Numbers and dates compare by value;
    // anything else uses QString::compare, which is case-sensitive.
    if (isNumberKind(kind))
        return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    if (kind == FieldKind::DateTime)
        return a.date < b.date ? -1 : (a.date > b.date ? 1 : 0);
    return a.text.compare(b.text);
}

} // namespace

void DataGridModel::sortRowList()
{
    // Does nothing when the window sorts by re-querying or no query is set.
    if (!m_sortInMemory || !m_query)
        return;
    struct Marked
    {
        SortMarker marker;
        FieldKind kind;
        QVector<SortKey> keys; // by query row
    };
    QVector<Marked> marked;
    for (int c = 0; c < m_columns.size(); ++c) {
        const int field = fieldIndex(c);
        if (m_columns.at(c).sortMarker == SortMarker::None || field < 0)
            continue;
        // Keys are read once, for the rows shown only, into a vector indexed by query row, so the
        // comparator builds no QVariant. Unmarked and unbound columns are skipped.
        Marked m{m_columns.at(c).sortMarker, kind(c), QVector<SortKey>(m_query->RecordCount())};
        for (int r : std::as_const(m_rows)) {
            const QVariant v = m_query->value(r, field);
            SortKey &k = m.keys[r];
            k.null = isNull(v);
            if (k.null)
                continue;
            if (isNumberKind(m.kind))
                k.number = v.toDouble();
            else if (m.kind == FieldKind::DateTime)
                k.date = dateValue(v);
            else
                k.text = Field::valueText(v);
        }
        marked.append(std::move(m));
    }
    if (marked.isEmpty())
        return;
    // stable_sort keeps rows with equal keys in their prior order. Markers are tried in grid
    // column order, and the first nonzero comparison decides. Up negates the result, so Up sorts
    // descending and puts empty values first; any other marker sorts ascending.
    std::stable_sort(m_rows.begin(), m_rows.end(), [&marked](int a, int b) {
        for (const Marked &m : marked) {
            const int result = compareKeys(m.keys.at(a), m.keys.at(b), m.kind);
            if (result != 0)
                return (m.marker == SortMarker::Up ? -result : result) < 0;
        }
        return false;
    });
}

// Sorting keeps the current cell and the selection on the same rows.
void DataGridModel::sortRows()
{
    emit layoutAboutToBeChanged();
    // Uses a layout change rather than a reset. Each persistent index is remembered as a query row
    // and afterwards moved to that row's new position.
    const QModelIndexList before = persistentIndexList();
    QVector<int> queryRows;
    for (const QModelIndex &i : before)
        queryRows << queryRow(i.row());
    m_rows.clear();
    if (m_query && m_query->Active()) {
        // Rows filtered out stay out; new rows stay in.
        for (int r = 0; r < m_rowOf.size(); ++r)
            if (m_rowOf.at(r) >= 0)
                m_rows.append(r);
        sortRowList();
    }
    rebuildIndex();
    QModelIndexList after;
    for (int i = 0; i < before.size(); ++i) {
        // A query row no longer shown maps to -1, so its persistent index becomes invalid.
        const int row = rowOf(queryRows.at(i));
        after << (row < 0 ? QModelIndex() : index(row, before.at(i).column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
    footersInvalid();
}

void DataGridModel::queryReset()
{
    // Runs the same sequence as setQuery, with the connections left as they are.
    beginResetModel();
    syncAutoColumns();
    bindColumns();
    rebuildRows();
    endResetModel();
    footersInvalid();
}

void DataGridModel::queryRowInserted(int queryRow)
{
    // Stored query rows at or after the new one shift up by one, matching the query's renumbering.
    for (int &r : m_rows)
        if (r >= queryRow)
            ++r;
    // An appended row goes to the end; an inserted one before the row it was inserted at.
    int at = m_rows.size();
    // For example, m_rows = {0, 2, 3} and an insert at query row 2 shift to {0, 3, 4}. Query row 3
    // is at shown position 1, so the new row goes there, giving {0, 2, 3, 4}. If the next query
    // row is filtered out, the new row goes to the end. The filter and the sort markers are not
    // consulted.
    if (queryRow < m_query->RecordCount() - 1) {
        const int pushed = m_rows.indexOf(queryRow + 1);
        if (pushed >= 0)
            at = pushed;
    }
    beginInsertRows(QModelIndex(), at, at);
    m_rows.insert(at, queryRow);
    rebuildIndex();
    endInsertRows();
    footersInvalid();
}

void DataGridModel::queryRowRemoved(int queryRow)
{
    // A removed row that was filtered out sends no remove signals, but the numbers above it still
    // shift down. For example, m_rows = {4, 1, 2} with row 1 removed gives {3, 1}.
    const int at = m_rows.indexOf(queryRow);
    if (at >= 0)
        beginRemoveRows(QModelIndex(), at, at);
    if (at >= 0)
        m_rows.removeAt(at);
    for (int &r : m_rows)
        if (r > queryRow)
            --r;
    rebuildIndex();
    // endRemoveRows comes after rebuildIndex, so views that react see m_rowOf already matching
    // m_rows.
    if (at >= 0)
        endRemoveRows();
    footersInvalid();
}

void DataGridModel::queryRowChanged(int queryRow)
{
    // The whole shown row repaints. The row is not filtered or sorted again, and a row filtered
    // out only invalidates the footers.
    const int row = rowOf(queryRow);
    if (row >= 0 && !m_columns.isEmpty())
        emit dataChanged(index(row, 0), index(row, m_columns.size() - 1));
    footersInvalid();
}

QVariant DataGridModel::value(int row, int column) const
{
    const int field = fieldIndex(column);
    const int qrow = queryRow(row);
    // Gives an invalid QVariant when there is no query, the column is unbound or the row is out of
    // range.
    if (!m_query || field < 0 || qrow < 0)
        return QVariant();
    return m_query->value(qrow, field);
}

QString DataGridModel::displayText(int row, int column) const
{
    if (column < 0 || column >= m_columns.size())
        return QString();
    return FieldFormats::cellText(m_columns.at(column), kind(column), value(row, column));
}

int DataGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int DataGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns.size();
}

QVariant DataGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_query || index.column() >= m_columns.size())
        return QVariant();
    const GridColumn &c = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        // Check-box columns show no text; their state comes from CheckStateRole.
        return c.checkBox ? QVariant() : QVariant(displayText(index.row(), index.column()));
    case Qt::EditRole:
        // Editors get the raw value text, not the formatted display text.
        return Field::valueText(value(index.row(), index.column()));
    case Qt::CheckStateRole: {
        if (!c.checkBox)
            return QVariant();
        const QString raw = Field::valueText(value(index.row(), index.column()));
        // keyList's first entry is the checked value and its second the unchecked one. A missing
        // entry reads as an empty string, and a value that matches neither is PartiallyChecked.
        if (raw == c.keyList.value(0))
            return Qt::Checked;
        if (raw == c.keyList.value(1))
            return Qt::Unchecked;
        return Qt::PartiallyChecked;
    }
    case Qt::TextAlignmentRole: {
        if (c.alignment)
            return QVariant::fromValue(c.alignment | Qt::AlignVCenter);
        // Numbers align right unless the column maps values through keyList. An explicit alignment
        // keeps its horizontal part and is always centred vertically.
        const bool number = isNumberKind(kind(index.column())) && c.keyList.isEmpty();
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        if (!m_colors)
            return QVariant();
        // The colour callback gets the query row, not the shown row, and is called for each cell
        // and role.
        const RowColors colors = m_colors(*m_query, queryRow(index.row()));
        const QColor &color = role == Qt::BackgroundRole ? colors.background : colors.text;
        return color.isValid() ? QVariant(color) : QVariant();
    }
    default:
        return QVariant();
    }
}

bool DataGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Going through flags rejects edits when the model is not editable, the column is read-only or
    // unbound, or the role does not suit the column.
    if (!index.isValid() || !m_query || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const GridColumn &c = m_columns.at(index.column());
    QVariant stored = value;
    if (role == Qt::CheckStateRole) {
        if (!c.checkBox)
            return false;
        // A check state maps back to key text: Checked stores keyList[0], and any other state
        // stores keyList[1].
        stored = value.toInt() == Qt::Checked ? c.keyList.value(0) : c.keyList.value(1);
    } else if (role != Qt::EditRole) {
        return false;
    }
    // Empty text is stored as null, matching how isNull reads empty strings.
    if (stored.typeId() == QMetaType::QString && stored.toString().isEmpty())
        stored = QVariant();
    try {
        // setValue takes no row, so the record is positioned first. A DbError becomes writeFailed
        // and a false result rather than propagating.
        m_query->MoveTo(queryRow(index.row()));
        m_query->setValue(fieldIndex(index.column()), stored);
    } catch (const DbError &e) {
        emit writeFailed(e.message());
        return false;
    }
    return true;
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal display captions come from the columns; row headers and other roles use the
    // base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_columns.size())
        return m_columns.at(section).caption();
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid() || index.column() >= m_columns.size())
        return f;
    const GridColumn &c = m_columns.at(index.column());
    // Check-box columns become user-checkable instead of editable.
    if (m_editable && !c.readOnly && fieldIndex(index.column()) >= 0)
        f |= c.checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

QVariant DataGridModel::footerValue(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return QVariant();
    const GridColumn &c = m_columns.at(column);
    switch (c.footerKind) {
    case FooterKind::Text:
        return c.footerText;
    case FooterKind::Count:
        // Counts the rows shown, not the query's records.
        return static_cast<int>(m_rows.size());
    case FooterKind::Sum: {
        // footerField lets a column show the sum of another field. The cache is keyed by field, so
        // columns summing the same field share one sum.
        const int field = c.footerField.isEmpty() ? fieldIndex(column) : m_query->fieldIndex(c.footerField);
        if (field < 0)
            return 0.0;
        // The footer row is painted often and the rows may be many: a field's sum is kept until the
        // rows shown or their values change.
        const auto known = m_footerSums.constFind(field);
        if (known != m_footerSums.constEnd())
            return known.value();
        double sum = 0.0;
        for (int r : m_rows) {
            double number;
            bool whole;
            if (m_query->numberAt(r, field, &number, &whole))
                sum += whole ? number : footerNumber(QVariant(number));
            else
                sum += footerNumber(m_query->value(r, field));
        }
        m_footerSums.insert(field, sum);
        return sum;
    }
    case FooterKind::None:
        break;
    }
    return QVariant();
}

void DataGridModel::footersInvalid()
{
    // Called after every change to the rows or their values. The next kind() or footerValue call
    // looks again, and footersChanged tells the footer to repaint.
    m_footerSums.clear();
    m_withoutValues.clear();
    emit footersChanged();
}

QString DataGridModel::footerText(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return QString();
    const GridColumn &c = m_columns.at(column);
    const QVariant v = footerValue(column);
    // Sums use the column's footerFormat, or its number format when that is empty. Count and Text
    // show as plain text; for example, Count over 12 rows shows "12".
    if (c.footerKind == FooterKind::Sum)
        return DisplayFormat::formatFloat(
            c.footerFormat.isEmpty() ? FieldFormats::numberFormat(c) : c.footerFormat, v.toDouble());
    return v.toString();
}
