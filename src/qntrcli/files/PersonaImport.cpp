/*
 * Turns each sheet row into pending dataset rows and sends them to the server together.
 * BeforeImport loads the valid ids; ImportRecord then fills the person, its contacts and the
 * client or provider with its account, in that order, because the later rows copy keys from the
 * earlier ones. A failed check throws, which leaves the row unsent, and HandleRecordError logs its
 * message. The datasets are those of the persons module, not the importer's own, so they are
 * closed after each row. Entidad, GenCtaCte and CtrlCuit are read as the rows go by and must be
 * set before the import starts.
 */
#include "qntrcli/files/PersonaImport.h"

#include "common/CliError.h"
#include "common/Conversions.h"
#include "common/Variables.h"
#include "common/qnUtils.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/PersonsModules.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

namespace PersonaImportUnit {

TField* field(TClientDataSet& DataSet, const char* Name) { return DataSet.FieldByName(QString::fromLatin1(Name)); }

QString text(const TVariables& Rec, const char* Column) { return Rec.GetValue(QString::fromLatin1(Column)).toString(); }

// A value counts as given when it is not the empty string.
bool given(const TVariables& Rec, const char* Column) { return !text(Rec, Column).isEmpty(); }

// A text cell is trimmed and parsed, so " 12 " gives 12; a cell that already holds a number is
// converted directly.
int integer(const TVariables& Rec, const char* Column)
{
    const Variant value = Rec.GetValue(QString::fromLatin1(Column));
    return value.isString() ? StrToInt(value.toString().trimmed()) : value.toInt();
}

// The same rule as integer() in 64 bits, for document numbers: 3000000000 would not fit an int.
qint64 largeInteger(const TVariables& Rec, const char* Column)
{
    const Variant value = Rec.GetValue(QString::fromLatin1(Column));
    return value.isString() ? StrToInt64(value.toString().trimmed()) : value.toInt64();
}

// A day number (the sheet's date serial). A sheet's cell formatted as a date
// reaches us as the date's text, which is taken too.
TDateTime dayNumber(const TVariables& Rec, const char* Column)
{
    const Variant value = Rec.GetValue(QString::fromLatin1(Column));
    if (!value.isString())
        return value.toDateTime();
    const QString cell = value.toString().trimmed();
    long double serial = 0;
    // A number is tried before a date, so the text "45000" is taken as day 45000, and only text
    // that is not a number goes to StrToDate.
    if (TryStrToFloat(cell, serial))
        return TDateTime(double(serial));
    return StrToDate(cell);
}

// Reopens the dataset with its key parameter at -1 instead of a real id, ready for the Insert that
// the callers do next. The close comes first so that the open runs with the new parameter.
void reopenNew(TFBClientDataSet& DataSet, const QString& Key)
{
    DataSet.Close();
    DataSet.Params().ParamByName(Key).SetAsInteger(-1);
    DataSet.Open();
}

// A lookup list whose ids a column must name.
struct LookupList
{
    const char16_t* list;
    const char16_t* key;
};

// loadLookups files each list's ids under the name given here. A name passed to listed() must
// appear in this table: an unknown one yields an empty set, and every id would be refused.
constexpr LookupList Lookups[] = {
    {u"tbPaises", u"PAIS_ID"},           {u"tbSexo", u"SEXO_ID"},
    {u"tbIvaClasif", u"IVA_CLASIF_ID"},  {u"tbDocTipo", u"DOC_TIPO_ID"},
    {u"tbEstCivil", u"EST_CIVIL_ID"},    {u"tbDomClasif", u"DOM_CLASIF_ID"},
    {u"tbTelClasif", u"TEL_CLASIF_ID"},  {u"tbMailClasif", u"MAIL_CLASIF_ID"},
    {u"tbZonas", u"ZONA_ID"},            {u"tbPlanes", u"PLAN_ID"},
};

// The columns of one address and the messages for its bad values. importContacts walks the table
// below, so another address takes an entry there and its columns in ColumnNames().
struct AddressColumns
{
    const char* text;
    const char* locality;
    const char* kind;
    bool isDefault;
    const char16_t* badKind;
    const char16_t* badLocality;
};

constexpr AddressColumns Addresses[] = {
    {"DOMICILIO", "LOC_ID", "DOM_CLASIF_ID", true, u"La clasificación de domicilio [DOM_CLASIF_ID] no es válida.",
     u"La localidad del domicilio [LOC_ID] no es válida."},
    {"DOMICILIO_2", "LOC_ID_2", "DOM_CLASIF_ID_2", false,
     u"La clasificación del domicilio alternativo [DOM_CLASIF_ID_2] no es válida.",
     u"La localidad del domicilio alternativo [LOC_ID_2] no es válida."},
};

// The same arrangement for telephones, which have no locality to check.
struct PhoneColumns
{
    const char* text;
    const char* kind;
    bool isDefault;
    const char16_t* badKind;
};

constexpr PhoneColumns Phones[] = {
    {"NRO_TEL", "TEL_CLASIF_ID", true, u"La clasificación del teléfono [TEL_CLASIF_ID] no es válida."},
    {"NRO_TEL_2", "TEL_CLASIF_ID_2", false, u"La clasificación del teléfono alternativo [TEL_CLASIF_ID_2] no es válida."},
};

QString flag(bool on) { return on ? QStringLiteral("S") : QStringLiteral("N"); }

} // namespace PersonaImportUnit

