/*
 * Browses properties on three pages: the list, the state of the units on a date, and the pictures
 * of the current property. Each page has its own dataset, and the list's current row, read through
 * currentID, decides what the pictures page and the dialogs work on. The pictures are fetched on
 * entering their page and dropped on returning to the list, while the units' state is fetched only
 * when asked for. Adding and editing go through RunInmueble and TdlgBzoImagen, after which the
 * affected list is read again.
 */
#include "qntrcli/services/uInmuebles.h"

#include "common/Conversions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uBrowserPages.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/PicturePreview.h"
#include "qntrcli/persons/RoleLists.h"
#include "qntrcli/persons/uBzoImagen.h"
#include "qntrcli/services/DataPageActions.h"
#include "qntrcli/services/uInmueble.h"
#include "vcl/Actions.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/DBDisplays.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QScopeGuard>
#include <QSplitter>
#include <QTabBar>
#include <QToolButton>

namespace InmueblesUnit {

// Goes with the property's id both when a picture is added and when the pictures are listed. The
// two uses must agree, or a picture just added would not appear in the list.
constexpr int PropertyObject = 19;

} // namespace InmueblesUnit

TwndInmuebles::TwndInmuebles(QWidget* owner)
    : TSearchBrowser(owner)
    , tbInmuebles(CreateComponent<TFBClientDataSet>(QStringLiteral("tbInmuebles")))
    , dsInmuebles(CreateComponent<TDataSource>(QStringLiteral("dsInmuebles")))
    , tbInmueblesUnidades(CreateComponent<TFBClientDataSet>(QStringLiteral("tbInmueblesUnidades")))
    , dsInmueblesUnidades(CreateComponent<TDataSource>(QStringLiteral("dsInmueblesUnidades")))
    , tbBzoImages(CreateComponent<TFBClientDataSet>(QStringLiteral("tbBzoImages")))
    , dsBzoImages(CreateComponent<TDataSource>(QStringLiteral("dsBzoImages")))
    , acConsultar(CreateAction(QStringLiteral("acConsultar"), QStringLiteral("Consultar")))
    , acImgAgregar(CreateAction(QStringLiteral("acImgAgregar"), QStringLiteral("Agregar")))
    , acImgEditar(CreateAction(QStringLiteral("acImgEditar"), QStringLiteral("Editar")))
    , acImgPreview(CreateAction(QStringLiteral("acImgPreview"), QStringLiteral("Vista previa")))
{
    TMDG& mdg = PersonsModules::MDG();
    BindList(*this, *tbInmuebles, *dsInmuebles, mdg.shcMDG(), QStringLiteral("prInmuebles"),
             {{"INMUEBLE_ID", "Id."}, {"DESCRIPCION", "Descripción"}, {"DOMICILIO", "Domicilio"},
              {"LOCALIDAD", "Localidad"}, {"DEPARTAMENTO", "Departamento"}, {"BARRIO", "Barrio"},
              {"SUPERFICIE_TOTAL", "Superficie (m2)"}, {"OBSERVACIONES", "Observaciones"}});
    tbInmueblesUnidades->SetRemoteServer(&mdg.shcMDG());
    tbInmueblesUnidades->SetProviderName(QStringLiteral("prInmueblesUnidades"));
    tbInmueblesUnidades->SetFetchOnDemand(false);
    // The parameter is created here because ConsultarEstado looks it up by name before each
    // opening.
    tbInmueblesUnidades->Params().CreateParam(ftDate, QStringLiteral("FECHA"), TParamType::Input);
    dsInmueblesUnidades->SetDataSet(tbInmueblesUnidades);
    tbBzoImages->SetRemoteServer(&PersonsModules::MDP().shcMDP());
    tbBzoImages->SetProviderName(QStringLiteral("prBzoImages"));
    // BZO_ID and ID together select the pictures: the kind of object and the object's own id.
    // LoadImagenes sets both before opening.
    tbBzoImages->Params().CreateParam(ftInteger, QStringLiteral("BZO_ID"), TParamType::Input);
    tbBzoImages->Params().CreateParam(ftInteger, QStringLiteral("ID"), TParamType::Input);
    dsBzoImages->SetDataSet(tbBzoImages);

    tsData()->SetCaption(QStringLiteral("Datos"));
    tsEstado = AddBrowserPage(*this, QStringLiteral("tsEstado"), pcData(), QStringLiteral("Estado de unidades"));
    auto* query = new QHBoxLayout;
    query->addWidget(new QLabel(QStringLiteral("Fecha :"), tsEstado));
    edFecha = CreateComponent<TDateEdit>(QStringLiteral("edFecha"), tsEstado);
    query->addWidget(edFecha);
    auto* consult = new QToolButton(tsEstado);
    consult->setDefaultAction(acConsultar);
    query->addWidget(consult);
    query->addStretch();
    // The cast is unchecked and relies on AddBrowserPage giving the page a box layout. The query
    // row is added before the grid so that it sits above it.
    static_cast<QBoxLayout*>(tsEstado->layout())->addLayout(query);
    grdEstado = AddPageGrid(*this, QStringLiteral("grdEstado"), tsEstado, dsInmueblesUnidades);
    AddCaptionedColumns(*grdEstado, {{"INMUEBLE_UNIDAD_ID", "Id."},
                                     {"DESCRIPCION", "Inmueble"},
                                     {"DOMICILIO", "Domicilio"},
                                     {"INMUEBLE_TIPO", "Tipo unidad"},
                                     {"PISO", "Piso"},
                                     {"DPTO", "Dpto."},
                                     {"NRO_COCHERA", "Cochera"},
                                     {"ESTADO", "Estado"},
                                     {"FEC_BAJA", "Fecha Baja"},
                                     {"UNIDAD_OBSERVACIONES", "Observaciones unidad"},
                                     {"OBSERVACIONES", "Observaciones inmueble"}});

    tsImagenes = AddBrowserPage(*this, QStringLiteral("tsImagenes"), pcData(), QStringLiteral("Imágenes"));
    auto* split = new QSplitter(Qt::Horizontal, tsImagenes);
    tsImagenes->layout()->addWidget(split);
    grdImagenes = CreateComponent<GridTableView>(QStringLiteral("grdImagenes"), split);
    grdImagenes->SetDataSource(dsBzoImages);
    AddCaptionedColumns(*grdImagenes, {{"DESCRIPCION", "Descripción"}});
    auto* panel = new QWidget(split);
    auto* panelLayout = new QVBoxLayout(panel);
    lbImagen = CreateComponent<TDBLabel>(QStringLiteral("lbImagen"), panel);
    // The label and the picture follow the same source as grdImagenes, so moving to another row
    // there changes both without further code.
    lbImagen->DataBinding()->SetDataSource(dsBzoImages);
    lbImagen->DataBinding()->SetDataField(QStringLiteral("DESCRIPCION"));
    panelLayout->addWidget(lbImagen);
    dbImagen = CreateComponent<TDBImage>(QStringLiteral("dbImagen"), panel);
    dbImagen->SetReadOnly(true);
    dbImagen->setScaledContents(true);
    dbImagen->setAlignment(Qt::AlignCenter);
    dbImagen->setText(QStringLiteral("Vista Previa"));
    dbImagen->DataBinding()->SetDataSource(dsBzoImages);
    dbImagen->DataBinding()->SetDataField(QStringLiteral("IMAGEN"));
    panelLayout->addWidget(dbImagen, 1);

    TNavBarGroup* pictures = nbNavBar()->AddGroup(QStringLiteral("Imágenes"));
    InsertComponent(pictures, QStringLiteral("nbImagenes"));
    for (TAction* action : {acImgAgregar, acImgEditar, acImgPreview})
        pictures->AddLink(action);

    pcData()->tabBar()->show();
    // Every change of page goes through showPage, which keeps the pictures in step with the
    // current property.
    connect(pcData(), &TPageControl::currentChanged, this, [this] { showPage(); });
    KeepListActionsOnDataPage(*this);

    acInsert()->SetOnExecute([this](TAction&) { insertProperty(); });
    acEdit()->SetOnExecute([this](TAction&) { editProperty(dmEdit); });
    acView()->SetOnExecute([this](TAction&) { editProperty(dmView); });
    acConsultar->SetOnExecute([this](TAction&) { ConsultarEstado(); });
    acImgAgregar->SetHint(QStringLiteral("Agregar una nueva imagen"));
    acImgAgregar->SetOnUpdate([this](TAction& action) { action.SetEnabled(currentID() > 0); });
    acImgAgregar->SetOnExecute([this](TAction&) {
        // The id is read again on execution, since the enabled state may be older than the list's
        // current row.
        const int property = currentID();
        if (property <= 0)
            return;
        TFBClientDataSet& image = *PersonsModules::MDP().tbBzoImage;
        // Closed first so that the parameter set next takes effect on opening. A new picture has
        // no id yet, hence -1.
        image.Close();
        image.Params().ParamByName(QStringLiteral("IMG_ID")).SetAsInteger(-1);
        image.Open();
        // Set after the opening and before the dialog, so the dataset is closed whether the dialog
        // is accepted, cancelled or throws.
        const auto closeAtEnd = qScopeGuard([&image] { image.Close(); });
        // A reload is needed only while the pictures are on screen; from another page, showPage
        // fetches them on entering.
        if (TdlgBzoImagen::InsertImagen(InmueblesUnit::PropertyObject, property, false) == mrOk
            && pcData()->ActivePage() == tsImagenes)
            LoadImagenes();
    });
    acImgEditar->SetHint(QStringLiteral("Editar la imagen seleccionada"));
    acImgEditar->SetOnUpdate([this](TAction& action) { action.SetEnabled(hasImages()); });
    acImgEditar->SetOnExecute([this](TAction&) {
        if (!hasImages())
            return;
        // In place before the dialog runs, so tbBzoImage is closed however the dialog ends.
        const auto closeAtEnd = qScopeGuard([] { PersonsModules::MDP().tbBzoImage->Close(); });
        // IMG_ID comes from the list's current row and is read before LoadImagenes closes that
        // list.
        if (TdlgBzoImagen::EditImagen(tbBzoImages->FieldByName(QStringLiteral("IMG_ID"))->AsInteger()) == mrOk)
            LoadImagenes();
    });
    acImgPreview->SetHint(QStringLiteral("Vista previa de la imagen"));
    acImgPreview->SetOnUpdate([this](TAction& action) { action.SetEnabled(hasImages()); });
    acImgPreview->SetOnExecute([this](TAction&) { PreviewImagen(); });
}

