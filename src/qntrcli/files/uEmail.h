#pragma once

#include "common/Variant.h"
#include "qntrcli/core/uEmailRecords.h"

#include <QChar>
#include <QString>
#include <QStringList>

class TClientDataSet;

void ClearEmailConfig(TEmailConfig& Config);
void ClearEmailTpl(TEmailTpl& Tpl);
// Appends the eight values of the row, in the order the server's mail call
// reads them; an unassigned V becomes an array of 8.
void EmailConfigToVariant(const TEmailConfig& Config, Variant& V);

bool IsValidEmail(const QString& Address);
// Letters, digits, "-", "." and "_" only; an empty text passes.
bool IsEmailChars(const QString& Text);

// The text strictly between the first Open and the first Close of Text;
// empty when Text has no Open or a Close comes first.
QString ExtractTagName(const QString& Open, const QString& Close, const QString& Text);
// Every Open + Tag + Close gets "!" for its two marks, so that the next
// search for Open moves on.
QString MaskTemplateTag(const QString& Text, const QString& Tag, const QString& Open, const QString& Close);

// Address checks and template tags; never instantiated.
class TEmail
{
public:
    TEmail() = delete;

    // The entries of an address list as a delimited text: entries end at the
    // delimiter or at white space, a quoted entry runs to its closing quote,
    // two delimiters in a row or one at either end give an empty entry.
    static QStringList SplitAddressList(const QString& List, QChar Delimiter);
    // False at the first entry that is not a valid address (an empty entry
    // included), shown in an error box when ShowMessage; an empty list passes.
    static bool ValidateAddressList(const QString& List, QChar Delimiter, bool ShowMessage);
    // Unassigned for a blank list, else an array of its non-blank entries.
    static Variant AddressListToVariant(const QString& List, QChar Delimiter);
    // Every tag of Text must name a field of DataSet (without regard to
    // case). Shows at most one warning (a blank message shows none).
    static bool ValidateTemplateTags(const QString& Text, const TClientDataSet& DataSet, const QString& MsgBadTag,
                                     const QString& MsgUnknownTag, const QString& MsgEmpty);
    // Text with each tag replaced by the current row's value of its field
    // (five blanks for Null); an unknown field raises. Inserted values are
    // not scanned again, so a value holding "<" is kept as it is.
    static QString FillTemplate(const QString& Text, const TClientDataSet& DataSet);
};
