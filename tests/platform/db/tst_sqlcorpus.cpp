// Every distinct statement shape of the windows (data/sql-corpus.json, with sample binds) goes
// through the translator, and what comes out is a statement the engine reads.
#include "EngineMessage.h"
#include "HisConnection.h"
#include "HisDb.h"
#include "Query.h"
#include "ServerDialect.h"
#include "SqlTranslator.h"
#include "TestDatabase.h"
#include "TestServer.h"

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
    return TestDatabase::sourceDir() + QStringLiteral("/tests/platform/db/data/sql-corpus.json");
}

struct Entry
{
    QString where; // "#n", the place in the corpus, for messages
    QString sql;
    QVariantHash binds; // sample values, upper-case names
};

QList<Entry> loadCorpus()
{
    QFile file(corpusPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Entry> entries;
    const QJsonArray all = QJsonDocument::fromJson(file.readAll()).array();
    for (const QJsonValue &v : all) {
        const QString sql = v.toObject().value(QStringLiteral("sql")).toString();
        QVariantHash binds;
        const QJsonObject values = v.toObject().value(QStringLiteral("binds")).toObject();
        for (auto it = values.begin(); it != values.end(); ++it)
            binds.insert(it.key().toUpper(), it.value().toVariant());
        entries.append({QStringLiteral("#%1").arg(entries.size()), mended().value(sql, sql), binds});
    }
    return entries;
}

// A table, column or function that the statement itself names and the database lacks: the
// schema's business, not the translation's. Returns the name, or an empty text.
QString lackedObject(const QString &message, const QString &sql)
{
    static const QRegularExpression missing(
        QStringLiteral("^(?:no such (?:table|column): (.+)|table \\S+ has no column named (.+)|"
                       "ORA-00904: \"(.+)\": invalid identifier)$"));
    // The engine's own words, before the user's sentence.
    QString sentence;
    QString engineText = message;
    EngineMessage::split(message, &sentence, &engineText);
    const QRegularExpressionMatch m = missing.match(engineText);
    if (!m.hasMatch())
        return QString();
    const QString name = m.captured(m.lastCapturedIndex()).section(QLatin1Char('.'), -1);
    const QRegularExpression named(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(name)),
                                   QRegularExpression::CaseInsensitiveOption);
    return sql.contains(named) ? name.toUpper() : QString();
}

// Statements of the corpus (by place) that the server target does not run yet: each entry names
// the construct its translation still lacks. (None at present.)
const QSet<int> &serverGaps()
{
    static const QSet<int> gaps;
    return gaps;
}

// The same for the database server's messages.
QString lackedOnServer(const QString &message, const QString &sql)
{
    static const QRegularExpression missing(
        QStringLiteral("(?:(?:relation|column) "
                       "\"?(?:[a-z_0-9$#]+\\.)?([A-Za-z_0-9$#]+)\"?(?:\\(.*\\))? does not exist|"
                       "ORA-00904: \"([A-Za-z_0-9$#]+)\": invalid identifier)"));
    const QRegularExpressionMatch m = missing.match(message);
    if (!m.hasMatch())
        return QString();
    const QString name = m.captured(m.lastCapturedIndex());
    const QRegularExpression named(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(name)),
                                   QRegularExpression::CaseInsensitiveOption);
    return sql.contains(named) ? name.toUpper() : QString();
}

