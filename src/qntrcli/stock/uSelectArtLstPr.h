#pragma once

#include "common/Variant.h"
#include "midas/SharedConnection.h"
#include "qntrcli/core/uSearchSelect.h"
#include "qntrcli/stock/uSelectArtPresetSearch.h"

class QMenu;
class TAction;
class TDataSource;
class TFBClientDataSet;

// The picker of the base price list's articles ("Artículos") with their
// prices and their existence in one deposit. Run with [DEP_ID (0), date (0
// the server's), search caption, search text]; its result is [LST_PR_ART_ID,
// LST_PR_ID, ART_ID, COD_ART, DESCRIPCION, FEC_BAJA]. It first shows only the
// articles with existence or without stock keeping; the clerk may show all.
class TdlgSelectArtLstPr : public TSearchSelect
{
    Q_OBJECT

public:
    explicit TdlgSelectArtLstPr(QWidget* owner = nullptr);

    // The rows that pass the filter of existence.
    static QString ExistenciaFilter();

    TFBClientDataSet* const tbLstPrArticulos;
    TDataSource* const dsLstPrArticulos;
    TAction* const acFiltroExistencia;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void SetParams(const Variant& Params) override;
    void GetResult(Variant& Result) override;
    void BeforeSearch() override;
    void CustomizeSearchMenu(QMenu* Menu) override;

private:
    void setFiltroExistencia(bool On);

    TSharedConnection m_shcMDA;
    int m_depID = 0;
    Variant m_fecha;
    TArtPresetSearch m_preset;
};
