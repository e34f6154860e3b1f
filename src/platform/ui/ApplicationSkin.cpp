#include "ApplicationSkin.h"

#include "FieldColours.h"
#include "IniFile.h"

#include <QApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMetaEnum>
#include <QStyle>
#include <QStyleFactory>
#include <algorithm>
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

QColor mixed(const QColor &from, const QColor &to, double t)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t));
}

// The least contrast of the colour with any of the backgrounds.
double leastContrast(const QColor &colour, const QList<QColor> &backgrounds)
{
    double least = 21;
    for (const QColor &background : backgrounds)
        least = std::min(least, FieldColours::contrast(colour, background));
    return least;
}

// The colour moved from `moving` towards `extreme` until it stands out from every one of the
// backgrounds by `ratio`, or as far as it goes.
QColor movedUntil(const QColor &moving, const QColor &extreme, const QList<QColor> &backgrounds, double ratio)
{
    QColor moved = moving;
    for (int step = 1; step <= 20 && leastContrast(moved, backgrounds) < ratio; ++step)
        moved = mixed(moving, extreme, step / 20.0);
    return moved;
}

// The colour moved from `moving` towards black or white (whichever stands out more from `fixed`)
// until it stands out from `fixed` by `ratio`, or as far as it goes.
QColor standingOut(const QColor &fixed, const QColor &moving, double ratio)
{
    return movedUntil(moving, FieldColours::readableOn(fixed), {fixed}, ratio);
}

// The text moved towards its background as far as it still stands out by `ratio` from each of the
// backgrounds it is drawn on.
QColor fadedTowards(const QColor &text, const QColor &background, const QList<QColor> &under, double ratio)
{
    if (leastContrast(text, under) < ratio)
        return text;
    double lo = 0; // stands out enough
    double hi = 1; // the background itself
    for (int i = 0; i < 16; ++i) {
        const double t = (lo + hi) / 2;
        (leastContrast(mixed(text, background, t), under) >= ratio ? lo : hi) = t;
    }
    return mixed(text, background, lo);
}

// The colours a button is drawn in: the styles shade it, a gradient up to about a quarter lighter
// than its colour (more on a dark one) and an edge a little darker.
QList<QColor> buttonShades(const QColor &button)
{
    return {button, button.lighter(130), button.darker(110)};
}

// What a control's own text is drawn on: a caption on the window, a field's text on the field
// (every other line of a grid too), a button's caption on the button's shades or, a flat one's,
// on the window.
struct OwnText
{
    QPalette::ColorRole text;
    QPalette::ColorRole background; // the one a disabled text fades towards
};
const OwnText kOwnTexts[] = {{QPalette::WindowText, QPalette::Window},
                             {QPalette::Text, QPalette::Base},
                             {QPalette::ButtonText, QPalette::Button}};

QList<QColor> drawnOn(const QPalette &palette, QPalette::ColorGroup group, QPalette::ColorRole text)
{
    switch (text) {
    case QPalette::Text:
        return {palette.color(group, QPalette::Base), palette.color(group, QPalette::AlternateBase)};
    case QPalette::ButtonText:
        return buttonShades(palette.color(group, QPalette::Button)) << palette.color(group, QPalette::Window);
    default:
        return {palette.color(group, QPalette::Window)};
    }
}

// Every text of the look stands out from its background by 4.5:1, disabled fields and captions
// too (their content is still read) and the selected row's: where a pair falls short, the text
// (for the selection, its background) is moved towards black or white until it does, with a
// little to spare for the shading styles give a selection or a pressed button.
//
// A disabled control looks disabled: a caption's, a field's and a button's text of the disabled
// group is the enabled one faded towards its background until it stands out just readably, and
// the enabled one stands out half as much again, moved towards black or white where the look gives
// less (a button's colour moved away from its caption where that does not do). A skin names one
// colour for all three groups, so without this a disabled 保存 would look as the enabled 增加
// beside it.
QPalette readable(QPalette palette)
{
    constexpr double kReadable = 5.0;
    constexpr double kEnabled = kReadable * 1.5;
    for (const OwnText &own : kOwnTexts) {
        const QColor background = palette.color(QPalette::Active, own.background);
        const QColor text =
            movedUntil(palette.color(QPalette::Active, own.text), FieldColours::readableOn(background),
                       drawnOn(palette, QPalette::Active, own.text), kEnabled);
        for (const auto group : {QPalette::Active, QPalette::Inactive})
            palette.setColor(group, own.text, text);
        if (own.text == QPalette::ButtonText &&
            leastContrast(text, drawnOn(palette, QPalette::Active, own.text)) < kEnabled) {
            QColor button = background;
            const QColor away = FieldColours::readableOn(text);
            for (int step = 1; step <= 20 && leastContrast(text, buttonShades(button)) < kEnabled; ++step)
                button = mixed(background, away, step / 20.0);
            for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                palette.setColor(group, QPalette::Button, button);
        }
    }
    for (const OwnText &own : kOwnTexts)
        palette.setColor(QPalette::Disabled, own.text,
                         fadedTowards(palette.color(QPalette::Active, own.text),
                                      palette.color(QPalette::Disabled, own.background),
                                      drawnOn(palette, QPalette::Disabled, own.text), kReadable));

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
            if (FieldColours::contrast(fixed, moving) < kReadable)
                palette.setColor(group, pair.moveBackground ? pair.background : pair.text,
                                 standingOut(fixed, moving, kReadable));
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
