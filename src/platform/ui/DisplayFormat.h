#pragma once

#include <QString>
#include <QVector>

// Number formats and edit masks in the notation the hospital's programs were written with.
namespace DisplayFormat {

// A number written with a format of up to three sections "positive;negative;zero":
// "0" a digit always written, "#" a digit written when significant, "." the decimal point,
// "," anywhere in the integer part: thousands separators, '...' or "..." literal text.
// An empty negative section writes the positive one with a minus sign; an empty zero section
// the positive one. Halves round away from zero. An empty format writes up to 15 significant
// digits ("12.5", "3").
QString formatFloat(const QString &format, double value);

// An edit mask "mask;saveLiterals;blank" (e.g. "0000\.00\.00;0;_").
// Mask characters: 0 digit, 9 optional digit, # digit or sign, L letter, l optional letter,
// A letter or digit, a optional, C any character, c optional; "\x" the literal x; > < ! case
// switches (ignored); any other character is a literal.
struct EditMask
{
    QString qtInputMask;          // the same mask for QLineEdit::setInputMask
    QVector<bool> inputPositions; // per character of the edited text: typed (true) or literal
    bool saveLiterals = true;
    QChar blank = QLatin1Char('_');

    bool isEmpty() const { return qtInputMask.isEmpty(); }
    // The stored value of an edited text (literals and blanks dropped unless literals are saved).
    QString storedText(const QString &displayText) const;
};

EditMask parseEditMask(const QString &mask);

// A stored value shown through the mask: literals put in where they are not stored.
QString formatMaskText(const QString &mask, const QString &value);

} // namespace DisplayFormat
