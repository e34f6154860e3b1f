#include "UnitZIZI_DAXX00_KCJDCL.h"

#include "AssetWindows.h"
#include "CellLookup.h"
#include "DataGrid.h"
#include "DbError.h"
#include "HisPublic.h"
#include "InHouseEdits.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "AssetFormKit.h"
#include "SignedGridPrint.h"
#include "StoreAssetRules.h"
#include "SysParameter.h"
#include "TextUtil.h"
#include "UnitZIZI_DAXX00_EDIT00.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

GridColumn stockColumn(const char *field, const char *title, int width, const char *format = "")
{
    GridColumn c(QLatin1String(field), QString::fromUtf8(title), width);
    c.displayFormat = QLatin1String(format);
    return c;
}

// The asset-name lookup of the filter: name, code and input codes.
const QList<LookupEdits::LookupColumn> kAssetNameFields = {
    {"SBMC00", "资产名称", 140, true}, {"SBBH00", "编码", 90, true},  {"PYSM00", "拼音码", 60, true},
    {"WBSM00", "五笔码", 60, false},   {"SBID00", "编号", 40, false},
};
const QList<LookupEdits::LookupColumn> kFilterSupplierFields = {
    {"CJMC00", "单位名称", 160, true}, {"CJBH00", "编码", 60, true},  {"PYSM00", "拼音码", 60, true},
    {"WBSM00", "五笔码", 60, false},   {"CJID00", "编号", 40, false},
};

} // namespace

