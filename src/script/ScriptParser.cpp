/*
 * Turns formula text in a Pascal-like language into an executable ScriptProgram by recursive
 * descent, building the statement and expression nodes directly without a separate syntax tree.
 * The text is tokenized up front, then one Parser walks the tokens with a single cursor and raises
 * EScriptCompileError at the first problem. The names supplied by the host must be declared before
 * parsing starts, because each identifier is resolved to a slot, routine, host function or object
 * index at the moment it is read. Declarations fill the scopes and the slot lists, and statements
 * and expressions then only look names up. Whether a routine is being parsed decides which scope
 * and which slot list a new name goes to.
 */
#include "script/ScriptParser.h"

#include "script/ScriptBuiltins.h"
#include "script/ScriptErrors.h"
#include "script/ScriptLexer.h"
#include "script/ScriptStatements.h"

#include "common/Exceptions.h"

#include <QHash>

namespace ScriptParserDetail {

// Deeper nesting than any formula needs would only exhaust the stack.
constexpr int MaxNesting = 100;

// What a name stands for. The meaning of index depends on kind: a slot for a Variable, a position
// in hostDeclarations for a Host, and a position in the environment's object list for an Object.
// Constants and routines leave it at -1 and use their own fields.
struct Symbol
{
    enum Kind { Variable, Constant, Routine, Host, Object } kind = Variable;
    // Tells which slot list index refers to: the program's globals when true, the slots of the
    // routine being parsed when false.
    bool global = true;
    int index = -1;
    ScriptType type = ScriptType::Variant;
    // The declared shape, which indexing, Low, High and SetLength need. It stays null for
    // non-array variables and for the variables that come from the environment.
    std::shared_ptr<const ScriptArrayType> array;
    Variant constant;
    // Not owned. The routine lives on the heap behind a unique_ptr that ends up in the program, so
    // this address survives the move into the routines list.
    const ScriptRoutine* routine = nullptr;
};

using Scope = QHash<QString, Symbol>;

// A parsed type. The array shape is set exactly when type is ScriptType::Array.
struct TypeSpec
{
    ScriptType type = ScriptType::Variant;
    std::shared_ptr<const ScriptArrayType> array;
};

// Runs an expression at compile time with no host functions and no objects to reach, so the caller
// must first make sure that isConstant() holds. Each call gets a fresh context, while the empty
// tables are shared.
Variant evaluateConstant(const ScriptExpression& expression)
{
    static const ScriptLimits limits;
    static const std::vector<ScriptHostFunction> noFunctions;
    static const std::vector<Variant> noObjects;
    ScriptRunContext context(limits, noFunctions, noObjects);
    return expression.eval(context);
}

// Integers are 32-bit values unless they need more.
Variant integerLiteral(qint64 value)
{
    // 2147483647 still becomes an int, and 2147483648 becomes a 64-bit value. A minus sign is not
    // part of the literal: parseFactor applies it afterwards as a unary operator.
    if (value >= INT_MIN && value <= INT_MAX)
        return Variant(int(value));
    return Variant(value);
}

// Meant for one use: the cursor starts at the first token and is never rewound to the start, so
// each compile() or declaration() call needs its own instance.
class Parser
{
public:
    // The tokenizer is given the parameter and not m_unitName, because m_tokens is declared first
    // and is therefore initialized before that member.
    Parser(const QString& text, const QString& unitName)
        : m_tokens(TokenizeScript(text, unitName)), m_unitName(unitName)
    {
    }

    // Expects an optional "program Name;", then declarations, then the main block with an optional
    // final dot. The environment goes first so that the declarations and the body can already
    // refer to host names.
    std::shared_ptr<const ScriptProgram> compile(const ScriptEnvironment& environment)
    {
        m_program = std::make_shared<ScriptProgram>();
        m_program->unitName = m_unitName;
        declareEnvironment(environment);
        if (acceptKeyword("program")) {
            // The program name is required after the keyword but is not kept.
            expectIdentifier();
            expectSymbol(";");
        }
        if (peek().kind == TokenKind::Keyword && peek().text == u"uses")
            fail(QStringLiteral("Las fórmulas no pueden usar otras unidades"));
        parseDeclarations();
        const int line = peek().line;
        expectKeyword("begin");
        // No routine is open here, so the main block resolves names against globals and the
        // environment only.
        m_program->main = parseCompoundRest(line);
        acceptSymbol(".");
        // Anything left after the main block is an error, so trailing text cannot be silently
        // ignored.
        if (peek().kind != TokenKind::End)
            fail(QStringLiteral("Se esperaba el fin del programa y se encontró '%1'").arg(peek().text));
        return m_program;
    }

    // Parses a lone procedure or function heading. No environment is declared and m_program stays
    // null, so default values can only be built from literals and built-in names.
    ScriptDeclaration declaration()
    {
        const bool isFunction = peek().kind == TokenKind::Keyword && peek().text == u"function";
        if (!isFunction)
            expectKeyword("procedure");
        else
            next();
        ScriptDeclaration result = parseHeader(isFunction);
        acceptSymbol(";");
        if (peek().kind != TokenKind::End)
            fail(QStringLiteral("Declaración no válida: sobra '%1'").arg(peek().text));
        return result;
    }

private:
    // Tokens --------------------------------------------------------------

