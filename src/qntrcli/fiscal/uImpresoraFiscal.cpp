#include "qntrcli/fiscal/uImpresoraFiscal.h"

#include "common/CliError.h"
#include "qntrcli/fiscal/uHasarFiscal.h"
#include "qntrcli/fiscal/uIFHasar.h"

std::unique_ptr<IImpresoraFiscal> CreateImpresoraFiscal(const QString& Marca)
{
    // The column is fixed-width on some servers: blanks do not make another brand.
    if (Marca.trimmed() == u"H")
        return std::make_unique<TIFHasar>(CreateHasarFiscal());
    return nullptr;
}

std::unique_ptr<IImpresoraFiscal> RequireImpresoraFiscal(const QString& Marca)
{
    std::unique_ptr<IImpresoraFiscal> driver = CreateImpresoraFiscal(Marca);
    if (!driver)
        RaiseCliErrorFmt(u"La impresora fiscal de marca [%s] no está soportada."_qs, {Marca.trimmed()});
    return driver;
}
