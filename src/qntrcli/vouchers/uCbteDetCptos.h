#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "qntrcli/core/uDataBaseDialog.h"

#include <QString>

#include <functional>
#include <memory>

class IArticleFrame;
class QWidget;
class TDBCurrencyEdit;
class TDBTextEdit;
class TDataSource;
class TFBClientDataSet;

// Quantity x unit price rounded half away from zero to 2 decimals, exactly.
Currency CptoImporte(Currency Cant, Currency Precio);

inline const QString MsgCptoSinImporte = QStringLiteral("El importe debe ser mayor que 0");
// A concept line must charge something: a voucher of nothing would still
// spend a number of its book. Raises Msg otherwise.
void CheckCptoImporte(Currency Importe, const QString& Msg = MsgCptoSinImporte);

// "Conceptos": a concept line of a financial or value voucher, a concept
// article with a quantity and a unit price or an amount, no taxes, posted
// into the current row of the voucher's line dataset that the caller binds.
// Parameters [mode, continue, ART_ID, group filter, class filter,
// ART_DSCR_EDIT, CANT_DEC, price date].
class TdlgCbteDetCptos : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCbteDetCptos(QWidget* owner = nullptr);
    ~TdlgCbteDetCptos() override;

    int ExecuteInsert(int GrupoFilter, int ClasifFilter, bool ArtDscrEdit, int CantDec, TDateTime FecPrecio);
    int ExecuteEdit(int ArtID, int GrupoFilter, int ClasifFilter, bool ArtDscrEdit, int CantDec);

    // A new concept line of the group, of any class, priced at the date, in
    // the voucher's line dataset; true when the clerk confirmed it.
    static bool InsertLine(TFBClientDataSet& Lines, int Grupo, bool ArtDscrEdit, int CantDec, TDateTime FecPrecio);
    // The dataset's current concept line edited; true when confirmed.
    static bool EditLine(TFBClientDataSet& Lines, int Grupo, bool ArtDscrEdit, int CantDec);

    IArticleFrame& frmArticulo() const { return *m_frmArticulo; }

    int ArtID = -1;
    int GrupoFilter = -1;
    int ClasifFilter = -1;
    bool ArtDscrEdit = false;
    int CantDec = 2;
    TDateTime FecPrecio;
    // With it the group filter becomes [1, group].
    bool IncluirGrupo1 = false;
    // The line carries no discount or surcharge.
    bool SinDtoRgo = true;
    // IMPORTE is quantity x price and its box is locked; else the clerk
    // types the amount and the price box is locked.
    bool CalcImporte = true;
    std::function<void(IArticleFrame& Frame, int ArtID)> OnArticuloChange;

    TDataSource* const dsDetalle;
    TDBTextEdit* edCant = nullptr;
    TDBCurrencyEdit* edPrNeto = nullptr;
    TDBCurrencyEdit* edImporte = nullptr;

    void edCantExit();
    void edPrNetoExit();

protected:
    // The refusals' texts, as each voucher's line words them.
    QString MsgSinConcepto = QStringLiteral("Debe seleccionar un concepto");
    QString MsgCantidad = QStringLiteral("La cantidad debe ser mayor o igual que 0");
    QString MsgImporte = MsgCptoSinImporte;
    // The unit price, not the amount, must be above 0.
    bool RefusePrecio = false;

    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void PostData() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void articuloChanged(bool Valid);
    void recalcImporte();

    std::unique_ptr<IArticleFrame> m_frmArticulo;
};
