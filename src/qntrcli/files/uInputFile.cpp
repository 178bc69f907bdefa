/*
 * Imports configured text files line by line, either into a settlement of vouchers or into a
 * preview of members. TCustomInputFile checks the configuration, cuts and validates each line and
 * keeps the counts, then hands the line to ImportValidLine or ImportInvalidLine. TInputFile looks
 * up the vouchers of each valid line at once and appends them to Liquidacion. TInputFileServicios
 * only collects its valid lines and resolves them with a single request in AfterImport. Both write
 * what became of the lines to Log, and both switch the target's controls off in BeforeImport and
 * on again in AfterImport.
 */
#include "qntrcli/files/uInputFile.h"

#include "common/CliError.h"
#include "common/QntrAssert.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "midas/RowCopy.h"
#include "packet/PacketCodec.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDS.h"

#include <QFileInfo>
#include <QHash>
#include <QStringBuilder>

#include <algorithm>
#include <QSet>

#include <optional>

const QStringList PreviewSearchFields{QStringLiteral("CBTE_ID"), QStringLiteral("COD_EXT"),
                                      QStringLiteral("COD_BZO"), QStringLiteral("NRO_SOLIC"),
                                      QStringLiteral("NRO_DOC"), QStringLiteral("CUIT")};
// Built from the list above, which must stay defined before it: objects of one source file are
// initialised in the order of their definitions.
const QStringList InputSearchFields =
    PreviewSearchFields + QStringList{QStringLiteral("CODIGO"), QStringLiteral("CBTE_WEB_ID")};

QString InputFileLogRule()
{
    return QString(148, u'-');
}

namespace InputFileUnit {

TField* field(const TClientDataSet& DataSet, const char* name)
{
    return DataSet.FieldByName(QLatin1StringView(name));
}

// The column of a dataset's field in a packet of its rows; raises for a field it lacks.
int column(const TClientDataSet& DataSet, const RecordStore& Rows, const char* name)
{
    return Rows.indexOf(field(DataSet, name)->FieldName());
}

Currency amountOf(const TClientDataSet& DataSet, const char* name)
{
    const TField* f = field(DataSet, name);
    // A Null amount counts as zero, so balances, surcharges and discounts can be compared and
    // added without further tests.
    return f->IsNull() ? Currency() : f->AsCurrency();
}

// The voucher's columns a settlement row keeps under the same names.
const char* const CopiedColumns[] = {
    "BZO_ID",      "ID",       "CBTETIPO_ID", "CBTECLASIF_ID", "CBTE_DSCR", "CBTE_CLASIF", "CBTE_EST_ID",
    "CBTE_ESTADO", "CBTE_PTOVTA", "CBTE_LETRA", "CBTE_NRO",    "FEC_EMISION", "FEC_IMPUT", "FEC_VENC",
    "FEC_PAGO",    "RZ_SOC",   "COD_BZO",     "CUIT",          "NRO_DOC",   "COD_EXT",
};

// What the preview shows of a member, under the same names in the members'
// request and in the preview.
const char* const MemberColumns[] = {
    "CLI_ID",    "COD_CLI",   "RZ_SOC",    "FEC_ALTA", "FEC_BAJA", "NRO_DOC",  "CUIT",       "FEC_NAC",
    "DOMICILIO", "LOCALIDAD", "PROVINCIA", "NRO_TEL",  "MAIL",     "CATEGORIA", "CLI_ESTADO", "SUCURSAL",
};

void logStart(QStringList& Log, const QString& FileName)
{
    Log << QStringLiteral("Archivo: %1").arg(FileName) << InputFileLogRule();
}

void logInvalidLine(QStringList& Log, int Number)
{
    Log << QStringLiteral("Ln %1. Línea no válida. No cumple con el formato requerido según configuración de archivo.")
               .arg(Number);
}

// The summary; last names what the importer did with what it found.
void logSummary(QStringList& Log, const TCustomInputFile& Import, int Found, const QString& last)
{
    Log << InputFileLogRule()
        << QStringLiteral("Registros procesados: %1 (Válidos: %2 - No válidos: %3)")
               .arg(Import.LineCount)
               .arg(Import.ValidCount)
               .arg(Import.InvalidCount)
        << QStringLiteral("Registros encontrados: %1").arg(Found) << last << InputFileLogRule();
}

} // namespace InputFileUnit

