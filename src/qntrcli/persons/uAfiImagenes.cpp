/*
 * Shows a read-only list of members above the documents of the current one. The list is this
 * window's own dataset, while ClientDocuments supplies the document dataset, panel, actions and
 * preview, and asks back through a callback whose documents to use. Each move to another member
 * reloads the documents through OnDataChange. The accessors and the three document methods only
 * forward to that helper.
 */
#include "qntrcli/persons/uAfiImagenes.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/ClientDocuments.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/uSelectClientes.h"
#include "qntrcli/persons/uSelectPersonas.h"
#include "vcl/Actions.h"
#include "vcl/NavBar.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <QSplitter>

// The initialisers follow the order of declaration: tbAfiliados exists before the callback that
// reads it, and Documents exists before its dataset and source are copied into the members here.
// Reordering the fields in the class would break this.
TwndAfiImagenes::TwndAfiImagenes(QWidget* owner)
    : TSearchBrowser(owner)
    , tbAfiliados(CreateComponent<TFBClientDataSet>(u"tbAfiliados"_qs))
    , dsAfiliados(CreateComponent<TDataSource>(u"dsAfiliados"_qs))
    , Documents(new ClientDocuments(
          *this,
          [this] {
              // With no current member the callback returns a default Owner instead of reading
              // fields of a closed or empty list.
              if (!tbAfiliados->Active() || tbAfiliados->IsEmpty())
                  return ClientDocuments::Owner();
              return ClientDocuments::Owner{tbAfiliados->FieldByName(u"CLI_ID"_qs)->AsInteger(),
                                            tbAfiliados->FieldByName(u"RZ_SOC"_qs)->AsString()};
          },
          u"acInsIDoc"_qs))
    , tbBzoDocumentos(Documents->tbBzoDocumentos)
    , dsBzoDocumentos(Documents->dsBzoDocumentos)
{
    tbAfiliados->SetRemoteServer(&PersonsModules::MDP().shcMDP());
    tbAfiliados->SetProviderName(u"prAfiliados"_qs);
    dsAfiliados->SetDataSet(tbAfiliados);
    grdBrowser()->SetDataSource(dsAfiliados);
    AddPersonColumns(*grdBrowser(),
                     {"COD_CLI", "RZ_SOC", "DOC_TIPO_ABREV", "NRO_DOC", "CUIT", "SEXO", "DOMICILIO", "LOCALIDAD",
                      "PROVINCIA", "NRO_TEL", "FEC_NAC", "FEC_ALTA", "FEC_BAJA", "ABREV", "CONV_DSCR", "CLI_ESTADO"},
                     {"CLI_ID", "PER_ID", "APELLIDO", "NOMBRES", "NOM_FANTASIA", "ZONA", "CATEGORIA", "IVA_CLASIF",
                      "EST_CIVIL", "MAIL", "SUCURSAL", "USR_ALTA", "SIT_LABORAL", "CANAL"});
    StrikeWithdrawnClients(*grdBrowser());
    // A null field means the row as a whole changed, such as on a move to another member. A change
    // to a single field leaves the owner the same, so the documents are not loaded again.
    dsAfiliados->OnDataChange = [this](TDataSource&, TField* field) {
        if (!field)
            LoadDocumentos();
    };

    addDocumentsPanel();
    // Only the documents here: their keys are free.
    acInsIDoc()->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    acEditDoc()->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_F2));
    // The inherited delete action gets an empty handler because members cannot be removed from
    // this window; documents have their own acDelDoc.
    acDelete()->SetOnExecute([](TAction&) {});
    TNavBarGroup* group = nbNavBar()->AddGroup(u"Documentos"_qs);
    InsertComponent(group, u"nbDocumentos"_qs);
    Documents->AddLinks(*group);
}

// Moves the browser grid out of the page's layout into a vertical splitter, with the documents
// panel below it. The splitter then takes the grid's place in the layout, and the user can share
// the height between the two.
void TwndAfiImagenes::addDocumentsPanel()
{
    auto* page = tsData();
    auto* pageLayout = page->layout();
    auto* split = new QSplitter(Qt::Vertical, page);
    pageLayout->removeWidget(grdBrowser());
    split->addWidget(grdBrowser());
    split->addWidget(Documents->Panel());
    pageLayout->addWidget(split);
}

GridTableView* TwndAfiImagenes::tvDocumentos() const { return Documents->tvDocumentos(); }
QLabel* TwndAfiImagenes::lbRzSoc() const { return Documents->lbRzSoc(); }
QLabel* TwndAfiImagenes::lbDescripcion() const { return Documents->lbDescripcion(); }
TDBImage* TwndAfiImagenes::dbImagen() const { return Documents->dbImagen(); }
TAction* TwndAfiImagenes::acInsIDoc() const { return Documents->acInsDoc; }
TAction* TwndAfiImagenes::acEditDoc() const { return Documents->acEditDoc; }
TAction* TwndAfiImagenes::acDelDoc() const { return Documents->acDelDoc; }
TAction* TwndAfiImagenes::acPrintDoc() const { return Documents->acPrintDoc; }

void TwndAfiImagenes::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(u"Consulta de documentos"_qs);
    SetHideDataGroup(true);
}

void TwndAfiImagenes::LoadDocumentos() { Documents->LoadDocumentos(); }
void TwndAfiImagenes::OpenDocumento() { Documents->OpenDocumento(); }
void TwndAfiImagenes::PrintImagen() { Documents->PrintImagen(); }

#include "moc_uAfiImagenes.cpp"
