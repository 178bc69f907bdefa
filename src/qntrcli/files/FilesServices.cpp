/*
 * Lets code in the core reach the document dialog and the mail helpers through interfaces, without
 * including their headers. Two small adapter classes forward each call unchanged to static or free
 * functions, and RegisterFilesServices hands them over and registers the import wizard. It must
 * run before the services are first used.
 */
#include "qntrcli/files/FilesServices.h"

#include "qntrcli/core/uBzoDocumentServices.h"
#include "qntrcli/files/uBzoDocumento.h"
#include "qntrcli/files/uEmail.h"
#include "qntrcli/files/uPersonasImportWzd.h"
#include "qntrcli/core/uWindowClasses.h"

namespace FilesServicesUnit {

class BzoDocumentServices final : public IBzoDocumentServices
{
public:
    int InsertDoc(int BzoID, int OwnerID, const QString& OwnerName, bool ContinueInsert) override
    {
        return TdlgBzoDocumento::InsertDoc(BzoID, OwnerID, OwnerName, ContinueInsert);
    }
    int EditDoc(int DocFileID, const QString& OwnerName) override
    {
        return TdlgBzoDocumento::EditDoc(DocFileID, OwnerName);
    }
};

// The address and tag checks the report module's voucher mail runs.
class MailServices final : public IMailServices
{
public:
    // Turns the function's output parameter into a return value. The leading colons are needed:
    // without them the name would resolve to this method and not to the free function.
    Variant EmailConfigToVariant(const TEmailConfig& Config) override
    {
        Variant result;
        ::EmailConfigToVariant(Config, result);
        return result;
    }
    bool ValidateAddressList(const QString& List, QChar Delimiter, bool ShowMessage) override
    {
        return TEmail::ValidateAddressList(List, Delimiter, ShowMessage);
    }
    Variant AddressListToVariant(const QString& List, QChar Delimiter) override
    {
        return TEmail::AddressListToVariant(List, Delimiter);
    }
    bool ValidateTemplateTags(const QString& Text, const TClientDataSet& DataSet, const QString& MsgBadTag,
                              const QString& MsgUnknownTag, const QString& MsgEmpty) override
    {
        return TEmail::ValidateTemplateTags(Text, DataSet, MsgBadTag, MsgUnknownTag, MsgEmpty);
    }
    QString FillTemplate(const QString& Text, const TClientDataSet& DataSet) override
    {
        return TEmail::FillTemplate(Text, DataSet);
    }
};

} // namespace FilesServicesUnit

void RegisterFilesServices()
{
    // The setters receive plain pointers, so the adapters are static and outlive this function; a
    // second call hands over the same objects.
    static FilesServicesUnit::BzoDocumentServices services;
    SetBzoDocumentServices(&services);
    static FilesServicesUnit::MailServices mail;
    SetMailServices(&mail);
    RegisterWindowClass<TdlgPersonasImportWzd>();
}
