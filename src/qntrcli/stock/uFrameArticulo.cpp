/*
 * Turns a typed code or a row chosen in a dialog into the loaded article of the frame. Enter in
 * the code box runs from eventFilter through edCodArtKeyPress to lookUpCode, and falls back to
 * SelectArt when the code finds nothing. The fetched row sits in the shared MDO.tbArticulo, from
 * which LoadFromMDO copies the fields and boxes. Each entry point that fetches holds a scope
 * guard, so the dataset is still open when OnChange runs and is closed afterwards, even on an
 * exception. An ArtID below 1 means that no article is loaded.
 */
#include "qntrcli/stock/uFrameArticulo.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/stock/ArticleModules.h"
#include "qntrcli/stock/uSelectArt.h"
#include "qntrcli/stock/uSelectArtLstPr.h"
#include "qntrcli/stock/uSelectArtProv.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/ModalResult.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScopeGuard>

namespace FrameArticuloUnit {

// The picker of each search mode, run through its class-level execute.
bool runPicker(int SearchMode, const VariantArray& Params, Variant& Result)
{
    // A mode outside 0 to 2 gives false, which callers can't tell from a cancelled dialog.
    switch (SearchMode) {
    case 0:
        return ExecuteWithResult<TdlgSelectArt>(Params, Result) == mrOk;
    case 1:
        return ExecuteWithResult<TdlgSelectArtLstPr>(Params, Result) == mrOk;
    case 2:
        return ExecuteWithResult<TdlgSelectArtProv>(Params, Result) == mrOk;
    default:
        return false;
    }
}

// One slot serves all the frames of the process, built on first use; SetPicker therefore changes
// the pickers of frames that already exist.
TfrmArticulo::PickerRun& picker()
{
    static TfrmArticulo::PickerRun run = runPicker;
    return run;
}

constexpr int ClearButton = 0;
constexpr int RestoreButton = 1;

} // namespace FrameArticuloUnit

void TfrmArticulo::SetPicker(PickerRun Run)
{
    FrameArticuloUnit::picker() = Run ? std::move(Run) : FrameArticuloUnit::runPicker;
}

TfrmArticulo::TfrmArticulo(QWidget* parent)
    : TFrame(parent)
{
    setObjectName(QStringLiteral("frmArticulo"));
    lbArticulo = CreateComponent<TLabel>(QStringLiteral("lbArticulo"), QStringLiteral("Artículo :"), this);
    edCodArt = CreateComponent<TButtonEdit>(QStringLiteral("edCodArt"), this);
    edCodArt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Enter and the loss of focus in the code box reach eventFilter this way.
    edCodArt->installEventFilter(this);
    // The handlers run inside guarded, so a failed fetch or picker is reported there and doesn't
    // unwind through Qt's event code.
    edCodArt->OnButtonClick = [this](TButtonEdit&, int) { guarded([this] { edCodArtPropertiesButtonClick(); }); };
    lbArticulo->setBuddy(edCodArt);
    // A long code reads whole beside the search button, in the narrowest line dialog too.
    edCodArt->setMinimumWidth(edCodArt->fontMetrics().horizontalAdvance(QString(14, u'X')));
    edArtDscr = CreateComponent<TButtonEdit>(QStringLiteral("edArtDscr"), this);
    edArtDscr->SetReadOnly(true);
    // Click focus keeps the description out of the Tab order until SetDscrEditable opens it for
    // typing.
    edArtDscr->setFocusPolicy(Qt::ClickFocus);
    // The constructor's button clears, the added one puts the stored text back.
    edArtDscr->Button(FrameArticuloUnit::ClearButton)->setText(QStringLiteral("X"));
    edArtDscr->Button(FrameArticuloUnit::ClearButton)->setToolTip(QStringLiteral("Quitar el artículo"));
    // The added button must come second, since RestoreButton is index 1.
    edArtDscr->AddButton(QStringLiteral("↺"));
    edArtDscr->Button(FrameArticuloUnit::RestoreButton)->setToolTip(QStringLiteral("Restaurar la descripción"));
    setClearVisible(false);
    setRestoreVisible(false);
    edArtDscr->installEventFilter(this);
    edArtDscr->OnButtonClick = [this](TButtonEdit&, int index) {
        guarded([this, index] { edArtDscrPropertiesButtonClick(index); });
    };
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lbArticulo);
    // Stretch 1 against 3: of 800 pixels left for both boxes, 200 go to the code and 600 to the
    // description, unless the minimum width of the code asks for more.
    layout->addWidget(edCodArt, 1);
    layout->addWidget(edArtDscr, 3);
}

