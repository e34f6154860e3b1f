#pragma once

#include <QByteArray>
#include <QString>

// The hospital's texts are GBK (code page 936) where bytes are counted: a Chinese character is
// two bytes. One helper for every place that counts, cuts or converts bytes.
namespace Gbk {

QByteArray encode(const QString &text);  // characters GBK cannot hold become '?'
QString decode(const QByteArray &bytes); // invalid sequences become U+FFFD
int byteLength(const QString &text);

// A file's text: UTF-8 when it is valid UTF-8 (a BOM is dropped), GBK otherwise.
QString decodeFileText(const QByteArray &bytes);

} // namespace Gbk
