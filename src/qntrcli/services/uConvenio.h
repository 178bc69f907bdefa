#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

#include <memory>

class GridTableView;
class IArticleFrame;
class QStackedWidget;
class TAction;
class TDBCheckBox;
class TDBDateEdit;
class TDBLookupComboBox;
class TDBMemo;
class TDBTextEdit;
class TDataSource;
class TPageControl;
class TTabSheet;
class TfrmBanco;
class TfrmCliente;
class TfrmPicker;
class TfrmProveedor;

// "Convenio": an agreement with a client, a provider or a bank, with its
// credit lines, files, discounts, codes, categories, related agreements and
// sellers, all saved in one apply. The list pages share one tool bar that
// acts on the page shown.
class TdlgConvenio : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgConvenio(QWidget* owner = nullptr);
    ~TdlgConvenio() override;

    TDataSource* const dsConvenio;
    TDataSource* const dsBizObj;
    TDataSource* const dsConvTipos;
    TDataSource* const dsConvGrupos;
    TDataSource* const dsCtas;
    TAction* const acInsert;
    TAction* const acEdit;
    TAction* const acDelete;

    TPageControl* pcConvenio = nullptr;
    TTabSheet* tsConvenio = nullptr;
    TTabSheet* tsLineas = nullptr;
    TTabSheet* tsArchivos = nullptr;
    TTabSheet* tsDescuentos = nullptr;
    TTabSheet* tsCodigos = nullptr;
    TTabSheet* tsCategorias = nullptr;
    TTabSheet* tsConvenios = nullptr;
    TTabSheet* tsVendedores = nullptr;
    TDBTextEdit* edConvNro = nullptr;
    TDBTextEdit* edConvDscr = nullptr;
    TDBLookupComboBox* cbBizObj = nullptr;
    TDBLookupComboBox* cbConvTipo = nullptr;
    QStackedWidget* pcEntidad = nullptr;
    TfrmCliente* frmCliente = nullptr;
    TfrmProveedor* frmProveedor = nullptr;
    TfrmBanco* frmBanco = nullptr;
    TDBLookupComboBox* cbCta = nullptr;
    IArticleFrame* frmArt = nullptr;
    TDBTextEdit* edPorcDtoRgo = nullptr;
    TDBLookupComboBox* cbConvGrupo = nullptr;
    TDBTextEdit* edDias = nullptr;
    TDBTextEdit* edCuotas = nullptr;
    TDBDateEdit* edFecIni = nullptr;
    TDBDateEdit* edFecFin = nullptr;
    TDBTextEdit* edDiasVenc = nullptr;
    TDBTextEdit* edDiaCorte = nullptr;
    TDBTextEdit* edNroDiasVenc = nullptr;
    TDBCheckBox* chkOrdenAbierta = nullptr;
    TDBCheckBox* chkCierreParc = nullptr;
    TDBCheckBox* chkCalcRgos = nullptr;
    TDBCheckBox* chkImputMontoExacto = nullptr;
    TDBCheckBox* chkImputAgrupada = nullptr;
    TDBCheckBox* chkLiqFilter = nullptr;
    TDBCheckBox* chkPagoDigital = nullptr;
    TDBMemo* edNota = nullptr;
    GridTableView* grdLineas = nullptr;
    GridTableView* grdArchivos = nullptr;
    GridTableView* grdDescuentos = nullptr;
    GridTableView* grdCodigos = nullptr;
    GridTableView* grdCategorias = nullptr;
    GridTableView* grdConvenios = nullptr;
    GridTableView* grdVendedores = nullptr;

    int BzoID() const { return m_bzoID; }
    int EntidadID() const { return m_entidadID; }
    bool ConvUsado() const { return m_convUsado; }

    // Adds the staff members chosen in the staff picker not yet in the list.
    void AddVendedores(const Variant& PersonalIDs);

protected:
    void FormCreate() override;
    void InitForm() override;
    void BeforeShow() override;
    void PostData() override;
    bool IsDataModified() override;
    void FormDestroy() override;

private:
    void createMainPage();
    void createListPages();
    // The list of the page shown; null on the first page.
    TFBClientDataSet* pageRows() const;
    void insertRow();
    void editRow();
    void deleteRow();
    void showEntityPage(int BzoID);
    void EnableByEntidad(int BzoID);
    void entityKindChanged();
    void groupChanged();
    void entityChanged(TfrmPicker& Sender, bool Found);
    void reopenTypes(int BzoID);

    std::unique_ptr<IArticleFrame> m_frmArt;
    int m_bzoID = 1;
    int m_entidadID = -1;
    bool m_convUsado = false;
    bool m_loading = false;
};

// The agreement dialog on ConvID (-1 for a new one) in Mode; the modal result.
int RunConvenio(int ConvID, TDataDialogMode Mode);
