#pragma once

#include "BoundStatement.h"
#include "NumberedRows.h"
#include "StockEntryForm.h"

#include <QVariant>

class QLineEdit;

// The entry window of a document made of rows that share its number (scrapping, transfers): each
// row carries the head of the document and one asset, picked by the asset lookup over a cell or by
// a range of card numbers. On the entry base as a document known by its number (mode 0 shows none,
// 1 enters or modifies, 7 shows a saved one). What the windows of this kind share is here once:
//
//  - the tool bar with the names TBtnAdd ... TBtnExit and a print button shown by a switch;
//  - the head lookups that keep the number of the row chosen (an employee, a department), none when
//    the text is emptied or typed without choosing a row (AddHeadLookup, HeadNumber);
//  - the grid of the rows' assets with the asset lookup EditDAK over its name cell
//    (BuildAssetGrid), both over the assets in the kind's place (AssetPlace);
//  - the card range EditQSKPH/EditZZKPH: Enter in the first copies it into the last, Enter in the
//    last turns the assets of the range into rows (CardRangeStatement, PutRangeAsset);
//  - the blank last row dropped before checks, the check of the head as the grid is entered, and
//    the save's checks (the head, then no asset twice);
//  - previous and next through the document's procedure (I_<number>, I_CXFX00 1 or 2, O_<number>).
class NumberedEntryForm : public StockEntryForm
{
    Q_OBJECT
public:
    ~NumberedEntryForm() override;

    QToolButton *TBtnAdd = nullptr;
    QToolButton *TBtnDelete = nullptr;
    QToolButton *TBtnEdit = nullptr;
    QToolButton *TBtnRefresh = nullptr;
    QToolButton *TBtnSave = nullptr;
    QToolButton *TBtnPrint = nullptr;
    QToolButton *TBtnCancel = nullptr;
    QToolButton *TBtnSYD = nullptr;
    QToolButton *TBtnXYD = nullptr;
    QToolButton *TBtnExit = nullptr;

    QLineEdit *EditQSKPH = nullptr;
    QLineEdit *EditZZKPH = nullptr;
    TInputEditBDE *EditDAK = nullptr; // the asset lookup over the name cell

public slots:
    void TBtnPrintClick();
    // Enter in the last card number: the assets of the range become rows.
    void EditZZKPHKeyDown();
    // The checks of entering the grid; false after telling which field is missing.
    bool DbgEhZSBEnter();

protected:
    // What differs between the kinds besides the hooks.
    struct NumberedSetup
    {
        QString printSwitchSql;        // the one value that shows the print button when "Y"
        QString printNoNumber;         // information when there is no number to print
        bool rangeMovesToGrid = false; // the grid takes the focus once a range has been added
    };

    NumberedEntryForm(StockDoc::Kind kind, const QString &caption, const NumberedSetup &setup,
                      QWidget *parent = nullptr);

    // --- head lookups ---
    // A head lookup whose chosen row's value at `position` is kept as its number. Enter keeps it and
    // moves along HeaderEnterOrder; leaving it keeps it too.
    void AddHeadLookup(TInputEditBDE *edit, int position);
    QVariant HeadNumber(TInputEditBDE *edit) const;
    void SetHeadNumber(TInputEditBDE *edit, const QVariant &number);
    // Shows a loaded text whose number is set by SetHeadNumber: it stands until the text changes.
    void ShowHeadText(TInputEditBDE *edit, const QString &text);
    // Keeps the number of one lookup as it stands (see above).
    void KeepLookupNumber(TInputEditBDE *edit);
    // Keeps every head lookup's number but those fixed while a document is modified.
    void KeepHeadNumbers();
    // Empties the head lookups and their numbers.
    void ClearHeadLookups();
    // The head lookups that a modification leaves as the document has them.
    QList<TInputEditBDE *> FixedWhileModifying;
    // Whether a number was chosen (not empty, not 0).
    static bool HasNumber(const QVariant &number);

    // The header's grid with the number edit of that name and the date (a day, no time); these
    // documents show no status and no store.
    QGridLayout *CreateNumberedHeader(const QString &numberEditName);
    // The card range, laid out as "first -- last", for the window's header.
    QWidget *CreateCardRange();
    // The store a card range is limited to: the login store where stores are kept apart, else -1.
    int RangeStore() const;
    // The grid's columns (the quantity counted in the footer where `countQuantity`) and the asset
    // lookup EditDAK over the name cell, listing the source's assets in AssetPlace() (and of the
    // login store where stores are kept apart); `write` puts the chosen row (empty: none) into the
    // current row.
    void BuildAssetGrid(const NumberedRows::AssetSource &source, bool countQuantity,
                        const std::function<void(const QStringList &)> &write);
    // Enables the controls, with the white or the information colour.
    void ColourHeader(const QList<QWidget *> &controls, bool enabled);
    // Drops the last row when it is blank (more than 4 of its shown cells empty).
    void DropBlankLastRow();
    // The first row whose asset (DAXXID) repeats an earlier row's; -1 when none does.
    int FirstRepeatedAsset() const { return NumberedRows::firstRepeatedAsset(*QueryZSB); }

    // --- hooks of the kind ---
    // The head checks of entering the grid; false after the warning.
    virtual bool CheckGridEntry() = 0;
    // The head checks of saving (by default those of entering the grid); false after the warning.
    virtual bool CheckSavedHead() { return CheckGridEntry(); }
    // The place the assets of the lookup must be in (the department numbers the head keeps).
    virtual QVariant AssetPlace() const = 0;
    // The assets of the card range as it stands.
    virtual BoundStatement CardRangeStatement() = 0;
    // Puts the asset of the range's current row into the current row of the grid.
    virtual void PutRangeAsset(Query &assets) = 0;
    virtual void PrintDocument(const QString &number) = 0;

    bool FormShow() override;
    void ModeChanged(int mode) override;
    // The blank last row dropped, the head checked (CheckSavedHead), and no asset twice.
    bool CheckHeader() override;
    bool CheckLines() override;
    bool StepDocument(int direction) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct HeadLookup
    {
        TInputEditBDE *edit = nullptr;
        int position = 0;
        QVariant number;
    };
    HeadLookup *FindHeadLookup(TInputEditBDE *edit);
    const HeadLookup *FindHeadLookup(TInputEditBDE *edit) const;

    NumberedSetup FSetup;
    QList<HeadLookup> FHeadLookups;
    bool FCheckingGrid = false;
};
