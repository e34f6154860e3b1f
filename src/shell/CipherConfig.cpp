/*
 * Reads the [CIPHER] section of Login.INI into CipherSettings and raises std::runtime_error for
 * values that cannot be used. SaltKey replaces the default key text only when it is not empty. The
 * Old* values are read as GBK bytes and as lists of whole numbers, and either none of them or a
 * complete, consistent set must be given.
 */
#include "CipherConfig.h"

#include "Gbk.h"
#include "IniFile.h"

#include <stdexcept>

namespace {

const QString kSection = QStringLiteral("CIPHER");

[[noreturn]] void malformed(const QString &key, const QString &why)
{
    // The message names the file, section and key, e.g. "Login.INI [CIPHER] OldOrder5: …".
    throw std::runtime_error(QStringLiteral("Login.INI [%1] %2: %3").arg(kSection, key, why).toStdString());
}

QList<int> readNumberList(const IniFile &ini, const QString &key)
{
    QList<int> numbers;
    const QString text = ini.readString(kSection, key);
    // A missing or empty key gives an empty list, which counts as not given.
    if (text.isEmpty())
        return numbers;
    // Items are split at commas and trimmed, so "3, 0,7" reads as 3, 0, 7; an empty item, as in
    // "1,,2", fails toInt and raises.
    for (const QString &item : text.split(QLatin1Char(','))) {
        bool ok = false;
        const int n = item.trimmed().toInt(&ok);
        if (!ok)
            malformed(key, QStringLiteral("\"%1\" is not a list of whole numbers").arg(text));
        numbers.append(n);
    }
    return numbers;
}

} // namespace

CipherSettings ReadCipherSettings(const IniFile &loginIni)
{
    CipherSettings settings;
    const QString saltKey = loginIni.readString(kSection, QStringLiteral("SaltKey"));
    if (!saltKey.isEmpty())
        settings.saltKeyText = Gbk::encode(saltKey);

    settings.oldScrambleKey = Gbk::encode(loginIni.readString(kSection, QStringLiteral("OldKey")));
    settings.oldKeyOrder = readNumberList(loginIni, QStringLiteral("OldKeyOrder"));
    settings.oldGroupOrder5 = readNumberList(loginIni, QStringLiteral("OldOrder5"));
    settings.oldGroupOrder4 = readNumberList(loginIni, QStringLiteral("OldOrder4"));
    settings.oldGroupOrder3 = readNumberList(loginIni, QStringLiteral("OldOrder3"));

    // If any one Old* key is given, all of them must form a complete set: OldKey alone raises.
    // Giving none passes, and old values then cannot be read.
    const bool anyOld = !settings.oldScrambleKey.isEmpty() || !settings.oldKeyOrder.isEmpty() ||
                        !settings.oldGroupOrder5.isEmpty() || !settings.oldGroupOrder4.isEmpty() ||
                        !settings.oldGroupOrder3.isEmpty();
    if (anyOld && !settings.hasOldScramble())
        malformed(QStringLiteral("OldKey"), QStringLiteral("the old scramble's key material is incomplete or "
                                                           "malformed (OldKey, OldKeyOrder, OldOrder5/4/3)"));
    return settings;
}
