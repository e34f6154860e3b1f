// Template pages: forms over the detail rows with headers, footers, fill rows, rules and group lines,
// merged headers, column windows, spread labels, label sheets, and the printed PDF read back.
#include "PdfTools.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "ReportRenderer.h"
#include "TemplateFixture.h"
#include "Unit_TplObj.h"
#include "Unit_Tpl_Render.h"

#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace TemplateFixture;

namespace {

// Grid area: left 100, top 300, 1800 wide; one header row of 100 and 20 body rows of 100.
const QRect kArea(100, 300, 1800, 2100);
// The body top is the grid top of 300 plus one header row of 100. horizontalLines keeps only lines
// strictly below the y it is given, so the rule at the header's foot is never counted.
constexpr int kBodyTop = 400;
constexpr int kRow = 100;

// The renderer is built over *tpl. The unique_ptr keeps that object at one address when Rendered
// is moved out of render(), and declaring renderer after tpl destroys the renderer first.
struct Rendered
{
    std::unique_ptr<TPrintTemplate> tpl = std::make_unique<TPrintTemplate>();
    std::unique_ptr<TplRenderer> renderer;
    // Valid only after render() has set renderer.
    const ReportDocument &document() const { return renderer->document(); }
};

// Opens the template under system code G and renders every page. A failed load aborts the whole
// test run through qFatal. Any parameter dialog opens inside this call, so its script must be set
// up beforehand.
Rendered render(int templateId)
{
    Rendered r;
    if (!r.tpl->Open({}, templateId, QStringLiteral("G")))
        qFatal("template %d did not load", templateId);
    r.renderer = std::make_unique<TplRenderer>(*r.tpl);
    r.renderer->RenderDocument();
    return r;
}

// Counts, on each page, the texts beginning with 物品, which are the detail rows because every item
// is named 物品N.
QList<int> rowsPerPage(const ReportDocument &document)
{
    QList<int> result;
    for (int i = 0; i < document.pageCount(); ++i)
        result << int(textsStartingWith(document, i, QStringLiteral("物品")).size());
    return result;
}

// Heights (y) of the horizontal lines of a pen width on a page, below a y.
QList<qreal> horizontalLines(const ReportPage &page, qreal width, qreal below)
{
    QList<qreal> ys;
    for (const PageItem &item : page.items()) {
        if (const auto *line = std::get_if<LineItem>(&item)) {
            // Only exactly horizontal lines of exactly the given pen width count, and only
            // strictly below the given y. Sorting makes the result independent of drawing order.
            if (line->from.y() == line->to.y() && line->from.y() > below && line->pen.width == width)
                ys << line->from.y();
        }
    }
    std::sort(ys.begin(), ys.end());
    return ys;
}

QList<TextItem> textItems(const ReportPage &page, const QString &text)
{
    QList<TextItem> result;
    for (const PageItem &item : page.items()) {
        // The whole text must match, so a cell containing more text is not returned. Results come
        // back in page item order.
        if (const auto *t = std::get_if<TextItem>(&item); t && t->text == text)
            result << *t;
    }
    return result;
}

// The standard list: title label, page number, and a grid of name and quantity over TST_ITEMS.
void listTemplate(HisConnection &db, int id, const QString &sql, const QVariantHash &gridExtra = {})
{
    // No paper size is passed here. The first test finds a page of 2100 by 2970.
    addTemplate(db, id, QStringLiteral("库存清单"), QString());
    addLabel(db, id, 1, QStringLiteral("库存清单"), QString(), QRect(100, 100, 1800, 100));
    // The XT_PAGE label prints 第n页 on page n, as the first test checks.
    addLabel(db, id, 2, QString(), QStringLiteral("XT_PAGE"), QRect(1500, 200, 400, 80));
    // gridExtra adds grid fields such as F_Interval, F_FillAll or F_MasterField. The caller
    // commits afterwards.
    addGrid(db, id, 1, sql, kArea, kRow, kRow, gridExtra);
    addColumn(db, id, 1, 0, QStringLiteral("名称"), QStringLiteral("NAME"), 600);
    addColumn(db, id, 1, 1, QStringLiteral("数量"), QStringLiteral("QTY"), 300);
}

} // namespace

