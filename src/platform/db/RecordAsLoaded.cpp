/*
 * Builds and reads the compact JSON text of a record's values. text turns a row into an object
 * mapping upper-case column names to texts, read fetches the current SB_DA0000 row by DAXXID and
 * encodes it, values parses such a text back, and changedColumns compares the parsed texts with a
 * stored row.
 */
#include "RecordAsLoaded.h"

#include "Query.h"
#include "TextUtil.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace RecordAsLoaded {

QString text(const QHash<QString, QString> &row)
{
    QJsonObject object;
    // Keys are made upper case here so values() and changedColumns can look names up in upper
    // case; two keys that differ only in case end up as one entry.
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        object.insert(it.key().toUpper(), it.value());
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString text(const QVariantHash &row)
{
    QHash<QString, QString> texts;
    // Each value becomes its display text first, so NULL is written as an empty string.
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        texts.insert(it.key(), Field::valueText(it.value()));
    return text(texts);
}

QString read(qint64 record, HisConnection *connection)
{
    Query query(connection);
    query.SetSQL(QStringLiteral("select * from SB_DA0000 where DAXXID = :DAXXID"));
    query.setParam(QStringLiteral("DAXXID"), record);
    query.Open();
    // When no row has the id, the result is an empty text rather than an empty object.
    if (query.IsEmpty())
        return QString();
    QVariantHash row;
    const QStringList names = query.fieldNames();
    for (int c = 0; c < names.size(); ++c)
        row.insert(names.at(c), query.value(0, c));
    return text(row);
}

std::optional<QHash<QString, QString>> values(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Anything other than an object whose values are all strings gives no result at all; a number
    // or null member also rejects the whole text.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    QHash<QString, QString> result;
    const QJsonObject object = document.object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!it.value().isString())
            return std::nullopt;
        result.insert(it.key().toUpper(), it.value().toString());
    }
    return result;
}

QStringList changedColumns(const QHash<QString, QString> &loaded, const QVariantHash &stored,
                           const QStringList &columns)
{
    QHash<QString, QVariant> now;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        now.insert(it.key().toUpper(), it.value());
    QStringList changed;
    for (const QString &column : columns) {
        const QString name = column.toUpper();
        // A column the loaded text does not hold is never reported.
        if (!loaded.contains(name))
            continue;
        // Both sides go through the same TextUtil::delphiTrim before they are compared.
        const QString was = TextUtil::delphiTrim(loaded.value(name));
        const QString is = TextUtil::delphiTrim(Field::valueText(now.value(name)));
        if (was == is)
            continue;
        // a number reads the same however many decimals it was written with
        bool wasNumber = false;
        bool isNumber = false;
        // For example, "12.50" loaded against 12.5 stored: the texts differ, but both parse to
        // 12.5, so the column is not changed. "" against "0" stays changed, because an empty text
        // does not parse.
        const double a = was.toDouble(&wasNumber);
        const double b = is.toDouble(&isNumber);
        if (wasNumber && isNumber && a == b)
            continue;
        changed << name;
    }
    return changed;
}

} // namespace RecordAsLoaded
