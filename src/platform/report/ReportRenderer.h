#pragma once

#include <QImage>
#include <QString>

#include <functional>

class QPainter;
class QPrinter;
class ReportDocument;
class ReportPage;
struct PageSetup;

// Puts pages of the page model on a device: any painter, a printer, a PDF file or an image.
namespace ReportRenderer {

// Paints one page. The painter's transform must map units, counted from the paper's top-left corner,
// onto the device (scale it by device dots per unit); the page setup's margins move the items.
void paintPage(QPainter *painter, const PageSetup &setup, const ReportPage &page);

// The page as an image of the paper, white, at the given scale (device pixels per unit).
QImage pageImage(const ReportDocument &document, int pageIndex, qreal pixelsPerUnit,
                 qreal devicePixelRatio = 1);

// Told before each page is printed: its place in the job (from 1) and the number of pages in the job.
using PrintProgress = std::function<void(int page, int pageCount)>;

// Prints pages firstPage to lastPage (counting from 1; lastPage 0 means the last page) on the printer,
// with the document's paper, orientation and title. When the printer cannot make copies itself, the
// pages are sent copyCount() times.
bool print(const ReportDocument &document, QPrinter *printer, int firstPage, int lastPage,
           QString *errorMessage, const PrintProgress &progress = {});

// Writes every page to a PDF file with its fonts embedded; the file is replaced only when complete.
bool writePdf(const ReportDocument &document, const QString &fileName, QString *errorMessage);

} // namespace ReportRenderer
