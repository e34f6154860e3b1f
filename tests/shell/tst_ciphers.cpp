/*
 * Checks the cipher routines of Ciphers.h against known answers and round trips. It covers MD5 and
 * DES-ECB in hex, the salted form with its separators and 24-byte cut, the user password hash
 * built from an employee number, and the old scramble, which is only ever decoded. The QString
 * functions and the CipherBytes byte functions are both exercised. Tests that change the
 * process-wide CipherSettings hold a SettingsGuard, so the next test starts from the settings it
 * had. withTestOldScramble supplies the old scramble's key material, and encodeOldForTest builds
 * stored values in that form so decoding can be checked in both directions.
 */
#include "Ciphers.h"

#include <QtTest>

// Expected cipher texts and hashes below were computed independently (OpenSSL's DES-ECB and a
// separate MD5) from the layout of the stored forms, so they pin the forms, not just our code.

namespace {

// Restores the process-wide cipher settings when a test has changed them.
struct SettingsGuard
{
    // saved is read when the guard is built, so the guard must be declared before the test calls
    // setCurrent. The destructor then restores it even when a failing QCOMPARE returns early from
    // the test.
    CipherSettings saved = CipherSettings::current();
    ~SettingsGuard() { CipherSettings::setCurrent(saved); }
};

// Key material for the old scramble in tests only; a site supplies the real one.
CipherSettings withTestOldScramble()
{
    // Starts from default-constructed settings, so saltKeyText keeps its default and only the
    // old-scramble fields change. Each group order is a permutation of 0 to n-1 for its group
    // size, and every entry of oldKeyOrder indexes the 8-byte key; oldScrambleSettingsChecked
    // breaks each of these in turn.
    CipherSettings settings;
    settings.oldGroupOrder5 = {2, 0, 4, 1, 3};
    settings.oldGroupOrder4 = {3, 1, 0, 2};
    settings.oldGroupOrder3 = {1, 2, 0};
    settings.oldScrambleKey = "Tk8#q2Zm";
    settings.oldKeyOrder = {3, 0, 7, 1, 5, 2, 6, 4};
    return settings;
}

// The scramble that older versions wrote, for test data only: the program never writes it.
QByteArray encodeOldForTest(const QByteArray &plain, const CipherSettings &s)
{
    // Adds a key byte to each plain byte, wrapping modulo 256 through the char cast. Byte i takes
    // the key byte at oldKeyOrder[i % 8], so with the test order byte 0 uses key byte 3, byte 1
    // uses key byte 0, and byte 8 uses key byte 3 again.
    QByteArray shifted = plain;
    for (qsizetype i = 0; i < shifted.size(); ++i)
        shifted[i] =
            char(uchar(shifted[i]) + uchar(s.oldScrambleKey[s.oldKeyOrder[i % s.oldKeyOrder.size()]]));
    // Base64 without '=' padding, so 1 byte gives 2 characters, 2 bytes give 3 and 3 bytes give 4;
    // the group loop below depends on these exact lengths.
    const QByteArray text = shifted.toBase64(QByteArray::OmitTrailingEquals);
    QByteArray stored = text;
    // Permutes the base64 text group by group. While at least 5 characters remain, a group of 5
    // moves by oldGroupOrder5; a remainder of exactly 4 or 3 uses its own order; 1 or 2 characters
    // left over stay where they are. Character i of a group goes to position order[i], so with
    // {2,0,4,1,3} the group ABCDE is stored as BDAEC.
    for (qsizetype pos = 0; text.size() - pos >= 3;) {
        const qsizetype rest = text.size() - pos;
        const QList<int> &order = rest >= 5   ? s.oldGroupOrder5
                                  : rest == 4 ? s.oldGroupOrder4
                                              : s.oldGroupOrder3;
        for (qsizetype i = 0; i < order.size(); ++i)
            stored[pos + order[i]] = text[pos + i];
        pos += order.size();
    }
    return stored;
}

// Returns the message of the CipherError that call throws, or an empty QString when call returns
// normally. Any other exception passes through to the test framework, so a test comparing with a
// message also proves the error's type.
QString errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const CipherError &e) {
        return e.message();
    }
    return QString();
}

} // namespace

