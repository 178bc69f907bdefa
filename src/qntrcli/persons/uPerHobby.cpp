/*
 * Binds a single lookup to the HOBBY_ID of a row in tbPerHobby, and on posting stores the chosen
 * hobby's text beside its id.
 */
#include "qntrcli/persons/uPerHobby.h"

#include "midas/FBSnap.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/DBTextEdits.h"

#include <QFormLayout>

TdlgPerHobby::TdlgPerHobby(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsPerHobby(BoundControls::SourceOf(*this, QStringLiteral("dsPerHobby"), PersonsModules::MDP().tbPerHobby))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    cbHobby = BoundLookup(*this, QStringLiteral("cbHobby"), ClientArea(), dsPerHobby, "HOBBY_ID",
                         SourceOf(*this, QStringLiteral("dsHobbys"), PersonsModules::MDL().List(QStringLiteral("tbHobbys"))),
                         QStringLiteral("HOBBY_ID"), QStringLiteral("HOBBY"));
    layout->addRow(QStringLiteral("Hobby :"), cbHobby);
}

void TdlgPerHobby::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Hobby"));
    SetDataSet(PersonsModules::MDP().tbPerHobby);
    // The base class is told not to apply the changes, so a post ends in tbPerHobby.
    SetApplyChanges(false);
}

void TdlgPerHobby::PostData()
{
    // HOBBY_ID is written by the bound lookup, but the HOBBY text is not, so it is copied here,
    // before the base class posts the row.
    BoundControls::CopyShownText(*cbHobby, *DataSet(), "HOBBY");
    TDataBaseDialog::PostData();
}

#include "moc_uPerHobby.cpp"
