/*
 * Replaces a voucher's lines with one line for a process's concept article. The first function
 * opens the concepts, closes them on every way out and leaves the work to the second, which also
 * takes concepts its caller has opened.
 */
#include "qntrcli/treasury/uCbteDetPrcCpto.h"

#include "common/ToolBox.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDC.h"

#include <QScopeGuard>

void SetCbteDetPrcCpto(TMDC& Mdc, int PrcID, Currency Importe, TFBClientDataSet* Lines)
{
    Mdc.OpenArtCptosByPrc(PrcID);
    TFBClientDataSet& concepts = *Mdc.tbArtCptos;
    const auto close = qScopeGuard([&concepts] { concepts.Close(); });
    SetCbteDetCpto(Mdc, concepts, Importe, Lines);
}

bool SetCbteDetCpto(TMDC& Mdc, TFBClientDataSet& Concepts, Currency Importe, TFBClientDataSet* Lines)
{
    TFBClientDataSet& lines = Lines ? *Lines : *Mdc.tbCbteDet;
    if (!lines.IsEmpty())
        lines.DeleteAll();
    // The old lines are already deleted here, so false leaves the voucher with none.
    if (!Concepts.Active() || Concepts.IsEmpty())
        return false;
    Concepts.First();
    lines.Append();
    lines.FieldByName(QStringLiteral("CBTE_ID"))->SetAsInteger(-1);
    for (const char* name : {"ART_ID", "COD_ART", "DESCRIPCION", "ART_CLASIF_ID"})
        lines.FieldByName(QString::fromLatin1(name))->SetValue(Concepts.FieldByName(QString::fromLatin1(name))->Value());
    for (const char* name : {"PR_NETO", "PR_NETO_DR", "PR_FINAL", "PR_FINAL_DR"})
        lines.FieldByName(QString::fromLatin1(name))->SetAsCurrency(Importe);
    // CANT is not assigned here but read as Append left it: 2 at 10.255 gives an IMPORTE of 20.51.
    const Currency quantity = lines.FieldByName(QStringLiteral("CANT"))->AsCurrency();
    lines.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(RoundDecimals(2, quantity * Importe));
    lines.Post();
    return true;
}
