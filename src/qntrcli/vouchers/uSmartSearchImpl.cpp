/*
 * Turns the text typed in the smart search bar into lines of the voucher being edited. Search
 * finds either an article, which gives one line, or another voucher, whose lines are added one by
 * one; both ways meet in AddArticulo, which loads the article and lets AddCbteDetLine fill in
 * price, stock moves and links. The host's datasets and filters come from m_record, while m_artID
 * and the flags beside it describe the article in hand and last until the next Clear. Adding
 * starts with save points, so a failed line or voucher can be taken back.
 */
#include "qntrcli/vouchers/uSmartSearchImpl.h"

#include "common/CliError.h"
#include "common/Format.h"
#include "common/FormatStrings.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/vouchers/uSelectCbteSmart.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"

#include <QScopeGuard>

#include <array>
#include <cmath>
#include <exception>
#include <optional>

namespace SmartSearchImplUnit {

// ARTICULOS.DESCRIPCION, the size every article source shows: a longer text
// cannot be part of a description.
constexpr int ArtDescripcionSize = 150;
// ARTICULOS.COD_ART: a longer text is no code, and the server refuses to look for it.
constexpr int ArtCodeSize = 15;
// The voucher-number kind of "*n".
constexpr int NroKindCbteRef = 15;

TField* field(const TClientDataSet& DataSet, const char16_t* Name)
{
    return DataSet.FieldByName(QString::fromUtf16(Name));
}

void setField(TClientDataSet& DataSet, const char16_t* Name, const Variant& Value)
{
    field(DataSet, Name)->SetValue(Value);
}

// The text of a field the packet may not carry; empty without it.
QString text(const TClientDataSet& DataSet, const char16_t* Name)
{
    const TField* found = DataSet.FindField(QString::fromUtf16(Name));
    return found ? found->AsString() : QString();
}

// Flags are stored as text and only an exact "S" counts; "N", an empty value and a field the
// packet lacks all read as false.
bool flag(const TClientDataSet& DataSet, const char16_t* Name)
{
    const TField* found = DataSet.FindField(QString::fromUtf16(Name));
    return found && found->AsString() == u"S";
}

// Going back to the first row before each delete makes the starting position of the cursor
// irrelevant. The loop ends when the dataset shows no more rows.
void deleteRows(TClientDataSet& DataSet)
{
    while (!DataSet.IsEmpty()) {
        DataSet.First();
        DataSet.Delete();
    }
}

bool isEditing(const TClientDataSet& DataSet)
{
    return DataSet.State() == dsEdit || DataSet.State() == dsInsert;
}

// A whole number, or nothing.
std::optional<int> wholeNumber(const QString& Text)
{
    // The separate ok tells a typed 0 from a failure. " 12 " gives 12, while "12a" and
    // "3000000000", which does not fit an int, give nothing.
    bool ok = false;
    const int value = Text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The positions the six datasets' change logs had when an addition started:
// a failure puts all six back, and nothing before (the host's own changes) is lost.
class SavePoints
{
public:
    SavePoints(const TSmartSearchRecord& Record, TClientDataSet& StockMov)
        : m_dataSets{Record.tbCbteDet, Record.tbCbteDetImpto, Record.tbCbtePie, Record.tbCbteCbte,
                     Record.tbCbteRelList, &StockMov}
    {
        // A dataset that is null or closed is marked -1, which RollBack takes as "leave alone".
        // The object has to be built before the first change, because only later changes can be
        // undone.
        for (size_t index = 0; index < m_dataSets.size(); ++index)
            m_points[index] = isOpen(m_dataSets[index]) ? m_dataSets[index]->SavePoint() : -1;
    }

    void RollBack()
    {
        // The lines go first: while a line is being edited its details cannot move.
        for (TClientDataSet* dataSet : m_dataSets)
            if (isOpen(dataSet) && isEditing(*dataSet))
                dataSet->Cancel();
        // With pending edits cancelled, each change log is cut back to its mark. Whether a dataset
        // is open is asked again, since it may have been closed in the meantime.
        for (size_t index = 0; index < m_dataSets.size(); ++index)
            if (m_points[index] >= 0 && isOpen(m_dataSets[index]))
                m_dataSets[index]->SetSavePoint(m_points[index]);
    }

private:
    static bool isOpen(const TClientDataSet* DataSet) { return DataSet && DataSet->Active(); }

    std::array<TClientDataSet*, 6> m_dataSets;
    std::array<int, 6> m_points{};
};

QString errorLine(int ArtID, const QString& Descripcion, const QString& Reason)
{
    // Each entry ends its own line, as in "ArtID[12] Cable : reason", so AddArticulo and
    // loadArticle can append entries to m_errorText and one message can show them all.
    return Format(u"ArtID[%s] %s : %s"_qs, {QString::number(ArtID), Descripcion, Reason}) + u"\r\n"_qs;
}

} // namespace SmartSearchImplUnit

TSmartSearchImpl::TSmartSearchImpl(TMDC& MDC, TMDO& MDO, TMDA& MDA)
    : m_mdc(MDC)
    , m_mdo(MDO)
    , m_mda(MDA)
{
}

TSmartSearchImpl::~TSmartSearchImpl() = default;

void TSmartSearchImpl::Clear()
{
    // Resets only what describes one article. m_errorText is left out on purpose of this reset:
    // AddCbteLines gathers the failures of several articles in it, and AddArticulo calls Clear for
    // each of them.
    m_artID = -1;
    m_artClasifID = -1;
    m_lstPrID = -1;
    m_codArt.clear();
    m_descripcion.clear();
    m_dscrEdit = m_serial = m_prEdit = m_stock = m_serialMultiSelect = m_serialAutoConcat = false;
}

bool TSmartSearchImpl::Search(int FilterIndex, const QString& Text)
{
    const auto busy = NewCursorSnapshot();
    const bool cbte = FilterIndex == sfComprobante;
    if (cbte) {
        // Empty text opens the picker instead of searching. FindCbte has already told the clerk
        // when it finds nothing, and AddCbteLines returns false on the -1 without a second
        // message.
        const int cbteID = Text.isEmpty() ? SelectCbte() : FindCbte(Text);
        return AddCbteLines(cbteID);
    }
    // foundArticle sets this when several rows match. It must start as false, or a picker shown in
    // an earlier search would silence the "not found" message of this one.
    m_pickerShown = false;
    const int artID = Text.isEmpty() ? SelectArticulo() : FindArticulo(Text);
    // A text that names no article is said so; a picker closed without a
    // choice needs no message.
    if (artID <= 0 && !Text.isEmpty() && !m_pickerShown) {
        MsgInfo(u"El artículo \"%1\" no ha sido encontrado."_qs.arg(Text));
        return false;
    }
    // The copy is needed: AddArticulo takes the description by reference and calls Clear, which
    // empties m_descripcion before the text is used.
    const QString descripcion = m_descripcion;
    return AddArticulo(artID, descripcion, -1);
}

// ---- articles

int TSmartSearchImpl::FindArticulo(const QString& Text)
{
    // A leading slash asks for a code alone: "/A10" looks for the code "A10" and never falls back
    // to the description.
    if (Text.startsWith(u'/'))
        return FindArticuloByCode(Text.mid(1));
    // Up to 15 characters the code is tried first, from 16 on the description; the other search
    // follows when the first gives no article. "A10" therefore matches a code A10 before any
    // description containing it.
    if (Text.length() <= 15) {
        const int artID = FindArticuloByCode(Text);
        return artID > 0 ? artID : FindArticuloByDescription(Text);
    }
    const int artID = FindArticuloByDescription(Text);
    return artID > 0 ? artID : FindArticuloByCode(Text);
}

int TSmartSearchImpl::FindArticuloByCode(const QString& Code)
{
    // The length limit belongs to the system's own codes, so it is not applied when the articles
    // come from a provider, who may use longer ones.
    if (Code.isEmpty() || (m_record.ArtSource != asProvider && Code.length() > SmartSearchImplUnit::ArtCodeSize))
        return -1;
    return findArticulo(Code, true);
}

int TSmartSearchImpl::FindArticuloByDescription(const QString& Descr)
{
    if (Descr.length() >= SmartSearchImplUnit::ArtDescripcionSize)
        return -1;
    return findArticulo(Descr, false);
}

int TSmartSearchImpl::findArticulo(const QString& Text, bool ByCode)
{
    const TSmartSearchRecord& r = m_record;
    const int depID = LineDepID(r.DepID);
    const QString caption = ByCode ? u"Código"_qs : u"Descripción"_qs;
    switch (r.ArtSource) {
    case asPriceList: {
        // The guard closes the source's dataset on every way out, exceptions included. It runs
        // after foundArticle has returned, so the rows are still open while that method reads them
        // or shows the picker. The other two sources work the same way.
        const auto close = qScopeGuard([this] { m_mdo.CloseLstPrArt(); });
        if (ByCode)
            m_mdo.OpenLstPrArtByCod(Text, depID, r.Fecha, -1, -1, -1);
        else
            m_mdo.OpenLstPrArtByDescr(Text, depID, r.Fecha, -1, -1, -1);
        return foundArticle(*m_mdo.tbLstPrArt, caption, Text);
    }
    case asProvider: {
        const auto close = qScopeGuard([this] { m_mdo.CloseArtProv(); });
        if (ByCode)
            m_mdo.OpenArtProvByCod(r.ID, Text);
        else
            m_mdo.OpenArtProvByDescr(r.ID, Text);
        return foundArticle(*m_mdo.tbArtProv, caption, Text);
    }
    default: {
        const auto close = qScopeGuard([this] { m_mdo.CloseArticulo(); });
        // A negative group stands for "no group" in the record and is passed on as null.
        const Variant group = r.ArtGrpID < 0 ? Variant::null() : Variant(r.ArtGrpID);
        if (ByCode)
            m_mdo.OpenArticuloByCod(Text, depID, r.Fecha, r.SoloStock, r.AfipArtTipoID, r.ArtClasifID, group);
        else
            m_mdo.OpenArticuloByDescr(Text, depID, r.Fecha, r.SoloStock, r.AfipArtTipoID, r.ArtClasifID, group);
        return foundArticle(*m_mdo.tbArticulo, caption, Text);
    }
    }
}

// One row is the article; more let the clerk choose among them in the
// source's picker, opened on the same search.
int TSmartSearchImpl::foundArticle(TClientDataSet& Rows, const QString& Caption, const QString& Text)
{
    using namespace SmartSearchImplUnit;
    // No row gives -1, which lets FindArticulo go on to its second search.
    if (!Rows.Active() || Rows.IsEmpty())
        return -1;
    TPickedArticle article;
    if (Rows.RecordCount() == 1) {
        article.ArtID = field(Rows, u"ART_ID")->AsInteger();
        article.Descripcion = field(Rows, u"DESCRIPCION")->AsString();
        article.FecBaja = field(Rows, u"FEC_BAJA")->Value();
        return checkedArticle(article);
    }
    // The picker gets the usual parameters of its source with the field caption and the searched
    // text added at the end. The sources have lists of different length, so these two sit at
    // different positions in each.
    VariantArray params = articlePickerParams();
    params.append(Caption);
    params.append(Text);
    m_pickerShown = true;
    if (!ArticlePickerServices().SelectArticle(m_record.ArtSource, params, article))
        return -1;
    return checkedArticle(article);
}

// The order and number of values form a contract with the picker of each source: two for a price
// list, two for a provider, six for the general article list.
VariantArray TSmartSearchImpl::articlePickerParams() const
{
    const TSmartSearchRecord& r = m_record;
    switch (r.ArtSource) {
    case asPriceList:
        return {LineDepID(r.DepID), r.Fecha};
    case asProvider:
        return {r.ID, r.Fecha};
    default:
        return {r.ArtGrpID < 0 ? Variant::null() : Variant(r.ArtGrpID), r.ArtGrpIDCopy, r.ArtClasifID,
                r.AfipArtTipoID, r.SoloStock, r.Fecha};
    }
}

// A withdrawn article is refused from the day of its withdrawal on.
int TSmartSearchImpl::checkedArticle(const TPickedArticle& Article)
{
    // Kept in the member because callers get only the id back; Search reads the description from
    // here afterwards.
    m_descripcion = Article.Descripcion;
    if (Article.ArtID > 0 && !Article.FecBaja.isEmptyOrNull()) {
        const TDateTime withdrawn = Article.FecBaja.toDateTime();
        // Comparing date parts keeps the hour of either date from deciding the outcome. The error
        // leaves through the guards in findArticulo, which still close the dataset.
        if (withdrawn.datePart().value() < referenceDate().datePart().value())
            RaiseCliErrorFmt(u"El artículo: %s fue dado de baja el %s"_qs,
                             {Article.Descripcion, FormatDateTime(u"dd/mm/yyyy"_qs, withdrawn)});
    }
    return Article.ArtID > 0 ? Article.ArtID : -1;
}

TDateTime TSmartSearchImpl::referenceDate() const
{
    // A record without a date has the value 0, and the server's date stands in for it, so the
    // clock of this computer plays no part.
    return m_record.Fecha.value() > 0 ? m_record.Fecha : MD().GetServerDate();
}

int TSmartSearchImpl::SelectArticulo()
{
    TPickedArticle article;
    // The picker opens here without caption and text, since nothing was typed; a cancelled choice
    // gives -1, which AddArticulo ignores.
    if (!ArticlePickerServices().SelectArticle(m_record.ArtSource, articlePickerParams(), article))
        return -1;
    m_descripcion = article.Descripcion;
    return article.ArtID > 0 ? article.ArtID : -1;
}

// ---- vouchers

int TSmartSearchImpl::FindCbte(const QString& Text)
{
    int cbteID = -1;
    // The prefix fixes the kind of search: "/123" looks for the id 123 only, and "*45" for the
    // reference number 45 only. Without a prefix both id and text are tried, and the length
    // decides the order: from 34 characters on the text goes first, below that the id.
    if (Text.startsWith(u'/'))
        cbteID = FindCbteById(Text.mid(1));
    else if (Text.startsWith(u'*'))
        cbteID = FindCbteByRef(Text.mid(1));
    else if (Text.length() >= 34) {
        cbteID = FindCbteByText(Text);
        if (cbteID <= 0)
            cbteID = FindCbteById(Text);
    } else {
        cbteID = FindCbteById(Text);
        if (cbteID <= 0)
            cbteID = FindCbteByText(Text);
    }
    if (cbteID > 0)
        return cbteID;
    MsgInfo(u"El comprobante no ha sido encontrado."_qs);
    return -1;
}

int TSmartSearchImpl::openCbte(int CbteID)
{
    const TSmartSearchRecord& r = m_record;
    const auto close = qScopeGuard([this] { m_mdo.CloseCbte(); });
    // The id alone is not enough: the lookup also carries the business object, the entity and both
    // filters of the record, and an empty answer gives -1. The guard closes tbCbte after the id
    // has been read.
    m_mdo.OpenCbteForBzo(CbteID, r.BzoID, r.ID, r.AnyEntity, r.CbteDefFilter, r.CbteEstFilter);
    if (!m_mdo.tbCbte->Active() || m_mdo.tbCbte->IsEmpty())
        return -1;
    return SmartSearchImplUnit::field(*m_mdo.tbCbte, u"CBTE_ID")->AsInteger();
}

int TSmartSearchImpl::FindCbteById(const QString& Text)
{
    const std::optional<int> id = SmartSearchImplUnit::wholeNumber(Text);
    // Text that is no number, zero and negatives are turned down before the server is asked.
    return id && *id > 0 ? openCbte(*id) : -1;
}

int TSmartSearchImpl::FindCbteByRef(const QString& Text)
{
    const std::optional<int> number = SmartSearchImplUnit::wholeNumber(Text);
    if (!number)
        return -1;
    // The number is first translated into a voucher id, and that id still goes through openCbte,
    // so a reference cannot get round the record's filters.
    const int cbteID = m_mdc.GetCbteIDByNro(SmartSearchImplUnit::NroKindCbteRef, *number);
    return cbteID > 0 ? openCbte(cbteID) : -1;
}

int TSmartSearchImpl::FindCbteByText(const QString& Text)
{
    const TSmartSearchRecord& r = m_record;
    // The filters travel with this call, which is why its result is not passed through openCbte
    // like the other two.
    const int cbteID = m_mdc.FindCbteByText(Text, r.BzoID, r.CbteDefFilter, r.CbteEstFilter, r.AnyEntity, r.ID);
    return cbteID > 0 ? cbteID : -1;
}

int TSmartSearchImpl::SelectCbte()
{
    const TSmartSearchRecord& r = m_record;
    return RunCbtePicker({r.BzoID, r.CbteDefFilter, r.CbteEstFilter, r.AnyEntity, r.ID});
}

int TSmartSearchImpl::RunCbtePicker(const VariantArray& Params)
{
    Variant result;
    // Cancelling, a result that is no array and an empty array all count as no choice. The id is
    // read from the end because the dialog puts it last, after whatever its base class returns.
    if (ExecuteWithResult<TdlgSelectCbteSmart>(Params, result) != mrOk || !result.isArray() ||
        result.array().isEmpty())
        return -1;
    return result.array().last().toInt();
}

// ---- adding lines

bool TSmartSearchImpl::IsCbteAlreadyAdded(int CbteID) const
{
    // AddCbteDetLine writes the source voucher into CBTE_REL_ID of each line, so a single line
    // with this id shows that the voucher was added before.
    TClientDataSet* lines = m_record.tbCbteDet;
    return lines && lines->Active() && LocateInClone(lines, u"CBTE_REL_ID"_qs, CbteID);
}

bool TSmartSearchImpl::AddArticulo(int ArtID, const QString& Descripcion, int CbteRelID)
{
    using namespace SmartSearchImplUnit;
    // Searches report "nothing found" as -1, and this is where that ends quietly.
    if (ArtID <= 0)
        return false;
    // Clear goes first because it sets m_artID back to -1; the flags of the previous article must
    // not reach this one either, as loadArticle sets some of them only for certain articles.
    Clear();
    m_artID = ArtID;
    // Each failure is noted against the article; the lines of a linked voucher go on with the next.
    try {
        if (!loadArticle(Descripcion))
            return false;
        return AddCbteDetLine(CbteRelID);
    } catch (const Exception& error) {
        m_errorText += errorLine(ArtID, Descripcion.isEmpty() ? m_descripcion : Descripcion, error.message());
    } catch (const std::exception& error) {
        m_errorText += errorLine(ArtID, Descripcion.isEmpty() ? m_descripcion : Descripcion,
                                 QString::fromUtf8(error.what()));
    }
    // A single article reports its failure at once. For a linked voucher the text stays in
    // m_errorText, and AddCbteLines shows all failures in one message after its loop.
    if (CbteRelID <= 0)
        MsgInfo(u"No se pudo cargar el artículo:\r\n"_qs + m_errorText);
    return false;
}

bool TSmartSearchImpl::loadArticle(const QString& Descripcion)
{
    using namespace SmartSearchImplUnit;
    {
        // The inner block limits the life of this guard: the article's dataset is closed before
        // the goods data is opened below.
        const auto close = qScopeGuard([this] { m_mdo.CloseArticulo(); });
        m_mdo.OpenArticulo(m_artID, TDateTime());
        const TClientDataSet& article = *m_mdo.tbArticulo;
        if (!article.Active() || article.IsEmpty()) {
            m_errorText += errorLine(m_artID, Descripcion, u"No se encuentra cargado en el sistema"_qs);
            return false;
        }
        m_dscrEdit = flag(article, u"ART_DSCR_EDIT");
        const TField* clasif = field(article, u"ART_CLASIF_ID");
        // -1 stands for "no classification" and setArticleFields writes it back as null.
        m_artClasifID = clasif->IsNull() ? -1 : clasif->AsInteger();
        m_codArt = field(article, u"COD_ART")->AsString();
        m_descripcion = field(article, u"DESCRIPCION")->AsString();
    }
    // The serial and stock flags exist only for articles loaded under group 2. In other groups
    // they keep the false left by Clear, so such a line creates no stock moves.
    if (m_record.ArtGrpID == 2) {
        const auto close = qScopeGuard([this] { m_mdo.CloseMercaderia(); });
        m_mdo.OpenMercaderia(m_artID);
        const TClientDataSet& goods = *m_mdo.tbMercaderia;
        if (goods.Active() && !goods.IsEmpty()) {
            m_prEdit = flag(goods, u"ART_PR_EDIT");
            m_stock = flag(goods, u"STOCK");
            m_serial = flag(goods, u"SERIAL");
            m_serialMultiSelect = flag(goods, u"SERIAL_MULTISELECT");
            m_serialAutoConcat = flag(goods, u"SERIAL_AUTO_CONCAT");
        }
    }
    return true;
}

bool TSmartSearchImpl::AddCbteDetLine(int CbteRelID)
{
    using namespace SmartSearchImplUnit;
    TClientDataSet& line = *m_record.tbCbteDet;
    // Taken before the line is touched, so that one failed article leaves the lines added before
    // it in place.
    SavePoints saved(m_record, *m_mdc.tbStockMov);
    try {
        const bool hostInserting = line.State() == dsInsert;
        // Must be read before setArticleFields overwrites ART_ID. It tells addPurchaseLine whether
        // the line already holds the price of this article.
        const bool sameArticle = hostInserting && field(line, u"ART_ID")->AsInteger() == m_artID;
        // A line the host started keeps the units it has; a new one holds only those added now.
        const double startCant = hostInserting ? lineCant() : 0;
        if (!hostInserting)
            line.Append();
        setArticleFields();
        setField(line, u"CBTE_REL_ID", CbteRelID > 0 ? CbteRelID : -1);
        // With 2 units on a line the host is inserting and an ArtCant of 3, the line gets 5; a
        // line appended here starts from 0 and gets 3.
        setField(line, u"CANT", startCant + m_record.ArtCant);
        if (m_record.BzoID == 2)
            addPurchaseLine(sameArticle);
        else
            addSaleLine();
        // The links are made inside the same save points, so if the line then fails to post, its
        // links go with it and the voucher's next line can make them again.
        if (CbteRelID > 0)
            linkCbte(CbteRelID);
        if (isEditing(line))
            line.Post();
        return true;
    } catch (...) {
        // The datasets are put back first and the error then travels on to AddArticulo, which
        // records it against the article.
        saved.RollBack();
        throw;
    }
}

void TSmartSearchImpl::setArticleFields()
{
    using namespace SmartSearchImplUnit;
    TClientDataSet& line = *m_record.tbCbteDet;
    editLine();
    setField(line, u"ART_ID", m_artID);
    // Both -1 and 0 become null here, so the line never carries an invalid classification id.
    setField(line, u"ART_CLASIF_ID", m_artClasifID > 0 ? Variant(m_artClasifID) : Variant::null());
    setField(line, u"COD_ART", m_codArt);
    setField(line, u"DESCRIPCION", m_descripcion);
    setField(line, u"DEP_ID", LineDepID(m_record.DepID));
    // A detail row names its voucher; the header gives the id (a new one's temporary key).
    if (field(line, u"CBTE_ID")->IsNull() && m_record.tbCbte && m_record.tbCbte->Active())
        setField(line, u"CBTE_ID", field(*m_record.tbCbte, u"CBTE_ID")->Value());
}

void TSmartSearchImpl::editLine()
{
    // Edit is requested only when the line is neither in edit nor in insert, so a line still being
    // inserted stays an insert until AddCbteDetLine posts it.
    if (!SmartSearchImplUnit::isEditing(*m_record.tbCbteDet))
        m_record.tbCbteDet->Edit();
}

double TSmartSearchImpl::lineCant() const
{
    return SmartSearchImplUnit::field(*m_record.tbCbteDet, u"CANT")->AsFloat();
}

void TSmartSearchImpl::addSaleLine()
{
    using namespace SmartSearchImplUnit;
    TClientDataSet& line = *m_record.tbCbteDet;
    // The client's own list first, else the base list.
    const TMDA::TCliArtPrecio price = m_mda.GetCliArtPrecio(m_record.ID, m_artID);
    // Stored before priceLine is called, which passes this list on to the calculation.
    m_lstPrID = price.LstPrID;
    const Currency prNeto = price.PrNeto;
    const Currency prFinal = price.PrFinal;
    editLine();
    setField(line, u"LST_PR_ID", m_lstPrID);
    setField(line, u"PR_LST_NETO", prNeto);
    setField(line, u"PR_LST_FINAL", prFinal);
    // List price and line price start out equal. The calculation in priceLine then works on the
    // line's own price, and the PR_LST fields keep the price as it came from the list.
    setField(line, u"PR_NETO", prNeto);
    setField(line, u"PR_FINAL", prFinal);
    priceLine(true);
    // Old moves have to go before new ones are made: createSaleStock adds up the units in
    // tbStockMov, and leftovers would count towards the quantity of this line.
    deleteLineStock();
    // The numbers are loaded before createSaleStock, which makes one move from each of them. This
    // also replaces the m_seriales of an earlier article, which Clear does not touch.
    if (m_serial)
        loadSerialesStock();
    if (m_stock) {
        createSaleStock();
        if (m_serial && m_serialAutoConcat && m_dscrEdit)
            appendSerialRange();
    }
}

void TSmartSearchImpl::addPurchaseLine(bool SameArticle)
{
    using namespace SmartSearchImplUnit;
    TClientDataSet& line = *m_record.tbCbteDet;
    // When the host's line already holds this article, its price stays as it is, including one the
    // clerk has changed; only the quantity and the totals are worked out again.
    if (!SameArticle) {
        const auto close = qScopeGuard([this] { m_mdo.CloseArtProv(); });
        m_mdo.OpenArtProvByArt(m_record.ID, m_artID);
        const TClientDataSet& offer = *m_mdo.tbArtProv;
        const bool found = offer.Active() && !offer.IsEmpty();
        // An article the provider does not offer gets a price of 0 instead of an error, and the
        // clerk can fill it in.
        const Currency price = found ? field(offer, u"PR_CPRA")->AsCurrency() : Currency();
        editLine();
        // A provider's offer has one price, so net and final both take it; MetCalcID decides in
        // priceLine which of the two is used.
        setField(line, u"PR_NETO", price);
        setField(line, u"PR_FINAL", price);
        if (m_record.PrcID == 41)
            setField(line, u"UPD_ART_PRECIO", found ? field(offer, u"UPD_PRECIO")->Value() : Variant(u"N"_qs));
    }
    priceLine(false);
    deleteLineStock();
    // Serial-numbered goods bought enter stock with the numbers the clerk
    // types later; until then the line moves nothing.
    if (!m_serial)
        createPurchaseStock();
}

void TSmartSearchImpl::priceLine(bool Sale)
{
    using namespace SmartSearchImplUnit;
    TClientDataSet& line = *m_record.tbCbteDet;
    const TSmartSearchRecord& r = m_record;
    // Stays 0 unless the calculation method is 1, which starts from the net price, or 2, which
    // starts from the final price. The line must already hold these prices and its quantity, as
    // they are read from it here.
    Currency price;
    if (r.MetCalcID == 1)
        price = field(line, u"PR_NETO")->AsCurrency();
    else if (r.MetCalcID == 2)
        price = field(line, u"PR_FINAL")->AsCurrency();
    // Only a sale applies the factor for discounts and surcharges. A purchase uses 1, which
    // changes nothing, and passes -1 in place of a price list.
    const Currency factor = Sale ? m_mdc.CalcDtoRgoFactor(r.CantDec) : Currency::fromInt(1);
    CalcCbteDetLinea(m_mdc, line, *r.tbCbteDetImpto, r.BzoID, m_artID, LineDepID(r.DepID), Sale ? m_lstPrID : -1, -1,
                     lineCant(), r.CantDec, r.MetCalcID, price, Currency(), Currency(), factor, false);
}

void TSmartSearchImpl::deleteLineStock()
{
    SmartSearchImplUnit::deleteRows(*m_mdc.tbStockMov);
}

// Gives the direction of a stock move: -1 for "-", 1 for "+" and 0 for other text. Quantities are
// multiplied by it, so 5 units with "-" become -5.
int TSmartSearchImpl::sign() const
{
    if (m_record.StockOperacion == u"-")
        return -1;
    return m_record.StockOperacion == u"+" ? 1 : 0;
}

// The serial numbers in stock the line may take, besides those the other
// lines of the same article and deposit already take.
void TSmartSearchImpl::loadSerialesStock()
{
    using namespace SmartSearchImplUnit;
    TClientDataSet& line = *m_record.tbCbteDet;
    const int depID = LineDepID(m_record.DepID);
    const int lineID = field(line, u"CBTEDET_ID")->AsInteger();
    double others = 0;
    // A clone has its own cursor, so the loop can visit all lines without moving the one being
    // filled in.
    TClientDataSet clone;
    clone.CloneCursor(&line, true);
    // Adds up the units of other lines with this article and deposit. If another line holds 2 and
    // 3 are added now, the request below names 3 wanted and 2 already taken. The current line is
    // left out by its CBTEDET_ID.
    for (clone.First(); !clone.Eof(); clone.Next())
        if (field(clone, u"ART_ID")->AsInteger() == m_artID && field(clone, u"DEP_ID")->AsInteger() == depID &&
            field(clone, u"CBTEDET_ID")->AsInteger() != lineID)
            others += field(clone, u"CANT")->AsFloat();
    m_seriales = std::make_unique<TClientDataSet>();
    m_seriales->SetData(m_mda.GetArtSerialesStock(m_artID, depID, m_record.ArtCant, others));
}

void TSmartSearchImpl::createSaleStock()
{
    using namespace SmartSearchImplUnit;
    // An empty operation means the voucher does not move stock, so neither moves nor the check for
    // missing serial numbers apply.
    if (m_record.StockOperacion.isEmpty())
        return;
    TClientDataSet& line = *m_record.tbCbteDet;
    TClientDataSet& moves = *m_mdc.tbStockMov;
    const int depID = LineDepID(m_record.DepID);
    const Variant fecha = field(*m_record.tbCbte, u"FEC_EMISION")->Value();
    const Variant lineID = field(line, u"CBTEDET_ID")->Value();
    if (m_serial) {
        if (m_seriales && m_seriales->Active())
            for (m_seriales->First(); !m_seriales->Eof(); m_seriales->Next()) {
                moves.Append();
                setField(moves, u"DEP_ID", depID);
                setField(moves, u"ART_ID", m_artID);
                setField(moves, u"CBTEDET_ID", lineID);
                setField(moves, u"FEC_MOV", fecha);
                setField(moves, u"NRO_SERIE", field(*m_seriales, u"NRO_SERIE")->Value());
                // Each serial number stands for exactly one unit, so its move carries the bare
                // sign.
                setField(moves, u"CANT_MOV", sign());
                moves.Post();
            }
        double moved = 0;
        TClientDataSet clone;
        clone.CloneCursor(&moves, true);
        for (clone.First(); !clone.Eof(); clone.Next())
            moved += field(clone, u"CANT_MOV")->AsFloat();
        // The sign is dropped to compare units with units: a line of 5 with three moves of -1
        // gives 5 - 3 = 2 missing. The error then makes AddCbteDetLine take back the line together
        // with the moves just posted.
        const double missing = lineCant() - std::abs(moved);
        if (missing > 0)
            RaiseCliErrorFmt(u"falta disponer de %s artículos mas en stock."_qs, {QString::number(missing)});
        return;
    }
    // Without serial numbers a line has a single move holding its whole quantity; one that exists
    // already is edited, so the line never gets a second.
    if (!moves.Locate(u"CBTEDET_ID"_qs, lineID)) {
        moves.Append();
        setField(moves, u"DEP_ID", depID);
        setField(moves, u"ART_ID", m_artID);
        setField(moves, u"CBTEDET_ID", lineID);
        setField(moves, u"FEC_MOV", fecha);
        setField(moves, u"NRO_SERIE", u""_qs);
    } else {
        moves.Edit();
    }
    // The quantity is set, not added, so repeating this step gives the same result: a line of 5
    // units with "-" always holds -5.
    setField(moves, u"CANT_MOV", lineCant() * sign());
    moves.Post();
}

void TSmartSearchImpl::createPurchaseStock()
{
    // addSaleLine tests m_stock itself before it calls createSaleStock, so a purchase needs the
    // same test here. The direction comes from StockOperacion, and as addPurchaseLine calls this
    // only without serial numbers, the single-move branch is the one that runs.
    if (!m_stock || m_record.StockOperacion.isEmpty())
        return;
    createSaleStock();
}

void TSmartSearchImpl::appendSerialRange()
{
    using namespace SmartSearchImplUnit;
    if (!m_seriales || !m_seriales->Active())
        return;
    TSerialSelect range;
    GetFirstLastValues(m_seriales.get(), u"NRO_SERIE"_qs, QString(), range);
    // Without both ends there is no range to show, and the description stays as it was.
    if (range.First.isEmpty() || range.Last.isEmpty())
        return;
    TClientDataSet& line = *m_record.tbCbteDet;
    editLine();
    // Numbers from A1 to A9 add " A1 - A9" to the description; a single A1 adds only " A1".
    // addSaleLine calls this just for articles whose description may be edited.
    const QString suffix =
        range.First == range.Last ? u" "_qs + range.First : u" "_qs + range.First + u" - "_qs + range.Last;
    setField(line, u"DESCRIPCION", field(line, u"DESCRIPCION")->AsString() + suffix);
}

void TSmartSearchImpl::linkCbte(int CbteRelID)
{
    using namespace SmartSearchImplUnit;
    const TSmartSearchRecord& r = m_record;
    // Several lines can come from one voucher, so the list gets a row only if it has none for this
    // id. The second block below makes its own test, because the two datasets can differ.
    if (r.tbCbteRelList && r.tbCbteRelList->Active() && !LocateInClone(r.tbCbteRelList, u"CBTE_ID"_qs, CbteRelID)) {
        const Variant packet = m_mdc.GetCbteAsocData(CbteRelID);
        TClientDataSet header;
        if (!packet.isEmptyOrNull())
            header.SetData(packet);
        if (header.Active() && !header.IsEmpty()) {
            TClientDataSet& list = *r.tbCbteRelList;
            list.Append();
            for (const char16_t* name : {u"CBTE_ID", u"CBTE_PTOVTA", u"CBTE_NRO", u"CBTE_LETRA", u"FEC_EMISION",
                                         u"IMPORTE", u"CBTE_DSCR", u"RZ_SOC", u"CBTE_CLASIF", u"BZO_ID",
                                         u"CBTETIPO_ID", u"CBTEDEF_ID"}) {
                const TField* source = header.FindField(QString::fromUtf16(name));
                // A field is copied only when both sides have it, so a packet or list with fewer
                // fields causes no error.
                if (TField* target = list.FindField(QString::fromUtf16(name)); source && target)
                    target->SetValue(source->Value());
            }
            const QString dscr = text(header, u"CBTE_DSCR");
            const QString ptoVta = text(header, u"CBTE_PTOVTA");
            const QString nro = text(header, u"CBTE_NRO");
            // Classification "1" gives the short form, such as "Factura 1-20"; others put the
            // classification in between, as in "Factura - Interna 1-20". A packet without
            // CBTECLASIF_ID reads as empty text and gets the long form.
            const QString cbteDscr = text(header, u"CBTECLASIF_ID") != u"1"
                                         ? Format(u"%s - %s %s-%s"_qs, {dscr, text(header, u"CBTE_CLASIF"), ptoVta, nro})
                                         : Format(u"%s %s-%s"_qs, {dscr, ptoVta, nro});
            if (TField* target = list.FindField(u"CbteDscr"_qs))
                target->SetValue(cbteDscr);
            list.Post();
            const QString nota = text(header, u"NOTA");
            if (!nota.isEmpty() && r.tbCbte && r.tbCbte->Active()) {
                TClientDataSet& cbte = *r.tbCbte;
                if (!isEditing(cbte))
                    cbte.Edit();
                const QString current = field(cbte, u"NOTA")->AsString();
                // The linked voucher's note is added on a new line after the header's own, which
                // is kept. It sits inside the block for a new list row, so further lines of the
                // same voucher do not repeat it.
                setField(cbte, u"NOTA", current.isEmpty() ? nota : current + u"\r\n"_qs + nota);
                cbte.Post();
            }
        }
    }
    if (r.tbCbteCbte && !LocateInClone(r.tbCbteCbte, u"CBTE_REL_ID"_qs, CbteRelID)) {
        TClientDataSet& related = *r.tbCbteCbte;
        related.Append();
        setField(related, u"CBTE_REL_ID", CbteRelID);
        setField(related, u"CBTE_EST_ID", 3);
        setField(related, u"CBTE_ORIG_EST_ID", 1);
        setField(related, u"CBTEREL_CLASIF_ID", 3);
        setField(related, u"CBTE_ORIG", u"S"_qs);
        // CBTE_ID is filled in only when the new row did not receive it already, taking the
        // header's value, as setArticleFields does for a line.
        if (field(related, u"CBTE_ID")->IsNull() && r.tbCbte && r.tbCbte->Active())
            setField(related, u"CBTE_ID", field(*r.tbCbte, u"CBTE_ID")->Value());
        related.Post();
    }
}

void TSmartSearchImpl::deleteAllLines()
{
    using namespace SmartSearchImplUnit;
    // Clears the lines together with both lists of linked vouchers, as a link without its lines
    // would make no sense. Null and closed datasets are passed over.
    for (TClientDataSet* dataSet : {m_record.tbCbteDet, m_record.tbCbteCbte, m_record.tbCbteRelList})
        if (dataSet && dataSet->Active())
            deleteRows(*dataSet);
}

bool TSmartSearchImpl::AddCbteLines(int CbteID)
{
    using namespace SmartSearchImplUnit;
    if (CbteID <= 0)
        return false;
    // Checked before the save points and before any question, so picking the same voucher twice
    // changes nothing.
    if (IsCbteAlreadyAdded(CbteID)) {
        MsgInfo(Format(u"Ya se agregaron los detalles del comprobante [CbteID = %d]."_qs, {CbteID}));
        return false;
    }
    TSmartSearchRecord& r = m_record;
    // These marks cover the whole voucher, while AddCbteDetLine sets its own for each line. They
    // are taken before deleteAllLines can run, so the deleted lines can be brought back too.
    SavePoints saved(r, *m_mdc.tbStockMov);
    m_errorText.clear();
    int added = 0;
    try {
        const auto close = qScopeGuard([this] { m_mdo.CloseCbteDet(); });
        m_mdo.OpenCbteDetByArtClasif(CbteID, -1);
        // This is the data module's own dataset with the lines to copy, not the host's tbCbteDet
        // that receives them. It has to stay open through the loop, so its guard covers the whole
        // block.
        TClientDataSet& source = *m_mdo.tbCbteDet;
        bool proceed = source.Active() && !source.IsEmpty();
        if (proceed) {
            TClientDataSet header;
            const Variant packet = m_mdc.GetCbteAsocData(CbteID);
            if (!packet.isEmptyOrNull())
                header.SetData(packet);
            if (header.Active() && !header.IsEmpty() && header.FindField(u"ID"_qs))
                r.FoundID = field(header, u"ID")->AsInteger();
        }
        if (proceed && r.FoundID != r.ID) {
            // Three cases arise when the voucher belongs to another entity. With no linked
            // vouchers and an ID of -1 nothing is asked; with an entity chosen, the clerk confirms
            // the change; with linked vouchers, a yes also deletes what was loaded.
            const bool linked = r.tbCbteCbte && r.tbCbteCbte->Active() && !r.tbCbteCbte->IsEmpty();
            if (!linked && r.ID != -1)
                proceed = AskWarning(u"La carga del comprobante implica cambiar el cliente previamente "
                                     "seleccionado.\r\r\n¿Desea continuar?"_qs) == mrYes;
            else if (linked) {
                proceed = AskWarning(u"Si cambia de Cliente se borrarán los artículos cargados.\r\r\n"
                                     "¿Desea continuar?"_qs) == mrYes;
                if (proceed)
                    deleteAllLines();
            }
        }
        if (proceed)
            for (source.First(); !source.Eof(); source.Next()) {
                r.ArtCant = int(field(source, u"CANT")->AsFloat());
                // A false return does not stop the loop. With five lines of which one fails, added
                // ends at 4 and the failure waits in m_errorText.
                if (AddArticulo(field(source, u"ART_ID")->AsInteger(), field(source, u"DESCRIPCION")->AsString(),
                                CbteID))
                    ++added;
            }
    } catch (...) {
        saved.RollBack();
        throw;
    }
    if (!m_errorText.isEmpty())
        MsgInfo(Format(u"Error al cargar artículos del CbteID[%s], [Deposito: %s] : \r\n\r\n"_qs,
                       {QString::number(CbteID), r.DepName}) +
                m_errorText);
    // Covers a refused question, a voucher without lines and the case where each line failed. The
    // rollback also removes what was changed before the loop; with at least one line added, the
    // voucher counts as loaded even if others failed.
    if (added == 0) {
        saved.RollBack();
        return false;
    }
    return true;
}
