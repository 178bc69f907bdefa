/*
 * Runs stored formula texts through one script engine and returns the amount they leave, and reads
 * the definitions of configurable text files from the server. The Eval methods hand evaluate a
 * text loader, a formula kind and a step that adds variables; evaluate then loads, compiles, runs
 * and reads back one named result. A function called inside a formula goes through
 * callScriptFunction to the handler registered under its name, and most handlers end in callMDS.
 * The engine and the data sets are shared by all evaluations, so these cannot nest.
 * DataModuleCreate must come first: it connects the server and publishes the other modules' data
 * sets.
 */
#include "qntrcli/datamodules/uMDS.h"

#include "common/CliError.h"
#include "midas/ClientDataSet.h"
#include "midas/DataRecord.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "common/FileDelimiters.h"
#include "vcl/MessageDialogs.h"
#include "midas/Params.h"
#include "qntrcli/datamodules/uMDP.h"
#include "script/ScriptDataSetObject.h"
#include "script/ScriptObject.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDC.h"

#include <utility>

namespace MDSUnit {

// What formulas see of the script functions; the texts bind.
const QString GetCliPlanImporteDecl = u"function GetCliPlanImporte(PlanID: Integer; Fecha: TDate): Currency"_qs;
// The handler reads its arguments by position, so a change in this parameter list must be matched
// in registerServerFunctions. A formula that leaves out PerRelTipoID passes -1 as the fifth
// argument.
const QString GetCountPerRelByRangoEdadDecl =
    u"function GetCountPerRelByRangoEdad(PerID, EdadDesde, EdadHasta: Integer; Fecha: TDateTime; "
    "PerRelTipoID: Integer= -1): Integer"_qs;
// A formula that gives just the SQL text passes -999 as ParamInt, and that value travels to the
// server like any other.
const QString GetSqlAsIntegerDecl =
    u"function GetSqlAsInteger(const SqlTxt: string; ParamInt: Integer = -999): Integer"_qs;
const QString GetSqlAsCurrencyDecl =
    u"function GetSqlAsCurrency(const SqlTxt: string; ParamInt: Integer = -999): Currency"_qs;
const QString GetRetEscalaDataDecl =
    u"function GetRetEscalaData(RetTipoID: Integer; Fecha: TDateTime; BaseImponible: Currency): Variant"_qs;
const QString GetRetAntPeriodoDecl =
    u"function GetRetAntPeriodo(BzoID, ID, RetID: Integer; FecIni, FecFin: TDateTime): Currency"_qs;
const QString GetRetPagosPeriodoDecl =
    u"function GetRetPagosPeriodo(BzoID, ID, RetID: Integer; FecIni, FecFin: TDateTime): Currency"_qs;

// rdmMDS numbered calls.
constexpr int GetCountPerRelByRangoEdadCall = 4;
// callMDS sends this number in place of a method name, so it must stay equal to the server's own:
// a changed number would reach another method or none.
constexpr int GetSqlAsIntegerCall = 5;
constexpr int GetSqlAsCurrencyCall = 6;
constexpr int GetRetEscalaDataCall = 7;
constexpr int GetRetAntPeriodoCall = 9;
constexpr int GetRetPagosPeriodoCall = 10;
constexpr int GetArchSecDataCbteCall = 1;
constexpr int GetConvIDByCbteCall = 2;
constexpr int GetArchSecDataPeriodoCall = 3;
constexpr int GetArchSecDataCtaCall = 8;
constexpr int GetArchSecDataCbteDefCall = 11;
constexpr int SetValTrfsExportableCall = 12;
constexpr int GetCtaInfoDataCall = 13;
constexpr int GetCliServPreviewSociosCall = 14;

// Takes the name between the first space and the opening parenthesis. For "function
// GetSqlAsInteger(const ..." the space is at 8, so start is 9; the parenthesis is at 24, which
// leaves 15 characters, "GetSqlAsInteger". The result must match a name given to
// SetScriptFunction, or the formula's call yields 0.
QString functionNameOf(const QString& declaration)
{
    const int start = declaration.indexOf(u' ') + 1;
    return declaration.mid(start, declaration.indexOf(u'(') - start);
}

// Declares the parameter without a value; the Open methods look it up by this name and fill it
// before opening the data set.
void addIntegerParam(TClientDataSet* dataSet, const QString& name)
{
    dataSet->Params().CreateParam(ftInteger, name, TParamType::Input);
}

// New stored queries and file definitions are in use from the start.
void newRecordActive(TClientDataSet& dataSet)
{
    dataSet.FieldByName(u"ACTIVO"_qs)->SetAsString(u"S"_qs);
}

// Runs a step on leaving the scope, also when an error leaves it.
class Finally
{
public:
    // Keep the object in a named local: an unnamed temporary would run the step at once. The step
    // runs in a destructor, so an exception escaping from it would end the program.
    explicit Finally(std::function<void()> step) : m_step(std::move(step)) {}
    ~Finally() { m_step(); }
    Finally(const Finally&) = delete;
    Finally& operator=(const Finally&) = delete;

private:
    std::function<void()> m_step;
};

// The engine takes the script variables of a dataset's row straight in.
class EngineVariables : public IScriptVariables
{
public:
    // Keeps a reference, so the engine must outlive this object; EvalDataSetFunc creates it just
    // for the copying of one row.
    explicit EngineVariables(ScriptEngine& engine) : m_engine(engine) {}
    void AddVariable(const QString& name, const QString& typeName, const Variant& value) override
    {
        m_engine.AddVariable(name, typeName, value);
    }

private:
    ScriptEngine& m_engine;
};

// Turns a missing result into zero, so that a formula that sets no result, or a server call
// without rows, gives an amount instead of a conversion of null.
Currency amountOf(const Variant& value)
{
    return value.isEmptyOrNull() ? Currency() : value.toCurrency();
}

} // namespace MDSUnit

