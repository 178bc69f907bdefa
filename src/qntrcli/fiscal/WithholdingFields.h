#pragma once

class TClientDataSet;

// The fields a withholding definition lends to the rows that use it (a
// payment order's assignments and withholdings): those From has and To has
// are copied; From's COD_ART (a definition row) goes into COD_RET.
void CopyDefinitionFields(const TClientDataSet& From, TClientDataSet& To);
