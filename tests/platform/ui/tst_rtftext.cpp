// The rich-text reader of the system messages: text, paragraphs, the character formats it keeps,
// the code page and Unicode escapes, and what it skips.
#include "RtfText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

namespace {

// "text|b|i|u|colour|size" per run, the paragraphs separated by " / ".
QString describe(const QList<RtfText::Paragraph> &paragraphs)
{
    // Writes each run as text|flags|colour|size. The flags are b, i and u, with "-" for each
    // format that is off. The colour is "auto" when the run's colour is invalid.
    QStringList shown;
    for (const RtfText::Paragraph &p : paragraphs) {
        QStringList runs;
        for (const RtfText::Run &r : p) {
            QString flags;
            flags += r.bold ? QLatin1Char('b') : QLatin1Char('-');
            flags += r.italic ? QLatin1Char('i') : QLatin1Char('-');
            flags += r.underline ? QLatin1Char('u') : QLatin1Char('-');
            // The point size gets its own arg() call because it is a number, not a string.
            runs << QStringLiteral("%1|%2|%3|%4")
                        .arg(r.text, flags, r.colour.isValid() ? r.colour.name() : QStringLiteral("auto"))
                        .arg(r.pointSize);
        }
        shown << runs.join(QLatin1Char(' '));
    }
    return shown.join(QStringLiteral(" / "));
}

} // namespace

class TestRtfText : public QObject
{
    Q_OBJECT

private slots:
    void reads_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("expected");
        // Bytes that are not rich text are read as plain lines, with CRLF ending each paragraph.
        // The final line break adds no empty paragraph.
        QTest::newRow("not rich text")
            << QByteArray("第一行\r\n第二行\r\n") << "第一行|---|auto|0 / 第二行|---|auto|0";
        QTest::newRow("paragraphs, font table skipped")
            << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}\\f0 Hello\\par World\\par}")
            << "Hello|---|auto|0 / World|---|auto|0";
        QTest::newRow("bold, italic, underline on and off")
            << QByteArray("{\\rtf1 a\\b b\\b0 c\\i d\\i0\\ul e\\ulnone f}")
            << "a|---|auto|0 b|b--|auto|0 c|---|auto|0 d|-i-|auto|0 e|--u|auto|0 f|---|auto|0";
        QTest::newRow("a group keeps its format to itself")
            << QByteArray("{\\rtf1 x{\\b y}z}") << "x|---|auto|0 y|b--|auto|0 z|---|auto|0";
        // The colour table's first entry is empty, so cf0 means no colour. fs counts half-points:
        // fs28 is 14 pt and fs20 is 10 pt. \plain resets the size to 0.
        QTest::newRow("colour table and size")
            << QByteArray("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}"
                          "\\cf1\\fs28 red\\cf2\\fs20 navy\\cf0\\plain x}")
            << "red|---|#ff0000|14 navy|---|#000080|10 x|---|auto|0";
        // \ansicpg936 picks the code page that the \' byte pairs are decoded through.
        QTest::newRow("GBK byte escapes")
            << QByteArray("{\\rtf1\\ansi\\ansicpg936 \\'c4\\'e3\\'ba\\'c3!}") << "你好!|---|auto|0";
        QTest::newRow("Unicode escapes with their stand-ins skipped")
            << QByteArray("{\\rtf1\\uc1\\u20320?\\u22909?\\uc2\\u19990\\'3f\\'3f!}") << "你好世!|---|auto|0";
        QTest::newRow("unknown words and ignorable groups skipped")
            << QByteArray("{\\rtf1\\foo12 a{\\*\\unknowndest junk}{\\pict 0102}{\\info{\\title t}}b\\bar c}")
            << "abc|---|auto|0";
        QTest::newRow("escaped symbols, tab and line")
            << QByteArray("{\\rtf1 \\{x\\}\\\\\\tab y\\line z}") << "{x}\\\ty\nz|---|auto|0";
        QTest::newRow("empty") << QByteArray() << "";
        // Missing closing braces still emit the text read so far, with its bold format.
        QTest::newRow("unclosed groups do not lose the text")
            << QByteArray("{\\rtf1 {\\b bold") << "bold|b--|auto|0";
    }
    void reads()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, expected);
        QCOMPARE(describe(RtfText::parse(rtf)), expected);
    }

    void plainLinesSplitLineBreaks()
    {
        // plainLines also splits at \line, and an empty paragraph from \par\par becomes an empty
        // string.
        QCOMPARE(RtfText::plainLines("{\\rtf1 one\\line two\\par\\b three\\b0\\par\\par four}"),
                 QStringList({"one", "two", "three", "", "four"}));
    }

    void insertKeepsTheFormatsOverTheBase()
    {
        QTextDocument document;
        QTextCursor cursor(&document);
        QTextCharFormat base;
        base.setFontPointSize(11);
        base.setForeground(Qt::darkBlue);
        // The base format supplies what the rich text leaves unset: here the 11 pt size and the
        // dark blue colour outside the \cf1 run.
        RtfText::insert(cursor, "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}plain \\b\\cf1 red\\par next}",
                        base);
        QCOMPARE(document.blockCount(), 3); // two paragraphs and the block after them
        const QTextBlock first = document.firstBlock();
        QCOMPARE(first.text(), QStringLiteral("plain red"));
        QTextCursor atRed(first);
        // charFormat() reports the character before the cursor. "plain " is 6 characters, so
        // position 8 reads the e of red, while position 2 reads the l of plain.
        atRed.setPosition(first.position() + 8);
        const QTextCharFormat red = atRed.charFormat();
        QCOMPARE(red.fontWeight(), int(QFont::Bold));
        QCOMPARE(red.foreground().color(), QColor(255, 0, 0));
        QCOMPARE(red.fontPointSize(), 11.0);
        QTextCursor atPlain(first);
        atPlain.setPosition(first.position() + 2);
        QCOMPARE(atPlain.charFormat().foreground().color(), QColor(Qt::darkBlue));
        QVERIFY(atPlain.charFormat().fontWeight() != int(QFont::Bold));
        QCOMPARE(first.next().text(), QStringLiteral("next"));
    }
};

QTEST_MAIN(TestRtfText)
#include "tst_rtftext.moc"
