#pragma once

#include "PageModel.h"

#include <QHash>
#include <QObject>
#include <QString>

class Query;

// The printed asset card ("固定资产卡片"), one record a page, over the card query its opener sets
// (qryGetDAXX00). Layout 1 is 180 x 104 mm with 10 mm margins; layout 2
// (TfrmZIZI_DAKP00_PRINT0_QE) 125 x 98 mm with 5 mm margins and its columns closer together. The
// layouts only read.
class TfrmZIZI_DAKP00_PRINT0 : public QObject
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAKP00_PRINT0(QObject *parent = nullptr);

    Query *qryGetDAXX00 = nullptr;
    // The label and shape at the top right; the hub disables both before printing.
    bool QRLabJGCL00 = true;
    bool QRShape50 = true;

    // The value labels of the card for the row of the card query (by column name), as they are set
    // before the row's band prints: dates as Chinese dates, the unit the hospital's name, the
    // voucher number two blanks.
    QHash<QString, QString> QRSubDetail1BeforePrint(int row) const;

    // The cards of every row of the query, one a page.
    ReportDocument Document() const;
    // Shows the cards in the print preview, modally; true when printed or saved there.
    bool Preview();

protected:
    struct Geometry
    {
        qreal paperWidth;  // mm
        qreal paperHeight; // mm
        qreal margin;      // mm
        qreal columns[3];  // left of each column, mm from the margin
        qreal captionWidth;
    };
    TfrmZIZI_DAKP00_PRINT0(const Geometry &geometry, QObject *parent);

private:
    Geometry m_geometry;
};

// Layout 2 of the card: the same content on a smaller page.
class TfrmZIZI_DAKP00_PRINT0_QE : public TfrmZIZI_DAKP00_PRINT0
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAKP00_PRINT0_QE(QObject *parent = nullptr);
};
