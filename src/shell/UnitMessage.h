#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSplitter;

// The error dialog: a short message, the full detail behind "详细情况>>>", and a note of the user's
// own; the detail can be printed or saved with the note into XT_ERROR0 for the administrator.
// Shown by ShowErrorMessage.
class TfrmMessage : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmMessage(QWidget *parent = nullptr);

    // The message text and the detail: the whole message, CR LF, and the extra detail.
    void setMessage(const QString &message, const QString &extraDetail);
    QString detailText() const { return m_detail; }
    // What the message box part shows of a message: with a "*" in it, the text between the first
    // ":" and the first "*" (from the beginning without ":", empty when the ":" comes later).
    static QString shownMessage(const QString &message);
    // The text saved into E_MSG0: the note, LF CR and the detail; the detail alone for a blank note.
    QString errorRecordText() const;

    static constexpr int CollapsedHeight = 143;
    static constexpr int ExpandedHeight = 286;
    static constexpr int DialogWidth = 336;

    QLabel *Image1;
    QPlainTextEdit *MemoMsg;
    QPushButton *btnSave;
    QPushButton *btnPrint;
    QPushButton *btnDetails;
    QPushButton *btnOK;
    QWidget *pnlDetails;
    QSplitter *Splitter1;
    QPlainTextEdit *memoMsgDetails;
    QPlainTextEdit *mnoUser;

public slots:
    void btnSaveClick();
    void btnPrintClick();
    void btnDetailsClick();
    void btnOKClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void printDetail();
    void setExpanded(bool expanded);

    QString m_detail;
    bool m_expanded = false;
};
