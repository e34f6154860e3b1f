/*
 * Maps the Windows face names that layouts use onto DejaVu and Noto CJK families through QFont
 * substitutions, then builds fonts from text styles. install registers the substitutions once per
 * process, and font calls it first, so every font made here resolves through them. Each list gives
 * the DejaVu family before the Noto one.
 */
#include "ReportFonts.h"

#include "PageModel.h"
#include "ReportText.h"

#include <mutex>

namespace {

// Face names of the layouts, by the look they ask for.
const QString serifFaces =
    QStringLiteral("宋体|SimSun|新宋体|NSimSun|仿宋|仿宋_GB2312|FangSong|楷体|楷体_GB2312|KaiTi|"
                   "华文宋体|STSong|Times New Roman|Times");
const QString sansFaces =
    QStringLiteral("黑体|SimHei|微软雅黑|Microsoft YaHei|幼圆|YouYuan|华文细黑|STXihei|Arial|"
                   "Tahoma|Verdana|MS Sans Serif|Microsoft Sans Serif|Segoe UI|TrueType");
const QString monoFaces = QStringLiteral("Courier New|Courier|Fixedsys");

// Every name in the bar-separated list gets the same substitutes, in the same order.
void substitute(const QString &faces, const QStringList &by)
{
    for (const QString &face : faces.split(QLatin1Char('|')))
        QFont::insertSubstitutions(face, by);
}

} // namespace

void ReportFonts::install()
{
    static std::once_flag once;
    // call_once keeps registration to a single run, even when several threads call install, and
    // makes later calls cheap.
    std::call_once(once, [] {
        const QStringList serif = {QStringLiteral("DejaVu Serif"), QStringLiteral("Noto Serif CJK SC")};
        const QStringList sans = {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")};
        const QStringList mono = {QStringLiteral("DejaVu Sans Mono"),
                                  QStringLiteral("Noto Sans Mono CJK SC")};
        substitute(serifFaces, serif);
        substitute(sansFaces, sans);
        substitute(monoFaces, mono);
    });
}

QFont ReportFonts::font(const TextStyle &style)
{
    install();
    // An empty family or a size that is not positive falls back to the default TextStyle's value.
    QFont font(style.family.isEmpty() ? TextStyle().family : style.family);
    font.setPointSizeF(style.pointSize > 0 ? style.pointSize : TextStyle().pointSize);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setStrikeOut(style.strikeOut);
    // Unhinted outlines give the same advances on screen, printer and PDF, so lines break alike.
    font.setHintingPreference(QFont::PreferNoHinting);
    // Resolved against the layout device, so the font's metrics come out in layout units.
    return QFont(font, ReportText::layoutDevice());
}
