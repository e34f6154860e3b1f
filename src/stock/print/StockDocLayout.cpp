/*
 * Turns stock and asset document data into paged printable reports. A StockDocLayout carries the
 * configuration: columns with width weights, header and footer items, band heights in pixels,
 * summed fields and page size in millimetres. setHeader copies one query record into m_header and
 * setLines copies every record into m_lines. build then feeds both to a BandedReport through
 * header, detail, optional summary and footer band callbacks, with the detail and summary
 * callbacks sharing one State of row counter and running totals. prepare builds twice so the
 * footer can show the page count, and the free functions at the end each return a preset layout
 * for one kind of document.
 */
#include "StockDocLayout.h"

#include "BandedReport.h"
#include "Money.h"
#include "MoneyRoutines.h"
#include "Query.h"
#include "ReportText.h"

#include <memory>

namespace {

// Band heights and item offsets in the layouts are given in pixels at this density;
// unitsFromPixels converts them to report units.
constexpr qreal kPixelsPerInch = 96;
constexpr qreal kMarginX = 80; // units
constexpr qreal kMarginY = 50;
constexpr qreal kPad = 8;              // units between a cell's rule and its text
constexpr qreal kPageBlockWidth = 380; // "第 n 页  共 m 页" at the right of the footer

// Builds a TextStyle; unless told otherwise the text is left-aligned and vertically centred.
TextStyle style(qreal points, bool bold = false, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    TextStyle s;
    s.pointSize = points;
    s.bold = bold;
    s.alignment = alignment;
    return s;
}

// kCell styles both the detail text and the widths measured in columnEdges, so numbers are
// measured in the same style they are drawn in.
const TextStyle kCell = style(9);
const TextStyle kHeading = style(9, true, Qt::AlignCenter);
const TextStyle kInfo = style(10);
const TextStyle kFooter = style(9.5);

// The caption and, from where its blank line begins, the value over it.
void drawItem(BandContext &c, const LayoutItem &item, const QString &value, qreal x, qreal y, qreal width,
              qreal height, const TextStyle &textStyle)
{
    // Only the text before the first underscore counts towards the value's offset: for a caption
    // such as "No:____" the value starts right after "No:", over the blank line, while a caption
    // without an underscore is measured whole and the value follows it.
    QString lead = item.Caption;
    const int blank = int(lead.indexOf(QLatin1Char('_')));
    if (blank >= 0)
        lead = lead.left(blank);
    const qreal valueX = x + ReportText::measure(lead, textStyle).width();
    if (item.CaptionVisible && !item.Caption.isEmpty())
        c.addText(QRectF(x, y, width, height), item.Caption, textStyle);
    // The value rectangle runs to the item's right edge; when the lead is wider than the item, its
    // width clamps to zero instead of going negative.
    if (item.ValueVisible && !value.isEmpty())
        c.addText(QRectF(valueX, y, qMax<qreal>(0, x + width - valueX), height), value, textStyle);
}

} // namespace

qreal StockDocLayout::unitsFromPixels(qreal pixels)
{
    // Scales by ReportUnits::perInch over 96, so 96 pixels become exactly ReportUnits::perInch
    // units and 48 pixels half of that.
    return pixels * ReportUnits::perInch / kPixelsPerInch;
}

// Finds an item by its caption or value name, searching the header items before the footer items
// and returning the first match, or nullptr. The pointer refers into HeaderItems or FooterItems,
// so changing either list can leave it dangling.
LayoutItem *StockDocLayout::item(const QString &name)
{
    for (QList<LayoutItem> *items : {&HeaderItems, &FooterItems}) {
        for (LayoutItem &i : *items) {
            if (i.CaptionName == name || i.ValueName == name)
                return &i;
        }
    }
    return nullptr;
}

// Keeps only the query's current record, keyed by field name. itemValue looks keys up with the
// item's Field upper-cased, so only upper-case keys can be found. An empty query leaves the header
// empty and every Field-bound item blank.
void StockDocLayout::setHeader(Query &query)
{
    m_header.clear();
    if (query.IsEmpty())
        return;
    for (int column = 0; column < query.FieldCount(); ++column)
        m_header.insert(query.fieldNames().at(column), query.Fields(column).AsString());
}

QStringList StockDocLayout::summedFields() const
{
    return SumFields.isEmpty() ? QStringList{AmountField} : SumFields;
}

// Copies every record into m_lines, holding per line the column texts, the summed amounts and the
// group and page-total values that the bands read later. It calls rowsPerPage, so band heights and
// page size must be set before it runs, and build must follow it because the detail band indexes
// m_lines.
void StockDocLayout::setLines(Query &query)
{
    m_lines.clear();
    // Without a main-flag field every line counts as main; with one, only lines whose flag reads
    // "1" do.
    const bool hasMainFlag = query.FindField(MainFlagField);
    const QStringList summed = summedFields();
    for (query.First(); !query.Eof(); query.Next()) {
        Line line;
        for (const LayoutColumn &column : std::as_const(Columns))
            line.texts.insert(column.Field, query.FieldByName(column.Field).AsString());
        line.main = !hasMainFlag || query.FieldByName(MainFlagField).AsString() == QLatin1String("1");
        // amounts runs parallel to summedFields, one entry per summed field in that order; a field
        // the query lacks contributes 0, so indexes stay aligned with sumColumns in build.
        for (const QString &field : summed)
            line.amounts << (query.FindField(field) ? query.FieldByName(field).AsFloat() : 0.0);
        if (!GroupField.isEmpty() && query.FindField(GroupField))
            line.texts.insert(GroupField, query.FieldByName(GroupField).AsString());
        if (!PageTotalField.isEmpty() && query.FindField(PageTotalField))
            line.pageAmount = query.FieldByName(PageTotalField).AsFloat();
        m_lines << line;
    }
    // Every document shows its total: lines that fill the last page exactly get a further page
    // ending with the total row (a layout with TotalWithoutLines prints that page without lines).
    const bool fullLastPage = !m_lines.isEmpty() && m_lines.size() % rowsPerPage() == 0;
    // Example: with 20 rows per page and 40 lines, the last real line ends page 2, so a blank line
    // is appended. It opens page 3, filler rows pad that page, and its 20th row (counter 60)
    // carries the totals. With 39 lines nothing is appended, because row 40 is already a filler
    // row.
    if (FillerRows && (fullLastPage || (TotalWithoutLines && m_lines.isEmpty()))) {
        Line blank;
        blank.main = false;
        // main stays false and the amounts zero, so the total measured in columnEdges is unchanged
        // by this line.
        blank.blank = true;
        for (int i = 0; i < summed.size(); ++i)
            blank.amounts << 0.0;
        m_lines << blank;
    }
}

