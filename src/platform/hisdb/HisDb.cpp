/*
 * Sets up the HIS database and its demo folder. install registers the procedures of each subsystem
 * once per process, plus a "hisdb" connection extension that adds functions and session work
 * tables. createSchema builds every table and view as one unit of work, and the insert methods
 * load demo rows, each in its own unit of work. createServerDatabase and createDemoDatabase chain
 * these steps for a server service or a local SQLite folder. In the folder, the helpers of the
 * anonymous namespace then add the query copy, settings, skins and report definitions, writing
 * each file only when it is absent.
 */
#include "HisDb.h"
#include "ServerDialect.h"

#include "HisConnection.h"
#include "HisDbInternal.h"
#include "IniFile.h"
#include "OracleFunctions.h"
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
    // Any existing file is left untouched, whatever its content, so running the demo setup again
    // never overwrites a site's edits.
    if (QFileInfo::exists(path))
        return; // a site's own settings are kept
    QFile file(path);
    // A failed open raises std::runtime_error carrying the path and Qt's error string.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        throw std::runtime_error(
            QStringLiteral("cannot write %1: %2").arg(path, file.errorString()).toStdString());
    const QByteArray bytes = text.toUtf8();
    // A short write or a failed flush raises the same error as a failed open.
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw std::runtime_error(
            QStringLiteral("cannot write %1: %2").arg(path, file.errorString()).toStdString());
}

