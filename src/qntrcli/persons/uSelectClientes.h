#pragma once

#include "qntrcli/core/uSearchSelect.h"

class GridTableView;
class QWidget;
class TDataSource;
class TFBClientDataSet;

// Strikes out the rows of a client grid whose FEC_BAJA is not after the
// session's working date.
void StrikeWithdrawnClients(GridTableView& Grid);

// The client and member picker ("Clientes"). Parameter [0] is the client
// type it lists (-1 or none: every type); the result is [CLI_ID, PER_ID,
// COD_CLI, RZ_SOC, CUIT, FEC_BAJA] with day 0 when the client has no end date.
class TdlgSelectClientes : public TSearchSelect
{
    Q_OBJECT

public:
    explicit TdlgSelectClientes(QWidget* owner = nullptr);

    TFBClientDataSet* const tbClientes;
    TDataSource* const dsClientes;

    int CliTipoID() const { return m_cliTipoID; }

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void GetResult(Variant& Result) override;
    void BeforeSearch() override;

private:
    int m_cliTipoID = -1;
};
