#pragma once

#include "BoundStatement.h"
#include "DateEdit.h"
#include "GridColumn.h"
#include "QueryCondition.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>

class DataGrid;
class Query;
class QDateEdit;
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QLineEdit;
class QHBoxLayout;
class QLabel;
class QPushButton;
class TDBgridEhAgent;
class TDbGridEhFilter;
class TExpandComboBox;
class TUserMaskEdit;

// What the filter panel holds when the list is queried.
struct QueryFilter
{
    QDate from; // date range, inclusive (today when the window has none)
    QDate to;
    QString typeId; // the value of the chosen type; empty for none (or for "all")
    QString number; // the typed number, trimmed; empty for none
    // The window's filled filter fields (AddTextCondition, AddValueRange, AddDateRange), every value
    // bound; a blank field adds nothing.
    QueryConditions conditions;
};

// A grid print: title, subtitle and the two footer lines of PrintGrid.
struct GridPrintTexts
{
    QString title;
    QString subtitle;
    QString footer;
    QString footer2;
};

// What a query window is: its filters, its statement, its columns and its print. The window adds
// its extras (its own buttons, more filter controls, actions on the current row) to the view the
// description builds.
struct QueryDescription
{
    // --- the filter panel, left to right ---
    // The caption drawn over the panel as its group ("查询(&S)"; its mnemonic puts the cursor in the
    // first filter); empty: a plain panel.
    QString filterCaption;
    QString dateLabel;        // caption of the date range ("登记日期"); empty: no date range
    QString typeLabel;        // caption of the type list ("入库类型"); empty: no type list
    QString typeSql;          // the list's values and names: "select id,name from ..."
    QString allTypesText;     // a first entry standing for every type ("<全部>"); empty: none
    QString numberLabel;      // caption of the number edit ("入库单号"); empty: none
    int numberLength = 10;    // the most digits a number has
    bool numberFirst = false; // the number before the date range (the cancel windows)
    // The window's own filter controls (AddFilterControl) in rows of this many under the panel's
    // first row; 0: all in the first row.
    int filterColumns = 0;

    // --- the list ---
    QString gridName = QStringLiteral("DBGridDJ");
    QString queryName = QStringLiteral("QueryDJ");
    // The list's statement for the filter; every filter value bound.
    std::function<BoundStatement(const QueryFilter &filter)> statement;
    // Opens the list with the statement when the window computes columns of its own after reading
    // (amounts in cents); none: the statement is opened as it stands.
    std::function<void(Query &list, const BoundStatement &statement)> openList;
    QList<GridColumn> columns;
    // The column a refresh finds the remembered row by; empty: the list starts at its first row.
    QString keyField;
    bool rowSelect = false;
    bool multiSelect = false;
    // Double click filters the rows by the clicked column; a title click re-sorts the statement
    // by the sort markers; every new query removes the filter.
    bool gridTools = false;
    QString emptyMessage; // told (information) when a query finds nothing; empty: nothing said

    // --- a detail grid following the current row (with a detail statement, or when asked for) ---
    bool detail = false;
    QString detailGridName = QStringLiteral("DBGridMX");
    QString detailQueryName = QStringLiteral("QueryMX");
    QList<GridColumn> detailColumns;
    // The detail's statement for the current row's key.
    std::function<BoundStatement(const QVariant &key)> detailStatement;

    // --- when the list is queried ---
    bool queryAtOpening = true;
    bool queryOnTypeChange = true;        // choosing, or Delete, in the type list
    bool queryOnNumberLeave = true;       // leaving the number edit (Enter goes on to the list)
    bool queryOnNumberEnter = false;      // Enter in the number edit queries (and stays)
    bool queryOnDateChange = true;        // a date picker closed on another date
    bool queryAfterDateCorrection = true; // ... also when the range had to be put right

    // --- the grid print of the list; none without a title function ---
    std::function<GridPrintTexts()> print;

