#include "server/vouchers/PricingPackets.h"

#include "common/Exceptions.h"
#include "packet/PacketCodec.h"

#include <QHash>

namespace PricingPacketsDetail {

using RowId = RecordStore::RowId;

DataPacket decoded(const Variant& argument)
{
    if (argument.isEmptyOrNull())
        return {};
    if (argument.type() != VarType::Bytes)
        throw Exception(QStringLiteral("Los datos enviados para calcular el comprobante no son un paquete de datos."));
    return decodePacket(argument.toBytes());
}

// The live rows of a level: a delta's original and deleted rows are not.
QList<RowId> liveRows(const PacketLevel& level)
{
    QList<RowId> rows;
    for (int row = 0; row < level.store.rowCount(); ++row) {
        if (!level.rowStates.empty()) {
            const quint8 state = level.rowStates[size_t(row)];
            if (state == rsOriginal || state == rsDeleted)
                continue;
        }
        rows.append(RowId(row));
    }
    return rows;
}

// Cells read by name; a field the packet lacks reads as empty.
class Cells
{
public:
    Cells(const RecordStore& store, RowId row) : m_store(store), m_row(row) {}

    bool isEmpty(QStringView name) const
    {
        const int field = m_store.indexOf(name);
        return field < 0 || m_store.isNull(m_row, field);
    }
    Currency amount(QStringView name) const
    {
        return isEmpty(name) ? Currency() : m_store.value(m_row, m_store.indexOf(name)).toCurrency();
    }
    Currency amountOr(QStringView name, Currency fallback) const { return isEmpty(name) ? fallback : amount(name); }
    int integer(QStringView name) const
    {
        return isEmpty(name) ? 0 : m_store.value(m_row, m_store.indexOf(name)).toInt();
    }
    QString text(QStringView name) const
    {
        return isEmpty(name) ? QString() : m_store.value(m_row, m_store.indexOf(name)).toString();
    }

private:
    const RecordStore& m_store;
    RowId m_row;
};

PricedTax readTax(const Cells& cells)
{
    PricedTax priced;
    priced.tax.imptoId = cells.integer(u"IMPTO_ID");
    priced.tax.impuesto = cells.text(u"IMPUESTO");
    priced.tax.alicuota = cells.amount(u"ALICUOTA");
    priced.tax.montoFijo = cells.amount(u"IMPTO_MONTO_FIJO");
    priced.baseImponible = cells.amount(u"BASE_IMPONIBLE");
    priced.montoImpto = cells.amount(u"MONTO_IMPTO");
    return priced;
}

PricedLine readLine(const Cells& cells)
{
    PricedLine line;
    line.cbteDetId = cells.integer(u"CBTEDET_ID");
    line.artId = cells.integer(u"ART_ID");
    line.descripcion = cells.text(u"DESCRIPCION");
    line.codArt = cells.text(u"COD_ART");
    line.codArtProv = cells.text(u"COD_ART_PROV");
    line.depId = cells.integer(u"DEP_ID");
    line.cant = cells.amount(u"CANT");
    line.lstPrId = cells.integer(u"LST_PR_ID");
    line.prLstNeto = cells.amount(u"PR_LST_NETO");
    line.prLstFinal = cells.amount(u"PR_LST_FINAL");
    line.prNeto = cells.amount(u"PR_NETO");
    line.prFinal = cells.amount(u"PR_FINAL");
    line.porcDtoRgo = cells.amount(u"PORC_DTO_RGO");
    line.impDtoRgo = cells.amount(u"IMP_DTO_RGO");
    line.prNetoDetDr = cells.amountOr(u"PR_NETO_DET_DR", line.prNeto);
    line.prFinalDetDr = cells.amountOr(u"PR_FINAL_DET_DR", line.prFinal);
    line.importe = cells.amount(u"IMPORTE");
    line.prNetoDetDrTotal = cells.amountOr(u"PR_NETO_DET_DR_TOTAL", line.importe);
    line.prFinalDetDrTotal = cells.amountOr(u"PR_FINAL_DET_DR_TOTAL", line.importe);
    return line;
}

// The level of the lines' own tax rows, -1 when they carry none.
int nestedTaxLevel(const DataPacket& packet)
{
    for (const FieldDesc& field : packet.fields())
        if (field.type == ftDataSet && field.childLevel > 0 && field.childLevel < packet.levels.size()
            && packet.levels[field.childLevel].store.indexOf(u"IMPTO_ID") >= 0)
            return field.childLevel;
    return -1;
}

FieldDesc field(const QString& name, TFieldType type, int size = 0)
{
    FieldDesc desc;
    desc.name = name;
    desc.type = type;
    desc.size = size;
    if (type == ftBCD) {
        desc.precision = 19;
        desc.scale = 4;
    }
    return desc;
}

FieldDesc amountField(const QString& name) { return field(name, ftBCD); }

void setOptional(RecordStore& store, RowId row, int field, const std::optional<int>& value)
{
    if (value)
        store.setInt(row, field, *value);
    else
        store.setNull(row, field);
}

} // namespace PricingPacketsDetail

