#pragma once

#include "F1Sheet.h"

#include <QList>
#include <QSizeF>

class QPainter;
class QPrinter;

// One printed page: the sheet rows and columns it shows, in drawing order (repeated title
// rows and columns first).
struct F1PrintPage
{
    QList<int> rows;
    QList<int> cols;
};

// Printing of a sheet by its print setup: the print area (or the used range) is cut into pages
// down, then across; print title rows and columns are repeated on every page that does not
// hold them by itself; manual page breaks end a page after their row; the scale shrinks or
// enlarges the cells, not the header and footer.
namespace F1Print {

// Paper size in twips, turned for landscape.
QSizeF paperTwips(const F1PrintSetup &setup);
QList<F1PrintPage> paginate(const F1Sheet &sheet);
// Draws one page (header, cells, footer) with the painter's origin at the paper's top left
// corner and `dotsPerInch` device pixels to the inch.
void drawPage(QPainter &painter, const F1Sheet &sheet, const F1PrintPage &page, int pageNumber, int pageCount,
              double dotsPerInch);
// Sets the printer to the sheet's paper and prints pages `fromPage` to `toPage` (counted from 1;
// 0 for either end means the first or the last page). Returns the number of pages printed.
int printSheet(const F1Sheet &sheet, QPrinter &printer, int fromPage = 0, int toPage = 0);

} // namespace F1Print
