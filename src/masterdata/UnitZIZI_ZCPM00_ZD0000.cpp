/*
 * Edits the asset-name dictionary table BM_SBBM00 as a tree of codes beside an entry panel. The
 * tree on the left is loaded one level at a time through QryTree. The entry on the right shows one
 * row of QryItem, whose cached updates are written by UsqlItem's insert, modify and delete
 * statements. SetState switches the shared mode string between BROWSE, ADD and EDIT. While adding
 * or editing, FTreeLocked makes the event filter swallow clicks and keys on the tree, and
 * FEditNode holds the node being worked on. Saving and deleting each run inside one UnitOfWork
 * that also rewrites the parent's leaf flag.
 */
#include "UnitZIZI_ZCPM00_ZD0000.h"

#include "CellLookup.h"
#include "ColumnLengths.h"
#include "DbError.h"
#include "FineIme.h"
#include "HisConnection.h"
#include "HisPublic.h"
#include "InHouseEdits.h"
#include "InputEditBDE.h"
#include "MasterDataSupport.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "TextUtil.h"
#include "UnitDB.h"
#include "UnitMain.h"
#include "UnitOfWork.h"
#include "UpdateSql.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using TextUtil::delphiTrim;

// Mode string for the form, set only by SetState. btnSaveClick, BtnCancelClick and NameLeft read
// it to decide what to do. It has external linkage, so it is not private to this file.
QString ProductDictEditMode = QStringLiteral("BROWSE");

namespace {

// Role under which each tree node keeps its TDeptInfo, packed as six strings. SetInfo writes that
// list and InfoOf reads it back in the same order.
constexpr int kInfoRole = Qt::UserRole + 1;
const QString kBrowse = QStringLiteral("BROWSE");
const QString kAdd = QStringLiteral("ADD");
const QString kEdit = QStringLiteral("EDIT");

// Caption of a node loaded from the database: the name followed by the national code in brackets,
// so "X" with "123" gives "X[123]". Nodes that are added or saved get the bare name instead.
QString caption(const QString &name, const QString &nationalCode)
{
    return name + QLatin1Char('[') + nationalCode + QLatin1Char(']');
}

void errorDialog(const QString &caption, const QString &message, const QString &detail = QString())
{
    ShowErrorMessage(caption, message, detail);
}

} // namespace