// Does the statement prepare on the embedded stand-in database?
bool preparesOn(HisConnection &db, const Entry &e)
{
    try {
        db.release(db.prepare(e.sql, e.binds));
        return true;
    } catch (const DbError &) {
        return false;
    }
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
    // only complaint allowed is about a table (or function) that the statement names.
    void everyTranslationParses()
    {
        QTemporaryDir dir;
        HisConnection db;
        db.open(QDir(dir.path()).filePath(QStringLiteral("empty.sqlite")));
        QStringList failed;
        for (const Entry &e : std::as_const(m_corpus)) {
            try {
                db.release(db.prepare(e.sql));
            } catch (const DbError &error) {
                if (lackedObject(error.message(), e.sql).isEmpty())
                    failed << QStringLiteral("%1 %2: %3")
                                  .arg(e.where, error.message(), SqlTranslator::translate(e.sql));
            }
        }
        QVERIFY2(failed.isEmpty(), qPrintable(failed.join(QLatin1Char('\n'))));
    }

    // On the stand-in hospital database every translation prepares, but where the stand-in lacks
    // a table, column or function that the statement names (it grows with the windows).
    void everyTranslationPreparesOnTheStandIn()
    {
        TestDatabase t;
        int prepared = 0;
        QSet<QString> lacked;
        QStringList failed;
        for (const Entry &e : std::as_const(m_corpus)) {
            try {
                t.db().release(t.db().prepare(e.sql));
                ++prepared;
            } catch (const DbError &error) {
                const QString name = lackedObject(error.message(), e.sql);
                if (name.isEmpty())
                    failed << QStringLiteral("%1 %2: %3")
                                  .arg(e.where, error.message(), SqlTranslator::translate(e.sql));
                else
                    lacked.insert(name);
            }
        }
        QStringList names = lacked.values();
        names.sort();
        qInfo("%d of %lld statements prepared; the stand-in lacks %s", prepared, qlonglong(m_corpus.size()),
              qPrintable(names.join(QLatin1Char(' '))));
        QVERIFY2(failed.isEmpty(), qPrintable(failed.join(QLatin1Char('\n'))));
    }

    // With its sample values a statement may compare a text column of the stand-in with numbers,
    // which converts the column: what the engine then reads is still a statement it takes.
    void everyTranslationWithItsValuesPreparesOnTheStandIn()
    {
        TestDatabase t;
        int converted = 0;
        QStringList failed;
        for (const Entry &e : std::as_const(m_corpus)) {
            try {
                const QString text = t.db().engineText(e.sql, e.binds);
                if (text.contains(QLatin1String("ORA_TO_NUMBER(")))
                    ++converted;
                t.db().release(t.db().prepare(e.sql, e.binds));
            } catch (const DbError &error) {
                if (lackedObject(error.message(), e.sql).isEmpty())
                    failed << QStringLiteral("%1 %2: %3")
                                  .arg(e.where, error.message(), t.db().engineText(e.sql, e.binds));
            }
        }
        qInfo("%d statements compare a text column with numbers", converted);
        QVERIFY2(failed.isEmpty(), qPrintable(failed.join(QLatin1Char('\n'))));
    }

    // On the stand-in hospital database on the server, every statement runs with its sample values
    // (writes rolled back), but where the stand-in lacks what the statement names.
    void everyStatementRunsOnTheServer()
    {
        REQUIRE_TEST_SERVER();
        HisDb::install(); // the session's work table, as on the embedded engine
        TestServer server;
        auto db = server.connect();
        TestDatabase embedded; // what the stand-in has on the embedded engine, it has on the server
        ServerDialect::install(*db);
        HisDb::createSchema(*db);
        int ran = 0;
        QSet<QString> lacked;
        QStringList failed;
        for (const Entry &e : std::as_const(m_corpus)) {
            db->startTransaction();
            try {
                const QString head = e.sql.trimmed().left(6).toUpper();
                if (head == QLatin1String("SELECT") || head.startsWith(QLatin1String("WITH"))) {
                    Query q(db.get());
                    q.SetSQL(e.sql);
                    for (auto it = e.binds.begin(); it != e.binds.end(); ++it)
                        q.setParam(it.key(), it.value());
                    q.Open();
                } else {
                    db->exec(e.sql, e.binds);
                }
                ++ran;
            } catch (const DbError &error) {
                const QString name = lackedOnServer(error.message(), e.sql);
                if (!name.isEmpty() && preparesOn(embedded.db(), e))
                    failed << QStringLiteral("%1 the server lacks %2 of the stand-in: %3")
                                  .arg(e.where, name, error.message().simplified());
                else if (name.isEmpty())
                    failed << QStringLiteral("%1 %2: %3")
                                  .arg(e.where, error.message().simplified(),
                                       SqlTranslator::translate(e.sql, SqlTarget::Server));
                else
                    lacked.insert(name);
            }
            db->rollback();
        }
        QStringList names = lacked.values();
        names.sort();
        qInfo("%d of %lld statements ran on the server; the stand-in lacks %s", ran,
              qlonglong(m_corpus.size()), qPrintable(names.join(QLatin1Char(' '))));
        // The statements that do not run on the server yet: each fails for a construct its target
        // still lacks. A statement that fails and is not listed is a fault of the server target; one
        // listed that runs now leaves the list.
        QStringList unexpected;
        QSet<int> stillFailing;
        for (const QString &failure : std::as_const(failed)) {
            const int where = failure.section(QLatin1Char(' '), 0, 0).mid(1).toInt();
            if (serverGaps().contains(where))
                stillFailing.insert(where);
            else
                unexpected << failure;
        }
        for (const int gap : serverGaps())
            if (!stillFailing.contains(gap))
                unexpected
                    << QStringLiteral("#%1 runs on the server now: take it off the list of gaps").arg(gap);
        for (const QString &line : std::as_const(unexpected))
            qWarning("%s", qPrintable(line));
        QVERIFY2(unexpected.isEmpty(), "see the warnings above");
    }
};

QTEST_GUILESS_MAIN(TestSqlCorpus)
#include "tst_sqlcorpus.moc"
