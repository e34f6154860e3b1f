#pragma once

#include "AssetEventWindows.h"
#include "AttachmentRules.h"

class QLineEdit;
class TInputEditBDE;

// One accessory line of an asset record ("附件信息维护"), added, changed or deleted through
// SP_SB_DAXX00_FJREG0 in the mode its caption shows.
class TfrmZIZI_DAXX00_FJGL00_EDIT00 : public AssetEventDialog
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAXX00_FJGL00_EDIT00(QWidget *parent = nullptr);

    QLineEdit *edXLH000 = nullptr;
    TInputEditBDE *edFJMC00 = nullptr;
    QLineEdit *edGG0000 = nullptr;
    QLineEdit *edXH0000 = nullptr;
    QLineEdit *edJLDW00 = nullptr;
    QLineEdit *edDJ0000 = nullptr;
    QLineEdit *edSL0000 = nullptr;
    QLineEdit *edJE0000 = nullptr;
    QLineEdit *edBZ0000 = nullptr;
    QLineEdit *edSBID00 = nullptr; // hidden: the catalogue id of the part

    void SetMode(const QString &mode) override;
    // The record and the line (0 for a new one).
    void SetLine(qint64 record, qint64 line);
    // The stored line's values, for changing or deleting it.
    void LoadLine(const AttachmentRules::Line &line);

public slots:
    void edFJMC00Exit();
    void edSL0000Exit();
    void BtnSaveClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fieldsChanged();

    qint64 m_record = 0;
    qint64 m_line = 0;
    bool m_loading = false;
};
