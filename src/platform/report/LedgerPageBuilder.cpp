/*
 * Turns ledger lines into a fixed grid of R rows per page and prints it with BandedReport. rows
 * works out the printed sequence (lines, carry-forward rows and blank rows) purely by counting
 * rows per page. build then sets up a header band holding the caller's header plus the headings, a
 * detail band drawing one Row at the computed height, a cap of R rows per page so pages break
 * exactly where rows assumed, and a summary band holding the closing rule.
 */
#include "LedgerPageBuilder.h"

#include <cmath>

namespace {
constexpr qreal kPadding = 8; // units between a cell's rule and its text
} // namespace

void LedgerPageBuilder::setCarryForward(int textColumn, const QString &text,
                                        const std::function<QString(int column, double value)> &format)
{
    m_carryColumn = textColumn;
    m_carryText = text;
    m_carryFormat = format;
}

void LedgerPageBuilder::setPageHeader(qreal height, const std::function<void(BandContext &)> &draw)
{
    m_pageHeaderHeight = height;
    m_pageHeader = draw;
}

// Example: printable height 2770, header 200 + 2×60, closing band 20 leave 2430, and R = 10 gives
// 243. The remainder is dropped, so header, R rows and closing rule fit on one page. The result is
// never below 1.
qreal LedgerPageBuilder::rowHeight() const
{
    const qreal room = m_setup.printableRect().height() - headerHeight() - m_closingHeight;
    const qint64 whole = qint64(std::floor(room));
    return qreal(qMax<qint64>(1, whole / m_rowsPerPage));
}

// n counts printed rows from 1, and (n-1) % R == 0 marks the first row of a page. With R = 3, four
// lines a–d and carry rows on, the rows are a, b, c, carry(a–c), d, blank. After that n = 7 starts
// a page and the loop stops.
QList<LedgerPageBuilder::Row> LedgerPageBuilder::rows(const QList<Line> &lines) const
{
    const int R = m_rowsPerPage;
    const int columnCount = m_columns.size();
    QList<double> sums(columnCount, 0.0);
    QList<Row> printed;
    int next = 0;
    for (int n = 1;; ++n) {
        if (next >= lines.size()) {
            // When lines end exactly at the end of a page, no blank page and no trailing
            // carry-forward row are added.
            if ((n - 1) % R == 0)
                break;
            printed.append({RowKind::Blank, QStringList(columnCount, QString())});
        } else if ((n - 1) % R != 0 || n == 1 || !m_carryRows) {
            const Line &line = lines.at(next++);
            QStringList texts = line.texts;
            // Pads each row to one text per column. Longer lists are kept, but drawRow reads only
            // the first columnCount.
            while (texts.size() < columnCount)
                texts.append(QString());
            printed.append({RowKind::Line, texts});
            if (line.total)
                continue;
            // Values past the column count or past the line's list are ignored. A Sum column adds
            // each value, while a Balance column keeps the last ordinary line's value.
            for (int c = 0; c < columnCount && c < line.values.size(); ++c) {
                if (m_columns.at(c).carry == Column::Carry::Sum)
                    sums[c] += line.values.at(c);
                else if (m_columns.at(c).carry == Column::Carry::Balance)
                    sums[c] = line.values.at(c);
            }
        } else {
            // The first row of a later page: the sums so far; the line waits for the next row.
            QStringList texts(columnCount, QString());
            if (m_carryColumn >= 0 && m_carryColumn < columnCount)
                texts[m_carryColumn] = m_carryText;
            // Carried columns are written after the label, so a carried column at the label's
            // index replaces it.
            for (int c = 0; c < columnCount; ++c)
                if (m_columns.at(c).carry != Column::Carry::None)
                    texts[c] = m_carryFormat ? m_carryFormat(c, sums.at(c)) : QString::number(sums.at(c));
            printed.append({RowKind::CarryForward, texts});
        }
    }
    return printed;
}