// Builds the queries, the update statements, the button row, the tree, the entry grid and the IME,
// then enters browse state. No data is read here; the first showEvent calls Prepare for that.
TfrmZIZI_ZCPM00_ZD0000::TfrmZIZI_ZCPM00_ZD0000(QWidget *parent) : TfrmOperateModel(parent)
{
    setWindowTitle(QStringLiteral("资产品名字典表"));

    QryTree = new Query(nullptr, this);
    QryTree->setObjectName(QStringLiteral("QryTree"));
    QryItem = new Query(nullptr, this);
    QryItem->setObjectName(QStringLiteral("QryItem"));
    UsqlItem = new UpdateSql;
    // The insert takes the id from the sequence and fixes ZJBZ00='1', SFYX00='Y' and FLAG00='0'. A
    // new row is therefore always stored as an added, valid leaf, whatever those fields hold.
    UsqlItem->InsertSQL = QStringLiteral(
        "insert into BM_SBBM00 (SBID00,SBBH00,SBMC00,GG0000,XH0000,SBGFMC,PYSM00,WBSM00,GJBM00,JLDW00,ZJBZ00,"
        "SYLX00,SBLBID,TJLBID,SFYX00,FLAG00,FLSBID,CKBH00,WXZCBZ) values "
        "(SQ_BM_SBBM00_SBID00.NextVal,:SBBH00,"
        ":SBMC00,:GG0000,:XH0000,:SBGFMC,:PYSM00,:WBSM00,:GJBM00,:JLDW00,'1',:SYLX00,:SBLBID,:TJLBID,'Y','0',"
        ":FLSBID,:CKBH00,:WXZCBZ)");
    // Modify and delete match both the old id and the old code. A row is touched only while both
    // still equal the values that were read.
    UsqlItem->ModifySQL = QStringLiteral(
        "update BM_SBBM00 set SBBH00=:SBBH00,SBMC00=:SBMC00,GG0000=:GG0000,XH0000=:XH0000,SBGFMC=:SBGFMC,"
        "PYSM00=:PYSM00,WBSM00=:WBSM00,GJBM00=:GJBM00,JLDW00=:JLDW00,ZJBZ00=:ZJBZ00,SYLX00=:SYLX00,"
        "SBLBID=:SBLBID,TJLBID=:TJLBID,SFYX00=:SFYX00,FLAG00=:FLAG00,FLSBID=:FLSBID,WXZCBZ=:WXZCBZ"
        " where SBID00=:OLD_SBID00 and SBBH00=:OLD_SBBH00");
    UsqlItem->DeleteSQL =
        QStringLiteral("delete from BM_SBBM00 where SBID00=:OLD_SBID00 and SBBH00=:OLD_SBBH00");
    // With cached updates, Post only records the change. ApplyUpdates sends it through UsqlItem,
    // and CommitUpdates or CancelUpdates then keep or drop the cached change. That lets save and
    // delete run inside a unit of work.
    QryItem->setCachedUpdates(true);
    QryItem->setUpdateObject(UsqlItem);

    // --- buttons ---
    auto *buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("PanelButtons"));
    auto *buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->setContentsMargins(2, 2, 2, 2);
    // Each button is connected to a member slot and appended to the row in call order. btnSave and
    // btnOK both call btnSaveClick.
    auto button = [this, buttons, buttonLayout](const char *name, const QString &text,
                                                void (TfrmZIZI_ZCPM00_ZD0000::*slot)()) {
        auto *b = new QToolButton(buttons);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        connect(b, &QToolButton::clicked, this, slot);
        buttonLayout->addWidget(b);
        return b;
    };
    btnAdd = button("btnAdd", QStringLiteral("增加(&A)"), &TfrmZIZI_ZCPM00_ZD0000::btnAddClick);
    btnEdit = button("btnEdit", QStringLiteral("修改(&E)"), &TfrmZIZI_ZCPM00_ZD0000::btnEditClick);
    BtnDelete = button("BtnDelete", QStringLiteral("删除(&D)"), &TfrmZIZI_ZCPM00_ZD0000::BtnDeleteClick);
    btnSave = button("btnSave", QStringLiteral("保存(&S)"), &TfrmZIZI_ZCPM00_ZD0000::btnSaveClick);
    btnOK = button("btnOK", QStringLiteral("确定(&Q)"), &TfrmZIZI_ZCPM00_ZD0000::btnSaveClick);
    BtnCancel = button("BtnCancel", QStringLiteral("取消(&C)"), &TfrmZIZI_ZCPM00_ZD0000::BtnCancelClick);
    BtnRefresh = button("BtnRefresh", QStringLiteral("刷新(&R)"), &TfrmZIZI_ZCPM00_ZD0000::BtnRefreshClick);
    BtnSearch = button("BtnSearch", QStringLiteral("查询"), &TfrmZIZI_ZCPM00_ZD0000::BtnSearchClick);
    BtnExit = button("BtnExit", QStringLiteral("退出(&X)"), &TfrmZIZI_ZCPM00_ZD0000::BtnExitClick);
    auto *searchLabel = new QLabel(QStringLiteral("查询条件"), buttons);
    searchLabel->setObjectName(QStringLiteral("lblZCMC00"));
    edZCMC00 = new TInputEditBDE(buttons);
    edZCMC00->setObjectName(QStringLiteral("edZCMC00"));
    // The search box is a lookup over BM_SBBM00. BtnSearchClick takes entry 1 of its ResultList as
    // the code, and in graded mode TrvDeptClick narrows it to the clicked branch.
    LookupEdits::setUpLookup(edZCMC00, QStringLiteral("BM_SBBM00"),
                             LookupEdits::lookupFields({{"SBMC00", "名称", 150, true},
                                                        {"SBBH00", "编码", 90, true},
                                                        {"PYSM00", "拼音", 60, true},
                                                        {"WBSM00", "五笔", 60, true},
                                                        {"JLDW00", "单位", 40, true},
                                                        {"SYLX00", "使用年限", 60, true}}),
                             QStringLiteral("SBBH00"), QStringLiteral("SBMC00"));
    buttonLayout->addWidget(searchLabel);
    buttonLayout->addWidget(edZCMC00);
    buttonLayout->addStretch(1);

    // --- the tree ---
    TrvDept = new QTreeWidget(this);
    TrvDept->setObjectName(QStringLiteral("TrvDept"));
    TrvDept->setHeaderHidden(true);
    TrvDept->setMinimumWidth(220);
    // The filter sits on the viewport, which receives mouse events, and on the tree, which
    // receives key presses. That way eventFilter can block both while FTreeLocked is set.
    TrvDept->viewport()->installEventFilter(this);
    TrvDept->installEventFilter(this);
    connect(TrvDept, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { TrvDeptClick(node); });
    connect(TrvDept, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *node) { TrvDeptDblClick(node); });
    // Moving with the keyboard changes the current item without a click, so this forwards the
    // change to TrvDeptClick. The code blocks signals wherever it sets the current item itself, so
    // those changes do not reach this handler.
    connect(TrvDept, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *now, QTreeWidgetItem *) {
        if (!FTreeLocked && now && now != FEditNode)
            TrvDeptClick(now);
    });

    // --- the entry ---
    auto *entry = new QWidget(this);
    entry->setObjectName(QStringLiteral("PanelEntry"));
    auto *form = new QGridLayout(entry);
    auto edit = [entry](const char *name) {
        auto *e = new QLineEdit(entry);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    // Values runs parallel to the items. ShowEntry matches a stored value to its index, and
    // CurrentValue returns the value at the selected index.
    auto combo = [entry](const char *name, const QStringList &items = {}, const QStringList &values = {}) {
        auto *c = new TExpandComboBox(entry);
        c->setObjectName(QLatin1String(name));
        c->addItems(items);
        c->Values = values;
        return c;
    };
    edSBID00 = edit("edSBID00");
    edSBBH00 = edit("edSBBH00");
    edSBMC00 = edit("edSBMC00");
    edSBMC00->setMaxLength(ColumnLengths::kName);
    edSBGFMC = edit("edSBGFMC");
    edPYSM00 = edit("edPYSM00");
    edWBSM00 = edit("edWBSM00");
    edGJBM00 = edit("edGJBM00");
    edJLDW00 = edit("edJLDW00");
    edSYLX00 = edit("edSYLX00");
    cbSBLBID = combo("cbSBLBID");
    cbTJLBID = combo("cbTJLBID");
    cbSFYX00 = combo("cbSFYX00", {QStringLiteral("有效"), QStringLiteral("无效")},
                     {QStringLiteral("Y"), QStringLiteral("N")});
    cbZJBZ00 = combo("cbZJBZ00", {QStringLiteral("系统默认"), QStringLiteral("新增")},
                     {QStringLiteral("0"), QStringLiteral("1")});
    cbFLAG00 = combo("cbFLAG00", {QStringLiteral("根节点"), QStringLiteral("叶子节点")},
                     {QStringLiteral("1"), QStringLiteral("0")});
    edFLSBID = edit("edFLSBID");
    edFLMC00 = edit("edFLMC00");
    edGG0000 = edit("edGG0000");
    edXH0000 = edit("edXH0000");
    cbWXZCBZ = combo("cbWXZCBZ", {QStringLiteral("否"), QStringLiteral("是")},
                     {QStringLiteral("0"), QStringLiteral("1")});
    // The order of this list sets both the grid positions and the tab order that Enter follows.
    const QList<QPair<const char *, QWidget *>> fields{
        {"设备号", edSBID00},       {"设备编码", edSBBH00}, {"设备名称", edSBMC00},
        {"标准的名称", edSBGFMC},   {"拼音首码", edPYSM00}, {"五笔首码", edWBSM00},
        {"国家标准编码", edGJBM00}, {"计量单位", edJLDW00}, {"使用年限", edSYLX00},
        {"设备类别", cbSBLBID},     {"统计类别", cbTJLBID}, {"是否有效", cbSFYX00},
        {"系统标志", cbZJBZ00},     {"是否叶子", cbFLAG00}, {"汇总分类", edFLMC00},
        {"规格", edGG0000},         {"型号", edXH0000},     {"是否无形资产", cbWXZCBZ}};
    // Two fields a row, read left to right as the tab order runs.
    int index = 0;
    for (const auto &f : fields) {
        // Index 5 lands in row 2, column 3: the label goes in column 3 and the widget in column 4.
        // edFLMC00 is index 14, so it sits in row 7 with its label in column 0 and the field in
        // column 1, and edFLSBID goes in column 2 beside it.
        const int row = index / 2;
        const int column = (index % 2) * 3;
        form->addWidget(new QLabel(QString::fromUtf8(f.first), entry), row, column);
        form->addWidget(f.second, row, column + 1);
        if (f.second == edFLMC00)
            form->addWidget(edFLSBID, row, column + 2);
        // Every entry field passes through eventFilter, which moves focus on Enter, fills the
        // codes when the name loses focus, and opens the IME from edFLMC00.
        f.second->installEventFilter(this);
        ++index;
    }
    // With 18 fields the rows run 0 to 8, so (18+1)/2 = 9 is the first empty row, and it takes the
    // spare height.
    form->setRowStretch((index + 1) / 2, 1);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(4, 1);
    edFLSBID->setMaximumWidth(60);

    // The IME searches BM_FLBM00 by code, pinyin or wubi. ImeListExit copies the picked name into
    // edFLMC00 and its id into edFLSBID.
    ImeList = new TShortIme(entry);
    TImeItem &item = ImeList->Items.Add();
    item.SetTableName(QStringLiteral("BM_FLBM00"));
    item.SetSQL(QStringLiteral("SELECT FLSBID,SBBH00,SBMC00,PYSM00,WBSM00 \nFROM BM_FLBM00\nWHERE 1=1"));
    item.SetMatchField(QStringLiteral("SBBH00;PYSM00;WBSM00"));
    item.CaptionFirst = QStringLiteral("FLSBID");
    item.CaptionSecond = QStringLiteral("SBMC00");
    item.Columns = {{QStringLiteral("SBBH00"), QStringLiteral("编码"), true},
                    {QStringLiteral("SBMC00"), QStringLiteral("名称"), true},
                    {QStringLiteral("PYSM00"), QStringLiteral("拼音首码"), true},
                    {QStringLiteral("WBSM00"), QStringLiteral("五笔首码"), true},
                    {QStringLiteral("FLSBID"), QStringLiteral("设备号"), false}};
    connect(ImeList, &TShortIme::Exit, this, [this] { ImeListExit(); });

    auto *splitter = new QSplitter(this);
    splitter->addWidget(TrvDept);
    splitter->addWidget(entry);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buttons);
    layout->addWidget(splitter, 1);
    SetState(kBrowse);
}

