#pragma once

#include "GridColumn.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QVariant>

class DataGrid;
class Query;
class QDateEdit;
class QLineEdit;
class QPushButton;

// One filter condition: the rows of the named window's dataset whose field holds the value
// (texts) or lies in the range (numbers, dates).
struct TFieldList
{
    bool Active = true;
    QString FieldName;
    QString Caption;     // the column's title
    QString FormName;    // the window that owns the grid
    QString DataSetName; // the grid's query
    QVariant Low;
    QVariant High;
    FieldKind Kind = FieldKind::String; // how the values compare
};

// Narrows the rows of a grid by the column under the cursor, without a new query: asks for a
// value or a range and adds the condition to the grid's record filter. Conditions add up, live
// in one list for the whole program and stay in force across requeries until ClearFilter.
// Typed values are never part of any SQL: rows are tested in memory.
class TDbGridEhFilter : public QObject
{
    Q_OBJECT
public:
    explicit TDbGridEhFilter(QObject *parent = nullptr);

    DataGrid *DbGridEh() const { return m_grid; }
    void setDbGridEh(DataGrid *grid) { m_grid = grid; }

    void FilterByColumn();
    void ClearFilter();

    // The conditions of every grid of the program.
    static QList<TFieldList> &conditions();
    // The record test: every active condition of this window's dataset accepts the row.
    static bool RecordAccepted(const QString &formName, const QString &dataSetName, const Query &query,
                               int row);

    // The names a grid's conditions are filed under.
    static QString formNameOf(const DataGrid *grid);
    static QString dataSetNameOf(const DataGrid *grid);

private:
    void attachRecordTest();

    QPointer<DataGrid> m_grid;
};

// The dialog "查询条件": a keyword for a text column, a date range for a date column, a range
// for the other columns (checked against the column's kind).
class TFrmLookFor_GridEh : public QDialog
{
    Q_OBJECT
public:
    TFrmLookFor_GridEh(FieldKind kind, const QString &title, const QString &low, const QString &high,
                       QWidget *parent = nullptr);

    // After Accepted: the value (text columns) or the bounds, in order.
    QString low() const { return m_low; }
    QString high() const { return m_high; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void confirm();
    bool convertsTo(const QString &text) const;

    FieldKind m_kind;
    QLineEdit *m_value = nullptr; // text columns
    QLineEdit *m_from = nullptr;  // other columns
    QLineEdit *m_to = nullptr;
    QDateEdit *m_fromDate = nullptr; // date columns
    QDateEdit *m_toDate = nullptr;
    QPushButton *m_ok = nullptr;
    QString m_low;
    QString m_high;
};
