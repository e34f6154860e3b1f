/*
 * Lists stocktake documents through StockDocListForm by date range, with an optional department
 * and number. The user can review the current document, print it, or write a finance interface
 * file from its printed lines. The base form's action, refresh and exit buttons are reused under
 * this window's names, and print and finance-file buttons are added beside them. ChosenDepartment
 * turns the department lookup into a number for ListStatement, and RowMoved enables the
 * finance-file button only while the header query holds rows. Review treats a result of 0 from
 * Stocktake::review as another user having reviewed or deleted the document first.
 */
#include "UnitSB_PDSH.h"

#include "CellLookup.h"
#include "DataGrid.h"
#include "HisPublic.h"
#include "InHouseEdits.h"
#include "InputEditBDE.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "StockDocPrint.h"
#include "StocktakeRules.h"
#include "SysLogin.h"
#include "TextUtil.h"
#include "UnitMessage.h"

#include <QDir>
#include <QPushButton>

namespace {

using TextUtil::delphiTrim;

// ChosenDepartment reads the department number from this position of the lookup's results.
constexpr int kDepartmentNumber = 4; // BMBH00 among the department lookup's results

// Rows are keyed by KCPDID, and the base form shows no option button.
StockDocListForm::Setup setup()
{
    StockDocListForm::Setup setup;
    setup.kind = StockDoc::Kind::Stocktake;
    setup.windowName = QStringLiteral("frmSB_PDSH");
    setup.caption = QStringLiteral("盘点审核");
    setup.actionName = QStringLiteral("TBtnAdd");
    setup.actionCaption = QStringLiteral("审核(&A)");
    setup.numberLabel = QStringLiteral("盘点单号");
    setup.optionButton = false;
    setup.keyField = QStringLiteral("KCPDID");
    return setup;
}

QList<GridColumn> headerColumns()
{
    // PDBZ00 holds '1' or '2', shown as unreviewed or reviewed.
    GridColumn status = ListColumn(QStringLiteral("PDBZ00"), QStringLiteral("审核标志"), 60);
    status.keyList = QStringList{QStringLiteral("1"), QStringLiteral("2")};
    status.pickList = QStringList{QStringLiteral("未审核"), QStringLiteral("已审核")};
    return {ListColumn(QStringLiteral("PDDH00"), QStringLiteral("盘点单号"), 90),
            ListColumn(QStringLiteral("PDRXM0"), QStringLiteral("盘点人"), 70),
            ListColumn(QStringLiteral("PDRQ00"), QStringLiteral("盘点日期"), 70),
            ListColumn(QStringLiteral("PDSJ00"), QStringLiteral("盘点时间"), 70),
            ListColumn(QStringLiteral("CKMC00"), QStringLiteral("科室名称"), 100),
            status,
            ListColumn(QStringLiteral("SHRXM0"), QStringLiteral("审核人"), 70),
            ListColumn(QStringLiteral("SHRQ00"), QStringLiteral("审核日期"), 70),
            ListColumn(QStringLiteral("SHSJ00"), QStringLiteral("审核时间"), 70)};
}

QList<GridColumn> lineColumns()
{
    QList<GridColumn> columns{ListColumn(QStringLiteral("PDXH00"), QStringLiteral("序号"), 45),
                              ListColumn(QStringLiteral("DAH000"), QStringLiteral("卡片号"), 100),
                              ListColumn(QStringLiteral("SBMC00"), QStringLiteral("资产名称"), 150),
                              ListColumn(QStringLiteral("GG0000"), QStringLiteral("规格"), 80),
                              ListColumn(QStringLiteral("XH0000"), QStringLiteral("型号"), 80),
                              ListColumn(QStringLiteral("JLDW00"), QStringLiteral("单位"), 40),
                              ListColumn(QStringLiteral("ZMSL00"), QStringLiteral("账面数量"), 60),
                              ListColumn(QStringLiteral("ZMJE00"), QStringLiteral("账面金额"), 90),
                              ListColumn(QStringLiteral("SJSL00"), QStringLiteral("实际数量"), 60),
                              ListColumn(QStringLiteral("SJJE00"), QStringLiteral("实际金额"), 90),
                              ListColumn(QStringLiteral("YKSL00"), QStringLiteral("盈亏数量"), 60),
                              ListColumn(QStringLiteral("YKJE00"), QStringLiteral("盈亏金额"), 90)};
    // The first column's footer holds the total label. Each column whose field ends in JE00
    // becomes a two-decimal float with a summed footer.
    columns[0].footerKind = FooterKind::Text;
    columns[0].footerText = QStringLiteral("合计:");
    for (GridColumn &column : columns) {
        if (column.fieldName.endsWith(QLatin1String("JE00"))) {
            column.displayFormat = QStringLiteral("0.00");
            column.kind = FieldKind::Float;
            column.footerKind = FooterKind::Sum;
        }
    }
    return columns;
}

} // namespace

