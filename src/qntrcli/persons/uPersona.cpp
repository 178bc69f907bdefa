/*
 * Runs the person dialog without a role record, for a new or an existing person. NewPersona and
 * EditPersona prepare tbPersona, start the dialog through NewPersonaRol and close the dataset
 * afterwards; ApplyData does the saving, with the images when they are open.
 */
#include "qntrcli/persons/uPersona.h"

#include "midas/FBSnap.h"
#include "midas/Params.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/ComboBoxes.h"

#include <QScopeGuard>

namespace PersonaUnit {

constexpr int PlainPersonBzoID = 7;

} // namespace PersonaUnit

TdlgPersona::TdlgPersona(QWidget* owner)
    : TdlgCustomPersona(owner)
{
}

// The disconnect below drops every connection from cbSexoIni to this dialog, whatever the signal,
// so a new link between them has to be made after it.
void TdlgPersona::FormCreate()
{
    TdlgCustomPersona::FormCreate();
    SetCaption(QStringLiteral("Persona"));
    // A plain person's sex does not recompute the first page's CUIT; leaving
    // the document does.
    disconnect(cbSexoIni, nullptr, this, nullptr);
}

void TdlgPersona::OpenRolData(int& /*Count*/)
{
    // A plain person has no role row.
}

void TdlgPersona::ApplyData(bool& Handled)
{
    // Set before the save is tried, so it holds even when the save throws.
    Handled = true;
    TMDP& mdp = PersonsModules::MDP();
    try {
        Variant ownerData;
        TFBClientDataSets dataSets{mdp.tbPersona};
        // Images take part only if their dataset was opened.
        if (mdp.tbImages->Active())
            dataSets.append(mdp.tbImages);
        mdp.ApplyUpdatesMulti(dataSets, true, ownerData);
    } catch (...) {
        // The clerk goes on from the data just refused.
        if (mdp.tbPersona->Active() && !mdp.tbPersona->IsEditing())
            mdp.tbPersona->Edit();
        // Passed on after edit state is restored, so the caller still learns of the failure.
        throw;
    }
}

int NewPersona()
{
    TMDP& mdp = PersonsModules::MDP();
    mdp.tbPersona->Close();
    // The guard closes the dataset on an exception too.
    const auto closeAtEnd = qScopeGuard([&] { mdp.tbPersona->Close(); });
    return NewPersonaRol<TdlgPersona>(PersonaUnit::PlainPersonBzoID, -1);
}

int EditPersona(int PerID)
{
    TMDP& mdp = PersonsModules::MDP();
    mdp.tbPersona->Close();
    const auto closeAtEnd = qScopeGuard([&] { mdp.tbPersona->Close(); });
    // The key has to be set before Open, which fetches with it.
    mdp.tbPersona->Params().ParamByName(QStringLiteral("PER_ID")).SetAsInteger(PerID);
    mdp.tbPersona->Open();
    mdp.tbPersona->Edit();
    return NewPersonaRol<TdlgPersona>(PersonaUnit::PlainPersonBzoID, PerID);
}

#include "moc_uPersona.cpp"
