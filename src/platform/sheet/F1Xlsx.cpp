// xlsx export of a sheet through libxlsxwriter: values, styles, merges, sizes, page breaks and
// print setup. Border styles and fill patterns are numbered as in xlsx already.

#include "F1BookFile.h"
#include "DatabaseFiles.h"

#include <QFile>
#include <QHash>
#include <xlsxwriter.h>

namespace {

// Windows colour values keep red in the low byte, while libxlsxwriter takes 0xRRGGBB, so the bytes
// are reordered through QColor: 0x0000FF (red) becomes 0xFF0000.
lxw_color_t lxwColor(int colorValue)
{
    const QColor c = F1::toQColor(colorValue);
    const lxw_color_t rgb =
        (lxw_color_t(c.red()) << 16) | (lxw_color_t(c.green()) << 8) | lxw_color_t(c.blue());
    return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : rgb; // 0 means "no colour" to the library
}

// xlsx paper numbers of the sizes the page setup offers; 0 leaves the printer's default.
uint8_t paperNumber(const QPageSize &size)
{
    switch (size.id()) {
    case QPageSize::Letter:
        return 1;
    case QPageSize::Legal:
        return 5;
    case QPageSize::Executive:
        return 7;
    case QPageSize::A3:
        return 8;
    case QPageSize::A4:
        return 9;
    case QPageSize::A5:
        return 11;
    case QPageSize::JisB4:
        return 12;
    case QPageSize::JisB5:
        return 13;
    case QPageSize::B4:
        return 33;
    case QPageSize::B5:
        return 34;
    // Any other size, custom ones included, exports with no paper set.
    default:
        return 0;
    }
}

// Writes one sheet into one new xlsx file. The constructor creates the workbook and its single
// worksheet; run() is then called once and writes sizes, cells, merges, print and view setup
// before closing the book. Library errors are collected by check() rather than thrown midway, and
// the first one is reported after closing. When run() does not reach the close, the destructor
// closes the book and removes the unfinished file.
class XlsxWriter
{
public:
    XlsxWriter(const F1Sheet &sheet, const QString &path) : m_sheet(sheet), m_path(path)
    {
        m_book = workbook_new(QFile::encodeName(path).constData());
        if (!m_book)
            throw F1Error(QStringLiteral("Cannot create the workbook %1").arg(path));
        m_ws = workbook_add_worksheet(m_book, "Sheet1");
    }

    void run()
    {
        // writeMerges comes after writeCells because worksheet_merge_range blanks its whole range,
        // and the merge then rewrites each of its cells itself.
        writeSizes();
        writeCells();
        writeMerges();
        writePrintSetup();
        writeView();
        // Closing is what writes the file; m_book is cleared right after so the destructor does
        // not close it a second time.
        const lxw_error closing = workbook_close(m_book);
        m_book = nullptr;
        // An earlier error from check() takes precedence over the result of closing.
        if (m_error == LXW_NO_ERROR)
            m_error = closing;
        if (m_error != LXW_NO_ERROR) {
            // A failed export leaves no partial file behind.
            QFile::remove(m_path);
            throw F1Error(QStringLiteral("Cannot write the workbook %1: %2")
                              .arg(m_path, QString::fromUtf8(lxw_strerror(m_error))));
        }
    }

    ~XlsxWriter()
    {
        // m_book is still set only when run() did not reach the close, for example when an F1Error
        // was thrown out of a write step.
        if (m_book) {
            workbook_close(m_book);
            QFile::remove(m_path);
        }
    }

private:
    // Keeps only the first error; later calls go on writing, so one failing cell does not stop the
    // rest.
    void check(lxw_error e)
    {
        if (e != LXW_NO_ERROR && m_error == LXW_NO_ERROR)
            m_error = e;
    }

