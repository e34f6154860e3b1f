/*
 * A dialog that records the disposal of one asset record, together with the declaration of eight
 * offices. The constructor builds the header fields, the result group, the eight-row declaration
 * grid and the print button. On the first show it sets the dates and loads the disposal methods.
 * Save checks the amounts and required fields and fills a DisposalRules::Disposal. When the window
 * is captioned for editing and DisposalEditID is set, that stored row is updated; otherwise the
 * data goes through the stored procedure and saveThrough. Printing copies the window's current
 * text into TfrmZIZI_DAXX00_CHUZHI_Print, which lays out an A4 page and previews it.
 */
#include "UnitZIZI_DAXX00_BAOFEI.h"
#include "DateEdit.h"

#include "AssetFormKit.h"
#include "AssetRecordRules.h"
#include "CellLookup.h"
#include "CheckRoutines.h"
#include "DateRoutines.h"
#include "DbError.h"
#include "DisposalRules.h"
#include "HisPublic.h"
#include "InHouseEdits.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "ReportPreviewDialog.h"
#include "StoredProc.h"
#include "SysLogin.h"
#include "TextUtil.h"
#include "UnitMessage.h"
#include "OracleFunctions.h"
#include "AmountInput.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

// Set from outside before the dialog is shown. The method is read on the first show to preselect
// the combo, and the ID is read at save time to choose the update path.
QString DisposalEditMethod;
QString DisposalEditID;

using TextUtil::delphiTrim;