// A query field, when the item names one, wins over the Labels entry for its value name; both are
// looked up afresh on every draw.
QString StockDocLayout::itemValue(const LayoutItem &item) const
{
    if (!item.Field.isEmpty())
        return m_header.value(item.Field.toUpper());
    return Labels.value(item.ValueName);
}

namespace {

// Numbers, codes and dates: a cut would change what they say, and they cannot wrap.
bool mustShowWhole(const QString &text)
{
    // True only for non-empty text made solely of printable ASCII other than space (0x21 to 0x7E).
    // "12.50" or "A-001" qualify, while text with any space or non-ASCII character claims no
    // minimum width and is left to the weights.
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7F)
            return false;
    return true;
}

} // namespace

// Returns count + 1 x positions starting at 0, one pair per column, fitted to width. Weights
// divide the width, but a column whose share cannot hold its widest whole-shown text plus kPad on
// both sides is fixed at that need.
QList<qreal> StockDocLayout::columnEdges(qreal width, int amountColumn) const
{
    const int count = int(Columns.size());
    // The room each column needs for the numbers it draws: every line's, and the page total.
    QList<qreal> needed(count, 0);
    // Mirrors the detail band's running total of the first summed field so that the total row's
    // text is measured too. It is reserved only when FillerRows is set, since only then can a
    // total row be drawn.
    double total = 0;
    for (const Line &line : m_lines) {
        if (line.main || !TotalMainLinesOnly)
            total += line.amounts.value(0);
        for (int i = 0; i < count; ++i) {
            const QString text = line.texts.value(Columns.at(i).Field);
            if (mustShowWhole(text))
                needed[i] = qMax(needed[i], ReportText::measure(text, kCell).width() + 2 * kPad);
        }
    }
    if (amountColumn >= 0 && FillerRows)
        needed[amountColumn] = qMax(needed[amountColumn],
                                    ReportText::measure(Field::valueText(total), kCell).width() + 2 * kPad);

    // Shares by weight; a column whose share is too narrow for its numbers gets what they need, and
    // the others share the rest by their weights.
    QList<bool> atNeed(count, false);
    QList<qreal> widths(count, 0);
    // Each pass fixes any column whose weighted share is below its need, then repeats with the
    // remaining width and weights. Columns only ever move into atNeed, so the loop ends after at
    // most count + 1 passes. Example: width 1000, weights 1, 1, 2 and needs 0, 300, 0 give 250,
    // 250, 500. Column 1 is fixed at 300, and the next pass shares 700 over weight 3 into 233.3
    // and 466.7, which fixes nothing more.
    for (bool changed = true; changed;) {
        changed = false;
        double freeWeight = 0;
        qreal freeWidth = width;
        for (int i = 0; i < count; ++i) {
            if (atNeed.at(i))
                freeWidth -= needed.at(i);
            else
                freeWeight += Columns.at(i).Weight;
        }
        for (int i = 0; i < count; ++i) {
            if (atNeed.at(i)) {
                widths[i] = needed.at(i);
                continue;
            }
            // When the fixed needs exceed the width, freeWidth clamps to zero, so on this pass
            // every free column with any need is fixed as well.
            widths[i] = freeWeight > 0 ? qMax<qreal>(0, freeWidth) * Columns.at(i).Weight / freeWeight : 0;
            if (widths.at(i) < needed.at(i)) {
                atNeed[i] = true;
                changed = true;
            }
        }
    }
    qreal sum = 0;
    for (qreal w : widths)
        sum += w;
    QList<qreal> edges{0};
    // Example: widths summing to 1250 on a width of 1000 are each scaled by 0.8, so the last edge
    // lands exactly on the width.
    for (qreal w : widths) // more numbers than the page holds: every column in proportion
        edges << edges.last() + (sum > width ? w * width / sum : w);
    return edges;
}

PageSetup StockDocLayout::pageSetup() const
{
    PageSetup setup;
    // PageWidth and PageLength are millimetres; the margins are report units, 80 at each side and
    // 50 at top and bottom.
    setup.paper = PageSetup::customPaper(ReportUnits::fromMm(PageWidth), ReportUnits::fromMm(PageLength));
    setup.margins = QMarginsF(kMarginX, kMarginY, kMarginX, kMarginY);
    return setup;
}

// The number of rows that fit between header and footer, and the summary when HasSummary, rounded
// down. A zero or negative detail height gives 0, which the final clamp raises to 1. setLines and
// the detail band's total-row test both rely on this count.
int StockDocLayout::rowsPerPage() const
{
    qreal room =
        pageSetup().printableRect().height() - unitsFromPixels(HeaderHeight) - unitsFromPixels(FooterHeight);
    if (HasSummary)
        room -= unitsFromPixels(SummaryHeight);
    const qreal row = unitsFromPixels(DetailHeight);
    const int rows = row > 0 ? int(room / row) : 0;
    return qMax(1, rows); // a page must hold at least one row
}

ReportDocument StockDocLayout::prepare()
{
    // The first build only counts pages. Its count is stored as QRLabCount for the footer's page
    // text, and a second build draws it. Band heights don't depend on the label, so both builds
    // paginate alike. Calling build alone leaves QRLabCount as whatever Labels already held.
    Labels.insert(QStringLiteral("QRLabCount"), QString::number(build().pageCount()));
    return build();
}