// Login.INI beside the database: the server key names the database file of this folder; the
// formal database is that file, the query database a copy of it.
void writeLoginIni(const QString &dir)
{
    // SERVERNAME and ZSKSERVERNAME both take %1, the demo database file, and CXKSERVERNAME takes
    // %2, the query copy. With the names below that gives hisdb.sqlite and hisdb-cx.sqlite.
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
    // Two passes: the empty suffix copies the database file itself, and "-seq" copies its
    // companion, e.g. hisdb.sqlite-seq to hisdb-cx.sqlite-seq.
    for (const QString &suffix : {QString(), QStringLiteral("-seq")}) {
        const QString from = folder.filePath(HisDb::defaultDatabaseFileName() + suffix);
        const QString to = folder.filePath(HisDb::queryDatabaseFileName() + suffix);
        // A missing source, such as an absent -seq file, is skipped without error. An existing
        // target is kept, so the copy happens at most once per file.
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
    // mkpath also returns true when the folder already exists, so a second run does not fail here.
    if (!QDir().mkpath(folder.path()))
        throw std::runtime_error(
            QStringLiteral("cannot create the folder %1").arg(folder.path()).toStdString());
    // Each skin goes through writeSettingsFile, so a site's edited skin of the same file name
    // stays.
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
    // Unlike the first skin, this one also sets Text, the tool tip colours and a style sheet.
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
    // Existence is checked through IniFile rather than writeSettingsFile, with the same rule: an
    // existing file is kept.
    IniFile firstLogin(QDir(dir).filePath(QStringLiteral("FirstLogin.INI")));
    if (firstLogin.exists())
        return; // a site's own settings are kept
    // the bootstrap account's password, enciphered: for the owner's eyes only
    firstLogin.restrictToOwner();
    // Name and password are each enciphered with encryptSalted, given different first arguments,
    // "first" and "pass".
    firstLogin.writeString(QStringLiteral("MAIN"), QStringLiteral("FirstName"),
                           forms.encryptSalted(QStringLiteral("first"), HisDb::DemoBootstrapName));
    firstLogin.writeString(QStringLiteral("MAIN"), QStringLiteral("FirstPass"),
                           forms.encryptSalted(QStringLiteral("pass"), HisDb::DemoBootstrapPassword));
}

// Example report definitions of the asset cards, bar codes, labels and the value change report, in
// the format of docs/report-definition.md, for the site to lay out its own.
void writeDemoReportDefinitions(const QString &dir)
{
    // Pairs each file name with its definition text. Both are UTF-8 literals, which hold Chinese
    // characters.
    const struct
    {
        const char *file;
        const char *text;
    } files[] = {
        {"卡片FR3.fr3", R"(# 固定资产卡片: one card a page
report 固定资产卡片
page 180 104
margins 10 10 10 10
font 宋体 9
band detail 84 page
memo MemoYYMC 0 0 160 6 align=center
text 0 6 160 8 size=14 bold align=center | 固定资产卡片
cell 0 16 80 7 | 分类名称: [frxDBDataset1.SBLBMC]
cell 80 16 80 7 | 档案编号: [frxDBDataset1.DAH000]
cell 0 23 80 7 | 资产名称: [frxDBDataset1.SBMC00]
cell 80 23 80 7 | 购置日期: [frxDBDataset1.RZRQZW]
cell 0 30 80 7 | 规格: [frxDBDataset1.GG0000]
cell 80 30 80 7 | 型号: [frxDBDataset1.XH0000]
cell 0 37 80 7 | 使用部门: [frxDBDataset1.BMMC00]
cell 80 37 80 7 | 现状: [frxDBDataset1.SYZTMC]
cell 0 44 80 7 | 交用日期: [frxDBDataset1.QYRQZW]
cell 80 44 80 7 format=,0.00 | 金额: [frxDBDataset1.YZ0000]
cell 0 51 160 7 | 存放地点: [frxDBDataset1.CFDDMC]
cell 0 58 160 7 | 摘要: [frxDBDataset1.BZ0000]
)"},
        {"卡片条码.fr3", R"(# 卡片条码: one bar code label a page, Code 128 of the card number
report 卡片条码
page 70 40
margins 3 3 3 3
font 宋体 8
band detail 34 page
memo MemoYYMC 0 0 64 5 align=center
text 0 5 64 5 align=center | [frxDBDataset1.SBMC00]
barcode 2 11 60 22 type=code128 | [frxDBDataset1.DAH000]
)"},
        {"标签FR3.fr3", R"(# 资产标签: name, card, department and the bar code
report 资产标签
page 80 50
margins 3 3 3 3
font 宋体 8
band detail 44 page
text 0 0 74 6 size=10 bold align=center | 固定资产标签
text 0 6 74 5 | 名称: [frxDBDataset1.SBMC00]
text 0 11 74 5 | 规格型号: [frxDBDataset1.GGXH00]
text 0 16 74 5 | 使用部门: [frxDBDataset1.BMMC00]
text 0 21 74 5 | 启用日期: [frxDBDataset1.QYRQZW]
barcode 2 27 70 16 | [frxDBDataset1.DAH000]
)"},
        {"资产增减变动情况表.fr3", R"(# 资产增减变动情况表 of one record
report 资产增减变动情况表
font 宋体 10
band detail 90 page
memo MemoYYMC 0 0 190 8 size=14 bold align=center
text 0 9 190 8 size=14 bold align=center | 资产增减变动情况表
cell 0 20 95 8 | 卡片号: [frxDBDataset1.DAH000]
cell 95 20 95 8 | 资产名称: [frxDBDataset1.SBMC00]
cell 0 28 95 8 format=,0.00 | 原始原值: [frxDBDataset1.YSZ000]
cell 95 28 95 8 | 增减方式: [frxDBDataset1.JDMC00]
cell 0 36 95 8 | 原使用年限: [frxDBDataset1.YSNX00]
cell 95 36 95 8 | 变动后年限: [frxDBDataset1.XGNX00]
cell 0 44 95 8 format=,0.00 | 变动后原值: [frxDBDataset1.XYZ000]
cell 95 44 95 8 | 原月折旧率: [frxDBDataset1.YYZJL0]
cell 0 52 95 8 | 新月折旧率: [frxDBDataset1.XYZJL0]
cell 95 52 95 8 | 调整原因: [frxDBDataset1.XGYY00]
cell 0 60 190 8 | 备注: [frxDBDataset1.TZBZ00]
)"},
    };
    // Names and texts are decoded from UTF-8 before use. Each file goes through writeSettingsFile,
    // so a site's own layout of the same name is kept.
    for (const auto &f : files)
        writeSettingsFile(QDir(dir).filePath(QString::fromUtf8(f.file)), QString::fromUtf8(f.text));
}

} // namespace

