#include "qntrcli/files/uInputFile.h"

#include "common/CliError.h"
#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDP.h"

#include <QScopeGuard>
#include <QSet>

const QStringList PreviewSearchFields{QStringLiteral("CBTE_ID"), QStringLiteral("COD_EXT"),
                                      QStringLiteral("COD_BZO"), QStringLiteral("NRO_SOLIC"),
                                      QStringLiteral("NRO_DOC"), QStringLiteral("CUIT")};
const QStringList InputSearchFields =
    PreviewSearchFields + QStringList{QStringLiteral("CODIGO"), QStringLiteral("CBTE_WEB_ID")};

QString InputFileLogRule()
{
    return QString(148, u'-');
}

namespace InputFileUnit {

TField* field(const TClientDataSet& DataSet, const char* name)
{
    return DataSet.FieldByName(QString::fromLatin1(name));
}

Currency amountOf(const TClientDataSet& DataSet, const char* name)
{
    const TField* f = field(DataSet, name);
    return f->IsNull() ? Currency() : f->AsCurrency();
}

// The voucher's columns a settlement row keeps under the same names.
const char* const CopiedColumns[] = {
    "BZO_ID",      "ID",       "CBTETIPO_ID", "CBTECLASIF_ID", "CBTE_DSCR", "CBTE_CLASIF", "CBTE_EST_ID",
    "CBTE_ESTADO", "CBTE_PTOVTA", "CBTE_LETRA", "CBTE_NRO",    "FEC_EMISION", "FEC_IMPUT", "FEC_VENC",
    "FEC_PAGO",    "RZ_SOC",   "COD_BZO",     "CUIT",          "NRO_DOC",   "COD_EXT",
};

// The member's columns the services preview keeps, and under which name.
const std::pair<const char*, const char*> MemberColumns[] = {
    {"CLI_ID", "CLI_ID"},       {"COD_CLI", "COD_CLI"},     {"RZ_SOC", "RZ_SOC"},       {"FEC_ALTA", "FEC_ALTA"},
    {"FEC_BAJA", "FEC_BAJA"},   {"NRO_DOC", "NRO_DOC"},     {"CUIT", "CUIT"},           {"FEC_NAC", "FEC_NAC"},
    {"DOMICILIO", "DOMICILIO"}, {"LOCALIDAD", "LOCALIDAD"}, {"PROVINCIA", "PROVINCIA"}, {"NRO_TEL", "NRO_TEL"},
    {"MAIL", "MAIL"},           {"PLAN", "CATEGORIA"},      {"CLI_ESTADO", "CLI_ESTADO"}, {"SUCURSAL", "SUCURSAL"},
};

void logStart(QStringList& Log, const QString& FileName)
{
    Log << QStringLiteral("Archivo: %1").arg(FileName) << InputFileLogRule();
}

void logInvalidLine(QStringList& Log, int Index)
{
    Log << QStringLiteral("Ln %1. Línea no válida. No cumple con el formato requerido según configuración de archivo.")
               .arg(Index);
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
    LineCount = 0;
    ValidCount = 0;
    InvalidCount = 0;
    if (Reader->GetLineCount() == 0)
        RaiseCliError(QStringLiteral("El archivo no contiene información."));
    if (!InputSearchFields.contains(Section.SearchField))
        RaiseCliError(QStringLiteral("Error en la configuración de los campos de búsqueda."));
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
    return ParseImporte(LineData.Monto, Section.DecSepChar, Section.MontoImputDec);
}

void TCustomInputFile::ImportLine(const QString& Line)
{
    TCustomFileTXTImport::ImportLine(Line);
    ClearLineData();
    ++LineCount;
    CutLineData(Line, Section, LineData);
    Currency amount;
    LineData.Valido = MatchMasks() && TryParseImporte(LineData.Monto, Section.DecSepChar, Section.MontoImputDec, amount);
    if (LineData.Valido) {
        ++ValidCount;
        ImportValidLine(Line, LineData);
    } else {
        ++InvalidCount;
        ImportInvalidLine(Line, LineData);
    }
}

void TCustomInputFile::HandleLineError(const QString& Line, const Exception& E, bool& Continue)
{
    Log << QStringLiteral("Ln %1. %2").arg(LineIndex()).arg(E.message());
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
}

TInputFile::~TInputFile() = default;

void TInputFile::BeforeImport()
{
    TCustomInputFile::BeforeImport();
    Liquidacion->DisableControls();
    InputFileUnit::logStart(Log, Reader->GetFileName());
    // Read once: every line asks it, and the rows added are noted as they go.
    m_present.clear();
    const TBookmark here = Liquidacion->GetBookmark();
    for (Liquidacion->First(); !Liquidacion->Eof(); Liquidacion->Next())
        m_present.insert(InputFileUnit::field(*Liquidacion, "CBTE_CANCEL_ID")->AsLargeInt());
    if (Liquidacion->BookmarkValid(here))
        Liquidacion->GotoBookmark(here);
}

void TInputFile::ImportInvalidLine(const QString& Line, TFileLineData& Data)
{
    TCustomInputFile::ImportInvalidLine(Line, Data);
    InputFileUnit::logInvalidLine(Log, LineIndex());
}

void TInputFile::ImportValidLine(const QString& Line, TFileLineData& Data)
{
    using namespace InputFileUnit;
    TCustomInputFile::ImportValidLine(Line, Data);
    Cbtes->Close();
    Cbtes->SetData(GetCbteService().FindCbtesByClave(Section.SearchField, Data.Clave, -1));
    const QString prefix = QStringLiteral("Ln %1. [Clave: %2] ").arg(LineIndex()).arg(Data.Clave);
    if (Cbtes->IsEmpty()) {
        Log << prefix + QStringLiteral("No se encontró un comprobante.");
        return;
    }
    const Currency amount = Amount();
    ++FoundCount;
    int withBalance = 0;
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
            Log << prefix + QStringLiteral("Se encontró el comprobante ANULADO %1. Se visualiza en la liquidación.")
                                .arg(cid);
        } else if (amountOf(*Cbtes, "SALDO") > Currency()) {
            ++AddedCount;
            Log << prefix + QStringLiteral("Se encontró el comprobante %1. Fue AGREGADO a la liquidación.").arg(cid);
        } else {
            Log << prefix
                       + QStringLiteral("Se encontró el comprobante SIN SALDO %1. Fue AGREGADO a la liquidación.").arg(cid);
        }
        addVoucher(amount);
        m_present.insert(voucher);
    }
}

