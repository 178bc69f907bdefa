#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class TDataSource;
class TDBLookupComboBox;
class TFrmImpuesto;

// "Impuestos": one tax of the article with its profile, posted into the
// article's taxes; the article's save sends it.
class TdlgArtImtos : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgArtImtos(QWidget* owner = nullptr);

    TDataSource* const dsArtImp;
    TDataSource* const dsPerfiles;
    TDBLookupComboBox* cbPerfil = nullptr;
    TFrmImpuesto* FrmImpuesto = nullptr;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;

private:
    // Another posted row of the article carries the tax.
    bool taxAlreadyAssigned(int ImptoID) const;
};
