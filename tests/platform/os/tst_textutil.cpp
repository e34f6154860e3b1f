/*
 * Checks the GBK helpers and two text utilities against fixed expectations. Encoding is tested for
 * byte counts and a '?' for each character GBK lacks; lenient decoding is tested for U+FFFD in
 * place of broken bytes. compare and orderKey are tested to sort text by its GBK bytes, to give
 * characters outside GBK their GB18030 place and to put stray UTF-8 bytes last. decodeFileText and
 * the strict decoders are tested on UTF-8, GBK and bad input; a rejection comes as an InvalidText
 * exception that carries the offset of the first wrong byte. delphiTrim and sameText are tested
 * for which characters are trimmed and which letters fold case.
 */
#include "Gbk.h"
#include "TextUtil.h"

#include <QtTest>

class TestTextUtil : public QObject
{
    Q_OBJECT

private slots:
    void gbkEncodeCountsTwoBytesPerChineseCharacter();
    void gbkCharactersOutsideBecomeQuestionMarks();
    void gbkDecode_data();
    void gbkDecode();
    void textsOrderByTheirGbkBytes_data();
    void textsOrderByTheirGbkBytes();
    void everyGbkCharacterTakesItsCodesPlace();
    void charactersGbkLacksTakeTheirGb18030Place();
    void decodeFileText_data();
    void decodeFileText();
    void strictDecodingNamesTheFirstWrongByte_data();
    void strictDecodingNamesTheFirstWrongByte();
    void delphiTrim_data();
    void delphiTrim();
    void sameText_data();
    void sameText();
};

void TestTextUtil::gbkEncodeCountsTwoBytesPerChineseCharacter()
{
    const QString text = QStringLiteral("设备ke01");
    // Two characters of two bytes each and four ASCII bytes make the 8 of byteLength.
    const QByteArray bytes = Gbk::encode(text);
    QCOMPARE(bytes, QByteArray("\xC9\xE8\xB1\xB8ke01"));
    QCOMPARE(Gbk::byteLength(text), 8);
    // A null string has length 0, and ASCII counts one byte per character.
    QCOMPARE(Gbk::byteLength(QString()), 0);
    QCOMPARE(Gbk::byteLength(QStringLiteral("abc")), 3);
    // Decoding the encoded bytes must give back the original text.
    QCOMPARE(Gbk::decode(bytes), text);
}

// The department names of the hospital's reports, in the order its database sorts them (pinyin for
// the common characters), and the places of ASCII, blanks, level-2 characters and stray bytes.
void TestTextUtil::textsOrderByTheirGbkBytes_data()
{
    QTest::addColumn<QStringList>("sorted");
    QTest::newRow("departments and the total")
        << QStringList{"骨科", "设备库房", "手术室", "心内科", "眼科", "总计"};
    QTest::newRow("a leading blank, digits, capitals, small letters, then Chinese")
        << QStringList{" 总计", "01", "A9", "Zz", "a", "ab", "abc", "b", "啊"};
    QTest::newRow("a prefix first; level 2 (by radical) after level 1")
        << QStringList{"心", "心内", "心内科", "座", "亍"};
    QTest::newRow("GBK's extension before its symbols, the symbols before the characters")
        << QStringList{"丂", "、", "Ａ", "啊"};
}

void TestTextUtil::textsOrderByTheirGbkBytes()
{
    QFETCH(QStringList, sorted);
    // Every pair is compared, so the sign of the result must follow the list positions, with zero
    // only where a text meets itself.
    for (int i = 0; i < sorted.size(); ++i) {
        for (int j = 0; j < sorted.size(); ++j) {
            // This overload takes UTF-8 bytes and a length, so the texts are converted first.
            const QByteArray a = sorted[i].toUtf8();
            const QByteArray b = sorted[j].toUtf8();
            const int order = Gbk::compare(a.constData(), a.size(), b.constData(), b.size());
            QVERIFY2((order < 0) == (i < j) && (order == 0) == (i == j),
                     qPrintable(QStringLiteral("%1 against %2: %3").arg(sorted[i], sorted[j]).arg(order)));
        }
    }
    // Reversing before sorting makes the sort do real work; the QString overload must then give
    // back the same order as the byte overload.
    QStringList shuffled = sorted;
    std::reverse(shuffled.begin(), shuffled.end());
    std::sort(shuffled.begin(), shuffled.end(),
              [](const QString &a, const QString &b) { return Gbk::compare(a, b) < 0; });
    QCOMPARE(shuffled, sorted);
}