// The update object is detached before UsqlItem, which has no parent, is freed. QryItem then no
// longer points at it.
TfrmZIZI_ZCPM00_ZD0000::~TfrmZIZI_ZCPM00_ZD0000()
{
    QryItem->setUpdateObject(nullptr);
    delete UsqlItem;
}

// The code length comes from the parameter and falls back to 8 when it is not positive; a value of
// 0, for example, gives 8.
Catalogue::Numbering TfrmZIZI_ZCPM00_ZD0000::Numbering() const
{
    Catalogue::Numbering numbering;
    numbering.customerRule = MasterData::IsCustomerRuleHospital();
    numbering.codeLength = Param_SB_SBBM_LENGTH > 0 ? Param_SB_SBBM_LENGTH : 8;
    numbering.loginStore = MasterData::LoginStore();
    return numbering;
}

// Only an exact "Y" counts. This flag picks the tree-level statement, shows the search box and
// turns on the branch filter.
bool TfrmZIZI_ZCPM00_ZD0000::Graded() const
{
    return Param_SB_ZCPMZDLBQY2006 == QLatin1String("Y");
}

// --- nodes ------------------------------------------------------------------------------------------

TDeptInfo TfrmZIZI_ZCPM00_ZD0000::InfoOf(const QTreeWidgetItem *node)
{
    // A null node, or one without data, gives all-empty info. The root has an empty code, which is
    // what makes clicking it load the top level.
    const QStringList f = node ? node->data(0, kInfoRole).toStringList() : QStringList();
    return {f.value(0), f.value(1), f.value(2), f.value(3), f.value(4), f.value(5)};
}

void TfrmZIZI_ZCPM00_ZD0000::SetInfo(QTreeWidgetItem *node, const TDeptInfo &info)
{
    node->setData(
        0, kInfoRole,
        QStringList{info.reserved1, info.code, info.name, info.reserved2, info.flag, info.nationalCode});
}

// The icons are built on the first call, when QApplication already exists.
void TfrmZIZI_ZCPM00_ZD0000::SetImage(QTreeWidgetItem *node, int image)
{
    // One icon per state image, made once: a level may hold a thousand nodes.
    static const QIcon leaf = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    static const QIcon root = QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon);
    static const QIcon inner = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    node->setData(0, StateImageRole, image);
    // Any image other than leaf or root gets the folder icon.
    node->setIcon(0, image == ImageLeaf ? leaf : image == ImageRoot ? root : inner);
}

QTreeWidgetItem *TfrmZIZI_ZCPM00_ZD0000::Root() const
{
    return TrvDept->topLevelItemCount() > 0 ? TrvDept->topLevelItem(0) : nullptr;
}

QTreeWidgetItem *TfrmZIZI_ZCPM00_ZD0000::Selected() const
{
    return TrvDept->currentItem();
}

void TfrmZIZI_ZCPM00_ZD0000::AddNode(QTreeWidgetItem *parent, const TDeptInfo &info, const QString &text)
{
    auto *node = new QTreeWidgetItem(parent);
    node->setText(0, text);
    SetInfo(node, info);
    // A flag of "0" marks a leaf; any other flag shows as an inner node.
    SetImage(node, info.flag == QLatin1String("0") ? ImageLeaf : ImageNode);
}

// --- operations ---------------------------------------------------------------------------------------

QString TfrmZIZI_ZCPM00_ZD0000::LeftPad(const QString &text, int length, QChar fill)
{
    return Catalogue::LeftPad(text, length, fill);
}

// Pads the text through the database's RPAD and returns empty when no row comes back. It uses the
// shared qryTmp and closes it both before and after the query.
QString TfrmZIZI_ZCPM00_ZD0000::RpadByDatabase(const QString &text, int length, QChar fill)
{
    Query &query = *frmDB->qryTmp;
    query.Close();
    query.SetSQL(QStringLiteral(" SELECT RPAD(:T,:L,:C) SBBH001 FROM dual"));
    query.setParam(QStringLiteral("T"), text);
    query.setParam(QStringLiteral("L"), length);
    query.setParam(QStringLiteral("C"), QString(fill));
    query.Open();
    const QString padded = query.IsEmpty() ? QString() : query.Fields(0).AsString();
    query.Close();
    return padded;
}

// On exhaustion it shows the error and still returns whatever Catalogue produced. btnAddClick uses
// the result only as a proposal, and btnSaveClick computes the code again.
QString TfrmZIZI_ZCPM00_ZD0000::NextChildCode(const QString &parentCode)
{
    bool exhausted = false;
    const QString code = Catalogue::NextChildCode(*frmDB->DBHis, parentCode, Numbering(), &exhausted);
    if (exhausted)
        errorDialog(SystemTitle(), QStringLiteral("已经没有可以选择的号码！"));
    return code;
}

