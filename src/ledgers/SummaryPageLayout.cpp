/*
 * Lays out the printed page of the quantity-and-amount summaries as report bands sized to the
 * current printable width. The bands are a page header (title, period lines, page counter), a
 * two-row column header, a detail row bound to MC0000 and XM0001 to XM0008, and a signature line.
 * The constructor lays the bands out once, and SetPage lays them out again for new paper. Each
 * layout reassigns the public label pointers, so they must be read from the members after SetPage.
 * SetQuery supplies rows and formatting, Prepare stamps the server date and builds the document,
 * and Preview shows it modally; the three subclasses only supply titles and heads.
 */
#include "SummaryPageLayout.h"

#include "FieldFormats.h"
#include "MessageDialogs.h"
#include "MoneyRoutines.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "ReportPreviewDialog.h"
#include "PageModel.h"

namespace {

// Every label is vertically centred in addition to the horizontal alignment given. It defaults to
// 9 points, not bold.
ReportElement label(const QString &name, const QString &text, const QRectF &rect, Qt::Alignment alignment,
                    qreal size = 9, bool bold = false)
{
    ReportElement e;
    e.kind = ReportElement::Kind::Label;
    e.name = name;
    e.text = text;
    e.rect = rect;
    e.style.pointSize = size;
    e.style.bold = bold;
    e.style.alignment = alignment | Qt::AlignVCenter;
    return e;
}

// A shape with only a rect; these draw the cell borders behind the head and detail texts.
ReportElement box(const QRectF &rect)
{
    ReportElement e;
    e.kind = ReportElement::Kind::Shape;
    e.rect = rect;
    return e;
}

} // namespace

SummaryPageLayout::SummaryPageLayout(const QString &name, const QString &title, const QString &nameHead,
                                     const QStringList &pairHeads, const QString &amountHead, QObject *parent)
    : QObject(parent), m_title(title), m_nameHead(nameHead), m_pairHeads(pairHeads), m_amountHead(amountHead)
{
    setObjectName(name);
    QuickRep1.Title = title;
    QuickRep1.Page.margins = QMarginsF(100, 100, 100, 100);
    // Runs after the margins are set, so the bands are measured for the page as configured.
    layOut();
}

void SummaryPageLayout::SetPage(double widthMm, double lengthMm, bool landscape)
{
    // A non-positive width or length keeps the current paper, but the orientation is always
    // applied.
    if (widthMm > 0 && lengthMm > 0)
        QuickRep1.Page.paper =
            PageSetup::customPaper(ReportUnits::fromMm(widthMm), ReportUnits::fromMm(lengthMm));
    QuickRep1.Page.orientation = landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    // keep what the window has set on the labels while the bands are laid out for the new width
    const QString period = QRLabel2->text, line = QRLabel18->text, store = qrlCKMC->text,
                  head = QRLabel20->text, second = QRLabel15->text, user = qrlbZBR000->text;
    // layOut replaces every band, so the pointers now refer to fresh elements with default texts.
    // Only the six saved texts are written back. A rect moved by NameDepartmentHead is laid out
    // afresh here, so that call belongs after SetPage.
    layOut();
    QRLabel2->text = period;
    QRLabel18->text = line;
    qrlCKMC->text = store;
    QRLabel20->text = head;
    QRLabel15->text = second;
    qrlbZBR000->text = user;
}