void TwndInmuebles::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Inmuebles"));
    // The query starts from the session's work date, so the state can be consulted without typing
    // one.
    edFecha->setText(DateToStr(::UserSession().GetWorkDate()));
}

// Callers take 0 or less as "no property" and then do nothing.
int TwndInmuebles::currentID() const { return RoleListID(*tbInmuebles, "INMUEBLE_ID"); }

// The page is tested too, because tbBzoImages stays open when the user goes from the pictures to
// the units' state. Without that test the picture actions would work on a list that is not on
// screen.
bool TwndInmuebles::hasImages() const
{
    return pcData()->ActivePage() == tsImagenes && tbBzoImages->Active() && !tbBzoImages->IsEmpty();
}

// Going back to the list closes the pictures, as another property may be chosen there. The units'
// state page triggers nothing, so its last result stays until the next query.
void TwndInmuebles::showPage()
{
    TTabSheet* page = pcData()->ActivePage();
    if (page == tsImagenes)
        LoadImagenes();
    else if (page == tsData())
        tbBzoImages->Close();
}

void TwndInmuebles::ConsultarEstado()
{
    const auto busy = NewCursorSnapshot();
    TDateTime date = TypedDate(edFecha->text());
    // A text that gives no positive date is replaced by the work date, which is also written to
    // the box so that it shows the date really used.
    if (date.value() <= 0) {
        date = ::UserSession().GetWorkDate();
        edFecha->setText(DateToStr(date));
    }
    // The dataset must be closed while FECHA changes: the new date counts only for the next
    // opening.
    tbInmueblesUnidades->Close();
    tbInmueblesUnidades->ClearConditions();
    tbInmueblesUnidades->Params().ParamByName(QStringLiteral("FECHA")).SetAsDateTime(DateFromOrMin(date));
    tbInmueblesUnidades->Open();
}

