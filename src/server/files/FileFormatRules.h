#pragma once

struct ApplyCompanions;

// What the format dialogs refuse, refused again on the stored rows of every
// format a save touched: a format without sections would write or read no
// line, and a section reading its key and its amount at one position could
// match no voucher.
void CheckStoredFileFormats(ApplyCompanions& companions);
