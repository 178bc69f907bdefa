/*
 * Searches persons and returns the current row's identity data as an eleven-slot array. It also
 * supplies AddPersonColumns, which fills a grid with visible and hidden person columns and keeps
 * the CUIT shown with dashes. That helper works through the grid's dataset, so the grid must have
 * its data source before the call, as the constructor here arranges.
 */
#include "qntrcli/persons/uSelectPersonas.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/DataModuleFields.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/grid/GridTableView.h"

namespace SelectPersonasUnit {

// Gives callers a plain integer in place of null, so a person with no document number yields 0.
Variant integerOrZero(const TField* field)
{
    return field->IsNull() ? Variant(0) : Variant(field->AsInteger());
}

} // namespace SelectPersonasUnit

void AddPersonColumns(GridTableView& Grid, std::initializer_list<const char*> Visible,
                      std::initializer_list<const char*> Hidden)
{
    using namespace SelectPersonasUnit;
    // Without a dataset the columns are still added, but the CUIT format is not set up.
    if (TClientDataSet* rows = Grid.DataSet()) {
        // Fields the provider sends are made as the list opens.
        DataModuleFields::showCuitWithDashes(*rows);
        // The handler already installed is captured before the assignment replaces it and is run
        // first. Dropping it would silently disable whatever the dataset's owner had hooked to
        // opening.
        rows->AfterOpen = [previous = rows->AfterOpen](TClientDataSet& opened) {
            if (previous)
                previous(opened);
            DataModuleFields::showCuitWithDashes(opened);
        };
    }
    // Visible names are added before hidden ones, each group in the order given, so hidden columns
    // follow the visible ones.
    for (const auto& [names, visible] : {std::pair{Visible, true}, std::pair{Hidden, false}}) {
        for (const char* name : names) {
            GridColumn column;
            column.fieldName = QString::fromLatin1(name);
            column.visible = visible;
            Grid.AddColumn(column);
        }
    }
}

TdlgSelectPersonas::TdlgSelectPersonas(QWidget* owner)
    : TSearchSelect(owner)
    , tbPerSelect(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPerSelect")))
    , dsPerSelect(CreateComponent<TDataSource>(QStringLiteral("dsPerSelect")))
{
    tbPerSelect->SetRemoteServer(&PersonsModules::MDP().shcMDP());
    tbPerSelect->SetProviderName(QStringLiteral("prPerSelect"));
    tbPerSelect->SetPacketRecords(20);
    tbPerSelect->SetFetchOnDemand(false);
    dsPerSelect->SetDataSet(tbPerSelect);
    grdBrowser()->SetDataSource(dsPerSelect);
    AddPersonColumns(*grdBrowser(),
                     {"RZ_SOC", "NRO_DOC", "CUIT", "SEXO", "FEC_NAC", "LOCALIDAD", "DEPARTAMENTO", "PROVINCIA"},
                     {"DOMICILIO", "APELLIDO", "APELLIDO_MATERNO", "NOMBRES"});
}

void TdlgSelectPersonas::FormCreate()
{
    TSearchSelect::FormCreate();
    SetCaption(QStringLiteral("Personas"));
}

void TdlgSelectPersonas::GetResult(Variant& Result)
{
    using SelectPersonasUnit::integerOrZero;
    const auto field = [this](const char* name) { return tbPerSelect->FieldByName(QString::fromLatin1(name)); };
    // Callers read this by position, so the order is a contract. The text and date slots keep null
    // when the field is null; just the integer slots turn it into 0.
    Result = Variant(VariantArray{
        integerOrZero(field("PER_ID")),
        field("RZ_SOC")->Value(),
        field("CUIT")->Value(),
        integerOrZero(field("DOC_TIPO_ID")),
        integerOrZero(field("NRO_DOC")),
        integerOrZero(field("SEXO_ID")),
        field("FEC_NAC")->Value(),
        integerOrZero(field("PER_TIPO_ID")),
        field("APELLIDO")->Value(),
        field("APELLIDO_MATERNO")->Value(),
        field("NOMBRES")->Value(),
    });
}

#include "moc_uSelectPersonas.cpp"
