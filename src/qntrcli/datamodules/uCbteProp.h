#pragma once

#include "common/Variant.h"

#include <QHash>
#include <QString>

// The properties of one voucher definition, PROP_NAME to VALOR as the server
// sent them. Names are case-insensitive and looked up by hash: the entry
// dialogs read dozens of them for every voucher.
class TCbteProp
{
public:
    TCbteProp() = default;
    // Reads the definition's rows from the objects module (owner kind 6).
    explicit TCbteProp(int CbteDefID);

    // Adds the PROP_NAME and VALOR rows in order; a later row of a name
    // replaces the earlier value.
    void LoadFromPacket(const Variant& Packet);
    void SetValue(const QString& Name, const Variant& Value);
    // Unassigned when the definition has no such property.
    Variant GetValue(const QString& Name) const;
    int Count() const { return int(m_values.size()); }

    // True only for the one-letter text "S".
    bool GetFlag(const QString& Name) const;
    // Default when absent, empty or not an integer.
    int GetInteger(const QString& Name, int Default) const;
    // Empty when absent.
    QString GetText(const QString& Name) const;

    bool UsaTalonario() const { return GetFlag(QStringLiteral("USA_TALONARIO")); }
    bool GenObligacion() const { return GetFlag(QStringLiteral("GEN_OBLIGACION")); }
    bool TieneValores() const { return GetFlag(QStringLiteral("TIENE_VALORES")); }
    bool CtaRequired() const { return GetFlag(QStringLiteral("CTA_REQUIRED")); }
    bool GeneraAsiento() const { return GetFlag(QStringLiteral("GENERA_ASIENTO")); }
    int CondVtaID() const { return GetInteger(QStringLiteral("COND_VTA_ID"), -1); }
    int CbteEstID() const { return GetInteger(QStringLiteral("CBTE_EST_ID"), 1); }
    int CtaTipoDefID() const { return GetInteger(QStringLiteral("CTATIPO_DEF_ID"), -1); }
    int CtaCajeroID() const { return GetInteger(QStringLiteral("CTA_CAJERO_ID"), -1); }
    int CDefCuotaID() const { return GetInteger(QStringLiteral("CDEF_CUOTA_ID"), -1); }
    int SmartBarOpt() const { return GetInteger(QStringLiteral("SMART_BAR_OPT"), -1); }
    // Null when the definition names no operation.
    Variant CtaMovOperID() const;
    // Only "N" refuses a partial imputation; absent or anything else allows it.
    bool RefusesImputParcial() const { return GetText(QStringLiteral("IMPUT_PARCIAL")) == u"N"; }

private:
    static QString key(const QString& Name) { return Name.toUpper(); }

    QHash<QString, Variant> m_values;
};