ReportDocument LedgerPageBuilder::build(const QList<Line> &lines) const
{
    // printed is a local the detail lambda holds by reference. report.build() runs both passes
    // before this function returns.
    const QList<Row> printed = rows(lines);
    const qreal height = rowHeight();
    BandedReport report(m_setup);
    report.setTitle(m_title);
    // Header band height is the caller's part plus two heading rows, and the headings are drawn
    // right under the caller's part.
    report.setPageHeader({headerHeight(), [this](BandContext &band) {
                              if (m_pageHeader)
                                  m_pageHeader(band);
                              drawHeadings(band, m_pageHeaderHeight);
                          }});
    // Filler rows are not switched on, so band.row() is always an index into printed here.
    report.setDetail(int(printed.size()), {height, [this, &printed](BandContext &band) {
                                               drawRow(band, printed.at(band.row()));
                                           }});
    // Caps each page at R rows even when rowHeight would leave room for more, matching the page
    // breaks rows() counted.
    report.setMaxRowsPerPage(m_rowsPerPage);
    report.setSummary({m_closingHeight, [this](BandContext &band) {
                           // The closing rule spans the total column width, along the top of the
                           // summary band.
                           qreal width = 0;
                           for (const Column &c : m_columns)
                               width += c.width;
                           band.addLine(QPointF(0, 0), QPointF(width, 0));
                       }});
    return report.build();
}

// A column without a group gets one box two heading rows tall. A run of neighbouring columns with
// the same group shares one group box on the top row, with their titles in the row below.
void LedgerPageBuilder::drawHeadings(BandContext &band, qreal top) const
{
    TextStyle style = m_style;
    style.alignment = Qt::AlignCenter;
    style.bold = true;
    const qreal h = m_headingRowHeight;
    qreal x = 0;
    for (int c = 0; c < m_columns.size();) {
        const Column &column = m_columns.at(c);
        if (column.group.isEmpty()) {
            const QRectF cell(x, top, column.width, 2 * h);
            band.addBox(cell);
            band.addText(cell, column.title, style);
            x += column.width;
            ++c;
            continue;
        }
        // The group over its columns, each column's title under it.
        qreal groupWidth = 0;
        int end = c;
        // The run ends at the first column with a different group, so two separate runs with the
        // same group name get separate boxes.
        while (end < m_columns.size() && m_columns.at(end).group == column.group) {
            const QRectF cell(x + groupWidth, top + h, m_columns.at(end).width, h);
            band.addBox(cell);
            band.addText(cell, m_columns.at(end).title, style);
            groupWidth += m_columns.at(end).width;
            ++end;
        }
        const QRectF groupCell(x, top, groupWidth, h);
        band.addBox(groupCell);
        band.addText(groupCell, column.group, style);
        x += groupWidth;
        c = end;
    }
}

void LedgerPageBuilder::drawRow(BandContext &band, const Row &row) const
{
    const qreal h = band.height();
    qreal x = 0;
    for (int c = 0; c < m_columns.size(); ++c) {
        const Column &column = m_columns.at(c);
        // the rule on the left of the cell, as tall as the row
        band.addLine(QPointF(x, 0), QPointF(x, h + 1));
        if (c < row.texts.size() && !row.texts.at(c).isEmpty()) {
            TextStyle style = m_style;
            style.alignment = column.alignment;
            // Text is inset kPadding on each side: a 300-wide column gets a 284-wide text box
            // starting 8 in.
            band.addText(QRectF(x + kPadding, 0, column.width - 2 * kPadding, h), row.texts.at(c), style);
        }
        x += column.width;
    }
    // Draws the right rule after the last column and the bottom rule across all columns. A row's
    // top edge is the previous row's bottom rule or the heading boxes.
    band.addLine(QPointF(x, 0), QPointF(x, h + 1));
    band.addLine(QPointF(0, h), QPointF(x, h));
}
