#include "ReportText.h"

#include "PageModel.h"
#include "ReportFonts.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {

constexpr qreal lineSpacing = 1.1; // line pitch in ems
constexpr qreal ascentInEm = 0.88; // baseline below the top of the em box (the ideographic ascent)
constexpr qreal tolerance = 0.01;  // units; rounding in advances must not cut a line that fits

qreal emOf(const TextStyle &style)
{
    return ReportUnits::fromPoints(style.pointSize > 0 ? style.pointSize : TextStyle().pointSize);
}

// A figure: an amount, a quantity, a percentage or a date in digits, and nothing else. Cut at its
// box's edge it would read as another figure ("…9,988,112.98" for 19,999,988,112.98), and broken
// over two lines as two figures.
bool isFigure(const QString &text)
{
    bool digit = false;
    for (const QChar c : text) {
        if (c.isDigit())
            digit = true;
        else if (!QStringLiteral(" ,.+-%/:\u00a5\uffe5$").contains(c))
            return false;
    }
    return digit;
}

qreal naturalWidth(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font, ReportText::layoutDevice());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    return line.isValid() ? line.naturalTextWidth() : 0;
}

// A style that sets the text on one line and, where a box of that width would cut it, smaller until
// it fits the box's width: it prints whole, never cut.
TextStyle oneLine(const QString &text, const TextStyle &style, qreal width)
{
    TextStyle fitted = style;
    fitted.wordWrap = false;
    if (!(style.clip || style.ellipsis) || width <= 0)
        return fitted;
    if (fitted.pointSize <= 0)
        fitted.pointSize = TextStyle().pointSize;
    // Advances do not shrink quite in proportion to the size: a step or two more may be needed.
    for (int step = 0; step < 8; ++step) {
        const qreal natural = naturalWidth(text, ReportFonts::font(fitted));
        if (natural <= width + tolerance)
            break;
        fitted.pointSize *= qMin<qreal>(width / natural, 0.99);
    }
    return fitted;
}

// The style a text is set in: as given, except that a figure stays on one line, smaller where its
// box would cut it.
TextStyle fittedStyle(const QString &text, const TextStyle &style, qreal width)
{
    return isFigure(text) ? oneLine(text, style, width) : style;
}

QTextOption optionFor(const TextStyle &style, bool wrap)
{
    QTextOption option(style.alignment & Qt::AlignHorizontal_Mask);
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    return option;
}

// One line's layout of a text, width set for the alignment.
std::unique_ptr<QTextLayout> singleLine(const QString &text, const QFont &font, const TextStyle &style,
                                        qreal width)
{
    auto layout = std::make_unique<QTextLayout>(text, font, ReportText::layoutDevice());
    layout->setTextOption(optionFor(style, false));
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid())
        line.setLineWidth(width);
    layout->endLayout();
    return layout;
}

} // namespace

QPaintDevice *ReportText::layoutDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(10000); // 254 dots per inch
        image.setDotsPerMeterY(10000);
        return image;
    }();
    return &device;
}

qreal ReportText::lineHeight(const TextStyle &style)
{
    return emOf(style) * lineSpacing;
}

TextStyle ReportText::oneLineStyle(const QString &text, const TextStyle &style, qreal width)
{
    return oneLine(text, style, width);
}

QSizeF ReportText::measure(const QString &text, const TextStyle &style, qreal width)
{
    TextStyle free = style;
    free.wordWrap = width > 0;
    free.clip = false;
    free.ellipsis = false;
    const qreal boxWidth = width > 0 ? width : 1e7;
    ReportText set(text, free, QRectF(0, 0, boxWidth, 1e7));
    qreal widest = 0;
    for (int i = 0; i < set.m_layout->lineCount(); ++i)
        widest = qMax(widest, set.m_layout->lineAt(i).naturalTextWidth());
    return QSizeF(widest, set.m_lineCount * lineHeight(style));
}

ReportText::ReportText(const QString &text, const TextStyle &givenStyle, const QRectF &rect)
    : m_rect(rect), m_color(givenStyle.color), m_clip(givenStyle.clip), m_width(qMax<qreal>(rect.width(), 0))
{
    QString flat = text;
    flat.remove(QLatin1Char('\r'));
    flat.replace(QLatin1Char('\n'), QChar::LineSeparator);
    const TextStyle style = fittedStyle(flat, givenStyle, m_width);
    m_font = ReportFonts::font(style);

    m_layout = std::make_unique<QTextLayout>(flat, m_font, layoutDevice());
    m_layout->setTextOption(optionFor(style, style.wordWrap));
    m_layout->beginLayout();
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine())
        line.setLineWidth(m_width);
    m_layout->endLayout();
    m_lineCount = m_layout->lineCount();

    const qreal em = emOf(style);
    const qreal pitch = em * lineSpacing;
    // With an ellipsis only whole lines show; a clipped text shows what falls in the box.
    int shown = m_lineCount;
    if (style.ellipsis)
        shown = qMin(m_lineCount, qMax(1, int(std::floor((rect.height() + tolerance) / pitch))));
    m_shown = shown;

    const qreal blockHeight = shown * pitch;
    qreal top = rect.top();
    if (style.alignment & Qt::AlignBottom)
        top = rect.bottom() - blockHeight;
    else if (style.alignment & Qt::AlignVCenter)
        top = rect.top() + (rect.height() - blockHeight) / 2;

    m_cut = blockHeight > rect.height() + tolerance || shown < m_lineCount;
    m_replaced.assign(size_t(shown), false);
    for (int i = 0; i < shown; ++i) {
        QTextLine line = m_layout->lineAt(i);
        const qreal baseline = top + i * pitch + (pitch - em) / 2 + ascentInEm * em;
        line.setPosition(QPointF(0, baseline - line.ascent()));
        const bool tooWide = line.naturalTextWidth() > m_width + tolerance;
        m_cut = m_cut || tooWide;
        const bool lastShown = i == shown - 1 && shown < m_lineCount;
        if (!style.ellipsis || (!tooWide && !lastShown))
            continue;
        // The rest of the text from this line on, cut to the box with "…".
        QString rest = flat.mid(line.textStart(), lastShown ? -1 : line.textLength());
        rest.replace(QChar::LineSeparator, QLatin1Char(' '));
        const QString elided =
            QFontMetricsF(m_font, layoutDevice()).elidedText(rest, Qt::ElideRight, m_width);
        auto cut = singleLine(elided.isEmpty() ? QStringLiteral("…") : elided, m_font, style, m_width);
        QTextLine cutLine = cut->lineAt(0);
        cutLine.setPosition(QPointF(0, baseline - cutLine.ascent()));
        m_elided.push_back(std::move(cut));
        m_replaced[size_t(i)] = true;
    }
}

ReportText::~ReportText() = default;

void ReportText::draw(QPainter *painter) const
{
    if (m_clip && (m_rect.width() <= 0 || m_rect.height() <= 0))
        return;
    painter->save();
    painter->setPen(m_color);
    if (m_clip && m_cut)
        painter->setClipRect(m_rect, Qt::IntersectClip);
    const QPointF origin(m_rect.left(), 0);
    for (int i = 0; i < m_shown; ++i) {
        if (!m_replaced[size_t(i)])
            m_layout->lineAt(i).draw(painter, origin);
    }
    for (const auto &cut : m_elided)
        cut->lineAt(0).draw(painter, origin);
    painter->restore();
}
