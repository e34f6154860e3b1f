#pragma once

#include "AssetFormKit.h"
#include "DepartmentListRules.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QStringList>

#include <optional>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class RecordDateEdit;
class TExpandComboBox;
class TInputEditBDE;

// One asset record with all of its fields ("资产档案修改"), for records that depreciate; also the
// read-only view of any record. Its caller sets the mode ("查询" view, "修改" modify, any other
// text such as "建档" as designed), loads the record and shows it modally; it closes with OK after
// a successful save. Saving rewrites the record through SP_SB_DAXX00_REG000, registers its using
// departments through SP_SB_DAXX00_KSSYDJ (the list edited in the department list, else the one
// department, unless the record is split over several departments and none was picked) and
// commits, all as one unit of work: cancelling the window leaves the record and its departments as
// they were. A record in a store room takes no using department here (only an issue puts it into
// use): its 使用部门 and "..." are closed while it is modified.
//
// TfrmZIZI_DAXX00_EDIT01 is its variant for records that do not depreciate.
class TfrmZIZI_DAXX00_EDIT00 : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAXX00_EDIT00(QWidget *parent = nullptr);

    Q_INVOKABLE void SetMode(const QString &mode);
    Q_INVOKABLE void LoadRecord(qint64 record);
    qint64 Record() const { return m_record; }
    QString Mode() const { return m_mode; }

    // --- fields ---
    QLineEdit *edDAH000 = nullptr;
    TInputEditBDE *edSBMC00 = nullptr; // a catalogue lookup in the variant, read-only here
    QLineEdit *edGG0000 = nullptr;
    QLineEdit *edXH0000 = nullptr;
    QLineEdit *edJLDW00 = nullptr;
    QLineEdit *edGRJ000 = nullptr;
    QLineEdit *edAZFY00 = nullptr;
    QLineEdit *edFJFY00 = nullptr;
    QLineEdit *edSL0000 = nullptr;
    QLineEdit *edYZ0000 = nullptr;
    QLineEdit *edXBJF00 = nullptr;
    QLineEdit *edZCJF00 = nullptr;
    QLineEdit *edQTJF00 = nullptr;
    QLineEdit *edLJZJ00 = nullptr;
    QLineEdit *edJCZ000 = nullptr;
    QLineEdit *edJZ0000 = nullptr;
    QComboBox *edZJFF00 = nullptr; // read-only here, a pick list in the variant
    QComboBox *edSFJT00 = nullptr;
    QLineEdit *edSYNX00 = nullptr;
    QLineEdit *edYZJL00 = nullptr;
    QLineEdit *edYZJE00 = nullptr;
    RecordDateEdit *edRZRQ00 = nullptr;
    QComboBox *edJDLB00 = nullptr;
    QComboBox *edWHZT00 = nullptr;
    TInputEditBDE *edCFD000 = nullptr;
    QRadioButton *rbInUse = nullptr;
    QRadioButton *rbInCK = nullptr;
    RecordDateEdit *edQYRQ00 = nullptr;
    TInputEditBDE *edSYBM00 = nullptr;
    QPushButton *btnAddSYBM = nullptr;
    QComboBox *edJJYT00 = nullptr;
    RecordDateEdit *edFPRQ00 = nullptr;
    QLineEdit *edFPH000 = nullptr;
    QComboBox *edCGFS00 = nullptr;
    RecordDateEdit *edCCRQ00 = nullptr;
    QLineEdit *edCCBH00 = nullptr;
    QLabel *Label11 = nullptr;
    TInputEditBDE *InpEdtSCCJ = nullptr;
    QLineEdit *edCJGB00 = nullptr;
    QComboBox *edZLDJ00 = nullptr;
    QLineEdit *edHTH000 = nullptr;
    TInputEditBDE *edGHCJ00 = nullptr;
    TInputEditBDE *edJGR000 = nullptr;
    TInputEditBDE *edCGR000 = nullptr;
    TInputEditBDE *edYSR000 = nullptr;
    QLabel *Label96 = nullptr;
    QLineEdit *edZDMJ00 = nullptr;
    QLineEdit *edDABH00 = nullptr;
    QLineEdit *edBXQ000 = nullptr;
    RecordDateEdit *edAZRQ00 = nullptr;
    RecordDateEdit *edYSRQ00 = nullptr;
    QLineEdit *edYJQK00 = nullptr;
    QLineEdit *edSJZL00 = nullptr;
    QLineEdit *edJSGG00 = nullptr;
    QLineEdit *edZCLY00 = nullptr;
    QList<QLabel *> lb_FJXM;    // lb_FJXM00 .. lb_FJXM10
    QList<QLineEdit *> ed_FJXM; // ed_FJXM00 .. ed_FJXM10
    QLineEdit *edBZ0000 = nullptr;
    QCheckBox *ckGZYJ00 = nullptr;
    QCheckBox *ckJLYQ00 = nullptr;
    QCheckBox *ckWXZCBZ = nullptr;
    // hidden: the numbers behind the names
    QLineEdit *edCSCJBH = nullptr;
    QLineEdit *edGHCJBH = nullptr;
    QLineEdit *edJGRBH0 = nullptr;
    QLineEdit *edCGRBH0 = nullptr;
    QLineEdit *edYSRBH0 = nullptr;
    QLineEdit *edCFDDBH = nullptr;
    QLineEdit *edSYBMBH = nullptr;
    QLineEdit *edSBID00 = nullptr;
    QLineEdit *edTJLBMC = nullptr;
    QLineEdit *edZCLBMC = nullptr;
    QLineEdit *edSBLBID = nullptr; // the variant: category id and name of a picked asset name
    QLineEdit *edLBMC00 = nullptr;
    QLabel *Label7 = nullptr; // "数量*", or "面积*" for the area category

    QPushButton *BtnSave = nullptr;
    QPushButton *BtnCancel = nullptr;
    QPushButton *BtnEdit = nullptr;

    // True once the department list was registered from here (its window closed with OK).
    bool DepartmentsHandled() const { return m_departmentsHandled; }

