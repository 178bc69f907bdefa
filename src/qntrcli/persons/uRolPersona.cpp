/*
 * Keeps a person and one row of a role table together through opening, editing and saving.
 * OpenRolData looks up the person's role rows in the link dataset, then opens the role row by key
 * in insert or edit state. PostData posts the person before the role, and ApplyData sends both
 * with any extra datasets in one call. When either step throws, BackToEdit restores the edit state
 * and the exception goes on to the caller. Derived dialogs join in through RolOpened, RolPosted
 * and ExtraApplyDataSets.
 */
#include "qntrcli/persons/uRolPersona.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/PersonsModules.h"

namespace RolPersonaUnit {

void setIfPresent(TClientDataSet& dataSet, const char* name, const Variant& value)
{
    // A field the dataset doesn't have is skipped silently, unlike FieldByName elsewhere in these
    // methods.
    if (TField* field = dataSet.FindField(QString::fromLatin1(name)))
        field->SetValue(value);
}

int integer(const TClientDataSet& dataSet, const QString& name)
{
    const TField* field = dataSet.FieldByName(name);
    return field->IsNull() ? -1 : field->AsInteger();
}

} // namespace RolPersonaUnit

TdlgRolPersona::TdlgRolPersona(QWidget* owner, TFBClientDataSet* rol, TFBClientDataSet* link, const QString& keyName)
    : TdlgCustomPersona(owner)
    , m_rol(rol)
    , m_link(link)
    , m_keyName(keyName)
{
}

void TdlgRolPersona::reopenRol(int ID)
{
    // The key parameter takes effect when the dataset opens, so it is closed first. Callers pass
    // -1 when there is no key yet.
    m_rol->Close();
    m_rol->Params().ParamByName(m_keyName).SetAsInteger(ID);
    m_rol->Open();
}

void TdlgRolPersona::OpenRolData(int& Count)
{
    // The plain caption is kept from the first call, as the suffix is added below. Taking
    // Caption() each time would build up texts such as "Personal - Nuevo - Editar".
    if (m_caption.isEmpty())
        m_caption = Caption();
    if (PerID() < 1) {
        reopenRol(-1);
        m_rol->Insert();
    } else {
        m_link->Close();
        m_link->Params().ParamByName(QStringLiteral("PER_ID")).SetAsInteger(PerID());
        m_link->Open();
        Count = m_link->RecordCount();
        // Count tells the caller how many role rows the person has. With none, the role is opened
        // on -1 and a row is inserted; for a person without an id Count is left as passed in.
        if (Count != 0) {
            EditRolData();
        } else {
            reopenRol(-1);
            if (m_rol->IsEmpty())
                m_rol->Insert();
            else
                m_rol->Edit();
        }
    }
    SetCaption(m_caption + (m_rol->State() == dsEdit ? QStringLiteral(" - Editar") : QStringLiteral(" - Nuevo")));
    RolOpened();
}

void TdlgRolPersona::NewRolData()
{
    reopenRol(RolPersonaUnit::integer(*m_link, m_keyName));
    m_rol->Insert();
}

void TdlgRolPersona::EditRolData()
{
    reopenRol(RolPersonaUnit::integer(*m_link, m_keyName));
    if (m_rol->IsEmpty())
        m_rol->Insert();
    else
        m_rol->Edit();
}

void TdlgRolPersona::BackToEdit()
{
    TMDP& mdp = PersonsModules::MDP();
    for (TFBClientDataSet* dataSet : {mdp.tbPersona, m_rol}) {
        if (dataSet->Active() && !dataSet->IsEditing())
            dataSet->Edit();
    }
}

