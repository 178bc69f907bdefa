/*
 * Imports a price list record by record into the shared provider article dataset and its nested
 * cascade of steps, then applies the whole run at once. BeforeImport loads the provider's rows and
 * indexes them by both codes; ImportRecord finds or links a row, fills it, writes its discounts
 * and reprices it. A record that fails is logged and rolled back to the save point taken at its
 * start, and the codes it added leave the indexes with it. ProvID has to be set before the run
 * starts, since it selects the rows to load and marks the new links.
 */
#include "qntrcli/stock/ArtProvImport.h"

#include "common/Variables.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "midas/ReconcileErrors.h"
#include "common/CliError.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/stock/ArtProvCascade.h"
#include "qntrcli/stock/ArticleModules.h"

#include <QDir>

#include <exception>

namespace ArtProvImportUnit {

// The rows and their steps belong to the shared article module, so the import moves the cursors
// and edit state that other users of the module would see.
TFBClientDataSet& artProv() { return *ArticleModules::MDA().tbArtProv; }
TFBClientDataSet& steps() { return *ArticleModules::MDA().tbArtProvDtoRgo; }

TField* field(TClientDataSet& DataSet, const char* Name) { return DataSet.FieldByName(QString::fromLatin1(Name)); }

Variant value(const TVariables& Rec, const char* Name) { return Rec.GetValue(QString::fromLatin1(Name)); }

// An empty cell is not a number: it must not pass for 0.
Variant number(const TVariables& Rec, const char* Name)
{
    const Variant cell = value(Rec, Name);
    // Text made of blanks counts as empty too. A filled cell is returned as it came, and the
    // caller converts it.
    if (cell.isEmptyOrNull() || (cell.isString() && cell.toString().trimmed().isEmpty()))
        throw EImportError(QStringLiteral("La columna %1 está vacía.").arg(QString::fromLatin1(Name)));
    return cell;
}

// The columns DTO1 to DTO5; raising this also needs the new names in the list given to the reader
// in BeforeImport.
constexpr int Discounts = 5;

} // namespace ArtProvImportUnit

TArtProvImport::TArtProvImport(const QString& FileName)
    : TCustomImport(FileName)
{
}

// The dataset outlives the import because the module owns it, so it is closed here rather than
// left open on this provider's rows.
TArtProvImport::~TArtProvImport() { ArtProvImportUnit::artProv().Close(); }

QString TArtProvImport::LogFileName()
{
    return QDir(UserSession().ProfileDir).filePath(QStringLiteral("import.log"));
}

void TArtProvImport::BeforeImport()
{
    using namespace ArtProvImportUnit;
    TCustomImport::BeforeImport();
    m_log.Clear();
    // The other methods look cells up by these names, so a name changed here must change there as
    // well.
    Reader->SetFieldNames({QStringLiteral("COD_ART"), QStringLiteral("COD_ART_PROV"), QStringLiteral("PRECIO"),
                           QStringLiteral("DTO1"), QStringLiteral("DTO2"), QStringLiteral("DTO3"),
                           QStringLiteral("DTO4"), QStringLiteral("DTO5"), QStringLiteral("MONEDA"),
                           QStringLiteral("UNID_MED"), QStringLiteral("PROV_REF")});
    TFBClientDataSet& rows = artProv();
    // Closed before the parameter changes, so that Open fetches the rows of this provider and not
    // those of an earlier run.
    rows.Close();
    rows.Params().ParamByName(QStringLiteral("PROV_ID")).SetValue(ProvID);
    rows.Open();
    indexRows();
}

void TArtProvImport::indexRows()
{
    using namespace ArtProvImportUnit;
    TFBClientDataSet& rows = artProv();
    m_byProviderCode.clear();
    m_byCode.clear();
    for (rows.First(); !rows.Eof(); rows.Next())
        remember(field(rows, "COD_ART_PROV")->AsString(), field(rows, "COD_ART")->AsString());
    // remember also lists the codes it adds as belonging to the record in hand. The loaded rows
    // belong to no record, and an undo must not drop them from the indexes.
    m_addedProviderCodes.clear();
    m_addedCodes.clear();
}

void TArtProvImport::remember(const QString& ProviderCode, const QString& Code)
{
    // The bookmark is that of the current row, so the caller must already stand on the row being
    // indexed.
    const TBookmark row = ArtProvImportUnit::artProv().GetBookmark();
    // A code already indexed is neither replaced nor listed as added; otherwise undoing this
    // record would remove the entry of an earlier row.
    if (!ProviderCode.isEmpty() && !m_byProviderCode.contains(ProviderCode)) {
        m_byProviderCode.insert(ProviderCode, row);
        m_addedProviderCodes.append(ProviderCode);
    }
    if (!Code.isEmpty() && !m_byCode.contains(Code)) {
        m_byCode.insert(Code, row);
        m_addedCodes.append(Code);
    }
}

bool TArtProvImport::gotoRow(const QHash<QString, TBookmark>& Index, const QString& Key)
{
    // A blank code would match another article's blank code.
    if (Key.isEmpty())
        return false;
    const auto found = Index.constFind(Key);
    if (found == Index.constEnd())
        return false;
    ArtProvImportUnit::artProv().GotoBookmark(*found);
    return true;
}

