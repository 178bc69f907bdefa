/*
 * Lists the articles of one provider with their purchase prices and saves the changes made to
 * them. Picking a provider reopens tbArtProv for its id; Search moves the cursor in it, and
 * editing opens TdlgArtProvPrecio on that same dataset's current row. Edits gather there until
 * done applies them on OK. The dataset is shared, so it is closed both before and after the dialog
 * is shown.
 */
#include "qntrcli/stock/uArtProvPrecios.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "midas/ReconcileErrors.h"
#include "qntrcli/core/uDataBaseDialog.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/uFrameProveedor.h"
#include "qntrcli/stock/ArticleGrids.h"
#include "qntrcli/stock/ArticleModules.h"
#include "qntrcli/stock/uArtProvPrecio.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/ModalResult.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace ArtProvPreciosUnit {

TFBClientDataSet& artProv() { return *ArticleModules::MDA().tbArtProv; }


} // namespace ArtProvPreciosUnit

TdlgArtProvPrecios::TdlgArtProvPrecios(QWidget* owner)
    : TBaseDialog(owner)
    , dsArtProv(BoundControls::SourceOf(*this, QStringLiteral("dsArtProv"), ArticleModules::MDA().tbArtProv))
    , acBuscar(CreateAction(QStringLiteral("acBuscar"), QStringLiteral("Buscar")))
    , acEdit(CreateAction(QStringLiteral("acEdit"), QStringLiteral("Editar")))
{
    using namespace ArtProvPreciosUnit;
    QWidget* area = ClientArea();
    auto* layout = new QVBoxLayout(area);
    frmProveedor = CreateComponent<TfrmProveedor>(QStringLiteral("frmProveedor"), area);
    // The picker's own arguments are ignored; providerChanged reads the id from the frame.
    frmProveedor->OnChange = [this](TfrmPicker&, bool) { providerChanged(); };
    layout->addWidget(frmProveedor);

    auto* search = new QHBoxLayout;
    cbBuscar = CreateComponent<TComboBox>(QStringLiteral("cbBuscar"), area);
    cbBuscar->addItems({QStringLiteral("Código"), QStringLiteral("Descripción")});
    search->addWidget(cbBuscar);
    edBuscar = CreateComponent<TTextEdit>(QStringLiteral("edBuscar"), area);
    search->addWidget(edBuscar);
    auto* modes = new QMenu(area);
    auto* group = new QActionGroup(modes);
    acModoComienza = modes->addAction(QStringLiteral("Comenzando con..."));
    acModoContiene = modes->addAction(QStringLiteral("Que contenga"));
    acModoExacto = modes->addAction(QStringLiteral("Valor exacto"));
    // An action group is exclusive by default, so checking one mode unchecks the others and Search
    // can settle the choice by testing acModoExacto alone.
    for (QAction* mode : {acModoComienza, acModoContiene, acModoExacto}) {
        mode->setCheckable(true);
        group->addAction(mode);
    }
    acModoComienza->setChecked(true);
    // Search has no option for text in the middle of a value, so this mode can't be picked.
    acModoContiene->setEnabled(false);
    auto* btnBuscar = new QToolButton(area);
    btnBuscar->setDefaultAction(acBuscar);
    btnBuscar->setMenu(modes);
    // Splits the button: its face runs the search, its arrow opens the modes.
    btnBuscar->setPopupMode(QToolButton::MenuButtonPopup);
    search->addWidget(btnBuscar);
    lbEncontrado = new TLabel(QString(), area);
    lbEncontrado->setObjectName(QStringLiteral("lbEncontrado"));
    search->addWidget(lbEncontrado);
    search->addStretch();
    layout->addLayout(search);

    grdArtProv = ArticleGrids::Grid(*this, QStringLiteral("grdArtProv"), area, dsArtProv,
                                    {{"ART_PROV_ID", "Id."},
                                     {"COD_ART_PROV", "Cód. Art. Prov."},
                                     {"COD_ART", "Cód. Art."},
                                     {"DESCRIPCION", "Descripción"},
                                     {"PR_LISTA", "Precio Lista"},
                                     {"PORC_DTO_RGO", "Dto./Rgo."},
                                     {"PR_CPRA", "Precio Compra"},
                                     {"MONEDA", "Moneda"},
                                     {"U_MED_NOMBRE", "Unid. Medida"},
                                     {"FAMILIA", "Familia"},
                                     {"MARCA", "Marca"}});
    layout->addWidget(grdArtProv);

    acBuscar->SetShortCut(QKeySequence(Qt::Key_F9));
    acBuscar->SetOnUpdate([this](TAction& action) { action.SetEnabled(frmProveedor->ProvID() > 0); });
    acBuscar->SetOnExecute([this](TAction&) { Search(); });
    // Enter in the text box doesn't go through acBuscar, so the provider test that enables the
    // action is repeated here.
    connect(edBuscar, &QLineEdit::returnPressed, this, [this] {
        if (frmProveedor->ProvID() > 0)
            Search();
    });
    acEdit->SetShortCut(QKeySequence(Qt::Key_F2));
    acEdit->SetOnUpdate([this](TAction& action) { action.SetEnabled(hasRows()); });
    acEdit->SetOnExecute([this](TAction&) {
        if (hasRows())
            ExecuteEdit<TdlgArtProvPrecio>(false);
    });
    // OK needs a provider and at least one row; with an empty list there is nothing to apply.
    acOk()->SetOnUpdate([this](TAction& action) { action.SetEnabled(frmProveedor->ProvID() > 0 && hasRows()); });
}

