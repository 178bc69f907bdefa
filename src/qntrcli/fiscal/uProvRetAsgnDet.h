#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TDataSource;
class TLookupComboBox;
class TfrmRetencion;

// "Retención automática": adds a withholding to the payment order's list
// (TMDO.tbProvRet) with every field of its definition; the same definition
// twice in the list is refused.
class TdlgProvRetAsgnDet : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgProvRetAsgnDet(QWidget* owner = nullptr);

    TDataSource* const dsRetTipos;
    TLookupComboBox* cbRetTipo = nullptr;
    TfrmRetencion* frmRet = nullptr;

    static int DoInsert();

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;

private:
    void retTipoChanged();
    // Copies the definition the frame loaded into the row.
    void copyDefinition();
};