void TInputFile::addVoucher(Currency Amount)
{
    using namespace InputFileUnit;
    TClientDataSet& row = *Liquidacion;
    row.Append();
    field(row, "CBTE_CANCEL_ID")->SetValue(field(*Cbtes, "CBTE_ID")->Value());
    for (const char* name : CopiedColumns)
        field(row, name)->SetValue(field(*Cbtes, name)->Value());
    field(row, "NRO_CUOTA")->SetValue(field(*Cbtes, "CBTE_NRO")->Value());
    const Currency balance = amountOf(*Cbtes, "SALDO");
    field(row, "SALDO_CBTE")->SetAsCurrency(balance);
    field(row, "MONTO_IMPUT")->SetAsCurrency(Amount);
    if (balance > Currency()) {
        // What the line pays beyond the balance becomes a surcharge.
        if (Amount > balance)
            field(row, "IMP_RGO")->SetAsCurrency(Amount - balance);
        field(row, "IMPORTE")->SetAsCurrency(balance + amountOf(row, "IMP_RGO") - amountOf(row, "IMP_DTO"));
    } else {
        field(row, "GEN_NCR")->SetAsString(QStringLiteral("N"));
        field(row, "IMPORTE")->SetAsCurrency(Currency());
    }
    if (field(*Cbtes, "CBTE_EST_ID")->AsInteger() != 0)
        field(row, "FEC_PAGOS")->SetAsDateTime(FecPago);
    row.Post();
}

void TInputFile::AfterImport()
{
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
    Preview->DisableControls();
    InputFileUnit::logStart(Log, Reader->GetFileName());
}

void TInputFileServicios::ImportInvalidLine(const QString& Line, TFileLineData& Data)
{
    TCustomInputFile::ImportInvalidLine(Line, Data);
    InputFileUnit::logInvalidLine(Log, LineIndex());
}

void TInputFileServicios::ImportValidLine(const QString& Line, TFileLineData& Data)
{
    using namespace InputFileUnit;
    TCustomInputFile::ImportValidLine(Line, Data);
    const QString prefix = QStringLiteral("Ln %1. [Clave: %2] ").arg(LineIndex()).arg(Data.Clave);
    const int member = RequireModule<TMDP>().GetCliIDByClave(Section.SearchField, Data.Clave);
    if (member < 1) {
        Log << prefix + QStringLiteral("No se encontró un socio con esta clave.");
        return;
    }
    TMDO& mdo = RequireModule<TMDO>();
    mdo.OpenCliente(member);
    const auto close = qScopeGuard([&] { mdo.CloseCliente(); });
    const TClientDataSet& client = *mdo.tbCliente;
    const Currency amount = Amount();
    ++FoundCount;
    const QString found = prefix + QStringLiteral("Se encontró el socio [CLI_ID %1].").arg(member);
    const bool left = !field(client, "FEC_BAJA")->IsNull();
    const bool selected = amount > Currency() && !left;
    if (amount <= Currency())
        Log << found + QStringLiteral(" El importe es $0.");
    else if (left)
        Log << found + QStringLiteral(" Tiene fecha de baja.");
    else
        Log << found;
    TClientDataSet& row = *Preview;
    row.Append();
    field(row, "AUX_ID")->SetAsInteger(FoundCount);
    for (const auto& [from, to] : MemberColumns)
        if (const TField* value = client.FindField(QString::fromLatin1(from)))
            field(row, to)->SetValue(value->Value());
    field(row, "IMPORTE")->SetAsCurrency(amount);
    if (selected) {
        ++SelectedCount;
        field(row, "SELEC")->SetAsString(QStringLiteral("S"));
        field(row, "SELECTABLE")->SetAsString(QStringLiteral("S"));
    }
    if (amount <= Currency())
        field(row, "SELECTABLE")->SetAsString(QStringLiteral("N"));
    row.Post();
}

void TInputFileServicios::AfterImport()
{
    InputFileUnit::logSummary(Log, *this, FoundCount, QStringLiteral("Registros seleccionados: %1").arg(SelectedCount));
    Preview->EnableControls();
    TCustomInputFile::AfterImport();
}
