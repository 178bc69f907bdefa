/*
 * Queries the withholding certificates, reprints the selected one and writes certificate files.
 * The constructor ties datasets, combos, actions and navigation groups together; FormCreate sets
 * the dates and opens the two lookup lists. Consultar and CustomSearch each build a list of
 * conditions and hand it to reopen, which closes, filters and opens tbCbtesRet. Reimprimir works
 * on the current row of that list, while Generar ignores it and takes format, voucher definition
 * and period from the controls of the files group.
 */
#include "qntrcli/core/PeriodEdits.h"
#include "qntrcli/core/QueryOnEnter.h"
#include "qntrcli/fiscal/uCbtesRet.h"

#include "common/Conversions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uCbteFiltroService.h"
#include "qntrcli/core/uAppToolsCbtePrint.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/files/uOutputFiles.h"
#include "qntrcli/fiscal/FiscalVoucherViewer.h"
#include "qntrcli/fiscal/uRetTipo.h"
#include "qntrcli/persons/RoleLists.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/NavBar.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"

#include <QFormLayout>

namespace CbtesRetUnit {

// The file formats a certificates file may take are those of process 114
// (filter list 15 of the voucher service).
constexpr int FilesProcess = 114;
constexpr int FilesFilterKind = 15;

// Tells whether there is a current row to act on. Active is tested first, so that IsEmpty is asked
// only of an open dataset; the answer is false both before a query and after one that found
// nothing.
bool listed(const TFBClientDataSet& Rows)
{
    return Rows.Active() && !Rows.IsEmpty();
}

} // namespace CbtesRetUnit