// Hands whatever Action throws to HandleException and returns false; steps of Action done before
// the throw are not undone.
bool TfrmArticulo::guarded(const std::function<void()>& Action)
{
    try {
        Action();
        return true;
    } catch (...) {
        HandleException(std::current_exception());
        return false;
    }
}

void TfrmArticulo::setClearVisible(bool Visible) { edArtDscr->Button(FrameArticuloUnit::ClearButton)->setVisible(Visible); }

void TfrmArticulo::setRestoreVisible(bool Visible)
{
    edArtDscr->Button(FrameArticuloUnit::RestoreButton)->setVisible(Visible);
}

int TfrmArticulo::GetSingleArtGrpID() const
{
    if (FilterArtGrpID.isEmptyOrNull())
        return -1;
    // Of several groups the last one counts: [3, 7, 12] gives 12, and an array with no elements
    // gives -1, as no filter does.
    if (FilterArtGrpID.isArray()) {
        const int count = FilterArtGrpID.count();
        return count > 0 ? FilterArtGrpID[count - 1].toInt() : -1;
    }
    return FilterArtGrpID.toInt();
}

void TfrmArticulo::changed()
{
    TMDO& mdo = ArticleModules::MDO();
    // Closes the row even when OnChange throws.
    const auto close = qScopeGuard([&mdo] { mdo.CloseArticulo(); });
    if (OnChange)
        OnChange(*this, ArtID > 0);
}

// Leaves the dataset open: the caller closes it. ArticleRows is asked only for a real ID and a set
// date, otherwise an empty Variant goes along and the rows are read by OpenArticulo.
void TfrmArticulo::openArticle(int ID)
{
    // A host that reads more of the article brings its rows in that request.
    const Variant rows = ArticleRows && ID > 0 && Fecha.value() > 0 ? ArticleRows(ID, Fecha) : Variant();
    ArticleModules::MDO().OpenArticulo(ID, Fecha, rows);
}

void TfrmArticulo::SetArtID(int ID)
{
    // Setting the loaded ID again neither fetches nor fires OnChange, so a host can't use it to
    // refresh the article.
    if (ID == ArtID)
        return;
    TMDO& mdo = ArticleModules::MDO();
    // On the normal path changed() has already closed the row; this guard covers an exception in
    // the fetch or the load before that.
    const auto close = qScopeGuard([&mdo] { mdo.CloseArticulo(); });
    ArtID = ID;
    openArticle(ID);
    // No row for the ID means no article, and OnChange then gets Valid as false.
    if (!mdo.tbArticulo->Active() || mdo.tbArticulo->IsEmpty())
        ArtID = -1;
    else
        LoadFromMDO();
    changed();
}

