/*
 * Builds a dialog that reads one report's stored row and its parameter rows. For each parameter it
 * lays out a label and an input in Panel1, and it keeps the entered values in the shared
 * ReportParams slots. LoadReport runs on the first show and again whenever a report name is
 * chosen; each time it clears the previous inputs and slots before rebuilding. Each input's value
 * is copied into its slot when the input is created, when it loses focus, and again in Confirm.
 * Confirm checks dates and numbers before ShowReportForm shows the report. When there are no
 * parameters, the dialog confirms by itself.
 */
#include "UnitParamForm.h"

#include "DbError.h"
#include "F1Types.h"
#include "HisPublic.h"
#include "Query.h"
#include "SheetReport.h"
#include "TextUtil.h"
#include "UnitShowReport.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using TextUtil::delphiTrim;

namespace {

constexpr int kWindowWidth = 362;

// The height of the parameter rows' area for n parameters: (f + 1) x 60 pixels.
int windowHeight(int n)
{
    static const double factors[] = {0.8, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5};
    // Any count outside 1 to 10, zero included, uses a factor of 6, giving 420 pixels. One
    // parameter gives (0.8 + 1) x 60 = 108, and three give (1.5 + 1) x 60 = 150.
    const double f = n >= 1 && n <= 10 ? factors[n - 1] : 6;
    return int((f + 1) * 60);
}

bool isDateType(const QString &type)
{
    return type == QLatin1String("DATETIME");
}

} // namespace

TfrmParamForm::TfrmParamForm(const QString &reportName, QWidget *parent)
    : QDialog(parent), cmbReportName(new QComboBox(this)), Panel1(new QWidget(this)),
      BtnOK(new QPushButton(QStringLiteral("确定(&Q)"), this)),
      BtnExit(new QPushButton(QStringLiteral("退出(&X)"), this))
{
    setObjectName(QStringLiteral("frmParamForm"));
    setWindowTitle(QStringLiteral("请输入报表参数"));
    cmbReportName->setObjectName(QStringLiteral("cmbReportName"));
    QFont bold = cmbReportName->font();
    bold.setBold(true);
    cmbReportName->setFont(bold);
    cmbReportName->addItem(reportName);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    // Neither button acts as the default on Return, so Return in an input is left to eventFilter,
    // which moves the focus instead.
    BtnOK->setAutoDefault(false);
    BtnExit->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(cmbReportName);
    layout->addWidget(Panel1, 1);
    layout->addLayout(buttons);

    connect(BtnOK, &QPushButton::clicked, this, &TfrmParamForm::BtnOKClick);
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmbReportName, &QComboBox::activated, this, &TfrmParamForm::cmbReportNameClick);
    setFixedWidth(kWindowWidth);
    Panel1->setFixedHeight(windowHeight(0));
}

TfrmParamForm::~TfrmParamForm() = default;

void TfrmParamForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show loads the report; later shows keep the inputs and their values.
    if (m_shown)
        return;
    m_shown = true;
    LoadReport();
}

void TfrmParamForm::cmbReportNameClick()
{
    LoadReport();
}

void TfrmParamForm::clearControls()
{
    // Deletes the inputs and every label in Panel1, so a reload starts from an empty panel.
    // ClearReportParams clears the slots separately.
    for (QWidget *control : std::as_const(m_controls))
        delete control;
    m_controls.clear();
    const QList<QLabel *> labels = Panel1->findChildren<QLabel *>();
    for (QLabel *label : labels)
        delete label;
}

