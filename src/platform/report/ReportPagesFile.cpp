// The saved-pages file, written with QDataStream (big-endian, Qt 6.0 encoding of numbers):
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

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QStringDecoder>

#include <cmath>

namespace {

const QByteArray Mark = QByteArrayLiteral("OSTREL-PAGES\n");
constexpr quint32 Version = 1;
constexpr double MaxCoordinate = 1e7; // units: a kilometre
constexpr int MaxPenStyle = 5;

enum ItemKind : quint8 { TextKind = 1, LineKind = 2, BoxKind = 3, ImageKind = 4, BarcodeKind = 5 };

enum StyleFlag : quint8 {
    Bold = 1,
    Italic = 2,
    Underline = 4,
    StrikeOut = 8,
    WordWrap = 16,
    Clip = 32,
    Ellipsis = 64
};

[[noreturn]] void refuse(const QString &what)
{
    throw ReportPagesError(QStringLiteral("不是有效的报表文件：%1").arg(what));
}

// --- writing ---------------------------------------------------------------------------------------

class Writer
{
public:
    explicit Writer(QDataStream &out) : m_out(out) {}

    void bytes(const QByteArray &data)
    {
        m_out << quint32(data.size());
        m_out.writeRawData(data.constData(), int(data.size()));
    }
    void text(const QString &value) { bytes(value.toUtf8()); }
    void rect(const QRectF &r) { m_out << r.x() << r.y() << r.width() << r.height(); }
    void pen(const LinePen &pen)
    {
        m_out << pen.width << quint8(pen.style <= MaxPenStyle ? pen.style : Qt::SolidLine) << pen.color.rgba();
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
        m_out << s.pointSize << flags << s.color.rgba() << quint32(s.alignment.toInt());
    }

private:
    QDataStream &m_out;
};

// The distinct text styles of a document, in the order first met.
class StyleTable
{
public:
    quint32 indexOf(const TextStyle &style)
    {
        QByteArray key;
        {
            QDataStream keyStream(&key, QIODevice::WriteOnly);
            Writer(keyStream).style(style);
        }
        const auto it = m_index.constFind(key);
        if (it != m_index.constEnd())
            return it.value();
        const quint32 index = quint32(m_styles.size());
        m_index.insert(key, index);
        m_styles.append(style);
        return index;
    }
    const QList<TextStyle> &styles() const { return m_styles; }

private:
    QHash<QByteArray, quint32> m_index;
    QList<TextStyle> m_styles;
};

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

class Reader
{
public:
    explicit Reader(QDataStream &in, qint64 size) : m_in(in), m_size(size) {}

    qint64 left() const { return m_size - m_in.device()->pos(); }

