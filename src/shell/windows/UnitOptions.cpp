/*
 * Stores and restores the logged-in user's input settings as rows of XT_YHCS00, keyed by employee
 * and a parameter name, and edits them in an options dialog. OptionsRules::UserParam reads one row
 * through the shared frmDB->qryTmp. SaveOptions rewrites all four rows and drops SB_YPMRSZ inside
 * one UnitOfWork. TfrmOptions fills its controls from those rows on each programmatic show. On OK
 * it saves the control texts first, and only after the save succeeds copies them into the session
 * values DefaultLookupInputField, DefaultLookupMatchMode, Param_SB_HZSRM and Param_SB_FZSRM_FHJLS.
 */
#include "UnitOptions.h"

#include "DbError.h"
#include "HisPublic.h"
#include "InHouseEdits.h"
#include "NumberText.h"
#include "Query.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "TextUtil.h"
#include "UnitDB.h"
#include "UnitOfWork.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Kept in step with queryFields: the item at index i of CmbInputHint selects queryFields[i] in
// btnOKClick, so both lists need the same length and order. FormShow finds a stored value by exact
// text, so renaming an item leaves older rows unmatched.
const QStringList queryMethods = {QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("拼音首码"),
                                  QStringLiteral("五笔首码")};
const TSRMValue queryFields[] = {svBM, svMC, svPYM, svWBM};
// btnOKClick maps index 0 to pvXHPP and any other index to pvQHPP; rows store the item text, not
// the index.
const QStringList matchDirections = {QStringLiteral("向后模糊匹配"), QStringLiteral("前后模糊匹配")};

QLabel *label(const char *text, QWidget *parent)
{
    return new QLabel(QString::fromUtf8(text), parent);
}

} // namespace

// --- Rules ----------------------------------------------------------------------------------------

std::optional<QString> OptionsRules::UserParam(int employee, const QString &name)
{
    // The query is shared, so it is closed before the SQL is set, because another caller may have
    // left it open, and closed again before returning.
    Query &query = *frmDB->qryTmp;
    query.Close();
    query.SetSQL(QStringLiteral("select Value0 from XT_YHCS00 where YGBH00=:YGBH00 and NAME00=:NAME00"));
    query.setParam(QStringLiteral("YGBH00"), employee);
    query.setParam(QStringLiteral("NAME00"), name);
    query.Open();
    // Only the first column of the first row is read. Any row that is present yields an engaged
    // optional, even one holding empty text, which callers tell apart from having no row.
    std::optional<QString> value;
    if (!query.IsEmpty())
        value = query.Fields(0).AsString();
    query.Close();
    return value;
}

void OptionsRules::SaveOptions(int employee, const Options &options)
{
    // The rows hold references into options, which outlives the loop.
    const struct
    {
        const char *name;
        const QString &value;
        const char *description;
    } rows[] = {
        {"SB_HZSRM", options.inputMethod, "汉字输入法"},
        {"SB_FZSRM_CXFS", options.queryMethod, "辅助输入法--查询方式"},
        {"SB_FZSRM_PPFX", options.matchDir, "辅助输入法--匹配方向"},
        {"SB_FZSRM_FHJLS", options.recordNumber, "辅助输入法--返回记录数"},
    };
    const QString remove = QStringLiteral("delete from XT_YHCS00 where YGBH00=:YGBH00 and NAME00=:NAME00");
    UnitOfWork unit;
    // Delete then insert leaves exactly one row per employee and name, whether there were none
    // before or several.
    for (const auto &row : rows) {
        const QString name = QLatin1String(row.name);
        ExecSQLText(remove, {{QStringLiteral("YGBH00"), employee}, {QStringLiteral("NAME00"), name}});
        ExecSQLText(QStringLiteral("insert into XT_YHCS00(YGBH00,NAME00,VALUE0,BZ0000) "
                                   "Values(:YGBH00,:NAME00,:VALUE0,:BZ0000)"),
                    {{QStringLiteral("YGBH00"), employee},
                     {QStringLiteral("NAME00"), name},
                     {QStringLiteral("VALUE0"), row.value},
                     {QStringLiteral("BZ0000"), QString::fromUtf8(row.description)}});
    }
    // SB_YPMRSZ is only removed, never written back.
    ExecSQLText(remove, {{QStringLiteral("YGBH00"), employee},
                         {QStringLiteral("NAME00"), QStringLiteral("SB_YPMRSZ")}});
    // Commit is reached only after all nine statements have run; an exception from any ExecSQLText
    // leaves the function before it.
    unit.commit();
}

