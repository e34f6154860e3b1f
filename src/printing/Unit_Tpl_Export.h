#pragma once

#include "Unit_Tpl_Render.h"

class TF1Book;

// One line of text for the workbook: a label or field text (texts within 2 mm of each other's top
// share a line), with its font and place on the page.
struct Ttitle
{
    QString Text;
    qint32 FontSize = 9; // points
    bool Bold = false;
    qint32 Top = 0; // tenths of a millimetre
    qint32 Height = 0;
    bool AboveGrid = false;
};

// Mirrors the drawn grid pages in a workbook sheet, page after page: the titles above the grid,
// the header rows, the body and footer rows with a page break after each full page, and the titles
// below the grid. Widths are tenths of a millimetre x 13.83 and heights x 5.63 in the sheet's units.
// The titles are collected always; the sheet is written only while the export is active.
class TplSheetExport : public TplExport
{
public:
    TplSheetExport(TF1Book *book, const TPrintTemplate &tpl);

    void setActive(bool active) { m_active = active; }
    bool isActive() const { return m_active; }
    const QList<Ttitle> &titles() const { return m_titles; }

    void BeginStatics() override;
    void AddTitle(const QString &text, int fontSize, bool bold, int top, int height) override;
    void EndStatics() override;
    void GridHeader(const QList<int> &widths, int levels, int rowHeight, const QList<HeaderCell> &cells,
                    int alignment, const Font &font) override;
    void GridRow(const QMap<int, QString> &cells) override;
    void PageBreak() override;
    void GridPageEnd(const QList<int> &alignments, const Font &font, int rowHeight) override;

    // A title in a row of its own: merged over the page's columns, centred when bold, else left.
    void ExportTitleRow(int row, const Ttitle &title);

private:
    void beginPage();
    int titlesAbove() const;

    TF1Book *m_book;
    const TPrintTemplate &m_tpl;
    bool m_active = false;
    QList<Ttitle> m_titles;
    bool m_pageStarted = false;
    int m_headerRow = 0;   // first header row of the page
    int m_bodyRow = 0;     // first body row of the page
    int m_lastRow = 0;     // last row written
    int m_pageColumns = 1; // the columns of the page being written
    int m_widestPage = 0;  // the most columns of any page written
};
