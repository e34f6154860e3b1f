#include "ReportFonts.h"

#include "PageModel.h"
#include "ReportText.h"

#include <mutex>

namespace {

const QStringList serifFaces = {
    QStringLiteral("宋体"),     QStringLiteral("SimSun"),   QStringLiteral("新宋体"),
    QStringLiteral("NSimSun"),  QStringLiteral("仿宋"),     QStringLiteral("仿宋_GB2312"),
    QStringLiteral("FangSong"), QStringLiteral("楷体"),     QStringLiteral("楷体_GB2312"),
    QStringLiteral("KaiTi"),    QStringLiteral("华文宋体"), QStringLiteral("STSong"),
    QStringLiteral("Times New Roman"), QStringLiteral("Times"),
};

const QStringList sansFaces = {
    QStringLiteral("黑体"),        QStringLiteral("SimHei"),          QStringLiteral("微软雅黑"),
    QStringLiteral("Microsoft YaHei"), QStringLiteral("幼圆"),         QStringLiteral("YouYuan"),
    QStringLiteral("华文细黑"),    QStringLiteral("STXihei"),         QStringLiteral("Arial"),
    QStringLiteral("Tahoma"),      QStringLiteral("Verdana"),         QStringLiteral("MS Sans Serif"),
    QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Segoe UI"), QStringLiteral("TrueType"),
};

const QStringList monoFaces = {
    QStringLiteral("Courier New"),
    QStringLiteral("Courier"),
    QStringLiteral("Fixedsys"),
};

} // namespace

void ReportFonts::install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const QStringList serif = {QStringLiteral("DejaVu Serif"), QStringLiteral("Noto Serif CJK SC")};
        const QStringList sans = {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")};
        const QStringList mono = {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Noto Sans Mono CJK SC")};
        for (const QString &face : serifFaces)
            QFont::insertSubstitutions(face, serif);
        for (const QString &face : sansFaces)
            QFont::insertSubstitutions(face, sans);
        for (const QString &face : monoFaces)
            QFont::insertSubstitutions(face, mono);
    });
}

QFont ReportFonts::font(const TextStyle &style)
{
    install();
    QFont font(style.family.isEmpty() ? TextStyle().family : style.family);
    font.setPointSizeF(style.pointSize > 0 ? style.pointSize : TextStyle().pointSize);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setStrikeOut(style.strikeOut);
    // Unhinted outlines give the same advances on screen, printer and PDF, so lines break alike.
    font.setHintingPreference(QFont::PreferNoHinting);
    return QFont(font, ReportText::layoutDevice());
}
