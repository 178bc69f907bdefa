#pragma once

#include "common/Currency.h"
#include "vcl/Frame.h"

#include <vector>

class GridTableView;
class TCheckBox;
class TDateEdit;
class TPageControl;
class TTabSheet;
class TTextEdit;
class TfrmProveedor;

// One provider's current account over a period: its vouchers with their
// debits, credits and running balance, the balance brought forward from
// before the period and the total owed. It only reads.
class TfrmProvCtaCte : public TFrame
{
    Q_OBJECT

public:
    explicit TfrmProvCtaCte(QWidget* parent = nullptr);

    TfrmProveedor* const frmProv;
    TDateEdit* const edFechaIni;
    TDateEdit* const edFechaFin;
    TCheckBox* const chkFilter;
    TTextEdit* const edSaldoIni;
    TPageControl* const pcCtaCte;
    TTabSheet* const tsCbtes;
    GridTableView* const tvProvCbtes;
    TTextEdit* const edSaldoFin;

    int ProvID() const { return m_provID; }
    Currency SaldoIni() const { return m_saldoIni; }
    Currency SaldoFin() const { return m_saldoFin; }

    // The provider chosen: its account, the total owed, the due-debt filter on.
    void ProveedorChanged(bool Found);
    // The account of the provider between the dates (the widest range when
    // empty), with what it owed before the first of them. Raises for a
    // reversed period.
    void OpenData(int ProvID);
    void CloseData();
    // "Total Adedudado": the balance brought forward moved by every row that counts.
    void CalcSaldoFin();
    // "Saldo Acum." of a grid row: the balance brought forward moved by the
    // rows shown down to it that count (a movement of state 0 moves nothing).
    Currency GetSaldoAcum(int Row);
    // "Sólo deuda al día de consulta": due by the end of this month and not paid.
    void ApplyFilter();

private:
    void setSaldoIni(Currency Value);

    int m_provID = 0;
    Currency m_saldoIni;
    Currency m_saldoFin;
    std::vector<Currency> m_saldoAcum;
    bool m_saldoAcumValid = false;
};
