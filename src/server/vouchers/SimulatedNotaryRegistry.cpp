/*
 * Checks a legalization and stamps it as notified, all inside one write transaction. Notify locks
 * the row, reads it with its voucher, goes through the refusals and only then writes the send date
 * and the hash. A filled FEC_ENVIO is what marks a legalization as already notified. The refused
 * series are shared by the process behind a mutex and kept trimmed and in upper case, the form
 * Notify gives the series it reads.
 */
#include "server/vouchers/SimulatedNotaryRegistry.h"

#include "common/DateTime.h"
#include "server/Database.h"
#include "server/SqlDialect.h"

#include <QCryptographicHash>
#include <QMutex>
#include <QSqlQuery>

namespace SimulatedNotaryRegistryDetail {

QMutex& lock()
{
    static QMutex mutex;
    return mutex;
}

// To be touched only while lock() is held; callers outside get a copy through RefusedSeries.
QStringList& refused()
{
    static QStringList series;
    return series;
}

} // namespace SimulatedNotaryRegistryDetail

void SimulatedNotaryRegistry::SetRefusedSeries(const QStringList& series)
{
    using namespace SimulatedNotaryRegistryDetail;
    QStringList cleaned;
    for (const QString& one : series)
        if (!one.trimmed().isEmpty())
            cleaned.append(one.trimmed().toUpper());
    const QMutexLocker guard(&lock());
    refused() = cleaned;
}

QStringList SimulatedNotaryRegistry::RefusedSeries()
{
    using namespace SimulatedNotaryRegistryDetail;
    const QMutexLocker guard(&lock());
    return refused();
}

// A return inside the lambda leaves only the lambda, so each refusal ends the transaction normally
// with its message set and accepted still false.
SimulatedNotaryRegistry::Reply SimulatedNotaryRegistry::Notify(Database& database, qint64 cbteId)
{
    Reply reply;
    database.writeTransaction([&] {
        bool found = false;
        bool live = false;
        QString series, sent, received;
        // Locked: two clerks notifying one legalization stamp it once.
        database.exec(u"UPDATE CBTE_LEGAL SET CBTE_ID = CBTE_ID WHERE CBTE_ID = ?"_qs, {cbteId});
        database.select(u"SELECT L.LEG_SERIE, L.FEC_ENVIO, C.CBTE_EST_ID, L.FEC_ANUL, L.LEG_CLAVE, L.DOC_SERIE, "
                        "L.DOC_NRO, L.NRO_MATRICULA, L.NRO_REGISTRO, L.COD_ACTO, C.FEC_EMISION, C.ID "
                        "FROM CBTE_LEGAL L JOIN CBTES C ON C.CBTE_ID = L.CBTE_ID WHERE L.CBTE_ID = ?"_qs,
                        {cbteId}, [&](const QSqlQuery& row) {
                            found = true;
                            series = row.value(0).toString().trimmed().toUpper();
                            sent = row.value(1).isNull() ? QString() : row.value(1).toString();
                            // Both conditions are needed: a voucher state above 0 and no annulment
                            // date on the legalization itself.
                            live = row.value(2).toInt() > 0 && row.value(3).isNull();
                            // The text to be hashed: the voucher's key, then columns 4 to 11 of
                            // the select, joined by bars. A null becomes an empty part, so the
                            // others keep their place. Reordering the select would change the hash
                            // of the same legalization.
                            QStringList parts{QString::number(cbteId)};
                            for (int i = 4; i < 12; ++i)
                                parts.append(row.value(i).toString().trimmed());
                            received = parts.join(u'|');
                        });
        // Tested first, because with no row read live is false too and the annulled message would
        // be wrong.
        if (!found) {
            reply.message = u"Registro de prueba: el comprobante %1 no es una legalización."_qs.arg(cbteId);
            return;
        }
        if (!live) {
            reply.message = u"Registro de prueba: la legalización está anulada."_qs;
            return;
        }
        if (!sent.isEmpty()) {
            reply.message = u"Registro de prueba: la legalización ya fue notificada el %1."_qs.arg(sent.left(16));
            return;
        }
        if (RefusedSeries().contains(series)) {
            reply.message = u"Registro de prueba: la serie %1 no es aceptada."_qs.arg(series);
            return;
        }
        // SHA-256 over the UTF-8 bytes, written as 64 hexadecimal digits.
        const QString hash =
            QString::fromLatin1(QCryptographicHash::hash(received.toUtf8(), QCryptographicHash::Sha256).toHex());
        // Filling FEC_ENVIO is what makes a later call stop at the already notified check.
        database.exec(u"UPDATE CBTE_LEGAL SET FEC_ENVIO = ?, HASH_ID = ? WHERE CBTE_ID = ?"_qs,
                      {SqlDialect::dateTimeText(TDateTime::now()), hash, cbteId});
        reply.accepted = true;
        reply.message = u"Registro de prueba: aceptada con hash %1."_qs.arg(hash);
    });
    return reply;
}