// The connection starts without a parent, which DataModuleCreate supplies; until then the data
// sets are set up but have no way to the server. The handlers can be registered this early because
// they look up other modules when called, not now.
TMDS::TMDS(QObject* owner) : TCustomDM(owner), m_shcMDS(nullptr, u"rdmMDS"_qs)
{
    setObjectName(u"MDS"_qs);
    createDataSets();
    registerServerFunctions();
}

TMDS::~TMDS() = default;

void TMDS::createDataSets()
{
    using MDSUnit::addIntegerParam;
    // Ties a data set to its server provider. The sets built with it share m_shcMDS, so setting
    // that connection's parent once serves them all.
    const auto serverDataSet = [this](const QString& name, const QString& provider) {
        auto* dataSet = CreateComponent<TFBClientDataSet>(name);
        dataSet->SetRemoteServer(&m_shcMDS);
        dataSet->SetProviderName(provider);
        return dataSet;
    };
    tbExtFunction = serverDataSet(u"tbExtFunction"_qs, u"prExtFunction"_qs);
    tbObjPublished = serverDataSet(u"tbObjPublished"_qs, u"prObjPublished"_qs);
    tbObjFunctions = serverDataSet(u"tbObjFunctions"_qs, u"prObjFunctions"_qs);
    addIntegerParam(tbObjFunctions, u"EXT_FUNC_ID"_qs);
    tbLineaArt = serverDataSet(u"tbLineaArt"_qs, u"prLineaArt"_qs);
    addIntegerParam(tbLineaArt, u"ART_ID"_qs);
    tbQuery = serverDataSet(u"tbQuery"_qs, u"prQuery"_qs);
    addIntegerParam(tbQuery, u"QRY_ID"_qs);
    tbQuery->OnNewRecord = MDSUnit::newRecordActive;

    tbArchivo = serverDataSet(u"tbArchivo"_qs, u"prArchivo"_qs);
    addIntegerParam(tbArchivo, u"ARCH_ID"_qs);
    tbArchivo->AddField(u"ARCH_ID"_qs, ftInteger);
    tbArchivo->AddField(u"ARCH_DSCR"_qs, ftString, 100);
    tbArchivo->AddField(u"ARCH_TIPO_ID"_qs, ftInteger);
    tbArchivo->AddField(u"NOTA"_qs, ftMemo);
    tbArchivo->AddField(u"ACTIVO"_qs, ftString, 1);
    // The sections arrive nested in the file's record, in this field; tbArchSec below is the view
    // that edits them.
    TDataSetField* qrArchSec = tbArchivo->AddDataSetField(u"qrArchSec"_qs);
    tbArchivo->OnNewRecord = MDSUnit::newRecordActive;

    // The sections being edited, always in file order; a new one goes last.
    tbArchSec = CreateComponent<TFBClientDataSet>(u"tbArchSec"_qs);
    // Name and length of each section field; a length of 0 marks an integer. The names have to
    // match the columns the server sends in the nested field.
    const std::pair<const char16_t*, int> sectionFields[] = {
        {u"ARCHSEC_ID", 0},         {u"ARCH_ID", 0},
        {u"SEC_NAME", 60},          {u"DELIMITADOR", 1},
        {u"ORDEN", 0},              {u"QRY_ID", 0},
        {u"LINEA_INI_DATOS", 0},    {u"SEARCH_FIELD", 60},
        {u"SEARCH_FIELD_POS", 20},  {u"SEARCH_FIELD_MASK", 60},
        {u"SEARCH_FIELD_2", 60},    {u"SEARCH_FIELD_2_POS", 20},
        {u"SEARCH_FIELD_2_MASK", 60}, {u"MONTO_IMPUT_POS", 20},
        {u"MONTO_IMPUT_DEC", 0},    {u"MONTO_IMPUT_DEC_SEP", 1},
        {u"MONTO_IMPUT_MASK", 60},  {u"COD_ACEPTADO", 60},
        {u"COD_ACEPTADO_POS", 20},  {u"COD_ACEPTADO_MASK", 60},
        {u"SAVE_HEADERS", 1},       {u"QRY_DSCR", 100},
    };
    // For example, ORDEN with 0 becomes an integer field and SEC_NAME with 60 a string of up to 60
    // characters.
    for (const auto& [name, size] : sectionFields)
        tbArchSec->AddField(QString::fromUtf16(name), size == 0 ? ftInteger : ftString, size);
    tbArchSec->AddField(u"DelimitadorAsStr"_qs, ftString, 30, fkInternalCalc);
    // tbArchSecNewRecord reads this aggregate as a field to number a new section. It holds the
    // highest ORDEN in use, not the next one, whatever its name says.
    tbArchSec->AddAggregate(u"NextORDEN_ID"_qs, u"MAX(ORDEN)"_qs);
    // Moved up and down by this index.
    tbArchSec->AddIndex(u"ORDEN"_qs, u"ORDEN"_qs);
    tbArchSec->SetIndexName(u"ORDEN"_qs);
    // Makes tbArchSec show the sections of the current tbArchivo record. Changes made here belong
    // to that record and are saved through tbArchivo, so this set has no provider of its own.
    tbArchSec->SetDataSetField(qrArchSec);
    tbArchSec->OnNewRecord = [this](TClientDataSet& dataSet) { tbArchSecNewRecord(dataSet); };
    tbArchSec->OnCalcFields = [this](TClientDataSet& dataSet) { tbArchSecCalcFields(dataSet); };

    // A separate reading of a file's sections by ARCH_ID, opened by OpenArchSec. It is not linked
    // to tbArchivo or to the sections being edited in tbArchSec.
    tbArch_Sec = serverDataSet(u"tbArch_Sec"_qs, u"prArch_Sec"_qs);
    addIntegerParam(tbArch_Sec, u"ARCH_ID"_qs);
    tbConv_Arch = serverDataSet(u"tbConv_Arch"_qs, u"prConv_Arch"_qs);
    addIntegerParam(tbConv_Arch, u"CONV_ID"_qs);
    tbCtaConvArch = serverDataSet(u"tbCtaConvArch"_qs, u"prCtaConvArch"_qs);
    addIntegerParam(tbCtaConvArch, u"CTA_ID"_qs);
    addIntegerParam(tbCtaConvArch, u"ARCH_CLASIF_ID"_qs);

    // Has neither server nor provider: its rows are put in by the program, which is why all its
    // columns are declared here.
    tbArchPreview = CreateComponent<TFBClientDataSet>(u"tbArchPreview"_qs);
    tbArchPreview->AddField(u"CODIGO"_qs, ftString, 30);
    tbArchPreview->AddField(u"CODIGO_ALTER"_qs, ftString, 30);
    tbArchPreview->AddField(u"RZ_SOC"_qs, ftString, 100);
    tbArchPreview->AddField(u"IMPORTE"_qs, ftCurrency);
    tbArchPreview->AddField(u"COD_RECH"_qs, ftString, 10);
    tbArchPreview->AddField(u"VALIDO"_qs, ftString, 1);
    // A preview row counts as not valid until something marks it otherwise.
    tbArchPreview->OnNewRecord = [](TClientDataSet& dataSet) {
        dataSet.FieldByName(u"VALIDO"_qs)->SetAsString(u"N"_qs);
    };

    tbCliServPreview = serverDataSet(u"tbCliServPreview"_qs, u"prCliServPreview"_qs);
    addIntegerParam(tbCliServPreview, u"CLI_ID"_qs);
}

