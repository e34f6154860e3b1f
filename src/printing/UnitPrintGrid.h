#pragma once

#include "GridColumn.h"
#include "UnitSheetCommands.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QVariant>

class DataGrid;
class Query;

// One column of a grid as grid printing reads it.
struct PrintGridColumn
{
    QString FieldName; // the field of the data set the column shows
    QString Title;
    int Width = 64; // screen pixels
    bool Visible = true;
    double FontSize = 9; // points
    FooterKind Footer = FooterKind::None;
    QString FooterText; // for a text footer
};

// What grid printing needs of a grid: its columns, its data set, the texts its cells show and its
// footers. A grid of the footer kind (the data grid of the windows) right-aligns numbers and prints
// a totals row from its footers; a plain grid does neither.
class PrintGridSource
{
public:
    virtual ~PrintGridSource() = default;
    virtual Query *DataSet() const = 0;
    virtual QList<PrintGridColumn> Columns() const = 0;
    virtual double TitleFontSize() const = 0;
    virtual bool HasFooters() const = 0;
    virtual bool SumListActive() const = 0;
    // The text a cell of a column (position among all columns) prints for a value of the data set;
    // by default the value as kept.
    virtual QString CellText(int column, const QVariant &value) const;
    // The sum or count of a column, as the grid's footer shows it.
    virtual QString FooterText(int column) const = 0;
};

// The data grid of the windows as a print source.
class DataGridPrintSource : public PrintGridSource
{
public:
    explicit DataGridPrintSource(const DataGrid *grid) : m_grid(grid) {}
    Query *DataSet() const override;
    QList<PrintGridColumn> Columns() const override;
    double TitleFontSize() const override;
    bool HasFooters() const override { return true; }
    bool SumListActive() const override;
    // A cell the user cannot edit prints as the grid shows it (amounts with their separators, dates
    // in the date format, a zero the format leaves blank blank); an editable cell its value as kept.
    QString CellText(int column, const QVariant &value) const override;
    QString FooterText(int column) const override;

private:
    const DataGrid *m_grid;
};

// The print request.
struct TGridData
{
    QString Title;
    QString SubTitle;
    QString Footer;
    QString Footer2;
    const PrintGridSource *Grid = nullptr;
};

// The grid printing window: the grid laid out in a report sheet (title, subtitle, column headers,
// one row per record, totals, footer lines), which the user may still format, zoom, set up, print
// or save as a workbook.
class TfrmPrintGrid : public SheetWindow
{
    Q_OBJECT
public:
    explicit TfrmPrintGrid(QWidget *parent = nullptr);
    ~TfrmPrintGrid() override;

    TGridData GridData;

    // Lays the grid out in the sheet. A data set field that a visible column names but the data set
    // lacks raises DbError.
    void Fill();
    // Saves the sheet (the first save after a fill leaves the spacer row under the report out).
    bool SaveBook(const QString &path, int fileType);

public slots:
    void ToolBtnReplyClick();

private:
    // The layout rows of the last fill.
    int m_firstDataRow = 0;
    bool m_filled = false; // a fill has run since the last save
};

// Prints a grid: shows the grid printing window modally with the grid laid out under a title,
// a subtitle and two footer lines (any of them may be empty), and returns when the user closes
// it. A grid that is no grid (null) is reported.
void PrintGrid(const PrintGridSource *grid, const QString &title, const QString &subtitle,
               const QString &footer, const QString &footer2 = QString());
void PrintGrid(const DataGrid *grid, const QString &title, const QString &subtitle, const QString &footer,
               const QString &footer2 = QString());
