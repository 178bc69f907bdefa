/*
 * Runs the person dialog for staff. TdlgPersonal hands the staff table, its per-person link table
 * and the PERSONAL_ID key to the role dialog base, which opens, posts and applies the row. This
 * class adds one page with two bound edits and brings that page to the front. NewPersonal and
 * EditPersonal start it and return the modal result.
 */
#include "qntrcli/persons/uPersonal.h"

#include "midas/FBSnap.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/DBTextEdits.h"
#include "vcl/PageControl.h"

#include <QFormLayout>

namespace PersonalUnit {

constexpr int StaffBzoID = 14;

} // namespace PersonalUnit

TdlgPersonal::TdlgPersonal(QWidget* owner)
    : TdlgRolPersona(owner, PersonsModules::MDP().tbPersonal, PersonsModules::MDP().tbPersonalPer,
                     QStringLiteral("PERSONAL_ID"))
    , dsPersonal(BoundControls::SourceOf(*this, QStringLiteral("dsPersonal"), PersonsModules::MDP().tbPersonal))
{
    using namespace BoundControls;
    tsPersonal = CreateComponent<TTabSheet>(QStringLiteral("tsPersonal"), pcDatos, QStringLiteral("Personal"));
    auto* layout = new QFormLayout(tsPersonal);
    edLegajo = Bound<TDBTextEdit>(*this, QStringLiteral("edLegajo"), tsPersonal, dsPersonal, "LEGAJO");
    layout->addRow(QStringLiteral("Legajo :"), edLegajo);
    edPorcComision = Bound<TDBTextEdit>(*this, QStringLiteral("edPorcComision"), tsPersonal, dsPersonal,
                                        "PORC_COMISION");
    layout->addRow(QStringLiteral("Porc. Comisión :"), edPorcComision);
}

void TdlgPersonal::FormCreate()
{
    TdlgRolPersona::FormCreate();
    SetCaption(QStringLiteral("Personal"));
}

void TdlgPersonal::NewRolData()
{
    TdlgRolPersona::NewRolData();
    pcDatos->SetActivePage(tsPersonal);
}

void TdlgPersonal::EditRolData()
{
    TdlgRolPersona::EditRolData();
    // From OpenRolData this is reached only when the link table already holds a staff row for the
    // person; its other branches insert or edit directly and leave the active page as it was. The
    // base call comes first so the row is open when the page shows.
    pcDatos->SetActivePage(tsPersonal);
}

int NewPersonal()
{
    return NewRolPersona<TdlgPersonal>(*PersonsModules::MDP().tbPersonal, PersonalUnit::StaffBzoID);
}

int EditPersonal(int PersonalID)
{
    return EditRolPersona<TdlgPersonal>(*PersonsModules::MDP().tbPersonal, QStringLiteral("PERSONAL_ID"), PersonalID,
                                        PersonalUnit::StaffBzoID);
}

#include "moc_uPersonal.cpp"
