#pragma once

#include "qntrcli/core/uBaseDialog.h"

class TAction;
class TDateEdit;
class TfrmCliMatriz;
class TfrmCliente;
class TLookupComboBox;
class TPageControl;
class TTabSheet;
class TTextEdit;

// "Matriz": rates a member on a risk matrix and stores it ("Generar"), or
// prints the member's matrix in force. Parameters: [CLI_ID] (-1: the clerk
// picks the member).
class TdlgCliUifMatriz : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCliUifMatriz(QWidget* owner = nullptr);

    TfrmCliente* const frmCliente;
    TDateEdit* const edFecha;
    TTextEdit* const edDatos;
    TPageControl* const pcMatriz;
    TTabSheet* const tsMatriz;
    TLookupComboBox* const cbMatriz;
    TfrmCliMatriz* const frmCliMatriz;
    TAction* const acSaveMatriz;
    TAction* const acPrintMatriz;

    void SaveMatriz();
    void PrintMatriz();
    // The member, the date and whether it is not after the server's.
    void CheckHeader();

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void AfterShow() override;

private:
    void clienteChange(bool Found);
    void matrizChange();
    // The matrix chosen in "Matriz :", -1 when none.
    int matrizID() const;
    void cancel();

    int m_cliID = -1;
};
