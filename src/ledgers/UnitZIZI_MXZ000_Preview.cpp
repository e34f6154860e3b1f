/*
 * Lays out the printed pages of the asset ledgers. Free functions read the paper, orientation,
 * margins and rows per page from the user's parameters, falling back to defaults when they are
 * missing or invalid. When the report starts, LedgerPageLayout configures the page builder, and
 * Lines() turns each row of qryGetZCMXZ_1 into four texts plus six numbers. Subclasses supply how
 * quantities are written and the page header and its height. Preview1 narrows the columns to make
 * room for a confirmer column.
 */
#include "UnitZIZI_MXZ000_Preview.h"

#include "DisplayFormat.h"
#include "LedgerRules.h"
#include "MoneyRoutines.h"
#include "Query.h"
#include "SysUserParams.h"
#include "TextUtil.h"

#include <cmath>

namespace {

using ReportUnits::fromMm;
using Column = LedgerPageBuilder::Column;
using TextUtil::delphiTrim;

// Units are tenths of a millimetre. The base columns sum exactly to this:
// 100+100+280+520+3×(160+240) = 2200. Preview1's columns also sum to 2200.
constexpr qreal kWidth = 2200; // the columns' width: 220 mm, the default paper less its margins

// Trimmed text that is non-numeric, negative or not finite gives the fallback, and fractions are
// floored. For example, "12.7" gives 12, while "-3" or "" gives the fallback of 10.
double millimetres(const QString &text, double fallback)
{
    bool ok = false;
    const double value = delphiTrim(text).toDouble(&ok);
    return ok && std::isfinite(value) && value >= 0 ? std::floor(value) : fallback;
}

QString money(double value)
{
    return DisplayFormat::formatFloat(MoneyDisplayFormat, value);
}

} // namespace

PageSetup LedgerPageSetup()
{
    PageSetup setup;
    // A width or height of zero or less falls back to a 240 × 286 mm paper.
    const double width = Param_SB_USER_ZBWidth > 0 ? Param_SB_USER_ZBWidth : 240;
    const double height = Param_SB_USER_ZBHeigh > 0 ? Param_SB_USER_ZBHeigh : 286;
    setup.paper = PageSetup::customPaper(fromMm(width), fromMm(height));
    setup.orientation =
        Param_SF_USER_PageDirect == QLatin1String("0") ? QPageLayout::Portrait : QPageLayout::Landscape;
    // QMarginsF takes left, top, right, bottom, so ZBJ00 is the left margin, SBJ00 the top, YBJ00
    // the right and XBJ00 the bottom.
    setup.margins =
        QMarginsF(fromMm(millimetres(Param_SB_USER_ZBJ00, 10)), fromMm(millimetres(Param_SB_USER_SBJ00, 10)),
                  fromMm(millimetres(Param_SB_USER_YBJ00, 10)), fromMm(millimetres(Param_SB_USER_XBJ00, 10)));
    return setup;
}

int LedgerRowsPerPage()
{
    bool ok = false;
    const int rows = delphiTrim(Param_SB_USER_HS000).toInt(&ok);
    // "0", "-5" or non-numeric text all give 10 rows.
    return ok && rows > 0 ? rows : 10;
}

// --- the layout -----------------------------------------------------------------------------------

LedgerPageLayout::LedgerPageLayout(const QString &name, QObject *parent) : LedgerPages(parent)
{
    setObjectName(name);
    // The query is owned by the layout; the ledger window fills and opens it.
    qryGetZCMXZ_1 = new Query(nullptr, this);
    qryGetZCMXZ_1->setObjectName(QStringLiteral("qryGetZCMXZ_1"));
}

LedgerPageLayout::~LedgerPageLayout() = default;

void LedgerPageLayout::ApplyPageSettings()
{
    Page = LedgerPageSetup();
}

