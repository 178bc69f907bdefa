#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "qntrcli/core/uFrameData.h"

class TDataSource;
class TFBClientDataSet;

// What an account holds per value type at the end of a period ("Valor" /
// "Total Disponible", counted and summed in the footer). Cash the account
// holds beyond the listed rows is added as an "Efectivo" row.
class TfrmValTiposSaldos : public TfrmData
{
    Q_OBJECT

public:
    explicit TfrmValTiposSaldos(QWidget* parent = nullptr);

    TFBClientDataSet* const tbCtasMovByTipo;
    TDataSource* const dsCtasMovByTipo;

    int CtaID = -1;
    TDateTime FecIni;
    TDateTime FecFin;
    // The cash the server reported at FecFin.
    Currency Efectivo;

    void OpenData(int CtaID, TDateTime FecIni, TDateTime FecFin);
    void CloseData() override;
    // The value type of the current row; 0 with no row.
    int ValTipoID();
};
