/*
 * Turns a text into the dark rectangles of a bar code, using Zint's vector output. The rectangles
 * are fractions of the symbol's size, so the painter can scale them to any box without encoding
 * again. Empty data gives no bars, while data the symbology refuses raises an error that names the
 * item.
 */
#include "report/ReportBarCode.h"

#include "report/ReportErrors.h"
#include "report/ReportTemplate.h"

#include <zint.h>

#include <memory>

namespace ReportBarCode {

// Lets unique_ptr free the symbol with Zint's own function, also when an error is thrown halfway.
struct SymbolDeleter
{
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

int symbology(TReportBarCodeType type)
{
    switch (type) {
    case TReportBarCodeType::Interleaved2of5: return BARCODE_C25INTER;
    case TReportBarCodeType::Code128: return BARCODE_CODE128;
    case TReportBarCodeType::QR: return BARCODE_QRCODE;
    }
    // Reached only by a value outside the enumeration, which is encoded as Code 128.
    return BARCODE_CODE128;
}

} // namespace ReportBarCode

QList<QRectF> EncodeReportBarCode(TReportBarCodeType type, const QString& data, const QString& where)
{
    using namespace ReportBarCode;
    if (data.isEmpty())
        return {};
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        throw EReportError(QStringLiteral("No hay memoria para el código de barras %1.").arg(OfDescribed(where)));
    symbol->symbology = symbology(type);
    // Neither readable text nor margins are drawn, so the bars fill the whole item.
    symbol->show_hrt = 0;
    symbol->whitespace_width = 0;
    symbol->whitespace_height = 0;
    symbol->border_width = 0;
    // Tells Zint that the bytes are UTF-8, which is what toUtf8 below produces.
    symbol->input_mode = UNICODE_MODE;
    const QByteArray bytes = data.toUtf8();
    const int encoded = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                                        int(bytes.size()));
    // Codes below ZINT_ERROR are warnings: the symbol is still usable and is accepted.
    if (encoded >= ZINT_ERROR)
        throw EReportError(QStringLiteral("El código de barras %1 no admite el dato «%2»: %3")
                               .arg(OfDescribed(where), data.left(60), QString::fromLatin1(symbol->errtxt)));
    if (ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector)
        throw EReportError(QStringLiteral("No se pudo dibujar el código de barras %1: %2")
                               .arg(OfDescribed(where), QString::fromLatin1(symbol->errtxt)));
    const zint_vector& vector = *symbol->vector;
    QList<QRectF> bars;
    // Keeps the divisions below from dividing by zero.
    if (vector.width <= 0 || vector.height <= 0)
        return bars;
    const double width = vector.width, height = vector.height;
    // In a symbol 200 wide, a bar at x 50 with width 10 becomes 0.25 and 0.05.
    for (const zint_vector_rect* rect = vector.rectangles; rect; rect = rect->next)
        bars.append(QRectF(rect->x / width, rect->y / height, rect->width / width, rect->height / height));
    return bars;
}
