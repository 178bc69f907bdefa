/*
 * Builds the address form, fills its locality frame when shown, and moves the frame's values back
 * into the row on posting. The text editors, the lookup and the default flag are bound to tbPerDom
 * and need no code for that. The locality is the exception: BeforeShow loads the frame from the
 * row or from the system parameters, and PostData writes its id, name and postal code. After the
 * base class has posted the row, the default flag is settled among the addresses.
 */
#include "qntrcli/persons/uPerDom.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/core/uFrameLocalidad.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/CheckBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"

#include <QFormLayout>

TdlgPerDom::TdlgPerDom(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsPerDom(BoundControls::SourceOf(*this, QStringLiteral("dsPerDom"), PersonsModules::MDP().tbPerDom))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    edCalle = Bound<TDBTextEdit>(*this, QStringLiteral("edCalle"), ClientArea(), dsPerDom, "CALLE");
    layout->addRow(QStringLiteral("Calle :"), edCalle);
    edNumero = Bound<TDBTextEdit>(*this, QStringLiteral("edNumero"), ClientArea(), dsPerDom, "NUMERO");
    layout->addRow(QStringLiteral("Nº :"), edNumero);
    edPiso = Bound<TDBTextEdit>(*this, QStringLiteral("edPiso"), ClientArea(), dsPerDom, "PISO");
    layout->addRow(QStringLiteral("Piso :"), edPiso);
    edDepto = Bound<TDBTextEdit>(*this, QStringLiteral("edDepto"), ClientArea(), dsPerDom, "DEPTO");
    layout->addRow(QStringLiteral("Dpto. :"), edDepto);
    // Makes a bound edit and adds its row at once, so the order of the calls is the order of the
    // rows on the form.
    const auto text = [&](const char* name, const char* field, const QString& label) {
        auto* edit = Bound<TDBTextEdit>(*this, QString::fromLatin1(name), ClientArea(), dsPerDom, field);
        layout->addRow(label, edit);
        return edit;
    };
    edManzana = text("edManzana", "MANZANA", QStringLiteral("Manzana :"));
    edLote = text("edLote", "LOTE", QStringLiteral("Lote :"));
    edEntreCalle = text("edEntreCalle", "ENTRE_CALLE", QStringLiteral("Entre calle :"));
    edYCalle = text("edYCalle", "Y_CALLE", QStringLiteral("Y calle :"));
    edBarrio = Bound<TDBTextEdit>(*this, QStringLiteral("edBarrio"), ClientArea(), dsPerDom, "BARRIO");
    layout->addRow(QStringLiteral("Barrio :"), edBarrio);
    edMunicipio = text("edMunicipio", "MUNICIPIO", QStringLiteral("Municipio :"));
    // The frame is given no data source; BeforeShow and PostData carry its value by hand.
    frmLoc = CreateComponent<TfrmLocalidad>(QStringLiteral("frmLoc"), ClientArea());
    layout->addRow(frmLoc);
    edCpNew = text("edCpNew", "CP_NEW", QStringLiteral("C.P.A. :"));
    cbDomClasif = BoundLookup(*this, QStringLiteral("cbDomClasif"), ClientArea(), dsPerDom, "DOM_CLASIF_ID",
                         SourceOf(*this, QStringLiteral("dsDomClasif"), PersonsModules::MDL().List(QStringLiteral("tbDomClasif"))),
                         QStringLiteral("DOM_CLASIF_ID"), QStringLiteral("DOM_CLASIF"));
    layout->addRow(QStringLiteral("Clasificación :"), cbDomClasif);
    chkDefecto = BoundControls::AddDefaultFlag(*this, layout, ClientArea(), dsPerDom);
    edObservaciones = Bound<TDBMemo>(*this, QStringLiteral("edObservaciones"), ClientArea(), dsPerDom, "OBSERVACIONES");
    edObservaciones->setMaximumHeight(60);
    layout->addRow(QStringLiteral("Observaciones :"), edObservaciones);
}

void TdlgPerDom::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Domicilio"));
    SetDataSet(PersonsModules::MDP().tbPerDom);
    SetApplyChanges(false);
}

void TdlgPerDom::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    const TField* locality = DataSet()->FieldByName(QStringLiteral("LOC_ID"));
    // A new address takes the base locality. Otherwise the stored id is loaded, and a null one
    // leaves the frame untouched.
    if (Mode() == dmInsert)
        frmLoc->SetLocID(ParamSys().LocBase);
    else if (!locality->IsNull())
        frmLoc->SetLocID(locality->AsInteger());
}

void TdlgPerDom::PostData()
{
    // A lookup that found nothing leaves the stored locality as it was; an
    // address always has one, so an emptied box does too.
    TField* locality = DataSet()->FieldByName(QStringLiteral("LOC_ID"));
    // On an edit the id is written only when it differs: with 5 stored and 8 in the frame, LOC_ID
    // becomes 8; with 5 in both it is not written; with 0 in the frame the 5 stays. An insert
    // writes the frame's id without comparing.
    if (frmLoc->LocID() > 0 && (Mode() == dmInsert || locality->AsInteger() != frmLoc->LocID()))
        locality->SetAsInteger(frmLoc->LocID());
    // Keeps the name and postal code in step with LOC_ID. They are copied even if the id did not
    // change, but not when the frame holds no locality, as they would then no longer match the
    // stored id.
    if (frmLoc->LocID() > 0 && locality->AsInteger() == frmLoc->LocID()) {
        DataSet()->FieldByName(QStringLiteral("LOCALIDAD"))->SetAsString(frmLoc->Localidad());
        DataSet()->FieldByName(QStringLiteral("CP"))->SetAsString(frmLoc->CodPostal());
    }
    BoundControls::CopyShownText(*cbDomClasif, *DataSet(), "DOM_CLASIF");
    TDataBaseDialog::PostData();
    // Has to follow the base PostData, as it works from the key of the row just posted.
    SetDefectoUnico(DataSet()->FieldByName(QStringLiteral("PER_DOM_ID")));
}

#include "moc_uPerDom.cpp"