// ---- TCustomInputFile

void TCustomInputFile::BeforeImport()
{
    // The counts start again with each run, before any check can raise.
    LineCount = 0;
    ValidCount = 0;
    InvalidCount = 0;
    // The reader is already open at this point, so its line count is known.
    if (Reader->GetLineCount() == 0)
        RaiseCliError(QStringLiteral("El archivo no contiene información."));
    if (!InputSearchFields.contains(Section.SearchField))
        RaiseCliError(QStringLiteral("Error en la configuración de los campos de búsqueda."));
    // The reader counts lines from 0, so the value is the number of lines passed over: 1 starts at
    // the file's second line. It has to be set here, because opening the reader put it back to 0.
    if (Section.LineaIniDatos > 0)
        Reader->SetFirstLine(Section.LineaIniDatos);
    TCustomFileTXTImport::BeforeImport();
}

bool TCustomInputFile::MatchMasks()
{
    return MatchLineMasks(Section, LineData);
}

Currency TCustomInputFile::Amount() const
{
    // The amount is read again from the text in hand. Here it is asked only for lines that passed
    // TryParseImporte, so a result of -1.00 is then a real amount and not the mark of a failure.
    return ParseImporte(LineData.Monto, Section.DecSepChar, Section.MontoImputDec);
}

void TCustomInputFile::ImportLine(const QString& Line)
{
    TCustomFileTXTImport::ImportLine(Line);
    ClearLineData();
    // Counted before the line is cut and checked, so a line whose mask raises is among the
    // processed ones as well.
    ++LineCount;
    CutLineData(Line, Section, LineData);
    Currency amount;
    // The amount is parsed only when the masks match, and only to learn whether it is a number;
    // the value itself is dropped and read again through Amount.
    LineData.Valido = MatchMasks() && TryParseImporte(LineData.Monto, Section.DecSepChar, Section.MontoImputDec, amount);
    if (LineData.Valido) {
        // Counted before the line is handed on: a later error, such as a failed lookup, is logged
        // by HandleLineError but leaves the line among the valid ones.
        ++ValidCount;
        ImportValidLine(Line, LineData);
    } else {
        ++InvalidCount;
        ImportInvalidLine(Line, LineData);
    }
}

void TCustomInputFile::HandleLineError(const QString& Line, const Exception& E, bool& Continue)
{
    // A line refused before it was read never reached ImportLine's counts.
    if (Reader->LineTooLong()) {
        ++LineCount;
        ++InvalidCount;
    }
    // The error becomes a line of the log, and since Continue arrives as true the import goes on
    // unless the OnLineError handler sets it to false.
    Log << QStringLiteral("Ln %1. %2").arg(LineNumber()).arg(E.message());
    TCustomFileTXTImport::HandleLineError(Line, E, Continue);
}

void TCustomInputFile::ImportValidLine(const QString&, TFileLineData& Data)
{
    if (OnValidLine)
        OnValidLine(this, Data);
}

void TCustomInputFile::ImportInvalidLine(const QString&, TFileLineData& Data)
{
    if (OnInvalidLine)
        OnInvalidLine(this, Data);
}

// ---- TInputFile

TInputFile::TInputFile(const QString& FileName)
    : TCustomInputFile(FileName)
    , Cbtes(std::make_unique<TClientDataSet>())
    , FecPago(MD().GetServerDate())
{
    // A bank's debits file is a few megabytes; anything far larger is not one.
    if (QFileInfo(FileName).size() > MaxFileBytes)
        throw EFilerError(QStringLiteral("El archivo \"%1\" supera los %2 MB que se admiten para un archivo de débitos.")
                              .arg(QFileInfo(FileName).fileName())
                              .arg(MaxFileBytes / (1024 * 1024)));
}

TInputFile::~TInputFile() = default;

