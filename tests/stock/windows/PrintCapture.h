#pragma once

// A print caught at its preview: the preview saves the pages to a PDF, read back as text.
#include "MessageDialogs.h"
#include "PdfTools.h"
#include "ReportPreviewDialog.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

// What a print showed: the text of its PDF (the preview saved it) and the boxes asked.
struct Printed
{
    QString pdf;
    QStringList boxes;
};

inline Printed printThroughPreview(const std::function<void()> &press,
                                   const QList<QMessageBox::StandardButton> &answers = {})
{
    Printed printed;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("print.pdf"));
    MessageDialogs::Script script;
    for (QMessageBox::StandardButton answer : answers)
        script.answer(answer);
    script.handleDialog([&file](QDialog &dialog) {
        auto *preview = qobject_cast<ReportPreviewDialog *>(&dialog);
        QVERIFY(preview);
        QVERIFY(preview->savePdf(file));
        dialog.reject();
    });
    press();
    for (const MessageDialogs::Message &m : script.messages())
        printed.boxes << m.text;
    printed.pdf = QFile::exists(file) ? PdfTools::text(file) : QString();
    return printed;
}
