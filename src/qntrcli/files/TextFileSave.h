#pragma once

#include <QString>
#include <QStringList>

// What the save dialog of a generated file proposes.
struct TSaveFileOptions
{
    QString DefaultExt; // without the point
    QString FileName;
    QString InitialDir;
    QString Title;
    QString Filter; // as the program stores it: "Texto|*.txt"
};

// The file the clerk chooses to save into; empty when he cancels. A file
// that exists is replaced only after the clerk confirms it.
QString AskSaveFileName(const TSaveFileOptions& Options);

// The text of a file of Lines: each line followed by CR LF, the last too.
QString JoinTextLines(const QStringList& Lines);

// Writes Lines, each followed by CR LF, in Windows-1252: the whole file or,
// on any failure, nothing (a file that was there stays as it was). A
// character Windows-1252 cannot hold raises before anything is written.
void SaveTextLines(const QStringList& Lines, const QString& FileName);
