#pragma once

// A workstation with the demo database, its Login.INI and FirstLogin.INI in a folder of its own,
// the data module created (its connections closed, as before a login) and the login state fresh.
// Used by the tests of the login road.
//
// The test's own statements go through the shared connection once the login (or openShared) has
// opened it, so that the test and the program work on one connection; before that, through a
// connection opened for the statement and closed again.

#include "ApplicationState.h"
#include "CardReader.h"
#include "Ciphers.h"
#include "DemoPasswords.h"
#include "HisConnection.h"
#include "HisDb.h"
#include "IniFile.h"
#include "MessageDialogs.h"
#include "FirstValue.h"
#include "Query.h"
#include "SysLogin.h"
#include "SysParameter.h"
#include "UnitDB.h"
#include "UnitICCard.h"
#include "UnitLoginLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Key material of the old scramble for tests only; a site supplies its own.
inline CipherSettings withTestOldScramble()
{
    CipherSettings settings;
    settings.oldGroupOrder5 = {2, 0, 4, 1, 3};
    settings.oldGroupOrder4 = {3, 1, 0, 2};
    settings.oldGroupOrder3 = {1, 2, 0};
    settings.oldScrambleKey = "Tk8#q2Zm";
    settings.oldKeyOrder = {3, 0, 7, 1, 5, 2, 6, 4};
    return settings;
}

// A value as older versions stored it (test data only: the program never writes this form).
inline QString encodeOldForTest(const QString &plainText, const CipherSettings &s)
{
    QByteArray shifted = plainText.toLatin1();
    for (qsizetype i = 0; i < shifted.size(); ++i)
        shifted[i] =
            char(uchar(shifted[i]) + uchar(s.oldScrambleKey[s.oldKeyOrder[i % s.oldKeyOrder.size()]]));
    const QByteArray text = shifted.toBase64(QByteArray::OmitTrailingEquals);
    QByteArray stored = text;
    for (qsizetype pos = 0; text.size() - pos >= 3;) {
        const qsizetype rest = text.size() - pos;
        const QList<int> &order = rest >= 5   ? s.oldGroupOrder5
                                  : rest == 4 ? s.oldGroupOrder4
                                              : s.oldGroupOrder3;
        for (qsizetype i = 0; i < order.size(); ++i)
            stored[pos + order[i]] = text[pos + i];
        pos += order.size();
    }
    return QString::fromLatin1(stored);
}

// A staff card reader that answers with the reads queued by the test; with none queued it
// reports "no card" (code 24).
class ScriptedCardReader : public CardReader
{
public:
    struct Read
    {
        int code = 0;
        QString cardNo;
        QString innerNo;
    };
    QList<Read> reads;
    QStringList kindsTried; // card kinds of every read, in order
    QList<int> portsTried;
    int version = 1;

    int ReadCard(const QString &, int comPort, const QString &, const QString &cardKind, QString &cardNo,
                 QString &innerNo) override
    {
        kindsTried << cardKind;
        portsTried << comPort;
        if (reads.isEmpty())
            return 24;
        const Read read = reads.takeFirst();
        if (read.code == 0) {
            cardNo = read.cardNo;
            innerNo = read.innerNo;
        }
        return read.code;
    }
    QString ErrorString(int code, const QString &, const QString &) override
    {
        return QStringLiteral("error %1").arg(code);
    }
    int Version() override { return version; }
};

class LoginSite
{
public:
    LoginSite()
    {
        HisDb::install();
        HisDb::createDemoDatabase(m_dir.path(), demoPasswordForms());
        m_startDir = QDir::currentPath();
        QDir::setCurrent(m_dir.path()); // version logs and card files stay in the folder

        LoginState = LoginRecord();
        CipherSettings::setCurrent(CipherSettings());
        ReadLoginIni(m_dir.path());
        LoginState.SystemCode = QStringLiteral("G");
        ClearApplicationTerminated();
        SysParams.reset();
        Workstation = WorkstationState();
        CardReaderState = CardReaderRecord();
        CardReader::setCurrent(nullptr);

        frmDB = new TfrmDB;
    }

    ~LoginSite()
    {
        delete frmDB;
        frmDB = nullptr;
        CardReader::setCurrent(nullptr);
        ClearApplicationTerminated();
        QDir::setCurrent(m_startDir);
    }

    QString dir() const { return m_dir.path(); }
    QString databasePath() const { return QDir(m_dir.path()).filePath(HisDb::defaultDatabaseFileName()); }

    // Puts the workstation's Login.INI in place with this text; a null text takes it away.
    bool writeLoginIni(const QString &text)
    {
        QFile ini(QDir(m_dir.path()).filePath(QStringLiteral("Login.INI")));
        if (text.isNull())
            return ini.remove();
        if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        return ini.write(text.toUtf8()) >= 0;
    }

    // Opens the shared connection as the login leaves it (for the routines after the check).
    void openShared() { frmDB->DBHis->open(databasePath()); }

    // Statements of the test itself, committed at once.
    void exec(const QString &sql, const QVariantHash &params = {})
    {
        Connection db(*this);
        db->exec(sql, params);
        db->commit();
    }
    // Engine statements (schema changes that break the database on purpose).
    void script(const QString &sql)
    {
        Connection db(*this);
        db->execScript(sql);
        db->commit();
    }
    QVariant value(const QString &sql, const QVariantHash &params = {})
    {
        Connection db(*this);
        return firstValue(*db.get(), sql, params);
    }
    int count(const QString &table, const QString &where = QStringLiteral("1=1"))
    {
        return value(QStringLiteral("select count(*) from ") + table + QStringLiteral(" where ") + where)
            .toInt();
    }
    QStringList column(const QString &sql)
    {
        Connection db(*this);
        Query query(db.get());
        query.SetSQL(sql);
        query.Open();
        QStringList values;
        for (query.First(); !query.Eof(); query.Next())
            values << query.Fields(0).AsString();
        return values;
    }

    // Login.INI: a key written, then the file read again as at start-up.
    void setIni(const QString &section, const QString &key, const QString &value)
    {
        IniFile(QDir(m_dir.path()).filePath(QStringLiteral("Login.INI"))).writeString(section, key, value);
        ReadLoginIni(m_dir.path());
        LoginState.SystemCode = QStringLiteral("G");
    }

    ScriptedCardReader &installReader()
    {
        auto reader = std::make_unique<ScriptedCardReader>();
        ScriptedCardReader &ref = *reader;
        CardReader::setCurrent(std::move(reader));
        return ref;
    }

private:
    // The shared connection when it is open on the site's database, else one of the test's own for
    // the statement.
    class Connection
    {
    public:
        explicit Connection(const LoginSite &site)
        {
            HisConnection *shared = frmDB ? frmDB->DBHis.get() : nullptr;
            if (shared && shared->isOpen() &&
                QFileInfo(shared->filePath()).canonicalFilePath() ==
                    QFileInfo(site.databasePath()).canonicalFilePath()) {
                m_db = shared;
            } else {
                m_own = std::make_unique<HisConnection>();
                m_own->open(site.databasePath());
                m_db = m_own.get();
            }
        }
        HisConnection *get() const { return m_db; }
        HisConnection *operator->() const { return m_db; }

    private:
        std::unique_ptr<HisConnection> m_own;
        HisConnection *m_db = nullptr;
    };

    QTemporaryDir m_dir;
    QString m_startDir;
};
