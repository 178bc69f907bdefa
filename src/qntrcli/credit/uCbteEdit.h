#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

#include <memory>

class GridTableView;
class QLabel;
class TAction;
class TDBDateEdit;
class TDBImage;
class TDBLookupComboBox;
class TDBMemo;
class TDBTextEdit;
class TDataSource;
class TFBClientDataSet;
class TLineaCredito;
class TPageControl;
class TTabSheet;
class TfrmPersonal;

// "Imagen": one scanned image of a voucher with its description, posted into
// the post-edit's cached image rows (saved only when the post-edit is).
class TdlgCbteImagen : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCbteImagen(QWidget* owner = nullptr);

    static int ExecuteInsert(int IMG_ID, int BZO_ID, int ID);
    static int ExecuteEdit(int IMG_ID, int BZO_ID, int ID);

    TDBImage* imgFirmas = nullptr;
    TDBTextEdit* edDescripcion = nullptr;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void PostData() override;

private:
    int m_imgID = -1;
    int m_bzoID = 15;
    int m_id = -1;
};

// The post-edit of a saved loan: its administrative data (request number,
// first due date while it can move, group, seller, agreement, channel,
// note) and its images; the rest shows as saved.
class TdlgCbteEdit : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCbteEdit(QWidget* owner = nullptr);
    ~TdlgCbteEdit() override;

    static int ExecuteEdit(int CBTE_ID);

    int CbteID = -1;

    // The voucher as saved, read-only: header, counterparty, lines, footer.
    TFBClientDataSet* const tbCbte;
    TFBClientDataSet* const tbCbteDatos;
    TFBClientDataSet* const tbCbteDet;
    TFBClientDataSet* const tbCbtePie;

    TDataSource* dsCbte = nullptr;
    TDataSource* dsCbteEdit = nullptr;
    QLabel* lbCbteDscr = nullptr;
    TPageControl* pcCbteDet = nullptr;
    TTabSheet* tsDatos = nullptr;
    TTabSheet* tsConceptos = nullptr;
    TTabSheet* tsImagenes = nullptr;
    QLabel* lbObjName = nullptr;
    TDBTextEdit* edNroSolicitud = nullptr;
    TDBDateEdit* edFecVencimiento = nullptr;
    TDBLookupComboBox* cbGrupo = nullptr;
    TfrmPersonal* frmVendedor = nullptr;
    TDBLookupComboBox* cbConvenio = nullptr;
    TDBLookupComboBox* cbCanal = nullptr;
    GridTableView* grdConceptos = nullptr;
    GridTableView* tvImagenes = nullptr;
    TPageControl* pcCbtePie = nullptr;
    TTabSheet* tsTotales = nullptr;
    GridTableView* grdPie = nullptr;
    TDBMemo* mmNota = nullptr;
    TAction* acInsert = nullptr;
    TAction* acEdit = nullptr;
    TAction* acDelete = nullptr;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;

private:
    void createHeader();
    void createPages();
    void createFooter();
    void createActions();
    bool imagesShown() const;

    std::unique_ptr<TLineaCredito> m_linea;
};
