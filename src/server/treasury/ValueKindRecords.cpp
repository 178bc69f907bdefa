/*
 * Checks, writes and deletes the extra record a value has according to its type. The type number
 * leads to a table declaration, and the insert is built from that declaration's columns, so a
 * column added there is stored as soon as the value row carries a field of its name. The check
 * reads the same row through the same helpers but writes nothing, and storing does not call it.
 * The value must be saved before its record and deleted after it, because the record refers to it.
 */
#include "server/treasury/ValueKindRecords.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/SqlDialect.h"
#include "server/TableDecl.h"
#include "server/treasury/TransferValues.h"
#include "server/treasury/ValueDataSchema.h"

#include <QStringList>

namespace ValueKindRecordsDetail {

// A kind's table, and the value row's field a column takes when its name differs.
struct KindTable
{
    const TableDecl& table;
    // Pairs of the table's column name first and the value row's field name second.
    QList<std::pair<QString, QString>> renamed;
};

// Null means the type keeps no record, as with 5 or 8. Types 2 and 3 share the cheque table. A new
// type with a table needs a case here, and its table in DeleteValueKindRecord.
const KindTable* kindOf(int valueType)
{
    static const KindTable cheques{Tables::ValCheques(), {}};
    static const KindTable cards{Tables::ValTarjetas(), {}};
    static const KindTable withholdings{Tables::ValRetenciones(), {{u"CBTE_ID"_qs, u"CBTE_RET_ID"_qs}}};
    static const KindTable transfers{Tables::ValTransferencias(), {}};
    switch (valueType) {
    case 2:
    case 3:
        return &cheques;
    case 4:
        return &cards;
    case 7:
        return &transfers;
    case 9:
        return &withholdings;
    default:
        return nullptr;
    }
}

// A field the row does not have and a null field both come back as a null Variant, so callers need
// not tell them apart.
Variant fieldValue(const RecordStore& store, RecordStore::RowId row, QStringView name)
{
    const int field = store.indexOf(name);
    return field < 0 || store.isNull(row, field) ? Variant() : store.value(row, field);
}

// Text made only of spaces counts as blank too.
bool blank(const RecordStore& store, RecordStore::RowId row, QStringView name)
{
    const Variant value = fieldValue(store, row, name);
    return value.isEmptyOrNull() || value.toString().trimmed().isEmpty();
}

// Null or missing reads as 0, so a test for less than 1 catches a missing id as well as a zero or
// negative one.
int integer(const RecordStore& store, RecordStore::RowId row, QStringView name)
{
    const Variant value = fieldValue(store, row, name);
    return value.isEmptyOrNull() ? 0 : int(value.toInt64());
}

} // namespace ValueKindRecordsDetail

void StoreValueKindRecord(Database& database, const QVariant& valId, int valueType, const RecordStore& values,
                          RecordStore::RowId row)
{
    using namespace ValueKindRecordsDetail;
    const KindTable* kind = kindOf(valueType);
    if (!kind)
        return;
    QStringList names{u"VAL_ID"_qs};
    QStringList marks{u"?"_qs};
    QVariantList binds{valId};
    const SqlDialect& dialect = database.dialect();
    for (const TableColumn& column : kind->table.columns) {
        // The key is left to the database, and VAL_ID is already the first bind.
        if (column.key || column.name == u"VAL_ID"_qs)
            continue;
        QString source = column.name;
        for (const auto& [stored, sent] : kind->renamed)
            if (stored == column.name)
                source = sent;
        const Variant value = fieldValue(values, row, source);
        // An empty field is left out of the insert instead of being bound as null, so that the
        // column's default applies: a cheque sent without CHQ_DIF is stored with 'N'.
        if (value.isEmptyOrNull())
            continue;
        names.append(column.name);
        marks.append(u"?"_qs);
        binds.append(dialect.toSqlValue(value, column.type, column.name, column.precision));
    }
    // Names, marks and binds grow together and must stay in step. For type 9 with only CBTE_RET_ID
    // = 812 filled in, this becomes INSERT INTO VAL_RETENCIONES (VAL_ID, CBTE_ID) VALUES (?, ?),
    // with the value's id and 812.
    database.exec(u"INSERT INTO %1 (%2) VALUES (%3)"_qs.arg(kind->table.name, names.join(u", "_qs),
                                                           marks.join(u", "_qs)),
                  binds);
}

// The type is not asked for: all four tables are tried, and a delete that finds no row changes
// nothing.
void DeleteValueKindRecord(Database& database, const QVariant& valId)
{
    for (const TableDecl* table :
         {&Tables::ValCheques(), &Tables::ValTarjetas(), &Tables::ValRetenciones(), &Tables::ValTransferencias()})
        database.exec(u"DELETE FROM %1 WHERE VAL_ID = ?"_qs.arg(table->name), {valId});
}

void CheckValueKindRow(int valueType, const RecordStore& values, RecordStore::RowId row)
{
    using namespace ValueKindRecordsDetail;
    // The first failed requirement throws, so the user gets one message at a time, in the order
    // written below.
    const auto require = [](bool missing, const QString& message) {
        if (missing)
            throw Exception(message);
    };
    switch (valueType) {
    case 2:
        require(blank(values, row, u"NRO_CHQ"), u"Debe ingresar el Nº de cheque."_qs);
        require(integer(values, row, u"BCO_ID") < 1, u"Debe ingresar el banco."_qs);
        break;
    // Unlike type 2, this type is not asked for a bank.
    case 3:
        require(blank(values, row, u"NRO_CHQ"), u"Debe ingresar el Nº de cheque."_qs);
        break;
    case 4:
        require(integer(values, row, u"TRJ_ID") < 1, u"Debe seleccionar una tarjeta."_qs);
        require(blank(values, row, u"NRO_TRJ"), u"Debe ingresar el Nº de tarjeta."_qs);
        break;
    case 7:
        // Either of the two is enough; it fails only when both are blank.
        require(blank(values, row, u"CBU_NRO") && blank(values, row, u"CBU_ALIAS"),
                u"Debe ingresar un CBU o un Alias CBU."_qs);
        require(blank(values, row, u"MOTIVO"), u"Debe ingresar el motivo de la transferencia."_qs);
        break;
    case 9:
        require(integer(values, row, u"IMPTO_TIPO_OPER_ID") < 1, u"Debe ingresar el tipo de operación."_qs);
        break;
    default:
        break;
    }
}
