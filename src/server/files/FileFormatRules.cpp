/*
 * Goes through the ARCH_ID values that SavedMasterKeys gives for the save, counts section rows
 * already in the database and throws at the first format that breaks a rule.
 */
#include "server/files/FileFormatRules.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ProviderDecl.h"
#include "server/credit/SavedMasterKeys.h"

void CheckStoredFileFormats(ApplyCompanions& companions)
{
    Database& database = companions.database;
    for (const int format : SavedMasterKeys(companions, u"ARCH_ID")) {
        if (database.scalar(u"SELECT COUNT(*) FROM ARCH_SEC WHERE ARCH_ID = ?"_qs, {format}).toInt() == 0)
            throw Exception(u"El registro de detalle está vacío. Debe cargar al menos una Sección."_qs);
        // The two positions are compared as text: '1,10' in both is refused, while '1,10' against
        // '11,22' passes. A section with an empty or NULL search position is not counted.
        if (database
                .scalar(u"SELECT COUNT(*) FROM ARCH_SEC WHERE ARCH_ID = ? AND SEARCH_FIELD_POS <> '' "
                        "AND SEARCH_FIELD_POS = MONTO_IMPUT_POS"_qs,
                        {format})
                .toInt()
            > 0)
            throw Exception(u"La posición del campo de búsqueda es igual a la del Monto Imput."_qs);
    }
}
