/*
 * Adds a price list to the client being edited, leaving the row handling and posting to
 * TdlgCliSubRecord and supplying the catalog filter and the columns to copy. The catalog is a list
 * obtained from MDL, so InitForm narrows it before the base form is set up and AfterShow takes
 * that condition off again.
 */
#include "qntrcli/persons/uCliLstPrecio.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/ComboBoxes.h"

namespace CliLstPrecioUnit {

constexpr int GeneralPriceList = 1;

} // namespace CliLstPrecioUnit

TdlgCliLstPrecio::TdlgCliLstPrecio(QWidget* owner)
    : TdlgCliSubRecord(owner, QStringLiteral("Lista de Precios"), PersonsModules::MDP().tbCliLstPrecios,
                       PersonsModules::MDL().List(QStringLiteral("tbLstPrecios")), QStringLiteral("LST_PR_ID"),
                       QStringLiteral("DSCR_LISTA"), QStringLiteral("Lista de Precios :"))
{
    DuplicateMessage = QStringLiteral("La Lista de Precios [%s] ya ha sido asignada al Cliente");
    CopyFromCatalog = [this](TFBClientDataSet& Row, TFBClientDataSet& Catalog) {
        Row.FieldByName(QStringLiteral("DSCR_LISTA"))->SetAsString(cbCatalog->currentText());
        for (const char* name : {"COD_LISTA", "MDA_ID", "FEC_INI", "FEC_FIN", "LST_PR_CLASIF_ID"}) {
            const QString fieldName = QString::fromLatin1(name);
            // A column missing from either dataset is skipped instead of failing the whole copy.
            TField* target = Row.FindField(fieldName);
            const TField* source = Catalog.FindField(fieldName);
            if (target && source)
                target->SetValue(source->Value());
        }
    };
}

void TdlgCliLstPrecio::InitForm()
{
    TFBClientDataSet* lists = Catalog();
    lists->Close();
    lists->ClearConditions();
    // With lists 1, 2 and 3 in the catalog, the combo is left with 2 and 3.
    lists->AddCondition(QStringLiteral("LST_PR_ID"), CliLstPrecioUnit::GeneralPriceList, coNotEqual, true);
    lists->Open();
    TdlgCliSubRecord::InitForm();
}

void TdlgCliLstPrecio::AfterShow()
{
    TdlgCliSubRecord::AfterShow();
    TFBClientDataSet* lists = Catalog();
    // Closed as well as cleared, so the next Open fetches the list without the condition.
    lists->Close();
    lists->ClearConditions();
}

#include "moc_uCliLstPrecio.cpp"
