#pragma once

#include "common/Currency.h"
#include "qntrcli/treasury/PayoutValues.h"
#include "qntrcli/vouchers/uCustomCbteCli.h"

#include <QHash>
#include <QString>

#include <functional>

class GridTableView;
class QLabel;
class QWidget;
class TAction;
class TDataSource;
class TPageControl;
class TTabSheet;

// The customer payment order (process 51): pays out a client's approved aids
// (MDC.tbCbtesAEC). Each aid's capital line is paid less what the aid
// refinances and the withholdings of its credit line, of which the clerk may
// drop any; the order's lines are the net capital, the refinancing concept
// and the kept withholdings. Paid on the spot (payment form 1) it takes its
// values here; paid later (2) the cashier pays it.
class TdlgCliOrdenDePago : public TdlgCustomCbteCli, public TPayoutValues
{
    Q_OBJECT

public:
    explicit TdlgCliOrdenDePago(QWidget* owner = nullptr);

    // [insert, 0, PRC_ID, BZO_ID, CLI_ID, PTO_VTA].
    static int NewCbte(int PRC_ID, int BZO_ID, int CLI_ID, int PTO_VTA);

    TPageControl* pcCbtes = nullptr;
    TTabSheet* tsComprobantes = nullptr;
    TDataSource* dsCbteRetenc = nullptr;
    GridTableView* tvCbtes = nullptr;
    QWidget* pnlRetenciones = nullptr;
    QLabel* lbCbteRetenc = nullptr;
    TDataSource* dsCbteRetencDet = nullptr;
    GridTableView* tvRetenciones = nullptr;
    TDataSource* dsCbtePie = nullptr;
    GridTableView* tvCbtePie = nullptr;
    TAction* acViewRetenc = nullptr;

    // The amount a withholding article of a credit line takes from an aid
    // (its formula's "Importe"); the server's script by default.
    std::function<Currency(int ArtID, int LnCredID)> RetencionImporte;

    Currency GetTotalAPagar() const;
    Currency GetTotalOrden() const;
    Currency GetTotalRetenciones() const;
    // The rows of each aid's capital lines and the order's lines.
    void LoadCbtesAEC();
    // The one footer row "Total" and the order's amount: its lines' total.
    void UpdateCbtePie();
    // The order's lines rebuilt from what is paid and the withholdings kept.
    void RecalcCbteDet();

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;
    void CheckPagoTotal(bool Skip) override;

private:
    void addToLine(int ArtID, const QString& CodArt, const QString& Descripcion, int ArtClasifID, Currency Importe,
                   const Variant& Cant = Variant());
    void loadRetenciones(int AidID, int LnCredID, Currency& Total);
    void retencionChanged();
    void showCbteRetenc();
    bool pagoDiferido() const;
    int aidState() const;

    // The capital line each aid row pays, by the row's key: on rebuild each
    // capital article's line sums only the rows of that article.
    struct CapitalLine
    {
        int ArtID = 0;
        QString CodArt;
        QString Descripcion;
        int ArtClasifID = 0;
        Variant Cant;
    };
    QHash<int, CapitalLine> m_capitalLines;
    int m_bzoID = 1;
    int m_cliID = -1;
    int m_ptoVta = -1;
    bool m_loading = false;
};
