/*
 * Trims and compares text by fixed code-unit rules rather than Unicode ones: trimming drops code
 * units up to U+0020, and comparison folds only A to Z.
 */
#include "TextUtil.h"

namespace TextUtil {
namespace {

bool isTrimmed(QChar c)
{
    // Control characters count as blanks too, e.g. a tab or a NUL, while U+00A0 and the full-width
    // space stay.
    return c.unicode() <= 0x20;
}

} // namespace

QString delphiTrim(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmed(text.at(begin)))
        ++begin;
    while (end > begin && isTrimmed(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QString delphiTrimRight(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && isTrimmed(text.at(end - 1)))
        --end;
    return text.left(end);
}

QString delphiTrimLeft(const QString &text)
{
    qsizetype begin = 0;
    while (begin < text.size() && isTrimmed(text.at(begin)))
        ++begin;
    return text.mid(begin);
}

bool sameText(const QString &a, const QString &b)
{
    // Texts of different lengths never match, since folding A to Z keeps lengths; "É" and "é"
    // still differ.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a.at(i).unicode();
        char16_t y = b.at(i).unicode();
        if (x >= u'A' && x <= u'Z')
            x += u'a' - u'A';
        if (y >= u'A' && y <= u'Z')
            y += u'a' - u'A';
        if (x != y)
            return false;
    }
    return true;
}

} // namespace TextUtil