// For each slot named X_data, QtTest runs slot X once per row, and X reads the row's columns with
// QFETCH.
class TestCiphers : public QObject
{
    Q_OBJECT

private slots:
    void md5KnownAnswers_data();
    void md5KnownAnswers();
    void desKnownAnswers_data();
    void desKnownAnswers();
    void desHexForms();
    void saltedKnownForms_data();
    void saltedKnownForms();
    void saltedRoundTrip_data();
    void saltedRoundTrip();
    void saltedCutInsideCharacter();
    void saltedErrors();
    void saltKeyIsASetting();
    void hashUserPasswordKnownForms_data();
    void hashUserPasswordKnownForms();
    void hashUserPasswordRules();
    void oldScrambleNeedsSiteKey();
    void oldScrambleKnownValues_data();
    void oldScrambleKnownValues();
    void oldScrambleRoundTrip();
    void oldScrambleSettingsChecked();
};

void TestCiphers::md5KnownAnswers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digest");
    // The test suite of RFC 1321.
    QTest::newRow("empty") << ""
                           << "d41d8cd98f00b204e9800998ecf8427e";
    QTest::newRow("a") << "a"
                       << "0cc175b9c0f1b6a831c399e269772661";
    QTest::newRow("abc") << "abc"
                         << "900150983cd24fb0d6963f7d28e17f72";
    QTest::newRow("message digest") << "message digest"
                                    << "f96b697d7cb7938d525a2f31aaf161d0";
    QTest::newRow("alphabet") << "abcdefghijklmnopqrstuvwxyz"
                              << "c3fcd3d76192e4007dfb496cca67e13b";
    QTest::newRow("alphanumeric") << "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                                  << "d174ab98d277d9f5a5611c2c9f419d9f";
    // Eighty bytes span two 64-byte MD5 blocks. The 62-character row before it already needs a
    // second block for the padding and length.
    QTest::newRow("digits x8") << QString("1234567890").repeated(8) << "57edf4a22be3c955ac49da2e2107b67a";
}

void TestCiphers::md5KnownAnswers()
{
    QFETCH(QString, text);
    QFETCH(QString, digest);
    // Md5Hex gives lower-case hex; hashUserPasswordRules upper-cases it to compare with a stored
    // hash.
    QCOMPARE(Md5Hex(text), digest);
}

void TestCiphers::desKnownAnswers_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("cipher");
    // Published DES vectors (FIPS 46 worked example, FIPS 81 ECB example, NBS known-answer tests;
    // the last two use a weak key, which the stored forms accept like any other).
    QTest::newRow("worked example") << QByteArray("133457799BBCDFF1") << QByteArray("0123456789ABCDEF")
                                    << QByteArray("85E813540F0AB405");
    QTest::newRow("zero result") << QByteArray("0E329232EA6D0D73") << QByteArray("8787878787878787")
                                 << QByteArray("0000000000000000");
    QTest::newRow("FIPS 81 ECB") << QByteArray("0123456789ABCDEF")
                                 << QByteArray("4E6F77206973207468652074696D6520666F7220616C6C20")
                                 << QByteArray("3FA40E8A984D48156A271787AB8883F9893D51EC4B563B53");
    QTest::newRow("variable key") << QByteArray("8001010101010101") << QByteArray("0000000000000000")
                                  << QByteArray("95A8D72813DAA94D");
    QTest::newRow("variable text") << QByteArray("0101010101010101") << QByteArray("8000000000000000")
                                   << QByteArray("95F8A5E5DD31D900");
}

