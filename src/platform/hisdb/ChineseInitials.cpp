#include "ChineseInitials.h"

#include <QFile>
#include <QTextStream>

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/unistr.h>

#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace {

bool isHan(char32_t c)
{
    UErrorCode status = U_ZERO_ERROR;
    return uscript_getScript(UChar32(c), &status) == USCRIPT_HAN && U_SUCCESS(status);
}

// Letters and digits outside the Chinese characters (after full-width forms are folded).
std::optional<char> plainCode(char32_t c)
{
    if (c >= 'a' && c <= 'z')
        return char(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return char(c);
    return std::nullopt;
}

// Runs every character of the text through codeOf (Chinese characters) or plainCode (others).
template <typename CodeOf> QString initials(const QString &text, CodeOf codeOf)
{
    QString result;
    const QString folded = text.normalized(QString::NormalizationForm_KC);
    for (const uint c : folded.toUcs4()) {
        const std::optional<char> code = isHan(c) ? codeOf(c) : plainCode(c);
        if (code)
            result.append(QLatin1Char(*code));
    }
    // Stored in lower case: the lookups lower-case what is typed and match case-sensitively.
    return result.toLower();
}

// The pinyin initial of one Chinese character, cached: a transliteration is slow, and ICU's
// transliterators are not safe to share between threads without a lock.
class PinyinInitials
{
public:
    std::optional<char> initialOf(char32_t c)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_cache.constFind(c);
        if (found != m_cache.constEnd())
            return found.value() ? std::optional<char>(found.value()) : std::nullopt;
        const char initial = transliterate(c);
        m_cache.insert(c, initial);
        return initial ? std::optional<char>(initial) : std::nullopt;
    }

private:
    char transliterate(char32_t c)
    {
        if (!m_transliterator) {
            UErrorCode status = U_ZERO_ERROR;
            m_transliterator.reset(icu::Transliterator::createInstance(
                icu::UnicodeString::fromUTF8("Han-Latin; Latin-ASCII"), UTRANS_FORWARD, status));
            if (U_FAILURE(status) || !m_transliterator) {
                m_transliterator.reset();
                throw std::runtime_error(std::string("ICU transliterator Han-Latin is not available: ") +
                                         u_errorName(status));
            }
        }
        icu::UnicodeString syllable = icu::UnicodeString(UChar32(c));
        m_transliterator->transliterate(syllable);
        if (syllable.isEmpty())
            return 0;
        const std::optional<char> first = plainCode(char32_t(syllable.char32At(0)));
        // A character ICU cannot read comes back unchanged: no initial.
        return first && !(*first >= '0' && *first <= '9') ? *first : 0;
    }

    std::mutex m_mutex;
    std::unique_ptr<icu::Transliterator> m_transliterator;
    QHash<char32_t, char> m_cache; // 0: no reading
};

PinyinInitials &pinyinInitials()
{
    static PinyinInitials instance;
    return instance;
}

const QHash<char32_t, char> &installedWubiTable()
{
    // Read once; when reading fails the next call tries again and raises the same error.
    static const QHash<char32_t, char> table =
        ChineseInitials::loadWubiTable(ChineseInitials::wubiTablePath());
    return table;
}

} // namespace

QString ChineseInitials::pinyin(const QString &text)
{
    return initials(text, [](char32_t c) { return pinyinInitials().initialOf(c); });
}

QString ChineseInitials::wubi(const QString &text)
{
    const QHash<char32_t, char> &table = installedWubiTable();
    return initials(text, [&table](char32_t c) -> std::optional<char> {
        const auto found = table.constFind(c);
        if (found == table.constEnd())
            return std::nullopt;
        return char(found.value() - 'a' + 'A');
    });
}

QString ChineseInitials::wubiTablePath()
{
    return QStringLiteral("/usr/share/rime-data/wubi86.dict.yaml");
}

QHash<char32_t, char> ChineseInitials::loadWubiTable(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error(
            QStringLiteral("wubi table %1 cannot be read (%2); install the Debian package "
                           "rime-data-wubi")
                .arg(path, file.errorString())
                .toStdString());

    // The dictionary is a YAML header ended by "...", then lines "text<TAB>code[<TAB>weight...]".
    QHash<char32_t, char> firstLetters;
    QHash<char32_t, int> codeLengths;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    bool inBody = false;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (!inBody) {
            inBody = line == QLatin1String("...");
            continue;
        }
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() < 2)
            continue;
        const QList<uint> text = fields.at(0).toUcs4();
        const QString &code = fields.at(1);
        if (text.size() != 1 || code.isEmpty() || code.at(0) < QLatin1Char('a') ||
            code.at(0) > QLatin1Char('y'))
            continue;
        // The longest code is the full code; the one-key short codes of common characters need
        // not begin with the character's first key.
        const char32_t c = char32_t(text.first());
        if (code.size() > codeLengths.value(c, 0)) {
            codeLengths.insert(c, code.size());
            firstLetters.insert(c, char(code.at(0).unicode()));
        }
    }
    if (firstLetters.isEmpty())
        throw std::runtime_error(
            QStringLiteral("wubi table %1 holds no character codes").arg(path).toStdString());
    return firstLetters;
}

const std::vector<ChineseInitials::CharacterInitials> &ChineseInitials::everyCharacter()
{
    static const std::vector<CharacterInitials> characters = [] {
        const QHash<char32_t, char> &wubiTable = installedWubiTable();
        std::vector<CharacterInitials> all;
        // The blocks of Chinese characters: radicals and symbols up to the last extension of the
        // supplementary planes.
        for (char32_t c = 0x2E80; c <= 0x323AF; ++c) {
            if (!isHan(c))
                continue;
            const std::optional<char> pinyin = pinyinInitials().initialOf(c);
            const auto wubi = wubiTable.constFind(c);
            const char pinyinLetter = pinyin ? char(*pinyin - 'A' + 'a') : char(0);
            const char wubiLetter = wubi != wubiTable.constEnd() ? wubi.value() : char(0);
            if (pinyinLetter || wubiLetter)
                all.push_back({c, pinyinLetter, wubiLetter});
        }
        return all;
    }();
    return characters;
}
