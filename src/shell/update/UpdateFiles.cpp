/*
 * Decides which files an update folder brings into the program folder, and installs them so that a
 * failure leaves the old files in place. ReadFileList reads the system's names and digests from
 * the list file. PlanFor keeps the names whose stamps differ. CheckPlan and Install test each name
 * against both folders and against its SHA-256 digest. Install copies every file into the work
 * folder, writes a journal marked applying, moves each old file into the backup and each staged
 * copy into place, then marks the journal committed and deletes the work folder.
 * RecoverInterruptedUpdate runs at the start of every Install and undoes any leftover installation
 * that never reached committed.
 */
#include "UpdateFiles.h"

#include "FileLookup.h"
#include "IniFile.h"
#include "TextUtil.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>
#include <filesystem>

#include <nettle/sha2.h>

namespace UpdateFiles {

namespace {

Q_LOGGING_CATEGORY(lcUpdate, "ostrel.update")

const QString journalName = QStringLiteral("journal");
const QString stagedName = QStringLiteral("staged");
const QString backupName = QStringLiteral("backup");
// The journal is this header line, then the state line, then one line per file of the form "1" or
// "0", a tab, and the normalized name; readJournal rejects any file whose first line differs from
// the header.
const QByteArray journalHeader = "OSTREL-UPDATE 1";
const QByteArray applyingState = "applying";
const QByteArray committedState = "committed";

// Listed names are normalized first, so a name written with "\" such as "lib\a.dll" becomes the
// relative path "lib/a.dll" under the folder.
QString inFolder(const QString &folder, const QString &name)
{
    return QDir(folder).filePath(NormalizedName(name));
}

// IsSafeName refuses every listed name whose first part is this folder, so an update can never
// overwrite its own staging, backup or journal.
QString workFolder(const QString &programFolder)
{
    return QDir(programFolder).filePath(WorkFolderName);
}

// The values of the section's keys that are not empty, in order.
QStringList listedNames(const IniFile &ini, const QString &section)
{
    QStringList names;
    for (const auto &[key, value] : ini.entries(section))
        if (!value.isEmpty())
            names << value;
    return names;
}

// The canonical form of the path, or of its longest existing ancestor followed by the rest; links
// are followed.
QString resolved(const QString &path)
{
    // Walks up to the nearest ancestor that exists, remembering the missing parts. For example,
    // with /p existing but not /p/a, "/p/a/b" stops at /p with rest ["a","b"], giving the
    // canonical /p plus "/a/b". A link is kept even when its target is missing, and the walk stops
    // at the file system root.
    QFileInfo info(path);
    QStringList rest;
    while (!info.exists() && !info.isSymLink()) {
        rest.prepend(info.fileName());
        const QString parent = info.absolutePath();
        if (parent == info.absoluteFilePath())
            break;
        info = QFileInfo(parent);
    }
    QString base = info.canonicalFilePath();
    if (base.isEmpty()) // a link that leads nowhere
        base = info.symLinkTarget().isEmpty() ? info.absoluteFilePath()
                                              : QFileInfo(info.symLinkTarget()).absoluteFilePath();
    for (const QString &part : rest)
        base += QLatin1Char('/') + part;
    return QDir::cleanPath(base);
}

// The folder must exist, since an empty canonical root gives false. Requiring the root plus "/" as
// a prefix excludes the folder itself and any sibling such as /p/app2 when the folder is /p/app.
bool inside(const QString &path, const QString &folder)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    return !root.isEmpty() && resolved(path).startsWith(root + QLatin1Char('/'));
}

bool copyWithStamp(const QString &from, const QString &to, QFileDevice::Permissions permissions)
{
    // The earlier copy is removed and the parent folders are created, so that a name such as
    // "lib/a.dll" can be staged into a fresh subfolder.
    QFile::remove(to);
    if (!QDir().mkpath(QFileInfo(to).absolutePath()))
        return false;
    // The copy is made by the system (in one call), not in small blocks through this process.
    std::error_code error;
    if (!std::filesystem::copy_file(QFile::encodeName(from).toStdString(),
                                    QFile::encodeName(to).toStdString(),
                                    std::filesystem::copy_options::overwrite_existing, error))
        return false;
    // The source's modification stamp is copied so that SameStamp sees the installed file as equal
    // to the source on the next check. setFileTime needs an open file, which is why the copy is
    // opened here.
    QFile copy(to);
    if (!copy.open(QIODevice::ReadWrite) ||
        !copy.setFileTime(QFileInfo(from).lastModified(), QFileDevice::FileModificationTime))
        return false;
    copy.close();
    return copy.setPermissions(permissions);
}

// hadOld records whether the target existed before installing; rollBack removes a new file only
// when it did not.
struct JournalEntry
{
    QString name;
    bool hadOld = false;
};

bool writeJournal(const QString &path, const QList<JournalEntry> &entries, const QByteArray &state)
{
    // QSaveFile replaces the journal only on commit, so a crash leaves either the previous journal
    // or the new one, never a partial one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text = journalHeader + '\n' + state + '\n';
    for (const JournalEntry &e : entries)
        text += (e.hadOld ? "1\t" : "0\t") + e.name.toUtf8() + '\n';
    file.write(text);
    return file.commit();
}

bool readJournal(const QString &path, QList<JournalEntry> &entries, QByteArray &state)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The trailing newline produces an empty last line. That line, and any line without a flag
    // character followed by a tab, is skipped rather than failing the read.
    const QList<QByteArray> lines = file.readAll().split('\n');
    if (lines.size() < 2 || lines.at(0) != journalHeader)
        return false;
    // The state is not checked against the known values; RecoverInterruptedUpdate rolls back for
    // anything other than committed.
    state = lines.at(1);
    for (int i = 2; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        if (line.size() < 3 || line.at(1) != '\t')
            continue;
        entries.append({QString::fromUtf8(line.mid(2)), line.at(0) == '1'});
    }
    return true;
}