ReportDocument StockDocLayout::build() const
{
    const PageSetup setup = pageSetup();
    const qreal width = setup.printableRect().width();
    const qreal rowHeight = unitsFromPixels(DetailHeight);
    const int perPage = rowsPerPage();

    // The column of each summed field (-1: not shown).
    const QStringList summed = summedFields();
    // Maps each summed field to its column case-insensitively. If several columns match, the last
    // one wins; a field without a column is summed but never printed.
    QList<int> sumColumns;
    for (const QString &field : summed) {
        int at = -1;
        for (int i = 0; i < Columns.size(); ++i) {
            if (Columns.at(i).Field.compare(field, Qt::CaseInsensitive) == 0)
                at = i;
        }
        sumColumns << at;
    }
    // The first summed field's column is the one columnEdges widens for the grand total; it is -1
    // when no column shows that field.
    const int amountColumn = sumColumns.value(0, -1);
    const QList<qreal> edges = columnEdges(width, amountColumn);

    // The row counter and the running totals of the rows, as each build counts them afresh.
    struct State
    {
        // Counts every detail row drawn, filler and blank lines included, starting from 1; a
        // multiple of perPage marks the last row of a page.
        int counter = 1;
        QList<double> totals;
        double total = 0; // of the first summed field
    };
    // Held by shared pointer because the band lambdas are copied into the report while build is
    // const. The before-build hook resets it, so whatever the report builds starts at row 1 with
    // zero totals.
    auto state = std::make_shared<State>();

    BandedReport report(setup);
    report.setTitle(Caption);
    report.setBeforeBuild([state] { *state = State(); });

    Band header;
    header.height = unitsFromPixels(HeaderHeight);
    // Splits the band height into fixed fractions: 0–20% for the QRLabYY label, 20–46% for the
    // title, 48–66% for the header items shared equally across the width, and a heading row at the
    // bottom. That row is as tall as a detail row but at most 30% of the band. Example: h = 300
    // and rowHeight = 100 put the heading row at 210–300.
    header.draw = [this, edges, width, rowHeight](BandContext &c) {
        const qreal h = c.height();
        c.addText(QRectF(0, 0, width, h * 0.2), Labels.value(QStringLiteral("QRLabYY")),
                  style(13, true, Qt::AlignCenter));
        c.addText(QRectF(0, h * 0.2, width, h * 0.26), Title, style(16, true, Qt::AlignCenter));
        const qreal infoTop = h * 0.48;
        const qreal infoHeight = h * 0.18;
        const int count = int(HeaderItems.size());
        for (int i = 0; i < count; ++i) {
            const LayoutItem &item = HeaderItems.at(i);
            const qreal itemWidth = width / count;
            // The bounds test skips the group override on pages whose first row is not an index
            // into m_lines.
            QString value = itemValue(item);
            // the group of the page names itself in its header
            if (!GroupField.isEmpty() && item.ValueName == GroupLabel && c.pageFirstRow() >= 0 &&
                c.pageFirstRow() < m_lines.size())
                value = m_lines.at(c.pageFirstRow()).texts.value(GroupField);
            drawItem(c, item, value, i * itemWidth, infoTop, itemWidth, infoHeight, kInfo);
        }
        const qreal headTop = h - qMin(rowHeight, h * 0.3);
        for (int i = 0; i + 1 < edges.size(); ++i) {
            const QRectF cell(edges.at(i), headTop, edges.at(i + 1) - edges.at(i), h - headTop);
            c.addBox(cell);
            c.addText(cell.adjusted(kPad, 0, -kPad, 0), Columns.at(i).Heading, kHeading);
        }
    };
    // In the title band the header, column headings included, prints on the first page only; as
    // page header it repeats on every page.
    if (TitleFirstPageOnly)
        report.setTitleBand(header);
    else
        report.setPageHeader(header);

    Band detail;
    detail.height = rowHeight;
    detail.draw = [this, edges, state, perPage, sumColumns](BandContext &c) {
        QStringList texts;
        // totals is sized lazily because the before-build reset empties it, with one slot per
        // summed field, parallel to sumColumns.
        if (state->totals.size() != sumColumns.size())
            state->totals = QList<double>(sumColumns.size(), 0.0);
        // Blank lines from setLines and the report's filler rows both draw an empty grid row. Only
        // the one landing on a page's last row (counter a multiple of perPage) carries the total
        // caption in the first column and the rounded totals under their columns.
        if (c.isFiller() || m_lines.at(c.row()).blank) {
            for (int i = 0; i < Columns.size(); ++i)
                texts << QString();
            if (state->counter % perPage == 0) {
                texts[0] = QStringLiteral("合计：");
                for (int i = 0; i < sumColumns.size(); ++i) {
                    if (sumColumns.at(i) >= 0)
                        texts[sumColumns.at(i)] = Field::valueText(Money::round(state->totals.at(i)));
                }
            }
        } else {
            const Line &line = m_lines.at(c.row());
            for (const LayoutColumn &column : Columns)
                texts << line.texts.value(column.Field);
            // Only main lines add to the totals unless TotalMainLinesOnly is off; total keeps the
            // first summed field's sum for the summary's amount in words.
            if (line.main || !TotalMainLinesOnly) {
                for (int i = 0; i < sumColumns.size(); ++i)
                    state->totals[i] += line.amounts.value(i);
                state->total = state->totals.value(0);
            }
            // The page amount goes to the report's per-page accumulator, which the footer reads
            // back through pageTotal.
            if (!PageTotalField.isEmpty())
                c.addToTotal(PageTotalField, line.pageAmount);
        }
        // Every cell gets its rule even when empty, so filler rows still show the grid. Text is
        // inset by kPad on both sides, the same padding columnEdges reserved.
        for (int i = 0; i + 1 < edges.size(); ++i) {
            const QRectF cell(edges.at(i), 0, edges.at(i + 1) - edges.at(i), c.height());
            c.addBox(cell);
            if (!texts.at(i).isEmpty())
                c.addText(cell.adjusted(kPad, 0, -kPad, 0), texts.at(i), kCell);
        }
        // Incremented after drawing, so the first row drawn sees counter 1 and the last row of a
        // 20-row page sees 20.
        ++state->counter;
    };
    report.setDetail(int(m_lines.size()), detail);
    if (!GroupField.isEmpty()) {
        // A new group starts at any line whose group text differs from that of the line before it.
        report.setGroupBreak([this](int row) {
            return m_lines.at(row).texts.value(GroupField) != m_lines.at(row - 1).texts.value(GroupField);
        });
    }
    report.setFillerRows(FillerRows);
    // With filler rows, pages are capped at perPage rows, matching the counter test in the detail
    // band.
    report.setMaxRowsPerPage(FillerRows ? perPage : 0);

    if (HasSummary && SummaryHeight > 0) {
        Band summary;
        summary.height = unitsFromPixels(SummaryHeight);
        // Reads state->total, the sum the detail band accumulated. The left 60% shows the
        // qrlbHZLBJE label and the right 40% shows that sum converted by MoneyToChinese.
        summary.draw = [this, state, width](BandContext &c) {
            if (SummaryShowsCategories)
                c.addText(QRectF(0, 0, width * 0.6, c.height()), Labels.value(QStringLiteral("qrlbHZLBJE")),
                          kInfo);
            if (SummaryShowsWords)
                c.addText(QRectF(width * 0.6, 0, width * 0.4, c.height()), MoneyToChinese(state->total),
                          style(10, false, Qt::AlignRight | Qt::AlignVCenter));
        };
        report.setSummary(summary);
    }

    Band footer;
    footer.height = unitsFromPixels(FooterHeight);
    footer.draw = [this, width](BandContext &c) {
        // Footer lines are numbered by each item's Line. With a page total, one more line is added
        // below them, and each line gets an equal share of the band height, capped at 60 units.
        // Example: two item lines plus a total line on a 150-unit band give 50-unit lines.
        int lines = 1;
        for (const LayoutItem &item : FooterItems)
            lines = qMax(lines, item.Line + 1);
        const int totalLine = PageTotalField.isEmpty() ? -1 : lines;
        const qreal lineHeight = qMin<qreal>(c.height() / (lines + (totalLine >= 0 ? 1 : 0)), 60);
        for (int line = 0; line < lines; ++line) {
            QList<const LayoutItem *> items;
            for (const LayoutItem &item : FooterItems) {
                if (item.Line == line)
                    items << &item;
            }
            // The first footer line leaves kPageBlockWidth free at the right for the page number,
            // while the other lines use the full width. Items on a line share its room equally,
            // unless Left places one at a pixel offset.
            const qreal room = width - (line == 0 ? kPageBlockWidth : 0);
            const qreal itemWidth = items.isEmpty() ? room : room / items.size();
            for (int i = 0; i < items.size(); ++i) {
                const LayoutItem &item = *items.at(i);
                const qreal x = item.Left >= 0 ? unitsFromPixels(item.Left) : i * itemWidth;
                drawItem(c, item, itemValue(item), x, line * lineHeight, itemWidth, lineHeight, kFooter);
            }
        }
        // The count comes from QRLabCount, which prepare fills; with PageCountShown off, the page
        // number prints alone.
        const QString page = PageCountShown ? QStringLiteral("第 %1 页  共 %2 页")
                                                  .arg(c.pageNumber())
                                                  .arg(Labels.value(QStringLiteral("QRLabCount")))
                                            : QStringLiteral("第 %1 页").arg(c.pageNumber());
        c.addText(QRectF(width - kPageBlockWidth, 0, kPageBlockWidth, lineHeight), page,
                  style(9.5, false, Qt::AlignRight | Qt::AlignVCenter));
        if (totalLine >= 0) {
            // the page's total and the grand total on a line of their own below the footer items
            const qreal half = (width - kPageBlockWidth) / 2;
            c.addText(QRectF(0, totalLine * lineHeight, half, lineHeight),
                      PageTotalCaption + Field::valueText(Money::round(c.pageTotal(PageTotalField))),
                      kFooter);
            c.addText(QRectF(half, totalLine * lineHeight, half, lineHeight),
                      GrandTotalCaption + Labels.value(QStringLiteral("QRLabZJ")), kFooter);
        }
    };
    report.setPageFooter(footer);

    return report.build();
}

