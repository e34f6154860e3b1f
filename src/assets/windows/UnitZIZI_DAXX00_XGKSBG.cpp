/*
 * Sets a new custodian for every asset record at one storage location within the login department.
 * The user picks a location and queries its records, then picks the new custodian and saves. Each
 * lookup's id is taken from the edit's ResultList when it is left and kept as text in m_location
 * or m_custodian, with "0" meaning none. m_queriedLocation remembers the location of the last
 * successful query, and the save works on that location rather than on what the location edit
 * holds now. After a save that reaches the database without error, the list is queried again for
 * that location.
 */
#include "UnitZIZI_DAXX00_XGKSBG.h"

#include "AssetFormKit.h"
#include "CellLookup.h"
#include "CustodianChangeRules.h"
#include "DataGrid.h"
#include "DbError.h"
#include "HisPublic.h"
#include "InHouseEdits.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "SysLogin.h"
#include "TextUtil.h"
#include "UnitMessage.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Column order matters: locationLeft reads index 4, which is BMBH00, as the location id.
const QList<LookupEdits::LookupColumn> kLocationFields = {
    {"BMMC00", "部门名称", 120, true}, {"BH0000", "编号", 60, true},      {"PYSM00", "拼音码", 60, true},
    {"WBSM00", "五笔码", 60, false},   {"BMBH00", "部门编号", 40, false},
};

// A text is blank when TextUtil::delphiTrim leaves it empty.
bool blank(const QString &text)
{
    return TextUtil::delphiTrim(text).isEmpty();
}

} // namespace

TfrmZIZI_DAXX00_XGKSBG::TfrmZIZI_DAXX00_XGKSBG(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmZIZI_DAXX00_XGKSBG"));
    setWindowTitle(QStringLiteral("查询待处理的档案信息"));
    // The window deletes itself when closed.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 520);
    setMinimumSize(820, 420);
    auto *outer = new QVBoxLayout(this);

    auto *tools = new QHBoxLayout;
    auto button = [&](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        tools->addWidget(b);
        return b;
    };
    BtnQuery = button("BtnQuery", "查询(&U)");
    BtnRefresh = button("BtnRefresh", "清屏(&R)");
    BtnSave = button("BtnSave", "保存(&S)");
    ToolButton5 = button("ToolButton5", "退出(&X)");
    tools->addStretch(1);
    outer->addLayout(tools);
    // Save stays disabled until a query returns rows.
    BtnSave->setEnabled(false);

    auto *group = new QGroupBox(QStringLiteral("查询(&S)"), this);
    auto *fields = new QHBoxLayout(group);
    fields->addWidget(new QLabel(QStringLiteral("存放地点"), group));
    edCFBMMC = new TInputEditBDE(group);
    edCFBMMC->setObjectName(QStringLiteral("edCFBMMC"));
    LookupEdits::setUpLookup(edCFBMMC, QStringLiteral("BM_BMBM00"),
                             LookupEdits::lookupFields(kLocationFields), QStringLiteral("BH0000"),
                             QStringLiteral("BMMC00"));
    fields->addWidget(edCFBMMC, 1);
    fields->addWidget(new QLabel(QStringLiteral("新保管人"), group));
    EditBGR = new TInputEditBDE(group);
    EditBGR->setObjectName(QStringLiteral("EditBGR"));
    LookupEdits::setUpEmployeeLookup(EditBGR);
    fields->addWidget(EditBGR, 1);
    outer->addWidget(group);

    outer->addWidget(new QLabel(QStringLiteral("查询结果列表:"), this));
    qryList = new Query(nullptr, this);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setQuery(qryList);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setColumns({GridColumn(QStringLiteral("SBLBMC"), QStringLiteral("资产类别"), 100),
                           GridColumn(QStringLiteral("DAH000"), QStringLiteral("卡片号"), 110),
                           GridColumn(QStringLiteral("SBMC00"), QStringLiteral("名称"), 120),
                           GridColumn(QStringLiteral("GG0000"), QStringLiteral("规格"), 80),
                           GridColumn(QStringLiteral("XH0000"), QStringLiteral("型号"), 80),
                           GridColumn(QStringLiteral("JLDW00"), QStringLiteral("计量单位"), 60),
                           GridColumn(QStringLiteral("YZ0000"), QStringLiteral("原值"), 90),
                           GridColumn(QStringLiteral("BMMC00"), QStringLiteral("使用部门"), 90),
                           GridColumn(QStringLiteral("SYZTMC"), QStringLiteral("使用状态"), 70),
                           GridColumn(QStringLiteral("FPH000"), QStringLiteral("发票号"), 90),
                           GridColumn(QStringLiteral("ZWXM00"), QStringLiteral("保管人"), 70)});
    outer->addWidget(DBGridEh1, 1);

    connect(BtnQuery, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_XGKSBG::BtnQueryClick);
    connect(BtnRefresh, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_XGKSBG::BtnRefreshClick);
    connect(BtnSave, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_XGKSBG::BtnSaveClick);
    connect(ToolButton5, &QPushButton::clicked, this, &QWidget::close);
    AssetFormKit::onLeave(edCFBMMC, [this] { locationLeft(); });
    AssetFormKit::onLeave(EditBGR, [this] { custodianLeft(); });
    // The event filter lets Enter in the location edit run the query.
    edCFBMMC->installEventFilter(this);
    new TFormKey(this);
}