void TdlgArtProvPrecios::FormCreate()
{
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Admin. precios compra"));
    ArticleGrids::ShowProviderPrices(ArtProvPreciosUnit::artProv(), *ArticleModules::MDA().tbArtProvDtoRgo);
}

void TdlgArtProvPrecios::BeforeShow()
{
    TBaseDialog::BeforeShow();
    // Drops rows left open by an earlier use of the shared dataset, so the grid starts empty until
    // a provider is picked.
    ArtProvPreciosUnit::artProv().Close();
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TdlgArtProvPrecios::AfterShow()
{
    ArtProvPreciosUnit::artProv().Close();
    TBaseDialog::AfterShow();
}

// The Active test comes first, so a closed dataset counts as having no rows and isn't asked
// whether it is empty.
bool TdlgArtProvPrecios::hasRows() const
{
    const TFBClientDataSet& rows = ArtProvPreciosUnit::artProv();
    return rows.Active() && !rows.IsEmpty();
}

void TdlgArtProvPrecios::providerChanged()
{
    TFBClientDataSet& rows = ArtProvPreciosUnit::artProv();
    // Closed before anything else: without a valid provider it stays closed, which empties the
    // grid and disables editing and OK. With one, PROV_ID must be set before Open, since that is
    // when the query takes its parameters.
    rows.Close();
    if (frmProveedor->ProvID() <= 0)
        return;
    rows.Params().ParamByName(QStringLiteral("PROV_ID")).SetValue(frmProveedor->ProvID());
    rows.Open();
    edBuscar->setFocus();
}

// Moves to a matching row and shows SI or NO. With "ab" typed, the starting mode finds a code
// "AB123", because case is ignored and a leading part is enough; the exact mode passes no options
// and needs the whole value in the same case. With no open dataset the answer is NO.
bool TdlgArtProvPrecios::Search()
{
    TFBClientDataSet& rows = ArtProvPreciosUnit::artProv();
    bool found = false;
    if (rows.Active()) {
        // The index follows the order of the items added in the constructor. Code is the default,
        // also when nothing is selected (index -1), and it means the provider's code, not the
        // article's.
        const QString field = cbBuscar->currentIndex() == 1 ? QStringLiteral("DESCRIPCION") : QStringLiteral("COD_ART_PROV");
        const TLocateOptions options = acModoExacto->isChecked() ? TLocateOptions(0)
                                                                 : TLocateOptions(loCaseInsensitive | loPartialKey);
        found = rows.Locate(field, edBuscar->text(), options);
    }
    lbEncontrado->setText(found ? QStringLiteral("SI") : QStringLiteral("NO"));
    return found;
}

// Saving happens before the dialog closes. If posting or applying throws, the error is shown and
// the early return skips the base call, so the dialog stays open with its rows for another try.
// Results other than mrOk go straight to the base class and apply nothing.
void TdlgArtProvPrecios::done(int result)
{
    if (result == mrOk) {
        try {
            TFBClientDataSet& rows = ArtProvPreciosUnit::artProv();
            // A row still in edit is posted first, so that its values are among the changes being
            // applied.
            if (rows.IsEditing())
                rows.Post();
            CheckApplyUpdates(rows, 0, false);
        } catch (...) {
            HandleException(std::current_exception());
            return;
        }
    }
    TBaseDialog::done(result);
}

#include "moc_uArtProvPrecios.cpp"