    // One lxw_format per distinct cell style, cached in m_formats under the whole style, so that
    // equal styles share a workbook format. Each property that differs from its default is set on
    // the new format.
    lxw_format *format(const F1CellStyle &s)
    {
        if (lxw_format *f = m_formats.value(s))
            return f;
        lxw_format *f = workbook_add_format(m_book);
        // An empty FontName resolves to the sheet's default font here, so that font is named in
        // every format.
        format_set_font_name(f, m_sheet.effectiveFontName(s).toUtf8().constData());
        format_set_font_size(f, s.FontSize);
        if (s.FontBold)
            format_set_bold(f);
        if (s.FontItalic)
            format_set_italic(f);
        if (s.FontUnderline)
            format_set_underline(f, LXW_UNDERLINE_SINGLE);
        if (s.FontStrikeout)
            format_set_font_strikeout(f);
        format_set_font_color(f, lxwColor(s.FontColor));
        // "General" in any case is left to the library's default number format.
        if (s.NumberFormat.compare(QLatin1String("General"), Qt::CaseInsensitive) != 0)
            format_set_num_format(f, s.NumberFormat.toUtf8().constData());
        // General horizontal alignment sets nothing, so the application reading the file aligns by
        // value type.
        switch (s.AlignHorizontal) {
        case F1HAlignLeft:
            format_set_align(f, LXW_ALIGN_LEFT);
            break;
        case F1HAlignCenter:
            format_set_align(f, LXW_ALIGN_CENTER);
            break;
        case F1HAlignRight:
            format_set_align(f, LXW_ALIGN_RIGHT);
            break;
        default:
            break;
        }
        // Bottom is set explicitly, also for any value other than top or centre.
        switch (s.AlignVertical) {
        case F1VAlignTop:
            format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
            break;
        case F1VAlignCenter:
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
            break;
        default:
            format_set_align(f, LXW_ALIGN_VERTICAL_BOTTOM);
            break;
        }
        if (s.WordWrap)
            format_set_text_wrap(f);
        // For a solid fill libxlsxwriter takes the cell colour from bg_color; for patterns 2..18
        // the pattern is drawn in fg_color over bg_color, that is FillColor over FillBackColor.
        if (s.FillStyle == F1PatternSolid) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, lxwColor(s.FillColor));
        } else if (s.FillStyle > F1PatternSolid) {
            format_set_pattern(f, uint8_t(s.FillStyle));
            format_set_fg_color(f, lxwColor(s.FillColor));
            format_set_bg_color(f, lxwColor(s.FillBackColor));
        }
        // Only drawn edges are written, and each colour only with its line; style numbers pass
        // straight through because F1BorderStyle follows the xlsx numbering.
        if (s.Left.Style > 0) {
            format_set_left(f, uint8_t(s.Left.Style));
            format_set_left_color(f, lxwColor(s.Left.Color));
        }
        if (s.Right.Style > 0) {
            format_set_right(f, uint8_t(s.Right.Style));
            format_set_right_color(f, lxwColor(s.Right.Color));
        }
        if (s.Top.Style > 0) {
            format_set_top(f, uint8_t(s.Top.Style));
            format_set_top_color(f, lxwColor(s.Top.Color));
        }
        if (s.Bottom.Style > 0) {
            format_set_bottom(f, uint8_t(s.Bottom.Style));
            format_set_bottom_color(f, lxwColor(s.Bottom.Color));
        }
        m_formats.insert(s, f);
        return f;
    }

    void writeSizes()
    {
        // Twips to points: the default 300 twips is 15 pt. LXW_FALSE keeps empty rows visible.
        worksheet_set_default_row(m_ws, m_sheet.defaultRowHeight() / double(F1::TwipsPerPoint), LXW_FALSE);
        // Columns are written up to the further of the last used column and the last column with
        // its own width (capped at the extent). Example: a used range ending at column 5 and
        // widths set for columns 3 and 9 give columns 1..9.
        const int lastCol = std::max(
            m_sheet.usedRange().Col2,
            m_sheet.colWidths().isEmpty() ? 1 : std::min(m_sheet.colWidths().lastKey(), m_sheet.maxCol()));
        for (int c = 1; c <= lastCol; ++c) {
            const int width = m_sheet.colWidth(c);
            lxw_row_col_options hidden{1, 0, 0};
            // Widths go in whole pixels: the default 64 * 38 units is 64 pixels. A width of 0 sets
            // the hidden flag of the options.
            check(worksheet_set_column_pixels_opt(m_ws, lxw_col_t(c - 1), lxw_col_t(c - 1),
                                                  uint32_t(qRound(double(width) / F1::UnitsPerPixel)),
                                                  nullptr, width == 0 ? &hidden : nullptr));
        }
        // rowHeights is a QMap, so keys ascend and the loop can stop at the first row past the
        // extent.
        for (auto it = m_sheet.rowHeights().constBegin(); it != m_sheet.rowHeights().constEnd(); ++it) {
            if (it.key() > m_sheet.maxRow())
                break;
            lxw_row_col_options hidden{1, 0, 0};
            // The height is given in points; a height of 0 hides the row.
            check(worksheet_set_row_opt(m_ws, lxw_row_t(it.key() - 1), it.value() / double(F1::TwipsPerPoint),
                                        nullptr, it.value() == 0 ? &hidden : nullptr));
        }
    }

    void writeCells()
    {
        // Stored cells include ones with only a style, so styled blanks keep their format in the
        // export.
        for (const F1Sheet::CellPos &p : m_sheet.storedCells()) {
            if (p.row > m_sheet.maxRow() || p.col > m_sheet.maxCol())
                continue;
            const std::optional<F1Range> m = m_sheet.mergeAt(p.row, p.col);
            // Cells of a merge other than its first get only their format, since the first cell's
            // value stands for the range.
            const bool hiddenByMerge = m && (m->Row1 != p.row || m->Col1 != p.col);
            writeCell(p.row, p.col, hiddenByMerge);
        }
    }

    // A double becomes a number, any other valid value a string; an invalid value or styleOnly
    // gives a blank that still carries the format.
    void writeCell(int row, int col, bool styleOnly)
    {
        lxw_format *f = format(m_sheet.style(row, col));
        const QVariant v = m_sheet.value(row, col);
        const lxw_row_t r = lxw_row_t(row - 1);
        const lxw_col_t c = lxw_col_t(col - 1);
        if (!styleOnly && v.typeId() == QMetaType::Double)
            check(worksheet_write_number(m_ws, r, c, v.toDouble(), f));
        else if (!styleOnly && v.isValid())
            check(worksheet_write_string(m_ws, r, c, v.toString().toUtf8().constData(), f));
        else
            check(worksheet_write_blank(m_ws, r, c, f));
    }

    // The merge writes its range blank in the first cell's format; each cell then gets its own
    // format back (borders differ along the edges) and the first cell its value.
    void writeMerges()
    {
        // Merges starting past the extent are skipped and the others clipped to it; one clipped
        // down to a single cell is left unmerged.
        for (F1Range m : m_sheet.merges()) {
            if (m.Row1 > m_sheet.maxRow() || m.Col1 > m_sheet.maxCol())
                continue;
            m.Row2 = std::min(m.Row2, m_sheet.maxRow());
            m.Col2 = std::min(m.Col2, m_sheet.maxCol());
            if (m.cellCount() < 2)
                continue;
            check(worksheet_merge_range(m_ws, lxw_row_t(m.Row1 - 1), lxw_col_t(m.Col1 - 1),
                                        lxw_row_t(m.Row2 - 1), lxw_col_t(m.Col2 - 1), "",
                                        format(m_sheet.style(m.Row1, m.Col1))));
            for (int r = m.Row1; r <= m.Row2; ++r) {
                for (int c = m.Col1; c <= m.Col2; ++c)
                    writeCell(r, c, r != m.Row1 || c != m.Col1);
            }
        }
    }

    void writePrintSetup()
    {
        const F1PrintSetup &p = m_sheet.printSetup();
        if (const uint8_t paper = paperNumber(p.PaperSize))
            worksheet_set_paper(m_ws, paper);
        if (p.Landscape)
            worksheet_set_landscape(m_ws);
        else
            worksheet_set_portrait(m_ws);
        // Millimetres to inches: 15 mm is about 0.59 in.
        worksheet_set_margins(m_ws, p.LeftMargin / 25.4, p.RightMargin / 25.4, p.TopMargin / 25.4,
                              p.BottomMargin / 25.4);
        if (!p.Header.isEmpty()) {
            // The header distance is floored at 0.01 in, so a margin of 0 still passes a positive
            // value.
            lxw_header_footer_options o{std::max(0.01, p.HeaderMargin / 25.4), nullptr, nullptr, nullptr};
            check(worksheet_set_header_opt(m_ws, p.Header.toUtf8().constData(), &o));
        }
        if (!p.Footer.isEmpty()) {
            lxw_header_footer_options o{std::max(0.01, p.FooterMargin / 25.4), nullptr, nullptr, nullptr};
            check(worksheet_set_footer_opt(m_ws, p.Footer.toUtf8().constData(), &o));
        }
        worksheet_set_print_scale(m_ws, uint16_t(p.Scale));
        // The print area is written as stored, without clipping to the extent.
        if (p.PrintArea) {
            const F1Range &a = *p.PrintArea;
            check(worksheet_print_area(m_ws, lxw_row_t(a.Row1 - 1), lxw_col_t(a.Col1 - 1),
                                       lxw_row_t(a.Row2 - 1), lxw_col_t(a.Col2 - 1)));
        }
        // Title rows or columns are written only when the first one is set; 0 means none.
        if (p.TitleRow1 > 0)
            check(worksheet_repeat_rows(m_ws, lxw_row_t(p.TitleRow1 - 1), lxw_row_t(p.TitleRow2 - 1)));
        if (p.TitleCol1 > 0)
            check(worksheet_repeat_columns(m_ws, lxw_col_t(p.TitleCol1 - 1), lxw_col_t(p.TitleCol2 - 1)));
        // The breaks are sorted because a QSet has no order, and rows past the extent are dropped.
        QList<int> rows(m_sheet.pageBreaks().cbegin(), m_sheet.pageBreaks().cend());
        std::sort(rows.begin(), rows.end());
        m_breaks.clear();
        for (int r : rows) {
            if (r <= m_sheet.maxRow())
                m_breaks.push_back(lxw_row_t(r)); // a break after 1-based row r
        }
        if (!m_breaks.empty()) {
            // libxlsxwriter reads the break list up to a terminating 0.
            m_breaks.push_back(0);
            check(worksheet_set_h_pagebreaks(m_ws, m_breaks.data()));
        }
    }

    void writeView()
    {
        const F1ViewSetup &v = m_sheet.viewSetup();
        worksheet_gridlines(m_ws, v.ShowGridLines ? LXW_SHOW_SCREEN_GRIDLINES : LXW_HIDE_ALL_GRIDLINES);
        worksheet_set_zoom(m_ws, uint16_t(v.ViewScale));
        // Freezing is exported only when the frozen band starts at row 1; its FixedRows rows
        // become the top pane.
        if (v.FixedRows > 0 && v.FixedRow == 1)
            worksheet_freeze_panes(m_ws, lxw_row_t(v.FixedRows), 0);
    }

    const F1Sheet &m_sheet;
    QString m_path;
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_ws = nullptr;
    QHash<F1CellStyle, lxw_format *> m_formats;
    std::vector<lxw_row_t> m_breaks;
    lxw_error m_error = LXW_NO_ERROR;
};

} // namespace

namespace F1BookFile {

// Turns away any path that DatabaseFiles::refusal objects to before anything is created; the
// writer then builds and finishes the file or throws F1Error.
void writeXlsx(const F1Sheet &sheet, const QString &path)
{
    // The writer replaces the file, and removes it again when it fails.
    if (const QString refused = DatabaseFiles::refusal(path); !refused.isEmpty())
        throw F1Error(refused);
    XlsxWriter writer(sheet, path);
    writer.run();
}

} // namespace F1BookFile
