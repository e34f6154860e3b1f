/*
 * Sets a field's text or background colour and keeps the pair readable. The colour given is always
 * used. The field's other colour stays if its contrast with the new one reaches kReadable;
 * otherwise it becomes black or white, whichever contrasts more. Contrast is the lighter luminance
 * plus 0.05 over the darker plus 0.05.
 */
#include "FieldColours.h"

#include <QAbstractScrollArea>
#include <QPalette>
#include <QWidget>

#include <cmath>

namespace {

// The least ratio at which a field's own other colour is kept.
constexpr double kReadable = 4.5;

double luminance(const QColor &colour)
{
    // Each sRGB channel is linearized before the weights, green counting most.
    const auto channel = [](double s) {
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

// A scrolling field (a grid, a text box) paints on its viewport, which under a style sheet keeps
// the palette it was polished with: it gets the field's colours too.
void apply(QWidget *field, const QPalette &palette)
{
    field->setPalette(palette);
    if (auto *area = qobject_cast<QAbstractScrollArea *>(field))
        area->viewport()->setPalette(palette);
}

void setInAllGroups(QPalette &palette, QPalette::ColorRole role, const QColor &colour)
{
    // All three groups get the colour, so a disabled field reads like an enabled one.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, role, colour);
}

} // namespace

namespace FieldColours {

double contrast(const QColor &a, const QColor &b)
{
    double la = luminance(a);
    double lb = luminance(b);
    if (la < lb)
        std::swap(la, lb);
    // The ratio runs from 1 for equal luminance to 21 for black on white: (1 + 0.05) / (0 + 0.05).
    return (la + 0.05) / (lb + 0.05);
}

QColor readableOn(const QColor &background)
{
    // Ties go to black.
    return contrast(background, Qt::black) >= contrast(background, Qt::white) ? QColor(Qt::black)
                                                                              : QColor(Qt::white);
}

void setBase(QWidget *field, const QColor &base)
{
    QPalette palette = field->palette();
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    setInAllGroups(palette, QPalette::Base, base);
    // The text is read from the Active group before any change, so the field's earlier text stays
    // if it still stands out from the new base.
    setInAllGroups(palette, QPalette::Text, contrast(text, base) >= kReadable ? text : readableOn(base));
    apply(field, palette);
}

void setText(QWidget *field, const QColor &text)
{
    QPalette palette = field->palette();
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    setInAllGroups(palette, QPalette::Text, text);
    setInAllGroups(palette, QPalette::Base, contrast(text, base) >= kReadable ? base : readableOn(text));
    apply(field, palette);
}

} // namespace FieldColours
