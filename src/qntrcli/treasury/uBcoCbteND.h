#pragma once

#include "common/Currency.h"
#include "qntrcli/treasury/uBcoCbteCta.h"

#include <memory>

class GridTableView;
class IArticleFrame;
class QCheckBox;
class TDataSource;
class TDateEdit;
class TField;
class TFBClientDataSet;
class TPageControl;
class TTabSheet;
class TfrmCliente;

// A bank debit note (process 70): the bank takes back money it had credited
// for a client. The clerk picks the client and looks up his vouchers of a
// period, then ticks the internal receipts (definition 30) whose payments
// the bank returned, or vouchers in the client's favour; each ticked voucher
// is one reversal row and the note is worth their sum, in one line of the
// concept the clerk picks.
class TdlgBcoCbteND : public TdlgBcoCbteCta
{
    Q_OBJECT

public:
    explicit TdlgBcoCbteND(QWidget* owner = nullptr);
    ~TdlgBcoCbteND() override;

    static int NewCbte(int PRC_ID);

    TfrmCliente* frmCliente = nullptr;
    IArticleFrame& frmArticulo() const { return *m_frmArticulo; }
    TDateEdit* edFechaIni = nullptr;
    TDateEdit* edFechaFin = nullptr;
    QCheckBox* cbSoloRecInt = nullptr;
    TAction* acObtener = nullptr;
    TPageControl* pcCbtes = nullptr;
    TTabSheet* tsCbtes = nullptr;
    TTabSheet* tsCbtesFavor = nullptr;
    TTabSheet* tsCbteRever = nullptr;
    // The client's vouchers with the receipts that paid them, and the
    // vouchers in his favour: both the dialog's own.
    TFBClientDataSet* const tbCtaCteCbteImput;
    TFBClientDataSet* const tbCbteSaldosAux;
    TFBClientDataSet* const tbCbtesFavorRever;
    TDataSource* dsCbteSaldosAux = nullptr;
    TDataSource* dsCbtesFavorRever = nullptr;
    TDataSource* dsCbteRever = nullptr;
    GridTableView* tvCbtes = nullptr;
    GridTableView* tvCbtesFavor = nullptr;
    GridTableView* tvCbteRever = nullptr;

    // The client's vouchers and favour vouchers of [Desde, Hasta]; no
    // reversal rows.
    void ObtenerCbtes();
    // The footer and the note's amount from the reversal rows.
    void BuildCbtePie();
    Currency TotalRever() const;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;

private:
    void clienteChange(bool Found);
    void soloRecIntChange();
    void appendVoucherRows(int& Number);
    void cbteSelecChange(TField& Selec);
    void favorSelecChange(TField& Selec);
    // A tick that reverses the row when it may, else is taken back.
    void reverTicked(TFBClientDataSet& Row, TField& Selec, bool Reversible, bool Favour);
    void addRever(const TFBClientDataSet& Row, bool Favour);
    void removeRever(int CbteID);
    void closeLists();
    void buildLinea();

    std::unique_ptr<IArticleFrame> m_frmArticulo;
    bool m_updating = false;
};
