#pragma once

#include <QListView>

class ReportDocument;
class ThumbnailModel;

// Small pictures of a document's pages in a column; a click shows that page. Pictures are drawn only
// when they come into sight, so a long document opens at once.
class ReportThumbnailView : public QListView
{
    Q_OBJECT
public:
    explicit ReportThumbnailView(QWidget *parent = nullptr);
    ~ReportThumbnailView() override;

    // The document stays owned by the caller and must outlive its use here.
    void setDocument(const ReportDocument *document);

public slots:
    void setCurrentPage(int page); // from 1

signals:
    void pageActivated(int page); // from 1

private:
    ThumbnailModel *m_model;
};
