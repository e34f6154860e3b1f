/*
 * Runs a statement and holds all its rows as a client-side dataset with a current row. Open reads
 * every row into a RowStore, through a server Reader or an engine statement. Each Row keeps two
 * store slots, the values now and as read or last posted, plus a status. The state goes from
 * Inactive to Browse on opening, and to Edit or Insert while a row changes; moving the cursor
 * posts that change first. Posted changes are written at once through the update object, or, when
 * cached, kept until ApplyUpdates, CommitUpdates or CancelUpdates. Field is a query-and-column
 * handle on the current row.
 */
#include "Query.h"

#include "HisConnection.h"
#include "OracleFunctions.h"
#include "RowStore.h"
#include "UpdateSql.h"
#include "TextUtil.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <sqlite3.h>
#include <string_view>
#include <vector>

namespace {

// Parameter names of a statement as written (":NAME"), outside quoted texts and comments.
QStringList scanParamNames(const QString &sql)
{
    QStringList names;
    const int n = sql.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        // A quoted text is skipped up to its closing quote, and the outer ++i steps past it; in
        // 'it''s' the doubled quote simply closes one quoted run and opens the next. An unclosed
        // quote ends the scan.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const QChar quote = c;
            for (++i; i < n && sql.at(i) != quote; ++i) {
            }
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            // A line comment runs to the newline; the outer ++i then steps over the newline
            // itself.
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 1;
        } else if (c == QLatin1Char(':') && i + 1 < n &&
                   (sql.at(i + 1).isLetter() || sql.at(i + 1) == QLatin1Char('_')) &&
                   (i == 0 || sql.at(i - 1) != QLatin1Char(':'))) {
            // A name starts with a letter or underscore after a single colon. In "::x" neither
            // colon qualifies: the first is followed by a colon, the second is preceded by one.
            int j = i + 1;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_') ||
                             sql.at(j) == QLatin1Char('$') || sql.at(j) == QLatin1Char('#')))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            // Names differ only when they differ beyond case: ":Id ... :ID" yields one entry,
            // spelt as first written.
            bool seen = false;
            for (const QString &known : std::as_const(names))
                seen = seen || known.compare(name, Qt::CaseInsensitive) == 0;
            if (!seen)
                names << name;
            // Resumes just after the name, because the loop's ++i adds one.
            i = j - 1;
        }
    }
    return names;
}

} // namespace

// --- Field ---

QString Field::FieldName() const
{
    // An out-of-range column gives an empty name rather than throwing.
    return m_query->m_fieldNames.value(m_column);
}

QVariant Field::Value() const
{
    // Throws when the dataset is closed or has no current row; reads the current row's live slot.
    m_query->requireRow(m_column);
    return m_query->m_store->value(m_query->m_rows.at(m_query->m_current).values, m_column);
}

QVariant Field::OldValue() const
{
    m_query->requireRow(m_column);
    // The original slot holds the values as read, or as last written through Post or
    // CommitUpdates.
    return m_query->m_store->value(m_query->m_rows.at(m_query->m_current).original, m_column);
}

bool Field::IsNull() const
{
    // An empty dataset and an empty text both count as null, not only a NULL value.
    if (m_query->IsEmpty())
        return true;
    const QVariant v = Value();
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

QString Field::valueText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    // Whole doubles below 1e15 print without a fraction (3.0 gives "3"); any other double uses up
    // to 15 significant digits, so 2.5 gives "2.5".
    if (value.typeId() == QMetaType::Double) {
        const double d = value.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15);
    }
    if (value.typeId() == QMetaType::QDateTime)
        return OracleFunctions::dateToText(value.toDateTime());
    return value.toString();
}

QString Field::AsString() const
{
    // An empty dataset reads as empty texts, as the windows expect of a query with no rows.
    if (m_query->IsEmpty())
        return QString();
    return valueText(Value());
}

