/*
 * Declares the provider for the documents of one object, with a size check hooked in before a
 * record is updated.
 */
#include "server/core/BzoDocumentsProvider.h"

#include "server/ProviderColumns.h"
#include "server/core/DocumentSizeLimit.h"
#include "server/core/GeneralCatalogsSchema.h"

std::shared_ptr<ProviderDecl> BzoDocumentsProvider()
{
    // The left join keeps documents whose FILE_TIPO_ID is null or matches no type; an inner join
    // would hide them.
    return ProviderBuilder(u"prBzoDocumentos", Tables::BzoDocFiles(), u"d")
        .take({u"DOC_FILE_ID", u"BZO_ID", u"ID", u"DOCUMENTO", u"DESCRIPCION", u"FILE_TIPO_ID", u"IS_COMPRESSED",
               u"EXTENSION", u"FEC_BAJA"})
        .join(u"LEFT JOIN FILE_TIPOS t ON t.FILE_TIPO_ID = d.FILE_TIPO_ID")
        .show(Tables::FileTipos(), u"t", {u"FILETIPO", u"PARENT_ID"})
        .clientOnly(u"IMAGEN", u"NULL", ftBlob)
        .where(u"d.BZO_ID = :BZO_ID AND d.ID = :ID")
        .param(u"BZO_ID")
        .param(u"ID")
        .beforeUpdateRecord(DocumentSizeLimit::CheckRow)
        .build();
}