void TInputFile::BeforeImport()
{
    // The base checks come first, so an empty file or a wrong search field raises while the
    // controls of Liquidacion are still enabled.
    TCustomInputFile::BeforeImport();
    Liquidacion->DisableControls();
    InputFileUnit::logStart(Log, Reader->GetFileName());
    // Read once: every line asks it, and the rows added are noted as they go.
    m_present.clear();
    // The walk moves the current row, so the place is noted here and restored afterwards if the
    // bookmark still holds.
    const TBookmark here = Liquidacion->GetBookmark();
    for (Liquidacion->First(); !Liquidacion->Eof(); Liquidacion->Next())
        m_present.insert(InputFileUnit::field(*Liquidacion, "CBTE_CANCEL_ID")->AsLargeInt());
    if (Liquidacion->BookmarkValid(here))
        Liquidacion->GotoBookmark(here);
}

void TInputFile::ImportInvalidLine(const QString& Line, TFileLineData& Data)
{
    TCustomInputFile::ImportInvalidLine(Line, Data);
    InputFileUnit::logInvalidLine(Log, LineNumber());
}

void TInputFile::ImportValidLine(const QString& Line, TFileLineData& Data)
{
    using namespace InputFileUnit;
    TCustomInputFile::ImportValidLine(Line, Data);
    const QString prefix = QStringLiteral("Ln %1. [Clave: %2] ").arg(LineNumber()).arg(Data.Clave);
    // A debit the bank did not collect pays nothing.
    if (!Section.CodAceptado.trimmed().isEmpty() && Data.CodRech.trimmed() != Section.CodAceptado.trimmed()) {
        // Both codes are compared trimmed because CutLineData leaves the blanks of the line in
        // place. A section with a blank accepted code skips this test and takes every line as
        // collected.
        Log << prefix + QStringLiteral("Débito rechazado por el banco (código %1): no se agrega a la liquidación.")
                            .arg(Data.CodRech.trimmed());
        return;
    }
    // Cbtes is reused from line to line; closing it drops the vouchers of the previous key before
    // the new ones are loaded.
    Cbtes->Close();
    Cbtes->SetData(GetCbteService().FindCbtesByClave(Section.SearchField, Data.Clave, -1));
    if (Cbtes->IsEmpty()) {
        Log << prefix + QStringLiteral("No se encontró un comprobante.");
        return;
    }
    const Currency amount = Amount();
    // Counts lines whose key led to at least one voucher, not vouchers, and does so even if all of
    // them are passed over below.
    ++FoundCount;
    int withBalance = 0;
    // This first pass only counts, with the same tests that the loop below applies one by one: not
    // yet present, BZO_ID 1, not annulled and a balance above zero. A change to one set of tests
    // has to be made in the other, or the warning gives a wrong number. A line of 100.00 that
    // meets two such vouchers imputes 100.00 to each.
    for (Cbtes->First(); !Cbtes->Eof(); Cbtes->Next())
        if (!m_present.contains(field(*Cbtes, "CBTE_ID")->AsLargeInt()) && field(*Cbtes, "BZO_ID")->AsInteger() == 1
            && field(*Cbtes, "CBTE_EST_ID")->AsInteger() != 0 && amountOf(*Cbtes, "SALDO") > Currency())
            ++withBalance;
    // Each of them receives the line's whole amount: the clerk must see it.
    if (withBalance > 1)
        Log << prefix
                   + QStringLiteral("ADVERTENCIA: la clave corresponde a %1 comprobantes con saldo; a cada uno se le "
                                    "imputa el importe completo de la línea.")
                         .arg(withBalance);
    for (Cbtes->First(); !Cbtes->Eof(); Cbtes->Next()) {
        const qint64 voucher = field(*Cbtes, "CBTE_ID")->AsLargeInt();
        const QString cid = QStringLiteral("[CID %1]").arg(voucher);
        // The set holds the rows that were in the settlement before the import and those added
        // since, so a key repeated further down the file does not add its voucher twice.
        if (m_present.contains(voucher)) {
            Log << prefix + QStringLiteral("Se encontró el comprobante %1. Ya había sido agregado a esta liquidación.")
                                .arg(cid);
            continue;
        }
        if (field(*Cbtes, "BZO_ID")->AsInteger() != 1) {
            Log << prefix + QStringLiteral("No se encontró un comprobante válido.");
            continue;
        }
        if (field(*Cbtes, "CBTE_EST_ID")->AsInteger() == 0) {
            // An annulled voucher still gets its row, so that it can be seen, but it is not
            // counted in AddedCount.
            Log << prefix + QStringLiteral("Se encontró el comprobante ANULADO %1. Se visualiza en la liquidación.")
                                .arg(cid);
        } else if (amountOf(*Cbtes, "SALDO") > Currency()) {
            // The summary's number of added rows takes only vouchers with a balance; the branch
            // below adds its row without counting it.
            ++AddedCount;
            Log << prefix + QStringLiteral("Se encontró el comprobante %1. Fue AGREGADO a la liquidación.").arg(cid);
        } else {
            Log << prefix
                       + QStringLiteral("Se encontró el comprobante SIN SALDO %1. Fue AGREGADO a la liquidación.").arg(cid);
        }
        addVoucher(amount);
        // Noted only once the row has been posted: if addVoucher raises, the voucher stays open to
        // a later line.
        m_present.insert(voucher);
    }
}

