/*
 * Exercises the TF1Book spreadsheet widget from end to end: the workbook file round trip and its
 * refusal of damaged input, cell formats, borders, number formats, row insertion and deletion,
 * find and replace, print titles, xlsx export read back with unzip, printing to PDF read back with
 * pdftotext and pdfinfo, pagination, and the view's painting, clicks and in-cell editor. Helpers
 * in the anonymous namespace build a sample report (a merged title row, a header row, bordered
 * data rows, with the top two rows as print titles) and pull data-row codes out of extracted text.
 * Each test builds its own book, and all written files go into one temporary directory held by the
 * test object. External tools run through run(), which ends the whole run if a tool fails.
 */
#include "F1Book.h"
#include "F1BookFile.h"
#include "F1NumberFormat.h"
#include "F1PageSetupDialog.h"
#include "F1Print.h"
#include "ServerClock.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs an external tool synchronously and returns its standard output decoded as UTF-8. A failure
// to start, a crash, a nonzero exit or more than 60 seconds ends the whole run through qFatal with
// the tool's standard error, instead of failing only one test.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), p.readAllStandardError().constData());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Fields not set here stay unset, and ApplyCellFormat leaves unset fields of the target cells
// untouched.
F1CellFormat headerFormat()
{
    F1CellFormat f;
    f.AlignHorizontal = F1HAlignCenter;
    f.AlignVertical = F1VAlignCenter;
    f.FontBold = true;
    f.WordWrap = true;
    f.FontName = QStringLiteral("宋体");
    f.FontSize = 12;
    return f;
}

// A report laid out as grid printing lays it out: a merged title row, a header row, data rows
// with thin borders, the rows above the data as print titles.
void fillReport(TF1Book &book, int dataRows)
{
    // Four columns of 80 pixels each, converted to the sheet's width units through
    // F1::UnitsPerPixel. Row 1 is 600 twips, which is 30 points.
    book.SetColumnWidth(1, 4, 80 * F1::UnitsPerPixel, false);
    book.SetRowHeightAt(1, 600);
    // ApplyCellFormat and ApplyBorders act on whatever SetSelection last chose, so each apply is
    // preceded by the range it is meant for.
    book.SetSelection(1, 1, 1, 4);
    F1CellFormat title = headerFormat();
    title.Merged = true;
    title.FontSize = 16;
    book.ApplyCellFormat(title);
    // The arguments are sheet, row and column. Only sheet 1 exists; badArgumentsRaise expects
    // sheet 2 to throw.
    book.SetTextSRC(1, 1, 1, QStringLiteral("设备台账"));
    const QStringList captions{QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("数量"),
                               QStringLiteral("金额")};
    for (int c = 1; c <= 4; ++c) {
        book.SetSelection(2, c, 2, c);
        book.ApplyCellFormat(headerFormat());
        book.SetTextSRC(1, 2, c, captions.at(c - 1));
    }
    for (int i = 1; i <= dataRows; ++i) {
        const int r = i + 2;
        // Codes R001, R002, … padded with zeros to three digits, so dataRowsIn finds them and they
        // compare in row order as text.
        book.SetTextSRC(1, r, 1, QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0')));
        book.SetTextSRC(1, r, 2, QStringLiteral("监护仪"));
        // The quantity is i and the amount i × 100.5; row R003, for example, holds 3 and 301.5.
        book.SetNumberAt(1, r, 3, i);
        book.SetNumberAt(1, r, 4, i * 100.5);
    }
    // Borders cover the header and data rows, rows 2 to dataRows + 2, but not the title row.
    book.SetSelection(2, 1, dataRows + 2, 4);
    book.ApplyBorders(1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0);
    // Rows 1 and 2 are marked as print titles, which printSpreadsOverPagesWithRepeatedTitles
    // expects to find repeated on each page.
    book.SetSelection(1, 1, 2, 4);
    book.MarkPrintTitles();
    // Setting the extent to the report's rows and four columns matters: saving leaves out anything
    // past MaxRow, as savedExtentLeavesOutRowsBeyondMaxRow shows.
    book.SetMaxRow(dataRows + 2);
    book.SetMaxCol(4);
}

QStringList dataRowsIn(const QString &text)
{
    QStringList rows;
    const QRegularExpression re(QStringLiteral("R\\d{3}"));
    // Matches come back in text order, so joining pages in print order keeps the rows in order.
    for (auto it = re.globalMatch(text); it.hasNext();)
        rows << it.next().captured();
    return rows;
}

} // namespace

class TestF1Book : public QObject
{
    Q_OBJECT

private slots:
    void workbookDocumentKeepsEverything();
    void savedExtentLeavesOutRowsBeyondMaxRow();
    void damagedDocumentsAreRefused_data();
    void damagedDocumentsAreRefused();
    void cellFormatReadsWhatTheSelectionAgreesOn();
    void bordersApplyToEdgesThenOutline();
    void numberFormats_data();
    void numberFormats();
    void insertAndDeleteRowsMoveContent();
    void findAndReplaceInRange();
    void printTitlesText();
    void badArgumentsRaise();
    void xlsxExportHoldsValuesAndLayout();
    void aNameEndingInXlsxWritesXlsx();
    void typedTextBecomesAValue_data();
    void typedTextBecomesAValue();
    void formattedCellsKeepTheirFormat();
    void exportedTypedNumbersAreNumbers();
    void printedPdfReadsAsTyped();
    void numbersWiderThanTheirCellPrintWhole();
    void printSpreadsOverPagesWithRepeatedTitles();
    void headerDateAndTimeAreTheServers();
    void pageBreakEndsThePage();
    void viewDrawsFormatsAndReportsClicks();
    void inCellEditingFollowsItsSwitch();
    void pageSetupDialogEditsTheSetup();

private:
    // One directory serves all tests; it is removed when the test object is destroyed.
    QTemporaryDir m_dir;
};

