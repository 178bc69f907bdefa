#pragma once

class TClientDataSet;
class Variant;

// Opens the current row of a documents list (provider "prBzoDocumentos") with
// the desktop's program for its extension, through a file in the program's
// private temporary folder. Only documents and pictures open; a row stored
// before documents were compressed is first compressed on the server and
// re-read, and a picture's preview is filled from it. A row without a
// document does nothing.
void OpenBzoDocument(TClientDataSet& Documents);

// Document types (PARENT_ID 1) and picture types (PARENT_ID 2).
bool IsOpenableDocumentKind(const Variant& ParentId);