// Every character GBK holds, sorted by the order, comes in the order of its two bytes.
void TestTextUtil::everyGbkCharacterTakesItsCodesPlace()
{
    QStringList held;
    // Stopping before 0xFFFF keeps the 16-bit counter from wrapping to 0 and looping forever.
    for (char16_t c = 0x80; c < 0xFFFF; ++c) {
        // A lone surrogate is no character and has no code of its own.
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const QString text(QChar{c});
        const QByteArray code = Gbk::encode(text);
        // A one-byte '?' or a code that decodes to some other character marks a character that GBK
        // does not hold.
        if (code.size() == 2 && Gbk::decode(code) == text)
            held << text;
    }
    // The count guards against an encoder that holds few characters, which would let the order
    // check pass trivially.
    QVERIFY(held.size() > 21000);
    std::sort(held.begin(), held.end(),
              [](const QString &a, const QString &b) { return Gbk::compare(a, b) < 0; });
    for (int i = 1; i < held.size(); ++i)
        QVERIFY2(Gbk::encode(held[i - 1]) < Gbk::encode(held[i]), qPrintable(held[i - 1] + held[i]));
}

// A character GBK lacks sorts by its GB18030 code, as the database server converts it: four bytes
// (a Korean syllable, an emoji), or two for the few that the first edition gives two.
void TestTextUtil::charactersGbkLacksTakeTheirGb18030Place()
{
    // orderKey places a code's bytes from the top of 32 bits, so a two-byte code ends in 0000, and
    // keys compare as plain unsigned numbers in byte order.
    QCOMPARE(Gbk::orderKey(U'\U00010000'), 0x90308130u);
    QCOMPARE(Gbk::orderKey(U'\U0010FFFF'), 0xE3329A35u);
    QCOMPARE(Gbk::orderKey(U'\u0080'), 0x81308130u);
    QCOMPARE(Gbk::orderKey(U'\u20AC'), 0xA2E30000u); // the euro sign
    QCOMPARE(Gbk::orderKey(U'\uE7C7'), 0xA8BC0000u);
    QCOMPARE(Gbk::orderKey(U'\u1E3F'), 0x8135F437u);
    // 한 (84 31 ...): after ASCII, before GBK's two-byte codes of its lead byte
    QVERIFY(Gbk::compare(QStringLiteral("z"), QString::fromUcs4(U"\uD55C")) < 0);
    QVERIFY(Gbk::compare(QString::fromUcs4(U"\uD55C"), QStringLiteral("、")) < 0);
    // a byte that begins no UTF-8 sequence: after every character, and equal to itself only
    const QByteArray stray("a\xFF");
    const QByteArray last = QStringLiteral("a齄").toUtf8();
    // A byte that begins no UTF-8 sequence sorts after a text that differs only there.
    QVERIFY(Gbk::compare(last.constData(), last.size(), stray.constData(), stray.size()) < 0);
    // Two stray bytes order by their own values, 0xFE before 0xFF.
    QVERIFY(Gbk::compare(stray.constData(), stray.size(), "a\xFE", 2) > 0);
    QCOMPARE(Gbk::compare(stray.constData(), stray.size(), stray.constData(), stray.size()), 0);
}

void TestTextUtil::gbkCharactersOutsideBecomeQuestionMarks()
{
    // An emoji (a surrogate pair) and a Korean syllable have no GBK code: one '?' each.
    const QString text = QStringLiteral("a") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("中") +
                         QString::fromUcs4(U"\uD55C") + QStringLiteral("b");
    // The emoji's two UTF-16 units become a single '?', so the six bytes are a, ?, two bytes for
    // 中, ?, b.
    QCOMPARE(Gbk::encode(text), QByteArray("a?\xD6\xD0?b"));
    QCOMPARE(Gbk::byteLength(text), 6);
}