class TestTplRender : public QObject
{
    Q_OBJECT

private slots:
    // "G" is the system code render() opens every template under.
    void init() { LoginState.SystemCode = QStringLiteral("G"); }

    void formPagesRepeatHeaderAndLabels()
    {
        TestDatabase database;
        createItems(database.db(), 45);
        listTemplate(database.db(), 1, QStringLiteral("select NAME, QTY from TST_ITEMS order by ID"));
        commit(database.db());
        const Rendered r = render(1);
        // Page 3 holds the last five rows, beginning at 物品41.
        QCOMPARE(rowsPerPage(r.document()), QList<int>({20, 20, 5}));
        for (int i = 0; i < 3; ++i) {
            const QStringList texts = pageTexts(r.document(), i);
            QVERIFY(texts.contains(QStringLiteral("库存清单")));
            QVERIFY(texts.contains(QStringLiteral("名称")));
            QVERIFY(texts.contains(QStringLiteral("第%1页").arg(i + 1)));
        }
        QCOMPARE(textsStartingWith(r.document(), 2, QStringLiteral("物品")).first(),
                 QStringLiteral("物品41"));
        const QSizeF paper = r.document().pageSetup().paperSize();
        QCOMPARE(paper, QSizeF(2100, 2970));
    }

    void pageAndTotalFooters()
    {
        TestDatabase database;
        createItems(database.db(), 45);
        addTemplate(database.db(), 2, QStringLiteral("合计"), QString());
        addGrid(database.db(), 2, 1, QStringLiteral("select NAME, ID, QTY from TST_ITEMS order by ID"), kArea,
                kRow, kRow);
        // With F_ColPageType "2" every page ends in a subtotal, and the last page also in a total.
        // F_ColDataName gives the two captions printed in the name column, split at the bar.
        addColumn(database.db(), 2, 1, 0, QStringLiteral("名称"), QStringLiteral("NAME"), 600,
                  {{QStringLiteral("F_ColPageType"), QStringLiteral("2")},
                   {QStringLiteral("F_ColDataName"), QStringLiteral("本页小计|总计")}});
        // F_ColDataType "1" counts the rows and "2" sums them.
        addColumn(database.db(), 2, 1, 1, QStringLiteral("行数"), QStringLiteral("ID"), 300,
                  {{QStringLiteral("F_ColPageType"), QStringLiteral("2")},
                   {QStringLiteral("F_ColDataType"), QStringLiteral("1")}});
        addColumn(database.db(), 2, 1, 2, QStringLiteral("数量"), QStringLiteral("QTY"), 300,
                  {{QStringLiteral("F_ColPageType"), QStringLiteral("2")},
                   {QStringLiteral("F_ColDataType"), QStringLiteral("2")}});
        commit(database.db());
        const Rendered r = render(2);
        // The footer takes the place of one row on each full page.
        QCOMPARE(rowsPerPage(r.document()), QList<int>({19, 19, 7}));
        // QTY of item N is N. Page 1 sums 1 to 19 = 190, page 2 sums 20 to 38 = 551, page 3 sums
        // 39 to 45 = 294, and the total 1 to 45 = 1035. Page 3 holds its 7 rows plus both footers.
        QCOMPARE(pageTexts(r.document(), 0).mid(pageTexts(r.document(), 0).size() - 3),
                 QStringList({QStringLiteral("本页小计"), QStringLiteral("19"), QStringLiteral("190")}));
        QCOMPARE(pageTexts(r.document(), 1).mid(pageTexts(r.document(), 1).size() - 3),
                 QStringList({QStringLiteral("本页小计"), QStringLiteral("19"), QStringLiteral("551")}));
        QCOMPARE(pageTexts(r.document(), 2).mid(pageTexts(r.document(), 2).size() - 6),
                 QStringList({QStringLiteral("本页小计"), QStringLiteral("7"), QStringLiteral("294"),
                              QStringLiteral("总计"), QStringLiteral("45"), QStringLiteral("1035")}));
    }

