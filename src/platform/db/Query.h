#pragma once

#include "DbError.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <string_view>

class HisConnection;
class Query;
class RowStore;
class UpdateSql;

// One column of the current row of a Query: read it, or (while the query is being edited) set it.
// Field names are upper case and looked up case-insensitively.
class Field
{
public:
    Field(Query *query, int column) : m_query(query), m_column(column) {}

    QString FieldName() const;
    QVariant Value() const;
    QVariant OldValue() const; // the value before cached edits of this row
    bool IsNull() const;
    // Text of the value; an integral number reads without ".0" ("5", not "5.0"); NULL reads "".
    QString AsString() const;
    qint64 AsInteger() const;
    double AsFloat() const;
    QDateTime AsDateTime() const; // a date result ("YYYY-MM-DD HH:MM:SS") or a "YYYYMMDD" text
    bool IsDate() const;          // the value is a date (SYSDATE, TO_DATE, ADD_MONTHS, ...)

    void SetValue(const QVariant &value);
    void SetAsString(const QString &text) { SetValue(text); }
    void Clear() { SetValue(QVariant()); }

    static QString valueText(const QVariant &value);

private:
    Query *m_query;
    int m_column;
};

// A statement on a connection: its SQL text, named parameters, and (after Open) all its rows in
// memory with a current row. Optionally its row changes are cached and applied through an
// UpdateSql. Mirrors what the windows expect of a dataset: Open/Close/ExecSQL, First/Next/Eof,
// FieldByName, Edit/Insert/Append/Post/Delete/Cancel, ApplyUpdates/CommitUpdates/CancelUpdates.
class Query : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum class RowStatus { Unmodified, Modified, Inserted };

    explicit Query(HisConnection *connection = nullptr, QObject *parent = nullptr);
    ~Query() override;

    HisConnection *connection() const;
    void setConnection(HisConnection *connection);

    // SQL text. Setting it closes the query and forgets parameter values it no longer names.
    void SetSQL(const QString &sql);
    QString SQL() const { return m_sql; }
    void AddSQL(const QString &line); // appends a line, as SQL.Add does
    void ClearSQL() { SetSQL(QString()); }

    // Parameters, by name (":NAME" in the text), case-insensitive.
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    QStringList paramNames() const; // as written in the text, in order of first appearance

    void Open(); // runs the statement and reads every row; raises DbError
    // Opens with fields computed from each row read (amounts from the card in cents), kept beside
    // the fields read without another copy of the rows: `compute` gets the query and a row, whose
    // fields read it can read with value(), and sets the computed ones in `values`, in the order of
    // `computedFields`.
    using RowComputer = std::function<void(const Query &query, int row, QVariant *values)>;
    void Open(const QStringList &computedFields, const RowComputer &compute);
    // Opens on rows held in memory (the rows a stored procedure returns) instead of running the
    // SQL text: one value per field name in every row. Raises DbError for a row of another width.
    void OpenRows(const QStringList &fieldNames, QVector<QVector<QVariant>> rows);
    void ExecSQL(); // runs a statement that returns no rows; raises DbError
    void Close();
    bool Active() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    int RowsAffected() const { return m_rowsAffected; }

    // Columns.
    int FieldCount() const { return m_fieldNames.size(); }
    QStringList fieldNames() const { return m_fieldNames; }
    int fieldIndex(const QString &name) const; // -1 when missing
    Field FieldByName(const QString &name);    // raises DbError when missing
    Field Fields(int column) { return Field(this, column); }
    bool FindField(const QString &name) const { return fieldIndex(name) >= 0; }

    // Navigation.
    int RecordCount() const { return m_rows.size(); }
    bool IsEmpty() const { return m_rows.isEmpty(); }
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    int RecNo() const { return m_current; } // 0-based; -1 when empty
    void First();
    void Last();
    void Next();
    void Prior();
    void MoveTo(int row);
    bool Locate(const QString &field, const QVariant &value);

    // Row values (row index, column index), for models and grids.
    QVariant value(int row, int column) const;
    // The value as a number without making a QVariant, when it is a whole number or a number (as
    // value().toDouble() reads it; `whole`: value() gives a qint64); false for any other value
    // (empty, text, ...), which value() gives.
    bool numberAt(int row, int column, double *number, bool *whole = nullptr) const;
    // A text value as the engine gave it (UTF-8, valid until the rows change) without making a
    // QVariant; false for any other value.
    bool textAt(int row, int column, std::string_view *utf8) const;
    QVariant oldValue(int row, int column) const;
    RowStatus rowStatus(int row) const;

    // Editing. With cached updates the changes are kept until ApplyUpdates; without, Post and
    // Delete write through the update object at once.
    void setCachedUpdates(bool cached) { m_cached = cached; }
    bool CachedUpdates() const { return m_cached; }
    void setUpdateObject(UpdateSql *updateSql) { m_updateObject = updateSql; }
    UpdateSql *UpdateObject() const { return m_updateObject; }
    void Edit();
    void Insert(); // a new row before the current one
    void Append(); // a new row at the end
    void Post();
    void Cancel();
    void Delete();
    void setValue(int column, const QVariant &value); // edits the current row (starts Edit when browsing)
    bool UpdatesPending() const;
    void ApplyUpdates();  // deletes, then changes, then inserts, through the update object; raises DbError
    void CommitUpdates(); // forgets the applied changes
    void CancelUpdates(); // puts every row back as read

signals:
    void opened();
    void closed();
    void currentChanged(int row);
    void rowChanged(int row);
    // A value was set into the row (a field's change, before rowChanged): windows whose work
    // depends on which field was typed (the counted quantity or the counted amount) listen here.
    void fieldChanged(int row, int column);
    void rowInserted(int row);
    void rowRemoved(int row);
    void reset();

private:
    // A row of the data set: where its values and its values as read lie in the store (the same
    // place until it is edited: an edit writes a copy of its own).
    struct Row
    {
        quint32 values = 0;
        quint32 original = 0;
        RowStatus status = RowStatus::Unmodified;
    };
    friend class Field;
    void requireActive() const;
    void requireRow(int column = -1) const; // column: the field read or written, if any
    void setCurrent(int row);
    void showRows();             // the rows read, as the open data set
    void readRows(int computed); // runs the statement into the store, leaving `computed` cells free
    void writeThrough(const char *kind, const Row &row);
    Row newRow(); // empty values, as inserted

    HisConnection *m_connection = nullptr;
    QString m_sql;
    QVariantHash m_params;             // keyed by upper-case name
    QStringList m_fieldNames;          // upper case
    std::unique_ptr<RowStore> m_store; // the rows' values
    QVector<Row> m_rows;
    QVector<Row> m_deleted; // cached deletions, with their values as read
    State m_state = State::Inactive;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    int m_rowsAffected = 0;
    bool m_cached = false;
    UpdateSql *m_updateObject = nullptr;
    Row m_editBackup;      // the current row before Edit, for Cancel
    int m_insertedAt = -1; // row being inserted, for Cancel
};
