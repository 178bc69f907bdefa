/*
 * Translates between the client's data packets and the plain structures that pricing works on. On
 * the way in, columns are found by name and a missing or empty one gets a default, so the client
 * may send fewer fields. On the way out, columns are written by position, so field lists and the
 * writing code must keep the same order. Taxes travel as a level nested under the lines, and a
 * reply built here can be sent back as input, since the reader looks for that nested level before
 * turning to a separate tax packet.
 */
#include "server/vouchers/PricingPackets.h"

#include "common/Exceptions.h"
#include "packet/PacketCodec.h"

#include <QHash>

namespace PricingPacketsDetail {

using RowId = RecordStore::RowId;

// A delta carries only what changed: pricing needs the rows whole.
DataPacket decoded(const Variant& argument)
{
    // An argument left out is not an error: the packet returned has no levels, and the readers
    // below test for that before touching level 0.
    if (argument.isEmptyOrNull())
        return {};
    if (argument.type() != VarType::Bytes)
        throw Exception(QStringLiteral("Los datos enviados para calcular el comprobante no son un paquete de datos."));
    DataPacket packet = decodePacket(argument.toBytes());
    if (packet.isDelta)
        throw Exception(QStringLiteral("Para calcular el comprobante se necesitan sus datos, no sus cambios."));
    return packet;
}

// A level's cells by column, each name looked up once per packet; a field
// the packet lacks reads as empty.
class Cells
{
public:
    // Only a reference to the store is kept, so the packet that owns it must outlive this object
    // and the readers built on it.
    explicit Cells(const RecordStore& store) : m_store(store) {}

    int column(QStringView name) const { return m_store.indexOf(name); }
    // A negative column means the packet lacks the field; testing it first keeps such an index
    // from reaching the store.
    bool isEmpty(RowId row, int column) const { return column < 0 || m_store.isNull(row, column); }
    Currency amount(RowId row, int column) const
    {
        return isEmpty(row, column) ? Currency() : m_store.value(row, column).toCurrency();
    }
    // The fallback replaces an empty cell only. A stored 0 stays 0, which amount alone could not
    // tell from an empty one.
    Currency amountOr(RowId row, int column, Currency fallback) const
    {
        return isEmpty(row, column) ? fallback : amount(row, column);
    }
    int integer(RowId row, int column) const { return isEmpty(row, column) ? 0 : m_store.value(row, column).toInt(); }
    QString text(RowId row, int column) const
    {
        return isEmpty(row, column) ? QString() : m_store.value(row, column).toString();
    }

private:
    const RecordStore& m_store;
};

class TaxReader
{
public:
    // Column positions are looked up here once, and read then uses them for each row. m_cells is
    // declared before the positions, so it is already built when they are initialised from it.
    explicit TaxReader(const RecordStore& store)
        : m_cells(store), m_cbteDetId(m_cells.column(u"CBTEDET_ID")), m_imptoId(m_cells.column(u"IMPTO_ID")),
          m_impuesto(m_cells.column(u"IMPUESTO")), m_alicuota(m_cells.column(u"ALICUOTA")),
          m_montoFijo(m_cells.column(u"IMPTO_MONTO_FIJO")), m_base(m_cells.column(u"BASE_IMPONIBLE")),
          m_monto(m_cells.column(u"MONTO_IMPTO"))
    {
    }

    // Links a tax row of a separate packet to its line. An empty or absent CBTEDET_ID reads as 0,
    // and so matches a line whose id also reads as 0.
    int cbteDetId(RowId row) const { return m_cells.integer(row, m_cbteDetId); }
    PricedTax read(RowId row) const
    {
        PricedTax priced;
        priced.tax.imptoId = m_cells.integer(row, m_imptoId);
        priced.tax.impuesto = m_cells.text(row, m_impuesto);
        priced.tax.alicuota = m_cells.amount(row, m_alicuota);
        priced.tax.montoFijo = m_cells.amount(row, m_montoFijo);
        priced.baseImponible = m_cells.amount(row, m_base);
        priced.montoImpto = m_cells.amount(row, m_monto);
        return priced;
    }

private:
    Cells m_cells;
    int m_cbteDetId, m_imptoId, m_impuesto, m_alicuota, m_montoFijo, m_base, m_monto;
};

class LineReader
{
public:
    explicit LineReader(const RecordStore& store) : m_cells(store)
    {
        // Fills m_columns in the order of the Column enumeration, so that a Column value can index
        // it directly.
        for (int i = 0; i < ColumnCount; ++i)
            m_columns[i] = m_cells.column(Names[i]);
    }

