#pragma once

#include "CardEntryForm.h"

class QLabel;

// The return to supplier entry "退货单申请": the store keeper returns asset cards of the login
// store to their supplier. Each line reverses the receipt line that brought the card in
// (quantity and amount negated, CXBZ00 "-"), with negated copies of the card's accessories. It
// enters, changes and deletes the user's own open returns; posting is done by the return review.
//
// On the card-document base: applicant EditLYR, applying department EditLYKS, acceptor EditBGR;
// where the site's variant (WZ_YYGXH "1", "6", "9") asks for it, the supplier IEdtGHDW.
class TfrmSB_THDSQ : public CardEntryForm
{
    Q_OBJECT
public:
    explicit TfrmSB_THDSQ(QWidget *parent = nullptr);
    ~TfrmSB_THDSQ() override;

    // Whether the site's variant shows and writes the supplier of a return.
    static bool SupplierShown(const QString &paramYYGXH);

protected:
    QString CardLookupCondition() const override;
    QString CardRangeSql() const override;
    void PutCard(const QVariantHash &card, bool fromLookup) override;
    QString AccessoriesSql() const override;
    QString LineSelectSql() const override;
    void WriteAccessories() override;
    void PrintDocument(qint64 id) override;
    void CompleteHeader(IssueEntry::Header &header) const override;
    void ClearHeader() override;
    void EnableHeader(bool enabled) override;
    void ModeChanged(int mode) override;
    void ShowHeader(Query &row) override;
    void NewDocumentBegun() override;
    bool CheckHeader() override;
    bool FormShow() override;

private:
    TInputEditBDE *IEdtGHDW = nullptr;
    QLabel *LblGHDW = nullptr;
    QVariant FStoredSupplier; // CJID00 as loaded
};
