/*
 * Builds a print dialog over a QPrinter the caller passes in and writes the user's choices back
 * into it only on a successful accept. The constructor lists the system's printers and then one
 * last entry for PDF output, preselects from the printer's current state, and wires the widgets.
 * Every check of "to file" compares the combo box index with its last index, so that entry must
 * stay last. accept validates the page range and, for a file, the path (a database file, a folder,
 * a missing folder, or an existing file the user won't replace). It then sets the destination,
 * range and copies on the printer. setMinMax and setCurrentPageEnabled are meant to be called
 * after construction and before the dialog runs.
 */
#include "PrintDialog.h"

#include "DatabaseFiles.h"
#include "FileDialog.h"
#include "MessageDialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The file proposed for a printer that has none: the document's name in the folder file dialogs
// start in.
QString proposedFile(const QPrinter &printer)
{
    // Slashes become underscores so the document name stays a single file name inside the folder,
    // e.g. "a/b" proposes "a_b.pdf".
    QString name = printer.docName().trimmed();
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    // A blank document name falls back to the same word as the window title.
    if (name.isEmpty())
        name = QStringLiteral("打印");
    return QDir(FileDialog::defaultFolder()).filePath(name + QStringLiteral(".pdf"));
}

} // namespace

PrintDialog::PrintDialog(QPrinter *printer, QWidget *parent)
    : QDialog(parent), m_printer(printer), m_destination(new QComboBox(this)),
      m_outputFile(new QLineEdit(this)), m_browse(new QToolButton(this)),
      m_allPages(new QRadioButton(QStringLiteral("全部(&A)"), this)),
      m_currentPage(new QRadioButton(QStringLiteral("当前页(&E)"), this)),
      m_pageRange(new QRadioButton(QStringLiteral("页码范围(&G):"), this)), m_fromPage(new QSpinBox(this)),
      m_toPage(new QSpinBox(this)), m_copies(new QSpinBox(this))
{
    setWindowTitle(QStringLiteral("打印"));
    m_destination->setObjectName(QStringLiteral("destinationBox"));
    m_outputFile->setObjectName(QStringLiteral("outputFileEdit"));
    m_browse->setObjectName(QStringLiteral("browseButton"));
    m_allPages->setObjectName(QStringLiteral("allPagesButton"));
    m_currentPage->setObjectName(QStringLiteral("currentPageButton"));
    m_pageRange->setObjectName(QStringLiteral("pageRangeButton"));
    m_fromPage->setObjectName(QStringLiteral("fromPageBox"));
    m_toPage->setObjectName(QStringLiteral("toPageBox"));
    m_copies->setObjectName(QStringLiteral("copiesBox"));

    // The system printers come first and the file entry is appended after them, so the file
    // entry's index is always count() - 1.
    m_destination->addItems(QPrinterInfo::availablePrinterNames());
    m_destination->addItem(fileEntryName());
    m_browse->setText(QStringLiteral("..."));
    m_browse->setToolTip(QStringLiteral("选择输出文件"));
    m_outputFile->setMinimumWidth(320);
    // The dialog starts on the file entry when the printer already writes PDF, or when the file
    // entry is the only item because the system reports no printers.
    const bool toFile = printer->outputFormat() == QPrinter::PdfFormat || m_destination->count() == 1;
    const QString file = printer->outputFileName();
    // The printer's own output file is kept if it has one; otherwise a name is proposed in the
    // default folder.
    m_outputFile->setText(QDir::toNativeSeparators(file.isEmpty() ? proposedFile(*printer) : file));
    if (toFile) {
        m_destination->setCurrentIndex(m_destination->count() - 1);
    } else {
        const QString name =
            printer->printerName().isEmpty() ? QPrinterInfo::defaultPrinterName() : printer->printerName();
        // findText gives -1 when the printer's name is not listed, and qMax turns that into the
        // first printer.
        m_destination->setCurrentIndex(qMax(0, m_destination->findText(name)));
    }

    auto *where = new QGroupBox(QStringLiteral("打印机"), this);
    auto *whereForm = new QFormLayout(where);
    auto *nameLabel = new QLabel(QStringLiteral("名称(&N):"), where);
    nameLabel->setBuddy(m_destination);
    whereForm->addRow(nameLabel, m_destination);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_outputFile, 1);
    fileRow->addWidget(m_browse);
    auto *fileLabel = new QLabel(QStringLiteral("输出文件(&F):"), where);
    fileLabel->setBuddy(m_outputFile);
    whereForm->addRow(fileLabel, fileRow);

    auto *pages = new QGroupBox(QStringLiteral("打印范围"), this);
    auto *pagesLayout = new QVBoxLayout(pages);
    pagesLayout->addWidget(m_allPages);
    pagesLayout->addWidget(m_currentPage);
    auto *rangeRow = new QHBoxLayout;
    rangeRow->addWidget(m_pageRange);
    rangeRow->addWidget(new QLabel(QStringLiteral("从"), pages));
    rangeRow->addWidget(m_fromPage);
    rangeRow->addWidget(new QLabel(QStringLiteral("到"), pages));
    rangeRow->addWidget(m_toPage);
    rangeRow->addStretch();
    pagesLayout->addLayout(rangeRow);
    m_allPages->setChecked(true);
    // The current-page choice stays hidden until a caller offers it through
    // setCurrentPageEnabled(true).
    m_currentPage->setVisible(false);
    // This is a placeholder range until the caller sets the real page count. It also loads the
    // printer's own from/to pages when they form a valid range.
    setMinMax(1, 9999);

    auto *copiesRow = new QHBoxLayout;
    m_copies->setRange(1, 999);
    // A copy count below 1 from the printer is shown as 1.
    m_copies->setValue(qMax(1, printer->copyCount()));
    auto *copiesLabel = new QLabel(QStringLiteral("份数(&C):"), this);
    copiesLabel->setBuddy(m_copies);
    copiesRow->addWidget(copiesLabel);
    copiesRow->addWidget(m_copies);
    copiesRow->addStretch();

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *print = buttons->addButton(QStringLiteral("打印(&P)"), QDialogButtonBox::AcceptRole);
    print->setObjectName(QStringLiteral("printButton"));
    print->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(where);
    layout->addWidget(pages);
    layout->addLayout(copiesRow);
    layout->addWidget(buttons);

    connect(m_destination, &QComboBox::currentIndexChanged, this, &PrintDialog::destinationChosen);
    connect(m_browse, &QToolButton::clicked, this, &PrintDialog::browse);
    // Changing either bound selects the range choice. setMinMax blocks these signals, so its own
    // setValue calls do not select it.
    connect(m_fromPage, &QSpinBox::valueChanged, this, [this] { m_pageRange->setChecked(true); });
    connect(m_toPage, &QSpinBox::valueChanged, this, [this] { m_pageRange->setChecked(true); });
    // Accepting goes through the overridden accept, which may refuse and keep the dialog open;
    // rejecting closes it directly.
    connect(buttons, &QDialogButtonBox::accepted, this, &PrintDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Runs once by hand because the destination was chosen before the signal was connected; this
    // enables or disables the file field to match.
    destinationChosen();
    m_destination->setFocus();
}

