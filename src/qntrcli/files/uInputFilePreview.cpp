#include "qntrcli/files/uInputFilePreview.h"

#include "common/CliError.h"
#include "midas/Field.h"
#include "qntrcli/files/uInputFile.h"

#include <QScopeGuard>

namespace InputFilePreviewUnit {

TField* field(const TClientDataSet& DataSet, const QString& name)
{
    return DataSet.FieldByName(name);
}

Currency amountOf(const TClientDataSet& DataSet, const char* name)
{
    const TField* f = DataSet.FieldByName(QString::fromLatin1(name));
    return f->IsNull() ? Currency() : f->AsCurrency();
}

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

const QChar PairSeparator(0x1F);

} // namespace InputFilePreviewUnit

// ---- TSettlementKeys

std::optional<QString> TSettlementKeys::normalized(int column, const QString& key) const
{
    if (!InputFilePreviewUnit::isWholeNumber(m_types[column]))
        return key;
    bool ok = false;
    const qint64 value = key.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return QString::number(value);
}

void TSettlementKeys::Build(TClientDataSet& DataSet, const QString& Field, const QString& Field2)
{
    m_rows.clear();
    m_pair = !Field2.isEmpty();
    const TField* first = DataSet.FieldByName(Field);
    const TField* second = m_pair ? DataSet.FieldByName(Field2) : nullptr;
    m_types[0] = first->DataType();
    m_types[1] = second ? second->DataType() : ftString;
    const TBookmark here = DataSet.GetBookmark();
    for (DataSet.First(); !DataSet.Eof(); DataSet.Next()) {
        if (first->IsNull() || (second && second->IsNull()))
            continue;
        QString key = first->AsString();
        if (second)
            key += InputFilePreviewUnit::PairSeparator + second->AsString();
        m_rows[key].append(DataSet.GetBookmark());
    }
    if (DataSet.BookmarkValid(here))
        DataSet.GotoBookmark(here);
}

QList<TBookmark> TSettlementKeys::Find(const QString& Key, const QString& Key2) const
{
    std::optional<QString> key = normalized(0, Key);
    if (!key)
        return {};
    if (m_pair) {
        const std::optional<QString> second = normalized(1, Key2);
        if (!second)
            return {};
        *key += InputFilePreviewUnit::PairSeparator + *second;
    }
    return m_rows.value(*key);
}

// ---- TInputFilePreview

void TInputFilePreview::BeforeImport()
{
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
        m_keys.Build(*GroupedDataSet, Section.SearchField);
    } else if (Section.SearchField == u"CBTE_ID") {
        m_searched = ImputDataSet;
        m_keys.Build(*ImputDataSet, QStringLiteral("CBTE_CANCEL_ID"));
    } else {
        m_searched = ImputDataSet;
        m_keys.Build(*ImputDataSet, Section.SearchField, Section.HasSearchField2 ? Section.SearchField2 : QString());
    }
    TCustomFileTXTImport::BeforeImport();
}

void TInputFilePreview::ImportLine(const QString& Line)
{
    TCustomFileTXTImport::ImportLine(Line);
    TFileLineData data;
    CutLineData(Line, Section, data);
    if (!MatchMasks(data))
        return;
    Currency amount;
    const bool read = TryParseImporte(data.Monto, Section.DecSepChar, Section.MontoImputDec, amount);
    AddPreviewRow(data.Clave.trimmed(), data.Clave2.trimmed(), data.CodRech,
                  read ? std::optional<Currency>(amount) : std::nullopt);
}

void TInputFilePreview::AddPreviewRow(const QString& Key, const QString& Key2, const QString& Code,
                                      std::optional<Currency> Amount)
{
    using namespace InputFilePreviewUnit;
    TClientDataSet& row = *PreviewDataSet;
    row.Append();
    QList<TBookmark> found;
    if (Agrupado) {
        field(row, u"CODIGO"_qs)->SetAsString(Key);
        found = m_keys.Find(Key);
    } else if (Section.SearchField == u"CBTE_ID") {
        const QString number = QString::number(wholeOrMinusOne(Key));
        field(row, u"CODIGO"_qs)->SetAsString(number);
        found = m_keys.Find(number);
    } else if (Section.HasSearchField2) {
        const QString number = QString::number(wholeOrMinusOne(Key2));
        field(row, u"CODIGO"_qs)->SetAsString(Key);
        field(row, u"CODIGO_ALTER"_qs)->SetAsString(number);
        found = m_keys.Find(Key, number);
    } else {
        field(row, u"CODIGO"_qs)->SetAsString(Key);
        found = m_keys.Find(Key);
    }
    if (!found.isEmpty()) {
        const TBookmark here = m_searched->GetBookmark();
        m_searched->GotoBookmark(found.constFirst());
        field(row, u"RZ_SOC"_qs)->SetValue(field(*m_searched, u"RZ_SOC"_qs)->Value());
        if (m_searched->BookmarkValid(here))
            m_searched->GotoBookmark(here);
    }
    if (Amount)
        field(row, u"IMPORTE"_qs)->SetAsCurrency(*Amount);
    field(row, u"COD_RECH"_qs)->SetAsString(Code);
    const QString stored = field(row, u"COD_RECH"_qs)->AsString();
    if (!found.isEmpty() && Amount && stored == Section.CodAceptado)
        field(row, u"VALIDO"_qs)->SetAsString(QStringLiteral("S"));
    row.Post();
}

