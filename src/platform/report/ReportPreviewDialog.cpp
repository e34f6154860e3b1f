/*
 * Shows a ReportDocument for printing: a page view, a thumbnail strip beside it, a tool bar above
 * and a status bar with page labels below. The page view owns the current page: its
 * currentPageChanged signal drives pageChanged, which refreshes the page box, the labels, the
 * thumbnails and the enabled state of the actions, while thumbnail clicks and typed numbers only
 * ask the view to move. buildActions must run before the tool bar is filled, because the tool bar
 * finds several actions by object name. Printing and saving a PDF go through ReportRenderer; only
 * a success sets m_output and emits documentOutput, and setDocument clears m_output again.
 */
#include "ReportPreviewDialog.h"

#include "FileDialog.h"
#include "MessageDialogs.h"
#include "PrintDialog.h"
#include "ReportPageView.h"
#include "ReportRenderer.h"
#include "ReportThumbnailView.h"
#include "ReportZoomBox.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QStatusBar>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

ReportPreviewDialog::ReportPreviewDialog(QWidget *parent)
    : QDialog(parent), m_pageView(new ReportPageView(this)), m_thumbnails(new ReportThumbnailView(this)),
      m_pageEdit(new QLineEdit(this)), m_zoomCombo(new ReportZoomBox(m_pageView, this)),
      m_pageLabel(new QLabel(this)), m_pageCountLabel(new QLabel(this))
{
    setWindowTitle(QStringLiteral("打印预览"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1000, 760);

    m_pageView->setObjectName(QStringLiteral("pageView"));
    m_thumbnails->setObjectName(QStringLiteral("thumbnailView"));
    m_pageEdit->setObjectName(QStringLiteral("pageEdit"));
    m_zoomCombo->setObjectName(QStringLiteral("zoomCombo"));
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    m_pageCountLabel->setObjectName(QStringLiteral("pageCountLabel"));

    m_pageEdit->setFixedWidth(50);
    m_pageEdit->setAlignment(Qt::AlignCenter);
    // The validator's range keeps the box to positive numbers; pageTyped still clamps through the
    // view.
    m_pageEdit->setValidator(new QIntValidator(1, 999999, m_pageEdit));

    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("toolBar"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("statusBar"));
    statusBar->setSizeGripEnabled(false);
    statusBar->addWidget(m_pageLabel);
    statusBar->addWidget(m_pageCountLabel);

    auto *pages = new QHBoxLayout;
    pages->setContentsMargins(0, 0, 0, 0);
    pages->setSpacing(2);
    pages->addWidget(m_thumbnails);
    pages->addWidget(m_pageView, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addLayout(pages, 1);
    layout->addWidget(statusBar);

    // Must come before the tool bar is filled: the findChild calls below find actions by the
    // object names set in buildActions.
    buildActions();
    toolBar->addAction(m_printAction);
    toolBar->addAction(m_savePdfAction);
    toolBar->addSeparator();
    toolBar->addAction(findChild<QAction *>(QStringLiteral("zoomInAction")));
    toolBar->addAction(findChild<QAction *>(QStringLiteral("zoomOutAction")));
    toolBar->addAction(findChild<QAction *>(QStringLiteral("fitWidthAction")));
    toolBar->addAction(findChild<QAction *>(QStringLiteral("fitPageAction")));
    toolBar->addWidget(m_zoomCombo);
    toolBar->addSeparator();
    toolBar->addAction(m_firstAction);
    toolBar->addAction(m_priorAction);
    toolBar->addWidget(m_pageEdit);
    toolBar->addAction(m_nextAction);
    toolBar->addAction(m_lastAction);
    toolBar->addSeparator();
    toolBar->addAction(findChild<QAction *>(QStringLiteral("closeAction")));

    connect(m_pageView, &ReportPageView::currentPageChanged, this, &ReportPreviewDialog::pageChanged);
    // A thumbnail click only moves the view; the view's currentPageChanged then brings the
    // thumbnails along through pageChanged.
    connect(m_thumbnails, &ReportThumbnailView::pageActivated, m_pageView, &ReportPageView::setCurrentPage);
    connect(m_pageEdit, &QLineEdit::editingFinished, this, &ReportPreviewDialog::pageTyped);

    m_pageView->setZoomMode(ReportPageView::ZoomMode::FitPage);
    // Sets the labels and disables first and prior before any document is set.
    pageChanged(0);
}

ReportPreviewDialog::~ReportPreviewDialog() = default;

void ReportPreviewDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs on each show made by the program, not on window-system shows such as a restore; the
    // contains check keeps repeated shows from adding the same shortcut twice.
    if (!event->spontaneous())
        reachToolBarsFromKeyboard();
}

void ReportPreviewDialog::reachToolBarsFromKeyboard()
{
    for (QToolBar *bar : findChildren<QToolBar *>()) {
        for (QAction *action : bar->actions()) {
            // Tab goes through the buttons too (a tool bar's buttons take no focus by themselves).
            if (QWidget *button = bar->widgetForAction(action); qobject_cast<QToolButton *>(button))
                button->setFocusPolicy(Qt::TabFocus);
            // The letter of the caption presses the button from anywhere in the window: the tool
            // buttons show the caption without taking its letter.
            const QKeySequence letter = QKeySequence::mnemonic(action->text());
            if (letter.isEmpty() || action->shortcuts().contains(letter))
                continue;
            action->setShortcuts(action->shortcuts() << letter);
            // Added to the dialog too, so the shortcut works wherever the focus is inside the
            // window.
            addAction(action);
        }
    }
}

void ReportPreviewDialog::buildActions()
{
    // Each action belongs to the dialog and is added to it, so its shortcut works even if it is
    // never placed on the tool bar.
    auto action = [this](const char *name, const QString &text, const QKeySequence &key = {}) {
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        addAction(a);
        return a;
    };
    m_printAction = action("printAction", QStringLiteral("打印(&P)"), QKeySequence::Print);
    m_savePdfAction = action("savePdfAction", QStringLiteral("存为PDF(&S)"));
    QAction *zoomIn = action("zoomInAction", QStringLiteral("放大"), QKeySequence::ZoomIn);
    QAction *zoomOut = action("zoomOutAction", QStringLiteral("缩小"), QKeySequence::ZoomOut);
    QAction *fitWidth = action("fitWidthAction", QStringLiteral("适合宽度"));
    QAction *fitPage = action("fitPageAction", QStringLiteral("整页"));
    m_firstAction = action("firstPageAction", QStringLiteral("第一页"), Qt::CTRL | Qt::Key_Home);
    m_priorAction = action("priorPageAction", QStringLiteral("上一页"));
    m_nextAction = action("nextPageAction", QStringLiteral("下一页"));
    m_lastAction = action("lastPageAction", QStringLiteral("最后页"), Qt::CTRL | Qt::Key_End);
    QAction *close = action("closeAction", QStringLiteral("关闭(&X)"));

    connect(m_printAction, &QAction::triggered, this, &ReportPreviewDialog::print);
    connect(m_savePdfAction, &QAction::triggered, this, &ReportPreviewDialog::savePdfAs);
    connect(zoomIn, &QAction::triggered, m_pageView, &ReportPageView::zoomIn);
    connect(zoomOut, &QAction::triggered, m_pageView, &ReportPageView::zoomOut);
    // The page view is the context object, so the connection goes away with the view.
    connect(fitWidth, &QAction::triggered, m_pageView,
            [this] { m_pageView->setZoomMode(ReportPageView::ZoomMode::FitWidth); });
    connect(fitPage, &QAction::triggered, m_pageView,
            [this] { m_pageView->setZoomMode(ReportPageView::ZoomMode::FitPage); });
    connect(m_firstAction, &QAction::triggered, m_pageView, &ReportPageView::firstPage);
    connect(m_priorAction, &QAction::triggered, m_pageView, &ReportPageView::priorPage);
    connect(m_nextAction, &QAction::triggered, m_pageView, &ReportPageView::nextPage);
    connect(m_lastAction, &QAction::triggered, m_pageView, &ReportPageView::lastPage);
    connect(close, &QAction::triggered, this, &QDialog::reject);
}

void ReportPreviewDialog::setDocument(ReportDocument document)
{
    // The views get pointers to this member, so the dialog keeps the document for as long as the
    // views show it.
    m_document = std::move(document);
    m_output = false;
    if (!m_document.title().isEmpty())
        setWindowTitle(QStringLiteral("打印预览 - %1").arg(m_document.title()));
    m_thumbnails->setDocument(&m_document);
    m_pageView->setDocument(&m_document);
    // Called directly so that the count label and the action states follow the new document.
    pageChanged(m_pageView->currentPage());
}

void ReportPreviewDialog::pageChanged(int page)
{
    const int count = m_pageView->pageCount();
    m_pageEdit->setText(QString::number(page));
    m_pageLabel->setText(QStringLiteral("第 %1 页").arg(page));
    m_pageCountLabel->setText(QStringLiteral("共 %1 页").arg(count));
    m_thumbnails->setCurrentPage(page);
    // At page 1 first and prior are off, at the last page next and last are off; with no pages
    // everything that needs a page is off.
    m_firstAction->setEnabled(page > 1);
    m_priorAction->setEnabled(page > 1);
    m_nextAction->setEnabled(page < count);
    m_lastAction->setEnabled(page < count);
    m_printAction->setEnabled(count > 0);
    m_savePdfAction->setEnabled(count > 0);
}

void ReportPreviewDialog::pageTyped()
{
    bool ok = false;
    const int page = m_pageEdit->text().toInt(&ok);
    // Text that does not parse goes to page 1; the view clamps any number to the pages it has.
    m_pageView->setCurrentPage(ok ? page : 1);
    m_pageEdit->setText(QString::number(m_pageView->currentPage())); // a page beyond the end shows the last
}

void ReportPreviewDialog::print()
{
    if (m_document.pageCount() == 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(m_document.pageSetup().pageLayout());
    printer.setDocName(m_document.title());
    printer.setFromTo(1, m_document.pageCount());
    PrintDialog dialog(&printer, this);
    dialog.setMinMax(1, m_document.pageCount());
    dialog.setCurrentPageEnabled(true);
    if (MessageDialogs::execDialog(dialog) != QDialog::Accepted)
        return;

    int first = 1;
    // For all pages (and any other range) first stays 1 and last 0; only a page range or the
    // current page narrows them.
    int last = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        first = printer.fromPage();
        last = printer.toPage();
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        first = last = m_pageView->currentPage();
    }
    QString error;
    setCursor(Qt::WaitCursor);
    // The wait cursor covers the rendering only and is removed whether or not it succeeds.
    const bool ok = ReportRenderer::print(m_document, &printer, first, last, &error);
    unsetCursor();
    if (!ok) {
        MessageDialogs::showMessage(QStringLiteral("打印"), error, QMessageBox::Warning);
        return;
    }
    // Set only after a successful print; a cancelled dialog or failed print leaves it as it was.
    m_output = true;
    emit documentOutput();
}

void ReportPreviewDialog::savePdfAs()
{
    if (m_document.pageCount() == 0)
        return;
    const QString suggested =
        (m_document.title().isEmpty() ? QStringLiteral("报表") : m_document.title()) + QStringLiteral(".pdf");
    QString fileName = FileDialog::saveFileName(this, QStringLiteral("存为PDF"), suggested,
                                                QStringLiteral("PDF 文件 (*.pdf)"));
    if (fileName.isEmpty())
        return;
    // Example: "Sales.PDF" is kept as it is, while "Sales" becomes "Sales.pdf".
    if (!fileName.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        fileName += QStringLiteral(".pdf");
    savePdf(fileName);
}

// Returns whether the PDF was written; a failure is shown to the user and leaves m_output
// unchanged.
bool ReportPreviewDialog::savePdf(const QString &fileName)
{
    if (m_document.pageCount() == 0)
        return false;
    QString error;
    if (!ReportRenderer::writePdf(m_document, fileName, &error)) {
        MessageDialogs::showMessage(QStringLiteral("存为PDF"), error, QMessageBox::Warning);
        return false;
    }
    m_output = true;
    emit documentOutput();
    return true;
}