// --- the layouts -----------------------------------------------------------------------------------

namespace {

// Caption is the text drawn, Field names a header field (looked up upper-cased) and ValueName a
// Labels entry. The caption and value names are also what item() searches.
LayoutItem headerItem(const QString &captionName, const QString &caption, const QString &valueName,
                      const QString &field)
{
    LayoutItem item;
    item.CaptionName = captionName;
    item.Caption = caption;
    item.ValueName = valueName;
    item.Field = field;
    return item;
}

// A value-only item: it has no caption and takes its text from Labels under labelName.
LayoutItem dateItem(const QString &labelName)
{
    return headerItem(QString(), QString(), labelName, QString());
}

// The columns every document of SB_RCK000 begins with, up to the amount.
QList<LayoutColumn> leadingColumns(const QString &amountHeading)
{
    return {{QStringLiteral("资 产 名 称"), QStringLiteral("ZWPM00"), 2.2},
            {QStringLiteral("规  格"), QStringLiteral("GG0000"), 1.2},
            {QStringLiteral("型 号"), QStringLiteral("XH0000"), 1.1},
            {QStringLiteral("单 位"), QStringLiteral("JLDW00"), 0.6},
            {QStringLiteral("单 价"), QStringLiteral("DJ0000"), 1.0},
            {QStringLiteral("数 量"), QStringLiteral("SL0000"), 0.7},
            {amountHeading, QStringLiteral("ZJE000"), 1.2}};
}

// Shared start of the layouts built on leadingColumns, with three header items: the type bound to
// RCLXMC, a label-only item in the middle and the number bound to RCKDH0.
StockDocLayout documentLayout(const QString &objectName, const QString &caption, const QString &title,
                              const QString &typeCaption, const QString &numberCaption,
                              const QString &dateLabel)
{
    StockDocLayout layout;
    layout.ObjectName = objectName;
    layout.Caption = caption;
    layout.Title = title;
    layout.HeaderItems = {
        headerItem(QString(), typeCaption, QStringLiteral("QRDBText10"), QStringLiteral("RCLXMC")),
        dateItem(dateLabel),
        headerItem(QString(), numberCaption, QStringLiteral("QRDBText11"), QStringLiteral("RCKDH0"))};
    return layout;
}

} // namespace

