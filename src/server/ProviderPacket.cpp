/*
 * Turns a provider declaration and its nested details into an empty packet that carries only
 * column metadata. ProviderLevels flattens the tree of details into a list, and
 * EmptyProviderPacket builds one record store per list entry. Both rely on the same field order, a
 * level's own columns first and then one dataset field per detail, because parentField is computed
 * in one and the field itself is appended in the other.
 */
#include "server/ProviderPacket.h"

#include "server/ProviderDecl.h"

namespace ProviderPacketDetail {

void addLevels(const ProviderDecl& provider, int parentLevel, int parentField, int detailIndex,
               QList<ProviderLevel>& levels)
{
    levels.append({&provider, parentLevel, parentField, detailIndex});
    // Kept as an index because the recursive calls append to this same list, which can move its
    // elements.
    const int self = int(levels.size()) - 1;
    // With 5 columns and two details, the nested fields are 5 and 6, however many levels the first
    // detail adds in between.
    for (int i = 0; i < provider.details.size(); ++i)
        addLevels(*provider.details[i].provider, self, int(provider.columns.size()) + i, i, levels);
}

// A column the engine reads from a delta whatever the provider's hooks do:
// the record's description and the links of its nested rows.
bool namedByProvider(const ProviderDecl& provider, const QString& name)
{
    if (provider.descriptionField.compare(name, Qt::CaseInsensitive) == 0)
        return true;
    for (const ProviderDetail& detail : provider.details)
        if (detail.masterKeys.contains(name, Qt::CaseInsensitive))
            return true;
    return false;
}

FieldDesc columnField(const ProviderDecl& provider, const ProviderColumn& column)
{
    FieldDesc field;
    field.name = column.name;
    field.type = column.type;
    field.size = column.size;
    field.precision = column.precision;
    field.scale = column.scale;
    field.displayLabel = column.displayLabel;
    field.displayFormat = column.displayFormat;
    // A column with no table counts as not written, even when updateTable is empty too.
    const bool written = !column.table.isEmpty() && column.table.compare(provider.updateTable, Qt::CaseInsensitive) == 0;
    field.flags = 0;
    field.set(ffKey, column.key);
    field.set(ffInWhere, column.key);
    field.set(ffInUpdate, written && column.inUpdate);
    field.set(ffRequired, column.required);
    field.set(ffReadOnly, !written);
    // Reads ffInUpdate back, so it must follow the line that sets it. A joined non-key column gets
    // the flag under rulesReadWrittenOnly, unless it is the description field or a detail's master
    // key.
    field.set(ffNotReturned, provider.rulesReadWrittenOnly && !field.has(ffInUpdate) && !column.key
                                 && !namedByProvider(provider, column.name));
    return field;
}

} // namespace ProviderPacketDetail

using namespace ProviderPacketDetail;

QList<ProviderLevel> ProviderLevels(const ProviderDecl& provider)
{
    QList<ProviderLevel> levels;
    addLevels(provider, -1, -1, -1, levels);
    return levels;
}

DataPacket EmptyProviderPacket(const QList<ProviderLevel>& levels)
{
    QList<FieldDescs> fields(levels.size());
    for (int i = 0; i < levels.size(); ++i)
        for (const ProviderColumn& column : levels[i].provider->columns)
            fields[i].append(columnField(*levels[i].provider, column));
    // Starts at 1 because the root has no parent to hold it. Ascending order appends siblings in
    // declaration order, which makes their positions match parentField.
    for (int i = 1; i < levels.size(); ++i) {
        const ProviderLevel& level = levels[i];
        FieldDesc nested;
        nested.name = levels[level.parentLevel].provider->details[level.detailIndex].fieldName;
        nested.type = ftDataSet;
        nested.flags = 0;
        nested.childLevel = i;
        fields[level.parentLevel].append(nested);
    }
    DataPacket packet;
    for (int i = 0; i < levels.size(); ++i) {
        PacketLevel level;
        level.store = RecordStore(fields[i]);
        level.parentLevel = levels[i].parentLevel;
        level.parentField = levels[i].parentField;
        packet.levels.append(std::move(level));
    }
    return packet;
}
