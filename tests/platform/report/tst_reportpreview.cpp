// The preview window on the offscreen platform: navigation, zoom, thumbnails and saving as PDF,
// driven through its components as a user would.
#include "MessageDialogs.h"
#include "PdfTools.h"
#include "PrintDialog.h"
#include "ReportPageView.h"
#include "ReportPreviewDialog.h"
#include "ReportThumbnailView.h"
#include "WindowActivation.h"
#include "WindowStacking.h"
#include "WindowSystemKeys.h"
#include "WindowWait.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

ReportDocument pages(int count)
{
    ReportDocument document;
    document.setTitle(QStringLiteral("调拨单"));
    TextStyle style;
    style.pointSize = 28;
    for (int n = 1; n <= count; ++n) {
        ReportPage &page = document.addPage();
        page.addBox(QRectF(100, 100, 1900, 2700));
        page.addText(QRectF(200, 200, 1600, 300), QStringLiteral("第%1页内容").arg(n), style);
    }
    return document;
}

struct Preview
{
    ReportPreviewDialog dialog;

    explicit Preview(int count)
    {
        dialog.setDocument(pages(count));
        dialog.show();
        QVERIFY(WindowWait::exposed(&dialog));
    }
    template <typename T> T *find(const char *name) const
    {
        T *child = dialog.findChild<T *>(QLatin1String(name));
        if (!child)
            qWarning() << "no component" << name;
        return child;
    }
    void trigger(const char *action) const { find<QAction>(action)->trigger(); }
    ReportPageView *view() const { return find<ReportPageView>("pageView"); }
    int page() const { return view()->currentPage(); }
    QString pageLabel() const { return find<QLabel>("pageLabel")->text(); }
    void typePage(const QString &text) const
    {
        QLineEdit *edit = find<QLineEdit>("pageEdit");
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Width of the white page as it shows in the view, from its first white pixel to its last.
    int shownPageWidth() const
    {
        QCoreApplication::processEvents(); // scroll bars come and go on the next turn of the event loop
        const QImage shot = view()->viewport()->grab().toImage();
        const int y = shot.height() / 2;
        int first = -1;
        int last = -1;
        for (int x = 0; x < shot.width(); ++x) {
            if (shot.pixelColor(x, y) == QColor(Qt::white)) {
                first = first < 0 ? x : first;
                last = x;
            }
        }
        return first < 0 ? 0 : last - first + 1;
    }
};

} // namespace

class TestReportPreview : public QObject
{
    Q_OBJECT

private slots:
    void navigatesPages()
    {
        Preview p(5);
        QCOMPARE(p.page(), 1);
        QCOMPARE(p.pageLabel(), QStringLiteral("第 1 页"));
        QCOMPARE(p.find<QLabel>("pageCountLabel")->text(), QStringLiteral("共 5 页"));
        QVERIFY(!p.find<QAction>("priorPageAction")->isEnabled());
        QVERIFY(!p.find<QAction>("firstPageAction")->isEnabled());

        p.trigger("nextPageAction");
        QCOMPARE(p.page(), 2);
        p.trigger("lastPageAction");
        QCOMPARE(p.page(), 5);
        QCOMPARE(p.pageLabel(), QStringLiteral("第 5 页"));
        QCOMPARE(p.find<QLineEdit>("pageEdit")->text(), QStringLiteral("5"));
        QVERIFY(!p.find<QAction>("nextPageAction")->isEnabled());
        p.trigger("nextPageAction"); // past the last page: nothing happens
        QCOMPARE(p.page(), 5);
        p.trigger("priorPageAction");
        QCOMPARE(p.page(), 4);
        p.trigger("firstPageAction");
        QCOMPARE(p.page(), 1);
        p.trigger("priorPageAction");
        QCOMPARE(p.page(), 1);

        // Going to a typed page; one past the end shows the last page, and the edit says so.
        p.typePage(QStringLiteral("3"));
        QCOMPARE(p.page(), 3);
        p.typePage(QStringLiteral("99"));
        QCOMPARE(p.page(), 5);
        QCOMPARE(p.find<QLineEdit>("pageEdit")->text(), QStringLiteral("5"));

        // Keys in the page view.
        QTest::keyClick(p.view(), Qt::Key_PageUp);
        QCOMPARE(p.page(), 4);
        QTest::keyClick(p.view(), Qt::Key_PageDown);
        QCOMPARE(p.page(), 5);

        // Thumbnails: a click shows that page, and the current page is the current thumbnail.
        auto *thumbnails = p.find<ReportThumbnailView>("thumbnailView");
        QCOMPARE(thumbnails->model()->rowCount(), 5);
        QCOMPARE(thumbnails->currentIndex().row(), 4);
        const QModelIndex second = thumbnails->model()->index(1, 0);
        thumbnails->scrollTo(second);
        QTest::mouseClick(thumbnails->viewport(), Qt::LeftButton, {},
                          thumbnails->visualRect(second).center());
        QCOMPARE(p.page(), 2);
        QCOMPARE(thumbnails->currentIndex().row(), 1);
        const QVariant picture = thumbnails->model()->data(second, Qt::DecorationRole);
        QVERIFY(!picture.value<QPixmap>().isNull());
    }

