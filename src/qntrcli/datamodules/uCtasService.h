#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Variant.h"

#include <QString>

#include <memory>

class IAppServer;
class TClientDataSet;
class TFBClientDataSet;

// The client's one door to accounts: rows of the server's account view read
// by conditions (prCuenta of rdmMDO), their currencies, the user's permission
// on an account at this computer, and the account calls of rdmMDC. It opens
// its datasets only for the length of one operation.
class TCtasService
{
public:
    TCtasService();
    ~TCtasService();

    // rdmMDC 15: the accounts the owner has; a new one is numbered after them.
    int GetCtaCount(int BzoID, int ID);
    // rdmMDC 16.
    bool CtaTieneMovs(int CtaID);

    // rdmMDC 6 with no filter: the balance at the date.
    Currency GetSaldoCta(int CtaID, TDateTime Fecha);
    // The sum of rdmMDC 6 over the accounts, under the filter; an element
    // that is no number asks for account 0.
    Currency GetSaldoCtas(const Variant& CtaIDs, const Variant& Filtro, TDateTime Fecha);
    // rdmMDC 19: the credited balance at the date.
    Currency GetSaldoDisponible(int CtaID, TDateTime Fecha);
    // rdmMDC 18: what is still to be credited up to the date.
    Currency GetSaldoPendAcreditar(int CtaID, TDateTime Fecha);
    // rdmMDC 14, rounded to "CurrencyDecimals". CbteDefID is the interest
    // voucher's definition (22 savings incentive, 73 overdraft), Tasa a percentage.
    Currency CalcInteresCta(int CbteDefID, int CtaID, TDateTime Fecha, Currency Tasa);
    // rdmMDC 72, the reply untouched.
    Variant SimularInteresCta(int CbteDefID, int CtaID, TDateTime Fecha, Currency Tasa);
    // Interest of a fixed-term deposit compounded every 30 days at the
    // nominal yearly rate TNA (a percentage).
    Currency CalcInteresCapitalizado(int Dias, Currency Capital, Currency TNA);
    // The nominal yearly rate (a percentage) that earns Interes on Capital in Dias.
    Currency CalcTNA(int Dias, Currency Capital, Currency Interes);
    // rdmMDC 91: the name of an account type.
    QString GetCtaTipoNombre(int CtaTipoID);
    // rdmMDC 35: the client owning the account.
    int GetCtaCliID(int CtaID);
    // rdmMDC 89: [balance owed on the account, its current-account total of the
    // month], which a customer voucher holds against SALDO_MAX and LIMITE_MENSUAL.
    Variant GetSaldosCtaLimites(int CtaID, int CbteDefID, TDateTime FecEmision, TDateTime FecVenc);
    // rdmMDC 2: negative when the user may not operate the account here.
    int GetCtaUsrPcPerm(int CtaID);
    // rdmMDC 3: the account of the type assigned to the user here; 0 or less for none.
    int GetCtaUsrPc(int CtaTipoID);
    // Raises "No tiene permiso para operar sobre la cuenta: %s." when the
    // user may not operate the account at this computer.
    void CheckCtaPermiso(int CtaID);
    // "number-name" of the account, without the permission check; "-" for none.
    QString GetCtaNroNombre(int CtaID);

    // The account's row (empty packet for CtaID <= 0), checked when asked.
    Variant GetCtaData(int CtaID, bool CheckPerm);
    // The rows with that number within a root-aware type filter.
    Variant GetCtaDataByNro(const Variant& Filter, const QString& NroCta, bool CheckPerm);
    // The entity's accounts within a type filter (one type or an array).
    Variant GetCtasEntidad(int BzoID, int ID, const Variant& Filter, bool DefaultOnly);
    // The entity's only open account within the filter, -1 otherwise.
    int GetCtaEntidadUnica(int BzoID, int ID, const Variant& Filter, bool DefaultOnly);
    // The account's currency rows.
    Variant GetCtaMonedas(int CtaID);

private:
    Variant call(int DispID, VariantArray Arguments);
    Variant callAsUser(int DispID, VariantArray Arguments);
    // Opens the account view with the conditions added by addConditions and
    // returns its whole data, closing it in every case.
    template <class AddConditions>
    Variant readAccounts(AddConditions addConditions);
    // The account view and the currencies, closed between operations.
    TFBClientDataSet& accounts();
    TFBClientDataSet& currencies();

    std::unique_ptr<TFBClientDataSet> m_tbCta;
    std::unique_ptr<TFBClientDataSet> m_tbCtaMdas;
};

// The program's account service, made on first use and kept to exit.
TCtasService& CtasService();

// Account types below 100 are roots; every other type belongs to one.
bool IsCtaTipoRaiz(int CtaTipoID);

// The account-type filter as one condition: an array is a list of types; an
// integer below 100 a root type when RootAware; any other integer one type.
void AddCtaTipoFilter(TFBClientDataSet& DataSet, const Variant& Filter, bool RootAware);

class TCuentasMonedas;

// One account of the view with its columns copied into members.
class TCuentas
{
public:
    TCuentas();
    ~TCuentas();

    bool CheckPerm = true;
    int CtaID = -1;
    QString CtaTipo;
    QString Cuenta;
    QString NroCta;
    int BzoID = 0;
    int ID = 0;
    int CtaTipoID = 0;
    QString CtaEstado;
    TDateTime FecIni;
    TDateTime FecFin;
    int TasaIntID = 0;
    double PorcInteres = 0;
    bool OperaDescubierto = false;
    int TasaIntDescubiertoID = 0;
    double TasaIntDescubPorc = 0;
    QString Nota;
    double SaldoMax = 0;
    double LimiteMensual = 0;

    TClientDataSet& DataSet() { return *m_dataSet; }

    // Members are copied only when the load found rows.
    void LoadByID(int CtaID);
    // Several rows with the number: the default one.
    void LoadByNro(const Variant& Filter, const QString& NroCta);
    // The default row of the preferred type, else any default row, else the first.
    void LoadEntidadData(const Variant& Packet, int CtaTipoID);
    void CopyFields();
    void Clear();
    void Close();
    bool IsEmpty() const;
    TCuentasMonedas& GetMonedas();
    // The first currency, -1 for a multi-currency account.
    int GetMdaID();

private:
    void load(const Variant& Packet);

    std::unique_ptr<TClientDataSet> m_dataSet;
    std::unique_ptr<TCuentasMonedas> m_monedas;
};

// The currencies of one account, read on first use.
class TCuentasMonedas
{
public:
    explicit TCuentasMonedas(int CtaID);
    ~TCuentasMonedas();

    int CtaID() const { return m_ctaID; }
    TClientDataSet& GetDataSet();
    int Count();
    bool IsEmpty();

private:
    int m_ctaID;
    std::unique_ptr<TClientDataSet> m_dataSet;
};
