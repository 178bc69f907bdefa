#pragma once

#include "common/Variant.h"

enum class ScriptOperator : quint8 {
    Add, Subtract, Multiply, Divide, IntDivide, Modulo, And, Or, Xor, ShiftLeft, ShiftRight,
    Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual,
};

// The operators of the formulas over values. Integers stay integers (div and
// mod truncate towards zero), amounts stay exact among themselves and with
// integers, an amount mixed with a real is computed in extended precision and
// rounded back to an amount, '/' of integers gives a real, and Null spreads
// through arithmetic. Failures raise Spanish errors.
Variant ApplyScriptOperator(ScriptOperator op, const Variant& left, const Variant& right);
Variant NegateScriptValue(const Variant& value);
Variant NotScriptValue(const Variant& value);
// The condition of if, while and until.
bool ScriptCondition(const Variant& value);
