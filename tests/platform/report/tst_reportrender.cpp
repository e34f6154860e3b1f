// The page model on paper: fonts, text setting, bar codes, PDF files read back with poppler, and
// printing to a PDF printer with page ranges and copies.
#include "Barcode.h"
#include "PageModel.h"
#include "PdfTextMap.h"
#include "PdfTools.h"
#include "ReportFonts.h"
#include "ReportRenderer.h"
#include "ReportText.h"

#include <QGlyphRun>
#include <QPainter>
#include <QPrinter>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QtTest>

namespace {

// Families of the fonts that actually draw a text in a style.
QStringList drawingFamilies(const TextStyle &style, const QString &text)
{
    // The line is created without a width, so the whole text is set on one unbroken line with the
    // style's font on the report's layout device. Each glyph run then names the raw font that font
    // matching or fallback actually picked, and a text drawn in two faces yields two entries in
    // run order.
    QTextLayout layout(text, ReportFonts::font(style), ReportText::layoutDevice());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun &run : layout.glyphRuns())
        families << run.rawFont().familyName();
    return families;
}

// Sets only the family and point size; every other field keeps TextStyle's defaults, which
// individual tests then change.
TextStyle style(const QString &family, qreal points = 10)
{
    TextStyle s;
    s.family = family;
    s.pointSize = points;
    return s;
}

// Bounding box of the non-white pixels of an image.
QRect inkBox(const QImage &image)
{
    // Starts as a null rectangle and grows by uniting it with each dark 1×1 pixel. An image with
    // no ink returns the null rectangle, which callers detect with isEmpty().
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // A gray level below 160 counts as ink, so pale anti-aliased fringes and light fills
            // are left out of the box.
            if (qGray(line[x]) < 160)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

bool hasRed(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Only a strongly red pixel matches (red above 200, green and blue below 100), so
            // black text and grey anti-aliasing never count.
            if (c.red() > 200 && c.green() < 100 && c.blue() < 100)
                return true;
        }
    }
    return false;
}

// One page at one pixel per unit, for looking at where things are drawn.
QImage paint(const PageSetup &setup, const ReportPage &page)
{
    // The page is wrapped in a one-page document so the renderer applies the setup's paper and
    // margins. Page 0 is rendered at scale 1, one pixel per unit, so a pixel's coordinates equal
    // an item's coordinates plus the margins.
    ReportDocument document;
    document.setPageSetup(setup);
    document.addPage() = page;
    return ReportRenderer::pageImage(document, 0, 1);
}

PageSetup smallPaper()
{
    PageSetup setup;
    // 600 × 400 units. At the tenth-of-a-millimetre unit implied elsewhere in these tests (2170
    // units for 217 mm) this is 60 × 40 mm, which keeps the rendered images small.
    setup.paper = PageSetup::customPaper(600, 400);
    return setup;
}

} // namespace

class TestReportRender : public QObject
{
    Q_OBJECT

private slots:
    void windowsFontNamesDrawChineseInNotoCjk_data()
    {
        // Each Windows-style family name, Chinese or Latin, is paired with the CJK face expected
        // to draw Chinese for it. Serif-like names expect the serif face, sans-like names the sans
        // face, and an empty family must fall back to the serif face.
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("cjk");
        const QString serif = QStringLiteral("Noto Serif CJK SC");
        const QString sans = QStringLiteral("Noto Sans CJK SC");
        for (const char *name : {"宋体", "SimSun", "新宋体", "仿宋_GB2312", "楷体", "Times New Roman"})
            QTest::newRow(name) << QString::fromUtf8(name) << serif;
        for (const char *name : {"黑体", "SimHei", "微软雅黑", "Arial", "TrueType", "MS Sans Serif"})
            QTest::newRow(name) << QString::fromUtf8(name) << sans;
        QTest::newRow("no name: the default face") << QString() << serif;
    }