    void zooms()
    {
        Preview p(2);
        auto *combo = p.find<QComboBox>("zoomCombo");
        ReportPageView *view = p.view();
        // Opens showing the whole page.
        QCOMPARE(view->zoomMode(), ReportPageView::ZoomMode::FitPage);
        QCOMPARE(combo->currentText(), QStringLiteral("整页"));
        const int wholePage = p.shownPageWidth();
        QVERIFY(wholePage > 100);
        QCOMPARE(view->verticalScrollBar()->maximum(), 0);

        p.trigger("fitWidthAction");
        QCOMPARE(combo->currentText(), QStringLiteral("适合宽度"));
        const int fitted = p.shownPageWidth();
        QVERIFY(fitted > wholePage);
        QVERIFY(qAbs(fitted - (view->viewport()->width() - 24)) <= 3);
        QVERIFY(view->verticalScrollBar()->maximum() > 0); // taller than the window now

        // The zoom list: 100 % is the paper's real size at the screen's resolution.
        combo->setCurrentIndex(combo->findText(QStringLiteral("100%")));
        emit combo->activated(combo->currentIndex());
        QCOMPARE(view->zoomMode(), ReportPageView::ZoomMode::Percent);
        QCOMPARE(qRound(view->zoomPercent()), 100);
        const int realSize = qRound(210 / 25.4 * view->logicalDpiX());
        QVERIFY(qAbs(p.shownPageWidth() - realSize) <= 3);

        p.trigger("zoomOutAction");
        QCOMPARE(qRound(view->zoomPercent()), 75);
        QCOMPARE(combo->currentText(), QStringLiteral("75%"));
        p.trigger("zoomInAction");
        p.trigger("zoomInAction");
        QCOMPARE(qRound(view->zoomPercent()), 150);
        p.trigger("fitPageAction");
        QCOMPARE(combo->currentText(), QStringLiteral("整页"));
        QCOMPARE(p.shownPageWidth(), wholePage);
        // Zooming in from a fitting mode goes to the next step above what is shown.
        // Far in, only the part in sight is drawn: the frame's left side, 10 mm in, is there.
        view->setZoomPercent(800);
        QCoreApplication::processEvents();
        const qreal scale = 8 * view->logicalDpiX() / 254.0;
        const QImage shot = view->viewport()->grab().toImage();
        const int frameX = 12 + qRound(100 * scale);
        int dark = 0;
        for (int x = frameX - 3; x <= frameX + 3; ++x)
            dark += qGray(shot.pixel(x, 12 + qRound(150 * scale))) < 128 ? 1 : 0;
        QVERIFY(dark > 0);
        QCOMPARE(shot.pixelColor(frameX + 20, 12 + qRound(150 * scale)), QColor(Qt::white));

        p.trigger("fitPageAction");
        const qreal wholePercent = view->zoomPercent();
        p.trigger("zoomInAction");
        QVERIFY(view->zoomPercent() > wholePercent);
        QVERIFY(ReportPageView::zoomSteps().contains(qRound(view->zoomPercent())));
    }

