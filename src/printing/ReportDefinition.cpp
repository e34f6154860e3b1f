/*
 * Parses a line-based report definition into a page setup, bands and their items, and renders it
 * against query rows through BandedReport. load and fromBytes bound the size and require UTF-8;
 * parse then reads one line at a time, with page keywords allowed only before the first band and
 * each item attached to the last band so far. render copies the master's first row and every
 * detail row into a shared RowData, as texts and as numbers. It then checks each field reference
 * against the query columns and gives every band a draw callback that expands its references while
 * drawing. The piece splitter serves both steps: at parse time to reject bad references early, at
 * render time to fill them in.
 */
#include "ReportDefinition.h"

#include "BandedReport.h"
#include "DisplayFormat.h"
#include "NumberText.h"
#include "Query.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringConverter>

#include <cmath>
#include <memory>
#include <optional>

namespace {

// The default upper bound, in millimetres, for any size or position.
constexpr qreal kMaxMm = 2000;

// Every parse or render error carries the 1-based line of the definition in front of its message.
[[noreturn]] void refuse(int line, const QString &what)
{
    throw ReportDefinitionError(QStringLiteral("第%1行：%2").arg(line).arg(what));
}

// Rejects text that is not a number, NaN and infinities (std::isfinite), and values outside the
// inclusive range [min, max]. For example, "-1" with min 0 is refused and "2000" is accepted.
qreal number(int line, const QString &text, qreal min = 0, qreal max = kMaxMm)
{
    double value = 0;
    if (!NumberText::tryStrToFloat(text, &value) || !std::isfinite(value) || value < min || value > max)
        refuse(line, QStringLiteral("“%1”不是%2到%3之间的数").arg(text).arg(min).arg(max));
    return value;
}

// A millimetre value from 0 to 2000, converted to report units. Every position and size goes
// through it, so none can be negative.
qreal mm(int line, const QString &text)
{
    return ReportUnits::fromMm(number(line, text));
}

// Band keywords match exactly and only in lower case, so "Detail" is unknown.
const QHash<QString, ReportDefinition::BandKind> &bandKinds()
{
    using K = ReportDefinition::BandKind;
    static const QHash<QString, K> kinds = {{QStringLiteral("title"), K::Title},
                                            {QStringLiteral("pageheader"), K::PageHeader},
                                            {QStringLiteral("columnheader"), K::ColumnHeader},
                                            {QStringLiteral("detail"), K::Detail},
                                            {QStringLiteral("summary"), K::Summary},
                                            {QStringLiteral("pagefooter"), K::PageFooter}};
    return kinds;
}

// Item keywords; anything else that is not a page keyword is refused as unknown.
const QHash<QString, ReportDefinition::ItemKind> &itemKinds()
{
    using K = ReportDefinition::ItemKind;
    static const QHash<QString, K> kinds = {
        {QStringLiteral("text"), K::Text}, {QStringLiteral("cell"), K::Cell},
        {QStringLiteral("memo"), K::Memo}, {QStringLiteral("line"), K::Line},
        {QStringLiteral("box"), K::Box},   {QStringLiteral("barcode"), K::Barcode}};
    return kinds;
}

// Options after the position: size=9 bold italic wrap align=left|center|right font=NAME width=0.2
// format=#,##0.00 (the numbers its fields show)
void applyOption(int line, const QString &option, ReportDefinition::Item &item)
{
    // Splits at the first "=". Flags need no "=" (eq < 0) and valued options need text before it
    // (eq > 0), so "bold=1" or "=9" falls through to the invalid-option refusal. Options apply in
    // order, so "align=left align=right" ends right-aligned.
    const int eq = int(option.indexOf(QLatin1Char('=')));
    const QString key = eq < 0 ? option : option.left(eq);
    const QString value = eq < 0 ? QString() : option.mid(eq + 1);
    if (key == QLatin1String("bold") && eq < 0) {
        item.style.bold = true;
    } else if (key == QLatin1String("italic") && eq < 0) {
        item.style.italic = true;
    } else if (key == QLatin1String("wrap") && eq < 0) {
        item.style.wordWrap = true;
    } else if (key == QLatin1String("size") && eq > 0) {
        item.style.pointSize = number(line, value, 1, 200);
    } else if (key == QLatin1String("font") && eq > 0 && !value.isEmpty()) {
        item.style.family = value;
    } else if (key == QLatin1String("width") && eq > 0) {
        // Line width of the item's lines and frames, from 0 to 10 mm.
        item.penWidth = ReportUnits::fromMm(number(line, value, 0, 10));
    } else if (key == QLatin1String("type") && eq > 0 && item.kind == ReportDefinition::ItemKind::Barcode) {
        if (value == QLatin1String("code128"))
            item.barcode = BarcodeType::Code128;
        else if (value == QLatin1String("code39"))
            item.barcode = BarcodeType::Code39;
        else if (value == QLatin1String("ean13"))
            item.barcode = BarcodeType::Ean13;
        else if (value == QLatin1String("qr"))
            item.barcode = BarcodeType::QrCode;
        else
            refuse(line, QStringLiteral("条码类型“%1”无效").arg(value));
    } else if (key == QLatin1String("format") && eq > 0 && !value.isEmpty()) {
        item.numberFormat = value;
    } else if (key == QLatin1String("notext") && eq < 0 && item.kind == ReportDefinition::ItemKind::Barcode) {
        item.barcodeText = false;
    } else if (key == QLatin1String("align") && eq > 0) {
        // refuse never returns, so h is always set before it is used.
        Qt::Alignment h;
        if (value == QLatin1String("left"))
            h = Qt::AlignLeft;
        else if (value == QLatin1String("center"))
            h = Qt::AlignHCenter;
        else if (value == QLatin1String("right"))
            h = Qt::AlignRight;
        else
            refuse(line, QStringLiteral("对齐方式“%1”无效").arg(value));
        // Vertical centring is always added to the chosen horizontal alignment.
        item.style.alignment = h | Qt::AlignVCenter;
    } else {
        refuse(line, QStringLiteral("选项“%1”无效").arg(option));
    }
}

// The references of a text: [master.FIELD], [detail.FIELD], [Page], [Pages]; "[[" is a "[".
struct Piece
{
    // Master and Detail pieces carry an upper-cased field name in text; Page and Pages carry none.
    enum Kind { Literal, Master, Detail, Page, Pages } kind = Literal;
    QString text; // literal text or field name
};

// Scans one character at a time. "[[" gives a literal "[", and a single "[" opens a reference up
// to the next "]"; a "]" on its own stays literal. Literal runs are merged into one piece. For
// example, "No. [master.id] of [[x]" gives Literal "No. ", Master "ID", Literal " of [x]".
QList<Piece> pieces(const QString &text, int line)
{
    QList<Piece> result;
    QString literal;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('[')) {
            literal += c;
            continue;
        }
        if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('[')) {
            literal += c;
            ++i;
            continue;
        }
        // The first "]" after the "[" closes the reference, so a "[" inside it makes the reference
        // invalid.
        const int end = int(text.indexOf(QLatin1Char(']'), i));
        if (end < 0)
            refuse(line, QStringLiteral("“[”没有对应的“]”"));
        const QString reference = text.mid(i + 1, end - i - 1);
        Piece piece;
        // Field names may be Chinese: the integrated reports' title row names its columns so.
        static const QRegularExpression field(
            QStringLiteral("^(master|detail|frxDBDataset1)\\.([\\p{L}_][\\p{L}\\p{N}_]*)$"));
        const auto match = field.match(reference);
        if (match.hasMatch()) {
            // Any prefix other than master, including frxDBDataset1, reads from the detail rows.
            piece.kind = match.captured(1) == QLatin1String("master") ? Piece::Master : Piece::Detail;
            piece.text = match.captured(2).toUpper();
        } else if (reference == QLatin1String("Page")) {
            piece.kind = Piece::Page;
        } else if (reference == QLatin1String("Pages")) {
            piece.kind = Piece::Pages;
        } else {
            refuse(line, QStringLiteral("引用“[%1]”无效").arg(reference));
        }
        if (!literal.isEmpty())
            result << Piece{Piece::Literal, literal};
        literal.clear();
        result << piece;
        // Setting i to end makes the loop's ++i resume just after the "]".
        i = end;
    }
    if (!literal.isEmpty())
        result << Piece{Piece::Literal, literal};
    return result;
}

} // namespace

