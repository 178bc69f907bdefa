#pragma once

#include "common/Currency.h"
#include "qntrcli/sales/uCliFactura.h"

#include <memory>

class IArticleFrame;
class QWidget;
class TCurrencyEdit;
class TTextEdit;

// "Factura Mostrador": the invoice of the shop counter. It starts on the
// generic client; a quantity and an article code typed on top make a line at
// once, priced from the client's list or the base list, its goods leaving
// the chosen deposit; the sale is paid in cash, with a change calculator
// that shows what the client paid and the change returned. Printed after
// each save.
class TdlgCliFactMostrador : public TdlgCliFactura
{
    Q_OBJECT

public:
    explicit TdlgCliFactMostrador(QWidget* owner = nullptr);
    ~TdlgCliFactMostrador() override;

    static int NewCbte(int PRC_ID) { return TdlgCustomCbte::NewCbte<TdlgCliFactMostrador>(PRC_ID); }

    IArticleFrame& frmArticulo() const { return *m_frmArticulo; }

    // The payment and the change the calculator returned.
    Currency FPago;
    Currency FVuelto;

    QWidget* pnlArt = nullptr;
    TTextEdit* edCant = nullptr;
    TCurrencyEdit* edTotPago = nullptr;
    TCurrencyEdit* edPago = nullptr;
    TCurrencyEdit* edVuelto = nullptr;
    TAction* acInsCantidad = nullptr;
    // The inherited cash action, which puts the whole amount in cash.
    TAction* acInsEfvoFast = nullptr;
    // Cash through the change calculator.
    TAction* acInsEfvoVuelto = nullptr;

    void edCantExit();
    void AgregarArticuloMostrador(bool Found);
    void acInsCantidadExecute();
    void acInsEfvoExecute() override;
    void acInsEfvoVueltoExecute();
    void ClienteChange() override;
    void RecalcTotales() override;

protected:
    void FormCreate() override;
    void InitForm() override;
    void BeforeShow() override;
    void PostData() override;
    void showEvent(QShowEvent* event) override;

private:
    void createArticlePanel();
    void createPaymentBoxes();
    void resetArticleFrame();
    void addSerialLine();
    void addQuickLine(bool KeepsStock);
    double typedCant() const;
    void showPago(Currency Pago, Currency Vuelto);
    // After the values changed: Pago shows what they add up to.
    void valoresChanged(bool Added);
    bool insertsValues() const;

    std::unique_ptr<IArticleFrame> m_frmArticulo;
    // The article frame is being cleared by the dialog itself.
    bool m_resettingFrame = false;
    // Pago and Vuelto come from the calculator, not from the values.
    bool m_pagoFromVuelto = false;
};
