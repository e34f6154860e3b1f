#pragma once

#include "ScrapEntryRules.h"
#include "NumberedEntryForm.h"

class QLineEdit;

// "报废单输入": a store keeper's scrap document, the rows of SB_BF0000 that share its number, each
// carrying the head (date, department head, scrap department, acceptor, opinions) and one asset
// picked by the lookup over a cell or by a range of card numbers. On the entry base as a document
// known by its number (mode 0 shows none, 1 enters or modifies, 7 shows a saved one).
class TfrmSB_BFDSR : public NumberedEntryForm
{
    Q_OBJECT
public:
    explicit TfrmSB_BFDSR(QWidget *parent = nullptr);
    ~TfrmSB_BFDSR() override;

    QLineEdit *EditBFDH = nullptr;
    QLineEdit *Editjslx = nullptr;
    TInputEditBDE *EditFZR = nullptr;
    TInputEditBDE *EditBFKS = nullptr;
    TInputEditBDE *EditYSR = nullptr;
    QLineEdit *EditBMYJ = nullptr;
    QLineEdit *EditCWYJ = nullptr;

    // The numbers the head lookups keep: employee numbers of the department head and the acceptor,
    // the scrap department's number.
    QVariant HeadNumber() const { return NumberedEntryForm::HeadNumber(EditFZR); }
    QVariant AcceptorNumber() const { return NumberedEntryForm::HeadNumber(EditYSR); }
    QVariant DepartmentNumber() const { return NumberedEntryForm::HeadNumber(EditBFKS); }
    QVariant AssetPlace() const override { return DepartmentNumber(); }

protected:
    void ClearHeader() override;
    void EnableHeader(bool enabled) override;
    void ShowHeader(Query &row) override;
    void NewDocumentBegun() override;
    QString LineSelectSql() const override;
    void InsertHeader() override {}
    int UpdateHeader() override;
    int DeleteDocument(const QString &plan) override;
    void AfterSaved() override;
    void AfterDeleted() override;
    QString FirstGridField() const override { return QStringLiteral("SBMC00"); }
    bool CheckGridEntry() override;
    BoundStatement CardRangeStatement() override;
    void PutRangeAsset(Query &assets) override;
    void PrintDocument(const QString &number) override;

private:
    void BuildHeader();
    void BuildGrid();
    ScrapEntry::Head CurrentHead() const;
    // The year rule; false after the warning (focus on the date).
    bool CheckYear();
    // The head fields; false after the warning naming the first missing one.
    bool CheckHeadFields();
};