void TInputFilePreview::AfterImport()
{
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
    if (Agrupado) {
        GroupedDataSet->DisableControls();
        m_groupedKeys.Build(*GroupedDataSet, Section.SearchField);
    }
    ImputDataSet->DisableControls();
    if (!Agrupado) {
        if (Section.SearchField == u"CBTE_ID")
            m_imputKeys.Build(*ImputDataSet, QStringLiteral("CBTE_CANCEL_ID"));
        else
            m_imputKeys.Build(*ImputDataSet, Section.SearchField,
                              Section.HasSearchField2 ? Section.SearchField2 : QString());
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
    const TClientDataSet& row = *PreviewDataSet;
    if (field(row, u"COD_RECH"_qs)->AsString() != Section.CodAceptado || amountOf(row, "IMPORTE") <= Currency())
        return;
    if (Agrupado)
        ImputeGrouped();
    else
        ImputeByCbte();
    if (OnImportRow)
        OnImportRow(this);
}

void TFilePreviewImport::ImputeGrouped()
{
    using namespace InputFilePreviewUnit;
    const QList<TBookmark> found = m_groupedKeys.Find(field(*PreviewDataSet, u"CODIGO"_qs)->AsString());
    if (found.isEmpty()) {
        ++NoImputadas;
        return;
    }
    TClientDataSet& member = *GroupedDataSet;
    member.GotoBookmark(found.constFirst());
    const Currency amount = amountOf(*PreviewDataSet, "IMPORTE");
    if (!Acumula)
        ClearImputGuardada();
    member.Edit();
    if (!Acumula)
        field(member, u"MONTO_IMPUT"_qs)->SetAsCurrency(Currency());
    const QString kept = Opcion == 0 ? u"IMPUT_CUOTA"_qs : u"IMPUT_SERVICIOS"_qs;
    const QString cleared = Opcion == 0 ? u"IMPUT_SERVICIOS"_qs : u"IMPUT_CUOTA"_qs;
    field(member, cleared)->SetAsCurrency(Currency());
    field(member, kept)->SetAsCurrency(amountOf(member, Opcion == 0 ? "IMPUT_CUOTA" : "IMPUT_SERVICIOS") + amount);
    field(member, u"IMPUT_MONTO_EXACTO"_qs)->SetAsCurrency(amount);
    member.Post();
}

void TFilePreviewImport::ClearImputGuardada()
{
    using namespace InputFilePreviewUnit;
    const qint64 member = field(*GroupedDataSet, u"ID"_qs)->AsLargeInt();
    TClientDataSet& vouchers = *ImputDataSet;
    for (vouchers.First(); !vouchers.Eof(); vouchers.Next()) {
        if (field(vouchers, u"ID"_qs)->AsLargeInt() != member)
            continue;
        vouchers.Edit();
        field(vouchers, u"IMPUT_GUARDADA"_qs)->SetAsCurrency(Currency());
        vouchers.Post();
    }
}

void TFilePreviewImport::ImputeByCbte()
{
    using namespace InputFilePreviewUnit;
    const QString key = field(*PreviewDataSet, u"CODIGO"_qs)->AsString();
    const Currency amount = amountOf(*PreviewDataSet, "IMPORTE");
    TClientDataSet& vouchers = *ImputDataSet;
    if (Section.SearchField == u"CBTE_ID") {
        const QList<TBookmark> found = m_imputKeys.Find(key);
        if (found.isEmpty()) {
            ++NoImputadas;
            return;
        }
        vouchers.GotoBookmark(found.constFirst());
        if (field(vouchers, u"CBTE_EST_ID"_qs)->AsInteger() == 0) {
            ++NoImputadas;
            return;
        }
        vouchers.Edit();
        field(vouchers, u"MONTO_IMPUT"_qs)->SetAsCurrency(amountOf(vouchers, "MONTO_IMPUT") + amount);
        vouchers.Post();
        return;
    }
    const QList<TBookmark> rows =
        Section.HasSearchField2 ? m_imputKeys.Find(key, field(*PreviewDataSet, u"CODIGO_ALTER"_qs)->AsString())
                                : m_imputKeys.Find(key);
    if (rows.isEmpty()) {
        ++NoImputadas;
        return;
    }
    vouchers.GotoBookmark(rows.constFirst());
    DistribuirImporte(field(vouchers, u"ID"_qs)->Value(), amount, rows);
}

void TFilePreviewImport::DistribuirImporte(const Variant& ID, Currency Amount, const QList<TBookmark>& Rows)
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
    Currency rest = current + Amount - saved;
    for (const TBookmark& row : Rows) {
        vouchers.GotoBookmark(row);
        if (field(vouchers, u"CBTE_EST_ID"_qs)->AsInteger() == 0)
            RaiseCliError(QStringLiteral("Falló la imputación.\r\nEl comprobante %1 de %2 está ANULADO!!!")
                              .arg(field(vouchers, u"CbteDscr"_qs)->AsString(),
                                   field(vouchers, u"RZ_SOC"_qs)->AsString()));
        const Currency kept = amountOf(vouchers, "IMPUT_GUARDADA");
        const Currency due = amountOf(vouchers, "IMPORTE") - kept;
        vouchers.Edit();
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
    vouchers.GotoBookmark(Rows.constLast());
    if (rest > Currency() && field(vouchers, u"ID"_qs)->Value() == ID) {
        vouchers.Edit();
        field(vouchers, u"MONTO_IMPUT"_qs)->SetAsCurrency(amountOf(vouchers, "MONTO_IMPUT") + rest);
        vouchers.Post();
    }
}