QList<Column> LedgerPageLayout::Columns() const
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment center = Qt::AlignCenter;
    return {
        {QStringLiteral("年"), QStringLiteral("月"), 100, center, Column::Carry::None},
        {QStringLiteral("年"), QStringLiteral("日"), 100, center, Column::Carry::None},
        {QStringLiteral("凭证"), QStringLiteral("号数"), 280, center, Column::Carry::None},
        {QString(), QStringLiteral("摘要"), 520, Qt::AlignLeft | Qt::AlignVCenter, Column::Carry::None},
        {QStringLiteral("增加"), QStringLiteral("数量"), 160, right, Column::Carry::Sum},
        {QStringLiteral("增加"), QStringLiteral("金额(元)"), 240, right, Column::Carry::Sum},
        {QStringLiteral("减少"), QStringLiteral("数量"), 160, right, Column::Carry::Sum},
        {QStringLiteral("减少"), QStringLiteral("金额(元)"), 240, right, Column::Carry::Sum},
        {QStringLiteral("结存"), QStringLiteral("数量"), 160, right, Column::Carry::Balance},
        {QStringLiteral("结存"), QStringLiteral("金额(元)"), 240, right, Column::Carry::Balance},
    };
}

void LedgerPageLayout::QuickRep1BeforePrint()
{
    m_builder.setPageSetup(Page);
    m_builder.setRowsPerPage(RowsPerPage);
    m_builder.setColumns(Columns());
    m_builder.setTitle(qrlbTitle);
    TextStyle style;
    style.pointSize = 9;
    m_builder.setTextStyle(style);
    // Carried values are written by column parity: columns 4, 6 and 8 are quantities, and 5, 7 and
    // 9 are amounts.
    m_builder.setCarryForward(3, QStringLiteral("承上页"), [this](int column, double value) {
        return column % 2 == 0 ? QuantityText(value) : money(value);
    });
    m_builder.setPageHeader(HeaderHeight(), [this](BandContext &band) { DrawHeader(band); });
}

QList<LedgerPageBuilder::Line> LedgerPageLayout::Lines() const
{
    QList<LedgerPageBuilder::Line> lines;
    Query &q = *qryGetZCMXZ_1;
    if (!q.Active())
        return lines;
    // A missing column gives a negative index. Its cells are then written empty and its values
    // counted as zero.
    const int month = q.fieldIndex(QStringLiteral("CZRQ01"));
    const int day = q.fieldIndex(QStringLiteral("CZRQ02"));
    const int voucher = q.fieldIndex(QStringLiteral("BZ0000"));
    const int text = q.fieldIndex(QStringLiteral("MC0000"));
    const int order = q.fieldIndex(QStringLiteral("XM0007"));
    int numbers[6];
    // The number fields are XM0001 to XM0006, built zero-padded. XM0001 is the increase quantity,
    // and so on through the balance amount.
    for (int i = 0; i < 6; ++i)
        numbers[i] = q.fieldIndex(QStringLiteral("XM%1").arg(i + 1, 4, 10, QLatin1Char('0')));
    auto cell = [&q](int row, int column) {
        return column < 0 ? QString() : delphiTrim(Field::valueText(q.value(row, column)));
    };
    for (int row = 0; row < q.RecordCount(); ++row) {
        LedgerPageBuilder::Line line;
        line.texts = {cell(row, month), cell(row, day), LedgerRules::VoucherText(cell(row, voucher)),
                      cell(row, text)};
        // Four leading zeros keep value indexes aligned with the column indexes 4 to 9, which the
        // carry-forward sums and balances rely on.
        line.values = QList<double>(4, 0.0);
        for (int i = 0; i < 6; ++i) {
            const double value = numbers[i] < 0 ? 0.0 : q.value(row, numbers[i]).toDouble();
            line.values << value;
            line.texts << (i % 2 == 0 ? QuantityText(value) : money(value));
        }
        // A total line has no month and an ordering key.
        const double key = order < 0 ? 0.0 : q.value(row, order).toDouble();
        // For example, a row with XM0007 = 1 and a NULL CZRQ01 (trimmed to empty) is a total line.
        // A row with a month is never a total line.
        line.total = key != 0 && line.texts.at(0).isEmpty();
        lines << line;
    }
    return lines;
}

