#include "AssetWindows.h"
#include "Ciphers.h"
#include "HisApplication.h"
#include "HisDb.h"
#include "IniFile.h"
#include "ServerService.h"
#include "LedgerWindows.h"
#include "MasterDataWindows.h"
#include "PrintingWindows.h"
#include "ReportFonts.h"
#include "ApplicationState.h"
#include "RunApplication.h"
#include "ShellServices.h"
#include "ShellWindows.h"
#include "StockWindows.h"
#include "Unit_Tpl_Preview.h"
#include "WindowRegistry.h"
#include "hisPrivate.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <exception>
#include <optional>

namespace {

// The working windows of the subsystems, registered for opening by name: each subsystem adds
// its registration function here as its windows come.
void registerWindowClasses(WindowRegistry &registry)
{
    RegisterShellWindows(registry);
    RegisterPrintingWindows(registry);
    RegisterStockWindows(registry);
    RegisterMasterDataWindows(registry);
    RegisterAssetWindows(registry);
    RegisterLedgerWindows(registry);
}

// `ostrel --init-db DIR`: the demo database, its users and the workstation's files in DIR.
// `ostrel --init-db SERVICE [--empty] [--schema-user NAME] [--bootstrap-user NAME]
// [--first-login FILE]`: the two accounts and the schema on the database server, with the demo rows
// unless --empty; FILE receives the bootstrap account as the workstations' FirstLogin.INI keeps it.
// The service's account is the server's administrator. The accounts' passwords are settings of the
// environment (OSTREL_SCHEMA_PASSWORD, OSTREL_BOOTSTRAP_PASSWORD), never arguments, which every user
// of the computer can list; unset, they are the demo's.
struct InitOptions
{
    QString target;
    bool empty = false;
    HisDb::ServerAccounts accounts;
    bool accountsNamed = false;
    QString firstLoginFile;
};

std::optional<InitOptions> readInitOptions(const QStringList &args)
{
    InitOptions options;
    if (args.isEmpty() || args.first().startsWith(QLatin1String("--")))
        return std::nullopt;
    options.target = args.first();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--empty")) {
            options.empty = true;
        } else if ((arg == QLatin1String("--schema-user") || arg == QLatin1String("--bootstrap-user")) &&
                   i + 1 < args.size()) {
            (arg == QLatin1String("--schema-user") ? options.accounts.schemaUser
                                                   : options.accounts.bootstrapUser) = args.at(++i);
            options.accountsNamed = true;
        } else if (arg == QLatin1String("--first-login") && i + 1 < args.size()) {
            options.firstLoginFile = args.at(++i);
            options.accountsNamed = true;
        } else {
            return std::nullopt;
        }
    }
    if (qEnvironmentVariableIsSet("OSTREL_SCHEMA_PASSWORD"))
        options.accounts.schemaPassword = qEnvironmentVariable("OSTREL_SCHEMA_PASSWORD");
    if (qEnvironmentVariableIsSet("OSTREL_BOOTSTRAP_PASSWORD"))
        options.accounts.bootstrapPassword = qEnvironmentVariable("OSTREL_BOOTSTRAP_PASSWORD");
    return options;
}

// What `--init-db SERVICE` made, in one line (the passwords never).
QString madeOnServer(const InitOptions &options)
{
    const QString owner = options.accounts.schemaUser.trimmed().toLower();
    const bool demoPasswords = !qEnvironmentVariableIsSet("OSTREL_SCHEMA_PASSWORD") ||
                               !qEnvironmentVariableIsSet("OSTREL_BOOTSTRAP_PASSWORD");
    QString line =
        QStringLiteral("ostrel: on %1: schema owner %2 with its schema %2 (tables, views, sequences, "
                       "server functions%3), bootstrap account %4")
            .arg(options.target, owner,
                 options.empty ? QStringLiteral(", no rows") : QStringLiteral(", the demo rows"),
                 options.accounts.bootstrapUser.trimmed().toLower());
    if (demoPasswords)
        line +=
            QStringLiteral(" (the demo's passwords: set OSTREL_SCHEMA_PASSWORD and OSTREL_BOOTSTRAP_PASSWORD "
                           "for a real site)");
    if (!options.firstLoginFile.isEmpty())
        line += QStringLiteral("; the workstations' FirstLogin.INI: %1")
                    .arg(QFileInfo(options.firstLoginFile).absoluteFilePath());
    return line;
}

int initDatabase(const InitOptions &options)
{
    try {
        HisDb::install();
        HisDb::DemoPasswordForms forms;
        forms.hashUserPassword = [](qint64 employee, const QString &password) {
            return HashUserPassword(employee, password);
        };
        forms.encryptSalted = [](const QString &salt, const QString &text) {
            return EncryptSalted(salt, text);
        };
        if (ServerService::isService(options.target)) {
            HisDb::createServerDatabase(options.target, options.empty, forms, &options.accounts);
            if (!options.firstLoginFile.isEmpty()) {
                IniFile firstLogin(options.firstLoginFile);
                firstLogin.writeString(
                    QStringLiteral("MAIN"), QStringLiteral("FirstName"),
                    EncryptSalted(QStringLiteral("first"), options.accounts.bootstrapUser));
                firstLogin.writeString(
                    QStringLiteral("MAIN"), QStringLiteral("FirstPass"),
                    EncryptSalted(QStringLiteral("pass"), options.accounts.bootstrapPassword));
            }
            QTextStream(stdout) << madeOnServer(options) << '\n';
        } else if (options.empty || options.accountsNamed)
            throw std::runtime_error("--empty and the accounts go with a database server's service");
        else
            HisDb::createDemoDatabase(options.target, forms);
    } catch (const std::exception &e) {
        QTextStream(stderr) << "ostrel: " << QString::fromUtf8(e.what()) << '\n';
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // The database tool needs no windows (and no display).
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--init-db") != 0)
            continue;
        QCoreApplication tool(argc, argv);
        const std::optional<InitOptions> options = readInitOptions(tool.arguments().mid(i + 1));
        if (!options) {
            QTextStream(stderr) << "usage: ostrel --init-db DIR\n"
                                   "       ostrel --init-db SERVICE [--empty] [--schema-user NAME] "
                                   "[--bootstrap-user NAME] [--first-login FILE]\n"
                                   "       (passwords: OSTREL_SCHEMA_PASSWORD, OSTREL_BOOTSTRAP_PASSWORD)\n";
            return 2;
        }
        return initDatabase(*options);
    }

    HisApplication app(argc, argv);
    InitSysEnvironment();
    // The windows name Windows fonts (宋体 and the like), resolved as on the printed pages.
    ReportFonts::install();
    HisDb::install();
    ShellServices.RegisterWindowClasses = registerWindowClasses;
    InstallShellServices(ShellServices);
    ShellServices.ShowTemplatePreview = [](int templateId) { ShowTemplatePreview(templateId); };
    RunApplication();
    return ApplicationExitStatus();
}
