#include "Unit_Tpl_ParamValue.h"

#include "MessageDialogs.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "SysLogin.h"
#include "TextUtil.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimeEdit>

namespace {

constexpr int kControlHeight = 21;
constexpr int kControlWidth = 140;
constexpr int kRowStep = 36;
constexpr int kColumnStep = 240;
constexpr int kFirstTop = 15;
constexpr int kFirstLeft = 100;

// A system parameter of XT_XTCS00 that applies to this system; the default when it has no value.
// (The parameters object of the login reads the same rows; this dialog needs one value only.)
QString systemParameter(const QString &name, const QString &defaultValue)
{
    Query q;
    q.SetSQL(QStringLiteral("SELECT a.VALUE0 FROM XT_XTCS00 a where upper(trim(a.NAME00))=:NAME00 and "
                            "(a.SYXT00='999' or instr(','||a.SYXT00||',' , ','||:SYXT00||',')>0)"));
    q.setParam(QStringLiteral("NAME00"), name.toUpper());
    q.setParam(QStringLiteral("SYXT00"), LoginState.SystemCode);
    q.Open();
    const QString value = q.IsEmpty() ? QString() : TextUtil::delphiTrim(q.Fields(0).AsString());
    return value.isEmpty() ? defaultValue : value;
}

void showInvalidChoiceSql(const QString &sql)
{
    MessageDialogs::Message m;
    m.caption = QStringLiteral("下拉框编辑");
    m.text = QStringLiteral("无效的SQL语句：") + sql;
    MessageDialogs::ask(m);
}

} // namespace

TFrm_Tpl_ParamValue::TFrm_Tpl_ParamValue(QWidget *parent)
    : QDialog(parent), PnlCtrl(new QFrame(this)), Panel2(new QFrame(this)),
      EcmbOtherSQLs(new QComboBox(Panel2)), BtnOk(new QPushButton(QStringLiteral("确定(&O)"), Panel2)),
      BtnCancel(new QPushButton(QStringLiteral("取消(&C)"), Panel2))
{
    setWindowTitle(QStringLiteral("自定义参数"));
    setFixedSize(467, 316);
    PnlCtrl->setObjectName(QStringLiteral("PnlCtrl"));
    Panel2->setObjectName(QStringLiteral("Panel2"));
    EcmbOtherSQLs->setObjectName(QStringLiteral("EcmbOtherSQLs"));
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));

    PnlCtrl->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PnlCtrl->setLineWidth(2);
    PnlCtrl->setGeometry(0, 0, width(), height() - 41);
    Panel2->setGeometry(0, height() - 41, width(), 41);
    EcmbOtherSQLs->setGeometry(8, 10, 220, kControlHeight);
    EcmbOtherSQLs->setVisible(false);
    BtnOk->setGeometry(width() - 180, 8, 80, 25);
    BtnCancel->setGeometry(width() - 92, 8, 80, 25);
    BtnOk->setAutoDefault(false);
    BtnCancel->setAutoDefault(false);

    // Text, number and date inputs show where the focus is.
    PnlCtrl->setStyleSheet(
        QStringLiteral("QLineEdit:focus, QDateEdit:focus, QTimeEdit:focus { background: aqua; }"));

    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFrm_Tpl_ParamValue::~TFrm_Tpl_ParamValue() = default;

void TFrm_Tpl_ParamValue::addLabel(const QString &text, int left, int top, int width)
{
    auto *label = new QLabel(text, PnlCtrl);
    QFont font = label->font();
    font.setPointSize(9);
    label->setFont(font);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(left, top, width, kControlHeight);
}

// Enter moves the focus to the next control, as in the other entry dialogs.
void TFrm_Tpl_ParamValue::watchEnter(QWidget *widget)
{
    widget->installEventFilter(this);
    for (QWidget *child : widget->findChildren<QWidget *>())
        child->installEventFilter(this);
}