void SummaryPageLayout::layOut()
{
    // Every horizontal position below is derived from this width, which is why a paper change
    // needs a full new layout.
    const qreal width = QuickRep1.bandWidth();
    // Bands are reset first so that repeated layouts do not stack a second set of elements.
    QuickRep1.PageHeader = ReportBandLayout();
    QuickRep1.ColumnHeader = ReportBandLayout();
    QuickRep1.Detail = ReportBandLayout();
    QuickRep1.Summary = ReportBandLayout();
    ReportBandLayout &header = QuickRep1.PageHeader;
    // Header rows: title at 0 to 100, period at 110, the extra line at 180, and the store line and
    // page counter at 240.
    header.height = 300;
    header.add(
        label(QStringLiteral("QRLabel1"), m_title, QRectF(0, 0, width, 100), Qt::AlignHCenter, 16, true));
    QRLabel2 = &header.add(
        label(QStringLiteral("QRLabel2"), QString(), QRectF(0, 110, width, 60), Qt::AlignHCenter));
    QRLabel18 = &header.add(
        label(QStringLiteral("QRLabel18"), QString(), QRectF(0, 180, width / 2, 60), Qt::AlignLeft));
    qrlCKMC = &header.add(
        label(QStringLiteral("qrlCKMC"), QString(), QRectF(0, 240, width / 2, 60), Qt::AlignLeft));
    // The page counter is anchored 560 units from the right edge: 60 for 第, 160 for the number,
    // 130 for 页 共, 160 for the count and 50 for 页, which add up to 560.
    const qreal pages = width - 560;
    header.add(
        label(QStringLiteral("QRLabel3"), QStringLiteral("第"), QRectF(pages, 240, 60, 60), Qt::AlignRight));
    ReportElement page =
        label(QStringLiteral("QRSysData2"), QString(), QRectF(pages + 60, 240, 160, 60), Qt::AlignHCenter);
    // Built as a label so it keeps the label's font and alignment, then switched to print the
    // current page number.
    page.kind = ReportElement::Kind::PageNumber;
    header.add(page);
    header.add(label(QStringLiteral("QRLabel4"), QStringLiteral("页  共"), QRectF(pages + 220, 240, 130, 60),
                     Qt::AlignLeft));
    ReportElement count =
        label(QStringLiteral("qrlbZGYS"), QString(), QRectF(pages + 350, 240, 160, 60), Qt::AlignHCenter);
    count.kind = ReportElement::Kind::PageCount;
    qrlbZGYS = &header.add(count);
    header.add(label(QStringLiteral("QRLabel6"), QStringLiteral("页"), QRectF(pages + 510, 240, 50, 60),
                     Qt::AlignLeft));

    // two-level heads: the name over both rows, each pair's head over its quantity and amount
    ReportBandLayout &heads = QuickRep1.ColumnHeader;
    heads.height = 140;
    // Example: a width of 1900 gives a name column of 380 and four pairs of 380 each. Within a
    // pair, quantity takes 152 and amount 228.
    const qreal nameWidth = width * 0.2;
    const qreal pairWidth = (width - nameWidth) / 4;
    heads.add(box(QRectF(0, 0, nameWidth, 140)));
    // The name head spans both 70-unit rows, while each pair uses the upper row for its head and
    // the lower row for 数量 and the amount head.
    heads.add(label(QString(), m_nameHead, QRectF(0, 0, nameWidth, 140), Qt::AlignHCenter));
    ReportBandLayout &detail = QuickRep1.Detail;
    detail.height = 70;
    detail.add(box(QRectF(0, 0, nameWidth, 70)));
    ReportElement name;
    name.kind = ReportElement::Kind::DataText;
    name.field = QStringLiteral("MC0000");
    // Data texts sit 10 units inside their boxes on each side.
    name.rect = QRectF(10, 0, nameWidth - 20, 70);
    name.style.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    detail.add(name);
    for (int i = 0; i < 4; ++i) {
        const qreal x = nameWidth + i * pairWidth;
        heads.add(box(QRectF(x, 0, pairWidth, 70)));
        // value(i) gives an empty head when fewer than four pair heads were passed.
        heads.add(label(QString(), m_pairHeads.value(i), QRectF(x, 0, pairWidth, 70), Qt::AlignHCenter));
        const qreal quantityWidth = pairWidth * 0.4;
        heads.add(box(QRectF(x, 70, quantityWidth, 70)));
        heads.add(
            label(QString(), QStringLiteral("数量"), QRectF(x, 70, quantityWidth, 70), Qt::AlignHCenter));
        heads.add(box(QRectF(x + quantityWidth, 70, pairWidth - quantityWidth, 70)));
        heads.add(label(QString(), m_amountHead, QRectF(x + quantityWidth, 70, pairWidth - quantityWidth, 70),
                        Qt::AlignHCenter));
        for (int k = 0; k < 2; ++k) {
            const qreal left = k == 0 ? x : x + quantityWidth;
            const qreal w = k == 0 ? quantityWidth : pairWidth - quantityWidth;
            detail.add(box(QRectF(left, 0, w, 70)));
            ReportElement value;
            value.kind = ReportElement::Kind::DataText;
            // The field number is 2i+1+k padded to four digits. Pair 0 reads XM0001 (quantity) and
            // XM0002 (amount); pair 3 reads XM0007 and XM0008.
            value.field = QStringLiteral("XM%1").arg(2 * i + 1 + k, 4, 10, QLatin1Char('0'));
            value.rect = QRectF(left + 10, 0, w - 20, 70);
            value.style.alignment = Qt::AlignRight | Qt::AlignVCenter;
            detail.add(value);
        }
    }

    ReportBandLayout &summary = QuickRep1.Summary;
    summary.height = 120;
    // The signature line is split into quarters of the width, each holding a caption and its value
    // text.
    const qreal quarter = width / 4;
    summary.add(label(QStringLiteral("QRLabel19"), QStringLiteral("制表日期:"), QRectF(0, 40, 220, 60),
                      Qt::AlignLeft));
    ReportElement date =
        label(QStringLiteral("QRSysData1"), QString(), QRectF(220, 40, quarter - 220, 60), Qt::AlignLeft);
    date.kind = ReportElement::Kind::Date;
    summary.add(date);
    QRLabel20 = &summary.add(label(QStringLiteral("QRLabel20"), QStringLiteral("审核人："),
                                   QRectF(quarter, 40, 260, 60), Qt::AlignLeft));
    // The value text starts 200 into its quarter, inside the 260-wide caption box, which leaves
    // room for 审核人： only. NameDepartmentHead moves it when the caption grows.
    QRLabel22 = &summary.add(label(QStringLiteral("QRLabel22"), QString(),
                                   QRectF(quarter + 200, 40, quarter - 260, 60), Qt::AlignLeft));
    QRLabel15 = &summary.add(label(QStringLiteral("QRLabel15"), QStringLiteral("复核人："),
                                   QRectF(quarter * 2, 40, 260, 60), Qt::AlignLeft));
    QRLabel16 = &summary.add(label(QStringLiteral("QRLabel16"), QString(),
                                   QRectF(quarter * 2 + 200, 40, quarter - 260, 60), Qt::AlignLeft));
    summary.add(label(QStringLiteral("QRLabel21"), QStringLiteral("制表人："),
                      QRectF(quarter * 3, 40, 200, 60), Qt::AlignLeft));
    qrlbZBR000 = &summary.add(label(QStringLiteral("qrlbZBR000"), QString(),
                                    QRectF(quarter * 3 + 200, 40, quarter - 200, 60), Qt::AlignLeft));
}

