#include "Gbk.h"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <iconv.h>
#include <stdexcept>

namespace Gbk {
namespace {

// One conversion descriptor per thread and direction: opening one costs more than most conversions.
class Converter
{
public:
    Converter(const char *to, const char *from) : m_cd(iconv_open(to, from))
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
    ~Converter() { iconv_close(m_cd); }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    // Converts bytes; on an input sequence the target cannot hold, or a broken one, writes
    // `replacement` and skips `skipLength(bytes at the fault, bytes left)` input bytes. With
    // `failedAt`, stops at such a sequence instead and sets its offset (-1 when there is none).
    template <typename SkipLength>
    QByteArray convert(const QByteArray &input, const QByteArray &replacement, SkipLength skipLength,
                       qsizetype *failedAt = nullptr)
    {
        if (failedAt)
            *failedAt = -1;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr); // back to the initial state
        QByteArray out(input.size() * 2 + 16, Qt::Uninitialized);
        char *in = const_cast<char *>(input.constData());
        size_t inLeft = size_t(input.size());
        qsizetype used = 0;
        while (inLeft > 0) {
            char *outPtr = out.data() + used;
            size_t outLeft = size_t(out.size() - used);
            const size_t result = iconv(m_cd, &in, &inLeft, &outPtr, &outLeft);
            used = outPtr - out.data();
            if (result != size_t(-1))
                break;
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
            } else if (errno == EILSEQ || errno == EINVAL) {
                if (failedAt) {
                    *failedAt = input.size() - qsizetype(inLeft);
                    break;
                }
                if (out.size() - used < replacement.size())
                    out.resize(out.size() * 2 + replacement.size());
                memcpy(out.data() + used, replacement.constData(), size_t(replacement.size()));
                used += replacement.size();
                const size_t skip = qMin(inLeft, skipLength(in, inLeft));
                in += skip;
                inLeft -= skip;
            } else {
                throw std::runtime_error("iconv failed while converting text");
            }
        }
        out.truncate(used);
        return out;
    }

private:
    iconv_t m_cd;
};

Converter &toGbk()
{
    thread_local Converter converter("GBK", "UTF-8");
    return converter;
}

Converter &fromGbk()
{
    thread_local Converter converter("UTF-8", "GBK");
    return converter;
}

// Length of the UTF-8 sequence that starts with this byte (1 for a stray byte).
size_t utf8SequenceLength(const char *bytes, size_t)
{
    const auto lead = uchar(*bytes);
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

bool isAscii(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Offset of the first byte that does not begin or continue a valid UTF-8 sequence (overlong
// forms, surrogates and values past U+10FFFF are invalid), or -1.
qsizetype invalidUtf8At(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const uchar lead = p[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        uint min = 0;
        uint value = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            min = 0x80;
            value = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            min = 0x800;
            value = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            min = 0x10000;
            value = lead & 0x07;
        } else {
            return i;
        }
        for (int k = 1; k < length; ++k) {
            if (i + k >= size || (p[i + k] & 0xC0) != 0x80)
                return i;
            value = (value << 6) | (p[i + k] & 0x3F);
        }
        if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return i;
        i += length;
    }
    return -1;
}

// Where a byte is: "byte 17 (line 3): 0xFF".
QString where(const QByteArray &bytes, qsizetype offset)
{
    const qsizetype line = bytes.left(offset).count('\n') + 1;
    const QString hex =
        QString::number(uchar(bytes.at(offset)), 16).rightJustified(2, QLatin1Char('0')).toUpper();
    return QStringLiteral("byte %1 (line %2): 0x%3").arg(offset).arg(line).arg(hex);
}

} // namespace

InvalidText::InvalidText(const QString &message, qsizetype offset)
    : std::runtime_error(message.toStdString()), m_message(message), m_offset(offset)
{
}

QString decodeUtf8Strict(const QByteArray &bytes)
{
    const qsizetype bad = invalidUtf8At(bytes);
    if (bad >= 0)
        throw InvalidText(QStringLiteral("not valid UTF-8 text at %1").arg(where(bytes, bad)), bad);
    return QString::fromUtf8(bytes);
}

QString decodeStrict(const QByteArray &bytes)
{
    qsizetype bad = -1;
    const QByteArray utf8 = fromGbk().convert(
        bytes, QByteArray(), [](const char *, size_t) { return size_t(1); }, &bad);
    if (bad >= 0)
        throw InvalidText(QStringLiteral("not valid GBK text at %1").arg(where(bytes, bad)), bad);
    return QString::fromUtf8(utf8);
}

QByteArray encode(const QString &text)
{
    if (isAscii(text))
        return text.toLatin1();
    return toGbk().convert(text.toUtf8(), QByteArrayLiteral("?"), utf8SequenceLength);
}

QString decode(const QByteArray &bytes)
{
    // A broken sequence costs one byte, so the next byte is read afresh (often an ASCII one).
    const QByteArray utf8 = fromGbk().convert(bytes, QByteArrayLiteral("\xEF\xBF\xBD"),
                                              [](const char *, size_t) { return size_t(1); });
    return QString::fromUtf8(utf8);
}

int byteLength(const QString &text)
{
    if (isAscii(text))
        return int(text.size());
    return int(encode(text).size());
}

QString decodeFileText(const QByteArray &bytes)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    const bool hasBom = bytes.startsWith(bom);
    const QByteArray body = hasBom ? bytes.mid(bom.size()) : bytes;
    const qsizetype badUtf8 = invalidUtf8At(body);
    if (badUtf8 < 0)
        return QString::fromUtf8(body);
    try {
        return decodeStrict(bytes);
    } catch (const InvalidText &gbk) {
        // Named where the likelier of the two readings breaks down: the one that got further.
        const qsizetype bad = std::max(badUtf8 + (hasBom ? bom.size() : 0), gbk.offset());
        throw InvalidText(
            QStringLiteral("not valid text (neither UTF-8 nor GBK) at %1").arg(where(bytes, bad)), bad);
    }
}

} // namespace Gbk