// Runs the flag update in its own unit of work. On a DbError it shows a dialog and returns false.
bool TfrmZIZI_ZCPM00_ZD0000::UpdateParentFlag(const QString &code)
{
    try {
        UnitOfWork unit;
        Catalogue::UpdateParentFlag(*frmDB->DBHis, code);
        unit.commit();
    } catch (const DbError &e) {
        errorDialog(QStringLiteral("警告"), QStringLiteral("修改FLAG00时出错!"), e.message());
        return false;
    }
    return true;
}

// An empty code yields the top level, as Prepare uses it. The statement's named parameters are
// copied one by one before the query opens.
void TfrmZIZI_ZCPM00_ZD0000::LoadTreeLevel(const QString &code)
{
    const Catalogue::Statement statement = Catalogue::TreeLevel(code, Numbering(), Graded());
    QryTree->Close();
    QryTree->SetSQL(statement.sql);
    for (auto it = statement.params.cbegin(); it != statement.params.cend(); ++it)
        QryTree->setParam(it.key(), it.value());
    QryTree->Open();
}

// Given null, it creates the root, named after the hospital, with flag "1" and an empty code.
// Given a node, it drops that node's children first, so clicking a node again reloads its level
// and discards any deeper expansion.
void TfrmZIZI_ZCPM00_ZD0000::FillTreeLevel(QTreeWidgetItem *node)
{
    if (!node) {
        TDeptInfo root;
        root.name = LoginState.HospitalName;
        root.flag = QStringLiteral("1");
        node = new QTreeWidgetItem(TrvDept);
        node->setText(0, LoginState.HospitalName);
        SetInfo(node, root);
        SetImage(node, ImageRoot);
    } else {
        qDeleteAll(node->takeChildren());
    }
    // A closed or empty result leaves the node with no children, as happens when a leaf is
    // clicked.
    if (!QryTree->Active() || QryTree->IsEmpty())
        return;
    const int code = QryTree->fieldIndex(QStringLiteral("SBBH00"));
    const int name = QryTree->fieldIndex(QStringLiteral("SBMC00"));
    const int flag = QryTree->fieldIndex(QStringLiteral("FLAG00"));
    const int national = QryTree->fieldIndex(QStringLiteral("GJBM00"));
    QList<QTreeWidgetItem *> children;
    // The children are built off the tree and inserted in one call, not one insertion per row.
    children.reserve(QryTree->RecordCount());
    for (int r = 0; r < QryTree->RecordCount(); ++r) {
        TDeptInfo info;
        // Only the code is trimmed. SelectNodeByCode compares against it, and it is used as the
        // key for the next level.
        info.code = delphiTrim(Field::valueText(QryTree->value(r, code)));
        info.name = Field::valueText(QryTree->value(r, name));
        info.flag = Field::valueText(QryTree->value(r, flag));
        info.nationalCode = Field::valueText(QryTree->value(r, national));
        auto *child = new QTreeWidgetItem;
        child->setText(0, caption(info.name, info.nationalCode));
        SetInfo(child, info);
        SetImage(child, info.flag == QLatin1String("0") ? ImageLeaf : ImageNode);
        children << child;
    }
    node->addChildren(children);
    node->setExpanded(true);
}

// A DbError from opening the query reaches the caller; every caller catches it.
void TfrmZIZI_ZCPM00_ZD0000::LoadItem(const QString &code)
{
    const Catalogue::Statement statement = Catalogue::Entry(code);
    QryItem->Close();
    QryItem->SetSQL(statement.sql);
    for (auto it = statement.params.cbegin(); it != statement.params.cend(); ++it)
        QryItem->setParam(it.key(), it.value());
    QryItem->Open();
    ShowEntry();
}

// Closing QryItem makes btnEditClick and BtnDeleteClick refuse until a node is loaded again.
// Combos at index -1 stay blank and fail CheckItem.
void TfrmZIZI_ZCPM00_ZD0000::ClearEntry()
{
    QryItem->Close();
    for (QLineEdit *e : {edSBID00, edSBBH00, edSBMC00, edSBGFMC, edPYSM00, edWBSM00, edGJBM00, edJLDW00,
                         edSYLX00, edFLSBID, edFLMC00, edGG0000, edXH0000})
        e->clear();
    for (TExpandComboBox *c : {cbSBLBID, cbTJLBID, cbSFYX00, cbZJBZ00, cbFLAG00, cbWXZCBZ})
        c->setCurrentIndex(-1);
}

// The entry's row shown in the fields.
void TfrmZIZI_ZCPM00_ZD0000::ShowEntry()
{
    // RecNo below zero means there is no current row, so the fields are blanked.
    if (!QryItem->Active() || QryItem->RecNo() < 0) {
        ClearEntry();
        return;
    }
    auto text = [this](const char *field) {
        const int c = QryItem->fieldIndex(QLatin1String(field));
        return c < 0 ? QString() : Field::valueText(QryItem->value(QryItem->RecNo(), c));
    };
    const QList<QPair<QLineEdit *, const char *>> edits{
        {edSBID00, "SBID00"}, {edSBBH00, "SBBH00"}, {edSBMC00, "SBMC00"}, {edSBGFMC, "SBGFMC"},
        {edPYSM00, "PYSM00"}, {edWBSM00, "WBSM00"}, {edGJBM00, "GJBM00"}, {edJLDW00, "JLDW00"},
        {edSYLX00, "SYLX00"}, {edFLSBID, "FLSBID"}, {edFLMC00, "FLMC00"}, {edGG0000, "GG0000"},
        {edXH0000, "XH0000"}};
    for (const auto &e : edits)
        e.first->setText(text(e.second));
    const QList<QPair<TExpandComboBox *, const char *>> combos{{cbSBLBID, "SBLBID"}, {cbTJLBID, "TJLBID"},
                                                               {cbSFYX00, "SFYX00"}, {cbZJBZ00, "ZJBZ00"},
                                                               {cbFLAG00, "FLAG00"}, {cbWXZCBZ, "WXZCBZ"}};
    // Each combo is matched by its trimmed stored value. A value that is not in Values gives index
    // -1 and a blank combo.
    for (const auto &c : combos)
        c.first->setCurrentIndex(c.first->Values.indexOf(delphiTrim(text(c.second))));
}

