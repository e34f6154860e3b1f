#pragma once

#include "CardEntryForm.h"

class QComboBox;
class QLineEdit;

// The external transfer request "科室外调单申请": a department hands asset cards out of the
// hospital to an external unit. A document of kind "5" of a type of kind "6", one normal line per
// card with copies of its accessories, the external unit in CJID00 and the finance office's opinion
// in BZ0000. A unit typed that is not in the list is added by its name in the save's unit of work;
// a name that exists is taken, never added again. Posting is done by the external transfer review.
class TfrmSB_KSWDDSQ : public CardEntryForm
{
    Q_OBJECT
public:
    explicit TfrmSB_KSWDDSQ(QWidget *parent = nullptr);
    ~TfrmSB_KSWDDSQ() override;

    QComboBox *EcmbCKDW = nullptr;
    QLineEdit *EdtCWYJ = nullptr;

protected:
    QString CardLookupCondition() const override;
    QString CardRangeSql() const override { return QString(); }
    QVariantHash CardParams() const override;
    bool MayOpenCardLookup() override;
    void PutCard(const QVariantHash &card, bool fromLookup) override;
    QString AccessoriesSql() const override;
    QString LineSelectSql() const override;
    void WriteAccessories() override;
    void PrintDocument(qint64 id) override;
    void CompleteHeader(IssueEntry::Header &header) const override;
    void ClearHeader() override;
    void EnableHeader(bool enabled) override;
    void ShowHeader(Query &row) override;
    void NewDocumentBegun() override;
    bool CheckHeader() override;
    void InsertHeader() override;
    int UpdateHeader() override;
    bool FormShow() override;

private:
    // The chosen applying department is the login store's own.
    bool OwnDepartment() const;
    // The unit of the typed name, added when there is none; raises StepFailed after telling why a
    // quick add was refused.
    void ResolveUnit();

    qint64 FUnitId = 0;
};
