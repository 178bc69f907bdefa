#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class GridTableView;
class TAction;
class TComboBox;
class TDBDateEdit;
class TDBLookupComboBox;
class TDBTextEdit;
class TDataSource;
class TGroupBox;
class TPageControl;
class TTabSheet;

// "Talonario": one voucher book with the definitions it numbers, saved
// together. Parameters: [0, false, TAL_ID]; a TAL_ID below 1 makes a new
// book. A fiscal printer or a web service numbers the book itself, so its
// numbering never restarts.
class TdlgTalonario : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgTalonario(QWidget* owner = nullptr);

    TDataSource* const dsTalonario;
    TDataSource* const dsTalonarioCbte;
    TPageControl* const pcDatos;
    TTabSheet* const tsDatos;
    TTabSheet* const tsComprobantes;
    TDBTextEdit* const edDescripcion;
    TDBTextEdit* const edPtoVta;
    TDBTextEdit* const edLetra;
    TDBTextEdit* const edNroCbte;
    // "" none, "Reiniciar por año", "Reiniciar por año/mes": RESET_NRO_BY.
    TComboBox* const cbNumeracion;
    TDBTextEdit* const edNroCai;
    TDBDateEdit* const edFecVenc;
    TDBTextEdit* const edCantCbte;
    TDBTextEdit* const edCantDec;
    TDBLookupComboBox* const cbMetCalc;
    TDBLookupComboBox* const cbImprFiscal;
    TGroupBox* const gbFactElec;
    TDBLookupComboBox* const cbCaeTipoSolic;
    TDBLookupComboBox* const cbWebServ;
    GridTableView* const tvTalonarioCbte;
    TAction* const acInsertCbte;
    TAction* const acDeleteCbte;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    bool IsDataModified() override;

private:
    // What the printer and the web service chosen leave of the numbering.
    void numberingFollowsNumberer();
    void insertDefinition();
    void deleteDefinition();

    int m_talID = -1;
};

// The book dialog for a new book, and for the book TalID; the modal result.
int ExecuteInsertTalonario();
int ExecuteEditTalonario(int TalID);
