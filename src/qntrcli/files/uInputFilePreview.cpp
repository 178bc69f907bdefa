/*
 * Turns the lines of a return file into preview rows, then applies those rows to the settlement's
 * vouchers or to its grouped member rows. TSettlementKeys indexes a dataset by one or two columns,
 * and both stages search through it instead of scanning. TInputFilePreview cuts and checks each
 * line, gathers the rows in a packet and loads the preview in AfterImport. TFilePreviewImport then
 * walks that preview and writes the amounts. It looks up CODIGO and CODIGO_ALTER as the first
 * stage stored them, so both stages must index the same columns for the same Section.
 */
#include "qntrcli/files/uInputFilePreview.h"

#include "common/CliError.h"
#include "midas/DataSetErrors.h"
#include "midas/Field.h"
#include "qntrcli/files/uInputFile.h"

#include <QScopeGuard>

namespace InputFilePreviewUnit {

// For columns that must exist: FieldByName raises with the column's name when it is missing, so
// callers use the result without a null check.
TField* field(const TClientDataSet& DataSet, const QString& name)
{
    return DataSet.FieldByName(name);
}

// A null amount counts as zero, so sums and comparisons need no separate null case.
Currency amountOf(const TField* f) { return f->IsNull() ? Currency() : f->AsCurrency(); }

Currency amountOf(const TClientDataSet& DataSet, const char* name)
{
    return amountOf(DataSet.FieldByName(QLatin1StringView(name)));
}

// Decides which key columns are compared as numbers. Keys of the remaining types are compared as
// exact text, where "007" and "7" differ.
bool isWholeNumber(TFieldType type)
{
    return type == ftSmallint || type == ftInteger || type == ftWord || type == ftAutoInc || type == ftLargeint;
}

// A key read as a whole number as the original reads it: -1 when it is not one.
qint64 wholeOrMinusOne(const QString& key)
{
    bool ok = false;
    const qint64 value = key.trimmed().toLongLong(&ok);
    return ok ? value : -1;
}

// Stands between the two halves of a pair key. Without it the pairs "12" + "3" and "1" + "23"
// would both become "123" and share a group.
const QChar PairSeparator(0x1F);

// A column looked up once that may be missing: its absence is refused only
// where it is written, by name.
TField* required(TField* cached, const TClientDataSet& DataSet, const QString& name)
{
    return cached ? cached : DataSet.FieldByName(name);
}

} // namespace InputFilePreviewUnit

// ---- TSettlementKeys

std::optional<QString> TSettlementKeys::normalized(int column, const QString& key) const
{
    // Build stores a whole number column by its AsString, without leading zeros, so the file's key
    // must take the same form: "00123" becomes "123". A key that is no number cannot be in such a
    // column and gives nullopt, which Find turns into an empty result.
    if (!InputFilePreviewUnit::isWholeNumber(m_types[column]))
        return key;
    bool ok = false;
    const qint64 value = key.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return QString::number(value);
}

// A fingerprint of what an index was built from. Build compares it with the last one, so a change
// of dataset, columns, view order, save point or record count forces a new index.
TSettlementKeys::Source TSettlementKeys::sourceOf(TClientDataSet& DataSet, const QString& Field, const QString& Field2)
{
    return {&DataSet, {Field, Field2}, DataSet.ViewOrderStamp(), DataSet.SavePoint(), DataSet.RecordCount()};
}

