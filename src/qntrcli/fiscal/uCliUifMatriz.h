#pragma once

#include "qntrcli/core/uBaseDialog.h"

class TAction;
class TDateEdit;
class TfrmCliMatriz;
class TfrmPerPerfil;
class TfrmCliente;
class TLookupComboBox;
class TPageControl;
class TTabSheet;
class TTextEdit;

// "Matriz": rates a member on a risk matrix and records its transactional
// profile, each stored by its own "Generar", or prints the member's matrix or
// profile in force. Parameters: [CLI_ID] (-1: the clerk picks the member).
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
    TTabSheet* const tsPerfil;
    TLookupComboBox* const cbPerfil;
    TfrmPerPerfil* const frmPerPerfil;
    TAction* const acSavePerfil;
    TAction* const acPrintPerfil;
    TAction* const acInsNota;
    TAction* const acDelNota;

    void SaveMatriz();
    void PrintMatriz();
    void SavePerfil();
    void PrintPerfil();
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
    void perfilChange();
    // The kinds of profile of the member's person kind.
    void loadPerfiles(int PerTipoID);
    // The matrix chosen in "Matriz :", -1 when none.
    int matrizID() const;
    int perfilID() const;
    // The date typed, checked with the header.
    TDateTime headerDate();
    void cancel();

    int m_cliID = -1;
};
