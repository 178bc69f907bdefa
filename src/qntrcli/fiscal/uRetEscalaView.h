#pragma once

#include "common/DateTime.h"
#include "qntrcli/core/uBaseDialog.h"

class GridTableView;
class QLabel;
class QWidget;
class TAction;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;

// "Vista de Escala": the scale of a withholding type valid at a date, with
// its brackets; with the date query on, the clerk looks it up at another.
// Parameters: [RET_TIPO_ID, type name, date, whether the date may be asked].
class TdlgRetEscalaView : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgRetEscalaView(QWidget* owner = nullptr);

    TFBClientDataSet* const tbRetEscView;
    TDataSource* const dsRetEscView;
    QLabel* lbTipo = nullptr;
    QLabel* lbDescripcion = nullptr;
    QLabel* lbFecIni = nullptr;
    QLabel* lbFecFin = nullptr;
    QWidget* pnlQuery = nullptr;
    TDateEdit* edFecha = nullptr;
    TAction* acConsultar = nullptr;
    GridTableView* grdTramos = nullptr;

    static void ShowEscala(int RetTipoID, const QString& RetTipo, bool AllowQuery, TDateTime Fecha);

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void AfterShow() override;

private:
    void openAt(TDateTime Fecha);
    void consultar();

    int m_retTipoID = -1;
    QString m_retTipo;
    TDateTime m_fecha;
    bool m_allowQuery = false;
};
