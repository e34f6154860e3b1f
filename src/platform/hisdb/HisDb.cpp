#include "HisDb.h"

#include "HisConnection.h"
#include "HisDbInternal.h"
#include "UnitOfWork.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace {

// Runs one unit of work on the connection: commits it, or rolls it back and raises.
// A settings file of the workstation, unless the site has its own.
void writeSettingsFile(const QString &path, const QString &text)
{
    if (QFileInfo::exists(path))
        return; // a site's own settings are kept
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        throw std::runtime_error(
            QStringLiteral("cannot write %1: %2").arg(path, file.errorString()).toStdString());
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw std::runtime_error(
            QStringLiteral("cannot write %1: %2").arg(path, file.errorString()).toStdString());
}

// Login.INI beside the database: the server key names the database file of this folder.
void writeLoginIni(const QString &dir)
{
    writeSettingsFile(QDir(dir).filePath(QStringLiteral("Login.INI")),
                      QStringLiteral("[MAIN]\n"
                                     "SERVERNAME=%1\n"
                                     "USERNAME=qv_Hospital\n"
                                     "LoginType=0\n")
                          .arg(HisDb::defaultDatabaseFileName()));
}

// FirstLogin.INI: the bootstrap account of the first connection stage, as cipher texts.
void writeFirstLoginIni(const QString &dir, const HisDb::DemoPasswordForms &forms)
{
    writeSettingsFile(QDir(dir).filePath(QStringLiteral("FirstLogin.INI")),
                      QStringLiteral("[MAIN]\n"
                                     "FirstName=%1\n"
                                     "FirstPass=%2\n")
                          .arg(forms.encryptSalted(QStringLiteral("first"), HisDb::DemoBootstrapName),
                               forms.encryptSalted(QStringLiteral("pass"), HisDb::DemoBootstrapPassword)));
}

} // namespace

void HisDb::install()
{
    static bool installed = false;
    if (installed)
        return;
    HisDbInternal::registerProcedures();
    HisDbInternal::registerStockProcedures();
    HisDbInternal::registerReportProcedures();
    HisConnection::addExtension(QStringLiteral("hisdb"), [](HisConnection &connection) {
        HisDbInternal::registerFunctions(connection.handle());
        HisDbInternal::registerStockFunctions(connection);
    });
    installed = true;
}

void HisDb::createSchema(HisConnection &connection)
{
    UnitOfWork::run(
        [&connection] {
            HisDbInternal::createShellSchema(connection);
            HisDbInternal::createPrintingSchema(connection);
            HisDbInternal::createMasterDataSchema(connection);
            HisDbInternal::createAssetsSchema(connection);
            HisDbInternal::createStockSchema(connection);
            HisDbInternal::createStockTransferSchema(connection);
        },
        &connection);
}

QString HisDb::defaultDatabaseFileName()
{
    return QStringLiteral("hisdb.sqlite");
}

void HisDb::insertLoginDemoRows(HisConnection &connection, const DemoPasswordForms &forms)
{
    UnitOfWork::run([&connection, &forms] { HisDbInternal::insertLoginDemoRows(connection, forms); },
                    &connection);
}

void HisDb::insertDemoRows(HisConnection &connection)
{
    UnitOfWork::run(
        [&connection] {
            HisDbInternal::insertDemoRows(connection);
            HisDbInternal::insertReportDemoRows(connection);
        },
        &connection);
}

void HisDb::createDemoDatabase(const QString &dir, const DemoPasswordForms &forms)
{
    if (!QDir().mkpath(dir))
        throw std::runtime_error(QStringLiteral("cannot create the folder %1").arg(dir).toStdString());

    install(); // the demo rows take their input codes from the database functions
    HisConnection connection;
    connection.open(QDir(dir).filePath(defaultDatabaseFileName()));
    createSchema(connection);
    insertDemoRows(connection);
    if (forms.isSet())
        insertLoginDemoRows(connection, forms);
    connection.close();

    writeLoginIni(dir);
    if (forms.isSet())
        writeFirstLoginIni(dir, forms);
}
