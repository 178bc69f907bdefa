/*
 * Edits one row of the budget table held by MDC and works out its instalment from the list price,
 * the number of instalments and a rate. The controls are bound to that row, so the calculation
 * reads and writes fields, not control texts. The row stores only the rate's ID; showRate and
 * CalcCuota both look up its percentage in a rate list shared through TMDL. That list has to be
 * open for the lookup: InitForm filters and opens it, and AfterShow clears and closes it.
 */
#include "qntrcli/vouchers/uCliPresup.h"

#include "common/FinancialMath.h"
#include "common/FormatStrings.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/FieldDataLink.h"
#include "vcl/SpinEdits.h"
#include "vcl/TextEdits.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QToolButton>

namespace CliPresupUnit {

// Given to the rate list as TASASCATEG_ID. It is a key in the data, so another number would load
// another category.
constexpr int ServiceRatesCategory = 1;

// The list belongs to TMDL and is found by name on each call. Its filter, cursor and open state
// are shared with whoever else uses it. The dialog's constructor already calls this, so TMDL must
// exist by then.
TFBClientDataSet& rates()
{
    return *TCustomDM::Find<TMDL>()->List(QStringLiteral("tbTasasInt"));
}

// Runs from the constructor's initialiser list, when only the base class is complete; it must not
// touch the dialog's own members.
TDataSource* sourceOf(TdlgCliPresup& dialog, const QString& name, TClientDataSet* dataSet)
{
    auto* source = dialog.CreateComponent<TDataSource>(name, &dialog);
    source->SetDataSet(dataSet);
    return source;
}

// Creates a control and ties it to one field. It fits any Edit whose DataBinding takes a field
// name and a source, and the source must already exist.
template <class Edit>
Edit* bound(TdlgCliPresup& dialog, QWidget* parent, const QString& name, TDataSource* source, const char* fieldName)
{
    auto* edit = dialog.CreateComponent<Edit>(name, parent);
    edit->DataBinding()->SetDataField(QString::fromLatin1(fieldName));
    edit->DataBinding()->SetDataSource(source);
    return edit;
}

} // namespace CliPresupUnit

// Members are initialised in the order the header declares them, not the order written here. Both
// data sources must stay declared ahead of the edits, which receive dsCliPresup as they are built.
TdlgCliPresup::TdlgCliPresup(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsCliPresup(CliPresupUnit::sourceOf(*this, QStringLiteral("dsCliPresup"), MDC().tbCliPresup))
    , dsTasasInt(CliPresupUnit::sourceOf(*this, QStringLiteral("dsTasasInt"), &CliPresupUnit::rates()))
    , edDescrip(CliPresupUnit::bound<TDBTextEdit>(*this, ClientArea(), QStringLiteral("edDescrip"), dsCliPresup, "Descrip"))
    , edPrcLista(CliPresupUnit::bound<TDBCurrencyEdit>(*this, ClientArea(), QStringLiteral("edPrcLista"), dsCliPresup, "PrcLista"))
    , edCuotas(CliPresupUnit::bound<TDBSpinEdit>(*this, ClientArea(), QStringLiteral("edCuotas"), dsCliPresup, "Cuotas"))
    , edImpCuota(CliPresupUnit::bound<TDBCurrencyEdit>(*this, ClientArea(), QStringLiteral("edImpCuota"), dsCliPresup, "ImpCuota"))
    , edPrcContado(
          CliPresupUnit::bound<TDBCurrencyEdit>(*this, ClientArea(), QStringLiteral("edPrcContado"), dsCliPresup, "PrcContado"))
    , cbTasa(CliPresupUnit::bound<TDBLookupComboBox>(*this, ClientArea(), QStringLiteral("cbTasa"), dsCliPresup, "Tasa"))
    , edTasaPorc(CreateComponent<TTextEdit>(QStringLiteral("edTasaPorc"), ClientArea()))
    , acCalcular(CreateAction(QStringLiteral("acCalcular"), QStringLiteral("Calcular")))
{
    // Zero can be entered and stored, but CalcCuota refuses it.
    edCuotas->SetRange(0, 999);
    // The instalment is a result, so its edit takes neither typing nor focus; CalcCuota supplies
    // the value through the field.
    edImpCuota->setEnabled(false);
    edImpCuota->SetReadOnly(true);
    edImpCuota->setFocusPolicy(Qt::NoFocus);
    cbTasa->SetListSource(dsTasasInt);
    // The chosen row's TASAS_INT_ID goes into the budget's Tasa field; the description and
    // percentage are only what the drop-down shows.
    cbTasa->SetKeyFieldNames(QStringLiteral("TASAS_INT_ID"));
    cbTasa->SetListFieldNames(QStringLiteral("DESCRIPCION;CURRENT_PORC"));
    edTasaPorc->setEnabled(false);
    // Its button takes no focus: F5 computes, as in the other calculating dialogs.
    acCalcular->SetShortCut(QKeySequence(Qt::Key_F5));
    acCalcular->SetOnExecute([this](TAction&) { CalcCuota(); });
    auto* layout = new QFormLayout(ClientArea());
    layout->addRow(QStringLiteral("Descripción :"), edDescrip);
    layout->addRow(QStringLiteral("Precio Lista :"), edPrcLista);
    layout->addRow(QStringLiteral("Cuotas :"), edCuotas);
    auto* instalment = new QHBoxLayout;
    instalment->addWidget(edImpCuota);
    auto* calculate = new QToolButton(ClientArea());
    calculate->setDefaultAction(acCalcular);
    calculate->setFocusPolicy(Qt::NoFocus);
    instalment->addWidget(calculate);
    layout->addRow(QStringLiteral("Precio Cuota :"), instalment);
    layout->addRow(QStringLiteral("Precio Contado :"), edPrcContado);
    auto* rate = new QHBoxLayout;
    rate->addWidget(cbTasa, 1);
    rate->addWidget(edTasaPorc);
    layout->addRow(QStringLiteral("Tasa de Serv. :"), rate);
    // Qt also emits this signal when code changes the index, so the percentage follows a rate set
    // by the binding as well as one picked by hand.
    connect(cbTasa, &QComboBox::currentIndexChanged, this, [this] { showRate(); });
}

void TdlgCliPresup::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Presupuesto"));
    // Must be the same table that dsCliPresup serves, or the dialog would post a different row
    // from the one being typed.
    SetDataSet(MDC().tbCliPresup);
    SetApplyChanges(false);
}

