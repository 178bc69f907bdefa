/*
 * Stores and returns the PDF of a voucher, keyed by voucher number and issue date. Both calls turn
 * the date into text through the same helper, so what one writes the other finds. Storing checks
 * the document, then the voucher, and only then replaces the row; business refusals come back as a
 * result with a message, while a missing date is thrown.
 */
#include "server/reports/VoucherDocuments.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/Migrations.h"
#include "server/ServerModule.h"
#include "server/SqlDialect.h"
#include "server/TableDecl.h"

#include <QSqlQuery>

namespace VoucherDocumentsDetail {

// A call with too few arguments reads as one with empty values instead of going out of range. The
// static value is what allows returning a reference in that case. Position 0 is the session, so
// callers start at 1.
const Variant& argument(const CallContext& context, int index)
{
    static const Variant none;
    return index < context.arguments.size() ? context.arguments.at(index) : none;
}

// Throws before any query runs, since without the date the key is incomplete.
QString dateArgument(const CallContext& context, int index)
{
    const Variant& value = argument(context, index);
    if (value.isEmptyOrNull())
        throw Exception(u"Falta la fecha de emisión del comprobante."_qs);
    return SqlDialect::dateText(value.toDateTime());
}

Variant refused(const QString& message)
{
    return Variant::arrayOf({false, message});
}

} // namespace VoucherDocumentsDetail

const TableDecl& Tables::CbtesPdf()
{
    using namespace TableColumns;
    // The unique index allows one document per voucher and date, which is why a new one has to
    // displace the old.
    static const TableDecl table{u"CBTES_PDF", {
        Key(u"CBTE_PDF_ID"),
        Integer(u"CBTE_ID").required(),
        Date(u"FEC_EMISION").required(),
        Blob(u"DOCUMENTO").required(),
        DateTime(u"FEC_ALTA"),
    }, {UniqueIndex(u"CBTES_PDF_CBTE", u"CBTE_ID, FEC_EMISION")}};
    return table;
}

void AddVoucherDocumentsMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    schema.tables = {&Tables::CbtesPdf()};
    migrations.add(u"voucher_documents"_qs, {schema});
}

Variant PutCbtePdf(CallContext& context)
{
    using namespace VoucherDocumentsDetail;
    const int cbteId = argument(context, 1).toInt();
    const QString issued = dateArgument(context, 2);
    const Variant& document = argument(context, 3);
    // The type is tested before converting, so text that happens to begin like a PDF is refused
    // too.
    if (document.type() != VarType::Bytes)
        return refused(u"El documento del comprobante %1 no es un PDF."_qs.arg(cbteId));
    const QByteArray bytes = document.toBytes();
    // Only the first five bytes are compared; an empty document fails here as well.
    if (!bytes.startsWith("%PDF-"))
        return refused(u"El documento del comprobante %1 no es un PDF."_qs.arg(cbteId));
    // A document of exactly 20971520 bytes is still accepted, and the message divides the limit
    // back to 20 MB.
    if (bytes.size() > MaxCbtePdfBytes)
        return refused(u"El PDF del comprobante %1 supera los %2 MB que guarda el servidor."_qs.arg(cbteId).arg(
            MaxCbtePdfBytes / (1024 * 1024)));
    const int vouchers = context.database
                             .scalar(u"SELECT COUNT(*) FROM CBTES WHERE CBTE_ID = ? AND FEC_EMISION = ?"_qs,
                                     {cbteId, issued})
                             .toInt();
    if (vouchers == 0)
        return refused(u"No existe el comprobante %1 con esa fecha de emisión."_qs.arg(cbteId));
    // The old row goes first, as the unique index would reject the insert beside it.
    context.database.exec(u"DELETE FROM CBTES_PDF WHERE CBTE_ID = ? AND FEC_EMISION = ?"_qs, {cbteId, issued});
    context.database.exec(
        u"INSERT INTO CBTES_PDF (CBTE_ID, FEC_EMISION, DOCUMENTO, FEC_ALTA) VALUES (?, ?, ?, ?)"_qs,
        {cbteId, issued, bytes, SqlDialect::dateTimeText(TDateTime::now())});
    return Variant::arrayOf({true, u""_qs});
}

// The date must be in the text form that dateArgument() produces, or the comparison finds nothing.
QByteArray StoredCbtePdf(Database& database, int CbteID, const QString& FecEmision)
{
    QByteArray document;
    database.select(u"SELECT DOCUMENTO FROM CBTES_PDF WHERE CBTE_ID = ? AND FEC_EMISION = ?"_qs, {CbteID, FecEmision},
                    [&](const QSqlQuery& row) { document = row.value(0).toByteArray(); });
    return document;
}

Variant GetCbtePdf(CallContext& context)
{
    using namespace VoucherDocumentsDetail;
    const QByteArray document =
        StoredCbtePdf(context.database, argument(context, 1).toInt(), dateArgument(context, 2));
    // The answer has a single element here, so a client must test the first before reading the
    // second.
    if (document.isEmpty())
        return Variant::arrayOf({false});
    return Variant::arrayOf({true, document});
}
