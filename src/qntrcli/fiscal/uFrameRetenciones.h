#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "vcl/Frame.h"

#include <functional>

class GridTableView;
class QWidget;
class TAction;
class TClientDataSet;
class TDataSource;
class TFBClientDataSet;

// The tax registration of the withheld party, as the payment order copies it
// in (TMDC.FillProvCbteData fills it).
using TEntidadData = TCbteDataRecord;

// The withholdings of a payment order (TMDC.tbCbteRet): while the clerk
// marks the provider's pending vouchers (TMDC.tbCbteSaldos) the frame adds a
// row per assigned definition and voucher, or one row per grouped definition
// with the vouchers it sums in TMDC.tbCbteRetDet; unmarking a voucher takes
// its rows and its part of the grouped ones away. Manual rows are added and
// corrected through the retention dialog. The rows travel with the order's
// save; the frame applies nothing.
class TfrmRetenciones : public TFrame
{
    Q_OBJECT

public:
    explicit TfrmRetenciones(QWidget* parent = nullptr);

    using RetNotify = std::function<void(QObject* Sender)>;
    using RetDoneNotify = std::function<void(QObject* Sender, int Value)>;

    int ProvID = -1;
    TEntidadData Entidad;
    bool AllowInsert = true;
    bool ShowCbtesDet = true;
    RetNotify OnBeforeInsRet;
    RetNotify OnBeforeEditRet;
    RetDoneNotify OnAfterInsRet;
    RetDoneNotify OnAfterEditRet;
    RetDoneNotify OnAfterDelRet;

    int Mode() const { return m_mode; }
    TDateTime Fecha() const { return m_fecha; }
    TFBClientDataSet* ProvRetDataSet() const { return m_provRetDataSet; }

    virtual void OpenData(int Mode);
    virtual void CloseData();
    void SetFecha(TDateTime Value);
    void PrepareRetDataSets();
    void EmptyRetDataSets();
    void CloseProvRet();
    void ClearRet();
    void ResetRetenciones();
    // Adds (or takes away) the current voucher of TMDC.tbCbteSaldos.
    void CalcRetenciones(bool Add);
    // Fills the manual row being inserted from the definition RetID.
    void CargarRetencion(QObject* Sender, int RetID);
    Currency GetTotalRet() const;
    Currency GetTotalOtrosDebitos() const;
    bool IsRetEmpty() const;
    bool InsRet();
    bool EditRet();
    void DelRet();
    void ViewRetAuto();

    // The first and last day of the accumulation period holding Fecha: 1 the
    // month, 5 the year, any other the day itself.
    static TDateTime GetPeriodoRetIni(int AcumPeriodoID, TDateTime Fecha);
    static TDateTime GetPeriodoRetFin(int AcumPeriodoID, TDateTime Fecha);
    // The rate of a withholding type for the party: registered (PorcI), not
    // registered (PorcNI) or 0, by the party's class of that type's tax.
    static Currency ChooseRetAlicuota(const TEntidadData& Entidad, int RetTipoID, Currency PorcI, Currency PorcNI);

    GridTableView* tvRetenciones = nullptr;
    TAction* acInsRet = nullptr;
    TAction* acEditRet = nullptr;
    TAction* acDelRet = nullptr;
    TAction* acViewRetAuto = nullptr;

private:
    void SetRetEntidad();
    void SetRetCbteBases(int CbteOrgID);
    void fillFromDefinition(const TClientDataSet& Definition, bool Automatic);
    void computeAmount();
    void recomputeGrouped();
    void appendDetail(int CbteRetencionID);
    void addVoucher();
    void removeVoucher();

    int m_mode = 0;
    TDateTime m_fecha;
    TFBClientDataSet* m_provRetDataSet = nullptr;
    TDataSource* m_dsCbteRet = nullptr;
    TDataSource* m_dsCbteRetDet = nullptr;
    int m_nextDetID = 0;
};
