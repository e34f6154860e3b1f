#include "ApplicationSkin.h"

#include "FieldColours.h"
#include "IniFile.h"

#include <QApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMetaEnum>
#include <QStyle>
#include <QStyleFactory>
#include <optional>

namespace ApplicationSkin {

namespace {

Q_LOGGING_CATEGORY(lcSkin, "ostrel.ui.skin")

// The look before the first skin, kept for "no skin".
struct StandardLook
{
    QString styleName;
    QPalette palette;
    QString styleSheet;
};

std::optional<StandardLook> &standardLook()
{
    static std::optional<StandardLook> look;
    return look;
}

QString &activePath()
{
    static QString path;
    return path;
}

// The factory key of the application's style ("Fusion", "Windows", ...).
QString styleKey()
{
    const QStyle *style = QApplication::style();
    for (const QString &candidate : {style->name(), style->objectName()})
        if (!candidate.isEmpty())
            return candidate;
    const QString className = QString::fromLatin1(style->metaObject()->className());
    for (const QString &key : QStyleFactory::keys())
        if (className.compare(QStringLiteral("Q%1Style").arg(key), Qt::CaseInsensitive) == 0)
            return key;
    return className;
}

const StandardLook &captureStandardLook()
{
    std::optional<StandardLook> &look = standardLook();
    if (!look)
        look = StandardLook{styleKey(), QApplication::palette(), qApp->styleSheet()};
    return *look;
}

QString &appliedStyle()
{
    static QString name;
    return name;
}

// Every text of the look stands out from its background by 4.5:1, disabled fields and captions
// too (their content is still read) and the selected row's: where a pair falls short, the text
// (for the selection, its background) is moved towards black or white until it does, with a
// little to spare for the shading styles give a selection or a pressed button.
QPalette readable(QPalette palette)
{
    constexpr double kReadable = 5.0;
    const struct
    {
        QPalette::ColorRole text;
        QPalette::ColorRole background;
        bool moveBackground;
    } pairs[] = {{QPalette::WindowText, QPalette::Window, false},
                 {QPalette::Text, QPalette::Base, false},
                 {QPalette::Text, QPalette::AlternateBase, true},
                 {QPalette::ButtonText, QPalette::Button, false},
                 {QPalette::ToolTipText, QPalette::ToolTipBase, false},
                 {QPalette::HighlightedText, QPalette::Highlight, true}};
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (const auto &pair : pairs) {
            const QColor fixed = palette.color(group, pair.moveBackground ? pair.text : pair.background);
            const QColor moving = palette.color(group, pair.moveBackground ? pair.background : pair.text);
            if (FieldColours::contrast(fixed, moving) >= kReadable)
                continue;
            const QColor extreme = FieldColours::readableOn(fixed);
            QColor moved = moving;
            for (int step = 1; step <= 20 && FieldColours::contrast(fixed, moved) < kReadable; ++step) {
                const double t = step / 20.0;
                moved = QColor::fromRgbF(float(moving.redF() + (extreme.redF() - moving.redF()) * t),
                                         float(moving.greenF() + (extreme.greenF() - moving.greenF()) * t),
                                         float(moving.blueF() + (extreme.blueF() - moving.blueF()) * t));
            }
            palette.setColor(group, pair.moveBackground ? pair.background : pair.text, moved);
        }
    }
    return palette;
}

void applyLook(const QString &styleName, const QPalette &givenPalette, const QString &styleSheet)
{
    const QPalette palette = readable(givenPalette);
    // Without a style sheet the application's style is the plain one, not the sheet's wrapper.
    qApp->setStyleSheet(QString());
    if (styleKey().compare(styleName, Qt::CaseInsensitive) != 0)
        QApplication::setStyle(styleName);
    appliedStyle() = styleKey();
    QApplication::setPalette(palette);
    qApp->setStyleSheet(styleSheet);
}

} // namespace

bool read(const QString &filePath, Skin &skin, QString &error)
{
    const IniFile ini(filePath);
    if (!QFileInfo(filePath).isFile()) {
        error = QStringLiteral("皮肤文件%1不存在").arg(filePath);
        return false;
    }
    const QString section = QStringLiteral("Skin");
    if (!ini.sectionExists(section)) {
        error = QStringLiteral("皮肤文件%1没有[Skin]节").arg(filePath);
        return false;
    }
    const StandardLook &standard = captureStandardLook();
    skin.styleName = ini.readString(section, QStringLiteral("Style"));
    if (skin.styleName.isEmpty()) {
        skin.styleName = standard.styleName;
    } else if (!QStyleFactory::keys().contains(skin.styleName, Qt::CaseInsensitive)) {
        error = QStringLiteral("皮肤文件%1的风格%2不存在").arg(filePath, skin.styleName);
        return false;
    }
    skin.styleSheet = ini.readString(section, QStringLiteral("StyleSheet"));

    skin.palette = standard.palette;
    const QString colours = QStringLiteral("Palette");
    const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
    for (const QString &key : ini.keys(colours)) {
        // Keys of an INI file are matched without regard to case, the roles' names as well.
        int role = -1;
        for (int i = 0; i < roles.keyCount(); ++i)
            if (key.compare(QLatin1String(roles.key(i)), Qt::CaseInsensitive) == 0)
                role = roles.value(i);
        const QColor colour = QColor::fromString(ini.readString(colours, key));
        if (role < 0 || role == QPalette::NColorRoles || !colour.isValid()) {
            error =
                QStringLiteral("皮肤文件%1的颜色%2=%3无效").arg(filePath, key, ini.readString(colours, key));
            return false;
        }
        skin.palette.setColor(QPalette::ColorRole(role), colour);
    }
    return true;
}

bool activate(const QString &filePath)
{
    Skin skin;
    QString error;
    if (!read(filePath, skin, error)) {
        qCWarning(lcSkin).noquote() << error;
        deactivate();
        return false;
    }
    applyLook(skin.styleName, skin.palette, skin.styleSheet);
    activePath() = filePath;
    return true;
}

void deactivate()
{
    const StandardLook &look = captureStandardLook();
    applyLook(look.styleName, look.palette, look.styleSheet);
    activePath().clear();
}

QString activeFile()
{
    return activePath();
}

QString styleName()
{
    return appliedStyle().isEmpty() ? styleKey() : appliedStyle();
}

} // namespace ApplicationSkin
