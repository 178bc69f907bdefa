#include "qntrcli/fiscal/uImpresoraFiscal.h"

#include "qntrcli/fiscal/uHasarFiscal.h"
#include "qntrcli/fiscal/uIFHasar.h"

std::unique_ptr<IImpresoraFiscal> CreateImpresoraFiscal(const QString& Marca)
{
    // The column is fixed-width on some servers: blanks do not make another brand.
    if (Marca.trimmed() == u"H")
        return std::make_unique<TIFHasar>(CreateHasarFiscal());
    return nullptr;
}
