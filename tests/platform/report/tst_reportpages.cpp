// Saved pages (the ".QR" files) read back as they were written and refused when they are not ours,
// and reports laid out as bands of elements.
#include "ReportLayout.h"
#include "ReportPagesFile.h"
#include "ReportText.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds a two-page document whose pages each hold, in this order, a bold text, a plain text, a
// line, a box, an image and a barcode; the tests reach items by these positions 0 to 5, so
// reordering the calls here breaks them.
ReportDocument sampleDocument()
{
    ReportDocument doc;
    PageSetup setup;
    // A custom paper, landscape orientation and uneven margins make the page setup differ from
    // defaults, so a round trip that dropped any of them would be caught.
    setup.paper = PageSetup::customPaper(2100, 1480);
    setup.orientation = QPageLayout::Landscape;
    setup.margins = QMarginsF(100, 80, 100, 80);
    doc.setPageSetup(setup);
    doc.setTitle(QStringLiteral("固定资产台账"));
    for (int p = 0; p < 2; ++p) {
        ReportPage &page = doc.addPage();
        TextStyle bold;
        bold.bold = true;
        bold.pointSize = 14;
        bold.alignment = Qt::AlignRight | Qt::AlignBottom;
        bold.color = QColor(10, 20, 30);
        page.addText(QRectF(0, 0, 500, 60), QStringLiteral("第%1页").arg(p + 1), bold);
        page.addText(QRectF(0, 70, 500, 60), QStringLiteral("合计 1,200.50"), TextStyle());
        // The end point has a negative y, so the file must keep signed coordinates.
        page.addLine(QPointF(0, 140), QPointF(500, -3), LinePen{3, Qt::DashLine, Qt::red});
        BoxItem box;
        box.rect = QRectF(10, 150, 200, 40);
        box.edges = Qt::LeftEdge | Qt::BottomEdge;
        box.fill = QColor(232, 245, 255);
        page.add(box);
        // A 4 by 3 image filled blue; after reading back, only pixel (1, 1) is checked for the
        // colour.
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::blue);
        page.addImage(QRectF(300, 150, 40, 30), image, false);
        page.addBarcode(QRectF(0, 200, 400, 80),
                        BarcodeSymbol::encode(BarcodeType::Code128, QStringLiteral("G0001")));
    }
    return doc;
}

} // namespace

class TestReportPages : public QObject
{
    Q_OBJECT

private slots:
    void pagesReadBackAsWritten()
    {
        const ReportDocument doc = sampleDocument();
        // Round-trips through bytes in memory, so no file or folder is involved.
        const ReportDocument back = ReportPagesFile::fromBytes(ReportPagesFile::toBytes(doc));
        QCOMPARE(back.title(), doc.title());
        QCOMPARE(back.pageCount(), 2);
        QCOMPARE(back.pageSetup().paperSize(), doc.pageSetup().paperSize());
        QCOMPARE(back.pageSetup().margins, doc.pageSetup().margins);
        QCOMPARE(back.pageSetup().orientation, QPageLayout::Landscape);
        for (int p = 0; p < 2; ++p) {
            const auto &items = back.page(p).items();
            QCOMPARE(items.size(), doc.page(p).items().size());
            QCOMPARE(back.page(p).texts(), doc.page(p).texts());
            // std::get throws std::bad_variant_access if the item at that index is of another
            // kind, so this also checks that the item order is kept.
            const auto &title = std::get<TextItem>(items.at(0));
            QCOMPARE(title.rect, QRectF(0, 0, 500, 60));
            QVERIFY(title.style.bold);
            QCOMPARE(title.style.alignment, Qt::AlignRight | Qt::AlignBottom);
            QCOMPARE(title.style.color, QColor(10, 20, 30));
            const auto &line = std::get<LineItem>(items.at(2));
            QCOMPARE(line.to, QPointF(500, -3));
            QCOMPARE(line.pen.style, Qt::DashLine);
            const auto &box = std::get<BoxItem>(items.at(3));
            QCOMPARE(box.edges, Qt::LeftEdge | Qt::BottomEdge);
            QCOMPARE(box.fill, QColor(232, 245, 255));
            QCOMPARE(std::get<ImageItem>(items.at(4)).image.pixelColor(1, 1), QColor(Qt::blue));
            const auto &code = std::get<BarcodeItem>(items.at(5));
            QCOMPARE(code.symbol->data(), QStringLiteral("G0001"));
            // The bars are compared with the original barcode's bars, not re-encoded here, so the
            // read symbol must carry the same bars that were written.
            QCOMPARE(code.symbol->bars(), std::get<BarcodeItem>(doc.page(p).items().at(5)).symbol->bars());
        }
    }

