#pragma once

#include <QString>

// Text rules the hospital's programs share with the platform they came from.
namespace TextUtil {

// Removes every character up to U+0020 at both ends (not the full-width space).
QString delphiTrim(const QString &text);
QString delphiTrimRight(const QString &text);
QString delphiTrimLeft(const QString &text);
// Case-insensitive comparison of ASCII letters only.
bool sameText(const QString &a, const QString &b);

} // namespace TextUtil
