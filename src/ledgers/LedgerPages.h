#pragma once

#include "LedgerPageBuilder.h"

#include <QObject>

// What the ledger pages share: the builder set up by the page before each pass, the pages prepared
// from its lines (both passes) with their count, the rows laid out, and the preview of the prepared
// pages.
class LedgerPages : public QObject
{
    Q_OBJECT
public:
    ~LedgerPages() override;

    // The pages of the lines, both passes; PageCount() is known afterwards.
    ReportDocument Prepare();
    int PageCount() const { return m_pageCount; }
    // The rows laid out for the lines (for a count of pages and rows).
    QList<LedgerPageBuilder::Row> PrintedRows();

public slots:
    // The prepared pages in a preview window of their own, shown without waiting: the ledger stays
    // usable while the preview is open, and the preview keeps its pages after the ledger's pages
    // are gone.
    void QuickRep1Preview();

protected:
    explicit LedgerPages(QObject *parent);
    // The builder's page, columns, title and bands, set before the lines are laid out.
    virtual void SetUpBuilder() = 0;
    virtual QList<LedgerPageBuilder::Line> Lines() const = 0;
    // The style of a text in a page's header band.
    static TextStyle BandStyle(qreal points, bool bold, Qt::Alignment alignment);

    LedgerPageBuilder m_builder;

private:
    ReportDocument m_document;
    int m_pageCount = 0;
};
