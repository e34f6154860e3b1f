#include "Gbk.h"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <iconv.h>
#include <stdexcept>
#include <vector>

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

bool isContinuation(uchar byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence of two to four bytes at p (p < end), its character in
// value; 0 where none begins there (overlong forms, surrogates and values past U+10FFFF are none).
int multiByteSequence(const uchar *p, const uchar *end, char32_t &value)
{
    const uchar lead = *p;
    int length = 0;
    char32_t min = 0;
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
        return 0;
    }
    if (end - p < length)
        return 0;
    for (int k = 1; k < length; ++k) {
        if (!isContinuation(p[k]))
            return 0;
        value = (value << 6) | (p[k] & 0x3F);
    }
    if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    return length;
}

// Offset of the first byte that does not begin or continue a valid UTF-8 sequence, or -1.
qsizetype invalidUtf8At(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        char32_t value = 0;
        const int length = multiByteSequence(p + i, p + size, value);
        if (length == 0)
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

// --- the order of texts -----------------------------------------------------------------------

// Keys compare as the bytes of the codes: a one-byte code in the top byte, a two-byte code in the
// top two, a four-byte code whole. GBK and GB18030 codes are prefix-free, so comparing the keys of
// the characters one after the other compares the texts' bytes.
constexpr quint32 kStrayByteKey = 0xFFFF0000;   // | the byte: after every character
constexpr quint32 kUnconvertedKey = 0xFF000000; // | the character, should a converter refuse one

quint32 keyOfCode(const QByteArray &code)
{
    const auto byte = [&code](int i) { return quint32(uchar(code.at(i))); };
    switch (code.size()) {
    case 1:
        return byte(0) << 24;
    case 2:
        return byte(0) << 24 | byte(1) << 16;
    case 4:
        return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
    default:
        return 0;
    }
}

// GB18030's four-byte codes of the planes beyond the basic one follow each other from 90 30 81 30.
quint32 supplementaryKey(char32_t c)
{
    quint32 linear = quint32(c) - 0x10000 + 189000;
    const quint32 b4 = 0x30 + linear % 10;
    linear /= 10;
    const quint32 b3 = 0x81 + linear % 126;
    linear /= 126;
    const quint32 b2 = 0x30 + linear % 10;
    linear /= 10;
    const quint32 b1 = 0x81 + linear;
    return b1 << 24 | b2 << 16 | b3 << 8 | b4;
}

// Where the system's GB18030 converter follows a later edition than the database server's, for
// characters GBK lacks: the server's codes.
struct FirstEditionCode
{
    char16_t c;
    quint32 key;
};
constexpr FirstEditionCode kFirstEditionCodes[] = {
    {0x1E3F, 0x8135F437}, {0x9FB4, 0x82359037}, {0x9FB5, 0x82359038}, {0x9FB6, 0x82359039},
    {0x9FB7, 0x82359130}, {0x9FB8, 0x82359131}, {0x9FB9, 0x82359132}, {0x9FBA, 0x82359133},
    {0x9FBB, 0x82359134}, {0xE78D, 0xA6D90000}, {0xE78E, 0xA6DA0000}, {0xE78F, 0xA6DB0000},
    {0xE790, 0xA6DC0000}, {0xE791, 0xA6DD0000}, {0xE792, 0xA6DE0000}, {0xE793, 0xA6DF0000},
    {0xE794, 0xA6EC0000}, {0xE795, 0xA6ED0000}, {0xE796, 0xA6F30000}, {0xE7C7, 0xA8BC0000},
    {0xE816, 0xFE510000}, {0xE817, 0xFE520000}, {0xE818, 0xFE530000}, {0xE81E, 0xFE590000},
    {0xE826, 0xFE610000}, {0xE82B, 0xFE660000}, {0xE82C, 0xFE670000}, {0xE831, 0xFE6C0000},
    {0xE832, 0xFE6D0000}, {0xE83B, 0xFE760000}, {0xE843, 0xFE7E0000}, {0xE854, 0xFE900000},
    {0xE855, 0xFE910000}, {0xE864, 0xFEA00000}, {0xFE10, 0x84318236}, {0xFE11, 0x84318237},
    {0xFE12, 0x84318238}, {0xFE13, 0x84318239}, {0xFE14, 0x84318330}, {0xFE15, 0x84318331},
    {0xFE16, 0x84318332}, {0xFE17, 0x84318333}, {0xFE18, 0x84318334}, {0xFE19, 0x84318335}};

struct OrderTable
{
    std::vector<quint32> keys; // by code point of the basic plane
};

const OrderTable &orderTable()
{
    static const OrderTable table = [] {
        OrderTable t;
        t.keys.assign(0x10000, 0);
        Converter gbk("GBK", "UTF-8");
        Converter gb18030("GB18030", "UTF-8");
        const auto skipOne = [](const char *, size_t) { return size_t(1); };
        for (char32_t c = 0; c < 0x10000; ++c) {
            if (c < 0x80) {
                t.keys[c] = quint32(c) << 24;
                continue;
            }
            if (c >= 0xD800 && c <= 0xDFFF)
                continue; // no character
            const QByteArray utf8 = QString(QChar(char16_t(c))).toUtf8();
            qsizetype failed = -1;
            QByteArray code = gbk.convert(utf8, QByteArray(), skipOne, &failed);
            if (failed >= 0 || code.size() != 2) // the euro sign is one byte in the converter's GBK
                code = gb18030.convert(utf8, QByteArray(), skipOne, &failed);
            const quint32 key = failed < 0 ? keyOfCode(code) : 0;
            t.keys[c] = key != 0 ? key : kUnconvertedKey | quint32(c);
        }
        for (const FirstEditionCode &fixed : kFirstEditionCodes)
            t.keys[fixed.c] = fixed.key;
        return t;
    }();
    return table;
}

// The key of the character of UTF-8 at p (p < end), p moved past it. A byte that begins no valid
// sequence is one of its own.
quint32 nextKey(const uchar *&p, const uchar *end, const quint32 *keys)
{
    const uchar lead = *p;
    if (lead < 0x80) {
        ++p;
        return quint32(lead) << 24;
    }
    char32_t value = 0;
    const int length = multiByteSequence(p, end, value);
    if (length == 0) {
        ++p;
        return kStrayByteKey | lead;
    }
    p += length;
    return value < 0x10000 ? keys[value] : supplementaryKey(value);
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

int compare(const char *a, qsizetype aSize, const char *b, qsizetype bSize)
{
    const auto *pa = reinterpret_cast<const uchar *>(a);
    const auto *pb = reinterpret_cast<const uchar *>(b);
    const qsizetype common = std::min(aSize, bSize);
    // Most comparisons (of a sort, a group, an index) meet equal texts or texts that part at an
    // ASCII character: those need no character's key.
    qsizetype i = 0;
    while (i + 8 <= common) {
        quint64 x;
        quint64 y;
        memcpy(&x, pa + i, 8);
        memcpy(&y, pb + i, 8);
        if (x != y)
            break;
        i += 8;
    }
    while (i < common && pa[i] == pb[i])
        ++i;
    if (i == common)
        return aSize < bSize ? -1 : (aSize > bSize ? 1 : 0);
    if (pa[i] < 0x80 && pb[i] < 0x80)
        return pa[i] < pb[i] ? -1 : 1;
    if (pa[i] < 0x80 && pb[i] >= 0xC2)
        return -1; // a character of one byte before one of several
    if (pb[i] < 0x80 && pa[i] >= 0xC2)
        return 1;
    // Back to the beginning of the character in which they differ: a byte that continues no
    // sequence begins one in both, the bytes before `i` being the same.
    qsizetype start = i;
    while (start > 0 && (isContinuation(pa[start]) || isContinuation(pb[start])))
        --start;
    const quint32 *keys = orderTable().keys.data();
    const uchar *x = pa + start;
    const uchar *y = pb + start;
    const uchar *xEnd = pa + aSize;
    const uchar *yEnd = pb + bSize;
    while (x < xEnd && y < yEnd) {
        const quint32 kx = nextKey(x, xEnd, keys);
        const quint32 ky = nextKey(y, yEnd, keys);
        if (kx != ky)
            return kx < ky ? -1 : 1;
    }
    return x < xEnd ? 1 : (y < yEnd ? -1 : 0);
}

int compare(const QString &a, const QString &b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    return compare(x.constData(), x.size(), y.constData(), y.size());
}

quint32 orderKey(char32_t c)
{
    if (c < 0x10000)
        return orderTable().keys[c];
    return c <= 0x10FFFF ? supplementaryKey(c) : kStrayByteKey;
}

} // namespace Gbk
