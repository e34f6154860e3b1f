/*
 * Builds the query window for grouped receipt or issue summaries. summaryColumns lays out the
 * fixed grid columns, with a "合计：" footer on the date and sum footers on quantity and amount, and
 * then appends the caller's trailing columns. The constructor fills a QueryDescription inside a
 * lambda that runs at once and hands the result to the QueryWindow base, so the base is built from
 * a complete description. The type list SQL is narrowed by StockDoc::typeCategory(kind). Once the
 * base exists, the body adds three buttons and connects them to the view's Refresh and PrintList
 * and to close.
 */
#include "StockSummaryQuery.h"

#include "DataGrid.h"
#include "OracleFunctions.h"
#include "SysLogin.h"

#include <QPushButton>

namespace {

// The column order is fixed: date, type, name, specification, unit, unit price, quantity and
// amount, then every trailing column in the order given. An empty trailing list leaves these
// eight.
QList<GridColumn> summaryColumns(const QString &typeLabel, const QList<GridColumn> &trailing)
{
    GridColumn date = ListColumn(QStringLiteral("RZRQ00"), QStringLiteral("入账日期"));
    date.footerKind = FooterKind::Text;
    date.footerText = QStringLiteral("合计：");
    GridColumn quantity = ListColumn(QStringLiteral("SL0000"), QStringLiteral("数量"), 60);
    quantity.footerKind = FooterKind::Sum;
    GridColumn amount = ListColumn(QStringLiteral("ZJE000"), QStringLiteral("金额"), 90);
    amount.displayFormat = QStringLiteral("0.00");
    amount.footerKind = FooterKind::Sum;
    // Only date, quantity and amount carry footers. The other five come straight from ListColumn
    // with their default footer.
    QList<GridColumn> columns{date,
                              ListColumn(QStringLiteral("RCLXMC"), typeLabel),
                              ListColumn(QStringLiteral("ZWPM00"), QStringLiteral("资产名称"), 120),
                              ListColumn(QStringLiteral("GG0000"), QStringLiteral("规格")),
                              ListColumn(QStringLiteral("JLDW00"), QStringLiteral("单位"), 40),
                              ListColumn(QStringLiteral("DJ0000"), QStringLiteral("单价")),
                              quantity,
                              amount};
    // operator<< appends the trailing columns after the amount and returns the list, which is then
    // returned by value.
    return columns << trailing;
}

} // namespace

StockSummaryQuery::StockSummaryQuery(StockDoc::Kind kind, const QString &windowName, const QString &caption,
                                     const QString &typeLabel, const QList<GridColumn> &trailing,
                                     bool queryAfterCorrection, QWidget *parent)
    : QueryWindow(
          windowName, caption,
          [&] {
              QueryDescription description;
              description.dateLabel = QStringLiteral("入账日期");
              description.typeLabel = typeLabel;
              // The category of the kind is placed inside a quoted SQL literal, so only the rows
              // of vw_SB_RCKLX0 with that RCKBZ0 become type choices.
              description.typeSql = QStringLiteral("select RCLXID,RCLXMC from vw_SB_RCKLX0 where RCKBZ0='%1'")
                                        .arg(StockDoc::typeCategory(kind));
              description.allTypesText = QStringLiteral("<全部>");
              description.columns = summaryColumns(typeLabel, trailing);
              description.gridTools = true;
              // The window shows nothing until asked. A date change alone never queries, and a
              // corrected date range queries only when the caller passes queryAfterCorrection.
              description.queryAtOpening = false;
              description.queryOnDateChange = false;
              description.queryAfterDateCorrection = queryAfterCorrection;
              // caption is captured by value because this lambda runs at print time, long after
              // the constructor's reference parameters are gone. The outer [&] lambda is safe only
              // because it runs inside the initializer.
              description.print = [caption] {
                  return GridPrintTexts{
                      LoginState.HospitalName + caption, QStringLiteral("  "),
                      QStringLiteral("              制表人:") + LoginState.CurUserName +
                          QStringLiteral("                    制表时间:") +
                          OracleFunctions::serverNow().date().toString(QStringLiteral("yyyy-MM-dd")),
                      QString()};
              };
              return description;
          }(),
          parent)
{
    // View() belongs to the base, which is fully built when the body runs, so the buttons can be
    // added to it here.
    BtnQuery = View()->AddButton(QStringLiteral("BtnQuery"), QStringLiteral("查询(&L)"));
    BtnPrint = View()->AddButton(QStringLiteral("BtnPrint"), QStringLiteral("打印(&P)"));
    BtnExit = View()->AddButton(QStringLiteral("BtnExit"), QStringLiteral("退出(&X)"));
    connect(BtnQuery, &QPushButton::clicked, View(), &QueryView::Refresh);
    connect(BtnPrint, &QPushButton::clicked, View(), &QueryView::PrintList);
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
}
