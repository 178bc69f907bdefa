/*
 * Turns a liquidation's automatic debits into the text of a payments file, writes that text to a
 * temporary file, and removes from a loaded preview the debits already credited to members.
 * DebitResultLines makes the bytes that WriteDebitResultFile takes. LeaveOutCountedDebits works
 * later, on the preview read from a file, and compares it with the member rows through keys it
 * builds itself. Both dataset walks restore the members' cursor and controls through a guard.
 */
#include "qntrcli/services/LiqDebitResults.h"

#include "common/CliError.h"
#include "common/Currency.h"
#include "common/ToolBox.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/files/uFileSection.h"
#include "qntrcli/files/uInputFilePreview.h"

#include <QDir>
#include <QScopeGuard>

namespace LiqDebitResultsUnit {

// The provider's peers read the amount with a point whatever the session's separator.
QByteArray amountText(Currency value)
{
    // raw() counts ten-thousandths, so dividing by 100 gives cents: 1234.5 is 12345000 raw, 123450
    // cents, and comes out as "1234.50".
    const qint64 cents = RoundDecimals(2, value).raw() / 100;
    const qint64 whole = (cents < 0 ? -cents : cents) / 100;
    const qint64 fraction = (cents < 0 ? -cents : cents) % 100;
    // The sign is written apart because a whole part of 0 would lose it: -5 cents gives "-0.05",
    // its fraction padded to two digits.
    return (cents < 0 ? QByteArray("-") : QByteArray()) + QByteArray::number(whole) + '.'
           + QByteArray::number(fraction).rightJustified(2, '0');
}

Currency amountOf(const TField* Field) { return Field->IsNull() ? Currency() : Field->AsCurrency(); }

} // namespace LiqDebitResultsUnit

QByteArray DebitResultLines(TClientDataSet& Members)
{
    QByteArray lines;
    if (!Members.Active())
        return lines;
    const TBookmark place = Members.GetBookmark();
    Members.DisableControls();
    const auto restore = qScopeGuard([&] {
        // The bookmark is checked again, since it may no longer point to a row by the time the
        // guard runs.
        if (place.isValid() && Members.BookmarkValid(place))
            Members.GotoBookmark(place);
        Members.EnableControls();
    });
    for (Members.First(); !Members.Eof(); Members.Next()) {
        const TField* debited = Members.FieldByName(QStringLiteral("FEC_DEBITO"));
        if (debited->IsNull() || debited->AsDateTime().value() <= 0)
            continue;
        const TField* amount = Members.FieldByName(QStringLiteral("IMPORTE"));
        lines += Members.FieldByName(QStringLiteral("COD_EXT"))->AsString().toUtf8() + '\t'
                 + LiqDebitResultsUnit::amountText(amount->IsNull() ? Currency() : amount->AsCurrency()) + '\t'
                 + Members.FieldByName(QStringLiteral("EST_DEBITO"))->AsString().toUpper().toUtf8() + "\r\n";
    }
    return lines;
}

std::unique_ptr<QTemporaryFile> WriteDebitResultFile(const QByteArray& Lines)
{
    if (Lines.isEmpty())
        return nullptr;
    // The X's are replaced to make a unique name. The file goes with the object, so the caller
    // must hold the pointer as long as the path is in use.
    auto file = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("digDebXXXXXX.txt")));
    // A partial write counts as a failure, and flush brings out errors that buffering would
    // otherwise hide until later.
    if (!file->open() || file->write(Lines) != Lines.size() || !file->flush())
        RaiseCliError(QStringLiteral("No se pudo escribir el archivo temporal de los débitos automáticos: %1")
                          .arg(file->errorString()));
    file->close();
    return file;
}

int LeaveOutCountedDebits(TClientDataSet& Preview, TClientDataSet& Members, const TFileSection& Section,
                          TSettlementKeys& Keys)
{
    using LiqDebitResultsUnit::amountOf;
    if (!Preview.Active() || !Members.Active())
        return 0;
    // The index is made here from the members as they stand, so the caller may pass Keys empty or
    // already used.
    Keys.Build(Members, Section.SearchField);
    const TBookmark place = Members.GetBookmark();
    Members.DisableControls();
    Preview.DisableControls();
    const auto restore = qScopeGuard([&] {
        if (place.isValid() && Members.BookmarkValid(place))
            Members.GotoBookmark(place);
        Members.EnableControls();
        Preview.First();
        Preview.EnableControls();
    });
    int counted = 0;
    Preview.First();
    while (!Preview.Eof()) {
        const Currency debit = amountOf(Preview.FieldByName(QStringLiteral("IMPORTE")));
        const TSettlementKeys::Rows found = Keys.Find(Preview.FieldByName(QStringLiteral("CODIGO"))->AsString());
        bool covered = false;
        // Rejected debits, zero or negative amounts and codes without a member stay in the preview
        // for the import to deal with.
        if (!found.empty() && debit > Currency()
            && Preview.FieldByName(QStringLiteral("COD_RECH"))->AsString() == Section.CodAceptado) {
            Members.GotoBookmark(found.front());
            // The first row found decides. A debit of 500.00 is covered by an imputation of 500.00
            // or 650.00; at 499.99 it stays whole, not cut down to the difference.
            covered = amountOf(Members.FieldByName(QStringLiteral("Imputacion"))) >= debit;
        }
        if (covered) {
            // Deleting brings the following row under the cursor, so calling Next as well would
            // skip it.
            Preview.Delete();
            ++counted;
        } else {
            Preview.Next();
        }
    }
    return counted;
}