namespace {

// Index i is the same office everywhere: this caption, the row of kOfficeEdits, the
// opinions/signatures/dates arrays and the caption list in Document().
const char *const kOfficeNames[8] = {"处置理由", "使用部门",   "管理部门", "财务部门",
                                     "领导审批", "鉴定委员会", "省卫生厅", "管理局"};
// For each office, the object names of its opinion edit, its signature edit and its date edit, in
// that order.
const char *const kOfficeEdits[8][3] = {
    {"edCZYY00", "edCZR000", "edCZRQ00"}, {"edSYBM00", "edSYBMQZ", "edSYBMRQ"},
    {"edGLBM00", "edGLBMQZ", "edGLBMRQ"}, {"edCWBM00", "edCWBMQZ", "edCWBMRQ"},
    {"edLDSB00", "edDWLDQZ", "edLDSBRQ"}, {"edJDWY00", "edJDWYQZ", "edJDWYRQ"},
    {"edWST000", "edWST0QZ", "edWST0RQ"}, {"edGLJ000", "edGLJ0QZ", "edGLJ0RQ"},
};
// editing() compares the window title with this text, so the caller chooses edit mode by setting
// this caption.
const char *const kCaptionEdit = "资产处置处理-修改";

// The DateEdit is handed back as a QDateEdit so that it fits edBFRQ00 and the dates array.
QDateEdit *dateEdit(QWidget *parent, const char *name)
{
    auto *edit = new DateEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

} // namespace

TfrmZIZI_DAXX00_BAOFEI::TfrmZIZI_DAXX00_BAOFEI(QWidget *parent)
    : AssetEventDialog(QStringLiteral("frmZIZI_DAXX00_BAOFEI"), QStringLiteral("资产处置处理"), parent)
{
    setFieldColumns(3);
    edSYBMMC = addHeaderLine(QStringLiteral("edSYBMMC"), QStringLiteral("使用部门"));
    edDAH000 = addHeaderLine(QStringLiteral("edDAH000"), QStringLiteral("卡片号"));
    edZCMC00 = addHeaderLine(QStringLiteral("edZCMC00"), QStringLiteral("资产名称"));
    edGG0000 = addHeaderLine(QStringLiteral("edGG0000"), QStringLiteral("规格"));
    edXH0000 = addHeaderLine(QStringLiteral("edXH0000"), QStringLiteral("型号"));
    edSYNX00 = addHeaderLine(QStringLiteral("edSYNX00"), QStringLiteral("使用年限"));
    edYZ0000 = addHeaderLine(QStringLiteral("edYZ0000"), QStringLiteral("原值"));
    edQYRQ00 = addHeaderLine(QStringLiteral("edQYRQ00"), QStringLiteral("启用日期"));
    edFPH000 = addHeaderLine(QStringLiteral("edFPH000"), QStringLiteral("发票号"));
    // Hidden fields that carry the record and department numbers into the save. There they go
    // through toLongLong, so text that is not a number becomes 0.
    edDAID00 = addHiddenField(QStringLiteral("edDAID00"));
    edBMBH00 = addHiddenField(QStringLiteral("edBMBH00"));

    auto *result = new QGroupBox(QStringLiteral("处置处理结果(&J)"), this);
    auto *resultGrid = new QGridLayout(result);
    // Each field takes two grid columns: the label goes in column*2 and the field in column*2+1.
    // For example, column 2 puts the label in grid column 4 and the field in column 5.
    auto place = [resultGrid, result](int row, int column, const char *caption, QWidget *field) {
        resultGrid->addWidget(new QLabel(QString::fromUtf8(caption), result), row, column * 2);
        resultGrid->addWidget(field, row, column * 2 + 1);
    };
    edBFRQ00 = dateEdit(result, "edBFRQ00");
    // Placed at (0,1) with an empty caption, so the time sits right after the disposal date.
    edBFSJ00 = new TimeEdit(result);
    edBFSJ00->setObjectName(QStringLiteral("edBFSJ00"));
    edBFSJ00->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    edBFQX00 = new QLineEdit(result);
    edBFQX00->setObjectName(QStringLiteral("edBFQX00"));
    edJBR000 = new TInputEditBDE(result);
    edJBR000->setObjectName(QStringLiteral("edJBR000"));
    // The save reads the handler's employee number from entry 3 of this lookup's ResultList.
    LookupEdits::setUpEmployeeLookup(edJBR000);
    edBFHYE0 = new QLineEdit(result);
    edBFHYE0->setObjectName(QStringLiteral("edBFHYE0"));
    edHSJE00 = new QLineEdit(result);
    edHSJE00->setObjectName(QStringLiteral("edHSJE00"));
    edCZFSMC = new QComboBox(result);
    edCZFSMC->setObjectName(QStringLiteral("edCZFSMC"));
    edBFDH00 = new QLineEdit(result);
    edBFDH00->setObjectName(QStringLiteral("edBFDH00"));
    edBFDH00->setMaxLength(10);
    place(0, 0, "处置时间", edBFRQ00);
    place(0, 1, "", edBFSJ00);
    place(0, 2, "去向", edBFQX00);
    place(1, 0, "经办人", edJBR000);
    place(1, 1, "处置后余额", edBFHYE0);
    place(1, 2, "回收金额", edHSJE00);
    place(2, 0, "处置方式", edCZFSMC);
    place(2, 1, "处置单号", edBFDH00);
    body()->addWidget(result);
    // A department lookup that starts hidden. ShowDeptLookup lays it over 去向, and DeptLookupLeft
    // copies its first result into 去向.
    EditQGKS = new TInputEditBDE(this);
    EditQGKS->setObjectName(QStringLiteral("EditQGKS"));
    LookupEdits::setUpLookup(EditQGKS, QStringLiteral("vw_SB_BMBM00"), LookupEdits::departmentLookupFields(),
                             QStringLiteral("BH0000"), QStringLiteral("BMMC00"));
    EditQGKS->hide();

    auto *declaration = new QGroupBox(QStringLiteral("固定资产处置申报情况(&S)"), this);
    auto *grid = new QGridLayout(declaration);
    // Each office row has its caption in column 0, the opinion in column 1, "签章:" in column 2, the
    // signature in column 3 and the date in column 4. Column 1 gets the extra width.
    for (int i = 0; i < 8; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(kOfficeNames[i]), declaration), i, 0);
        opinions[i] = new QLineEdit(declaration);
        opinions[i]->setObjectName(QLatin1String(kOfficeEdits[i][0]));
        signatures[i] = new QLineEdit(declaration);
        signatures[i]->setObjectName(QLatin1String(kOfficeEdits[i][1]));
        dates[i] = dateEdit(declaration, kOfficeEdits[i][2]);
        grid->addWidget(opinions[i], i, 1);
        grid->addWidget(new QLabel(QStringLiteral("签章:"), declaration), i, 2);
        grid->addWidget(signatures[i], i, 3);
        grid->addWidget(dates[i], i, 4);
    }
    grid->setColumnStretch(1, 3);
    body()->addWidget(declaration);

    BtnPrint = new QPushButton(QStringLiteral("打印处置申报表(&P)"), this);
    BtnPrint->setObjectName(QStringLiteral("BtnPrint"));
    BtnPrint->setAutoDefault(false);
    // The print button goes to position 1 of the box layout that is the second item of the save
    // button's parent layout. If that item is not a box layout, the button is not added to any
    // layout.
    if (auto *buttons = qobject_cast<QBoxLayout *>(BtnSave->parentWidget()->layout()->itemAt(1)->layout()))
        buttons->insertWidget(1, BtnPrint);
    AmountInput::accept(edBFHYE0, QStringLiteral("处置后余额"));
    AmountInput::accept(edHSJE00, QStringLiteral("回收金额"));
    // These three edits and the method combo are the fields that fieldsChanged checks before it
    // enables the save button.
    for (QLineEdit *edit : {edBFQX00, static_cast<QLineEdit *>(edJBR000), edBFDH00})
        connect(edit, &QLineEdit::textChanged, this, &TfrmZIZI_DAXX00_BAOFEI::fieldsChanged);
    connect(edCZFSMC, &QComboBox::currentTextChanged, this, &TfrmZIZI_DAXX00_BAOFEI::fieldsChanged);
    // This filter catches Space in 去向, which opens the lookup, and Enter in the lookup, which
    // takes the choice.
    edBFQX00->installEventFilter(this);
    EditQGKS->installEventFilter(this);
    AssetFormKit::onLeave(EditQGKS, [this] { DeptLookupLeft(); });
    connect(BtnSave, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_BAOFEI::btnSaveClick);
    connect(BtnPrint, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_BAOFEI::btnPrintClick);
    resize(760, 620);
    new TFormKey(this);
}

