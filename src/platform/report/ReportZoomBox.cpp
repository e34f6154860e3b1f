/*
 * A combo box that sets a ReportPageView's zoom and shows the view's current zoom. Its first three
 * entries choose a fitting mode and the rest choose fixed percentages. applyEntry maps the user's
 * choice onto the view, and followView maps the view's mode or percent back to an entry whenever
 * the view reports a zoom change.
 */
#include "ReportZoomBox.h"

#include "ReportPageView.h"

namespace {

const QList<int> &zoomPercents()
{
    static const QList<int> percents = {200, 150, 100, 75, 50, 40, 30, 25, 20, 15, 10};
    return percents;
}

// An entry's index minus this count is its index in zoomPercents(): entry 5 is 100%.
constexpr int fittingEntries = 3;

} // namespace

ReportZoomBox::ReportZoomBox(ReportPageView *view, QWidget *parent) : QComboBox(parent), m_view(view)
{
    addItems(entries());
    // No entry is shown until the view reports its zoom.
    setCurrentIndex(-1);
    // activated fires only on a user's choice, so followView setting the index is not applied back
    // to the view.
    connect(this, &QComboBox::activated, this, &ReportZoomBox::applyEntry);
    connect(m_view, &ReportPageView::zoomChanged, this, &ReportZoomBox::followView);
}

QStringList ReportZoomBox::entries()
{
    QStringList result = {QStringLiteral("整页"), QStringLiteral("适合宽度"), QStringLiteral("适合高度")};
    for (int percent : zoomPercents())
        result << QStringLiteral("%1%").arg(percent);
    return result;
}

void ReportZoomBox::applyEntry(int entry)
{
    if (entry == 0)
        m_view->setZoomMode(ReportPageView::ZoomMode::FitPage);
    else if (entry == 1)
        m_view->setZoomMode(ReportPageView::ZoomMode::FitWidth);
    else if (entry == 2)
        m_view->setZoomMode(ReportPageView::ZoomMode::FitHeight);
    else if (entry >= fittingEntries)
        m_view->setZoomPercent(zoomPercents().value(entry - fittingEntries, 100));
    // Focus goes back to the page view once the zoom is chosen.
    m_view->setFocus();
}

void ReportZoomBox::followView()
{
    int entry = -1;
    switch (m_view->zoomMode()) {
    case ReportPageView::ZoomMode::FitPage:
        entry = 0;
        break;
    case ReportPageView::ZoomMode::FitWidth:
        entry = 1;
        break;
    case ReportPageView::ZoomMode::FitHeight:
        entry = 2;
        break;
    case ReportPageView::ZoomMode::Percent: {
        // A percent that is not in the list, such as 66%, shows no entry.
        const int at = int(zoomPercents().indexOf(qRound(m_view->zoomPercent())));
        entry = at < 0 ? -1 : fittingEntries + at;
        break;
    }
    }
    setCurrentIndex(entry);
}
