#include "qntrcli/credit/uAyudaEconControls.h"

#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "vcl/ComboBoxes.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

int ComboKey(const TLookupComboBox* Box)
{
    const Variant key = Box->EditValue();
    return key.isEmptyOrNull() ? 0 : key.toInt();
}

void EmptyRows(TClientDataSet& Rows)
{
    if (!Rows.Active())
        return;
    while (!Rows.IsEmpty()) {
        Rows.First();
        Rows.Delete();
    }
}

void PaintOutOfLimits(QWidget* Box, bool Out)
{
    QPalette colours = Box->palette();
    colours.setColor(QPalette::Text, Out ? QColor(Qt::red) : QApplication::palette(Box).color(QPalette::Text));
    Box->setPalette(colours);
}

bool PaintedOutOfLimits(const QWidget* Box)
{
    return Box->palette().color(QPalette::Text) == QColor(Qt::red);
}

void ColorLineLimits(const TLineaCredito& Linea, QWidget* CapitalBox, Currency Capital, QWidget* CuotasBox, int Cuotas)
{
    if (Capital > Currency())
        PaintOutOfLimits(CapitalBox, Capital < Linea.CapMin || Capital > Linea.CapMax);
    if (Cuotas > 0)
        PaintOutOfLimits(CuotasBox, Cuotas < Linea.CuotaMin || Cuotas > Linea.CuotaMax);
}

void OpenLineaTasas(TFBClientDataSet& Rates, int LnCredID)
{
    Rates.Close();
    Rates.ClearConditions();
    Rates.ClearOrderBy();
    Rates.Params().ParamByName(QStringLiteral("LN_CRED_ID")).SetAsInteger(LnCredID);
    Rates.AddOrderBy(QStringLiteral("TASAS_INT.DESCRIPCION"), false);
    Rates.AddOrderBy(QStringLiteral("TASAS_INT_DET.FEC_INI"), false);
    Rates.Open();
}

QString SelectTasaVigente(TLookupComboBox* Box, TFBClientDataSet& Rates, int LnCredID, TDateTime Fecha)
{
    Box->SetEditValue(Variant());
    const int inForce = GetCbteService().GetTasaIntDetId(LnCredID, Fecha);
    if (inForce <= 0 || !Rates.Locate(QStringLiteral("TASAS_INT_DET_ID"), inForce))
        return QString();
    Box->SetEditValue(inForce);
    return Rates.FieldByName(QStringLiteral("PORC_TASA"))->AsString();
}
