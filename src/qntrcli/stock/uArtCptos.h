#pragma once

#include "qntrcli/stock/uCustomArtCpto.h"

// A bank (group 5) or administration (group 6) concept. It opens the article
// itself. Parameters: [0] mode, [1] 0, [2] the group of a new concept,
// [3] the article (-1 new).
class TdlgArtCptos : public TdlgCustomArtCpto
{
    Q_OBJECT

public:
    explicit TdlgArtCptos(QWidget* owner = nullptr);

    static int InsertArt(int ArtGrpID);
    static int EditArt(int ArtID);

protected:
    void StoreGroup(TFBClientDataSet& Article) override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;

private:
    int m_artGrpID = -1;
    int m_artID = -1;
};