QString PrintDialog::fileEntryName()
{
    return QStringLiteral("打印到文件 (PDF)");
}

void PrintDialog::setMinMax(int minPage, int maxPage)
{
    const QSignalBlocker fromBlocked(m_fromPage);
    const QSignalBlocker toBlocked(m_toPage);
    m_fromPage->setRange(minPage, maxPage);
    m_toPage->setRange(minPage, maxPage);
    // The printer's pages count only when from is positive and to is not below it, e.g. 3 and 5
    // keep 3..5, while 0 and 0 give the full min..max. Values outside the new range are clamped by
    // the spin boxes.
    const bool given = m_printer->fromPage() > 0 && m_printer->toPage() >= m_printer->fromPage();
    m_fromPage->setValue(given ? m_printer->fromPage() : minPage);
    m_toPage->setValue(given ? m_printer->toPage() : maxPage);
}

void PrintDialog::setCurrentPageEnabled(bool enabled)
{
    m_currentPage->setVisible(enabled);
}

bool PrintDialog::printsToFile() const
{
    // True only for the last entry, the file entry appended by the constructor.
    return m_destination->currentIndex() == m_destination->count() - 1;
}

void PrintDialog::destinationChosen()
{
    m_outputFile->setEnabled(printsToFile());
    m_browse->setEnabled(printsToFile());
}

