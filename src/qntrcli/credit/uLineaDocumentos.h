#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TDBCheckBox;
class TDBLookupComboBox;
class TDataSource;
class TFBClientDataSet;

// "Documento": a document a member hands in for a loan of the line, kept in
// the line's nested rows until the line is saved; a document type once.
class TdlgLineaDocumentos : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgLineaDocumentos(QWidget* owner = nullptr);

    TFBClientDataSet* const tbDocumTipos;
    TDataSource* const dsDocumTipos;
    TDataSource* const dsLineaDocumentos;
    TDBLookupComboBox* cbDocumento = nullptr;
    TDBCheckBox* chkRequerido = nullptr;

protected:
    void FormCreate() override;
    void InitForm() override;
    void AfterShow() override;
    void PostData() override;
};
