#pragma once

#include "PageModel.h"

#include <QObject>
#include <QString>

// The payment notice for the finance office: one payment of a contract on a page of its own, with
// the hospital's title, the printing user and time, and the contract, supplier, date, method and
// amount of the payment.
class TfrmZIZI_DAXX00_FQFKPrint : public QObject
{
    Q_OBJECT
public:
    explicit TfrmZIZI_DAXX00_FQFKPrint(QObject *parent = nullptr);

    QString QRLabel1 = QStringLiteral("付款通知单"); // the title
    QString QRLabel9;                                // 打印人
    QString qrlbHTH000;
    QString qrlbGHSMC0;
    QString qrlbFKRQ00;
    QString qrlbFKFS00;
    QString qrlbFKJE00;

    // The notice as a page.
    ReportDocument Document() const;
    // Shows the notice in the print preview, modally; true when the user printed it or saved it as
    // a PDF there.
    bool Preview();
};
