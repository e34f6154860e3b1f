/*
 * Shows a rendered print template as pages with thumbnails, and lets the user page through them,
 * zoom, print ranges, export to a workbook and ask for a refresh. The dialog owns the template,
 * the TplRenderer that draws it, and a TplSheetExport that writes the same pages into the hidden
 * F1Book1 while export is active. Rendering runs through RenderDocument, or through caller-driven
 * BeginDoc, NewPage, DrawRecord and EndDoc; EndDoc hands the finished document to both views.
 * Actions carry a numeric tag, read by tagOf, that picks the move, the zoom entry or the print
 * mode. ShowTemplatePreview rebuilds the window for each refresh.
 */
#include "Unit_Tpl_Preview.h"

#include "DbError.h"
#include "F1Book.h"
#include "HisPublic.h"
#include "MessageDialogs.h"
#include "NumberText.h"
#include "ReportPageView.h"
#include "ReportRenderer.h"
#include "ReportThumbnailView.h"
#include "ReportZoomBox.h"
#include "SysLogin.h"
#include "TextUtil.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// Cleared by the destructor when it points at the window being destroyed.
TFrm_Tpl_Preview *Frm_Tpl_Preview = nullptr;

namespace {

const QString kCaption = QStringLiteral("打印预览");
const QString kCaptionBuilding = QStringLiteral("打印预览 - 创建打印页...");

// When the slot is called by something other than a QAction, the tag is 0, which every switch here
// ignores.
int tagOf(QObject *sender)
{
    auto *action = qobject_cast<QAction *>(sender);
    return action ? action->data().toInt() : 0;
}

// A page number as typed: 1 when it cannot be read.
int pageNumber(const QString &text)
{
    int page = 0;
    return NumberText::tryStrToInt(text, &page) ? page : 1;
}

} // namespace