void TestCiphers::desKnownAnswers()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, cipher);
    // The table holds hex, so key and plain text are turned into bytes while the expected cipher
    // stays hex. EncryptDesHex yields lower case, and DecryptDesHex accepts both cases, as the two
    // last checks show.
    const QByteArray keyBytes = QByteArray::fromHex(key);
    QByteArray plainBytes = QByteArray::fromHex(plain);
    // Only the 'variable key' row has plain text ending in a zero byte (it is all zeros). That row
    // is checked in the deciphering direction alone.
    if (!plainBytes.endsWith('\0'))
        QCOMPARE(CipherBytes::EncryptDesHex(plainBytes, keyBytes), cipher.toLower());
    // Deciphering drops trailing zero bytes.
    while (plainBytes.endsWith('\0'))
        plainBytes.chop(1);
    // For 'variable key' the eight zero bytes are all chopped above, so the expected result is
    // empty.
    QCOMPARE(CipherBytes::DecryptDesHex(cipher, keyBytes), plainBytes);
    QCOMPARE(CipherBytes::DecryptDesHex(cipher.toLower(), keyBytes), plainBytes);
}

void TestCiphers::desHexForms()
{
    // Each started 8-byte block prints as 16 hex digits, so lengths 1 to 8 give 16 digits and 9 to
    // 16 give 32. The round trip shows that the padding of the last block is removed again.
    for (int length = 1; length <= 16; ++length) {
        const QString text(length, QLatin1Char('x'));
        QCOMPARE(EncryptDesHex(text, "key").size(), length <= 8 ? 16 : 32);
        QCOMPARE(DecryptDesHex(EncryptDesHex(text, "key"), "key"), text);
    }
    // An empty text gives an empty result, not one block of padding, and an empty hex text
    // deciphers to empty.
    QCOMPARE(EncryptDesHex("", "key"), QString());
    QCOMPARE(DecryptDesHex("", "key"), QString());
    // A trailing zero character could not survive the round trip, because deciphering drops
    // trailing zero bytes, so it is refused with this message.
    QCOMPARE(errorOf([] { EncryptDesHex(QStringLiteral("ab") + QChar(0), "key"); }),
             "Error: the last char is NULL char.");

    // Only the first 8 bytes of the key text count; a short one is padded with zero bytes.
    QCOMPARE(EncryptDesHex("secret", "PlumeTok527%^&"), EncryptDesHex("secret", "PlumeTok"));
    QCOMPARE(CipherBytes::EncryptDesHex("secret", "ab"),
             CipherBytes::EncryptDesHex("secret", QByteArray("ab\0\0", 4)));
    // 'k' and 'l' differ in more than the low parity bit that DES ignores, so this shows that the
    // eighth key byte is used.
    QVERIFY(EncryptDesHex("secret", "PlumeTok") != EncryptDesHex("secret", "PlumeTol"));

    // A trailing single digit and an incomplete last block are ignored; other characters fail.
    const QString hex = EncryptDesHex("password", "key");
    // hex is one 16-digit block because "password" is 8 bytes. Appending 1 or 4 digits leaves an
    // incomplete second block, which is ignored, and upper-case digits decode the same.
    QCOMPARE(DecryptDesHex(hex + "7", "key"), "password");
    QCOMPARE(DecryptDesHex(hex + "ABCD", "key"), "password");
    QCOMPARE(DecryptDesHex(hex.toUpper(), "key"), "password");
    // A 'g' inside the only full block fails. A space in the 2-character tail also fails even
    // though that tail is an incomplete block, so every character is checked, not only the
    // complete blocks.
    QCOMPARE(errorOf([&] { DecryptDesHex(hex.left(15) + "g", "key"); }), "Error: not a Hex String");
    QCOMPARE(errorOf([&] { DecryptDesHex(hex + " 0", "key"); }), "Error: not a Hex String");
}