bool TfrmParamForm::LoadReport()
{
    clearControls();
    ClearReportParams();
    const QString name = cmbReportName->currentText();
    ptPrivateReportInfo.ReportName = name;
    Query report;
    if (!ReadReportRow(report, name)) {
        ShowError(QStringLiteral("无此报表！请退出！"));
        // The dialog is rejected once control returns to the event loop, after LoadReport has
        // returned false to its caller.
        QTimer::singleShot(0, this, &QDialog::reject);
        return false;
    }
    ptPrivateReportInfo.DisplaySQL = report.FieldByName(QStringLiteral("XSSJY0")).AsString();
    QString reason;
    const QString path = TemplateFilePath(report.FieldByName(QStringLiteral("MBMC00")).AsString(), &reason);
    // A template that cannot be found or written is only reported. Loading goes on, and
    // TemplatePath records the path, which is empty when none was found.
    try {
        if (path.isEmpty())
            throw F1Error(reason);
        WriteTemplateFile(report.FieldByName(QStringLiteral("BBMB00")).Value().toByteArray(), path);
    } catch (const F1Error &e) {
        ShowErrorMessage(QStringLiteral("出错"), QStringLiteral("创建模板文件时出错。"), e.message());
    }
    ptPrivateReportInfo.TemplatePath = path;
    ptPrivateReportInfo.FirstRow = int(report.FieldByName(QStringLiteral("QSHS00")).AsInteger());
    ptPrivateReportInfo.FirstCol = int(report.FieldByName(QStringLiteral("QSLS00")).AsInteger());

    Query params;
    params.SetSQL(QStringLiteral("select * from XT_BBCS00 where BBXH00=:BBXH00 order by BBCSXH"));
    params.setParam(QStringLiteral("BBXH00"), report.FieldByName(QStringLiteral("BBXH00")).Value());
    params.Open();
    struct Row
    {
        int slot;
        QString defaultValue;
        bool choice;
        QString choiceSql;
        QString choiceField;
    };
    QList<Row> rows;
    for (params.First(); !params.Eof(); params.Next()) {
        const qint64 number = params.FieldByName(QStringLiteral("BBCSXH")).AsInteger();
        const QString paramName = params.FieldByName(QStringLiteral("CSMC00")).AsString();
        // A sequence number outside 0 to MaxReportParams - 1 would index past ReportParams, so
        // that parameter gets a warning and no row.
        if (number < 0 || number >= MaxReportParams) {
            ShowWarning(QStringLiteral("报表参数%1的序号%2超出0到20，不能使用。").arg(paramName).arg(number));
            continue;
        }
        TParamType &slot = ReportParams[number];
        slot.Number = int(number);
        slot.ProcNumber = int(params.FieldByName(QStringLiteral("GCCSXH")).AsInteger());
        slot.Name = paramName;
        slot.Type = delphiTrim(params.FieldByName(QStringLiteral("CSLX00")).AsString()).toUpper();
        // A parameter becomes a choice list when its type is COMBOBOX or its SFGL00 field is 1.
        // The list is filled from the statement in SJLY00, reading the column named in XSZDDM.
        rows << Row{int(number), params.FieldByName(QStringLiteral("MRZ000")).AsString(),
                    slot.Type == QLatin1String("COMBOBOX") ||
                        delphiTrim(params.FieldByName(QStringLiteral("SFGL00")).AsString()) ==
                            QLatin1String("1"),
                    params.FieldByName(QStringLiteral("SJLY00")).AsString(),
                    delphiTrim(params.FieldByName(QStringLiteral("XSZDDM")).AsString())};
    }

    const int n = int(rows.size());
    const int height = windowHeight(n);
    // The rows' area takes the height; the choice box and the buttons come on top of it.
    Panel1->setFixedHeight(height);
    setFixedWidth(kWindowWidth);
    layout()->activate();
    adjustSize();
    const int panelHeight = height;
    // Rows are spaced evenly from y = 36. Three parameters in 150 pixels are (150 - 60) / 2 = 45
    // apart; a single parameter divides by 1 and gets 48 in 108 pixels.
    const int spacing = (panelHeight - 60) / (std::max(n, 2) - 1);
    int y = 36;
    QWidget *first = nullptr;
    for (const Row &row : std::as_const(rows)) {
        TParamType &slot = ReportParams[row.slot];
        auto *label = new QLabel(slot.Name, Panel1);
        label->setObjectName(QStringLiteral("_Lalel%1").arg(row.slot));
        label->move(8, y);
        label->show();
        QWidget *control = nullptr;
        if (row.choice) {
            auto *combo = new QComboBox(Panel1);
            combo->setObjectName(QStringLiteral("COMBOBOX_%1").arg(row.slot));
            try {
                Query choices;
                choices.SetSQL(row.choiceSql); // the report's own statement, as stored
                choices.Open();
                for (choices.First(); !choices.Eof(); choices.Next())
                    combo->addItem(choices.FieldByName(row.choiceField).AsString());
            } catch (const DbError &e) {
                // A failing choice statement is reported and leaves the list empty or partly
                // filled; the input is created anyway.
                ShowErrorMessage(QStringLiteral("提示"), e.message(), e.sql());
            }
            const int chosen = combo->findText(row.defaultValue);
            // The stored default is selected when it is one of the items, otherwise the first
            // item, and nothing on an empty list.
            combo->setCurrentIndex(chosen >= 0 ? chosen : (combo->count() > 0 ? 0 : -1));
            control = combo;
        } else {
            auto *edit = new QLineEdit(Panel1);
            // A date input starts from GetOraDateText and ignores the stored default; numbers and
            // texts start from the default.
            if (isDateType(slot.Type)) {
                edit->setObjectName(QStringLiteral("DATETIME_%1").arg(row.slot));
                edit->setText(GetOraDateText());
            } else if (slot.Type == QLatin1String("NUMBER")) {
                edit->setObjectName(QStringLiteral("NUMBER_%1").arg(row.slot));
                edit->setText(row.defaultValue);
            } else {
                edit->setObjectName(QStringLiteral("CHAR_%1").arg(row.slot));
                edit->setText(row.defaultValue);
            }
            control = edit;
        }
        control->setGeometry(90, y - 3, 155, control->sizeHint().height());
        control->installEventFilter(this);
        // paramSlot lets eventFilter map an input back to its ReportParams slot when the input
        // loses focus.
        control->setProperty("paramSlot", row.slot);
        control->show();
        slot.Control = control;
        m_controls << control;
        // The initial value goes into the slot at once, so the slot holds a value even if the
        // input never receives focus.
        takeValue(row.slot);
        if (row.slot == 1 || !first)
            first = control; // the control of parameter 1 when there is one
        y += spacing;
    }
    if (first)
        first->setFocus();
    // With no parameters there is nothing to enter, so the dialog confirms by itself once the
    // event loop runs.
    if (n == 0)
        QTimer::singleShot(0, this, &TfrmParamForm::BtnOKClick);
    return true;
}

