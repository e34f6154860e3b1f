#include "OracleFunctions.h"

#include "DbError.h"
#include "Gbk.h"
#include "ServerClock.h"
#include "SqlTranslator.h"

#include <QRegularExpression>
#include <QSet>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace OracleFunctions {
namespace {

// ---------------------------------------------------------------------------------------------
// Errors. A function body throws FunctionError; the entry wrapper turns it into the statement's
// error, so the caller sees the Oracle-like message through the engine.

struct FunctionError
{
    QString message;
};

[[noreturn]] void fail(const QString &message)
{
    throw FunctionError{message};
}

[[noreturn]] void failInvalidNumber()
{
    fail(QStringLiteral("ORA-01722: invalid number"));
}

[[noreturn]] void failOverflow()
{
    fail(QStringLiteral("ORA-01426: numeric overflow"));
}

// ---------------------------------------------------------------------------------------------
// Numbers.

struct Number
{
    bool isInteger = true;
    qint64 integer = 0;
    double real = 0;

    double toDouble() const { return isInteger ? double(integer) : real; }
};

Number integerNumber(qint64 value)
{
    return Number{true, value, 0};
}

// A real that holds a whole value small enough for an integer is stored as one, as Oracle's
// NUMBER does not tell them apart.
Number realNumber(double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.0e15)
        return integerNumber(qint64(value));
    return Number{false, 0, value};
}

int compareNumbers(const Number &a, const Number &b)
{
    if (a.isInteger && b.isInteger)
        return a.integer < b.integer ? -1 : (a.integer > b.integer ? 1 : 0);
    const double x = a.toDouble();
    const double y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Oracle's implicit text-to-number conversion: blanks around, an optional sign, digits with an
// optional decimal point, an optional exponent.
std::optional<Number> parseNumber(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0x7F)
            return std::nullopt;
    }
    QByteArray s = text.toLatin1().trimmed();
    qsizetype i = 0;
    const auto skipDigits = [&] {
        const qsizetype start = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i;
        return i - start;
    };
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    qsizetype digits = skipDigits();
    const bool hasPoint = i < s.size() && s[i] == '.';
    if (hasPoint) {
        ++i;
        digits += skipDigits();
    }
    if (digits == 0)
        return std::nullopt;
    const bool hasExponent = i < s.size() && (s[i] == 'e' || s[i] == 'E');
    if (hasExponent) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        if (skipDigits() == 0)
            return std::nullopt;
    }
    if (i != s.size())
        return std::nullopt;

    if (s.startsWith('+'))
        s.remove(0, 1);
    const char *begin = s.constData();
    const char *end = begin + s.size();
    if (!hasPoint && !hasExponent) {
        qint64 value = 0;
        const auto result = std::from_chars(begin, end, value);
        if (result.ec == std::errc() && result.ptr == end)
            return integerNumber(value);
    }
    double value = 0;
    const auto result = std::from_chars(begin, end, value);
    if (result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return realNumber(value);
}

// TO_CHAR of a number without a mask, as Oracle prints it: no ".0" on whole values, no zero
// before the decimal point (".5"). Reals are shown to 15 significant digits, which hides the
// binary noise of sums (0.1 + 0.2 prints ".3" as it does on the server).
QString numberText(const Number &n)
{
    if (n.isInteger)
        return QString::number(n.integer);
    const double v = n.real;
    if (std::isnan(v))
        return QStringLiteral("Nan");
    if (std::isinf(v))
        return v < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");
    if (v == 0)
        return QStringLiteral("0");

    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, 14);
    const std::string sci(buffer, result.ptr); // "-d.ddddddddddddde+XX"
    const bool negative = sci[0] == '-';
    const size_t ePos = sci.find('e');
    std::string digits;
    for (size_t i = negative ? 1 : 0; i < ePos; ++i) {
        if (sci[i] != '.')
            digits += sci[i];
    }
    const int exponent = std::stoi(sci.substr(ePos + 1));
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    if (digits == "0")
        return QStringLiteral("0");

    const int pointPos = exponent + 1; // digits before the decimal point
    std::string out;
    if (pointPos <= 0)
        out = "." + std::string(size_t(-pointPos), '0') + digits;
    else if (size_t(pointPos) >= digits.size())
        out = digits + std::string(size_t(pointPos) - digits.size(), '0');
    else
        out = digits.substr(0, size_t(pointPos)) + "." + digits.substr(size_t(pointPos));
    if (out.size() > 64) { // Oracle switches to scientific notation past 64 characters
        out = digits.substr(0, 1) + (digits.size() > 1 ? "." + digits.substr(1) : std::string(".0")) + "E" +
              (exponent < 0 ? "-" : "+") + (std::abs(exponent) < 10 ? "0" : "") +
              std::to_string(std::abs(exponent));
    }
    return QString::fromLatin1((negative ? "-" : "") + out);
}

// ---------------------------------------------------------------------------------------------
// Decimals. A real is taken as the decimal it stands for: its fifteen significant digits, which
// drop the binary noise of sums and products (0.1 + 0.2 is 0.3 again). Rounding works on those
// digits, half away from zero, as the hospital database rounds its decimal numbers.

struct Decimal
{
    bool negative = false;
    int length = 0;       // digits used; 0 for zero
    char digits[16] = {}; // no leading or trailing zeros
    int point = 0;        // the value is 0.digits times 10^point
};

// (Free of allocations: it runs once per row of a sum or a comparison.)
Decimal toDecimal(double value)
{
    Decimal d;
    if (value == 0 || !std::isfinite(value))
        return d;
    char buffer[40];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    const char *p = buffer; // "-d.ddddddddddddde+XX"
    d.negative = *p == '-';
    if (d.negative)
        ++p;
    for (; p < result.ptr && *p != 'e'; ++p) {
        if (*p != '.')
            d.digits[d.length++] = *p;
    }
    int exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), result.ptr, exponent);
    while (d.length > 0 && d.digits[d.length - 1] == '0')
        --d.length;
    if (d.length == 0)
        return Decimal();
    d.point = exponent + 1;
    return d;
}

double fromDecimal(const Decimal &d)
{
    if (d.length == 0)
        return 0;
    char buffer[40];
    char *p = buffer;
    if (d.negative)
        *p++ = '-';
    std::copy(d.digits, d.digits + d.length, p);
    p += d.length;
    *p++ = 'e';
    p = std::to_chars(p, buffer + sizeof buffer, d.point - d.length).ptr;
    double value = 0;
    std::from_chars(buffer, p, value);
    return value;
}

// Rounds to `places` decimal places (negative: to tens, hundreds, ...).
Decimal roundDecimal(Decimal d, qint64 places)
{
    const qint64 keep = d.point + places; // digits that stay
    if (keep >= d.length)
        return d;
    if (keep < 0)
        return Decimal();
    const bool up = d.digits[keep] >= '5';
    d.length = int(keep);
    if (up) {
        int i = d.length;
        while (i > 0 && d.digits[i - 1] == '9')
            d.digits[--i] = '0';
        if (i == 0) {
            std::copy_backward(d.digits, d.digits + d.length, d.digits + d.length + 1);
            d.digits[0] = '1';
            ++d.length;
            ++d.point;
        } else {
            ++d.digits[i - 1];
        }
    }
    while (d.length > 0 && d.digits[d.length - 1] == '0')
        --d.length;
    if (d.length == 0)
        return Decimal();
    return d;
}

// Cuts off the digits after `places` decimal places (negative: tens, hundreds, ...), toward zero.
Decimal truncDecimal(Decimal d, qint64 places)
{
    const qint64 keep = d.point + places; // digits that stay
    if (keep >= d.length)
        return d;
    if (keep <= 0)
        return Decimal();
    d.length = int(keep);
    while (d.length > 0 && d.digits[d.length - 1] == '0')
        --d.length;
    if (d.length == 0)
        return Decimal();
    return d;
}

// The digits after the decimal point.
int decimalPlaces(const Decimal &d)
{
    return std::max(0, d.length - d.point);
}

// The decimal times 10^places as a whole number, when it fits fifteen digits.
std::optional<qint64> scaledInteger(const Decimal &d, int places)
{
    const int zeros = d.point + places - d.length;
    if (d.length == 0)
        return 0;
    if (zeros < 0 || d.length + zeros > 15)
        return std::nullopt;
    qint64 value = 0;
    for (int i = 0; i < d.length; ++i)
        value = value * 10 + (d.digits[i] - '0');
    for (int k = 0; k < zeros; ++k)
        value *= 10;
    return d.negative ? -value : value;
}

// ---------------------------------------------------------------------------------------------
// Number format models of TO_CHAR: 9 and 0 digits, "." or D the decimal mark, "," or G a group
// separator, FM in front. The server's ora_number_format does the same, step for step.

