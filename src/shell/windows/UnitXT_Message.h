#pragma once

#include <QDialog>
#include <memory>

class QCheckBox;
class QDateEdit;
class QPushButton;
class QTextEdit;
class Query;
class TExpandComboBox;

// The message viewer "系统消息提示": the system's messages for the login department, current or
// expired, of one publishing department or all, optionally within a range of publishing dates.
// Each message shows its title, publisher, text, formatted text and footer.
class TFrmXT_Message : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmXT_Message(QWidget *parent = nullptr);
    ~TFrmXT_Message() override;

    QCheckBox *CheckBox1; // "过期消息"
    QCheckBox *CheckBox2; // "分布日期"
    QDateEdit *DateTimePicker1;
    QDateEdit *DateTimePicker2;
    TExpandComboBox *ComKS;
    QTextEdit *RichEdit1;
    QPushButton *BitBtn1; // "关闭(&C)"
    std::unique_ptr<Query> qryXXNR;
    std::unique_ptr<Query> QueryShare;

    // The separator after every message.
    static inline const QString Separator = QString(73, QLatin1Char('-'));

public slots:
    void FormShow();
    // Loads the messages of the current choices into the message text.
    void LoadMessages();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FillPublishers();
    void ReadTextStyle();
    void AppendMessage();

    QString m_today;
    bool m_newestFirst = false;
    bool m_loading = false;
};

// Counts the valid messages of the system for the login department and shows the viewer when
// there is at least one. Database errors are only logged.
void CheckSystemMessages(const QString &systemCode);