    void footerExpressionOverTheSums()
    {
        TestDatabase database;
        createItems(database.db(), 4);
        addTemplate(database.db(), 3, QStringLiteral("金额"), QString());
        addGrid(database.db(), 3, 1,
                QStringLiteral("select QTY, PRICE, QTY*PRICE JE from TST_ITEMS order by ID"), kArea, kRow,
                kRow);
        addColumn(database.db(), 3, 1, 0, QStringLiteral("数量"), QStringLiteral("QTY"), 300,
                  {{QStringLiteral("F_ColPageType"), QStringLiteral("1")},
                   {QStringLiteral("F_ColDataType"), QStringLiteral("2")}});
        addColumn(database.db(), 3, 1, 1, QStringLiteral("金额"), QStringLiteral("JE"), 300,
                  {{QStringLiteral("F_ColPageType"), QStringLiteral("1")},
                   {QStringLiteral("F_ColDataType"), QStringLiteral("2")}});
        // A footer field of JE/QTY is worked out over the footer sums, 25 / 10 = 2.5. Adding the
        // four row values of 2.5 would give 10 instead.
        addColumn(database.db(), 3, 1, 2, QStringLiteral("均价"), QStringLiteral("JE/QTY"), 300,
                  {{QStringLiteral("F_ColPageType"), QStringLiteral("1")},
                   {QStringLiteral("F_ColDataName"), QStringLiteral("JE/QTY")}});
        commit(database.db());
        const Rendered r = render(3);
        const QStringList texts = pageTexts(r.document(), 0);
        // Quantities 1 to 4 sum to 10, and JE, each QTY × 2.5, sums to 25.
        QCOMPARE(texts.mid(texts.size() - 3),
                 QStringList({QStringLiteral("10"), QStringLiteral("25"), QStringLiteral("2.5")}));
    }

    void fillRowsAndRuleInterval()
    {
        TestDatabase database;
        createItems(database.db(), 12);
        listTemplate(database.db(), 4, QStringLiteral("select NAME, QTY from TST_ITEMS order by ID"),
                     {{QStringLiteral("F_Interval"), 5}});
        listTemplate(database.db(), 5, QStringLiteral("select NAME, QTY from TST_ITEMS order by ID"));
        // F_FillAll "1" pads the 5 data rows with empty rows until all 20 body rows are filled.
        listTemplate(database.db(), 6,
                     QStringLiteral("select NAME, QTY from TST_ITEMS where ID <= 5 order by ID"),
                     {{QStringLiteral("F_FillAll"), QStringLiteral("1")}});
        commit(database.db());

        const Rendered every5 = render(4);
        // 12 rows give rules after rows 5 and 10, at 900 and 1400. Rows 11 and 12 get no width-1
        // rule.
        QCOMPARE(horizontalLines(every5.document().page(0), 1, kBodyTop),
                 QList<qreal>({kBodyTop + 5 * kRow, kBodyTop + 10 * kRow}));
        const Rendered everyRow = render(5);
        // Without an interval, each of the 12 rows gets a width-1 rule beneath it.
        QCOMPARE(horizontalLines(everyRow.document().page(0), 1, kBodyTop).size(), 12);
        // Fill rows rule the body down to its bottom; the bottom border closes it there.
        const Rendered filled = render(6);
        const QList<qreal> rules = horizontalLines(filled.document().page(0), 1, kBodyTop);
        QCOMPARE(rules.size(), 20);
        // QRect::bottom() is top + height - 1 = 2399. The last rule therefore sits at 2400, the
        // foot of row 20 (400 + 20 × 100).
        QCOMPARE(rules.last(), qreal(kArea.bottom() + 1));
        // The closing bottom border is the only width-4 line below the body top.
        QCOMPARE(horizontalLines(filled.document().page(0), 4, kBodyTop),
                 QList<qreal>({qreal(kArea.bottom() + 1)}));
    }