TPersonaImport::TPersonaImport(const QString& FileName)
    : TCustomImport(FileName)
{
}

TPersonaImport::~TPersonaImport()
{
    // Nothing may leave a destructor; without the persons module there is
    // nothing open to close.
    try {
        closeRow();
    } catch (...) {
    }
}

const QStringList& TPersonaImport::ColumnNames()
{
    // The rest of the code reads a record by these names, so a renamed column must change both
    // here and where it is read.
    static const QStringList names{
        u"CATEGORIA"_qs,   u"CODIGO"_qs,        u"RZ_SOC"_qs,      u"NOM_FANTASIA"_qs,  u"DOC_TIPO_ID"_qs,
        u"NRO_DOC"_qs,     u"FEC_NAC"_qs,       u"SEXO_ID"_qs,     u"EST_CIVIL_ID"_qs,  u"IVA_CLASIF_ID"_qs,
        u"PAIS_ID"_qs,     u"WEB"_qs,           u"FEC_ALTA"_qs,    u"FEC_BAJA"_qs,      u"ZONA_ID"_qs,
        u"DOMICILIO"_qs,   u"LOC_ID"_qs,        u"DOM_CLASIF_ID"_qs, u"DOMICILIO_2"_qs, u"LOC_ID_2"_qs,
        u"DOM_CLASIF_ID_2"_qs, u"NRO_TEL"_qs,   u"TEL_CLASIF_ID"_qs, u"NRO_TEL_2"_qs,   u"TEL_CLASIF_ID_2"_qs,
        u"MAIL"_qs,        u"MAIL_CLASIF_ID"_qs};
    return names;
}

QString TPersonaImport::LogFileName() const
{
    const QString file = QFileInfo(Reader->GetFileName()).fileName();
    QString name = QStringLiteral("personasimport.log");
    if (!file.isEmpty()) {
        // Only the last dot counts: "altas.2024.xls" gives "altas.2024.log", and "altas" without a
        // dot gives "altas.log".
        const qsizetype dot = file.lastIndexOf(u'.');
        name = (dot < 0 ? file : file.left(dot)) + QStringLiteral(".log");
    }
    return QDir(UserSession().ProfileDir).filePath(name);
}

void TPersonaImport::BeforeImport()
{
    TCustomImport::BeforeImport();
    // Entidad is a public int that can hold any number, so values other than 1, 2 and 7 are
    // refused here, before the log is cleared and the lists are loaded.
    if (Entidad != EntidadClientes && Entidad != EntidadProveedores && Entidad != EntidadPersonas)
        throw ECliError(QStringLiteral("La entidad seleccionada no es válida."));
    // The log is emptied so that a second run of the same object does not repeat the first run's
    // lines.
    m_log.Clear();
    Reader->SetFieldNames(ColumnNames());
    loadLookups();
}