void HisDb::install()
{
    // The flag is set only after all registrations succeed, so if one throws, a later call starts
    // over from the first registration.
    static bool installed = false;
    if (installed)
        return;
    // Process-wide registrations, one per subsystem, made before any connection needs them.
    HisDbInternal::registerProcedures();
    HisDbInternal::registerStockProcedures();
    HisDbInternal::registerMasterDataProcedures();
    HisDbInternal::registerAssetProcedures();
    HisDbInternal::registerReportProcedures();
    HisDbInternal::registerDepreciationProcedures();
    HisDbInternal::registerLedgerProcedures();
    HisDbInternal::registerDistributionProcedures();
    HisDbInternal::registerSummaryProcedures();
    HisDbInternal::registerMonthEndProcedures();
    HisDbInternal::registerEventProcedures();
    // For a connection that is not a server, the callback registers the scalar functions on the
    // raw handle and the stock functions on the connection. Every connection, server or not, gets
    // the session work tables.
    HisConnection::addExtension(QStringLiteral("hisdb"), [](HisConnection &connection) {
        // On the database server the functions are the schema's own (createSchema).
        if (!connection.isServer()) {
            HisDbInternal::registerFunctions(connection.handle());
            HisDbInternal::registerStockFunctions(connection);
        }
        HisDbInternal::createSessionWorkTables(connection);
    });
    installed = true;
}

void HisDb::createSchema(HisConnection &connection)
{
    // A database file of an earlier version: its text columns take the hospital's order.
    if (!connection.isServer() && !connection.inTransaction()) {
        // Only for a local file outside a transaction: the raw handle is mended first, then the
        // empty script is run so that later statements are prepared against the mended columns.
        OracleFunctions::mendTextColumns(connection.handle());
        connection.execScript(QString()); // forgets the statements prepared before
    }
    // All creation steps run as one UnitOfWork on this connection, in the order below. Each later
    // schema may refer to earlier ones.
    UnitOfWork::run(
        [&connection] {
            HisDbInternal::createShellSchema(connection);
            HisDbInternal::createPrintingSchema(connection);
            HisDbInternal::createMasterDataSchema(connection);
            HisDbInternal::createAssetsSchema(connection);
            HisDbInternal::createStockSchema(connection);
            HisDbInternal::createStockTransferSchema(connection);
            // the events' tables before the ledgers' views that read them (the server checks a
            // view's tables when it is made)
            HisDbInternal::createEventSchema(connection);
            HisDbInternal::createLedgerSchema(connection);
            HisDbInternal::createLengthChecks(connection);
            // Server-only objects come last, after every table and view they could depend on.
            if (connection.isServer())
                HisDbInternal::createServerObjects(connection);
        },
        &connection);
}

QString HisDb::defaultDatabaseFileName()
{
    // A bare file name; callers join it with the folder, as createDemoDatabase and the helpers
    // above do.
    return QStringLiteral("hisdb.sqlite");
}

QString HisDb::queryDatabaseFileName()
{
    return QStringLiteral("hisdb-cx.sqlite");
}

