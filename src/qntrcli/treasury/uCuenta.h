#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

#include <QString>

class GridTableView;
class QLabel;
class QPushButton;
class TDBCheckBox;
class TDBCurrencyEdit;
class TDBDateEdit;
class TDBImage;
class TDBLookupComboBox;
class TDBMemo;
class TAction;
class TButton;
class TDBTextEdit;
class TDataSource;
class TFBClientDataSet;
class TPageControl;
class TTabSheet;

// "Cuenta": one account of an owner with its currencies, authorised persons
// and signature. Parameters: [0] mode, [1] 0, [2] BZO_ID, [3] ID, [4] root
// type, [5] number prefix, [6] owner name, [7] show the print button. Inside
// an entity dialog it only posts into the entity's account list.
class TdlgCuenta : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCuenta(QWidget* owner = nullptr);

    int BzoID() const { return m_bzoID; }
    int EntID() const { return m_entID; }
    int CtaTipoRaiz() const { return m_ctaTipoRaiz; }

    TDataSource* const dsCuenta;
    TDataSource* const dsCtaMdas;
    TDataSource* const dsCtaPer;
    TDataSource* const dsCtaImagen;
    // The rate lists of a savings account, owned by the dialog.
    TFBClientDataSet* const tbTasasInt;
    TFBClientDataSet* const tbTasasDescub;

    TPageControl* pcCuenta = nullptr;
    TTabSheet* tsCuenta = nullptr;
    TDBTextEdit* edCuenta = nullptr;
    TDBLookupComboBox* cbEstado = nullptr;
    TDBLookupComboBox* cbTipo = nullptr;
    TDBTextEdit* edNroCta = nullptr;
    TDBTextEdit* edCodCta = nullptr;
    TDBDateEdit* edFecIni = nullptr;
    TDBDateEdit* edFecFin = nullptr;
    TDBCheckBox* chkDefecto = nullptr;
    TDBCurrencyEdit* edSaldoMin = nullptr;
    TDBCurrencyEdit* edSaldoMax = nullptr;
    TDBCurrencyEdit* edLimiteMensual = nullptr;
    TDBCurrencyEdit* edSaldoAct = nullptr;
    TDBCurrencyEdit* edImpCalificado = nullptr;
    TDBLookupComboBox* cbTasaInt = nullptr;
    QLabel* lbTasaPorc = nullptr;
    TDBCheckBox* chkReqMatrizRiesgo = nullptr;
    TPageControl* pcDetalle = nullptr;
    TTabSheet* tsMonedas = nullptr;
    TTabSheet* tsAutorizados = nullptr;
    TTabSheet* tsNotas = nullptr;
    TTabSheet* tsSobregiro = nullptr;
    GridTableView* grdMonedas = nullptr;
    QPushButton* btnMdaInsert = nullptr;
    QPushButton* btnMdaDelete = nullptr;
    TDBImage* imgFirma = nullptr;
    QPushButton* btnFirmaCargar = nullptr;
    QPushButton* btnFirmaBorrar = nullptr;
    GridTableView* grdAutorizados = nullptr;
    QPushButton* btnPerInsert = nullptr;
    QPushButton* btnPerEdit = nullptr;
    QPushButton* btnPerDelete = nullptr;
    TDBMemo* edNota = nullptr;
    TDBDateEdit* edFecHastaDescub = nullptr;
    TDBCurrencyEdit* edImpDescub = nullptr;
    TDBLookupComboBox* cbTasaDescub = nullptr;
    TDBCheckBox* chkOperaDescubierto = nullptr;
    // " Vista Previa": the account's system report 81, once it is saved.
    TAction* acPreview = nullptr;
    TButton* btnPreview = nullptr;

    // The tab actions, as the buttons run them.
    void InsertMoneda();
    void DeleteMoneda();
    void InsertAutorizado();
    void EditAutorizado();
    void DeleteAutorizado();
    void LoadFirma();
    void ClearFirma();
    void Preview();

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void PostData() override;
    void CancelData() override;

private:
    QString ctaTipoName(int CtaTipoID) const;
    int ctaTipoID() const;
    void prepareInsert();
    void prepareEdit();
    void prepareView();
    void typeChosen();
    void overdraftToggled();
    void showOverdraftTab(bool Visible);
    void loadRates(int Categoria);
    void closeRates();
    void enableOverdraftValues(bool Enabled);
    void saveSignature();
    bool writable() const;
    void runGuarded(void (TdlgCuenta::*action)());

    int m_bzoID = 0;
    int m_entID = 0;
    int m_ctaTipoRaiz = 0;
    QString m_nroCtaPrefijo;
    QString m_ctaNombre;
    bool m_printButton = false;
    // The clerk's save went through; closing afterwards takes nothing away.
    bool m_posted = false;
};
