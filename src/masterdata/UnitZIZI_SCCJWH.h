#pragma once

#include "GridMaintenanceForm.h"

class TDBgridEhAgent;
class TInputEditBDE;

// The manufacturers, in an editable grid: automatic codes, continuous entry (Enter past the last
// column stores the rows and appends the next code), a country lookup over its cell on Space, and
// the page-numbered print.
class TfrmZIZI_SCCJWH : public GridMaintenanceForm
{
    Q_OBJECT
public:
    explicit TfrmZIZI_SCCJWH(QWidget *parent = nullptr);

    TInputEditBDE *InputEditBDE1 = nullptr; // the country lookup
    // The text of the last failed write (the detail of the error dialog).
    QString LastUpdateError;

    // True when every row may be stored; otherwise the warning was shown and the cursor stands on
    // the row and column at fault.
    bool CheckRows();
    // Opens the country lookup over the current cell with the typed text.
    void ShowCountryLookup(const QString &typed);

    bool FormCloseQuery() override;

public slots:
    void BtnAddClick() override;
    void BtnEditClick() override;
    void BtnSaveClick() override;
    void BtnRefreshClick() override;
    void BtnOptionClick() override;
    void BtnPrintClick() override;
    void BtnFindClick() override;

protected:
    QString ListSql() const override;
    QString FirstField() const override { return QStringLiteral("ZFBZ00"); }
    bool GridKey(QKeyEvent *event) override;

private:
    // CheckRows, then the rows written in one unit of work; false after the warning or the error
    // dialog.
    bool StoreRows();
    void AppendRow(const QString &code);
    QString NewCode() const;
    void SetDefaultCountry();

    QVariant FBookmark; // CJID00 of the row being edited
    bool FFiltered = false;
    TDBgridEhAgent *FColumnChooser = nullptr;
};
