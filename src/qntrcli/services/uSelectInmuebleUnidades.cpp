/*
 * Lets the user pick a unit of a property and returns its ID with its address. The address is not
 * a column of the provider: it is the internally calculated field Dom, which is built for a row
 * from its other fields, shown in the grid and handed back by GetResult. The fields and the
 * calculation are therefore set up before the list is bound.
 */
#include "qntrcli/services/uSelectInmuebleUnidades.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/DataModuleFields.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/RoleLists.h"
#include "vcl/Actions.h"
#include "vcl/grid/GridTableView.h"

TdlgSelectInmuebleUnidades::TdlgSelectInmuebleUnidades(QWidget* owner)
    : TSearchSelect(owner)
    , tbInmuebleUnidades(CreateComponent<TFBClientDataSet>(QStringLiteral("tbInmuebleUnidades")))
    , dsInmuebleUnidades(CreateComponent<TDataSource>(QStringLiteral("dsInmuebleUnidades")))
{
    using namespace DataModuleFields;
    // Declaring the fields by hand is what makes room for Dom. Once a dataset has declared fields
    // it does not create others on opening, so a provider column needed here has to be in this
    // list, even when the grid does not show it.
    addFields(*tbInmuebleUnidades, {{"INMUEBLE_UNIDAD_ID", ftInteger},   {"INMUEBLE_ID", ftInteger},
                                    {"INMUEBLE_TIPO_ID", ftSmallint},    {"INMUEBLE_TIPO", ftString, 50},
                                    {"PISO", ftString, 3},               {"DPTO", ftString, 3},
                                    {"NRO_COCHERA", ftString, 3},        {"PARTIDA_NRO", ftString, 15},
                                    {"PARTIDA_DPTO", ftString, 15},      {"SUPERFICIE", ftBCD},
                                    {"SUPERFICIE_PROPIA", ftBCD},        {"SUPERFICIE_COMUN", ftBCD},
                                    {"SUPERFICIE_PORC", ftBCD},          {"FEC_BAJA", ftDate},
                                    {"DESCRIPCION", ftString, 100},      {"DOMICILIO", ftString, 200},
                                    {"CP_NEW", ftString, 10},            {"CALLE", ftString, 50},
                                    {"NRO_PUERTA", ftString, 5},         {"MANZANA", ftString, 3},
                                    {"ENTRE_CALLE", ftString, 50},       {"Y_CALLE", ftString, 50},
                                    {"BARRIO", ftString, 50},            {"MUNICIPIO", ftString, 50},
                                    {"SUPERFICIE_TOTAL", ftBCD},         {"LOCALIDAD", ftString, 70},
                                    {"DEPARTAMENTO", ftString, 50},      {"OBS_INMUEBLE", ftString, 200},
                                    {"OBS_UNIDAD", ftString, 200},       {"Dom", ftWideString, 200, fkInternalCalc}});
    // The handler also runs for ordinary calculated fields, in another dataset state. Dom is of
    // the internal kind, stored with the row, so it is written just in the dsInternalCalc state
    // and other calls leave at once.
    tbInmuebleUnidades->OnCalcFields = [](TClientDataSet& unit) {
        if (unit.State() != dsInternalCalc)
            return;
        QString address;
        FormatUnidadDomicilio(unit, address);
        unit.FieldByName(QStringLiteral("Dom"))->SetAsString(address);
    };
    BindList(*this, *tbInmuebleUnidades, *dsInmuebleUnidades, PersonsModules::MDG().shcMDG(),
             QStringLiteral("prInmuebleUnidades"),
             {{"INMUEBLE_UNIDAD_ID", "Id."}, {"INMUEBLE_TIPO", "Tipo unidad"}, {"DESCRIPCION", "Inmueble"},
              {"Dom", "Domicilio"}, {"LOCALIDAD", "Localidad"}, {"DEPARTAMENTO", "Departamento"},
              {"SUPERFICIE_TOTAL", "Superficie total"}, {"SUPERFICIE", "Total (m2)"}, {"SUPERFICIE_PROPIA", "Propia (m2)"},
              {"SUPERFICIE_COMUN", "Común (m2)"}});
    // Empty handlers, so units cannot be added or edited from this selection.
    acInsert()->SetOnExecute([](TAction&) {});
    acEdit()->SetOnExecute([](TAction&) {});
}

void TdlgSelectInmuebleUnidades::FormCreate()
{
    TSearchSelect::FormCreate();
    SetCaption(QStringLiteral("Unidades de inmuebles"));
}

// Item 0 is the unit's ID and item 1 its formatted address. Hosts depend on that order, and taking
// Dom from the row gives them the same text the user saw in the grid.
void TdlgSelectInmuebleUnidades::GetResult(Variant& Result)
{
    Result = Variant(VariantArray{tbInmuebleUnidades->FieldByName(QStringLiteral("INMUEBLE_UNIDAD_ID"))->Value(),
                                  tbInmuebleUnidades->FieldByName(QStringLiteral("Dom"))->Value()});
}

#include "moc_uSelectInmuebleUnidades.cpp"
