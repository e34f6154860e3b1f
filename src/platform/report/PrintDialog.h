#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;

// The print dialog of every print that asks where and what to print: a printer of the system or a
// PDF file, all pages, the current page or a range, and the copies. Accepted, it sets the printer
// as Qt's print dialog would (printer or output file, print range, pages, copies).
//
// It is the program's own because of the output file: "..." chooses it with the program's file
// dialog (FileDialog), and the name, typed or chosen, is checked before the dialog closes, without
// opening the file: a file of the open database is refused (DatabaseFiles), a folder or a missing
// folder is named, an existing file is replaced only when the user says so. Qt's dialog opens the
// file it is given to see whether it can write it (closing that descriptor drops the engine's locks)
// and chooses it with its own file dialog.
class PrintDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PrintDialog(QPrinter *printer, QWidget *parent = nullptr);

    QPrinter *printer() const { return m_printer; }
    // The pages there are to choose from.
    void setMinMax(int minPage, int maxPage);
    // Offers to print the page shown.
    void setCurrentPageEnabled(bool enabled);

    // The name of the printer entry that prints to a PDF file.
    static QString fileEntryName();

public slots:
    void accept() override;

private:
    void browse();
    void destinationChosen();
    bool printsToFile() const;
    // The output file as typed, made absolute against the folder file dialogs start in.
    QString outputPath() const;
    void refuse(QWidget *field, const QString &text);

    QPrinter *m_printer;
    QComboBox *m_destination;
    QLineEdit *m_outputFile;
    QToolButton *m_browse;
    QRadioButton *m_allPages;
    QRadioButton *m_currentPage;
    QRadioButton *m_pageRange;
    QSpinBox *m_fromPage;
    QSpinBox *m_toPage;
    QSpinBox *m_copies;
};
