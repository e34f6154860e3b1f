/*
 * Draws a print template into a ReportDocument, page by page. RenderDocument applies the paper
 * size, begins a document and calls DrawRecord once per master record (or once when there is
 * none). Model 0 gives each record its own form pages; model 1 places records in a raster of
 * ModelColCount × ModelRowCount label cells. Grids are drawn one chunk at a time by drawGridPage:
 * FitColumns picks the column window, the header and body are drawn, and when columns remain the
 * rows are rewound and GridSnapshot restores the footer totals so the next window repeats the same
 * rows. m_page (null outside a document), m_font and the pen fields are shared state set before
 * each drawing call, and every step is mirrored to m_export when one is set.
 */
#include "Unit_Tpl_Render.h"

#include "Gbk.h"
#include "NumberText.h"
#include "Query.h"
#include "ReportText.h"
#include "TextUtil.h"

#include <array>
#include <climits>
#include <cmath>

namespace {

// The title BeginDoc gives every new document.
const QString kJobTitle = QStringLiteral("Veltrane科技票据打印");
// The floor for DrawFittedText's shrinking; below it the text is cut with an ellipsis instead.
constexpr int kSmallestFontSize = 6;

// Template code 1 is right, 2 is centred, and any other value, including 0, is left.
Qt::Alignment horizontalAlignment(int align)
{
    switch (align) {
    case 1:
        return Qt::AlignRight;
    case 2:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft;
    }
}

// Unlike the horizontal mapping, the default here is centred: only 0 is top and only 1 is bottom.
Qt::Alignment verticalAlignment(int align)
{
    switch (align) {
    case 0:
        return Qt::AlignTop;
    case 1:
        return Qt::AlignBottom;
    default:
        return Qt::AlignVCenter;
    }
}

// The same key in a detail row and the master record: numbers by value, anything else by its text.
bool sameKey(const QVariant &detail, const QVariant &master)
{
    // A null or invalid detail key never matches, even when the master key is null too, so such
    // rows are filtered out.
    if (detail.isNull() || !detail.isValid())
        return false;
    const auto isNumber = [](const QVariant &v) {
        const int type = v.typeId();
        return type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::Double;
    };
    // Numbers are compared as doubles so that, for example, an Int 7 and a Double 7.0 match; a
    // number against a string falls back to the text comparison.
    if (isNumber(detail) && isNumber(master))
        return detail.toDouble() == master.toDouble();
    return Field::valueText(detail) == Field::valueText(master);
}

// The DataType chooses the slot: 1 is the row count, 2 is the sum formatted by TemplateNumberText,
// and anything else is the fixed text. An unset count or sum gives an empty string, not 0.
QString slotText(const TxxGridCol &col, FooterRow row)
{
    const FooterSlots &footer = col.Footer[row];
    switch (col.DataType) {
    case 1:
        return footer.Count ? QString::number(*footer.Count) : QString();
    case 2:
        return footer.Sum ? TemplateNumberText(*footer.Sum) : QString();
    default:
        return footer.Text;
    }
}

} // namespace

// The renderer state of a grid at the start of a page, to draw the same rows again in the next
// column window.
struct TplRenderer::GridSnapshot
{
    int rowsBefore = 0;
    int rowsDrawn = 0;
    QList<std::array<FooterSlots, 2>> footers;

    // Captures both footer slots of each column in column order; restore reads them back by index,
    // so the column list must not change in between.
    explicit GridSnapshot(const TxxGrid &grid) : rowsBefore(grid.RowsBefore), rowsDrawn(grid.RowsDrawn)
    {
        for (const TxxGridCol &col : grid.Columns)
            footers.append({col.Footer[0], col.Footer[1]});
    }
    void restore(TxxGrid &grid) const
    {
        grid.RowsBefore = rowsBefore;
        grid.RowsDrawn = rowsDrawn;
        for (int i = 0; i < grid.Columns.size(); ++i) {
            grid.Columns[i].Footer[0] = footers.at(i)[0];
            grid.Columns[i].Footer[1] = footers.at(i)[1];
        }
    }
};

// Starts on A4 until SetPaperSize is called with the template's own size.
TplRenderer::TplRenderer(TPrintTemplate &tpl) : m_tpl(tpl)
{
    SetPaperSize(210, 297);
}

