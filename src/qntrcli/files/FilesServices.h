#pragma once

// Lends the file-exchange windows to the lower subsystems (the document
// dialog to the client and member windows, the mail checks to the report
// module), and registers the file-exchange windows the menu opens.
void RegisterFilesServices();