void TestCiphers::saltedKnownForms_data()
{
    // Each cipher is the salt's DES hex, then '====', then the text's DES hex, then '++++', all in
    // upper case. An empty salt or text contributes no digits, as the 'both empty' and 'empty
    // text' rows show.
    QTest::addColumn<QString>("salt");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cipher");
    QTest::newRow("bootstrap name") << "[=+&^~!"
                                    << "izvzo"
                                    << "35BE6C8EABBF7778====B9FC4D4CB8DACE29++++";
    QTest::newRow("bootstrap password") << "!~^&+=]"
                                        << "mango"
                                        << "B2305A7F38B2CB1E====CEAAD711DDF120F0++++";
    QTest::newRow("both empty") << ""
                                << ""
                                << "====++++";
    QTest::newRow("empty text") << "0"
                                << ""
                                << "E30A82530375B77F====++++";
    // The 26 letters are cut to 24 bytes, which is three blocks or 48 digits.
    QTest::newRow("cut to 24 bytes") << "1001"
                                     << "abcdefghijklmnopqrstuvwxyz"
                                     << "EF1B0D73A0415865===="
                                        "3CF5E152B00AC61196D4D4468A7D748CC561E5222EEF09D1++++";
    // Four characters give one 8-byte block, so they take two bytes each. The salt part matches
    // the row above because the salt "1001" is the same.
    QTest::newRow("Chinese, 8 bytes") << "1001"
                                      << "密码测试"
                                      << "EF1B0D73A0415865====57A45EFF1B085389++++";
    // Both parts are trimmed before enciphering. Salt "7" is one block, while "pass word" keeps
    // its inner space, making 9 bytes, two blocks and 32 digits.
    QTest::newRow("spaces trimmed") << "  7 "
                                    << " pass word  "
                                    << "89953BCC358AC642====19A52F17FCD24D54FD37E443C7FBD4E0++++";
}

void TestCiphers::saltedKnownForms()
{
    QFETCH(QString, salt);
    QFETCH(QString, text);
    QFETCH(QString, cipher);
    QCOMPARE(EncryptSalted(salt, text), cipher);
}

void TestCiphers::saltedRoundTrip_data()
{
    QTest::addColumn<QString>("salt");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expectedSalt");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<int>("textDigits");
    // textDigits is 16 per started 8-byte block of the text left after trimming and the 24-byte
    // cut. expectedSalt and expectedText are what DecryptSalted should return.
    const QString alphabet = "abcdefghijklmnopqrstuvwxyz";
    QTest::newRow("empty") << ""
                           << ""
                           << ""
                           << "" << 0;
    QTest::newRow("empty salt") << ""
                                << "abc"
                                << ""
                                << "abc" << 16;
    QTest::newRow("8 bytes") << "1" << alphabet.left(8) << "1" << alphabet.left(8) << 16;
    QTest::newRow("9 bytes") << "1" << alphabet.left(9) << "1" << alphabet.left(9) << 32;
    QTest::newRow("16 bytes") << "12345678" << alphabet.left(16) << "12345678" << alphabet.left(16) << 32;
    QTest::newRow("17 bytes") << "12345678" << alphabet.left(17) << "12345678" << alphabet.left(17) << 48;
    QTest::newRow("24 bytes") << "x" << alphabet.left(24) << "x" << alphabet.left(24) << 48;
    QTest::newRow("25 bytes cut") << "x" << alphabet.left(25) << "x" << alphabet.left(24) << 48;
    // The 24-byte cut keeps 23 'a's and one space, and that trailing space does not come back.
    QTest::newRow("cut then trimmed") << "x" << QString(23, 'a') + "  b"
                                      << "x" << QString(23, 'a') << 48;
    // Tab, newline, carriage return and \x01 at the ends of either part are all dropped. "pass" is
    // 4 bytes, one block.
    QTest::newRow("spaces and controls") << " \t12\n"
                                         << "\r pass \x01"
                                         << "12"
                                         << "pass" << 16;
    QTest::newRow("inner spaces kept") << "a b"
                                       << "my pass word"
                                       << "a b"
                                       << "my pass word" << 32;
    // Four characters of two bytes each make 8 bytes, the largest salt accepted; saltedErrors
    // refuses five.
    QTest::newRow("Chinese salt") << "中文密码"
                                  << "secret"
                                  << "中文密码"
                                  << "secret" << 16;
    QTest::newRow("Chinese 24 bytes") << "9"
                                      << "一二三四五六七八九十百千"
                                      << "9"
                                      << "一二三四五六七八九十百千" << 48;
    // Thirteen characters are 26 bytes, and the cut at 24 keeps exactly the first twelve.
    QTest::newRow("Chinese cut") << "9"
                                 << "一二三四五六七八九十百千万"
                                 << "9"
                                 << "一二三四五六七八九十百千" << 48;
    // Two two-byte characters and "pass" make 8 bytes, one block.
    QTest::newRow("mixed") << "42"
                           << "密码pass"
                           << "42"
                           << "密码pass" << 16;
}

