#include "vcl/Application.h"
#include "vcl/ExceptionHandler.h"
#include "qntrcli/core/uDMI.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDB.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDN.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/datamodules/uMDU.h"
#include "qntrcli/core/uLegalVoucherParams.h"
#include "qntrcli/core/uMainForm.h"
#include "qntrcli/core/uMenuActions.h"
#include "qntrcli/core/uUsersModuleFormServices.h"
#include "qntrcli/core/uUsuarioChgPsw.h"
#include "qntrcli/credit/CreditMenuActions.h"
#include "qntrcli/credit/uCliFzas.h"
#include "qntrcli/files/FilesServices.h"
#include "qntrcli/fiscal/FiscalServices.h"
#include "qntrcli/fiscal/uCierreFiscal.h"
#include "qntrcli/persons/PersonsMenuActions.h"
#include "qntrcli/reports/ReportsMenuActions.h"
#include "qntrcli/sales/SalesWindowClasses.h"
#include "qntrcli/vouchers/uCbteVencVEP.h"
#include "qntrcli/persons/UserAdministration.h"
#include "qntrcli/services/ClientNeighbours.h"
#include "qntrcli/stock/StockMenuActions.h"
#include "qntrcli/stock/uFrameDeposito.h"
#include "qntrcli/stock/ArticleFrameServices.h"
#include "qntrcli/stock/uFrameArtCateg.h"
#include "qntrcli/stock/uSelectArtServices.h"
#include "qntrcli/treasury/TreasuryServices.h"
#include "qntrcli/vouchers/uCbteDatos.h"
#include "qntrcli/vouchers/VouchersMenuActions.h"

#include <QApplication>
#include <QTimer>

#include <exception>
#include <memory>

int main(int argc, char* argv[])
{
    TApplication app(argc, argv);
    // The data modules exist before any window; the main data module reads
    // the settings file beside the program.
    std::unique_ptr<IFormServices> formServices;
    // The category, service and guarantee dialogs the client dialog opens.
    TClientNeighbours clientNeighbours(RunCliFzas);
    TFormPtr<TwndMainForm> mainForm;
    try {
        // The shared picture lists come first: every action and button points into them.
        DMI();
        CreateDataModule<TMD>(&app);
        TMDU* mdu = CreateDataModule<TMDU>(&app);
        CreateDataModule<TMDG>(&app);
        CreateDataModule<TMDL>(&app);
        CreateDataModule<TMDP>(&app);
        CreateDataModule<TMDA>(&app);
        // The other domain modules join here, in the program's order, as they are built;
        // the script module comes after them because it publishes those that exist.
        CreateDataModule<TMDC>(&app);
        CreateDataModule<TMDQ>(&app);
        TMDO* mdo = CreateDataModule<TMDO>(&app);
        CreateDataModule<TMDS>(&app);
        CreateDataModule<TMDR>(&app);
        CreateDataModule<TMDB>(&app);
        // The annulment module comes last of the data modules.
        CreateDataModule<TMDN>(&app);
        MD().SetUserGroupsSource([mdu](int UsrID) {
            TGroupSet groups;
            mdu->GetUsrGrupos(UsrID, groups);
            return groups;
        });
        // Windows find their form id and rules through the users module, their
        // quick help through the single-object module.
        formServices = std::make_unique<TUsersModuleFormServices<TMDU, TMDO>>(*mdu, *mdo);
        SetFormServices(formServices.get());
        // The password dialog lives below the users module and reaches its call through this.
        TdlgUsuarioChgPsw::SetPasswordChanger([mdu](const QString& OldPassword, const QString& NewPassword) {
            mdu->ChangeUsrPsw(OldPassword, NewPassword);
        });
        // The subsystems above the core lend it their services and bind their
        // menu actions before the main window builds them.
        RegisterPersonsServices();
        RegisterCbteDatosServices();
        RegisterCbteVencVEPDialog();
        RegisterTreasuryServices();
        RegisterFiscalServices();
        RegisterCierreFiscalActions();
        RegisterFilesServices();
        RegisterCoreWindowClasses();
        RegisterPersonsMenuActions();
        RegisterCreditMenuActions();
        RegisterSalesWindowClasses();
        RegisterVouchersMenuActions();
        // The legal voucher reads its article and plan when the menu opens it.
        SetLegalVoucherSources({[](int PrcID, int Kind) { return GetCbteService().GetPrcFilterIds(PrcID, Kind); },
                                [mdu](const QString& ParamName) { return mdu->GetParamValue(ParamName); }});
        RegisterStockMenuActions();
        RegisterReportsMenuActions();
        RegisterUserAdministration();
        RegisterStockServices();
        RegisterArticlePickerServices();
        RegisterArticleFrameServices();
        RegisterArticleCategoryTree();
        SetClientNeighbourServices(&clientNeighbours);
        // Last, the main window: its first activation opens the session.
        mainForm = CreateUnownedForm<TwndMainForm>(*mdu->tbMenu, *mdu->tbBzoPermMenu);
    } catch (...) {
        HandleException(std::current_exception());
        return 1;
    }
    app.SetMainForm(mainForm.get());
    mainForm->show();
    // Its first activation opens the session; on a display without a window
    // manager nothing else would activate it.
    QTimer::singleShot(0, mainForm.get(), [window = mainForm.get()] {
        if (!window->isActiveWindow())
            QApplication::setActiveWindow(window);
    });
    const int exitCode = app.exec();
    app.SetMainForm(nullptr);
    mainForm.reset();
    SetClientNeighbourServices(nullptr);
    SetFormServices(nullptr);
    return exitCode;
}
