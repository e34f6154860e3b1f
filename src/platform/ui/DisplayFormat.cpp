/*
 * Writes numbers through a section format, and maps edit masks to Qt input masks and back.
 * formatFloat splits the format at unquoted semicolons and reads a section into a NumberPattern of
 * literal prefix, suffix and digit counts. It picks the positive, negative or zero section by the
 * value rounded to the positive section's decimals, and writeNumber spells the number out.
 * layoutOf reads a mask into a Qt input mask plus a per-position list of literals. formatMaskText
 * walks that list to lay a stored value into its display form, and EditMask::storedText goes the
 * other way.
 */
#include "DisplayFormat.h"

#include <QStringList>
#include <cmath>

namespace DisplayFormat {

namespace {

// Splits at ';' outside quotes.
QStringList formatSections(const QString &format)
{
    // Quote characters stay in the sections for parseSection to read; a format with no ';' gives
    // one section, and "0;" gives an empty second one.
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar c : format) {
        // Inside quotes every character, ';' included, is copied until the same quote closes them.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    sections << current;
    return sections;
}

bool isPlaceholder(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#');
}

// One section as read: the literals around the digits and how many digits it asks for. For
// "#,##0.00' kg'" the prefix is empty, the suffix " kg", with one integer zero, two required
// decimals and thousands on.
struct NumberPattern
{
    QString prefix; // literal text before the first placeholder
    QString suffix; // literal text after the last one
    int integerZeros = 0;
    // The position of the last '0' after the point: "0.0#" gives 1 here and 2 decimal digits, so
    // one fractional digit is always written and the second only when not zero.
    int decimalZeros = 0;
    int decimalDigits = 0; // '0' and '#' after the point
    bool hasPoint = false;
    bool thousands = false;
    bool hasDigits = false;
};

NumberPattern parseSection(const QString &section)
{
    NumberPattern p;
    bool inNumber = false;
    bool afterNumber = false;
    QChar quote;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        // Quoted text is literal, going to the prefix until digits have started and to the suffix
        // after.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (inNumber || afterNumber ? p.suffix : p.prefix) += c;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            if (inNumber) {
                inNumber = false;
                afterNumber = true;
            }
            continue;
        }
        // A '.' or ',' belongs to the number only inside it or right before a placeholder, so "No.
        // 0" keeps its point as prefix text.
        const bool numberChar =
            isPlaceholder(c) || ((c == QLatin1Char('.') || c == QLatin1Char(',')) &&
                                 (inNumber || (i + 1 < section.size() && isPlaceholder(section.at(i + 1)))));
        // Only the first run of placeholders is the number; a later '0' or '#' (as in "0 x 0")
        // falls to the suffix as literal text.
        if (numberChar && !afterNumber) {
            inNumber = true;
            if (c == QLatin1Char('.')) {
                p.hasPoint = true;
            } else if (c == QLatin1Char(',')) {
                // A comma after the point is taken as part of the number but sets nothing.
                if (!p.hasPoint)
                    p.thousands = true;
            } else {
                p.hasDigits = true;
                if (p.hasPoint) {
                    ++p.decimalDigits;
                    if (c == QLatin1Char('0'))
                        p.decimalZeros = p.decimalDigits;
                } else if (c == QLatin1Char('0')) {
                    ++p.integerZeros;
                }
            }
            continue;
        }
        if (inNumber) {
            inNumber = false;
            afterNumber = true;
        }
        (afterNumber ? p.suffix : p.prefix) += c;
    }
    return p;
}

double roundTo(double value, int decimals)
{
    // Past 1e17 a scaled double has no fraction left to round, so the value is returned as it
    // came.
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    if (std::fabs(scaled) > 1e17)
        return value;
    return std::round(scaled) / scale; // std::round: halves away from zero
}

QString groupThousands(const QString &digits)
{
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        // A comma goes before each digit that starts a group of three counted from the right:
        // "1234567" (n 7) gets one before i 1 and i 4, giving "1,234,567".
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits.at(i);
    }
    return out;
}

