/*
 * Implements the password ciphers over GBK bytes with nettle's DES and MD5. CipherBytes does the
 * work: DES over 8-byte blocks with zero padding and hex text; a salted form that stores the
 * enciphered salt and up to three enciphered pieces of the text, keyed by the salt's MD5; a
 * user-password hash built on that form; and decoding of the old scramble. The QString functions
 * only convert to and from GBK. Key material comes from one process-wide CipherSettings that
 * setCurrent replaces, so it must be set before values are enciphered or read.
 */
#include "Ciphers.h"

#include "Gbk.h"

#include <nettle/des.h>
#include <nettle/md5.h>

#include <algorithm>

namespace {

const char kSaltSeparator[] = "====";
const char kTextTerminator[] = "++++";
const int kMaxSaltBytes = 8;
const int kMaxTextBytes = 24;
const int kPieceBytes = 8;
const int kPieceDigits = 2 * kPieceBytes;
// An old-scramble value that decodes to this stands for the empty password.
const char kOldEmptyPassword[] = "1234567890";

CipherSettings &currentSettings()
{
    // Until setCurrent is called, the default-constructed settings are used.
    static CipherSettings settings;
    return settings;
}

// Bytes up to and including the space are removed at both ends. In GBK no byte of a two-byte
// character is that small, so this never cuts into a character.
QByteArray trimBytes(const QByteArray &bytes)
{
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && static_cast<unsigned char>(bytes[begin]) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(bytes[end - 1]) <= ' ')
        --end;
    return bytes.mid(begin, end - begin);
}

QByteArray cutAtFirstZero(const QByteArray &bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

// Every key text gives its first 8 bytes, padded with zero bytes. Weak DES keys are used like any
// other: the stored forms were made without such a check.
des_ctx desContext(const QByteArray &keyText)
{
    // Key text "AB" gives A, B and six zero bytes; longer text is cut to its first 8 bytes.
    QByteArray key = keyText.left(DES_KEY_SIZE);
    key.append(DES_KEY_SIZE - key.size(), '\0');
    des_ctx context;
    des_set_key(&context, reinterpret_cast<const uint8_t *>(key.constData()));
    return context;
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isPermutation(QList<int> order, int size)
{
    // The list is taken by value, so sorting does not touch the settings: {2,0,1} sorts to {0,1,2}
    // and passes, while {0,0,2} fails at index 1.
    if (order.size() != size)
        return false;
    std::sort(order.begin(), order.end());
    for (int i = 0; i < size; ++i) {
        if (order[i] != i)
            return false;
    }
    return true;
}

// Puts the bytes of each group of the stored value back into their places: groups of 5 while at
// least 5 bytes remain, then a last group of 4 or 3; one or two bytes left over stay as they are.
QByteArray unshuffleOld(const QByteArray &stored, const CipherSettings &settings)
{
    QByteArray result = stored;
    qsizetype pos = 0;
    // Grouping by length: 13 bytes give 5, 5, 3; 9 give 5, 4; 11 give 5, 5 with 1 byte left
    // unchanged.
    while (stored.size() - pos >= 3) {
        const qsizetype remaining = stored.size() - pos;
        const QList<int> &order = remaining >= 5   ? settings.oldGroupOrder5
                                  : remaining == 4 ? settings.oldGroupOrder4
                                                   : settings.oldGroupOrder3;
        for (qsizetype i = 0; i < order.size(); ++i)
            result[pos + i] = stored[pos + order[i]];
        pos += order.size();
    }
    return result;
}

QByteArray decodeOldBase64(QByteArray text)
{
    // A length of 2 mod 4 gets "==" and 3 mod 4 gets "="; a length of 1 mod 4 is passed on
    // unchanged.
    if (text.size() % 4 == 2)
        text.append("==");
    else if (text.size() % 4 == 3)
        text.append('=');
    return QByteArray::fromBase64(text);
}

QByteArray unshiftOld(QByteArray bytes, const CipherSettings &settings)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Byte i has the key byte at oldKeyOrder[i mod n] subtracted from it, wrapping modulo 256.
        // hasOldScramble guarantees the list is not empty and its positions are in range.
        const int keyPos = settings.oldKeyOrder[i % settings.oldKeyOrder.size()];
        bytes[i] = static_cast<char>(static_cast<unsigned char>(bytes[i]) -
                                     static_cast<unsigned char>(settings.oldScrambleKey[keyPos]));
    }
    return bytes;
}

} // namespace

