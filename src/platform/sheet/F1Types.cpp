/*
 * Implements the shared sheet helpers: range ordering and overlap, a hash over every cell-style
 * field so styles can key hash tables, conversion between Windows colour values and QColor,
 * conversion of units to twips, and A1 column-name and reference parsing. None of them keeps
 * state.
 */
#include "F1Types.h"

#include <QHashFunctions>
#include <algorithm>

F1Range F1Range::normalized() const
{
    // Swaps corners so Row1 <= Row2 and Col1 <= Col2; contains, intersects and cellCount give
    // sensible results only in that order.
    return {std::min(Row1, Row2), std::min(Col1, Col2), std::max(Row1, Row2), std::max(Col1, Col2)};
}

bool F1Range::intersects(const F1Range &other) const
{
    return Row1 <= other.Row2 && other.Row1 <= Row2 && Col1 <= other.Col2 && other.Col1 <= Col2;
}

size_t qHash(const F1CellStyle &s, size_t seed)
{
    return qHashMulti(seed, s.AlignHorizontal, s.AlignVertical, s.WordWrap, s.FontName, s.FontSize,
                      s.FontBold, s.FontItalic, s.FontUnderline, s.FontStrikeout, s.FontColor, s.NumberFormat,
                      s.FillStyle, s.FillColor, s.FillBackColor, s.Marked, s.Left.Style, s.Left.Color,
                      s.Right.Style, s.Right.Color, s.Top.Style, s.Top.Color, s.Bottom.Style, s.Bottom.Color);
}

namespace F1 {

QColor toQColor(int colorValue)
{
    // Red sits in the low byte: 0x0000FF gives pure red, 0xFF0000 pure blue.
    return QColor(colorValue & 0xFF, (colorValue >> 8) & 0xFF, (colorValue >> 16) & 0xFF);
}

int fromQColor(const QColor &color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

double widthToTwips(int widthUnits)
{
    // Example: 38 units, one pixel, give 15 twips.
    return widthUnits * 15.0 / UnitsPerPixel;
}

double mmToTwips(double mm)
{
    return mm / 25.4 * TwipsPerInch;
}

QString columnName(int col)
{
    QString name;
    while (col > 0) {
        // Base 26 with no zero digit: 27 gives digit 0 ('A') and col 1, then 'A' again, so 27 is
        // "AA"; 0 or less gives an empty name.
        const int digit = (col - 1) % 26;
        name.prepend(QChar('A' + digit));
        col = (col - 1) / 26;
    }
    return name;
}

int columnNumber(const QString &name)
{
    if (name.isEmpty() || name.size() > 3)
        return 0;
    int col = 0;
    for (const QChar ch : name) {
        const QChar up = ch.toUpper();
        if (up < QLatin1Char('A') || up > QLatin1Char('Z'))
            return 0;
        col = col * 26 + (up.unicode() - 'A' + 1);
    }
    return col;
}

bool parseCellRef(const QString &ref, int &row, int &col)
{
    QString letters;
    QString digits;
    for (const QChar ch : ref) {
        if (ch == QLatin1Char('$'))
            continue;
        if (ch.isDigit())
            digits += ch;
        else if (digits.isEmpty())
            letters += ch;
        else
            return false;
    }
    bool ok = false;
    row = digits.toInt(&ok);
    col = columnNumber(letters);
    return ok && row >= 1 && row <= MaxRows && col >= 1 && col <= MaxCols;
}

} // namespace F1
