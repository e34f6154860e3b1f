#pragma once

#include "BoundStatement.h"
#include "QueryWindow.h"

class DataGrid;
class Query;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class TExpandComboBox;
class TInputEditBDE;

// The event hub ("查询待处理的档案信息"): the valid records of the store not yet disposed of, under
// a filter and the condition of the mode the menu opened it in; it hands the current record to the
// event window of its mode and prints cards, bar codes and labels of the selected records, and the
// list. A query window: the records are its list, the current record's attachment lines follow
// below when asked for.
class TfrmZIZI_DAXX00_ZHCL00 : public QueryWindow
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAXX00_ZHCL00(QWidget *parent = nullptr);

    Q_INVOKABLE void SetMode(const QString &mode);
    QString Mode() const { return m_mode; }

    // filter panel
    QLineEdit *edDAH000 = nullptr;
    TInputEditBDE *edZCMC00 = nullptr;
    TInputEditBDE *edSYBMMC = nullptr;
    TExpandComboBox *edZCLBMC = nullptr;
    TInputEditBDE *edGHDWMC = nullptr;
    QLineEdit *edFPH000 = nullptr;
    QLineEdit *edHTH000 = nullptr;
    QLineEdit *edFromYZ = nullptr;
    QLineEdit *edToYZ00 = nullptr;
    TExpandComboBox *edSYZTMC = nullptr;
    TInputEditBDE *edSCCJMC = nullptr;
    TExpandComboBox *edTJLBMC = nullptr;
    QCheckBox *ckRZSJ = nullptr;
    QDateEdit *edFromDate = nullptr;
    QDateEdit *edToDate = nullptr;
    QCheckBox *ckShowFJXX = nullptr;
    // tool bar
    QPushButton *BtnQuery = nullptr;
    QPushButton *BtnRefresh = nullptr;
    QPushButton *BtnPrint = nullptr;
    QPushButton *BtnTM = nullptr;
    QPushButton *ToolButton2 = nullptr;
    QPushButton *btnTSDY = nullptr;
    QPushButton *BtnEdit = nullptr;
    QPushButton *ToolButton9 = nullptr;
    QPushButton *ToolButton5 = nullptr;
    // lists
    DataGrid *DBGridEh1 = nullptr;
    Query *qryGetDAXX00 = nullptr;
    DataGrid *DBGrid1 = nullptr;
    Query *qryGetDAFJ00 = nullptr;

    // The DAXXID of every selected row, in the order picked.
    QList<qint64> SelectedIds() const;
    // Prints through a report file of the working folder over the statement, in preview (the
    // hospital's name into MemoYYMC when fillMemo); the file's missing message when it is not there.
    void PrintReportFile(const QString &file, const BoundStatement &statement, bool fillMemo);
    void PrintCards(const QList<qint64> &ids);
    void PrintBarcodes(const QList<qint64> &ids);
    void PrintLabels(const QList<qint64> &ids);

public slots:
    void RunQuery();
    void BtnRefreshClick();
    void btnEditClick();
    void btnPrintClick();
    void BtnTMClick();
    void ToolButton2Click();
    void BtnTSDYClick();

protected:
    void PrepareOpening() override;
    void Opened() override;

private:
    void FormShow();
    void srcGetDAXX00DataChange();
    void queried();
    QString currentText(const char *field) const;
    // The value change's checks and the months already depreciated; false when refused.
    bool valueChangeChecks(qint64 record, int &months);

    QString m_mode;
};