void TestCiphers::saltedRoundTrip()
{
    QFETCH(QString, salt);
    QFETCH(QString, text);
    QFETCH(QString, expectedSalt);
    QFETCH(QString, expectedText);
    QFETCH(int, textDigits);
    const QString cipher = EncryptSalted(salt, text);
    // A non-empty salt always fills one block, because salts over 8 bytes are refused, so its part
    // is 16 digits or none.
    const int saltDigits = expectedSalt.isEmpty() ? 0 : 16;
    QCOMPARE(cipher.size(), saltDigits + 4 + textDigits + 4);
    QCOMPARE(cipher.mid(saltDigits, 4), "====");
    QVERIFY(cipher.endsWith("++++"));
    QCOMPARE(cipher, cipher.toUpper());
    const SaltedText plain = DecryptSalted(cipher);
    QCOMPARE(plain.salt, expectedSalt);
    QCOMPARE(plain.text, expectedText);
}

void TestCiphers::saltedCutInsideCharacter()
{
    // The cut at 24 bytes counts bytes, so it may leave half of a two-byte character.
    const QByteArray text = "a" + QByteArray("\xd2\xbb").repeated(12); // "a" and twelve times "一"
    // "a" plus twelve pairs is 25 bytes. The cut keeps "a", eleven whole pairs and the first byte
    // of the twelfth, and that half character comes back unchanged.
    const auto [salt, plain] = CipherBytes::DecryptSalted(CipherBytes::EncryptSalted("5", text));
    QCOMPARE(salt, QByteArray("5"));
    QCOMPARE(plain, text.left(24));
}

void TestCiphers::saltedErrors()
{
    // A salt over 8 bytes is refused, not enciphered to an empty value that would be stored.
    QCOMPARE(errorOf([] { EncryptSalted("123456789", "x"); }), "Error: the salt is longer than 8 bytes.");
    QCOMPARE(errorOf([] { EncryptSalted("中文密码五", "x"); }), "Error: the salt is longer than 8 bytes.");
    // Trimming comes before the length check, so " 12345678 " is an 8-byte salt and gives one salt
    // block and one text block.
    QCOMPARE(EncryptSalted(" 12345678 ", "x").size(), 16 + 4 + 16 + 4);

    // Without both separators there is neither salt nor text.
    for (const char *text : {"", "ABCDEF", "35BE6C8EABBF7778", "B9FC4D4CB8DACE29++++"}) {
        // Each of these lacks '====', and the last has only the terminator.
        const SaltedText plain = DecryptSalted(text);
        QVERIFY2(plain.salt.isEmpty() && plain.text.isEmpty(), text);
    }
    // Without the terminator the salt is still read, the text is empty.
    const SaltedText unterminated = DecryptSalted("35BE6C8EABBF7778====B9FC4D4CB8DACE29");
    QCOMPARE(unterminated.salt, "[=+&^~!");
    QCOMPARE(unterminated.text, QString());
    // Here the text before '====' starts with '++++' and so is not hex. In the next two cases one
    // digit of the salt or text part is not hex, and each fails with the same message.
    QCOMPARE(errorOf([] { DecryptSalted("++++35BE6C8EABBF7778===="); }), "Error: not a Hex String");
    QCOMPARE(errorOf([] { DecryptSalted("35BE6C8EABBF777X====++++"); }), "Error: not a Hex String");
    QCOMPARE(errorOf([] { DecryptSalted("35BE6C8EABBF7778====B9FC4D4CB8DACE2Z++++"); }),
             "Error: not a Hex String");
}

