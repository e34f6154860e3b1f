#pragma once

#include "LedgerPages.h"

#include <QString>

class Query;

// The page settings of the ledger prints from the user's parameters: margins SB_USER_SBJ00,
// SB_USER_XBJ00, SB_USER_ZBJ00 and SB_USER_YBJ00 and the paper SB_USER_ZBWidth x SB_USER_ZBHeigh
// (millimetres), portrait when SF_USER_PageDirect is "0", else landscape.
PageSetup LedgerPageSetup();
// Rows per page: SB_USER_HS000 as a number (at least 1).
int LedgerRowsPerPage();

// A ledger page layout: the lines of one ledger run (qryGetZCMXZ_1, BM_SBTJ00_TEMP with the month
// CZRQ01 and day CZRQ02, both NULL on total lines) printed as bound-book pages by the ledger-page
// builder, under a header of the hospital, the title, the year and the department. The ledger
// window sets the labels, the page settings and the query, prepares the pages and previews them.
class LedgerPageLayout : public LedgerPages
{
    Q_OBJECT
public:
    ~LedgerPageLayout() override;

    QString qrlbYYMC00; // hospital
    QString qrlbTitle;
    QString qrlbYear;
    QString qrlbName; // "科室名称:..." or empty
    Query *qryGetZCMXZ_1 = nullptr;

    PageSetup Page;
    int RowsPerPage = 10;

    // The page settings from the user's parameters (the ledger window applies them first).
    void ApplyPageSettings();

public slots:
    // The report starts: the rows per page are read again and the builder set up.
    void QuickRep1BeforePrint();

protected:
    LedgerPageLayout(const QString &name, QObject *parent);
    // The layout's columns and how its quantities are written.
    virtual QList<LedgerPageBuilder::Column> Columns() const;
    virtual QString QuantityText(double value) const = 0;
    // The items of the page header above the column headings, and their height.
    virtual qreal HeaderHeight() const = 0;
    virtual void DrawHeader(BandContext &band) const = 0;
    void DrawCommonHeader(BandContext &band) const;

    void SetUpBuilder() override { QuickRep1BeforePrint(); }
    QList<LedgerPageBuilder::Line> Lines() const override;
};

// The pages of the "分类账" and the "分科账": the header also names the asset, its specification,
// model and unit, the category, the page count and the page; quantities are written plainly.
class TfrmZIZI_MXZ000_Preview : public LedgerPageLayout
{
    Q_OBJECT
public:
    explicit TfrmZIZI_MXZ000_Preview(QObject *parent = nullptr);

    QString qrlb1Name;  // "名称:..."
    QString qrlb2Name;  // "规格:..."
    QString qrlb3Name;  // "型号:..."
    QString qrlb4Name;  // "单位:..."
    QString QR_LB;      // "(category)" or empty
    QString QRLabCount; // the page count, written after the preparation

protected:
    QString QuantityText(double value) const override;
    qreal HeaderHeight() const override;
    void DrawHeader(BandContext &band) const override;
};

// The pages of the "台账": one more column, "确认人", ruled on every row and left for the
// confirmer's hand; quantities are written as amounts.
class TfrmZIZI_MXZ000_Preview1 : public LedgerPageLayout
{
    Q_OBJECT
public:
    explicit TfrmZIZI_MXZ000_Preview1(QObject *parent = nullptr);

protected:
    QList<LedgerPageBuilder::Column> Columns() const override;
    QString QuantityText(double value) const override;
    qreal HeaderHeight() const override;
    void DrawHeader(BandContext &band) const override;
};