TfrmSB_PDSH::TfrmSB_PDSH(QWidget *parent) : StockDocListForm(setup(), parent)
{
    // The base form's buttons are reused under this window's names rather than created again.
    TBtnAdd = BtnAction;
    TBtnRefresh = BtnRefresh;
    TBtnRefresh->setObjectName(QStringLiteral("TBtnRefresh"));
    TBtnExit = BtnExit;
    TBtnExit->setObjectName(QStringLiteral("TBtnExit"));
    TBtnDY = View()->AddButton(QStringLiteral("TBtnDY"), QStringLiteral("打印(&P)"), TBtnAdd);
    TBtnJKWJ = View()->AddButton(QStringLiteral("TBtnJKWJ"), QStringLiteral("接口文件"), TBtnRefresh);
    // the stocktake windows' own names
    EdtDH->setObjectName(QStringLiteral("EditRKDH"));
    DBGridDJ->setObjectName(QStringLiteral("DbgEhRKDZB"));
    DBGridMX->setObjectName(QStringLiteral("DBgEhRKDMX"));

    EditLYKS = new TInputEditBDE(this);
    EditLYKS->setObjectName(QStringLiteral("EditLYKS"));
    LookupEdits::setUpLookup(EditLYKS, QStringLiteral("vw_SB_BMBM00"), LookupEdits::departmentLookupFields(),
                             QStringLiteral("BH0000"), QStringLiteral("BMMC00"));
    View()->AddFilterControl(QStringLiteral("科室名称"), EditLYKS);
    // Enter goes from the last date to the department, from the department (refreshing) to the
    // number, and from the number to the list
    View()->SetEnterNext(DtpZZRQ, {EditLYKS});
    View()->SetEnterNext(EditLYKS, {EdtDH}, [this] { RefreshList(); });
    View()->SetEnterNext(EdtDH, {DBGridDJ});

    SetColumns(headerColumns(), lineColumns());
    // Both grids are read-only, and the only change this window makes is the review.
    DBGridDJ->setReadOnly(true);
    DBGridMX->setReadOnly(true);
    connect(TBtnDY, &QPushButton::clicked, this, &TfrmSB_PDSH::TBtnDYClick);
    connect(TBtnJKWJ, &QPushButton::clicked, this, &TfrmSB_PDSH::TBtnJKWJClick);
    // The finance-file button starts disabled until RowMoved finds rows.
    TBtnJKWJ->setEnabled(false);
}

void TfrmSB_PDSH::Opened()
{
    EditLYKS->ApplyUserDefaults();
    SetMode(0);
    DtpQSRQ->setFocus(Qt::OtherFocusReason);
}

void TfrmSB_PDSH::SetMode(int mode)
{
    // Mode 1 shows the review status and any other value shows browse. The only effect is on the
    // status text.
    SetStatusText(mode == 1 ? QStringLiteral("审核") : QStringLiteral("浏览"));
}

QVariant TfrmSB_PDSH::ChosenDepartment() const
{
    // This returns null unless the lookup's first result, trimmed, matches the trimmed text.
    // Unlike the print window, no earlier choice is kept.
    const QString text = delphiTrim(EditLYKS->text());
    if (text.isEmpty() || EditLYKS->ResultList.size() <= kDepartmentNumber ||
        delphiTrim(EditLYKS->ResultList.at(0)) != text)
        return QVariant();
    return EditLYKS->ResultList.at(kDepartmentNumber);
}

BoundStatement TfrmSB_PDSH::ListStatement(const StockListFilter &filter) const
{
    // Both range dates are passed as yyyyMMdd text.
    return Stocktake::entered(filter.from.toString(QStringLiteral("yyyyMMdd")),
                              filter.to.toString(QStringLiteral("yyyyMMdd")), ChosenDepartment(),
                              filter.number);
}

