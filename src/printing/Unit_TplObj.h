#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

class Query;

// Print templates: page layouts kept in the hospital database (t_ctltemp and its element tables),
// read by TPrintTemplate and drawn by the template renderer. Positions and sizes are tenths of a
// millimetre, font sizes points, colours Windows colour values (0x00BBGGRR).

// One query parameter of a template.
struct TSqlParam
{
    QString Name;
    quint8 EditType = 0;  // kind of input control, 0 to 6
    quint8 ValueType = 0; // 0 or 2: the value is a text; other values: a number where it reads as one
    QString ComboStr;     // source of the choices of edit types 2, 3 and 6
    QString DisplayText;  // what the user saw ("CS_" macros show it)
    QString Value;        // what the SQL texts get, bound to their placeholders
};

struct TSqlParamList
{
    qint32 Sequence = 0;
    qint32 ParamID = 0;
    TSqlParam Param;
};
using SqlParams = QList<TSqlParamList>;

// Names of at least four characters beginning, in any case, with "XT_", "CS_" or "DY_" are
// computed by the engine and never asked.
bool IsSystemParamName(const QString &name);

// A template SQL text with its ":name" placeholders (exact case, whole names) turned into bound
// parameters: the values never become part of the statement. A placeholder written inside a
// quoted text (as "':XT_DATE'") becomes a text parameter in that place.
struct TemplateStatement
{
    QString Sql;
    QVariantHash Params;
};
TemplateStatement BindTemplateParams(const QString &sql, const SqlParams &params);
// The same for values already typed (the integrated reports' parameters): each name stands for its
// value, bound as it is (a number stays a number); inside a quoted text as its text.
using NamedValues = QList<QPair<QString, QVariant>>;
TemplateStatement BindTemplateParams(const QString &sql, const NamedValues &values);

struct TemplateFontStyle
{
    bool Bold = false;
    bool Italic = false;
};

struct TxxLabel
{
    QString Name; // F_NameEG + "Design"
    QString Caption;
    QString Field;
    bool Print = false;
    QString FontName;
    qint32 FontSize = 9;
    TemplateFontStyle FontStyle;
    qint32 FontColor = 0;
    quint8 HAlign = 0; // 0 left, 1 right, 2 centre
    quint8 VAlign = 0; // 0 top, 1 bottom, other middle
    bool Disperse = false;
    bool MulLine = false;
    qint32 Left = 0, Top = 0, Height = 0, Width = 0;
    bool Visible = false;
};

struct TxxEdit
{
    QString Name;
    qint32 Sequence = 0;
    QString Field;
    bool Print = false;
    QString FontName;
    qint32 FontSize = 9;
    TemplateFontStyle FontStyle;
    qint32 FontColor = 0;
    quint8 HAlign = 0;
    quint8 VAlign = 0;
    bool Disperse = false;
    qint32 Left = 0, Top = 0, Height = 0, Width = 0;
    bool Visible = false;
};

struct TxxDate
{
    QString Name;
    qint32 Sequence = 0;
    QString Field;
    bool Print = false;
    QString FontName;
    qint32 FontSize = 9;
    TemplateFontStyle FontStyle;
    qint32 FontColor = 0;
    qint32 Left = 0, Top = 0, Height = 0, Width = 0;
    bool Visible = false;
};

struct TxxLine
{
    QString Name;
    qint32 Color = 0;
    bool Print = false;
    qint32 Left = 0, Top = 0, Length = 0;
    qint32 Direction = 0; // 1 horizontal, other vertical
    qint32 ThickNess = 0;
    bool Visible = false;
};

// One header level of a grid column.
struct TGridHead
{
    QString Text;
    bool Merged = false; // set while a header is drawn
};

// The footer values of a column in one footer row: the text from the template, and the count and
// sum the renderer keeps (none until a row adds to them).
struct FooterSlots
{
    QString Text;
    std::optional<qint64> Count;
    std::optional<double> Sum;
};

enum FooterRow { PageFooter = 0, TotalFooter = 1 };

struct TxxGridCol
{
    QList<TGridHead> Captions; // top level first
    QString Field;
    quint8 Align = 0;    // 0 left, 1 right, 2 centre
    quint8 PageType = 0; // footer rows: 0 page, 1 total, 2 both
    quint8 DataType = 0; // footer content: 0 text or expression, 1 count, 2 sum
    FooterSlots Footer[2];
    qint32 Width = 0;
    bool Visible = false;
    bool Print = false;
    bool Fixed = false;

    bool takesPart(FooterRow row) const;
    // A hidden column captioned "打印横线": a line is drawn wherever its value changes.
    bool isGroupKey() const;
};

struct TxxGrid
{
    QString Name;
    QString Sql;
    SqlParams Params;
    qint32 Pack = 0;
    QString MasterField;
    qint32 FixRows = 0;
    qint32 Rows = 0;
    qint32 FixColor = 0;
    qint32 DetailColor = 0;
    qint32 LineColor = 0;
    bool Visible = false;
    qint32 Left = 0, Top = 0, Width = 0, Height = 0;
    qint32 FixHeight = 0;
    qint32 DetailHeight = 0;
    QString FontName1;
    qint32 FontSize1 = 9;
    qint32 FontColor1 = 0;
    TemplateFontStyle FontStyle1;
    QString FontName2;
    qint32 FontSize2 = 9;
    qint32 FontColor2 = 0;
    TemplateFontStyle FontStyle2;
    bool PrintHeader = false;
    bool PrintDetail = false;
    bool PrintColor = false;
    bool PrintVLine = false;
    bool PrintHLine = false;
    qint32 Interval = 0;
    qint32 BorderWidth = 0; // 3 x F_BorderStyle
    qint32 BorderColor = 0;
    bool FillAll = false;
    QList<TxxGridCol> Columns;