void TfrmZIZI_DAXX00_XGKSBG::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The ids are reset and the defaults applied only on the first show. Later shows keep whatever
    // the user entered.
    if (m_shown)
        return;
    m_shown = true;
    m_location = QStringLiteral("0");
    m_custodian = QStringLiteral("0");
    edCFBMMC->ApplyUserDefaults();
    EditBGR->ApplyUserDefaults();
    edCFBMMC->setFocus();
}

bool TfrmZIZI_DAXX00_XGKSBG::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edCFBMMC && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            locationLeft();
            BtnQueryClick();
            // Enter first takes the location id, as leaving the edit would, then queries. The key
            // goes no further.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmZIZI_DAXX00_XGKSBG::locationLeft()
{
    // The id falls back to "0" when the text is blank or no row was chosen. For example, text
    // typed without picking a row leaves ResultList short, which also gives "0".
    m_location = !blank(edCFBMMC->text()) && edCFBMMC->ResultList.size() > 4
                     ? TextUtil::delphiTrim(edCFBMMC->ResultList.value(4))
                     : QStringLiteral("0");
}

void TfrmZIZI_DAXX00_XGKSBG::custodianLeft()
{
    // The custodian id is read from column 3 of the chosen employee row, with the same "0"
    // fallback.
    m_custodian = !blank(EditBGR->text()) && EditBGR->ResultList.size() > 3
                      ? TextUtil::delphiTrim(EditBGR->ResultList.value(3))
                      : QStringLiteral("0");
}

bool TfrmZIZI_DAXX00_XGKSBG::runQuery()
{
    try {
        qryList->Close();
        qryList->SetSQL(CustodianChange::listSql());
        qryList->setParam(QStringLiteral("CKBH00"), LoginState.CurDeptID);
        qryList->setParam(QStringLiteral("CFDD00"), m_location);
        qryList->Open();
    } catch (const DbError &e) {
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
        // After an error Save is disabled and m_queriedLocation is left unchanged.
        BtnSave->setEnabled(false);
        return false;
    }
    // The location is recorded even when the query finds no rows. In that case Save stays
    // disabled.
    m_queriedLocation = m_location;
    BtnSave->setEnabled(!qryList->IsEmpty());
    return !qryList->IsEmpty();
}

void TfrmZIZI_DAXX00_XGKSBG::BtnQueryClick()
{
    locationLeft();
    if (!runQuery()) {
        // The not-found message is also shown after a database error, following the error dialog.
        MessageDialogs::showMessage(QStringLiteral("提示"), QStringLiteral("系统查找不到满足条件的档案信息!"),
                                    QMessageBox::Information);
        edCFBMMC->setFocus();
        return;
    }
    // A successful query clears the custodian, so a choice made for an earlier list cannot be
    // saved against this one.
    EditBGR->clear();
    EditBGR->ResultList.clear();
    m_custodian = QStringLiteral("0");
    EditBGR->setFocus();
}

void TfrmZIZI_DAXX00_XGKSBG::BtnRefreshClick()
{
    m_location = QStringLiteral("0");
    m_custodian = QStringLiteral("0");
    // Clear resets all three ids, so Save refuses until a new query has run.
    m_queriedLocation = QStringLiteral("0");
    qryList->Close();
    BtnSave->setEnabled(false);
    for (TInputEditBDE *edit : {edCFBMMC, EditBGR}) {
        edit->clear();
        edit->ResultList.clear();
    }
    edCFBMMC->setFocus();
}

void TfrmZIZI_DAXX00_XGKSBG::BtnSaveClick()
{
    // The custodian id is taken first, so a pick not yet confirmed by leaving the edit still
    // counts.
    custodianLeft();
    // The records changed are those the list shows: of the location queried.
    if (m_queriedLocation == QLatin1String("0") || blank(edCFBMMC->text())) {
        MessageDialogs::showMessage(QStringLiteral("错误"), QStringLiteral("请输入要修改的科室！"),
                                    QMessageBox::Critical);
        edCFBMMC->setFocus();
        return;
    }
    if (m_custodian == QLatin1String("0") || blank(EditBGR->text())) {
        MessageDialogs::showMessage(QStringLiteral("错误"), QStringLiteral("请输入新保管人！"),
                                    QMessageBox::Critical);
        EditBGR->setFocus();
        return;
    }
    int changed = 0;
    try {
        // setCustodian returns the number of records it changed. On a database error, nothing is
        // re-queried.
        changed = CustodianChange::setCustodian(LoginState.CurDeptID, m_queriedLocation, m_custodian);
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("保存数据出错!"), e.message());
        EditBGR->setFocus();
        return;
    }
    // the records listed may have left the location meanwhile: then nothing is changed
    if (changed == 0) {
        ShowWarning(QStringLiteral("该存放地点已没有可修改的档案，保管人没有修改！请重新查询。"));
        // The location edit may have changed since the query, so m_location is set back to the
        // queried location before listing again.
        m_location = m_queriedLocation;
        runQuery();
        edCFBMMC->setFocus();
        return;
    }
    ShowInfo(QStringLiteral("保管人修改成功！"));
    // The list is re-queried for the same location, so it shows the new custodian.
    m_location = m_queriedLocation;
    runQuery();
    edCFBMMC->setFocus();
}
