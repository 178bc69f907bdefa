#pragma once

#include <QString>

// The blank, % ( ) , - . / ; \ and the character 127: what may stand between
// the letters of a word the printer reacts to.
bool IsFiscalSeparator(QChar C);

// The text in the characters a fiscal printer takes: letters, digits and the
// separators stay, the Spanish accented letters lose their accent, anything
// else is dropped.
QString SanitizeFiscalText(const QString& Text);

// The printer closes a receipt on the word TOTAL in a customer's name, also
// spelled with separators between its letters or a zero for its O: every
// such word gets an I for its L.
QString DefuseTotalWord(const QString& Text);
