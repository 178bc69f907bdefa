#pragma once

#include "common/Variant.h"

#include <QString>

class TClientDataSet;

// The system parameters, read at every login from the server's "PARAM" and
// "VALOR" rows. Each field is named after its parameter. The record keeps
// three groups: the version and packet size, the number formats, then the
// business parameters.
struct TParamSys
{
    QString AppVersion;
    int PacketRecords = 0;

    QString DecimalSeparator;  // at most one character
    QString ThousandSeparator; // at most one character
    QString CurrencyString;
    int CurrencyDecimals = 0;

    int MonedaBase = 0;
    int UnidMedBase = 0;
    int PaisBase = 0;
    int StkMetodo = 0;
    int LocBase = 0;
    bool CblEnabled = false;
    bool IIBB_PercepEnabled = false;
    int AlertRefreshInterval = 0; // seconds
    QString StyleGridBackground;
    QString StyleGridContent;
    int TimeOutRefreshInterval = 0; // seconds
    bool ArtSerialUniqueCtrl = false;
    bool AgenteRetEnabled = false;
    bool UsaCbteAprobacion = false;
    int CbtesMailSvrID = -1;
    bool UsaLiqServIVAManual = false;
    int ImptoNoGravID = -1;
    bool SabadoEnabled = false;
    int ApiPagoDigitalID = -1;
    bool SyncEnabled = false;
    bool CodCliAuto = false;
    int CodCliLong = 0;
    bool CodCliEdit = false;
    int CliPlanID = 0;
    int CliPlanTalID = 0;
    int CliGenID = 0;
    int CliCtaCteTabActive = 0;
    int CliEstIDBase = 0;
    bool CliCtaCteAuto = false;
    int CliNotaClasifID = -1;
    int CliEstSyncID = -1;
    int CliTipoSyncID = -1;
    int CliPlanSyncID = -1;
    bool CodAfiAuto = false;
    int CodAfiLong = 0;
    bool CodAfiEdit = false;
    int AfiPlanTalID = 0;
    int AfiPlanID = 0;
    int AfiShowGrpFliar = 0;
    bool AfiCtaCteAuto = false;
    bool CodProvAuto = false;
    int CodProvLong = 0;
    bool CodProvEdit = false;
    int ProvGenID = 0;
    bool ProvCtaCteAuto = false;
    bool CodEmpAuto = false;
    int CodEmpLong = 0;
    bool CodEmpEdit = false;
    int CtaChqID = 0;
    bool CA_OperaDescubierto = false;
    bool CtrlMatrizRiesgo = false;
    int CtasTipoSyncID = -1;
    int ArtCapitalID = 0;
    int ArtTasaServID = 0;
    bool PunitLastPago = false;
    bool AEC_GteNotaRequired = false;
    bool RecImputAutomatic = false;
    bool CalcRgosByFecEmision = false;
    bool CuotaSocCredVigCtrl = false;
    bool CancelVencFilterActive = false;
    int CredUpdCuotaNroIni = 0;
};

// The parameters of the session; a login replaces them.
TParamSys& ParamSys();

// The "VALOR" of the row whose "PARAM" is exactly Name; Value is left as it
// was when no row matches.
void GetSysParamValue(const QString& Name, Variant& Value, TClientDataSet& DataSet);

// Every parameter converted as its field's kind asks. A value that an integer
// parameter without default cannot take raises the conversion error, and so
// does a Null version or currency text; missing parameters give the defaults.
TParamSys ReadParamSys(TClientDataSet& DataSet);

// Browsers' packet size and the program-wide separators and currency from
// the parameters. A missing separator keeps the one in use.
void ApplyNumberFormats(const TParamSys& Params);
