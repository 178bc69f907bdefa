/*
 * Lists rental contracts and opens them for adding, editing or viewing. A normal search passes
 * through BeforeSearch, which may narrow it to contracts in force today; Consultar is a second way
 * in that drops those conditions and filters on one date column instead. Both work on
 * tbAlquileres, and its current row decides which contract the dialogs and the documents page deal
 * with. The documents are loaded when their page is shown and closed on return to the data page.
 * Today's date is taken from the server throughout.
 */
#include "qntrcli/services/uAlquileres.h"

#include "common/Conversions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uBrowserPages.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/DataModuleFields.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/persons/ClientDocuments.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/RoleLists.h"
#include "qntrcli/services/DataPageActions.h"
#include "qntrcli/services/uAlquiler.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>

namespace AlquileresUnit {

constexpr int RentalObject = 20;

// The list's fields, so that each row carries the unit's address text.
void declareFields(TFBClientDataSet& List)
{
    using namespace DataModuleFields;
    // Dom is the one field here worked out on the client: fkInternalCalc keeps its value inside
    // the row, so it can serve as a grid column like the fields that come from the server.
    addFields(List, {{"ALQUILER_ID", ftInteger},         {"CLI_ID", ftInteger},
                     {"RZ_SOC", ftString, 170},          {"APELLIDO", ftString, 50},
                     {"NOMBRES", ftString, 60},          {"CUIT", ftString, 11},
                     {"COD_CLI", ftString, 15},          {"NOM_FANTASIA", ftString, 110},
                     {"INMUEBLE_UNIDAD_ID", ftInteger},  {"PISO", ftString, 3},
                     {"DPTO", ftString, 3},              {"NRO_COCHERA", ftString, 3},
                     {"PARTIDA_NRO", ftString, 15},      {"PARTIDA_DPTO", ftString, 15},
                     {"SUPERFICIE", ftBCD},              {"SUPERFICIE_PROPIA", ftBCD},
                     {"SUPERFICIE_COMUN", ftBCD},        {"SUPERFICIE_PORC", ftBCD},
                     {"DESCRIPCION", ftString, 100},     {"DOMICILIO", ftString, 200},
                     {"LOCALIDAD", ftString, 70},        {"DEPARTAMENTO", ftString, 50},
                     {"FEC_INI", ftDate},                {"FEC_FIN", ftDate},
                     {"OBSERVACIONES", ftString, 200},   {"Dom", ftWideString, 200, fkInternalCalc}});
    List.OnCalcFields = [](TClientDataSet& rental) {
        // An internally calculated field is filled while the dataset is in dsInternalCalc; in a
        // pass in another state the value already stored in the row is left alone.
        if (rental.State() != dsInternalCalc)
            return;
        QString address;
        FormatUnidadDomicilio(rental, address);
        rental.FieldByName(QStringLiteral("Dom"))->SetAsString(address);
    };
}

} // namespace AlquileresUnit

TwndAlquileres::TwndAlquileres(QWidget* owner)
    : TSearchBrowser(owner)
    , tbAlquileres(CreateComponent<TFBClientDataSet>(QStringLiteral("tbAlquileres")))
    , dsAlquileres(CreateComponent<TDataSource>(QStringLiteral("dsAlquileres")))
    , acConsultar(CreateAction(QStringLiteral("acConsultar"), QStringLiteral("Consultar")))
{
    // The fields are declared before the list is bound, because the columns given to BindList name
    // Dom, which exists only through this declaration.
    AlquileresUnit::declareFields(*tbAlquileres);
    BindList(*this, *tbAlquileres, *dsAlquileres, PersonsModules::MDG().shcMDG(), QStringLiteral("prAlquileres"),
             {{"RZ_SOC", "Inquilino"}, {"CUIT", "C.U.I.T."}, {"DESCRIPCION", "Inmueble"},
              {"Dom", "Domicilio inmueble"}, {"LOCALIDAD", "Localidad inmueble"},
              {"DEPARTAMENTO", "Departamento inmueble"}, {"FEC_INI", "Fec. Inicio"}, {"FEC_FIN", "Fec. Fin"}});
    chkVigentes = CreateComponent<TCheckBox>(QStringLiteral("chkVigentes"), tsData());
    chkVigentes->setText(QStringLiteral(" Sólo alquileres vigentes actualmente"));
    chkVigentes->setChecked(true);
    if (auto* box = qobject_cast<QBoxLayout*>(tsData()->layout()))
        box->insertWidget(0, chkVigentes);
    tsData()->SetCaption(QStringLiteral("Datos"));

    auto* query = new QGroupBox(QStringLiteral("Consultas"), tsData());
    auto* queryLayout = new QHBoxLayout(query);
    queryLayout->addWidget(new QLabel(QStringLiteral("Desde :"), query));
    edDesde = CreateComponent<TDateEdit>(QStringLiteral("edDesde"), query);
    queryLayout->addWidget(edDesde);
    queryLayout->addWidget(new QLabel(QStringLiteral("Hasta :"), query));
    edHasta = CreateComponent<TDateEdit>(QStringLiteral("edHasta"), query);
    queryLayout->addWidget(edHasta);
    auto* searchBy = new QGroupBox(QStringLiteral("Buscar por "), query);
    auto* searchByLayout = new QHBoxLayout(searchBy);
    rbFecIni = new QRadioButton(QStringLiteral(" Fec. Inicio"), searchBy);
    rbFecFin = new QRadioButton(QStringLiteral(" Fec. Fin"), searchBy);
    searchByLayout->addWidget(rbFecIni);
    searchByLayout->addWidget(rbFecFin);
    queryLayout->addWidget(searchBy);
    auto* consult = new QToolButton(query);
    consult->setDefaultAction(acConsultar);
    queryLayout->addWidget(consult);
    if (auto* box = qobject_cast<QBoxLayout*>(tsData()->layout()))
        box->insertWidget(1, query);

    Documentos = new ClientDocuments(
        *this,
        [this] {
            // The owner is worked out at the moment it is asked for, so it follows the row the
            // clerk is on. DOMICILIO is read only for a positive ID; without a contract the
            // address is an empty text.
            return ClientDocuments::Owner{currentID(),
                                          currentID() > 0
                                              ? tbAlquileres->FieldByName(QStringLiteral("DOMICILIO"))->AsString()
                                              : QString()};
        },
        QStringLiteral("acInsDoc"), AlquileresUnit::RentalObject, true);
    tsDocumentos = AddBrowserPage(*this, QStringLiteral("tsDocumentos"), pcData(), QStringLiteral("Documentos"));
    tsDocumentos->layout()->addWidget(Documentos->Panel());
    TNavBarGroup* documents = nbNavBar()->AddGroup(QStringLiteral("Documentos"));
    InsertComponent(documents, QStringLiteral("nbDocumentos"));
    Documentos->AddLinks(*documents);

    grdBrowser()->DataController()->SetCellStyle([this](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        DrawVigenciaCell(grdBrowser()->Columns(), Row, Style, MD().GetServerDate());
    });
    pcData()->tabBar()->show();
    connect(pcData(), &TPageControl::currentChanged, this, [this] { showPage(); });
    KeepListActionsOnDataPage(*this);
    acInsert()->SetOnExecute([this](TAction&) { insertRental(); });
    acEdit()->SetOnExecute([this](TAction&) { editRental(dmEdit); });
    acView()->SetOnExecute([this](TAction&) { editRental(dmView); });
    acConsultar->SetOnExecute([this](TAction&) { Consultar(); });
}