// Edit mode depends only on the window title, not on DisposalEditID.
bool TfrmZIZI_DAXX00_BAOFEI::editing() const
{
    return windowTitle() == QString::fromUtf8(kCaptionEdit);
}

void TfrmZIZI_DAXX00_BAOFEI::showEvent(QShowEvent *event)
{
    // m_filled makes this filling run only once, on the first show. Later shows keep whatever the
    // user has entered.
    if (!m_filled) {
        m_filled = true;
        if (!editing()) {
            // Only a new disposal gets the server's current date and time. In edit mode the dates
            // stay as the caller set them before showing.
            const QDateTime now = OracleFunctions::serverNow();
            for (QDateEdit *date : dates)
                date->setDate(now.date());
            edBFRQ00->setDate(now.date());
            edBFSJ00->setTime(now.time());
        }
        edJBR000->ApplyUserDefaults();
        EditQGKS->ApplyUserDefaults();
        try {
            Query query;
            query.SetSQL(QStringLiteral(" select  *  from  VW_SB_CZLBZD  "));
            query.Open();
            QStringList methods;
            for (query.First(); !query.Eof(); query.Next())
                methods << delphiTrim(query.FieldByName(QStringLiteral("MC0000")).AsString());
            // The blocker keeps addItems and setCurrentIndex from calling fieldsChanged in the
            // middle of filling; fieldsChanged runs once at the end instead.
            const QSignalBlocker block(edCZFSMC);
            edCZFSMC->addItems(methods);
            // In edit mode, a stored method that is not in the list gives indexOf -1, and qMax
            // turns that into 0, the first method. A new disposal gets -1, meaning no choice, so
            // save stays disabled until a method is picked.
            edCZFSMC->setCurrentIndex(
                editing() ? qMax(0, int(methods.indexOf(delphiTrim(DisposalEditMethod)))) : -1);
        } catch (const DbError &e) {
            ShowErrorMessage(windowTitle(), e.message(), e.sql());
        }
        fieldsChanged();
    }
    AssetEventDialog::showEvent(event);
}

bool TfrmZIZI_DAXX00_BAOFEI::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The Space opens the lookup seeded with a space and is consumed, so no space is typed
        // into 去向 itself.
        if (watched == edBFQX00 && key->key() == Qt::Key_Space) {
            ShowDeptLookup(QStringLiteral(" "));
            return true;
        }
        if (watched == EditQGKS && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // The choice is taken here: the Enter that follows a pick in the popup comes while
            // the window is being activated again, when moving the focus tells the lookup nothing.
            DeptLookupLeft();
            edBFHYE0->setFocus();
            return true;
        }
    }
    return AssetEventDialog::eventFilter(watched, event);
}