void TestF1Book::workbookDocumentKeepsEverything()
{
    TF1Book book;
    fillReport(book, 5);
    // Rows 3 to 7 of column 4 hold the five amounts.
    book.SetSelection(3, 4, 7, 4);
    book.FormatAsCurrency();
    book.SetSelection(3, 2, 3, 2);
    F1CellFormat f;
    f.FontItalic = true;
    f.FontUnderline = true;
    f.FontStrikeout = true;
    // Colours are in blue-green-red order, so 0x0000FF is red, as the view test notes.
    f.FontColor = 0x0000FF;
    f.Marked = true;
    book.ApplyCellFormat(f);
    book.ApplyPattern(17, 0x999E9E, 0xFFFFFF);
    // -0.1 + 0.3 is not exactly 0.2 in binary floating point, so the value survives the round trip
    // only if all 17 significant digits are kept.
    book.SetNumberAt(1, 9, 1, -0.1 + 0.3); // a value that needs every digit
    // The copy is expected to report a default row height of 420, which can only come from this
    // call.
    book.SetRowsHeight(8, 9, 420, true);
    book.SetColumnWidth(6, 6, 0, false);
    book.PageBreakAtRow(5);
    F1PrintSetup p = book.PrintSetup();
    p.PaperSize = QPageSize(QPageSize::A3);
    p.Landscape = true;
    p.LeftMargin = 12.5;
    p.Scale = 80;
    p.Header = QStringLiteral("&L医院&R第&P页");
    p.Footer = QStringLiteral("&C共&N页");
    book.SetPrintSetup(p);
    book.SetSelection(1, 1, 9, 4);
    book.MarkPrintArea();
    book.SetMaxRow(9);
    // MaxCol 6 takes in the zero-width column 6, so its width is saved.
    book.SetMaxCol(6);
    book.SetFixedRows(2);
    book.SetShowGridLines(false);
    book.SetShowEditBar(true);
    book.SetViewScale(150);
    book.SetDefaultFontName(QStringLiteral("黑体"));

    const QString path = m_dir.filePath(QStringLiteral("report.vts"));
    // The book is written as a template. ReadBookTyped reports the type it found; type starts as
    // F1FileBook, so the comparison proves it was overwritten.
    book.WriteBook(path, F1FileBookTemplate);
    TF1Book copy;
    int type = F1FileBook;
    copy.ReadBookTyped(path, type);
    QCOMPARE(type, int(F1FileBookTemplate));

    const F1Sheet &a = book.sheet();
    const F1Sheet &b = copy.sheet();
    // Both books must store the same cells, and each cell must have an equal value and style.
    QCOMPARE(b.storedCells().size(), a.storedCells().size());
    for (const F1Sheet::CellPos &c : a.storedCells()) {
        QCOMPARE(b.value(c.row, c.col), a.value(c.row, c.col));
        QVERIFY2(b.style(c.row, c.col) == a.style(c.row, c.col),
                 qPrintable(QStringLiteral("style of (%1, %2)").arg(c.row).arg(c.col)));
    }
    QCOMPARE(b.merges(), a.merges());
    QCOMPARE(b.colWidths(), a.colWidths());
    QCOMPARE(b.rowHeights(), a.rowHeights());
    QCOMPARE(b.defaultRowHeight(), 420);
    QCOMPARE(b.pageBreaks(), a.pageBreaks());
    QVERIFY(b.printSetup() == a.printSetup());
    QVERIFY(b.viewSetup() == a.viewSetup());
    QCOMPARE(copy.DefaultFontName(), QStringLiteral("黑体"));
    QCOMPARE(copy.MaxRow(), 9);
    // Titles over rows 1 and 2 read back as whole rows, A1:IV2, where IV is the last column
    // (column 257 throws in badArgumentsRaise).
    QCOMPARE(copy.PrintTitles(), QStringLiteral("A1:IV2"));
    // Row 4 holds 2 × 100.5 = 201 under the currency format.
    QCOMPARE(copy.TextSRC(1, 4, 4), QStringLiteral("¥201.00"));

    // Written again, the document is the same byte for byte.
    const QString again = m_dir.filePath(QStringLiteral("again.vts"));
    copy.WriteBook(again, F1FileBookTemplate);
    QFile f1(path), f2(again);
    QVERIFY(f1.open(QIODevice::ReadOnly) && f2.open(QIODevice::ReadOnly));
    // Byte-for-byte equality means writing depends only on the book's content, and reading loses
    // nothing that writing emits.
    QCOMPARE(f2.readAll(), f1.readAll());
}

void TestF1Book::savedExtentLeavesOutRowsBeyondMaxRow()
{
    TF1Book book;
    fillReport(book, 3);
    // The spacer text in row 6 and its merge over rows 6 to 7 both lie past the title, header and
    // three data rows.
    book.SetTextSRC(1, 6, 1, QStringLiteral("spacer"));
    book.SetSelection(6, 1, 7, 2);
    book.ApplyCellFormat([] {
        F1CellFormat f;
        f.Merged = true;
        return f;
    }());
    book.SetMaxRow(5); // the spacer rows stay out of the file
    const QString path = m_dir.filePath(QStringLiteral("extent.vts"));
    book.WriteBook(path, F1FileBook);
    TF1Book copy;
    copy.ReadBook(path);
    QCOMPARE(copy.TextSRC(1, 5, 1), QStringLiteral("R003"));
    QCOMPARE(copy.TextSRC(1, 6, 1), QString());
    // The spacer merge was left out with its rows.
    QCOMPARE(copy.sheet().merges().size(), 1); // only the title
}

