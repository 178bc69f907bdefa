/*
 * Offers a set of optional lookups and turns those filled in into a list of conditions on client
 * and person columns. Combos, lists and result are matched by position, so the three tables must
 * keep the same order and length. Most lookups use lists of the shared module, while agreements
 * and localities have datasets of their own, opened and closed here. The locality list depends on
 * the province and is reloaded each time that changes.
 */
#include "qntrcli/persons/uCliFiltro.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/ComboBoxes.h"

#include <QFormLayout>

namespace CliFiltroUnit {

// Ties a row's caption to the column it filters. The constructor reads the caption and GetResult
// the condition, both by index.
struct Combo
{
    const char* caption;
    const char* condition;
};

// The condition each combo adds, in the result's order.
constexpr Combo Combos[] = {
    {"Categoría :", "CLIENTES.PLAN_ID"},      {"Convenio :", "CLIENTES.CONV_CLI_ID"},
    {"Zona :", "CLIENTES.ZONA_ID"},           {"Sexo :", "PERSONAS.SEXO_ID"},
    {"Estado Civil :", "PERSONAS.EST_CIVIL_ID"}, {"Profesión :", "PERSONAS.PROF_ID"},
    {"Provincia :", "PERSONAS.PCIA_ID"},      {"Localidad :", "PERSONAS.LOC_ID"},
};

} // namespace CliFiltroUnit

TdlgCliFiltro::TdlgCliFiltro(QWidget* owner)
    : TBaseDialog(owner)
    , cbPlanes(CreateComponent<TLookupComboBox>(QStringLiteral("cbPlanes")))
    , cbConvenios(CreateComponent<TLookupComboBox>(QStringLiteral("cbConvenios")))
    , cbZonas(CreateComponent<TLookupComboBox>(QStringLiteral("cbZonas")))
    , cbSexo(CreateComponent<TLookupComboBox>(QStringLiteral("cbSexo")))
    , cbEstCivil(CreateComponent<TLookupComboBox>(QStringLiteral("cbEstCivil")))
    , cbProfesiones(CreateComponent<TLookupComboBox>(QStringLiteral("cbProfesiones")))
    , cbProvincias(CreateComponent<TLookupComboBox>(QStringLiteral("cbProvincias")))
    , cbLocalidades(CreateComponent<TLookupComboBox>(QStringLiteral("cbLocalidades")))
    , tbLocalidades(CreateComponent<TFBClientDataSet>(QStringLiteral("tbLocalidades")))
    , tbConvenioCli(CreateComponent<TFBClientDataSet>(QStringLiteral("tbConvenioCli")))
{
    using namespace CliFiltroUnit;
    using BoundControls::SourceOf;
    SetCaption(QStringLiteral("Opciones"));
    TMDL& mdl = PersonsModules::MDL();
    tbLocalidades->SetRemoteServer(&PersonsModules::MDG().shcMDG());
    tbLocalidades->SetProviderName(QStringLiteral("prLocalidades"));
    tbConvenioCli->SetRemoteServer(&mdl.shcMDL());
    tbConvenioCli->SetProviderName(QStringLiteral("prConvenioCli"));
    // Same order as Combos: entry 2 is cbZonas here and "CLIENTES.ZONA_ID" there. An entry out of
    // place would show one caption and filter by another column.
    const struct
    {
        TLookupComboBox* box;
        TClientDataSet* list;
        const char* key;
        const char* name;
    } lists[] = {
        {cbPlanes, mdl.List(QStringLiteral("tbPlanes")), "PLAN_ID", "NOMBRE"},
        {cbConvenios, tbConvenioCli, "CONV_ID", "CONV_DSCR"},
        {cbZonas, mdl.List(QStringLiteral("tbZonas")), "ZONA_ID", "ZONA"},
        {cbSexo, mdl.List(QStringLiteral("tbSexo")), "SEXO_ID", "SEXO"},
        {cbEstCivil, mdl.List(QStringLiteral("tbEstCivil")), "EST_CIVIL_ID", "EST_CIVIL"},
        {cbProfesiones, mdl.List(QStringLiteral("tbProfesiones")), "PROF_ID", "PROFESION"},
        {cbProvincias, mdl.List(QStringLiteral("tbProvincias")), "PCIA_ID", "PROVINCIA"},
        {cbLocalidades, tbLocalidades, "LOC_ID", "LOCALIDAD"},
    };
    auto* layout = new QFormLayout(ClientArea());
    for (int i = 0; i < int(std::size(lists)); ++i) {
        TLookupComboBox* box = lists[i].box;
        // The source is named after the combo, with its first two letters replaced: cbZonas gives
        // dsZonas. An entry without a list gets no source.
        if (lists[i].list)
            box->SetListSource(SourceOf(*this, u"ds"_qs + box->objectName().mid(2), lists[i].list));
        box->SetKeyFieldNames(QString::fromLatin1(lists[i].key));
        box->SetListFieldNames(QString::fromLatin1(lists[i].name));
        // Every criterion is optional, so the Delete key lets the user empty a combo again.
        box->SetClearKey(Qt::Key_Delete);
        // The captions contain accented letters and are read as UTF-8; the field names above are
        // plain ASCII.
        layout->addRow(QString::fromUtf8(Combos[i].caption), box);
    }
    // Localities make no sense without a province, so the combo waits for provinceChosen to enable
    // it.
    cbLocalidades->setEnabled(false);
    // currentIndexChanged also fires when the code changes the selection, so the localities follow
    // the province in that case too.
    connect(cbProvincias, &QComboBox::currentIndexChanged, this, [this] { provinceChosen(); });
}

