#pragma once

#include "Barcode.h"
#include "PageModel.h"

#include <QHash>
#include <QList>
#include <QString>

#include <stdexcept>

class Query;

// A report definition: the layout of a print kept as text, so that a site can lay out its own
// prints: the return and transfer documents in files of the working folder ("固定资产_退货单.fr3",
// "固定资产_调拨单.fr3"), the integrated reports in the database (BB_FR3BB0.bbdata). The format is
// described in docs/report-definition.md. A definition is outside input: anything it does not
// describe exactly is refused with the line it is on.

class ReportDefinitionError : public std::runtime_error
{
public:
    explicit ReportDefinitionError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

class ReportDefinition
{
public:
    enum class BandKind { Title, PageHeader, ColumnHeader, Detail, Summary, PageFooter };
    enum class ItemKind { Text, Cell, Memo, Line, Box, Barcode };

    struct Item
    {
        ItemKind kind = ItemKind::Text;
        QString name; // memos
        QRectF rect;  // units in the band; for lines the two points are its corners
        TextStyle style;
        qreal penWidth = 2;                         // units
        QString text;                               // with [master.FIELD], [detail.FIELD], [Page], [Pages]
        int line = 0;                               // where it is written, for messages
        BarcodeType barcode = BarcodeType::Code128; // bar codes: the symbology
        bool barcodeText = true;                    // bar codes: the data printed under the bars
        QString numberFormat;                       // the format of the numbers its fields show
    };
    struct Band
    {
        BandKind kind = BandKind::Detail;
        qreal height = 0; // units
        QList<Item> items;
        bool ownPage = false; // detail: every row on a page of its own
    };

    // Files larger than this are refused without reading them.
    static constexpr qint64 MaxFileSize = 256 * 1024;

    // Reads and checks a definition. Raises ReportDefinitionError.
    static ReportDefinition parse(const QString &text);
    static ReportDefinition load(const QString &fileName);
    // A definition kept as bytes (a blob): UTF-8 text of at most MaxFileSize bytes. The source
    // names it in messages.
    static ReportDefinition fromBytes(const QByteArray &bytes, const QString &source);

    QString Name;
    PageSetup Page; // A4, portrait, margins 10 mm unless the definition says otherwise
    QList<Band> Bands;

    // The heading of the detail field's column: the text of the column-header cell that starts
    // where the detail cell showing the field starts; empty when there is none.
    QString ColumnCaption(const QString &field) const;

    // Sets the text of a memo by its name (as the hospital name into MemoYYMC); false when the
    // definition has no memo of that name.
    bool SetMemoText(const QString &name, const QString &text);

    // Lays the pages out: the first master row for every band but the detail, whose rows are the
    // detail rows. Every field named must exist in its data set; the first one that does not is
    // refused. Raises ReportDefinitionError.
    ReportDocument render(Query &master, Query &detail) const;
    // Lays the pages out over a single data set (the rows of the cards, bar codes and labels),
    // named detail or frxDBDataset1 in references; there are no master fields then.
    ReportDocument render(Query &rows) const;
};