TwndCbtesRet::TwndCbtesRet(QWidget* owner)
    : TSearchBrowser(owner)
    , tbCbtesRet(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbtesRet")))
    , dsCbtesRet(CreateComponent<TDataSource>(QStringLiteral("dsCbtesRet")))
    , tbCbteDefRet(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteDefRet")))
    , dsCbteDefRet(CreateComponent<TDataSource>(QStringLiteral("dsCbteDefRet")))
    , tbArchivos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbArchivos")))
    , dsArchivos(CreateComponent<TDataSource>(QStringLiteral("dsArchivos")))
    , edDesde(CreateComponent<TDateEdit>(QStringLiteral("edDesde")))
    , edHasta(CreateComponent<TDateEdit>(QStringLiteral("edHasta")))
    , chkAnulados(CreateComponent<TCheckBox>(QStringLiteral("chkAnulados")))
    , edFileDesde(CreateComponent<TDateEdit>(QStringLiteral("edFileDesde")))
    , edFileHasta(CreateComponent<TDateEdit>(QStringLiteral("edFileHasta")))
    , cbArchivo(CreateComponent<TLookupComboBox>(QStringLiteral("cbArchivo")))
    , cbCbteDef(CreateComponent<TLookupComboBox>(QStringLiteral("cbCbteDef")))
    , acConsultar(CreateAction(QStringLiteral("acConsultar"), QStringLiteral("Consultar")))
    , acReimprimir(CreateAction(QStringLiteral("acReimprimir"), QStringLiteral("Reimprimir")))
    , acGenerar(CreateAction(QStringLiteral("acGenerar"), QStringLiteral("Generar")))
{
    BindList(*this, *tbCbtesRet, *dsCbtesRet, RequireModule<TMDQ>().shcMDQ(), QStringLiteral("prCbtesRet"),
             {{"FEC_EMISION", "Fecha"},
              {"CBTE_DSCR", "Comprobante"},
              {"CBTE_PTOVTA", "P.V."},
              {"CBTE_NRO", "Número"},
              {"RZ_SOC", "Razón Social"},
              {"CUIT", "CUIT"},
              {"COD_RET", "Código"},
              {"COD_REG", "Régimen"},
              {"DESCRIPCION", "Retención"},
              {"BASE_IMPONIBLE", "Base imponible"},
              {"ALICUOTA", "Alícuota"},
              {"IMPORTE", "Importe"},
              {"CBTE_ESTADO", "Estado"}});
    chkAnulados->setText(QStringLiteral(" Incluir Cbtes. Anulados"));
    // The file formats come through TMDO's connection, whereas the certificates above come through
    // TMDQ's.
    tbArchivos->SetRemoteServer(&RequireModule<TMDO>().shcMDO());
    tbArchivos->SetProviderName(QStringLiteral("prArchivos"));
    dsArchivos->SetDataSet(tbArchivos);
    cbArchivo->SetListSource(dsArchivos);
    // The combo's value is the ARCH_ID of the chosen row, which Generar passes on as the format;
    // the description is only what the clerk reads.
    cbArchivo->SetKeyFieldNames(QStringLiteral("ARCH_ID"));
    cbArchivo->SetListFieldNames(QStringLiteral("ARCH_DSCR"));
    // Only the data source is tied here; FormCreate opens this dataset through
    // OpenCertificateDefinitions.
    dsCbteDefRet->SetDataSet(tbCbteDefRet);
    cbCbteDef->SetListSource(dsCbteDefRet);
    cbCbteDef->SetKeyFieldNames(QStringLiteral("CBTEDEF_ID"));
    cbCbteDef->SetListFieldNames(QStringLiteral("CbteDscr"));

    acConsultar->SetOnExecute([this](TAction&) { Consultar(); });
    acCustomSearch()->SetOnExecute([this](TAction&) { CustomSearch(); });
    acReimprimir->SetOnExecute([this](TAction&) { Reimprimir(); });
    // Keeps the action grey while there is nothing to print. Reimprimir repeats the test, so a
    // direct call on an empty list is covered as well.
    acReimprimir->SetOnUpdate([this](TAction& action) { action.SetEnabled(CbtesRetUnit::listed(*tbCbtesRet)); });
    acGenerar->SetOnExecute([this](TAction&) { Generar(); });
    acView()->SetOnExecute([this](TAction&) { ShowFiscalVoucher(*tbCbtesRet); });

    TNavBarGroup* tools = nbNavBar()->AddGroup(QStringLiteral("Herramientas"));
    InsertComponent(tools, QStringLiteral("nbHerramientas"));
    tools->AddLink(acReimprimir);
    TNavBarGroup* query = nbNavBar()->AddGroup(QStringLiteral("Consulta"));
    InsertComponent(query, QStringLiteral("nbConsulta"));
    QFormLayout* queryFields = AddNavGroupFields(query);
    queryFields->addRow(QStringLiteral("Desde :"), edDesde);
    queryFields->addRow(QStringLiteral("Hasta :"), edHasta);
    queryFields->addRow(chkAnulados);
    query->AddLink(acConsultar);
    // Enter in either date runs the same action as the button. The dates of the files group are
    // not included, so Enter there does not start a file through this action.
    RunQueryOnEnter(*acConsultar, {edDesde, edHasta});
    TNavBarGroup* files = nbNavBar()->AddGroup(QStringLiteral("Archivos"));
    InsertComponent(files, QStringLiteral("nbArchivos"));
    QFormLayout* fileFields = AddNavGroupFields(files);
    fileFields->addRow(QStringLiteral("Archivo :"), cbArchivo);
    fileFields->addRow(QStringLiteral("Comprobante :"), cbCbteDef);
    fileFields->addRow(QStringLiteral("Desde :"), edFileDesde);
    fileFields->addRow(QStringLiteral("Hasta :"), edFileHasta);
    files->AddLink(acGenerar);
}

void TwndCbtesRet::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Constancias de retención"));
    SetReadOnly(true);
    // The day is the server's, so a wrong clock on the PC does not shift the period. All four
    // dates start equal, which makes the first query cover a single day.
    const QString today = DateToStr(MD().GetServerDate());
    for (TDateEdit* date : {edDesde, edHasta, edFileDesde, edFileHasta})
        date->setText(today);
    chkAnulados->setChecked(false);
    FitNavBarTo(*chkAnulados);
    OpenCertificateDefinitions(*tbCbteDefRet);
    const Variant formats = GetCbteService().GetPrcFilterIds(CbtesRetUnit::FilesProcess, CbtesRetUnit::FilesFilterKind);
    // The service may answer with nothing, one id or an array of ids, and the condition needs an
    // array: 7 becomes [7], [7, 9] is used as it is, and null or an empty array becomes [-1]. The
    // -1 keeps the condition in place when there are no formats; leaving it out would list all of
    // them.
    const bool none = formats.isEmptyOrNull() || (formats.isArray() && formats.array().isEmpty());
    tbArchivos->ClearConditions();
    tbArchivos->AddCondition(QStringLiteral("ARCH_ID"),
                             none ? Variant::arrayOf({-1})
                                  : (formats.isArray() ? formats : Variant::arrayOf({formats})),
                             coInList, false);
    tbArchivos->Open();
}

void TwndCbtesRet::FormClose(TCloseAction& action)
{
    // Closes the three datasets before the base class handles the close.
    tbCbteDefRet->ClearConditions();
    tbCbteDefRet->Close();
    tbArchivos->Close();
    tbCbtesRet->Close();
    TSearchBrowser::FormClose(action);
}

void TwndCbtesRet::Consultar()
{
    using namespace CbtesRetUnit;
    const PeriodRange period = TypedPeriod(*edDesde, *edHasta);
    const auto hourglass = NewCursorSnapshot();
    // A condition travels as [field, value, operator], the order in which reopen reads it; here
    // the value is itself the pair of dates. The state field carries the CBTE prefix, like the
    // date field beside it.
    reopen({Variant::arrayOf(
               {QStringLiteral("CBTE.FEC_EMISION"), Variant::arrayOf({period.from, period.to}), int(coBetween)})},
           QStringLiteral("CBTE.CBTE_EST_ID"));
}

void TwndCbtesRet::CustomSearch()
{
    using namespace CbtesRetUnit;
    constexpr int CompanyVouchers = 5;
    constexpr int CertificateType = 29;
    // The typed period is handed to the filter dialog and not added as a condition of its own: the
    // query is limited only by what the dialog returns, plus the state test in reopen.
    const PeriodRange period = TypedPeriod(*edDesde, *edHasta);
    Variant conditions;
    // A false answer leaves the list on screen as it was, since nothing has been closed yet.
    if (!RunCbteFiltro({0, period.from, period.to, CompanyVouchers, CertificateType, false}, conditions))
        return;
    // Created after the filter dialog has ended, so the clerk does not work in it under a wait
    // cursor.
    const auto hourglass = NewCursorSnapshot();
    // The dialog's fields carry no table prefix.
    reopen(conditions.isArray() ? conditions.array() : VariantArray(), QStringLiteral("CBTE_EST_ID"));
}

// Conditions stay in the dataset from one opening to the next, so the old ones are cleared first;
// otherwise a second query would be narrowed by the first. An empty list is valid and leaves the
// state condition alone, or no condition at all when the annulled are included.
void TwndCbtesRet::reopen(const VariantArray& Conditions, const QString& StateField)
{
    tbCbtesRet->Close();
    tbCbtesRet->ClearConditions();
    for (const Variant& condition : Conditions)
        tbCbtesRet->AddCondition(condition[0].toString(), condition[1], quint8(condition[2].toInt()), false);
    // Annulled certificates are those whose state is not above 0: a state of 1 passes, 0 is left
    // out. The caller names the field because the two queries spell it differently.
    if (!chkAnulados->isChecked())
        tbCbtesRet->AddCondition(StateField, 0, coGreater, false);
    // With fetch on demand off, scrolling through the list does not go back to the server for more
    // rows.
    tbCbtesRet->SetFetchOnDemand(false);
    tbCbtesRet->Open();
}

void TwndCbtesRet::Reimprimir()
{
    if (!CbtesRetUnit::listed(*tbCbtesRet))
        return;
    // A null id is passed to PrintCbte as -1, which keeps it apart from a real 0; a certificate
    // without TAL_ID, for instance, is sent with -1 in that place.
    const auto value = [this](const char* name) {
        const TField* field = tbCbtesRet->FieldByName(QString::fromLatin1(name));
        return field->IsNull() ? -1 : field->AsInteger();
    };
    PrintCbte(value("CBTE_ID"), value("TAL_ID"), value("CBTEDEF_ID"));
}

void TwndCbtesRet::Generar()
{
    using namespace CbtesRetUnit;
    const Variant format = cbArchivo->EditValue();
    // Without a format there is no file to write, and the method ends without a message.
    if (format.isEmptyOrNull())
        return;
    const Variant definition = cbCbteDef->EditValue();
    const PeriodRange period = TypedPeriod(*edFileDesde, *edFileHasta);
    // The voucher definition is optional and goes as -1 when none is chosen. The period is the
    // files group's own, independent of the dates used for the list.
    GenerateRetencionesFile(format.toInt(), definition.isEmptyOrNull() ? -1 : definition.toInt(),
                            QStringLiteral("Listado de retenciones"), period.from, period.to);
}

#include "moc_uCbtesRet.cpp"
