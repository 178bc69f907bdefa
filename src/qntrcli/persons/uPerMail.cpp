/*
 * Edits one e-mail row of tbPerMail: the address, its kind and the default flag, all through bound
 * controls. PostData adds the text of the kind, lets the base class post, and then settles the
 * default flag among the rows.
 */
#include "qntrcli/persons/uPerMail.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/CheckBoxes.h"
#include "vcl/DBTextEdits.h"

#include <QFormLayout>

TdlgPerMail::TdlgPerMail(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsPerMail(BoundControls::SourceOf(*this, QStringLiteral("dsPerMail"), PersonsModules::MDP().tbPerMail))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    edMail = Bound<TDBTextEdit>(*this, QStringLiteral("edMail"), ClientArea(), dsPerMail, "MAIL");
    layout->addRow(QStringLiteral("E-Mail :"), edMail);
    // The lookup stores MAIL_CLASIF_ID in the row and shows MAIL_CLASIF from the list; PostData
    // copies that text.
    cbMailClasif = BoundLookup(*this, QStringLiteral("cbMailClasif"), ClientArea(), dsPerMail, "MAIL_CLASIF_ID",
                         SourceOf(*this, QStringLiteral("dsMailClasif"), PersonsModules::MDL().List(QStringLiteral("tbMailClasif"))),
                         QStringLiteral("MAIL_CLASIF_ID"), QStringLiteral("MAIL_CLASIF"));
    layout->addRow(QStringLiteral("Tipo :"), cbMailClasif);
    chkDefecto = BoundControls::AddDefaultFlag(*this, layout, ClientArea(), dsPerMail);
}

void TdlgPerMail::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("E-Mail"));
    SetDataSet(PersonsModules::MDP().tbPerMail);
    SetApplyChanges(false);
}

void TdlgPerMail::PostData()
{
    BoundControls::CopyShownText(*cbMailClasif, *DataSet(), "MAIL_CLASIF");
    TDataBaseDialog::PostData();
    // Runs after the post, when the row's own flag is already in the dataset, and uses PER_MAIL_ID
    // to tell this row from the others.
    SetDefectoUnico(DataSet()->FieldByName(QStringLiteral("PER_MAIL_ID")));
}

#include "moc_uPerMail.cpp"
