/*
 * Keeps a sparse sheet: a hash of cells, each holding a value and a style, plus per-line sizes,
 * merged ranges, page breaks and print settings. A cell entry exists only while it has a value or
 * a style different from the default: writers reach cells through cellRef, which checks the
 * position and creates the entry, then call dropIfEmpty to remove entries that went back to empty.
 * Readers such as value and style give an invalid value or the shared default style for cells with
 * no entry. Inserting or deleting rows and columns goes through moveCells, which rebuilds cells,
 * sizes, page breaks, merges, print settings and the shown extent together. Bad positions, ranges
 * and attribute values are reported by throwing F1Error.
 */
#include "F1Sheet.h"

#include "F1NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace {

// A single default style, returned by reference so callers may keep it; it serves for unstored
// cells and as the test for whether a stored cell can be dropped.
const F1CellStyle &defaultStyle()
{
    static const F1CellStyle style;
    return style;
}

// Formats are applied cell by cell; a range beyond this is a caller's mistake, not a format.
constexpr qint64 MaxCellsPerOperation = qint64(1) << 20;

// Moves the line span [lo, hi] for `count` lines inserted before line `at`, or deleted from
// line `at` on. Returns false when the span was deleted as a whole.
bool shiftSpan(int &lo, int &hi, int at, int count, bool insert, int limit)
{
    // Insertion moves each end that lies at or after `at`. Example: span [3, 5] with 2 lines
    // inserted at 4 gives [3, 7]; the end is cut at the limit, and a span pushed wholly past it
    // returns false.
    if (insert) {
        if (lo >= at)
            lo += count;
        if (hi >= at)
            hi += count;
        hi = std::min(hi, limit);
        return lo <= hi;
    }
    const int end = at + count - 1;
    // An end inside the deleted lines snaps to the gap: the low end to `at`, where the next kept
    // line now sits, and the high end to `at - 1`.
    const int newLo = lo < at ? lo : (lo > end ? lo - count : at);
    const int newHi = hi < at ? hi : (hi > end ? hi - count : at - 1);
    lo = newLo;
    hi = newHi;
    return lo <= hi;
}

// The first cell sets the slot; any later cell that differs empties it, and an emptied slot stays
// empty, so an empty slot at the end means the cells disagree.
template <typename T> void agree(std::optional<T> &slot, const T &value, bool first)
{
    if (first)
        slot = value;
    else if (slot && *slot != value)
        slot.reset();
}

void checkColor(int color, const char *what)
{
    // Accepts only 0 through 0xFFFFFF.
    if (color < 0 || color > 0xFFFFFF)
        throw F1Error(QStringLiteral("%1 %2 is not a colour value").arg(QLatin1String(what)).arg(color));
}

void checkBorderStyle(int style)
{
    if (style < F1BorderKeep || style > F1BorderLast)
        throw F1Error(QStringLiteral("Border style %1 is not known").arg(style));
}

// F1BorderKeep leaves the edge as it was; F1BorderNone also zeroes the colour, so an edge with no
// border carries no colour.
void setEdge(F1Edge &edge, int style, int color)
{
    if (style == F1BorderKeep)
        return;
    edge.Style = style;
    edge.Color = style == F1BorderNone ? 0 : color;
}

} // namespace

F1Sheet::F1Sheet() = default;

void F1Sheet::checkCell(int row, int col)
{
    // Checks against the sheet's fixed limits, not against the shown extent set by setMaxRow and
    // setMaxCol.
    if (row < 1 || row > F1::MaxRows || col < 1 || col > F1::MaxCols)
        throw F1Error(QStringLiteral("Cell (%1, %2) is outside the sheet").arg(row).arg(col));
}

void F1Sheet::checkRange(const F1Range &range)
{
    checkCell(range.Row1, range.Col1);
    checkCell(range.Row2, range.Col2);
    // Ranges must be given top-left first; reversed ones are refused, not swapped.
    if (range.Row1 > range.Row2 || range.Col1 > range.Col2)
        throw F1Error(QStringLiteral("Range (%1, %2)-(%3, %4) is reversed")
                          .arg(range.Row1)
                          .arg(range.Col1)
                          .arg(range.Row2)
                          .arg(range.Col2));
}

