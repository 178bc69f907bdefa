#pragma once

#include "script/ScriptTypes.h"
#include "common/Variant.h"

#include <exception>
#include <functional>
#include <vector>

// A function of the host that formulas call: the arguments arrive converted
// to the declared types, defaults filled in.
using ScriptHostFunction = std::function<Variant(VariantArray& args)>;

// What one run may use. Formulas are written by administrators and run inside
// a clerk's key press: an endless loop or a runaway string must end with an
// error, not hang or exhaust the machine.
struct ScriptLimits
{
    qint64 maxSteps = 5'000'000;
    qint64 maxMemoryBytes = 64 * 1024 * 1024;
    int maxCallDepth = 100;
};

// An error raised by the host (a server call, a dataset): it leaves the run
// as it was raised, without the formula's line, so callers see the host's own
// exception. It is no Exception, so the statements let it pass.
struct ScriptForeignFailure
{
    std::exception_ptr error;
};

// The state of one run: globals, the current routine's locals, the budget.
class ScriptRunContext
{
public:
    ScriptRunContext(const ScriptLimits& limits, const std::vector<ScriptHostFunction>& hostFunctions,
                     const std::vector<Variant>& objects);

    std::vector<Variant> globals;
    std::vector<Variant>* locals = nullptr;
    const std::vector<ScriptHostFunction>& hostFunctions;
    const std::vector<Variant>& objects;

    // One statement or loop turn; raises EScriptLimitError past the budget.
    void step(int line)
    {
        currentLine = line;
        charge(1);
    }

    // Work that one statement does over many elements (making, growing or
    // copying an array) counts one step per element.
    void charge(qint64 elements)
    {
        m_steps += elements;
        if (m_steps > m_limits.maxSteps)
            stepBudgetExceeded();
    }

    // Stores into a variable, keeping count of the text and arrays the run
    // holds; weighing an array counts a step per element.
    void store(Variant& slot, Variant value)
    {
        qint64 weighed = 0;
        const qint64 added = valueBytes(value, &weighed) - valueBytes(slot, &weighed);
        if (weighed > 0)
            charge(weighed);
        if (added > 0)
            reserve(added);
        else
            m_usedBytes += added;
        slot = std::move(value);
    }
    // A value is about to be made: refuse it when it would pass the cap.
    void reserveTemporary(qint64 bytes)
    {
        if (bytes > m_limits.maxMemoryBytes - m_usedBytes)
            memoryCapExceeded();
    }
    // A variable's first value; a static array's size is checked against the cap first.
    Variant initialValue(ScriptType type, const ScriptArrayType* array)
    {
        if (array) {
            reserveTemporary(array->initialBytes());
            charge(array->initialBytes() / qint64(sizeof(Variant)));
        }
        return ScriptTypeInitialValue(type, array);
    }
    // A routine's locals go away.
    void release(const std::vector<Variant>& frame);

    void enterCall();
    void leaveCall() { --m_callDepth; }

    // Arrays count their elements' text and nested arrays too, so that an
    // array of arrays grown row by row meets the cap.
    // weighed, when given, grows by the number of array elements looked at.
    static qint64 valueBytes(const Variant& value, qint64* weighed = nullptr)
    {
        switch (value.type()) {
        case VarType::String: return qint64(value.toString().size()) * 2;
        case VarType::Bytes: return value.toBytes().size();
        case VarType::Array: {
            qint64 bytes = qint64(value.count()) * qint64(sizeof(Variant));
            if (weighed)
                *weighed += value.count();
            for (const Variant& item : value.array()) {
                if (item.type() >= VarType::String)
                    bytes += valueBytes(item, weighed);
            }
            return bytes;
        }
        default: return 0;
        }
    }

    // The errors being handled by except blocks, innermost last, for a bare raise.
    std::vector<std::exception_ptr> handledErrors;

    int currentLine = 0;
    qint64 steps() const { return m_steps; }

private:
    void reserve(qint64 bytes)
    {
        reserveTemporary(bytes);
        m_usedBytes += bytes;
    }
    [[noreturn]] void stepBudgetExceeded() const;
    [[noreturn]] void memoryCapExceeded() const;

    const ScriptLimits& m_limits;
    qint64 m_steps = 0;
    qint64 m_usedBytes = 0;
    int m_callDepth = 0;
};