    // Renderer state: the column window of the current page and the row counters.
    int FirstCol = 0;
    int LastCol = 0;
    int RowsBefore = 0;
    int RowsDrawn = 0;

    bool HasPageFooter = false;
    bool HasTotalFooter = false;
    qint32 PageFooterRows = 0;

    int levelCount() const; // caption levels (the same for every column), at least 1
};

// The rows of the detail data set that the renderer walks: all of them, or those that belong to
// the current master record. Moving through it moves the data set's current row, so that field
// texts read the row in view.
class TplRows
{
public:
    void reset(Query *query); // every row, from the first
    void filter(Query *query, const std::function<bool(int row)> &keep);
    Query *query() const { return m_query; }
    bool Eof() const { return m_pos >= m_rows.size(); }
    void First() { setPosition(0); }
    void Next() { setPosition(m_pos + 1); }
    int position() const { return m_pos; }
    void setPosition(int position);

private:
    Query *m_query = nullptr;
    QVector<int> m_rows;
    int m_pos = 0;
};

// The template engine: reads one template from its tables, obtains the parameter values (asking
// the user through the parameter dialog or computing them), opens the master and detail data sets
// and works out the text of every element. It draws nothing itself (see TplRenderer).
class TPrintTemplate
{
public:
    TPrintTemplate();
    ~TPrintTemplate();
    TPrintTemplate(const TPrintTemplate &) = delete;
    TPrintTemplate &operator=(const TPrintTemplate &) = delete;

    // Keeps the caller values and the system code, then loads the template. False when a table
    // could not be read (the error has been shown) or the user cancelled the parameter dialog.
    bool Open(const QVariantList &callerValues, int templateId, const QString &systemCode);
    bool Load(int templateId);
    bool OpenTables();
    bool Prepare();

    QString EvaluateMacro(const QString &text);
    QString EvaluateFieldExpr(Query *dataSet, const QString &text) const;
    QString GetLabelText(const TxxLabel &label);
    QString GetEditText(const TxxEdit &edit);
    QString GetCellText(const QString &field);
    QString GetCallerText(int n) const;

    // Data sets a caller hands in before Open (they stay the caller's). An open master data set is
    // used as it is; a detail data set that is not open is opened with the template's grid SQL.
    void setMasterDataSet(Query *query) { m_master = query; }
    void setDetailDataSet(Query *query) { m_detail = query; }
    Query *masterDataSet() const { return m_master; }
    Query *detailDataSet() const { return m_detail; }
    bool masterOpen() const;
    bool detailOpen() const;
    // The detail rows the renderer walks.
    TplRows &detailRows() { return m_detailRows; }
    bool detailHasRow() const;

    // Header values.
    double Zoom = 1;
    int RowsPerPage = 20;
    int Orientation = 0; // 0 portrait, 1 landscape
    int PaperWidth = 0;  // millimetres
    int PaperHeight = 0;
    int Color = 0;
    int BorderColor = 0;
    QString SystemCode;
    int TemplateId = 0;
    QString TemplateName;
    int Pack = 0;
    QString MasterSql;
    int DataSrc = 0; // 0: the template's parameters and SQL texts; other: the caller's data sets
    int Model = 0;   // 0 forms, 1 label sheet, other: nothing drawn
    int ModelDirect = 0;
    int ModelColCount = 0;
    int ModelRowCount = 0;
    int MenuShow = 0; // 1: the preview offers the workbook export
    int PageCounter = 0;
    QVariantList CallerValues;
    QStringList CallerTexts; // read by "DY_" macros

    SqlParams ParamList;
    QString OtherSql; // the alternative detail SQL chosen in the parameter dialog

    QList<TxxLabel> Labels;
    QList<TxxLine> Lines;
    QList<TxxEdit> Edits;
    QList<TxxDate> Dates;
    QList<TxxGrid> Grids;

private:
    void clearElements();
    void readHeader();
    bool readParams();
    void readElements();
    void readGrids();
    // Opens a data set on a template SQL text; a database error is shown and leaves it closed.
    void openDataSet(Query &query, const QString &sql, const SqlParams &params);
    int detailRowCount();

    Query *m_master = nullptr;
    Query *m_detail = nullptr;
    std::unique_ptr<Query> m_ownMaster;
    std::unique_ptr<Query> m_ownDetail;
    TplRows m_detailRows;

    std::unique_ptr<Query> qryHeader;
    std::unique_ptr<Query> qryTemp1;
    std::unique_ptr<Query> qryParams;
    std::unique_ptr<Query> qrySqlList;
    std::unique_ptr<Query> qryLabels;
    std::unique_ptr<Query> qryLines;
    std::unique_ptr<Query> qryEdits;
    std::unique_ptr<Query> qryDates;
    std::unique_ptr<Query> qryGrids;
    std::unique_ptr<Query> qryGridCols;
};

// Numbers of field and footer expressions as the templates show them: the shortest decimal text
// (up to 15 significant digits, no grouping, no trailing zeros).
QString TemplateNumberText(double value);
// Rounded to two decimals, halves to the even neighbour.
double RoundTo2(double value);
