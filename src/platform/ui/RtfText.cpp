/*
 * Turns a byte string into paragraphs of formatted runs, either by reading it as RTF or, when it
 * does not open with {\rtf, by splitting it into lines of plain text. Reader walks the bytes once.
 * It pushes a copy of the character state at each '{' and restores it at the matching '}', so any
 * formatting or skipping ends with its group. Control words and symbols change that state, fill
 * the colour table or add text. Raw bytes of the code page collect in a buffer that is decoded
 * whenever formatting or the kind of text changes. Each decoded piece joins the last run when its
 * formatting matches. plainLines and insert both start from parse.
 */
#include "RtfText.h"

#include "Gbk.h"

#include <QTextCharFormat>
#include <QTextCursor>

namespace RtfText {

namespace {

// The state a group inherits and that its '}' restores: copied whole onto the stack at each '{'.
struct CharState
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int colourIndex = 0; // 0: the default colour
    // The \fs value in half points, as RTF gives it; it is halved into Run::pointSize, so \fs24
    // gives 12.
    int halfPoints = 0;
    int unicodeSkip = 1; // characters after \u that stand in for it
    bool skip = false;   // inside a destination whose text is not shown
    // Set by \colortbl. While it is set, plain characters only end colour entries at ';', and only
    // \red, \green and \blue count.
    bool colourTable = false;
};

// Destinations whose content is not text of the message.
bool isSkippedDestination(const QByteArray &word)
{
    static const char *const skipped[] = {
        "fonttbl", "stylesheet", "info",      "pict",      "object",    "header",       "footer",
        "headerl", "headerr",    "footerl",   "footerr",   "footnote",  "listtable",    "listoverridetable",
        "rsidtbl", "generator",  "xmlnstbl",  "themedata", "datastore", "latentstyles", "filetbl",
        "revtbl",  "fldinst",    "bkmkstart", "bkmkend"};
    for (const char *name : skipped)
        if (word == name)
            return true;
    return false;
}

class Reader
{
public:
    explicit Reader(const QByteArray &rtf) : m_rtf(rtf) {}

    QList<Paragraph> read()
    {
        // Text always goes into the last paragraph, so one must exist before the first run.
        m_paragraphs.append(Paragraph());
        while (m_pos < m_rtf.size()) {
            const char c = m_rtf.at(m_pos);
            if (c == '{') {
                flushBytes();
                // The state before the group is saved, so everything the group changes is undone
                // at its '}'.
                m_stack.append(m_state);
                // This stays true only until the next token, so only the first control word or
                // symbol of a group can mark it as a destination to skip.
                m_groupStart = true;
                ++m_pos;
                continue;
            }
            if (c == '}') {
                flushBytes();
                // An unbalanced '}' leaves the state as it is instead of failing.
                if (!m_stack.isEmpty())
                    m_state = m_stack.takeLast();
                m_groupStart = false;
                m_unicodePending = 0;
                ++m_pos;
                continue;
            }
            if (c == '\\') {
                controlWord();
                m_groupStart = false;
                continue;
            }
            m_groupStart = false;
            ++m_pos;
            // Raw line breaks only lay out the source; paragraphs come from \par or an escaped
            // line break.
            if (c == '\r' || c == '\n')
                continue;
            // Inside the colour table plain characters are ignored, except ';', which closes one
            // entry.
            if (m_state.colourTable) {
                if (c == ';')
                    endColour();
                continue;
            }
            if (m_state.skip)
                continue;
            if (m_unicodePending > 0) {
                --m_unicodePending; // a stand-in character of the last \u
                continue;
            }
            m_bytes.append(c);
        }
        // Bytes left at the end of the input still become text.
        flushBytes();
        // A final \par opens an empty paragraph, which is dropped, so "a\par}" gives one
        // paragraph, not two. A document with no text at all gives an empty list.
        if (m_paragraphs.size() > 1 && m_paragraphs.last().isEmpty())
            m_paragraphs.removeLast();
        if (m_paragraphs.size() == 1 && m_paragraphs.first().isEmpty())
            m_paragraphs.clear();
        return m_paragraphs;
    }

private:
    void controlWord()
    {
        ++m_pos; // the backslash
        if (m_pos >= m_rtf.size())
            return;
        const char c = m_rtf.at(m_pos);
        // A non-letter after the backslash is a control symbol of exactly one character.
        if (!std::isalpha(uchar(c))) {
            ++m_pos;
            controlSymbol(c);
            return;
        }
        const int start = m_pos;
        while (m_pos < m_rtf.size() && std::isalpha(uchar(m_rtf.at(m_pos))))
            ++m_pos;
        const QByteArray word = m_rtf.mid(start, m_pos - start);
        bool hasParam = false;
        int param = 0;
        const int numberStart = m_pos;
        if (m_pos < m_rtf.size() && (m_rtf.at(m_pos) == '-' || std::isdigit(uchar(m_rtf.at(m_pos))))) {
            ++m_pos;
            while (m_pos < m_rtf.size() && std::isdigit(uchar(m_rtf.at(m_pos))))
                ++m_pos;
            param = m_rtf.mid(numberStart, m_pos - numberStart).toInt(&hasParam);
        }
        if (m_pos < m_rtf.size() && m_rtf.at(m_pos) == ' ')
            ++m_pos; // the delimiter belongs to the word
        apply(word, hasParam, param);
    }

