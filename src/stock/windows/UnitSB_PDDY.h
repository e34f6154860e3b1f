#pragma once

#include "QueryWindow.h"
#include "StocktakeRules.h"

class QComboBox;
class QDateEdit;
class QRadioButton;
class TDbGridEhFilter;
class TInputEditBDE;

// "盘点打印": counting sheets straight from the register. The department, category and cut-off
// choose the register's lines (shown with "标准"); the sheets print one department, the whole
// hospital by department or a summary by asset name, through the fixed layouts or the sites'
// report files. Nothing is stored.
class TfrmSB_PDDY : public QueryWindow
{
    Q_OBJECT
public:
    explicit TfrmSB_PDDY(QWidget *parent = nullptr);

    QPushButton *TBtnSave = nullptr;
    QPushButton *ToolButton1 = nullptr;
    QPushButton *ToolButton2 = nullptr;
    QPushButton *ToolButton3 = nullptr;
    QPushButton *TBnSelect = nullptr;
    QPushButton *TBtnRefresh = nullptr;
    QPushButton *TBtnExit = nullptr;
    TInputEditBDE *EditLYKS = nullptr;
    QComboBox *edZCLB00 = nullptr;
    QRadioButton *RdBtnPDD = nullptr;
    QRadioButton *RdBtnKBD = nullptr;
    QRadioButton *RdBtnHZD = nullptr;
    QDateEdit *edToDate = nullptr;

    // The register's conditions as the window's controls stand.
    Stocktake::RegisterConditions Conditions(bool cutOff = true) const;
    // The department's text shown on the sheets.
    QString DepartmentText() const;

    static inline const QString StandardFile = QStringLiteral("固定资产标准盘点打印");
    static inline const QString SummaryFile = QStringLiteral("固定资产标准盘点单汇总");

public slots:
    void EditLYKSExit();
    void TBtnSaveClick();
    void ToolButton1Click();
    void ToolButton2Click();
    void ToolButton3Click();
    void TBtnRefreshClick();
    // The report files: the standard sheet previewed; the summary in mode 0 preview, 2 designer.
    void PrintStandardSheet(int mode);
    void PrintSummarySheet(const QString &fileName, int mode);

protected:
    void Opened() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    BoundStatement GridStatement() const;
    bool SummaryFileChosen() const;

    QVariant FDeptNumber;
    QString FDeptName;
    TDbGridEhFilter *FFilter = nullptr;
};