// Groups the dataset's rows by key so that Find is one hash lookup. The bookmarks end up in a
// single array with a group's rows side by side, and m_rows holds where the group starts and how
// many rows it has. For keys A, B, A the groups are 0, 1, 0, the sizes 2 and 1, the starts 0 and
// 2, and the array holds rows 0, 2, 1.
void TSettlementKeys::Build(TClientDataSet& DataSet, const QString& Field, const QString& Field2)
{
    // An edit in course is posted first, as a walk of the cursor would.
    DataSet.CheckBrowseMode();
    Source source = sourceOf(DataSet, Field, Field2);
    if (source == m_source)
        return;
    // Forgotten before the work starts and set again on the last line: if a missing column raises
    // halfway, the next Build does not take the half-built index for a current one.
    m_source = Source();
    m_rows.clear();
    m_bookmarks.clear();
    m_pair = !Field2.isEmpty();
    const TField* first = DataSet.FieldByName(Field);
    const TField* second = m_pair ? DataSet.FieldByName(Field2) : nullptr;
    m_types[0] = first->DataType();
    m_types[1] = second ? second->DataType() : ftString;
    const int count = DataSet.RecordCount();
    m_rows.reserve(count);
    // The group of each row's key (numbered as keys first appear), then
    // every group's rows gathered in one pass, each in the dataset's order.
    std::vector<std::pair<qsizetype, TBookmark>> grouped;
    grouped.reserve(size_t(count));
    std::vector<qsizetype> sizes;
    for (int position = 0; position < count; ++position) {
        DataSet.withRecord(position, [&] {
            // A row with a null in a key column is left out of the index, so no key finds it, not
            // even an empty one.
            if (first->IsNull() || (second && second->IsNull()))
                return;
            QString key = first->AsString();
            if (second)
                key += InputFilePreviewUnit::PairSeparator + second->AsString();
            Span& span = m_rows[key];
            // In this pass span.first holds the group's number, not yet a position, and span.count
            // only tells whether the key is new. Both get their final values once the sizes are
            // known.
            if (span.count++ == 0) {
                span.first = qsizetype(sizes.size());
                sizes.push_back(0);
            }
            ++sizes[size_t(span.first)];
            grouped.emplace_back(span.first, DataSet.bookmarkAt(position));
        });
    }
    std::vector<qsizetype> starts(sizes.size());
    for (size_t group = 1; group < sizes.size(); ++group)
        starts[group] = starts[group - 1] + sizes[group - 1];
    // Must run before the bookmarks are placed, because placing them advances the entries of
    // starts past the beginning of their groups.
    for (Span& span : m_rows) {
        span.count = sizes[size_t(span.first)];
        span.first = starts[size_t(span.first)];
    }
    m_bookmarks.resize(grouped.size());
    // Rows are taken in dataset order and each group's start moves on by one, so front() and
    // back() of a result are the first and last of its rows in that order.
    for (const auto& [group, row] : grouped)
        m_bookmarks[size_t(starts[size_t(group)]++)] = row;
    m_source = std::move(source);
}

// The result points into m_bookmarks and copies nothing, so it must not be used after a Build that
// rebuilds the index. An unknown key gives an empty result.
TSettlementKeys::Rows TSettlementKeys::rowsOf(const QString& key) const
{
    const auto found = m_rows.constFind(key);
    if (found == m_rows.constEnd())
        return {};
    return Rows(m_bookmarks.data() + found->first, size_t(found->count));
}

// Key2 counts only when the index was built on two columns. The pair is joined with the same
// separator and in the same order as in Build, or nothing would match.
TSettlementKeys::Rows TSettlementKeys::Find(const QString& Key, const QString& Key2) const
{
    // A text key is looked up as the file gives it, without a copy.
    if (!m_pair && !InputFilePreviewUnit::isWholeNumber(m_types[0]))
        return rowsOf(Key);
    std::optional<QString> key = normalized(0, Key);
    if (!key)
        return {};
    if (m_pair) {
        const std::optional<QString> second = normalized(1, Key2);
        if (!second)
            return {};
        *key += InputFilePreviewUnit::PairSeparator + *second;
    }
    return rowsOf(*key);
}

// ---- TInputFilePreview

