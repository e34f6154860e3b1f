#pragma once

#include "StockEntryForm.h"

#include <QVariant>

namespace Stocktake {
enum class Typed;
}

class QLabel;
class QLineEdit;

// "盘点登记": a user's entered stocktakes of one department or the whole hospital. Leaving the
// department of a new (or modified) stocktake takes a snapshot of the register into the lines; the
// user types the counted quantities, adds surplus lines by the asset-name lookup over the name
// cell, and saves. On the entry base with the stocktake's document source; the snapshot replaces
// the lines in the cached grid only, and the stored lines go inside the save's unit of work.
class TfrmSB_KCPD : public StockEntryForm
{
    Q_OBJECT
public:
    explicit TfrmSB_KCPD(QWidget *parent = nullptr);
    ~TfrmSB_KCPD() override;

    QToolButton *TBtnAdd = nullptr;
    QToolButton *TBtnDelete = nullptr;
    QToolButton *TBtnEdit = nullptr;
    QToolButton *TBtnRefresh = nullptr;
    QToolButton *TBtnSave = nullptr;
    QToolButton *TBtnCancel = nullptr;
    QToolButton *TBtnSYD = nullptr;
    QToolButton *TBtnXYD = nullptr;
    QToolButton *TBtnExit = nullptr;

    QLineEdit *EditRKDH = nullptr;
    TInputEditBDE *EditLYKS = nullptr;
    TInputEditBDE *EditZCMC = nullptr;

    // The department counted: its number (0 the whole hospital, null typed but not chosen) and name.
    QVariant DepartmentNumber() const { return FDeptNumber; }
    QString DepartmentName() const { return FDeptName; }
    bool DepartmentChanged() const { return FDeptChanged; }

public slots:
    void EditLYKSChange();
    // Leaving the department: the register snapshot, when the department changed (modes 1 and 2).
    void EditLYKSExit();

protected:
    bool FormShow() override;
    void ClearHeader() override {}
    void EnableHeader(bool enabled) override { Q_UNUSED(enabled); }
    void ModeChanged(int mode) override;
    void FocusEditStart() override;
    void ShowHeader(Query &row) override;
    void NewDocumentBegun() override;
    QString LineSelectSql() const override;
    bool CheckLines() override;
    void InsertHeader() override;
    int UpdateHeader() override;
    void BeforeApplyLines() override;
    void AfterSaved() override;
    int DeleteDocument(const QString &plan) override;
    QString StatusText(const QString &status) const override;
    QString FirstGridField() const override { return QStringLiteral("PDXH00"); }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildHeader();
    void BuildGrid();
    void RecomputeLine(int row, Stocktake::Typed typed);
    // The department's number as stored: 0 when the department text is empty.
    QVariant StoredDepartment() const;
    void ShowDepartment(const QString &name);

    QLabel *LblTitle = nullptr;
    QVariant FDeptNumber;
    QString FDeptName;
    bool FDeptChanged = false;
    // A snapshot replaced the lines: the stored ones are deleted when the stocktake is saved.
    bool FReplaceStored = false;
    bool FRecomputing = false;
};