void TestCiphers::saltKeyIsASetting()
{
    SettingsGuard guard;
    // With no setting applied, CipherSettings() carries this salt key.
    QCOMPARE(CipherSettings().saltKeyText, QByteArray("PlumeTok527%^&"));
    CipherSettings settings;
    settings.saltKeyText = "SiteKey1";
    CipherSettings::setCurrent(settings);
    // These are the inputs of the 'bootstrap name' row. With another salt key only the first 16
    // digits change, and deciphering under the same setting still returns both parts.
    const QString cipher = EncryptSalted("[=+&^~!", "izvzo");
    QCOMPARE(cipher.mid(16), "====B9FC4D4CB8DACE29++++"); // the text key comes from the salt alone
    QVERIFY(!cipher.startsWith("35BE6C8EABBF7778"));
    QCOMPARE(DecryptSalted(cipher).salt, "[=+&^~!");
    QCOMPARE(DecryptSalted(cipher).text, "izvzo");
}

void TestCiphers::hashUserPasswordKnownForms_data()
{
    // Each hash is the upper-case MD5 of EncryptSalted, with the employee number's decimal text as
    // salt and the password as text; hashUserPasswordRules checks this for employee 7 and an empty
    // password.
    QTest::addColumn<qint64>("employee");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("hash");
    QTest::newRow("empty password") << qint64(0) << ""
                                    << "1693CFAA8EB20F939771E55256374BFD";
    QTest::newRow("ascii") << qint64(12345) << "secret"
                           << "69A91E0BB6D49E9D5E99E3D3548987E6";
    QTest::newRow("Chinese") << qint64(12345678) << "密码"
                             << "31C47CDF58FB1FBF502DBAA32C07912C";
}

void TestCiphers::hashUserPasswordKnownForms()
{
    QFETCH(qint64, employee);
    QFETCH(QString, password);
    QFETCH(QString, hash);
    QCOMPARE(HashUserPassword(employee, password), hash);
}

void TestCiphers::hashUserPasswordRules()
{
    const QString hash = HashUserPassword(12345, "secret");
    // 100012345 hashes like 12345, so for these numbers only the part below 100000000 counts.
    // Spaces around the password are trimmed, but case is kept.
    QCOMPARE(HashUserPassword(12345 + 100000000, "secret"), hash);
    QCOMPARE(HashUserPassword(12345, "  secret "), hash);
    QVERIFY(HashUserPassword(12346, "secret") != hash);
    QVERIFY(HashUserPassword(12345, "Secret") != hash);
    // Only the first 24 bytes of a password count.
    const QString longPassword = QString(24, 'p');
    QCOMPARE(HashUserPassword(7, longPassword + "tail"), HashUserPassword(7, longPassword));
    QCOMPARE(HashUserPassword(7, ""), Md5Hex(EncryptSalted("7", "")).toUpper());
    // A negative number of 8 digits gives a 9-byte salt, which is refused.
    QCOMPARE(HashUserPassword(-1234567, "x").size(), 32);
    QCOMPARE(errorOf([] { HashUserPassword(-12345678, "x"); }), "Error: the salt is longer than 8 bytes.");
}