void TdlgCliPresup::InitForm()
{
    // The fixed service rates.
    TFBClientDataSet& list = CliPresupUnit::rates();
    // Closed first so that the new parameter and condition count when it opens again. Clearing
    // removes conditions left by another user of the shared list.
    list.Close();
    list.ClearConditions();
    list.Params().ParamByName(QStringLiteral("TASASCATEG_ID")).SetAsInteger(CliPresupUnit::ServiceRatesCategory);
    list.AddCondition(QStringLiteral("IS_FIXED"), QStringLiteral("S"), coEqual, false);
    list.Open();
    // Comes last so that the combo already has its rates when the base class prepares the record.
    TDataBaseDialog::InitForm();
}

void TdlgCliPresup::AfterShow()
{
    TFBClientDataSet& list = CliPresupUnit::rates();
    // Takes the IS_FIXED condition off again, so the next user of the shared list does not inherit
    // it.
    list.ClearConditions();
    list.Close();
    TDataBaseDialog::AfterShow();
}

void TdlgCliPresup::showRate()
{
    TFBClientDataSet& list = CliPresupUnit::rates();
    const Variant chosen = cbTasa->EditValue();
    // With the list closed, no rate chosen or an ID the list lacks, the box is emptied, so it
    // never keeps the percentage of an earlier choice. Being open is tested first because Locate
    // needs an open list.
    if (!list.Active() || chosen.isEmptyOrNull() || !list.Locate(QStringLiteral("TASAS_INT_ID"), chosen)) {
        edTasaPorc->clear();
        return;
    }
    edTasaPorc->setText(list.FieldByName(QStringLiteral("CURRENT_PORC"))->AsString());
}

// Pushes pending typing into the row, finds the rate, computes and stores the instalment, without
// posting the row. Only the three inputs are pushed; the description and cash price play no part.
// In the French system all instalments are equal: 1000 in 3 instalments at 10% per period gives
// about 402.11 each.
void TdlgCliPresup::CalcCuota()
{
    TClientDataSet& budget = *MDC().tbCliPresup;
    // "Calcular" takes no focus: what is typed reaches the budget first.
    for (TFieldDataLink* binding : {edPrcLista->DataBinding(), edCuotas->DataBinding(), cbTasa->DataBinding()})
        if (binding->Modified())
            binding->UpdateRecord();
    TFBClientDataSet& list = CliPresupUnit::rates();
    const Variant chosen = cbTasa->EditValue();
    // Keeps its default value when no rate is found; the calculation still goes ahead.
    Currency rate;
    if (list.Active() && !chosen.isEmptyOrNull() && list.Locate(QStringLiteral("TASAS_INT_ID"), chosen))
        rate = list.FieldByName(QStringLiteral("CURRENT_PORC"))->AsCurrency();
    // Refuses fewer than one instalment before anything is written.
    const Currency instalment = FrenchInstalment(budget.FieldByName(QStringLiteral("Cuotas"))->AsInteger(),
                                                 double(rate.toLongDouble()),
                                                 budget.FieldByName(QStringLiteral("PrcLista"))->AsCurrency());
    // A field can be assigned only while its row is being edited or inserted. A row already in
    // either state is left as it is, so a new budget remains an insert.
    if (budget.State() != dsEdit && budget.State() != dsInsert)
        budget.Edit();
    budget.FieldByName(QStringLiteral("ImpCuota"))->SetAsCurrency(instalment);
}

#include "moc_uCliPresup.cpp"