// Every variant gets a summary with the categories label; only variant "2" adds the amount in
// words.
StockDocLayout TFrmSB_RKDDY(const QString &variant)
{
    StockDocLayout layout =
        documentLayout(QStringLiteral("FrmSB_RKDDY"), QStringLiteral("入库单打印"),
                       QStringLiteral("固 定 资 产 增 加 报 告 单"), QStringLiteral("入库类型:____________"),
                       QStringLiteral("入库单号:____________"), QStringLiteral("QRLabel1"));
    layout.Columns = leadingColumns(QStringLiteral("金  额"));
    layout.Columns << LayoutColumn{QStringLiteral("发票号"), QStringLiteral("FPH000"), 1.2}
                   << LayoutColumn{QStringLiteral("合同号"), QStringLiteral("HTH000"), 1.2};
    layout.FooterItems = {
        headerItem(QStringLiteral("QRLabel29"), QStringLiteral("审批:"), QString(), QString()),
        headerItem(QString(), QStringLiteral("会计:"), QStringLiteral("QRLabel30"), QString()),
        headerItem(QString(), QStringLiteral("验收:"), QString(), QStringLiteral("YSRXM0")),
        headerItem(QString(), QStringLiteral("采购："), QString(), QStringLiteral("CBRXM0"))};
    layout.HeaderHeight = 117;
    layout.DetailHeight = 27;
    layout.FooterHeight = 31;
    layout.SummaryHeight = 25;
    layout.HasSummary = true;
    layout.SummaryShowsCategories = true;
    layout.SummaryShowsWords = variant == QLatin1String("2");
    return layout;
}

// Only variant "2" has a summary band, and only there does it take room from the rows.
StockDocLayout TFrmSB_CKDDY(const QString &variant)
{
    StockDocLayout layout =
        documentLayout(QStringLiteral("FrmSB_CKDDY"), QStringLiteral("出库单打印"),
                       QStringLiteral("出   库   单"), QStringLiteral("出库类型:____________"),
                       QStringLiteral("出库单号:___________"), QStringLiteral("QRLabel2"));
    layout.Columns = leadingColumns(QStringLiteral("金  额"));
    layout.Columns << LayoutColumn{QStringLiteral("卡片号"), QStringLiteral("DAH000"), 1.8}
                   << LayoutColumn{QStringLiteral("入库单号"), QStringLiteral("RKDH00"), 1.1};
    layout.FooterItems = {
        headerItem(QString(), QStringLiteral("领用人:"), QString(), QStringLiteral("CBRXM0")),
        headerItem(QString(), QStringLiteral("领用科室:"), QString(), QStringLiteral("SYBMMC")),
        headerItem(QString(), QStringLiteral("保管人:"), QString(), QStringLiteral("BGYXM0")),
        headerItem(QString(), QStringLiteral("记账人:"), QString(), QStringLiteral("SHRXM0"))};
    layout.HeaderHeight = 111;
    layout.FooterHeight = 23;
    // Outside variant "2" the summary takes no room.
    layout.DetailHeight = 30;
    layout.SummaryHeight = variant == QLatin1String("2") ? 25 : 0;
    layout.HasSummary = variant == QLatin1String("2");
    layout.SummaryShowsWords = variant == QLatin1String("2");
    return layout;
}

namespace {

// The signature footer shared by TFrmSB_THDDY, TFrmSB_TKDDY and TFrmSB_WDDDY; only the second and
// third captions differ between them.
QList<LayoutItem> returnFooter(const QString &departmentCaption, const QString &keeperCaption)
{
    return {headerItem(QString(), QStringLiteral("采购人："), QString(), QStringLiteral("CBRXM0")),
            headerItem(QString(), departmentCaption, QString(), QStringLiteral("SYBMMC")),
            headerItem(QString(), keeperCaption, QString(), QStringLiteral("BGYXM0")),
            headerItem(QString(), QStringLiteral("记账人:"), QString(), QStringLiteral("SHRXM0"))};
}

} // namespace

StockDocLayout TFrmSB_THDDY()
{
    StockDocLayout layout =
        documentLayout(QStringLiteral("FrmSB_THDDY"), QStringLiteral("退货单打印"),
                       QStringLiteral("退   货   单"), QStringLiteral("退货类型:______________"),
                       QStringLiteral("退货单号:__________"), QStringLiteral("QRLabel3"));
    layout.Columns = leadingColumns(QStringLiteral("金 额"));
    layout.Columns << LayoutColumn{QStringLiteral("卡片号"), QStringLiteral("DAH000"), 1.8}
                   << LayoutColumn{QStringLiteral("入库单号"), QStringLiteral("RKDH00"), 1.1}
                   << LayoutColumn{QStringLiteral("发票号"), QStringLiteral("FPH000"), 1.0}
                   << LayoutColumn{QStringLiteral("合同号"), QStringLiteral("HTH000"), 1.0};
    layout.FooterItems = returnFooter(QStringLiteral("申请科室："), QStringLiteral("验收人:"));
    layout.HeaderHeight = 114;
    layout.DetailHeight = 30;
    layout.FooterHeight = 22;
    return layout;
}

StockDocLayout TFrmSB_TKDDY()
{
    StockDocLayout layout =
        documentLayout(QStringLiteral("FrmSB_TKDDY"), QStringLiteral("退库单打印"),
                       QStringLiteral("退   库   单"), QStringLiteral("退库类型:___________"),
                       QStringLiteral("退库单号:__________"), QStringLiteral("QRLabel4"));
    layout.Columns = leadingColumns(QStringLiteral("金  额"));
    layout.Columns << LayoutColumn{QStringLiteral("卡片号"), QStringLiteral("DAH000"), 1.8}
                   << LayoutColumn{QStringLiteral("出库单号"), QStringLiteral("CKDH00"), 1.1};
    layout.FooterItems = returnFooter(QStringLiteral("申请科室:"), QStringLiteral("保管人:"));
    // The title, header items and column headings print on the first page only.
    layout.TitleFirstPageOnly = true;
    layout.HeaderHeight = 105;
    layout.DetailHeight = 30;
    layout.FooterHeight = 21;
    return layout;
}