TfrmZIZI_DAXX00_KCJDCL::TfrmZIZI_DAXX00_KCJDCL(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(QStringLiteral("frmZIZI_DAXX00_KCJDCL"));
    setWindowTitle(QStringLiteral("库存资产修改"));
    auto *layout = new QVBoxLayout(this);

    auto *tools = new QHBoxLayout;
    auto button = [this, tools](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        tools->addWidget(b);
        return b;
    };
    BtnQuery = button("BtnQuery", "查询(&U)");
    BtnRefresh = button("BtnRefresh", "清屏(&R)");
    BtnPrint = button("BtnPrint", "打印(&P)");
    BtnPrint->setToolTip(QStringLiteral("打印列表"));
    BtnEdit = button("BtnEdit", "修改(&E)");
    ToolButton5 = button("ToolButton5", "退出(&X)");
    BtnPrint->setEnabled(false);
    BtnEdit->setEnabled(false);
    auto *hint = new QLabel(QStringLiteral("友情提示: 请先输入查询条件后,再进行相关的操作!"), this);
    tools->addStretch(1);
    tools->addWidget(hint);
    layout->addLayout(tools);

    auto *filter = new QWidget(this);
    filter->setObjectName(QStringLiteral("PanelQuery"));
    auto *grid = new QGridLayout(filter);
    int index = 0;
    auto place = [&](const char *caption, QWidget *field, const char *name) {
        field->setObjectName(QLatin1String(name));
        grid->addWidget(new QLabel(QString::fromUtf8(caption), filter), index / 5, (index % 5) * 2);
        grid->addWidget(field, index / 5, (index % 5) * 2 + 1);
        ++index;
    };
    auto employee = [&](const char *caption, const char *name) {
        auto *edit = new TInputEditBDE(filter);
        LookupEdits::setUpEmployeeLookup(edit);
        place(caption, edit, name);
        return edit;
    };
    edRCKDH0 = new QLineEdit(filter);
    place("入库单号", edRCKDH0, "edRCKDH0");
    edRKLXMC = new TExpandComboBox(filter);
    place("入库类型", edRKLXMC, "edRKLXMC");
    edCKMC00 = new TExpandComboBox(filter);
    place("仓库名称", edCKMC00, "edCKMC00");
    edCGR000 = employee("采购员", "edCGR000");
    edYSR000 = employee("验收员", "edYSR000");
    edBGR000 = employee("保管员", "edBGR000");
    edFPH000 = new QLineEdit(filter);
    place("发票号", edFPH000, "edFPH000");
    edHTH000 = new QLineEdit(filter);
    place("合同号", edHTH000, "edHTH000");
    edZCDM00 = new TInputEditBDE(filter);
    LookupEdits::setUpLookup(edZCDM00, QStringLiteral("BM_SBBM00"),
                             LookupEdits::lookupFields(kAssetNameFields), QStringLiteral("SBBH00"),
                             QStringLiteral("SBMC00"));
    place("资产名称", edZCDM00, "edZCDM00");
    edGHDWMC = new TInputEditBDE(filter);
    LookupEdits::setUpLookup(edGHDWMC, QStringLiteral("VW_SB_CJ0000"),
                             LookupEdits::lookupFields(kFilterSupplierFields), QStringLiteral("CJBH00"),
                             QStringLiteral("CJMC00"));
    place("供货单位", edGHDWMC, "edGHDWMC");
    ckShowFJXX = new QCheckBox(QStringLiteral("显示附件信息(&F)"), filter);
    ckShowFJXX->setObjectName(QStringLiteral("ckShowFJXX"));
    grid->addWidget(ckShowFJXX, index / 5 + 1, 0, 1, 2);
    layout->addWidget(filter);

    qryGetRKD000 = new Query(nullptr, this);
    qryGetRKD000->setObjectName(QStringLiteral("qryGetRKD000"));
    qryGetKCZCXX = new Query(nullptr, this);
    qryGetKCZCXX->setObjectName(QStringLiteral("qryGetKCZCXX"));
    qryGetDAFJ00 = new Query(nullptr, this);
    qryGetDAFJ00->setObjectName(QStringLiteral("qryGetDAFJ00"));

    auto *splitter = new QSplitter(Qt::Vertical, this);
    DBGridEh2 = new DataGrid(splitter);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setQuery(qryGetRKD000);
    DBGridEh2->setColumns({stockColumn("RCKDH0", "入库单号", 100), stockColumn("RCLXMC", "入库类型", 80),
                           stockColumn("BMMC00", "仓库名称", 90), stockColumn("CBRXM0", "采购员", 70),
                           stockColumn("YSRXM0", "验收员", 70), stockColumn("BGRXM0", "保管员", 70),
                           stockColumn("RZRQ00", "入账日期", 80), stockColumn("RZSJ00", "入账时间", 70),
                           stockColumn("JDBZMC", "审核标志", 70)});
    m_recordSplitter = new QSplitter(Qt::Vertical, splitter);
    DBGridEh1 = new DataGrid(m_recordSplitter);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setToolTip(QStringLiteral("彩色表示该资产是在用资产"));
    DBGridEh1->setQuery(qryGetKCZCXX);
    DBGridEh1->setColumns(
        {stockColumn("HTH000", "合同号", 90), stockColumn("FPH000", "发票号", 80), stockColumn("GHJCMC", "供货产家", 130),
         stockColumn("DAH000", "卡片号", 110), stockColumn("SBMC00", "资产名称", 110), stockColumn("GG0000", "规格", 70),
         stockColumn("XH0000", "型号", 60), stockColumn("JLDW00", "计量单位", 50), stockColumn("SYNX00", "使用年限", 50),
         stockColumn("SL0000", "数量", 40), stockColumn("DJ0000", "单价", 80, "0.00"),
         stockColumn("XBJE00", "财政资金", 80, "0.00"), stockColumn("QTJFJE", "科教资金", 80, "0.00"),
         stockColumn("ZCJE00", "其他资金", 80, "0.00"), stockColumn("SCCJMC", "生产厂家", 120)});
    // Records already in use (they have a using department) are drawn in fuchsia.
    DBGridEh1->setRowColors([](const Query &query, int row) {
        const int at = query.fieldIndex(QStringLiteral("SSBM00"));
        if (at >= 0 && !TextUtil::delphiTrim(Field::valueText(query.value(row, at))).isEmpty())
            return RowColors{QColor(Qt::magenta), QColor(Qt::black)};
        return RowColors{};
    });
    DBGrid1 = new DataGrid(m_recordSplitter);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setQuery(qryGetDAFJ00);
    DBGrid1->setColumns({stockColumn("SBMC00", "附件名称", 140), stockColumn("GG0000", "规格", 80),
                         stockColumn("XH0000", "型号", 80), stockColumn("JLDW00", "计量单位", 60),
                         stockColumn("SL0000", "数量", 50), stockColumn("DJ0000", "单价", 80, "0.00"),
                         stockColumn("BZ0000", "备注", 140)});
    DBGrid1->hide();
    for (DataGrid *g : {DBGridEh2, DBGridEh1, DBGrid1}) {
        g->setReadOnly(true);
        g->setRowSelect(true);
    }
    layout->addWidget(splitter, 1);

    connect(qryGetRKD000, &Query::currentChanged, this, &TfrmZIZI_DAXX00_KCJDCL::srcGetRKD000DataChange);
    connect(qryGetKCZCXX, &Query::currentChanged, this, &TfrmZIZI_DAXX00_KCJDCL::srcGetKCZCXXDataChange);
    connect(ckShowFJXX, &QCheckBox::toggled, this, &TfrmZIZI_DAXX00_KCJDCL::srcGetKCZCXXDataChange);
    connect(BtnQuery, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_KCJDCL::RunQuery);
    connect(BtnRefresh, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_KCJDCL::BtnRefreshClick);
    connect(BtnEdit, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_KCJDCL::btnEditClick);
    connect(BtnPrint, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_KCJDCL::btnPrintClick);
    connect(ToolButton5, &QPushButton::clicked, this, &QWidget::close);
    new TFormKey(this);
    FormShow();
}