bool TFrm_Tpl_ParamValue::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrm_Tpl_ParamValue::fillFromSql(QComboBox *combo, const QString &sql, bool lookup)
{
    if (lookup)
        combo->addItem(QString(), QString()); // nothing chosen
    Query q;
    q.SetSQL(sql);
    try {
        q.Open();
    } catch (const DbError &) {
        showInvalidChoiceSql(sql);
        return;
    }
    for (q.First(); !q.Eof(); q.Next()) {
        const QString first = q.FieldCount() > 0 ? q.Fields(0).AsString() : QString();
        const QString second = q.FieldCount() > 1 ? q.Fields(1).AsString() : QString();
        // A drop-down list shows the second column and holds the first; a lookup shows the first
        // and gives the second.
        if (lookup)
            combo->addItem(first, second);
        else
            combo->addItem(second, first);
    }
}

QDate TFrm_Tpl_ParamValue::initialDate(int templateId) const
{
    const QDate today = OracleFunctions::serverNow().date();
    const QString list = systemParameter(QStringLiteral("XT_ZDYBBMRRQWQYTDDBBID"), QStringLiteral("-1"));
    const QString entry =
        QLatin1Char(',') + LoginState.SystemCode + QString::number(templateId) + QLatin1Char(',');
    const bool yesterday = (QLatin1Char(',') + list + QLatin1Char(',')).contains(entry);
    return yesterday ? today.addDays(-1) : today;
}

void TFrm_Tpl_ParamValue::BuildControls(const TSqlParams &params, int lastIndex, int templateId)
{
    int top = kFirstTop;
    int left = kFirstLeft;
    std::optional<QDate> firstDate; // read once, for every date control
    const auto date = [&] {
        if (!firstDate)
            firstDate = initialDate(templateId);
        return *firstDate;
    };

    for (int i = 0; i <= lastIndex && i < params.size(); ++i) {
        const TSqlParam &param = params.at(i).Param;
        if (IsSystemParamName(param.Name) || param.EditType > 6)
            continue;
        Control control;
        control.index = i;
        int step = kRowStep;
        switch (param.EditType) {
        case 0:
        case 1: {
            addLabel(param.Name, left - 98, top, 94);
            control.edit = new QLineEdit(PnlCtrl);
            control.edit->setGeometry(left, top, kControlWidth, kControlHeight);
            if (param.EditType == 1) {
                control.edit->setValidator(new QRegularExpressionValidator(
                    QRegularExpression(QStringLiteral("[+-]?[0-9]*\\.?[0-9]*")), control.edit));
            }
            control.edit->setObjectName(param.Name);
            watchEnter(control.edit);
            break;
        }
        case 2:
        case 3: {
            addLabel(param.Name, left - 98, top, 94);
            control.combo = new QComboBox(PnlCtrl);
            control.combo->setGeometry(left, top, kControlWidth, kControlHeight);
            if (param.EditType == 2) {
                fillFromSql(control.combo, param.ComboStr, false);
            } else {
                const int sep = int(param.ComboStr.indexOf(QStringLiteral("||")));
                const QStringList values =
                    (sep < 0 ? param.ComboStr : param.ComboStr.left(sep)).split(QLatin1Char('|'));
                const QStringList texts =
                    sep < 0 ? QStringList() : param.ComboStr.mid(sep + 2).split(QLatin1Char('|'));
                for (int k = 0; k < texts.size(); ++k)
                    control.combo->addItem(texts.at(k), values.value(k));
            }
            if (control.combo->count() > 0) {
                control.combo->setMaxVisibleItems(control.combo->count());
                control.combo->setCurrentIndex(0);
            }
            control.combo->setObjectName(param.Name);
            watchEnter(control.combo);
            break;
        }
        case 4: {
            addLabel(param.Name, left - 98, top, 94);
            control.date = new QDateEdit(date(), PnlCtrl);
            control.date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            control.date->setCalendarPopup(true);
            control.date->setGeometry(left, top, kControlWidth, kControlHeight);
            control.date->setObjectName(param.Name);
            watchEnter(control.date);
            break;
        }
        case 5: {
            auto *panel = new QWidget(PnlCtrl);
            panel->setObjectName(param.Name + QStringLiteral("Panel"));
            panel->setGeometry(left - 98, top, 240, 57);
            auto *label = new QLabel(param.Name, panel);
            QFont font = label->font();
            font.setPointSize(9);
            label->setFont(font);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            label->setGeometry(0, 0, 94, kControlHeight);
            control.date = new QDateEdit(date(), panel);
            control.date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            control.date->setCalendarPopup(true);
            control.date->setGeometry(98, 0, kControlWidth, kControlHeight);
            control.date->setObjectName(param.Name);
            control.time = new QTimeEdit(QTime(0, 0, 0), panel);
            control.time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
            control.time->setGeometry(98, 21, kControlWidth, kControlHeight);
            control.time->setObjectName(param.Name + QStringLiteral("Time"));
            watchEnter(panel);
            step = 57 + 15;
            break;
        }
        case 6: {
            auto *label = new QLabel(param.Name, PnlCtrl);
            QFont font = label->font();
            font.setPointSize(9);
            label->setFont(font);
            label->setGeometry(left - 48, top + 3, 40, kControlHeight);
            control.combo = new QComboBox(PnlCtrl);
            control.combo->setGeometry(left, top, kControlWidth, kControlHeight);
            control.lookup = true;
            if (!param.ComboStr.isEmpty())
                fillFromSql(control.combo, param.ComboStr, true);
            control.combo->setObjectName(param.Name);
            watchEnter(control.combo);
            break;
        }
        }
        m_controls << control;

        top += step;
        if (PnlCtrl->height() < top + kControlHeight) {
            top = kFirstTop;
            left += kColumnStep;
        }
    }
}