struct NumberMask
{
    bool fillMode = false; // FM: no blanks around, no trailing zeros of 9s after the mark
    QString integerPart;   // '9', '0' and ',' before the decimal mark
    QString fractionPart;  // '9' and '0' after it
    bool hasMark = false;  // a decimal mark at all
    int width = 0;         // characters of the mask after FM
};

NumberMask parseNumberMask(const QString &mask)
{
    NumberMask m;
    QString rest = mask.toUpper();
    if (rest.startsWith(QLatin1String("FM"))) {
        m.fillMode = true;
        rest = rest.mid(2);
    }
    m.width = int(rest.size());
    int digits = 0;
    for (const QChar c : std::as_const(rest)) {
        if (c == u'9' || c == u'0') {
            (m.hasMark ? m.fractionPart : m.integerPart) += c;
            ++digits;
        } else if (c == u',' || c == u'G') {
            // a group separator only between digits of the whole part
            if (m.hasMark || m.integerPart.isEmpty())
                fail(QStringLiteral("ORA-01481: invalid number format model"));
            m.integerPart += u',';
        } else if (c == u'.' || c == u'D') {
            if (m.hasMark)
                fail(QStringLiteral("ORA-01481: invalid number format model"));
            m.hasMark = true;
        } else {
            fail(QStringLiteral("TO_CHAR of a number with the format '%1' is not supported").arg(mask));
        }
    }
    if (digits == 0)
        fail(QStringLiteral("TO_CHAR of a number with the format '%1' is not supported").arg(mask));
    return m;
}

QString formatNumber(const Number &n, const QString &maskText)
{
    const NumberMask mask = parseNumberMask(maskText);
    const int places = int(mask.fractionPart.size());
    // The value rounded to the mask's places, half away from zero: its digits before and after
    // the decimal point.
    bool negative = false;
    QString whole;
    QString fraction;
    if (n.isInteger) {
        negative = n.integer < 0;
        const quint64 magnitude = negative ? quint64(0) - quint64(n.integer) : quint64(n.integer);
        if (magnitude != 0)
            whole = QString::number(magnitude);
    } else {
        if (!std::isfinite(n.real))
            failInvalidNumber();
        const Decimal d = roundDecimal(toDecimal(n.real), places);
        negative = d.negative && d.length > 0;
        const QString digits = QString::fromLatin1(d.digits, d.length);
        if (d.point > 0) {
            whole = digits.left(d.point).leftJustified(d.point, u'0');
            fraction = digits.mid(d.point);
        } else {
            fraction = QString(-d.point, u'0') + digits;
        }
    }
    fraction = fraction.leftJustified(places, u'0', true);
    int wholeDigits = 0;
    int firstZero = -1; // the first digit position that shows a zero, counted from the left
    for (const QChar c : mask.integerPart) {
        if (c == u',')
            continue;
        if (c == u'0' && firstZero < 0)
            firstZero = wholeDigits;
        ++wholeDigits;
    }
    if (whole.size() > wholeDigits)
        return QString(mask.width + 1, u'#');

    // The whole part, right-aligned in its positions: the positions before the number's first
    // digit are blanks (and so are separators among them) unless a 0 of the mask is at or
    // before them.
    QString body;
    bool shown = false;
    int position = 0;
    const int firstDigitAt = wholeDigits - int(whole.size());
    for (const QChar c : mask.integerPart) {
        if (c == u',') {
            body += shown ? u',' : u' ';
            continue;
        }
        if (position >= firstDigitAt) {
            body += whole.at(position - firstDigitAt);
            shown = true;
        } else if (firstZero >= 0 && position >= firstZero) {
            body += u'0';
            shown = true;
        } else {
            body += u' ';
        }
        ++position;
    }
    if (mask.hasMark) {
        QString after = fraction;
        if (mask.fillMode) {
            int keep = places;
            while (keep > 0 && mask.fractionPart.at(keep - 1) == u'9' && after.at(keep - 1) == u'0')
                --keep;
            after.truncate(keep);
        }
        body += u'.' + after;
    }
    // A number shows at least one digit: a zero in the last whole position.
    if (!shown && !std::any_of(body.cbegin(), body.cend(), [](QChar c) { return c.isDigit(); })) {
        const qsizetype last = mask.hasMark ? body.indexOf(u'.') - 1 : body.size() - 1;
        if (last >= 0)
            body[last] = u'0';
    }
    qsizetype lead = 0;
    while (lead < body.size() && body.at(lead) == u' ')
        ++lead;
    const QString sign = negative ? QStringLiteral("-") : QStringLiteral(" ");
    if (mask.fillMode)
        return (negative ? sign : QString()) + body.mid(lead);
    return QString(lead, u' ') + sign + body.mid(lead);
}

// ---------------------------------------------------------------------------------------------
// Dates. Inside the functions a date is a calendar day plus seconds since midnight, which keeps
// date arithmetic clear of the local time zone's gaps.

struct OraDate
{
    QDate date;
    int seconds = 0;
};

constexpr int kSecondsPerDay = 86400;

std::optional<OraDate> parseDateText(const QString &text)
{
    if (text.size() != 19)
        return std::nullopt;
    static const char shape[] = "0000-00-00 00:00:00";
    for (int i = 0; i < 19; ++i) {
        const QChar c = text.at(i);
        if (shape[i] == '0' ? !(c >= u'0' && c <= u'9') : c != QLatin1Char(shape[i]))
            return std::nullopt;
    }
    const auto field = [&](int pos, int len) { return QStringView(text).mid(pos, len).toInt(); };
    const QDate date(field(0, 4), field(5, 2), field(8, 2));
    const int hour = field(11, 2);
    const int minute = field(14, 2);
    const int second = field(17, 2);
    if (!date.isValid() || date.year() < 1 || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return OraDate{date, hour * 3600 + minute * 60 + second};
}

QString formatDateText(const OraDate &d)
{
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", d.date.year(), d.date.month(), d.date.day(),
                             d.seconds / 3600, d.seconds / 60 % 60, d.seconds % 60);
}

[[noreturn]] void failYearRange()
{
    fail(QStringLiteral("ORA-01841: (full) year must be between -4713 and +9999, and not be 0"));
}

// The date text holds years 1 to 9999.
void checkYear(qint64 year)
{
    if (year < 1 || year > 9999)
        failYearRange();
}

OraDate addSeconds(const OraDate &d, qint64 seconds)
{
    const qint64 total = d.seconds + seconds;
    qint64 days = total / kSecondsPerDay;
    qint64 rest = total % kSecondsPerDay;
    if (rest < 0) {
        rest += kSecondsPerDay;
        --days;
    }
    OraDate result{d.date.addDays(days), int(rest)};
    checkYear(result.date.year());
    return result;
}

// ---------------------------------------------------------------------------------------------
// Date format masks: YYYY MM DD HH24 MI SS in any case; other characters and "quoted text" are
// kept as they stand.

enum class Element { Literal, Year, Month, Day, Hour24, Minute, Second };

struct MaskItem
{
    Element element = Element::Literal;
    QString literal;
};

int elementWidth(Element e)
{
    return e == Element::Year ? 4 : 2;
}

QList<MaskItem> parseMask(const QString &mask)
{
    static const struct
    {
        const char *name;
        Element element;
    } names[] = {{"HH24", Element::Hour24}, {"YYYY", Element::Year}, {"MM", Element::Month},
                 {"DD", Element::Day},      {"MI", Element::Minute}, {"SS", Element::Second}};
    QList<MaskItem> items;
    const auto addLiteral = [&](const QString &text) {
        if (items.isEmpty() || items.last().element != Element::Literal)
            items.append(MaskItem{});
        items.last().literal += text;
    };
    qsizetype i = 0;
    while (i < mask.size()) {
        const QChar c = mask.at(i);
        if (c == u'"') {
            const qsizetype close = mask.indexOf(u'"', i + 1);
            if (close < 0)
                fail(QStringLiteral("ORA-01821: date format not recognized: '%1'").arg(mask));
            // A quoted part is always matched character by character, so it is its own item.
            items.append(MaskItem{Element::Literal, mask.mid(i + 1, close - i - 1)});
            items.append(MaskItem{});
            i = close + 1;
            continue;
        }
        if (c.unicode() < 0x80 && c.isLetter()) {
            bool matched = false;
            for (const auto &n : names) {
                const auto len = qsizetype(strlen(n.name));
                if (QStringView(mask).mid(i, len).compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) {
                    items.append(MaskItem{n.element, {}});
                    i += len;
                    matched = true;
                    break;
                }
            }
            if (!matched) {
                qsizetype end = i;
                while (end < mask.size() && mask.at(end).unicode() < 0x80 && mask.at(end).isLetterOrNumber())
                    ++end;
                fail(QStringLiteral("ORA-01821: date format not recognized: '%1'").arg(mask.mid(i, end - i)));
            }
            continue;
        }
        addLiteral(QString(c));
        ++i;
    }
    items.removeIf(
        [](const MaskItem &item) { return item.element == Element::Literal && item.literal.isEmpty(); });
    return items;
}

