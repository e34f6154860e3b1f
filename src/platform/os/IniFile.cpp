#include "IniFile.h"

#include "Gbk.h"
#include "TextUtil.h"

#include <QFile>
#include <QSaveFile>
#include <QVector>
#include <stdexcept>

namespace {

const QByteArray utf8Bom("\xEF\xBB\xBF");

struct Line
{
    enum Kind { Other, Section, Key };
    Kind kind = Other;
    QString name;  // section or key name as written (trimmed)
    QString value; // key value: trimmed, quotes removed
};

Line parseLine(const QString &text)
{
    Line line;
    const QString t = TextUtil::delphiTrim(text);
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
        return line;
    const int close = t.lastIndexOf(QLatin1Char(']'));
    if (t.startsWith(QLatin1Char('[')) && close > 0) {
        line.kind = Line::Section;
        line.name = TextUtil::delphiTrim(t.mid(1, close - 1));
        return line;
    }
    const int eq = t.indexOf(QLatin1Char('='));
    if (eq < 0)
        return line; // Windows reads no value from a line without "="
    line.kind = Line::Key;
    line.name = TextUtil::delphiTrim(t.left(eq));
    QString value = TextUtil::delphiTrim(t.mid(eq + 1));
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    line.value = value;
    return line;
}

} // namespace

struct IniFile::Content
{
    QStringList texts;          // the file's lines without line ends
    QVector<Line> lines;        // parsed, one per text
    QStringList damage;         // per line: why it is no valid text; empty for a sound line
    QList<qsizetype> damagedAt; // per line: the offset of its first wrong byte
    bool existed = false;
    bool utf8 = true;
    bool bom = false;
    QString lineEnd = QStringLiteral("\n");

    // Refuses the line when it is no valid text: its value would be read altered.
    void requireSound(int line) const
    {
        if (!damage.value(line).isEmpty())
            throw Gbk::InvalidText(damage.at(line), damagedAt.at(line));
    }
    void requireAllSound() const
    {
        for (int i = 0; i < damage.size(); ++i)
            requireSound(i);
    }

    // Index of the first section header of that name, -1 when missing.
    int sectionAt(const QString &section) const
    {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].kind == Line::Section && TextUtil::sameText(lines[i].name, section))
                return i;
        return -1;
    }
    // One past the last line of the section whose header is at headerAt.
    int sectionEnd(int headerAt) const
    {
        int i = headerAt + 1;
        while (i < lines.size() && lines[i].kind != Line::Section)
            ++i;
        return i;
    }
    // Index of the first line of the key in the first section of that name, -1 when missing.
    int keyAt(const QString &section, const QString &key) const
    {
        const int header = sectionAt(section);
        if (header < 0)
            return -1;
        const int end = sectionEnd(header);
        for (int i = header + 1; i < end; ++i)
            if (lines[i].kind == Line::Key && TextUtil::sameText(lines[i].name, key))
                return i;
        return -1;
    }
};

IniFile::IniFile(const QString &filePath) : m_filePath(filePath)
{
}

bool IniFile::exists() const
{
    return QFile::exists(m_filePath);
}

void IniFile::restrictToOwner()
{
    constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile file(m_filePath);
    // NewOnly: a file made meanwhile by someone else is not taken over, only narrowed below
    if (!file.exists() && file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly))
        file.close();
    if (!file.exists() || !file.setPermissions(ownerOnly))
        throw std::runtime_error(
            QStringLiteral("Cannot write file %1: %2").arg(m_filePath, file.errorString()).toStdString());
}

