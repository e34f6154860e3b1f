#include "HisDb.h"

#include "HisConnection.h"
#include "HisDbInternal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace {

// Runs one unit of work on the connection: commits it, or rolls it back and raises.
template <typename Work> void inUnitOfWork(HisConnection &connection, Work work)
{
    try {
        work();
        connection.commit();
    } catch (...) {
        connection.rollback();
        throw;
    }
}

// Login.INI beside the database: the server key names the database file of this folder.
void writeLoginIni(const QString &dir)
{
    const QString path = QDir(dir).filePath(QStringLiteral("Login.INI"));
    if (QFileInfo::exists(path))
        return; // a site's own settings are kept
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        throw std::runtime_error(
            QStringLiteral("cannot write %1: %2").arg(path, file.errorString()).toStdString());
    const QString text = QStringLiteral("[MAIN]\n"
                                        "SERVERNAME=%1\n"
                                        "USERNAME=qv_Hospital\n"
                                        "LoginType=0\n")
                             .arg(HisDb::defaultDatabaseFileName());
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw std::runtime_error(
            QStringLiteral("cannot write %1: %2").arg(path, file.errorString()).toStdString());
}

} // namespace

void HisDb::install()
{
    static bool installed = false;
    if (installed)
        return;
    HisDbInternal::registerProcedures();
    HisDbInternal::registerStockProcedures();
    HisConnection::addExtension(QStringLiteral("hisdb"), [](HisConnection &connection) {
        HisDbInternal::registerFunctions(connection.handle());
        HisDbInternal::registerStockFunctions(connection);
    });
    installed = true;
}

void HisDb::createSchema(HisConnection &connection)
{
    inUnitOfWork(connection, [&connection] {
        HisDbInternal::createShellSchema(connection);
        HisDbInternal::createPrintingSchema(connection);
        HisDbInternal::createMasterDataSchema(connection);
        HisDbInternal::createAssetsSchema(connection);
        HisDbInternal::createStockSchema(connection);
    });
}

QString HisDb::defaultDatabaseFileName()
{
    return QStringLiteral("hisdb.sqlite");
}

void HisDb::createDemoDatabase(const QString &dir)
{
    if (!QDir().mkpath(dir))
        throw std::runtime_error(QStringLiteral("cannot create the folder %1").arg(dir).toStdString());

    install(); // the demo rows take their input codes from the database functions
    HisConnection connection;
    connection.open(QDir(dir).filePath(defaultDatabaseFileName()));
    createSchema(connection);
    inUnitOfWork(connection, [&connection] { HisDbInternal::insertDemoRows(connection); });
    connection.close();

    writeLoginIni(dir);
}
