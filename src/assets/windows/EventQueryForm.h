#pragma once

#include "AssetQueryRules.h"
#include "QueryWindow.h"

class QCheckBox;
class QLineEdit;

// The event queries of the register: a filter group whose filled fields become bound conditions of
// the kind's statement, the list, and two prints ("打印(&P)" the report page, "打印(&T)" the grid with
// the signature line). A member names its kind, captions, filters, columns and what its refresh
// button does; the payments and the repairs add a second grid following the current line.
class EventQueryForm : public QueryWindow
{
    Q_OBJECT
public:
    QPushButton *BtnQuery = nullptr;
    QPushButton *BtnRefresh = nullptr; // nullptr where the member has none
    QPushButton *BtnPrint = nullptr;
    QPushButton *BtnTSDY = nullptr;
    QPushButton *BtnExit = nullptr;
    QCheckBox *CheckBox1 = nullptr; // the payments' "显示该合同的资产明细(&M)"

    // The filter field by its name ("edDAH000").
    QWidget *FilterField(const QString &name) const;

public slots:
    void BtnQueryClick();
    void BtnRefreshClick();
    void BtnPrintClick();
    void BtnTSDYClick();

protected:
    // What a member is.
    struct Filter
    {
        enum Kind { Card, Text, AssetName, Department, Supplier, Employee, Combo, Range, Dates } kind;
        const char *name;               // the edit (or the check box of a date range)
        const char *caption;            // its label (the check box's caption)
        const char *column;             // the column it compares (the first date's)
        const char *column2 = nullptr;  // the last date's column (default: column)
        const char *names[3] = {};      // a range: the second edit; dates: label, first and last picker
        const char *comboSql = nullptr; // a combo's names
    };
    struct Setup
    {
        const char *windowName;
        const char *caption;
        AssetQueryRules::EventKind kind;
        const char *printTitle;
        const char *emptyMessage;
        const char *gridName = "DBGrid1";
        const char *queryButton = "查询(&U)";
        const char *filterCaption = "查询(&S)";
        bool refreshButton = true;
        QList<Filter> filters;
        QList<GridColumn> columns;
        // What 清屏 does: the fields it empties, whether it closes the list, disables the prints,
        // unchecks the date boxes, and where the cursor goes.
        QStringList refreshClears;
        bool refreshCloses = true;
        bool refreshDisablesPrints = false;
        bool refreshUnchecks = false;
        const char *refreshFocus = "edDAH000";
        // A second grid following the current line: its key field and statement.
        QString detailKey;
        QString detailGridName;
        QList<GridColumn> detailColumns;
        std::function<BoundStatement(const QVariant &key)> detailStatement;
        // The print buttons follow the list only after a query (no data-change handler).
        bool printsFollowQueryOnly = false;
    };
    EventQueryForm(const Setup &setup, QWidget *parent);

    // The record's filters most members begin with, on the columns given: 卡 片 号 edDAH000,
    // 资产名称 edZCMC00 and the department edSYBMMC; and their names, for 清屏.
    static QList<Filter> RecordFilters(const char *card, const char *name, const char *department,
                                       const char *departmentCaption = "使用部门");
    static QStringList RecordFilterNames();
    // A range of amounts edFromDJ .. edToDJ00.
    static Filter AmountRange(const char *caption, const char *column);
    // A date range under the check box `box`, its pickers edFromRQ and edToRQ00 unless named; the
    // last date on `lastColumn` where it is another column.
    static Filter DateRange(const char *box, const char *boxCaption, const char *label, const char *column,
                            const char *lastColumn = nullptr, const char *from = "edFromRQ",
                            const char *to = "edToRQ00");

private:
    void queried();
    Setup m_setup;
    QList<QCheckBox *> m_dateBoxes;
};

class TfrmZIZI_DAXX00_SYQKTJ : public EventQueryForm
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAXX00_SYQKTJ(QWidget *parent = nullptr);
};
class TfrmZIZI_DAXX00_FJQKTJ : public EventQueryForm
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAXX00_FJQKTJ(QWidget *parent = nullptr);
};
class TfrmZIZI_DAXX00_FQFKQK : public EventQueryForm
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAXX00_FQFKQK(QWidget *parent = nullptr);
};
class TfrmZIZI_DAXX00_WXQKTJ : public EventQueryForm
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAXX00_WXQKTJ(QWidget *parent = nullptr);
};
class TfrmZIZI_DAXX00_YZBDTJ : public EventQueryForm
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAXX00_YZBDTJ(QWidget *parent = nullptr);
};
class TfrmZIZI_DAXX00_TYQKTJ : public EventQueryForm
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAXX00_TYQKTJ(QWidget *parent = nullptr);
};
class TfrmZIZI_DAXX00_DBQKTJ : public EventQueryForm
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAXX00_DBQKTJ(QWidget *parent = nullptr);
};
class TfrmZIZI_DAXX00_ZJFFCX : public EventQueryForm
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAXX00_ZJFFCX(QWidget *parent = nullptr);
};
