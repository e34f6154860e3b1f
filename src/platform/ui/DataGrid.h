#pragma once

#include "DataGridModel.h"
#include "GridColumn.h"

#include <QTableView>
#include <functional>

class Query;
class DataGridFooter;
class DataGridHeader;

// How an editable grid moves and adds lines from the keyboard. Entry windows switch on the
// appending rules and add their line checks through DataGrid::setLineCheck.
struct EditRules
{
    // Enter goes to the next visible column, passing over read-only ones except these fields.
    bool enterMovesColumns = true;
    QStringList enterStopFields;
    // Editable fields Enter passes over all the same (the user reaches them with Tab or the mouse).
    QStringList enterSkipFields;
    // Enter past the last column of the last line runs the line check and appends a line (of
    // another line, it goes on to the next one).
    bool appendOnEnterPastEnd = false;
    // The field Enter past the last column goes to on the next line that is there (empty: the
    // first column); an appended line still starts at its first column.
    QString enterNextLineField;
    // Down on the last line runs the line check and appends a line.
    bool appendOnDown = false;
    // Fields an appended line copies from the line just left.
    QStringList copyOnAppend;
    // Tab and Shift+Tab move one column, wrapping to the next or previous line; past the last
    // cell of the last line, or before the first of the first, they leave the grid for the next
    // or previous control.
    bool tabWraps = true;
    // Ctrl+Delete deletes the current line after a confirmation.
    bool ctrlDeleteDeletes = true;
    bool confirmDelete = true;
};

// The data grid of every window: a table over a Query whose columns are bound to fields by name,
// with titles, widths, visibility, order, alignment and display formats, footers, row colours,
// value-to-text maps, pick lists, check boxes, sort markers, a record filter, whole-row and
// multi-row selection, and editing with the keyboard rules of the entry windows.
//
// Column numbers are positions in the grid's column list (hidden columns included), which is
// also the order shown. Row numbers are rows as shown (after filter and sort); queryRow() turns
// one into the query's row.
class DataGrid : public QTableView
{
    Q_OBJECT
public:
    using RecordFilter = DataGridModel::RecordFilter;
    using RowColorFunction = DataGridModel::RowColorFunction;
    using KeyHook = std::function<bool(QKeyEvent *event)>;

    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    void setQuery(Query *query);
    Query *query() const;
    DataGridModel *gridModel() const { return m_model; }

    // --- columns ---
    void setColumns(const QList<GridColumn> &columns);
    QList<GridColumn> columns() const { return m_model->columns(); }
    int columnCount() const { return m_model->columns().size(); }
    const GridColumn &column(int column) const { return m_model->columns().at(column); }
    int columnIndexByField(const QString &fieldName) const; // case-insensitive; -1 when none
    void setColumnVisible(int column, bool visible);
    void setColumnWidth(int column, int width);
    void setColumnTitle(int column, const QString &title);
    void setColumnReadOnly(int column, bool readOnly);
    // Any other setting of a column (formats, lists, footer, ...).
    void updateColumn(int column, const std::function<void(GridColumn &)> &change);
    void moveColumn(int from, int to);
    FieldKind columnKind(int column) const { return m_model->kind(column); }

    // --- rows and cells ---
    int rowCount() const { return m_model->rowCount(); }
    int queryRow(int row) const { return m_model->queryRow(row); }
    int currentRow() const;
    int currentColumn() const;
    void setCurrentCell(int row, int column);
    // Moves the cursor to the column of the current row; with no current row (an empty grid), the
    // column the first line opens on.
    void setCurrentColumn(int column);
    QString cellText(int row, int column) const { return m_model->displayText(row, column); }
    QVariant cellValue(int row, int column) const { return m_model->value(row, column); }
    // Cells of the row that show a non-blank text, over the visible columns.
    int nonBlankCellCount(int row) const;
    // Where a cell is drawn, in this widget's coordinates (so an edit can be laid over it).
    QRect cellRect(int row, int column) const;
    QRect currentCellRect() const { return cellRect(currentRow(), currentColumn()); }

    // --- footers ---
    QVariant footerValue(int column) const { return m_model->footerValue(column); }
    QString footerText(int column) const { return m_model->footerText(column); }

    // --- look ---
    void setRowColors(const RowColorFunction &colors);

