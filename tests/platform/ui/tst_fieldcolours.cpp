// Fields the windows colour themselves stay readable in any look: a shaded field of a shown
// document (enabled or not), a white field to fill in under a dark skin, and a text box showing
// messages in their sender's colour; measured on the drawn pixels.
#include "ApplicationSkin.h"
#include "DrawnContrast.h"
#include "FieldColours.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtTest>

class TestFieldColours : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Writes the skin file the tests activate: a [Skin] section naming the Fusion style and the
    // given style sheet, then a [Palette] section holding the palette lines as given. Every call
    // overwrites the same look.skn in the test's temporary folder, so only the latest skin is on
    // disk. If the file cannot be opened, it returns an empty path.
    QString skin(const QString &palette, const QString &styleSheet = QString())
    {
        const QString path = QDir(m_dir.path()).filePath(QStringLiteral("look.skn"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        file.write(QStringLiteral("[Skin]\nStyle=Fusion\nStyleSheet=%1\n[Palette]\n%2")
                       .arg(styleSheet, palette)
                       .toUtf8());
        return path;
    }

private slots:
    // Runs after every test function, so a skin activated for one data row never carries over into
    // the next row or test.
    void cleanup() { ApplicationSkin::deactivate(); }

    // An empty palette means the standard look. The base column is the colour handed to the field,
    // and enabled false stands for a shown document's read-only field. The night rows pair a dark
    // skin, whose Text is light, with light field colours, which is the case that could leave
    // light text on a light field.
    void aColouredFieldReadsInEveryLook_data()
    {
        QTest::addColumn<QString>("palette");
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("enabled");
        const QString night =
            QStringLiteral("Window=#353535\nWindowText=#f0f0f0\nBase=#252525\nText=#f0f0f0\n");
        QTest::newRow("silver, shown document") << QString() << QStringLiteral("#c0c0c0") << false;
        QTest::newRow("silver, open") << QString() << QStringLiteral("#c0c0c0") << true;
        QTest::newRow("white under the night skin") << night << QStringLiteral("#ffffff") << true;
        QTest::newRow("grey under the night skin, shown") << night << QStringLiteral("#e0e0e0") << false;
        QTest::newRow("dark field, standard look") << QString() << QStringLiteral("#202020") << true;
    }
    void aColouredFieldReadsInEveryLook()
    {
        QFETCH(QString, palette);
        QFETCH(QString, base);
        QFETCH(bool, enabled);
        if (!palette.isEmpty())
            QVERIFY(ApplicationSkin::activate(skin(palette, QStringLiteral("QToolTip { color: #f0f0f0; }"))));
        QWidget window;
        // The text mixes Chinese characters and digits, so glyphs of both kinds are drawn and
        // measured.
        auto *field = new QLineEdit(QStringLiteral("科室调整 8500.50"), &window);
        field->setGeometry(10, 10, 220, 26);
        FieldColours::setBase(field, QColor(base));
        field->setEnabled(enabled);
        window.resize(240, 46);
        window.show();
        // The grab renders the whole window into a pixmap, and every check below reads those
        // pixels rather than the palette.
        const QImage image = window.grab().toImage();
        // Samples the horizontal centre 4 px above the field's bottom edge, below the text, where
        // only the fill is drawn. It must be exactly the requested colour, whether the field is
        // enabled or not and whatever skin is active.
        QCOMPARE(QColor(image.pixel(field->geometry().center().x(), field->geometry().bottom() - 4)),
                 QColor(base));
        // 4.5:1 is the usual minimum contrast for body text. The area is inset by 3 px on each
        // side to leave the frame out. The value is computed again only to appear in the failure
        // message.
        QVERIFY2(DrawnContrast::inArea(image, field->geometry().adjusted(3, 3, -3, -3)) >= 4.5,
                 qPrintable(QString::number(
                     DrawnContrast::inArea(image, field->geometry().adjusted(3, 3, -3, -3)))));
    }

    // Navy message text under a near-black skin with a style sheet: the box turns light.
    void aTextBoxInItsSendersColour()
    {
        // The palette sets a dark Window and Base with light Text; the style sheet makes the skin
        // one that has a style sheet.
        QVERIFY(ApplicationSkin::activate(skin(QStringLiteral("Window=#353535\nBase=#252525\nText=#f0f0f0\n"),
                                               QStringLiteral("QToolTip { color: #f0f0f0; }"))));
        QWidget window;
        auto *box = new QTextEdit(&window);
        box->setGeometry(0, 0, 300, 80);
        window.resize(300, 80);
        window.show();
        // The colour goes through FieldColours before the text is set, and the check below expects
        // the palette's Text to stay navy, so the contrast has to come from how the box is drawn
        // rather than from a changed text colour.
        FieldColours::setText(box, QColor(0, 0, 0x80));
        box->setTextColor(QColor(0, 0, 0x80));
        box->setPlainText(QStringLiteral("本周六20:00至22:00进行系统维护"));
        const QImage image = window.grab().toImage();
        // Only the viewport is measured: that is where the text is painted, without the frame.
        QVERIFY(DrawnContrast::inArea(image, box->viewport()->geometry()) >= 4.5);
        QCOMPARE(box->palette().color(QPalette::Text), QColor(0, 0, 0x80)); // the sender's colour stays
    }
};

QTEST_MAIN(TestFieldColours)
#include "tst_fieldcolours.moc"
