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
    const QByteArray bytes = Gbk::encode(text);
    QCOMPARE(bytes, QByteArray("\xC9\xE8\xB1\xB8ke01"));
    QCOMPARE(Gbk::byteLength(text), 8);
    QCOMPARE(Gbk::byteLength(QString()), 0);
    QCOMPARE(Gbk::byteLength(QStringLiteral("abc")), 3);
    QCOMPARE(Gbk::decode(bytes), text);
}

void TestTextUtil::gbkCharactersOutsideBecomeQuestionMarks()
{
    // An emoji (a surrogate pair) and a Korean syllable have no GBK code: one '?' each.
    const QString text = QStringLiteral("a") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("中") +
                         QString::fromUcs4(U"\uD55C") + QStringLiteral("b");
    QCOMPARE(Gbk::encode(text), QByteArray("a?\xD6\xD0?b"));
    QCOMPARE(Gbk::byteLength(text), 6);
}

void TestTextUtil::gbkDecode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("chinese and ascii") << QByteArray("\xD6\xD0\xCE\xC4 ab") << QStringLiteral("中文 ab");
    QTest::newRow("lead byte at the end") << QByteArray("ab\xD6") << QStringLiteral("ab\uFFFD");
    QTest::newRow("invalid byte, then ascii") << QByteArray("\xFF"
                                                            "a")
                                              << QStringLiteral("\uFFFDa");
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
    QTest::newRow("utf-8 with bom") << QByteArray("\xEF\xBB\xBF\xE4\xB8\xAD=1") << QStringLiteral("中=1");
    QTest::newRow("gbk") << QByteArray("\xD6\xD0\xCE\xC4=1") << QStringLiteral("中文=1");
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
    QTest::addColumn<QString>("expected"); // the text, or the message of the refusal
    QTest::addColumn<int>("offset");       // of the first wrong byte, -1 when the bytes are text
    const auto row = [](const char *name, const char *decoder, const QByteArray &bytes,
                        const QString &expected, int offset) {
        QTest::newRow(name) << QString::fromLatin1(decoder) << bytes << expected << offset;
    };
    row("utf-8", "utf8", "ab\xE4\xB8\xAD", QStringLiteral("ab中"), -1);
    row("utf-8: a lead byte without its continuation", "utf8", "ab\xC3(",
        QStringLiteral("not valid UTF-8 text at byte 2 (line 1): 0xC3"), 2);
    row("utf-8: cut off at the end", "utf8", "a\xE4\xB8", QStringLiteral("at byte 1 (line 1): 0xE4"), 1);
    row("utf-8: overlong form", "utf8", "\xC0\x80", QStringLiteral("at byte 0 (line 1): 0xC0"), 0);
    row("utf-8: a surrogate", "utf8", "x\xED\xA0\x80", QStringLiteral("at byte 1 (line 1): 0xED"), 1);
    row("utf-8: past U+10FFFF", "utf8", "\xF4\x90\x80\x80", QStringLiteral("at byte 0"), 0);
    row("utf-8: second line", "utf8", "ok\nab\xFF", QStringLiteral("at byte 5 (line 2): 0xFF"), 5);
    row("gbk", "gbk", "\xD6\xD0\xCE\xC4 ab", QStringLiteral("中文 ab"), -1);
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
    const auto decode = [&] {
        if (decoder == QLatin1String("utf8"))
            return Gbk::decodeUtf8Strict(bytes);
        if (decoder == QLatin1String("gbk"))
            return Gbk::decodeStrict(bytes);
        return Gbk::decodeFileText(bytes);
    };
    try {
        const QString text = decode();
        QCOMPARE(offset, -1);
        QCOMPARE(text, expected);
    } catch (const Gbk::InvalidText &e) {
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
    QTest::newRow("controls and blanks") << QStringLiteral(" \t\r\na b\x01 ") << QStringLiteral("a b")
                                         << QStringLiteral("a b\x01 ") << QStringLiteral(" \t\r\na b");
    QTest::newRow("full-width space kept")
        << QStringLiteral("\u3000ab\u3000 ") << QStringLiteral("\u3000ab\u3000")
        << QStringLiteral("\u3000ab\u3000 ") << QStringLiteral("\u3000ab\u3000");
    QTest::newRow("no-break space kept") << QStringLiteral("\u00A0x") << QStringLiteral("\u00A0x")
                                         << QStringLiteral("\u00A0x") << QStringLiteral("\u00A0x");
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
    QTest::newRow("accented letters keep case") << QStringLiteral("é") << QStringLiteral("É") << false;
    QTest::newRow("full-width letters keep case") << QStringLiteral("ａ") << QStringLiteral("Ａ") << false;
    QTest::newRow("not letters") << "["
                                 << "{" << false;
    QTest::newRow("empty") << QString() << "" << true;
}

void TestTextUtil::sameText()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(TextUtil::sameText(a, b), same);
    QCOMPARE(TextUtil::sameText(b, a), same);
}

QTEST_GUILESS_MAIN(TestTextUtil)
#include "tst_textutil.moc"
