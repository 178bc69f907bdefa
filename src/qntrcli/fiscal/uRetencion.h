#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QCheckBox;
class QWidget;
class TDBCheckBox;
class TDBCurrencyEdit;
class TDBDateEdit;
class TDBLookupComboBox;
class TDBMemo;
class TDBTextEdit;
class TDataSource;
class TFBClientDataSet;
class TfrmExtFunction;

// "Retención": a withholding definition (TMDA.tbRetencion) with the article
// that stands for it (TMDA.tbArticulo, group 8, class 15), both saved in one
// request. The code the clerk types is the article's.
class TdlgRetencion : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgRetencion(QWidget* owner = nullptr);

    TDataSource* const dsArticulo;
    TDataSource* const dsRetencion;
    TDBTextEdit* edCodArt = nullptr;
    TDBTextEdit* edDescripcion = nullptr;
    TDBMemo* edDscrFull = nullptr;
    TDBCheckBox* chkArtDscrEdit = nullptr;
    TDBLookupComboBox* cbRetTipo = nullptr;
    TDBTextEdit* edCodReg = nullptr;
    TDBDateEdit* edFecVigIni = nullptr;
    TDBDateEdit* edFecVigFin = nullptr;
    TDBLookupComboBox* cbBaseCalc = nullptr;
    TDBCurrencyEdit* edPorcI = nullptr;
    TDBCurrencyEdit* edPorcNI = nullptr;
    TDBCurrencyEdit* edMinNoImponible = nullptr;
    TDBCurrencyEdit* edMinRet = nullptr;
    TDBCheckBox* chkUsaEscala = nullptr;
    QCheckBox* chkAcumula = nullptr;
    TDBLookupComboBox* cbPeriodo = nullptr;
    TDBCheckBox* chkAgrupaRet = nullptr;
    TDBCheckBox* chkCalcPagoCta = nullptr;
    TDBLookupComboBox* cbProvincia = nullptr;
    TfrmExtFunction* frmExtFunction = nullptr;

    // Each prepares both datasets and runs the dialog; the modal result.
    static int DoInsert();
    static int DoEdit(int RetID);
    static void DoView(int RetID);

protected:
    void FormCreate() override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;
    void CancelDataUpdates() override;
    bool IsDataModified() override;

private:
    void acumulaClicked();
    void backToEdit();

    bool m_periodsRestricted = false;
};

// Each closes TMDA.tbRetencion before and after, also on an error.
int InsertRetencion();
// On OK the list's current row is read again from the server.
int EditRetencion(TFBClientDataSet& List);
void ViewRetencion(int RetID);
// The definition whose article is ArtID, in edit mode (the article picker's
// way to a definition).
int EditRetencionOfArticle(int ArtID);
