#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "script/ScriptEngine.h"
#include "midas/SharedConnection.h"
#include "common/Variant.h"
#include "qntrcli/core/uCustomDM.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class TClientDataSet;
class TFBClientDataSet;

// The script data module: it runs the stored formulas (external functions)
// with the variables and functions of their kind and reads back the amount
// they leave, and it opens the definitions of configurable text files.
//
// One engine serves every evaluation, one at a time; each evaluation leaves
// it cleared. The data modules alive when this module is created are
// published to every formula under their names.
class TMDS : public TCustomDM
{
    Q_OBJECT

public:
    // What a script function does when a formula calls it; the arguments come
    // in their declared order, defaults filled in.
    using ScriptFunction = std::function<Variant(VariantArray& Args)>;

    explicit TMDS(QObject* owner = nullptr);
    ~TMDS() override;

    void DataModuleCreate() override;

    TSharedConnection& shcMDS() { return m_shcMDS; }
    ScriptEngine& fsScript() { return m_fsScript; }

    TFBClientDataSet* tbExtFunction;
    TFBClientDataSet* tbObjPublished;
    TFBClientDataSet* tbObjFunctions;
    TFBClientDataSet* tbLineaArt;
    TFBClientDataSet* tbQuery;
    TFBClientDataSet* tbArchivo;
    TFBClientDataSet* tbArchSec;
    TFBClientDataSet* tbArch_Sec;
    TFBClientDataSet* tbConv_Arch;
    TFBClientDataSet* tbCtaConvArch;
    TFBClientDataSet* tbArchPreview;
    TFBClientDataSet* tbCliServPreview;

    // Evaluations: the amount the formula leaves, 0 when the function has no
    // text, does not compile (after showing why) or leaves nothing.
    Currency EvalPlanImporte(int EXT_FUNC_ID, int PER_ID, int PerRelCount, TDateTime Fecha, int PLAN_ID, int CLI_ID);
    Currency EvalLineaArtImporte(int ART_ID, int LN_CRED_ID);
    // The same over the line's formula read before (GetLineaArtFuncion).
    Currency EvalLineaArtImporte(int ART_ID, int LN_CRED_ID, const QString& Text);
    Currency EvalDataSetFunc(int EXT_FUNC_ID, TClientDataSet& DataSet);
    // The same over the function's text read before, for a caller that
    // evaluates it again and again.
    Currency EvalDataSetFunc(int EXT_FUNC_ID, const QString& Text, TClientDataSet& DataSet);
    QString ExtFunctionText(int EXT_FUNC_ID);
    Currency EvalLiqSrvImporte(int EXT_FUNC_ID);
    Currency EvalAlqImporte(int EXT_FUNC_ID);
    Currency EvalRetImporte(int EXT_FUNC_ID, TDateTime Fecha);
    Currency EvalMontoImporte(int EXT_FUNC_ID, Currency Monto);
    // The last formula evaluated did not compile: its message was shown and
    // its result is 0.
    bool LastScriptFailed() const { return m_compileFailed; }

    void InitScript();
    void ClearScript();
    void RunScript();
    void LoadExtFunction(int EXT_FUNC_ID);
    void RegisterScriptObjects();
    QString GetLineaArtFuncion(int ART_ID, int LN_CRED_ID);

    // Replaces what the script function Name does (the name as declared).
    void SetScriptFunction(const QString& Name, ScriptFunction Function);

    // The script functions served by the server.
    int GetSqlAsInteger(const QString& SqlTxt, int ParamInt);
    Currency GetSqlAsCurrency(const QString& SqlTxt, int ParamInt);
    int GetCountPerRelByRangoEdad(int PerID, int EdadDesde, int EdadHasta, TDateTime Fecha, int PerRelTipoID);
    Variant GetRetEscalaData(int RetTipoID, TDateTime Fecha, Currency BaseImponible);
    Currency GetRetAntPeriodo(int BzoID, int ID, int RetID, TDateTime FecIni, TDateTime FecFin);
    Currency GetRetPagosPeriodo(int BzoID, int ID, int RetID, TDateTime FecIni, TDateTime FecFin);
    // The rows (CONCEPTO, VALOR, COLOR) the stored query QryID gives for an
    // account at a date, as a data packet.
    Variant GetCtaInfoData(int QryID, int CtaID, TDateTime Fecha);
    // A services file's members in one call: [the CLI_ID of each key's
    // member in the keys' order (-1 for none), the packet of their preview rows].
    Variant GetCliServPreviewSocios(const QString& Clave, const QStringList& Valores);

    // File definitions.
    // The rows of an output section's stored query, as data packets.
    Variant GetArchSecDataCbte(int QryID, int CbteID);
    Variant GetArchSecDataPeriodo(int QryID, TDateTime FecIni, TDateTime FecFin);
    Variant GetArchSecDataCta(int QryID, int CtaID, TDateTime FecIni, TDateTime FecFin);
    // rdmMDS 12: True makes the exported transfers of ValTrfIDs go in the
    // next bank file again (the annulment group only).
    bool SetValTrfsExportable(const Variant& ValTrfIDs, bool Exportable);
    Variant GetArchSecDataCbteDef(int QryID, int CbteDefID, TDateTime FecIni, TDateTime FecFin);
    // The agreement of a settlement voucher; negative for none.
    int GetConvIDByCbte(int CbteID);
    void OpenArchSec(int ARCH_ID);
    void CloseArchSec();
    // FileClass <= 0: every class.
    void OpenConvArch(int CONV_ID, int FileClass);
    void CloseConvArch();
    void OpenCtaConvArch(int CTA_ID, int FileClass);
    void CloseCtaConvArch();
    // Empty, with the columns the services import fills.
    void OpenCliServPreview();
    void CloseCliServPreview();

private:
    enum class FormulaKind { Plan, Retencion, Plain };

    // Steps 1-7 of every evaluation; AddVariables sets the kind's variables.
    Currency evaluate(const std::function<QString()>& LoadText, FormulaKind Kind,
                      const std::function<void()>& AddVariables, const QString& ResultName);
    // Loads the stored function's text: the program of an evaluation.
    // Text: the function's text read before, or null to read it now.
    std::function<QString()> storedFunction(int EXT_FUNC_ID, const QString* Text = nullptr);
    Currency EvalDataSetFunc(int EXT_FUNC_ID, const QString* Text, TClientDataSet& DataSet);
    // Text: the line's formula read before, or null to read it now.
    Currency evaluateLineaArt(int ART_ID, int LN_CRED_ID, const QString* Text);
    void addKindFunctions(FormulaKind Kind);
    Variant callScriptFunction(const QString& Name, VariantArray& Args);
    void registerServerFunctions();
    Variant callMDS(int DispID, VariantArray Args);

    void createDataSets();
    void tbArchSecNewRecord(TClientDataSet& DataSet);
    void tbArchSecCalcFields(TClientDataSet& DataSet);

    TSharedConnection m_shcMDS;
    ScriptEngine m_fsScript;
    QHash<QString, ScriptFunction> m_scriptFunctions; // by upper-case name
    bool m_evaluating = false;
    // The last script run did not compile (its message was shown).
    bool m_compileFailed = false;
};