using namespace PricingPacketsDetail;

QList<PricedLine> ReadPricingLines(const Variant& lines, const Variant& taxes)
{
    const DataPacket linesPacket = decoded(lines);
    if (linesPacket.levels.isEmpty())
        return {};
    const PacketLevel& lineLevel = linesPacket.levels[0];
    const QList<RowId> lineRows = liveRows(lineLevel);
    QList<PricedLine> result;
    result.reserve(lineRows.size());
    QHash<RowId, int> lineOfRow;
    for (RowId row : lineRows) {
        lineOfRow.insert(row, int(result.size()));
        result.append(readLine(Cells(lineLevel.store, row)));
    }

    const int nested = nestedTaxLevel(linesPacket);
    if (nested >= 0) {
        const PacketLevel& taxLevel = linesPacket.levels[nested];
        for (RowId row : liveRows(taxLevel)) {
            const auto line = lineOfRow.constFind(taxLevel.store.parent(row));
            if (line != lineOfRow.constEnd())
                result[*line].taxes.append(readTax(Cells(taxLevel.store, row)));
        }
        return result;
    }

    const DataPacket taxPacket = decoded(taxes);
    if (taxPacket.levels.isEmpty())
        return result;
    QHash<int, int> lineOfId;
    for (int i = 0; i < result.size(); ++i)
        lineOfId.insert(result[i].cbteDetId, i);
    const PacketLevel& taxLevel = taxPacket.levels[0];
    for (RowId row : liveRows(taxLevel)) {
        const Cells cells(taxLevel.store, row);
        const auto line = lineOfId.constFind(cells.integer(u"CBTEDET_ID"));
        if (line != lineOfId.constEnd())
            result[*line].taxes.append(readTax(cells));
    }
    return result;
}

QList<Currency> ReadGlobalPercents(const Variant& rows)
{
    const DataPacket packet = decoded(rows);
    QList<Currency> percents;
    if (packet.levels.isEmpty())
        return percents;
    const PacketLevel& level = packet.levels[0];
    for (RowId row : liveRows(level))
        percents.append(Cells(level.store, row).amount(u"PORC"));
    return percents;
}

