#pragma once

// The demo users' passwords and secrets stored in the forms the program reads them in
// (HashUserPassword, EncryptSalted), so that the demo users log in with their demo passwords.
#include "Ciphers.h"
#include "HisDb.h"

inline HisDb::DemoPasswordForms demoPasswordForms()
{
    HisDb::DemoPasswordForms forms;
    forms.hashUserPassword = [](qint64 employee, const QString &password) {
        return HashUserPassword(employee, password);
    };
    forms.encryptSalted = [](const QString &salt, const QString &text) { return EncryptSalted(salt, text); };
    return forms;
}