    const ScriptToken& peek(int ahead = 0) const
    {
        // Looking past the end yields the last token, so callers can look two tokens ahead without
        // checking bounds. The token list must not be empty, since size() - 1 would wrap around.
        const size_t index = std::min(m_pos + size_t(ahead), m_tokens.size() - 1);
        return m_tokens[index];
    }
    // Returns the token it consumes. The cursor never leaves the last token, so at the end of the
    // text repeated calls keep returning that same token.
    const ScriptToken& next()
    {
        const ScriptToken& token = m_tokens[m_pos];
        if (m_pos + 1 < m_tokens.size())
            ++m_pos;
        return token;
    }
    // Reports the position of the current token, not of the last one consumed. A caller that wants
    // an earlier token blamed steps m_pos back first, as parseTypeName does, or throws by itself,
    // as parseFactor does. Being noreturn, it can also close functions that must return a value.
    [[noreturn]] void fail(const QString& message) const
    {
        // A word of the language that formulas lack is named, whatever the parser expected there.
        if (peek().kind == TokenKind::Keyword && UnsupportedWords().contains(peek().text))
            throw EScriptCompileError(QStringLiteral("'%1' no está disponible en las fórmulas").arg(peek().text),
                                      peek().line, peek().column, m_unitName);
        throw EScriptCompileError(message, peek().line, peek().column, m_unitName);
    }
    static QString describe(const ScriptToken& token)
    {
        return token.kind == TokenKind::End ? QStringLiteral("fin del texto") : QStringLiteral("'%1'").arg(token.text);
    }
    bool isSymbol(const char* symbol, int ahead = 0) const
    {
        return peek(ahead).kind == TokenKind::Symbol && peek(ahead).text == QLatin1String(symbol);
    }
    // The comparison is exact, unlike the one for identifiers, so it relies on keyword tokens
    // carrying lower-case text.
    bool isKeyword(const char* keyword) const
    {
        return peek().kind == TokenKind::Keyword && peek().text == QLatin1String(keyword);
    }
    // The accept functions consume the token only when it matches and otherwise leave the cursor
    // alone, so alternatives can be tried one after another.
    bool acceptSymbol(const char* symbol)
    {
        if (!isSymbol(symbol))
            return false;
        next();
        return true;
    }
    bool acceptKeyword(const char* keyword)
    {
        if (!isKeyword(keyword))
            return false;
        next();
        return true;
    }
    void expectSymbol(const char* symbol)
    {
        if (!acceptSymbol(symbol))
            fail(QStringLiteral("Se esperaba '%1' y se encontró %2").arg(QLatin1String(symbol), describe(peek())));
    }
    void expectKeyword(const char* keyword)
    {
        if (!acceptKeyword(keyword))
            fail(QStringLiteral("Se esperaba '%1' y se encontró %2").arg(QLatin1String(keyword), describe(peek())));
    }
    // Returns the name as it was written. Scopes are keyed by the lower-case form, so each lookup
    // or insertion has to convert it, while error messages keep the user's spelling.
    QString expectIdentifier()
    {
        if (peek().kind != TokenKind::Identifier)
            fail(QStringLiteral("Se esperaba un identificador y se encontró %1").arg(describe(peek())));
        return next().text;
    }

    // Counts the active calls of parseStatement, parseExpression and parseFactor together, so one
    // level of source nesting can cost several units. In "x := (1)" the depth reaches 5: the
    // statement, the outer expression and factor, and the inner expression and factor.
    class NestingGuard
    {
    public:
        explicit NestingGuard(Parser& parser) : m_parser(parser)
        {
            // When this throws, the destructor does not run and the count stays one too high. That
            // has no effect, because a failure ends the whole parse.
            if (++m_parser.m_nesting > MaxNesting)
                m_parser.fail(QStringLiteral("La fórmula está anidada demasiado profundamente"));
        }
        ~NestingGuard() { --m_parser.m_nesting; }

    private:
        Parser& m_parser;
    };

    // Names ---------------------------------------------------------------

    void declareEnvironment(const ScriptEnvironment& environment)
    {
        // Host variables take the first global slots in the order of the environment, so with two
        // of them the first variable declared by the script gets slot 2. The host order is
        // therefore part of the slot layout.
        for (const auto& [name, type] : environment.variables) {
            Symbol symbol;
            symbol.index = int(m_program->globals.size());
            symbol.type = type;
            m_program->globals.push_back({name, type, nullptr});
            m_environment.insert(name.toLower(), symbol);
        }
        // Host calls point into this list: it is filled once and never grows afterwards.
        m_program->hostDeclarations = environment.functions;
        // Each symbol keeps the position of its function, which must match the order of the copied
        // hostDeclarations.
        for (size_t i = 0; i < environment.functions.size(); ++i) {
            Symbol symbol;
            symbol.kind = Symbol::Host;
            symbol.index = int(i);
            m_environment.insert(environment.functions[i].name.toLower(), symbol);
        }
        // insert() replaces an existing key, so when a name occurs more than once in the
        // environment, an object wins over a function and a function over a variable.
        for (size_t i = 0; i < environment.objects.size(); ++i) {
            Symbol symbol;
            symbol.kind = Symbol::Object;
            symbol.index = int(i);
            m_environment.insert(environment.objects[i].toLower(), symbol);
        }
    }

    Scope& currentScope() { return m_routine ? m_locals : m_globals; }

    // Looks only at the scope being filled. A local may therefore hide a global, and a script name
    // may hide one from the environment, but two names in one scope may not differ only in case.
    void checkNewName(const QString& name)
    {
        if (currentScope().contains(name.toLower()))
            fail(QStringLiteral("Identificador redeclarado: '%1'").arg(name));
    }

    // Gives the variable the next free slot, which is the current size of the list it is appended
    // to. The symbol and the slot entry must be added together, or later indexes would point at
    // the wrong slot.
    void declareVariable(const QString& name, const TypeSpec& typeSpec)
    {
        checkNewName(name);
        Symbol symbol;
        symbol.type = typeSpec.type;
        symbol.array = typeSpec.array;
        if (m_routine) {
            symbol.global = false;
            symbol.index = int(m_routine->slotTypes.size());
            // slotTypes and slotArrays are parallel lists: both grow here by one entry, so that
            // one index serves for both.
            m_routine->slotTypes.push_back(typeSpec.type);
            m_routine->slotArrays.push_back(typeSpec.array);
        } else {
            symbol.index = int(m_program->globals.size());
            m_program->globals.push_back({name, typeSpec.type, typeSpec.array});
        }
        currentScope().insert(name.toLower(), symbol);
    }