QByteArray PricedLinesPacket(const QList<PricedLine>& lines)
{
    const FieldDescs taxFields{
        field(QStringLiteral("CBTEDET_ID"), ftInteger),  field(QStringLiteral("IMPTO_ID"), ftInteger),
        field(QStringLiteral("IMPUESTO"), ftString, 100), amountField(QStringLiteral("ALICUOTA")),
        amountField(QStringLiteral("IMPTO_MONTO_FIJO")),  amountField(QStringLiteral("BASE_IMPONIBLE")),
        amountField(QStringLiteral("MONTO_IMPTO")),       field(QStringLiteral("BORRAR_ITEM"), ftString, 1),
    };
    FieldDescs lineFields{
        field(QStringLiteral("CBTEDET_ID"), ftInteger),   field(QStringLiteral("ART_ID"), ftInteger),
        field(QStringLiteral("DESCRIPCION"), ftString, 150), field(QStringLiteral("COD_ART"), ftString, 15),
        field(QStringLiteral("COD_ART_PROV"), ftString, 30), field(QStringLiteral("DEP_ID"), ftInteger),
        amountField(QStringLiteral("CANT")),              field(QStringLiteral("BORRAR_ITEM"), ftString, 1),
        field(QStringLiteral("LST_PR_ID"), ftInteger),
    };
    const QStringList amounts{
        u"PR_LST_NETO"_qs,      u"PR_LST_FINAL"_qs,      u"PR_NETO"_qs,       u"PR_FINAL"_qs,
        u"PORC_DTO_RGO"_qs,     u"IMP_DTO_RGO"_qs,       u"PR_NETO_DET_DR"_qs, u"PR_FINAL_DET_DR"_qs,
        u"PR_NETO_DR"_qs,       u"PR_FINAL_DR"_qs,       u"IMPORTE"_qs,       u"SALDO"_qs,
        u"TOT_ALICUOTA"_qs,     u"TOT_IMPTOS_MONTO_FIJO"_qs, u"TOT_IMPTOS"_qs, u"PR_NETO_TOTAL"_qs,
        u"PR_FINAL_TOTAL"_qs,   u"PR_NETO_DR_TOTAL"_qs,  u"PR_FINAL_DR_TOTAL"_qs, u"PR_NETO_DET_DR_TOTAL"_qs,
        u"PR_FINAL_DET_DR_TOTAL"_qs, u"DTO_RGO_TOTAL"_qs,
    };
    const int firstAmount = int(lineFields.size());
    for (const QString& name : amounts)
        lineFields.append(amountField(name));
    FieldDesc nested = field(PricingTaxesField, ftDataSet);
    nested.flags = 0;
    nested.childLevel = 1;
    lineFields.append(nested);

    DataPacket packet;
    packet.levels.append(PacketLevel{RecordStore(lineFields), -1, -1, {}});
    packet.levels.append(PacketLevel{RecordStore(taxFields), 0, int(lineFields.size()) - 1, {}});
    RecordStore& lineStore = packet.levels[0].store;
    RecordStore& taxStore = packet.levels[1].store;
    lineStore.reserve(int(lines.size()));
    for (const PricedLine& line : lines) {
        const RowId row = lineStore.appendRow();
        lineStore.setInt(row, 0, line.cbteDetId);
        lineStore.setInt(row, 1, line.artId);
        lineStore.setString(row, 2, line.descripcion);
        lineStore.setString(row, 3, line.codArt);
        lineStore.setString(row, 4, line.codArtProv);
        lineStore.setInt(row, 5, line.depId);
        lineStore.setCurrency(row, 6, line.cant);
        lineStore.setString(row, 7, u"N");
        lineStore.setInt(row, 8, line.lstPrId);
        const Currency values[] = {
            line.prLstNeto,    line.prLstFinal,   line.prNeto,          line.prFinal,           line.porcDtoRgo,
            line.impDtoRgo,    line.prNetoDetDr,  line.prFinalDetDr,    line.prNetoDr,          line.prFinalDr,
            line.importe,      line.saldo,        line.totAlicuota,     line.totImptosMontoFijo, line.totImptos,
            line.prNetoTotal,  line.prFinalTotal, line.prNetoDrTotal,   line.prFinalDrTotal,    line.prNetoDetDrTotal,
            line.prFinalDetDrTotal, line.dtoRgoTotal,
        };
        static_assert(std::size(values) == 22);
        for (int i = 0; i < int(std::size(values)); ++i)
            lineStore.setCurrency(row, firstAmount + i, values[i]);
        for (const PricedTax& priced : line.taxes) {
            const RowId tax = taxStore.appendRow(row);
            taxStore.setInt(tax, 0, line.cbteDetId);
            taxStore.setInt(tax, 1, priced.tax.imptoId);
            taxStore.setString(tax, 2, priced.tax.impuesto);
            taxStore.setCurrency(tax, 3, priced.tax.alicuota);
            taxStore.setCurrency(tax, 4, priced.tax.montoFijo);
            taxStore.setCurrency(tax, 5, priced.baseImponible);
            taxStore.setCurrency(tax, 6, priced.montoImpto);
            taxStore.setString(tax, 7, u"N");
        }
    }
    return encodePacket(packet);
}

QByteArray FooterPacket(const QList<FooterRow>& rows)
{
    const FieldDescs fields{
        field(QStringLiteral("NRO_ORDEN"), ftInteger),     field(QStringLiteral("BZO_ID"), ftInteger),
        field(QStringLiteral("TEXTO"), ftString, 150),     field(QStringLiteral("ID"), ftInteger),
        amountField(QStringLiteral("PORC")),               amountField(QStringLiteral("BASE_IMPONIBLE")),
        amountField(QStringLiteral("MONTO_IMPTO")),        amountField(QStringLiteral("IMPORTE")),
        field(QStringLiteral("DEL"), ftString, 1),
    };
    DataPacket packet;
    packet.levels.append(PacketLevel{RecordStore(fields), -1, -1, {}});
    RecordStore& store = packet.levels[0].store;
    for (const FooterRow& footer : rows) {
        const RowId row = store.appendRow();
        store.setInt(row, 0, footer.nroOrden);
        setOptional(store, row, 1, footer.bzoId);
        store.setString(row, 2, footer.texto);
        setOptional(store, row, 3, footer.id);
        store.setCurrency(row, 4, footer.porc);
        store.setCurrency(row, 5, footer.baseImponible);
        store.setCurrency(row, 6, footer.montoImpto);
        store.setCurrency(row, 7, footer.importe);
        store.setString(row, 8, u"");
    }
    return encodePacket(packet);
}