// Needs tbArticulo open on a row. It replaces what SelectArt took from the picker with the values
// of the article itself.
void TfrmArticulo::LoadFromMDO()
{
    const TFBClientDataSet& row = *ArticleModules::MDO().tbArticulo;
    const auto text = [&row](const char* name) { return ArticleModules::FieldOf(row, name)->AsString(); };
    ArtID = ArticleModules::IntegerOr(row, "ART_ID", -1);
    CodArt = text("COD_ART");
    // Keeps the stored text apart from the box, which the clerk may edit; RestoreArtDscr goes back
    // to this copy.
    ArtDscr = text("DESCRIPCION");
    PerfilID = ArticleModules::IntegerOr(row, "PERFIL_ID", 0);
    ArtClasifID = ArticleModules::IntegerOr(row, "ART_CLASIF_ID", 0);
    Familia = text("FAMILIA");
    ArtCateg = text("ART_CATEG");
    // Only an exact "N" counts as active; any other text gives false.
    Activo = text("DE_BAJA") == u"N";
    FecBaja = ArticleModules::FieldOf(row, "FEC_BAJA")->Value();
    edCodArt->setText(CodArt);
    edArtDscr->setText(ArtDscr);
    // Comes before the restore button, whose test below reads the flag set here. The call changes
    // nothing when the host hasn't allowed editing or the frame is read-only.
    SetDscrEditable(text("ART_DSCR_EDIT") == u"S");
    if (AllowClear)
        setClearVisible(true);
    if (m_dscrEditable)
        setRestoreVisible(true);
}

// Runs the picker of the mode and takes the ID, code and description of the chosen row. The
// remaining fields keep their values until the caller fetches the article and runs LoadFromMDO. On
// cancel or an unknown mode the frame is left as it was.
bool TfrmArticulo::SelectArt()
{
    VariantArray params;
    // A date not above 0 goes as plain 0.
    const Variant date = Fecha.value() > 0 ? Variant(Fecha) : Variant(0);
    switch (SearchMode) {
    case 0:
        // The order of the values is the contract with the dialog. The group filter goes twice:
        // whole, with an unassigned one turned into Null, and as the single group of
        // GetSingleArtGrpID.
        params = {FilterArtGrpID.isUnassigned() ? Variant::null() : FilterArtGrpID, GetSingleArtGrpID(),
                  FilterArtClasifID, FilterAfipArtTipoID, FilterStock, date};
        break;
    case 1:
        params = {DepID, date};
        break;
    case 2:
        params = {ProvID, date};
        break;
    default:
        return false;
    }
    Variant result;
    if (!FrameArticuloUnit::picker() || !FrameArticuloUnit::picker()(SearchMode, params, result))
        return false;
    // Each dialog lays out its result in its own order: the article ID is at 0 in modes 0 and 2
    // but at 2 in mode 1, with the code right after it.
    switch (SearchMode) {
    case 0:
        ArtID = result[0].toInt();
        CodArt = result[1].toString();
        ArtClasifID = result[3].toInt();
        edArtDscr->setText(result[2].toString());
        break;
    case 1:
        ArtID = result[2].toInt();
        CodArt = result[3].toString();
        edArtDscr->setText(result[4].toString());
        break;
    // Only mode 2 gets here, as the first switch has already returned for unknown modes.
    default:
        ArtID = result[0].toInt();
        CodArt = result[1].toString();
        edArtDscr->setText(result[3].toString());
        break;
    }
    edCodArt->setText(CodArt);
    return true;
}

// Leaves tbArticulo open for the caller to test and close. Mode 0 opens it directly by code; modes
// 1 and 2 find the ART_ID in their own dataset first and then open the article by that ID. An
// unknown mode opens nothing.
void TfrmArticulo::lookUpCode(const QString& Code)
{
    TMDO& mdo = ArticleModules::MDO();
    switch (SearchMode) {
    case 0:
        mdo.OpenArticuloByCod(Code, DepID, Fecha, FilterStock, FilterAfipArtTipoID, FilterArtClasifID,
                              FilterArtGrpID.isEmptyOrNull() ? Variant::null() : FilterArtGrpID);
        break;
    case 1: {
        // The price list row is needed only for its ART_ID, so it closes at the end of the case
        // while tbArticulo stays open.
        const auto close = qScopeGuard([&mdo] { mdo.CloseLstPrArt(); });
        mdo.OpenLstPrArtByCod(Code, DepID, Fecha, -1, -1, -1);
        const bool found = mdo.tbLstPrArt->Active() && !mdo.tbLstPrArt->IsEmpty();
        // A code without a row opens the article on ID 0, for which ArticleRows is not asked.
        openArticle(found ? ArticleModules::IntegerOr(*mdo.tbLstPrArt, "ART_ID", 0) : 0);
        break;
    }
    case 2: {
        const auto close = qScopeGuard([&mdo] { mdo.CloseArtProv(); });
        mdo.OpenArtProvByCod(ProvID, Code);
        const bool found = mdo.tbArtProv->Active() && !mdo.tbArtProv->IsEmpty();
        openArticle(found ? ArticleModules::IntegerOr(*mdo.tbArtProv, "ART_ID", 0) : 0);
        break;
    }
    default:
        break;
    }
}