QString PrintDialog::outputPath() const
{
    // Kept as typed ("..", links): it is checked as the file system will resolve it when written.
    const QString typed = QDir::fromNativeSeparators(m_outputFile->text().trimmed());
    // An empty or absolute path is returned as typed. A relative one is joined to the default
    // folder, e.g. "out.pdf" becomes the default folder plus "/out.pdf".
    if (typed.isEmpty() || !QDir::isRelativePath(typed))
        return typed;
    return FileDialog::defaultFolder() + QLatin1Char('/') + typed;
}

void PrintDialog::browse()
{
    FileDialog dialog(this, QStringLiteral("打印到文件"), QStringLiteral("PDF 文件 (*.pdf);;所有文件 (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The overwrite question is asked once, in accept, for typed and browsed names alike.
    dialog.setOption(QFileDialog::DontConfirmOverwrite); // asked once, as the dialog closes
    const QString current = outputPath();
    if (!current.isEmpty())
        dialog.selectFile(current);
    // A cancelled dialog or one with no selection leaves the typed name unchanged.
    if (MessageDialogs::execDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    m_outputFile->setText(QDir::toNativeSeparators(dialog.selectedFiles().first()));
    m_outputFile->setFocus();
}

// Shows the warning, then returns focus to the field at fault. In a line edit it selects the text
// so that typing replaces it.
void PrintDialog::refuse(QWidget *field, const QString &text)
{
    MessageDialogs::showMessage(windowTitle(), text, QMessageBox::Warning);
    field->setFocus();
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        edit->selectAll();
}

// Checks run in order and each refusal returns before the printer is touched, so a refused dialog
// leaves the printer unchanged.
void PrintDialog::accept()
{
    // The bounds are compared only when a range is chosen, e.g. from 5 to 3 is refused.
    if (m_pageRange->isChecked() && m_fromPage->value() > m_toPage->value())
        return refuse(m_fromPage, QStringLiteral("起始页不能大于终止页。"));
    const QString path = outputPath();
    if (printsToFile()) {
        if (path.isEmpty())
            return refuse(m_outputFile, QStringLiteral("请输入输出文件的名称。"));
        // A non-empty reason from DatabaseFiles is shown to the user as it stands.
        if (const QString refused = DatabaseFiles::refusal(path); !refused.isEmpty())
            return refuse(m_outputFile, refused);
        const QFileInfo info(path);
        const QString shown = QDir::toNativeSeparators(path);
        if (info.isDir())
            return refuse(m_outputFile, QStringLiteral("“%1”是一个文件夹，请输入文件的名称。").arg(shown));
        // The file's parent folder must already exist, e.g. a name in a folder that was never
        // created is refused here.
        if (!QFileInfo(info.path()).isDir())
            return refuse(m_outputFile, QStringLiteral("“%1”所在的文件夹不存在。").arg(shown));
        if (info.exists()) {
            MessageDialogs::Message question;
            question.caption = windowTitle();
            question.text = QStringLiteral("“%1”已经存在。\n要替换它吗？").arg(shown);
            question.icon = QMessageBox::Question;
            question.buttons = QMessageBox::Yes | QMessageBox::No;
            question.defaultButton = QMessageBox::No;
            // Any answer but Yes keeps the dialog open, with the name selected for editing.
            if (MessageDialogs::ask(question) != QMessageBox::Yes) {
                m_outputFile->setFocus();
                m_outputFile->selectAll();
                return;
            }
        }
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(path);
    } else {
        m_printer->setOutputFileName(QString()); // back to the system's printers
        m_printer->setOutputFormat(QPrinter::NativeFormat);
        m_printer->setPrinterName(m_destination->currentText());
    }
    // The current page counts only while its choice is offered. Otherwise a checked range gives
    // from/to, and everything else prints all pages.
    if (!m_currentPage->isHidden() && m_currentPage->isChecked()) {
        m_printer->setPrintRange(QPrinter::CurrentPage);
    } else if (m_pageRange->isChecked()) {
        m_printer->setPrintRange(QPrinter::PageRange);
        m_printer->setFromTo(m_fromPage->value(), m_toPage->value());
    } else {
        m_printer->setPrintRange(QPrinter::AllPages);
    }
    m_printer->setCopyCount(m_copies->value());
    // The dialog closes as Accepted only after every setting has been written to the printer.
    QDialog::accept();
}
