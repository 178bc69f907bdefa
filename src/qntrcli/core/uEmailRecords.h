#pragma once

#include "common/Variant.h"

#include <QChar>
#include <QString>

class TClientDataSet;

// One mail-server row.
struct TEmailConfig
{
    QString HOST;
    int PORT = 0;
    QString MAIL; // the sending account
    QString PASSWORD;
    QString NAME; // sender name
    QString REPLYMAIL;
    int CONNECTTIMEOUT = 0;
    int READTIMEOUT = 0;
};

// One mail-template row; ASUNTO and CUERPO may hold tags "<FIELD>".
struct TEmailTpl
{
    int MAIL_TPL_ID = 0;
    QString ASUNTO;
    QString CUERPO;
    QString MAIL_CC;
    QString MAIL_CCO;
};

// The address checks and template tags of the files library, for the
// report module below it. The files library installs them at start.
class IMailServices
{
public:
    virtual ~IMailServices() = default;
    virtual Variant EmailConfigToVariant(const TEmailConfig& Config) = 0;
    virtual bool ValidateAddressList(const QString& List, QChar Delimiter, bool ShowMessage) = 0;
    virtual Variant AddressListToVariant(const QString& List, QChar Delimiter) = 0;
    virtual bool ValidateTemplateTags(const QString& Text, const TClientDataSet& DataSet, const QString& MsgBadTag,
                                      const QString& MsgUnknownTag, const QString& MsgEmpty) = 0;
    virtual QString FillTemplate(const QString& Text, const TClientDataSet& DataSet) = 0;
};

// Raises when the program installed none.
IMailServices& MailServices();
// Returns the services replaced.
IMailServices* SetMailServices(IMailServices* Services);
