/*
 * Answers two questions from the ChildModules table: which property number yields a module, and
 * which module a shared connection name refers to. Both searches ignore case and raise when
 * nothing matches.
 */
#include "qntrcli/core/RdmMainInterface.h"

#include "common/Exceptions.h"

namespace RdmMainInterfaceUnit {

const TChildModule* findChild(const QString& name)
{
    for (const TChildModule& child : ChildModules) {
        if (name.compare(QStringView(child.Name), Qt::CaseInsensitive) == 0)
            return &child;
    }
    return nullptr;
}

} // namespace RdmMainInterfaceUnit

int ChildModuleProperty(const QString& Name)
{
    const TChildModule* child = RdmMainInterfaceUnit::findChild(Name);
    // Property 0 marks a module reached by name only, such as rdmMDL, so it is refused like an
    // unknown one.
    if (!child || child->Property == 0)
        throw Exception(QStringLiteral("El módulo \"%1\" no se obtiene de rdmMain.").arg(Name));
    return child->Property;
}

QString SharedConnectionChildName(const QString& SharedConnectionName)
{
    const QString prefix = QStringLiteral("shc");
    const TChildModule* child = nullptr;
    // "SHCmdc" loses its prefix, is looked up as "rdmmdc" and returns in the table's spelling,
    // "rdmMDC".
    if (SharedConnectionName.startsWith(prefix, Qt::CaseInsensitive))
        child = RdmMainInterfaceUnit::findChild(QStringLiteral("rdm") + SharedConnectionName.mid(prefix.size()));
    if (!child)
        throw Exception(QStringLiteral("\"%1\" no es la conexión compartida de un módulo del servidor.")
                            .arg(SharedConnectionName));
    return QString::fromUtf16(child->Name);
}