void TestF1Book::damagedDocumentsAreRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    // The head is a valid workbook header up to the sheet object; rows that use it append a broken
    // sheet to it.
    const QByteArray head = R"({"format":"ostrel-workbook","version":1,"sheet":)";
    // Each row pairs bad content with a fragment the error message must contain. A binary header
    // and a zip signature are refused before parsing, and a higher version number is refused by
    // number.
    QTest::newRow("binary workbook") << QByteArray("\x01\x02VTS\x00\x00", 7)
                                     << "not a workbook of this program";
    QTest::newRow("xlsx") << QByteArray("PK\x03\x04rest", 8) << "xlsx";
    QTest::newRow("newer version") << QByteArray(R"({"format":"ostrel-workbook","version":2,"sheet":{}})")
                                   << "version 2";
    // Row 70000 lies past the sheet's 65536 rows; SetSelection with row 65537 throws in
    // badArgumentsRaise.
    QTest::newRow("cell outside the sheet") << head + R"({"cells":[{"r":70000,"c":1,"t":"x"}]}})"
                                            << "cell";
    // The cell refers to style 0, but the style list is empty.
    QTest::newRow("style missing") << head + R"({"styles":[],"cells":[{"r":1,"c":1,"s":0}]}})"
                                   << "cell";
    // The two merges share cell (2, 2).
    QTest::newRow("merges overlap") << head + R"({"merges":[[1,1,2,2],[2,2,3,3]]}})"
                                    << "overlap";
    // The print area runs from row 5 up to row 2.
    QTest::newRow("reversed print area") << head + R"({"print":{"printArea":[5,1,2,1]}}})"
                                         << "reversed";
    QTest::newRow("border style") << head + R"({"styles":[{"left":[99,0]}]}})"
                                  << "style 0";
}