    // --- filter fields that become conditions ---
    // Told before the query when a filled value bound is no number (the query does not run).
    QString numberMessage = QStringLiteral("非法数据，请输入数值型数据！");
    QString numberCaption = QStringLiteral("警告");
};

// A date range of a filter field: a check box that enables its label, its "至" and both pickers.
struct FilterDateRange
{
    QCheckBox *check = nullptr;
    QLabel *label = nullptr;
    QDateEdit *from = nullptr;
    QLabel *toLabel = nullptr;
    QDateEdit *to = nullptr;
};

// The body of a query window: a row of buttons, the filter panel, the list with its footers, an
// optional detail grid following the current row, and a status line. It queries with the bound
// statement of its description, returns to the remembered row after every query, corrects a
// reversed date range ("起始日期不能大于终止日期!", "终止日期不能小于起始日期!"), lets Delete clear
// and Space open the type list, moves on with Enter from filter to filter and on to the list,
// applies and saves the users' grid layouts, chooses columns, filters and re-sorts the rows, and
// prints the list. Working windows hold it through QueryWindow; a modal dialog may hold one itself.
class QueryView : public QWidget
{
    Q_OBJECT
public:
    QueryView(const QueryDescription &description, QWidget *parent);
    ~QueryView() override;

    const QueryDescription &description() const { return m_description; }
    // The statements, for a window that builds them from its own state once it exists.
    void SetStatements(const std::function<BoundStatement(const QueryFilter &)> &statement,
                       const std::function<BoundStatement(const QVariant &key)> &detailStatement = {});

    // --- the buttons, left to right (or put before the button given) ---
    QPushButton *AddButton(const QString &name, const QString &caption, QWidget *before = nullptr);
    QFrame *PanelTool = nullptr;

    // --- the filter panel ---
    QFrame *PanelFilter = nullptr;
    DateEdit *DtpQSRQ = nullptr; // always there; shown with the date range
    DateEdit *DtpZZRQ = nullptr;
    TExpandComboBox *CmbLX = nullptr; // with a type list
    TUserMaskEdit *EdtDH = nullptr;   // with a number edit
    // Appends a captioned control to the panel (without a caption it takes the caption's place
    // too); it takes its place in the Enter order.
    void AddFilterControl(const QString &caption, QWidget *control);
    // Enter in the control goes to the first of these that is shown and enabled (the field of
    // the mode chosen), before the panel's own order; with an action, that runs first (a refresh).
    void SetEnterNext(QWidget *control, const QList<QWidget *> &next, std::function<void()> action = {});
    QueryFilter Filter() const;

    // --- filter fields that become bound conditions (QueryFilterFields.cpp) ---
    // A field whose text, when not blank, adds "column = the text as typed" (blanks included).
    void AddTextCondition(const QString &caption, QLineEdit *edit, const QString &column);
    void AddComboCondition(const QString &caption, QComboBox *combo, const QString &column);
    // Two value edits "caption ... 至": a filled one adds column >= (<=) its value, bound as a
    // number. Keys other than digits, ".", Backspace and Enter are discarded, and a text that is no
    // number is told ("非法数据，请输入数值型数据！") and emptied; the query checks them again.
    QPair<QLineEdit *, QLineEdit *> AddValueRange(const QString &caption, const QString &fromName,
                                                  const QString &toName, const QString &column);
    // A date range under a check box: while checked it adds fromColumn >= the first date and
    // toColumn <= the last, both as "YYYYMMDD". Both pickers start at today.
    FilterDateRange AddDateRange(const QString &checkName, const QString &checkCaption, const QString &label,
                                 const QString &fromName, const QString &toName, const QString &fromColumn,
                                 const QString &toColumn);
    // The conditions of the filled fields (a value bound that is no number is left out).
    QueryConditions FieldConditions() const;
    // Whether every filled value bound is a number; otherwise tells the description's message,
    // focuses the edit and gives false.
    bool CheckValueBounds();
    // Empties the text fields, combos and value bounds (the date boxes stay).
    void ClearFilterFields();
    // The list as the report page "报表" (TfrmMZSF_PreviewSFRBB): the user's page, the title, the
    // grid's visible columns, the user as preparer; previewed. A failure tells
    // "系统出现故障!请稍后重试!".
    void PrintReport(const QString &title, const DataGrid *grid = nullptr);
    // Filters the rows by the grid's current column (with grid tools).
    void FilterByColumn();

