#pragma once

#include <QFileDialog>
#include <QString>

class QAbstractFileIconProvider;

// Every file dialog of the program is a FileDialog, shown through MessageDialogs::execDialog (or
// the two helpers below). Listing a folder must never open a file in it: a dialog that reads a
// file to guess its kind or its icon closes that descriptor again, and closing any descriptor of
// a file drops every lock the process holds on it, so a listing of the data folder would let
// another workstation take the database for unused and remove its log under this process. So:
// - kinds and icons come from file names alone (iconProvider()); Qt's own dialog only, never the
//   desktop's, whose listing this process does not control;
// - the icon provider is in place before the dialog lists anything: the dialog is made on an
//   empty folder of its own and only then moves to its start folder;
// - it starts in the user's documents folder unless its caller names another one;
// - a file of an open database (DatabaseFiles) cannot be chosen, to save to or to open.
class FileDialog : public QFileDialog
{
    Q_OBJECT

public:
    // folder: where the dialog starts (the user's documents folder when empty).
    explicit FileDialog(QWidget *parent, const QString &caption = QString(),
                        const QString &filter = QString(), const QString &folder = QString());

    // A save dialog (file name proposed, name filters ";;"-separated): the chosen path, or empty
    // when the user cancelled.
    static QString saveFileName(QWidget *parent, const QString &caption, const QString &proposedName,
                                const QString &filter);
    // An open dialog for an existing file: the chosen path, or empty when the user cancelled.
    static QString openFileName(QWidget *parent, const QString &caption, const QString &filter,
                                const QString &folder = QString());

    // The folder dialogs start in when their caller names none: the user's documents folder
    // (the home folder where there is none).
    static QString defaultFolder();
    // Kinds and icons told from file names alone; shared by every dialog (and thread-safe: the
    // listing asks it from its own thread).
    static QAbstractFileIconProvider *iconProvider();

public slots:
    void accept() override;
};