// Refuses a file larger than MaxFileSize before reading. At most MaxFileSize + 1 bytes are read,
// so fromBytes still sees a file that grew after the size check.
ReportDefinition ReportDefinition::load(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportDefinitionError(
            QStringLiteral("无法打开报表定义文件%1：%2").arg(fileName, file.errorString()));
    if (file.size() > MaxFileSize)
        throw ReportDefinitionError(QStringLiteral("报表定义文件%1太大").arg(fileName));
    return fromBytes(file.read(MaxFileSize + 1), QStringLiteral("报表定义文件") + fileName);
}

ReportDefinition ReportDefinition::fromBytes(const QByteArray &bytes, const QString &source)
{
    if (bytes.size() > MaxFileSize)
        throw ReportDefinitionError(QStringLiteral("%1太大").arg(source));
    // A stateless decoder with hasError checked after decode turns any malformed UTF-8 into an
    // error instead of replacement characters.
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw ReportDefinitionError(QStringLiteral("%1不是UTF-8文本").arg(source));
    return parse(text);
}

// Starts from A4 paper, margins of 100 report units on each side and Arial. report, page, margins
// and font are refused once a band has been seen; repeating one before that is allowed, and the
// last one wins.
ReportDefinition ReportDefinition::parse(const QString &text)
{
    ReportDefinition definition;
    definition.Page.paper = QPageSize(QPageSize::A4);
    definition.Page.margins = QMarginsF(100, 100, 100, 100);
    TextStyle baseStyle;
    baseStyle.family = QStringLiteral("Arial");
    bool sawBand = false;

    // Splits on "\n" and chops a trailing "\r", so CRLF files read like LF files.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        const int lineNo = n + 1;
        QString line = lines.at(n);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // The literal text after "|" may hold "#"; only the part before it can carry a comment.
        const int bar = int(line.indexOf(QLatin1Char('|')));
        QString head = bar < 0 ? line : line.left(bar);
        QString literal = bar < 0 ? QString() : line.mid(bar + 1);
        // Exactly one blank after "|" is dropped: "| abc" gives "abc", and "|  abc" gives " abc".
        if (literal.startsWith(QLatin1Char(' ')))
            literal.remove(0, 1);
        // "#" starts a comment only on a line without "|". A "#" before a "|" is refused, while a
        // "#" after the "|" is plain text.
        const int hash = int(head.indexOf(QLatin1Char('#')));
        if (hash >= 0) {
            if (bar >= 0)
                refuse(lineNo, QStringLiteral("注释不能写在“|”之前"));
            head = head.left(hash);
        }
        const QStringList words = head.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // Blank and comment-only lines are skipped; a line holding only "| text" is refused.
        if (words.isEmpty()) {
            if (bar >= 0)
                refuse(lineNo, QStringLiteral("缺少项目类型"));
            continue;
        }
        const QString keyword = words.first();

        if (keyword == QLatin1String("report")) {
            if (sawBand || words.size() != 2 || bar >= 0)
                refuse(lineNo, QStringLiteral("report应在第一个band之前，写作：report 名称"));
            definition.Name = words.at(1);
        } else if (keyword == QLatin1String("page")) {
            if (sawBand || (words.size() != 3 && words.size() != 4) || bar >= 0)
                refuse(lineNo,
                       QStringLiteral("page应在第一个band之前，写作：page 宽 长 [portrait|landscape]"));
            // Paper width and length are in millimetres, from 10 to 2000.
            const qreal width = number(lineNo, words.at(1), 10);
            const qreal length = number(lineNo, words.at(2), 10);
            definition.Page.paper =
                PageSetup::customPaper(ReportUnits::fromMm(width), ReportUnits::fromMm(length));
            if (words.size() == 4) {
                // "portrait" is accepted and leaves the orientation as it was; any other word is
                // refused.
                if (words.at(3) == QLatin1String("landscape"))
                    definition.Page.orientation = QPageLayout::Landscape;
                else if (words.at(3) != QLatin1String("portrait"))
                    refuse(lineNo, QStringLiteral("方向“%1”无效").arg(words.at(3)));
            }
        } else if (keyword == QLatin1String("margins")) {
            if (sawBand || words.size() != 5 || bar >= 0)
                refuse(lineNo, QStringLiteral("margins应在第一个band之前，写作：margins 左 上 右 下"));
            definition.Page.margins = QMarginsF(mm(lineNo, words.at(1)), mm(lineNo, words.at(2)),
                                                mm(lineNo, words.at(3)), mm(lineNo, words.at(4)));
        } else if (keyword == QLatin1String("font")) {
            if (sawBand || words.size() != 3 || bar >= 0)
                refuse(lineNo, QStringLiteral("font应在第一个band之前，写作：font 字体 字号"));
            baseStyle.family = words.at(1);
            baseStyle.pointSize = number(lineNo, words.at(2), 1, 200);
        } else if (keyword == QLatin1String("band")) {
            // "band detail H page" is the only four-word form; it prints one detail row per page
            // at render time.
            const bool ownPage = words.size() == 4 && words.at(1) == QLatin1String("detail") &&
                                 words.at(3) == QLatin1String("page");
            if ((words.size() != 3 && !ownPage) || bar >= 0 || !bandKinds().contains(words.at(1)))
                refuse(lineNo, QStringLiteral(
                                   "写作：band title|pageheader|columnheader|detail|summary|pagefooter 高"));
            Band band;
            band.kind = bandKinds().value(words.at(1));
            band.ownPage = ownPage;
            band.height = mm(lineNo, words.at(2));
            // Each band kind may appear once. Bands keep their order in the file, which fixes
            // which band later items attach to.
            for (const Band &other : std::as_const(definition.Bands)) {
                if (other.kind == band.kind)
                    refuse(lineNo, QStringLiteral("band %1重复").arg(words.at(1)));
            }
            definition.Bands << band;
            sawBand = true;
        } else if (itemKinds().contains(keyword)) {
            if (!sawBand)
                refuse(lineNo, QStringLiteral("项目应写在band之后"));
            Item item;
            item.kind = itemKinds().value(keyword);
            // Each item copies the base style when it is created; its own options only change that
            // copy.
            item.style = baseStyle;
            item.line = lineNo;
            int at = 1;
            // A memo needs an identifier as its second word, and SetMemoText finds it by that
            // name. Its position then starts one word later.
            if (item.kind == ItemKind::Memo) {
                static const QRegularExpression memoName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
                if (words.size() < 2 || !memoName.match(words.at(1)).hasMatch())
                    refuse(lineNo, QStringLiteral("memo缺少名称"));
                item.name = words.at(1);
                at = 2;
            }
            // For example, "cell 10 20 30 8 bold | [detail.NAME]" has at 1, a rect at x 10, y 20,
            // width 30 and height 8 mm, and the option bold.
            if (words.size() < at + 4)
                refuse(lineNo, QStringLiteral("缺少位置：%1 x y 宽 高").arg(keyword));
            const qreal a = mm(lineNo, words.at(at));
            const qreal b = mm(lineNo, words.at(at + 1));
            const qreal c = mm(lineNo, words.at(at + 2));
            const qreal d = mm(lineNo, words.at(at + 3));
            item.rect =
                item.kind == ItemKind::Line ? QRectF(QPointF(a, b), QPointF(c, d)) : QRectF(a, b, c, d);
            for (int i = at + 4; i < words.size(); ++i)
                applyOption(lineNo, words.at(i), item);
            const bool takesText = item.kind == ItemKind::Text || item.kind == ItemKind::Cell ||
                                   item.kind == ItemKind::Memo || item.kind == ItemKind::Barcode;
            // Lines and boxes refuse text. A memo may omit "|" and then stays empty until
            // SetMemoText. Text, cell and barcode items require "|".
            if (!takesText && bar >= 0)
                refuse(lineNo, QStringLiteral("%1不带文字").arg(keyword));
            if ((item.kind == ItemKind::Text || item.kind == ItemKind::Cell ||
                 item.kind == ItemKind::Barcode) &&
                bar < 0)
                refuse(lineNo, QStringLiteral("%1缺少“|”和文字").arg(keyword));
            item.text = literal;
            pieces(item.text, lineNo); // checked now, so that a bad reference is found before printing
            definition.Bands.last().items << item;
        } else {
            refuse(lineNo, QStringLiteral("不认识“%1”").arg(keyword));
        }
    }
    // An empty text, or one holding only header lines, is refused here.
    if (definition.Bands.isEmpty())
        throw ReportDefinitionError(QStringLiteral("报表定义没有任何band"));
    return definition;
}