// The value as a number: NULL (and an empty dataset) is 0; a text that is not a number raises
// the error the windows expect of a conversion.
static double numberOf(const Field &field, const char *kind)
{
    // The text is trimmed before conversion, so " 12.5 " reads as 12.5; "abc" throws naming the
    // field.
    const QVariant v = field.IsNull() ? QVariant() : field.Value();
    if (v.isNull())
        return 0.0;
    bool ok = false;
    const double d = TextUtil::delphiTrim(v.toString()).toDouble(&ok);
    if (!ok)
        throw DbError(QStringLiteral("'%1' is not a valid %2 value for field '%3'")
                          .arg(v.toString(), QString::fromLatin1(kind), field.FieldName()));
    return d;
}

qint64 Field::AsInteger() const
{
    // Rounds half away from zero: 2.5 gives 3, -2.5 gives -3.
    return static_cast<qint64>(std::llround(numberOf(*this, "integer")));
}

double Field::AsFloat() const
{
    return numberOf(*this, "floating point");
}

QDateTime Field::AsDateTime() const
{
    // Tries a QDateTime value first, then the full date text, then an eight-digit yyyyMMdd text at
    // midnight; anything else, NULL included, gives an invalid QDateTime.
    if (m_query->IsEmpty())
        return QDateTime();
    const QVariant v = Value();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    const QString text = v.toString();
    if (OracleFunctions::isDateText(text))
        return OracleFunctions::dateFromText(text);
    const QDate d = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

bool Field::IsDate() const
{
    if (m_query->IsEmpty())
        return false;
    const QVariant v = Value();
    // Unlike AsDateTime, an eight-digit yyyyMMdd text does not count as a date here.
    return v.typeId() == QMetaType::QDateTime || OracleFunctions::isDateText(v.toString());
}

void Field::SetValue(const QVariant &value)
{
    // Goes through Query::setValue, which starts an edit when the dataset is browsing.
    m_query->setValue(m_column, value);
}

// --- Query ---

Query::Query(HisConnection *connection, QObject *parent)
    : QObject(parent), m_connection(connection), m_store(std::make_unique<RowStore>())
{
}

Query::~Query() = default;

HisConnection *Query::connection() const
{
    // Falls back to the default connection; the result can still be null, which callers check.
    return m_connection ? m_connection : HisConnection::defaultConnection();
}

void Query::setConnection(HisConnection *connection)
{
    // Closes first, so the dataset never holds rows read through another connection.
    Close();
    m_connection = connection;
}

void Query::SetSQL(const QString &sql)
{
    // Closing drops the rows; params are pruned to names the new text uses, e.g. with A and B set
    // and new SQL naming only :b, just B survives (keys are upper-case).
    Close();
    m_sql = sql;
    // Keep the values of parameters the new text still names.
    QVariantHash kept;
    for (const QString &name : scanParamNames(sql)) {
        const QString key = name.toUpper();
        if (m_params.contains(key))
            kept.insert(key, m_params.value(key));
    }
    m_params = kept;
}

void Query::AddSQL(const QString &line)
{
    // Goes through SetSQL, so appending a line also closes the dataset and prunes params.
    SetSQL(m_sql.isEmpty() ? line : m_sql + QLatin1Char('\n') + line);
}

void Query::setParam(const QString &name, const QVariant &value)
{
    // Keys are upper-cased, so ":id" and ":ID" share one value.
    m_params.insert(name.toUpper(), value);
}

QVariant Query::param(const QString &name) const
{
    return m_params.value(name.toUpper());
}

QStringList Query::paramNames() const
{
    return scanParamNames(m_sql);
}

void Query::Open()
{
    Open({}, {});
}

void Query::Open(const QStringList &computedFields, const RowComputer &compute)
{
    Close();
    try {
        // The store is sized for read and computed columns together; computed columns come after
        // the read ones, e.g. 3 read and 2 computed land at columns 3 and 4.
        readRows(int(computedFields.size()));
        const int read = int(m_fieldNames.size());
        for (const QString &name : computedFields)
            m_fieldNames << name.toUpper();
        if (compute && !computedFields.isEmpty()) {
            QVector<QVariant> values(computedFields.size());
            for (int r = 0; r < m_rows.size(); ++r) {
                // Each row's computer gets a fresh array of nulls, so a value it leaves unset
                // stays NULL.
                std::fill(values.begin(), values.end(), QVariant());
                compute(*this, r, values.data());
                for (int c = 0; c < values.size(); ++c)
                    m_store->set(m_rows.at(r).values, read + c, values.at(c));
            }
        }
    } catch (...) {
        // Close already ran, so the state is still Inactive; clearing rows, names and store leaves
        // nothing half-read behind.
        m_rows.clear();
        m_fieldNames.clear();
        m_store->reset(0);
        throw;
    }
    // Reached only when every row was read and computed.
    showRows();
}

void Query::readRows(int computed)
{
    m_fieldNames.clear();
    m_rows.clear();
    HisConnection *db = connection();
    if (!db)
        throw DbError(QStringLiteral("database is not connected"), m_sql);
    // The server path reads all rows at once through a Reader, which stores each cell itself.
    if (db->isServer()) {
        HisConnection::Reader reader(*db, m_sql, m_params, HisConnection::Reader::Rows::AllAtOnce);
        m_fieldNames = reader.columnNames();
        const int columns = int(m_fieldNames.size());
        m_store->reset(columns + computed);
        while (reader.next()) {
            const quint32 at = m_store->addRow();
            for (int c = 0; c < columns; ++c)
                reader.store(*m_store, at, c);
            // values and original share one slot until an edit; Edit copies before writing, so the
            // slot as read stays untouched.
            m_rows.append(Row{at, at, RowStatus::Unmodified});
        }
        return;
    }
    // The engine path prepares and binds, then releases the statement both on success and on any
    // exception.
    sqlite3_stmt *stmt = db->prepare(m_sql, m_params);
    try {
        db->bind(stmt, m_params, m_sql);
        db->beforeStep(stmt);
        const HisConnection::StatementRun run(*db);
        const int columns = sqlite3_column_count(stmt);
        for (int i = 0; i < columns; ++i)
            m_fieldNames << QString::fromUtf8(sqlite3_column_name(stmt, i)).toUpper();
        RowStore &store = *m_store;
        store.reset(columns + computed);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const quint32 at = store.addRow();
            for (int i = 0; i < columns; ++i) {
                // The cell's value is read where the engine holds it, with one call on the statement
                // (the connection is used by one thread at a time).
                sqlite3_value *cell = sqlite3_column_value(stmt, i);
                // Integers stay integers, floats go through the connection's readNumber with the
                // statement text, blobs become byte arrays and NULL cells are left unset in the
                // store.
                switch (sqlite3_value_type(cell)) {
                case SQLITE_INTEGER:
                    store.setInteger(at, i, sqlite3_value_int64(cell));
                    break;
                case SQLITE_FLOAT:
                    store.setNumber(at, i, db->readNumber(sqlite3_value_double(cell), m_sql));
                    break;
                case SQLITE_BLOB: {
                    const void *bytes = sqlite3_value_blob(cell);
                    store.set(
                        at, i,
                        QVariant(QByteArray(static_cast<const char *>(bytes), sqlite3_value_bytes(cell))));
                    break;
                }
                case SQLITE_NULL:
                    break;
                default: {
                    const char *bytes = reinterpret_cast<const char *>(sqlite3_value_text(cell));
                    store.setText(at, i, std::string_view(bytes, size_t(sqlite3_value_bytes(cell))));
                    break;
                }
                }
            }
            m_rows.append(Row{at, at, RowStatus::Unmodified});
        }
        // Any step result other than SQLITE_DONE raises the engine's error; statementDone runs
        // only after a complete read.
        if (rc != SQLITE_DONE)
            db->raiseEngineError(m_sql);
        db->statementDone();
    } catch (...) {
        db->release(stmt);
        throw;
    }
    db->release(stmt);
}