bool TfrmArticulo::edCodArtKeyPress()
{
    const QString typed = edCodArt->text().trimmed();
    // Only a code other than the loaded one is looked up: with A10 loaded, Enter on "A10" or " A10
    // " just moves the focus on and fires no OnChange.
    if (!typed.isEmpty() && typed != CodArt) {
        TMDO& mdo = ArticleModules::MDO();
        const auto close = qScopeGuard([&mdo] { mdo.CloseArticulo(); });
        // Drops the old article first, so that a lookup without a match isn't taken for it in the
        // tests below.
        ArtID = -1;
        lookUpCode(typed);
        if (mdo.tbArticulo->Active() && !mdo.tbArticulo->IsEmpty()) {
            LoadFromMDO();
        } else if (SelectArt()) {
            // The picker brings only a few values; this second fetch supplies the full row for
            // LoadFromMDO and for OnChange.
            openArticle(ArtID);
            if (mdo.tbArticulo->Active() && !mdo.tbArticulo->IsEmpty())
                LoadFromMDO();
        }
        if (OnChange)
            OnChange(*this, ArtID > 0);
        // Nothing found, or an owner that took the article and cleared the
        // frame for the next one (the counter sale): the clerk stays on the code.
        if (ArtID <= 0)
            return false;
    }
    // An empty box lets the clerk pass through. If an article was loaded it stays loaded, and its
    // code returns to the box when the focus leaves.
    if (edCodArt->text().trimmed().isEmpty() || ArtID > 0) {
        focusNext(edCodArt);
        return true;
    }
    return false;
}

// Cancelling the picker keeps the loaded article and fires nothing. After a choice the row is
// fetched and stays open until OnChange has returned.
void TfrmArticulo::edCodArtPropertiesButtonClick()
{
    if (!SelectArt())
        return;
    TMDO& mdo = ArticleModules::MDO();
    const auto close = qScopeGuard([&mdo] { mdo.CloseArticulo(); });
    openArticle(ArtID);
    if (mdo.tbArticulo->Active() && !mdo.tbArticulo->IsEmpty())
        LoadFromMDO();
    if (OnChange)
        OnChange(*this, ArtID > 0);
}

void TfrmArticulo::edArtDscrPropertiesButtonClick(int Index)
{
    if (Index == FrameArticuloUnit::ClearButton)
        Clear();
    else if (Index == FrameArticuloUnit::RestoreButton)
        RestoreArtDscr();
}

// Returns the text in the box, edits included; the stored text is in the ArtDscr field.
QString TfrmArticulo::GetArtDscr() const { return edArtDscr->text(); }

void TfrmArticulo::SetEditedDscr(const QString& Text)
{
    // An empty text is ignored, so the stored description stays in the box.
    if (!Text.isEmpty() && m_dscrEditable)
        edArtDscr->setText(Text);
}

void TfrmArticulo::RestoreArtDscr() { edArtDscr->setText(ArtDscr); }

// Fires no OnChange; a host that clears the frame has to update its own state.
void TfrmArticulo::Clear()
{
    ArtID = -1;
    CodArt.clear();
    ArtCateg.clear();
    Familia.clear();
    ArtDscr.clear();
    // Set directly, because SetDscrEditable returns early when the frame is read-only or editing
    // isn't allowed.
    m_dscrEditable = false;
    edArtDscr->SetReadOnly(true);
    edArtDscr->setFocusPolicy(Qt::ClickFocus);
    edCodArt->clear();
    edArtDscr->clear();
    setClearVisible(false);
    setRestoreVisible(false);
}

