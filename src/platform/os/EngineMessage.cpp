#include "EngineMessage.h"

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