// --- The dialog -----------------------------------------------------------------------------------

TfrmOptions::TfrmOptions(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("选项"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet1, QStringLiteral("用户参数"));

    GroupBox1 = new QGroupBox(QStringLiteral("输入法设置"), TabSheet1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    CmbInputMethod = new QComboBox(GroupBox1);
    CmbInputMethod->setObjectName(QStringLiteral("CmbInputMethod"));
    // The platform has no list of installed input methods: the name is typed, or kept as stored.
    CmbInputMethod->setEditable(true);
    // NoInsert keeps typed text as currentText without adding an item, and currentText is what
    // btnOKClick saves.
    CmbInputMethod->setInsertPolicy(QComboBox::NoInsert);
    auto *imeLayout = new QFormLayout(GroupBox1);
    imeLayout->addRow(label("汉字输入法", GroupBox1), CmbInputMethod);

    GroupBox2 = new QGroupBox(QStringLiteral("辅助输入法设置"), TabSheet1);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    CmbInputHint = new QComboBox(GroupBox2);
    CmbInputHint->setObjectName(QStringLiteral("CmbInputHint"));
    CmbInputHint->addItems(queryMethods);
    CmbPPFX = new QComboBox(GroupBox2);
    CmbPPFX->setObjectName(QStringLiteral("CmbPPFX"));
    CmbPPFX->addItems(matchDirections);
    // Accepts integers of at most six characters; "30" shows only until FormShow writes the
    // session value.
    EditRecNum = new TUserMaskEdit(GroupBox2);
    EditRecNum->setObjectName(QStringLiteral("EditRecNum"));
    EditRecNum->SetUserMaskType(uvInt);
    EditRecNum->setMaxLength(6);
    EditRecNum->setText(QStringLiteral("30"));
    // Routes this edit's key presses through eventFilter so that Up and Down step the value.
    EditRecNum->installEventFilter(this);
    UpDownUp = new QToolButton(GroupBox2);
    UpDownUp->setObjectName(QStringLiteral("UpDown1Up"));
    UpDownUp->setArrowType(Qt::UpArrow);
    UpDownDown = new QToolButton(GroupBox2);
    UpDownDown->setObjectName(QStringLiteral("UpDown1Down"));
    UpDownDown->setArrowType(Qt::DownArrow);
    auto *recNum = new QHBoxLayout;
    recNum->setSpacing(0);
    recNum->addWidget(EditRecNum);
    recNum->addWidget(UpDownUp);
    recNum->addWidget(UpDownDown);
    auto *hintLayout = new QFormLayout(GroupBox2);
    hintLayout->addRow(label("查询方式", GroupBox2), CmbInputHint);
    hintLayout->addRow(label("匹配方向", GroupBox2), CmbPPFX);
    hintLayout->addRow(label("返回记录数", GroupBox2), recNum);

    auto *page = new QVBoxLayout(TabSheet1);
    page->addWidget(GroupBox1);
    page->addWidget(GroupBox2);
    page->addStretch();

    btnOK = new QPushButton(QStringLiteral("确定(&Q)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &TfrmOptions::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmOptions::btnCancelClick);
    connect(UpDownUp, &QToolButton::clicked, this, [this] { StepRecNum(1); });
    connect(UpDownDown, &QToolButton::clicked, this, [this] { StepRecNum(-1); });
}

void TfrmOptions::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, which come from the window system such as a restore from minimized, do
    // not reload, so unsaved edits survive them.
    if (!event->spontaneous()) {
        try {
            FormShow();
        } catch (const DbError &e) {
            ShowError(e.message());
        }
    }
}

void TfrmOptions::FormShow()
{
    PageControl1->setCurrentIndex(0);
    const int user = LoginState.CurUserID;
    // The session value changes only when a row exists, and it is trimmed.
    if (const auto ime = OptionsRules::UserParam(user, QStringLiteral("SB_HZSRM")))
        Param_SB_HZSRM = TextUtil::delphiTrim(*ime);
    // A stored value that is no item leaves the list without a choice.
    const auto method = OptionsRules::UserParam(user, QStringLiteral("SB_FZSRM_CXFS"));
    // indexOf gives -1 for text that is not an item. With index -1 currentText is empty, so
    // pressing OK would store an empty value.
    CmbInputHint->setCurrentIndex(method ? int(queryMethods.indexOf(*method)) : -1);
    const auto direction = OptionsRules::UserParam(user, QStringLiteral("SB_FZSRM_PPFX"));
    CmbPPFX->setCurrentIndex(direction ? int(matchDirections.indexOf(*direction)) : -1);
    if (const auto rows = OptionsRules::UserParam(user, QStringLiteral("SB_FZSRM_FHJLS")))
        NumberText::tryStrToInt(*rows, &Param_SB_FZSRM_FHJLS); // not a number: the loaded value stays

    // The list is rebuilt to hold at most the stored name; with none, findText returns -1 and the
    // field is left blank.
    CmbInputMethod->clear();
    if (!Param_SB_HZSRM.isEmpty())
        CmbInputMethod->addItem(Param_SB_HZSRM);
    CmbInputMethod->setCurrentIndex(CmbInputMethod->findText(Param_SB_HZSRM, Qt::MatchExactly));
    // Shows the session value, either the one just read or the one kept when the row was missing
    // or not a number.
    EditRecNum->setText(QString::number(Param_SB_FZSRM_FHJLS));
}

void TfrmOptions::btnOKClick()
{
    OptionsRules::Options options;
    options.inputMethod = CmbInputMethod->currentText();
    options.queryMethod = CmbInputHint->currentText();
    options.matchDir = CmbPPFX->currentText();
    options.recordNumber = EditRecNum->text();
    try {
        OptionsRules::SaveOptions(LoginState.CurUserID, options);
    } catch (const DbError &e) {
        // Nothing was stored and nothing changes for the session; the dialog stays open.
        ShowErrorMessage(QStringLiteral("错误"), QStringLiteral("保存选项失败！") + e.message());
        return;
    }

    // The session takes the stored values.
    if (const int i = CmbInputHint->currentIndex(); i >= 0)
        DefaultLookupInputField = queryFields[i];
    if (const int i = CmbPPFX->currentIndex(); i >= 0)
        DefaultLookupMatchMode = i == 0 ? pvXHPP : pvQHPP;
    Param_SB_HZSRM = options.inputMethod;
    // Empty text leaves the session count unchanged.
    if (!options.recordNumber.isEmpty())
        NumberText::tryStrToInt(options.recordNumber, &Param_SB_FZSRM_FHJLS);
    accept();
}

void TfrmOptions::btnCancelClick()
{
    reject();
}

void TfrmOptions::StepRecNum(int step)
{
    // Starts at 0. For example, "30" plus 1 gives 31, "10000" plus 1 is clamped to 10000, and "0"
    // minus 1 is clamped to 0.
    int value = 0;
    NumberText::tryStrToInt(EditRecNum->text(), &value);
    EditRecNum->setText(QString::number(qBound(RecNumMin, value + step, RecNumMax)));
}

bool TfrmOptions::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true consumes the arrow key so the edit never sees it; all other events go to the
    // base class.
    if (watched == EditRecNum && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            StepRecNum(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