void TfrmZIZI_DAXX00_KCJDCL::SetMode(const QString &mode)
{
    m_mode = mode;
    if (mode == QStringLiteral("库存资产修改")) {
        BtnEdit->setText(QStringLiteral("修改(&E)"));
        setWindowTitle(QStringLiteral("库存信息修改"));
    } else if (mode == QStringLiteral("分期付款处理")) {
        BtnEdit->setText(QStringLiteral("付款(&E)"));
        setWindowTitle(QStringLiteral("付款情况处理"));
    }
}

void TfrmZIZI_DAXX00_KCJDCL::showEvent(QShowEvent *event)
{
    TfrmOperateModel::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        for (TInputEditBDE *lookup : {edCGR000, edYSR000, edBGR000, edZCDM00, edGHDWMC})
            lookup->ApplyUserDefaults();
        edRCKDH0->setFocus();
    }
}

// The lists of the filter, filled once when the window is made (the receipt review fills the
// filter and queries before the window is first shown).
void TfrmZIZI_DAXX00_KCJDCL::FormShow()
{
    try {
        Query query;
        query.SetSQL(QStringLiteral(" select  *  from  VW_SB_RCKLX0  where  rckbz0 = '1'"));
        query.Open();
        edRKLXMC->addItem(QString());
        for (query.First(); !query.Eof(); query.Next())
            edRKLXMC->addItem(TextUtil::delphiTrim(query.FieldByName(QStringLiteral("RCLXMC")).AsString()));
        query.SetSQL(QStringLiteral(" select  *  from  VW_SB_CKBMBM  "));
        query.Open();
        edCKMC00->addItem(QString());
        for (query.First(); !query.Eof(); query.Next())
            edCKMC00->addItem(TextUtil::delphiTrim(query.FieldByName(QStringLiteral("BMMC00")).AsString()));
    } catch (const DbError &e) {
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
    }
    const QString split = SysParams ? SysParams->GetCS(QStringLiteral("ZIZI_SFQYXCWHS"), QStringLiteral("N"))
                                    : QStringLiteral("N");
    if (split == QLatin1String("N"))
        for (const char *field : {"XBJE00", "QTJFJE", "ZCJE00"})
            DBGridEh1->setColumnVisible(DBGridEh1->columnIndexByField(QLatin1String(field)), false);
}

void TfrmZIZI_DAXX00_KCJDCL::closeQueries()
{
    qryGetDAFJ00->Close();
    qryGetKCZCXX->Close();
    qryGetRKD000->Close();
    BtnPrint->setEnabled(false);
    BtnEdit->setEnabled(false);
}

void TfrmZIZI_DAXX00_KCJDCL::RunQuery()
{
    StoreAssetRules::Filter filter;
    filter.number = edRCKDH0->text();
    filter.type = edRKLXMC->currentText();
    filter.store = edCKMC00->currentText();
    filter.buyer = edCGR000->text();
    filter.acceptor = edYSR000->text();
    filter.keeper = edBGR000->text();
    filter.invoice = edFPH000->text();
    filter.contract = edHTH000->text();
    filter.assetName = edZCDM00->text();
    filter.supplier = edGHDWMC->text();
    const StoreAssetRules::Statement statement = StoreAssetRules::receiptStatement(filter);
    try {
        closeQueries();
        qryGetRKD000->SetSQL(statement.sql);
        for (auto it = statement.params.cbegin(); it != statement.params.cend(); ++it)
            qryGetRKD000->setParam(it.key(), it.value());
        qryGetRKD000->Open();
    } catch (const DbError &e) {
        closeQueries();
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
        return;
    }
    if (qryGetRKD000->IsEmpty()) {
        MessageDialogs::showMessage(QStringLiteral("提示"),
                                    QStringLiteral("系统查找不到满足条件的固定资产信息!"),
                                    QMessageBox::Question);
        edRCKDH0->setFocus();
        closeQueries();
        return;
    }
    srcGetRKD000DataChange();
}

