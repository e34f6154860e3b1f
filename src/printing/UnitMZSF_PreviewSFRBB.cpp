/*
 * Builds a fixed report page on A4 portrait with title, column-header, detail, summary and
 * page-footer bands, plus named labels that the caller fills. The caller also adds the columns to
 * QuickRep1 before a run. Prepare sets the title and the server's date, builds the pages and
 * records their count. Preview and Print both call Prepare, so each run builds the document again.
 * Preview adds text and CSV export actions to the preview toolbar. Both exports read the header
 * and row texts from QuickRep1 and write the whole file in one go through writeWhole.
 */
#include "UnitMZSF_PreviewSFRBB.h"

#include "DatabaseFiles.h"
#include "FileDialog.h"
#include "HisPublic.h"
#include "MessageDialogs.h"
#include "OracleFunctions.h"
#include "ReportPreviewDialog.h"
#include "ReportRenderer.h"

#include <QAction>
#include <QPrinter>
#include <QSaveFile>
#include <QToolBar>

namespace {

// Quotes a field only when it holds a comma, a double quote or a line feed, and doubles each quote
// inside it: a"b becomes "a""b", while plain text comes back unchanged.
QString csvField(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// A path that DatabaseFiles refuses is turned down with its reason. Otherwise QSaveFile writes to
// a temporary file that replaces the target only on commit, so a short write or a failed commit
// leaves an existing file untouched.
bool writeWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    if (const QString refused = DatabaseFiles::refusal(path); !refused.isEmpty()) {
        if (error)
            *error = refused;
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace

// The band references can be bound to QuickRep1's bands here because QuickRep1 is declared before
// them, so it is constructed first.
TfrmMZSF_PreviewSFRBB::TfrmMZSF_PreviewSFRBB(QWidget *parent)
    : QWidget(parent), TitleBand1(QuickRep1.PageHeader), ColumnHeaderBand1(QuickRep1.ColumnHeader),
      DetailBand1(QuickRep1.Detail), SummaryBand1(QuickRep1.Summary), PageFooterBand1(QuickRep1.PageFooter)
{
    setObjectName(QStringLiteral("frmMZSF_PreviewSFRBB"));
    setWindowTitle(QStringLiteral("报表"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The default paper is 210 by 297 mm, portrait; a caller may call SetPage again before
    // building.
    SetPage(210, 297, false);
    // The sign-off goes under the table where the page still holds it: a short report is one page.
    QuickRep1.SummaryOnNewPage = false;
    TitleBand1.name = QStringLiteral("TitleBand1");
    ColumnHeaderBand1.name = QStringLiteral("ColumnHeaderBand1");
    DetailBand1.name = QStringLiteral("DetailBand1");
    SummaryBand1.name = QStringLiteral("SummaryBand1");
    PageFooterBand1.name = QStringLiteral("PageFooterBand1");

    const qreal width = QuickRep1.bandWidth();
    TitleBand1.height = 290;
    QRLabel1 = &addLabel(TitleBand1, "QRLabel1", QStringLiteral("医院统计表"), QRectF(0, 0, width, 110),
                         Qt::AlignHCenter, 16, true);
    addLabel(TitleBand1, "lblYY", QString(), QRectF(0, 140, width * 0.4, 60), Qt::AlignLeft);
    addLabel(TitleBand1, "QRLabel12", QString(), QRectF(width * 0.35, 140, width * 0.3, 60),
             Qt::AlignHCenter);
    addLabel(TitleBand1, "QRLabel8", QStringLiteral("单位：元"), QRectF(width * 0.7, 140, width * 0.3, 60),
             Qt::AlignRight);
    addLabel(TitleBand1, "qrlCKMC", QString(), QRectF(0, 215, width * 0.5, 60), Qt::AlignLeft);
    // The page-number labels are right-aligned as a group: they span from width - 560 to width,
    // and the last one ends at pages + 510 + 50.
    const qreal pages = width - 560;
    addLabel(TitleBand1, "QRLabel3", QStringLiteral("第"), QRectF(pages, 215, 60, 60), Qt::AlignRight);
    ReportElement &page =
        addLabel(TitleBand1, "QRSysData2", QString(), QRectF(pages + 60, 215, 160, 60), Qt::AlignHCenter);
    // The page-number kind marks QRSysData2 as the page number, the same way qrlbZGYS is marked as
    // the page count below.
    page.kind = ReportElement::Kind::PageNumber;
    addLabel(TitleBand1, "QRLabel4", QStringLiteral("页"), QRectF(pages + 220, 215, 50, 60), Qt::AlignLeft);
    addLabel(TitleBand1, "QRLabel5", QStringLiteral("共"), QRectF(pages + 290, 215, 60, 60), Qt::AlignRight);
    qrlbZGYS =
        &addLabel(TitleBand1, "qrlbZGYS", QString(), QRectF(pages + 350, 215, 160, 60), Qt::AlignHCenter);
    qrlbZGYS->kind = ReportElement::Kind::PageCount;
    addLabel(TitleBand1, "QRLabel6", QStringLiteral("页"), QRectF(pages + 510, 215, 50, 60), Qt::AlignLeft);

    ColumnHeaderBand1.height = 80;
    DetailBand1.height = 70;

    SummaryBand1.height = 300;
    // The sign-off row is split into quarters, each a 200-wide caption (220 for the date) followed
    // by its value in the rest of the quarter. With a band width of 1900, a quarter is 475 and
    // each value is 275 wide.
    const qreal quarter = width / 4;
    addLabel(SummaryBand1, "QRLabel10", QStringLiteral("审核人："), QRectF(0, 40, 200, 60), Qt::AlignLeft);
    addLabel(SummaryBand1, "lblFHY", QString(), QRectF(200, 40, quarter - 200, 60), Qt::AlignLeft);
    addLabel(SummaryBand1, "QRLabel11", QStringLiteral("复核人："), QRectF(quarter, 40, 200, 60),
             Qt::AlignLeft);
    addLabel(SummaryBand1, "QRLabel7", QString(), QRectF(quarter + 200, 40, quarter - 200, 60),
             Qt::AlignLeft);
    addLabel(SummaryBand1, "QRLabel9", QStringLiteral("制表人："), QRectF(quarter * 2, 40, 200, 60),
             Qt::AlignLeft);
    addLabel(SummaryBand1, "lblSFY", QString(), QRectF(quarter * 2 + 200, 40, quarter - 200, 60),
             Qt::AlignHCenter);
    addLabel(SummaryBand1, "QRLabel2", QStringLiteral("打印日期:"), QRectF(quarter * 3, 40, 220, 60),
             Qt::AlignLeft);
    ReportElement &date = addLabel(SummaryBand1, "QRSysData1", QString(),
                                   QRectF(quarter * 3 + 220, 40, quarter - 220, 60), Qt::AlignLeft);
    date.kind = ReportElement::Kind::Date;
    addLabel(SummaryBand1, "qrlbHJJE00_L", QStringLiteral("合计金额:"), QRectF(0, 140, 300, 60),
             Qt::AlignRight);
    addLabel(SummaryBand1, "qrlbHJJE00_V", QString(), QRectF(320, 140, 600, 60), Qt::AlignLeft);
    addLabel(SummaryBand1, "qrlbHJ", QString(), QRectF(0, 220, width, 60), Qt::AlignLeft);

    PageFooterBand1.height = 100;
}

TfrmMZSF_PreviewSFRBB::~TfrmMZSF_PreviewSFRBB() = default;

ReportElement &TfrmMZSF_PreviewSFRBB::addLabel(ReportBandLayout &band, const char *name, const QString &text,
                                               const QRectF &rect, Qt::Alignment alignment, double size,
                                               bool bold)
{
    // Every label uses 宋体 at the given size, is vertically centred on top of the requested
    // alignment, and is not clipped. The returned reference is the element held by the band, which
    // is why QRLabel1 and qrlbZGYS can keep pointers to it.
    ReportElement e;
    e.kind = ReportElement::Kind::Label;
    e.name = QLatin1String(name);
    e.text = text;
    e.rect = rect;
    e.style.family = QStringLiteral("宋体");
    e.style.pointSize = size;
    e.style.bold = bold;
    e.style.alignment = alignment | Qt::AlignVCenter;
    e.style.clip = false;
    return band.add(e);
}

ReportElement *TfrmMZSF_PreviewSFRBB::Label(const QString &name)
{
    return QuickRep1.element(name);
}

void TfrmMZSF_PreviewSFRBB::SetPage(double widthMm, double lengthMm, bool landscape)
{
    // The paper size is converted from millimetres; the margins are 100 on each side whatever the
    // paper.
    QuickRep1.Page.paper =
        PageSetup::customPaper(ReportUnits::fromMm(widthMm), ReportUnits::fromMm(lengthMm));
    QuickRep1.Page.orientation = landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    QuickRep1.Page.margins = QMarginsF(100, 100, 100, 100);
}

ReportDocument TfrmMZSF_PreviewSFRBB::Prepare()
{
    // The document title is whatever text the caller left in QRLabel1, and the print date comes
    // from the server's clock.
    QuickRep1.Title = QRLabel1->text;
    QuickRep1.PrintDate = OracleFunctions::serverNow().date();
    ReportDocument document = QuickRep1.build();
    m_pageCount = document.pageCount();
    return document;
}

void TfrmMZSF_PreviewSFRBB::Preview()
{
    ReportPreviewDialog preview(this);
    preview.setDocument(Prepare());
    // The export actions are added only when the preview has a toolbar named toolBar; without one,
    // the preview still opens but has no exports.
    if (QToolBar *bar = preview.findChild<QToolBar *>(QStringLiteral("toolBar"))) {
        QAction *text = bar->addAction(QStringLiteral("导出文本"));
        text->setObjectName(QStringLiteral("exportTextAction"));
        // Both actions go through exportWith with the member to call, so they share the file
        // prompt and the error message.
        connect(text, &QAction::triggered, this, [this] {
            exportWith(QStringLiteral("导出文本"), QStringLiteral("文本文件 (*.txt)"),
                       &TfrmMZSF_PreviewSFRBB::ExportText);
        });
        QAction *csv = bar->addAction(QStringLiteral("导出CSV"));
        csv->setObjectName(QStringLiteral("exportCsvAction"));
        connect(csv, &QAction::triggered, this, [this] {
            exportWith(QStringLiteral("导出CSV"), QStringLiteral("CSV 文件 (*.csv)"),
                       &TfrmMZSF_PreviewSFRBB::ExportCsv);
        });
    }
    MessageDialogs::execDialog(preview);
}

void TfrmMZSF_PreviewSFRBB::exportWith(const QString &caption, const QString &filter,
                                       bool (TfrmMZSF_PreviewSFRBB::*write)(const QString &, QString *))
{
    const QString path = FileDialog::saveFileName(this, caption, QString(), filter);
    // An empty path means the file dialog was cancelled: nothing is written and no message is
    // shown.
    if (path.isEmpty())
        return;
    QString error;
    if (!(this->*write)(path, &error))
        ShowErrorMessage(caption, QStringLiteral("导出失败！"), error);
}

bool TfrmMZSF_PreviewSFRBB::Print()
{
    QPrinter &printer = CurrentPrinter();
    if (!HasPrintDevice(printer)) {
        ShowErrorMessage(QStringLiteral("打印"), QStringLiteral("没有可用的打印机！"));
        return false;
    }
    QString error;
    // Printing builds a fresh document just as Preview does, so PageCount is refreshed here too.
    if (!ReportRenderer::print(Prepare(), &printer, 1, 0, &error)) {
        ShowErrorMessage(QStringLiteral("打印"), QStringLiteral("打印失败！"), error);
        return false;
    }
    return true;
}

bool TfrmMZSF_PreviewSFRBB::ExportText(const QString &path, QString *error)
{
    QList<QStringList> lines;
    lines << QuickRep1.headerTexts();
    for (int row = 0; row < QuickRep1.rowCount(); ++row)
        lines << QuickRep1.rowTexts(row);
    // Each column's width is its longest text, counted in characters, over the header and all
    // rows. With a header of 名称 and rows abc and de, that column is 3 wide.
    QList<int> widths;
    for (const QStringList &line : std::as_const(lines)) {
        for (int i = 0; i < line.size(); ++i) {
            if (widths.size() <= i)
                widths << 0;
            widths[i] = std::max(widths.at(i), int(line.at(i).size()));
        }
    }
    QString text = QRLabel1->text + QLatin1Char('\n');
    for (const QStringList &line : std::as_const(lines)) {
        QStringList cells;
        for (int i = 0; i < line.size(); ++i)
            cells << line.at(i).leftJustified(widths.at(i));
        // Cells are padded to their column width and joined by single blanks; trimming removes the
        // padding of the last cell, so no line ends in spaces.
        text += cells.join(QLatin1Char(' ')).trimmed() + QLatin1Char('\n');
    }
    return writeWhole(path, text.toUtf8(), error);
}

bool TfrmMZSF_PreviewSFRBB::ExportCsv(const QString &path, QString *error)
{
    QString text;
    auto line = [&text](const QStringList &cells) {
        QStringList fields;
        for (const QString &cell : cells)
            fields << csvField(cell);
        // Every line ends in CR LF, the header line included.
        text += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    };
    line(QuickRep1.headerTexts());
    for (int row = 0; row < QuickRep1.rowCount(); ++row)
        line(QuickRep1.rowTexts(row));
    return writeWhole(path, QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8(), error);
}
