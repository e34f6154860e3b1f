/*
 * Builds the printed pages of one asset's detail classified ledger on top of LedgerPages. The
 * constructor sets a 210 by 297 mm portrait page with 10 mm margins; SetUpBuilder turns that page
 * into eight proportional columns, a title band and a number of rows per page, and Lines turns
 * each record of qryGetZJMX into one row of texts. The title band is drawn by DrawTitle from the
 * Card hash, which is read at drawing time.
 */
#include "UnitZIZI_ZJMXZ0_Preview.h"

#include "DateRoutines.h"
#include "DisplayFormat.h"
#include "MoneyRoutines.h"
#include "Query.h"
#include "TextUtil.h"

#include <cmath>

namespace {

using Column = LedgerPageBuilder::Column;
using ReportUnits::fromMm;

// DrawTitle uses 0 to 90 for the heading and five lines at 110, 190, 270, 350 and 430, each 70
// high, so the last ends at 500, inside this height.
constexpr qreal kTitleHeight = 520; // the title and the card's five lines
constexpr qreal kRowHeight = 60;    // the wished height of a history row

} // namespace

TfrmZIZI_ZJMXZ0_Preview::TfrmZIZI_ZJMXZ0_Preview(QObject *parent) : LedgerPages(parent)
{
    setObjectName(QStringLiteral("frmZIZI_ZJMXZ0_Preview"));
    qryGetZJMX = new Query(nullptr, this);
    qryGetZJMX->setObjectName(QStringLiteral("qryGetZJMX"));
    SetPage(210, 297);
}

TfrmZIZI_ZJMXZ0_Preview::~TfrmZIZI_ZJMXZ0_Preview() = default;

void TfrmZIZI_ZJMXZ0_Preview::SetPage(double widthMm, double lengthMm)
{
    // The whole setup is reset first so nothing from an earlier call survives.
    m_page = PageSetup();
    m_page.paper = PageSetup::customPaper(fromMm(widthMm), fromMm(lengthMm));
    m_page.orientation = QPageLayout::Portrait;
    m_page.margins = QMarginsF(fromMm(10), fromMm(10), fromMm(10), fromMm(10));
}

void TfrmZIZI_ZJMXZ0_Preview::SetUpBuilder()
{
    const qreal width = m_page.printableRect().width();
    // 日期, 摘要, 数量, 单价, 原值, 本月计提, 累计计提, 净值: shares of the printable width
    const qreal shares[] = {11, 12, 7, 12, 14, 14, 15, 15};
    const char *const titles[] = {"日      期", "摘    要", "数量",     "单      价",
                                  "原     值",  "本月计提", "累计计提", "净   值"};
    QList<Column> columns;
    for (int c = 0; c < 8; ++c) {
        Column column;
        column.title = QString::fromUtf8(titles[c]);
        column.width = std::floor(width * shares[c] / 100);
        // Date and summary are centred; quantity and the money columns are right aligned.
        column.alignment = c < 2 ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter;
        columns << column;
    }
    m_builder.setPageSetup(m_page);
    m_builder.setColumns(columns);
    m_builder.setTitle(QStringLiteral("固定资产明细分类账"));
    m_builder.setCarryForwardRows(false);
    m_builder.setHeadingRowHeight(35);
    TextStyle style;
    style.pointSize = 9;
    m_builder.setTextStyle(style);
    m_builder.setPageHeader(kTitleHeight, [this](BandContext &band) { DrawTitle(band); });
    // as many rows as the page holds at the wished height
    const qreal room = m_page.printableRect().height() - kTitleHeight - 70 - 20;
    // qMax keeps at least one row per page even when the title leaves less room than one row
    // height.
    m_builder.setRowsPerPage(qMax(1, int(room / kRowHeight)));
}

QList<LedgerPageBuilder::Line> TfrmZIZI_ZJMXZ0_Preview::Lines() const
{
    QList<LedgerPageBuilder::Line> lines;
    Query &q = *qryGetZJMX;
    // An inactive query yields no lines, so only the title band is drawn.
    if (!q.Active())
        return lines;
    const char *const fields[] = {"ZJRQ00", "BZ0000", "SL0000", "DJ0000",
                                  "YZ0000", "ZJJE00", "LJZJ00", "JZ0000"};
    int columns[8];
    for (int c = 0; c < 8; ++c)
        columns[c] = q.fieldIndex(QLatin1String(fields[c]));
    for (int row = 0; row < q.RecordCount(); ++row) {
        LedgerPageBuilder::Line line;
        for (int c = 0; c < 8; ++c) {
            const QVariant value = columns[c] < 0 ? QVariant() : q.value(row, columns[c]);
            // Columns 3 to 7 (price, original value, month's and accumulated depreciation, net
            // value) use the money format; date, summary and quantity stay trimmed text.
            if (c >= 3)
                line.texts << DisplayFormat::formatFloat(MoneyDisplayFormat, value.toDouble());
            else
                line.texts << TextUtil::delphiTrim(Field::valueText(value));
        }
        lines << line;
    }
    return lines;
}

void TfrmZIZI_ZJMXZ0_Preview::DrawTitle(BandContext &band) const
{
    const qreal width = m_page.printableRect().width();
    band.addText(QRectF(0, 0, width, 90), QStringLiteral("  固定资产明细分类账  "),
                 BandStyle(16, true, Qt::AlignHCenter));
    // A field missing from Card reads as an empty string.
    auto card = [this](const char *field) { return Card.value(QLatin1String(field)); };
    auto trimmed = [&card](const char *field) { return TextUtil::delphiTrim(card(field)); };
    using Item = std::pair<const char *, QString>;
    const QList<QList<Item>> lines = {
        {{"使用部门", card("BMMC00")},
         {"规格型号", trimmed("GG0000") + trimmed("XH0000")},
         {"编号", card("DAH000")},
         {"类别", card("SBLBMC")}},
        {{"存放地点", card("CFDDMC")}, {"计量单位", card("JLDW00")}, {"名称", card("SBMC00")}},
        {{"资料编号", card("DABH00")},
         {"启用日期", DateStrToChinese(card("QYRQ00"))},
         {"月折旧率", card("YZJL00")},
         {"月折旧额", card("YZJJE0")}},
        {{"制造厂名", card("CJMC00")},
         {"财政补助", card("XBJE00")},
         {"自筹基金", card("ZCJE00")},
         {"其它经费", card("QTJFJE")}},
        {{"制造日期", DateStrToChinese(card("CCRQ00"))},
         {"使用年限", card("SYNX00")},
         {"净残值额", card("JCZJE0")},
         {"保管人", card("ZWXM00")}},
    };
    const TextStyle plain = BandStyle(9, false, Qt::AlignLeft);
    qreal top = 110;
    for (const QList<Item> &items : lines) {
        // Four equal cells per line; the second line has three items, so its fourth cell stays
        // empty.
        const qreal cell = width / 4;
        for (int i = 0; i < items.size(); ++i)
            band.addText(QRectF(i * cell, top, cell, 70),
                         QString::fromUtf8(items.at(i).first) + QStringLiteral(":") + items.at(i).second,
                         plain);
        top += 80;
    }
}
