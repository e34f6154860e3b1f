// The saved-pages file; numbers big-endian, doubles as IEEE 754 in 8 bytes:
//
//   mark        the 13 bytes "OSTREL-PAGES\n"
//   version     quint32, 1; a reader refuses any other
//   title       TEXT
//   paper       double width, double height (millimetres), quint8 orientation (0 portrait,
//               1 landscape), double left, top, right, bottom margin (units)
//   styles      quint32 count, then per style: TEXT family, double point size, quint8 flags
//               (1 bold, 2 italic, 4 underline, 8 strike-out, 16 word wrap, 32 clip, 64 ellipsis),
//               quint32 colour (#AARRGGBB), quint32 alignment (Qt::Alignment)
//   pages       quint32 count, then per page quint32 item count and the items
//   item        quint8 kind and its fields:
//               1 text     RECT, TEXT, quint32 style index
//               2 line     double x1, y1, x2, y2, PEN
//               3 box      RECT, PEN, quint32 edges (Qt::Edges), quint8 filled, quint32 fill colour
//               4 image    RECT, BYTES (PNG; empty for an empty image), quint8 keep aspect ratio
//               5 bar code RECT, quint8 type (0 Code 128, 1 Code 39, 2 EAN-13, 3 QR), TEXT data,
//                          quint8 show text, quint32 style index, quint32 colour
//   RECT        double x, y, width, height (units)
//   PEN         double width, quint8 style (0 none, 1 solid, 2 dash, 3 dot, 4 dash-dot,
//               5 dash-dot-dot), quint32 colour
//   TEXT        BYTES of UTF-8
//   BYTES       quint32 length, then the bytes
//
// Positions and sizes are units (tenths of a millimetre). Bar codes are stored by their data and
// encoded again when read.

#include "ReportPagesFile.h"
#include "DatabaseFiles.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Every file begins with these 13 bytes; fromBytes checks them before anything else, and the
// Reader starts just past them.
const QByteArray Mark = QByteArrayLiteral("OSTREL-PAGES\n");
// Written into every file; fromBytes accepts only a file that carries exactly this number.
constexpr quint32 Version = 1;
constexpr double MaxCoordinate = 1e7; // units: a kilometre
// The highest pen code in the layout (dash-dot-dot); the writer's fallback and the reader's range
// check both use it.
constexpr int MaxPenStyle = 5;

// The tag written before each item's fields; readItem refuses any other value.
enum ItemKind : quint8 { TextKind = 1, LineKind = 2, BoxKind = 3, ImageKind = 4, BarcodeKind = 5 };

// Bits of a style's flags byte; together they make 127, the largest flags value the reader
// accepts.
enum StyleFlag : quint8 {
    Bold = 1,
    Italic = 2,
    Underline = 4,
    StrikeOut = 8,
    WordWrap = 16,
    Clip = 32,
    Ellipsis = 64
};

// Every format fault except a bad mark or version ends here, as a ReportPagesError whose message
// puts a common prefix before the given detail.
[[noreturn]] void refuse(const QString &what)
{
    throw ReportPagesError(QStringLiteral("不是有效的报表文件：%1").arg(what));
}

// --- writing ---------------------------------------------------------------------------------------

// Big-endian numbers and length-prefixed bytes appended to a buffer that grows by doubling; finish()
// cuts it to what was written.
class Writer
{
public:
    // Writing starts at the array's current end, so a writer made after the mark was appended
    // keeps those 13 bytes in front.
    explicit Writer(QByteArray &out) : m_out(out), m_size(out.size()) {}

    void raw(const void *data, qsizetype n)
    {
        // Growth example: an empty array receiving 4 bytes becomes 4100 bytes long, and later
        // growth at least doubles it; the array therefore runs ahead of m_size until finish().
        if (m_size + n > m_out.size())
            m_out.resize(std::max<qsizetype>(m_out.size() * 2, m_size + n + 4096));
        std::memcpy(m_out.data() + m_size, data, size_t(n));
        m_size += n;
    }
    // Must be called once writing is done, or the array keeps the zero-filled tail left by growth.
    void finish() { m_out.truncate(m_size); }