void TestF1Book::damagedDocumentsAreRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString path = m_dir.filePath(QStringLiteral("damaged.vts"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();

    TF1Book book;
    // The book holds "kept" before the read, and the check after the throw requires it unchanged,
    // so a refused document leaves the book as it was.
    book.SetTextSRC(1, 1, 1, QStringLiteral("kept"));
    try {
        book.ReadBook(path);
        QFAIL("the document was read");
    } catch (const F1Error &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    QCOMPARE(book.CellText(1, 1), QStringLiteral("kept"));
}

void TestF1Book::cellFormatReadsWhatTheSelectionAgreesOn()
{
    TF1Book book;
    fillReport(book, 2);
    // Title and header rows differ in size and merging: only what they share is read.
    book.SetSelection(1, 1, 2, 4);
    // Rows 1 and 2 are both bold, but their sizes are 16 and 12 and only the title is merged.
    // FontSize and Merged therefore come back unset.
    F1CellFormat f = book.GetCellFormat();
    QCOMPARE(f.FontBold, std::optional<bool>(true));
    QVERIFY(!f.FontSize.has_value());
    QVERIFY(!f.Merged.has_value());
    // Applied back with a white fill, it neither merges the header nor unmerges the title.
    f.FillColor = 0xFFFFFF;
    f.FillStyle = 0;
    // With Merged and FontSize unset, applying touches neither: the title stays merged as A1:D1
    // and the header keeps size 12.
    book.ApplyCellFormat(f);
    QCOMPARE(book.sheet().merges(), QList<F1Range>{F1Range({1, 1, 1, 4})});
    QCOMPARE(book.sheet().style(2, 1).FontSize, 12.0);

    // Read and applied back on a cell of the title, the format leaves the title merged.
    book.SetSelection(1, 2, 1, 2);
    F1CellFormat one = book.GetCellFormat();
    // A single cell inside the merged title reads as merged. Applying that back keeps one merge
    // rather than adding or splitting one.
    QCOMPARE(one.Merged, std::optional<bool>(true));
    one.FontItalic = true;
    book.ApplyCellFormat(one);
    QCOMPARE(book.sheet().merges().size(), 1);

    book.SetSelection(1, 2, 1, 3);
    F1CellFormat split;
    split.Merged = false;
    // Merged set to false over part of the title, columns 2 and 3, removes the whole title merge.
    book.ApplyCellFormat(split);
    QVERIFY(book.sheet().merges().isEmpty());
}

void TestF1Book::bordersApplyToEdgesThenOutline()
{
    TF1Book book;
    book.SetSelection(2, 2, 4, 4);
    // On the 3 × 3 block, the outer edges get double borders in colour 0xFF and the inner edges
    // thin borders in colour 0, as the three checks show.
    book.ApplyBorders(6, 1, 1, 1, 1, 0, 0xFF, 0, 0, 0, 0); // double outline, thin inside
    QCOMPARE(book.sheet().style(2, 2).Top, (F1Edge{F1BorderDouble, 0xFF}));
    QCOMPARE(book.sheet().style(3, 3).Top, (F1Edge{F1BorderThin, 0}));
    QCOMPARE(book.sheet().style(4, 4).Right, (F1Edge{F1BorderDouble, 0xFF}));

    // -1 keeps, 0 removes: clear the inner lines, keep the outline.
    book.SetSelection(3, 3, 3, 3);
    // On the middle cell alone, -1 leaves the outline argument alone and each 0 clears a side, so
    // its top then reads 0.
    book.ApplyBorders(-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    QCOMPARE(book.ReadBorders().Top, 0);
    book.SetSelection(2, 2, 4, 4);
    // Back on the whole block, the 5 in fourth place sets a thick top in 0xFF00, while the left
    // side, given -1, stays double.
    book.ApplyBorders(-1, -1, -1, 5, -1, 0, 0, 0, 0, 0xFF00, 0);
    const F1Borders b = book.ReadBorders();
    QCOMPARE(b.Top, int(F1BorderThick));
    QCOMPARE(b.TopColor, 0xFF00);
    QCOMPARE(b.Left, int(F1BorderDouble));
}

void TestF1Book::numberFormats_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    // General prints the shortest form, so 0.1 + 0.2, which is not exactly 0.3 in binary, still
    // shows as 0.3.
    QTest::newRow("general integer") << 5.0 << "General"
                                     << "5";
    QTest::newRow("general fraction") << 0.1 + 0.2 << "General"
                                      << "0.3";
    QTest::newRow("thousands") << 1234567.891 << F1NumberFormat::Thousands << "1,234,567.89";
    QTest::newRow("currency negative") << -3.0 << F1NumberFormat::Currency << "-¥3.00";
    QTest::newRow("percent") << 0.125 << F1NumberFormat::Percent << "12.50%";
    // "0.0#" requires one decimal and allows a second only when it is not zero.
    QTest::newRow("optional decimals") << 2.5 << "0.0#"
                                       << "2.5";
    // -0.001 rounds to zero at two decimals and prints without a minus sign.
    QTest::newRow("rounds to zero") << -0.001 << "0.00"
                                    << "0.00";
    // Sections separated by ';' apply to positive, negative and zero values in turn. The negative
    // section supplies its own parentheses in place of the sign.
    QTest::newRow("negative section") << -5.0 << "0;(0)"
                                      << "(5)";
    QTest::newRow("zero section") << 0.0 << "0;-0;\"-\""
                                  << "-";
    // Date codes read the value as a day serial with the fraction as the time of day, so .75 of a
    // day prints as 18:00.
    QTest::newRow("date") << 45000.0 << "yyyy.mm.dd"
                          << "2023.03.15";
    QTest::newRow("date and time") << 45000.75 << "yyyy-mm-dd hh:mm"
                                   << "2023-03-15 18:00";
    // A backslash makes the next character a literal.
    QTest::newRow("escaped literal") << 7.0 << "0\\件"
                                     << "7件";
}

void TestF1Book::numberFormats()
{
    QFETCH(double, value);
    QFETCH(QString, code);
    QFETCH(QString, text);
    QCOMPARE(F1NumberFormat::format(value, code), text);
}

void TestF1Book::insertAndDeleteRowsMoveContent()
{
    TF1Book book;
    // The starting state is text at row 5 with height 700, a merge over rows 2 to 6 and columns 1
    // to 2, title rows 4 to 5, a break at 5 and MaxRow 10.
    book.SetTextSRC(1, 5, 1, QStringLiteral("below"));
    book.SetRowHeightAt(5, 700);
    book.SetSelection(2, 1, 6, 2);
    book.ApplyCellFormat([] {
        F1CellFormat f;
        f.Merged = true;
        return f;
    }());
    book.SetPrintTitles(QStringLiteral("A4:IV5"));
    book.PageBreakAtRow(5);
    book.SetMaxRow(10);

    book.SetSelection(4, 1, 5, 1);
    // Inserting two rows at 4 to 5 moves everything from row 4 down by two. The text and height go
    // to row 7, the merge's end goes from 6 to 8 while its start stays at 2, titles 4–5 become
    // 6–7, the break 5 becomes 7 and MaxRow 10 becomes 12.
    book.InsertCells(F1ShiftRows);
    QCOMPARE(book.CellText(7, 1), QStringLiteral("below"));
    QCOMPARE(book.RowHeightAt(7), 700);
    QCOMPARE(book.sheet().merges(), QList<F1Range>{F1Range({2, 1, 8, 2})});
    QCOMPARE(book.PrintTitles(), QStringLiteral("A6:IV7"));
    QCOMPARE(book.sheet().pageBreaks(), QSet<int>{7});
    QCOMPARE(book.MaxRow(), 12);

    book.SetSelection(1, 1, 6, 1);
    // Deleting rows 1 to 6 brings row 7 up to row 1. The merge 2–8 loses rows 2 to 6 and becomes
    // 1–2, the titles 6–7 lose row 6 and their row 7 becomes row 1, and MaxRow 12 becomes 6.
    book.DeleteCells(F1ShiftRows);
    QCOMPARE(book.CellText(1, 1), QStringLiteral("below"));
    QCOMPARE(book.sheet().merges(), QList<F1Range>{F1Range({1, 1, 2, 2})});
    QCOMPARE(book.PrintTitles(), QStringLiteral("A1:IV1"));
    QCOMPARE(book.MaxRow(), 6);
}

void TestF1Book::findAndReplaceInRange()
{
    TF1Book book;
    book.SetTextSRC(1, 1, 1, QStringLiteral("[医院名称][制表人] 报表"));
    book.SetTextSRC(1, 2, 1, QStringLiteral("[未知] [制表人]"));
    book.SetTextSRC(1, 8, 2, QStringLiteral("{起始注脚}"));
    book.SetTextSRC(1, 11, 2, QStringLiteral("{结束注脚}"));
    int row = 0;
    // The range is {top row, left column, bottom row, right column}, here rows 6 to 16 and columns
    // 1 to 11. The first match's row is written through the pointer.
    QVERIFY(book.FindInRange(QStringLiteral("{起始注脚}"), {6, 1, 16, 11}, F1FindByRows, &row));
    QCOMPARE(row, 8);
    QVERIFY(book.FindInRange(QStringLiteral("{结束注脚}"), {6, 1, 16, 11}, 16, &row));
    QCOMPARE(row, 11);
    // With the range starting at row 9, the start footer in row 8 falls outside it.
    QVERIFY(!book.FindInRange(QStringLiteral("{起始注脚}"), {9, 1, 16, 11}, 16, &row));

    // The count is of replacements made. Only row 1 lies in the range {1, 1, 1, 5}, so the second
    // cell's tag is not touched.
    QCOMPARE(book.ReplaceInRange(QStringLiteral("[制表人]"), QStringLiteral("张三"), {1, 1, 1, 5},
                                 F1FindMatchCase),
             1);
    QCOMPARE(book.CellText(1, 1), QStringLiteral("[医院名称]张三 报表"));
    QCOMPARE(book.CellText(2, 1), QStringLiteral("[未知] [制表人]")); // outside the range
}

void TestF1Book::printTitlesText()
{
    TF1Book book;
    // The two ranges are whole rows 1 to 7 and whole column A, which the setup holds as TitleRow2
    // 7 and TitleCol2 1. The text reads back unchanged.
    book.SetPrintTitles(QStringLiteral("A1:IV7,A1:A65536"));
    QCOMPARE(book.PrintSetup().TitleRow2, 7);
    QCOMPARE(book.PrintSetup().TitleCol2, 1);
    QCOMPARE(book.PrintTitles(), QStringLiteral("A1:IV7,A1:A65536"));
    book.SetSelection(5, 2, 8, 3);
    // Marking from the selection rows 5 to 8 replaces the row titles with whole rows 5 to 8 and
    // keeps the column titles.
    book.MarkPrintTitles();
    QCOMPARE(book.PrintTitles(), QStringLiteral("A5:IV8,A1:A65536"));
    book.SetPrintTitles(QString());
    QCOMPARE(book.PrintTitles(), QString());
    // B2:C3 is neither whole rows nor whole columns, so it throws.
    QVERIFY_THROWS_EXCEPTION(F1Error, book.SetPrintTitles(QStringLiteral("B2:C3")));
}

void TestF1Book::badArgumentsRaise()
{
    TF1Book book;
    // Each call breaks one limit: sheet 1 only, rows from 1 up to 65536, columns up to 256, and
    // argument values outside the accepted codes.
    QVERIFY_THROWS_EXCEPTION(F1Error, book.SetTextSRC(2, 1, 1, QStringLiteral("x")));
    QVERIFY_THROWS_EXCEPTION(F1Error, book.SetTextSRC(1, 0, 1, QStringLiteral("x")));
    QVERIFY_THROWS_EXCEPTION(F1Error, book.CellText(1, 257));
    QVERIFY_THROWS_EXCEPTION(F1Error, book.SetSelection(1, 1, 65537, 1));
    QVERIFY_THROWS_EXCEPTION(F1Error, book.ApplyAlignment(7, false, 2, 0));
    QVERIFY_THROWS_EXCEPTION(F1Error, book.InsertCells(1));
    QVERIFY_THROWS_EXCEPTION(F1Error, book.ClearRange(1, 1, 5, 5, 9));
    QVERIFY_THROWS_EXCEPTION(F1Error,
                             book.WriteBook(m_dir.filePath(QStringLiteral("no/such/dir/x.vts")), F1FileBook));
    // Widths are 16-bit: a wider column is cut, not wrapped round.
    book.SetColumnWidth(1, 1, 2000 * F1::UnitsPerPixel, false);
    // The stored width is capped at 0xFFFF.
    QCOMPARE(book.sheet().colWidth(1), 0xFFFF);
}

void TestF1Book::xlsxExportHoldsValuesAndLayout()
{
    TF1Book book;
    fillReport(book, 3);
    book.SetPrintHeader(QStringLiteral("&C第&P页"));
    const QString path = m_dir.filePath(QStringLiteral("report.xlsx"));
    book.WriteBook(path, F1FileXlsx);

    const QString sheetXml = run(QStringLiteral("unzip"),
                                 {QStringLiteral("-p"), path, QStringLiteral("xl/worksheets/sheet1.xml")});
    QVERIFY2(sheetXml.contains(QStringLiteral("<mergeCell ref=\"A1:D1\"/>")), qPrintable(sheetXml));
    // The amount is stored as a numeric value, not as text.
    QVERIFY(sheetXml.contains(QStringLiteral("<v>301.5</v>"))); // 3 x 100.5
    // The header's ampersands are escaped for XML.
    QVERIFY(sheetXml.contains(QStringLiteral("<oddHeader>&amp;C第&amp;P页</oddHeader>")));
    QVERIFY(sheetXml.contains(QStringLiteral("ht=\"30\""))); // the 600-twip title row
    const QString strings =
        run(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("xl/sharedStrings.xml")});
    QVERIFY(strings.contains(QStringLiteral("设备台账")));
    QVERIFY(strings.contains(QStringLiteral("R003")));
    const QString workbook =
        run(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("xl/workbook.xml")});
    // Print titles are exported as the workbook-level defined name _xlnm.Print_Titles.
    QVERIFY2(workbook.contains(QStringLiteral("_xlnm.Print_Titles")), qPrintable(workbook));

    // The export cannot be read back as a workbook.
    QVERIFY_THROWS_EXCEPTION(F1Error, book.ReadBook(path));
}

