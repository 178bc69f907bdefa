#pragma once

#include "common/FormatSettings.h"
#include "common/Variant.h"

#include <QString>

// The platform's Format: "%[index:][-][width][.precision]type" with the types
// d u x (integers), e f g n m (numbers; f n m with the settings' separators and
// m with the currency string), s (text) and "%%". Indexes count from 0; "*"
// takes a width or precision from the arguments. A missing or mismatched
// argument raises EConvertError naming the format.
QString Format(const QString& format, const VariantArray& args, const FormatSettings& settings = formatSettings());
