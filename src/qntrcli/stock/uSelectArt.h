#pragma once

#include "common/DateTime.h"
#include "common/Variant.h"
#include "midas/SharedConnection.h"
#include "qntrcli/core/uSearchSelect.h"
#include "qntrcli/stock/uSelectArtPresetSearch.h"

class TDataSource;
class TFBClientDataSet;

// The article picker ("Artículos"): every article, narrowed by group, class,
// tax-agency type and, for goods, by carrying stock. Run with [group filter
// (Null none, a value or an array), group of new articles (-1 none),
// ART_CLASIF_ID (-1), AFIP_ART_TIPO_ID (-1), stock only (false), date (0 the
// server's), search caption, search text]; the first four must be given.
// Its result is [ART_ID, COD_ART, DESCRIPCION, ART_CLASIF_ID, FEC_BAJA].
class TdlgSelectArt : public TSearchSelect
{
    Q_OBJECT

public:
    explicit TdlgSelectArt(QWidget* owner = nullptr);

    TFBClientDataSet* const tbArticulos;
    TDataSource* const dsArticulos;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void SetParams(const Variant& Params) override;
    void GetResult(Variant& Result) override;
    void BeforeSearch() override;

private:
    void editArticle();

    TSharedConnection m_shcMDA;
    Variant m_artGrpFilter;
    int m_artGrpID = -1;
    int m_artClasifID = -1;
    int m_afipArtTipoID = -1;
    bool m_soloStock = false;
    Variant m_fecha;
    TArtPresetSearch m_preset;
};