void TInputFile::addVoucher(Currency Amount)
{
    using namespace InputFileUnit;
    TClientDataSet& row = *Liquidacion;
    // The new row is filled from the record on which Cbtes stands, so the caller must not move
    // Cbtes before this returns.
    row.Append();
    // The voucher's own id goes into CBTE_CANCEL_ID, the column from which BeforeImport builds its
    // set of vouchers already present.
    field(row, "CBTE_CANCEL_ID")->SetValue(field(*Cbtes, "CBTE_ID")->Value());
    for (const char* name : CopiedColumns)
        field(row, name)->SetValue(field(*Cbtes, name)->Value());
    field(row, "NRO_CUOTA")->SetValue(field(*Cbtes, "CBTE_NRO")->Value());
    // The viewer of a row opens by the voucher's definition.
    if (TField* definition = Cbtes->FindField(QStringLiteral("CBTEDEF_ID")); definition && row.FindField(QStringLiteral("CBTEDEF_ID")))
        field(row, "CBTEDEF_ID")->SetValue(definition->Value());
    const Currency balance = amountOf(*Cbtes, "SALDO");
    field(row, "SALDO_CBTE")->SetAsCurrency(balance);
    field(row, "MONTO_IMPUT")->SetAsCurrency(Amount);
    if (balance > Currency()) {
        // What the line pays beyond the balance becomes a surcharge; a debit
        // short of the balance pays only what the bank took, never the whole
        // instalment.
        if (Amount > balance)
            field(row, "IMP_RGO")->SetAsCurrency(Amount - balance);
        // With a balance of 100.00 and no discount, a line of 120.00 gives a surcharge of 20.00
        // and an IMPORTE of 100 + 20 = 120.00. A line of 80.00 sets no surcharge and gives 80.00.
        // The surcharge is read back from the row, so it must be set before this line.
        field(row, "IMPORTE")->SetAsCurrency(std::min(Amount, balance) + amountOf(row, "IMP_RGO") - amountOf(row, "IMP_DTO"));
    } else {
        // Without a balance nothing is paid: IMPORTE is zero, while MONTO_IMPUT above still shows
        // what the line brought.
        field(row, "GEN_NCR")->SetAsString(QStringLiteral("N"));
        field(row, "IMPORTE")->SetAsCurrency(Currency());
    }
    // An annulled voucher gets no payment date. The others take FecPago, which starts as the
    // server's date when the importer is created.
    if (field(*Cbtes, "CBTE_EST_ID")->AsInteger() != 0)
        field(row, "FEC_PAGOS")->SetAsDateTime(FecPago);
    row.Post();
}

void TInputFile::AfterImport()
{
    // The summary is written and the controls are enabled before the base call, so an
    // OnAfterImport handler finds the log complete.
    InputFileUnit::logSummary(Log, *this, FoundCount,
                              QStringLiteral("Registros agregados a la liquidación: %1").arg(AddedCount));
    Liquidacion->EnableControls();
    TCustomInputFile::AfterImport();
}

// ---- TInputFileServicios

TInputFileServicios::TInputFileServicios(const QString& FileName) : TCustomInputFile(FileName) {}

