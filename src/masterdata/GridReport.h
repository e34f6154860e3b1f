#pragma once

#include "PageModel.h"

#include <QString>

class DataGrid;

// A grid printed on pages: the title over the first page, a column header on every page, one line
// per row as the grid shows it (filter and order), the columns fitted to the page width, and a
// page header and footer line of texts left and right. "&[Page]" in a text is the page number.
struct GridReportSetup
{
    QString title;
    QString headerLeft;
    QString headerRight;
    QString footerLeft;
    QString footerRight;
    qreal marginMm = 2;
};

ReportDocument BuildGridReport(const DataGrid &grid, const GridReportSetup &setup);

// Shows the document in the report preview, modally (through the one message routine).
void PreviewGridReport(const ReportDocument &document);
