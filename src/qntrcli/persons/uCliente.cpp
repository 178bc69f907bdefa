/*
 * Reuses the whole of TdlgCustomCliente and changes nothing but the caption.
 */
#include "qntrcli/persons/uCliente.h"

TdlgCliente::TdlgCliente(QWidget* owner) : TdlgCustomCliente(owner) {}

void TdlgCliente::FormCreate()
{
    TdlgCustomCliente::FormCreate();
    SetCaption(QStringLiteral("Cliente"));
}

#include "moc_uCliente.cpp"
