/*
 * Keeps a voucher definition's properties in a hash and answers typed lookups from it. The
 * constructor gets the packet from the objects module, LoadFromPacket walks its rows and SetValue
 * stores each under its upper-cased name. The typed getters all read through GetValue and add
 * their own rule for a missing value.
 */
#include "qntrcli/datamodules/uCbteProp.h"

#include "common/Exceptions.h"
#include "common/VarToolBox.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDO.h"

namespace CbtePropUnit {

TMDO& objectsModule()
{
    TMDO* module = TCustomDM::Find<TMDO>();
    if (!module)
        throw Exception(QStringLiteral("El módulo de objetos no fue creado"));
    return *module;
}

} // namespace CbtePropUnit

TCbteProp::TCbteProp(int CbteDefID)
{
    LoadFromPacket(CbtePropUnit::objectsModule().GetBzoPropValues(6, CbteDefID));
}

void TCbteProp::LoadFromPacket(const Variant& Packet)
{
    // An empty packet leaves the values already held; a filled one is merged into them, not put in
    // their place.
    if (Packet.isEmptyOrNull())
        return;
    TClientDataSet rows;
    rows.SetData(Packet);
    TField* name = rows.FieldByName(QStringLiteral("PROP_NAME"));
    TField* valor = rows.FieldByName(QStringLiteral("VALOR"));
    for (rows.First(); !rows.Eof(); rows.Next())
        SetValue(name->AsString(), valor->Value());
}

void TCbteProp::SetValue(const QString& Name, const Variant& Value) { m_values.insert(key(Name), Value); }

Variant TCbteProp::GetValue(const QString& Name) const
{
    const auto found = m_values.constFind(key(Name));
    return found == m_values.constEnd() ? Variant() : found.value();
}

bool TCbteProp::GetFlag(const QString& Name) const
{
    const Variant found = GetValue(Name);
    // The type is tested first, so a number or Null is never converted to text; a lower-case "s"
    // is false too.
    return found.type() == VarType::String && found.toString() == u"S";
}

int TCbteProp::GetInteger(const QString& Name, int Default) const { return VarToIntDef(GetValue(Name), Default); }

QString TCbteProp::GetText(const QString& Name) const
{
    const Variant found = GetValue(Name);
    return found.isEmptyOrNull() ? QString() : found.toString();
}

Variant TCbteProp::CtaMovOperID() const
{
    // An absent, Null or empty property all end up here as empty text.
    const QString operation = GetText(QStringLiteral("CTAMOV_OPER_ID"));
    return operation.isEmpty() ? Variant::null() : Variant(operation);
}
