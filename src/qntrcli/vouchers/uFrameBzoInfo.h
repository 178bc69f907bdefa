#pragma once

#include "common/DateTime.h"
#include "common/Variant.h"
#include "vcl/Frame.h"

class QEvent;
class QToolBar;
class TAction;
class TPageControl;
class TTabSheet;
class TTextEdit;

// The monthly account summary of an entity, kept by the server: the
// account's limits and balance, what is overdue, due in the month, paid in
// the month and still to fall due, and what the monthly limit leaves. The
// host sets the members and calls Load; the clerk moves month by month, and a
// double click on one of the four voucher amounts lists the vouchers behind
// it.
class TfrmBzoInfo : public TFrame
{
    Q_OBJECT

public:
    explicit TfrmBzoInfo(QWidget* parent = nullptr);

    int BzoID = -1;
    // Nothing is fetched while it is 0 or less.
    int ID = 0;
    TDateTime Fecha;
    int Param = -1;
    Variant CtaTipoFilter;

    // Clears the boxes, then shows the month's amounts of the entity; a
    // server error reaches the caller with the boxes cleared.
    void Load();
    // No entity, the working date.
    void Clear();
    // The vouchers behind an amount (kinds of TdlgSelectComprobantes).
    void ShowDetalle(int Kind);

    TPageControl* const pcBzoInfo;
    TTabSheet* const tsResumen;
    TTextEdit* const edPeriodo;
    TTextEdit* const edCtaLimiteMens;
    TTextEdit* const edCtaSdoMax;
    TTextEdit* const edCtaSaldo;
    TTextEdit* const edSdoVencido;
    TTextEdit* const edSdoMes;
    TTextEdit* const edPagosPeriodo;
    TTextEdit* const edSdoAVenc;
    TTextEdit* const edSdoDispMes;
    TAction* const acPrev;
    TAction* const acMesActual;
    TAction* const acNext;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TTextEdit* box(const QString& name, const QString& hint);
    void clearBoxes();
    void setSaldoColor(bool overMaximum);

    QToolBar* m_toolBar;
};