    void u8(quint8 v) { raw(&v, 1); }
    void u32(quint32 v)
    {
        const quint32 be = qToBigEndian(v);
        raw(&be, 4);
    }
    // The double's bits are copied into a 64-bit integer and swapped as one, giving the 8 IEEE 754
    // bytes in big-endian order on any host.
    void real(double v)
    {
        quint64 bits = 0;
        std::memcpy(&bits, &v, 8);
        const quint64 be = qToBigEndian(bits);
        raw(&be, 8);
    }
    void bytes(const QByteArray &data)
    {
        // The length goes first as a quint32, which Reader::bytes reads back before taking the
        // bytes.
        u32(quint32(data.size()));
        raw(data.constData(), data.size());
    }
    void text(const QString &value) { bytes(value.toUtf8()); }
    void rect(const QRectF &r)
    {
        real(r.x());
        real(r.y());
        real(r.width());
        real(r.height());
    }
    // rgba() keeps alpha, so a colour is stored as #AARRGGBB in one quint32.
    void color(const QColor &c) { u32(c.rgba()); }
    void pen(const LinePen &pen)
    {
        real(pen.width);
        // A style past 5, such as Qt::CustomDashLine, is written as solid, so every written pen
        // passes the reader's check of styles 0 to 5.
        u8(quint8(pen.style <= MaxPenStyle ? pen.style : Qt::SolidLine));
        color(pen.color);
    }
    void style(const TextStyle &s)
    {
        quint8 flags = 0;
        flags |= s.bold ? Bold : 0;
        flags |= s.italic ? Italic : 0;
        flags |= s.underline ? Underline : 0;
        flags |= s.strikeOut ? StrikeOut : 0;
        flags |= s.wordWrap ? WordWrap : 0;
        flags |= s.clip ? Clip : 0;
        flags |= s.ellipsis ? Ellipsis : 0;
        text(s.family);
        real(s.pointSize);
        u8(flags);
        color(s.color);
        // Stored as the flags' integer; the reader refuses any bit outside the horizontal and
        // vertical masks.
        u32(quint32(s.alignment.toInt()));
    }

private:
    QByteArray &m_out;
    qsizetype m_size;
};

// Two styles share one table entry only when every stored field matches; any difference gives a
// separate index.
bool sameStyle(const TextStyle &a, const TextStyle &b)
{
    return a.pointSize == b.pointSize && a.bold == b.bold && a.italic == b.italic &&
           a.underline == b.underline && a.strikeOut == b.strikeOut && a.color == b.color &&
           a.alignment == b.alignment && a.wordWrap == b.wordWrap && a.clip == b.clip &&
           a.ellipsis == b.ellipsis && a.family == b.family;
}

// The distinct text styles of a document, in the order first met (a document has a handful).
class StyleTable
{
public:
    // Consecutive items in the same style hit the cached m_last without a scan; otherwise a linear
    // search, and an unseen style is appended and gets the next index.
    quint32 indexOf(const TextStyle &style)
    {
        // m_last starts at 0 on an empty list, so the size test must come first to keep at() in
        // range.
        if (m_last < m_styles.size() && sameStyle(m_styles.at(m_last), style))
            return quint32(m_last);
        for (qsizetype i = 0; i < m_styles.size(); ++i) {
            if (sameStyle(m_styles.at(i), style)) {
                m_last = i;
                return quint32(i);
            }
        }
        m_styles.append(style);
        m_last = m_styles.size() - 1;
        return quint32(m_last);
    }
    const QList<TextStyle> &styles() const { return m_styles; }

private:
    QList<TextStyle> m_styles;
    qsizetype m_last = 0;
};