void F1Sheet::setMaxRow(int row)
{
    if (row < 1 || row > F1::MaxRows)
        throw F1Error(QStringLiteral("Last row %1 is outside 1 to %2").arg(row).arg(F1::MaxRows));
    // Only the shown extent changes; cells stored beyond it are kept.
    m_maxRow = row;
}

void F1Sheet::setMaxCol(int col)
{
    if (col < 1 || col > F1::MaxCols)
        throw F1Error(QStringLiteral("Last column %1 is outside 1 to %2").arg(col).arg(F1::MaxCols));
    m_maxCol = col;
}

F1Sheet::Cell &F1Sheet::cellRef(int row, int col)
{
    checkCell(row, col);
    // operator[] creates an empty entry when the cell has none, so callers that may leave it
    // unchanged must follow with dropIfEmpty to keep the store sparse.
    return m_cells[key(row, col)];
}

void F1Sheet::dropIfEmpty(int row, int col)
{
    const auto it = m_cells.constFind(key(row, col));
    // Erases only when the cell has no value and its style equals the default; any other entry
    // stays.
    if (it != m_cells.constEnd() && !it->value.isValid() && it->style == defaultStyle())
        m_cells.erase(it);
}

// Each cell is created, handed to `fn` for changes, then dropped again if the change left it empty
// and default. The cap allows exactly 2^20 cells, e.g. 1024 rows by 1024 columns; one row more
// throws before any cell is touched.
template <typename Fn> void F1Sheet::forEachCellIn(const F1Range &range, Fn fn)
{
    checkRange(range);
    if (range.cellCount() > MaxCellsPerOperation)
        throw F1Error(QStringLiteral("Range (%1, %2)-(%3, %4) is too large to format")
                          .arg(range.Row1)
                          .arg(range.Col1)
                          .arg(range.Row2)
                          .arg(range.Col2));
    for (int r = range.Row1; r <= range.Row2; ++r) {
        for (int c = range.Col1; c <= range.Col2; ++c) {
            fn(r, c, cellRef(r, c).style);
            dropIfEmpty(r, c);
        }
    }
}

QVariant F1Sheet::value(int row, int col) const
{
    checkCell(row, col);
    const auto it = m_cells.constFind(key(row, col));
    // An unstored cell reads as an invalid QVariant.
    return it == m_cells.constEnd() ? QVariant() : it->value;
}

void F1Sheet::setText(int row, int col, const QString &text)
{
    // Empty text clears the value rather than storing an empty string, so the cell can still be
    // dropped.
    if (text.isEmpty()) {
        clearValue(row, col);
        return;
    }
    cellRef(row, col).value = text;
}

void F1Sheet::enterText(int row, int col, const QString &text)
{
    // A copy, not a reference into the cell store, so it stays usable after cellRef below inserts
    // into the hash.
    const QString format = style(row, col).NumberFormat;
    F1NumberFormat::TypedValue typed;
    // The format "@" keeps the input as text; so does input that readTyped does not accept.
    if (format == QLatin1String("@") || !F1NumberFormat::readTyped(text, &typed)) {
        setText(row, col, text);
        return;
    }
    Cell &cell = cellRef(row, col);
    cell.value = typed.value;
    // The format found by readTyped replaces only a blank or General format (any case), so a
    // format the user set survives typing.
    if (format.trimmed().isEmpty() || format.compare(F1NumberFormat::General, Qt::CaseInsensitive) == 0)
        cell.style.NumberFormat = typed.format;
}

void F1Sheet::setNumber(int row, int col, double number)
{
    // Infinities and NaN are refused; every stored number is finite.
    if (!std::isfinite(number))
        throw F1Error(QStringLiteral("Cell (%1, %2) cannot hold %3").arg(row).arg(col).arg(number));
    cellRef(row, col).value = number;
}

void F1Sheet::clearValue(int row, int col)
{
    checkCell(row, col);
    const auto it = m_cells.find(key(row, col));
    // A cell with no entry has nothing to clear; otherwise only the value goes, and the style
    // stays.
    if (it == m_cells.end())
        return;
    it->value = QVariant();
    dropIfEmpty(row, col);
}

QString F1Sheet::displayText(int row, int col) const
{
    const QVariant v = value(row, col);
    // Numbers are shown through the cell's number format; every other value through QVariant's own
    // text conversion.
    if (v.typeId() == QMetaType::Double)
        return F1NumberFormat::format(v.toDouble(), style(row, col).NumberFormat);
    return v.toString();
}

