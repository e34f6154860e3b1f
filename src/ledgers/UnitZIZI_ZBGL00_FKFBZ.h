#pragma once

#include "AssetStatisticsRules.h"
#include "QueryWindow.h"

class DataGrid;
class Query;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TExpandComboBox;
class TInputEditBDE;

// The statistics windows over the register: a condition panel, one bound statement, a grid that
// prints as a report page or as a grid print. Each window names the conditions it has, its
// statement, columns, titles and buttons; they write nothing.
class AssetStatisticsForm : public QueryWindow
{
    Q_OBJECT
public:
    QGroupBox *GroupBox1 = nullptr;
    QLineEdit *edDAH000 = nullptr;     // with a card condition
    TInputEditBDE *edZCMC00 = nullptr; // asset name
    TInputEditBDE *edSYBMMC = nullptr; // with a department condition
    QLineEdit *edFromDJ = nullptr;     // with a value (or price) range
    QLineEdit *edToDJ00 = nullptr;
    QComboBox *edZCLB00 = nullptr; // with a category
    QCheckBox *ckByRQ = nullptr;   // with a date filter
    QDateEdit *FromDate = nullptr; // edFromRQ or edFromDate
    QDateEdit *ToDate = nullptr;   // edToRQ00 or edToDate
    QLabel *Label7 = nullptr;
    QLabel *Label8 = nullptr;
    DataGrid *Grid = nullptr;
    Query *Result = nullptr;
    QPushButton *BtnQuery = nullptr;
    QPushButton *ToolButton1 = nullptr; // filter, where the window has one
    QPushButton *btn1 = nullptr;        // column chooser, where the window has one
    QPushButton *BtnRefresh = nullptr;
    QPushButton *BtnPrint = nullptr;
    QPushButton *BtnTSDY = nullptr;
    QPushButton *BtnExit = nullptr;

    // The conditions the controls hold.
    virtual AssetStatisticsRules::Conditions Conditions() const;

    // What a window of the family has and shows.
    struct Setup
    {
        QString name;
        QString caption;
        QString groupCaption = QStringLiteral("统计条件(&S)");
        QString queryCaption = QStringLiteral("统计(&U)");
        QString gridName = QStringLiteral("DBGridEh1");
        QString queryName = QStringLiteral("qryGetKSFB");
        bool card = false;
        bool department = true;
        bool values = false;
        bool category = false;
        QString dateCaption;        // the date filter's tick box; empty: none
        bool pickerNamesRQ = false; // edFromRQ/edToRQ00 rather than edFromDate/edToDate
        bool filter = false;
        QString chooserCaption; // "选项(&O)" / "选项"; empty: none
        bool saveLayouts = false;
        bool printsTestRows = false; // the print buttons stay enabled; the prints test for rows
        bool plainGrid = false;
        QList<GridColumn> columns;
    };

public slots:
    // Checks the limits as numbers, then queries; a limit that is no number is refused with the
    // warning and its edit emptied.
    void BtnQueryClick();
    void BtnRefreshClick();
    void btnPrintClick();
    void BtnTSDYClick();
    void BtnExitClick();
    void ckByRQClick();
    void btn1Click();
    void ToolButton1Click();
    // The print buttons follow the rows (windows whose prints test for rows keep them enabled).
    void ResultDataChange();

protected:
    AssetStatisticsForm(const Setup &setup, QWidget *parent);

    virtual BoundStatement Statement() const = 0;
    virtual QString PageTitle() const = 0;
    virtual QString PageConditions() const;
    virtual QString GridTitle() const = 0;
    virtual QString GridSubtitle() const;
    // What "清屏(&R)" empties and where the focus goes.
    virtual void ClearConditions();
    // The date text of the prints: "交用日期:" and the range, or "".
    QString DateText() const;
    void PrepareOpening() override;
    void Opened() override;
    void fillCategories();

    Setup m_setup;
};

// "在用固定资产明细统计": one row per record in effect, under its owning department. Opened for the
// department's own asset query it lists only the login department's records.
class TfrmZIZI_ZBGL00_FKFBZ : public AssetStatisticsForm
{
    Q_OBJECT
    Q_PROPERTY(bool DepartmentMode READ DepartmentMode WRITE SetDepartmentMode)
public:
    explicit TfrmZIZI_ZBGL00_FKFBZ(QWidget *parent = nullptr);
    bool DepartmentMode() const { return m_departmentMode; }
    void SetDepartmentMode(bool on) { m_departmentMode = on; }
    AssetStatisticsRules::Conditions Conditions() const override;

protected:
    BoundStatement Statement() const override;
    QString PageTitle() const override;
    QString GridTitle() const override;

private:
    bool m_departmentMode = false;
};

// "在用资产信息统计": quantity and value by using department, the total first.
class TfrmZIZI_ZBGL00_FLFBZ : public AssetStatisticsForm
{
    Q_OBJECT
public:
    explicit TfrmZIZI_ZBGL00_FLFBZ(QWidget *parent = nullptr);

protected:
    BoundStatement Statement() const override;
    QString PageTitle() const override;
    QString PageConditions() const override;
    QString GridTitle() const override;
    QString GridSubtitle() const override;
    void ClearConditions() override;
};

// "资产信息汇总查询(科室)": records in use by department, custodian and name, the total last; the
// department is preset to the login department.
class TfrmZIZI_ZBGL00_FKFBZ_HZ : public AssetStatisticsForm
{
    Q_OBJECT
public:
    explicit TfrmZIZI_ZBGL00_FKFBZ_HZ(QWidget *parent = nullptr);

protected:
    BoundStatement Statement() const override;
    QString PageTitle() const override;
    QString GridTitle() const override;
    void Opened() override;
};

// "资产库存查询": the assets in store, of the login store when stores keep their own.
class TfrmZIZI_KCGL_ZCKC00 : public AssetStatisticsForm
{
    Q_OBJECT
public:
    explicit TfrmZIZI_KCGL_ZCKC00(QWidget *parent = nullptr);
    TExpandComboBox *CmbCKMC = nullptr;
    AssetStatisticsRules::Conditions Conditions() const override;

protected:
    BoundStatement Statement() const override;
    QString PageTitle() const override;
    QString PageConditions() const override;
    QString GridTitle() const override;
    QString GridSubtitle() const override;
    void Opened() override;
};
