#include "EngineMessage.h"

#include <algorithm>

namespace {

bool isLatinLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

} // namespace

QString EngineMessage::worded(const QString &engineText, const QString &sentence)
{
    return engineText + QLatin1Char(':') + sentence + QLatin1Char('*');
}

bool EngineMessage::split(const QString &text, QString *sentence, QString *engineText)
{
    if (!text.endsWith(QLatin1Char('*')))
        return false;
    // The engine's text may hold ':' of its own; the sentence holds none.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon < 0 || colon + 2 >= text.size())
        return false;
    *sentence = text.mid(colon + 1, text.size() - colon - 2);
    *engineText = text.left(colon);
    return true;
}

bool EngineMessage::shown(const QString &text, QString *shownText, QString *engineText)
{
    QString sentence;
    if (!split(text, &sentence, engineText))
        return false;
    // The window's words: up to the engine's first Latin letter, and on to the end of their last
    // sentence where they name something in Latin letters themselves ("无法打开表XT_DBMS00!").
    qsizetype latin = 0;
    while (latin < engineText->size() && !isLatinLetter(engineText->at(latin)))
        ++latin;
    QString own = engineText->left(latin).trimmed();
    if (!std::any_of(own.cbegin(), own.cend(), [](QChar c) { return c.unicode() > 0x7f; })) {
        *shownText = sentence;
        return true;
    }
    static const QString marks = QStringLiteral("！!。？?");
    if (!marks.contains(own.back())) {
        qsizetype end = -1;
        for (const QChar mark : marks)
            end = std::max(end, engineText->lastIndexOf(mark));
        if (end >= latin)
            own = engineText->left(end + 1).trimmed();
    }
    *shownText = own + sentence;
    return true;
}
