/*
 * Implements the shared ledger page steps: each Prepare or PrintedRows call first lets the
 * subclass set up the builder, then lays out its lines.
 */
#include "LedgerPages.h"

#include "UnitRpZBPreview.h"

LedgerPages::LedgerPages(QObject *parent) : QObject(parent)
{
}

LedgerPages::~LedgerPages() = default;

ReportDocument LedgerPages::Prepare()
{
    SetUpBuilder();
    m_document = m_builder.build(Lines());
    m_pageCount = m_document.pageCount();
    return m_document;
}

QList<LedgerPageBuilder::Row> LedgerPages::PrintedRows()
{
    SetUpBuilder();
    return m_builder.rows(Lines());
}

void LedgerPages::QuickRep1Preview()
{
    ShowRpZBPreview(m_document);
}

TextStyle LedgerPages::BandStyle(qreal points, bool bold, Qt::Alignment alignment)
{
    TextStyle style;
    style.pointSize = points;
    style.bold = bold;
    // Vertical centring is always added to the given horizontal alignment.
    style.alignment = alignment | Qt::AlignVCenter;
    return style;
}