    void groupKeyDrawsLinesWhereItChanges()
    {
        TestDatabase database;
        // createItems gives 7 items whose DEPT changes every 3. Items 1 to 3 are 科室1, 4 to 6 are
        // 科室2 and 7 is 科室3, as detailFollowsTheMasterRecord confirms.
        createItems(database.db(), 7, 3);
        addTemplate(database.db(), 7, QStringLiteral("分组"), QString());
        // Row and column rules are off, so any width-1 line below the body top comes from the
        // group key.
        addGrid(database.db(), 7, 1, QStringLiteral("select NAME, DEPT from TST_ITEMS order by ID"), kArea,
                kRow, kRow,
                {{QStringLiteral("F_PrintHLine"), QStringLiteral("0")},
                 {QStringLiteral("F_PrintVLine"), QStringLiteral("0")}});
        addColumn(database.db(), 7, 1, 0, QStringLiteral("名称"), QStringLiteral("NAME"), 600);
        // The hidden column captioned 打印横线 carries DEPT, and F_ColVisual "0" keeps its text off
        // the page.
        addColumn(database.db(), 7, 1, 1, QStringLiteral("打印横线"), QStringLiteral("DEPT"), 300,
                  {{QStringLiteral("F_ColVisual"), QStringLiteral("0")}});
        commit(database.db());
        const Rendered r = render(7);
        // DEPT changes after rows 3 and 6, giving lines at 700 and 1000. One more line closes the
        // last row, row 7, at 1100.
        QCOMPARE(horizontalLines(r.document().page(0), 1, kBodyTop),
                 QList<qreal>({kBodyTop + 3 * kRow, kBodyTop + 6 * kRow, kBodyTop + 7 * kRow}));
        QVERIFY(!pageTexts(r.document(), 0).contains(QStringLiteral("科室1"))); // the key column is not drawn
    }

    void mergedHeaderCells()
    {
        TestDatabase database;
        createItems(database.db(), 2);
        addTemplate(database.db(), 8, QStringLiteral("表头"), QString());
        // The area is 2200 tall to hold two header rows of 100 plus 20 body rows.
        addGrid(database.db(), 8, 1, QStringLiteral("select QTY, PRICE, NAME from TST_ITEMS"),
                QRect(100, 300, 1800, 2200), kRow, kRow);
        // Captions split at the bar into header rows. The two columns sharing 金额 get one cell over
        // both, and 名称, which has no bar, spans both rows.
        addColumn(database.db(), 8, 1, 0, QStringLiteral("金额|数量"), QStringLiteral("QTY"), 300);
        addColumn(database.db(), 8, 1, 1, QStringLiteral("金额|单价"), QStringLiteral("PRICE"), 300);
        addColumn(database.db(), 8, 1, 2, QStringLiteral("名称"), QStringLiteral("NAME"), 600);
        commit(database.db());
        const Rendered r = render(8);
        const ReportPage &page = r.document().page(0);
        QCOMPARE(textItems(page, QStringLiteral("金额")).size(), 1);
        QCOMPARE(textItems(page, QStringLiteral("名称")).size(), 1);
        QList<QRectF> headerBoxes;
        for (const PageItem &item : page.items()) {
            if (const auto *box = std::get_if<BoxItem>(&item); box && box->fill.isValid())
                headerBoxes << box->rect;
        }
        // Each box is inset 4 from the cell's top and left and 2 from its right and bottom. 金额
        // over x 100 to 700 and y 300 to 400 gives (104, 304, 594, 94). 名称 over 700 to 1300 and
        // 300 to 500 gives (704, 304, 594, 194).
        QCOMPARE(headerBoxes, QList<QRectF>({QRectF(104, 304, 594, 94), QRectF(104, 404, 294, 94),
                                             QRectF(404, 404, 294, 94), QRectF(704, 304, 594, 194)}));
        // Two header rows: the body begins under them.
        QCOMPARE(textItems(page, QStringLiteral("物品1")).first().rect.bottom(), qreal(600));
    }