// A null image gives empty bytes, which the reader turns back into a null image; any other image
// is stored as PNG encoded in memory.
QByteArray imageBytes(const QImage &image)
{
    if (image.isNull())
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// --- reading ---------------------------------------------------------------------------------------

// Reads the values back with a check of every one: nothing beyond the end, every number in range.
class Reader
{
public:
    // from is the offset just past the mark; every read then moves m_pos forward.
    Reader(const QByteArray &bytes, qsizetype from)
        : m_data(reinterpret_cast<const uchar *>(bytes.constData())), m_size(bytes.size()), m_pos(from)
    {
    }

    qint64 left() const { return m_size - m_pos; }

    const uchar *take(qsizetype n)
    {
        // Comparing n with the bytes remaining, rather than adding n to m_pos, means a huge n
        // cannot wrap past m_size.
        if (n > m_size - m_pos)
            refuse(QStringLiteral("文件不完整"));
        const uchar *at = m_data + m_pos;
        m_pos += n;
        return at;
    }
    quint8 u8() { return *take(1); }
    quint32 u32() { return qFromBigEndian<quint32>(take(4)); }
    double real(double min, double max, const char *what)
    {
        const quint64 bits = qFromBigEndian<quint64>(take(8));
        double v = 0;
        std::memcpy(&v, &bits, 8);
        // isfinite is needed because NaN fails both comparisons, so a range test alone would let
        // it through.
        if (!std::isfinite(v) || v < min || v > max)
            refuse(QStringLiteral("%1超出范围").arg(QLatin1String(what)));
        return v;
    }
    double coordinate() { return real(-MaxCoordinate, MaxCoordinate, "坐标"); }
    // A count of things each at least minBytes long: never more than the bytes left allow.
    quint32 count(qint64 minBytes, const char *what)
    {
        const quint32 n = u32();
        // Example: a claim of 1,000,000 styles of at least 21 bytes needs 21,000,000 bytes still
        // to come; a shorter remainder is refused before any reserve or loop runs on the number.
        if (qint64(n) * minBytes > left())
            refuse(QStringLiteral("%1数目不对").arg(QLatin1String(what)));
        return n;
    }
    QByteArrayView bytes()
    {
        const quint32 n = u32();
        if (qint64(n) > left())
            refuse(QStringLiteral("长度不对"));
        // The view points into the caller's array and stays valid only while that array lives.
        return QByteArrayView(take(qsizetype(n)), qsizetype(n));
    }
    QString text()
    {
        // A decoding error refuses the file instead of letting replacement characters through.
        const QString value = m_decoder.decode(bytes());
        if (m_decoder.hasError())
            refuse(QStringLiteral("文字不是UTF-8"));
        return value;
    }
    QRectF rect()
    {
        const double x = coordinate();
        const double y = coordinate();
        const double w = real(0, MaxCoordinate, "宽度");
        const double h = real(0, MaxCoordinate, "高度");
        return QRectF(x, y, w, h);
    }
    QColor color() { return QColor::fromRgba(u32()); }
    LinePen pen()
    {
        LinePen p;
        // The width must be finite and between 0 and 1000.
        p.width = real(0, 1000, "线宽");
        const quint8 style = u8();
        if (style > MaxPenStyle)
            refuse(QStringLiteral("线型%1无效").arg(style));
        // Codes 0 to 5 match Qt::PenStyle values NoPen through DashDotDotLine, so the cast maps
        // them directly.
        p.style = Qt::PenStyle(style);
        p.color = color();
        return p;
    }
    TextStyle style()
    {
        TextStyle s;
        s.family = text();
        s.pointSize = real(0.5, 1000, "字号");
        const quint8 flags = u8();
        // 127 is all seven bits set; a larger value must carry an unknown bit.
        if (flags > (Bold | Italic | Underline | StrikeOut | WordWrap | Clip | Ellipsis))
            refuse(QStringLiteral("字体标志无效"));
        s.bold = flags & Bold;
        s.italic = flags & Italic;
        s.underline = flags & Underline;
        s.strikeOut = flags & StrikeOut;
        s.wordWrap = flags & WordWrap;
        s.clip = flags & Clip;
        s.ellipsis = flags & Ellipsis;
        s.color = color();
        const quint32 alignment = u32();
        if (alignment & ~quint32(Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask))
            refuse(QStringLiteral("对齐方式无效"));
        s.alignment = Qt::Alignment(int(alignment));
        return s;
    }

private:
    const uchar *m_data;
    qsizetype m_size;
    qsizetype m_pos;
    QStringDecoder m_decoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
};

// A style index read from an item must fall inside the table read before the pages; otherwise the
// whole file is refused.
const TextStyle &styleAt(const QList<TextStyle> &styles, quint32 index)
{
    if (index >= quint32(styles.size()))
        refuse(QStringLiteral("字体序号%1无效").arg(index));
    return styles.at(qsizetype(index));
}

// Reads one item in the field order toBytes writes it, checks each value as it goes, and adds the
// item to page; an unknown tag refuses the file.
void readItem(Reader &r, const QList<TextStyle> &styles, ReportPage &page)
{
    switch (r.u8()) {
    case TextKind: {
        TextItem item;
        item.rect = r.rect();
        item.text = r.text();
        item.style = styleAt(styles, r.u32());
        page.add(std::move(item));
        return;
    }
    case LineKind: {
        LineItem item;
        const double x1 = r.coordinate();
        const double y1 = r.coordinate();
        const double x2 = r.coordinate();
        const double y2 = r.coordinate();
        item.from = QPointF(x1, y1);
        item.to = QPointF(x2, y2);
        item.pen = r.pen();
        page.add(item);
        return;
    }
    case BoxKind: {
        BoxItem item;
        item.rect = r.rect();
        item.border = r.pen();
        const quint32 edges = r.u32();
        if (edges & ~quint32(Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge))
            refuse(QStringLiteral("边框无效"));
        item.edges = Qt::Edges(int(edges));
        // The fill colour is read even when not filled, because the writer always stores its 4
        // bytes (0 for no fill) and the next item starts after them.
        const bool filled = r.u8() != 0;
        const QColor fill = r.color();
        if (filled)
            item.fill = fill;
        page.add(item);
        return;
    }
    case ImageKind: {
        ImageItem item;
        item.rect = r.rect();
        const QByteArrayView png = r.bytes();
        // Empty bytes leave the image null; any other bytes must decode as PNG.
        if (!png.isEmpty() && !item.image.loadFromData(png, "PNG"))
            refuse(QStringLiteral("图片无法读出"));
        item.keepAspectRatio = r.u8() != 0;
        page.add(std::move(item));
        return;
    }
    case BarcodeKind: {
        BarcodeItem item;
        item.rect = r.rect();
        const quint8 type = r.u8();
        if (type > quint8(BarcodeType::QrCode))
            refuse(QStringLiteral("条码类型%1无效").arg(type));
        const QString data = r.text();
        item.showText = r.u8() != 0;
        item.textStyle = styleAt(styles, r.u32());
        item.color = r.color();
        // The symbol is built again from type and data; data that will not encode refuses the
        // whole file.
        const BarcodeSymbol symbol = BarcodeSymbol::encode(BarcodeType(type), data);
        if (!symbol.isValid())
            refuse(QStringLiteral("条码“%1”无效").arg(data));
        item.symbol = std::make_shared<const BarcodeSymbol>(symbol);
        page.add(std::move(item));
        return;
    }
    default:
        refuse(QStringLiteral("不认识的页面内容"));
    }
}

} // namespace