TFrm_Tpl_Preview::TFrm_Tpl_Preview(QWidget *parent)
    : QDialog(parent), m_template(std::make_unique<TPrintTemplate>()),
      m_renderer(std::make_unique<TplRenderer>(*m_template))
{
    setObjectName(QStringLiteral("Frm_Tpl_Preview"));
    setWindowTitle(kCaption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1000, 760);

    PrintPreview = new ReportPageView(this);
    PrintPreview->setObjectName(QStringLiteral("PrintPreview"));
    ThumbnailPreview1 = new ReportThumbnailView(this);
    ThumbnailPreview1->setObjectName(QStringLiteral("ThumbnailPreview1"));
    cbbZoomComboBox = new ReportZoomBox(PrintPreview, this);
    cbbZoomComboBox->setObjectName(QStringLiteral("cbbZoomComboBox"));
    EdtPage = new QLineEdit(QStringLiteral("1"), this);
    EdtPage->setObjectName(QStringLiteral("EdtPage"));
    EdtPage->setFixedWidth(50);
    EdtPage->setAlignment(Qt::AlignCenter);
    // The workbook stays hidden and starts with MaxRow 1, which is the empty-sheet case that
    // TplSheetExport::beginPage expects.
    F1Book1 = new TF1Book(this);
    F1Book1->setObjectName(QStringLiteral("F1Book1"));
    F1Book1->hide();
    F1Book1->SetMaxRow(1);
    m_export = std::make_unique<TplSheetExport>(F1Book1, *m_template);
    m_renderer->setExport(m_export.get());

    // Print tags: 1 is the current page, 2 all pages, 3 a chosen range. Move tags 1 to 4 are
    // first, prior, next and last. Zoom tags are entries of the zoom box: 5 is 100%, 1 is page
    // width and 0 is full page. Actions whose handlers ignore the tag get 0.
    actPrint = makeAction("actPrint", QStringLiteral("打印当前页"), 1);
    actPrintAll = makeAction("actPrintAll", QStringLiteral("打印所有"), 2);
    actPrintNo = makeAction("actPrintNo", QStringLiteral("打印指定页"), 3);
    actPrinter = makeAction("actPrinter", QStringLiteral("打印机"), 0);
    actClose = makeAction("actClose", QStringLiteral("关  闭"), 0);
    actFirst = makeAction("actFirst", QStringLiteral("第一笔"), 1);
    actPrior = makeAction("actPrior", QStringLiteral("上一笔"), 2);
    actNext = makeAction("actNext", QStringLiteral("下一笔"), 3);
    actLast = makeAction("actLast", QStringLiteral("末一笔"), 4);
    actOrg = makeAction("actOrg", QStringLiteral("缩放至100%"), 5);
    actPageWidth = makeAction("actPageWidth", QStringLiteral("缩放至页宽"), 1);
    actFullPage = makeAction("actFullPage", QStringLiteral("整页"), 0);
    for (QAction *a : {actPrint, actPrintAll, actPrintNo})
        connect(a, &QAction::triggered, this, &TFrm_Tpl_Preview::actPrintExecute);
    for (QAction *a : {actFirst, actPrior, actNext, actLast})
        connect(a, &QAction::triggered, this, &TFrm_Tpl_Preview::actMoveExecute);
    for (QAction *a : {actOrg, actPageWidth, actFullPage})
        connect(a, &QAction::triggered, this, &TFrm_Tpl_Preview::actZoomExecute);
    connect(actPrinter, &QAction::triggered, this, &TFrm_Tpl_Preview::actPrinterExecute);
    connect(actClose, &QAction::triggered, this, &QDialog::reject);
    actPrinter->setToolTip(QStringLiteral("打印机设置"));

    auto *menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("MainMenu"));
    QMenu *file = menuBar->addMenu(QStringLiteral("文件(&F)"));
    file->addActions({actPrint, actPrintAll, actPrintNo});
    file->addSeparator();
    file->addAction(actPrinter);
    file->addSeparator();
    file->addAction(actClose);
    QMenu *moveMenu = menuBar->addMenu(QStringLiteral("移动(&G)"));
    moveMenu->addActions({actFirst, actPrior, actNext, actLast});
    QMenu *zoom = menuBar->addMenu(QStringLiteral("缩放(&Z)"));
    zoom->addActions({actOrg, actPageWidth, actFullPage});

    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    TlBtnRefresh = new QToolButton(this);
    TlBtnRefresh->setObjectName(QStringLiteral("TlBtnRefresh"));
    TlBtnRefresh->setText(QStringLiteral("刷新"));
    TlBtnRefresh->setToolTip(QStringLiteral("重新查询统计"));
    TlBtnExport = new QToolButton(this);
    TlBtnExport->setObjectName(QStringLiteral("TlBtnExport"));
    TlBtnExport->setText(QStringLiteral("导出"));
    TlBtnExport->setToolTip(QStringLiteral("结果导出"));
    connect(TlBtnRefresh, &QToolButton::clicked, this, &TFrm_Tpl_Preview::TlBtnRefreshClick);
    connect(TlBtnExport, &QToolButton::clicked, this, &TFrm_Tpl_Preview::TlBtnExportClick);
    toolBar->addWidget(TlBtnRefresh);
    m_exportAction = toolBar->addWidget(TlBtnExport);
    toolBar->addAction(actPrinter);
    toolBar->addAction(actPrintAll);
    toolBar->addAction(actOrg);
    toolBar->addAction(actPageWidth);
    toolBar->addAction(actFullPage);
    toolBar->addWidget(cbbZoomComboBox);
    toolBar->addAction(actFirst);
    toolBar->addAction(actPrior);
    toolBar->addWidget(EdtPage);
    toolBar->addAction(actNext);
    toolBar->addAction(actLast);
    toolBar->addAction(actClose);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(ThumbnailPreview1);
    splitter->addWidget(PrintPreview);
    splitter->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar);
    layout->addWidget(toolBar);
    layout->addWidget(splitter, 1);

    buildPrintRangePanel();
    setExportVisible(true); // a preview offers the export unless its template says otherwise

    connect(PrintPreview, &ReportPageView::currentPageChanged, this, &TFrm_Tpl_Preview::pageChanged);
    connect(ThumbnailPreview1, &ReportThumbnailView::pageActivated, PrintPreview,
            &ReportPageView::setCurrentPage);
    connect(EdtPage, &QLineEdit::editingFinished, this, &TFrm_Tpl_Preview::EdtPageExit);
    cbbZoomComboBox->setCurrentIndex(5);
    cbbZoomComboBox->applyEntry(5); // 100 %
    updatePrintActions();
}

