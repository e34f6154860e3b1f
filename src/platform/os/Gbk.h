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
