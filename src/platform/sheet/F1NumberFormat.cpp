/*
 * Formats numbers with spreadsheet number format codes, and recognises typed text as a number or a
 * date. format picks one section of a code (positive;negative;zero) found by splitSections, breaks
 * it into tokens, and passes them to formatDate when any date letter appears, otherwise to
 * formatNumber. readTyped works the other way: readNumber or readDate turns text into a value plus
 * a generated code, and the pair is kept only when format gives back exactly the typed text. Dates
 * are serial day counts from 1899-12-30, with the time of day as the fraction.
 */
#include "F1NumberFormat.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

// Literal tokens come from quoted text, backslash escapes and `_` spaces. A code token holds one
// character, or "AM/PM" as a single unit.
struct Token
{
    bool literal = false;
    QString text; // a literal's text, or one code character
};

// Splits on ";" only outside quotes, brackets and backslash escapes, and keeps the quotes,
// brackets and escapes in each part for tokenize: 0;"a;b" gives 0 and "a;b". There is always at
// least one part, and a trailing ";" adds an empty one.
QStringList splitSections(const QString &code)
{
    QStringList parts;
    QString current;
    bool quoted = false;
    bool bracket = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar ch = code.at(i);
        if (ch == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && ch == QLatin1Char('['))
            bracket = true;
        else if (!quoted && ch == QLatin1Char(']'))
            bracket = false;
        else if (!quoted && !bracket && ch == QLatin1Char('\\') && i + 1 < code.size()) {
            current += ch;
            current += code.at(++i);
            continue;
        } else if (!quoted && !bracket && ch == QLatin1Char(';')) {
            parts << current;
            current.clear();
            continue;
        }
        current += ch;
    }
    parts << current;
    return parts;
}

// Literals become literal tokens; every other character is a code token of its own.
QList<Token> tokenize(const QString &section)
{
    // An unclosed quote or bracket runs to the end of the section. `_x` stands for one space, `*x`
    // adds nothing, and bracketed colours or conditions vanish. AM/PM is matched in any case and
    // stored as "AM/PM". A lone trailing backslash, `_` or `*` stays an ordinary code token.
    QList<Token> tokens;
    for (int i = 0; i < section.size(); ++i) {
        const QChar ch = section.at(i);
        if (ch == QLatin1Char('"')) {
            const int end = section.indexOf(QLatin1Char('"'), i + 1);
            const int stop = end < 0 ? section.size() : end;
            tokens.append({true, section.mid(i + 1, stop - i - 1)});
            i = stop;
        } else if (ch == QLatin1Char('\\') && i + 1 < section.size()) {
            tokens.append({true, section.at(++i)});
        } else if (ch == QLatin1Char('_') && i + 1 < section.size()) {
            tokens.append({true, QStringLiteral(" ")});
            ++i;
        } else if (ch == QLatin1Char('*') && i + 1 < section.size()) {
            ++i; // fill character: the cell is not padded
        } else if (ch == QLatin1Char('[')) {
            const int end = section.indexOf(QLatin1Char(']'), i + 1);
            i = end < 0 ? section.size() : end; // colours and conditions
        } else if (section.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            tokens.append({false, QStringLiteral("AM/PM")});
            i += 4;
        } else {
            tokens.append({false, QString(ch)});
        }
    }
    return tokens;
}

bool isDateCode(const QString &c)
{
    if (c == QLatin1String("AM/PM"))
        return true;
    const QChar ch = c.at(0).toLower();
    return ch == QLatin1Char('y') || ch == QLatin1Char('m') || ch == QLatin1Char('d') ||
           ch == QLatin1Char('h') || ch == QLatin1Char('s');
}

// A single y, m, d, h or s code anywhere, in either case, makes the whole section a date format.
bool isDateSection(const QList<Token> &tokens)
{
    for (const Token &t : tokens) {
        if (!t.literal && isDateCode(t.text))
            return true;
    }
    return false;
}