void TMDS::DataModuleCreate()
{
    TCustomDM::DataModuleCreate();
    // Must come before anything opens a data set of this module or calls the server, since the
    // constructor left the connection without a parent.
    m_shcMDS.SetParentConnection(MD().SharedConnectionParent());
    // Done here and not in the constructor because it walks the modules alive at this moment and
    // publishes their data sets to the formulas.
    InitScript();
    // Preview rows are the file's own, not rows waiting for a server key.
    tbArchPreview->SetNegativeKeys(false);
}

void TMDS::tbArchSecNewRecord(TClientDataSet& DataSet)
{
    DataSet.FieldByName(u"DELIMITADOR"_qs)->SetAsString(u"*"_qs);
    DataSet.FieldByName(u"MONTO_IMPUT_DEC_SEP"_qs)->SetAsString(u"*"_qs);
    DataSet.FieldByName(u"SAVE_HEADERS"_qs)->SetAsString(u"N"_qs);
    // Read from the aggregate over the rows already there: with sections 1, 2 and 5 the new one
    // gets 6, and gaps are not filled. In a file without sections the aggregate is null and
    // numbering starts at 1.
    const Variant lastOrder = DataSet.FieldByName(u"NextORDEN_ID"_qs)->Value();
    DataSet.FieldByName(u"ORDEN"_qs)->SetAsInteger(lastOrder.isEmptyOrNull() ? 1 : lastOrder.toInt() + 1);
}

