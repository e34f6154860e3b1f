#pragma once

#include "F1Sheet.h"

#include <QFont>
#include <QList>

class QPainter;

// A row or a column placed on a drawing surface: its sheet number, and where it starts and how
// long it is, in twips from the surface origin.
struct F1Line
{
    int index;
    double pos;
    double size;
};

// The rows and columns to draw, in drawing order. They need not be consecutive sheet lines (a
// printed page puts its title rows above its body rows).
struct F1Layout
{
    QList<F1Line> rows;
    QList<F1Line> cols;
    bool gridLines = false;
};

// Draws cells the same way on screen and on paper: fills, texts, borders, merged ranges. The
// painter's coordinates are twips; the caller sets the transform to its device and zoom.
namespace F1Render {

// The cell's font, its pixel size being in twips (so that it scales with the painter).
QFont cellFont(const F1Sheet &sheet, const F1CellStyle &style);
void paintCells(QPainter &painter, const F1Sheet &sheet, const F1Layout &layout);

} // namespace F1Render
