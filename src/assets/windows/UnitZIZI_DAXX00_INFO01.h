/*
 * Declares the dialog that turns one asset card and a quantity into records. Every widget is a
 * public pointer that starts as nullptr, so other windows can reach the fields, and build() and
 * its page helpers must create them before anything reads them. checkBeforeSave, recordParams and
 * accessoryLines turn the card, the accessory grid and m_departments into what a save needs. The
 * lookup and exit handlers read catalogue, category and department data into the private ids. The
 * showEvent, keyPressEvent and eventFilter overrides take part in the window's keyboard and show
 * handling.
 */
#pragma once

#include "AssetFormKit.h"

#include "DirectCreationRules.h"

#include <QDialog>
#include <QList>

// Forward declarations are enough here because the header only holds pointers to these widgets.
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class RecordDateEdit;
class TInputEditBDE;

// Direct creation of asset records ("固定资产档案信息"): one card and a quantity; one save creates
// one record per unit, each with the same accessory lines, its using departments and, when the
// site wants it, its first depreciation, all in one unit of work. Opened modally from the menu, or
// modelessly from the catalogue windows with a preset asset code (property PresetAssetCode).
class TfrmZIZI_DAXX00_INFO01 : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString PresetAssetCode READ PresetAssetCode WRITE SetPresetAssetCode)
public:
    // Only sets up the object; the preset code is stored separately through the property setter.
    explicit TfrmZIZI_DAXX00_INFO01(QWidget *parent = nullptr);

    // The property lets a caller set the code by name through QObject::setProperty before the
    // dialog is shown; the getter and setter only read and write m_presetCode.
    QString PresetAssetCode() const { return m_presetCode; }
    void SetPresetAssetCode(const QString &code) { m_presetCode = code; }

    // The department rows (row 1 first): the single department or the rows of the split dialog.
    QList<DirectCreation::DepartmentRow> DepartmentRows() const { return m_departments; }

    // The tab widget holding the card, other and accessory pages whose fields follow.
    QTabWidget *PageControl1 = nullptr;
    // card page
    TInputEditBDE *edZCDM00 = nullptr;
    QLineEdit *edDAH000 = nullptr;
    QPushButton *SpeedButton1 = nullptr;
    QLineEdit *edDABH00 = nullptr;
    QLineEdit *edSBMC00 = nullptr;
    QLineEdit *edGG0000 = nullptr;
    QLineEdit *edXH0000 = nullptr;
    QLineEdit *edJLDW00 = nullptr;
    QLineEdit *edSYLX00 = nullptr;
    QLabel *Label43 = nullptr;
    QLineEdit *edSL0000 = nullptr;
    QLineEdit *edGRJ000 = nullptr;
    QLineEdit *edAZFY00 = nullptr;
    QLineEdit *edFJFY00 = nullptr;
    QLineEdit *edZCJE00 = nullptr;
    QLineEdit *edQCZJ00 = nullptr;
    QLineEdit *edBLZJ00 = nullptr;
    QLineEdit *edLJZJ00 = nullptr;
    QLineEdit *edJZ0000 = nullptr;
    QLineEdit *edJCZ000 = nullptr;
    QLineEdit *edXBJF00 = nullptr;
    QLineEdit *edZCJF00 = nullptr;
    QLineEdit *edQTJF00 = nullptr;
    QComboBox *edSFJT00 = nullptr;
    QComboBox *edZJFF00 = nullptr;
    QLineEdit *edYZJL00 = nullptr;
    QLineEdit *edYZJJE0 = nullptr;
    QComboBox *edWHZT00 = nullptr;
    QComboBox *edJDLB00 = nullptr;
    TInputEditBDE *edJGR000 = nullptr;
    RecordDateEdit *edRZRQ00 = nullptr;
    QRadioButton *rbInUse = nullptr;
    QRadioButton *RadioButton5 = nullptr;
    RecordDateEdit *edQYRQ00 = nullptr;
    TInputEditBDE *edCFD000 = nullptr;
    TInputEditBDE *edBMMC00 = nullptr;
    QPushButton *btnOtherKS = nullptr;
    QLineEdit *edFPH000 = nullptr;
    RecordDateEdit *edFPRQ00 = nullptr;
    QComboBox *edJJYT00 = nullptr;
    QComboBox *edCGFS00 = nullptr;
    QLineEdit *edCCBH00 = nullptr;
    RecordDateEdit *edCCRQ00 = nullptr;
    TInputEditBDE *edCJGB00 = nullptr;
    QLineEdit *edCSCJ01 = nullptr;
    TInputEditBDE *edCSCJ00 = nullptr;
    QComboBox *edZLDJ00 = nullptr;
    TInputEditBDE *edGHCJ00 = nullptr;
    QLineEdit *edHTH000 = nullptr;
    QComboBox *edWXZCBZ = nullptr;
    // other page
    QList<QLabel *> lb_FJXM;
    QList<QLineEdit *> ed_FJXM;
    QLabel *lbZDMJ00 = nullptr;
    QLineEdit *edZDMJ00 = nullptr;
    QLineEdit *edBZ0000 = nullptr;
    QLineEdit *edZCLY00 = nullptr;
    QLineEdit *edBXQ000 = nullptr;
    RecordDateEdit *edAZRQ00 = nullptr;
    RecordDateEdit *edYSRQ00 = nullptr;
    QLineEdit *edYJQK00 = nullptr;
    QLineEdit *edJSGG00 = nullptr;
    QLineEdit *edSJZL00 = nullptr;
    TInputEditBDE *edCGR000 = nullptr;
    TInputEditBDE *edYSR000 = nullptr;
    QCheckBox *ckJLYQ00 = nullptr;
    QCheckBox *ckGZYJ00 = nullptr;
    // accessory page
    QTableWidget *SGrid = nullptr;
    QTableWidget *SGrid_1 = nullptr; // hidden: the SBID00 of each accessory row
    TInputEditBDE *edFJBM00 = nullptr;

    // Confirm is wired to BtnConfirmClick, and UpdateSaveButton is declared to drive its enabled
    // state.
    QPushButton *BtnConfirm = nullptr;
    QPushButton *BtnExit = nullptr;

    // The constant is static constexpr, so it is shared by every instance and usable at compile
    // time.
    static constexpr int kMaxAccessoryRows = 200;