// Fills the id sets anew for each run. The locality answers are only dropped here, since
// localityExists() fetches them as rows ask for them.
void TPersonaImport::loadLookups()
{
    using namespace PersonaImportUnit;
    TMDL& mdl = PersonsModules::MDL();
    m_lookups.clear();
    m_planClientTypes.clear();
    m_localities.clear();
    for (const LookupList& lookup : Lookups) {
        const QString name = QString::fromUtf16(lookup.list);
        // A list of our own: the shared one may be open filtered for a window.
        TFBClientDataSet list;
        // Only the provider's name comes from the module's list; the rows are fetched into this
        // separate dataset.
        list.SetRemoteServer(&mdl.shcMDL());
        list.SetProviderName(mdl.List(name)->ProviderName());
        list.Open();
        // Creates the list's entry even when it turns out to have no rows. The reference holds
        // during the loop because nothing else is added to m_lookups until the next list.
        QSet<int>& ids = m_lookups[name];
        const TField* key = list.FieldByName(QString::fromUtf16(lookup.key));
        const TField* clientType = list.FindField(QStringLiteral("CLI_TIPO_ID"));
        for (list.First(); !list.Eof(); list.Next()) {
            ids.insert(key->AsInteger());
            // Only plans carry the client type that importClient needs, and the column is tested
            // because FindField, unlike FieldByName, may find nothing.
            if (name == u"tbPlanes"_qs && clientType)
                m_planClientTypes.insert(key->AsInteger(), clientType->AsInteger());
        }
        list.Close();
    }
}

// Callers test the column with given() first, so an empty optional cell is left out rather than
// refused. The set for List must have been loaded by loadLookups().
int TPersonaImport::listed(const TVariables& Rec, const char* Column, const char* List, const QString& Message) const
{
    const int id = PersonaImportUnit::integer(Rec, Column);
    if (!m_lookups.value(QString::fromLatin1(List)).contains(id))
        throw EImportError(Message);
    return id;
}

// Looks in m_localities first and asks the server only for an id not seen in this run. A missing
// locality is remembered as well, so 500 rows with the same wrong LOC_ID cost one query.
bool TPersonaImport::localityExists(int LocID)
{
    const auto known = m_localities.constFind(LocID);
    if (known != m_localities.constEnd())
        return *known;
    TMDO& mdo = PersonsModules::MDO();
    mdo.OpenLocalidad(LocID);
    const bool exists = mdo.tbLocalidad->Active() && !mdo.tbLocalidad->IsEmpty();
    // Closed again at once, since only the answer is needed and the dataset belongs to the module.
    mdo.CloseLocalidad();
    m_localities.insert(LocID, exists);
    return exists;
}

// The steps fill datasets in memory and only save() sends them, so a throw in any step drops the
// whole row, person included. The person must come first, as the contacts and the client or
// provider take their PER_ID from it.
void TPersonaImport::ImportRecord(TVariables& Rec)
{
    TCustomImport::ImportRecord(Rec);
    // A refused row leaves nothing pending for the next one.
    const auto closeAtEnd = qScopeGuard([this] { closeRow(); });
    if (!PersonaImportUnit::given(Rec, "RZ_SOC"))
        throw EImportError(QStringLiteral("La razón social [RZ_SOC] no puede estar vacía."));
    importPerson(Rec);
    importContacts(Rec);
    // With EntidadPersonas neither branch runs, and the row makes no client, provider or account.
    if (Entidad == EntidadClientes)
        importClient(Rec);
    else if (Entidad == EntidadProveedores)
        importProvider(Rec);
    save();
}