// The fields written into the entry's row (being edited or appended).
void TfrmZIZI_ZCPM00_ZD0000::WriteEntry()
{
    // Requires QryItem to be in edit or insert state. Blank life, category ids and summary id are
    // written as NULL; blank SFYX00 becomes "Y" and blank WXZCBZ becomes "0"; CKBH00 always gets
    // the login store. ZJBZ00 and FLAG00 are not written, so they keep the row's values.
    auto set = [this](const char *field, const QVariant &value) {
        QryItem->FieldByName(QLatin1String(field)).SetValue(value);
    };
    set("SBBH00", edSBBH00->text());
    set("SBMC00", edSBMC00->text());
    set("SBGFMC", edSBGFMC->text());
    set("PYSM00", edPYSM00->text());
    set("WBSM00", edWBSM00->text());
    set("GJBM00", edGJBM00->text());
    set("JLDW00", edJLDW00->text());
    set("SYLX00", delphiTrim(edSYLX00->text()).isEmpty() ? QVariant()
                                                         : QVariant(delphiTrim(edSYLX00->text()).toDouble()));
    set("SBLBID",
        cbSBLBID->CurrentValue().isEmpty() ? QVariant() : QVariant(cbSBLBID->CurrentValue().toLongLong()));
    set("TJLBID",
        cbTJLBID->CurrentValue().isEmpty() ? QVariant() : QVariant(cbTJLBID->CurrentValue().toLongLong()));
    set("SFYX00", cbSFYX00->CurrentValue().isEmpty() ? QStringLiteral("Y") : cbSFYX00->CurrentValue());
    set("FLSBID", delphiTrim(edFLSBID->text()).isEmpty()
                      ? QVariant()
                      : QVariant(delphiTrim(edFLSBID->text()).toLongLong()));
    set("FLMC00", edFLMC00->text());
    set("GG0000", edGG0000->text());
    set("XH0000", edXH0000->text());
    set("WXZCBZ", cbWXZCBZ->CurrentValue().isEmpty() ? QStringLiteral("0") : cbWXZCBZ->CurrentValue());
    set("CKBH00", MasterData::LoginStore());
}

// The first failing check shows its message, focuses the field and selects its text. Unit and
// service life are required only under the customer-rule hospital, and the combos only need some
// selection.
bool TfrmZIZI_ZCPM00_ZD0000::CheckItem()
{
    auto fail = [](QWidget *field, const QString &message) {
        ShowError(message);
        field->setFocus(Qt::OtherFocusReason);
        if (auto *edit = qobject_cast<QLineEdit *>(field))
            edit->selectAll();
        return false;
    };
    if (delphiTrim(edSBBH00->text()).isEmpty())
        return fail(edSBBH00, QStringLiteral("设备编号不能为空！"));
    if (delphiTrim(edSBMC00->text()).isEmpty())
        return fail(edSBMC00, QStringLiteral("设备名称不能为空！"));
    if (delphiTrim(edSBGFMC->text()).isEmpty())
        return fail(edSBGFMC, QStringLiteral("标准的名称不能为空！"));
    if (delphiTrim(edGJBM00->text()).isEmpty())
        return fail(edGJBM00, QStringLiteral("国家标准编码不能为空！"));
    if (MasterData::IsCustomerRuleHospital()) {
        if (delphiTrim(edJLDW00->text()).isEmpty())
            return fail(edJLDW00, QStringLiteral("计量单位不能为空！"));
        if (delphiTrim(edSYLX00->text()).isEmpty())
            return fail(edSYLX00, QStringLiteral("使用年限不能为空！"));
    }
    if (cbSBLBID->currentIndex() < 0)
        return fail(cbSBLBID, QStringLiteral("设备类别不能为空！"));
    if (cbTJLBID->currentIndex() < 0)
        return fail(cbTJLBID, QStringLiteral("统计类别不能为空！"));
    return true;
}

// Browse enables the list buttons; add and edit enable save, OK and cancel. The fields below
// become editable only outside browse.
void TfrmZIZI_ZCPM00_ZD0000::SetState(const QString &mode)
{
    ProductDictEditMode = mode;
    const bool browse = mode == kBrowse;
    for (QToolButton *b : {btnAdd, btnEdit, BtnDelete, BtnRefresh})
        b->setEnabled(browse);
    for (QToolButton *b : {btnSave, BtnCancel, btnOK})
        b->setEnabled(!browse);
    // Id, code, system flag and leaf flag stay read-only in every mode.
    for (QWidget *w : std::initializer_list<QWidget *>{edSBMC00, edSBGFMC, edPYSM00, edWBSM00, edGJBM00,
                                                       edJLDW00, edSYLX00, cbSBLBID, cbTJLBID, cbSFYX00,
                                                       edFLMC00, edGG0000, edXH0000, cbWXZCBZ})
        MasterData::SetEditable(w, !browse);
    for (QWidget *w : std::initializer_list<QWidget *>{edSBID00, edSBBH00, cbZJBZ00, cbFLAG00, edFLSBID})
        MasterData::SetEditable(w, false);
    // Every state change unlocks the tree. Add and edit lock it again after calling this.
    FTreeLocked = false;
}

// A depth-first search of the nodes already loaded; a branch that has not been expanded is not
// searched. It compares the trimmed code exactly and expands the node it finds.
bool TfrmZIZI_ZCPM00_ZD0000::SelectNodeByCode(QTreeWidgetItem *node, const QString &code)
{
    if (!node)
        return false;
    if (InfoOf(node).code == code) {
        TrvDept->setCurrentItem(node);
        node->setExpanded(true);
        return true;
    }
    for (int i = 0; i < node->childCount(); ++i)
        if (SelectNodeByCode(node->child(i), code))
            return true;
    return false;
}

// --- showing and the tree ---------------------------------------------------------------------------

void TfrmZIZI_ZCPM00_ZD0000::FillCombos()
{
    // The shared qryTmp lists rows ordered by their number field, with the id stored as each
    // item's value. Each combo is left unselected.
    auto fill = [](TExpandComboBox *combo, const QString &sql, const char *id, const char *name) {
        Query &query = *frmDB->qryTmp;
        query.Close();
        query.SetSQL(sql);
        query.Open();
        combo->clear();
        combo->Values.clear();
        for (query.First(); !query.Eof(); query.Next()) {
            combo->addItem(query.FieldByName(QLatin1String(name)).AsString());
            combo->Values << query.FieldByName(QLatin1String(id)).AsString();
        }
        query.Close();
        combo->setCurrentIndex(-1);
    };
    fill(cbSBLBID, QStringLiteral(" SELECT SBLBID,SBLBMC FROM VW_BM_SBLB00 ORDER BY SBLBBH"), "SBLBID",
         "SBLBMC");
    fill(cbTJLBID, QStringLiteral(" SELECT TJLBID,TJLBMC FROM VW_BM_SBTJLB ORDER BY TJLBBH"), "TJLBID",
         "TJLBMC");
}