QString formatDate(const OraDate &d, const QList<MaskItem> &items)
{
    QString out;
    for (const MaskItem &item : items) {
        switch (item.element) {
        case Element::Literal:
            out += item.literal;
            break;
        case Element::Year:
            out += QString::asprintf("%04d", d.date.year());
            break;
        case Element::Month:
            out += QString::asprintf("%02d", d.date.month());
            break;
        case Element::Day:
            out += QString::asprintf("%02d", d.date.day());
            break;
        case Element::Hour24:
            out += QString::asprintf("%02d", d.seconds / 3600);
            break;
        case Element::Minute:
            out += QString::asprintf("%02d", d.seconds / 60 % 60);
            break;
        case Element::Second:
            out += QString::asprintf("%02d", d.seconds % 60);
            break;
        }
    }
    return out;
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// TO_DATE with Oracle's conversion rules: a number part may be shorter than its element when a
// separator follows ("2006.3.7"); any run of non-alphanumeric characters matches a separator of
// the mask, and separators may be left out when the parts are given in full ("20060307" for
// YYYY.MM.DD); time parts at the end may be left out. The result is checked strictly.
OraDate parseDate(const QString &text, const QList<MaskItem> &items)
{
    int year = 0; // 0: not given
    int month = 0;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    QSet<Element> seen;

    qsizetype pos = 0;
    while (pos < text.size() && isBlank(text.at(pos)))
        ++pos;
    const auto inputEnded = [&] {
        qsizetype p = pos;
        while (p < text.size() && isBlank(text.at(p)))
            ++p;
        return p == text.size();
    };

    for (qsizetype k = 0; k < items.size(); ++k) {
        const MaskItem &item = items.at(k);
        if (item.element == Element::Literal) {
            bool separator = true;
            for (const QChar c : item.literal)
                separator = separator && !c.isLetterOrNumber();
            if (separator) {
                while (pos < text.size() && !text.at(pos).isLetterOrNumber())
                    ++pos;
            } else {
                if (QStringView(text)
                        .mid(pos, item.literal.size())
                        .compare(item.literal, Qt::CaseInsensitive) != 0)
                    fail(QStringLiteral("ORA-01861: literal does not match format string"));
                pos += item.literal.size();
            }
            continue;
        }
        if (seen.contains(item.element))
            fail(QStringLiteral("ORA-01810: format code appears twice"));
        seen.insert(item.element);

        if (inputEnded()) {
            // Only time parts at the end of the mask may be left out.
            for (qsizetype rest = k; rest < items.size(); ++rest) {
                const Element e = items.at(rest).element;
                if (e == Element::Year || e == Element::Month || e == Element::Day)
                    fail(QStringLiteral("ORA-01840: input value not long enough for date format"));
            }
            break;
        }
        int value = 0;
        int digits = 0;
        while (digits < elementWidth(item.element) && pos < text.size() && text.at(pos) >= u'0' &&
               text.at(pos) <= u'9') {
            value = value * 10 + (text.at(pos).unicode() - u'0');
            ++digits;
            ++pos;
        }
        if (digits == 0)
            fail(QStringLiteral("ORA-01858: a non-numeric character was found where a numeric was expected"));
        switch (item.element) {
        case Element::Year:
            year = value;
            break;
        case Element::Month:
            month = value;
            break;
        case Element::Day:
            day = value;
            break;
        case Element::Hour24:
            hour = value;
            break;
        case Element::Minute:
            minute = value;
            break;
        case Element::Second:
            second = value;
            break;
        case Element::Literal:
            break;
        }
    }
    if (!inputEnded())
        fail(QStringLiteral("ORA-01830: date format picture ends before converting entire input string"));

    // Oracle takes the current year and month when the mask leaves them out.
    if (!seen.contains(Element::Year) || !seen.contains(Element::Month)) {
        const QDate today = serverNow().date();
        year = seen.contains(Element::Year) ? year : today.year();
        month = seen.contains(Element::Month) ? month : today.month();
    }
    checkYear(year);
    if (month < 1 || month > 12)
        fail(QStringLiteral("ORA-01843: not a valid month"));
    if (day < 1 || day > 31)
        fail(QStringLiteral("ORA-01847: day of month must be between 1 and last day of month"));
    const QDate date(year, month, day);
    if (!date.isValid())
        fail(QStringLiteral("ORA-01839: date not valid for month specified"));
    if (hour > 23)
        fail(QStringLiteral("ORA-01850: hour must be between 0 and 23"));
    if (minute > 59)
        fail(QStringLiteral("ORA-01851: minutes must be between 0 and 59"));
    if (second > 59)
        fail(QStringLiteral("ORA-01852: seconds must be between 0 and 59"));
    return OraDate{date, hour * 3600 + minute * 60 + second};
}

OraDate addMonths(const OraDate &d, qint64 months)
{
    if (std::abs(months) > 12 * 10000)
        failYearRange();
    const qint64 index = qint64(d.date.year()) * 12 + (d.date.month() - 1) + months;
    const qint64 year = index >= 0 ? index / 12 : (index - 11) / 12;
    checkYear(year);
    const int month = int(index - year * 12) + 1;
    const int lastDay = QDate(int(year), month, 1).daysInMonth();
    // Oracle's rule: from the last day of a month, and past the end of a shorter month, the
    // result is the last day of the month.
    const bool fromLastDay = d.date.day() == d.date.daysInMonth();
    const int day = (fromLastDay || d.date.day() > lastDay) ? lastDay : d.date.day();
    return OraDate{QDate(int(year), month, day), d.seconds};
}

// ---------------------------------------------------------------------------------------------
// Characters and GBK bytes.

QList<uint> characters(const QString &text)
{
    return text.toUcs4();
}

QString fromCharacters(const QList<uint> &chars, qsizetype from, qsizetype count)
{
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(chars.constData() + from), count);
}

// Bytes each character takes in the hospital's GBK text.
QList<int> gbkWidths(const QList<uint> &chars)
{
    QList<int> widths;
    widths.reserve(chars.size());
    for (const uint c : chars) {
        if (c < 0x80) {
            widths.append(1);
        } else {
            const char32_t ch = c;
            widths.append(Gbk::byteLength(QString::fromUcs4(&ch, 1)));
        }
    }
    return widths;
}

// Oracle's SUBSTR start: 0 counts as 1, a negative start counts from the end. Returns the 0-based
// start, or -1 when the start lies outside the text.
qsizetype substringStart(qint64 position, qsizetype length)
{
    if (position == 0)
        position = 1;
    if (position < 0)
        position = length + position + 1;
    if (position < 1 || position > length)
        return -1;
    return qsizetype(position - 1);
}

// ---------------------------------------------------------------------------------------------
// Arguments and results of one call.

class Call
{
public:
    Call(sqlite3_context *context, int argc, sqlite3_value **argv)
        : m_context(context), m_argc(argc), m_argv(argv)
    {
    }

    int count() const { return m_argc; }
    sqlite3_value *value(int i) const { return m_argv[i]; }
    void *userData() const { return sqlite3_user_data(m_context); }

    // NULL, and the empty text, which Oracle does not tell apart from NULL.
    bool isNull(int i) const
    {
        switch (sqlite3_value_type(m_argv[i])) {
        case SQLITE_NULL:
            return true;
        case SQLITE_TEXT:
            return sqlite3_value_bytes(m_argv[i]) == 0;
        default:
            return false;
        }
    }
    bool anyNull() const
    {
        for (int i = 0; i < m_argc; ++i) {
            if (isNull(i))
                return true;
        }
        return false;
    }
    bool isNumeric(int i) const
    {
        const int type = sqlite3_value_type(m_argv[i]);
        return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
    }

