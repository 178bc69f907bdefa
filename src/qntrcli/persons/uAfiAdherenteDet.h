#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TDBDateEdit;
class TDBLookupComboBox;
class TDBTextEdit;
class TDataSource;

// "Detalle Adherente": a document supporting an adherent for a period; its
// result appends the document's FEC_FIN, which the adherent then takes.
class TdlgAfiAdherenteDet : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgAfiAdherenteDet(QWidget* owner = nullptr);

    TDataSource* const dsAdhDet;
    TDBLookupComboBox* cbDocumTipo = nullptr;
    TDBDateEdit* edFecIni = nullptr;
    TDBDateEdit* edFecFin = nullptr;
    TDBTextEdit* edNota = nullptr;

protected:
    void FormCreate() override;
    void PostData() override;
    void GetResult(Variant& Result) override;
};
