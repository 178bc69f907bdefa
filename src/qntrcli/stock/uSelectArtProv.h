#pragma once

#include "common/Variant.h"
#include "midas/SharedConnection.h"
#include "qntrcli/core/uSearchSelect.h"
#include "qntrcli/stock/uSelectArtPresetSearch.h"

class TAction;
class TDataSource;
class TFBClientDataSet;

// The picker of a provider's articles ("Artículos Proveedores") with the
// provider's own codes. Run with [PROV_ID (-1), date (0 the server's), search
// caption, search text]; its result is [ART_ID, COD_ART_PROV, COD_ART,
// DESCRIPCION, FEC_BAJA]. "Asignar Artículo" gives the provider an article of
// the catalogue and closes the picker with it chosen.
class TdlgSelectArtProv : public TSearchSelect
{
    Q_OBJECT

public:
    explicit TdlgSelectArtProv(QWidget* owner = nullptr);

    TFBClientDataSet* const tbArtProv;
    TDataSource* const dsArtProv;
    TAction* const acArtAssign;

    // Assigns the article to the provider and closes with it chosen.
    void AssignArt(int ArtID);

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void SetParams(const Variant& Params) override;
    void GetResult(Variant& Result) override;

private:
    void artAssign();
    void insertGoods();
    void editArticle();

    TSharedConnection m_shcMDA;
    int m_provID = -1;
    Variant m_fecha;
    TArtPresetSearch m_preset;
};