    // Searches from the inside out: locals, script globals, environment. The result points into a
    // hash and may be invalidated by the next insertion there, so it must be used before anything
    // else is declared. Returns null for an unknown name, which callers use to fall back to
    // built-in names.
    const Symbol* lookup(const QString& name) const
    {
        const QString key = name.toLower();
        if (m_routine) {
            if (const auto found = m_locals.constFind(key); found != m_locals.constEnd())
                return &*found;
        }
        if (const auto found = m_globals.constFind(key); found != m_globals.constEnd())
            return &*found;
        if (const auto found = m_environment.constFind(key); found != m_environment.constEnd())
            return &*found;
        return nullptr;
    }

    // A type name, array[L..H] of T, array[L1..H1, L2..H2] of T or array of T.
    TypeSpec parseTypeSpec()
    {
        if (!acceptKeyword("array"))
            return {parseTypeName(), nullptr};
        // Stays empty for "array of T", which is how the open form is told from the fixed one
        // further down.
        std::vector<std::pair<qint64, qint64>> bounds;
        if (acceptSymbol("[")) {
            do {
                const qint64 low = parseIntegerConstant();
                expectSymbol("..");
                const qint64 high = parseIntegerConstant();
                // Equal bounds are accepted and describe an array of one element.
                if (high < low)
                    fail(QStringLiteral("El límite superior del arreglo (%1) es menor que el inferior (%2)").arg(high).arg(low));
                bounds.emplace_back(low, high);
            } while (acceptSymbol(","));
            expectSymbol("]");
        }
        expectKeyword("of");
        // Recursion handles "array of array of T": the inner shape comes back in element.array and
        // is null when T is a plain type.
        const TypeSpec element = parseTypeSpec();
        auto array = std::make_shared<ScriptArrayType>();
        array->elementType = element.type;
        array->element = element.array;
        if (bounds.empty())
            return {ScriptType::Array, array};
        // array[a..b, c..d] of T is array[a..b] of array[c..d] of T.
        std::shared_ptr<const ScriptArrayType> shape;
        // Builds from the last dimension to the first. For array[1..2, 0..4] of Integer, the first
        // pass makes 0..4 with Integer elements out of the object prepared above, and the second
        // wraps it in a new 1..2 whose elements are arrays. The outermost shape is returned.
        for (auto level = bounds.rbegin(); level != bounds.rend(); ++level) {
            auto outer = shape ? std::make_shared<ScriptArrayType>() : array;
            if (shape) {
                outer->elementType = ScriptType::Array;
                outer->element = shape;
            }
            outer->isStatic = true;
            outer->low = level->first;
            outer->high = level->second;
            shape = outer;
        }
        return {ScriptType::Array, shape};
    }

    // Accepts any constant expression with an integer result, such as a named constant or N - 1.
    // Since '/' gives a real even for integers, 4 / 2 is rejected here while 4 div 2 is accepted.
    qint64 parseIntegerConstant()
    {
        const Variant value = parseConstantValue(true);
        if (value.type() != VarType::Integer && value.type() != VarType::Int64)
            fail(QStringLiteral("Se esperaba una constante entera"));
        return value.toInt64();
    }

    ScriptType parseTypeName()
    {
        const QString name = expectIdentifier();
        const auto type = ScriptTypeFromName(name);
        if (!type) {
            // The name has already been consumed, so the cursor steps back to make the error point
            // at it.
            --m_pos;
            fail(QStringLiteral("Tipo desconocido: '%1'").arg(name));
        }
        return *type;
    }

    // Declarations --------------------------------------------------------

    void parseDeclarations()
    {
        for (;;) {
            if (acceptKeyword("var"))
                parseVarSection();
            else if (acceptKeyword("const"))
                parseConstSection();
            else if (isKeyword("procedure") || isKeyword("function")) {
                // parseRoutine calls back into this method for the local declarations, and an open
                // routine is what reveals a nested one.
                if (m_routine)
                    fail(QStringLiteral("No se admiten rutinas anidadas"));
                parseRoutine();
            } else
                return;
        }
    }

    void parseVarSection()
    {
        do {
            QStringList names{expectIdentifier()};
            while (acceptSymbol(","))
                names.append(expectIdentifier());
            expectSymbol(":");
            const TypeSpec type = parseTypeSpec();
            // The names in one list are declared only after their type is known, and arrays
            // declared together share one shape object.
            for (const QString& name : names)
                declareVariable(name, type);
            // After the semicolon, a further identifier continues the same section, and any other
            // token ends it.
            expectSymbol(";");
        } while (peek().kind == TokenKind::Identifier);
    }

    void parseConstSection()
    {
        do {
            const QString name = expectIdentifier();
            // The name is checked before its value is parsed but inserted only afterwards, so a
            // constant cannot refer to itself.
            checkNewName(name);
            expectSymbol("=");
            Symbol symbol;
            symbol.kind = Symbol::Constant;
            // The value is computed once, here. Later uses of the name become literals, so a
            // constant takes no slot.
            symbol.constant = parseConstantValue();
            currentScope().insert(name.toLower(), symbol);
            expectSymbol(";");
        } while (peek().kind == TokenKind::Identifier);
    }

    // simple: without relations, where '..' or '=' may follow.
    Variant parseConstantValue(bool simple = false)
    {
        const ScriptExpressionPtr expression = simple ? parseSimpleExpression() : parseExpression();
        if (!expression->isConstant())
            fail(QStringLiteral("Se esperaba una expresión constante"));
        try {
            // Only the evaluation is inside the try. Its errors are raised again as compile errors
            // with a position, while errors from parsing the expression already have one and pass
            // through untouched.
            return evaluateConstant(*expression);
        } catch (const Exception& error) {
            fail(error.message());
        }
    }

