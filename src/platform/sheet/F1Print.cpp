/*
 * Turns a sheet's print setup into pages and draws them on a printer. paginate measures the body
 * area the margins leave, cuts the print area's visible rows and visible columns separately into
 * bands with splitLines, and pairs every column band with every row band. drawPage draws the
 * header and footer at paper scale, then passes the page's rows and columns, placed end to end, to
 * the cell renderer at the print scale. printSheet sets up the printer, paginates, and draws the
 * requested range. All sizes are twips until drawPage converts them to device pixels.
 */
#include "F1Print.h"
#include "DatabaseFiles.h"

#include "F1Render.h"
#include "PdfTextMap.h"
#include "ServerClock.h"

#include <QDateTime>
#include <functional>
#include <QPainter>
#include <QPrinter>

namespace {

// Computed from the setup alone, so paginate and drawPage, which both call bodyArea, agree on it.
struct BodyArea
{
    QRectF paper; // where the cells go on the paper, in twips
    double scale; // cell twips to paper twips
};

// The body is the paper less the four margins; the header and footer margins do not shrink it. It
// throws when margins of 120 mm left and 100 mm right on paper 210 mm wide leave no positive
// width, or when the scale lies outside 10 to 400; a scale of 50 gives 0.5.
BodyArea bodyArea(const F1PrintSetup &setup)
{
    const QSizeF paper = F1Print::paperTwips(setup);
    const double left = F1::mmToTwips(setup.LeftMargin);
    const double top = F1::mmToTwips(setup.TopMargin);
    const QRectF body(left, top, paper.width() - left - F1::mmToTwips(setup.RightMargin),
                      paper.height() - top - F1::mmToTwips(setup.BottomMargin));
    if (body.width() <= 0 || body.height() <= 0)
        throw F1Error(QStringLiteral("The margins leave no room on the paper"));
    if (setup.Scale < 10 || setup.Scale > 400)
        throw F1Error(QStringLiteral("Print scale %1 % is outside 10 to 400").arg(setup.Scale));
    return {body, setup.Scale / 100.0};
}

// Cuts lines (rows or columns, with their sizes) into pages of at most `available` twips. A page
// whose first line comes after the title lines starts with the title lines. Each page holds at
// least one line; `breaks` end a page after their line.
QList<QList<int>> splitLines(const QList<int> &lines, const std::function<double(int)> &size, int titleLo,
                             int titleHi, double available, const QSet<int> &breaks)
{
    // Title lines are collected only when titleLo is positive, so a titleLo of zero means no
    // titles. Title lines of size zero are left out, and the total size of the rest counts against
    // every page that repeats them.
    QList<int> titles;
    double titleSize = 0;
    for (int t = titleLo; titleLo > 0 && t <= titleHi; ++t) {
        if (size(t) > 0) {
            titles.append(t);
            titleSize += size(t);
        }
    }
    QList<QList<int>> pages;
    QList<int> page;
    int bodyLines = 0;
    double used = 0;
    // endPage leaves `used` alone; the next page resets it when its first body line arrives.
    auto endPage = [&] {
        pages.append(page);
        page.clear();
        bodyLines = 0;
    };
    for (int line : lines) {
        // A line that does not fit starts a new page only if the page already holds a body line. A
        // line larger than `available`, or titles plus one line that together overflow, still get
        // a page of their own.
        if (bodyLines > 0 && used + size(line) > available)
            endPage();
        if (bodyLines == 0) {
            const bool withTitles = !titles.isEmpty() && line > titleHi;
            page = withTitles ? titles : QList<int>();
            used = withTitles ? titleSize : 0;
        }
        page.append(line);
        ++bodyLines;
        used += size(line);
        // A break ends the page even when more would fit, and the line after it starts a fresh
        // page.
        if (breaks.contains(line))
            endPage();
    }
    if (bodyLines > 0)
        endPage();
    // An empty list still yields one empty page, so paginate always returns at least one page.
    if (pages.isEmpty())
        pages.append(QList<int>());
    return pages;
}

struct HeaderParts
{
    QString left;
    QString centre;
    QString right;
};

// &L, &C and &R switch the section that text goes to, starting at the centre. &P and &N insert the
// page number and page count, &D and &T the server clock's date and time, and && a single
// ampersand. Codes are case-insensitive, an unknown code is kept as written, and a lone & at the
// end stays as text. Example: "&LPage &P of &N&R&D" on page 2 of 5 gives left "Page 2 of 5" and
// right the date.
HeaderParts headerParts(const QString &text, int pageNumber, int pageCount)
{
    HeaderParts parts;
    QString *current = &parts.centre;
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch != QLatin1Char('&') || i + 1 >= text.size()) {
            *current += ch;
            continue;
        }
        const QChar code = text.at(++i).toUpper();
        switch (code.unicode()) {
        case 'L':
            current = &parts.left;
            break;
        case 'C':
            current = &parts.centre;
            break;
        case 'R':
            current = &parts.right;
            break;
        case 'P':
            *current += QString::number(pageNumber);
            break;
        case 'N':
            *current += QString::number(pageCount);
            break;
        case 'D':
            *current += ServerClock::now().date().toString(QStringLiteral("yyyy.MM.dd"));
            break;
        case 'T':
            *current += ServerClock::now().time().toString(QStringLiteral("HH:mm:ss"));
            break;
        case '&':
            *current += QLatin1Char('&');
            break;
        default:
            *current += QLatin1Char('&') + text.at(i);
            break;
        }
    }
    return parts;
}