    // --- selection ---
    void setRowSelect(bool wholeRows);
    void setMultiSelect(bool multi); // implies whole rows
    // Query rows of the selected lines, in the order the user picked them.
    QList<int> selectedRows() const { return m_pickOrder; }

    // --- sorting ---
    SortMarker sortMarker(int column) const
    {
        return column >= 0 && column < columnCount() ? this->column(column).sortMarker : SortMarker::None;
    }
    void setSortMarker(int column, SortMarker marker);
    void clearSortMarkers();
    void setTitleSorting(bool enabled) { m_titleSorting = enabled; }
    // With a handler, a title click only sets the markers and calls it (the window re-queries);
    // without one the rows are sorted in memory.
    void setSortHandler(const std::function<void()> &handler);

    // --- record filter (kept across requeries) ---
    void setRecordFilter(const RecordFilter &filter) { m_model->setRecordFilter(filter); }
    void clearRecordFilter() { m_model->setRecordFilter(RecordFilter()); }
    bool hasRecordFilter() const { return m_model->hasRecordFilter(); }
    void refilter() { m_model->refilter(); }

    // --- editing ---
    void setReadOnly(bool readOnly);
    // Writes what the open cell editor holds into its cell and closes it: every save, check or
    // button that reads the lines calls it first, so that a value typed and not yet confirmed with
    // Enter counts as shown (CommitCellEditor for the views of other kinds).
    void CommitEditor();
    bool isReadOnly() const { return !m_model->editable(); }
    EditRules &editRules() { return m_rules; }
    void setEditRules(const EditRules &rules) { m_rules = rules; }
    // Runs before a line is appended; false keeps the grid where it is (the check has said why).
    void setLineCheck(const std::function<bool()> &check) { m_lineCheck = check; }
    // Sees every key pressed in the grid first (cell lookups); true when it took the key.
    void setKeyHook(const KeyHook &hook) { m_keyHook = hook; }
    // Runs the line check, appends a line copying the chosen fields, and puts the cursor in its
    // first column. False when the check refused or nothing could be appended.
    bool appendLine();
    // Deletes the current line (after the confirmation when the rules ask for one).
    bool deleteCurrentLine();

    // Handles a navigation or editing key as the grid's rules say; used by the cell editors too.
    // False for a key the grid leaves to others (Tab at the grid's edge among them).
    bool handleGridKey(int key, Qt::KeyboardModifiers modifiers);

    // Why the column refuses the text a typed key would make of the cell's (GridColumn::
    // typedFault); empty when it takes it. A refused key goes nowhere: its message is shown
    // (showTypedFault) and the cell keeps what it held before the typing, its editor closed.
    static QString typedFault(const GridColumn &column, const QString &textAfterKey);
    static void showTypedFault(const QString &fault);

signals:
    void lineAppended(int queryRow);
    // The cursor left a column for another one (the row may have changed too).
    void columnExited(int column);
    void sortMarkersChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void updateGeometries() override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    void applyColumnsToView();
    void fitColumns(int firstRow, int lastRow); // rows as shown
    void fitFooters();
    void showGrownWidths(bool sectionsOnly);
    void restoreCurrentFromQuery();
    void queryCurrentChanged(int queryRow);
    void titleClicked(int column);
    void sectionDragged(int oldVisual, int newVisual);
    void reportError(const QString &message) const;
    void moveEnter();
    bool moveTab(bool forward); // false at the grid's edge: nothing moved
    bool keyAllowed(const QKeyEvent *event) const;
    bool cellReadOnly(int column) const;
    QList<int> visibleColumns() const;
    int footerHeight() const;
    void shiftPickOrder(int queryRow, int delta);

    DataGridModel *m_model = nullptr;
    DataGridHeader *m_header = nullptr;
    DataGridFooter *m_footer = nullptr;
    EditRules m_rules;
    std::function<bool()> m_lineCheck;
    KeyHook m_keyHook;
    std::function<void()> m_sortHandler;
    bool m_titleSorting = true;
    QList<int> m_pickOrder;
    int m_lastColumn = 0;
    int m_wheelRemainder = 0;
    int m_freshRow = -1;    // query row of a just-appended line nobody typed in yet
    bool m_syncing = false; // moving the query's current row from the grid, or back
    bool m_applyingColumns = false;
    bool m_layingOut = false;
    bool m_fitting = false;
};

// Writes what the view's open cell editor holds into its cell and closes the editor; nothing when
// none is open.
void CommitCellEditor(QAbstractItemView *view);
