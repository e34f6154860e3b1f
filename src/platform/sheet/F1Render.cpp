/*
 * Paints a laid-out block of sheet cells with a painter whose units are twips. paintCells builds a
 * Placement that maps the layout's columns to their positions and groups laid-out cells into
 * merged blocks. It then paints in four passes over the layout, grid lines, fills, text and
 * borders, each pass drawing over the earlier ones. Cells inside a merged block are skipped in the
 * per-cell fill and text passes and painted once per block with the style and value of its
 * top-left cell. cellFont sets font pixel sizes in twips, so text measurement matches the
 * painter's units.
 */
#include "F1Render.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

namespace {

constexpr double TextPadding = 30; // twips between a cell's edge and its text (2 pixels)

// Packs a row and a column into one hash key, with the column in the low 16 bits.
quint64 cellKey(int row, int col)
{
    return (quint64(row) << 16) | quint64(col);
}

// Maps a fill pattern number to a Qt brush style. Several numbers share a brush, and any number
// not listed gives a solid brush.
Qt::BrushStyle patternBrush(int pattern)
{
    switch (pattern) {
    case 2:
        return Qt::Dense4Pattern; // 50 % grey
    case 3:
        return Qt::Dense3Pattern; // 75 % grey
    case 4:
        return Qt::Dense5Pattern; // 25 % grey
    case 5:
    case 11:
        return Qt::HorPattern;
    case 6:
    case 12:
        return Qt::VerPattern;
    case 7:
    case 13:
        return Qt::FDiagPattern;
    case 8:
    case 14:
        return Qt::BDiagPattern;
    case 9:
    case 15:
        return Qt::CrossPattern;
    case 10:
    case 16:
        return Qt::DiagCrossPattern;
    case 17:
        return Qt::Dense6Pattern; // 12.5 % grey
    case 18:
        return Qt::Dense7Pattern; // 6.25 % grey
    default:
        return Qt::SolidPattern;
    }
}

// A pattern fill paints the back colour first and the pattern in the fill colour over it, so the
// gaps in the pattern show the back colour. A solid fill uses only the fill colour.
void paintFill(QPainter &p, const QRectF &rect, const F1CellStyle &s)
{
    if (s.FillStyle == F1PatternNone)
        return;
    if (s.FillStyle == F1PatternSolid) {
        p.fillRect(rect, F1::toQColor(s.FillColor));
        return;
    }
    p.fillRect(rect, F1::toQColor(s.FillBackColor));
    p.fillRect(rect, QBrush(F1::toQColor(s.FillColor), patternBrush(s.FillStyle)));
}

// Width in twips, Qt line style, and whether the border is drawn as two parallel lines.
struct PenSpec
{
    double width;
    Qt::PenStyle style;
    bool twoLines;
};

PenSpec borderPen(int style)
{
    switch (style) {
    case F1BorderMedium:
        return {30, Qt::SolidLine, false};
    case F1BorderDashed:
        return {12, Qt::DashLine, false};
    case F1BorderDotted:
        return {12, Qt::DotLine, false};
    case F1BorderThick:
        return {45, Qt::SolidLine, false};
    case F1BorderDouble:
        return {8, Qt::SolidLine, true};
    case F1BorderHair:
        return {5, Qt::SolidLine, false};
    case 8:
        return {30, Qt::DashLine, false};
    case 9:
        return {12, Qt::DashDotLine, false};
    case 10:
    case 13:
        return {30, Qt::DashDotLine, false};
    case 11:
        return {12, Qt::DashDotDotLine, false};
    case 12:
        return {30, Qt::DashDotDotLine, false};
    default:
        return {12, Qt::SolidLine, false};
    }
}

void paintEdge(QPainter &p, const F1Edge &edge, QPointF a, QPointF b)
{
    const PenSpec spec = borderPen(edge.Style);
    QPen pen(F1::toQColor(edge.Color), spec.width, spec.style, Qt::FlatCap);
    p.setPen(pen);
    if (!spec.twoLines) {
        p.drawLine(a, b);
        return;
    }
    const bool horizontal = a.y() == b.y();
    const QPointF offset = horizontal ? QPointF(0, 20) : QPointF(20, 0);
    p.drawLine(a - offset, b - offset);
    p.drawLine(a + offset, b + offset);
}

// Where the laid-out lines of a sheet are, and which laid-out cells merged ranges cover.
class Placement
{
public:
    // For each merged range, unites the rectangles of the laid-out cells it covers; a range with
    // none of its cells in the layout gives no block. Each covered cell is mapped to the block's
    // index, taken as the list's size before the append. That index is valid because cells are
    // mapped only when the block will be appended.
    Placement(const F1Sheet &sheet, const F1Layout &layout)
    {
        for (int i = 0; i < layout.cols.size(); ++i)
            m_colAt.insert(layout.cols.at(i).index, i);
        for (const F1Range &m : sheet.merges()) {
            Block block{m, QRectF(), false};
            for (const F1Line &r : layout.rows) {
                if (r.index < m.Row1 || r.index > m.Row2)
                    continue;
                for (const F1Line &c : layout.cols) {
                    if (c.index < m.Col1 || c.index > m.Col2)
                        continue;
                    block.rect = block.rect.isNull() ? cellRect(r, c) : block.rect.united(cellRect(r, c));
                    m_blockOf.insert(cellKey(r.index, c.index), m_blocks.size());
                    block.present = true;
                }
            }
            if (block.present)
                m_blocks.append(block);
        }
    }