// Takes the first detail item whose trimmed text is exactly "[detail.FIELD]", ignoring case. It
// then returns the trimmed, unexpanded text of the first column-header cell or text whose left
// edge lies within 0.5 units of that item's left edge. For example, a detail cell at x 30 mm with
// [detail.NAME] and a header cell "Name" at the same x give "Name". The result is empty when
// either item is missing.
QString ReportDefinition::ColumnCaption(const QString &field) const
{
    const QString reference = QStringLiteral("[detail.%1]").arg(field);
    std::optional<qreal> left;
    for (const Band &band : Bands)
        if (band.kind == BandKind::Detail)
            for (const Item &item : band.items)
                if (!left && item.text.trimmed().compare(reference, Qt::CaseInsensitive) == 0)
                    left = item.rect.left();
    if (!left)
        return QString();
    for (const Band &band : Bands)
        if (band.kind == BandKind::ColumnHeader)
            for (const Item &item : band.items)
                if ((item.kind == ItemKind::Cell || item.kind == ItemKind::Text) &&
                    qAbs(item.rect.left() - *left) < 0.5)
                    return item.text.trimmed();
    return QString();
}

// Sets every memo with that name (ignoring case), not only the first. It returns false when none
// exists, and the text is later shown without expanding references.
bool ReportDefinition::SetMemoText(const QString &name, const QString &text)
{
    bool found = false;
    for (Band &band : Bands) {
        for (Item &item : band.items) {
            if (item.kind == ItemKind::Memo && item.name.compare(name, Qt::CaseInsensitive) == 0) {
                item.text = text;
                found = true;
            }
        }
    }
    return found;
}

