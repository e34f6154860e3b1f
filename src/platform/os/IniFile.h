#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// A Windows INI file read and written the way the Windows profile functions do it, because the
// workstation's files (Login.INI and friends) are shared with clients that run on Windows:
//  - section and key names are matched without regard to case;
//  - the first section of a name is the one searched, and its first line with the key wins;
//  - a value is trimmed, and one pair of matching quotes around it (' or ") is removed;
//  - a value is taken whole: commas, semicolons and "=" inside it are part of it;
//  - lines beginning with ';' are comments;
//  - the file may be UTF-8 or GBK (what Windows editors write for Chinese text). In a file that is
//    neither, a line that is no valid text is refused (Gbk::InvalidText, naming the byte) when
//    its value or name is asked for, and the file is not rewritten: nothing is read or stored
//    altered. Its sound lines are read as usual.
// Writing a value rewrites only its own line (or adds it) and keeps every other line, the file's
// encoding and its line ends.
//
// The file is read again on every call, so a value written by another program is seen at once.
class IniFile
{
public:
    explicit IniFile(const QString &filePath);

    QString filePath() const { return m_filePath; }
    bool exists() const;

    // The value, or defaultValue when the file, the section or the key is missing.
    QString readString(const QString &section, const QString &key,
                       const QString &defaultValue = QString()) const;
    // The value as a whole number (decimal, or hexadecimal with "$" or "0x"); defaultValue when
    // it is missing or not a number.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList sections() const;
    QStringList keys(const QString &section) const;
    // The keys of the section with their values, in the order of the file, read at once (a key
    // written twice has its first value both times).
    QList<QPair<QString, QString>> entries(const QString &section) const;

    // Sets the value of the key, adding the key (and the section) when missing. Raises
    // std::runtime_error when the file cannot be written (Gbk::InvalidText when it holds a line
    // that is no valid text).
    void writeString(const QString &section, const QString &key, const QString &value);

    // For a file that holds a secret (a password, enciphered): readable and writable by its owner
    // alone. A missing file is made empty so, before its first value is written, and every write
    // keeps the file's permissions. Raises std::runtime_error when the file cannot be made or its
    // permissions set.
    void restrictToOwner();

private:
    struct Content;
    Content load() const;

    QString m_filePath;
};
