#pragma once

#include "common/DateTime.h"
#include "qntrcli/vouchers/uCustomCbteEdit.h"

class GridTableView;
class QLabel;
class QGridLayout;
class TAction;
class TDBDateEdit;
class TDBTextEdit;
class TDataSource;
class TTextEdit;
class TfrmCustomCuenta;

// The correction of a stored provider voucher: its number, letter, dates,
// external number and fixed-fund account over the header edit of every
// voucher, and the article and description of its lines. A voucher paid from a fixed fund keeps its fund once a settlement
// covers it, and is not dated after the settlement; an on-account voucher is
// not dated after the oldest voucher that paid it; a number the provider
// already used on another voucher is confirmed. The server judges the same
// dates again.
class TdlgCustomCbteProvEdit : public TdlgCustomCbteEdit
{
    Q_OBJECT

public:
    explicit TdlgCustomCbteProvEdit(QWidget* owner = nullptr);

    TDataSource* dsCbteEditar = nullptr;
    QLabel* lbCbteDscr = nullptr;
    TTextEdit* edProveedor = nullptr;
    TTextEdit* edDomicilio = nullptr;
    TTextEdit* edEstado = nullptr;
    TTextEdit* edCbteID = nullptr;
    TPageControl* pcDatos = nullptr;
    TTabSheet* tsDatos = nullptr;
    TTabSheet* tsConceptos = nullptr;
    TDBTextEdit* edCbtePtoVta = nullptr;
    TDBTextEdit* edCbteNro = nullptr;
    TDBTextEdit* edCbteLetra = nullptr;
    TDBDateEdit* edFecEmision = nullptr;
    TDBDateEdit* edFecIngreso = nullptr;
    TDBDateEdit* edFecImput = nullptr;
    TDBDateEdit* edFecVenc = nullptr;
    TDBTextEdit* edNroCbte = nullptr;
    // Null while the treasury lends no account picker.
    TfrmCustomCuenta* frmCtaFF = nullptr;
    GridTableView* tvCbteDet = nullptr;
    TAction* acEdit = nullptr;

    int ProvID() const { return m_provId; }
    // The fixed-fund settlement covering the voucher: -1 for none.
    int RendicionID() const { return m_rendicionId; }

    void edCbteIDDblClick();
    void acEditExecute();

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;
    // The fiscal data's checks, between the settlement's date and the fund.
    virtual void CheckDatosFiscales() {}
    // The grid of the "Datos" page, where descendants add their rows.
    QGridLayout* DatosGrid() const { return m_datos; }

private:
    void checkFechaRendicion();
    void checkFechasImputados();
    void checkCbteRepetido();
    void showHeader();

    QGridLayout* m_datos = nullptr;
    int m_provId = 0;
    int m_rendicionId = -1;
    TDateTime m_rendicionFecha;
};