TFrm_Tpl_Preview::~TFrm_Tpl_Preview()
{
    if (Frm_Tpl_Preview == this)
        Frm_Tpl_Preview = nullptr;
}

// The action is added to the dialog as well as to the menus, and its tag is stored in its data for
// tagOf.
QAction *TFrm_Tpl_Preview::makeAction(const char *name, const QString &text, int tag)
{
    auto *action = new QAction(text, this);
    action->setObjectName(QLatin1String(name));
    action->setData(tag);
    addAction(action);
    return action;
}

// Builds the hidden page-range panel that AskPrintRange borrows. The validator lets only digits
// and dashes through, so input looks like "7" or "5-12".
void TFrm_Tpl_Preview::buildPrintRangePanel()
{
    pnlPrintPage = new QFrame(this);
    pnlPrintPage->setObjectName(QStringLiteral("pnlPrintPage"));
    auto *group = new QGroupBox(QStringLiteral("页码范围"), pnlPrintPage);
    rbAllPage = new QRadioButton(QStringLiteral("全部(&A)"), group);
    rbAllPage->setObjectName(QStringLiteral("rbAllPage"));
    rbAllPage->setChecked(true);
    rbCurPage = new QRadioButton(QStringLiteral("当前页(&E)"), group);
    rbCurPage->setObjectName(QStringLiteral("rbCurPage"));
    rbPrintPage = new QRadioButton(QStringLiteral("页码范围(&G):"), group);
    rbPrintPage->setObjectName(QStringLiteral("rbPrintPage"));
    edtPageRange = new QLineEdit(group);
    edtPageRange->setObjectName(QStringLiteral("edtPageRange"));
    edtPageRange->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9-]*")), edtPageRange));
    auto *hint = new QLabel(QStringLiteral("请键入页码或用\"-\"分隔的页码范围 \r\n例如：1或5-12"), group);
    auto *rangeRow = new QHBoxLayout;
    rangeRow->addWidget(rbPrintPage);
    rangeRow->addWidget(edtPageRange);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(rbAllPage);
    groupLayout->addWidget(rbCurPage);
    groupLayout->addLayout(rangeRow);
    groupLayout->addWidget(hint);

    btnPrint = new QPushButton(QStringLiteral("打印(&P)"), pnlPrintPage);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    Button1 = new QPushButton(QStringLiteral("取消(&C)"), pnlPrintPage);
    Button1->setObjectName(QStringLiteral("Button1"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnPrint);
    buttons->addWidget(Button1);
    auto *panelLayout = new QVBoxLayout(pnlPrintPage);
    panelLayout->addWidget(group);
    panelLayout->addLayout(buttons);
    pnlPrintPage->hide();
}

// --- loading and drawing ---------------------------------------------------------------------------------

bool TFrm_Tpl_Preview::LoadTemplate(const QVariantList &callerValues, int templateId,
                                    const QString &systemCode)
{
    return m_template->Open(callerValues, templateId, systemCode);
}

void TFrm_Tpl_Preview::SetPaperSize(int width, int height)
{
    m_renderer->SetPaperSize(width, height);
}

// Printing and printer setup stay disabled while pages are being built, and m_output is cleared
// until a print succeeds.
void TFrm_Tpl_Preview::BeginDoc()
{
    setWindowTitle(kCaptionBuilding);
    actPrint->setEnabled(false);
    actPrinter->setEnabled(false);
    m_output = false;
    m_renderer->BeginDoc();
}

void TFrm_Tpl_Preview::NewPage()
{
    m_renderer->NewPage();
}

void TFrm_Tpl_Preview::EndDoc()
{
    // The document is handed to both views only once rendering has finished, and
    // updatePrintActions then re-enables the actions that fit the new page count.
    m_renderer->EndDoc();
    ThumbnailPreview1->setDocument(&m_renderer->document());
    PrintPreview->setDocument(&m_renderer->document());
    setWindowTitle(kCaption);
    updatePrintActions();
}

void TFrm_Tpl_Preview::GotoPage(int page)
{
    PrintPreview->setCurrentPage(page);
}

void TFrm_Tpl_Preview::DrawRecord(int &cellCol, int &cellRow)
{
    m_renderer->DrawRecord(cellCol, cellRow);
}

