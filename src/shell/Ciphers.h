#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <stdexcept>
#include <utility>

// The password ciphers. Every secret the client stores or compares goes through them:
// - the salted cipher (EncryptSalted / DecryptSalted, MD5 and DES-ECB), and on it HashUserPassword,
//   the one-way form of user, second and card passwords;
// - the old scramble of earlier versions, which is only ever decoded (DecodeOldPassword), so that
//   those values can be checked once more and replaced by the current form.
// The stored forms are shared with data already in the hospital's database and with other
// programs that read it: they must not change.
//
// The routines work on the GBK bytes of a text (a Chinese character counts as two bytes); all
// lengths are byte counts. The QString routines convert at the edges; CipherBytes holds the same
// routines over bytes. Errors are raised as CipherError; nothing is shown to the user here.

class CipherError : public std::runtime_error
{
public:
    explicit CipherError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Key material of the ciphers, set once at start-up from the site's configuration.
struct CipherSettings
{
    // DES key text of the salt block of the salted cipher; only its first 8 bytes take effect.
    QByteArray saltKeyText = QByteArrayLiteral("PlumeTok527%^&");

    // The old scramble. Its group orders and key belong to the data that earlier versions
    // stored at a site, so the site supplies them; there are no built-in values, and until
    // they are set old values cannot be read.
    // A group order lists, for each position of the un-shuffled group, the position in the
    // stored group that it is taken from (a permutation of 0..n-1).
    QList<int> oldGroupOrder5;
    QList<int> oldGroupOrder4;
    QList<int> oldGroupOrder3;
    QByteArray oldScrambleKey; // 8 bytes
    QList<int> oldKeyOrder;    // positions in oldScrambleKey, taken in turn and repeated

    // True when the old scramble's key material is complete and well formed.
    bool hasOldScramble() const;

    static const CipherSettings &current();
    static void setCurrent(const CipherSettings &settings);
};

// What DecryptSalted finds in a salted cipher text.
struct SaltedText
{
    QString salt;
    QString text;
};

// MD5 of the text as 32 lower-case hexadecimal digits.
QString Md5Hex(const QString &text);
// DES-ECB of the text (zero-padded to whole blocks) under the first 8 bytes of the key text
// (zero-padded), as lower-case hexadecimal digits. Raises on a text whose last byte is zero.
QString EncryptDesHex(const QString &text, const QString &keyText);
// The inverse of EncryptDesHex; trailing zero bytes are removed. Raises on a non-hex character.
QString DecryptDesHex(const QString &hexText, const QString &keyText);

QString EncryptSalted(const QString &salt, const QString &text);
SaltedText DecryptSalted(const QString &cipherText);
// 32 upper-case hexadecimal digits; the employee number is the salt.
QString HashUserPassword(qint64 employeeNumber, const QString &password);
// Reads a value of the old scramble. Raises when the site has not supplied the scramble's key
// material; malformed values give whatever the decoding yields.
QString DecodeOldPassword(const QString &oldText);

namespace CipherBytes {

QByteArray Md5Hex(const QByteArray &text);
QByteArray EncryptDesHex(const QByteArray &text, const QByteArray &keyText);
QByteArray DecryptDesHex(const QByteArray &hexText, const QByteArray &keyText);
QByteArray EncryptSalted(const QByteArray &salt, const QByteArray &text);
// Salt and text, in this order.
std::pair<QByteArray, QByteArray> DecryptSalted(const QByteArray &cipherText);
QByteArray HashUserPassword(qint64 employeeNumber, const QByteArray &password);
QByteArray DecodeOldPassword(const QByteArray &oldText);

} // namespace CipherBytes
