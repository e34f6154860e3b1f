#include "HisDb.h"

#include "HisConnection.h"
#include "HisDbInternal.h"
#include "Query.h"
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

// Login.INI beside the database: the server key names the database file of this folder; the
// formal database is that file, the query database a copy of it.
void writeLoginIni(const QString &dir)
{
    writeSettingsFile(QDir(dir).filePath(QStringLiteral("Login.INI")),
                      QStringLiteral("[MAIN]\n"
                                     "SERVERNAME=%1\n"
                                     "ZSKSERVERNAME=%1\n"
                                     "CXKSERVERNAME=%2\n"
                                     "USERNAME=qv_Hospital\n"
                                     "LoginType=0\n")
                          .arg(HisDb::defaultDatabaseFileName(), HisDb::queryDatabaseFileName()));
}

// The query database: a copy of the demo database and its sequence store, unless the site has one.
void copyQueryDatabase(const QString &dir)
{
    const QDir folder(dir);
    for (const QString &suffix : {QString(), QStringLiteral("-seq")}) {
        const QString from = folder.filePath(HisDb::defaultDatabaseFileName() + suffix);
        const QString to = folder.filePath(HisDb::queryDatabaseFileName() + suffix);
        if (!QFileInfo::exists(from) || QFileInfo::exists(to))
            continue;
        if (!QFile::copy(from, to))
            throw std::runtime_error(QStringLiteral("cannot copy %1 to %2").arg(from, to).toStdString());
    }
}

// Two skins of the demo in the folder "skins" (the format is told in docs/skins.md).
void writeDemoSkins(const QString &dir)
{
    const QDir folder(QDir(dir).filePath(QStringLiteral("skins")));
    if (!QDir().mkpath(folder.path()))
        throw std::runtime_error(
            QStringLiteral("cannot create the folder %1").arg(folder.path()).toStdString());
    writeSettingsFile(folder.filePath(QStringLiteral("蓝色经典.skn")),
                      QStringLiteral("; Ostrel skin: Qt style, palette colours, optional style sheet\n"
                                     "[Skin]\n"
                                     "Name=蓝色经典\n"
                                     "Style=Fusion\n"
                                     "[Palette]\n"
                                     "Window=#dce6f2\n"
                                     "WindowText=#10243e\n"
                                     "Base=#ffffff\n"
                                     "AlternateBase=#eef3fa\n"
                                     "Button=#c5d7ee\n"
                                     "ButtonText=#10243e\n"
                                     "Highlight=#2f6db5\n"
                                     "HighlightedText=#ffffff\n"));
    writeSettingsFile(folder.filePath(QStringLiteral("夜间.skn")),
                      QStringLiteral("; Ostrel skin: Qt style, palette colours, optional style sheet\n"
                                     "[Skin]\n"
                                     "Name=夜间\n"
                                     "Style=Fusion\n"
                                     "StyleSheet=QToolTip { color: #f0f0f0; background-color: #2b2b2b; "
                                     "border: 1px solid #5a5a5a; }\n"
                                     "[Palette]\n"
                                     "Window=#353535\n"
                                     "WindowText=#f0f0f0\n"
                                     "Base=#252525\n"
                                     "AlternateBase=#353535\n"
                                     "Text=#f0f0f0\n"
                                     "Button=#454545\n"
                                     "ButtonText=#f0f0f0\n"
                                     "Highlight=#2a82da\n"
                                     "HighlightedText=#000000\n"
                                     "ToolTipBase=#2b2b2b\n"
                                     "ToolTipText=#f0f0f0\n"));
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
    HisDbInternal::registerMasterDataProcedures();
    HisDbInternal::registerAssetProcedures();
    HisDbInternal::registerReportProcedures();
    HisDbInternal::registerDepreciationProcedures();
    HisDbInternal::registerLedgerProcedures();
    HisDbInternal::registerEventProcedures();
    HisConnection::addExtension(QStringLiteral("hisdb"), [](HisConnection &connection) {
        HisDbInternal::registerFunctions(connection.handle());
        HisDbInternal::registerStockFunctions(connection);
        HisDbInternal::createSessionWorkTables(connection);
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
            HisDbInternal::createLedgerSchema(connection);
            HisDbInternal::createEventSchema(connection);
        },
        &connection);
}

QString HisDb::defaultDatabaseFileName()
{
    return QStringLiteral("hisdb.sqlite");
}

QString HisDb::queryDatabaseFileName()
{
    return QStringLiteral("hisdb-cx.sqlite");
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

void HisDb::insertLedgerDemoRows(HisConnection &connection)
{
    UnitOfWork::run([&connection] { HisDbInternal::insertLedgerDemoRows(connection); }, &connection);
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
    insertLedgerDemoRows(connection);
    if (forms.isSet())
        insertLoginDemoRows(connection, forms);
    connection.close();

    copyQueryDatabase(dir);
    writeLoginIni(dir);
    writeDemoSkins(dir);
    if (forms.isSet())
        writeFirstLoginIni(dir, forms);
}

void HisDbInternal::addColumnsIfMissing(HisConnection &connection, const AddedColumn *columns, size_t count)
{
    QHash<QString, QStringList> known;
    for (size_t i = 0; i < count; ++i) {
        const AddedColumn &added = columns[i];
        const QString table = QString::fromLatin1(added.table);
        if (!known.contains(table)) {
            Query query(&connection);
            query.SetSQL(QStringLiteral("select * from %1 where 1=0").arg(table));
            query.Open();
            known.insert(table, query.fieldNames());
        }
        const QString column = QString::fromLatin1(added.column);
        if (known.value(table).contains(column, Qt::CaseInsensitive))
            continue;
        connection.execScript(
            QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, column, QLatin1String(added.type)));
        known[table].append(column);
    }
}