    // Shared by parseRoutine and declaration(). For a routine it runs before m_routine is set, so
    // types and default values are resolved in the global scope and cannot refer to the other
    // parameters.
    ScriptDeclaration parseHeader(bool isFunction)
    {
        ScriptDeclaration declaration;
        declaration.name = expectIdentifier();
        // An opening parenthesis followed at once by a closing one consumes both and skips the
        // block, so "F()" and "F" declare the same thing.
        if (acceptSymbol("(") && !acceptSymbol(")")) {
            do {
                const bool byReference = acceptKeyword("var");
                // "const" is accepted but leaves no trace in the declaration: such a parameter is
                // stored like an ordinary value parameter.
                if (!byReference)
                    acceptKeyword("const");
                QStringList names{expectIdentifier()};
                while (acceptSymbol(","))
                    names.append(expectIdentifier());
                expectSymbol(":");
                const TypeSpec type = parseTypeSpec();
                std::optional<Variant> defaultValue;
                if (acceptSymbol("=")) {
                    if (byReference)
                        fail(QStringLiteral("Un parámetro var no puede tener valor por omisión"));
                    // Converted to the declared type now, so the stored default already has that
                    // type. In "a, b: Integer = 5" both names receive the same default.
                    defaultValue = CoerceToScriptType(parseConstantValue(), type.type);
                } else if (!declaration.parameters.empty() && declaration.parameters.back().defaultValue) {
                    fail(QStringLiteral("Los parámetros con valor por omisión deben ir al final"));
                }
                for (const QString& name : names)
                    declaration.parameters.push_back({name, type.type, byReference, defaultValue, type.array});
            } while (acceptSymbol(";"));
            expectSymbol(")");
        }
        if (isFunction) {
            expectSymbol(":");
            const TypeSpec result = parseTypeSpec();
            declaration.resultType = result.type;
            declaration.resultArray = result.array;
        }
        return declaration;
    }

    // Parses one routine and leaves the parser back at global level. While m_routine is set,
    // declarations go to the locals and to the slots of this routine.
    void parseRoutine()
    {
        const bool isFunction = next().text == u"function";
        // The name is only peeked at, since parseHeader consumes it and checks that it is an
        // identifier.
        const QString name = peek().text;
        checkNewName(name);
        auto routine = std::make_unique<ScriptRoutine>();
        routine->declaration = parseHeader(isFunction);
        expectSymbol(";");

        Symbol symbol;
        symbol.kind = Symbol::Routine;
        symbol.routine = routine.get();
        // Registered before the body is parsed, so that the routine can call itself. A routine
        // declared further down is not known yet at this point.
        m_globals.insert(name.toLower(), symbol);

        m_routine = routine.get();
        m_locals.clear();
        // Parameters take the first slots in order, then comes Result, then the locals. For a
        // function F(a, b: Integer), a is slot 0, b is slot 1, Result is slot 2 and its first
        // local is slot 3.
        for (const ScriptParameter& parameter : routine->declaration.parameters) {
            if (m_locals.contains(parameter.name.toLower()))
                fail(QStringLiteral("Identificador redeclarado: '%1'").arg(parameter.name));
            declareVariable(parameter.name, {parameter.type, parameter.array});
        }
        if (isFunction) {
            routine->resultSlot = int(routine->slotTypes.size());
            // Result is an ordinary local in the scope, so a parameter or a local with that name
            // is reported as redeclared.
            declareVariable(QStringLiteral("Result"), {*routine->declaration.resultType, routine->declaration.resultArray});
        }
        parseDeclarations();
        const int line = peek().line;
        expectKeyword("begin");
        routine->body = parseCompoundRest(line);
        expectSymbol(";");
        // Must be cleared before the next declaration or the main block, which would otherwise go
        // on using the locals and slots of this routine.
        m_routine = nullptr;
        m_locals.clear();
        // Moving the unique_ptr does not move the routine, so the pointers already held by its
        // symbol and by recursive calls remain valid.
        m_program->routines.push_back(std::move(routine));
    }

    // Statements ----------------------------------------------------------

    // After "begin": statements up to "end".
    ScriptStatementPtr parseCompoundRest(int line)
    {
        ScriptStatementList statements = parseStatementList();
        expectKeyword("end");
        return std::make_unique<CompoundStatement>(line, std::move(statements));
    }

    // Reads statements separated by semicolons and stops at the first token that is not one. The
    // caller checks that this token is the closing keyword it needs, and a missing semicolon shows
    // up there. Empty statements are dropped, so "a;; b" gives two entries.
    ScriptStatementList parseStatementList()
    {
        ScriptStatementList statements;
        for (;;) {
            if (ScriptStatementPtr statement = parseStatement())
                statements.push_back(std::move(statement));
            if (!acceptSymbol(";"))
                return statements;
        }
    }

    // Recognizes words that are not reserved, such as exit, break or on. If a declaration uses the
    // same name, the declared meaning wins and this returns false.
    bool isIdentifier(const char* name) const
    {
        return peek().kind == TokenKind::Identifier && peek().text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0
            && !lookup(peek().text);
    }