// A name typed with ".xlsx" under the workbook filter still writes a workbook spreadsheet
// programs open; other names keep the type asked for.
void TestF1Book::aNameEndingInXlsxWritesXlsx()
{
    TF1Book book;
    fillReport(book, 2);
    // The upper-case extension still selects xlsx, so the check ignores case.
    const QString xlsx = m_dir.filePath(QStringLiteral("typed.XLSX"));
    book.WriteBook(xlsx, F1FileBook);
    QFile file(xlsx);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The first four bytes are the zip signature that xlsx files begin with.
    QCOMPARE(file.read(4), QByteArray("PK\x03\x04", 4));
    const QString sheetXml = run(QStringLiteral("unzip"),
                                 {QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet1.xml")});
    QVERIFY(sheetXml.contains(QStringLiteral("sheetData")));
    const QString own = m_dir.filePath(QStringLiteral("own.vts"));
    // The same requested type with a .vts name writes the program's own workbook, which reads
    // back.
    book.WriteBook(own, F1FileBook);
    TF1Book back;
    back.ReadBook(own);
    QCOMPARE(back.TextSRC(1, 1, 1), book.TextSRC(1, 1, 1));
}

// Setting a cell's text is typing it: what reads as a number or a date becomes one, under a format
// that shows it exactly as typed; codes and words stay text.
void TestF1Book::typedTextBecomesAValue_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("isValue");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("format");

    // Day serials count days from the QDate epoch used here. Times are fractions of a day: 8:30 is
    // 8.5 / 24, and 08:30:15 is 30615 seconds out of 86400.
    const double may14 = QDate(1899, 12, 30).daysTo(QDate(2026, 5, 14));
    // Each accepted row also names the number format chosen so the value shows exactly as typed;
    // "12.50", for example, keeps its two decimals under 0.00.
    QTest::newRow("amount") << "12.50" << true << 12.5 << "0.00";
    QTest::newRow("negative whole number") << "-3" << true << -3.0 << "0";
    QTest::newRow("thousands") << "1,234.5" << true << 1234.5 << "#,##0.0";
    QTest::newRow("percent") << "12%" << true << 0.12 << "0%";
    QTest::newRow("document number") << "202600000123" << true << 202600000123.0 << "0";
    QTest::newRow("zero") << "0" << true << 0.0 << "0";
    QTest::newRow("date") << "2026.05.14" << true << may14 << "yyyy.mm.dd";
    QTest::newRow("date and time") << "2026-5-4 08:30" << true
                                   << QDate(1899, 12, 30).daysTo(QDate(2026, 5, 4)) + 8.5 / 24
                                   << "yyyy-m-d hh:mm";
    QTest::newRow("date, time and seconds")
        << "2026/05/14 08:30:15" << true << may14 + 30615.0 / 86400 << "yyyy/mm/dd hh:mm:ss";
    // These stay text under General: leading zeros, a comma not in thousands groups, a leading
    // blank, sixteen digits, an impossible day, exponent notation, minus zero and words.
    QTest::newRow("code with leading zeros") << "0012" << false << 0.0 << "General";
    QTest::newRow("letters and digits") << "A1" << false << 0.0 << "General";
    QTest::newRow("misplaced comma") << "12,34" << false << 0.0 << "General";
    QTest::newRow("blank before") << " 12" << false << 0.0 << "General";
    QTest::newRow("16 digits") << "1234567890123456" << false << 0.0 << "General";
    QTest::newRow("no such date") << "2026.02.30" << false << 0.0 << "General";
    QTest::newRow("exponent") << "1e5" << false << 0.0 << "General";
    QTest::newRow("minus zero") << "-0" << false << 0.0 << "General";
    QTest::newRow("word") << "合计：" << false << 0.0 << "General";
}

void TestF1Book::typedTextBecomesAValue()
{
    QFETCH(QString, typed);
    QFETCH(bool, isValue);
    QFETCH(double, value);
    QFETCH(QString, format);
    TF1Book book;
    book.SetTextSRC(1, 2, 3, typed);
    QCOMPARE(book.TextSRC(1, 2, 3), typed); // it looks as typed either way
    const QVariant stored = book.sheet().value(2, 3);
    QCOMPARE(stored.typeId(), isValue ? QMetaType::Double : QMetaType::QString);
    if (isValue)
        QVERIFY2(qAbs(stored.toDouble() - value) < 1e-9,
                 qPrintable(QString::number(stored.toDouble(), 'g', 17)));
    QCOMPARE(book.sheet().style(2, 3).NumberFormat, format);

    // Typing into the cell itself does the same.
    book.resize(400, 300);
    book.show();
    QVERIFY(QTest::qWaitForWindowExposed(&book));
    book.setFocus();
    book.SetSelection(4, 1, 4, 1);
    QTest::keyClick(&book, Qt::Key_F2);
    auto *editor = book.findChild<QLineEdit *>(QStringLiteral("CellEditor"));
    QVERIFY(editor->isVisible());
    editor->setText(typed);
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(book.sheet().value(4, 1).typeId(), isValue ? QMetaType::Double : QMetaType::QString);
    QCOMPARE(book.CellText(4, 1), typed);
}

// A cell that has a number format keeps it, as in a spreadsheet; one formatted as text keeps the text.
void TestF1Book::formattedCellsKeepTheirFormat()
{
    TF1Book book;
    F1CellFormat thousands;
    thousands.NumberFormat = F1NumberFormat::Thousands;
    book.SetSelection(1, 1, 1, 1);
    // The cell already has the thousands format, so typed "1234.5" is stored as a number and shown
    // as 1,234.50 rather than as typed.
    book.ApplyCellFormat(thousands);
    book.SetTextSRC(1, 1, 1, QStringLiteral("1234.5"));
    QCOMPARE(book.NumberAt(1, 1, 1), 1234.5);
    QCOMPARE(book.TextSRC(1, 1, 1), QStringLiteral("1,234.50"));

    F1CellFormat text;
    // "@" marks the cell as text, so typed digits stay a string.
    text.NumberFormat = QStringLiteral("@");
    book.SetSelection(2, 1, 2, 1);
    book.ApplyCellFormat(text);
    book.SetTextSRC(1, 2, 1, QStringLiteral("12"));
    QCOMPARE(book.sheet().value(2, 1).typeId(), QMetaType::QString);

    // A word typed over a number makes the cell a text again.
    book.SetTextSRC(1, 1, 1, QStringLiteral("无"));
    QCOMPARE(book.sheet().value(1, 1), QVariant(QStringLiteral("无")));
    // Empty text clears the cell, leaving an invalid QVariant.
    book.SetTextSRC(1, 1, 1, QString());
    QVERIFY(!book.sheet().value(1, 1).isValid());
}

// Exported, the typed amounts are numbers a spreadsheet program sums, and the dates are dates:
// the sheet's XML holds them as values under their number formats, not as shared strings.
void TestF1Book::exportedTypedNumbersAreNumbers()
{
    TF1Book book;
    const QStringList amounts = {QStringLiteral("12.50"), QStringLiteral("1,200.00"),
                                 QStringLiteral("-3.25")};
    for (int i = 0; i < amounts.size(); ++i) {
        book.SetTextSRC(1, i + 1, 1, QStringLiteral("R%1").arg(i + 1));
        book.SetTextSRC(1, i + 1, 2, amounts.at(i));
        // The dates typed are day 11, 12 and 13 of the same month.
        book.SetTextSRC(1, i + 1, 3, QStringLiteral("2026.05.1%1").arg(i + 1));
    }
    book.SetMaxRow(3);
    book.SetMaxCol(3);
    const QString path = m_dir.filePath(QStringLiteral("typed.xlsx"));
    book.WriteBook(path, F1FileXlsx);

    const QString sheetXml = run(QStringLiteral("unzip"),
                                 {QStringLiteral("-p"), path, QStringLiteral("xl/worksheets/sheet1.xml")});
    // Captures the column letter, row number, the cell's attributes and its value; a formula
    // element before the value is allowed.
    const QRegularExpression cell(
        QStringLiteral("<c r=\"([A-C])(\\d+)\"([^>]*)>(?:<f>[^<]*</f>)?<v>([^<]*)</v>"));
    double sum = 0;
    QStringList numericCells;
    for (auto it = cell.globalMatch(sheetXml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // t="s" marks a value that is a shared-string index rather than a number.
        if (m.captured(3).contains(QStringLiteral("t=\"s\"")))
            continue; // a shared string
        numericCells << m.captured(1) + m.captured(2);
        if (m.captured(1) == QLatin1String("B"))
            sum += m.captured(4).toDouble();
    }
    // Only columns B and C are numeric, read row by row; the codes in column A stay shared
    // strings.
    QCOMPARE(numericCells, (QStringList{"B1", "C1", "B2", "C2", "B3", "C3"}));
    // 12.5 + 1200 − 3.25 = 1209.25.
    QCOMPARE(sum, 1209.25);
    // The first date must appear as its whole day serial.
    QVERIFY2(
        sheetXml.contains(QStringLiteral("<v>%1</v>").arg(QDate(1899, 12, 30).daysTo(QDate(2026, 5, 11)))),
        qPrintable(sheetXml));
    const QString styles =
        run(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("xl/styles.xml")});
    // These are the formats chosen for the typed text: 0.00, #,##0.00 for "1,200.00", and
    // yyyy.mm.dd.
    for (const char *code : {"formatCode=\"0.00\"", "formatCode=\"#,##0.00\"", "formatCode=\"yyyy.mm.dd\""})
        QVERIFY2(styles.contains(QLatin1String(code)), code);
}

// The sheet printed to PDF reads back with the characters it shows: no look-alike radicals.
void TestF1Book::printedPdfReadsAsTyped()
{
    TF1Book book;
    const QString words = QStringLiteral("心电监护仪一台入门");
    book.SetTextSRC(1, 1, 1, words);
    // The 300-pixel column holds the whole phrase on one line, so it is extracted as one piece.
    book.SetColumnWidth(1, 1, 300 * F1::UnitsPerPixel, false);
    book.SetMaxRow(1);
    book.SetMaxCol(1);
    const QString path = m_dir.filePath(QStringLiteral("words.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // printTo returns the number of pages printed.
    QCOMPARE(book.printTo(&printer), 1);
    const QString text = run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    QVERIFY2(text.contains(words), qPrintable(text));
}

// A number wider than its cell prints whole inside it, smaller, never cut at the cell's edge.
void TestF1Book::numbersWiderThanTheirCellPrintWhole()
{
    TF1Book book;
    book.SetColumnWidth(1, 2, 60 * F1::UnitsPerPixel, false);
    const QString amount = QStringLiteral("19,999,988,112.98");
    book.SetTextSRC(1, 1, 2, amount);
    book.SetMaxRow(1);
    book.SetMaxCol(2);
    const QString path = m_dir.filePath(QStringLiteral("wide.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    QCOMPARE(book.printTo(&printer), 1);
    const QString boxes =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // With -bbox, pdftotext lists each word with xMin and xMax in points. The escaped amount picks
    // out its entry.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("xMin=\"([\\d.]+)\"[^>]*xMax=\"([\\d.]+)\"[^>]*>%1<")
                               .arg(QRegularExpression::escape(amount)))
            .match(boxes);
    QVERIFY2(m.hasMatch(), qPrintable(boxes.left(2000)));
    // LeftMargin is in millimetres, converted here to points. Column 2 starts one 45-point column
    // after it.
    const double leftPt = book.PrintSetup().LeftMargin / 25.4 * 72;
    const double cellPt = 60 * 0.75; // a 60-pixel column at 96 dpi
    // The amount must fall within column 2, with half a point of slack on each side.
    QVERIFY2(m.captured(1).toDouble() >= leftPt + cellPt - 0.5 &&
                 m.captured(2).toDouble() <= leftPt + 2 * cellPt + 0.5,
             qPrintable(m.captured(0)));
}

// &D and &T of a header or footer print the server's day and time, not the workstation's.
void TestF1Book::headerDateAndTimeAreTheServers()
{
    const qint64 before = ServerClock::offsetMs();
    // The guard restores the previous offset on every exit, including the early return of a failed
    // check.
    const auto restore = qScopeGuard([before] { ServerClock::setOffsetMs(before); });
    // Forty days ahead, so the server's date cannot equal the workstation's.
    ServerClock::setOffsetMs(qint64(40) * 24 * 3600 * 1000);
    TF1Book book;
    fillReport(book, 3);
    book.SetPrintFooter(QStringLiteral("&C&D"));
    const QString path = m_dir.filePath(QStringLiteral("dated.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    QCOMPARE(book.printTo(&printer), 1);
    const QString text = run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    const QString serverDay = ServerClock::now().date().toString(QStringLiteral("yyyy.MM.dd"));
    QVERIFY2(text.contains(serverDay), qPrintable(text));
    QVERIFY(!text.contains(QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"))));
}

void TestF1Book::printSpreadsOverPagesWithRepeatedTitles()
{
    TF1Book book;
    // 120 data rows, enough to spread over at least three pages.
    fillReport(book, 120);
    book.SetPrintFooter(QStringLiteral("&CPage &P of &N"));
    const QString path = m_dir.filePath(QStringLiteral("report.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    const int pages = book.printTo(&printer);
    QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
    // pdfinfo's page count must agree with the value printTo returned.
    QVERIFY(run(QStringLiteral("pdfinfo"), {path})
                .contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))));

    QStringList allRows;
    for (int n = 1; n <= pages; ++n) {
        // Each page is extracted on its own, with layout kept, to check that page's title, header
        // and footer.
        const QString text = run(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(n),
                                  QStringLiteral("-l"), QString::number(n), path, QStringLiteral("-")});
        QVERIFY2(text.contains(QStringLiteral("设备台账")),
                 qPrintable(QStringLiteral("title on page %1").arg(n)));
        QVERIFY2(text.contains(QStringLiteral("编号")),
                 qPrintable(QStringLiteral("header on page %1").arg(n)));
        QVERIFY2(text.contains(QStringLiteral("Page %1 of %2").arg(n).arg(pages)), qPrintable(text));
        allRows << dataRowsIn(text);
    }
    // Every data row printed once, in order.
    QCOMPARE(allRows.size(), 120);
    for (int i = 0; i < allRows.size(); ++i)
        QCOMPARE(allRows.at(i), QStringLiteral("R%1").arg(i + 1, 3, 10, QLatin1Char('0')));

    // The merged title is centred over the four columns, not over its first one.
    const QString boxes = run(QStringLiteral("pdftotext"),
                              {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"),
                               QStringLiteral("2"), QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // Page 2 carries the title only as a repeated print title, so centring is checked on a repeat.
    const QRegularExpression word(QStringLiteral("xMin=\"([\\d.]+)\"[^>]*xMax=\"([\\d.]+)\"[^>]*>设备台账<"));
    const QRegularExpressionMatch m = word.match(boxes);
    QVERIFY2(m.hasMatch(), qPrintable(boxes.left(2000)));
    const double centre = (m.captured(1).toDouble() + m.captured(2).toDouble()) / 2;
    const double leftPt = book.PrintSetup().LeftMargin / 25.4 * 72;
    const double widthPt = 4 * 80 * 0.75; // four 80-pixel columns at 96 dpi
    // The centre must lie at the margin plus half of 240 points, within 3 points.
    QVERIFY2(qAbs(centre - (leftPt + widthPt / 2)) < 3, qPrintable(QString::number(centre)));
}

void TestF1Book::pageBreakEndsThePage()
{
    TF1Book book;
    fillReport(book, 60);
    // Data starts at row 3, so row 30 holds R028.
    book.PageBreakAtRow(30); // after data row R028
    const QList<F1PrintPage> pages = F1Print::paginate(book.sheet());
    QVERIFY(pages.size() >= 2);
    // Page 1 ends at row 30. Page 2 starts with title rows 1 and 2 repeated, then row 31.
    QCOMPARE(pages.at(0).rows.last(), 30);
    QCOMPARE(pages.at(1).rows.mid(0, 3), (QList<int>{1, 2, 31}));
    QCOMPARE(pages.at(1).cols, (QList<int>{1, 2, 3, 4}));
}

void TestF1Book::viewDrawsFormatsAndReportsClicks()
{
    TF1Book book;
    book.resize(600, 400);
    book.SetColumnWidth(1, 3, 60 * F1::UnitsPerPixel, false);
    book.SetSelection(3, 2, 3, 2);
    // 0x0000FF is read in blue-green-red order, so the fill is red.
    book.ApplyPattern(1, 0x0000FF, 0xFFFFFF); // red, in blue-green-red order
    book.SetSelection(5, 1, 6, 3);
    book.ApplyCellFormat([] {
        F1CellFormat f;
        f.Merged = true;
        return f;
    }());
    book.SetSelection(1, 1, 1, 1);
    book.show();
    QVERIFY(QTest::qWaitForWindowExposed(&book));

    // RangeRect gives the cell in widget coordinates and must be non-empty, meaning the cell is on
    // screen.
    const QRect cell = book.RangeRect(F1Range::cell(3, 2));
    QVERIFY(!cell.isEmpty());
    const QImage image = book.grab().toImage();
    QCOMPARE(image.pixelColor(cell.center()), QColor(Qt::red));

    QSignalSpy clicks(&book, &TF1Book::OnDblClick);
    // Mouse events go to the viewport, so the widget point is mapped into viewport coordinates.
    const QPoint inViewport = book.viewport()->mapFrom(&book, cell.center());
    QTest::mouseDClick(book.viewport(), Qt::LeftButton, {}, inViewport);
    QCOMPARE(clicks.size(), 1);
    // OnDblClick carries the row and column of the clicked cell.
    QCOMPARE(clicks.first(), (QList<QVariant>{3, 2}));

    // A click inside a merged range selects the whole range.
    const QRect merged = book.RangeRect({5, 1, 6, 3});
    QTest::mouseClick(book.viewport(), Qt::LeftButton, {}, book.viewport()->mapFrom(&book, merged.center()));
    QCOMPARE(book.SelectionObject(), F1Range({5, 1, 6, 3}));
}

void TestF1Book::inCellEditingFollowsItsSwitch()
{
    TF1Book book;
    book.resize(400, 300);
    book.show();
    QVERIFY(QTest::qWaitForWindowExposed(&book));
    book.setFocus();
    auto *editor = book.findChild<QLineEdit *>(QStringLiteral("CellEditor"));
    QVERIFY(editor);

    book.SetSelection(2, 2, 2, 2);
    // Down moves the selection from (2, 2) to (3, 2).
    QTest::keyClick(&book, Qt::Key_Down);
    QCOMPARE(book.SelectionRange(), F1Range::cell(3, 2));
    // A printable key on the book opens the editor seeded with that character. Further keys go to
    // the editor, and Return commits and hides it.
    QTest::keyClicks(&book, QStringLiteral("A"));
    QVERIFY(editor->isVisible());
    QTest::keyClicks(editor, QStringLiteral("12"));
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(!editor->isVisible());
    QCOMPARE(book.CellText(3, 2), QStringLiteral("A12"));

    // With in-cell editing off, typing neither opens the editor nor changes the cell.
    book.SetAllowInCellEditing(false);
    QTest::keyClicks(&book, QStringLiteral("B"));
    QVERIFY(!editor->isVisible());
    QCOMPARE(book.CellText(3, 2), QStringLiteral("A12"));
}

void TestF1Book::pageSetupDialogEditsTheSetup()
{
    F1PrintSetup setup;
    setup.PrintArea = F1Range{1, 1, 9, 4};
    // The dialog starts from the given setup, whose paper defaults to A4.
    F1PageSetupDialog dialog(setup);
    auto *paper = dialog.findChild<QComboBox *>(QStringLiteral("cbbPaper"));
    QCOMPARE(paper->currentText(), QPageSize(QPageSize::A4).name());
    paper->setCurrentIndex(paper->findText(QPageSize(QPageSize::A3).name()));
    dialog.findChild<QRadioButton *>(QStringLiteral("rbLandscape"))->setChecked(true);
    dialog.findChild<QSpinBox *>(QStringLiteral("edtScale"))->setValue(75);
    dialog.findChild<QLineEdit *>(QStringLiteral("edtFooter"))->setText(QStringLiteral("&P"));
    // setup() builds the result from the controls. Fields the dialog does not show, such as the
    // print area, come through unchanged.
    const F1PrintSetup edited = dialog.setup();
    QCOMPARE(edited.PaperSize.id(), QPageSize::A3);
    QVERIFY(edited.Landscape);
    QCOMPARE(edited.Scale, 75);
    QCOMPARE(edited.Footer, QStringLiteral("&P"));
    QCOMPARE(edited.PrintArea, setup.PrintArea);
}

QTEST_MAIN(TestF1Book)
#include "tst_f1book.moc"