void TInputFileServicios::BeforeImport()
{
    TCustomInputFile::BeforeImport();
    // Lines left from an earlier run would point at places in the log that no longer belong to
    // them.
    m_pending.clear();
    Preview->DisableControls();
    InputFileUnit::logStart(Log, Reader->GetFileName());
}

void TInputFileServicios::ImportInvalidLine(const QString& Line, TFileLineData& Data)
{
    TCustomInputFile::ImportInvalidLine(Line, Data);
    InputFileUnit::logInvalidLine(Log, LineNumber());
}

void TInputFileServicios::ImportValidLine(const QString& Line, TFileLineData& Data)
{
    TCustomInputFile::ImportValidLine(Line, Data);
    // The current size of the log is the index of the empty entry added next. addMembers later
    // writes the outcome there, which keeps the log in the order of the file. Until then entries
    // may only be appended: removing or inserting one would shift the places noted.
    m_pending.append({LineNumber(), Data.Clave, Amount(), Log.size()});
    Log << QString();
}

namespace InputFileServiciosUnit {

// A column of the members' packet that the preview copies or reads.
int memberColumn(const RecordStore& Members, const char* name)
{
    const int column = Members.indexOf(QString::fromLatin1(name));
    // indexOf gives a negative number for a missing column, which must not go on to be used as an
    // index into the store.
    QNTR_ASSERT(column >= 0, "the services preview's members lack a column it reads");
    return column;
}

} // namespace InputFileServiciosUnit

// One request for the whole file: the member of every key, and the preview
// rows of all of them.
void TInputFileServicios::addMembers()
{
    if (m_pending.isEmpty())
        return;
    // The keys keep the order of m_pending, repeated ones included, because the reply is matched
    // to the lines by position.
    QStringList keys;
    keys.reserve(m_pending.size());
    for (const PendingLine& line : m_pending)
        keys.append(line.clave);
    Variant reply;
    try {
        reply = RequireModule<TMDS>().GetCliServPreviewSocios(Section.SearchField, keys);
    } catch (const Exception& refused) {
        // A refused request does not end the import. Every waiting line gets the reason in its
        // reserved place, no row is added, and AfterImport still writes the summary.
        for (const PendingLine& line : m_pending)
            Log[line.logLine] = QStringLiteral("Ln %1. %2").arg(line.number).arg(refused.message());
        return;
    }
    QList<int> members;
    // The reply is expected as two parts: the list of member ids, one per key, and the packet with
    // the members' records. With any other shape both stay empty and every line is logged as not
    // found.
    if (reply.isArray() && reply.count() == 2 && reply[0].isArray())
        for (const Variant& member : reply[0].array())
            members.append(member.toInt());
    const DataPacket received = reply.isArray() && reply.count() == 2 ? decodePacket(reply[1].toBytes()) : DataPacket();
    QHash<int, RecordStore::RowId> records;
    std::optional<PreviewRows> rows;
    if (!received.levels.isEmpty() && received.levels.front().store.rowCount() > 0) {
        const RecordStore& store = received.levels.front().store;
        const int id = InputFileServiciosUnit::memberColumn(store, "CLI_ID");
        records.reserve(store.rowCount());
        // The records are indexed by member id, so lines that lead to the same member share one
        // record and still get a preview row each. If an id came twice, the later record would
        // replace the earlier one.
        for (RecordStore::RowId row = 0; row < RecordStore::RowId(store.rowCount()); ++row)
            records.insert(store.isNull(row, id) ? 0 : int(store.intValue(row, id)), row);
        // The preview is prepared only when there are records to copy from. A line can find its
        // record only in that case, which is why rows is used without a test in the loop below.
        rows.emplace(store, *Preview, int(m_pending.size()));
    }
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        // If the list of members is shorter than the list of lines, -1 is looked up in place of
        // reading past its end.
        const auto record = records.constFind(i < members.size() ? members[i] : -1);
        if (record == records.cend()) {
            Log[m_pending[i].logLine] = QStringLiteral("Ln %1. [Clave: %2] No se encontró un socio con esta clave.")
                                            .arg(m_pending[i].number)
                                            .arg(m_pending[i].clave);
            continue;
        }
        addMember(m_pending[i], record.key(), *record, *rows);
    }
    // The packet began as a snapshot of the preview, so rows that were there before are loaded
    // back together with the new ones. Loading once at the end spares an append to the dataset for
    // every member.
    if (rows)
        Preview->LoadFromPacket(std::move(rows->packet));
}

