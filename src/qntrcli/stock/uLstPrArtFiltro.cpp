/*
 * Asks for brand, family and provider and returns them as a list of filter conditions for loading
 * articles. InitForm opens the brand list and attaches the family tree to its popup edit, and
 * AfterShow takes that tree off again and closes its data. Conditions() builds the list both for
 * the result and for the check in done() that warns when nothing was chosen.
 */
#include "qntrcli/stock/uLstPrArtFiltro.h"

#include "midas/DataLink.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/uFrameProveedor.h"
#include "qntrcli/stock/ArticleModules.h"
#include "qntrcli/stock/uFrameArtFlias.h"
#include "vcl/ComboBoxes.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/PopupEdit.h"

#include <QFormLayout>

namespace LstPrArtFiltroUnit {

constexpr int OperatorEqual = 1;

// A condition is the triple field, value, operator, in that order.
Variant condition(const QString& Field, const Variant& Value)
{
    return Variant::arrayOf({Field, Value, OperatorEqual});
}

} // namespace LstPrArtFiltroUnit

TdlgLstPrArtFiltro::TdlgLstPrArtFiltro(QWidget* owner)
    : TBaseDialog(owner)
    , dsMarcas(CreateComponent<TDataSource>(QStringLiteral("dsMarcas")))
{
    auto* layout = new QFormLayout(ClientArea());
    dsMarcas->SetDataSet(ArticleModules::MDL().List(QStringLiteral("tbMarcas")));
    cbMarca = CreateComponent<TLookupComboBox>(QStringLiteral("cbMarca"), ClientArea());
    cbMarca->SetListSource(dsMarcas);
    cbMarca->SetKeyFieldNames(QStringLiteral("MARCA_ID"));
    cbMarca->SetListFieldNames(QStringLiteral("MARCA"));
    cbMarca->SetClearKey(Qt::Key_Delete);
    layout->addRow(QStringLiteral("Marca :"), cbMarca);
    cbFamilia = CreateComponent<TPopupEdit>(QStringLiteral("cbFamilia"), ClientArea());
    layout->addRow(QStringLiteral("Familia :"), cbFamilia);
    frmArtFlias = CreateComponent<TfrmArtFlias>(QStringLiteral("frmArtFlias"), this);
    frmProveedor = CreateComponent<TfrmProveedor>(QStringLiteral("frmProveedor"), ClientArea());
    layout->addRow(frmProveedor);
}

void TdlgLstPrArtFiltro::FormCreate()
{
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Opciones"));
}

void TdlgLstPrArtFiltro::SetParams(const Variant& Params)
{
    TBaseDialog::SetParams(Params);
    // A missing, empty or Null first parameter keeps the default of the flag.
    if (Params.isArray() && Params.count() > 0 && !Params[0].isEmptyOrNull())
        m_askWhenNone = Params[0].toBool();
}

void TdlgLstPrArtFiltro::InitForm()
{
    TBaseDialog::InitForm();
    // The brands have to be open before the combo box refreshes its list from them.
    ArticleModules::MDL().List(QStringLiteral("tbMarcas"))->Open();
    cbMarca->RefreshList();
    frmArtFlias->AttachTo(cbFamilia, false);
}

void TdlgLstPrArtFiltro::AfterShow()
{
    // Detached before its data closes, so the popup edit no longer holds the tree at that point.
    frmArtFlias->Detach();
    frmArtFlias->CloseData();
    TBaseDialog::AfterShow();
}

// Adds a condition only for a field that is filled. Brand 5 with provider 12 gives
// [[MERCADERIAS.MARCA_ID, 5, 1], [ART_PROV.PROV_ID, 12, 1]]; with nothing chosen the result is an
// array of count 0.
Variant TdlgLstPrArtFiltro::Conditions() const
{
    using LstPrArtFiltroUnit::condition;
    VariantArray conditions;
    if (!cbMarca->EditValue().isEmptyOrNull())
        conditions.append(condition(QStringLiteral("MERCADERIAS.MARCA_ID"), cbMarca->EditValue()));
    if (frmArtFlias->SelectedID() > 0)
        conditions.append(condition(QStringLiteral("ARTICULOS.ART_FLIA_ID"), frmArtFlias->SelectedID()));
    if (frmProveedor->ProvID() > 0)
        conditions.append(condition(QStringLiteral("ART_PROV.PROV_ID"), frmProveedor->ProvID()));
    return Variant(conditions);
}

void TdlgLstPrArtFiltro::GetResult(Variant& Result) { Result = Conditions(); }

void TdlgLstPrArtFiltro::done(int result)
{
    // The question comes last in the test, so it appears only on OK with no condition and the flag
    // set. Any answer but yes returns without the base call, and the dialog stays open with its
    // fields as they are.
    if (result == mrOk && m_askWhenNone && Conditions().count() == 0
        && AskWarning(QStringLiteral("No ha seleccionado ninguna opción de filtro.\r\r\nLa carga de artículos puede "
                                     "tardar, según la cantidad de registros a procesar.\r\r\n¿Desea continuar?"))
               != mrYes)
        return;
    TBaseDialog::done(result);
}

bool TdlgLstPrArtFiltro::Execute(bool AskWhenNone, Variant& Conditions)
{
    // AskWhenNone travels as Params[0], where SetParams reads it; the result is true only when the
    // dialog closed with OK.
    return ExecuteWithResult<TdlgLstPrArtFiltro>({AskWhenNone}, Conditions) == mrOk;
}

#include "moc_uLstPrArtFiltro.cpp"