    // Null for an empty statement.
    ScriptStatementPtr parseStatement()
    {
        const NestingGuard guard(*this);
        // A reference into m_tokens, which does not change after construction. It still names the
        // first token of the statement after the cursor has moved on.
        const ScriptToken& token = peek();
        const int line = token.line;
        if (token.kind == TokenKind::Keyword) {
            if (acceptKeyword("begin"))
                return parseCompoundRest(line);
            if (acceptKeyword("if"))
                return parseIf(line);
            if (acceptKeyword("case"))
                return parseCase(line);
            if (acceptKeyword("while"))
                return parseWhile(line);
            if (acceptKeyword("repeat"))
                return parseRepeat(line);
            if (acceptKeyword("for"))
                return parseFor(line);
            if (acceptKeyword("try"))
                return parseTry(line);
            if (acceptKeyword("raise"))
                return parseRaise(line);
            // These words close an enclosing construct. They are left unconsumed for the method
            // that opened it, and the statement counts as empty.
            if (isKeyword("end") || isKeyword("else") || isKeyword("until") || isKeyword("except")
                || isKeyword("finally"))
                return nullptr;
            fail(QStringLiteral("Instrucción no válida: %1").arg(describe(token)));
        }
        if (token.kind == TokenKind::Symbol && token.text == u";")
            return nullptr;
        if (isIdentifier("exit")) {
            next();
            return std::make_unique<JumpStatement>(line, ScriptFlow::Exit);
        }
        if (isIdentifier("break") || isIdentifier("continue")) {
            const bool isBreak = next().text.compare(QLatin1String("break"), Qt::CaseInsensitive) == 0;
            // A loop body raises the depth, so break and continue are caught here at compile time
            // when no loop surrounds them.
            if (m_loopDepth == 0)
                fail(QStringLiteral("'%1' fuera de un ciclo").arg(isBreak ? "Break" : "Continue"));
            return std::make_unique<JumpStatement>(line, isBreak ? ScriptFlow::Break : ScriptFlow::Continue);
        }
        if (token.kind != TokenKind::Identifier)
            fail(QStringLiteral("Instrucción no válida: %1").arg(describe(token)));

        ScriptExpressionPtr target;
        // Applies only to functions, and only when ":=" follows directly. Anywhere else the
        // function's name goes through parseDesignator and means a call, so "F := F(n - 1)"
        // assigns the result of a recursive call.
        if (m_routine && m_routine->resultSlot >= 0 && isSymbol(":=", 1)
            && token.text.compare(m_routine->declaration.name, Qt::CaseInsensitive) == 0) {
            // Assigning to the function's own name sets its result.
            next();
            target = std::make_unique<VariableExpression>(line, false, m_routine->resultSlot,
                                                          *m_routine->declaration.resultType);
        } else {
            target = parseDesignator();
        }
        if (acceptSymbol(":=")) {
            if (!target->isAssignable())
                fail(QStringLiteral("No se puede asignar un valor a esta expresión"));
            return std::make_unique<AssignStatement>(line, std::move(target), parseExpression());
        }
        // A variable or a literal alone does nothing, so a missing assignment is the likely
        // mistake. The check covers constants too, since they become literals. Other designators,
        // such as calls and members, are accepted as statements.
        if (dynamic_cast<VariableExpression*>(target.get()) || dynamic_cast<LiteralExpression*>(target.get()))
            fail(QStringLiteral("Se esperaba ':=' y se encontró %1").arg(describe(peek())));
        return std::make_unique<CallStatement>(line, std::move(target));
    }

    ScriptStatementPtr parseTry(int line)
    {
        auto body = std::make_unique<CompoundStatement>(line, parseStatementList());
        // Taken before the keyword is consumed, so that the handler block carries the line of
        // except or finally.
        const int handlerLine = peek().line;
        if (acceptKeyword("except")) {
            if (isIdentifier("on"))
                fail(QStringLiteral("'on ... do' no está disponible en las fórmulas: el bloque except atiende cualquier error"));
            auto handler = std::make_unique<CompoundStatement>(handlerLine, parseStatementList());
            expectKeyword("end");
            return std::make_unique<TryExceptStatement>(line, std::move(body), std::move(handler));
        }
        if (acceptKeyword("finally")) {
            auto final = std::make_unique<CompoundStatement>(handlerLine, parseStatementList());
            expectKeyword("end");
            return std::make_unique<TryFinallyStatement>(line, std::move(body), std::move(final));
        }
        fail(QStringLiteral("Se esperaba 'except' o 'finally' y se encontró %1").arg(describe(peek())));
    }

    // raise; or raise Exception.Create(Message).
    ScriptStatementPtr parseRaise(int line)
    {
        if (isSymbol(";") || isKeyword("end") || isKeyword("else") || isKeyword("until") || isKeyword("except")
            || isKeyword("finally") || peek().kind == TokenKind::End)
            return std::make_unique<RaiseStatement>(line, nullptr);
        if (!isIdentifier("exception") || !isSymbol(".", 1) || peek(2).text.compare(u"create", Qt::CaseInsensitive) != 0)
            fail(QStringLiteral("Se esperaba Exception.Create(...) después de 'raise'"));
        // Skips the three tokens checked above: Exception, the dot and Create.
        next();
        next();
        next();
        expectSymbol("(");
        ScriptExpressionPtr message = parseExpression();
        expectSymbol(")");
        return std::make_unique<RaiseStatement>(line, std::move(message));
    }

    ScriptStatementPtr parseIf(int line)
    {
        ScriptExpressionPtr condition = parseExpression();
        expectKeyword("then");
        // Either branch may be null when its statement is empty. An else belongs to the nearest
        // if, because the inner call sees it first, and "if a then x; else" fails since the
        // semicolon has already ended the if.
        ScriptStatementPtr thenBranch = parseStatement();
        ScriptStatementPtr elseBranch;
        if (acceptKeyword("else"))
            elseBranch = parseStatement();
        return std::make_unique<IfStatement>(line, std::move(condition), std::move(thenBranch), std::move(elseBranch));
    }

    // Branches are kept in source order. Labels are parsed as general expressions or ranges, with
    // no check here that they are constant or distinct, and the statement of a branch may be null.
    ScriptStatementPtr parseCase(int line)
    {
        ScriptExpressionPtr selector = parseExpression();
        expectKeyword("of");
        std::vector<ScriptCaseBranch> branches;
        ScriptStatementPtr elseBranch;
        while (!isKeyword("end")) {
            if (acceptKeyword("else")) {
                const int elseLine = peek().line;
                // The else part takes a whole statement list up to the end of the case, not a
                // single statement as in an if, so it is the last part that can appear.
                elseBranch = std::make_unique<CompoundStatement>(elseLine, parseStatementList());
                break;
            }
            ScriptCaseBranch branch;
            do {
                branch.labels.push_back(parseRange());
            } while (acceptSymbol(","));
            expectSymbol(":");
            branch.statement = parseStatement();
            branches.push_back(std::move(branch));
            // The semicolon may be left out only before end or else. Without this check, "1: a 2:
            // b" would run two branches together.
            if (!acceptSymbol(";") && !isKeyword("end") && !isKeyword("else"))
                fail(QStringLiteral("Se esperaba ';' y se encontró %1").arg(describe(peek())));
        }
        expectKeyword("end");
        return std::make_unique<CaseStatement>(line, std::move(selector), std::move(branches), std::move(elseBranch));
    }

