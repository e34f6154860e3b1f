#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

class QTextCursor;
class QTextCharFormat;

// A small reader of rich text (RTF) as other clients of the hospital store it in their messages:
// bold, italic, underline, colour (from the colour table), size, paragraphs, line breaks and tabs;
// text in the document's code page (GBK unless it names 1252), hexadecimal byte escapes and
// Unicode escapes. Font tables, style sheets, pictures, document information and every group
// marked ignorable are skipped, and so is every control word it does not know. A text that does
// not begin with "{\rtf" is read as plain text.
namespace RtfText {

struct Run
{
    QString text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor colour;     // invalid: the default colour
    int pointSize = 0; // 0: the default size
};

// One paragraph: its runs in order (empty for an empty line).
using Paragraph = QList<Run>;

// The paragraphs of the text. A final paragraph mark does not add an empty paragraph.
QList<Paragraph> parse(const QByteArray &rtf);

// The paragraphs as plain lines.
QStringList plainLines(const QByteArray &rtf);

// Inserts the paragraphs at the cursor with their formatting over the base format, each
// paragraph ending in a new block.
void insert(QTextCursor &cursor, const QByteArray &rtf, const QTextCharFormat &base);

} // namespace RtfText
