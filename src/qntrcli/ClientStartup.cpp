#include "qntrcli/ClientStartup.h"

#include "qntrcli/core/FieldCaptions.h"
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
#include "qntrcli/accounting/AccountingMenuActions.h"
#include "qntrcli/credit/CreditMenuActions.h"
#include "qntrcli/credit/uCliFzas.h"
#include "qntrcli/files/FilesMenuActions.h"
#include "qntrcli/files/FilesServices.h"
#include "qntrcli/files/uAlertasUsr.h"
#include "qntrcli/fiscal/FiscalMenuActions.h"
#include "qntrcli/fiscal/FiscalVoucherViewer.h"
#include "qntrcli/fiscal/FiscalServices.h"
#include "qntrcli/fiscal/uCierreFiscal.h"
#include "qntrcli/persons/PersonsMenuActions.h"
#include "qntrcli/reports/ReportsMenuActions.h"
#include "qntrcli/purchases/PurchasesWindowClasses.h"
#include "qntrcli/sales/SalesWindowClasses.h"
#include "qntrcli/vouchers/GenVencConfig.h"
#include "qntrcli/vouchers/uCbteVencVEP.h"
#include "qntrcli/vouchers/uCbteSaldosRunner.h"
#include "qntrcli/vouchers/uDistribuirImputacion.h"
#include "qntrcli/persons/UserAdministration.h"
#include "qntrcli/services/ClientNeighbours.h"
#include "qntrcli/services/ConvenioFrameServices.h"
#include "qntrcli/services/ServicesMenuActions.h"
#include "qntrcli/stock/StockMenuActions.h"
#include "qntrcli/stockcbtes/StockVoucherWindows.h"
#include "qntrcli/stock/uFrameDeposito.h"
#include "qntrcli/stock/ArticleDialogService.h"
#include "qntrcli/stock/ArticleFrameServices.h"
#include "qntrcli/stock/uFrameArtCateg.h"
#include "qntrcli/stock/uSelectArtServices.h"
#include "qntrcli/treasury/TreasuryServices.h"
#include "qntrcli/treasury/TreasuryWindowClasses.h"
#include "qntrcli/vouchers/uCbteDatos.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "qntrcli/vouchers/VouchersMenuActions.h"
#include "vcl/grid/GridCaptions.h"

ClientStartup::ClientStartup(const QString& settingsFile)
    : m_clientNeighbours(RunCliFzas)
{
    // The shared picture lists come first: every action and button points into them.
    DMI();
    SetFieldCaptionDictionary(FieldCaption);
    CreateDataModule<TMD>(&m_modules, settingsFile);
    TMDU* mdu = CreateDataModule<TMDU>(&m_modules);
    CreateDataModule<TMDG>(&m_modules);
    CreateDataModule<TMDL>(&m_modules);
    CreateDataModule<TMDP>(&m_modules);
    CreateDataModule<TMDA>(&m_modules);
    // The other domain modules join here, in the program's order, as they are built;
    // the script module comes after them because it publishes those that exist.
    CreateDataModule<TMDC>(&m_modules);
    CreateDataModule<TMDR>(&m_modules);
    CreateDataModule<TMDQ>(&m_modules);
    TMDO* mdo = CreateDataModule<TMDO>(&m_modules);
    CreateDataModule<TMDS>(&m_modules);
    CreateDataModule<TMDB>(&m_modules);
    // The annulment module comes last of the data modules.
    CreateDataModule<TMDN>(&m_modules);
    MD().SetUserGroupsSource([mdu](int UsrID) {
        TGroupSet groups;
        mdu->GetUsrGrupos(UsrID, groups);
        return groups;
    });
    // Windows find their form id and rules through the users module, their
    // quick help through the single-object module.
    m_formServices = std::make_unique<TUsersModuleFormServices<TMDU, TMDO>>(*mdu, *mdo);
    SetFormServices(m_formServices.get());
    // The password dialog lives below the users module and reaches its call through this.
    TdlgUsuarioChgPsw::SetPasswordChanger([mdu](const QString& OldPassword, const QString& NewPassword) {
        mdu->ChangeUsrPsw(OldPassword, NewPassword);
    });
    // The subsystems above the core lend it their services and bind their
    // menu actions before the main window builds them.
    RegisterPersonsServices();
    RegisterCbteDatosServices();
    RegisterGenVencServices();
    RegisterCbteVencVEPDialog();
    RegisterDistribuirImputacion();
    RegisterCbteSaldosRunner();
    RegisterTreasuryServices();
    RegisterValorViews();
    RegisterFiscalServices();
    RegisterCierreFiscalActions();
    RegisterFilesServices();
    RegisterCoreWindowClasses();
    RegisterPersonsMenuActions();
    RegisterServicesMenuActions();
    RegisterConvenioFrameServices();
    RegisterCreditMenuActions();
    RegisterSalesWindowClasses();
    RegisterPurchasesWindowClasses();
    RegisterVouchersMenuActions();
    // The legal voucher reads its article and plan when the menu opens it.
    SetLegalVoucherSources({[](int PrcID, int Kind) { return GetCbteService().GetPrcFilterIds(PrcID, Kind); },
                            [mdu](const QString& ParamName) { return mdu->GetParamValue(ParamName); }});
    RegisterStockMenuActions();
    RegisterStockVoucherWindows();
    RegisterReportsMenuActions();
    RegisterFilesMenuActions();
    RegisterFiscalMenuActions();
    SetFiscalVoucherViewer([](const TClientDataSet& DataSet) { ShowCbteFromDataSet(DataSet); });
    RegisterUserAdministration();
    RegisterStockServices();
    RegisterArticlePickerServices();
    RegisterArticleFrameServices();
    RegisterArticleDialogService();
    RegisterArticleCategoryTree();
    RegisterAccountingMenuActions();
    RegisterTreasuryWindowClasses();
    SetClientNeighbourServices(&m_clientNeighbours);
    // Last, the main window: its first activation opens the session.
    m_mainForm = CreateUnownedForm<TwndMainForm>(*mdu->tbMenu, *mdu->tbBzoPermMenu);
    m_mainForm->ShowUserAlerts = [] { ShowMDIChild<TwndAlertasUsr>(); };
}

ClientStartup::~ClientStartup()
{
    m_mainForm.reset();
    SetClientNeighbourServices(nullptr);
    SetFormServices(nullptr);
}
