#pragma once

#include <QByteArray>
#include <QString>

// Qt's PDF writer maps each embedded glyph back to the lowest character the font draws with it. In
// the Noto CJK faces that makes "一", "人", "页", "门" ... read as look-alike radicals, and the space
// read as a tab, when the text of the PDF is searched or copied. The maps are plain text in the
// file; this points those entries at the ideographs (and the space) again, byte for byte in place.
// Every PDF the program writes, from the report renderer and from the sheet, goes through here.
namespace PdfTextMap {
void repair(QByteArray &pdf);
// Repairs a PDF file in place (a printer's PDF output). False, with the reason, when the file
// cannot be read or written again.
bool repairFile(const QString &fileName, QString *errorMessage = nullptr);
} // namespace PdfTextMap