void TMDS::tbArchSecCalcFields(TClientDataSet& DataSet)
{
    // DelimitadorAsStr is an internally calculated field, stored with the row, so it is written
    // just in the state meant for such fields; the event also fires in other states.
    if (DataSet.State() != dsInternalCalc)
        return;
    DataSet.FieldByName(u"DelimitadorAsStr"_qs)
        ->SetAsString(DelimitadorToText(DataSet.FieldByName(u"DELIMITADOR"_qs)->AsString()));
}

// ---- script engine

void TMDS::InitScript()
{
    // RegisterScriptObjects clears the program again by itself, because it can also be called
    // alone.
    ClearScript();
    RegisterScriptObjects();
}

// Empties the program but not the published objects, which RegisterScriptObjects drops separately
// with ClearObjects. That is why evaluations can clear the engine before and after each run and
// still see the modules.
void TMDS::ClearScript()
{
    m_fsScript.Clear();
}

void TMDS::RegisterScriptObjects()
{
    ClearScript();
    // Dropping the earlier objects first lets this method run again, for instance after more
    // modules were created, without publishing a module twice or keeping one that is gone.
    m_fsScript.ClearObjects();
    // Only the modules alive now: those created later stay unseen by formulas.
    for (TCustomDM* module : TCustomDM::DataModules()) {
        // This module's own data sets are left out: the evaluation itself opens and closes them
        // while loading a formula.
        if (qobject_cast<TMDS*>(module))
            continue;
        auto published = std::make_shared<ScriptModuleObject>(QString::fromLatin1(module->metaObject()->className()));
        for (QObject* component : module->Components().Components()) {
            // Components of other kinds are passed over, so a formula reaches a module's data sets
            // by name and nothing else of it.
            if (auto* dataSet = qobject_cast<TClientDataSet*>(component))
                published->addMember(component->objectName(), ScriptDataSetObject::wrap(dataSet));
        }
        m_fsScript.AddObject(module->objectName(), published);
    }
}

// Puts just the text in the engine, without the functions or variables of a formula kind, and does
// not compile. RunScript can follow; an evaluation in between would wipe the text.
void TMDS::LoadExtFunction(int EXT_FUNC_ID)
{
    m_fsScript.SetLines(ExtFunctionText(EXT_FUNC_ID));
}

QString TMDS::ExtFunctionText(int EXT_FUNC_ID)
{
    tbExtFunction->Close();
    // Conditions stay on the data set after closing. Without this, the ID of the function read
    // before would be combined with this one.
    tbExtFunction->ClearConditions();
    tbExtFunction->AddCondition(u"EXT_FUNC_ID"_qs, EXT_FUNC_ID, coEqual, false);
    const MDSUnit::Finally close([this] { tbExtFunction->Close(); });
    tbExtFunction->Open();
    // The text is copied into the return value before the closing step runs, so closing the data
    // set does not affect it.
    return tbExtFunction->FieldByName(u"FUNCION"_qs)->AsString();
}

QString TMDS::GetLineaArtFuncion(int ART_ID, int LN_CRED_ID)
{
    tbLineaArt->Close();
    // The previous evaluation's line must not narrow this one's.
    tbLineaArt->ClearConditions();
    // The article goes in as a parameter of the provider's query and the credit line as an added
    // condition, so each must be renewed in its own way on every call.
    tbLineaArt->Params().ParamByName(u"ART_ID"_qs).SetAsInteger(ART_ID);
    tbLineaArt->AddCondition(u"LN_CRED_ID"_qs, LN_CRED_ID, coEqual, false);
    const MDSUnit::Finally close([this] { tbLineaArt->Close(); });
    tbLineaArt->Open();
    return tbLineaArt->FieldByName(u"FUNCION"_qs)->AsString();
}