void TwndInmuebles::LoadImagenes()
{
    // Closing comes before the test of the id, so with no current property the page is empty
    // instead of showing the previous one's pictures.
    tbBzoImages->Close();
    const int property = currentID();
    if (property <= 0)
        return;
    // For property 7 the query gets BZO_ID 19 and ID 7.
    tbBzoImages->Params().ParamByName(QStringLiteral("BZO_ID")).SetAsInteger(InmueblesUnit::PropertyObject);
    tbBzoImages->Params().ParamByName(QStringLiteral("ID")).SetAsInteger(property);
    tbBzoImages->Open();
}

// The panel prints on white whatever its background on screen.
void TwndInmuebles::PreviewImagen()
{
    if (!hasImages())
        return;
    // The palette is copied before it is changed, and the guard puts that copy back even if the
    // preview throws.
    const QPalette shown = dbImagen->palette();
    QPalette white = shown;
    white.setColor(QPalette::Window, Qt::white);
    dbImagen->setPalette(white);
    const auto restore = qScopeGuard([this, shown] { dbImagen->setPalette(shown); });
    PreviewPicture(this, dbImagen->pixmap(), tbBzoImages->FieldByName(QStringLiteral("DESCRIPCION"))->AsString());
}

void TwndInmuebles::insertProperty()
{
    // A new property has no row in the list yet, so the whole list is read again, provided it has
    // been opened at all.
    if (RunInmueble(-1, dmInsert) == mrOk && tbInmuebles->Active())
        tbInmuebles->Refresh();
}

void TwndInmuebles::editProperty(int Mode)
{
    const int id = currentID();
    // Off the list page the current row is out of sight, so nothing is opened from there.
    if (pcData()->ActivePage() != tsData() || id <= 0)
        return;
    // After an edit only the current row is read again, which spares fetching the whole list;
    // after a view nothing can have changed.
    if (RunInmueble(id, TDataDialogMode(Mode)) == mrOk && Mode == dmEdit)
        tbInmuebles->RefreshRecord();
}

#include "moc_uInmuebles.cpp"
