// Every distinct statement shape of the windows (the planning notes' corpus, with sample binds)
// goes through the translator, and what comes out is a statement the engine reads.
#include "HisConnection.h"
#include "SqlTranslator.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

namespace {

// Statements of the corpus that are faults of their own, as the windows send them mended.
// Original text -> mended text. (None so far.)
const QHash<QString, QString> &mended()
{
    static const QHash<QString, QString> table;
    return table;
}

QString corpusPath()
{
    QString shared = qEnvironmentVariable("OSTREL_SHARED_DIR");
    if (shared.isEmpty() && qEnvironmentVariableIsSet("OSTREL_SOURCE_DIR"))
        shared = qEnvironmentVariable("OSTREL_SOURCE_DIR") + QStringLiteral("/../shared");
    return QDir(shared).filePath(QStringLiteral("notes/sql-corpus.json"));
}

struct Entry
{
    QString where; // "Part line" of the statement, for messages
    QString sql;
};

QList<Entry> loadCorpus()
{
    QFile file(corpusPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Entry> entries;
    const QJsonArray all = QJsonDocument::fromJson(file.readAll()).array();
    for (const QJsonValue &v : all) {
        const QJsonObject o = v.toObject();
        const QString sql = o.value(QStringLiteral("sql")).toString();
        entries.append({QStringLiteral("%1:%2")
                            .arg(o.value(QStringLiteral("file")).toString())
                            .arg(o.value(QStringLiteral("line")).toInt()),
                        mended().value(sql, sql)});
    }
    return entries;
}

// Database functions of the stand-in hospital database, not of the dialect layer.
bool isStandInFunctionError(const QString &message)
{
    static const QStringList names{QStringLiteral("SF_YJ_GETPYSM"), QStringLiteral("SF_YJ_GETWBSM"),
                                   QStringLiteral("SP_SB_GETKPH000")};
    if (!message.startsWith(QLatin1String("no such function: ")))
        return false;
    return names.contains(message.mid(18).toUpper());
}

} // namespace

class TestSqlCorpus : public QObject
{
    Q_OBJECT

    QList<Entry> m_corpus;

private slots:
    void initTestCase()
    {
        m_corpus = loadCorpus();
        QVERIFY2(m_corpus.size() >= 576,
                 qPrintable(QStringLiteral("corpus not found or short: ") + corpusPath()));
    }

    void everyStatementTranslates()
    {
        QStringList refused;
        for (const Entry &e : std::as_const(m_corpus)) {
            try {
                SqlTranslator::translateUncached(e.sql);
            } catch (const DbError &error) {
                refused << QStringLiteral("%1 %2: %3").arg(e.where, error.message(), e.sql);
            }
        }
        QVERIFY2(refused.isEmpty(), qPrintable(refused.join(QLatin1Char('\n'))));
    }

    // On a database without the tables the engine still parses every translation in full; the
    // only complaint allowed is a missing table (or a function of the stand-in database).
    void everyTranslationParses()
    {
        QTemporaryDir dir;
        HisConnection db;
        db.open(QDir(dir.path()).filePath(QStringLiteral("empty.sqlite")));
        QStringList failed;
        for (const Entry &e : std::as_const(m_corpus)) {
            try {
                sqlite3_finalize(db.prepare(e.sql));
            } catch (const DbError &error) {
                if (error.message().startsWith(QLatin1String("no such table: ")) ||
                    isStandInFunctionError(error.message()))
                    continue;
                failed << QStringLiteral("%1 %2: %3")
                              .arg(e.where, error.message(), SqlTranslator::translate(e.sql));
            }
        }
        QVERIFY2(failed.isEmpty(), qPrintable(failed.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestSqlCorpus)
#include "tst_sqlcorpus.moc"
