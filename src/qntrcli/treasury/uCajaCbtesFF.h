#pragma once

#include "qntrcli/treasury/uCajaCbtes.h"

class TLookupComboBox;

// "Rendiciones de Fondo Fijo": the fixed-fund renditions issued between two
// dates, to view, annul and reprint; new renditions start here, and the
// listings of process 115 print over their own two dates.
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

    // A new rendition, through the rendition dialog the menu opens.
    void NewRendicion();
    void PrintPreview();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    TDateTime QueryStartDate() const override;
};