void HisDb::insertLoginDemoRows(HisConnection &connection, const DemoPasswordForms &forms)
{
    // Each insert method wraps its HisDbInternal counterpart in its own UnitOfWork, so one
    // subsystem's rows are committed apart from another's.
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

void HisDb::insertLedgerDemoRows(HisConnection &connection, bool withStatisticsRecords)
{
    UnitOfWork::run(
        [&connection, withStatisticsRecords] {
            // withStatisticsRecords is captured by value. insertEveryDemoRow passes no argument
            // here, so the declaration's default applies.
            HisDbInternal::insertLedgerDemoRows(connection, withStatisticsRecords);
        },
        &connection);
}

void HisDb::insertSummaryDemoRows(HisConnection &connection)
{
    UnitOfWork::run([&connection] { HisDbInternal::insertSummaryDemoRows(connection); }, &connection);
}

void HisDb::insertEventDemoRows(HisConnection &connection)
{
    UnitOfWork::run([&connection] { HisDbInternal::insertEventDemoRows(connection); }, &connection);
}

// The demo rows of every subsystem, in the order they build on each other, on either engine.
static void insertEveryDemoRow(HisConnection &connection, const HisDb::DemoPasswordForms &forms)
{
    // Base rows first, then ledgers, summaries and events that build on them. Login rows are added
    // only when password forms are set.
    HisDb::insertDemoRows(connection);
    HisDb::insertLedgerDemoRows(connection);
    HisDb::insertSummaryDemoRows(connection);
    HisDb::insertEventDemoRows(connection);
    if (forms.isSet())
        HisDb::insertLoginDemoRows(connection, forms);
}

void HisDb::createServerDatabase(const QString &service, bool empty, const DemoPasswordForms &forms,
                                 const ServerAccounts *accounts, const SiteAdministrator *administrator)
{
    // Registers procedures and the connection extension before the connection below is opened.
    install();
    // With a null accounts pointer, every account step is skipped: creation, acting as owner and
    // granting first-stage rights.
    if (accounts)
        HisDbInternal::createServerAccounts(service, *accounts);
    HisConnection connection;
    connection.openServer(service);
    if (accounts)
        HisDbInternal::actAsSchemaOwner(connection, *accounts);
    // The dialect is installed before createSchema, so the schema is built through it.
    ServerDialect::install(connection);
    createSchema(connection);
    // Rights are granted after createSchema, once the objects they cover exist.
    if (accounts)
        HisDbInternal::grantFirstStageRights(connection, *accounts, forms);
    // The demo's rows first: the site's office and store room are the demo's own departments where
    // they have the same names, not a second department of the name beside each.
    if (!empty)
        insertEveryDemoRow(connection, forms);
    // The administrator is added in its own unit of work, whether or not demo rows were inserted.
    if (administrator)
        addSiteAdministrator(connection, *administrator, forms);
}

void HisDb::addSiteAdministrator(HisConnection &connection, const SiteAdministrator &administrator,
                                 const DemoPasswordForms &forms)
{
    UnitOfWork::run([&] { HisDbInternal::addSiteAdministrator(connection, administrator, forms); },
                    &connection);
}

void HisDb::createDemoDatabase(const QString &dir, const DemoPasswordForms &forms)
{
    // The folder is created, or kept if it exists, before the database file is opened inside it.
    if (!QDir().mkpath(dir))
        throw std::runtime_error(QStringLiteral("cannot create the folder %1").arg(dir).toStdString());

    // The demo rows need the registered functions, which reach the local connection through the
    // hisdb extension.
    install(); // the demo rows take their input codes from the database functions
    HisConnection connection;
    connection.open(QDir(dir).filePath(defaultDatabaseFileName()));
    createSchema(connection);
    insertEveryDemoRow(connection, forms);
    // The connection is closed before copyQueryDatabase, so the copy takes the finished file.
    connection.close();

    copyQueryDatabase(dir);
    writeLoginIni(dir);
    writeDemoSkins(dir);
    writeDemoReportDefinitions(dir);
    // FirstLogin.INI is written under the same condition as the login demo rows, so its account
    // exists only when those rows do.
    if (forms.isSet())
        writeFirstLoginIni(dir, forms);
}

void HisDbInternal::addColumnsIfMissing(HisConnection &connection, const AddedColumn *columns, size_t count)
{
    // Caches each table's field names, so each table is queried once however many columns it gets.
    QHash<QString, QStringList> known;
    for (size_t i = 0; i < count; ++i) {
        const AddedColumn &added = columns[i];
        const QString table = QString::fromLatin1(added.table);
        if (!known.contains(table)) {
            Query query(&connection);
            // "where 1=0" returns no rows but still yields the column names.
            query.SetSQL(QStringLiteral("select * from %1 where 1=0").arg(table));
            query.Open();
            known.insert(table, query.fieldNames());
        }
        const QString column = QString::fromLatin1(added.column);
        // The comparison ignores case, so a column already present in any letter case is not added
        // again.
        if (known.value(table).contains(column, Qt::CaseInsensitive))
            continue;
        connection.execScript(
            QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, column, QLatin1String(added.type)));
        // The new name is recorded, so a repeat of the same column later in the array is skipped
        // rather than altered twice.
        known[table].append(column);
    }
}
