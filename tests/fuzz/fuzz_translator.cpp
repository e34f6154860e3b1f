// The statement translator takes any text a site may store as report SQL: whatever the bytes, it
// gives a statement for each engine or raises DbError; it never crashes, hangs or throws anything
// else. libFuzzer's entry (FuzzMain.cpp stands in for libFuzzer where it is not installed).
#include "DbError.h"
#include "SqlTranslator.h"

#include <QString>
#include <QVariantHash>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Report SQL runs to a few kilobytes; longer input only slows the search.
    if (size > 8192)
        return 0;
    const QString sql = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const SqlTarget target : {SqlTarget::Embedded, SqlTarget::Server}) {
        try {
            const SqlTranslator::Translation t = SqlTranslator::translationUncached(sql, target);
            // The texts made from the translation at run time: every column converted, every
            // LIKE given its range.
            t.textFor({}, [](const QStringList &, const QString &) { return true; });
            QVariantHash values;
            for (const auto &like : t.prefixLikes)
                values.insert(like.param, QStringLiteral("ab%"));
            t.serverTextFor(&values);
        } catch (const DbError &) {
        }
    }
    return 0;
}