QString writeNumber(const NumberPattern &p, double magnitude)
{
    // A section without placeholders writes only its literals, whatever the value.
    if (!p.hasDigits)
        return p.prefix + p.suffix;
    // Rounded first with roundTo, so halves go away from zero, then written with exactly
    // decimalDigits digits after the point.
    const QString fixed = QString::number(roundTo(magnitude, p.decimalDigits), 'f', p.decimalDigits);
    QString integer = fixed.section(QLatin1Char('.'), 0, 0);
    QString fraction = fixed.section(QLatin1Char('.'), 1, 1);
    // Optional '#' decimals drop trailing zeros down to the required count: "0.0#" writes 2.50 as
    // "2.5" and 2.456 as "2.46".
    while (fraction.size() > p.decimalZeros && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // With no '0' before the point a zero integer part is left out: "#.##" writes 0.5 as ".5" and
    // 0 as empty text.
    if (integer == QLatin1String("0") && p.integerZeros == 0)
        integer.clear();
    // Leading zeros pad to the number of '0' placeholders: "000" writes 7 as "007".
    while (integer.size() < p.integerZeros)
        integer.prepend(QLatin1Char('0'));
    if (p.thousands)
        integer = groupThousands(integer);
    QString text = integer;
    if (!fraction.isEmpty())
        text += QLatin1Char('.') + fraction;
    return p.prefix + text + p.suffix;
}

QString generalText(double value)
{
    // Whole numbers below 1e15 go through qint64 so every digit shows without an exponent; the
    // rest, NaN and infinities included, take up to 15 significant digits.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15);
}

} // namespace

QString formatFloat(const QString &format, double value)
{
    if (format.isEmpty() || !std::isfinite(value))
        return generalText(value);
    const QStringList sections = formatSections(format);
    const NumberPattern positive = parseSection(sections.at(0));
    // The section is chosen by the value as the positive section would show it: with
    // "0.00;(0.00);'nil'" a value of -0.004 rounds to 0 and writes "nil".
    const double rounded = roundTo(value, positive.decimalDigits);
    if (rounded == 0.0 && sections.size() > 2 && !sections.at(2).isEmpty())
        return writeNumber(parseSection(sections.at(2)), 0.0);
    // A negative value that rounds to zero skips this branch and is written unsigned; a negative
    // section gets the magnitude, so its own literals mark the sign: -5 writes "(5.00)".
    if (value < 0 && rounded != 0.0) {
        if (sections.size() > 1 && !sections.at(1).isEmpty())
            return writeNumber(parseSection(sections.at(1)), -value);
        return QLatin1Char('-') + writeNumber(positive, -value);
    }
    return writeNumber(positive, std::fabs(value));
}

// --- edit masks ---

namespace {

// A backslash and the character after it stay together, so "\;" is no separator and layoutOf still
// sees the escape.
QStringList maskFields(const QString &mask)
{
    QStringList fields;
    QString current;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (c == QLatin1Char('\\') && i + 1 < mask.size()) {
            current += c;
            current += mask.at(++i);
        } else if (c == QLatin1Char(';')) {
            fields << current;
            current.clear();
        } else {
            current += c;
        }
    }
    fields << current;
    return fields;
}

// Qt's input-mask letters for this notation's; the digit pair is swapped because Qt takes '9' as a
// required digit and '0' as an optional one. A null result means a literal.
QChar qtMaskChar(QChar c)
{
    switch (c.unicode()) {
    case '0':
        return QLatin1Char('9');
    case '9':
        return QLatin1Char('0');
    case '#':
        return QLatin1Char('#');
    case 'L':
        return QLatin1Char('A');
    case 'l':
        return QLatin1Char('a');
    case 'A':
        return QLatin1Char('N');
    case 'a':
        return QLatin1Char('n');
    case 'C':
        return QLatin1Char('X');
    case 'c':
        return QLatin1Char('x');
    default:
        return QChar();
    }
}

