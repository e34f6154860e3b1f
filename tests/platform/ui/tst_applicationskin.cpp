// Skin files: what is read from them, what makes one unusable, and that applying one changes the
// whole application's look while "no skin" (or a bad file) brings the starting look back.
#include "ApplicationSkin.h"
#include "DrawnContrast.h"
#include "FieldColours.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QtTest>

class TestApplicationSkin : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Application palette before any skin is applied; it is compared against after a deactivate or
    // a failed activate.
    QPalette m_startPalette;
    QString m_startStyle;

    // Writes text as UTF-8 into a file of that name in the temporary directory, replacing any
    // earlier file with the same name, and returns its full path. The QFile closes when it goes
    // out of scope, so the contents are on disk before the caller reads them. A failed open stops
    // the whole test run.
    QString write(const QString &name, const QString &text)
    {
        const QString path = QDir(m_dir.path()).filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        file.write(text.toUtf8());
        return path;
    }

private slots:
    // Runs once before any test function, so the recorded palette and style are the look with no
    // skin applied.
    void initTestCase()
    {
        m_startPalette = QApplication::palette();
        m_startStyle = ApplicationSkin::styleName();
    }
    // QtTest calls this after every test function, including after each data row, so a skin
    // applied by one row never carries into the next.
    void cleanup() { ApplicationSkin::deactivate(); }

    void unusableFiles_data()
    {
        // Each row pairs a file's text with a phrase that the error message must contain.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no skin section") << "[Palette]\nWindow=#ffffff\n"
                                         << "没有[Skin]节";
        QTest::newRow("unknown style") << "[Skin]\nStyle=NoSuchStyle\n"
                                       << "风格NoSuchStyle不存在";
        QTest::newRow("not a colour") << "[Skin]\n[Palette]\nWindow=blueish\n"
                                      << "颜色Window=blueish无效";
        QTest::newRow("not a palette role") << "[Skin]\n[Palette]\nWallpaper=#ffffff\n"
                                            << "颜色Wallpaper=#ffffff无效";
    }
    void unusableFiles()
    {
        QFETCH(QString, text);
        QFETCH(QString, reason);
        ApplicationSkin::Skin skin;
        QString error;
        // The file is rewritten under the same name for each row, so only that row's text is read.
        QVERIFY(!ApplicationSkin::read(write(QStringLiteral("bad.skn"), text), skin, error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        // A path that was never written must also fail, and its error must contain the same phrase
        // as the unknown-style row.
        QVERIFY(
            !ApplicationSkin::read(QDir(m_dir.path()).filePath(QStringLiteral("missing.skn")), skin, error));
        QVERIFY(error.contains(QStringLiteral("不存在")));
    }

    void aSkinChangesTheLookAndNoSkinRestoresIt()
    {
        // Uses a lower-case section name, lower-case keys and the value "fusion", and starts with
        // a ';' comment line. This shows that these forms are all accepted. The style sheet value,
        // with its spaces and braces, must come back unchanged.
        const QString path = write(QStringLiteral("dark.skn"),
                                   QStringLiteral("; comment\n[skin]\nstyle=fusion\n"
                                                  "StyleSheet=QToolTip { color: #f0f0f0; }\n"
                                                  "[Palette]\nWindow=#353535\nwindowtext=#f0f0f0\n"));
        QVERIFY(ApplicationSkin::activate(path));
        QCOMPARE(ApplicationSkin::activeFile(), path);
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0x35, 0x35, 0x35));
        QCOMPARE(QApplication::palette().color(QPalette::WindowText), QColor(0xf0, 0xf0, 0xf0));
        // Lower-cased before comparing, so the test does not depend on how the style name is
        // capitalised.
        QCOMPARE(ApplicationSkin::styleName().toLower(), QStringLiteral("fusion"));
        QCOMPARE(qApp->styleSheet(), QStringLiteral("QToolTip { color: #f0f0f0; }"));
        // A colour the file does not name stays as it was.
        QCOMPARE(QApplication::palette().color(QPalette::Base), m_startPalette.color(QPalette::Base));
        // Made after activation, so it shows that a new widget picks up the skin's palette.
        QWidget widget;
        QCOMPARE(widget.palette().color(QPalette::Window), QColor(0x35, 0x35, 0x35));

        ApplicationSkin::deactivate();
        QVERIFY(ApplicationSkin::activeFile().isEmpty());
        QCOMPARE(QApplication::palette().color(QPalette::Window), m_startPalette.color(QPalette::Window));
        QCOMPARE(ApplicationSkin::styleName(), m_startStyle);
        QVERIFY(qApp->styleSheet().isEmpty());
    }

    // Whatever a skin or the standard look gives, every text stands out from its background by
    // 4.5:1, disabled ones and the selection's too; a pair that does already is left alone.
    void everyTextOfTheLookIsReadable_data()
    {
        QTest::addColumn<QString>("palette");
        QTest::newRow("standard") << QString();
        // Every text colour here is a mid grey on silver, so each named pair starts below 4.5:1.
        QTest::newRow("grey on silver")
            << QStringLiteral("Window=#c0c0c0\nWindowText=#808080\nBase=#c0c0c0\n"
                              "Text=#909090\nButton=#c0c0c0\nButtonText=#a0a0a0\n");
        // Navy text on near-black is too dark, while the light highlight under white text is too
        // pale.
        QTest::newRow("navy on black")
            << QStringLiteral("Window=#101010\nWindowText=#000080\nBase=#050505\n"
                              "Text=#000080\nHighlight=#dddddd\nHighlightedText=#ffffff\n");
    }
    void everyTextOfTheLookIsReadable()
    {
        QFETCH(QString, palette);
        // An empty row stands for the look with no skin.
        if (palette.isEmpty())
            ApplicationSkin::deactivate();
        else
            QVERIFY(ApplicationSkin::activate(
                write(QStringLiteral("look.skn"), QStringLiteral("[Skin]\n[Palette]\n") + palette)));
        const QPalette look = QApplication::palette();
        // Each pair is a text role and the background it is drawn on. Text is checked against both
        // Base and AlternateBase.
        const QList<QPair<QPalette::ColorRole, QPalette::ColorRole>> pairs = {
            {QPalette::WindowText, QPalette::Window},       {QPalette::Text, QPalette::Base},
            {QPalette::ButtonText, QPalette::Button},       {QPalette::HighlightedText, QPalette::Highlight},
            {QPalette::ToolTipText, QPalette::ToolTipBase}, {QPalette::Text, QPalette::AlternateBase}};
        // The ratio must hold in all three colour groups, not only the active one.
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            for (const auto &pair : pairs)
                QVERIFY2(FieldColours::contrast(look.color(group, pair.first),
                                                look.color(group, pair.second)) >= 4.5,
                         qPrintable(QStringLiteral("group %1, roles %2 on %3")
                                        .arg(group)
                                        .arg(pair.first)
                                        .arg(pair.second)));
        // Every row starts with "Window=#xxxxxx", so mid(7, 7) skips the seven characters
        // "Window=" and takes the colour, for example "#c0c0c0". The background must survive the
        // contrast adjustment unchanged.
        if (!palette.isEmpty()) // the colours the file names that read well stay
            QCOMPARE(look.color(QPalette::Active, QPalette::Window), QColor::fromString(palette.mid(7, 7)));
    }

    // A disabled button is drawn fainter than an enabled one, still readably, whatever the look:
    // a skin names one colour for every state, a dark skin's buttons are shaded lighter, a skin's
    // caption may hardly stand out even enabled.
    void aDisabledButtonLooksDisabled_data()
    {
        QTest::addColumn<QString>("palette");
        QTest::newRow("standard") << QString();
        QTest::newRow("dark") << QStringLiteral("Window=#353535\nWindowText=#f0f0f0\nButton=#454545\n"
                                                "ButtonText=#f0f0f0\n");
        // The caption #a0a0a0 on #c0c0c0 is already faint while the button is enabled.
        QTest::newRow("grey on silver")
            << QStringLiteral("Window=#c0c0c0\nButton=#c0c0c0\nButtonText=#a0a0a0\n");
    }
    void aDisabledButtonLooksDisabled()
    {
        QFETCH(QString, palette);
        if (palette.isEmpty())
            ApplicationSkin::deactivate();
        else
            QVERIFY(ApplicationSkin::activate(write(
                QStringLiteral("look.skn"), QStringLiteral("[Skin]\nStyle=Fusion\n[Palette]\n") + palette)));
        QWidget window;
        // The '&' marks the mnemonic letter, so each caption is drawn with an underlined
        // character.
        QPushButton enabled(QStringLiteral("增加(&A)"), &window);
        QPushButton disabled(QStringLiteral("保存(&S)"), &window);
        disabled.setEnabled(false);
        // Both buttons get the same size, so the two grabs cover equal areas.
        for (QPushButton *button : {&enabled, &disabled})
            button->resize(90, 28);
        // Renders the button into an image. Only the part inset by 4 pixels on every side is
        // measured, so a 90x28 grab becomes an 82x20 area starting at (4,4).
        const auto drawn = [](QPushButton &button) {
            const QImage picture = button.grab().toImage();
            return DrawnContrast::inArea(picture, picture.rect().adjusted(4, 4, -4, -4));
        };
        const double on = drawn(enabled);
        const double off = drawn(disabled);
        QVERIFY2(off >= 4.5, qPrintable(QString::number(off)));
        // The enabled caption must contrast at least 1.3 times as much as the disabled one. For
        // example, if the disabled button measures 5.0, the enabled one must reach 6.5.
        QVERIFY2(on >= off * 1.3, qPrintable(QStringLiteral("enabled %1, disabled %2").arg(on).arg(off)));
    }

    void aBadFileGivesTheStandardLook()
    {
        // A valid skin is applied first, so the check below shows that a failed activate also
        // removes the skin already in place.
        QVERIFY(ApplicationSkin::activate(
            write(QStringLiteral("good.skn"), QStringLiteral("[Skin]\n[Palette]\nWindow=#102030\n"))));
        // The text has no [Skin] section, so reading it fails.
        QVERIFY(!ApplicationSkin::activate(write(QStringLiteral("broken.skn"), QStringLiteral("garbage"))));
        QVERIFY(ApplicationSkin::activeFile().isEmpty());
        QCOMPARE(QApplication::palette().color(QPalette::Window), m_startPalette.color(QPalette::Window));
    }
};

// Creates the QApplication these widget tests need. The moc include is required because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestApplicationSkin)
#include "tst_applicationskin.moc"
