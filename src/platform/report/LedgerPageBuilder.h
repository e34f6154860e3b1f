#pragma once

#include "BandedReport.h"
#include "PageModel.h"

#include <QList>
#include <QStringList>

#include <functional>

// The pages of a bound-book ledger, built on BandedReport: every page holds exactly R ruled rows
// under the page header and two rows of column headings; the rows' height is what the page leaves
// (printable height less header and closing band) divided by R. Every page after the first begins
// with a carry-forward row ("承上页") that repeats the running sums of the ordinary lines before
// it: columns of sums carry the lines' total, columns of balances the balance of the last ordinary
// line; total lines ("本月合计", "本年累计") print in their place but add nothing. Blank ruled rows
// fill the last page; a ledger whose lines end exactly at the foot of a page ends there. The
// vertical rules of a row are as tall as the row. A closing rule follows the last row.
class LedgerPageBuilder
{
public:
    struct Column
    {
        QString group;   // the heading over neighbouring columns of that group ("增加"); empty: none
        QString title;   // the column's own heading ("数量"); without a group it takes both rows
        qreal width = 0; // units
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        enum class Carry { None, Sum, Balance } carry = Carry::None;
    };

    // One line of the ledger: its printed texts and, for the columns the carry-forward row shows,
    // its values (one per column; what other columns hold is not read).
    struct Line
    {
        QStringList texts;
        QList<double> values;
        bool total = false; // printed in place, not added to the running sums
    };

    enum class RowKind { Line, CarryForward, Blank };
    struct Row
    {
        RowKind kind = RowKind::Blank;
        QStringList texts;
    };

    void setPageSetup(const PageSetup &setup) { m_setup = setup; }
    const PageSetup &pageSetup() const { return m_setup; }
    void setRowsPerPage(int rows) { m_rowsPerPage = qMax(1, rows); }
    int rowsPerPage() const { return m_rowsPerPage; }
    void setColumns(const QList<Column> &columns) { m_columns = columns; }
    const QList<Column> &columns() const { return m_columns; }
    // The carry-forward row: its text in the column given, and the carried values as printed.
    void setCarryForward(int textColumn, const QString &text,
                         const std::function<QString(int column, double value)> &format);
    // Without carry-forward rows a later page goes on with the next line under the same headings.
    void setCarryForwardRows(bool shown) { m_carryRows = shown; }
    // What the page header holds above the column headings, drawn on every page (the band's
    // context gives the page number and the page count).
    void setPageHeader(qreal height, const std::function<void(BandContext &)> &draw);
    void setHeadingRowHeight(qreal height) { m_headingRowHeight = height; }
    void setClosingBandHeight(qreal height) { m_closingHeight = height; }
    void setTextStyle(const TextStyle &style) { m_style = style; }
    void setTitle(const QString &title) { m_title = title; }

    // The height of a ruled row, in units (whole units).
    qreal rowHeight() const;
    // The rows printed for the lines, page after page (R to a page).
    QList<Row> rows(const QList<Line> &lines) const;
    // The document; its page count is known to the page header (BandContext::pageCount).
    ReportDocument build(const QList<Line> &lines) const;

private:
    qreal headerHeight() const { return m_pageHeaderHeight + 2 * m_headingRowHeight; }
    void drawHeadings(BandContext &band, qreal top) const;
    void drawRow(BandContext &band, const Row &row) const;

    PageSetup m_setup;
    QString m_title;
    int m_rowsPerPage = 10;
    QList<Column> m_columns;
    int m_carryColumn = 0;
    bool m_carryRows = true;
    QString m_carryText = QStringLiteral("承上页");
    std::function<QString(int, double)> m_carryFormat;
    qreal m_pageHeaderHeight = 0;
    std::function<void(BandContext &)> m_pageHeader;
    qreal m_headingRowHeight = 60;
    qreal m_closingHeight = 20;
    TextStyle m_style;
};