void TestTextUtil::gbkDecode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("chinese and ascii") << QByteArray("\xD6\xD0\xCE\xC4 ab") << QStringLiteral("中文 ab");
    // A lead byte with nothing after it becomes one U+FFFD.
    QTest::newRow("lead byte at the end") << QByteArray("ab\xD6") << QStringLiteral("ab\uFFFD");
    // The invalid byte alone is replaced; the 'a' after it is still read.
    QTest::newRow("invalid byte, then ascii") << QByteArray("\xFF"
                                                            "a")
                                              << QStringLiteral("\uFFFDa");
    // Empty bytes give an empty string.
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestTextUtil::gbkDecode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QCOMPARE(Gbk::decode(bytes), expected);
}

void TestTextUtil::decodeFileText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("utf-8") << QByteArray("\xE4\xB8\xAD\xE6\x96\x87=1") << QStringLiteral("中文=1");
    // The byte order mark is dropped from the text.
    QTest::newRow("utf-8 with bom") << QByteArray("\xEF\xBB\xBF\xE4\xB8\xAD=1") << QStringLiteral("中=1");
    // The same characters as GBK bytes come out as the same text as the UTF-8 row.
    QTest::newRow("gbk") << QByteArray("\xD6\xD0\xCE\xC4=1") << QStringLiteral("中文=1");
    // ASCII passes through unchanged, CR LF line ends included.
    QTest::newRow("ascii") << QByteArray("[Login]\r\nServer=HIS") << QStringLiteral("[Login]\r\nServer=HIS");
}

void TestTextUtil::decodeFileText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QCOMPARE(Gbk::decodeFileText(bytes), expected);
}

void TestTextUtil::strictDecodingNamesTheFirstWrongByte_data()
{
    QTest::addColumn<QString>("decoder");
    QTest::addColumn<QByteArray>("bytes");
    // A row that decodes names the whole text; a row that fails names a part of the message,
    // matched with contains.
    QTest::addColumn<QString>("expected"); // the text, or the message of the refusal
    QTest::addColumn<int>("offset");       // of the first wrong byte, -1 when the bytes are text
    // Builds one row from plain C strings so that each row below fits on a line or two.
    const auto row = [](const char *name, const char *decoder, const QByteArray &bytes,
                        const QString &expected, int offset) {
        QTest::newRow(name) << QString::fromLatin1(decoder) << bytes << expected << offset;
    };
    row("utf-8", "utf8", "ab\xE4\xB8\xAD", QStringLiteral("ab中"), -1);
    row("utf-8: a lead byte without its continuation", "utf8", "ab\xC3(",
        QStringLiteral("not valid UTF-8 text at byte 2 (line 1): 0xC3"), 2);
    // A sequence cut off at the end is reported at its lead byte, offset 1, not at the end of the
    // data.
    row("utf-8: cut off at the end", "utf8", "a\xE4\xB8", QStringLiteral("at byte 1 (line 1): 0xE4"), 1);
    row("utf-8: overlong form", "utf8", "\xC0\x80", QStringLiteral("at byte 0 (line 1): 0xC0"), 0);
    row("utf-8: a surrogate", "utf8", "x\xED\xA0\x80", QStringLiteral("at byte 1 (line 1): 0xED"), 1);
    row("utf-8: past U+10FFFF", "utf8", "\xF4\x90\x80\x80", QStringLiteral("at byte 0"), 0);
    row("utf-8: second line", "utf8", "ok\nab\xFF", QStringLiteral("at byte 5 (line 2): 0xFF"), 5);
    row("gbk", "gbk", "\xD6\xD0\xCE\xC4 ab", QStringLiteral("中文 ab"), -1);
    // An unpaired GBK lead byte is reported at its own offset.
    row("gbk: lead byte at the end", "gbk", "ab\xD6",
        QStringLiteral("not valid GBK text at byte 2 (line 1): 0xD6"), 2);
    row("gbk: invalid byte", "gbk",
        "a\xFF"
        "b",
        QStringLiteral("at byte 1 (line 1): 0xFF"), 1);
    row("file: GBK", "file", "\xD6\xD0=1", QStringLiteral("中=1"), -1);
    // UTF-8 that breaks after a Chinese character reads further than GBK does: named there.
    row("file: neither", "file", "[\xE4\xB8\xAD]\n\xFF",
        QStringLiteral("not valid text (neither UTF-8 nor GBK) at byte 6 (line 2): 0xFF"), 6);
}

