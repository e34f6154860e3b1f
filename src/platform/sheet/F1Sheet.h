#pragma once

#include "F1Types.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QVariant>
#include <algorithm>

// The content of one sheet: cell values (text or number) and styles, merged ranges, column
// widths, row heights, page breaks, print and view setup. It knows nothing of widgets; TF1Book
// shows it, F1Print prints it, F1BookFile stores it. Every cell address is checked: a row or
// column outside the sheet raises F1Error.
class F1Sheet
{
public:
    F1Sheet();

    struct CellPos
    {
        int row;
        int col;
    };

    // Extent shown, printed and saved. Cells may be written beyond it.
    int maxRow() const { return m_maxRow; }
    int maxCol() const { return m_maxCol; }
    void setMaxRow(int row);
    void setMaxCol(int col);

    QString defaultFontName() const { return m_defaultFontName; }
    void setDefaultFontName(const QString &name) { m_defaultFontName = name; }

    // Values. A cell holds text, a number or nothing; an empty text empties it.
    QVariant value(int row, int col) const; // QString, double, or invalid
    void setText(int row, int col, const QString &text);
    // The text as typed into the cell: one that reads as a number, a date or a date and time is
    // stored as that value (see F1NumberFormat::readTyped); a cell without a number format of its
    // own then gets the format under which the value looks as typed, one with a format keeps it.
    // A cell formatted as text ("@") and any other text keep the text.
    void enterText(int row, int col, const QString &text);
    void setNumber(int row, int col, double number);
    void clearValue(int row, int col);
    // The text the cell shows: its text, or its number in its number format.
    QString displayText(int row, int col) const;
    // The number of the cell; a text reads as a number when it is one, otherwise 0.
    double number(int row, int col) const;

    const F1CellStyle &style(int row, int col) const;
    void setStyle(int row, int col, const F1CellStyle &style);
    QString effectiveFontName(const F1CellStyle &style) const;

    // Formats of a range (see F1CellFormat).
    F1CellFormat cellFormat(const F1Range &range) const;
    void applyCellFormat(const F1Range &range, const F1CellFormat &format);
    // Styles: -1 keeps a line, 0 removes it, others draw it. Edge styles apply to every cell of
    // the range, then the outline style to the range's outer edges.
    void applyBorders(const F1Range &range, int outline, int left, int right, int top, int bottom,
                      int outlineColor, int leftColor, int rightColor, int topColor, int bottomColor);
    F1Borders borders(int row, int col) const;

    // Merged ranges: the first cell's value and style stand for the whole range.
    const QList<F1Range> &merges() const { return m_merges; }
    std::optional<F1Range> mergeAt(int row, int col) const;
    void merge(const F1Range &range);   // replaces merges it touches
    void unmerge(const F1Range &range); // removes merges it touches

    int colWidth(int col) const;  // width units
    int rowHeight(int row) const; // twips
    void setColWidth(int col1, int col2, int width, bool makeDefault);
    void setRowHeight(int row1, int row2, int height, bool makeDefault);
    int defaultColWidth() const { return m_defaultColWidth; }
    int defaultRowHeight() const { return m_defaultRowHeight; }
    void setDefaultColWidth(int width) { m_defaultColWidth = std::clamp(width, 0, 0xFFFF); }
    void setDefaultRowHeight(int height) { m_defaultRowHeight = std::clamp(height, 0, 0xFFFF); }
    const QMap<int, int> &colWidths() const { return m_colWidths; }
    const QMap<int, int> &rowHeights() const { return m_rowHeights; }

    // Whole rows or columns at a position; cells, sizes, merges, breaks, print area and titles move.
    void insertRows(int row, int count);
    void deleteRows(int row, int count);
    void insertCols(int col, int count);
    void deleteCols(int col, int count);
    void clearRange(const F1Range &range, int clearType);

    bool find(const QString &text, const F1Range &range, int flags, int *foundRow, int *foundCol) const;
    int replace(const QString &text, const QString &replacement, const F1Range &range, int flags);

    // A page ends after each of these rows.
    const QSet<int> &pageBreaks() const { return m_pageBreaks; }
    void addPageBreak(int row);

    F1PrintSetup &printSetup() { return m_print; }
    const F1PrintSetup &printSetup() const { return m_print; }
    F1ViewSetup &viewSetup() { return m_view; }
    const F1ViewSetup &viewSetup() const { return m_view; }

    // Cells holding a value or a style other than the default, in row order.
    QList<CellPos> storedCells() const;
    // From (1, 1) to the last row and column holding a stored cell or merge within the extent.
    F1Range usedRange() const;

    static void checkCell(int row, int col);
    static void checkRange(const F1Range &range);

private:
    struct Cell
    {
        QVariant value;
        F1CellStyle style;
    };
    static quint64 key(int row, int col) { return (quint64(row) << 16) | quint64(col); }
    Cell &cellRef(int row, int col);
    qint64 mergedCells(const F1Range &range) const; // cells of the range inside merged ranges
    void dropIfEmpty(int row, int col);
    template <typename Fn> void forEachCellIn(const F1Range &range, Fn fn);
    void moveCells(bool rows, int at, int count, bool insert);

    QHash<quint64, Cell> m_cells;
    QList<F1Range> m_merges;
    QMap<int, int> m_colWidths;
    QMap<int, int> m_rowHeights;
    QSet<int> m_pageBreaks;
    int m_defaultColWidth = 64 * F1::UnitsPerPixel;
    int m_defaultRowHeight = 300;
    int m_maxRow = F1::MaxRows;
    int m_maxCol = F1::MaxCols;
    QString m_defaultFontName = QStringLiteral("宋体");
    F1PrintSetup m_print;
    F1ViewSetup m_view;
};
