#pragma once

#include "UnitSheetCommands.h"

#include <QString>
#include <memory>

class Query;

// The spreadsheet reports' run time: a report is opened by its name, asks for its parameters in
// TfrmParamForm when it has any, and is shown in the viewer TfrmShowReport (see SheetReport.h).

// Opens the report of that name; false (after the message "无此报表，请退出！") when there is none.
// Raises DbError for an error of the data statement (the viewer is then not shown).
bool OpenReportByName(const QString &reportName);
// The parameter window of the report, modal.
void ShowParamForm(const QString &reportName);
// The viewer of the report, modal; its fill runs while it is made. Raises DbError as above.
void ShowReportForm(const QString &reportName);

// The report viewer: the report's sheet with the sheet commands; "重新统计" fills it again.
class TfrmShowReport : public SheetWindow
{
    Q_OBJECT
public:
    explicit TfrmShowReport(QWidget *parent = nullptr);
    ~TfrmShowReport() override;

    // Fills the sheet from the template and the data rows (see SheetReportFill). Raises DbError.
    void Fill(bool firstFill);

public slots:
    void ToolBtnReplyClick();

private:
    std::unique_ptr<Query> m_data; // the viewer's query, on the shared connection
};
