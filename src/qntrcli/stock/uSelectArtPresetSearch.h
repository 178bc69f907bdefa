#pragma once

#include "common/Variant.h"

#include <QString>

class TCustomSearchBrowser;

// The search an article picker is opened with by the voucher lookups: the
// caption of the search field ("Código", "Descripción") and the text typed.
struct TArtPresetSearch
{
    QString Caption;
    QString Text;

    // Read from Params[First] and Params[First + 1] when the list is long enough.
    static TArtPresetSearch FromParams(const VariantArray& Params, int First);
};

// Writes the text into the picker's search box, chooses the search field of
// that caption (compared in upper case; the current one stays when none
// matches) and runs the search. Nothing without a text.
void RunPresetSearch(TCustomSearchBrowser& Picker, const TArtPresetSearch& Preset);

// The date a picker sends as FEC_EMISION: the given one, the server's when not positive.
Variant PickerDate(const Variant& Fecha);