void TfrmZIZI_DAXX00_BAOFEI::SetInUseDate(const QString &stored)
{
    // DateStrToChinese writes a blank date as the first day of 2000, a day the record never saw
    edQYRQ00->setText(TextUtil::delphiTrim(stored).isEmpty() ? QString() : DateStrToChinese(stored));
}

// 去向 is a child of the result group box while the lookup is a child of the dialog, so its position
// is mapped into dialog coordinates. The lookup is made 3 px wider, and raise() puts it above the
// group box.
void TfrmZIZI_DAXX00_BAOFEI::ShowDeptLookup(const QString &typed)
{
    QRect rect = edBFQX00->geometry();
    rect.moveTopLeft(edBFQX00->parentWidget()->mapTo(this, rect.topLeft()));
    rect.setWidth(rect.width() + 3);
    EditQGKS->setGeometry(rect);
    EditQGKS->setText(typed);
    EditQGKS->show();
    EditQGKS->raise();
    EditQGKS->setFocus();
}

void TfrmZIZI_DAXX00_BAOFEI::DeptLookupLeft()
{
    // Both Enter and leaving the lookup call this. Once the lookup is hidden, a second call does
    // nothing.
    if (!EditQGKS->isVisible())
        return;
    // If the lookup has no result, 去向 keeps its text.
    if (!EditQGKS->ResultList.isEmpty())
        edBFQX00->setText(EditQGKS->ResultList.value(0));
    EditQGKS->clear();
    EditQGKS->hide();
}

void TfrmZIZI_DAXX00_BAOFEI::fieldsChanged()
{
    using AssetRecordRules::isBlank;
    // The amounts are not checked here; btnSaveClick fills them with 0 when they are blank.
    BtnSave->setEnabled(!isBlank(edCZFSMC->currentText()) && !isBlank(edJBR000->text()) &&
                        !isBlank(edBFQX00->text()) && !isBlank(edBFDH00->text()));
}

void TfrmZIZI_DAXX00_BAOFEI::btnSaveClick()
{
    // Declining the confirmation leaves the window unchanged.
    if (!AskQuestion(QStringLiteral("确定将该固定资产进行处置处理吗?"), QStringLiteral("退出")))
        return;
    // A blank amount is saved as "0".
    for (QLineEdit *edit : {edBFHYE0, edHSJE00})
        if (AssetRecordRules::isBlank(edit->text()))
            edit->setText(QStringLiteral("0"));
    bool ok = false;
    // The amount is trimmed before parsing. For example, " 12.5 " passes, while "12,5" fails, is
    // reset to 0 and gets the focus.
    delphiTrim(edBFHYE0->text()).toDouble(&ok);
    if (!ok) {
        MessageDialogs::showMessage(QStringLiteral("提示"),
                                    QStringLiteral("非法数据，请重新输入处置后余额！"), QMessageBox::Warning);
        edBFHYE0->setText(QStringLiteral("0"));
        edBFHYE0->setFocus();
        return;
    }
    delphiTrim(edHSJE00->text()).toDouble(&ok);
    if (!ok) {
        MessageDialogs::showMessage(QStringLiteral("提示"), QStringLiteral("非法数据，请重新输入回收余额！"),
                                    QMessageBox::Warning);
        edHSJE00->setText(QStringLiteral("0"));
        edHSJE00->setFocus();
        return;
    }
    // This and the method check repeat fieldsChanged's conditions, so a call that does not come
    // through an enabled button is still stopped here.
    if (AssetRecordRules::isBlank(edBFDH00->text())) {
        MessageDialogs::showMessage(QStringLiteral("系统提示"),
                                    QStringLiteral("处置单号不能为空,请输入处置单号！"),
                                    QMessageBox::Warning);
        edBFDH00->setFocus();
        return;
    }
    if (AssetRecordRules::isBlank(edCZFSMC->currentText())) {
        MessageDialogs::showMessage(QStringLiteral("系统提示"),
                                    QStringLiteral("处置方式不能为空,请选择处置方式！"),
                                    QMessageBox::Warning);
        edCZFSMC->setFocus();
        return;
    }
    // Disabled before the save runs, so a second click cannot start another save.
    BtnSave->setEnabled(false);
    DisposalRules::Disposal disposal;
    disposal.record = edDAID00->text().toLongLong();
    disposal.department = edBMBH00->text().toLongLong();
    disposal.number = edBFDH00->text();
    // Each office's date is stored as eight digits: year, month, day.
    for (int i = 0; i < 8; ++i)
        disposal.offices[i] = {opinions[i]->text(), signatures[i]->text(),
                               dates[i]->date().toString(QStringLiteral("yyyyMMdd"))};
    disposal.method = edCZFSMC->currentText();
    disposal.date = edBFRQ00->date().toString(QStringLiteral("yyyyMMdd"));
    disposal.time = edBFSJ00->time().toString(QStringLiteral("HH:mm:ss"));
    disposal.destination = edBFQX00->text();
    // the employee number of the chosen handler (result 3 of the employee lookup)
    disposal.handler = edJBR000->ResultList.size() > 3 ? edJBR000->ResultList.value(3) : QString();
    disposal.balance = edBFHYE0->text();
    disposal.recovered = edHSJE00->text();
    // Asked while the window still shows what was saved, in front of the window it came from.
    const auto offerDeclaration = [this] {
        MessageDialogs::Message m;
        m.caption = QStringLiteral("恭喜");
        m.text = QStringLiteral("资产处置处理成功,是否要打印处置申报表吗?");
        m.icon = QMessageBox::Question;
        m.buttons = QMessageBox::Yes | QMessageBox::No;
        if (MessageDialogs::ask(m) == QMessageBox::Yes)
            btnPrintClick();
    };
    // An update needs both the edit caption and a non-blank DisposalEditID; otherwise the save
    // goes through the stored procedure. The ID is trimmed and converted to a number.
    if (editing() && !delphiTrim(DisposalEditID).isEmpty()) {
        try {
            DisposalRules::updateDisposal(delphiTrim(DisposalEditID).toLongLong(), disposal);
        } catch (const DbError &e) {
            ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("保存数据出错!"), e.message());
            return;
        }
        // The print offer comes before accept() closes the dialog.
        offerDeclaration();
        accept();
        return;
    }
    StoredProc proc;
    // A new disposal: the procedure gets the same Disposal values, and saveThrough receives the
    // procedure together with the print offer.
    DisposalRules::setDisposalParams(proc, disposal);
    saveThrough(proc, offerDeclaration);
}

