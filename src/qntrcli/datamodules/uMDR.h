#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uCustomDM.h"

#include <QObject>

#include <functional>

class TFBClientDataSet;
class TVariables;

// The report module: the datasets the listings read (clients and members,
// the members' instalments) on the server's report module, and the system
// reports run by number with their variables.
class TMDR : public TCustomDM
{
    Q_OBJECT

public:
    // Shows or prints a system report with its default template.
    using SysReportRunner = std::function<void(int RepSysID, const TVariables& Variables)>;

    explicit TMDR(QObject* owner = nullptr);
    ~TMDR() override;

    void DataModuleCreate() override;

    TSharedConnection& shcMDR() { return m_shcMDR; }

    TFBClientDataSet* const tbClientes;
    TFBClientDataSet* const tbCuotas;

    // The report engine's templates of the system reports come with the
    // reports subsystem, which installs the runner; until then none runs.
    static bool CanRunSysReports();
    // Returns the runner replaced.
    static SysReportRunner SetSysReportRunner(SysReportRunner Runner);
    // Raises a business error while no runner is installed.
    void RunSysReport(int RepSysID, const TVariables& Variables);

    // --- Fiscal printer -------------------------------------------------
    // The fiscal printer's row ("prImprFiscal"): MARCA, PUERTO, MODELO and
    // the lengths it prints, for the closings and the voucher printing.
    TFBClientDataSet* const tbImprFiscal = CreateImprFiscalDataSet();
    // Opens tbImprFiscal on the printer's row (empty for an unknown id).
    void OpenImprFiscal(int ImprFiscalID);
    void CloseImprFiscal();

private:
    TFBClientDataSet* CreateImprFiscalDataSet();
    // --------------------------------------------------------------------

private:
    TSharedConnection m_shcMDR;
};

// The report module, raising when the program has not created it.
TMDR& MDR();