    // The value as text; numbers as TO_CHAR prints them.
    QString text(int i) const
    {
        switch (sqlite3_value_type(m_argv[i])) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            return numberText(number(i));
        default: {
            const auto *data = reinterpret_cast<const char *>(sqlite3_value_text(m_argv[i]));
            return QString::fromUtf8(data, sqlite3_value_bytes(m_argv[i]));
        }
        }
    }

    Number number(int i) const
    {
        switch (sqlite3_value_type(m_argv[i])) {
        case SQLITE_INTEGER:
            return integerNumber(sqlite3_value_int64(m_argv[i]));
        case SQLITE_FLOAT:
            return realNumber(sqlite3_value_double(m_argv[i]));
        case SQLITE_TEXT: {
            const std::optional<Number> n = parseNumber(text(i));
            if (!n)
                failInvalidNumber();
            return *n;
        }
        default:
            failInvalidNumber();
        }
    }

    // A whole-number argument (positions, lengths, counts): Oracle cuts off the fraction.
    qint64 wholeNumber(int i) const
    {
        const Number n = number(i);
        if (n.isInteger)
            return n.integer;
        if (!std::isfinite(n.real) || std::fabs(n.real) > 9.0e18)
            failInvalidNumber();
        return qint64(std::trunc(n.real));
    }

    OraDate date(int i) const
    {
        if (isNumeric(i))
            fail(QStringLiteral("ORA-00932: inconsistent datatypes: expected DATE got NUMBER"));
        const std::optional<OraDate> d = parseDateText(text(i));
        if (!d)
            fail(QStringLiteral("ORA-01861: literal does not match format string"));
        return *d;
    }

    // The engine's limit on the length of a text (in bytes; a bound for characters too).
    qint64 maxTextLength() const
    {
        return sqlite3_limit(sqlite3_context_db_handle(m_context), SQLITE_LIMIT_LENGTH, -1);
    }

    void setNull() { sqlite3_result_null(m_context); }
    void setText(const QString &text)
    {
        if (text.isEmpty()) {
            setNull();
            return;
        }
        const QByteArray utf8 = text.toUtf8();
        sqlite3_result_text(m_context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    void setNumber(const Number &n)
    {
        if (n.isInteger)
            sqlite3_result_int64(m_context, n.integer);
        else
            sqlite3_result_double(m_context, n.real);
    }
    void setReal(double value) { sqlite3_result_double(m_context, value); }
    void setDate(const OraDate &d) { setText(formatDateText(d)); }
    // Passes an argument through; an empty text comes back as NULL.
    void setValue(int i)
    {
        if (isNull(i))
            setNull();
        else
            sqlite3_result_value(m_context, m_argv[i]);
    }
    void setEmptyBlob() { sqlite3_result_zeroblob(m_context, 0); }

private:
    sqlite3_context *m_context;
    int m_argc;
    sqlite3_value **m_argv;
};

// ---------------------------------------------------------------------------------------------
// The functions.

// DECODE(expr, search1, result1, ..., [default]). NULL matches NULL. Values are compared in the
// type of the first search value, as Oracle does: as numbers when it is a number, else as text.
void decodeFunction(Call &call)
{
    if (call.count() < 3)
        fail(QStringLiteral("ORA-00938: not enough arguments for function"));
    const bool numeric = call.isNumeric(1);
    std::optional<Number> exprNumber;
    std::optional<QString> exprText;
    const int pairs = (call.count() - 1) / 2;
    for (int k = 0; k < pairs; ++k) {
        const int search = 1 + 2 * k;
        const bool exprNull = call.isNull(0);
        const bool searchNull = call.isNull(search);
        bool equal = false;
        if (exprNull || searchNull) {
            equal = exprNull && searchNull;
        } else if (numeric) {
            if (!exprNumber)
                exprNumber = call.number(0);
            equal = compareNumbers(*exprNumber, call.number(search)) == 0;
        } else {
            if (!exprText)
                exprText = call.text(0);
            equal = *exprText == call.text(search);
        }
        if (equal) {
            call.setValue(search + 1);
            return;
        }
    }
    const bool hasDefault = (call.count() - 1) % 2 == 1;
    if (hasDefault)
        call.setValue(call.count() - 1);
    else
        call.setNull();
}

void nvlFunction(Call &call)
{
    call.setValue(call.isNull(0) ? 1 : 0);
}

// NVL2(a, b, c): b when a is not NULL, else c.
void nvl2Function(Call &call)
{
    call.setValue(call.isNull(0) ? 2 : 1);
}

void toCharFunction(Call &call)
{
    if (call.count() == 1) {
        if (call.isNull(0))
            call.setNull();
        else
            call.setText(call.text(0));
        return;
    }
    if (call.isNull(0) || call.isNull(1)) {
        call.setNull();
        return;
    }
    const QString mask = call.text(1);
    if (!call.isNumeric(0)) {
        if (const std::optional<OraDate> d = parseDateText(call.text(0))) {
            call.setText(formatDate(*d, parseMask(mask)));
            return;
        }
        if (!parseNumber(call.text(0)))
            failInvalidNumber();
    }
    call.setText(formatNumber(call.number(0), mask));
}

void toDateFunction(Call &call)
{
    if (call.isNull(0) || (call.count() == 2 && call.isNull(1))) {
        call.setNull();
        return;
    }
    // Blanks alone are no date, as an empty text is none.
    if (!call.isNumeric(0)) {
        const QString text = call.text(0);
        if (std::all_of(text.cbegin(), text.cend(), isBlank)) {
            call.setNull();
            return;
        }
    }
    if (call.count() == 1) {
        call.setDate(call.date(0));
        return;
    }
    call.setDate(parseDate(call.text(0), parseMask(call.text(1))));
}

void substrFunction(Call &call)
{
    if (call.anyNull()) {
        call.setNull();
        return;
    }
    const QList<uint> chars = characters(call.text(0));
    const qsizetype start = substringStart(call.wholeNumber(1), chars.size());
    if (start < 0) {
        call.setNull();
        return;
    }
    qsizetype count = chars.size() - start;
    if (call.count() == 3) {
        const qint64 length = call.wholeNumber(2);
        if (length < 1) {
            call.setNull();
            return;
        }
        count = qsizetype(qMin<qint64>(length, count));
    }
    call.setText(fromCharacters(chars, start, count));
}

// SUBSTRB counts GBK bytes; a character cut in two by either end becomes a blank.
void substrbFunction(Call &call)
{
    if (call.anyNull()) {
        call.setNull();
        return;
    }
    const QList<uint> chars = characters(call.text(0));
    const QList<int> widths = gbkWidths(chars);
    qsizetype totalBytes = 0;
    for (const int w : widths)
        totalBytes += w;
    const qsizetype start = substringStart(call.wholeNumber(1), totalBytes);
    if (start < 0) {
        call.setNull();
        return;
    }
    qsizetype end = totalBytes;
    if (call.count() == 3) {
        const qint64 length = call.wholeNumber(2);
        if (length < 1) {
            call.setNull();
            return;
        }
        end = start + qsizetype(qMin<qint64>(length, totalBytes - start));
    }
    QString out;
    qsizetype offset = 0;
    for (qsizetype i = 0; i < chars.size() && offset < end; ++i) {
        const qsizetype charEnd = offset + widths.at(i);
        if (charEnd > start) {
            if (offset >= start && charEnd <= end)
                out += fromCharacters(chars, i, 1);
            else
                out += QString(qMin(charEnd, end) - qMax(offset, start), u' ');
        }
        offset = charEnd;
    }
    call.setText(out);
}

// INSTR(text, search, [position], [occurrence]): the position of a match, 0 when there is none.
// Overlapping matches count. A negative position searches backwards from that far before the end;
// position 0 finds nothing. INSTRB counts GBK bytes, its matches starting on whole characters.
void findPosition(Call &call, bool bytes)
{
    if (call.anyNull()) {
        call.setNull();
        return;
    }
    const QList<uint> chars = characters(call.text(0));
    const QList<uint> search = characters(call.text(1));
    const qint64 position = call.count() >= 3 ? call.wholeNumber(2) : 1;
    const qint64 occurrence = call.count() >= 4 ? call.wholeNumber(3) : 1;
    if (occurrence < 1)
        fail(QStringLiteral("ORA-01428: argument '%1' is out of range").arg(occurrence));
    if (position == 0) {
        call.setNumber(integerNumber(0));
        return;
    }
    const QList<int> widths = bytes ? gbkWidths(chars) : QList<int>(chars.size(), 1);
    QList<qint64> offsets; // offset of each character
    qint64 total = 0;
    for (const int w : widths) {
        offsets.append(total);
        total += w;
    }
    const auto matchesAt = [&](qsizetype i) {
        if (i + search.size() > chars.size())
            return false;
        return std::equal(search.cbegin(), search.cend(), chars.cbegin() + i);
    };
    qint64 found = 0;
    qint64 result = 0;
    if (position > 0) {
        for (qsizetype i = 0; i < chars.size() && result == 0; ++i) {
            if (offsets.at(i) >= position - 1 && matchesAt(i) && ++found == occurrence)
                result = offsets.at(i) + 1;
        }
    } else {
        const qint64 lastStart = total + position; // 0-based
        for (qsizetype i = chars.size() - 1; i >= 0 && result == 0; --i) {
            if (offsets.at(i) <= lastStart && matchesAt(i) && ++found == occurrence)
                result = offsets.at(i) + 1;
        }
    }
    call.setNumber(integerNumber(result));
}

void instrFunction(Call &call)
{
    findPosition(call, false);
}

void instrbFunction(Call &call)
{
    findPosition(call, true);
}

// LPAD and RPAD pad to a length in characters; a longer text is cut to its first characters.
void padFunction(Call &call, bool left)
{
    if (call.anyNull()) {
        call.setNull();
        return;
    }
    const qint64 length = call.wholeNumber(1);
    if (length < 1) {
        call.setNull();
        return;
    }
    const QList<uint> chars = characters(call.text(0));
    if (length > call.maxTextLength())
        fail(QStringLiteral("string or blob too big"));
    if (chars.size() >= length) {
        call.setText(fromCharacters(chars, 0, qsizetype(length)));
        return;
    }
    const QList<uint> pad = characters(call.count() == 3 ? call.text(2) : QStringLiteral(" "));
    QList<uint> padding;
    while (padding.size() < length - chars.size())
        padding.append(pad.at(padding.size() % pad.size()));
    const QList<uint> result = left ? padding + chars : chars + padding;
    call.setText(fromCharacters(result, 0, result.size()));
}

void lpadFunction(Call &call)
{
    padFunction(call, true);
}

void rpadFunction(Call &call)
{
    padFunction(call, false);
}

// TRIM(text) removes blanks only (not tabs) at both ends.
void trimFunction(Call &call)
{
    if (call.isNull(0)) {
        call.setNull();
        return;
    }
    const QString text = call.text(0);
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    call.setText(text.mid(begin, end - begin));
}

// RTRIM(text, [set]) removes the characters of the set (a blank by default) at the end.
void rtrimFunction(Call &call)
{
    if (call.anyNull()) {
        call.setNull();
        return;
    }
    QList<uint> chars = characters(call.text(0));
    const QList<uint> set = characters(call.count() == 2 ? call.text(1) : QStringLiteral(" "));
    while (!chars.isEmpty() && set.contains(chars.last()))
        chars.removeLast();
    call.setText(fromCharacters(chars, 0, chars.size()));
}

void lengthFunction(Call &call)
{
    if (call.isNull(0)) {
        call.setNull();
        return;
    }
    if (sqlite3_value_type(call.value(0)) == SQLITE_BLOB) {
        call.setNumber(integerNumber(sqlite3_value_bytes(call.value(0))));
        return;
    }
    call.setNumber(integerNumber(characters(call.text(0)).size()));
}

// LENGTHB: the bytes of the text in the hospital's GBK (a number counted as TO_CHAR writes it).
void lengthbFunction(Call &call)
{
    if (call.isNull(0)) {
        call.setNull();
        return;
    }
    if (sqlite3_value_type(call.value(0)) == SQLITE_BLOB) {
        call.setNumber(integerNumber(sqlite3_value_bytes(call.value(0))));
        return;
    }
    qint64 bytes = 0;
    for (const int width : gbkWidths(characters(call.text(0))))
        bytes += width;
    call.setNumber(integerNumber(bytes));
}

void addMonthsFunction(Call &call)
{
    if (call.anyNull()) {
        call.setNull();
        return;
    }
    call.setDate(addMonths(call.date(0), call.wholeNumber(1)));
}

// MONTHS_BETWEEN: whole months when the days of the month are equal or both are month ends,
// otherwise the rest in days (with the time of day) over a 31-day month.
void monthsBetweenFunction(Call &call)
{
    if (call.anyNull()) {
        call.setNull();
        return;
    }
    const OraDate a = call.date(0);
    const OraDate b = call.date(1);
    const qint64 months = (qint64(a.date.year()) - b.date.year()) * 12 + (a.date.month() - b.date.month());
    const bool bothMonthEnds = a.date.day() == a.date.daysInMonth() && b.date.day() == b.date.daysInMonth();
    if (a.date.day() == b.date.day() || bothMonthEnds) {
        call.setNumber(integerNumber(months));
        return;
    }
    const double days = (a.date.day() - b.date.day()) + double(a.seconds - b.seconds) / kSecondsPerDay;
    call.setNumber(realNumber(double(months) + days / 31.0));
}

void lastDayFunction(Call &call)
{
    if (call.isNull(0)) {
        call.setNull();
        return;
    }
    const OraDate d = call.date(0);
    call.setDate(OraDate{QDate(d.date.year(), d.date.month(), d.date.daysInMonth()), d.seconds});
}

// GREATEST and LEAST compare in the type of their first argument: numbers numerically, texts in
// the database's GBK byte order. Any NULL gives NULL.
void extremeValue(Call &call, int sign)
{
    if (call.count() < 1)
        fail(QStringLiteral("ORA-00938: not enough arguments for function"));
    if (call.anyNull()) {
        call.setNull();
        return;
    }
    if (call.isNumeric(0)) {
        Number best = call.number(0);
        for (int i = 1; i < call.count(); ++i) {
            const Number n = call.number(i);
            if (compareNumbers(n, best) * sign > 0)
                best = n;
        }
        call.setNumber(best);
        return;
    }
    int best = 0;
    QString bestText = call.text(0);
    for (int i = 1; i < call.count(); ++i) {
        QString text = call.text(i);
        if (Gbk::compare(text, bestText) * sign > 0) {
            best = i;
            bestText = std::move(text);
        }
    }
    call.setText(call.text(best));
}

void greatestFunction(Call &call)
{
    extremeValue(call, 1);
}

void leastFunction(Call &call)
{
    extremeValue(call, -1);
}

// ROUND(n, [d]): half away from zero at d decimal places; a negative d rounds to tens,
// hundreds, ... ROUND(date): the nearest day, noon rounding up.
void roundFunction(Call &call)
{
    if (call.anyNull()) {
        call.setNull();
        return;
    }
    if (!call.isNumeric(0)) {
        if (const std::optional<OraDate> d = parseDateText(call.text(0))) {
            if (call.count() == 2)
                fail(QStringLiteral("Not supported on the embedded database: ROUND of a date with a format"));
            if (d->seconds < kSecondsPerDay / 2) {
                call.setDate(OraDate{d->date, 0});
                return;
            }
            const QDate next = d->date.addDays(1);
            checkYear(next.year());
            call.setDate(OraDate{next, 0});
            return;
        }
    }
    const Number n = call.number(0);
    const qint64 places = call.count() == 2 ? call.wholeNumber(1) : 0;
    if (n.isInteger) {
        if (places >= 0 || n.integer == 0) {
            call.setNumber(n);
            return;
        }
        if (places <= -19) {
            call.setNumber(integerNumber(0));
            return;
        }
        qint64 unit = 1;
        for (qint64 k = 0; k < -places; ++k)
            unit *= 10;
        const qint64 rest = n.integer % unit;
        qint64 whole = n.integer - rest;
        if (rest >= unit - rest && rest > 0) {
            if (whole > std::numeric_limits<qint64>::max() - unit)
                failOverflow();
            whole += unit;
        } else if (rest < 0 && -rest >= unit + rest) {
            if (whole < std::numeric_limits<qint64>::min() + unit)
                failOverflow();
            whole -= unit;
        }
        call.setNumber(integerNumber(whole));
        return;
    }
    if (!std::isfinite(n.real)) {
        call.setNumber(n);
        return;
    }
    call.setNumber(realNumber(fromDecimal(roundDecimal(toDecimal(n.real), places))));
}

// MOD(m, n): m - n * TRUNC(m / n), the sign of m; MOD(m, 0) is m. Decimals are taken as decimals
// (MOD(0.3, 0.1) is 0).
void modFunction(Call &call)
{
    if (call.anyNull()) {
        call.setNull();
        return;
    }
    const Number m = call.number(0);
    const Number n = call.number(1);
    if (compareNumbers(n, integerNumber(0)) == 0) {
        call.setNumber(m);
        return;
    }
    if (m.isInteger && n.isInteger) {
        call.setNumber(integerNumber(n.integer == -1 ? 0 : m.integer % n.integer));
        return;
    }
    const Decimal dm = toDecimal(m.toDouble());
    const Decimal dn = toDecimal(n.toDouble());
    const int places = std::max(decimalPlaces(dm), decimalPlaces(dn));
    const std::optional<qint64> sm = scaledInteger(dm, places);
    const std::optional<qint64> sn = scaledInteger(dn, places);
    if (sm && sn && *sn != 0) {
        const qint64 rest = *sm % *sn;
        const std::string text = std::to_string(rest) + "e-" + std::to_string(places);
        double value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        call.setNumber(realNumber(value));
        return;
    }
    call.setNumber(realNumber(std::fmod(m.toDouble(), n.toDouble())));
}

// TRUNC(n, [d]): n cut toward zero at d decimal places; a negative d cuts to tens, hundreds, ...
// TRUNC(date): the day, at midnight.
void truncFunction(Call &call)
{
    if (call.anyNull()) {
        call.setNull();
        return;
    }
    if (!call.isNumeric(0)) {
        if (const std::optional<OraDate> d = parseDateText(call.text(0))) {
            if (call.count() == 2)
                fail(QStringLiteral("Not supported on the embedded database: TRUNC of a date with a format"));
            call.setDate(OraDate{d->date, 0});
            return;
        }
    }
    const Number n = call.number(0);
    const qint64 places = call.count() == 2 ? call.wholeNumber(1) : 0;
    if (n.isInteger) {
        if (places >= 0) {
            call.setNumber(n);
            return;
        }
        if (places <= -19) {
            call.setNumber(integerNumber(0));
            return;
        }
        qint64 unit = 1;
        for (qint64 k = 0; k < -places; ++k)
            unit *= 10;
        call.setNumber(integerNumber(n.integer - n.integer % unit)); // % keeps the sign: toward zero
        return;
    }
    if (!std::isfinite(n.real)) {
        call.setNumber(n);
        return;
    }
    call.setNumber(realNumber(fromDecimal(truncDecimal(toDecimal(n.real), places))));
}

// ORA_DIVIDE(a, b): a / b as the hospital database divides: a decimal quotient (never a whole
// number's division), NULL when either is NULL (NULL / 0 too), a zero divisor refused (the engine
// would give NULL, and an update would store it as the value), and a quotient beyond every number
// refused (the engine would give infinity).
void divideFunction(Call &call)
{
    if (call.anyNull()) {
        call.setNull();
        return;
    }
    const double divisor = call.number(1).toDouble();
    if (divisor == 0)
        fail(QStringLiteral("ORA-01476: divisor is equal to zero"));
    const double quotient = call.number(0).toDouble() / divisor;
    if (!std::isfinite(quotient))
        failOverflow();
    call.setReal(quotient);
}

// ORA_FINITE(x): a value about to be written, refused when it is a number beyond every number (the
// engine's arithmetic gives infinity where the hospital database overflows). Anything else passes.
void finiteFunction(Call &call)
{
    if (sqlite3_value_type(call.value(0)) == SQLITE_FLOAT &&
        !std::isfinite(sqlite3_value_double(call.value(0))))
        failOverflow();
    call.setValue(0);
}

// POWER(x, y) and EXP(x) as the hospital database computes them: a result beyond every number is
// ORA-01426 (the engine's own give infinity). Where the result is no number at all (a negative
// number to a fraction) the engine's answer stays: NULL.
void powerFunction(Call &call)
{
    if (call.anyNull()) {
        call.setNull();
        return;
    }
    const double value = std::pow(call.number(0).toDouble(), call.number(1).toDouble());
    if (std::isinf(value))
        failOverflow();
    if (std::isnan(value))
        call.setNull();
    else
        call.setReal(value);
}

void expFunction(Call &call)
{
    if (call.isNull(0)) {
        call.setNull();
        return;
    }
    const double value = std::exp(call.number(0).toDouble());
    if (std::isinf(value))
        failOverflow();
    call.setReal(value);
}

// ORA_LIKE_FROM(pattern), ORA_LIKE_TO(pattern): the ends of SqlTranslator::asciiLikeRange(), NULL
// where it has none.
void likeFromFunction(Call &call)
{
    QString from;
    QString to;
    if (call.isNull(0) || !SqlTranslator::asciiLikeRange(call.text(0), &from, &to))
        call.setNull();
    else
        call.setText(from);
}

void likeToFunction(Call &call)
{
    QString from;
    QString to;
    if (call.isNull(0) || !SqlTranslator::asciiLikeRange(call.text(0), &from, &to))
        call.setNull();
    else
        call.setText(to);
}

// LN(x), SQRT(x) and LOG(base, x) as the hospital database computes them: an argument outside the
// function's domain is ORA-01428 naming it (the engine's own give NULL).
[[noreturn]] void failOutOfRange(const Number &argument)
{
    fail(QStringLiteral("ORA-01428: argument '%1' is out of range").arg(numberText(argument)));
}

void lnFunction(Call &call)
{
    if (call.isNull(0)) {
        call.setNull();
        return;
    }
    const Number x = call.number(0);
    if (x.toDouble() <= 0)
        failOutOfRange(x);
    call.setReal(std::log(x.toDouble()));
}

void sqrtFunction(Call &call)
{
    if (call.isNull(0)) {
        call.setNull();
        return;
    }
    const Number x = call.number(0);
    if (x.toDouble() < 0)
        failOutOfRange(x);
    call.setReal(std::sqrt(x.toDouble()));
}

void logFunction(Call &call)
{
    if (call.anyNull()) {
        call.setNull();
        return;
    }
    const Number base = call.number(0);
    const Number x = call.number(1);
    if (base.toDouble() <= 0 || base.toDouble() == 1)
        failOutOfRange(base);
    if (x.toDouble() <= 0)
        failOutOfRange(x);
    call.setReal(std::log(x.toDouble()) / std::log(base.toDouble()));
}

// ORA_COMPARAND(value, other): a quoted value (a literal, a parameter) as it is compared with
// `other`, a value the statement computes. The hospital database compares a text with a number as
// numbers: where `other` is a number, the text is read as one (ORA-01722 when it is none).
void comparandFunction(Call &call)
{
    if (!call.isNull(0) && !call.isNumeric(0) && call.isNumeric(1) &&
        sqlite3_value_type(call.value(0)) == SQLITE_TEXT) {
        call.setNumber(call.number(0));
        return;
    }
    call.setValue(0);
}

// ORA_DECIMAL(x): a real as the decimal it stands for, to ten decimal places, so that computed
// numbers compare as the hospital database's decimal numbers do. Anything else passes unchanged.
void decimalFunction(Call &call)
{
    if (sqlite3_value_type(call.value(0)) != SQLITE_FLOAT) {
        call.setValue(0);
        return;
    }
    const double value = sqlite3_value_double(call.value(0));
    if (!std::isfinite(value)) {
        call.setValue(0);
        return;
    }
    // Below 10^5 ten decimal places are within the fifteen digits, and away from a half the
    // binary product rounds as the decimal digits do: the quick way gives the same number.
    if (std::fabs(value) < 1e5) {
        const double scaled = value * 1e10;
        if (std::fabs(scaled - std::floor(scaled) - 0.5) > 0.1) {
            call.setNumber(realNumber(std::round(scaled) / 1e10));
            return;
        }
    }
    call.setNumber(realNumber(fromDecimal(roundDecimal(toDecimal(value), 10))));
}

// ORA_TO_NUMBER(x) and TO_NUMBER(x): a text as the number it reads as (ORA-01722 when it reads as
// none), as the hospital database converts a text column compared with a number.
void toNumberFunction(Call &call)
{
    if (call.isNull(0)) {
        call.setNull();
        return;
    }
    if (call.isNumeric(0)) {
        call.setValue(0);
        return;
    }
    call.setNumber(call.number(0));
}

// ORA_TRIM(text, c, 'L'|'T'|'B'): TRIM(LEADING|TRAILING|BOTH c FROM text). The set is one character.
void trimFromFunction(Call &call)
{
    if (call.isNull(0) || call.isNull(1)) {
        call.setNull();
        return;
    }
    const QList<uint> set = characters(call.text(1));
    if (set.size() != 1)
        fail(QStringLiteral("ORA-30001: trim set should have only one character"));
    const QString mode = call.text(2);
    QList<uint> chars = characters(call.text(0));
    qsizetype begin = 0;
    qsizetype end = chars.size();
    if (mode != QLatin1String("T"))
        while (begin < end && chars.at(begin) == set.front())
            ++begin;
    if (mode != QLatin1String("L"))
        while (end > begin && chars.at(end - 1) == set.front())
            --end;
    call.setText(fromCharacters(chars, begin, end - begin));
}

void ceilFunction(Call &call)
{
    if (call.isNull(0)) {
        call.setNull();
        return;
    }
    const Number n = call.number(0);
    call.setNumber(n.isInteger ? n : realNumber(std::ceil(n.real)));
}

void userenvFunction(Call &call)
{
    const QString parameter = call.isNull(0) ? QString() : call.text(0).trimmed().toUpper();
    if (parameter != QLatin1String("SESSIONID"))
        fail(QStringLiteral("ORA-02003: invalid USERENV parameter: '%1'").arg(parameter));
    call.setNumber(integerNumber(*static_cast<const qint64 *>(call.userData())));
}

void emptyBlobFunction(Call &call)
{
    call.setEmptyBlob();
}

void sysdateFunction(Call &call)
{
    call.setText(dateToText(serverNow()));
}

// A date plus a number of days (fractions are parts of a day, to the second).
OraDate addDays(const OraDate &d, double days)
{
    const double seconds = std::round(days * kSecondsPerDay);
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1.0e12)
        failYearRange();
    return addSeconds(d, qint64(seconds));
}

