/*
 * Writes the rendered template's title lines and grid pages into a hidden workbook sheet through
 * TF1Book calls. The renderer first calls BeginStatics, AddTitle for each text and EndStatics to
 * collect and order the title lines. Then, for each page, it calls GridHeader (a page without a
 * header starts at its first GridRow), GridRow per row, PageBreak and GridPageEnd. Row positions
 * live in m_headerRow, m_bodyRow and m_lastRow: beginPage resets them for each page and the grid
 * calls advance them, while m_pageColumns and m_widestPage track the column span. The
 * sheet-writing calls return early while m_active is false, but titles are collected either way.
 */
#include "Unit_Tpl_Export.h"

#include "F1Book.h"

#include <cmath>

namespace {

// Converts a template width to sheet units, rounded to the nearest integer: 100 gives
// lround(1383.0) = 1383.
int sheetWidth(int units)
{
    return int(std::lround(units * 13.83));
}

// Converts a template height to sheet units: 50 × 5.63 = 281.5, which lround rounds away from zero
// to 282.
int sheetHeight(int units)
{
    return int(std::lround(units * 5.63));
}

// Maps the template's alignment code to the sheet's: 1 is right, 2 is centre, and every other
// value, 0 and negatives included, is left.
int sheetAlignment(int alignment)
{
    switch (alignment) {
    case 1:
        return F1HAlignRight;
    case 2:
        return F1HAlignCenter;
    default:
        return F1HAlignLeft;
    }
}

} // namespace

TplSheetExport::TplSheetExport(TF1Book *book, const TPrintTemplate &tpl) : m_book(book), m_tpl(tpl)
{
}

// Runs before the AddTitle calls; without it, titles from an earlier pass stay in the list and new
// texts could be joined onto them.
void TplSheetExport::BeginStatics()
{
    m_titles.clear();
}

// A text joins the first collected line whose top is near its own, and that line keeps its own
// font, boldness, top and height; otherwise the text starts a new line.
void TplSheetExport::AddTitle(const QString &text, int fontSize, bool bold, int top, int height)
{
    for (Ttitle &title : m_titles) {
        // Tops 100 and 119 share a line; tops 100 and 120 start separate lines.
        if (std::abs(title.Top - top) < 20) {
            title.Text += QStringLiteral("    ") + text;
            return;
        }
    }
    Ttitle title;
    title.Text = text;
    title.FontSize = fontSize;
    title.Bold = bold;
    title.Top = top;
    title.Height = height;
    // A line counts as above the grid only when the template has grids and its top is smaller than
    // the first grid's top; with no grids, every title goes below.
    title.AboveGrid = !m_tpl.Grids.isEmpty() && top < m_tpl.Grids.first().Top;
    m_titles << title;
}

void TplSheetExport::EndStatics()
{
    // stable_sort keeps the insertion order of lines with equal tops, so the rows are written top
    // to bottom.
    if (m_titles.size() >= 2) {
        std::stable_sort(m_titles.begin(), m_titles.end(),
                         [](const Ttitle &a, const Ttitle &b) { return a.Top < b.Top; });
    }
    // The first line above the grid also takes the space above it.
    if (!m_titles.isEmpty() && m_titles.first().AboveGrid)
        m_titles.first().Height += m_titles.first().Top;
}

// The number of rows that beginPage reserves above each page's header for these lines.
int TplSheetExport::titlesAbove() const
{
    return int(
        std::count_if(m_titles.cbegin(), m_titles.cend(), [](const Ttitle &t) { return t.AboveGrid; }));
}

// Places the new page below everything the sheet already holds. An empty sheet has MaxRow 1, so
// row 1 is usable: with two titles above the grid, the header goes to row 3 and the titles to rows
// 1 and 2. With MaxRow 40, row 40 is taken, so the titles go to rows 41–42 and the header to 43.
// Setting m_lastRow one row before the header marks that nothing of this page has been written
// yet.
void TplSheetExport::beginPage()
{
    const int maxRow = m_book->MaxRow();
    m_headerRow = maxRow == 1 ? maxRow + titlesAbove() : maxRow + titlesAbove() + 1;
    m_lastRow = m_headerRow - 1;
    m_bodyRow = m_headerRow;
    m_pageColumns = 1;
    m_pageStarted = true;
}

