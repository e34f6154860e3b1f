#pragma once

#include <QFont>

struct TextStyle;

// The fonts of the printed pages. The hospital's layouts name Windows fonts ("宋体", "SimSun", "黑体",
// "Arial", ...); here they resolve through QFont substitutions to DejaVu for Latin letters and digits
// and Noto CJK SC for Chinese: Song, Fang Song and Kai faces to the serif pair, the others to the sans
// pair. Latin text stays in DejaVu because the Noto CJK Latin glyphs chosen by shaping have no
// character mapping, so their digits would vanish from the text of a PDF.
namespace ReportFonts {

// Sets up the substitutions once; every function of the report library calls it before it uses a
// font, and the program may call it at start so that its windows resolve the names alike.
void install();

// The font of a text style, resolved for laying out in units: its pixels are tenths of a millimetre.
QFont font(const TextStyle &style);

} // namespace ReportFonts
