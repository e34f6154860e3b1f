#pragma once

#include "PageModel.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

// A saved-pages file could not be written or read; message() is for the user.
class ReportPagesError : public std::runtime_error
{
public:
    explicit ReportPagesError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The saved-pages file: a prepared document kept as it was previewed (its paper, title and every
// item of every page), so that it can be opened and printed again later without its data (the
// ".QR" files of the report previews). The layout is in ReportPagesFile.cpp; it carries a version.
//
// A file is outside input: reading checks the mark, the version, every count against the bytes
// left and every value against its range, and refuses a file that is not one of ours as a whole.
namespace ReportPagesFile {

// Files larger than this are refused without reading them.
constexpr qint64 MaxFileSize = qint64(512) << 20;

QByteArray toBytes(const ReportDocument &document);
ReportDocument fromBytes(const QByteArray &bytes);

// Writes the file; an existing file is replaced only when the new one is complete.
void write(const ReportDocument &document, const QString &path);
ReportDocument read(const QString &path);

} // namespace ReportPagesFile
