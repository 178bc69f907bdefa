#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

#include <memory>

class IArticleFrame;
class TDBTextEdit;
class TDataSource;

// "Articulo": the article and description of one line of a stored provider
// voucher, picked among the provider's articles. It edits the current line
// of MDC().tbCbteDetEditar; the header edit saves it with the voucher.
class TdlgCbteProvEditDet : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCbteProvEditDet(QWidget* owner = nullptr);
    ~TdlgCbteProvEditDet() override;

    // Set by the caller before running it.
    int ProvID = 0;
    int ArtID = 0;
    bool DscrEditable = false;

    IArticleFrame& frmArticulo() const { return *m_frmArticulo; }
    TDataSource* dsCbteDet = nullptr;
    TDBTextEdit* edDescripcion = nullptr;

protected:
    void FormCreate() override;
    void InitForm() override;
    void BeforeShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;

private:
    void articuloChanged();

    std::unique_ptr<IArticleFrame> m_frmArticulo;
};