void dateAddFunction(Call &call)
{
    if (call.anyNull()) {
        call.setNull();
        return;
    }
    call.setDate(addDays(call.date(0), call.number(1).toDouble()));
}

// The days from b to a, with the fraction of a day (to the second).
Number daysBetween(const OraDate &a, const OraDate &b)
{
    const qint64 seconds = b.date.daysTo(a.date) * kSecondsPerDay + (a.seconds - b.seconds);
    if (seconds % kSecondsPerDay == 0)
        return integerNumber(seconds / kSecondsPerDay);
    return realNumber(double(seconds) / kSecondsPerDay);
}

// ORA_DATE_DIFF(a, b): date - date.
void dateDiffFunction(Call &call)
{
    if (call.anyNull()) {
        call.setNull();
        return;
    }
    call.setNumber(daysBetween(call.date(0), call.date(1)));
}

// ORA_MINUS(a, b): column - column, whatever the columns hold: the days between two dates, a date
// less a number of days, else the difference of numbers (a text read as a number).
void minusFunction(Call &call)
{
    if (call.anyNull()) {
        call.setNull();
        return;
    }
    const std::optional<OraDate> a = call.isNumeric(0) ? std::nullopt : parseDateText(call.text(0));
    const std::optional<OraDate> b = call.isNumeric(1) ? std::nullopt : parseDateText(call.text(1));
    if (a && b) {
        call.setNumber(daysBetween(*a, *b));
        return;
    }
    if (a) {
        call.setDate(addDays(*a, -call.number(1).toDouble()));
        return;
    }
    if (b)
        fail(QStringLiteral("ORA-00932: inconsistent datatypes: expected NUMBER got DATE"));
    const Number x = call.number(0);
    const Number y = call.number(1);
    qint64 difference = 0;
    if (x.isInteger && y.isInteger && !__builtin_sub_overflow(x.integer, y.integer, &difference)) {
        call.setNumber(integerNumber(difference));
        return;
    }
    call.setNumber(realNumber(x.toDouble() - y.toDouble()));
}