void TArtProvImport::ImportRecord(TVariables& Rec)
{
    using namespace ArtProvImportUnit;
    TCustomImport::ImportRecord(Rec);
    TFBClientDataSet& rows = artProv();
    // Taken before the row or its steps are touched, so that undoRecord can return to the state
    // the previous record left.
    m_recordStart = rows.SavePoint();
    m_addedProviderCodes.clear();
    m_addedCodes.clear();
    const bool linked = editOrLink(Rec);
    field(rows, "PR_LISTA")->SetAsCurrency(number(Rec, "PRECIO").toCurrency());
    // A provisional zero for the first post; Recompute puts in the real price once the steps are
    // written.
    field(rows, "PR_CPRA")->SetAsCurrency(Currency());
    field(rows, "MDA_CPRA_ID")->SetAsInteger(number(Rec, "MONEDA").toInt());
    field(rows, "U_MED_CPRA_ID")->SetAsInteger(number(Rec, "UNID_MED").toInt());
    // The row is posted before its steps are written, and opened again below to receive the
    // results of the cascade.
    rows.Post();
    // Later records of the same article find this link.
    if (linked)
        remember(field(rows, "COD_ART_PROV")->AsString(), field(rows, "COD_ART")->AsString());
    setDiscounts(Rec);
    rows.Edit();
    ArtProvCascade::Recompute(rows, steps());
    rows.Post();
}

bool TArtProvImport::editOrLink(const TVariables& Rec)
{
    using namespace ArtProvImportUnit;
    TFBClientDataSet& rows = artProv();
    const QString providerCode = value(Rec, "COD_ART_PROV").toString();
    const QString code = value(Rec, "COD_ART").toString();
    // The provider's code takes precedence: our code is tried when the first is blank or unknown.
    // A row found this way keeps its codes, description and PROV_REF.
    if (gotoRow(m_byProviderCode, providerCode) || gotoRow(m_byCode, code)) {
        rows.Edit();
        return false;
    }
    TMDO& mdo = ArticleModules::MDO();
    TFBClientDataSet& article = *mdo.tbArticulo;
    // Closes the shared article dataset on each way out, including the exception for an article
    // not found. It is declared before the open, so a failing open is covered too.
    struct CloseArticle
    {
        TMDO& mdo;
        ~CloseArticle() { mdo.CloseArticulo(); }
    } closeArticle{mdo};
    mdo.OpenArticuloByCod(code, 0, MD().GetServerDate(), false, 0, 0, Variant());
    // Checked before Append, so an unknown code leaves no half-made row behind.
    if (!article.Active() || article.IsEmpty())
        throw EImportError(QStringLiteral("No se encontró el artículo"));
    rows.Append();
    field(rows, "ART_ID")->SetAsInteger(field(article, "ART_ID")->AsInteger());
    field(rows, "PROV_ID")->SetAsInteger(ProvID);
    field(rows, "COD_ART_PROV")->SetAsString(providerCode);
    field(rows, "PROV_REF")->SetAsString(value(Rec, "PROV_REF").toString());
    // Code and description come from the article opened, not from the cells of the record.
    field(rows, "COD_ART")->SetAsString(field(article, "COD_ART")->AsString());
    field(rows, "DESCRIPCION")->SetAsString(field(article, "DESCRIPCION")->AsString());
    return true;
}

void TArtProvImport::setDiscounts(const TVariables& Rec)
{
    using namespace ArtProvImportUnit;
    TFBClientDataSet& cascade = steps();
    for (int n = 1; n <= Discounts; ++n) {
        const QByteArray column = "DTO" + QByteArray::number(n);
        // The file gives discounts as positive figures while the cascade holds them as negative
        // percentages: 12.5 becomes -12.5. A blank cell raises an error in number, so the whole
        // record fails.
        const Currency percent = -number(Rec, column.constData()).toCurrency();
        if (percent == Currency())
            continue;
        if (cascade.Locate(QStringLiteral("NRO_ORDEN"), Variant(n)))
            cascade.Edit();
        else
            cascade.Append();
        field(cascade, "PORC_DTORGO")->SetAsCurrency(percent);
        cascade.Post();
    }
}

void TArtProvImport::HandleRecordError(TVariables& Rec, const Exception& E, bool& Continue)
{
    // Logged under the line number and our article code before the undo and before the base class
    // gets to decide about going on.
    m_log.AddRecord(Reader->LineNumber(), Rec.GetValue(QStringLiteral("COD_ART")).toString(), E.message());
    undoRecord();
    TCustomImport::HandleRecordError(Rec, E, Continue);
}

void TArtProvImport::undoRecord()
{
    using namespace ArtProvImportUnit;
    TFBClientDataSet& cascade = steps();
    TFBClientDataSet& rows = artProv();
    // With the dataset closed there are no changes to take back.
    if (!rows.Active())
        return;
    // Open edits are cancelled first, the step before its article row, and then the save point
    // removes what was already posted.
    if (cascade.Active() && cascade.IsEditing())
        cascade.Cancel();
    if (rows.IsEditing())
        rows.Cancel();
    rows.SetSavePoint(m_recordStart);
    // The bookmarks of rows that are undone must not stay in the indexes, or a later record with
    // the same code would go to a row that is gone.
    for (const QString& code : std::as_const(m_addedProviderCodes))
        m_byProviderCode.remove(code);
    for (const QString& code : std::as_const(m_addedCodes))
        m_byCode.remove(code);
}

void TArtProvImport::AfterImport()
{
    using namespace ArtProvImportUnit;
    // A refused apply is held back so that the log is still saved and the base class still
    // finishes; it is raised again at the end. Exceptions other than ECliError leave at once.
    std::exception_ptr refused;
    try {
        CheckApplyUpdates(artProv(), 0, true);
    } catch (const ECliError& E) {
        m_log.Add(E.message());
        refused = std::current_exception();
    }
    // A run without failures writes no log, so a file from an earlier run stays as it was.
    if (!m_log.IsEmpty())
        m_log.Save(LogFileName());
    TCustomImport::AfterImport();
    // Nothing of the run was saved: a full bar alone would read as success.
    if (refused)
        std::rethrow_exception(refused);
}