bool CipherSettings::hasOldScramble() const
{
    // The key must be exactly 8 bytes after GBK encoding.
    if (oldScrambleKey.size() != 8 || oldKeyOrder.isEmpty())
        return false;
    for (int keyPos : oldKeyOrder) {
        if (keyPos < 0 || keyPos >= oldScrambleKey.size())
            return false;
    }
    return isPermutation(oldGroupOrder5, 5) && isPermutation(oldGroupOrder4, 4) &&
           isPermutation(oldGroupOrder3, 3);
}

const CipherSettings &CipherSettings::current()
{
    return currentSettings();
}

void CipherSettings::setCurrent(const CipherSettings &settings)
{
    currentSettings() = settings;
}

namespace CipherBytes {

QByteArray Md5Hex(const QByteArray &text)
{
    md5_ctx context;
    md5_init(&context);
    md5_update(&context, text.size(), reinterpret_cast<const uint8_t *>(text.constData()));
    // The 16-byte digest becomes 32 lowercase hex digits.
    QByteArray digest(MD5_DIGEST_SIZE, '\0');
    md5_digest(&context, digest.size(), reinterpret_cast<uint8_t *>(digest.data()));
    return digest.toHex();
}

QByteArray EncryptDesHex(const QByteArray &text, const QByteArray &keyText)
{
    // Empty text gives empty output rather than one padded block.
    if (text.isEmpty())
        return {};
    // Decryption strips trailing zero bytes as padding, so a real trailing zero could not come
    // back.
    if (text.back() == '\0')
        throw CipherError(QStringLiteral("Error: the last char is NULL char."));
    QByteArray blocks = text;
    // Pads with zeros to a whole block: 10 bytes get 6 more to make 16, and 8 bytes get none.
    blocks.append((DES_BLOCK_SIZE - blocks.size() % DES_BLOCK_SIZE) % DES_BLOCK_SIZE, '\0');
    const des_ctx context = desContext(keyText);
    auto *data = reinterpret_cast<uint8_t *>(blocks.data());
    // Each 8-byte block is enciphered on its own, so equal blocks give equal hex.
    des_encrypt(&context, blocks.size(), data, data);
    return blocks.toHex();
}

QByteArray DecryptDesHex(const QByteArray &hexText, const QByteArray &keyText)
{
    // Digits are read in pairs; a single digit left at the end is ignored.
    const QByteArray digits = hexText.left(hexText.size() - hexText.size() % 2);
    // Any character that is not a hex digit raises, whatever its case.
    if (!std::all_of(digits.begin(), digits.end(), isHexDigit))
        throw CipherError(QStringLiteral("Error: not a Hex String"));
    QByteArray blocks = QByteArray::fromHex(digits);
    // An incomplete last block is dropped: 20 bytes become 16.
    blocks.truncate(blocks.size() - blocks.size() % DES_BLOCK_SIZE);
    const des_ctx context = desContext(keyText);
    auto *data = reinterpret_cast<uint8_t *>(blocks.data());
    des_decrypt(&context, blocks.size(), data, data);
    // Padding zeros are stripped along with any zeros the text itself ended in.
    while (!blocks.isEmpty() && blocks.back() == '\0')
        blocks.chop(1);
    return blocks;
}

QByteArray EncryptSalted(const QByteArray &salt, const QByteArray &text)
{
    const QByteArray trimmedSalt = trimBytes(salt);
    // Refused rather than enciphered to an empty value that a caller would store as the secret.
    if (trimmedSalt.size() > kMaxSaltBytes)
        throw CipherError(QStringLiteral("Error: the salt is longer than 8 bytes."));
    // The text is trimmed, and text over 24 bytes is cut and trimmed again so the cut leaves no
    // trailing blanks.
    QByteArray plain = trimBytes(text);
    if (plain.size() > kMaxTextBytes)
        plain = trimBytes(plain.left(kMaxTextBytes));

    const CipherSettings &settings = CipherSettings::current();
    // The salt is enciphered with the site key in uppercase hex; an empty salt gives an empty
    // block, so the result starts with the separator.
    QByteArray result = EncryptDesHex(trimmedSalt, settings.saltKeyText).toUpper();
    result += kSaltSeparator;
    // The key is the salt's uppercase MD5 hex, of which desContext uses only the first 8
    // characters.
    const QByteArray textKey = Md5Hex(trimmedSalt).toUpper();
    // Each piece of up to 8 bytes becomes 16 digits: 20 bytes give pieces of 8, 8 and 4, 48 digits
    // in all.
    for (qsizetype pos = 0; pos < plain.size(); pos += kPieceBytes) {
        // The last piece takes the rest: at most 24 bytes give at most three pieces.
        result += EncryptDesHex(plain.mid(pos, kPieceBytes), textKey).toUpper();
    }
    result += kTextTerminator;
    return result;
}

std::pair<QByteArray, QByteArray> DecryptSalted(const QByteArray &cipherText)
{
    // Without the separator, both the salt and the text come out empty.
    const qsizetype separator = cipherText.indexOf(kSaltSeparator);
    const qsizetype terminator = cipherText.indexOf(kTextTerminator);
    const QByteArray saltBlock = separator < 0 ? QByteArray() : cipherText.left(separator);
    const qsizetype middleStart = separator + int(sizeof kSaltSeparator) - 1;
    // A missing terminator (−1) or one before the middle's start also gives an empty middle.
    const QByteArray middle = (separator < 0 || terminator < middleStart)
                                  ? QByteArray()
                                  : cipherText.mid(middleStart, terminator - middleStart);

    // The salt is cut at its first zero byte, because padding may remain after DecryptDesHex's
    // stripping.
    const QByteArray salt = cutAtFirstZero(DecryptDesHex(saltBlock, CipherSettings::current().saltKeyText));
    const QByteArray textKey = Md5Hex(salt).toUpper();
    // Pieces of 16 digits; the third takes everything after the second.
    const QByteArray pieces[] = {middle.left(kPieceDigits), middle.mid(kPieceDigits, kPieceDigits),
                                 middle.mid(2 * kPieceDigits)};
    QByteArray text;
    for (const QByteArray &piece : pieces) {
        if (!piece.isEmpty())
            text += DecryptDesHex(piece, textKey);
    }
    return {salt, cutAtFirstZero(text)};
}

QByteArray HashUserPassword(qint64 employeeNumber, const QByteArray &password)
{
    // The salt keeps the last 8 digits: 123456789 gives "23456789", within the 8-byte salt limit.
    const QByteArray salt = QByteArray::number(employeeNumber % 100000000);
    // The stored hash is the uppercase MD5 hex of the salted form, not of the password.
    return Md5Hex(EncryptSalted(salt, password)).toUpper();
}

QByteArray DecodeOldPassword(const QByteArray &oldText)
{
    const CipherSettings &settings = CipherSettings::current();
    // Without a complete old key set, nothing is decoded and an error is raised instead.
    if (!settings.hasOldScramble()) {
        throw CipherError(QStringLiteral("The key of the old password scramble is not configured; "
                                         "passwords of the old form cannot be read."));
    }
    // Undoes the scramble in reverse: group order first, then the base64 text, then the key bytes.
    const QByteArray plain = unshiftOld(decodeOldBase64(unshuffleOld(oldText, settings)), settings);
    return plain == kOldEmptyPassword ? QByteArray() : plain;
}

} // namespace CipherBytes