void TfrmZIZI_ZCPM00_ZD0000::Prepare()
{
    // Signals are blocked so clearing the tree does not fire currentItemChanged on items that are
    // being removed.
    TrvDept->blockSignals(true);
    TrvDept->clear();
    TrvDept->blockSignals(false);
    FEditNode = nullptr;
    // After a database error the tree may hold only the root, but the entry is still cleared and
    // browse state restored.
    try {
        FillCombos();
        LoadTreeLevel(QString());
        FillTreeLevel(nullptr);
    } catch (const DbError &e) {
        errorDialog(QStringLiteral("出错"), e.message(), e.sql());
    }
    ClearEntry();
    SetState(kBrowse);
    // The graded setting shows or hides the search box and its label, and narrows the id field.
    const bool search = Graded();
    edZCMC00->setVisible(search);
    if (QWidget *label = findChild<QWidget *>(QStringLiteral("lblZCMC00")))
        label->setVisible(search);
    edSBID00->setMaximumWidth(search ? 60 : QWIDGETSIZE_MAX);
}

void TfrmZIZI_ZCPM00_ZD0000::showEvent(QShowEvent *event)
{
    TfrmOperateModel::showEvent(event);
    // FShown limits Prepare to the first show, so hiding and showing the form again keeps its
    // state.
    if (FShown)
        return;
    FShown = true;
    Prepare();
}

void TfrmZIZI_ZCPM00_ZD0000::BtnRefreshClick()
{
    Prepare();
}

// Loads the clicked node's child level, then its own entry. Clicks are ignored while the tree is
// locked.
void TfrmZIZI_ZCPM00_ZD0000::TrvDeptClick(QTreeWidgetItem *node)
{
    if (!node || FTreeLocked)
        return;
    const QString code = InfoOf(node).code;
    try {
        LoadTreeLevel(code);
        // Filling deletes the old children, which may include the current item. Blocking signals
        // keeps that from calling back into this method.
        TrvDept->blockSignals(true);
        FillTreeLevel(node);
        TrvDept->blockSignals(false);
        LoadItem(code);
    } catch (const DbError &e) {
        // Signals are unblocked here as well, so a failure at any step cannot leave the tree
        // silent.
        TrvDept->blockSignals(false);
        errorDialog(QStringLiteral("出错"), e.message(), e.sql());
    }
    // For a clicked code "0102" the parameter becomes "0102%", and the lookup offers only names
    // under that branch.
    if (Graded() && !code.isEmpty()) {
        edZCMC00->QueryOption.FilterStr = QStringLiteral("SBBH00 like :ZCPM_BRANCH");
        edZCMC00->QueryOption.FilterParams = {{QStringLiteral("ZCPM_BRANCH"), code + QLatin1Char('%')}};
    }
}

void TfrmZIZI_ZCPM00_ZD0000::TrvDeptDblClick(QTreeWidgetItem *node)
{
    // Only leaves, with flag "0", open the asset record window; the root and inner nodes are
    // ignored.
    if (!node || node == Root() || InfoOf(node).flag != QLatin1String("0"))
        return;
    MasterData::OpenAssetRecordWindow(InfoOf(node).code);
}

// --- add, edit, save, delete, cancel ---------------------------------------------------------------------

void TfrmZIZI_ZCPM00_ZD0000::btnAddClick()
{
    QTreeWidgetItem *selected = Selected();
    // The new entry becomes a child of the selected node, so a node other than the root has to be
    // selected.
    if (!selected || selected == Root()) {
        MessageDialogs::Message message;
        message.text = QStringLiteral("请双击左边菜单项，选择子项后再进行添加！");
        MessageDialogs::ask(message);
        return;
    }
    const TDeptInfo parent = InfoOf(selected);
    // Catalogue refuses when the parent code is already too deep; the message speaks of 8 levels.
    if (!Catalogue::MayAddChild(parent.code)) {
        ShowError(QStringLiteral("层次数目超过8，不能添加！"));
        return;
    }
    try {
        SetState(kAdd);
        FParentCode = parent.code;
        // The proposal is only shown. btnSaveClick computes the code again under the claimed
        // series, so the stored code can differ if someone else saved in the meantime.
        const QString proposal = NextChildCode(FParentCode);
        // Append needs an open dataset, so when none is open the parent's entry is loaded first.
        if (!QryItem->Active())
            LoadItem(parent.code);
        QryItem->Append();
        auto set = [this](const char *field, const QVariant &value) {
            QryItem->FieldByName(QLatin1String(field)).SetValue(value);
        };
        set("SBMC00", QStringLiteral("新设备") + proposal);
        set("SBBH00", proposal);
        set("GJBM00", parent.nationalCode);
        set("SFYX00", QStringLiteral("Y"));
        set("ZJBZ00", QStringLiteral("1"));
        set("FLAG00", QStringLiteral("0"));
        ShowEntry();
        TDeptInfo info;
        info.code = proposal;
        info.name = QStringLiteral("新设备") + proposal;
        info.flag = QStringLiteral("0");
        info.nationalCode = parent.nationalCode;
        // A placeholder node under the selection becomes FEditNode. Cancel deletes it and save
        // renames it.
        auto *node = new QTreeWidgetItem(selected);
        node->setText(0, info.name);
        SetInfo(node, info);
        SetImage(node, ImageLeaf);
        FEditNode = node;
        // Blocked so that selecting the placeholder does not run TrvDeptClick and reload the
        // entry.
        TrvDept->blockSignals(true);
        TrvDept->setCurrentItem(node);
        TrvDept->blockSignals(false);
        FTreeLocked = true;
        edSBMC00->setFocus(Qt::OtherFocusReason);
        edSBMC00->selectAll();
    } catch (const DbError &e) {
        ShowError(QStringLiteral("添加失败！") + QLatin1Char('\n') + e.message());
        // Cancel removes the placeholder if one was made, drops the appended row and returns to
        // browse.
        BtnCancelClick();
    }
}

void TfrmZIZI_ZCPM00_ZD0000::btnEditClick()
{
    QTreeWidgetItem *selected = Selected();
    // Editing needs a loaded, non-empty entry for a node other than the root.
    if (!selected || selected == Root() || !QryItem->Active() || QryItem->IsEmpty())
        return;
    try {
        SetState(kEdit);
        QryItem->Edit();
        FEditNode = selected;
        // When editing, FParentCode holds the node's own code.
        FParentCode = InfoOf(selected).code;
        FTreeLocked = true;
    } catch (const DbError &) {
        ShowError(QStringLiteral("    修改失败！   "));
        BtnCancelClick();
    }
}

