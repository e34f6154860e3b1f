#pragma once

#include "ReportLayout.h"

#include <QObject>
#include <QString>

class Query;

// The printed page of a summary with quantities: a title, the period line and one more line under
// it, "第 n 页 共 N 页", two-level column heads (the name, then four pairs of 数量 and 金额) over the
// rows of the query, and a summary line 制表日期, 审核人, 复核人, 制表人. The window sets the texts,
// the page and the query, and previews.
class SummaryPageLayout : public QObject
{
    Q_OBJECT
public:
    ReportLayout QuickRep1;
    ReportElement *QRLabel2 = nullptr;  // the period
    ReportElement *QRLabel18 = nullptr; // "科室名称:...", "仓库名称：..." or empty
    ReportElement *qrlCKMC = nullptr;   // "登陆仓库:..." or empty
    ReportElement *qrlbZGYS = nullptr;  // the page count
    ReportElement *QRLabel20 = nullptr; // "审核人：" or "科室负责人："
    ReportElement *QRLabel22 = nullptr; // the line beside it
    ReportElement *QRLabel15 = nullptr; // "复核人："
    ReportElement *QRLabel16 = nullptr;
    ReportElement *qrlbZBR000 = nullptr; // the user

    // Paper in millimetres (the user's page parameters).
    void SetPage(double widthMm, double lengthMm, bool landscape);
    // The rows: MC0000 as it stands, XM0001 to XM0008 in the amount format.
    void SetQuery(Query *query);
    // The reviewer named "科室负责人：" (the hospital's variant "1"), the lines beside moved right.
    void NameDepartmentHead(bool alsoSecond);
    ReportDocument Prepare();
    // The prepared pages in the preview "打印预览", modally.
    void Preview();

protected:
    SummaryPageLayout(const QString &name, const QString &title, const QString &nameHead,
                      const QStringList &pairHeads, const QString &amountHead, QObject *parent);

private:
    void layOut();
    QString m_title;
    QString m_nameHead;
    QStringList m_pairHeads;
    QString m_amountHead;
};

// The category summary's page, "固定资产增减汇总表".
class TfrmZIZI_PMHZB0_Preview : public SummaryPageLayout
{
    Q_OBJECT
public:
    explicit TfrmZIZI_PMHZB0_Preview(QObject *parent = nullptr);
};

// The department summary's page, "固定资产分科增减汇总表".
class TfrmZIZI_PMHZFK_Preview : public SummaryPageLayout
{
    Q_OBJECT
public:
    explicit TfrmZIZI_PMHZFK_Preview(QObject *parent = nullptr);
};

// The stores' summary page, "库存固定资产变动汇总表".
class TfrmZIZI_KUICUN_RBB000_Preview : public SummaryPageLayout
{
    Q_OBJECT
public:
    explicit TfrmZIZI_KUICUN_RBB000_Preview(QObject *parent = nullptr);
};