QString TfrmSB_PDSH::DetailSql() const
{
    return Stocktake::lineSelectSql();
}

void TfrmSB_PDSH::RowMoved()
{
    TBtnJKWJ->setEnabled(QueryDJ->Active() && !QueryDJ->IsEmpty());
}

void TfrmSB_PDSH::TBtnAddClick()
{
    // Nothing happens without a current document id above 0.
    const qint64 id = CurrentId();
    if (id <= 0)
        return;
    // The status shows review while the question is open and is set back to browse on every path
    // out.
    SetMode(1);
    if (AskYesNo(QStringLiteral("确认该盘点单的审核吗?"), QStringLiteral("询问"))) {
        // The department name is read while the row is still current, before the list is
        // refreshed.
        const QString department = CurrentText(QStringLiteral("CKMC00"));
        QString date;
        QString time;
        try {
            // The date and time are read as text from the database server in two calls, the date
            // as yyyymmdd.
            date = GetOraDateText(QStringLiteral("yyyymmdd"));
            time = GetOraDateText(QStringLiteral("hh24:mi:ss"));
            // A result of 0 is handled as a lost race: the user is warned, and the list is
            // reloaded without printing.
            if (Stocktake::review(id, LoginState.CurUserID, date, time) == 0) {
                // another user reviewed (or deleted) it first
                ShowWarning(QStringLiteral("该盘点单已被其他用户审核或删除！"));
                SetMode(0);
                RefreshList();
                return;
            }
        } catch (const DbError &e) {
            ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("盘点审核出错！"), e.message());
            SetMode(0);
            return;
        }
        if (AskQuestion(QStringLiteral("是否打印盘点单?"), QStringLiteral("询问"))) {
            // The eight-digit date is regrouped as its first four, next two and last two
            // characters joined by dots.
            const QString dateText =
                date.left(4) + QLatin1Char('.') + date.mid(4, 2) + QLatin1Char('.') + date.mid(6, 2);
            // The lambda captures the values by copy, so the queued print does not depend on the
            // current row after the refresh below.
            PrintAfterWork([id, department, dateText, time] {
                PrintStocktakeSheet(id, department, dateText, time, true);
            });
        }
    }
    SetMode(0);
    RefreshList();
}

void TfrmSB_PDSH::TBtnDYClick()
{
    const qint64 id = CurrentId();
    if (id <= 0)
        return;
    if (!AskQuestion(QStringLiteral("是否打印?"), QStringLiteral("询问")))
        return;
    // A reprint passes an empty date and time and false, unlike the print after review.
    PrintStocktakeSheet(id, CurrentText(QStringLiteral("CKMC00")), QString(), QString(), false);
}

QString TfrmSB_PDSH::FinanceFilePath()
{
    // The file name is fixed, and its folder is derived from the workstation folder.
    return QDir(Stocktake::financeFolder(WorkstationFolder())).filePath(Stocktake::FinanceFileName);
}

void TfrmSB_PDSH::TBtnJKWJClick()
{
    const qint64 id = CurrentId();
    if (id <= 0)
        return;
    if (!AskQuestion(QStringLiteral("是否生成财务接口文件?"), QStringLiteral("询问")))
        return;
    QByteArray content;
    try {
        Query printed;
        // The file content is built from the document's printed lines. A database error stops the
        // work before anything is written.
        OpenStatement(printed, Stocktake::printedLines(id));
        content = Stocktake::financeFile(printed);
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("生成接口文件出错！"), e.message());
        return;
    }
    const QString path = FinanceFilePath();
    // A write failure comes back as non-empty text and is shown with the native form of the path.
    const QString failure = Stocktake::writeFinanceFile(path, content);
    if (!failure.isEmpty()) {
        ShowErrorMessage(QStringLiteral("提示"),
                         QStringLiteral("接口文件写入失败！[") + QDir::toNativeSeparators(path) +
                             QStringLiteral("]"),
                         failure);
        return;
    }
    ShowInfo(QStringLiteral("已成功生成接口文件。[") + QDir::toNativeSeparators(path) + QStringLiteral("]!"));
}
