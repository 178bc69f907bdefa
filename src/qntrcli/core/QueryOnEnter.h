#pragma once

#include <initializer_list>

class QLineEdit;
class TAction;

// A query panel's links take no focus: a field typed and Enter run its query.
void RunQueryOnEnter(TAction& Query, std::initializer_list<QLineEdit*> Fields);
