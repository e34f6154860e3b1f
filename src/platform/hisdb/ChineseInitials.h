#pragma once

#include <QHash>
#include <QString>

#include <vector>

// Input codes of names: for every Chinese character the first letter of its pinyin or of its
// wubi (86) code, in lower case ("设备科" gives "sbk" and "ytt"), as the lookups match what is
// typed in lower case. Other characters: letters (full-width ones too) in lower case and digits are kept,
// everything else is left out; a Chinese character without a reading is left out as well.
namespace ChineseInitials {

// Pinyin from ICU's Han-Latin transliteration.
QString pinyin(const QString &text);

// Wubi from the wubi86 table of the Debian package rime-data-wubi, read at the first use.
// Raises std::runtime_error when the table cannot be read.
QString wubi(const QString &text);

// Where the wubi table is installed.
QString wubiTablePath();

// Reads a table in the dictionary format of that package: the first letter of the longest code
// of every single character (codes beginning with "z", the wildcard key, are skipped).
// Raises std::runtime_error naming the file when it cannot be read or holds no entry.
QHash<char32_t, char> loadWubiTable(const QString &path);

// One Chinese character with its initials in lower case (0 where it has none).
struct CharacterInitials
{
    char32_t character;
    char pinyin;
    char wubi;
};
// Every Chinese character that has a pinyin or a wubi initial, in code order: the table from
// which the database server's input-code functions read what pinyin() and wubi() compute here.
// Computed once. Raises std::runtime_error as wubi() does.
const std::vector<CharacterInitials> &everyCharacter();

} // namespace ChineseInitials
