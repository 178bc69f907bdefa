#pragma once

#include "qntrcli/core/uBaseDialog.h"

class GridTableView;
class QLabel;
class QWidget;
class TClientDataSet;
class TDataSource;

// "Detalle de alerta": what an alert's detail statement gives right now, run
// by the server for the session's user. View only. Parameters [alert id,
// description].
class TdlgAlertaDet : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgAlertaDet(QWidget* owner = nullptr);

    static void ShowAlertaDet(int AlertaID, const QString& Descripcion);

    TClientDataSet* const tbDetalle;
    TDataSource* const dsDetalle;
    QLabel* lbDescripcion = nullptr;
    GridTableView* tvDetalle = nullptr;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void AfterShow() override;
    void FormDestroy() override;

private:
    int m_alertaID = -1;
    QString m_descripcion;
};