// Oracle's ||: NULL operands are skipped, and an empty result is NULL.
void concatFunction(Call &call)
{
    QString out;
    for (int i = 0; i < call.count(); ++i) {
        if (!call.isNull(i))
            out += call.text(i);
    }
    call.setText(out);
}

// ---------------------------------------------------------------------------------------------
// SUM and AVG over decimals: each value is taken as the decimal it stands for and added exactly
// (to 18 decimal places), so that 0.3 + 0.6 + 0.1 sums to 1 as it does on the server. Totals
// beyond 10^19 are added in extended binary instead.

using Wide = __int128;

constexpr int kSumPlaces = 18;

Wide wideUnit()
{
    Wide unit = 1;
    for (int k = 0; k < kSumPlaces; ++k)
        unit *= 10;
    return unit;
}

// Zero-initialised by the engine's aggregate context.
struct DecimalSum
{
    Wide scaled;       // the exact total in units of 10^-18
    long double total; // the same in extended binary, for totals too large for `scaled`
    qint64 count;
    bool inexact; // `scaled` no longer holds the total
    qint64 reals; // values that were not whole
};

bool addTo(Wide &scaled, Wide value)
{
    static const Wide limit = wideUnit() * Wide(10000000000000000000ULL); // 10^37
    scaled += value;
    return scaled < limit && scaled > -limit;
}

