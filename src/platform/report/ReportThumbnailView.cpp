/*
 * Shows each page of a document as a small numbered picture in one column, and reports clicks as
 * page numbers counted from 1. ThumbnailModel renders a page through ReportRenderer::pageImage
 * only when the view first asks for its picture, and caches it by row until the document is
 * replaced. The view takes its icon size from the model's picture size, so setDocument must set
 * the model's document before it reads that size.
 */
#include "ReportThumbnailView.h"

#include "PageModel.h"
#include "ReportRenderer.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace {
constexpr int thumbnailWidth = 100; // pixels
} // namespace

class ThumbnailModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    void setDocument(const ReportDocument *document)
    {
        beginResetModel();
        m_document = document;
        m_cache.clear();
        endResetModel();
    }

    // The width is fixed at 100 pixels and the height follows the paper: paper of 210×297 gives
    // 100×141. With no document the picture is square.
    QSize pictureSize() const
    {
        if (!m_document)
            return QSize(thumbnailWidth, thumbnailWidth);
        const QSizeF paper = m_document->pageSetup().paperSize();
        return QSize(thumbnailWidth, qMax(1, qRound(thumbnailWidth * paper.height() / paper.width())));
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // A flat list: only the invisible root has rows, one per page.
        return parent.isValid() || !m_document ? 0 : m_document->pageCount();
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!m_document || !index.isValid())
            return QVariant();
        if (role == Qt::DisplayRole)
            return QString::number(index.row() + 1);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignHCenter | Qt::AlignTop);
        if (role != Qt::DecorationRole)
            return QVariant();
        // The cache is mutable because data() is const. Each page is rendered once, when its
        // picture is first asked for, and the reset in setDocument empties the cache.
        auto found = m_cache.constFind(index.row());
        if (found != m_cache.constEnd())
            return *found;
        // This scale makes the paper exactly 100 pixels wide in the image.
        const qreal scale = thumbnailWidth / m_document->pageSetup().paperSize().width();
        QImage image = ReportRenderer::pageImage(*m_document, index.row(), scale);
        QPainter frame(&image);
        frame.setPen(Qt::gray);
        // The rectangle is pulled in by one pixel at the right and bottom so those edges fall
        // inside the image.
        frame.drawRect(image.rect().adjusted(0, 0, -1, -1));
        frame.end();
        const QPixmap picture = QPixmap::fromImage(image);
        m_cache.insert(index.row(), picture);
        return picture;
    }

private:
    const ReportDocument *m_document = nullptr;
    mutable QHash<int, QPixmap> m_cache;
};

ReportThumbnailView::ReportThumbnailView(QWidget *parent)
    : QListView(parent), m_model(new ThumbnailModel(this))
{
    setModel(m_model);
    // Icon mode, top-to-bottom flow with no wrapping and no horizontal scroll bar make a single
    // column. Uniform sizes spare the view from measuring every row.
    setViewMode(QListView::IconMode);
    setFlow(QListView::TopToBottom);
    setWrapping(false);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSpacing(6);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setIconSize(m_model->pictureSize());
    setFixedWidth(thumbnailWidth + 44);
    // A click and an activation both report the page counted from 1.
    connect(this, &QListView::clicked, this,
            [this](const QModelIndex &index) { emit pageActivated(index.row() + 1); });
    connect(this, &QListView::activated, this,
            [this](const QModelIndex &index) { emit pageActivated(index.row() + 1); });
}

ReportThumbnailView::~ReportThumbnailView() = default;

void ReportThumbnailView::setDocument(const ReportDocument *document)
{
    m_model->setDocument(document);
    // The icon size is read again because a new document may have a different paper shape.
    setIconSize(m_model->pictureSize());
    setCurrentPage(1);
}

void ReportThumbnailView::setCurrentPage(int page)
{
    const QModelIndex index = m_model->index(page - 1, 0);
    // A page outside the document, or no document at all, is ignored. The current page is not set
    // again, so repeated calls for the same page do not scroll the list.
    if (!index.isValid() || index == currentIndex())
        return;
    setCurrentIndex(index);
    scrollTo(index);
}
