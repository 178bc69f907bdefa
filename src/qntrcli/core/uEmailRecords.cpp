/*
 * Holds the one pointer to the mail services: SetMailServices swaps it without taking ownership,
 * and MailServices raises while it is null.
 */
#include "qntrcli/core/uEmailRecords.h"

#include "common/Exceptions.h"

#include <utility>

namespace EmailRecordsUnit {

IMailServices* Installed = nullptr;

} // namespace EmailRecordsUnit

IMailServices& MailServices()
{
    if (!EmailRecordsUnit::Installed)
        throw Exception(u"El envío de comprobantes por correo no está disponible."_qs);
    return *EmailRecordsUnit::Installed;
}

IMailServices* SetMailServices(IMailServices* Services)
{
    return std::exchange(EmailRecordsUnit::Installed, Services);
}