// Works on a snapshot of the preview's packet, whose first level receives the new rows through
// store. The column numbers are looked up once here and not for each member. Because store is
// taken from packet, packet has to be initialised before it.
TInputFileServicios::PreviewRows::PreviewRows(const RecordStore& Members, const TClientDataSet& Preview, int Adding)
    : packet(Preview.DataPacketSnapshot())
    , store(packet.levels.front().store)
    , members(Members)
    , auxID(InputFileUnit::column(Preview, store, "AUX_ID"))
    , importe(InputFileUnit::column(Preview, store, "IMPORTE"))
    , selec(InputFileUnit::column(Preview, store, "SELEC"))
    , selectable(InputFileUnit::column(Preview, store, "SELECTABLE"))
    , fecBaja(InputFileServiciosUnit::memberColumn(Members, "FEC_BAJA"))
{
    // Each waiting line adds at most one row, so Adding is an upper limit and the store need not
    // grow while it is filled.
    store.reserve(store.rowCount() + Adding);
    for (const char* name : InputFileUnit::MemberColumns) {
        const int from = InputFileServiciosUnit::memberColumn(Members, name);
        const int to = InputFileUnit::column(Preview, store, name);
        // Equal types on both sides are noted here so that addMember can copy those cells
        // directly.
        copied.append({from, to, Members.field(from).type == store.field(to).type});
    }
}

void TInputFileServicios::addMember(const PendingLine& Line, int Member, RecordStore::RowId Record, PreviewRows& Rows)
{
    const Currency amount = Line.amount;
    ++FoundCount;
    // A leaving date that is not Null marks the member as gone, whatever the date is.
    const bool left = !Rows.members.isNull(Record, Rows.fecBaja);
    const bool selected = amount > Currency() && !left;
    // Built by pieces: a file of a whole membership logs a line per member.
    QString& log = Log[Line.logLine];
    // This replaces the empty entry kept for the line. The reference into Log stays good because
    // nothing is appended to Log in this method.
    log = u"Ln "_qs % QString::number(Line.number) % u". [Clave: "_qs % Line.clave % u"] Se encontró el socio [CLI_ID "_qs
          % QString::number(Member) % u"]."_qs;
    // Only one reason is given: a member who has left and whose amount is zero is reported for the
    // amount.
    if (amount <= Currency())
        log += u" El importe es $0."_qs;
    else if (left)
        log += u" Tiene fecha de baja."_qs;
    RecordStore& store = Rows.store;
    const RecordStore::RowId row = store.appendRow();
    // FoundCount was raised above, so each row added in this run gets a number of its own, in the
    // order of the file.
    store.setValue(row, Rows.auxID, FoundCount);
    for (const PreviewRows::Column& column : Rows.copied) {
        if (column.asStored)
            CopyCell(Rows.members, Record, column.from, store, row, column.to);
        else
            store.setValue(row, column.to, Rows.members.value(Record, column.from));
    }
    store.setValue(row, Rows.importe, amount);
    // Three outcomes are possible. A positive amount for a current member sets both columns to
    // "S"; an amount of zero or less sets SELECTABLE to "N"; a positive amount for a member who
    // has left writes neither column, so both stay as appendRow made them.
    if (selected) {
        ++SelectedCount;
        store.setValue(row, Rows.selec, QStringLiteral("S"));
        store.setValue(row, Rows.selectable, QStringLiteral("S"));
    }
    if (amount <= Currency())
        store.setValue(row, Rows.selectable, QStringLiteral("N"));
}

void TInputFileServicios::AfterImport()
{
    // The members must be resolved before the summary, because FoundCount and SelectedCount are
    // raised only in there, and before the controls come back, so that the preview is shown
    // already filled.
    addMembers();
    InputFileUnit::logSummary(Log, *this, FoundCount, QStringLiteral("Registros seleccionados: %1").arg(SelectedCount));
    Preview->EnableControls();
    TCustomInputFile::AfterImport();
}
