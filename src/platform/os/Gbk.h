#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

// The hospital's texts are GBK (code page 936) where bytes are counted: a Chinese character is
// two bytes. One helper for every place that counts, cuts or converts bytes.
namespace Gbk {

QByteArray encode(const QString &text);  // characters GBK cannot hold become '?'
QString decode(const QByteArray &bytes); // invalid sequences become U+FFFD
int byteLength(const QString &text);

// The order of texts on the hospital's database, which keeps them in GBK and compares their bytes:
// ASCII first, then GBK's symbols, the common characters (GB2312 level 1) in pinyin order, the
// others by radical. A character GBK lacks sorts by the four-byte code that GB18030, the standard
// that extends GBK, gives it (as the database server converts it: GB18030 as first published);
// bytes that are no UTF-8 sort after every character. Two texts are equal only where their bytes
// are. compare() takes UTF-8 and answers negative, 0 or positive.
int compare(const char *a, qsizetype aSize, const char *b, qsizetype bSize);
int compare(const QString &a, const QString &b);
// A character's place in that order: texts compare as the sequences of their characters' keys.
quint32 orderKey(char32_t c);

// Bytes from outside (files, arguments) that are not valid text. They are refused rather than
// read with replacement characters, which would store an altered text. The message names the
// first byte that is wrong: "... at byte 17 (line 3): 0xFF".
class InvalidText : public std::runtime_error
{
public:
    InvalidText(const QString &message, qsizetype offset);
    QString message() const { return m_message; }
    qsizetype offset() const { return m_offset; } // of the first wrong byte

private:
    QString m_message;
    qsizetype m_offset;
};

// Strict decoding: raise InvalidText at the first byte that is not valid text in the encoding.
QString decodeUtf8Strict(const QByteArray &bytes);
QString decodeStrict(const QByteArray &bytes); // GBK

// A file's text: UTF-8 when it is valid UTF-8 (a BOM is dropped), GBK when it is valid GBK.
// Raises InvalidText when it is neither.
QString decodeFileText(const QByteArray &bytes);

} // namespace Gbk