double F1Sheet::number(int row, int col) const
{
    // Text is read as a number after trimming; " 12.5 " gives 12.5, while "abc", empty text or an
    // empty cell give 0.0.
    const QVariant v = value(row, col);
    if (v.typeId() == QMetaType::Double)
        return v.toDouble();
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? d : 0.0;
}

const F1CellStyle &F1Sheet::style(int row, int col) const
{
    checkCell(row, col);
    const auto it = m_cells.constFind(key(row, col));
    // Cells with no entry share the default style.
    return it == m_cells.constEnd() ? defaultStyle() : it->style;
}

void F1Sheet::setStyle(int row, int col, const F1CellStyle &style)
{
    // Setting the default style on a cell with no value removes its entry.
    cellRef(row, col).style = style;
    dropIfEmpty(row, col);
}

QString F1Sheet::effectiveFontName(const F1CellStyle &style) const
{
    // An empty font name stands for the sheet's default font name.
    return style.FontName.isEmpty() ? m_defaultFontName : style.FontName;
}

// Each field of the result is set only when every cell in the range agrees on it; a field left
// empty means the cells differ. Font names are compared after the sheet default is put in for
// empty names.
F1CellFormat F1Sheet::cellFormat(const F1Range &range) const
{
    checkRange(range);
    F1CellFormat f;
    bool first = true;
    auto add = [&](const F1CellStyle &s) {
        agree(f.AlignHorizontal, s.AlignHorizontal, first);
        agree(f.AlignVertical, s.AlignVertical, first);
        agree(f.WordWrap, s.WordWrap, first);
        agree(f.FontName, effectiveFontName(s), first);
        agree(f.FontSize, s.FontSize, first);
        agree(f.FontBold, s.FontBold, first);
        agree(f.FontItalic, s.FontItalic, first);
        agree(f.FontUnderline, s.FontUnderline, first);
        agree(f.FontStrikeout, s.FontStrikeout, first);
        agree(f.FontColor, s.FontColor, first);
        agree(f.NumberFormat, s.NumberFormat, first);
        agree(f.FillStyle, s.FillStyle, first);
        agree(f.FillColor, s.FillColor, first);
        agree(f.FillBackColor, s.FillBackColor, first);
        agree(f.Marked, s.Marked, first);
        first = false;
    };
    // Small ranges cell by cell, large ones through the stored cells (the rest have the default).
    if (range.cellCount() <= m_cells.size()) {
        for (int r = range.Row1; r <= range.Row2; ++r) {
            for (int c = range.Col1; c <= range.Col2; ++c)
                add(style(r, c));
        }
    } else {
        // Cells with no entry all have the default style, so it joins the comparison once if any
        // cell of the range is unstored. Example: a 100-cell range with 3 stored cells adds those
        // 3 styles and then the default.
        qint64 stored = 0;
        for (auto it = m_cells.constBegin(); it != m_cells.constEnd(); ++it) {
            // The row is read from the key bits above the low 16, and the column from the low 16
            // bits.
            if (range.contains(int(it.key() >> 16), int(it.key() & 0xFFFF))) {
                add(it->style);
                ++stored;
            }
        }
        if (stored < range.cellCount())
            add(defaultStyle());
    }

    // Merged is true only when merges cover every cell, false when they cover none, and left empty
    // for partial cover. The count holds because merge removes intersecting merges first, so no
    // cell is counted twice.
    const qint64 merged = mergedCells(range);
    if (merged == 0)
        f.Merged = false;
    else if (merged == range.cellCount())
        f.Merged = true;
    return f;
}

