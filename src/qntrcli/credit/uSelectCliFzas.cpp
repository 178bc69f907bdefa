/*
 * Lists one member's guarantees and hands the picked row back as an array of values. The
 * constructor declares the fields, one of them a computed description, before it binds the list to
 * its provider. SetParams keeps the member and the optional active filter, BeforeSearch turns them
 * into the query's parameter and condition, and GetResult reads the current row, so the parameters
 * have to be set before the search runs.
 */
#include "qntrcli/credit/uSelectCliFzas.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsCaptions.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/RoleLists.h"
#include "vcl/Actions.h"

namespace SelectCliFzasUnit {

// GetResult fills its array in this order, from item 0, CLI_FZA_ID, to item 10, FZA_GRUPO. Moving
// or inserting a name shifts the position of those after it.
const char* const ResultFields[] = {"CLI_FZA_ID", "CLI_ID",  "PER_ID",  "RZ_SOC",     "NRO_FZA",  "FEC_VENC",
                                    "IMPORTE",    "ACTIVO",  "NRO_DOC", "FZA_GRP_ID", "FZA_GRUPO"};

// The guarantee's fields as the server sends them, and its description.
void declareFields(TFBClientDataSet& rows)
{
    const struct
    {
        const char* name;
        TFieldType type;
        int size;
    } fields[] = {{"CLI_FZA_ID", ftInteger, 0}, {"CLI_ID", ftInteger, 0},     {"PER_ID", ftInteger, 0},
                  {"RZ_SOC", ftString, 170},    {"NRO_FZA", ftInteger, 0},    {"FEC_VENC", ftDate, 0},
                  {"IMPORTE", ftCurrency, 0},   {"ACTIVO", ftString, 1},      {"NRO_DOC", ftLargeint, 0},
                  {"FZA_GRP_ID", ftSmallint, 0}, {"FZA_GRUPO", ftString, 50}, {"FECHA_ALTA", ftDate, 0},
                  {"FECHA_BAJA", ftDate, 0},    {"TIPO", ftString, 40},       {"MARCA", ftString, 40},
                  {"MODELO", ftString, 40},     {"NRO_MOTOR", ftString, 30},  {"NRO_CHASIS", ftString, 30},
                  {"NRO_DOMINIO", ftString, 10}, {"COLOR", ftString, 30},     {"VALOR", ftCurrency, 0}};
    for (const auto& field : fields)
        rows.AddField(QString::fromLatin1(field.name), field.type, field.size);
    rows.AddField(QStringLiteral("GtiaDscrFull"), ftString, 250, fkInternalCalc);
    rows.OnCalcFields = [](TClientDataSet& row) {
        // The calculation event can also come in other dataset states; an internally calculated
        // field is stored with the record, so it is written only in this one.
        if (row.State() != dsInternalCalc)
            return;
        QString text;
        GetGarantiaText(&row, QStringLiteral("NRO_FZA"), text);
        row.FieldByName(QStringLiteral("GtiaDscrFull"))->SetAsString(text);
    };
}

} // namespace SelectCliFzasUnit

TdlgSelectCliFzas::TdlgSelectCliFzas(QWidget* owner)
    : TSearchSelect(owner)
    , tbCliFzas(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCliFzas")))
    , dsCliFzas(CreateComponent<TDataSource>(QStringLiteral("dsCliFzas")))
{
    SelectCliFzasUnit::declareFields(*tbCliFzas);
    tbCliFzas->Params().CreateParam(ftInteger, QStringLiteral("CLI_ID"), TParamType::Input);
    BindList(*this, *tbCliFzas, *dsCliFzas, PersonsModules::MDL().shcMDL(), QStringLiteral("prCliFianzas"),
             {{"FZA_GRUPO", "Tipo Gtía."}, {"NRO_FZA", "Número"}, {"GtiaDscrFull", "Garantía"}});
    // Empty handlers make insert and edit do nothing here: the dialog only picks among existing
    // guarantees.
    acInsert()->SetOnExecute([](TAction&) {});
    acEdit()->SetOnExecute([](TAction&) {});
}

void TdlgSelectCliFzas::FormCreate()
{
    TSearchSelect::FormCreate();
    SetCaption(QStringLiteral("Selección de Garantías"));
}

void TdlgSelectCliFzas::SetParams(const Variant& Params)
{
    const Variant member = GetParam(Params, 0, Variant());
    // A missing member becomes -1, which BeforeSearch still sends as CLI_ID instead of dropping
    // the parameter.
    m_cliID = member.isEmptyOrNull() ? -1 : member.toInt();
    const Variant active = GetParam(Params, 1, Variant());
    m_activo = active.isEmptyOrNull() ? QString() : active.toString();
}

void TdlgSelectCliFzas::BeforeSearch()
{
    tbCliFzas->Params().ParamByName(QStringLiteral("CLI_ID")).SetAsInteger(m_cliID);
    // With no filter the condition is left out, so active and inactive guarantees both come; "S"
    // keeps only the rows whose ACTIVO equals S.
    if (!m_activo.isEmpty())
        tbCliFzas->AddCondition(QStringLiteral("ACTIVO"), m_activo, coEqual, false);
}

void TdlgSelectCliFzas::GetResult(Variant& Result)
{
    VariantArray items;
    for (const char* name : SelectCliFzasUnit::ResultFields)
        items.append(tbCliFzas->FieldByName(QString::fromLatin1(name))->Value());
    Result = Variant(items);
}

#include "moc_uSelectCliFzas.cpp"
