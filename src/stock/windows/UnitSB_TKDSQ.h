#pragma once

#include "CardEntryForm.h"

// The return to store entry "退库单申请": issued asset cards of one department come back into the
// login store. Each line reverses the issue line that put the card there, and its accessory rows
// mirror that issue line's, negated. It enters, changes and deletes the user's own open returns
// to store; posting is done by the return review.
//
// On the card-document base: purchaser EditLYR, department EditLYKS, keeper EditBGR, all chosen
// in their lookups. The department is locked while the document has lines; the card lookup and
// the range take the department's cards only.
class TfrmSB_TKDSQ : public CardEntryForm
{
    Q_OBJECT
public:
    explicit TfrmSB_TKDSQ(QWidget *parent = nullptr);
    ~TfrmSB_TKDSQ() override;

public slots:
    // Entering the department field while the document has lines.
    void EditLYKSEnter();

protected:
    QString CardLookupCondition() const override;
    QString CardRangeSql() const override;
    QVariantHash CardParams() const override;
    bool MayOpenCardLookup() override;
    void PutCard(const QVariantHash &card, bool fromLookup) override;
    QString AccessoriesSql() const override;
    QString LineSelectSql() const override;
    void WriteAccessories() override;
    void PrintDocument(qint64 id) override;
    void ModeChanged(int mode) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The department whose cards come back: the one chosen, else the document's.
    QVariant Department() const;
};