namespace {

// A snapshot of the query values. It is held by a shared_ptr, so each band's draw callback copies
// a pointer rather than the rows.
struct RowData
{
    QHash<QString, QString> master;
    QList<QHash<QString, QString>> detail;
    // The fields that hold numbers (not texts that look like one), for an item's number format.
    QHash<QString, double> masterNumbers;
    QList<QHash<QString, double>> detailNumbers;
    QStringList masterFields;
    QStringList detailFields;
};

// Keyed by the names that fieldNames() reports, matching the lists that checkFields consults.
QHash<QString, QString> rowTexts(Query &query)
{
    QHash<QString, QString> texts;
    for (int column = 0; column < query.FieldCount(); ++column)
        texts.insert(query.fieldNames().at(column), query.Fields(column).AsString());
    return texts;
}

// Only Int, LongLong and Double values count as numbers. Numeric text or any other type stays text
// only, so format= has no effect on it.
QHash<QString, double> rowNumbers(Query &query)
{
    QHash<QString, double> numbers;
    for (int column = 0; column < query.FieldCount(); ++column) {
        const QVariant value = query.Fields(column).Value();
        const int type = value.typeId();
        if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Double)
            numbers.insert(query.fieldNames().at(column), value.toDouble());
    }
    return numbers;
}