    // Each row is a byte array that fromBytes must refuse with ReportPagesError; all but the first
    // two rows are valid output that has been altered.
    void refusesFilesThatAreNotOurs_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = ReportPagesFile::toBytes(sampleDocument());
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("another format") << QByteArray("QRPD\x01\x02 report of another program");
        // Drops the last 7 bytes, so the reader runs out of data partway through the last page.
        QTest::newRow("cut short") << good.left(good.size() - 7);
        QTest::newRow("trailing bytes") << good + QByteArray("xx");
        QByteArray newer = good;
        // Index 16 is set to 9, a version the reader is expected to reject.
        newer[16] = 9; // the version's last byte
        QTest::newRow("newer version") << newer;
        // A page that claims more items than the bytes can hold.
        ReportDocument blank;
        blank.addPage();
        QByteArray huge = ReportPagesFile::toBytes(blank);
        // The last 4 bytes of a document with one empty page are overwritten with 0xFFFFFFFF; the
        // test treats them as that page's item count, which no remaining bytes could satisfy.
        huge.replace(huge.size() - 4, 4, QByteArray("\xff\xff\xff\xff", 4));
        QTest::newRow("item count beyond the file") << huge;
        // An item of a kind no version wrote.
        ReportDocument one;
        one.addPage().addLine(QPointF(0, 0), QPointF(1, 1));
        QByteArray unknown = ReportPagesFile::toBytes(one);
        // The kind byte sits 1 + 32 + 8 + 1 + 4 = 46 bytes from the end of a one-line document;
        // the next line asserts it holds 2 before it is changed, so a change in the item layout
        // fails here instead of corrupting some other byte.
        const qsizetype kind = unknown.size() - (1 + 4 * 8 + 8 + 1 + 4);
        QCOMPARE(unknown.at(kind), char(2));
        unknown[kind] = 42;
        QTest::newRow("unknown item") << unknown;
    }
    // QVERIFY_THROWS_EXCEPTION passes only if this exact exception type is thrown; a crash or a
    // silent partial document fails.
    void refusesFilesThatAreNotOurs()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY_THROWS_EXCEPTION(ReportPagesError, ReportPagesFile::fromBytes(bytes));
    }

    // The document is written into a temporary folder, which is removed when dir goes out of
    // scope.
    void writingReplacesTheFileOnlyWhenComplete()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.QR"));
        ReportPagesFile::write(sampleDocument(), path);
        QCOMPARE(ReportPagesFile::read(path).pageCount(), 2);
        // A file that cannot be written is refused; what stands at the name stays.
        QVERIFY_THROWS_EXCEPTION(
            ReportPagesError,
            ReportPagesFile::write(sampleDocument(), dir.filePath(QStringLiteral("none/a.QR"))));
        // A folder named b.QR occupies the target name, so writing there must fail and leave the
        // folder in place.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("b.QR")));
        QVERIFY_THROWS_EXCEPTION(
            ReportPagesError, ReportPagesFile::write(sampleDocument(), dir.filePath(QStringLiteral("b.QR"))));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("b.QR"))).isDir());
        QVERIFY_THROWS_EXCEPTION(ReportPagesError,
                                 ReportPagesFile::read(dir.filePath(QStringLiteral("none.QR"))));
    }

    // The header holds a page count and a page number, the detail band holds a box with a wrapped
    // field, and the summary holds a date that is forced onto its own page.
    void layoutBuildsBandsOfElements()
    {
        ReportLayout layout;
        layout.Page.paper = QPageSize(QPageSize::A4);
        layout.Page.margins = QMarginsF(100, 100, 100, 100);
        layout.PrintDate = QDate(2024, 3, 5);
        layout.PageHeader.height = 100;
        ReportElement count;
        count.kind = ReportElement::Kind::PageCount;
        count.text = QStringLiteral("共");
        count.rect = QRectF(0, 0, 300, 50);
        layout.PageHeader.add(count);
        // Copies count's rect and moves it down 50, so the page number sits under the count inside
        // the 100-high header.
        ReportElement number = count;
        number.kind = ReportElement::Kind::PageNumber;
        number.text = QStringLiteral("第");
        number.rect.moveTop(50);
        layout.PageHeader.add(number);
        layout.Detail.height = 100;
        ReportElement cell;
        cell.kind = ReportElement::Kind::Shape;
        cell.rect = QRectF(0, 0, 400, 100);
        layout.Detail.add(cell);
        ReportElement value;
        value.kind = ReportElement::Kind::DataText;
        value.field = QStringLiteral("NAME");
        value.rect = QRectF(10, 25, 380, 50);
        value.wraps = true;
        layout.Detail.add(value);
        layout.Summary.height = 100;
        ReportElement date;
        date.kind = ReportElement::Kind::Date;
        date.rect = QRectF(0, 0, 400, 50);
        layout.Summary.add(date);
        layout.SummaryOnNewPage = true;
        // Row 3's text is too long for its box's width: it wraps, and its row grows to hold it.
        const QString longText = QStringLiteral("医疗设备").repeated(12);
        // The three callables give 20 rows, a cell value such as "NAME7" (row 3 returns the long
        // text), and a total such as "NAME合计".
        layout.setDataSource({[] { return 20; },
                              [longText](int row, const QString &field) {
                                  return row == 3 ? longText : field + QString::number(row);
                              },
                              [](const QString &field) { return field + QStringLiteral("合计"); }});
        const ReportDocument doc = layout.build();
        // 20 rows of 10 mm and their totals fit on one A4 page below the header; the summary takes a
        // page of its own.
        QCOMPARE(doc.pageCount(), 2);
        // Page 0 shows "共2" because the summary page brings the count to 2; page 1 shows its
        // number as "第2".
        QVERIFY(doc.page(0).texts().contains(QStringLiteral("共2")));
        QVERIFY(doc.page(1).texts().contains(QStringLiteral("第2")));
        QVERIFY(doc.page(0).texts().contains(QStringLiteral("NAME19")));
        // The totals are the last text on page 0, after all 20 rows, so they print before the
        // summary page break.
        QCOMPARE(doc.page(0).texts().last(), QStringLiteral("NAME合计"));
        QVERIFY(doc.page(1).texts().contains(QStringLiteral("2024-03-05")));
        QCOMPARE(layout.rowTexts(3), QStringList{longText});
        // 21 is 20 data rows plus the totals row, matching the 21 boxes counted on page 0 below.
        QCOMPARE(layout.printedRowCount(), 21);
        // Each row's box and text; the wrapped text lies inside its grown box, and the next row
        // begins below it.
        std::vector<QRectF> boxes;
        std::vector<TextItem> texts;
        // The header's "共2" and "第1" are skipped, so texts.at(n) is row n's text and lines up with
        // boxes.at(n).
        for (const PageItem &item : doc.page(0).items()) {
            if (const auto *box = std::get_if<BoxItem>(&item))
                boxes.push_back(box->rect);
            else if (const auto *text = std::get_if<TextItem>(&item);
                     text && text->text != QStringLiteral("共2") && text->text != QStringLiteral("第1"))
                texts.push_back(*text);
        }
        QCOMPARE(int(boxes.size()), 21);
        QCOMPARE(boxes.at(2).height(), 100.0);
        const TextItem &wrapped = texts.at(3);
        QCOMPARE(wrapped.text, longText);
        QVERIFY(wrapped.style.wordWrap && wrapped.style.clip);
        const QSizeF needed = ReportText::measure(longText, wrapped.style, wrapped.rect.width());
        QVERIFY(needed.height() > 50);
        QVERIFY(wrapped.rect.height() >= needed.height());
        QVERIFY(boxes.at(3).contains(wrapped.rect));
        // The box grows by exactly the text's overflow: if the measured height is 80, the box is
        // 100 + 80 - 50 = 130 high.
        QCOMPARE(boxes.at(3).height(), 100 + needed.height() - 50);
        // Later rows shift down by the growth with no gap, and row 4 keeps the normal 100 height.
        QCOMPARE(boxes.at(4).top(), boxes.at(3).bottom());
        QCOMPARE(boxes.at(4).height(), 100.0);
    }
};

// QTEST_MAIN supplies main() and runs every private slot; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestReportPages)
#include "tst_reportpages.moc"