    void controlSymbol(char c)
    {
        switch (c) {
        case '\'': {
            // \'hh takes exactly the next two characters as hex, and consumes nothing when fewer
            // than two are left. The byte is buffered, not decoded at once, so that a character
            // written as two escapes is decoded as a whole.
            const bool ok = m_pos + 2 <= m_rtf.size();
            bool hex = false;
            const int byte = ok ? m_rtf.mid(m_pos, 2).toInt(&hex, 16) : 0;
            m_pos += ok ? 2 : 0;
            if (hex && !m_state.skip && !m_state.colourTable) {
                if (m_unicodePending > 0)
                    --m_unicodePending;
                else
                    m_bytes.append(char(byte));
            }
            return;
        }
        case '*':
            // \* counts only as the first token of a group. The skip flag belongs to the group's
            // state, so it ends at that group's '}'.
            if (m_groupStart)
                m_state.skip = true; // an ignorable destination this reader does not know
            return;
        case '\\':
        case '{':
        case '}':
            // An escaped brace or backslash is literal text.
            text(QString(QLatin1Char(c)));
            return;
        case '~':
            text(QString(QChar(0x00A0)));
            return;
        case '_':
            text(QStringLiteral("-"));
            return;
        case '\r':
        case '\n':
            // A backslash before a raw line break acts as \par.
            paragraph();
            return;
        default:
            return; // \- and the other symbols show nothing
        }
    }

    void apply(const QByteArray &word, bool hasParam, int param)
    {
        // Only a listed destination word that comes first in its group hides the group; the same
        // word met later in a group changes nothing.
        if (m_groupStart && isSkippedDestination(word)) {
            m_state.skip = true;
            return;
        }
        // A new colour table starts from empty, so only the last table read serves \cf.
        if (word == "colortbl") {
            m_state.colourTable = true;
            m_colours.clear();
            m_colour = QColor(0, 0, 0);
            m_colourDefined = false;
            return;
        }
        // Inside the colour table every other word is ignored, and a component outside 0..255 is
        // clamped to that range.
        if (m_state.colourTable) {
            if (word == "red")
                m_colour.setRed(qBound(0, param, 255));
            else if (word == "green")
                m_colour.setGreen(qBound(0, param, 255));
            else if (word == "blue")
                m_colour.setBlue(qBound(0, param, 255));
            else
                return;
            m_colourDefined = true;
            return;
        }
        // Read even inside skipped groups. It only chooses how later byte runs are decoded.
        if (word == "ansicpg") {
            m_codePage = param;
            return;
        }
        if (m_state.skip)
            return;
        // A toggle word without a parameter, or with a non-zero one, turns its flag on: \b and \b1
        // set bold, and \b0 clears it.
        const bool on = !hasParam || param != 0;
        if (word == "par") {
            paragraph();
        } else if (word == "line") {
            text(QStringLiteral("\n"));
        } else if (word == "tab") {
            text(QStringLiteral("\t"));
        } else if (word == "b") {
            setState(&CharState::bold, on);
        } else if (word == "i") {
            setState(&CharState::italic, on);
        } else if (word == "ul") {
            setState(&CharState::underline, on);
        } else if (word == "ulnone") {
            setState(&CharState::underline, false);
        } else if (word == "cf") {
            flushBytes();
            m_state.colourIndex = param;
        } else if (word == "fs") {
            flushBytes();
            m_state.halfPoints = param;
        } else if (word == "plain") {
            flushBytes();
            const CharState kept = m_state;
            m_state = CharState();
            m_state.unicodeSkip = kept.unicodeSkip;
        } else if (word == "uc") {
            m_state.unicodeSkip = qMax(0, param);
        } else if (word == "u") {
            flushBytes();
            text(QString(QChar(ushort(param < 0 ? param + 65536 : param))));
            m_unicodePending = m_state.unicodeSkip;
        } else if (word == "emdash") {
            text(QString(QChar(0x2014)));
        } else if (word == "endash") {
            text(QString(QChar(0x2013)));
        } else if (word == "lquote") {
            text(QString(QChar(0x2018)));
        } else if (word == "rquote") {
            text(QString(QChar(0x2019)));
        } else if (word == "ldblquote") {
            text(QString(QChar(0x201C)));
        } else if (word == "rdblquote") {
            text(QString(QChar(0x201D)));
        } else if (word == "bullet") {
            text(QString(QChar(0x2022)));
        }
        // Any other control word changes nothing here.
    }

    void setState(bool CharState::*flag, bool on)
    {
        // Buffered bytes are flushed before any change of formatting, so they keep the formatting
        // they were written under.
        flushBytes();
        m_state.*flag = on;
    }

