#pragma once

#include "IntegratedReportRules.h"
#include "UnitOperateModel.h"

#include <QList>
#include <memory>

class QGroupBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class ReportDocument;

// The integrated reports "集成报表": the reports the user may run, by type, in a tree; the chosen
// report's parameter inputs; on "确定" the report runs on the reports' connection and is shown in
// the print preview, from which the rows can also be saved as a workbook.
class TFrmBB_FORM : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TFrmBB_FORM(QWidget *parent = nullptr);
    ~TFrmBB_FORM() override;

    // State icons of the tree.
    enum Icon { IconReport = 0, IconTypeClosed = 1, IconTypeOpen = 2, IconChosen = 3 };
    static constexpr int IconRole = Qt::UserRole;
    static constexpr int NumberRole = Qt::UserRole + 1;

    QTreeWidget *Treereport;
    QGroupBox *GroupBox1;
    QWidget *Panel2;
    QPushButton *BitBtn1; // 确定
    QPushButton *BitBtn2; // 取消

    qint64 CurrentReport = 0;
    QList<IntegratedReport::TSqlParam> Params;

    // The pages of the last run, for the preview (and the tests).
    const ReportDocument *LastDocument() const { return m_lastDocument.get(); }
    // The rows of the last run as a workbook (xlsx), under the report's column headings (a field's
    // name where the report heads no column with it): numbers as numbers, texts (codes, ids with
    // leading zeros or more digits than a number keeps) as texts. False with the reason when it
    // cannot be written.
    bool ExportRows(const QString &path, QString *error) const;

public slots:
    void FormShow();
    void TreereportClick(QTreeWidgetItem *item);
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeButtons();
    void setIcon(QTreeWidgetItem *item, int icon);
    void choose(QTreeWidgetItem *item, bool byEnter);
    void removeControls();
    bool loadReport(qint64 id);
    QWidget *controlOf(const IntegratedReport::TSqlParam &param) const;
    IntegratedReport::Tresult resultOf(const IntegratedReport::TSqlParam &param) const;
    QWidget *checkInputs() const;
    void focusNext(QWidget *from);
    void lookupLeft(QWidget *lookup);
    bool inputBefore(QWidget *control, const QWidget *lookup) const;
    void preview(IntegratedReport::RunData &data, const IntegratedReport::ReportRow &report);

    QTreeWidgetItem *m_chosen = nullptr;
    std::unique_ptr<ReportDocument> m_lastDocument;
    QStringList m_lastTitles;       // the last run's column headings
    QList<QVariantList> m_lastRows; // and its rows, as read
    bool m_shown = false;
    bool m_checkingLookup = false;
};