void TInputFilePreview::BeforeImport()
{
    // The checks that depend on the configuration and the file come before the preview is emptied,
    // so a refusal here leaves the previous preview and the controls as they were.
    if (Agrupado && !GroupedDataSet->Active())
        RaiseCliError(QStringLiteral("El dataset de imputación agrupada no está disponible."));
    if (!ImputDataSet->Active())
        RaiseCliError(QStringLiteral("El dataset de imputación no está disponible."));
    if (Reader->GetLineCount() == 0)
        RaiseCliError(QStringLiteral("El archivo no contiene información."));
    if (!PreviewSearchFields.contains(Section.SearchField))
        RaiseCliError(QStringLiteral("Error en la configuración de los campos de búsqueda."));
    if (Agrupado && Section.SearchField == u"CBTE_ID")
        RaiseCliError(QStringLiteral("Si configura el archivo con CBTE_ID como clave de búsqueda CBTE_ID, debe utilizar "
                                     "la planilla de imputación sin agrupar."));
    if (Agrupado && Section.HasSearchField2)
        RaiseCliError(QStringLiteral("Si configura el archivo con una clave de búsqueda alternativa, debe utilizar la "
                                     "planilla de imputación sin agrupar."));
    if (Section.LineaIniDatos > 0)
        Reader->SetFirstLine(Section.LineaIniDatos);
    PreviewDataSet->Close();
    PreviewDataSet->CreateDataSet();
    PreviewDataSet->DisableControls();
    if (Agrupado)
        GroupedDataSet->DisableControls();
    ImputDataSet->DisableControls();
    if (Agrupado) {
        m_searched = GroupedDataSet;
        m_search = TSearch::Grouped;
        keys().Build(*GroupedDataSet, Section.SearchField);
    } else if (Section.SearchField == u"CBTE_ID") {
        // The file's CBTE_ID is matched against the sheet's CBTE_CANCEL_ID, not against a column
        // of its own name. TFilePreviewImport::BeforeImport makes the same switch.
        m_searched = ImputDataSet;
        m_search = TSearch::ByCbte;
        keys().Build(*ImputDataSet, QStringLiteral("CBTE_CANCEL_ID"));
    } else {
        m_searched = ImputDataSet;
        m_search = Section.HasSearchField2 ? TSearch::ByPair : TSearch::ByKey;
        keys().Build(*ImputDataSet, Section.SearchField, Section.HasSearchField2 ? Section.SearchField2 : QString());
    }
    const TClientDataSet& preview = *PreviewDataSet;
    // The three every row writes are refused here, by name.
    for (const char* name : {"CODIGO", "COD_RECH", "VALIDO"})
        preview.FieldByName(QLatin1StringView(name));
    m_rows = PreviewRows();
    // Taken right after CreateDataSet, so the packet has the preview's columns and no rows. The
    // lines add their rows to this packet, and the dataset itself stays empty until AfterImport.
    m_rows.packet = preview.DataPacketSnapshot();
    const RecordStore& rows = m_rows.packet.levels.front().store;
    const auto column = [&](const char* name) {
        const TField* field = preview.FindField(QLatin1StringView(name));
        // A missing column is kept as -1 and refused in AddPreviewRow, only by a line that has a
        // value for it.
        return field ? rows.indexOf(field->FieldName()) : -1;
    };
    m_rows.codigo = column("CODIGO");
    m_rows.codigoAlter = column("CODIGO_ALTER");
    m_rows.rzSoc = column("RZ_SOC");
    m_rows.importe = column("IMPORTE");
    m_rows.codRech = column("COD_RECH");
    m_rows.valido = column("VALIDO");
    m_searchedRzSoc = m_searched->FindField(QStringLiteral("RZ_SOC"));
    TCustomFileTXTImport::BeforeImport();
}