// Prints what the window shows right now, whether or not it has been saved. Both 单价 and 金额 take
// the original value, and 数量 keeps its default of "1".
void TfrmZIZI_DAXX00_BAOFEI::btnPrintClick()
{
    TfrmZIZI_DAXX00_CHUZHI_Print print;
    print.qrlbYYMC00 = LoginState.HospitalName;
    print.qrlbZCMC00 = edZCMC00->text();
    print.qrlbKPH000 = edDAH000->text();
    print.qrlbCZFS = edCZFSMC->currentText();
    print.qrlb_GG0000 = edGG0000->text();
    print.qrlb_XH0000 = edXH0000->text();
    print.qrlbGRSJ = edQYRQ00->text();
    print.qrlbDJ00 = edYZ0000->text();
    print.qrlbJE00 = edYZ0000->text();
    for (int i = 0; i < 8; ++i) {
        print.opinion[i] = opinions[i]->text();
        print.signature[i] = signatures[i]->text();
        print.date[i] = DateStrToChinese(dates[i]->date().toString(QStringLiteral("yyyyMMdd")));
    }
    print.Preview();
}

// --- TfrmZIZI_DAXX00_CHUZHI_Print ------------------------------------------------------------------

TfrmZIZI_DAXX00_CHUZHI_Print::TfrmZIZI_DAXX00_CHUZHI_Print(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("frmZIZI_DAXX00_CHUZHI_Print"));
}

