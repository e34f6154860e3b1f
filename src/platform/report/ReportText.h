#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;
class QTextLayout;
struct TextStyle;

// How a text is set in its box, the same way on screen, printer and PDF: laid out once in units, in
// lines 1.1 em apart (the line pitch of the Song faces the layouts were drawn for), aligned in the box
// horizontally and vertically, wrapped at words when asked, clipped to the box, and with "…" where
// the text is cut. A figure (digits with signs, separators, "%", a currency sign, a date's dots) is
// never wrapped or cut: where it is wider than a box that would cut it, it is set smaller to fit.
// "&" is literal and tabs are expanded.
class ReportText
{
public:
    ReportText(const QString &text, const TextStyle &style, const QRectF &rect);
    ~ReportText();
    ReportText(const ReportText &) = delete;
    ReportText &operator=(const ReportText &) = delete;

    void draw(QPainter *painter) const;

    int lineCount() const { return m_lineCount; }  // lines the whole text takes at the box's width
    int shownLineCount() const { return m_shown; } // lines drawn
    bool isCut() const { return m_cut; }           // part of the text is clipped or elided

    // A paint device of 254 dots per inch: one of its pixels is one unit, so fonts resolved for it
    // measure in units.
    static QPaintDevice *layoutDevice();
    static qreal lineHeight(const TextStyle &style);
    // Width and height of a text; with a width above 0 it is wrapped at words to that width.
    static QSizeF measure(const QString &text, const TextStyle &style, qreal width = 0);
    // The style that sets any text as a figure is set: on one line, and smaller where it is wider
    // than the width (a code or a name, which broken or cut would read as another).
    static TextStyle oneLineStyle(const QString &text, const TextStyle &style, qreal width);

private:
    QRectF m_rect;
    QFont m_font;
    QColor m_color;
    bool m_clip = false;
    bool m_cut = false;
    int m_lineCount = 0;
    int m_shown = 0;
    std::unique_ptr<QTextLayout> m_layout;
    std::vector<bool> m_replaced;                       // shown lines drawn cut, from m_elided
    std::vector<std::unique_ptr<QTextLayout>> m_elided; // lines cut with an ellipsis, set apart
    qreal m_width = 0;
};