void TInputFilePreview::ImportLine(const QString& Line)
{
    TCustomFileTXTImport::ImportLine(Line);
    TFileLineData data;
    CutLineData(Line, Section, data);
    // A line that does not fit the masks gets no preview row. It is reported by its number unless
    // it is blank.
    if (!MatchMasks(data)) {
        if (OnLineLeftOut && !Line.trimmed().isEmpty())
            OnLineLeftOut(Reader->LineNumber());
        return;
    }
    Currency amount;
    // An unreadable amount does not drop the line: it goes on as nullopt, which leaves IMPORTE
    // unset and makes the row "N".
    const bool read = TryParseImporte(data.Monto, Section.DecSepChar, Section.MontoImputDec, amount);
    AddPreviewRow(data.Clave.trimmed(), data.Clave2.trimmed(), data.CodRech,
                  read ? std::optional<Currency>(amount) : std::nullopt);
}

void TInputFilePreview::AddPreviewRow(const QString& Key, const QString& Key2, const QString& Code,
                                      std::optional<Currency> Amount)
{
    using namespace InputFilePreviewUnit;
    // The row's values are found first and the row added whole: a line that
    // raises adds nothing.
    const auto column = [this](int found, const char* name) {
        if (found < 0)
            RaiseFieldNotFound(QString::fromLatin1(name));
        return found;
    };
    QString codigo = Key;
    std::optional<QString> codigoAlter;
    TSettlementKeys::Rows found;
    // The key is put in the form in which it will be looked up again, because CODIGO and
    // CODIGO_ALTER are what TFilePreviewImport searches by. For a voucher key "00123" is stored as
    // "123" and "12A" as "-1".
    switch (m_search) {
    case TSearch::ByCbte:
        codigo = QString::number(wholeOrMinusOne(Key));
        found = keys().Find(codigo);
        break;
    case TSearch::ByPair:
        codigoAlter = QString::number(wholeOrMinusOne(Key2));
        column(m_rows.codigoAlter, "CODIGO_ALTER");
        found = keys().Find(Key, *codigoAlter);
        break;
    case TSearch::Grouped:
    case TSearch::ByKey:
        found = keys().Find(Key);
        break;
    }
    Variant name;
    if (!found.empty()) {
        column(m_rows.rzSoc, "RZ_SOC");
        // Read where it stands: moving the searched sheet would scroll it.
        const TBookmark first = found.front();
        const int position = m_searched->positionOf(first);
        if (position < 0)
            m_searched->GotoBookmark(first); // refuses a row no longer there
        const TField* searchedName = required(m_searchedRzSoc, *m_searched, u"RZ_SOC"_qs);
        name = m_searched->withRecord(position, [searchedName] { return searchedName->Value(); });
    }
    if (Amount)
        column(m_rows.importe, "IMPORTE");
    // "S" needs a match, a readable amount and the accepted code. The sign of the amount is not
    // looked at here: a zero amount can be "S", and ImportRow passes over it later.
    const bool valid = !found.empty() && Amount && Code == Section.CodAceptado;
    RecordStore& rows = m_rows.packet.levels.front().store;
    const RecordStore::RowId row = rows.appendRow();
    rows.setValue(row, m_rows.codigo, Variant(codigo));
    if (codigoAlter)
        rows.setValue(row, m_rows.codigoAlter, Variant(*codigoAlter));
    if (!found.empty())
        rows.setValue(row, m_rows.rzSoc, name);
    if (Amount)
        rows.setValue(row, m_rows.importe, Variant(*Amount));
    rows.setValue(row, m_rows.codRech, Variant(Code));
    rows.setValue(row, m_rows.valido, Variant(valid ? u"S"_qs : u"N"_qs));
}

void TInputFilePreview::AfterImport()
{
    // The packet is loaded while the controls are still disabled, so they see the finished preview
    // once and not its building. The packet is moved out, and m_rows is reset because nothing in
    // it may be used afterwards.
    PreviewDataSet->LoadFromPacket(std::move(m_rows.packet));
    m_rows = PreviewRows();
    if (Agrupado)
        GroupedDataSet->EnableControls();
    ImputDataSet->EnableControls();
    PreviewDataSet->EnableControls();
    TCustomFileTXTImport::AfterImport();
}