public slots:
    // Public slots, so the build code and other windows can connect signals straight to these
    // handlers.
    void BtnConfirmClick();
    void BtnExitClick();
    void btnOtherKSClick();
    void SpeedButton1Click();
    void edZCDM00Exit();
    void edBMMC00Exit();
    void UpdateSaveButton();
    void CalcValues();
    void ApplyAssetKindLabels();
    void ClearForNext();

protected:
    // Overridden so that work tied to the first show can run there; m_shown is kept for that
    // purpose.
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Declared to watch events of child widgets; accessoryKey takes the key events of the
    // accessory grid.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The detail fields as the record windows share them.
    AssetFormKit::RecordDetails RecordDetailFields() const;
    // Creates every widget pointer declared above; nothing else may run before it.
    void build();
    void buildAccessoryPage(QWidget *page);
    void FormShow();
    void fillNameLists();
    void takeCatalogueEntry(const QString &code);
    void readCategoryNames(const QString &categoryId, const QString &statisticId);
    void drawCardNumber(bool copyToFile);
    void setQuantityCaption();
    void changeHandler();
    bool isArea() const;
    bool depreciates() const;
    void focusIfCardPage(QWidget *field);
    // Checks the card before anything is written; recordParams and accessoryLines are read only
    // after it.
    bool checkBeforeSave();
    // The card's values as named parameters, built from the current field texts.
    QVariantHash recordParams() const;
    QList<DirectCreation::AccessoryLine> accessoryLines() const;
    void takeSingleDepartment(bool replace);
    void manufacturerLeft();
    void accessoryLookupLeft();
    void renumberAccessories();
    bool accessoryKey(QKeyEvent *event);
    QString accessoryCell(int row, int column) const;
    void setAccessoryCell(int row, int column, const QString &text);
    void clearAccessories();

    // Stays empty unless a caller sets PresetAssetCode.
    QString m_presetCode;
    QString m_categoryId;
    QString m_statisticId;
    QString m_statisticName;
    QString m_catalogueId;
    QString m_departmentNumber;
    QString m_storageNumber;
    QString m_manufacturerId;
    // Returned by value from DepartmentRows, so a caller's copy cannot change the dialog's list.
    QList<DirectCreation::DepartmentRow> m_departments;
    bool m_shown = false;
    // A flag kept around CalcValues, next to m_shown for the first show.
    bool m_calculating = false;
};
