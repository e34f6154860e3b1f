/*
 * Lays the payment notice out as a one-page ReportDocument and shows it in a modal preview.
 * Document reads the caller-set strings at the moment it is built, so they must be filled before
 * Preview. Preview reports whether the user produced printed or PDF output, and the caller uses
 * that to decide whether to mark the payment.
 */
#include "UnitZIZI_DAXX00_FQFKPrint.h"

#include "MessageDialogs.h"
#include "ReportPreviewDialog.h"
#include "OracleFunctions.h"

#include <QDateTime>

TfrmZIZI_DAXX00_FQFKPrint::TfrmZIZI_DAXX00_FQFKPrint(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("frmZIZI_DAXX00_FQFKPrint"));
}

ReportDocument TfrmZIZI_DAXX00_FQFKPrint::Document() const
{
    using ReportUnits::fromMm;
    ReportDocument document;
    PageSetup setup;
    // The content width below follows from this paper and these margins: 210 mm less 15 mm on each
    // side leaves 180 mm.
    setup.paper = PageSetup::customPaper(fromMm(210), fromMm(140));
    setup.margins = QMarginsF(fromMm(15), fromMm(12), fromMm(15), fromMm(12));
    document.setPageSetup(setup);
    document.setTitle(QRLabel1);
    ReportPage &page = document.addPage();
    const qreal width = fromMm(180);

    TextStyle title;
    title.family = QStringLiteral("黑体");
    title.pointSize = 18;
    title.bold = true;
    title.alignment = Qt::AlignCenter;
    page.addText(QRectF(0, 0, width, fromMm(12)), QRLabel1, title);

    TextStyle plain;
    plain.pointSize = 11;
    // The print time comes from the database server's clock, not the workstation's.
    const QString printed = OracleFunctions::serverNow().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    page.addText(QRectF(0, fromMm(16), fromMm(60), fromMm(7)), QStringLiteral("财务科:"), plain);
    page.addText(QRectF(fromMm(70), fromMm(16), fromMm(110), fromMm(7)),
                 QStringLiteral("打印日期:") + printed, plain);

    // The captions and values, one row each, in a ruled table.
    const struct
    {
        const char *caption;
        const QString *value;
    } rows[] = {{"合同号", &qrlbHTH000},
                {"供货商", &qrlbGHSMC0},
                {"付款日期", &qrlbFKRQ00},
                {"付款方式", &qrlbFKFS00},
                {"付款金额(元)", &qrlbFKJE00}};
    const qreal top = fromMm(26);
    const qreal rowHeight = fromMm(10);
    const qreal captionWidth = fromMm(40);
    TextStyle caption = plain;
    caption.alignment = Qt::AlignCenter;
    TextStyle value = plain;
    value.pointSize = 12;
    int index = 0;
    for (const auto &row : rows) {
        // Rows stack 10 mm apart from 26 mm down; the third row (index 2) starts at 26 + 2 × 10 =
        // 46 mm.
        const qreal y = top + index * rowHeight;
        page.addBox(QRectF(0, y, captionWidth, rowHeight));
        page.addBox(QRectF(captionWidth, y, width - captionWidth, rowHeight));
        page.addText(QRectF(0, y, captionWidth, rowHeight), QString::fromUtf8(row.caption), caption);
        // The value keeps 3 mm clear of the rules on each side, hence the 6 mm taken off the
        // width.
        page.addText(QRectF(captionWidth + fromMm(3), y, width - captionWidth - fromMm(6), rowHeight),
                     *row.value, value);
        ++index;
    }
    // After the five rows, index is 5, so the printer line sits at 26 + 5 × 10 + 4 = 80 mm.
    page.addText(QRectF(fromMm(110), top + index * rowHeight + fromMm(4), fromMm(70), fromMm(7)),
                 QStringLiteral("打印人:") + QRLabel9, plain);
    return document;
}

bool TfrmZIZI_DAXX00_FQFKPrint::Preview()
{
    ReportPreviewDialog preview;
    preview.setDocument(Document());
    MessageDialogs::execDialog(preview);
    // The dialog's own result is ignored; only whether it produced output counts.
    return preview.hasOutput();
}
