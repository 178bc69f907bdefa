/*
 * Lists the taxes and ties the browser's actions to the tax dialog. The constructor binds the list
 * to its provider and columns; edit and view pass the list on, because the dialog functions take
 * the key from its current row.
 */
#include "qntrcli/fiscal/uImpuestos.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/fiscal/uImpuesto.h"
#include "qntrcli/persons/RoleLists.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"

TwndImpuestos::TwndImpuestos(QWidget* owner)
    : TSearchBrowser(owner)
    , tbImpuestos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbImpuestos")))
    , dsImpuestos(CreateComponent<TDataSource>(QStringLiteral("dsImpuestos")))
{
    BindList(*this, *tbImpuestos, *dsImpuestos, RequireModule<TMDA>().shcMDA(), QStringLiteral("prImpuestos"),
             {{"IMPTO_ID", "Id."},
              {"IMPUESTO", "Impuesto"},
              {"IMPTO_CLASIF", "Clasificación"},
              {"AFIP_IMPTO_CLASIF", "Clasificación AFIP"},
              {"ALICUOTA", "Alícuota"},
              {"MONTO_IMPTO", "Monto Impto."},
              {"AFIP_IMPTO_ID", "Cód. AFIP"}});
    // A new tax has no row here that could be refreshed, so the search runs again. An edit needs
    // no such step, since EditImpuesto refreshes the row itself.
    acInsert()->SetOnExecute([this](TAction&) {
        if (InsertImpuesto() == mrOk)
            DoSearch(false);
    });
    acEdit()->SetOnExecute([this](TAction&) { EditImpuesto(*tbImpuestos); });
    acView()->SetOnExecute([this](TAction&) { ViewImpuesto(*tbImpuestos); });
}

void TwndImpuestos::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Impuestos"));
}

#include "moc_uImpuestos.cpp"
