/*
 * Lists the withholding scales in a search browser fed by "prRetEscalas" and sends its insert and
 * edit actions to the scale dialog.
 */
#include "qntrcli/fiscal/uRetEscalas.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/fiscal/uRetEscala.h"
#include "qntrcli/persons/RoleLists.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"

TwndRetEscalas::TwndRetEscalas(QWidget* owner)
    : TSearchBrowser(owner)
    , tbRetEscalas(CreateComponent<TFBClientDataSet>(QStringLiteral("tbRetEscalas")))
    , dsRetEscalas(CreateComponent<TDataSource>(QStringLiteral("dsRetEscalas")))
{
    BindList(*this, *tbRetEscalas, *dsRetEscalas, RequireModule<TMDA>().shcMDA(), QStringLiteral("prRetEscalas"),
             {{"RET_ESCALA_ID", "Id."},
              {"RET_ABREV", "Abrev."},
              {"RET_TIPO", "Tipo"},
              {"DESCRIPCION", "Descripción"},
              {"FEC_INI", "Fec. Desde"},
              {"FEC_FIN", "Fec. Hasta"}});
    acInsert()->SetOnExecute([this](TAction&) {
        // A new scale has no row in the list yet, so the search is run again, but on OK alone; a
        // cancel leaves the list as it was.
        if (InsertRetEscala() == mrOk)
            DoSearch(false);
    });
    // The result is not needed here: EditRetEscala receives the list and reads its row again by
    // itself.
    acEdit()->SetOnExecute([this](TAction&) { EditRetEscala(*tbRetEscalas); });
}

void TwndRetEscalas::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Escalas de retenciones"));
}

#include "moc_uRetEscalas.cpp"
