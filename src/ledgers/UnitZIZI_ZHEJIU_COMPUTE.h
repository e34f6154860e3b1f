#pragma once

#include <QDialog>

class Query;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class StoredProc;

// "固定资产折旧计算": the month's depreciation run, for the server's current month (the procedure
// depreciates the month before it). While the run goes on, the bar in place of the busy clip shows
// the records done of the total, and the window cannot be closed.
class TfrmZIZI_ZHEJIU_COMPUTE : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmZIZI_ZHEJIU_COMPUTE(QWidget *parent = nullptr);
    ~TfrmZIZI_ZHEJIU_COMPUTE() override;

    QLabel *Label1 = nullptr;
    QLabel *Label3 = nullptr;
    QProgressBar *Animate1 = nullptr;
    QLineEdit *edYEAR00 = nullptr; // hidden
    QLineEdit *edMonth0 = nullptr; // hidden
    QPushButton *BtnConfirm = nullptr;
    QPushButton *BtnCancel = nullptr;
    Query *Query1 = nullptr;
    StoredProc *SP_SB_DAXX00_ZHEJIU = nullptr;

    // Idle: the window may close.
    bool FormCloseQuery() const;

public slots:
    void FormShow();
    void BtnConfirmClick();
    void BtnCancelClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void showProgress(qint64 done, qint64 total);
    bool m_shown = false;
};