// ---- TFilePreviewImport

bool TFilePreviewImport::hasRows() const
{
    return PreviewDataSet && PreviewDataSet->Active() && !PreviewDataSet->IsEmpty();
}

// With no preview open, or an empty one, BeforeImport leaves m_running false and the other two
// steps return at once, so no event is fired and no dataset is touched.
void TFilePreviewImport::Execute()
{
    BeforeImport();
    ImportRows();
    AfterImport();
}

void TFilePreviewImport::BeforeImport()
{
    m_running = hasRows();
    if (!m_running)
        return;
    m_byCbte = Section.SearchField == u"CBTE_ID";
    const TClientDataSet& preview = *PreviewDataSet;
    m_codigo = preview.FieldByName(QStringLiteral("CODIGO"));
    m_codRech = preview.FieldByName(QStringLiteral("COD_RECH"));
    m_importe = preview.FieldByName(QStringLiteral("IMPORTE"));
    if (Agrupado) {
        const TClientDataSet& member = *GroupedDataSet;
        // Looked up once for the whole run and allowed to be null: required() raises for a missing
        // one when a row writes to it. Opcion 0 adds to IMPUT_CUOTA and clears IMPUT_SERVICIOS;
        // other values do the reverse.
        m_memberImput = member.FindField(QStringLiteral("MONTO_IMPUT"));
        m_memberKept = member.FindField(Opcion == 0 ? QStringLiteral("IMPUT_CUOTA") : QStringLiteral("IMPUT_SERVICIOS"));
        m_memberCleared = member.FindField(Opcion == 0 ? QStringLiteral("IMPUT_SERVICIOS") : QStringLiteral("IMPUT_CUOTA"));
        m_memberExacto = member.FindField(QStringLiteral("IMPUT_MONTO_EXACTO"));
    }
    if (Agrupado) {
        GroupedDataSet->DisableControls();
        keys().Build(*GroupedDataSet, Section.SearchField);
        // Needed only by ClearImputGuardada, which runs only when amounts do not accumulate.
        if (!Acumula)
            m_memberVouchers.Build(*ImputDataSet, QStringLiteral("ID"));
    }
    ImputDataSet->DisableControls();
    if (!Agrupado) {
        if (m_byCbte)
            keys().Build(*ImputDataSet, QStringLiteral("CBTE_CANCEL_ID"));
        else
            keys().Build(*ImputDataSet, Section.SearchField, Section.HasSearchField2 ? Section.SearchField2 : QString());
    }
    if (OnBeforeImport)
        OnBeforeImport(this);
}

void TFilePreviewImport::AfterImport()
{
    if (!m_running)
        return;
    if (Agrupado)
        GroupedDataSet->EnableControls();
    ImputDataSet->EnableControls();
    if (OnAfterImport)
        OnAfterImport(this);
}

void TFilePreviewImport::BeforeRow()
{
    if (OnBeforeRow)
        OnBeforeRow(this);
}

void TFilePreviewImport::AfterRow()
{
    if (OnAfterRow)
        OnAfterRow(this);
}

void TFilePreviewImport::ImportRows()
{
    if (!m_running)
        return;
    for (PreviewDataSet->First(); !PreviewDataSet->Eof(); PreviewDataSet->Next()) {
        BeforeRow();
        // A failure costs one row: it is counted in NoImputadas and AfterRow still runs. The try
        // also covers OnImportRow, but not the BeforeRow and AfterRow handlers, whose exceptions
        // end the import.
        try {
            ImportRow();
        } catch (const Exception&) {
            // The row stays applied as far as it got; the next one goes on.
            ++NoImputadas;
        }
        AfterRow();
    }
}

