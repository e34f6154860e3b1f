#include "Gbk.h"

#include <QStringDecoder>

#include <cerrno>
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
    // `replacement` and skips `skipLength(bytes at the fault, bytes left)` input bytes.
    template <typename SkipLength>
    QByteArray convert(const QByteArray &input, const QByteArray &replacement, SkipLength skipLength)
    {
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

} // namespace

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
    const QByteArray body = bytes.startsWith(bom) ? bytes.mid(bom.size()) : bytes;
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(body);
    if (!utf8.hasError())
        return text;
    return decode(bytes);
}

} // namespace Gbk
