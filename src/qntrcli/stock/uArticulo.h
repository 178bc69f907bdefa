#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class GridTableView;
class TAction;
class TDataSource;
class TDBCheckBox;
class TDBDateEdit;
class TDBLookupComboBox;
class TDBMemo;
class TDBTextEdit;
class TPageControl;
class TPopupEdit;
class TfrmBzoCbl;
class TTabSheet;
class TfrmArtCateg;
class TfrmArtFlias;

// "Artículo": a plain article of group 2 with its taxes, costs, provider
// codes and ledger assignments, all saved in one request with the article.
// Parameters: [0] mode (0: the dialog opens the article itself), [1] 0,
// [2] the article (-1 new, 0 as the caller left MDA.tbArticulo). Result: the
// saved article's ART_ID.
class TdlgArticulo : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgArticulo(QWidget* owner = nullptr);

    static int ExecArt(int ArtID, Variant& Result);
    static int NewArt();
    static int EditArt(int ArtID);

    int ArtID() const { return m_artID; }

    TDataSource* const dsArticulo;
    TDataSource* const dsArtImp;
    TDataSource* const dsArtCostos;
    TDataSource* const dsArtProv;
    TDataSource* const dsArtCblBzo;
    TDataSource* const dsPerfiles;
    TDataSource* const dsUMedidas;
    TDataSource* const dsAfipArtTipos;
    TAction* const acInsert;
    TAction* const acEdit;
    TAction* const acDelete;

    TPageControl* pcArticulo = nullptr;
    TTabSheet* tsArticulo = nullptr;
    TTabSheet* tsImpuestos = nullptr;
    TTabSheet* tsCostos = nullptr;
    TTabSheet* tsProveedores = nullptr;
    TTabSheet* tsCuentas = nullptr;
    TDBTextEdit* edCodArt = nullptr;
    TDBTextEdit* edDescripcion = nullptr;
    TDBMemo* edDscrFull = nullptr;
    TPopupEdit* cbArtCateg = nullptr;
    TPopupEdit* cbArtFlias = nullptr;
    TDBLookupComboBox* cbPerfil = nullptr;
    TDBDateEdit* edFecBaja = nullptr;
    TDBLookupComboBox* cbUMedVta = nullptr;
    TDBLookupComboBox* cbAfipArtTipo = nullptr;
    TDBCheckBox* chkArtDscrEdit = nullptr;
    GridTableView* grdImpuestos = nullptr;
    GridTableView* grdCostos = nullptr;
    GridTableView* grdProveedores = nullptr;
    GridTableView* grdCuentas = nullptr;
    TfrmBzoCbl* frmBzoCbl = nullptr;
    TfrmArtCateg* frmArtCateg = nullptr;
    TfrmArtFlias* frmArtFlias = nullptr;

protected:
    void FormCreate() override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void FormDestroy() override;
    void SetParams(const Variant& Params) override;
    void GetResult(Variant& Result) override;
    void PostData() override;
    bool IsDataModified() override;

    // After a cost or tax row came or went through the tab actions.
    virtual void CostsChanged() {}
    virtual void TaxesChanged() {}

    TFBClientDataSet& Article() const { return *DataSet(); }

private:
    void OpenArt(int ArtID);
    void insertOnTab();
    void editOnTab();
    void deleteOnTab();
    void deleteProvider();
    // The set the active tab edits; nullptr on the first tab.
    TFBClientDataSet* tabSet() const;
    bool tabHasRows() const;

    int m_artID = 0;
};

// The class-level execute of the article dialog and its descendants.
template <class T>
int ExecArtOf(int ArtID, Variant& Result)
{
    return ExecuteWithResult<T>({int(dmNone), 0, ArtID}, Result);
}
