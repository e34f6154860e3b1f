#pragma once

#include "PageModel.h"
#include "Unit_TplObj.h"

#include <QHash>
#include <QMap>

// What the template renderer hands to the workbook export while it draws: the texts of labels and
// fields, and the header, body and footer cells of the grid pages with their page breaks.
// Columns count from 1 among the columns drawn on the page.
class TplExport
{
public:
    struct Font
    {
        QString name;
        int size = 9;
        bool bold = false;
    };
    struct HeaderCell
    {
        int level = 0;     // from 0, top level first
        int levelSpan = 1; // header rows the cell covers
        int column = 1;
        int columnSpan = 1;
        QString text;
    };

    virtual ~TplExport() = default;

    // A pass over the static elements: begins, gives the text of every label and field drawn
    // (font size in points; top and height in tenths of a millimetre), ends.
    virtual void BeginStatics() = 0;
    virtual void AddTitle(const QString &text, int fontSize, bool bold, int top, int height) = 0;
    virtual void EndStatics() = 0;

    // The header of a grid page: the widths of the columns drawn (tenths of a millimetre), the
    // header rows and their height, the cells, the alignment of the last cell (0 left, 1 right,
    // 2 centre) and the header font.
    virtual void GridHeader(const QList<int> &widths, int levels, int rowHeight,
                            const QList<HeaderCell> &cells, int alignment, const Font &font) = 0;
    // A body or footer row that has cells: texts by column.
    virtual void GridRow(const QMap<int, QString> &cells) = 0;
    // The page is full after the row given last.
    virtual void PageBreak() = 0;
    // The end of a page's body: column alignments (0 left, 1 right, 2 centre), the body font and
    // the last row height used (tenths of a millimetre).
    virtual void GridPageEnd(const QList<int> &alignments, const Font &font, int rowHeight) = 0;
};

// Draws a loaded print template onto pages of the page model, in tenths of a millimetre from the
// paper's top-left corner: forms (one per master record, with the detail grid over as many pages
// as its rows take) and label sheets, the static elements, and the detail grid with multi-level
// headers, page and total footers, group lines and fill rows.
//
// A grid wider than its area is printed in column windows: the rows of a page are drawn again on
// the next page with the next columns (fixed columns on each), so that no cell is left out.
class TplRenderer
{
public:
    explicit TplRenderer(TPrintTemplate &tpl);

    void setExport(TplExport *exporter) { m_export = exporter; }
    const ReportDocument &document() const { return m_document; }

    // Paper in millimetres, turned by the template's orientation.
    void SetPaperSize(int width, int height);
    void BeginDoc();
    void NewPage();
    void EndDoc();

    // Draws the current master record; the label-sheet counters are the caller's.
    void DrawRecord(int &cellCol, int &cellRow);
    // The whole document: every master record (or the template once when it has none).
    void RenderDocument();

    void DrawFormPages();
    void DrawLabelCells(int &cellCol, int &cellRow);
    void DrawStatics(int x, int y);
    void FitColumns(TxxGrid &grid);
    void DrawGridHeader(TxxGrid &grid, int x, int y);
    void DrawGridBody(TxxGrid &grid, int x, int y);
    void DrawFittedText(QRectF rect, const QString &text, Qt::Alignment alignment);
    QString EvaluateFooterExpr(const TxxGrid &grid, const QString &text, FooterRow row) const;

    // A Windows colour value (0x00BBGGRR, or a system colour) as it prints.
    static QColor windowsColor(int value, bool fill = false);

private:
    struct GridSnapshot;

    int cellWidth() const;
    int cellHeight() const;
    bool drawable(const TxxGrid &grid, int column) const;
    bool moreColumns(const TxxGrid &grid) const;
    void clearGridState(TxxGrid &grid);
    void linkDetail(const TxxGrid &grid);
    void drawGridPage(TxxGrid &grid, int x, int y);
    bool drawFooterRow(TxxGrid &grid, FooterRow row, int x0, qreal cy);
    void drawText(const QRectF &rect, const QString &text, int hAlign, int vAlign);
    void drawSpread(const QRectF &rect, const QString &text, int vAlign);
    void setFont(const QString &name, int size, const TemplateFontStyle &style, int color);
    void line(qreal x1, qreal y1, qreal x2, qreal y2);
    QSizeF charBox(const TextStyle &style);
    void lookAhead();

    TPrintTemplate &m_tpl;
    TplExport *m_export = nullptr;
    ReportDocument m_document;
    ReportPage *m_page = nullptr;
    // The canvas: pen, brush and font of the next drawing steps.
    QColor m_penColor = Qt::black;
    qreal m_penWidth = 1;
    TextStyle m_font;
    QHash<QString, QSizeF> m_charBoxes; // "高" measured per font
};
