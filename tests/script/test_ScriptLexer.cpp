/*
 * Runs TokenizeScript over one well-formed text and a table of malformed ones. The first test
 * compares the token texts, then the kind and position of tokens picked by index, so those indexes
 * must be adjusted when the sample text changes. The second expects an EScriptCompileError that
 * carries the line of the fault and the unit name handed to the call.
 */
#include "script/ScriptLexer.h"

#include "script/ScriptErrors.h"

#include <gtest/gtest.h>

namespace ScriptLexerTest {

QStringList texts(const std::vector<ScriptToken>& tokens)
{
    QStringList result;
    for (const ScriptToken& token : tokens) {
        if (token.kind != TokenKind::End)
            result << token.text;
    }
    return result;
}

TEST(ScriptLexer, SkipsCommentsAndKeepsPositions)
{
    const auto tokens = TokenizeScript(QStringLiteral(
        "{ cabecera }\n"
        "BEGIN (* otro\n comentario *) x := 1..5; // fin\n"
        "  s := 'it''s'#13#$0a'ok'; r := 1.5e2\n"
        "END."));
    EXPECT_EQ(texts(tokens), (QStringList{"begin", "x", ":=", "1", "..", "5", ";", "s", ":=", "it's\r\nok", ";", "r",
                                          ":=", "1.5e2", "end", "."}));
    EXPECT_EQ(tokens[0].kind, TokenKind::Keyword);
    EXPECT_EQ(tokens[0].line, 2);
    EXPECT_EQ(tokens[1].line, 3);
    EXPECT_EQ(tokens[1].column, 16);
    EXPECT_EQ(tokens[3].kind, TokenKind::Integer);
    EXPECT_EQ(tokens[9].kind, TokenKind::String);
    EXPECT_EQ(tokens[13].kind, TokenKind::Real);
    EXPECT_EQ(tokens.back().kind, TokenKind::End);
}

TEST(ScriptLexer, MalformedTextNamesItsLine)
{
    const struct
    {
        const char* text;
        int line;
    } cases[] = {
        {"begin\n{ sin cerrar\nend.", 2},
        {"begin\n  s := 'abc\n';\nend.", 2},
        {"begin\n\n  x := 99999999999999999999;\nend.", 3},
        {"begin\n  x := 1 ? 2;\nend.", 2},
        {"begin x := #70000; end.", 1},
        {"begin\n  x := #$;\nend.", 2},
        {"begin\n  x := #$1FFFF;\nend.", 2},
    };
    for (const auto& c : cases) {
        try {
            TokenizeScript(QString::fromLatin1(c.text), QStringLiteral("Unidad"));
            ADD_FAILURE() << c.text;
        } catch (const EScriptCompileError& error) {
            EXPECT_EQ(error.line(), c.line) << c.text;
            EXPECT_EQ(error.unitName(), QStringLiteral("Unidad"));
        }
    }
}

} // namespace ScriptLexerTest