void F1Sheet::applyCellFormat(const F1Range &range, const F1CellFormat &f)
{
    // Every value is checked before any cell is touched, so a bad value leaves the sheet
    // unchanged.
    if (f.AlignHorizontal && (*f.AlignHorizontal < F1HAlignGeneral || *f.AlignHorizontal > F1HAlignRight))
        throw F1Error(QStringLiteral("Horizontal alignment %1 is not known").arg(*f.AlignHorizontal));
    if (f.AlignVertical && (*f.AlignVertical < F1VAlignTop || *f.AlignVertical > F1VAlignBottom))
        throw F1Error(QStringLiteral("Vertical alignment %1 is not known").arg(*f.AlignVertical));
    // The size must be above 0 and at most 409.
    if (f.FontSize && (*f.FontSize <= 0 || *f.FontSize > 409))
        throw F1Error(QStringLiteral("Font size %1 is outside 1 to 409 points").arg(*f.FontSize));
    if (f.FillStyle && (*f.FillStyle < F1PatternNone || *f.FillStyle > F1PatternLast))
        throw F1Error(QStringLiteral("Fill style %1 is not known").arg(*f.FillStyle));
    if (f.FontColor)
        checkColor(*f.FontColor, "Font colour");
    if (f.FillColor)
        checkColor(*f.FillColor, "Fill colour");
    if (f.FillBackColor)
        checkColor(*f.FillBackColor, "Fill background colour");

    // Only fields present in `f` are written; absent ones keep each cell's own setting.
    forEachCellIn(range, [&](int, int, F1CellStyle &s) {
        if (f.AlignHorizontal)
            s.AlignHorizontal = *f.AlignHorizontal;
        if (f.AlignVertical)
            s.AlignVertical = *f.AlignVertical;
        if (f.WordWrap)
            s.WordWrap = *f.WordWrap;
        if (f.FontName)
            s.FontName = *f.FontName;
        if (f.FontSize)
            s.FontSize = *f.FontSize;
        if (f.FontBold)
            s.FontBold = *f.FontBold;
        if (f.FontItalic)
            s.FontItalic = *f.FontItalic;
        if (f.FontUnderline)
            s.FontUnderline = *f.FontUnderline;
        if (f.FontStrikeout)
            s.FontStrikeout = *f.FontStrikeout;
        if (f.FontColor)
            s.FontColor = *f.FontColor;
        if (f.NumberFormat)
            s.NumberFormat = *f.NumberFormat;
        if (f.FillStyle)
            s.FillStyle = *f.FillStyle;
        if (f.FillColor)
            s.FillColor = *f.FillColor;
        if (f.FillBackColor)
            s.FillBackColor = *f.FillBackColor;
        if (f.Marked)
            s.Marked = *f.Marked;
    });
    // A range whose cells are all merged already stays as it is, so that a format read from a
    // selection and applied back changes nothing.
    if (f.Merged) {
        if (!*f.Merged)
            unmerge(range);
        else if (mergedCells(range) < range.cellCount())
            merge(range);
    }
}

qint64 F1Sheet::mergedCells(const F1Range &range) const
{
    // Adds up, for each merge, the area it shares with the range. Example: merge rows 2-4, columns
    // 1-3 and range rows 3-10, column 2 share (4-3+1) * (2-2+1) = 2 cells.
    qint64 merged = 0;
    for (const F1Range &m : m_merges) {
        if (m.intersects(range)) {
            merged += qint64(std::min(m.Row2, range.Row2) - std::max(m.Row1, range.Row1) + 1) *
                      (std::min(m.Col2, range.Col2) - std::max(m.Col1, range.Col1) + 1);
        }
    }
    return merged;
}

void F1Sheet::applyBorders(const F1Range &range, int outline, int left, int right, int top, int bottom,
                           int outlineColor, int leftColor, int rightColor, int topColor, int bottomColor)
{
    // Styles and colours are all checked before any cell changes; colours are checked even for
    // edges whose style is Keep.
    for (int s : {outline, left, right, top, bottom})
        checkBorderStyle(s);
    for (int c : {outlineColor, leftColor, rightColor, topColor, bottomColor})
        checkColor(c, "Border colour");
    // Inner edges are set first, then the outline overrides them on the range's boundary. In a 1x1
    // range all four edges take the outline unless the outline is Keep.
    forEachCellIn(range, [&](int r, int c, F1CellStyle &s) {
        setEdge(s.Left, left, leftColor);
        setEdge(s.Right, right, rightColor);
        setEdge(s.Top, top, topColor);
        setEdge(s.Bottom, bottom, bottomColor);
        if (r == range.Row1)
            setEdge(s.Top, outline, outlineColor);
        if (r == range.Row2)
            setEdge(s.Bottom, outline, outlineColor);
        if (c == range.Col1)
            setEdge(s.Left, outline, outlineColor);
        if (c == range.Col2)
            setEdge(s.Right, outline, outlineColor);
    });
}