// Compiles and runs whatever the engine holds. A compile error is shown to the user and not
// thrown, so callers learn of it through LastScriptFailed and not through an exception.
void TMDS::RunScript()
{
    m_compileFailed = !m_fsScript.Compile();
    if (m_compileFailed) {
        // The three texts are filled in with one arg call, so a percent sign followed by a digit
        // inside the error message is not taken for a placeholder.
        MsgError(u"Error: %1\r\nLine: %2\r\nUnit: %3"_qs.arg(m_fsScript.ErrorMsg(), m_fsScript.ErrorPos(),
                                                             m_fsScript.ErrorUnit()));
        return;
    }
    m_fsScript.Execute();
}

Currency TMDS::evaluate(const std::function<QString()>& LoadText, FormulaKind Kind,
                        const std::function<void()>& AddVariables, const QString& ResultName)
{
    // A script function that started another evaluation would clear the
    // program that called it; refused before anything is touched.
    if (m_evaluating)
        throw ECliError(u"No se puede evaluar una fórmula desde otra fórmula que se está evaluando."_qs);
    // Set before the cleanup step exists and after the check above. A refused inner call therefore
    // leaves without running the cleanup, which would otherwise reset the flag and clear the outer
    // formula's program.
    m_evaluating = true;
    // Reset here as well as in RunScript, because an empty text returns before compiling and must
    // not leave the failure of the previous formula showing.
    m_compileFailed = false;
    const MDSUnit::Finally cleanUp([this] {
        m_evaluating = false;
        ClearScript();
        tbObjPublished->Close();
        tbExtFunction->Close();
    });
    // Clears before loading, since LoadText also sets the unit name in the engine.
    ClearScript();
    const QString text = LoadText();
    // A text of blanks counts as no formula: the result is 0, nothing is compiled and no message
    // appears.
    if (text.trimmed().isEmpty())
        return Currency();
    m_fsScript.SetLines(text);
    addKindFunctions(Kind);
    AddVariables();
    RunScript();
    // The amount is taken out before cleanUp clears the engine, because a return value is built
    // before local objects are destroyed.
    return MDSUnit::amountOf(m_fsScript.GetVariable(ResultName));
}

// Declares to the engine the functions this kind of formula may call. A function must be listed
// here and also have a handler set through SetScriptFunction.
void TMDS::addKindFunctions(FormulaKind Kind)
{
    using namespace MDSUnit;
    QStringList declarations;
    switch (Kind) {
    case FormulaKind::Plan:
        declarations = {GetCliPlanImporteDecl, GetCountPerRelByRangoEdadDecl, GetSqlAsIntegerDecl,
                        GetSqlAsCurrencyDecl};
        break;
    case FormulaKind::Retencion:
        declarations = {GetRetEscalaDataDecl, GetRetAntPeriodoDecl, GetRetPagosPeriodoDecl, GetSqlAsIntegerDecl,
                        GetSqlAsCurrencyDecl};
        break;
    case FormulaKind::Plain:
        break;
    }
    for (const QString& declaration : declarations) {
        const QString name = functionNameOf(declaration);
        // The name is captured by value because the engine keeps the callback after the loop ends.
        // The handler is looked up at the call, so one replaced through SetScriptFunction is used
        // from then on.
        m_fsScript.AddFunction(declaration, [this, name](VariantArray& args) { return callScriptFunction(name, args); });
    }
}

Variant TMDS::callScriptFunction(const QString& Name, VariantArray& Args)
{
    const auto found = m_scriptFunctions.constFind(Name.toUpper());
    // A name without a handler, or with an empty one, gives 0 instead of stopping the formula;
    // calling an empty std::function would throw.
    if (found == m_scriptFunctions.constEnd() || !*found)
        return 0;
    return (*found)(Args);
}

void TMDS::SetScriptFunction(const QString& Name, ScriptFunction Function)
{
    // Upper-casing here and in callScriptFunction makes the letter case irrelevant. Inserting
    // under an existing name replaces the handler set by registerServerFunctions.
    m_scriptFunctions.insert(Name.toUpper(), std::move(Function));
}

