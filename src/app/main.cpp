#include "AllWindows.h"
#include "ApplicationState.h"
#include "Ciphers.h"
#include "HisApplication.h"
#include "HisDb.h"
#include "IniFile.h"
#include "ServerService.h"
#include "PasswordRule.h"
#include "ReportFonts.h"
#include "RunApplication.h"
#include "ShellServices.h"
#include "ShellWindows.h"
#include "Unit_Tpl_Preview.h"
#include "hisPrivate.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <exception>
#include <optional>
#include <string>

#include <termios.h>
#include <unistd.h>

namespace {

// `ostrel --init-db DIR`: the demo database, its users and the workstation's files in DIR.
// `ostrel --init-db SERVICE [--empty] [--schema-user NAME] [--bootstrap-user NAME]
// [--first-login FILE] [--admin BADGE [--admin-name NAME] [--office NAME] [--store-room NAME]
// [--hospital NAME]]`: the two accounts and the schema on the database server, with the demo rows
// unless --empty; FILE receives the bootstrap account as the workstations' FirstLogin.INI keeps it;
// --admin adds the site's first rows (HisDb::SiteAdministrator). The service's account is the
// server's administrator. The passwords are settings of the environment (OSTREL_SCHEMA_PASSWORD,
// OSTREL_BOOTSTRAP_PASSWORD, OSTREL_ADMIN_PASSWORD), never arguments, which every user of the
// computer can list; unset, the accounts' are the demo's, and the administrator's is asked for on
// the terminal.
struct InitOptions
{
    QString target;
    bool empty = false;
    HisDb::ServerAccounts accounts;
    bool accountsNamed = false;
    QString firstLoginFile;
    std::optional<HisDb::SiteAdministrator> administrator;
};

// The options that describe the site's first rows, and where each goes.
QString *administratorOption(HisDb::SiteAdministrator &administrator, const QString &option)
{
    if (option == QLatin1String("--admin-name"))
        return &administrator.name;
    if (option == QLatin1String("--office"))
        return &administrator.office;
    if (option == QLatin1String("--store-room"))
        return &administrator.storeRoom;
    if (option == QLatin1String("--hospital"))
        return &administrator.hospital;
    return nullptr;
}

std::optional<InitOptions> readInitOptions(const QStringList &args)
{
    InitOptions options;
    if (args.isEmpty() || args.first().startsWith(QLatin1String("--")))
        return std::nullopt;
    options.target = args.first();
    HisDb::SiteAdministrator administrator;
    administrator.name = QStringLiteral("系统管理员");
    bool administratorNamed = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (QString *field = administratorOption(administrator, arg); field && i + 1 < args.size()) {
            *field = args.at(++i);
            administratorNamed = true;
        } else if (arg == QLatin1String("--admin") && i + 1 < args.size()) {
            administrator.badge = args.at(++i);
            options.administrator = administrator;
        } else if (arg == QLatin1String("--empty")) {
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
    if (administratorNamed && !options.administrator)
        return std::nullopt; // the first rows' names go with --admin
    if (options.administrator) {
        const QString badge = options.administrator->badge;
        options.administrator = administrator;
        options.administrator->badge = badge;
    }
    if (qEnvironmentVariableIsSet("OSTREL_SCHEMA_PASSWORD"))
        options.accounts.schemaPassword = qEnvironmentVariable("OSTREL_SCHEMA_PASSWORD");
    if (qEnvironmentVariableIsSet("OSTREL_BOOTSTRAP_PASSWORD"))
        options.accounts.bootstrapPassword = qEnvironmentVariable("OSTREL_BOOTSTRAP_PASSWORD");
    return options;
}

// The administrator's password: OSTREL_ADMIN_PASSWORD, else typed twice on the terminal without
// being shown. Empty when there is neither (no terminal) or the two differ.
QString administratorPassword()
{
    if (qEnvironmentVariableIsSet("OSTREL_ADMIN_PASSWORD"))
        return qEnvironmentVariable("OSTREL_ADMIN_PASSWORD");
    if (!isatty(STDIN_FILENO))
        return QString();
    auto typed = [](const char *prompt) {
        QTextStream(stderr) << prompt << Qt::flush;
        termios before{};
        tcgetattr(STDIN_FILENO, &before);
        termios hidden = before;
        hidden.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &hidden);
        const QString line = QTextStream(stdin).readLine();
        tcsetattr(STDIN_FILENO, TCSANOW, &before);
        QTextStream(stderr) << '\n';
        return line;
    };
    const QString password = typed("The administrator's password: ");
    return typed("The same password again: ") == password ? password : QString();
}

// FirstLogin.INI with the bootstrap account, enciphered. Raises std::runtime_error when the file
// cannot be written.
void writeFirstLogin(const QString &path, const HisDb::ServerAccounts &accounts)
{
    IniFile firstLogin(path);
    firstLogin.restrictToOwner();
    firstLogin.writeString(QStringLiteral("MAIN"), QStringLiteral("FirstName"),
                           EncryptSalted(QStringLiteral("first"), accounts.bootstrapUser));
    firstLogin.writeString(QStringLiteral("MAIN"), QStringLiteral("FirstPass"),
                           EncryptSalted(QStringLiteral("pass"), accounts.bootstrapPassword));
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
                 !options.empty          ? QStringLiteral(", the demo rows")
                 : options.administrator ? QStringLiteral(", no demo rows")
                                         : QStringLiteral(", no rows"),
                 options.accounts.bootstrapUser.trimmed().toLower());
    if (demoPasswords)
        line +=
            QStringLiteral(" (the demo's passwords: set OSTREL_SCHEMA_PASSWORD and OSTREL_BOOTSTRAP_PASSWORD "
                           "for a real site)");
    if (!options.firstLoginFile.isEmpty())
        line += QStringLiteral("; the workstations' FirstLogin.INI: %1")
                    .arg(QFileInfo(options.firstLoginFile).absoluteFilePath());
    if (options.administrator)
        line += QStringLiteral("; the administrator %1 (%2) at %3 and the store room %4, with every module")
                    .arg(options.administrator->badge, options.administrator->name,
                         options.administrator->office, options.administrator->storeRoom);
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
            // Everything that may fail without the server is done before the server is touched.
            std::optional<HisDb::SiteAdministrator> administrator = options.administrator;
            if (administrator) {
                administrator->password = administratorPassword();
                if (administrator->password.isEmpty())
                    throw std::runtime_error("the administrator's password is missing: set "
                                             "OSTREL_ADMIN_PASSWORD, or type it twice alike on a terminal");
                // The login's password field could never type it.
                const QString refused = PasswordRules::RefusedChar(administrator->password);
                if (!refused.isEmpty())
                    throw std::runtime_error(
                        QStringLiteral("the administrator's password holds \"%1\", which the "
                                       "login does not take: a password holds the characters "
                                       "! to ~ but \" ' and \\")
                            .arg(refused)
                            .toStdString());
            }
            if (!options.firstLoginFile.isEmpty())
                writeFirstLogin(options.firstLoginFile, options.accounts);
            try {
                HisDb::createServerDatabase(options.target, options.empty, forms, &options.accounts,
                                            administrator ? &*administrator : nullptr);
            } catch (const std::exception &e) {
                throw std::runtime_error(std::string(e.what()) +
                                         "\nostrel: what was made stays and nothing is lost: run the same "
                                         "command again to finish");
            }
            QTextStream(stdout) << madeOnServer(options) << '\n';
        } else if (options.empty || options.accountsNamed || options.administrator)
            throw std::runtime_error("--empty, the accounts and --admin go with a database server's service");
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
                                   "              [--admin BADGE [--admin-name NAME] [--office NAME] "
                                   "[--store-room NAME] [--hospital NAME]]\n"
                                   "       (passwords: OSTREL_SCHEMA_PASSWORD, OSTREL_BOOTSTRAP_PASSWORD, "
                                   "OSTREL_ADMIN_PASSWORD)\n";
            return 2;
        }
        return initDatabase(*options);
    }

    HisApplication app(argc, argv);
    InitSysEnvironment();
    // The windows name Windows fonts (宋体 and the like), resolved as on the printed pages.
    ReportFonts::install();
    HisDb::install();
    ShellServices.RegisterWindowClasses = RegisterAllWindows;
    InstallShellServices(ShellServices);
    ShellServices.ShowTemplatePreview = [](int templateId) { ShowTemplatePreview(templateId); };
    RunApplication();
    return ApplicationExitStatus();
}
