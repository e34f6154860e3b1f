#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;

// One running copy of the program per user and name: a lock file in the user's runtime folder
// marks the running copy, and a local socket beside it lets a later copy ask the running one to
// come to the front before it ends itself. Where the session names no runtime folder, both lie in
// the temporary folder that all users share, named for the user.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString &name, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Claims the name for this process. False when another running copy holds it; a lock left
    // behind by a copy that died is taken over. When no lock file can be made at all the result
    // is true, with nothing held (claimed() is false).
    bool claim();
    bool claimed() const { return m_server != nullptr; }
    // Gives the name up (also done by the destructor).
    void release();

    // Asks the copy that holds the name to show its window. False when none answers.
    bool activateRunningCopy() const;

    QString lockFilePath() const;
    QString socketPath() const;

signals:
    // A later copy asked this one to show its window.
    void activationRequested();

private:
    QString m_name;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};
