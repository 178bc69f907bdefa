/*
 * Lists withholding definitions from the prRetenciones provider in a search browser and sends its
 * insert, edit and view actions to the definition dialog. The constructor does all the wiring: it
 * creates the dataset and its source, binds them to the grid's columns, then installs the
 * handlers, which work on this window's own list. FormCreate adds only the caption, once the base
 * class has run.
 */
#include "qntrcli/fiscal/uRetenciones.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/fiscal/uRetencion.h"
#include "qntrcli/persons/RoleLists.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"

TwndRetenciones::TwndRetenciones(QWidget* owner)
    : TSearchBrowser(owner)
    , tbRetenciones(CreateComponent<TFBClientDataSet>(QStringLiteral("tbRetenciones")))
    , dsRetenciones(CreateComponent<TDataSource>(QStringLiteral("dsRetenciones")))
{
    BindList(*this, *tbRetenciones, *dsRetenciones, RequireModule<TMDA>().shcMDA(), QStringLiteral("prRetenciones"),
             {{"RET_ID", "Id."},
              {"RET_ABREV", "Abrev."},
              {"RET_TIPO", "Tipo"},
              {"COD_ART", "Código"},
              {"COD_REG", "Régimen"},
              {"DESCRIPCION", "Descripción"},
              {"PORC_I", "% Inscripto"},
              {"PORC_NI", "% No inscripto"},
              {"MIN_NO_IMPONIBLE", "Mín. no imponible"},
              {"MIN_RET", "Mín. retención"},
              {"USA_ESCALA", "Usa escala"},
              {"PERIODO_DSCR", "Período"},
              {"AGRUPA_RET", "Agrupa"},
              {"FEC_VIG_INI", "Vigencia desde"},
              {"FEC_VIG_FIN", "Vigencia hasta"},
              {"BC_DESCRIPCION", "Base de cálculo"},
              {"EF_DESCRIPCION", "Fórmula"},
              {"PROVINCIA", "Provincia"}});
    // A new definition is not among the loaded rows, so only an accepted insert searches again.
    acInsert()->SetOnExecute([this](TAction&) {
        if (InsertRetencion() == mrOk)
            DoSearch(false);
    });
    // No search follows an edit, because EditRetencion receives the list itself and refreshes the
    // one row that changed.
    acEdit()->SetOnExecute([this](TAction&) { EditRetencion(*tbRetenciones); });
    acView()->SetOnExecute([this](TAction&) {
        // The dialog opens only for an id above zero; 0 or less counts as no row to view.
        const int id = RoleListID(*tbRetenciones, "RET_ID");
        if (id > 0)
            ViewRetencion(id);
    });
}

void TwndRetenciones::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Retenciones"));
}

#include "moc_uRetenciones.cpp"