void TMDS::registerServerFunctions()
{
    SetScriptFunction(u"GetCliPlanImporte"_qs, [](VariantArray& a) -> Variant {
        // Looked up at each call, as the voucher module may be created after this one or not at
        // all. Its absence raises an error, because a silent 0 would pass for a real plan amount.
        TMDC* vouchers = TCustomDM::Find<TMDC>();
        if (!vouchers)
            throw ECliError(u"La función de fórmulas GetCliPlanImporte necesita el módulo de comprobantes."_qs);
        return vouchers->GetCliPlanImporte(a[0].toInt(), a[1].toDateTime());
    });
    SetScriptFunction(u"GetCountPerRelByRangoEdad"_qs, [this](VariantArray& a) -> Variant {
        return GetCountPerRelByRangoEdad(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toDateTime(),
                                         a[4].toInt());
    });
    SetScriptFunction(u"GetSqlAsInteger"_qs,
                      [this](VariantArray& a) -> Variant { return GetSqlAsInteger(a[0].toString(), a[1].toInt()); });
    SetScriptFunction(u"GetSqlAsCurrency"_qs,
                      [this](VariantArray& a) -> Variant { return GetSqlAsCurrency(a[0].toString(), a[1].toInt()); });
    SetScriptFunction(u"GetRetEscalaData"_qs, [this](VariantArray& a) -> Variant {
        return GetRetEscalaData(a[0].toInt(), a[1].toDateTime(), a[2].toCurrency());
    });
    SetScriptFunction(u"GetRetAntPeriodo"_qs, [this](VariantArray& a) -> Variant {
        return GetRetAntPeriodo(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toDateTime(), a[4].toDateTime());
    });
    SetScriptFunction(u"GetRetPagosPeriodo"_qs, [this](VariantArray& a) -> Variant {
        return GetRetPagosPeriodo(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toDateTime(), a[4].toDateTime());
    });
}

// Returns a loader that evaluate runs later. It keeps the pointer and not a copy of the text, so
// the string must live until evaluate returns, as it does for the callers here.
std::function<QString()> TMDS::storedFunction(int EXT_FUNC_ID, const QString* Text)
{
    return [this, EXT_FUNC_ID, Text] {
        // The unit names the stored function in a compile error.
        m_fsScript.SetUnitName(u"Función %1"_qs.arg(EXT_FUNC_ID));
        return Text ? *Text : ExtFunctionText(EXT_FUNC_ID);
    };
}

Currency TMDS::EvalPlanImporte(int EXT_FUNC_ID, int PER_ID, int PerRelCount, TDateTime Fecha, int PLAN_ID,
                               int CLI_ID)
{
    // Stored formulas refer to these variable names and to the result Importe, so renaming one
    // breaks the formulas already saved. The captures by reference are good because evaluate runs
    // the step before it returns.
    return evaluate(storedFunction(EXT_FUNC_ID), FormulaKind::Plan,
                    [&] {
                        m_fsScript.AddVariable(u"PerID"_qs, u"Integer"_qs, PER_ID);
                        m_fsScript.AddVariable(u"CliID"_qs, u"Integer"_qs, CLI_ID);
                        m_fsScript.AddVariable(u"PlanID"_qs, u"Integer"_qs, PLAN_ID);
                        m_fsScript.AddVariable(u"Fecha"_qs, u"TDateTime"_qs, Fecha);
                        m_fsScript.AddVariable(u"PerRelCount"_qs, u"Integer"_qs, PerRelCount);
                    },
                    u"Importe"_qs);
}

Currency TMDS::EvalLineaArtImporte(int ART_ID, int LN_CRED_ID)
{
    return evaluateLineaArt(ART_ID, LN_CRED_ID, nullptr);
}

Currency TMDS::EvalLineaArtImporte(int ART_ID, int LN_CRED_ID, const QString& Text)
{
    return evaluateLineaArt(ART_ID, LN_CRED_ID, &Text);
}

// Both public versions end here. With a text given the server is not asked for it, and the IDs
// then serve just to name the unit in a compile error.
Currency TMDS::evaluateLineaArt(int ART_ID, int LN_CRED_ID, const QString* Text)
{
    return evaluate(
        [&] {
            m_fsScript.SetUnitName(u"Artículo %1 de la línea %2"_qs.arg(ART_ID).arg(LN_CRED_ID));
            return Text ? *Text : GetLineaArtFuncion(ART_ID, LN_CRED_ID);
        },
        FormulaKind::Plain, [] {}, u"Importe"_qs);
}

Currency TMDS::EvalDataSetFunc(int EXT_FUNC_ID, TClientDataSet& DataSet)
{
    // The null pointer picks the private overload that reads the text from the server; the version
    // taking a QString passes its address instead.
    return EvalDataSetFunc(EXT_FUNC_ID, nullptr, DataSet);
}

Currency TMDS::EvalDataSetFunc(int EXT_FUNC_ID, const QString& Text, TClientDataSet& DataSet)
{
    return EvalDataSetFunc(EXT_FUNC_ID, &Text, DataSet);
}

