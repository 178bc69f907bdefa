#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

#include <functional>

class QLabel;
class QWidget;
class TDBCurrencyEdit;
class TDBTextEdit;
class TDataSource;
class TfrmRetencion;

// "Retención": a withholding of the payment order (TMDC.tbCbteRet) added by
// hand to the voucher being imputed, or a computed one corrected. It posts
// the row and applies nothing; a definition already on the voucher is
// refused.
class TdlgCbteRetEdit : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCbteRetEdit(QWidget* owner = nullptr);

    using RetencionChange = std::function<void(QObject* Sender, int RetID)>;

    TDataSource* const dsCbteRet;
    TfrmRetencion* frmRet = nullptr;
    QLabel* lbCbteOrgDscr = nullptr;
    TDBTextEdit* edDescripcion = nullptr;
    TDBCurrencyEdit* edPagosSujRet = nullptr;
    TDBCurrencyEdit* edMinNoImponible = nullptr;
    QWidget* pnlAcumula = nullptr;
    TDBCurrencyEdit* edPagosAnt = nullptr;
    TDBCurrencyEdit* edRetAnt = nullptr;
    TDBCurrencyEdit* edPagosTot = nullptr;
    TDBCurrencyEdit* edBaseImponible = nullptr;
    TDBCurrencyEdit* edAlicuota = nullptr;
    TDBCurrencyEdit* edImporteCalc = nullptr;
    TDBCurrencyEdit* edImporteRet = nullptr;
    TDBTextEdit* edNota = nullptr;

    RetencionChange OnRetencionChange;

    // Runs the dialog on a new row for the voucher described by CbteOrgDscr;
    // Change fills the row when the clerk chooses a definition.
    static int InsertRet(const QString& CbteOrgDscr, RetencionChange Change);
    static int EditRet(const QString& CbteOrgDscr);

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void PostData() override;

private:
    void definitionChanged(bool Found);

    QString m_cbteOrgDscr;
};
