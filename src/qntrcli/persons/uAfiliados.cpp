#include "qntrcli/persons/uAfiliados.h"

TwndAfiliados::TwndAfiliados(QWidget* owner)
    : TwndClientes(owner, 2, QStringLiteral("prAfiliados"), QStringLiteral("Afiliados"))
{
}

#include "moc_uAfiliados.cpp"
