#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;
class QWidget;

// The parameter window of a spreadsheet report: one input per parameter of the report (a date,
// a choice list, a number or a text), checked on "确定(&Q)", which then shows the report in its
// viewer. The window stays open behind the viewer until "退出(&X)".
class TfrmParamForm : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmParamForm(const QString &reportName, QWidget *parent = nullptr);
    ~TfrmParamForm() override;

    // Reads the chosen report and builds its parameter rows; false when the report is gone.
    bool LoadReport();
    // Checks the values and shows the report; false when a value was refused.
    bool Confirm();

    QComboBox *cmbReportName;
    QWidget *Panel1;
    QPushButton *BtnOK;
    QPushButton *BtnExit;

public slots:
    void BtnOKClick();
    void cmbReportNameClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void clearControls();
    void takeValue(int slot);
    void focusNext(QWidget *from);

    QList<QWidget *> m_controls; // in the order of their parameters
    bool m_shown = false;
};
