#pragma once

#include "server/ServerModule.h"

#include <QList>
#include <QString>
#include <QStringList>

// A numbered call of rdmMDS. scriptDeclaration is what stored formulas see of
// it (empty for the calls no script reaches); a call whose tables belong to
// a subsystem not built yet has no method and is not answered.
struct RdmMDSCall
{
    int number;
    QString name;
    QStringList arguments; // the session id first
    QString scriptDeclaration;
    Variant (*method)(CallContext&) = nullptr;
    WriteRight right = {};
};

// The script and file-definition module: stored functions and the objects
// published to them, stored queries, file definitions with their sections
// and the files of an agreement or a bank account, the formulas of credit-line
// articles, the preview of a services import; and the calls stored formulas
// make, which run stored SQL through the read-only runner.
class RdmMDS : public ServerModule
{
public:
    RdmMDS();

    // Every call of the module, answered or not, in number order.
    static const QList<RdmMDSCall>& Calls();

    // The value ParamInt takes when the formula passes no parameter.
    static constexpr int NoParamInt = -999;

private:
    static Variant GetSqlAsInteger(CallContext& context);
    static Variant GetSqlAsCurrency(CallContext& context);
};