void TFilePreviewImport::ImportRow()
{
    using namespace InputFilePreviewUnit;
    // Rows with another code, or with a null, zero or negative amount, are passed over without
    // counting in NoImputadas. VALIDO is not consulted.
    if (m_codRech->AsString() != Section.CodAceptado || amountOf(m_importe) <= Currency())
        return;
    if (Agrupado)
        ImputeGrouped();
    else
        ImputeByCbte();
    // Also reached when the key was not found, since the methods above count that row and return
    // normally.
    if (OnImportRow)
        OnImportRow(this);
}

// Puts the amount on the first grouped row with the key. If the kept column holds 100.00 and the
// line brings 50.00, it becomes 150.00, while IMPUT_MONTO_EXACTO takes just the 50.00 and the
// other column goes to zero.
void TFilePreviewImport::ImputeGrouped()
{
    using namespace InputFilePreviewUnit;
    const TSettlementKeys::Rows found = keys().Find(m_codigo->AsString());
    if (found.empty()) {
        ++NoImputadas;
        return;
    }
    TClientDataSet& member = *GroupedDataSet;
    member.GotoBookmark(found.front());
    const Currency amount = amountOf(m_importe);
    // Has to follow GotoBookmark, because it reads the ID of the grouped row the cursor stands on.
    if (!Acumula)
        ClearImputGuardada();
    member.Edit();
    if (!Acumula)
        required(m_memberImput, member, u"MONTO_IMPUT"_qs)->SetAsCurrency(Currency());
    const QString kept = Opcion == 0 ? u"IMPUT_CUOTA"_qs : u"IMPUT_SERVICIOS"_qs;
    const QString cleared = Opcion == 0 ? u"IMPUT_SERVICIOS"_qs : u"IMPUT_CUOTA"_qs;
    required(m_memberCleared, member, cleared)->SetAsCurrency(Currency());
    TField* keptField = required(m_memberKept, member, kept);
    keptField->SetAsCurrency(amountOf(keptField) + amount);
    required(m_memberExacto, member, u"IMPUT_MONTO_EXACTO"_qs)->SetAsCurrency(amount);
    member.Post();
}

void TFilePreviewImport::ClearImputGuardada()
{
    using namespace InputFilePreviewUnit;
    // Found by key: a walk over every voucher for each line made a file
    // of a whole agreement cost the square of its members.
    const TSettlementKeys::Rows rows = m_memberVouchers.Find(field(*GroupedDataSet, u"ID"_qs)->AsString());
    TClientDataSet& vouchers = *ImputDataSet;
    for (const TBookmark& row : rows) {
        vouchers.GotoBookmark(row);
        vouchers.Edit();
        field(vouchers, u"IMPUT_GUARDADA"_qs)->SetAsCurrency(Currency());
        vouchers.Post();
    }
}

void TFilePreviewImport::ImputeByCbte()
{
    using namespace InputFilePreviewUnit;
    const QString key = m_codigo->AsString();
    const Currency amount = amountOf(m_importe);
    TClientDataSet& vouchers = *ImputDataSet;
    // A voucher key names one voucher, so the amount is simply added to what it has: 30.00 and a
    // line of 20.00 give 50.00, with no limit at IMPORTE. A CBTE_EST_ID of 0 marks an annulled
    // voucher, which is counted and left alone.
    if (m_byCbte) {
        const TSettlementKeys::Rows found = keys().Find(key);
        if (found.empty()) {
            ++NoImputadas;
            return;
        }
        vouchers.GotoBookmark(found.front());
        if (field(vouchers, u"CBTE_EST_ID"_qs)->AsInteger() == 0) {
            ++NoImputadas;
            return;
        }
        vouchers.Edit();
        field(vouchers, u"MONTO_IMPUT"_qs)->SetAsCurrency(amountOf(vouchers, "MONTO_IMPUT") + amount);
        vouchers.Post();
        return;
    }
    // Any other key can cover several vouchers, and the amount is spread over them in the
    // dataset's order.
    const TSettlementKeys::Rows rows =
        Section.HasSearchField2 ? keys().Find(key, field(*PreviewDataSet, u"CODIGO_ALTER"_qs)->AsString())
                                : keys().Find(key);
    if (rows.empty()) {
        ++NoImputadas;
        return;
    }
    vouchers.GotoBookmark(rows.front());
    DistribuirImporte(field(vouchers, u"ID"_qs)->Value(), amount, rows);
}