StockDocLayout TFrmSB_WDDDY()
{
    StockDocLayout layout =
        documentLayout(QStringLiteral("FrmSB_WDDDY"), QStringLiteral("外调单打印"),
                       QStringLiteral("外  调   单"), QStringLiteral("外调类型:______________"),
                       QStringLiteral("外调单号:__________"), QStringLiteral("QRLabel3"));
    layout.Columns = leadingColumns(QStringLiteral("金 额"));
    layout.Columns << LayoutColumn{QStringLiteral("卡片号"), QStringLiteral("DAH000"), 1.8};
    layout.FooterItems = returnFooter(QStringLiteral("申请科室："), QStringLiteral("验收人:"));
    layout.HeaderHeight = 114;
    layout.DetailHeight = 30;
    layout.FooterHeight = 22;
    return layout;
}

// Built without documentLayout: its header shows the departments, reason and number from the
// query, and its columns use their own field names.
StockDocLayout TFrmSB_DBDDY()
{
    StockDocLayout layout;
    layout.ObjectName = QStringLiteral("FrmSB_DBDDY");
    layout.Caption = QStringLiteral("调拨单打印");
    layout.Title = QStringLiteral("调 拨 单");
    layout.HeaderItems = {
        headerItem(QString(), QStringLiteral("调出科室:"), QString(), QStringLiteral("YKSMC0")),
        headerItem(QString(), QStringLiteral("调入科室:"), QString(), QStringLiteral("XKSMC0")),
        headerItem(QString(), QStringLiteral("调拨原因"), QString(), QStringLiteral("DBYY00")),
        headerItem(QString(), QStringLiteral("调拨单号:"), QString(), QStringLiteral("DBDH00"))};
    layout.Columns = {{QStringLiteral("卡片号"), QStringLiteral("DAH000"), 1.8},
                      {QStringLiteral("资 产 名 称"), QStringLiteral("SBMC00"), 2.2},
                      {QStringLiteral("规  格"), QStringLiteral("SBGG00"), 1.2},
                      {QStringLiteral("型号"), QStringLiteral("SBXH00"), 1.1},
                      {QStringLiteral("单价"), QStringLiteral("SBDJ00"), 1.0},
                      {QStringLiteral("数量"), QStringLiteral("SBSL00"), 0.7},
                      {QStringLiteral("金 额"), QStringLiteral("SBJE00"), 1.2},
                      {QStringLiteral("入库日期"), QStringLiteral("SBRKRQ"), 1.1}};
    LayoutItem approver = headerItem(QString(), QStringLiteral("批准人:__________"), QString(), QString());
    LayoutItem accountant = headerItem(QStringLiteral("QRLabel19"), QStringLiteral("会计人:"),
                                       QStringLiteral("QRDBText14"), QStringLiteral("SPRXM0"));
    LayoutItem inHead =
        headerItem(QString(), QStringLiteral("调入科室负责人:"), QString(), QStringLiteral("XFZRXM"));
    LayoutItem reviewed =
        headerItem(QString(), QStringLiteral("审核日期:"), QString(), QStringLiteral("DBSPRQ"));
    LayoutItem printed = headerItem(QString(), QString(), QStringLiteral("qrlbDYRQ"), QString());
    // These three items go on the second footer line, so the footer has two lines, each half the
    // band height and at most 60 units.
    inHead.Line = reviewed.Line = printed.Line = 1;
    layout.FooterItems = {
        headerItem(QString(), QStringLiteral("调出科室负责人:"), QString(), QStringLiteral("YFZRXM")),
        approver,
        headerItem(QString(), QStringLiteral("保管人:"), QString(), QStringLiteral("XBGRXM")),
        accountant,
        inHead,
        reviewed,
        printed};
    layout.AmountField = QStringLiteral("SBJE00");
    layout.FillerRows = false; // one row per asset, no total row
    layout.HeaderHeight = 113;
    layout.DetailHeight = 30;
    layout.FooterHeight = 54;
    return layout;
}

// Variant "2" trades five pixels of row height for a summary with the amount in words.
StockDocLayout TFrmSB_BFDDY(const QString &variant)
{
    StockDocLayout layout;
    layout.ObjectName = QStringLiteral("FrmSB_BFDDY");
    layout.Caption = QStringLiteral("报废单打印");
    layout.Title = QStringLiteral("固 定 资 产 减 少 报 告 单");
    layout.HeaderItems = {
        headerItem(QString(), QStringLiteral("减少类型:____________"), QStringLiteral("QRLabel5"), QString()),
        headerItem(QString(), QStringLiteral("报废科室："), QStringLiteral("q_bfks"), QString()),
        headerItem(QString(), QStringLiteral("报废日期："), QStringLiteral("q_bfrq"), QString()),
        headerItem(QString(), QStringLiteral("报废单号:_________"), QStringLiteral("q_bfdh"), QString())};
    // A fixed Labels value fills the type item, which has no query field.
    layout.Labels.insert(QStringLiteral("QRLabel5"), QStringLiteral("资产报废"));
    layout.Columns = {{QStringLiteral("卡片号"), QStringLiteral("DAH000"), 1.8},
                      {QStringLiteral("资 产 名 称"), QStringLiteral("SBMC00"), 2.2},
                      {QStringLiteral("规  格"), QStringLiteral("SBGG00"), 1.2},
                      {QStringLiteral("型 号"), QStringLiteral("SBXH00"), 1.1},
                      {QStringLiteral("单位"), QStringLiteral("SBDW00"), 0.6},
                      {QStringLiteral("单 价"), QStringLiteral("SBDJ00"), 1.0},
                      {QStringLiteral("数量"), QStringLiteral("SBSL00"), 0.6},
                      {QStringLiteral("金  额"), QStringLiteral("SBJE00"), 1.2},
                      {QStringLiteral("入库时间"), QStringLiteral("SBRKRQ"), 1.1}};
    layout.FooterItems = {
        headerItem(QString(), QStringLiteral("审 批:"), QStringLiteral("QRDBText7"), QString()),
        headerItem(QStringLiteral("QRLabel1"), QStringLiteral("会 计:"), QStringLiteral("q_kj"), QString()),
        headerItem(QStringLiteral("QRLabel18"), QStringLiteral("验 收:"), QStringLiteral("QRDBText13"),
                   QString()),
        headerItem(QStringLiteral("QRLabel19"), QStringLiteral("科室负责人："), QStringLiteral("q_kshzr"),
                   QString()),
        headerItem(QStringLiteral("QRLabel31"), QStringLiteral("制单："), QStringLiteral("QrlZDR"),
                   QString())};
    layout.AmountField = QStringLiteral("SBJE00");
    layout.TotalMainLinesOnly = false; // every scrap row is an asset of its own
    layout.HeaderHeight = 111;
    layout.FooterHeight = 23;
    // Outside variant "2" the summary takes no room and the rows are higher.
    const bool words = variant == QLatin1String("2");
    layout.DetailHeight = words ? 25 : 30;
    layout.SummaryHeight = words ? 25 : 0;
    layout.HasSummary = words;
    layout.SummaryShowsWords = words;
    return layout;
}