F1Borders F1Sheet::borders(int row, int col) const
{
    // Unstored cells report the default style's edges.
    const F1CellStyle &s = style(row, col);
    F1Borders b;
    b.Left = s.Left.Style;
    b.Right = s.Right.Style;
    b.Top = s.Top.Style;
    b.Bottom = s.Bottom.Style;
    b.LeftColor = s.Left.Color;
    b.RightColor = s.Right.Color;
    b.TopColor = s.Top.Color;
    b.BottomColor = s.Bottom.Color;
    return b;
}

std::optional<F1Range> F1Sheet::mergeAt(int row, int col) const
{
    // Returns the first merge holding the cell; merge keeps merges apart, so at most one can
    // match.
    for (const F1Range &m : m_merges) {
        if (m.contains(row, col))
            return m;
    }
    return std::nullopt;
}

void F1Sheet::merge(const F1Range &range)
{
    checkRange(range);
    // Any merge touching the range is removed first, so merges never overlap; a one-cell range
    // only unmerges.
    unmerge(range);
    if (range.cellCount() > 1)
        m_merges.append(range);
}

void F1Sheet::unmerge(const F1Range &range)
{
    checkRange(range);
    // Removes each merge that shares at least one cell with the range, including ones reaching
    // outside it.
    m_merges.removeIf([&](const F1Range &m) { return m.intersects(range); });
}

int F1Sheet::colWidth(int col) const
{
    // Row 1 is only a placeholder here; only the column is checked.
    checkCell(1, col);
    // Columns with no explicit width follow whatever the default is at the time of the call.
    return m_colWidths.value(col, m_defaultColWidth);
}

int F1Sheet::rowHeight(int row) const
{
    checkCell(row, 1);
    // Rows with no explicit height follow whatever the default is at the time of the call.
    return m_rowHeights.value(row, m_defaultRowHeight);
}

// Sizes are 16-bit values; larger ones are cut to the largest.
void F1Sheet::setColWidth(int col1, int col2, int width, bool makeDefault)
{
    checkRange({1, col1, 1, col2});
    // Example: 70000 becomes 65535, and -5 becomes 0.
    width = std::clamp(width, 0, 0xFFFF);
    // Each column gets an explicit entry even when the width also becomes the default.
    for (int c = col1; c <= col2; ++c)
        m_colWidths.insert(c, width);
    if (makeDefault)
        m_defaultColWidth = width;
}

void F1Sheet::setRowHeight(int row1, int row2, int height, bool makeDefault)
{
    checkRange({row1, 1, row2, 1});
    // Heights are clamped to 0 through 65535 like widths.
    height = std::clamp(height, 0, 0xFFFF);
    for (int r = row1; r <= row2; ++r)
        m_rowHeights.insert(r, height);
    if (makeDefault)
        m_defaultRowHeight = height;
}