// A field's text, or its number under the item's number format when it has one.
QString formatted(const ReportDefinition::Item &item, const QString &field,
                  const QHash<QString, QString> &texts, const QHash<QString, double> &numbers)
{
    // Without a format, or when the field holds no number in this row, the plain text is used.
    // Otherwise DisplayFormat formats the number with the item's format string.
    if (item.numberFormat.isEmpty() || !numbers.contains(field))
        return texts.value(field);
    return DisplayFormat::formatFloat(item.numberFormat, numbers.value(field));
}

// Memo text is returned as is. Other items split their text into pieces again on every call, and
// Page and Pages come from the band context.
QString expand(const ReportDefinition::Item &item, const RowData &data, int detailRow, const BandContext &c)
{
    if (item.kind == ReportDefinition::ItemKind::Memo)
        return item.text; // set by the program, shown as it stands
    QString result;
    for (const Piece &piece : pieces(item.text, item.line)) {
        switch (piece.kind) {
        case Piece::Literal:
            result += piece.text;
            break;
        case Piece::Master:
            result += formatted(item, piece.text, data.master, data.masterNumbers);
            break;
        case Piece::Detail:
            // A non-detail band passes row -1; detail references then add nothing.
            if (detailRow >= 0)
                result +=
                    formatted(item, piece.text, data.detail.at(detailRow), data.detailNumbers.at(detailRow));
            break;
        case Piece::Page:
            result += QString::number(c.pageNumber());
            break;
        case Piece::Pages:
            result += QString::number(c.pageCount());
            break;
        }
    }
    return result;
}

// Runs before anything is drawn. Each master or detail reference must name a column of its query,
// and detail references may appear only in the detail band; otherwise it raises with the item's
// line.
void checkFields(const ReportDefinition::Band &band, const RowData &data)
{
    using K = ReportDefinition::BandKind;
    for (const ReportDefinition::Item &item : band.items) {
        if (item.kind == ReportDefinition::ItemKind::Memo)
            continue;
        for (const Piece &piece : pieces(item.text, item.line)) {
            if (piece.kind == Piece::Master && !data.masterFields.contains(piece.text))
                refuse(item.line, QStringLiteral("主数据集没有字段%1").arg(piece.text));
            if (piece.kind == Piece::Detail) {
                if (band.kind != K::Detail)
                    refuse(item.line, QStringLiteral("明细字段只能用在detail中"));
                if (!data.detailFields.contains(piece.text))
                    refuse(item.line, QStringLiteral("明细数据集没有字段%1").arg(piece.text));
            }
        }
    }
}

} // namespace