// Four summed fields: the total row shows a total under each of those amount columns. The first of
// them, ZMJE00, sets the column widened for the grand total.
StockDocLayout TfrmSB_PDYKBDY()
{
    StockDocLayout layout;
    layout.ObjectName = QStringLiteral("frmSB_PDYKBDY");
    layout.Caption = QStringLiteral("盘点表打印");
    layout.Title = QStringLiteral("固 定 资 产 盘 点 表");
    layout.HeaderItems = {
        headerItem(QString(), QStringLiteral("盘点科室:"), QStringLiteral("QRLabKS"), QString()),
        headerItem(QString(), QStringLiteral("盘点日期:"), QStringLiteral("QRLabRQ"), QString()),
        headerItem(QString(), QStringLiteral("盘点时间:"), QStringLiteral("QRLabSJ"), QString())};
    layout.Columns = {{QStringLiteral("卡片号"), QStringLiteral("DAH000"), 1.6},
                      {QStringLiteral("资 产 名 称"), QStringLiteral("SBMC00"), 2.0},
                      {QStringLiteral("规格"), QStringLiteral("GG0000"), 1.0},
                      {QStringLiteral("型号"), QStringLiteral("XH0000"), 1.0},
                      {QStringLiteral("单位"), QStringLiteral("JLDW00"), 0.5},
                      {QStringLiteral("账面数"), QStringLiteral("ZMSL00"), 0.6},
                      {QStringLiteral("账面金额"), QStringLiteral("ZMJE00"), 1.1},
                      {QStringLiteral("实际数"), QStringLiteral("SJSL00"), 0.6},
                      {QStringLiteral("实际金额"), QStringLiteral("SJJE00"), 1.1},
                      {QStringLiteral("盈亏数"), QStringLiteral("YKSL00"), 0.6},
                      {QStringLiteral("盘盈金额"), QStringLiteral("PYJE00"), 1.1},
                      {QStringLiteral("盘亏金额"), QStringLiteral("PKJE00"), 1.1}};
    layout.FooterItems = {
        headerItem(QString(), QStringLiteral("打印日期："), QStringLiteral("QRLabDYRQ"), QString()),
        headerItem(QString(), QStringLiteral("主管："), QString(), QString()),
        headerItem(QString(), QStringLiteral("仓管："), QString(), QString()),
        headerItem(QString(), QStringLiteral("盘点人："), QString(), QString())};
    layout.SumFields = {QStringLiteral("ZMJE00"), QStringLiteral("SJJE00"), QStringLiteral("PYJE00"),
                        QStringLiteral("PKJE00")};
    // Lines whose LXBZ00 is not "1" are not main, so they stay out of the totals whenever
    // TotalMainLinesOnly holds.
    layout.MainFlagField = QStringLiteral("LXBZ00");
    // With FillerRows set, an empty query still prints one page ending in a total row.
    layout.TotalWithoutLines = true;
    // A4 portrait
    layout.PageWidth = 210;
    layout.PageLength = 297;
    layout.HeaderHeight = 130;
    layout.DetailHeight = 27;
    layout.FooterHeight = 31;
    return layout;
}

namespace {

// The counting sheets' signature line: with allSignatures the seven captions, else the first three
// and the print date moved left to fill the line.
QList<LayoutItem> countingFooter(bool allSignatures)
{
    QList<LayoutItem> items{
        headerItem(QString(), QStringLiteral("打印日期："), QStringLiteral("QRLabDYRQ"), QString())};
    QStringList captions{QStringLiteral("主管："), QStringLiteral("仓管："), QStringLiteral("盘点人：")};
    if (allSignatures)
        captions << QStringLiteral("监盘人：") << QStringLiteral("科主任：") << QStringLiteral("财务：")
                 << QStringLiteral("院长：");
    for (const QString &caption : captions)
        items << headerItem(QString(), caption, QString(), QString());
    return items;
}

// Shared base of the counting sheets: one header item for the department label, eight columns and
// the counting footer. YZ0000 is the summed and widened amount.
StockDocLayout countingLayout(const QString &objectName, bool allSignatures)
{
    StockDocLayout layout;
    layout.ObjectName = objectName;
    layout.Caption = QStringLiteral("固定资产盘点打印");
    layout.Title = QStringLiteral("固 定 资 产 盘 点 表");
    layout.HeaderItems = {
        headerItem(QString(), QStringLiteral("盘点科室:"), QStringLiteral("QRLabKS"), QString())};
    layout.Columns = {{QStringLiteral("卡片号"), QStringLiteral("DAH000"), 1.6},
                      {QStringLiteral("资 产 名 称"), QStringLiteral("SBMC00"), 2.2},
                      {QStringLiteral("规  格"), QStringLiteral("GG0000"), 1.1},
                      {QStringLiteral("型 号"), QStringLiteral("XH0000"), 1.1},
                      {QStringLiteral("单位"), QStringLiteral("JLDW00"), 0.5},
                      {QStringLiteral("单 价"), QStringLiteral("YZ0000"), 1.1},
                      {QStringLiteral("账面数"), QStringLiteral("SL0000"), 0.6},
                      {QStringLiteral("盘点数"), QStringLiteral("SJSL00"), 0.6}};
    layout.FooterItems = countingFooter(allSignatures);
    // As the first summed field, YZ0000 feeds both the total row and the width reserved for it in
    // columnEdges.
    layout.AmountField = QStringLiteral("YZ0000");
    layout.HeaderHeight = 117;
    layout.DetailHeight = 27;
    layout.FooterHeight = 31;
    return layout;
}

} // namespace