void TfrmZIZI_DAXX00_KCJDCL::srcGetRKD000DataChange()
{
    try {
        qryGetKCZCXX->Close();
        if (!qryGetRKD000->Active() || qryGetRKD000->IsEmpty()) {
            srcGetKCZCXXDataChange();
            return;
        }
        qryGetKCZCXX->SetSQL(StoreAssetRules::recordsSql());
        qryGetKCZCXX->setParam(QStringLiteral("lvRCKID0"),
                               qryGetRKD000->FieldByName(QStringLiteral("RCKID0")).Value());
        qryGetKCZCXX->Open();
    } catch (const DbError &e) {
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
    }
    srcGetKCZCXXDataChange();
}

void TfrmZIZI_DAXX00_KCJDCL::srcGetKCZCXXDataChange()
{
    const bool rows = qryGetKCZCXX->Active() && !qryGetKCZCXX->IsEmpty();
    BtnPrint->setEnabled(rows);
    BtnEdit->setEnabled(rows);
    DBGrid1->setVisible(ckShowFJXX->isChecked());
    try {
        qryGetDAFJ00->Close();
        if (!rows)
            return;
        qryGetDAFJ00->SetSQL(StoreAssetRules::accessoriesSql());
        qryGetDAFJ00->setParam(QStringLiteral("lvDAXXID"),
                               qryGetKCZCXX->FieldByName(QStringLiteral("DAXXID")).Value());
        qryGetDAFJ00->Open();
    } catch (const DbError &e) {
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
    }
}

QString TfrmZIZI_DAXX00_KCJDCL::currentRecordText(const char *field) const
{
    if (!qryGetKCZCXX->Active() || qryGetKCZCXX->IsEmpty())
        return QString();
    const int at = qryGetKCZCXX->fieldIndex(QLatin1String(field));
    return at < 0 ? QString() : Field::valueText(qryGetKCZCXX->value(qryGetKCZCXX->RecNo(), at));
}

void TfrmZIZI_DAXX00_KCJDCL::btnEditClick()
{
    if (!qryGetKCZCXX->Active() || qryGetKCZCXX->IsEmpty())
        return;
    if (m_mode == QStringLiteral("分期付款处理")) {
        const QString contract = TextUtil::delphiTrim(currentRecordText("HTH000"));
        if (contract.isEmpty()) {
            MessageDialogs::showMessage(QStringLiteral("系统提示"),
                                        QStringLiteral("系统查找不到对应分期付款的合同号,请稍候再试!"),
                                        QMessageBox::Information);
            DBGridEh1->setFocus();
            return;
        }
        ShowContractPayments(contract, this);
        return;
    }
    if (!TextUtil::delphiTrim(currentRecordText("SSBM00")).isEmpty()) {
        MessageDialogs::showMessage(QStringLiteral("入口错误"),
                                    QStringLiteral("该资产已是在用的资产,本入口不允许进行修改!"),
                                    QMessageBox::Warning);
        return;
    }
    const qint64 record = currentRecordText("DAXXID").toLongLong();
    const bool nonDepreciating = currentRecordText("SHJSZJ") == QLatin1String("2");
    const int result =
        EditAssetRecord(record, QStringLiteral("建档"), false, this, [nonDepreciating](auto &window) {
            if (nonDepreciating) {
                window.edRZRQ00->setEnabled(true);
                window.edRZRQ00->setReadOnly(false);
                window.edQYRQ00->setEnabled(true);
                window.edQYRQ00->setReadOnly(false);
            }
        });
    if (result == QDialog::Accepted) {
        const QVariant receipt = qryGetRKD000->Active() && !qryGetRKD000->IsEmpty()
                                     ? qryGetRKD000->FieldByName(QStringLiteral("RCKID0")).Value()
                                     : QVariant();
        RunQuery();
        if (receipt.isValid() && qryGetRKD000->Active())
            qryGetRKD000->Locate(QStringLiteral("RCKID0"), receipt);
    }
}

void TfrmZIZI_DAXX00_KCJDCL::BtnRefreshClick()
{
    closeQueries();
    for (QLineEdit *edit : {edRCKDH0, static_cast<QLineEdit *>(edCGR000), static_cast<QLineEdit *>(edYSR000),
                            static_cast<QLineEdit *>(edBGR000), edFPH000, edHTH000,
                            static_cast<QLineEdit *>(edZCDM00), static_cast<QLineEdit *>(edGHDWMC)})
        edit->clear();
    edRKLXMC->setCurrentIndex(0);
    edCKMC00->setCurrentIndex(0);
    edRCKDH0->setFocus();
}

void TfrmZIZI_DAXX00_KCJDCL::btnPrintClick()
{
    PrintGridSigned(DBGridEh1, QStringLiteral("资产档案信息列表"));
}
