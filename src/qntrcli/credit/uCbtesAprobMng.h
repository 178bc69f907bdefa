#pragma once

#include "common/Currency.h"
#include "common/Variant.h"
#include "qntrcli/core/uSearchBrowser.h"
#include "qntrcli/credit/LoanReportsNavGroup.h"

#include <memory>

class QLabel;
class TAction;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;
class TTabSheet;
class GridTableView;

// "Bandejas de Gestión de Comprobantes": loans and provider vouchers wait in
// trays by business object and state; from here they are approved or
// rejected (one by one, or in batches documented by an approval voucher when
// the system uses them), annulled, reprinted and, once approved, paid by a
// customer or provider payment order. A second tab lists what treasury
// issued (approval vouchers and payment orders).
class TwndCbtesAprobMng : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndCbtesAprobMng(QWidget* owner = nullptr);

    // The trays in the order of their navigation items.
    enum Bandeja
    {
        Ninguna = -1,
        AecConfeccionadas = 0,
        AecAprobadas,
        AecPendientesPago,
        AecRechazadas,
        ProvEntrada,
        ProvPendientesPago,
        ProvPendientesAprob,
        ProvCbtesRechazados,
        SolicPendientesAprob,
        SolicPendientesConf
    };

    int BandejaActual() const { return m_bandeja; }
    int BzoActual() const { return m_bzoID; }
    void SetBandeja(int Bandeja);
    // The current tray again, by its states; Pending etc. name the lists.
    void ReloadBandeja(const Variant& States);
    void Aprobar();
    void Rechazar();
    void AprobarLote(bool Approve);
    void NuevaOrdenPago();
    void AnularCbte();
    void ConsultarTesoreria();
    // Space on the inbox: marks or unmarks the current row, then the next.
    void ToggleSelec();
    Currency GetTotalSelec() const;
    const Variant& Pendientes() const { return m_pending; }
    // "Listados": the loan reports over the rows selected in the inbox.
    LoanReportsNavGroup& Listados() const { return *m_listados; }

    TFBClientDataSet* const tbCbtes;
    TDataSource* const dsCbtes;
    TFBClientDataSet* const tbCbtesEmpresa;
    TDataSource* const dsCbtesEmpresa;
    TTabSheet* tsTesoreria = nullptr;
    GridTableView* tvComprobantes = nullptr;
    TDateEdit* edDesde = nullptr;
    TDateEdit* edHasta = nullptr;
    QLabel* lbBandeja = nullptr;
    QLabel* lbTotalSelec = nullptr;
    TAction* acAprobar = nullptr;
    TAction* acRechazar = nullptr;
    TAction* acNewOPA = nullptr;
    TAction* acAnularCbte = nullptr;
    TAction* acPrintCbte = nullptr;
    TAction* acQuery = nullptr;
    QList<TAction*> Bandejas;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool onInbox() const;
    bool onTesoreria() const;
    int rowState() const;
    bool inList(const Variant& States, int State) const;
    QList<int> markedIds(int* FirstEntity, int* FirstPtoVta, int OnlyEntity, int OnlyType) const;
    void openMarked(const QList<int>& Ids);
    void showTotalSelec();
    void groupByRazonSocial(bool Grouped);

    int m_bandeja = Ninguna;
    int m_bzoID = 1;
    Variant m_pending;
    Variant m_approved;
    Variant m_received;
    std::unique_ptr<LoanReportsNavGroup> m_listados;
};