void TfrmParamForm::takeValue(int slotNumber)
{
    TParamType &slot = ReportParams[slotNumber];
    QString text;
    if (auto *combo = qobject_cast<QComboBox *>(slot.Control.data()))
        text = combo->currentText();
    else if (auto *edit = qobject_cast<QLineEdit *>(slot.Control.data()))
        text = edit->text();
    // The value is trimmed, and a date is passed through FormatOraDate with the YYYY.MM.DD pattern
    // before it is stored.
    text = delphiTrim(text);
    if (isDateType(slot.Type))
        text = FormatOraDate(QStringLiteral("YYYY.MM.DD"), text);
    slot.Value = text;
}

void TfrmParamForm::focusNext(QWidget *from)
{
    const int at = int(m_controls.indexOf(from));
    if (at >= 0 && at + 1 < m_controls.size())
        m_controls.at(at + 1)->setFocus();
    else
        BtnOK->setFocus();
}

bool TfrmParamForm::eventFilter(QObject *watched, QEvent *event)
{
    auto *control = qobject_cast<QWidget *>(watched);
    if (control && m_controls.contains(control)) {
        if (event->type() == QEvent::FocusOut) {
            takeValue(control->property("paramSlot").toInt());
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                focusNext(control);
                // Return and Enter are consumed here, so neither the input nor the dialog's own
                // key handling sees them.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TfrmParamForm::Confirm()
{
    for (int number = 0; number < MaxReportParams; ++number) {
        TParamType &slot = ReportParams[number];
        // Only slots with a name and a live input are checked; unused and skipped slots are passed
        // over.
        if (slot.Name.isEmpty() || !slot.Control)
            continue;
        takeValue(number);
        bool ok = true;
        // The first refused value stops the check: focus goes back to its input and the report is
        // not shown.
        if (isDateType(slot.Type) && !IsValidOraDate(slot.Value)) {
            ShowErrorMessage(QStringLiteral("提示"), slot.Name + QStringLiteral("输入有误(非法日期)！"),
                             QStringLiteral("日期输入有误(非法日期)！"));
            ok = false;
        } else if (slot.Type == QLatin1String("NUMBER") && !IsAllDigits(slot.Value)) {
            ShowErrorMessage(QStringLiteral("提示"), slot.Name + QStringLiteral("输入非法数字！"),
                             QStringLiteral("非法数字！"));
            ok = false;
        }
        if (!ok) {
            slot.Control->setFocus();
            return false;
        }
    }
    // A database error while showing the report is reported, but Confirm still returns true
    // because the values themselves were accepted.
    try {
        ShowReportForm(cmbReportName->currentText());
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), e.message(), e.sql());
    }
    return true;
}

void TfrmParamForm::BtnOKClick()
{
    // The result is ignored: for a refused value, Confirm has already shown the message and moved
    // the focus.
    Confirm();
}