    void check()
    {
        if (m_in.status() != QDataStream::Ok)
            refuse(QStringLiteral("文件不完整"));
    }
    quint8 u8()
    {
        quint8 v = 0;
        m_in >> v;
        check();
        return v;
    }
    quint32 u32()
    {
        quint32 v = 0;
        m_in >> v;
        check();
        return v;
    }
    double real(double min, double max, const char *what)
    {
        double v = 0;
        m_in >> v;
        check();
        if (!std::isfinite(v) || v < min || v > max)
            refuse(QStringLiteral("%1超出范围").arg(QLatin1String(what)));
        return v;
    }
    double coordinate() { return real(-MaxCoordinate, MaxCoordinate, "坐标"); }
    // A count of things each at least minBytes long: never more than the bytes left allow.
    quint32 count(qint64 minBytes, const char *what)
    {
        const quint32 n = u32();
        if (qint64(n) * minBytes > left())
            refuse(QStringLiteral("%1数目不对").arg(QLatin1String(what)));
        return n;
    }
    QByteArray bytes()
    {
        const quint32 n = u32();
        if (qint64(n) > left())
            refuse(QStringLiteral("长度不对"));
        QByteArray data(qsizetype(n), Qt::Uninitialized);
        if (n > 0 && m_in.readRawData(data.data(), int(n)) != int(n))
            refuse(QStringLiteral("文件不完整"));
        return data;
    }
    QString text()
    {
        const QByteArray data = bytes();
        auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString value = decoder.decode(data);
        if (decoder.hasError())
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
        p.width = real(0, 1000, "线宽");
        const quint8 style = u8();
        if (style > MaxPenStyle)
            refuse(QStringLiteral("线型%1无效").arg(style));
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
    QDataStream &m_in;
    qint64 m_size;
};

const TextStyle &styleAt(const QList<TextStyle> &styles, quint32 index)
{
    if (index >= quint32(styles.size()))
        refuse(QStringLiteral("字体序号%1无效").arg(index));
    return styles.at(qsizetype(index));
}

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
        const QByteArray png = r.bytes();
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

QByteArray ReportPagesFile::toBytes(const ReportDocument &document)
{
    // Styles first: the pages refer to them by index.
    StyleTable styles;
    QByteArray pages;
    {
        QDataStream out(&pages, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        Writer w(out);
        out << quint32(document.pageCount());
        for (int p = 0; p < document.pageCount(); ++p) {
            const ReportPage &page = document.page(p);
            out << quint32(page.items().size());
            for (const PageItem &any : page.items()) {
                if (const auto *text = std::get_if<TextItem>(&any)) {
                    out << quint8(TextKind);
                    w.rect(text->rect);
                    w.text(text->text);
                    out << styles.indexOf(text->style);
                } else if (const auto *line = std::get_if<LineItem>(&any)) {
                    out << quint8(LineKind) << line->from.x() << line->from.y() << line->to.x() << line->to.y();
                    w.pen(line->pen);
                } else if (const auto *box = std::get_if<BoxItem>(&any)) {
                    out << quint8(BoxKind);
                    w.rect(box->rect);
                    w.pen(box->border);
                    out << quint32(box->edges.toInt()) << quint8(box->fill.isValid() ? 1 : 0)
                        << (box->fill.isValid() ? box->fill.rgba() : 0u);
                } else if (const auto *image = std::get_if<ImageItem>(&any)) {
                    out << quint8(ImageKind);
                    w.rect(image->rect);
                    w.bytes(imageBytes(image->image));
                    out << quint8(image->keepAspectRatio ? 1 : 0);
                } else if (const auto *barcode = std::get_if<BarcodeItem>(&any)) {
                    out << quint8(BarcodeKind);
                    w.rect(barcode->rect);
                    out << quint8(barcode->symbol ? barcode->symbol->type() : BarcodeType::Code128);
                    w.text(barcode->symbol ? barcode->symbol->data() : QString());
                    out << quint8(barcode->showText ? 1 : 0) << styles.indexOf(barcode->textStyle)
                        << barcode->color.rgba();
                }
            }
        }
    }

    QByteArray result;
    QDataStream out(&result, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    Writer w(out);
    out.writeRawData(Mark.constData(), int(Mark.size()));
    out << Version;
    w.text(document.title());
    const PageSetup &setup = document.pageSetup();
    const QSizeF paper = setup.paper.size(QPageSize::Millimeter);
    out << paper.width() << paper.height() << quint8(setup.orientation == QPageLayout::Landscape ? 1 : 0)
        << setup.margins.left() << setup.margins.top() << setup.margins.right() << setup.margins.bottom();
    out << quint32(styles.styles().size());
    for (const TextStyle &style : styles.styles())
        w.style(style);
    out.writeRawData(pages.constData(), int(pages.size()));
    return result;
}

ReportDocument ReportPagesFile::fromBytes(const QByteArray &bytes)
{
    if (!bytes.startsWith(Mark))
        throw ReportPagesError(QStringLiteral("不是本系统的报表文件"));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(Mark.size());
    QDataStream in(&buffer);
    in.setVersion(QDataStream::Qt_6_0);
    Reader r(in, bytes.size());

    const quint32 version = r.u32();
    if (version != Version)
        throw ReportPagesError(QStringLiteral("报表文件的版本%1不能读出").arg(version));
    ReportDocument document;
    document.setTitle(r.text());
    PageSetup setup;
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
    if (left + right >= paper.width() || top + bottom >= paper.height())
        refuse(QStringLiteral("页边距大于纸张"));
    document.setPageSetup(setup);

    QList<TextStyle> styles;
    const quint32 styleCount = r.count(4 + 8 + 1 + 4 + 4, "字体");
    styles.reserve(qsizetype(styleCount));
    for (quint32 i = 0; i < styleCount; ++i)
        styles.append(r.style());

    const quint32 pageCount = r.count(4, "页");
    for (quint32 p = 0; p < pageCount; ++p) {
        ReportPage &page = document.addPage();
        const quint32 items = r.count(1 + 4 * 8, "页面内容");
        for (quint32 i = 0; i < items; ++i)
            readItem(r, styles, page);
    }
    if (r.left() != 0)
        refuse(QStringLiteral("文件末尾有多余内容"));
    return document;
}

void ReportPagesFile::write(const ReportDocument &document, const QString &path)
{
    const QByteArray bytes = toBytes(document);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportPagesError(QStringLiteral("无法写入%1：%2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw ReportPagesError(QStringLiteral("无法写入%1：%2").arg(path, file.errorString()));
}

ReportDocument ReportPagesFile::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportPagesError(QStringLiteral("无法打开%1：%2").arg(path, file.errorString()));
    if (file.size() > MaxFileSize)
        throw ReportPagesError(QStringLiteral("%1太大，不是本系统的报表文件").arg(path));
    return fromBytes(file.readAll());
}