// Items are written as they are met, while StyleTable gives each distinct style an index on first
// use.
QByteArray ReportPagesFile::toBytes(const ReportDocument &document)
{
    // Styles first: the pages refer to them by index.
    StyleTable styles;
    // The style table is complete only after every item has been walked, so the pages go to a
    // buffer of their own and the header, which holds the table, is written afterwards in front of
    // them.
    QByteArray pages;
    Writer w(pages);
    w.u32(quint32(document.pageCount()));
    for (int p = 0; p < document.pageCount(); ++p) {
        const ReportPage &page = document.page(p);
        w.u32(quint32(page.items().size()));
        for (const PageItem &any : page.items()) {
            if (const auto *text = std::get_if<TextItem>(&any)) {
                w.u8(TextKind);
                w.rect(text->rect);
                w.text(text->text);
                w.u32(styles.indexOf(text->style));
            } else if (const auto *line = std::get_if<LineItem>(&any)) {
                w.u8(LineKind);
                w.real(line->from.x());
                w.real(line->from.y());
                w.real(line->to.x());
                w.real(line->to.y());
                w.pen(line->pen);
            } else if (const auto *box = std::get_if<BoxItem>(&any)) {
                w.u8(BoxKind);
                w.rect(box->rect);
                w.pen(box->border);
                w.u32(quint32(box->edges.toInt()));
                w.u8(box->fill.isValid() ? 1 : 0);
                w.u32(box->fill.isValid() ? box->fill.rgba() : 0u);
            } else if (const auto *image = std::get_if<ImageItem>(&any)) {
                w.u8(ImageKind);
                w.rect(image->rect);
                w.bytes(imageBytes(image->image));
                w.u8(image->keepAspectRatio ? 1 : 0);
            } else if (const auto *barcode = std::get_if<BarcodeItem>(&any)) {
                w.u8(BarcodeKind);
                w.rect(barcode->rect);
                // A bar code without a symbol is written as Code 128 with empty data.
                w.u8(quint8(barcode->symbol ? barcode->symbol->type() : BarcodeType::Code128));
                w.text(barcode->symbol ? barcode->symbol->data() : QString());
                w.u8(barcode->showText ? 1 : 0);
                w.u32(styles.indexOf(barcode->textStyle));
                w.color(barcode->color);
            }
        }
    }
    w.finish();

    QByteArray result;
    // Room for the pages and some header, so the later appends seldom reallocate.
    result.reserve(pages.size() + 4096);
    result.append(Mark);
    Writer head(result);
    head.u32(Version);
    head.text(document.title());
    const PageSetup &setup = document.pageSetup();
    const QSizeF paper = setup.paper.size(QPageSize::Millimeter);
    head.real(paper.width());
    head.real(paper.height());
    head.u8(setup.orientation == QPageLayout::Landscape ? 1 : 0);
    head.real(setup.margins.left());
    head.real(setup.margins.top());
    head.real(setup.margins.right());
    head.real(setup.margins.bottom());
    // The count and entries come from the finished table, in index order, so every index written
    // with the pages points at the right entry.
    head.u32(quint32(styles.styles().size()));
    for (const TextStyle &style : styles.styles())
        head.style(style);
    head.finish();
    result.append(pages);
    return result;
}