void F1Sheet::moveCells(bool rows, int at, int count, bool insert)
{
    const int limit = rows ? F1::MaxRows : F1::MaxCols;
    // A count running past the limit is cut: at limit - 1 with count 5 becomes count 2.
    if (count < 1 || at < 1 || at > limit)
        throw F1Error(QStringLiteral("Cannot move %1 lines at %2").arg(count).arg(at));
    count = std::min(count, limit - at + 1);
    if (insert) {
        // Insertion is refused while any stored cell would be pushed past the limit, and this is
        // checked before anything changes. Sizes and page breaks that would pass the limit are
        // dropped instead, further down.
        for (auto it = m_cells.constBegin(); it != m_cells.constEnd(); ++it) {
            const int line = rows ? int(it.key() >> 16) : int(it.key() & 0xFFFF);
            if (line >= at && line + count > limit)
                throw F1Error(QStringLiteral("Inserting %1 lines would push cells off the sheet").arg(count));
        }
    }
    // Line number after the move; 0 when the line is deleted.
    auto moved = [&](int line) {
        if (line < at)
            return line;
        if (insert)
            return line + count;
        return line < at + count ? 0 : line - count;
    };

    // Cells go into a fresh hash so that a moved key cannot overwrite a cell that has not moved
    // yet.
    QHash<quint64, Cell> cells;
    cells.reserve(m_cells.size());
    for (auto it = m_cells.constBegin(); it != m_cells.constEnd(); ++it) {
        int r = int(it.key() >> 16);
        int c = int(it.key() & 0xFFFF);
        // Refers to the row or the column coordinate, whichever is moving; the other one is kept.
        int &line = rows ? r : c;
        line = moved(line);
        if (line > 0)
            cells.insert(key(r, c), it.value());
    }
    m_cells = cells;

    QMap<int, int> &sizes = rows ? m_rowHeights : m_colWidths;
    QMap<int, int> newSizes;
    for (auto it = sizes.constBegin(); it != sizes.constEnd(); ++it) {
        const int line = moved(it.key());
        if (line > 0 && line <= limit)
            newSizes.insert(line, it.value());
    }
    sizes = newSizes;

    if (rows) {
        QSet<int> breaks;
        for (int b : std::as_const(m_pageBreaks)) {
            const int line = moved(b);
            if (line > 0 && line <= limit)
                breaks.insert(line);
        }
        m_pageBreaks = breaks;
    }

    // Merges that deletion shrinks to a single cell are dropped.
    QList<F1Range> merges;
    for (F1Range m : std::as_const(m_merges)) {
        int &lo = rows ? m.Row1 : m.Col1;
        int &hi = rows ? m.Row2 : m.Col2;
        if (shiftSpan(lo, hi, at, count, insert, limit) && m.cellCount() > 1)
            merges.append(m);
    }
    m_merges = merges;

    // A print area deleted as a whole is removed.
    if (m_print.PrintArea) {
        F1Range area = *m_print.PrintArea;
        int &lo = rows ? area.Row1 : area.Col1;
        int &hi = rows ? area.Row2 : area.Col2;
        if (shiftSpan(lo, hi, at, count, insert, limit))
            m_print.PrintArea = area;
        else
            m_print.PrintArea.reset();
    }
    // A low title line of 0 means no title lines; titles deleted as a whole are reset to 0.
    int &titleLo = rows ? m_print.TitleRow1 : m_print.TitleCol1;
    int &titleHi = rows ? m_print.TitleRow2 : m_print.TitleCol2;
    if (titleLo > 0 && !shiftSpan(titleLo, titleHi, at, count, insert, limit))
        titleLo = titleHi = 0;

    // The shown extent follows, so that no moved cell falls out of what is saved.
    int &extent = rows ? m_maxRow : m_maxCol;
    // Lines past the extent leave it alone. Example: with extent 10, deleting 5 lines at 8 removes
    // min(10, 12) - 8 + 1 = 3 lines and gives 7; inserting 3 at 5 gives 13, never more than the
    // limit. The extent never drops below 1.
    if (at <= extent) {
        if (insert)
            extent = std::min(limit, extent + count);
        else
            extent = std::max(1, extent - (std::min(extent, at + count - 1) - at + 1));
    }
}

void F1Sheet::insertRows(int row, int count)
{
    // Thin wrappers that choose the axis and the direction for moveCells.
    moveCells(true, row, count, true);
}

void F1Sheet::deleteRows(int row, int count)
{
    moveCells(true, row, count, false);
}

void F1Sheet::insertCols(int col, int count)
{
    moveCells(false, col, count, true);
}

void F1Sheet::deleteCols(int col, int count)
{
    moveCells(false, col, count, false);
}

void F1Sheet::clearRange(const F1Range &range, int clearType)
{
    checkRange(range);
    if (clearType != F1ClearAll && clearType != F1ClearFormats && clearType != F1ClearValues)
        throw F1Error(QStringLiteral("Clear kind %1 is not known").arg(clearType));
    // Only stored cells are visited. F1ClearValues keeps styles, F1ClearFormats keeps values, and
    // erase returns the next entry, so the loop goes on without skipping any.
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        const int r = int(it.key() >> 16);
        const int c = int(it.key() & 0xFFFF);
        if (range.contains(r, c)) {
            if (clearType != F1ClearFormats)
                it->value = QVariant();
            if (clearType != F1ClearValues)
                it->style = defaultStyle();
            if (!it->value.isValid() && it->style == defaultStyle()) {
                it = m_cells.erase(it);
                continue;
            }
        }
        ++it;
    }
    // Merges inside or touching the range go with the formats, but not for a values-only clear.
    if (clearType != F1ClearValues)
        unmerge(range);
}

