// The two accounts of a site's database server: the schema owner and the bootstrap account of the
// login's first stage.
//
// Account statements cannot take bound values, so the names are checked as plain names before they
// go into a statement, and a password never goes to the server as it is: the server is given its
// SCRAM-SHA-256 verifier, computed here, so that no statement text (which the server may log)
// carries the password.
#include "HisDbInternal.h"

#include "DbError.h"
#include "HisConnection.h"
#include "ProcedureKit.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

// An account's name as the server knows it: a plain name, in lower case (names are not
// case-sensitive in the hospital's database). Raises DbError for anything else.
QString serverAccountName(const QString &name, const char *which)
{
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    const QString lower = name.trimmed().toLower();
    if (!plain.match(lower).hasMatch())
        throw DbError(QStringLiteral("The %1 account's name \"%2\" is no plain name (letters, digits and "
                                     "\"_\", beginning with a letter)")
                          .arg(QLatin1String(which), name));
    return lower;
}

QByteArray scramHmac(const QByteArray &key, const QByteArray &message)
{
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

// The password as the server's clients prepare it before hashing (the common cases of SASLprep:
// compatibility forms composed, other spaces as the plain space).
QByteArray scramPrepared(const QString &password)
{
    QString text = password.normalized(QString::NormalizationForm_KC);
    for (QChar &c : text)
        if (c.unicode() > 0x7f && c.category() == QChar::Separator_Space)
            c = QLatin1Char(' ');
    return text.toUtf8();
}

// The SCRAM-SHA-256 verifier of a password, as the server stores it (RFC 5802, RFC 7677).
QString scramVerifier(const QString &password)
{
    constexpr int kIterations = 4096;
    QByteArray salt(16, Qt::Uninitialized);
    for (char &byte : salt)
        byte = char(QRandomGenerator::system()->bounded(256));
    const QByteArray prepared = scramPrepared(password);
    // PBKDF2-HMAC-SHA-256, one block of 32 bytes.
    QByteArray u = scramHmac(prepared, salt + QByteArray("\0\0\0\1", 4));
    QByteArray salted = u;
    for (int i = 1; i < kIterations; ++i) {
        u = scramHmac(prepared, u);
        for (qsizetype k = 0; k < salted.size(); ++k)
            salted[k] = char(salted[k] ^ u[k]);
    }
    const QByteArray storedKey = QCryptographicHash::hash(scramHmac(salted, QByteArrayLiteral("Client Key")),
                                                          QCryptographicHash::Sha256);
    const QByteArray serverKey = scramHmac(salted, QByteArrayLiteral("Server Key"));
    return QStringLiteral("SCRAM-SHA-256$%1:%2$%3:%4")
        .arg(kIterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(storedKey.toBase64()),
             QString::fromLatin1(serverKey.toBase64()));
}

// A database's name as a quoted identifier.
QString quotedDatabaseName(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Creates an account that logs in with the password, or gives an existing one the password again
// and lets it log in.
void setLoginAccount(HisConnection &admin, const QString &name, const QString &password, const char *which)
{
    if (password.isEmpty())
        throw DbError(QStringLiteral("The %1 account needs a password").arg(QLatin1String(which)));
    const bool exists =
        ProcedureKit::firstValue(admin, QStringLiteral("select count(*) from pg_roles where rolname = :NAME"),
                                 {{QStringLiteral("NAME"), name}})
            .toInt() > 0;
    admin.exec(
        QStringLiteral("%1 ROLE %2 LOGIN PASSWORD '%3'")
            .arg(exists ? QLatin1String("ALTER") : QLatin1String("CREATE"), name, scramVerifier(password)));
}

} // namespace

void HisDbInternal::createServerAccounts(const QString &service, const HisDb::ServerAccounts &accounts)
{
    const QString owner = serverAccountName(accounts.schemaUser, "schema");
    const QString bootstrap = serverAccountName(accounts.bootstrapUser, "bootstrap");
    if (owner == bootstrap)
        throw DbError(QStringLiteral("The bootstrap account must not be the schema owner"));

    HisConnection::Options options;
    options.autoCommit = true;
    options.translate = false;
    options.databaseName = QStringLiteral("ADMIN");
    HisConnection admin(options);
    admin.openServer(service);
    setLoginAccount(admin, owner, accounts.schemaPassword, "schema");
    setLoginAccount(admin, bootstrap, accounts.bootstrapPassword, "bootstrap");
    admin.exec(QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1 AUTHORIZATION %1").arg(owner));
    // The administrator creates the schema's objects as the owner.
    if (!ProcedureKit::firstValue(admin, QStringLiteral("select pg_has_role(current_user, :NAME, 'MEMBER')"),
                                  {{QStringLiteral("NAME"), owner}})
             .toBool())
        admin.exec(QStringLiteral("GRANT %1 TO CURRENT_USER").arg(owner));
    // The bootstrap account finds the owner's tables by their plain names, as the login writes them.
    const QString database =
        ProcedureKit::firstValue(admin, QStringLiteral("select current_database()")).toString();
    admin.exec(QStringLiteral("ALTER ROLE %1 IN DATABASE %2 SET search_path TO %3")
                   .arg(bootstrap, quotedDatabaseName(database), owner));
}

void HisDbInternal::actAsSchemaOwner(HisConnection &connection, const HisDb::ServerAccounts &accounts)
{
    const QString owner = serverAccountName(accounts.schemaUser, "schema");
    connection.execScript(QStringLiteral("SET ROLE %1;\nSET search_path TO %1;").arg(owner));
    connection.commit();
}

void HisDbInternal::grantFirstStageRights(HisConnection &connection, const HisDb::ServerAccounts &accounts,
                                          const HisDb::DemoPasswordForms &forms)
{
    if (!forms.encryptSalted)
        throw DbError(QStringLiteral("The schema password cannot be stored without its cipher"));
    const QString owner = serverAccountName(accounts.schemaUser, "schema");
    const QString bootstrap = serverAccountName(accounts.bootstrapUser, "bootstrap");
    // Its own session, one connection record, the schema password: nothing else.
    connection.execScript(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2;\n"
                                         "GRANT SELECT ON \"v$session\", dual TO %2;\n"
                                         "GRANT INSERT ON xt_xtlj00 TO %2;\n"
                                         "GRANT SELECT ON xt_dbms00 TO %2;")
                              .arg(owner, bootstrap));
    const QString name = accounts.schemaUser.trimmed();
    const QString cipherText = forms.encryptSalted(QStringLiteral("schema"), accounts.schemaPassword);
    // The row carries the database's version too: without it the login refuses the database.
    if (connection.exec(QStringLiteral("UPDATE XT_DBMS00 SET SJKKL0 = :SJKKL0, SYZT00 = '1', "
                                       "DBBB00 = NVL(DBBB00, :DBBB00) WHERE Upper(SJKYH0) = :SJKYH0"),
                        {{QStringLiteral("SJKKL0"), cipherText},
                         {QStringLiteral("DBBB00"), HisDbInternal::kDatabaseVersion},
                         {QStringLiteral("SJKYH0"), name.toUpper()}}) == 0)
        connection.exec(QStringLiteral("INSERT INTO XT_DBMS00 (SJKYH0, SYZT00, SJKKL0, DBBB00) "
                                       "VALUES (:SJKYH0, '1', :SJKKL0, :DBBB00)"),
                        {{QStringLiteral("SJKYH0"), name},
                         {QStringLiteral("SJKKL0"), cipherText},
                         {QStringLiteral("DBBB00"), HisDbInternal::kDatabaseVersion}});
    connection.commit();
}
