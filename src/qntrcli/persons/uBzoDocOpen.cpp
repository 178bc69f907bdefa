/*
 * Opens the document in the current row of a list, after making sure the row holds compressed
 * content. The kind is checked first; a row not yet compressed goes through a server call and a
 * reload of the list, and TDoc then reads the extension and content through a temporary data
 * source.
 */
#include "qntrcli/persons/uBzoDocOpen.h"

#include "common/CliError.h"
#include "common/CompresionFunciones.h"
#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/Field.h"
#include "qntrcli/core/uDoc.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/persons/PersonsModules.h"

namespace BzoDocOpenUnit {

constexpr int DocumentKind = 1;
constexpr int PictureKind = 2;

} // namespace BzoDocOpenUnit

bool IsOpenableDocumentKind(const Variant& ParentId)
{
    using namespace BzoDocOpenUnit;
    if (ParentId.isEmptyOrNull())
        return false;
    const int kind = ParentId.toInt();
    return kind == DocumentKind || kind == PictureKind;
}

void OpenBzoDocument(TClientDataSet& Documents)
{
    using namespace BzoDocOpenUnit;
    if (!Documents.Active() || Documents.FieldByName(u"DOC_FILE_ID"_qs)->IsNull())
        return;
    if (!IsOpenableDocumentKind(Documents.FieldByName(u"PARENT_ID"_qs)->AsVariant()))
        RaiseCliError(u"Solo se pueden abrir documentos e imágenes; el tipo \"%1\" no es ninguno de ellos."_qs.arg(
            Documents.FieldByName(u"FILETIPO"_qs)->AsString()));
    // Any value other than "S" counts as not compressed.
    if (Documents.FieldByName(u"IS_COMPRESSED"_qs)->AsString() != u"S"_qs) {
        // The id is kept because closing the list loses the current row; Locate uses it to return
        // to the same document after the reload.
        const int document = Documents.FieldByName(u"DOC_FILE_ID"_qs)->AsInteger();
        PersonsModules::MDG().CompressBzoDoc(document);
        Documents.Close();
        Documents.Open();
        // The row may have been deleted by someone else in the meantime.
        if (!Documents.Locate(u"DOC_FILE_ID"_qs, document))
            RaiseCliError(u"El documento %1 ya no existe."_qs.arg(document));
        if (Documents.FieldByName(u"PARENT_ID"_qs)->AsInteger() == PictureKind) {
            // The preview only: the list is never applied.
            Documents.Edit();
            Documents.FieldByName(u"IMAGEN"_qs)->SetAsBytes(
                TCompresionFunciones::Descomprimir(Documents.FieldByName(u"DOCUMENTO"_qs)->AsBytes()));
            Documents.Post();
            // Folds the preview edit into the base data, so the list does not report it as a
            // pending change.
            Documents.MergeChangeLog();
        }
    }
    TDataSource source;
    source.SetDataSet(&Documents);
    TDoc::OpenBlob(u"EXTENSION"_qs, u"DOCUMENTO"_qs, &source);
}
