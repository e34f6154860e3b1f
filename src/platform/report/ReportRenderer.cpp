/*
 * Paints the page model's items on any QPainter and drives three outputs from that: an image of a
 * page, a printer job and a PDF file. paintPage moves to the margins and hands each item to the
 * paintItem overload for its kind. pageImage, print and writePdf first scale the painter to device
 * dots per unit. print and writePdf share paintPages, which steps through the pages and asks the
 * device for a new page between them. Files that print writes as PDF, and those from writePdf, get
 * the same PdfTextMap repair, and a file name must pass the DatabaseFiles refusal check before
 * anything is written.
 */
#include "ReportRenderer.h"

#include "DatabaseFiles.h"
#include "PageModel.h"
#include "PdfTextMap.h"
#include "ReportText.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

namespace {

// A width below 1, including 0, is drawn one unit wide. Square caps and mitre joins let lines that
// meet at a corner close it without a notch.
QPen penOf(const LinePen &pen)
{
    QPen result(pen.color, qMax<qreal>(pen.width, 1), pen.style, Qt::SquareCap, Qt::MiterJoin);
    return result;
}

void paintItem(QPainter *painter, const TextItem &item)
{
    ReportText(item.text, item.style, item.rect).draw(painter);
}

void paintItem(QPainter *painter, const LineItem &item)
{
    if (item.pen.style == Qt::NoPen)
        return;
    painter->setPen(penOf(item.pen));
    painter->drawLine(item.from, item.to);
}

void paintItem(QPainter *painter, const BoxItem &item)
{
    const QRectF &r = item.rect;
    // The fill goes first so the border is drawn over its edge. A box may have a fill and no
    // border, or a border and no fill.
    if (item.fill.isValid())
        painter->fillRect(r, item.fill);
    if (item.border.style == Qt::NoPen || !item.edges)
        return;
    painter->setPen(penOf(item.border));
    painter->setBrush(Qt::NoBrush);
    const Qt::Edges all = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;
    // Four edges are drawn as one rectangle, so its corners join with the pen's mitre. Fewer edges
    // are drawn as separate lines: Left|Bottom, for example, draws only the left and bottom sides
    // of a cell.
    if (item.edges == all) {
        painter->drawRect(r);
        return;
    }
    if (item.edges & Qt::LeftEdge)
        painter->drawLine(r.topLeft(), r.bottomLeft());
    if (item.edges & Qt::TopEdge)
        painter->drawLine(r.topLeft(), r.topRight());
    if (item.edges & Qt::RightEdge)
        painter->drawLine(r.topRight(), r.bottomRight());
    if (item.edges & Qt::BottomEdge)
        painter->drawLine(r.bottomLeft(), r.bottomRight());
}

void paintItem(QPainter *painter, const ImageItem &item)
{
    if (item.image.isNull() || item.rect.isEmpty())
        return;
    QRectF target = item.rect;
    // The image is scaled to fit inside the box and centred: a 200×100 image in a 100×100 box
    // becomes 100×50, with 25 units free above and below. Without keepAspectRatio it is stretched
    // to the box.
    if (item.keepAspectRatio) {
        const QSizeF size = QSizeF(item.image.size()).scaled(item.rect.size(), Qt::KeepAspectRatio);
        target = QRectF(QPointF(), size);
        target.moveCenter(item.rect.center());
    }
    painter->drawImage(target, item.image);
}

// A symbol that could not be encoded shows as a crossed box with the reason, never as blank paper.
void paintBrokenBarcode(QPainter *painter, const BarcodeItem &item)
{
    painter->setPen(QPen(Qt::red, 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(item.rect);
    painter->drawLine(item.rect.topLeft(), item.rect.bottomRight());
    painter->drawLine(item.rect.topRight(), item.rect.bottomLeft());
    TextStyle style = item.textStyle;
    style.color = Qt::red;
    style.wordWrap = true;
    style.ellipsis = true; // whole lines from the start of the reason
    style.alignment = Qt::AlignHCenter | Qt::AlignTop;
    ReportText(item.symbol ? item.symbol->errorString() : QString(), style, item.rect).draw(painter);
}

void paintItem(QPainter *painter, const BarcodeItem &item)
{
    // A missing symbol and one that failed to encode both take the crossed-box path, which prints
    // the symbol's error string when there is a symbol.
    if (!item.symbol || !item.symbol->isValid()) {
        paintBrokenBarcode(painter, item);
        return;
    }
    const BarcodeSymbol &symbol = *item.symbol;
    const QString text = symbol.text();
    // The readable line goes only under linear symbols that have text. It takes one line height
    // but never more than half the box: a box 10 units high with a 6-unit line gives 5 units to
    // the text and 5 to the bars.
    const bool withText = item.showText && !symbol.isMatrix() && !text.isEmpty();
    const qreal textHeight =
        withText ? qMin(ReportText::lineHeight(item.textStyle), item.rect.height() / 2) : 0;
    QRectF bars = item.rect.adjusted(0, 0, 0, -textHeight);
    if (symbol.size().isEmpty() || bars.isEmpty())
        return;

    QTransform toBars;
    // A matrix symbol keeps square modules: the largest square that fits is centred in the bar
    // area.
    if (symbol.isMatrix()) {
        const qreal side = qMin(bars.width(), bars.height());
        QRectF square(0, 0, side, side);
        square.moveCenter(bars.center());
        bars = square;
    }
    // The transform maps the symbol's own coordinates onto the bar area. A symbol 95 wide drawn in
    // 190 units gets modules 2 units wide, and the height is stretched the same way.
    toBars.translate(bars.left(), bars.top());
    toBars.scale(bars.width() / symbol.size().width(), bars.height() / symbol.size().height());
    // One path for all modules: neighbouring modules then show no seams between them.
    QPainterPath path;
    for (const QRectF &bar : symbol.bars())
        path.addRect(bar);
    painter->fillPath(toBars.map(path), item.color);

    if (withText) {
        TextStyle style = item.textStyle;
        style.alignment = Qt::AlignHCenter | Qt::AlignBottom;
        style.wordWrap = false;
        // The text sits in the strip cut from the bottom of the box, centred on one line.
        const QRectF textRect(item.rect.left(), item.rect.bottom() - textHeight, item.rect.width(),
                              textHeight);
        ReportText(text, style, textRect).draw(painter);
    }
}

// A lastPage of 0, below 0 or past the end means the last page: lastPage 9 in a 5-page document
// gives 5.
int lastPageOf(const ReportDocument &document, int lastPage)
{
    return lastPage <= 0 || lastPage > document.pageCount() ? document.pageCount() : lastPage;
}

bool fail(QString *errorMessage, const QString &message)
{
    if (errorMessage)
        *errorMessage = message;
    return false;
}

// The refusal check comes before any writing, so a refused name leaves its file as it was. The
// bytes are repaired in this copy. QSaveFile replaces the target only on commit, so a short write
// or a failed commit leaves the old file whole.
bool savePdf(QByteArray pdf, const QString &fileName, QString *errorMessage)
{
    if (const QString refused = DatabaseFiles::refusal(fileName); !refused.isEmpty())
        return fail(errorMessage, refused);
    PdfTextMap::repair(pdf);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
        return fail(errorMessage, QStringLiteral("无法写入文件 %1：%2").arg(fileName, file.errorString()));
    return true;
}

// Paints pages from..to (counting from 1) on a paint device that has been begun, one device page each.
template <typename NewPage>
bool paintPages(QPainter &painter, const ReportDocument &document, int from, int to, qreal dotsPerUnit,
                NewPage newPage, bool *first, const std::function<void()> &beforePage = {})
{
    // The caller owns *first, so across several calls (one per copy) only the first page of the
    // whole job skips newPage(). A failed newPage() stops the job. beforePage runs once the device
    // page exists, so each page is counted before it is painted.
    for (int number = from; number <= to; ++number) {
        if (!*first && !newPage())
            return false;
        *first = false;
        if (beforePage)
            beforePage();
        // save, scale and restore keep the scale from compounding from page to page.
        painter.save();
        painter.scale(dotsPerUnit, dotsPerUnit);
        // number counts from 1, while page() takes an index from 0.
        ReportRenderer::paintPage(&painter, document.pageSetup(), document.page(number - 1));
        painter.restore();
    }
    return true;
}

} // namespace

void ReportRenderer::paintPage(QPainter *painter, const PageSetup &setup, const ReportPage &page)
{
    // save and restore leave the caller's transform as it was, so the same painter can paint the
    // next page.
    painter->save();
    painter->translate(setup.margins.left(), setup.margins.top());
    for (const PageItem &item : page.items()) {
        // std::visit calls the paintItem overload for the item's kind, so each kind of PageItem
        // needs an overload above or this does not compile.
        std::visit([painter](const auto &concrete) { paintItem(painter, concrete); }, item);
    }
    painter->restore();
}

QImage ReportRenderer::pageImage(const ReportDocument &document, int pageIndex, qreal pixelsPerUnit,
                                 qreal devicePixelRatio)
{
    // The image has paper size × pixelsPerUnit × devicePixelRatio device pixels, at least 1×1. For
    // example, paper 800 units wide at 0.5 pixels per unit and a ratio of 2 gives 800 pixels. The
    // image's ratio makes the painter apply that factor itself, so the painter is scaled by
    // pixelsPerUnit only.
    const QSizeF paper = document.pageSetup().paperSize() * pixelsPerUnit * devicePixelRatio;
    QImage image(qMax(1, qRound(paper.width())), qMax(1, qRound(paper.height())), QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::white);
    // An index outside the document gives a blank white page, not an error.
    if (pageIndex < 0 || pageIndex >= document.pageCount())
        return image;
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    painter.scale(pixelsPerUnit, pixelsPerUnit);
    paintPage(&painter, document.pageSetup(), document.page(pageIndex));
    return image;
}

bool ReportRenderer::print(const ReportDocument &document, QPrinter *printer, int firstPage, int lastPage,
                           QString *errorMessage, const PrintProgress &progress)
{
    // Pages count from 1. A range that ends before it starts fails here, and so does a document
    // with no pages, where to is 0.
    const int from = qMax(1, firstPage);
    const int to = lastPageOf(document, lastPage);
    if (from > to)
        return fail(errorMessage, QStringLiteral("没有要打印的页。"));

    // Printing to a file replaces it as the painter begins.
    if (const QString refused = DatabaseFiles::refusal(printer->outputFileName()); !refused.isEmpty())
        return fail(errorMessage, refused);
    // Full-page mode puts the painter's origin at the paper's corner, which is what paintPage
    // expects before it adds the margins.
    printer->setFullPage(true);
    if (!printer->setPageLayout(document.pageSetup().pageLayout()))
        return fail(errorMessage, QStringLiteral("打印机不接受报表的纸张设置。"));
    if (!document.title().isEmpty())
        printer->setDocName(document.title());

    QPainter painter;
    if (!painter.begin(printer))
        return fail(errorMessage, QStringLiteral("无法开始打印，请检查打印机。"));
    // When the printer makes copies itself, the pages are sent once; otherwise they are sent
    // copyCount() times.
    const int copies = printer->supportsMultipleCopies() ? 1 : qMax(1, printer->copyCount());
    const qreal dotsPerUnit = printer->resolution() / ReportUnits::perInch;
    // The progress counts every page sent: pages 2 to 4 in 3 copies give 9, reported as 1 to 9.
    const int jobPages = (to - from + 1) * copies;
    int printed = 0;
    const auto beforePage = [&] {
        if (progress)
            progress(++printed, jobPages);
    };
    bool first = true;
    bool ok = true;
    // Because one first flag is shared, every copy after the first starts on a new page. The loop
    // stops after the first copy that fails.
    for (int copy = 0; ok && copy < copies; ++copy) {
        ok = paintPages(
            painter, document, from, to, dotsPerUnit, [printer] { return printer->newPage(); }, &first,
            beforePage);
    }
    // The painter is ended on every path before the printer's state is read. An error state is
    // reported ahead of an aborted one.
    painter.end();
    if (!ok || printer->printerState() == QPrinter::Error)
        return fail(errorMessage, QStringLiteral("打印出错，请检查打印机。"));
    if (printer->printerState() == QPrinter::Aborted)
        return fail(errorMessage, QStringLiteral("打印已取消。"));
    // Printed to a file: its text maps get the same repair as the PDF files written directly.
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty())
        return PdfTextMap::repairFile(printer->outputFileName(), errorMessage);
    return true;
}

bool ReportRenderer::writePdf(const ReportDocument &document, const QString &fileName, QString *errorMessage)
{
    if (document.pageCount() == 0)
        return fail(errorMessage, QStringLiteral("报表没有页，无法输出 PDF。"));

    // The PDF is built in memory, so a failure while painting leaves the target file untouched.
    // The inner scope ends the writer before the buffer's bytes are taken.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(document.pageSetup().pageLayout());
        // At 1200 dots per inch, the painter's scale is that resolution divided by
        // ReportUnits::perInch, so drawing coordinates stay in units.
        writer.setResolution(1200);
        writer.setTitle(document.title());
        writer.setCreator(QStringLiteral("Ostrel"));
        QPainter painter;
        if (!painter.begin(&writer))
            return fail(errorMessage, QStringLiteral("无法生成 PDF。"));
        // Here first stays local: this one call paints every page and calls newPage() between
        // them.
        bool first = true;
        const bool ok = paintPages(
            painter, document, 1, document.pageCount(), writer.resolution() / ReportUnits::perInch,
            [&writer] { return writer.newPage(); }, &first);
        painter.end();
        if (!ok)
            return fail(errorMessage, QStringLiteral("无法生成 PDF。"));
    }
    return savePdf(buffer.data(), fileName, errorMessage);
}
