#pragma once

#include "AssetEventWindows.h"
#include "RepairRules.h"

class GridCellLookups;
class QDateEdit;
class QLineEdit;
class QTimeEdit;
class TInputEditBDE;

// The repairs of one asset record ("固定资产维修处理") with the spare parts of the current repair
// below them; the buttons add, change and delete one repair through the repair dialog.
class TfrmZIZI_DAXX00_WX0000 : public AssetEventList
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAXX00_WX0000(QWidget *parent = nullptr);

    QLineEdit *edSYBMMC = nullptr;
    QLineEdit *edDAH000 = nullptr;
    QLineEdit *edZCMC00 = nullptr;
    QLineEdit *edGG0000 = nullptr;
    QLineEdit *edXH0000 = nullptr;
    QLineEdit *edJLDW00 = nullptr;
    QLineEdit *edYZ0000 = nullptr;
    QLineEdit *edSYNX00 = nullptr;
    QLineEdit *edSYZT00 = nullptr;
    QLineEdit *edZCLBMC = nullptr;
    QLineEdit *edFPH000 = nullptr;
    QLineEdit *edSYBMBM = nullptr; // hidden
    DataGrid *DBGrid1 = nullptr;   // the parts of the current repair
    QPushButton *BtnAdd = nullptr;
    QPushButton *BtnDelete = nullptr;
    QPushButton *BtnEdit = nullptr;
    QPushButton *BtnExit = nullptr;

    Q_INVOKABLE void SetRecord(qint64 record);
    Q_INVOKABLE void RefreshList();

public slots:
    void BtnAddClick();
    void BtnEditClick();
    void BtnDeleteClick();

protected:
    void listOpened() override;

private:
    void openRepair(const QString &mode);
    void showParts();
    qint64 m_record = 0;
    Query *m_parts = nullptr;
};

// One repair with its spare parts ("维修信息登记"), saved through SP_SB_DAXX00_WXREG0 and one
// SP_SB_DAXX00_WXPJ00 call per part in one unit of work.
class TfrmZIZI_DAXX00_ZLWX00 : public AssetEventDialog
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAXX00_ZLWX00(QWidget *parent = nullptr);

    QDateEdit *edSXRQ00 = nullptr;
    QTimeEdit *edSXSJ00 = nullptr;
    QLineEdit *edSXYY00 = nullptr;
    QDateEdit *edXFRQ00 = nullptr;
    QTimeEdit *edXFSJ00 = nullptr;
    QLineEdit *edXFQK00 = nullptr;
    TInputEditBDE *edWXR000 = nullptr;
    QLineEdit *edZXJE00 = nullptr;
    QLineEdit *edWXJE00 = nullptr;
    TInputEditBDE *edZXKS00 = nullptr;
    TInputEditBDE *edWXCJ00 = nullptr;
    QLineEdit *edFXCS00 = nullptr;
    QLineEdit *edBZ0000 = nullptr;
    QLineEdit *edWXID00 = nullptr; // hidden
    QLineEdit *edDAXXID = nullptr; // hidden
    QLineEdit *edSYBMBH = nullptr; // hidden
    QLineEdit *edZXKSBH = nullptr; // hidden
    QLineEdit *edWXCJBH = nullptr; // hidden
    DataGrid *SGrid = nullptr;
    TInputEditBDE *edFJBM00 = nullptr; // catalogue parts over the name cell
    TInputEditBDE *edFJKP00 = nullptr; // parts from asset cards over the name cell

    // Sets the mode; in modes other than "添加" loads the parts of the repair in edWXID00.
    void SetMode(const QString &mode) override;
    // Removes the grid row (0-based data row); the only row is emptied instead.
    void DeleteGridRow(int row);
    // Checks quantity and price of every part with a catalogue id; false after telling the first.
    bool CheckGridNumbers();
    // The parts the grid holds, in order.
    QList<RepairRules::Part> Parts() const;

public slots:
    void BtnSaveClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fieldsChanged();
    void updateCellLocks();
    bool gridKey(QKeyEvent *event);
    Query *m_parts = nullptr;
    GridCellLookups *m_lookups = nullptr;
};