// Spreads the amount in two passes: the first adds up what the vouchers hold, the second fills
// them in order up to IMPORTE. With two vouchers of 100.00, nothing imputed and a line of 150.00,
// the first gets 100.00 and the second 50.00. With 250.00 both are filled and the last 50.00 goes
// on top of the second.
void TFilePreviewImport::DistribuirImporte(const Variant& ID, Currency Amount, TSettlementKeys::Rows Rows)
{
    using namespace InputFilePreviewUnit;
    TClientDataSet& vouchers = *ImputDataSet;
    Currency saved;
    Currency current;
    for (const TBookmark& row : Rows) {
        vouchers.GotoBookmark(row);
        Currency kept = amountOf(vouchers, "IMPUT_GUARDADA");
        const Currency total = amountOf(vouchers, "IMPORTE");
        if (kept > Currency()) {
            kept = qMin(kept, total);
            if (amountOf(vouchers, "MONTO_IMPUT") > total) {
                vouchers.Edit();
                field(vouchers, u"MONTO_IMPUT"_qs)->SetAsCurrency(total);
                vouchers.Post();
            }
            saved = saved + kept;
        }
        current = current + amountOf(vouchers, "MONTO_IMPUT");
    }
    // What is already imputed is dealt out again together with the new amount, so a second line
    // for the same key adds to the first. After 100.00 and 50.00, a line of 20.00 starts from
    // 170.00 and leaves 100.00 and 70.00. The saved part is taken off because the second pass
    // counts it separately in each voucher.
    Currency rest = current + Amount - saved;
    for (const TBookmark& row : Rows) {
        vouchers.GotoBookmark(row);
        // Raised before this voucher is edited, though those ahead of it are already posted.
        // ImportRows catches it and counts the row.
        if (field(vouchers, u"CBTE_EST_ID"_qs)->AsInteger() == 0)
            RaiseCliError(QStringLiteral("Falló la imputación.\r\nEl comprobante %1 de %2 está ANULADO!!!")
                              .arg(field(vouchers, u"CbteDscr"_qs)->AsString(),
                                   field(vouchers, u"RZ_SOC"_qs)->AsString()));
        const Currency kept = amountOf(vouchers, "IMPUT_GUARDADA");
        const Currency due = amountOf(vouchers, "IMPORTE") - kept;
        vouchers.Edit();
        // The voucher takes the rest on top of its saved part. Once the rest is zero, later
        // vouchers with something due also come through here and go back to their saved part
        // alone.
        if (due > rest) {
            field(vouchers, u"MONTO_IMPUT"_qs)->SetAsCurrency(kept + rest);
            rest = Currency();
        } else {
            field(vouchers, u"MONTO_IMPUT"_qs)->SetAsCurrency(amountOf(vouchers, "IMPORTE"));
            rest = rest - due;
        }
        vouchers.Post();
    }
    // What is left stays on the member's last voucher.
    vouchers.GotoBookmark(Rows.back());
    // Rows may belong to more than one ID when the key is not unique to it, so the remainder is
    // added only if the last voucher has the same ID as the first.
    if (rest > Currency() && field(vouchers, u"ID"_qs)->Value() == ID) {
        vouchers.Edit();
        field(vouchers, u"MONTO_IMPUT"_qs)->SetAsCurrency(amountOf(vouchers, "MONTO_IMPUT") + rest);
        vouchers.Post();
    }
}
