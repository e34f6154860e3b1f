#pragma once

#include <QColor>

class QWidget;

// Fields that the windows colour themselves (a shaded read-only field, a white field to fill in,
// a message in its sender's colour) stay readable under every skin: the colour a window sets is
// kept, and the other of the pair (text or background) is the skin's where that stands out from
// it by 4.5:1, else black or white, whichever stands out more. Disabled fields get the same
// pair, so a shown document's fields read as well as an open one's.
namespace FieldColours {

// The contrast ratio of two colours (1 to 21).
double contrast(const QColor &a, const QColor &b);
// Black or white, whichever stands out more from the colour.
QColor readableOn(const QColor &background);

// The field's background (QPalette::Base) becomes `base`; its text a colour readable on it.
void setBase(QWidget *field, const QColor &base);
// The field's text becomes `text`; its background one on which the text is readable.
void setText(QWidget *field, const QColor &text);

} // namespace FieldColours
