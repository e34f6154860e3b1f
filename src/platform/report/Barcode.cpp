/*
 * Turns a bar code type and a string into a BarcodeSymbol using libzint. The string is encoded as
 * UTF-8 and rendered as a vector, and the rectangles kept as bars and the human-readable text are
 * copied out. On empty data or any failure, the symbol holds only the type, the data and an error
 * string, which makes isValid false.
 */
#include "Barcode.h"

#include <zint.h>

#include <memory>

namespace {

// Ean13 maps onto zint's EAN family symbology. A value outside the enum falls back to Code128.
int symbology(BarcodeType type)
{
    switch (type) {
    case BarcodeType::Code128:
        return BARCODE_CODE128;
    case BarcodeType::Code39:
        return BARCODE_CODE39;
    case BarcodeType::Ean13:
        return BARCODE_EANX;
    case BarcodeType::QrCode:
        return BARCODE_QRCODE;
    }
    return BARCODE_CODE128;
}

// Lets unique_ptr free the zint symbol on every return path.
struct ZintDeleter
{
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};

} // namespace

BarcodeSymbol BarcodeSymbol::encode(BarcodeType type, const QString &data)
{
    BarcodeSymbol result;
    result.m_type = type;
    result.m_data = data;
    if (data.isEmpty()) {
        result.m_errorString = QStringLiteral("条码内容为空");
        return result;
    }

    std::unique_ptr<zint_symbol, ZintDeleter> symbol(ZBarcode_Create());
    if (!symbol) {
        result.m_errorString = QStringLiteral("条码库无法分配内存");
        return result;
    }
    symbol->symbology = symbology(type);
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0; // the renderer sets the text itself, in the report's fonts

    // The bytes are passed with an explicit length, matching the UTF-8 input mode set above.
    const QByteArray utf8 = data.toUtf8();
    const auto *source = reinterpret_cast<const unsigned char *>(utf8.constData());
    int status = ZBarcode_Encode(symbol.get(), source, int(utf8.size()));
    // The vector is rendered only after a successful encode. Warnings below ZINT_ERROR still count
    // as success.
    if (status < ZINT_ERROR)
        status = ZBarcode_Buffer_Vector(symbol.get(), 0);
    if (status >= ZINT_ERROR) {
        result.m_errorString = QStringLiteral("条码无法生成：%1").arg(QString::fromUtf8(symbol->errtxt));
        return result;
    }

    const zint_vector *vector = symbol->vector;
    // The size and bar rectangles are in zint's module units, before any scaling to the item's
    // box.
    result.m_size = QSizeF(vector->width, vector->height);
    for (const zint_vector_rect *rect = vector->rectangles; rect; rect = rect->next) {
        if (rect->colour == -1 || rect->colour == 7) // foreground or black
            result.m_bars << QRectF(rect->x, rect->y, rect->width, rect->height);
    }
    result.m_text = QString::fromUtf8(reinterpret_cast<const char *>(symbol->text));
    return result;
}