void TFrm_Tpl_Preview::RenderDocument()
{
    setWindowTitle(kCaptionBuilding);
    actPrint->setEnabled(false);
    actPrinter->setEnabled(false);
    // EndDoc also runs when rendering throws, so the views, caption and actions are restored
    // before the error goes on to the caller.
    try {
        m_renderer->RenderDocument();
    } catch (...) {
        EndDoc();
        throw;
    }
    EndDoc();
    GotoPage(1);
}

// The toolbar button and the sheet writing are switched together, so hiding the export also stops
// the workbook from being filled. It has to be called before rendering to take effect.
void TFrm_Tpl_Preview::setExportVisible(bool visible)
{
    m_exportAction->setVisible(visible);
    m_export->setActive(visible);
}

bool TFrm_Tpl_Preview::exportVisible() const
{
    return m_exportAction->isVisible();
}

// --- commands ------------------------------------------------------------------------------------------

void TFrm_Tpl_Preview::updatePrintActions()
{
    // Printing the current page needs no print in progress, a usable printer and at least one
    // page; printer setup needs only the first.
    actPrint->setEnabled(!m_printing && HasPrintDevice(CurrentPrinter()) && document().pageCount() > 0);
    actPrinter->setEnabled(!m_printing);
}

void TFrm_Tpl_Preview::pageChanged(int page)
{
    EdtPage->setText(QString::number(page));
}

void TFrm_Tpl_Preview::actMoveExecute()
{
    move(tagOf(sender()));
}

// Tag 5 goes to the page typed in the box.
void TFrm_Tpl_Preview::EdtPageExit()
{
    move(5);
}

void TFrm_Tpl_Preview::move(int tag)
{
    switch (tag) {
    case 1:
        PrintPreview->firstPage();
        break;
    case 2:
        PrintPreview->priorPage();
        break;
    case 3:
        PrintPreview->nextPage();
        break;
    case 4:
        PrintPreview->lastPage();
        break;
    case 5:
        PrintPreview->setCurrentPage(pageNumber(EdtPage->text()));
        break;
    default:
        break;
    }
    // After any move, the box shows the page the view actually displays, whatever was typed in it.
    EdtPage->setText(QString::number(PrintPreview->currentPage()));
}

void TFrm_Tpl_Preview::actZoomExecute()
{
    // The tag is used directly as the zoom box entry, so the box and the view stay in step.
    const int entry = tagOf(sender());
    cbbZoomComboBox->setCurrentIndex(entry);
    cbbZoomComboBox->applyEntry(entry);
}

void TFrm_Tpl_Preview::actPrintExecute()
{
    print(tagOf(sender()));
}

void TFrm_Tpl_Preview::print(int tag)
{
    // Ignored while a print is running, so a second command cannot start another print.
    if (m_printing)
        return;
    switch (tag) {
    case 1:
        PrintPages(PrintPreview->currentPage(), PrintPreview->currentPage());
        break;
    case 2:
        // The range 1 to 0 is what this code passes for all pages.
        PrintPages(1, 0);
        break;
    case 3:
        if (AskPrintRange()) {
            const QPair<int, int> range = chosenRange();
            PrintPages(range.first, range.second);
        }
        break;
    default:
        break;
    }
}

// "5-12" gives (5, 12), "7" gives (7, 7), and "-3" gives (1, 3), because the empty part before the
// dash reads as 1. An empty field or the "all" choice gives (1, 0).
QPair<int, int> TFrm_Tpl_Preview::chosenRange() const
{
    if (rbCurPage->isChecked())
        return {PrintPreview->currentPage(), PrintPreview->currentPage()};
    if (rbAllPage->isChecked())
        return {1, 0};
    const QString text = TextUtil::delphiTrim(edtPageRange->text());
    if (text.isEmpty())
        return {1, 0};
    const int dash = int(text.indexOf(QLatin1Char('-')));
    if (dash >= 0)
        return {pageNumber(text.left(dash)), pageNumber(text.mid(dash + 1))};
    const int page = pageNumber(text);
    return {page, page};
}