Currency TMDS::EvalDataSetFunc(int EXT_FUNC_ID, const QString* Text, TClientDataSet& DataSet)
{
    // Here the formula leaves its amount in Result, while the other evaluations read Importe. The
    // variables come from the row DataSet stands on, so a caller going through rows must move it
    // before each call.
    return evaluate(storedFunction(EXT_FUNC_ID, Text), FormulaKind::Plain,
                    [&] {
                        MDSUnit::EngineVariables variables(m_fsScript);
                        DataSetToScriptVars(variables, DataSet);
                    },
                    u"Result"_qs);
}

Currency TMDS::EvalLiqSrvImporte(int EXT_FUNC_ID)
{
    // No variables or functions are added, so the formula works with what the engine already
    // publishes, such as the rows the other modules' data sets stand on.
    return evaluate(storedFunction(EXT_FUNC_ID), FormulaKind::Plain, [] {},
                    u"Importe"_qs);
}

Currency TMDS::EvalAlqImporte(int EXT_FUNC_ID)
{
    return evaluate(storedFunction(EXT_FUNC_ID), FormulaKind::Plain, [] {},
                    u"Importe"_qs);
}

Currency TMDS::EvalRetImporte(int EXT_FUNC_ID, TDateTime Fecha)
{
    return evaluate(storedFunction(EXT_FUNC_ID), FormulaKind::Retencion,
                    [&] { m_fsScript.AddVariable(u"Fecha"_qs, u"TDateTime"_qs, Fecha); }, u"Importe"_qs);
}

Currency TMDS::EvalMontoImporte(int EXT_FUNC_ID, Currency Monto)
{
    return evaluate(storedFunction(EXT_FUNC_ID), FormulaKind::Plain,
                    [&] { m_fsScript.AddVariable(u"Monto"_qs, u"Currency"_qs, Monto); }, u"Importe"_qs);
}

// ---- script functions served by rdmMDS

Variant TMDS::callMDS(int DispID, VariantArray Args)
{
    // Args is the method's own copy, so the caller's list stays as it was. GetConvIDByCbte(7), for
    // example, sends call 2 with the arguments SID() and 7.
    Args.prepend(SID());
    return m_shcMDS.Call(DispID, Args);
}

Variant TMDS::GetCtaInfoData(int QryID, int CtaID, TDateTime Fecha)
{
    return callMDS(MDSUnit::GetCtaInfoDataCall, {QryID, CtaID, Fecha});
}

Variant TMDS::GetCliServPreviewSocios(const QString& Clave, const QStringList& Valores)
{
    // The values are packed into one array argument, in their order, so the server gets Clave and
    // a single list however many keys there are. The order matters because the answer is matched
    // to the keys by position.
    VariantArray keys;
    keys.reserve(Valores.size());
    for (const QString& value : Valores)
        keys.append(value);
    return callMDS(MDSUnit::GetCliServPreviewSociosCall, {Clave, Variant(std::move(keys))});
}

int TMDS::GetSqlAsInteger(const QString& SqlTxt, int ParamInt)
{
    // An empty text is answered with 0 without going to the server.
    if (SqlTxt.isEmpty())
        return 0;
    return callMDS(MDSUnit::GetSqlAsIntegerCall, {SqlTxt, ParamInt}).toInt();
}

Currency TMDS::GetSqlAsCurrency(const QString& SqlTxt, int ParamInt)
{
    if (SqlTxt.isEmpty())
        return Currency();
    return MDSUnit::amountOf(callMDS(MDSUnit::GetSqlAsCurrencyCall, {SqlTxt, ParamInt}));
}

int TMDS::GetCountPerRelByRangoEdad(int PerID, int EdadDesde, int EdadHasta, TDateTime Fecha, int PerRelTipoID)
{
    // The family being edited travels with the call, so that relatives not
    // saved yet count; without it and without a person there is nothing to count.
    Variant perPer;
    for (TCustomDM* module : TCustomDM::DataModules())
        if (auto* persons = qobject_cast<TMDP*>(module))
            perPer = persons->PerPerPacket();
    // Either source is enough: PerID 0 with a family packet still goes to the server, while PerID
    // 0 without one gives 0 with no call.
    if (perPer.isEmptyOrNull() && PerID <= 0)
        return 0;
    return callMDS(MDSUnit::GetCountPerRelByRangoEdadCall, {PerID, EdadDesde, EdadHasta, Fecha, PerRelTipoID, perPer})
        .toInt();
}

Variant TMDS::GetRetEscalaData(int RetTipoID, TDateTime Fecha, Currency BaseImponible)
{
    // Returned as it comes, null included, because the formula receives a Variant and not an
    // amount.
    return callMDS(MDSUnit::GetRetEscalaDataCall, {RetTipoID, Fecha, BaseImponible});
}

