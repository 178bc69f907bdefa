/*
 * Edits the current row of tbInmuebleUnidad, one unit of the property open in the calling dialog.
 * The unit type is picked from a lookup list and decides, through typeChanged, whether the
 * parking-space box can be used. On posting, the type's name is written to the row beside its id,
 * and the row stays pending until the property is saved.
 */
#include "qntrcli/services/uInmuebleUnidad.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"

#include <QFont>
#include <QFormLayout>
#include <QLabel>

namespace InmuebleUnidadUnit {

// The INMUEBLE_TIPO_ID for which typeChanged enables edCochera; it has to match the key in the
// list of types.
constexpr int ParkingSpace = 1;

} // namespace InmuebleUnidadUnit

TdlgInmuebleUnidad::TdlgInmuebleUnidad(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsInmuebleUnidad(BoundControls::SourceOf(*this, QStringLiteral("dsInmuebleUnidad"),
                                               PersonsModules::MDG().tbInmuebleUnidad))
    , dsTiposInmuebles(BoundControls::SourceOf(*this, QStringLiteral("dsTiposInmuebles"),
                                               PersonsModules::MDL().List(QStringLiteral("tbTiposInmuebles"))))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    lbInmueble = new QLabel(ClientArea());
    lbInmueble->setObjectName(QStringLiteral("lbInmueble"));
    QFont bold = lbInmueble->font();
    bold.setBold(true);
    lbInmueble->setFont(bold);
    layout->addRow(lbInmueble);
    // The row stores the type's id while the box shows its name, both taken from tbTiposInmuebles.
    cbTipo = BoundLookup(*this, QStringLiteral("cbTipo"), ClientArea(), dsInmuebleUnidad, "INMUEBLE_TIPO_ID",
                         dsTiposInmuebles, QStringLiteral("INMUEBLE_TIPO_ID"), QStringLiteral("INMUEBLE_TIPO"));
    // Delete empties the type, which is why typeChanged has to cope with a box that has no value.
    cbTipo->SetClearKey(Qt::Key_Delete);
    layout->addRow(QStringLiteral("Tipo Unidad :"), cbTipo);
    const auto text = [&](const char* name, const char* field, const char* caption) {
        auto* edit = Bound<TDBTextEdit>(*this, QString::fromLatin1(name), ClientArea(), dsInmuebleUnidad, field);
        layout->addRow(QString::fromUtf8(caption), edit);
        return edit;
    };
    // Same as text above, but with a numeric editor for the surfaces and the percentage.
    const auto surface = [&](const char* name, const char* field, const char* caption) {
        auto* edit = Bound<TDBCurrencyEdit>(*this, QString::fromLatin1(name), ClientArea(), dsInmuebleUnidad, field);
        layout->addRow(QString::fromUtf8(caption), edit);
        return edit;
    };
    edPiso = text("edPiso", "PISO", "Piso :");
    edDpto = text("edDpto", "DPTO", "Dpto. :");
    edCochera = text("edCochera", "NRO_COCHERA", "Cochera :");
    edPartidaNro = text("edPartidaNro", "PARTIDA_NRO", "Partida Nro. :");
    edPartidaDpto = text("edPartidaDpto", "PARTIDA_DPTO", "Partida Dpto. :");
    edSuperficie = surface("edSuperficie", "SUPERFICIE", "Total (m2) :");
    edSuperficiePropia = surface("edSuperficiePropia", "SUPERFICIE_PROPIA", "Propia (m2) :");
    edSuperficieComun = surface("edSuperficieComun", "SUPERFICIE_COMUN", "Común (m2) :");
    edSuperficiePorc = surface("edSuperficiePorc", "SUPERFICIE_PORC", "Porcentaje (%) :");
    edObservaciones = text("edObservaciones", "OBSERVACIONES", "Observaciones :");
    edFecBaja = Bound<TDBDateEdit>(*this, QStringLiteral("edFecBaja"), ClientArea(), dsInmuebleUnidad, "FEC_BAJA");
    layout->addRow(QStringLiteral("Fecha Baja :"), edFecBaja);
    // Connected once the other boxes exist, because typeChanged uses edCochera.
    connect(cbTipo, &QComboBox::currentIndexChanged, this, [this] { typeChanged(); });
}

void TdlgInmuebleUnidad::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Unidad"));
    SetDataSet(PersonsModules::MDG().tbInmuebleUnidad);
    // Closing with OK posts the row without sending it to the server. TdlgInmueble then finds it
    // through the dataset's ChangeCount.
    SetApplyChanges(false);
}

void TdlgInmuebleUnidad::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    // The heading comes from the property's current row, so it names the property being edited
    // even if that is new and not yet saved.
    lbInmueble->setText(PersonsModules::MDG().tbInmueble->FieldByName(QStringLiteral("DESCRIPCION"))->AsString());
    // Called directly because the combo box signals only a change of index: a unit without a type
    // may leave the index where it was, and edCochera would keep its initial state.
    typeChanged();
}

void TdlgInmuebleUnidad::typeChanged()
{
    const Variant type = cbTipo->EditValue();
    // The empty test comes before toInt(), so a unit without a type is never read as a number.
    // Type 1 enables the box; type 2 or no type disables it.
    edCochera->setEnabled(!type.isEmptyOrNull() && type.toInt() == InmuebleUnidadUnit::ParkingSpace);
}

void TdlgInmuebleUnidad::PostData()
{
    // The units grid of TdlgInmueble shows INMUEBLE_TIPO, which the lookup does not fill as it is
    // bound to the id. The name must be set before the base call, while the row can still be
    // changed.
    DataSet()->FieldByName(QStringLiteral("INMUEBLE_TIPO"))->SetAsString(cbTipo->currentText());
    TDataBaseDialog::PostData();
}

#include "moc_uInmuebleUnidad.cpp"