void TestCiphers::oldScrambleNeedsSiteKey()
{
    SettingsGuard guard;
    // Default settings carry no old-scramble material, so hasOldScramble is false and decoding
    // throws a CipherError with a message instead of returning text.
    CipherSettings::setCurrent(CipherSettings());
    QVERIFY(!CipherSettings::current().hasOldScramble());
    QVERIFY(!errorOf([] { DecodeOldPassword("rQl3nsZe"); }).isEmpty());
}

void TestCiphers::oldScrambleKnownValues_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("plain");
    // Groups of 5+3, 5 with 2 left, 5+5+4, one of 3, 2 left alone, and 5+5 with 1 left.
    QTest::newRow("secret") << "rQl3nsZe"
                            << "secret";
    QTest::newRow("Chinese") << "jv5VAmM"
                             << "密码1";
    // Decoding gives an empty password here; the stored value is the 14-character scramble of the
    // ten digits "1234567890", which oldScrambleRoundTrip also decodes to empty.
    QTest::newRow("empty password") << "IgVnadk2auhcAl"
                                    << "";
    QTest::newRow("two bytes") << "YhL"
                               << "ab";
    QTest::newRow("one byte") << "hA"
                              << "a";
    QTest::newRow("eight bytes") << "LQhzbew5dek"
                                 << "abcdefgh";
    QTest::newRow("empty") << ""
                           << "";
}

void TestCiphers::oldScrambleKnownValues()
{
    QFETCH(QString, stored);
    QFETCH(QString, plain);
    SettingsGuard guard;
    CipherSettings::setCurrent(withTestOldScramble());
    QCOMPARE(DecodeOldPassword(stored), plain);
}

void TestCiphers::oldScrambleRoundTrip()
{
    SettingsGuard guard;
    const CipherSettings settings = withTestOldScramble();
    CipherSettings::setCurrent(settings);
    QByteArray plain;
    // Lengths 1 to 30 make base64 texts of every length modulo 5, so every group order and both
    // leftover sizes are exercised. The bytes run from 39 to 242, reaching above 127.
    for (int length = 1; length <= 30; ++length) {
        plain.append(char(0x20 + length * 7));
        QCOMPARE(CipherBytes::DecodeOldPassword(encodeOldForTest(plain, settings)), plain);
    }
    // This plain text does not come back as itself: it decodes as the empty password.
    QCOMPARE(CipherBytes::DecodeOldPassword(encodeOldForTest("1234567890", settings)), QByteArray());
    // Malformed values never fail.
    CipherBytes::DecodeOldPassword("!!@@ not base64 ~~~~~");
    CipherBytes::DecodeOldPassword("abcde");
}

void TestCiphers::oldScrambleSettingsChecked()
{
    QVERIFY(withTestOldScramble().hasOldScramble());
    // broken applies one change to otherwise valid settings and reports whether hasOldScramble
    // then rejects them.
    auto broken = [](const std::function<void(CipherSettings &)> &change) {
        CipherSettings settings = withTestOldScramble();
        change(settings);
        return !settings.hasOldScramble();
    };
    // Each change makes the settings invalid: a repeated index, a 4-group order with only three
    // entries, a 3-group index out of range, a 5-byte key, an empty key order, and key index 8
    // past the 8-byte key.
    QVERIFY(broken([](CipherSettings &s) { s.oldGroupOrder5 = {0, 1, 2, 3, 3}; }));
    QVERIFY(broken([](CipherSettings &s) { s.oldGroupOrder4 = {0, 1, 2}; }));
    QVERIFY(broken([](CipherSettings &s) { s.oldGroupOrder3 = {1, 2, 3}; }));
    QVERIFY(broken([](CipherSettings &s) { s.oldScrambleKey = "short"; }));
    QVERIFY(broken([](CipherSettings &s) { s.oldKeyOrder = {}; }));
    QVERIFY(broken([](CipherSettings &s) { s.oldKeyOrder = {0, 8}; }));
}

// Runs the slots with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestCiphers)
#include "tst_ciphers.moc"
