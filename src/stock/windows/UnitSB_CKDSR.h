#pragma once

#include "CardEntryForm.h"

class QLineEdit;

// The issue entry window "出库单输入": the store keeper gives equipment of the login store to a
// receiving department. Every line is one asset card that is in stock; nothing in a line but its
// remark is typed. It enters, changes and deletes the user's own open issues; posting is done by
// the review window.
//
// On the card-document base: receiver EditLYR, department EditLYKS, keeper EditBGR. Batch input
// by SB_ZCPLCKXS: the base's card-number range ("0"), or an asset name EdtDAK1 with a quantity
// EdtSL. Extra buttons: BtnFind "查找(&G)", BtnPrint "打印(&P)".
class TfrmSB_CKDSR : public CardEntryForm
{
    Q_OBJECT
public:
    explicit TfrmSB_CKDSR(QWidget *parent = nullptr);
    ~TfrmSB_CKDSR() override;

public slots:
    // Batch input: the first cards of the chosen asset name, as many as typed (Enter in EdtSL).
    void AddCardsOfName();

protected:
    QString CardLookupCondition() const override;
    QString CardRangeSql() const override;
    void PutCard(const QVariantHash &card, bool fromLookup) override;
    QString AccessoriesSql() const override;
    void WriteAccessories() override;
    void PrintDocument(qint64 id) override;
    void ClearHeader() override;
    void EnableHeader(bool enabled) override;
    bool FormShow() override;
    void InsertHeader() override;
    int UpdateHeader() override;

private:
    void RefuseStoreRoom(); // inside the save's unit of work; raises StepFailed
    QWidget *PnlName = nullptr;
    TInputEditBDE *EdtDAK1 = nullptr;
    QLineEdit *EdtSL = nullptr;
};