// Fills the new person row. Sex and document number are set before the CUIT, which is worked out
// from both, and sex again decides whether a surname is needed. Optional columns that are empty
// leave their fields as Insert made them.
void TPersonaImport::importPerson(const TVariables& Rec)
{
    using namespace PersonaImportUnit;
    TMDP& mdp = PersonsModules::MDP();
    TFBClientDataSet& person = *mdp.tbPersona;
    reopenNew(person, QStringLiteral("PER_ID"));
    person.Insert();
    field(person, "RZ_SOC")->SetAsString(text(Rec, "RZ_SOC"));
    if (given(Rec, "DOC_TIPO_ID"))
        field(person, "DOC_TIPO_ID")
            ->SetAsInteger(listed(Rec, "DOC_TIPO_ID", "tbDocTipo",
                                  QStringLiteral("El tipo de documento [DOC_TIPO_ID] no es válido.")));
    if (given(Rec, "NRO_DOC"))
        field(person, "NRO_DOC")->SetValue(Variant(largeInteger(Rec, "NRO_DOC")));
    if (given(Rec, "SEXO_ID"))
        field(person, "SEXO_ID")->SetAsInteger(listed(Rec, "SEXO_ID", "tbSexo", QStringLiteral("El sexo [SEXO_ID] no es válido.")));
    // Tests the fields rather than the cells, so a value the dataset itself supplied on Insert
    // would count too. With either one null, the CUIT is left alone.
    if (!field(person, "SEXO_ID")->IsNull() && !field(person, "NRO_DOC")->IsNull()) {
        const QString cuit = CUITFromDNI(field(person, "SEXO_ID")->AsInteger(), field(person, "NRO_DOC")->AsString());
        // The server is asked only when CtrlCuit is on and there is a CUIT to look for; an id of 1
        // or more means that a person already has it.
        if (!cuit.isEmpty() && CtrlCuit && mdp.GetPerIDByCuit(cuit) >= 1)
            throw EImportError(QStringLiteral("CUIT duplicado."));
        field(person, "CUIT")->SetAsString(cuit);
    }
    if (given(Rec, "FEC_NAC"))
        field(person, "FEC_NAC")->SetAsDateTime(dayNumber(Rec, "FEC_NAC"));
    if (given(Rec, "EST_CIVIL_ID"))
        field(person, "EST_CIVIL_ID")
            ->SetAsInteger(listed(Rec, "EST_CIVIL_ID", "tbEstCivil",
                                  QStringLiteral("El estado Civil [EST_CIVIL_ID] no es válido.")));
    if (given(Rec, "IVA_CLASIF_ID"))
        field(person, "IVA_CLASIF_ID")
            ->SetAsInteger(listed(Rec, "IVA_CLASIF_ID", "tbIvaClasif",
                                  QStringLiteral("La clasificación ante el IVA [IVA_CLASIF_ID] no es válida.")));
    if (given(Rec, "PAIS_ID"))
        field(person, "PAIS_ID")
            ->SetAsInteger(listed(Rec, "PAIS_ID", "tbPaises", QStringLiteral("La nacionalidad [PAIS_ID] no es válida.")));
    if (given(Rec, "WEB"))
        field(person, "WEB")->SetAsString(text(Rec, "WEB"));
    // A natural person's name is rebuilt from surname and names on posting;
    // the sheet has neither, so its name stands for the surname.
    if (field(person, "SEXO_ID")->AsInteger() != 1)
        field(person, "APELLIDO")->SetAsString(text(Rec, "RZ_SOC"));
    // Posted before the contacts, client or provider are added, because those read PER_ID back
    // from this row.
    person.Post();
}