void TfrmZIZI_ZCPM00_ZD0000::btnSaveClick()
{
    // Outside add or edit mode the button does nothing. A failed check leaves the mode and the
    // lock unchanged.
    if (ProductDictEditMode == kBrowse || !CheckItem())
        return;
    const bool adding = ProductDictEditMode == kAdd;
    HisConnection &db = *frmDB->DBHis;
    QString code;
    try {
        // Commit is reached only when claiming the series, applying the row and updating the flag
        // have all succeeded.
        UnitOfWork unit(&db);
        // The code series first: the code computed here is still free when it is written.
        db.claimCodes(QStringLiteral("BM_SBBM00"));
        if (adding) {
            bool exhausted = false;
            code = Catalogue::NextChildCode(db, FParentCode, Numbering(), &exhausted);
            if (exhausted)
                throw DbError(QStringLiteral("已经没有可以选择的号码！"));
            // The recomputed code is put back into the field, so WriteEntry stores it and the user
            // sees it.
            edSBBH00->setText(code);
        } else {
            code = delphiTrim(edSBBH00->text());
        }
        // An appended row is still in insert state. A row that is in browse state is put into edit
        // so that WriteEntry can set its fields.
        if (QryItem->state() == Query::State::Browse)
            QryItem->Edit();
        WriteEntry();
        QryItem->Post();
        QryItem->ApplyUpdates();
        // The parent's leaf flag (an edit: the entry's own, from its descendants) in the same unit.
        Catalogue::UpdateParentFlag(db, adding ? FParentCode : code);
        unit.commit();
        // The cached change is cleared only after the database commit, so a failure leaves it in
        // place.
        QryItem->CommitUpdates();
    } catch (const DbError &e) {
        // On failure the form stays in ADD or EDIT with the tree locked, so the user can correct
        // the entry and save again or cancel.
        errorDialog(QStringLiteral("出错"), QStringLiteral("保存时失败！") + e.message(), e.sql());
        return;
    }
    try {
        // The second phase reloads the saved row by code and updates the node: its bare name,
        // code, national code, and the flag as stored.
        LoadItem(code);
        if (FEditNode) {
            TDeptInfo info = InfoOf(FEditNode);
            info.code = code;
            info.name = edSBMC00->text();
            info.nationalCode = edGJBM00->text();
            info.flag = RowOf(QStringLiteral("FLAG00"));
            SetInfo(FEditNode, info);
            FEditNode->setText(0, edSBMC00->text());
            SetImage(FEditNode, info.flag == QLatin1String("0") ? ImageLeaf : ImageNode);
            // Adding under a parent other than the root turns that parent into an inner node in
            // the tree, matching the flag update in the database.
            if (adding && FEditNode->parent() && FEditNode->parent() != Root()) {
                QTreeWidgetItem *parent = FEditNode->parent();
                TDeptInfo parentInfo = InfoOf(parent);
                parentInfo.flag = QStringLiteral("1");
                SetInfo(parent, parentInfo);
                SetImage(parent, ImageNode);
            }
            TrvDept->blockSignals(true);
            TrvDept->setCurrentItem(FEditNode);
            TrvDept->blockSignals(false);
        }
    } catch (const DbError &e) {
        errorDialog(QStringLiteral("出错"), e.message(), e.sql());
    }
    // Clearing FEditNode and returning to browse also unlocks the tree, even when only the refresh
    // failed.
    FEditNode = nullptr;
    SetState(kBrowse);
}

// Text of one field in QryItem's current row; empty when there is no row or no such field.
QString TfrmZIZI_ZCPM00_ZD0000::RowOf(const QString &field) const
{
    if (!QryItem->Active() || QryItem->RecNo() < 0)
        return QString();
    const int c = QryItem->fieldIndex(field);
    return c < 0 ? QString() : Field::valueText(QryItem->value(QryItem->RecNo(), c));
}

void TfrmZIZI_ZCPM00_ZD0000::BtnDeleteClick()
{
    QTreeWidgetItem *selected = Selected();
    if (!selected || selected == Root() || !QryItem->Active() || QryItem->IsEmpty())
        return;
    const QString code = InfoOf(selected).code;
    // Children already in the tree are counted directly. Otherwise the database is asked, because
    // the node may never have been expanded.
    bool hasChildren = selected->childCount() > 0;
    if (!hasChildren) {
        // Children not loaded into the tree yet count as well.
        Query &query = *frmDB->qryTmp;
        try {
            query.Close();
            // For code "0102", C99 is "010299". The string range from above "0102" up to "010299"
            // holds "010201" and deeper codes such as "01020101", but not "0102" itself.
            query.SetSQL(QStringLiteral("select 1 from BM_SBBM00 where SBBH00>:C and SBBH00<=:C99"));
            query.setParam(QStringLiteral("C"), code);
            query.setParam(QStringLiteral("C99"), code + QStringLiteral("99"));
            query.Open();
            hasChildren = !query.IsEmpty();
            query.Close();
        } catch (const DbError &e) {
            errorDialog(QStringLiteral("出错"), e.message(), e.sql());
            return;
        }
    }
    if (hasChildren) {
        ShowError(QStringLiteral("该节点有具体项目，不能删除！") + QLatin1Char('\n') +
                  QStringLiteral("请删除具体的项目！"));
        return;
    }
    // cards and documents that carry the name would be left pointing at nothing
    try {
        // Catalogue reports the uses of this id; a non-empty refusal text stops the delete with a
        // warning.
        const QString refusal = Catalogue::DeleteRefusal(
            Catalogue::UsesOf(*frmDB->DBHis, RowOf(QStringLiteral("SBID00")).toLongLong()),
            RowOf(QStringLiteral("SBMC00")));
        if (!refusal.isEmpty()) {
            ShowWarning(refusal);
            return;
        }
    } catch (const DbError &e) {
        errorDialog(QStringLiteral("出错"), e.message(), e.sql());
        return;
    }
    if (!AskQuestion(QStringLiteral("真得要删除记录吗?") + QLatin1Char('\n') +
                         QStringLiteral("删除将可能引起统计错误！"),
                     QStringLiteral("确认")))
        return;
    // The parent is read before the node is freed. For a node directly under the root the code is
    // empty, so no flag is updated.
    QTreeWidgetItem *parent = selected->parent();
    const QString parentCode = InfoOf(parent).code;
    HisConnection &db = *frmDB->DBHis;
    try {
        UnitOfWork unit(&db);
        // Deletes QryItem's current row, which TrvDeptClick loaded for the selected node.
        QryItem->Delete();
        QryItem->ApplyUpdates();
        if (!parentCode.isEmpty())
            Catalogue::UpdateParentFlag(db, parentCode);
        unit.commit();
        QryItem->CommitUpdates();
    } catch (const DbError &) {
        // Cancelling the cached delete brings the row back into the dataset.
        QryItem->CancelUpdates();
        ShowError(QStringLiteral("    保存失败！    "));
        return;
    }
    TrvDept->blockSignals(true);
    // Freeing the item removes it from the tree. Signals stay blocked until the parent has been
    // made current.
    delete selected;
    TrvDept->setCurrentItem(parent);
    TrvDept->blockSignals(false);
    // A parent with no children left in the tree is shown as a leaf, matching the flag rewritten
    // in the database.
    if (parent && parent != Root() && parent->childCount() == 0) {
        TDeptInfo info = InfoOf(parent);
        info.flag = QStringLiteral("0");
        SetInfo(parent, info);
        SetImage(parent, ImageLeaf);
    }
    // Reloads the parent's level and entry through the normal click path.
    TrvDeptClick(TrvDept->currentItem());
    SetState(kBrowse);
}