Currency TMDS::GetRetAntPeriodo(int BzoID, int ID, int RetID, TDateTime FecIni, TDateTime FecFin)
{
    return MDSUnit::amountOf(callMDS(MDSUnit::GetRetAntPeriodoCall, {BzoID, ID, RetID, FecIni, FecFin}));
}

Currency TMDS::GetRetPagosPeriodo(int BzoID, int ID, int RetID, TDateTime FecIni, TDateTime FecFin)
{
    return MDSUnit::amountOf(callMDS(MDSUnit::GetRetPagosPeriodoCall, {BzoID, ID, RetID, FecIni, FecFin}));
}

// ---- file definitions

Variant TMDS::GetArchSecDataCbte(int QryID, int CbteID)
{
    return callMDS(MDSUnit::GetArchSecDataCbteCall, {QryID, CbteID});
}

int TMDS::GetConvIDByCbte(int CbteID)
{
    return callMDS(MDSUnit::GetConvIDByCbteCall, {CbteID}).toInt();
}

Variant TMDS::GetArchSecDataPeriodo(int QryID, TDateTime FecIni, TDateTime FecFin)
{
    return callMDS(MDSUnit::GetArchSecDataPeriodoCall, {QryID, FecIni, FecFin});
}

bool TMDS::SetValTrfsExportable(const Variant& ValTrfIDs, bool Exportable)
{
    return callMDS(MDSUnit::SetValTrfsExportableCall, {ValTrfIDs, Exportable}).toBool();
}

Variant TMDS::GetArchSecDataCta(int QryID, int CtaID, TDateTime FecIni, TDateTime FecFin)
{
    return callMDS(MDSUnit::GetArchSecDataCtaCall, {QryID, CtaID, FecIni, FecFin});
}

Variant TMDS::GetArchSecDataCbteDef(int QryID, int CbteDefID, TDateTime FecIni, TDateTime FecFin)
{
    return callMDS(MDSUnit::GetArchSecDataCbteDefCall, {QryID, CbteDefID, FecIni, FecFin});
}

void TMDS::OpenArchSec(int ARCH_ID)
{
    tbArch_Sec->Close();
    tbArch_Sec->ClearConditions();
    // The order is added again below on each opening, so the earlier one has to go first.
    tbArch_Sec->ClearOrderBy();
    tbArch_Sec->Params().ParamByName(u"ARCH_ID"_qs).SetAsInteger(ARCH_ID);
    tbArch_Sec->AddOrderBy(u"ORDEN"_qs, false);
    tbArch_Sec->Open();
}

void TMDS::CloseArchSec()
{
    tbArch_Sec->Close();
}

void TMDS::OpenConvArch(int CONV_ID, int FileClass)
{
    // Closing here does not remove the class condition of an earlier opening; CloseConvArch does.
    // Call it between two openings, or the old class would go on narrowing the rows.
    tbConv_Arch->Close();
    tbConv_Arch->Params().ParamByName(u"CONV_ID"_qs).SetAsInteger(CONV_ID);
    // The server knows the column by its declared name, not by its table's.
    if (FileClass > 0)
        tbConv_Arch->AddCondition(u"ARCH_CLASIF_ID"_qs, FileClass, coEqual, false);
    tbConv_Arch->Open();
}

void TMDS::CloseConvArch()
{
    // Leaves the data set without a class condition, which the next OpenConvArch counts on, above
    // all when it asks for all classes.
    tbConv_Arch->ClearConditions();
    tbConv_Arch->Close();
}

void TMDS::OpenCtaConvArch(int CTA_ID, int FileClass)
{
    tbCtaConvArch->Close();
    tbCtaConvArch->Params().ParamByName(u"CTA_ID"_qs).SetAsInteger(CTA_ID);
    // The class is a parameter here and not a condition, and it is sent whatever its value. Each
    // opening overwrites it, so nothing is left to clear in CloseCtaConvArch.
    tbCtaConvArch->Params().ParamByName(u"ARCH_CLASIF_ID"_qs).SetAsInteger(FileClass);
    tbCtaConvArch->Open();
}

void TMDS::CloseCtaConvArch()
{
    tbCtaConvArch->Close();
}

void TMDS::OpenCliServPreview()
{
    tbCliServPreview->Close();
    // No client has the id -1: the server sends the columns and no row.
    tbCliServPreview->Params().ParamByName(u"CLI_ID"_qs).SetAsInteger(-1);
    tbCliServPreview->Open();
}

void TMDS::CloseCliServPreview()
{
    tbCliServPreview->Close();
}

#include "moc_uMDS.cpp"
