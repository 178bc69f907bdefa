#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Variant.h"
#include "qntrcli/datamodules/uCbteProp.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <tuple>
#include <utility>

class TClientDataSet;

// A voucher definition with its properties.
class TCbteDef
{
public:
    explicit TCbteDef(int CbteDefID);

    void Load();
    void Reload() { Load(); }
    void LoadFromDataSet(const TClientDataSet& DataSet);
    bool IsEmpty() const { return m_isEmpty; }

    int CbteDefID = 0;
    int BzoID = 0;
    int CbteTipoID = 0;
    int CbteClasifID = 0;
    QString CbteDscr;
    QString CbteClasif;
    // The type's own letter; empty when it depends on the counterparty.
    QString Letra;
    QString Caption;
    std::unique_ptr<TCbteProp> Props = std::make_unique<TCbteProp>();

private:
    bool m_isEmpty = true;
};

// The due-date and punitive-rate configuration of a definition.
class TCbteConfig
{
public:
    explicit TCbteConfig(int CbteDefID);

    void Load();
    void Reload() { Load(); }
    void LoadFromDataSet(const TClientDataSet& DataSet);
    void Clear();
    bool IsEmpty() const { return m_isEmpty; }

    bool HasVenc1() const { return Venc1UltDiaMes || Venc1DiaNro > 0; }
    bool HasVenc2() const { return HasVenc1() && Venc2NroDias > 0 && Venc2ImpExtFuncID > 0; }
    // 0 for an issue date of 0; otherwise remembered in FecVenc1.
    TDateTime GetFecVenc1();
    // 0 without a second due date; counts from FecVenc1 when one was set.
    TDateTime GetFecVenc2();
    Currency GetImpVenc2();
    Currency GetPunitTasaPorc();

    int CbteDefID = 0;
    int Venc1DiaNro = 0;
    bool Venc1UltDiaMes = false;
    int Venc1Mes = 0;
    int Venc2NroDias = 0;
    int Venc2ImpExtFuncID = 0;
    int Venc2ArtID = 0;
    bool VencDiaHabil = false;
    bool VencDiaBancHabil = false;
    int CodQryID = 0;
    int PunitTasaID = 0;
    // A fixed due day (1 to 31) a caller sets over the configured one.
    int DiaVenc = 0;
    TDateTime FecEmision;
    TDateTime FecVenc1;
    // The voucher the second due date's amount is computed over.
    TClientDataSet* DataSet = nullptr;

private:
    // What the first due date was last worked out from, and what it gave.
    struct Venc1Inputs
    {
        double issued;
        int diaVenc;
        int venc1DiaNro;
        bool venc1UltDiaMes;
        int venc1Mes;
        bool vencDiaHabil;
        bool vencDiaBancHabil;
        bool operator==(const Venc1Inputs&) const = default;
    };

    bool m_isEmpty = true;
    std::optional<Venc1Inputs> m_venc1Inputs;
    TDateTime m_venc1;
    // The second due date by the base it counts from, and the stored function
    // of its amount: every line asks again while the voucher is typed.
    std::optional<std::tuple<double, int, bool, bool>> m_venc2Inputs;
    TDateTime m_venc2;
    std::optional<std::pair<int, QString>> m_venc2Function;
};

// A credit line with its limits and the rule of its first instalment.
class TLineaCredito
{
public:
    explicit TLineaCredito(int LnCredID);

    TDateTime GetFecha() const;
    TDateTime GetFecPrimerVenc() const;
    Currency GetPunitTasaPorc() const;
    void SetDiaPrimerVenc(int Value) { DiaPrimerVenc = Value; }
    void SetDiaCorte(int Value) { DiaCorte = Value; }
    void SetDiasPrimerVenc(int Value) { DiasPrimerVenc = Value; }
    bool DiaPrimerVencChanged() const { return DiaPrimerVenc != m_loadedDiaPrimerVenc; }
    bool DiaCorteChanged() const { return DiaCorte != m_loadedDiaCorte; }

    int LnCredID = 0;
    QString LnDescripcion;
    int CbteDefID = 0;
    int TasaClasifID = 0;
    int CuotaMin = 0;
    int CuotaMax = 0;
    Currency CapMin;
    Currency CapMax;
    TDateTime FecIni;
    TDateTime FecFin;
    int CapSistCalcID = 0;
    QString SisCalculo;
    Variant PunitSistCalcID;
    Variant PunitTasaID;
    int DiasPreAprob = 0;
    bool CuotasIguales = false;
    int RedondeoCuota = 0;
    bool AplicaCompensatorio = false;
    int DiasMin = 0;
    int DiasMax = 0;
    bool WebEnabled = false;
    int DiasMinVenc = 0;
    int DiaPrimerVenc = 0;
    int DiaCorte = 0;
    int DiasPrimerVenc = 0;
    // The reference date; the server's date while it is 0.
    TDateTime Fecha;

private:
    void LoadFromDataSet(const TClientDataSet& DataSet);

    int m_loadedDiaPrimerVenc = 0;
    int m_loadedDiaCorte = 0;
};

// The day of (Year, Month) or, when the month has no such day, its last day;
// a Month above 12 rolls into the next year.
TDateTime DayOfMonthOrLast(int Year, int Month, int Day);
