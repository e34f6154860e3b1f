#pragma once

#include <QPalette>
#include <QString>

// The look of every window of the application, from a skin file: an INI text (docs/skins.md) with
// a Qt style, palette colours and an optional style sheet. Applying a skin changes the
// application's style, palette and style sheet at once; deactivating it restores the look the
// application had before the first skin was applied (its standard look). A file that is missing
// or cannot be read as a skin gives the standard look.
namespace ApplicationSkin {

struct Skin
{
    QString styleName; // empty: the standard style
    QPalette palette;  // the standard palette with the file's colours set
    QString styleSheet;
};

// Reads a skin file. False, with the reason in `error`, when the file is missing, has no [Skin]
// section, names a style this platform does not have, or holds a colour that is not one.
bool read(const QString &filePath, Skin &skin, QString &error);

// Applies the skin file to the application; the standard look (and false) when it cannot be read.
bool activate(const QString &filePath);
// Back to the standard look.
void deactivate();
// The file of the skin in effect; empty for the standard look.
QString activeFile();
// The name of the application's style as the style factory knows it ("Fusion", ...).
QString styleName();

} // namespace ApplicationSkin