    void windowsFontNamesDrawChineseInNotoCjk()
    {
        QFETCH(QString, family);
        QFETCH(QString, cjk);
        // The four ideographs must come out as exactly one glyph run in the expected face. A
        // second entry in the list would mean fallback split the text across fonts.
        QCOMPARE(drawingFamilies(style(family), QStringLiteral("固定资产")), QStringList{cjk});
        // Digits and letters stay in a Latin face, whose glyphs keep their characters in a PDF.
        const QStringList latin = drawingFamilies(style(family), QStringLiteral("No. 123"));
        // There must be exactly one run for the Latin text. Its family must begin with DejaVu,
        // compared without case, whatever family was requested.
        QCOMPARE(latin.size(), 1);
        QVERIFY2(latin.first().startsWith(QLatin1String("DejaVu"), Qt::CaseInsensitive),
                 qPrintable(latin.first()));
    }

    void textIsSetInItsBox()
    {
        // A wrapped text in a box two lines high: with an ellipsis two whole lines show and the text
        // is marked cut; the first line is full, so the box width really is used.
        TextStyle s = style(QStringLiteral("宋体"), 10);
        s.wordWrap = true;
        s.ellipsis = true;
        // The pitch is the point size converted to units (254 units per inch over 72 points, so 10
        // pt ≈ 35.28 units) times 1.1, about 38.8 units. The check allows a thousandth of a unit.
        const qreal pitch = ReportText::lineHeight(s);
        QVERIFY(qAbs(pitch - 10 * 254.0 / 72 * 1.1) < 0.001);
        const QString text =
            QStringLiteral("医用设备固定资产台账明细，第一季度入库与出库的全部记录以及附件清单。");
        // The box is two pitches plus 5 units high, enough for two lines but not three. The text
        // wraps to more than two lines at width 300, so two lines show and the rest is cut.
        ReportText cut(text, s, QRectF(0, 0, 300, pitch * 2 + 5));
        QVERIFY(cut.lineCount() > 2);
        QCOMPARE(cut.shownLineCount(), 2);
        QVERIFY(cut.isCut());

        // A box exactly lineCount pitches high must show every wrapped line and report nothing
        // cut.
        ReportText fits(text, s, QRectF(0, 0, 300, pitch * cut.lineCount()));
        QCOMPARE(fits.shownLineCount(), fits.lineCount());
        QVERIFY(!fits.isCut());

        // measure() agrees with the setting: the same lines at the same width.
        const QSizeF measured = ReportText::measure(text, s, 300);
        // The measured height divided by the pitch and rounded gives the wrapped line count, which
        // must equal the boxed text's count at the same width of 300.
        QCOMPARE(qRound(measured.height() / pitch), cut.lineCount());
        QVERIFY(measured.width() <= 300);
        // With no width given, measure sets the text on one line, so the width exceeds the
        // 300-unit box and the height is exactly one pitch.
        const QSizeF oneLine = ReportText::measure(text, s);
        QVERIFY(oneLine.width() > 300);
        QCOMPARE(oneLine.height(), pitch);

        // "&" is literal and a line break in the text starts a new line.
        QCOMPARE(ReportText(QStringLiteral("A&B\nC"), s, QRectF(0, 0, 300, 100)).lineCount(), 2);
    }

    void textAlignsAndClipsOnThePage_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("clip");
        QTest::addColumn<QString>("expect"); // where the ink lies in the box