void SummaryPageLayout::NameDepartmentHead(bool alsoSecond)
{
    // 32 × 2.54 gives 81.28 report units. The blank text beside the longer caption 科室负责人： is moved
    // right by that much.
    const qreal shift = 32 * 2.54; // 32 pixels
    QRLabel20->text = QStringLiteral("科室负责人：");
    QRLabel22->rect.translate(shift, 0);
    if (alsoSecond) {
        QRLabel15->text = QStringLiteral("科室负责人：");
        QRLabel16->rect.translate(shift, 0);
    }
}

void SummaryPageLayout::SetQuery(Query *query)
{
    ReportLayout::DataSource source;
    // A query that is not active yields no rows instead of being read.
    source.rowCount = [query] { return query->Active() ? query->RecordCount() : 0; };
    // the figures in the amount format, as the window's grid shows them
    GridColumn name(QStringLiteral("MC0000"), QString());
    GridColumn figure;
    figure.displayFormat = MoneyDisplayFormat;
    // The query pointer is captured, so the query must still exist when Prepare builds the
    // document. A field the query lacks prints empty. MC0000 is printed as a string; every other
    // field is printed as a float in the money format.
    source.text = [query, name, figure](int row, const QString &field) {
        const int column = query->fieldIndex(field);
        if (column < 0)
            return QString();
        const bool isName = field == QLatin1String("MC0000");
        return FieldFormats::cellText(isName ? name : figure, isName ? FieldKind::String : FieldKind::Float,
                                      query->value(row, column));
    };
    QuickRep1.setDataSource(source);
}

ReportDocument SummaryPageLayout::Prepare()
{
    // The 制表日期 field shows the server's date at the moment of preparing, not the workstation's
    // date.
    QuickRep1.PrintDate = OracleFunctions::serverNow().date();
    return QuickRep1.build();
}

void SummaryPageLayout::Preview()
{
    ReportPreviewDialog preview;
    // Prepare runs before the dialog opens, so the whole document is built before anything is
    // shown.
    preview.setDocument(Prepare());
    MessageDialogs::execDialog(preview);
}

namespace {
// Heads of the category summary's four pairs.
const QStringList kChangeHeads = {QStringLiteral("上期结存"), QStringLiteral("本期增加"),
                                  QStringLiteral("本期减少"), QStringLiteral("本期结存")};
}

TfrmZIZI_PMHZB0_Preview::TfrmZIZI_PMHZB0_Preview(QObject *parent)
    : SummaryPageLayout(QStringLiteral("frmZIZI_PMHZB0_Preview"), QStringLiteral("固定资产增减汇总表"),
                        QStringLiteral("资产名称"), kChangeHeads, QStringLiteral("金额(元)"), parent)
{
}

TfrmZIZI_PMHZFK_Preview::TfrmZIZI_PMHZFK_Preview(QObject *parent)
    : SummaryPageLayout(
          QStringLiteral("frmZIZI_PMHZFK_Preview"), QStringLiteral("固定资产分科增减汇总表"),
          QStringLiteral("科室名称"),
          {QStringLiteral("期初"), QStringLiteral("增加"), QStringLiteral("减少"), QStringLiteral("结存")},
          QStringLiteral("金额(元)"), parent)
{
}

// Differs from the other two pages in its heads and in using 金额 without the unit.
TfrmZIZI_KUICUN_RBB000_Preview::TfrmZIZI_KUICUN_RBB000_Preview(QObject *parent)
    : SummaryPageLayout(QStringLiteral("frmZIZI_KUICUN_RBB000_Preview"),
                        QStringLiteral("库存固定资产变动汇总表"), QStringLiteral("资产名称"),
                        {QStringLiteral("期初"), QStringLiteral("本期增加"), QStringLiteral("本期减少"),
                         QStringLiteral("期末")},
                        QStringLiteral("金额"), parent)
{
}