// Puts every old file back and takes every new one away, whatever the point the installation
// reached: an old file moved aside is still in the backup; a new file not moved in is still staged.
void rollBack(const QString &programFolder, const QList<JournalEntry> &entries)
{
    const QString work = workFolder(programFolder);
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        const QString target = inFolder(programFolder, it->name);
        const QString backup = inFolder(work + QLatin1Char('/') + backupName, it->name);
        const QString staged = inFolder(work + QLatin1Char('/') + stagedName, it->name);
        // If a backup exists, the old file was moved aside, so it is put back. For example, a
        // crash after moving a.dll to the backup but before moving the staged copy in restores
        // a.dll here.
        if (QFileInfo::exists(backup)) {
            // QFile::rename does not overwrite an existing file, so the target must be removed
            // first.
            QFile::remove(target);
            if (!QFile::rename(backup, target))
                qCCritical(lcUpdate) << "Cannot put back" << target;
        } else if (!it->hadOld && !QFileInfo::exists(staged) && QFileInfo::exists(target)) {
            QFile::remove(target);
        }
    }
}

} // namespace

ShareText SplitShareText(const QString &text)
{
    ShareText share;
    const int at = text.indexOf(QLatin1Char('@'));
    share.folder = at < 0 ? text : text.left(at);
    if (at >= 0) {
        const QString account = text.mid(at + 1);
        const int slash = account.indexOf(QLatin1Char('/'));
        share.user = slash < 0 ? account : account.left(slash);
        share.password = slash < 0 ? QString() : account.mid(slash + 1);
    }
    share.folder = TextUtil::delphiTrim(share.folder).replace(QLatin1Char('\\'), QLatin1Char('/'));
    return share;
}

QString ShownShareText(const ShareText &share)
{
    return share.user.isEmpty() ? share.folder : share.folder + QLatin1Char('@') + share.user;
}

FileList ReadFileList(const QString &listPath, const QString &systemCode)
{
    const IniFile ini(listPath);
    FileList list;
    // ExeIDList maps the system code to the name of the section listing that system's files. An
    // empty value leaves systemFiles empty and, through PlanFor, the plan empty.
    list.systemSection = TextUtil::delphiTrim(ini.readString(QStringLiteral("ExeIDList"), systemCode));
    if (!list.systemSection.isEmpty())
        list.systemFiles = listedNames(ini, list.systemSection);
    list.publicFiles = listedNames(ini, QStringLiteral("PublicFile"));
    // Keys are normalized and upper-cased, and digests lower-cased, so lookups ignore the case of
    // names and of hexadecimal digits. Sha256Hex also returns lower case.
    for (const auto &[name, digest] : ini.entries(DigestSection))
        list.digests.insert(NormalizedName(name).toUpper(), digest.toLower());
    return list;
}

