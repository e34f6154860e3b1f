/*
 * Shows prepared report pages in a preview dialog built on ReportPreviewDialog, swapping the
 * inherited tool bar actions and page labels for its own. A status bar with page, page count and
 * note labels is refreshed by updateStatus whenever the view reports a page change, the document
 * is replaced, the window is shown or a paging button is used. Printing, page setup and the ".QR"
 * save and open go through CurrentPrinter, ReportRenderer and ReportPagesFile, all working on the
 * dialog's document(). ShowRpZBPreview opens a window that deletes itself when closed and hands
 * the keyboard back to the window it was opened from.
 */
#include "UnitRpZBPreview.h"

#include "WindowActivation.h"

#include "FileDialog.h"
#include "HisPublic.h"
#include "MessageDialogs.h"
#include "ReportPageView.h"
#include "ReportPagesFile.h"
#include "ReportRenderer.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrinter>
#include <QStatusBar>
#include <QToolBar>

namespace {

// Shared by the save and open dialogs; SaveReport appends the same ".QR" extension when the chosen
// name lacks it.
const QString kFilter = QStringLiteral("Report File(*.QR)");

} // namespace

// The three status labels are children of the dialog, so Qt frees them with it; only m_info starts
// with text.
TfrmRpZBPreview::TfrmRpZBPreview(QWidget *parent)
    : ReportPreviewDialog(parent), m_page(new QLabel(this)), m_total(new QLabel(this)),
      m_info(new QLabel(QStringLiteral("账簿信息显示"), this))
{
    setObjectName(QStringLiteral("frmRpZBPreview"));
    setWindowTitle(QStringLiteral("打印预览"));
    pageView()->setObjectName(QStringLiteral("QRPreview"));

    // The tool bar of this window in place of the general one.
    QToolBar *bar = findChild<QToolBar *>(QStringLiteral("toolBar"));
    // Requires the base dialog to have created a QToolBar named "toolBar"; clearing it drops the
    // inherited actions before this window's own are added.
    bar->clear();
    // Each action is owned by the dialog, named for lookup by object name, placed on the bar and
    // wired to a member slot taking no arguments.
    auto action = [this, bar](const char *name, const QString &text, void (TfrmRpZBPreview::*slot)()) {
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        bar->addAction(a);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    action("ToolBtnNormal", QStringLiteral("正常"), &TfrmRpZBPreview::NormalClick);
    action("ToolBtnZoom", QStringLiteral("放大"), &TfrmRpZBPreview::ZoomClick);
    action("ToolBtnPrior", QStringLiteral("上一页"), &TfrmRpZBPreview::PriorClick);
    action("ToolBtnNext", QStringLiteral("下一页"), &TfrmRpZBPreview::NextClick);
    bar->addSeparator();
    action("ToolBtnSetup", QStringLiteral("打印设置"), &TfrmRpZBPreview::PrinterSetupClick);
    action("ToolBtnPrint", QStringLiteral("打印(&P)"), &TfrmRpZBPreview::PrintClick);
    action("ToolBtnSave", QStringLiteral("保存报表"), &TfrmRpZBPreview::SaveClick);
    action("ToolBtnOpen", QStringLiteral("打开报表"), &TfrmRpZBPreview::OpenClick);
    // Saving the pages as PDF, as every preview can: a workstation without a printer files them so.
    if (auto *pdf = findChild<QAction *>(QStringLiteral("savePdfAction")))
        bar->addAction(pdf);
    bar->addSeparator();
    // Closing the dialog here is not a plain hide: a window from ShowRpZBPreview carries
    // WA_DeleteOnClose and is destroyed.
    QAction *exit = new QAction(QStringLiteral("退出(&X)"), this);
    exit->setObjectName(QStringLiteral("ToolBtnExit"));
    bar->addAction(exit);
    connect(exit, &QAction::triggered, this, &QDialog::close);

    // Three panels: the page, the page count and the note.
    QStatusBar *status = findChild<QStatusBar *>(QStringLiteral("statusBar"));
    // Both inherited labels must exist; they are hidden, not deleted, so the base dialog can still
    // update them.
    for (QLabel *old : {findChild<QLabel *>(QStringLiteral("pageLabel")),
                        findChild<QLabel *>(QStringLiteral("pageCountLabel"))})
        old->hide();
    m_page->setObjectName(QStringLiteral("StatusPage"));
    m_total->setObjectName(QStringLiteral("StatusTotal"));
    m_info->setObjectName(QStringLiteral("StatusInfo"));
    status->addWidget(m_page);
    status->addWidget(m_total);
    // A stretch of 1 lets the note take the width left over by the two page labels.
    status->addWidget(m_info, 1);
    // Page changes made inside the view itself, not only through the buttons, keep the labels
    // current.
    connect(pageView(), &ReportPageView::currentPageChanged, this, &TfrmRpZBPreview::updateStatus);
    updateStatus();
}

TfrmRpZBPreview::~TfrmRpZBPreview() = default;

// The page count changes with the document, so the labels are refreshed straight after it is set.
void TfrmRpZBPreview::SetReport(ReportDocument document)
{
    setDocument(std::move(document));
    updateStatus();
}

int TfrmRpZBPreview::TotalPages() const
{
    return document().pageCount();
}

// Each time the window is shown, the view goes back to whole-page zoom after the base class has
// handled the show.
void TfrmRpZBPreview::showEvent(QShowEvent *event)
{
    ReportPreviewDialog::showEvent(event);
    pageView()->setZoomMode(ReportPageView::ZoomMode::FitPage);
    updateStatus();
}

void TfrmRpZBPreview::updateStatus()
{
    // The page number is shown as the view returns it; the paging guards below treat page 1 as the
    // first.
    m_page->setText(QStringLiteral("第 %1 页").arg(pageView()->currentPage()));
    m_total->setText(QStringLiteral("共 %1 页").arg(TotalPages()));
}

void TfrmRpZBPreview::NormalClick()
{
    pageView()->setZoomPercent(100);
}

void TfrmRpZBPreview::ZoomClick()
{
    pageView()->setZoomMode(ReportPageView::ZoomMode::FitWidth);
}

void TfrmRpZBPreview::PriorClick()
{
    // On page 1 the view is not asked to move, but the labels are still refreshed.
    if (pageView()->currentPage() > 1)
        pageView()->priorPage();
    updateStatus();
}

void TfrmRpZBPreview::NextClick()
{
    // With an empty document TotalPages() is 0, so the view never moves past it.
    if (pageView()->currentPage() < TotalPages())
        pageView()->nextPage();
    updateStatus();
}

void TfrmRpZBPreview::PrinterSetupClick()
{
    // The dialog edits the shared printer in place, so the next PrintClick uses the chosen paper
    // and margins.
    QPageSetupDialog dialog(&CurrentPrinter(), this);
    MessageDialogs::execDialog(dialog);
}

void TfrmRpZBPreview::PrintClick()
{
    QPrinter &printer = CurrentPrinter();
    QString error;
    // Exactly one message is chosen: no printer device, a failure text from the renderer, or a
    // fixed text when the renderer fails without giving one; a successful print clears it.
    if (!HasPrintDevice(printer))
        error = QStringLiteral("没有可用的打印机");
    else if (ReportRenderer::print(document(), &printer, 1, 0, &error))
        error.clear();
    else if (error.isEmpty())
        error = QStringLiteral("打印机没有接受打印任务");
    if (!error.isEmpty()) {
        ShowErrorMessage(QStringLiteral("打印"), QStringLiteral("打印失败！"), error);
        return;
    }
    // Reached only when printing succeeded; any failure above returns first and leaves the preview
    // open.
    close();
}

bool TfrmRpZBPreview::SaveReport(const QString &fileName)
{
    // For example "月报" becomes "月报.QR", while "old.qr" is kept as is because the test ignores
    // case.
    QString path = fileName;
    if (!path.endsWith(QLatin1String(".QR"), Qt::CaseInsensitive))
        path += QStringLiteral(".QR");
    // Only ReportPagesError is caught here; the success box below is shown only when write
    // returned normally.
    try {
        ReportPagesFile::write(document(), path);
    } catch (const ReportPagesError &e) {
        ShowErrorMessage(QStringLiteral("错误"), QStringLiteral("存盘失败!请稍后重试!"), e.message());
        return false;
    }
    MessageDialogs::Message m;
    m.caption = QStringLiteral("祝贺");
    m.text = QStringLiteral("存盘成功!");
    m.icon = QMessageBox::Information;
    MessageDialogs::ask(m);
    return true;
}

// SetReport runs only after read returns, so a file that throws leaves the current pages and
// counts shown.
bool TfrmRpZBPreview::OpenReport(const QString &fileName)
{
    try {
        SetReport(ReportPagesFile::read(fileName));
    } catch (const ReportPagesError &e) {
        ShowErrorMessage(QStringLiteral("打开报表"), QStringLiteral("不能打开这个报表文件！"), e.message());
        return false;
    }
    return true;
}

void TfrmRpZBPreview::SaveClick()
{
    // An empty path means the dialog was cancelled, and nothing is written.
    const QString path = FileDialog::saveFileName(this, QStringLiteral("保存报表"), QString(), kFilter);
    if (!path.isEmpty())
        SaveReport(path);
}

void TfrmRpZBPreview::OpenClick()
{
    const QString path = FileDialog::openFileName(this, QStringLiteral("打开报表"), kFilter);
    if (!path.isEmpty())
        OpenReport(path);
}

// The opener is held through a QPointer so that, should it be destroyed before the preview
// finishes, the finished handler receives null instead of a dangling pointer.
TfrmRpZBPreview *ShowRpZBPreview(ReportDocument document)
{
    // Over the window it was opened from, which has the keyboard back when the preview closes.
    QPointer<QWidget> opener = QApplication::activeWindow();
    auto *window = new TfrmRpZBPreview(opener);
    // The window frees itself on close, so the returned pointer must not be kept past that point.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->SetReport(std::move(document));
    // The window is the connection's context object, so the handler goes away together with the
    // window.
    QObject::connect(window, &QDialog::finished, window,
                     [opener, window] { GiveKeyboardBack(opener, window); });
    // show() does not block; the caller continues while the preview stays open.
    window->show();
    ActivateShownWindow(window);
    return window;
}
