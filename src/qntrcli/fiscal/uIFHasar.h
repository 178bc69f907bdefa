#pragma once

#include "qntrcli/fiscal/uImpresoraFiscal.h"

#include <QByteArray>

#include <memory>

class IHasarFiscal;

// The VAT condition the printer takes for an IVA_CLASIF_ID; empty for an unknown one.
QString GetIvaLetter(int IvaClasifID);
// The ticket letter of an invoice (1) or debit note (2) of a voucher letter; empty otherwise.
QString GetDocLetter(int CbteTipoID, const QString& CbteLetra);

// The driver of the Hasar printers, through the printer's control.
class TIFHasar : public TImpresoraFiscal
{
public:
    explicit TIFHasar(std::unique_ptr<IHasarFiscal> Control);
    ~TIFHasar() override;

    void ImprimirCbte(TClientDataSet& Cbte, TClientDataSet& CbteDatos, TClientDataSet& CbteDet,
                      TClientDataSet& CbtePie, TClientDataSet& CbteVal) override;
    void CierreX() override;
    void CierreZ() override;

    // The number the printer gave the last document of the type and letter;
    // -1 when its reply holds none for them.
    int GetLastCbteNro(int CbteTipoID, const QString& CbteLetra);

private:
    // Opens the communication, clears a pending state and cancels any
    // document an earlier job left open; then runs Job and finishes, also
    // when something failed after the start.
    template <typename Job>
    void RunJob(Job&& job);
    void PrintCbte(TClientDataSet& Cbte, TClientDataSet& CbteDatos, TClientDataSet& CbteDet,
                   TClientDataSet& CbtePie, TClientDataSet& CbteVal);
    void Enviar(std::initializer_list<QByteArray> Fields);
    // Raises the command error when the printer refused the last command.
    void CheckError(const QString& Label);
    [[noreturn]] void RaiseCommandError(const QString& Label);

    std::unique_ptr<IHasarFiscal> m_control;
};