        // Each row names where the ink must lie. The two long-text rows share an alignment and
        // differ only in clip, so the text overflowing the 300-unit box is either held inside it
        // or runs past its right edge.
        QTest::newRow("left top") << int(Qt::AlignLeft | Qt::AlignTop) << true << "left top";
        QTest::newRow("right bottom") << int(Qt::AlignRight | Qt::AlignBottom) << true << "right bottom";
        QTest::newRow("centred") << int(Qt::AlignCenter) << true << "centre";
        QTest::newRow("long text clipped") << int(Qt::AlignLeft | Qt::AlignVCenter) << true << "inside";
        QTest::newRow("long text not clipped") << int(Qt::AlignLeft | Qt::AlignVCenter) << false << "beyond";
    }

    void textAlignsAndClipsOnThePage()
    {
        QFETCH(int, alignment);
        QFETCH(bool, clip);
        QFETCH(QString, expect);
        const QRectF box(100, 100, 300, 150);
        TextStyle s = style(QStringLiteral("宋体"), 12);
        s.alignment = Qt::Alignment(alignment);
        s.clip = clip;
        // Only the two long-text rows use a text wider than the box; the other rows use a short
        // word that fits.
        const bool longText = expect == QLatin1String("inside") || expect == QLatin1String("beyond");
        ReportPage page;
        page.addText(box,
                     longText ? QStringLiteral("设备名称设备名称设备名称设备名称设备名称")
                              : QStringLiteral("合计"),
                     s);
        // The small paper has no margins, so the box's unit coordinates are also its pixel
        // coordinates.
        const QRect ink = inkBox(paint(smallPaper(), page));
        QVERIFY(!ink.isEmpty());
        const QRect inBox = box.toAlignedRect();
        if (expect == QLatin1String("beyond")) {
            // Unclipped long text must reach more than 50 pixels past the box's right edge. The
            // containment checks below do not apply to this row.
            QVERIFY(ink.right() > inBox.right() + 50);
            return;
        }
        // Every other row must keep all of its ink inside the box grown by one pixel on each side,
        // which allows for anti-aliasing along the edges.
        QVERIFY2(
            inBox.adjusted(-1, -1, 1, 1).contains(ink),
            qPrintable(
                QStringLiteral("%1,%2 %3x%4").arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
        // Ink must start within 10 pixels of a named side horizontally and within 20 pixels
        // vertically, slack for the space the font leaves around its glyphs inside a line.
        if (expect.contains(QLatin1String("left")))
            QVERIFY(ink.left() < inBox.left() + 10);
        if (expect.contains(QLatin1String("right")))
            QVERIFY(ink.right() > inBox.right() - 10);
        if (expect.contains(QLatin1String("top")))
            QVERIFY(ink.top() < inBox.top() + 20);
        if (expect.contains(QLatin1String("bottom")))
            QVERIFY(ink.bottom() > inBox.bottom() - 20);
        if (expect == QLatin1String("centre")) {
            // Centred ink must have its centre within 6 pixels across and 8 pixels down of the
            // box's centre.
            QVERIFY(qAbs(ink.center().x() - inBox.center().x()) < 6);
            QVERIFY(qAbs(ink.center().y() - inBox.center().y()) < 8);
        }
    }

    // A figure never prints cut: wider than a box that clips, elides or wraps it, it is set smaller
    // on one line and lies whole inside the box on paper. Other texts keep their cut.
    void figuresPrintWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<bool>("ellipsis");
        QTest::addColumn<bool>("whole");
        const QString amount = QStringLiteral("19,999,988,112.98");
        // The rows cover each way a box can cut a figure (clip, ellipsis, and wrapping in a box
        // one line high), plus a negative amount with a currency sign and a date. The name row
        // checks that ordinary text in the same box is still reported as cut.
        QTest::newRow("amount, clipped box") << amount << false << false << true;
        QTest::newRow("amount, box with an ellipsis") << amount << false << true << true;
        QTest::newRow("amount, wrapping box one line high") << amount << true << true << true;
        QTest::newRow("negative amount with its currency sign")
            << QStringLiteral("-¥9,999,999,999.99") << false << false << true;
        QTest::newRow("date") << QStringLiteral("2025.03.16") << false << false << true;
        QTest::newRow("a name is cut") << QStringLiteral("心电监护仪心电监护仪") << false << false << false;
    }

    void figuresPrintWhole()
    {
        QFETCH(QString, text);
        QFETCH(bool, wrap);
        QFETCH(bool, ellipsis);
        QFETCH(bool, whole);
        TextStyle s = style(QStringLiteral("宋体"), 9);
        s.alignment = Qt::AlignRight | Qt::AlignVCenter;
        s.wordWrap = wrap;
        s.ellipsis = ellipsis;
        // The box is 120 units wide and exactly one 9-pt line high. The long amount cannot fit at
        // full size, and wrapping has no second line to move to.
        const QRectF box(200, 100, 120, ReportText::lineHeight(s));
        const ReportText set(text, s, box);
        // isCut must be false for exactly the rows marked whole.
        QCOMPARE(!set.isCut(), whole);
        if (!whole)
            return;
        QCOMPARE(set.shownLineCount(), 1);

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("figure.pdf"));
        ReportDocument document;
        document.setPageSetup(smallPaper());
        document.addPage().addText(box, text, s);
        QString error;
        QVERIFY2(ReportRenderer::writePdf(document, file, &error), qPrintable(error));
        // The text extracted from the file, with surrounding whitespace trimmed, must equal the
        // figure, so shrinking it dropped or replaced no character.
        QCOMPARE(PdfTools::text(file).trimmed(), text);
        // Points per report unit, which brings the item box into the PDF's point coordinates for
        // comparison with the extracted word box.
        const qreal points = 72 / ReportUnits::perInch;
        const QRectF word = PdfTools::wordBox(file, text);
        QVERIFY(!word.isEmpty());
        // The word's extent in the PDF must lie between the item box's left and right edges in
        // points, with half a point of slack on each side.
        QVERIFY2(word.left() >= box.left() * points - 0.5 && word.right() <= box.right() * points + 0.5,
                 qPrintable(QStringLiteral("%1..%2 outside %3..%4")
                                .arg(word.left())
                                .arg(word.right())
                                .arg(box.left() * points)
                                .arg(box.right() * points)));
    }

    void linesBoxesAndMarginsLandWhereTheySay()
    {
        PageSetup setup = smallPaper();
        // The margins are left 50 and top 30; right and bottom are zero.
        setup.margins = QMarginsF(50, 30, 0, 0);
        ReportPage page;
        page.addBox(QRectF(0, 0, 100, 60), LinePen{}, Qt::black); // filled, at the margins' corner
        page.addLine(QPointF(200, 200), QPointF(300, 200), LinePen{4, Qt::SolidLine, Qt::black});
        const QImage image = paint(setup, page);
        // The box at item origin 0,0, 100 × 60, lands on pixels 50 to 150 across and 30 to 90
        // down, so pixel (100, 60) falls inside it.
        QCOMPARE(image.pixelColor(100, 60), QColor(Qt::black));  // inside the box, moved by the margins
        QCOMPARE(image.pixelColor(20, 20), QColor(Qt::white));   // the margin stays blank
        // After the margins, the line at y 200 is drawn on pixel row 230, spanning x 250 to 350.
        // Ten pixels lower must already be white.
        QCOMPARE(image.pixelColor(300, 230), QColor(Qt::black)); // on the line
        QCOMPARE(image.pixelColor(300, 240), QColor(Qt::white)); // 4 units thick, no more

        // A frame with only some sides.
        ReportPage sides;
        // Uses the default border colour with width 3 and only the top and bottom edges. No fill
        // is set, so the inside stays white.
        BoxItem box;
        box.rect = QRectF(100, 100, 200, 100);
        box.border.width = 3;
        box.edges = Qt::TopEdge | Qt::BottomEdge;
        sides.add(box);
        const QImage framed = paint(smallPaper(), sides);
        // The top edge at y 100 and the bottom edge at y 200 are drawn, while the left edge at x
        // 100 and the right edge at x 300 are not.
        QCOMPARE(framed.pixelColor(200, 100), QColor(Qt::black));
        QCOMPARE(framed.pixelColor(200, 200), QColor(Qt::black));
        QCOMPARE(framed.pixelColor(100, 150), QColor(Qt::white));
        QCOMPARE(framed.pixelColor(300, 150), QColor(Qt::white));
    }

    void barcodesEncode_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("text");

        // The text column is the human-readable line: code 39 adds asterisk start and stop
        // characters, and EAN-13 appends the check digit to twelve digits or keeps a correct
        // thirteenth. An empty expected text means the row does not check it.
        QTest::newRow("code 128") << int(BarcodeType::Code128) << "ZC-2024-0001" << true << "ZC-2024-0001";
        QTest::newRow("code 39 with start and stop")
            << int(BarcodeType::Code39) << "ZC0001" << true << "*ZC0001*";
        QTest::newRow("EAN-13 gets its check digit")
            << int(BarcodeType::Ean13) << "690123456789" << true << "6901234567892";
        QTest::newRow("EAN-13 with a right check digit")
            << int(BarcodeType::Ean13) << "6901234567892" << true << "6901234567892";
        QTest::newRow("EAN-13 with a wrong check digit")
            << int(BarcodeType::Ean13) << "6901234567890" << false << "";
        QTest::newRow("EAN-13 with letters") << int(BarcodeType::Ean13) << "69012A" << false << "";
        QTest::newRow("QR code with Chinese") << int(BarcodeType::QrCode) << "资产编号:ZC0001" << true << "";
        QTest::newRow("code 128 cannot hold Chinese") << int(BarcodeType::Code128) << "资产" << false << "";
        QTest::newRow("nothing to encode") << int(BarcodeType::Code39) << "" << false << "";
    }

    void barcodesEncode()
    {
        QFETCH(int, type);
        QFETCH(QString, data);
        QFETCH(bool, valid);
        QFETCH(QString, text);
        const BarcodeSymbol symbol = BarcodeSymbol::encode(BarcodeType(type), data);
        QCOMPARE(symbol.isValid(), valid);
        if (!valid) {
            // Every refused symbol must explain itself through a non-empty error string.
            QVERIFY(!symbol.errorString().isEmpty());
            return;
        }
        QVERIFY(!symbol.bars().isEmpty());
        QVERIFY(!symbol.size().isEmpty());
        if (!text.isEmpty())
            QCOMPARE(symbol.text(), text);
        // A matrix symbol such as the QR code must be as many modules high as wide.
        if (symbol.isMatrix())
            QCOMPARE(symbol.size().width(), symbol.size().height());
    }

    void barcodesDrawInTheirBox()
    {
        ReportPage page;
        const QRectF linear(50, 50, 300, 120);
        // The matrix box is twice as tall as it is wide, so the square symbol must shrink to the
        // width and sit centred vertically.
        const QRectF matrix(400, 50, 150, 300);
        page.addBarcode(linear, BarcodeSymbol::encode(BarcodeType::Code128, QStringLiteral("ZC-2024-0001")));
        page.addBarcode(matrix, BarcodeSymbol::encode(BarcodeType::QrCode, QStringLiteral("ZC-2024-0001")));
        const QImage image = paint(smallPaper(), page);

        // Crops each box out of the page, finds the ink in the crop, and shifts the result back to
        // page coordinates.
        const QRect linearInk =
            inkBox(image.copy(linear.toAlignedRect())).translated(linear.topLeft().toPoint());
        QVERIFY(linearInk.width() > 280); // the bars fill the width
        QVERIFY(linearInk.height() > 100);
        const QRect matrixInk =
            inkBox(image.copy(matrix.toAlignedRect())).translated(matrix.topLeft().toPoint());
        // The QR ink's width and height differ by at most 2 pixels, and its vertical centre lies
        // within 2 pixels of the box's.
        QVERIFY(qAbs(matrixInk.width() - matrixInk.height()) <= 2); // stays square, centred
        QVERIFY(qAbs(matrixInk.center().y() - int(matrix.center().y())) <= 2);
        // Both symbols encoded, so no red error marking may appear anywhere on the page.
        QVERIFY(!hasRed(image));

        // A code that could not be encoded is shown crossed out in red, not left blank.
        ReportPage broken;
        // EAN-13 refuses letters, so this symbol is invalid and the renderer must mark its box in
        // red.
        broken.addBarcode(linear, BarcodeSymbol::encode(BarcodeType::Ean13, QStringLiteral("ABC")));
        QVERIFY(hasRed(paint(smallPaper(), broken)));
    }

    void pdfCarriesTheTextAndFonts()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("doc.pdf"));
        ReportDocument document;
        document.setTitle(QStringLiteral("入库单"));
        TextStyle title = style(QStringLiteral("宋体"), 16);
        title.bold = true;
        const TextStyle body = style(QStringLiteral("黑体"), 10);
        ReportPage &first = document.addPage();
        first.addText(QRectF(100, 100, 1500, 100), QStringLiteral("固定资产增加报告单"), title);
        first.addText(QRectF(100, 250, 1500, 60), QStringLiteral("合计：12345.67"), body);
        first.addText(QRectF(100, 350, 1500, 60), QStringLiteral("一人口大门车长页"), body);
        first.addText(QRectF(100, 450, 1500, 60), QStringLiteral("Invoice No. 2024-0815"), body);
        document.addPage().addText(QRectF(100, 100, 1500, 60), QStringLiteral("第 2 页 共 2 页"), body);

        QString error;
        QVERIFY2(ReportRenderer::writePdf(document, file, &error), qPrintable(error));
        QCOMPARE(PdfTools::pageCount(file), 2);
        // PdfTools page numbers start at 1.
        const QString firstPage = PdfTools::text(file, 1);
        for (const char *expected :
             {"固定资产增加报告单", "合计：12345.67", "一人口大门车长页", "Invoice No. 2024-0815"})
            QVERIFY2(firstPage.contains(QString::fromUtf8(expected)), qPrintable(firstPage));
        QVERIFY(PdfTools::text(file, 2).contains(QStringLiteral("第 2 页 共 2 页")));

        const QString fonts = PdfTools::fonts(file);
        // Per the family mapping tested in the first test, the bold serif-mapped title must bring
        // in the bold serif CJK face and the sans-mapped body the regular sans face, under the
        // names the font listing prints.
        QVERIFY2(fonts.contains(QLatin1String("NotoSerifCJKsc-Bold")), qPrintable(fonts));
        QVERIFY(fonts.contains(QLatin1String("NotoSansCJKsc-Regular")));
        // Skips the listing's first two lines, its heading, and checks each remaining non-blank
        // font row.
        for (const QString &line : fonts.split(QLatin1Char('\n')).mid(2, -1)) {
            if (!line.trimmed().isEmpty())
                QVERIFY2(line.contains(QLatin1String(" yes ")), qPrintable(line)); // embedded
        }

        // An unwritable place is reported, and nothing is written for an empty document.
        QVERIFY(
            !ReportRenderer::writePdf(document, dir.filePath(QStringLiteral("no/such/dir/x.pdf")), &error));
        QVERIFY(!error.isEmpty());
        error.clear();
        // A document without pages is refused with an error, and no file may be left behind at the
        // requested path.
        QVERIFY(
            !ReportRenderer::writePdf(ReportDocument(), dir.filePath(QStringLiteral("empty.pdf")), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("empty.pdf"))));
    }

    void pdfPaperFollowsThePageSetup_data()
    {
        // Expected sizes in points. A4 is 595 × 842 and landscape swaps the sides. The 2170 ×
        // 1400-unit paper is 217 / 25.4 × 72 ≈ 615.1 by 140 / 25.4 × 72 ≈ 396.9 points, and
        // landscape swaps those too.
        QTest::addColumn<PageSetup>("setup");
        QTest::addColumn<QSizeF>("points");

        PageSetup a4;
        QTest::newRow("A4") << a4 << QSizeF(595, 842);
        PageSetup landscape;
        landscape.orientation = QPageLayout::Landscape;
        QTest::newRow("A4 landscape") << landscape << QSizeF(842, 595);
        PageSetup document;
        document.paper = PageSetup::customPaper(2170, 1400); // the stock documents' 217 x 140 mm
        QTest::newRow("custom 217 x 140 mm") << document << QSizeF(615.1, 396.9);
        PageSetup turned = document;
        turned.orientation = QPageLayout::Landscape;
        QTest::newRow("custom, landscape") << turned << QSizeF(396.9, 615.1);
    }

    void pdfPaperFollowsThePageSetup()
    {
        QFETCH(PageSetup, setup);
        QFETCH(QSizeF, points);
        // Margins of 200 and 100 units (20 and 10 mm) are set on every row, so the item's position
        // is checked on each paper.
        setup.margins = QMarginsF(200, 100, 0, 0);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("paper.pdf"));
        ReportDocument document;
        document.setPageSetup(setup);
        document.addPage().addText(QRectF(0, 0, 500, 60), QStringLiteral("Corner"),
                                   style(QStringLiteral("Arial")));
        QString error;
        QVERIFY2(ReportRenderer::writePdf(document, file, &error), qPrintable(error));
        const QSizeF size = PdfTools::pageSize(file, 1);
        // Each side must match the expected size within one point.
        QVERIFY2(qAbs(size.width() - points.width()) < 1 && qAbs(size.height() - points.height()) < 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
        // Items count from the margins: 20 mm from the left edge, 10 mm (plus the line's top) down.
        const QRectF word = PdfTools::wordBox(file, QStringLiteral("Corner"));
        // 20 mm is about 56.7 points; the word must start within 1.5 points of that.
        QVERIFY2(qAbs(word.left() - 20 / 25.4 * 72) < 1.5, qPrintable(QString::number(word.left())));
        // The top must lie between 10 mm (28.3 pt) and 16 mm (45.4 pt): below the top margin, but
        // within the item's 60-unit line.
        QVERIFY(word.top() > 10 / 25.4 * 72 && word.top() < 16 / 25.4 * 72);
    }

    void printerGetsTheRangeCopiesAndPaper()
    {
        QTemporaryDir dir;
        ReportDocument document;
        document.setTitle(QStringLiteral("出库单"));
        PageSetup setup;
        setup.paper = PageSetup::customPaper(2170, 1400);
        document.setPageSetup(setup);
        // Four pages, each carrying its own number in text. style({}) passes an empty family,
        // which the first test maps to the default face.
        for (int n = 1; n <= 4; ++n)
            document.addPage().addText(QRectF(100, 100, 800, 60), QStringLiteral("页码%1").arg(n), style({}));

        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString file = dir.filePath(QStringLiteral("printed.pdf"));
        printer.setOutputFileName(file);
        printer.setCopyCount(2);
        QString error;
        QList<QPair<int, int>> progress;
        // Prints pages 2 to 3 and records each progress report as a (pages done, total) pair.
        QVERIFY2(ReportRenderer::print(document, &printer, 2, 3, &error,
                                       [&progress](int page, int count) {
                                           progress.append({page, count});
                                       }),
                 qPrintable(error));
        // The test expects one pass when the printer makes copies itself, and the range repeated
        // per copy when it does not. Either way, the file holds 2 × copies pages.
        const int copies = printer.supportsMultipleCopies() ? 1 : 2;
        QCOMPARE(progress.size(), 2 * copies);
        // The final report equals the total on both sides.
        QCOMPARE(progress.last(), qMakePair(2 * copies, 2 * copies));
        QCOMPARE(PdfTools::pageCount(file), 2 * copies);
        const QString text = PdfTools::text(file);
        QVERIFY(!text.contains(QStringLiteral("页码1")));
        QCOMPARE(text.count(QStringLiteral("页码2")), copies);
        QCOMPARE(text.count(QStringLiteral("页码3")), copies);
        QVERIFY(!text.contains(QStringLiteral("页码4")));
        // A first-page width of about 615.1 points shows the custom paper reached the printer.
        QVERIFY(qAbs(PdfTools::pageSize(file, 1).width() - 615.1) < 1);
        QCOMPARE(printer.docName(), QStringLiteral("出库单"));

        // Last page 0 means to the end; a range past the end prints nothing and says so.
        printer.setCopyCount(1);
        const QString rest = dir.filePath(QStringLiteral("rest.pdf"));
        printer.setOutputFileName(rest);
        // Starting at page 3 with last page 0 prints pages 3 and 4.
        QVERIFY2(ReportRenderer::print(document, &printer, 3, 0, &error), qPrintable(error));
        QCOMPARE(PdfTools::pageCount(rest), 2);
        // Page 5 of a four-page document makes print return false and fill the error.
        QVERIFY(!ReportRenderer::print(document, &printer, 5, 0, &error));
        QVERIFY(!error.isEmpty());
    }

    void pdfTextMapsPointAtIdeographs()
    {
        // Entries for single glyphs are repaired in place; a counting range is left as it is.
        QByteArray map = "3 beginbfrange\n<0000> <0000> <0000>\n<0001> <0003> [<2F00> <0009> <0041>]\n"
                         "<0004> <0004> <2EDA>\n<0005> <0006> <2F08>\nendbfrange\n"
                         "1 beginbfchar\n<0007> <2F1D>\nendbfchar\n";
        const qsizetype size = map.size();
        PdfTextMap::repair(map);
        // Each replacement is four hex digits like the original, so the buffer is rewritten in
        // place with exactly the same length.
        QCOMPARE(map.size(), size);
        // In the expected map, <0009> also changes to <0020>, while <0000>, <0041> and the
        // counting range stay as they were.
        QCOMPARE(map,
                 QByteArray("3 beginbfrange\n<0000> <0000> <0000>\n<0001> <0003> [<4E00> <0020> <0041>]\n"
                            "<0004> <0004> <9875>\n<0005> <0006> <2F08>\nendbfrange\n"
                            "1 beginbfchar\n<0007> <53E3>\nendbfchar\n"));
    }
};

// QTEST_MAIN creates the application object and runs each private slot as a test function.
QTEST_MAIN(TestReportRender)
#include "tst_reportrender.moc"
