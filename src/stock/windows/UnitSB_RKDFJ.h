#pragma once

#include "ReceiptAccessoryRules.h"

#include <QDialog>
#include <QVariant>

class DataGrid;
class GridCellLookups;
class Query;
class QLabel;
class QLineEdit;
class QToolButton;
class TInputEditBDE;
class UpdateSql;

// The accessory dialog of the receipt entry, "入库单附件输入": the parts, cables and attachments
// that came with one line of a saved receipt, each with its quantity per main item. The receipt
// window sets the line in the dynamic properties RCMXID, ZWPM00, GG0000, XH0000, SL0000 and DJ0000
// before showing it; the main quantity is read from them when the dialog is shown.
//
// Controls: the line's header EdtZWPM, EdtGG, EdtXH, EdtSL, EdtDJ (read-only); the grid DbgEhFJ
// over QueryFJ with the asset-name lookup EditFJMC laid over its name cell; the buttons BtnAdd,
// BtnDelete, BtnEdit, BtnSave, BtnCancel, BtnExit; the status panels StatusPanel0/1.
//
// Modes 0 browse, 1 add, 2 edit. Adding needs the receipt open ("0" or "1"), editing and deleting
// "1"; the save and the delete re-check it inside their unit of work (ReceiptAccessoryRules.h).
// A successful save closes the dialog.
class TfrmSB_RKDFJ : public QDialog
{
    Q_OBJECT
public:
    enum AccessoryMode { ModeBrowse = 0, ModeAdd = 1, ModeEdit = 2 };

    explicit TfrmSB_RKDFJ(QWidget *parent = nullptr);
    ~TfrmSB_RKDFJ() override;

    int Mode() const { return FMode; }
    DataGrid *Grid() const { return DbgEhFJ; }
    Query *Rows() const { return QueryFJ; }
    // The line's quantity as read from the header when the dialog was shown.
    QVariant MainQuantity() const { return FMainQuantity; }

public slots:
    void BtnAddClick();
    void BtnDeleteClick();
    void BtnEditClick();
    void BtnSaveClick();
    void BtnCancelClick();
    void BtnExitClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BuildHeader(QWidget *panel);
    void BuildGrid();

    // The asset-name lookup EditFJMC over the name cell (one of the grid's GridCellLookups).
    void BuildLookup();
    // The chosen catalogue row into the current row; an empty list empties the name's columns.
    void WriteChosenName(const QStringList &chosen);
    void SetMode(int mode);
    void LoadRows();
    void Recompute(int row);
    // The status rule before a change; false after the warning.
    bool StatusAllows(ReceiptAccessory::Change change);
    bool CheckRows();
    void DropEmptyLastRow();
    void CommitGridEditor();

    QVariant FLineId;
    QVariant FMainQuantity;
    int FMode = ModeBrowse;
    bool FShown = false;
    bool FRecomputing = false;

    QLineEdit *EdtZWPM = nullptr;
    QLineEdit *EdtGG = nullptr;
    QLineEdit *EdtXH = nullptr;
    QLineEdit *EdtSL = nullptr;
    QLineEdit *EdtDJ = nullptr;
    QToolButton *BtnAdd = nullptr;
    QToolButton *BtnDelete = nullptr;
    QToolButton *BtnEdit = nullptr;
    QToolButton *BtnSave = nullptr;
    QToolButton *BtnCancel = nullptr;
    QToolButton *BtnRefresh = nullptr;
    QToolButton *BtnExit = nullptr;
    DataGrid *DbgEhFJ = nullptr;
    Query *QueryFJ = nullptr;
    UpdateSql *UsqlFJ = nullptr;
    TInputEditBDE *EditFJMC = nullptr;
    GridCellLookups *FCellLookups = nullptr;
    QLabel *StatusPanels[2] = {nullptr, nullptr};
};
