/*
 * Lists the providers' vouchers by handing the general voucher window a description of its data:
 * dataset and provider names, fields, first columns, title and reports process. The overrides add
 * what is particular to this list, namely how to tell that a voucher has an accounting entry and
 * from which date to query.
 */
#include "qntrcli/purchases/uProvCbtes.h"

#include "qntrcli/core/qnSessions.h"
#include "qntrcli/datamodules/uCblService.h"

namespace ProvCbtesUnit {

using DataModuleFields::FieldSpec;

constexpr int VoucherReportsPrc = 133;

// Strings carry their size as a third value and the other types have none. A column below refers
// to its field by name, so renaming RZ_SOC here means renaming it there too.
const FieldSpec ListFields[] = {
    {"COD_PROV", ftString, 15},      {"PROV_TIPO", ftString, 40},
    {"RZ_SOC", ftString, 170},       {"NOM_FANTASIA", ftString, 110}, {"SALDO", ftBCD},
    {"IMPORTE", ftBCD},              {"COND_VTA_ID", ftSmallint},     {"COND_VTA", ftString, 50},
    {"FORMA_PAGO", ftString, 50},    {"CBTEDEF_ID", ftSmallint},      {"USR_NAME", ftString, 50},
    {"CAE", ftString, 14},           {"AFIP_CBTETIPO_ID", ftSmallint}, {"AFIP_CBTE_DSCR", ftString, 100},
    {"IMP_DOCUMENTADO", ftBCD},      {"CUENTA_FF", ftString, 90},     {"FEC_CONFIRM", ftDate},
    {"MOTIVO_RECHAZO", ftString, 255}, {"USR_CONFIRM", ftString, 50}, {"TAL_ID", ftSmallint},
    {"NRO_CBTE", ftString, 20},      {"NOTA", ftString, 255},         {"FEC_CBL", ftDate},
    {"FEC_ALTA", ftDateTime},        {"USR_ID", ftSmallint},
};

// The columns shown at first; the rest stay in the grid's customisation.
const std::pair<const char*, const char*> Columns[] = {
    {"FEC_EMISION", "Fec. Emisión"}, {"FEC_IMPUT", "Fec. Imput."},   {"FEC_VENC", "Fec. Venc."},
    {"sComprobante", "Comprobante"}, {"CBTE_ESTADO", "Estado"},      {"CBTE_PTOVTA", "Pto.Vta."},
    {"CBTE_NRO", "Número"},          {"CBTE_LETRA", "Letra"},        {"COD_PROV", "Cód. Prov."},
    {"PROV_TIPO", "Tipo. Prov."},    {"RZ_SOC", "Razón Social"},     {"NOM_FANTASIA", "Nombre Fantasía"},
    {"SALDO", "Saldo"},              {"IMPORTE", "Importe"},         {"COND_VTA", "Cond. Compra"},
    {"FORMA_PAGO", "Forma de Pago"}, {"CUENTA_FF", "Fondo Fijo"},
};

} // namespace ProvCbtesUnit

// The description is filled by position, and several neighbouring items are strings, so two of
// them swapped would still compile.
TwndProvCbtes::TwndProvCbtes(QWidget* owner)
    : TwndCbtesLib(owner, ListSpec{QStringLiteral("tbCbtesProv"), QStringLiteral("prCbtesProv"),
                                   QStringLiteral("VW_CBTES."), ProvCbtesUnit::ListFields, ProvCbtesUnit::Columns,
                                   QStringLiteral("Comprobantes proveedores"), ProvCbtesUnit::VoucherReportsPrc})
{
}

// Asks the accounting service about the current row; an entry id of zero or less counts as no
// entry.
bool TwndProvCbtes::HasCblAsiento() const { return CblService().GetCbteCblAsiID(rowInt("CBTE_ID")) > 0; }

// The leading "::" picks the global UserSession function, not a member of the same name.
TDateTime TwndProvCbtes::QueryStartDate() const { return ::UserSession().GetWorkDate(); }

#include "moc_uProvCbtes.cpp"
