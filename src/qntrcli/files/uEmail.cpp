/*
 * Checks e-mail address lists and fills the field tags of mail templates. SplitAddressList feeds
 * both address paths: ValidateAddressList puts its entries through IsValidEmail, and
 * AddressListToVariant packs the non-blank ones. For templates, ValidateTemplateTags walks a
 * masked copy tag by tag and stops at the first bad one, while FillTemplate finds tags with the
 * same ExtractTagName and puts in the current row's values. FillTemplate gives no warning of its
 * own and raises on a bad tag, so it expects a text that has already passed validation.
 */
#include "qntrcli/files/uEmail.h"

#include "common/FormatStrings.h"
#include "common/VarToolBox.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "vcl/MessageDialogs.h"

void ClearEmailConfig(TEmailConfig& Config)
{
    Config = TEmailConfig();
}

void ClearEmailTpl(TEmailTpl& Tpl)
{
    Tpl = TEmailTpl();
}

void EmailConfigToVariant(const TEmailConfig& Config, Variant& V)
{
    VarArrayAppend(V, Variant(Config.HOST));
    VarArrayAppend(V, Variant(Config.PORT));
    VarArrayAppend(V, Variant(Config.MAIL));
    VarArrayAppend(V, Variant(Config.PASSWORD));
    VarArrayAppend(V, Variant(Config.NAME));
    VarArrayAppend(V, Variant(Config.REPLYMAIL));
    VarArrayAppend(V, Variant(Config.CONNECTTIMEOUT));
    VarArrayAppend(V, Variant(Config.READTIMEOUT));
}

bool IsEmailChars(const QString& Text)
{
    for (const QChar c : Text) {
        const bool allowed = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')
                             || c == u'-' || c == u'.' || c == u'_';
        if (!allowed)
            return false;
    }
    return true;
}

bool IsValidEmail(const QString& Address)
{
    // The split is at the first "@"; a second one falls into the domain and fails IsEmailChars
    // there.
    const qsizetype at = Address.indexOf(u'@');
    if (at < 0)
        return false;
    const QString local = Address.left(at);
    const QString domain = Address.mid(at + 1);
    if (Address.contains(u".."))
        return false;
    // The length test also keeps front(), back() and at(size - 2) below from reading outside a
    // short text. The shortest domain let through has four characters, as in "a.co".
    if (domain.size() < 4 || !domain.contains(u'.'))
        return false;
    // A top-level part of one letter is refused too.
    if (domain.front() == u'.' || domain.back() == u'.' || domain.at(domain.size() - 2) == u'.')
        return false;
    return IsEmailChars(local) && IsEmailChars(domain);
}

QString ExtractTagName(const QString& Open, const QString& Close, const QString& Text)
{
    const qsizetype p1 = Text.indexOf(Open);
    if (p1 < 0)
        return QString();
    const qsizetype p2 = Text.indexOf(Close);
    // A missing Close is covered too, since p2 is then -1. In "a>b<c>" the first Close is at 1 and
    // the first Open at 3, so the result is empty although a full pair follows.
    if (p1 >= p2)
        return QString();
    return Text.mid(p1 + Open.size(), p2 - p1 - Open.size());
}

QString MaskTemplateTag(const QString& Text, const QString& Tag, const QString& Open, const QString& Close)
{
    const QString mask = QString(Open.size(), u'!');
    QString masked = Text;
    // All places with the same spelling are masked at once, so a tag used several times is looked
    // up only once.
    masked.replace(Open + Tag + Close, mask + Tag + QString(Close.size(), u'!'));
    return masked;
}

