#include "SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <unistd.h>
#include <utility>

namespace {

Q_LOGGING_CATEGORY(lcInstance, "ostrel.os.instance")

const QByteArray activateRequest = "activate\n";
constexpr int socketTimeoutMs = 1000;

// Where the lock and the socket of a name live, and what their names begin with: the user's runtime
// folder, which the session names (XDG_RUNTIME_DIR) and only the user may enter; without one, the
// temporary folder, which every user of the computer shares, the user's number in their names, so
// that the copy another user runs there holds names of its own.
std::pair<QString, QString> runtimeFolderAndName(const QString &name)
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (!folder.isEmpty())
            return {folder, name};
    }
    return {QDir::tempPath(), name + QStringLiteral("-%1").arg(::getuid())};
}

QString runtimeFile(const QString &name, const QString &suffix)
{
    const auto [folder, fileName] = runtimeFolderAndName(name);
    return QDir(folder).filePath(fileName + suffix);
}

} // namespace

SingleInstance::SingleInstance(const QString &name, QObject *parent) : QObject(parent), m_name(name)
{
}

SingleInstance::~SingleInstance()
{
    release();
}

QString SingleInstance::lockFilePath() const
{
    return runtimeFile(m_name, QStringLiteral(".lock"));
}

QString SingleInstance::socketPath() const
{
    return runtimeFile(m_name, QStringLiteral(".socket"));
}

bool SingleInstance::claim()
{
    if (claimed())
        return true;
    auto lock = std::make_unique<QLockFile>(lockFilePath());
    lock->setStaleLockTime(0); // a lock is stale only when its process is gone
    if (!lock->tryLock(0)) {
        if (lock->error() == QLockFile::LockFailedError)
            return false;
        // Without a lock file the rule cannot be kept: this copy goes on, holding nothing.
        qCWarning(lcInstance) << "Cannot create the lock file" << lockFilePath();
        return true;
    }
    // The socket of a copy that died is ours to replace now that we hold the lock.
    QLocalServer::removeServer(socketPath());
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(socketPath()))
        qCWarning(lcInstance) << "Cannot listen on" << socketPath() << server->errorString();
    connect(server, &QLocalServer::newConnection, this, [this, server] {
        while (QLocalSocket *socket = server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains(activateRequest.trimmed()))
                    emit activationRequested();
            });
        }
    });
    m_lock = std::move(lock);
    m_server = server;
    return true;
}

void SingleInstance::release()
{
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    if (m_lock) {
        m_lock->unlock();
        m_lock.reset();
    }
}

bool SingleInstance::activateRunningCopy() const
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(socketTimeoutMs))
        return false;
    socket.write(activateRequest);
    const bool written = socket.waitForBytesWritten(socketTimeoutMs);
    socket.disconnectFromServer();
    return written;
}
