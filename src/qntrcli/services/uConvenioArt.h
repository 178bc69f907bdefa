#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

#include <memory>

class IArticleFrame;
class TAction;
class TDBLookupComboBox;
class TDBTextEdit;
class TDataSource;

// "Descuentos": a discount of the agreement's members on a concept. At most
// two, one per classification, adding up to 100 % at most. Posts into the
// agreement's list.
class TdlgConvenioArt : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgConvenioArt(QWidget* owner = nullptr);
    ~TdlgConvenioArt() override;

    TDataSource* const dsConvArt;
    TDataSource* const dsConvArtClasif;
    TAction* const acTextoDefault;
    IArticleFrame* frmArt = nullptr;
    TDBLookupComboBox* cbClasif = nullptr;
    TDBTextEdit* edPorc = nullptr;
    TDBTextEdit* edTexto = nullptr;

    // TEXTO := the concept's description, " - " and the percentage with " % ".
    void SetTextoDefault();

protected:
    void FormCreate() override;
    void InitForm() override;
    void BeforeShow() override;
    void PostData() override;

private:
    void CheckDescuentos();

    std::unique_ptr<IArticleFrame> m_frmArt;
    Variant m_shownPorc;
};
