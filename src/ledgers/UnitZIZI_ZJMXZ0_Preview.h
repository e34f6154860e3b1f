#pragma once

#include "LedgerPages.h"

#include <QHash>
#include <QString>

class Query;

// The page of one asset of the detail classified ledger: the card in the title band and its
// monthly depreciation history, one row a month, under eight headings; a history longer than a
// page goes on over further pages under the same headings. The ledger window fills the card,
// sets the page and the history query, prepares the pages and previews them.
class TfrmZIZI_ZJMXZ0_Preview : public LedgerPages
{
    Q_OBJECT
public:
    explicit TfrmZIZI_ZJMXZ0_Preview(QObject *parent = nullptr);
    ~TfrmZIZI_ZJMXZ0_Preview() override;

    // The card's texts by field name (BMMC00, GG0000, XH0000, DAH000, SBLBMC, CFDDMC, JLDW00,
    // SBMC00, DABH00, QYRQ00, YZJL00, YZJJE0, CJMC00, XBJE00, ZCJE00, QTJFJE, CCRQ00, SYNX00,
    // JCZJE0, ZWXM00), as the list row holds them.
    QHash<QString, QString> Card;
    // The history: ZJRQ00 "YYYYMMDD", BZ0000, SL0000, DJ0000, YZ0000, ZJJE00, LJZJ00, JZ0000.
    Query *qryGetZJMX = nullptr;

    // Paper in millimetres (the user's page for statistics and ledger prints).
    void SetPage(double widthMm, double lengthMm);
    const PageSetup &Page() const { return m_page; }

protected:
    void SetUpBuilder() override;
    QList<LedgerPageBuilder::Line> Lines() const override;

private:
    void DrawTitle(BandContext &band) const;

    PageSetup m_page;
};
