#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TDBDateEdit;
class TDBLookupComboBox;
class TDBTextEdit;
class TDataSource;

// "Estado": one period of the client's state history, posted into the client
// dialog's nested dataset. A new period starts after the current one, which
// it closes the day before; a start after the working date is refused.
// Parameters: [mode, continued insert, FromList].
class TdlgCliEstado : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCliEstado(QWidget* owner = nullptr);

    bool FromList() const { return m_fromList; }

    TDataSource* const dsCliEstados;
    TDBLookupComboBox* cbEstados = nullptr;
    TDBDateEdit* edEstadosFecIni = nullptr;
    TDBDateEdit* edEstadosFecFin = nullptr;
    TDBTextEdit* edNota = nullptr;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void PostData() override;

private:
    bool m_fromList = false;
    int m_startEstID = -1;
};

int InsertCliEstado(bool FromList);
int EditCliEstado(bool FromList);
int ViewCliEstado(bool FromList);
