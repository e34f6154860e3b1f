#pragma once

#include "PageModel.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class Query;

// The fixed print layouts of the stock documents: a page header with the hospital, the title,
// the document's identity and the column headings; one ruled row per document line; empty ruled
// filler rows down to the end of the last page, the last of them carrying "合计：" and the document
// total; an optional summary band; and a page footer with signatures and "第 n 页 共 m 页".
// A layout is built for one print and discarded afterwards. Band heights are given in report
// pixels (96 per inch), as the layouts were designed; page sizes in millimetres.

// A caption and the value beside it, in the header's identity line or in the footer. The value is
// the header row's field, or the text of a named label the print routine fills.
struct LayoutItem
{
    QString CaptionName; // component name of the caption ("QRLabel29")
    QString Caption;
    QString ValueName; // component name of the value ("QRDBText10", "q_bfks")
    QString Field;     // header field of the value; empty: the label text of ValueName
    bool CaptionVisible = true;
    bool ValueVisible = true;
    int Left = -1; // report pixels from the band's left edge; -1: placed in turn
    int Line = 0;  // footer line, from 0
};

struct LayoutColumn
{
    QString Heading;
    QString Field;
    double Weight = 1; // share of the page width
};

class StockDocLayout
{
public:
    QString ObjectName; // "FrmSB_RKDDY"
    QString Caption;    // "入库单打印"
    QString Title;
    QList<LayoutItem> HeaderItems;
    QList<LayoutColumn> Columns;
    QList<LayoutItem> FooterItems;
    QString AmountField = QStringLiteral("ZJE000"); // added to the total
    // Several columns summed on the total row, each under its own column; empty: AmountField alone.
    QStringList SumFields;
    bool TotalMainLinesOnly = true;                   // only rows whose main flag is "1" add to it
    QString MainFlagField = QStringLiteral("ZFBZ00"); // the main flag of a line
    // The total row ends the filler rows of the last page; lines that fill the last page exactly
    // get a further page of filler rows ending with it. With TotalWithoutLines a layout without
    // lines prints one such page too (else nothing).
    bool TotalWithoutLines = false;
    // Lines grouped by this field: each group begins a new page, whose header shows the group's
    // text in the label GroupLabel. Empty: no groups.
    QString GroupField;
    QString GroupLabel;
    // A page total in the footer: "PageTotalCaption" with the page's sum of PageTotalField, and
    // "GrandTotalCaption" with the label QRLabZJ. Empty: none.
    QString PageTotalField;
    QString PageTotalCaption;
    QString GrandTotalCaption;
    bool PageCountShown = true;      // "共 m 页" beside the page number
    bool FillerRows = true;          // false: one row per line and no total row
    bool TitleFirstPageOnly = false; // the header band prints on the first page only
    bool HasSummary = false;
    bool SummaryShowsCategories = false; // qrlbHZLBJE
    bool SummaryShowsWords = false;      // QRdxhjje: the total in capital words

    // Band heights, report pixels.
    int HeaderHeight = 117;
    int DetailHeight = 27;
    int FooterHeight = 31;
    int SummaryHeight = 25;

    // Page, millimetres.
    int PageWidth = 217;
    int PageLength = 140;

    // Texts of named labels: QRLabYY (hospital), QRLabCount (page total), the date label,
    // qrlbHZLBJE, ...
    QHash<QString, QString> Labels;

    // The item with this caption or value name; nullptr when there is none.
    LayoutItem *item(const QString &name);

    // The header row (current row of the query) and the lines (every row, from the first).
    void setHeader(Query &query);
    void setLines(Query &query);
    // A field of the header row as text ("" without a header row).
    QString headerText(const QString &field) const { return m_header.value(field.toUpper()); }

    // Rows per page from the page length and the band heights (at least 1).
    int rowsPerPage() const;
    // Builds the pages; the page total in QRLabCount is used as it stands.
    ReportDocument build() const;
    // Builds once to count the pages, puts the count into QRLabCount and builds again.
    ReportDocument prepare();

    static qreal unitsFromPixels(qreal pixels);

private:
    struct Line
    {
        QHash<QString, QString> texts;
        bool main = true;
        QList<double> amounts; // of the summed fields, in order
        bool blank = false;    // a line that only moves the total row onto a page of its own
        double pageAmount = 0; // of PageTotalField
    };
    QStringList summedFields() const;
    QHash<QString, QString> m_header;
    QList<Line> m_lines;

    QString itemValue(const LayoutItem &item) const;
    PageSetup pageSetup() const;
    // Column edges across the printable width: by weight, but every column at least as wide as the
    // numbers and codes it draws (the lines' and, in the amount column, the total).
    QList<qreal> columnEdges(qreal width, int amountColumn) const;
};

// The fixed layouts, in their designed state (site variant code as in WZ_YYGXH).
StockDocLayout TFrmSB_RKDDY(const QString &variant);
StockDocLayout TFrmSB_CKDDY(const QString &variant);
StockDocLayout TFrmSB_THDDY();
StockDocLayout TFrmSB_TKDDY();
StockDocLayout TFrmSB_WDDDY();
StockDocLayout TFrmSB_DBDDY();
StockDocLayout TFrmSB_BFDDY(const QString &variant);
// The stocktake's profit-and-loss sheet: labels QRLabKS (department), QRLabRQ and QRLabSJ (date and
// time), QRLabDYRQ (print date); the four amounts of main lines summed on the total row, which
// always prints.
StockDocLayout TfrmSB_PDYKBDY();
// The counting sheets (caption "固定资产盘点打印"): one department with its total row of the main
// records' values, which always prints; the whole hospital, a page group per department; the
// summary by asset name, a page group per department with the page's total of HJJE00 and the grand
// total (label QRLabZJ) in the footer. The department goes into QRLabKS, the print date into
// QRLabDYRQ; allSignatures adds "监盘人：", "科主任：", "财务：" and "院长：". byPostingDate heads the
// unit column "入帐日期" (the rows then carry the posting date there).
StockDocLayout TFrmSB_BZPDDY(bool allSignatures);
StockDocLayout TFrmSB_BZPDDYQY(bool allSignatures);
StockDocLayout TFrmSB_HZPDDYQY(bool allSignatures, bool byPostingDate);
// The register list of the asset information query ("固定资产明细表打印", 240 × 280 mm): one row per
// line, filler rows to the end of the last page with "合计：" and the sum of FTJE00, which always
// prints. The hospital goes into QRLabYY, the print date into QRLabDYRQ, the user into QRLabZBR.
StockDocLayout TFrmSB_GDZCMX();