void TFrm_Tpl_ParamValue::FillOtherSqls(Query &sqlList)
{
    EcmbOtherSQLs->clear();
    if (sqlList.Active()) {
        for (sqlList.First(); !sqlList.Eof(); sqlList.Next()) {
            if (EcmbOtherSQLs->count() == 0)
                EcmbOtherSQLs->addItem(QString(), QString());
            EcmbOtherSQLs->addItem(sqlList.FieldByName(QStringLiteral("F_NAMECN")).AsString(),
                                   sqlList.FieldByName(QStringLiteral("F_SQL")).AsString());
        }
    }
    EcmbOtherSQLs->setVisible(EcmbOtherSQLs->count() > 0);
    if (EcmbOtherSQLs->count() > 0)
        EcmbOtherSQLs->setCurrentIndex(0);
}

QString TFrm_Tpl_ParamValue::WriteValues(TSqlParams &params) const
{
    for (const Control &control : m_controls) {
        TSqlParam &param = params[control.index].Param;
        if (control.edit) {
            param.DisplayText = control.edit->text();
            param.Value = control.edit->text();
        } else if (control.combo) {
            const int chosen = control.combo->currentIndex();
            const QString shown = chosen < 0 ? QString() : control.combo->itemText(chosen);
            const QString value = chosen < 0 ? QString() : control.combo->itemData(chosen).toString();
            param.DisplayText = shown;
            // A lookup left empty gives "0".
            param.Value = control.lookup && shown.isEmpty() && value.isEmpty() ? QStringLiteral("0") : value;
        } else if (control.date) {
            const QDate day = control.date->date();
            param.DisplayText = day.toString(QStringLiteral("yyyy年MM月dd日"));
            param.Value = day.toString(QStringLiteral("yyyyMMdd"));
            if (control.time) {
                const QString time = control.time->time().toString(QStringLiteral("HH:mm:ss"));
                param.DisplayText += QLatin1Char(' ') + time;
                param.Value += time;
            }
        }
    }
    if (!EcmbOtherSQLs->isHidden() && EcmbOtherSQLs->currentIndex() > 0)
        return EcmbOtherSQLs->currentData().toString();
    return QString();
}

bool AskTemplateParams(const QString &templateName, TSqlParams &params, int lastIndex, int templateId,
                       QString &otherSql, Query &sqlList)
{
    TFrm_Tpl_ParamValue dialog;
    dialog.setWindowTitle(templateName + QStringLiteral("_参数"));
    dialog.BuildControls(params, lastIndex, templateId);
    dialog.FillOtherSqls(sqlList);
    if (MessageDialogs::execDialog(dialog) != QDialog::Accepted)
        return false;
    otherSql = dialog.WriteValues(params);
    return true;
}