void TPersonaImport::importContacts(const TVariables& Rec)
{
    using namespace PersonaImportUnit;
    for (const AddressColumns& address : Addresses) {
        // An address needs both its text and its kind. With DOMICILIO filled and DOM_CLASIF_ID
        // empty, it is skipped without an error and the row goes on.
        if (!given(Rec, address.text) || !given(Rec, address.kind))
            continue;
        const int kind = listed(Rec, address.kind, "tbDomClasif", QString::fromUtf16(address.badKind));
        // Zero stands for no locality, which is allowed: AddDomicilio then leaves LOC_ID unset. A
        // locality that is given must exist, or the row is refused.
        int locality = 0;
        if (given(Rec, address.locality)) {
            locality = integer(Rec, address.locality);
            if (!localityExists(locality))
                throw EImportError(QString::fromUtf16(address.badLocality));
        }
        AddDomicilio(text(Rec, address.text), locality, address.isDefault, kind);
    }
    // Telephones follow the address rule: without both number and kind, the entry is skipped.
    for (const PhoneColumns& phone : Phones) {
        if (given(Rec, phone.text) && given(Rec, phone.kind))
            AddTelefono(text(Rec, phone.text), listed(Rec, phone.kind, "tbTelClasif", QString::fromUtf16(phone.badKind)),
                        phone.isDefault);
    }
    // The sheet has a single mail, so it is the default one.
    if (given(Rec, "MAIL") && given(Rec, "MAIL_CLASIF_ID"))
        AddMail(text(Rec, "MAIL"),
                listed(Rec, "MAIL_CLASIF_ID", "tbMailClasif",
                       QStringLiteral("La clasificación del mail [MAIL_CLASIF_ID] no es válida.")),
                true);
}

// Adds the client row that points at the person just posted, then its account if asked. Runs after
// importPerson, whose dataset must still be open.
void TPersonaImport::importClient(const TVariables& Rec)
{
    using namespace PersonaImportUnit;
    // The code is required because it becomes COD_CLI and, with GenCtaCte, the first part of the
    // account number.
    if (!given(Rec, "CODIGO"))
        throw EImportError(QStringLiteral("El código del cliente [CODIGO] no puede estar vacío."));
    TMDP& mdp = PersonsModules::MDP();
    TFBClientDataSet& client = *mdp.tbCliente;
    reopenNew(client, QStringLiteral("CLI_ID"));
    client.Insert();
    field(client, "PER_ID")->SetAsInteger(field(*mdp.tbPersona, "PER_ID")->AsInteger());
    // An empty CATEGORIA takes the plan set in the system parameters; a given one must be an id of
    // tbPlanes.
    const int plan = given(Rec, "CATEGORIA") ? listed(Rec, "CATEGORIA", "tbPlanes",
                                                      QStringLiteral("La categoría del cliente [CATEGORIA] no es válida."))
                                             : ParamSys().AfiPlanID;
    // The plan also decides the client type below; a plan with no entry in m_planClientTypes gives
    // type 1.
    field(client, "PLAN_ID")->SetAsInteger(plan);
    // Clients and members are told apart by their kind, which their plan gives.
    field(client, "CLI_TIPO_ID")->SetAsInteger(m_planClientTypes.value(plan, 1));
    field(client, "COD_CLI")->SetAsString(text(Rec, "CODIGO"));
    // Without a trade name the client goes by its RZ_SOC, which ImportRecord has already found not
    // empty.
    field(client, "NOM_FANTASIA")->SetAsString(given(Rec, "NOM_FANTASIA") ? text(Rec, "NOM_FANTASIA") : text(Rec, "RZ_SOC"));
    field(client, "CLI_GRP_ID")->SetAsInteger(1);
    if (given(Rec, "FEC_ALTA"))
        field(client, "FEC_ALTA")->SetAsDateTime(dayNumber(Rec, "FEC_ALTA"));
    if (given(Rec, "FEC_BAJA"))
        field(client, "FEC_BAJA")->SetAsDateTime(dayNumber(Rec, "FEC_BAJA"));
    if (given(Rec, "ZONA_ID"))
        field(client, "ZONA_ID")
            ->SetAsInteger(listed(Rec, "ZONA_ID", "tbZonas", QStringLiteral("La zona del cliente [ZONA_ID] no es válida.")));
    client.Post();
    // Comes after the Post because AddCuenta reads the new client's key from the dataset's current
    // row.
    if (GenCtaCte)
        AddCuenta(EntidadClientes, text(Rec, "CODIGO"), text(Rec, "RZ_SOC"));
}

