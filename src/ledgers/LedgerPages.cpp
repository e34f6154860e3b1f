#include "LedgerPages.h"

#include "MessageDialogs.h"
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
    TfrmRpZBPreview preview;
    preview.SetReport(m_document);
    MessageDialogs::execDialog(preview);
}

TextStyle LedgerPages::BandStyle(qreal points, bool bold, Qt::Alignment alignment)
{
    TextStyle style;
    style.pointSize = points;
    style.bold = bold;
    style.alignment = alignment | Qt::AlignVCenter;
    return style;
}