void TfrmArticulo::SetDisabled(bool Value)
{
    if (Value == m_disabled)
        return;
    m_disabled = Value;
    lbArticulo->setEnabled(!Value);
    edCodArt->setEnabled(!Value);
    // The clerk may still type the text of an article that allows it.
    edArtDscr->setEnabled(m_dscrEditable ? true : !Value);
    // The description is a Tab stop only while it is editable and the frame enabled; on a disabled
    // frame an editable text is reached by mouse.
    edArtDscr->setFocusPolicy(m_dscrEditable && !Value ? Qt::StrongFocus : Qt::ClickFocus);
    edCodArt->Button(0)->setVisible(!Value);
    // The clear button comes back only for a host that allows it and with an article loaded.
    setClearVisible(AllowClear && !Value && ArtID > 0);
}

void TfrmArticulo::SetReadOnly(bool Value)
{
    if (Value == m_readOnly)
        return;
    m_readOnly = Value;
    edCodArt->SetReadOnly(Value);
    edCodArt->Button(0)->setVisible(!Value);
    setClearVisible(AllowClear && !Value && ArtID > 0);
    // Click focus takes a read-only code box out of the Tab order, while its text can still be
    // selected and copied.
    edCodArt->setFocusPolicy(Value ? Qt::ClickFocus : Qt::StrongFocus);
}

void TfrmArticulo::SetDscrEditable(bool Value)
{
    // AllowDscrEdit has to be set before the article is loaded. While read-only, the flag can be
    // turned neither on nor off here.
    if (!AllowDscrEdit || m_readOnly || Value == m_dscrEditable)
        return;
    m_dscrEditable = Value;
    edArtDscr->setFocusPolicy(Value ? Qt::StrongFocus : Qt::ClickFocus);
    edArtDscr->SetReadOnly(!Value);
}

void TfrmArticulo::FocusCodArt()
{
    // Asked before its dialog shows, the box takes the focus when it does.
    if (edCodArt->isEnabled() && !edCodArt->isHidden())
        edCodArt->setFocus();
}

void TfrmArticulo::focusNext(QWidget* From)
{
    QWidget* form = window();
    // Qt's focus chain is a ring: the walk stops on coming back to From, and the focus then stays
    // where it is.
    for (QWidget* next = From->nextInFocusChain(); next && next != From; next = next->nextInFocusChain()) {
        // Click-only boxes fail the mask: Qt::ClickFocus is 2 and has no TabFocus bit (1), while
        // Qt::StrongFocus is 11 and has it.
        if (next->window() == form && next->isEnabled() && next->isVisible()
            && (next->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !next->focusProxy()) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void TfrmArticulo::showEvent(QShowEvent* event)
{
    TFrame::showEvent(event);
    // Enter in the boxes is the frame's: ahead of the owner's key control,
    // which would move the focus before the code is looked up.
    for (QWidget* box : {static_cast<QWidget*>(edCodArt), static_cast<QWidget*>(edArtDscr)}) {
        // Qt calls the filter installed last first, so installing again at each show puts the
        // frame ahead of filters added since.
        box->removeEventFilter(this);
        box->installEventFilter(this);
    }
}

bool TfrmArticulo::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && watched == edCodArt) {
            // Taken either way: a code that found nothing keeps the focus here.
            guarded([this] { edCodArtKeyPress(); });
            return true;
        }
        if (enter && watched == edArtDscr) {
            focusNext(edArtDscr);
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && watched == edCodArt
               && static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) {
        // A code typed but not confirmed is dropped on leaving: with A10 loaded and "A1" typed,
        // the box shows A10 again. Switching to another window is exempt, so a half-typed code
        // survives it.
        edCodArt->setText(CodArt);
    }
    return TFrame::eventFilter(watched, event);
}

#include "moc_uFrameArticulo.cpp"