void LedgerPageLayout::DrawCommonHeader(BandContext &band) const
{
    // The year row gets the "年" suffix only when a year is set, so an empty year prints nothing.
    band.addText(QRectF(0, 0, kWidth, 80), qrlbYYMC00, BandStyle(14, true, Qt::AlignHCenter));
    band.addText(QRectF(0, 80, kWidth, 90), qrlbTitle, BandStyle(16, true, Qt::AlignHCenter));
    const TextStyle plain = BandStyle(10, false, Qt::AlignLeft);
    band.addText(QRectF(0, 175, 300, 55), qrlbYear.isEmpty() ? QString() : qrlbYear + QStringLiteral("年"),
                 plain);
    band.addText(QRectF(300, 175, 700, 55), qrlbName, plain);
}

// --- 分类账 and 分科账 ------------------------------------------------------------------------------

TfrmZIZI_MXZ000_Preview::TfrmZIZI_MXZ000_Preview(QObject *parent)
    : LedgerPageLayout(QStringLiteral("frmZIZI_MXZ000_Preview"), parent)
{
}

QString TfrmZIZI_MXZ000_Preview::QuantityText(double value) const
{
    // No format pattern is passed here, unlike amounts, which use MoneyDisplayFormat.
    return DisplayFormat::formatFloat(QString(), value);
}

qreal TfrmZIZI_MXZ000_Preview::HeaderHeight() const
{
    // This covers DrawHeader's lowest row, which ends at 235 + 55 = 290.
    return 300;
}

void TfrmZIZI_MXZ000_Preview::DrawHeader(BandContext &band) const
{
    DrawCommonHeader(band);
    const TextStyle plain = BandStyle(10, false, Qt::AlignLeft);
    band.addText(QRectF(1700, 80, 500, 90), QR_LB, plain);
    // Page count and page number are right-aligned on the year row, filling its right part from
    // 1000 to the full width.
    band.addText(QRectF(1000, 175, 1200, 55),
                 QStringLiteral("共%1页    Page %2").arg(band.pageCount()).arg(band.pageNumber()),
                 BandStyle(10, false, Qt::AlignRight));
    band.addText(QRectF(0, 235, 700, 55), qrlb1Name, plain);
    band.addText(QRectF(700, 235, 500, 55), qrlb2Name, plain);
    band.addText(QRectF(1200, 235, 500, 55), qrlb3Name, plain);
    band.addText(QRectF(1700, 235, 500, 55), qrlb4Name, plain);
}

// --- 台账 -----------------------------------------------------------------------------------------

TfrmZIZI_MXZ000_Preview1::TfrmZIZI_MXZ000_Preview1(QObject *parent)
    : LedgerPageLayout(QStringLiteral("frmZIZI_MXZ000_Preview1"), parent)
{
}

QList<Column> TfrmZIZI_MXZ000_Preview1::Columns() const
{
    QList<Column> columns = LedgerPageLayout::Columns();
    // The narrower widths free 200 for "确认人": 100+100+260+400+3×(150+230)+200 = 2200.
    columns[2].width = 260;
    columns[3].width = 400;
    for (int c = 4; c < 10; ++c)
        columns[c].width = c % 2 == 0 ? 150 : 230;
    columns << Column{QString(), QStringLiteral("确认人"), 200, Qt::AlignCenter, Column::Carry::None};
    return columns;
}

QString TfrmZIZI_MXZ000_Preview1::QuantityText(double value) const
{
    return money(value);
}

qreal TfrmZIZI_MXZ000_Preview1::HeaderHeight() const
{
    // The common header alone ends at 175 + 55 = 230.
    return 240;
}

void TfrmZIZI_MXZ000_Preview1::DrawHeader(BandContext &band) const
{
    DrawCommonHeader(band);
}
