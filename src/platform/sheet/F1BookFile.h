#pragma once

#include "F1Sheet.h"

#include <QByteArray>
#include <QString>

// Workbook files: the sheet's own document (types 11 and 12, see F1BookFile.cpp for the
// layout) and the xlsx export (type 13). Failures raise F1Error naming the file.
namespace F1BookFile {

// Writes the sheet in a file type. The file is replaced only when the whole document was written.
void write(const F1Sheet &sheet, const QString &path, int fileType);
// Reads a workbook document; returns the sheet and the type it was written in.
F1Sheet read(const QString &path, int *fileType = nullptr);

QByteArray toDocument(const F1Sheet &sheet, int fileType);
F1Sheet fromDocument(const QByteArray &document, int *fileType = nullptr);

void writeXlsx(const F1Sheet &sheet, const QString &path);

} // namespace F1BookFile