void TdlgRolPersona::CreateRolCurrentAccount(int BzoID, int ID, int CtaTipoID, const QString& Code)
{
    using RolPersonaUnit::setIfPresent;
    TMDP& mdp = PersonsModules::MDP();
    TFBClientDataSet* accounts = mdp.tbCuenta;
    if (!accounts->Active()) {
        accounts->Params().ParamByName(QStringLiteral("BZO_ID")).SetAsInteger(BzoID);
        accounts->Params().ParamByName(QStringLiteral("ID")).SetAsInteger(ID);
        accounts->Open();
    }
    // An account of this type already in the list ends the method, so saving again after a refused
    // save adds no second one.
    if (accounts->Locate(QStringLiteral("CTA_TIPO_ID"), CtaTipoID))
        return;
    const QString type = QStringLiteral("Cta. Cte.");
    const QString name = mdp.tbPersona->FieldByName(QStringLiteral("RZ_SOC"))->AsString();
    accounts->Append();
    setIfPresent(*accounts, "BZO_ID", BzoID);
    setIfPresent(*accounts, "ID", ID);
    setIfPresent(*accounts, "CTA_EST_ID", 1);
    setIfPresent(*accounts, "CTA_TIPO_ID", CtaTipoID);
    setIfPresent(*accounts, "CTA_TIPO", type);
    setIfPresent(*accounts, "COD_CTA", QString());
    // Code "P12" gives the number "P12/1".
    setIfPresent(*accounts, "NRO_CTA", QStringLiteral("%1/%2").arg(Code).arg(1));
    setIfPresent(*accounts, "CUENTA", QStringLiteral("%1 - %2").arg(name, type));
    setIfPresent(*accounts, "DEFECTO", QStringLiteral("S"));
    accounts->Post();
    TFBClientDataSet* currencies = mdp.tbCtaMdas;
    // Comes after the account's Post because the currency row copies its CTA_ID. If currency rows
    // already exist, none is added.
    if (currencies->IsEmpty()) {
        currencies->Append();
        setIfPresent(*currencies, "CTA_ID", accounts->FieldByName(QStringLiteral("CTA_ID"))->Value());
        setIfPresent(*currencies, "MDA_ID", ParamSys().MonedaBase);
        currencies->Post();
    }
}

void TdlgRolPersona::PostData()
{
    try {
        TdlgCustomPersona::PostData();
        if (!m_rol->IsEditing())
            m_rol->Edit();
        // A null key marks a role row not saved before; only then is it linked to the person.
        // PER_ID is read after the base has posted the person.
        if (RolPersonaUnit::integer(*m_rol, m_keyName) < 0)
            m_rol->FieldByName(QStringLiteral("PER_ID"))->SetAsInteger(
                PersonsModules::MDP().tbPersona->FieldByName(QStringLiteral("PER_ID"))->AsInteger());
        m_rol->Post();
        RolPosted();
    } catch (...) {
        BackToEdit();
        throw;
    }
}

void TdlgRolPersona::CancelData()
{
    TdlgCustomPersona::CancelData();
    // Cancelled on its first page, a new role has no record open yet.
    if (m_rol->Active())
        m_rol->Cancel();
}

void TdlgRolPersona::ApplyData(bool& Handled)
{
    Handled = true;
    TMDP& mdp = PersonsModules::MDP();
    try {
        // The role follows the person in the list, then come the extras, and the images last and
        // only if open.
        TFBClientDataSets dataSets{mdp.tbPersona, m_rol};
        dataSets.append(ExtraApplyDataSets());
        if (mdp.tbImages->Active())
            dataSets.append(mdp.tbImages);
        Variant ownerData;
        mdp.ApplyUpdatesMulti(dataSets, true, ownerData);
    } catch (...) {
        BackToEdit();
        throw;
    }
}

void TdlgRolPersona::CancelDataUpdates()
{
    TdlgCustomPersona::CancelDataUpdates();
    if (m_rol->Active())
        m_rol->CancelUpdates();
}

bool TdlgRolPersona::IsDataModified()
{
    return TdlgCustomPersona::IsDataModified() || (m_rol->Active() && (m_rol->Modified() || m_rol->ChangeCount() > 0));
}

int EditRolPersonaRow(TFBClientDataSet& Rol, const QString& KeyName, int ID)
{
    Rol.Params().ParamByName(KeyName).SetAsInteger(ID);
    Rol.Open();
    // No row for this key gives -1, which EditRolPersona passes on as the person id, so the dialog
    // starts as it does for a new person.
    if (Rol.IsEmpty())
        return -1;
    Rol.Edit();
    return Rol.FieldByName(QStringLiteral("PER_ID"))->AsInteger();
}

#include "moc_uRolPersona.cpp"