QColor TplRenderer::windowsColor(int value, bool fill)
{
    // A set high byte marks a system colour whose index is the low byte.
    if (value & 0xFF000000) {
        // A system colour, as the design tool stores them: the usual ones as they look, the others
        // black for lines and texts and white for fills.
        switch (value & 0xFF) {
        case 5: // window
            return Qt::white;
        case 15: // button face
            return QColor(0xF0, 0xF0, 0xF0);
        case 8: // window text
            return Qt::black;
        default:
            return fill ? Qt::white : Qt::black;
        }
    }
    // Otherwise the value is laid out as red in the low byte, then green, then blue, so 0x0000FF
    // gives (255, 0, 0).
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// --- document -----------------------------------------------------------------------------------------

void TplRenderer::SetPaperSize(int width, int height)
{
    PageSetup setup;
    // A template without a paper size prints on A4.
    if (width <= 0 || height <= 0) {
        width = 210;
        height = 297;
    }
    // Only Orientation 1 is landscape.
    setup.orientation = m_tpl.Orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait;
    setup.paper = PageSetup::customPaper(ReportUnits::fromMm(width), ReportUnits::fromMm(height));
    m_document.setPageSetup(setup);
}

void TplRenderer::BeginDoc()
{
    // The page setup is kept across the reset, because a fresh ReportDocument would lose it.
    const PageSetup setup = m_document.pageSetup();
    m_document = ReportDocument();
    m_document.setPageSetup(setup);
    m_document.setTitle(kJobTitle);
    // Opens the first page at once, so drawing can start without a NewPage call.
    m_page = &m_document.addPage();
}

void TplRenderer::NewPage()
{
    m_page = &m_document.addPage();
}

void TplRenderer::EndDoc()
{
    // A null page means no open document, and DrawRecord begins a new one in that case.
    m_page = nullptr;
}

int TplRenderer::cellWidth() const
{
    // Integer division drops the remainder, so a width of 2100 with 3 columns gives cells 700
    // wide.
    const int paper = int(m_document.pageSetup().paperSize().width());
    return m_tpl.ModelColCount > 0 ? paper / m_tpl.ModelColCount : paper;
}

int TplRenderer::cellHeight() const
{
    const int paper = int(m_document.pageSetup().paperSize().height());
    return m_tpl.ModelRowCount > 0 ? paper / m_tpl.ModelRowCount : paper;
}

void TplRenderer::RenderDocument()
{
    // The paper size is applied again on every render, so template changes take effect.
    SetPaperSize(m_tpl.PaperWidth, m_tpl.PaperHeight);
    BeginDoc();
    try {
        int cellCol = 0;
        int cellRow = 0;
        // The cursor is restored after DrawRecord.
        Query *master = m_tpl.masterDataSet();
        if (m_tpl.masterOpen() && !master->IsEmpty()) {
            // One form (or label) for every master record.
            for (master->First();; master->Next()) {
                // When the first grid has no MasterField, the detail rows are rewound to the full
                // set before each record, so every record gets all the rows again.
                if (!m_tpl.Grids.isEmpty() && m_tpl.Grids.first().MasterField.isEmpty() && m_tpl.detailOpen())
                    m_tpl.detailRows().reset(m_tpl.detailDataSet()); // a detail of no record serves each
                DrawRecord(cellCol, cellRow);
                // Peeks at the next record so the loop breaks on the last one instead of stepping
                // past it. MoveTo(at) undoes the peek, so the loop's own Next advances by exactly
                // one.
                const int at = master->RecNo();
                master->Next();
                if (master->Eof())
                    break;
                master->MoveTo(at);
            }
        } else {
            DrawRecord(cellCol, cellRow);
        }
    } catch (...) {
        // A failed render still clears m_page before the exception goes on.
        EndDoc();
        throw;
    }
    EndDoc();
}

// Adds a page only when another master record follows, so the last form leaves no empty trailing
// page.
void TplRenderer::lookAhead()
{
    Query *master = m_tpl.masterDataSet();
    if (!m_tpl.masterOpen() || master->IsEmpty())
        return;
    const int at = master->RecNo();
    master->Next();
    const bool another = !master->Eof();
    master->MoveTo(at);
    if (another)
        NewPage();
}

void TplRenderer::DrawRecord(int &cellCol, int &cellRow)
{
    if (!m_page)
        BeginDoc(); // a record drawn without a document begins one
    // Model 0 draws one form per record; model 1 draws one label cell per record. Any other model
    // draws nothing.
    if (m_tpl.Model == 0) {
        if (m_tpl.Grids.isEmpty())
            DrawStatics(0, 0);
        else
            DrawFormPages();
        lookAhead();
    } else if (m_tpl.Model == 1) {
        // With a grid, DrawLabelCells advances the cells itself, one per chunk of detail rows.
        if (!m_tpl.Grids.isEmpty()) {
            DrawLabelCells(cellCol, cellRow);
            return;
        }
        // The offset is the cell's place on the page: cellCol 2 and cellRow 1 with 700 × 990 cells
        // gives (1400, 990).
        DrawStatics(cellCol * cellWidth(), cellRow * cellHeight());
        ++cellCol;
        // Cells fill left to right and then move down one row.
        if (cellCol < m_tpl.ModelColCount)
            return;
        cellCol = 0;
        ++cellRow;
        Query *master = m_tpl.masterDataSet();
        if (!m_tpl.masterOpen() || master->IsEmpty())
            return;
        const int at = master->RecNo();
        master->Next();
        // A new page starts only when the rows of cells are used up and another record follows.
        if (!master->Eof() && cellRow >= m_tpl.ModelRowCount) {
            NewPage();
            cellRow = 0;
        }
        master->MoveTo(at);
    }
}

// --- grids ------------------------------------------------------------------------------------------------

void TplRenderer::clearGridState(TxxGrid &grid)
{
    // Called before and after a grid's pages, so the next record starts at the first column window
    // with no row counts.
    grid.FirstCol = 0;
    grid.LastCol = 0;
    grid.RowsBefore = 0;
    grid.RowsDrawn = 0;
}

// When MasterField exists in both data sets, the detail rows are filtered to those whose key
// matches the current master record; an empty master filters all of them out. Otherwise the rows
// are bound to the whole detail set.
void TplRenderer::linkDetail(const TxxGrid &grid)
{
    TplRows &rows = m_tpl.detailRows();
    Query *detail = m_tpl.detailDataSet();
    Query *master = m_tpl.masterDataSet();
    if (!grid.MasterField.isEmpty() && m_tpl.masterOpen() && master->FindField(grid.MasterField) &&
        detail->FindField(grid.MasterField)) {
        // The column index is looked up once, so the filter reads each row's value by index.
        const int column = detail->fieldIndex(grid.MasterField);
        const QVariant key = master->IsEmpty() ? QVariant() : master->FieldByName(grid.MasterField).Value();
        rows.filter(detail,
                    [&](int row) { return !master->IsEmpty() && sameKey(detail->value(row, column), key); });
        return;
    }
    // The rows are rebound only when they sit on another query, because a reset would rewind them.
    // RenderDocument rewinds them on purpose, once per record.
    if (rows.query() != detail)
        rows.reset(detail);
}

// Repeats the statics on every page of the grid. A new page is added only while rows remain, so no
// blank page follows.
void TplRenderer::DrawFormPages()
{
    if (!m_tpl.detailOpen())
        return;
    TxxGrid &grid = m_tpl.Grids.first();
    linkDetail(grid);
    if (!grid.Visible)
        return;
    TplRows &rows = m_tpl.detailRows();
    clearGridState(grid);
    // drawGridPage rewinds the rows while column windows remain, so a wide grid gives one page per
    // window for the same rows.
    while (!rows.Eof()) {
        DrawStatics(0, 0);
        drawGridPage(grid, 0, 0);
        if (!rows.Eof())
            NewPage();
    }
    clearGridState(grid);
}

// Each chunk of rows takes one cell. The wrap check runs before drawing, so cellCol can be left
// equal to ModelColCount and is wrapped on the next call.
void TplRenderer::DrawLabelCells(int &cellCol, int &cellRow)
{
    if (!m_tpl.detailOpen())
        return;
    TxxGrid &grid = m_tpl.Grids.first();
    linkDetail(grid);
    if (!grid.Visible)
        return;
    TplRows &rows = m_tpl.detailRows();
    clearGridState(grid);
    while (!rows.Eof()) {
        if (cellCol >= m_tpl.ModelColCount) {
            cellCol = 0;
            ++cellRow;
            if (cellRow >= m_tpl.ModelRowCount) {
                cellRow = 0;
                NewPage();
            }
        }
        const int x = cellCol * cellWidth();
        const int y = cellRow * cellHeight();
        DrawStatics(x, y);
        drawGridPage(grid, x, y);
        ++cellCol;
    }
    clearGridState(grid);
}

bool TplRenderer::drawable(const TxxGrid &grid, int column) const
{
    const TxxGridCol &col = grid.Columns.at(column);
    // Fixed columns appear in every window; the others appear only between FirstCol and LastCol.
    return col.Visible && col.Print && (col.Fixed || (column >= grid.FirstCol && column <= grid.LastCol));
}

bool TplRenderer::moreColumns(const TxxGrid &grid) const
{
    // Only non-fixed columns count, because fixed ones are already in every window.
    for (int i = grid.LastCol + 1; i < grid.Columns.size(); ++i) {
        const TxxGridCol &col = grid.Columns.at(i);
        if (col.Visible && col.Print && !col.Fixed)
            return true;
    }
    return false;
}

// Adds up the fixed columns and the non-fixed ones from FirstCol, and ends the window before the
// first column that overflows, once the window holds a non-fixed column. Example: widths 100
// (fixed), 300, 300, 300, grid width 650, FirstCol 1: the sum is 100, then 400, then 700 > 650, so
// LastCol is 1. The next call from FirstCol 2 gives LastCol 2.
void TplRenderer::FitColumns(TxxGrid &grid)
{
    int last = int(grid.Columns.size()) - 1;
    qint64 sum = 0;
    bool holdsOne = false; // a window holds at least one column of its own, however wide
    for (int i = 0; i < grid.Columns.size(); ++i) {
        const TxxGridCol &col = grid.Columns.at(i);
        if (!col.Visible || !col.Print || (!col.Fixed && i < grid.FirstCol))
            continue;
        sum += col.Width;
        if (sum > grid.Width && holdsOne) {
            last = i - 1;
            break;
        }
        holdsOne = holdsOne || !col.Fixed;
    }
    // Keeps the window from ending before it starts.
    grid.LastCol = qMax(last, grid.FirstCol);
}

void TplRenderer::drawGridPage(TxxGrid &grid, int x, int y)
{
    TplRows &rows = m_tpl.detailRows();
    FitColumns(grid);
    // The row position and footer totals before drawing are kept, so a further column window can
    // repeat exactly these rows with the same running totals.
    const int start = rows.position();
    const GridSnapshot snapshot(grid);
    if (grid.PrintHeader)
        DrawGridHeader(grid, x, y);
    if (grid.PrintDetail)
        DrawGridBody(grid, x, y);
    else
        rows.setPosition(INT_MAX);
    if (moreColumns(grid)) {
        // The same rows again with the next columns.
        rows.setPosition(start);
        snapshot.restore(grid);
        // The next window starts right after this one; FitColumns widens LastCol on the next call.
        grid.FirstCol = grid.LastCol + 1;
        grid.LastCol = grid.FirstCol;
    } else {
        // All columns are done, so the next chunk of rows starts again at the first window.
        grid.FirstCol = 0;
        grid.LastCol = 0;
    }
}

void TplRenderer::DrawGridHeader(TxxGrid &grid, int x, int y)
{
    const int x0 = grid.Left + x;
    const int y0 = grid.Top + y;
    const int H = grid.FixHeight;
    setFont(grid.FontName1, grid.FontSize1, grid.FontStyle1, grid.FontColor1);
    m_penColor = windowsColor(grid.LineColor);
    m_penWidth = 1;
    const QColor fill = windowsColor(grid.FixColor, true);
    // The Merged flags are left over from the previous header and are cleared before the cells are
    // joined again.
    for (TxxGridCol &col : grid.Columns) {
        for (TGridHead &head : col.Captions)
            head.Merged = false;
    }
    int levels = 1;
    QList<int> drawn; // grid columns drawn, in order
    for (int i = 0; i < grid.Columns.size(); ++i) {
        if (drawable(grid, i)) {
            drawn << i;
            levels = qMax(levels, int(grid.Columns.at(i).Captions.size()));
        }
    }

    QList<TplExport::HeaderCell> cells;
    QList<int> widths;
    int lastAlignment = 0;
    bool grouped = false;
    int cx = x0;
    for (int i = 0; i < grid.Columns.size(); ++i) {
        TxxGridCol &col = grid.Columns[i];
        if (col.isGroupKey())
            grouped = true;
        if (!drawable(grid, i))
            continue;
        // The 1-based place of the column among the drawn ones, used by the export.
        const int position = int(drawn.indexOf(i)) + 1;
        widths << col.Width;
        const int colLevels = int(col.Captions.size());
        int k = 0;
        // Each cell covers the levels m−k that repeat the same text down this column, and the
        // following columns with the same text at level k. Example: A has captions
        // ["Amount","Qty"] and B has ["Amount","Price"]: level 0 of A draws one "Amount" cell over
        // A+B with span 2 and marks B's level 0 as merged. B then draws only "Price".
        while (k < colLevels) {
            if (col.Captions.at(k).Merged) {
                ++k;
                continue;
            }
            const QString text = col.Captions.at(k).Text;
            int m = k + 1;
            while (m < colLevels && !col.Captions.at(m).Merged && col.Captions.at(m).Text == text)
                ++m;
            // Following drawable columns with the same text at this level join the cell.
            int w = col.Width;
            int span = 1;
            for (int j = i + 1; j < grid.Columns.size(); ++j) {
                if (!drawable(grid, j))
                    continue;
                TxxGridCol &next = grid.Columns[j];
                if (k >= next.Captions.size() || next.Captions.at(k).Merged ||
                    next.Captions.at(k).Text != text)
                    break;
                // Marks the levels this cell covers in the joined column, so that column draws no
                // cell of its own there.
                for (int level = k; level < m && level < next.Captions.size(); ++level) {
                    if (next.Captions.at(level).Merged || next.Captions.at(level).Text != text)
                        break;
                    next.Captions[level].Merged = true;
                }
                w += next.Width;
                ++span;
            }
            // The box is inset 4 from the left and top and is 6 smaller: w 100 over two levels of
            // H 20 gives a 94 × 34 box.
            const QRectF box(cx + 4, y0 + k * H + 4, w - 6, (m - k) * H - 6);
            m_page->addBox(box, LinePen{1, Qt::NoPen, Qt::black}, fill);
            // With vertical lines, every caption is centred.
            const int alignment = grid.PrintVLine ? 2 : col.Align;
            DrawFittedText(box, text, horizontalAlignment(alignment));
            // The alignment of the last cell drawn is what the export receives.
            lastAlignment = alignment;
            cells << TplExport::HeaderCell{k, m - k, position, span, text};
            if (grid.PrintVLine)
                line(cx + w, y0 + k * H, cx + w, y0 + m * H);
            if (grid.PrintHLine)
                line(cx, y0 + m * H, cx + w, y0 + m * H);
            k = m;
        }
        cx += col.Width;
    }

    // The frame's bottom uses the deepest caption stack of the drawn columns.
    const int bottom = y0 + levels * H;
    m_penColor = windowsColor(grid.BorderColor);
    // The border is one thicker than stored, so a BorderWidth of 0 still draws 1.
    m_penWidth = grid.BorderWidth + 1;
    if (grid.PrintVLine) {
        line(x0, y0, x0, bottom);
        line(cx, y0, cx, bottom);
    }
    if (grid.PrintHLine)
        line(x0, y0, cx, y0);
    // A grid with a group key gets rules above and below the header even without horizontal lines.
    if (grouped) {
        line(x0, y0, cx, y0);
        line(x0, bottom, cx, bottom);
    }
    if (m_export && !drawn.isEmpty()) {
        m_export->GridHeader(widths, levels, H, cells, lastAlignment,
                             {grid.FontName1, grid.FontSize1, grid.FontStyle1.Bold});
    }
}

void TplRenderer::DrawGridBody(TxxGrid &grid, int x, int y)
{
    TplRows &rows = m_tpl.detailRows();
    setFont(grid.FontName2, grid.FontSize2, grid.FontStyle2, grid.FontColor2);
    const TextStyle bodyFont = m_font;
    m_penColor = windowsColor(grid.LineColor);
    m_penWidth = 1;
    const qreal bottom = grid.Top + grid.Height + y;
    const int x0 = grid.Left + x;
    // The body starts below the header rows only when a header is printed.
    const qreal t0 = grid.Top + y + (grid.PrintHeader ? grid.levelCount() * grid.FixHeight : 0);
    qreal cy = t0;
    int r = 0;
    // RowsBefore takes the count of rows drawn on earlier pages.
    grid.RowsBefore = grid.RowsDrawn;

    QList<int> drawn;
    qreal right = x0;
    int groupColumn = -1;
    for (int i = 0; i < grid.Columns.size(); ++i) {
        if (drawable(grid, i)) {
            drawn << i;
            right += grid.Columns.at(i).Width;
        }
        if (grid.Columns.at(i).isGroupKey())
            groupColumn = i;
    }
    const QSizeF box = charBox(bodyFont);
    // Interval 0 rules after every row; otherwise a rule follows every Interval-th row on the
    // page, so Interval 5 rules after rows 5 and 10.
    const auto ruleAfter = [&](int rowsOnPage) {
        return grid.Interval == 0 || rowsOnPage % grid.Interval == 0;
    };
    const auto verticalLines = [&](qreal top, qreal height) {
        qreal cx = x0;
        for (int i : std::as_const(drawn)) {
            cx += grid.Columns.at(i).Width;
            line(cx, top, cx, top + height);
        }
    };

    std::optional<QString> groupValue;
    while (!rows.Eof()) {
        ++r;
        ++grid.RowsDrawn;

        // Row height: one line of the body font, more for texts that need more lines.
        qreal h = grid.DetailHeight;
        QStringList texts;
        for (int i : std::as_const(drawn)) {
            const TxxGridCol &col = grid.Columns.at(i);
            const QString text = m_tpl.GetCellText(col.Field);
            texts << text;
            const qreal cellWidth = col.Width - 10;
            // Width is estimated as GBK bytes × half a full-width character box. With 20 bytes, a
            // 12-wide box and a 100-wide column: 120 > 90, so 2 lines. If the box is 16 high and
            // DetailHeight is 20, then 32 > 20 and h becomes 36.
            const qreal estimate = Gbk::byteLength(text) * box.width() / 2;
            if (cellWidth > 0 && estimate > cellWidth) {
                const int lines = int(std::ceil(estimate / cellWidth));
                if (lines * box.height() > h)
                    h = lines * box.height() + 4;
            }
        }
        // The group value is read before Next and compared with the next row after it.
        if (groupColumn >= 0)
            groupValue = m_tpl.GetCellText(grid.Columns.at(groupColumn).Field);

        QMap<int, QString> exported;
        qreal cx = x0;
        for (int k = 0; k < drawn.size(); ++k) {
            TxxGridCol &col = grid.Columns[drawn.at(k)];
            const QString &text = texts.at(k);
            DrawFittedText(QRectF(cx + 5, cy, col.Width - 10, h), text, horizontalAlignment(col.Align));
            exported.insert(k + 1, text);
            // Counts and sums go into both slots, the page footer and the total.
            if (col.DataType == 1) {
                for (FooterSlots &footer : col.Footer)
                    footer.Count = footer.Count.value_or(0) + 1;
            } else if (col.DataType == 2) {
                const double value = [&] {
                    double v = 0;
                    // Text that is not a number adds 0.
                    return NumberText::tryStrToFloat(text, &v) ? v : 0.0;
                }();
                for (FooterSlots &footer : col.Footer)
                    footer.Sum = footer.Sum.value_or(0) + value;
            }
            cx += col.Width;
            if (grid.PrintVLine)
                line(cx, cy, cx, cy + h);
        }
        if (m_export && !exported.isEmpty())
            m_export->GridRow(exported);

        rows.Next();
        cy += h;
        // A rule closes the group when the next row's value differs or the rows end.
        if (groupValue) {
            const QString next =
                rows.Eof() ? QString() : m_tpl.GetCellText(grid.Columns.at(groupColumn).Field);
            if (next != *groupValue)
                line(x0, cy, right, cy);
        }
        if (grid.PrintHLine && ruleAfter(r))
            line(x0, cy, right, cy);

        // The page footer goes under the last row that leaves room for it.
        if (rows.Eof() || cy + (grid.PageFooterRows + 1) * h > bottom) {
            if (rows.Eof() && grid.FillAll && h > 0) {
                // Fills the rest of the page with empty ruled rows of the last row's height: 95
                // left with h 20 gives 4 rows.
                const int fill = int((bottom - cy) / h);
                for (int n = 0; n < fill; ++n) {
                    if (grid.PrintVLine)
                        verticalLines(cy, h);
                    cy += h;
                    if (grid.PrintHLine)
                        line(x0, cy, right, cy);
                    ++r;
                    ++grid.RowsDrawn;
                }
            }
            if (drawFooterRow(grid, PageFooter, x0, cy)) {
                cy += grid.DetailHeight;
                if (grid.PrintHLine && ruleAfter(r))
                    line(x0, cy, right, cy);
            }
            // Page slots are cleared, so the next page counts afresh.
            for (TxxGridCol &col : grid.Columns) {
                col.Footer[PageFooter].Count.reset();
                col.Footer[PageFooter].Sum.reset();
            }
            // Back to the plain row height for the fit check below.
            h = grid.DetailHeight;
        }
        // When the next row would not fit, the rows stay positioned there for the next page.
        if (!rows.Eof() && cy + h > bottom) {
            if (m_export)
                m_export->PageBreak();
            break;
        }
    }

    // The total footer comes only after the last row, and its slots are cleared so the next grid
    // run starts from nothing.
    if (rows.Eof()) {
        if (drawFooterRow(grid, TotalFooter, x0, cy))
            cy += grid.DetailHeight;
        for (TxxGridCol &col : grid.Columns) {
            col.Footer[TotalFooter].Count.reset();
            col.Footer[TotalFooter].Sum.reset();
        }
    }

    m_penColor = windowsColor(grid.BorderColor);
    m_penWidth = grid.BorderWidth + 1;
    if (grid.PrintVLine) {
        line(x0, t0, x0, cy);
        line(right, t0, right, cy);
    }
    if (grid.PrintHLine) {
        if (!grid.PrintHeader)
            line(x0, t0, right, t0);
        line(x0, cy, right, cy);
    }
    // Closes the last group under the block.
    if (groupValue)
        line(x0, cy, right, cy);

    if (m_export) {
        QList<int> alignments;
        for (int i : std::as_const(drawn))
            alignments << grid.Columns.at(i).Align;
        m_export->GridPageEnd(alignments, {grid.FontName2, grid.FontSize2, grid.FontStyle2.Bold},
                              grid.DetailHeight);
    }
}

// Returns whether any drawn column takes part in this footer row. The position counts drawable
// columns, so it matches the header and row positions in the export.
bool TplRenderer::drawFooterRow(TxxGrid &grid, FooterRow row, int x0, qreal cy)
{
    bool drawn = false;
    QMap<int, QString> exported;
    qreal cx = x0;
    int position = 0;
    for (int i = 0; i < grid.Columns.size(); ++i) {
        if (!drawable(grid, i))
            continue;
        ++position;
        const TxxGridCol &col = grid.Columns.at(i);
        if (col.takesPart(row)) {
            QString text = slotText(col, row);
            // A text slot that repeats the column's own field name is evaluated as an expression
            // over the other columns' footers.
            if (col.DataType == 0 && text == col.Field)
                text = EvaluateFooterExpr(grid, text, row);
            DrawFittedText(QRectF(cx + 5, cy, col.Width - 10, grid.DetailHeight), text,
                           horizontalAlignment(col.Align));
            exported.insert(position, text);
            drawn = true;
        }
        cx += col.Width;
        if (grid.PrintVLine && drawn)
            line(cx, cy, cx, cy + grid.DetailHeight);
    }
    if (m_export && drawn)
        m_export->GridRow(exported);
    return drawn;
}

// Uses only the first operator found, in the order + - * / ||. So "A-B*C" splits on "-" into "A"
// and "B*C", and "B*C" names no column. Operands name columns without regard to case; unknown
// operands are skipped in arithmetic and kept literally by ||.
QString TplRenderer::EvaluateFooterExpr(const TxxGrid &grid, const QString &text, FooterRow row) const
{
    const auto columnNamed = [&grid](const QString &operand) -> const TxxGridCol * {
        if (operand.isEmpty())
            return nullptr;
        for (const TxxGridCol &col : grid.Columns) {
            if (col.Field.compare(operand, Qt::CaseInsensitive) == 0)
                return &col;
        }
        return nullptr;
    };
    // The fallback stands in for footer text that is not a number.
    const auto numberOf = [&](const TxxGridCol *col, double fallback) {
        double value = 0;
        return NumberText::tryStrToFloat(slotText(*col, row), &value) ? value : fallback;
    };

    QString op;
    for (const char *candidate : {"+", "-", "*", "/", "||"}) {
        if (text.contains(QLatin1String(candidate))) {
            op = QLatin1String(candidate);
            break;
        }
    }
    if (op.isEmpty()) {
        // No operator: the footer value of the column the text names.
        const TxxGridCol *col = columnNamed(text);
        return col ? slotText(*col, row) : QString();
    }
    const QStringList operands = text.split(op);
    if (op == QLatin1String("||")) {
        QString result;
        for (const QString &operand : operands) {
            const TxxGridCol *col = columnNamed(operand);
            // Column values are trimmed, and unknown operands stay as their literal text.
            result += col ? TextUtil::delphiTrim(slotText(*col, row)) : operand;
        }
        return result;
    }
    double value = 0;
    if (op == QLatin1String("+")) {
        for (const QString &operand : operands) {
            if (const TxxGridCol *col = columnNamed(operand))
                value += numberOf(col, 0);
        }
    } else if (op == QLatin1String("-")) {
        if (const TxxGridCol *col = columnNamed(operands.first()))
            value = numberOf(col, 0);
        for (int i = 1; i < operands.size(); ++i) {
            if (const TxxGridCol *col = columnNamed(operands.at(i)))
                value -= numberOf(col, 0);
        }
    } else if (op == QLatin1String("*")) {
        // The running product is rounded to two places at each step.
        value = 1;
        for (const QString &operand : operands) {
            if (const TxxGridCol *col = columnNamed(operand))
                value = RoundTo2(value * numberOf(col, 0));
        }
    } else {
        value = 1;
        if (const TxxGridCol *col = columnNamed(operands.first()))
            value = numberOf(col, 0);
        for (int i = 1; i < operands.size(); ++i) {
            const TxxGridCol *col = columnNamed(operands.at(i));
            if (!col)
                continue;
            // A text divisor falls back to 1, and a zero divisor is skipped; 10 / 4 gives 2.5.
            const double divisor = numberOf(col, 1);
            if (divisor != 0)
                value = RoundTo2(value / divisor);
        }
    }
    return TemplateNumberText(RoundTo2(value));
}

// --- static elements ----------------------------------------------------------------------------------

void TplRenderer::DrawStatics(int x, int y)
{
    // The export's BeginStatics and EndStatics calls bracket the titles sent in between.
    if (m_export)
        m_export->BeginStatics();
    for (const TxxLine &l : std::as_const(m_tpl.Lines)) {
        if (!l.Print || !l.Visible)
            continue;
        m_penColor = windowsColor(l.Color);
        // Lines are always drawn 2 wide, whatever their template.
        m_penWidth = 2;
        const int x1 = l.Left + x;
        const int y1 = l.Top + y;
        // Direction 1 is horizontal and anything else is vertical, with Length along that
        // direction.
        if (l.Direction == 1)
            line(x1, y1, x1 + l.Length, y1);
        else
            line(x1, y1, x1, y1 + l.Length);
    }
    const auto drawElement = [&](const QString &text, const QString &fontName, int fontSize,
                                 const TemplateFontStyle &style, int color, int hAlign, int vAlign,
                                 bool disperse, int left, int top, int width, int height) {
        setFont(fontName, fontSize, style, color);
        const QRectF rect(left + x, top + y, width, height);
        if (disperse)
            drawSpread(rect, text, vAlign);
        else
            drawText(rect, text, hAlign, vAlign);
        // Each printed label and edit reaches the export as a title with its top and height.
        if (m_export)
            m_export->AddTitle(text, fontSize, style.Bold, top, height);
    };
    for (const TxxLabel &l : std::as_const(m_tpl.Labels)) {
        if (l.Print && l.Visible) {
            drawElement(m_tpl.GetLabelText(l), l.FontName, l.FontSize, l.FontStyle, l.FontColor, l.HAlign,
                        l.VAlign, l.Disperse, l.Left, l.Top, l.Width, l.Height);
        }
    }
    for (const TxxEdit &e : std::as_const(m_tpl.Edits)) {
        if (e.Print && e.Visible) {
            drawElement(m_tpl.GetEditText(e), e.FontName, e.FontSize, e.FontStyle, e.FontColor, e.HAlign,
                        e.VAlign, e.Disperse, e.Left, e.Top, e.Width, e.Height);
        }
    }
    if (m_export)
        m_export->EndStatics();
}

void TplRenderer::drawText(const QRectF &rect, const QString &text, int hAlign, int vAlign)
{
    // One clipped line, with no wrapping or ellipsis.
    TextStyle style = m_font;
    style.alignment = horizontalAlignment(hAlign) | verticalAlignment(vAlign);
    style.wordWrap = false;
    style.clip = true;
    style.ellipsis = false;
    m_page->addText(rect, text, style);
}

// Each character centred in an equal share of the width.
void TplRenderer::drawSpread(const QRectF &rect, const QString &text, int vAlign)
{
    // Splits by code point, so surrogate pairs stay one character.
    QStringList characters;
    for (const char32_t c : text.toUcs4())
        characters << QString::fromUcs4(&c, 1);
    if (characters.isEmpty())
        return;
    // The integer slot leaves the remainder unused: a width of 100 with 3 characters gives 33
    // each.
    const int slot = int(rect.width()) / int(characters.size());
    TextStyle style = m_font;
    style.alignment = Qt::AlignHCenter | verticalAlignment(vAlign);
    style.wordWrap = false;
    style.clip = false;
    for (int i = 0; i < characters.size(); ++i)
        m_page->addText(QRectF(rect.left() + i * slot, rect.top(), slot, rect.height()), characters.at(i),
                        style);
}

void TplRenderer::setFont(const QString &name, int size, const TemplateFontStyle &style, int color)
{
    // Starts from a fresh style so nothing carries over from the previous font. An empty name
    // keeps the default family, and a size of 0 or less becomes 9.
    m_font = TextStyle();
    if (!name.isEmpty())
        m_font.family = name;
    m_font.pointSize = size > 0 ? size : 9;
    m_font.bold = style.Bold;
    m_font.italic = style.Italic;
    m_font.color = windowsColor(color);
}

void TplRenderer::line(qreal x1, qreal y1, qreal x2, qreal y2)
{
    // Draws with the pen colour and width the caller set last.
    m_page->addLine(QPointF(x1, y1), QPointF(x2, y2), LinePen{m_penWidth, Qt::SolidLine, m_penColor});
}

QSizeF TplRenderer::charBox(const TextStyle &style)
{
    // Each family, size and weight combination is measured once and then cached.
    const QString key = QStringLiteral("%1|%2|%3|%4")
                            .arg(style.family)
                            .arg(style.pointSize)
                            .arg(style.bold)
                            .arg(style.italic);
    auto it = m_charBoxes.constFind(key);
    if (it != m_charBoxes.constEnd())
        return *it;
    // One full-width character serves as the unit box for all text estimates.
    const QSizeF box = ReportText::measure(QStringLiteral("高"), style);
    m_charBoxes.insert(key, box);
    return box;
}

// A cell text in its box: the font shrinks (down to 6 points) until the text's estimated lines fit,
// the lines are centred vertically, and what still does not fit ends in an ellipsis.
void TplRenderer::DrawFittedText(QRectF rect, const QString &text, Qt::Alignment alignment)
{
    // Example: a 100 × 20 cell, 30 bytes, a 14 × 16 box: 210 > 100 needs 3 lines, 48 > 20, so the
    // size drops by one point and is tried again.
    TextStyle style = m_font;
    const qreal W = rect.width();
    const qreal Ht = rect.height();
    const int bytes = Gbk::byteLength(text);
    qreal top = rect.top();
    for (;;) {
        const QSizeF box = charBox(style);
        const qreal cw = box.width();
        const qreal ch = box.height();
        // The font first shrinks until a single line fits the height.
        if (ch > Ht && style.pointSize > kSmallestFontSize) {
            style.pointSize -= 1;
            continue;
        }
        const qreal estimate = bytes * cw / 2;
        if (estimate > W) {
            const int lines = W > 0 ? int(std::ceil(estimate / W)) : 1;
            const qreal d = lines * ch - Ht;
            if (d > 0) {
                if (style.pointSize > kSmallestFontSize) {
                    style.pointSize -= 1;
                    continue;
                }
            } else {
                // Several lines that fit are centred by moving the top down half the slack.
                top += std::trunc(-d / 2);
            }
        } else {
            // A single line is centred vertically in the cell.
            top += std::trunc((Ht - ch) / 2);
        }
        break;
    }
    style.alignment = alignment | Qt::AlignTop;
    style.wordWrap = true;
    style.clip = true;
    style.ellipsis = true;
    // The box is shortened from the top, so its bottom stays where the cell ends.
    m_page->addText(QRectF(rect.left(), top, rect.width(), rect.bottom() - top), text, style);
}