void TwndAlquileres::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Alquileres"));
    SetTabCaptionNumbers(pcData(), 0);
    // Both ends start as the server's today, so Consultar pressed at once asks for contracts that
    // start on this very day, rbFecIni being the initial choice.
    const QString today = DateToStr(MD().GetServerDate());
    edDesde->setText(today);
    edHasta->setText(today);
    rbFecIni->setChecked(true);
}

int TwndAlquileres::currentID() const { return RoleListID(*tbAlquileres, "ALQUILER_ID"); }

// Keeps contracts where FEC_INI <= today <= FEC_FIN, both ends included: one running from the 1st
// to the 31st is listed on the 31st and gone the next day. With the box unticked no condition is
// added, and ended or future contracts come too.
void TwndAlquileres::BeforeSearch()
{
    if (!chkVigentes->isChecked())
        return;
    const Variant today(MD().GetServerDate());
    tbAlquileres->AddCondition(QStringLiteral("ALQUILERES.FEC_INI"), today, coLessOrEqual, false);
    tbAlquileres->AddCondition(QStringLiteral("ALQUILERES.FEC_FIN"), today, coGreaterOrEqual, false);
}

void TwndAlquileres::Consultar()
{
    const TDateTime from = DateFromOrMin(TypedDate(edDesde->text()));
    const TDateTime to = DateToOrMax(TypedDate(edHasta->text()));
    // The period is checked while the old list is still open, so an exception here leaves that
    // list as it was.
    CheckPeriodDates(from, to);
    const auto busy = NewCursorSnapshot();
    // The previous search's conditions and order go first; left in place, its limits on today's
    // date would be combined with the period asked for here. chkVigentes is not consulted, so
    // ended contracts can appear even with the box ticked.
    tbAlquileres->Close();
    tbAlquileres->ClearConditions();
    tbAlquileres->ClearOrderBy();
    const QString dateField = rbFecFin->isChecked() ? QStringLiteral("ALQUILERES.FEC_FIN")
                                                    : QStringLiteral("ALQUILERES.FEC_INI");
    tbAlquileres->AddCondition(dateField, Variant(from), coGreaterOrEqual, false);
    tbAlquileres->AddCondition(dateField, Variant(to), coLessOrEqual, false);
    tbAlquileres->SetFetchOnDemand(false);
    tbAlquileres->Open();
}

void TwndAlquileres::showPage()
{
    TTabSheet* page = pcData()->ActivePage();
    if (page == tsDocumentos)
        Documentos->LoadDocumentos();
    else if (page == tsData())
        Documentos->Close();
}

void TwndAlquileres::insertRental()
{
    // -1 stands for a contract that has no ID yet. The new row is not in the loaded list, so the
    // whole query is repeated, unless no search has opened the list so far.
    if (RunAlquiler(-1, dmInsert) == mrOk && tbAlquileres->Active())
        tbAlquileres->Refresh();
}

void TwndAlquileres::editRental(int Mode)
{
    const int id = currentID();
    // The contract opened is the current row of the data page, so nothing opens from the documents
    // page or with no row.
    if (pcData()->ActivePage() != tsData() || id <= 0)
        return;
    // Only the edited row is read again, which keeps the clerk's place; closing a view with OK
    // changes nothing and reads nothing.
    if (RunAlquiler(id, TDataDialogMode(Mode)) == mrOk && Mode == dmEdit)
        tbAlquileres->RefreshRecord();
}

#include "moc_uAlquileres.cpp"
