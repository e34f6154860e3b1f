/*
 * Helpers shared by the stock windows read a system switch and turn typed text into a number, or
 * into NULL when the text holds none.
 */
#include "StockWindowHelpers.h"

#include "SysParameter.h"
#include "TextUtil.h"

namespace StockWindow {

QString systemSwitch(const QString &name, const QString &defaultValue)
{
    return SysParams ? SysParams->GetCS(name, defaultValue) : defaultValue;
}

QVariant idOrNull(const QString &text)
{
    bool ok = false;
    // The text is trimmed before it is parsed. " 42 " gives 42, while "", "abc" or "12.5" give an
    // invalid QVariant, which the caller stores as NULL.
    const qint64 value = TextUtil::delphiTrim(text).toLongLong(&ok);
    return ok ? QVariant(value) : QVariant();
}

QVariant numberOrNull(const QString &text)
{
    bool ok = false;
    const double value = TextUtil::delphiTrim(text).toDouble(&ok);
    return ok ? QVariant(value) : QVariant();
}

} // namespace StockWindow
