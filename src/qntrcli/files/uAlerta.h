#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TDBCheckBox;
class TDBTextEdit;
class TDataSource;
class TSourceTextEdit;

// "Alerta": an alert's two statements, which the server runs for each of its
// users: the indicator, whose value says whether there is something to show,
// and the detail that lists it (TMDG.tbAlerta, opened by the caller).
class TdlgAlerta : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgAlerta(QWidget* owner = nullptr);

    TDataSource* const dsAlerta;
    TDBTextEdit* edDescripcion = nullptr;
    TDBCheckBox* chkActiva = nullptr;
    TSourceTextEdit* edIndicador = nullptr;
    TSourceTextEdit* edDetalle = nullptr;

protected:
    void FormCreate() override;
    void PostData() override;
};

// The catalog's record runs on TMDG.tbAlerta: a new alert, or the one of the
// id; the modal result.
int InsertAlerta();
int EditAlerta(int AlertaID);
void ViewAlerta(int AlertaID);