// Adds the number to the sum, or with `sign` -1 takes it out again (a window that moves on).
void addNumber(DecimalSum &sum, const Number &n, int sign = 1)
{
    sum.count += sign;
    sum.total += sign * (n.isInteger ? (long double)n.integer : (long double)n.real);
    if (!n.isInteger)
        sum.reals += sign;
    if (sum.inexact)
        return;
    if (n.isInteger) {
        sum.inexact = !addTo(sum.scaled, Wide(sign) * Wide(n.integer) * wideUnit());
        return;
    }
    const Decimal d = roundDecimal(toDecimal(n.real), kSumPlaces);
    if (d.length == 0)
        return;
    const int zeros = d.point + kSumPlaces - d.length;
    if (!std::isfinite(n.real) || d.point > 19 || zeros < 0) {
        sum.inexact = true;
        return;
    }
    Wide value = 0;
    for (int i = 0; i < d.length; ++i)
        value = value * 10 + (d.digits[i] - '0');
    for (int k = 0; k < zeros; ++k)
        value *= 10;
    sum.inexact = !addTo(sum.scaled, (d.negative ? -value : value) * sign);
}

// The exact total as a double (correctly rounded from its decimal digits).
double scaledValue(Wide scaled)
{
    const bool negative = scaled < 0;
    if (negative)
        scaled = -scaled;
    std::string digits;
    do {
        digits.insert(digits.begin(), char('0' + int(scaled % 10)));
        scaled /= 10;
    } while (scaled > 0);
    const std::string text = (negative ? "-" : "") + digits + "e-" + std::to_string(kSumPlaces);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

template <int sign> void sumStep(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    auto *sum = static_cast<DecimalSum *>(sqlite3_aggregate_context(context, sizeof(DecimalSum)));
    if (!sum) {
        sqlite3_result_error_nomem(context);
        return;
    }
    Call call(context, argc, argv);
    try {
        if (!call.isNull(0)) {
            const Number n = call.number(0);
            if (!n.isInteger && !std::isfinite(n.real))
                failOverflow(); // a row holding infinity is read as no figure
            addNumber(*sum, n, sign);
        }
    } catch (const FunctionError &error) {
        const QByteArray message = error.message.toUtf8();
        sqlite3_result_error(context, message.constData(), int(message.size()));
    }
}

template <bool average> void sumFinal(sqlite3_context *context)
{
    auto *sum = static_cast<DecimalSum *>(sqlite3_aggregate_context(context, 0));
    if (!sum || sum->count == 0) {
        sqlite3_result_null(context);
        return;
    }
    double total = sum->inexact ? double(sum->total) : scaledValue(sum->scaled);
    if constexpr (average) {
        // The quotient as the decimal it stands for: AVG of 0.1, 0.2 and 0.3 is 0.2.
        total = fromDecimal(toDecimal(total / double(sum->count)));
    } else if (sum->reals == 0 && !sum->inexact) {
        const Wide whole = sum->scaled / wideUnit();
        if (whole <= Wide(std::numeric_limits<qint64>::max()) &&
            whole >= Wide(std::numeric_limits<qint64>::min())) {
            sqlite3_result_int64(context, qint64(whole));
            return;
        }
    }
    const Number n = realNumber(total);
    if (n.isInteger)
        sqlite3_result_int64(context, n.integer);
    else
        sqlite3_result_double(context, n.real);
}

// ---------------------------------------------------------------------------------------------
// Registration.

using Body = void (*)(Call &);

// The engine calls C functions: nothing may be thrown through it.
template <Body body> void entry(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    Call call(context, argc, argv);
    try {
        body(call);
    } catch (const FunctionError &error) {
        const QByteArray message = error.message.toUtf8();
        sqlite3_result_error(context, message.constData(), int(message.size()));
    } catch (const std::bad_alloc &) {
        sqlite3_result_error_nomem(context);
    } catch (const std::exception &error) {
        sqlite3_result_error(context, error.what(), -1);
    }
}

struct Registration
{
    const char *name;
    int argumentCount; // -1: any number
    void (*function)(sqlite3_context *, int, sqlite3_value **);
    bool deterministic;
};

void registerFunction(sqlite3 *db, const char *name, int argumentCount,
                      void (*function)(sqlite3_context *, int, sqlite3_value **), bool deterministic,
                      void *userData = nullptr, void (*destroy)(void *) = nullptr)
{
    const int flags = SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC : 0);
    const int rc = sqlite3_create_function_v2(db, name, argumentCount, flags, userData, function, nullptr,
                                              nullptr, destroy);
    if (rc != SQLITE_OK) {
        throw DbError(QStringLiteral("Cannot register the function %1: %2")
                          .arg(QLatin1String(name), QString::fromUtf8(sqlite3_errstr(rc))));
    }
}

// The collation GBK: texts as the hospital's database orders them.
int gbkCollation(void *, int aSize, const void *a, int bSize, const void *b)
{
    return Gbk::compare(static_cast<const char *>(a), aSize, static_cast<const char *>(b), bSize);
}

} // namespace

