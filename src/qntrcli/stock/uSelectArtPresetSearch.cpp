/*
 * Holds what the article pickers share: reading a preset search from their parameters, running it
 * on showing, and settling the date to send.
 */
#include "qntrcli/stock/uSelectArtPresetSearch.h"

#include "qntrcli/core/uCustomSearchBrowser.h"
#include "qntrcli/core/uMD.h"
#include "vcl/ComboBoxes.h"
#include "vcl/TextEdits.h"

TArtPresetSearch TArtPresetSearch::FromParams(const VariantArray& Params, int First)
{
    TArtPresetSearch preset;
    // Caption and text come as a pair: with First 6 the list needs at least eight entries,
    // otherwise both stay empty.
    if (Params.size() > First + 1) {
        preset.Caption = Params[First].isEmptyOrNull() ? QString() : Params[First].toString();
        preset.Text = Params[First + 1].isEmptyOrNull() ? QString() : Params[First + 1].toString();
    }
    return preset;
}

void RunPresetSearch(TCustomSearchBrowser& Picker, const TArtPresetSearch& Preset)
{
    if (Preset.Text.isEmpty())
        return;
    Picker.edSearch()->setText(Preset.Text);
    const QString wanted = Preset.Caption.toUpper();
    for (int index = 0; index <= Picker.GetSearchFieldHigh(); ++index)
        if (Picker.GetSearchCaption(index).toUpper() == wanted) {
            Picker.cbSearch()->setCurrentIndex(index);
            break;
        }
    // The field's mask is set on choosing it, which may rewrite the box.
    Picker.edSearch()->setText(Preset.Text);
    Picker.DoSearch(false);
}

Variant PickerDate(const Variant& Fecha)
{
    // Null, empty and zero or negative dates all fall through to the server's date.
    if (!Fecha.isEmptyOrNull() && Fecha.toDateTime().value() > 0)
        return Fecha.toDateTime();
    return MD().GetServerDate();
}
