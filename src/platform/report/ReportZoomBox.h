#pragma once

#include <QComboBox>

class ReportPageView;

// The zoom list of a page view: "整页", "适合宽度", "适合高度", then percentages from 200 % down to
// 10 %. Choosing an entry zooms the view and gives it the focus back; when the view's zoom changes
// by other means the list shows the matching entry, or none.
class ReportZoomBox : public QComboBox
{
    Q_OBJECT
public:
    explicit ReportZoomBox(ReportPageView *view, QWidget *parent = nullptr);

    static QStringList entries();
    // Zooms the view as the entry says (0 whole page, 1 width, 2 height, then the percentages).
    void applyEntry(int entry);

private:
    void followView();

    ReportPageView *m_view;
};
