/*
 * Edits one property and its units in a dialog of two pages, working on tbInmueble and
 * tbInmuebleUnidad of TMDG. The text and surface boxes are bound to the property's row, but the
 * locality picker is not: BeforeShow fills it and takeLocality writes it back, before a unit
 * dialog opens and before the post. Units are edited in TdlgInmuebleUnidad, which leaves its
 * changes pending in tbInmuebleUnidad, so this dialog also counts those changes when asked whether
 * anything was modified.
 */
#include "qntrcli/services/uInmueble.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uFrameLocalidad.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/RecordDialogRun.h"
#include "qntrcli/services/uInmuebleUnidad.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QToolButton>
#include <QVBoxLayout>

namespace InmuebleUnit {

// Describes one grid column. A null Caption leaves the column's caption at its default, and the
// footer format is set only when a summary is asked for.
GridColumn column(const char* Field, const char* Caption = nullptr, bool Visible = true,
                  TcxSummaryKind Footer = TcxSummaryKind::skNone)
{
    GridColumn each;
    each.fieldName = QString::fromLatin1(Field);
    if (Caption)
        each.caption = QString::fromUtf8(Caption);
    each.visible = Visible;
    each.footerSummary = Footer;
    if (Footer != TcxSummaryKind::skNone)
        each.footerFormat = QStringLiteral("#,##0.0000 m2");
    return each;
}

} // namespace InmuebleUnit

TdlgInmueble::TdlgInmueble(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsInmueble(BoundControls::SourceOf(*this, QStringLiteral("dsInmueble"), PersonsModules::MDG().tbInmueble))
    , dsInmuebleUnidad(BoundControls::SourceOf(*this, QStringLiteral("dsInmuebleUnidad"),
                                               PersonsModules::MDG().tbInmuebleUnidad))
    , acInsert(BoundControls::ShortcutAction(*this, QStringLiteral("acInsert"), QStringLiteral("Agregar"),
                                             QKeySequence(Qt::Key_Insert)))
    , acEdit(BoundControls::ShortcutAction(*this, QStringLiteral("acEdit"), QStringLiteral("Editar"),
                                           QKeySequence(Qt::Key_F2)))
{
    using namespace BoundControls;
    using InmuebleUnit::column;
    auto* outer = new QVBoxLayout(ClientArea());
    pcInmueble = CreateComponent<TPageControl>(QStringLiteral("pcInmueble"), ClientArea());
    outer->addWidget(pcInmueble);
    tsInmueble = new TTabSheet(pcInmueble, QStringLiteral("Inmueble"));
    auto* form = new QFormLayout(tsInmueble);
    // Each call creates a bound box and appends its row at once, so the order of the calls below
    // is the order on screen.
    const auto text = [&](const char* name, const char* field, const char* caption) {
        auto* edit = Bound<TDBTextEdit>(*this, QString::fromLatin1(name), tsInmueble, dsInmueble, field);
        form->addRow(QString::fromUtf8(caption), edit);
        return edit;
    };
    edDescripcion = text("edDescripcion", "DESCRIPCION", "Descripción :");
    edCalle = text("edCalle", "CALLE", "Calle :");
    edNroPuerta = text("edNroPuerta", "NRO_PUERTA", "Nro :");
    edManzana = text("edManzana", "MANZANA", "Manzana :");
    edEntreCalle = text("edEntreCalle", "ENTRE_CALLE", "Entre calle :");
    edYCalle = text("edYCalle", "Y_CALLE", " y :");
    edBarrio = text("edBarrio", "BARRIO", "Barrio :");
    edMunicipio = text("edMunicipio", "MUNICIPIO", "Municipio :");
    // The picker has no data source of its own here; LOC_ID reaches it and returns from it only
    // through BeforeShow and takeLocality.
    frmLocalidad = CreateComponent<TfrmLocalidad>(QStringLiteral("frmLocalidad"), tsInmueble);
    form->addRow(frmLocalidad);
    edCpNew = text("edCpNew", "CP_NEW", "C.P.A. :");
    edSuperficieTotal =
        Bound<TDBCurrencyEdit>(*this, QStringLiteral("edSuperficieTotal"), tsInmueble, dsInmueble, "SUPERFICIE_TOTAL");
    form->addRow(QStringLiteral("Superficie (m2) :"), edSuperficieTotal);
    edObservaciones = text("edObservaciones", "OBSERVACIONES", "Observac. :");

    tsUnidades = new TTabSheet(pcInmueble, QStringLiteral("Unidades"));
    auto* page = new QVBoxLayout(tsUnidades);
    auto* buttons = new QHBoxLayout;
    for (TAction* action : {acInsert, acEdit}) {
        auto* button = new QToolButton(tsUnidades);
        // The buttons take caption and enabled state from the actions, so the OnUpdate handlers
        // below govern both the buttons and the Insert and F2 keys.
        button->setDefaultAction(action);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    page->addLayout(buttons);
    grdUnidades = CreateComponent<GridTableView>(QStringLiteral("grdUnidades"), tsUnidades);
    grdUnidades->SetDataSource(dsInmuebleUnidad);
    grdUnidades->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grdUnidades->SetColumns({column("INMUEBLE_TIPO", "Tipo"), column("PISO", "Piso"), column("DPTO", "Dpto."),
                             column("NRO_COCHERA", "Cochera"),
                             column("SUPERFICIE", "Total (m2)", true, TcxSummaryKind::skSum),
                             column("SUPERFICIE_PROPIA", "Propia (m2)", true, TcxSummaryKind::skSum),
                             column("SUPERFICIE_COMUN", "Común (m2)", true, TcxSummaryKind::skSum),
                             column("SUPERFICIE_PORC", "Porcentaje (%)", true, TcxSummaryKind::skSum),
                             column("OBSERVACIONES", "Observaciones"), column("PARTIDA_NRO", "Partida Nro.", false),
                             column("PARTIDA_DPTO", "Partida Dpto.", false), column("FEC_BAJA", "Fecha Baja", false)});
    grdUnidades->SetFooterVisible(true);
    page->addWidget(grdUnidades);
    // Wide enough for every unit column and the surfaces' sums below them.
    resize(1060, 480);

    // Returning to the first page puts the cursor in the description, as BeforeShow does on
    // opening.
    connect(pcInmueble, &QTabWidget::currentChanged, this, [this] {
        if (pcInmueble->ActivePage() == tsInmueble)
            edDescripcion->setFocus();
    });
    acInsert->SetOnUpdate([this](TAction& action) { action.SetEnabled(onUnits() && Mode() != dmView); });
    // Editing needs a row to work on, so unlike adding it is also off while the property has no
    // units.
    acEdit->SetOnUpdate([this](TAction& action) {
        action.SetEnabled(onUnits() && Mode() != dmView && !PersonsModules::MDG().tbInmuebleUnidad->IsEmpty());
    });
    acInsert->SetOnExecute([this](TAction&) { runUnit(dmInsert); });
    acEdit->SetOnExecute([this](TAction&) { runUnit(dmEdit); });
}

void TdlgInmueble::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Inmueble"));
    SetDataSet(PersonsModules::MDG().tbInmueble);
    // True here and false in the unit dialog: a unit is only posted to its rows, and this dialog's
    // save carries the property and its units together.
    SetApplyChanges(true);
    SetTabCaptionNumbers(pcInmueble, 0);
}

void TdlgInmueble::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    pcInmueble->SetActivePage(tsInmueble);
    // A new property starts with the base locality from the system parameters; an existing one
    // shows its stored LOC_ID. This must follow the base call and precede any takeLocality, which
    // copies whatever the picker holds.
    frmLocalidad->SetLocID(Mode() == dmInsert ? ParamSys().LocBase
                                              : DataSet()->FieldByName(QStringLiteral("LOC_ID"))->AsInteger());
    // Since the picker is not tied to dsInmueble, view mode has to be applied to it by hand.
    if (Mode() == dmView)
        frmLocalidad->setEnabled(false);
    edDescripcion->setFocus();
}

