#include "ReportLayout.h"

#include "BandedReport.h"

#include <algorithm>

ReportElement &ReportBandLayout::add(const ReportElement &element)
{
    m_elements.push_back(element);
    return m_elements.back();
}

ReportElement *ReportBandLayout::element(const QString &elementName)
{
    for (ReportElement &e : m_elements) {
        if (!e.name.isEmpty() && e.name.compare(elementName, Qt::CaseInsensitive) == 0)
            return &e;
    }
    return nullptr;
}

void ReportBandLayout::clearUnnamed()
{
    std::deque<ReportElement> kept;
    for (ReportElement &e : m_elements) {
        if (!e.name.isEmpty())
            kept.push_back(std::move(e));
    }
    m_elements = std::move(kept);
}

int ReportLayout::rowCount() const
{
    return m_data.rowCount ? std::max(0, m_data.rowCount()) : 0;
}

QString ReportLayout::fieldText(int row, const QString &field) const
{
    return m_data.text ? m_data.text(row, field) : QString();
}

ReportElement *ReportLayout::element(const QString &elementName)
{
    for (ReportBandLayout *band : {&PageHeader, &ColumnHeader, &Detail, &Summary, &PageFooter}) {
        if (ReportElement *e = band->element(elementName))
            return e;
    }
    return nullptr;
}

namespace {

// The text an element shows in a row (-1 outside the detail band).
QString elementText(const ReportLayout &layout, const ReportElement &e, int row, const BandContext &c,
                    const QDate &printDate)
{
    switch (e.kind) {
    case ReportElement::Kind::Shape:
        return QString();
    case ReportElement::Kind::Label:
        return e.text;
    case ReportElement::Kind::DataText:
        return row >= 0 ? layout.fieldText(row, e.field) : QString();
    case ReportElement::Kind::PageNumber:
        return e.text + QString::number(c.pageNumber());
    case ReportElement::Kind::PageCount:
        return e.text + QString::number(c.pageCount());
    case ReportElement::Kind::Date:
        return e.text + printDate.toString(QStringLiteral("yyyy-MM-dd"));
    }
    return QString();
}

void drawElements(const ReportLayout &layout, const ReportBandLayout &band, int row, BandContext &c)
{
    // The first pass only counts the pages: where the bands fall does not depend on what they hold.
    if (c.pageCount() == 0)
        return;
    for (const ReportElement &e : band.elements()) {
        if (e.kind == ReportElement::Kind::Shape) {
            c.addBox(e.rect, e.pen);
            continue;
        }
        const QString text = elementText(layout, e, row, c, layout.PrintDate);
        if (text.isEmpty())
            continue;
        if (!e.autoSize) {
            c.addText(e.rect, text, e.style);
            continue;
        }
        // A box that grows to its text: one line, drawn past the box's edge on the side away from
        // its alignment, never cut.
        TextStyle style = e.style;
        style.clip = false;
        style.wordWrap = false;
        style.ellipsis = false;
        c.addText(e.rect, text, style);
    }
}

Band bandOf(const ReportLayout &layout, const ReportBandLayout &band, bool detail)
{
    Band result;
    if (!band.enabled)
        return result;
    result.height = band.height;
    result.draw = [&layout, &band, detail](BandContext &c) {
        drawElements(layout, band, detail ? c.row() : -1, c);
    };
    return result;
}

} // namespace

ReportDocument ReportLayout::build() const
{
    BandedReport report(Page);
    report.setTitle(Title);
    report.setPageHeader(bandOf(*this, PageHeader, false));
    report.setColumnHeader(bandOf(*this, ColumnHeader, false));
    report.setDetail(rowCount(), bandOf(*this, Detail, true));
    report.setSummary(bandOf(*this, Summary, false), SummaryOnNewPage);
    report.setPageFooter(bandOf(*this, PageFooter, false));
    return report.build();
}

namespace {

// The texts of the elements that show text, left to right.
template <typename TextOf> QStringList textsLeftToRight(const ReportBandLayout &band, TextOf textOf)
{
    std::vector<const ReportElement *> shown;
    for (const ReportElement &e : band.elements()) {
        if (e.kind == ReportElement::Kind::Label || e.kind == ReportElement::Kind::DataText)
            shown.push_back(&e);
    }
    std::stable_sort(shown.begin(), shown.end(), [](const ReportElement *a, const ReportElement *b) {
        return a->rect.left() < b->rect.left();
    });
    QStringList texts;
    for (const ReportElement *e : shown)
        texts << textOf(*e);
    return texts;
}

} // namespace

QStringList ReportLayout::headerTexts() const
{
    return textsLeftToRight(ColumnHeader, [](const ReportElement &e) { return e.text; });
}

QStringList ReportLayout::rowTexts(int row) const
{
    return textsLeftToRight(Detail, [this, row](const ReportElement &e) {
        return e.kind == ReportElement::Kind::DataText ? fieldText(row, e.field) : e.text;
    });
}