QStringList TEmail::SplitAddressList(const QString& List, QChar Delimiter)
{
    QStringList entries;
    const qsizetype n = List.size();
    // Blank means any character up to the space, so tabs and line breaks separate entries as well.
    // The bounds test lets the loops below run up to the end of the list.
    auto isBlank = [&](qsizetype i) { return i < n && List.at(i) <= u' '; };
    qsizetype p = 0;
    while (isBlank(p))
        ++p;
    while (p < n) {
        QString entry;
        if (List.at(p) == u'"') {
            ++p;
            while (p < n) {
                if (List.at(p) == u'"') {
                    // Inside quotes a doubled quote stands for one quote character: "a""b" is read
                    // as a"b. A single one closes the entry.
                    if (p + 1 < n && List.at(p + 1) == u'"') {
                        entry += u'"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                entry += List.at(p++);
            }
        } else {
            // When p already stands on a delimiter nothing is collected and an empty entry is
            // stored, which is how "a;;b" gives three entries.
            const qsizetype start = p;
            while (p < n && List.at(p) > u' ' && List.at(p) != Delimiter)
                ++p;
            entry = List.mid(start, p - start);
        }
        entries.append(entry);
        while (isBlank(p))
            ++p;
        if (p < n && List.at(p) == Delimiter) {
            // With the delimiter as the very last character the outer loop ends before it could
            // store what follows, so the empty entry is added here: "a;" gives "a" and an empty
            // one.
            if (p + 1 == n)
                entries.append(QString());
            do
                ++p;
            while (isBlank(p));
        }
    }
    return entries;
}

bool TEmail::ValidateAddressList(const QString& List, QChar Delimiter, bool ShowMessage)
{
    for (const QString& entry : SplitAddressList(List, Delimiter)) {
        if (!IsValidEmail(entry)) {
            if (ShowMessage)
                MsgError(QStringLiteral("E-mail inválido:\r\n - ") + entry);
            return false;
        }
    }
    return true;
}

Variant TEmail::AddressListToVariant(const QString& List, QChar Delimiter)
{
    Variant result;
    if (List.trimmed().isEmpty())
        return result;
    for (const QString& entry : SplitAddressList(List, Delimiter)) {
        // A list made of delimiters alone appends nothing and returns the result still unassigned.
        if (!entry.trimmed().isEmpty())
            VarArrayAppend(result, Variant(entry));
    }
    return result;
}

bool TEmail::ValidateTemplateTags(const QString& Text, const TClientDataSet& DataSet, const QString& MsgBadTag,
                                  const QString& MsgUnknownTag, const QString& MsgEmpty)
{
    auto warn = [](const QString& message) {
        if (!message.trimmed().isEmpty())
            MsgWarning(message);
    };
    QString t = Text.trimmed();
    if (t.isEmpty()) {
        warn(MsgEmpty);
        return false;
    }
    while (t.contains(u'<')) {
        const QString tag = ExtractTagName(QStringLiteral("<"), QStringLiteral(">"), t);
        // An empty tag means "<>", a "<" that is never closed, or a ">" standing before the first
        // "<".
        if (tag.isEmpty()) {
            warn(MsgBadTag);
            return false;
        }
        if (!DataSet.FindField(tag)) {
            warn(MsgUnknownTag + tag);
            return false;
        }
        // The tag was cut from t itself, so at least the "<" just found is masked in each round
        // and the loop comes to an end.
        t = MaskTemplateTag(t, tag, QStringLiteral("<"), QStringLiteral(">"));
    }
    return true;
}

namespace EmailUnit {

// A member reads an amount as money: "457.436,00", never "457436".
QString mailText(const TField& field)
{
    switch (field.DataType()) {
    case ftCurrency:
    case ftBCD:
        return FormatCurr(QStringLiteral("#,##0.00"), field.AsCurrency());
    default:
        return field.AsString();
    }
}

} // namespace EmailUnit

QString TEmail::FillTemplate(const QString& Text, const TClientDataSet& DataSet)
{
    using EmailUnit::mailText;
    // The text is consumed left to right and filled values go straight to the
    // result: a value holding "<" is never taken for a tag.
    QString filled;
    QString rest = Text;
    while (rest.contains(u'<')) {
        const QString tag = ExtractTagName(QStringLiteral("<"), QStringLiteral(">"), rest);
        // The pointer is used untested because FieldByName raises for an unknown name; the empty
        // tag of an unclosed "<" takes that way out too.
        const TField* field = DataSet.FieldByName(tag);
        const QString value = field->IsNull() ? QStringLiteral("     ") : mailText(*field);
        const qsizetype open = rest.indexOf(u'<');
        filled += rest.left(open);
        filled += value;
        // The 2 stands for the two marks: in "Hola <NOMBRE>," open is 5 and the tag has 6
        // characters, so the rest starts at 13, the comma.
        rest = rest.mid(open + tag.size() + 2);
    }
    return filled + rest;
}