void TdlgCliFiltro::InitForm()
{
    TBaseDialog::InitForm();
    OpenLookups();
    if (!tbConvenioCli->Active())
        tbConvenioCli->Open();
    cbConvenios->RefreshList();
}

// Closes only the dialog's own datasets; the module's lists are left as they are.
void TdlgCliFiltro::FormDestroy()
{
    tbConvenioCli->Close();
    tbLocalidades->Close();
    TBaseDialog::FormDestroy();
}

// Drops the old list and the chosen locality first, so that a locality of the former province
// cannot end up in the result. With no province the combo stays empty and disabled; otherwise the
// list is opened again for the new one.
void TdlgCliFiltro::provinceChosen()
{
    const Variant province = cbProvincias->EditValue();
    tbLocalidades->Close();
    cbLocalidades->SetEditValue(Variant());
    cbLocalidades->setEnabled(!province.isEmptyOrNull());
    if (province.isEmptyOrNull()) {
        cbLocalidades->RefreshList();
        return;
    }
    // Without this the conditions would pile up: after choosing province 2 and then 5, the list
    // would be asked for both.
    tbLocalidades->ClearConditions();
    tbLocalidades->AddCondition(QStringLiteral("PCIA_ID"), province, coEqual, false);
    tbLocalidades->Open();
    cbLocalidades->RefreshList();
}

// Returns an array of [condition, value] pairs, leaving out the empty combos. Zone 4 and sex 1
// give [["CLIENTES.ZONA_ID", 4], ["PERSONAS.SEXO_ID", 1]]; with nothing chosen the array is empty.
void TdlgCliFiltro::GetResult(Variant& Result)
{
    using CliFiltroUnit::Combos;
    // Must follow the order of Combos, since the index alone picks the condition for each value.
    const TLookupComboBox* boxes[] = {cbPlanes,   cbConvenios,   cbZonas,      cbSexo,
                                      cbEstCivil, cbProfesiones, cbProvincias, cbLocalidades};
    VariantArray items;
    for (int i = 0; i < int(std::size(boxes)); ++i) {
        const Variant value = boxes[i]->EditValue();
        if (!value.isEmptyOrNull())
            items.append(Variant::arrayOf({QString::fromLatin1(Combos[i].condition), value}));
    }
    Result = Variant(items);
}

#include "moc_uCliFiltro.cpp"
