#pragma once

#include "DirectCreationRules.h"

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TInputEditBDE;

// The using departments of a new asset ("使用部门列表"): departments with a percent and a quantity
// each. The creation window fills the total quantity and its rows, shows the dialog modally and,
// when it closes with OK, takes the rows back. The dialog stores nothing.
class TfrmZIZI_DAXX00_INFO00_SYBM00 : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAXX00_INFO00_SYBM00(QWidget *parent = nullptr);

    // The rows of the grid (all of them, the free input row included).
    void SetRows(const QList<DirectCreation::DepartmentRow> &rows);
    QList<DirectCreation::DepartmentRow> Rows() const;

    QLineEdit *edZSL000 = nullptr;
    // the total is the area of an asset of the area category, which makes one record
    bool AreaCategory = false;
    QTableWidget *SGridKS = nullptr;
    TInputEditBDE *edBMMC00 = nullptr;
    QLabel *StatusBar1 = nullptr;
    QPushButton *BtnConfirm = nullptr;
    QPushButton *BtnCancel = nullptr;

    static constexpr int kMaxRows = 100;

public slots:
    void BtnConfirmClick();
    void BtnCancelClick() { reject(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    double total() const;
    bool addRow();
    void deleteRow();
    void enterKey();
    void openLookup(const QString &typed);
    void lookupLeft();
    void writeRows(const QList<DirectCreation::DepartmentRow> &rows);
};
