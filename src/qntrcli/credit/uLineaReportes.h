#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TDBLookupComboBox;
class TDBTextEdit;
class TDataSource;

// "Reportes": a report printed for every loan of the line, with its print
// option, printer and copies, kept in the line's nested rows until the line
// is saved.
class TdlgLineaReportes : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgLineaReportes(QWidget* owner = nullptr);

    TDataSource* const dsLineaReportes;
    TDBLookupComboBox* cbReporte = nullptr;
    TDBLookupComboBox* cbOpcion = nullptr;
    TDBLookupComboBox* cbImpresora = nullptr;
    TDBTextEdit* edCopias = nullptr;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;
};
