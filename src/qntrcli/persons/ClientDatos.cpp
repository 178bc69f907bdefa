/*
 * Builds a client's one-line summary and multi-line hint from two datasets of the data module:
 * first the person's default address, then the client's row. Each dataset is opened by key, read
 * and closed again by a scope guard, also when reading raises. The address block ends before the
 * client is opened, so the two are not open together here.
 */
#include "qntrcli/persons/ClientDatos.h"

#include "common/qnUtils.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDO.h"

#include <QScopeGuard>
#include <QStringList>

TClienteDatos GetClienteDatos(int CliID, int PerID)
{
    TMDO& objects = *TCustomDM::Find<TMDO>();
    QString address = QStringLiteral("S/D");
    {
        objects.OpenPerDomDefecto(PerID);
        const auto close = qScopeGuard([&objects] { objects.ClosePerDom(); });
        const TClientDataSet& dom = *objects.tbPerDom;
        if (dom.Active() && !dom.IsEmpty())
            address = dom.FieldByName(QStringLiteral("FullDom"))->AsString();
    }
    objects.OpenCliente(CliID);
    const auto close = qScopeGuard([&objects] { objects.tbCliente->Close(); });
    const TClientDataSet& client = *objects.tbCliente;
    const auto text = [&client](const char* name) {
        // A column the row lacks gives null here and becomes empty text.
        const TField* field = client.FindField(QString::fromLatin1(name));
        return field ? field->AsString() : QString();
    };
    QString phone = text("NRO_TEL");
    // A number made only of blanks counts as missing too.
    if (phone.trimmed().isEmpty())
        phone = QStringLiteral("S/D");
    const QString cuit = FormatCUIT(text("CUIT"));
    QStringList hint{QStringLiteral("C.U.I.T.: %1").arg(cuit), QStringLiteral("IVA: %1").arg(text("IVA_CLASIF"))};
    if (ParamSys().IIBB_PercepEnabled)
        hint.append(QStringLiteral("IIBB: %1").arg(text("IB_TIPO_DESCR")));
    hint << QStringLiteral("Dom.: %1").arg(address) << QStringLiteral("Zona: %1").arg(text("ZONA"))
         << QStringLiteral("Tel.: %1").arg(phone) << QStringLiteral("Categ.: %1").arg(text("PLAN"));
    // The three-argument arg fills the markers in one pass, so a "%3" inside an address stays as
    // typed. toInt gives 0 for empty or non-numeric text, the same as the struct's default.
    return {QStringLiteral("CUIT: %1  Dom.: %2  Tel.: %3").arg(cuit, address, phone), hint.join(QStringLiteral("\r\n")),
            text("PER_TIPO_ID").toInt()};
}