    // Prices after the line's own discount that are empty are its prices;
    // empty amounts before the global discount are its IMPORTE.
    PricedLine read(RowId row) const
    {
        PricedLine line;
        line.cbteDetId = integer(row, CbteDetId);
        line.artId = integer(row, ArtId);
        line.descripcion = text(row, Descripcion);
        line.codArt = text(row, CodArt);
        line.codArtProv = text(row, CodArtProv);
        line.depId = integer(row, DepId);
        line.cant = amount(row, Cant);
        line.lstPrId = integer(row, LstPrId);
        line.prLstNeto = amount(row, PrLstNeto);
        line.prLstFinal = amount(row, PrLstFinal);
        line.prNeto = amount(row, PrNeto);
        line.prFinal = amount(row, PrFinal);
        line.porcDtoRgo = amount(row, PorcDtoRgo);
        line.impDtoRgo = amount(row, ImpDtoRgo);
        // The fallbacks below need prNeto, prFinal and importe, which is why those are read before
        // the fields that lean on them. A line with PR_FINAL 50 and no PR_FINAL_DET_DR gets 50 for
        // both.
        line.prNetoDetDr = m_cells.amountOr(row, m_columns[PrNetoDetDr], line.prNeto);
        line.prFinalDetDr = m_cells.amountOr(row, m_columns[PrFinalDetDr], line.prFinal);
        line.importe = amount(row, Importe);
        line.prNetoDetDrTotal = m_cells.amountOr(row, m_columns[PrNetoDetDrTotal], line.importe);
        line.prFinalDetDrTotal = m_cells.amountOr(row, m_columns[PrFinalDetDrTotal], line.importe);
        return line;
    }

private:
    // Each enumerator is the position of its column name in Names. The two lists must change
    // together and in the same order, because the compiler does not notice a swapped pair;
    // ColumnCount stays last to give the size.
    enum Column {
        CbteDetId, ArtId, Descripcion, CodArt, CodArtProv, DepId, Cant, LstPrId, PrLstNeto, PrLstFinal, PrNeto,
        PrFinal, PorcDtoRgo, ImpDtoRgo, PrNetoDetDr, PrFinalDetDr, Importe, PrNetoDetDrTotal, PrFinalDetDrTotal,
        ColumnCount
    };
    static constexpr const char16_t* Names[ColumnCount] = {
        u"CBTEDET_ID",      u"ART_ID",  u"DESCRIPCION",          u"COD_ART",              u"COD_ART_PROV",
        u"DEP_ID",          u"CANT",    u"LST_PR_ID",            u"PR_LST_NETO",          u"PR_LST_FINAL",
        u"PR_NETO",         u"PR_FINAL", u"PORC_DTO_RGO",        u"IMP_DTO_RGO",          u"PR_NETO_DET_DR",
        u"PR_FINAL_DET_DR", u"IMPORTE", u"PR_NETO_DET_DR_TOTAL", u"PR_FINAL_DET_DR_TOTAL",
    };

    int integer(RowId row, Column column) const { return m_cells.integer(row, m_columns[column]); }
    Currency amount(RowId row, Column column) const { return m_cells.amount(row, m_columns[column]); }
    QString text(RowId row, Column column) const { return m_cells.text(row, m_columns[column]); }

    Cells m_cells;
    int m_columns[ColumnCount];
};

// The level of the lines' own tax rows, -1 when they carry none.
int nestedTaxLevel(const DataPacket& packet)
{
    // Level 0 holds the lines, so a child level must be above 0 and within the packet. The
    // IMPTO_ID column tells a tax level from other nested data, and the first field that passes
    // wins.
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
    // Amounts go out with 19 digits, 4 of them decimals, whatever number of decimals the voucher
    // itself uses.
    if (type == ftBCD) {
        desc.precision = 19;
        desc.scale = 4;
    }
    return desc;
}

FieldDesc amountField(const QString& name) { return field(name, ftBCD); }

// An absent value becomes a null and not a 0, so the subtotal and global rows carry no BZO_ID or
// ID at all.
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
    QList<PricedLine> result;
    result.reserve(lineLevel.store.rowCount());
    const LineReader lineReader(lineLevel.store);
    // Lines are appended in row order, so a line's place in result equals its row in the store;
    // the nested taxes below rely on that.
    for (int row = 0; row < lineLevel.store.rowCount(); ++row)
        result.append(lineReader.read(RowId(row)));

