/*
 * Adds nothing to the base correction dialog except its own type.
 */
#include "qntrcli/purchases/uProvCbteNoFiscalEdit.h"

TdlgProvCbteNoFiscalEdit::TdlgProvCbteNoFiscalEdit(QWidget* owner) : TdlgCustomCbteProvEdit(owner) {}

#include "moc_uProvCbteNoFiscalEdit.cpp"
