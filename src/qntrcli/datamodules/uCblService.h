#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Variant.h"

#include <QString>

#include <functional>

class IAppServer;
class TClientDataSet;
class TField;

// The numbered calls of rdmMDB that the accounting service makes.
enum TCblServiceCall : int {
    cbGenCbteCblAsi = 1,
    cbGetCblCtaSaldo = 2,
    cbGetCblEjerFecIni = 3,
    cbGetCblEjerID = 4,
    cbGetLastCblCod = 5,
    cbGetNextCblModelNro = 6,
    cbGetCblEjerDscr = 7,
    cbGetCblEjerFecFin = 9,
    cbGetCblCodCta = 10,
    cbIsCblRecibeAsientos = 11,
    cbHasCblAsientos = 12,
    cbIsCblHoja = 13,
    cbExistsCblCodCta = 14,
    cbGetCblPlanMaxNivel = 15,
    cbGetCbteCblAsiID = 16,
    cbGetCblGrupoDscr = 18,
    cbDeleteCblAsi = 19,
    cbCheckCblEjerRango = 20,
    cbCheckCblEjerEstado = 21,
    cbHasCblEjerAsientos = 22,
    cbIsCblPlanCodEditable = 23,
    cbIsCblActiva = 24,
    cbIsCblPlanUsado = 25,
    cbGetCblPlanID = 26,
    cbDeleteCbteCblAsi = 27,
    cbGenCblAsiAgrupDia = 28,
    cbDeleteCblAsiAgrup = 29,
    cbGetCblAsiAgrupCbtes = 30,
    cbGenCblAsiAgrupMes = 31,
    cbGetCblMayorCbtes = 32,
    cbGetDefaultCblPlanID = 33,
    cbSetCbtesGenAsi = 34,
    cbIsCblSubPeriodoCerrado = 35,
    cbGetCbteCblAsiDscr = 36,
    cbGetCblAsiAgrupDet = 37,
};

// Which fiscal year GetCurrentCblEjerID asks for.
enum TCblEjerKind : int {
    ceOpen = 1,    // the other year whose entries may still be edited
    ceCurrent = 2, // the year proposed for new entries and windows
};

// Journal entries belong to this group of users.
inline constexpr int CblAsientosGroup = 7;

// What the server answered when it generated a voucher's entry. Callers set
// it before the call; a reply that is not an array leaves it as it was.
struct TCblAsiInfo
{
    int CblAsiID = 0; // 0 or less: none
    QString ErrorText;
};

// The accounting service: the client's entry to the numbered calls of the
// server's accounting module. It keeps nothing between calls; every call
// goes to the child module as the accounting data module gives it then, and
// a server error reaches the caller unchanged.
class TCblService
{
public:
    using ServerSource = std::function<IAppServer&()>;

    explicit TCblService(ServerSource Server);

    // Journal entries of vouchers. The two interactive ones tell the clerk
    // why nothing happened and never raise for it.
    bool GenerateCbteAsiento(int CBTE_ID, int CblEjerID, bool Interactivo);
    void GenerateCbteAsientoInfo(int CBTE_ID, int CblEjerID, TCblAsiInfo& Info);
    bool DeleteCbteAsiento(int CBTE_ID, bool Interactivo);
    // Less than 1 when the voucher has none.
    int GetCbteCblAsiID(int CBTE_ID);
    // The session's user belongs to the journal-entries group.
    bool CanManageAsientos() const;

    Currency GetCblCtaSaldo(int CblEjerID, int CblID, TDateTime Fecha1, TDateTime Fecha2);
    TDateTime GetCblEjerFecIni(int CblEjerID);
    // The fiscal year of that kind; -1 when there is none.
    int GetCurrentCblEjerID(int Kind);
    QString GetLastCblCod(const QString& CodPadre, int CblPlanID);
    int GetNextNroModelo();
    QString GetCblEjerDscr(int CblEjerID);
    TDateTime GetCblEjerFecFin(int CblEjerID);
    QString GetCblCodCta(int CblID);
    bool IsCblRecibeAsientos(int CblID);
    bool HasCblAsientos(int CblID);
    bool IsCblHoja(int CblID);
    bool ExistsCblCodCta(const QString& CodCta, int CblID, int CblPlanID);
    int GetCblPlanMaxNivel(int CblPlanID);
    QString GetCblGrupoDscr(int CblID);
    void DeleteCblAsi(int CblAsiID);
    bool CheckCblEjerRango(TDateTime FecIni, TDateTime FecFin, int CblEjerID);
    bool CheckCblEjerEstado(int CblEjerEstID, int CblEjerID);
    bool HasCblEjerAsientos(int CblEjerID);
    bool IsCblPlanCodEditable(int CblPlanID);
    bool IsCblActiva(int CblID);
    bool IsCblPlanUsado(int CblPlanID);
    int GetCblPlanID(int CblID);
    void GenCblAsiAgrupDia(int CbteDefID, int CblEjerID, TDateTime Fecha);
    void DeleteCblAsiAgrup(TDateTime Fecha);
    void GenCblAsiAgrupMes(int CbteDefID, int CblEjerID, qint16 Anio, qint16 Mes);
    // Modo 0 daily, 1 monthly; Data receives the candidates' packet.
    void GetCblAsiAgrupCbtes(int Modo, int CblEjerID, TDateTime FecIni, TDateTime FecFin, Variant& Data);
    void GetCblMayorCbtes(int CblID, int CblEjerID, TDateTime FecIni, TDateTime FecFin, Variant& Data);
    // The chart plan proposed for a new fiscal year; 0 or less for none.
    int GetDefaultCblPlanID();
    // Result receives [count, log text].
    void SetCbtesGenAsi(const Variant& CbteIDs, bool Habilitar, Variant& Result);
    bool IsCblSubPeriodoCerrado(int CblEjerID, TDateTime Fecha);
    QString GetCbteCblAsiDscr(int CBTE_ID);
    // The grouping entries the period's vouchers without an entry would
    // take, by day (GrpTypeID 0) or month (1): Data receives their lines.
    void GetCblAsiAgrupDet(int CblEjerID, TDateTime FecIni, TDateTime FecFin, int GrpTypeID, Variant& Data);

    // Running balances over a movement list, HABER minus DEBE from
    // SaldoInicial; the cursor comes back to where it was. Each returns the
    // closing balance. CalcMayorSaldos splits the balance into its debit and
    // credit columns and leaves each movement only its own side.
    static Currency CalcMayorSaldos(TClientDataSet& DataSet, const QString& DebeField, Currency SaldoInicial,
                                    const QString& HaberField, const QString& SaldoDeudorField,
                                    const QString& SaldoAcreedorField);
    static Currency CalcSaldos(TClientDataSet& DataSet, const QString& DebeField, Currency SaldoInicial,
                               const QString& HaberField, const QString& SaldoField);

private:
    Variant call(int DispID, VariantArray Arguments);
    // The server's answer in the last argument, passed by reference.
    Variant callOut(int DispID, VariantArray Arguments);
    bool callBool(int DispID, VariantArray Arguments);
    QString callText(int DispID, VariantArray Arguments);
    static TDateTime toDate(const Variant& Reply);

    ServerSource m_server;
};

// A balance, HABER minus DEBE, on its side: a credit balance when positive,
// a debit one (its magnitude) when negative, the other side cleared; zero
// gives both sides 0.
void SetCblSaldoLados(Currency Saldo, TField& SaldoDeudor, TField& SaldoAcreedor);

// The program's accounting service, made on first use and kept to exit; it
// reaches the server through the accounting data module.
TCblService& CblService();