// Characters that mean something to QLineEdit::setInputMask; a literal among them is written
// escaped.
const QString qtMetaCharacters = QStringLiteral("AaNnXx90Dd#HhBb><!{}[]\\;");

struct MaskLayout
{
    EditMask mask;
    QString literals; // per position: the literal character, or a null character for input
};

MaskLayout layoutOf(const QString &maskText)
{
    MaskLayout layout;
    const QStringList fields = maskFields(maskText);
    const QString body = fields.value(0);
    // Literals leave the stored text only when the second field is 0. The blank is the third
    // field's first character, '_' by default.
    if (fields.size() > 1 && fields.at(1).trimmed() == QLatin1String("0"))
        layout.mask.saveLiterals = false;
    if (fields.size() > 2 && !fields.at(2).isEmpty())
        layout.mask.blank = fields.at(2).at(0);
    QString qt;
    for (int i = 0; i < body.size(); ++i) {
        QChar c = body.at(i);
        // Case switches take no position, so inputPositions and literals stay aligned with the
        // displayed characters.
        if (c == QLatin1Char('>') || c == QLatin1Char('<') || c == QLatin1Char('!'))
            continue;
        const QChar input = qtMaskChar(c);
        // An escaped character is a literal even when it is a mask character: "\0" shows a zero.
        if (c == QLatin1Char('\\') && i + 1 < body.size()) {
            c = body.at(++i);
        } else if (!input.isNull()) {
            qt += input;
            layout.mask.inputPositions << true;
            layout.literals += QChar();
            continue;
        }
        if (qtMetaCharacters.contains(c))
            qt += QLatin1Char('\\');
        qt += c;
        layout.mask.inputPositions << false;
        layout.literals += c;
    }
    // Example: "0000\.00\.00;0;_" becomes "9999.99.99;_", with literals at positions 4 and 7 and
    // saveLiterals off.
    if (!qt.isEmpty())
        qt += QLatin1Char(';') + QString(layout.mask.blank);
    layout.mask.qtInputMask = qt;
    return layout;
}

} // namespace

QString EditMask::storedText(const QString &displayText) const
{
    QString out;
    bool anyInput = false;
    for (int i = 0; i < displayText.size(); ++i) {
        const QChar c = displayText.at(i);
        // Positions past the mask count as typed; a typed position holding the blank or a space is
        // empty.
        const bool input = i < inputPositions.size() ? inputPositions.at(i) : true;
        const bool empty = input && (c == blank || c == QLatin1Char(' '));
        anyInput = anyInput || (input && !empty);
        // With literals saved the text keeps its layout, empty positions as spaces; otherwise only
        // filled positions remain: "2026.11.__" stores "202611", or "2026.11." when literals are
        // saved.
        if (saveLiterals)
            out += empty ? QLatin1Char(' ') : c;
        else if (input && !empty)
            out += c;
    }
    // Nothing typed stores an empty string, not the bare literals.
    if (!anyInput)
        return QString();
    while (out.endsWith(QLatin1Char(' ')))
        out.chop(1);
    return out;
}

EditMask parseEditMask(const QString &mask)
{
    return layoutOf(mask).mask;
}

QString formatMaskText(const QString &mask, const QString &value)
{
    if (mask.isEmpty() || value.isEmpty())
        return value;
    const MaskLayout layout = layoutOf(mask);
    QString out;
    int next = 0;
    for (int i = 0; i < layout.literals.size(); ++i) {
        const bool input = layout.mask.inputPositions.at(i);
        if (!input) {
            out += layout.literals.at(i);
            // The stored value holds this literal too, so one of its characters is skipped in its
            // place.
            if (layout.mask.saveLiterals)
                ++next; // the stored text holds the literal too
        } else {
            // A value shorter than the mask leaves the remaining typed positions as spaces:
            // "202611" through "0000\.00\.00;0;_" shows "2026.11.  ".
            out += next < value.size() ? value.at(next) : QLatin1Char(' ');
            ++next;
        }
    }
    return out;
}

} // namespace DisplayFormat