void TplSheetExport::GridHeader(const QList<int> &widths, int levels, int rowHeight,
                                const QList<HeaderCell> &cells, int alignment, const Font &font)
{
    if (!m_active)
        return;
    // Each header starts a page, so the row counters are reset here and GridRow will not call
    // beginPage again for this page.
    beginPage();
    // levels is the number of header rows: a header at row 43 with levels 2 fills rows 43 and 44.
    const int lastHeaderRow = m_headerRow + levels - 1;
    // Growing MaxRow here is what the next page's beginPage builds on.
    m_book->SetMaxRow(lastHeaderRow);
    m_book->SetRowsHeight(m_headerRow, lastHeaderRow, sheetHeight(rowHeight), false);
    for (const HeaderCell &cell : cells) {
        const int row = m_headerRow + cell.level;
        m_book->SetTextSRC(1, row, cell.column, cell.text);
        // A spanning cell merges levelSpan rows and columnSpan columns from its own cell: column 2
        // with columnSpan 3 merges columns 2 to 4.
        if (cell.levelSpan > 1 || cell.columnSpan > 1) {
            m_book->SetSelection(row, cell.column, row + cell.levelSpan - 1,
                                 cell.column + cell.columnSpan - 1);
            F1CellFormat merged;
            merged.Merged = true;
            m_book->ApplyCellFormat(merged);
        }
    }
    // widths are 0-based in the list, while sheet columns start at 1.
    for (int column = 1; column <= widths.size(); ++column)
        m_book->SetColumnWidth(column, column, sheetWidth(widths.at(column - 1)), false);
    // The sheet keeps the widest page's columns: a narrower column window after a wider one must
    // not cut the columns of the pages already written.
    m_pageColumns = qMax(1, int(widths.size()));
    m_widestPage = qMax(m_widestPage, m_pageColumns);
    m_book->SetMaxCol(m_widestPage);

    // The titles above the grid, in the rows just above the header.
    int row = m_headerRow - titlesAbove();
    for (const Ttitle &title : std::as_const(m_titles)) {
        if (title.AboveGrid)
            ExportTitleRow(row++, title);
    }

    // Formats every header row over exactly the columns that widths describes.
    m_book->SetSelection(m_headerRow, 1, lastHeaderRow, int(widths.size()));
    F1CellFormat format;
    format.AlignHorizontal = sheetAlignment(alignment);
    format.AlignVertical = F1VAlignCenter;
    format.FontSize = font.size;
    format.FontBold = font.bold;
    if (!font.name.isEmpty())
        format.FontName = font.name;
    format.WordWrap = true;
    m_book->ApplyCellFormat(format);

    // Body rows start right after the header; GridRow increments m_lastRow before it writes.
    m_lastRow = lastHeaderRow;
    m_bodyRow = lastHeaderRow + 1;
}

// Writes one row below the last row written. Map keys are 1-based columns, and any missing key
// leaves its cell empty. A page that has no header is started here, and its column count grows to
// the highest key.
void TplSheetExport::GridRow(const QMap<int, QString> &cells)
{
    if (!m_active)
        return;
    if (!m_pageStarted)
        beginPage();
    ++m_lastRow;
    if (!cells.isEmpty())
        m_pageColumns = qMax(m_pageColumns, cells.lastKey()); // a page without a header row
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        m_book->SetTextSRC(1, m_lastRow, it.key(), it.value());
}

// Breaks the page after the last row written so far; before any page has started, this does
// nothing.
void TplSheetExport::PageBreak()
{
    if (m_active && m_pageStarted)
        m_book->PageBreakAtRow(m_lastRow);
}

// Clearing m_pageStarted makes the next GridHeader or GridRow begin a new page. The row checks
// skip formatting when nothing was written: with no rows at all, m_lastRow is still m_headerRow -
// 1. A page without a header has m_bodyRow equal to m_headerRow, so its borders cover only body
// rows.
void TplSheetExport::GridPageEnd(const QList<int> &alignments, const Font &font, int rowHeight)
{
    if (!m_active || !m_pageStarted)
        return;
    m_pageStarted = false;
    const int columns = m_pageColumns;
    // qMax keeps the sheet at least one row long even when nothing was written.
    m_book->SetMaxRow(qMax(m_lastRow, 1));
    if (m_lastRow >= m_headerRow) {
        m_book->SetSelection(m_headerRow, 1, m_lastRow, columns);
        m_book->ApplyBorders(1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0);
    }
    if (m_lastRow >= m_bodyRow) {
        // Columns past the end of alignments keep the sheet's default horizontal alignment.
        for (int column = 1; column <= alignments.size(); ++column) {
            m_book->SetSelection(m_bodyRow, column, m_lastRow, column);
            F1CellFormat aligned;
            aligned.AlignHorizontal = sheetAlignment(alignments.at(column - 1));
            m_book->ApplyCellFormat(aligned);
        }
        // Font, vertical centring and wrapping apply to every body column of the page.
        m_book->SetSelection(m_bodyRow, 1, m_lastRow, columns);
        F1CellFormat format;
        format.AlignVertical = F1VAlignCenter;
        format.FontSize = font.size;
        format.FontBold = font.bold;
        if (!font.name.isEmpty())
            format.FontName = font.name;
        format.WordWrap = true;
        m_book->ApplyCellFormat(format);
        m_book->SetRowsHeight(m_bodyRow, m_lastRow, sheetHeight(rowHeight), false);
    }
    // The titles below the grid, a row each.
    for (const Ttitle &title : std::as_const(m_titles)) {
        // Each title below the grid takes the next row, and MaxRow follows it so the next page
        // starts beneath the titles.
        if (!title.AboveGrid) {
            ++m_lastRow;
            ExportTitleRow(m_lastRow, title);
            m_book->SetMaxRow(m_lastRow);
        }
    }
}

// The merge width comes from the current page's column count, and the row height from the title's
// Height; a Height of 50 gives 282.
void TplSheetExport::ExportTitleRow(int row, const Ttitle &title)
{
    m_book->SetSelection(row, 1, row, m_pageColumns);
    F1CellFormat format;
    format.Merged = true;
    format.AlignHorizontal = title.Bold ? F1HAlignCenter : F1HAlignLeft;
    format.AlignVertical = F1VAlignCenter;
    format.FontBold = title.Bold;
    format.WordWrap = true;
    format.FontName = QStringLiteral("宋体");
    format.FontSize = title.FontSize;
    m_book->ApplyCellFormat(format);
    m_book->SetTextSRC(1, row, 1, title.Text);
    m_book->SetRowHeightAt(row, sheetHeight(title.Height));
}