// True only on the units page with the units dataset open. Callers test it before IsEmpty(), so
// they never ask a closed dataset for its rows.
bool TdlgInmueble::onUnits() const
{
    return pcInmueble->ActivePage() == tsUnidades && PersonsModules::MDG().tbInmuebleUnidad->Active();
}

void TdlgInmueble::takeLocality()
{
    // A picker without a locality (0 or less) leaves LOC_ID as it was instead of overwriting it
    // with a meaningless key.
    if (frmLocalidad->LocID() > 0)
        DataSet()->FieldByName(QStringLiteral("LOC_ID"))->SetAsInteger(frmLocalidad->LocID());
}

// The unit dialog reads the property's fields as they are now.
void TdlgInmueble::runUnit(TDataDialogMode Mode)
{
    // The conditions of the OnUpdate handlers are tested again, because the enabled state dates
    // from the last update and may be stale when the action runs.
    if (!onUnits() || this->Mode() == dmView)
        return;
    TClientDataSet& units = *PersonsModules::MDG().tbInmuebleUnidad;
    if (Mode == dmEdit && units.IsEmpty())
        return;
    // A field can be set only while its dataset is editing or inserting. A property just being
    // browsed is therefore put in edit before takeLocality writes LOC_ID; one already in edit or
    // insert is left as it is.
    if (DataSet()->State() == dsBrowse)
        DataSet()->Edit();
    takeLocality();
    if (Mode == dmInsert)
        ExecuteInsert<TdlgInmuebleUnidad>(false);
    else
        ExecuteEdit<TdlgInmuebleUnidad>(false);
}

void TdlgInmueble::PostData()
{
    // The test comes before anything is written, so a property without units is refused with
    // LOC_ID and the pending record untouched.
    if (PersonsModules::MDG().tbInmuebleUnidad->IsEmpty())
        RaiseCliError(QStringLiteral("Debe ingresar al menos una unidad para el inmueble."));
    takeLocality();
    TDataBaseDialog::PostData();
}

bool TdlgInmueble::IsDataModified()
{
    // The units have a change log of their own. Adding one unit and touching no property field
    // gives a count above 0, and without this test that unit would not count as a change.
    return TDataBaseDialog::IsDataModified() || PersonsModules::MDG().tbInmuebleUnidad->ChangeCount() > 0;
}

// The dataset handed over must be the one the dialog binds to, tbInmueble of TMDG, since the
// dialog takes its record from there and not from a parameter.
int RunInmueble(int InmuebleID, TDataDialogMode Mode)
{
    return RunRecordDialog<TdlgInmueble>(*PersonsModules::MDG().tbInmueble, "INMUEBLE_ID", InmuebleID, Mode);
}

#include "moc_uInmueble.cpp"
