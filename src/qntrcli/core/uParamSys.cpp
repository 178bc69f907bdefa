/*
 * Turns the "PARAM"/"VALOR" rows of an open dataset into one typed record and copies its number
 * settings into program-wide state. ReadParamSys looks up one row per field through ParamReader,
 * whose methods each stand for one conversion rule, and builds the result in a local. A value that
 * fails to convert therefore throws before the record behind ParamSys() has changed. Storing the
 * result there and calling ApplyNumberFormats are separate steps left to the caller, so new
 * separators take effect only after the second one.
 */
#include "qntrcli/core/uParamSys.h"

#include "qntrcli/core/BrowserDefaults.h"
#include "midas/ClientDataSet.h"
#include "common/Exceptions.h"
#include "common/FormatSettings.h"
#include "common/VarToolBox.h"

namespace ParamSysUnit {

// Reads one parameter at a time and converts it by the field's kind.
class ParamReader
{
public:
    explicit ParamReader(TClientDataSet& dataSet) : m_dataSet(dataSet) {}

    // Each lookup starts from a fresh variant, because GetSysParamValue leaves its argument alone
    // on a miss; a reused one would pass the previous parameter's value on to a missing one.
    Variant value(const QString& name) const
    {
        Variant value; // Unassigned: the parameter is missing
        GetSysParamValue(name, value, m_dataSet);
        return value;
    }

    // Missing is 0; anything else must convert, an empty text included.
    int strictInteger(const QString& name) const { return value(name).toInt(); }
    // For parameters that may be absent: the caller's default stands in where strictInteger would
    // give 0.
    int integerOr(const QString& name, int defaultValue) const { return VarToIntDef(value(name), defaultValue); }
    // Only the exact text "S" is true. The comparison is case-sensitive and trims nothing, so "s",
    // "S " and "1" all read as false, as does a missing row.
    bool flag(const QString& name) const { return value(name).toString() == QLatin1String("S"); }
    // Keeps the first character, so ", " gives ",". An empty text stays empty, which
    // ApplyNumberFormats takes as "keep the separator in use".
    QString character(const QString& name) const { return value(name).toString().left(1); }
    QString textOrEmpty(const QString& name) const { return value(name).toString(); }
    // Only the grid colours tolerate a Null text; the other texts must hold one.
    QString text(const QString& name) const
    {
        // Null and missing are different cases here: a row that holds Null throws, while a missing
        // row passes the test and becomes an empty text.
        const Variant found = value(name);
        if (found.isNull())
            throw EVariantError(QStringLiteral("No se puede convertir una variante del tipo (%1) al tipo (%2)")
                                    .arg(Variant::typeName(VarType::Null), Variant::typeName(VarType::String)));
        return found.toString();
    }

private:
    // Borrowed, so the dataset must outlive the reader. Lookups move its current row even though
    // the reader's methods are const.
    TClientDataSet& m_dataSet;
};

} // namespace ParamSysUnit

// The record is created on first use with the defaults of its fields and lives until the program
// ends. It is handed out by reference, so an assignment through it is seen by everyone who holds
// that reference.
TParamSys& ParamSys()
{
    static TParamSys params;
    return params;
}

// There is no return value to report a miss, so callers preset Value with what a missing parameter
// should mean. A matching row overwrites that preset even when its "VALOR" is Null. A match also
// leaves DataSet on the row found.
void GetSysParamValue(const QString& Name, Variant& Value, TClientDataSet& DataSet)
{
    if (DataSet.Locate(QStringLiteral("PARAM"), Name))
        Value = DataSet.FieldByName(QStringLiteral("VALOR"))->Value();
}

