#pragma once

#include "PageModel.h"
#include "ServerClock.h"

#include <QDate>

#include <deque>
#include <functional>

class ReportDocument;

// One element of a report band, placed in units from the band's top-left corner.
struct ReportElement
{
    enum class Kind {
        Shape,      // a ruled rectangle
        Label,      // a text the program sets (its caption)
        DataText,   // the text of a field of the current data row
        PageNumber, // the page's number
        PageCount,  // the number of pages
        Date        // the print date, "yyyy-MM-dd"
    };

    Kind kind = Kind::Label;
    QString name; // the component name the program finds it by; may be empty
    QRectF rect;
    QString text;  // a label's caption; the text before the value of system data
    QString field; // a data text's field
    TextStyle style;
    // A data text of the detail band that wraps at its box's width: the row grows down to hold the
    // tallest such text, and every element of the band grows with it (the ruled boxes too), so that
    // a text never runs over its neighbour's box. A figure still prints on one line, smaller where
    // it is wider than its box (ReportText).
    bool wraps = false;
    // A data text that never breaks (a code, a number, a name): on one line, and smaller where it
    // is wider than its box, as a figure is.
    bool oneLine = false;
    LinePen pen; // shapes
};

// A band of elements. Elements keep their place in memory while more are added, so a window can
// hold on to the ones it names.
class ReportBandLayout
{
public:
    QString name;
    qreal height = 0; // units
    bool enabled = true;

    ReportElement &add(const ReportElement &element);
    ReportElement *element(const QString &name);
    const std::deque<ReportElement> &elements() const { return m_elements; }
    // Removes the elements that have no name (those a routine built from a grid), keeping the
    // named ones the window was designed with.
    void clearUnnamed();

private:
    std::deque<ReportElement> m_elements;
};

// A report of fixed bands filled from rows of data, built into pages through BandedReport:
//   page header    every page, at the top
//   column header  every page with rows
//   detail         once per row, and once more for the totals when the rows have them
//   summary        after the last row (on a page of its own when asked)
//   page footer    every page, at the bottom
// Data texts read the current row through the data source the program binds.
class ReportLayout
{
public:
    PageSetup Page;
    QString Title; // the print job's name
    ReportBandLayout PageHeader;
    ReportBandLayout ColumnHeader;
    ReportBandLayout Detail;
    ReportBandLayout Summary;
    bool SummaryOnNewPage = false;
    ReportBandLayout PageFooter;
    QDate PrintDate = ServerClock::now().date(); // what date elements show

    // The rows: how many, and the text of a field in a row (from 0); optionally the totals of the
    // rows (a grid's footer), printed by the detail band as one more row under the last.
    struct DataSource
    {
        std::function<int()> rowCount;
        std::function<QString(int row, const QString &field)> text;
        std::function<QString(const QString &field)> totals;
    };
    void setDataSource(const DataSource &source) { m_data = source; }
    bool hasDataSource() const { return bool(m_data.rowCount); }
    int rowCount() const;
    QString fieldText(int row, const QString &field) const;
    bool hasTotals() const { return bool(m_data.totals); }
    QString totalText(const QString &field) const;

    // The width the bands have: the printable width of the page.
    qreal bandWidth() const { return Page.printableRect().width(); }
    // An element of any band by its name.
    ReportElement *element(const QString &name);

    // Builds the pages (twice: the first pass counts them, so that page counts are known).
    ReportDocument build() const;

    // The rows as text: the column header's labels and each row's data texts, left to right.
    QStringList headerTexts() const;
    QStringList rowTexts(int row) const;
    // The texts the detail band prints as its rows: the rows, then the totals (row rowCount()).
    int printedRowCount() const { return rowCount() + (hasTotals() ? 1 : 0); }
    QString printedText(int row, const QString &field) const;

private:
    DataSource m_data;
};