void Query::showRows()
{
    // Puts the cursor on the first row with bof set, and eof only when there are no rows; opened
    // is emitted before reset.
    m_deleted.clear();
    m_state = State::Browse;
    m_rowsAffected = 0;
    setCurrent(m_rows.isEmpty() ? -1 : 0);
    m_bof = true;
    m_eof = m_rows.isEmpty();
    emit opened();
    emit reset();
}

void Query::OpenRows(const QStringList &fieldNames, QVector<QVector<QVariant>> rows)
{
    Close();
    // Every row is checked before any is stored, so a row of the wrong width throws with the
    // dataset still closed.
    for (const QVector<QVariant> &values : std::as_const(rows))
        if (values.size() != fieldNames.size())
            throw DbError(QStringLiteral("A row of %1 values does not fit %2 fields")
                              .arg(values.size())
                              .arg(fieldNames.size()));
    m_store->reset(int(fieldNames.size()));
    m_rows.reserve(rows.size());
    for (QVector<QVariant> &values : rows) {
        const quint32 at = m_store->addRow();
        for (int c = 0; c < values.size(); ++c)
            m_store->set(at, c, values.at(c));
        // rows is taken by value, so each input row is freed as soon as it is copied into the
        // store.
        values = QVector<QVariant>();
        m_rows.append(Row{at, at, RowStatus::Unmodified});
    }
    for (const QString &name : fieldNames)
        m_fieldNames << name.toUpper();
    showRows();
}

