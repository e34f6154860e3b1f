#pragma once

#include <QString>

// A database or driver error in the user's words. The text keeps the engine's own words first and
// the user's sentence after them, "engine text:sentence*": the sentence (what happened and what to
// do, with no ASCII ':' in it) ends the text with "*". The message routine shows the sentence and
// keeps the whole text as the detail; a window that puts its own words before such a text keeps
// them in the detail too.
namespace EngineMessage {

QString worded(const QString &engineText, const QString &sentence);

// Splits a worded text: false when the text is not one. The engine's text is all before the
// sentence (with the window's own words, when it put some before it).
bool split(const QString &text, QString *sentence, QString *engineText);

// What the user is shown of a worded text: the window's own words put before the engine's text
// (its first words, up to the engine's first Latin letter, when they hold any other character),
// then the sentence. False when the text is not worded.
bool shown(const QString &text, QString *shownText, QString *engineText);

} // namespace EngineMessage