QString textColumnsInGbkOrder(const QString &script)
{
    // A column's name at the beginning of a line, after "(" or "," of a table's definition, or
    // after ADD [COLUMN], followed by TEXT and no collation. (A CAST(... AS TEXT) is none.)
    static const QRegularExpression column(
        QStringLiteral("((?:^|[(,]|\\bADD(?:\\s+COLUMN)?)\\s*(?:\"[^\"]+\"|[A-Za-z_][A-Za-z0-9_$#]*)\\s+TEXT)"
                       "\\b(?!\\s+COLLATE\\b)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    if (!script.contains(QLatin1String("TEXT"), Qt::CaseInsensitive))
        return script;
    return QString(script).replace(column, QStringLiteral("\\1 COLLATE GBK"));
}

void mendTextColumns(sqlite3 *db)
{
    const auto failure = [db](const char *step) {
        return DbError(QStringLiteral("Cannot give the text columns their order (%1): %2")
                           .arg(QLatin1String(step), QString::fromUtf8(sqlite3_errmsg(db))));
    };
    std::vector<std::pair<QByteArray, QByteArray>> mended; // table, its definition
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(
            db,
            "SELECT name, sql FROM main.sqlite_schema WHERE type = 'table' AND sql IS NOT NULL "
            "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
            -1, &stmt, nullptr) != SQLITE_OK)
        throw failure("reading the tables");
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const QString definition =
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1)));
        const QString wanted = textColumnsInGbkOrder(definition);
        if (wanted != definition)
            mended.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)),
                                wanted.toUtf8());
    }
    sqlite3_finalize(stmt);
    if (mended.empty())
        return;
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw failure("beginning");
    const auto undone = [&](const char *step) {
        const DbError error = failure(step);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "PRAGMA writable_schema=RESET", nullptr, nullptr, nullptr);
        return error;
    };
    const auto run = [&](const char *sql) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw undone(sql);
    };
    // The definitions are changed in place, as the engine's documentation tells for a change that
    // leaves the rows as they are; the indexes are then built anew in the new order.
    sqlite3_int64 version = 0;
    if (sqlite3_prepare_v2(db, "PRAGMA main.schema_version", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        version = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    run("PRAGMA writable_schema=ON");
    for (const auto &[table, definition] : mended) {
        if (sqlite3_prepare_v2(db,
                               "UPDATE main.sqlite_schema SET sql = ?1 WHERE type = 'table' AND name = ?2",
                               -1, &stmt, nullptr) != SQLITE_OK)
            throw undone("changing a definition");
        sqlite3_bind_text(stmt, 1, definition.constData(), int(definition.size()), SQLITE_STATIC);
        sqlite3_bind_text(stmt, 2, table.constData(), int(table.size()), SQLITE_STATIC);
        const int rc = sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            throw undone("changing a definition");
    }
    run(QStringLiteral("PRAGMA main.schema_version=%1").arg(version + 1).toLatin1().constData());
    run("PRAGMA writable_schema=RESET");
    run("REINDEX");
    run("COMMIT");
}

void registerAll(sqlite3 *db, qint64 sessionId)
{
    if (sqlite3_create_collation_v2(db, "GBK", SQLITE_UTF8, nullptr, gbkCollation, nullptr) != SQLITE_OK)
        throw DbError(QStringLiteral("Cannot register the collation GBK: %1")
                          .arg(QString::fromUtf8(sqlite3_errmsg(db))));
    // TO_DATE reads the current year and month when the mask leaves them out, so it is not
    // deterministic; neither is the clock.
    static const Registration registrations[] = {
        {"DECODE", -1, entry<decodeFunction>, true},
        {"NVL", 2, entry<nvlFunction>, true},
        {"NVL2", 3, entry<nvl2Function>, true},
        {"TO_CHAR", 1, entry<toCharFunction>, true},
        {"TO_CHAR", 2, entry<toCharFunction>, true},
        {"TO_DATE", 1, entry<toDateFunction>, false},
        {"TO_DATE", 2, entry<toDateFunction>, false},
        {"SUBSTR", 2, entry<substrFunction>, true},
        {"SUBSTR", 3, entry<substrFunction>, true},
        {"SUBSTRB", 2, entry<substrbFunction>, true},
        {"SUBSTRB", 3, entry<substrbFunction>, true},
        {"INSTR", 2, entry<instrFunction>, true},
        {"INSTR", 3, entry<instrFunction>, true},
        {"INSTR", 4, entry<instrFunction>, true},
        {"INSTRB", 2, entry<instrbFunction>, true},
        {"INSTRB", 3, entry<instrbFunction>, true},
        {"INSTRB", 4, entry<instrbFunction>, true},
        {"LPAD", 2, entry<lpadFunction>, true},
        {"LPAD", 3, entry<lpadFunction>, true},
        {"RPAD", 2, entry<rpadFunction>, true},
        {"RPAD", 3, entry<rpadFunction>, true},
        {"TRIM", 1, entry<trimFunction>, true},
        {"RTRIM", 1, entry<rtrimFunction>, true},
        {"RTRIM", 2, entry<rtrimFunction>, true},
        {"LENGTH", 1, entry<lengthFunction>, true},
        {"LENGTHB", 1, entry<lengthbFunction>, true},
        {"ADD_MONTHS", 2, entry<addMonthsFunction>, true},
        {"MONTHS_BETWEEN", 2, entry<monthsBetweenFunction>, true},
        {"LAST_DAY", 1, entry<lastDayFunction>, true},
        {"GREATEST", -1, entry<greatestFunction>, true},
        {"LEAST", -1, entry<leastFunction>, true},
        {"CEIL", 1, entry<ceilFunction>, true},
        {"ROUND", 1, entry<roundFunction>, true},
        {"ROUND", 2, entry<roundFunction>, true},
        {"MOD", 2, entry<modFunction>, true},
        {"TRUNC", 1, entry<truncFunction>, true},
        {"TRUNC", 2, entry<truncFunction>, true},
        {"TO_NUMBER", 1, entry<toNumberFunction>, true},
        {"ORA_DECIMAL", 1, entry<decimalFunction>, true},
        {"ORA_DIVIDE", 2, entry<divideFunction>, true},
        {"ORA_FINITE", 1, entry<finiteFunction>, true},
        {"POWER", 2, entry<powerFunction>, true},
        {"EXP", 1, entry<expFunction>, true},
        {"LN", 1, entry<lnFunction>, true},
        {"ORA_LIKE_FROM", 1, entry<likeFromFunction>, true},
        {"ORA_LIKE_TO", 1, entry<likeToFunction>, true},
        {"SQRT", 1, entry<sqrtFunction>, true},
        {"LOG", 2, entry<logFunction>, true},
        {"ORA_COMPARAND", 2, entry<comparandFunction>, true},
        {"ORA_TO_NUMBER", 1, entry<toNumberFunction>, true},
        {"ORA_TRIM", 3, entry<trimFromFunction>, true},
        {"EMPTY_BLOB", 0, entry<emptyBlobFunction>, true},
        {"ORA_SYSDATE", 0, entry<sysdateFunction>, false},
        {"ORA_DATE_ADD", 2, entry<dateAddFunction>, true},
        {"ORA_DATE_DIFF", 2, entry<dateDiffFunction>, true},
        {"ORA_MINUS", 2, entry<minusFunction>, true},
        {"ORA_CONCAT", -1, entry<concatFunction>, true},
    };
    for (const Registration &r : registrations)
        registerFunction(db, r.name, r.argumentCount, r.function, r.deterministic);
    // Also over a window ("SUM(x) OVER (...)"): the value so far is the final one, and a row that
    // leaves the window is taken out again.
    const auto registerAggregate = [db](const char *name, void (*final)(sqlite3_context *)) {
        const int rc =
            sqlite3_create_window_function(db, name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                           sumStep<1>, final, final, sumStep<-1>, nullptr);
        if (rc != SQLITE_OK)
            throw DbError(QStringLiteral("Cannot register the function %1: %2")
                              .arg(QLatin1String(name), QString::fromUtf8(sqlite3_errstr(rc))));
    };
    registerAggregate("SUM", sumFinal<false>);
    registerAggregate("AVG", sumFinal<true>);
    registerFunction(db, "USERENV", 1, entry<userenvFunction>, true, new qint64(sessionId),
                     [](void *p) { delete static_cast<qint64 *>(p); });
}

QString dateToText(const QDateTime &dt)
{
    if (!dt.isValid())
        return QString();
    return formatDateText(OraDate{dt.date(), dt.time().msecsSinceStartOfDay() / 1000});
}

bool isDateText(const QString &text)
{
    return parseDateText(text).has_value();
}

QDateTime dateFromText(const QString &text)
{
    const std::optional<OraDate> d = parseDateText(text);
    if (!d)
        return QDateTime();
    return QDateTime(d->date, QTime::fromMSecsSinceStartOfDay(d->seconds * 1000));
}

QDateTime serverNow()
{
    return ServerClock::now();
}

void setServerClockOffsetMs(qint64 offsetMs)
{
    ServerClock::setOffsetMs(offsetMs);
}

void learnServerClockLeadMs(qint64 leadMs)
{
    ServerClock::learnOffsetMs(leadMs);
}

qint64 clockShiftFromServerMs(qint64 leadMs)
{
    const qint64 shift = ServerClock::offsetMs() - leadMs;
    return qAbs(shift) < 1000 ? 0 : shift;
}

qint64 serverClockOffsetMs()
{
    return ServerClock::offsetMs();
}

} // namespace OracleFunctions