    void savesAsPdf()
    {
        Preview p(3);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("preview")); // ".pdf" is added
        MessageDialogs::Script script;
        script.handleDialog([&](QDialog &dialog) {
            auto *files = qobject_cast<QFileDialog *>(&dialog);
            QVERIFY(files);
            files->selectFile(file);
            QMetaObject::invokeMethod(files, "accept");
        });
        p.trigger("savePdfAction");
        QCOMPARE(script.dialogs(), QStringList{QStringLiteral("存为PDF")});
        QCOMPARE(PdfTools::pageCount(file + QStringLiteral(".pdf")), 3);
        QVERIFY(PdfTools::text(file + QStringLiteral(".pdf"), 3).contains(QStringLiteral("第3页内容")));
    }

    // 打印 to a file typed in the print dialog, with a range of pages typed in its boxes. The dialog
    // closes only on a file it can write: a missing folder is named, an existing file is replaced
    // only when the user says so.
    void printsToTheFileTypedInThePrintDialog()
    {
        Preview p(3);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("printed.pdf"));
        const auto typeInto = [](QDialog &dialog, const char *name, const QString &text) {
            QWidget *field = dialog.findChild<QWidget *>(QLatin1String(name));
            QVERIFY2(field, name);
            field->setFocus();
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, text);
        };
        const auto print = [&](const QString &path, const QString &from, const QString &to) {
            return [=](QDialog &dialog) {
                auto *where = dialog.findChild<QComboBox *>(QStringLiteral("destinationBox"));
                QVERIFY(qobject_cast<PrintDialog *>(&dialog) && where);
                QCOMPARE(where->itemText(where->count() - 1), PrintDialog::fileEntryName());
                where->setCurrentIndex(where->count() - 1);
                if (!from.isEmpty()) {
                    typeInto(dialog, "fromPageBox", from);
                    typeInto(dialog, "toPageBox", to);
                }
                typeInto(dialog, "outputFileEdit", path);
                QTest::keyClick(dialog.findChild<QWidget *>(QStringLiteral("outputFileEdit")),
                                Qt::Key_Return);
                if (dialog.isVisible()) // refused: the user gives up
                    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("cancelButton")),
                                      Qt::LeftButton);
            };
        };
        MessageDialogs::Script script;
        script.handleDialog(print(dir.filePath(QStringLiteral("none/printed.pdf")), QString(), QString()));
        script.answer(QMessageBox::Ok);
        p.trigger("printAction");
        QVERIFY2(script.messages().last().text.contains(QStringLiteral("所在的文件夹不存在")),
                 qPrintable(script.messages().last().text));
        QVERIFY(!p.dialog.hasOutput());

        script.handleDialog(print(file, QStringLiteral("2"), QStringLiteral("3")));
        p.trigger("printAction");
        QVERIFY(p.dialog.hasOutput());
        QCOMPARE(PdfTools::pageCount(file), 2);
        QVERIFY(PdfTools::text(file, 1).contains(QStringLiteral("第2页内容")));

        script.handleDialog(print(file, QString(), QString()));
        script.answer(QMessageBox::No); // 已经存在。要替换它吗？
        p.trigger("printAction");
        QCOMPARE(PdfTools::pageCount(file), 2);
        script.handleDialog(print(file, QString(), QString()));
        script.answer(QMessageBox::Yes);
        p.trigger("printAction");
        QCOMPARE(PdfTools::pageCount(file), 3);
        QCOMPARE(script.pending(), 0);
    }

    // A PDF saved by keys alone, typed with no pause once the file dialog is up: 存为PDF(&S), Ctrl+A,
    // the file's whole path, Enter, then 关闭(&X). The name's completer opens its list under the field
    // at the first "/" (a list that belongs to no window: the completer has no parent), and the keys
    // typed after it reach that list and the field as the toolkit gives them.
    void aPdfIsSavedByKeysAlone()
    {
        WatchWindows(); // as the main window has (before the first key: it sees the keys first)
        if (!WindowSystemKeys::available())
            QSKIP("keys typed through the window system: the display lane only");
        ReportPreviewDialog preview;
        preview.setDocument(pages(2));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("typed-by-keys.pdf"));
        MessageDialogs::Script script;
        script.showReal(); // the preview
        script.showReal(); // the file dialog its 存为PDF opens
        bool typed = false;
        // (The file dialog runs inside the key that opened it: the path is typed from its own loop.)
        const auto typist = WindowSystemKeys::whenAFileDialogTakesKeys([&](QFileDialog *files) {
            WindowSystemKeys::typePathAhead(file + QLatin1Char('\r'));
            WindowSystemKeys::keyAhead(Qt::Key_X, Qt::AltModifier);
            WindowSystemKeys::waitForKeys();
            typed = WindowWait::until([files] { return !files->isVisible(); },
                                      QStringLiteral("the file dialog closed"));
            if (files->isVisible()) // the test goes on whatever the keys did
                files->reject();
        });
        QTimer::singleShot(0, this, [&] {
            if (WindowWait::activate(&preview)) {
                WindowSystemKeys::keyAhead(Qt::Key_S, Qt::AltModifier);
                WindowSystemKeys::waitForKeys();
                WindowWait::until([&] { return !preview.isVisible(); }, QStringLiteral("the preview closed"));
            }
            if (preview.isVisible())
                preview.done(-1);
        });
        const int closedWith = MessageDialogs::execDialog(preview);
        QVERIFY2(typed, "the file dialog did not take the path and Enter");
        QCOMPARE(script.dialogs(), QStringList({preview.windowTitle(), QStringLiteral("存为PDF")}));
        QCOMPARE(PdfTools::pageCount(file), 2);
        QCOMPARE(closedWith, int(QDialog::Rejected)); // by 关闭(&X)
    }

    // The tool bar answers the keyboard as the buttons of any other window: Tab goes through its
    // buttons, Alt and a caption's letter press one (存为PDF(&S), 关闭(&X)). Opened over a window, the
    // preview stays in front of it with the keyboard once the PDF is written.
    void theToolBarAnswersTheKeyboard()
    {
        QWidget main;
        main.setWindowTitle(QStringLiteral("入库单审核"));
        main.resize(900, 650);
        main.show();
        QVERIFY(WindowWait::activate(&main));
        ReportPreviewDialog preview;
        preview.setDocument(pages(2));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("入库单.pdf"));
        MessageDialogs::Script script;
        script.showReal();
        QStringList tabbedTo;
        bool inFront = false;
        bool activeAfterSaving = false;
        QTimer::singleShot(0, this, [&] {
            const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
                QWidget *target =
                    QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
                if (target)
                    QTest::keyClick(target, key, modifiers);
            };
            // (a window counts as active for Qt while the window it is transient for is)
            if (WindowWait::until([&] { return QApplication::activeWindow() == &preview; },
                                  QStringLiteral("the preview active"))) {
                for (int n = 0; n < 40; ++n) {
                    press(Qt::Key_Tab);
                    if (auto *button = qobject_cast<QToolButton *>(QApplication::focusWidget());
                        button && button->defaultAction())
                        tabbedTo << button->defaultAction()->text();
                }
                script.handleDialog([&](QDialog &dialog) {
                    auto *files = qobject_cast<QFileDialog *>(&dialog);
                    QVERIFY(files);
                    files->selectFile(file);
                    QMetaObject::invokeMethod(files, "accept");
                });
                press(Qt::Key_S, Qt::AltModifier);
                activeAfterSaving =
                    WindowWait::until([&] { return QApplication::activeWindow() == &preview; },
                                      QStringLiteral("the preview active after saving"));
                // once the window manager has done what was asked
                inFront = !WindowStacking::available() ||
                          WindowWait::until([&] { return WindowStacking::inFront(&preview, &main); },
                                            QStringLiteral("the preview in front of its window"));
                press(Qt::Key_X, Qt::AltModifier);
            }
            if (preview.isVisible()) // the test goes on whatever the keys did
                preview.done(-1);
        });
        const int closedWith = MessageDialogs::execDialog(preview);
        for (const QString &caption : {"打印(&P)", "存为PDF(&S)", "关闭(&X)"})
            QVERIFY2(tabbedTo.contains(caption), qPrintable(tabbedTo.join(QLatin1Char(' '))));
        QCOMPARE(script.dialogs(), QStringList({preview.windowTitle(), QStringLiteral("存为PDF")}));
        QCOMPARE(PdfTools::pageCount(file), 2);
        QVERIFY(activeAfterSaving);
        QVERIFY(inFront);
        QCOMPARE(closedWith, int(QDialog::Rejected)); // by 关闭(&X)
    }

    void emptyDocumentOffersNothing()
    {
        Preview p(0);
        QCOMPARE(p.page(), 0);
        QCOMPARE(p.find<QLabel>("pageCountLabel")->text(), QStringLiteral("共 0 页"));
        for (const char *name : {"printAction", "savePdfAction", "nextPageAction", "lastPageAction"})
            QVERIFY2(!p.find<QAction>(name)->isEnabled(), name);
        p.trigger("nextPageAction");
        QCOMPARE(p.page(), 0);
    }
};

QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
