#include "Ciphers.h"
#include "HisDb.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>
#include <cstring>
#include <exception>

// `ostrel --init-db DIR`: creates the demo database; needs no display.
static int initDatabase(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int at = args.indexOf(QStringLiteral("--init-db"));
    if (at + 1 >= args.size()) {
        QTextStream(stderr) << "usage: ostrel --init-db DIR\n";
        return 2;
    }
    try {
        HisDb::install();
        HisDb::DemoPasswordForms forms;
        forms.hashUserPassword = [](qint64 employee, const QString &password) {
            return HashUserPassword(employee, password);
        };
        forms.encryptSalted = [](const QString &salt, const QString &text) { return EncryptSalted(salt, text); };
        HisDb::createDemoDatabase(args.at(at + 1), forms);
    } catch (const std::exception &e) {
        QTextStream(stderr) << "ostrel: " << QString::fromUtf8(e.what()) << '\n';
        return 1;
    }
    return 0;
}

int main(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--init-db") == 0)
            return initDatabase(argc, argv);
    QApplication app(argc, argv);
    return 0;
}