// The three sections are drawn into the same rectangle with left, centre and right alignment, in
// black and in the font of a default cell style, whatever the cells use.
void drawHeaderLine(QPainter &p, const F1Sheet &sheet, const QString &text, const QRectF &rect,
                    Qt::Alignment vertical, int pageNumber, int pageCount)
{
    if (text.isEmpty())
        return;
    const HeaderParts parts = headerParts(text, pageNumber, pageCount);
    F1CellStyle style;
    p.setFont(F1Render::cellFont(sheet, style));
    p.setPen(Qt::black);
    p.drawText(rect, Qt::AlignLeft | vertical, parts.left);
    p.drawText(rect, Qt::AlignHCenter | vertical, parts.centre);
    p.drawText(rect, Qt::AlignRight | vertical, parts.right);
}

// Lays lines end to end from position 0 in the order given, so title lines listed first are drawn
// first; each line keeps its sheet index for the renderer.
QList<F1Line> placeLines(const QList<int> &lines, const std::function<double(int)> &size)
{
    QList<F1Line> placed;
    double pos = 0;
    for (int line : lines) {
        placed.append({line, pos, size(line)});
        pos += size(line);
    }
    return placed;
}

} // namespace

namespace F1Print {

QSizeF paperTwips(const F1PrintSetup &setup)
{
    const QSizeF points = setup.PaperSize.size(QPageSize::Point);
    QSizeF twips(points.width() * F1::TwipsPerPoint, points.height() * F1::TwipsPerPoint);
    return setup.Landscape ? twips.transposed() : twips;
}

// Row band i of column band j becomes page j × rowBandCount + i + 1, so pages run down first, then
// across.
QList<F1PrintPage> paginate(const F1Sheet &sheet)
{
    const F1PrintSetup &setup = sheet.printSetup();
    const BodyArea body = bodyArea(setup);
    // Without a print area the used range is printed. Either one is clipped to the sheet's last
    // row and column, and rows or columns of size zero are dropped, so they take no space and
    // never start a page.
    F1Range area = setup.PrintArea.value_or(sheet.usedRange());
    area.Row2 = std::min(area.Row2, sheet.maxRow());
    area.Col2 = std::min(area.Col2, sheet.maxCol());

    auto rowSize = [&](int row) { return double(sheet.rowHeight(row)); };
    auto colSize = [&](int col) { return F1::widthToTwips(sheet.colWidth(col)); };
    QList<int> rows;
    for (int r = area.Row1; r <= area.Row2; ++r) {
        if (rowSize(r) > 0)
            rows.append(r);
    }
    QList<int> cols;
    for (int c = area.Col1; c <= area.Col2; ++c) {
        if (colSize(c) > 0)
            cols.append(c);
    }
    // The available length is divided by the scale because bands are measured in cell twips: a
    // body 14000 twips tall at scale 50 holds 28000 twips of rows. Manual page breaks apply to
    // rows only; columns get none.
    const QList<QList<int>> rowBands =
        splitLines(rows, rowSize, setup.TitleRow1, std::min(setup.TitleRow2, sheet.maxRow()),
                   body.paper.height() / body.scale, sheet.pageBreaks());
    const QList<QList<int>> colBands =
        splitLines(cols, colSize, setup.TitleCol1, std::min(setup.TitleCol2, sheet.maxCol()),
                   body.paper.width() / body.scale, {});
    QList<F1PrintPage> pages;
    for (const QList<int> &colBand : colBands) {
        for (const QList<int> &rowBand : rowBands)
            pages.append({rowBand, colBand});
    }
    return pages;
}

void drawPage(QPainter &p, const F1Sheet &sheet, const F1PrintPage &page, int pageNumber, int pageCount,
              double dotsPerInch)
{
    const F1PrintSetup &setup = sheet.printSetup();
    const BodyArea body = bodyArea(setup);
    const QSizeF paper = paperTwips(setup);
    p.save();
    // After this scale one unit is one twip of paper, whatever the device resolution.
    p.scale(dotsPerInch / F1::TwipsPerInch, dotsPerInch / F1::TwipsPerInch);

    // Header and footer span the body's width and the paper's full height. The header hangs
    // HeaderMargin below the top edge and the footer sits FooterMargin above the bottom edge. Both
    // are drawn before the print scale is applied, so they keep their size.
    const QRectF lineArea(body.paper.left(), 0, body.paper.width(), paper.height());
    drawHeaderLine(p, sheet, setup.Header, lineArea.adjusted(0, F1::mmToTwips(setup.HeaderMargin), 0, 0),
                   Qt::AlignTop, pageNumber, pageCount);
    drawHeaderLine(p, sheet, setup.Footer, lineArea.adjusted(0, 0, 0, -F1::mmToTwips(setup.FooterMargin)),
                   Qt::AlignBottom, pageNumber, pageCount);

    // The clip, origin and scale apply only to the cells: anything past the body is cut off, and a
    // cell twip becomes the scale times a paper twip.
    p.setClipRect(body.paper);
    p.translate(body.paper.topLeft());
    p.scale(body.scale, body.scale);
    F1Layout layout;
    layout.rows = placeLines(page.rows, [&](int row) { return double(sheet.rowHeight(row)); });
    layout.cols = placeLines(page.cols, [&](int col) { return F1::widthToTwips(sheet.colWidth(col)); });
    F1Render::paintCells(p, sheet, layout);
    // Undoes the scale, translation and clip, so the next page starts from the painter's original
    // state.
    p.restore();
}

int printSheet(const F1Sheet &sheet, QPrinter &printer, int fromPage, int toPage)
{
    const F1PrintSetup &setup = sheet.printSetup();
    printer.setPageSize(setup.PaperSize);
    printer.setPageOrientation(setup.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);

    const QList<F1PrintPage> pages = paginate(sheet);
    // Ends of zero or less mean the first or last page, and toPage is clamped to the page count. A
    // range starting after the last page prints nothing and returns 0 before the painter is
    // opened.
    const int first = fromPage > 0 ? fromPage : 1;
    const int last = toPage > 0 ? std::min<int>(toPage, pages.size()) : pages.size();
    if (first > last)
        return 0;
    // Printing to a file replaces it as the painter begins.
    if (const QString refused = DatabaseFiles::refusal(printer.outputFileName()); !refused.isEmpty())
        throw F1Error(refused);
    QPainter painter;
    if (!painter.begin(&printer))
        throw F1Error(QStringLiteral("The printer could not be opened"));
    // A new page is requested before every page but the first, because begin already opened one;
    // on failure the painter is ended before the throw. Header page numbers count the whole
    // pagination, so printing pages 3 to 4 of 6 shows 3 of 6 and 4 of 6.
    for (int n = first; n <= last; ++n) {
        if (n > first && !printer.newPage()) {
            painter.end();
            throw F1Error(QStringLiteral("The printer refused page %1").arg(n));
        }
        drawPage(painter, sheet, pages.at(n - 1), n, pages.size(), printer.resolution());
    }
    if (!painter.end())
        throw F1Error(QStringLiteral("The printer could not finish the document"));
    // Printed to a PDF file: its text maps get the repair of every PDF the program writes.
    QString error;
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty() &&
        !PdfTextMap::repairFile(printer.outputFileName(), &error))
        throw F1Error(error);
    // The count of pages drawn, for example 3 for pages 2 to 4.
    return last - first + 1;
}

} // namespace F1Print
