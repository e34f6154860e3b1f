#pragma once

#include "UnitOperateModel.h"
#include "UpdateSql.h"

#include <QList>
#include <QPair>
#include <memory>

class DataGrid;
class Query;
class QAction;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class RecordNavigator;
class SheetCommands;
class TF1Book;

// The report designer "报表设计": the spreadsheet reports of every system in a tree; a report's
// template workbook edited in the sheet (with an in-cell editor that offers the placeholders),
// stored into the report's row; the report's settings and parameters; and its preview. Changing
// definitions needs the module right B_ZDYBB.
class TfrmReportBuild : public TfrmOperateModel
{
    Q_OBJECT
public:
    explicit TfrmReportBuild(QWidget *parent = nullptr);
    ~TfrmReportBuild() override;

    // Tree node data: the mark (ReportBuild::Mark) and the report number.
    static constexpr int MarkRole = Qt::UserRole;
    static constexpr int NumberRole = Qt::UserRole + 1;

    QTreeWidget *TreeView1;
    QTabWidget *PageControl1;
    QWidget *TabSheet1; // 报表设计
    QWidget *TabSheet2; // 报表参数信息
    QWidget *TabSheet3; // 高级参数设置
    TF1Book *F1Book1;
    SheetCommands *Commands;
    QLineEdit *Edit1;  // the in-cell editor
    QMenu *PopupMenu1; // its placeholders

    // 报表参数信息
    QLineEdit *edtReportName;
    QLineEdit *edtProc;
    QPlainTextEdit *memSQL;
    QListWidget *lstParams;
    QSpinBox *speQSBT00;
    QSpinBox *speQSHS00;
    QSpinBox *speQSLS00;
    QSpinBox *speXSLS00;
    QPushButton *BtnAdvanced;

    // 高级参数设置
    std::unique_ptr<Query> qryReports;
    std::unique_ptr<Query> qryParams;
    UpdateSql UpdateReports;
    UpdateSql UpdateParams;
    QList<QPair<QLineEdit *, QString>> ReportFields; // field edits and their columns
    QPlainTextEdit *memXSSJY0;
    DataGrid *DBGrid1;
    RecordNavigator *DBNavigator1;
    QPushButton *BtnAdd;
    QPushButton *BtnEdit;
    QPushButton *BtnSave;
    QPushButton *BtnCancel;
    QPushButton *BtnDelete;
    QPushButton *BtnRefresh;
    QString Mode = QStringLiteral("BROWSE");

    // The last cell written by the in-cell editor.
    int EditRow = 100;
    int EditCol = 1;

    QTreeWidgetItem *currentReportNode() const;

public slots:
    void FormShow();
    void TreeView1Click(QTreeWidgetItem *item);
    void mnuOpenClick();
    void SaveClick();
    void SaveAsClick();
    void PreviewClick();
    void F1Book1DblClick(int row, int col);
    void Edit1Exit();
    void InsertPlaceholder(const QString &caption);
    void InsertRowClick();
    void DeleteRowClick();
    void InsertColClick();
    void DeleteColClick();
    void SetPrintTitlesClick();
    void ClearPrintTitlesClick();
    void BtnAdvancedClick();
    void BtnAddClick();
    void BtnEditClick();
    void BtnSaveClick();
    void BtnCancelClick();
    void BtnDeleteClick();
    void BtnRefreshClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildDesignPage();
    QWidget *buildInfoPage();
    QWidget *buildAdvancedPage();
    void buildCommands();
    void loadTemplate(QTreeWidgetItem *node);
    void fillInfoPage();
    void clearInfoPage();
    void rebuildPlaceholderMenu();
    void setMark(QTreeWidgetItem *node, int mark);
    void singleEdge(int edge);
    void edgeCombination(int left, int right, int top, int bottom);
    bool checkRight();
    void setMode(const QString &mode);
    void openReports(const QVariant &number);
    void openParams();
    void showReportFields();
    bool onParamsSide() const;
    void checkParamCell(int column);

    std::unique_ptr<Query> m_report;       // the chosen report's row
    std::unique_ptr<Query> m_reportParams; // its parameters
    QTreeWidgetItem *m_reportNode = nullptr;
    QTreeWidgetItem *m_currentAtPress = nullptr; // the tree's current node when a button went down
    QWidget *m_lastWatched = nullptr; // the report fields or the parameter grid, whichever lost focus last
    bool m_shown = false;
    bool m_loadingFields = false;
    QAction *m_rowHeading = nullptr;
    QAction *m_colHeading = nullptr;
};