void Query::ExecSQL()
{
    HisConnection *db = connection();
    if (!db)
        throw DbError(QStringLiteral("database is not connected"), m_sql);
    // Neither closes nor reads rows; only the affected-row count is recorded.
    m_rowsAffected = db->exec(m_sql, m_params);
}

void Query::Close()
{
    // Closing twice is harmless; squeeze also releases the row vector's memory.
    if (m_state == State::Inactive)
        return;
    m_state = State::Inactive;
    m_rows.clear();
    m_rows.squeeze();
    m_deleted.clear();
    m_fieldNames.clear();
    m_store->reset(0);
    m_current = -1;
    m_eof = m_bof = true;
    m_insertedAt = -1;
    emit closed();
    emit reset();
}

int Query::fieldIndex(const QString &name) const
{
    // Linear, case-insensitive search; the first match wins and -1 means none.
    for (int i = 0; i < m_fieldNames.size(); ++i)
        if (m_fieldNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Field Query::FieldByName(const QString &name)
{
    requireActive();
    const int i = fieldIndex(name);
    // Throws naming the missing field instead of returning an invalid Field.
    if (i < 0)
        throw DbError(QStringLiteral("没有字段%1").arg(name), m_sql);
    return Field(this, i);
}

// The user reads these (a window that reaches a line that is not there): in the program's
// language, naming the field where there is one.
void Query::requireActive() const
{
    if (m_state == State::Inactive)
        throw DbError(QStringLiteral("数据没有打开，不能进行此操作"), m_sql);
}

void Query::requireRow(int column) const
{
    requireActive();
    // A column without a name, such as one out of range, gives the message without a field.
    if (m_current >= 0 && m_current < m_rows.size())
        return;
    const QString field = m_fieldNames.value(column);
    throw DbError(field.isEmpty() ? QStringLiteral("没有记录，不能进行此操作")
                                  : QStringLiteral("没有记录，不能读写字段%1").arg(field),
                  m_sql);
}

void Query::setCurrent(int row)
{
    // Emits only on a real change, which is why callers set m_current to -2 first when the same
    // index must be announced again.
    if (m_current == row)
        return;
    m_current = row;
    emit currentChanged(row);
}

void Query::First()
{
    requireActive();
    // Posts a pending edit or insert first; if Post throws, the cursor does not move.
    if (m_state != State::Browse)
        Post();
    setCurrent(m_rows.isEmpty() ? -1 : 0);
    m_bof = true;
    m_eof = m_rows.isEmpty();
}

void Query::Last()
{
    requireActive();
    if (m_state != State::Browse)
        Post();
    // With no rows this sets the current row to -1.
    setCurrent(m_rows.size() - 1);
    m_eof = true;
    m_bof = m_rows.isEmpty();
}

void Query::Next()
{
    requireActive();
    if (m_state != State::Browse)
        Post();
    // At the last row the cursor stays and only eof is set: with 3 rows at row 2, Next leaves row
    // 2 with eof true.
    if (m_current + 1 < m_rows.size()) {
        setCurrent(m_current + 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_eof = true;
    }
}

void Query::Prior()
{
    requireActive();
    if (m_state != State::Browse)
        Post();
    // At the first row the cursor stays and only bof is set.
    if (m_current > 0) {
        setCurrent(m_current - 1);
        m_eof = false;
        m_bof = false;
    } else {
        m_bof = true;
    }
}

void Query::MoveTo(int row)
{
    requireActive();
    // Out-of-range rows are ignored silently; an edit is posted only when moving to a different
    // row.
    if (row < 0 || row >= m_rows.size())
        return;
    if (m_state != State::Browse && row != m_current)
        Post();
    setCurrent(row);
    m_bof = m_eof = false;
}

bool Query::Locate(const QString &field, const QVariant &value)
{
    requireActive();
    const int column = fieldIndex(field);
    if (column < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(field), m_sql);
    // Compares printed values, so an integer 3 matches a stored 3.0 since both print as "3"; the
    // first matching row becomes current.
    const QString wanted = Field::valueText(value);
    for (int r = 0; r < m_rows.size(); ++r) {
        if (Field::valueText(m_store->value(m_rows.at(r).values, column)) == wanted) {
            MoveTo(r);
            return true;
        }
    }
    return false;
}

// Grids and footers read every cell through these: a row is looked at in place, never copied.
QVariant Query::value(int row, int column) const
{
    // An out-of-range row gives a null QVariant.
    if (row < 0 || row >= m_rows.size())
        return QVariant();
    return m_store->value(m_rows.at(row).values, column);
}

bool Query::numberAt(int row, int column, double *number, bool *whole) const
{
    // False for an out-of-range row, and otherwise whatever the store answers for that cell.
    return row >= 0 && row < m_rows.size() && m_store->numberAt(m_rows.at(row).values, column, number, whole);
}

bool Query::textAt(int row, int column, std::string_view *utf8) const
{
    return row >= 0 && row < m_rows.size() && m_store->textAt(m_rows.at(row).values, column, utf8);
}

QVariant Query::oldValue(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return QVariant();
    return m_store->value(m_rows.at(row).original, column);
}

Query::RowStatus Query::rowStatus(int row) const
{
    // An out-of-range row reports Unmodified.
    return row < 0 || row >= m_rows.size() ? RowStatus::Unmodified : m_rows.at(row).status;
}

void Query::Edit()
{
    // In Edit or Insert this does nothing; the whole Row is saved so Cancel can restore its slots
    // and status.
    requireRow();
    if (m_state != State::Browse)
        return;
    m_editBackup = m_rows.at(m_current);
    // The edit writes a copy: the values as read (and as before the edit) stay where they are.
    m_rows[m_current].values = m_store->copyRow(m_editBackup.values);
    m_state = State::Edit;
}

void Query::Insert()
{
    requireActive();
    if (m_state != State::Browse)
        Post();
    // The new row goes before the current one, or at 0 when there is none; rowInserted is emitted
    // before the cursor moves to it.
    const Row row = newRow();
    const int at = m_current < 0 ? 0 : m_current;
    m_rows.insert(at, row);
    m_insertedAt = at;
    m_state = State::Insert;
    m_current = -2; // force the change signal
    emit rowInserted(at);
    setCurrent(at);
    m_eof = m_bof = false;
}

void Query::Append()
{
    requireActive();
    if (m_state != State::Browse)
        Post();
    m_rows.append(newRow());
    // The new row goes after the last one.
    m_insertedAt = m_rows.size() - 1;
    m_state = State::Insert;
    emit rowInserted(m_insertedAt);
    setCurrent(m_insertedAt);
    m_eof = m_bof = false;
}

Query::Row Query::newRow()
{
    Row row;
    // Two fresh slots: the original stays empty, so an inserted row has no old values.
    row.values = m_store->addRow();
    row.original = m_store->addRow();
    row.status = RowStatus::Inserted;
    return row;
}

void Query::setValue(int column, const QVariant &value)
{
    // Checks the row, then the column; browsing starts an edit, while Edit and Insert write
    // straight into the live slot.
    requireRow(column);
    if (column < 0 || column >= m_fieldNames.size())
        throw DbError(QStringLiteral("Field index %1 out of range").arg(column), m_sql);
    if (m_state == State::Browse)
        Edit();
    m_store->set(m_rows.at(m_current).values, column, value);
    emit fieldChanged(m_current, column);
    emit rowChanged(m_current);
}

void Query::writeThrough(const char *kind, const Row &row)
{
    // Fills hashes of new and old values by field name; a delete passes the old values as the new
    // ones too.
    if (!m_updateObject)
        throw DbError(QStringLiteral("Cannot modify a read-only dataset"), m_sql);
    QVariantHash newValues;
    QVariantHash oldValues;
    for (int i = 0; i < m_fieldNames.size(); ++i) {
        newValues.insert(m_fieldNames.at(i), m_store->value(row.values, i));
        oldValues.insert(m_fieldNames.at(i), m_store->value(row.original, i));
    }
    const QByteArray k(kind);
    // "insert" and "delete" choose their kinds; any other kind string is a modify.
    const UpdateSql::Kind updateKind = k == "insert"   ? UpdateSql::Kind::Insert
                                       : k == "delete" ? UpdateSql::Kind::Delete
                                                       : UpdateSql::Kind::Modify;
    if (updateKind == UpdateSql::Kind::Delete)
        newValues = oldValues;
    m_updateObject->apply(*connection(), updateKind, newValues, oldValues);
}

void Query::Post()
{
    if (m_state == State::Browse || m_state == State::Inactive)
        return;
    Row &row = m_rows[m_current];
    // An edit that changed no value stays Unmodified, yet without caching it is still written as a
    // modify.
    if (m_state == State::Edit && row.status == RowStatus::Unmodified &&
        !m_store->sameValues(row.values, row.original))
        row.status = RowStatus::Modified;
    if (!m_cached) {
        // Written at once: a failure leaves the row being edited, as it was typed.
        writeThrough(m_state == State::Insert || row.status == RowStatus::Inserted ? "insert" : "modify",
                     row);
        // After a successful write the original points at the live slot, so the next edit copies
        // again; a throw before this leaves the state as Edit or Insert.
        row.original = row.values;
        row.status = RowStatus::Unmodified;
    }
    // With caching the status stays Modified or Inserted for ApplyUpdates.
    m_state = State::Browse;
    m_insertedAt = -1;
    emit rowChanged(m_current);
}

void Query::Cancel()
{
    if (m_state == State::Edit) {
        // Restores the saved Row, so the copied slot from Edit is dropped from it.
        m_rows[m_current] = m_editBackup;
        m_state = State::Browse;
        emit rowChanged(m_current);
    } else if (m_state == State::Insert) {
        const int at = m_insertedAt;
        // Drops the inserted row and puts the cursor on the row now at that index, or on the last
        // row.
        m_rows.removeAt(at);
        m_state = State::Browse;
        m_insertedAt = -1;
        emit rowRemoved(at);
        m_current = -2;
        setCurrent(m_rows.isEmpty() ? -1 : qMin(at, m_rows.size() - 1));
        m_eof = m_bof = m_rows.isEmpty();
    }
}

void Query::Delete()
{
    requireRow();
    // Deleting a row being inserted only cancels the insert.
    if (m_state == State::Insert) {
        Cancel();
        return;
    }
    // A pending edit is cancelled first, so the row deleted is the row as before the edit.
    if (m_state == State::Edit)
        Cancel();
    const Row row = m_rows.at(m_current);
    // Without caching the delete is written first and a failure leaves the row in place; with
    // caching a row added by Insert is simply forgotten.
    if (!m_cached)
        writeThrough("delete", row);
    else if (row.status != RowStatus::Inserted)
        m_deleted.append(row);
    const int at = m_current;
    m_rows.removeAt(at);
    emit rowRemoved(at);
    m_current = -2;
    setCurrent(m_rows.isEmpty() ? -1 : qMin(at, m_rows.size() - 1));
    // eof is set when the deleted row was the last one: with 3 rows, deleting row 2 leaves row 1
    // current and eof true.
    m_eof = m_rows.isEmpty() || at >= m_rows.size();
    m_bof = m_rows.isEmpty();
}

bool Query::UpdatesPending() const
{
    // A pending edit or insert counts as well as any row whose status is not Unmodified.
    if (!m_deleted.isEmpty() || m_state == State::Insert || m_state == State::Edit)
        return true;
    for (const Row &row : m_rows)
        if (row.status != RowStatus::Unmodified)
            return true;
    return false;
}

void Query::ApplyUpdates()
{
    requireActive();
    // Posts the current edit first; deletes are written before modifies and modifies before
    // inserts, and a throw stops the later kinds with every status unchanged.
    Post();
    // Each kind of change runs as one statement prepared once for all its rows.
    QVector<const Row *> changed;
    const auto write = [this, &changed](UpdateSql::Kind kind) {
        if (changed.isEmpty())
            return;
        if (!m_updateObject)
            throw DbError(QStringLiteral("Cannot modify a read-only dataset"), m_sql);
        std::vector<QVector<QVariant>> held; // reserved: the rows below point into it
        held.reserve(size_t(changed.size()) * 2);
        std::vector<UpdateSql::RowValues> rows;
        for (const Row *row : std::as_const(changed)) {
            held.push_back(m_store->values(row->values));
            held.push_back(m_store->values(row->original));
            rows.push_back({&held[held.size() - 2], &held.back()});
        }
        m_updateObject->applyRows(*connection(), kind, m_fieldNames, rows);
        // Emptied so the next kind starts with no rows.
        changed.clear();
    };
    for (const Row &row : std::as_const(m_deleted))
        changed << &row;
    write(UpdateSql::Kind::Delete);
    for (const Row &row : std::as_const(m_rows))
        if (row.status == RowStatus::Modified)
            changed << &row;
    write(UpdateSql::Kind::Modify);
    for (const Row &row : std::as_const(m_rows))
        if (row.status == RowStatus::Inserted)
            changed << &row;
    write(UpdateSql::Kind::Insert);
}

void Query::CommitUpdates()
{
    // Marks every row as saved by making its original the live slot.
    m_deleted.clear();
    for (Row &row : m_rows) {
        row.original = row.values;
        row.status = RowStatus::Unmodified;
    }
}

void Query::CancelUpdates()
{
    if (m_state == State::Inactive)
        return;
    // Drops any pending edit or insert; inserted rows are discarded and others restored to their
    // originals, with deleted rows put back at the end rather than where they stood.
    Cancel();
    QVector<Row> restored;
    for (const Row &row : std::as_const(m_rows)) {
        if (row.status == RowStatus::Inserted)
            continue;
        Row back = row;
        back.values = back.original;
        back.status = RowStatus::Unmodified;
        restored.append(back);
    }
    for (Row row : std::as_const(m_deleted)) {
        row.values = row.original;
        row.status = RowStatus::Unmodified;
        restored.append(row);
    }
    m_rows = restored;
    m_deleted.clear();
    m_current = -2;
    // The cursor returns to the first row, as after opening.
    setCurrent(m_rows.isEmpty() ? -1 : 0);
    m_bof = true;
    m_eof = m_rows.isEmpty();
    emit reset();
}