// Works as importClient does, but a provider has no plan, client type or zone here, so CATEGORIA
// and ZONA_ID are not read.
void TPersonaImport::importProvider(const TVariables& Rec)
{
    using namespace PersonaImportUnit;
    TMDP& mdp = PersonsModules::MDP();
    TFBClientDataSet& provider = *mdp.tbProveedor;
    reopenNew(provider, QStringLiteral("PROV_ID"));
    provider.Insert();
    field(provider, "PER_ID")->SetAsInteger(field(*mdp.tbPersona, "PER_ID")->AsInteger());
    field(provider, "COD_PROV")->SetAsString(text(Rec, "CODIGO"));
    field(provider, "NOM_FANTASIA")
        ->SetAsString(given(Rec, "NOM_FANTASIA") ? text(Rec, "NOM_FANTASIA") : text(Rec, "RZ_SOC"));
    if (given(Rec, "FEC_BAJA"))
        field(provider, "FEC_BAJA")->SetAsDateTime(dayNumber(Rec, "FEC_BAJA"));
    provider.Post();
    // As for clients, the provider must be posted first so that the account can take its key.
    if (GenCtaCte)
        AddCuenta(EntidadProveedores, text(Rec, "CODIGO"), text(Rec, "RZ_SOC"));
}

// Adds one address to the current person. This code does not open tbPerDom itself, so it must be
// open by the time importPerson has opened the person; the same goes for tbPerTel and tbPerMail in
// the two methods below.
void TPersonaImport::AddDomicilio(const QString& Text, int LocID, bool Default, int DomClasifID)
{
    using namespace PersonaImportUnit;
    TMDP& mdp = PersonsModules::MDP();
    TFBClientDataSet& addresses = *mdp.tbPerDom;
    addresses.Append();
    field(addresses, "PER_ID")->SetAsInteger(field(*mdp.tbPersona, "PER_ID")->AsInteger());
    field(addresses, "CALLE")->SetAsString(Text);
    // A LocID of 0 means that the sheet gave no locality, and the field is left unset instead of
    // holding an id that names nothing.
    if (LocID > 0)
        field(addresses, "LOC_ID")->SetAsInteger(LocID);
    field(addresses, "DOM_CLASIF_ID")->SetAsInteger(DomClasifID);
    field(addresses, "DEFECTO")->SetAsString(flag(Default));
    addresses.Post();
}

void TPersonaImport::AddTelefono(const QString& Text, int TelClasifID, bool Default)
{
    using namespace PersonaImportUnit;
    TMDP& mdp = PersonsModules::MDP();
    TFBClientDataSet& phones = *mdp.tbPerTel;
    phones.Append();
    field(phones, "PER_ID")->SetAsInteger(field(*mdp.tbPersona, "PER_ID")->AsInteger());
    field(phones, "NRO_TEL")->SetAsString(Text);
    field(phones, "TEL_CLASIF_ID")->SetAsInteger(TelClasifID);
    field(phones, "DEFECTO")->SetAsString(flag(Default));
    phones.Post();
}

void TPersonaImport::AddMail(const QString& Text, int MailClasifID, bool Default)
{
    using namespace PersonaImportUnit;
    TMDP& mdp = PersonsModules::MDP();
    TFBClientDataSet& mails = *mdp.tbPerMail;
    mails.Append();
    field(mails, "PER_ID")->SetAsInteger(field(*mdp.tbPersona, "PER_ID")->AsInteger());
    field(mails, "MAIL")->SetAsString(Text);
    field(mails, "MAIL_CLASIF_ID")->SetAsInteger(MailClasifID);
    field(mails, "DEFECTO")->SetAsString(flag(Default));
    mails.Post();
}