QString Md5Hex(const QString &text)
{
    // The hex output is ASCII, so Latin-1 converts it without loss.
    return QString::fromLatin1(CipherBytes::Md5Hex(Gbk::encode(text)));
}

QString EncryptDesHex(const QString &text, const QString &keyText)
{
    return QString::fromLatin1(CipherBytes::EncryptDesHex(Gbk::encode(text), Gbk::encode(keyText)));
}

QString DecryptDesHex(const QString &hexText, const QString &keyText)
{
    return Gbk::decode(CipherBytes::DecryptDesHex(Gbk::encode(hexText), Gbk::encode(keyText)));
}

QString EncryptSalted(const QString &salt, const QString &text)
{
    return QString::fromLatin1(CipherBytes::EncryptSalted(Gbk::encode(salt), Gbk::encode(text)));
}

SaltedText DecryptSalted(const QString &cipherText)
{
    // Both parts are decoded from GBK separately.
    const auto [salt, text] = CipherBytes::DecryptSalted(Gbk::encode(cipherText));
    return {Gbk::decode(salt), Gbk::decode(text)};
}

QString HashUserPassword(qint64 employeeNumber, const QString &password)
{
    return QString::fromLatin1(CipherBytes::HashUserPassword(employeeNumber, Gbk::encode(password)));
}

QString DecodeOldPassword(const QString &oldText)
{
    return Gbk::decode(CipherBytes::DecodeOldPassword(Gbk::encode(oldText)));
}
