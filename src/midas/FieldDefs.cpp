/*
 * Turns a tree of column definitions into an empty packet. Each set of definitions becomes one
 * packet level, the root first, and a nested-dataset column adds a further level that refers back
 * to its parent level and column. toEmptyPacket starts the recursion and addLevel does the work.
 */
#include "midas/FieldDefs.h"

#include "common/Exceptions.h"

namespace FieldDefsUnit {

void addLevel(const TFieldDefs& defs, DataPacket& packet, int parentLevel, int parentField)
{
    // The level is reached by index throughout: the recursive calls append to packet.levels, which
    // may move its elements and would leave a reference dangling.
    const int levelIndex = int(packet.levels.size());
    packet.levels.append(PacketLevel());
    packet.levels[levelIndex].parentLevel = parentLevel;
    packet.levels[levelIndex].parentField = parentField;
    FieldDescs descs;
    for (int i = 0; i < defs.Count(); ++i) {
        const TFieldDef& def = defs.Items(i);
        if (def.Name.trimmed().isEmpty())
            throw EDatabaseError(QStringLiteral("Hay una definición de campo sin nombre."));
        for (const FieldDesc& other : descs) {
            if (other.name.compare(def.Name, Qt::CaseInsensitive) == 0)
                throw EDatabaseError(QStringLiteral("El campo '%1' está definido dos veces.").arg(def.Name));
        }
        FieldDesc desc;
        desc.name = def.Name;
        desc.type = def.DataType;
        desc.size = def.Size;
        desc.precision = def.Precision;
        // Size doubles as the number of decimals for ftBCD, so a size of 4 gives scale 4; other
        // types get scale 0.
        desc.scale = def.DataType == ftBCD ? def.Size : 0;
        desc.set(ffRequired, def.Required);
        descs.append(desc);
    }
    packet.levels[levelIndex].store = RecordStore(descs);
    for (int i = 0; i < defs.Count(); ++i) {
        const TFieldDef& def = defs.Items(i);
        if (def.DataType != ftDataSet)
            continue;
        const TFieldDefs empty;
        // The recursive call takes the next free index as its first act, so the child's index has
        // to be read before it.
        const int child = int(packet.levels.size());
        addLevel(def.childDefs() ? *def.childDefs() : empty, packet, levelIndex, i);
        descs[i].childLevel = child;
    }
    // Built a second time because the childLevel values became known only after the first store
    // was made.
    packet.levels[levelIndex].store = RecordStore(descs);
}

} // namespace FieldDefsUnit

TFieldDef::TFieldDef(const QString& name, TFieldType dataType, int size, bool required)
    : Name(name), DataType(dataType), Size(size), Required(required)
{
}

TFieldDef::~TFieldDef() = default;

TFieldDefs& TFieldDef::ChildDefs()
{
    if (!m_childDefs)
        m_childDefs = std::make_unique<TFieldDefs>();
    return *m_childDefs;
}

TFieldDef& TFieldDefs::Add(const QString& name, TFieldType dataType, int size, bool required)
{
    // Items are held by pointer, so the returned reference stays valid while later calls grow the
    // list.
    m_items.push_back(std::make_unique<TFieldDef>(name, dataType, size, required));
    return *m_items.back();
}

const TFieldDef* TFieldDefs::Find(const QString& name) const
{
    for (const auto& item : m_items) {
        if (item->Name.compare(name, Qt::CaseInsensitive) == 0)
            return item.get();
    }
    return nullptr;
}

DataPacket TFieldDefs::toEmptyPacket() const
{
    DataPacket packet;
    FieldDefsUnit::addLevel(*this, packet, -1, -1);
    return packet;
}