// Page arithmetic in millimetres: A4 is 210 wide, so margins of 15 leave 180 of width. The title
// takes 0–12, the unit line starts at 14, and the table starts at 22 with rows of 8. After four
// rows y is 54. The eight office blocks of 24 each add 192, so y reaches 246, and the note ends at
// 255. That is inside the 297−24=273 of usable height.
ReportDocument TfrmZIZI_DAXX00_CHUZHI_Print::Document() const
{
    using ReportUnits::fromMm;
    ReportDocument document;
    PageSetup setup;
    setup.paper = QPageSize(QPageSize::A4);
    setup.margins = QMarginsF(fromMm(15), fromMm(12), fromMm(15), fromMm(12));
    document.setPageSetup(setup);
    document.setTitle(QStringLiteral("医疗机构单位固定资产处置申报表"));
    ReportPage &page = document.addPage();
    const qreal width = fromMm(180);
    TextStyle title;
    title.family = QStringLiteral("黑体");
    title.pointSize = 16;
    title.bold = true;
    title.alignment = Qt::AlignCenter;
    TextStyle plain;
    plain.pointSize = 10;
    plain.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    TextStyle wrap = plain;
    wrap.wordWrap = true;
    wrap.alignment = Qt::AlignLeft | Qt::AlignTop;
    page.addText(QRectF(0, 0, width, fromMm(12)), QStringLiteral("医疗机构单位固定资产处置申报表"), title);
    page.addText(QRectF(0, fromMm(14), width, fromMm(7)), QStringLiteral("申报单位:") + qrlbYYMC00, plain);
    qreal y = fromMm(22);
    const qreal row = fromMm(8);
    // Draws a 20 mm caption box and then a value box of width w−20, with each text inset 1 mm from
    // its box. For example, w=90 gives a 70 mm value box starting at x+20.
    auto cellPair = [&](qreal x, qreal w, const QString &caption, const QString &value) {
        page.addBox(QRectF(x, y, fromMm(20), row));
        page.addText(QRectF(x + fromMm(1), y, fromMm(19), row), caption, plain);
        page.addBox(QRectF(x + fromMm(20), y, w - fromMm(20), row));
        page.addText(QRectF(x + fromMm(21), y, w - fromMm(22), row), value, plain);
    };
    cellPair(0, fromMm(90), QStringLiteral("资产名称"), qrlbZCMC00);
    cellPair(fromMm(90), fromMm(90), QStringLiteral("卡片号"), qrlbKPH000);
    y += row;
    cellPair(0, fromMm(90), QStringLiteral("规格"), qrlb_GG0000);
    cellPair(fromMm(90), fromMm(90), QStringLiteral("型号"), qrlb_XH0000);
    y += row;
    cellPair(0, fromMm(90), QStringLiteral("处置方式"), qrlbCZFS);
    cellPair(fromMm(90), fromMm(90), QStringLiteral("购入时间"), qrlbGRSJ);
    y += row;
    // The fourth row is split into three cells of 60 mm each instead of two of 90 mm.
    cellPair(0, fromMm(60), QStringLiteral("数量"), qrlbSL);
    cellPair(fromMm(60), fromMm(60), QStringLiteral("单价"), qrlbDJ00);
    cellPair(fromMm(120), fromMm(60), QStringLiteral("金额"), qrlbJE00);
    y += row;
    const char *const captions[8] = {
        "处置理由:",       "使用部门意见:",       "资产管理部门意见:", "财务部门意见:",
        "本单位领导审批:", "资产鉴定委员会意见:", "省卫生厅意见:",     "管理局意见:"};
    const qreal block = fromMm(24);
    for (int i = 0; i < 8; ++i) {
        page.addBox(QRectF(0, y, width, block));
        page.addText(QRectF(fromMm(1), y + fromMm(1), fromMm(40), fromMm(6)), QString::fromUtf8(captions[i]),
                     plain);
        page.addText(QRectF(fromMm(42), y + fromMm(1), width - fromMm(44), fromMm(14)), opinion[i], wrap);
        page.addText(QRectF(fromMm(90), y + block - fromMm(8), fromMm(40), fromMm(7)),
                     QStringLiteral("签章:") + signature[i], plain);
        page.addText(QRectF(fromMm(135), y + block - fromMm(8), fromMm(45), fromMm(7)), date[i], plain);
        y += block;
    }
    page.addText(QRectF(0, y + fromMm(2), width, fromMm(7)),
                 QStringLiteral("注:资产处置方式指调拨、变卖、出售、报废、报损、出租、出借、对外投资等。"),
                 plain);
    return document;
}

// The preview runs modally, and the result is whatever hasOutput() reports afterwards.
bool TfrmZIZI_DAXX00_CHUZHI_Print::Preview()
{
    ReportPreviewDialog preview;
    preview.setDocument(Document());
    MessageDialogs::execDialog(preview);
    return preview.hasOutput();
}
