#pragma once

#include <QString>

// What a password may hold, for every window that takes or sets one: the characters the login's
// password field takes from the keyboard, "!" to "~" without the double quote, the single quote and
// the backslash. A password set with any other character could never be typed at the login.
namespace PasswordRules {

bool IsPasswordChar(QChar c);
// The first character of the password as it is stored (trimmed) that the rule does not take; empty
// when it takes every one.
QString RefusedChar(const QString &password);
// The refusal of a new password that holds a character outside the rule, naming the character;
// empty when the rule takes the password.
QString NewPasswordRefusal(const QString &password);

} // namespace PasswordRules