// The rows serve as the detail query and an unopened local Query as the master.
ReportDocument ReportDefinition::render(Query &rows) const
{
    Query none;
    return render(none, rows);
}

ReportDocument ReportDefinition::render(Query &master, Query &detail) const
{
    auto data = std::make_shared<RowData>();
    data->masterFields = master.fieldNames();
    data->detailFields = detail.fieldNames();
    // Only the master's first row is used; an empty master leaves its texts empty.
    if (!master.IsEmpty()) {
        master.First();
        data->master = rowTexts(master);
        data->masterNumbers = rowNumbers(master);
    }
    // Every detail row is copied up front, leaving the detail query at its end.
    for (detail.First(); !detail.Eof(); detail.Next()) {
        data->detail << rowTexts(detail);
        data->detailNumbers << rowNumbers(detail);
    }
    // The check comes before building, so a missing column is reported with its line instead of
    // printing as empty text.
    for (const Band &band : Bands)
        checkFields(band, *data);

    BandedReport report(Page);
    report.setTitle(Name);
    for (const Band &definitionBand : Bands) {
        ::Band band;
        band.height = definitionBand.height;
        const bool isDetail = definitionBand.kind == BandKind::Detail;
        // The callback captures the band definition by value and the data through the shared
        // pointer, so it does not depend on render's locals.
        band.draw = [definitionBand, data, isDetail](BandContext &c) {
            // The first pass only counts the pages.
            if (c.pageCount() == 0)
                return;
            // Non-detail bands draw with row -1.
            const int row = isDetail ? c.row() : -1;
            for (const Item &item : definitionBand.items) {
                switch (item.kind) {
                case ItemKind::Text:
                case ItemKind::Memo:
                    c.addText(item.rect, expand(item, *data, row, c), item.style);
                    break;
                case ItemKind::Cell:
                    c.addBox(item.rect, LinePen{item.penWidth});
                    // The cell's frame covers the full rect, and its text is inset 8 report units
                    // on the left and right.
                    c.addText(item.rect.adjusted(8, 0, -8, 0), expand(item, *data, row, c), item.style);
                    break;
                case ItemKind::Line:
                    c.addLine(item.rect.topLeft(), item.rect.bottomRight(), LinePen{item.penWidth});
                    break;
                case ItemKind::Box:
                    c.addBox(item.rect, LinePen{item.penWidth});
                    break;
                case ItemKind::Barcode: {
                    const BarcodeSymbol symbol =
                        BarcodeSymbol::encode(item.barcode, expand(item, *data, row, c));
                    // A value the symbology cannot encode prints the encoder's error text in the
                    // barcode's rect.
                    if (symbol.isValid())
                        c.addBarcode(item.rect, symbol, item.barcodeText, item.style);
                    else // shown where the bars would be, never left out unseen
                        c.addText(item.rect, symbol.errorString(), item.style);
                    break;
                }
                }
            }
        };
        switch (definitionBand.kind) {
        case BandKind::Title:
            report.setTitleBand(band);
            break;
        case BandKind::PageHeader:
            report.setPageHeader(band);
            break;
        case BandKind::ColumnHeader:
            report.setColumnHeader(band);
            break;
        case BandKind::Detail:
            // The detail band repeats once for each copied row; ownPage limits a page to one row.
            report.setDetail(int(data->detail.size()), band);
            if (definitionBand.ownPage)
                report.setMaxRowsPerPage(1);
            break;
        case BandKind::Summary:
            report.setSummary(band);
            break;
        case BandKind::PageFooter:
            report.setPageFooter(band);
            break;
        }
    }
    // A page must hold its headers, its footer and at least one row.
    qreal fixed = 0;
    // The detail height counts once and summary is left out; every other band's height adds to
    // fixed. For example, a 20 mm page header, a 10 mm footer and an 8 mm detail need 38 mm of
    // printable height.
    qreal row = 0;
    for (const Band &band : Bands) {
        if (band.kind == BandKind::Detail)
            row = band.height;
        else if (band.kind != BandKind::Summary)
            fixed += band.height;
    }
    // Compared with the page's printable height; a layout that fails is refused rather than built.
    if (fixed + row > Page.printableRect().height())
        throw ReportDefinitionError(QStringLiteral("各band的高度超出了纸张"));
    // The report is built only after every band has been set and the height check has passed.
    return report.build();
}
