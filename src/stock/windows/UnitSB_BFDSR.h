#pragma once

#include "ScrapEntryRules.h"
#include "StockEntryForm.h"

class QLineEdit;

// "报废单输入": a store keeper's scrap document, the rows of SB_BF0000 that share its number, each
// carrying the head (date, department head, scrap department, acceptor, opinions) and one asset
// picked by the lookup over a cell or by a range of card numbers. On the entry base as a document
// known by its number (mode 0 shows none, 1 enters or modifies, 7 shows a saved one).
class TfrmSB_BFDSR : public StockEntryForm
{
    Q_OBJECT
public:
    explicit TfrmSB_BFDSR(QWidget *parent = nullptr);
    ~TfrmSB_BFDSR() override;

    QToolButton *TBtnAdd = nullptr;
    QToolButton *TBtnDelete = nullptr;
    QToolButton *TBtnEdit = nullptr;
    QToolButton *TBtnRefresh = nullptr;
    QToolButton *TBtnSave = nullptr;
    QToolButton *TBtnPrint = nullptr;
    QToolButton *TBtnCancel = nullptr;
    QToolButton *TBtnSYD = nullptr;
    QToolButton *TBtnXYD = nullptr;
    QToolButton *TBtnExit = nullptr;

    QLineEdit *EditBFDH = nullptr;
    QLineEdit *Editjslx = nullptr;
    TInputEditBDE *EditFZR = nullptr;
    TInputEditBDE *EditBFKS = nullptr;
    TInputEditBDE *EditYSR = nullptr;
    QLineEdit *EditBMYJ = nullptr;
    QLineEdit *EditCWYJ = nullptr;
    QLineEdit *EditQSKPH = nullptr;
    QLineEdit *EditZZKPH = nullptr;
    TInputEditBDE *EditDAK = nullptr;

    // The numbers the head lookups keep: employee numbers of the department head and the acceptor,
    // the scrap department's number.
    QVariant HeadNumber() const { return FHeadNumber; }
    QVariant AcceptorNumber() const { return FAcceptorNumber; }
    QVariant DepartmentNumber() const { return FDepartmentNumber; }

public slots:
    void TBtnPrintClick();
    // Enter in the last card number: the assets of the range become rows.
    void EditZZKPHKeyDown();
    // The checks of entering the grid; false after telling which field is missing.
    bool DbgEhZSBEnter();

protected:
    bool FormShow() override;
    void ClearHeader() override;
    void EnableHeader(bool enabled) override;
    void ModeChanged(int mode) override;
    void ShowHeader(Query &row) override;
    void NewDocumentBegun() override;
    QString LineSelectSql() const override;
    bool CheckLines() override;
    bool CheckHeader() override;
    void InsertHeader() override {}
    int UpdateHeader() override;
    int DeleteDocument(const QString &plan) override;
    void AfterSaved() override;
    void AfterDeleted() override;
    bool StepDocument(int direction) override;
    QString FirstGridField() const override { return QStringLiteral("SBMC00"); }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildHeader();
    void BuildGrid();
    // The number of the row chosen in a head lookup, kept as the user leaves it: none when the text
    // was emptied or typed without choosing a row.
    void KeepLookupNumber(TInputEditBDE *edit);
    // The numbers of the three head lookups as they stand (while the head may be changed).
    void KeepHeadNumbers();
    ScrapEntry::Head CurrentHead() const;
    // Drops the last row when it is blank.
    void DropBlankLastRow();
    // The year rule; false after the warning (focus on the date).
    bool CheckYear();
    // The head fields; false after the warning naming the first missing one.
    bool CheckHeadFields();
    void ColourHeader(const QList<QWidget *> &controls, bool enabled);

    QVariant FHeadNumber;
    QVariant FAcceptorNumber;
    QVariant FDepartmentNumber;
    bool FCheckingGrid = false;
};
