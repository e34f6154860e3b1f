#pragma once

#include <QString>

// The print routines of the stock documents, one per document kind. Each decides between a print
// template, a report-definition file and the kind's fixed layout, shows its own messages and
// never passes an exception to the caller. They return after the preview or the print has ended.
void PrintReceiptDoc(const QString &id, int mode);
void PrintIssueDoc(const QString &id, int mode);