// Adds one account and its currency row for the client or provider just posted. BzoID chooses the
// owner's dataset and the account type, and anything other than EntidadClientes is treated as a
// provider.
void TPersonaImport::AddCuenta(int BzoID, const QString& Code, const QString& Name)
{
    using namespace PersonaImportUnit;
    TMDP& mdp = PersonsModules::MDP();
    TFBClientDataSet& owner = BzoID == EntidadClientes ? *mdp.tbCliente : *mdp.tbProveedor;
    TFBClientDataSet& account = *mdp.tbCuenta;
    account.Close();
    account.Params().ParamByName(QStringLiteral("BZO_ID")).SetAsInteger(BzoID);
    // As in reopenNew(), -1 takes the place of a real owner; the new owner's key is written into
    // the row itself further down.
    account.Params().ParamByName(QStringLiteral("ID")).SetAsInteger(-1);
    account.Open();
    account.Insert();
    field(account, "BZO_ID")->SetAsInteger(BzoID);
    // The owner's dataset names its own key field, so one line serves both clients and providers.
    field(account, "ID")->SetAsInteger(owner.FieldByName(owner.GetKeyField())->AsInteger());
    field(account, "CTA_TIPO_ID")->SetAsInteger(BzoID == EntidadClientes ? 301 : 401);
    field(account, "COD_CTA")->SetAsString(QString());
    // A Code of "120" gives the number "120/1".
    field(account, "NRO_CTA")->SetAsString(QStringLiteral("%1/%2").arg(Code).arg(1));
    field(account, "CUENTA")->SetAsString(QStringLiteral("%1 - %2").arg(Name, QStringLiteral("Cuenta Corriente")));
    field(account, "CTA_EST_ID")->SetAsInteger(1);
    field(account, "FEC_INI")->SetAsDateTime(UserSession().GetWorkDate());
    field(account, "DEFECTO")->SetAsString(QStringLiteral("S"));
    account.Post();
    TFBClientDataSet& currencies = *mdp.tbCtaMdas;
    // Drops whatever currency rows came with the new account, so that it ends up with exactly one,
    // in the base currency.
    currencies.DeleteAll();
    currencies.Append();
    // CTA_ID is taken from the account row, which is why the account is posted before this.
    field(currencies, "CTA_ID")->SetAsInteger(field(account, "CTA_ID")->AsInteger());
    field(currencies, "MDA_ID")->SetAsInteger(ParamSys().MonedaBase);
    currencies.Post();
}

// Sends the row's datasets in a single call, the person first, then its client or provider, then
// the account. Only datasets that this row has filled may be listed.
void TPersonaImport::save()
{
    TMDP& mdp = PersonsModules::MDP();
    TFBClientDataSets dataSets{mdp.tbPersona};
    if (Entidad == EntidadClientes)
        dataSets.append(mdp.tbCliente);
    else if (Entidad == EntidadProveedores)
        dataSets.append(mdp.tbProveedor);
    // Matches the condition under which AddCuenta ran: a plain person has no account, even with
    // GenCtaCte on.
    if (GenCtaCte && Entidad != EntidadPersonas)
        dataSets.append(mdp.tbCuenta);
    Variant ownerData;
    // Raised, the server's refusal reaches the log with its own text.
    mdp.ApplyUpdatesMulti(dataSets, true, ownerData);
}

// Closes all four datasets whatever Entidad is, so that nothing from one row remains when the next
// begins.
void TPersonaImport::closeRow()
{
    TMDP& mdp = PersonsModules::MDP();
    for (TFBClientDataSet* dataSet : {mdp.tbPersona, mdp.tbProveedor, mdp.tbCliente, mdp.tbCuenta})
        dataSet->Close();
}

// Logs the row under its RZ_SOC before the base class handles the error, so the line is kept
// whatever the base then does with Continue.
void TPersonaImport::HandleRecordError(TVariables& Rec, const Exception& E, bool& Continue)
{
    m_log.AddRecord(Reader->LineNumber(), PersonaImportUnit::text(Rec, "RZ_SOC"), E.message());
    TCustomImport::HandleRecordError(Rec, E, Continue);
}

void TPersonaImport::AfterImport()
{
    // With no refused rows the log file is not touched. Save() raises if it cannot write, and the
    // base class's step is then not reached.
    if (!m_log.IsEmpty())
        m_log.Save(LogFileName());
    TCustomImport::AfterImport();
}