IniFile::Content IniFile::load() const
{
    Content content;
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return content;
    content.existed = true;
    const QByteArray bytes = file.readAll();
    content.bom = bytes.startsWith(utf8Bom);
    QString text;
    try {
        text = Gbk::decodeFileText(bytes);
    } catch (const Gbk::InvalidText &) {
        // Neither UTF-8 nor GBK. The sound lines are still read (as GBK); a damaged one is refused
        // where it is used, and the file is never rewritten.
        text = Gbk::decode(bytes);
        qsizetype start = 0;
        for (const QByteArray &line : bytes.split('\n')) {
            QString why;
            qsizetype at = -1;
            try {
                Gbk::decodeStrict(line);
            } catch (const Gbk::InvalidText &e) {
                at = start + e.offset();
                why = QStringLiteral("%1 is not valid text (neither UTF-8 nor GBK) at byte %2 (line %3)")
                          .arg(m_filePath)
                          .arg(at)
                          .arg(content.damage.size() + 1);
            }
            content.damage.append(why);
            content.damagedAt.append(at);
            start += line.size() + 1;
        }
    }
    // The text decodes the same as UTF-8 only when the file is UTF-8 (or plain ASCII); a rewrite
    // keeps the encoding the file came in.
    content.utf8 = text == QString::fromUtf8(content.bom ? bytes.mid(utf8Bom.size()) : bytes);
    if (text.contains(QLatin1String("\r\n")))
        content.lineEnd = QStringLiteral("\r\n");
    content.texts = text.split(QLatin1Char('\n'));
    if (!content.texts.isEmpty() && content.texts.last().isEmpty())
        content.texts.removeLast(); // the line end of the last line
    for (QString &line : content.texts) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        content.lines.append(parseLine(line));
    }
    return content;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const Content content = load();
    const int at = content.keyAt(section, key);
    if (at < 0)
        return defaultValue;
    content.requireSound(at);
    return content.lines[at].value;
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const QString text = readString(section, key);
    bool ok = false;
    int value = 0;
    if (text.startsWith(QLatin1Char('$')))
        value = text.mid(1).toInt(&ok, 16);
    else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toInt(&ok, 16);
    else
        value = text.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool IniFile::sectionExists(const QString &section) const
{
    return load().sectionAt(section) >= 0;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return load().keyAt(section, key) >= 0;
}

QStringList IniFile::sections() const
{
    const Content content = load();
    QStringList names;
    for (int i = 0; i < content.lines.size(); ++i) {
        if (content.lines[i].kind == Line::Section) {
            content.requireSound(i);
            names.append(content.lines[i].name);
        }
    }
    return names;
}

QStringList IniFile::keys(const QString &section) const
{
    const Content content = load();
    QStringList names;
    const int header = content.sectionAt(section);
    if (header < 0)
        return names;
    const int end = content.sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        if (content.lines[i].kind == Line::Key) {
            content.requireSound(i);
            names.append(content.lines[i].name);
        }
    }
    return names;
}

QList<QPair<QString, QString>> IniFile::entries(const QString &section) const
{
    const Content content = load();
    QList<QPair<QString, QString>> found;
    const int header = content.sectionAt(section);
    if (header < 0)
        return found;
    const int end = content.sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const Line &line = content.lines[i];
        if (line.kind != Line::Key)
            continue;
        // A key written twice reads as its first line, as readString reads it.
        QString value = line.value;
        for (const auto &earlier : std::as_const(found))
            if (TextUtil::sameText(earlier.first, line.name))
                value = earlier.second;
        found.append({line.name, value});
    }
    return found;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    Content content = load();
    content.requireAllSound(); // a rewrite would store the damaged lines altered
    const int keyLine = content.keyAt(section, key);
    if (keyLine >= 0) {
        content.texts[keyLine] = content.lines[keyLine].name + QLatin1Char('=') + value;
    } else {
        const int header = content.sectionAt(section);
        if (header < 0) {
            if (!content.texts.isEmpty() && !TextUtil::delphiTrim(content.texts.last()).isEmpty())
                content.texts.append(QString());
            content.texts.append(QLatin1Char('[') + section + QLatin1Char(']'));
            content.texts.append(key + QLatin1Char('=') + value);
        } else {
            // After the section's last key, so that comments and blank lines below it stay put.
            int insertAt = header + 1;
            for (int i = header + 1; i < content.sectionEnd(header); ++i)
                if (content.lines[i].kind == Line::Key)
                    insertAt = i + 1;
            content.texts.insert(insertAt, key + QLatin1Char('=') + value);
        }
    }

    const QString text = content.texts.join(content.lineEnd) + content.lineEnd;
    QByteArray bytes = content.utf8 ? text.toUtf8() : Gbk::encode(text);
    if (content.bom)
        bytes.prepend(utf8Bom);
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(
            QStringLiteral("Cannot write file %1: %2").arg(m_filePath, file.errorString()).toStdString());
}
