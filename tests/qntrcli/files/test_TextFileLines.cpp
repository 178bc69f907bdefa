#include "qntrcli/files/TextFileLines.h"

#include "common/Exceptions.h"

#include <gtest/gtest.h>

namespace TextFileLinesTests {

// Every byte comes back as it was read: the files we write are read by the
// same parties whose files we read.
TEST(Windows1252, EveryByteRoundTripsAndOtherCharactersAreRefused)
{
    QByteArray all(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b)
        all[b] = char(b);
    const QString text = FromWindows1252(all);
    EXPECT_EQ(FirstNonWindows1252(text), -1);
    EXPECT_EQ(ToWindows1252(text), all);
    EXPECT_EQ(ToWindows1252(u"Peña €"_qs), QByteArray("Pe\xF1" "a \x80"));

    const struct
    {
        QString text;
        qsizetype at;
    } cases[] = {
        {u"abc→"_qs, 3},
        {u"\u0080"_qs, 0}, // the control character, not the euro sign that byte holds
        {u"Ω"_qs, 0},
        {u"ok 😀"_qs, 3},
    };
    for (const auto& [value, at] : cases) {
        EXPECT_EQ(FirstNonWindows1252(value), at) << value.toStdString();
        EXPECT_THROW(ToWindows1252(value), EConvertError) << value.toStdString();
    }
}

} // namespace TextFileLinesTests