QString pad(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Serial 0 is 1899-12-30 at midnight, and the fraction is the time of day: 0.75 is 18:00. Seconds
// are rounded, so a fraction of 0.999999 gives 86399.9, which rounds to 86400 seconds and rolls
// over to 00:00:00 of the next day.
QString formatDate(double value, const QList<Token> &tokens)
{
    if (value < 0 || value > 2958465) // before 1899-12-30 or after 9999-12-31
        return F1NumberFormat::generalText(value);
    qint64 days = qint64(std::floor(value));
    qint64 seconds = qRound64((value - double(days)) * 86400.0);
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    const QDate date = QDate(1899, 12, 30).addDays(days);
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    bool twelveHour = false;
    for (const Token &t : tokens)
        twelveHour = twelveHour || (!t.literal && t.text == QLatin1String("AM/PM"));

    // Group runs of the same date letter; an "m" run means minutes after "h" or before "s".
    struct Run
    {
        QChar letter;
        int length;
        QString literal;
    };
    // Runs have length 0 for literals and AM/PM, which keep their text; otherwise equal letters in
    // a row merge, so "yyyy" is one y run of length 4, while "y-y" gives two runs.
    QList<Run> runs;
    for (const Token &t : tokens) {
        if (t.literal || !isDateCode(t.text) || t.text == QLatin1String("AM/PM")) {
            runs.append({QChar(), 0, t.text});
            continue;
        }
        const QChar letter = t.text.at(0).toLower();
        if (!runs.isEmpty() && runs.last().length > 0 && runs.last().letter == letter)
            ++runs.last().length;
        else
            runs.append({letter, 1, QString()});
    }
    const QLocale c = QLocale::c();
    QString out;
    QChar previousCode;
    for (int i = 0; i < runs.size(); ++i) {
        const Run &run = runs.at(i);
        if (run.length == 0) {
            if (run.literal == QLatin1String("AM/PM"))
                out += time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            else
                out += run.literal;
            continue;
        }
        QChar letter = run.letter;
        // An m run becomes minutes when the previous code run was h or the next one is s. "h:mm"
        // and "mm:ss" show minutes, while "yyyy-mm-dd" shows the month. previousCode keeps the
        // letter m, not n.
        if (letter == QLatin1Char('m')) {
            QChar nextCode;
            for (int j = i + 1; j < runs.size() && nextCode.isNull(); ++j)
                nextCode = runs.at(j).letter;
            if (previousCode == QLatin1Char('h') || nextCode == QLatin1Char('s'))
                letter = QLatin1Char('n'); // minutes
        }
        switch (letter.unicode()) {
        // One or two y letters show the year modulo 100 in two digits; three or more show four
        // digits.
        case 'y':
            out += run.length <= 2 ? pad(date.year() % 100, 2) : pad(date.year(), 4);
            break;
        case 'm':
            // Month and day names come from the C locale, so they are always English whatever the
            // system language.
            if (run.length >= 4)
                out += c.monthName(date.month());
            else if (run.length == 3)
                out += c.monthName(date.month(), QLocale::ShortFormat);
            else
                out += pad(date.month(), run.length);
            break;
        case 'd':
            if (run.length >= 4)
                out += c.dayName(date.dayOfWeek());
            else if (run.length == 3)
                out += c.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else
                out += pad(date.day(), run.length);
            break;
        case 'h': {
            // With AM/PM present, hour 0 shows as 12 and 13 as 1; runs longer than two letters
            // still pad to two digits.
            int hour = time.hour();
            if (twelveHour)
                hour = hour % 12 == 0 ? 12 : hour % 12;
            out += pad(hour, std::min(run.length, 2));
            break;
        }
        case 'n':
            out += pad(time.minute(), std::min(run.length, 2));
            break;
        case 's':
            out += pad(time.second(), std::min(run.length, 2));
            break;
        }
        previousCode = run.letter;
    }
    return out;
}

bool isPlaceholder(const QString &c)
{
    return c == QLatin1String("0") || c == QLatin1String("#") || c == QLatin1String("?");
}

// A first pass finds the last placeholder. A "." is the decimal point only when a placeholder
// follows it. A comma after the last placeholder divides by 1000, while any other comma before the
// point turns on grouping. Each "%" multiplies by 100. For "#,##0.00", 1234.5 gives "1,234.50".
QString formatNumber(double value, const QList<Token> &tokens, bool withSign)
{
    // Read the number pattern: placeholders before and after the point, grouping, percent.
    int intZeros = 0;
    int decimals = 0;
    int decimalZeros = 0;
    bool grouping = false;
    bool point = false;
    int percents = 0;
    int scaleCommas = 0;
    int lastPlaceholder = -1;
    for (int i = 0; i < tokens.size(); ++i) {
        if (!tokens.at(i).literal && isPlaceholder(tokens.at(i).text))
            lastPlaceholder = i;
    }
    for (int i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens.at(i);
        if (t.literal)
            continue;
        if (t.text == QLatin1String("%")) {
            ++percents;
        } else if (t.text == QLatin1String(".") && lastPlaceholder > i) {
            point = true;
        } else if (t.text == QLatin1String(",")) {
            if (i > lastPlaceholder && lastPlaceholder >= 0)
                ++scaleCommas;
            else if (!point)
                grouping = true;
        } else if (isPlaceholder(t.text)) {
            if (point) {
                ++decimals;
                if (t.text == QLatin1String("0"))
                    decimalZeros = decimals;
            } else if (t.text == QLatin1String("0")) {
                ++intZeros;
            }
        }
    }
    // The sign is dropped here and added back at the end. With "0.0,", 1234567 becomes 1234.567,
    // which is shown as "1234.6".
    double v = std::fabs(value) * std::pow(100.0, percents) / std::pow(1000.0, scaleCommas);
    const QString fixed = QString::number(v, 'f', decimals);
    QString intPart = fixed.section(QLatin1Char('.'), 0, 0);
    QString fraction = decimals > 0 ? fixed.section(QLatin1Char('.'), 1, 1) : QString();
    // Trailing zeros beyond the last "0" placeholder are dropped: "0.0#" shows 1.5 as "1.5", not
    // "1.50".
    while (fraction.size() > decimalZeros && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // With no "0" before the point, a zero whole part vanishes: "#.00" shows 0.5 as ".50".
    if (intPart == QLatin1String("0") && intZeros == 0)
        intPart.clear();
    while (intPart.size() < intZeros)
        intPart.prepend(QLatin1Char('0'));
    if (grouping) {
        for (int pos = intPart.size() - 3; pos > 0; pos -= 3)
            intPart.insert(pos, QLatin1Char(','));
    }
    QString number = intPart;
    if (!fraction.isEmpty())
        number += QLatin1Char('.') + fraction;
    // A value that rounds to zero shows no minus sign.
    const bool negative = withSign && value < 0 && std::any_of(fixed.begin(), fixed.end(), [](QChar ch) {
                              return ch >= QLatin1Char('1') && ch <= QLatin1Char('9');
                          });

    QString out;
    bool numberWritten = false;
    // The whole number is written once, at the first placeholder, comma or point, and later number
    // tokens add nothing. Every other code token and literal is copied in place: "0%" shows 0.5 as
    // "50%". With no number token, the number goes at the end.
    for (int i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens.at(i);
        const bool partOfNumber = !t.literal && (isPlaceholder(t.text) || t.text == QLatin1String(",") ||
                                                 (t.text == QLatin1String(".") && point));
        if (partOfNumber) {
            if (!numberWritten)
                out += number;
            numberWritten = true;
        } else {
            out += t.text;
        }
    }
    if (!numberWritten)
        out += number;
    return negative ? QLatin1Char('-') + out : out;
}

} // namespace

namespace F1NumberFormat {

// A finite whole value under 1e15 shows as plain digits; anything else shows with 11 significant
// digits, so 0.1 + 0.2 shows as "0.3".
QString generalText(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 11);
}

// A negative value uses the second section when there is one; its absolute value is formatted
// without a sign, so "0;(0)" shows -5 as "(5)". Zero uses the third section only when there are
// three or more; otherwise the first section applies.
QString format(double value, const QString &code)
{
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty() || trimmed.compare(General, Qt::CaseInsensitive) == 0)
        return generalText(value);
    const QStringList sections = splitSections(trimmed);
    QString section = sections.first();
    bool withSign = true;
    double v = value;
    if (value < 0 && sections.size() >= 2) {
        section = sections.at(1);
        withSign = false;
        v = -value;
    } else if (value == 0 && sections.size() >= 3) {
        section = sections.at(2);
    }
    if (section.trimmed().compare(General, Qt::CaseInsensitive) == 0)
        return generalText(withSign ? v : std::fabs(v));
    const QList<Token> tokens = tokenize(section);
    if (isDateSection(tokens))
        return formatDate(v, tokens);
    return formatNumber(v, tokens, withSign);
}

} // namespace F1NumberFormat