void TestTextUtil::strictDecodingNamesTheFirstWrongByte()
{
    QFETCH(QString, decoder);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QFETCH(int, offset);
    // Picks the decoder named in the row; any other name goes through decodeFileText.
    const auto decode = [&] {
        if (decoder == QLatin1String("utf8"))
            return Gbk::decodeUtf8Strict(bytes);
        if (decoder == QLatin1String("gbk"))
            return Gbk::decodeStrict(bytes);
        return Gbk::decodeFileText(bytes);
    };
    try {
        const QString text = decode();
        // A decode that returns where the row expects a rejection fails here, because the offset
        // is not -1.
        QCOMPARE(offset, -1);
        QCOMPARE(text, expected);
    } catch (const Gbk::InvalidText &e) {
        // A rejection where the row expects text fails here, and the message is printed.
        QVERIFY2(offset >= 0, qPrintable(e.message()));
        QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
        QCOMPARE(e.offset(), qsizetype(offset));
    }
}

void TestTextUtil::delphiTrim_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("both");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    // Tab, CR, LF and 0x01 are trimmed along with the blanks, so 0x01 goes on the right but stays
    // when only the left is trimmed.
    QTest::newRow("controls and blanks") << QStringLiteral(" \t\r\na b\x01 ") << QStringLiteral("a b")
                                         << QStringLiteral("a b\x01 ") << QStringLiteral(" \t\r\na b");
    // U+3000 is not trimmed, only the ASCII blank after it.
    QTest::newRow("full-width space kept")
        << QStringLiteral("\u3000ab\u3000 ") << QStringLiteral("\u3000ab\u3000")
        << QStringLiteral("\u3000ab\u3000 ") << QStringLiteral("\u3000ab\u3000");
    QTest::newRow("no-break space kept") << QStringLiteral("\u00A0x") << QStringLiteral("\u00A0x")
                                         << QStringLiteral("\u00A0x") << QStringLiteral("\u00A0x");
    // A text of blanks alone trims to empty on every side.
    QTest::newRow("only blanks") << QStringLiteral(" \t ") << QString() << QString() << QString();
}

void TestTextUtil::delphiTrim()
{
    QFETCH(QString, text);
    QFETCH(QString, both);
    QFETCH(QString, left);
    QFETCH(QString, right);
    QCOMPARE(TextUtil::delphiTrim(text), both);
    QCOMPARE(TextUtil::delphiTrimLeft(text), left);
    QCOMPARE(TextUtil::delphiTrimRight(text), right);
}

void TestTextUtil::sameText_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("ascii case") << "Commit"
                                << "COMMIT" << true;
    QTest::newRow("different length") << "ab"
                                      << "abc" << false;
    QTest::newRow("chinese equal") << QStringLiteral("设备") << QStringLiteral("设备") << true;
    // Only ASCII letters fold case; é and É stay different.
    QTest::newRow("accented letters keep case") << QStringLiteral("é") << QStringLiteral("É") << false;
    QTest::newRow("full-width letters keep case") << QStringLiteral("ａ") << QStringLiteral("Ａ") << false;
    // [ and { differ by 0x20 just as cases do, but they are not letters, so they must not match.
    QTest::newRow("not letters") << "["
                                 << "{" << false;
    // A null string and an empty one are the same text.
    QTest::newRow("empty") << QString() << "" << true;
}

void TestTextUtil::sameText()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(TextUtil::sameText(a, b), same);
    // Both orders are checked, so sameText must give the same answer either way.
    QCOMPARE(TextUtil::sameText(b, a), same);
}

QTEST_GUILESS_MAIN(TestTextUtil)
#include "tst_textutil.moc"