    const int nested = nestedTaxLevel(linesPacket);
    // When the lines bring their own taxes the separate argument is not even decoded, so nothing
    // is counted twice.
    if (nested >= 0) {
        const PacketLevel& taxLevel = linesPacket.levels[nested];
        const TaxReader taxReader(taxLevel.store);
        for (int row = 0; row < taxLevel.store.rowCount(); ++row) {
            // The parent is the row of the line that owns the tax. The check keeps a tax whose
            // parent is not among the lines from indexing past the end of result; such a row is
            // dropped.
            const RowId parent = taxLevel.store.parent(RowId(row));
            if (parent < RowId(result.size()))
                result[int(parent)].taxes.append(taxReader.read(RowId(row)));
        }
        return result;
    }

    // Here the taxes come as a packet of their own and are matched by CBTEDET_ID. Without one the
    // lines are returned untaxed.
    const DataPacket taxPacket = decoded(taxes);
    if (taxPacket.levels.isEmpty())
        return result;
    QHash<int, int> lineOfId;
    // Each id maps to one line: inserting an id again replaces the earlier entry, so of two lines
    // with the same CBTEDET_ID the later one receives the taxes.
    for (int i = 0; i < result.size(); ++i)
        lineOfId.insert(result[i].cbteDetId, i);
    const PacketLevel& taxLevel = taxPacket.levels[0];
    const TaxReader taxReader(taxLevel.store);
    for (int row = 0; row < taxLevel.store.rowCount(); ++row) {
        // A tax row whose id belongs to none of the lines is passed over without an error.
        const auto line = lineOfId.constFind(taxReader.cbteDetId(RowId(row)));
        if (line != lineOfId.constEnd())
            result[*line].taxes.append(taxReader.read(RowId(row)));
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
    const Cells cells(level.store);
    const int porc = cells.column(u"PORC");
    // Row order is kept because CalcFooter chains the percentages and lets the last one close the
    // gap. A row with an empty PORC still counts, as 0, so it can be that last one.
    for (int row = 0; row < level.store.rowCount(); ++row)
        percents.append(cells.amount(RowId(row), porc));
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
    // The nine fields before it hold positions 0 to 8, so the first amount is at 9. Taking the
    // size instead of a constant keeps the amounts right when a field is added at the end of that
    // list.
    const int firstAmount = int(lineFields.size());
    for (const QString& name : amounts)
        lineFields.append(amountField(name));
    // Comes after the amounts, so it is the last field, at position 31. The tax level below refers
    // to it as the size less one, which holds only while nothing is appended after it.
    FieldDesc nested = field(PricingTaxesField, ftDataSet);
    nested.flags = 0;
    nested.childLevel = 1;
    lineFields.append(nested);

    DataPacket packet;
    packet.levels.append(PacketLevel{RecordStore(lineFields), -1, -1, {}});
    packet.levels.append(PacketLevel{RecordStore(taxFields), 0, int(lineFields.size()) - 1, {}});
    // Both levels are appended before these references are taken, because a further append could
    // move the list's elements and leave them dangling.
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
        // Listed in the order of the names in amounts, since position i here is written to field
        // firstAmount + i: saldo is the twelfth value and lands in field 20.
        const Currency values[] = {
            line.prLstNeto,    line.prLstFinal,   line.prNeto,          line.prFinal,           line.porcDtoRgo,
            line.impDtoRgo,    line.prNetoDetDr,  line.prFinalDetDr,    line.prNetoDr,          line.prFinalDr,
            line.importe,      line.saldo,        line.totAlicuota,     line.totImptosMontoFijo, line.totImptos,
            line.prNetoTotal,  line.prFinalTotal, line.prNetoDrTotal,   line.prFinalDrTotal,    line.prNetoDetDrTotal,
            line.prFinalDetDrTotal, line.dtoRgoTotal,
        };
        // Catches a value added or removed here without the matching name, but not two values
        // exchanged.
        static_assert(std::size(values) == 22);
        for (int i = 0; i < int(std::size(values)); ++i)
            lineStore.setCurrency(row, firstAmount + i, values[i]);
        for (const PricedTax& priced : line.taxes) {
            // Passing the line's row makes it the parent of the tax row, the link that
            // ReadPricingLines follows when the packet comes back. CBTEDET_ID is written as well,
            // so the rows can also be matched by id.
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
    // The column numbers in the loop below are the positions in this list, 0 for NRO_ORDEN to 8
    // for DEL.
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
    // Rows are written in the order received; sorting and placing the perception are done before
    // this point.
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