// Borrows the panel by reparenting it into a temporary dialog. The button connections are made and
// removed on each call, so repeated asks do not pile them up. The panel is handed back to this
// window before the temporary dialog is destroyed, since otherwise it would be deleted along with
// it.
bool TFrm_Tpl_Preview::AskPrintRange()
{
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("指定打印页码范围"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    pnlPrintPage->setParent(&dialog);
    layout->addWidget(pnlPrintPage);
    pnlPrintPage->show();
    btnPrint->setDefault(true);
    const auto accept = connect(btnPrint, &QPushButton::clicked, &dialog, &QDialog::accept);
    const auto cancel = connect(Button1, &QPushButton::clicked, &dialog, &QDialog::reject);
    dialog.setFixedSize(dialog.sizeHint());
    dialog.move(geometry().center() - dialog.rect().center());
    const int result = MessageDialogs::execDialog(dialog);
    disconnect(accept);
    disconnect(cancel);
    layout->removeWidget(pnlPrintPage);
    pnlPrintPage->hide();
    pnlPrintPage->setParent(this);
    return result == QDialog::Accepted;
}

bool TFrm_Tpl_Preview::PrintPages(int first, int last)
{
    // m_printing keeps prints from overlapping; an empty document is never sent to the printer.
    if (m_printing || document().pageCount() == 0)
        return false;
    m_printing = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setWindowTitle(kCaptionBuilding);
    actPrint->setEnabled(false);
    actPrinter->setEnabled(false);
    QString error;
    const bool ok = ReportRenderer::print(
        document(), &CurrentPrinter(), first, last, &error, [this](int page, int pages) {
            // The progress shows in the caption: page 3 of 8 gives 3 * 100 / 8 = 37%, and qMax
            // avoids a division by zero when no page count is given.
            setWindowTitle(QStringLiteral("%1 - 打印共%2页，当前正在打印第%3页。（完成%4%）...")
                               .arg(SystemTitle())
                               .arg(pages)
                               .arg(page)
                               .arg(page * 100 / qMax(1, pages)));
            // The caption is redrawn at once, since printing runs within this call.
            repaint();
        });
    setWindowTitle(kCaption);
    QApplication::restoreOverrideCursor();
    m_printing = false;
    updatePrintActions();
    // The cursor and actions are restored before the error message, and m_output and
    // documentOutput only follow a successful print.
    if (!ok) {
        ShowErrorMessage(QStringLiteral("打印"), error);
        return false;
    }
    m_output = true;
    emit documentOutput();
    return true;
}

void TFrm_Tpl_Preview::actPrinterExecute()
{
    // Edits CurrentPrinter's page setup directly; the dialog's result is not checked.
    QPageSetupDialog dialog(&CurrentPrinter(), this);
    MessageDialogs::execDialog(dialog);
}

void TFrm_Tpl_Preview::TlBtnExportClick()
{
    QString path;
    int fileType = F1FileBook;
    // Saves the workbook as the export filled it during rendering, so a preview with export
    // inactive writes an empty sheet.
    if (!F1Book1->SaveBookDialog(QString(), path, fileType))
        return; // cancelled
    try {
        F1Book1->WriteBook(path, fileType);
    } catch (const F1Error &e) {
        ShowErrorMessage(QStringLiteral("结果导出"), e.message());
    }
}

void TFrm_Tpl_Preview::TlBtnRefreshClick()
{
    // Only sets the flag and closes; ShowTemplatePreview sees the flag and builds a fresh window.
    m_refresh = true;
    reject();
}

// --- the report menu's entry -------------------------------------------------------------------------------

bool ShowTemplatePreview(int templateId)
{
    // Each pass builds a new window and reloads the template, so a refresh re-queries everything.
    // The result is false when loading fails or rendering throws a database or workbook error, and
    // true once the window closes without a refresh request.
    for (;;) {
        TFrm_Tpl_Preview window;
        if (!window.LoadTemplate({}, templateId, LoginState.SystemCode))
            return false;
        // Export is enabled from the template's MenuShow before rendering, so the sheet is written
        // only when it can be exported.
        window.setExportVisible(window.PrintTemplate().MenuShow == 1);
        try {
            window.RenderDocument();
        } catch (const DbError &e) {
            ShowErrorMessage(QStringLiteral("报表"), e.message(), e.sql());
            return false;
        } catch (const F1Error &e) {
            ShowErrorMessage(QStringLiteral("报表"), e.message());
            return false;
        }
        window.setWindowState(Qt::WindowMaximized);
        MessageDialogs::execDialog(window);
        if (!window.refreshRequested())
            return true;
    }
}
