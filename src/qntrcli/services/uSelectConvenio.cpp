/*
 * Lets the user pick an agreement, narrowed by what the host asks for. SetParams stores the
 * optional filters, BeforeSearch turns those that are set into query conditions, and GetResult
 * packs the chosen row into an array.
 */
#include "qntrcli/services/uSelectConvenio.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/RoleLists.h"
#include "vcl/Actions.h"
#include "vcl/grid/GridTableView.h"

TdlgSelectConvenio::TdlgSelectConvenio(QWidget* owner)
    : TSearchSelect(owner)
    , tbConvenios(CreateComponent<TFBClientDataSet>(QStringLiteral("tbConvenios")))
    , dsConvenios(CreateComponent<TDataSource>(QStringLiteral("dsConvenios")))
{
    BindList(*this, *tbConvenios, *dsConvenios, PersonsModules::MDG().shcMDG(), QStringLiteral("prConvenios"),
             {{"CONV_NRO", "Nro."}, {"CONV_DSCR", "Descripción"}, {"CONVENIO_TIPO", "Tipo Convenio"},
              {"OBJ_NAME", "Entidad"}, {"Rz_Soc", "Razón Social"}, {"FEC_INI", "Fec. Inicio"},
              {"FEC_FIN", "Fec. Fin"}, {"CUENTA", "Cuenta"}, {"ART_DSCR", "Artículo"}, {"GRUPO"}});
    // Empty handlers make insert and edit do nothing in this selection dialog.
    acInsert()->SetOnExecute([](TAction&) {});
    acEdit()->SetOnExecute([](TAction&) {});
}

void TdlgSelectConvenio::FormCreate()
{
    TSearchSelect::FormCreate();
    SetCaption(QStringLiteral("Selección de Convenios"));
}

// Missing parameters fall back to "unset". The default for the date is the integer -1, which is
// not a DateTime, so m_fecha becomes an empty date and adds no condition.
void TdlgSelectConvenio::SetParams(const Variant& Params)
{
    m_convTipos = GetParam(Params, 0, Variant());
    m_bzoID = GetParam(Params, 1, -1).toInt();
    const Variant date = GetParam(Params, 2, -1);
    m_fecha = date.type() == VarType::DateTime ? date.toDateTime() : TDateTime();
}

// Unset filters add nothing: an empty type list, a BZO_ID of 0 or -1, or an empty date. An
// agreement that ends on the given date itself is still found.
void TdlgSelectConvenio::BeforeSearch()
{
    if (m_convTipos.isArray() && !m_convTipos.array().isEmpty())
        tbConvenios->AddCondition(QStringLiteral("CONVENIOS.CONV_TIPO_ID"), m_convTipos, coInList, false);
    if (m_bzoID > 0)
        tbConvenios->AddCondition(QStringLiteral("CONVENIOS.BZO_ID"), m_bzoID, coEqual, false);
    if (m_fecha.value() > 0)
        tbConvenios->AddCondition(QStringLiteral("CONVENIOS.FEC_FIN"), Variant(m_fecha), coGreaterOrEqual, false);
}

// Hosts read the items by position, so the order of names must not change: CONV_ID is item 0 and
// CUOTAS item 13.
void TdlgSelectConvenio::GetResult(Variant& Result)
{
    VariantArray items;
    for (const char* name : {"CONV_ID", "CONV_NRO", "CONV_DSCR", "CONV_TIPO_ID", "ID", "FEC_INI", "FEC_FIN", "CTA_ID",
                             "CUENTA", "DIAS_VENC", "DIA_CORTE", "CONVGRUPO_ID", "DIAS", "CUOTAS"}) {
        const TField* field = tbConvenios->FieldByName(QString::fromLatin1(name));
        const bool number = field->DataType() == ftInteger || field->DataType() == ftSmallint;
        // Null integers and smallints become 0; null dates and texts stay null.
        items.append(number && field->IsNull() ? Variant(0) : field->Value());
    }
    Result = Variant(items);
}

#include "moc_uSelectConvenio.cpp"
