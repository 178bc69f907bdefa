#pragma once

#include "qntrcli/treasury/uCajaCbtes.h"

class TLookupComboBox;

// "Rendiciones de Fondo Fijo": the fixed-fund renditions issued between two
// dates, to view, annul and reprint; new renditions start here, and the
// listings of process 115 print over their own two dates. Other company
// vouchers that settle a list of vouchers are browsed the same way.
class TwndCajaCbtesFF : public TwndCajaCbtes
{
    Q_OBJECT

public:
    explicit TwndCajaCbtesFF(QWidget* owner = nullptr);

    TFBClientDataSet* const tbReportes;
    TDataSource* const dsReportes;
    TDateEdit* const edRepDesde;
    TDateEdit* const edRepHasta;
    TLookupComboBox* cbReportes = nullptr;
    TAction* const acPrintPreview;

    // A new voucher, through the dialog the menu opens.
    void NewRendicion();
    void PrintPreview();

protected:
    // The vouchers of Process, made new by the dialog class named.
    TwndCajaCbtesFF(QWidget* owner, const ListSpec& Spec, int Process, const QString& DialogClass);

    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    TDateTime QueryStartDate() const override;

private:
    int m_process = 0;
    QString m_dialogClass;
};

// "Liquidación de reintegros": the refund liquidations, listed like the
// renditions; new ones start here.
class TwndCbtesLiqReintegros : public TwndCajaCbtesFF
{
    Q_OBJECT

public:
    explicit TwndCbtesLiqReintegros(QWidget* owner = nullptr);
};