    // --- the list and its detail ---
    DataGrid *Grid = nullptr;
    Query *List = nullptr;
    DataGrid *DetailGrid = nullptr; // nullptr without a detail
    Query *Detail = nullptr;
    QLabel *StatusBar1 = nullptr;

    // The key of the current row (null when the list is empty or has no key field).
    QVariant CurrentKey() const { return m_currentKey; }
    // A column of the current row as text ("" when the list is empty).
    QString CurrentText(const QString &field) const;
    // Forgets the remembered row: the next query starts at its first row.
    void ForgetCurrent() { m_rememberedKey = QVariant(); }
    void SetStatusText(const QString &text);

    // Opens the filter panel's first showing: both dates today, the type list filled, the saved
    // grid layouts of the window applied, and the list queried when the description says so.
    void Prepare();

public slots:
    // Queries the list with the current filter, returns to the remembered row and opens its
    // detail; removes a row filter first (grid tools). A failure shows the error dialog.
    void Refresh();
    void DtpQSRQCloseUp();
    void DtpZZRQCloseUp();
    // The column chooser of the grid (the detail grid when there is one), then its layout saved.
    void ChooseColumns();
    // The list printed through PrintGrid with the description's texts.
    void PrintList();
    // Every row shown again (grid tools): the filter by a column removed.
    void ClearRowFilter();

signals:
    // A query is about to run.
    void aboutToRefresh();
    // The current row changed (also to none, and after every query); CurrentKey() is current.
    void rowMoved();
    // A query has run (also one that failed).
    void refreshed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFilterPanel();
    void fillTypeList();
    void currentRowChanged();
    void openDetail();
    void enterFrom(QWidget *control);
    void resort();
    // The window whose name keys the saved grid layouts: the one holding the view (a window in
    // the main window's workspace is no window of its own to Qt).
    QWidget *layoutOwner() const { return m_owner ? m_owner : const_cast<QueryView *>(this); }

    QueryDescription m_description;
    QWidget *m_owner = nullptr;
    QHBoxLayout *m_toolRow = nullptr;
    QHBoxLayout *m_filterRow = nullptr;
    QGridLayout *m_filterGrid = nullptr; // with filterColumns
    int m_filterControls = 0;
    QList<QWidget *> m_enterOrder;
    struct EnterNext
    {
        QList<QPointer<QWidget>> fields;
        std::function<void()> action;
    };
    QHash<QWidget *, EnterNext> m_enterNext;
    QVariant m_currentKey;
    QVariant m_rememberedKey;
    bool m_loading = false;
    QDate m_lastFrom;
    QDate m_lastTo;
    bool m_checkingDates = false; // a date check is showing its message
    TDBgridEhAgent *m_columnChooser = nullptr;
    TDbGridEhFilter *m_rowFilter = nullptr;

    // Filter fields that become conditions.
    struct ConditionField
    {
        enum Kind { Text, Combo, AtLeast, AtMost, DateFrom, DateTo } kind;
        QWidget *control;
        QString column;
        QCheckBox *check = nullptr; // of a date
    };
    QList<ConditionField> m_conditionFields;
};

// The column of a read-only list.
GridColumn ListColumn(const QString &field, const QString &title, int width = 80, bool visible = true);
// A read-only list column with a display format ("0.00").
GridColumn ListColumn(const char *field, const char *title, int width, const char *format);
// A column that shows a text for each stored code.
GridColumn CodedColumn(const QString &field, const QString &title, const QStringList &keys,
                       const QStringList &texts, int width = 60);
