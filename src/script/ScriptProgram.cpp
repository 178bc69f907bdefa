/*
 * Supplies the lookups behind compiling and caching a formula: the arguments a call must give, a
 * text that identifies an environment, and the position of a global. Names are matched without
 * regard to case.
 */
#include "script/ScriptProgram.h"

#include "script/ScriptStatements.h"

int ScriptDeclaration::requiredCount() const
{
    int count = 0;
    for (const ScriptParameter& parameter : parameters) {
        if (!parameter.defaultValue)
            ++count;
    }
    return count;
}

QString ScriptEnvironment::signature() const
{
    QString text;
    // Written in list order, so the same names in another order give another text.
    for (const auto& [name, type] : variables)
        text += QStringLiteral("v %1 %2\n").arg(name.toLower()).arg(int(type));
    for (const ScriptDeclaration& function : functions) {
        text += QStringLiteral("f %1 %2").arg(function.name.toLower()).arg(function.resultType ? int(*function.resultType) : -1);
        for (const ScriptParameter& parameter : function.parameters)
            text += QStringLiteral(" %1%2%3").arg(int(parameter.type)).arg(parameter.byReference ? "v" : "")
                        .arg(parameter.defaultValue ? QStringLiteral("=") + parameter.defaultValue->debugText() : QString());
        text += u'\n';
    }
    for (const QString& object : objects)
        text += QStringLiteral("o %1\n").arg(object.toLower());
    return text;
}

// Defined here because the unique_ptr members need the complete ScriptStatement to destroy it.
ScriptProgram::ScriptProgram() = default;
ScriptProgram::~ScriptProgram() = default;

// Returns -1 for an unknown name; among duplicates the lowest index wins.
int ScriptProgram::globalIndex(const QString& name) const
{
    for (int i = 0; i < int(globals.size()); ++i) {
        if (globals[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