    void narrowCellsGrowOrShrink()
    {
        TestDatabase database;
        database.db().execScript(QStringLiteral("CREATE TABLE TST_LONG (T TEXT)"));
        insertRow(database.db(), QStringLiteral("TST_LONG"),
                  {{QStringLiteral("T"),
                    QStringLiteral("彩色多普勒超声诊断仪彩色多普勒超声诊断仪彩色多普勒超声诊断仪")}});
        addTemplate(database.db(), 9, QStringLiteral("长文"), QString());
        addGrid(database.db(), 9, 1, QStringLiteral("select T from TST_LONG"), kArea, kRow, kRow);
        // The caption is 很长的标题 eight times over, far wider than the 210-unit column.
        addColumn(database.db(), 9, 1, 0,
                  QString(8, QLatin1Char('x')).replace(QLatin1String("x"), QStringLiteral("很长的标题")),
                  QStringLiteral("T"), 210);
        commit(database.db());
        const Rendered r = render(9);
        const ReportPage &page = r.document().page(0);
        // The body row grew to the lines its text needs.
        const TextItem cell =
            textItems(page, QStringLiteral("彩色多普勒超声诊断仪彩色多普勒超声诊断仪彩色多普勒超声诊断仪"))
                .first();
        // The body text stays at 9 points while its row height grows, unlike the header, whose
        // font shrinks.
        QCOMPARE(cell.style.pointSize, 9.0);
        QVERIFY2(cell.rect.bottom() - kBodyTop > 1.5 * kRow, qPrintable(QString::number(cell.rect.bottom())));
        // The row rule moves down with the cell, so the first rule lies at the grown bottom.
        QCOMPARE(horizontalLines(page, 1, kBodyTop).first(), cell.rect.bottom());
        // The header's height is fixed: its font shrinks to 6 points and the rest is cut.
        const TextItem header =
            textItems(page,
                      QString(8, QLatin1Char('x')).replace(QLatin1String("x"), QStringLiteral("很长的标题")))
                .first();
        QCOMPARE(header.style.pointSize, 6.0);
        QVERIFY(header.style.ellipsis && header.style.wordWrap);
    }

    void wideGridPrintsEveryColumn()
    {
        TestDatabase database;
        createItems(database.db(), 5);
        addTemplate(database.db(), 10, QStringLiteral("宽表"), QString());
        addGrid(database.db(), 10, 1,
                QStringLiteral("select NAME, QTY, PRICE, ID from TST_ITEMS order by ID"), kArea, kRow, kRow);
        // F_ColFixed "1" repeats 名称 on every window. 500 + 800 = 1300 fits the 1800 width, but a
        // second 800 would make 2100, so each window holds one other column.
        addColumn(database.db(), 10, 1, 0, QStringLiteral("名称"), QStringLiteral("NAME"), 500,
                  {{QStringLiteral("F_ColFixed"), QStringLiteral("1")}});
        addColumn(database.db(), 10, 1, 1, QStringLiteral("数量"), QStringLiteral("QTY"), 800);
        addColumn(database.db(), 10, 1, 2, QStringLiteral("单价"), QStringLiteral("PRICE"), 800);
        addColumn(database.db(), 10, 1, 3, QStringLiteral("编号"), QStringLiteral("ID"), 800);
        commit(database.db());
        const Rendered r = render(10);
        // Three windows give three pages, each with the same five rows.
        QCOMPARE(rowsPerPage(r.document()), QList<int>({5, 5, 5}));
        const QStringList captions = {QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("编号")};
        for (int i = 0; i < 3; ++i) {
            const QStringList texts = pageTexts(r.document(), i);
            QVERIFY(texts.contains(QStringLiteral("名称")));
            // Each page shows exactly one of the three other captions, in column order.
            for (int k = 0; k < 3; ++k)
                QCOMPARE(texts.contains(captions.at(k)), k == i);
        }
        QVERIFY(pageTexts(r.document(), 1).contains(QStringLiteral("2.5")));
    }