    // Parses the single statement of a while or for loop with break and continue allowed. The
    // result is never null: an empty body is replaced by an empty block.
    ScriptStatementPtr loopBody(int line)
    {
        ++m_loopDepth;
        ScriptStatementPtr body = parseStatement();
        --m_loopDepth;
        if (!body)
            body = std::make_unique<CompoundStatement>(line, ScriptStatementList());
        return body;
    }

    ScriptStatementPtr parseWhile(int line)
    {
        ScriptExpressionPtr condition = parseExpression();
        expectKeyword("do");
        // C++ does not fix the order in which arguments are evaluated, so the condition is parsed
        // beforehand and only one parsing call remains in the list. The other nodes built this way
        // keep the same rule.
        return std::make_unique<WhileStatement>(line, std::move(condition), loopBody(line));
    }

    ScriptStatementPtr parseRepeat(int line)
    {
        ++m_loopDepth;
        ScriptStatementList statements = parseStatementList();
        // Lowered before the condition is read, since the condition after until is not part of the
        // body.
        --m_loopDepth;
        expectKeyword("until");
        auto body = std::make_unique<CompoundStatement>(line, std::move(statements));
        return std::make_unique<RepeatStatement>(line, std::move(body), parseExpression());
    }

    ScriptStatementPtr parseFor(int line)
    {
        const QString name = expectIdentifier();
        const Symbol* symbol = lookup(name);
        // Any declared variable will do, including a global used inside a routine or a variable of
        // the host. Constants, routines, functions and objects are refused.
        if (!symbol || symbol->kind != Symbol::Variable)
            fail(QStringLiteral("La variable de control '%1' no es una variable").arg(name));
        if (symbol->type == ScriptType::Array)
            fail(QStringLiteral("La variable de control '%1' no puede ser un arreglo").arg(name));
        // Built before the bounds are parsed, while the pointer returned by lookup() is known to
        // be valid.
        auto variable = std::make_unique<VariableExpression>(line, symbol->global, symbol->index, symbol->type);
        expectSymbol(":=");
        ScriptExpressionPtr from = parseExpression();
        bool downTo = false;
        if (acceptKeyword("downto"))
            downTo = true;
        else
            expectKeyword("to");
        ScriptExpressionPtr to = parseExpression();
        expectKeyword("do");
        return std::make_unique<ForStatement>(line, std::move(variable), std::move(from), std::move(to), downTo,
                                              loopBody(line));
    }

    // Expressions ---------------------------------------------------------

    ScriptRange parseRange()
    {
        ScriptRange range;
        range.low = parseSimpleExpression();
        if (acceptSymbol(".."))
            range.high = parseSimpleExpression();
        return range;
    }

    // The loosest level: at most one relation between two simple expressions. As "and" and "or"
    // bind tighter, "a = b and c" means a = (b and c), and "x > 0 and y > 0" needs parentheses
    // around each comparison. A second relation is left for the caller, which rejects it.
    ScriptExpressionPtr parseExpression()
    {
        const NestingGuard guard(*this);
        ScriptExpressionPtr left = parseSimpleExpression();
        static const QHash<QString, ScriptOperator> relations = {
            {QStringLiteral("="), ScriptOperator::Equal},        {QStringLiteral("<>"), ScriptOperator::NotEqual},
            {QStringLiteral("<"), ScriptOperator::Less},         {QStringLiteral(">"), ScriptOperator::Greater},
            {QStringLiteral("<="), ScriptOperator::LessEqual},   {QStringLiteral(">="), ScriptOperator::GreaterEqual},
        };
        const int line = peek().line;
        if (acceptKeyword("in")) {
            expectSymbol("[");
            std::vector<ScriptRange> ranges;
            // An empty list, "x in []", is accepted and gives a node without ranges.
            if (!isSymbol("]")) {
                do {
                    ranges.push_back(parseRange());
                } while (acceptSymbol(","));
            }
            expectSymbol("]");
            return std::make_unique<InExpression>(line, std::move(left), std::move(ranges));
        }
        if (peek().kind == TokenKind::Symbol) {
            const auto found = relations.constFind(peek().text);
            if (found != relations.constEnd()) {
                next();
                return std::make_unique<BinaryExpression>(line, *found, std::move(left), parseSimpleExpression());
            }
        }
        return left;
    }

    // The additive level. Each pass wraps what has been read so far as the left operand, which
    // groups from the left: 10 - 4 - 3 is (10 - 4) - 3, that is 3.
    ScriptExpressionPtr parseSimpleExpression()
    {
        ScriptExpressionPtr left = parseTerm();
        for (;;) {
            const int line = peek().line;
            ScriptOperator op;
            if (isSymbol("+"))
                op = ScriptOperator::Add;
            else if (isSymbol("-"))
                op = ScriptOperator::Subtract;
            else if (isKeyword("or"))
                op = ScriptOperator::Or;
            else if (isKeyword("xor"))
                op = ScriptOperator::Xor;
            else
                return left;
            next();
            left = std::make_unique<BinaryExpression>(line, op, std::move(left), parseTerm());
        }
    }

    // The multiplicative level, also grouped from the left: 10 div 3 * 2 is (10 div 3) * 2, that
    // is 6. As "and" sits here and "or" one level up, "a or b and c" means a or (b and c).
    ScriptExpressionPtr parseTerm()
    {
        ScriptExpressionPtr left = parseFactor();
        for (;;) {
            const int line = peek().line;
            ScriptOperator op;
            if (isSymbol("*"))
                op = ScriptOperator::Multiply;
            else if (isSymbol("/"))
                op = ScriptOperator::Divide;
            else if (isKeyword("div"))
                op = ScriptOperator::IntDivide;
            else if (isKeyword("mod"))
                op = ScriptOperator::Modulo;
            else if (isKeyword("and"))
                op = ScriptOperator::And;
            else if (isKeyword("shl"))
                op = ScriptOperator::ShiftLeft;
            else if (isKeyword("shr"))
                op = ScriptOperator::ShiftRight;
            else
                return left;
            next();
            left = std::make_unique<BinaryExpression>(line, op, std::move(left), parseFactor());
        }
    }