// Adds to the base layout the total-only page for an empty query.
StockDocLayout TFrmSB_BZPDDY(bool allSignatures)
{
    StockDocLayout layout = countingLayout(QStringLiteral("FrmSB_BZPDDY"), allSignatures);
    layout.TotalWithoutLines = true;
    return layout;
}

// Groups lines by BMMC00, and each page's header names its group through the QRLabKS item. Without
// filler rows, no total row is ever drawn.
StockDocLayout TFrmSB_BZPDDYQY(bool allSignatures)
{
    StockDocLayout layout = countingLayout(QStringLiteral("FrmSB_BZPDDYQY"), allSignatures);
    layout.FillerRows = false;
    layout.GroupField = QStringLiteral("BMMC00");
    layout.GroupLabel = QStringLiteral("QRLabKS");
    layout.PageCountShown = false;
    return layout;
}

// Swaps in its own columns. byPostingDate relabels the JLDW00 column and makes the last column
// show RZRQ00 under the same heading.
StockDocLayout TFrmSB_HZPDDYQY(bool allSignatures, bool byPostingDate)
{
    StockDocLayout layout = countingLayout(QStringLiteral("FrmSB_HZPDDYQY"), allSignatures);
    layout.Columns = {
        {QStringLiteral("存放地点"), QStringLiteral("BMMC00"), 1.4},
        {QStringLiteral("资 产 名 称"), QStringLiteral("SBMC00"), 2.2},
        {QStringLiteral("规  格"), QStringLiteral("GG0000"), 1.1},
        {QStringLiteral("型 号"), QStringLiteral("XH0000"), 1.1},
        {byPostingDate ? QStringLiteral("入帐日期") : QStringLiteral("单 位"), QStringLiteral("JLDW00"), 0.6},
        {QStringLiteral("单 价"), QStringLiteral("YZ0000"), 1.1},
        {QStringLiteral("账面数"), QStringLiteral("SL0000"), 0.6},
        {QStringLiteral("账面金额"), QStringLiteral("JE0000"), 1.2},
        {QStringLiteral("盘点数"), byPostingDate ? QStringLiteral("RZRQ00") : QStringLiteral("SJSL00"), 0.8}};
    layout.FillerRows = false;
    layout.GroupField = QStringLiteral("BMMC00");
    layout.GroupLabel = QStringLiteral("QRLabKS");
    layout.PageCountShown = false;
    // Each line adds its HJJE00 to the page total, which prints with the QRLabZJ grand total on a
    // footer line of its own.
    layout.PageTotalField = QStringLiteral("HJJE00");
    layout.PageTotalCaption = QStringLiteral("合计账面金额:");
    layout.GrandTotalCaption = QStringLiteral("总计：");
    layout.FooterHeight = 58;
    // All signatures move onto the first line, so the footer has two lines and the totals take the
    // lower half of the 58-pixel band.
    for (LayoutItem &item : layout.FooterItems)
        item.Line = 0;
    return layout;
}

// No header items, so the header draws only the label, title and column headings; the band heights
// are not set here.
StockDocLayout TFrmSB_GDZCMX()
{
    StockDocLayout layout;
    layout.ObjectName = QStringLiteral("FrmSB_GDZCMX");
    layout.Caption = QStringLiteral("固定资产明细表打印");
    layout.Title = QStringLiteral("固 定 资 产 明 细 表");
    layout.Columns = {{QStringLiteral("资产分类"), QStringLiteral("SBLBMC"), 1.2},
                      {QStringLiteral("卡片号"), QStringLiteral("DAH000"), 1.3},
                      {QStringLiteral("资 产 名 称"), QStringLiteral("SBMC00"), 1.8},
                      {QStringLiteral("规  格"), QStringLiteral("GG0000"), 0.9},
                      {QStringLiteral("型 号"), QStringLiteral("XH0000"), 0.9},
                      {QStringLiteral("单 位"), QStringLiteral("JLDW00"), 0.5},
                      {QStringLiteral("数量"), QStringLiteral("SL0000"), 0.5},
                      {QStringLiteral("原 值"), QStringLiteral("FTJE00"), 1.1},
                      {QStringLiteral("使用科室"), QStringLiteral("BMMC00"), 1.1},
                      {QStringLiteral("交用日期"), QStringLiteral("QYRQ00"), 0.9},
                      {QStringLiteral("入账日期"), QStringLiteral("RZRQ00"), 0.9},
                      {QStringLiteral("状态"), QStringLiteral("SYZTMC"), 0.7}};
    layout.FooterItems = {
        headerItem(QString(), QStringLiteral("制表日期："), QStringLiteral("QRLabDYRQ"), QString()),
        headerItem(QString(), QStringLiteral("审核人："), QString(), QString()),
        headerItem(QString(), QStringLiteral("制表人："), QStringLiteral("QRLabZBR"), QString())};
    layout.AmountField = QStringLiteral("FTJE00");
    layout.TotalMainLinesOnly = false;
    layout.TotalWithoutLines = true;
    // A custom sheet in millimetres, wider than it is long.
    layout.PageWidth = 240;
    layout.PageLength = 280;
    return layout;
}
