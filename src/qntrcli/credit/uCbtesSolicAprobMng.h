#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class QLabel;
class QWidget;
class TAction;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;

// "Bandeja de gestión de solicitudes de préstamos": the loan requests by
// tray (pending, expired, approved, rejected, annulled), from which the
// clerk approves a request by issuing its economic aid, rejects it, annuls
// it, reprints it or enters a new one.
class TwndCbtesSolicAprobMng : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndCbtesSolicAprobMng(QWidget* owner = nullptr);

    enum Bandeja { Ninguna = -1, Pendientes = 0, Vencidas = 1, Aprobadas = 2, Rechazadas = 3, Anuladas = 4 };

    int BandejaActual() const { return m_bandeja; }
    void SetBandejaSolic(int Bandeja);
    void ConsultarSolicitudes();
    void Aprobar();
    void Rechazar();
    void Anular();

    TFBClientDataSet* const tbCbtes;
    TDataSource* const dsCbtes;
    TDateEdit* const edDesde;
    TDateEdit* const edHasta;
    QLabel* lbBandeja = nullptr;
    QWidget* pnlFechas = nullptr;
    TAction* const acSolicPendAprobar;
    TAction* const acSolicVencidas;
    TAction* const acSolicAprobadas;
    TAction* const acSolicRechazadas;
    TAction* const acSolicAnuladas;
    TAction* const acGenSolicitud;
    TAction* const acAprobar;
    TAction* const acRechazar;
    TAction* const acAnular;
    TAction* const acPrintCbte;
    TAction* const acQuery;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    bool hasRows() const;
    int rowInt(const char* Name) const;
    void elegir(int Bandeja);

    int m_bandeja = Ninguna;
};