public slots:
    void BtnSaveClick();
    void BtnEditClick();
    void btnAddSYBMClick();
    // Relabels the extra fields by the asset kind of the statistics category.
    void ApplyAssetKindLabels();
    // Makes the value fields editable when the record may still change its values.
    virtual void UnlockValueFields();
    // The fund check: each non-empty fund must be a number; the first that is not is told, set to
    // "0" and focused. False when one was not.
    bool CheckFunds();
    // Leaving the 使用部门 lookup; leaving the asset name of the variant.
    void edSYBM00Exit() { departmentLeft(); }
    void edSBMC00Exit() { assetNameLeft(); }

protected:
    // The variant for records that do not depreciate.
    struct Variant
    {
    };
    TfrmZIZI_DAXX00_EDIT00(Variant, QWidget *parent);
    bool isVariant() const { return m_variant; }

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The value rules.
    void costChanged();
    void rateRule();
    void depreciationFlagChanged();
    void fundRule();
    void fillGaps();
    // Leaving the asset name of the variant after a catalogue entry was picked.
    void assetNameLeft();
    // The departments lookup left after a pick.
    void departmentLeft();

    // The REG000 parameters of the fields.
    QVariantHash registerParams();

    // The fields the value rule unlocks.
    QList<QLineEdit *> valueEdits() const;

private:
    // The detail fields as the record windows share them.
    AssetFormKit::RecordDetails RecordDetailFields() const;
    void build();
    void FormShow();
    void fillNameLists();
    void setValueEditsEditable(bool editable);
    void setAllReadOnly();
    void takeLookupNumbers();

    bool m_variant = false;
    bool m_shown = false;
    bool m_loading = false;
    bool m_departmentsHandled = false;
    bool m_departmentPicked = false;
    bool m_inStore = false; // the record stands in a store room
    // The list edited in the department list, registered by the save.
    std::optional<QList<DepartmentListRules::Row>> m_departmentList;
    QString m_mode;
    qint64 m_record = 0;
    QString m_loadedDepartment;       // SSBM00 when loaded
    QString m_loadedMethod;           // the method name when loaded
    QString m_cardDrawnFor;           // the catalogue entry the variant drew the shown card number for
    QHash<QString, QString> m_loaded; // the loaded row, by column
};

// The modification window of records that do not depreciate: the asset name can be picked again
// from the catalogue (drawing a new card number), the depreciation method is chosen from a list,
// the card number is editable; the rest as in TfrmZIZI_DAXX00_EDIT00.
class TfrmZIZI_DAXX00_EDIT01 : public TfrmZIZI_DAXX00_EDIT00
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAXX00_EDIT01(QWidget *parent = nullptr);

public slots:
    void UnlockValueFields() override;
};
