#pragma once

#include <QList>
#include <QRectF>
#include <QString>

enum class BarcodeType { Code128, Code39, Ean13, QrCode };

// A bar code encoded by libzint: its dark modules as rectangles, in module units.
class BarcodeSymbol
{
public:
    // Encodes the data; a symbol that could not be encoded is not valid and says why.
    static BarcodeSymbol encode(BarcodeType type, const QString &data);

    bool isValid() const { return m_errorString.isEmpty(); }
    QString errorString() const { return m_errorString; }

    BarcodeType type() const { return m_type; }
    QString data() const { return m_data; }
    // What is printed under the bars: the data with check digits or start and stop characters.
    QString text() const { return m_text; }
    bool isMatrix() const { return m_type == BarcodeType::QrCode; }

    QSizeF size() const { return m_size; }
    const QList<QRectF> &bars() const { return m_bars; }

private:
    BarcodeType m_type = BarcodeType::Code128;
    QString m_data;
    QString m_text;
    QString m_errorString;
    QSizeF m_size;
    QList<QRectF> m_bars;
};
