#pragma once

#include "PageModel.h"

#include <QHash>

#include <functional>

class BandedReport;

// What the drawing of a band sees: its place on the page, the page and row it serves, and the totals.
class BandContext
{
public:
    ReportPage &page() const { return *m_page; }
    QRectF rect() const { return m_rect; } // the band on the page (units from the printable area)
    qreal width() const { return m_rect.width(); }
    qreal height() const { return m_rect.height(); }

    int pageNumber() const { return m_pageNumber; }    // from 1
    int pageCount() const { return m_pageCount; }      // 0 while the first pass counts the pages
    int row() const { return m_row; }                  // the detail row from 0; -1 elsewhere
    bool isFiller() const { return m_filler; }         // an empty row after the last detail row
    bool isLastOnPage() const { return m_lastOnPage; } // the last detail or filler row of its page
    // The first detail row of the page (with a group break: of the group the page belongs to);
    // -1 on a page without detail rows.
    int pageFirstRow() const { return m_pageFirstRow; }

    // Detail rows add to named totals; page footers read the page's, every band the running total
    // (in a page header: the total of the pages before).
    void addToTotal(const QString &key, double value);
    double pageTotal(const QString &key) const { return m_totals->page.value(key); }
    double runningTotal(const QString &key) const { return m_totals->running.value(key); }

    // Items, placed in units from the band's top-left corner.
    void addText(const QRectF &rect, const QString &text, const TextStyle &style);
    void addLine(const QPointF &from, const QPointF &to, const LinePen &pen = {});
    void addBox(const QRectF &rect, const LinePen &border = {}, const QColor &fill = {});
    void addImage(const QRectF &rect, const QImage &image, bool keepAspectRatio = true);
    void addBarcode(const QRectF &rect, const BarcodeSymbol &symbol, bool showText = true,
                    const TextStyle &textStyle = {});

private:
    friend class BandedReport;
    struct Totals
    {
        QHash<QString, double> page;
        QHash<QString, double> running;
    };

    ReportPage *m_page = nullptr;
    Totals *m_totals = nullptr;
    QRectF m_rect;
    int m_pageNumber = 0;
    int m_pageCount = 0;
    int m_row = -1;
    int m_pageFirstRow = -1;
    bool m_filler = false;
    bool m_lastOnPage = false;
};

// A band: a strip of the page's width. A band of height 0 or without drawing takes no room.
struct Band
{
    qreal height = 0; // units
    std::function<void(BandContext &)> draw;
    bool isPresent() const { return height > 0 && draw; }
};

// Builds a document from bands, as the ledgers, statistics and fixed document layouts print:
//   page header      every page, at the top
//   title            the first page, under the page header
//   column header    every page with detail rows, under the headers
//   detail           one band per row, pages broken where the next row no longer fits
//   filler rows      after the last row, empty rows down to the end of its page (when asked)
//   summary          after the rows, on a page of its own when asked or when it does not fit
//   page footer      every page, at the bottom of the printable area
// A group break (setGroupBreak) starts a new page before a row that opens a group, so the page
// header repeats its headings for every group; page totals (addToTotal, pageTotal) then add up
// one group's page.
// The document is built twice: the first pass counts the pages, so that the second can print
// "page N of M". Drawing must therefore give the same bands both times; setBeforeBuild resets state.
class BandedReport
{
public:
    explicit BandedReport(const PageSetup &setup = {});

    void setTitle(const QString &title) { m_title = title; } // the print job's name
    void setPageHeader(const Band &band) { m_pageHeader = band; }
    void setTitleBand(const Band &band) { m_titleBand = band; }
    void setColumnHeader(const Band &band) { m_columnHeader = band; }
    // rowCount rows of the band; its height is the height of every row unless setRowHeight says otherwise.
    void setDetail(int rowCount, const Band &band);
    void setRowHeight(std::function<qreal(int row)> height) { m_rowHeight = std::move(height); }
    void setFillerRows(bool on) { m_fillerRows = on; }            // filler rows have the detail band's height
    void setMaxRowsPerPage(int rows) { m_maxRowsPerPage = rows; } // 0: as many as fit
    // True for a row (after the first) that begins a new group on a new page.
    void setGroupBreak(std::function<bool(int row)> newGroup) { m_groupBreak = std::move(newGroup); }
    void setSummary(const Band &band, bool ownPage = false);
    void setPageFooter(const Band &band) { m_pageFooter = band; }
    void setBeforeBuild(std::function<void()> reset) { m_beforeBuild = std::move(reset); }

    ReportDocument build();

private:
    struct Pass;

    ReportDocument runPass(int pageCount);
    void openPage(Pass &pass, bool columnHeader);
    void closePage(Pass &pass);
    void drawBand(Pass &pass, const Band &band, qreal height, int row, bool filler, bool lastOnPage);
    qreal rowHeight(int row) const;
    bool rowFits(qreal y, int rowsOnPage, qreal height, qreal limit) const;
    qreal fillerLimit(qreal y, qreal footerTop) const;

    PageSetup m_setup;
    QString m_title;
    Band m_pageHeader;
    Band m_titleBand;
    Band m_columnHeader;
    Band m_detail;
    int m_rowCount = 0;
    std::function<qreal(int)> m_rowHeight;
    bool m_fillerRows = false;
    int m_maxRowsPerPage = 0;
    Band m_summary;
    bool m_summaryOwnPage = false;
    Band m_pageFooter;
    std::function<void()> m_beforeBuild;
    std::function<bool(int)> m_groupBreak;
};