bool F1Sheet::find(const QString &text, const F1Range &range, int flags, int *foundRow, int *foundCol) const
{
    checkRange(range);
    // Empty search text is an error, not a match everywhere.
    if (text.isEmpty())
        throw F1Error(QStringLiteral("There is no text to find"));
    const Qt::CaseSensitivity cs = (flags & F1FindMatchCase) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QList<CellPos> hits;
    for (const CellPos &p : storedCells()) {
        if (!range.contains(p.row, p.col))
            continue;
        // Matches are tested on the shown text, so a number is found by its formatted form.
        const QString cellText = displayText(p.row, p.col);
        const bool match =
            (flags & F1FindEntireCell) ? cellText.compare(text, cs) == 0 : cellText.contains(text, cs);
        if (match)
            hits.append(p);
    }
    if (hits.isEmpty())
        return false;
    // storedCells() is in row order already.
    if (!(flags & F1FindByRows)) {
        // Searching by columns puts the hits in column order, and rows within a column stay
        // ascending. Only the first hit is reported.
        std::stable_sort(hits.begin(), hits.end(), [](const CellPos &a, const CellPos &b) {
            return a.col != b.col ? a.col < b.col : a.row < b.row;
        });
    }
    if (foundRow)
        *foundRow = hits.first().row;
    if (foundCol)
        *foundCol = hits.first().col;
    return true;
}

int F1Sheet::replace(const QString &text, const QString &replacement, const F1Range &range, int flags)
{
    checkRange(range);
    if (text.isEmpty())
        throw F1Error(QStringLiteral("There is no text to replace"));
    const Qt::CaseSensitivity cs = (flags & F1FindMatchCase) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    int changed = 0;
    for (const CellPos &p : storedCells()) {
        if (!range.contains(p.row, p.col))
            continue;
        const QVariant v = value(p.row, p.col);
        // Only text values are changed; numbers stay as they are even when their shown text
        // matches.
        if (v.typeId() != QMetaType::QString)
            continue;
        QString cellText = v.toString();
        if (flags & F1FindEntireCell) {
            if (cellText.compare(text, cs) != 0)
                continue;
            cellText = replacement;
        } else {
            if (!cellText.contains(text, cs))
                continue;
            // Replaces every occurrence: "a-a" with "a" replaced by "b" becomes "b-b".
            cellText.replace(text, replacement, cs);
        }
        // An empty result clears the cell through setText. The loop walks a copied list of
        // positions, so changing the store here is allowed.
        setText(p.row, p.col, cellText);
        ++changed;
    }
    return changed;
}

void F1Sheet::addPageBreak(int row)
{
    checkCell(row, 1);
    // Breaks are kept as a set, so adding the same row twice keeps one break.
    m_pageBreaks.insert(row);
}

QList<F1Sheet::CellPos> F1Sheet::storedCells() const
{
    QList<quint64> keys = m_cells.keys();
    // Sorting the keys gives row-major order, since the row sits above the low 16 bits that hold
    // the column.
    std::sort(keys.begin(), keys.end());
    QList<CellPos> cells;
    cells.reserve(keys.size());
    for (quint64 k : keys)
        cells.append({int(k >> 16), int(k & 0xFFFF)});
    return cells;
}

F1Range F1Sheet::usedRange() const
{
    // The result always starts at (1, 1) and is at least one cell; an empty sheet gives (1, 1)-(1,
    // 1).
    int row2 = 1;
    int col2 = 1;
    auto take = [&](int r1, int c1, int r2, int c2) {
        // Cells and merges that start beyond the shown extent are ignored; merges that reach past
        // it are cut to it.
        if (r1 > m_maxRow || c1 > m_maxCol)
            return;
        row2 = std::max(row2, std::min(r2, m_maxRow));
        col2 = std::max(col2, std::min(c2, m_maxCol));
    };
    for (auto it = m_cells.constBegin(); it != m_cells.constEnd(); ++it) {
        const int r = int(it.key() >> 16);
        const int c = int(it.key() & 0xFFFF);
        take(r, c, r, c);
    }
    for (const F1Range &m : m_merges)
        take(m.Row1, m.Col1, m.Row2, m.Col2);
    return {1, 1, row2, col2};
}