    // Reads one operand with its prefix operators. These bind tighter than any binary operator, so
    // "-a * b" is (-a) * b and "not a and b" is (not a) and b, but looser than postfixes, so
    // "-a[1]" negates the element.
    ScriptExpressionPtr parseFactor()
    {
        const NestingGuard guard(*this);
        const ScriptToken& token = peek();
        const int line = token.line;
        switch (token.kind) {
        case TokenKind::Integer: return std::make_unique<LiteralExpression>(line, integerLiteral(next().integerValue));
        case TokenKind::Real: {
            bool ok = false;
            const double value = next().text.toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("Número no válido"));
            return std::make_unique<LiteralExpression>(line, Variant(value));
        }
        // A string literal may be followed by an index or a member, as in 'abc'[2]. Numeric
        // literals are returned without looking for postfixes.
        case TokenKind::String: return parsePostfix(std::make_unique<LiteralExpression>(line, Variant(next().text)));
        case TokenKind::Keyword:
            if (acceptKeyword("not"))
                return std::make_unique<UnaryExpression>(line, false, parseFactor());
            break;
        case TokenKind::Symbol:
            if (acceptSymbol("-"))
                return std::make_unique<UnaryExpression>(line, true, parseFactor());
            // A unary plus leaves no node behind: +5 is the same literal as 5.
            if (acceptSymbol("+"))
                return parseFactor();
            if (acceptSymbol("(")) {
                ScriptExpressionPtr inner = parseExpression();
                expectSymbol(")");
                return parsePostfix(std::move(inner));
            }
            if (acceptSymbol("[")) {
                ScriptExpressionList items;
                if (!isSymbol("]")) {
                    do {
                        items.push_back(parseExpression());
                    } while (acceptSymbol(","));
                }
                expectSymbol("]");
                return std::make_unique<ArrayConstructorExpression>(line, std::move(items));
            }
            break;
        case TokenKind::Identifier: {
            // Kept because parsing the designator moves the cursor on. The error below must point
            // at the name, which is why it is thrown directly and not through fail().
            const ScriptToken name = token;
            ScriptExpressionPtr designator = parseDesignator();
            if (!designator->givesValue())
                throw EScriptCompileError(
                    QStringLiteral("'%1' es un procedimiento y no devuelve un valor").arg(name.text), name.line,
                    name.column, m_unitName);
            return designator;
        }
        case TokenKind::End: break;
        }
        fail(QStringLiteral("Se esperaba una expresión y se encontró %1").arg(describe(token)));
    }

    // An absent list and an empty pair of parentheses both give no arguments, so a routine can be
    // called as "F" or "F()".
    ScriptExpressionList parseArguments()
    {
        ScriptExpressionList args;
        if (acceptSymbol("(") && !acceptSymbol(")")) {
            do {
                args.push_back(parseExpression());
            } while (acceptSymbol(","));
            expectSymbol(")");
        }
        return args;
    }

    // Shared by built-in, declared and host calls. The count is checked first, so byReference is
    // only asked about positions within the permitted number, and its callers index their
    // parameter lists without checking again.
    void checkArguments(const QString& name, const ScriptExpressionList& args, int minimum, int maximum,
                        const std::function<bool(int)>& byReference)
    {
        if (int(args.size()) < minimum || int(args.size()) > maximum)
            fail(QStringLiteral("Cantidad de parámetros incorrecta en la llamada a '%1'").arg(name));
        for (int i = 0; i < int(args.size()); ++i) {
            if (byReference(i) && !args[size_t(i)]->isAssignable())
                fail(QStringLiteral("El parámetro %1 de '%2' debe ser una variable").arg(i + 1).arg(name));
        }
    }

    // Resolves a name and everything that follows it. Names that are declared come first, then
    // true and false, then the array routines, then the built-in functions, so a script may
    // redefine any of the latter.
    ScriptExpressionPtr parseDesignator()
    {
        const ScriptToken& token = peek();
        const int line = token.line;
        const QString name = expectIdentifier();
        const Symbol* symbol = lookup(name);
        if (!symbol) {
            const QString lower = name.toLower();
            if (lower == u"true" || lower == u"false")
                return std::make_unique<LiteralExpression>(line, Variant(lower == u"true"));
            if (ScriptExpressionPtr arrayRoutine = parseArrayRoutine(line, lower))
                return arrayRoutine;
            const ScriptBuiltin* builtin = FindScriptBuiltin(name);
            if (!builtin) {
                // Steps back onto the unknown name so that the error gives its position.
                --m_pos;
                fail(QStringLiteral("Identificador desconocido: '%1'").arg(name));
            }
            ScriptExpressionList args = parseArguments();
            checkArguments(name, args, builtin->minArgs, builtin->maxArgs,
                           [builtin](int i) { return (builtin->byReference >> i) & 1u; });
            return parsePostfix(std::make_unique<BuiltinCallExpression>(line, builtin, std::move(args)));
        }
        switch (symbol->kind) {
        case Symbol::Variable:
            return parsePostfix(
                std::make_unique<VariableExpression>(line, symbol->global, symbol->index, symbol->type, symbol->array));
        case Symbol::Constant: return parsePostfix(std::make_unique<LiteralExpression>(line, symbol->constant));
        case Symbol::Object: return parsePostfix(std::make_unique<ObjectExpression>(line, symbol->index));
        case Symbol::Routine: {
            const ScriptDeclaration& declaration = symbol->routine->declaration;
            ScriptExpressionList args = parseArguments();
            checkDeclaredArguments(declaration, args);
            return parsePostfix(std::make_unique<RoutineCallExpression>(line, symbol->routine, std::move(args)));
        }
        case Symbol::Host: {
            // Refers to the program's own copy of the declarations, not to the environment passed
            // in, so the address stored in the call node lives as long as the program does.
            const ScriptDeclaration& declaration = m_program->hostDeclarations[size_t(symbol->index)];
            ScriptExpressionList args = parseArguments();
            checkDeclaredArguments(declaration, args);
            return parsePostfix(std::make_unique<HostCallExpression>(line, symbol->index, &declaration, std::move(args)));
        }
        }
        // Each of the five kinds returns inside the switch. A new kind needs a case there.
        Q_UNREACHABLE();
    }

