/*
 * Runs the locality dialog and lends the core an object through which it can open, list and edit
 * localities. In the dialog the province drives the department: choosing another one reloads the
 * shared department list and clears the old department from both the record and the box. The
 * province last shown is remembered so that only a real change does this. Closing the dialog
 * leaves the shared list closed and without conditions.
 */
#include "qntrcli/persons/uLocalidades.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/ComboBoxes.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uLocalityServices.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"

namespace LocalidadesUnit {

// An empty box gives -1, so callers can test for a chosen key with a simple > 0.
int keyOf(const Variant& value)
{
    return value.isEmptyOrNull() ? -1 : value.toInt();
}

// The lookup result is dereferenced at once, so the catalog must contain acLocalidades before any
// locality dialog is asked for.
const TCatalogMember& localityMember()
{
    return *FindCatalogMember(QStringLiteral("acLocalidades"));
}

class TLocalityServices : public ILocalityServices
{
public:
    TFBClientDataSet& Localidad() override { return *mdo().tbLocalidad; }
    void OpenLocalidad(int LocID) override { mdo().OpenLocalidad(LocID); }
    void OpenLocalidadByCP(const QString& CP) override { mdo().OpenLocalidadByCP(CP); }
    void CloseLocalidad() override { mdo().CloseLocalidad(); }
    void InsertLocalidad() override { InsertCatalogRecord(localityMember()); }
    void EditLocalidad(TFBClientDataSet& List) override { EditCatalogRecord(localityMember(), List); }
    void ViewLocalidad(TFBClientDataSet& List) override { ViewCatalogRecord(localityMember(), List); }

private:
    // The module is looked up on each call and not kept, so this object holds no pointer that
    // could outlive it.
    static TMDO& mdo() { return *TCustomDM::Find<TMDO>(); }
};

} // namespace LocalidadesUnit

TdlgLocalidad::TdlgLocalidad(QWidget* owner, const TCatalogMember& Member)
    : TdlgCatalog(owner, Member)
    , m_cbProvincia(qobject_cast<TDBLookupComboBox*>(Editor(QStringLiteral("PCIA_ID"))))
    , m_cbDepartamento(qobject_cast<TDBLookupComboBox*>(Editor(QStringLiteral("DEPTO_ID"))))
{
    m_cbProvincia->setObjectName(QStringLiteral("cbProvincia"));
    m_cbDepartamento->setObjectName(QStringLiteral("cbDepartamento"));
    m_cbDepartamento->setEnabled(false);
    // The index can also change without the user choosing another province, for instance when the
    // box is filled. Comparing keys keeps such a signal from wiping the stored department.
    connect(m_cbProvincia, &QComboBox::currentIndexChanged, this, [this] {
        if (LocalidadesUnit::keyOf(m_cbProvincia->EditValue()) != m_shownProvincia)
            cbProvinciaPropertiesEditValueChanged();
    });
}

void TdlgLocalidad::InitForm()
{
    TdlgCatalog::InitForm();
    const int province = DataSet()->FieldByName(QStringLiteral("PCIA_ID"))->AsInteger();
    // A missing province is stored as -1, the same value keyOf gives for an empty box, so the two
    // compare equal.
    m_shownProvincia = province > 0 ? province : -1;
    if (province > 0) {
        m_cbDepartamento->setEnabled(true);
        TCustomDM::Find<TMDL>()->OpenDepartamentos(province, false);
    }
}

void TdlgLocalidad::cbProvinciaPropertiesEditValueChanged()
{
    const int province = LocalidadesUnit::keyOf(m_cbProvincia->EditValue());
    // Recorded before anything else, so a repeated signal for the same province is ignored.
    m_shownProvincia = province;
    TCustomDM::Find<TMDL>()->OpenDepartamentos(province, true);
    TField* department = DataSet()->FieldByName(QStringLiteral("DEPTO_ID"));
    // The old department belongs to the former province. Going from province 5 to 7 with
    // department 31 stored leaves the department null until a new one is picked.
    if (!department->IsNull()) {
        if (DataSet()->State() == dsBrowse)
            DataSet()->Edit();
        department->Clear();
    }
    m_cbDepartamento->SetEditValue(Variant::null());
    m_cbDepartamento->setEnabled(province > 0);
}

void TdlgLocalidad::PostData()
{
    TField* department = DataSet()->FieldByName(QStringLiteral("DEPTO_ID"));
    // An emptied box can leave the old id in the record; clearing it makes the saved row agree
    // with what the user sees.
    if (m_cbDepartamento->EditValue().isEmptyOrNull() && department->AsInteger() > 0) {
        if (DataSet()->State() == dsBrowse)
            DataSet()->Edit();
        department->Clear();
    }
    TdlgCatalog::PostData();
}

void TdlgLocalidad::FormClose(TCloseAction& action)
{
    TdlgCatalog::FormClose(action);
    // The departments list is shared: it is left closed and unfiltered.
    TFBClientDataSet* departments = TCustomDM::Find<TMDL>()->List(QStringLiteral("tbDepartamentos"));
    departments->ClearConditions();
    departments->Close();
}

int RunLocalidadDialog(const TCatalogMember& Member, int Mode)
{
    auto dialog = CreateUnownedForm<TdlgLocalidad>(Member);
    return dialog->ShowWithParamsNoResult({Mode, 0});
}

void RegisterLocalityServices()
{
    // The core receives a pointer, so the object is static and outlives this call; registering
    // again passes the same object.
    static LocalidadesUnit::TLocalityServices services;
    SetLocalityServices(&services);
}

#include "moc_uLocalidades.cpp"