// Reads the header, the style table, then the pages, checking everything; the first fault throws,
// so no partly read document is ever returned.
ReportDocument ReportPagesFile::fromBytes(const QByteArray &bytes)
{
    if (!bytes.startsWith(Mark))
        throw ReportPagesError(QStringLiteral("不是本系统的报表文件"));
    Reader r(bytes, Mark.size());

    const quint32 version = r.u32();
    if (version != Version)
        throw ReportPagesError(QStringLiteral("报表文件的版本%1不能读出").arg(version));
    ReportDocument document;
    document.setTitle(r.text());
    PageSetup setup;
    // The paper is stored in millimetres and converted to units with ReportUnits::perMm for the
    // custom paper.
    const double width = r.real(1, 10000, "纸张宽度");
    const double height = r.real(1, 10000, "纸张长度");
    setup.paper = PageSetup::customPaper(width * ReportUnits::perMm, height * ReportUnits::perMm);
    const quint8 orientation = r.u8();
    if (orientation > 1)
        refuse(QStringLiteral("纸张方向无效"));
    setup.orientation = orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait;
    const double left = r.real(0, MaxCoordinate, "页边距");
    const double top = r.real(0, MaxCoordinate, "页边距");
    const double right = r.real(0, MaxCoordinate, "页边距");
    const double bottom = r.real(0, MaxCoordinate, "页边距");
    setup.margins = QMarginsF(left, top, right, bottom);
    const QSizeF paper = setup.paperSize();
    // Example: on paper 2100 units wide, a left margin of 1000 and a right of 1100 leave no width
    // and are refused.
    if (left + right >= paper.width() || top + bottom >= paper.height())
        refuse(QStringLiteral("页边距大于纸张"));
    document.setPageSetup(setup);

    QList<TextStyle> styles;
    // The smallest possible style: an empty family's 4-byte length, an 8-byte point size, 1 flags
    // byte, 4 bytes of colour and 4 of alignment.
    const quint32 styleCount = r.count(4 + 8 + 1 + 4 + 4, "字体");
    styles.reserve(qsizetype(styleCount));
    for (quint32 i = 0; i < styleCount; ++i)
        styles.append(r.style());

    const quint32 pageCount = r.count(4, "页");
    for (quint32 p = 0; p < pageCount; ++p) {
        ReportPage &page = document.addPage();
        // The smallest possible item: a kind byte and four doubles, since every kind starts with a
        // RECT or four line coordinates.
        const quint32 items = r.count(1 + 4 * 8, "页面内容");
        for (quint32 i = 0; i < items; ++i)
            readItem(r, styles, page);
    }
    // Bytes left after the last page mean the file is not of this layout, so it is refused as
    // well.
    if (r.left() != 0)
        refuse(QStringLiteral("文件末尾有多余内容"));
    return document;
}

void ReportPagesFile::write(const ReportDocument &document, const QString &path)
{
    // A non-empty refusal from DatabaseFiles stops the write with that message before any bytes
    // are built.
    if (const QString refused = DatabaseFiles::refusal(path); !refused.isEmpty())
        throw ReportPagesError(refused);
    const QByteArray bytes = toBytes(document);
    // QSaveFile writes to a separate file and replaces path only on commit, so a failed write
    // leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportPagesError(QStringLiteral("无法写入%1：%2").arg(path, file.errorString()));
    // A short write is treated as a failure too; commit is skipped then and the old file stays.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw ReportPagesError(QStringLiteral("无法写入%1：%2").arg(path, file.errorString()));
}

ReportDocument ReportPagesFile::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportPagesError(QStringLiteral("无法打开%1：%2").arg(path, file.errorString()));
    // Checked before readAll, so an oversized file is never loaded into memory.
    if (file.size() > MaxFileSize)
        throw ReportPagesError(QStringLiteral("%1太大，不是本系统的报表文件").arg(path));
    return fromBytes(file.readAll());
}
