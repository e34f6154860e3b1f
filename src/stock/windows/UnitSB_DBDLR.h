#pragma once

#include "NumberedEntryForm.h"
#include "TransferEntryRules.h"

class QLineEdit;

// "调拨单输入": a store keeper's transfer of assets from one department to another, the rows of
// SB_DB0000 that share its number, each carrying the head (out and in department with their heads,
// the new keeper, the reason, the date) and one asset standing in the out department, picked by the
// lookup over a cell or by a range of card numbers. Only the user's own documents of the login store
// are shown. The transfer review posts them.
class TfrmSB_DBDLR : public NumberedEntryForm
{
    Q_OBJECT
public:
    explicit TfrmSB_DBDLR(QWidget *parent = nullptr);
    ~TfrmSB_DBDLR() override;

    QLineEdit *EditDBDH = nullptr;
    QLineEdit *EditDBYY = nullptr;
    TInputEditBDE *EditDCKS = nullptr;
    TInputEditBDE *EditDCFZ = nullptr;
    TInputEditBDE *EditDRKS = nullptr;
    TInputEditBDE *EditDRFZ = nullptr;
    TInputEditBDE *EditBGR = nullptr;

    // The numbers the five head lookups keep.
    QVariant OutDepartment() const { return HeadNumber(EditDCKS); }
    QVariant InDepartment() const { return HeadNumber(EditDRKS); }
    QVariant AssetPlace() const override { return OutDepartment(); }

protected:
    void ClearHeader() override;
    void EnableHeader(bool enabled) override;
    void ModeChanged(int mode) override;
    void ShowHeader(Query &row) override;
    void NewDocumentBegun() override;
    QString LineSelectSql() const override;
    bool CheckSavedHead() override;
    void InsertHeader() override {}
    int UpdateHeader() override;
    void AfterApplyLines() override;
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
    TransferEntry::Head CurrentHead() const;
    // The two departments; false after the warning naming the first missing one.
    bool CheckDepartments();
    // A person typed but not chosen; false after the warning.
    bool CheckPersons();
};