namespace {

// Digits a number can hold exactly, as the spreadsheet programs keep them.
constexpr int kSignificantDigits = 15;

// Accepts an optional minus sign, a whole part written either as plain digits or in comma groups
// of three, optional decimals and a trailing "%". Text with neither whole nor decimals, a whole
// part with a leading zero, or more than 15 significant digits is refused.
bool readNumber(const QString &text, F1NumberFormat::TypedValue *typed)
{
    static const QRegularExpression number(
        QStringLiteral("^(-?)([0-9]{1,3}(?:,[0-9]{3})+|[0-9]*)(?:\\.([0-9]+))?(%?)$"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return false;
    const QString whole = m.captured(2);
    const QString decimals = m.captured(3);
    const bool grouped = whole.contains(QLatin1Char(','));
    const bool percent = !m.captured(4).isEmpty();
    if (whole.isEmpty() && decimals.isEmpty())
        return false;
    // "0012" is a code: a number would lose its zeros.
    if (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        return false;
    QString digits = whole + decimals;
    digits.remove(QLatin1Char(','));
    while (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    if (digits.size() > kSignificantDigits)
        return false;
    QString plain = m.captured(1) + (whole.isEmpty() ? QStringLiteral("0") : whole);
    plain.remove(QLatin1Char(','));
    if (!decimals.isEmpty())
        plain += QLatin1Char('.') + decimals;
    bool ok = false;
    double value = QLocale::c().toDouble(plain, &ok);
    if (!ok)
        return false;
    if (percent)
        value /= 100;
    // The generated code mirrors the typed form: "1,234.50" gets "#,##0.00", and "12.5%" gets
    // value 0.125 with code "0.0%".
    QString code = grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (!decimals.isEmpty())
        code += QLatin1Char('.') + QString(decimals.size(), QLatin1Char('0'));
    if (percent)
        code += QLatin1Char('%');
    // "-0" parses to negative zero, which compares equal to 0 and is stored as plain 0.
    typed->value = value == 0 ? 0 : value; // no negative zero
    typed->format = code;
    return true;
}

// The backreference forces one separator throughout, and the year must have four digits.
// Impossible days and dates before 1900-01-01 are refused. The code copies the typed widths: a
// one-digit month gives "m", a two-digit one "mm".
bool readDate(const QString &text, F1NumberFormat::TypedValue *typed)
{
    static const QRegularExpression date(QStringLiteral(
        "^([0-9]{4})([.\\-/])([0-9]{1,2})\\2([0-9]{1,2})(?: ([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))?)?$"));
    const QRegularExpressionMatch m = date.match(text);
    if (!m.hasMatch())
        return false;
    const QDate day(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    if (!day.isValid() || day < QDate(1900, 1, 1))
        return false;
    const QString separator = m.captured(2);
    QString code = QStringLiteral("yyyy") + separator + QString(m.capturedLength(3), QLatin1Char('m')) +
                   separator + QString(m.capturedLength(4), QLatin1Char('d'));
    // The time is added as milliseconds over 86,400,000: 18:00 adds 0.75. The hour code has as
    // many h letters as hour digits typed.
    double value = double(QDate(1899, 12, 30).daysTo(day));
    if (m.capturedLength(5) > 0) {
        const bool seconds = m.capturedLength(7) > 0;
        const QTime time(m.captured(5).toInt(), m.captured(6).toInt(), seconds ? m.captured(7).toInt() : 0);
        if (!time.isValid())
            return false;
        code += QLatin1Char(' ') + QString(m.capturedLength(5), QLatin1Char('h')) + QStringLiteral(":mm");
        if (seconds)
            code += QStringLiteral(":ss");
        value += time.msecsSinceStartOfDay() / 86400000.0;
    }
    typed->value = value;
    typed->format = code;
    return true;
}

} // namespace

namespace F1NumberFormat {

// Number is tried before date. The round trip through format rejects text whose value would show
// differently: "-0" reads as 0 with code "0", which shows as "0", so it is not taken as a number.
// *typed is written only on success.
bool readTyped(const QString &text, TypedValue *typed)
{
    TypedValue read;
    if (!readNumber(text, &read) && !readDate(text, &read))
        return false;
    // Only a value that shows again exactly as typed is taken as one.
    if (format(read.value, read.format) != text)
        return false;
    *typed = read;
    return true;
}

} // namespace F1NumberFormat