void TfrmZIZI_ZCPM00_ZD0000::BtnCancelClick()
{
    QTreeWidgetItem *back = nullptr;
    // When adding, the placeholder is freed and the parent selected; when editing, the edited node
    // is selected again.
    if (ProductDictEditMode == kAdd && FEditNode) {
        back = FEditNode->parent();
        TrvDept->blockSignals(true);
        delete FEditNode;
        TrvDept->blockSignals(false);
    } else {
        back = FEditNode;
    }
    FEditNode = nullptr;
    // Drops the appended or edited row, so the reloaded entry shows the stored values.
    QryItem->CancelUpdates();
    SetState(kBrowse);
    if (back) {
        TrvDept->blockSignals(true);
        TrvDept->setCurrentItem(back);
        TrvDept->blockSignals(false);
        try {
            LoadItem(InfoOf(back).code);
        } catch (const DbError &e) {
            errorDialog(QStringLiteral("出错"), e.message(), e.sql());
        }
    } else if (Root() && Root()->childCount() > 0) {
        // With no node to return to, the root's first child is selected without blocking signals.
        // Since the tree is unlocked by now, currentItemChanged loads it.
        TrvDept->setCurrentItem(Root()->child(0));
    }
}

void TfrmZIZI_ZCPM00_ZD0000::BtnExitClick()
{
    close();
}

// --- search ---------------------------------------------------------------------------------------------

void TfrmZIZI_ZCPM00_ZD0000::BtnSearchClick()
{
    // Without grading, a separate form is opened by name instead of searching the tree.
    if (!Graded()) {
        if (frmMain)
            frmMain->OpenFormByName(QStringLiteral("frmZIZI_ZCPM00_ZD0000_EDIT"));
        return;
    }
    QTreeWidgetItem *selected = Selected();
    if (!selected) {
        ShowInfo(QStringLiteral("请选择资产所在的目录！"));
        return;
    }
    // The lookup must have produced at least two result entries, because entry 1 is the code.
    if (edZCMC00->ResultList.size() < 2) {
        ShowInfo(QStringLiteral("请选择“查询条件”！"));
        edZCMC00->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString code = delphiTrim(edZCMC00->ResultList.value(1));
    QTreeWidgetItem *from = selected;
    // SearchPath yields the code of each level. Each step that is found is clicked, which loads
    // the next level before the next step is searched. A step that is not found leaves the search
    // where it was.
    for (const QString &step : Catalogue::SearchPath(code)) {
        if (SelectNodeByCode(from, step)) {
            from = TrvDept->currentItem();
            TrvDeptClick(from);
        }
    }
    try {
        // The searched entry is loaded even when the tree path was not found completely.
        LoadItem(code);
    } catch (const DbError &e) {
        errorDialog(QStringLiteral("出错"), e.message(), e.sql());
    }
}

// --- fields ---------------------------------------------------------------------------------------------

void TfrmZIZI_ZCPM00_ZD0000::NameLeft()
{
    // In add or edit mode, the pinyin and wubi codes are generated from the name. The standard
    // name is copied from the name only when it is blank.
    if (ProductDictEditMode == kBrowse)
        return;
    QString pinyin = edPYSM00->text();
    QString wubi = edWBSM00->text();
    try {
        GetPyWbCode(edSBMC00->text(), pinyin, wubi);
    } catch (const DbError &e) {
        errorDialog(QStringLiteral("出错"), e.message(), e.sql());
        return;
    }
    edPYSM00->setText(pinyin);
    edWBSM00->setText(wubi);
    if (delphiTrim(edSBGFMC->text()).isEmpty())
        edSBGFMC->setText(edSBMC00->text());
}

void TfrmZIZI_ZCPM00_ZD0000::OpenImeList(QKeyEvent *event)
{
    // The typed character seeds the IME, and the match fields are set again before each opening.
    ImeList->SetKeyPreview(true);
    ImeList->SetText(event->text());
    const int index = ImeList->Items.IndexOfTable(QStringLiteral("BM_FLBM00"));
    ImeList->Items[index].SetMatchField(QStringLiteral("SBBH00;PYSM00;WBSM00"));
    ImeList->ShowIme(QStringLiteral("FLMC00"), QStringLiteral("BM_FLBM00"), 0, 0, edFLMC00, event);
}

void TfrmZIZI_ZCPM00_ZD0000::ImeListExit()
{
    // Only an accepted pick from the FLMC00 list with a non-empty name updates both fields.
    if (!ImeList->Accepted() || ImeList->CurrentIme() != QLatin1String("FLMC00"))
        return;
    const QString name = ImeList->GetFieldValue(QStringLiteral("SBMC00"));
    if (name.isEmpty())
        return;
    edFLMC00->setText(name);
    edFLSBID->setText(ImeList->GetFieldValue(QStringLiteral("FLSBID")));
}

bool TfrmZIZI_ZCPM00_ZD0000::eventFilter(QObject *watched, QEvent *event)
{
    // The tree refuses to change its selection while an entry is added or edited.
    if (FTreeLocked && (watched == TrvDept->viewport() || watched == TrvDept)) {
        const QEvent::Type t = event->type();
        if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick ||
            t == QEvent::MouseButtonRelease || t == QEvent::KeyPress)
            return true;
    }
    // The focus-out is not consumed, so the base filter still sees it.
    if (watched == edSBMC00 && event->type() == QEvent::FocusOut)
        NameLeft();
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Only in add or edit mode, which is when save is enabled. Enter, Tab, "." and keys that
        // produce no text pass through.
        if (watched == edFLMC00 && btnSave->isEnabled() && key->key() != Qt::Key_Return &&
            key->key() != Qt::Key_Enter && key->key() != Qt::Key_Tab && key->text() != QLatin1String(".") &&
            !key->text().isEmpty()) {
            OpenImeList(key);
            return true; // the key itself is consumed
        }
        // Enter in any widget of the entry panel moves focus to the next field in tab order. The
        // tree is excluded.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && watched != TrvDept &&
            watched != TrvDept->viewport() && qobject_cast<QWidget *>(watched) &&
            static_cast<QWidget *>(watched)->parentWidget() == edSBMC00->parentWidget()) {
            focusNextChild();
            return true;
        }
    }
    return TfrmOperateModel::eventFilter(watched, event);
}
