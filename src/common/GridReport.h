#pragma once

#include <QList>
#include <QString>

class DataGrid;
class Query;
class ReportBandLayout;
class ReportLayout;
struct ReportElement;

// Printable reports built from the columns of a result grid (or of any data set): a ruled column
// header and a ruled detail line bound to the rows. Every text prints within its column: the columns
// fit the band, a title or a free text wraps within its column (the header and the row grow to hold
// it), and a figure, a code or a name prints whole on one line, smaller where it is wider than its
// column.

// One printed column. Positions and widths are screen pixels of the grid, as the layout is
// computed; the report places them at 96 pixels to the inch.
struct GridReportColumn
{
    QString field;
    QString title;
    int width = 0;       // in the grid
    bool number = false; // right-aligned on one line; other values left-aligned
    bool wraps = false;  // free text (FieldFormats::isFreeText): wraps within the column; any other
                         // text stays on one line
    int left = 0;        // laid out: where its box begins
    int boxWidth = 0;    // laid out: the box's width
};

// The column layout, the same for every grid and data set: boxes side by side sharing their border
// line, each as wide as its grid column, or, when scaled, its share of the band's width (whole part
// plus one); columns of no width in total keep their widths. Columns wider in total than the band are
// scaled to it whether asked or not, so that none runs past the page's edge.
QList<GridReportColumn> LayoutGridReportColumns(QList<GridReportColumn> columns, int bandWidth, bool scaled);

// The columns of a data set when no grid shows it: every field, titled with its name, 100 pixels
// wide, numbers where the rows hold numbers, every other field wrapping.
QList<GridReportColumn> DataSetReportColumns(Query &dataSet);

// Puts the laid-out columns into the bands: a header box with the title and a detail box with the
// field's text, in the font "TrueType" of the given size, smaller in proportion where the columns print
// narrower than the grid has them (not below 7 points). Titles wrap within their columns and the
// column header grows to the tallest; a free text cell wraps within its column and its row grows
// (ReportElement::wraps); any other cell stays on one line (ReportElement::oneLine).
void BuildGridReport(ReportBandLayout &columnHeaderBand, ReportBandLayout &detailBand,
                     const QList<GridReportColumn> &columns, double fontSize);
// Makes the report read its rows from the data set (all of them, in its order).
void BindReportToDataSet(ReportLayout &report, Query &dataSet);

// The visible columns of the grid, in the grid's order, into the report: the title label's caption
// becomes the title, widths follow Param_SF_PRINTSCALE, and the report prints the rows the grid
// shows, each cell as the grid shows it (FieldFormats::cellText), with the grid's footer as a totals row
// under them where the grid has one. Nothing happens when the grid has no
// columns or its data set is closed. The two differ only in the font size: 8 for a plain grid, 9 for the data
// grid of the windows.
void CreateReportFromDBGrid(const DataGrid *grid, ReportLayout *report, ReportBandLayout *columnHeaderBand,
                            ReportBandLayout *detailBand, ReportElement *titleLabel, const QString &title);
void CreateReportFromDBGridEh(const DataGrid *grid, ReportLayout *report, ReportBandLayout *columnHeaderBand,
                              ReportBandLayout *detailBand, ReportElement *titleLabel, const QString &title);