    // SetLength, Low and High, which need the declared shape of their array.
    ScriptExpressionPtr parseArrayRoutine(int line, const QString& lower)
    {
        if (lower != u"setlength" && lower != u"low" && lower != u"high")
            return nullptr;
        // The caller has just consumed the name, so the previous token still holds it as the user
        // wrote it, for use in error messages.
        const QString name = m_tokens[m_pos - 1].text;
        ScriptExpressionList args = parseArguments();
        if (lower == u"setlength") {
            checkArguments(name, args, 2, INT_MAX, [](int i) { return i == 0; });
            const ScriptArrayType* shape = args[0]->arrayType();
            // Goes down one array level for each length given. SetLength(a, 2, 3) checks a itself
            // and then its elements, and neither may be fixed. Deeper levels are not resized and
            // may be fixed, and an unknown shape ends the check.
            for (size_t level = 1; shape && level < args.size(); ++level, shape = shape->element.get()) {
                if (shape->isStatic)
                    fail(QStringLiteral("SetLength no se aplica a un arreglo de tamaño fijo"));
            }
            ScriptExpressionPtr target = std::move(args[0]);
            // The array has been moved out, so its empty place is removed and only the lengths
            // remain.
            args.erase(args.begin());
            return std::make_unique<SetLengthExpression>(line, std::move(target), std::move(args));
        }
        checkArguments(name, args, 1, 1, [](int) { return false; });
        const bool high = lower == u"high";
        // The bounds of a fixed array are known here, so High(a) for array[1..10] becomes the
        // literal 10. Other arguments have their bound looked up at run time.
        if (const ScriptArrayType* shape = args[0]->arrayType(); shape && shape->isStatic)
            return std::make_unique<LiteralExpression>(line, integerLiteral(high ? shape->high : shape->low));
        return std::make_unique<ArrayBoundExpression>(line, std::move(args[0]), high);
    }

    void checkDeclaredArguments(const ScriptDeclaration& declaration, const ScriptExpressionList& args)
    {
        checkArguments(declaration.name, args, declaration.requiredCount(), int(declaration.parameters.size()),
                       [&declaration](int i) { return declaration.parameters[size_t(i)].byReference; });
    }

    // Wraps the base once for each member access or index, so "a.b[1].c" becomes a chain whose
    // outermost node is c.
    ScriptExpressionPtr parsePostfix(ScriptExpressionPtr base)
    {
        for (;;) {
            const int line = peek().line;
            if (acceptSymbol(".")) {
                const QString member = expectIdentifier();
                // Keeps "x.Name" and "x.Name()" apart, which the argument list alone cannot do
                // because it is empty in both cases.
                const bool hasArgs = isSymbol("(");
                ScriptExpressionList args = parseArguments();
                base = std::make_unique<MemberExpression>(line, std::move(base), member, std::move(args), hasArgs);
            } else if (acceptSymbol("[")) {
                ScriptExpressionList indexes;
                do {
                    indexes.push_back(parseExpression());
                } while (acceptSymbol(","));
                expectSymbol("]");
                IndexExpression::Shape shape;
                // Read before base is moved into the new node, which happens at the end of this
                // branch.
                const ScriptArrayType* array = base->arrayType();
                for (size_t level = 0; array && level < indexes.size(); ++level) {
                    // Collects the lower bound of each level, with 0 for open arrays. For a[i, j]
                    // on array[1..3, 0..4] the bounds are 1 and 0. If there are more indexes than
                    // declared levels, or no shape is known, the list is shorter than the list of
                    // indexes.
                    shape.lowBounds.push_back(array->isStatic ? array->low : 0);
                    // Only the last index decides the type of the result. If it stops at an inner
                    // array, that shape is passed on, so "a[i][j]" keeps its bounds just as "a[i,
                    // j]" does.
                    if (level + 1 == indexes.size()) {
                        shape.elementType = array->elementType;
                        shape.elementArray = array->element;
                    }
                    array = array->element.get();
                }
                base = std::make_unique<IndexExpression>(line, std::move(base), std::move(indexes), std::move(shape));
            } else {
                return base;
            }
        }
    }

    // Must not change after construction, because peek() and next() hand out references into it.
    std::vector<ScriptToken> m_tokens;
    size_t m_pos = 0;
    QString m_unitName;
    std::shared_ptr<ScriptProgram> m_program;
    // Kept apart from m_globals so that a script can declare a name the host already uses without
    // a redeclaration error.
    Scope m_environment;
    Scope m_globals;
    // Holds the names of the routine being parsed and is emptied around each one.
    Scope m_locals;
    // Set only while a routine is being parsed. It selects the scope and slot list, exposes nested
    // routines and allows assignment to the function's own name. The object is owned by
    // parseRoutine until it is complete.
    ScriptRoutine* m_routine = nullptr;
    int m_loopDepth = 0;
    int m_nesting = 0;
};

} // namespace ScriptParserDetail

// The parser is a temporary, and what the result needs is held by the returned program. Errors
// come out as exceptions, so a returned pointer is not null.
std::shared_ptr<const ScriptProgram> CompileScript(const QString& text, const ScriptEnvironment& environment,
                                                   const QString& unitName)
{
    return ScriptParserDetail::Parser(text, unitName).compile(environment);
}

// Parses a heading such as "function F(a: Integer = 1): Integer". It yields the same structure
// that the environment uses to describe host functions.
ScriptDeclaration ParseScriptDeclaration(const QString& text)
{
    return ScriptParserDetail::Parser(text, QString()).declaration();
}