TParamSys ReadParamSys(TClientDataSet& DataSet)
{
    const ParamSysUnit::ParamReader read(DataSet);
    TParamSys p;
// The field and its parameter share the name.
#define QNTR_PARAM(field, kind, ...) p.field = read.kind(QStringLiteral(#field) __VA_OPT__(, ) __VA_ARGS__)
    // The field name is also the text looked up: QNTR_PARAM(CbtesMailSvrID, integerOr, -1) becomes
    // p.CbtesMailSvrID = read.integerOr("CbtesMailSvrID", -1). Renaming a field therefore changes
    // which row is read. Kinds without a default drop the extra comma through __VA_OPT__.
    QNTR_PARAM(AppVersion, text);
    QNTR_PARAM(PacketRecords, strictInteger);
    QNTR_PARAM(DecimalSeparator, character);
    QNTR_PARAM(ThousandSeparator, character);
    QNTR_PARAM(CurrencyString, text);
    QNTR_PARAM(CurrencyDecimals, strictInteger);
    QNTR_PARAM(MonedaBase, strictInteger);
    QNTR_PARAM(UnidMedBase, strictInteger);
    QNTR_PARAM(PaisBase, strictInteger);
    QNTR_PARAM(StkMetodo, strictInteger);
    QNTR_PARAM(LocBase, strictInteger);
    QNTR_PARAM(CblEnabled, flag);
    QNTR_PARAM(IIBB_PercepEnabled, flag);
    QNTR_PARAM(AlertRefreshInterval, integerOr, 0);
    QNTR_PARAM(StyleGridBackground, textOrEmpty);
    QNTR_PARAM(StyleGridContent, textOrEmpty);
    QNTR_PARAM(TimeOutRefreshInterval, integerOr, 0);
    QNTR_PARAM(ArtSerialUniqueCtrl, flag);
    QNTR_PARAM(AgenteRetEnabled, flag);
    QNTR_PARAM(UsaCbteAprobacion, flag);
    // The defaults passed to integerOr repeat the initial values in the record, so a missing
    // parameter and an untouched record agree; change both together. With strictInteger a missing
    // id would read as 0 instead of -1.
    QNTR_PARAM(CbtesMailSvrID, integerOr, -1);
    QNTR_PARAM(UsaLiqServIVAManual, flag);
    QNTR_PARAM(ImptoNoGravID, integerOr, -1);
    QNTR_PARAM(SabadoEnabled, flag);
    QNTR_PARAM(ApiPagoDigitalID, integerOr, -1);
    QNTR_PARAM(SyncEnabled, flag);
    QNTR_PARAM(CodCliAuto, flag);
    QNTR_PARAM(CodCliLong, strictInteger);
    QNTR_PARAM(CodCliEdit, flag);
    QNTR_PARAM(CliPlanID, strictInteger);
    QNTR_PARAM(CliPlanTalID, strictInteger);
    QNTR_PARAM(CliGenID, strictInteger);
    QNTR_PARAM(CliCtaCteTabActive, strictInteger);
    QNTR_PARAM(CliEstIDBase, strictInteger);
    QNTR_PARAM(CliCtaCteAuto, flag);
    QNTR_PARAM(CliNotaClasifID, integerOr, -1);
    QNTR_PARAM(CliEstSyncID, integerOr, -1);
    QNTR_PARAM(CliTipoSyncID, integerOr, -1);
    QNTR_PARAM(CliPlanSyncID, integerOr, -1);
    QNTR_PARAM(CodAfiAuto, flag);
    QNTR_PARAM(CodAfiLong, strictInteger);
    QNTR_PARAM(CodAfiEdit, flag);
    // Read in this order although the record keeps AfiPlanTalID first: it
    // decides which error a login with both values wrong reports.
    QNTR_PARAM(AfiPlanID, strictInteger);
    QNTR_PARAM(AfiPlanTalID, strictInteger);
    QNTR_PARAM(AfiShowGrpFliar, integerOr, 0);
    QNTR_PARAM(AfiCtaCteAuto, flag);
    QNTR_PARAM(CodProvAuto, flag);
    QNTR_PARAM(CodProvLong, strictInteger);
    QNTR_PARAM(CodProvEdit, flag);
    QNTR_PARAM(ProvGenID, strictInteger);
    QNTR_PARAM(ProvCtaCteAuto, flag);
    QNTR_PARAM(CodEmpAuto, flag);
    QNTR_PARAM(CodEmpLong, strictInteger);
    QNTR_PARAM(CodEmpEdit, flag);
    QNTR_PARAM(CtaChqID, strictInteger);
    QNTR_PARAM(CA_OperaDescubierto, flag);
    QNTR_PARAM(CtrlMatrizRiesgo, flag);
    QNTR_PARAM(CtasTipoSyncID, integerOr, -1);
    QNTR_PARAM(ArtCapitalID, strictInteger);
    QNTR_PARAM(ArtTasaServID, strictInteger);
    QNTR_PARAM(PunitLastPago, flag);
    QNTR_PARAM(AEC_GteNotaRequired, flag);
    QNTR_PARAM(RecImputAutomatic, flag);
    QNTR_PARAM(CalcRgosByFecEmision, flag);
    QNTR_PARAM(CuotaSocCredVigCtrl, flag);
    QNTR_PARAM(CancelVencFilterActive, flag);
    QNTR_PARAM(CredUpdCuotaNroIni, strictInteger);
#undef QNTR_PARAM
    return p;
}

// Works on the record it is given, not on ParamSys(), so it has to run again whenever the
// parameters are replaced.
void ApplyNumberFormats(const TParamSys& Params)
{
    BrowserPacketRecords() = Params.PacketRecords;
    FormatSettings& formats = formatSettings();
    // The test also guards at(0), which requires a non-empty string.
    if (!Params.DecimalSeparator.isEmpty())
        formats.decimalSeparator = Params.DecimalSeparator.at(0);
    if (!Params.ThousandSeparator.isEmpty())
        formats.thousandSeparator = Params.ThousandSeparator.at(0);
    // Unlike the separators, the currency text is copied even when empty, so a missing parameter
    // clears the one in use.
    formats.currencyString = Params.CurrencyString;
    // Kept as a byte, as the platform's setting is.
    formats.currencyDecimals = quint8(Params.CurrencyDecimals);
}
