#pragma once

#include "common/Exceptions.h"
#include "qntrcli/core/uCustomDM.h"

#include <QString>

// The live data module of that class, or an error naming it: windows that
// need a module cannot run before the program has created it.
template <class Module>
Module& RequireModule()
{
    if (Module* module = TCustomDM::Find<Module>())
        return *module;
    throw Exception(QStringLiteral("El módulo de datos %1 no está disponible.")
                        .arg(QLatin1String(Module::staticMetaObject.className())));
}