    // An entry without colour words (as a rule the first) stands for the default colour.
    void endColour()
    {
        // An entry's index is its position in the table. In {\colortbl;\red255\green0\blue0;}
        // entry 0 is invalid (the default colour) and \cf1 gives red.
        m_colours.append(m_colourDefined ? m_colour : QColor());
        // Components not named in the next entry start at 0.
        m_colour = QColor(0, 0, 0);
        m_colourDefined = false;
    }

    // Bytes of the document's code page waiting to be decoded as a whole (a GBK character may be
    // written as two escapes).
    void flushBytes()
    {
        if (m_bytes.isEmpty())
            return;
        const QByteArray bytes = m_bytes;
        m_bytes.clear();
        // Code page 1252 is decoded as Latin-1; every other code page, including the default 936,
        // goes through Gbk::decode.
        appendRun(m_codePage == 1252 ? QString::fromLatin1(bytes) : Gbk::decode(bytes));
    }

    void text(const QString &t)
    {
        flushBytes();
        appendRun(t);
    }

    void appendRun(const QString &t)
    {
        if (m_state.skip || t.isEmpty())
            return;
        Run run;
        run.bold = m_state.bold;
        run.italic = m_state.italic;
        run.underline = m_state.underline;
        // An index past the table, or a negative one, gives an invalid colour, which is the
        // default.
        run.colour = m_colours.value(m_state.colourIndex);
        // Half points are halved with truncation: \fs21 gives 10, and no \fs gives 0, the default
        // size.
        run.pointSize = m_state.halfPoints / 2;
        Paragraph &p = m_paragraphs.last();
        // A piece whose formatting matches the last run's is appended to it, so text split by a
        // flush still forms one Run.
        if (!p.isEmpty()) {
            Run &last = p.last();
            if (last.bold == run.bold && last.italic == run.italic && last.underline == run.underline &&
                last.colour == run.colour && last.pointSize == run.pointSize) {
                last.text += t;
                return;
            }
        }
        run.text = t;
        p.append(run);
    }

    void paragraph()
    {
        flushBytes();
        // A \par inside a skipped destination adds no paragraph.
        if (!m_state.skip)
            m_paragraphs.append(Paragraph());
    }

    const QByteArray &m_rtf;
    int m_pos = 0;
    CharState m_state;
    QList<CharState> m_stack;
    bool m_groupStart = false;
    QList<QColor> m_colours;
    QColor m_colour;
    bool m_colourDefined = false;
    int m_codePage = 936;
    int m_unicodePending = 0;
    QByteArray m_bytes;
    QList<Paragraph> m_paragraphs;
};

QList<Paragraph> plainParagraphs(const QByteArray &bytes)
{
    QList<Paragraph> paragraphs;
    // Plain text is decoded with Gbk::decodeFileText and CRLF becomes LF. One trailing newline is
    // dropped, so "a\nb\n" gives two paragraphs.
    QString text = Gbk::decodeFileText(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (text.isEmpty())
        return paragraphs;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        Paragraph p;
        // An empty line becomes a paragraph with no runs.
        if (!line.isEmpty()) {
            Run run;
            run.text = line;
            p.append(run);
        }
        paragraphs.append(p);
    }
    return paragraphs;
}

} // namespace

QList<Paragraph> parse(const QByteArray &rtf)
{
    // Leading whitespace is ignored when looking for the RTF header.
    if (!rtf.trimmed().startsWith("{\\rtf"))
        return plainParagraphs(rtf);
    return Reader(rtf).read();
}

QStringList plainLines(const QByteArray &rtf)
{
    QStringList lines;
    for (const Paragraph &p : parse(rtf)) {
        QString line;
        for (const Run &run : p)
            line += run.text;
        // Line breaks from \line inside a paragraph split it, so one paragraph can give several
        // lines.
        lines += line.split(QLatin1Char('\n'));
    }
    return lines;
}

void insert(QTextCursor &cursor, const QByteArray &rtf, const QTextCharFormat &base)
{
    for (const Paragraph &p : parse(rtf)) {
        for (const Run &run : p) {
            QTextCharFormat format = base;
            // Only the properties a run sets override base; a run without them keeps base's
            // weight, slant, colour and size.
            if (run.bold)
                format.setFontWeight(QFont::Bold);
            if (run.italic)
                format.setFontItalic(true);
            if (run.underline)
                format.setFontUnderline(true);
            if (run.colour.isValid())
                format.setForeground(run.colour);
            if (run.pointSize > 0)
                format.setFontPointSize(run.pointSize);
            QString text = run.text;
            // A \line inside a run becomes a line separator, which keeps it in the same block;
            // only a paragraph ends a block.
            text.replace(QLatin1Char('\n'), QChar::LineSeparator);
            cursor.insertText(text, format);
        }
        // Every paragraph, the last one included, is followed by a new block that carries the base
        // character format.
        cursor.insertBlock(cursor.blockFormat(), base);
    }
}

} // namespace RtfText