    void colours()
    {
        // The int is read with its low byte as red and its third byte as blue, the reverse of
        // QColor's 0xRRGGBB. For values with the top bit set, the second argument changes the
        // result: 0x80000012 gives white with true and black without.
        QCOMPARE(TplRenderer::windowsColor(0x0000FF), QColor(Qt::red));
        QCOMPARE(TplRenderer::windowsColor(0xFF0000), QColor(Qt::blue));
        QCOMPARE(TplRenderer::windowsColor(int(0x8000000F), true), QColor(0xF0, 0xF0, 0xF0));
        QCOMPARE(TplRenderer::windowsColor(int(0x80000012), true), QColor(Qt::white));
        QCOMPARE(TplRenderer::windowsColor(int(0x80000012)), QColor(Qt::black));
    }

    void spreadLabel()
    {
        TestDatabase database;
        addTemplate(database.db(), 11, QStringLiteral("分散"), QString());
        // F_Disperse "1" spreads the four characters across the 400-wide label.
        addLabel(database.db(), 11, 1, QStringLiteral("一二三四"), QString(), QRect(100, 100, 400, 80),
                 {{QStringLiteral("F_Disperse"), QStringLiteral("1")}});
        commit(database.db());
        const Rendered r = render(11);
        QList<QRectF> boxes;
        for (const QString &c :
             {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四")}) {
            const QList<TextItem> items = textItems(r.document().page(0), c);
            QCOMPARE(items.size(), 1);
            QVERIFY(items.first().style.alignment & Qt::AlignHCenter);
            boxes << items.first().rect;
        }
        // 400 / 4 = 100 units per character. The boxes start at x 100, 200, 300 and 400, each
        // keeps the label's height of 80, and the text is centred in each.
        QCOMPARE(boxes, QList<QRectF>({QRectF(100, 100, 100, 80), QRectF(200, 100, 100, 80),
                                       QRectF(300, 100, 100, 80), QRectF(400, 100, 100, 80)}));
    }

    void labelSheetOverMasterRecords()
    {
        TestDatabase database;
        createItems(database.db(), 25);
        // F_Model 1 prints one label per master record on a grid of 3 columns by 8 rows, 24 to a
        // page. Here the master SQL yields 25 names.
        addTemplate(database.db(), 12, QStringLiteral("标签"),
                    QStringLiteral("select NAME from TST_ITEMS order by ID"), 210, 297,
                    {{QStringLiteral("F_Model"), 1},
                     {QStringLiteral("F_ModelColCount"), 3},
                     {QStringLiteral("F_ModelRowCount"), 8}});
        addLabel(database.db(), 12, 1, QString(), QStringLiteral("NAME"), QRect(50, 50, 500, 100));
        commit(database.db());
        const Rendered r = render(12);
        // Page 1 holds 24 labels and the 25th goes to page 2.
        QCOMPARE(rowsPerPage(r.document()), QList<int>({24, 1}));
        QStringList all = textsStartingWith(r.document(), 0, QStringLiteral("物品")) +
                          textsStartingWith(r.document(), 1, QStringLiteral("物品"));
        // rowsPerPage counts 24 + 1 names. Twenty-five distinct names mean each record was printed
        // exactly once.
        all.removeDuplicates();
        QCOMPARE(all.size(), 25);
        // The second label of the first row sits one cell (700 units) to the right.
        QCOMPARE(textItems(r.document().page(0), QStringLiteral("物品2")).first().rect.topLeft(),
                 QPointF(750, 50));
        // Labels fill a row of three before going down. 物品4 starts row 2, one cell height of 2970
        // / 8 = 371 lower, at y 421.
        QCOMPARE(textItems(r.document().page(0), QStringLiteral("物品4")).first().rect.topLeft(),
                 QPointF(50, 50 + 2970 / 8));
        QCOMPARE(textItems(r.document().page(1), QStringLiteral("物品25")).first().rect.topLeft(),
                 QPointF(50, 50));
    }

    void detailFollowsTheMasterRecord()
    {
        TestDatabase database;
        createItems(database.db(), 7, 3);
        // The master query yields three departments, and each one gets a page.
        addTemplate(database.db(), 13, QStringLiteral("分科"),
                    QStringLiteral("select distinct DEPT from TST_ITEMS order by DEPT"));
        addLabel(database.db(), 13, 1, QString(), QStringLiteral("DEPT"), QRect(100, 100, 800, 100));
        // F_MasterField "DEPT" limits the grid to rows whose DEPT equals the current master
        // record's.
        addGrid(database.db(), 13, 1, QStringLiteral("select NAME, DEPT from TST_ITEMS order by ID"), kArea,
                kRow, kRow, {{QStringLiteral("F_MasterField"), QStringLiteral("DEPT")}});
        addColumn(database.db(), 13, 1, 0, QStringLiteral("名称"), QStringLiteral("NAME"), 600);
        commit(database.db());
        const Rendered r = render(13);
        // Items 1 to 3, 4 to 6 and 7 fall in 科室1, 科室2 and 科室3, so the pages hold 3, 3 and 1 rows.
        QCOMPARE(rowsPerPage(r.document()), QList<int>({3, 3, 1}));
        for (int i = 0; i < 3; ++i)
            QVERIFY(pageTexts(r.document(), i).contains(QStringLiteral("科室%1").arg(i + 1)));
        QCOMPARE(textsStartingWith(r.document(), 1, QStringLiteral("物品")),
                 QStringList({QStringLiteral("物品4"), QStringLiteral("物品5"), QStringLiteral("物品6")}));
    }

    // A template with a parameter prints the rows its bound query returns for the value chosen.
    void parameterChoosesTheRowsPrinted()
    {
        TestDatabase database;
        createItems(database.db(), 9, 3);
        addTemplate(database.db(), 14, QStringLiteral("科室清单"), QString());
        addLabel(database.db(), 14, 1, QString(), QStringLiteral("CS_DEPT"), QRect(100, 100, 800, 100));
        // Index 1 selects 科室2, which is bound as :DEPT and picks items 4 to 6. The CS_DEPT label
        // prints 二科, so the entries after "||" are the texts shown for the values before it.
        addParam(database.db(), 14, 1, QStringLiteral("DEPT"), 3, 0,
                 QStringLiteral("科室1|科室2|科室3||一科|二科|三科"));
        addGrid(database.db(), 14, 1,
                QStringLiteral("select NAME, QTY from TST_ITEMS where DEPT = :DEPT order by ID"), kArea, kRow,
                kRow);
        addColumn(database.db(), 14, 1, 0, QStringLiteral("名称"), QStringLiteral("NAME"), 600);
        addColumn(database.db(), 14, 1, 1, QStringLiteral("数量"), QStringLiteral("QTY"), 300);
        commit(database.db());

        MessageDialogs::Script script;
        // The parameter dialog opens during render(), so the script is in place before it. The
        // combo box carries the parameter's name, DEPT.
        script.handleDialog([](QDialog &dialog) {
            dialog.findChild<QComboBox *>(QStringLiteral("DEPT"))->setCurrentIndex(1);
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("BtnOk")), Qt::LeftButton);
        });
        const Rendered r = render(14);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("list.pdf"));
        QString error;
        // On failure writePdf fills error, which becomes the failure message.
        QVERIFY2(ReportRenderer::writePdf(r.document(), file, &error), qPrintable(error));
        const QString text = PdfTools::text(file);
        QVERIFY2(text.contains(QStringLiteral("二科")), qPrintable(text));
        for (int i = 4; i <= 6; ++i)
            QVERIFY2(text.contains(QStringLiteral("物品%1").arg(i)), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("物品1\n")) && !text.contains(QStringLiteral("物品7")));
    }
};

QTEST_MAIN(TestTplRender)
#include "tst_tplrender.moc"
