/*
 * Implements three service interfaces declared in the core folder with the dialogs and printer
 * drivers of the fiscal folder. RegisterFiscalServices hands one object of each to the core, whose
 * callers then reach this code through the interface alone. The objects hold no data of their own;
 * each call opens a dialog or view, or drives a printer it obtains for that call.
 */
#include "qntrcli/fiscal/FiscalServices.h"

#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/core/uFiscalPrinterServices.h"
#include "qntrcli/core/uProvRetServices.h"
#include "qntrcli/core/uUifServices.h"
#include "qntrcli/fiscal/uCliUifMatriz.h"
#include "qntrcli/fiscal/uCliUifMatrizView.h"
#include "qntrcli/fiscal/uPersonaPerfilView.h"
#include "qntrcli/fiscal/uImpresoraFiscal.h"
#include "qntrcli/fiscal/uProvRet.h"

namespace FiscalServicesUnit {

class ProvRetServices : public IProvRetServices
{
public:
    int ExecuteProvRet(int Mode) override
    {
        // Only dmInsert opens an empty record; every other mode is treated as an edit.
        return Mode == dmInsert ? ExecuteInsert<TdlgProvRet>(false) : ExecuteEdit<TdlgProvRet>(false);
    }
};

class UifServices final : public IUifServices
{
public:
    void ExecuteCliUifMatriz(int CliID) override { Execute<TdlgCliUifMatriz>({CliID}); }
    void ViewMatriz(int CliMatrizID) override { TdlgCliUifMatrizView::ViewMatriz(CliMatrizID); }
    void ViewPerfil(int PersonaPerfilID) override { TdlgPersonaPerfilView::ViewPerfil(PersonaPerfilID); }
};

// The voucher ticket of the report module: the driver of the row's brand,
// given the row's settings in the order the driver expects them.
class FiscalPrinterServices final : public IFiscalPrinterServices
{
public:
    int ImprimirCbte(TClientDataSet& ImprFiscal, TClientDataSet& Cbte, TClientDataSet& CbteDatos,
                     TClientDataSet& CbteDet, TClientDataSet& CbtePie, TClientDataSet& CbteVal) override
    {
        // Reads a numeric setting from the current row of ImprFiscal, so that row must stay
        // current until the settings have been passed.
        const auto integer = [&ImprFiscal](const char16_t* name) {
            return ImprFiscal.FieldByName(QString::fromUtf16(name))->AsInteger();
        };
        // The brand selects the driver, and the unique_ptr releases it when the call ends, also
        // when printing throws.
        std::unique_ptr<IImpresoraFiscal> printer =
            RequireImpresoraFiscal(ImprFiscal.FieldByName(u"MARCA"_qs)->AsString());
        // All settings are given before ImprimirCbte, which prints with them.
        printer->SetPuerto(integer(u"PUERTO"));
        printer->SetModelo(integer(u"MODELO"));
        printer->SetLineasFP(integer(u"LINEAS_FP"));
        printer->SetLongArtDescr(integer(u"LONG_ART_DESCR"));
        printer->SetVersion(ImprFiscal.FieldByName(u"VERSION"_qs)->AsString());
        printer->SetImprFiscalID(integer(u"IMPR_FISCAL_ID"));
        printer->SetLongRzSoc(integer(u"LONG_RZSOC"));
        printer->SetLongDom(integer(u"LONG_DOM"));
        // The four extras and the extra text are fixed here and do not come from the printer's
        // row.
        printer->SetExtra1(20);
        printer->SetExtra2(20);
        printer->SetExtra3(20);
        printer->SetExtra4(20);
        printer->SetTextoExtra(QString());
        printer->ImprimirCbte(Cbte, CbteDatos, CbteDet, CbtePie, CbteVal);
        // Asked after printing, from the same driver object, as the number belongs to the voucher
        // just printed.
        return printer->GetUltimoNro();
    }
};

} // namespace FiscalServicesUnit

void RegisterFiscalServices()
{
    // The setters receive plain addresses, so the services are static: they outlive this function
    // and stay valid for later calls. Calling it again passes the same objects.
    static FiscalServicesUnit::ProvRetServices provRet;
    SetProvRetServices(&provRet);
    static FiscalServicesUnit::FiscalPrinterServices fiscalPrinter;
    SetFiscalPrinterServices(&fiscalPrinter);
    static FiscalServicesUnit::UifServices uif;
    SetUifServices(&uif);
}
