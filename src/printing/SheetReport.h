#pragma once

#include "F1Sheet.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class Query;
class QWidget;

// Spreadsheet reports: a row of XT_BBMC00 holds a report's template workbook (a workbook document,
// F1BookFile), the statement of its data rows and where in the sheet the data begin; XT_BBCS00
// holds its parameters. The parameter values and four fixed values fill the bracketed
// placeholders of the template's header and footnote rows; they never reach the statement, which
// runs as it is stored.

// The settings of the report being run.
struct TPrivateReportInfo
{
    QString ReportName;
    QString DisplaySQL;   // the statement of the data rows
    QString TemplatePath; // the template's copy in the Templet folder
    qint32 FirstRow = 0;  // first data row (QSHS00)
    qint32 FirstCol = 0;  // first data column (QSLS00)
    qint32 ShowCols = 0;  // columns shown (XSLS00); 0 shows every field
};
inline TPrivateReportInfo ptPrivateReportInfo;

// One parameter of the report being run, in the slot of its number (0 to 20).
struct TParamType
{
    qint32 Number = 0;
    qint32 ProcNumber = 0; // GCCSXH
    QString Name;
    QString Type; // "DATETIME", "NUMBER", "COMBOBOX" or anything else for a text
    QString Value;
    QPointer<QWidget> Control;
};
constexpr int MaxReportParams = 21;
inline TParamType ReportParams[MaxReportParams];
// Empties every slot (a report's parameters replace those of the report before).
void ClearReportParams();

// A placeholder and its value; InitReportConstParams fills the first four.
struct TConstParam
{
    QString Placeholder;
    QString Value;
};
inline TConstParam ConstParams[5];
// The folder that holds the Templet folder, ending in a separator.
inline QString AppPath;

// "[医院名称]" the hospital's name, "[报表日期]" and "[报表时间]" the server's date "YYYY.MM.DD" and
// time "HH24:MI:SS", "[制表人]" the user's name; and AppPath, the workstation's folder. Raises
// DbError when the server's time cannot be read.
void InitReportConstParams();

// The names between "[" and "]" in a text, left to right, ended by the entry "结束所有参数";
// at most MaxPlaceholders names.
using TStringArray = QStringList;
constexpr int MaxPlaceholders = 50;
inline const QString PlaceholdersEnd = QStringLiteral("结束所有参数");
TStringArray ExtractPlaceholders(const QString &text);

// The path in the Templet folder for a template name (MBMC00, trimmed). A name that is empty,
// absolute, holds a separator, a drive or "..", or that leads outside the folder (a link) is
// refused: the result is empty and *reason says why. The folder is made when missing.
QString TemplateFilePath(const QString &templateName, QString *reason);

// Writes the template blob as the file in the Templet folder, whole or not at all. Raises
// F1Error with the reason.
void WriteTemplateFile(const QByteArray &blob, const QString &path);

// The report row of a name (bound, compared after trimming the stored name's right end): false
// when there is none. The query is left open on the row.
bool ReadReportRow(Query &query, const QString &reportName);

// The viewer's fill: the template read into a sheet, the data rows written from the first data
// cell on with the formats and borders of the template's data row, the placeholders of the header
// rows replaced, and the footnote rows appended. Messages are shown as the fill goes; the sheet
// holds what was done when the fill stops. An error of the data statement raises DbError.
class SheetReportFill
{
public:
    // Where the fill stopped.
    enum class Result { Done, NoReport, TemplateNotWritten, TemplateNotRead, NoRows };

    // The data statement runs on the query (the shared connection's).
    explicit SheetReportFill(Query &data);

    // The first fill of a viewer applies the report-name rule that blanks repeated bed numbers;
    // the refresh does not.
    Result run(bool firstFill);

    const F1Sheet &sheet() const { return m_sheet; }
    int lastRow() const { return m_lastRow; }

    // The placeholders of the report's parameters ("[" + trimmed name + "]") and the non-empty
    // fixed ones, with their values, in that order.
    static QList<TConstParam> placeholderValues();

private:
    struct FootInfo
    {
        QString Text;
        qint32 RowHeight = 0;
        F1CellStyle Look;
    };

    Result readTemplate();
    void readFootnotes();
    void writeRows(bool firstFill, int lastCol);
    void replacePlaceholders(int row, int col1, int col2, int extractCol1, int extractCol2);
    void writeFootnotes(int lastCol);
    void finish(int lastCol);

    Query &m_data;
    F1Sheet m_sheet;
    QList<TConstParam> m_placeholders;
    QList<FootInfo> m_footnotes;
    QList<F1CellStyle> m_columns; // the look of the template's data cells: format and borders
    int m_startRow = 0;           // S: the row of "{起始注脚}"
    int m_firstRowHeight = 0;     // the template's data row
    int m_afterStartHeight = 0;   // the template's row under "{起始注脚}"
    int m_lastRow = 0;            // X
};