    struct Block
    {
        F1Range range;
        QRectF rect; // the part of the merged range that is laid out
        bool present;
    };

    // Rows give the y and the height, columns the x and the width.
    static QRectF cellRect(const F1Line &row, const F1Line &col)
    {
        return {col.pos, row.pos, col.size, row.size};
    }
    const QList<Block> &blocks() const { return m_blocks; }
    bool inBlock(int row, int col) const { return m_blockOf.contains(cellKey(row, col)); }
    const Block *blockAt(int row, int col) const
    {
        const auto it = m_blockOf.constFind(cellKey(row, col));
        return it == m_blockOf.constEnd() ? nullptr : &m_blocks.at(*it);
    }
    // Position of a sheet column in the layout's column list, or -1 when that column is not laid
    // out.
    int colPosition(int col) const { return m_colAt.value(col, -1); }

private:
    QHash<int, int> m_colAt;
    QList<Block> m_blocks;
    QHash<quint64, int> m_blockOf;
};

// Without a set horizontal alignment, numbers go right and everything else left; without a set
// vertical alignment, text sits at the bottom of the cell.
int textFlags(const F1CellStyle &s, bool isNumber)
{
    int flags = 0;
    switch (s.AlignHorizontal) {
    case F1HAlignLeft:
        flags |= Qt::AlignLeft;
        break;
    case F1HAlignCenter:
        flags |= Qt::AlignHCenter;
        break;
    case F1HAlignRight:
        flags |= Qt::AlignRight;
        break;
    default:
        flags |= isNumber ? Qt::AlignRight : Qt::AlignLeft;
        break;
    }
    switch (s.AlignVertical) {
    case F1VAlignTop:
        flags |= Qt::AlignTop;
        break;
    case F1VAlignCenter:
        flags |= Qt::AlignVCenter;
        break;
    default:
        flags |= Qt::AlignBottom;
        break;
    }
    if (s.WordWrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

// A text that does not fit its cell runs on over empty neighbour cells of the same row, as far
// as it needs, in the direction its alignment points.
QRectF spillRect(const F1Sheet &sheet, const F1Layout &layout, const Placement &placement, int row,
                 int colPos, const QRectF &rect, double needed, int flags)
{
    QRectF out = rect;
    // Left- and centre-aligned text grows to the right, right- and centre-aligned text to the
    // left. Centred text takes one column on each side per round.
    const bool right = flags & (Qt::AlignLeft | Qt::AlignHCenter);
    const bool left = flags & (Qt::AlignRight | Qt::AlignHCenter);
    // A neighbour is free only if it is the next entry in the layout, is the adjacent sheet
    // column, is not in a merged block and holds no value. A skipped column, a value or a merge
    // stops growth on that side.
    auto free = [&](int pos, int expectedIndex) {
        if (pos < 0 || pos >= layout.cols.size())
            return false;
        const int col = layout.cols.at(pos).index;
        return col == expectedIndex && !placement.inBlock(row, col) && !sheet.value(row, col).isValid();
    };
    int lo = colPos;
    int hi = colPos;
    bool grew = true;
    // Stops once the text fits or when neither side could grow. Example: left-aligned text needing
    // 3000 twips in a 1000-twip cell, with two empty 1000-twip neighbours on the right, grows over
    // both and ends 3000 wide.
    while (out.width() < needed && grew) {
        grew = false;
        if (right && free(hi + 1, layout.cols.at(hi).index + 1)) {
            ++hi;
            out.setRight(layout.cols.at(hi).pos + layout.cols.at(hi).size);
            grew = true;
        }
        if (left && out.width() < needed && free(lo - 1, layout.cols.at(lo).index - 1)) {
            --lo;
            out.setLeft(layout.cols.at(lo).pos);
            grew = true;
        }
    }
    return out;
}

// A number wider than its cell is drawn smaller until it fits: cut at the cell's edge it would read
// as another number.
QFont numberFont(const QFont &font, const QString &text, double width)
{
    QFont fitted = font;
    // At most eight rounds. Each round scales the pixel size by the ratio of available to needed
    // width, capped at 0.99 so that every round shrinks it. Example: 200 pixels needing 1500 twips
    // in 1000 becomes 133. A width of zero or less leaves the font as it is.
    for (int step = 0; step < 8 && width > 0 && fitted.pixelSize() > 1; ++step) {
        const double needed = QFontMetricsF(fitted).horizontalAdvance(text);
        if (needed <= width)
            break;
        fitted.setPixelSize(std::max(1, int(fitted.pixelSize() * std::min(width / needed, 0.99))));
    }
    return fitted;
}

void paintText(QPainter &p, const F1Sheet &sheet, const F1Layout &layout, const Placement &placement, int row,
               int col, const QRectF &rect, bool mayspill)
{
    // An invalid value means an empty cell, which draws no text even when it has a style.
    const QVariant value = sheet.value(row, col);
    if (!value.isValid())
        return;
    const F1CellStyle &s = sheet.style(row, col);
    const bool isNumber = value.typeId() == QMetaType::Double;
    const QString text = sheet.displayText(row, col);
    QFont font = F1Render::cellFont(sheet, s);
    const int flags = textFlags(s, isNumber);
    QRectF area = rect;
    // Only non-wrapping text in an unmerged cell spills. Numbers never spill; they are shrunk
    // instead, to fit the cell's own width.
    if (mayspill && !isNumber && !s.WordWrap) {
        const double needed = QFontMetricsF(font).horizontalAdvance(text) + 2 * TextPadding;
        if (needed > rect.width())
            area = spillRect(sheet, layout, placement, row, placement.colPosition(col), rect, needed, flags);
    }
    if (isNumber)
        font = numberFont(font, text, rect.width() - 2 * TextPadding);
    p.setFont(font);
    p.setPen(F1::toQColor(s.FontColor));
    // Padding comes off the left and right only; the flags set the vertical placement.
    p.drawText(area.adjusted(TextPadding, 0, -TextPadding, 0), flags, text);
}

} // namespace

namespace F1Render {

// The pixel size is the point size in twips, matching the painter's twip units, and it is raised
// to at least one.
QFont cellFont(const F1Sheet &sheet, const F1CellStyle &style)
{
    QFont font(sheet.effectiveFontName(style));
    font.setPixelSize(std::max(1, qRound(style.FontSize * F1::TwipsPerPoint)));
    font.setBold(style.FontBold);
    font.setItalic(style.FontItalic);
    font.setUnderline(style.FontUnderline);
    font.setStrikeOut(style.FontStrikeout);
    return font;
}

void paintCells(QPainter &p, const F1Sheet &sheet, const F1Layout &layout)
{
    const Placement placement(sheet, layout);
    p.save();

    // Each cell draws only its right and bottom grid lines, and skips one where the neighbouring
    // cell lies in the same merged range, so no grid line crosses a merge. The grid goes first, so
    // fills drawn later cover it.
    if (layout.gridLines) {
        QPen grid(QColor(0xC0, 0xC0, 0xC0), 0); // cosmetic: one device pixel
        p.setPen(grid);
        for (const F1Line &r : layout.rows) {
            for (const F1Line &c : layout.cols) {
                const QRectF rect = Placement::cellRect(r, c);
                const Placement::Block *block = placement.blockAt(r.index, c.index);
                if (!block || !block->range.contains(r.index, c.index + 1))
                    p.drawLine(rect.topRight(), rect.bottomRight());
                if (!block || !block->range.contains(r.index + 1, c.index))
                    p.drawLine(rect.bottomLeft(), rect.bottomRight());
            }
        }
    }

    // All fills come before any text, so text that spills over an empty neighbour is not covered
    // by that neighbour's fill.
    for (const F1Line &r : layout.rows) {
        for (const F1Line &c : layout.cols) {
            if (!placement.inBlock(r.index, c.index))
                paintFill(p, Placement::cellRect(r, c), sheet.style(r.index, c.index));
        }
    }
    // A block is filled and written with the style and value of its range's top-left cell, even
    // when that cell lies outside the layout.
    for (const Placement::Block &b : placement.blocks())
        paintFill(p, b.rect, sheet.style(b.range.Row1, b.range.Col1));

    for (const F1Line &r : layout.rows) {
        for (const F1Line &c : layout.cols) {
            if (!placement.inBlock(r.index, c.index))
                paintText(p, sheet, layout, placement, r.index, c.index, Placement::cellRect(r, c), true);
        }
    }
    // Block text does not spill; it stays within the laid-out part of the merge.
    for (const Placement::Block &b : placement.blocks())
        paintText(p, sheet, layout, placement, b.range.Row1, b.range.Col1, b.rect, false);

    // Every cell draws its own edges; edges inside a merged range are not drawn.
    for (const F1Line &r : layout.rows) {
        for (const F1Line &c : layout.cols) {
            const F1CellStyle &s = sheet.style(r.index, c.index);
            const QRectF rect = Placement::cellRect(r, c);
            // The merge comes from the sheet, not from the layout, so an edge facing a cell of the
            // same merge is left out even when that cell is not laid out. When two neighbours both
            // set their shared edge, the cell painted later draws on top.
            const std::optional<F1Range> m = sheet.mergeAt(r.index, c.index);
            auto inside = [&](int row, int col) { return m && m->contains(row, col); };
            if (s.Left.Style > 0 && !inside(r.index, c.index - 1))
                paintEdge(p, s.Left, rect.topLeft(), rect.bottomLeft());
            if (s.Right.Style > 0 && !inside(r.index, c.index + 1))
                paintEdge(p, s.Right, rect.topRight(), rect.bottomRight());
            if (s.Top.Style > 0 && !inside(r.index - 1, c.index))
                paintEdge(p, s.Top, rect.topLeft(), rect.topRight());
            if (s.Bottom.Style > 0 && !inside(r.index + 1, c.index))
                paintEdge(p, s.Bottom, rect.bottomLeft(), rect.bottomRight());
        }
    }
    p.restore();
}

} // namespace F1Render
