/*
 * Asks the clerk where to save and writes generated lines there as Windows-1252 text. The two
 * steps share no state: AskSaveFileName only returns a path and touches no file, so the caller
 * hands that path to SaveTextLines and must treat an empty one as a cancel. Saving joins the
 * lines, converts the whole text, then writes it through a temporary that replaces the target at
 * commit.
 */
#include "qntrcli/files/TextFileSave.h"

#include "common/Exceptions.h"
#include "qntrcli/core/OpenPictureDialog.h"
#include "qntrcli/files/TextFileLines.h"
#include "qntrcli/files/qnFileReader.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>

QString AskSaveFileName(const TSaveFileOptions& Options)
{
    QFileDialog dialog(QApplication::activeWindow(), Options.Title, Options.InitialDir, QtFileFilter(Options.Filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The program's own question below, which the clerk reads in Spanish.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Completes a name typed without an extension: "lista" with "txt" becomes "lista.txt", and the
    // existence test below sees that full name.
    dialog.setDefaultSuffix(Options.DefaultExt);
    if (!Options.FileName.isEmpty())
        dialog.selectFile(Options.FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const QString chosen = dialog.selectedFiles().constFirst();
    // A refused overwrite returns the same empty string as a cancel; the dialog is not shown
    // again.
    if (QFileInfo::exists(chosen)
        && AskConfirm(QStringLiteral("El archivo \"%1\" ya existe.\r\n¿Desea reemplazarlo?")
                          .arg(QDir::toNativeSeparators(chosen)))
               != mrYes)
        return QString();
    return chosen;
}

QString JoinTextLines(const QStringList& Lines)
{
    // Two more per line for CR LF: "ab" and "c" reserve 4 + 3 = 7.
    qsizetype size = 0;
    for (const QString& line : Lines)
        size += line.size() + 2;
    QString text;
    text.reserve(size);
    for (const QString& line : Lines) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    return text;
}

void SaveTextLines(const QStringList& Lines, const QString& FileName)
{
    // Converted before the file is opened, so that a character that raises leaves the disk
    // untouched.
    const QByteArray bytes = ToWindows1252(JoinTextLines(Lines));
    QSaveFile file(FileName);
    // The order matters: a short write never reaches commit(), and QSaveFile discards its
    // temporary when destroyed uncommitted.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EFilerError(QStringLiteral("No se pudo guardar el archivo \"%1\": %2.")
                              .arg(QDir::toNativeSeparators(FileName), file.errorString()));
}
