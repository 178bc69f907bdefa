#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "qntrcli/files/uProceso.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TCbteConfig;
class TCbteDef;

// Process 83: one service voucher per selected row of DataSet (SELEC,
// CLI_ID, COD_CLI, RZ_SOC, IMPORTE) for one period, with one line of the
// concept ArtID at the row's amount. Each voucher is saved on its own; a
// member that fails is one line of Log and the run goes on.
class TCliCbteServProceso : public TProceso
{
public:
    using TProgressCountEvent = std::function<void(TCliCbteServProceso* Sender, int Count)>;

    static constexpr int ServicesProcess = 83;

    explicit TCliCbteServProceso(int PRC_ID = ServicesProcess);
    ~TCliCbteServProceso() override;

    // Builds and saves one voucher; its CBTE_ID.
    int GenerarComprobante(int CliID, int CtaID, Currency Importe, const QString& Letra);

    int CbteDefID = -1;
    int ArtID = -1;
    TDateTime FecEmision;
    // The first day of the billed month.
    TDateTime Periodo;
    // 1 cash, 2 current account.
    int FPagoID = -1;
    int CondVtaID = -1;
    // Receives a cash payment.
    int CajaCtaID = -1;
    // The value-state transition of a cash payment's value.
    int ValEstEvolID = -1;
    // Below 1: none.
    int CbteGrpID = -1;
    // Before each selected row, with the selected rows met so far.
    TProgressCountEvent OnProgressCount;

    QStringList Log;
    int Procesados = 0;
    int Generados = 0;
    // The amounts of the vouchers saved.
    Currency TotalImporte;

protected:
    void Initialize() override;
    void BeforeExecute() override;
    void ProcessRecord(const Variant& Row) override;
    void HandleRecordError(const Variant& Row, const Exception& E, bool& Continue) override;
    void AfterExecute() override;

private:
    // The member's current account and its state, the default one first.
    void memberAccount(int CliID, int& CtaID, int& CtaEstID) const;
    void makeAsiento(int CbteID, const QString& RzSoc);

    std::unique_ptr<TCbteDef> m_def;
    std::unique_ptr<TCbteConfig> m_config;
    TDateTime m_fecVenc;
    TDateTime m_fecVenc2;
    int m_ivaClasifEmisor = 2;
    bool m_asientoOnline = false;
    // The member's account state, for the voucher in hand.
    int m_ctaEstID = 1;
};