QString NormalizedName(const QString &name)
{
    return TextUtil::delphiTrim(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

bool IsSafeName(const QString &name, const QString &folder, QString *why)
{
    auto refuse = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    // The tests run from the cheapest to the one that touches the disk. The first failing test
    // sets why.
    const QString n = NormalizedName(name);
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (n.isEmpty())
        return refuse(QStringLiteral("空文件名"));
    if (n.startsWith(QLatin1Char('/')) || drive.match(n).hasMatch())
        return refuse(QStringLiteral("%1是绝对路径").arg(name));
    const QStringList parts = n.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.contains(QStringLiteral("..")))
        return refuse(QStringLiteral("%1含有“..”").arg(name));
    // Only the first part is compared, and without regard to case, so "A/.OSTREL-UPDATE" is
    // accepted while ".Ostrel-Update/x" is refused.
    if (!parts.isEmpty() && parts.first().compare(WorkFolderName, Qt::CaseInsensitive) == 0)
        return refuse(QStringLiteral("%1是更新的工作目录").arg(name));
    // Resolving follows links, so a name that passes the text tests but goes through a link
    // leading out of the folder is still refused.
    if (!inside(inFolder(folder, n), folder))
        return refuse(QStringLiteral("%1指向目录%2之外").arg(name, folder));
    return true;
}

bool SameStamp(const QString &a, const QString &b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    // A missing file on either side gives false, so a file absent from the program folder counts
    // as changed.
    return first.exists() && second.exists() && first.lastModified() == second.lastModified();
}

QStringList ChangedFiles(const QString &sourceFolder, const QString &programFolder, const QStringList &names)
{
    QStringList changed;
    for (const QString &name : names) {
        const QString source = inFolder(sourceFolder, name);
        if (!QFileInfo(source).isFile())
            continue; // not on the update folder: nothing to bring
        // Only the stamp is compared, not size or content. A source file whose stamp is older than
        // the installed one still counts as changed.
        if (!SameStamp(source, inFolder(programFolder, name)))
            changed << name;
    }
    return changed;
}

QString Sha256Hex(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    sha256_ctx context;
    sha256_init(&context);
    // One buffer for the whole file: fresh memory for every chunk costs more than the digest.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    qint64 read = 0;
    // read returns 0 at the end of the file and -1 on an error. An error gives an empty result,
    // which never equals any expected digest.
    while ((read = file.read(buffer.data(), buffer.size())) > 0)
        sha256_update(&context, size_t(read), reinterpret_cast<const uint8_t *>(buffer.constData()));
    if (read < 0)
        return QString();
    QByteArray digest(SHA256_DIGEST_SIZE, Qt::Uninitialized);
    sha256_digest(&context, SHA256_DIGEST_SIZE, reinterpret_cast<uint8_t *>(digest.data()));
    // toHex yields lower-case digits: 32 bytes become 64 characters, matching the digests stored
    // by ReadFileList.
    return QString::fromLatin1(digest.toHex());
}

Plan PlanFor(const QString &sourceFolder, const QString &programFolder, const FileList &list, bool *needed)
{
    Plan plan;
    plan.sourceFolder = sourceFolder;
    plan.programFolder = programFolder;
    // Digests are copied even when the plan stays empty.
    plan.digests = list.digests;
    if (needed)
        *needed = false;
    // A system without an ExeIDList entry gets an empty plan and no update, even if PublicFile
    // files differ.
    if (list.systemSection.isEmpty())
        return plan;
    const QStringList system = ChangedFiles(sourceFolder, programFolder, list.systemFiles);
    const QStringList shared = ChangedFiles(sourceFolder, programFolder, list.publicFiles);
    if (needed)
        *needed = !system.isEmpty() || !shared.isEmpty();
    // System files come first. A name repeated in either list, in any letter case, is kept once,
    // in its first spelling.
    for (const QString &name : system + shared)
        if (!plan.names.contains(name, Qt::CaseInsensitive))
            plan.names << name;
    return plan;
}

QString CheckPlan(const Plan &plan)
{
    QString why;
    for (const QString &name : plan.names) {
        // Each name is checked against both folders because it is read from one and written into
        // the other. Only the first problem found is returned.
        if (!IsSafeName(name, plan.programFolder, &why) || !IsSafeName(name, plan.sourceFolder, &why))
            return why;
        const QString source = inFolder(plan.sourceFolder, name);
        if (!QFileInfo(source).isFile())
            return QStringLiteral("更新目录中没有文件%1").arg(name);
        const QString expected = plan.digests.value(NormalizedName(name).toUpper());
        if (expected.isEmpty())
            return QStringLiteral("文件%1没有校验码").arg(name);
        // Every source file is read in full here. Install hashes its staged copy once more.
        if (Sha256Hex(source) != expected)
            return QStringLiteral("文件%1的校验码不符").arg(name);
    }
    return QString();
}

bool Install(const Plan &plan, QString *error, const ReplaceHook &afterReplace)
{
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        qCWarning(lcUpdate).noquote() << "Update refused:" << reason;
        return false;
    };
    // A work folder left by a crashed run is rolled back and deleted before staging reuses its
    // path.
    RecoverInterruptedUpdate(plan.programFolder);
    const QString work = workFolder(plan.programFolder);
    const QString staged = work + QLatin1Char('/') + stagedName;
    const QString backup = work + QLatin1Char('/') + backupName;
    // Deleting the work folder removes the staged copies, the backups and the journal together.
    auto cleanUp = [&work] { QDir(work).removeRecursively(); };

    // 1. Every file staged and checked; nothing in the program folder is touched yet.
    QString why;
    QList<JournalEntry> entries;
    for (const QString &name : plan.names) {
        if (!IsSafeName(name, plan.programFolder, &why) || !IsSafeName(name, plan.sourceFolder, &why)) {
            cleanUp();
            return fail(why);
        }
        const QString source = inFolder(plan.sourceFolder, name);
        const QString target = inFolder(plan.programFolder, name);
        const QString copy = inFolder(staged, name);
        const QFileInfo old(target);
        // A folder or other non-file at the target's path stops the whole installation before
        // anything is moved.
        if (old.exists() && !old.isFile()) {
            cleanUp();
            return fail(QStringLiteral("%1不是文件").arg(name));
        }
        // A replaced file keeps the permissions of the file it replaces; a new file takes those of
        // its source.
        const auto permissions = old.exists() ? old.permissions() : QFileInfo(source).permissions();
        if (!QFileInfo(source).isFile() || !copyWithStamp(source, copy, permissions)) {
            cleanUp();
            return fail(QStringLiteral("无法复制文件%1").arg(name));
        }
        const QString expected = plan.digests.value(NormalizedName(name).toUpper());
        // The staged copy is hashed, not the source, so the bytes actually moved in are the ones
        // checked, even if the source changed after CheckPlan.
        if (expected.isEmpty() || Sha256Hex(copy) != expected) {
            cleanUp();
            return fail(expected.isEmpty() ? QStringLiteral("文件%1没有校验码").arg(name)
                                           : QStringLiteral("文件%1的校验码不符").arg(name));
        }
        entries.append({NormalizedName(name), old.exists()});
    }
    // An empty plan returns true without writing a journal or touching the program folder.
    if (entries.isEmpty()) {
        cleanUp();
        return true;
    }

    // 2. The files replaced by renames; the journal lets the next start undo a half-done step.
    const QString journal = work + QLatin1Char('/') + journalName;
    // The journal is written before the first rename. Until it is marked committed, a crash at any
    // later point is undone by the next RecoverInterruptedUpdate.
    if (!writeJournal(journal, entries, applyingState)) {
        cleanUp();
        return fail(QStringLiteral("无法写入更新日志"));
    }
    for (int i = 0; i < entries.size(); ++i) {
        const JournalEntry &e = entries.at(i);
        const QString target = inFolder(plan.programFolder, e.name);
        const QString kept = inFolder(backup, e.name);
        // Each step runs only if the previous one succeeded: create the target's folder, move any
        // old file into the backup, then move the staged copy in.
        bool moved = QDir().mkpath(QFileInfo(target).absolutePath());
        if (moved && e.hadOld)
            moved = QDir().mkpath(QFileInfo(kept).absolutePath()) && QFile::rename(target, kept);
        if (moved)
            moved = QFile::rename(inFolder(staged, e.name), target);
        // A failure on any file undoes every entry, including the files already replaced, before
        // the work folder is deleted.
        if (!moved) {
            rollBack(plan.programFolder, entries);
            cleanUp();
            return fail(QStringLiteral("无法替换文件%1").arg(e.name));
        }
        if (afterReplace)
            afterReplace(i + 1);
    }
    // Once the journal says committed, a crash before cleanUp keeps the new files; recovery then
    // only deletes the work folder.
    if (!writeJournal(journal, entries, committedState)) {
        rollBack(plan.programFolder, entries);
        cleanUp();
        return fail(QStringLiteral("无法写入更新日志"));
    }
    cleanUp();
    return true;
}

bool RecoverInterruptedUpdate(const QString &programFolder)
{
    const QString work = workFolder(programFolder);
    // Without a work folder there is nothing to recover, so the result is false.
    if (!QFileInfo(work).isDir())
        return false;
    QList<JournalEntry> entries;
    QByteArray state;
    // A missing or unreadable journal means the crash came while staging, before any rename, so
    // the program folder is left alone and only the work folder is deleted.
    if (readJournal(work + QLatin1Char('/') + journalName, entries, state) && state != committedState) {
        qCWarning(lcUpdate) << "Rolling back an interrupted update of" << programFolder;
        rollBack(programFolder, entries);
    }
    QDir(work).removeRecursively();
    return true;
}

} // namespace UpdateFiles
